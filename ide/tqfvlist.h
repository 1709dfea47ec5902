#pragma once
// The variable list window (window 1930): lists the variables of one scope,
// or the fields of one file, named by a field reference, and the row of
// the variable or field the reference names; opened or found again by
// doVlist.
//
// The window over its reference (scope, current row, title, reuse) and
// its values grid (field 1): one row per variable of the scope (name,
// type, the minimum and maximum a variable breakpoint keeps, the value),
// shown again when a value changes, values edited in place; the tab strip
// (field 3) over the scopes of a class or the groups of hash variables;
// the variables a class inherits after its own, hidden by its own of the
// same name; the properties of a component object; the menu's commands;
// the value pane of the current row.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqftabstrip.h"
#include "fields/tqwfld.h"
#include "ide/fvalwindow.h"
#include "platform/types.h"

class objectinst;
class rdeftype;
class tqwnd;

// The title of a window listing the fields of a file ("$": its name).
inline constexpr int32_t kResVlistFileTitle = 20048;

class tqfVlist;
class tqfFval;
class tqfFldvalBinary;
class qmenu;
class tqfStatusbar;

// The variable list's tabs: its scopes (task, class, instance, local
// variables, parameters, properties) or the hash variables' groups. A tab
// picked shows that scope or group; a tab that names none is refused and
// the tab shown before stays.
class tqfHashTabStrip : public tqfTabStrip {
 public:
  tqfHashTabStrip(FLDcreateStruct* create, tqfVlist* list);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfTabStrip::WndProc;

 private:
  tqfVlist* mList;
  int32_t mListUnique;
  int32_t mShown = 0;  // the tab whose scope or group shows
};

class tqfFldValuesGrid;

// The values grid's editor of the value cell. While the variable list is
// modal, leaving it for a window brought to the front beeps and is
// refused; every other event is the string grid editor's.
class tqfFldValuesGridEdit : public tqfStringGridEdit {
 public:
  tqfFldValuesGridEdit(FLDcreateStruct* create, tqfFldValuesGrid* grid, tqfVlist* list);
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 private:
  tqfVlist* mList;
};

// The variable list's values grid: its rows' cells, the value column
// edited in place. A value that cannot change in the grid (null, too
// long, or of a type other than character, boolean, date, number,
// integer and item reference) is read-only; an edit is stored into its
// variable when the cell is left, and text that does not convert is not.
class tqfFldValuesGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kValueColumn = 5;
  tqfFldValuesGrid(FLDcreateStruct* create, tqfVlist* list);
  using tqfStringGrid::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  void setControlState() override;
  // Inherited rows' cells in the inherited colour.
  uint32_t getCellTextColor(int32_t row, int32_t col) override;
  // The current cell's editor takes the cell's text and state again.
  void refillcurrent();
  // The value cell's edit stored into its row's variable or property
  // (refused values dropped): false when the editor holds no edit of a
  // value cell.
  bool saveFieldData();
  // Typed text for a property: the name of a constant, for a property
  // that takes constants, becomes that constant.
  static void getPropertyValue(objectinst* o, int32_t property, fldval& v);
  // A move of the current cell also shows its row in the value pane.
  using tqfStringGrid::setCurrentCell;
  uchar setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force) override;
  // Whether a row of the grid shows an inherited variable, with the list's
  // inherited start.
  static bool inheritedrow(int32_t row, int32_t inheritedStart) {
    return inheritedStart >= 0 && row - 2 >= inheritedStart;
  }

 protected:
  tqfStringGridEdit* makeEditor(FLDcreateStruct* create) override;

 private:
  tqfVlist* mList;
};

class tqfVlist : public tqwfld, public fvaltoolowner {
 public:
  static constexpr int32_t kKind = 1930;

  tqfVlist(const fldfnxn& ref, uchar parameters);
  ~tqfVlist() override;

  // Shows the scope of ref (the parameters of a method with file number
  // 127 and parameters set) and selects its row.
  void setFnXn(const fldfnxn& ref, uchar parameters);
  // The row of ref's variable or field becomes current: the first
  // variable's when it is not listed, the headings' for no reference.
  void selectRow(const fldfnxn& ref);
  // Grid row n becomes current (its value cell), shown in the value pane
  // while the full value shows.
  void setGridRow(int32_t n);

  const fldfnxn& getref() const { return mRef; }
  int16_t getcurrentrow() const { return mCurrentRow; }
  bool getreuse() const { return mReuse != 0; }
  const str255& gettitle() const { return mTitle; }

  // The variable list a window is filled by, or null.
  static tqfVlist* ofwindow(tqwnd* w);

  // --- the tabs ---
  // The scopes of a class (their positions on the strip) and the group of
  // hash variables an item belongs to (1 to 9).
  enum : int16_t { kTabTask = 1, kTabClass, kTabInstance, kTabLocal, kTabParameters, kTabProperties };
  static constexpr int16_t kTabPositions = 6, kHashGroups = 9;
  static int16_t hashgroup(int16_t item);
  // The item numbers group g (1 to 9) lists, in their order, and the
  // groups' names (their tabs' texts).
  static const std::vector<int16_t>& hashgroupitems(int16_t group);
  static std::vector<std::string> hashgroupnames();
  // The named hash variables a listing of group g shows, in order: its
  // items that def (the hash variables' definition) names and, for group
  // 1, then every named one no group lists (a reference to one of them
  // opens on group 1), so that a listing of every group has each once.
  static std::vector<int16_t> hashgroupnamed(int16_t group, rdeftype* def);
  // The strip's tab texts (empty when the strip is hidden) and the current
  // tab's number on it.
  std::vector<std::string> tabs() const;
  int32_t currenttab() const;
  tqfHashTabStrip* strip() const { return mStrip; }
  // Tab n of the strip chosen: the scope or group it names is shown; false
  // when it names none.
  bool choosetab(int32_t n);
  // The number of rows before the first inherited one (-1: none).
  int32_t inheritedstart() const;

  // --- the value pane ---
  // The full value of the current row, in a value pane under the grid
  // (menu line 21; configuration item 1000).
  static constexpr int32_t kPaneHeight = 98;
  bool fullvalueshown() const { return mFullValue != 0; }
  tqfFval* valuepane() const { return mPane; }
  // The pane shows the current row's variable (while it is shown).
  void setFullValueFnXn();
  // The pane's value stored: into its variable, or for a property row
  // into the property as though typed into the row. False when nothing
  // was stored.
  bool saveFldValue();
  // The value pane shows, and the grid's current row is a property row.
  bool currentIsProperty() const;

  // --- the menu ---
  // Runs a line of the window's menu on the current row: 1 to 7 the
  // debugger's field menu lines, 10 reuse, 11 store the settings, 20 show
  // the values again, 21 the full value shown or not, 22 and 23 the value
  // pane's wrapped cells and sub-lists in drop lists (items 1002, 1003),
  // 24 its qualified column names (item 1004), 1000 the Null tool (a null value of the current row
  // made empty, another made null, asked first when not empty), 1001 to
  // 1020 the binary editor's commands while it shows the full value (its
  // byte order mark option stored as item 1005). False for a line that
  // does nothing here or a change refused.
  bool command(int32_t line);
  // The binary editor while the full value shows in it (null otherwise).
  tqfFldvalBinary* shownbinary() const;
  // The window's menu (its lines as command takes them) and its tool bar
  // (field 10: the menu, the Null tool).
  enum : int32_t { kMenuReuse = 10, kMenuSave = 11, kMenuShowAgain = 20, kMenuFullValue = 21, kMenuWrap = 22,
                   kMenuDropSubLists = 23, kMenuQualifiedNames = 24, kNullTool = kFvalNullTool, kToolsField = kFvalToolsField };
  static constexpr int32_t kResFullValueLine = 20379;
  // Fills the menu (opened): lines 1 to 7 for the current row's variable
  // (its breakpoint options, also while the debugger is closed), then the
  // window's own lines, checked as the options stand.
  void setupmenu(qmenu& menu) override;
  int32_t menunumber() const override { return kKind; }
  void runtool(int32_t command) override { this->command(command); }
  bool toolenabled(int32_t command) const override;
  tqfFvalTools* toolbar() const { return mTools; }
  // The grid row (from 2) that shows the reference, 0 for none.
  int32_t findFieldInStringGrid(const fldfnxn& ref) const;

  // --- the values grid ---
  struct valuerow {
    fldfnxn ref;
    std::string name, type, minimum, maximum, value;
    bool readonly = false;   // the value cannot be edited in the grid
    bool inherited = false;  // a variable of a superclass
    int32_t property = 0;    // a property row: its line in the object's properties (ref empty)
    bool hidden = false;     // a property never read (a session's password)
  };
  // A property row's property as a reference the value pane reads and
  // stores through (the object's item and the property's name); empty for
  // another row or a property never read.
  fldfnxn propertyref(const valuerow& row) const;
  // --- the properties of a component object ---
  // The component object of the location's instance (the instance itself,
  // or the component object its class's superclass names) when it has its
  // component's information, else null.
  objectinst* getExtObjInst() const;
  // Whether the properties tab is the one shown.
  bool propertiesshown() const { return mProperties != 0; }
  // The password property of a session object is never read; its value
  // shows as this text.
  static constexpr const char* gHidePassword = "*****";
  static constexpr int32_t kResPasswordProperty = 20073;
  // The rows for the scope shown (every named variable of its definition;
  // for 127 the parameters in their order with parameters set, else the
  // local variables that are none; for hash variables the current group's;
  // for class, instance and task variables then those of the superclasses
  // not hidden by a name already listed), computed now.
  std::vector<valuerow> rows() const;
  // Stores a value typed into row n (from 1): 0, 20072 for a character
  // value too long to edit here, 1 when it does not convert or the row
  // cannot change.
  int16_t setvalue(int32_t n, const std::string& text);
  // The grid shows the rows again.
  void buildStringGrid();
  tqfFldValuesGrid* grid() const { return mGrid; }
  // The status bar: pane 1 the current row's name with its file name,
  // pane 2 its type (both empty without a current row).
  void updateStatusBar();
  std::string statustext(int16_t pane) const;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  // Losing the activation stores the pane's and the cell's edits; gaining
  // it shows the values again, the class variables in place of the local
  // variables of a method that has ended.
  void groupFieldChanged(uchar became) override;

 private:
  void setWindowTitle();
  void settabs();
  void layout();
  bool togglenull();
  // A row's variable was stored: the other windows that show variables
  // hear of it, this one shows its rows (and the pane its value) again.
  void afterstore(fldfnxn& ref);
  // Each scope's tab number on the strip (-1: removed) for the scope shown.
  void scopepositions(int16_t (&positions)[kTabPositions]) const;

  // One row per property of the component object, in the component's
  // order; and a value typed into a property row (0, or 1 refused).
  std::vector<valuerow> propertyrows() const;
  int16_t setproperty(const valuerow& row, const std::string& text);
  // The component object's name (its library's part left out), for the
  // properties tab's title.
  void objectname(str255& name) const;

  fldfnxn mRef;
  fvalrefwatch mWatch;  // the instance and run the scope was taken in
  uchar mProperties = 0;
  tqfHashTabStrip* mStrip = nullptr;
  tqfFvalTools* mTools = nullptr;
  tqfFval* mPane = nullptr;
  tqfStatusbar* mStatus = nullptr;
  uchar mFullValue = 0;
  int16_t mGroup = 1;  // the hash variables' group shown
  uchar mParameters = 0;
  uchar mReuse = 0;
  int16_t mCurrentRow = 0;  // the item number of the current row (0: none)
  str255 mTitle;
  tqfFldValuesGrid* mGrid = nullptr;
};

// Opens a variable list window on ref, or finds one: the window that shows
// ref's scope, else one that may be reused; its row of ref becomes
// current and the window comes to the front. Modal: a new window, waited
// for until it closes. 0.
int16_t doVlist(const fldfnxn& ref, uchar modal, uchar parameters);
