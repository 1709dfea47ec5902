#pragma once
// The report class editor (window 500): a report class shown on its
// paper by a report design field filling the window, whose designer
// shows the class's sections and objects, selects them, and makes new
// objects with the field's creation tool; the class is written when the
// editor saves or closes.

#include <cstdint>

#include "ide/tqffmtref.h"

class qmenu;
class tqfRepModClient;
class tqfSortField;
class tqfURepMod;

class tqfRepMod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditReport;

  explicit tqfRepMod(const fmtref& cls);
  ~tqfRepMod() override;
  static tqfRepMod* find(const fmtref& cls);

  tqfURepMod* designfield() const { return mField; }
  tqfRepModClient* designer() const;
  int16_t dosave(uchar store) override;
  // The commands of the editor's context menu and toolbar.
  enum : int32_t { kCmdGroup = 1, kCmdLock = 2, kCmdDelete = 3, kCmdOrder = 4212, kCmdPrint = 41, kCmdPrintScreen = 42,
                   kCmdPrintPreview = 43, kCmdDeleteLines = 48, kCmdInsertLine = 49, kCmdOrderFirst = 601,
                   kCmdOrderLast = 604 };
  enum : int32_t { kCmdRulers = 21, kCmdPaper = 22, kCmdNarrow = 23, kCmdConnections = 24, kCmdObjectMethods = 26,
                   kCmdClassMethods = 27, kCmdPageSetup = 28, kCmdSaveSetup = 29, kCmdNoConnections = 44,
                   kCmdCurrentConnections = 45, kCmdAllConnections = 46, kCmdSortFields = 47, kCmdEvents = 30,
                   kCmdFieldList = 25, kCmdEditorContext = 31 };
  // The events pop-up of the IDE browser for the class or its one
  // selected entry field; several objects, or another kind, are refused
  // with a message. False when nothing was shown.
  bool showevents();
  // Runs one: rulers, paper and narrow sections on or off; the strip of
  // connections shown with all of them, or hidden; the method editor on
  // the one selected object (or the selected section; not a background
  // object) or on the class, after saving; page setup; the layout kept as
  // the editor's defaults; no connections, the current section's, or all;
  // the sort fields dialog; the report field list opened and brought
  // forward; the editor-context option switched, with which the objects
  // show the value of the report classes' editor-context property in place
  // of their names. False for a command the editor does not know or
  // cannot run now.
  // Also: group, lock and delete the selection; print the report to the
  // current destination, the screen (2) or the preview (3) for the one
  // run; delete the selected lines or insert one; the order lines.
  bool doLocMenu(int32_t command);
  // The context menu (5200, with its order submenu) as it opens now: the
  // views checked, and the lines that cannot run now disabled; the
  // editor-context line names its property.
  static constexpr int32_t kContextMenu = 5200;
  void contextmenu(qmenu& menu) const;
  // Opens it at a point of a window and runs the line picked.
  void openContextMenu(HWNDstruct* hwnd, const qpoint& at);
  // The layout settings a new editor starts with, kept in the report
  // class editor's settings: the strip's width (item 1000, 152) and a bit
  // set (item 1001, 86: paper, rulers, the strip and all connections).
  enum : int32_t { kItemStripWidth = 1000, kItemLayout = 1001, kDefaultLayout = 86, kDefaultStrip = 152 };
  enum : int32_t { kLayoutRulers = 1 << 1, kLayoutStrip = 1 << 2, kLayoutNarrow = 1 << 3, kLayoutAll = 1 << 4,
                   kLayoutCurrent = 1 << 5, kLayoutPaper = 1 << 6 };
  void loadSetup();
  void saveSetup();
  // The class changed (standard message 11, as the property inspector
  // sends after an assignment): the designer reads the page, the margins
  // and the objects again.
  using tqfFmtref::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // A component store entry let go at a point (desktop coordinates) over
  // the editor: an object of its type at its own size, its top left
  // corner at the point (a section: a position section on a line of its
  // own); nothing on a section's bar, left of the paper, on a read-only
  // class or for a type reports do not have. The new object's record
  // number, 0 when none was made.
  int16_t dropStoreTile(int32_t type, const qpoint& desktop);
  // While a store drag is over the editor: where it would drop shows on
  // the paper (show off: the feedback goes).
  void showStoreDrag(int32_t type, const qpoint& desktop, bool show);
  // The designer's strip and paper move beside and below the rulers
  // while the window shows them.
  void calcRulers();
  // The display settings, kept by the report design field: the rulers,
  // and the left strip (without it no connections are shown); the
  // connections of the current section and all of them; the strip's
  // width; the paper shown or hidden.
  void showRulersConns(bool rulers, bool strip);
  void doShowConnections(bool current, bool all);
  void setVertWidth(int32_t width);
  void doShowPaper(bool on);
  // Section bars narrow (their names only) or full.
  void doShowNarrowSections(bool on);
  // The report editor-context property changed: with the option on, the
  // objects show the new one.
  void contextchanged();
  // Opens the method editor on the methods of the designer's object index
  // (after saving); false for a background object, which has none, or
  // when its methods cannot be found.
  bool openmethods(int32_t index);
  // The editor's sort fields dialog (null when none is open); it goes
  // with the editor.
  tqfSortField* sortdialog() const { return mSortDialog; }
  void setsortdialog(tqfSortField* dialog) { mSortDialog = dialog; }

 private:
  bool mEditorContext = false;
  tqfURepMod* mField = nullptr;
  tqfSortField* mSortDialog = nullptr;
};

// Opens the editor of cls or brings the open one forward: 0, or the class
// command's error (1551 for a private class).
int16_t doRepmod(const fmtref& cls);
