// The component field: its binding and window, the relay of messages and
// events between field and component, the control codes, the component's
// properties and methods through the field's notation, and the answers the
// plug-in host's callback tables ask about component windows.

#include "fields/tqfextcomp.h"

#include <algorithm>
#include <new>
#include <set>

#include "core/data/crbtype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fldfonts.h"
#include "fields/tqflistextcomp.h"
#include "platform/oswindow.h"
#include "plugins/compattrib.h"
#include "plugins/compcontext.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"

namespace {

// Messages from this number on are the fields' own (and the plug-ins');
// those below are the window layer's.
constexpr uint32_t kFieldMessageFirst = 1024;

std::set<const tqfBaseExtcomp*>& livefields() {
  static std::set<const tqfBaseExtcomp*> live;
  return live;
}

std::string textcolumn(crbtype* record, short col) {
  if (!record) return {};
  fldval v;
  record->getfval(col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// The answers about component windows for the callback tables.
class fieldcontext final : public compcontextservice {
 public:
  tqfld* componentfield(HWNDstruct* window, EXTCompItem*& item, int32_t& compid) override {
    if (tqfListExtComp* l = tqfListExtComp::ofwindow(window)) {
      item = l->component();
      compid = l->compid();
      return l;
    }
    tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window);
    item = f ? f->component() : nullptr;
    compid = f ? f->compid() : 0;
    return f;
  }
  bool windowlocation(HWNDstruct* window, locptype& loc) override {
    if (tqfListExtComp* l = tqfListExtComp::ofwindow(window)) {
      loc = l->location();
      return true;
    }
    tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window);
    if (!f) return false;
    loc = f->location();
    return true;
  }
  // The field's own attributes (a positive number) read for its component.
  uint8_t udattrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                   fldval& value) override {
    EXTCompItem* item = nullptr;
    int32_t id = 0;
    tqfld* f = componentfield(window, item, id);
    locptype at;
    if (!f || attnum <= 0 || op != tqfld::kOpGet || !windowlocation(window, at)) return 0;
    valpasstype params(nullptr, loc ? *loc : at, nullptr, 0);
    return f->udAttrib(nullptr, attnum, tqfld::kOpGet, index, params, value) ? 1 : 0;
  }
  // Entry index of the window font table of the field's library at size;
  // an empty entry leaves the font as it was.
  bool getfont(HWNDstruct* window, qfnt& font, int16_t index, int16_t size) override {
    locptype at;
    if (!windowlocation(window, at)) return false;
    const int16_t number = fldfonts::fontnumber(at.app, index);
    if (number == 0) return false;
    font.font = number;
    font.size = size;
    return true;
  }
  intptr_t defwindowproc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         EXTCompInfo*) override {
    if (tqfListExtComp* l = tqfListExtComp::ofwindow(window)) return l->defaultproc(message, wParam, lParam);
    tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window);
    return f ? f->defaultproc(message, wParam, lParam) : 0;
  }
};
fieldcontext sContext;
const bool kInstalled = (setcompcontextservice(&sContext), true);

}  // namespace

tqfld* tqfBaseExtcomp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc) {
  const std::string library = textcolumn(record, kColLibrary), name = textcolumn(record, kColComponent);
  // A component that builds on the list field is that list field.
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(library, 1, 0, 0) : nullptr;
  int32_t id = 0;
  if (item) item->makeUsable();
  if (item && item->getCompId(name, id))
    if (EXTCompElement* e = item->findElementList(id, 0, 1); e && (e->kind() & kExtKindMask) == tqfListExtComp::kBuildsOn)
      return tqfListExtComp::makefld(record, create, loc, item, id, e->kind(), library, name);
  create.kind = kKind;
  return new tqfBaseExtcomp(&create, loc, library, name);
}

tqfBaseExtcomp::tqfBaseExtcomp(FLDcreateStruct* create, const locptype& loc, const std::string& library,
                               const std::string& component)
    : tqfld(kKind, create), mLoc(loc), mLibName(library), mCompName(component) {
  livefields().insert(this);
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(library, 1, 0, 0) : nullptr;
  int32_t id = 0;
  if (item) item->makeUsable();
  if (item && item->getCompId(component, id)) {
    if (EXTCompElement* e = item->findElementList(id, 0, 1)) {
      mItem = item;
      mCompId = id;
      mCompKind = e->kind();
    }
  }
  placewindow();
  construct();
}

tqfBaseExtcomp::~tqfBaseExtcomp() {
  // The component hears of its window's end (the destroy message reaches
  // it through the field's window) before the host goes.
  if (mWindow) {
    HWNDstruct* w = mWindow;
    WNDdestroyWindow(w);
    mWindow = nullptr;
  }
  delete mHost;
  if (mLoaded)
    if (EXTCompItem* item = component()) item->unload(0);
  livefields().erase(this);
}

EXTCompItem* tqfBaseExtcomp::component() const { return EXTCompItem::alive(mItem) ? mItem : nullptr; }

uint8_t tqfBaseExtcomp::compkind() const { return component() ? mCompKind : 1; }

tqfBaseExtcomp* tqfBaseExtcomp::ofwindow(HWNDstruct* window) {
  if (!WNDisValid(window)) return nullptr;
  for (const tqfBaseExtcomp* f : livefields())
    if (f->mWindow == window && tqfld::isValid(f)) return const_cast<tqfBaseExtcomp*>(f);
  return nullptr;
}

HDCstruct* tqfBaseExtcomp::paintdc() const { return mHost ? mHost->dc() : nullptr; }

void tqfBaseExtcomp::placewindow() {
  qrect size{0, 0, std::max(height(), 1) - 1, std::max(width(), 1) - 1};
  if (!mHost) {
    // Made hidden, with no style bits: the field layer that places it in
    // its window's tree shows it. (Its creation message comes before the
    // component is constructed.)
    mHost = new OSwindow(size, 0);
    mWindow = doCreateWindow(nullptr, mHost, 0, 0, &mProc, &size, nullptr);
    return;
  }
  if (!mWindow) return;
  const qrect was = mHost->bounds();
  if (was.bottom - was.top == size.bottom && was.right - was.left == size.right) return;
  mHost->setbounds(size);
  WNDmoveWindow(mWindow, 0, 0, size.right + 1, size.bottom + 1, 0);
}

intptr_t tqfBaseExtcomp::paintwindow() {
  placewindow();
  HDCstruct* dc = paintdc();
  if (!dc || !mWindow) return 0;
  qrect all{0, 0, mHost->height() - 1, mHost->width() - 1};
  void* painting = WNDchildPaintBegin(nullptr, nullptr, dc, mWindow, &all, &all);
  if (!painting) return 0;
  const intptr_t answer = WNDsendMessage(mWindow, kWMpaint, 0, 0);
  WNDchildPaintEnd(painting);
  return answer;
}

void tqfBaseExtcomp::construct() {
  EXTCompItem* item = component();
  if (!item || !mWindow) return;
  if (!item->load()) return;
  mLoaded = 1;
  callcomponent(kCompConstruct, 0, 0);
  mConstructed = 1;
}

void tqfBaseExtcomp::destruct() {
  if (!mConstructed) return;
  mConstructed = 0;
  callcomponent(kCompDestruct, 0, 0);
}

intptr_t tqfBaseExtcomp::callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  EXTCompItem* item = component();
  if (!item || !mWindow) return 0;
  EXTCompInfo info(item, &mLoc, &mLoc, mCompId);
  return item->call(mWindow, message, wParam, lParam, &info);
}

uint32_t tqfBaseExtcomp::procadapter::WndProc(HWNDstruct*, unsigned message, unsigned long wParam,
                                              unsigned long lParam, unsigned long) {
  return static_cast<uint32_t>(mField->fromwindow(message, wParam, static_cast<intptr_t>(lParam)));
}

intptr_t tqfBaseExtcomp::fromwindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kMsgCompControl) {
    bool answered = false;
    const intptr_t answer = control(wParam, lParam, answered);
    if (answered) return answer;
    return defaultproc(message, wParam, lParam);
  }
  if (!component()) return defaultproc(message, wParam, lParam);
  const int32_t unique = uniqueid();
  const intptr_t answer = callcomponent(message, wParam, lParam);
  // The call may have closed the window and with it the field.
  if (!tqfld::isValid(this) || uniqueid() != unique) return answer;
  if (message == kWMdestroy) destruct();
  return answer;
}

intptr_t tqfBaseExtcomp::control(uintptr_t code, intptr_t lParam, bool& answered) {
  if (code == kCtlFieldInfo) {
    answered = true;
    // An address does not fit the window message's 32-bit answer: it is
    // written where lParam points, and the answer says whether it was.
    if (lParam == 0) return 0;
    *reinterpret_cast<void**>(lParam) = static_cast<void*>(this);
    return 1;
  }
  return fieldcontrol(*this, compkind(), mConstructed && mWindow, code, lParam, answered);
}

intptr_t tqfBaseExtcomp::fieldcontrol(tqfld& field, uint8_t kind, bool setup, uintptr_t code, intptr_t lParam,
                                      bool& answered) {
  answered = true;
  const bool design = (field.state(2) & kState2Design) != 0;
  switch (code) {
    case kCtlFieldKind: return kind;
    case kCtlIsDesign: return design ? 1 : 0;
    case kCtlActiveEnterable: return !field.isReadOnly() && !field.udReadOnly() ? 1 : 0;
    case kCtlHasFocus: return design ? 0 : (field.hasfocus() ? 1 : 0);
    case kCtlIsSetup: return setup ? 1 : 0;
    case kCtlMarkModified:
      field.modified(lParam != 0 ? 1 : 0);
      return 0;
    // Headless: no tooltip, the field is not the top window, not selected
    // in design, and field numbers are not shown.
    case kCtlHideTooltip:
    case kCtlIsTop:
    case kCtlIsSelected:
    case kCtlIsMultiSelected:
    case kCtlShowNumber:
      return 0;
    default:
      answered = false;
      return 0;
  }
}

intptr_t tqfBaseExtcomp::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (!mWindow) return tqfld::WndProc(message, wParam, lParam);
  if (message == static_cast<int32_t>(kWMpaint)) return paintwindow();
  return static_cast<intptr_t>(WNDsendMessage(mWindow, static_cast<unsigned>(message),
                                              static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam)));
}

intptr_t tqfBaseExtcomp::defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The area of a tooltip showing, as the other fields' windows answer it.
  if (message == kMsgTooltipRect && mWindow)
    return tqfld::WndProc(mWindow, message, wParam, static_cast<unsigned long>(lParam), 0);
  // The window layer's own messages (a paint, a position change it asks
  // leave for, a destroy) get the layer's default handling; the fields'
  // messages the field base's.
  const bool layers = message < kFieldMessageFirst || (message >= kWMeraseInfo && message <= kWMmultiKeyPreview);
  if (layers && mWindow)
    return static_cast<intptr_t>(DefWindowProc(mWindow, message, wParam, static_cast<unsigned long>(lParam)));
  return tqfld::WndProc(static_cast<int32_t>(message), static_cast<intptr_t>(wParam), lParam);
}

void tqfBaseExtcomp::setFocus() {
  callcomponent(kCompFieldEvent, kEvGotFocus, 0);
  tqfld::setFocus();
}

void tqfBaseExtcomp::killFocus() {
  callcomponent(kCompFieldEvent, kEvLostFocus, 0);
  tqfld::killFocus();
}

void tqfBaseExtcomp::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // The field events that are component events too.
  uintptr_t event = 0;
  switch (code) {
    case 4: event = kEvAfter; break;
    case 3: event = kEvBefore; break;
    case 110: event = kEvPress; break;
    default: break;
  }
  if (event) callcomponent(kCompFieldEvent, event, 0);
  tqfld::sendc(code, key, replacement);
}

bool tqfBaseExtcomp::udHasComponentAttributes() const { return component() != nullptr; }

bool tqfBaseExtcomp::udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                                       fldval& result) {
  return componentattrib(component(), mCompId, mWindow, item, name, a, b, params, result);
}

bool tqfBaseExtcomp::componentattrib(EXTCompItem* comp, int32_t id, HWNDstruct* window, tqitemref* item,
                                     const fldval& name, short a, short b, valpasstype& params, fldval& result) {
  if (!comp) return false;
  EXTCompElement* element = comp->findElementList(id, 0, 1);
  if (!element) return false;
  if (!element->index()) comp->buildRamIndex(element);
  fldval named(name);
  EXTattribCall call;
  call.item = comp;
  call.id = id;
  call.index = element->index();
  call.window = window;
  call.item2 = item;
  call.name = &named;
  call.request = a;
  call.sub = b;
  return gEXTattrib(call, params, result);
}
