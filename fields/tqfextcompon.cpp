// The built-in fields components build on: the component constructed on
// the field's window, the window's messages relayed to it first, the line
// height it fixes, its properties and methods, and the field saved as a
// component field. Made for each built-in field a component may build on.

#include "fields/tqfextcompon.h"

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfcheck.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfextcomp.h"
#include "fields/tqficonarray.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpush.h"
#include "fields/tqfulist.h"
#include "library/convrecords.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "plugins/compcall.h"
#include "plugins/compmanager.h"

namespace {

void puttext(crbtype* row, short col, const std::string& text) {
  fldval v;
  v.setchar(str255(text.c_str(), kCsetPlatform), 0);
  row->putfval(col, v);
}

}  // namespace

std::set<tqfExtCompBuilt*>& tqfExtCompBuilt::live() {
  static std::set<tqfExtCompBuilt*> fields;
  return fields;
}

tqfExtCompBuilt* tqfExtCompBuilt::ofwindow(HWNDstruct* window) {
  if (!window || !WNDisValid(window)) return nullptr;
  for (tqfExtCompBuilt* f : live())
    if (f->field()->hwnd() == window && tqfld::isValid(f->field())) return f;
  return nullptr;
}

void tqfExtCompBuilt::libraryGoing(EXTCompItem* item) {
  // Copied: a component may close what it is told of.
  const std::set<tqfExtCompBuilt*> all = live();
  for (tqfExtCompBuilt* f : all)
    if (live().count(f) && f->component() == item) f->letgo();
}

EXTcompFldInfo* tqfExtCompBuilt::fldinfo() {
  EXTCompItem* library = component();
  mFldInfo.component = library;
  mFldInfo.object = compid();
  mFldInfo.element = library != nullptr ? library->findElementList(compid(), 0, 1) : nullptr;
  mFldInfo.owner = field();
  mFldInfo.ownerKind = EXTcompFldInfo::kOwnerField;
  mFldInfo.kind = kindbyte() & kExtKindMask;
  return &mFldInfo;
}

void tqfExtCompBuilt::loadwhenconstructed(std::function<void()> load) {
  mPendingLoad = std::move(load);
  if (constructed()) runpendingload();
}

void tqfExtCompBuilt::runpendingload() {
  // Taken first: the load may set properties that ask for it again.
  std::function<void()> load = std::move(mPendingLoad);
  mPendingLoad = nullptr;
  if (load) load();
}

template <class Base>
void tqfExtCompOn<Base>::letgo() {
  destruct(this->hwnd());
  // The record gives back every load as it goes.
  mLoaded = false;
}

template <class Base>
tqfExtCompOn<Base>::~tqfExtCompOn() {
  destruct(this->hwnd());
  if (mLoaded)
    if (EXTCompItem* item = component()) item->unload(0);
  live().erase(this);
}

template <class Base>
EXTCompItem* tqfExtCompOn<Base>::component() const {
  return EXTCompItem::alive(mItem) ? mItem : nullptr;
}

template <class Base>
bool tqfExtCompOn<Base>::setup(FLDcreateStruct* create) {
  if (!Base::setup(create)) return false;
  initExtObj();
  return true;
}

template <class Base>
void tqfExtCompOn<Base>::initExtObj() {
  EXTCompItem* item = component();
  if (mConstructed || !item || !this->hwnd()) return;
  if (!mLoaded) {
    if (!item->load()) return;
    mLoaded = true;
  }
  mConstructed = true;
  callcomponent(kCompConstruct, 1, 0);
  // The stored properties go to the constructed component.
  if (mConstructed) runpendingload();
}

template <class Base>
void tqfExtCompOn<Base>::destruct(HWNDstruct* window) {
  if (!mConstructed) return;
  mConstructed = false;
  callcomponent(window, kCompDestruct, 1, 0);
}

template <class Base>
intptr_t tqfExtCompOn<Base>::callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter) {
  return callcomponent(this->hwnd(), message, wParam, lParam, parameter);
}

template <class Base>
intptr_t tqfExtCompOn<Base>::callcomponent(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                           fldval* parameter, fldval* result, bool* had) {
  EXTCompItem* item = component();
  if (!item || !window) {
    delete parameter;
    return 0;
  }
  EXTCompInfo info(item, &mLoc, &mLoc, mCompId);
  if (parameter) info.pushFldVal(mLoc, 1, parameter);
  const intptr_t answer = item->call(window, message, wParam, lParam, &info);
  if (result) {
    const bool got = info.popFldVal(mLoc, 0, *result) != 0;
    if (had) *had = got;
  }
  return answer;
}

template <class Base>
intptr_t tqfExtCompOn<Base>::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (asks() && !(this->state(2) & tqfld::kState2Design)) {
    const auto call = [this](uint32_t m, intptr_t l, fldval* parameter, fldval* result, bool* got) {
      return callcomponent(this->hwnd(), m, 0, l, parameter, result, got);
    };
    intptr_t result = 0;
    if (tqfBaseExtcomp::primeDataMessage(result, call, tqfBaseExtcomp::primetypeofkind(mKind), message, wParam,
                                         lParam))
      return result;
  }
  return Base::WndProc(message, wParam, lParam);
}

namespace {
// The field's text settings changed.
constexpr unsigned kMsgFontChanged = fldwndmsgs::kMsgTextSpecChanged;
}  // namespace

template <class Base>
uint32_t tqfExtCompOn<Base>::WndProc(HWNDstruct* window, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     unsigned long extra) {
  if (msg == kMsgCompControl) {
    bool answered = false;
    const intptr_t answer = control(wParam, static_cast<intptr_t>(lParam), answered);
    if (answered) return static_cast<uint32_t>(answer);
  }
  // The mouse and keys are the field's own: its handling offers them to
  // the component through key and mouse.
  if (tqfBaseExtcomp::isinputmessage(msg, wParam)) return Base::WndProc(window, msg, wParam, lParam, extra);
  if (!mConstructed || window != this->hwnd() || !component()) return Base::WndProc(window, msg, wParam, lParam, extra);
  if (msg == kMsgFontChanged && mLinesFixed) {
    GDItextSpecStruct spec = this->textspec();
    if (fixedlines() >= GDIfontPart(&spec.font, spec.style, kFontPartHeight)) return 1;
  }
  EXTcompFldInfo& r = record();
  const unsigned long was = r.savedExtra;
  const uint8_t kindWas = r.inputKind;
  r.savedExtra = extra;
  r.inputKind = EXTcompFldInfo::kInputMessage;
  const int32_t unique = this->uniqueid();
  const intptr_t answer = callcomponent(msg, wParam, static_cast<intptr_t>(lParam));
  // The call may have closed the window and with it the field.
  if (!tqfld::isValid(this, unique)) return static_cast<uint32_t>(answer);
  r.savedExtra = was;
  r.inputKind = kindWas;
  if (msg == kWMdestroy) destruct(window);
  return static_cast<uint32_t>(answer);
}

template <class Base>
bool tqfExtCompOn<Base>::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (!asks() || hwnd == nullptr || hwnd != this->hwnd()) return Base::key(hwnd, msg, k, mayRunMethods);
  bool valid = true;
  const intptr_t answer = tqfBaseExtcomp::offerinput(*this, record(), EXTcompFldInfo::kInputKey, hwnd, k, mayRunMethods,
                                                     [&] { return callcomponent(msg, 0, reinterpret_cast<intptr_t>(k)); },
                                                     valid);
  return !valid || answer == 0;
}

template <class Base>
bool tqfExtCompOn<Base>::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (!asks() || hwnd == nullptr) return Base::mouse(hwnd, msg, k, point, mayRunMethods);
  const auto at = point != nullptr ? static_cast<intptr_t>(WNDpackPoint(point->v, point->h)) : 0;
  bool valid = true;
  return tqfBaseExtcomp::offerinput(*this, record(), EXTcompFldInfo::kInputMouse, hwnd, k, mayRunMethods,
                                    [&] { return callcomponent(hwnd, msg, 0, at); }, valid) != 0;
}

template <class Base>
intptr_t tqfExtCompOn<Base>::defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!this->hwnd()) return 0;
  const EXTcompFldInfo& r = record();
  intptr_t answer = 0;
  if (tqfBaseExtcomp::passedinput(
          r, message, lParam, [&](HWNDstruct* h, qkey* k, uchar run) { return Base::key(h, message, k, run); },
          [&](HWNDstruct* h, qkey* k, qpoint* p, uchar run) { return Base::mouse(h, message, k, p, run); }, answer))
    return answer;
  return Base::WndProc(this->hwnd(), message, wParam, static_cast<unsigned long>(lParam), r.savedExtra);
}

template <class Base>
intptr_t tqfExtCompOn<Base>::control(uintptr_t code, intptr_t lParam, bool& answered) {
  if (code == kCtlLineHeight) {
    answered = true;
    mLinesFixed = true;
    fixlines(static_cast<int32_t>(lParam));
    return 1;
  }
  return tqfBaseExtcomp::WMControl(*this, component() ? mKind : 1, mConstructed, code, lParam, answered);
}

template <class Base>
bool tqfExtCompOn<Base>::componentdraws(uint32_t message, HDCstruct* dc, const qrect& r, int32_t line, bool selected,
                                        bool current, qlist* list, const std::string& text) {
  if (!asks()) return false;
  EXTListLineInfo info;
  info.dc = dc;
  info.top = r.top;
  info.left = r.left;
  info.bottom = r.bottom;
  info.right = r.right;
  info.line = line;
  info.selected = selected ? 1 : 0;
  listreference shown(list);
  info.list = static_cast<void*>(shown.outer);
  info.current = current ? 1 : 0;
  // The parameter goes with the call's record.
  auto* value = new fldval();
  value->setchar(str255(text.c_str(), kCsetPlatform), 0);
  return callcomponent(message, 0, reinterpret_cast<intptr_t>(&info), value) != 0;
}

template <class Base>
bool tqfExtCompOn<Base>::udHasComponentAttributes() const {
  return component() != nullptr;
}

template <class Base>
bool tqfExtCompOn<Base>::udComponentAttrib(tqitemref* item, const fldval& name, short a, short b,
                                           valpasstype& params, fldval& result) {
  return tqfBaseExtcomp::componentattrib(component(), mCompId, this->hwnd(), item, name, a, b, params, result);
}

template <class Base>
void tqfExtCompOn<Base>::udSaveField(crbtype* row) {
  if (!row) return;
  Base::udSaveField(row);
  row->setlong(convrec::kObjType, tqfBaseExtcomp::kFieldType);
  puttext(row, tqfBaseExtcomp::kColLibrary, mLibName);
  puttext(row, tqfBaseExtcomp::kColComponent, mCompName);
}

template <class Base>
void tqfExtCompOn<Base>::setFocus() {
  if (asks()) {
    callcomponent(kCompFieldEvent, tqfBaseExtcomp::kCompGotFocus, 0);
    if (asks()) tqfBaseExtcomp::focusBorder(*this, callcomponent(kCompFocusBorder, 0, 0));
  }
  Base::setFocus();
  if (asks()) callcomponent(kMsgCompFocus, 1, 0);
}

template <class Base>
void tqfExtCompOn<Base>::killFocus() {
  if (asks()) callcomponent(kCompFieldEvent, tqfBaseExtcomp::kCompLostFocus, 0);
  Base::killFocus();
  if (asks()) callcomponent(kMsgCompFocus, 0, 0);
}

template <class Base>
void tqfExtCompOn<Base>::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (const uintptr_t event = tqfBaseExtcomp::componentevent(code, this); event != 0 && asks())
    callcomponent(kCompFieldEvent, event, 0);
  Base::sendc(code, key, replacement);
}

template class tqfExtCompOn<tqfUList>;
template class tqfExtCompOn<tqfUDroplist>;
template class tqfExtCompOn<tqfUpicture>;
template class tqfExtCompOn<tqfUpush>;
template class tqfExtCompOn<tqfUcheck>;
template class tqfExtCompOn<tqfUradio>;
template class tqfExtCompOn<tqfIconArray>;
