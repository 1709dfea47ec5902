// The four format tables of a library: entries, defaults, loading and
// saving their stored form, the coded form of a field's format, and the
// validity of formats and masks.

#include "library/fmttables.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/text/dispfmt.h"
#include "core/text/editmask.h"
#include "core/util/resources.h"
#include "library/appfile.h"
#include "library/dformtab.h"
#include "library/fmtref.h"
#include "library/systable.h"

namespace {

// Loading asks for this kind and saving writes it, so the two must change together or stored
// tables stop being read.
constexpr uchar kFormTableKind = 3;
// This is only the leading byte of the stored form. The loops run to kFormTableEntries, so the two
// numbers have to agree.
constexpr uchar kFormTableCount = 30;

// Both resource numbers are inclusive, so 16060 to 16071 gives 12 default number formats, which
// become entries 1 to 12.
struct kindinfo {
  const char* name;
  int32_t firstDefault;
  int32_t lastDefault;
};
// Indexed by kind - 1.
constexpr kindinfo kKinds[] = {
    {"#NFORMS", 16060, 16071},
    {"#BFORMS", 16080, 16087},
    {"#TFORMS", 16090, 16096},
    {"#MASKS", 16100, 16112},
};

bool iskind(short kind) { return kind >= 1 && kind <= 4; }
// Callers count kinds and entries from 1 and the library counts from 0: entry 30 of kind 4 is
// table 3, slot 29.
short tableof(short kind) { return static_cast<short>(kind - 1); }  // the library's table number

}  // namespace

const char* formtablename(short kind) { return iskind(kind) ? kKinds[kind - 1].name : nullptr; }

void gettablestr(const tqappfile* lib, short kind, short index, str255& text) {
  if (!tqappfile::isvalid(lib) || !iskind(kind) || index < 1 || index > kFormTableEntries) return;
  text.assign(lib->getformat(tableof(kind), static_cast<short>(index - 1)));
}

void settablestr(tqappfile* lib, short kind, short index, const strxxx& text) {
  if (!tqappfile::isvalid(lib) || !iskind(kind) || index < 1 || index > kFormTableEntries) return;
  str255 entry;
  entry.assign(text);
  // Conversion comes before the cut, so that the limit of 80 applies to the native text that is
  // also stored.
  if (entry.cset() != kCsetNative) entry.convcset(kCsetNative);
  if (entry.len() > kFormEntryMax) entry.setlen(kFormEntryMax);
  lib->setformat(tableof(kind), static_cast<short>(index - 1), entry);
}

void deftable(tqappfile* lib, short kind) {
  if (!tqappfile::isvalid(lib) || !iskind(kind)) return;
  const kindinfo& k = kKinds[kind - 1];
  const str255 none(kCsetNative);
  // The defaults fill just the front of a table. Without this pass, entries behind the last
  // default would keep their old text.
  for (short i = 1; i <= kFormTableEntries; i++) settablestr(lib, kind, i, none);
  for (int32_t n = k.firstDefault; n <= k.lastDefault; n++) {
    str255 text;
    rstr(n, text, kCsetNative);
    settablestr(lib, kind, static_cast<short>(n - k.firstDefault + 1), text);
  }
}

void loadformtable(tqappfile* lib, short kind, fmtref* ref, bool writedefaults) {
  if (!tqappfile::isvalid(lib) || !iskind(kind)) return;
  const str255 name(formtablename(kind), kCsetNative);
  int32_t number = 0;
  // The result is kept because the end of the function must tell a missing class (1) from one that
  // is there but does not read.
  const int16_t found = findsystable(lib, name, number);
  std::vector<uchar> area;
  uchar kindbyte = 0;
  fmtref cls;
  if (found == 0 && getsystablearea(lib, name, kFormTableKind, area, kindbyte, &cls)) {
    if (ref) *ref = cls;
    if (area.size() >= 2 && area[0] == kFormTableCount) {
      const size_t end = area.size();
      size_t at = 1;
      // For the bytes 30, 3, a, b, c, 0, entry 1 becomes "abc", entry 2 becomes empty, and the
      // loop stops at the end with entries 3 to 30 untouched.
      for (short i = 1; i <= kFormTableEntries && at < end; i++) {
        size_t n = area[at++];
        // An entry whose length runs past the table keeps what is there.
        if (n > end - at) n = end - at;
        str255 text(kCsetNative);
        text.set(area.data() + at, static_cast<short>(n), kCsetNative);
        settablestr(lib, kind, i, text);
        // The step is the stored length, even when settablestr kept only 80 characters; otherwise
        // the next length byte would be read from inside this entry.
        at += n;
      }
      return;
    }
  }
  deftable(lib, kind);
  // Only a table that is not there at all is written: a stored table that
  // does not read is the user's data and is not replaced behind their back.
  if (found == 1 && writedefaults) saveformtable(lib, kind);
}

int16_t saveformtable(tqappfile* lib, short kind) {
  if (!tqappfile::isvalid(lib) || !iskind(kind)) return 1;
  // The whole table fits a fixed buffer: nothing to allocate.
  uchar blob[kFormTableBytes];
  int32_t used = 0;
  blob[used++] = kFormTableCount;
  for (short i = 1; i <= kFormTableEntries; i++) {
    str255 text(kCsetNative);
    gettablestr(lib, kind, i, text);
    if (text.cset() != kCsetNative) text.convcset(kCsetNative);
    // This limit keeps the copy inside the fixed buffer, since each entry then takes at most 81
    // bytes.
    const short n = text.len() < kFormEntryMax ? text.len() : kFormEntryMax;
    blob[used++] = static_cast<uchar>(n);
    std::memcpy(blob + used, text.chars(), static_cast<size_t>(n));
    used += n;
  }
  // Only the bytes used are stored; a table of empty entries takes 31.
  return putsystablearea(lib, str255(formtablename(kind), kCsetNative), kFormTableKind, blob, used);
}

short convstrtoindex(tqappfile* lib, str255& text, short kind, uchar isDate) {
  // For dates the kind is not looked at, so any value passes.
  if (!isDate && !iskind(kind)) return 0;
  if (text.empty()) return 1;
  for (short i = 1; i <= kFormTableEntries; i++) {
    str255 entry(kCsetNative);
    if (isDate)
      getdformval(lib, i, entry, true);
    else
      gettablestr(lib, kind, i, entry);
    if (!entry.empty() && text.compare(entry) == 0) {
      char coded[8];
      // Text equal to entry 7 becomes "07", and entry 12 gives "012". With several equal entries
      // the lowest number wins.
      std::snprintf(coded, sizeof coded, "0%d", i);
      text.set(coded, kCsetNative);
      return 1;
    }
  }
  // The leading "1" keeps a literal apart from an entry number: "0.00" is kept as "10.00" and
  // cannot be taken for a reference.
  str255 literal("1", kCsetNative);
  literal.concat(text);
  text.assign(literal);
  return 1;
}

short isvalidformatstring(const strxxx& text, short kind, strxxx& errorText) {
  switch (kind) {
    case 1:
      return NumberFormat(text).FormatValid(errorText) ? 1 : 0;
    case 2:
      return BoolFormat(text).FormatValid(errorText) ? 1 : 0;
    case 3:
      return TextFormat(text).FormatValid(errorText) ? 1 : 0;
    default:
      // Masks (kind 4) pass here unchecked; isvalidmaskstring is the test for them.
      return 1;
  }
}

short isvalidmaskstring(const strxxx& text, strxxx& errorText) {
  if (text.empty()) return 1;
  return EditMask(text, 0).MaskValid(errorText);
}
