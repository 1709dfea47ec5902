#pragma once
// The catalog (window number 60): the IDE tool window from which a
// developer picks the names used in calculations and methods. Eight tabs
// (variables and file classes, schemas, queries, hash variables,
// constants, events, functions, string tables) each show a group list on
// the left and the chosen group's items on the right; a double click or
// Return on an item puts its name into the entry field being worked in in
// the window behind the catalog, at its selection. One catalog exists.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "fields/fldhelps.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "library/fmtref.h"

class FLDdragDrop;
class fldfnxn;
class tqfEdit;

class tqfCatalog : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 60;
  static constexpr int32_t kTabs = 8;
  enum : int32_t { kTabStrip = 1, kGroups = 2, kItems = 3, kStatus = 4 };
  // The tabs.
  enum : int32_t {
    kTabVariables = 1,
    kTabSchemas = 2,
    kTabQueries = 3,
    kTabHashVariables = 4,
    kTabConstants = 5,
    kTabEvents = 6,
    kTabFunctions = 7,
    kTabStringTables = 8
  };

  // A group line: its text and what it stands for (a class, or a group of
  // the grouped texts by its number from 1).
  struct group {
    std::string text;
    fmtref cls{nullptr, 0};
    int32_t number = 0;
    std::string classname;  // a class group's class, without its library
    int32_t kind = 0;       // a variable group's kind (kGroupTaskVars...), 0 for others
  };
  // The variable groups of the variables tab, in the order listed, before
  // its file classes.
  enum : int32_t {
    kGroupTaskVars = 1,
    kGroupClassVars = 2,
    kGroupInstVars = 3,
    kGroupLocalVars = 4,
    kGroupParameters = 5,
    kGroupEventParms = 6
  };
  // A group's variables at a location: names sorted, each once ignoring
  // case (parameters in their order), with their numbers (0 for task,
  // class and instance variables) and data types. The class, instance and
  // task variables of the superclasses are listed too.
  struct variable {
    std::string name;
    int32_t number = 0;
    ffttype type = fftNone;
  };
  // Local variables and parameters are those of the stored method group
  // and method names (-1: the location's own).
  static std::vector<variable> loadVariables(const locptype& loc, int32_t varkind, bool parametersOnly,
                                             short group = -1, short method = -1);
  // The location the catalog describes: that of the window just behind
  // it (tool windows skipped), else of the default library.
  bool getLocp(locptype& loc, uchar levels) const override;
  // The method a method editor behind the catalog is on (false: none).
  bool methodbehind(short& group, short& method) const;
  // Whether that method runs in the web client: the catalog then leaves
  // out task and class variables and file classes, and lists only the
  // functions and hash variables the client has.
  bool clientexec() const;
  // The tip of an item line (empty: none): a file class field's or schema
  // column's description, a numbered event parameter's, a function's call
  // with its parameters, a constant's or event's description.
  std::string itemtip(int32_t line) const;
  // The description of an event parameter, by its name (empty: none).
  static std::string eventparmdescription(const std::string& name);
  // The variable an item line names, by its name in the item's group
  // (false: none), and the scope of variables a group line stands for:
  // the variable groups, the hash variables' groups and the constants
  // (false for the others); parameters, the parameters' group.
  bool getFnXn(int32_t line, fldfnxn& ref) const;
  bool groupref(int32_t line, fldfnxn& ref, bool& parameters) const;
  // The context menus of the two lists, at a point of the list's window:
  // an item's variable gets the debugger's field menu; a class group the
  // class menu; a scope of variables one line that opens its variable
  // list. False when the line has none (the window's menu then opens).
  bool itemListOptDown(tqfld* list, int32_t line, const qpoint& at);
  bool groupListOptDown(tqfld* list, int32_t line, const qpoint& at);

  // What a drop of an item on a design makes, by the item's data type:
  // the kind of field (0 entry, 1 check box, 5 list, 6 picture), or
  // kNotDraggable for an item that makes none.
  enum : int16_t { kDragEntry = 0, kDragCheckBox = 1, kDragList = 5, kDragPicture = 6, kNotDraggable = -1 };
  static int16_t dragkindof(ffttype type);
  // The icon a drag of a kind shows (0: none).
  static int32_t dragiconof(int16_t kind);
  // An item line's kind (from 1): a field of a file class or a hash
  // variable by its data type, anything else kNotDraggable.
  int16_t dragkind(int32_t item) const;
  // The name a design takes as the data name of what an item's drop
  // makes (a file class field with its library's and class's names);
  // empty when the item makes nothing.
  std::string dataname(int32_t item) const;
  // The item lines selected: on the schemas tab any number (a press with
  // control adds or takes away a line, with shift selects the lines from
  // the current one, else the line alone), elsewhere the current line.
  std::vector<int32_t> selecteditems() const;
  void clickitem(int32_t line, int32_t from, bool control, bool shift);
  // A click on the group list (kGroups: its items shown from the first)
  // or on the item list (kItems: the line remembered, its description in
  // the status bar).
  void processClick(int32_t field, int32_t line);
  // What a drag of an item carries: on the schemas tab the selected
  // columns' names joined by the parameter separator (each in quotes with
  // control, one more separator after with shift), else the item's data
  // name or its name text.
  std::string dragvalue(int32_t item, bool shift, bool control) const;
  // Fills a drag of an item line: its value the item's data name (or its
  // name text when it makes nothing), held as notation, and the kind of
  // field it makes. False when the line is not an item.
  bool filldrag(FLDdragDrop& drag, int32_t item) const;
  // A dragged data name as a class of lib takes it: without lib's own
  // name in front (a field of another library keeps its library's).
  static std::string datanamefor(const std::string& name, tqappfile* lib);
  // Whether a drag comes from the catalog's item list.
  static bool isdragfrom(const FLDdragDrop* drag);

  // Opened for schemas, it shows the schemas tab (when that tab is shown),
  // else the tab last shown.
  explicit tqfCatalog(bool schemas = false);
  // The schemas tab, when it is shown.
  void selectSchemas();
  ~tqfCatalog() override;
  // The open catalog, or null.
  static tqfCatalog* find();

  // Shows a tab (1 to 8): its groups, the group and item last chosen on
  // it current (the first group and item at first).
  void setGroupTab(int32_t tab);
  // Makes an item line current (from 1) and remembers it for the tab.
  void setitem(int32_t line);
  // Remembers the tab's current group and item lines.
  void saveGroupTab();
  // The tab shown last and each tab's group and item lines last chosen
  // (index 1 to 8): they outlive the window, so that a catalog opened
  // again returns to them (the main thread's, where the catalog runs).
  static int32_t mCurrentlyDisplayed;
  static std::array<int16_t, kTabs + 1> mCurrentGroup, mCurrentItem;
  int32_t tab() const { return mTab; }
  // Chooses a group line (from 1): the item list shows its items.
  void setgroup(int32_t line);
  const std::vector<group>& groups() const { return mGroups; }
  const std::vector<std::string>& items() const { return mItems; }
  // The text a chosen item puts into a method or calculation: a function
  // with its parameters, a field of another library's file class with
  // the class's names, a constant without its value, a string table's
  // entry as the call that reads it; in quotes with control, followed by
  // the parameter separator with shift.
  std::string getNameText(int32_t item, bool shift = false, bool control = false) const;
  // The parameters a function's tip gives, from its "(" (already in the
  // item's text) to its ")"; ")" alone when the tip gives none.
  static std::string functionparameters(const std::string& tip);
  // Puts item's name into the entry field being worked in behind the
  // catalog; false when there is none.
  bool sendname(int32_t item, bool shift = false, bool control = false);
  // The entry field a name goes to (null: none).
  static tqfEdit* target();

  // The tabs the catalog shows (the others hidden from its strip), and
  // the window's menu: save the settings (rectangle, group list width,
  // tabs shown), a line per tab checked while shown. A tab's line shows or
  // hides it; the last tab shown stays.
  enum : int32_t { kCmdSaveSettings = 1001, kCmdFirstTab = 1051 };
  bool tabshown(int32_t tab) const;
  std::vector<fldmenuservice::menuline> windowmenu() const;
  bool doLocMenu(int32_t command);
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { setGroupTab(item); }
  void windowDeleted() override;

 private:
  // The window just behind the catalog that gives a location (null: none).
  tqwfld* behind() const;
  void makefields();
  void loadGroupList();
  // The class groups: the classes of a type of every library the browser
  // lists, each a group of its library's and its own name.
  void loadFormats(short type);
  int32_t firstshowntab() const;
  int32_t mVisibleTabs = -1;
  int32_t mTab = kTabVariables;
  bool mShown = false;  // a tab has been shown
  std::vector<group> mGroups;
  std::vector<std::string> mItems;
  std::vector<std::string> mDescriptions;
  std::vector<std::string> mTips;
  std::vector<ffttype> mTypes;  // each item's data type (fftNone: not a field)
  int32_t mGroup = 0;
  std::vector<int32_t> mSelectedItems;  // the schemas tab's selection (empty: the current line)
};

// Opens the catalog or brings it to the front; for schemas (the query
// class editor's columns) it turns to the schemas tab. 0.
int16_t doFieldnames(uchar schemas = 0);
