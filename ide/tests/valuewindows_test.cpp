// The debugger's value windows: the binary editor's model (cells, pages,
// selection, deleting, moving, replacing with encoded characters, offsets
// typed), its grid taking typed digits; the value window on variables of
// a class (text, list and binary values read, changed and stored; the
// same variable found again; list line commands; read-only variables);
// the value window opened from a variable's breakpoint actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/debugger.h"
#include "engine/method/gnum.h"
#include "engine/method/promptargs.h"
#include "core/iface/gmvars.h"
#include "engine/stacks.h"
#include "ide/binaryedit.h"
#include "ide/dbgsetcalc.h"
#include "ide/fvalwindow.h"
#include "ide/methedit.h"
#include "fields/tqfpicture.h"
#include "fields/tqfstatusbar.h"
#include "ide/tqfvlist.h"
#include "ide/tracewindow.h"
#include "engine/tqcmd.h"
#include "ide/tests/methfixture.h"
#include "library/classdir.h"
#include "menus/qmenu.h"
#include "ide/tests/textdest.h"
#include "menus/menumsg.h"
#include "library/tests/fileclass.h"
#include "data/vartables.h"
#include "core/iface/tqtrans.h"
#include "ide/optclick.h"
#include "core/iface/dmvars.h"
#include "core/iface/calcsvc.h"
#include "engine/calc/tokens.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/wndfx.h"
#include "platform/fonts.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "plugins/tests/componentfolder.h"
#include "library/objectinst.h"

namespace methtest {
namespace {

std::vector<uchar> bytes(std::initializer_list<int> b) {
  std::vector<uchar> v;
  for (int x : b) v.push_back(static_cast<uchar>(x));
  return v;
}

TEST(BinaryEdit, CellsPagesAndCharacters) {
  binaryedit m;
  std::vector<uchar> data(4096);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uchar>(i);
  m.set(data.data(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(m.rows(), 256);
  EXPECT_EQ(m.celltext(1, 1), "00000000");
  EXPECT_EQ(m.celltext(2, 1), "00000010");
  EXPECT_EQ(m.celltext(3, 17), "2F");
  // Bytes 32-126 as themselves, 127 and below 32 as ".".
  EXPECT_EQ(m.celltext(1, 18), "................");
  EXPECT_EQ(m.celltext(3, 18), " !\"#$%&'()*+,-./");
  EXPECT_EQ(m.celltext(8, 18), "pqrstuvwxyz{|}~.");
  // Exactly a page: the next page can be shown, and it is empty.
  EXPECT_TRUE(m.cannextpage());
  EXPECT_FALSE(m.canprevpage());
  m.setCurrentPageOffset(4096);
  EXPECT_EQ(m.rows(), 256);
  EXPECT_EQ(m.celltext(1, 2), "");
  int32_t row = 0, col = 0;
  EXPECT_TRUE(m.byteOffsetToCell(4096 + 17, row, col));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(m.cellToByteOffset(2, 3), 4096 + 17);
  EXPECT_EQ(m.cellToByteOffset(2, 18), 4096 + 16);  // not a byte column: the row's first
  // Typing on the empty page extends the data.
  m.putbyte(4096, 0x7F);
  EXPECT_EQ(m.length(), 4097);
  EXPECT_TRUE(m.changed());
}

TEST(BinaryEdit, SelectionDeleteMoveReplace) {
  binaryedit m;
  const std::vector<uchar> d = bytes({0, 1, 2, 3, 4, 5, 6, 7});
  m.set(d.data(), 8);
  // The end marked before the start: the same selection.
  m.mark(5, true);
  m.mark(2, false);
  EXPECT_EQ(m.selstart(), 2);
  EXPECT_EQ(m.selend(), 5);
  m.mark(1, true);  // before the start: swapped
  EXPECT_EQ(m.selstart(), 1);
  EXPECT_EQ(m.selend(), 2);
  EXPECT_EQ(m.checkmove(2), binaryedit::kErrIntoItself);
  EXPECT_EQ(m.checkmove(9), binaryedit::kErrBeyondEnd);
  m.moveselection(6);  // 1,2 moved before 6
  EXPECT_EQ(m.bytes(), bytes({0, 3, 4, 5, 1, 2, 6, 7}));
  EXPECT_EQ(m.selstart(), 4);
  EXPECT_EQ(m.selend(), 5);
  EXPECT_EQ(m.deleteselection(4), 4);
  EXPECT_EQ(m.bytes(), bytes({0, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(m.hasselection());
  // Replacing two bytes with two letters in UTF-16 with the byte order
  // mark: the mark and two code units, six bytes selected.
  m.mark(0, false);
  m.mark(1, true);
  m.replaceselection(binaryedit::encode(binaryedit::kReplaceUtf16LE, "AB", true));
  EXPECT_EQ(m.bytes(), bytes({0xFF, 0xFE, 'A', 0, 'B', 0, 4, 5, 6, 7}));
  EXPECT_EQ(m.selend() - m.selstart() + 1, 6);
  EXPECT_EQ(binaryedit::encode(binaryedit::kReplaceUtf32BE, "A", false), bytes({0, 0, 0, 'A'}));
  // Deleting every byte leaves empty data, offset 0.
  m.mark(0, false);
  m.mark(9, true);
  EXPECT_EQ(m.deleteselection(9), 0);
  EXPECT_EQ(m.length(), 0);
}

TEST(BinaryEdit, OffsetsTyped) {
  struct offsetcase {
    const char* typed;
    bool ok;
    int32_t offset;
  } cases[] = {{"1f", true, 0x1F},           {"0", true, 0},           {"7FFFFFFF", true, 0x7FFFFFFF},
               {"80000000", false, 0},       {"123456789", false, 0},  {"", false, 0},
               {"12G", false, 0},            {"00000010", true, 16}};
  for (const offsetcase& c : cases) {
    int32_t off = -1;
    EXPECT_EQ(sValidateOffset(c.typed, off), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(off, c.offset) << c.typed;
    }
  }
  EXPECT_EQ(tqfBinaryEdit::getByte(""), 0);
  EXPECT_EQ(tqfBinaryEdit::getByte("7"), 7);
  EXPECT_EQ(tqfBinaryEdit::getByte("7F"), 0x7F);
}

class ValueWindows : public methfx {
 protected:
  void SetUp() override {
    methfx::SetUp();
    qdebugger::open();
    cls = add("Vals", kFmtCode);
    addvar(host.get(), cls, 121, "cv_s", kCharacter);
    addvar(host.get(), cls, 121, "cv_n", kInteger);
    addvar(host.get(), cls, 121, "cv_l", kList);
    addvar(host.get(), cls, 121, "cv_b", kBinary);
    storetext(host.get(), cls, 0, 0, "$get", "return cv_s");
  }
  void TearDown() override {
    qdebugger::close();
    methfx::TearDown();
  }
  fldfnxn var(const char* name) {
    locptype at;
    at.app = host.get();
    at.cls = cls + locptype::kClassBase;
    fldfnxn r;
    EXPECT_TRUE(tqclientsvc::findname(at, str255(name, kCsetNative), r, 0)) << name;
    return r;
  }
  std::string text(const char* name) {
    fldfnxn r = var(name);
    fldval v;
    dmcGetfval(r, fftAnyChar, 255, v);
    return gValueText(v);
  }
  static tqfFvalDlg* front() { return tqfFvalDlg::ofwindow(tqwnd::topWindow()); }
  // The View menu brought up to date for the front window: whether it is
  // enabled, and whether the front window asked for it disabled.
  // The View menu on the bar for as long as it lives.
  struct viewmenubar {
    qmenu view;
    viewmenubar() {
      EXPECT_TRUE(view.open(kMenuView, static_cast<int32_t>(0)));
      view.install(kMenuView);
    }
    ~viewmenubar() {
      view.install(0);
      view.close();
    }
  };
  static std::pair<bool, bool> viewmenu() {
    SetViewMenu();
    qmenu view;
    const bool on = view.open(kMenuView) && view.isenabled(0);
    return {on, mhDisableViewMenu()};
  }
  // A value window on cv_s holding "hello" (null when none opens).
  tqfFvalDlg* openhello() {
    fldfnxn s = var("cv_s");
    fldval v;
    v.setchar(str255("hello", kCsetNative), 0);
    EXPECT_EQ(dmcPutfval(s, v), 0);
    EXPECT_EQ(doFval(s, 0, 0, 0, 0, 0), 0);
    return front();
  }
  // A value window on the binary variable cv_b, given the bytes: its
  // binary editor (null when it has none).
  tqfFldvalBinary* openbinary(const std::vector<uchar>& d, tqfFvalDlg*& w) {
    fldfnxn b = var("cv_b");
    fldval v;
    v.setbinary(kBinary, d.data(), static_cast<int32_t>(d.size()), 0);
    EXPECT_EQ(dmcPutfval(b, v), 0);
    EXPECT_EQ(doFval(b, 0, 0, 0, 0, 0), 0);
    w = front();
    return w ? w->pane()->binarypane() : nullptr;
  }
  // The lines of a window's menu as it fills it: every line's number, the
  // checked ones and the disabled ones (separators left out).
  static void menulines(fvaltoolowner* owner, std::vector<int32_t>& ids, std::vector<int32_t>& checked,
                        std::vector<int32_t>& off) {
    ids.clear(), checked.clear(), off.clear();
    qmenu menu;
    ASSERT_TRUE(menu.open(owner->menunumber(), str255("", kCsetNative)));
    menu.clear();
    owner->setupmenu(menu);
    for (int16_t n = 1; n <= menu.countlines(0); ++n) {
      const int32_t id = menu.getid(n);
      if (id == 0) continue;
      ids.push_back(id);
      if (menu.ischecked(id)) checked.push_back(id);
      if (!menu.isenabled(id)) off.push_back(id);
    }
    menu.close(0, 0);
  }
  // A new list of one character column and lines empty lines.
  static lsttype* charlist(int32_t lines) {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype chars;
    chars.type = kCharacter;
    chars.length = 30;
    EXPECT_EQ(list->addcol(0, chars, nullptr), 1);
    for (int32_t line = 1; line <= lines; ++line) list->insline(line);
    return list;
  }
  // Gives the list variable cv_l the list (which it then owns) and shows
  // it in a value window: the window, or null when it shows no list.
  tqfFvalDlg* showlist(lsttype* list) {
    fldfnxn l = var("cv_l");
    fldval lv;
    lv.setlist(list, 1, 0);
    if (dmcPutfval(l, lv) != 0 || doFval(l, 0, 0, 0, 0, 0) != 0) return nullptr;
    tqfFvalDlg* w = front();
    return w && w->pane()->currentpane() == tqfFval::kListPane ? w : nullptr;
  }
  int32_t cls = 0;
};

TEST_F(ValueWindows, TextValuesAreShownChangedAndStored) {
  fldfnxn s = var("cv_s");
  fldval v;
  tqfFvalDlg* w = openhello();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(std::string(w->gettitle().view()).find("cv_s"), std::string::npos);
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kTextPane);
  EXPECT_EQ(w->pane()->textpane()->gettext(), "hello");
  w->pane()->textpane()->settext("changed");
  EXPECT_TRUE(w->pane()->saveField(0));
  EXPECT_EQ(text("cv_s"), "changed");
  // A number: blanks at both ends go before the conversion; a text that
  // does not convert is not stored.
  fldfnxn n = var("cv_n");
  ASSERT_EQ(doFval(n, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* wn = front();
  ASSERT_NE(wn, w);
  wn->pane()->textpane()->settext("  42 ");
  EXPECT_TRUE(wn->pane()->saveField(0));
  EXPECT_EQ(text("cv_n"), "42");
  wn->pane()->textpane()->settext("not a number");
  EXPECT_FALSE(wn->pane()->saveField(0));
  EXPECT_EQ(text("cv_n"), "42");
  // The same variable again: the window it has comes forward.
  ASSERT_EQ(doFval(s, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(front(), w);
  // Null, then empty again.
  w->pane()->setnull(true);
  EXPECT_TRUE(w->pane()->textpane()->isReadOnly());
  w->pane()->setnull(false);
  EXPECT_EQ(text("cv_s"), "");
  // The Null tool: a value that is not empty is made null only when the
  // user agrees; null again becomes empty, without asking.
  v.setchar(str255("kept", kCsetNative), 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  w->pane()->showField();
  answers.asked.clear();
  answers.yes = false;
  w->command(1000);
  EXPECT_EQ(answers.asked, std::vector<int32_t>{kAskMakeNull});
  EXPECT_FALSE(w->pane()->isnull());
  EXPECT_EQ(text("cv_s"), "kept");
  answers.yes = true;
  w->command(1000);
  EXPECT_TRUE(w->pane()->isnull());
  w->command(1000);
  EXPECT_FALSE(w->pane()->isnull());
  EXPECT_EQ(answers.asked.size(), 2u);
  fldval back;
  dmcGetfval(s, fftAnyChar, 255, back);
  EXPECT_FALSE(back.isnull());
  EXPECT_EQ(text("cv_s"), "");
}

// A list of report positions heads its nine columns with their own names
// whatever its columns are called; any other list with its columns' names.
// Shown in the front window, the value's pane becomes the current field
// with the caret after the text; the binary pane does not.
TEST_F(ValueWindows, TheFrontWindowsPaneTakesTheFocusWithTheCaretAtTheEnd) {
  tqfFvalDlg* w = openhello();
  ASSERT_NE(w, nullptr);
  w->pane()->showField();
  mainStack->exec();
  tqfFldvalEdit* text = w->pane()->textpane();
  EXPECT_EQ(tqfld::smCurField, text);
  EXPECT_EQ(text->caret(), 5);
  EXPECT_EQ(text->anchor(), 5);
  w->wClose(0, 0);
  tqwnd::checkwclosed();
  std::vector<uchar> d(40, 0x41);
  tqfFvalDlg* b = nullptr;
  tqfFldvalBinary* grid = openbinary(d, b);
  ASSERT_NE(grid, nullptr);
  b->getwnd()->tofront(1, 1);
  b->pane()->showField();
  mainStack->exec();
  EXPECT_NE(tqfld::smCurField, grid);
  b->wClose(0, 0);
  tqwnd::checkwclosed();
}

TEST_F(ValueWindows, ReportPositionRowsNameTheirColumns) {
  short err = 0;
  auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  for (short c = 1; c <= 9; ++c) {
    finfotype info;
    info.type = kNumber;
    str255 name(("c" + std::to_string(c)).c_str(), kCsetNative);
    fresh->addcol(c, info, nullptr);
    ASSERT_EQ(fresh->setcol(c, nullptr, &name), 0);
  }
  int32_t line = 0;
  fresh->insline(line);
  tqfFvalDlg* w = showlist(fresh);
  ASSERT_NE(w, nullptr);
  tqfFldDataGrid* grid = w->pane()->listpane();
  const std::string names[] = {"Report", "Section", "Position", "Mode", "Line", "Page", "Top", "Height", "Flags"};
  for (const short role : {0, 1}) {
    fldfnxn l = var("cv_l");
    qlistFromFnxn(l)->setrole(role);
    for (int32_t c = 1; c <= 9; ++c) {
      fldval v;
      grid->getCellData(1, c + 1, v);
      str255 t;
      v.getchar(t, 0);
      t.convcset(kCsetPlatform);
      EXPECT_EQ(std::string(t.view()), role ? names[c - 1] : "c" + std::to_string(c)) << role << " " << c;
    }
    EXPECT_EQ(grid->getListColumnName(10), "");
  }
}

// Menu line 24 turns qualified column names off and on (a variable's
// column is headed with its name either way: only file fields carry a
// class name); the window stores the setting.
TEST_F(ValueWindows, QualifiedColumnNamesFollowMenuLine24) {
  short err = 0;
  auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  fldfnxn n = var("cv_n");
  finfotype info;
  info.type = kNumber;
  short col = 1;
  ASSERT_EQ(fresh->addcol(col, n, info, nullptr, nullptr, 0), 0);
  int32_t line = 0;
  fresh->insline(line);
  tqfFvalDlg* w = showlist(fresh);
  ASSERT_NE(w, nullptr);
  tqfFldDataGrid* grid = w->pane()->listpane();
  EXPECT_TRUE(w->pane()->qualifiednames());
  EXPECT_EQ(grid->getListColumnName(1), "cv_n");
  w->command(tqfFvalDlg::kQualifiedNamesLine, 0);
  EXPECT_FALSE(w->pane()->qualifiednames());
  EXPECT_EQ(grid->getListColumnName(1), "cv_n");
  EXPECT_EQ(grid->getListColumnName(2), "");
  w->command(11, 0);
  int32_t stored = -1;
  CFGgetConfigLong(static_cast<CFGgroup>(10), 1003, stored, -1);
  EXPECT_EQ(stored, 0);
}

TEST_F(ValueWindows, ListsShowInTheGridWithTheirLineCommands) {
  fldfnxn l = var("cv_l");
  lsttype* list = qlistFromFnxn(l);
  if (list == nullptr) {
    // A list variable with no list yet: give it an empty one.
    short err = 0;
    auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    fldval lv;
    lv.setlist(fresh, 1, 0);
    ASSERT_EQ(dmcPutfval(l, lv), 0);
    list = qlistFromFnxn(l);
  }
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(doFval(l, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kListPane);
  // Add lines: at the end, then before line 2.
  for (int i = 0; i < 3; ++i) w->command(tqfFvalDlg::kAddAfter, 0);
  list = qlistFromFnxn(l);
  EXPECT_EQ(list->linecnt(), 3);
  w->command(tqfFvalDlg::kInsertBefore, 2);
  EXPECT_EQ(qlistFromFnxn(l)->linecnt(), 4);
  w->command(tqfFvalDlg::kMakeCurrent, 3);
  w->command(tqfFvalDlg::kToggleSelect, 3);
  EXPECT_EQ(w->pane()->listpane()->lineheading(3), "3 SC");
  // The line menu of line 3 (current and selected) and of line 2.
  auto getContextMenu = [&](int32_t line, std::string* select) {
    qmenu menu;
    EXPECT_TRUE(menu.open(tqfFvalDlg::kLineMenu, str255("", kCsetNative)));
    menu.clear();
    std::vector<int32_t> enabled;
    if (w->getContextMenu(menu, line))
      for (int32_t id = tqfFvalDlg::kMakeCurrent; id <= tqfFvalDlg::kGotoLine; ++id)
        if (menu.isenabled(id)) enabled.push_back(id);
    if (select) {
      str255 t;
      menu.gettext(tqfFvalDlg::kToggleSelect, t);
      *select = std::string(t.view());
    }
    menu.close(0, 0);
    return enabled;
  };
  std::string select;
  EXPECT_EQ(getContextMenu(3, &select), (std::vector<int32_t>{3402, 3403, 3404, 3405, 3406, 3407, 3408}));
  EXPECT_EQ(select, "Deselect");
  EXPECT_EQ(getContextMenu(2, &select).front(), 3401);
  EXPECT_EQ(select, "Select");
  // A line past the end of a list with lines has no menu.
  EXPECT_TRUE(getContextMenu(99, nullptr).empty());
  EXPECT_EQ(w->pane()->listpane()->lineheading(4), "4 ");
  w->command(tqfFvalDlg::kDeleteLine, 1);
  EXPECT_EQ(qlistFromFnxn(l)->linecnt(), 3);
  // Go to line: 0 to the line count, else the bell.
  EXPECT_EQ(w->command(tqfFvalDlg::kGotoLine, 0, "4"), 1);
  EXPECT_EQ(w->command(tqfFvalDlg::kGotoLine, 0, "3"), 0);
  w->command(tqfFvalDlg::kEmptyList, 0);
  EXPECT_EQ(qlistFromFnxn(l)->linecnt(), 0);
}

// Code that replaces a variable's list, or frees it, tells no window: the
// list value grid never reads the list that went, and its next painting
// shows what the variable holds now.
TEST_F(ValueWindows, AListReplacedBehindTheWindowIsNeverReadAgain) {
  tqfFvalDlg* w = showlist(charlist(3));
  ASSERT_NE(w, nullptr);
  tqfFldDataGrid* grid = w->pane()->listpane();
  lsttype* first = grid->shownlist();
  ASSERT_NE(first, nullptr);
  first->setcurline(2);
  EXPECT_EQ(grid->lineheading(2), "2 C");
  // The variable gets another list: the first is freed with it.
  fldfnxn l = var("cv_l");
  fldval lv;
  lv.setlist(charlist(5), 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  lsttype* now = qlistFromFnxn(l);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(grid->shownlist(), nullptr);
  EXPECT_EQ(grid->lineheading(2), "2 ");
  // The window is painted (as when it is uncovered): the new list shows.
  grid->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(grid->shownlist(), now);
  EXPECT_EQ(grid->rowCount, 6);
  EXPECT_FALSE(grid->followlist());
  // The variable's list freed with nothing in its place: an empty grid.
  fldval none;
  none.setnull(kList, 0);
  ASSERT_EQ(dmcPutfval(l, none), 0);
  ASSERT_EQ(qlistFromFnxn(l), nullptr);
  EXPECT_TRUE(grid->followlist());
  EXPECT_EQ(grid->shownlist(), nullptr);
  EXPECT_EQ(grid->rowCount, 1);
  EXPECT_EQ(grid->lineheading(1), "1 ");
}

// A value window on an instance's variable outlives the instance: the
// window forgets the variable rather than read the freed instance, and
// closes. A class variable seen from the instance stays.
TEST_F(ValueWindows, AVariableOfAnInstanceThatWentIsForgottenAndItsWindowCloses) {
  const int32_t obj = add("Obj", kFmtObject);
  addvar(host.get(), obj, kFnInstVar, "iv_s", kCharacter);
  addvar(host.get(), obj, kFnClassVar, "ov_s", kCharacter);
  auto* inst = new objectinst(fmtref{host.get(), obj}, nullptr, nullptr);
  locptype at;
  at.setinst(inst, host.get(), obj);
  fldfnxn iv, cv;
  ASSERT_TRUE(tqclientsvc::findname(at, str255("iv_s", kCsetNative), iv, 0));
  ASSERT_TRUE(tqclientsvc::findname(at, str255("ov_s", kCsetNative), cv, 0));
  ASSERT_EQ(iv.loc.inst, inst);
  fldval v;
  v.setchar(str255("kept", kCsetNative), 0);
  fldfnxn cvput(cv);
  ASSERT_EQ(dmcPutfval(cvput, v), 0);
  auto* instwindow = new tqfFvalDlg(iv, 0);
  auto* classwindow = new tqfFvalDlg(cv, 0);
  EXPECT_TRUE(instwindow->pane()->checkref());
  // The variable list of the instance's variables, too.
  auto* scope = new tqfVlist(iv, 0);
  ASSERT_EQ(scope->rows().size(), 1u);
  EXPECT_EQ(scope->rows()[0].name, "iv_s");
  tqwnd* scopewindow = scope->getwnd();
  delete inst;
  // The class variable's window still shows its value; the instance
  // variable's forgets it, and closes at its next message.
  classwindow->pane()->showField();
  EXPECT_FALSE(classwindow->pane()->forgotten());
  EXPECT_EQ(classwindow->pane()->getref().loc.inst, nullptr);
  EXPECT_EQ(classwindow->pane()->textpane()->gettext(), "kept");
  EXPECT_FALSE(instwindow->pane()->checkref());
  EXPECT_TRUE(instwindow->pane()->forgotten());
  EXPECT_EQ(instwindow->pane()->getref().fn, 0);
  EXPECT_FALSE(instwindow->pane()->saveField(1));
  tqwnd* gone = instwindow->getwnd();
  instwindow->WndProc(tqfld::kStdMessage + kDbgMsgValue, 0, 0);
  tqwnd::checkwclosed();
  EXPECT_FALSE(tqwnd::isValid(gone));
  // The variable list shows no rows of the freed instance and closes.
  scope->buildStringGrid();
  EXPECT_TRUE(scope->rows().empty());
  scope->WndProc(tqfld::kStdMessage + kDbgMsgValue, 0, 0);
  tqwnd::checkwclosed();
  EXPECT_FALSE(tqwnd::isValid(scopewindow));
  classwindow->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A cell of a list opens in a modal value window named after the
// variable, the line and the column; what the window leaves as it closes
// goes back into the cell. An object cell cannot be opened.
TEST_F(ValueWindows, ACellOpensInAModalWindowAndIsWrittenBack) {
  const viewmenubar bar;
  fldfnxn l = var("cv_l");
  short err = 0;
  auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype info;
  info.type = kCharacter;
  info.length = 100;
  fresh->addcol(1, info, nullptr);
  ASSERT_EQ(fresh->colcnt(), 1);
  int32_t line = 0;
  ASSERT_EQ(fresh->insline(line), 0);
  fldval c;
  c.setchar(str255("before", kCsetNative), 0);
  fresh->putcval(line, 1, c);
  fldval lv;
  lv.setlist(fresh, 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  ASSERT_EQ(doFval(l, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kListPane);
  // The user, in the modal window: the text changed, the window closed.
  static std::string sTitle;
  static bool sSawModal = false;
  const eventpumpproc before = seteventpump([] {
    tqfFvalDlg* m = tqfFvalDlg::ofwindow(tqwnd::topWindow());
    if (m == nullptr || !m->isModal()) return false;
    sSawModal = true;
    EXPECT_EQ(viewmenu(), std::make_pair(false, true)) << "no View menu over a modal window";
    sTitle = std::string(m->gettitle().view());
    EXPECT_EQ(m->pane()->textpane()->gettext(), "before");
    m->pane()->textpane()->settext("after");
    m->wClose(0, 0);
    tqwnd::checkwclosed();
    return true;
  });
  EXPECT_TRUE(w->pane()->listpane()->opencell(2, 2));
  seteventpump(before);
  EXPECT_TRUE(sSawModal);
  EXPECT_NE(sTitle.find("cv_l"), std::string::npos) << sTitle;
  EXPECT_EQ(front(), w);
  EXPECT_EQ(viewmenu(), std::make_pair(true, false));
  fldval back;
  qlistFromFnxn(l)->getcval(1, 1, fftAnyChar, 255, back);
  EXPECT_EQ(gValueText(back), "after");
}

// A list inside a cell entered in place: the window's title names the
// path to it, the variable, the line it was entered from and the column;
// two levels deep, both steps.
TEST_F(ValueWindows, TheTitleNamesTheNestedListShown) {
  short err = 0;
  const auto makelist = [&](const char* column, short type) {
    auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype info;
    info.type = type;
    info.length = 100;
    l->addcol(1, info, nullptr);
    str255 name(column, kCsetNative);
    l->setcol(1, &info, &name);
    for (int n = 0; n < 3; ++n) {
      int32_t line = 0;
      EXPECT_EQ(l->insline(line), 0);
    }
    return l;
  };
  lsttype* innermost = makelist("leaf", kCharacter);
  lsttype* inner = makelist("deeper", kList);
  fldval cell;
  cell.setlist(innermost, 1, 0);
  inner->putcval(2, 1, cell);
  lsttype* outer = makelist("inner", kList);
  cell.setlist(inner, 1, 0);
  outer->putcval(3, 1, cell);
  fldfnxn l = var("cv_l");
  fldval lv;
  lv.setlist(outer, 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  ASSERT_EQ(doFval(l, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kListPane);
  const std::string title(w->gettitle().view());
  const size_t at = title.find("cv_l");
  ASSERT_NE(at, std::string::npos) << title;
  EXPECT_EQ(title.find('.', at), std::string::npos) << title;
  tqfFldDataGrid* grid = w->pane()->listpane();
  // Line 3's cell, then line 2's of the list inside it.
  ASSERT_TRUE(grid->setCurrentCell(4, 2));
  grid->editDoubleClick();
  ASSERT_EQ(grid->historyDepth(), 1);
  std::string shown(w->gettitle().view());
  EXPECT_NE(shown.find("cv_l.3.inner"), std::string::npos) << shown;
  EXPECT_EQ(w->getwnd()->gettitle(), shown);
  ASSERT_TRUE(grid->setCurrentCell(3, 2));
  grid->editDoubleClick();
  ASSERT_EQ(grid->historyDepth(), 2);
  shown = std::string(w->gettitle().view());
  EXPECT_NE(shown.find("cv_l.3.inner.2.deeper"), std::string::npos) << shown;
  // Back one level while the cell entered from holds another list (the
  // list of that level freed with it): the grid shows the cell's new list
  // and the title its path again.
  lsttype* shownOuter = qlistFromFnxn(l);
  ASSERT_NE(shownOuter, nullptr);
  lsttype* fresh = makelist("fresh", kCharacter);
  for (int n = 0; n < 2; ++n) {
    int32_t line = 0;
    ASSERT_EQ(fresh->insline(line), 0);
  }
  cell.setlist(fresh, 1, 0);
  shownOuter->putcval(3, 1, cell);
  grid->historyBack();
  ASSERT_EQ(grid->historyDepth(), 1);
  lsttype* back = grid->list().getlist();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->linecnt(), 5);
  EXPECT_EQ(grid->rowCount, 6);
  EXPECT_EQ(grid->getListColumnName(1), "fresh");
  shown = std::string(w->gettitle().view());
  EXPECT_NE(shown.find("cv_l.3.inner"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("deeper"), std::string::npos) << shown;
  // Back to the variable's own list.
  grid->historyBack();
  EXPECT_EQ(grid->historyDepth(), 0);
  EXPECT_EQ(grid->list().getlist(), shownOuter);
}

// A picture shows in the picture pane; a changed picture is stored, an
// unchanged one is not.
TEST_F(ValueWindows, APictureShowsInItsPaneAndIsStored) {
  addvar(host.get(), cls, 121, "cv_p", kPicture);
  fldfnxn p = var("cv_p");
  fldval v;
  const std::string bytes = "\x89PNG picture bytes";
  v.setbinary(kPicture, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  ASSERT_EQ(dmcPutfval(p, v), 0);
  ASSERT_EQ(doFval(p, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kPicturePane);
  ASSERT_NE(w->pane()->picturepane(), nullptr);
  EXPECT_EQ(w->pane()->picturepane()->picture(), bytes);
  EXPECT_FALSE(w->pane()->saveField(0));
  w->pane()->picturepane()->setpicture("other bytes");
  EXPECT_TRUE(w->pane()->saveField(0));
  fldval back;
  dmcGetfval(p, fftAnyChar, 255, back);
  uchar* data = nullptr;
  int32_t n = 0;
  hptrlock lock;
  back.getbinary(data, n, lock);
  EXPECT_EQ(back.gettype(), kPicture);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n)), "other bytes");
}

// The status bar under the value names what the window shows and its
// type, with the length only where one means something (a binary value's
// editor adds the current byte's offset), and follows the
// window to another variable and to a new size.
TEST_F(ValueWindows, TheStatusBarNamesTheValueAndItsType) {
  ASSERT_EQ(doFval(var("cv_s"), 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  struct shown {
    const char* name;
    const char* type;
  };
  for (const shown c : {shown{"cv_s", "Character   100"}, shown{"cv_b", "Binary  offset 00000000"}, shown{"cv_n", "Integer   long"}}) {
    w->setFnXn(var(c.name));
    EXPECT_EQ(w->statustext(1), c.name);
    EXPECT_EQ(w->statustext(2), c.type) << c.name;
  }
  // A new size: the status bar stays along the bottom, under the value,
  // and the tool bar along the top.
  qrect place;
  w->getwnd()->getwrect(place);
  place.bottom = static_cast<int16_t>(place.bottom + 120);
  w->getwnd()->setwrect(place, 1);
  qrect client, bar, pane, tools;
  WNDgetClientRect(w->hwnd(), &client);
  ASSERT_NE(w->statusbar(), nullptr);
  ASSERT_NE(w->toolbar(), nullptr);
  WNDgetWindowRect(w->statusbar()->frameHwnd(), &bar);
  WNDgetWindowRect(w->pane()->frameHwnd(), &pane);
  WNDgetWindowRect(w->toolbar()->frameHwnd(), &tools);
  // (The rectangles in the same coordinates: the tool bar from the top.)
  EXPECT_EQ(bar.bottom - tools.top, client.bottom - client.top);
  EXPECT_EQ(tools.bottom - tools.top + 1, tqfFvalTools::kHeight);
  EXPECT_EQ(tools.bottom + 1, pane.top);
  EXPECT_EQ(bar.bottom - bar.top + 1, tqfFvalDlg::kStatusHeight);
  EXPECT_EQ(pane.bottom + 1, bar.top);
}

// The window's settings are stored only when asked: the next window opens
// where it stood and with its reuse option.
TEST_F(ValueWindows, StoredSettingsOpenTheNextWindow) {
  ASSERT_EQ(doFval(var("cv_s"), 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->getreuse());
  qrect place;
  w->getwnd()->getwrect(place);
  place.left = static_cast<int16_t>(place.left + 40);
  place.right = static_cast<int16_t>(place.right + 40);
  w->getwnd()->setwrect(place, 1);
  w->getwnd()->getwrect(place);
  w->command(10);
  // Not stored yet: a window made now has neither.
  auto* unstored = new tqfFvalDlg(var("cv_n"), 0);
  EXPECT_FALSE(unstored->getreuse());
  qrect at;
  unstored->getwnd()->getwrect(at);
  EXPECT_NE(at.left, place.left);
  unstored->wClose(0, 0);
  w->command(11);
  auto* next = new tqfFvalDlg(var("cv_n"), 0);
  EXPECT_TRUE(next->getreuse());
  next->getwnd()->getwrect(at);
  EXPECT_EQ(at.left, place.left);
  EXPECT_EQ(at.top, place.top);
  // The later windows open as they did (an empty place is the default).
  next->setreuse(false);
  next->command(11);
  CFGsetConfigRect(static_cast<CFGgroup>(10), qrect{0, 0, -1, -1});
  auto* plain = new tqfFvalDlg(var("cv_s"), 0);
  EXPECT_FALSE(plain->getreuse());
  plain->getwnd()->getwrect(at);
  EXPECT_NE(at.left, place.left);
}

// Opening or finding a debugger window lets a method waiting for the
// windows opened after it go on with that window in front; a value window
// reused for another variable takes its new caller's origin.
TEST_F(ValueWindows, OpeningADebuggerWindowLetsTheWaitingMethodGoOn) {
  // None left open by others to find or reuse.
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (tqfFvalDlg* d = tqfFvalDlg::ofwindow(w)) d->wClose(0, 0);
  tqwnd::checkwclosed();
  tqfFvalDlg* first = nullptr;
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"a new value window",
       [&] {
         EXPECT_EQ(doFval(var("cv_s"), 0, 0, 0, 0, 0), 0);
         first = front();
       }},
      {"the same one found", [&] { EXPECT_EQ(doFval(var("cv_s"), 0, 0, 0, 0, 0), 0); }},
      {"the same one reused",
       [&] {
         ASSERT_NE(first, nullptr);
         first->setreuse(true);
         EXPECT_EQ(doFval(var("cv_n"), optclick::kNameLine, 0, 0, 0, 0), 0);
       }},
      {"the variable list", [&] { EXPECT_EQ(doVlist(var("cv_n"), 0, 0), 0); }},
      {"the trace window", [] { EXPECT_EQ(doDbtlist(0), 0); }},
  };
  for (const auto& c : cases) {
    // Pushed while no window had been made: it waits for all to close.
    auto* waiting = new tqcBlock(kBlockWindowsGone);
    waiting->mark = 0;
    mainStack->push(waiting);
    if (tqwnd::topWindow() != nullptr) {
      EXPECT_EQ(waiting->canexec(), 0) << c.what;
    }
    c.open();
    EXPECT_EQ(waiting->mark, wndstate::lastwaunq()) << c.what;
    EXPECT_EQ(waiting->canexec(), 1) << c.what;
  }
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->pane()->getref().equal(var("cv_n"), 0));
  EXPECT_EQ(first->origin(), optclick::kNameLine);
}

// The window's menu shows the variable's breakpoint options and the
// window's own, checked as they stand; wrapping and sub-lists in drop lists
// reach the list pane (its current cell kept) and are stored with the
// settings; the tool bar's Null tool makes the value null, and its print
// tool acts only while a list shows.
TEST_F(ValueWindows, TheMenuAndToolBarSetTheWindowsOptions) {
  tqfFvalDlg* w = showlist(charlist(3));
  ASSERT_NE(w, nullptr);
  // (A window an earlier test left may be the one reused.)
  w->setreuse(false);
  const auto menuof = [&](std::vector<int32_t>& ids, std::vector<int32_t>& checked, std::vector<int32_t>& off) {
    menulines(w, ids, checked, off);
  };
  std::vector<int32_t> ids, checked, off;
  menuof(ids, checked, off);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 22, 23, 24}));
  w->pane()->setqualifiednames(true);
  menuof(ids, checked, off);
  EXPECT_EQ(checked, (std::vector<int32_t>{22, 23, 24})) << "wrapping, drop lists and qualified names are on";
  EXPECT_EQ(off, (std::vector<int32_t>{1, 2, 4, 7})) << "a list cannot be compared; no calculation, no range";
  tqfFldDataGrid* grid = w->pane()->listpane();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->autoRowHeight);
  EXPECT_TRUE(grid->pickListLines);
  ASSERT_TRUE(grid->setCurrentCell(3, 2));
  ASSERT_EQ(grid->currow(), 3);
  w->command(tqfFvalDlg::kWrapLine);
  w->command(tqfFvalDlg::kDropSubListsLine);
  EXPECT_EQ(grid->currow(), 3) << "the current cell stays";
  w->command(tqfFvalDlg::kReuseLine);
  w->command(5);  // keep the range
  EXPECT_FALSE(grid->autoRowHeight);
  ASSERT_NE(grid->textEditor(), nullptr);
  EXPECT_FALSE(grid->textEditor()->multiLine) << "the cell editor no longer wraps either";
  EXPECT_FALSE(grid->pickListLines);
  menuof(ids, checked, off);
  EXPECT_EQ(checked, (std::vector<int32_t>{5, 10, 24}));
  EXPECT_EQ(off, (std::vector<int32_t>{1, 2, 4})) << "the range can be cleared now";
  w->command(5);
  // Stored with the settings, the next window opens with them.
  w->command(tqfFvalDlg::kSaveLine);
  int32_t wrap = -1, drop = -1;
  CFGgetConfigLong(static_cast<CFGgroup>(10), 1001, wrap, -1);
  CFGgetConfigLong(static_cast<CFGgroup>(10), 1002, drop, -1);
  EXPECT_EQ(wrap, 0);
  EXPECT_EQ(drop, 0);
  auto* next = new tqfFvalDlg(var("cv_l"), 0);
  EXPECT_FALSE(next->wrapcells());
  EXPECT_FALSE(next->dropsublists());
  ASSERT_NE(next->pane()->listpane(), nullptr);
  EXPECT_FALSE(next->pane()->listpane()->autoRowHeight);
  next->wClose(0, 0);
  CFGsetConfigLong(static_cast<CFGgroup>(10), 1001, 1);
  CFGsetConfigLong(static_cast<CFGgroup>(10), 1002, 1);
  CFGsetConfigLong(static_cast<CFGgroup>(10), 1000, 0);

  // The tool bar: a click on the Null tool makes an empty text null; the
  // print tool acts only on a list.
  fldfnxn s = var("cv_s");
  auto* text = new tqfFvalDlg(s, 0);
  tqfFvalTools* tools = text->toolbar();
  ASSERT_NE(tools, nullptr);
  ASSERT_EQ(tools->tools().size(), 6u);
  EXPECT_FALSE(tools->enabled(tools->tools()[2]));
  EXPECT_FALSE(tools->tools()[2].shown) << "the print tool is on the bar only while a list shows";
  EXPECT_TRUE(w->toolbar()->tools()[2].shown);
  EXPECT_TRUE(w->toolbar()->enabled(w->toolbar()->tools()[2]));
  EXPECT_FALSE(w->toolbar()->tools()[3].shown || w->toolbar()->tools()[4].shown || w->toolbar()->tools()[5].shown)
      << "no binary editor tools for a list";
  const qrect null = tools->toolrect(1);
  const int32_t v = (null.top + null.bottom) / 2, h = (null.left + null.right) / 2;
  EXPECT_EQ(tools->hit(qpoint{v, h}), 1);
  WNDsendMessage(tools->hwnd(), kWMlButtonDown, 0, WNDpackPoint(v, h));
  WNDsendMessage(tools->hwnd(), kWMlButtonUp, 0, WNDpackPoint(v, h));
  EXPECT_TRUE(text->pane()->isnull());
  fldval now;
  dmcGetfval(s, fftAnyChar, 255, now);
  EXPECT_TRUE(now.isnull());
  // The windows go: the tests after open their own.
  w->setreuse(false);
  text->wClose(0, 0);
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

TEST_F(ValueWindows, BinaryValuesInTheirEditor) {
  fldfnxn b = var("cv_b");
  fldval v;
  const std::vector<uchar> d = bytes({1, 2, 3});
  v.setbinary(kBinary, d.data(), 3, 0);
  ASSERT_EQ(dmcPutfval(b, v), 0);
  ASSERT_EQ(doFval(b, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kBinaryPane);
  tqfFldvalBinary* grid = w->pane()->binarypane();
  EXPECT_EQ(grid->model().bytes(), d);
  EXPECT_EQ(grid->cell(1, 2), "01");
  // Typing 7 and F stores 0x7F and moves to the next byte.
  grid->gotoOffset(1);
  EXPECT_TRUE(grid->typedigit('7'));
  EXPECT_TRUE(grid->typedigit('F'));
  EXPECT_EQ(grid->currentoffset(), 2);
  // The status line follows the cell with its offset.
  EXPECT_NE(w->statustext(2).find("offset 00000002"), std::string::npos) << w->statustext(2);
  grid->gotoOffset(0);
  EXPECT_NE(w->statustext(2).find("offset 00000000"), std::string::npos) << w->statustext(2);
  // Going to offset 1F extends the value to 32 bytes.
  EXPECT_EQ(w->command(binaryedit::kGotoOffset, 0, "1f"), 0);
  EXPECT_EQ(grid->model().length(), 32);
  EXPECT_EQ(w->command(binaryedit::kGotoOffset, 0, "123456789"), binaryedit::kErrBadOffset);
  EXPECT_TRUE(w->pane()->saveField(0));
  fldval back;
  dmcGetfval(b, kBinary, 0, back);
  EXPECT_EQ(back.getbinlen(), 32);
}

// What the user types goes to the editor over the current byte cell:
// hexadecimal digits (one digit stores 0x0d when the user moves on, two
// move on by themselves), other characters are refused, tab and shift tab
// step over the character column, a click on a character takes its byte,
// and typing past the end of a full page extends the value.
TEST_F(ValueWindows, TheUsersTypingGoesToTheByteCellsEditor) {
  std::vector<uchar> d(20, 0x11);
  tqfFvalDlg* w = nullptr;
  tqfFldvalBinary* grid = openbinary(d, w);
  ASSERT_NE(grid, nullptr);
  tqfBinaryEdit* edit = grid->celledit();
  ASSERT_NE(edit, nullptr) << "the grid made its byte editor";
  EXPECT_EQ(grid->celleditor(), nullptr) << "and no second, plain one";
  // Focused as a click gives it, then drawn: the editor is current.
  tqfld::setFocusField(grid);
  tqfld::setFocusField(edit);
  wndevents::updateWindows();
  ASSERT_EQ(tqfld::smCurField, edit);
  const auto type = [&](qkey k) {
    tqfld* f = tqfld::smCurField;
    return f->key(f->hwnd(), kWMkeyDown, &k, 1);
  };
  const auto chars = [&](const char* text) {
    for (const char* c = text; *c; ++c) type(makekey(static_cast<uchar>(*c), 0, 0, 0));
  };
  const auto at = [&] { return grid->currentoffset(); };
  // Two digits: the byte, and on to the next.
  chars("7f");
  EXPECT_EQ(grid->model().bytes()[0], 0x7F);
  EXPECT_EQ(at(), 1);
  EXPECT_EQ(edit->gettext(), "11") << "the next cell's byte is in the editor";
  // One digit, then a move by the arrow key: 0x07.
  chars("7");
  EXPECT_EQ(grid->model().bytes()[1], 0x11) << "not stored before the user moves on";
  type(makekey(vkDown, 0, 0, 0));
  EXPECT_EQ(grid->model().bytes()[1], 0x07);
  EXPECT_EQ(at(), 17);
  // Other characters are refused.
  chars("g!");
  EXPECT_EQ(edit->gettext(), "11");
  EXPECT_FALSE(edit->modified());
  // Tab from the row's last byte goes to the next row's first; shift tab
  // back to the last byte of the row before.
  grid->gotoOffset(15);
  type(makekey(vkTab, 0, 0, 0));
  EXPECT_EQ(grid->curcol(), 2);
  EXPECT_EQ(at(), 16);
  type(makekey(vkTab, 1, 0, 0));
  EXPECT_EQ(grid->curcol(), 17);
  EXPECT_EQ(at(), 15);
  // Home and end: the page's first byte, the cell past the end.
  type(makekey(vkEnd, 0, 0, 0));
  EXPECT_EQ(at(), 20);
  chars("a");
  type(makekey(vkHome, 0, 0, 0));
  EXPECT_EQ(at(), 0);
  ASSERT_EQ(grid->model().length(), 21) << "a digit past the end extends the value";
  EXPECT_EQ(grid->model().bytes()[20], 0x0A);
  // A click on the third character of row 1 takes byte 2 (the pane made
  // wide enough to show the characters).
  qrect was;
  grid->getHwndRect(&was);
  WNDmoveWindow(grid->hwnd(), was.left, was.top, 1000, was.bottom - was.top + 1, 0);
  const qrect chr = grid->cellRect(1, 18);
  qpoint p{static_cast<int16_t>(chr.top + 3), 0};
  const std::string row1 = grid->cell(1, 18);
  GDItextSpecStruct spec = grid->textspec();
  p.h = static_cast<int16_t>(chr.left + 1 + GDIcharWidth(static_cast<uchar>(row1[0]), &spec) +
                             GDIcharWidth(static_cast<uchar>(row1[1]), &spec) + 1);
  grid->mouse(grid->hwnd(), kWMlButtonDown, nullptr, &p, 1);
  grid->mouse(grid->hwnd(), kWMlButtonUp, nullptr, &p, 1);
  EXPECT_EQ(at(), 2);
  EXPECT_EQ(grid->curcol(), 4);
  // Nothing is pasted into a byte.
  FLDeditFlags flags;
  edit->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags));
  EXPECT_EQ(flags.on[FLDeditFlags::kPaste], 0);
  EXPECT_EQ(flags.on[FLDeditFlags::kSelectAll], 1);
  // A full page: the next page is empty, and typing there extends it.
  std::vector<uchar> page(binaryedit::kPage, 0x22);
  grid->setHandle(page.data(), binaryedit::kPage);
  grid->setFocus();
  EXPECT_EQ(w->command(binaryedit::kNextPage), 0);
  EXPECT_EQ(at(), binaryedit::kPage);
  chars("5");
  type(makekey(vkRight, 0, 0, 0));
  type(makekey(vkTab, 0, 0, 0));
  ASSERT_EQ(grid->model().length(), binaryedit::kPage + 1);
  EXPECT_EQ(grid->model().bytes().back(), 0x05);
  // Leaving the editor stores the value into the variable.
  EXPECT_TRUE(w->pane()->saveField(0));
  fldval back;
  fldfnxn b = var("cv_b");
  dmcGetfval(b, kBinary, 0, back);
  EXPECT_EQ(back.getbinlen(), binaryedit::kPage + 1);
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The binary editor asks before it changes the bytes: deleting one byte
// or a range, moving the selection, going beyond the end, replacing
// (unless the user ticked the box that stops that question); a No leaves
// the bytes as they were.
TEST_F(ValueWindows, TheBinaryEditorAsksBeforeItChangesTheBytes) {
  fldfnxn b = var("cv_b");
  fldval v;
  const std::vector<uchar> d = bytes({1, 2, 3, 4, 5, 6});
  v.setbinary(kBinary, d.data(), 6, 0);
  ASSERT_EQ(dmcPutfval(b, v), 0);
  ASSERT_EQ(doFval(b, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kBinaryPane);
  tqfFldvalBinary* grid = w->pane()->binarypane();
  const auto select = [&](int32_t from, int32_t to) {
    grid->gotoOffset(from);
    w->command(binaryedit::kMarkStart);
    grid->gotoOffset(to);
    w->command(binaryedit::kMarkEnd);
  };
  struct change {
    int32_t command;
    const char* answer;
    int32_t from, to, at;  // the selection, then the cell it runs at
    int32_t asked;
  };
  const change changes[] = {
      {binaryedit::kDeleteSelection, "", 1, 1, 1, 10657},
      {binaryedit::kDeleteSelection, "", 1, 2, 1, 10656},
      {binaryedit::kMoveSelection, "", 0, 1, 4, 10648},
      {binaryedit::kGotoOffset, "1F", 0, 0, 0, 10651},
      {binaryedit::kReplaceUtf8, "ab", 0, 0, 0, 10646},
  };
  for (const change& c : changes) {
    for (const bool yes : {false, true}) {
      grid->setHandle(d.data(), 6);
      select(c.from, c.to);
      grid->gotoOffset(c.at);
      answers.asked.clear();
      answers.yes = yes;
      EXPECT_EQ(w->command(c.command, 0, c.answer), 0) << c.command;
      EXPECT_EQ(answers.asked, std::vector<int32_t>{c.asked}) << c.command;
      EXPECT_EQ(grid->model().bytes() != d, yes) << c.command << (yes ? " yes" : " no");
    }
  }
  answers.yes = true;
  // With the box ticked, replacing asks no more.
  CFGsetConfigLong(static_cast<CFGgroup>(10), 2001, 1);
  grid->setHandle(d.data(), 6);
  select(0, 1);
  answers.asked.clear();
  EXPECT_EQ(w->command(binaryedit::kReplaceNative, 0, "xy"), 0);
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(grid->model().bytes(), bytes({'x', 'y', 3, 4, 5, 6}));
  CFGsetConfigLong(static_cast<CFGgroup>(10), 2001, 0);
}

// The user at the shell's prompt for input: each prompt's text and the
// entry's first value are noted, and answered in turn (OK with a text or
// Cancel) as the shell does, the value into the prompt's target and the
// outcome in the flag.
class promptuser : public gnumservice {
 public:
  struct answer {
    bool ok;
    std::string text;
  };
  int16_t promptforinput(GENpromptForInputArgs& args) override {
    shown.push_back(std::string(args.spec.view()));
    fldval now;
    dmcGetfval(args.target, kCharacter, 0, now);
    str255 first;
    now.getchar(first, 0);
    offered.push_back(std::string(first.view()));
    const answer a = next < answers.size() ? answers[next++] : answer{false, ""};
    if (a.ok) {
      fldval v;
      v.setchar(str255(a.text.c_str(), kCsetNative), 0);
      dmcPutfval(args.target, v);
    }
    if (args.flags & GENpromptForInputArgs::kFromMethod) threadGMvars::current().flag = a.ok ? 1 : 0;
    return 0;
  }
  void reset(std::vector<answer> with) {
    answers = std::move(with);
    next = 0;
    shown.clear();
    offered.clear();
  }
  std::vector<answer> answers;
  size_t next = 0;
  std::vector<std::string> shown, offered;
};

// Going to an offset and replacing with characters ask for what the user
// types; a wrong offset is refused and asked for again; what was typed
// last is offered next time; Cancel, or empty characters, change nothing;
// the flag of the method the debugger holds is kept. The list's go-to
// line asks for a number the same way, its entry empty each time.
TEST_F(ValueWindows, TheValueWindowsPromptForWhatTheUserTypes) {
  promptuser typist;
  gnumservice* const shell = setgnumservice(&typist);
  tqfFldvalBinary::smLastOffsetFval.setchar(str255("", kCsetNative), 0);
  tqfFldvalBinary::smLastCharactersFval.setchar(str255("", kCsetNative), 0);
  const std::vector<uchar> d = bytes({1, 2, 3, 4});
  tqfFvalDlg* w = nullptr;
  tqfFldvalBinary* grid = openbinary(d, w);
  ASSERT_NE(grid, nullptr);
  threadGMvars::current().flag = 1;

  typist.reset({{true, "zz"}, {true, "1F"}});
  answers.messages.clear();
  answers.asked.clear();
  EXPECT_EQ(w->command(binaryedit::kGotoOffset), 0);
  EXPECT_EQ(typist.shown, (std::vector<std::string>{"Go to offset:", "Go to offset:"}));
  EXPECT_EQ(typist.offered, (std::vector<std::string>{"", "zz"}));
  EXPECT_EQ(answers.messages, std::vector<int32_t>{binaryedit::kErrBadOffset});
  EXPECT_EQ(answers.asked, std::vector<int32_t>{10651});
  EXPECT_EQ(grid->model().length(), 32);
  EXPECT_EQ(grid->currentoffset(), 0x1F);
  // Offered again; Cancel goes nowhere.
  grid->gotoOffset(0);
  typist.reset({{false, ""}});
  EXPECT_EQ(w->command(binaryedit::kGotoOffset), 0);
  EXPECT_EQ(typist.offered, std::vector<std::string>{"1F"});
  EXPECT_EQ(grid->currentoffset(), 0);

  // Replacing the first two bytes with characters typed.
  grid->setHandle(d.data(), 4);
  w->command(binaryedit::kMarkStart);
  grid->gotoOffset(1);
  w->command(binaryedit::kMarkEnd);
  typist.reset({{true, "ab"}, {false, ""}, {true, ""}});
  answers.asked.clear();
  EXPECT_EQ(w->command(binaryedit::kReplaceUtf8), 0);
  EXPECT_EQ(typist.shown, std::vector<std::string>{"Characters:"});
  EXPECT_EQ(answers.asked, std::vector<int32_t>{10646});
  EXPECT_EQ(grid->model().bytes(), bytes({'a', 'b', 3, 4}));
  // Cancelled, then empty: nothing asked, nothing changed.
  EXPECT_EQ(w->command(binaryedit::kReplaceUtf16LE), 0);
  EXPECT_EQ(w->command(binaryedit::kReplaceUtf16LE), 0);
  EXPECT_EQ(typist.offered, (std::vector<std::string>{"", "ab", "ab"}));
  EXPECT_EQ(answers.asked, std::vector<int32_t>{10646});
  EXPECT_EQ(grid->model().bytes(), bytes({'a', 'b', 3, 4}));
  EXPECT_EQ(threadGMvars::current().flag, 1);
  w->wClose(0, 0);

  // The list's go-to line: a number from 0 to the line count, else the
  // bell; Cancel does nothing.
  fldfnxn l = var("cv_l");
  fldval lv;
  lv.setlist(charlist(3), 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  ASSERT_EQ(doFval(l, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* lw = front();
  ASSERT_EQ(lw->pane()->currentpane(), tqfFval::kListPane);
  typist.reset({{true, "2"}, {true, "9"}, {false, ""}});
  EXPECT_EQ(lw->command(tqfFvalDlg::kGotoLine), 0);
  EXPECT_EQ(lw->pane()->listpane()->currow(), 3);
  EXPECT_EQ(lw->command(tqfFvalDlg::kGotoLine), 1);
  EXPECT_EQ(lw->command(tqfFvalDlg::kGotoLine), 0);
  EXPECT_EQ(lw->pane()->listpane()->currow(), 3);
  EXPECT_EQ(typist.shown, (std::vector<std::string>(3, "Go to line:")));
  EXPECT_EQ(typist.offered, (std::vector<std::string>(3, "")));
  lw->wClose(0, 0);
  setgnumservice(shell);
  tqwnd::checkwclosed();
}

// The bytes are saved to a file and replaced by a file's, asked first
// (unless the box was ticked); a file that cannot be read shows its error
// and leaves the bytes.
TEST_F(ValueWindows, TheBinaryEditorLoadsAndSavesFiles) {
  const std::string folder = maketempdir("binaryedit");
  ASSERT_FALSE(folder.empty());
  const std::vector<uchar> d = bytes({0, 0x41, 0xFF, 10});
  tqfFvalDlg* w = nullptr;
  tqfFldvalBinary* grid = openbinary(d, w);
  ASSERT_NE(grid, nullptr);
  const std::string path = folder + "/bytes.bin";
  EXPECT_EQ(w->command(binaryedit::kSaveFile, 0, path), 0);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::vector<uchar>(std::istreambuf_iterator<char>(in), {}), d);
  // Another value, then the file's bytes back: asked, changed, page 0.
  const std::vector<uchar> other = bytes({9, 9});
  grid->setHandle(other.data(), 2);
  answers.asked.clear();
  answers.yes = false;
  EXPECT_EQ(w->command(binaryedit::kLoadFile, 0, path), 0);
  EXPECT_EQ(grid->model().bytes(), other) << "the user said no";
  answers.yes = true;
  EXPECT_EQ(w->command(binaryedit::kLoadFile, 0, path), 0);
  EXPECT_EQ(answers.asked, (std::vector<int32_t>{10678, 10678}));
  EXPECT_EQ(grid->model().bytes(), d);
  EXPECT_TRUE(grid->model().changed());
  EXPECT_EQ(grid->currentoffset(), 0);
  // A file that is not there: its error is shown, the bytes stay.
  answers.messages.clear();
  const int32_t err = w->command(binaryedit::kLoadFile, 0, folder + "/none.bin");
  EXPECT_NE(err, 0);
  EXPECT_EQ(answers.messages, std::vector<int32_t>{err});
  EXPECT_EQ(grid->model().bytes(), d);
  // An empty file gives an empty value.
  std::ofstream(folder + "/empty.bin").close();
  EXPECT_EQ(w->command(binaryedit::kLoadFile, 0, folder + "/empty.bin"), 0);
  EXPECT_EQ(grid->model().length(), 0);
  std::filesystem::remove_all(folder);
}

// With a binary value shown, the window's menu carries the binary
// editor's lines, enabled by its state: the selection lines once a start is
// marked, moving only to a byte outside the selection, the next page for a
// value longer than a page, the byte order mark checked when set.
TEST_F(ValueWindows, TheWindowsMenuCarriesTheBinaryEditorsLines) {
  fldfnxn b = var("cv_b");
  fldval v;
  const std::vector<uchar> d(binaryedit::kPage + 10, 7);
  v.setbinary(kBinary, d.data(), static_cast<int32_t>(d.size()), 0);
  ASSERT_EQ(dmcPutfval(b, v), 0);
  ASSERT_EQ(doFval(b, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kBinaryPane);
  tqfFldvalBinary* grid = w->pane()->binarypane();
  // The binary editor's lines: those enabled, those checked.
  const auto lines = [&](std::vector<int32_t>& on, std::vector<int32_t>& checked) {
    std::vector<int32_t> ids, off;
    menulines(w, ids, checked, off);
    const auto binary = [](int32_t id) { return id >= binaryedit::kNextPage && id <= binaryedit::kSaveFile; };
    on.clear();
    for (const int32_t id : ids)
      if (binary(id) && std::find(off.begin(), off.end(), id) == off.end()) on.push_back(id);
    checked.erase(std::remove_if(checked.begin(), checked.end(), [&](int32_t id) { return !binary(id); }),
                  checked.end());
  };
  std::vector<int32_t> on, checked;
  lines(on, checked);
  EXPECT_EQ(on, (std::vector<int32_t>{1001, 1003, 1004, 1006, 1017, 1019, 1020, 1005}))
      << "nothing selected, on the first page";
  EXPECT_TRUE(checked.empty());
  // The replace line's submenu: a line for each encoding, enabled with a
  // selection.
  const auto replacelines = [&] {
    std::vector<int32_t> enabled;
    qmenu menu, sub;
    EXPECT_TRUE(menu.open(w->menunumber(), str255("", kCsetNative)));
    menu.clear();
    w->setupmenu(menu);
    if (menu.isenabled(tqfFldvalBinary::kReplaceMenu)) enabled.push_back(tqfFldvalBinary::kReplaceMenu);
    EXPECT_TRUE(menu.gethier(tqfFldvalBinary::kReplaceMenu, sub));
    for (int32_t id = binaryedit::kReplaceNative; id <= binaryedit::kReplaceUtf32BE; ++id)
      if (sub.isenabled(id)) enabled.push_back(id);
    EXPECT_EQ(sub.countlines(0), 6);
    menu.close(0, 0);
    return enabled;
  };
  EXPECT_TRUE(replacelines().empty());
  grid->gotoOffset(2);
  EXPECT_EQ(w->command(binaryedit::kMarkStart), 0);
  EXPECT_EQ(w->command(binaryedit::kToggleBom), 0);
  lines(on, checked);
  EXPECT_EQ(on, (std::vector<int32_t>{1001, 1003, 1004, 1006, 1007, 1008, 1009, 1017, 1019, 1020, 1005}))
      << "the cursor is inside";
  EXPECT_EQ(replacelines(), (std::vector<int32_t>{10680, 1011, 1012, 1013, 1014, 1015, 1016}));
  EXPECT_EQ(checked, std::vector<int32_t>{1017});
  grid->gotoOffset(6);
  lines(on, checked);
  EXPECT_NE(std::find(on.begin(), on.end(), 1010), on.end()) << "a byte outside the selection takes it";
  EXPECT_EQ(w->command(binaryedit::kNextPage), 0);
  lines(on, checked);
  EXPECT_NE(std::find(on.begin(), on.end(), 1002), on.end());
  EXPECT_EQ(std::find(on.begin(), on.end(), 1001), on.end()) << "the last page";
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A modal value window goes over the front window, below and right of
// its title bar by the bar's height; one that would reach beyond the
// screen is centred on it, keeping its size.
TEST_F(ValueWindows, AModalWindowGoesOverTheFrontWindowOrIsCentred) {
  const qrect screen{0, 0, 1000, 1200};
  struct place {
    qrect frame, client, wanted, expected;
  };
  const place cases[] = {
      // A title bar 22 high: moved by 22 down and right.
      {{100, 200, 500, 700}, {122, 200, 500, 700}, {0, 0, 300, 420}, {122, 222, 422, 642}},
      // No title bar: at the front window's corner.
      {{100, 200, 500, 700}, {100, 200, 500, 700}, {40, 40, 340, 460}, {100, 200, 400, 620}},
      // Beyond the bottom and beyond the right: centred.
      {{800, 200, 990, 700}, {822, 200, 990, 700}, {0, 0, 300, 420}, {350, 390, 650, 810}},
      {{100, 900, 500, 1190}, {122, 900, 500, 1190}, {0, 0, 300, 420}, {350, 390, 650, 810}},
  };
  for (const place& c : cases) {
    const qrect got = tqfFvalDlg::modalplace(c.wanted, c.frame, c.client, screen);
    EXPECT_EQ(got.top, c.expected.top) << c.frame.top << "," << c.frame.left;
    EXPECT_EQ(got.left, c.expected.left) << c.frame.top << "," << c.frame.left;
    EXPECT_EQ(got.bottom, c.expected.bottom);
    EXPECT_EQ(got.right, c.expected.right);
  }
}

TEST_F(ValueWindows, ReadOnlyRuleAndBreakpointLines) {
  fldfnxn h;
  h.fn = 100;
  h.xn = 61;
  EXPECT_TRUE(gIsReadOnlyHashVarOrConstant(h));
  h.xn = 64;
  EXPECT_FALSE(gIsReadOnlyHashVarOrConstant(h));
  h.fn = 123;
  h.xn = 1;
  EXPECT_TRUE(gIsReadOnlyHashVarOrConstant(h));
  // The window's breakpoint lines act on its variable: line 1 breaks on a
  // change, twice removes the entry again.
  fldfnxn n = var("cv_n");
  ASSERT_EQ(doFval(n, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  w->command(1);
  vbrkpttype e;
  EXPECT_GT(qdebugger::getvbrkpt(n, e), 0);
  EXPECT_EQ(e.onchange, 1);
  w->command(1);
  EXPECT_EQ(qdebugger::getvbrkpt(n, e), 0);
  // The variable action 113 opens the value window of the variable.
  fldfnxn s = var("cv_s");
  qdebugger::selfldmenu(113, nullptr, s);
  ASSERT_NE(front(), nullptr);
  EXPECT_TRUE(front()->pane()->getref().equal(s, 0));
}

}  // namespace
}  // namespace methtest

namespace methtest {
namespace {

TEST_F(ValueWindows, TheVariableListShowsAndChangesTheScopesValues) {
  fldfnxn n = var("cv_n");
  fldval v;
  v.setlong(3);
  ASSERT_EQ(dmcPutfval(n, v), 0);
  // Keep the minimum and maximum of cv_n.
  qdebugger::selfldmenu(105, nullptr, n);
  ASSERT_EQ(doVlist(n, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  std::vector<tqfVlist::valuerow> rows = list->rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "cv_s");
  EXPECT_EQ(rows[1].name, "cv_n");
  // The variable the list was opened for is its current row, also when
  // the list is asked for again with another variable of the scope.
  EXPECT_EQ(list->grid()->currow(), 3);
  EXPECT_EQ(list->statustext(1), "cv_n");
  ASSERT_EQ(doVlist(var("cv_s"), 0, 0), 0);
  ASSERT_EQ(tqfVlist::ofwindow(tqwnd::topWindow()), list);
  EXPECT_EQ(list->grid()->currow(), 2);
  EXPECT_EQ(rows[1].value, "3");
  EXPECT_FALSE(rows[1].type.empty());
  // The minimum and maximum are shown once the variable breakpoint has
  // seen a value; other rows say they are not tracked.
  EXPECT_NE(rows[0].minimum, rows[1].minimum);
  EXPECT_EQ(list->setvalue(2, "12"), 0);
  EXPECT_EQ(text("cv_n"), "12");
  EXPECT_EQ(list->setvalue(2, "twelve"), 1);
  EXPECT_EQ(list->setvalue(1, std::string(32001, 'x')), 20072);
  EXPECT_EQ(list->setvalue(1, "abc"), 0);
  EXPECT_EQ(list->rows()[0].value, "abc");
  // The grid shows the rows under their headings.
  ASSERT_NE(list->grid(), nullptr);
  EXPECT_EQ(list->grid()->cell(1, 1), "Name");
  EXPECT_EQ(list->grid()->cell(2, 5), "abc");
  EXPECT_EQ(list->grid()->cell(3, 5), "12");
  // Untracked rows say so; a tracked row is empty until it sees a value.
  EXPECT_EQ(list->grid()->cell(2, 3), "-");
  EXPECT_EQ(list->grid()->cell(3, 3), "");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(list->getwnd()->window()->backbuffer(), "variable_list", golden::kIdeWindows));
}

// The hash variables open on the group of the one named, in the group's
// order; the strip's tabs choose another group.
TEST_F(ValueWindows, HashVariablesAreListedByGroup) {
  fldfnxn hash;
  hash.loc.app = host.get();
  hash.fn = kFnHash;
  hash.xn = 81;
  ASSERT_EQ(tqfVlist::hashgroup(81), 3);
  EXPECT_EQ(tqfVlist::hashgroup(999), 1);
  ASSERT_EQ(doVlist(hash, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tabs().size(), 9u);
  EXPECT_EQ(list->currenttab(), 3);
  const std::vector<int16_t> order = {240, 101, 111, 112, 118, 126, 81, 93};
  std::vector<int16_t> shown;
  for (const tqfVlist::valuerow& r : list->rows()) shown.push_back(r.ref.xn);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(std::find(shown.begin(), shown.end(), 81), shown.end());
  // In the group's order: each listed item comes later in it than the last.
  size_t at = 0;
  for (const int16_t item : shown) {
    const auto it = std::find(order.begin() + static_cast<std::ptrdiff_t>(at), order.end(), item);
    ASSERT_NE(it, order.end()) << item;
    at = static_cast<size_t>(it - order.begin()) + 1;
  }
  EXPECT_TRUE(list->choosetab(7));
  for (const tqfVlist::valuerow& r : list->rows()) EXPECT_TRUE(r.ref.xn >= 1 && r.ref.xn <= 60) << r.ref.xn;
  EXPECT_FALSE(list->choosetab(10));
  EXPECT_EQ(list->currenttab(), 7);
}

// A class's scopes on the strip: a code class has no instance tab and a
// method that does not run no local or parameter tabs; a class inheriting
// lists its superclass's variables after its own, a name it has itself
// (in any case) hiding the inherited one.
TEST_F(ValueWindows, ScopeTabsAndInheritedVariables) {
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tabs(), (std::vector<std::string>{"Task", "Class"}));
  EXPECT_EQ(list->currenttab(), 2);
  EXPECT_NE(std::string(list->gettitle().view()).find("Vals"), std::string::npos);
  EXPECT_EQ(list->getwnd()->gettitle(), std::string(list->gettitle().view()));
  EXPECT_FALSE(list->choosetab(3));
  EXPECT_TRUE(list->choosetab(1));
  EXPECT_EQ(list->getref().fn, kFnTaskVar);
  EXPECT_EQ(list->currenttab(), 1);
  // A tab picked on the strip itself changes the scope as well.
  ASSERT_NE(list->strip(), nullptr);
  list->strip()->setCurrentTab(2);
  EXPECT_EQ(list->getref().fn, kFnClassVar);
  EXPECT_EQ(list->currenttab(), 2);

  const int32_t sub = add("Sub", kFmtObject);
  fldval super;
  super.setchar(libtest::nm("Vals"), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  addvar(host.get(), sub, 121, "CV_N", kNumber);
  addvar(host.get(), sub, 121, "cv_own", kNumber);
  fldfnxn own;
  {
    locptype at;
    at.app = host.get();
    at.cls = sub + locptype::kClassBase;
    ASSERT_TRUE(tqclientsvc::findname(at, str255("cv_own", kCsetNative), own, 0));
  }
  list->setFnXn(own, 0);
  EXPECT_EQ(list->tabs(), (std::vector<std::string>{"Task", "Class", "Instance"}));
  std::vector<std::string> names;
  for (const tqfVlist::valuerow& r : list->rows()) names.push_back(r.name + (r.inherited ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"CV_N", "cv_own", "cv_s*", "cv_l*", "cv_b*"}));
  EXPECT_EQ(list->inheritedstart(), 2);
  // The inherited rows' values are the superclass's.
  fldfnxn s = var("cv_s");
  fldval v;
  v.setchar(str255("from the superclass", kCsetNative), 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  EXPECT_EQ(list->rows()[2].value, "from the superclass");
  // The editor of a cell takes its row's colour: the inherited colour on
  // the rows of inherited variables.
  for (const auto& [row, inherited] : {std::pair{2, false}, std::pair{3, false}, std::pair{4, true}}) {
    ASSERT_TRUE(list->grid()->setCurrentCell(row, 1));
    ASSERT_NE(list->grid()->celleditor(), nullptr);
    EXPECT_EQ(list->grid()->celleditor()->textspec().colour,
              inherited ? tqfld::inheritedColour() : 0x80000008u) << row;
  }
  // The other cells of inherited rows are drawn in that colour too (made
  // pure red here, so that text of it shows among the window's pixels).
  {
    int32_t kept = 0;
    CFGgetConfigLong(cfgPrefs, cfgPrefColour1, kept, static_cast<int32_t>(0x80000026u));
    CFGsetConfigLong(cfgPrefs, cfgPrefColour1, 0x0000FF);
    ASSERT_TRUE(list->grid()->setCurrentCell(2, tqfFldValuesGrid::kValueColumn));
    list->grid()->inval(nullptr);
    wndevents::updateWindows();
    OSwindow* w = list->getwnd()->window();
    const auto redtext = [&](int32_t row) {
      const qrect cell = list->grid()->shownCellRect(row - 1, 0);
      qpoint from{cell.top, cell.left}, to{cell.bottom, cell.right};
      WNDmapWindowPoint(list->grid()->hwnd(), list->hwnd(), &from);
      WNDmapWindowPoint(list->grid()->hwnd(), list->hwnd(), &to);
      int32_t red = 0;
      for (int32_t y = from.v; y < to.v; ++y)
        for (int32_t x = from.h; x < to.h; ++x) {
          const uint32_t p = wndfx::pixel(w, x, y);
          if ((p & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90 && ((p >> 16) & 0xFF) < 90) ++red;
        }
      return red;
    };
    EXPECT_EQ(redtext(3), 0);  // cv_own, an own row
    EXPECT_GT(redtext(5), 0);  // cv_l, inherited and not current
    EXPECT_GT(redtext(6), 0);
    CFGsetConfigLong(cfgPrefs, cfgPrefColour1, kept);
  }
  // The menu's field lines act on the current row: keep its range.
  ASSERT_TRUE(list->grid()->setCurrentCell(4, tqfFldValuesGrid::kValueColumn));
  EXPECT_TRUE(list->command(5));
  vbrkpttype e;
  ASSERT_GT(qdebugger::getvbrkpt(list->rows()[2].ref, e), 0);
  EXPECT_EQ(e.range, 1);
  EXPECT_EQ(list->rows()[2].minimum, "");
  const bool reuse = list->getreuse();
  EXPECT_TRUE(list->command(10));
  EXPECT_NE(list->getreuse(), reuse);
  EXPECT_FALSE(list->command(99));
}

// The full value of the current row in the value pane under the grid: it
// follows the current row, and what is typed there is stored; the status
// bar follows the current row too.
// The variable list's line 24 turns its value pane's qualified column
// names off and on; line 11 stores the setting, which the next variable
// list starts with.
TEST_F(ValueWindows, TheVariableListsLine24SetsQualifiedNamesAndIsStored) {
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->valuepane(), nullptr);
  EXPECT_TRUE(list->valuepane()->qualifiednames());
  EXPECT_TRUE(list->command(24));
  EXPECT_FALSE(list->valuepane()->qualifiednames());
  EXPECT_TRUE(list->command(11));
  int32_t stored = -1;
  CFGgetConfigLong(cfgValueList, 1004, stored, -1);
  EXPECT_EQ(stored, 0);
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* next = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next->valuepane(), nullptr);
  EXPECT_FALSE(next->valuepane()->qualifiednames()) << "started from the stored setting";
  EXPECT_TRUE(next->command(24));
  EXPECT_TRUE(next->valuepane()->qualifiednames());
  EXPECT_TRUE(next->command(11));
}

// Lines 22 and 23 of the variable list turn its value pane's wrapped
// cells and sub-lists in drop lists on and off, reach the list the pane
// shows, and are stored as items 1002 and 1003 for the next window.
TEST_F(ValueWindows, TheVariableListsLines22And23SetThePanesGridOptions) {
  fldval lv;
  lv.setlist(charlist(1), 1, 0);
  fldfnxn l = var("cv_l");
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  ASSERT_EQ(doVlist(l, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  tqfFval* pane = list->valuepane();
  ASSERT_NE(pane, nullptr);
  pane->setFnXn(l, 1);
  ASSERT_EQ(pane->currentpane(), tqfFval::kListPane);
  tqfFldDataGrid* grid = pane->listpane();
  ASSERT_NE(grid, nullptr);
  struct option {
    int32_t line, item;
    bool (tqfFval::*on)() const;
    uchar tqfFldDataGrid::*flag;
  };
  const bool wrapped = pane->wrapcells(), dropped = pane->dropsublists();
  for (const option o : {option{22, 1002, &tqfFval::wrapcells, &tqfFldDataGrid::autoRowHeight},
                         option{23, 1003, &tqfFval::dropsublists, &tqfFldDataGrid::pickListLines}}) {
    const bool before = (pane->*o.on)();
    EXPECT_EQ(grid->*o.flag != 0, before) << o.line;
    EXPECT_TRUE(list->command(o.line));
    EXPECT_NE((pane->*o.on)(), before) << o.line;
    EXPECT_NE(grid->*o.flag != 0, before) << o.line << ": the list pane follows";
    EXPECT_TRUE(list->command(11));
    int32_t stored = -1;
    CFGgetConfigLong(cfgValueList, o.item, stored, -1);
    EXPECT_EQ(stored != 0, !before) << o.item;
  }
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* next = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->valuepane()->wrapcells(), !wrapped) << "started from the stored setting";
  EXPECT_EQ(next->valuepane()->dropsublists(), !dropped);
  EXPECT_EQ(next->valuepane()->listpane()->autoRowHeight != 0, !wrapped);
  // Back as they were for the tests after.
  EXPECT_TRUE(next->command(22));
  EXPECT_TRUE(next->command(23));
  EXPECT_TRUE(next->command(11));
  next->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The variable list of a component object's instance variables shows its
// properties: one row each with its type and value, the title naming the
// object; a value typed into a property row is assigned to the property,
// a constant's name as its number; a session's password is never shown.
TEST_F(ValueWindows, AComponentObjectsPropertiesAreListedAndSet) {
  plugintest::componentfolder folder(std::vector<std::pair<const char*, const char*>>{
      {ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}, {ZEMRA_DAMS, "ZMSQLDAM.comp"}});
  short err = 0;
  std::unique_ptr<objectinst> counter(
      objectinst::make(str255(".SampleObjects.Samples\\Counter", kCsetNative), host.get(), err));
  ASSERT_NE(counter, nullptr) << err;
  fldfnxn ivars;
  ivars.loc = locptype(counter.get(), counter->getfref());
  ivars.fn = 126;
  auto* list = new tqfVlist(ivars, 0);
  ASSERT_EQ(list->getExtObjInst(), counter.get());
  EXPECT_TRUE(list->propertiesshown()) << "an object of no class has only its properties";
  EXPECT_EQ(list->tabs().size(), 1u);
  EXPECT_EQ(list->currenttab(), 1);
  EXPECT_NE(std::string(list->gettitle().view()).find("Counter"), std::string::npos) << list->gettitle().view();
  const auto rowof = [&](const char* name) {
    for (const tqfVlist::valuerow& r : list->rows())
      if (r.name == name) return r;
    return tqfVlist::valuerow{};
  };
  const std::vector<tqfVlist::valuerow> rows = list->rows();
  std::vector<std::string> names;
  for (const tqfVlist::valuerow& r : rows) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"$value", "$step", "$label", "$direction"}));
  EXPECT_GT(rowof("$value").property, 0);
  EXPECT_EQ(rowof("$value").value, "0");
  EXPECT_EQ(rowof("$step").value, "1");
  EXPECT_NE(rowof("$label").type.find("Character"), std::string::npos) << rowof("$label").type;
  EXPECT_FALSE(rowof("$value").readonly);
  // Typed values reach the properties.
  const auto rownumber = [&](const char* name) {
    for (size_t n = 0; n < rows.size(); ++n)
      if (rows[n].name == name) return static_cast<int32_t>(n) + 1;
    return 0;
  };
  EXPECT_EQ(list->setvalue(rownumber("$value"), "41"), 0);
  EXPECT_EQ(list->setvalue(rownumber("$label"), "pears"), 0);
  EXPECT_EQ(list->setvalue(rownumber("$direction"), "kCounterDown"), 0);
  EXPECT_EQ(rowof("$value").value, "41");
  EXPECT_EQ(rowof("$label").value, "pears");
  EXPECT_EQ(rowof("$direction").value, "2") << "the constant's number";
  // The full value of a property row shows in the pane, and what is typed
  // there reaches the property.
  EXPECT_TRUE(list->command(21));
  ASSERT_TRUE(list->grid()->setCurrentCell(rownumber("$label") + 1, tqfFldValuesGrid::kValueColumn));
  tqfFval* pane = list->valuepane();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->currentpane(), tqfFval::kTextPane);
  EXPECT_EQ(pane->textpane()->gettext(), "pears");
  pane->textpane()->settext("plums");
  EXPECT_TRUE(list->saveFldValue());
  EXPECT_EQ(rowof("$label").value, "plums");
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  // A session object's password is never read and cannot be typed.
  std::unique_ptr<objectinst> session(objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative)));
  ASSERT_NE(session, nullptr);
  fldfnxn svars;
  svars.loc = locptype(session.get(), session->getfref());
  svars.fn = 126;
  auto* sessions = new tqfVlist(svars, 0);
  bool listed = false;
  for (const tqfVlist::valuerow& r : sessions->rows())
    if (r.name == "$password") {
      listed = true;
      EXPECT_EQ(r.value, tqfVlist::gHidePassword);
      EXPECT_TRUE(r.readonly);
      EXPECT_FALSE(sessions->propertyref(r).irefset()) << "nor shown in the value pane";
    }
  EXPECT_TRUE(listed);
  sessions->wClose(0, 0);
  tqwnd::checkwclosed();
  // An object of a class has no properties tab.
  fldfnxn own = var("cv_n");
  auto* plain = new tqfVlist(own, 0);
  EXPECT_EQ(plain->getExtObjInst(), nullptr);
  EXPECT_FALSE(plain->propertiesshown());
  for (const std::string& tab : plain->tabs()) EXPECT_EQ(tab.find("Properties"), std::string::npos) << tab;
  plain->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The variable list's menu: the current row's breakpoint lines (also
// with the debugger closed), then the window's own lines checked as its
// options stand; its tool bar drops the menu down and has the Null tool,
// which acts on a row whose variable can change.
TEST_F(ValueWindows, TheVariableListsMenuAndToolBarFollowTheCurrentRow) {
  fldfnxn n = var("cv_n");
  auto* list = new tqfVlist(n, 0);
  ASSERT_NE(list->toolbar(), nullptr);
  ASSERT_TRUE(list->grid()->setCurrentCell(3, tqfFldValuesGrid::kValueColumn));
  ASSERT_EQ(list->rows()[1].name, "cv_n");
  const auto menuof = [&](std::vector<int32_t>& ids, std::vector<int32_t>& checked, std::vector<int32_t>& off) {
    menulines(list, ids, checked, off);
  };
  std::vector<int32_t> ids, checked, off;
  menuof(ids, checked, off);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 21, 22, 23, 24}));
  EXPECT_EQ(off, std::vector<int32_t>{4}) << "no calculation to edit yet";
  // Keeping the range and showing the full value: both checked.
  EXPECT_TRUE(list->command(5));
  EXPECT_TRUE(list->command(tqfVlist::kMenuFullValue));
  menuof(ids, checked, off);
  EXPECT_EQ(off, std::vector<int32_t>{4});
  EXPECT_NE(std::find(checked.begin(), checked.end(), 5), checked.end());
  EXPECT_NE(std::find(checked.begin(), checked.end(), 21), checked.end());
  EXPECT_TRUE(list->command(5));
  EXPECT_TRUE(list->command(tqfVlist::kMenuFullValue));
  // The Null tool follows the row: a variable that can change.
  const std::vector<tqfFvalTools::tool>& tools = list->toolbar()->tools();
  ASSERT_EQ(tools.size(), 5u);
  EXPECT_TRUE(list->toolbar()->enabled(tools[0]));
  EXPECT_TRUE(list->toolbar()->enabled(tools[1]));
  EXPECT_FALSE(tools[2].shown || tools[3].shown || tools[4].shown) << "no binary editor tools without a binary value";
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  fldfnxn constant;
  constant.fn = 123;
  constant.xn = 1;
  auto* constants = new tqfVlist(constant, 0);
  ASSERT_TRUE(constants->grid()->setCurrentCell(2, tqfFldValuesGrid::kValueColumn));
  EXPECT_FALSE(constants->toolbar()->enabled(constants->toolbar()->tools()[1])) << "a constant cannot change";
  constants->wClose(0, 0);
  tqwnd::checkwclosed();
}

// With the full value shown in its binary editor, the variable list's
// menu carries the editor's lines and runs them; the byte order mark
// option is stored with the window's settings and taken by the next
// binary editor.
TEST_F(ValueWindows, TheVariableListRunsTheBinaryEditorsLines) {
  CFGsetConfigLong(cfgValueList, 1005, 0);
  fldfnxn b = var("cv_b");
  fldval v;
  const std::vector<uchar> d = bytes({1, 2, 3});
  v.setbinary(kBinary, d.data(), 3, 0);
  ASSERT_EQ(dmcPutfval(b, v), 0);
  const auto open = [&]() -> tqfVlist* {
    auto* list = new tqfVlist(b, 0);
    const std::vector<tqfVlist::valuerow> all = list->rows();
    for (size_t n = 0; n < all.size(); ++n) {
      if (all[n].name == "cv_b") {
        EXPECT_TRUE(list->grid()->setCurrentCell(static_cast<int32_t>(n) + 2, 2));
      }
    }
    // The full value, unless the stored settings show it already.
    if (list->shownbinary() == nullptr) {
      EXPECT_TRUE(list->command(tqfVlist::kMenuFullValue));
    }
    return list;
  };
  tqfVlist* list = open();
  ASSERT_NE(list, nullptr);
  tqfFldvalBinary* binary = list->shownbinary();
  ASSERT_NE(binary, nullptr);
  std::vector<int32_t> ids, checked, off;
  menulines(list, ids, checked, off);
  EXPECT_NE(std::find(ids.begin(), ids.end(), binaryedit::kGotoOffset), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), binaryedit::kToggleBom), ids.end());
  EXPECT_TRUE(list->command(binaryedit::kMarkStart));
  EXPECT_TRUE(binary->model().hasselection());
  EXPECT_TRUE(list->command(binaryedit::kToggleBom));
  EXPECT_TRUE(binary->model().bom());
  EXPECT_TRUE(list->command(tqfVlist::kMenuSave));
  int32_t stored = -1;
  CFGgetConfigLong(cfgValueList, 1005, stored, -1);
  EXPECT_EQ(stored, 1);
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  list = open();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->shownbinary(), nullptr);
  EXPECT_TRUE(list->shownbinary()->model().bom());
  // Without the full value shown the lines are not the list's.
  EXPECT_TRUE(list->command(tqfVlist::kMenuFullValue));
  EXPECT_EQ(list->shownbinary(), nullptr);
  EXPECT_FALSE(list->command(binaryedit::kToggleBom));
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  CFGsetConfigLong(cfgValueList, 1005, 0);
  CFGsetConfigLong(cfgValueList, 1000, 0);
}

// An item reference variable's row shows the full name of its item; a
// name typed there becomes the item it names, an empty one none.
TEST_F(ValueWindows, AnItemReferenceRowShowsAndTakesItsItemsName) {
  addvar(host.get(), cls, 121, "cv_i", kItemref);
  runmethod(cls, 0);
  fldfnxn i = var("cv_i");
  auto* list = new tqfVlist(i, 0);
  const auto row = [&]() -> std::pair<int32_t, tqfVlist::valuerow> {
    const std::vector<tqfVlist::valuerow> all = list->rows();
    for (size_t n = 0; n < all.size(); ++n)
      if (all[n].name == "cv_i") return {static_cast<int32_t>(n) + 1, all[n]};
    return {0, {}};
  };
  ASSERT_GT(row().first, 0);
  if (row().second.readonly) {
    // Null, as every null value it is made empty first.
    ASSERT_TRUE(list->grid()->setCurrentCell(row().first + 1, tqfFldValuesGrid::kValueColumn));
    EXPECT_TRUE(list->command(tqfVlist::kNullTool));
  }
  EXPECT_FALSE(row().second.readonly);
  EXPECT_EQ(list->setvalue(row().first, "$root.$prefs"), 0);
  EXPECT_EQ(row().second.value, "$root.$prefs");
  fldval* held = nullptr;
  ASSERT_TRUE(dmcGetfvalp(i, held));
  ASSERT_NE(held->getliveitem(), nullptr) << "the variable holds the item";
  // The value held reads as text "1" while it holds an item, "0" for the
  // empty item; the variable read through its reference to nothing is null,
  // which is where a method's walk of a group ends.
  const auto astext = [](fldval v) {
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  EXPECT_EQ(astext(*held), "1");
  EXPECT_EQ(list->setvalue(row().first, ""), 0);
  EXPECT_EQ(row().second.value, "");
  ASSERT_TRUE(dmcGetfvalp(i, held));
  EXPECT_EQ(astext(*held), "0");
  fldval read;
  dmcGetfval(i, kCharacter, 255, read);
  EXPECT_TRUE(read.isnull());
  list->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A field reference is shown, edited and stored as the field it refers
// to; so is an item reference that holds a variable's item. An item
// reference holding another item stays an item reference.
TEST_F(ValueWindows, AReferenceTakesTheTypeOfTheFieldItNames) {
  addvar(host.get(), cls, 121, "cv_i", kItemref);
  runmethod(cls, 0);
  const int32_t file = libtest::addfileclass(host.get(), "fRefs", {{"ff_ref", kFieldreference}});
  ASSERT_GT(file, 0);
  host->addlfarr(file);
  locptype at;
  at.setfref(host.get(), 0);
  fldfnxn r, n = var("cv_n"), i = var("cv_i");
  ASSERT_TRUE(optclick::resolve("ff_ref", at, r));
  tqtrans* trans = threadDMvars::current().currtrans;
  ASSERT_TRUE(trans ? trans->putchain(r, n) : vtPutchain(r, n));
  finfotype info;
  tqclientsvc::getfinfo(r, info, nullptr, 0);
  ASSERT_EQ(info.type, kFieldreference);
  gGetFinfoForFnxn(r, info);
  EXPECT_EQ(info.type, kInteger);
  // cv_i holding the item of cv_n reads as an integer; holding the item
  // of the preferences, as an item reference.
  const auto hold = [&](const std::string& name) {
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(name.size()), errstart = 0, errend = 0;
    EXPECT_EQ(tqitemref::setfromfullname(nullptr, chain, i.loc, kCsetNative,
                                         reinterpret_cast<const uchar*>(name.data()), 0, end, nullptr, errstart,
                                         errend, 0),
              0);
    const bool field = sIsFieldItemRef(chain);
    fldval held;
    held.setitemref(chain, 1);
    EXPECT_TRUE(tqitemref::setreference(i.loc, i, held));
    finfotype got;
    gGetFinfoForFnxn(i, got);
    return std::make_pair(field, got.type);
  };
  EXPECT_EQ(hold("cv_n"), std::make_pair(true, kInteger));
  EXPECT_EQ(hold("$root.$prefs"), std::make_pair(false, kItemref));
  EXPECT_FALSE(sIsFieldItemRef(nullptr));
  // The grid edits the reference's row as an integer: text that is no
  // number is dropped, a number goes into the field referred to.
  fldval zero;
  zero.setlong(0);
  ASSERT_EQ(dmcPutfval(n, zero), 0);
  auto* list = new tqfVlist(r, 0);
  int32_t row = 0;
  const std::vector<tqfVlist::valuerow> all = list->rows();
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k].name == "ff_ref") row = static_cast<int32_t>(k) + 1;
  ASSERT_GT(row, 0);
  EXPECT_FALSE(all[static_cast<size_t>(row - 1)].readonly);
  EXPECT_NE(list->setvalue(row, "seven"), 0);
  EXPECT_EQ(text("cv_n"), "0");
  EXPECT_EQ(list->setvalue(row, "7"), 0);
  EXPECT_EQ(text("cv_n"), "7");
  list->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A list shown is printed under its name with its column names as
// headings, from the File menu's print line (named for the list) or the
// print tool; a list without columns prints nothing.
TEST_F(ValueWindows, TheListShownPrintsUnderItsNameWithItsColumns) {
  short err = 0;
  auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  const char* const names[] = {"code", "amount"};
  for (short c = 1; c <= 2; ++c) {
    finfotype info;
    info.type = kCharacter;
    info.length = 20;
    str255 name(names[c - 1], kCsetNative);
    fresh->addcol(c, info, nullptr);
    ASSERT_EQ(fresh->setcol(c, nullptr, &name), 0);
  }
  for (const char* row : {"AB12", "ZX98"}) {
    int32_t line = 0;
    fresh->insline(line);
    fldval v;
    v.setchar(str255(row, kCsetNative), 0);
    fresh->putcval(line, 1, v);
    v.setchar(str255(std::string(row).substr(2).c_str(), kCsetNative), 0);
    fresh->putcval(line, 2, v);
  }
  tqfFvalDlg* w = showlist(fresh);
  ASSERT_NE(w, nullptr);
  FLDfileState state;
  EXPECT_EQ(w->WndProc(kMsgEditState, 1, reinterpret_cast<intptr_t>(&state)), 1);
  EXPECT_TRUE(state.flags & FLDfileState::kPrint);
  EXPECT_NE(std::string(state.print.view()).find("cv_l"), std::string::npos) << state.print.view();
  textdest dest(path("valuelist.txt"));
  EXPECT_EQ(w->WndProc(tqfld::kMsgEditCommand, 1, 2), 1);
  std::string text = dest.take();
  for (const char* expected : {"cv_l", "code", "amount", "AB12", "ZX98"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
  EXPECT_LT(text.find("code"), text.find("AB12")) << "the headings come first";
  EXPECT_EQ(w->command(tqfFvalDlg::kPrintListLine), 0);
  EXPECT_NE(dest.take().find("ZX98"), std::string::npos) << "the tool prints as well";
  // No columns: nothing printed.
  auto* bare = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  fldfnxn l = var("cv_l");
  fldval lv;
  lv.setlist(bare, 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  EXPECT_FALSE(w->printlist());
}

TEST_F(ValueWindows, TheVariableListShowsTheCurrentRowsFullValue) {
  fldfnxn n = var("cv_n");
  fldval v;
  v.setlong(12);
  ASSERT_EQ(dmcPutfval(n, v), 0);
  ASSERT_EQ(doVlist(n, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->fullvalueshown());
  EXPECT_TRUE(list->command(21));
  ASSERT_TRUE(list->fullvalueshown());
  tqfFval* pane = list->valuepane();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible(0));
  ASSERT_TRUE(list->grid()->setCurrentCell(3, tqfFldValuesGrid::kValueColumn));
  EXPECT_TRUE(pane->getref().equal(n, 0));
  EXPECT_EQ(pane->textpane()->gettext(), "12");
  // The multi-line pane draws its line table: it must hold the value shown.
  const auto& lines = pane->textpane()->lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().start + lines.back().length, 2);
  pane->textpane()->settext("15");
  EXPECT_TRUE(pane->saveField(0));
  EXPECT_EQ(text("cv_n"), "15");
  EXPECT_EQ(list->grid()->cell(3, 5), "15");
  // The user's click would have put the focus into the cell.
  tqfld::setCurField(list->grid()->celleditor());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(list->getwnd()->window()->backbuffer(), "variable_list_full_value",
                              golden::kIdeWindows));
  ASSERT_TRUE(list->grid()->setCurrentCell(2, tqfFldValuesGrid::kValueColumn));
  EXPECT_TRUE(pane->getref().equal(var("cv_s"), 0));
  // The status bar names the current row and its type.
  EXPECT_EQ(list->statustext(1), "cv_s");
  EXPECT_EQ(list->statustext(2), "Character   100");
  ASSERT_TRUE(list->grid()->setCurrentCell(5, tqfFldValuesGrid::kValueColumn));
  EXPECT_EQ(list->statustext(1), "cv_b");
  EXPECT_EQ(list->statustext(2), "Binary  offset 00000000") << "its binary editor's offset";
  ASSERT_TRUE(list->grid()->setCurrentCell(2, tqfFldValuesGrid::kValueColumn));
  EXPECT_TRUE(list->command(21));
  EXPECT_FALSE(pane->isVisible(0));
}

// A modal variable list is a new window that holds its caller until it
// closes.
TEST_F(ValueWindows, AModalVariableListHoldsItsCaller) {
  const viewmenubar bar;
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* plain = tqfVlist::ofwindow(tqwnd::topWindow());
  static int sSeen = 0;
  sSeen = 0;
  const eventpumpproc before = seteventpump([] {
    tqfVlist* v = tqfVlist::ofwindow(tqwnd::topWindow());
    if (v == nullptr || (v->getwnd()->stateFlags & tqwnd::kStateModal) == 0) return false;
    ++sSeen;
    EXPECT_EQ(viewmenu(), std::make_pair(false, true)) << "no View menu over a modal list";
    // Its cell editor keeps the keys when another window is to come
    // forward; leaving for a field of its own is no such request.
    auto* e = dynamic_cast<tqfFldValuesGridEdit*>(v->grid() ? v->grid()->celleditor() : nullptr);
    EXPECT_NE(e, nullptr) << "the grid makes its own value editor";
    if (e != nullptr) {
      const qkey k = makekey();
      EXPECT_EQ(leaveField(e, &k, kEvWindowToFront), 0) << "the null command takes the leaving's place";
      // The request itself, sent to the editor, is refused the same way.
      tqcmd* refused = nullptr;
      e->sendEvent(kEvWindowToFront, 0, k, refused);
      EXPECT_NE(refused, nullptr);
      delete refused;
      EXPECT_EQ(leaveField(e, &k, 0), 1);
    }
    v->wClose(0, 0);
    tqwnd::checkwclosed();
    return true;
  });
  EXPECT_EQ(doVlist(var("cv_n"), 1, 0), 0);
  seteventpump(before);
  EXPECT_EQ(sSeen, 1);
  EXPECT_EQ(tqfVlist::ofwindow(tqwnd::topWindow()), plain);
  EXPECT_EQ(viewmenu(), std::make_pair(true, false));
  // A list that is not modal lets its editor go.
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->grid()->celleditor(), nullptr);
  const qkey k = makekey();
  EXPECT_EQ(leaveField(plain->grid()->celleditor(), &k, kEvWindowToFront), 1);
}

// The value column is edited in place: an edit goes into the variable when
// the cell is left, text that does not convert is dropped; lists, null
// values and character values too long to edit are read-only.
TEST_F(ValueWindows, TheValuesGridEditsValuesInPlace) {
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  tqfFldValuesGrid* grid = list->grid();
  ASSERT_NE(grid, nullptr);
  auto type = [&](int32_t row, const char* what, int32_t leave) {
    EXPECT_TRUE(grid->setCurrentCell(row, tqfFldValuesGrid::kValueColumn));
    tqfStringGridEdit* e = grid->celleditor();
    if (e == nullptr) return true;
    const bool readonly = e->isReadOnly();
    fldval v;
    v.setchar(str255(what, kCsetNative), 0);
    e->setData(v, 0);
    EXPECT_TRUE(grid->setCurrentCell(leave, tqfFldValuesGrid::kValueColumn));
    return readonly;
  };
  ASSERT_NE(grid->celleditor(), nullptr);
  EXPECT_FALSE(type(3, "40", 2));
  EXPECT_EQ(text("cv_n"), "40");
  EXPECT_EQ(grid->cell(3, 5), "40");
  EXPECT_FALSE(type(3, "forty", 2));
  EXPECT_EQ(text("cv_n"), "40");
  EXPECT_EQ(grid->cell(3, 5), "40");
  // The name, type and range columns never take edits.
  EXPECT_TRUE(grid->setCurrentCell(3, 1));
  EXPECT_TRUE(grid->celleditor()->isReadOnly());
  // A list cannot change here.
  EXPECT_TRUE(type(4, "x", 2));
  // A null integer shows the null text and is read-only.
  fldval null;
  null.setnull(kInteger, 0);
  fldfnxn n = var("cv_n");
  ASSERT_EQ(dmcPutfval(n, null), 0);
  list->buildStringGrid();
  EXPECT_EQ(grid->cell(3, 5), "null");
  EXPECT_TRUE(type(3, "7", 2));
  EXPECT_TRUE(list->rows()[1].readonly);
  // The Null tool makes it an empty integer again, which can be edited.
  ASSERT_TRUE(grid->setCurrentCell(3, tqfFldValuesGrid::kValueColumn));
  EXPECT_TRUE(list->command(1000));
  EXPECT_FALSE(list->rows()[1].readonly);
  EXPECT_NE(list->rows()[1].value, "null");
  EXPECT_FALSE(type(3, "7", 2));
  EXPECT_EQ(text("cv_n"), "7");
  // 32000 characters are too long to edit, 31999 are not.
  finfotype info;
  info.type = kCharacter;
  info.length = 100000;
  short fieldno = 0;
  uchar renamed = 0;
  str255 name("cv_t", kCsetNative);
  ASSERT_EQ(tqclientnames::addlocvar(classloc(host.get(), cls), 121, 0, 0, name, info, fieldno, renamed), 0);
  for (const size_t length : {size_t{32000}, size_t{31999}}) {
    const std::string big(length, 'y');
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(big.data()), static_cast<int32_t>(big.size()), 0);
    fldfnxn t = var("cv_t");
    ASSERT_EQ(dmcPutfval(t, v), 0);
    const std::vector<tqfVlist::valuerow> all = list->rows();
    ASSERT_EQ(all.size(), 5u);
    const tqfVlist::valuerow row = all[4];
    EXPECT_EQ(row.readonly, length == 32000) << length;
    if (length == 32000) EXPECT_NE(row.value.find("32000"), std::string::npos) << row.value;
    else EXPECT_EQ(row.value.size(), 255u);
  }
}

}  // namespace
}  // namespace methtest

namespace methtest {
namespace {

TEST_F(ValueWindows, TheBreakCalculationIsTypedInItsDialog) {
  fldfnxn n = var("cv_n");
  // Break on a calculation of a variable with none yet: the dialog opens.
  qdebugger::selfldmenu(3463, nullptr, n);
  tqfDbsetcalc* d = tqfDbsetcalc::find();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(std::string(d->gettitle().view()).find("cv_n"), std::string::npos);
  d->entry()->settext("cv_n>5");
  d->wClose(0, 0);
  EXPECT_EQ(tqfDbsetcalc::find(), nullptr);
  vbrkpttype e;
  ASSERT_GT(qdebugger::getvbrkpt(n, e), 0);
  EXPECT_EQ(e.calc, 1);
  EXPECT_FALSE(e.calctokens.empty());
  // Editing it shows the calculation again; emptied, the option goes and
  // with no other option the entry too.
  qdebugger::selfldmenu(3464, nullptr, n);
  d = tqfDbsetcalc::find();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->entry()->gettext(), "cv_n>5");
  d->entry()->settext("");
  d->wClose(0, 0);
  EXPECT_EQ(qdebugger::getvbrkpt(n, e), 0);
}

// The dialog ends by its keys: Return stores the calculation typed,
// Escape leaves the breakpoint as it was; it resolves names where the
// variable lives, and closes storing when another window comes forward.
TEST_F(ValueWindows, TheBreakCalculationDialogEndsByItsKeys) {
  fldfnxn n = var("cv_n");
  const auto typed = [&](const char* text, vchar end) {
    qdebugger::selfldmenu(3464, nullptr, n);
    tqfDbsetcalc* d = tqfDbsetcalc::find();
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return;
    d->entry()->settext(text);
    qkey k = makekey(end, 0, 0, 0);
    EXPECT_TRUE(d->entry()->key(d->entry()->hwnd(), kWMkeyDown, &k, 1));
    tqwnd::checkwclosed();
    EXPECT_EQ(tqfDbsetcalc::find(), nullptr);
  };
  const auto calc = [&]() -> std::string {
    vbrkpttype e;
    if (qdebugger::getvbrkpt(n, e) == 0 || e.calctokens.empty()) return "";
    fldval text;
    calcsvc::untokcalc(n.loc, kTokCalc, e.calctokens.data(), static_cast<int32_t>(e.calctokens.size()), text);
    return gValueText(text);
  };
  typed("cv_n>5", vkReturn);
  EXPECT_EQ(calc(), "cv_n>5");
  typed("cv_n>9", vkEscape);
  EXPECT_EQ(calc(), "cv_n>5") << "Escape keeps the calculation there was";
  typed("cv_n>7", vkEnter);
  EXPECT_EQ(calc(), "cv_n>7");
  qdebugger::selfldmenu(3464, nullptr, n);
  tqfDbsetcalc* d = tqfDbsetcalc::find();
  ASSERT_NE(d, nullptr);
  locptype at;
  ASSERT_TRUE(d->getLocp(at, 0));
  EXPECT_EQ(at.cls, n.loc.cls);
  d->entry()->settext("cv_n>3");
  // The focus gone to another window: the dialog closes, storing.
  d->groupFieldChanged(0);
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfDbsetcalc::find(), nullptr);
  EXPECT_EQ(calc(), "cv_n>3");
}

}  // namespace
}  // namespace methtest

namespace methtest {
namespace {

// A list of two columns in the value window, as the developer sees it.
TEST_F(ValueWindows, AListInTheValueWindowLooksFinished) {
  fldfnxn l = var("cv_l");
  short err = 0;
  auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  finfotype chars;
  chars.type = kCharacter;
  chars.length = 30;
  finfotype number;
  number.type = kInteger;
  str255 n1("name", kCsetNative), n2("count", kCsetNative);
  ASSERT_EQ(fresh->addcol(0, chars, nullptr), 1);
  ASSERT_EQ(fresh->addcol(0, number, nullptr), 2);
  fresh->setcol(1, nullptr, &n1);
  fresh->setcol(2, nullptr, &n2);
  const char* names[] = {"apples", "pears", "plums"};
  for (int i = 0; i < 3; ++i) {
    int32_t line = i + 1;
    fresh->insline(line);
    fldval a, b;
    a.setchar(str255(names[i], kCsetNative), 0);
    b.setlong(10 * (i + 1));
    fresh->putcval(line, 1, a);
    fresh->putcval(line, 2, b);
  }
  fresh->setcurline(2);
  fldval lv;
  lv.setlist(fresh, 1, 0);
  ASSERT_EQ(dmcPutfval(l, lv), 0);
  ASSERT_EQ(doFval(l, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kListPane);
  EXPECT_EQ(w->pane()->listpane()->lineheading(2), "2 C");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "value_window_list", golden::kIdeWindows));
}

// A value stored in one window reaches the other windows that show
// variables: a variable list's store shows in a value window, and the
// value window's store in the list's row.
TEST_F(ValueWindows, AStoredValueReachesTheWindowsThatShowVariables) {
  fldfnxn n = var("cv_n");
  fldval v;
  v.setlong(3);
  ASSERT_EQ(dmcPutfval(n, v), 0);
  ASSERT_EQ(doFval(n, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(doVlist(n, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(w->pane()->textpane(), nullptr);
  EXPECT_EQ(w->pane()->textpane()->gettext(), "3");
  EXPECT_EQ(list->setvalue(2, "12"), 0);
  EXPECT_EQ(w->pane()->textpane()->gettext(), "12") << "the value window heard of the list's store";
  EXPECT_EQ(list->grid()->cell(3, 5), "12") << "and the list shows its own";
  w->pane()->textpane()->settext("7");
  EXPECT_TRUE(w->pane()->saveField(0));
  EXPECT_EQ(list->grid()->cell(3, 5), "7") << "the list heard of the value window's store";
  EXPECT_EQ(w->pane()->textpane()->gettext(), "7");
}

// The text pane shows the stored value afresh when the user enters it and
// stores what the user typed when the user leaves it; a modal window's
// pane left for another window brought to the front refuses that.
TEST_F(ValueWindows, TheTextPaneReadsOnEntryAndStoresOnLeaving) {
  fldfnxn s = var("cv_s");
  fldval v;
  v.setchar(str255("abc", kCsetNative), 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  ASSERT_EQ(doFval(s, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  tqfFldvalEdit* pane = w->pane()->textpane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->gettext(), "abc");
  // Changed behind the window's back: entering the pane shows it.
  v.setchar(str255("changed", kCsetNative), 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  EXPECT_EQ(pane->gettext(), "abc");
  tqcmd* none = nullptr;
  pane->sendEvent(kEvBefore, 0, makekey(), none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(pane->gettext(), "changed");
  // Typed, then left: stored.
  pane->settext("typed");
  pane->sendEvent(kEvAfter, 0, makekey(), none);
  EXPECT_EQ(none, nullptr) << "a window that is not modal lets the pane go";
  EXPECT_EQ(text("cv_s"), "typed");
  w->wClose(0, 0);
  tqwnd::checkwclosed();
  // A modal window keeps the pane when another window is to come forward.
  auto* modal = new tqfFvalDlg(s, 0, 1, 0);
  tqfFldvalEdit* held = modal->pane()->textpane();
  ASSERT_NE(held, nullptr);
  tqcmd* refused = nullptr;
  held->sendEvent(kEvAfter, kEvWindowToFront, makekey(), refused);
  EXPECT_NE(refused, nullptr) << "the null command takes the leaving's place";
  delete refused;
  tqcmd* left = nullptr;
  held->sendEvent(kEvAfter, 0, makekey(), left);
  EXPECT_EQ(left, nullptr) << "leaving for a field of its own window is no request";
  modal->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The Null tool is a toggle of the window's tool bar, found from any of
// its fields: down while the value shown is null, up again when the user
// refuses to make a value null, and disabled for a read-only variable;
// the variable list's follows its current row.
TEST_F(ValueWindows, TheNullToolIsDownWhileTheValueIsNull) {
  fldfnxn s = var("cv_s");
  fldval v;
  v.setchar(str255("kept", kCsetNative), 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  auto* w = new tqfFvalDlg(s, 0);
  tqfFvalTools* bar = w->toolbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(sGetToolGroup(w->pane()->textpane()), bar);
  ASSERT_NE(sGetButton(w->pane(), tqfFvalDlg::kNullTool), nullptr);
  EXPECT_TRUE(sGetButton(w->pane(), tqfFvalDlg::kNullTool)->toggle);
  EXPECT_EQ(sGetButton(w->pane(), 4242), nullptr);
  EXPECT_FALSE(sGetNullButtonState(w->pane()));
  // Clicked and refused: pressed by the click, up again after.
  const qrect r = bar->toolrect(1);
  const int32_t y = (r.top + r.bottom) / 2, x = (r.left + r.right) / 2;
  answers.yes = false;
  WNDsendMessage(bar->hwnd(), kWMlButtonUp, 0, WNDpackPoint(y, x));
  EXPECT_FALSE(w->pane()->isnull());
  EXPECT_FALSE(sGetNullButtonState(w->pane()));
  answers.yes = true;
  WNDsendMessage(bar->hwnd(), kWMlButtonUp, 0, WNDpackPoint(y, x));
  EXPECT_TRUE(w->pane()->isnull());
  EXPECT_TRUE(sGetNullButtonState(w->pane()));
  // Stored behind the window's back: shown again, the tool follows.
  ASSERT_EQ(dmcPutfval(s, v), 0);
  w->pane()->showField();
  EXPECT_FALSE(sGetNullButtonState(w->pane()));
  // The question asks every time until the user ticks its box; from then
  // on it is never asked and the answer is yes.
  CFGsetConfigLong(static_cast<CFGgroup>(10), kItemNeverAskNull, 0);
  answers.asked.clear();
  answers.yes = false;
  answers.tick = true;
  w->command(tqfFvalDlg::kNullTool);
  EXPECT_FALSE(w->pane()->isnull()) << "no, with the box ticked";
  int32_t never = 0;
  CFGgetConfigLong(static_cast<CFGgroup>(10), kItemNeverAskNull, never, 0);
  EXPECT_EQ(never, 1);
  answers.tick = false;
  w->command(tqfFvalDlg::kNullTool);
  EXPECT_TRUE(w->pane()->isnull());
  EXPECT_EQ(answers.asked, std::vector<int32_t>{kAskMakeNull}) << "asked once only";
  CFGsetConfigLong(static_cast<CFGgroup>(10), kItemNeverAskNull, 0);
  answers.yes = true;
  w->wClose(0, 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  // A constant cannot be made null.
  fldfnxn k(s);
  k.fn = 123;
  k.xn = 1;
  auto* c = new tqfFvalDlg(k, 0);
  ASSERT_NE(c->toolbar(), nullptr);
  EXPECT_FALSE(c->toolbar()->enabled(*sGetButton(c->pane(), tqfFvalDlg::kNullTool)));
  c->wClose(0, 0);
  // A field of no such window has no tool bar; the state reads up.
  EXPECT_EQ(sGetToolGroup(nullptr), nullptr);
  EXPECT_FALSE(sGetNullButtonState(nullptr));
  sSetNullButtonState(nullptr, true);
  tqwnd::checkwclosed();
  // The variable list: the current row's variable null, the tool down.
  fldfnxn n = var("cv_n");
  fldval nv;
  nv.setnull(kInteger, 0);
  ASSERT_EQ(dmcPutfval(n, nv), 0);
  ASSERT_EQ(doVlist(n, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->grid(), nullptr);
  ASSERT_TRUE(list->grid()->setCurrentCell(3, tqfFldValuesGrid::kValueColumn));
  list->grid()->refillcurrent();
  EXPECT_TRUE(sGetNullButtonState(list->grid()));
  ASSERT_TRUE(list->grid()->setCurrentCell(2, tqfFldValuesGrid::kValueColumn));
  list->grid()->refillcurrent();
  EXPECT_FALSE(sGetNullButtonState(list->grid()));
  list->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The binary pane's page tools come onto the value window's bar with the
// pane, act while there is a page to go to, and go with the pane.
TEST_F(ValueWindows, ThePageToolsComeWithTheBinaryPane) {
  std::vector<uchar> d(binaryedit::kPage + 100, 0x41);
  tqfFvalDlg* w = nullptr;
  tqfFldvalBinary* grid = openbinary(d, w);
  ASSERT_NE(grid, nullptr);
  tqfFvalTools* bar = w->toolbar();
  tqfFvalTools::tool* next = bar->getToolControlFromCmdId(binaryedit::kNextPage);
  tqfFvalTools::tool* prev = bar->getToolControlFromCmdId(binaryedit::kPrevPage);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(prev, nullptr);
  EXPECT_TRUE(next->shown && prev->shown);
  // The binary editor's third tool comes with them; it runs nothing yet.
  tqfFvalTools::tool* third = bar->getToolControlFromCmdId(kBinaryEditorTool);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->shown);
  EXPECT_FALSE(bar->enabled(*third));
  EXPECT_FALSE(bar->getToolControlFromCmdId(tqfFvalDlg::kPrintListLine)->shown);
  EXPECT_TRUE(bar->enabled(*next));
  EXPECT_FALSE(bar->enabled(*prev));
  const qrect r = bar->toolrect(static_cast<size_t>(next - bar->tools().data()));
  ASSERT_GT(r.right, r.left);
  EXPECT_EQ(bar->hit(qpoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)}),
            next - bar->tools().data());
  WNDsendMessage(bar->hwnd(), kWMlButtonUp, 0, WNDpackPoint((r.top + r.bottom) / 2, (r.left + r.right) / 2));
  EXPECT_EQ(grid->model().pageoffset(), binaryedit::kPage);
  EXPECT_FALSE(bar->enabled(*next));
  EXPECT_TRUE(bar->enabled(*prev));
  // Another variable shown in the window: the tools go.
  w->setFnXn(var("cv_s"));
  EXPECT_FALSE(next->shown || prev->shown || third->shown);
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

// The method editor's font setting for the debugger's value windows is
// the font of their text and list panes and of the variable list's grid;
// without one they take the standard font.
TEST_F(ValueWindows, TheValueWindowsTakeTheMethodEditorsValueFont) {
  const auto& setting = tqfMethodEditor::kFonts[tqfMethodEditor::kValueFont];
  CFGsetConfigString(cfgMethodEditor, setting.name, str255("DejaVu Sans Mono", kCsetNative));
  CFGsetConfigLong(cfgMethodEditor, setting.size, 15);
  qfnt font;
  sGetDebuggerWindowFont(font);
  EXPECT_EQ(font.size, 15);
  EXPECT_EQ(font.font, xFONTgetFontNumber("DejaVu Sans Mono"));
  auto* w = new tqfFvalDlg(var("cv_s"), 0);
  EXPECT_EQ(w->pane()->textpane()->textspec().font, font);
  EXPECT_EQ(w->pane()->listpane()->textspec().font, font);
  w->wClose(0, 0);
  ASSERT_EQ(doVlist(var("cv_n"), 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->grid()->textspec().font, font);
  list->wClose(0, 0);
  tqwnd::checkwclosed();
  CFGsetConfigString(cfgMethodEditor, setting.name, str255());
  CFGsetConfigLong(cfgMethodEditor, setting.size, 0);
  sGetDebuggerWindowFont(font);
  EXPECT_EQ(font, xFONTstandardFont(1));
}

// A read-only text pane (a null value, a constant) keeps the plain
// field's tab handling: it has a scroll bar, so the tab still reaches it
// and the user can scroll what it shows.
TEST_F(ValueWindows, AReadOnlyTextPaneStillTakesTheTab) {
  fldfnxn s = var("cv_s");
  fldval v;
  v.setnull(kCharacter, 0);
  ASSERT_EQ(dmcPutfval(s, v), 0);
  ASSERT_EQ(doFval(s, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = front();
  ASSERT_NE(w, nullptr);
  tqfFldvalEdit* pane = w->pane()->textpane();
  ASSERT_EQ(w->pane()->currentpane(), tqfFval::kTextPane);
  ASSERT_TRUE(pane->isReadOnly());
  pane->setFlags();
  EXPECT_EQ(pane->state(1) & (tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent), 0);
  tqfld* tab = w->needsTab(1, 0, 0);
  EXPECT_EQ(tab, pane) << (tab ? tab->kind() : 0) << " " << (tab ? tab->fieldnumber() : 0);
  // A read-only multi-line editor of its own leaves the tab out.
  tqfEditMul* plain = pane;
  plain->tqfEditMul::setFlags();
  EXPECT_NE(pane->state(1) & tqfld::kState1NotTabStop, 0);
  pane->setFlags();
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A binary value as the user sees it: the offsets, the bytes and the
// same bytes as characters, the editor over the current byte.
TEST_F(ValueWindows, ABinaryValueInTheValueWindowLooksFinished) {
  std::vector<uchar> d;
  for (int b = 0; b < 40; ++b) d.push_back(static_cast<uchar>(b * 3 + 30));
  tqfFvalDlg* w = nullptr;
  tqfFldvalBinary* grid = openbinary(d, w);
  ASSERT_NE(grid, nullptr);
  grid->gotoOffset(18);
  // The window opens as wide as every column: the characters' column
  // too, in the standard monospaced font.
  EXPECT_EQ(grid->textspec().font.size, tqfFldvalBinary::kFontSize);
  EXPECT_EQ(grid->textspec().font.font, xFONTstandardFont(tqfFldvalBinary::kFontSlot).font);
  qrect client;
  WNDgetClientRect(grid->hwnd(), &client);
  int32_t columns = 0;
  for (int32_t c = 0; c < binaryedit::kColumns; ++c) columns += grid->getCellWidth(c);
  EXPECT_LE(columns, client.right - client.left + 1) << "the characters' column is hidden";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "value_window_binary", golden::kIdeWindows));
}

}  // namespace
}  // namespace methtest
