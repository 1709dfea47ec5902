// Background objects made from their records for window instances, the
// class editor and the report editor, written back into their records, and
// the style requests around a save; the picture codec the shell installs.

#include "fields/bobjmake.h"

#include <utility>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "fields/bobjarray.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "fields/tqbobj.h"
#include "fields/tqwfld.h"
#include "library/attval.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"

namespace {

// The record's columns and bits.
using namespace bobjrec;
// A height stored as a number of text lines.
constexpr int32_t kHeightInLines = 0x8000;
// Data kinds of the stored texts.
constexpr short kTextDataKind = 14, kLabelDataKind = 16;
// Style requests: apply a mask; before and after a save.
constexpr uint32_t kStyleApply = 3, kStyleBeforeSave = 6, kStyleAfterSave = 7;

BOBJpictureCodec& codec() {
  static BOBJpictureCodec installed;
  return installed;
}

bool throughcodec(std::string& bytes, bool (*step)(handle&)) {
  if (step == nullptr || bytes.empty()) return false;
  ownedhandle block;
  handle& h = block.h;
  if (!h.alloc(static_cast<int64_t>(bytes.size()))) return false;
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(h.data()));
  h.setused(static_cast<int32_t>(bytes.size()));
  if (!step(h)) return false;
  bytes.assign(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  return true;
}

// The rectangle of a record: a line that is no field keeps its end point
// (as makeBasics read it), any other its width and height, a height with
// bit 0x8000 being that many lines of the object's font.
qrect formatrect(const tqbobj& o, crbtype* record) {
  if (o.kind == tqbobj::kLine && !(o.flags & tqbobj::kFlagIsField)) return o.rect;
  auto column = [&](short c) { return static_cast<int32_t>(static_cast<int16_t>(record->getlong(c))); };
  qrect r{column(convrec::kObjTop), column(convrec::kObjLeft), 0, 0};
  r.right = r.left + column(convrec::kObjWidth) - 1;
  const int32_t height = record->getlong(convrec::kObjHeight);
  if (height & kHeightInLines) {
    const int32_t lines = -static_cast<int32_t>(static_cast<int16_t>(height));
    r.bottom = r.top + std::abs(lines) * GDIfontHeight(&o.text.font) - 1;
  } else {
    r.bottom = r.top + column(convrec::kObjHeight) - 1;
  }
  return r;
}

}  // namespace

BOBJpictureCodec BOBJsetPictureCodec(const BOBJpictureCodec& given) { return std::exchange(codec(), given); }

bool BOBJcompressPicture(std::string& bytes) { return throughcodec(bytes, codec().compress); }

bool BOBJuncompressPicture(std::string& bytes) { return throughcodec(bytes, codec().uncompress); }

bool tqbobj::makeobj(tqbobj*& object, BOBJcreateStruct* create, tqappfile* lib, const locptype& loc,
                     crbtype* record) {
  (void)loc;  // texts work out their calculations where their owner's run
  if (create == nullptr || record == nullptr) return false;
  const bool made = object == nullptr;
  if (made) object = new tqbobj();
  tqbobj& o = *object;
  o.setDefaults();
  o.ident = create->ident;
  // A single object made into an open window takes a fresh ident from the
  // window field above it, so that it is told apart from the class's.
  if ((create->fmtflags & FMTcreateStruct::kSingleField) && tqfld::isValid(create->parent))
    if (auto* top = dynamic_cast<tqwfld*>(create->parent->getWrfmtField(0, 1)))
      if (const int32_t fresh = top->nextident()) o.ident = fresh;
  o.recordnumber = create->udnumber;
  o.owner = create->parent;
  o.window = create->parentwnd;
  if (o.window == nullptr && tqfld::isValid(o.owner) && o.owner->haswindow()) o.window = o.owner->hwnd();
  o.flags = static_cast<uchar>(o.flags & ~kFlagOwnWindow);
  o.inheritance = create->inheritance;
  const bool design = (create->flags & kCreateDesign) != 0;
  o.flags = static_cast<uchar>(design ? o.flags | kFlagDesign : o.flags & ~kFlagDesign);
  if (!o.makeBasics(record, lib)) {
    if (made) {
      delete object;
      object = nullptr;
    }
    return false;
  }
  if (create->userinfo) o.setUserinfo(*create->userinfo);
  if (!(create->fmtflags & FMTcreateStruct::kRectGiven)) {
    qrect r = formatrect(o, record);
    FLDscaleToScreen(lib, r, design);
    create->offsetrect(r, o.floatedges);
    if (design && tqfld::isValid(o.owner)) o.owner->adjChildHwndFormatRect(&r, 1);
    create->rect = r;
    create->fmtflags |= FMTcreateStruct::kRectGiven;
  }
  o.rect = create->rect;
  if (o.style.number != 0) o.fieldStyles(kStyleApply, STYfieldstyles::kPropCustom);
  o.setFlipped();
  if (made) o.inval();
  return true;
}

bool tqbobj::makeobj(tqbobj*& object, const qrect& rect, tqappfile* lib, const locptype& loc, crbtype* record) {
  (void)loc;
  if (record == nullptr) return false;
  const bool made = object == nullptr;
  if (made) object = new tqbobj();
  object->setDefaults();
  if (!object->makeBasics(record, lib)) {
    if (made) {
      delete object;
      object = nullptr;
    }
    return false;
  }
  object->rect = rect;
  if (object->style.number != 0) object->fieldStyles(kStyleApply, STYfieldstyles::kPropCustom);
  object->setFlipped();
  return true;
}

void tqbobj::saveobj(crbtype* record, uchar keepPosition) {
  if (record == nullptr) return;
  const auto put = [](int32_t word, uint32_t bit, bool on) {
    return static_cast<int32_t>(on ? static_cast<uint32_t>(word) | bit : static_cast<uint32_t>(word) & ~bit);
  };
  record->setlong(convrec::kObjFlags, put(record->getlong(convrec::kObjFlags), kHiddenBit, moreflags & kMoreHidden));
  record->setlong(convrec::kObjFieldStyle, style.number);
  record->setlong(convrec::kObjType, kind);
  if (flags & kFlagIsField) record->setlong(kColBobjKind, kind);
  record->setlong(kColPattern, pattern);
  record->setlong(convrec::kObjForeground, storeddefaults.stored(defaultcolours::kFore, forecolour));
  record->setlong(convrec::kObjBackground, storeddefaults.stored(defaultcolours::kBack, backcolour));
  record->setlong(kColBorderStyle, border.style);
  // The pen's spare byte keeps its hairline flag.
  record->setlong(kColLine, tqfld::lineStyleOfPen(border.pen.width, border.pen.pattern, border.pen.spare != 0, false));
  record->setlong(kColPen, storeddefaults.stored(defaultcolours::kBorder, border.pen.colour));
  int32_t lineflags = record->getlong(kColLineFlags);
  if (kind == kLine) lineflags = put(lineflags, kLineBorderBit, border.style != 0);

  writetext(record, text);
  record->setlong(kColFloat, static_cast<int32_t>(tqfld::convFloatToQflt(static_cast<uchar>(floatedges))));
  // The rectangle as designed: the scaling to the screen taken back.
  const bool design = (flags & kFlagDesign) != 0;
  if (!keepPosition) {
    qrect r = rect;
    if (tqfld::isValid(owner)) {
      // An object inside a container is kept in the container's window;
      // its record holds the window's coordinates. One with a window of
      // its own has the scroll of its field's parent taken back already.
      const qpoint at = bobjarray::containedOffset(*this);
      r.top += at.v, r.bottom += at.v, r.left += at.h, r.right += at.h;
      const bool contained = dynamic_cast<const tqwfld*>(owner) == nullptr;
      if ((flags & kFlagOwnWindow) == 0 && (design || contained)) owner->adjChildHwndFormatRect(&r, 0);
    }
    // Read scaled to the screen outside design, a report's object too.
    FLDscaleToDesign(library, r, design);
    record->setlong(convrec::kObjLeft, r.left);
    record->setlong(convrec::kObjTop, r.top);
    const bool plainline = kind == kLine && !(flags & kFlagIsField);
    record->setlong(convrec::kObjWidth, plainline ? r.right : r.right - r.left + 1);
    record->setlong(convrec::kObjHeight, plainline ? r.bottom : r.bottom - r.top + 1);
  }
  if (kind == kPicture) {
    lineflags = put(lineflags, kPictureNoCacheBit, !(flags & kFlagPictureCache));
    lineflags = put(lineflags, kPictureTiledBit, (moreflags & kMoreTiled) != 0);
  }
  record->setlong(kColLineFlags, lineflags);

  // The data, into a record that has its column.
  fldval* stored = nullptr;
  record->getfvalp(convrec::kObjData, stored, 1);
  if (stored != nullptr) {
    if (kind == kPicture && !picture.empty()) {
      std::string bytes = picture;
      BOBJcompressPicture(bytes);
      fldval value;
      value.setcalc(kLabelDataKind, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()));
      record->putfval(convrec::kObjData, value);
    } else if ((kind == kText || kind == kLabel) && !data.empty()) {
      fldval value;
      if (kind == kText && calc.gettype() == fftCalculation) {
        value = calc;
      } else {
        // A text kept as typed is stored as its data kind's calculation.
        locptype at{};
        if (!levellocp(at)) at.app = library;
        if (value.toksetcalc(at, kind == kText ? kTextDataKind : kLabelDataKind, kCsetPlatform,
                             reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size())) != 0)
          value = fldval();
      }
      if (value.gettype() == fftCalculation) record->putfval(convrec::kObjData, value);
    }
  }
  // An object whose component is not installed saves its names too: they
  // are the only record of the control it shows once the component is back.
  if (kind == kComponent) {
    const auto named = [&](short col, const std::string& name) {
      fldval value;
      value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
      record->putfval(col, value);
    };
    named(kColCompLibrary, complibrary);
    named(kColCompControl, compcontrol);
  }
}

void tqbobj::writetext(crbtype* record, const GDItextSpecStruct& spec) const {
  // The font as designed: the scaling to the screen taken back.
  const bool design = (flags & kFlagDesign) != 0, report = (flags & kFlagReport) != 0;
  qfnt designed = spec.font;
  designed.size = FLDdesignedFontSize(library, designed, !design && !report);
  attval font(library, report, designed);
  uint32_t word = 0;
  font.ctox(attkind::kFontSizeExtra, word);
  record->setlong(convrec::kObjFont, static_cast<int32_t>(word));
  record->setlong(kColStyle, spec.style);
  record->setlong(kColTextColour, storeddefaults.stored(defaultcolours::kText, spec.colour));
  record->setlong(kColJustification, spec.justification);
}

intptr_t tqbobj::saveStyles(uint32_t request, intptr_t argument) {
  STYfieldstyles* t = stylelib ? gSTYfindStyleTable(stylelib) : nullptr;
  if (t == nullptr) return 0;
  // A style that gives custom properties, or a save with no record,
  // writes the object's own values by giving them back for the save.
  const bool whole = (style.number != 0 && (style.supported & STYfieldstyles::kPropCustom)) || argument == 0;
  HWNDstruct* w = tqfld::isValid(owner) && owner->haswindow() ? owner->hwnd() : window;
  if (request == kStyleBeforeSave) {
    if (!whole) return 1;
    if (WNDisValid(w)) WNDsetRedraw(w, 0);
    t->objRestoreProps(this);
    return 1;
  }
  if (request != kStyleAfterSave) return 0;
  if (whole) {
    t->objApplyProps(this, STYfieldstyles::kPropAll);
    if (WNDisValid(w)) WNDsetRedraw(w, 1);
    return 1;
  }
  // The record just written gets the own values of the properties the
  // style gives; the object keeps the style's.
  auto* record = reinterpret_cast<crbtype*>(argument);
  if (style.number == 0) return 1;
  const uint32_t given = style.supported;
  // The object's own values, then the style's again.
  if (!t->objRestoreProps(this)) return 1;
  GDItextSpecStruct own = text;
  const uint32_t ownfore = forecolour, ownback = backcolour, ownpen = border.pen.colour;
  const uint16_t ownpat = pattern;
  const int16_t ownborder = border.style;
  t->objApplyProps(this, STYfieldstyles::kPropAll);
  if (given & STYfieldstyles::kPropText) {
    // The text columns are written together: those the style does not
    // give as the object has them.
    if (!(given & STYfieldstyles::kPropFont)) own.font.font = text.font.font, own.font.flags = text.font.flags;
    if (!(given & STYfieldstyles::kPropSize)) own.font.size = text.font.size;
    if (!(given & STYfieldstyles::kPropStyle)) own.style = text.style;
    if (!(given & STYfieldstyles::kPropJust)) own.justification = text.justification;
    if (!(given & STYfieldstyles::kPropTextColour)) own.colour = text.colour;
    writetext(record, own);
  }
  if (given & STYfieldstyles::kPropForeColour) record->setlong(convrec::kObjForeground, static_cast<int32_t>(ownfore));
  if (given & STYfieldstyles::kPropBackColour) record->setlong(convrec::kObjBackground, static_cast<int32_t>(ownback));
  if (given & STYfieldstyles::kPropPattern) record->setlong(kColPattern, ownpat);
  if (given & STYfieldstyles::kPropBorderColour) record->setlong(kColPen, static_cast<int32_t>(ownpen));
  if (given & STYfieldstyles::kPropBorderStyle) record->setlong(kColBorderStyle, ownborder);
  return 1;
}
