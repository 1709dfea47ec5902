// Binary differences of 1 MB values with small edits, beside a plain copy
// of 1 MB in the same run. The pairing: every case starts from the same
// warm 1 MB old value (and its edited new value, 16 edits of a few bytes:
// replaced, inserted and removed), and every case gets a fresh output block
// and frees it, as the functions do; the plain copy is that allocation plus
// a memcpy of the new value, the least any apply must do. The checks case
// is the byte sum and CRC-32 of 1 MB that make and apply each read twice.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/util/bindiff.h"
#include "core/util/handle.h"

namespace {

constexpr int kSize = 1 << 20;

std::vector<uchar> noise(int n, uint32_t seed) {
  std::vector<uchar> b(static_cast<std::size_t>(n));
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<uchar>(x >> 24);
  }
  return b;
}

struct values {
  std::vector<uchar> old, nw, dif;
  values() {
    old = noise(kSize, 1);
    nw = old;
    // 16 edits spread over the value: replaced, inserted and removed bytes.
    for (int k = 0; k < 16; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * (kSize / 16) + 1000;
      switch (k % 3) {
        case 0:
          for (std::size_t i = 0; i < 8; ++i) nw[at + i] ^= 0x5A;
          break;
        case 1:
          nw.insert(nw.begin() + static_cast<std::ptrdiff_t>(at), 5, 0x42);
          break;
        default:
          nw.erase(nw.begin() + static_cast<std::ptrdiff_t>(at), nw.begin() + static_cast<std::ptrdiff_t>(at + 7));
          break;
      }
    }
    handle h;
    if (bdifmake(nw.data(), static_cast<int32_t>(nw.size()), old.data(), static_cast<int32_t>(old.size()), 0, h) ==
        0)
      dif.assign(h.data(), h.data() + h.used());
    h.alloc(0);
  }
};

const values& data() {
  static const values v;
  return v;
}

void BM_PlainCopy1MB(benchmark::State& state) {
  const values& v = data();
  for (auto _ : state) {
    handle h;
    h.alloc(static_cast<int64_t>(v.nw.size()));
    std::memcpy(h.data(), v.nw.data(), v.nw.size());
    benchmark::DoNotOptimize(h.data());
    h.alloc(0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.nw.size()));
}

void BM_Diff1MB(benchmark::State& state) {
  const values& v = data();
  for (auto _ : state) {
    handle h;
    const int16_t e = bdifmake(v.nw.data(), static_cast<int32_t>(v.nw.size()), v.old.data(),
                               static_cast<int32_t>(v.old.size()), 0, h);
    benchmark::DoNotOptimize(e);
    h.alloc(0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.nw.size()));
  state.counters["dif_bytes"] = static_cast<double>(v.dif.size());
}

void BM_Apply1MB(benchmark::State& state) {
  const values& v = data();
  if (v.dif.empty()) {
    state.SkipWithError("no difference was made");
    return;
  }
  for (auto _ : state) {
    handle h;
    const int16_t e = bdifapply(v.dif.data(), static_cast<int32_t>(v.dif.size()), v.old.data(),
                                static_cast<int32_t>(v.old.size()), h);
    if (e != 0) state.SkipWithError("apply failed");
    benchmark::DoNotOptimize(h.data());
    h.alloc(0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.nw.size()));
}

void BM_Checks1MB(benchmark::State& state) {
  const values& v = data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bdifsum(v.old.data(), kSize));
    benchmark::DoNotOptimize(bdifcrc(v.old.data(), kSize));
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(BM_PlainCopy1MB);
BENCHMARK(BM_Diff1MB);
BENCHMARK(BM_Apply1MB);
BENCHMARK(BM_Checks1MB);
