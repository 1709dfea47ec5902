// Searches whose condition stays one calculation, tested against 20,000
// records in memory with the calculation code * 3 + code / 2 > 100 & name
// <> 'n07' written so that it cannot be split into field comparisons
// ((...) > 100 is a calculation of two operands on both sides of nothing
// constant). Each pair shares the records, the transaction, the
// calculation and the number of tests:
//   Tokens  the item keeps the calculation's tokens, evaluated per record.
//   Fast    the search starts with kind 49: the item's calculation is
//           compiled once, when the search is built, and the compiled form
//           is evaluated per record.
// A file of its own: the other search benchmarks compare split searches
// with plain evaluation and with SQLite.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/search.h"
#include "engine/calc/tokens.h"

namespace {

constexpr int32_t kRecords = 20000;
constexpr int32_t kFile = 1;

// Records in memory, served as file 1 (field 1 name, field 2 code).
class memtrans : public tqtrans {
 public:
  int32_t cur = 0;
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    if (ref.fn != kFile) return tqtrans::getfval(ref, t, sub, out);
    if (ref.xn == 1) {
      const std::string& s = names[static_cast<size_t>(cur)];
      out.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    } else {
      out.setlong((cur * 37) % 100);
    }
    if (t != 127) out.conv(t, sub);
    return 0;
  }
  bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    if (ref.fn != kFile) return false;
    info = finfotype{};
    info.type = ref.xn == 1 ? kCharacter : kInteger;
    info.length = ref.xn == 1 ? 10 : 0;
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool getcrb(fldfnxn&, crbtype*& row, uchar, uchar, uchar) override {
    row = nullptr;
    return false;
  }
  std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int32_t i = 0; i < kRecords; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "n%02d", static_cast<int>(i % 100));
      v.push_back(buf);
    }
    return v;
  }();
};

// (code * 3 + code / 2 > 100) & (name <> 'n07'), as one bracketed
// calculation compared with 1, so that no part is a field comparison.
std::string tokens() {
  const std::string code = {static_cast<char>(0x80 | kFile), 2};
  const std::string name = {static_cast<char>(0x80 | kFile), 1};
  std::string t;
  t += static_cast<char>(kOpOpen);
  t += code + static_cast<char>(kOpMul) + "3" + static_cast<char>(kOpAdd) + code + static_cast<char>(kOpDiv) + "2";
  t += static_cast<char>(kOpGt);
  t += "100";
  t += static_cast<char>(kOpAnd);
  t += name + static_cast<char>(kOpNe) + "'n07'";
  t += static_cast<char>(kOpClose);
  t += static_cast<char>(kOpEq);
  t += "1";
  return t;
}

void run(benchmark::State& state, bool fast) {
  memtrans trans;
  handle h;
  const std::string t = tokens();
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
  fldfnxn at;
  at.set(locptype{}, 0, 0);
  srchAdditem(&trans, h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  if (fast) srchAdditem(&trans, h, kQtFastCalc, nullptr, nullptr, 0, kSrchPlain);
  srchAdditem(&trans, h, kQtTrue, &at, &v, 1, kSrchPlain);
  if (srchAdditem(&trans, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain)) state.SkipWithError("build failed");
  int compiled = 0;
  for (int32_t off = srchFirst(h); off; off = srchNext(h, off))
    if (srchitem* it = srchAt(h, off); !it->isnode() && it->fastlen > 0) ++compiled;
  if (compiled != (fast ? 1 : 0)) state.SkipWithError("the item is not in the expected form");
  int64_t hits = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kRecords; ++i) {
      trans.cur = i;
      hits += srchTest(&trans, h) == 0;
    }
  }
  state.counters["matches"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
  srchDispose(h);
}

void BM_CalcItemTokens(benchmark::State& state) { run(state, false); }
void BM_CalcItemFast(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_CalcItemTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcItemFast)->Unit(benchmark::kMillisecond);

}  // namespace
