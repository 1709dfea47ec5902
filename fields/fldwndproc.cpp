// A field's window procedure: the messages of the window layer that a
// field's window takes itself, each a named handler found by message
// number, and the hand-on of the rest to the field messages.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "core/util/designmove.h"
#include "core/util/helpcontext.h"
#include "core/util/keys.h"
#include "engine/method/gnum.h"
#include "fields/bobjarray.h"
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldtip.h"
#include "fields/fldtipmsg.h"
#include "fields/fldwndmsgs.h"
#include "fields/frontpress.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/cursor.h"
#include "platform/tqwnd.h"
#include "sdk/extcomp.h"

namespace {

using namespace fldwndmsgs;
constexpr unsigned kMsgPositionChanged = 1040;
constexpr unsigned kMsgReloadData = 1059;
constexpr unsigned kMsgComponentsOnly = 1064;
constexpr unsigned kMsgEraseDetails = 0x7001;
// The field message that hands on a drop of other items from the system:
// the stages of the window layer's 563, without a record of files.
constexpr unsigned kMsgSystemDrop = 1071;
constexpr unsigned kMsgContextMenu = 1036;
constexpr unsigned kMsgTipArea = kMsgTooltipRect;
// The cursor over a field being designed.
constexpr intptr_t kDesignCursor = 0x16;
// Acknowledged and nothing more.
constexpr unsigned kAcknowledged[] = {1030, 1040, 1051, 1077, 28684};
// A message of the window layer's own range that only field classes
// answer: the base's answer is 0.
constexpr unsigned kMsgClassesOnly = 28686;
// The base's answers to its callers' questions: the container notices
// (kMsgContainer; 1 to 3: 0; 4 and 5: -1), the menu bar's View menu question
// (fldwndmsgs::kMsgDisableViewMenu: whether the field counts as outside the
// runtime), the row painting of a field's data (1062) and the redraw request
// (28679).
constexpr unsigned kMsgPaintData = 1062, kMsgRedrawRequest = 28679;
constexpr unsigned long kRedrawAll = 17;
// A field whose window object has this flag and which stands in a window
// of the development environment, or a field of this kind, counts as
// outside the runtime.
constexpr uchar kWndDesignFlag = 0x20;
constexpr int32_t kOutsideRuntimeKind = 231;
// Extended style bit of message 1064.
constexpr unsigned long kExComponentsOnly = 0x4000000;
// Bit 0 of a message's extra word keeps event methods from running.
constexpr unsigned long kExtraNoMethods = 0x1;

// The key of a key message (its second parameter); the modifiers of now
// when it carries none.
qkey keyof(unsigned long lParam) {
  if (lParam == 0) return makekey();
  return *reinterpret_cast<const qkey*>(lParam);
}

// The field that takes a key: the current field, else the field's window
// field.
tqfld* keytarget(tqfld* field) {
  if (tqfld::smCurField && tqfld::isValid(tqfld::smCurField)) return tqfld::smCurField;
  tqwfld* top = field->getWrfmtField();
  return top ? static_cast<tqfld*>(top) : field;
}

}  // namespace

// One message of the window layer to a field's window (tqfld::WndProc).
struct fldwndmsg {
  tqfld& f;
  HWNDstruct* hwnd;
  unsigned msg;
  unsigned long wParam, lParam, extra;
  uchar mayRun;
  // The window layer's own handling of the message.
  uint32_t passon() const { return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam)); }
};

// The handlers of the messages a field's window takes itself, each with
// the answer, or none where the message goes on to the ones every field
// acknowledges and to the field messages (see WndProc).
struct tqfldwndmsgs {
  using answer = std::optional<uint32_t>;
  using handler = answer (*)(fldwndmsg& m);
  // The field is gone, or another lives at its address, after a method ran.
  static bool gone(const tqfld& f, int32_t self) { return !tqfld::isValid(&f) || f.mUnique != self; }
  // 1 or 0 for an event that goes on, as the window layer asks it at once.
  static uint32_t eventanswer(uchar goes) { return tqfld::smSendEventsAtOnce ? (goes ? 1 : 0) : 0; }
  static answer resetknobs(fldwndmsg& m) {
    tqfld& f = m.f;
    if ((f.state(2) & tqfld::kState2Design) && (f.state(2) & tqfld::kState2Selected))
      flddesignsvc().resetknobs(f.getWField(), false);
    return m.passon();
  }

  static answer destroyed(fldwndmsg& m) {
    tqfld& f = m.f;
    if (m.hwnd == f.frameHwnd()) {
      f.state(1) &= static_cast<uchar>(~tqfld::kState1HasWindow);
      if (f.mFrameHwnd == m.hwnd) f.mFrameHwnd = nullptr;
      else f.mHwnd = nullptr;
    } else if (m.hwnd == f.mHwnd) {
      f.mHwnd = nullptr;
    }
    if (m.hwnd != f.mExBorder) f.clearExBorder();
    return m.passon();
  }

  static answer paint(fldwndmsg& m) {
    WNDpaintStruct ps;
    WNDbeginPaint(m.hwnd, &ps);
    const bool painted = m.f.paint(m.hwnd, &ps);
    bobjarray::paintContained(&m.f, &ps);
    WNDendPaint(m.hwnd, &ps);
    return painted ? 0 : m.passon();
  }

  static answer erase(fldwndmsg& m) {
    if (m.f.eraseBackGround(m.hwnd, reinterpret_cast<HDCstruct*>(m.wParam))) return 1;
    return m.passon();
  }

  static answer shown(fldwndmsg& m) { m.f.notifyStatusEvent(m.hwnd, m.msg, m.wParam, m.mayRun); return m.passon(); }

  // The sizes the window layer works out from the window's children;
  // without a live window the record stays as it came.
  static answer minmax(fldwndmsg& m) {
    if (m.lParam != 0 && WNDisValid(m.hwnd)) WNDgetMinMaxInfo(m.hwnd, reinterpret_cast<WNDminMaxInfo*>(m.lParam));
    return 0;
  }

  // A button pressed: the click event, which may leave the current field.
  static answer buttondown(fldwndmsg& m, qkey& k, qpoint& p) {
    tqfld& f = m.f;
    if (!tqfld::smSendEventsAtOnce) tqfld::smClickDiscardedUnq = f.mUnique;
    tqwnd* const w = tqwfld::windowOf(&f);
    frontpress::mark(f.mUnique, w != nullptr && w == tqwnd::topWindow());
    // A tool group that cannot become current leaves the current
    // field as it is: its click comes with the after event done.
    const uchar keepsCurrent = f.mKind == tqfld::kToolGroupKind && (f.state(1) & tqfld::kState1CannotBeCurrent) ? 1 : 0;
    const uchar goes =
        raiseFieldEvent(kEvWindowFieldClick, &f, &k, &p, static_cast<int16_t>(m.msg), m.mayRun, keepsCurrent);
    return tqfld::smSendEventsAtOnce && goes ? 1 : 0;
  }

  // A double click or the right button let go: the event method hears it
  // at once; the field's handlers do not, and the field takes the message
  // itself after.
  static answer doubleorright(fldwndmsg& m, qkey& k, qpoint& p, int32_t self) {
    tqfld& f = m.f;
    const int32_t code = m.msg == kWMlButtonDblClk ? kEvMouseDouble
                         : m.msg == kWMrButtonUp   ? kEvRightButtonUp
                                                   : kEvRightDoubleClick;
    if (m.mayRun && !sendFieldEdwc(code, &f, &k, &p, static_cast<int16_t>(m.msg)) &&
        !WNDhasCapture(m.hwnd, kCaptureMouse))
      return 0;
    if (gone(f, self)) return 0;
    tqwnd* const w = tqwfld::windowOf(&f);
    const bool inTop = w != nullptr && w == tqwnd::topWindow();
    // The first click of a double click that was discarded before the
    // field took it comes again first, running no methods.
    if (m.msg == kWMlButtonDblClk && tqfld::smClickDiscardedUnq == f.mUnique && inTop) {
      const noedwc quiet;
      f.mouse(m.hwnd, kWMlButtonDown, &k, &p, m.mayRun);
      if (gone(f, self)) return 0;
      f.mouse(m.hwnd, kWMlButtonUp, &k, &p, m.mayRun);
      if (gone(f, self)) return 0;
    }
    // A double click on a window behind is the window's.
    if (m.msg != kWMrButtonUp && !inTop && !(w != nullptr && w->isToolbar())) return m.passon();
    return std::nullopt;
  }

  // The events of a mouse message before the field takes it: an answer
  // ends the message there.
  static answer mouseevents(fldwndmsg& m, qkey& k, qpoint& p, int32_t self) {
    tqfld& f = m.f;
    switch (m.msg) {
      case kWMncLButtonDown:
        sendFieldEvent(kEvWindowFieldClick, &f, &k, &p, static_cast<int16_t>(m.msg), m.mayRun);
        return 0;
      case kWMmouseMove:
        if (!WNDhasCapture(m.hwnd, kCaptureMouse)) {
          f.notifyMouseMove();
          if (gone(f, self)) return 0;
          FLDtip::mouseMoved(&f, m.hwnd, p);
          if (gone(f, self)) return 0;
        }
        return std::nullopt;
      case kWMlButtonDown:
      case kWMrButtonDown:
        return buttondown(m, k, p);
      case kWMlButtonUp: {
        // At once, so that the field that holds the mouse lets it go
        // before the next message: through the event's default action,
        // or below when the method discarded the event.
        const uchar goes = sendFieldEvent(kEvButtonUp, &f, &k, &p, static_cast<int16_t>(m.msg), m.mayRun, &f);
        if (goes || gone(f, self) || !WNDhasCapture(m.hwnd, kCaptureMouse)) return 0;
        return std::nullopt;
      }
      case kWMlButtonDblClk:
      case kWMrButtonUp:
      case kWMrButtonDblClk:
        return doubleorright(m, k, p, self);
      default:
        return std::nullopt;
    }
  }

  // The mouse: a drag that holds it first, design, the events, then the
  // field's own handling.
  static answer mouse(fldwndmsg& m) {
    tqfld& f = m.f;
    FLDtip::checkClose(m.msg);
    qkey k = makekey();
    qpoint p = WNDunpackPoint(m.lParam);
    tqfld::smLastMouseEventPoint = p;
    if (m.msg != kWMncLButtonDown) WNDmapWindowPoint(m.hwnd, kHWNDscreen, &tqfld::smLastMouseEventPoint);
    const int32_t self = f.mUnique;
    // While the field's window holds the mouse, a drag has the message
    // first.
    if (WNDhasCapture(m.hwnd, kCaptureMouse) && f.dragDrop(m.hwnd, m.msg, m.wParam, m.lParam, m.mayRun)) return 0;
    if (gone(f, self)) return 0;
    if (f.state(2) & tqfld::kState2Design) {
      uint32_t result = 0;
      if (f.designMouse(m.hwnd, m.msg, m.wParam, k, p, result)) return result;
      if (gone(f, self)) return 0;
    } else {
      // What the inspector's status line said of a design drag is over.
      flddesignsvc().statustext(str255());
    }
    if (const answer early = mouseevents(m, k, p, self)) return early;
    if (gone(f, self)) return 0;
    if (f.mouse(m.hwnd, m.msg, &k, &p, m.mayRun)) return 0;
    return m.passon();
  }

  static answer key(fldwndmsg& m) {
    FLDtip::checkClose(m.msg);
    qkey k = keyof(m.lParam);
    const uchar goes =
        raiseFieldEvent(m.msg == kWMkeyDown ? kEvKeyDown : kEvKeyUp, keytarget(&m.f), &k, nullptr, 0, m.mayRun);
    return eventanswer(goes);
  }

  static answer multikey(fldwndmsg& m) {
    if (m.lParam == 0) return 0;
    const uchar goes =
        raiseMultiKeyEvent(keytarget(&m.f), *reinterpret_cast<const WNDmultiKey*>(m.lParam), m.mayRun);
    return eventanswer(goes);
  }

  static answer dragdrop(fldwndmsg& m) { return m.f.dragDrop(m.hwnd, m.msg, m.wParam, m.lParam, m.mayRun) ? 1 : 0; }

  // The window layer's record of the files becomes the fields' lists.
  static answer systemdrop(fldwndmsg& m) {
    const bool withFiles = m.msg == kWMdropFiles && m.lParam != 0;
    const FLDdroppedFiles files =
        withFiles ? FLDdroppedFiles::from(*reinterpret_cast<const WNDdragFiles*>(m.lParam)) : FLDdroppedFiles{};
    return m.f.doSystemDragDrop(m.hwnd, m.msg, m.wParam, withFiles ? &files : nullptr, m.mayRun);
  }

  static answer tooltip(fldwndmsg& m) {
    return static_cast<uint32_t>(m.f.toolTipRequest(m.hwnd, m.wParam, reinterpret_cast<FLDtoolTip*>(m.lParam)));
  }

  static answer contextmenu(fldwndmsg& m) {
    if (m.lParam == 0) return kCtxNone;
    return static_cast<uint32_t>(m.f.contextMenuRequest(*reinterpret_cast<FLDcontextMenuRequest*>(m.lParam)));
  }

  static answer help(fldwndmsg& m) {
    return static_cast<uint32_t>(m.f.helpRequest(m.hwnd, m.wParam, reinterpret_cast<hlpContextInfo*>(m.lParam)));
  }

  static answer poschanged(fldwndmsg& m) {
    tqfld& f = m.f;
    if (f.haswindow() && f.mParent && f.mParent->haswindow())
      f.mParent->WndProc(f.mParent->hwnd(), kMsgPositionChanged, m.wParam, m.lParam,
                         reinterpret_cast<unsigned long>(&f));
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(m.lParam);
    const bool sized = pos == nullptr || !(pos->flags & kSWPnoSize) || (pos->flags & kSWPframeChanged);
    // The bars' pages follow the size; range and position stay.
    if (sized)
      for (short bar : {short{0}, short{1}}) {
        long first = 0, last = 0, page = 0;
        WNDgetScrollRange(m.hwnd, bar, &first, &last, &page);
        WNDsetScrollRange(m.hwnd, bar, first, last, f.pageUnits(bar == 1 ? 1 : 0), 0);
      }
    return m.passon();
  }

  static answer scrolled(fldwndmsg& m) {
    if (m.f.scroll(m.hwnd, m.msg, m.wParam, static_cast<long>(m.lParam), m.mayRun)) return 0;
    return m.passon();
  }

  static answer wheel(fldwndmsg& m) { m.f.wheel(m.hwnd, m.wParam, m.lParam, m.extra); return 1; }

  // A child without its window hears it too (its window null).
  static answer enabled(fldwndmsg& m) {
    tqfld& f = m.f;
    for (tqfld* c = f.mFirstChild; c; c = c->mNext) c->WndProc(c->frameHwnd(), m.msg, 0, 0, m.extra);
    f.setFlags();
    f.notifyStatusEvent(m.hwnd, m.msg, m.wParam, m.mayRun);
    return 1;
  }

  static answer looks(fldwndmsg& m) { m.f.inval(nullptr); return 1; }

  static answer windowrect(fldwndmsg& m) {
    if (!WNDgetParent(m.f.frameHwnd()) || m.lParam == 0) return 0;
    m.f.getHwndRect(reinterpret_cast<qrect*>(m.lParam));
    return 1;
  }

  static answer reload(fldwndmsg& m) { m.f.udSetData(1); return 1; }

  static answer timer(fldwndmsg& m) {
    if (m.wParam != FLDtip::kTimerId) return std::nullopt;
    FLDtip::timer(&m.f, m.hwnd);
    return 0;
  }

  static answer tiparea(fldwndmsg& m) {
    if (!FLDtip::shown() || m.lParam == 0) return 0;
    *reinterpret_cast<qrect*>(m.lParam) = FLDtip::area();
    return 1;
  }

  static answer scrolltip(fldwndmsg& m) {
    return m.lParam ? m.f.scrollTip(*reinterpret_cast<FLDscrollTip*>(m.lParam)) : 0;
  }

  // A field being designed shows the cross; any other the cursor of the
  // window under the mouse.
  static answer cursor(fldwndmsg& m) {
    if ((m.f.state(2) & tqfld::kState2Design) && (m.lParam & 0xFFFF) == kHTclient) {
      doSetCursor(kDesignCursor);
      return 1;
    }
    doCheckCursor(m.hwnd, static_cast<unsigned short>(m.lParam & 0xFFFF));
    return 1;
  }

  // The children of a scrolled window stand off their places by the
  // distance scrolled.
  static answer adjustrect(fldwndmsg& m) {
    tqfld& f = m.f;
    const auto* adjust = reinterpret_cast<const FLDadjustRect*>(m.lParam);
    if (adjust->rect == nullptr) return std::nullopt;
    long h = 0, v = 0;
    WNDgetScrollPos(m.hwnd, 0, &h);
    WNDgetScrollPos(m.hwnd, 1, &v);
    const int32_t dx = static_cast<int32_t>(h) * f.mScrollUnitH, dy = static_cast<int32_t>(v) * f.mScrollUnitV;
    const int32_t sign = adjust->toWindow ? -1 : 1;
    adjust->rect->left += sign * dx;
    adjust->rect->right += sign * dx;
    adjust->rect->top += sign * dy;
    adjust->rect->bottom += sign * dy;
    return 1;
  }

  static answer design(fldwndmsg& m) {
    tqfld& f = m.f;
    if (m.wParam == tqfld::kDesignRepaint) {
      WNDinvalidateRect(m.hwnd, nullptr);
      return 1;
    }
    if (m.lParam == 0) return std::nullopt;
    if (m.wParam == tqfld::kDesignMoveSize) {
      // The window field snaps each field's own copy of the move.
      DSGNmoveSizeInfoStruct move = *reinterpret_cast<const DSGNmoveSizeInfoStruct*>(m.lParam);
      f.snapDesignMove(move);
      f.designMoveSize(move);
      return 1;
    }
    if (m.wParam == tqfld::kDesignFeedback) {
      f.designFeedback(*reinterpret_cast<DSGNmoveSizeInfoStruct*>(m.lParam), reinterpret_cast<HDCstruct*>(m.extra));
      return 1;
    }
    if (m.wParam == tqwfld::kDesignRulers) return f.designRulers(m.lParam, m.extra);
    if (m.wParam == kDesignAdjustRect) return adjustrect(m);
    return std::nullopt;
  }

  static answer textspec(fldwndmsg& m) {
    if (m.lParam) *reinterpret_cast<GDItextSpecStruct*>(m.lParam) = m.f.mText;
    return 1;
  }

  static answer container(fldwndmsg& m) {
    if (m.wParam >= 1 && m.wParam <= 3) return 0;
    if (m.wParam == 4 || m.wParam == 5) return static_cast<uint32_t>(-1);
    return std::nullopt;
  }

  static answer runtimeonly(fldwndmsg& m) {
    tqfld& f = m.f;
    tqwfld* const top = f.getWrfmtField();
    tqwnd* const w = top ? top->getwnd() : nullptr;
    if (f.mKind == kOutsideRuntimeKind || (w && tqwnd::isValid(w) && (w->flags & kWndDesignFlag) && f.isIdeWindow()))
      return 1;
    return runtimeonlyprogram() ? 1 : 0;
  }

  // A row's data is painted without the hot look.
  static answer paintdata(fldwndmsg& m) {
    tqfld& f = m.f;
    const uchar hot = f.state(1) & tqfld::kState1Hot;
    f.state(1) &= static_cast<uchar>(~tqfld::kState1Hot);
    const int32_t self = f.mUnique;
    const bool painted = f.paintData(m.hwnd, reinterpret_cast<qlist*>(m.lParam), static_cast<uchar>(m.wParam));
    if (!gone(f, self)) f.state(1) |= hot;
    return painted ? 1 : 0;
  }

  static answer redrawrequest(fldwndmsg& m) {
    if (m.wParam == 1) return 0;
    if (m.wParam == 2 && m.f.haswindow()) {
      const qrect empty{0, 0, -1, -1};
      WNDredrawWindow(m.hwnd, &empty, nullptr, kRedrawAll);
    }
    return 1;
  }

  static answer componentsonly(fldwndmsg& m) {
    const unsigned long ex = WNDgetWindowLong(m.hwnd, -20);
    WNDsetWindowLong(m.hwnd, -20, m.wParam ? ex | kExComponentsOnly : ex & ~kExComponentsOnly);
    return 0;
  }

  // From this field (first parameter set) or its parent, climbing while
  // the field uses its parent's background.
  static answer erasedetails(fldwndmsg& m) {
    tqfld& f = m.f;
    tqfld* from = (m.wParam || !f.mParent) ? &f : f.mParent;
    while (from->mParent && (from->state(1) & tqfld::kState1ParentBackground)) from = from->mParent;
    if (auto* info = reinterpret_cast<WNDeraseInfoStruct*>(m.lParam)) {
      uint32_t back = 0, fore = 0;
      uint16_t pattern = 0;
      from->getEraseDetails(back, fore, pattern);
      // The window layer draws a pattern's set bits in the foreground
      // colour; a field's solid fill (pattern 0, or one the drawing
      // layer has no bits for) is its background colour.
      if (pattern == 0 || pattern >= kPatternCount) {
        fore = back;
        pattern = 0;
      }
      info->back = back;
      info->fore = fore;
      info->pattern = static_cast<int16_t>(pattern);
      info->theme = from->haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(from->frameHwnd(), kLongBackValue))
                                      : 0;
    }
    return 1;
  }

  struct entry {
    unsigned msg;
    handler handle;
  };
};

namespace {

using M = tqfldwndmsgs;
constexpr M::entry kMessages[] = {
    {tqfld::kMsgResetKnobs, M::resetknobs}, {kWMdestroy, M::destroyed}, {kWMpaint, M::paint},
    {kWMeraseBkgnd, M::erase}, {kWMshowWindow, M::shown}, {kWMminMax, M::minmax}, {kWMnull, M::mouse},
    {kWMncLButtonDown, M::mouse}, {kWMmouseMove, M::mouse}, {kWMlButtonDown, M::mouse}, {kWMlButtonUp, M::mouse},
    {kWMlButtonDblClk, M::mouse}, {kWMrButtonDown, M::mouse}, {kWMrButtonUp, M::mouse}, {kWMrButtonDblClk, M::mouse},
    {kWMkeyDown, M::key}, {kWMkeyUp, M::key}, {kWMmultiKey, M::multikey}, {kMsgDragDrop, M::dragdrop},
    {kWMdropFiles, M::systemdrop}, {kMsgSystemDrop, M::systemdrop}, {kMsgToolTip, M::tooltip},
    {kMsgContextMenu, M::contextmenu}, {tqfld::kMsgHelpRequest, M::help}, {kWMposChanged, M::poschanged},
    {kWMhScroll, M::scrolled}, {kWMvScroll, M::scrolled}, {kWMmouseWheel, M::wheel}, {kMsgEnabled, M::enabled},
    {kMsgDisabled, M::enabled}, {kMsgFillChanged, M::looks}, {kMsgTextSpecChanged, M::looks},
    {kMsgWindowRect, M::windowrect}, {kMsgReloadData, M::reload}, {kWMtimer, M::timer}, {kMsgTipArea, M::tiparea},
    {kMsgScrollTip, M::scrolltip}, {kWMsetCursor, M::cursor}, {tqfld::kMsgDesign, M::design},
    {kMsgGetTextSpec, M::textspec}, {tqfld::kMsgContainer, M::container}, {fldwndmsgs::kMsgDisableViewMenu, M::runtimeonly},
    {kMsgPaintData, M::paintdata}, {kMsgRedrawRequest, M::redrawrequest}, {kMsgComponentsOnly, M::componentsonly},
    {kMsgEraseDetails, M::erasedetails},
};
using messagetable = std::array<M::entry, std::size(kMessages)>;
// The same, by message number (sorted at compile time).
constexpr messagetable sortedbymsg() {
  messagetable t{};
  std::copy(std::begin(kMessages), std::end(kMessages), t.begin());
  std::sort(t.begin(), t.end(), [](const M::entry& x, const M::entry& y) { return x.msg < y.msg; });
  return t;
}
constexpr messagetable kHandlers = sortedbymsg();
constexpr bool distinct() {
  for (std::size_t i = 1; i < kHandlers.size(); ++i)
    if (kHandlers[i - 1].msg == kHandlers[i].msg) return false;
  return true;
}
static_assert(distinct(), "one handler a message");

// The handler of a message, null for one the field does not take itself.
M::handler handlerfor(unsigned msg) {
  const auto at = std::lower_bound(kHandlers.begin(), kHandlers.end(), msg,
                                   [](const M::entry& e, unsigned m) { return e.msg < m; });
  return at != kHandlers.end() && at->msg == msg ? at->handle : nullptr;
}

}  // namespace


uint32_t tqfld::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                        unsigned long extra) {
  const uchar mayRun = (extra & kExtraNoMethods) ? 0 : 1;
  // A container's background objects follow its size.
  if (msg == kWMposChanging && lParam != 0)
    bobjarray::floatContained(this, hwnd, *reinterpret_cast<const WNDwindowPosStruct*>(lParam));
  if (const tqfldwndmsgs::handler handle = handlerfor(msg)) {
    fldwndmsg m{*this, hwnd, msg, wParam, lParam, extra, mayRun};
    if (const tqfldwndmsgs::answer answer = handle(m)) return *answer;
  }
  for (unsigned ack : kAcknowledged)
    if (msg == ack) return 1;
  if (msg == kMsgClassesOnly) return 0;
  if (msg >= 1024 && msg < 0x7000) {
    const intptr_t answer = WndProc(static_cast<int32_t>(msg), static_cast<intptr_t>(wParam),
                                    static_cast<intptr_t>(lParam));
    return static_cast<uint32_t>(answer);
  }
  return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
}
