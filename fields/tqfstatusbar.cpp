// The status bar: its panes and their layout in groups, their texts and
// progress bars, their drawing, and the design-mode attributes of the
// active pane.

#include "fields/tqfstatusbar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/fldwndmsgs.h"
#include "fields/linepen.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "platform/cursor.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr uint32_t kBarBack = 0x80000033;
constexpr uint32_t kShadow = 0x80000036;
constexpr uint32_t kLight = 0x80000034;
constexpr uint32_t kSeparatorDark = 0x8000002D;
constexpr uint32_t kBlack = 0x000000;
constexpr int32_t kIndent = 6;
constexpr int32_t kTextInset = 2;
// Segmented bars: blocks this wide, this far apart.
constexpr int32_t kBlockWidth = 10;
// The step runs from the start of one block to the start of the next, so the gap between blocks is
// 13 - 10 = 3 pixels.
constexpr int32_t kBlockStep = 13;
constexpr int32_t kMostWord = 15;
constexpr int32_t kDefaultDescribedWidth = 10;
// A described width is held at this, so that twenty panes' widths still add
// up within an int and a run of digits cannot overflow the read.
constexpr int32_t kMostDescribedWidth = 32767;
// Five digits reach at most 99999, which std::stoi can hold; a longer run is not read at all but
// taken as kMostDescribedWidth.
constexpr size_t kMostWidthDigits = 5;
// The flag words of a pane description (their texts' first words).
constexpr int32_t kFirstFlagName = 24710;
// Entry i belongs to the resource text kFirstFlagName + i, so the order here must stay that of the
// five texts.
constexpr uint32_t kFlagOfName[] = {0x40000000, 0x40000001, 0x40000002, 16, 128};
constexpr int32_t kCalcKind = 16;

// The active pane's width, edge and edge kind answer by their older common
// numbers too (kAttWidth, 449 and kAttBorderKind).
constexpr short kAttPaneWidth = 896;
constexpr short kAttEdgeOld = 449, kAttEdge = 897;
constexpr short kAttBorder = 898;
constexpr short kAttPaneCount = 895;
constexpr short kFirstEdgeConst = 1402, kLastEdgeConst = 1404;
constexpr short kFirstOldEdgeConst = 476, kLastOldEdgeConst = 478;
constexpr short kFirstStretchConst = 681, kLastStretchConst = 682;
constexpr short kFirstGroupConst = 170, kLastGroupConst = 172;
constexpr int32_t kMinDesignWidth = 10;
// Design mode: the dotted frame of a pane without an edge, the handles on
// the active pane's edges, how near an edge a press grabs it, and the room
// a resized pane keeps at the bar's right.
constexpr short kDottedLineStyle = 10;
constexpr uint32_t kDesignFrame = 0x808080, kHandleColour = 0x000000;
constexpr int32_t kHandleWidth = 4, kHandleHeight = 6;
constexpr int32_t kGrabDistance = 2;
constexpr int32_t kRightRoom = 6;
constexpr int32_t kCursorInset = 2;
// Panes end this far left of a size grip.
constexpr int32_t kGripGap = 2;
// A new text font makes the bar its height and this much more, as wide
// as its window.
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged;
constexpr int32_t kFontRoom = 11;
// The bar's own border: drawn by the bar (border kind 255), its styles,
// and the component of a bar at the top of its window.
constexpr int16_t kOwnBorder = 255;
constexpr int16_t kEdgeOneLine = 1, kEdgeRaised = 3, kEdgeSunken = 6;
constexpr int16_t kTopBarComponent = 2048;
// The one line of a bar in a window of this kind is lighter.
constexpr int32_t kLightLineWindowKind = 1600;
constexpr uint32_t kLighterLine = 0x80000035;
constexpr unsigned kWMborderDrag = 0x7007;
// The design editor's drag question (1033, 16) and its notices (1037; 2:
// the selection is cleared). Notices 1 and 8 are refused while the bar is
// hidden; so are 4, 6, 9, 10, 12 and 13 unless the bar is where its window
// keeps its status bar (the component of a bar at the bottom).
constexpr unsigned kMsgDesignNotice = tqfld::kMsgDesign;
constexpr unsigned long kDragMayStartDesign = 16, kDesignDeselect = 2, kDesignSelectNotice = 16;
constexpr unsigned long kDesignNoticesOfPlace[] = {4, 6, 9, 10, 12, 13};
constexpr unsigned long kDesignNoticesShown[] = {1, 8};
constexpr long kLongComponentId = -21;
// The bits of an icon id that name the icon.
constexpr int32_t kIconIdBits = 0x0FFFFFFF;
// The background of no pane.
constexpr uint32_t kNoPaneBack = 0x8000000F;

// Marks a pane that is not shown. Callers test left < 0, so no real frame may start left of 0.
const qrect kNoFrame{-1, -1, -1, -1};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The return value says that the attribute was dealt with, not that it succeeded: a refused
// assignment also returns true, with 0 in result.
bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

serviceslot<fldstatusbarview> gStatusBarSlot;

}  // namespace

// The place is the same whatever the field. WndProc compares it with the component id of the bar's
// frame window to tell whether the bar is where its window keeps its status bar.
uint32_t fldstatusbarview::placeof(tqfld*) { return kCompStatusBar; }
fldstatusbarview* setfldstatusbarview(fldstatusbarview* view) { return gStatusBarSlot.set(view); }
fldstatusbarview& fldstatusbars() { return gStatusBarSlot.get(); }

tqfStatusbar::tqfStatusbar(FLDcreateStruct* create) : tqfld(kKind, create) {
  setBackgroundFill(0, forecolour(), kBarBack);
  state(1) |= kState1NeverCurrent;
  // Called from a constructor, this runs the version of this class even when a derived object is
  // being made.
  setDefaults();
}

// The standard field font; the bar keeps its colours.
void tqfStatusbar::setDefaults() { takestandardfont(kStandardFieldFont); }

void tqfStatusbar::setFlags() {
  tqfld::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// ---------------------------------------------------------------- panes

void tqfStatusbar::setPaneCount(int16_t count, int32_t width, uint32_t flags) {
  // A negative count asks for one pane more than there are now; setupFromDescription appends its
  // panes this way. At kMostPanes the request changes nothing, because the next line holds the
  // count there.
  if (count < 0) count = static_cast<int16_t>(panecount() + 1);
  count = std::min(count, kMostPanes);
  if (count < panecount()) mPanes.resize(static_cast<size_t>(count));
  while (panecount() < count) {
    // Flags and width are set before initPane runs, since initPane carries them over and resets
    // most of the rest. panecount() already includes the new pane here, so it is that pane's
    // number.
    mPanes.push_back(pane{});
    mPanes.back().flags = flags;
    mPanes.back().width = width;
    initPane(panecount());
  }
  // When the help pane was among the panes cut off, there is no help pane any more (0).
  if (mHelpPane > panecount()) mHelpPane = 0;
  inval(nullptr);
}

void tqfStatusbar::initPane(int16_t p) {
  if (!valid(p)) return;
  pane& s = mPanes[static_cast<size_t>(p - 1)];
  // The pane is rebuilt from a default one, and just its flags, width, separator and back colour
  // are carried over. Text, calculation, alignment, icon and progress settings go back to their
  // defaults, and so will a field added to pane later unless it is copied here.
  pane fresh;
  fresh.flags = s.flags;
  fresh.width = s.width;
  fresh.separator = s.separator;
  fresh.backColour = s.backColour;
  s = std::move(fresh);
}

bool tqfStatusbar::hasBorders() const {
  return std::any_of(mPanes.begin(), mPanes.end(), [](const pane& p) { return (p.flags & kEdge) != 0; });
}

// Appends one pane for each comma-separated item to the panes already there, stopping at
// kMostPanes. An item is a width, optionally followed by flag words in braces with | between them.
// An empty item still makes a pane: "100,,20" gives widths 100, 10 and 20, and an empty
// description gives one pane of width 10.
void tqfStatusbar::setupFromDescription(const std::string& text) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < 5; i++) {
    str255 s;
    rstr(kFirstFlagName + i, s);
    std::string name(s.view());
    // Just the first word of each resource text counts, in capitals, so the flag words of a
    // description match in upper or lower case.
    names.push_back(upper(name.substr(0, name.find(' '))));
  }
  size_t from = 0;
  while (from <= text.size() && panecount() < kMostPanes) {
    const size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const size_t brace = item.find('{');
    int32_t width = kDefaultDescribedWidth;
    const std::string number = item.substr(0, brace);
    // Anything but digits before the brace, a space or a minus sign included, leaves the default
    // width of 10 in place.
    if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(c); }))
      width = number.size() > kMostWidthDigits ? kMostDescribedWidth
                                               : std::min(std::stoi(number), kMostDescribedWidth);
    uint32_t flags = 0;
    if (brace != std::string::npos) {
      std::string words = item.substr(brace + 1);
      // The closing brace is optional: the words run to the end of the item either way. The item
      // was cut at its comma before this, so a comma cannot stand inside the braces.
      if (!words.empty() && words.back() == '}') words.pop_back();
      size_t at = 0;
      while (at <= words.size()) {
        const size_t bar = words.find('|', at);
        // Spaces round a word are kept, and the names contain none, so a word with a space beside
        // it matches no flag. Unknown words are passed over without an error.
        std::string word = upper(words.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        word = word.substr(0, kMostWord);
        for (size_t i = 0; i < names.size(); i++)
          if (!word.empty() && word == names[i]) flags |= kFlagOfName[i];
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
    }
    setPaneCount(-1, width, flags);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

// Panes are numbered from 1, so pane p is mPanes[p - 1]. The setters for a single pane all start
// with the valid(p) test; an invalid number changes nothing and answers false.
bool tqfStatusbar::setPaneFlags(int16_t p, uint32_t flags) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].flags = flags;
  inval(nullptr);
  return true;
}

// An invalid pane answers -1, because 0 is a possible flag word.
int32_t tqfStatusbar::getPaneFlags(int16_t p) const {
  return valid(p) ? static_cast<int32_t>(mPanes[static_cast<size_t>(p - 1)].flags) : -1;
}

bool tqfStatusbar::setPaneWidth(int16_t p, int32_t width) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].width = width;
  inval(nullptr);
  return true;
}

int32_t tqfStatusbar::getPaneWidth(int16_t p) const {
  return valid(p) ? mPanes[static_cast<size_t>(p - 1)].width : 0;
}

bool tqfStatusbar::setSeparator(int16_t p, int32_t separator) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].separator = separator;
  inval(nullptr);
  return true;
}

int32_t tqfStatusbar::getSeparator(int16_t p) const {
  return valid(p) ? mPanes[static_cast<size_t>(p - 1)].separator : 0;
}

bool tqfStatusbar::removePane(int16_t p) {
  if (!valid(p)) return false;
  mPanes.erase(mPanes.begin() + (p - 1));
  // The panes behind the removed one move down by one, so the help pane's number moves with them:
  // with help in pane 4, removing pane 2 makes it 3, and removing pane 4 itself makes it 0.
  if (mHelpPane == p)
    mHelpPane = 0;
  else if (p < mHelpPane)
    --mHelpPane;
  inval(nullptr);
  return true;
}

// Keeps the text twice: as given, and as a calculation when it can be tokenised as one. getText
// evaluates the calculation each time, so a pane can show a changing value without a new setText.
bool tqfStatusbar::setText(int16_t p, const std::string& text, uchar deferRedraw) {
  if (!valid(p)) return false;
  pane& s = mPanes[static_cast<size_t>(p - 1)];
  s.paneText = text;
  // The old calculation is emptied first. If the new text is empty or does not tokenise (a result
  // other than 0), none is left and getText falls back to paneText.
  s.calc.setempty(kCharacter, 0);
  fldval calc;
  if (!text.empty() && calc.toksetcalc(mLoc, kCalcKind, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                                       static_cast<int32_t>(text.size())) == 0)
    s.calc.makefrom(calc);
  // In design mode paintpane shows frames and handles instead of texts, so a new text needs no
  // redraw there.
  if (!(state(2) & kState2Design)) drawPane(p, deferRedraw);
  return true;
}

std::string tqfStatusbar::getText(int16_t p) {
  if (!valid(p)) return std::string();
  pane& s = mPanes[static_cast<size_t>(p - 1)];
  fldval v;
  // Without a calculation that can be evaluated the text is returned as it was set. When there is
  // one, its result is returned, which may be empty.
  if (!FLDevaltextcalc(s.calc, mLoc, false, v)) return s.paneText;
  uchar* chars = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, chars, n, lock, 0);
  return chars && n > 0 ? std::string(reinterpret_cast<const char*>(chars), static_cast<size_t>(n)) : std::string();
}

bool tqfStatusbar::setTextAlign(int16_t p, int32_t jst) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].paneAlign = jst;
  drawPane(p, 1);
  return true;
}

int32_t tqfStatusbar::getTextAlign(int16_t p) const { return valid(p) ? mPanes[static_cast<size_t>(p - 1)].paneAlign : 0; }

bool tqfStatusbar::setPBar(int16_t p, uchar on) {
  if (!valid(p)) return false;
  pane& s = mPanes[static_cast<size_t>(p - 1)];
  // The range and alignment are set just when the pane turns into a progress bar. Switching on a
  // bar that is already on keeps its own range, and barValue is left as it was in either case.
  if ((s.progress != 0) != (on != 0)) {
    s.progress = on ? 1 : 0;
    if (on) {
      s.barMin = 0;
      s.barMax = 100;
      s.paneAlign = kJstCentre;
    }
  }
  drawPane(p, 1);
  return true;
}

bool tqfStatusbar::isProgressBar(int16_t p) const {
  return valid(p) && mPanes[static_cast<size_t>(p - 1)].progress != 0;
}

// Like setPBarMax, this stores the limit without a redraw; the new range shows at the next
// painting, for example after setPBarVal. Setting both limits and then the value therefore redraws
// once.
bool tqfStatusbar::setPBarMin(int16_t p, int32_t v) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].barMin = v;
  return true;
}

bool tqfStatusbar::setPBarMax(int16_t p, int32_t v) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].barMax = v;
  return true;
}

bool tqfStatusbar::setPBarVal(int16_t p, int32_t v) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].barValue = v;
  // Not deferred: the pane is updated before this returns, so a long task that reports its
  // progress shows it even while no events are handled.
  drawPane(p, 0);
  return true;
}

int32_t tqfStatusbar::getPBarMin(int16_t p) const { return valid(p) ? mPanes[static_cast<size_t>(p - 1)].barMin : 0; }
int32_t tqfStatusbar::getPBarMax(int16_t p) const { return valid(p) ? mPanes[static_cast<size_t>(p - 1)].barMax : 0; }
int32_t tqfStatusbar::getPBarVal(int16_t p) const { return valid(p) ? mPanes[static_cast<size_t>(p - 1)].barValue : 0; }

int32_t tqfStatusbar::percentage(int16_t p) const {
  if (!valid(p)) return 0;
  const pane& s = mPanes[static_cast<size_t>(p - 1)];
  // An empty range counts as 0 percent and avoids a division by zero.
  if (s.barMax == s.barMin) return 0;
  // The differences are taken as doubles, so limits far apart cannot overflow an int. With limits
  // 50 and 250, the value 100 gives 50 / 200 * 100 = 25. A falling range works as well: from 100
  // down to 0, the value 25 gives 75.
  const int32_t pc = roundi((static_cast<double>(s.barValue) - s.barMin) / (static_cast<double>(s.barMax) - s.barMin) * 100.0);
  return std::clamp(pc, 0, 100);
}

// A text of exactly "%" or "$" stands for the percentage or the raw value, anything else is the
// label itself. The test is on the evaluated text, so a calculation may also yield one of the two
// signs.
std::string tqfStatusbar::progresslabel(int16_t p) {
  const std::string text = getText(p);
  if (text == "%") return std::to_string(percentage(p)) + "%";
  if (text == "$") return std::to_string(getPBarVal(p));
  return text;
}

void tqfStatusbar::setHelpMsgPane(int16_t p) {
  mHelpPane = valid(p) ? p : 0;
  if (valid(p)) {
    // A help pane shows text, so a progress bar in it is switched off and its range cleared.
    pane& s = mPanes[static_cast<size_t>(p - 1)];
    s.progress = 0;
    s.barMin = s.barMax = s.barValue = 0;
  }
  inval(nullptr);
}

void tqfStatusbar::saveHelpPaneText() {
  if (!valid(mHelpPane)) return;
  savedHelpText = getText(mHelpPane);
  mHasSavedHelp = true;
}

void tqfStatusbar::restoreHelpPaneText() {
  // The saved text is kept after it has been put back, so it can be restored repeatedly. If there
  // is no help pane now, setText refuses the number 0 and nothing happens.
  if (mHasSavedHelp) setText(mHelpPane, savedHelpText, 0);
}

bool tqfStatusbar::textclipped(int16_t p) const {
  return valid(p) && mPanes[static_cast<size_t>(p - 1)].textClipped != 0;
}

// ---------------------------------------------------------------- layout

bool tqfStatusbar::gripleft(HWNDstruct* to, int32_t& left) const {
  if (!haswindow()) return false;
  for (HWNDstruct* w = hwnd(); WNDisValid(w); w = WNDgetParent(w)) {
    if (!(WNDgetWindowLong(w, kLongExStyle) & kWSEgrowBox)) continue;
    qrect grip;
    if (!WNDgetGrowBoxRect(w, &grip)) return false;
    // A qpoint takes the vertical coordinate first, so top comes before left.
    qpoint corner{grip.top, grip.left};
    WNDmapWindowPoint(w, to, &corner);
    left = corner.h;
    return true;
  }
  return false;
}

void tqfStatusbar::adjustRectForSizeGrip(qrect& r) const {
  int32_t grip = 0;
  // With the client's right at 399 and the grip starting at 385, the right edge becomes 383. The
  // lower limit keeps the rectangle from turning inside out in a very narrow bar.
  if (gripleft(hwnd(), grip)) r.right = std::max(std::min(r.right, grip - kGripGap), r.left + 1);
}

// Works out the frame of pane n from the whole list on each call; no positions are stored, so a
// changed width, flag or pane count needs just a repaint. Group 0 is laid out from the left, group
// 1 from the right and group 2 in the centre. Coordinates are inclusive. Answers kNoFrame for a
// pane that does not fit.
qrect tqfStatusbar::getPaneFrame(int16_t n, const qrect& client) const {
  if (!valid(n)) return kNoFrame;
  qrect u = client;
  adjustRectForSizeGrip(u);
  u.top += marginV;
  u.bottom -= marginV + 1;
  u.left += marginH;
  u.right -= marginH;
  const pane& me = mPanes[static_cast<size_t>(n - 1)];
  if ((me.flags & kEdge) || (state(2) & kState2Design)) u.bottom -= 1;
  else u.bottom += 1;
  const uint32_t group = (me.flags & kGroupMask) >> kGroupShift;
  const bool stretches = (me.flags & kStretchMask) != 0;
  int32_t width = me.width;
  int32_t total = 0, stretchCount = 0, offset = 0, stretchBefore = 0, centre = 0, left = 0;
  bool firstTotal = true, firstOffset = true, firstCentre = true;
  // total covers all panes with the gaps between them. offset covers the panes of n's own group
  // that come before n, each with its gap: behind panes of 50 and 60 with a gap of 4, it is 50 +
  // 60 + 2 * 4 = 118.
  for (int16_t j = 1; j <= panecount(); j++) {
    const pane& p = mPanes[static_cast<size_t>(j - 1)];
    const uint32_t g = (p.flags & kGroupMask) >> kGroupShift;
    const bool st = (p.flags & kStretchMask) != 0;
    total += p.width + (firstTotal ? 0 : paneGap);
    firstTotal = false;
    if (st) stretchCount++;
    if (g == group && j <= n) {
      if (j < n) offset += p.width;
      if (!firstOffset) offset += paneGap;
      firstOffset = false;
      if (j < n && st) stretchBefore++;
    }
    // The width of the centred group. When n itself is not centred, the stretching centred panes
    // are left out of it, so they do not push a right-hand pane out of view.
    if (g == 2 && (group == 2 || !st)) {
      centre += p.width + (firstCentre ? 0 : paneGap);
      firstCentre = false;
    }
    // The room the fixed-width left panes take, needed just to see whether a pane of another group
    // runs into them.
    if (group != 0 && g == 0 && !st) left += p.width + paneGap;
  }
  const int32_t usable = u.right - u.left + 1;
  if ((stretchBefore != 0 || stretches) && stretchCount > 0) {
    // The free room is split evenly among the stretching panes of all groups: 400 usable pixels
    // less a total of 250 give two such panes 75 each. When the panes need more than there is, the
    // share is negative and the stretching panes shrink instead.
    const int32_t share = (usable - total) / stretchCount;
    offset += stretchBefore * share;
    if (stretches) width += share;
  }
  if (width <= 1) return kNoFrame;
  qrect r = u;
  // In the right group the offset is counted from the right, so the first pane in the list stands
  // outermost. The centred group starts at half the room it leaves over: 400 usable and 100
  // centred start it at 150.
  if (group == 0) r.left = u.left + offset;
  else if (group == 1) r.left = u.right - offset - width;
  else if (group == 2) r.left = u.left + offset + (usable - centre) / 2;
  r.left = std::max(r.left, u.left);
  r.right = width >= usable ? u.right : r.left + width;
  // A right-hand pane that would reach into the centred group is not shown. With 400 usable pixels
  // and 100 centred, the centre ends at (400 + 100) / 2 = 250, and a right pane starting there or
  // further left disappears.
  if (group == 1 && r.left <= u.left + (usable + centre) / 2 && centre > 0) return kNoFrame;
  // Right and centred panes also give way to the left panes, whose own frames are not tested for
  // such overlaps.
  if ((group == 1 || group == 2) && left > 0 && r.left <= u.left + left) return kNoFrame;
  return r;
}

// Gives the number of the pane under p, or 0 for none. The frames are worked out as for painting,
// so a pane that is not shown cannot be hit, and the border pixels belong to the pane.
int16_t tqfStatusbar::findPane(const qpoint& p, const qrect& client) const {
  for (int16_t n = 1; n <= panecount(); n++) {
    const qrect r = getPaneFrame(n, client);
    if (r.left >= 0 && p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom) return n;
  }
  return 0;
}

qrect tqfStatusbar::getPaneCrect(int16_t n, const qrect& client, uint32_t edgeKind) const {
  qrect r = getPaneFrame(n, client);
  if (r.left < 0) return r;
  // A bevelled edge takes one pixel on each side. Pass kNoEdgeKind for a pane without an edge, as
  // drawPane does, or its content is made too small.
  if (edgeKind <= kLastBevel) r = qrect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
  r.bottom -= 1;
  return r;
}

// ---------------------------------------------------------------- painting

bool tqfStatusbar::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

void tqfStatusbar::drawPane(int16_t p, uchar defer) {
  if (!haswindow() || !valid(p)) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const uint32_t flags = mPanes[static_cast<size_t>(p - 1)].flags;
  qrect r = getPaneCrect(p, client, (flags & kEdge) != 0 ? flags & kEdgeKindMask : kNoEdgeKind);
  if (r.left < 0) return;
  // Draws nothing itself: it marks the pane's content for repainting and leaves the drawing to
  // paint. With defer set, this waits for the next paint, so several changes can be shown
  // together; otherwise the window is updated at once.
  WNDinvalidateRect(hwnd(), &r);
  if (!defer) WNDupdateWindow(hwnd());
}

// The left end of a progress label of the pane. It needs the bar's font in dc to measure with,
// which paint has put there.
int32_t tqfStatusbar::labelx(int16_t p, const std::string& label, HDCstruct* dc, const qrect& area,
                             const qrect& bar) const {
  const int32_t width = GDItextWidth(dc, reinterpret_cast<const uchar*>(label.data()),
                                     static_cast<int16_t>(std::min<size_t>(label.size(), INT16_MAX)));
  const int32_t align = mPanes[static_cast<size_t>(p - 1)].paneAlign;
  if (align == kJstRight) return area.right - width;
  // The bar starts one pixel left of the area, so it is one pixel wider, hence the second + 1. For
  // an area from 10 to 109 the bar starts at 9, and a label 21 wide goes to 9 + (100 + 1 - 21) / 2
  // = 49.
  if (align == kJstCentre) return bar.left + (area.right - area.left + 1 + 1 - width) / 2;
  return area.left;
}

void tqfStatusbar::painticons(HDCstruct* dc, int32_t id, const qrect& bar, const qrect& filled) {
  // The icon's own size, then copies of it one width apart across the
  // filled part, centred in the bar's height.
  tqappfile* const lib = getApp(nullptr);
  qrect size{0, 0, 0, 0};
  if (!GDIdrawManagedPicture(dc, id, size, 0, 0, false, false, lib, nullptr)) return;
  const int32_t width = size.right - size.left + 1, height = size.bottom - size.top + 1;
  // Besides having nothing to draw, a width of 0 would keep the loop below from ending.
  if (width <= 0 || height <= 0) return;
  qrect saved;
  GDIgetClipRect(dc, &saved);
  // Clipping to the filled part cuts the last copy where the progress ends: copies 16 wide in a
  // part from 9 to 60 start at 10, 26, 42 and 58. It is the overlap with the clip already set, so
  // a partial repaint stays inside its area, and the old clip is put back at the end.
  qrect clip{std::max(saved.top, filled.top), std::max(saved.left, filled.left), std::min(saved.bottom, filled.bottom),
             std::min(saved.right, filled.right)};
  GDIsetClipRect(dc, &clip);
  const int32_t top = bar.top + (bar.bottom - bar.top + 1 - height) / 2;
  for (int32_t x = filled.left + 1; x <= filled.right; x += width) {
    qrect at{top, x, top + height - 1, x + width - 1};
    GDIdrawManagedPicture(dc, id, at, 0, 0, true, true, lib, nullptr);
  }
  GDIsetClipRect(dc, &saved);
}

void tqfStatusbar::drawProgressBar(HDCstruct* dc, int16_t p, const qrect& area) {
  const pane& s = mPanes[static_cast<size_t>(p - 1)];
  qrect bar = area;
  bar.left -= 1;
  const int32_t pc = percentage(p);
  qrect filled = bar;
  const int32_t barWidth = bar.right - bar.left + 1;
  // At 0 percent right is one less than left, which the tests below take as an empty part. For a
  // bar from 9 to 109, 101 pixels wide, 25 percent adds 25 and fills from 9 to 34; 100 percent
  // goes exactly to the bar's right.
  filled.right = pc <= 0 ? bar.left - 1 : pc >= 100 ? bar.right : bar.left + roundi(barWidth * pc / 100.0);
  const uint32_t colour = GDIresolveColor(s.barColour);
  const std::string label = progresslabel(p);
  // At 0 percent there is no icon to show, so the pane goes on to the plain bar, which then draws
  // just its label.
  if (s.paneIcon >= 0 && (s.paneIcon & kIconIdBits) != 0 && pc > 0) {
    painticons(dc, s.paneIcon, bar, filled);
    if (!label.empty()) {
      GDIsetTextColor(dc, colour);
      GDIdrawText(dc, labelx(p, label, dc, area, bar), area.top, reinterpret_cast<const uchar*>(label.data()),
                  static_cast<int16_t>(std::min<size_t>(label.size(), INT16_MAX)), kJstLeft);
    }
    return;
  }
  if (label.empty()) {
    if (!segmentedBar) {
      if (filled.right >= filled.left) theme::fill(dc, filled, colour);
      return;
    }
    const qrect inner{bar.top + 2, bar.left + 2, bar.bottom - 2, bar.right - 2};
    // A block is drawn whole as soon as its first pixel lies in the filled part, so the bar grows
    // by blocks. Filled up to 34 with the first block at 11, blocks start at 11 and 24, but not at
    // 37. Just the inner right edge can cut a block short.
    for (int32_t x = inner.left; x <= filled.right && x <= inner.right; x += kBlockStep)
      theme::fill(dc, qrect{inner.top, x, inner.bottom, std::min(x + kBlockWidth - 1, inner.right)}, colour);
    return;
  }
  const auto* chars = reinterpret_cast<const uchar*>(label.data());
  const auto length = static_cast<int16_t>(std::min<size_t>(label.size(), INT16_MAX));
  const int32_t x = labelx(p, label, dc, area, bar);
  GDIsetTextColor(dc, colour);
  // The label is drawn twice so that it stays readable across the end of the bar: first in the bar
  // colour, then, after the fill has covered part of it, again in the back colour clipped to the
  // filled part. The three steps must keep this order.
  GDIdrawText(dc, x, area.top, chars, length, kJstLeft);
  if (filled.right < filled.left) return;
  theme::fill(dc, filled, colour);
  // A label that starts right of the filled part has nothing to redraw on it.
  if (x <= filled.right) {
    qrect saved;
    GDIgetClipRect(dc, &saved);
    qrect clip{std::max(saved.top, filled.top), std::max(saved.left, filled.left),
               std::min(saved.bottom, filled.bottom), std::min(saved.right, filled.right)};
    GDIsetClipRect(dc, &clip);
    GDIsetTextColor(dc, GDIresolveColor(backcolour()));
    GDIdrawText(dc, x, area.top, chars, length, kJstLeft);
    GDIsetClipRect(dc, &saved);
  }
}

void tqfStatusbar::drawPaneText(HDCstruct* dc, int16_t p, const qrect& text) {
  const std::string t = getText(p);
  if (t.empty()) return;
  pane& s = mPanes[static_cast<size_t>(p - 1)];
  qrect saved;
  GDIgetClipRect(dc, &saved);
  qrect clip{std::max(saved.top, text.top), std::max(saved.left, text.left), std::min(saved.bottom, text.bottom),
             std::min(saved.right, text.right - kTextInset)};
  GDIsetClipRect(dc, &clip);
  const auto length = static_cast<int16_t>(std::min<size_t>(t.size(), INT16_MAX));
  // Remembered for textclipped, by which WndProc decides whether pane 1 offers its whole text as a
  // tool tip. In an area from 10 to 109, a text wider than 109 - 2 - 10 + 1 = 98 pixels counts as
  // clipped.
  s.textClipped =
      GDItextWidth(dc, reinterpret_cast<const uchar*>(t.data()), length) > text.right - kTextInset - text.left + 1 ? 1
                                                                                                                  : 0;
  GDIsetTextColor(dc, GDIresolveColor(paneTextColour));
  const int32_t x = s.paneAlign == kJstRight ? text.right : s.paneAlign == kJstCentre ? (text.left + text.right) / 2 : text.left;
  GDIdrawText(dc, x, text.top, reinterpret_cast<const uchar*>(t.data()), length, static_cast<qjst>(s.paneAlign));
  GDIsetClipRect(dc, &saved);
}

void tqfStatusbar::paintpane(HDCstruct* dc, int16_t p, const qrect& client) {
  qrect r = getPaneFrame(p, client);
  if (r.left < 0) return;
  const pane& s = mPanes[static_cast<size_t>(p - 1)];
  const bool edge = (s.flags & kEdge) != 0;
  const uint32_t kindOfEdge = edge ? s.flags & kEdgeKindMask : kNoEdgeKind;
  if (edge && kindOfEdge <= kLastBevel) {
    // Kind 0 is a plain black frame. Kind 1 is light at the top and left and dark at the bottom
    // and right, so it looks raised; the remaining bevel has the colours swapped and looks sunken.
    const uint32_t lowerRight = kindOfEdge == 0 ? kBlack : GDIresolveColor(kindOfEdge == 1 ? kShadow : kLight);
    const uint32_t upperLeft = kindOfEdge == 0 ? kBlack : GDIresolveColor(kindOfEdge == 1 ? kLight : kShadow);
    theme::line(dc, r.left, r.top, r.right, r.top, upperLeft);
    theme::line(dc, r.left, r.top, r.left, r.bottom, upperLeft);
    theme::line(dc, r.right, r.top, r.right, r.bottom, lowerRight);
    theme::line(dc, r.left, r.bottom, r.right, r.bottom, lowerRight);
  }
  if (edge) r.left += 1;
  if (!(state(2) & kState2Design)) {
    qrect text = r;
    if (edge && kindOfEdge <= kLastBevel) text = qrect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
    // Separator 1 also indents the content, which then starts 2 + 6 = 8 pixels in, clear of the
    // separator lines.
    text.left += kTextInset + (s.separator == 1 ? kIndent : 0);
    text.right -= kTextInset;
    text.top += !edge ? 2 : kindOfEdge == 0 ? 1 : 0;
    if (s.progress) drawProgressBar(dc, p, text);
    else drawPaneText(dc, p, text);
  } else {
    paintdesign(dc, p, r, edge);
  }
  // A dark line beside a light one looks like a groove. It is drawn after the content, so a
  // progress bar cannot cover it.
  if (s.separator != 0) {
    theme::line(dc, r.left - 1, r.top, r.left - 1, r.bottom, GDIresolveColor(kSeparatorDark));
    theme::line(dc, r.left, r.top, r.left, r.bottom, GDIresolveColor(kLight));
  }
}

// Draws the design view of one pane: a dotted frame where it has no edge to show its extent, and
// the sizing handles when it is the active pane.
void tqfStatusbar::paintdesign(HDCstruct* dc, int16_t p, const qrect& frame, bool edge) {
  if (!edge) {
    int32_t width = 1;
    uint16_t pattern = 0;
    uchar hairline = 0;
    penOfLineStyle(kDottedLineStyle, width, pattern, hairline, 0);
    HPENstruct* pen = GDIcreatePen(1, GDIresolveColor(kDesignFrame), pattern);
    HPENstruct* before = GDIselectObject(dc, pen);
    GDIframeRect(dc, &frame);
    // The earlier pen goes back into dc before this one is deleted, because a pen must not be
    // deleted while it is selected.
    GDIselectObject(dc, before);
    GDIdeleteObject(pen);
  }
  if (p != activePane) return;
  const int32_t top = (frame.top + frame.bottom + 1 - kHandleHeight) / 2;
  const auto handle = [&](int32_t left) {
    theme::fill(dc, qrect{top, left, top + kHandleHeight - 1, left + kHandleWidth - 1}, GDIresolveColor(kHandleColour));
  };
  // Pane 1 has no left handle: moving a left edge trades width with the pane before, and there is
  // none. edgeat leaves out the same edge, so the two must be changed together.
  if (p != 1) handle(frame.left);
  handle(frame.right - kHandleWidth + 1);
}

bool tqfStatusbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(backcolour()));
  GDItextSpecStruct spec = textspec();
  // One text setup serves all panes, and measuring as well as drawing the labels and texts depends
  // on it, so paintpane must be called between start and end.
  GDIstartText(ps->dc, &spec);
  for (int16_t p = 1; p <= panecount(); p++) paintpane(ps->dc, p, client);
  GDIendText(ps->dc, &spec);
  return true;
}

// ---------------------------------------------------------------- design mode

qrect tqfStatusbar::clientrect() const {
  // Without a window the answer is empty: in inclusive coordinates, a right of -1 with a left of 0
  // is a width of 0.
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  return client;
}

// Tells which edge of the active pane is near x: 1 for the left, 2 for the right, 0 for neither.
// Presses and the cursor shape both go by it. With an edge at 120, 118 to 122 count as near.
uchar tqfStatusbar::edgeat(int32_t x) const {
  if (!valid(activePane)) return 0;
  const qrect r = getPaneFrame(activePane, clientrect());
  if (r.left < 0) return 0;
  if (activePane != 1 && std::abs(x - r.left) <= kGrabDistance) return 1;
  if (std::abs(x - r.right) <= kGrabDistance) return 2;
  return 0;
}

void tqfStatusbar::designselect() {
  tqwfld* const top = getWrfmtField();
  if (top == nullptr) return;
  // If the bar is not selected yet, it is selected. If it is, the selected fields with another
  // parent are deselected, so what stays selected shares the bar's parent.
  if (!(state(2) & kState2Selected)) {
    flddesignsvc().selectfield(top, this, true);
    return;
  }
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);)
    if (at != this && (at->state(2) & kState2Selected) && at->parent() != parent())
      flddesignsvc().selectfield(top, at, false);
  flddesignsvc().resetknobs(top, true);
}

void tqfStatusbar::designpress(const qpoint& p) {
  sizingEdge = edgeat(p.h);
  if (sizingEdge) {
    doSetCursor(stdcursor::kResizeH);
    // Until the button comes up, the bar gets the mouse messages and the cursor is held inside the
    // bar. WndProc undoes both at the release, so they belong together with sizingEdge.
    WNDsetCapture(hwnd(), kCaptureMouse);
    qrect bounds;
    WNDgetWindowRect(hwnd(), &bounds);
    bounds = qrect{bounds.top + kCursorInset, bounds.left + kCursorInset, bounds.bottom - kCursorInset,
                   bounds.right - kCursorInset};
    // Kept left of a size grip.
    if (int32_t grip = 0; gripleft(kHWNDdesktop, grip))
      bounds.right = std::max(std::min(bounds.right, grip - 1), bounds.left);
    WNDclipCursor(&bounds);
    lastPoint = p;
    return;
  }
  // Away from an edge, the press makes the pane under the mouse active; a press beside all panes
  // leaves none active (0).
  const int16_t pane = findPane(p, clientrect());
  if (pane != activePane) {
    activePane = pane;
    inval(nullptr);
  }
  // The inspector shows the active pane's settings.
  if (activePane != 0) idetools().inspectorupdateall();
}

void tqfStatusbar::sizepane(const qpoint& p) {
  const qrect client = clientrect();
  const qrect r = getPaneFrame(activePane, client);
  pane& me = mPanes[static_cast<size_t>(activePane - 1)];
  if (sizingEdge == 2) {
    const int32_t right = std::min(p.h, client.right - kRightRoom);
    // The change is measured from the pane's present right edge, not from lastPoint: with the edge
    // at 120 and the mouse at 135, a width of 80 becomes 95. It goes to the stored width, without
    // any stretch share.
    me.width = std::max(kMinDesignWidth, me.width + right - r.right);
  } else if (activePane > 1) {
    // The left edge: what this pane gives or takes, the pane to its left
    // takes or gives, each keeping the least width.
    pane& before = mPanes[static_cast<size_t>(activePane - 2)];
    int32_t moved = p.h - lastPoint.h;
    // With 50 pixels in the pane before and 30 in this one, the move is held between -40 and 20. A
    // drag of 35 then moves 20, leaving 70 and 10, and the sum of the two widths stays the same.
    moved = std::clamp(moved, kMinDesignWidth - before.width, me.width - kMinDesignWidth);
    before.width += moved;
    me.width -= moved;
  }
  lastPoint = p;
  modified(1);
  inval(nullptr);
  idetools().inspectorupdateall();
}

void tqfStatusbar::fittofont() {
  if (!haswindow()) return;
  HWNDstruct* parent = WNDgetParent(frameHwnd());
  if (!WNDisValid(parent)) return;
  qrect frame, room;
  getHwndRect(&frame);
  WNDgetClientRect(parent, &room);
  const int32_t width = room.right - room.left + 1;
  // The bar keeps its top left corner and takes the full client width of its parent. Its height
  // follows the font: a font 14 high makes a bar of 14 + 11 = 25.
  const int32_t height = GDIfontHeight(&textspec().font) + kFontRoom;
  WNDmoveWindow(frameHwnd(), frame.left, frame.top, width, height, 1);
  // The field's own bounds must follow the window. The order differs between the two calls: left,
  // top, width, height above, but top, left, height, width here.
  setbounds(frame.top, frame.left, height, width);
}

void tqfStatusbar::edgeStyle(int16_t style) {
  // Stored before the window test, so a bar without a window still keeps its style.
  mEdgeStyle = style;
  if (!haswindow()) return;
  // The window layer asks the bar for a border of its own drawing.
  WNDborderStruct spec;
  WNDgetBorderSpec(frameHwnd(), &spec);
  // The window is told just that there is a border of the bar's own, or none. Its thickness and
  // look come from mEdgeStyle when the border messages reach WndProc.
  spec.style = style != 0 ? kOwnBorder : 0;
  WNDsetBorderSpec(frameHwnd(), &spec, 1);
}

int32_t tqfStatusbar::edgethickness() const {
  // The styles not named here have no thickness, and paintedge then draws nothing.
  return mEdgeStyle == kEdgeOneLine ? 1 : (mEdgeStyle == kEdgeRaised || mEdgeStyle == kEdgeSunken) ? 2 : 0;
}

bool tqfStatusbar::edgeatbottom() const {
  // A bar at the top of its window meets the window below it. A window's
  // own bar has its place in its window's component, which moves with it.
  const long component = haswindow() ? WNDgetWindowLong(frameHwnd(), kLongComponentId) : componentid();
  return component == kTopBarComponent;
}

void tqfStatusbar::sizeedge(qrect& r, bool outset) const {
  // Taking the border off a rectangle and adding it back differ just in sign, and one side alone
  // changes. With a thickness of 2 at the top, top grows by 2, or shrinks by 2 with outset.
  const int32_t d = outset ? -edgethickness() : edgethickness();
  if (edgeatbottom()) r.bottom -= d;
  else r.top += d;
}

int32_t tqfStatusbar::windowkind() {
  const tqwfld* top = getWrfmtField();
  const tqwnd* w = top ? top->getwnd() : nullptr;
  return tqwnd::isValid(w) ? w->gnum : 0;
}

void tqfStatusbar::paintedge(HDCstruct* dc, const qrect& r) {
  if (dc == nullptr || edgethickness() == 0) return;
  // The line at the edge, and for two-line borders the one inside it.
  uint32_t outer = mEdgeStyle == kEdgeRaised ? kBarBack : kLight;
  if (mEdgeStyle == kEdgeOneLine && windowkind() == kLightLineWindowKind) outer = kLighterLine;
  outer = GDIresolveColor(outer);
  // The second line lies inside the first, so the step goes up from a bottom edge and down from a
  // top edge.
  const int32_t step = edgeatbottom() ? -1 : 1;
  const int32_t edge = edgeatbottom() ? r.bottom : r.top;
  theme::line(dc, r.left, edge, r.right, edge, outer);
  if (edgethickness() == 2) theme::line(dc, r.left, edge + step, r.right, edge + step, GDIresolveColor(kShadow));
}

bool tqfStatusbar::editText() {
  tqfld* const owner = parent();
  // Without an edit link or a parent to ask there is nothing to edit, and the answer is false.
  if (editLink == 0 || owner == nullptr) return false;
  return owner->WndProc(kMsgEditPane, editLink, kEditAsk) != 0;
}

bool tqfStatusbar::setIconId(int16_t p, int32_t id, uchar redraw) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].paneIcon = id;
  if (redraw) drawPane(p, 0);
  return true;
}

int32_t tqfStatusbar::getIconId(int16_t p) const {
  if (!valid(p)) return 0;
  const int32_t id = mPanes[static_cast<size_t>(p - 1)].paneIcon;
  // A negative id means no icon, as in drawProgressBar, and reads as 0.
  return id < 0 ? 0 : id;
}

bool tqfStatusbar::setBackCol(int16_t p, uint32_t colour, uchar redraw) {
  if (!valid(p)) return false;
  mPanes[static_cast<size_t>(p - 1)].backColour = colour;
  if (redraw) drawPane(p, 0);
  return true;
}

uint32_t tqfStatusbar::getBackCol(int16_t p) const {
  return valid(p) ? mPanes[static_cast<size_t>(p - 1)].backColour : kNoPaneBack;
}

uint32_t tqfStatusbar::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  // No return here: the message still goes on to the handling below after the bar has been
  // resized.
  if (msg == kMsgTextSpecChanged && h == hwnd()) fittofont();
  if (msg == kMsgToolTip && wParam == kTipFill && lParam != 0 && editLink != 0 && textclipped(1)) {
    // Pane 1's whole text, over the bar.
    auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
    tip->text = str255(getText(1).c_str(), kCsetPlatform);
    WNDgetClientRect(frameHwnd(), &tip->rect);
    tip->filled = 1;
    return 0;
  }
  // Border messages come for the frame window, not the client window, and are answered in and out
  // of design mode while the bar has an edge style.
  if (h == frameHwnd() && mEdgeStyle != 0) {
    switch (msg) {
      case kWMborderSize:
        if (lParam != 0) sizeedge(*reinterpret_cast<qrect*>(lParam), wParam != 0);
        return 1;
      case kWMborderPaint:
        if (lParam != 0) paintedge(reinterpret_cast<HDCstruct*>(wParam), *reinterpret_cast<const qrect*>(lParam));
        return 1;
      case kWMborderDrag:
        return 1;
      default:
        break;
    }
  }
  if (msg == kWMlButtonUp && h == hwnd() && !(state(2) & kState2Design)) editText();
  // What follows is for design mode in the client window; everything else belongs to the base
  // class.
  if (!(state(2) & kState2Design) || h != hwnd()) return tqfld::WndProc(h, msg, wParam, lParam, extra);
  const qpoint p = WNDunpackPoint(lParam);
  switch (msg) {
    case kMsgDragDrop:
      // The question is answered 0 here unless the bar holds the mouse; then the base class
      // decides.
      if (wParam == kDragMayStartDesign && !WNDhasCapture(h, kCaptureMouse)) return 0;
      break;
    case kMsgDesignNotice: {
      // The design editor clears the selection: no pane stays active.
      if (wParam == kDesignDeselect) {
        activePane = 0;
        inval(nullptr);
        return 1;
      }
      if (wParam == kDesignSelectNotice) {
        designselect();
        return 1;
      }
      const auto among = [&](const auto& codes) {
        return std::find(std::begin(codes), std::end(codes), wParam) != std::end(codes);
      };
      const bool ofplace = among(kDesignNoticesOfPlace);
      const bool inplace =
          static_cast<uint32_t>(WNDgetWindowLong(frameHwnd(), kLongComponentId)) == fldstatusbars().placeof(this);
      if ((among(kDesignNoticesShown) || (ofplace && !inplace)) && !isVisible(1)) return 0;
      break;
    }
    case kWMlButtonDown: {
      // The base class handles the press first and may delete this field meanwhile. The id is
      // noted before the call and compared after it, since a new field could stand at the same
      // address; members are touched just when both tests pass.
      const int32_t self = uniqueid();
      const uint32_t result = tqfld::WndProc(h, msg, wParam, lParam, extra);
      if (isValid(this) && uniqueid() == self) designpress(p);
      return result;
    }
    case kWMmouseMove:
      if (sizingEdge && WNDhasCapture(h, kCaptureMouse)) {
        sizepane(p);
        return 0;
      }
      // Shows where an edge can be grabbed before the button goes down.
      if (edgeat(p.h)) doSetCursor(stdcursor::kResizeH);
      break;
    case kWMlButtonUp:
      if (sizingEdge) {
        // Ends what designpress began: the cursor is freed, its shape put back and the capture
        // released. Leaving one out would keep the cursor or the mouse tied to the bar.
        sizingEdge = 0;
        WNDclipCursor(nullptr);
        doSetCursor(kCursorArrow);
        WNDreleaseCapture(kCaptureMouse);
        return 0;
      }
      break;
    default:
      break;
  }
  return tqfld::WndProc(h, msg, wParam, lParam, extra);
}

// ---------------------------------------------------------------- design-mode attributes

bool tqfStatusbar::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  const bool design = (state(2) & kState2Design) != 0;
  const bool own = attribute == kAttWidth || attribute == kAttPaneWidth || attribute == kAttEdgeOld ||
                   attribute == kAttEdge || attribute == kAttBorderKind || attribute == kAttBorder ||
                   attribute == kAttStretch || attribute == kAttPaneAlign || attribute == kAttPaneCount ||
                   attribute == kAttHelpPane || attribute == kAttSeparator;
  // Outside design mode, for a sub-item, or for another attribute or operation, the base class
  // answers.
  if (!design || subItem != 0 || !own || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  const bool active = valid(activePane);
  if (operation == kOpCanAssign)
    return answer(result, active || attribute == kAttPaneCount || attribute == kAttHelpPane);
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  if (attribute == kAttPaneCount) {
    if (operation == kOpGet) {
      result.setlong(panecount());
      return true;
    }
    const int32_t n = given ? v.getlong() : -1;
    // A negative count must be refused here, because setPaneCount would take it as a request to
    // append a pane. A missing value is read as -1 and refused with it.
    if (n < 0 || n > kMostPanes) return answer(result, false);
    setPaneCount(static_cast<int16_t>(n), kNewPaneWidth, kNewPaneFlags);
    return answer(result, true);
  }
  if (attribute == kAttHelpPane) {
    if (operation == kOpGet) {
      result.setlong(mHelpPane);
      return true;
    }
    if (panecount() == 0) return answer(result, false);
    // A missing value, or the number of no pane, clears the help pane.
    const int32_t n = given ? v.getlong() : 0;
    setHelpMsgPane(static_cast<int16_t>(valid(static_cast<int16_t>(n)) ? n : 0));
    return answer(result, true);
  }
  if (!active) {
    if (operation == kOpGet) result.setempty(kCharacter, 0);
    return true;
  }
  pane& s = mPanes[static_cast<size_t>(activePane - 1)];
  const uint32_t group = (s.flags & kGroupMask) >> kGroupShift;
  switch (attribute) {
    case kAttWidth:
    case kAttPaneWidth:
      if (operation == kOpGet) {
        result.setlong(s.width);
        return true;
      }
      if (!given || v.getlong() < kMinDesignWidth) return answer(result, false);
      s.width = v.getlong();
      break;
    case kAttEdgeOld:
    case kAttEdge:
      if (operation == kOpGet) return answer(result, (s.flags & kEdge) != 0);
      // Just the value 1 switches the edge on; any other value, or none, switches it off.
      s.flags = given && v.getlong() == 1 ? s.flags | kEdge : s.flags & ~kEdge;
      break;
    case kAttBorderKind:
    case kAttBorder: {
      if (operation == kOpGet) {
        // The constant's number is one more than the stored kind: kind 1 is reported as 2, and an
        // assigned 2 is stored as 1.
        result.setconstant(kFirstEdgeConst, kLastEdgeConst, static_cast<int32_t>(s.flags & kEdgeKindMask) + 1);
        return true;
      }
      uchar ok = 0;
      int32_t k = given ? v.getlong(kFirstEdgeConst, kLastEdgeConst, &ok) : 0;
      // The older constants are tried when the value is not one of the present ones, so both sets
      // can be assigned.
      if (given && !ok) k = v.getlong(kFirstOldEdgeConst, kLastOldEdgeConst, &ok);
      if (!ok) return answer(result, false);
      s.flags = (s.flags & ~kEdgeKindMask) | static_cast<uint32_t>(k > 0 ? k - 1 : 0);
      break;
    }
    case kAttStretch: {
      if (operation == kOpGet) {
        result.setconstant(kFirstStretchConst, kLastStretchConst, (s.flags & kStretchMask) ? 1 : 0);
        return true;
      }
      uchar ok = 0;
      const int32_t on = given ? v.getlong(kFirstStretchConst, kLastStretchConst, &ok) : 0;
      if (!ok) return answer(result, false);
      s.flags = on ? s.flags | kStretch : s.flags & ~kStretchMask;
      break;
    }
    case kAttSeparator:
      if (operation == kOpGet) return answer(result, s.separator == 1);
      s.separator = given && v.getlong() == 1 ? 1 : 0;
      break;
    // Of the attributes let through above, kAttPaneAlign alone is left for this case: the group
    // the pane is laid out in.
    default: {
      if (operation == kOpGet) {
        result.setconstant(kFirstGroupConst, kLastGroupConst, static_cast<int32_t>(group));
        return true;
      }
      uchar ok = 0;
      const int32_t g = given ? v.getlong(kFirstGroupConst, kLastGroupConst, &ok) : 0;
      if (!ok) return answer(result, false);
      s.flags = (s.flags & ~kGroupMask) | (static_cast<uint32_t>(g) << kGroupShift);
      break;
    }
  }
  // Reads and refused values have returned by now, so just a real assignment marks the bar as
  // modified and repaints it.
  modified(1);
  inval(nullptr);
  return answer(result, true);
}
