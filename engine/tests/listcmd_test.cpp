// The list commands run end to end: methods written as text through the
// script builder set the current list, define it, fill, read, select,
// search, sort, merge and build it, and are checked against the lists and
// variables they leave; with the flag rule, the errors and the reversal of
// list changes inside an undoable block.

#include "engine/tests/flowfixture.h"

#include <memory>

#include "core/data/cdeftype.h"
#include "core/data/qlist.h"
#include "core/iface/dmsearch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqcflow.h"

using namespace flowtest;

namespace {

// A search that matches the lines whose first column holds a number above
// the one the search's bytes give. It reads the line the command shadows, as
// the data manager's search test does.
class searchtrans : public tqtrans {
 public:
  int16_t testwithsearch(handle& search) override {
    ++tests;
    if (!search || search.used() < static_cast<int32_t>(sizeof(double))) return 2;
    double above = 0;
    std::memcpy(&above, search.data(), sizeof above);
    lsttype* list = shadowlst();
    if (list == nullptr || shadowln() < 1) return 2;
    fldval v;
    list->getcval(shadowln(), 1, 127, 255, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x > above ? 0 : 1;
  }
  int tests = 0;
};

class ListCmd : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    addclassvar("other", kList, 0);
  }
  void TearDown() override {
    mainStack->gmvars->cursearch.alloc(0);
    mainStack->gmvars->sortfields.reset();
    mainStack->gmvars->flag = 0;
    FlowFixture::TearDown();
  }

  // The list a class variable holds (made when it has none).
  lsttype* listof(const char* var) {
    fldfnxn r = varref(cloc, var);
    fldval* held = nullptr;
    if (!vtGetfvalp(r, held, 1) || held == nullptr) return nullptr;
    return held->getlist(0, 0, 0);
  }
  // A fresh list in a class variable, with columns a and s and the given
  // numbers in column a (s holds "t" and the number).
  lsttype* filled(const char* var, std::initializer_list<int> numbers) {
    short err = 0;
    auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    EXPECT_EQ(err, 0);
    fldval lv;
    lv.setlist(fresh, 1, 0);
    fldfnxn r = varref(cloc, var);
    EXPECT_EQ(vtPutfval(r, lv, 0), 0);
    lsttype* list = listof(var);
    qlist q(list);
    fldfnxn a = varref(cloc, "a");
    fldfnxn s = varref(cloc, "s");
    EXPECT_EQ(q.addcol(0, a, 0), 1);
    EXPECT_EQ(q.addcol(0, s, 0), 2);
    // The columns name the variables (as set list columns makes them).
    list->setcol(1, a, 0);
    list->setcol(2, s, 0);
    for (int n : numbers) {
      int32_t line = 0;
      EXPECT_EQ(list->insline(line), 0);
      fldval v;
      v.setnum(n, 0);
      list->putcval(line, 1, v);
      v.setchar(str255(("t" + std::to_string(n)).c_str(), kCsetNative), 0);
      list->putcval(line, 2, v);
    }
    return list;
  }
  void makecurrent(const char* var) { threadDMvars::current().curlist = varref(cloc, var); }

  // Column 1 of every line, as numbers.
  static std::vector<double> numbers(lsttype* list) {
    std::vector<double> out;
    for (int32_t i = 1; list && i <= list->linecnt(); ++i) out.push_back(cellnum(list, i, 1));
    return out;
  }
  static double cellnum(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, 127, 255, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  static std::string celltext(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, 127, 255, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  static std::vector<int32_t> selected(lsttype* list) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list->linecnt(); ++i)
      if (list->islinesel(i, 0)) out.push_back(i);
    return out;
  }

  // Stores the text as method 1 with a flag probe after it (f becomes 1 when
  // the flag is true, 2 when false) and runs it; the method's code.
  int32_t runflag(const std::string& text, bool fast = false) {
    EXPECT_EQ(storetext(1, text + "\nif flag true\nset f to 1\nelse\nset f to 2\nend if"), "") << text;
    setnum("f", 0);
    return run(1, fast);
  }
};

class ListCmdRun : public ListCmd, public ::testing::WithParamInterface<bool> {};

// Define, add, insert, load and replace lines through the variables the
// columns name, and through parameter lists.
TEST_P(ListCmdRun, DefineFillAndReadLines) {
  const bool fast = GetParam();
  resetvars();
  EXPECT_EQ(storetext(1,
                      "use list lst\n"
                      "set list columns a,s\n"
                      "set a to 1\nset s to 'one'\nadd line\n"
                      "set a to 3\nset s to 'three'\nadd line\n"
                      "set a to 2\nset s to 'two'\ninsert line 2\n"
                      "add line (4,'four')\n"
                      "insert line 1 (0,'zero')\n"
                      "unpack line 3\n"
                      "set b to a\n"
                      "unpack line 5 (c,s)"),
            "");
  ASSERT_EQ(run(1, fast), 0) << std::string(lasttext.view());
  lsttype* list = listof("lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->colcnt(), 2);
  EXPECT_EQ(numbers(list), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(celltext(list, 1, 2), "zero");
  EXPECT_EQ(celltext(list, 3, 2), "two");
  EXPECT_DOUBLE_EQ(num("b"), 2) << "unpack line 3 set a";
  EXPECT_DOUBLE_EQ(num("c"), 4) << "the parameter list names the receiving variables";
  EXPECT_EQ(text("s"), "four");

  // Replace line: the current line by default, or the line given.
  list->setcurline(2);
  EXPECT_EQ(storetext(1, "set a to 10\nset s to 'ten'\nreplace line\nreplace line 4 (40,'forty')\n"
                         "delete line 1\nclear line 1\nset line count 3"),
            "");
  ASSERT_EQ(run(1, fast), 0) << std::string(lasttext.view());
  list = listof("lst");
  EXPECT_EQ(numbers(list), (std::vector<double>{0, 2, 40}));
  EXPECT_EQ(celltext(list, 1, 2), "") << "clear line emptied the first line (the replaced one)";
  EXPECT_EQ(celltext(list, 3, 2), "forty");
}

// Selection commands, one line or all, finding and deleting selected lines.
TEST_P(ListCmdRun, SelectionCommands) {
  const bool fast = GetParam();
  lsttype* list = filled("lst", {1, 2, 3, 4, 5, 6});
  makecurrent("lst");
  list->setcurline(4);
  EXPECT_EQ(runflag("select lines (all)\ndeselect lines 2\ndeselect lines\ninvert selection 6\nsave selection (all)",
                    fast),
            0);
  list = listof("lst");
  EXPECT_EQ(selected(list), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_TRUE(list->islinesel(3, 1)) << "saved";
  EXPECT_DOUBLE_EQ(num("f"), 1);

  struct findcase {
    const char* text;
    int32_t from;
    int32_t found;  // the current line after it, and whether the flag is true
    bool flag;
  } table[] = {
      {"find selected line", 1, 3, true},
      {"find selected line", 5, 5, false},
      {"find selected line (from start)", 5, 1, true},
      {"find selected line (backwards)", 4, 3, true},
      {"find selected line (from start, backwards)", 1, 5, true},
      {"find selected line (backwards)", 1, 1, false},
  };
  for (const findcase& c : table) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
    listof("lst")->setcurline(c.from);
    EXPECT_EQ(runflag(c.text, fast), 0);
    EXPECT_EQ(listof("lst")->curline(), c.found);
    EXPECT_DOUBLE_EQ(num("f"), c.flag ? 1 : 2);
  }

  EXPECT_EQ(runflag("test line selected 3", fast), 0);
  EXPECT_DOUBLE_EQ(num("f"), 1);
  EXPECT_EQ(runflag("test line selected 4", fast), 0);
  EXPECT_DOUBLE_EQ(num("f"), 2);
  EXPECT_EQ(runflag("test line selected 40", fast), 0);
  EXPECT_DOUBLE_EQ(num("f"), 2) << "a line past the end is not selected";

  EXPECT_EQ(runflag("delete selected lines", fast), 0);
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{2, 4, 6}));
  EXPECT_DOUBLE_EQ(num("f"), 1);
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, ListCmdRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

// Failures of list operations clear the flag; only a break or a code of 100
// and more (but 8187) stops the method.
TEST_F(ListCmd, FlagAndErrorRule) {
  struct rulecase {
    const char* name;
    const char* text;
    int32_t error;   // the method's code
    double flag;     // 1 true, 2 false, 0 the probe did not run
    int32_t lines;   // the list's line count afterwards
  } table[] = {
      {"a line past the end", "delete line 9", 0, 2, 3},
      {"the current line by default with none", "delete line", 0, 2, 3},
      {"clear line with no current line", "clear line 0", 0, 2, 3},
      {"add line at the line maximum", "add line", 0, 2, 3},
      {"set line count beyond the limit", "set line count 1000000001", kErrBadLineCount, 0, 3},
      {"set line count below 0", "set line count -1", kErrBadLineCount, 0, 3},
      {"set line count", "set line count 5", 0, 1, 5},
      {"select a line past the end", "select lines 7", 0, 2, 3},
  };
  for (const rulecase& c : table) {
    SCOPED_TRACE(c.name);
    lsttype* list = filled("lst", {1, 2, 3});
    makecurrent("lst");
    list->setcurline(0);
    if (std::string(c.text) == "add line") list->setlinemax(3);
    EXPECT_EQ(runflag(c.text), c.error) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("f"), c.flag);
    EXPECT_EQ(listof("lst")->linecnt(), c.lines);
  }

  // A list that never had columns gets the line but cannot fill it.
  makelist(0, {});
  EXPECT_EQ(runflag("add line"), 0);
  EXPECT_EQ(listof("lst")->linecnt(), 1);
  EXPECT_DOUBLE_EQ(num("f"), 2);
}

// The reversal records' function does nothing with a code it does not know
// or a payload too short to hold the saved reference.
TEST_F(ListCmd, ReversalRecordGuards) {
  filled("lst", {1, 2});
  makecurrent("lst");
  uchar bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(sqcList(cloc, nullptr, kRevListContent, 0, bytes, sizeof bytes), 0);
  EXPECT_EQ(sqcList(cloc, nullptr, 999, 0, bytes, sizeof bytes), 0);
  EXPECT_EQ(sqcList(cloc, nullptr, kRevCurrentList, 0, nullptr, 0), 0);
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{1, 2}));
  fldfnxn cur;
  dmrGetcurlist(cur);
  EXPECT_TRUE(cur.equal(varref(cloc, "lst"), 0));
}

// Commands on no current list answer 8178; clearing the hash lists needs
// none; an operand that is no list is 2865 with its own text.
TEST_F(ListCmd, NoCurrentListAndOperandsThatAreNoLists) {
  for (const char* t : {"add line", "set list columns a", "select lines (all)", "sort list", "search list",
                        "list texts", "merge list other", "clear list"}) {
    SCOPED_TRACE(t);
    threadDMvars::current().curlist = fldfnxn();
    EXPECT_EQ(storetext(1, t), "");
    EXPECT_EQ(run(1, false), kErrNoList);
  }
  threadDMvars::current().curlist = fldfnxn();
  EXPECT_EQ(storetext(1, "clear list (hash lists)\nset a to 1"), "");
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1);

  filled("lst", {1});
  makecurrent("lst");
  for (const char* t : {"use list a", "merge list a", "swap lists b", "copy list definition s"}) {
    SCOPED_TRACE(t);
    mainStack->gmvars->errcode = 0;
    EXPECT_EQ(storetext(1, t), "");
    EXPECT_EQ(run(1, false), kErrNotAList);
    EXPECT_NE(std::string(lasttext.view()).find("not a list"), std::string::npos) << std::string(lasttext.view());
  }
}

// Search list through the thread's current search: find, select matches,
// deselect others; with no search every line matches.
TEST_F(ListCmd, SearchList) {
  searchtrans search;
  threadDMvars::current().currtrans = &search;
  const double above = 2;
  handle& h = mainStack->gmvars->cursearch;
  ASSERT_TRUE(h.alloc(sizeof above));
  std::memcpy(h.data(), &above, sizeof above);
  h.setused(sizeof above);

  struct searchcase {
    const char* text;
    std::vector<int32_t> before;  // selected lines
    int32_t from;                 // current line
    std::vector<int32_t> after;
    int32_t current;
    double flag;
  } table[] = {
      // Numbers are 1, 3, 2, 5, 0: lines 2 and 4 match.
      {"search list (from start)", {}, 3, {}, 2, 1},
      {"search list", {}, 2, {}, 4, 1},
      {"search list", {}, 4, {}, 0, 2},
      {"search list (from start, selected only)", {1, 4}, 0, {1, 4}, 4, 1},
      {"search list (from start, select matches)", {1}, 3, {1, 2, 4}, 3, 1},
      {"search list (from start, deselect others)", {1, 2, 5}, 3, {2}, 3, 1},
      {"search list (from start, select matches, deselect others)", {1, 3}, 3, {2, 4}, 3, 1},
      {"search list (from start, select matches, deselect others)", {2, 4}, 3, {2, 4}, 3, 2},
      {"search list (from start, selected only, select matches)", {1}, 3, {1}, 3, 2},
  };
  for (const searchcase& c : table) {
    SCOPED_TRACE(c.text);
    lsttype* list = filled("lst", {1, 3, 2, 5, 0});
    makecurrent("lst");
    for (int32_t k : c.before) list->selline(k, 1, 0);
    list->setcurline(c.from);
    resetvars();
    EXPECT_EQ(runflag(c.text), 0) << std::string(lasttext.view());
    list = listof("lst");
    EXPECT_EQ(selected(list), c.after);
    EXPECT_EQ(list->curline(), c.current);
    EXPECT_DOUBLE_EQ(num("f"), c.flag);
  }

  // A found line is loaded into the variables its columns name, unless the
  // current line is to be kept as it is.
  filled("lst", {1, 3, 2});
  makecurrent("lst");
  resetvars();
  EXPECT_EQ(runflag("search list (from start)"), 0);
  EXPECT_DOUBLE_EQ(num("a"), 3);
  EXPECT_EQ(text("s"), "t3");
  resetvars();
  EXPECT_EQ(runflag("search list (from start, keep current line)"), 0);
  EXPECT_DOUBLE_EQ(num("a"), 0);

  // No search: the first line from the start matches.
  h.alloc(0);
  const int before = search.tests;
  filled("lst", {0, 0});
  makecurrent("lst");
  EXPECT_EQ(runflag("search list (from start)"), 0);
  EXPECT_EQ(listof("lst")->curline(), 1);
  EXPECT_EQ(search.tests, before);
  threadDMvars::current().currtrans = &trans;
}

// Sort list by the thread's sort fields; without any the flag is false.
TEST_F(ListCmd, SortByTheSortFields) {
  filled("lst", {3, 1, 2});
  makecurrent("lst");
  auto fields = std::make_shared<stfldtype>();
  fields->count = 1;
  fields->items[0].ref = varref(cloc, "a");
  fields->items[0].descending = 1;
  mainStack->gmvars->sortfields = fields;
  EXPECT_EQ(runflag("sort list"), 0) << std::string(lasttext.view());
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{3, 2, 1}));
  EXPECT_DOUBLE_EQ(num("f"), 1);

  fields->items[0].descending = 0;
  EXPECT_EQ(runflag("sort list"), 0);
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{1, 2, 3}));

  mainStack->gmvars->sortfields.reset();
  filled("lst", {3, 1, 2});
  EXPECT_EQ(runflag("sort list"), 0);
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{3, 1, 2}));
  EXPECT_DOUBLE_EQ(num("f"), 2);
}

// Merge, swap and copy definition with another list, and with the list
// itself.
TEST_F(ListCmd, MergeSwapAndCopyDefinition) {
  filled("lst", {1, 2});
  lsttype* other = filled("other", {7, 8, 9});
  other->selline(2, 1, 0);
  makecurrent("lst");
  EXPECT_EQ(runflag("merge list other"), 0) << std::string(lasttext.view());
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{1, 2, 7, 8, 9}));
  EXPECT_EQ(celltext(listof("lst"), 5, 2), "t9");
  EXPECT_DOUBLE_EQ(num("f"), 1);

  // With the current search: only matching lines (above 7).
  searchtrans search;
  threadDMvars::current().currtrans = &search;
  const double above = 7;
  handle& h = mainStack->gmvars->cursearch;
  ASSERT_TRUE(h.alloc(sizeof above));
  std::memcpy(h.data(), &above, sizeof above);
  h.setused(sizeof above);
  filled("lst", {1});
  EXPECT_EQ(runflag("merge list other (replace definition, use search)"), 0) << std::string(lasttext.view());
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{8, 9}));
  h.alloc(0);
  threadDMvars::current().currtrans = &trans;

  // The list into itself: 8152, also through a second reference.
  EXPECT_EQ(runflag("merge list lst"), kErrSameList);
  EXPECT_EQ(runflag("swap lists lst"), kErrSameList);

  filled("lst", {1, 2});
  EXPECT_EQ(runflag("swap lists other"), 0);
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(numbers(listof("other")), (std::vector<double>{1, 2}));

  // Copy definition: from itself with clear first empties lines and columns.
  EXPECT_EQ(runflag("copy list definition lst (clear first)"), 0);
  EXPECT_EQ(listof("lst")->linecnt(), 0);
  EXPECT_EQ(listof("lst")->colcnt(), 0);
  EXPECT_DOUBLE_EQ(num("f"), 1);
  // From another list: its columns.
  EXPECT_EQ(runflag("copy list definition other"), 0);
  EXPECT_EQ(listof("lst")->colcnt(), 2);
  EXPECT_EQ(listof("lst")->linecnt(), 0);
}

// Change list columns: the columns name other variables; lines stay.
TEST_F(ListCmd, ChangeListColumns) {
  filled("lst", {5, 6});
  makecurrent("lst");
  resetvars();
  EXPECT_EQ(storetext(1, "change list columns b,s\nunpack line 2"), "");
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_EQ(listof("lst")->linecnt(), 2);
  EXPECT_DOUBLE_EQ(num("b"), 6) << "column 1 now names b";
  EXPECT_DOUBLE_EQ(num("a"), 0);
}

// Building lists of texts, columns and classes; the lists of layers that
// are not built answer so and leave the list alone.
TEST_F(ListCmd, BuildCommands) {
  filled("lst", {1});
  makecurrent("lst");
  EXPECT_EQ(runflag("list texts (clear first)"), 0) << std::string(lasttext.view());
  lsttype* list = listof("lst");
  EXPECT_EQ(list->colcnt(), 1);
  ASSERT_EQ(list->linecnt(), 5) << "the five export format names";
  EXPECT_EQ(celltext(list, 1, 1), "delimited");
  EXPECT_EQ(celltext(list, 5, 1), "user delimited");

  filled("other", {1});
  EXPECT_EQ(runflag("list columns other (clear first)"), 0) << std::string(lasttext.view());
  list = listof("lst");
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(celltext(list, 1, 1), "a");
  EXPECT_EQ(celltext(list, 2, 1), "s");

  // Without clearing the lines are added to what the list holds.
  EXPECT_EQ(runflag("list columns other"), 0);
  list = listof("lst");
  ASSERT_EQ(list->linecnt(), 4);
  EXPECT_EQ(celltext(list, 3, 1), "a");

  ASSERT_EQ(instfmt::newclass(&lib, 20, 2, str255("win1", kCsetNative)), 0);
  ASSERT_EQ(instfmt::newclass(&lib, 21, 3, str255("rep1", kCsetNative)), 0);
  ASSERT_EQ(instfmt::newclass(&lib, 22, 2, str255("win2", kCsetNative)), 0);
  EXPECT_EQ(runflag("list window classes (clear first)"), 0);
  list = listof("lst");
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(celltext(list, 1, 1), "win1");
  EXPECT_EQ(celltext(list, 2, 1), "win2");

  // Installed menus, open windows and externals come from the layers that
  // hold them (their own tests); without a layer's builder the command
  // answers so and leaves the list alone.
  const struct {
    uint16_t op;
    const char* text;
  } layered[] = {{kSqcListInstalledMenus, "list installed menus (clear first)"},
                 {kSqcListOpenWindows, "list open windows"},
                 {kSqcListExternals, "list externals"}};
  for (const auto& c : layered) {
    SCOPED_TRACE(c.text);
    const listbuilder kept = setlistbuilder(c.op, nullptr);
    EXPECT_EQ(runflag(c.text), kErrCmdUnavailable);
    EXPECT_EQ(listof("lst")->linecnt(), 2) << "the list is left as it was";
    setlistbuilder(c.op, kept);
  }

  // Build from the main file: this fixture sets no main file.
  EXPECT_EQ(runflag("list from main file in a"), kErrNoMainFile);
  EXPECT_FALSE(mainStack->gmvars->flag);
}

// Set list columns from class: the class must exist and be a table,
// schema or query class (the SQL layer's tests make the instances).
TEST_F(ListCmd, DefineFromClass) {
  filled("lst", {1});
  makecurrent("lst");
  EXPECT_EQ(storetext(1, "set list columns from class nosuch"), "");
  EXPECT_EQ(run(1, false), kErrNoTableClass) << std::string(lasttext.view());
  ASSERT_EQ(instfmt::newclass(&lib, 30, kClassTypeTable, str255("tab", kCsetNative)), 0);
  EXPECT_EQ(storetext(1, "set list columns from class tab"), "");
  // A table class that names no SQL class makes no table instance: the
  // SQL layer's "not a table instance".
  constexpr int16_t kErrNotTableInstance = 1061;
  EXPECT_EQ(run(1, false), kErrNotTableInstance) << std::string(lasttext.view());
  EXPECT_EQ(listof("lst")->linecnt(), 1) << "the list is left as it was";
}

// Inside an undoable block, use list and the commands that replace a list's
// content are reversed when the method ends.
TEST_F(ListCmd, ReversalRestoresListAndCurrentList) {
  filled("lst", {1, 2, 3});
  filled("other", {9});
  makecurrent("other");
  EXPECT_EQ(storetext(1,
                      "undoable block\n"
                      "use list lst\n"
                      "set list columns s\n"
                      "add line ('x')\n"
                      "end undoable block\n"
                      "set b to 1"),
            "");
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("b"), 1);
  lsttype* list = listof("lst");
  EXPECT_EQ(list->colcnt(), 2) << "the columns came back";
  EXPECT_EQ(numbers(list), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(celltext(list, 2, 2), "t2");
  fldfnxn column;
  list->getcol(1, column);
  EXPECT_TRUE(column.equal(varref(cloc, "a"), 0)) << "the columns name their variables again";
  fldfnxn cur;
  dmrGetcurlist(cur);
  EXPECT_TRUE(cur.equal(varref(cloc, "other"), 0)) << "the current list is other again";

  // Clear list and the build commands with clear first are reversed too:
  // the list is as it was before the block, whatever came after it.
  makecurrent("lst");
  EXPECT_EQ(storetext(1, "undoable block\nclear list\nlist texts (clear first)\nend undoable block\nclear list"), "");
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_EQ(numbers(listof("lst")), (std::vector<double>{1, 2, 3}));
}

}  // namespace

namespace {

// A row as the current list: its one line is read and written; the commands
// that add, delete, select, sort, search or build lines only clear the flag.
TEST_F(ListCmd, RowAsCurrentList) {
  lsttype* row = filled("lst", {7});
  row->setrow(1);
  makecurrent("lst");
  resetvars();
  EXPECT_EQ(runflag("unpack line"), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 7);
  EXPECT_DOUBLE_EQ(num("f"), 1);
  EXPECT_EQ(runflag("set a to 8\nreplace line"), 0);
  EXPECT_DOUBLE_EQ(cellnum(listof("lst"), 1, 1), 8);
  for (const char* t : {"add line", "insert line", "delete line", "clear line", "set line count 3",
                        "select lines (all)", "find selected line", "delete selected lines", "sort list",
                        "search list (from start)", "list texts (clear first)", "merge list other",
                        "list from main file in a"}) {
    SCOPED_TRACE(t);
    filled("other", {1});
    EXPECT_EQ(runflag(t), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("f"), 2);
    lsttype* list = listof("lst");
    EXPECT_TRUE(list->isrow());
    EXPECT_EQ(list->colcnt(), 2);
    EXPECT_DOUBLE_EQ(cellnum(list, 1, 1), 8);
  }
}

// Long walks look for a user break every 32 lines (delete selected lines)
// or 128 lines (find selected line): a break that may stop the method ends
// it and leaves a valid list; one that may not is remembered and the walk
// goes on.
TEST_F(ListCmd, UserBreakInLongWalks) {
  setbreaktest([](uchar allowed) { return allowed != 0; });
  std::initializer_list<int> none = {};
  lsttype* list = filled("lst", none);
  for (int32_t i = 0; i < 200; ++i) {
    int32_t n = 0;
    ASSERT_EQ(list->insline(n), 0);
    list->selline(n, 1, 0);
  }
  makecurrent("lst");
  mainStack->gmvars->breakallowed = 1;
  EXPECT_EQ(storetext(1, "delete selected lines\nset b to 1"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("b"), 0) << "the method was broken off";
  EXPECT_EQ(listof("lst")->linecnt(), 192) << "lines 200 to 193 went before line 192 asked for a break";

  mainStack->gmvars->breakallowed = 0;
  resetvars();
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_EQ(listof("lst")->linecnt(), 0);
  setbreaktest(nullptr);
  cancdone = 0;
}

}  // namespace
namespace {

// Clear list with the hash lists option empties the eight hash lists and
// needs no current list; without it the current list loses its lines but
// keeps its columns.
TEST_F(ListCmd, ClearListAndHashLists) {
  std::vector<lsttype*> hashlists;
  for (int16_t xn : {231, 234, 238}) {
    fldfnxn h;
    h.set(cloc, kFnHash, xn);
    qlist q;
    q = h;
    ASSERT_TRUE(q.isvalid()) << xn;
    int32_t n = 0;
    ASSERT_EQ(q.getlist()->insline(n), 0);
    hashlists.push_back(q.getlist());
  }
  threadDMvars::current().curlist = fldfnxn();
  EXPECT_EQ(storetext(1, "clear list (hash lists)\nset a to 1"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1);
  for (lsttype* l : hashlists) EXPECT_EQ(l->linecnt(), 0);

  filled("lst", {1, 2});
  makecurrent("lst");
  EXPECT_EQ(storetext(1, "clear list"), "");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(listof("lst")->linecnt(), 0);
  EXPECT_EQ(listof("lst")->colcnt(), 2);
}

// List file fields names a file class; a name that names none is 8189.
TEST_F(ListCmd, FileFieldsOfNoFileClass) {
  filled("lst", {1});
  makecurrent("lst");
  EXPECT_EQ(runflag("list file fields (clear first) nosuchfile"), kErrNoFileClass);
  EXPECT_EQ(listof("lst")->colcnt(), 1) << "the clear option ran first, as it does for every build";
}

}  // namespace

namespace {

// A list variable that was never assigned is a list to the commands: use
// list makes it current and the commands fill the list the variable holds.
TEST_F(ListCmd, NeverAssignedListVariable) {
  addclassvar("fresh", kList, 0);
  resetvars();
  EXPECT_EQ(storetext(1, "use list fresh\nset list columns a\nset a to 5\nadd line\nadd line (6)"), "");
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_EQ(numbers(listof("fresh")), (std::vector<double>{5, 6}));
}

// A local list variable defined from other local variables by the first
// list command the method gives it: the columns are the variables named,
// and the lines take their values.
TEST_F(ListCmd, LocalListDefinedFromLocalVariables) {
  resetvars();
  const std::vector<local> locals = {{"lv", kList, 0}, {"x", kNumber, 0}, {"t", kCharacter, 0}};
  EXPECT_EQ(storetext(1,
                      "use list lv\nset list columns x,t\nset x to 5\nset t to 'five'\nadd line\n"
                      "add line (6,'six')\nset a to lv.$colcount\nset b to lv.$linecount\n"
                      "set c to lv.2.x\nset s to lv.1.t",
                      locals),
            "");
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 2);
  EXPECT_DOUBLE_EQ(num("b"), 2);
  EXPECT_DOUBLE_EQ(num("c"), 6);
  EXPECT_EQ(text("s"), "five");
}

}  // namespace
