// Filling lists cell by cell while the line buffer holds a line: a store into
// the line the buffer holds, and lines added while it holds one, must leave
// the list exactly as the same steps do with the buffer let go before each
// step. Every case runs twice and compares what every cell reads, the line
// count, the current line, the change mark and the stored form byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

using bytes = std::vector<uchar>;

// The columns: one of each stored type a list line holds.
struct column {
  ffttype type;
  int32_t length;
  short subtype = 0;
};
// The first six; then the others the database modules map results to: a
// text of no length, a number of 2 places, a floating number, a time stamp,
// a time, a short integer.
const column kColumns[] = {
    {kInteger, 0},      {kNumber, 0},           {kCharacter, 400},       {kBoolean, 0},
    {kDate, 0},         {kBinary, 0},           {kCharacter, 0},         {kNumber, 0, 2},
    {kNumber, 0, kFloatdp}, {kDate, 0, 4},      {kDate, 0, 6},           {kInteger, 0, kShortint},
};
constexpr short kCols = static_cast<short>(sizeof(kColumns) / sizeof(kColumns[0]));
constexpr short kFirstCols = 6;
// The stores below take two more: a long text in a text of no length, which
// makes a fixed line too long, followed by a 2-place number.
constexpr short kStoreCols = 8;

// The values stored: for each column a few that change the item's length
// (short and long texts and integers, empty and null).
void valueof(short col, int k, fldval& v) {
  const ffttype type = kColumns[col - 1].type;
  switch (k % 4) {
    case 0:
      v.setnull(type, 0);
      return;
    case 1:
      v.setempty(type, 0);
      return;
    default:
      break;
  }
  const bool big = k % 4 == 3;
  switch (type) {
    case kInteger: {
      static const int32_t numbers[] = {1, 200, -300, 70000, INT32_MIN, INT32_MAX, 0, 32767};
      v.setlong(kColumns[col - 1].subtype == kShortint ? k % 256 : numbers[k % 8]);
      return;
    }
    case kNumber:
      v.setnum(big ? 1e12 + k : k * 0.25, kColumns[col - 1].subtype ? kColumns[col - 1].subtype : 2);
      return;
    case kCharacter: {
      // Now and then a text whose line needs the widest record length.
      const size_t n = k % 16 == 15 ? 70000 : big ? 300 + k : k % 7;
      const std::string text(n, static_cast<char>('a' + k % 26));
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      return;
    }
    case kBoolean:
      v.setbool(static_cast<short>(k % 2), 0);
      return;
    case kDate: {
      datestamptype d{};
      d.year = static_cast<int16_t>(1990 + k % 40);
      d.month = static_cast<int8_t>(1 + k % 12);
      d.day = static_cast<int8_t>(1 + k % 28);
      d.hasdate = 1;
      d.hour = static_cast<int8_t>(k % 24);
      d.minute = static_cast<int8_t>(k % 60);
      d.hastime = 1;
      v.setdate(d, kColumns[col - 1].subtype);
      return;
    }
    default: {
      const bytes data(big ? 270 : static_cast<size_t>(k % 5), static_cast<uchar>(k));
      v.setbinary(kBinary, data.data(), static_cast<int32_t>(data.size()), 0);
      return;
    }
  }
}

// A list of the first cols columns.
std::unique_ptr<lsttype> makelist(listtype kind, short cols = kFirstCols) {
  short err = 0;
  auto l = std::make_unique<lsttype>(kind == listSmart ? listVariable : kind, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  for (short k = 0; k < cols; ++k) {
    const column& c = kColumns[k];
    finfotype type;
    type.type = c.type;
    type.length = c.length;
    type.subtype = c.subtype;
    l->addcol(0, type, nullptr);
  }
  return l;
}

// Two lists of every column of the kind, both made smart for a smart list.
std::pair<std::unique_ptr<lsttype>, std::unique_ptr<lsttype>> twolists(listtype kind) {
  auto a = makelist(kind, kCols);
  auto b = makelist(kind, kCols);
  if (kind == listSmart) {
    EXPECT_EQ(a->setsmart(1), 1);
    EXPECT_EQ(b->setsmart(1), 1);
  }
  return {std::move(a), std::move(b)};
}

// One step of a case. stAppendCells appends a line and fills the cells in
// place as a plug-in fills fetched rows cell by cell; stAppendDirect does it
// through the direct line append. Both fill the given column only, or every
// column (col 0).
enum stepkind {
  stAppend,
  stInsertAt,
  stPut,
  stPutCurrent,
  stQuickPut,
  stSetCurrent,
  stSmartOn,
  stClear,
  stAppendCells,
  stAppendDirect
};
struct step {
  stepkind kind;
  int32_t line;  // the line (stInsertAt: where; stQuickPut: may pass the count)
  short col;     // 0: every column
  int value;     // first value number (col 0: column c takes value + c)
};

void run(lsttype& l, const std::vector<step>& steps, bool letgo) {
  for (const step& s : steps) {
    if (letgo) l.setcrbline(-1);
    const short first = s.col ? s.col : 1;
    const short last = s.col ? s.col : l.colcnt();
    switch (s.kind) {
      case stAppend: {
        int32_t n = 0;
        ASSERT_EQ(l.insline(n), 0);
        for (short c = 1; c <= l.colcnt(); ++c) {
          if (letgo) l.setcrbline(-1);
          fldval v;  // a value of its own per cell
          valueof(c, s.value + c, v);
          l.putcval(n, c, v);
        }
        break;
      }
      case stAppendCells: {
        int32_t n = 0;
        ASSERT_EQ(l.insline(0, nullptr, 0, n), 0);
        for (short c = first; c <= last; ++c) {
          fldval* cell = nullptr;
          l.getcvalp(n, c, cell, 1);
          ASSERT_NE(cell, nullptr);
          valueof(c, s.value + c, *cell);
        }
        break;
      }
      case stAppendDirect: {
        ASSERT_EQ(l.beginappend(), 0);
        for (short c = first; c <= last; ++c) {
          fldval* cell = l.appendcell(c);
          ASSERT_NE(cell, nullptr);
          valueof(c, s.value + c, *cell);
        }
        int32_t n = 0;
        ASSERT_EQ(l.endappend(n), 0);
        ASSERT_EQ(n, l.linecnt());
        break;
      }
      case stInsertAt:
        ASSERT_EQ(l.lstexp(l.linecnt() + 1, s.line), 0);
        break;
      case stPut:
      case stPutCurrent:
        for (short c = first; c <= last; ++c) {
          if (letgo) l.setcrbline(-1);
          fldval v;  // a value of its own per cell
          valueof(c, s.value + c, v);
          l.putcval(s.kind == stPut ? s.line : -1, c, v);
        }
        break;
      case stQuickPut:
        // A quick store of a line within the count goes into whatever line
        // the buffer holds: the buffer is let go before the first cell only,
        // whose line passes the count.
        for (short c = first; c <= last; ++c) {
          fldval v;  // a value of its own per cell
          valueof(c, s.value + c, v);
          ASSERT_EQ(l.QuickPutCVal(s.line, c, v, nullptr, nullptr, 0), 0);
        }
        break;
      case stSetCurrent:
        l.setcurline(s.line);
        break;
      case stSmartOn:
        ASSERT_EQ(l.setsmart(1), 1);
        break;
      case stClear:
        l.clrline(s.line);
        break;
    }
  }
}

std::string cellof(lsttype& l, int32_t line, short col) {
  fldval v;
  l.getcval(line, col, 127, 255, v);
  if (v.isnull()) return "null";
  if (v.getkind() == fvEmpty) return "empty";
  fldval text;
  text = v;
  text.conv(kCharacter, 0);
  str255 s;
  text.getchar(s, 0);
  return std::to_string(v.gettype()) + ":" + std::string(s.view());
}

bytes stored(lsttype& l) {
  bytes out(static_cast<size_t>(l.getdisklen(0)));
  l.todisk(out.data(), 0);
  return out;
}

// Two lists hold the same: line count, current line, change mark, every
// cell read first through the buffer as it stands, then the stored form and
// the data length.
void expectsame(lsttype& a, lsttype& b) {
  ASSERT_EQ(a.linecnt(), b.linecnt());
  EXPECT_EQ(a.curline(), b.curline());
  EXPECT_EQ(a.isalt(), b.isalt());
  for (int32_t line = 1; line <= a.linecnt(); ++line)
    for (short col = 1; col <= a.colcnt(); ++col)
      ASSERT_EQ(cellof(a, line, col), cellof(b, line, col)) << "line " << line << ", column " << col;
  a.setcrbline(-1);
  b.setcrbline(-1);
  EXPECT_EQ(stored(a), stored(b));
  EXPECT_EQ(a.getdatalen(), b.getdatalen());
}

// Lines 1 to lines of two lists are stored as the same record bytes.
void expectsamerecords(lsttype& a, lsttype& b, int32_t lines) {
  for (int32_t line = 1; line <= lines; ++line) {
    a.setcrbline(-1);
    b.setcrbline(-1);
    hptr at, bt;
    int32_t na = 0, nb = 0;
    ASSERT_TRUE(a.lstads(line, at, na));
    ASSERT_TRUE(b.lstads(line, bt, nb));
    ASSERT_EQ(bytes(at.address(), at.address() + na), bytes(bt.address(), bt.address() + nb)) << "line " << line;
  }
}

TEST(lstfill, StoresWhileTheBufferHoldsALineMatchTheGeneralPath) {
  struct testcase {
    const char* name;
    listtype kind;
    std::vector<step> steps;
  };
  const std::vector<step> fill = {
      {stAppend, 0, 0, 0}, {stAppend, 0, 0, 10}, {stAppend, 0, 0, 21}, {stAppend, 0, 0, 33},
  };
  auto with = [&](std::vector<step> more) {
    std::vector<step> all = fill;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const testcase cases[] = {
      {"appended lines, every column", listVariable, fill},
      {"appended lines, fixed", listFixed, fill},
      {"appended lines, text", listText, fill},
      // The fixed layout makes its empty record in the line buffer.
      {"appended lines, fixed layout", listFixedLayout, with({{stPut, 2, 0, 3}, {stAppend, 0, 0, 44}})},
      // Cells grow and shrink (long texts and binaries, then nulls and
      // empties) on a line that is not the last in storage.
      {"lengths change in place",
       listVariable,
       with({{stPut, 2, 0, 3}, {stPut, 2, 0, 4}, {stPut, 2, 3, 7}, {stPut, 1, 0, 1}, {stPut, 2, 0, 6}})},
      {"lengths change, fixed", listFixed, with({{stPut, 2, 0, 3}, {stPut, 2, 0, 4}, {stPut, 3, 3, 7}})},
      // A line inserted before the buffered line, then filled, then more
      // appended: the buffered line's number moves.
      {"a line inserted in the middle",
       listVariable,
       with({{stPut, 3, 0, 5}, {stInsertAt, 2, 0, 0}, {stPut, 2, 0, 9}, {stAppend, 0, 0, 40}, {stPut, 4, 0, 2}})},
      {"inserted in the middle, fixed",
       listFixed,
       with({{stPut, 3, 0, 5}, {stInsertAt, 1, 0, 0}, {stPut, 1, 0, 9}, {stAppend, 0, 0, 40}})},
      // The current line (-1), moved between the stores.
      {"the current line",
       listVariable,
       with({{stSetCurrent, 2, 0, 0}, {stPutCurrent, 0, 0, 7}, {stSetCurrent, 4, 0, 0}, {stPutCurrent, 0, 3, 3},
             {stAppend, 0, 0, 50}, {stPutCurrent, 0, 0, 11}})},
      // Quick stores past the count add lines (two at once, then one) and
      // fill the last; a line cleared while another is buffered.
      {"quick stores add lines",
       listVariable,
       with({{stPut, 1, 0, 2}, {stQuickPut, 6, 0, 5}, {stPut, 6, 2, 8}, {stQuickPut, 7, 0, 3}, {stClear, 6, 0, 0},
             {stPut, 3, 0, 9}, {stQuickPut, 8, 0, 1}})},
      {"quick stores, fixed", listFixed, with({{stQuickPut, 5, 0, 5}, {stPut, 2, 0, 8}, {stQuickPut, 7, 0, 3}})},
      // A smart list keeps the history of its lines: every store takes its
      // general path there.
      {"a smart list",
       listSmart,
       with({{stSmartOn, 0, 0, 0}, {stPut, 2, 0, 3}, {stPut, 2, 1, 4}, {stAppend, 0, 0, 60}, {stPut, 5, 0, 2},
             {stInsertAt, 1, 0, 0}, {stPut, 1, 0, 6}, {stSetCurrent, 3, 0, 0}, {stPutCurrent, 0, 0, 1}})},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.name);
    auto held = makelist(c.kind, kStoreCols);
    auto general = makelist(c.kind, kStoreCols);
    run(*held, c.steps, false);
    run(*general, c.steps, true);
    expectsame(*held, *general);
  }
}

// Lines appended straight from their cell values are byte for byte the lines
// appended and then filled cell by cell: every column type, nulls, empties,
// long texts, a first cell left unfilled (it gets what an inserted line
// gets), a smart list, and the lines changed afterwards. (A fixed list's
// line is inserted and filled through the general paths themselves.)
TEST(lstfill, DirectAppendGivesTheLinesOfAppendingThenFilling) {
  struct testcase {
    const char* name;
    listtype kind;
    std::vector<step> steps;  // with stAppendCells; the other side appends directly
  };
  std::vector<step> every;
  for (int k = 0; k < 16; ++k) every.push_back({stAppendCells, 0, 0, k});
  auto with = [&](std::vector<step> more) {
    std::vector<step> all = every;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const testcase cases[] = {
      {"every column", listVariable, every},
      {"one cell each, the first left unfilled",
       listVariable,
       {{stAppendCells, 0, 3, 15}, {stAppendCells, 0, 2, 2}, {stAppendCells, 0, 1, 3}, {stAppendCells, 0, 10, 1}}},
      // The buffer holds another line's own copy when a line is appended,
      // and lines are inserted and changed between the appends.
      {"between other changes",
       listVariable,
       with({{stPut, 2, 0, 3}, {stAppendCells, 0, 0, 7}, {stInsertAt, 1, 0, 0}, {stPut, 1, 3, 15},
             {stAppendCells, 0, 0, 9}, {stClear, 4, 0, 0}, {stAppendCells, 0, 5, 2}})},
      {"a smart list", listSmart, with({{stSmartOn, 0, 0, 0}, {stAppendCells, 0, 0, 5}, {stPut, 3, 0, 1}})},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<step> direct = c.steps;
    for (step& s : direct)
      if (s.kind == stAppendCells) s.kind = stAppendDirect;
    auto filled = makelist(c.kind, kCols);
    auto appended = makelist(c.kind, kCols);
    run(*filled, c.steps, false);
    run(*appended, direct, false);
    expectsame(*filled, *appended);
  }
}

// Lines appended a block at a time from their values store the bytes of
// the same lines appended one at a time and filled cell by cell, for every
// column type a fetch fills (texts long enough for every record length
// class among them), and on every kind of list; a block larger than the
// room left fills the list and says it is full.
TEST(lstfill, BlockAppendStoresTheLinesOfAppendingOneByOne) {
  constexpr int kRows = 32;
  std::vector<fldval> values(static_cast<size_t>(kRows) * kCols);
  for (int r = 0; r < kRows; ++r)
    for (short c = 1; c <= kCols; ++c) valueof(c, r + c, values[static_cast<size_t>(r) * kCols + c - 1]);
  std::vector<step> byone;
  for (int r = 0; r < kRows; ++r) byone.push_back({stAppendDirect, 0, 0, r});
  struct testcase {
    const char* name;
    listtype kind;
    int32_t max;              // the list's line limit, 0 for none
    std::vector<step> before;  // run on both lists first
  };
  // The buffer holds its own changed copy of line 1 when the block comes.
  const std::vector<step> held = {{stAppendDirect, 0, 0, 40}, {stAppendDirect, 0, 0, 41}, {stPut, 1, 0, 3}};
  const testcase cases[] = {
      {"variable", listVariable, 0, {}},
      {"fixed", listFixed, 0, {}},
      {"smart", listSmart, 0, {}},
      {"full after 20 lines", listVariable, 20, {}},
      {"a changed line in the buffer", listVariable, 0, held},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [one, block] = twolists(c.kind);
    const int32_t want = c.max ? c.max : kRows;
    if (c.max) {
      ASSERT_EQ(one->setlinemax(c.max), 0);
      ASSERT_EQ(block->setlinemax(c.max), 0);
    }
    run(*one, c.before, false);
    run(*block, c.before, false);
    const int32_t ahead = one->linecnt();
    run(*one, std::vector<step>(byone.begin(), byone.begin() + want), false);
    short err = -1;
    // A copy of each value: the append may make a text native on the way.
    std::vector<fldval> copies(values);
    std::vector<fldval*> given;
    for (fldval& v : copies) given.push_back(&v);
    EXPECT_EQ(block->appendlines(given.data(), kCols, kRows, err), want);
    EXPECT_EQ(err, c.max ? kErrListFull : 0);
    expectsamerecords(*one, *block, ahead + want);
    expectsame(*one, *block);
  }
}

// Values put into a line being appended are made the column's type and form
// as quick stores past the count make them: each column is given values of
// another column's type (texts into numbers, integers into texts, numbers
// into a short integer...), with nulls and empties, on every kind of list,
// and the lines then read and stored as the same.
TEST(lstfill, PutsIntoAnAppendedLineAreTheQuickStoresPastTheCount) {
  constexpr int kRows = 24;
  struct testcase {
    const char* name;
    listtype kind;
  };
  const testcase cases[] = {{"variable", listVariable}, {"fixed", listFixed}, {"smart", listSmart}};
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [quick, put] = twolists(c.kind);
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(put->beginappend(), 0);
      for (short col = 1; col <= kCols; ++col) {
        // The value of the column r places on, each side its own.
        const short from = static_cast<short>((col + r) % kCols + 1);
        fldval a, b;
        valueof(from, r + col, a);
        valueof(from, r + col, b);
        ASSERT_EQ(quick->QuickPutCVal(r + 1, col, a, nullptr, nullptr, 0), 0);
        ASSERT_TRUE(put->appendput(col, b));
      }
      int32_t n = 0;
      ASSERT_EQ(put->endappend(n), 0);
      ASSERT_EQ(n, r + 1);
    }
    fldval v;
    EXPECT_FALSE(put->appendput(1, v));  // no line is being appended
    expectsame(*quick, *put);
  }
}

// Lines appended from columns of raw values (as a database module's block
// holds them) store the bytes of the same values appended as fldvals, the
// way a module makes them: integers, numbers of floating places, texts of
// the plug-in boundary's set (empty, long, not all ASCII), nulls of no type.
TEST(lstfill, ColumnAppendStoresTheLinesOfTheValueAppend) {
  constexpr int kRows = 24;
  static const int32_t numbers[] = {0, 1, 2, 255, 256, -1, -32767, -32768, 32767, 70000, INT32_MIN, INT32_MAX};
  // Integer, floating number, text of 40, text of no length, 2-place number.
  const ffttype types[] = {kInteger, kNumber, kCharacter, kCharacter, kNumber};
  const short subtypes[] = {0, kFloatdp, 0, 0, 2};
  const int32_t lengths[] = {0, 0, 40, 0, 0};
  constexpr short kRawCols = 5;
  const uchar kinds[] = {lstcolumn::kInt, lstcolumn::kNumber, lstcolumn::kText, lstcolumn::kText, lstcolumn::kNumber};
  // The block: nulls, little-endian values, and the texts one after another.
  std::vector<bytes> nulls(kRawCols, bytes(kRows, 0)), fixed(kRawCols);
  bytes texts;
  std::vector<uint32_t> starts[kRawCols], lens[kRawCols];
  std::vector<fldval> values(static_cast<size_t>(kRows) * kRawCols);
  auto low = [](bytes& to, uint64_t x, int n) {
    for (int i = 0; i < n; ++i) to.push_back(static_cast<uchar>(x >> (8 * i)));
  };
  for (int r = 0; r < kRows; ++r) {
    for (short c = 0; c < kRawCols; ++c) {
      fldval& v = values[static_cast<size_t>(r) * kRawCols + c];
      const bool null = (r + c) % 7 == 3;
      nulls[c][r] = null ? 1 : 0;
      if (null) v.setnull(fftNone, 0);
      if (kinds[c] == lstcolumn::kInt) {
        const int32_t x = numbers[r % 12];
        low(fixed[c], static_cast<uint32_t>(x), 4);
        if (!null) v.setlong(x);
      } else if (kinds[c] == lstcolumn::kNumber) {
        const double x = r % 3 == 0 ? 1e15 + r : r * -0.125;
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        low(fixed[c], bits, 8);
        if (!null) v.setnum(x, kFloatdp);
      } else {
        // Empty, short, one not all ASCII, and now and then a long one.
        std::string text = r % 5 == 0 ? "" : std::string(static_cast<size_t>(r), static_cast<char>('a' + c));
        if (r % 5 == 2) text += "\xE9t\xE9";
        if (c == 3 && r % 8 == 7) text.assign(70000 + r, 'x');
        starts[c].push_back(static_cast<uint32_t>(texts.size()));
        lens[c].push_back(static_cast<uint32_t>(text.size()));
        texts.insert(texts.end(), text.begin(), text.end());
        if (!null) {
          v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
        }
      }
    }
  }
  std::vector<lstcolumn> columns(kRawCols);
  for (short c = 0; c < kRawCols; ++c) {
    columns[c].kind = kinds[c];
    columns[c].cset = kCsetPlatform;
    columns[c].nulls = nulls[c].data();
    columns[c].values = kinds[c] == lstcolumn::kText ? texts.data() : fixed[c].data();
    columns[c].starts = starts[c].data();
    columns[c].lengths = lens[c].data();
  }
  auto makeraw = [&](int32_t max) {
    short err = 0;
    auto l = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
    for (short c = 0; c < kRawCols; ++c) {
      finfotype type;
      type.type = types[c];
      type.subtype = subtypes[c];
      type.length = lengths[c];
      l->addcol(0, type, nullptr);
    }
    if (max) {
      EXPECT_EQ(l->setlinemax(max), 0);
    }
    return l;
  };
  // The whole block, and a list that fills in the middle of it.
  for (const int32_t max : {0, 13}) {
    SCOPED_TRACE(max);
    auto byvalue = makeraw(max);
    auto bycolumn = makeraw(max);
    std::vector<fldval*> given;
    for (fldval& v : values) given.push_back(&v);
    short errvalue = -1, errcolumn = -1;
    const int32_t want = max ? max : kRows;
    ASSERT_EQ(byvalue->appendlines(given.data(), kRawCols, kRows, errvalue), want);
    bycolumn->clearalt();
    EXPECT_EQ(bycolumn->appendcolumns(columns.data(), kRawCols, kRows, errcolumn), want);
    EXPECT_EQ(errcolumn, errvalue);
    EXPECT_TRUE(bycolumn->isalt());
    expectsamerecords(*byvalue, *bycolumn, want);
    expectsame(*byvalue, *bycolumn);
  }
  // An integer column stored as a byte takes nulls but no raw integers:
  // a block whose first rows are null stops at its first value, the caller
  // is told to go by values, and the rest appended by value makes the
  // lines of the whole block appended by value.
  auto bytecolumn = [] {
    short err = 0;
    auto l = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype type;
    type.type = kInteger;
    type.subtype = kShortint;
    l->addcol(0, type, nullptr);
    return l;
  };
  constexpr int32_t kNullFirst = 3;
  bytes firstnulls(kRows, 0);
  std::fill_n(firstnulls.begin(), kNullFirst, 1);
  lstcolumn ints = columns[0];
  ints.nulls = firstnulls.data();
  std::vector<fldval> smallvalues(kRows);
  std::vector<fldval*> smallgiven;
  for (int32_t r = 0; r < kRows; ++r) {
    if (r < kNullFirst) {
      smallvalues[r].setnull(fftNone, 0);
    } else {
      smallvalues[r].setlong(numbers[r % 12] & 0x7F);
    }
    smallgiven.push_back(&smallvalues[r]);
  }
  auto byvalue = bytecolumn();
  auto handedover = bytecolumn();
  short err = -1;
  ASSERT_EQ(byvalue->appendlines(smallgiven.data(), 1, kRows, err), kRows);
  EXPECT_EQ(handedover->appendcolumns(&ints, 1, kRows, err), kNullFirst);
  EXPECT_EQ(err, kErrListBadArg);
  // A block refused at its first row leaves the list as it was, unmarked.
  auto refused = bytecolumn();
  refused->clearalt();
  lstcolumn nonulls = ints;
  nonulls.nulls = nullptr;
  EXPECT_EQ(refused->appendcolumns(&nonulls, 1, kRows, err), 0);
  EXPECT_EQ(err, kErrListBadArg);
  EXPECT_EQ(refused->linecnt(), 0);
  EXPECT_FALSE(refused->isalt());
  EXPECT_EQ(handedover->appendlines(smallgiven.data() + kNullFirst, 1, kRows - kNullFirst, err), kRows - kNullFirst);
  EXPECT_EQ(err, 0);
  expectsamerecords(*byvalue, *handedover, kRows);
  expectsame(*byvalue, *handedover);
}

// What the direct append refuses, and a line given up by an operation
// between its start and its end: nothing is added, and the list goes on.
TEST(lstfill, DirectAppendRefusalsAndAbandonedLines) {
  auto texts = makelist(listText);
  EXPECT_EQ(texts->beginappend(), kErrListBadArg);
  auto row = makelist(listVariable);
  row->setrow(1);
  EXPECT_EQ(row->beginappend(), kErrListBadArg);
  auto full = makelist(listVariable);
  ASSERT_EQ(full->setlinemax(0), 0);
  EXPECT_EQ(full->beginappend(), kErrListFull);
  EXPECT_EQ(full->linecnt(), 0);

  auto l = makelist(listVariable, kCols);
  run(*l, {{stAppendDirect, 0, 0, 2}}, false);
  const bytes before = stored(*l);
  const std::string first = cellof(*l, 1, 3);
  // Reading a line in between drops the line being appended.
  ASSERT_EQ(l->beginappend(), 0);
  valueof(3, 7, *l->appendcell(3));
  EXPECT_EQ(cellof(*l, 1, 3), first);
  int32_t n = -5;
  EXPECT_EQ(l->endappend(n), kErrListBadArg);
  EXPECT_EQ(n, -5);
  EXPECT_EQ(l->appendcell(1), nullptr);
  EXPECT_EQ(l->appendcell(kCols + 1), nullptr);
  EXPECT_EQ(l->linecnt(), 1);
  EXPECT_EQ(stored(*l), before);
  // The next append works as ever.
  run(*l, {{stAppendDirect, 0, 0, 3}}, false);
  EXPECT_EQ(l->linecnt(), 2);

  // A fixed list takes the line when the append begins: there it stays,
  // and a line inserted before the end leaves it not the last, which the
  // end answers.
  auto fixed = makelist(listFixed, kCols);
  run(*fixed, {{stAppendDirect, 0, 0, 2}}, false);
  ASSERT_EQ(fixed->beginappend(), 0);
  EXPECT_EQ(fixed->linecnt(), 2);
  ASSERT_EQ(fixed->lstexp(fixed->linecnt() + 1, 1), 0);
  n = -5;
  EXPECT_EQ(fixed->endappend(n), kErrListBadArg);
  EXPECT_EQ(n, -5);
  run(*fixed, {{stAppendDirect, 0, 0, 3}}, false);
  EXPECT_EQ(fixed->linecnt(), 4);
}

// The two block appends, from values and from raw columns, take and refuse
// the same blocks: a block of no columns is as many empty lines as it has
// rows (each the line appended with no cell filled), on a list of columns
// too; a negative column count, more columns than the list has, or no data
// for a block of columns is refused with nothing added. Each block is given
// to two like lists, one entry each.
TEST(lstfill, BothBlockAppendsTakeAndRefuseTheSameBlocks) {
  constexpr int32_t kRows = 3;
  std::vector<fldval> values(kRows);
  std::vector<fldval*> cells;
  bytes numbers;  // 4 bytes a row, low byte first
  constexpr int kIntBytes = 4;
  for (int32_t r = 0; r < kRows; ++r) {
    values[r].setlong(r + 1);
    cells.push_back(&values[r]);
    for (int i = 0; i < kIntBytes; ++i) numbers.push_back(static_cast<uchar>((r + 1) >> (8 * i)));
  }
  lstcolumn ints;
  ints.kind = lstcolumn::kInt;
  ints.values = numbers.data();
  const struct {
    const char* name;
    short listcols;  // of the lists given the block
    short cols;      // the block's
    bool data;       // whether the block's cells and columns are given
    int32_t taken;   // 0: refused with kErrListBadArg
  } cases[] = {
      {"no columns, no data, on a list of none", 0, 0, false, kRows},
      {"no columns, on a list of columns", 1, 0, true, kRows},
      {"one column", 1, 1, true, kRows},
      {"a negative column count", 1, -1, true, 0},
      {"more columns than the list has", 0, 1, true, 0},
      {"columns but no data", 1, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = makelist(listVariable, c.listcols);
    auto columns = makelist(listVariable, c.listcols);
    auto plain = makelist(listVariable, c.listcols);
    short errlines = -1, errcolumns = -1;
    EXPECT_EQ(lines->appendlines(c.data ? cells.data() : nullptr, c.cols, kRows, errlines), c.taken);
    EXPECT_EQ(columns->appendcolumns(c.data ? &ints : nullptr, c.cols, kRows, errcolumns), c.taken);
    const short wanterr = c.taken ? 0 : kErrListBadArg;
    EXPECT_EQ(errlines, wanterr);
    EXPECT_EQ(errcolumns, wanterr);
    EXPECT_EQ(lines->linecnt(), c.taken);
    EXPECT_EQ(lines->colcnt(), c.listcols);
    expectsame(*lines, *columns);
    if (c.taken && c.cols == 0) {
      // The lines are those appended one by one with no cell filled.
      for (int32_t r = 0; r < kRows; ++r) {
        int32_t n = 0;
        ASSERT_EQ(plain->beginappend(), 0);
        ASSERT_EQ(plain->endappend(n), 0);
      }
      expectsame(*plain, *lines);
    }
  }
}

// A fixed kind keeps a text column of at most 255 characters. A cell filled
// in place (a plug-in's fetch) takes a longer text whole; when the line is
// written back it is cut to the column as storing it cuts it, not left out
// of the line (it read as empty). Each line is compared with the same line
// stored cell by cell.
TEST(lstfill, FixedListCellsFilledInPlaceKeepTheirTextsCut) {
  for (listtype kind : {listFixed, listFixedLayout}) {
    SCOPED_TRACE(kind == listFixed ? "fixed" : "fixed layout");
    auto inplace = makelist(kind, kStoreCols);
    auto general = makelist(kind, kStoreCols);
    for (const int32_t length : {255, 256, 300, 400}) {
      const std::string text(static_cast<size_t>(length), 'q');
      fldval t, number;
      t.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), length, 0);
      number.setlong(length);
      int32_t n = 0;
      ASSERT_EQ(inplace->insline(0, nullptr, 0, n), 0);
      fldval* cell = nullptr;
      inplace->getcvalp(n, 3, cell, 1);
      ASSERT_NE(cell, nullptr);
      cell->setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), length, 0);
      inplace->getcvalp(n, 1, cell, 1);
      ASSERT_NE(cell, nullptr);
      cell->setlong(length);
      ASSERT_EQ(general->insline(0, nullptr, 0, n), 0);
      general->putcval(n, 3, t);
      general->putcval(n, 1, number);
      inplace->setcrbline(-1);

      fldval v;
      inplace->getcval(n, 3, kCharacter, 0, v);
      uchar* p = nullptr;
      int32_t got = 0;
      hptrlock lock;
      v.getchar(kCsetNative, p, got, lock, 0);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(got)), text.substr(0, 255))
          << length;
    }
    expectsame(*inplace, *general);
  }
}

}  // namespace
// Empty lines given to a list of no columns stay lines of no cells whichever
// way they come (inserted at a place, appended with no value put, given a
// text of none, appended as a block of no cells or of no raw columns, or
// made by setting the line count): the list keeps no columns, and a column
// defined afterwards is the only one it has. (A line given a text takes it
// as its first cell.)
TEST(lstfill, AnEmptyLineOfAListOfNoColumnsGivesItNoColumns) {
  enum way { wayInsertAt, wayAppend, wayNoText, wayNoCells, wayNoColumns, wayFinalLine };
  const struct {
    const char* name;
    way how;
  } cases[] = {{"an empty line inserted at a place", wayInsertAt},
               {"an appended line", wayAppend},
               {"a line given no text", wayNoText},
               {"a line appended with no cells", wayNoCells},
               {"a line appended as a block of no columns", wayNoColumns},
               {"a line made by the final line count", wayFinalLine}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = makelist(listVariable, 0);
    auto given = makelist(listVariable, 0);
    for (int32_t k = 1; k <= 2; ++k) {
      int32_t n = 0;
      ASSERT_EQ(plain->insline(n), 0);
      short err = 0;
      switch (c.how) {
        case wayInsertAt:
          ASSERT_EQ(given->insline(k, nullptr, 0, n), 0);
          break;
        case wayAppend:
          ASSERT_EQ(given->beginappend(), 0);
          ASSERT_EQ(given->endappend(n), 0);
          break;
        case wayNoText:
          ASSERT_EQ(given->insline(n), 0);
          ASSERT_EQ(given->putline(n, nullptr, 0, 0), 0);
          break;
        case wayNoCells:
          ASSERT_EQ(given->appendlines(nullptr, 0, 1, err), 1);
          ASSERT_EQ(err, 0);
          n = given->linecnt();
          break;
        case wayNoColumns:
          ASSERT_EQ(given->appendcolumns(nullptr, 0, 1, err), 1);
          ASSERT_EQ(err, 0);
          n = given->linecnt();
          break;
        case wayFinalLine:
          ASSERT_EQ(given->setfinalline(k, 0), 0);
          n = given->linecnt();
          break;
      }
      EXPECT_EQ(n, k);
    }
    EXPECT_EQ(given->colcnt(), 0);
    expectsame(*plain, *given);
    finfotype type;
    type.type = kInteger;
    plain->addcol(0, type, nullptr);
    given->addcol(0, type, nullptr);
    EXPECT_EQ(given->colcnt(), 1);
    expectsame(*plain, *given);
  }
}

// A line given a text makes the text the first cell of a list of no
// columns, and that cell its one column, whether the line is inserted with
// the text or given it afterwards; the next line given a text adds none.
TEST(lstfill, ATextLineOfAListOfNoColumnsGivesItOneColumn) {
  enum way { wayInsertAt, wayPutLine };
  const struct {
    const char* name;
    way how;
  } cases[] = {{"a line inserted with a text", wayInsertAt}, {"a line given a text", wayPutLine}};
  const char* texts[] = {"first", "second"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = makelist(listVariable, 0);
    for (int32_t k = 1; k <= 2; ++k) {
      const str255 text(texts[k - 1], kCsetNative);
      int32_t n = 0;
      if (c.how == wayInsertAt) {
        ASSERT_EQ(list->insline(0, &text, 0, n), 0);
      } else {
        ASSERT_EQ(list->insline(n), 0);
        ASSERT_EQ(list->putline(n, &text, 0, 0), 0);
      }
      EXPECT_EQ(list->colcnt(), 1);
    }
    for (int32_t k = 1; k <= 2; ++k) {
      str255 back;
      int32_t value = -1;
      list->getline(k, &back, value);
      EXPECT_EQ(std::string(back.view()), texts[k - 1]);
    }
  }
}
