// Packing and unpacking a row of ten fields (five integers and five short
// texts) beside building and walking the same record bytes by hand with
// memcpy into a std::vector.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"

namespace {

// Odd field numbers hold integers and even ones hold texts, throughout the file. Field i takes
// text i / 2 - 1, so fields 2 to 10 use entries 0 to 4; raising kFields needs more entries in
// kTexts.
constexpr short kFields = 10;
const char* const kTexts[] = {"alpha", "bravo", "charlie", "delta", "echo"};

// The caller owns the returned row and deletes it. Fields are numbered from 1, and each type is
// set by reading the field's definition, changing it and writing it back.
crbtype* makerow() {
  short err = 0;
  auto* row = new crbtype(err);
  row->extendfcnt(kFields);
  for (short i = 1; i <= kFields; i++) {
    crbfld f;
    row->getCrbFld(i, f);
    f.type = i % 2 ? kInteger : kCharacter;
    row->setCrbFld(i, f);
  }
  return row;
}

// The integers run from 1007 to 9007, so each fits the two value bytes that the hand-written
// versions use.
void fill(crbtype& row) {
  for (short i = 1; i <= kFields; i++) {
    fldval v;
    if (i % 2)
      v.setlong(1000 * i + 7);
    else
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(kTexts[i / 2 - 1]),
                static_cast<int32_t>(std::strlen(kTexts[i / 2 - 1])), 0);
    row.putfval(i, v, 1, 1, 0);
  }
}

void BM_RowPack(benchmark::State& state) {
  crbtype* row = makerow();
  for (auto _ : state) {
    row->recset(0);
    fill(*row);
    benchmark::DoNotOptimize(row->recunset(0, 0));
  }
  delete row;
}
BENCHMARK(BM_RowPack);

void BM_RowUnpack(benchmark::State& state) {
  crbtype* row = makerow();
  fill(*row);
  row->recunset(0, 0);
  // A separate copy, so the bytes handed to setrec in the loop do not lie in the row's own
  // storage.
  const std::vector<uchar> rec(row->recbytes(), row->recbytes() + row->getreclen());
  for (auto _ : state) {
    row->setrec(rec.data(), static_cast<int32_t>(rec.size()), 0);
    row->recset(1);
    int64_t sum = 0;
    for (short i = 1; i <= kFields; i++) {
      fldval v;
      row->getfval(i, 127, 255, v, 1);
      sum += i % 2 ? v.getlong() : v.getbinlen();
    }
    benchmark::DoNotOptimize(sum);
  }
  delete row;
}
BENCHMARK(BM_RowUnpack);

// The same bytes, built item by item with memcpy.
void BM_VectorPack(benchmark::State& state) {
  std::vector<uchar> rec;
  for (auto _ : state) {
    // clear keeps the vector's capacity, so after the first pass the loop measures writing bytes,
    // not allocation.
    rec.clear();
    rec.push_back(0);
    for (short i = 1; i <= kFields; i++) {
      if (i % 2) {
        const int32_t x = 1000 * i + 7;
        // A tag, then the value with its high byte first: 1007 is 0x03EF, stored as 71 03 EF.
        const uchar item[] = {0x71, static_cast<uchar>(x >> 8), static_cast<uchar>(x)};
        rec.insert(rec.end(), item, item + sizeof item);
      } else {
        const char* t = kTexts[i / 2 - 1];
        const auto n = static_cast<uchar>(std::strlen(t));
        const size_t at = rec.size();
        // Room for the tag, a one-byte length and the text; "alpha" takes 7 bytes, 81 05 and its
        // five letters.
        rec.resize(at + 2 + n);
        rec[at] = 0x81;
        rec[at + 1] = n;
        std::memcpy(rec.data() + at + 2, t, n);
      }
    }
    rec.push_back(0xE0);
    benchmark::DoNotOptimize(rec.data());
  }
}
BENCHMARK(BM_VectorPack);

// The same bytes walked item by item, copying each value out with memcpy.
void BM_VectorUnpack(benchmark::State& state) {
  crbtype* row = makerow();
  fill(*row);
  row->recunset(0, 0);
  const std::vector<uchar> rec(row->recbytes(), row->recbytes() + row->getreclen());
  delete row;
  for (auto _ : state) {
    int64_t sum = 0;
    // Starts past the single byte that precedes the first field.
    size_t p = 1;
    for (short i = 1; i <= kFields && p < rec.size(); i++) {
      if (rec[p] == 0x71) {
        int16_t x;
        // The stored order is high byte first, so the bytes are swapped for a little-endian
        // int16_t: 03 EF becomes EF 03, which reads as 1007.
        const uchar be[2] = {rec[p + 2], rec[p + 1]};
        std::memcpy(&x, be, 2);
        sum += x;
        p += 3;
      } else {
        // A one-byte length is at most 255, so any n fits.
        uchar text[256];
        const uchar n = rec[p + 1];
        std::memcpy(text, rec.data() + p + 2, n);
        // Using a copied character as well as the length keeps the memcpy from being dropped;
        // "alpha" adds 5 + 97.
        sum += n + text[0];
        p += 2u + n;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_VectorUnpack);

}  // namespace
