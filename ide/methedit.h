#pragma once
// The method editor window (window 200) drawn with its panes: the method
// list of the group shown (own, inherited and overriding methods), the
// command list of the current method's lines, the entry line where a line
// is typed as command text, the command palette to choose a command from,
// the variable pane (scope tabs over a grid of the scope's variables) and
// the status bar that shows what a store refused.
//
// The editor keeps the current method's editable record (mMethodRecord);
// a line typed is built against the class and that record and stored in
// it, or refused with its error and position, the method left as it was.
// The method goes into the class whenever it changes or another method
// becomes current, and the class into its library file when the editor is
// saved (command 2202), closes or is asked for its pending changes; each
// writing of the class is one transaction of the data file engine.
//
// The commands of the window (2201-2299, 8000-8022) run through a table of
// handlers (methcommands.cpp); the variable pane's operations are in
// methvars.cpp, the method order, inheriting and overriding in
// methorder.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/method/seqnrec.h"
#include "core/util/handle.h"
#include "engine/method/sqctype.h"
#include "ide/methentry.h"
#include "ide/methpanes.h"
#include "ide/methslots.h"
#include "ide/tqfmmenumod.h"

struct FLDtoolTip;
class instMVlist;
class FARfoundItem;
class fldfnxn;
class tqfDebug;
class tqfStubVG;
class tqfStatusbar;
struct seqpt;
class rdeftype;
class superinst;
class appinst;
class sqctype;
class qmenu;
class set255;

namespace methstore {
class linecontext;
}

class tqfMethodEditor : public tqfMmenumod, public methpaneowner {
 public:
  static constexpr int32_t kKind = kEditMethods;
  // The window's size when made, and the smallest it may become.
  static constexpr int32_t kWidth = 760, kHeight = 560;
  static constexpr int32_t kMinWidth = 560, kMinHeight = 500;
  static constexpr int32_t kListWidth = 150;  // the method list's column
  // The panes by field number.
  enum : int32_t {
    kCommsList = 3, kPalette = 4, kEntry = 5, kComment = 31, kStatusBar = 80, kProcsList = 87,
    kCellEdit = 9989, kVarsGrid = 9991, kTabStrip = 9992,
  };
  // The variable scopes (the file numbers of their references).
  enum : int32_t { kScopeClass = 121, kScopeTask = 125, kScopeInstance = 126, kScopeLocal = 127 };
  // Messages and questions.
  static constexpr int16_t kErrNameInUse = 1547, kErrNoScope = 1594, kErrVarInUse = 25146;
  static constexpr int16_t kErrMethodNameEmpty = 2998, kErrMethodNameInUse = 2997;
  static constexpr int32_t kAskDelete = 1542, kAskInherit = 25149, kErrCannotInherit = 25148;

  // An editor on method group group of cls, showing method method (-1: the
  // first of the list, when there is one).
  tqfMethodEditor(const fmtref& cls, short group, short method);
  ~tqfMethodEditor() override;

  // --- the method list (the nodes are its lines, from 1) ---
  // Rebuilds the list of the group's methods, own and inherited, in method
  // order, keeping the method of node keep current; its new node (0 gone).
  short dlist0(short keep);
  int32_t nodecount() const;
  std::string nodename(short node) const;
  bool isinherited(short node) const;
  // An own method whose name a superclass method also has.
  bool overrides(short node) const;
  // The group and number of a node's method in this class (false for an
  // inherited node or none).
  bool convsfldmode(short node, short& group, short& method) const;
  // The node of a method of the group, 0 when the list has none.
  short findcf0(short group, short method) const;
  // Makes node current (0: none): the current line and method are stored
  // first; the method's lines are read and shown, line current. 0 or the
  // error of storing the method left.
  int16_t setcf0(short node, short line = 0);
  short currentnode() const { return mCurrentNode; }

  // --- the lines of the current method ---
  // Shows lines first to last in the command list, current current (0:
  // left as it is).
  void dlist1(short first, short last, short current);
  // Makes line current (0: none; beyond the last line: the line after it,
  // where a typed line is appended); the entry line shows its text. A text
  // typed into the line left is stored first, or else the values changed
  // in the entry's slots: when it does not build the line stays current,
  // refused (Escape gives the text up).
  void setcf1(short line);
  // Stores the entry's text as the current line when it was changed: 0,
  // or the refusal.
  int16_t commitentry();
  short currentline() const { return mCurrentLine; }
  // The command entry's slots, filled from the current line whenever a
  // line becomes current.
  methentrypane& entrypane() { return mPane; }
  // The slots' controls, shown for the current line when it can change.
  methslotview& entryslots() { return mSlots; }
  // A command picked in the palette: the slots set up for it, the values
  // kept when its layout is the one shown.
  void pickcommand(short command);
  // Return in the entry's slots: they are read into the current line (a
  // new line after the last when the current line is beyond it), which is
  // stored, the next line current: 0; or the refusal of a calculation
  // that does not tokenise (its text and position in the status bar), the
  // method unchanged; the bell (1) for a line that cannot change. Without
  // advance the line stays current.
  int16_t storefields(bool advance = true);
  short linecount() const;
  std::string linetext(short n);
  // Stores text typed as the current line (a new line after the last when
  // the current line is beyond it): 0, the line stored and the next line
  // current; or the refusal (25208, its text in the status bar and in
  // lasterror()), the method unchanged. A read-only method refuses with
  // the bell (1).
  int16_t storeline(const std::string& text);
  // Inserts an empty line before line n (the new line current); deletes
  // line n; moves line from to stand before line to (after the last when
  // to is beyond it). 0 or an error (the bell for a read-only method).
  int16_t insertline(short n);
  // The current method's record replaced by rec (built against this
  // class): 0, or the error.
  int16_t replacemethod(seqnrec1& rec);
  // Builds method text (lines separated by carriage returns) against the
  // class with the local variables of locals (null: none); lines that do
  // not build become comments, so nothing of the text is lost. 0 with rec
  // set, or the builder's error.
  int16_t buildmethod(const std::string& text, const rdeftype* locals, seqnrec1& rec);
  int16_t deleteline(short n);
  int16_t moveline(short from, short to);
  const seqnrec1& methodrecord() const { return mMethodRecord; }
  // The window made active: the current method read again from the class
  // (a method or another editor may have changed it meanwhile) and shown
  // at its line; nothing while it holds changes of its own not stored.
  // Another window made active: the undo copy dropped, the method kept in
  // the class.
  void activated();
  void deactivated();
  // The undo copy: the class as it was before the last change (one copy,
  // no history); undo puts it back and keeps what it replaced, so a second
  // undo is the redo. False when there is nothing to undo.
  void dosundo();
  bool doundo();
  bool canundo() const { return !mUndo.isnull(); }
  // Whether line n can take a breakpoint: a line up to the one after the
  // last line with a command.
  bool lineOkForBreak(short n) const;
  int32_t changecount() const { return mChangeCount; }
  const std::string& lasterror() const { return mLastError; }
  int16_t lasterrorcode() const { return mLastErrorCode; }

  // --- methods of the group ---
  // A new own method named name (empty: the default name, numbered until
  // free) after the current node; it becomes current. 0 or an error.
  int16_t newmethod(const std::string& name);
  // Renames the own method of node: empty 2998, taken 2997.
  int16_t renamemethod(short node, const std::string& name);
  // Deletes the own method of node (asked with 1542 unless ask is 0).
  int16_t deletemethod(short node, uchar ask);
  // Method order, inheriting and overriding (methorder.cpp).
  void reorderMethods(short target);
  void saveMethodOrder();
  int16_t doInherit(short node);
  int16_t doOverride(short node);
  // The description of node's own method: set (at most 255 characters),
  // and shown in the status bar when the method becomes current.
  int16_t setMethodDesc(short node, const std::string& text);
  std::string methoddesc(short node) const;
  // The single method selected in the method list (its node; 0 when none
  // or several are).
  short singleMethodSelected() const;
  // The single selected method's description, own or inherited, handed to
  // the debugger pane's status text (inherited ones highlighted, only own
  // ones editable there); no single selection shows an empty text. The
  // debugging editor keeps the debugger's status text while it has one,
  // unless asked for the description (the description command).
  void updateMethodDesc(bool keepDebugText = true);
  // The description may be edited in the status bar: a single own method's
  // was shown last, and the window is editable.
  bool descEditable() const;
  // The status bar's edit link that stands for the method description.
  static constexpr int32_t kDescEditLink = 99;
  // The method list shows method numbers after the names (command 2239;
  // every editor).
  static bool smShowMethodNumbers;
  // Generated blocks of method lines may be edited (command 2242, every
  // editor; kept as item 1026, off by default). While off, and the
  // program protects generated blocks, their lines are marked read-only
  // when a method is shown or changed.
  static bool smEditQuorvelCode;
  static constexpr int32_t kItemEditQuorvelCode = 1026;
  // While the debugger is open, a name of a method line shows its value in
  // a tip (command 2240, every editor; kept as item 1022, on by default).
  static bool smShowVariableTips;
  static constexpr int32_t kItemVariableTips = 1022;
  // The method list's node icons (command 2243, this editor; kept as item
  // 1027, off by default).
  static constexpr int32_t kItemNodeIcons = 1027;
  void shownodeicons(bool on);
  bool nodeiconsshown() const { return mShowNodeIcons; }
  // Marks the read-only lines of the method shown again, and redraws them.
  void marklines();
  // Whether no line may go between lines n - 1 and n (both inside a
  // generated block).
  bool insidegenerated(short n) const;
  // The mark of a line inside a generated block.
  static constexpr uchar kMarkInBlock = 2;
  // The method list's lines: with fields, an owner line for the class and
  // for each field, the methods of the group shown under its owner; the
  // line of a node, and the node of a line (0 for an owner line).
  int32_t lineofnode(short node) const { return node > 0 ? mNodeBase + node : 0; }
  short nodeofline(int32_t line) const;
  // The owners the method list shows (none for a class without fields):
  // their names and method groups.
  struct owner {
    std::string name;
    short group = 0;
    bool orphan = false;  // a field that keeps methods here but is gone
  };
  const std::vector<owner>& owners() const { return mOwners; }
  // Shows the methods of another method group (0 the class's, else a
  // field's): the method now shown is stored first.
  int16_t showgroup(short group);
  // The nodes selected in the method list (the current one when none).
  std::vector<short> selectednodes() const;

  // --- the variable pane (methvars.cpp) ---
  // The scope of a tab (1 task, 2 class, 3 instance or, for a code class,
  // local, ...), and whether it is the parameters tab.
  int32_t scopeoftab(int32_t tab, bool& params) const;
  int32_t tabcount() const;
  // Shows the variables of a tab's scope in the grid.
  void showtab(int32_t tab);
  int32_t currenttab() const { return mTab; }
  int32_t currentscope() const { return mScope; }
  // The variables shown: names, and the rows' cell texts.
  int32_t variablecount() const;
  std::string variablecell(int32_t index, short column) const;
  bool isinheritedvariable(int32_t index) const;
  // The class that defines variable index (this class for its own); the
  // task class whose variables the class uses (none without one).
  fmtref variableowner(int32_t index) const;
  fmtref taskclass() const;
  // Declares a variable of the scope shown (empty name: the default name,
  // numbered until free): 0, 1547 a name in use, 1594 no such scope.
  int16_t addvariable(const std::string& name);
  // Renames, retypes (type text as the type column shows it, e.g.
  // "Integer") or describes variable index (1-based), or sets its initial
  // value's calculation text. 0 or an error (1547 a name in use).
  int16_t renamevariable(int32_t index, const std::string& name);
  int16_t settype(int32_t index, const std::string& type);
  int16_t setdescription(int32_t index, const std::string& text);
  int16_t setinitialvalue(int32_t index, const std::string& text);
  // Deletes variable index: refused with 25146 while a method uses it.
  int16_t deletevariable(int32_t index, uchar ask);
  // An inherited variable declared in the class itself (its name and
  // type); an own class, instance or task variable given back to the one
  // it inherits (asked with 25149; 25148 when the superclass has none of
  // that name). 0 or an error.
  int16_t overridevariable(int32_t index);
  int16_t inheritvariable(int32_t index);
  // The parameter at position from (1-based, parameter order) moves to
  // position to; those between shift towards the gap.
  int16_t moveParam(int32_t from, int32_t to);
  // Variable index of the scope shown dropped on a tab: between the local
  // variables and the parameters only its parameter number changes (a
  // local variable becomes the last parameter, a parameter a local one).
  // 0 when moved or when the tab is the variable's own; 25147 for an
  // inherited variable; 1 (a beep) for any other move.
  static constexpr int16_t kErrInheritedScope = 25147;
  int16_t varScopeChange(int32_t index, int32_t tab);
  // Removes the variables of the scope shown that no method and no
  // initial value uses (inherited ones stay); the names removed.
  std::vector<std::string> removeUnused();
  // The own variables of the scope shown that no method uses.
  std::vector<std::string> unusedvariables();
  // Checks a variable name: spaces become "_"; a name in use fails unless
  // autonumber, which appends 1, 2, ... until it is free.
  bool checkVariableName(std::string& name, bool autonumber) const;

  // Drops every change made to the class since it was last saved, when
  // the user agrees (message 4002): the class is read again and its first
  // method shown. False (nothing done) for a temporary class (a beep), a
  // class the editor cannot change, or a no.
  static constexpr int32_t kAskRevert = 4002;
  bool revert();

  // --- what a line calls (methcalls.cpp) ---
  // Opens what the current line calls: the method a call command names,
  // the inherited method of the same name (the command that calls it), or
  // a class the line's calculation names (its editor). False when the line
  // calls nothing found (the caller beeps).
  bool modifyspec();
  // Opens a target: a negative method the class's editor, a method of
  // this class and group here, any other in a method editor of its own.
  bool opentarget(const fmtref& cls, short group, short method);
  // The method a do line (a do method or a do calculation) calls: cls,
  // group and method start as given (the window's class, 0, -1) and end
  // as the target's; false when the line reaches no method.
  bool getMethodFromDoMethodCommand(sqctype& line, fmtref& cls, short& group, short& method);
  bool getMethodFromDoCommand(sqctype& line, fmtref& cls, short& group, short& method);
  // The method list's web-service line for a node (a separator first
  // unless separated is set, which it then is): its submenu checks the
  // method's type; a method that cannot be a web-service method has the
  // line disabled. Lines 8019 to 8022 then set type 0 to 3 of that node.
  static constexpr int32_t kWebServiceLine = 8018, kWebServiceTypes = 8019;
  void addWebServiceMethodMenu(qmenu& menu, short node, uchar& separated);
  // Sets a node's web-service type: 0 or an error (1 refused).
  int16_t setwebservicetype(short node, short type);

  // Prints the methods selected in the method list (all: every method of
  // the group) through the class printer; false when nothing printed.
  bool printmethods(bool all);

  // --- commands (methcommands.cpp) ---
  // Runs command number (2201-2299 the editor's own, 8000-8022 the method
  // list's); false when the number is not one of them (nothing done).
  bool command(int32_t number);
  // Saves: the current line and method go into the class, the class into
  // its library file (store). 0 or the store's error.
  int16_t dosave(uchar store) override;
  void flushclass(tqappfile* app, int32_t cls) override;
  void settitle() override;
  // Shows the class's own method named method (empty or unknown: none)
  // with item chosen in it.
  int16_t select(const strxxx& method, const strxxx& item) override;
  using tqfMmenumod::select;

  // --- the panes ---
  // Places the panes in the window's size (the method list and the
  // palette when shown); commands 2205 and 2226 show and hide those two.
  void layout();
  void showmethodlist(bool on);
  bool methodlistshown() const { return mShowMethodList; }
  void showpalette(bool on);
  bool paletteshown() const { return mShowPalette; }
  // The palette modes: the command palette and the debugger pane hidden
  // (100), the command palette shown (101), the debugger pane shown (102).
  // The mode is what the two panes show; 0 asks for the default (101 when
  // the editor can change lines; else 102 while the debugger pane shows,
  // 100 otherwise). A pinned mode stays until forced: neither the
  // debugger stopping here nor the read-only state changes it.
  enum : short { kPaletteDefault = 0, kPaletteHidden = 100, kPaletteEntry = 101, kPaletteDebugger = 102 };
  short palettemode() const;
  void switchpalettemode(short mode, bool force);
  // Pinned or not; the strip's pin follows.
  void setpalettepinned(bool on);
  bool palettepinned() const { return mPalettePinned; }
  // The variable pane (its tab strip and grid), shown or hidden; the
  // debugger's command 3592 toggles it.
  void showvariables(bool on);
  bool variablesshown() const { return mShowVariables; }
  // The variable pane's height as it last stood (0: none yet): shown
  // again, the pane comes back at that height.
  void setvarpaneheight(int32_t height) { mVarPaneHeight = height; }
  int32_t varpaneheight() const { return mVarPaneHeight; }
  // How showTool treats a tool: hidden, shown, turned over or asked.
  enum eCMEshowFlag { kCMEhide = 0, kCMEshow = 1, kCMEtoggle = 2, kCMEquery = 3 };
  // The tools showTool knows: the command list's column display, the
  // method list and the variable pane.
  static constexpr long kToolColumns = 3, kToolMethodList = 81, kToolVarPane = 9991;
  // Shows, hides, turns over or asks about a tool; answers its state
  // after, false for a tool this editor does not have.
  bool showTool(long tool, eCMEshowFlag mode);
  // The window's place is kept (configuration group 5) for the next one.
  void keepplace();
  // The layout kept in configuration group 5 (read as an editor opens,
  // stored when the debugger asks): whether the method list shows (item
  // 1002; 1099 for the list of all fields, off by default), the debugger
  // pane's height (1006) and the method list's width (1008), 0 keeping
  // the panes' own sizes; the variable grid's column edges (1020) and the
  // watch grid's (1021).
  static constexpr int32_t kItemListShown = 1002, kItemListShownAll = 1099, kItemDebugHeight = 1006,
                           kItemListWidth = 1008, kAllFieldsGroup = 32000, kMinPaneSize = 40,
                           kItemVarColumns = 1020, kItemVarsShown = 1001;
  // The pinned palette (1101): its mode, 0 when not pinned.
  static constexpr int32_t kItemPinnedPalette = 1101;
  // The command list's column display (1000, on by default) and its
  // comment column (1005, taken only above 20).
  static constexpr int32_t kItemColumnsShown = 1000, kItemCommentColumn = 1005;
  // The command list's seven colour slots (1050 on) and their styles (1070
  // on), each the list's own value by default.
  static constexpr int32_t kItemSlotColours = 1050, kItemSlotStyles = 1070;
  void loadlayout();
  void storelayout();
  int32_t listwidth() const { return mListWidth; }
  int32_t debugheight() const { return mDebugHeight; }
  // --- fonts (methfonts.cpp) ---
  // The font settings of configuration group 5 (name item, size item):
  // the method list 1105/1024, the lines 1106/1025, the command palette
  // 1104/1023, the entry and the variables 1107/1103, the debugger's value
  // windows 1115/1116. A missing name or a size of 0 is the second
  // standard font's; useDefault gives that one.
  struct fontsetting {
    short name, size;
  };
  enum : int { kListFont = 0, kLinesFont = 1, kPaletteFont = 2, kEntryFont = 3, kValueFont = 4, kFontSettings = 5 };
  static constexpr fontsetting kFonts[kFontSettings] = {
      {1105, 1024}, {1106, 1025}, {1104, 1023}, {1107, 1103}, {1115, 1116}};
  static void getFont(short nameItem, short sizeItem, str255& name, short& size, uchar useDefault);
  static void saveFont(short nameItem, short sizeItem, const strxxx& name, short size);
  // Applies a font to a field (nothing when it has it already); with
  // adjustHeight the field's height follows the font's.
  static void setFont(tqfld* field, const strxxx& name, short size, uchar adjustHeight);
  // The font a setting names, on current's record (the standard font for
  // the standard font's name and size).
  static qfnt fontfor(const strxxx& name, short size, const qfnt& current);
  // Applies the settings to the panes.
  void loadFonts();
  tqfProcslist* procslist() const { return mProcsList; }
  tqfCommslist* commslist() const { return mCommsList; }
  tqfMethEntry* entry() const { return mEntry; }
  tqfMethPalette* palette() const { return mPalette; }
  // The bottom strip's buttons: the three modes and the pin, left of the
  // status bar; one by its number (100 to 103), else null.
  static constexpr int32_t kStripButtons = 4;
  tqfPaletteButton* stripbutton(int32_t number) const;
  tqfVarsGrid* varsgrid() const { return mVarsGrid; }
  tqfMmodTabStrip* tabstrip() const { return mTabStrip; }
  tqfStubVG* varholder() const { return mVarHolder; }
  tqfVarCellEdit* celledit() const { return mCellEdit; }
  std::string statustext() const;
  // The names the command palette offers once a command is chosen: the
  // group's methods, the method's and the class's variables, the
  // library's classes.
  std::vector<std::string> choicenames();
  // The names of the data types a variable can have, in their order.
  std::vector<std::string> typenames() const;
  // Shows a text in the status bar (not editable there).
  void setstatus(const std::string& text);
  tqfStatusbar* statusbar() const { return mStatus; }

  // --- the debugger ---
  // Shows or hides the debugger pane (field 91) above the status bar.
  void showdebug(bool on);
  bool debugshown() const { return mShowDebug; }
  tqfDebug* debugpane() const { return mDebugPane; }
  // The current point: the current method and, when its line can hold a
  // breakpoint, that line's offset (0 otherwise). False without a method.
  bool debugpoint(seqpt& pt) const;
  // The line (from 1) of the current method at a byte offset, 0 for none.
  short lineatoffset(int32_t offset) const;
  // The command list's marks again from the debugger's state.
  void refreshmarks();
  // The debugger pane (when the editor has it) selects the breakpoint.
  void selectBreakpoint(const seqpt& point);
  // The events the current line runs for: the codes of the nearest on
  // command above it (noList cleared when it lists one; codes 3 and 4 never
  // in a remote form), or defaultBlock set inside the default block. With
  // no method or line, or before any event block, noList stays set.
  void getfccodeset(set255& codes, uchar& noList, uchar& defaultBlock);
  // The marks of line n of the method shown, own the debugger's.
  virtual uint16_t getDbgFlags(short n, uint16_t own) {
    (void)n;
    return own;
  }
  // The class's debug table read again from the debugger, and the marks
  // of the method shown from it.
  void dbtabchanged();
  // read: the table's marks of method (group, method) become the line
  // marks of the method shown (compare: the lines whose marks changed are
  // drawn again); otherwise the line marks replace the method's marks in
  // the table, each at its line's place now.
  void dodflags(short group, short method, uchar read, uchar compare);
  // Sends the debug table back to the debugger (store: with the marks of
  // the method shown written in first), pt (when given) as the current
  // point. The debugger moves the breakpoints, the go point and the
  // running lines of the method shown to their lines' places.
  void dbtabsend(uchar store, const seqpt* pt);
  // A method emptied: its breakpoints and running lines leave the table.
  void dropmethodmarks(short group, short method);
  bool paneKey(tqfld* pane, const qkey& key) override;
  // A variable's row of the grid dragged and let go: on a tab of the
  // scope tab strip other than the current one it changes scope (task
  // variables cannot); on another parameter's row while the parameters
  // show it moves there; on the debugger's watch grid it is watched (a
  // name the grid shows already, or one not valid here, beeps). Nothing
  // while the editor is read-only.
  void paneDrop(tqfld* pane, int32_t row, const qpoint& screen) override;
  // While a variable is dragged over a tab it may move to, that tab shows
  // as current (the variables shown stay); elsewhere the pane's own.
  void paneDragOver(tqfld* pane, int32_t row, const qpoint& screen) override;
  // A reference to variable index (1-based) of the scope shown: where the
  // debugger shows a method of this class, in that run; else at the
  // editor's location. False for no such variable.
  bool variableref(int32_t index, fldfnxn& ref);
  // The variable pane's context menu at a point of its grid: on a
  // variable's name its field menu (the pane's lines on top), elsewhere
  // the pane's menu for no row.
  bool varpanemenu(const qpoint& at);
  // The lines of a variable's field menu the debugger adds.
  static constexpr int32_t kFieldMenuFirst = 3460, kFieldMenuLast = 3470;
  // The instance debugged in this editor (null: none, or it has gone):
  // the editor's location is that instance of the class, or the class
  // alone without one.
  void setdebuginst(superinst* inst);
  superinst* debuginst() const;
  // Every method editor that debugs inst, or a level of it, forgets it.
  static void clearInstance(appinst* inst);
  // Read-only by the debugger's command (on), or as the class is (off);
  // the current method is shown again in the new state.
  void setdebugreadonly(bool on);

  // methpaneowner
  void paneLine(tqfld* pane, int32_t line, bool twice) override;
  void paneEntered(tqfld* pane, const std::string& text) override;
  void paneEscaped(tqfld* pane) override;
  void paneTab(tqfld* pane, int32_t tab) override;
  void paneCell(tqfld* pane, int32_t row, short column) override;
  void paneTyped(tqfld* pane, uchar c) override;
  bool paneMenu(tqfld* pane, const qpoint& at) override;
  bool paneTip(tqfld* pane, const qpoint& at, FLDtoolTip& tip) override;
  // The context menus: of the method list (22280) and of the command list
  // (4220), each line a command; the lines the state allows enabled.
  static constexpr int32_t kMethodsMenu = 22280, kLinesMenu = 4220;
  // The variable pane's menu (22320): declare, delete, override, inherit
  // back, remove the unused.
  static constexpr int32_t kVariablesMenu = 22320;
  // Opens the in-place editor of the method list on node's name, or of
  // the status bar on its method's description.
  void editname(short node);
  void editdesc(short node);

  // Window messages: 72 answers the smallest size (560 x 500).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // Standard messages: 11 (the class changed) rebuilds the method list and
  // shows the current method again; 9 saves.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  void windowDeleted() override;
  bool closeInstance(uchar ask) override;

  // The method editor a window shows, or null.
  static tqfMethodEditor* ofwindow(tqwnd* w);
  // The open editor of a method group of a class (null: none).
  static tqfMethodEditor* shownfor(const fmtref& cls, short group);
  // Shows the place of a found item in the methods or the variables: a
  // line of the current method made current with the focus on the lines;
  // the method's name or description with the focus on the method list;
  // a variable (a local one or a parameter of the method, or one of the
  // class, instance or task) current in its scope's tab.
  void showfound(const FARfoundItem& item);

 private:
  void makepanes();
  void place(tqfld* f, const qrect& r);
  // Shows the methods of mNodeList in the method list.
  void showmethods();
  // The methods the group inherits (null when the class has no
  // superclass).
  std::unique_ptr<instMVlist> inheritedmethods() const;
  // The current line from the entry into the record, as typed; the method
  // into the class when it changed.
  int16_t commitmethod();
  bool editable() const;
  // The lines' display after the record changed; the method into the
  // class.
  int16_t linechanged(short current);
  // A changed copy of the record becomes the method (the undo copy taken
  // first), or its error is refused, the method left as it was.
  int16_t takework(seqnrec1& work, int16_t err, const std::string& message, short current);
  void refuse(int16_t code, const std::string& text);
  // Shows line current in the command list and its text in the entry.
  void showline(short line);
  // Whether the current line can change: an editable method's line from 1.
  bool lineeditable() const;
  // Marks the read-only lines of the method record (no redraw).
  void markrecord();
  void loadvariables();
  // Whether index is an own variable of the scope shown that can change
  // (the bell when not).
  bool ownvariable(int32_t index) const;
  // Takes variable number out of the scope shown's definition.
  int16_t dropvariable(short number);
  void closecelledit();

  std::unique_ptr<instMVlist> mNodeList;
  handle mUndo;  // the class's binary form before the last change
  handle mUndoTable;  // the class's debug table before it (null: none)
  // The debug table kept with the undo copy goes back to the debugger,
  // the running lines' places as they are now (the table there now
  // becoming the undo copy's).
  void undodbtable();
  // The class's breakpoints as they stood when it was last saved, kept at
  // its first change after that; a revert puts them back, since the lines
  // go back to those places.
  std::vector<seqpt> mSavedBreakpoints;
  bool mSavedBreakpointsKept = false;
  void keepsavedbreakpoints();
  void putbacksavedbreakpoints();
  std::vector<owner> mOwners;
  int32_t mNodeBase = 0;  // the owner lines before the methods
  short mCurrentNode = 0;
  short mWebServiceNode = 0;  // the node the web-service submenu is for
  short mCurrentLine = 0;
  seqnrec1 mMethodRecord;
  bool mShowNodeIcons = false;
  bool mMethodChanged = false;  // the record differs from the class's
  bool mNeedsSave = false;      // the class differs from its file
  bool mPaletteHiddenReadOnly = false;  // the palette went as the editor turned read-only
  int32_t mChangeCount = 0;
  std::string mLastError;
  int16_t mLastErrorCode = 0;
  // The variable pane: the tab shown, its scope and the variables.
  int32_t mTab = 0;
  int32_t mScope = 0;
  bool mParams = false;
  // One row of the variable grid.
  struct methvar {
    std::string name;
    bool inherited = false;
    short number = 0;  // its column in the scope's definition
    std::string init;  // an inherited variable's initial value
    fmtref owner;      // the class that defines it
  };
  std::vector<methvar> mVars;
  // The definition of the scope shown: the method's own (local variables,
  // not owned), or a copy of the class's (owned) that putscope stores.
  rdeftype* getscope(bool& owned, bool create);
  int16_t putscope(rdeftype* def, bool owned);
  // A cell of the grid edited in place; an in-place editor over a pane
  // (column kEditName: a method's name in the method list, row its node).
  void editcell(int32_t row, short column);
  static constexpr short kEditName = 0, kEditDesc = -1;
  void openinplace(tqfld* pane, const qrect& r, const std::string& text, int32_t row, short column);

  tqfProcslist* mProcsList = nullptr;
  tqfCommslist* mCommsList = nullptr;
  tqfMethEntry* mEntry = nullptr;
  methentrypane mPane;
  methslotview mSlots;  // the pane's slots drawn
  // The line context the operands' field names are found in, made again
  // for each line shown.
  std::unique_ptr<methstore::linecontext> mNameContext;
  tqfMethPalette* mPalette = nullptr;
  tqfStubVG* mVarHolder = nullptr;  // holds the grid and the tabs
  tqfMmodTabStrip* mTabStrip = nullptr;
  tqfVarsGrid* mVarsGrid = nullptr;
  tqfVarCellEdit* mCellEdit = nullptr;
  tqfStatusbar* mStatus = nullptr;
  // updateMethodDesc found a single own method, whose description can be
  // edited in the status bar.
  bool mDescEditable = false;
  tqfPaletteButton* mStripButtons[kStripButtons] = {};
  tqfDebug* mDebugPane = nullptr;
  bool mShowDebug = false;
  superinst* mDebugInstance = nullptr;
  // The class's debug table (see dbtabchanged), null while none was read.
  handle mDebugTable;
  void setmarks();
  bool mClosing = false;
  bool mShowMethodList = true;
  int32_t mListWidth = kListWidth;
  int32_t mDebugHeight = 0;  // the debugger pane's height (its own until one is kept)
  bool mShowPalette = true;
  bool mPalettePinned = false;
  short mPinnedMode = 0;  // the pinned mode read as the editor opened
  // The command list's column display and comment column read as the
  // editor opened.
  bool mShowColumns = true;
  int32_t mCommentColumn = tqfCommslist::kNoColumn;
  bool mShowVariables = true;
  int32_t mVarPaneHeight = 0;
  bool mRestoreVarPane = false;  // the next layout restores mVarPaneHeight
  // The variable whose type the palette offers (0: none).
  int32_t mTypeTarget = 0;
};

// Opens the method editor at method method of method group group of cls
// (-1: the first), or shows it in the editor open on that group: the
// editor, or null (the bell without a class; message 1551 for a private
// class, its text in the error string).
tqfMethodEditor* openMethodEditor(const fmtref& cls, short group, short method);
// The same at a method named method of the class's own methods (empty or
// unknown: none) with item (a variable of it) chosen: 0 when shown, 1 when
// none could be opened, or the private class's error (101).
int16_t openMethodEditor(const fmtref& cls, const strxxx& method, const strxxx& item);
