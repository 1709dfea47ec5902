#pragma once
// What the layers below the application shell ask of it: the runtime's
// current error code (the code methods read after an operation that failed
// without stopping), whether the program runs in its development
// environment, a yes/no question put to the user, the message window, and
// the working message that tells the user a long operation is running.
//
// The shell answers through a service object it installs at start-up
// (app/shellsvc.cpp). The built-in one, in place until then, keeps no error,
// shows nothing and answers every question with no.

#include <cstdint>
#include <string>

#include "platform/types.h"

class strxxx;
class tqfld;
class tqcmd;
struct classref;
struct fmtref;

class appservice {
 public:
  virtual ~appservice() = default;
  // The runtime's current error code.
  virtual void seterrcode(int32_t code);
  // The same with a text of its own (a message whose places are filled),
  // in place of the code's catalogue text. The built-in one keeps the code.
  virtual void seterrcodetext(int32_t code, const strxxx& text);
  virtual int32_t geterrcode();
  // True while the program runs in its development environment.
  virtual bool isdevelopment();
  // True while the application's Quorvel mode (a configuration flag, off
  // by default) is on.
  virtual bool isquorvel();
  // The application's enter-data option (runtime commands 288 and 289): on,
  // Return on a line of a list counts as its double click for the methods
  // that read the older completion codes. On unless a method turned it off.
  virtual bool edwcoption();
  // Asks a yes/no question (the text of a message number); true for yes.
  virtual bool noyes(int32_t message, uchar icon);
  // The same question with its text made by the caller (message: the
  // number it was made from); the built-in answer asks noyes(message).
  virtual bool noyestext(int32_t message, const strxxx& text, uchar icon);
  // The same question with a check box under it that stops it being asked
  // again (its caption the text of message boxtext); ticked says whether
  // the user ticked it. The built-in one asks noyestext, ticking nothing.
  virtual bool noyesbox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked);
  // Shows a message to the user (message: the number its text was made
  // from); the built-in one shows nothing.
  virtual void oktext(int32_t message, const strxxx& text);
  // Puts a text in the program's message window, which does not wait for
  // the user (message: the number the text was made from; beep: sound the
  // bell); the built-in one shows nothing.
  virtual void messtext(int32_t message, const strxxx& text, uchar beep);
  // Shows a message box of a kind (0 OK, 1 yes/no, 2 no/yes) with a title
  // and text, the caution or plain icon, and the bell; answers true when
  // the user chose yes (always false for kind 0). The built-in one shows
  // nothing and answers no.
  virtual bool usrmessage(short kind, const strxxx& title, const strxxx& text, uchar caution, uchar icon,
                          uchar bell);
  // The same for a text of any length in native characters: a message box
  // shows at most 255 of them (the built-in one gives those to
  // usrmessage), a shell without one may show the whole text.
  virtual bool usrmessagewhole(short kind, const strxxx& title, const std::string& text, uchar caution, uchar icon,
                               uchar bell);
  // Opens the working message, replacing one already shown: with a Cancel
  // button (cancel), a count (count), the text of a message number or the
  // given text, and a title that for kind 0 also names the animation
  // to show (noTitle: show none). Then whether one is shown; advances
  // its progress by step and answers non-zero (the error to report) when
  // the user cancelled; replaces its text and title (title null: no
  // title); closes it (nothing when none is shown).
  virtual void workwind(tqfld* field, uchar cancel, uchar count, int32_t messageNumber, strxxx* text, int32_t kind,
                        uchar noTitle, strxxx* title);
  virtual bool isworkwind();
  virtual int32_t workinc(int32_t step, uchar add, uchar count);
  virtual void workmess(const strxxx& text, const strxxx* title);
  virtual void workclose();
  // The text of line `line` of a menu class (lines set: by line number,
  // else by method number) or of a standard menu; false, text empty, when
  // there is none. The built-in one knows no menu.
  virtual bool menulinetext(uchar lines, const classref& menu, short line, strxxx& text);
  // The built-in menu a "*" name names, as a reference with no library and
  // the menu's number; and the standard line id (above 11000) of line
  // `line` of a built-in menu. False when there is none; the built-in
  // service knows no menu.
  virtual bool builtinmenu(const strxxx& name, classref& menu);
  virtual bool builtinmenuline(const classref& menu, short line, short& id);
  // The "*" name of the built-in menu of that number; empty when it has
  // none (the built-in service names none).
  virtual void builtinmenuname(int32_t number, strxxx& name);
  // Shows a help text on the program's help bar, for a window that has no
  // status bar to show it in; the built-in one shows nothing.
  virtual void helpstring(const strxxx& text);
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service (null when none was installed).
appservice* setappservice(appservice* service);

// The runtime's current error code (0 none).
void setrterror(int32_t code);
// The same with the text the error is shown with.
void setrterror(int32_t code, const strxxx& text);
int32_t getrterror();
bool isdevelopment();
bool isquorvel();
bool appedwcoption();
bool noyesWithIcon(int32_t message, uchar icon);
bool noyesText(int32_t message, const strxxx& text, uchar icon);
bool noyesBox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked);
void okText(int32_t message, const strxxx& text);
void messText(int32_t message, const strxxx& text, uchar beep);
bool usrMessageWindow(short kind, const strxxx& title, const strxxx& text, uchar caution, uchar icon, uchar bell);
bool usrMessageWindow(short kind, const strxxx& title, const std::string& text, uchar caution, uchar icon, uchar bell);
// Opening or closing the working message clears wwcmd.
void workwind(tqfld* field, uchar cancel, uchar count, int32_t messageNumber, strxxx* text, int32_t kind,
              uchar noTitle, strxxx* title);
bool isworkwind();
int32_t workinc(int32_t step, uchar add, uchar count);
void workmess(const strxxx& text, const strxxx* title);
void workclose();
bool menulinetext(uchar lines, const classref& menu, short line, strxxx& text);
bool builtinmenu(const strxxx& name, classref& menu);
bool builtinmenuline(const classref& menu, short line, short& id);
void builtinmenuname(int32_t number, strxxx& name);
void helpString(const strxxx& text);

// The position (from 1) of the slash that starts the parameters of a
// working-message title: the last slash, when the text after it up to the
// first comma is a non-zero integer; else 0.
short getparmpos(const strxxx& title);

// The method run that opened the working message shown now (null when none
// did); set by the working-message command after it opened it. Only
// touched by the main stack's turn (the command runs there only).
extern tqcmd* wwcmd;
