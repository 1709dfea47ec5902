// The property inspector window: its objects, owner, batches and status
// line, and the global functions over it.

#include "ide/propinsp.h"

#include <string>

#include "engine/notation/tqitemref.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"
#include "windows/wrprops.h"

tqfPropertyInspector* gPropInspector = nullptr;

namespace {

// The inspector's settings.
constexpr CFGgroup kInspectorSettings = static_cast<CFGgroup>(2);
constexpr int32_t kDefaultWidth = 250;
constexpr int32_t kInset = 5;
// The status line: one object, any other count.
constexpr int32_t kResOneObject = 21234;
constexpr int32_t kResObjects = 21233;

// The stored rectangle, else a column at the right edge of the screen.
qrect startrect() {
  qrect r;
  CFGgetConfigRect(kInspectorSettings, r);
  if (r.top == 0 && r.left == 0 && r.bottom <= 0 && r.right <= 0) {
    GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessRight, &r);
    r.top += kInset;
    r.bottom -= kInset;
    r.right -= kInset;
    r.left = r.right - kDefaultWidth;
  }
  return r;
}

}  // namespace

tqfPropertyInspector::tqfPropertyInspector() : tqwfld(kKind) {
  setWind(new tqwnd(this, startrect(), 0, 0));
  gPropInspector = this;
  mWnd->tofront(1, 1);
  updateStatus();
}

tqfPropertyInspector::~tqfPropertyInspector() {
  if (gPropInspector == this) gPropInspector = nullptr;
  deleteownwindow(this);
}

void tqfPropertyInspector::add(const locptype& loc, tqappfile* library, tqitemref* item, uchar clearfirst) {
  // Within a batch the start cleared already: every item of it stays.
  if (clearfirst && !mAdding) mObjects.clear();
  if (item == nullptr) return;
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return;
  object o;
  o.library = library;
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  if (!name.isnull()) name.getchar(o.name, 0);
  o.item.setitemref(copy, 1);
  mObjects.push_back(std::move(o));
}

void tqfPropertyInspector::clear() {
  mObjects.clear();
  mOwner = nullptr;
  updateStatus();
}

void tqfPropertyInspector::startAdd(uchar clearfirst) {
  if (clearfirst) mObjects.clear();
  mAdding = true;
}

void tqfPropertyInspector::endAdd() {
  mAdding = false;
  updateStatus();
}

void tqfPropertyInspector::updateStatus() {
  str255 text;
  rstr(mObjects.size() == 1 ? kResOneObject : kResObjects, text);
  text.insertstr(str255(std::to_string(mObjects.size()).c_str(), kCsetNative));
  mStatusText = text;
}

int16_t doPropertyInspector() {
  if (gPropInspector)
    gPropInspector->getwnd()->tofront(1, 1);
  else
    new tqfPropertyInspector();
  return 0;
}

void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->add(loc, library, item, clear);
  gPropInspector->setowner(owner);
  if (!gPropInspector->adding()) gPropInspector->updateStatus();
}

void gPropertyInspectorStartAdd(uchar clear) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->startAdd(clear);
}

void gPropertyInspectorEndAdd() {
  if (gPropInspector) gPropInspector->endAdd();
}

void gPropertyInspectorClearAll(void* owner) {
  if (gPropInspector && gPropInspector->owner() == owner) gPropInspector->clear();
}

void* gPropertyInspectorGetLastOwner() { return gPropInspector ? gPropInspector->owner() : nullptr; }

void gPropertyInspectorUpdateStatus(const strxxx& text) {
  if (gPropInspector) gPropInspector->setstatus(text);
}

void gPropInspectorUpdateAll() {
  if (gPropInspector) gPropInspector->updateAll();
}

void gPropertyInspectorUpdateAnum(short attribute, uchar force) {
  if (gPropInspector) gPropInspector->updateAnum(attribute, force);
}

namespace {
// A class's notation asks for the lines of the attributes a change reaches.
const bool gRefreshInstalled =
    (wrprops::setinspectorrefresh([](short attribute) { gPropertyInspectorUpdateAnum(attribute); }), true);
}  // namespace
