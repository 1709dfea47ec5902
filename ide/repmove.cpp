// A moved or sized report object's place and size written back into its
// record in the report's own units.

#include "ide/repmove.h"

#include <algorithm>
#include <utility>

#include "core/data/crbtype.h"
#include "ide/repsections.h"
#include "library/convrecords.h"

namespace {

// Points and thousandths of an inch; the offset column and the floating
// option's bit of the first flag word.
constexpr int32_t kThousandthsPerInch = 1000, kPointsPerInch = 72;
constexpr short kColOffset = 8;
constexpr int32_t kFloatingBit = 26;
// Entry fields and text objects stand at the top of their line; line
// objects keep their end point rather than a size.
constexpr int32_t kTypeEntry = 0, kTypeText = 64, kTypeTextBlock = 74, kTypeLine = 70;

}  // namespace

namespace repmove {

int32_t thousandths(int32_t points) { return (points * kThousandthsPerInch + kPointsPerInch / 2) / kPointsPerInch; }

qrect* normRect(qrect* r) {
  if (r == nullptr) return r;
  if (r->bottom < r->top) std::swap(r->top, r->bottom);
  if (r->right < r->left) std::swap(r->left, r->right);
  return r;
}

bool floating(crbtype& record) {
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  const bool text = type == kTypeEntry || type == kTypeText || type == kTypeTextBlock;
  return !text || ((static_cast<uint32_t>(record.getlong(convrec::kObjFlags)) >> kFloatingBit) & 1u) != 0;
}

bool store(crbtype& record, REPfmtObjInfo& info, qrect r, bool flippedH, bool flippedV, const lineat& lines) {
  normRect(&r);
  const bool floats = floating(record);
  if (record.getlong(convrec::kObjType) == kTypeLine) {
    // A line keeps its end point: its lengths may be negative.
    if (flippedH) std::swap(r.left, r.right);
    if (flippedV) std::swap(r.top, r.bottom);
    record.setlong(convrec::kObjWidth, thousandths(r.right - r.left));
    record.setlong(convrec::kObjHeight, r.bottom - r.top);
  } else {
    int32_t height = r.bottom - r.top + 1;
    info.adjForMinHeight(height);
    record.setlong(convrec::kObjHeight, height);
    record.setlong(convrec::kObjWidth, thousandths(r.right - r.left + 1));
  }
  record.setlong(convrec::kObjLeft, thousandths(r.left));
  int32_t line = 0, offset = 0;
  lines(r.top, line, offset);
  if (line <= 0) line = 1, offset = 0;
  bool relaid = false;
  if (!floats) {
    offset = 0;
    relaid = record.getlong(convrec::kObjTop) != line;
  }
  record.setlong(convrec::kObjTop, line);
  record.setlong(kColOffset, offset);
  return relaid;
}

}  // namespace repmove
