// Window components and layout: docking components to their parent's
// edges in the order of their bits, the constraints on their positions,
// changing a child's component id, minimum and maximum sizes, dragging a
// component's border, the animated hiding of the menu bar and top toolbar,
// and the grow box.

#include <algorithm>
#include <vector>

#include "platform/cursor.h"
#include "platform/hwndint.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"

namespace {

using namespace wndint;

// Lays out a parent's component windows by letting each one cut a strip from the client rectangle,
// with the body taking what remains. Changes to a component's id, removal of components and the
// layout pass all work from the id bits kept in the parent's exstyle, and layout does nothing
// while the parent is not yet created or is marked suspended. Border dragging takes its limits
// from the minimum and maximum calculation, which queries children by message and uses a shared
// nesting flag to stop at one level of siblings. The bar switch bypasses layout: it shifts
// rectangles step by step, then redraws the whole tree.
constexpr int32_t kCornerWidth = 49;
// Reported as the maximum when no parent bounds the size, or when the question comes from inside
// another measurement.
constexpr int32_t kNoMaximum = 15000;
// Starting minimum for one axis, before frame and children are added: 19 with a scroll bar on that
// axis, 84 if the window also has kWSEsizeBox, 4 without a scroll bar.
constexpr int32_t kBarMinimum = 19, kBarMinimumLarge = 84, kPlainMinimum = 4;
// Widens the draggable zone by this much inside the drawn border, so that a thin border can still
// be grabbed.
constexpr int32_t kBorderGrip = 3;
constexpr int32_t kHideStep = 8, kShowStep = 12;

// True while a minimum is being measured. Children are asked by message and may call
// WNDgetMinMaxInfo in reply; with the flag set, that call does not measure the parent again, which
// would otherwise recurse through the siblings.
bool gMinMaxNested = false;

HWNDstruct* componentOf(HWNDstruct* parent, uint32_t id) {
  for (HWNDstruct* c = parent->child; c; c = c->next)
    if (c->componentid == id) return c;
  return nullptr;
}

struct slot {
  int32_t top = 0, left = 0, bottom = 0, right = 0;  // right and bottom exclusive, client coordinates
};

// Moves a component to its slot: a position change with its messages, or
// silently the first time.
void place(HWNDstruct* c, const slot& s) {
  WNDwindowPosStruct p;
  p.hwnd = c;
  p.x = s.left;
  p.y = s.top;
  p.cx = s.right - s.left;
  p.cy = s.bottom - s.top;
  // The created bit is set after the first placement, so later calls take the branch with
  // messages.
  if (!(c->state & kWSTcreated)) {
    p.flags = kSWPnoZOrder | kSWPnoRedraw;
    doSetWindowPos(p);
    c->state |= kWSTcreated;
    return;
  }
  p.flags = kSWPnoZOrder;
  moveWithMessages(c, p);
}

void minOf(HWNDstruct* h, HWNDstruct* excluded, int32_t& minw, int32_t& minh);

}  // namespace

namespace wndint {

// These components keep their width and are stretched over the height left to them; the ones in
// dockedHeight are the reverse.
bool dockedWidth(uint32_t id) { return id == kCompLeftToolbar || id == kCompRightToolbar || id == kCompRowHeading; }

bool dockedHeight(uint32_t id) {
  return id == kCompMenuBar || id == kCompTopToolbar || id == kCompStatusBar || id == kCompBottomToolbar ||
         id == kCompTopStatusBar || id == kCompColumnHeading;
}

// Works in two passes: the first computes the slots without moving anything, the second moves the
// windows. R is the space still free, so a component met earlier gets the longer edge. In a 400 by
// 300 client area, a menu bar 20 high gets rows 0 to 20, a status bar 16 high gets 284 to 300, and
// a body alone with them gets 20 to 284.
void adjustComponents(HWNDstruct* parent) {
  if (!WNDisValid(parent) || !(parent->state & kWSTcreated) || (parent->exstyle & kWSElayoutSuspended)) return;
  slot R{0, 0, parent->crect.bottom - parent->crect.top, parent->crect.right - parent->crect.left};
  constexpr int kKinds = 12;
  HWNDstruct* comp[kKinds] = {};
  slot slots[kKinds];
  // The bit must be reachable by shifting kCompMenuBar left, or the search does not end. kKinds
  // has to cover the index of kCompBody.
  const auto index = [](uint32_t bit) {
    int i = 0;
    while ((kCompMenuBar << i) != bit) i++;
    return i;
  };
  for (uint32_t bit = kCompMenuBar; bit <= kCompBody; bit <<= 1) {
    if (!(parent->exstyle & bit)) continue;
    HWNDstruct* c = componentOf(parent, bit);
    // Hidden components give up their space, but the body is placed even when hidden.
    if (!c || (!(c->style & kWSvisible) && bit != kCompBody)) continue;
    const int i = index(bit);
    comp[i] = c;
    // Marks the window as waiting for the second pass. Moving one component can send messages that
    // start another layout of the same parent; that run places the pending windows and clears the
    // bit, so this run does not put them back into outdated slots.
    c->state |= kWSTpositionPending;
    slot S = R;
    const int32_t h = c->wrect.bottom - c->wrect.top, w = c->wrect.right - c->wrect.left;
    switch (bit) {
      case kCompMenuBar:
      case kCompTopToolbar:
      case kCompTopStatusBar:
      case kCompColumnHeading:
        S.bottom = S.top + h;
        R.top = S.bottom;
        break;
      case kCompStatusBar:
      case kCompBottomToolbar:
        S.top = S.bottom - h;
        R.bottom = S.top;
        break;
      case kCompLeftToolbar:
      case kCompRowHeading:
        S.right = S.left + w;
        R.left = S.right;
        break;
      case kCompRightToolbar:
        S.left = S.right - w;
        R.right = S.left;
        break;
      case kCompHeadingCorner: {
        const int col = index(kCompColumnHeading), row = index(kCompRowHeading);
        // The corner is cut out of the column heading's strip, so without a column heading it has
        // no place and is dropped from this pass.
        if (!comp[col]) {
          c->state &= ~kWSTpositionPending;
          comp[i] = nullptr;
          continue;
        }
        S = slots[col];
        // The corner ends where the row heading ends, so both line up; with no row heading placed
        // it gets the fixed width. The column heading then starts at the corner's right edge.
        S.right = comp[row] ? slots[row].right : S.left + kCornerWidth;
        slots[col].left = S.right;
        break;
      }
      case kCompBody: {
        S = R;
        const int col = index(kCompColumnHeading);
        // Aligns the column heading with the body even when there is no corner. With a row heading
        // 30 wide at the left edge, both start at 30.
        if (comp[col]) slots[col].left = S.left;
        break;
      }
      default:
        break;
    }
    slots[i] = S;
  }
  for (int i = 0; i < kKinds; i++) {
    HWNDstruct* c = comp[i];
    // Validity is checked again here because placing an earlier component may have destroyed this
    // one.
    if (!c || !WNDisValid(c) || !(c->state & kWSTpositionPending)) continue;
    c->state &= ~kWSTpositionPending;
    place(c, slots[i]);
  }
}

// Overwrites the parts of a requested position that docking decides, leaving just the thickness of
// the strip free to change. The corner and the body cannot be moved or sized this way at all.
void constrainComponent(HWNDstruct* h, WNDwindowPosStruct& pos) {
  const WNDwindowPosStruct now = posOf(h, 0);
  switch (h->componentid) {
    case kCompMenuBar:
    case kCompTopToolbar:
    case kCompTopStatusBar:
    case kCompColumnHeading:
      pos.x = now.x, pos.y = now.y, pos.cx = now.cx;
      break;
    case kCompStatusBar:
    case kCompBottomToolbar:
      pos.x = now.x, pos.cx = now.cx;
      // A bar at the bottom grows upwards, so its top may change together with its height. With
      // the height unchanged, a new top would be a plain move and is undone.
      if (pos.cy == now.cy) pos.y = now.y;
      break;
    case kCompLeftToolbar:
    case kCompRowHeading:
      pos.x = now.x, pos.y = now.y, pos.cy = now.cy;
      break;
    case kCompRightToolbar:
      pos.y = now.y, pos.cy = now.cy;
      // The same rule turned sideways: the left edge may change only along with the width.
      if (pos.cx == now.cx) pos.x = now.x;
      break;
    case kCompHeadingCorner:
    case kCompBody:
      pos.x = now.x, pos.y = now.y, pos.cx = now.cx, pos.cy = now.cy;
      break;
    default:
      break;
  }
}

// Returns true when the border has dealt with the mouse event, and the caller must then not
// deliver it. The point is in the coordinates of the window's port, as are wrect and crect. For
// messages other than a left press it just sets the resize cursor.
bool doDragBorder(HWNDstruct* w, qpoint p, unsigned msg) {
  if (!WNDisValid(w) || !w->parent || w->componentid <= kCompOrdinary) return false;
  qrect inner = toq(w->wrect);
  doInsetBorderRect(w, &inner, &w->border, 0);
  inner.top += kBorderGrip, inner.left += kBorderGrip, inner.bottom -= kBorderGrip, inner.right -= kBorderGrip;
  if (p.v > inner.top && p.v < inner.bottom && p.h > inner.left && p.h < inner.right) return false;
  // A point between the top and bottom grips must be on the left or right border. The corners fall
  // to the vertical case.
  const bool horizontal = p.v > inner.top && p.v < inner.bottom;
  uchar leading = horizontal ? (p.h <= inner.left) : (p.v <= inner.top);
  // Which component the border resizes: asked of the parent's components.
  std::vector<wndcomponent> kinds;
  std::vector<HWNDstruct*> windows;
  for (HWNDstruct* c = w->parent->child; c; c = c->next)
    if (c->componentid > kCompOrdinary) {
      kinds.push_back(wndcomponent{static_cast<int32_t>(c->componentid), isShown(c), (c->exstyle & kWSEowner) != 0});
      windows.push_back(c);
    }
  // Points into kinds, and its offset there is used as the index into windows, so neither vector
  // may change between here and the lookup of the target.
  const wndcomponent* chosen = nullptr;
  for (size_t i = 0; i < windows.size(); i++)
    if (windows[i] == w) chosen = &kinds[i];
  // Both chosen and leading can be changed by this call, so from here on the component being
  // resized may be another than the one under the mouse.
  if (!getDragComponent(kinds, chosen, horizontal, leading) || !chosen) return false;
  HWNDstruct* target = windows[static_cast<size_t>(chosen - kinds.data())];
  doSetCursor(horizontal ? stdcursor::kResizeH : stdcursor::kResizeV);
  if (msg != kWMlButtonDown) return true;
  qpoint d = mouseGlobal();
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &d);
  // A reply of 0 refuses the drag, yet the press still counts as handled. DefWindowProc replies 0,
  // so a window must answer this message itself to allow dragging.
  if (WNDsendMessage(target, kWMncLButtonDown, kHTborder, WNDpackPoint(d.v, d.h)) == 0) return true;
  WNDminMaxInfo mm;
  WNDgetMinMaxInfo(target, &mm);
  const WNDwindowPosStruct start = posOf(target, 0);
  const int32_t origin = horizontal ? p.h : p.v;
  const int32_t size0 = horizontal ? start.cx : start.cy;
  const int32_t minsize = horizontal ? mm.mintrackh : mm.mintrackv, maxsize = horizontal ? mm.maxtrackh : mm.maxtrackv;
  // Taken once before the loop, so mouse offsets keep the same reference point while the target
  // moves.
  const qpoint port = portorigin(target);
  int32_t applied = 0;
  WNDblockEvents(true);
  for (;;) {
    qpoint g;
    const int32_t step = wndevents::nextMouse(g, -1);
    if (step != 1) break;
    if (!WNDisValid(target)) break;
    int32_t u = (horizontal ? g.h - port.h : g.v - port.v) - origin;
    // Pulling a leading edge outwards makes u negative and the size larger. From size 100, a move
    // of 10 to the right on the left border gives 90; if the minimum is 95, the size becomes 95
    // and u is recomputed as 5, so the left edge moves 5 and the right edge stays.
    int32_t size = leading ? size0 - u : size0 + u;
    // The upper bound is raised to the minimum when the siblings leave less room than that,
    // because std::clamp requires its bounds in order.
    size = std::clamp(size, minsize, std::max(minsize, maxsize));
    u = leading ? size0 - size : size - size0;
    if (u == applied) continue;
    WNDwindowPosStruct pos = start;
    pos.flags = kSWPnoZOrder | (leading ? 0 : kSWPnoMove);
    if (horizontal) {
      pos.cx = size;
      if (leading) pos.x = start.x + u;
    } else {
      pos.cy = size;
      if (leading) pos.y = start.y + u;
    }
    pos.hwnd = target;
    // A refused change leaves applied as it was, so the same size is tried again at the next mouse
    // step.
    if (WNDsetWindowPosEx(&pos)) applied = u;
    OSwindow* os = oswindow(target);
    if (os && os->updatepending() && os->tree && WNDisValid(os->tree->root)) {
      // Events are blocked during the drag, so pending updates are painted here to let the
      // contents follow the border.
      WNDdoSystemUpdates(os->tree->root, 0);
      WNDsendMessage(target, kWMborderDragStep, horizontal ? 1 : 0, 0);
    }
  }
  WNDblockEvents(false);
  return true;
}

}  // namespace wndint

using namespace wndint;

HWNDstruct* WNDnextWindowComponent(HWNDstruct* parent, HWNDstruct* after, unsigned long bits) {
  if (!WNDisValid(parent)) return nullptr;
  // A null after starts at the first child. An after that is invalid or belongs to another parent
  // ends the walk rather than starting over.
  HWNDstruct* c = after && WNDisValid(after) && after->parent == parent ? after->next : after ? nullptr : parent->child;
  for (; c; c = c->next)
    if (c->componentid & bits) return c;
  return nullptr;
}

void WNDremoveWindowComponents(HWNDstruct* parent, unsigned long bits) {
  if (!WNDisValid(parent)) return;
  // Collected first, because destroying a window while walking the list would break the next
  // links.
  std::vector<HWNDstruct*> gone;
  for (HWNDstruct* c = parent->child; c; c = c->next)
    if (c->componentid & bits) gone.push_back(c);
  const uint32_t layout = parent->exstyle & kWSElayoutSuspended;
  // Layout is suspended so that the remaining components are not moved once per destroyed window.
  // The previous state of the bit is restored below, and if it was already set the final layout
  // call does nothing.
  parent->exstyle |= kWSElayoutSuspended;
  for (HWNDstruct* c : gone) WNDdestroyWindow(c);
  // Destroying the children may have taken the parent with it.
  if (!WNDisValid(parent)) return;
  parent->exstyle &= ~(static_cast<uint32_t>(bits) & kWSEcomponentMask);
  parent->exstyle = (parent->exstyle & ~kWSElayoutSuspended) | layout;
  adjustComponents(parent);
}

// Returns 1 when the child has the id afterwards and 0 when it is refused: an id without a default
// size, one whose bit the parent already has in use, or a corner without a column or row heading.
// The checks come before any change, so a refusal leaves parent and child untouched.
long WNDchangeComponentId(HWNDstruct* child, unsigned long id) {
  if (!WNDisValid(child)) return 0;
  HWNDstruct* parent = child->parent;
  if (parent) {
    if (id == kCompOrdinary) {
      if (isComponent(child)) parent->exstyle &= ~child->componentid;
      child->componentid = kCompOrdinary;
      // The float bits are cleared in both directions.
      child->exstyle &= ~kWSEfloatMask;
    } else {
      if (child->componentid == id) return 1;
      if (WNDcomponentDefaultSize(id) == 0) return 0;
      if (parent->exstyle & id) return 0;
      if (id == kCompHeadingCorner && !(parent->exstyle & (kCompColumnHeading | kCompRowHeading))) return 0;
      if (isComponent(child)) parent->exstyle &= ~child->componentid;
      parent->exstyle |= static_cast<uint32_t>(id);
      child->componentid = static_cast<uint32_t>(id);
      child->exstyle &= ~kWSEfloatMask;
    }
    adjustComponents(parent);
  } else {
    // Without a parent there are no bits to keep and nothing to lay out.
    if (id != kCompOrdinary && WNDcomponentDefaultSize(id) == 0) return 0;
    child->componentid = static_cast<uint32_t>(id);
  }
  return 1;
}

namespace {

// The minimum size of h from its scroll bars, frame and the children
// given.
void minOfChildren(HWNDstruct* h, const std::vector<HWNDstruct*>& kids, int32_t& minw, int32_t& minh) {
  const bool large = (h->exstyle & kWSEsizeBox) != 0;
  minw = (h->style & kWSvScroll) ? (large ? kBarMinimumLarge : kBarMinimum) : kPlainMinimum;
  minh = (h->style & kWShScroll) ? (large ? kBarMinimumLarge : kBarMinimum) : kPlainMinimum;
  // Adds the frame, the difference between window and client size, so the result is an outer size.
  minw += (h->wrect.right - h->wrect.left) - (h->crect.right - h->crect.left);
  minh += (h->wrect.bottom - h->wrect.top) - (h->crect.bottom - h->crect.top);
  const int32_t pw = h->wrect.right - h->wrect.left, ph = h->wrect.bottom - h->wrect.top;
  // Minimums along the stacking direction add up in minw and minh; those side by side compete in
  // keptw and kepth, where the largest counts. With a plain minimum of 4, a frame of 2, a row
  // heading 30 wide and a body needing 100, the width is 4 + 2 + 30 + 100 = 136.
  int32_t needw = 0, needh = 0, keptw = 0, kepth = 0;
  for (HWNDstruct* c : kids) {
    if (!WNDisValid(c)) continue;
    WNDminMaxInfo info;
    WNDsendMessage(c, kWMminMax, 0, reinterpret_cast<unsigned long>(&info));
    const int32_t cw = c->wrect.right - c->wrect.left, ch = c->wrect.bottom - c->wrect.top;
    switch (c->componentid) {
      case 0:
      case kCompOrdinary:
        // Keeps the present difference between parent and child width: in a parent 300 wide, a
        // child of 200 that can shrink to 50 needs 50 + 300 - 200 = 150.
        if ((c->exstyle & 0x3) == 2) needw = std::max(needw, info.mintrackh + pw - cw);
        if ((c->exstyle & 0xC) == 8) needh = std::max(needh, info.mintrackv + ph - ch);
        break;
      case kCompLeftToolbar:
      case kCompRightToolbar:
      case kCompRowHeading:
        // Side components count with their current width, not their minimum, since shrinking the
        // parent does not narrow them.
        minw += cw;
        kepth = std::max(kepth, info.mintrackv);
        break;
      // Adds nothing, because it lies within the strip of the column heading.
      case kCompHeadingCorner:
        break;
      case kCompBody:
        keptw = std::max(keptw, info.mintrackh);
        kepth = std::max(kepth, info.mintrackv);
        break;
      default:
        keptw = std::max(keptw, info.mintrackh);
        minh += ch;
        break;
    }
  }
  minw = std::max(minw + keptw, needw);
  minh = std::max(minh + kepth, needh);
}

// The minimum size of h from its scroll bars, frame and shown children.
void minOf(HWNDstruct* h, HWNDstruct* excluded, int32_t& minw, int32_t& minh) {
  std::vector<HWNDstruct*> kids;
  for (HWNDstruct* c = h->child; c; c = c->next)
    if ((c->style & kWSvisible) && c != excluded) kids.push_back(c);
  minOfChildren(h, kids, minw, minh);
}

}  // namespace

// Measures with a list chosen by the caller in place of the shown children. An invalid window
// gives 0 by 0.
void WNDgetMinimumSizeWith(HWNDstruct* h, const std::vector<HWNDstruct*>& children, int32_t& width,
                           int32_t& height) {
  width = height = 0;
  if (!WNDisValid(h)) return;
  const bool nested = gMinMaxNested;
  gMinMaxNested = true;
  minOfChildren(h, children, width, height);
  gMinMaxNested = nested;
}

void WNDgetMinMaxInfo(HWNDstruct* h, WNDminMaxInfo* info) {
  if (!info) return;
  *info = WNDminMaxInfo();
  if (!WNDisValid(h)) return;
  const bool nested = gMinMaxNested;
  gMinMaxNested = true;
  int32_t minw = 0, minh = 0;
  minOf(h, nullptr, minw, minh);
  info->mintrackh = minw;
  info->mintrackv = minh;
  if (nested || !WNDisValid(h->parent)) {
    info->maxtrackh = info->maxtrackv = kNoMaximum;
  } else {
    int32_t pw = 0, ph = 0;
    minOf(h->parent, h, pw, ph);
    // The parent's own minimum counts its frame; its client size does not.
    const HWNDstruct* p = h->parent;
    // With a parent client width of 400 and an outer minimum of 110 for the rest, of which 6 is
    // frame, 104 is kept and the maximum is 296.
    pw -= (p->wrect.right - p->wrect.left) - (p->crect.right - p->crect.left);
    ph -= (p->wrect.bottom - p->wrect.top) - (p->crect.bottom - p->crect.top);
    info->maxtrackh = (p->crect.right - p->crect.left) - pw;
    info->maxtrackv = (p->crect.bottom - p->crect.top) - ph;
  }
  gMinMaxNested = nested;
}

// Leaves the rectangle untouched when it returns false.
bool WNDgetGrowBoxRect(HWNDstruct* h, qrect* r) {
  if (!WNDisValid(h) || !r) return false;
  OSwindow* w = oswindow(h);
  if (!w || !(w->attributes() & (kOSresizable | kOSliveResize))) return false;
  WNDgetClientRect(h, r);
  r->top = r->bottom - kOSgrowBox + 1;
  r->left = r->right - kOSgrowBox + 1;
  return true;
}

namespace {

// The innermost window holding a menu bar, and its bars.
void findBars(HWNDstruct* root, HWNDstruct*& holder, HWNDstruct*& menubar, HWNDstruct*& toolbar) {
  holder = root;
  menubar = componentOf(root, kCompMenuBar);
  // A menu bar may itself contain a menu bar; the descent ends at the innermost one, and the
  // toolbar is looked up beside it.
  while (menubar) {
    HWNDstruct* inner = componentOf(menubar, kCompMenuBar);
    if (!inner) break;
    holder = menubar;
    menubar = inner;
  }
  toolbar = componentOf(holder, kCompTopToolbar);
}

// The holder stays in place while its children shift, since its top edge does not move; the two
// bars also stay, and the rest slides over them.
void moveOthers(HWNDstruct* h, HWNDstruct* holder, HWNDstruct* a, HWNDstruct* b, int32_t dv) {
  for (HWNDstruct* c = h->child; c; c = c->next) {
    if (c == a || c == b) continue;
    if (c == holder) {
      moveOthers(c, nullptr, a, b, dv);
      continue;
    }
    offsetTree(c, dv, 0);
  }
}

// Changes only the bottom edges, so root, holder and the system window shrink or grow together by
// d.
void stepRoot(HWNDstruct* root, HWNDstruct* holder, int32_t d) {
  OSwindow* w = oswindow(root);
  geometryChanged();
  root->wrect.bottom = static_cast<int16_t>(root->wrect.bottom + d);
  root->crect.bottom = static_cast<int16_t>(root->crect.bottom + d);
  if (holder != root) {
    holder->wrect.bottom = static_cast<int16_t>(holder->wrect.bottom + d);
    holder->crect.bottom = static_cast<int16_t>(holder->crect.bottom + d);
  }
  if (w) {
    qrect b = w->bounds();
    b.bottom += d;
    w->setbounds(b);
  }
}

}  // namespace

// Toggles the bars: shown ones are hidden, and hidden ones return if they were hidden here.
void WNDdoToolbarSwitchMode(HWNDstruct* root) {
  if (!WNDisValid(root)) return;
  if (HDCstruct* dc = windowdc(root)) GDIclearClip(dc);
  HWNDstruct *holder, *menubar, *toolbar;
  findBars(root, holder, menubar, toolbar);
  if (!menubar && !toolbar) return;
  HWNDstruct* lead = menubar ? menubar : toolbar;
  const bool shown = isShown(lead);
  // The two bars switch together only when they are in the same state; otherwise the menu bar
  // decides and the toolbar is left alone.
  if (toolbar && menubar && isShown(toolbar) != shown) toolbar = nullptr;
  int32_t height = 0;
  for (HWNDstruct* b : {menubar, toolbar})
    if (b) height += b->wrect.bottom - b->wrect.top;
  if (shown) {
    root->state |= kWSTbarsHidden;
    for (int32_t done = 0; done < height;) {
      // The last step is cut to the remainder, so the steps add up to the exact height: 30 goes as
      // 8, 8, 8 and 6.
      const int32_t step = std::min(kHideStep, height - done);
      // Flushing is held back until both the window and its children have moved, so that no
      // half-finished step is displayed.
      GDIsetFlush(false);
      stepRoot(root, holder, -step);
      moveOthers(root, holder, menubar, toolbar, -step);
      GDIsetFlush(true);
      if (OSwindow* w = oswindow(root)) GDIflushDC(w->dc());
      done += step;
    }
    for (HWNDstruct* b : {menubar, toolbar})
      if (b) {
        // Hidden only after the animation, while the bars are already covered.
        b->style &= ~kWSvisible;
        markNotShown(b);
      }
    WNDredrawWindow(root, nullptr, nullptr, kRDWframe | kRDWarea | kRDWerase | kRDWchildren);
    return;
  }
  // Bars made invisible by other means do not have this bit and are not brought back.
  if (!(root->state & kWSTbarsHidden)) return;
  root->state &= ~kWSTbarsHidden;
  for (HWNDstruct* b : {menubar, toolbar})
    if (b) {
      geometryChanged();
      // The holder may have changed width while the bars were hidden and skipped by layout, so
      // they take its current client edges.
      b->wrect.left = holder->crect.left;
      b->wrect.right = holder->crect.right;
      calcClientRect(b);
      b->style |= kWSvisible;
      markShown(b);
    }
  for (int32_t done = 0; done < height;) {
    const int32_t step = std::min(kShowStep, height - done);
    stepRoot(root, holder, step);
    moveOthers(root, holder, menubar, toolbar, step);
    done += step;
  }
  WNDredrawWindow(root, nullptr, nullptr, kRDWframe | kRDWarea | kRDWerase | kRDWchildren);
}
