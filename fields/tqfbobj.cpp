// The background-object field: its window, its painting and its clicks.

#include "fields/tqfbobj.h"

#include "engine/evcodes.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldedwc.h"
#include "fields/fieldstyles.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/wfldlistview.h"

namespace {
// The colour that is not set.
constexpr uint32_t kColourUnset = 0x80000031;
}  // namespace

tqfBobj::tqfBobj(FLDcreateStruct* create, int32_t kind) : tqfld(kind, create), mObject(std::make_unique<tqbobj>()) {
  mObject->owner = this;
}

tqfBobj::~tqfBobj() {
  // A design wrapper leaves the editor's field list.
  if (kind() == kDesignKind) windowfieldlist().delUdName(getWrfmtField(), this);
}

tqfBobj* tqfBobj::fromrecord(crbtype* record, FLDcreateStruct& create, tqappfile* lib) {
  auto probe = std::make_unique<tqbobj>();
  if (!probe->makeBasics(record, lib)) return nullptr;
  auto* field = new tqfBobj(&create);
  probe->owner = field;
  field->mObject = std::move(probe);
  return field;
}

tqfBobj* tqfBobj::makefld(tqfld* parent, crbtype* record, tqappfile* lib) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = parent ? parent->lastchild() : nullptr;
  c.parentwnd = parent && parent->haswindow() ? parent->hwnd() : nullptr;
  tqfBobj* field = fromrecord(record, c, lib);
  if (field == nullptr) return nullptr;
  c.rect = field->object()->area();
  if (!field->setup(&c)) {
    delete field;
    return nullptr;
  }
  return field;
}

bool tqfBobj::setup(FLDcreateStruct* create) {
  FLDcreateStruct defaults;
  FLDcreateStruct& c = create ? *create : defaults;
  if (mObject->isTransparent()) c.exstyle |= tqbobj::kExTransparent;
  c.exstyle |= kWSEredrawWhole;
  if (mObject->flags & tqbobj::kFlagIsField) state(1) |= kState1ParentBackground;
  const bool made = tqfld::setup(&c);
  if (made) {
    mObject->window = hwnd();
    mObject->flags |= tqbobj::kFlagOwnWindow;
  }
  return made;
}

void tqfBobj::setFlags() {
  tqfld::setFlags();
  if (isActive() && !(state(2) & kState2Design)) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfBobj::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  // A plain object shows what lies behind it wherever it paints nothing
  // (the corners of an oval): only an object that is a field erases.
  if (!(mObject->flags & tqbobj::kFlagIsField)) return true;
  return tqfld::eraseBackGround(hwnd, dc);
}

bool tqfBobj::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The object's place is its owner's; the field's window starts at its
  // area's top-left.
  const qrect area = mObject->area();
  const qrect stored = mObject->rect;
  const int32_t dv = area.top, dh = area.left;
  mObject->rect = qrect{stored.top - dv, stored.left - dh, stored.bottom - dv, stored.right - dh};
  mObject->paint(ps->dc);
  mObject->rect = stored;
  // Selected on its own in design, the field shows its corner squares.
  if ((designlook() & (kLookSelected | kLookOwnKnobs)) == (kLookSelected | kLookOwnKnobs)) drawSelectKnobs(ps->dc);
  return true;
}

void tqfBobj::udVisChanged() {
  if (state(2) & kState2Design) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
}

bool tqfBobj::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if ((state(2) & kState2Design) || (msg != kWMlButtonDown && msg != kWMlButtonDblClk))
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (mayRunMethods) doFieldEdwc(msg == kWMlButtonDown ? kEvClick : kEvDoubleClick, this, key);
  return true;
}

bool tqfBobj::udAttribKind(tqitemref* item, short operation, valpasstype& params, fldval& result) {
  constexpr short kFirstKindConstant = tqfld::kFirstTypeConstant, kLastKindConstant = tqfld::kLastTypeConstant;
  constexpr short kFirstShapeConstant = 116, kLastShapeConstant = 121, kLabelConstant = 127;
  constexpr ffttype kConstantType = 35;
  constexpr short kAnySubtype = 255;
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  switch (operation) {
    case kOpGet:
      result.setconstant(kFirstKindConstant, kLastKindConstant, mObject->kind);
      return true;
    case 4:
    case 5:
    case 6:
      tqitemref::finfotofval(operation, kConstantType, kAnySubtype, 0, result);
      return true;
    case kOpCanAssign:
      return answer(kind() == kKind);
    case kOpList:
      if (!gBackKindList(result)) result.setempty(kList, 0);
      return true;
    case kOpAssign: {
      if (kind() != kKind) return false;
      fldval v;
      uchar ok = 0;
      int32_t to = 0;
      if (item && item->getparmval(1, params, v)) {
        to = v.getlong(kFirstShapeConstant, kLastShapeConstant, &ok);
        if (!ok) to = v.getlong(kLabelConstant, kLabelConstant, &ok);
      }
      if (!ok) return answer(true);
      inval(nullptr);
      mObject->kind = static_cast<int16_t>(to);
      // A line keeps only the raised and sunken styles of its own.
      tqbobj& o = *mObject;
      if (o.kind == tqbobj::kLine && o.border.style != 0 && o.border.style != tqbobj::kLineRaised &&
          o.border.style != tqbobj::kLineSunken) {
        o.border.style = 0;
        o.border.pen.colour = kColourUnset;
      }
      o.checkTransparency();
      inval(nullptr);
      // The new kind takes other borders and colours.
      for (const short shown : {kAttBorderKind, kAttForeColour, kAttBackColour, kAttBackPattern})
        idetools().inspectorupdate(shown);
      return answer(true);
    }
    default:
      return false;
  }
}

void tqfBobj::followobject() {
  if (!haswindow()) return;
  qrect area = mObject->area();
  if (tqfld* p = parent()) p->adjChildHwndFormatRect(&area, 1);
  WNDmoveWindow(frameHwnd(), area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, 1);
  if (state(2) & kState2Design) flddesignsvc().resetknobs(getWField(), false);
}

bool tqfBobj::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                       fldval& result) {
  if (attribute == kAttBackKind && subItem == 0) {
    if (operation == kOpAssign) modified(1);
    return udAttribKind(item, operation, params, result);
  }
  // In design a grouped wrapper's place is its group's, which moves each
  // member through its own assignment.
  if (attribute >= kAttTop && attribute <= kAttWidth && udAttribGroup(item, attribute, operation, subItem, params, result))
    return true;
  // An object that is a field has the field's name, type and visibility;
  // the class editor's wrapper of a plain object answers with the object's.
  const bool isfield = mObject && (mObject->flags & tqbobj::kFlagIsField);
  const bool fields = isfield && (attribute == kAttName || attribute == kAttFieldType || attribute == kAttVisible);
  if (!fields && mObject && mObject->udAttrib(item, attribute, operation, subItem, params, result)) {
    if (operation != kOpAssign) return true;
    modified(1);
    // The field floats as its object does.
    if (attribute == kAttFloat) {
      fldval ignored;
      tqfld::udAttrib(item, attribute, operation, subItem, params, ignored);
    }
    // A new place or size moves the field's window to the object's area
    // (a line's new pen moves it too, as the object changes its pen).
    if (attribute >= kAttTop && attribute <= kAttWidth) followobject();
    inval(nullptr);
    return true;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

void tqfBobj::getUserinfo(fldval& out) const { mObject->getUserinfo(out); }

void tqfBobj::setUserinfo(const fldval& value) { mObject->setUserinfo(value); }
