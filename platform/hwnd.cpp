// Windows: the registry of live windows, creation and deletion, the tree
// (parents, siblings, re-parenting, re-attaching a tree), window longs,
// enumeration, rectangles and coordinate mapping, the operating-system
// queries, and the layer's start and end.

#include <SDL2/SDL.h>

#include <atomic>
#include <cassert>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/errors.h"
#include "platform/hwndint.h"
#include "platform/locale.h"
#include "platform/wndevents.h"

namespace wndint {

// A window's cached list of overlapping siblings is good for as long as the number kept beside it
// equals this one.
uint32_t gGeometry = 1;

// Collects the shown, opaque siblings in front of h by walking the prev links, nearest first. A
// sibling counts when it overlaps h's rectangle widened by kRegionReach on each side; the
// comparisons are strict, so one that just touches the widened edge is left out. The result is h's
// own list, cleared and refilled by a later call once the geometry number has moved on, so don't
// hold the reference across such a change.
const std::vector<HWNDstruct*>& siblingsAbove(HWNDstruct* h) {
  if (h->abovegen == gGeometry) return h->above;
  h->above.clear();
  const int32_t top = h->wrect.top - kRegionReach, left = h->wrect.left - kRegionReach;
  const int32_t bottom = h->wrect.bottom + kRegionReach, right = h->wrect.right + kRegionReach;
  for (HWNDstruct* s = h->prev; s; s = s->prev)
    if (isShown(s) && !isTransparent(s) && s->wrect.left < right && s->wrect.right > left && s->wrect.top < bottom &&
        s->wrect.bottom > top)
      h->above.push_back(s);
  h->abovegen = gGeometry;
  return h->above;
}

namespace {

// Live windows: a handle is tested by membership, never by reading the
// memory it points at; posted messages name windows by serial. Windows are
// made and deleted on one thread (the main thread), but any thread may ask
// whether one is live (a plug-in posting to its window from a thread of
// its own). Changes take the registry's lock; so do questions from other
// threads, while the main thread, the only one that changes it, reads it
// without. The registry outlives the program's statics: a window whose
// owner is a static goes after them.
std::mutex& registryLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_set<const HWNDstruct*>& live() {
  static auto* set = new std::unordered_set<const HWNDstruct*>;
  return *set;
}
std::unordered_map<uint32_t, HWNDstruct*>& serials() {
  static auto* map = new std::unordered_map<uint32_t, HWNDstruct*>;
  return *map;
}
// Starts at 1 because 0 names no window; registerWindow hands the numbers out under the lock.
uint32_t gNextSerial = 1;

// The thread that makes and deletes windows (the first to make one).
std::atomic<bool> gWriterKnown{false};
// Set per thread by becomeWriter; it decides whether a question about a window may skip the lock
// and use the one-entry cache below.
thread_local bool tIsWriter = false;

// The window the main thread asked about last (messages come in runs to
// one window): its handle and serial, forgotten when it goes.
const HWNDstruct* gLastLive = nullptr;
// The two variables change together. In the empty state they still agree: null answers kNoSerial
// and kNoSerial answers null, so the shortcuts need no test for an empty cache.
uint32_t gLastSerial = kNoSerial;

// The exchange succeeds for one thread in the whole run, the first to get here; on that thread
// later calls return at once.
void becomeWriter() {
  if (tIsWriter) return;
  bool expected = false;
  // A second thread that makes windows takes the lock for every question.
  tIsWriter = gWriterKnown.compare_exchange_strong(expected, true);
  assert(tIsWriter && "windows are made and deleted on one thread");
}

// The serial of a live window, or kNoSerial; the caller holds the lock or
// is the writer.
uint32_t liveSerial(const HWNDstruct* h) {
  if (tIsWriter && h == gLastLive) return gLastSerial;
  // Membership is tested before the tag, and the order matters: a stale handle is turned away by
  // the set without its memory being read.
  if (live().count(h) == 0 || h->tag != kHWNDtag) return kNoSerial;
  if (tIsWriter) {
    gLastLive = h;
    gLastSerial = h->serial;
  }
  return h->serial;
}

// The way back from liveSerial, filling the same cache, so that a lookup by serial also speeds up
// the next question about that handle. Null when the serial is not in the table.
HWNDstruct* liveOfSerial(uint32_t serial) {
  if (tIsWriter && serial == gLastSerial) return const_cast<HWNDstruct*>(gLastLive);
  auto it = serials().find(serial);
  if (it == serials().end()) return nullptr;
  if (tIsWriter) {
    gLastLive = it->second;
    gLastSerial = serial;
  }
  return it->second;
}

// Hands the record of a top-level window to h, its grow box and all descendants. Each window keeps
// its own pointer to the record, so a subtree that moves to another tree has to be walked as a
// whole.
void setRecord(HWNDstruct* h, HWNDwinStruct* win) {
  h->win = win;
  if (h->growbox) h->growbox->win = win;
  for (HWNDstruct* c = h->child; c; c = c->next) setRecord(c, win);
}

}  // namespace

// Until this has run, WNDisValid answers no for h, so it comes before the window is linked into a
// tree or sent a message.
void registerWindow(HWNDstruct* h) {
  becomeWriter();
  std::lock_guard lock(registryLock());
  live().insert(h);
  h->serial = gNextSerial++;
  // 0 names no window, and the last value a window that is not there.
  if (gNextSerial == kNoSerial) gNextSerial = 1;
  serials()[h->serial] = h;
}

// Must run while h can still be read, as its serial is the key of the second table. The cached
// pair is cleared too: liveSerial looks there before it looks in the set, and would otherwise go
// on answering for a deleted window.
void unregisterWindow(HWNDstruct* h) {
  std::lock_guard lock(registryLock());
  live().erase(h);
  serials().erase(h->serial);
  if (gLastLive == h) {
    gLastLive = nullptr;
    gLastSerial = kNoSerial;
  }
}

// Vertical distance first, then horizontal. The sums are made in 32 bits and then cut to the 16
// bits of a side.
void offsetrect(GDIplatformRect& r, int32_t dv, int32_t dh) {
  r.top = static_cast<int16_t>(r.top + dv);
  r.bottom = static_cast<int16_t>(r.bottom + dv);
  r.left = static_cast<int16_t>(r.left + dh);
  r.right = static_cast<int16_t>(r.right + dh);
}

// Where the port of h's top-level window lies in global coordinates; (0, 0) when there is no such
// window.
qpoint portorigin(const HWNDstruct* h) {
  OSwindow* w = oswindow(h);
  if (!w) return qpoint{0, 0};
  const qrect b = w->bounds();
  return qpoint{b.top, b.left};
}

// Links child into the parent's list, which runs from front to back. The child must be out of any
// other list, since its links are overwritten. Its rectangles are left alone: moving them to the
// new parent's place is the caller's part.
void insertChild(HWNDstruct* parent, HWNDstruct* child, HWNDstruct* after) {
  geometryChanged();
  child->parent = parent;
  child->prev = child->next = nullptr;
  // The docked bars (menu bar, toolbars, status bars, headings) stay over
  // the parent's other children: an ordinary child goes to the top just
  // below them, so that it is neither drawn over a bar nor pressed there.
  if (after == kHWNDtop && child->componentid == kCompOrdinary)
    for (HWNDstruct* c = parent->child; c && c->componentid != kCompOrdinary && c->componentid != kCompBody; c = c->next)
      after = c;
  // With a menu bar, a toolbar and a window A in the list, an ordinary child sent to the top has
  // had its place changed to "after the toolbar" and lands between the toolbar and A. An empty
  // list takes this branch whatever the place asked for, so the walk to the last sibling below has
  // one to start from.
  if (after == kHWNDtop || !parent->child) {
    child->next = parent->child;
    if (parent->child) parent->child->prev = child;
    parent->child = child;
  } else if (after == kHWNDbottom) {
    HWNDstruct* last = parent->child;
    while (last->next) last = last->next;
    last->next = child;
    child->prev = last;
  } else {
    assert(after->parent == parent);
    child->next = after->next;
    child->prev = after;
    if (after->next) after->next->prev = child;
    after->next = child;
  }
  // Done for the whole subtree, so that windows brought over from another tree find their new
  // top-level window.
  setRecord(child, parent->win);
}

// Takes the child out of its sibling list but leaves its parent pointer set; callers clear it or
// let insertChild replace it. A root has neither siblings nor parent, and for it nothing but its
// own links is touched.
void unlink(HWNDstruct* child) {
  geometryChanged();
  HWNDstruct* parent = child->parent;
  if (child->prev) child->prev->next = child->next;
  else if (parent && parent->child == child) parent->child = child->next;
  if (child->next) child->next->prev = child->prev;
  child->next = child->prev = nullptr;
}

// Rectangles are kept in the coordinates of the top-level window's port, not relative to the
// parent, so moving a window means moving every descendant by the same distance.
void offsetTree(HWNDstruct* h, int32_t dv, int32_t dh) {
  geometryChanged();
  offsetrect(h->wrect, dv, dh);
  offsetrect(h->crect, dv, dh);
  for (HWNDstruct* c = h->child; c; c = c->next) offsetTree(c, dv, dh);
}

// Looks at the system window and at the ancestors, not at h's own style or state; callers check
// kWSvisible themselves.
bool canBeShown(const HWNDstruct* h) {
  OSwindow* w = oswindow(h);
  if (!w || !w->visible()) return false;
  for (const HWNDstruct* p = h->parent; p; p = p->parent)
    if (!isShown(p)) return false;
  return true;
}

// Stops at a window without kWSvisible. If A holds hidden B and B holds visible C, showing A marks
// A alone: C stays unmarked until B is shown.
void markShown(HWNDstruct* h) {
  geometryChanged();
  if (!(h->style & kWSvisible)) return;
  h->state |= kWSTshown;
  for (HWNDstruct* c = h->child; c; c = c->next) markShown(c);
}

// Clears the mark through the whole subtree but keeps the styles, from which markShown can later
// rebuild which windows appear.
void markNotShown(HWNDstruct* h) {
  geometryChanged();
  h->state &= ~kWSTshown;
  for (HWNDstruct* c = h->child; c; c = c->next) markNotShown(c);
}

}  // namespace wndint

using namespace wndint;

bool WNDisValid(const HWNDstruct* h) { return WNDserialOf(h) != kNoSerial; }

uint32_t WNDserialOf(const HWNDstruct* h) {
  // A window's address is even because of its alignment, so an odd value is no window and is
  // turned away before any lookup.
  if (!h || (reinterpret_cast<uintptr_t>(h) & 1)) return kNoSerial;
  if (tIsWriter) return liveSerial(h);
  std::lock_guard lock(registryLock());
  return liveSerial(h);
}

HWNDstruct* WNDfromSerial(uint32_t serial) {
  if (tIsWriter) return liveOfSerial(serial);
  std::lock_guard lock(registryLock());
  return liveOfSerial(serial);
}

// The second argument is not a rectangle on the screen: its top and left hold the smallest height
// and width, its bottom and right the largest. With {100, 150, 600, 800} a window can be tracked
// from 100 high and 150 wide up to 600 high and 800 wide.
WNDminMaxInfo::WNDminMaxInfo(const qrect* maximised, const qrect* track) {
  maxsizev = maximised->bottom - maximised->top;
  maxsizeh = maximised->right - maximised->left;
  maxposv = maximised->top;
  maxposh = maximised->left;
  mintrackv = track->top;
  mintrackh = track->left;
  maxtrackv = track->bottom;
  maxtrackh = track->right;
}

// --- creation ---

HWNDstruct* doCreateWindow(HWNDstruct* parent, OSwindow* window, unsigned long style, unsigned long exStyle,
                           WNDprocClass* proc, qrect* rect, WNDborderStruct* border) {
  // A live parent makes the new window a child, in the parent's system window unless another is
  // given. Without one it becomes the root of the given system window, and with neither there is
  // nothing to create.
  const bool child = WNDisValid(parent);
  if (!window && child) window = oswindow(parent);
  if (!window && !child) return nullptr;
  auto* h = new (std::nothrow) HWNDstruct;
  if (!h) merror();
  h->proc = proc;
  h->style = static_cast<uint32_t>(style);
  h->exstyle = static_cast<uint32_t>(exStyle) & ~kWSEcomponentMask;
  // The kind of component travels inside the extended style; it is split off here and kept apart,
  // with none given meaning an ordinary window.
  h->componentid = static_cast<uint32_t>(exStyle) & kWSEcomponentMask;
  if (h->componentid == 0) h->componentid = kCompOrdinary;
  if (border) {
    h->border = *border;
  } else {
    h->border.style = 0;
    h->border.colour = 0;
  }
  initBorder(h);
  h->wrect = toplat(rect ? *rect : qrect{});
  geometryChanged();
  registerWindow(h);
  if (child) {
    // The caller's rectangle is relative to the parent's client area. A top of 10 in a parent
    // whose client area starts at 30 is stored as 40.
    offsetrect(h->wrect, parent->crect.top, parent->crect.left);
    insertChild(parent, h, kHWNDtop);
  } else {
    // One record serves the whole tree. The root owns it, and deleteRecord frees it with the root.
    auto* win = new (std::nothrow) HWNDwinStruct;
    if (!win) merror();
    win->window = window;
    win->root = h;
    h->win = win;
    window->tree = win;
  }
  // Comes before the creation message, so that its handler finds a client rectangle already worked
  // out.
  calcClientRect(h);
  if (proc) WNDsendMessage(h, kWMcreate, 0, 0);
  // An answer of 0 to the show message leaves the window unshown. The handle is tested again after
  // each message, because a handler may have destroyed the window.
  if (WNDisValid(h) && (h->style & kWSvisible) && h->proc && WNDsendMessage(h, kWMshowWindow, 1, 0) != 0 &&
      WNDisValid(h) && canBeShown(h)) {
    h->state |= kWSTshown;
    geometryChanged();
    if (isDrawable(h)) invalKind(h, kRgnWindowSib);
  }
  if (!WNDisValid(h)) return nullptr;  // its creation message destroyed it
  h->state |= kWSTcreated;
  return h;
}

// Doubles as the list of known component kinds: 0 means the id is not one, which componentRefused
// relies on. Ordinary windows get 0 as well.
int32_t WNDcomponentDefaultSize(unsigned long id) {
  switch (id) {
    case kCompMenuBar:
    case kCompStatusBar:
    case kCompTopStatusBar:
    case kCompColumnHeading:
    case kCompRowHeading:
    case kCompHeadingCorner:
      return 20;
    case kCompTopToolbar:
    case kCompBottomToolbar:
    case kCompLeftToolbar:
    case kCompRightToolbar:
      return 30;
    case kCompBody:
      return 50;
    default:
      return 0;
  }
}

namespace {

// A parent holds at most one component of each kind, recorded as a bit in its extended style.
// Ordinary children are let through first, since their default size of 0 would otherwise refuse
// them.
bool componentRefused(HWNDstruct* parent, unsigned long id) {
  if (!WNDisValid(parent)) return true;
  if (id == kCompOrdinary) return false;
  return WNDcomponentDefaultSize(id) == 0 || (parent->exstyle & id) != 0;
}

HWNDstruct* addComponent(HWNDstruct* parent, unsigned long id, unsigned long style, unsigned long exStyle,
                         WNDprocClass* proc, qrect* rect, WNDborderStruct* border) {
  // Component bits and the grow box in the caller's style are dropped; the kind comes from id
  // alone.
  const unsigned long ex = id | (exStyle & ~(static_cast<unsigned long>(kWSEgrowBox) | kWSEcomponentMask));
  HWNDstruct* h = doCreateWindow(parent, nullptr, style, ex, proc, rect, border);
  // The parent is tested again because the creation messages may have destroyed it. Its bit is set
  // before the layout runs, so that the new component is already on record there.
  if (h && id != kCompOrdinary && WNDisValid(parent)) {
    parent->exstyle |= static_cast<uint32_t>(id);
    adjustComponents(parent);
  }
  return h;
}

}  // namespace

HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, unsigned long componentId, unsigned long style,
                                  unsigned long exStyle, WNDprocClass* proc, long size, WNDborderStruct* border) {
  if (componentId == kCompOrdinary || componentRefused(parent, componentId)) return nullptr;
  if (size <= 0) size = WNDcomponentDefaultSize(componentId);
  // Sides are inclusive, so a size of 20 gives 1 to 20, which is 20 pixels. Both directions get
  // the size, whichever edge the component docks to.
  qrect r{1, 1, static_cast<int32_t>(size), static_cast<int32_t>(size)};
  return addComponent(parent, componentId, style, exStyle, proc, &r, border);
}

HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, unsigned long componentId, unsigned long style,
                                  unsigned long exStyle, WNDprocClass* proc, qrect* rect, WNDborderStruct* border) {
  if (componentRefused(parent, componentId)) return nullptr;
  // A rectangle with right below left asks for the default width, otherwise one with bottom below
  // top for the default height; the caller's rectangle is changed. For the body, left 10 and right
  // 0 become 10 and 59, 50 pixels.
  const int32_t size = WNDcomponentDefaultSize(componentId);
  if (rect->right < rect->left)
    rect->right = rect->left + size - 1;
  else if (rect->bottom < rect->top)
    rect->bottom = rect->top + size - 1;
  return addComponent(parent, componentId, style, exStyle, proc, rect, border);
}

// --- deletion ---

namespace {

// Takes apart a window that is already out of its parent's list, then its children in the same
// way. It stays registered until the end, so that handlers called on the way still find a valid
// handle.
void deleteRecord(HWNDstruct* h) {
  if (focusWindow() == h) focusWindow() = nullptr;
  if (h->growbox) WNDdestroyWindow(h->growbox);
  // Sent before the children go, so the handler can still reach them.
  if (h->proc) WNDsendMessage(h, kWMdestroy, 0, 0);
  caretWindowGone(h);
  killWindowTimers(h);
  // A child's destroy message may destroy a sibling (a field takes its
  // extra border window with it): each child leaves the list before it
  // goes, so that the walk never reaches a sibling freed meanwhile.
  while (HWNDstruct* c = h->child) {
    unlink(c);
    deleteRecord(c);
  }
  releaseSkin(h);
  forgetWindow(h);
  // The root alone frees the shared record. By now its children are gone, so none of them is left
  // pointing at it, and the system window is told to forget the tree before the memory goes.
  if (h->win && h->win->root == h) {
    dropOff(h);
    if (h->win->window) h->win->window->tree = nullptr;
    delete h->win->restrict;
    delete h->win;
  }
  unregisterWindow(h);
  h->tag = 0;
  delete h;
}

}  // namespace

long WNDdestroyWindow(HWNDstruct* h) {
  if (!WNDisValid(h)) return 0;
  // Done while the window is still linked and shown, since the area to repaint depends on its
  // place in the tree.
  if (isDrawable(h)) invalKind(h, kRgnWindowSib);
  HWNDstruct* parent = h->parent;
  unlink(h);
  h->parent = nullptr;
  // Frees the component's bit, so that one of that kind can be added again, and lays out the rest.
  // The window is already out of the list and takes no room in that layout.
  if (parent && isComponent(h)) {
    parent->exstyle &= ~h->componentid;
    adjustComponents(parent);
  }
  deleteRecord(h);
  return 1;
}

// Returns the former parent. Null means that the move was refused or not needed, but also that the
// child had no parent before.
HWNDstruct* WNDsetParent(HWNDstruct* child, HWNDstruct* newParent) {
  if (!WNDisValid(child) || !WNDisValid(newParent)) return nullptr;
  HWNDstruct* old = child->parent;
  if (old == newParent) return nullptr;
  if (isDrawable(child)) invalKind(child, kRgnWindowSib);
  // The child moves as an ordinary window and gets its component kind back at the end, under the
  // new parent; in between, the old parent gives up the bit and closes the gap.
  const uint32_t wasComponent = isComponent(child) ? child->componentid : 0;
  child->componentid = kCompOrdinary;
  if (old && wasComponent) {
    old->exstyle &= ~wasComponent;
    adjustComponents(old);
  }
  const qpoint from = old ? qpoint{old->crect.top, old->crect.left} : qpoint{0, 0};
  unlink(child);
  insertChild(newParent, child, kHWNDtop);
  // Shifts by the difference of the two client origins, so the child keeps its place relative to
  // its parent. With the old origin at 20 and the new at 50, a child at 30 goes to 60, still 10
  // inside.
  offsetTree(child, newParent->crect.top - from.v, newParent->crect.left - from.h);
  const bool oldShown = old ? isShown(old) : (oswindow(child) && oswindow(child)->visible());
  // When both parents agree, the marks in the subtree are already right and stay as they are.
  if (oldShown != isShown(newParent)) {
    if (isShown(newParent) && canBeShown(child))
      markShown(child);
    else
      markNotShown(child);
  }
  if (isDrawable(child)) invalKind(child, kRgnWindowSib);
  if (wasComponent) WNDchangeComponentId(child, wasComponent);
  return old;
}

// Moves a whole tree to another system window, or detaches it when window is null. The record
// itself is kept, so the pointers that the descendants hold stay good.
void WNDsetTopLevelParent(HWNDstruct* root, OSwindow* window) {
  if (!WNDisValid(root) || !root->win) return;
  caretWindowGone(nullptr);
  dropOff(root);
  // The old window lets go before the new one is set; the other way round, attaching to the same
  // window again would end with its tree cleared.
  if (root->win->window) root->win->window->tree = nullptr;
  root->win->window = window;
  if (window) window->tree = root->win;
}

// --- relations and attributes ---

HWNDstruct* WNDgetParent(HWNDstruct* h) { return WNDisValid(h) ? h->parent : nullptr; }

// Codes: 1 first child, 2 first sibling, 3 last sibling, 4 next, 5 previous, in front-to-back
// order. For a root, 2 gives the root itself.
HWNDstruct* WNDgetWindow(HWNDstruct* h, unsigned code) {
  if (!WNDisValid(h)) return nullptr;
  HWNDstruct* r = nullptr;
  switch (code) {
    case 1:
      r = h->child;
      break;
    case 2:
      r = h->parent ? h->parent->child : h;
      break;
    case 3:
      r = h;
      while (r->next) r = r->next;
      break;
    case 4:
      r = h->next;
      break;
    case 5:
      r = h->prev;
      break;
    default:
      return nullptr;
  }
  if (WNDisPseudo(r)) return r;
  return WNDisValid(r) ? r : nullptr;
}

WNDprocClass* WNDgetProcInst(HWNDstruct* h) { return WNDisValid(h) ? h->proc : nullptr; }

// Swaps the procedure without sending a message or deleting the old one, which is returned so that
// the caller can put it back.
WNDprocClass* WNDsetProcInst(HWNDstruct* h, WNDprocClass* proc) {
  if (!WNDisValid(h)) return nullptr;
  WNDprocClass* old = h->proc;
  h->proc = proc;
  return old;
}

namespace {

constexpr long kLongUser = -22;
// The two margin indexes share one set of four values and differ in the flags they set. The quiet
// one stores the same user value as kLongUser, but without repainting.
constexpr long kLongMargins = -23, kLongWindowMargins = -24, kLongUserQuiet = -25;

// From the lowest byte up: left, top, right, bottom, while the array runs top, left, bottom,
// right. Margins of top 1, left 2, bottom 3 and right 4 pack to 0x03040102.
unsigned long packedMargins(const HWNDstruct* h) {
  auto b = [](int32_t v) { return static_cast<unsigned long>(static_cast<uint8_t>(v)); };
  return b(h->margins[1]) | (b(h->margins[0]) << 8) | (b(h->margins[3]) << 16) | (b(h->margins[2]) << 24);
}

unsigned long setMargins(HWNDstruct* h, unsigned long value, bool clientToo) {
  const unsigned long old = packedMargins(h);
  // Each byte is read as signed, so 0xFF is a margin of -1.
  auto s = [value](int shift) { return static_cast<int32_t>(static_cast<int8_t>((value >> shift) & 0xFF)); };
  h->margins[1] = s(0);   // left
  h->margins[0] = s(8);   // top
  h->margins[3] = s(16);  // right
  h->margins[2] = s(24);  // bottom
  // Both flags are cleared first, so a value of 0 switches the margins off.
  h->state &= ~(kWSTclientMargins | kWSTwindowMargins);
  if (value != 0) h->state |= kWSTwindowMargins | (clientToo ? kWSTclientMargins : 0);
  WNDinvalidateRect(h, nullptr);
  return old;
}

unsigned long setStyle(HWNDstruct* h, unsigned long value) {
  const uint32_t old = h->style;
  const uint32_t nu = static_cast<uint32_t>(value);
  // A change of visibility is left to WNDshowWindow: the other bits are stored now, but the
  // visible bit keeps its old value, so that the call finds a window whose state really has to
  // change.
  if ((old ^ nu) & kWSvisible) {
    h->style = (nu & ~kWSvisible) | (old & kWSvisible);
    calcClientRect(h);
    WNDshowWindow(h, (nu & kWSvisible) ? 5 : 0);
    return old;
  }
  if (old == nu) return old;
  const bool bars = ((old ^ nu) & kWSscrollBars) != 0;
  WNDwindowPosStruct pos = posOf(h, kSWPnoSize | kSWPnoMove | kSWPnoZOrder | kSWPframeChanged);
  if (bars) WNDsendMessage(h, kWMposChanging, 0, reinterpret_cast<unsigned long>(&pos));
  // Marked before and after the change: the new style may give the frame another shape, and both
  // the old and the new one need painting.
  if (isDrawable(h)) invalKind(h, kRgnFrame);
  h->style = nu;
  calcClientRect(h);
  if (isDrawable(h)) invalKind(h, kRgnFrame);
  if (bars) WNDsendMessage(h, kWMposChanged, 0, reinterpret_cast<unsigned long>(&pos));
  return old;
}

void setExStyle(HWNDstruct* h, unsigned long value) {
  const uint32_t old = h->exstyle;
  // Bits outside the mask keep their old value whatever the caller passes; the floating bits can
  // be changed on ordinary windows only.
  uint32_t mask = kWSEwritable;
  if (h->componentid == kCompOrdinary) mask |= kWSEfloatMask;
  h->exstyle = (old & ~mask) | (static_cast<uint32_t>(value) & mask);
  const uint32_t changed = old ^ h->exstyle;
  // Lays the components out once the suspension is lifted, to catch up on what was held back
  // meanwhile.
  if ((changed & kWSElayoutSuspended) && !(h->exstyle & kWSElayoutSuspended)) adjustComponents(h);
  if (changed & kWSEscrollLeft) {
    calcClientRect(h);
    for (HWNDstruct* c = h->child; c; c = c->next) WNDmoveWindow(c, c->wrect.left - h->crect.left, c->wrect.top - h->crect.top,
                                                                   c->wrect.right - c->wrect.left,
                                                                   c->wrect.bottom - c->wrect.top, 1);
    WNDredrawWindow(h, nullptr, nullptr, kRDWframe);
  }
  if ((changed & kWSEgrowBox) && h->growbox) WNDdestroyWindow(h->growbox);
}

}  // namespace

// An invalid handle and an unknown index both give 0, which can't be told from a stored 0. The
// component bits are hidden from the extended style and have an index of their own.
unsigned long WNDgetWindowLong(HWNDstruct* h, long index) {
  if (!WNDisValid(h)) return 0;
  switch (index) {
    case kLongStyle:
      return h->style;
    case kLongExStyle:
      return h->exstyle & ~kWSEcomponentMask;
    case kLongComponent:
      return h->componentid;
    case kLongUser:
      return h->uservalue;
    case kLongMargins:
      return (h->state & (kWSTclientMargins | kWSTwindowMargins)) ? packedMargins(h) : 0;
    case kLongWindowMargins:
      return (h->state & kWSTwindowMargins) ? packedMargins(h) : 0;
    case kLongSkinId:
      return skinId(h);
    case kLongSkinMode:
      return h->skinmode;
    default:
      return 0;
  }
}

// Style, user value and margins return what they were before; the other indexes return 0. The
// component kind and the skin id can be read but not set here.
unsigned long WNDsetWindowLong(HWNDstruct* h, long index, unsigned long value) {
  if (!WNDisValid(h)) return 0;
  switch (index) {
    case kLongStyle:
      return setStyle(h, value);
    case kLongExStyle:
      setExStyle(h, value);
      return 0;
    case kLongUser: {
      const uint32_t old = h->uservalue;
      h->uservalue = static_cast<uint32_t>(value);
      if (old != h->uservalue) WNDinvalidateRect(h, nullptr);
      return old;
    }
    case kLongMargins:
      return setMargins(h, value, true);
    case kLongWindowMargins:
      return setMargins(h, value, false);
    case kLongUserQuiet: {
      const uint32_t old = h->uservalue;
      h->uservalue = static_cast<uint32_t>(value);
      return old;
    }
    case kLongSkinMode:
      h->skinmode = static_cast<uint8_t>(value);
      return 0;
    default:
      return 0;
  }
}

// --- enumeration ---

namespace {

// Marks every descendant but not h itself; enumMarked clears each mark as it reaches the window.
void markTree(HWNDstruct* h) {
  for (HWNDstruct* c = h->child; c; c = c->next) {
    c->state |= kWSTenumMark;
    markTree(c);
  }
}

// Visits the marked children of parent, each once, depth first; rescans
// the list after every callback, which may have changed it. False when
// the parent itself went away.
bool enumMarked(HWNDstruct* parent, unsigned char (*callback)(HWNDstruct*, unsigned long), unsigned long data,
                unsigned char& answer) {
  for (;;) {
    HWNDstruct* c = parent->child;
    while (c && !(c->state & kWSTenumMark)) c = c->next;
    if (!c) return true;
    // Cleared before going deeper, so that the rescan from the first child does not find this
    // window again.
    c->state &= ~kWSTenumMark;
    if (!enumMarked(c, callback, data, answer)) return WNDisValid(parent);
    // Children are reported before their parent. After an answer of 0 the callback is not called
    // again, but the walk goes on so that it clears the marks still set.
    if (answer != 0 && WNDisValid(c)) answer = callback(c, data);
    if (!WNDisValid(parent)) return false;
  }
}

}  // namespace

unsigned char WNDenumChildWindows(HWNDstruct* parent, unsigned char (*callback)(HWNDstruct*, unsigned long),
                                  unsigned long data) {
  // With nothing to walk the answer is 1, the same as for a walk that no callback stopped.
  if (!WNDisValid(parent) || !callback) return 1;
  markTree(parent);
  unsigned char answer = 1;
  enumMarked(parent, callback, data, answer);
  return answer;
}

// --- rectangles and mapping ---

namespace {

qpoint desktopOrigin() {
  qrect grey;
  doGetAllScreens(&grey);
  return qpoint{std::min(grey.top, 0), std::max(grey.left, 0)};
}

// The global position of a handle's client top-left; false for a handle
// that is neither a pseudo handle nor valid.
bool originOf(HWNDstruct* h, HWNDstruct* other, qpoint& o) {
  if (h == kHWNDscreen) {
    o = qpoint{0, 0};
  } else if (h == kHWNDdesktop) {
    o = desktopOrigin();
  } else if (h == kHWNDport) {
    // A port has no window of its own to ask, so the handle at the other end of the mapping says
    // whose port is meant.
    if (!WNDisValid(other)) return false;
    o = portorigin(other);
  } else {
    if (!WNDisValid(h)) return false;
    const qpoint p = portorigin(h);
    o = qpoint{p.v + h->crect.top, p.h + h->crect.left};
  }
  return true;
}

}  // namespace

// The result starts at (0, 0) for a valid window. Its client rectangle ends one past the last
// pixel while the result is inclusive, so 100 high by 200 wide gives {0, 0, 99, 199}. An invalid
// handle gives all zeros.
void WNDgetClientRect(HWNDstruct* h, qrect* r) {
  if (h == nullptr) {
    qrect grey;
    doGetAllScreens(&grey);
    *r = qrect{0, 0, grey.bottom - grey.top, grey.right - grey.left};
    return;
  }
  if (!WNDisValid(h)) {
    *r = qrect{};
    return;
  }
  *r = qrect{0, 0, h->crect.bottom - h->crect.top - 1, h->crect.right - h->crect.left - 1};
}

void WNDgetWindowRect(HWNDstruct* h, qrect* r) {
  if (h == nullptr) {
    doGetAllScreens(r);
    return;
  }
  if (!WNDisValid(h)) {
    *r = qrect{};
    return;
  }
  // From port coordinates to global ones, then relative to the desktop's origin: a top of 20 in a
  // port at 100, with the desktop at 0, gives 120.
  const qpoint p = portorigin(h), d = desktopOrigin();
  *r = toq(h->wrect);
  r->top += p.v - d.v;
  r->bottom += p.v - d.v;
  r->left += p.h - d.h;
  r->right += p.h - d.h;
}

// Goes through global coordinates: with origins at 150 and 100, a point at 10 becomes 60. If
// either handle can't be placed, the point is left unchanged.
void WNDmapWindowPoint(HWNDstruct* from, HWNDstruct* to, qpoint* p) {
  qpoint a, b;
  if (!originOf(from, to, a) || !originOf(to, from, b)) return;
  p->v += a.v - b.v;
  p->h += a.h - b.h;
}

void WNDmapWindowRect(HWNDstruct* from, HWNDstruct* to, qrect* r) {
  qpoint a, b;
  if (!originOf(from, to, a) || !originOf(to, from, b)) return;
  r->top += a.v - b.v;
  r->bottom += a.v - b.v;
  r->left += a.h - b.h;
  r->right += a.h - b.h;
}

void WNDgetWindowOrg(HDCstruct* dc, long* x, long* y) {
  *x = dc ? dc->portoriginh : 0;
  *y = dc ? dc->portoriginv : 0;
}

// --- operating-system queries ---

namespace {
// The upper part of a code selects the question, and the low 16 bits carry its detail, such as the
// kind of region: 0x30002 asks for region kind 2.
constexpr long kOSwindowRef = 0x10000, kOSevent = 0x20000, kOSregion = 0x30000, kOSversion = 0x40000;
constexpr long kOSdepth = 0x50000, kOSoffset = 0x60000, kOSrestrict = 0x70000;
}  // namespace

long WNDgetOS(HWNDstruct* h, long code, void* param) {
  if (!WNDisValid(h)) return 0;
  const long what = code & ~0xFFFFL;
  if (!param && (what == kOSwindowRef || what == kOSevent || what == kOSregion)) return 0;
  switch (what) {
    case kOSwindowRef:
      *static_cast<OSwindow**>(param) = oswindow(h);
      return 1;
    case kOSevent:
      wndevents::currentEvent(*static_cast<WNDeventRecord*>(param));
      return 1;
    case kOSregion: {
      auto* rgn = static_cast<qrgn*>(param);
      getRegion(h, static_cast<uint32_t>(code & 0xFFFF), *rgn);
      return 1;
    }
    case kOSversion:
      // This platform counts as the newer system throughout.
      *static_cast<long*>(param) = 1;
      return 1;
    case kOSdepth:
      *static_cast<long*>(param) = static_cast<long>(0x80100010u);
      return 1;
    case kOSoffset: {
      // Two 32-bit distances, vertical first. Just the stored rectangles move; no repaint is asked
      // for here.
      const auto* d = static_cast<const int32_t*>(param);
      offsetTree(h, d[0], d[1]);
      return 1;
    }
    case kOSrestrict:
      if (!h->win) return 0;
      // The limit belongs to the record and so to the whole tree, not to h alone. The rectangle is
      // turned into a region the record owns; null lifts the limit.
      delete h->win->restrict;
      h->win->restrict = param ? new qrgn(*static_cast<const qrect*>(param)) : nullptr;
      return 1;
    default:
      return 0;
  }
}

void WNDdelay(long milliseconds) {
  // Milliseconds to sixtieths of a second, rounded down: 100 gives 6 ticks, while 16 gives 0 and
  // returns at once.
  const uint32_t ticks = static_cast<uint32_t>(milliseconds * 60 / 1000);
  const uint32_t start = TickCount();
  for (;;) {
    const uint32_t now = TickCount();
    // The tick count going back by as much ends the wait too.
    if (now - start >= ticks || start - now >= ticks) return;
    SDL_Delay(1);
  }
}

void WNDshowTopLevel(OSwindow* w, bool on) {
  if (!OSwindow::isValid(w)) return;
  w->show(on);
  // The root is looked up after the system window has changed its state and is then tested for
  // being valid, before the marks in its tree follow.
  HWNDstruct* root = w->tree ? w->tree->root : nullptr;
  if (!WNDisValid(root)) return;
  if (on)
    markShown(root);
  else
    markNotShown(root);
}

// --- start and end ---

namespace {
bool gStarted = false;
}

// A second call does nothing until WND_term has run. Drawing is set up first, then the events,
// then painting.
void WND_init() {
  if (gStarted) return;
  gStarted = true;
  GDI_init();
  wndevents::wantEvents();
  startPaintLayer();
}

// Does nothing unless the layer was started. Timers go before the paint layer ends, and clearing
// the flag last allows a new start.
void WND_term() {
  if (!gStarted) return;
  deleteAllTimers();
  endPaintLayer();
  WNDreleaseCapture(kCaptureMouse | kCaptureKey);
  forgetWindow(nullptr);
  gStarted = false;
}
