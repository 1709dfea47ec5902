// Report parameters: copying, clearing, and the running stack's set.

#include "print/repparms.h"

#include <memory>


namespace {

// The bits add up to 0x4F. kWide and kHeadOption are left out, so an assignment never carries them
// from one set to another.
constexpr uchar kCopiedFlags = grttype::kColumns | grttype::kExport | grttype::kFromList | grttype::kNoTotals |
                               grttype::kDialog;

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
  copysortfields(src.sortfields, sortfields);
  mainfile = src.mainfile;
  mainlist = src.mainlist;
  // With a target of 0x30 and a source of 0x41, the target's 0x30 stays, the source's 0x41 comes
  // over, and the result is 0x71.
  flags = static_cast<uchar>((flags & ~kCopiedFlags) | (src.flags & kCopiedFlags));
  return *this;
}

void copysortfields(const stfldtype& from, stfldtype& to) {
  // Clearing the target first would wipe the source if both were the same object.
  if (&from == &to) return;
  to = qnil;
  to.count = from.count;
  for (short i = 0; i < stfldtype::kMaxItems; ++i) to.items[i].copyfrom(from.items[i]);
}

// The dialog bit survives this, as do kWide and kHeadOption; reset(uchar) is what clears the
// dialog bit.
grttype& grttype::operator=(qniltype) {
  cls = fmtref{};
  title.set(str255());
  lmargin = tmargin = rmargin = bmargin = 0;
  colwidth = recspacing = 0;
  ncolumns = 1;
  copies = 1;
  expformat = 0;
  sortfields = qnil;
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
    // A default-constructed set has 0 columns and 0 copies, so assigning qnil is what brings both
    // to 1.
    parms = std::make_unique<grttype>();
    *parms = qnil;
  }
  return *parms;
}
