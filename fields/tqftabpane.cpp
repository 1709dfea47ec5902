// The tab pane's panes (numbering, adding, removing, hiding, disabling and
// selecting them, objects on every pane), its tab geometry (row height,
// tab widths, rows, balancing and justification, the one scrolling row
// with its buttons, the pane rectangle), its painting and its input.

#include "fields/tqftabpane.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/data/crbtype.h"
#include "core/util/resources.h"
#include "engine/calc/tokens.h"
#include "engine/tqcmd.h"
#include "fields/bobjarray.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqbobj.h"
#include "fields/tqfpush.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndresource.h"
#include "platform/wndtheme.h"

namespace {

// Keeps an ordered list of pane records, works out the tabs' geometry from it, and swaps what is
// visible as the current tab changes. Two numberings run through the code, both from 1: the real
// number is a pane's place in mPanes, while the shown number skips hidden panes and is what
// mCurTab and mFirstTab hold. Edits to the panes mostly just raise kRecalc; paint settles it
// through doRecalc, which measures tabs, deals them into rows and sets the pane rectangle.
// Painting, hit testing and scrolling then share getTabRect. User clicks and keys pass through
// selectByUser to setTabPane, which exchanges the panes' fields and ends in showPaneObjects.
constexpr uint32_t kFace = 0x80000033u, kShadow = 0x80000034u, kHighlight = 0x80000035u, kShapeLines = 0x80000036u,
                   kDisabledText = 0x80000011u, kDefaultColour = 0x80000031u;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
// Two buttons of 15 with a gap of one pixel make 31. In a clipped row the tabs end 41 before the
// client's right edge, which leaves ten free columns between the last tab pixel and the buttons.
constexpr int32_t kButtonsWidth = 31, kButtonWidth = 15, kButtonsPlace = 41;
// An icon is 16 square but adds 19 to its tab's width, so a little room is left beside it.
constexpr int32_t kIconSide = 16, kIconRoom = 19;
constexpr int16_t kIdeLeftEdge = 10;
// Each further row of round tabs is set in by this much. recalcTabRows reserves the width and
// getTabRect applies the shift, so both must use the same value.
constexpr int32_t kRoundIndent = 10;
constexpr int32_t kResDefaultCaption = 19499;

int32_t fontheight(const GDItextSpecStruct& spec, int32_t* ascent = nullptr) {
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  if (ascent) *ascent = info.ascent;
  return info.ascent + info.descent + info.leading;
}

}  // namespace

// A kind given in the create record wins; without a record, or with none in it, pagePane chooses
// between the two built-in kinds.
tqfTabPane::tqfTabPane(FLDcreateStruct* create, bool pagePane)
    : tqfld(create && create->kind ? create->kind : (pagePane ? kPageKind : kKind), create) {
  // A page has no tab strip: its row height is 0, its pane rectangle is the whole client area, and
  // the mouse and key code here hands everything to the base.
  if (pagePane) mPaneState |= kIsPage;
  setBackgroundFill(0, 0x80000005u, kFace);
}

tqfTabPane::~tqfTabPane() = default;

void tqfTabPane::setDefaults() {
  tqfld::setDefaults();
  // The strip beside the tabs is erased in the face colour, as made.
  setBackgroundFill(0, 0x80000005u, kFace);
  mCurTabColor = kFace;
  mTabColor = kFace;
  mExtraColor1 = 0;
  // Worked out from the shape flags as they stand at this call; setting another shape later does
  // not change this colour by itself.
  mExtraColor2 = (mTabFlags & (kShapeTriangle | kShapeTheme)) ? 0x808080u : 0;
}

// Selects the first shown tab when none was recorded earlier. A tab recorded through setTabPane
// with justRecord is left as it is.
bool tqfTabPane::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  // Its tabs light up under the mouse where the theme tracks it.
  if (!isPage()) setNeedsHot(1);
  mPaneState |= kRecalc;
  if (mPaneCount > 0) {
    // The widths and the pane rectangle must exist before setTabPane runs: it scrolls by
    // getTabRect and places resource fields at the corner of mPaneRect.
    doRecalc();
    if (mCurTab == 0) setTabPane(1, false);
  }
  return true;
}

// ---------------------------------------------------------------- numbering

bool TPCpaneInfo::setToolTipCalcFromText(const locptype& loc, const std::string& text) {
  // The old calculation goes first, so empty text or text that fails to tokenise leaves no
  // calculation behind, and the plain tooltip text is used.
  toolTipCalc = fldval();
  if (text.empty()) return false;
  const str255 t(text.c_str(), kCsetPlatform);
  fldval calc;
  if (calc.toksetcalc(loc, kTokSquare, t.cset(), t.chars(), t.len()) != 0) return false;
  toolTipCalc = calc;
  return true;
}

// With shownOnly, n is a shown number, otherwise a real one. With pane 2 of 3 hidden, n = 2 gives
// pane 3 when shownOnly is set and pane 2 when it is not. The pointer goes into mPanes, so it must
// not be kept across an insertion or removal. Null means there is no such pane.
TPCpaneInfo* tqfTabPane::getTabPane(int16_t n, bool shownOnly) {
  if (n < 1) return nullptr;
  int16_t seen = 0;
  // The count may be lower than the number of records kept, so both bounds are tested.
  for (int16_t i = 0; i < mPaneCount && i < static_cast<int16_t>(mPanes.size()); i++) {
    TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
    if (shownOnly && p.hidden()) continue;
    if (++seen == n) return &p;
  }
  return nullptr;
}

// Turns a shown number into a real one. With pane 2 of 3 hidden, 2 gives 3. Zero or less gives 0,
// but a number past the last shown tab gives the last pane, so callers that need to know the tab
// exists check the range first.
int16_t tqfTabPane::getRealPaneNum(int16_t shown) const {
  if (shown <= 0) return 0;
  int16_t seen = 0;
  for (int16_t i = 0; i < mPaneCount; i++)
    if (!mPanes[static_cast<size_t>(i)].hidden() && ++seen == shown) return static_cast<int16_t>(i + 1);
  return mPaneCount;
}

// The way back from getRealPaneNum: counts the shown panes up to and including n. With pane 2 of 3
// hidden, 3 gives 2. A hidden pane gives the shown tab before it, so 2 gives 1; the answer is 1
// when there is no tab before it or n is past the count.
int16_t tqfTabPane::getTabFromRealNum(int16_t n) const {
  int16_t seen = 0;
  for (int16_t i = 0; i < n && i < mPaneCount; i++)
    if (!mPanes[static_cast<size_t>(i)].hidden()) seen++;
  return seen == 0 || n > mPaneCount ? int16_t{1} : seen;
}

// For a shown pane this is its shown number. For a hidden or unknown pane the loop runs to the
// end, and the answer is one more than the count of shown panes.
int16_t tqfTabPane::getSimTab(int16_t n) const {
  int16_t before = 0;
  for (int16_t i = 0; i < mPaneCount; i++) {
    const TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
    if (i + 1 == n && !p.hidden()) return static_cast<int16_t>(before + 1);
    if (!p.hidden()) before++;
  }
  return static_cast<int16_t>(before + 1);
}

// Takes a real number, not a shown one. The range test comes first and guards the index, so 0 and
// numbers past the end are simply refused.
bool tqfTabPane::canSelTab(int16_t n) const {
  return n >= 1 && n <= mPaneCount && !mPanes[static_cast<size_t>(n - 1)].hidden() &&
         !mPanes[static_cast<size_t>(n - 1)].disabled();
}

// The highest valid shown number; loops over tabs and range tests on mCurTab run up to this rather
// than to mPaneCount.
int16_t tqfTabPane::getPaneShownCount() const {
  int16_t count = 0;
  for (int16_t i = 0; i < mPaneCount; i++)
    if (!mPanes[static_cast<size_t>(i)].hidden()) count++;
  return count;
}

// ---------------------------------------------------------------- panes

int16_t tqfTabPane::insertTabPane(int16_t after) {
  // A record kept beyond the count by a lowered count is dropped from the
  // place a new pane takes.
  if (static_cast<int16_t>(mPanes.size()) > mPaneCount) mPanes.resize(static_cast<size_t>(mPaneCount));
  mPaneCount++;
  // The count has already gone up here. Zero, a negative number or one past the old last pane
  // appends. With three panes, an after of 1 gives index 1, and the new pane is number 2.
  const size_t at = after <= 0 || after >= mPaneCount ? mPanes.size() : static_cast<size_t>(after);
  // Inserting may move the records in memory, so a reference or pointer to a pane has to be taken
  // after this.
  mPanes.insert(mPanes.begin() + static_cast<long>(at), TPCpaneInfo{});
  mPaneState |= kRecalc;
  return static_cast<int16_t>(at + 1);
}

void tqfTabPane::removeTab(int16_t n) {
  if (n < 1 || n > mPaneCount) return;
  // Read before the erase, because a shown number is turned into a real one by counting the
  // records in mPanes.
  const int16_t wasCurrent = currentPane();
  mPanes.erase(mPanes.begin() + (n - 1));
  mPaneCount--;
  // The objects of the pane go with it; those after it move down a pane.
  for (placement& p : mPlaced) {
    if (p.pane == n && tqfld::isValid(p.object, p.unique) && haswindow()) p.object->setVisible(0);
    if (p.pane > n) p.pane--;
  }
  // Cleared so that setTabPane does not take the old tab, whose number may now stand for a
  // different pane, as the one being left.
  mCurTab = 0;
  if (mPaneCount > 0) {
    // The pane that was current stays current, one lower if it came after the removed one: with 4
    // current and 2 removed, 3 is next. If the current pane itself goes, its follower takes its
    // number, and the limit covers the end: removing current pane 4 of 4 gives 3.
    const int16_t next = std::min<int16_t>(wasCurrent > n ? static_cast<int16_t>(wasCurrent - 1) : wasCurrent,
                                           mPaneCount);
    setTabPane(getTabFromRealNum(std::max<int16_t>(next, 1)), false);
  }
  mPaneState |= kRecalc;
  if (haswindow()) inval(nullptr);
}

// Takes a shown number. The order matters: the old pane is noted, the number changes, the old
// pane's fields go, the new pane's are made, the row scrolls, and visibility is set last so that
// it covers the new fields.
void tqfTabPane::setTabPane(int16_t shown, bool justRecord) {
  if (justRecord) {
    // Just the number is kept, without checking that such a tab exists and without touching fields
    // or the window.
    mCurTab = shown;
    return;
  }
  // Must be read before mCurTab changes, or the pane being left could no longer be found.
  const int16_t leaving = currentPane();
  // A number with no shown tab behind it leaves no current tab at all, rather than the nearest
  // one.
  mCurTab = getTabPane(shown, true) ? shown : 0;
  if (!(state(3) & kState3UserDefined)) {
    // Fields built from a window resource live just as long as their pane is current; this pair
    // destroys and rebuilds them. User-defined classes keep their objects and merely change their
    // visibility.
    savePaneFields(leaving);
    loadPaneFields(currentPane());
  }
  // What the panes hold: the one left lets its fields go, the one shown
  // makes them.
  TPCpane* const left = leaving >= 1 && leaving <= mPaneCount ? mPanes[static_cast<size_t>(leaving - 1)].pane : nullptr;
  const int16_t entering = currentPane();
  TPCpane* const entered =
      entering >= 1 && entering <= mPaneCount ? mPanes[static_cast<size_t>(entering - 1)].pane : nullptr;
  // Saving comes before loading. If the same tab is selected again, both pointers name one pane,
  // and its fields are saved and then loaded anew.
  if (left != nullptr) left->saveFields();
  if (entered != nullptr) entered->loadFields();
  if ((mTabFlags & kOneRow) && mCurTab) {
    // Brings the current tab into view in the scrolling row. A tab left of the first visible one
    // becomes the first; otherwise the next line scrolls on while the tab is clipped, stopping at
    // the tab itself even if it is too wide to fit alone.
    if (mCurTab < mFirstTab) mFirstTab = mCurTab;
    qrect t, v;
    while (mFirstTab < mCurTab && getTabRect(mCurTab, &t, nullptr, nullptr, &v, nullptr)) mFirstTab++;
  }
  showPaneObjects();
  if (haswindow()) inval(nullptr);
}

// Deletes the fields that were made from the pane's resource; no values are stored here. Objects
// placed in other ways are not in mResourceFields and stay.
void tqfTabPane::savePaneFields(int16_t pane) {
  for (auto it = mResourceFields.begin(); it != mResourceFields.end();) {
    if (it->pane != pane) {
      ++it;
      continue;
    }
    tqfld* const f = it->object;
    // The stored id is checked along with the pointer, so a field that has already been destroyed
    // elsewhere is not deleted a second time.
    const bool alive = tqfld::isValid(f, it->unique);
    // The record goes before the field does, so the iterator is already at the next entry when the
    // delete runs and no dead pointer is left in the list.
    it = mResourceFields.erase(it);
    if (alive) delete f;
  }
  dropGoneObjects();
}

void tqfTabPane::loadPaneFields(int16_t pane) {
  TPCpaneInfo* p = pane >= 1 && pane <= mPaneCount ? &mPanes[static_cast<size_t>(pane - 1)] : nullptr;
  // A pane without a resource has nothing to build, and without a window there is no parent to
  // build the fields in.
  if (p == nullptr || p->resourceId == 0 || !haswindow()) return;
  uchar ok = 0;
  // The resource is offset by the top left corner of the pane rectangle, so its fields land inside
  // the panes and not under the tabs.
  WNDresource res(p->resourceId, ok, mPaneRect.left, mPaneRect.top, 0);
  if (!ok) return;
  WNDwindowInfo info;
  res.getWindowInfo(info);
  // The part of the window title before a tilde becomes the pane's help id: "abc~Title" gives
  // "abc". Without a tilde the help id is left alone.
  if (const size_t tilde = info.title.find('~'); tilde != std::string::npos) p->helpId = info.title.substr(0, tilde);
  // Remembering the last child is how the new fields are found: whatever follows it after
  // loadFields was made by that call. With no children before, the walk starts at the first child.
  tqfld* const before = lastchild();
  res.loadFields(this, hwnd());
  for (tqfld* f = before ? before->nextsibling() : firstchild(); f; f = f->nextsibling()) {
    // Each field is recorded twice for two purposes: mResourceFields lists what savePaneFields
    // deletes, and mPlaced decides on which pane the field is visible.
    mResourceFields.push_back(placement{f->uniqueid(), f, pane});
    mPlaced.push_back(placement{f->uniqueid(), f, pane});
  }
}

// Appends one pane for each usable item of a comma-separated list, an item being a window resource
// number with an optional "!" and icon number. "200!31,201" asks for resources 200 and 201 and
// gives the first pane icon 31. Items that are not plain numbers, or whose resource cannot be
// loaded, are passed over; the result counts the panes made.
int16_t tqfTabPane::setPanesFromText(const std::string& text) {
  constexpr size_t kMostItem = 15;
  int16_t made = 0;
  size_t at = 0;
  // The equals sign lets empty text and a trailing comma through once more as an empty item, which
  // is then skipped; the step past the comma ends the loop.
  while (at <= text.size() && mPaneCount < kMostPanes) {
    const size_t comma = std::min(text.find(',', at), text.size());
    // An item longer than 15 characters is cut before it is read, but the scan still goes on after
    // its comma.
    const std::string item = text.substr(at, std::min(comma - at, kMostItem));
    at = comma + 1;
    const size_t bang = item.find('!');
    char* end = nullptr;
    const std::string number = item.substr(0, bang);
    const long resource = std::strtol(number.c_str(), &end, 10);
    // The number must use up the whole part before the "!", so "12a" and an empty item are both
    // passed over.
    if (number.empty() || end == nullptr || *end != 0) continue;
    uchar ok = 0;
    WNDresource res(resource, ok, 0, 0, 0);
    if (!ok) continue;
    WNDwindowInfo info;
    res.getWindowInfo(info);
    const int16_t n = insertTabPane(0);
    // The resource's title carries caption and tip together: "General!Common settings" gives the
    // caption "General" and the tip "Common settings".
    const size_t split = info.title.find('!');
    setCaption(n, info.title.substr(0, split));
    // Taken after insertTabPane, since the insertion may have moved the records.
    TPCpaneInfo& p = mPanes[static_cast<size_t>(n - 1)];
    if (split != std::string::npos) p.tooltip = info.title.substr(split + 1);
    p.resourceId = static_cast<int32_t>(resource);
    // A missing, zero or unreadable icon number means no icon, and the pane is still made.
    const long icon = bang == std::string::npos ? 0 : std::strtol(item.c_str() + bang + 1, nullptr, 10);
    if (icon > 0) {
      // One pane with an icon turns icons on for the whole strip; panes without an icon id still
      // get no icon room. No redraw is asked for, because insertTabPane has already raised
      // kRecalc.
      mTabFlags |= kIcons;
      setIcon(n, static_cast<int32_t>(icon), false);
    }
    made++;
  }
  return made;
}

// Drops records whose object no longer exists, judged by pointer and id together. It has to run
// before code follows the pointers in mPlaced, as showPaneObjects, leastSize and the all-panes
// command do.
void tqfTabPane::dropGoneObjects() {
  mPlaced.erase(std::remove_if(mPlaced.begin(), mPlaced.end(),
                               [](const placement& p) { return !tqfld::isValid(p.object, p.unique); }),
                mPlaced.end());
  mAllPanes.erase(std::remove_if(mAllPanes.begin(), mAllPanes.end(),
                                 [](const allpanes& a) { return !tqfld::isValid(a.object, a.unique); }),
                  mAllPanes.end());
}

// The one place that matches visibility to the current pane; code that changes placement, the
// all-panes state or the current tab ends by calling it.
void tqfTabPane::showPaneObjects() {
  dropGoneObjects();
  const int16_t pane = currentPane();
  for (const placement& p : mPlaced) {
    const bool on = isAllPanes(p.object) || p.pane == pane;
    // Being on the right pane is not enough: an object made invisible through its own setting
    // stays hidden when its pane comes up.
    if (p.object->haswindow()) p.object->setVisible(on && !p.object->udInvisible() ? 1 : 0);
  }
  // Background objects: those of other panes are neither painted nor hit.
  if (BOBJarray* objects = bobjarray::contained(this, false))
    for (const auto& o : *objects) {
      const int16_t at = paneNumber(o.get());
      // Number 0 means the object was never put on a pane; such an object counts as belonging to
      // all of them.
      const bool off = at != 0 && at != pane && !isAllPanes(o.get());
      // Objects whose flag already has the right value are left alone, so just those that appear
      // or vanish are redrawn.
      if (off == ((o->moreflags & tqbobj::kMoreOffPane) != 0)) continue;
      o->moreflags = static_cast<uchar>(off ? o->moreflags | tqbobj::kMoreOffPane : o->moreflags & ~tqbobj::kMoreOffPane);
      o->inval();
    }
}

namespace {

// Compares addresses without following the object pointer, so it can be asked about an object that
// may already be gone. No array at all counts as not held.
bool holdsbobj(const BOBJarray* objects, const tqbobj* object) {
  return objects != nullptr && std::any_of(objects->begin(), objects->end(),
                                           [object](const std::unique_ptr<tqbobj>& o) { return o.get() == object; });
}

}  // namespace

// Returns 0 both for an object that is not inside this tab pane and for one that has no placement
// record.
int16_t tqfTabPane::paneNumber(const tqbobj* object) const {
  if (!holdsbobj(bobjarray::contained(this, false), object)) return 0;
  for (const bobjplacement& p : mPlacedBobjs)
    if (p.object == object) return p.pane;
  return 0;
}

// Finds an object's placement record, or null. The pointer goes into mPlacedBobjs and is good
// until that list next changes.
tqfTabPane::bobjplacement* tqfTabPane::placed(const tqbobj* object) {
  const BOBJarray* objects = bobjarray::contained(this, false);
  if (!holdsbobj(objects, object)) return nullptr;
  // Records of objects no longer inside the pane go (their memory may
  // hold a new object).
  mPlacedBobjs.erase(std::remove_if(mPlacedBobjs.begin(), mPlacedBobjs.end(),
                                    [objects](const bobjplacement& p) { return !holdsbobj(objects, p.object); }),
                     mPlacedBobjs.end());
  const auto at = std::find_if(mPlacedBobjs.begin(), mPlacedBobjs.end(), [object](const bobjplacement& p) { return p.object == object; });
  return at == mPlacedBobjs.end() ? nullptr : &*at;
}

bool tqfTabPane::movetopane(tqbobj* object, int16_t pane) {
  if (pane < 1 || pane > mPaneCount || !holdsbobj(bobjarray::contained(this, false), object)) return false;
  // An existing record keeps its everyPane mark: the move then changes the pane the object returns
  // to, not where it is seen now.
  if (bobjplacement* at = placed(object)) at->pane = pane;
  else mPlacedBobjs.push_back(bobjplacement{object, pane, false});
  showPaneObjects();
  return true;
}

bool tqfTabPane::isAllPanes(const tqbobj* object) const {
  return std::any_of(mPlacedBobjs.begin(), mPlacedBobjs.end(),
                     [object](const bobjplacement& p) { return p.object == object && p.everyPane; });
}

// Works just for an object that already has a placement record, so movetopane must come first. The
// record keeps its pane number while the mark is on, and clearing the mark puts the object back on
// that pane.
bool tqfTabPane::setAllPanes(tqbobj* object, bool on) {
  bobjplacement* at = placed(object);
  if (at == nullptr) return false;
  at->everyPane = on;
  showPaneObjects();
  return true;
}

void tqfTabPane::bobjFromRecord(tqbobj* object, crbtype* record) {
  constexpr short kColLink = 29;
  const auto link = static_cast<uint32_t>(record->getlong(kColLink));
  // The pane number is in the upper 16 bits of the column: 0x00020005 gives pane 2.
  int16_t pane = static_cast<int16_t>(link >> 16);
  // A number out of range falls back to the last pane. With no panes this becomes 0, which
  // movetopane refuses, so the object stays without a placement.
  if (pane < 1 || pane > mPaneCount) pane = mPaneCount;
  movetopane(object, pane);
  // An object the all-panes list names is shown on every pane.
  if (std::find(mAllPaneIdents.begin(), mAllPaneIdents.end(), object->ident) != mAllPaneIdents.end())
    setAllPanes(object, true);
}

// Takes a real number. Returns 1 when the pane has the wanted state, also if it had it already,
// and 0 for a bad number or a refused hiding.
int32_t tqfTabPane::setPaneHidden(int16_t n, bool hide) {
  if (n < 1 || n > mPaneCount) return 0;
  TPCpaneInfo& p = mPanes[static_cast<size_t>(n - 1)];
  if (p.hidden() == hide) return 1;
  // Read before the hidden bit changes, because that bit alters how shown numbers map to panes.
  const int16_t current = currentPane();
  p.tabState = static_cast<uchar>(hide ? p.tabState | 0x01 : p.tabState & ~0x01);
  if (hide && n == current) {
    // The first selectable pane becomes current; with none the hiding is
    // refused.
    int16_t first = 0;
    // The pane's hidden bit is already set here, so canSelTab cannot offer the very pane that is
    // going.
    for (int16_t i = 1; i <= mPaneCount && first == 0; i++)
      if (canSelTab(i)) first = i;
    if (first == 0) {
      // Takes the hiding back, so at least the current pane stays in view.
      p.tabState &= static_cast<uchar>(~0x01);
      return 0;
    }
    // The last shown tab going: the one before it becomes current.
    if (getSimTab(n) > getPaneShownCount() && n != 1) {
      int16_t before = 0;
      for (int16_t i = 1; i < n; i++)
        if (canSelTab(i)) before = i;
      if (before) first = before;
    }
    setTabPane(getTabFromRealNum(first), false);
  } else if (current) {
    // The current pane stays the same, but its shown number may not: with pane 3 of 3 current,
    // hiding pane 1 turns shown number 3 into 2.
    setTabPane(getTabFromRealNum(current), false);
  }
  mPaneState |= kRecalc;
  if (haswindow()) inval(nullptr);
  return 1;
}

// A disabled pane keeps its tab and its width, so no recalculation is asked for, just a redraw.
// The return values follow setPaneHidden.
int32_t tqfTabPane::setPaneDisabled(int16_t n, bool disable) {
  if (n < 1 || n > mPaneCount) return 0;
  TPCpaneInfo& p = mPanes[static_cast<size_t>(n - 1)];
  if (p.disabled() == disable) return 1;
  p.tabState = static_cast<uchar>(disable ? p.tabState | 0x02 : p.tabState & ~0x02);
  if (disable && n == currentPane()) {
    int16_t first = 0;
    for (int16_t i = 1; i <= mPaneCount && first == 0; i++)
      if (canSelTab(i)) first = i;
    // If no other pane could take over, the disabling is undone and refused.
    if (first == 0) {
      p.tabState &= static_cast<uchar>(~0x02);
      return 0;
    }
    setTabPane(getTabFromRealNum(first), false);
  }
  if (haswindow()) inval(nullptr);
  return 1;
}

// The path for clicks and keys, taking a shown number. It refuses the current tab, numbers out of
// range and disabled panes, and it asks the field's event before switching; code that must switch
// without an event calls setTabPane directly.
bool tqfTabPane::selectByUser(int16_t shown) {
  if (shown == mCurTab || shown < 1 || shown > getPaneShownCount()) return false;
  const int16_t pane = getRealPaneNum(shown);
  if (!canSelTab(pane)) return false;
  // Holds the real number of the wanted pane while the event runs; mCurTab still names the old tab
  // at that point.
  mSelectingTab = pane;
  const bool events = (state(3) & kState3UserDefined) && !(state(2) & kState2Design);
  // A zero answer from the event keeps the current tab. Without events, in a design or a class
  // that is not user-defined, the switch goes straight ahead.
  const bool ok = !events || doFieldEdwc(kEvTabSelected, this, nullptr) != 0;
  if (ok) {
    setTabPane(shown, false);
    mSelectingTab = 0;
  }
  return ok;
}

bool tqfTabPane::isAllPanes(const tqfld* object) const {
  return std::any_of(mAllPanes.begin(), mAllPanes.end(), [object](const allpanes& a) { return a.object == object; });
}

void tqfTabPane::setAllPanes(tqfld* object, bool on, int16_t homePane) {
  if (!tqfld::isValid(object)) return;
  const auto at = std::find_if(mAllPanes.begin(), mAllPanes.end(), [object](const allpanes& a) { return a.object == object; });
  // The home pane is recorded just when the object joins the list; asking again while it is listed
  // keeps the first home.
  if (on && at == mAllPanes.end()) mAllPanes.push_back(allpanes{object->uniqueid(), object, homePane});
  if (!on && at != mAllPanes.end()) {
    // Copied out first, since the erase destroys the record. The object then goes back to its home
    // pane by an ordinary move.
    const int16_t home = at->homePane;
    mAllPanes.erase(at);
    movetopane(object, home);
  }
  showPaneObjects();
}

// For an object on every pane this is its home pane, not the current one. Zero means the object
// has no pane here, which is how WndProc recognises a newly made child.
int16_t tqfTabPane::paneNumber(tqfld* object) const {
  for (const allpanes& a : mAllPanes)
    if (a.object == object) return a.homePane;
  for (const placement& p : mPlaced)
    if (p.object == object) return p.pane;
  return 0;
}

// Sets the smallest window size from the most demanding pane in each direction, so the limit does
// not change with the current tab. Panes needing 200 by 90 and 120 by 140 give 200 by 190 with the
// tab allowance of 50. The caller makes sure that there is a window and at least one pane.
void tqfTabPane::leastSize(WNDminMaxInfo& info) {
  constexpr int32_t kLeastPaneWidth = 50, kTabsHeight = 50;
  dropGoneObjects();
  int32_t widest = 0, highest = 0;
  for (int16_t pane = 1; pane <= mPaneCount; pane++) {
    std::vector<HWNDstruct*> fields;
    // Objects on every pane count towards each pane's size. Those without a window are left out,
    // as the measurement works on window handles.
    for (const placement& p : mPlaced)
      if ((p.pane == pane || isAllPanes(p.object)) && p.object->haswindow()) fields.push_back(p.object->frameHwnd());
    int32_t w = 0, h = 0;
    WNDgetMinimumSizeWith(hwnd(), fields, w, h);
    widest = std::max(widest, w);
    highest = std::max(highest, h);
  }
  // Without anything to measure the width falls back to 50 rather than 0.
  info.mintrackh = widest != 0 ? widest : kLeastPaneWidth;
  info.mintrackv = highest + (isPage() ? 0 : kTabsHeight);
}

// Compares pointers and does not touch the child, which may be on its way out. mResourceFields is
// left alone, because savePaneFields checks its entries by id.
void tqfTabPane::forgetChild(const tqfld* child) {
  mPlaced.erase(std::remove_if(mPlaced.begin(), mPlaced.end(), [child](const placement& p) { return p.object == child; }),
                mPlaced.end());
  mAllPanes.erase(
      std::remove_if(mAllPanes.begin(), mAllPanes.end(), [child](const allpanes& a) { return a.object == child; }),
      mAllPanes.end());
}

void tqfTabPane::movetopane(tqfld* object, int16_t pane) {
  if (!tqfld::isValid(object) || pane < 1 || pane > mPaneCount) return;
  // An object shown on every pane gets a new home too, so it lands on this pane once it is taken
  // off the others.
  for (allpanes& a : mAllPanes)
    if (a.object == object) a.homePane = pane;
  const auto at = std::find_if(mPlaced.begin(), mPlaced.end(), [object](const placement& p) { return p.object == object; });
  // A field without a record gets one here, so this serves for first placement as well as for
  // moving.
  if (at == mPlaced.end()) mPlaced.push_back(placement{object->uniqueid(), object, pane});
  else at->pane = pane;
  showPaneObjects();
}

// Reads the pane from the upper half of the link column, as for background objects, with the last
// pane as fallback. Without panes the child is left unplaced.
void tqfTabPane::childFromRecord(tqfld* child, crbtype* record) {
  constexpr short kColLink = 29;
  const auto link = static_cast<uint32_t>(record->getlong(kColLink));
  int16_t pane = static_cast<int16_t>(link >> 16);
  if (pane < 1 || pane > mPaneCount) pane = mPaneCount;
  if (pane < 1) return;
  mPlaced.push_back(placement{child->uniqueid(), child, pane});
  // An object the all-panes list names is put on every pane.
  const int32_t ident = child->fieldnumber();
  if (std::find(mAllPaneIdents.begin(), mAllPaneIdents.end(), ident) != mAllPaneIdents.end())
    mAllPanes.push_back(allpanes{child->uniqueid(), child, pane});
  showPaneObjects();
}

void tqfTabPane::setCaption(int16_t n, const std::string& text) {
  if (n < 1 || n > static_cast<int16_t>(mPanes.size())) return;
  // Cut to 255 bytes. The new text changes the tab's width, so a recalculation is flagged, but the
  // redraw is left to the caller.
  mPanes[static_cast<size_t>(n - 1)].caption = text.substr(0, 255);
  mPaneState |= kRecalc;
}

// Without redraw just the number is stored; the caller then has to see to the recalculation, since
// an icon widens its tab.
void tqfTabPane::setIcon(int16_t n, int32_t iconId, bool redraw) {
  if (n < 1 || n > static_cast<int16_t>(mPanes.size())) return;
  mPanes[static_cast<size_t>(n - 1)].iconId = iconId;
  if (redraw) {
    mPaneState |= kRecalc;
    if (haswindow()) inval(nullptr);
  }
}

std::string tqfTabPane::defaultCaption(int16_t n) {
  // The default caption's text with the pane's number in it.
  str255 text;
  rstr(kResDefaultCaption, text);
  text.insertstr(str255(std::to_string(n).c_str(), kCsetPlatform));
  // Converted after the number is in, so the whole caption leaves in the platform's character set.
  if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
  return std::string(text.view());
}

// ---------------------------------------------------------------- geometry

void tqfTabPane::doRecalc() {
  // One call runs the whole chain: recalcTabWidth ends in recalcTabRows, which sets the pane
  // rectangle through initContainRect. The flag is cleared when all of them have run.
  recalcTabWidth();
  mPaneState &= static_cast<uchar>(~kRecalc);
}

// Measures the captions. For a square tab with a caption 40 wide the text width is 40 and the tab
// width 47, or 66 with an icon; a triangle tab gets 43 and 52. Works on its own copy of the text
// settings, as the style may be changed below.
void tqfTabPane::recalcTabWidth() {
  GDItextSpecStruct spec = textspec();
  int32_t ascent = 0;
  fontheight(spec, &ascent);
  const uint32_t shape = mTabFlags & kShapeMask;
  int32_t inset = 0, margin = 7;
  if (mTabFlags & kIdeStyle) {
    inset = ascent / 2;
    margin = 2 * GDIcharWidth('0', &spec);
  } else if (shape == kShapeTriangle) {
    inset = 3;
    margin = 9;
  } else if (shape == kShapeTheme) {
    inset = 5;
    margin = 15;
  }
  // paintTab sets the same style bit for the current round tab. Measuring with it for all tabs
  // keeps the caption fitting when a tab becomes current.
  if (shape == kShapeRound) spec.style |= 1;
  int16_t widest = 0;
  for (int16_t i = 0; i < mPaneCount; i++) {
    TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
    if (p.hidden()) {
      // A hidden pane gets no width, so sums over all panes can include it without a test.
      p.tabWidth = p.textWidth = 0;
      continue;
    }
    const int32_t w = GDItextWidth(reinterpret_cast<const uchar*>(p.caption.data()),
                                   static_cast<int16_t>(p.caption.size()), &spec);
    p.textWidth = static_cast<int16_t>(inset + w);
    p.tabWidth = static_cast<int16_t>(margin + inset + w + ((mTabFlags & kIcons) && p.iconId ? kIconRoom : 0));
    widest = std::max(widest, p.tabWidth);
  }
  // Round tabs all take the width of the widest, and the text width grows by the same amount. With
  // tabs of 40 and 60, the first goes to 60 and its text width from 33 to 53.
  if (shape == kShapeRound)
    for (int16_t i = 0; i < mPaneCount; i++) {
      TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
      if (p.hidden()) continue;
      p.textWidth = static_cast<int16_t>(p.textWidth + widest - p.tabWidth);
      p.tabWidth = widest;
    }
  recalcTabRows();
}

// Handles tabs in the IDE style that all fit in one line. True means rows, left edge and pane
// rectangle are settled, so recalcTabRows stops there.
bool tqfTabPane::centerTabs() {
  if (!(mTabFlags & kIdeStyle) || !haswindow()) return false;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  int32_t sum = 0;
  for (int16_t i = 0; i < mPaneCount; i++) sum += mPanes[static_cast<size_t>(i)].tabWidth;
  const int32_t width = client.right - client.left + 1;
  if (sum < width) {
    // With a client width of 400 and tabs of 300 in all, the left edge is (400 - 300 + 2) / 2 =
    // 51.
    mLeftEdge = static_cast<int16_t>((width - sum + 2) / 2);
    mRowCount = 1;
    // Everything fits, so any scrolling is undone and the buttons go. The kCentred mark also keeps
    // getTabRect from cutting tabs off at the room for the buttons.
    mFirstTab = 1;
    mPaneState = static_cast<uchar>((mPaneState | kCentred) & ~kButtons);
    for (TPCpaneInfo& p : mPanes) p.row = 1;
    initContainRect();
    return true;
  }
  // The tabs no longer fit: the normal left edge comes back before the ordinary row layout uses
  // it.
  mLeftEdge = mDefLeftEdge;
  mPaneState &= static_cast<uchar>(~kCentred);
  return false;
}

// Gives each pane its row, then evens the rows out. Needs the tab widths from recalcTabWidth, and
// for several rows it stretches them, so it must not run twice on the same widths.
void tqfTabPane::recalcTabRows() {
  if (centerTabs()) return;
  const uchar before = mRowCount;
  // One row is enough for the scrolling style and for pages; without a window there is no width to
  // break the rows at.
  if ((mTabFlags & kOneRow) || isPage() || !haswindow()) {
    mRowCount = 1;
    for (TPCpaneInfo& p : mPanes) p.row = 1;
    initContainRect();
    return;
  }
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const uint32_t shape = mTabFlags & kShapeMask;
  // Square tabs begin 2 pixels in, and the current one reaches 2 further to the right, so 4 are
  // held back.
  if (shape == 0) client.right -= 4;
  if (shape == kShapeRound) client.right -= 1;
  const int32_t available = client.right - client.left + 1 - mLeftEdge;
  // Rows in order, a new one when a tab (but the first) does not fit.
  uchar rows = 1;
  int32_t left = available;
  int32_t indent = 0;
  for (int16_t i = 0; i < mPaneCount; i++) {
    TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
    // Each tab takes its width and one pixel. With 200 available and tabs of 90, 80 and 60, what
    // is left goes 109, 28, -33: the third tab opens row 2, which then has 139 left.
    left -= p.tabWidth + 1;
    // The first tab stays in row 1 even if it is too wide, so no row is left empty before it, and
    // a hidden pane cannot open a row.
    if (left < 0 && i > 0 && p.tabWidth > 0) {
      rows++;
      // The further a round row lies from the first, the less width it has.
      if (shape == kShapeRound) indent += kRoundIndent;
      left = available - indent - p.tabWidth - 1;
    }
    p.row = rows;
  }
  if (rows > 1) {
    // The last two rows balanced: tabs move down while the row above holds
    // two more and the last row still fits.
    const int32_t avail = available - (shape == kShapeRound ? kRoundIndent * (rows - 1) : 0);
    // Each pass moves the last tab of the row above to the front of the last row, which keeps the
    // tab order. Where the width allows, rows of 5 and 1 become 4 and 2, then 3 and 3, and the
    // loop stops. Since the difference shrinks by two each time, it comes to an end.
    for (;;) {
      int16_t above = 0, last = 0, lastOfAbove = -1, firstOfLast = -1;
      int32_t w = shape == kShapeRound ? 20 * (rows - 1) : 0;
      for (int16_t i = 0; i < mPaneCount; i++) {
        const TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
        if (p.hidden()) continue;
        if (p.row == rows - 1) {
          above++;
          lastOfAbove = i;
        } else if (p.row == rows) {
          last++;
          w += p.tabWidth + 1;
          if (firstOfLast < 0) firstOfLast = i;
        }
      }
      const int32_t reserve =
          rows > 2 ? 20 * (rows - 2) : (firstOfLast >= 0 ? mPanes[static_cast<size_t>(firstOfLast)].tabWidth + 1 : 0);
      if (above >= last + 2 && lastOfAbove >= 0 && w + reserve < avail)
        mPanes[static_cast<size_t>(lastOfAbove)].row = rows;
      else
        break;
    }
    // Every row justified to the available width.
    for (uchar r = 1; r <= rows; r++) {
      int32_t sum = 0, count = 0, last = -1;
      for (int16_t i = 0; i < mPaneCount; i++) {
        const TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
        if (p.hidden() || p.row != r) continue;
        sum += p.tabWidth + 1;
        count++;
        last = i;
      }
      // The free width is shared evenly, and the last tab takes the remainder: 17 over five tabs
      // gives 3 each and 5 for the last. A row that is already full is left as it is.
      const int32_t spare = avail - sum;
      if (spare <= 0 || count == 0) continue;
      for (int16_t i = 0; i < mPaneCount; i++) {
        TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
        if (p.hidden() || p.row != r) continue;
        p.tabWidth = static_cast<int16_t>(p.tabWidth + spare / count + (i == last ? spare % count : 0));
      }
    }
  }
  mRowCount = rows;
  if (rows != before || true) initContainRect();
}

// Sets the row height and, once there is a window, the rectangle left for the panes. It relies on
// mRowCount, so the rows must be settled first.
void tqfTabPane::initContainRect() {
  const GDItextSpecStruct& spec = textspec();
  int32_t ascent = 0;
  const int32_t fh = fontheight(spec, &ascent);
  const uint32_t shape = mTabFlags & kShapeMask;
  if (isPage()) {
    mRowHeight = 0;
    mRowCount = 1;
  } else if (mTabFlags & kIdeStyle) {
    mRowHeight = static_cast<int16_t>(2 * ascent >= 20 ? 23 : 18);
  } else if (shape == kShapeTriangle || shape == kShapeTheme) {
    mRowHeight = static_cast<int16_t>(fh + 4);
  } else {
    // With a font height of 13, square and round tabs are 25 high, while triangle and theme tabs
    // above are 17.
    mRowHeight = static_cast<int16_t>(2 * fh - 1);
  }
  // The scroll buttons are 17 high, so the single row gets at least 20 whatever the font.
  if ((mTabFlags & kOneRow) && !isPage()) mRowHeight = std::max<int16_t>(mRowHeight, 20);
  if (!haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // Rectangles here include their right and bottom edges, hence the extra one.
  const int32_t w = client.right - client.left + 1, h = client.bottom - client.top + 1;
  const int32_t strip = mRowCount * mRowHeight;
  const bool bottom = (mTabFlags & kPosBottom) != 0;
  if (isPage()) {
    mPaneRect = qrect{0, 0, h - 1, w - 1};
  } else if (mTabFlags & kIdeStyle) {
    mPaneRect = bottom ? qrect{2, 2, h - 1 - strip - 8 - 2, w - 3} : qrect{strip + 8 + 2, 2, h - 3, w - 3};
  } else {
    // A qrect lists top, left, bottom, right. For square tabs on top with a strip of 25 in a
    // client 300 wide and 200 high, the panes get top 27, left 3, bottom 195, right 295.
    mPaneRect = bottom ? qrect{5, 3, h - 1 - strip - 7, w - 5} : qrect{strip + 2, 3, h - 5, w - 5};
  }
}

// The shared source of tab positions for painting, hit testing and scrolling. Takes a shown number
// and fills whichever outputs are not null. True means the tab is cut off in the scrolling row,
// not that the tab exists; tab widths, rows and row height must be up to date.
bool tqfTabPane::getTabRect(int16_t shown, qrect* tab, qrect* text, qrect* icon, qrect* visible, posninfo* posn) {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  TPCpaneInfo* p = getTabPane(shown, true);
  if (p == nullptr) {
    // An empty rectangle is one whose right edge lies before its left. For an unknown tab just
    // this output is set; the others keep what the caller had in them.
    if (tab) *tab = qrect{0, 0, -1, -1};
    return false;
  }
  const uint32_t shape = mTabFlags & kShapeMask;
  const bool ide = (mTabFlags & kIdeStyle) != 0;
  const bool bottom = (mTabFlags & kPosBottom) != 0;
  const int32_t inset = shape == 0 && !ide ? 2 : 0;
  // Neighbours in the IDE and triangle styles cover each other slightly: after a triangle tab 52
  // wide the next one starts 52 - 3 + 1 = 50 further on.
  const int32_t overlap = ide ? 2 : (shape == kShapeTriangle ? 3 : 0);
  qrect r{inset, client.left + inset + mLeftEdge, inset + mRowHeight - (shape == 0 && !ide ? 4 : 0), 0};
  // The row's distance from the current tab's row: the current row lies
  // next to the panes, the others keep their cyclic order behind it.
  int32_t u = bottom ? mRowCount : 1;
  if (mRowCount > 1 && mCurTab) {
    const TPCpaneInfo* cur = getTabPane(mCurTab, true);
    uchar row = cur ? cur->row : 1;
    int32_t changes = 0;
    const int16_t count = getPaneShownCount();
    // Walks the shown tabs in a circle from the current one and counts row changes until it meets
    // this tab's row. With three rows and the current tab in row 2, row 3 is one change away and
    // row 1 two. With tabs on top, row 2 then lies next to the panes, row 3 above it and row 1 at
    // the top. The limit on changes ends the walk.
    for (int16_t s = mCurTab; row != p->row && changes < mRowCount; s = static_cast<int16_t>(s % count + 1)) {
      const TPCpaneInfo* q = getTabPane(static_cast<int16_t>(s % count + 1), true);
      if (q && q->row != row) {
        row = q->row;
        changes++;
      }
    }
    u = bottom ? mRowCount - changes : 1 + changes;
    if (bottom) r.top += (u - 1) * mRowHeight;
    else r.top += (mRowCount - u) * mRowHeight;
    r.bottom = r.top + mRowHeight - (shape == 0 && !ide ? 4 : 0);
  } else if (bottom) {
    r.top = client.bottom - mRowHeight * mRowCount;
    r.bottom = r.top + mRowHeight - (shape == 0 && !ide ? 4 : 0);
  }
  if (bottom && mRowCount == 1) {
    r.top = client.bottom - mRowHeight + 1;
    r.bottom = client.bottom - inset;
  }
  if (shape == kShapeRound) r.left += kRoundIndent * (bottom ? mRowCount - u : u - 1);
  r.right = r.left + p->tabWidth;
  bool first = true;
  // Shifts the tab past those before it in its own row. Counting stops at mFirstTab, so tabs that
  // are scrolled away take no room.
  for (int16_t s = static_cast<int16_t>(shown - 1); s >= mFirstTab; s--) {
    const TPCpaneInfo* q = getTabPane(s, true);
    if (q && q->row == p->row) {
      r.left += q->tabWidth - overlap + 1;
      r.right += q->tabWidth - overlap + 1;
      first = false;
    }
  }
  if (posn) {
    posn->firstInRow = first;
    posn->inLastRow = u == (bottom ? 1 : mRowCount);
  }
  const bool current = shown == mCurTab;
  // The current square tab is 2 wider on each side and covers the edges of its neighbours.
  if (!ide && shape == 0 && current) {
    r.left -= 2;
    r.right += 2;
  }
  if (icon) {
    *icon = qrect{0, 0, -1, -1};
    if ((mTabFlags & kIcons) && p->iconId) {
      const int32_t left = r.left + 4 + ((shape == kShapeTriangle || shape == kShapeTheme) ? 6 : 0);
      // Centred in the tab's height; the lower limit of 0 keeps it from starting above a tab that
      // is lower than the icon.
      const int32_t top = r.top + std::max(0, (r.bottom - r.top + 1 - kIconSide) / 2);
      *icon = qrect{top, left, top + kIconSide - 1, left + kIconSide - 1};
    }
  }
  if (text) {
    *text = r;
    // The caption starts after the icon and a small gap; without an icon it keeps the tab's left
    // edge.
    if ((mTabFlags & kIcons) && p->iconId) text->left = r.left + 4 + kIconSide + 2;
    text->left += shape == kShapeTriangle ? 3 : shape == kShapeTheme ? 7 : 0;
    text->left += shape == 0 ? 3 : 2;
    const int32_t fh = fontheight(textspec());
    text->top = r.top + std::max(0, (r.bottom - r.top + 1 - fh) / 2);
    text->bottom = text->top + fh - 1;
  }
  // Raised after icon and caption have been placed, so those stay level with the ones on the other
  // tabs.
  if (!ide && shape == 0 && current) r.top -= 2;
  if (tab) *tab = r;
  bool clipped = false;
  qrect vis = r;
  // The room for the buttons is held back even while they are not shown: a tab reaching into it
  // counts as clipped, and that is what makes paint bring the buttons up.
  if ((mTabFlags & kOneRow) && !(mPaneState & kCentred)) {
    const int32_t limit = client.right - kButtonsPlace;
    if (vis.right > limit) {
      vis.right = limit;
      clipped = true;
    }
    // A tab that begins beyond the limit has nothing to show; paintTab skips it, and tabAtPoint
    // cannot hit it.
    if (vis.right < vis.left) vis = qrect{0, 0, -1, -1};
  }
  if (visible) *visible = vis;
  return clipped;
}

// Item 0 is the whole tab strip, 1 both scroll buttons, 2 the left and anything else the right
// one. The strip is given every time, the buttons just while kButtons is set; on false the
// rectangle is not filled.
bool tqfTabPane::getTabButtonRect(int item, qrect* r) {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  const bool bottom = (mTabFlags & kPosBottom) != 0;
  qrect band = client;
  const int32_t strip = mRowHeight * mRowCount;
  if (bottom) band.top = client.bottom - strip + 1;
  else band.bottom = client.top + strip - 1;
  if (item == 0) {
    *r = band;
    return true;
  }
  if (!(mPaneState & kButtons)) return false;
  const int32_t rowBottom = bottom ? band.top + mRowHeight - 2 : band.top + strip - 2;
  // With the strip's right edge at 299 the pair covers 269 to 299, the left button 269 to 283 and
  // the right one 285 to 299.
  qrect both{rowBottom - 16, band.right - kButtonsWidth + 1, rowBottom, band.right};
  if (item == 1) *r = both;
  else if (item == 2) *r = qrect{both.top, both.left, both.bottom, both.left + kButtonWidth - 1};
  else *r = qrect{both.top, both.right - kButtonWidth + 1, both.bottom, both.right};
  return true;
}

// Returns a shown number, or 0 for no tab. It tests the visible part, so a tab cut off under the
// buttons is not hit there, and where tabs overlap the lower number wins.
int16_t tqfTabPane::tabAtPoint(const qpoint& p) {
  const int16_t count = getPaneShownCount();
  for (int16_t s = mFirstTab; s <= count; s++) {
    qrect tab, vis;
    getTabRect(s, &tab, nullptr, nullptr, &vis, nullptr);
    if (p.h >= vis.left && p.h <= vis.right && p.v >= vis.top && p.v <= vis.bottom) return s;
  }
  return 0;
}

// ---------------------------------------------------------------- painting

uint32_t tqfTabPane::facecolour(uint32_t c) const { return GDIresolveColor(c == kDefaultColour ? kFace : c); }

uint32_t tqfTabPane::hotcolour(uint32_t colour) {
  // The system's tab face gives the theme's hot face.
  if (colour == kDefaultColour || (colour & 0x80000000u)) return theme::kFaceHot;
  // A colour of the user's own: half way to white.
  const uint32_t face = GDIresolveColor(colour);
  // Each colour channel goes half way to 255 by itself: 0x80 becomes (128 + 255) / 2 = 191, or
  // 0xBF.
  uint32_t lit = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (face >> shift) & 0xFF;
    lit |= ((c + 0xFF) / 2) << shift;
  }
  return lit;
}

bool tqfTabPane::eraseBackGround(HWNDstruct* h, HDCstruct* dc) {
  (void)dc;
  // True for the tab pane's own window, where paint fills both the strip and the panes itself.
  return h == hwnd();
}

void tqfTabPane::paintFrame(HDCstruct* dc) {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const bool bottom = (mTabFlags & kPosBottom) != 0;
  const int32_t strip = mRowHeight * mRowCount;
  // The part of the client area beside the strip; the tabs are painted afterwards, over its edge.
  qrect f = bottom ? qrect{client.top, client.left, client.bottom - strip, client.right}
                   : qrect{client.top + strip, client.left, client.bottom, client.right};
  theme::fill(dc, f, facecolour(mCurTabColor));
  if (state(2) & kState2Design) {
    // The design's grid on the pane, inside its edges.
    constexpr int32_t kEdge = 2;
    WNDpaintStruct pane;
    pane.dc = dc;
    // Drawn after the fill, which would cover it, and before the edge lines, from which it keeps 2
    // pixels away.
    pane.paint = qrect{f.top + kEdge, f.left + kEdge, f.bottom - kEdge, f.right - kEdge};
    flddesignsvc().paintgrid(this, hwnd(), &pane);
  }
  if (mTabFlags & kIdeStyle) {
    theme::drawTabPane(dc, f);
    return;
  }
  const uint32_t hi = GDIresolveColor(kHighlight), sh = GDIresolveColor(kShadow);
  // Highlight on top and left, black and shadow on bottom and right make the pane look raised. The
  // order counts where lines meet, as later ones cover earlier ones.
  theme::line(dc, f.left, f.top, f.right, f.top, hi);
  theme::line(dc, f.left, f.top, f.left, f.bottom, hi);
  theme::line(dc, f.left, f.bottom, f.right, f.bottom, kBlack);
  theme::line(dc, f.right, f.top, f.right, f.bottom, kBlack);
  theme::line(dc, f.left + 1, f.bottom - 1, f.right - 1, f.bottom - 1, sh);
  theme::line(dc, f.right - 1, f.top + 1, f.right - 1, f.bottom - 1, sh);
}

// Draws one tab inside its visible rectangle: face, edges, icon, then caption. The clip rectangle
// is saved and put back at the end, so the next tab and the buttons are not cut by it.
void tqfTabPane::paintTab(HDCstruct* dc, int16_t shown, bool current) {
  qrect tab, text, icon, vis;
  posninfo posn;
  getTabRect(shown, &tab, &text, &icon, &vis, &posn);
  if (vis.right < vis.left) return;
  const TPCpaneInfo* p = getTabPane(shown, true);
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  const uint32_t shape = mTabFlags & kShapeMask;
  const bool bottom = (mTabFlags & kPosBottom) != 0;
  // The current tab reaches over the frame's edge into its pane.
  if (current) {
    if (bottom) vis.top -= 3;
    else vis.bottom += 3;
  }
  GDIintersectClipRect(dc, &vis);
  uint32_t face = facecolour(current ? mCurTabColor : mTabColor);
  // The current tab does not light up under the mouse, as clicking it would do nothing.
  if (!current && shown == mHotTab) face = hotcolour(mTabColor);
  const uint32_t hi = GDIresolveColor(kHighlight), sh = GDIresolveColor(kShadow);
  if (mTabFlags & kIdeStyle) {
    theme::drawTab(dc, tab, current, bottom);
  } else if (shape == kShapeTriangle || shape == kShapeTheme) {
    // A trapezoid whose foot meets the panes.
    const int32_t s = 6;
    qpoint pts[4];
    // Head is the outer edge and foot the one at the panes, so the same drawing serves tabs on top
    // and at the bottom. In the points below the vertical value comes first.
    const int32_t head = bottom ? tab.bottom : tab.top, foot = bottom ? tab.top : tab.bottom;
    pts[0] = qpoint{static_cast<int16_t>(foot), static_cast<int16_t>(tab.left)};
    pts[1] = qpoint{static_cast<int16_t>(head), static_cast<int16_t>(tab.left + s)};
    pts[2] = qpoint{static_cast<int16_t>(head), static_cast<int16_t>(tab.right - s)};
    pts[3] = qpoint{static_cast<int16_t>(foot), static_cast<int16_t>(tab.right)};
    GDIsetTextColor(dc, face);
    GDIsetForeColor(dc, face);
    GDIfillPoly(dc, pts, 4);
    const uint32_t lines = GDIresolveColor(kShapeLines);
    theme::line(dc, tab.left, foot, tab.left + s, head, lines);
    theme::line(dc, tab.left + s, head, tab.right - s, head, lines);
    theme::line(dc, tab.right - s, head, tab.right, foot, sh);
  } else if (shape == kShapeRound) {
    const int32_t head = bottom ? tab.bottom : tab.top;
    theme::fill(dc, qrect{tab.top + (bottom ? 0 : 2), tab.left, tab.bottom - (bottom ? 2 : 0), tab.right}, face);
    theme::fill(dc, qrect{head, tab.left + 2, head, tab.right - 2}, GDIresolveColor(kShapeLines));
    theme::line(dc, tab.left, tab.top + 2, tab.left, tab.bottom, GDIresolveColor(kShapeLines));
    theme::line(dc, tab.right, tab.top + 2, tab.right, tab.bottom, sh);
    theme::line(dc, tab.left + 1, head + (bottom ? -1 : 1), tab.left + 1, head + (bottom ? -1 : 1),
                GDIresolveColor(kShapeLines));
    theme::line(dc, tab.right - 1, head + (bottom ? -1 : 1), tab.right - 1, head + (bottom ? -1 : 1), sh);
  } else {
    // Square: highlight up the left and along the head, black down the
    // right, the corners cut; the current tab merges with the pane.
    qrect inner = tab;
    // The fill and the side lines run on past the tab's own bottom, over the frame's highlight, so
    // no line separates the current tab from its pane.
    if (current) {
      if (bottom) inner.bottom += 1;
      else inner.bottom += 3;
    }
    theme::fill(dc, qrect{inner.top + 1, inner.left + 1, inner.bottom, inner.right - 1}, face);
    const int32_t head = bottom ? tab.bottom : tab.top;
    theme::line(dc, tab.left, tab.top + 2, tab.left, inner.bottom, hi);
    theme::line(dc, tab.left + 2, head, tab.right - 2, head, bottom ? kBlack : hi);
    theme::line(dc, tab.left + 1, head + (bottom ? -1 : 1), tab.left + 1, head + (bottom ? -1 : 1), hi);
    theme::line(dc, tab.right, tab.top + 2, tab.right, inner.bottom, kBlack);
    theme::line(dc, tab.right - 1, tab.top + 1, tab.right - 1, inner.bottom, sh);
    // The focus rectangle is drawn for square tabs, when the field has the focus and its tabs may
    // take it.
    if (current && hasfocus() && (mTabFlags & kTakesFocus)) {
      qrect f{text.top - 1, text.left - 2, text.bottom + 1, text.right - 3};
      drawFocusRect(hwnd(), dc, &f, 1);
    }
  }
  if (icon.right >= icon.left) GDIdrawManagedIcon(dc, p->iconId, icon, 0, false, 2, 2, nullptr);
  // A tab greys out when its own pane is disabled and also when the whole field is inactive.
  const bool grey = p->disabled() || !isActive();
  GDItextSpecStruct spec = textspec();
  if (current && shape == kShapeRound) spec.style |= 1;
  GDIstartText(dc, &spec);
  GDIsetTextColor(dc, GDIresolveColor(grey ? kDisabledText : spec.colour));
  // Tabs in several rows are stretched and round ones widened, so their captions are centred in
  // the whole tab; a caption 40 wide in a tab from 10 to 109 starts at 40. Other tabs start it at
  // the text rectangle, clear of the icon.
  const bool centre = (mTabFlags & kIdeStyle) || mRowCount > 1 || shape == kShapeRound;
  const auto n = static_cast<int16_t>(p->caption.size());
  const auto* t = reinterpret_cast<const uchar*>(p->caption.data());
  int32_t x = text.left;
  if (centre) {
    const int32_t w = GDItextWidth(t, n, &spec);
    x = tab.left + (tab.right - tab.left + 1 - w) / 2;
  }
  GDIdrawText(dc, x, text.top, t, n, kJstLeft);
  GDIendText(dc, &spec);
  GDIsetClipRect(dc, &saved);
}

void tqfTabPane::paintButtons(HDCstruct* dc) {
  qrect l, r;
  // getTabButtonRect refuses while the buttons are off, so nothing is drawn then.
  if (!getTabButtonRect(2, &l) || !getTabButtonRect(3, &r)) return;
  const uint32_t sh = GDIresolveColor(kShadow);
  for (int b = 0; b < 2; b++) {
    const qrect& box = b == 0 ? l : r;
    const bool pressed = (mPaneState & (b == 0 ? kLeftPressed : kRightPressed)) != 0;
    theme::fill(dc, box, facecolour(mCurTabColor));
    theme::frame(dc, box, kBlack);
    theme::line(dc, box.left + 1, box.top + 1, box.right - 1, box.top + 1, pressed ? sh : kWhite);
    theme::line(dc, box.left + 1, box.top + 1, box.left + 1, box.bottom - 1, pressed ? sh : kWhite);
    // A pressed button shifts its arrow one pixel down and right, along with the shadowed edges.
    qrect arrow{box.top + 4 + (pressed ? 1 : 0), box.left + 4 + (pressed ? 1 : 0), box.bottom - 4 + (pressed ? 1 : 0),
                box.right - 4 + (pressed ? 1 : 0)};
    theme::triangle(dc, arrow, b == 0 ? theme::arrow::left : theme::arrow::right, kBlack);
  }
}

// Paints from back to front: strip, pane frame, other tabs, current tab, buttons. Without a paint
// record or for another window it draws nothing and still answers true.
bool tqfTabPane::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr || h != hwnd()) return true;
  // Edits to the panes just raise the flag, so many changes cost one layout. It must run before
  // the strip is fetched, as that depends on the row height and count.
  if (mPaneState & kRecalc) doRecalc();
  HDCstruct* dc = ps->dc;
  qrect client;
  WNDgetClientRect(h, &client);
  // The strip takes the field's own fill, the panes the face colour.
  qrect strip;
  getTabButtonRect(0, &strip);
  eraseBackGroundRect(h, dc, strip);
  // A page has neither tabs nor frame: just its face and, in a design, the grid.
  if (isPage()) {
    theme::fill(dc, client, facecolour(mCurTabColor));
    if (state(2) & kState2Design) flddesignsvc().paintgrid(this, h, ps);
    return true;
  }
  paintFrame(dc);
  const int16_t count = getPaneShownCount();
  bool clipped = false;
  for (int16_t s = mFirstTab; s <= count; s++) {
    // The current tab is left for last, so it lies over its neighbours and the frame's edge.
    if (s == mCurTab) continue;
    qrect t, v;
    clipped |= getTabRect(s, &t, nullptr, nullptr, &v, nullptr);
    paintTab(dc, s, false);
  }
  if (mCurTab >= mFirstTab && mCurTab <= count) {
    qrect t, v;
    clipped |= getTabRect(mCurTab, &t, nullptr, nullptr, &v, nullptr);
    paintTab(dc, mCurTab, true);
  }
  // The buttons are needed while a tab is cut off on the right or scrolled away on the left. The
  // second test keeps them when the row is scrolled to its end, so the user can get back. Hit
  // tests use the state settled here.
  if (clipped || mFirstTab > 1) mPaneState |= kButtons;
  else mPaneState &= static_cast<uchar>(~kButtons);
  if ((mTabFlags & kOneRow) && (mPaneState & kButtons)) paintButtons(dc);
  return true;
}

// ---------------------------------------------------------------- input

bool tqfTabPane::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // Pages, designs and empty tab panes have no tab handling here; clicks on tabs in a design are
  // dealt with in WndProc.
  if (point == nullptr || isPage() || (state(2) & kState2Design) || mPaneCount == 0)
    return tqfld::mouse(h, msg, k, point, mayRunMethods);
  if (msg == kWMmouseMove && !(mPaneState & kTracking)) {
    if (trackHotTab(h, *point)) return true;
    return tqfld::mouse(h, msg, k, point, mayRunMethods);
  }
  // Anything but a move ends the hot tab.
  dropHotTab();
  if (msg == kWMlButtonUp) {
    mAttribTab = 0;
    // Read before the bits are cleared below, so that a release redraws just when a button was
    // held.
    const bool pressed = (mPaneState & (kLeftPressed | kRightPressed | kTracking)) != 0;
    // The timer and the capture are given back just if a scroll button took them.
    if (mPaneState & kTracking) {
      WNDkillTimer(h, kRepeatTimer);
      WNDreleaseCapture(kCaptureMouse);
    }
    mPaneState &= static_cast<uchar>(~(kLeftPressed | kRightPressed | kTracking));
    mHeldButton = 0;
    if (pressed) inval(nullptr);
    return true;
  }
  // While a scroll button is held the mouse may leave it and come back:
  // only the button pressed first is pressed again.
  if (msg == kWMmouseMove && (mPaneState & kTracking)) {
    const uchar was = mPaneState;
    const uchar bit = mHeldButton == kButtonLeft ? kLeftPressed : kRightPressed;
    // Off the held button the pressed bit goes, and repeatStep then pauses; the timer and the
    // capture stay, so coming back resumes the scrolling.
    mPaneState = static_cast<uchar>(buttonAt(*point) == mHeldButton ? mPaneState | bit : mPaneState & ~bit);
    if (mPaneState != was) inval(nullptr);
    return true;
  }
  // A double click counts as a press, so quick clicks on a scroll button each make a step.
  if (msg != kWMlButtonDown && msg != kWMlButtonDblClk) return tqfld::mouse(h, msg, k, point, mayRunMethods);
  // The scroll buttons step the first visible tab, again every 10 ticks
  // while the button is held.
  if (const uchar button = buttonAt(*point)) {
    mHeldButton = button;
    mPaneState |= static_cast<uchar>((button == kButtonLeft ? kLeftPressed : kRightPressed) | kTracking);
    // The first step comes at once and the timer brings the others. The capture makes sure the
    // release is seen here even when the mouse has left the window.
    stepTabs(button);
    WNDsetCapture(h, kCaptureMouse);
    WNDsetTimer(h, kRepeatTimer, kRepeatMs, nullptr);
    inval(nullptr);
    return true;
  }
  const int16_t tab = tabAtPoint(*point);
  // The click counts as handled even when the tab is current or disabled, or methods may not run
  // now; it just does not switch.
  if (tab && tab != mCurTab && canSelTab(getRealPaneNum(tab)) && mayRunMethods) selectByUser(tab);
  return true;
}

// Returns true when the move has been dealt with. It does nothing while a recalculation is due,
// since tabAtPoint would work with old widths.
bool tqfTabPane::trackHotTab(HWNDstruct* h, const qpoint& p) {
  if (h != hwnd() || (mPaneState & kRecalc)) return false;
  const bool captured = WNDhasCapture(h, kCaptureMouse);
  // Tracking begins just when the field wants it; once the capture is held, moves are followed
  // until the mouse leaves the tabs.
  if (!captured && !needsHot()) return false;
  const int16_t tab = tabAtPoint(p);
  if (tab == 0 || !canSelTab(getRealPaneNum(tab))) {
    // Off the tabs (or over a disabled one) nothing is hot.
    if (mHotTab == 0 && !isHot()) return false;
    dropHotTab();
    return true;
  }
  if (!captured) {
    // Without the capture, moves outside the window would not arrive and the tab would stay lit.
    WNDsetCapture(h, kCaptureMouse);
    setHot(1);
  }
  if (tab != mHotTab) {
    mHotTab = tab;
    inval(nullptr);
  }
  return true;
}

void tqfTabPane::dropHotTab() {
  const bool was = mHotTab != 0;
  mHotTab = 0;
  // Gives the capture back just when hot tracking had set the hot state, so the capture of a held
  // scroll button is not taken away here.
  if (state(1) & kState1Hot) {
    setHot(0);
    if (haswindow() && WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  }
  if (was) inval(nullptr);
}

// Returns 0 when the point is off the buttons or they are not shown. The one-pixel gap between
// them counts as the right button.
uchar tqfTabPane::buttonAt(const qpoint& p) {
  qrect both, left;
  if (!getTabButtonRect(1, &both) || p.h < both.left || p.h > both.right || p.v < both.top || p.v > both.bottom)
    return 0;
  getTabButtonRect(2, &left);
  return p.h <= left.right ? kButtonLeft : kButtonRight;
}

// Moves the first visible tab by one and says whether it moved; the caller redraws. Going back
// stops at tab 1.
bool tqfTabPane::stepTabs(uchar button) {
  if (button == kButtonLeft) {
    if (mFirstTab <= 1) return false;
    mFirstTab--;
    return true;
  }
  // Forward only while the last shown tab is clipped.
  qrect t, v;
  if (!getTabRect(getPaneShownCount(), &t, nullptr, nullptr, &v, nullptr)) return false;
  mFirstTab++;
  return true;
}

void tqfTabPane::repeatStep(HWNDstruct* h) {
  // Also ends the repeating when the mouse button is found up, in case its release never came
  // here.
  if (!(mPaneState & kTracking) || !WNDmouseLeftButtonDown()) {
    WNDkillTimer(h, kRepeatTimer);
    return;
  }
  const uchar bit = mHeldButton == kButtonLeft ? kLeftPressed : kRightPressed;
  // The timer runs on while the mouse is off the button or the row is at its end; there is just no
  // step and no redraw.
  if ((mPaneState & bit) && stepTabs(mHeldButton)) inval(nullptr);
}

bool tqfTabPane::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || isPage() || (state(2) & kState2Design) || mPaneCount == 0)
    return tqfld::key(h, msg, k, mayRunMethods);
  const vchar v = k->getvchar();
  const int16_t count = getPaneShownCount();
  int16_t to = 0;
  if (v == vkTab && k->iscontrol() && !k->isoption()) {
    // The next (previous) enabled tab, wrapping once.
    int16_t s = mCurTab;
    // At most one round: with four tabs and the last one current, the search goes 1, 2, 3, 4. If
    // no other tab can be selected it ends on the current one, and nothing changes.
    for (int16_t step = 0; step < count; step++) {
      s = k->isshift() ? static_cast<int16_t>(s <= 1 ? count : s - 1) : static_cast<int16_t>(s >= count ? 1 : s + 1);
      if (canSelTab(getRealPaneNum(s))) {
        to = s;
        break;
      }
    }
  } else if ((v == vkLeft || v == vkRight) && hasfocus() && (mTabFlags & kTakesFocus)) {
    // The arrow keys skip disabled tabs but stop at either end instead of wrapping, and they need
    // the focus on the tabs.
    for (int16_t s = static_cast<int16_t>(mCurTab + (v == vkLeft ? -1 : 1)); s >= 1 && s <= count;
         s = static_cast<int16_t>(s + (v == vkLeft ? -1 : 1)))
      if (canSelTab(getRealPaneNum(s))) {
        to = s;
        break;
      }
  } else {
    return tqfld::key(h, msg, k, mayRunMethods);
  }
  // The key is used up even if there was no tab to go to, so it does not reach the base.
  if (to && to != mCurTab) selectByUser(to);
  return true;
}

uint32_t tqfTabPane::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  constexpr unsigned kMsgPosChanged = 71;
  // Over a tab, the tab's own tip with the tab's visible rectangle; over
  // no tab, or a tab without a tip, none.
  if (msg == kMsgToolTip && wParam == kTipFill && lParam != 0 && h == hwnd() && !isPage()) {
    auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
    const int16_t tab = tabAtPoint(qpoint{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)});
    const TPCpaneInfo* p = tab ? getTabPane(tab, true) : nullptr;
    // Leaving without setting filled means that no tip is offered for this spot.
    if (p == nullptr) return 0;
    str255 text(p->tooltip.c_str(), kCsetPlatform);
    // A calculation takes the place of the fixed tip text. If it cannot be worked out the text
    // stays empty and no tip shows.
    if (p->toolTipCalc.gettype() == fftCalculation) {
      // A calculated tip is worked out as it shows.
      locptype loc;
      getLocp(loc, 0);
      fldval worked;
      text = str255();
      if (FLDevaltextcalc(p->toolTipCalc, loc, false, worked)) worked.getchar(text, 0);
    }
    if (text.empty()) return 0;
    qrect t, vis;
    getTabRect(tab, &t, nullptr, nullptr, &vis, nullptr);
    tip->text = text;
    tip->rect = vis;
    // The tip stands 2 below the visible part of the tab.
    tip->v = vis.bottom + 2;
    tip->filled = 1;
    return 0;
  }
  if (msg == kMsgContainer && wParam == kContainerFromRecord) {
    childFromRecord(reinterpret_cast<tqfld*>(lParam), reinterpret_cast<crbtype*>(extra));
    return 1;
  }
  // A field made in the tab pane while the window runs, or moved into it
  // by a drop, stands on the current pane; one that goes is forgotten.
  if (msg == kMsgContainer && (wParam == kContainerObjectMade || wParam == kContainerChildGoes) && lParam != 0) {
    auto* child = reinterpret_cast<tqfld*>(lParam);
    if (wParam == kContainerChildGoes) forgetChild(child);
    else if (child->parent() == this && paneNumber(child) == 0) movetopane(child, currentPane());
    return 1;
  }
  // Fields dropped on the tab pane go onto its current pane.
  if (msg == kMsgDesign && wParam == kDesignTakesFields) return 1;
  if (msg == kWMminMax && h == hwnd() && lParam != 0 && mPaneCount > 0) {
    // The base fills in the structure first; leastSize then puts the panes' minimum in its place.
    const uint32_t done = tqfld::WndProc(h, msg, wParam, lParam, extra);
    leastSize(*reinterpret_cast<WNDminMaxInfo*>(lParam));
    return done;
  }
  if (msg == kWMtimer && wParam == kRepeatTimer && h == hwnd()) {
    repeatStep(h);
    return 0;
  }
  // No return here: the new size just flags the layout as old, and the base still gets the
  // message.
  if (msg == kMsgPosChanged && h == hwnd()) mPaneState |= kRecalc;
  // In a design a tab clicked shows its pane (no event), and the click
  // goes on to select the field.
  if (msg == kWMlButtonDown && h == hwnd() && (state(2) & kState2Design) && !isPage() && mPaneCount > 0) {
    const qpoint at = WNDunpackPoint(lParam);
    // Clicking the current tab changes nothing, so mAttribTab keeps its value; otherwise it
    // remembers the tab shown before the click.
    if (const int16_t tab = tabAtPoint(at); tab && tab != mCurTab) {
      mAttribTab = mCurTab;
      setTabPane(tab, false);
    }
  }
  // In a design a drag resting over another tab shows its pane, once a
  // drag: until the drag leaves, further tabs show nothing.
  if (msg == kMsgDragDrop && (wParam == kDragButtonHeld || wParam == kDragButtonLeft) && h == hwnd() &&
      (state(2) & kState2Design) && !(state(5) & kState5ReadOnlyClass)) {
    auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
    // The pointer comes in through a message and is checked before it is followed.
    if (FLDdragDrop::isValid(drag)) setDropTab(*drag, wParam == kDragButtonHeld);
    return 1;
  }
  // The design menu's commands (lParam the item): a pane chosen, the
  // current pane deleted, the selected fields put on every pane or taken
  // off.
  constexpr unsigned kMsgMenuCommand = tqcLocmenu::kLocmenuMessage;
  if (msg == kMsgMenuCommand && lParam != 0 && (state(2) & kState2Design)) {
    const int32_t item = *reinterpret_cast<const int32_t*>(lParam);
    // Commands that designCommand does not know go on to the base.
    if (designCommand(item)) return 1;
  }
  return tqfld::WndProc(h, msg, wParam, lParam, extra);
}

// Switches tabs for a drag resting over the strip. mDropSwitched lasts until the drag leaves, when
// the flag is cleared for the next one.
void tqfTabPane::setDropTab(const FLDdragDrop& drag, bool dragOver) {
  if (!dragOver) {
    mDropSwitched = false;
    return;
  }
  if (mDropSwitched || isPage() || !haswindow()) return;
  // The drag's position is in desktop coordinates and has to be mapped to the window before it can
  // be compared with the tabs.
  qpoint at = drag.current;
  WNDmapWindowPoint(kHWNDdesktop, hwnd(), &at);
  const int16_t tab = tabAtPoint(at);
  // Resting on the current or a disabled tab does not use up the drag's single switch.
  if (tab == 0 || tab == mCurTab || !canSelTab(getRealPaneNum(tab))) return;
  setTabPane(tab, false);
  mDropSwitched = true;
}

bool tqfTabPane::designCommand(int32_t item) {
  // The items after kCmdSelectPane are real pane numbers: the third stands for pane 3, even if
  // pane 2 is hidden. They are turned into shown numbers for setTabPane.
  if (item > kCmdSelectPane && item <= kCmdSelectPane + mPaneCount) {
    setTabPane(getTabFromRealNum(static_cast<int16_t>(item - kCmdSelectPane)), false);
    return true;
  }
  if (item == kCmdDeletePane) {
    // Not the last pane; a delete asked first when an asker is given.
    if (mPaneCount <= 1 || (confirmDelete && !confirmDelete(currentPane()))) return true;
    removeTab(currentPane());
    return true;
  }
  if (item == kCmdAllPanes) {
    // Needed first, since the loop below follows the object pointers.
    dropGoneObjects();
    // Collected before changing anything, because setAllPanes may alter mPlaced while it works.
    std::vector<tqfld*> selected;
    for (const placement& p : mPlaced)
      if (p.object->state(2) & kState2Selected) selected.push_back(p.object);
    // A mixed selection is put on every pane: with two of three already there, the third joins
    // them. Just when all of them are there are they taken off.
    const bool allOn = !selected.empty() && std::all_of(selected.begin(), selected.end(), [this](tqfld* f) { return isAllPanes(f); });
    for (tqfld* f : selected) setAllPanes(f, !allOn, allOn ? paneNumber(f) : currentPane());
    return true;
  }
  return false;
}

void tqfTabPane::udVisChanged() {
  tqfld::udVisChanged();
  // An object's own invisibility is one of the things showPaneObjects weighs, so a change of it
  // means going over the objects again.
  showPaneObjects();
}
