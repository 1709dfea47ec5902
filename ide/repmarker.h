#pragma once
// The marker bar of one report section in the report class editor: what
// it shows (the section's name, a line summing up its print options),
// where a click falls on it (the collapse button, the name box, the
// summary), and its drawing.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "platform/screen.h"
#include "print/repfill.h"

class crbtype;
class HDCstruct;
struct locptype;

class repmarker {
 public:
  // The bar's parts, across from its left edge; the collapse button's gap
  // from the bar's top and bottom, and the cursor over it.
  static constexpr int32_t kButtonLeft = 2, kButtonRight = 19, kNameLeft = 20, kNameRight = 160, kSummaryLeft = 163;
  static constexpr int32_t kButtonInset = 2;
  static constexpr intptr_t kButtonCursor = 27;
  enum class part { button, name, summary };
  // Whether a point (h across from the bar's left edge, v down) lies on
  // the collapse button of a bar from top to bottom.
  static bool onbutton(int32_t top, int32_t bottom, int32_t h, int32_t v) {
    return h >= kButtonLeft && h <= kButtonRight && v >= top + kButtonInset && v <= bottom - kButtonInset;
  }
  // Flags kept from the record and by the editor.
  static constexpr uint8_t kFirstPage = 1, kRecSpacing = 2, kNarrow = 4, kCollapsed = 8, kFilled = 16;

  // Reads the section record (type 80) of the class at loc: its kind, page
  // and start modes with their distances, options, print height, fill and
  // print condition. fieldName is the record's field name, ident its
  // object ident (the name of a position section without one).
  void read(crbtype* record, const locptype& loc, const strxxx& fieldName, int32_t ident);
  // The name a subtotal heading, subtotal or position section is given
  // (an empty one: none). For a position section it is its field name
  // when the section is custom, else none.
  void setSectionName(const strxxx& name);
  void setPositionName();
  // The text of the name box.
  void getSectionName(str255& text) const;
  // The summary of the print options, its parts joined by ", ".
  std::string summary() const;
  // Which part of the bar a horizontal position from its left falls in.
  static part hit(int32_t h) { return h < kNameLeft ? part::button : h <= kNameRight ? part::name : part::summary; }
  // Section kind 25 has no collapse button, fill, border or modes.
  bool hasbutton() const { return mSectionType != kPlainSection && !(mFlags & kNarrow); }
  short sectionType() const { return mSectionType; }
  short pageMode() const { return mPageMode; }
  short startMode() const { return mStartMode; }
  uint8_t markerFlags() const { return mFlags; }
  void setcollapsed(bool on) { mFlags = static_cast<uint8_t>(on ? mFlags | kCollapsed : mFlags & ~kCollapsed); }
  // A narrow bar is one line across, without a button or texts.
  void setnarrow(bool on) { mFlags = static_cast<uint8_t>(on ? mFlags | kNarrow : mFlags & ~kNarrow); }
  const repfill& fill() const { return mFill; }
  // The height the section prints at least, in thousandths of an inch (0:
  // as tall as it is).
  int32_t printHeight() const { return mPrintHeight; }

  // Draws the bar in r (the text font already chosen): the button, the
  // name box (selected: the selection's colour) and the summary. The name
  // box shows shown, the section's name or the property the editor shows.
  void paint(HDCstruct* dc, const qrect& r, bool selected, bool inherited, const std::string& shown) const;

 private:
  static constexpr short kPlainSection = 25;
  short mSectionType = 0;
  short mPageMode = 0, mStartMode = 0;
  int32_t mPageModeDistance = 0, mStartModeDistance = 0;
  std::string mName;
  bool mHasName = false;
  str255 mPrintIf;
  str255 mFieldName;
  int32_t mIdent = 0;
  int32_t mPrintHeight = 0;
  repfill mFill;
  uint8_t mFlags = 0;
};
