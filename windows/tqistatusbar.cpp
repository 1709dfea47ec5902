// The notation items of an open window's status bar and of its panes.

#include "windows/tqistatusbar.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/tqfstatusbar.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"

namespace {
constexpr short kAttStatusBar = 800;
constexpr short kAttGroup = 24;
constexpr short kOpGet = 0;
constexpr short kOpCanRun = 11;
constexpr short kOpAssign = 9;
constexpr short kOpCanAssign = 10;
constexpr short kAttPanes = 801, kAttHelpPane = 803;
// The panes group, help pane, whether the window shows the bar, where it
// shows it, the font, its size and the style.
constexpr short kStatusBarAnums[] = {801, 803, 804, 1100, 465, 466, 887};

// A pane's own attributes.
constexpr short kAttName = 1, kAttIdent = 25;
constexpr short kAttBorder = 449, kAttEdge = 494, kAttStretch = 802, kAttAlign = 810, kAttWidth = 404,
                kAttSeparator = 1163;
constexpr short kAttText = 444, kAttIcon = 250, kAttPbarMin = 806, kAttPbarMax = 807, kAttIsPbar = 809,
                kAttPbarValue = 808, kAttValue = 796, kAttTextAlign = 468, kAttBackColour = 416;
constexpr short kPaneAnums[] = {449, 494, 802, 810, 404, 1163, 444, 250, 806, 807, 809, 808, 796, 468, 416};
// The constants the pane attributes take: edge styles (and their old
// numbers), stretch or not, and the alignments.
constexpr short kFirstEdge = 1402, kLastEdge = 1404, kFirstOldEdge = 476, kLastOldEdge = 478;
constexpr short kNoStretch = 681, kStretches = 682;
constexpr short kFirstAlign = 170, kLastAlign = 172;
// A pane is at least this wide.
constexpr int32_t kLeastPaneWidth = 10;
constexpr int kBorderShift = 30;

tqfStatusbar* barof(tqfWndopen* window) { return window != nullptr ? window->getstatusbar() : nullptr; }

int32_t longparm(tqitemref& item, short n, valpasstype& vp, bool* given = nullptr) {
  fldval v;
  const bool there = item.getparmval(n, vp, v) && !v.isnull();
  if (given != nullptr) *given = there;
  return there ? static_cast<int32_t>(v.getlong()) : 0;
}
}  // namespace

short* tqiStatusBar::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* const table = attnums::newtable(kStatusBarAnums, static_cast<int>(std::size(kStatusBarAnums)));
  return table;
}

tqiStatusBar::tqiStatusBar(tqfWndopen* window, tqitemref* parent, short attnum, int32_t* ident)
    : tqitemref(kStatusBarItem, parent, attnum, attnum0(), ident),
      mWindow(window) {}

tqiStatusBar* tqiStatusBar::make(tqfWndopen* window, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = tqiWndopen::make(window, nullptr, 0);
  return new tqiStatusBar(window, parent, attnum != 0 ? attnum : kAttStatusBar, nullptr);
}

tqfWndopen* tqiStatusBar::getwindow() const {
  return mWindow.live();
}

tqitemref* tqiStatusBar::dup1(int32_t* ident) const {
  auto* copy = new tqiStatusBar(nullptr, nullptr, anum(), ident);
  copy->mWindow = mWindow;
  copyflags(copy);
  return copy;
}

bool tqiStatusBar::isequal(const locptype&, tqitemref* other) {
  auto* bar = dynamic_cast<tqiStatusBar*>(other);
  return bar != nullptr && liveident(other) != 0 && bar->mWindow == mWindow;
}

bool tqiStatusBar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfWndopen* const window = getwindow();
  if (window != nullptr && a == kAttPanes && (c == 0 || c == kOpCanRun)) return panesgroup(b, c, vp, result);
  if (window != nullptr && a == kAttHelpPane && c == 0 && barof(window) != nullptr && helppane(b, vp, result))
    return true;
  if (window != nullptr && c == 0) {
    if (a == 0 && b == kOpGet) {
      result.setitemref(dup(nullptr), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpGet) {
      result.setitemref(tqiWndopen::make(window, nullptr, 0), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpCanRun) {
      result.setlong(1);
      return true;
    }
  }
  // The bar's own attributes, as its field answers them.
  if (tqfStatusbar* const bar = window ? window->getstatusbar() : nullptr)
    if (window->fldattrib(this, bar, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiStatusBar::helppane(short b, valpasstype& vp, fldval& result) {
  tqfStatusbar* const bar = barof(getwindow());
  if (b == kOpGet) {
    result.setlong(std::max<int16_t>(bar->helppane(), 0));
  } else if (b == kOpAssign) {
    const int32_t n = longparm(*this, 1, vp);
    const bool fits = n >= 0 && n <= bar->panecount();
    if (fits && n != bar->helppane()) bar->setHelpMsgPane(static_cast<int16_t>(n));
    result.setlong(fits ? 1 : 0);
  } else if (b == kOpCanAssign) {
    result.setlong(1);
  } else {
    return false;
  }
  return true;
}

bool tqiStatusBar::panesgroup(short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  tqfWndopen* const window = getwindow();
  tqfStatusbar* const bar = barof(window);
  const int16_t count = bar != nullptr ? bar->panecount() : 0;
  if (c == kOpCanRun) {
    result.setlong(b == kOpFirst || b == kOpAdd || (b == kOpRemove && bar != nullptr) ? 1 : 0);
    return true;
  }
  // The group item of the request's chain, else this bar's.
  tqitemref* const asked = vp.item ? vp.item->findparent(kAttPanes, kAttPanes) : nullptr;
  auto group = [&]() -> tqitemref* { return asked ? asked->dup(nullptr) : tqiStatusBarPanes::makegroup(window); };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  // The pane of this window's bar that parameter 1 names; null for
  // anything else, another window's panes included.
  const auto named = [&]() -> tqiStatusBarPanes* {
    fldval v;
    auto* at = getparmval(1, vp, v) ? dynamic_cast<tqiStatusBarPanes*>(v.getliveitem()) : nullptr;
    return at != nullptr && at->getwindow() == window ? at : nullptr;
  };
  int32_t found = 0;
  if (b == kOpFindName) {
    const int32_t n = longparm(*this, 1, vp);
    if (n >= 1 && n <= count) found = n;
  } else if (b == kOpFindNumber) {
    // Any number: the pane's own attributes then find it missing.
    found = std::max(longparm(*this, 1, vp), 0);
  } else if (b == kOpFirst) {
    found = count >= 1 ? 1 : 0;
  } else if (b == kOpNext) {
    const tqiStatusBarPanes* const at = named();
    if (at != nullptr && at->pane() >= 0 && at->pane() < count) found = at->pane() + 1;
  } else if (b == kOpAdd && bar != nullptr && count < tqfStatusbar::kMostPanes) {
    bool given = false;
    int32_t width = longparm(*this, 1, vp, &given);
    width = given && getparmcount(vp) == 1 ? std::max(width, kLeastPaneWidth) : tqfStatusbar::kNewPaneWidth;
    bar->setPaneCount(-1, width, tqfStatusbar::kNewPaneFlags);
    found = bar->panecount();
  } else if (b == kOpRemove) {
    const tqiStatusBarPanes* const at = getparmcount(vp) == 1 ? named() : nullptr;
    result.setlong(bar != nullptr && at != nullptr && bar->removePane(at->pane()) ? 1 : 0);
    return true;
  }
  if (found == 0 || found > INT16_MAX) {
    group1(kStatusBarPanesItem, 0, 0, 0, kAttPanes, b, c, vp, result);
    return true;
  }
  tqitemref* const parent = group();
  tqitemref* const pane =
      parent != nullptr ? tqiStatusBarPanes::make(window, static_cast<int16_t>(found), parent, 0) : nullptr;
  if (pane != nullptr && b == kOpFindNumber) pane->setbynumber(1);
  result.setitemref(pane, pane != nullptr ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- panes

short* tqiStatusBarPanes::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* const table = attnums::newtable(kPaneAnums, static_cast<int>(std::size(kPaneAnums)));
  return table;
}

tqiStatusBarPanes::tqiStatusBarPanes(tqfWndopen* window, int16_t pane, tqitemref* parent, short attnum, int32_t* ident)
    : tqitemref(kStatusBarPanesItem, parent, attnum, attnum0(), ident),
      mWindow(window),
      mPane(pane) {}

tqiStatusBarPanes* tqiStatusBarPanes::make(tqfWndopen* window, int16_t pane, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(window);
  return new tqiStatusBarPanes(window, pane, parent, attnum, nullptr);
}

tqitemref* tqiStatusBarPanes::makegroup(tqfWndopen* window) {
  return tqiWndopen::attitem(tqiStatusBar::make(window, nullptr, 0), locptype{}, kAttPanes);
}

tqfWndopen* tqiStatusBarPanes::getwindow() const {
  return mWindow.live();
}

tqitemref* tqiStatusBarPanes::dup1(int32_t* ident) const {
  auto* copy = new tqiStatusBarPanes(nullptr, mPane, nullptr, anum(), ident);
  copy->mWindow = mWindow;
  copyflags(copy);
  return copy;
}

bool tqiStatusBarPanes::isequal(const locptype&, tqitemref* other) {
  auto* pane = dynamic_cast<tqiStatusBarPanes*>(other);
  return pane != nullptr && liveident(other) != 0 && pane->mWindow == mWindow && pane->mPane == mPane;
}

bool tqiStatusBarPanes::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mPane, implied(), bynumber());
}

bool tqiStatusBarPanes::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfStatusbar* const bar = barof(getwindow());
  if (c != 0 || bar == nullptr || (mPane == 0 && a != 0 && a != kAttGroup && a != kAttIdent))
    return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (a == kAttName && b == kOpGet) {
    result.setchar(str255(std::to_string(mPane).c_str(), kCsetNative), 0);
    return true;
  }
  if ((a == kAttGroup || a == kAttIdent) && (b == kOpGet || b == kOpCanRun)) {
    if (b == kOpCanRun)
      result.setlong(1);
    else if (a == kAttIdent)
      result.setlong(mPane);
    else
      result.setitemref(makegroup(getwindow()), 1);
    return true;
  }
  if (b == kOpCanAssign) {
    const bool assignable = std::find(std::begin(kPaneAnums), std::end(kPaneAnums), a) != std::end(kPaneAnums);
    if (!assignable) return tqitemref::value1(a, b, c, vp, result);
    result.setlong(1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return tqitemref::value1(a, b, c, vp, result);
  if (layoutattrib(bar, a, b, vp, result) || contentattrib(bar, a, b, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiStatusBarPanes::layoutattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result) {
  const bool inrange = mPane >= 1 && mPane <= bar->panecount();
  const auto flags = static_cast<uint32_t>(inrange ? bar->getPaneFlags(mPane) : 0);
  const bool get = b == kOpGet;
  fldval v;
  if (!get && !getparmval(1, vp, v)) v.setlong(0);
  // A new flags word under mask, when the pane is there.
  auto setflags = [&](uint32_t mask, uint32_t bits) {
    result.setlong(inrange && bar->setPaneFlags(mPane, (flags & ~mask) | (bits & mask)) ? 1 : 0);
  };
  uchar ok = 0;
  switch (a) {
    case kAttWidth:
      if (get) {
        if (!inrange) return false;
        result.setlong(bar->getPaneWidth(mPane));
      } else {
        const int64_t width = v.getlong();
        result.setlong(inrange && width >= kLeastPaneWidth && width <= INT32_MAX &&
                               bar->setPaneWidth(mPane, static_cast<int32_t>(width))
                           ? 1
                           : 0);
      }
      return true;
    case kAttBorder:
      if (get) {
        result.setlong((flags >> kBorderShift) & 1);
      } else {
        const int64_t on = v.getlong();
        if (on == 0 || on == 1)
          setflags(tqfStatusbar::kEdge, static_cast<uint32_t>(on) << kBorderShift);
        else
          result.setlong(0);
      }
      return true;
    case kAttEdge:
      if (get) {
        result.setconstant(kFirstEdge, kLastEdge, static_cast<int32_t>(flags & tqfStatusbar::kEdgeKindMask) + 1);
      } else {
        const int32_t style = v.getlong(kFirstEdge, kLastEdge, kFirstOldEdge, kLastOldEdge, &ok);
        if (ok)
          setflags(tqfStatusbar::kEdgeKindMask, static_cast<uint32_t>(std::max(style - 1, 0)));
        else
          result.setlong(0);
      }
      return true;
    case kAttStretch:
      if (get) {
        result.setconstant((flags & tqfStatusbar::kStretchMask) != 0 ? kStretches : kNoStretch);
      } else {
        const short n = v.getconstant(kNoStretch, kStretches, &ok);
        if (ok)
          setflags(tqfStatusbar::kStretchMask, n == kStretches ? tqfStatusbar::kStretchMask : 0);
        else
          result.setlong(0);
      }
      return true;
    case kAttAlign:
      if (get) {
        result.setconstant(kFirstAlign, kLastAlign,
                           static_cast<int32_t>((flags & tqfStatusbar::kGroupMask) >> tqfStatusbar::kGroupShift));
      } else {
        const int32_t align = v.getlong(kFirstAlign, kLastAlign, &ok);
        if (ok)
          setflags(tqfStatusbar::kGroupMask, static_cast<uint32_t>(align) << tqfStatusbar::kGroupShift);
        else
          result.setlong(0);
      }
      return true;
    case kAttSeparator:
      if (get)
        result.setlong(inrange ? bar->getSeparator(mPane) : 0);
      else
        result.setlong(inrange && bar->setSeparator(mPane, static_cast<int32_t>(v.getlong())) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool tqiStatusBarPanes::contentattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result) {
  const bool get = b == kOpGet;
  fldval v;
  if (!get && !getparmval(1, vp, v)) return false;
  const auto n = static_cast<int32_t>(get ? 0 : v.getlong());
  bool done = false;
  switch (a) {
    case kAttText:
      if (get) {
        const std::string text = bar->getText(mPane);
        result.setchar(str255(text.c_str(), kCsetPlatform), 0);
        return true;
      } else {
        str255 text;
        v.getchar(text, 0);
        done = bar->setText(mPane, std::string(text.view()), 0);
      }
      break;
    case kAttIcon:
      if (get) {
        result.setlong(bar->getIconId(mPane));
        return true;
      }
      done = bar->setIconId(mPane, n, 1);
      break;
    case kAttBackColour:
      if (get) {
        result.setlong(static_cast<int32_t>(bar->getBackCol(mPane)));
        return true;
      }
      done = bar->setBackCol(mPane, static_cast<uint32_t>(n), 1);
      break;
    case kAttTextAlign:
      if (get) {
        result.setlong(bar->getTextAlign(mPane));
        return true;
      }
      done = bar->setTextAlign(mPane, n);
      break;
    case kAttPbarValue:
    case kAttValue:
      if (get) {
        result.setlong(bar->getPBarVal(mPane));
        return true;
      }
      done = bar->setPBarVal(mPane, n);
      break;
    case kAttPbarMin:
      if (get) {
        result.setlong(bar->getPBarMin(mPane));
        return true;
      }
      done = bar->setPBarMin(mPane, n);
      break;
    case kAttPbarMax:
      if (get) {
        result.setlong(bar->getPBarMax(mPane));
        return true;
      }
      done = bar->setPBarMax(mPane, n);
      break;
    case kAttIsPbar:
      if (get) {
        result.setlong(bar->isProgressBar(mPane) ? 1 : 0);
        return true;
      }
      done = bar->setPBar(mPane, n != 0 ? 1 : 0);
      break;
    default:
      return false;
  }
  result.setlong(done ? 1 : 0);
  return true;
}
