// Stored field values: packing a value into its stored bytes and unpacking
// them, for each family of stored types, beside a plain copy of the same
// bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "core/data/dfttype.h"
#include "core/value/fldval.h"

namespace {

constexpr int kRoom = 64;

datestamptype sampledate() {
  datestamptype d{};
  d.year = 2004;
  d.month = 5;
  d.day = 3;
  d.hour = 13;
  d.minute = 45;
  d.second = 30;
  d.hundredths = 25;
  d.hasdate = d.hastime = d.hasseconds = d.hashundredths = 1;
  return d;
}

// The value each family packs.
void setsample(fldval& v, dfttype t) {
  switch (t) {
    case dftLong:
      v.setlong(123456789);
      break;
    case dftNumber:
      v.setnum(1234.5678, 4);
      break;
    case dftDecimalFirst + 2:
      v.setnum(98765.43, 2);
      break;
    case dftOffsetFirst + 1:
      v.setnum(-4321.5, 1);
      break;
    case dftDateTime:
      v.setdate(sampledate(), 4);
      break;
    case dftPackedDate1900: {
      datestamptype d{};
      d.year = 1995;
      d.month = 6;
      d.day = 15;
      d.hasdate = 1;
      v.setdate(d, 0);
      break;
    }
    default:
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>("a customer name of 32 characters"), 32, 0);
      break;
  }
}

void BM_pack(benchmark::State& state) {
  const auto t = static_cast<dfttype>(state.range(0));
  fldval v;
  setsample(v, t);
  uchar buf[kRoom];
  int32_t n = 0;
  for (auto _ : state) {
    v.setupcrbval(t, 1, kRoom, buf, n, 1);
    benchmark::DoNotOptimize(buf);
    benchmark::DoNotOptimize(n);
  }
}

void BM_unpack(benchmark::State& state) {
  const auto t = static_cast<dfttype>(state.range(0));
  fldval v;
  setsample(v, t);
  uchar buf[kRoom];
  int32_t n = 0;
  v.setupcrbval(t, 1, kRoom, buf, n, 1);
  fldval out;
  for (auto _ : state) {
    out.setfromcrbval(t, 4, 1, buf, n, 0);
    benchmark::DoNotOptimize(out);
  }
}

// The same stored bytes copied with memcpy: the floor for both directions.
void BM_memcpy(benchmark::State& state) {
  const auto t = static_cast<dfttype>(state.range(0));
  fldval v;
  setsample(v, t);
  uchar src[kRoom];
  uchar dst[kRoom];
  int32_t n = 0;
  v.setupcrbval(t, 1, kRoom, src, n, 1);
  auto len = static_cast<size_t>(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(len);
    std::memcpy(dst, src, len);
    benchmark::DoNotOptimize(dst);
  }
}

// integer 4, number 3, decimal 42, offset 61, date and time 10, packed date
// 36, character 1 (variable length).
void families(benchmark::internal::Benchmark* b) {
  const dfttype types[] = {dftLong, dftNumber, dftDecimalFirst + 2, dftOffsetFirst + 1,
                           dftDateTime, dftPackedDate1900, dftCharacter};
  for (dfttype t : types) b->Arg(static_cast<int64_t>(t));
}

BENCHMARK(BM_pack)->Apply(families);
BENCHMARK(BM_unpack)->Apply(families);
BENCHMARK(BM_memcpy)->Apply(families);

}  // namespace
