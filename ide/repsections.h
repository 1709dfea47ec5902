#pragma once
// One object record of a report class (a field, a background object or a
// section marker) read for the report class editor and the printing of
// sections: its section kind and name, the texts of a section's options,
// its rectangle in points, heights in text lines, a section's fill and
// border, and its text or calculation.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "platform/types.h"
#include "windows/wrsections.h"

class crbtype;
class fldval;
class tqappfile;
struct repfill;
struct qrect;

class REPfmtObjInfo {
 public:
  // Section kinds 1 to 26 (column 22 of a section record).
  static constexpr short kFirstPageHeading = kSecHeading;
  static constexpr short kPageHeading = kSecHeader;
  static constexpr short kSubtotalsHeading = kSecGroupStart;
  static constexpr short kSubtotalHeadingFirst = kSecSubHeading1;  // 4 to 12: sort levels 1 to 9
  static constexpr short kRecord = kSecRecord;
  static constexpr short kSubtotalFirst = kSecSubtotal9;  // 14 to 22: sort levels 9 down to 1
  static constexpr short kPageFooter = kSecFooter;
  static constexpr short kTotals = kSecTotals;
  static constexpr short kSection = kSecEnd;
  static constexpr short kPosition = kSecPositioned;

  // Over record (never null) of the class at loc (none: a cleared
  // location); with owns the record goes with this object. library gives
  // the report fonts; it may be null.
  REPfmtObjInfo(crbtype* record, const locptype* loc, bool owns, tqappfile* library);
  ~REPfmtObjInfo();
  REPfmtObjInfo(const REPfmtObjInfo&) = delete;
  REPfmtObjInfo& operator=(const REPfmtObjInfo&) = delete;

  // The fill and border of a section, and with either the rectangle the
  // fill is moved in by (left, top, right, bottom from the record's row):
  // true when it has a fill or a border. plain: a class made before
  // sections had fills.
  bool getSectionFillInfo(repfill& fill, qrect* rect, uchar plain);
  // The height in points of -n lines (n zero or negative) of the object's
  // report font.
  int32_t getHeight(int32_t n);
  // The object's rectangle in points within its line (right and bottom
  // inclusive but for lines, which keep their end point).
  void getRect(qrect& rect);
  // A new height in points of a text object below two lines becomes one
  // line (-1); other heights and objects stay.
  void adjForMinHeight(int32_t& height);
  // The text or calculation as text (at most 255 characters), and a
  // tokenised one stored with its kind (an empty one: empty of that kind).
  void getCalc(fldval& out);
  void setCalc(short kind, const fldval* tokens);
  // 1 when the object's data is a calculation: every object but an entry
  // field, and an entry field with its calculation option.
  short getcty();
  // The first-page option (read inverted for a page heading) and the
  // record-spacing option of a record section.
  bool secFirstPage();
  bool secUseRecSpacing();
  // Justification 3 (or any with force) is kept as the full-justification
  // option with justification 0.
  void fixjst(uchar force);

  // The display name of a section kind (empty for any other number). For a
  // kind with a sort level the level takes the text's first "$"; for the
  // others a given name does, and without one the text is as it stands.
  static void getSectionName(short type, str255& text, const strxxx* name);
  // The texts of a section's options as the editor shows them (empty when
  // the option says nothing for the kind). height is in thousandths of an
  // inch, distances too.
  static void getSectionFlagsText(short type, uchar firstPage, uchar recSpacing, str255& text);
  static void getSectionPrintheightText(int32_t height, str255& text);
  static bool isCustom(const strxxx& printIf);
  static void getSectionPrintifText(const strxxx& printIf, str255& text);
  static void getSectionPageModeText(short mode, int32_t distance, str255& text, uchar showNone);
  static void getSectionStartModeText(short type, short mode, int32_t distance, str255& text, uchar showNone);

 private:
  bool istext();
  crbtype* mRecord;
  uchar mFlags = 0;
  locptype mLoc;
  tqappfile* mLibrary;
};
