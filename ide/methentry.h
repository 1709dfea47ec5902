#pragma once
// The command entry pane of the method editor as slots: one slot per
// control the command information record names (5 to 38), set up for the
// line's command (which slots a command uses, their labels, and whether
// the values stay when another command of the same layout is chosen),
// filled from a method line and read back into it; and the fixed choice
// lists its pickers offer, with the type-ahead rule they search by.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "library/fmtref.h"

class tqappfile;

// Appends one "]" when the text opens more square brackets than it closes.
void applyEndSqBrack(std::string& text);

// Whether a class type belongs to class list kind 30, 38 or 39.
bool testtype(short kind, short type);

// A row of a fixed choice list: its text and the number it stands for.
struct methchoice {
  std::string text;
  int32_t value = 0;
};
// The rows of consecutive string resources from first on, up to the first
// empty one: the text after the first "~", less its trailing number, which
// becomes the row's value.
std::vector<methchoice> loadResourceList(int32_t first);
// The type-ahead rule of the pickers: every non-empty word occurs in the
// row (tabs removed, blanks stripped, letters compared upper-cased) and
// the first one starts it.
bool listmatches(const std::string& row, const std::vector<std::string>& words);
// Type-ahead in a list's rows: forwards the first match after the current
// row (from the start unless fromcurrent; the current row itself when it
// matches), backwards the last match before it. The row from 1, or 0.
int32_t listsearch(const std::vector<std::string>& rows, const std::vector<std::string>& words, int32_t current,
                   bool backwards, bool fromcurrent);

// A row of a class list: the text shown and the class.
struct methclassrow {
  std::string text;
  fmtref cls;
};
// The class list of a kind for a library: its classes of the kind, then
// those of every other open library (shown with their library's prefix);
// a menu list ends with the built-in menus (kind 5 all, 26 menu 103, 27
// and 34 menu 105). Kinds 26, 27, 34 list menus, 35 tool bars, 30, 38
// and 39 the types testtype admits, another kind that class type.
std::vector<methclassrow> formatlist(tqappfile* library, short kind);

// A row of the class-and-entry list: a class row (position and number
// -1) or one of its menu lines or methods.
struct methseqnrow {
  std::string text;
  fmtref cls;
  int32_t position = -1, number = -1;
  std::string name;  // an entry's own name (a class row's: the class's)
};
// The flags of the class-and-entry list.
enum : short {
  kSeqnLines = 1,       // the entries are menu lines, else methods
  kSeqnCode = 2,        // code classes
  kSeqnStdMenus = 4,    // the built-in menus' rows too
  kSeqnStdLineZero = 8, // with a built-in menu's line 0
  kSeqnRemote = 16,     // remote tasks and their web-service methods
};
// The rows of the class-and-entry list from a start class of a library:
// a row per class, followed by its entries when it is the expanded class
// (or every class when all is set, as a search walks them).
std::vector<methseqnrow> seqnlist(const fmtref& start, short flags, const fmtref& expanded, bool all = false);

// A row of the method-name list: a group row (index 0) or a method of
// its group (index from 1).
struct methnamerow {
  std::string text;
  short group = 0;
  int32_t index = 0;
};
// The method-name list of a class and field (0: none): the methods of
// group 0 (the field's own, or the class's) by name, then the groups of
// the field's methods with those inherited ($methodfield, with a field),
// of the class methods ($cinst) and of the superclass's ($inherited),
// each a group row
// followed by its methods when it is the expanded group (or every group
// when all is set).
std::vector<methnamerow> methodnames(const fmtref& cls, short field, short expanded, bool all = false);

class methentrypane {
 public:
  static constexpr short kFirstSlot = 5, kLastSlot = 38;
  static constexpr short kCalc = 5, kOp1 = 6, kOp2 = 7, kComment = 31, kConstList = 17;
  static constexpr short kRadioFirst = 23, kRadioLast = 26;
  static constexpr int32_t kLabelBase = 900;  // a slot's label: 900 + the slot
  static constexpr int32_t kCommentLabel = 931;
  static constexpr int32_t kConstTexts = 20460;  // choice n of list 17 is text 20460 + n
  static constexpr int32_t kMaxCalc = 32000;
  static constexpr int32_t kMaxOperand = 255;

  struct slot {
    bool used = false;
    std::string label;  // a label, check box or radio button's text
    std::string tip;    // a check box or radio button's description
    std::string text;   // an edit field's text
    bool checked = false;
    int32_t current = 0;  // a list's current row (0: none)
    std::vector<std::string> rows;  // a list's rows
    std::vector<bool> selected;     // the rows chosen in a list of several
  };
  // The library whose classes the class lists show.
  void setlibrary(tqappfile* library) { mLibrary = library; }
  // The class edited: the class-and-entry lists start with it.
  void setclass(const fmtref& cls) {
    mClass = cls;
    mLibrary = cls.app;
  }
  // The field whose method is edited (0: a class method): the event list
  // offers its events.
  void setfield(short field) { mField = field; }
  // A class-and-entry list's rows, with the class it shows expanded.
  const std::vector<methseqnrow>& seqnrows(short s) const { return s == 14 ? mSeqn[0] : mSeqn[1]; }
  const std::vector<methnamerow>& namerows() const { return mNames; }

  // Sets the pane up for a command (extid: the external command's id for
  // 510): nothing unless forced or the command or the current line's
  // editability changed; with keep, and a command of the same layout as
  // the one shown, the values stay. editable: the current line can be
  // changed; readonly: the list shows an inherited method (no slot is
  // used, not even the comment). Whether the values were kept.
  bool csqcset(short command, int32_t extid, bool force, bool keep, bool editable, bool readonly);
  // Fills the slots from a line (set up for its command first).
  void setflds(sqctype& line, const locptype& loc, bool editable, bool readonly);
  // Reads the slots into a line (cleared and given the pane's command when
  // it has another): 0, or the error of a calculation that does not
  // tokenise with its range (the line then keeps what it had there).
  int16_t getflds(sqctype1& line, const locptype& loc, int32_t& errstart, int32_t& errend);
  // Whether a value was changed, or another command picked, since the
  // slots were last filled from a line.
  bool changed() const;
  // What choosing row of a list slot puts into the calculation slot, as
  // it stands with calc typed in it (the list's selection as it is now for
  // a list of several); empty when the slot is no picker. A picker of
  // several joins its chosen rows; a class-and-entry row gives its class,
  // and for an entry its name after a "/" (the name alone in the class
  // edited, the number for an entry without a name).
  std::string choicetext(short s, int32_t row, const std::string& calc) const;
  // A class row of a class-and-entry list (14, 15) chosen: the list
  // shows that class's entries. Whether row was a class row.
  bool expand(short s, int32_t row);
  // A library closed (standard message 28): the class lists (12 and 13 of
  // a class kind, 14, 15) are made again from the libraries still open,
  // their rows found again from the calculation; when the pane's own
  // library is the one gone, its lists are emptied and the library and
  // class forgotten.
  void libraryclosed();
  // Two records lay their controls out alike.
  static bool samelayout(const sqcinfo& a, const sqcinfo& b);

  // The data button: an external command whose second operand is used
  // keeps design data its external edits. The data in the calculation
  // (hexadecimal digits in "DATA(...)" between double quotes; none: empty)
  // is handed to the external, and what it answers, at most 64 bytes, goes
  // back in the same form (added after a "," when there was none).
  // Whether the external answered.
  bool hasexternaldata() const { return mCommand == sqcinfo::kExternal && mSlots[kOp2].used; }
  bool editexternaldata();

  short command() const { return mCommand; }
  const sqcinfo& info() const { return mInfo; }
  slot& at(short s) { return mSlots[s]; }
  const slot& at(short s) const { return mSlots[s]; }
  // The slots used, in order.
  std::vector<short> usedslots() const;

 private:
  void setupslot(short s, bool fresh);
  void loadlist(short s);
  // The class list's current row (12, 36) or chosen rows (13) from the
  // calculation's text.
  void showchoice(short s);
  // The class-and-entry list shows the class and entry the line names.
  void showfrefline(short s, sqctype& line, const locptype& loc);
  tqappfile* mLibrary = nullptr;
  fmtref mClass{};
  short mField = 0;
  std::vector<methseqnrow> mSeqn[2];  // lists 14 and 15
  std::vector<methnamerow> mNames;     // list 37
  // The method-name list shows the method a Do line reaches.
  void showdomethod(sqctype& line, const locptype& loc);
  short mCommand = -1;
  int32_t mExtId = 0;
  bool mEditable = false;
  sqcinfo mInfo;
  slot mSlots[kLastSlot + 1];
  // The values as filled from the line, for changed().
  struct filled {
    short command = -1;
    std::vector<std::string> texts;
    std::vector<bool> checks;
    std::vector<int32_t> currents;
    std::vector<std::vector<bool>> selections;
    bool operator==(const filled&) const = default;
  } mFilled;
  filled snapshot() const;
  std::vector<methchoice> mConsts;  // list 17's rows
  std::vector<methchoice> mEvents[5];  // lists 18 to 22
};
