// The report class editor's design fields: their windows on the
// designer's paper and their painting, and the hook that writes their
// records when they are moved, sized, locked or grouped.

#include "ide/repfld.h"

#include "core/data/crbtype.h"
#include <algorithm>

#include "core/text/strxxx.h"
#include "core/util/designmove.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/tqfextcomp.h"
#include "fields/tqbobj.h"
#include "ide/repdesign.h"
#include "ide/repdesignparts.h"
#include "ide/repmodpaper.h"
#include "ide/repmove.h"
#include "ide/repsections.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "windows/wrcomp.h"
#include "windows/wrobjattr.h"
#include "windows/wrrecords.h"

using repdesignparts::kDesignMode;

namespace {

constexpr int32_t kTypeEntry = 0, kTypePicture = 6, kTypeText = 64, kFirstObjectType = 68, kLastObjectType = 74;
// The record attributes of the lock and the group, and the notation's
// assignment.
constexpr short kAttObjectGroup = kAttGroupOf, kAttObjectLock = kAttLocked;
constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10;
// An object's top as a distance from the top of its section, under both
// of its numbers: kAttTop and this one.
constexpr short kAttTopInSectionToo = 1029;
// The text properties a field style may rule, with the bit of each in a
// style's properties; the font, whose assignment a style takes unchanged.
struct styledproperty {
  short attribute;
  uint32_t bit;
};
constexpr styledproperty kStyledProperties[] = {
    {465, STYfieldstyles::kPropFont},  {466, STYfieldstyles::kPropSize},       {467, STYfieldstyles::kPropStyle},
    {468, STYfieldstyles::kPropJust},  {721, STYfieldstyles::kPropTextColour},
};
// Lengths: thousandths of an inch, points (a pixel of the paper), and the
// decimals of a length in the user's unit.
constexpr int32_t kThousandthsPerInch = 1000, kPointsPerInch = 72;
constexpr short kUnitDecimals = 3;
// A section's fill and border, which a position section takes from the
// section it lies in and the end of the report has none of.
constexpr short kFillAttributes[] = {416, 417, 464, 469, 494, 520, 521, 522, 568, 720};
// A section's kind, its page and start modes with their distances, its
// record spacing, and an object's type.
constexpr short kAttSectionType = 558, kAttPageMode = 559, kAttPageDistance = 560, kAttStartMode = 561,
                kAttStartDistance = 562, kAttRecordSpacing = 563, kAttObjectType = 441;
// The first-page option of page headings and footers, and the operation
// that asks an attribute's description.
constexpr short kAttFirstPage = 780, kOpDescription = 2;
// The page mode that keeps a distance.
constexpr short kPageModeDistance = 2;
// The point of the click that selects a section: just right of its
// collapse button.
constexpr unsigned long kClickBesideButton = 0x140000;

// A design field's window: over the paper, in the design field's own
// mode; the objects' windows and a narrow bar's let the paper show
// through where they draw nothing. Shown and hidden by the window
// layer's commands.
constexpr unsigned long kShowHide = 0, kShowShow = 5;
// A picture field's border column, the insets and edge colour of its
// border, and the picture it shows in design, centred; the gap of a name
// from its frame; the ink of names.
constexpr short kColBorderStyle = 42;
constexpr int32_t kPictureBorderInset = 2;
constexpr uint32_t kPictureBorderEdge = 0x80000034;
constexpr int32_t kPictureFieldIcon = 1818;
constexpr int32_t kCentred = 2;
constexpr int32_t kNameInset = 2;
constexpr uint32_t kNameColour = 0x000000;

// Makes field's window in its designer's window at r (the designer's
// client coordinates): nothing while the designer has none.
// A rectangle of the designer's client area in the window of field's
// parent: the paper's, whose place it stands at, or the designer's own.
qrect inparent(const tqfld* field, const qrect& r) {
  // Only a field on the paper: a section's marker stands in the area.
  const tqfRepModPaper* paper = sGetRepModPaper(field->parent());
  if (paper == nullptr) return r;
  const qrect& at = paper->place();
  return qrect{r.top - at.top, r.left - at.left, r.bottom - at.top, r.right - at.left};
}

void makewindow(tqfld* field, tqfRepModClient* d, const qrect& r, bool transparent) {
  if (d == nullptr || !d->haswindow() || (field->parent() != nullptr && !field->parent()->haswindow())) return;
  FLDcreateStruct c;
  c.flags = kDesignMode;
  c.rect = inparent(field, r);
  c.exstyle = kWSEredrawWhole | (transparent ? kWSEtransparent : 0);
  field->setup(&c);
}


// The designer's index of the object whose field or marker is field (-1:
// none).
int32_t indexin(const tqfRepModClient* d, const tqfld* field) {
  if (d == nullptr) return -1;
  const auto& objects = d->objects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].field == field || objects[i].markerfield == field) return static_cast<int32_t>(i);
  return -1;
}

// Moves a design field's window to r, shows it and has it painted.
void movewindow(tqfld* field, const qrect& r, qrect& was) {
  if (!field->haswindow()) return;
  // Placed in its parent's window: the paper may have moved under it.
  const qrect at = inparent(field, r);
  qrect now{};
  WNDgetWindowRect(field->hwnd(), &now);
  if (HWNDstruct* parent = WNDgetParent(field->hwnd())) WNDmapWindowRect(kHWNDscreen, parent, &now);
  if (at.top != now.top || at.left != now.left || at.bottom != now.bottom || at.right != now.right)
    WNDmoveWindow(field->hwnd(), at.left, at.top, at.right - at.left + 1, at.bottom - at.top + 1, 1);
  was = r;
  WNDshowWindow(field->hwnd(), kShowShow);
  WNDinvalidateRect(field->hwnd(), nullptr);
}

}  // namespace

namespace repdesignparts {

// The mouse a design field's window hears, and its cursor, are the
// designer's, whose paper the window stands on: the message goes on to
// the designer with its point in the designer's window. False for other
// messages.
bool todesigner(tqfRepModClient* d, HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                unsigned long extra, uint32_t& result) {
  const bool pointed = msg >= kWMmouseMove && msg <= kWMrButtonDblClk;
  if (!(pointed || msg == kWMmouseWheel || msg == kWMsetCursor) || d == nullptr || !d->haswindow() ||
      !WNDisValid(hwnd))
    return false;
  if (pointed) {
    qpoint p = WNDunpackPoint(lParam);
    WNDmapWindowPoint(hwnd, d->hwnd(), &p);
    lParam = WNDpackPoint(p.v, p.h);
  }
  result = d->WndProc(d->hwnd(), msg, wParam, lParam, extra);
  return true;
}

}  // namespace repdesignparts

using repdesignparts::todesigner;

namespace {

// The report object's record of a component field in the editor: the
// field's number is its object's record number.
bool objectrecord(tqfld* field, bool forWrite, const std::function<void(crbtype&)>& use) {
  tqfRepModClient* d = field != nullptr ? sGetRepModClient(field) : nullptr;
  if (d == nullptr || (forWrite && d->readonly())) return false;
  classholder c(d->displayedclass());
  appfmt* fmt = c.get();
  crbtype* record = fmt != nullptr ? wrrec::recordof(*fmt, static_cast<short>(field->fieldnumber()), forWrite ? 1 : 0)
                                   : nullptr;
  if (record == nullptr) return false;
  use(*record);
  if (forWrite) fmt->setalt(kFmtColFields);
  return true;
}

tqappfile* editedlibrary(tqfld* field) {
  tqfRepModClient* d = field != nullptr ? sGetRepModClient(field) : nullptr;
  return d != nullptr ? d->displayedclass().app : nullptr;
}

void storevalues(tqfld* field, crbtype& record) {
  tqfRepModClient* d = sGetRepModClient(field);
  if (d == nullptr) return;
  locptype at;
  at.set(d->displayedclass());
  wrcomp::saveField(field, record, at);
}

const bool kReportObjectsSeen = (setreportobjectview({&editedlibrary, &objectrecord, &storevalues}), true);

}  // namespace

tqfRepFld::tqfRepFld(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {}

int32_t tqfRepFld::kindof(int32_t type) {
  if (type == kTypeEntry) return kEditKind;
  if (type == kTypePicture) return kPictureKind;
  if (type == kTypeText || (type >= kFirstObjectType && type <= kLastObjectType)) return kBobjKind;
  return 0;
}

tqfRepFld* tqfRepFld::makefld(tqfRepModClient* designer, int32_t type, short number, const qrect& paper,
                              int32_t level, bool locked, int32_t group) {
  const int32_t kind = kindof(type);
  if (designer == nullptr) return nullptr;
  FLDcreateStruct create;
  create.kind = static_cast<uint32_t>(kind);
  create.fieldnumber = number;
  create.parent = designer->paperfield();
  create.flags = kDesignMode;
  auto* field = new tqfRepFld(kind, &create);
  field->mPaper = field->mShown = field->mWindowRect = paper;
  field->mType = type;
  // The component's field first, so that its window lies under the
  // design field's.
  if (type == wrrec::kComponentType || type == wrrec::kBackComponentType) field->makecomponent(designer, paper, level);
  if (level > 0) field->state(3) |= kState3Inherited;
  field->setdesignlook(kLookLocked, locked);
  field->setgroupnumber(group);
  // Its knobs show it cannot change while its class cannot.
  field->setReadOnlyClass(designer->readonly() ? 1 : 0);
  field->setTextSpec(designer->textspec());
  makewindow(field, designer, paper, true);
  return field;
}

void tqfRepFld::makecomponent(tqfRepModClient* designer, const qrect& paper, int32_t level) {
  const fmtref& cls = designer->displayedclass();
  classholder c(cls);
  crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), static_cast<short>(fieldnumber()), 0) : nullptr;
  if (record == nullptr) return;
  locptype at;
  at.set(cls);
  FLDcreateStruct create;
  create.fieldnumber = static_cast<short>(fieldnumber());
  create.parent = designer->paperfield();
  create.flags = kDesignMode;
  tqfld* made = tqfBaseExtcomp::makefld(record, create, at, tqfBaseExtcomp::kReportDesign);
  if (made == nullptr) return;
  if (level > 0) made->state(3) |= kState3Inherited;
  wrcomp::loadField(made, *record, at);
  mComponent = made;
  mComponentUnique = made->uniqueid();
  makewindow(made, designer, paper, false);
  // Its colours, font and the like, from the object's record.
  tqfBaseExtcomp::applyReportRecord(made, record, cls.app, at);
  if (made->drawsRecordBorder()) made->takeRecordBorder();
}

tqfld* tqfRepFld::component() const {
  return mComponent != nullptr && tqfld::isValid(mComponent, mComponentUnique) ? mComponent : nullptr;
}

tqfRepModClient* tqfRepFld::designer() const { return sGetRepModClient(parent()); }

int32_t tqfRepFld::index() const { return indexin(designer(), this); }

void tqfRepFld::place(const qrect& shown, int32_t grow, int32_t leftmost, bool hidden) {
  mShown = shown;
  qrect r{shown.top - grow, std::max(shown.left - grow, leftmost), shown.bottom + grow, shown.right + grow};
  tqfld* under = component();
  if (hidden || r.right < r.left) {
    if (haswindow()) WNDshowWindow(hwnd(), kShowHide);
    if (under != nullptr && under->haswindow()) WNDshowWindow(under->hwnd(), kShowHide);
    return;
  }
  // The component's window takes the object's own rectangle.
  qrect was{};
  if (under != nullptr) {
    movewindow(under, shown, was);
    // The component draws in the field's own size, which follows its
    // window.
    const qrect at = inparent(under, shown);
    under->setbounds(at.top, at.left, at.bottom - at.top + 1, at.right - at.left + 1);
  }
  movewindow(this, r, mWindowRect);
}

qrect tqfRepFld::drawnrect() const {
  const int32_t dv = mWindowRect.top, dh = mWindowRect.left;
  return qrect{mShown.top - dv, mShown.left - dh, mShown.bottom - dv, mShown.right - dh};
}

bool tqfRepFld::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

bool tqfRepFld::paintbobj(HDCstruct* dc, const qrect& r) const {
  tqfRepModClient* d = designer();
  const fmtref& cls = d->displayedclass();
  classholder c(cls);
  crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), static_cast<short>(fieldnumber()), 0) : nullptr;
  if (record == nullptr) return false;
  locptype at;
  at.set(cls);
  // Drawn by the object itself, as a window's background objects are.
  tqbobj* drawn = nullptr;
  if (!tqbobj::makeobj(drawn, r, cls.app, at, record)) return false;
  drawn->paint(dc);
  delete drawn;
  return true;
}

void tqfRepFld::paintpicture(HDCstruct* dc, qrect& r) const {
  tqfRepModClient* d = designer();
  const fmtref& cls = d->displayedclass();
  int16_t style = 0;
  {
    classholder c(cls);
    crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), static_cast<short>(fieldnumber()), 0) : nullptr;
    if (record != nullptr) style = static_cast<int16_t>(record->getlong(kColBorderStyle));
  }
  // The border its record gives, the picture inside it; the design frame
  // without one.
  if (style != 0) {
    WNDborderStruct border(style, WNDborderPen{}, kPictureBorderInset, kPictureBorderInset, kPictureBorderEdge);
    border.widthC = kPictureBorderInset;
    WNDpaintBorder(nullptr, dc, &r, &border);
    doInsetBorderRect(nullptr, &r, &border, 0);
  } else {
    paintGrayFrame(dc, &r, inherited() ? 1 : 0);
  }
  qrect picture = r;
  if (!GDIdrawManagedPicture(dc, kPictureFieldIcon, picture, kCentred, kCentred, true, true, cls.app, nullptr))
    GDIdrawIcon(dc, kPictureFieldIcon, &picture, false, true);
}

bool tqfRepFld::paint(HWNDstruct*, WNDpaintStruct* ps) {
  tqfRepModClient* d = designer();
  const int32_t i = index();
  if (ps == nullptr || ps->dc == nullptr || d == nullptr || i < 0) return true;
  HDCstruct* dc = ps->dc;
  const tqfRepModClient::object& o = d->objects()[static_cast<size_t>(i)];
  const qrect r = drawnrect();
  const bool bobj = mType == kTypeText || (mType >= kFirstObjectType && mType <= kLastObjectType);
  if (!bobj || !paintbobj(dc, r)) {
    qrect inside = r;
    if (mType == kTypePicture) paintpicture(dc, inside);
    else paintGrayFrame(dc, &r, inherited() ? 1 : 0);
    // A component draws itself under the frame.
    if (component() != nullptr) {
      if (d->isselected(i)) drawKnobSquares(dc, r, lookslocked());
      return true;
    }
    // The name (or the property shown) inside the frame, at its top left.
    const std::string shown = d->shownText(o);
    GDItextSpecStruct spec = d->textspec();
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, inherited() && mType != kTypePicture ? inheritedColour() : GDIresolveColor(kNameColour));
    qrect kept{};
    GDIgetClipRect(dc, &kept);
    const qrect within{inside.top + 1, inside.left + 1, inside.bottom - 1, inside.right - 1};
    GDIsetClipRect(dc, &within);
    GDIdrawText(dc, inside.left + kNameInset, inside.top + kNameInset, reinterpret_cast<const uchar*>(shown.data()),
                static_cast<int16_t>(std::min<size_t>(shown.size(), INT16_MAX)), kJstLeft);
    GDIsetClipRect(dc, &kept);
    GDIendText(dc, &spec);
  }
  if (d->isselected(i)) drawKnobSquares(dc, r, lookslocked());
  return true;
}

uint32_t tqfRepFld::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            unsigned long extra) {
  uint32_t result = 0;
  if (todesigner(designer(), hwnd, msg, wParam, lParam, extra, result)) return result;
  if (sWndProc(this, 0, hwnd, msg, wParam, lParam, extra, result)) return result;
  if (msg == kMsgDesign && wParam == kDesignLock) setdesignlook(kLookLocked, lParam != 0);
  if (msg == kMsgDesign && wParam == kDesignGroup) setgroupnumber(static_cast<int32_t>(lParam));
  // A field without a window of its own has nothing more to do.
  return haswindow() ? tqfld::WndProc(hwnd, msg, wParam, lParam, extra) : 0;
}

bool tqfRepFld::assign(short attribute, int32_t value) {
  tqfRepModClient* d = designer();
  if (d == nullptr) return false;
  fldval given;
  given.setlong(value);
  fldval* parms[1] = {&given};
  tqitemref item;
  locptype at;
  at.set(d->displayedclass());
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  return wrrec::reportattrib(&item, d->displayedclass(), static_cast<short>(fieldnumber()), attribute, kOpAssign, 0,
                             vp, result) &&
         result.getlong() != 0;
}

bool tqfRepFld::sWndProc(tqfld* field, short, HWNDstruct*, unsigned msg, unsigned long wParam,
                         unsigned long lParam, unsigned long, uint32_t& result) {
  auto* own = dynamic_cast<tqfRepFld*>(field);
  tqfRepModClient* d = own != nullptr ? own->designer() : nullptr;
  if (msg != kMsgDesign || d == nullptr) return false;
  if (wParam == kDesignLock || wParam == kDesignGroup) {
    if (!own->inherited() && !d->readonly())
      own->assign(wParam == kDesignLock ? kAttObjectLock : kAttObjectGroup,
                  wParam == kDesignLock ? (lParam != 0 ? 1 : 0) : static_cast<int32_t>(lParam));
    return false;
  }
  if (wParam != kDesignMoveSize || lParam == 0) return false;
  result = 0;
  if (own->locked() || own->inherited() || d->readonly()) return true;
  const auto& move = *reinterpret_cast<const DSGNmoveSizeInfoStruct*>(lParam);
  qrect r = designMoved(own->mPaper, move);
  // Stored from the left margin.
  r.left -= d->marginrect().left;
  r.right -= d->marginrect().left;
  classholder c(d->displayedclass());
  appfmt* fmt = c.get();
  crbtype* record = fmt != nullptr ? wrrec::recordof(*fmt, static_cast<short>(own->fieldnumber()), 1) : nullptr;
  if (record == nullptr) return true;
  locptype at;
  at.set(d->displayedclass());
  REPfmtObjInfo info(record, &at, false, d->displayedclass().app);
  const repmove::lineat lines = [d](int32_t top, int32_t& line, int32_t& offset) { d->getLineAndOffsetFromPt(top, line, offset); };
  const bool flippedH = record->getlong(convrec::kObjWidth) < 0, flippedV = record->getlong(convrec::kObjHeight) < 0;
  // The caller reads the objects again, which lays the lines out anew.
  repmove::store(*record, info, r, flippedH, flippedV, lines);
  fmt->setalt(kFmtColFields);
  own->mPaper = designMoved(own->mPaper, move);
  result = 1;
  return true;
}

bool tqfRepFld::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                         fldval& result) {
  return sUdAttrib(this, 0, item, attribute, operation, subItem, params, result);
}

bool tqfRepFld::sUdAttrib(tqfld* field, short, tqitemref* item, short attribute, short operation, short index,
                          valpasstype& params, fldval& result) {
  auto* own = dynamic_cast<tqfRepFld*>(field);
  tqfRepModClient* d = own != nullptr ? own->designer() : nullptr;
  if (d == nullptr || index != 0) return false;
  if (attribute == kAttTop || attribute == kAttTopInSectionToo)
    return own->topinsection(item, operation, params, result);
  if (attribute == kAttFieldStyle) return own->fieldstyle(item, operation, params, result);
  if (operation != kOpGet && own->styleruled(attribute)) {
    // The field style rules the property: it cannot be assigned, and the
    // font given is taken without a change.
    if (operation == kOpCanAssign || attribute == kAttFontNumber) {
      result.setlong(operation == kOpCanAssign ? 0 : 1);
      return true;
    }
  }
  const fmtref& cls = d->displayedclass();
  const auto number = static_cast<short>(own->fieldnumber());
  if (wrrec::reportattrib(item, cls, number, attribute, operation, 0, params, result)) return true;
  // The name and the data name are the record's as for any class's object.
  return (attribute == kAttName || attribute == wrobjattr::kAttData) &&
         wrobjattr::recordattrib(item, cls, number, false, attribute, operation, 0, params, result);
}

bool tqfRepFld::topinsection(tqitemref* item, short operation, valpasstype& params, fldval& result) {
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (operation != kOpGet && operation != kOpAssign) return false;
  tqfRepModClient* d = designer();
  int32_t top = 0, bottom = 0;
  d->sectionat(mPaper.top, top, bottom);
  if (operation == kOpGet) {
    double distance = 0;
    wrrec::ctomeas((mPaper.top - top) * kThousandthsPerInch / kPointsPerInch, distance);
    result.setnum(distance, kUnitDecimals);
    return true;
  }
  fldval given;
  double x = 0;
  short dp = 0;
  uchar ok = 0;
  int32_t thousandths = 0;
  if (item != nullptr && item->getparmval(1, params, given)) given.getnum(x, dp, &ok);
  if (!ok || !wrrec::cfmmeas(x, thousandths)) {
    result.setlong(0);
    return true;
  }
  const int32_t at = std::min(bottom, top + repdesignparts::topixels(thousandths));
  int32_t line = 0, offset = 0;
  d->getLineAndOffsetFromPt(at, line, offset);
  bool stored = false;
  {
    classholder c(d->displayedclass());
    crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), static_cast<short>(fieldnumber()), 1) : nullptr;
    if (record != nullptr && !locked() && !inherited()) {
      // Only a floating object keeps an offset within its line.
      record->setlong(convrec::kObjTop, std::clamp(line, 1, repdesignparts::kLastLine));
      record->setlong(repdesignparts::kColOffset, repmove::floating(*record) ? offset : 0);
      c.get()->setalt(kFmtColFields);
      stored = true;
    }
  }
  stored = stored && wrrec::store(d->displayedclass());
  result.setlong(stored ? 1 : 0);
  return true;
}

bool tqfRepFld::styleruled(short attribute) const {
  tqfRepModClient* d = designer();
  uint32_t bit = 0;
  for (const styledproperty& p : kStyledProperties)
    if (p.attribute == attribute) bit = p.bit;
  STYfieldstyles* table = bit != 0 && d != nullptr ? gSTYgetStyleTable(d->displayedclass().app) : nullptr;
  if (table == nullptr) return false;
  classholder c(d->displayedclass());
  crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), static_cast<short>(fieldnumber()), 0) : nullptr;
  const auto style = record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjFieldStyle)) : 0;
  const int32_t line = style != 0 ? table->findstyleln(style) : 0;
  return line > 0 && (static_cast<uint32_t>(table->getstylehead(line, STYfieldstyles::kColMask)) & bit) != 0;
}

bool tqfRepFld::fieldstyle(tqitemref* item, short operation, valpasstype& params, fldval& result) {
  tqfRepModClient* d = designer();
  const fmtref& cls = d->displayedclass();
  STYfieldstyles* const table = gSTYgetStyleTable(cls.app);
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  // The name given is read before the record is (see wrrec::reportattrib).
  str255 name;
  if (operation == kOpAssign) {
    fldval given;
    if (item == nullptr || !item->getparmval(1, params, given)) return false;
    given.getchar(name, 0);
    stripblank(name, 1, 1);
  }
  if (operation != kOpAssign && operation != kOpGet && operation != kOpList) return false;
  bool taken = false;
  {
    classholder c(cls);
    appfmt* fmt = c.get();
    crbtype* record =
        fmt != nullptr ? wrrec::recordof(*fmt, static_cast<short>(fieldnumber()), operation == kOpAssign) : nullptr;
    if (record == nullptr) return false;
    if (operation == kOpList) {
      STYfieldstyles::stylelist(table, static_cast<int16_t>(record->getlong(convrec::kObjType)), result);
      return true;
    }
    if (operation == kOpGet) {
      str80 current;
      if (table != nullptr) table->getStyleName(static_cast<int32_t>(record->getlong(convrec::kObjFieldStyle)), current);
      result.setchar(current, 0);
      return true;
    }
    // The style goes first; a name then takes its style, and one the
    // library has no style of leaves none.
    const int32_t number = table != nullptr && !name.empty() ? table->getStyleID(name) : 0;
    record->setlong(convrec::kObjFieldStyle, number);
    fmt->setalt(kFmtColFields);
    taken = name.empty() || number != 0;
  }
  const bool stored = wrrec::store(cls);
  result.setlong(taken && stored ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- markers

tqfRepSection::tqfRepSection(FLDcreateStruct* create) : tqfld(kKind, create) {}

tqfRepSection* tqfRepSection::makefld(tqfRepModClient* designer, short number, const repmarker& marker, int32_t level,
                                      const qrect& bar, bool moves) {
  if (designer == nullptr) return nullptr;
  FLDcreateStruct create;
  create.kind = kKind;
  create.fieldnumber = number;
  create.parent = designer;
  create.flags = kDesignMode;
  auto* field = new tqfRepSection(&create);
  field->mMarker = marker;
  field->mBar = bar;
  if (level > 0) field->state(3) |= kState3Inherited;
  field->setTextSpec(designer->textspec());
  // A narrow bar is a line over the paper.
  makewindow(field, designer, field->mBar, (marker.markerFlags() & repmarker::kNarrow) != 0);
  if (moves && field->haswindow()) WNDsetWindowCursor(field->hwnd(), reinterpret_cast<GDIcursor*>(stdcursor::kSizeV));
  return field;
}

tqfRepModClient* tqfRepSection::designer() const { return sGetRepModClient(parent()); }

int32_t tqfRepSection::index() const { return indexin(designer(), this); }

void tqfRepSection::place(const qrect& bar, bool front) {
  movewindow(this, bar, mBar);
  if (front && haswindow()) WNDsetWindowPos(hwnd(), kHWNDtop, 0, 0, 0, 0, kSWPnoMove | kSWPnoSize);
}

bool tqfRepSection::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

bool tqfRepSection::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  tqfRepModClient* d = designer();
  const int32_t i = index();
  if (ps == nullptr || ps->dc == nullptr || d == nullptr || i < 0 || hwnd == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  GDItextSpecStruct spec = d->textspec();
  GDIstartText(ps->dc, &spec);
  const tqfRepModClient::object& o = d->objects()[static_cast<size_t>(i)];
  const repmarker& marker = o.marker;
  marker.paint(ps->dc, client, d->isselected(i), inherited(), d->shownText(o));
  GDIendText(ps->dc, &spec);
  // A narrow bar has no name box to show that it is selected: its knobs do.
  if ((marker.markerFlags() & repmarker::kNarrow) && d->isselected(i)) drawKnobSquares(ps->dc, client, false);
  return true;
}

void tqfRepSection::clickOnSection() {
  WndProc(haswindow() ? hwnd() : nullptr, kMsgDesign, kDesignClick, kClickBesideButton, 0);
}

bool tqfRepSection::setcursor(HWNDstruct* hwnd) {
  tqfRepModClient* d = designer();
  if (d == nullptr || !WNDisValid(hwnd)) return false;
  if (d->readonly()) {
    doSetCursor(kCursorArrow);
    return true;
  }
  const int32_t i = index();
  const repmarker& marker = i >= 0 ? d->objects()[static_cast<size_t>(i)].marker : mMarker;
  qpoint p;
  WNDgetCursorPos(&p);
  WNDmapWindowPoint(kHWNDdesktop, hwnd, &p);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  if (!marker.hasbutton() || repmarker::hit(p.h) != repmarker::part::button) return false;
  doSetCursor(repmarker::onbutton(client.top, client.bottom, p.h, p.v) ? repmarker::kButtonCursor : kCursorArrow);
  return true;
}

uint32_t tqfRepSection::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  if (msg == kWMsetCursor && (lParam & 0xFFFF) == kHTclient) {
    if (setcursor(hwnd)) return 1;
    // The bar's own: the up and down cursor where a drag moves it.
    doCheckCursor(hwnd, kHTclient);
    return 1;
  }
  if (uint32_t result = 0; todesigner(designer(), hwnd, msg, wParam, lParam, extra, result)) return result;
  if (msg == kMsgDesign && (wParam == kDesignSelect || wParam == kDesignDeselect)) return 1;
  if (msg == kMsgDesign && (wParam == kDesignClick || wParam == kDesignContextClick)) {
    // The collapse button and a drag of the bar are the designer's while
    // it takes the mouse itself; a click selects the section.
    if (tqfRepModClient* d = designer()) d->selectobject(index(), true);
    return 1;
  }
  return haswindow() ? tqfld::WndProc(hwnd, msg, wParam, lParam, extra) : 0;
}

bool tqfRepSection::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                             fldval& result) {
  tqfRepModClient* d = designer();
  if (d == nullptr || subItem != 0) return false;
  bool answered = false;
  if (rule(item, attribute, operation, params, result, answered)) return answered;
  const fmtref& cls = d->displayedclass();
  const auto number = static_cast<short>(fieldnumber());
  if (wrrec::reportattrib(item, cls, number, attribute, operation, 0, params, result)) return true;
  // The name is the record's as for any class's object.
  return attribute == kAttName && wrobjattr::recordattrib(item, cls, number, false, attribute, operation, 0, params, result);
}

bool tqfRepSection::rule(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result,
                         bool& answered) {
  const short type = mMarker.sectionType();
  const bool fill = std::find(std::begin(kFillAttributes), std::end(kFillAttributes), attribute) !=
                    std::end(kFillAttributes);
  if (fill && type == REPfmtObjInfo::kSection) {
    answered = false;
    return true;
  }
  if (fill && type == REPfmtObjInfo::kPosition) {
    // Read from the section the position section lies in; never its own.
    tqfRepModClient* d = designer();
    const int32_t outer = operation == kOpGet ? d->enclosingsection(index()) : -1;
    answered = outer >= 0 && wrrec::reportattrib(item, d->displayedclass(), d->objects()[static_cast<size_t>(outer)].number,
                                                 attribute, operation, 0, params, result);
    return true;
  }
  if (attribute == kAttObjectType && operation != kOpGet) {
    // The type is read only.
    answered = operation == kOpCanAssign;
    if (answered) result.setlong(0);
    return true;
  }
  if (attribute == kAttFirstPage && operation == kOpDescription) {
    // What the first-page option of a page heading or footer does.
    str255 text;
    attnums::getdescstr(kAttFirstPage, text);
    result.setchar(text, 0);
    answered = true;
    return true;
  }
  if (operation != kOpCanAssign) return false;
  bool can = true;
  switch (attribute) {
    case kAttSectionType: can = false; break;
    case kAttPageMode:
      can = type != REPfmtObjInfo::kFirstPageHeading && type != REPfmtObjInfo::kPageHeading &&
            type != REPfmtObjInfo::kPageFooter && type != REPfmtObjInfo::kSection;
      break;
    case kAttStartMode: can = type != REPfmtObjInfo::kPageFooter && type != REPfmtObjInfo::kSection; break;
    case kAttPageDistance: can = mMarker.pageMode() == kPageModeDistance; break;
    case kAttStartDistance: can = mMarker.startMode() != 0; break;
    case kAttRecordSpacing: can = type == REPfmtObjInfo::kRecord; break;
    default: return false;
  }
  result.setlong(can ? 1 : 0);
  answered = true;
  return true;
}
