#pragma once
// Option-clicks of the development environment: the name under the pointer
// in any text a window draws is found by having the window redraw the one
// pixel under the pointer while a hook of the drawing layer takes every
// text piece drawn there; the word under the pointer is resolved as a name
// where the clicked field runs, and its field menu (name, value, the
// debugger's lines) pops up. The same capture gives the value tooltips
// ("name = value") and collects the names of a text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "engine/tqcmd.h"
#include "library/fmtref.h"
#include "platform/screen.h"

class HDCstruct;
class objectinst;
class qmenu;
struct HWNDstruct;
class tqfld;
class tqitemref;

// The command a field menu hands back for the line picked: the line's
// number, the reference the menu (or its submenu) shows and the list line
// and column of a cell's menu. Running it does nothing.
class tqcFldmenu : public tqcmd {
 public:
  tqcFldmenu(int32_t command, const fldfnxn& ref, int32_t line, int16_t column);
  void exec() override { delete this; }
  tqcmd* dup() const override;
  // The line picked becomes the command number.
  void setparms(int32_t a, int32_t b, int32_t c) override;
  int32_t command;
  fldfnxn ref;  // owns its item
  int32_t line;
  int16_t column;
};

// Tells the windows that show variables (method editors, variable lists,
// value windows) a standard message: each window's top field and the
// fields below it hear it, but for the window of skip (null: none).
void stdMessAllOptClickWindows(tqfld* skip, int32_t code, intptr_t wParam, intptr_t lParam);

// Moves pos (from 0) to the last (forward) or first character of the
// word of text around it.
void skipword(const std::string& text, size_t& pos, bool forward);

class optclick {
 public:
  // The field menu's own lines.
  static constexpr int32_t kNameLine = 3442, kValueLine = 3443, kScopeLine = 3444, kTypeLine = 3445,
                           kObjectMethodsLine = 3446, kParameterLine = 3447;
  // The class menu's lines: open its editor, close its editors, open the
  // class by its type, delete it, its title, its method editor and its
  // method manager.
  static constexpr int32_t kClassMenu = 1978, kOpenClassLine = 3421, kCloseEditorsLine = 3422, kOpenByTypeLine = 3423,
                           kDeleteLine = 3426, kClassTitleLine = 3427, kMethodsLine = 3428, kManagerLine = 3429;
  // A file class's lines: the main file, and the data mode line (menu
  // 20610) whose submenu of the same number sets the modes 0 to 3.
  static constexpr int32_t kMainFileLine = 3430, kFirstModeLine = 3431, kLastModeLine = 3434, kDataModeMenu = 20610;
  // The last line number a class menu may have.
  static constexpr int32_t kLastClassMenuLine = 3439;
  static constexpr int32_t kFieldMenu = 1971;
  static constexpr size_t kLongestName = 200;

  // Captures the text drawn through a point of a window (its client
  // coordinates): the text of the line collected there and the position
  // (from 1) of the character under the point, 0 for none.
  static bool capture(HWNDstruct* hwnd, const qpoint& at, std::string& text, int32_t& charpos);
  // A capture started at a point of a window: the text collected so far
  // emptied and the drawing layer's text hook installed; and the capture
  // ended (the hook removed), also when an error broke it off.
  static void startoptdown(const qpoint& at, HWNDstruct* hwnd);
  static void clroptdown();
  // The word around position pos (from 1) of text: word characters are
  // above 32 and no break character; the separator "." belongs to words.
  static bool wordat(const std::string& text, int32_t pos, std::string& word);
  // The cell of a list or row a name stands for: the list's current line
  // (1 for a row), the column and the column's name.
  struct listcell {
    int32_t line = 0;
    int16_t column = 0;
    std::string name;
    bool row = false;
  };
  // A name resolved at a location as the watch grid reads it: a dotted
  // name whole first, then its first part.
  static bool resolve(const std::string& word, const locptype& loc, fldfnxn& ref);
  // A clicked word resolved as a name at a location, in one of its
  // forms: a list or row variable, the separator and a column's name (or
  // "C" and its number) stand for the variable at that column of its
  // current line, or of the line whose number comes before the column
  // (cell, when given, gets it); the current instance's,
  // task's or class's attribute name, the separator and a variable's name
  // stand for that variable; any other word must be a simple name. A
  // notation path stands for nothing.
  static bool resolvename(const std::string& word, const locptype& loc, fldfnxn& ref, listcell* cell = nullptr);
  // Replaces every separator of text by a blank: true when there was one.
  static bool stripchchar(std::string& text);
  // The tooltip of a name: "name = value" (the cell's value for a cell).
  static std::string tiptext(const std::string& name, fldfnxn& ref, const listcell* cell = nullptr);
  // The whole option-click on a field at a point (the field's client
  // coordinates): true when a name was found and its menu shown.
  static bool doOptionClick(tqfld* field, const qpoint& at);
  // The field menu of a reference and the class menu of a class popped
  // up over a field at a point (the field's client coordinates), the line
  // picked run; false when the menu cannot open.
  // The variable pane's four flags (all false from an option-click): the
  // method editor takes edits; the variable is inherited; it can be
  // inherited again; it is a task variable of a class that is neither a
  // task nor a remote task. With the first, the pane's own lines head the
  // menu, and the one picked comes back in panecommand (not run here).
  struct varpane {
    bool edits = false, inherited = false, reinherit = false, plaintask = false;
  };
  // The pane's lines' commands (those of its own menu) and their texts'
  // menu resource.
  enum : int32_t { kVarNew = 8000, kVarDelete = 8001, kVarOverride = 8003, kVarOwnerMethods = 8004,
                   kVarInherit = 8005, kVarTaskMethods = 8006, kVarUnused = 8007, kVarPaneMenu = 22320 };
  static bool dofldmenu(tqfld* field, fldfnxn& ref, const qpoint& at, const listcell* cell = nullptr,
                        const varpane* pane = nullptr, int32_t* panecommand = nullptr);
  // The variable pane's lines at the menu's top, then a separator.
  static void varpanelines(qmenu& menu, const varpane& pane);
  // The command a field menu's record hands back for its line id (null
  // when the line is not there).
  static tqcmd* pickedcommand(int16_t record, int32_t id);
  static bool dofmtmenu(tqfld* field, fmtref& cls, const qpoint& at);
  // The value tip of the name under a point of a field (its client
  // coordinates) while the debugger is open: "name = value", hot in the
  // square 5 pixels around the point, shown 16 pixels below it. False
  // (the record untouched) when no variable's name is there.
  static bool valuetip(tqfld* field, const qpoint& at, struct FLDtoolTip& tip);
  // The names of a text that resolve at a location, in their order.
  static std::vector<std::string> startoptdown(const std::string& text, const locptype& loc);
  // How deep the field menus of references that refer to others nest
  // (a chain that comes back to itself ends there).
  static constexpr int16_t kMostNested = 20;
  // Fills a name's field menu (opened): the name, the value, the scope,
  // the data type, then the debugger's lines. depth: how many field menus
  // it is nested in. With a cell, the name line names its line and column
  // and the value line shows the cell's value. The menu hands back a
  // tqcFldmenu of the reference (and the cell's line and column).
  static void getfldmenu(qmenu& menu, fldfnxn& ref, int16_t depth = 0, const listcell* cell = nullptr,
                         const varpane* pane = nullptr);
  // The value line of a reference that refers to target: the target's
  // name, or that it refers to nothing (disabled); the target's own field
  // menu is its submenu while fewer than kMostNested are nested.
  static void chainline(qmenu& menu, fldfnxn& target, int16_t depth = 0);
  // The value line of a reference that refers to a notation item: that
  // no item or an empty item is there (disabled), or the name of what the
  // item resolves to, with the field menu of a variable it resolves to as
  // the submenu. False for a value item, whose value the line shows.
  static bool itemline(qmenu& menu, fldfnxn& target, int16_t depth = 0);
  // The notation item a reference refers to that is neither a value item
  // nor resolves to a variable: what its name line opens in the notation
  // inspector (null for none).
  static tqitemref* notationtarget(fldfnxn& ref, fldfnxn& target);
  // The object class an object variable's definition names (false when
  // it names none, or a class that is not an object class).
  static bool objectclassof(fldfnxn& ref, fmtref& cls);
  // The class whose methods a reference's methods line opens: the table
  // class of the instance a list value belongs to (not a temporary class),
  // the object class an object variable's definition names, or the class
  // of the instance its value holds or refers to (false for none).
  static bool methodsclass(fldfnxn& ref, fmtref& cls);
  // The object class of an object or object reference variable: the one
  // its definition names, else the class of the instance its value holds
  // or refers to (false for none and for other types).
  static bool getFrefForObjectVar(fldfnxn& ref, fmtref& cls);
  // The external component object an object or object reference holds
  // (null for none): its methods line shows the component's methods.
  static objectinst* componentobject(fldfnxn& ref);
  // Runs a line of a name's field menu (with a list line and column, the
  // value window opens on that cell).
  static void selfldmenu(int32_t number, fldfnxn& ref, int32_t line = 0, int16_t column = 0);
  // Fills a class's menu (opened); open: the line that opens the class by
  // its type may be enabled; command: the menu hands back a tqcFldmenu of
  // the class's library and file number.
  static void getfmtmenu(qmenu& menu, const fmtref& cls, bool open, bool command = false);
  // Whether the class is open: an instance of it exists; a search class
  // is open while it is the current search.
  static bool isopen(const fmtref& cls);
  // The class of a name in a location's library (false for none), and a
  // line of its class menu run.
  static bool classnamed(const std::string& word, const locptype& loc, fmtref& cls);
  static int16_t selfmtmenu(int32_t line, fmtref& cls);
  // What building a name's field menu found, for running its lines: the
  // class its methods line opens (none once run) and whether its value
  // line stands for a notation item its name line opens; both found for
  // the menu at the top (its nested menus' lines find theirs as they run).
  static fmtref sMMfmtRef;
  static uchar sCanDoNotation;

 private:
  // Set while dofldmenu runs a line of the menu at the top (main thread only).
  static bool sMMround;
  static void addoptdown(HDCstruct* dc, int32_t left, int32_t top, const uchar* text, int32_t length);
  friend void addToOptClickFunc(HDCstruct* dc, int32_t left, int32_t top, const uchar* text, int32_t length);
};

// The hook the drawing layer calls with every text piece it draws while a
// capture runs: the piece goes to the capture.
void addToOptClickFunc(HDCstruct* dc, int32_t left, int32_t top, const uchar* text, int32_t length);
