// The marker bar of a report section: read from its record, named, summed
// up and drawn (see repmarker.h).

#include "ide/repmarker.h"

#include <algorithm>
#include <cassert>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/repsections.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// Columns of a section record.
enum : short {
  kColSection = 22,
  kColPageMode = 23,
  kColStartMode = 24,
  kColPageDistance = 25,
  kColStartDistance = 26,
  kColPrintHeight = 62,
};

// The names of subtotal headings and subtotals given their sort field.
constexpr int32_t kStrHeadingFor = 5325, kStrSubtotalFor = 5326;

// Colours of the bar: its face, the name box, the selected name box, the
// names and summaries.
constexpr uint32_t kColourFace = 0x80000033, kColourSelected = 0x80000015, kColourName = 0x80000012,
                   kColourSelectedName = 0x80000036, kColourPosition = 0x80000022, kColourSummary = 0x80000015,
                   kColourEdge = 0x80000034;

// Both ranges are half open, so kRecord and kPageFooter themselves are not leveled. Headings lie
// below kRecord, which lets getSectionName tell them from subtotals with a single comparison once
// this test has passed.
bool leveled(short type) {
  return (type >= REPfmtObjInfo::kSubtotalHeadingFirst && type < REPfmtObjInfo::kRecord) ||
         (type >= REPfmtObjInfo::kSubtotalFirst && type < REPfmtObjInfo::kPageFooter);
}

// The box is taken by value because GDItextBox gets its address. The text colour stays set on dc
// afterwards, so each call sets its own before drawing.
void drawtext(HDCstruct* dc, qrect box, const std::string& text, uint32_t colour) {
  if (text.empty()) return;
  str255 s(text.c_str(), kCsetNative);
  auto length = static_cast<int16_t>(s.len());
  GDIsetTextColor(dc, GDIresolveColor(colour));
  GDItextBox(dc, &box, s.chars(), &length, static_cast<int16_t>(s.len()), kJstLeft, true);
}

}  // namespace

void repmarker::read(crbtype* record, const locptype& loc, const strxxx& fieldName, int32_t ident) {
  assert(record != nullptr);
  REPfmtObjInfo info(record, &loc, false, nullptr);
  mSectionType = static_cast<short>(record->getlong(kColSection));
  mPageMode = static_cast<short>(record->getlong(kColPageMode));
  mStartMode = static_cast<short>(record->getlong(kColStartMode));
  mPageModeDistance = record->getlong(kColPageDistance);
  mStartModeDistance = record->getlong(kColStartDistance);
  mPrintHeight = record->getlong(kColPrintHeight);
  // Only the narrow and collapsed bits, the editor's own state, outlive a reread. The other bits
  // are only ever set below, so without this mask an option since turned off in the record would
  // stay on: flags 13 (1 + 4 + 8) become 12 here, and 13 again only if secFirstPage() still holds.
  mFlags = static_cast<uint8_t>(mFlags & (kNarrow | kCollapsed));
  if (info.secFirstPage()) mFlags |= kFirstPage;
  if (info.secUseRecSpacing()) mFlags |= kRecSpacing;
  if (info.getSectionFillInfo(mFill, nullptr, 0)) mFlags |= kFilled;
  fldval calc;
  info.getCalc(calc);
  calc.getchar(mPrintIf, 0);
  mFieldName = str255(fieldName);
  mIdent = ident;
  // This must come last, since setPositionName looks at mPrintIf and mFieldName. For other section
  // types mName is left alone, so a name given through setSectionName survives a reread.
  if (mSectionType == REPfmtObjInfo::kPosition) setPositionName();
}

// An empty name also clears mHasName, which sends getSectionName back to its unnamed forms.
void repmarker::setSectionName(const strxxx& name) {
  mName.assign(name.view());
  mHasName = !mName.empty();
}

void repmarker::setPositionName() {
  if (REPfmtObjInfo::isCustom(mPrintIf))
    setSectionName(mFieldName);
  else
    setSectionName(str255());
}

void repmarker::getSectionName(str255& text) const {
  text.setlen(0);
  const str255 name(mName.c_str(), kCsetNative);
  if (mHasName && leveled(mSectionType)) {
    // The string has to be loaded before insertstr can put the name into it.
    rstr(mSectionType < REPfmtObjInfo::kRecord ? kStrHeadingFor : kStrSubtotalFor, text);
    text.insertstr(name);
    return;
  }
  if (mHasName && mSectionType == REPfmtObjInfo::kPosition) {
    text = name;
    return;
  }
  if (mSectionType == REPfmtObjInfo::kPosition) {
    // With no field name the ident stands in as digits: ident 12 gives "12".
    const str255 own = mFieldName.len() > 0 ? mFieldName : str255(std::to_string(mIdent).c_str(), kCsetNative);
    REPfmtObjInfo::getSectionName(mSectionType, text, &own);
    return;
  }
  // Leveled sections without a name end up here too, along with the remaining section types.
  REPfmtObjInfo::getSectionName(mSectionType, text, nullptr);
}

std::string repmarker::summary() const {
  std::string out;
  // Empty parts are skipped before the separator is added, so an option without text leaves no
  // stray comma.
  auto add = [&out](const str255& part) {
    if (part.len() == 0) return;
    if (!out.empty()) out += ", ";
    out.append(part.view());
  };
  str255 t;
  REPfmtObjInfo::getSectionPageModeText(mPageMode, mPageModeDistance, t, 0);
  // Kept now because t is reused by the next call. The start mode text is told true only when the
  // page mode gave no text and the print condition is not custom.
  const bool page = t.len() > 0;
  add(t);
  REPfmtObjInfo::getSectionStartModeText(mSectionType, mStartMode, mStartModeDistance, t,
                                         !page && !REPfmtObjInfo::isCustom(mPrintIf));
  add(t);
  REPfmtObjInfo::getSectionFlagsText(mSectionType, mFlags & kFirstPage, mFlags & kRecSpacing, t);
  add(t);
  REPfmtObjInfo::getSectionPrintifText(mPrintIf, t);
  add(t);
  REPfmtObjInfo::getSectionPrintheightText(mPrintHeight, t);
  add(t);
  return out;
}

void repmarker::paint(HDCstruct* dc, const qrect& r, bool selected, bool inherited, const std::string& shown) const {
  if (mFlags & kNarrow) {
    // Top and bottom are the same, which makes the bar a single line.
    theme::fill(dc, qrect{r.top, r.left, r.top, r.right}, GDIresolveColor(0));
    return;
  }
  theme::fill(dc, r, GDIresolveColor(kColourFace));
  theme::frame(dc, r, GDIresolveColor(kColourEdge));
  const int32_t top = r.top + kButtonInset, bottom = r.bottom - kButtonInset;
  if (hasbutton()) {
    // The collapse button: a triangle pointing down while open, right
    // while collapsed.
    const qrect button{top, r.left + kButtonLeft, bottom, r.left + kButtonRight};
    const int32_t cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    const uint32_t ink = GDIresolveColor(kColourName);
    // Five strips shrink by one pixel at each end, giving lengths 9, 7, 5, 3 and 1. Open, they are
    // rows from cy - 2 down to cy + 2; collapsed, columns from cx - 2 to cx + 2.
    for (int32_t k = 0; k <= 4; ++k) {
      if (mFlags & kCollapsed)
        theme::fill(dc, qrect{cy - 4 + k, cx - 2 + k, cy + 4 - k, cx - 2 + k}, ink);
      else
        theme::fill(dc, qrect{cy - 2 + k, cx - 4 + k, cy - 2 + k, cx + 4 - k}, ink);
    }
  }
  // These are the same bounds hit() uses, so the box drawn and the area that answers as the name
  // must change together.
  const qrect namebox{top, r.left + kNameLeft, bottom, r.left + kNameRight};
  theme::fill(dc, namebox, GDIresolveColor(selected ? kColourSelected : kColourFace));
  theme::frame(dc, namebox, GDIresolveColor(kColourEdge));
  const bool position = mSectionType == REPfmtObjInfo::kPosition;
  // The order decides: selection wins over inheritance, and inheritance over the position colour.
  // An inherited position section thus has its name in kColourSummary, while its summary below
  // still uses kColourPosition.
  const uint32_t nameColour = selected    ? kColourSelectedName
                              : inherited ? kColourSummary
                              : position  ? kColourPosition
                                          : kColourName;
  drawtext(dc, qrect{top, r.left + kNameLeft + 3, bottom, r.left + kNameRight - 3}, shown, nameColour);
  drawtext(dc, qrect{r.top + 1, r.left + kSummaryLeft, r.bottom - 1, r.right - 3}, summary(),
           position ? kColourPosition : kColourSummary);
}
