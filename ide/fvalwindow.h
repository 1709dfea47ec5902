#pragma once
// The debugger's value windows: the value pane (tqfFval) that shows the
// whole value of one field or variable in the pane its type calls for (a
// text pane, the list value grid for lists and rows, the binary editor)
// and writes changes back; the list value grid (tqfFldDataGrid) with its
// line headings; and the value window (window 1940, tqfFvalDlg) that
// hosts a value pane, opened or found again by doFval.

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/util/fldfnxn.h"
#include <functional>

#include "fields/tqfdatagrid.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmul.h"
#include "fields/tqfpicture.h"
#include "fields/tqwfld.h"
#include "ide/binaryedit.h"

class lsttype;
class qmenu;
class tqfStatusbar;
class tqwnd;

// A value as the value windows show it as text: converted to character,
// its own characters (an empty value is an empty text).
std::string gValueText(const fldval& v);

// In a modal debugger window, a field left for a window brought to the
// front (or that request itself) beeps and the request is refused: the
// null command takes its place. False when nothing was refused.
bool gRefuseToFront(bool modal, tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement);

// The font of the debugger's windows: the method editor's setting for
// its value windows, else the standard font; and a field given it.
void sGetDebuggerWindowFont(qfnt& font);
void gSetDebuggerWindowFont(tqfld* field);

// The question before a value that is not empty is made null, and the
// value windows' configuration item that stops it being asked.
inline constexpr int32_t kAskMakeNull = 10650, kItemNeverAskNull = 2000;
// The caption of the check box under such a question.
inline constexpr int32_t kResDoNotAskAgain = 15024;
// A yes/no question of the value windows: yes at once while item of
// their configuration is set; else the message asked with the check box
// that sets the item for good. True for yes.
bool sPromptYesNo(int32_t item, int32_t message);

// A hash variable that cannot change, or a constant.
bool gIsReadOnlyHashVarOrConstant(const fldfnxn& ref);
// Whether a notation item stands for a field or variable (a value, a
// variable, a list column or a list element).
bool sIsFieldItemRef(const tqitemref* item);
// The field information of a reference as the value windows treat it: a
// field reference takes the type of the field it refers to; an item
// reference holding a field's item, and a reference that holds a notation
// path for a field, take that field's type.
void gGetFinfoForFnxn(fldfnxn& ref, finfotype& info);
// The list a reference holds, in place (null when none); null set when the
// value is null.
lsttype* qlistFromFnxn(fldfnxn& ref, bool* null = nullptr);

// The identities of a reference's instance and method run, noted when the
// reference is taken, so that a window that outlives either can tell.
struct fvalrefwatch {
  int32_t inst = 0, run = 0;
  // Set once a reference was forgotten, until another is noted.
  bool gone = false;
  void note(const fldfnxn& ref);
  // False, the reference emptied, when the instance's or the run's own
  // variables went with them; a reference to any other variable loses the
  // instance or run that went and stays (true).
  bool check(fldfnxn& ref);
};

// The list pane: a data grid whose first column shows the line number,
// then "S" when the line is selected and "C" when it is the current line.
class tqfFval;

class tqfFldDataGrid : public tqfDataGrid {
 public:
  static constexpr int32_t kKind = 1062;
  // The cell menu (20650) and its one line, which opens a cell's value.
  static constexpr int32_t kCellMenu = 20650, kOpenCell = 3500;
  tqfFldDataGrid(FLDcreateStruct* create, tqfFval* pane);
  void showlist(lsttype* list);
  // The list shown, when it still lives (code may replace or free a
  // variable's list without telling the window).
  lsttype* shownlist() const { return mList.getlist(); }
  // When the list shown has gone, shows what the variable holds now (its
  // new list, or nothing); true when it had gone. Painting asks first.
  bool followlist();
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  void getCellData(int32_t row, int32_t col, fldval& out) override;
  // The line-number column's text of list line n.
  std::string lineheading(int32_t n) const;
  // The heading of column n: a list of report positions names its nine
  // columns itself (empty beyond them); with qualified names on, any
  // other list's column names carry their class (file) name.
  std::string getListColumnName(int32_t n);
  // The list role the report engine gives its position rows, and their
  // columns' names (the resource before the first).
  static constexpr short kReportPositionRole = 1;
  static constexpr int32_t kReportPositionColumns = 9, kResReportPositionColumns = 20743;
  // Opens the value of grid cell (row, col) in a modal value window named
  // after the variable, the line and the column; what the window leaves
  // goes back into the cell. An object cell cannot be opened (20648).
  // False when nothing opened.
  bool opencell(int32_t row, int32_t col);
  // A right click on a cell: the cell menu.
  int32_t contextMenuRequest(struct FLDcontextMenuRequest& request) override;
  bool nestedopen() const { return mNested; }
  // In a value window, its title names the nested list shown: the
  // variable, then for each list entered the line it was entered from and
  // the column ("cv_l.3.col").
  void setOptClickTitle();
  void historyChanged() override { setOptClickTitle(); }
  // That path (the variable's name first).
  std::string titlepath(const std::string& variable) const;

 private:
  qlist mList;  // the outermost list shown, checked before each use
  bool mShowing = false;  // a list was given (null or not)
  tqfFval* mPane;
  bool mNested = false;  // a window opened from a cell is open
};

// The value pane's text pane (for every type without a pane of its own)
// and its picture pane: each shows the stored value afresh when the user
// enters it and stores what the user changed when the user leaves it.
class tqfFldvalEdit : public tqfEditMul {
 public:
  tqfFldvalEdit(FLDcreateStruct* create, tqfFval* owner);
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The plain field's flags, not the multi-line editor's: a read-only
  // pane (a null value, a constant) still takes the tab, to scroll.
  void setFlags() override { tqfld::setFlags(); }
  // The text becomes the value shown, laid out into lines and drawn
  // afresh; nothing is selected and there is nothing to undo.
  void showtext(const std::string& text);

 private:
  tqfFval* mOwner;
};

class tqfFldvalPicture : public tqfPicture {
 public:
  tqfFldvalPicture(FLDcreateStruct* create, tqfFval* owner);
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 private:
  tqfFval* mOwner;
};

class tqfFval : public tqfld {
 public:
  static constexpr int32_t kKind = 1940;
  enum : int32_t { kTextPane = 100, kListPane = 101, kPicturePane = 102, kBinaryPane = 103 };
  tqfFval(FLDcreateStruct* create, const fldfnxn& ref);
  void createFields();
  void layout();
  // Shows another reference (the old one's edit stored first); with force
  // the same one again.
  void setFnXn(const fldfnxn& ref, uchar force);
  const fldfnxn& getref() const { return mRef; }
  // Whether the reference still names a live place: the instance and the
  // method run it was taken in (a window may outlive both). When either
  // has gone, the reference is forgotten (emptied) and false answered.
  bool checkref();
  // Whether the reference was forgotten so.
  bool forgotten() const { return mWatch.gone; }
  // The pane the effective type calls for, filled and shown.
  void showField();
  // Stores the current pane's edit into the variable: true when it stored.
  bool saveField(uchar force);
  // While the host window is modal, a pane left for a window brought to
  // the front (or that request itself) beeps and the request is refused.
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;
  // Makes the value null (on) or empty of its type.
  void setnull(bool on);
  // Tells the windows that show variables the value changed (not a modal
  // window that keeps its changes; the host window knows already, but for
  // a variable list's other rows).
  void announce();
  // The null state shown: the text pane with the null text, read-only.
  void setToNull();
  // The text pane's text as a value of the variable's type (false when it
  // does not convert).
  bool getEditFval(fldval& v) const;
  // The Null tool clicked: a null value becomes empty of its type, any
  // other null, asked first (10650) when it is not empty. False when
  // nothing changed (refused, read-only, no variable).
  bool toggleBetweenNullAndEmpty();
  bool isnull() const { return mNull; }
  int32_t currentpane() const { return mCurrent; }
  const finfotype& info() const { return mInfo; }
  bool readonly() const;
  tqfFldvalEdit* textpane() const { return mText; }
  tqfFldDataGrid* listpane() const { return mList; }
  // Whether the list pane's column headings carry their class (file) name.
  bool qualifiednames() const { return mQualified; }
  void setqualifiednames(bool on);
  // Whether the list pane wraps its cells' text (its cell editor too) and
  // shows list cells in its drop list rather than entering them in place.
  bool wrapcells() const { return mWrap; }
  bool dropsublists() const { return mDropSubLists; }
  void setgridoptions(bool wrap, bool dropsublists);
  // Hands the list shown and the grid options to the list pane (the
  // outermost list again); with keep, the current cell stays where it was
  // (within the lines). False when no list shows.
  bool updateGrid(bool keep);
  tqfFldvalBinary* binarypane() const { return mBinary; }
  // The status line of the window that shows the pane (a value window or
  // a variable list) again; with the binary pane shown, its type text
  // gets the current cell's offset (binary: the text it adds to).
  void hoststatus();
  void binarystatus(str255& type) const;
  tqfFldvalPicture* picturepane() const { return mPicture; }

 private:
  void workouttype();
  fldfnxn mRef;
  fvalrefwatch mWatch;
  finfotype mInfo;
  int32_t mCurrent = 0;
  tqfFldvalEdit* mText = nullptr;
  tqfFldDataGrid* mList = nullptr;
  tqfFldvalBinary* mBinary = nullptr;
  tqfFldvalPicture* mPicture = nullptr;
  std::string mPictureShown;  // the picture's bytes as shown, to tell a change
  bool mNull = false;
  bool mToggling = false;  // a Null tool click is being handled
  bool mQualified = true;
  bool mWrap = true, mDropSubLists = true;
};

class tqfFvalDlg;

// What a value tool bar asks of the window it sits in: its menu's number
// and lines (the menu opened), to run a tool's command or a menu line, and
// whether a tool can act now.
class fvaltoolowner {
 public:
  virtual ~fvaltoolowner() = default;
  virtual int32_t menunumber() const = 0;
  virtual void setupmenu(qmenu& menu) = 0;
  virtual void runtool(int32_t command) = 0;
  virtual bool toolenabled(int32_t command) const = 0;
};

// The tool bar of the value and variable list windows: the tool that
// drops the window's menu down, then the window's own tools (the Null
// tool, the print tool), each a button with its label.
class tqfFvalTools : public tqfld {
 public:
  static constexpr int32_t kKind = 1941;
  static constexpr int32_t kHeight = 26, kToolWidth = 40, kToolGap = 2, kToolPadding = 6, kLabelCharWidth = 7;
  // The tool that drops the window's menu down, and each tool's label.
  static constexpr int32_t kMenuTool = 0;
  struct tool {
    int32_t command;
    int32_t text;
    // A toggle (the Null tool) stays pressed or up; a click flips it
    // before its command runs.
    bool toggle = false;
    bool pressed = false;
    // A tool not shown takes no room on the bar.
    bool shown = true;
  };
  tqfFvalTools(FLDcreateStruct* create, fvaltoolowner* owner, std::vector<tool> tools);
  // The bar is clicked, never tabbed to nor current.
  void setFlags() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  const std::vector<tool>& tools() const { return mTools; }
  // Where tool n (from 0) is, and the tool under a point (-1: none).
  qrect toolrect(size_t n) const;
  int32_t hit(const qpoint& p) const;
  // Whether a tool can act now (the menu tool always).
  bool enabled(const tool& t) const;
  // Drops the window's menu down at a point of a window (titled as the
  // menu tool) and runs the line picked; the line (0: none).
  int32_t dropmenu(HWNDstruct* hwnd, const qpoint& at);
  // The tool that runs command (null: none), and a toggle's state set
  // (redrawn when it changes).
  tool* getToolControlFromCmdId(int32_t command);
  void setState(tool& t, bool pressed);
  // Shows or takes away the tool of a command (the bar redrawn).
  void setToolShown(int32_t command, bool shown);

 private:
  fvaltoolowner* mOwner;
  std::vector<tool> mTools;
};

// The tool bar of the window a field of a value or variable list window
// sits in (its window field's child field 10), null when it has none; its
// tool of a command; the state of its Null tool (1000: false without
// one), and that state set (nothing without one).
inline constexpr int32_t kFvalToolsField = 10, kFvalNullTool = 1000;
tqfFvalTools* sGetToolGroup(tqfld* field);
tqfFvalTools::tool* sGetButton(tqfld* field, int32_t command);
bool sGetNullButtonState(tqfld* field);
void sSetNullButtonState(tqfld* field, bool pressed);
// The binary editor's page tools (its next and previous page commands),
// on the bar only while the binary pane shows; their labels.
inline constexpr int32_t kResNextPageTool = 17840, kResPrevPageTool = 17841;
// The binary editor's third tool: on the bar with the page tools, it has
// no command of its own yet, so it shows disabled.
inline constexpr int32_t kBinaryEditorTool = 10660, kResBinaryEditorTool = 18190;
// Shows the binary editor's tools exactly while the binary pane is on.
void sShowBinaryTools(tqfFvalTools* bar, bool binary);
// Whether a page tool can act for the pane (another command: true).
bool gPageToolEnabled(tqfFval* pane, int32_t command);

class tqfFvalDlg : public tqwfld, public fvaltoolowner {
 public:
  static constexpr int32_t kKind = 1940;
  static constexpr int32_t kPaneField = 20, kStatusField = 11, kToolsField = kFvalToolsField;
  static constexpr int32_t kWidth = 420, kHeight = 300, kStatusHeight = 22;
  // The window menu (its title and lines' texts from kResMenu on): lines
  // 1-7 the variable's breakpoint options (while the debugger is open),
  // 10 reuse, 11 save the settings, 20 show again, 22 wrap cells, 23
  // sub-lists in drop lists, 24 qualified column names.
  static constexpr int32_t kMenu = 1940, kResMenu = 20370;
  static constexpr int32_t kReuseLine = 10, kSaveLine = 11, kShowAgainLine = 20, kWrapLine = 22,
                           kDropSubListsLine = 23, kQualifiedNamesLine = 24, kNullTool = kFvalNullTool;
  // Fills the window's menu (opened), checked and enabled as the window
  // and the variable's breakpoint stand.
  void setupmenu(qmenu& menu) override;
  int32_t menunumber() const override { return kMenu; }
  void runtool(int32_t command) override { this->command(command); }
  // The print tool acts while a list shows.
  bool toolenabled(int32_t command) const override;
  bool wrapcells() const { return mPane && mPane->wrapcells(); }
  bool dropsublists() const { return mPane && mPane->dropsublists(); }
  tqfFvalTools* toolbar() const { return mTools; }
  // The tool that prints the list shown (as the File menu's print line);
  // the print line's text (the name at its "$"), and the columns' share
  // of the line and their narrowest width.
  static constexpr int32_t kPrintListLine = 1018, kResPrintList = 20575;
  static constexpr int32_t kPrintLineWidth = 180, kPrintNarrowest = 30;
  // Prints the list shown: its name the title, its column names the
  // headings; false when the value is no list or one without columns.
  bool printlist();
  // The list line menu's commands.
  enum : int32_t { kMakeCurrent = 3401, kToggleSelect = 3402, kInsertBefore = 3403, kAddAfter = 3404,
                   kDeleteLine = 3405, kClearLine = 3406, kEmptyList = 3407, kGotoLine = 3408 };
  tqfFvalDlg(const fldfnxn& ref, int32_t origin, uchar modal = 0, uchar notify = 0);
  // Where a modal window of wanted's size goes over the front window (its
  // window and client rectangles): at the front window's top left moved
  // down and right by its title bar's height, or centred on the screen
  // when that would reach beyond the screen's bottom or right edge.
  static qrect modalplace(const qrect& wanted, const qrect& frontwindow, const qrect& frontclient,
                          const qrect& screen);
  bool isModal() const { return mModal != 0; }
  // Changes in a modal window are announced to the other windows only with
  // its notify flag.
  bool announces() const { return !mModal || mNotify; }
  // Given the value the window leaves as it closes (its edit stored).
  void setwriteback(std::function<void(fldval&)> writeback) { mWriteBack = std::move(writeback); }
  ~tqfFvalDlg() override;
  void windowWillClose() override;
  tqfFval* pane() const { return mPane; }
  const str255& gettitle() const { return mTitle; }
  bool getreuse() const { return mReuse != 0; }
  void setreuse(bool on) { mReuse = on ? 1 : 0; }
  // Who opened the window: 3442 from the option-click's field menu, else 0.
  int32_t origin() const { return mOrigin; }
  void setorigin(int32_t origin) { mOrigin = origin; }
  void setFnXn(const fldfnxn& ref);
  // Cell (line + 1, column + 1) of the list pane becomes current.
  void selectCell(int32_t line, int16_t column);
  // A command of the window's menu: 1-7 the variable's breakpoint lines,
  // 10 reuse, 11 store the settings (the place and reuse, which the next
  // window opens with), 20 show again, 1000 the Null tool, 1018 print the
  // list, 1001-1020 the binary editor's other commands; a list line command (3401-3408) on line (0: none). 0, or a
  // message number refused (the bell).
  int32_t command(int32_t number, int32_t line = 0, const std::string& answer = std::string());
  // The list line menu (20397) of a list's line (0: none): its lines
  // 3401-3408 enabled for the line; false when the value is no list or
  // the menu has nothing to offer.
  static constexpr int32_t kLineMenu = 20397;
  bool getContextMenu(qmenu& menu, int32_t line);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  static tqfFvalDlg* ofwindow(tqwnd* w);
  // The status bar: pane 1 the shown reference's name with its file name,
  // pane 2 its type with the length (none for binary fields).
  void updateStatusBar();
  std::string statustext(int16_t pane) const;
  tqfStatusbar* statusbar() const { return mStatus; }
  // The title again: the value's name, with the list pane's path.
  void settitle();

 private:
  void savesettings();
  // A window opening on a binary value without a stored place is made as
  // wide as the binary editor's columns, the characters' column too.
  void widenforbinary();
  // The value pane above the status bar, both across the window.
  void layout();
  tqfFval* mPane = nullptr;
  tqfStatusbar* mStatus = nullptr;
  tqfFvalTools* mTools = nullptr;
  int32_t mOrigin = 0;
  uchar mReuse = 0;
  uchar mClosing = 0;
  uchar mModal = 0, mNotify = 0;
  str255 mTitle;
  std::function<void(fldval&)> mWriteBack;
};

// The status bar texts of a reference: its name with its file name, and
// its type with the length (none for binary fields) and class name.
void statusof(fldfnxn& ref, str255& name, str255& type);

// Marks a debugger window modal and waits in the event loop until it
// closes; when nothing can bring events, the window stays open and the
// caller goes on.
void gWaitModal(tqwnd* window);

// Opens a new modal value window on ref and waits in the event loop until
// it closes (when nothing can bring events, the window stays open and the
// caller goes on); writeback (may be empty) is given the value it leaves.
void gFvalModal(const fldfnxn& ref, int32_t origin, int32_t line, int16_t column, uchar notify,
                std::function<void(fldval&)> writeback);

// Opens a value window on ref, or brings the one showing it forward (or
// shows ref in one that may be reused); with a line, its cell becomes
// current. Modal: a new window, waited for until it closes (changes
// announced only with notify). 0.
int16_t doFval(const fldfnxn& ref, int32_t origin, int32_t line, int16_t column, uchar modal, uchar notify);
