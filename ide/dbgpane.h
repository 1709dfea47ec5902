#pragma once
// The debugger pane of the method editor (field 91, kind 1900): a tool
// strip whose buttons run the debugger's commands, the method stack list
// (field 9994) with one row for every method running on the main stack,
// and the breakpoint list (field 9995) with one row for every breakpoint
// and every option of every variable breakpoint. It follows the debugger
// through the standard messages 13 (the status text, shown in the editor's
// status bar), 14 (breakpoints or the stack changed) and 17 (a variable
// breakpoint changed), and turns the nine debugger keys into commands.
//
// Also the debugger's keys (stored in configuration group 5, item 1102)
// and the marks of a method's lines (breakpoints, the go point, the lines
// where methods of the stack stand), which the command list draws.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/keys.h"
#include "engine/debugger.h"
#include "fields/tqfld.h"
#include "fields/tqfsmall.h"
#include "ide/methpanes.h"

class appinst;
class qmenu;
class tqfMethodEditor;
class tqfDebug;
class tqfWatchGrid;
class seqnrec;

// The marks of lines 1 to count of method (group, method) of cls, whose
// lines lie in rec: index 0 is line 1.
std::vector<uint16_t> dbgmarks(const fmtref& cls, short group, short method, const seqnrec& rec, short count);

// A list of the pane: rows of text, each with an icon drawn before it
// (0: none), a row value each.
class tqfDBList : public tqfMethList {
 public:
  // Icon kinds.
  enum : int32_t { kIconNone = 0, kIconBreak = 1758, kIconOneTime = 1756, kIconVar = 1757, kIconDisabled = 2133,
                   kIconCurrent = 1750, kIconLevel = 1761 };
  tqfDBList(int32_t kind, FLDcreateStruct* create, methpaneowner* owner);
  struct row {
    std::string text;
    int32_t icon = 0, icon2 = 0;
    int32_t value = 0;
    uint32_t colour = 0;  // the text's colour (0: the list's)
  };
  // The rows replace the list's; selected (from 1, 0: none) is current.
  void setrows(const std::vector<row>& rows, int32_t selected);
  const std::vector<row>& rows() const { return mRows; }

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  std::vector<row> mRows;
};

// Makes a list row: its text with its leading picture (0: none; the
// text then starts where it would after a picture).
void addBmp(int32_t icon, tqfDBList::row& out, const std::string& text);

// The method stack list: a row per method command of the main stack (its
// point's text), the shown one marked; a click shows that method.
class tqfStackList : public tqfDBList {
 public:
  static constexpr int32_t kKind = 1901;
  tqfStackList(FLDcreateStruct* create, methpaneowner* owner) : tqfDBList(kKind, create, owner) {}
  // The rows again (excluded: a method command going away, not listed).
  void rebuild(const tqcmd* excluded);
  // The method command of row n (null: none).
  tqcSeqn* runof(int32_t n) const;
  // The list has rows.
  bool haveStk() const { return !rows().empty(); }
  // The list's context menu (20250): 1 clear the method stack, 2 close the
  // debugged instance (its name in the line), then a line (from 3411) for
  // each open instance of the editor's class, the debugged one checked;
  // and a line of it run.
  static constexpr int32_t kMenu = 20250;
  void fillmenu(qmenu& menu, tqfMethodEditor* editor);
  void menucommand(int32_t line, tqfMethodEditor* editor);

 private:
  std::vector<tqcSeqn*> mRuns;
  std::vector<appinst*> mInstances;  // the instance lines' instances
};

// The breakpoint list: rows for breakpoints (value 3306 + n) and the change
// (value n) and calculation (n with bit 31) options of variable
// breakpoints.
class tqfBreakpointsList : public tqfDBList {
 public:
  static constexpr int32_t kKind = 1902;
  static constexpr int32_t kBreakBase = 3306;
  static constexpr uint32_t kCalcBit = 0x80000000u;
  tqfBreakpointsList(FLDcreateStruct* create, methpaneowner* owner) : tqfDBList(kKind, create, owner) {}
  // The rows again; a variable breakpoint's row of action (one of the
  // field menus) is chosen when ref is given.
  void rebuild(const fldfnxn* ref, int32_t action, const seqpt& current, int32_t newbreak);
  // The row of the line breakpoint at pt becomes current, if there is one.
  void selectBreakpoint(const seqpt& pt);
  // The first row (from 1) of the line breakpoint at pt, or, with
  // wantvar, of ref's variable breakpoint, its calculation row exactly
  // when wantcalc; 0 when none.
  int32_t findBreakpoint(const seqpt& pt, const fldfnxn* ref, bool wantvar, bool wantcalc);
  // Row n decoded: the breakpoint number (from 1) or the variable
  // breakpoint number, 0 for none.
  int32_t getBreakInfo(int32_t n, bool& isvar, bool& iscalc) const;
  // A current row exists; the list has rows; the current row is a
  // variable breakpoint's; it is a calculation row.
  bool isBrk();
  bool haveBrk() const { return !rows().empty(); }
  bool isFbrk();
  bool isCalc();
  // Whether the current row is enabled (true without one), no row is
  // disabled and no row is enabled.
  void getEnabledStates(bool& current, bool& nonedisabled, bool& noneenabled);
  // The current row's line shown, or its calculation edited.
  void doGotoEdit();
  // Enables or disables the current row's breakpoint (all rows with all).
  void enableBreak(bool enable, bool all);
  // Clears the current row's breakpoint (every one with all).
  void clearBreak(bool all);
  // The list's context menu (20210) for the current row: 1 go to the row's
  // line or edit its calculation, 2 disable, 3 enable, 4 clear, 5 disable
  // all, 6 enable all, 7 clear all; and a line of it run.
  static constexpr int32_t kMenu = 20210;
  // (A web client's debugger has no line 1: it shows no lines here.)
  void fillmenu(qmenu& menu, bool webclient = false);
  void menucommand(int32_t line);
};

// The tool strip: a button per command.
class tqfDbgTools : public tqfld {
 public:
  static constexpr int32_t kKind = 1903;
  // The tools that drop down a menu hold its number negated: the editor's
  // options and method menus, the debug menu, the stack and breakpoint
  // menus.
  static constexpr int16_t kOptionsMenuTool = -1907, kMethodMenuTool = -1906, kMenuTool = -1901,
                           kStackMenuTool = -1903, kBreakpointMenuTool = -1902;
  struct tool {
    int16_t command;
    int32_t text;  // its label's resource
    bool enabled = true;
    // A toggle shows a line mark: pressed while the current line has it.
    uint16_t mark = 0;
    bool pressed = false;
    // Drawn and clicked as a field of the pane's own (the stop button):
    // the strip keeps its place and its state only.
    bool own = false;
  };
  tqfDbgTools(FLDcreateStruct* create, tqfDebug* pane);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  std::vector<tool>& tools() { return mTools; }
  // The tool under a point of the strip (-1: none), and where tool n (from
  // 0) is: each as wide as its label needs, and at least kToolWidth.
  int32_t hit(const qpoint& p) const;
  qrect toolrect(size_t n) const;
  static constexpr int32_t kToolWidth = 34, kToolGap = 2, kToolPadding = 6;
  // The tool running command (-1: none).
  int32_t toolof(int16_t command) const;
  // Tool t drawn as a button in b, greyed over when disabled.
  static void drawtool(HDCstruct* dc, const qrect& b, const tool& t);

 private:
  tqfDebug* mPane;
  std::vector<tool> mTools;
};

// The stop button: a field of the pane's own (field 3) lying over its
// place in the tool strip, drawn as the strip draws its tools, its state
// the strip's tool for the stop command.
class tqfDbgStopButton : public tqfld {
 public:
  static constexpr int32_t kKind = 1904;
  tqfDbgStopButton(FLDcreateStruct* create, tqfDebug* pane);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  tqfDebug* mPane;
};

// The holder of the variable pane (field 9993): the variable grid fills
// it and the scope tabs run along its bottom, both components of its
// window; a one-pixel frame (border style 33) goes round it on every
// side but the bottom, where the tabs hang from the grid.
class tqfStubVG : public tqfStub {
 public:
  static constexpr int32_t kField = 9993;
  static constexpr int16_t kFrameStyle = 33, kOwnBorder = 255;
  // A height the pane is moved to above this is kept in the editor.
  static constexpr int32_t kLeastKeptHeight = 10;
  // The erase foreground colour (system colour 51).
  static constexpr uint32_t kEraseFore = 0x80000033;
  explicit tqfStubVG(FLDcreateStruct* create);
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfStub::WndProc;
};

class tqfDebug : public tqfld, public methpaneowner {
 public:
  static constexpr int32_t kKind = 1900;
  static constexpr int32_t kField = 91;
  static constexpr int32_t kToolsField = 81, kStopField = 3, kStackField = 9994, kBreaksField = 9995, kWatchField = 9990;
  static constexpr int32_t kHeight = 150;  // the pane's height in the editor
  static constexpr int32_t kToolsHeight = 26;
  // The debugger keys' commands, in their order.
  static constexpr int16_t kKeyCommands[9] = {kDbgGo,        kDbgSetGoPoint, kDbgStepInto,
                                              kDbgStepOver,  kDbgTrace,      kDbgBreakpoint,
                                              kDbgOneTime,   kDbgClearBreakpoints, kDbgClearVbreaks};
  static constexpr int32_t kKeysItem = 1102;

  tqfDebug(FLDcreateStruct* create, tqfMethodEditor* editor);
  // Makes the tool strip, then the lower area.
  void makepanes();
  // The lower area: the stack list, the breakpoint list and the watch
  // grid, laid out and filled.
  void setupDebugPane();
  // Places them in the pane's size.
  void layout();
  tqfMethodEditor* editor() const { return mEditor; }
  tqfStackList* stacklist() const { return mStack; }
  tqfBreakpointsList* breaklist() const { return mBreaks; }
  tqfDbgTools* toolstrip() const { return mTools; }
  tqfDbgStopButton* stopbutton() const { return mStopButton; }
  tqfWatchGrid* watchgrid() const { return mWatch; }
  // Both lists again.
  void rebuild(const tqcmd* excluded, const fldfnxn* ref, int32_t action);
  // The tools that can run now enabled.
  void checkEnabledCommands();
  // The line tools (set the go point, breakpoint, one-time breakpoint)
  // for line n of the method shown (0: none, or an inherited method):
  // enabled where a breakpoint can stand, the toggles pressed as its marks
  // say.
  void setToolBarState(short n);
  // The line tools for the editor's current line.
  void lineShown();
  // A text (null: the debugger's status text) in pane 1 of the editor's
  // status bar, in the highlight colour when highlight is set. A text
  // given without highlight (an own method's description) may be edited
  // there in place (the bar's edit link 99); any other may not. A web
  // client's debugger shows nothing here. (flag: not read.)
  void dodispalt(uchar flag, const std::string* text, bool highlight);
  // The status bar's plain text colour (system colour 8). Highlighted text
  // (an inherited method's description) takes the colour preferences'
  // colour of inherited items.
  static constexpr uint32_t kStatusTextColour = 0x80000008;
  static uint32_t statusHighlightColour() { return tqfld::inheritedColour(); }
  // The breakpoint at pt selected in the breakpoint list, if it exists.
  void selectBreakpoint(const seqpt& pt) {
    if (mBreaks) mBreaks->selectBreakpoint(pt);
  }
  // The editor's new breakpoint number (selected by the next rebuild).
  void setnewbreak(int32_t n) { mNewBreak = n; }

  // --- keys ---
  // The keys from the configuration store (defaults: the default keys).
  void loadKeys(bool defaults);
  void saveKeys();
  const qkey& keyat(int n) const { return mKeys[static_cast<size_t>(n)]; }
  // The keys from the first'th (from 0) on as the shortcuts of their
  // commands' lines of menu: all nine in the debug menu, from the sixth
  // in the breakpoint menu.
  void updateMenusForKeys(qmenu& menu, int first) const;
  void setkey(int n, const qkey& k) { mKeys[static_cast<size_t>(n)] = k; }
  // Whether a key is the shortcut of a line of the method editor's own
  // menus on the pane's tool strip (1907, 1906), so no debugger key.
  bool findKey(const qkey& k);
  // A key down: true when it was one of the nine (its command ran).
  bool debugkey(const qkey& k);
  // The stored form of a key and back.
  static uint16_t keyvalue(const qkey& k);
  static qkey keyfrom(uint16_t v);

  // Whether the main stack holds a method the user runs: the first method
  // command not of a library private to a task, unless its instance
  // belongs to the browser tool's task. The window class editor asks it
  // before it tests a remote form.
  static constexpr short kBrowserTool = 9;
  static bool stackHasEntries();

  // Runs a debugger command as the pane's controls do: the editor reports
  // its selection first.
  void doDebuggerCommand(int16_t command, intptr_t arg = 0);

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The pane takes no tab focus itself; its lists do once clicked. A tab
  // or back tab that leaves one of them (the completion codes of a tab
  // and of a tab past the last or first field) takes the focus where the
  // method editor's tab order says instead.
  tqfld* needsTab(uchar descend, uchar listOrder, uchar unused) override;
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;
  static constexpr int32_t kOldTab = 4, kOldBackTab = 5, kOldTabPastLast = 11, kOldBackTabPastFirst = 12;
  static constexpr int32_t kTabCompletions[] = {kOldTab, kOldBackTab, kOldTabPastLast, kOldBackTabPastFirst};

  // methpaneowner: the lists tell the pane.
  void paneLine(tqfld* pane, int32_t line, bool twice) override;
  // The debugger keys work in the stack and breakpoint lists too.
  bool paneKey(tqfld* pane, const qkey& key) override;
  void paneEntered(tqfld*, const std::string&) override {}
  void paneEscaped(tqfld*) override {}
  void paneTab(tqfld*, int32_t) override {}
  void paneCell(tqfld*, int32_t, short) override {}
  void paneTyped(tqfld*, uchar) override {}
  bool paneMenu(tqfld* pane, const qpoint& at) override;

 private:
  tqfMethodEditor* mEditor;
  tqfDbgTools* mTools = nullptr;
  tqfDbgStopButton* mStopButton = nullptr;
  tqfStackList* mStack = nullptr;
  tqfBreakpointsList* mBreaks = nullptr;
  tqfWatchGrid* mWatch = nullptr;
  qkey mKeys[9];
  int32_t mNewBreak = 0;
};

// The editor debugs an instance other than the built-in task: its name
// in place of the first "$" of text, when given (removed without one).
bool haveInst(str255* text, tqfMethodEditor* editor);

// A debugging method editor exists and the debugger's status text is not
// empty.
bool gHaveDebugText();

// The field is the debugger pane's stop button: field 3 of a field of
// kind 1900.
bool isstopbutton(const tqfld* field);

// Brings the program to the front when the debugger stops: its front
// window takes the input focus.
void sAppToFront();
// Brings the chosen web browser (the configuration's web browser choice)
// to the front when it runs, as a remote form's test goes on in it.
void sBrowserToFront();
// The debugging method editor (null: none).
tqfMethodEditor* whdebug();
// on: the editor becomes the debugging one (the one whose debugger
// controls the user works); off: an editor that goes stops being it.
void setwhdebug(tqfMethodEditor* editor, bool on);
// A variable by name where the method shown by the debugger runs (its
// local variables and parameters, then the class's, instance's and
// task's): false when the debugger shows no method or the name is none.
bool dbgvariable(const std::string& name, fldfnxn& ref);
