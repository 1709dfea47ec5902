// Arrays of background objects: adding, deleting, saving, the region of
// opaque objects and style requests; the objects inside container fields.

#include "fields/bobjarray.h"

#include <algorithm>
#include <map>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "platform/gdi.h"
#include "platform/gdiregion.h"

namespace bobjarray {

namespace {

// The kinds that hide what is behind them when they fill, and component
// objects whose component says they do.
bool opaque(tqbobj& o) {
  if (o.kind == tqbobj::kComponent) return o.hascomponent() && o.componentOpaque();
  const bool fills = o.kind == tqbobj::kText || o.kind == tqbobj::kRect || o.kind == tqbobj::kBorder ||
                     o.kind == tqbobj::kLabel;
  return fills && o.pattern != tqbobj::kNoFill && !o.plaintext();
}

qrect normal(const qrect& r) {
  return qrect{std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
               std::max(r.left, r.right)};
}

// The containers' objects, by container; a container that is gone (or
// whose address a new field took) no longer has them.
struct held {
  int32_t unique = 0;
  BOBJarray objects;
};
std::map<const tqfld*, held>& containers() {
  static std::map<const tqfld*, held> all;
  return all;
}
void dropgone() {
  auto& all = containers();
  for (auto it = all.begin(); it != all.end();) {
    if (!tqfld::isValid(it->first) || it->first->uniqueid() != it->second.unique) {
      // Their owner is gone: nothing may reach it through them.
      for (auto& o : it->second.objects) o->owner = nullptr, o->window = nullptr;
      it = all.erase(it);
    } else {
      ++it;
    }
  }
}

// Adds the area of o to region when o is shown in hwnd and opaque.
bool addopaque(tqbobj& o, HWNDstruct* hwnd, qrgn& region) {
  if (o.window != hwnd || !o.shown() || !opaque(o)) return false;
  region.unite(normal(o.rect));
  return true;
}

// Whether container's objects are window's: container lies under it, and
// not inside a window-format field of its own in between (a subwindow
// makes and forgets the objects of its containers itself).
bool ownedby(const tqfld* container, const tqfld* window) {
  for (const tqfld* f = container; f; f = f->parent()) {
    if (f == window) return true;
    if (f != container && dynamic_cast<const tqwfld*>(f) != nullptr) return false;
  }
  return false;
}

}  // namespace

void moveby(tqbobj& o, const qpoint& by, int32_t sign) {
  o.rect.left += sign * by.h, o.rect.right += sign * by.h;
  o.rect.top += sign * by.v, o.rect.bottom += sign * by.v;
}

tqbobj* addBobj(int32_t position, BOBJarray& array) {
  const auto at = position < 0 || static_cast<size_t>(position) > array.size() ? array.size()
                                                                                : static_cast<size_t>(position);
  return array.insert(array.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<tqbobj>())->get();
}

int32_t deleteBobj(int32_t index, BOBJarray& array) {
  if (index < 0 || static_cast<size_t>(index) >= array.size()) return 0;
  array.erase(array.begin() + index);
  return static_cast<int32_t>(array.size());
}

void saveBobj(appfmt& fmt, tqbobj& o, int32_t link) {
  if (o.inheritance != 0) return;
  // An object of the class editor keeps its record; any other is added.
  const bool design = (o.flags & tqbobj::kFlagDesign) && o.recordnumber > kFirstBackground;
  const auto number = static_cast<short>(design ? o.recordnumber : kFirstBackground + fmt.getbfldcnt() + 1);
  const int32_t line = number - kFirstBackground;
  crbtype* record = convrec::definitionrow(fmt.getfldcrb(number, 1), line, convrec::objectdef(), convrec::kObjColumns);
  if (record == nullptr) return;
  record->setlong(convrec::kObjLink, link);
  o.saveobj(record, 0);
  fmt.setfldident(number, o.ident);
}

void saveBobjs(appfmt& fmt, const BOBJarray& array, int32_t link) {
  for (const auto& o : array) saveBobj(fmt, *o, link);
}

bool getEraseExcludeRgn(HWNDstruct* hwnd, const BOBJarray& array, qrgn& region) {
  bool added = false;
  for (const auto& o : array) added = addopaque(*o, hwnd, region) || added;
  return added;
}

void floatBobjs(HWNDstruct* hwnd, const WNDwindowPosStruct& pos, BOBJarray& array) {
  // A window that keeps its children in place keeps its objects too.
  constexpr uint32_t kExNoFloat = 0x200000;
  if (array.empty() || (pos.flags & kSWPnoSize) || pos.flags >= kSWPshow || !WNDisValid(hwnd) ||
      (hwnd->exstyle & kExNoFloat))
    return;
  const int32_t dx = pos.cx - (hwnd->wrect.right - hwnd->wrect.left);
  const int32_t dy = pos.cy - (hwnd->wrect.bottom - hwnd->wrect.top);
  if (dx == 0 && dy == 0) return;
  for (const auto& object : array)
    if (object->window == hwnd) object->floatObj(dx, dy);
}

bool fieldStyles(uint32_t request, int32_t number, const BOBJarray& array, const tqappfile* lib) {
  bool answered = false;
  for (const auto& o : array) {
    if (o->style.number != number || (lib != nullptr && o->stylelib != lib)) continue;
    answered = o->fieldStyles(request, number) != 0 || answered;
  }
  return answered;
}

BOBJarray* contained(const tqfld* container, bool make) {
  dropgone();
  if (!tqfld::isValid(container)) return nullptr;
  auto& all = containers();
  auto it = all.find(container);
  if (it == all.end()) {
    if (!make) return nullptr;
    it = all.emplace(container, held{container->uniqueid(), {}}).first;
  }
  return &it->second.objects;
}

void forgetContained(const tqfld* window) {
  dropgone();
  auto& all = containers();
  for (auto it = all.begin(); it != all.end();) it = ownedby(it->first, window) ? all.erase(it) : std::next(it);
}

tqbobj* makeContained(tqfld* container, crbtype* record, tqappfile* lib, const subwindowstyle* style) {
  if (!tqfld::isValid(container)) return nullptr;
  BOBJcreateStruct c;
  c.parent = container;
  c.inherited = style;
  c.parentwnd = container->haswindow() ? container->hwnd() : nullptr;
  if (container->state(2) & tqfld::kState2Design) c.flags |= 0x01;
  tqbobj* made = nullptr;
  if (!tqbobj::makeobj(made, &c, lib, locptype{}, record)) return nullptr;
  // Kept in the coordinates of the container's window, so that it moves
  // with it (its record's place is in the window's).
  moveby(*made, containedOffset(*made), -1);
  qrect r = made->rect;
  container->adjChildHwndFormatRect(&r, 1);
  made->rect = r;
  made->setFlipped();
  BOBJarray* objects = contained(container, true);
  objects->emplace_back(made);
  made->inval();
  return made;
}

void floatContained(tqfld* field, HWNDstruct* hwnd, const WNDwindowPosStruct& pos) {
  if (BOBJarray* objects = contained(field, false)) floatBobjs(hwnd, pos, *objects);
}

qpoint containedOffset(const tqbobj& object) {
  qpoint at{0, 0};
  // An object with a window of its own lies in its field's parent.
  const tqfld* owner = object.owner;
  if ((object.flags & tqbobj::kFlagOwnWindow) && tqfld::isValid(owner)) owner = owner->parent();
  if (!tqfld::isValid(owner) || dynamic_cast<const tqwfld*>(owner) || !owner->haswindow()) return at;
  // Counted from the window as its record has it: the scrolls of the
  // fields above the owner are taken back.
  at = owner->getInsideInWindow();
  qrect r{at.v, at.h, at.v, at.h};
  owner->takeBackScrollsAbove(&r);
  return qpoint{r.top, r.left};
}

// An object with a window of its own moves its window by its rectangle
// while the notation answers: it stays in its field's parent's coordinates.
windowplace::windowplace(tqbobj& object)
    : mObject(object),
      mOffset((object.flags & tqbobj::kFlagOwnWindow) ? qpoint{} : containedOffset(object)),
      mBefore(object.rect) {
  moveby(mObject, mOffset, 1);
}

windowplace::~windowplace() {
  if (mOffset.h == 0 && mOffset.v == 0) return;
  moveby(mObject, mOffset, -1);
  // What was redrawn meanwhile was in the window's coordinates: the old
  // place and the new are redrawn in the container's.
  const qrect now = mObject.rect;
  mObject.rect = mBefore;
  mObject.inval();
  mObject.rect = now;
  mObject.inval();
}

void paintContained(tqfld* field, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return;
  BOBJarray* objects = contained(field, false);
  if (objects == nullptr) return;
  for (const auto& o : *objects) o->paint(ps->dc);
}

std::vector<tqbobj*> hitContained(const tqfld* container, const qpoint& point) {
  std::vector<tqbobj*> out;
  BOBJarray* objects = contained(container, false);
  if (objects == nullptr) return out;
  for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
    const qrect r = (*it)->area();
    if ((*it)->shown() && GDIptInRect(&r, &point))
      out.push_back(it->get());
  }
  return out;
}

eraseexclusion::eraseexclusion(tqfld* field, HWNDstruct* hwnd, HDCstruct* dc) {
  if (!tqfld::isValid(field) || dc == nullptr) return;
  qrgn region;
  bool any = false;
  if (const auto* window = dynamic_cast<const tqwfld*>(field)) {
    for (size_t i = 0; i < window->bobjCount(); ++i) any = addopaque(*window->bobj(i), hwnd, region) || any;
  }
  if (const BOBJarray* objects = contained(field, false)) any = getEraseExcludeRgn(hwnd, *objects, region) || any;
  if (!any) return;
  mDc = dc;
  mSaved = std::make_unique<qrgn>(dc->portclip);
  qrgn clip(dc->portclip);
  clip.subtract(region);
  GDIsetPortClipRegion(dc, clip);
}

eraseexclusion::~eraseexclusion() {
  if (mDc && mSaved) GDIsetPortClipRegion(mDc, *mSaved);
}

}  // namespace bobjarray
