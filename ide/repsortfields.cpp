// The sort fields of a report class as its dialog edits them (see
// repsortfields.h).

#include "ide/repsortfields.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"

namespace {

// The class's inheritable part of sort line n is this plus n.
constexpr short kInheritedLine = 1055;
// The order and switch bits of a sort line.
constexpr int32_t kBitDescending = 1, kBitUpper = 2, kBitNewPage = 4, kBitSubtotals = 8;
// Date subtypes 0 to 2 hold no time: their dates list starts after the
// time units, whose codes are 1 to 6.
constexpr int16_t kLastDateOnlySubtype = 2;
// A date-only field's list leaves these codes out, so dateline and setoption shift by this number
// in opposite directions and must change together.
constexpr int32_t kTimeCodes = 6;

locptype classloc(const fmtref& cls) {
  locptype at;
  at.set(cls);
  return at;
}

void putnumber(lsttype* list, int32_t n, short column, double x) {
  fldval v;
  v.setnum(x, 0);
  list->putcval(n, column, v);
}

// Reads line n of the class's slots.
void readline(appfmt& fmt, const locptype& at, short n, repsortfields::line& out) {
  // Resetting first means a class without sort slots yields an empty line rather than whatever the
  // caller's line held before.
  out = repsortfields::line{};
  wrhead::getsort(fmt, at, n, out.ref);
  lsttype* list = wrhead::sortslots(fmt);
  if (list == nullptr) return;
  str255 name;
  // The slots hold a reference, not a name, so the name is asked for anew at each read. If the
  // reference gives none, the name stays empty, and load and save treat such a line as having no
  // field.
  if (!out.ref.isempty1() && dmcGetname(out.ref, 0, name)) out.name.assign(name.view());
  fldval* bits = nullptr;
  list->getcvalp(n, convrec::kSortFlags, bits, 0);
  // The four switches share one number: 9 is descending (1) with subtotals (8). A missing value
  // reads as all switches off.
  const int32_t b = bits ? bits->getlong() : 0;
  out.descending = (b & kBitDescending) ? 1 : 0;
  out.upper = (b & kBitUpper) ? 1 : 0;
  out.newpage = (b & kBitNewPage) ? 1 : 0;
  out.subtotals = (b & kBitSubtotals) ? 1 : 0;
  out.pageinterval = wrhead::sortnumber(list, n, convrec::kSortPageInterval);
  out.subinterval = wrhead::sortnumber(list, n, convrec::kSortSubInterval);
  out.pagestart = wrhead::sortnumber(list, n, convrec::kSortPageStart);
  out.substart = wrhead::sortnumber(list, n, convrec::kSortSubStart);
}

// The whole text as an integer or a number; false for anything else.
bool parse(const strxxx& text, bool integer, double& out) {
  const std::string s(text.view());
  // Without this test an empty text would pass as 0, because the conversion stops at once on the
  // terminator that the last check looks for.
  if (s.empty()) return false;
  char* end = nullptr;
  if (integer) {
    const long v = std::strtol(s.c_str(), &end, 10);
    out = static_cast<double>(v);
  } else {
    out = std::strtod(s.c_str(), &end);
  }
  // The conversion must have used up the text, so 12a fails, and 1.5 fails as an integer. The
  // finite check turns down inf and nan, which strtod accepts.
  return end != nullptr && *end == '\0' && std::isfinite(out);
}

}  // namespace

repsortfields::repsortfields(const fmtref& cls) : mClass(cls) {}

repsortfields::line& repsortfields::at(short n) {
  assert(n >= 1 && n <= kLines);
  // The array has one element more than there are lines, so line numbers index it directly and
  // element 0 stays unused.
  return mLines[n];
}

void repsortfields::load() {
  {
    // The holder lives only in this block. The superclasses are read after it ends, through
    // holders that superline makes itself.
    classholder c(mClass);
    appfmt* fmt = c.get();
    const locptype here = classloc(mClass);
    for (short n = 1; n <= kLines; ++n) {
      // Cleared even when the class cannot be held, so a failed load leaves nine empty lines and
      // not those of an earlier load.
      mLines[n] = line{};
      if (fmt == nullptr) continue;
      readline(*fmt, here, n, mLines[n]);
      mLines[n].inherited = fmt->isInherited(static_cast<short>(kInheritedLine + n)) ? 1 : 0;
    }
  }
  // An inherited line shows the superclass's; one whose field has no name
  // is no line to inherit.
  for (short n = 1; n <= kLines; ++n) {
    // superline overwrites the line only when it succeeds. Otherwise the values read from the
    // class itself stay, and the line becomes its own.
    if (mLines[n].inherited && !superline(n, mLines[n])) mLines[n].inherited = 0;
    if (mLines[n].name.empty()) mLines[n].inherited = 0;
  }
}

int16_t repsortfields::setname(short n, const strxxx& text) {
  line& l = at(n);
  if (text.len() == 0) {
    // Emptying a line drops its switches, intervals and inherited mark too, while giving it
    // another name keeps them.
    l = line{};
    return 0;
  }
  fldfnxn ref;
  // The lookup goes into a local reference, so a name that is not found leaves the line untouched.
  if (!tqclientsvc::findname(classloc(mClass), text, ref, 0) || ref.isempty1()) return kErrUnknownName;
  str255 name;
  l.ref = ref;
  l.name.assign(dmcGetname(ref, 0, name) ? name.view() : text.view());
  return 0;
}

bool repsortfields::fieldtype(short n, int16_t& type, int16_t& subtype) {
  line& l = at(n);
  finfotype info;
  // On false the caller's type and subtype are not written, so they mean something only after
  // true.
  if (l.name.empty() || l.ref.isempty1() || !dmcGetftyp(l.ref, info, nullptr)) return false;
  type = info.type;
  subtype = info.subtype;
  return true;
}

int32_t repsortfields::dateline(short n, double code) {
  int16_t type = 0, subtype = 0;
  const auto c = static_cast<int32_t>(code);
  if (fieldtype(n, type, subtype) && type == kDate && subtype <= kLastDateOnlySubtype)
    return c == 0 ? 1 : c - kTimeCodes + 1;
  return c + 1;
}

int16_t repsortfields::setoption(short n, short field, const strxxx& text, int32_t dropLine) {
  int16_t type = 0, subtype = 0;
  // A line whose field has no known type stores nothing and reports no fault.
  if (!fieldtype(n, type, subtype)) return 0;
  double value = 0;
  if (type == kDate) {
    if (dropLine < 1) return kErrNotANumber;
    value = subtype <= kLastDateOnlySubtype ? (dropLine == 1 ? 0 : dropLine + kTimeCodes - 1) : dropLine - 1;
  } else if (type == kSequence || type == kInteger || type == kNumber) {
    if (!parse(text, type != kNumber, value)) return kErrNotANumber;
  } else {
    // Types other than dates and numbers count characters: a whole number from 0 to 70, for the
    // interval and its start alike.
    if (!parse(text, true, value)) return kErrNotANumber;
    if (value < 0 || value > kMostCharacters) return kErrTooManyCharacters;
  }
  line& l = at(n);
  switch (field) {
    // The typed field and the dates list of a panel store into the same value; the field's type
    // decided above how it was read.
    case kSubInterval:
    case kSubDates: l.subinterval = value; break;
    case kSubStart: l.substart = value; break;
    case kPageInterval:
    case kPageDates: l.pageinterval = value; break;
    case kPageStart: l.pagestart = value; break;
    default: return 0;
  }
  return 0;
}

bool repsortfields::superline(short n, line& out) {
  fmtref at = mClass;
  for (;;) {
    fmtref super;
    if (at.app == nullptr || !at.app->getsuperclass(at.cls, super, nullptr) || !fmtref::isvalid(super)) return false;
    classholder c(super);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return false;
    if (!fmt->isInherited(static_cast<short>(kInheritedLine + n))) {
      readline(*fmt, classloc(super), n, out);
      out.inherited = 1;
      return true;
    }
    at = super;
  }
}

void repsortfields::setinherited(short n, bool inherit) {
  line& l = at(n);
  if (inherit) {
    line from;
    // With no superclass line to take, the line stays as it was, mark included.
    if (superline(n, from)) l = from;
  } else {
    // Only the mark goes. The values taken from the superclass stay as the starting point of the
    // class's own line.
    l.inherited = 0;
  }
}

void repsortfields::save() {
  // The superclass is asked before the class is held.
  fmtref super;
  const bool hasSuper = mClass.app != nullptr && mClass.app->getsuperclass(mClass.cls, super, nullptr) &&
                        fmtref::isvalid(super);
  classholder c(mClass);
  appfmt* fmt = c.get();
  if (fmt == nullptr) return;
  lsttype* list = wrhead::sortslots(*fmt);
  if (list == nullptr) return;
  const locptype here = classloc(mClass);
  for (short n = 1; n <= kLines; ++n) {
    line& l = mLines[n];
    // A line counts only with both a name and a reference; one lacking either is written as empty,
    // with no switches or intervals.
    const bool empty = l.name.empty() || l.ref.isempty1();
    fldval ref;
    if (empty)
      ref.setnull(fftCalculation, 0);
    else
      ref.setfnxn(here, l.ref);
    list->putcval(n, convrec::kSortField, ref);
    fldval bits;
    // Descending with new page, for example, is stored as 1 + 4 = 5, the bits readline takes
    // apart.
    bits.setlong(empty ? 0
                       : (l.descending ? kBitDescending : 0) | (l.upper ? kBitUpper : 0) |
                             (l.newpage ? kBitNewPage : 0) | (l.subtotals ? kBitSubtotals : 0));
    list->putcval(n, convrec::kSortFlags, bits);
    const bool sub = !empty && l.subtotals, page = !empty && l.newpage;
    putnumber(list, n, convrec::kSortSubInterval, sub ? l.subinterval : 0);
    putnumber(list, n, convrec::kSortSubStart, sub ? l.substart : 0);
    putnumber(list, n, convrec::kSortPageInterval, page ? l.pageinterval : 0);
    putnumber(list, n, convrec::kSortPageStart, page ? l.pagestart : 0);
  }
  wrhead::sortschanged(*fmt);
  // The marks go after the slots are written: writing them writes the
  // whole header row.
  if (!hasSuper) return;
  for (short n = 1; n <= kLines; ++n) {
    const line& l = mLines[n];
    const bool empty = l.name.empty() || l.ref.isempty1();
    fmt->setInherited(static_cast<short>(kInheritedLine + n), l.inherited && !empty ? 1 : 0, 0);
  }
}
