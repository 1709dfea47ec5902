// Compressing and expanding 1 MB through the calculation functions 168 and
// 169 (a whole evaluation: reading the variable, the call, the result
// value), beside zlib's compress and uncompress called directly on the same
// bytes. Both must give the same stream (checked before timing).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"

namespace {

constexpr int32_t kSize = 1 << 20;

class benchtrans : public tqtrans {
 public:
  exfldval vars[4];
  // The mask keeps the index inside the four entries: variable 2 reads vars[2], while a 5 would
  // read vars[1].
  int16_t getfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    out = vars[ref.xn & 3];
    return 0;
  }
};

// Text-like data: words with numbers, compressing to about a third.
std::vector<uchar> sampleData() {
  std::vector<uchar> d;
  d.reserve(kSize);
  static const char* kWords[] = {"invoice", "customer", "total", "amount", "paid", "open", "zemra", "line"};
  unsigned seed = 12345;
  while (d.size() < static_cast<std::size_t>(kSize)) {
    seed = seed * 1103515245u + 12345u;
    // Higher bits of the seed choose the word and the number. The low bits of such a generator
    // repeat soonest (bit 4 every 32 steps), so that one only picks the separator. The fixed seed
    // gives the same bytes on every run.
    std::string w = kWords[(seed >> 16) % 8];
    w += ' ';
    w += std::to_string((seed >> 8) % 10000);
    w += (seed & 16) ? '\n' : ' ';
    // The last word is cut where the data reaches kSize, so the length is exact and the uncompress
    // call can name it.
    for (char ch : w)
      if (d.size() < static_cast<std::size_t>(kSize)) d.push_back(static_cast<uchar>(ch));
  }
  return d;
}

struct setup {
  benchtrans trans;
  locptype loc;
  std::vector<uchar> data = sampleData();
  std::vector<uchar> packed;
  // compress(var1) and uncompress(var2, 1048576)
  std::string compressCall = std::string("\x7D\x00\xA8\xFF\x01\x06", 6);
  // The length 6 is given because the second byte is zero: a string made from the literal alone
  // would stop after one byte. The size follows as the digits 1048576, then the closing byte, 14
  // bytes in all.
  std::string uncompressCall = std::string("\x7D\x00\xA9\xFF\x02\x13", 6) + std::to_string(kSize) + "\x06";

  setup() {
    trans.vars[1].setbinary(kBinary, data.data(), kSize, 0);
    packed.resize(compressBound(kSize));
    // n goes in as the room available and comes back as the length written; packed is then cut to
    // it, as check compares whole lengths.
    uLongf n = packed.size();
    if (compress(packed.data(), &n, data.data(), kSize) != Z_OK) std::abort();
    packed.resize(n);
    trans.vars[2].setbinary(kBinary, packed.data(), static_cast<int32_t>(n), 0);
    check(compressCall, packed);
    check(uncompressCall, data);
  }
  void check(const std::string& call, const std::vector<uchar>& want) {
    exfldval out;
    const int16_t e = evalcalc(&trans, loc, kTokCalc, reinterpret_cast<const uchar*>(call.data()),
                               static_cast<int32_t>(call.size()), 127, 255, out);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    out.getbinary(p, n, lock);
    // The lengths are compared before the bytes, so memcmp never runs past a shorter result.
    if (e || n != static_cast<int32_t>(want.size()) || std::memcmp(p, want.data(), want.size()) != 0) {
      std::fprintf(stderr, "the function and zlib disagree (error %d)\n", e);
      std::abort();
    }
  }
};
// Built on the first call, which comes before a timed loop starts, so making the data and checking
// both calls is not measured.
setup& S() {
  static setup s;
  return s;
}

void run(benchmark::State& st, const std::string& call) {
  setup& s = S();
  fldval* r = nullptr;
  for (auto _ : st) {
    evalcalc(&s.trans, s.loc, kTokCalc, reinterpret_cast<const uchar*>(call.data()), static_cast<int32_t>(call.size()),
             r);
    benchmark::DoNotOptimize(r);
  }
  // Both directions count the uncompressed megabyte, so their rates can be compared.
  st.SetBytesProcessed(st.iterations() * kSize);
}

void BM_FnCompress(benchmark::State& st) { run(st, S().compressCall); }
void BM_FnUncompress(benchmark::State& st) { run(st, S().uncompressCall); }

void BM_ZlibCompress(benchmark::State& st) {
  setup& s = S();
  std::vector<uchar> out(compressBound(kSize));
  for (auto _ : st) {
    // Set again on each pass because compress overwrites it; otherwise the next pass would offer
    // only the last result's length as room.
    uLongf n = out.size();
    compress(out.data(), &n, s.data.data(), kSize);
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(st.iterations() * kSize);
}

void BM_ZlibUncompress(benchmark::State& st) {
  setup& s = S();
  std::vector<uchar> out(kSize);
  for (auto _ : st) {
    uLongf n = out.size();
    uncompress(out.data(), &n, s.packed.data(), s.packed.size());
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(st.iterations() * kSize);
}

BENCHMARK(BM_FnCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FnUncompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMicrosecond);

}  // namespace
