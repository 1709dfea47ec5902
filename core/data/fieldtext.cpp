// The type texts (resources 3010 to 3065), the index text and the type
// enumerator.

#include "core/data/fieldtext.h"

#include <iterator>

#include "core/data/finfotype.h"
#include "core/iface/dmrhooks.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

short dformcnt(tqappfile* library) { return dmrDformcnt(library); }

int32_t ffttext(const finfotype& info, tqappfile* library, strxxx& text, uchar withtype, uchar withsubtype,
                uchar withlength, const strxxx* classname) {
  text.clear();
  const int32_t sub = info.subtype;
  int32_t number = 0;
  str255 format;  // a date's display format
  switch (info.type) {
    case fftNone: return 0;
    case kCharacter: number = sub == kNatchar ? 3015 : 3010; break;
    case kBoolean: number = 3012; break;
    case kDate: {
      const int32_t low = sub & 7;
      if (sub == 254)
        number = 3027;
      else if (low == 0)
        number = 3013;
      else if (low == 1)
        number = 3017;
      else if (low == 2)
        number = 3021;
      else if (low == 6)
        number = 3016;
      else if (sub / 8 == 0)
        number = 3065;
      else {
        number = 3064;
        const short k = static_cast<short>(sub / 8);
        // The library's format k, as the user writes it.
        if (withsubtype && k <= dformcnt(library) && dmrGetdform(library, k, format, 1)) number = 0;
      }
      break;
    }
    case kSequence: number = 3014; break;
    case kNumber: {
      const int32_t low = sub & 31;
      if (sub == 254)
        number = 3011;
      else if (sub & 0x20)
        number = low == 2 ? 3042 : 3041;
      else if (low <= 6)
        number = 3044 + low;
      else if (low == 8 || low == 10 || low == 12 || low == 14)
        number = 3047 + low / 2;
      else
        number = 3043;
      break;
    }
    case kInteger: number = sub == 254 ? 3022 : (sub & 0x20) ? 3040 : 3055; break;
    case kPicture: number = 3024; break;
    case kList: number = sub == 1 ? 3033 : 3026; break;
    case kFieldreference: number = 3028; break;
    case kItemref: number = 3029; break;
    case fftConstant: number = 3034; break;
    case kObject: number = 3035; break;
    case fftObjectReference: number = 3036; break;
    default: number = 3025; break;
  }
  str255 full;
  if (number != 0) {
    rstr(number, full);
  } else {
    rstr(3064, full);
    full.concat('\\', kCsetNative);
    full.concat(format);
  }
  if (info.type == kObject && withsubtype && classname && !classname->empty()) {
    full.concat('\\', kCsetNative);
    full.concat(*classname);
  } else if (withlength && info.needsfln() && info.length > 0) {
    // (A length of 0 is none given, as a binary variable has: nothing to show.)
    str15 digits;
    stri(info.length, digits);
    full.concat('\\', kCsetNative);
    full.concat(digits);
  }
  short slash = 0;
  for (short i = 1; i <= full.len() && !slash; ++i)
    if (full[i] == '\\') slash = i;
  const bool details = withsubtype || withlength;
  if (withtype && details) {
    if (slash) {
      str255 out;
      out.copy(full, 1, static_cast<short>(slash - 1));
      out.concat("   ", kCsetNative);
      str255 rest;
      rest.copy(full, static_cast<short>(slash + 1), static_cast<short>(full.len() - slash));
      out.concat(rest);
      full = out;
    }
  } else if (withtype) {
    if (slash) full.setlen(static_cast<short>(slash - 1));
  } else if (details) {
    if (slash) {
      str255 rest;
      rest.copy(full, static_cast<short>(slash + 1), static_cast<short>(full.len() - slash));
      full = rest;
    } else {
      full.clear();
    }
  }
  text = full;
  return number;
}

void fdxtext(const finfotype& info, strxxx& text) {
  text.clear();
  if (!info.canindex() || !(info.indexed || info.mustindex())) return;
  rstr(3023, text);
  if (info.needsiln() && info.indexlength > 0) {
    str15 digits;
    stri(info.indexlength, digits);
    text.concat(' ', kCsetNative);
    text.concat(digits);
  }
}

namespace {

// One entry of the type enumerator.
struct typeentry {
  ffttype type;
  int16_t subtype;
  uchar indented;
};

// The fixed entries of each type position (the date position adds its
// display formats after them).
constexpr typeentry kPos0[] = {{kCharacter, 0, 0}, {kCharacter, 1, 0}};
constexpr typeentry kPos1[] = {{kNumber, 254, 0},  {kInteger, 32, 1}, {kInteger, 0, 1}, {kNumber, 32, 1},
                               {kNumber, 34, 1},   {kNumber, 24, 1},  {kNumber, 0, 1},  {kNumber, 1, 1},
                               {kNumber, 2, 1},    {kNumber, 3, 1},   {kNumber, 4, 1},  {kNumber, 5, 1},
                               {kNumber, 6, 1},    {kNumber, 8, 1},   {kNumber, 10, 1}, {kNumber, 12, 1},
                               {kNumber, 14, 1}};
constexpr typeentry kPos2[] = {{kBoolean, 0, 0}};
constexpr typeentry kPos3[] = {{kDate, 254, 0}, {kDate, 0, 1}, {kDate, 1, 1}, {kDate, 2, 1}, {kDate, 6, 1}};
constexpr typeentry kPos4[] = {{kSequence, 0, 0}};
constexpr typeentry kPos5[] = {{kPicture, 0, 0}};
constexpr typeentry kPos6[] = {{kList, 0, 0}, {kList, 1, 0}};
constexpr typeentry kPos7[] = {{kBinary, 0, 0}};
constexpr typeentry kPos8[] = {{kFieldreference, 0, 0}};
constexpr typeentry kPos9[] = {{kItemref, 0, 0}};
constexpr typeentry kPos10[] = {{kObject, 0, 0}};
constexpr typeentry kPos11[] = {{fftObjectReference, 0, 0}};

struct typeposition {
  const typeentry* entries;
  int16_t count;
};
constexpr typeposition kPositions[] = {
    {kPos0, 2}, {kPos1, 17}, {kPos2, 1}, {kPos3, 5}, {kPos4, 1},  {kPos5, 1},
    {kPos6, 2}, {kPos7, 1},  {kPos8, 1}, {kPos9, 1}, {kPos10, 1}, {kPos11, 1},
};
constexpr int16_t kDatePosition = 3;

}  // namespace

bool next(finfotype& info, tqappfile* library, short& indented) {
  indented = 0;
  if (info.type == fftNone) {
    info.typepos = 0;
    info.subtypepos = -1;
  }
  ++info.subtypepos;
  while (info.typepos >= 0 && info.typepos < static_cast<int16_t>(std::size(kPositions))) {
    const typeposition& pos = kPositions[info.typepos];
    if (info.subtypepos < pos.count) {
      const typeentry& e = pos.entries[info.subtypepos];
      info.type = e.type;
      info.subtype = e.subtype;
      indented = e.indented;
      return true;
    }
    if (info.typepos == kDatePosition) {
      // Then one date subtype per display format of the library: 8k + 4.
      const int32_t k = info.subtypepos - pos.count;
      if (k <= dformcnt(library)) {
        info.type = kDate;
        info.subtype = static_cast<int16_t>(8 * k + 4);
        indented = 1;
        return true;
      }
    }
    ++info.typepos;
    info.subtypepos = 0;
  }
  info.type = fftNone;
  return false;
}
