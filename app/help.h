#pragma once
// Help: the help file of a library or of the development environment, the
// context help that the help tool's task shows, and the help data of the
// program (gHLPdata): the help font of the help bar. Old help
// files (names holding ".HLP") are shown by the program's own help viewer,
// this platform having no outside one.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/helpcontext.h"

class qmenu;
class tqappfile;
struct HWNDstruct;

// A help font: its name, size and style.
struct HLPfont {
  str80 name;
  uchar size = 0;
  uchar style = 0;
};

class tqhelp {
 public:
  // Start-up: the default help font, and the help bar opened or closed by
  // its preference (app/helpbar.h).
  void initialise();
  // The help font from its text: the name before a ";" at position 2 or
  // later and the size after it, else the whole text and size 8.
  static void extractFontAndSize(const strxxx& text, HLPfont& font);
  // The font of resource 29000.
  void setDefaultHelpFont();
  // Takes a font (an empty name is no font and changes nothing); the help
  // bar takes it too.
  void setHelpFont(const HLPfont& font);
  // The help font as its text: the name, ";" and the size.
  void getHelpFontAndSize(strxxx& out) const;
  void currentFont(HLPfont& out) const;

  // The development environment's help file: text 24000, with folder set
  // inside the program's folder under text 24001.
  static void getIDEHelpName(str255& name, uchar folder);
  // The full help file name of a library (its help property up to the
  // first ";"), or of the name given when lib is null: a name N becomes the
  // file N.ohf in a folder N of the help folder; one with a folder path
  // stays in that folder; an old help file name is kept as it is.
  static void getAPPHelpName(tqappfile* lib, str255& name);
  static bool isOldHelp(const strxxx& name);
  // Shows the help of a context through the help tool's task (its $help
  // method gets the five texts, the page with ".htm" added); true when the
  // task was asked. Nothing is shown without a help file name or without
  // a help tool.
  static bool newOpenContextHelp(hlpContextInfo& info);
  // Shows the help topics: the development environment's help, or, with
  // library set in desktop mode 2, the help of the top library (standing
  // for the current field's). False when there was nothing to show.
  static bool openHelpTopics(uchar library);
  // The desktop mode of the program (2 while it runs without the
  // development environment); runtimeonly: whether it is 2.
  static int16_t desktopmode();
  static bool runtimeonly();
  // The library's line in the help menu: its help property after the
  // first ";" (empty without one).
  static void getAPPHelpMenuLineText(tqappfile* lib, str255& text);
  // The libraries with a help menu line, sorted by the line's text; every
  // open library's help menu id is cleared first.
  struct libraryline {
    str255 text;
    tqappfile* library;
  };
  static std::vector<libraryline> buildLibraryList();
  // Shows the help of the open library whose help menu id is id (its help
  // file, when it names one); false when no library has that id.
  static bool doLibraryHelp(int16_t id);
  // The built-in Help menu (117): outside desktop mode 2 the line of string
  // 29052 first; a line per library of buildLibraryList, at most 100, with
  // ids from 29080 (which become the libraries' help menu ids), a separator
  // after them; the line of string 29054 last.
  static void rebuildMenu(qmenu& menu);
  // The context of a place in a window: each window from hwnd up through
  // its parents is asked (message 1045, wParam 5, lParam the context) until
  // one answers non-zero; a valid point is mapped into each parent on the
  // way. info is emptied first. Always 1.
  static int16_t newGetContextInfo(HWNDstruct* hwnd, hlpContextInfo* info);
  // The program's own help menu (the one a platform menu bar shows): line
  // 1 the first help line (string 56); outside desktop mode 2 a separator
  // and the help topics line (string 59), the libraries from line 4; in
  // mode 2 the libraries from line 3, after a separator when there are
  // any. Each library's help menu id becomes its line's number. Every
  // line but the separators is disabled while the data access menu is up.
  struct helpmenuline {
    str255 text;
    uchar separator = 0;
    uchar enabled = 1;
  };
  static void installHelpMenus(uchar dataaccess = 0);
  static const std::vector<helpmenuline>& helpMenuLines();
  // A line of that menu chosen: line 1 pushes command 29052 onto the
  // current stack; a library's line shows its help; line 3 outside desktop
  // mode 2, when no library has it, the help topics.
  static void dohelpmenu(int16_t item);
  // Rebuilds the built-in Help menu (117): opened, installed at position
  // 500, and closed again when it has no lines.
  static void requestHelpMenuRebuild();
  // What's-this mode: on until a window is clicked, which then shows the
  // help of the place clicked (whatsThisClick); window event commands wait
  // meanwhile.
  static void whatsThis();
  static bool whatsThisMode();
  // Leaves the mode without showing help (the arrow cursor again).
  static void leaveWhatsThis();
  static bool whatsThisClick(HWNDstruct* hwnd, int16_t h, int16_t v);
  // Old help files: shown by the program's own viewer (app/helpviewer.h),
  // context 0 the contents; true when shown. quit closes the viewer.
  static bool oldOpenContextHelp(const strxxx& file, int32_t context);
  static bool windowContext(const strxxx& file, int32_t context);
  static bool popupContext(const strxxx& file, int32_t context);
  static bool contents(const strxxx& file);
  static bool quit(const strxxx& file);

 private:
  str80 fontname;
  uchar fontsize = 0;
  uchar fontstyle = 0;
};

// The program's help data.
tqhelp& gHLPdata();
