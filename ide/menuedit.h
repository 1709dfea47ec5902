#pragma once
// The menu class editor (window 250): the lines of a menu class (their
// texts, enabling and checking) shown under the menu's title, added,
// retexted, moved and deleted there; the menu installed on the menu bar
// for a trial and removed again. Every change goes into the class at once
// and the class is written when the editor saves or closes.
//
// The window draws the menu as it will show; a click or the up and down
// keys make a line current, typing replaces the current line's text and
// is stored key by key (on the empty line past the last it adds a line),
// Return opens a new line after the current one, and the delete key
// deletes the current line. A press on the title with no line current
// edits the menu's title in place.
//
// A class with a superclass shows the lines it inherits among its own (a
// combined view, made again after every change), drawn in the inherited
// colour: they cannot be changed here, and the context menu opens the
// class that owns one. A right click pops the context menu up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class crbtype;
class qmenu;
class tqitemref;
class tqfDesignMenubar;
class tqfMenuList;

class tqfMenuEdit final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditMenu;
  // The design view's width.
  static constexpr int32_t kWidth = 240;
  // The local commands of the editor's context menu.
  enum : int32_t {
    kCmdInstall = 1, kCmdRemove = 2, kCmdInsert = 3, kCmdDelete = 4, kCmdLineMethods = 5, kCmdClassMethods = 6,
    kCmdSaveSetup = 7, kCmdGlobal = 8, kCmdOpenOwner = 9, kCmdQuickTyping = 10, kCmdEvents = 11
  };
  // The context menu (built-in menu 6300) and a line of it as it stands.
  static constexpr int32_t kContextMenu = 6300;
  // The text of the install line while the menu is installed.
  static constexpr int32_t kResRemoveLine = 4137;
  struct contextline {
    int32_t command;
    bool enabled;
    bool checked;
  };
  // The context menu's lines as they stand now: install becomes remove
  // while the menu is installed; insert and delete only while the class
  // can change; the line's methods only for a current line with a text;
  // opening the owner only for an inherited line; quick typing checked
  // when on; the events line only for the edition's own classes.
  std::vector<contextline> contextmenu();
  // The same lines in menu (opened on 6300) as it pops up.
  void buildContentMenu(qmenu& menu);
  // Pops the context menu up at a point of the window and runs the line
  // picked: false when none was picked or it did nothing.
  bool openContextMenu(const qpoint& at);

  explicit tqfMenuEdit(const fmtref& cls);
  ~tqfMenuEdit() override;
  static tqfMenuEdit* find(const fmtref& cls);

  // --- the lines (of the combined view: the class's and those it
  // inherits, in their inherited order) ---
  short linecount();
  std::string linetext(short n);
  bool lineenabled(short n);
  // The notation item a field of the editor stands for (message 1044):
  // over the list its line's (the current one, else the one under the
  // last mouse point) in the class that owns it, else the class's. The
  // caller's to delete.
  tqitemref* notationItem(tqfld* field, bool current);
  // How line n shows: its check mark, its cascade's arrow, its shortcut.
  bool linechecked(short n);
  bool linecascade(short n);
  std::string lineshortcut(short n);
  // Line n's shortcut key (no character: none).
  qkey lineshortcutkey(short n);
  bool lineinherited(short n) const { return n >= 1 && n <= static_cast<short>(mOwn.size()) && mOwn[n - 1] == 0; }
  // The class that owns line n and its number there; false for none.
  bool lineowner(short n, fmtref& owner, short& number);
  // The class and line number that hold the methods of line n: 0, or 1
  // for no such line.
  int16_t getCurSfldno(short line, fmtref& owner, short& methodLine);
  // The combined view made again from the class and its superclasses.
  void rebuild();
  // classwindow: a class changed (a superclass perhaps): the view follows.
  void redraw(tqappfile* app, int32_t cls) override;
  short current() const { return mCurrent; }
  void setcurrent(short n);
  // A line of text before line position (0: at the end; before an
  // inherited line, before the class's next own line), enabled: its
  // place in the view (0 when the class is full).
  short insertLine(const strxxx& text, short position = 0);
  // An inherited line refuses these.
  bool setLineText(short n, const strxxx& text);
  // Line n's shortcut, in every platform's slot that takes it (false for
  // a key no menu shortcut is).
  bool setLineShortcut(short n, const qkey& key);
  bool deleteLine(short n);
  // Line from goes to place to, the lines between closing up.
  bool moveLine(short from, short to);
  // A copy of line n of another editor (with what it holds and its
  // methods, from the class that owns it) before line position (0: at the
  // end): its place in the view, 0 when none was made.
  short copyLine(tqfMenuEdit& from, short n, short position);

  // --- dragging lines ---
  // A drag starts from a line; it drops on another editor's window (or
  // this one's) before the line under the pointer, at the end over the
  // rest of the window: moved within an editor, copied between two. A
  // read-only class takes no drop.
  short dragLine() const;
  short dropLine() const;
  // A drop on the window beside the list is the list's (at the end).
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The editor's local commands (message 1031 does the same): true when
  // done.
  bool localCommand(int32_t command);
  bool quickTyping() const { return mQuickTyping; }

  int16_t dosave(uchar store) override;
  // The window's place and the quick typing option (item 1000) go into
  // the configuration store (group 16), which is saved; a new editor
  // takes them from there.
  static constexpr int32_t kItemQuickTyping = 1000;
  void saveSetup();
  // The File menu (window messages 1038 and 1039 with 1): save and revert
  // while the class has changes not saved; save, print, revert (after
  // its question) and the properties.
  using tqfFmtref::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

  // --- the window ---
  // The design view's fields: the menu bar and the list of lines under
  // it.
  tqfDesignMenubar* bar() const { return mBar; }
  tqfMenuList* list() const { return mList; }
  // Line n's row in the editor's window.
  qrect linerect(short n) const;
  // Quick typing: what was typed on the current line since it became
  // current (a line becomes fresh as it does); each key stores it as the
  // line's text at once, at most kMostTyped characters.
  static constexpr size_t kMostTyped = 80;
  const str255& edittext() const { return mTyping.text; }
  bool typing() const { return mTyping.active; }
  // A character typed: on a fresh line it replaces the text, else it goes
  // on the end; on the empty line past the last it makes a new line. An
  // inherited line beeps. False when the text is full (the key passes on).
  bool typechar(uchar c);
  // Backspace: the typed text loses its last character (a fresh line's own
  // text does); typed away to nothing, the line is deleted.
  bool backspace();
  // A new empty line before place at (past the last: at the end), current
  // from then on: its place, 0 for none (a read-only class).
  short insertMenuLine(short at);
  // The menu's title as text (the class's name when it has none of its
  // own), and whether the one shown is its superclass's. A title typed is
  // stored as the menu's title (refused for an inherited one or a
  // read-only class).
  static std::string titleof(const fmtref& menu);
  std::string titletext() { return titleof(mRef); }
  bool titleinherited();
  bool setTitleText(const strxxx& text);
  // The open inspector shows the current line, or the menu with none.
  void updatePropertyInspector();
  // The height the menu takes in the window (the bar and the list under
  // it, at least the window's), and the window's vertical scroll bar:
  // there only while the window is lower than that, ranging over it a
  // pixel a step.
  int32_t getMaxHeight();
  void updateScrollbars();
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 private:
  void invalidate();
  // The bar and the list made in the window.
  void makefields();
  // The methods of the current line (in the class that owns it): false
  // with no line or a line without a text.
  bool openLineMethods();
  void showevents();
  // The class's number of the first own line at or after view place n, 0
  // when none follows.
  short classplace(short n) const;
  short placeofown(short number) const;
  crbtype* linerow(short n);
  // The typed text as the current line's (or a new line's) text.
  bool storeTyped();
  std::unique_ptr<crbtype> mCombined;
  tqfDesignMenubar* mBar = nullptr;
  tqfMenuList* mList = nullptr;
  // Per line of the view: the class's own number, 0 for an inherited line.
  std::vector<short> mOwn;
  short mCurrent = 1;
  editbuffer mTyping;
  bool mQuickTyping = true;
};

// Opens the editor of cls or brings the open one forward: 0, or the class
// command's error (1551 for a private class).
int16_t doMenuEdit(const fmtref& cls);
