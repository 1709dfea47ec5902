// Report parameters: copying, clearing, and the running stack's set.

#include "print/repparms.h"

#include <memory>


namespace {

constexpr uchar kCopiedFlags = grttype::kColumns | grttype::kExport | grttype::kFromList | grttype::kNoTotals |
                               grttype::kDialog;

void copyitem(stflditem& to, const stflditem& from) {
  to = qnil;
  to.ref = from.ref;
  to.descending = from.descending;
  to.upper = from.upper;
  if (from.calc != nullptr) to.setcalc(new calcstruct(*from.calc), from.descending);
}

}  // namespace

grttype& grttype::operator=(const grttype& src) {
  if (this == &src) return *this;
  cls = src.cls;
  title.set(src.title);
  lmargin = src.lmargin;
  tmargin = src.tmargin;
  rmargin = src.rmargin;
  bmargin = src.bmargin;
  colwidth = src.colwidth;
  recspacing = src.recspacing;
  ncolumns = src.ncolumns;
  copies = src.copies;
  expformat = src.expformat;
  sortfields = qnil;
  sortfields.count = src.sortfields.count;
  for (short i = 0; i < stfldtype::kMaxItems; ++i) {
    copyitem(sortfields.items[i], src.sortfields.items[i]);
    newpage[i] = src.newpage[i];
    subtotals[i] = src.subtotals[i];
    subinterval[i] = src.subinterval[i];
    substart[i] = src.substart[i];
    pageinterval[i] = src.pageinterval[i];
    pagestart[i] = src.pagestart[i];
  }
  mainfile = src.mainfile;
  mainlist = src.mainlist;
  flags = static_cast<uchar>((flags & ~kCopiedFlags) | (src.flags & kCopiedFlags));
  return *this;
}

grttype& grttype::operator=(qniltype) {
  cls = fmtref{};
  title.set(str255());
  lmargin = tmargin = rmargin = bmargin = 0;
  colwidth = recspacing = 0;
  ncolumns = 1;
  copies = 1;
  expformat = 0;
  sortfields = qnil;
  for (short i = 0; i < stfldtype::kMaxItems; ++i) {
    newpage[i] = subtotals[i] = 0;
    subinterval[i] = substart[i] = pageinterval[i] = pagestart[i] = 0;
  }
  mainfile.set1(qnil);
  mainlist.set1(qnil);
  flags &= static_cast<uchar>(~(kColumns | kExport | kFromList | kNoTotals));
  return *this;
}

grttype& grttype::reset(uchar) {
  flags &= static_cast<uchar>(~kDialog);
  return *this;
}

grttype& gRepParms() {
  // One set for each thread, as every thread runs one method stack.
  static thread_local std::unique_ptr<grttype> parms;
  if (!parms) {
    parms = std::make_unique<grttype>();
    *parms = qnil;
  }
  return *parms;
}
