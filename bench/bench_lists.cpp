// Lists line by line and cell by cell, each beside the nearest plain
// standard-library table that holds values of any type the way a list does:
// a std::vector of rows, each row a std::vector of std::variant cells.
// Appending a million lines of five columns, reading and writing random
// cells (also at growing sizes, where a put that changes a line's length
// must cost the same whatever the size), and inserting and deleting lines
// in the middle, and building the list of a database fetch (lines of a
// whole number and a text, cells written in place). Both sides hold the
// same values and do the same number of operations, in memory, with no
// locking. The appends and the fetch's list also run paired turn about in
// one run (BM_PairedListAppend*, BM_PairedFetchList).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "bench/benchlines.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"

namespace {

constexpr int kCols = 5;
constexpr int32_t kMillion = 1000000;

// A cell of the peer table: empty, a whole number, a number or a text.
using cell = std::variant<std::monostate, int32_t, double, std::string>;
using row = std::vector<cell>;
using table = std::vector<row>;

// The peer of makelist: lines whose first cell holds the line number.
table maketable(int32_t lines) {
  table t(static_cast<size_t>(lines), row(kCols));
  for (int32_t k = 0; k < lines; ++k) t[static_cast<size_t>(k)][0] = k + 1;
  return t;
}

// Five whole-number columns (and a text column after them when asked); the
// first cell of each line holds the line number.
std::unique_ptr<lsttype> makelist(int32_t lines, bool textcol = false) {
  short err = 0;
  std::unique_ptr<lsttype> list(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  finfotype type;
  type.type = kInteger;
  for (int c = 0; c < kCols; ++c) list->addcol(0, type, nullptr);
  if (textcol) {
    finfotype text;
    text.type = kCharacter;
    text.length = 100;
    list->addcol(0, text, nullptr);
  }
  fldval v;
  for (int32_t line = 1; line <= lines; ++line) {
    v.setlong(line);
    list->QuickPutCVal(line, 1, v, nullptr, nullptr, 0);
  }
  list->setcrbline(-1);
  return list;
}

// --- appending a million lines of five columns ---

// Each builds a million lines of five columns from empty and lets them go
// (the letting go is part of both sides' work); the line count built.
int32_t appendputcval() {
  std::unique_ptr<lsttype> list = makelist(0);
  fldval v;
  for (int32_t k = 0; k < kMillion; ++k) {
    int32_t line = 0;
    list->insline(line);
    for (short c = 1; c <= kCols; ++c) {
      v.setlong(k + c);
      list->putcval(line, c, v);
    }
  }
  list->setcrbline(-1);
  return list->linecnt();
}

int32_t appendquickput() {
  std::unique_ptr<lsttype> list = makelist(0);
  fldval v;
  for (int32_t line = 1; line <= kMillion; ++line) {
    for (short c = 1; c <= kCols; ++c) {
      v.setlong(line + c);
      list->QuickPutCVal(line, c, v, nullptr, nullptr, 0);
    }
  }
  list->setcrbline(-1);
  return list->linecnt();
}

int32_t appendtable() {
  table t;
  for (int32_t k = 0; k < kMillion; ++k) {
    t.emplace_back(kCols);
    row& r = t.back();
    for (int c = 1; c <= kCols; ++c) r[static_cast<size_t>(c - 1)] = k + c;
  }
  benchmark::DoNotOptimize(t.data());
  return static_cast<int32_t>(t.size());
}

void appendbench(benchmark::State& state, int32_t (*append)()) {
  for (auto _ : state) benchmark::DoNotOptimize(append());
  state.SetItemsProcessed(state.iterations() * kMillion);
}
void BM_ListAppendPutcval(benchmark::State& state) { appendbench(state, appendputcval); }
void BM_ListAppendQuickPut(benchmark::State& state) { appendbench(state, appendquickput); }
void BM_VectorOfVariantRowsAppend(benchmark::State& state) { appendbench(state, appendtable); }
BENCHMARK(BM_ListAppendPutcval)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAppendQuickPut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorOfVariantRowsAppend)->Unit(benchmark::kMillisecond);

// The list's appends beside the table's, timed turn about in one run (see
// bench/benchpair.h): each batch is one whole build of a million lines as
// above, 10 batches a side.
void pairedappend(benchmark::State& state, int32_t (*append)()) {
  benchpair::alternate(state, 10, [&] { return append() == kMillion; }, [] { return appendtable() == kMillion; });
}
void BM_PairedListAppendPutcval(benchmark::State& state) { pairedappend(state, appendputcval); }
void BM_PairedListAppendQuickPut(benchmark::State& state) { pairedappend(state, appendquickput); }
BENCHMARK(BM_PairedListAppendPutcval)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedListAppendQuickPut)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- a fetch's list: 100,000 lines of a whole number and a text ---
// The lines a database module's fetch builds, first the way the modules
// built them before the direct line append: through the list handle, each
// line inserted at the end with no text, then each cell reached in place
// for writing and set (a whole number, then a text of 20 characters); then
// through the direct line append, and from blocks of typed columns (the
// Java module's way). The peer appends the same values to the table. All
// let the whole build go at the end.

constexpr int32_t kFetchLines = 100000;

// The texts, made once (a fetch finds its values ready in a block).
const std::vector<std::string>& fetchtexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    char b[32];
    for (int32_t k = 0; k < kFetchLines; ++k)
      t.emplace_back(b, static_cast<size_t>(std::snprintf(b, sizeof b, "row %016d", k)));
    return t;
  }();
  return texts;
}

int32_t fetchlist() {
  qlist q(benchlines::pairlist().release());
  const std::vector<std::string>& texts = fetchtexts();
  for (int32_t k = 0; k < kFetchLines; ++k) {
    const int32_t line = q.insline(0, nullptr, 0);
    fldval* cell = nullptr;
    q.getcvalp(line, 1, cell, 1);
    if (!cell) return 0;
    cell->setlong(k);
    q.getcvalp(line, 2, cell, 1);
    if (!cell) return 0;
    const std::string& b = texts[static_cast<size_t>(k)];
    cell->setchar(kCsetNative, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
  }
  const int32_t lines = q.linecnt();
  q = qnil;
  return lines;
}

// The same lines through the direct line append the modules' fetches use:
// each line's cells filled in the buffer, then the line stored once.
int32_t fetchlistdirect() {
  std::unique_ptr<lsttype> made = benchlines::pairlist();
  lsttype& l = *made;
  qlist q(made.release());
  const std::vector<std::string>& texts = fetchtexts();
  for (int32_t k = 0; k < kFetchLines; ++k) {
    const std::string& b = texts[static_cast<size_t>(k)];
    if (!benchlines::addpair(l, k, b.data(), static_cast<int32_t>(b.size()))) return 0;
  }
  const int32_t lines = q.linecnt();
  q = qnil;
  return lines;
}

// The same lines from a block held as typed arrays, a column at a time, as
// the Java module's fetch hands over a block of 1,000 rows: the whole
// numbers low byte first, the texts' bytes one after another with their
// starts and lengths, no nulls. The blocks are made once (a fetch finds
// them ready).
constexpr int32_t kBlockRows = 1000;

struct fetchblock {
  std::vector<uchar> ints;
  std::vector<uchar> texts;
  std::vector<uint32_t> starts, lengths;
};

const std::vector<fetchblock>& fetchblocks() {
  static const std::vector<fetchblock> blocks = [] {
    const std::vector<std::string>& texts = fetchtexts();
    std::vector<fetchblock> out(static_cast<size_t>(kFetchLines / kBlockRows));
    for (int32_t k = 0; k < kFetchLines; ++k) {
      fetchblock& b = out[static_cast<size_t>(k / kBlockRows)];
      for (int i = 0; i < 4; ++i) b.ints.push_back(static_cast<uchar>(static_cast<uint32_t>(k) >> (8 * i)));
      const std::string& t = texts[static_cast<size_t>(k)];
      b.starts.push_back(static_cast<uint32_t>(b.texts.size()));
      b.lengths.push_back(static_cast<uint32_t>(t.size()));
      b.texts.insert(b.texts.end(), t.begin(), t.end());
    }
    return out;
  }();
  return blocks;
}

int32_t fetchlistcolumns() {
  std::unique_ptr<lsttype> made = benchlines::pairlist();
  lsttype& l = *made;
  qlist q(made.release());
  for (const fetchblock& b : fetchblocks()) {
    lstcolumn cols[2];
    cols[0].kind = lstcolumn::kInt;
    cols[0].values = b.ints.data();
    cols[1].kind = lstcolumn::kText;
    cols[1].cset = kCsetNative;
    cols[1].values = b.texts.data();
    cols[1].starts = b.starts.data();
    cols[1].lengths = b.lengths.data();
    short err = 0;
    if (l.appendcolumns(cols, 2, kBlockRows, err) != kBlockRows) return 0;
  }
  const int32_t lines = q.linecnt();
  q = qnil;
  return lines;
}

int32_t fetchtable() {
  const std::vector<std::string>& texts = fetchtexts();
  table t;
  for (int32_t k = 0; k < kFetchLines; ++k) {
    t.emplace_back(2);
    row& r = t.back();
    r[0] = k;
    r[1] = texts[static_cast<size_t>(k)];
  }
  benchmark::DoNotOptimize(t.data());
  return static_cast<int32_t>(t.size());
}

// Turn about in one run, 15 builds a side.
void BM_PairedFetchList(benchmark::State& state) {
  benchpair::alternate(state, 15, [] { return fetchlist() == kFetchLines; },
                       [] { return fetchtable() == kFetchLines; });
}
BENCHMARK(BM_PairedFetchList)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PairedFetchListDirect(benchmark::State& state) {
  benchpair::alternate(state, 15, [] { return fetchlistdirect() == kFetchLines; },
                       [] { return fetchtable() == kFetchLines; });
}
BENCHMARK(BM_PairedFetchListDirect)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PairedFetchListColumns(benchmark::State& state) {
  benchpair::alternate(state, 15, [] { return fetchlistcolumns() == kFetchLines; },
                       [] { return fetchtable() == kFetchLines; });
}
BENCHMARK(BM_PairedFetchListColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- random cells: read and write ---

constexpr int32_t kRandomLines = 100000;

std::vector<std::pair<int32_t, short>> randomcells() {
  std::mt19937 gen(42);
  std::uniform_int_distribution<int32_t> line(1, kRandomLines);
  std::uniform_int_distribution<int> col(1, kCols);
  std::vector<std::pair<int32_t, short>> cells(4096);
  for (auto& c : cells) c = {line(gen), static_cast<short>(col(gen))};
  return cells;
}

void BM_ListRandomGet(benchmark::State& state) {
  std::unique_ptr<lsttype> list = makelist(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  fldval v;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    list->getcval(c.first, c.second, kInteger, 0, v);
    benchmark::DoNotOptimize(v.getlong());
  }
}
BENCHMARK(BM_ListRandomGet);

void BM_ListRandomPut(benchmark::State& state) {
  std::unique_ptr<lsttype> list = makelist(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  fldval v;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    v.setlong(static_cast<int32_t>(k));
    list->putcval(c.first, c.second, v);
  }
  list->setcrbline(-1);
}
BENCHMARK(BM_ListRandomPut);

void BM_VectorOfVariantRowsRandomGet(benchmark::State& state) {
  table t = maketable(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    const cell& v = t[static_cast<size_t>(c.first - 1)][static_cast<size_t>(c.second - 1)];
    benchmark::DoNotOptimize(std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : 0);
  }
}
BENCHMARK(BM_VectorOfVariantRowsRandomGet);

void BM_VectorOfVariantRowsRandomPut(benchmark::State& state) {
  table t = maketable(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    t[static_cast<size_t>(c.first - 1)][static_cast<size_t>(c.second - 1)] = static_cast<int32_t>(k);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorOfVariantRowsRandomPut);

// --- a put that changes the line's length, at growing sizes ---
// Each put stores a short or a long text (alternately) into the last column
// of a random line, so every put changes the stored length of its line. The
// time per put should be the same at every size.

const std::string kShort = "a";
const std::string kLong = "a text long enough to change the length";

std::vector<int32_t> randomlines(int32_t lines) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int32_t> line(1, lines);
  std::vector<int32_t> out(4096);
  for (auto& n : out) n = line(gen);
  return out;
}

void BM_ListPutChangingLength(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  std::unique_ptr<lsttype> list = makelist(lines, true);
  const std::vector<int32_t> at = randomlines(lines);
  const short col = kCols + 1;
  fldval shortv, longv;
  shortv.setchar(kCsetNative, reinterpret_cast<const uchar*>(kShort.data()), static_cast<int32_t>(kShort.size()), 0);
  longv.setchar(kCsetNative, reinterpret_cast<const uchar*>(kLong.data()), static_cast<int32_t>(kLong.size()), 0);
  size_t k = 0;
  for (auto _ : state) {
    const int32_t line = at[k & 4095];
    list->putcval(line, col, (k++ / 4096) & 1 ? shortv : longv);
  }
  list->setcrbline(-1);
  state.SetComplexityN(lines);
}
BENCHMARK(BM_ListPutChangingLength)->Arg(10000)->Arg(100000)->Arg(kMillion)->Complexity(benchmark::o1);

void BM_VectorOfVariantRowsPutChangingLength(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  table t = maketable(lines);
  for (row& r : t) r.emplace_back(std::string());
  const std::vector<int32_t> at = randomlines(lines);
  size_t k = 0;
  for (auto _ : state) {
    const int32_t line = at[k & 4095];
    t[static_cast<size_t>(line - 1)][kCols] = (k++ / 4096) & 1 ? kShort : kLong;
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(lines);
}
BENCHMARK(BM_VectorOfVariantRowsPutChangingLength)->Arg(10000)->Arg(100000)->Arg(kMillion)->Complexity(benchmark::o1);

// --- appending a cell: one more line holding one cell, at growing sizes ---

void BM_ListAppendCell(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  std::unique_ptr<lsttype> list = makelist(lines);
  fldval v;
  int32_t k = 0;
  for (auto _ : state) {
    int32_t line = 0;
    if (list->linecnt() >= lines + 4096) {
      state.PauseTiming();
      list->setfinalline(lines, 0);
      state.ResumeTiming();
    }
    list->insline(line);
    v.setlong(++k);
    list->putcval(line, 2, v);
  }
  list->setcrbline(-1);
  state.SetComplexityN(lines);
}
BENCHMARK(BM_ListAppendCell)->Arg(10000)->Arg(100000)->Arg(kMillion)->Complexity(benchmark::o1);

// --- inserting and deleting a line in the middle ---

void BM_ListInsertDeleteMiddle(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  std::unique_ptr<lsttype> list = makelist(lines);
  for (auto _ : state) {
    int32_t n = 0;
    list->insline(lines / 2, nullptr, 0, n);
    list->delline(lines / 2 + 1);
  }
  benchmark::DoNotOptimize(list->linecnt());
}
BENCHMARK(BM_ListInsertDeleteMiddle)->Arg(10000)->Arg(kMillion);

void BM_VectorOfVariantRowsInsertEraseMiddle(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  table t = maketable(lines);
  for (auto _ : state) {
    t.insert(t.begin() + lines / 2, row(kCols));
    t.erase(t.begin() + lines / 2 + 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorOfVariantRowsInsertEraseMiddle)->Arg(10000)->Arg(kMillion);

}  // namespace
