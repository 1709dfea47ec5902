// The font table row item: its library, row and table, copies and equality.

#include "engine/notation/tqifonttable.h"

#include "library/appfile.h"

tqiFonttable::tqiFonttable(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum,
                           int32_t* check)
    : tqitemref(kFonttableItem, parent, anum, check), mLibrary(library), mRow(row), mReportFonts(reportFonts) {}

tqiFonttable* tqiFonttable::make(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum) {
  return new tqiFonttable(library, row, reportFonts, parent, anum, nullptr);
}

tqitemref* tqiFonttable::dup1(int32_t* check) const {
  auto* copy = new tqiFonttable(mLibrary, mRow, mReportFonts, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiFonttable::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* row = static_cast<tqiFonttable*>(other);
  return row->mLibrary == mLibrary && row->mRow == mRow && row->mReportFonts == mReportFonts;
}

tqappfile* tqiFonttable::library() const { return tqappfile::isvalid(mLibrary) ? mLibrary : nullptr; }
