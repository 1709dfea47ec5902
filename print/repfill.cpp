// Reading section and page fills from a report class, and the bordered
// object a fill becomes in the job (see repfill.h).

#include "print/repfill.h"

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "fields/linestyle.h"
#include "print/prijob.h"

namespace {

// The colour a record stores when it names none.
constexpr uint32_t kColourDefault = 0x80000031;
// The edge colour of the inset border styles, and the colour of a border
// of a plain section.
constexpr uint32_t kColourShadow = 0x80000034;
constexpr uint32_t kColourPlainText = 0x80000008;
constexpr int32_t kInsetWidth = 2;
// The system colours of shapes whose record names none: fill foreground,
// fill background and line.
constexpr uint32_t kColourShapeFore = 0x8000002E;
constexpr uint32_t kColourShapeBack = 0x8000002F;
constexpr uint32_t kColourShapeLine = 0x80000030;

// Columns of a section marker record (and of a shape's).
enum : short {
  kSecColInsets = 3,  // a row: top, left, bottom, right
  kSecColBack = 14,
  kSecColFore = 15,
  kSecColLineStyle = 19,
  kSecColPattern = 20,
  kSecColBorderColour = 31,
  kSecColBorderStyle = 42,
};

// Columns of a report class's header row.
enum : short {
  kHeadColBack = 12,
  kHeadColPattern = 13,
  kHeadColFore = 18,
  kHeadColBorderStyle = 32,
  kHeadColExtent = 53,
  kHeadColLineStyle = 54,
  kHeadColBorderColour = 55,
};

// The border of style with the pen of line style (counted from 0); the
// colour, unless the default, is the pen's.
void setborder(PRIborder& b, short style, short linestyle, uint32_t colour) {
  qpen pen;
  pen.width = 1;
  pen.colour = 0;
  convLineStyleToPen(linestyle, &pen, 0);
  if (colour != kColourDefault) pen.colour = colour;
  b.style = style;
  b.penwidth = pen.width;
  b.penpattern = pen.pattern;
  b.pencolour = pen.colour;
  // The hairline is one print unit wide.
  b.units = pen.flag;
  b.inset1 = b.inset2 = b.inset3 = kInsetWidth;
  b.insetcolour = kColourShadow;
}

}  // namespace

bool getSectionFillInfo(crbtype* record, uchar plain, repfill& fill) {
  fill = repfill{};
  if (record == nullptr) return false;
  bool has = false;
  if (plain) {
    has = true;
  } else {
    fill.pattern = static_cast<uint16_t>(~static_cast<uint32_t>(record->getlong(kSecColPattern)) & 0xF);
    if (fill.pattern != kFillNone) {
      fill.back = static_cast<uint32_t>(record->getlong(kSecColBack));
      fill.fore = static_cast<uint32_t>(record->getlong(kSecColFore));
      has = true;
    }
  }
  if (const short style = static_cast<short>(record->getlong(kSecColBorderStyle)); style != 0) {
    const uint32_t colour =
        plain ? kColourPlainText : static_cast<uint32_t>(record->getlong(kSecColBorderColour));
    setborder(fill.border, style, static_cast<short>(record->getlong(kSecColLineStyle)), colour);
    has = true;
  }
  if (has) {
    fldval* v = nullptr;
    record->getfvalp(kSecColInsets, v, 0);
    if (v != nullptr && v->gettype() == fftRowBuffer) {
      if (crbtype* r = v->getcrbptr(0)) {
        fill.insets = qprirect(r->getlong(2), r->getlong(1), r->getlong(4), r->getlong(3));
      }
    }
  }
  return has;
}

uchar getPageFillInfo(crbtype* head, repfill& fill) {
  fill = repfill{};
  if (head == nullptr) return 255;
  bool has = false;
  if (const uint32_t p = static_cast<uint32_t>(head->getlong(kHeadColPattern)) & 0xF; p != 0) {
    fill.pattern = static_cast<uint16_t>(~p & 0xF);
    fill.fore = static_cast<uint32_t>(head->getlong(kHeadColFore));
    fill.back = static_cast<uint32_t>(head->getlong(kHeadColBack));
    has = true;
  }
  if (const short style = static_cast<short>(head->getlong(kHeadColBorderStyle)); style != 0) {
    setborder(fill.border, style, static_cast<short>(head->getlong(kHeadColLineStyle)),
              static_cast<uint32_t>(head->getlong(kHeadColBorderColour)));
    has = true;
  }
  return has ? static_cast<uchar>(head->getlong(kHeadColExtent)) : static_cast<uchar>(255);
}

void getShapeFill(crbtype* record, repfill& fill) {
  fill = repfill{};
  if (record == nullptr) return;
  auto colour = [&](short column, uint32_t standsfor) {
    const auto c = static_cast<uint32_t>(record->getlong(column));
    return c == kColourDefault ? standsfor : c;
  };
  fill.pattern = static_cast<uint16_t>(record->getlong(kSecColPattern));
  fill.fore = colour(kSecColFore, kColourShapeFore);
  fill.back = colour(kSecColBack, kColourShapeBack);
  setborder(fill.border, static_cast<short>(record->getlong(kSecColBorderStyle)),
            static_cast<short>(record->getlong(kSecColLineStyle)), colour(kSecColBorderColour, kColourShapeLine));
}

uint32_t createFillObj(PRIjobStruct* job, PRIsectionStruct* section, const repfill& fill) {
  if (const uint32_t err = PRIcreateSection(job, section)) return err;
  PRIobjectStruct o;
  o.kind = kPriBorder;
  o.ref = static_cast<uint32_t>(section->ident);
  const qprirect& r = section->pos.rect;
  o.pos = qpripos(section->ident, fill.insets.left, fill.insets.top, r.width() - 1 - fill.insets.right,
                  r.height() - 1 - fill.insets.bottom);
  o.fillpattern = fill.pattern;
  o.fillfore = fill.fore;
  o.fillback = fill.back;
  o.border = fill.border;
  o.flags1 = PRIobjectStruct::k1FollowGrowRight | PRIobjectStruct::k1FollowGrowDown;
  // A hairline box is drawn straight onto the device, anything else off
  // screen first.
  if (!(fill.border.style == 1 && fill.border.units)) o.flags1 |= PRIobjectStruct::k1Offscreen;
  return PRIaddObject(job, &o);
}
