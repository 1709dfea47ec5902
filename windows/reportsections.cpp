// The report class view's copy of a section a report class inherits: the
// superclass's section records, with the lines they take, put in front of
// the class's first later section, and the report lines of the class
// moved down to make room.

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrrecords.h"
#include "windows/wrsections.h"

namespace {

constexpr int32_t kSectionRecord = 80;
// A section of this type marks a place inside another section: walks over
// sections pass it by.
constexpr int32_t kInnerSection = kSecPositioned;
// The data name of an object record.
constexpr short kObjData = 9;

using wrrec::recordof;

int32_t lineof(appfmt& fmt, short n) {
  crbtype* record = recordof(fmt, n, 0);
  return record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjTop)) : 0;
}

// The section type of record n, 0 when it is no section.
int32_t sectionof(appfmt& fmt, short n) {
  crbtype* record = recordof(fmt, n, 0);
  if (record == nullptr || record->getlong(convrec::kObjType) != kSectionRecord) return 0;
  return static_cast<int32_t>(record->getlong(convrec::kObjSection));
}

using wrrec::insertline;

class sectioncopy : public sectioncopier {
 public:
  bool copysection(appfmt& report, const fmtref& superclass, short type, uchar keepIdents, int32_t depth) override {
    classholder held(superclass);
    if (held.get() == nullptr) return false;
    appfmt& from = *held.get();
    // The superclass's section of the type and the records up to its next
    // section.
    const short count = from.getownfldcnt();
    short start = 0;
    for (short n = 1; n <= count && start == 0; ++n)
      if (sectionof(from, n) == type) start = n;
    if (start == 0) return true;
    short end = count;
    bool stopped = false;
    int32_t nextline = 0;
    for (short n = static_cast<short>(start + 1); n <= count && !stopped; ++n) {
      const int32_t s = sectionof(from, n);
      if (s == 0 || s == kInnerSection) continue;
      end = static_cast<short>(n - 1);
      stopped = true;
      nextline = lineof(from, n);
    }
    const int32_t first = lineof(from, start);
    int32_t last = first;
    for (short n = start; n <= end; ++n) last = std::max(last, lineof(from, n));
    const int32_t span = std::max(1, stopped ? nextline - first : last - first + 1);

    // Where it goes: before this class's first section of the type or a
    // later one.
    short at = 0;
    for (short n = 1, own = report.getownfldcnt(); n <= own && at == 0; ++n) {
      const int32_t s = sectionof(report, n);
      if (s == 0 || s == kInnerSection || s < type) continue;
      if (s == type) return true;
      at = n;
    }
    int32_t base = first;
    if (at != 0) {
      base = lineof(report, at);
      // Records past the last line go, so the section is found again.
      const int32_t ident = report.getfldident(at);
      for (int32_t k = 0; k < span; ++k) insertline(report, base);
      if (ident != 0) at = report.findfld(ident);
      if (at == 0) return false;
    } else if (report.getownfldcnt() > 0) {
      base = 0;
      for (short n = 1, own = report.getownfldcnt(); n <= own; ++n) base = std::max(base, lineof(report, n) + 1);
    }

    locptype fromloc, toloc;
    fromloc.set(superclass);
    toloc.set(report.getfref());
    const int32_t word = (depth + 1) << 16;
    for (short k = start; k <= end; ++k) {
      const short n = report.insertfld(at != 0 ? static_cast<short>(at + (k - start)) : static_cast<short>(0));
      if (n == 0) return false;
      // The superclass's line with its record; its methods stay the
      // superclass's.
      lsttype* into = report.getfldcrb(n, 1);
      into->copyline(n, from.getfldcrb(k, 0), k);
      fldval none;
      into->putcval(n, kFldColMethods, none);
      into->putcval(n, kFldColMethodIndex, none);
      crbtype* record = recordof(report, n, 1);
      if (record == nullptr) return false;
      record->setlong(convrec::kObjTop, base + (lineof(from, k) - first));
      // The field a record shows is the one of the same name here.
      fldfnxn field;
      record->getfnxn(kObjData, fromloc, field);
      if (!field.isempty1()) {
        str255 name;
        dmcGetname(field, 0, name);
        fldfnxn here;
        int32_t errpos = 0, errlen = 0;
        if (!name.empty() &&
            here.setfromname(toloc, name.cset(), name.chars(), name.len(), errpos, errlen, 0) == 0)
          record->setfnxn(kObjData, toloc, here);
      }
      report.udMethod(n, word + k);
      report.udInherited(n, word + k);
      const int32_t ident = from.getfldident(k);
      report.setfldident(n, keepIdents ? ident : ident + word);
      str255 name;
      from.getfldname(k, name);
      report.setfldname(n, name);
    }
    report.setalt(kFmtColFields);
    return true;
  }
};

const bool kInstalled = [] {
  static sectioncopy copier;
  setsectioncopier(&copier);
  return true;
}();

}  // namespace
