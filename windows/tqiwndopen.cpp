// The notation item of an open window instance.

#include "windows/tqiwndopen.h"

#include <iterator>

#include "core/iface/locptype.h"
#include "fields/tqibobj.h"
#include "library/instance.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"

namespace {
// The root's attribute of its group of open windows, and a window's group
// of fields.
constexpr short kOpenWindows = 70;
constexpr short kFieldsGroup = 151;
constexpr short kBackGroup = 152;

// What a window item answers besides an instance's: its group of fields,
// its enter-data state, and the window's own attributes (tqfWndopen's
// udAttrib).
constexpr short kWindowAnums[] = {151, 152, 474, 400, 401, 402, 403, 404, 446, 427, 1151, 430, 821, 822, 823, 804, 327, 405, 406, 407, 408, 424, 426};
}  // namespace

short* tqiWndopen::attnum0() {
  // Built once, then only read by the items of every thread.
  static short* const table = tablewith(kWindowAnums, static_cast<int>(std::size(kWindowAnums)));
  return table;
}

tqiWndopen::tqiWndopen(wndinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kWndopenItem, parent, attnum, attnum0(), ident) {}

tqiWndopen* tqiWndopen::make(wndinst* inst, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiWndopen(inst, parent, attnum, nullptr);
}

tqiWndopen* tqiWndopen::make(tqfWndopen* window, tqitemref* parent, short attnum) {
  return make(window ? window->getinst() : nullptr, parent, attnum);
}

tqitemref* tqiWndopen::makegroup() {
  tqitemref* root = tqitemref::makeroot();
  if (root == nullptr) return nullptr;
  const locptype none;
  return root->makeattitem(none, kOpenWindows, 0);
}

tqitemref* tqiWndopen::dup1(int32_t* ident) const {
  auto* self = const_cast<tqiWndopen*>(this);
  superinst* at = self->level();
  return new tqiWndopen(at ? static_cast<wndinst*>(at) : nullptr, nullptr, anum(), ident);
}

bool tqiWndopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfWndopen* const window = getsvar();
  if (window == nullptr) return tqiAppinst::value1(a, b, c, vp, result);
  if (a == kFieldsGroup) return tqiWndopenobj::fieldsgroup(*this, window, nullptr, a, b, c, vp, result);
  if (a == kBackGroup) return tqiBobj::bobjsgroup(*this, window, a, b, c, vp, result);
  // The instance answers first (a method of its class may stand for an
  // attribute), then the window.
  if (superinst* const at = level(); at && at->attrib(this, a, b, c, vp, result)) return true;
  if (window->headattrib(this, a, b, c, vp, result)) return true;
  return tqiAppinst::value1(a, b, c, vp, result);
}

tqfWndopen* tqiWndopen::getsvar() {
  superinst* at = level();
  return at ? static_cast<wndinst*>(at)->getwindow() : nullptr;
}

tqfWndopen* tqiWndopen::windowof(tqitemref* item) {
  if (item == nullptr || item->kind() != kWndopenItem) return nullptr;
  superinst* at = nullptr;
  item->hascustomatt(&at);
  appinst* top = at ? at->gettop() : nullptr;
  if (top == nullptr || static_cast<superinst*>(top) != at || !appinst::isvalid(top, top->ident(), 1, 0)) return nullptr;
  auto* inst = dynamic_cast<wndinst*>(top);
  return inst ? inst->getwindow() : nullptr;
}
