// The window manager: the style word and the groups it places windows in,
// the order of windows (front first), the top window, activation, sheets
// and drawers, two-phase closing, the zoomed state and the working area.
// Touched only by the main thread.

#include "platform/tqwnd.h"

#include "platform/hwnd.h"
#include "platform/hwndint.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/wndresource.h"

#include <algorithm>
#include <atomic>
#include <vector>

// Keeps the windows in one list, front to back and sorted by rank, and works out from it which
// window is on top, which are active and what a point hits. The constructor adds a window to the
// list and the destructor takes it out, so isValid, a search of that list, tells whether a stored
// pointer may still be followed. tofront and toback reorder the list, let showOrder repeat it on
// the desktop, pass activation round through checkenables and tell the installed callback. Closing
// has two steps: wclose asks and marks, and the window is deleted at once or later by
// checkwclosed. The placement code at the end moves windows when the working area changes.
qrect tqwnd::smCurrentWorkingRect;

namespace {

// The runtime palettes' group, and the place they take behind the
// documents (group 8).
constexpr int32_t kPaletteGroup = 7, kBehindDocumentsRank = 9;
// The width of a window's own sizing border: wide for a style with bit 0.
constexpr int32_t kStyleWideBorder = 0x01, kWideBorder = 8, kNarrowBorder = 3;
// A modal dialog's grow box is wider than a document window's.
constexpr int32_t kWideGrowBox = 23;

// Every window, front to back; hidden ones keep their place.
std::vector<tqwnd*>& windows() {
  // Built at the first call, so it exists whenever a window is made. The list holds plain pointers
  // and does not own the windows.
  static std::vector<tqwnd*> all;
  return all;
}

// Written by the main thread as it makes windows, read by any thread.
std::atomic<int32_t> lastwaunq{0};

tqwnd::changedproc windowschanged = nullptr;
tqwnd::toolbarproc toolbarsvisible = nullptr;
tqwnd::modelessproc modeless = nullptr;
// Callbacks into the fields that windows belong to. Each one may be empty, so it is tested before
// it is called.
tqwnd::fieldview gFieldView;
// A cache that may be null or out of date; topWindow() checks it and searches again when it no
// longer fits.
tqwnd* topwindow = nullptr;  // the last brought to the front
tqwnd* focuswindow = nullptr;  // the last that took the keys
bool gInBack = false;        // the program is in the background
// True while appActivate or appDeactivate walks the windows. tofront returns at once meanwhile, so
// showing or hiding a window cannot reorder the list under the walk.
bool gInActivateDeactivate = false;

// Cascade slots: 12 pixels apart; a window up to 10 pixels left of a
// column still counts in it; at most this many columns are tried.
constexpr int32_t kCascadeStep = 12, kCascadeColumnSlack = 10, kCascadeColumnsMax = 64;
// Slots in a cascade column: the area's height divided by 36, held between 6 and 20. A height of
// 600 gives 16, 100 gives 6 and 900 gives 20.
constexpr int32_t kSeriesLeast = 6, kSeriesMost = 20, kSeriesPer = 36;
// The least width and height that floatWindows gives a window on screen; the designed size it
// remembers may be smaller.
constexpr int32_t kLeastFloated = 20;
constexpr uint32_t kWorkingFlags = kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;

// Sets a window's rectangle as the working area floats it: its designed
// size stays.
void setfloated(tqwnd* w, const qrect& r) {
  // The flag is on only for this one call; setwrect reads it to leave designedwidth and
  // designedheight alone.
  w->flags |= tqwnd::kFloating;
  w->setwrect(r, 1);
  w->flags &= static_cast<uchar>(~tqwnd::kFloating);
}

void changed() {
  if (windowschanged) windowschanged();
}

}  // namespace

// --- the style word ---

int32_t tqwnd::groupOfLayer(int32_t layer) {
  // A lower group stands nearer the front. A layer without a case of its own, documents included,
  // falls into group 8.
  switch (layer) {
    case kLayerPopup: return 1;
    case kLayerSystem: return 2;
    case kLayerOnTop: return 3;
    case kLayerToolbar1: return 4;
    case kLayerToolbar2: return 5;
    case kLayerToolbar3: return 6;
    case kLayerPalette: return 7;
    default: return 8;
  }
}

// Worked out afresh at each call, so a drawer follows its parent even when the parent's layer
// changes. The drawer's own layer counts only while it has no valid parent.
int32_t tqwnd::group() const {
  // A drawer follows its parent.
  if (kind() == kKindDrawer && isValid(attachedTo)) return attachedTo->group();
  return groupOfLayer(layer());
}

// The on-top bit counts only for the first four kinds, and a floating window becomes a palette
// only when its number is kWindowInstance. Sheets and drawers take the document layer.
int32_t tqwnd::layerFromStyle(int32_t st, int32_t number) {
  switch (st & kKindMask) {
    case kKindDocument:
    case kKindModal:
    case kKindPlainFrame:
    case kKindPlain: return (st & kStyleOnTop) ? kLayerOnTop : kLayerDocument;
    case kKindFloating: return number == kWindowInstance ? kLayerPalette : kLayerDocument;
    case kKindPlain5: return kLayerToolbar2;
    case kKindFloating6: return kLayerToolbar3;
    default: return kLayerDocument;
  }
}

// For a modal kind the resizable bit matters only with the movable bit: without it the answer is
// 1042 either way. The default case adds up, so resizable with a zoom box gives 1024 + 1 + 6 =
// 1031.
int32_t tqwnd::definitionOf(int32_t st) {
  switch (st & kKindMask) {
    case kKindModal:
      if (!(st & kStyleMovable)) return 1042;
      return (st & kStyleResizable) ? 1046 : 1043;
    case kKindPlainFrame: return 1105;
    case kKindPlain:
    case kKindPlain5: return 1104;
    case kKindFloating:
    case kKindFloating6: return 1057;
    case kKindSheet: return 1088;
    case kKindDrawer: return 1500;
    default: return 1024 + ((st & kStyleResizable) ? 1 : 0) + ((st & kStyleZoomBox) ? 6 : 0);
  }
}

bool tqwnd::isToolbar() const {
  const int32_t l = layer();
  return l == kLayerToolbar1 || l == kLayerToolbar2 || l == kLayerToolbar3;
}

bool tqwnd::isDocumentLayer() const {
  const int32_t l = layer();
  return l == kLayerDocument || l == kLayerOnTop || l == kLayerSystem;
}

// Leaves out the three toolbar layers. Stepping, the choice of the top window and the close-all
// methods pass over windows that fail this test.
bool tqwnd::isNormalLayer(int32_t l) {
  return l == kLayerDocument || l == kLayerPalette || l == kLayerOnTop || l == kLayerSystem || l == kLayerPopup;
}

// The pointer serves as an identity: checkenables and wclose compare it and never follow it. The
// minor mark is what closeminors looks for.
void tqwnd::setgrpfld(const void* g, uchar minor) {
  grpfld = g;
  if (minor)
    stateFlags |= kStateMinor;
  else
    stateFlags &= static_cast<uchar>(~kStateMinor);
}

// --- making and deleting ---

tqwnd::tqwnd(tqwfld* fld, const qrect& r, int32_t s, uchar instance)
    : wfld(fld), gnum(instance ? kWindowInstance : 0), waunq(++lastwaunq), style(s), mRect(r) {
  // The style is settled before the OSwindow is made below, because that window takes its
  // resizable flag from it.
  if (instance) {
    const int32_t k = kind();
    if (k == kKindModal || k == kKindPlain || k == kKindFloating || k == kKindFloating6) style &= ~kStyleResizable;
  }
  if (kind() != kKindDocument) style &= ~kStyleZoomBox;
  // Only a style that names no layer gets the default one. gnum is already set by the initialiser
  // list, so layerFromStyle can tell an instance.
  if (layer() == 0) style |= layerFromStyle(style, gnum);
  // Edges are inclusive here: left 10 and right 109 make a width of 100.
  designedwidth = r.right - r.left + 1;
  designedheight = r.bottom - r.top + 1;
  mOS = new OSwindow(r, (style & kStyleResizable) ? kOSresizable : 0,
                     kind() == kKindDrawer ? kOSclassDrawer : kOSclassDocument);
  // The way back from the platform window, which ofOSwindow follows.
  mOS->refcon = this;
  // From here on isValid accepts the window. place then takes it out again and puts it behind the
  // others of its rank.
  windows().push_back(this);
  place(false);
  setzoomstate(1);
}

// Answers null when the resource cannot be read. The title is split while it is still in the
// system's character set, and only the part that remains is turned into UTF-8.
tqwnd* tqwnd::fromResource(tqwfld* fld, int32_t number) {
  uchar ok = 0;
  WNDresource res(number, ok, 0, 0, 0);
  if (!ok) return nullptr;
  WNDwindowInfo info;
  res.getWindowInfo(info);
  int32_t icon = 0;
  const std::string title = parseResourceTitle(info.title, icon);
  auto* w = new tqwnd(fld, info.rect, static_cast<int32_t>(info.style), 0);
  w->resNum = number;
  w->settitle(ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(title.data()), title.size()));
  w->setMinIcon(icon);
  return w;
}

tqwnd::~tqwnd() {
  // Both facts are taken before the links and the list change, as the steps below depend on the
  // state the window had.
  const bool wastop = topwindow == this;
  const bool enables = mVisible && isDocumentLayer();
  if (isValid(attachedTo) && attachedTo->attached == this) attachedTo->attached = nullptr;
  if (isValid(attached) && attached->attachedTo == this) {
    attached->attachedTo = nullptr;
    attached->linkFlags &= static_cast<uchar>(~(kLinkSheet | kLinkDrawer));
  }
  // Must come before the window leaves the list: setParentWindow clears a parent's childWindow
  // only while isValid still accepts that parent.
  unlinkfamily();
  auto& all = windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // A drawer hands the top place to its parent. Otherwise the cache is emptied and topWindow()
  // finds a successor.
  if (wastop) topwindow = (kind() == kKindDrawer && isValid(attachedTo)) ? attachedTo : nullptr;
  if (focuswindow == this) focuswindow = nullptr;
  delete mOS;
  // Runs after the window has left the list, so activation can only go to one of those that
  // remain.
  if (enables) checkenables();
  if (mVisible) changed();
}

// Checks both ends: the platform window must be valid and its refcon must still be in the list,
// else the answer is null.
tqwnd* tqwnd::ofOSwindow(const OSwindow* os) {
  if (!OSwindow::isValid(os)) return nullptr;
  auto* w = static_cast<tqwnd*>(os->refcon);
  return isValid(w) ? w : nullptr;
}

// --- the keyboard focus ---

void tqwnd::setfocus() {
  focuswindow = this;
  if (mOS) mOS->takefocus();
}

tqwnd* tqwnd::focusWindow() { return focuswindow; }

// --- titles and state ---

void tqwnd::settitle(const std::string& title) {
  // A floating window that cannot be moved keeps an empty title, whatever is passed in.
  if (kind() == kKindFloating && !(style & kStyleMovable)) {
    mTitle.clear();
  } else {
    mTitle = title;
    const size_t amp = mTitle.find('&');
    // Only the first ampersand is looked at: "A && B" becomes "A & B", while "a&b&&c" stays as it
    // is because its first one stands alone.
    if (amp != std::string::npos && amp + 1 < mTitle.size() && mTitle[amp + 1] == '&') mTitle.erase(amp, 1);
  }
  mOS->settitle(mTitle);
  changed();
}

// Splits "name+icon~title". "Main+12~Orders" gives icon 12 and "Orders"; without a plus before the
// tilde the icon is the default one; without a tilde the whole text is the title. Reading stops at
// the first character that is no digit, so "+~" gives icon 0.
std::string tqwnd::parseResourceTitle(const std::string& text, int32_t& icon) {
  icon = kDefaultResourceIcon;
  const size_t tilde = text.find('~');
  if (tilde == std::string::npos) return text;
  const size_t plus = text.find('+');
  if (plus != std::string::npos && plus < tilde) {
    icon = 0;
    for (size_t i = plus + 1; i < tilde && text[i] >= '0' && text[i] <= '9'; i++) icon = icon * 10 + (text[i] - '0');
  }
  return text.substr(tilde + 1);
}

void tqwnd::setMinIcon(int32_t id) {
  // Zero asks for the default, which only these two sorts of window have; for others zero is
  // stored.
  if (id == 0 && (gnum == kWindowInstance || gnum == kClassEditor)) id = kInstanceIcon;
  minIcon = id;
}

void tqwnd::setvisible(uchar show) {
  if (mVisible == (show != 0)) return;
  // The parent is raised, and shown if need be, while the sheet is still hidden, so the sheet
  // appears over a window that is in place.
  if (show && (linkFlags & kLinkSheet) && isValid(attachedTo)) attachedTo->tofront(1, 1);
  // Set before the calls below, so a nested call asking for the same state returns at the first
  // test.
  mVisible = show != 0;
  // The window tree inside shows with it (its windows paint from now on).
  WNDshowTopLevel(mOS, mVisible);
  // A drawer is put beside its parent on showing and on hiding, but takes its place in the order
  // only when shown.
  if ((linkFlags & kLinkDrawer) && isValid(attachedTo)) {
    placeAttached();
    if (mVisible) {
      place(false);
      showOrder();
    }
  }
  if (mVisible && (linkFlags & kLinkSheet)) placeAttached();
  changed();
}

void tqwnd::placeAttached() {
  if (!isValid(attachedTo) || !(linkFlags & (kLinkSheet | kLinkDrawer))) return;
  qrect p;
  attachedTo->getwrect(p);
  const int32_t w = mRect.right - mRect.left, h = mRect.bottom - mRect.top;
  if (linkFlags & kLinkSheet) {
    // A sheet comes down over its parent's top edge, centred.
    const int32_t left = p.left + (p.right - p.left - w) / 2;
    // With a parent from 100 to 500 and a sheet 200 wide, left is 100 + (400 - 200) / 2 = 200.
    setwrect(qrect{p.top, left, p.top + h, left + w}, 1);
    return;
  }
  // A drawer opens beside its parent: centred along a top or bottom edge,
  // at the top of a left or right one.
  qrect r = mRect;
  // The extra 1 keeps inclusive edges from overlapping: with the parent's top at 100 and h 50, the
  // drawer runs from 49 to 99. Edge 8 and an unset edge both reach the default, the right side.
  // subtractdrawers has to use the same cases.
  switch (drawerEdge()) {
    case 1: r.top = p.top - h - 1, r.left = p.left + (p.right - p.left - w) / 2; break;
    case 4: r.top = p.bottom + 1, r.left = p.left + (p.right - p.left - w) / 2; break;
    case 2: r.top = p.top, r.left = p.left - w - 1; break;
    default: r.top = p.top, r.left = p.right + 1; break;
  }
  r.bottom = r.top + h;
  r.right = r.left + w;
  setwrect(r, 1);
}

// Takes the outer rectangle and does not store it: setcrect works out mRect from the platform
// window. A minimised window ignores the call. The new size becomes the designed size unless
// setfloated is at work.
void tqwnd::setwrect(const qrect& r, uchar) {
  if (stateFlags & kStateMinimised) return;
  if (!(flags & kFloating)) {
    designedwidth = r.right - r.left + 1;
    designedheight = r.bottom - r.top + 1;
  }
  qrect content = r;
  ctocrect(content);
  setcrect(content);
}

void tqwnd::getcrect(qrect& r) const { r = mOS->bounds(); }

// Takes the content rectangle in screen coordinates and hands it back with its origin at 0, 0.
// Nothing is sent to the platform when neither place nor size differs.
void tqwnd::setcrect(qrect& r) {
  const qrect now = mOS->bounds();
  const int32_t height = r.bottom - r.top, width = r.right - r.left;
  const bool moved = r.top != now.top || r.left != now.left;
  const bool sized = height != now.bottom - now.top || width != now.right - now.left;
  if (moved || sized) {
    mOS->setbounds(r);
    // Read back instead of copied from r, so mRect matches the bounds the platform window reports.
    mRect = mOS->bounds();
    ctowrect(mRect);
    // The window tree's frame window fills the content.
    HWNDstruct* frame = mOS->tree && WNDisValid(mOS->tree->root) ? mOS->tree->root : nullptr;
    if (frame && sized)
      WNDsetWindowPos(frame, nullptr, 0, 0, mOS->width(), mOS->height(), kSWPnoMove | kSWPnoZOrder);
  }
  r = qrect{0, 0, height, width};
}

// Outer to content rectangle; ctowrect is the exact reverse. With a top inset of 22, an outer top
// of 100 becomes 122 and comes back as 100.
void tqwnd::ctocrect(qrect& r) const {
  const qrect in = mOS->frameinsets();
  r.top += in.top, r.left += in.left, r.bottom -= in.bottom, r.right -= in.right;
}

void tqwnd::ctowrect(qrect& r) const {
  const qrect in = mOS->frameinsets();
  r.top -= in.top, r.left -= in.left, r.bottom += in.bottom, r.right += in.right;
}

// Takes over a place, size and minimised state that the platform window already has, so it sets no
// bounds. The size found also becomes the designed size, from which floatWindows later works.
void tqwnd::followPlatform() {
  mRect = mOS->bounds();
  ctowrect(mRect);
  designedwidth = mRect.right - mRect.left + 1;
  designedheight = mRect.bottom - mRect.top + 1;
  if (mOS->minimised)
    stateFlags |= kStateMinimised;
  else
    stateFlags &= static_cast<uchar>(~kStateMinimised);
  // An attached sheet or drawer moves with its parent.
  if (isValid(attached) && attached->mVisible) attached->placeAttached();
}

// A hidden window is shown first. The flag is set before toback, because checkenables skips
// minimised windows and so passes activation to another one.
void tqwnd::minimize(uchar) {
  if (stateFlags & kStateMinimised) return;
  if (!mVisible) setvisible(1);
  stateFlags |= kStateMinimised;
  mOS->minimised = true;
  toback();
}

void tqwnd::maximize(uchar) {
  // Refreshes the standard rectangle only; with 1 it would also overwrite mUser, the rectangle
  // that restore goes back to.
  setzoomstate(0);
  if (stateFlags & kStateMinimised) {
    restore(1, 1);
    return;
  }
  if (mZoomed) return;
  tofront(1, 0);
  // Saved before setwrect changes mRect, else restore would have nothing to return to.
  mUser = mRect;
  setwrect(mStandard, 1);
  mZoomed = true;
}

// Undoes one state at a time. A window that was zoomed and then minimised comes back zoomed, and a
// second call returns it to mUser.
void tqwnd::restore(uchar, uchar) {
  if (stateFlags & kStateMinimised) {
    stateFlags &= static_cast<uchar>(~kStateMinimised);
    mOS->minimised = false;
    return;
  }
  if (!mZoomed) return;
  tofront(1, 0);
  mZoomed = false;
  setwrect(mUser, 1);
}

// --- the order ---

void tqwnd::place(bool front) {
  auto& all = windows();
  // Taken out first so that it never stands in the list twice, and so that the iterators found
  // below stay good until the insertion.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  const int32_t g = orderRank();
  // Relies on the list being sorted by rank. For rank 8 among ranks 3, 8, 8, front inserts before
  // the first 8 and otherwise after the last.
  auto at = front ? std::find_if(all.begin(), all.end(), [g](tqwnd* w) { return w->orderRank() >= g; })
                  : std::find_if(all.begin(), all.end(), [g](tqwnd* w) { return w->orderRank() > g; });
  if ((linkFlags & kLinkDrawer) && isValid(attachedTo)) {
    // A drawer stands just behind its parent.
    at = std::find(all.begin(), all.end(), attachedTo);
    if (at != all.end()) ++at;
  }
  all.insert(at, this);
}

void tqwnd::showOrder() {
  // The desktop shows the same order, raised from the back.
  const auto& all = windows();
  // Each raise puts a window above those raised before it, so going from back to front ends with
  // the list's first window on top.
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->mOS->tofront();
}

void tqwnd::tofront(uchar, uchar show) {
  if (gInActivateDeactivate) return;
  // A visible sheet or drawer brings its parent along first, and then takes its own place.
  if ((linkFlags & (kLinkSheet | kLinkDrawer)) && mVisible && isValid(attachedTo)) attachedTo->tofront(1, show);
  tqwnd* top = topWindow();
  if ((layer() == kLayerDocument || layer() == kLayerPalette) && top && top->layer() == kLayerOnTop) {
    // Windows kept on top give way: they join the documents, behind this
    // one.
    std::vector<tqwnd*> ontop;
    // Gathered before anything moves, since place and the insertions below change the list this
    // loop walks.
    for (tqwnd* w : windows())
      if (w->group() == 3 && w->kind() != kKindDrawer) ontop.push_back(w);
    place(true);
    // Taken in reverse because each goes directly behind this window: for A, B the loop inserts B
    // and then A, which leaves this, A, B.
    for (auto it = ontop.rbegin(); it != ontop.rend(); ++it) {
      tqwnd* w = *it;
      // The layer changes for good, and before place, which ranks the window by it.
      w->style = (w->style & ~kLayerMask) | kLayerDocument;
      w->place(false);
      if (mVisible) {
        auto& all = windows();
        all.erase(std::remove(all.begin(), all.end(), w), all.end());
        all.insert(std::find(all.begin(), all.end(), this) + 1, w);
      }
    }
  }
  place(true);
  // The drawer's place depends on its parent, which has just moved.
  if (isValid(attached) && (attached->linkFlags & kLinkDrawer)) attached->place(false);
  showOrder();
  if (show && !mVisible) setvisible(1);
  // Comes before checkenables, which ends in checkUserPalettes, and that reads topwindow.
  setTopWindow(this);
  checkenables();
  changed();
}

void tqwnd::toback() {
  // Emptied so that topWindow() searches the new order instead of answering the window just sent
  // back.
  if (topwindow == this) topwindow = nullptr;
  place(false);
  showOrder();
  checkenables();
  changed();
}

void tqwnd::toback(tqwnd* w) {
  // Standing behind a window of another group would break the order of groups, so that case, like
  // an absent w or the window itself, becomes a plain toback().
  if (!isValid(w) || w == this || w->group() != group()) {
    toback();
    return;
  }
  if (topwindow == this) topwindow = nullptr;
  auto& all = windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  all.insert(std::find(all.begin(), all.end(), w) + 1, this);
  showOrder();
  checkenables();
  changed();
}

// Compares addresses without following the pointer, so it can be asked about a window that has
// been deleted.
bool tqwnd::isValid(const tqwnd* w) {
  const auto& all = windows();
  return w != nullptr && std::find(all.begin(), all.end(), w) != all.end();
}

namespace {

// The sections that stepping visits in turn: the runtime palettes, and
// every other window of the normal layers.
enum class section { any, palettes, others };

bool inSection(const tqwnd* w, section s) {
  if (s == section::any) return true;
  return (w->layer() == tqwnd::kLayerPalette) == (s == section::palettes);
}

}  // namespace

namespace {

// The first window from `from` on (or after it) in the order [begin, end)
// that stepping visits: not closing, of a normal layer and in the section
// (the whole order when from is null or absent), shown or hidden.
template <class It>
tqwnd* firstStepped(It begin, It end, const tqwnd* from, bool withFrom, section s) {
  It at = begin;
  // A null start begins at the first window. A start that is not in the order leaves the iterator
  // at the end, and the answer is null.
  if (from != nullptr) {
    at = std::find(begin, end, from);
    if (at != end && !withFrom) ++at;
  }
  for (; at != end; ++at) {
    tqwnd* w = *at;
    if (!w->isclosing() && tqwnd::isNormalLayer(w->layer()) && inSection(w, s)) return w;
  }
  return nullptr;
}

}  // namespace

// Steps towards the back, while stepAbove runs the same search over the reversed list. which holds
// a section value: 0 any, 1 palettes, 2 others.
tqwnd* tqwnd::stepBelow(const tqwnd* from, bool withFrom, int32_t which) {
  const auto& all = windows();
  return firstStepped(all.begin(), all.end(), from, withFrom, static_cast<section>(which));
}

tqwnd* tqwnd::stepAbove(const tqwnd* from, bool withFrom, int32_t which) {
  const auto& all = windows();
  return firstStepped(all.rbegin(), all.rend(), from, withFrom, static_cast<section>(which));
}

// Walks from the back to the front, one window per call, starting from null. With a palette on
// top, palettes P1, P2 and documents D1, D2, all visible, the calls give P2, P1, D2, D1 and then
// null with false. A window that has since been deleted ends the walk.
bool tqwnd::previousWindow(tqwnd*& w) {
  if (w != nullptr && !isValid(w)) {
    w = nullptr;
    return false;
  }
  const auto sectionOf = [](const tqwnd* x) { return x->layer() == kLayerPalette ? section::palettes : section::others; };
  if (topPaletteWindow() == nullptr) {
    // From the bottom document window up; from a window, the next above.
    w = w == nullptr ? bottomDocumentWindow() : stepAbove(w, false, static_cast<int32_t>(section::any));
    return w != nullptr;
  }
  // The top window's section from its bottom up, then the other section
  // from its bottom up.
  tqwnd* const top = topWindow();
  const bool palettesFirst = top != nullptr && top->layer() == kLayerPalette;
  tqwnd* at = nullptr;
  section s;
  if (w == nullptr) {
    at = palettesFirst ? bottomPaletteWindow() : bottomDocumentWindow();
    s = palettesFirst ? section::palettes : section::others;
  } else {
    s = sectionOf(w);
    at = stepAbove(w, false, static_cast<int32_t>(s));
  }
  // True only in the section visited first, so the walk changes over once and then ends.
  const bool wrap = palettesFirst == (s == section::palettes);
  if (at == nullptr && wrap) at = palettesFirst ? bottomDocumentWindow() : bottomPaletteWindow();
  w = at;
  return w != nullptr;
}

// Asks for a visible window, whereas topDocumentWindow also accepts a hidden one.
tqwnd* tqwnd::bottomDocumentWindow() {
  const auto& all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    tqwnd* w = *it;
    if (w->mVisible && !w->isclosing() && w->isDocumentLayer() && w->kind() != kKindSheet && w->kind() != kKindDrawer)
      return w;
  }
  return nullptr;
}

tqwnd* tqwnd::bottomPaletteWindow() {
  const auto& all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->mVisible && !(*it)->isclosing() && (*it)->layer() == kLayerPalette) return *it;
  return nullptr;
}

// The counterpart of previousWindow, from front to back. With D1 on top, then D2 and palettes P1,
// P2, the calls give D1, D2, P1, P2 and then null with false.
bool tqwnd::nextWindow(tqwnd*& w) {
  if (w != nullptr && !isValid(w)) {
    w = nullptr;
    return false;
  }
  tqwnd* const palette = topPaletteWindow();
  if (palette == nullptr) {
    // From the top document window down; from a window, the next below.
    if (w == nullptr) {
      tqwnd* const document = topDocumentWindow();
      // withFrom is true when a document was found, so the walk starts with that document itself;
      // otherwise the search begins at the front of the whole list.
      w = stepBelow(document, document != nullptr, static_cast<int32_t>(section::any));
    } else {
      w = stepBelow(w, false, static_cast<int32_t>(section::any));
    }
    return w != nullptr;
  }
  // The top window's section from the top window down, then the other
  // section from its top down.
  const bool palettesFirst = palette == topWindow();
  const auto sectionOf = [](const tqwnd* x) { return x->layer() == kLayerPalette ? section::palettes : section::others; };
  tqwnd* at = w == nullptr ? topWindow() : stepBelow(w, false, static_cast<int32_t>(sectionOf(w)));
  // The section is judged from the window just left, or from the start of the walk, since at may
  // be null by now.
  const tqwnd* from = w == nullptr ? at : w;
  if (from == nullptr) {
    w = nullptr;
    return false;
  }
  const bool wrap = palettesFirst == (sectionOf(from) == section::palettes);
  if (at == nullptr && wrap) {
    tqwnd* const other = palettesFirst ? topDocumentWindow() : palette;
    const section s = palettesFirst ? section::others : section::palettes;
    at = stepBelow(other, other != nullptr, static_cast<int32_t>(s));
  }
  w = at;
  return w != nullptr;
}

tqwnd* tqwnd::topWindow() {
  // The cached window stands while it is in the list, visible and not closing. Otherwise the
  // frontmost such window of a normal layer is found and cached.
  if (isValid(topwindow) && topwindow->mVisible && !topwindow->isclosing()) return topwindow;
  topwindow = nullptr;
  for (tqwnd* w : windows())
    if (w->mVisible && !w->isclosing() && isNormalLayer(w->layer())) return topwindow = w;
  return nullptr;
}

void tqwnd::setTopWindow(tqwnd* w) {
  if (w == nullptr) {
    topwindow = nullptr;
    return;
  }
  // A toolbar window brought to the front leaves the former top window in place.
  if (isNormalLayer(w->layer())) topwindow = w;
}

tqwnd* tqwnd::topDocumentWindow() {
  for (tqwnd* w : windows())
    if (!w->isclosing() && w->isDocumentLayer() && w->kind() != kKindSheet && w->kind() != kKindDrawer) return w;
  return nullptr;
}

tqwnd* tqwnd::topPaletteWindow() {
  for (tqwnd* w : windows())
    if (!w->isclosing() && w->layer() == kLayerPalette) return w;
  return nullptr;
}

tqwnd* tqwnd::findWindowOfgnum(int32_t number) {
  for (tqwnd* w : windows())
    if (w->gnum == number && !w->isclosing()) return w;
  return nullptr;
}

// Answers by the outer rectangle, with all four edges counting as inside. When hwnd is asked for,
// a window without a valid frame gives false although w and part are already filled in.
bool tqwnd::findWindow(qpoint pt, tqwnd*& w, int16_t& part, HWNDstruct** hwnd) {
  w = nullptr;
  part = kPartNone;
  if (hwnd) *hwnd = nullptr;
  const auto holds = [&pt](const tqwnd* x) {
    return pt.v >= x->mRect.top && pt.v <= x->mRect.bottom && pt.h >= x->mRect.left && pt.h <= x->mRect.right;
  };
  // Front to back as the desktop shows them; a tool tip is passed through.
  for (tqwnd* x : windows()) {
    if (!x->mVisible || x->gnum == kToolTip || !holds(x)) continue;
    w = x;
    part = kPartContent;
    break;
  }
  if (w == nullptr) return false;
  if (!hwnd) return true;
  HWNDstruct* frame = w->mOS->tree && WNDisValid(w->mOS->tree->root) ? w->mOS->tree->root : nullptr;
  if (frame == nullptr) return false;
  HWNDstruct* parent = WNDgetParent(frame);
  *hwnd = WNDisValid(parent) ? parent : frame;
  return true;
}

int16_t tqwnd::findwind(qpoint pt, tqwnd*& w) {
  int16_t part = kPartNone;
  findWindow(pt, w, part);
  for (tqwnd* x : windows()) {
    // The border is tested separately, front window first, because findWindow reports the whole
    // outer rectangle as content.
    if (!x->mVisible || !(x->stateFlags & kStateSizingBorder) || x->mZoomed) continue;
    const qrect& b = x->mRect;
    if (pt.v < b.top || pt.v > b.bottom || pt.h < b.left || pt.h > b.right) continue;
    const int32_t border = (x->style & kStyleWideBorder) ? kWideBorder : kNarrowBorder;
    // With a border of 3 and a left edge at 100, columns 100 to 102 are border and 103 is inside.
    const qrect inner{b.top + border, b.left + border, b.bottom - border, b.right - border};
    if (pt.v >= inner.top && pt.v <= inner.bottom && pt.h >= inner.left && pt.h <= inner.right) continue;
    // Moved in past the border, the point must be this window's content.
    qpoint in = pt;
    if (pt.v < inner.top) in.v += border;
    if (pt.v > inner.bottom) in.v -= border;
    if (pt.h < inner.left) in.h += border;
    if (pt.h > inner.right) in.h -= border;
    tqwnd* found = nullptr;
    int16_t inpart = kPartNone;
    // If the point moved inwards lands on another window, that one covers this border and the next
    // window is tried.
    if (!findWindow(in, found, inpart) || found != x || inpart != kPartContent) continue;
    w = x;
    // The row at inner.top counts too, so both top corners report the top part.
    return pt.v <= inner.top ? kPartSizingTop : kPartSizingBorder;
  }
  if (part == kPartContent && w->showsGrowBox()) {
    // The bottom-right square of the structure bounds is the grow box.
    const int32_t side = w->kind() == kKindModal ? kWideGrowBox : kOSgrowBox;
    // With a side of 23 and a bottom edge at 500, rows 478 to 500 belong to the box.
    if (pt.v > w->mRect.bottom - side && pt.h > w->mRect.right - side) return kPartGrow;
  }
  return part;
}

bool tqwnd::showsGrowBox() const {
  if (!(style & kStyleResizable) || gnum != kClassEditor) return false;
  const HWNDstruct* frame = mOS->tree && WNDisValid(mOS->tree->root) ? mOS->tree->root : nullptr;
  return frame != nullptr && (frame->exstyle & kWSEgrowBox) != 0;
}

// --- activation ---

void tqwnd::enable(uchar active) {
  // Follows the attached sheets and drawers, so they share their parent's state. The walk ends at
  // the first one that is hidden or already in the state asked for.
  for (tqwnd* w = this; w != nullptr; w = isValid(w->attached) ? w->attached : nullptr) {
    if (!w->mVisible) return;
    // Both the flag and the platform window must agree before the work is skipped, so a difference
    // between them is put right.
    if (w->isactive() == (active != 0) && w->mOS->active() == (active != 0)) return;
    if (active)
      w->linkFlags |= kLinkActive;
    else
      w->linkFlags &= static_cast<uchar>(~kLinkActive);
    w->mOS->setactive(active != 0);
    if (w->mOS->tree && WNDisValid(w->mOS->tree->root)) WNDdoEnableWind(w->mOS->tree->root, active, 1);
  }
}

void tqwnd::checkenables() {
  // In the background activation stays as it is; appActivate calls this again after clearing the
  // flag.
  if (gInBack) return;
  bool first = true;
  const void* grp = nullptr;
  // A copy, as enabling calls into the window tree and the list may change; each entry is tested
  // again before use.
  const std::vector<tqwnd*> all = windows();
  for (tqwnd* w : all) {
    // Sheets and drawers get their state through enable on their parent.
    if (!isValid(w) || w->kind() == kKindSheet || w->kind() == kKindDrawer) continue;
    if (w->isclosing() || (w->stateFlags & kStateMinimised) || !w->mVisible) continue;
    switch (w->layer()) {
      case kLayerToolbar1:
      case kLayerToolbar2:
      case kLayerToolbar3:
      case kLayerPopup:
        w->enable(1);
        break;
      case kLayerPalette:
        if (!isValid(topwindow)) topwindow = w;
        w->enable(1);
        break;
      case kLayerDocument:
      case kLayerOnTop:
      case kLayerSystem:
        // The frontmost document is active, and with it those that share its group. For A in group
        // 1, B in group 2 and C in group 1, A and C are active. A null group is shared with
        // nobody.
        w->enable(first || (grp != nullptr && grp == w->grpfld));
        if (first) {
          grp = w->grpfld;
          if (!isValid(topwindow)) topwindow = w;
          first = false;
        }
        break;
      default:
        break;
    }
  }
  checkUserPalettes();
}

// place and checkUserPalettes order the list by this value. Rank 9 puts palettes after the
// documents' 8, while group() goes on answering 7.
int32_t tqwnd::orderRank() const {
  const int32_t g = group();
  // Runtime palettes sent behind the documents.
  return g == kPaletteGroup && smUserFloatBehind ? kBehindDocumentsRank : g;
}

// Palettes go behind when a valid top window is neither a runtime window nor a runtime palette and
// is not in the system layer. With no valid top window they return to the front.
void tqwnd::checkUserPalettes() {
  tqwnd* top = topwindow;
  const bool behind = isValid(top) && !top->isRuntimeWindow() && !top->isRuntimePalette() && top->layer() != kLayerSystem;
  if (behind == smUserFloatBehind) return;
  // Set before the sort, because orderRank reads it.
  smUserFloatBehind = behind;
  // The windows take their new order.
  auto& all = windows();
  // A stable sort keeps the order within each rank, so a drawer, which has its parent's rank,
  // stays right behind it.
  std::stable_sort(all.begin(), all.end(), [](const tqwnd* a, const tqwnd* b) { return a->orderRank() < b->orderRank(); });
  showOrder();
  changed();
}

tqwnd::modelessproc tqwnd::setModelessProc(modelessproc proc) {
  const modelessproc old = modeless;
  modeless = proc;
  return old;
}

// Decides whether a click may reach target while top is in front. Each test below lets a case
// through, and only a modal top window that matches none of them blocks the click.
bool tqwnd::canClickBehind(tqwnd* top, tqwnd* target) {
  if (top == nullptr) top = topWindow();
  if (top == nullptr || top == target) return true;
  // A sheet or drawer on top is judged by its parent, whose modal state then counts.
  if ((top->linkFlags & (kLinkSheet | kLinkDrawer)) && isValid(top->attachedTo)) {
    top = top->attachedTo;
    if (top == target) return true;
  }
  if (target == nullptr) return true;
  // The installed callback answers true for a modeless window, hence the negation; the state flag
  // counts only when there is no callback.
  const bool modal = modeless ? !modeless(top) : (top->stateFlags & kStateModal) != 0;
  if (!modal) return true;
  // A modal instance window does not block windows that are not instances.
  if (top->gnum == kWindowInstance && target->gnum != kWindowInstance) return true;
  if (target->attachedTo == top && (target->linkFlags & (kLinkSheet | kLinkDrawer))) return true;
  if (target->kind() == kKindFloating) return top->layer() != kLayerOnTop;
  return false;
}

bool tqwnd::inback() { return gInBack; }

void tqwnd::appDeactivate() {
  if (gInBack) return;
  gInBack = true;
  gInActivateDeactivate = true;
  const std::vector<tqwnd*> all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    tqwnd* w = *it;
    const int32_t g = w->group();
    // Groups 4 to 7 are the toolbars and palettes. The flag records which ones were visible, so
    // that appActivate does not show those hidden earlier.
    if (w->mVisible && g >= 4 && g <= 7) {
      w->linkFlags |= kLinkHiddenInBack;
      // Written directly, as setvisible would also raise, place and announce windows, while this
      // hiding is only for the time in the background.
      w->mVisible = false;
      w->mOS->show(false);
    }
    if (w->isactive()) {
      w->linkFlags &= static_cast<uchar>(~kLinkActive);
      w->mOS->setactive(false);
    }
  }
  gInActivateDeactivate = false;
  changed();
}

void tqwnd::appActivate() {
  if (!gInBack) return;
  gInBack = false;
  gInActivateDeactivate = true;
  const std::vector<tqwnd*> all = windows();
  // Shown from back to front.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    tqwnd* w = *it;
    if (!(w->linkFlags & kLinkHiddenInBack)) continue;
    w->linkFlags &= static_cast<uchar>(~kLinkHiddenInBack);
    w->mVisible = true;
    w->mOS->show(true);
  }
  gInActivateDeactivate = false;
  // Needs gInBack to be false already, else it would return without activating anything.
  checkenables();
  changed();
}

// --- sheets and drawers ---

void tqwnd::setSheetDrawerParent(tqwnd* parent) {
  // Lets go of the former parent first, so that no window goes on naming this one as attached.
  if (isValid(attachedTo) && attachedTo->attached == this) attachedTo->attached = nullptr;
  attachedTo = parent;
  linkFlags &= static_cast<uchar>(~(kLinkSheet | kLinkDrawer));
  if (parent == nullptr) return;
  parent->attached = this;
  linkFlags |= kind() == kKindDrawer ? kLinkDrawer : kLinkSheet;
  if (kind() == kKindDrawer) {
    // Follows the setting of kLinkDrawer, since place puts a drawer behind its parent only when
    // that bit is on.
    place(false);
    showOrder();
  }
}

// A link apart from that of sheets and drawers, with at most one child to a parent. A null parent
// only unlinks.
void tqwnd::setParentWindow(tqwnd* parent, bool markChild) {
  if (isValid(parentWindow) && parentWindow->childWindow == this) parentWindow->childWindow = nullptr;
  parentWindow = parent;
  isChildWindow = parent != nullptr && markChild;
  if (parent == nullptr) return;
  // The former child is released first; the nested call also clears parent->childWindow, which is
  // then set to this window.
  if (isValid(parent->childWindow) && parent->childWindow != this && parent->childWindow->parentWindow == parent)
    parent->childWindow->setParentWindow(nullptr, false);
  parent->childWindow = this;
}

void tqwnd::unlinkfamily() {
  setParentWindow(nullptr, false);
  if (isValid(childWindow) && childWindow->parentWindow == this) childWindow->setParentWindow(nullptr, false);
  childWindow = nullptr;
}

// Turns the style bits into 1 top, 2 left, 4 bottom and 8 right, the values placeAttached and
// subtractdrawers switch on. 0x30000 gives 4, not 3.
int32_t tqwnd::drawerEdge() const {
  switch (style & kStyleDrawerEdge) {
    case 0x10000: return 1;
    case 0x20000: return 2;
    case 0x30000: return 4;
    case 0x40000: return 8;
    default: return 0;
  }
}

// --- closing ---

void tqwnd::setFieldView(const fieldview& view) { gFieldView = view; }

namespace {
// Deletes a window: through its field, which owns it, when it has one.
void destroywindow(tqwnd* w) {
  if (w->wfld && gFieldView.destroy) {
    tqwfld* f = w->wfld;
    gFieldView.destroy(f);
    // The field may have deleted the window along with itself; only one still in the list is
    // deleted here.
    if (!tqwnd::isValid(w)) return;
  }
  delete w;
}
}  // namespace

bool tqwnd::wcloseChild(uchar deleteNow, uchar ask) {
  if (!isValid(attached)) return true;
  if (!attached->wclose(deleteNow, ask)) return false;
  // After a deletion the child is no longer in the list and must not be touched; one that is only
  // marked loses its link to this window.
  if (isValid(attached)) attached->attachedTo = nullptr;
  attached = nullptr;
  return true;
}

// Answers false only when the field or an attached window refuses. A window already marked skips
// the questions, so a later call with deleteNow simply deletes it.
bool tqwnd::wclose(uchar deleteNow, uchar ask) {
  if (!isclosing()) {
    // Asked before anything is marked, so a refusal here leaves this window open and unmarked.
    if (wfld && gFieldView.closeInstance && !gFieldView.closeInstance(wfld, ask)) return false;
    // The sheet or drawer is deleted at once, even when this window is only marked.
    if (!wcloseChild(1, ask)) return false;
    if (grpfld != nullptr && grpfld == static_cast<const void*>(wfld)) {
      // The window owns its group: the whole group closes.
      const void* g = grpfld;
      const std::vector<tqwnd*> all = windows();
      for (auto it = all.rbegin(); it != all.rend(); ++it) {
        tqwnd* w = *it;
        // The other members are not asked: they are told through willClose and marked. The test
        // for a closing window keeps them from being told twice.
        if (!isValid(w) || w->grpfld != g || w->isclosing()) continue;
        if (w->wfld && gFieldView.willClose) gFieldView.willClose(w->wfld);
        w->stateFlags |= kStateClosing;
      }
      if (gFieldView.groupWillClose) gFieldView.groupWillClose(g);
    } else {
      if (wfld && gFieldView.willClose) gFieldView.willClose(wfld);
      stateFlags |= kStateClosing;
    }
    if (topwindow == this) topwindow = nullptr;
    // A closing window is no longer anyone's child or parent.
    unlinkfamily();
    checkenables();
    changed();
  }
  // The callbacks above may already have deleted this window, so the list is asked before it is
  // deleted.
  if (deleteNow && isValid(this)) destroywindow(this);
  return true;
}

// The second step of closing, for windows that wclose only marked. The static flag turns away a
// nested call made while one is being deleted; the result tells whether any was.
bool tqwnd::checkwclosed() {
  static bool running = false;
  if (running) return false;
  running = true;
  bool deleted = false;
  const std::vector<tqwnd*> all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (isValid(*it) && (*it)->isclosing()) {
      destroywindow(*it);
      deleted = true;
    }
  running = false;
  return deleted;
}

// The answer of wclose is not looked at, so a window that refuses stays open while the others go
// on closing.
void tqwnd::closeall() {
  const std::vector<tqwnd*> all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (isValid(*it) && isNormalLayer((*it)->layer())) (*it)->wclose(1, 1);
}

// Only marks the windows; checkwclosed deletes them later.
void tqwnd::closeminors() {
  const std::vector<tqwnd*> all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (isValid(*it) && isNormalLayer((*it)->layer()) && ((*it)->stateFlags & kStateMinor) && !(*it)->isclosing())
      (*it)->wclose(0, 1);
}

// Deletes without asking a field. Windows already marked as closing are left to checkwclosed.
void tqwnd::forcecloseall() {
  const std::vector<tqwnd*> all = windows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (isValid(*it) && isNormalLayer((*it)->layer()) && !(*it)->isclosing()) destroywindow(*it);
}

// --- geometry ---

void tqwnd::setzoomstate(uchar setUser) {
  qrect area;
  GDIgetScreenRect(kWorkingFlags, &area);
  constexpr int32_t kZoomInset = 2;
  area.top += kZoomInset, area.left += kZoomInset, area.bottom -= kZoomInset, area.right -= kZoomInset;
  // Room is kept for a drawer, so that it stays within the area when its parent is zoomed.
  subtractdrawers(area);
  mStandard = area;
  if (setUser) mUser = mRect;
}

// Takes off the drawer's extent and the 1 that placeAttached adds. A left drawer with w 100 moves
// an area's left from 2 to 103, and the drawer then starts at 103 - 100 - 1 = 2.
void tqwnd::subtractdrawers(qrect& r) const {
  if (!isValid(attached) || !(attached->linkFlags & kLinkDrawer)) return;
  qrect d;
  attached->getwrect(d);
  const int32_t h = d.bottom - d.top, w = d.right - d.left;
  switch (attached->drawerEdge()) {
    case 1: r.top += h + 1; break;
    case 4: r.bottom -= h + 1; break;
    case 2: r.left += w + 1; break;
    default: r.right -= w + 1; break;
  }
}

int32_t tqwnd::count() { return static_cast<int32_t>(windows().size()); }

// Relaxed order is enough, since only the number is read; it says nothing about the state of the
// window that bears it.
int32_t tqwnd::lastserial() { return lastwaunq.load(std::memory_order_relaxed); }

tqwnd* tqwnd::findWindowOfSerial(int32_t serial) {
  for (tqwnd* w : windows())
    if (w->waunq == serial) return w;
  return nullptr;
}

tqwnd::changedproc tqwnd::setwindowschanged(changedproc proc) {
  const changedproc previous = windowschanged;
  windowschanged = proc;
  return previous;
}

// Gives a size with its origin at 0, 0, not a place on the screen. Two pixels more come off the
// bottom or right when that side has a restriction.
void tqwnd::getWorkingRect(qrect& rect) {
  qrect area;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
  rect = qrect{0, 0, area.bottom - area.top, area.right - area.left};
  if (GDIgetScreenRestriction(2) != 0) rect.bottom -= 2;
  if (GDIgetScreenRestriction(4) != 0) rect.right -= 2;
}

// --- placement ---

void tqwnd::stackwind(const qrect& area, qrect& result) const {
  result = area;
  // n slots 12 pixels apart down the area; a column of slots spans s.
  const int32_t n = std::clamp((area.bottom - area.top) / kSeriesPer, kSeriesLeast, kSeriesMost);
  // One step more than the slots need, which sets the next column apart: 16 slots give 16 * 12 +
  // 12 = 204.
  const int32_t span = n * kCascadeStep + kCascadeStep;
  std::vector<bool> taken(static_cast<size_t>(n));
  // The first pass looks at every document window over the area, later
  // ones only at those in their own column.
  int32_t column = -span;
  int32_t slot = -1;
  // The first pass has a negative column and so no column test. If its slots are all taken, the
  // columns are tried one by one at 0, span, 2 * span and so on.
  for (int32_t pass = 0; slot < 0 && pass <= kCascadeColumnsMax; pass++, column += span) {
    std::fill(taken.begin(), taken.end(), false);
    for (tqwnd* w : windows()) {
      if (w == this || w->kind() != kKindDocument) continue;
      qrect outer;
      w->getwrect(outer);
      if (outer.bottom < area.top || outer.top > area.bottom || outer.right < area.left || outer.left > area.right)
        continue;
      // A window takes the slot its top falls in, not only an exact one: 30 pixels down is 30 / 12
      // = slot 2. Hidden windows count as well.
      const int32_t k = (outer.top - area.top) / kCascadeStep;
      if (k < 0 || k >= n) continue;
      if (column >= 0) {
        const int32_t offset = outer.left - area.left - column;
        if (offset < -kCascadeColumnSlack || offset >= span) continue;
      }
      taken[static_cast<size_t>(k)] = true;
    }
    for (int32_t k = 0; k < n && slot < 0; k++)
      if (!taken[static_cast<size_t>(k)]) slot = k;
    // Leaves before the loop adds span, so column still belongs to the slot that was found.
    if (slot >= 0) break;
  }
  if (slot < 0) slot = 0;
  const int32_t c = std::max(column, 0);
  // For 16 slots, slot 3 moves the top down 36 and the bottom up 12 * 13 = 156. The height lost is
  // 192 for any slot.
  result.top += kCascadeStep * slot;
  result.left += c + kCascadeStep * slot;
  result.bottom -= kCascadeStep * (n - slot);
  result.right -= kCascadeStep * (n - slot);
}

void tqwnd::cascadeWindow(qrect& rect) const {
  qrect area;
  GDIgetScreenRect(kWorkingFlags, &area);
  qrect spot;
  // The max calls keep the area from turning inside out when rect starts beyond the working area.
  // Only the top-left corner of the result is used; the size stays.
  stackwind(qrect{rect.top, rect.left, std::max(area.bottom, rect.top), std::max(area.right, rect.left)}, spot);
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  rect = qrect{spot.top, spot.left, spot.top + h, spot.left + w};
  // A window that would stick out goes to the area's top-left corner at its full size, even if it
  // is larger than the area.
  if (rect.top < area.top || rect.left < area.left || rect.bottom > area.bottom || rect.right > area.right)
    rect = qrect{area.top, area.left, area.top + h, area.left + w};
}

void tqwnd::centreWindow() {
  qrect area;
  GDIgetScreenRect(kWorkingFlags, &area);
  const int32_t aw = area.right - area.left + 1, ah = area.bottom - area.top + 1;
  const int32_t w = mRect.right - mRect.left + 1, h = mRect.bottom - mRect.top + 1;
  // A window as wide or as high as the area stays where it is. One of 200 in an area from 0 to 999
  // gets left 400 and right 599.
  if (w >= aw || h >= ah) return;
  const int32_t left = area.left + (aw - w) / 2, top = area.top + (ah - h) / 2;
  setwrect(qrect{top, left, top + h - 1, left + w - 1}, 1);
}

tqwnd::toolbarproc tqwnd::setToolbarProc(toolbarproc proc) {
  const toolbarproc old = toolbarsvisible;
  toolbarsvisible = proc;
  return old;
}

// Compares the working area with the one last stored and passes the difference on to the windows.
// Without the toolbar callback it does nothing and stores nothing.
void tqwnd::floatWindows() {
  if (!toolbarsvisible) return;
  qrect now;
  getWorkingRect(now);
  const int32_t dw = now.right - smCurrentWorkingRect.right, dh = now.bottom - smCurrentWorkingRect.bottom;
  if (dw == 0 && dh == 0) return;
  smCurrentWorkingRect = now;
  const std::vector<tqwnd*> all = windows();
  for (tqwnd* w : all) {
    if (!isValid(w) || w->mZoomed || w->floatmode == 0) continue;
    qrect r = w->mRect;
    // Starts from the designed size, not the one on screen, so a window held at the least size
    // grows back properly. Designed 30 wide, an area 25 narrower leaves 5 remembered and 20 shown;
    // 25 wider again gives 30.
    r.right = r.left + w->designedwidth - 1;
    r.bottom = r.top + w->designedheight - 1;
    // Two bits for each direction: both set moves the window by the change, one alone stretches
    // it, none leaves it.
    const uint32_t across = w->floatmode & 0x3, down = w->floatmode & 0xC;
    if (across == 0x3) r.left += dw, r.right += dw;
    else if (across) r.right += dw;
    if (down == 0xC) r.top += dh, r.bottom += dh;
    else if (down) r.bottom += dh;
    // Stored before the least size is applied; setfloated then keeps setwrect from overwriting it.
    w->designedwidth = r.right - r.left + 1;
    w->designedheight = r.bottom - r.top + 1;
    r.right = std::max(r.right, r.left + kLeastFloated - 1);
    r.bottom = std::max(r.bottom, r.top + kLeastFloated - 1);
    setfloated(w, r);
  }
}

void hideMenuBar(uchar hide, uchar adjust) {
  // Returns when the bar is already in the state asked for.
  if (IsMenuBarVisible() != (hide != 0)) return;
  const int32_t before = GetThemeMenuBarHeight();
  setMenuBarHidden(hide);
  showMenuBarWindow(hide == 0);
  if (!adjust) return;
  // The windows move up into the strip the bar left, or down out of the
  // one it takes again; the working area follows.
  const int32_t moved = GetThemeMenuBarHeight() - before;
  tqwnd::adjustWindows(1, static_cast<short>(GDIgetScreenRestriction(1) - moved));
  // Stored so that the next floatWindows measures from the area as it is now.
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

// Called after a strip at an edge has changed, with its former size. Edges 1 and 3 shift the
// windows by the difference; 2 and 4 only pull back windows that lie wholly beyond the area.
void tqwnd::adjustWindows(short edge, short oldSize) {
  floatWindows();
  const std::vector<tqwnd*> all = windows();
  if (edge == 1 || edge == 3) {
    // From hideMenuBar this equals the change in the bar's height: if it goes from 24 to 0, d is
    // -24 and the windows move up 24.
    const int32_t d = GDIgetScreenRestriction(edge) - oldSize;
    if (d == 0) return;
    for (tqwnd* w : all) {
      qrect r = w->mRect;
      if (edge == 1) r.top += d, r.bottom += d;
      else r.left += d, r.right += d;
      setfloated(w, r);
    }
    return;
  }
  if (edge != 2 && edge != 4) return;
  const bool bottom = toolbarsvisible && toolbarsvisible(1), right = toolbarsvisible && toolbarsvisible(3);
  if (!bottom && !right) return;
  qrect ref;
  GDIgetScreenRect((bottom ? kScreenLessBottom : 0) | (right ? kScreenLessRight : 0), &ref);
  const int32_t rightstrip = GDIgetScreenRestriction(4), bottomstrip = GDIgetScreenRestriction(2);
  for (tqwnd* w : all) {
    qrect r = w->mRect;
    bool moved = false;
    // Only a window whose left edge has reached the limit moves, by the width of the strip; one
    // that still shows in part stays put.
    if (r.left >= ref.right) r.left -= rightstrip, r.right -= rightstrip, moved = true;
    if (r.top >= ref.bottom) r.top -= bottomstrip, r.bottom -= bottomstrip, moved = true;
    if (moved) setfloated(w, r);
  }
}
