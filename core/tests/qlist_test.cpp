// The list handle: validity checks, neutral answers, binding to variables,
// filling from texts, sort tables; the column references that forget a
// finished method's variables.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/tests/qlists.h"
#include "core/tests/rterrors.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/tqcseqn.h"

namespace {

using namespace qlists;

std::string linetext(qlist& q, int32_t line) {
  str255 text;
  q.getline(line, &text);
  return std::string(text.view());
}

}  // namespace

TEST(qlist, EveryOperationOnADestroyedListAnswersItsNeutralValue) {
  qlist q = filled();
  qlist stale = q;
  q = qnil;  // destroys the list; `stale` still holds its address
  ASSERT_FALSE(stale.isvalid());

  fldfnxn ref;
  finfotype type = ftype(kInteger);
  str255 text("abc", kCsetNative);
  fldval v;
  fldval* p = &v;
  short col = 3;
  int32_t value = 7;

  EXPECT_FALSE(stale.isalt());
  EXPECT_FALSE(stale.isrow());
  EXPECT_EQ(stale.empty(), 0);
  EXPECT_EQ(stale.getdisklen(), 0);
  EXPECT_EQ(stale.addcol(0, ref, 10), 0);
  EXPECT_EQ(stale.addcol(0, type, nullptr), 0);
  EXPECT_EQ(stale.findcol(ref), 0);
  stale.getctyp(1, type);
  EXPECT_EQ(type.type, fftNone);
  EXPECT_FALSE(stale.nextcol(col, ref));
  EXPECT_EQ(col, 0);
  stale.getcval(1, 1, kInteger, 0, v);
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_TRUE(v.isempty());
  stale.getcvalp(1, 1, p, 1);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(stale.getlval(nullptr, 1, nullptr, nullptr, 0), 1);
  EXPECT_EQ(stale.putlval(nullptr, 1, nullptr, nullptr, 0), 1);
  EXPECT_EQ(stale.insline(0, &text, 0), -1);
  EXPECT_EQ(stale.delline(1), 1);
  EXPECT_EQ(stale.clrline(1), 1);
  EXPECT_EQ(stale.putline(1, &text, 0), 1);
  stale.getline(1, &text);
  EXPECT_TRUE(text.empty());
  stale.getline(1, value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(stale.setfinalline(5), 1);
  EXPECT_EQ(stale.setcurline(1), 1);
  EXPECT_EQ(stale.setlinemax(5), 1);
  EXPECT_EQ(stale.selline(1, 1, 0), 1);
  EXPECT_EQ(stale.doselop(selSelect, 0, 9, 0, 0), 1);
  EXPECT_FALSE(stale.islinesel(1, 0));
  EXPECT_EQ(stale.listtyp(), listVariable);
  EXPECT_EQ(stale.colcnt(), 0);
  EXPECT_EQ(stale.linecnt(), 0);
  EXPECT_EQ(stale.linemax(), 0);
  EXPECT_EQ(stale.curline(), 0);
  int32_t table = 1;
  int32_t line = 0;
  EXPECT_EQ(stale.fetch(table, fpFirst, 0, line), kErrNoMoreLines);
  stale = qnil;  // must not free anything a second time
}

TEST(qlist, AStalePointerWhoseMemoryNowHoldsAnotherListFailsTheCheck) {
  // Two lists made one after the other at the same address, as the
  // allocator does whenever it hands a freed block out again.
  alignas(lsttype) unsigned char place[sizeof(lsttype)];
  short err = 0;
  auto* first = new (place) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist stale(first);
  ASSERT_TRUE(stale.isvalid());
  first->~lsttype();
  EXPECT_FALSE(stale.isvalid());

  auto* second = new (place) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_TRUE(lsttype::isvalid(second));
  EXPECT_FALSE(stale.isvalid());
  EXPECT_EQ(stale.getlist(), nullptr);
  EXPECT_EQ(stale.insline(0, nullptr, 0), -1);
  EXPECT_EQ(second->linecnt(), 0);
  stale = qnil;  // must not destroy the list that now lives there
  EXPECT_TRUE(lsttype::isvalid(second));
  qlist fresh(second);
  EXPECT_TRUE(fresh.isvalid());
  second->~lsttype();
}

TEST(qlist, RowsAnswerOneForCountMaximumAndCurrentLine) {
  qlist q = filled();
  q.getlist()->setrow(1);
  EXPECT_TRUE(q.isrow());
  EXPECT_EQ(q.linecnt(), 1);
  EXPECT_EQ(q.curline(), 1);
  EXPECT_EQ(q.linemax(), 1);
  EXPECT_EQ(q.delline(1), 1);  // rows keep their line
  EXPECT_EQ(q.setcurline(1), 1);
  q = qnil;
}

TEST(qlist, InsertingIntoAFullListAnswersTheErrorNegated) {
  qlist q = filled();
  EXPECT_EQ(q.setlinemax(3), 0);
  EXPECT_EQ(q.insline(0, nullptr, 0), -kErrListFull);
  EXPECT_EQ(q.linecnt(), 3);
  EXPECT_EQ(q.delline(0), 1);
  EXPECT_EQ(q.delline(4), 1);
  EXPECT_EQ(q.delline(3), 0);
  EXPECT_EQ(q.linecnt(), 2);
  q = qnil;
}

TEST(qlist, LoadDataReadsTextsWithoutChangingTheCallersBytes) {
  // 3 a b c 1 x + : two texts, the plus sign ends them.
  char data[] = "\3abc\1x+";
  const std::string before(data, sizeof data);
  qlist q;
  q.loadData(kCsetNative, data, 0);
  EXPECT_EQ(q.listtyp(), listText);
  EXPECT_EQ(q.linecnt(), 2);
  EXPECT_EQ(q.curline(), 1);
  EXPECT_EQ(linetext(q, 1), "abc");
  EXPECT_EQ(linetext(q, 2), "x");
  EXPECT_EQ(std::string(data, sizeof data), before);

  // keepPlus: "+" is a length byte (43) like any other; here it claims more
  // bytes than the text has, so reading stops at the terminator.
  char plus[] = "\2ab+c";
  q.loadData(kCsetNative, plus, 1);
  EXPECT_EQ(q.linecnt(), 1);
  EXPECT_EQ(linetext(q, 1), "ab");
  q = qnil;
}

TEST(qlist, LoadDataNeverReadsPastTheBytesGiven) {
  // A heap block of exactly the bytes given, with no terminator, whose last
  // length byte claims more than is left: AddressSanitizer watches the end.
  const uchar bytes[] = {2, 'o', 'k', 9, 'c', 'u', 't'};
  auto block = std::make_unique<uchar[]>(sizeof bytes);
  std::memcpy(block.get(), bytes, sizeof bytes);
  qlist q;
  EXPECT_EQ(q.loadData(kCsetNative, block.get(), sizeof bytes, 0, 1), 0);
  EXPECT_EQ(q.linecnt(), 1);
  EXPECT_EQ(linetext(q, 1), "ok");

  // Without the clearing step the texts are appended.
  const uchar more[] = {1, 'z'};
  EXPECT_EQ(q.loadData(kCsetNative, more, sizeof more, 0, 0), 0);
  EXPECT_EQ(q.linecnt(), 2);
  EXPECT_EQ(linetext(q, 2), "z");
  q = qnil;

  // An invalid handle without the clearing step loads nothing.
  qlist none;
  EXPECT_EQ(none.loadData(kCsetNative, more, sizeof more, 0, 0), 1);
  EXPECT_FALSE(none.isvalid());
}

TEST(qlist, HashVariableColumnsOfFixedListsGetTheirDefaultLength) {
  struct {
    int16_t item;
    listtype kind;
    int32_t given;
    int32_t length;
  } cases[] = {
      {64, listFixed, 0, 80},  {65, listFixed, 0, 80},  {66, listFixed, 0, 40},       {67, listFixed, 0, 20},
      {68, listFixed, 0, 15},  {66, listFixed, 12, 12}, {66, listFixedLayout, 0, 40}, {66, listVariable, 0, 0},
  };
  for (const auto& c : cases) {
    qlist q;
    ASSERT_EQ(q.clear(c.kind), 0);
    fldfnxn ref = hashref(c.item);
    EXPECT_EQ(q.addcol(0, ref, c.given), 1) << c.item;
    finfotype type;
    q.getctyp(1, type);
    EXPECT_EQ(type.length, c.length) << c.item << " kind " << c.kind;
    q = qnil;
  }
}

TEST(qlist, AColumnMadeFromAnUnknownReferenceIsFoundByIt) {
  // No data manager here knows file class 5: the reference gives no type.
  fldfnxn field;
  field.fn = 5;
  field.xn = 3;
  fldfnxn other = field;
  other.xn = 4;
  qlist q;
  ASSERT_EQ(q.clear(listVariable), 0);
  EXPECT_EQ(q.addcol(0, field, 10), 1);
  EXPECT_EQ(q.addcol(0, other, 0), 2);
  EXPECT_EQ(q.findcol(field), 1);
  EXPECT_EQ(q.findcol(other), 2);
  // The same reference again redefines its column.
  EXPECT_EQ(q.addcol(0, field, 12), 1);
  EXPECT_EQ(q.colcnt(), 2);
  finfotype type;
  q.getctyp(1, type);
  EXPECT_EQ(type.length, 12);
  q = qnil;
}

TEST(qlist, CopyAndSwapWithAnEmptyHandleLeakNothing) {
  qlist q = filled();
  qlist none;
  EXPECT_EQ(q.copydef(none, 0, 0), 0);
  EXPECT_EQ(q.colcnt(), 2);
  EXPECT_EQ(q.swap(none), 0);  // exchanged with a new empty list, which is freed again
  EXPECT_EQ(q.linecnt(), 0);
  EXPECT_FALSE(none.isvalid());

  qlist other = filled();
  qlist copy;
  EXPECT_EQ(copy.dup(other), 0);
  EXPECT_EQ(copy.linecnt(), 3);
  EXPECT_EQ(copy.colcnt(), 2);
  EXPECT_NE(copy.getlist(), other.getlist());
  copy = qnil;
  other = qnil;
  q = qnil;
}

TEST(qlist, SortTablesAreKnownOnlyByTheirNumbersWhileTheyLive) {
  qlist q = filled();
  handle search;
  int32_t table = 0;
  ASSERT_EQ(q.buildtable(search, nullptr, table, 0), 0);
  ASSERT_NE(table, 0);
  int32_t line = 0;
  EXPECT_EQ(q.fetch(table, fpFirst, 0, line), 0);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(q.fetch(table, fpNext, 0, line), 0);
  EXPECT_EQ(line, 2);
  int32_t kept = table;
  qlist::disposetable(table);
  EXPECT_EQ(table, kept);  // the number stays with the caller
  EXPECT_EQ(q.fetch(table, fpNext, 0, line), kErrNoMoreLines);
  qlist::disposetable(table);  // a second dispose finds nothing
  int32_t none = 0;
  EXPECT_EQ(q.fetch(none, fpFirst, 0, line), kErrNoMoreLines);
  q = qnil;
}
