// The stored form of a 100,000-line, 5-column list: writing it and reading
// it back, beside copying the same cell data into a std::vector<std::byte>
// and back.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

// Times a list's conversion to and from its stored bytes against a hand-written field-by-field
// copy of equal data. One shared set of generated lines feeds both sides: the list is filled from
// it through its current row, and the byte-vector peer reads it directly. The list and its source
// lines are built on first use and then kept, so each benchmark fetches them before its timed loop
// to keep that cost out of the result. Writing and reading are timed apart and then together, the
// last being the counterpart of the peer's round trip.
constexpr int32_t kLines = 100000;

// The cells of one line as plain data.
struct linecells {
  int32_t id;
  int32_t qty;
  double price;
  // Each text array is one byte longer than its column in makedef (20 and 8), leaving room for the
  // closing zero.
  char name[21];
  char code[9];
};

const std::vector<linecells>& cells() {
  static const std::vector<linecells> data = [] {
    std::vector<linecells> v(kLines);
    for (int32_t i = 0; i < kLines; i++) {
      linecells& c = v[static_cast<size_t>(i)];
      c.id = i + 1;
      // Repeats every 1,000 lines: i = 150 gives 1050 % 1000 = 50.
      c.qty = (i * 7) % 1000;
      c.price = i * 0.25;
      std::snprintf(c.name, sizeof c.name, "item number %d", i);
      // The remainder keeps the number within six digits, so the text is 7 characters and fits: i
      // = 42 gives C000042.
      std::snprintf(c.code, sizeof c.code, "C%06d", i % 1000000);
    }
    return v;
  }();
  return data;
}

rdeftype* makedef() {
  short err = 0;
  auto* def = new rdeftype(err);
  const struct {
    ffttype type;
    int16_t sub;
    int32_t len;
  } cols[] = {{kInteger, 0, 0}, {kInteger, 0, 0}, {kNumber, 2, 0}, {kCharacter, 0, 20}, {kCharacter, 0, 8}};
  // Columns count from 1, and their order here must match the numbers given to putfval in biglist.
  short n = 1;
  for (const auto& c : cols) {
    finfotype info;
    info.type = c.type;
    info.subtype = c.sub;
    info.length = c.len;
    def->setfinfo(n++, info);
  }
  return def;
}

// The list benchmarks share this one list, so changing its lines in one would alter what the
// others measure.
lsttype& biglist() {
  static std::unique_ptr<lsttype> list = [] {
    short err = 0;
    auto l = std::make_unique<lsttype>(listVariable, makedef(), 1, 0, err);
    // The lines are made first; the loop then selects each by number and fills its row.
    l->setfinalline(kLines, 0);
    for (int32_t n = 1; n <= kLines; n++) {
      const linecells& c = cells()[static_cast<size_t>(n - 1)];
      l->setcrbline(n, 1);
      crbtype* row = l->lstcrb();
      fldval v;
      v.setlong(c.id);
      row->putfval(1, v);
      v.setlong(c.qty);
      row->putfval(2, v);
      // The 2 matches the subtype of column 3 in makedef.
      v.setnum(c.price, 2);
      row->putfval(3, v);
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(c.name), static_cast<int32_t>(std::strlen(c.name)), 0);
      row->putfval(4, v);
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(c.code), static_cast<int32_t>(std::strlen(c.code)), 0);
      row->putfval(5, v);
    }
    l->setcrbline(-1);
    return l;
  }();
  return *list;
}

void BM_ListToStoredForm(benchmark::State& state) {
  lsttype& l = biglist();
  std::vector<uchar> out(static_cast<size_t>(l.getdisklen(0)));
  for (auto _ : state) {
    // Measuring the length is timed too, since a writer needs it before it can size its buffer.
    const int32_t n = l.getdisklen(0);
    if (static_cast<size_t>(n) > out.size()) out.resize(static_cast<size_t>(n));
    l.todisk(out.data(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_ListToStoredForm)->Unit(benchmark::kMillisecond);

void BM_ListFromStoredForm(benchmark::State& state) {
  lsttype& l = biglist();
  std::vector<uchar> form(static_cast<size_t>(l.getdisklen(0)));
  // Written once ahead of the loop, so only reading is timed.
  l.todisk(form.data(), 0);
  for (auto _ : state) {
    short err = 0;
    // The list is built and destroyed within each pass, so its release counts as well.
    lsttype back(nullptr, form.data(), static_cast<int32_t>(form.size()), err, 0, nullptr);
    benchmark::DoNotOptimize(back.linecnt());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(form.size()));
}
BENCHMARK(BM_ListFromStoredForm)->Unit(benchmark::kMillisecond);

// The same cells copied field by field into a byte vector (lengths before
// the texts) and back into plain structures.
void BM_VectorOfBytesOutAndBack(benchmark::State& state) {
  const std::vector<linecells>& src = cells();
  std::vector<std::byte> buf;
  std::vector<linecells> back(src.size());
  for (auto _ : state) {
    buf.clear();
    // A line takes at most 16 + 1 + 17 + 1 + 7 = 42 bytes, so 48 avoids regrowth while appending.
    // Clearing keeps the capacity for later passes.
    buf.reserve(src.size() * 48);
    for (const linecells& c : src) {
      const auto put = [&buf](const void* p, size_t n) {
        const auto* b = static_cast<const std::byte*>(p);
        buf.insert(buf.end(), b, b + n);
      };
      put(&c.id, 4);
      put(&c.qty, 4);
      put(&c.price, 8);
      // One byte is enough for the length, as a name has at most 20 characters.
      const auto nl = static_cast<uint8_t>(std::strlen(c.name));
      put(&nl, 1);
      put(c.name, nl);
      const auto cl = static_cast<uint8_t>(std::strlen(c.code));
      put(&cl, 1);
      put(c.code, cl);
    }
    size_t at = 0;
    for (linecells& c : back) {
      std::memcpy(&c.id, &buf[at], 4);
      std::memcpy(&c.qty, &buf[at + 4], 4);
      std::memcpy(&c.price, &buf[at + 8], 8);
      // Steps over the three fixed fields, 4 + 4 + 8 bytes, to the name's length byte.
      at += 16;
      const auto nl = static_cast<size_t>(buf[at++]);
      std::memcpy(c.name, &buf[at], nl);
      // The closing zero isn't stored, so it is put back here.
      c.name[nl] = 0;
      at += nl;
      const auto cl = static_cast<size_t>(buf[at++]);
      std::memcpy(c.code, &buf[at], cl);
      c.code[cl] = 0;
      at += cl;
    }
    benchmark::DoNotOptimize(back.data());
  }
  // Counts the buffer once per pass, although a pass both writes and reads it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}
BENCHMARK(BM_VectorOfBytesOutAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Both directions in one step, as the two sides compare.
void BM_ListToStoredFormAndBack(benchmark::State& state) {
  lsttype& l = biglist();
  std::vector<uchar> form;
  for (auto _ : state) {
    // The buffer outlives the passes, so its memory can be reused after the first.
    form.resize(static_cast<size_t>(l.getdisklen(0)));
    l.todisk(form.data(), 0);
    short err = 0;
    lsttype back(nullptr, form.data(), static_cast<int32_t>(form.size()), err, 0, nullptr);
    benchmark::DoNotOptimize(back.linecnt());
  }
}
BENCHMARK(BM_ListToStoredFormAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
