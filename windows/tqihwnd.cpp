// The notation item of a window of the window layer: its place, size and
// client area, and moving or resizing a whole window.

#include "windows/tqihwnd.h"

#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "fields/fldevent.h"
#include "library/instance.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace {

// Answers notation requests about one window. An item stores a number, not a pointer, and every
// request looks the window up again, so a closed window simply gives no answer of its own. value1
// is the entry: it has rects fill an outer and a client rectangle and derives the asked number
// from them, or hands a change of place or size to assign. Whatever neither handles falls to
// tqitemref. Rectangles are inclusive, so a length is last minus first plus 1.
constexpr short kAttClientLeft = 589, kAttClientTop = 593, kAttClientWidth = 594, kAttClientHeight = 608;
// The screen's reserved strips at the top and at the left.
constexpr short kStripTop = 1, kStripLeft = 3;

short* hwndtable() {
  // Counted and sorted once, then only read.
  static short table[] = {0,         kAttLeft,       kAttTop,         kAttWidth,        kAttHeight,
                          kAttClientLeft, kAttClientTop, kAttClientWidth, kAttClientHeight, 0};
  // The table is sorted in place, so this must run before the pointer is handed out; the static
  // initialiser makes that happen once, even with several threads.
  static const bool counted = (attnums::countAndSortAnums(table), true);
  (void)counted;
  return table;
}

bool answer(fldval& result, int32_t n) {
  result.setlong(n);
  return true;
}

}  // namespace

tqiHwnd::tqiHwnd(uint32_t serial, int32_t unique, short attnum, int32_t* check)
    : tqitemref(kHwndItem, nullptr, attnum, hwndtable(), check), mSerial(serial), mUnique(unique) {}

// At most one of the two numbers is set, and hwnd wins when both are given. With neither, the item
// names no window and rects fails.
tqiHwnd* tqiHwnd::make(HWNDstruct* hwnd, tqwnd* w, short attnum) {
  const uint32_t serial = hwnd != nullptr ? WNDserialOf(hwnd) : 0;
  const int32_t unique = hwnd == nullptr && tqwnd::isValid(w) ? w->waunq : 0;
  return new tqiHwnd(serial == kNoSerial ? 0 : serial, unique, attnum, nullptr);
}

tqitemref* tqiHwnd::dup1(int32_t* check) const {
  auto* copy = new tqiHwnd(mSerial, mUnique, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiHwnd::isequal(const locptype&, tqitemref* other) {
  // The live and kind checks come first because the static_cast below relies on them.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* o = static_cast<tqiHwnd*>(other);
  return o->mSerial == mSerial && o->mUnique == mUnique;
}

HWNDstruct* tqiHwnd::hwnd() const { return mSerial != 0 ? WNDfromSerial(mSerial) : nullptr; }

tqwnd* tqiHwnd::window() const { return mUnique != 0 ? tqwnd::findWindowOfSerial(mUnique) : nullptr; }

bool tqiHwnd::rects(qrect& outer, qrect& client) const {
  if (HWNDstruct* h = hwnd()) {
    WNDgetClientRect(h, &client);
    WNDgetWindowRect(h, &outer);
    // Turns the outer rectangle from screen coordinates into those of the parent.
    WNDmapWindowRect(kHWNDscreen, WNDgetParent(h), &outer);
    return true;
  }
  if (tqwnd* w = window()) {
    // A whole window reports an empty client area: right -1 less left 0 plus 1 gives width 0.
    client = qrect{0, 0, -1, -1};
    w->getwrect(outer);
    return true;
  }
  return false;
}

bool tqiHwnd::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  const bool geometry = a == kAttTop || a == kAttLeft || a == kAttHeight || a == kAttWidth;
  if (b == kOpCanAssign && geometry) return answer(result, window() != nullptr ? 1 : 0);
  // assign uses window() without a null check, so this test must stay in front of it.
  if (b == kOpAssign && geometry && window() != nullptr) return assign(a, vp, result);
  qrect outer, client;
  if (b != kOpGet || !rects(outer, client)) return tqitemref::value1(a, b, c, vp, result);
  const bool whole = hwnd() == nullptr;
  switch (a) {
    case kAttTop: return answer(result, outer.top - (whole ? GDIgetScreenRestriction(kStripTop) : 0));
    case kAttLeft: return answer(result, outer.left - (whole ? GDIgetScreenRestriction(kStripLeft) : 0));
    case kAttHeight: return answer(result, outer.bottom - outer.top + 1);
    case kAttWidth: return answer(result, outer.right - outer.left + 1);
    case kAttClientLeft: return answer(result, client.left);
    case kAttClientTop: return answer(result, client.top);
    case kAttClientWidth: return answer(result, client.right - client.left + 1);
    case kAttClientHeight: return answer(result, client.bottom - client.top + 1);
    default: return tqitemref::value1(a, b, c, vp, result);
  }
}

// Starts from the current rectangle and changes one side or one position. A missing parameter
// counts as 0, which is a valid top or left but is refused as a height or width.
bool tqiHwnd::assign(short a, valpasstype& vp, fldval& result) {
  tqwnd* w = window();
  fldval v;
  const int32_t n = getparmval(1, vp, v) ? static_cast<int32_t>(v.getlong()) : 0;
  qrect r;
  w->getwrect(r);
  switch (a) {
    case kAttTop: {
      const int32_t top = n + GDIgetScreenRestriction(kStripTop);
      // The bottom moves before the top is overwritten, keeping the height: with a strip of 20, n
      // 10 turns 50..149 into 30..129.
      r.bottom += top - r.top;
      r.top = top;
      break;
    }
    case kAttLeft: {
      const int32_t left = n + GDIgetScreenRestriction(kStripLeft);
      r.right += left - r.left;
      r.left = left;
      break;
    }
    case kAttHeight:
      if (n <= 0) return answer(result, 0);
      r.bottom = r.top + n - 1;
      break;
    default:
      if (n <= 0) return answer(result, 0);
      r.right = r.left + n - 1;
      break;
  }
  // An open window still inside its construct method reports no move.
  const tqfWndopen* open = tqfWndopen::ofwindow(w);
  const bool quiet = open != nullptr && open->getinst() != nullptr &&
                     (open->getinst()->getflags() & appinst::kConstructing);
  // domoveevent is shared, so its earlier value is put back rather than a fixed 1.
  const uchar saved = domoveevent;
  if (quiet) domoveevent = 0;
  w->setwrect(r, 1);
  domoveevent = saved;
  return answer(result, 1);
}
