// Stored record bytes from outside: walking the items and decoding every
// field must stay inside the bytes given, whatever they claim. The first
// input byte chooses the rows that read the record (kWalked, kFixed,
// kOwned, or kAllRows), the second the field count and the field types, the
// rest is the record. The bytes are read as a walked record, as a record of
// the fixed layout, which is never walked (there every reader measures the
// item against the record and the field's slot), and by a row that owns a
// copy and repairs, writes and cuts it. Each row reads every field in every
// way it can; one row per input is a third of the work, and every row is
// still reached by some first byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "fuzz/forgedfile.h"
#include "platform/errors.h"

namespace fuzzrecord {

// The rows that read the record, by the low two bits of the first byte.
constexpr uint8_t kWalked = 0;   // a row that views the bytes, walked
constexpr uint8_t kFixed = 1;    // a row of a fixed-layout definition, viewing the bytes
constexpr uint8_t kOwned = 2;    // a row that owns a copy: it repairs, writes and cuts
constexpr uint8_t kAllRows = 3;  // all three

const ffttype kTypes[] = {kBinary, kInteger, kCharacter, kNumber, kDate, kBoolean, kList, kItemref};
const ffttype kFixedTypes[] = {kCharacter, kInteger, kBinary, kNumber, kDate, kBoolean, kPicture, fftCalculation};

void typefields(crbtype& row, uint8_t seed) {
  for (short i = 1; i <= row.fcnt(); i++) {
    crbfld f;
    row.getCrbFld(i, f);
    f.type = kTypes[(seed + i) % 8];
    f.flags = static_cast<uchar>(f.flags | ((seed >> 4) & 0x03));
    row.setCrbFld(i, f);
  }
}

// Frees its block also when a fatal error unwinds.
struct ownedblock {
  handle h;
  ownedblock() = default;
  ownedblock(const ownedblock&) = delete;
  ownedblock& operator=(const ownedblock&) = delete;
  ~ownedblock() { h.alloc(0); }
};

// A number read from the record folded into the sum by its bits: a stored
// number may be far outside any integer type, and converting it would be
// undefined.
uint32_t bitsof(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return static_cast<uint32_t>(bits ^ (bits >> 32));
}

uint32_t touch(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  uint32_t sum = 0;
  for (int32_t k = 0; k < n; k++) sum += p[k];
  return sum;
}

// The fixed-layout definition that a first byte chooses, as a copy the
// caller owns. The definitions depend on nothing but that byte, so all 256
// are made on first use: naming the field types one field at a time grows
// the definition a line at a time, which cost more than the rest of a run,
// while a copy is one step and gives the same definition.
rdeftype* fixeddef(uint8_t first, short& err) {
  static rdeftype* const* const made = [] {
    static rdeftype* defs[256];
    for (int b = 0; b < 256; b++) {
      short e = 0;
      rdeftype* def = new rdeftype(e);
      const short fields = static_cast<short>(b % 40 + 1);
      for (short i = 1; i <= fields; i++) {
        finfotype info;
        info.type = kFixedTypes[(b + i) % 8];
        info.subtype = static_cast<int16_t>(info.type == kInteger ? (b & 0x20) : 0);
        info.length = (b * i) % 40;
        def->setfinfo(i, info);
      }
      defs[b] = def;
    }
    return defs;
  }();
  return new rdeftype(made[first], err);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t insize) {
  const fuzzfile::endofinput done;
  if (insize < 2 || insize > 1 << 20) return 0;
  const uint8_t rows = input[0] & 3;
  const uint8_t* data = input + 1;
  const size_t size = insize - 1;
  const short fields = static_cast<short>(data[0] % 40 + 1);
  const auto n = static_cast<int32_t>(size - 1);
  volatile uint32_t sink = 0;
  try {
    short err = 0;
    if (rows == kWalked || rows == kAllRows) {
      // A row that views the bytes in a block of exactly their length.
      ownedblock owned;
      handle& block = owned.h;
      if (!block.alloc(n > 0 ? n : 1)) return 0;
      if (n > 0) std::memcpy(block.data(), data + 1, static_cast<std::size_t>(n));
      crbtype viewer(err);
      viewer.extendfcnt(fields);
      typefields(viewer, data[0]);
      hptr at{block.phan(), 0};
      viewer.setrec(at, n, 0);
      viewer.recset(1);
      viewer.setupallroff();
      for (short i = -3; i <= viewer.fcnt(); i++) {
        fldval v;
        viewer.getfval(i, 127, 255, v, 1);
        sink = sink + touch(v);
        sink = sink + static_cast<uint32_t>(viewer.libgetlong(i > 0 ? i : 1));
      }
      viewer.testnonull();
    }

    if (rows == kFixed || rows == kAllRows) {
      // A row in the fixed layout of a definition, viewing the bytes.
      ownedblock ownedexact;
      handle& exact = ownedexact.h;
      rdeftype* def = fixeddef(data[0], err);
      crbtype fixed(def, 1, 0, err);
      fixed.setisflen(1);
      if (!exact.alloc(n > 0 ? n : 1)) return 0;
      if (n > 0) std::memcpy(exact.data(), data + 1, static_cast<std::size_t>(n));
      hptr fixedat{exact.phan(), 0};
      fixed.setrec(fixedat, n, 0);
      fixed.recset(1);
      for (short i = 1; i <= fixed.fcnt(); i++) {
        uchar* p;
        int32_t len;
        hptrlock lock;
        dfttype t;
        fixed.getrhandata(i, t, p, len, lock);
        for (int32_t k = 0; k < len; k++) sink = sink + p[k];
        void* chars;
        uchar cset, flag;
        fixed.libgetchar(i, chars, len, lock, cset, flag);
        for (int32_t k = 0; k < len; k++) sink = sink + static_cast<const uchar*>(chars)[k];
        short kind;
        fixed.libgetcalc(i, kind, p, len, lock);
        for (int32_t k = 0; k < len; k++) sink = sink + p[k];
        sink = sink + static_cast<uint32_t>(fixed.libgetlong(i)) + bitsof(fixed.libgetnum(i));
        uchar key[80];
        int32_t keylen = 0;
        fixed.setupcrbval(locptype(), i, static_cast<dfttype>(1 + (data[0] + i) % 23), 1, sizeof key, key, keylen);
        crbtype* held = nullptr;
        fixed.libgetcrbptr(i, held);
        delete held;
        fldval v;
        fixed.getfval(i, 127, 255, v, 1);
        sink = sink + touch(v);
      }
      crbtype walked(err);
      walked.extendfcnt(fields);
      short map[41];
      for (short d = 0; d <= fields; d++) map[d] = static_cast<short>(fields - d + 1);
      fixed.reordervals(fields, map, &walked, 1);
    }

    if (rows == kOwned || rows == kAllRows) {
      // A row that owns a copy: it repairs, writes and cuts.
      crbtype owner(err);
      owner.extendfcnt(fields);
      typefields(owner, data[0]);
      owner.setrec(data + 1, n, 0);
      owner.recset(1);
      fldval x;
      x.setlong(static_cast<int32_t>(size) * 97);
      owner.putfval(static_cast<short>(size % static_cast<size_t>(owner.fcnt()) + 1), x, 1, 1, 0);
      owner.recunset(0, 0);
      owner.dodftlistptr(0, 0, 0, 0);
      owner.checkcrbfcnt();
      for (short i = 1; i <= owner.fcnt(); i++) {
        fldval v;
        owner.getfval(i, 127, 255, v, 1);
        sink = sink + touch(v);
      }
    }
  } catch (const zmfatal&) {
    // A stored list or definition inside the record that its reader calls
    // fatal: the error unwinds, nothing is read past the bytes.
  }
  return 0;
}

}  // namespace fuzzrecord
