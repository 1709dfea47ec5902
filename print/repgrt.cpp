// A report class's stored report settings as report parameters, and making
// a report class current, which loads them into the stack's parameters.

#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/method/reportclass.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "print/repobjs.h"
#include "print/repparms.h"
#include "windows/wrfmt.h"

namespace {

// Field references of these file numbers name the columns of a list of
// the class; the engine knows them all by the first.
constexpr int32_t kListColumnsFirst = 100;
constexpr int32_t kListColumnsLast = 117;
constexpr int32_t kListColumnsOther = 124;
// Bit 8 of the header's options, carried in the parameters' flags.
constexpr uint32_t kOptionToFlags = 1u << 8;

int32_t length(crbtype* p, short column) { return p ? repThouToUnits(p->getlong(column)) : 0; }
bool isset(crbtype* p, short column) { return p && p->getlong(column) != 0; }

}  // namespace

void wrfmt::setgrt(const fmtref& cls, crbtype* head, grttype& out) {
  using namespace convrec;
  locptype at;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  out.cls = cls;
  fldval* v = nullptr;
  crbtype* p = nullptr;
  if (head) {
    head->getfvalp(kHeadReportParms, v, 0);
    // A class that was never given report settings has none stored; it
    // takes the defaults rather than a row of zeros made up for it.
    if (v != nullptr && v->getkind() != fvEmpty && !v->isnull()) p = rowin(v, reportparmsdef(), kParmColumns);
  }
  out.lmargin = length(p, kParmLeft);
  out.tmargin = length(p, kParmTop);
  out.rmargin = length(p, kParmRight);
  out.bmargin = length(p, kParmBottom);
  out.colwidth = length(p, kParmColWidth);
  out.recspacing = length(p, kParmSpacing);
  out.ncolumns = static_cast<int16_t>(p ? p->getlong(kParmColumnCount) : 0);
  // One copy of each record unless the class says otherwise; a stored 0
  // evaluates the records without printing them.
  out.copies = static_cast<int16_t>(p ? p->getlong(kParmCopies) : 1);
  out.expformat = static_cast<int16_t>(p ? p->getlong(kParmExport) : 0);
  uchar flags = 0;
  if (isset(p, kParmInColumns)) flags |= grttype::kColumns;
  if (isset(p, kParmExport)) flags |= grttype::kExport;
  if (isset(p, kParmFromList)) flags |= grttype::kFromList;
  if (isset(p, kParmNoTotals)) flags |= grttype::kNoTotals;
  if (p && (p->getlong(kParmWide) & 1)) flags |= grttype::kWide;
  if (head && (static_cast<uint32_t>(head->getlong(kHeadOptions)) & kOptionToFlags)) flags |= grttype::kHeadOption;
  out.flags = flags;
  out.mainfile.set1(qnil);
  out.mainlist.set1(qnil);
  if (p) {
    p->getfnxn(kParmMainFile, at, out.mainfile);
    p->getfnxn(kParmMainList, at, out.mainlist);
  }

  out.sortfields = qnil;
  v = nullptr;
  if (head) head->getfvalp(kHeadSortFields, v, 0);
  lsttype* lines = v ? v->getlist(0, 1, 0) : nullptr;
  const int32_t count = lines ? lines->linecnt() : 0;
  for (int32_t n = 1; n <= count && n <= kSortLines; ++n) {
    fldval* cell = nullptr;
    lines->getcvalp(n, kSortField, cell, 0);
    if (!cell) continue;
    fldfnxn ref;
    cell->getfnxn(at, ref);
    if (ref.isempty1()) continue;
    if ((ref.fn >= kListColumnsFirst && ref.fn <= kListColumnsLast) || ref.fn == kListColumnsOther)
      ref.fn = kListColumnsFirst;
    fldval* bits = nullptr;
    lines->getcvalp(n, kSortFlags, bits, 0);
    const int32_t b = bits ? bits->getlong() : 0;
    const short level = ++out.sortfields.count;
    stflditem& item = out.sortfields.items[level];
    item.ref = ref;
    item.descending = (b & 1) ? 1 : 0;
    item.upper = (b & 2) ? 1 : 0;
    item.newpage = (b & 4) ? 1 : 0;
    item.subtotals = (b & 8) ? 1 : 0;
    item.pageinterval = wrhead::sortnumber(lines, n, kSortPageInterval);
    item.subinterval = wrhead::sortnumber(lines, n, kSortSubInterval);
    item.pagestart = wrhead::sortnumber(lines, n, kSortPageStart);
    item.substart = wrhead::sortnumber(lines, n, kSortSubStart);
  }
}

void loadrepsettings(const fmtref& cls, grttype& out) {
  classholder c(cls);
  crbtype* head = nullptr;
  if (c.get() != nullptr) head = convrec::rowin(c->getfvalp(kFmtColHeader, 0), convrec::headdef(), convrec::kHeadColumns);
  wrfmt::setgrt(cls, head, out);
}

namespace {

// The report parameters kept in step with a stack's current report class
// and sort fields (engine/method/reportclass.h). The commands keep their
// sort fields from item 0, the report parameters theirs from level 1.
class reportlevels final : public reportclassservice {
 public:
  bool classmadecurrent(const classref& cls, std::shared_ptr<stfldtype>& sortfields) override {
    grttype& parms = gRepParms();
    loadrepsettings(cls, parms);
    auto fields = std::make_shared<stfldtype>();
    fields->count = parms.sortfields.count;
    for (short level = 1; level <= fields->count; ++level)
      fields->items[level - 1].copyfrom(parms.sortfields.items[level]);
    sortfields = std::move(fields);
    return true;
  }

  void sortfieldsset(const stfldtype* sortfields) override {
    stfldtype& levels = gRepParms().sortfields;
    levels = qnil;
    if (!sortfields) return;
    levels.count = sortfields->count < grttype::kLevels ? sortfields->count : grttype::kLevels;
    for (short level = 1; level <= levels.count; ++level)
      levels.items[level].copyfrom(sortfields->items[level - 1]);
  }
};

const bool kInstalled = (setreportclassservice(new reportlevels), true);

}  // namespace
