// Reading and writing a report class's report parameters and sort fields
// as one record.

#include "windows/wrrparm.h"

#include <cstdint>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/wrhead.h"
#include "windows/wrfmt.h"

namespace {

// Carries a report class's settings between the rparmtype record and two stored places reached
// from its head: the parameter row and the sort list. The read clears the record first, then fills
// it from the row and from as many sort lines as exist. The write stores the row, announces the
// head's change, and only then turns to the sort list. Both directions take the order of the flag
// bits from sortflags, so a flag cell written by one is read alike by the other.
constexpr short kParmFlag15 = 15;
// The bits of a sort line's flag cell, in the order of the entry's flags.
constexpr int32_t kSortBitCount = 5;


// Null means either no head or no parameter value, and the two are not told apart. The head is
// also handed back through h, which is sure to be set only when the returned row is not null.
crbtype* parmsrow(appfmt& fmt, crbtype*& h, bool forChange) {
  h = wrhead::head(fmt);
  fldval* v = nullptr;
  if (h != nullptr) h->getfvalp(convrec::kHeadReportParms, v, forChange ? 1 : 0);
  return v ? convrec::rowin(v, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr;
}

// The bit must be 0 to 4, as it indexes the array unchecked. The pointer leads into s itself, so
// the reader can store through it.
uchar* sortflags(rstflditem& s, int bit) {
  uchar* flags[kSortBitCount] = {&s.descending, &s.ignorecase, &s.newpage, &s.subtotals, &s.fifth};
  return flags[bit];
}

bool hassortlist(crbtype* h) {
  fldval* v = nullptr;
  h->getfvalp(convrec::kHeadSortFields, v, 0);
  return v != nullptr && !v->isnull() && !v->isempty();
}

// One flag or number that is not zero counts, even in an entry whose field is empty.
bool anysort(rparmtype& in) {
  for (int n = 1; n <= wrhead::kSortSlots; ++n) {
    rstflditem& s = in.sorts[n];
    if (!s.field.isempty1() || s.descending || s.ignorecase || s.newpage || s.subtotals || s.fifth ||
        s.subinterval != 0 || s.substart != 0 || s.pageinterval != 0 || s.pagestart != 0)
      return true;
  }
  return false;
}

// A column is written only when it changes, so that a report keeps no
// value stored for a setting it was never given.
void putlong(crbtype* p, short column, int32_t value) {
  if (p->getlong(column) != value) p->setlong(column, value);
}

// A reference column likewise, unless it stays empty.
void putreference(crbtype* p, short column, const locptype& at, fldfnxn& ref) {
  // An empty reference over a stored one is still written, which is how a reference gets cleared.
  fldfnxn stored;
  p->getfnxn(column, at, stored);
  if (!ref.isempty1() || !stored.isempty1()) p->setfnxn(column, at, ref);
}

void putnumber(lsttype* list, int32_t n, short column, double x) {
  fldval v;
  v.setnum(x, 0);
  list->putcval(n, column, v);
}

}  // namespace

bool wrfmt::getrparm(appfmt& fmt, rparmtype& out) {
  out = rparmtype{};
  // The record is cleared before this test, so a false result leaves no old values in it.
  if (fmt.getfmtty() != kFmtReport) return false;
  crbtype* h = nullptr;
  crbtype* p = parmsrow(fmt, h, false);
  // A report that was never given parameters reads as cleared.
  if (p == nullptr) return true;
  using namespace convrec;
  const locptype at = wrfmt::getwrfmtlocp(fmt);
  out.left = p->getlong(kParmLeft);
  out.top = p->getlong(kParmTop);
  out.bottom = p->getlong(kParmBottom);
  out.right = p->getlong(kParmRight);
  out.spacing = p->getlong(kParmSpacing);
  out.copies = static_cast<int16_t>(p->getlong(kParmCopies));
  out.incolumns = p->getlong(kParmInColumns) != 0 ? 1 : 0;
  out.columncount = static_cast<int16_t>(p->getlong(kParmColumnCount));
  out.colwidth = p->getlong(kParmColWidth);
  // One column feeds two fields: a stored 3 reads as exporting 1 and exportformat 3, a stored 0 as
  // both 0.
  out.exporting = p->getlong(kParmExport) != 0 ? 1 : 0;
  out.exportformat = static_cast<int16_t>(p->getlong(kParmExport));
  out.fromlist = p->getlong(kParmFromList) != 0 ? 1 : 0;
  out.nototals = static_cast<uchar>(p->getlong(kParmNoTotals));
  p->getfnxn(kParmMainFile, at, out.mainfile);
  p->getfnxn(kParmMainList, at, out.mainlist);
  out.flag15 = p->getlong(kParmFlag15) != 0 ? 1 : 0;
  out.wide = p->getlong(kParmWide) != 0 ? 1 : 0;
  fldval* v = nullptr;
  h->getfvalp(kHeadSortFields, v, 0);
  lsttype* lines = v != nullptr && !v->isnull() && !v->isempty() ? v->getlist(0, 1, 0) : nullptr;
  // A list of three lines fills entries 1 to 3 and leaves the later ones cleared. Lines beyond
  // kSortSlots are not read.
  for (int32_t n = 1; lines != nullptr && n <= lines->linecnt() && n <= wrhead::kSortSlots; ++n) {
    rstflditem& s = out.sorts[n];
    wrhead::getsort(fmt, at, static_cast<short>(n), s.field);
    fldval* bits = nullptr;
    lines->getcvalp(n, kSortFlags, bits, 0);
    const int32_t b = bits != nullptr ? bits->getlong() : 0;
    // A cell of 5 has bits 0 and 2 on, which sets descending and newpage.
    for (int bit = 0; bit < kSortBitCount; ++bit) *sortflags(s, bit) = (b >> bit) & 1;
    s.subinterval = wrhead::sortnumber(lines, n, kSortSubInterval);
    s.substart = wrhead::sortnumber(lines, n, kSortSubStart);
    s.pageinterval = wrhead::sortnumber(lines, n, kSortPageInterval);
    s.pagestart = wrhead::sortnumber(lines, n, kSortPageStart);
  }
  return true;
}

bool wrfmt::setrparm(appfmt& fmt, rparmtype& in) {
  if (fmt.getfmtty() != kFmtReport) return false;
  crbtype* h = nullptr;
  crbtype* p = parmsrow(fmt, h, true);
  if (p == nullptr) return false;
  using namespace convrec;
  const locptype at = wrfmt::getwrfmtlocp(fmt);
  putlong(p, kParmLeft, in.left);
  putlong(p, kParmTop, in.top);
  putlong(p, kParmBottom, in.bottom);
  putlong(p, kParmRight, in.right);
  putlong(p, kParmSpacing, in.spacing);
  putlong(p, kParmCopies, in.copies);
  putlong(p, kParmInColumns, in.incolumns != 0 ? 1 : 0);
  putlong(p, kParmColumnCount, in.columncount);
  putlong(p, kParmColWidth, in.colwidth);
  // The format is stored only while exporting is on; otherwise the column gets 0 and the format in
  // the record is not kept.
  putlong(p, kParmExport, in.exporting != 0 ? in.exportformat : 0);
  putlong(p, kParmFromList, in.fromlist != 0 ? 1 : 0);
  putlong(p, kParmNoTotals, in.nototals);
  putreference(p, kParmMainFile, at, in.mainfile);
  putreference(p, kParmMainList, at, in.mainlist);
  putlong(p, kParmFlag15, in.flag15 != 0 ? 1 : 0);
  putlong(p, kParmWide, in.wide != 0 ? 1 : 0);
  // Called before the sort list is considered, so that the early return below has already
  // announced the parameters.
  wrhead::headchanged(fmt, h, kHeadReportParms);
  // A report that keeps no sort list and is given no sort field reads the
  // same without one: the list is not made for it.
  if (!hassortlist(h) && !anysort(in)) return true;
  lsttype* lines = wrhead::sortslots(fmt);
  // The parameter row has been written by now, so this false means that the sort fields alone were
  // not stored.
  if (lines == nullptr) return false;
  // Every slot is written, empty ones included, so that a sort taken out of the record also
  // replaces its old line.
  for (int32_t n = 1; n <= wrhead::kSortSlots; ++n) {
    rstflditem& s = in.sorts[n];
    fldval ref;
    if (s.field.isempty1()) ref.setnull(fftCalculation, 0);
    else ref.setfnxn(at, s.field);
    lines->putcval(n, kSortField, ref);
    int32_t b = 0;
    // Any nonzero flag becomes a single bit: ignorecase and subtotals give 2 + 8 = 10.
    for (int bit = 0; bit < kSortBitCount; ++bit) b |= (*sortflags(s, bit) != 0 ? 1 : 0) << bit;
    fldval bits;
    bits.setlong(b);
    lines->putcval(n, kSortFlags, bits);
    putnumber(lines, n, kSortSubInterval, s.subinterval);
    putnumber(lines, n, kSortSubStart, s.substart);
    putnumber(lines, n, kSortPageInterval, s.pageinterval);
    putnumber(lines, n, kSortPageStart, s.pagestart);
  }
  wrhead::sortschanged(fmt);
  return true;
}
