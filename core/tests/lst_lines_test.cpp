// Lists: line storage, line operations, the line buffer, row mode,
// selection, change marking, owner instances and exception lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/tests/linelists.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqftable.h"
#include "library/instance.h"
#include "platform/userbreak.h"

namespace {

using namespace linelists;

// Reading moves the line buffer to line n and leaves it there, so an edit pending on another line
// is written back before this value is fetched.
int32_t getint(lsttype& l, int32_t n, short col) {
  l.setcrbline(n);
  fldval v;
  l.lstcrb()->getfval(col, kInteger, 0, v);
  return v.getlong();
}

// Opens the line with a second argument of 1, unlike the readers above, because the field is about
// to change. The new text sits in the line buffer until the buffer moves, so callers move it
// before they check what is stored.
void settext(lsttype& l, int32_t n, short col, const char* s) {
  l.setcrbline(n, 1);
  fldval v;
  v.setchar(str255(s, kCsetNative), 0);
  l.lstcrb()->putfval(col, v);
}

std::string gettext(lsttype& l, int32_t n, short col) {
  l.setcrbline(n);
  fldval v;
  l.lstcrb()->getfval(col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// Lines 1..count holding 10, 20, 30, ... in column 1.
std::unique_ptr<lsttype> numbered(listtype kind, int32_t count) {
  // Column 1 identifies a line in later checks, and column 2 stays unset, so a test that needs
  // text has to fill it in.
  auto l = makelist(kind, {{kInteger, 0, "n"}, {kCharacter, 20, "t"}});
  int32_t n = 0;
  for (int32_t i = 1; i <= count; i++) {
    // The new line's number comes back in n, which the next call uses to address that line.
    EXPECT_EQ(l->insline(n), 0);
    setint(*l, n, 1, i * 10);
  }
  // Without this the last line's value would still be waiting in the buffer when the test starts.
  // Moving to -1 writes it back and leaves no line buffered.
  l->setcrbline(-1);
  return l;
}

// Fetches the lines in order through the buffer, so pending edits are stored along the way and the
// buffer ends on the last line. A list without lines gives an empty vector.
std::vector<int32_t> column1(lsttype& l) {
  std::vector<int32_t> out;
  for (int32_t n = 1; n <= l.linecnt(); n++) out.push_back(getint(l, n, 1));
  return out;
}

using ints = std::vector<int32_t>;

// The kinds that are built here from column definitions and can share one test body. Text lists
// are tested separately, since their lines hold a text and a value instead.
const listtype kStoredKinds[] = {listVariable, listFixed, listFixedLayout};

TEST(ListLines, NewListState) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(l.linecnt(), 0);
  EXPECT_EQ(l.curline(), 0);
  EXPECT_EQ(l.linemax(), 1000000000);
  EXPECT_FALSE(l.isrow());
  EXPECT_TRUE(l.isemptyline(1));
  EXPECT_EQ(l.getlinelen(), 0);  // no storage yet
  EXPECT_TRUE(lsttype::isvalid(&l));
  EXPECT_NE(l.ident(), 0);
  EXPECT_EQ(lsttype::fromident(l.ident()), &l);
}

TEST(ListLines, RegistryForgetsDestroyedLists) {
  short err = 0;
  auto* l = new lsttype(listVariable, nullptr, err);
  // Both numbers are read while the list is alive, because after the delete nothing may be read
  // through the pointer.
  const int32_t id = l->ident();
  const int32_t seq = l->getseqnum();
  EXPECT_EQ(lsttype::liveid(l), id);
  delete l;
  // From here the address belongs to a destroyed list, so these lookups may compare it but must
  // not follow it.
  EXPECT_FALSE(lsttype::isvalid(l));
  EXPECT_EQ(lsttype::liveid(l), 0);
  EXPECT_EQ(lsttype::fromident(id), nullptr);
  lsttype next(listVariable, nullptr, err);
  // A new list can be given the address of the old one. The growing sequence number still tells
  // the two apart.
  EXPECT_GT(next.getseqnum(), seq);
}

TEST(ListLines, InsertingAndDeletingKeepsContentInEveryKind) {
  for (listtype kind : kStoredKinds) {
    SCOPED_TRACE(kind);
    auto l = numbered(kind, 5);
    EXPECT_EQ(column1(*l), (ints{10, 20, 30, 40, 50}));
    // Three empty lines before line 2: the old line 2 becomes line 5.
    EXPECT_EQ(l->lstexp(8, 2), 0);
    EXPECT_EQ(column1(*l), (ints{10, 0, 0, 0, 20, 30, 40, 50}));
    // Deleting from the higher number down keeps the lower number valid. Two of the three empty
    // lines go, which leaves 10, 0, 20, 30, 40, 50.
    EXPECT_EQ(l->delline(3), 0);
    EXPECT_EQ(l->delline(2), 0);
    EXPECT_EQ(column1(*l), (ints{10, 0, 20, 30, 40, 50}));
    // 0 and 7 lie just outside the six lines. Both are refused and the contents stay as they are.
    EXPECT_EQ(l->delline(0), 1);
    EXPECT_EQ(l->delline(7), 1);
    l->swaplines(1, 6);
    EXPECT_EQ(column1(*l), (ints{50, 0, 20, 30, 40, 10}));
    EXPECT_EQ(l->setfinalline(3, 0), 0);
    EXPECT_EQ(column1(*l), (ints{50, 0, 20}));
  }
}

TEST(ListLines, EditsReachTheLineWhenTheBufferMoves) {
  auto l = numbered(listVariable, 3);
  // A text long enough to move the record into a larger size class.
  std::string longtext(300, 'x');
  l->setcrbline(2, 1);
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(longtext.data()), 300, 0);
  l->lstcrb()->putfval(2, v);
  EXPECT_TRUE(l->isalt());
  l->setcrbline(-1);
  EXPECT_EQ(gettext(*l, 2, 2).size(), 20u);  // cut to the column's length
  settext(*l, 3, 2, "abc");
  l->setcrbline(1);
  EXPECT_EQ(gettext(*l, 3, 2), "abc");
  EXPECT_EQ(column1(*l), (ints{10, 20, 30}));
}

TEST(ListLines, LineMaximumAndCurrentLine) {
  auto l = numbered(listVariable, 3);
  EXPECT_EQ(l->setlinemax(3), 0);
  int32_t n = 0;
  // Appending and inserting in the middle are separate calls, and both must answer 8187 at the
  // limit without adding a line.
  EXPECT_EQ(l->insline(n), 8187);
  EXPECT_EQ(l->insline(1, nullptr, 0, n), 8187);
  EXPECT_EQ(l->linecnt(), 3);
  // The maximum cannot fall below the lines already present: asking for 1 with three lines gives
  // 3. Too large a request is cut to 1000000000, and both cases still answer 0.
  EXPECT_EQ(l->setlinemax(1), 0);
  EXPECT_EQ(l->linemax(), 3);
  EXPECT_EQ(l->setlinemax(2000000000), 0);
  EXPECT_EQ(l->linemax(), 1000000000);
  EXPECT_EQ(l->setcurline(4), 0);
  EXPECT_EQ(l->curline(), 4);
  EXPECT_EQ(l->setcurline(5), 1);
  EXPECT_EQ(l->setcurline(-1), 1);
  EXPECT_EQ(l->setcurline(3), 0);
  EXPECT_EQ(l->delline(3), 0);  // the current last line goes
  EXPECT_EQ(l->curline(), 2);
}

TEST(ListLines, RowMode) {
  auto l = numbered(listVariable, 5);
  l->selline(4, 1, 0);
  l->selline(4, 1, 1);
  l->setcurline(4);
  l->setrow(1);
  EXPECT_TRUE(l->isrow());
  EXPECT_EQ(l->linemax(), -1);
  EXPECT_EQ(l->linecnt(), 1);
  EXPECT_EQ(l->curline(), 1);
  EXPECT_EQ(getint(*l, 1, 1), 40);
  EXPECT_EQ(l->getlineflags(1), 0);
  // Everything that changes lines, selection or position answers 1.
  int32_t n = 0;
  EXPECT_EQ(l->insline(n), 1);
  EXPECT_EQ(l->delline(1), 1);
  EXPECT_EQ(l->setfinalline(3, 0), 1);
  EXPECT_EQ(l->setcurline(1), 1);
  EXPECT_EQ(l->setlinemax(10), 1);
  EXPECT_EQ(l->selline(1, 1, 0), 1);
  EXPECT_EQ(l->doselop(selSelect, 0, 10, 0, 0), 1);
  // A row's line reports itself as selected although its flags are 0 and the selline call above
  // was refused.
  EXPECT_TRUE(l->islinesel(1, 0));
  // Back to a list: the line stays.
  l->setrow(0);
  EXPECT_FALSE(l->isrow());
  EXPECT_EQ(l->linemax(), 1000000000);
  EXPECT_EQ(l->linecnt(), 1);
  // A row with no line gets its line on first use.
  short err = 0;
  lsttype r(listVariable, nullptr, err);
  r.setrow(1);
  EXPECT_EQ(r.linecnt(), 1);
  r.delalllines();
  EXPECT_EQ(r.linecnt(), 0);
  str255 text;
  int32_t value = 7;
  r.getline(1, &text, value);
  EXPECT_EQ(r.linecnt(), 1);
  EXPECT_EQ(r.curline(), 1);
  EXPECT_TRUE(r.isrow());
}

TEST(ListLines, SelectionOperations) {
  // Every operation on the four combinations of S (bit 0) and V (bit 1).
  struct opcase {
    seloptype op;
    uchar expect[4];  // flags after the operation for flags 0, 1, 2, 3
  };
  // The starting flags are the index into each row of results. For example, selSwap turns 1 into 2
  // because S moves to V, and selXor turns 3 into 2 because S becomes 1 xor 1 while V stays.
  const opcase cases[] = {
      {selSelect, {1, 1, 3, 3}}, {selDeselect, {0, 0, 2, 2}}, {selInvert, {1, 0, 3, 2}},
      {selSave, {0, 3, 0, 3}},   {selRestore, {0, 0, 3, 3}},  {selSwap, {0, 2, 1, 3}},
      {selAnd, {0, 0, 2, 3}},    {selOr, {0, 1, 3, 3}},       {selXor, {0, 1, 3, 2}},
  };
  for (const opcase& c : cases) {
    SCOPED_TRACE(c.op);
    auto l = numbered(listVariable, 4);
    // Line n starts with flags n - 1, so the four lines cover the values 0 to 3 and one pass tests
    // each combination.
    for (int32_t n = 1; n <= 4; n++) EXPECT_EQ(l->setlineflags(n, static_cast<uchar>(n - 1)), 0);
    EXPECT_EQ(l->doselop(c.op, 1, 4, 0, 0), 0);
    for (int32_t n = 1; n <= 4; n++) EXPECT_EQ(l->getlineflags(n), c.expect[n - 1]) << "line " << n;
    EXPECT_EQ(column1(*l), (ints{10, 20, 30, 40}));  // contents untouched
  }
}

TEST(ListLines, SavedSelectionRoundTrip) {
  auto l = numbered(listFixed, 6);
  l->selline(2, 1, 0);
  l->selline(5, 1, 0);
  l->doselop(selSave, 0, 100, 0, 0);
  l->doselop(selDeselect, 0, 100, 0, 0);
  for (int32_t n = 1; n <= 6; n++) EXPECT_FALSE(l->islinesel(n, 0));
  l->doselop(selRestore, 0, 100, 0, 0);
  for (int32_t n = 1; n <= 6; n++) EXPECT_EQ(l->islinesel(n, 0), n == 2 || n == 5);
  // A line selected at both levels is deselected by xor.
  l->doselop(selXor, 2, 2, 0, 0);
  EXPECT_FALSE(l->islinesel(2, 0));
  EXPECT_TRUE(l->islinesel(2, 1));
  EXPECT_FALSE(l->islinesel(0, 0));
  EXPECT_EQ(l->selline(7, 1, 0), 1);
}

TEST(ListLines, SelectionOfABufferedCopySurvivesWriteBack) {
  auto l = numbered(listVariable, 2);
  l->setcrbline(1, 1);
  fldval v;
  v.setlong(99);
  l->lstcrb()->putfval(1, v);
  l->selline(1, 1, 0);  // while the buffer holds a changed copy of line 1
  l->setcrbline(-1);
  // Writing the buffer back must bring in the new value without putting back the flags the line
  // had when it was loaded, so the selection and the 99 are both checked.
  EXPECT_TRUE(l->islinesel(1, 0));
  EXPECT_EQ(getint(*l, 1, 1), 99);
}

TEST(ListLines, SelectionState) {
  auto l = numbered(listVariable, 3);
  l->selline(2, 1, 0);
  fldval state;
  EXPECT_EQ(l->getselectionstate(state), 0);
  EXPECT_EQ(state.gettype(), kBinary);
  ASSERT_EQ(state.getbinlen(), 4);
  uchar bytes[4];
  int32_t n = 0;
  state.getbinary(4, bytes, n);
  EXPECT_EQ(std::vector<uchar>(bytes, bytes + 4), (std::vector<uchar>{0, 0, 1, 0}));
  const uchar ten[10] = {0, 1, 0, 1, 1, 1, 1, 1, 1, 1};
  fldval in;
  in.setbinary(kBinary, ten, 10, 0);
  EXPECT_EQ(l->setselectionstate(in), 0);
  EXPECT_EQ(l->linecnt(), 3);
  EXPECT_TRUE(l->islinesel(1, 0));
  EXPECT_FALSE(l->islinesel(2, 0));
  EXPECT_TRUE(l->islinesel(3, 0));
  fldval empty;
  EXPECT_EQ(l->setselectionstate(empty), 1);
}

TEST(ListLines, SelectionBreaksOffEvery256Lines) {
  auto l = numbered(listVariable, 300);
  // The callback below captures nothing, so its counter needs static storage. It is set to zero
  // separately so that a repeated run does not start from the old count.
  static int calls;
  calls = 0;
  // The test runs at lines 0 and 256; the second one breaks off.
  setbreaktest([](uchar allowed) { return allowed != 0 && ++calls == 2; });
  EXPECT_EQ(l->doselop(selSelect, 0, 300, 1, 1), 3);
  // The callback is installed globally, so it is removed before the second selection and before
  // other tests run.
  setbreaktest(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(l->islinesel(255, 0));
  EXPECT_FALSE(l->islinesel(256, 0));
  EXPECT_EQ(l->doselop(selSelect, 1, 300, 1, 0), 0);
  EXPECT_TRUE(l->islinesel(300, 0));
}

TEST(ListLines, TextLists) {
  short err = 0;
  lsttype l(listText, nullptr, err);
  int32_t n = 0;
  const str255 beta("beta", kCsetPlatform);
  const str255 alpha("alpha", kCsetPlatform);
  EXPECT_EQ(l.insline(0, &beta, 2, n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l.insline(1, &alpha, -1, n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l.insline(9, nullptr, 3, n), 0);
  EXPECT_EQ(n, 3);
  str255 text;
  int32_t value = 0;
  l.getline(1, &text, value);
  EXPECT_EQ(text.view(), "alpha");
  EXPECT_EQ(value, -1);
  l.getline(2, &text, value);
  EXPECT_EQ(text.view(), "beta");
  EXPECT_EQ(value, 2);
  l.getline(3, &text, value);
  EXPECT_EQ(text.view(), "");
  EXPECT_EQ(value, 3);
  // Emptiness of a text line depends on its text; the value 3 does not make the line count as
  // filled.
  EXPECT_TRUE(l.isemptyline(3));
  EXPECT_FALSE(l.isemptyline(1));
  // Line 0 reads empty; lines beyond leave the arguments alone.
  l.getline(0, &text, value);
  EXPECT_EQ(value, 0);
  value = 5;
  text.set("keep", kCsetPlatform);
  l.getline(4, &text, value);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(text.view(), "keep");
  // A text is cut to the capacity of the string it is read into.
  const str255 longer("a much longer text", kCsetPlatform);
  l.putline(2, &longer, 8, 0);
  str15 shorter;
  l.getline(2, &shorter, value);
  // The stored text is longer than a str15 can hold, so the result is exactly full, and the value
  // 8 still arrives intact.
  EXPECT_EQ(shorter.len(), shorter.capacity());
  EXPECT_EQ(value, 8);
  l.clrline(2);
  l.getline(2, &text, value);
  EXPECT_EQ(text.view(), "");
  EXPECT_EQ(value, 8);  // clearing cuts the text, the value stays
  // A row buffer's record is never put into a text list.
  short e2 = 0;
  crbtype row(e2);
  EXPECT_EQ(l.putline(1, &row), 1);
  l.getline(1, &text, value);
  EXPECT_EQ(text.view(), "alpha");
}

TEST(ListLines, TextOfColumnOneInOtherKinds) {
  auto l = makelist(listVariable, {{kCharacter, 30, "name"}, {kInteger, 0, "n"}});
  int32_t n = 0;
  const str255 first("first", kCsetNative);
  // The text goes into column 1, while the 77 has no place in this kind of list and is dropped.
  // The read below even overwrites the caller's 5 with 0.
  l->insline(0, &first, 77, n);
  str255 text;
  int32_t value = 5;
  l->getline(1, &text, value);
  EXPECT_EQ(text.view(), "first");
  EXPECT_EQ(value, 0);  // only text lists carry a value
}

TEST(ListLines, ClearLineInEveryKind) {
  for (listtype kind : kStoredKinds) {
    SCOPED_TRACE(kind);
    auto l = numbered(kind, 3);
    l->clrline(2);
    EXPECT_EQ(column1(*l), (ints{10, 0, 30}));
    // A cleared line reads 0 in all three kinds, but the fixed kinds do not report it as empty.
    // Code that skips empty lines therefore behaves differently by kind.
    EXPECT_EQ(l->isemptyline(2), !lsttype::isfixedkind(kind));
  }
}

TEST(ListLines, CopyLineIsKept) {
  auto a = numbered(listVariable, 3);
  auto b = numbered(listFixed, 2);
  // The source is a list of another kind, and the next call copies within the same list. Both
  // sources hold 20, so all three lines end up equal.
  a->copyline(1, b.get(), 2);
  a->copyline(3, a.get(), 2);
  a->setcrbline(-1);
  EXPECT_EQ(column1(*a), (ints{20, 20, 20}));
  b->copyline(1, a.get(), 3);
  b->setcrbline(-1);
  EXPECT_EQ(column1(*b), (ints{20, 20}));
}

TEST(ListLines, PutLineFromARowBuffer) {
  auto l = numbered(listVariable, 2);
  short err = 0;
  // The row buffer has its own definition, with the same column types and lengths as the lists
  // from numbered.
  crbtype row(makedef({{kInteger, 0, "n"}, {kCharacter, 20, "t"}}), 1, 0, err);
  row.recset(0);
  fldval v;
  v.setlong(555);
  row.putfval(1, v);
  l->selline(2, 1, 0);
  EXPECT_EQ(l->putline(2, &row), 0);
  EXPECT_EQ(l->putline(3, &row), 1);
  l->setcrbline(-1);
  EXPECT_EQ(column1(*l), (ints{10, 555}));
}

TEST(ListLines, FinalLineCompactsOneLine) {
  auto l = numbered(listVariable, 50);
  l->swaplines(1, 40);
  EXPECT_EQ(l->setfinalline(1, 1), 0);
  EXPECT_EQ(column1(*l), (ints{400}));
  EXPECT_FALSE(l->indexoutoforder());
  hptr at;
  int32_t len = 0;
  ASSERT_TRUE(l->lstads(1, at, len));
  EXPECT_EQ(l->getdatalen(), 4 + 3 + len);  // reserved bytes, line 0, line 1
  // The same call also lengthens a list, adding empty lines at the end, and refuses a negative
  // count.
  EXPECT_EQ(l->setfinalline(4, 0), 0);
  EXPECT_EQ(column1(*l), (ints{400, 0, 0, 0}));
  EXPECT_EQ(l->setfinalline(-1, 0), 1);
}

TEST(ListLines, DupCopiesLinesSelectionAndName) {
  auto l = numbered(listVariable, 4);
  l->selline(3, 1, 0);
  l->setcurline(2);
  l->swaplines(1, 4);
  str255 cls("shop.orders", kCsetNative);
  l->setclassname(cls);
  short err = 0;
  lsttype copy(l.get(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(column1(copy), (ints{40, 20, 30, 10}));
  EXPECT_TRUE(copy.islinesel(3, 0));
  EXPECT_EQ(copy.curline(), 2);
  str255 name;
  copy.getclassname(name);
  EXPECT_EQ(name.view(), "shop.orders");
  // The copies are independent.
  setint(copy, 1, 1, 1);
  copy.setcrbline(-1);
  EXPECT_EQ(getint(*l, 1, 1), 40);
  EXPECT_NE(copy.getseqnum(), l->getseqnum());
}

TEST(ListLines, SwapExchangesContents) {
  auto a = numbered(listVariable, 2);
  auto b = numbered(listFixed, 3);
  EXPECT_EQ(a->swap(b.get()), 0);
  // The kind travels with the contents, so the variable list becomes fixed and takes over the
  // three lines.
  EXPECT_EQ(a->getltyp(), listFixed);
  EXPECT_EQ(column1(*a), (ints{10, 20, 30}));
  EXPECT_EQ(column1(*b), (ints{10, 20}));
  EXPECT_TRUE(a->isalt());
  // A row and a list are not exchanged.
  b->setrow(1);
  // A refused exchange must leave both sides untouched, including the row mode of b.
  EXPECT_EQ(a->swap(b.get()), 1);
  EXPECT_EQ(a->linecnt(), 3);
  EXPECT_TRUE(b->isrow());
}

// Stands in for a grid by recording the calls it receives, with row as the current row a test
// wants it to report.
class fakegrid : public tqfTable {
 public:
  void zeroExceptionList() override { zeroed++; }
  void switchExceptions(uchar on) override { switches.push_back(on); }
  int32_t currentrow() const override { return row; }
  int zeroed = 0;
  std::vector<uchar> switches;
  int32_t row = 0;
};

TEST(ListLines, ExceptionListsFollowTheirList) {
  auto l = numbered(listVariable, 4);
  fakegrid grid;
  short err = 0;
  auto* exc = new exclsttype(&grid, listVariable, nullptr, err);
  EXPECT_EQ(l->addExceptionList(exc), 0);
  // Attaching brings the exception list to the line count of its list, from 0 to 4, before any
  // line of it is selected.
  EXPECT_EQ(exc->linecnt(), 4);
  EXPECT_EQ(exc->attachedto(), l.get());
  exc->selline(2, 1, 0);
  exc->selline(4, 1, 0);
  l->swaplines(1, 4);
  EXPECT_TRUE(exc->islinesel(1, 0));
  grid.row = 4;  // beyond the count after the deletion
  EXPECT_EQ(l->delline(2), 0);
  EXPECT_EQ(exc->linecnt(), 3);
  EXPECT_FALSE(exc->islinesel(2, 0));
  // The grid's exceptions are switched off and then on again around the deletion, in that order.
  EXPECT_EQ(grid.switches, (std::vector<uchar>{0, 1}));
  int32_t n = 0;
  l->insline(n);
  l->lstexp(6, 1);
  EXPECT_EQ(exc->linecnt(), 6);
  EXPECT_TRUE(exc->islinesel(3, 0));  // the old first line moved down by two
  l->setlinemax(10);
  EXPECT_EQ(exc->linemax(), 10);
  EXPECT_EQ(l->getExceptionLine(3), 3);
  // Swapping lists leaves each exception list with its own list.
  auto other = numbered(listVariable, 2);
  EXPECT_EQ(l->swap(other.get()), 0);
  // The attachment stays with the list object while the contents change, so the exception list
  // takes the new count of 2.
  EXPECT_EQ(exc->attachedto(), l.get());
  EXPECT_EQ(exc->linecnt(), 2);
  // Deleting all lines destroys the exception lists and tells the grid.
  l->delalllines();
  EXPECT_EQ(grid.zeroed, 1);
  EXPECT_EQ(l->firstexception(), nullptr);
}

TEST(ListLines, DestroyedExceptionListLeavesTheChain) {
  auto l = numbered(listVariable, 2);
  short err = 0;
  auto* a = new exclsttype(nullptr, listVariable, nullptr, err);
  auto* b = new exclsttype(nullptr, listVariable, nullptr, err);
  l->addExceptionList(a);
  l->addExceptionList(b);
  // The destructor has to unlink b, otherwise the chain would keep a pointer to freed memory and
  // later line operations would follow it.
  delete b;
  EXPECT_EQ(l->firstexception(), a);
  // Removing detaches without destroying, so a is still valid below and the test has to delete it.
  l->removeExceptionList(a);
  EXPECT_EQ(l->firstexception(), nullptr);
  EXPECT_EQ(a->attachedto(), nullptr);
  delete a;
  EXPECT_EQ(l->delline(1), 0);
}

TEST(ListLines, KindChanges) {
  auto l = makelist(listVariable, {{kCharacter, 1000, "memo"}, {kPicture, 0, "pic"}, {kInteger, 0, "n"}});
  int32_t n = 0;
  l->insline(n);
  l->setltyp(listFixed);
  // Changing the kind drops the existing line but keeps the columns, which are adapted to the
  // fixed kind: 1000 characters become 255, and the picture column turns into a character column
  // of length 0.
  EXPECT_EQ(l->linecnt(), 0);
  finfotype info;
  l->getrdef()->getfinfo(1, info);
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.length, 255);
  l->getrdef()->getfinfo(2, info);
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.length, 0);
  l->getrdef()->getfinfo(3, info);
  EXPECT_EQ(info.type, kInteger);
  EXPECT_EQ(l->listtyp(), listFixed);
  EXPECT_EQ(l->getlistsfb(), 1);
  l->setltyp(listText);
  EXPECT_EQ(l->getlistsfb(), 9);
}

TEST(ListLines, NextLineSkipsEmptyLines) {
  auto l = numbered(listVariable, 4);
  l->clrline(2);
  l->clrline(3);
  int32_t n = 0;
  std::vector<int32_t> seen;
  while (l->nextline(n, 1, 0)) seen.push_back(n);
  EXPECT_EQ(seen, (ints{1, 4}));
  EXPECT_EQ(n, 0);
}

}  // namespace
