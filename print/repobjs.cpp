// Reading a report class's objects for a run: the stored columns of each
// object record turned into its properties and numbered options.

#include "print/repobjs.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "fields/tqfextcomp.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/errors.h"
#include "windows/wrprops.h"

namespace {

// The bit of the header's options a class made since sections had fills
// carries; without it, sections fill plainly.
constexpr int32_t kOptSectionFills = 1 << 16;

// Returned by read when the class can't be held; the object list then has just its unused first
// entry, so count() gives 0.
constexpr short kErrNoClass = 230;

// The header column of the class's background picture (a row), and its
// columns.
constexpr short kHeadBackPicture = 56;
enum : short {
  kPictColAlign = 1,
  kPictColHres = 2,
  kPictColVres = 3,
  kPictColH = 4,
  kPictColV = 5,
  kPictColData = 6,
};

// Columns of an object record a run reads besides those the conversion
// names.
enum : short {
  kColLine = 5,
  kColOffset = 8,
  kColData = 9,
  kColFlags2 = 13,
  kColStyle = 17,
  kColJust = 18,
  kColPageMode = 23,
  kColPosMode = 24,
  kColKeep = 25,
  kColPosOffset = 26,
  kColFormatMode = 38,
  kColFixedHeight = 62,
};

// Option and bit pairs of the first (word 1) and second flag words.
struct optbit {
  short option;
  uchar word;
  uchar bit;
};

// Each entry reads option, word, bit: {13, 1, 20} sets option 13 when bit 20 of the first word is
// set, and {25, 2, 2} sets option 25 from bit 2 of the second.
constexpr optbit kFieldBits[] = {{13, 1, 20}, {15, 1, 5},  {16, 1, 21}, {17, 1, 22}, {18, 1, 23}, {19, 1, 8},
                                 {20, 1, 24}, {21, 1, 25}, {25, 2, 2},  {37, 2, 8},  {38, 2, 7},  {61, 2, 15},
                                 {62, 2, 25}, {63, 2, 27}};
constexpr optbit kPictureBits[] = {{24, 1, 12}, {17, 1, 22}, {61, 2, 15}, {62, 2, 25}, {87, 2, 21}};
constexpr optbit kTextBits[] = {{38, 2, 7}, {63, 2, 27}};
constexpr optbit kShapeBits[] = {{63, 2, 27}};
constexpr optbit kSectionBits[] = {{35, 1, 27}, {36, 1, 28}};

// Sets options and clears none, so those set before the call stay set whatever the table holds.
template <size_t N>
void setbits(wrinfotype& o, uint32_t w1, uint32_t w2, const optbit (&bits)[N]) {
  for (const optbit& b : bits) {
    const uint32_t word = b.word == 1 ? w1 : w2;
    if (word & (1u << b.bit)) o.options.set(static_cast<size_t>(b.option));
  }
}

// Expects the type and justification of o to be filled in already: the type picks the bit table,
// the justification decides on wrapping. The three options tested first apply to every type.
void readoptions(wrinfotype& o, crbtype* r) {
  const uint32_t w1 = static_cast<uint32_t>(r->getlong(convrec::kObjFlags));
  const uint32_t w2 = static_cast<uint32_t>(r->getlong(kColFlags2));
  if (w1 & 1u) o.options.set(kOptHidden);
  if (w1 & 4u) o.options.set(kOptCalculated);
  if (w1 & (1u << 26)) o.options.set(kOptFloating);
  switch (o.type) {
    case kRepField: case kRepFieldNoWrap:
      setbits(o, w1, w2, kFieldBits);
      // A second way to option 13, besides its bit in the field table: a stored total function is
      // enough by itself.
      if (r->getlong(convrec::kObjTotal) != 0) o.options.set(kOptTotalled);
      break;
    case kRepPictureField: case kRepComponentField: setbits(o, w1, w2, kPictureBits); break;
    case kRepText: setbits(o, w1, w2, kTextBits); break;
    case kRepRoundRect: case kRepOval: case kRepLine: case kRepRect: case kRepBorder: case kRepComponent:
      setbits(o, w1, w2, kShapeBits);
      break;
    case kRepSection: setbits(o, w1, w2, kSectionBits); break;
    // Other types, kRepPicture among them, get no options from a table.
    default: break;
  }
  // An old justification 3 is left aligned text that wraps.
  if (o.just == 3) o.options.set(kOptWraps);
}

}  // namespace

// The cast cuts towards zero, so a half is added with the sign of the value to round to the
// nearest unit: 1 point is 352.78 and gives 353, -1 gives -353, 72 give 25400.
int32_t repPointsToUnits(int32_t points) {
  const double v = points * 25400.0 / 72.0;
  return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// Rounds as repPointsToUnits does: 1 thousandth is 25.4 and gives 25, 5 give 127.
int32_t repThouToUnits(int32_t thou) {
  const double v = thou * 25400.0 / 1000.0;
  return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// These members are defined here because the header only declares crbtype, and the unique_ptr
// needs the complete type to delete a record.
repcomponent::repcomponent() = default;
repcomponent::~repcomponent() = default;
repcomponent::repcomponent(repcomponent&& other) noexcept = default;
repcomponent& repcomponent::operator=(repcomponent&& other) noexcept = default;

repcomponent::repcomponent(const repcomponent& other) { keep(other.get()); }

repcomponent& repcomponent::operator=(const repcomponent& other) {
  // Without this test an object assigned to itself would lose its record, since keep drops the old
  // one before it copies.
  if (this != &other) keep(other.get());
  return *this;
}

// A null record leaves the component empty. The record passed in must not be the one held here,
// which is gone by the time the copy is made.
void repcomponent::keep(crbtype* record) {
  mRecord.reset();
  if (record == nullptr) return;
  short err = 0;
  auto copy = std::make_unique<crbtype>(record, err);
  if (err != 0) merror();
  mRecord = std::move(copy);
}

void repcomponent::name(fldval library, fldval control) {
  short err = 0;
  auto made = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  if (err != 0) merror();
  made->setlong(convrec::kObjType, kRepComponentField);
  made->putfval(tqfBaseExtcomp::kColLibrary, library);
  made->putfval(tqfBaseExtcomp::kColComponent, control);
  // The record held before is replaced only once the new one has its type, library and control.
  mRecord = std::move(made);
}

short repobjects::read(const fmtref& cls, const locptype& loc) {
  objs.clear();
  // Fills index 0, so that real objects start at 1 and findident can return 0 for none.
  objs.emplace_back();
  classholder c(cls);
  if (c.get() == nullptr) return kErrNoClass;
  crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 0), convrec::headdef(), convrec::kHeadColumns);
  callPrintOnExport = wrprops::getCallPrintOnExport(*c.get());
  const uchar plain = head == nullptr || (head->getlong(convrec::kHeadOptions) & kOptSectionFills) == 0;
  pageFillMode = getPageFillInfo(head, pageFill);
  readPagePicture(head);
  const short count = c->getownfldcnt();
  std::vector<wrinfotype> read;
  for (short n = 1; n <= count; ++n) {
    // An object without a readable row is skipped, so an index in objs may differ from the class's
    // field number, which is kept in o.field.
    crbtype* r = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    if (r == nullptr) continue;
    wrinfotype o;
    o.ident = c->getfldident(n);
    o.field = n;
    c->getfldname(n, o.name);
    o.type = static_cast<short>(r->getlong(convrec::kObjType));
    o.line = static_cast<short>(r->getlong(kColLine));
    o.left = r->getlong(convrec::kObjLeft);
    o.width = r->getlong(convrec::kObjWidth);
    o.height = r->getlong(convrec::kObjHeight);
    r->getfnxn(kColData, loc, o.data);
    fldval* data = nullptr;
    r->getfvalp(convrec::kObjData, data, 0);
    if (data != nullptr && !data->isnull() && !data->isempty() && data->gettype() == fftCalculation) {
      uchar* tokens = nullptr;
      int32_t n2 = 0;
      // Must outlive the copy into o.calc below, as tokens points into the data it locks.
      hptrlock lock;
      data->getcalc(o.calckind, tokens, n2, lock);
      if (tokens != nullptr && n2 > 0) o.calc.assign(tokens, tokens + n2);
    }
    attval a;
    a.cfromx(attkind::kStyle, static_cast<uint32_t>(r->getlong(kColStyle)));
    o.style = static_cast<uchar>(a.sty());
    a.cfromx(attkind::kJust, static_cast<uint32_t>(r->getlong(kColJust)));
    o.just = static_cast<uchar>(a.jst());
    const uint32_t font = static_cast<uint32_t>(r->getlong(convrec::kObjFont));
    // With no font stored, hasfont stays false and o.font keeps its default.
    if (font != 0) {
      a.cfromx(attkind::kFontSizeExtra, font);
      o.font = a.fnt(cls.app, true);
      o.hasfont = true;
    }
    // A text colour left to the default is the device's own.
    const auto textcolour = static_cast<uint32_t>(r->getlong(convrec::kObjColour32));
    o.textcolour = textcolour == wrprops::kDefaultColour ? 0 : textcolour;
    o.totalfn = r->getlong(convrec::kObjTotal);
    if (o.type == kRepField || o.type == kRepFieldNoWrap) {
      fldval format;
      r->getfval(convrec::kObjText36, kCharacter, 0, format);
      if (!format.isnull()) format.getchar(o.format, 0);
      o.formatmode = r->getlong(kColFormatMode);
    }
    o.section = static_cast<short>(r->getlong(convrec::kObjSection));
    o.pagemode = static_cast<short>(r->getlong(kColPageMode));
    o.posmode = static_cast<short>(r->getlong(kColPosMode));
    o.keep = r->getlong(kColKeep);
    o.posoffset = r->getlong(kColPosOffset);
    o.fixedheight = r->getlong(kColFixedHeight);
    // Comes after the type and justification are read and before the offset, which depends on the
    // floating option set here.
    readoptions(o, r);
    if (o.issection() && o.section != kSecPositioned) o.hasfill = getSectionFillInfo(r, plain, o.fill);
    if (o.isshape()) getShapeFill(r, o.fill);
    o.offset = o.opt(kOptFloating) ? r->getlong(kColOffset) : 0;
    // Keeps a copy, so the component's record stays usable after the class is released at the end
    // of read.
    if (o.type == kRepComponentField || o.type == kRepComponent) o.component.keep(r);
    read.push_back(std::move(o));
  }
  // Line order; on one line the section marker first.
  std::stable_sort(read.begin(), read.end(), [](const wrinfotype& a, const wrinfotype& b) {
    if (a.line != b.line) return a.line < b.line;
    return a.issection() && !b.issection();
  });
  for (wrinfotype& o : read) objs.push_back(std::move(o));
  return 0;
}

void repobjects::readPagePicture(crbtype* head) {
  // Cleared first, so that a second read of a class without a picture doesn't show the earlier
  // one. The alignment, resolutions and offsets are not reset and count only while hasPagePicture
  // is true.
  hasPagePicture = false;
  pagePicture.setnull(kBinary, 0);
  fldval* v = nullptr;
  if (head != nullptr) head->getfvalp(kHeadBackPicture, v, 0);
  // The column is taken as a row only if it holds one; anything else means no picture.
  crbtype* row = v != nullptr && v->gettype() == fftRowBuffer ? v->getcrbptr(0) : nullptr;
  if (row == nullptr) return;
  row->getfval(kPictColData, kBinary, 0, pagePicture);
  if (pagePicture.isnull() || pagePicture.getbinlen() == 0) return;
  hasPagePicture = true;
  pictAlign = row->getlong(kPictColAlign);
  pictHres = row->getlong(kPictColHres);
  pictVres = row->getlong(kPictColVres);
  pictH = row->getlong(kPictColH);
  pictV = row->getlong(kPictColV);
}

// Erasing moves the later objects down by one, so indexes taken before this call no longer hold.
// Each identifier is looked up afresh, and one that isn't found is passed over.
void repobjects::leaveout(const std::vector<int32_t>& idents) {
  for (int32_t ident : idents)
    if (const int32_t at = findident(ident)) objs.erase(objs.begin() + at);
}

// Searches from index 1 and returns the first match in line order.
int32_t repobjects::findident(int32_t ident) const {
  for (size_t i = 1; i < objs.size(); ++i)
    if (objs[i].ident == ident) return static_cast<int32_t>(i);
  return 0;
}
