// The list field a component builds on: the component constructed on the
// list's window, the window's messages relayed to it first, its line
// drawing and line height, and its properties and methods.

#include "fields/tqflistextcomp.h"

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"
#include "plugins/compcall.h"
#include "plugins/compmanager.h"

namespace {

// The list the line record hands the component: the address of a cell
// holding the address of a cell holding the list.
struct listreference {
  explicit listreference(qlist* list) : cell(list), outer(&cell) {}
  qlist* cell;
  qlist** outer;
};

void puttext(crbtype* row, short col, const std::string& text) {
  fldval v;
  v.setchar(str255(text.c_str(), kCsetPlatform), 0);
  row->putfval(col, v);
}

}  // namespace

std::set<const tqfListExtComp*>& tqfListExtComp::live() {
  static std::set<const tqfListExtComp*> fields;
  return fields;
}

tqfListExtComp* tqfListExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                        EXTCompItem* item, int32_t compid, uint8_t kind,
                                        const std::string& library, const std::string& component) {
  auto* f = new tqfListExtComp(&create, loc, item, compid, kind, library, component);
  f->fromrecord(record, create, loc);
  return f;
}

tqfListExtComp::tqfListExtComp(FLDcreateStruct* create, const locptype& loc, EXTCompItem* item, int32_t compid,
                               uint8_t kind, const std::string& library, const std::string& component)
    : tqfUList(create), mLoc(loc), mLibName(library), mCompName(component), mItem(item), mCompId(compid),
      mKind(kind) {
  live().insert(this);
}

tqfListExtComp::~tqfListExtComp() {
  destruct(hwnd());
  if (mLoaded)
    if (EXTCompItem* item = component()) item->unload(0);
  live().erase(this);
}

EXTCompItem* tqfListExtComp::component() const { return EXTCompItem::alive(mItem) ? mItem : nullptr; }

tqfListExtComp* tqfListExtComp::ofwindow(HWNDstruct* window) {
  if (!window || !WNDisValid(window)) return nullptr;
  for (const tqfListExtComp* f : live())
    if (f->hwnd() == window && tqfld::isValid(f)) return const_cast<tqfListExtComp*>(f);
  return nullptr;
}

bool tqfListExtComp::setup(FLDcreateStruct* create) {
  if (!tqfUList::setup(create)) return false;
  construct();
  return true;
}

void tqfListExtComp::construct() {
  EXTCompItem* item = component();
  if (mConstructed || !item || !hwnd()) return;
  if (!mLoaded) {
    if (!item->load()) return;
    mLoaded = true;
  }
  mConstructed = true;
  callcomponent(kCompConstruct, 1, 0);
}

void tqfListExtComp::destruct(HWNDstruct* window) {
  if (!mConstructed) return;
  mConstructed = false;
  callcomponent(window, kCompDestruct, 1, 0);
}

intptr_t tqfListExtComp::callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter) {
  return callcomponent(hwnd(), message, wParam, lParam, parameter);
}

intptr_t tqfListExtComp::callcomponent(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                       fldval* parameter) {
  EXTCompItem* item = component();
  if (!item || !window) return 0;
  EXTCompInfo info(item, &mLoc, &mLoc, mCompId);
  if (parameter) info.pushFldVal(mLoc, 1, parameter);
  return item->call(window, message, wParam, lParam, &info);
}

uint32_t tqfListExtComp::WndProc(HWNDstruct* window, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 unsigned long extra) {
  if (msg == kMsgCompControl) {
    bool answered = false;
    const intptr_t answer = control(wParam, static_cast<intptr_t>(lParam), answered);
    if (answered) return static_cast<uint32_t>(answer);
  }
  if (!mConstructed || window != hwnd() || !component()) return tqfUList::WndProc(window, msg, wParam, lParam, extra);
  const unsigned long was = mExtra;
  mExtra = extra;
  const int32_t unique = uniqueid();
  const intptr_t answer = callcomponent(msg, wParam, static_cast<intptr_t>(lParam));
  // The call may have closed the window and with it the field.
  if (!tqfld::isValid(this, unique)) return static_cast<uint32_t>(answer);
  mExtra = was;
  if (msg == kWMdestroy) destruct(window);
  return static_cast<uint32_t>(answer);
}

intptr_t tqfListExtComp::defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!hwnd()) return 0;
  return tqfUList::WndProc(hwnd(), message, wParam, static_cast<unsigned long>(lParam), mExtra);
}

intptr_t tqfListExtComp::control(uintptr_t code, intptr_t lParam, bool& answered) {
  if (code == kCtlLineHeight) {
    // The component's line height is the list's scroll amount down.
    answered = true;
    mLinesFixed = true;
    fixlineheight(static_cast<int32_t>(lParam));
    return 1;
  }
  return tqfBaseExtcomp::fieldcontrol(*this, component() ? mKind : 1, mConstructed, code, lParam, answered);
}

void tqfListExtComp::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (mConstructed && component() && line >= 1 && line <= lineCnt()) {
    EXTListLineInfo info;
    info.dc = dc;
    info.top = r.top;
    info.left = r.left;
    info.bottom = r.bottom;
    info.right = r.right;
    info.line = line;
    info.selected = hilite ? 1 : 0;
    listreference list(&this->list());
    info.list = static_cast<void*>(list.outer);
    info.current = line == curLine() && hasfocus() ? 1 : 0;
    auto* text = new fldval();
    text->setchar(str255(getLine(line).c_str(), kCsetPlatform), 0);
    if (callcomponent(kCompDrawListLine, 0, reinterpret_cast<intptr_t>(&info), text) != 0) return;
  }
  tqfUList::drawSingleLine(dc, r, line, hilite);
}

bool tqfListExtComp::udHasComponentAttributes() const { return component() != nullptr; }

bool tqfListExtComp::udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                                       fldval& result) {
  return tqfBaseExtcomp::componentattrib(component(), mCompId, hwnd(), item, name, a, b, params, result);
}

void tqfListExtComp::udSaveField(crbtype* row) {
  if (!row) return;
  tqfUList::udSaveField(row);
  row->setlong(convrec::kObjType, tqfBaseExtcomp::kFieldType);
  puttext(row, tqfBaseExtcomp::kColLibrary, mLibName);
  puttext(row, tqfBaseExtcomp::kColComponent, mCompName);
}
