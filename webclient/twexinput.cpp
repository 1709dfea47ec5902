// Input to the current form: a click makes the field under it current
// (an entry field) or sends its click event (a button); typed text and
// the editing keys change the current field's text, which its variable
// takes; Tab moves to the next field that can take the focus. While a
// reply is awaited keys are swallowed.

#include <algorithm>
#include <memory>

#include "fields/evcodes.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "webclient/twexdrag.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twextip.h"

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"

namespace {
// The click event of a field (the field events' numbering).
constexpr int32_t kLeftButtonDown = 513, kLeftButtonUp = 514, kLeftButtonDouble = 515, kRightButtonDown = 516,
                  kMouseMove = 512;
// The key record's kinds: a platform character or a virtual key, and
// the virtual keys the framework's keys stand for.
constexpr uint16_t kKeyPlatform = 0x1000, kKeyVirtual = 0x2000, kKeyShifted = 0x0200;
struct virtualkey {
  int32_t key;
  uint8_t vk;
  uint16_t flags;
};
// The virtual key of Return.
constexpr uint8_t kVirtualReturn = 28;
constexpr virtualkey kVirtualKeys[] = {
    {tTWEXinst::kKeyBackspace, 30, 0}, {tTWEXinst::kKeyTab, 27, 0},   {tTWEXinst::kKeyShiftTab, 27, kKeyShifted},
    {tTWEXinst::kKeyReturn, kVirtualReturn, 0}, {tTWEXinst::kKeyEscape, 32, 0}, {tTWEXinst::kKeyLeft, 19, 0},
    {tTWEXinst::kKeyRight, 20, 0},     {tTWEXinst::kKeyUp, 17, 0},    {tTWEXinst::kKeyDown, 18, 0},
};

// A web component of the current form that takes the mouse at a point.
tTWEXobj* componentAt(tTWEXform* form, int32_t x, int32_t y) {
  tTWEXobj* obj = form ? form->objectAt(x, y) : nullptr;
  return obj && obj->ext && obj->ext->loaded() && obj->effectivelyActive() ? obj : nullptr;
}

void put32(std::vector<uchar>& b, size_t at, int32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uchar>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}
}  // namespace

std::vector<uchar> tTWEXinst::messageRecord(const tTWEXobj& obj, int32_t message) {
  // No window or object pointer travels: the record names its object by
  // form number and ident.
  std::vector<uchar> r(kMessageRecordSize, 0);
  put32(r, 4, message);
  r[20] = 1;  // valid
  r[21] = 1;  // by ident
  put32(r, 28, obj.form ? obj.form->formNumber() : 0);
  put32(r, 32, obj.ident);
  return r;
}

bool tTWEXinst::newCurFieldEvent(tTWEXobj* obj, int32_t message) {
  criticalRegionClass region;
  if (!obj || !obj->canFocus() || obj == mCurField || waiting() || !obj->form->ready) return false;
  std::unique_ptr<lsttype> list = createParamsList(true, false);
  wire::setlong(list.get(), 1, 4, obj->form->formNumber());
  obj->form->addAlteredIvars(list.get());
  const std::vector<uchar> record = messageRecord(*obj, message);
  const auto row = [&](int32_t code, const tTWEXobj& o) {
    const int32_t r = wire::addrow(list.get(), code);
    wire::setlong(list.get(), r, 2, o.form->formNumber());
    wire::setlong(list.get(), r, 3, o.number);
    wire::setbinary(list.get(), r, 4, record.data(), static_cast<int32_t>(record.size()));
    wire::setlong(list.get(), r, 5, 0);
  };
  if (mCurField && isOpen(mCurField->form)) row(eTWEXparamFieldLeave, *mCurField);
  row(eTWEXparamFieldEnter, *obj);
  mFlags |= kFlagFieldChange;
  return send(eTWEXmessEvent, list.get()) == 0;
}

bool tTWEXinst::clickAllowed() {
  if (!silentMode()) return true;
  int32_t allowed = 1;
  sendHost(eTWEXhostClickAllowed, &allowed, 0);
  return allowed != 0;
}

bool tTWEXinst::click(int32_t x, int32_t y) {
  TIPtoolTip::closeTip(true, TIPtoolTip::smInfo.lastMs);
  if (mFormsDisabled) return false;  // the server's debugger has the client
  tTWEXform* form = currentForm();
  // A form whose window is disabled takes no click; the host hears of
  // every other (host message 104); its bars scroll it.
  if (!form || form->disabled || !clickAllowed()) return false;
  sendHost(eTWEXhostFormMade, nullptr, 0);
  if (form->scrollBarClick(x, y)) return true;
  tTWEXobj* obj = form->objectAt(x, y);
  // A click in a subform is one on the objects of the class it shows, in
  // that class's own place.
  while (obj && obj->kind == eTWEXobjSubform) {
    if (!obj->effectivelyActive()) return false;
    x -= obj->shownLeft() + obj->borderWidth();
    y -= obj->shownTop() + obj->borderWidth();
    tTWEXform* shown = obj->shownClass();
    if (shown && shown->scrollBarClick(x, y)) return true;
    obj = shown ? shown->objectAt(x, y) : nullptr;
  }
  if (!obj || !obj->effectivelyActive()) return false;
  if (obj->scrollBarClick(x, y)) return true;
  const bool mayDrag = !waiting();
  if (obj->ext) {
    // A web component hears the button go down first (a grid makes the
    // pressed cell current, so that a drag carries that row); then the drag
    // arms, unless the component kept the mouse for itself.
    const bool taken = press(obj, x, y);
    if (mayDrag && !obj->ext->hasCapture() && twexdrag::buttonDown(obj, x, y)) return true;
    return taken;
  }
  // Any other object that can be dragged keeps the click until the drag
  // ends.
  if (mayDrag && twexdrag::buttonDown(obj, x, y)) return true;
  return press(obj, x, y);
}

bool tTWEXinst::press(tTWEXobj* obj, int32_t x, int32_t y) {
  if (obj->ext) {
    // A web component takes the focus here and the click itself.
    if (waiting() || !obj->ext->loaded()) return false;
    setCurField(obj);
    // A component that lets its object be clicked hears the click.
    if (!obj->canClick()) return false;
    mPressed = obj;
    return obj->ext->mouse(kLeftButtonDown, x - obj->shownLeft(), y - obj->shownTop());
  }
  if (obj->type == kTWEXtypeEntry) return obj == mCurField || newCurFieldEvent(obj, kLeftButtonDown);
  return queueEvent(obj, kEvClick) || !mQueue.empty();
}

bool tTWEXinst::formKey(int32_t which) {
  tTWEXform* form = mCurField ? mCurField->form : currentForm();
  if (!form || (which != kKeyReturn && which != kKeyEscape)) return false;
  const bool ok = which == kKeyReturn;
  tTWEXobj* obj = form->getObjectByNameOrIdent(ok ? form->okKeyObject : form->cancelKeyObject);
  if (!obj || obj->background() || !obj->visible || !obj->onShownPage() || !obj->effectivelyActive()) return false;
  if (obj->ext) {
    if (ok) setCurField(obj);
    return obj->ext->key(kVirtualReturn, kKeyVirtual);
  }
  return queueEvent(obj, kEvClick) || !mQueue.empty();
}

bool tTWEXinst::mouseUp(int32_t x, int32_t y) {
  tTWEXobj* dragged = twexdrag::source();
  const tTWEXform* from = dragged ? dragged->form : nullptr;
  switch (twexdrag::buttonUp(x, y, false)) {
    case twexdrag::ended::dropped:
      // The button came up for the drop, not for a component's click.
      mPressed = nullptr;
      return true;
    case twexdrag::ended::clickDue:
      // The drag never moved: the click it took is the object's again, as
      // long as its form is still open (a component heard it already and
      // now hears the button come up).
      if (!from || !isOpen(from)) return true;
      if (dragged != mPressed) press(dragged, x, y);
      break;
    case twexdrag::ended::none: break;
  }
  tTWEXobj* obj = mPressed;
  mPressed = nullptr;
  if (!obj || !obj->ext || !currentForm() || obj->form != currentForm() || !clickAllowed()) return false;
  return obj->ext->mouse(kLeftButtonUp, x - obj->shownLeft(), y - obj->shownTop());
}

bool tTWEXinst::rightButton(int32_t x, int32_t y) {
  if (twexdrag::buttonUp(x, y, true) != twexdrag::ended::none) return true;
  if (currentForm() && !currentForm()->disabled) sendHost(eTWEXhostFormMade, nullptr, 0);
  // A component's window hears the right button (its edit context menu).
  tTWEXobj* obj = componentAt(currentForm(), x, y);
  if (!obj || waiting()) return false;
  return obj->ext->mouse(kRightButtonDown, x - obj->shownLeft(), y - obj->shownTop());
}

void tTWEXinst::hoverCursor(int32_t x, int32_t y) {
  const tTWEXobj* obj = componentAt(currentForm(), x, y);
  // Over an object that cannot be clicked the cursor is the window's own.
  if (obj && !obj->canClick()) obj = nullptr;
  if (obj && obj->ext->setCursorAt(x - obj->shownLeft(), y - obj->shownTop())) {
    mHoverCursor = true;
    return;
  }
  GDIcursor* own = obj && obj->ext->window() ? WNDgetWindowCursor(obj->ext->window()) : nullptr;
  if (own) {
    doSetCursor(reinterpret_cast<intptr_t>(own));
    mHoverCursor = true;
  } else if (mHoverCursor) {
    doSetCursor(kCursorArrow);
    mHoverCursor = false;
  }
}

bool tTWEXinst::mouseDrag(int32_t x, int32_t y) {
  if (twexdrag::moved(currentForm(), x, y)) return true;
  tTWEXobj* obj = mPressed;
  if (!obj || !obj->ext || obj->form != currentForm() || !obj->ext->hasCapture()) return false;
  return obj->ext->mouse(kMouseMove, x - obj->shownLeft(), y - obj->shownTop());
}

bool tTWEXinst::doubleClick(int32_t x, int32_t y) {
  tTWEXobj* obj = componentAt(currentForm(), x, y);
  if (!obj || waiting()) return false;
  return obj->ext->mouse(kLeftButtonDouble, x - obj->shownLeft(), y - obj->shownTop());
}

bool tTWEXinst::typeText(const std::string& utf8) {
  TIPtoolTip::closeTip(true, TIPtoolTip::smInfo.lastMs);
  if (waiting() || !mCurField || mFormsDisabled) return false;
  std::string platform;
  ostext::utf8ToMacRoman(utf8, platform, '?');
  if (mCurField->ext) {
    for (const char c : platform) mCurField->ext->key(static_cast<uint8_t>(c), kKeyPlatform);
    return true;
  }
  mCurField->form->userChanged(mCurField, mCurField->shown() + platform);
  return true;
}

bool tTWEXinst::commandKey(uint8_t character, uint16_t flags) {
  if (waiting() || mFormsDisabled || !mCurField || !mCurField->ext) return false;
  return mCurField->ext->key(character, flags);
}

bool tTWEXinst::key(int32_t which) {
  if (waiting() || mFormsDisabled) return false;
  if (!mCurField) return formKey(which);
  if (mCurField->ext) {
    for (const virtualkey& k : kVirtualKeys)
      if (k.key == which) return mCurField->ext->key(k.vk, static_cast<uint16_t>(kKeyVirtual | k.flags)) || formKey(which);
    return false;
  }
  if (which == kKeyReturn || which == kKeyEscape) return formKey(which);
  if (which == kKeyBackspace) {
    std::string t = mCurField->shown();
    if (!t.empty()) t.pop_back();
    mCurField->form->userChanged(mCurField, t);
    return true;
  }
  if (which == kKeyTab || which == kKeyShiftTab) {
    // The next (Shift: the previous) object that takes the focus; in
    // silent mode past the end the last object going back, object 1 going
    // on, and failing that the field the form names as its first.
    const bool back = which == kKeyShiftTab;
    tTWEXobj* next = doTab(back);
    if (!next && silentMode()) {
      next = back ? findLastObj() : findObjByNumber(1);
      if (!next || !takesTab(*next)) {
        const tTWEXform* top = mCurField->form->outermost();
        next = top->findObject(top->initialField & 0xFFFF);
      }
    }
    if (!next || next == mCurField || !takesTab(*next)) return false;
    setCurField(next);
    return true;
  }
  return false;
}

bool tTWEXinst::takesTab(const tTWEXobj& o) { return o.canFocus() && (o.type == kTWEXtypeEntry || o.ext); }

tTWEXobj* tTWEXinst::doTab(bool backwards) const {
  // The objects of the current field's form in the order of its tree,
  // into and out of the classes its subforms show.
  if (!mCurField || !isOpen(mCurField->form)) return nullptr;
  std::vector<tTWEXobj*> order;
  mCurField->form->outermost()->tabOrder(order);
  const auto at = std::find(order.begin(), order.end(), mCurField);
  if (at == order.end()) return nullptr;
  if (backwards) {
    for (auto it = std::make_reverse_iterator(at); it != order.rend(); ++it)
      if (takesTab(**it)) return *it;
    return nullptr;
  }
  for (auto it = at + 1; it != order.end(); ++it)
    if (takesTab(**it)) return *it;
  return nullptr;
}

tTWEXobj* tTWEXinst::findObjByNumber(int32_t number) const {
  const tTWEXform* form = currentForm();
  std::vector<tTWEXobj*> order;
  if (form) form->tabOrder(order);
  for (tTWEXobj* o : order)
    if (o->number == number) return o;
  return nullptr;
}

tTWEXobj* tTWEXinst::findLastObj() const {
  const tTWEXform* form = currentForm();
  std::vector<tTWEXobj*> order;
  if (form) form->tabOrder(order);
  return order.empty() ? nullptr : order.back();
}
