// Component objects: background objects that an external component draws.
// The object finds its component by library and control name, gets an
// instance number of its own in it, and is constructed, loaded, painted,
// asked whether it is opaque and destroyed through the component's
// messages, each marked as a background object's.

#include <map>

#include "core/iface/locptype.h"
#include "fields/tqbobj.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "platform/gdi.h"
#include "plugins/compattrib.h"
#include "plugins/compmanager.h"
#include "sdk/extcomp.h"

struct tqbobj::compinfo {
  EXTCompItem* item = nullptr;
  int32_t compid = 0;
  bool loaded = false;
};

namespace {

// The instance counter of each component (by library and component id).
int32_t nextinstance(EXTCompItem* item, int32_t compid) {
  static std::map<std::pair<const EXTCompItem*, int32_t>, int32_t> counters;
  return ++counters[{item, compid}];
}

HWNDstruct* instancewindow(int32_t instance) {
  return reinterpret_cast<HWNDstruct*>(static_cast<intptr_t>(instance));
}

// The object of the innermost call into a component (main thread only).
tqbobj* gCalling = nullptr;

// Makes an object the calling one for a scope, the one before it again
// after.
class callingscope {
 public:
  explicit callingscope(tqbobj* object) : mBefore(gCalling) { gCalling = object; }
  ~callingscope() { gCalling = mBefore; }
  callingscope(const callingscope&) = delete;
  callingscope& operator=(const callingscope&) = delete;

 private:
  tqbobj* mBefore;
};

}  // namespace

void tqbobj::makeExtBObj(crbtype* record) {
  (void)record;  // the component keeps its properties itself
  dropcomponent();
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(complibrary, 1, 0, 0) : nullptr;
  if (item == nullptr) return;
  item->makeUsable();
  int32_t id = 0;
  if (!item->getCompId(compcontrol, id) || item->findElementList(id, 0, 1) == nullptr) return;
  mComp = new compinfo{item, id, false};
  compinstance = nextinstance(item, id);
  // A component that does not load keeps its names but hears nothing.
  if (!item->load()) return;
  mComp->loaded = true;
  callcomponent(kCompConstruct, kCompBackgroundObject, 0);
  callcomponent(kCompLoadObject, kCompBackgroundObject, 0);
  callcomponent(kCompLoadObject, kCompBackgroundLoaded, 0);
}

void tqbobj::dropcomponent() {
  if (mComp == nullptr) return;
  compinfo* held = mComp;
  if (held->loaded && EXTCompItem::alive(held->item)) {
    callcomponent(kCompDestruct, kCompBackgroundObject, 0);
    held->item->unload(0);
  }
  mComp = nullptr;
  compinstance = 0;
  delete held;
}

intptr_t tqbobj::callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (mComp == nullptr || !mComp->loaded || !EXTCompItem::alive(mComp->item)) return 0;
  locptype loc{};
  levellocp(loc);
  EXTCompInfo info(mComp->item, &loc, &loc, mComp->compid);
  callingscope calling(this);
  return mComp->item->call(instancewindow(compinstance), message, wParam, lParam, &info);
}

tqbobj* tqbobj::callingcomponent() { return tqbobj::isValid(gCalling) ? gCalling : nullptr; }

void tqbobj::paintExtBObj(HDCstruct* dc, const qrect& r) {
  if (dc == nullptr || mComp == nullptr) return;
  EXTpaintWithin(dc, r, [this](intptr_t record) { return callcomponent(kCompPaintObject, kCompBackgroundObject, record); });
}

bool tqbobj::componentOpaque() { return callcomponent(kCompObjectOpaque, kCompBackgroundObject, 0) != 0; }

bool tqbobj::udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                               fldval& result) {
  if (mComp == nullptr || !mComp->loaded || !EXTCompItem::alive(mComp->item)) return false;
  EXTCompElement* element = mComp->item->findElementList(mComp->compid, 0, 1);
  if (element == nullptr) return false;
  if (!element->index()) mComp->item->buildRamIndex(element);
  fldval named(name);
  EXTattribCall call;
  call.item = mComp->item;
  call.id = mComp->compid;
  call.index = element->index();
  call.window = instancewindow(compinstance);
  call.wparam = kCompBackgroundObject;
  call.item2 = item;
  call.name = &named;
  call.request = a;
  call.sub = b;
  bool answered = false;
  {
    callingscope calling(this);
    answered = gEXTattrib(call, params, result);
  }
  if (answered && a == kReqAssign) inval();
  return answered;
}
