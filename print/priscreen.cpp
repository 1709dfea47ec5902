// The screen devices (2 the page view, 3 the continuous view) and their
// preview window field: pages kept with the job and drawn into the window
// as the engine placed them, scrolled, zoomed, turned, selected and
// copied.

#include "print/priscreen.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "fields/fldtip.h"
#include "fields/tqfrepfields.h"
#include "fields/tqfstatusbar.h"
#include "platform/dlgdraw.h"
#include "platform/errors.h"
#include "platform/wndtheme.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/primodal.h"
#include "print/prijob.h"
#include "print/pristore.h"
#include "print/pritextdev.h"

namespace {

constexpr int32_t kScreenDpi = 72;
constexpr int32_t kMaxHorzPages = PRIoutputScreen::kPageWindows;
// The page view's page windows: a sheet with the system's shadow round it
// in the edge colour, redrawn whole as it is sized, shown and hidden by
// the window layer's commands.
constexpr int16_t kPageShadow = 36;
constexpr uint32_t kPageShadowColour = 0x80000034;
// (0x10 marks a field's window.)
constexpr uint32_t kExFieldWindow = 0x10;
constexpr uint32_t kPageWindowExStyle = kWSEredrawWhole | kExFieldWindow;
constexpr unsigned long kShowHide = 0, kShowShow = 5;
constexpr int32_t kMaxScrollRange = 32766;
constexpr int32_t kMaxScrollStep = 4095;  // doubled at most to 8190
constexpr int32_t kPageGrow = 100;
// The scroll codes of the first and the last position.
constexpr unsigned long kScrollToStart = 6, kScrollToEnd = 7;
constexpr int32_t kInset = 4, kPageGap = 5;
constexpr int32_t kErrNoPreview = 22;
// Titles of the preview windows (device 3, device 2), the status text
// ("Page $ of $"), and the toolbar buttons' labels (18510 + button).
constexpr int32_t kTitleScreen = 18500, kTitlePreview = 18501, kStatusText = 24959, kButtonText = 18510;
constexpr uint32_t kGreyedText = 0x8A8A8A;
// The scroll tip of the page view: "Page $", placed from the pointer.
constexpr int32_t kScrollTipText = 713, kTipAbove = 8, kTipLeftOfEdge = 20;
constexpr int32_t kButtonWidth = 84, kButtonGap = 4, kBarInset = 3;
// Destination flags the screen reads.
constexpr uchar kCascade = 0x20, kCentre = 0x40, kFramePages = 0x80;
constexpr uint32_t kPageFrameColour = 0x808080;
// The page view's own window around its sheets: the system's face colour.
constexpr uint32_t kViewBackground = 0x80000033;

// The field that the device closes, then the window it fills (with its
// platform window).
void dropWindow(PRItqfScreen* field) {
  field->detach();
  field->release();
  tqwnd* wnd = field->getwnd();
  delete field;
  delete wnd;
}

}  // namespace

// ---------------------------------------------------------------- device

PRIoutputScreen::PRIoutputScreen(bool paged) {
  mDevice = paged ? kDevPreview : kDevScreen;
  mFlags = static_cast<uchar>((mFlags & ~kCharDevice) | kKeepsPages | kPaged | kAvailable);
}

PRIoutputScreen::~PRIoutputScreen() {
  if (!(mFlags & kClosed)) close();
}

uint32_t PRIoutputScreen::validateParms(PRIdestParmStruct* dest) {
  const str255 range = dest->mPageRange;
  const uint32_t err = PRIoutput::validateParms(dest);
  dest->mPageRange = range;
  return err;
}

uint32_t PRIoutputScreen::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutput::open(job, dest)) return err;
  if (dest != nullptr && !dest->mPageRange.view().empty())
    mStartPage = std::max(1, std::atoi(std::string(dest->mPageRange.view()).c_str()));
  // The window's title in UTF-8: the job's, else the view's own.
  str255 t;
  if (job != nullptr && job->title != nullptr && !job->title->view().empty())
    t.set(*job->title);
  else
    rstr(mDevice == kDevPreview ? kTitlePreview : kTitleScreen, t);
  const std::string title = PRIospath(t.view());
  qrect rect{0, 0, -1, -1};
  if (dest != nullptr)
    rect = qrect{dest->mWindowRect[0], dest->mWindowRect[1], dest->mWindowRect[2], dest->mWindowRect[3]};
  auto* field = new PRItqfScreen(this);
  // In the window a screen report field named (once), else a window of
  // its own.
  HWNDstruct* host = dest != nullptr ? static_cast<HWNDstruct*>(dest->mWindow) : nullptr;
  if (host != nullptr) dest->mWindow = nullptr;
  const bool modal = dest != nullptr && (dest->mFlags2 & PRIdestParmStruct::kScreenWait) != 0 && host == nullptr;
  const int32_t layout = mDevice == kDevPreview ? kLayoutPreview : modal ? kLayoutModal : kLayoutScreen;
  if (host != nullptr ? !field->openInside(host) : !field->openWindow(rect, title, layout)) {
    dropWindow(field);
    PRIoutput::close();
    return kErrNoPreview;
  }
  mScreenFld = field;
  if (dest != nullptr && !(dest->mFlags & kCentre) && (dest->mFlags & kCascade) && field->oswindow() != nullptr) {
    // Cascaded from the front preview window of the same kind: its top
    // left with this window's size, moved to the next cascade place.
    if (const PRItqfScreen* front = PRItqfScreen::frontOfLayout(field)) {
      qrect mine, theirs;
      field->getwnd()->getwrect(mine);
      front->getwnd()->getwrect(theirs);
      qrect placed{theirs.top, theirs.left, theirs.top + mine.bottom - mine.top, theirs.left + mine.right - mine.left};
      field->getwnd()->cascadeWindow(placed);
      field->getwnd()->setwrect(placed, 1);
    }
  }
  if (dest != nullptr && (dest->mFlags & kCentre) && field->oswindow() != nullptr) {
    qrect screen, frame;
    GDIgetScreenRect(15, &screen);
    field->getwnd()->getwrect(frame);
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int32_t left = screen.left + (screen.right - screen.left - w) / 2;
    const int32_t top = screen.top + (screen.bottom - screen.top - h) / 2;
    qrect centred{top, left, top + h, left + w};
    field->getwnd()->setwrect(centred, 1);
  }
  field->setScrollAmount(mScrollAmountH, mScrollAmountV);
  // The cross over the continuous view's pages (the page view's page
  // windows show it over theirs).
  if (mDevice == kDevScreen && field->hwnd() != nullptr)
    WNDsetWindowCursor(field->hwnd(), reinterpret_cast<GDIcursor*>(stdcursor::kCross));
  // The toolbar waits for the job's end unless the run is quiet; a quiet
  // run's window comes forward only then.
  if (dest == nullptr || !(dest->mFlags2 & PRIdestParmStruct::kScreenQuiet)) {
    field->setToolbarEnabled(false);
    comeForward();
  }
  updateStatusBar();
  return 0;
}

void PRIoutputScreen::comeForward() {
  if (mScreenFld == nullptr) return;
  if (!mScreenFld->embedded() && mScreenFld->getwnd() != nullptr) mScreenFld->getwnd()->tofront(1, 1);
  mScreenFld->setEditMenu(0);
}

void PRIoutputScreen::updateStatusBar() {
  tqfStatusbar* bar = mScreenFld != nullptr ? mScreenFld->statusBar() : nullptr;
  if (bar == nullptr) return;
  qpripage seen;
  visPage(&seen);
  str255 t;
  rstr(kStatusText, t);
  str255 n;
  n.set(std::to_string(std::max<int32_t>(seen.v, mPageCount > 0 ? 1 : 0)).c_str(), kCsetNative);
  t.insertstr(n);
  n.set(std::to_string(mPageCount).c_str(), kCsetNative);
  t.insertstr(n);
  bar->setText(1, std::string(t.view()), 0);
}

uint32_t PRIoutputScreen::close() {
  if (mFlags & kClosed) return kPriErrDeviceBusy;
  if (PRItqfScreen* field = mScreenFld) {
    mScreenFld = nullptr;
    dropWindow(field);
  }
  // The page windows went with the preview's window.
  std::fill(std::begin(mPageWnd), std::end(mPageWnd), nullptr);
  mSelWnd = nullptr;
  return PRIoutput::close();
}

void PRIoutputScreen::end() {
  if (mScreenFlags & kEnded) return;
  mScreenFlags |= kEnded;
  if (mDest != nullptr && (mDest->mFlags2 & PRIdestParmStruct::kScreenQuiet)) comeForward();
  else if (mScreenFld != nullptr) mScreenFld->setToolbarEnabled(true);
  if (mScreenFld != nullptr && mScreenFld->hwnd() != nullptr) WNDinvalidateRect(mScreenFld->hwnd(), nullptr);
  if (mDest != nullptr && (mDest->mFlags2 & PRIdestParmStruct::kScreenWait) && mScreenFld != nullptr &&
      !mScreenFld->embedded())
    ixPRIeventLoop([this] { waitForWindow(); });
}

void PRIoutputScreen::waitForWindow() {
  // The caller waits while the user works in the window. Its close box or
  // a quit ends the wait and stays queued, so that the window closes
  // (and this device with it) once the caller goes on; offscreen or
  // without a display the wait ends once no event comes.
  const bool waitsForUser = OSdisplay();
  const uint32_t id = mScreenFld->oswindow() != nullptr ? mScreenFld->oswindow()->id() : 0;
  while (mScreenFld != nullptr && OSvideo()) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, waitsForUser ? 250 : kPriIdleWaitMs) == 0) {
      if (!waitsForUser) break;
      wndevents::idle();
      wndevents::updateWindows();
      continue;
    }
    const bool closes = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
                                               e.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closes) {
      SDL_PushEvent(&e);
      break;
    }
    wndevents::dispatch(e);
    wndevents::updateWindows();
  }
}

int32_t PRIoutputScreen::pageBottom(int32_t n) const {
  if (n <= 0 || mPagePos.empty()) return 0;
  return mPagePos[static_cast<size_t>(std::min<int32_t>(n, static_cast<int32_t>(mPagePos.size()) - 1))];
}

void PRIoutputScreen::calcPrintBounds(const qpripage* page, qprirect* rect) {
  PRIpageStruct info;
  info.page = *page;
  iPRIgetPageInfo(mJob, &info);
  if (mDevice == kDevPreview) {
    *rect = info.printable;
  } else {
    qprirect r = info.content;
    if (!info.header.isempty()) r.unionRect(r, info.header);
    if (!info.footer.isempty()) r.unionRect(r, info.footer);
    *rect = r;
  }
  rect->offset(-info.printable.left, -info.printable.top);
}

uint32_t PRIoutputScreen::addPage(const qpripage* page) {
  // A page it has (the job sent on to another destination passes its
  // pages to every device it has) changes nothing; the page view takes
  // each horizontal page of its newest page, the last of them showing its
  // page windows.
  if (page->v < mPageCount || (page->v == mPageCount && (mDevice != kDevPreview || page->h == 1))) return 0;
  if (mDevice == kDevPreview) {
    mPageCount = std::max<int32_t>(mPageCount, page->v);
    if (page->v == mStartPage) showPage(mStartPage);
    setRanges();
    updateStatusBar();
    return 0;
  }
  if (page->h != 1) {
    updateStatusBar();
    return 0;
  }
  qprirect bounds;
  calcPrintBounds(page, &bounds);
  const int32_t h = PRIconvToScreen(bounds.height());
  const int32_t w = PRIconvToScreen(bounds.width());
  if (mPagePos.empty()) mPagePos.assign(1, 0);
  if (static_cast<int32_t>(mPagePos.size()) <= page->v) {
    mPagePos.reserve(mPagePos.size() + kPageGrow);
    mPagePos.resize(static_cast<size_t>(page->v) + 1, mPagePos.back());
  }
  mPagePos[static_cast<size_t>(page->v)] = mPagePos[static_cast<size_t>(page->v) - 1] + h;
  mPageCount = std::max<int32_t>(mPageCount, page->v);
  int32_t r = mPagePos[static_cast<size_t>(page->v)] / mScrollAmountV + 1;
  while (r > kMaxScrollRange && mScrollAmountV <= kMaxScrollStep) {
    mScrollAmountV *= 2;
    r = mPagePos[static_cast<size_t>(page->v)] / mScrollAmountV + 1;
  }
  if (r > kMaxScrollRange) r = kMaxScrollRange;
  if (mScreenFld != nullptr) mScreenFld->setScrollAmount(mScrollAmountH, mScrollAmountV);
  mScrollRangeV = r;
  mScrollRangeH = std::min(kMaxScrollRange, std::max(mScrollRangeH, kMaxHorzPages * w / mScrollAmountH));
  setRanges();
  if (mScreenFld != nullptr && mScreenFld->hwnd() != nullptr) WNDinvalidateRect(mScreenFld->hwnd(), nullptr);
  updateStatusBar();
  return 0;
}

void PRIoutputScreen::setRanges() {
  HWNDstruct* wnd = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  if (wnd == nullptr) return;
  qrect client;
  WNDgetClientRect(wnd, &client);
  const int32_t ch = client.bottom - client.top + 1, cw = client.right - client.left + 1;
  if (mDevice == kDevPreview && !zoomed()) {
    // Before the start page is shown the bar's box goes to page 1 without
    // turning to it (the range's own notice would show that page).
    const bool shown = mCurPage >= 1;
    WNDsetScrollRange(wnd, 1, 1, std::max(1, mPageCount), 1, shown ? 1 : 0);
    if (!shown) WNDsetScrollPos(wnd, 1, 1, 1);
    return;
  }
  if (mDevice == kDevScreen) {
    WNDsetScrollRange(wnd, 1, 0, mScrollRangeV, ch / mScrollAmountV, 1);
    WNDsetScrollRange(wnd, 0, 0, mScrollRangeH, cw / mScrollAmountH, 1);
  }
}

int32_t PRIoutputScreen::locateVertPage(int32_t y) const {
  if (y <= 0 || mPageCount == 0) return 1;
  // The last bottom below y: page k + 1 holds it.
  int32_t lo = 0, hi = mPageCount;
  while (lo < hi) {
    const int32_t mid = (lo + hi + 1) / 2;
    if (mPagePos[static_cast<size_t>(mid)] < y)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo >= mPageCount ? mPageCount : lo + 1;
}

void PRIoutputScreen::visPage(qpripage* page) {
  page->h = 1;
  if (mDevice == kDevPreview) {
    page->v = static_cast<int16_t>(mCurPage);
    return;
  }
  long pos = 0;
  qrect client{0, 0, 0, 0};
  if (mScreenFld != nullptr && mScreenFld->hwnd() != nullptr) {
    WNDgetScrollPos(mScreenFld->hwnd(), 1, &pos);
    WNDgetClientRect(mScreenFld->hwnd(), &client);
  }
  page->v = static_cast<int16_t>(
      locateVertPage(mScrollAmountV * static_cast<int32_t>(pos) + (client.bottom - client.top + 1) / 2));
}

bool PRIoutputScreen::showPage(int32_t page) {
  HWNDstruct* wnd = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  if (wnd == nullptr) return false;
  if (page < 1) page = mCurPage;
  if (mDevice == kDevScreen) {
    WNDsetScrollPos(wnd, 1, pageBottom(std::max(1, page) - 1) / mScrollAmountV, 1);
    WNDinvalidateRect(wnd, nullptr);
    updateStatusBar();
    return true;
  }
  // No page shown yet (a start page the job has not reached): the view
  // stays empty.
  if (page < 1) {
    updateStatusBar();
    return true;
  }
  // While more horizontal pages of the page are to come, its windows are
  // laid out hidden; the last one shows them.
  const bool more = (mFlags2 & kMorePages) != 0;
  if (!more)
    for (HWNDstruct* w : mPageWnd)
      if (WNDisValid(w)) WNDshowWindow(w, kShowHide);
  PRIpageStruct info;
  info.page = qpripage{1, static_cast<int16_t>(page)};
  iPRIgetPageInfo(mJob, &info);
  const PRIpageRow* row = iPRIpage(mJob, page);
  mHcount = row != nullptr ? std::min(kMaxHorzPages, row->hcount + 1) : 1;
  qrect client;
  WNDgetClientRect(wnd, &client);
  const double cw = client.right - client.left + 1 - 2 * kInset, ch = client.bottom - client.top + 1 - 2 * kInset;
  const double pw = PRIconvToScreen(info.paper.width()), ph = PRIconvToScreen(info.paper.height());
  mScale = zoomed() || pw <= 0 || ph <= 0 ? 1.0 : std::min((cw - 7) / pw, (ch - 7) / ph);
  if (mScale <= 0) mScale = 1.0;
  mCurPage = page;
  // The sheets from the view's left as it is scrolled now: the windows
  // move with the view as it scrolls.
  long posh = 0;
  WNDgetScrollPos(wnd, 0, &posh);
  const int32_t width = std::max(1, static_cast<int32_t>(pw * mScale)), height = std::max(1, static_cast<int32_t>(ph * mScale));
  qrect sheet{kInset, kInset - mScrollAmountH * static_cast<int32_t>(posh), kInset + height - 1, 0};
  sheet.right = sheet.left + width - 1;
  int32_t rightmost = sheet.right;
  for (int32_t i = 0; i < mHcount; ++i) {
    HWNDstruct*& w = mPageWnd[i];
    if (WNDisValid(w)) {
      WNDmoveWindow(w, sheet.left, sheet.top, width, height, 0);
      if (!more) WNDshowWindow(w, kShowShow);
    } else {
      // A sheet with the system's shadow under it, drawn by the preview
      // field, with the cross as its cursor.
      WNDborderStruct shadow(kPageShadow, WNDborderPen{}, 2, 2, kPageShadowColour);
      qrect r = sheet;
      w = doCreateWindow(wnd, nullptr, more ? kWSfield & ~kWSvisible : kWSfield, kPageWindowExStyle, mScreenFld, &r,
                         &shadow);
      if (w != nullptr) WNDsetWindowCursor(w, reinterpret_cast<GDIcursor*>(stdcursor::kCross));
    }
    rightmost = std::max(rightmost, sheet.right);
    sheet.left = sheet.right + kPageGap;
    sheet.right = sheet.left + width - 1;
  }
  if (zoomed()) {
    WNDsetScrollRange(wnd, 1, 0, (kInset + height - 1 + kInset) / mScrollAmountV, static_cast<long>(ch) / mScrollAmountV, 1);
    WNDsetScrollPos(wnd, 1, 0, 1);
  } else {
    WNDsetScrollRange(wnd, 1, 1, std::max(1, mPageCount), 1, 1);
    WNDsetScrollPos(wnd, 1, page, 1);
  }
  const int32_t across = rightmost + mScrollAmountH * static_cast<int32_t>(posh) + kInset;
  WNDsetScrollRange(wnd, 0, 0, across / mScrollAmountH, static_cast<long>(cw) / mScrollAmountH, 1);
  if (!more) WNDredrawWindow(wnd, nullptr, nullptr, kRDWinvalidate | kRDWerase | kRDWchildren);
  updateStatusBar();
  return true;
}

HWNDstruct* PRIoutputScreen::pageWindow(int32_t h) const {
  return h >= 1 && h <= kPageWindows && WNDisValid(mPageWnd[h - 1]) ? mPageWnd[h - 1] : nullptr;
}

int32_t PRIoutputScreen::pageWindowOf(const HWNDstruct* wnd) const {
  for (int32_t i = 0; wnd != nullptr && i < kPageWindows; ++i)
    if (mPageWnd[i] == wnd) return i + 1;
  return 0;
}

bool PRIoutputScreen::scroll(HWNDstruct*, unsigned msg, unsigned long code, unsigned long position) {
  if (mDevice != kDevPreview || zoomed() || msg != kWMvScroll) return false;
  int32_t page = mCurPage;
  switch (code) {
    case kSBlineUp:
    case kSBpageUp: page = mCurPage - 1; break;
    case kSBlineDown:
    case kSBpageDown: page = mCurPage + 1; break;
    case kSBthumbPosition: page = static_cast<int32_t>(position & 0xFFFF); break;
    case kSBthumbTrack: updateScrollTip(static_cast<int32_t>(position & 0xFFFF)); return true;
    case kScrollToStart: page = 1; break;
    case kScrollToEnd: page = mPageCount; break;
    case kSBendScroll: closeScrollTip(); return true;
    default: break;
  }
  page = page < 1 ? 1 : std::min(page, std::max(1, mPageCount));
  if (page != mCurPage) showPage(page);
  return true;
}

void PRIoutputScreen::updateScrollTip(int32_t page) {
  HWNDstruct* wnd = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  if (wnd == nullptr) return;
  // 8 pixels above the pointer, 20 left of the view's right edge.
  qpoint mouse{0, 0};
  WNDgetCursorPos(&mouse);
  qrect frame;
  WNDgetWindowRect(wnd, &frame);
  qpoint right{0, static_cast<int32_t>(frame.right - frame.left)};
  WNDmapWindowPoint(wnd, nullptr, &right);
  const qpoint at{mouse.v - kTipAbove, right.h - kTipLeftOfEdge};
  str255 t, n;
  rstr(kScrollTipText, t);
  n.set(std::to_string(page).c_str(), kCsetNative);
  t.insertstr(n);
  closeScrollTip();
  FLDtip::showScrollTip(t, at);
  smScrollTipOpen = true;
}

void PRIoutputScreen::closeScrollTip() {
  if (!smScrollTipOpen) return;
  FLDtip::close();
  smScrollTipOpen = false;
}

bool PRIoutputScreen::smScrollTipOpen = false;

void PRIoutputScreen::toggleZoom() {
  if (mDevice != kDevPreview) return;
  mScreenFlags ^= kZoomed;
  if (mScreenFld != nullptr && mScreenFld->hwnd() != nullptr) WNDsetScrollPos(mScreenFld->hwnd(), 0, 0, 1);
  showPage(mCurPage);
}

uint32_t PRIoutputScreen::adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) {
  const ePRIpos kind = pos->kind;
  const uint32_t err = PRIoutput::adjPosForOutput(page, pos, clip);
  if (mDevice == kDevScreen) {
    const bool wide = kind == kPosJob || (kind == kPosHeader && !(mJob->options & PRIparmStruct::kHeaderEach)) ||
                      (kind == kPosFooter && !(mJob->options & PRIparmStruct::kFooterEach));
    if (wide) {
      clip->right = clip->left + kMaxHorzPages * clip->width() - 1;
    } else if (pos->page.h > 1) {
      const int32_t dx = (pos->page.h - 1) * page->content.width();
      pos->rect.offset(dx, 0);
      clip->offset(dx, 0);
      pos->page.h = page->page.h;
    }
    if (mDrawOffsetH != 0 || mDrawOffsetV != 0) {
      pos->rect.offset(mDrawOffsetH, mDrawOffsetV);
      clip->offset(mDrawOffsetH, mDrawOffsetV);
    }
  }
  qprirect cut;
  if (!cut.intersect(*clip, mPaintArea)) cut = qprirect(0, 0, -1, -1);
  *clip = cut;
  return err;
}

uint32_t PRIoutputScreen::drawObject(PRIobjectStruct* object, qprirect* clip) {
  if (mScreenFlags & kCopying) gatherText(object);
  // Copying without a picture only gathers.
  if (mHdc == nullptr) return 0;
  return PRIoutputHDC::drawObject(object, clip);
}

void PRIoutputScreen::gatherText(PRIobjectStruct* object) {
  // The texts wholly inside the selection, in the page's drawing order.
  if (object->kind != kPriText && object->kind != kPriPageCount) return;
  const qprirect& r = object->pos.rect;
  if (r.left < mPaintArea.left || r.top < mPaintArea.top || r.right > mPaintArea.right || r.bottom > mPaintArea.bottom)
    return;
  if (!mSelText.empty()) mSelText += r.top == mLastTextTop ? "\t" : "\n";
  mSelText += PRIobjectText(object);
  mLastTextTop = r.top;
}

void PRIoutputScreen::pageOffsets(int32_t v, int32_t scrollh, int32_t scrollv) {
  const qpripage page{1, static_cast<int16_t>(v)};
  calcPrintBounds(&page, &mDrawBounds);
  mDrawOffsetV = PRIconvFromScreen(pageBottom(v - 1) - scrollv) - mDrawBounds.top;
  mDrawOffsetH = PRIconvFromScreen(-scrollh) - mDrawBounds.left;
}

uint32_t PRIoutputScreen::paintPage(HDCstruct* dc, const qpripage& page, int32_t left, int32_t top, int32_t dpi) {
  int32_t oldh = 0, oldv = 0;
  GDIgetDeviceDPI(dc, &oldh, &oldv);
  const int32_t originh = dc->portoriginh, originv = dc->portoriginv;
  GDIsetDeviceDPI(dc, dpi, dpi);
  GDIsetPortOrigin(dc, originh - left, originv - top);
  mHdc = dc;
  const uint32_t err = drawPage(&page);
  mHdc = nullptr;
  GDIclearClip(dc);
  GDIsetPortOrigin(dc, originh, originv);
  GDIsetDeviceDPI(dc, oldh, oldv);
  return err;
}

bool PRIoutputScreen::eraseBackGround(HWNDstruct* wnd, HDCstruct* dc) {
  qrect r;
  WNDgetClientRect(wnd, &r);
  GDIsetTextColor(dc, mDevice == kDevPreview && pageWindowOf(wnd) == 0 ? GDIresolveColor(kViewBackground) : 0xFFFFFF);
  GDIfillRect(dc, &r, GDIgetStockBrush(0));
  return true;
}

void PRIoutputScreen::drawPreviewPage(const qpripage& page, HWNDstruct* wnd, WNDpaintStruct* ps) {
  HDCstruct* dc = ps->dc;
  if (mScreenFlags & kCopying) {
    mHdc = dc;
    mJob->error = drawPage(&page);
    mHdc = nullptr;
    return;
  }
  PRIpageStruct info;
  info.page = page;
  iPRIgetPageInfo(mJob, &info);
  const int32_t w = std::max(1, PRIconvToScreen(info.printable.width())), h = std::max(1, PRIconvToScreen(info.printable.height()));
  mPaintArea = qprirect(0, 0, info.printable.width() - 1, info.printable.height() - 1);
  // Recorded once at the screen's resolution, replayed at the sheet's
  // scale where the printable area lies on it.
  const cairo_rectangle_t extents{0, 0, static_cast<double>(w), static_cast<double>(h)};
  cairo_surface_t* recorded = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  GDIsetSurfaceExtent(recorded, w, h);
  HDCstruct* drawn = GDIcreateSurfaceDC(kHDCprint, recorded);
  if (drawn == nullptr) {
    cairo_surface_destroy(recorded);
    merror();
    return;
  }
  GDIsetDeviceDPI(drawn, kScreenDpi, kScreenDpi);
  mHdc = drawn;
  const uint32_t err = drawPage(&page);
  mHdc = nullptr;
  GDIdeleteSurfaceDC(drawn);
  cairo_surface_flush(recorded);
  if (mJob->error == 0) mJob->error = err;
  (void)wnd;
  const double x = PRIconvToScreen(info.printable.left - info.paper.left) * mScale;
  const double y = PRIconvToScreen(info.printable.top - info.paper.top) * mScale;
  dc->doCheckCGContext();
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, mScale, mScale);
  cairo_set_source_surface(cr, recorded, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  dc->noteChange();
  cairo_surface_destroy(recorded);
}

void PRIoutputScreen::drawSelection(HWNDstruct* wnd, HDCstruct* dc) {
  if (!hasSelection() || (mScreenFlags & kCopying) || mScreenFld == nullptr || !WNDisValid(wnd)) return;
  // On the window that holds it: the page view's page window, the
  // continuous view's own window.
  if (wnd != (mDevice == kDevPreview ? mSelWnd : mScreenFld->hwnd())) return;
  qrect frame;
  if (mDevice == kDevPreview) {
    PRIconvRectToScreen(mSelRect, frame);
  } else {
    const qpoint topleft = windowOfView(mSelRect.left, mSelRect.top);
    const qpoint bottomright = windowOfView(mSelRect.right, mSelRect.bottom);
    frame = qrect{topleft.v, topleft.h, bottomright.v, bottomright.h};
  }
  GDIdrawFocusRect(dc, &frame);
}

bool PRIoutputScreen::paint(HWNDstruct* wnd, WNDpaintStruct* ps) {
  if (mPageCount == 0 || mJob == nullptr) return false;
  PRIopen();
  HDCstruct* dc = ps->dc;
  long posv = 0, posh = 0;
  WNDgetScrollPos(wnd, 1, &posv);
  WNDgetScrollPos(wnd, 0, &posh);
  if (mDevice == kDevScreen) {
    const int32_t v = mScrollAmountV * static_cast<int32_t>(posv), h = mScrollAmountH * static_cast<int32_t>(posh);
    const int32_t first = locateVertPage(v + ps->paint.top), last = locateVertPage(v + ps->paint.bottom);
    for (int32_t p = first; p <= last; ++p) {
      pageOffsets(p, h, v);
      PRIconvRectFromScreen(ps->paint, mPaintArea);
      if (mDest != nullptr && (mDest->mFlags & kFramePages)) {
        qprirect box = mDrawBounds;
        box.offset(mDrawOffsetH, mDrawOffsetV);
        qrect frame;
        PRIconvRectToScreen(box, frame);
        GDIsetForeColor(dc, kPageFrameColour);
        for (int32_t i = 0; i < kMaxHorzPages; ++i) {
          GDIframeRect(dc, &frame);
          const int32_t w = frame.right - frame.left + 1;
          frame.left += w + 1;
          frame.right += w + 1;
        }
      }
      const uint32_t saved = mJob->error;
      mJob->error = 0;
      const uint32_t err = paintPage(dc, qpripage{1, static_cast<int16_t>(p)}, 0, 0, kScreenDpi);
      mJob->error = saved != 0 ? saved : err;
      if (err != 0) break;
    }
    mDrawOffsetH = mDrawOffsetV = 0;
  } else if (const int32_t h = pageWindowOf(wnd); h >= 1 && h <= mHcount && mCurPage >= 1) {
    // The page view: each page window its horizontal page.
    drawPreviewPage(qpripage{static_cast<int16_t>(h), static_cast<int16_t>(mCurPage)}, wnd, ps);
  }
  drawSelection(wnd, dc);
  PRIclose();
  return true;
}

namespace {

// The platform's drawing reaches 16383 pixels each way: 5779558 print
// units.
constexpr int32_t kMostPixels = 16383, kMostUnits = 5779558;

void limitSide(int32_t& start, int32_t& end) {
  const int64_t at = int64_t{start} * kScreenDpi / kPriUnitsPerInch;
  if (at < -kMostPixels) start = -kMostUnits;
  if (at > kMostPixels) start = kMostUnits;
  if ((int64_t{end - start} * kScreenDpi + kScreenDpi) / kPriUnitsPerInch > kMostPixels) end = start + kMostUnits - 1;
}

}  // namespace

std::pair<int32_t, int32_t> PRIoutputScreen::scrollReach(bool vertical) const {
  HWNDstruct* wnd = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  long low = 0, high = 0, page = 0;
  if (wnd != nullptr) WNDgetScrollRange(wnd, vertical ? 1 : 0, &low, &high, &page);
  const int32_t step = scrollAmount(vertical);
  // The selection is kept in the view's units, the bars at their low end.
  return {PRIconvFromScreen(static_cast<int32_t>(low) * step), PRIconvFromScreen(static_cast<int32_t>(high + 1) * step)};
}

void PRIoutputScreen::limitToDrawing(qprirect& r) {
  limitSide(r.left, r.right);
  limitSide(r.top, r.bottom);
}

void PRIoutputScreen::viewOrigin(double& x0, double& y0) const {
  HWNDstruct* wnd = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  long posv = 0, posh = 0;
  if (wnd != nullptr) {
    WNDgetScrollPos(wnd, 1, &posv);
    WNDgetScrollPos(wnd, 0, &posh);
  }
  x0 = -static_cast<double>(mScrollAmountH) * static_cast<double>(posh);
  y0 = -static_cast<double>(mScrollAmountV) * static_cast<double>(posv);
}

qpripos PRIoutputScreen::viewOfWindow(const qpoint& point) const {
  double x0 = 0, y0 = 0;
  viewOrigin(x0, y0);
  const auto x = static_cast<int32_t>(point.h - x0), y = static_cast<int32_t>(point.v - y0);
  qpripos at;
  at.rect = qprirect(PRIconvFromScreen(x), PRIconvFromScreen(y), PRIconvFromScreen(x), PRIconvFromScreen(y));
  return at;
}

qpoint PRIoutputScreen::windowOfView(int32_t h, int32_t v) const {
  if (mDevice == kDevPreview) {
    // From the top left of the page window the selection is in.
    qpoint origin{0, 0};
    if (WNDisValid(mSelWnd) && mScreenFld != nullptr) WNDmapWindowPoint(mSelWnd, mScreenFld->hwnd(), &origin);
    return qpoint{origin.v + PRIconvToScreen(v), origin.h + PRIconvToScreen(h)};
  }
  double x0 = 0, y0 = 0;
  viewOrigin(x0, y0);
  return qpoint{static_cast<int32_t>(y0 + PRIconvToScreen(v)), static_cast<int32_t>(x0 + PRIconvToScreen(h))};
}

bool PRIoutputScreen::selectionPoint(const qpoint& point, bool start, qprirect& at) {
  if (mDevice == kDevScreen) {
    const qpripos p = viewOfWindow(point);
    at = qprirect(p.rect.left, p.rect.top, p.rect.left, p.rect.top);
    return true;
  }
  HWNDstruct* view = mScreenFld != nullptr ? mScreenFld->hwnd() : nullptr;
  if (view == nullptr) return false;
  if (start) {
    // The page window shown under the point.
    mSelWnd = nullptr;
    for (int32_t h = 1; h <= mHcount; ++h) {
      HWNDstruct* w = pageWindow(h);
      if (w == nullptr || !(WNDgetWindowLong(w, -16) & kWSvisible)) continue;
      qpoint p = point;
      WNDmapWindowPoint(view, w, &p);
      qrect c;
      WNDgetClientRect(w, &c);
      if (p.h >= c.left && p.h <= c.right && p.v >= c.top && p.v <= c.bottom) mSelWnd = w;
    }
  }
  if (!WNDisValid(mSelWnd)) return false;
  qpoint p = point;
  WNDmapWindowPoint(view, mSelWnd, &p);
  at = qprirect(PRIconvFromScreen(p.h), PRIconvFromScreen(p.v), PRIconvFromScreen(p.h), PRIconvFromScreen(p.v));
  return true;
}

void PRIoutputScreen::setSelRect(const qprirect* rect) {
  if (rect == nullptr && mDevice == kDevScreen) {
    // Everything of the continuous view: all its scroll bars reach, from
    // each bar's low end to one step past its high end, then limited as a
    // drag's selection is.
    const auto across = scrollReach(false), down = scrollReach(true);
    const qprirect all(across.first, down.first, across.second, down.second);
    setSelRect(&all);
    return;
  }
  if (rect == nullptr) {
    // Everything of the page view: the page window's sheet (the first
    // one's when none holds the selection).
    if (!WNDisValid(mSelWnd)) mSelWnd = pageWindow(1);
    qrect c{0, 0, -1, -1};
    if (mSelWnd != nullptr) WNDgetClientRect(mSelWnd, &c);
    PRIconvRectFromScreen(c, mSelRect);
  } else {
    // Normalised: left above right, top above bottom.
    mSelRect = qprirect(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
    if (mDevice == kDevScreen) limitToDrawing(mSelRect);
    if (mDevice == kDevPreview) {
      // Within the sheet of the page window that holds it.
      qrect c{0, 0, -1, -1};
      if (WNDisValid(mSelWnd)) WNDgetClientRect(mSelWnd, &c);
      qprirect sheet;
      PRIconvRectFromScreen(c, sheet);
      const qprirect asked = mSelRect;
      if (!mSelRect.intersect(asked, sheet)) mSelRect = qprirect(0, 0, 0, 0);
    }
  }
  if (mSelRect.right > mSelRect.left && mSelRect.bottom > mSelRect.top)
    mScreenFlags |= kSelShown;
  else
    mScreenFlags &= static_cast<uchar>(~kSelShown);
  if (mScreenFld != nullptr && mScreenFld->hwnd() != nullptr) WNDinvalidateRect(mScreenFld->hwnd(), nullptr);
  // Copy follows the selection.
  if (mScreenFld != nullptr) mScreenFld->setEditMenu(0);
}

int32_t PRIoutputScreen::outputWidth() {
  int32_t widest = 0;
  for (int32_t p = 1; p <= mPageCount; ++p) {
    qprirect b;
    const qpripage page{1, static_cast<int16_t>(p)};
    calcPrintBounds(&page, &b);
    const PRIpageRow* row = iPRIpage(mJob, p);
    const int32_t across = row != nullptr ? std::min(kMaxHorzPages, row->hcount + 1) : 1;
    widest = std::max(widest, across * b.width());
  }
  return widest;
}

std::string PRIoutputScreen::selectionText() { return copySelection(nullptr); }

qprirect PRIoutputScreen::copyArea(qpripage& page) {
  page = qpripage{1, 1};
  if (mDevice == kDevScreen) return mSelRect;
  // The page view's selection on the sheet of its page window, unscaled,
  // from the printable area's top left.
  page = qpripage{static_cast<int16_t>(std::max(1, pageWindowOf(mSelWnd))), static_cast<int16_t>(mCurPage)};
  PRIpageStruct info;
  info.page = page;
  iPRIgetPageInfo(mJob, &info);
  qrect r;
  PRIconvRectToScreen(mSelRect, r);
  const double k = mScale > 0 ? mScale : 1.0;
  const int32_t dh = PRIconvToScreen(info.printable.left - info.paper.left), dv = PRIconvToScreen(info.printable.top - info.paper.top);
  const qrect unscaled{static_cast<int32_t>(r.top / k) - dv, static_cast<int32_t>(r.left / k) - dh,
                       static_cast<int32_t>(r.bottom / k) - dv, static_cast<int32_t>(r.right / k) - dh};
  qprirect area;
  PRIconvRectFromScreen(unscaled, area);
  return area;
}

std::string PRIoutputScreen::copySelection(std::vector<uint8_t>* picture) {
  mSelText.clear();
  if (picture != nullptr) picture->clear();
  if (!hasSelection() || mJob == nullptr || (mDevice == kDevPreview && (mCurPage < 1 || pageWindowOf(mSelWnd) == 0)))
    return mSelText;
  PRIopen();
  mScreenFlags |= kCopying;
  mLastTextTop = 0;
  qpripage shown;
  mPaintArea = copyArea(shown);
  // The picture: the selection drawn at 72 dpi on white, unscaled, without
  // page frames or the selection's own frame.
  HBITMAP bitmap = nullptr;
  HDCstruct* dc = nullptr;
  // The picture covers the selection where there is output: the eight
  // page widths of the continuous view are mostly empty, and its bars
  // reach a step past the last page.
  const int32_t left = PRIconvToScreen(mPaintArea.left), top = PRIconvToScreen(mPaintArea.top);
  const int32_t right = mDevice == kDevScreen ? std::min(PRIconvToScreen(mPaintArea.right), PRIconvToScreen(outputWidth()) - 1)
                                              : PRIconvToScreen(mPaintArea.right);
  const int32_t bottom = mDevice == kDevScreen ? std::min(PRIconvToScreen(mPaintArea.bottom), pageBottom(mPageCount) - 1)
                                               : PRIconvToScreen(mPaintArea.bottom);
  const int32_t width = right - left + 1, height = bottom - top + 1;
  if (picture != nullptr && width > 0 && height > 0 && (bitmap = GDIcreateBitmap(width, height, 32)) != nullptr) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bitmap);
    const qrect all{0, 0, height - 1, width - 1};
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
  }
  const auto draw = [&](const qpripage& page) {
    if (dc != nullptr) {
      // The copy's top left at the picture's.
      paintPage(dc, page, -left, -top, kScreenDpi);
    } else {
      mHdc = nullptr;
      drawPage(&page);
    }
  };
  if (mDevice == kDevScreen) {
    const int32_t first = locateVertPage(PRIconvToScreen(mSelRect.top));
    const int32_t last = locateVertPage(PRIconvToScreen(mSelRect.bottom));
    for (int32_t p = first; p <= last; ++p) {
      pageOffsets(p, 0, 0);
      draw(qpripage{1, static_cast<int16_t>(p)});
    }
    mDrawOffsetH = mDrawOffsetV = 0;
  } else {
    draw(shown);
  }
  mScreenFlags &= static_cast<uchar>(~kCopying);
  if (dc != nullptr) {
    dc->syncBitmap();
    if (!GDIbitmapToColorShared(bitmap, *picture, true, GDIgetMacColorTable(8))) picture->clear();
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
  }
  if (bitmap != nullptr) GDIdeleteBitmap(bitmap);
  PRIclose();
  return mSelText;
}

bool PRIoutputScreen::copySelRect() {
  if (!hasSelection() || mPageCount == 0) return false;
  std::vector<uint8_t> picture;
  std::string text = copySelection(&picture);
  // The text ends with the device's end of line; text and picture go
  // together.
  if (!text.empty()) text += "\n";
  if (text.empty() && picture.empty()) return false;
  bool done = clipboardclear();
  if (done && !text.empty()) done = clipboardput(kClipText, text);
  if (done && !picture.empty())
    done = clipboardput(kClipPicture, std::string(reinterpret_cast<const char*>(picture.data()), picture.size()));
  if (done) done = clipboardfinish();
  if (!done) clipboardabandon();
  return done;
}

// ---------------------------------------------------------------- field

namespace {

// The buttons of each layout: print the page seen (1), print the job (2),
// show it in the page view (3), zoom (5), save the job (6). The waiting
// continuous view cannot open a page view beside the caller it holds.
const std::vector<int32_t>& layoutButtons(int32_t layout) {
  static const std::vector<int32_t> screen{1, 2, 3, 6}, preview{1, 2, 5, 6}, modal{1, 2, 6};
  return layout == kLayoutPreview ? preview : layout == kLayoutModal ? modal : screen;
}

std::string buttonLabel(int32_t button) {
  str255 t;
  rstr(kButtonText + button, t);
  return std::string(t.view());
}

}  // namespace

// The window's root: the background under the bars.
class PRItqfScreen::frameProc final : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kWMpaint) {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      qrect r;
      WNDgetClientRect(h, &r);
      theme::fill(ps.dc, r, theme::kFace);
      WNDendPaint(h, &ps);
      return 0;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};

// The toolbar: the layout's buttons in a row, greyed while they take no
// clicks; a click sends the field the toolbar command with the button.
class PRItqfScreen::toolProc final : public WNDprocClass {
 public:
  explicit toolProc(PRItqfScreen& field) : mField(field) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kWMpaint) {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      paint(h, ps.dc);
      WNDendPaint(h, &ps);
      return 0;
    }
    if (msg == kWMlButtonDown && mField.toolbarEnabled()) {
      const qpoint at = WNDunpackPoint(lParam);
      const std::vector<int32_t>& buttons = mField.toolbarButtons();
      for (size_t i = 0; i < buttons.size(); ++i) {
        if (!dlgdraw::inside(buttonRect(i), at.h, at.v)) continue;
        const int32_t button = buttons[i];
        mField.WndProc(kMsgToolbarCommand, 0, reinterpret_cast<intptr_t>(&button));
        return 0;
      }
      return 0;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }

 private:
  void paint(HWNDstruct* h, HDCstruct* dc) {
    qrect r;
    WNDgetClientRect(h, &r);
    theme::fill(dc, r, theme::kFace);
    theme::fill(dc, qrect{r.bottom, r.left, r.bottom, r.right}, theme::kEdge);
    const std::vector<int32_t>& buttons = mField.toolbarButtons();
    const bool on = mField.toolbarEnabled();
    for (size_t i = 0; i < buttons.size(); ++i) {
      const qrect b = buttonRect(i);
      theme::fill(dc, b, dlgdraw::kListBack);
      theme::frame(dc, b, on ? theme::kEdge : theme::kEdgeInactive);
      const std::string label = buttonLabel(buttons[i]);
      dlgdraw::text(dc, b.left + 6, b.top + 4, label, dlgdraw::kFontSize, on ? dlgdraw::kText : kGreyedText);
    }
  }
  PRItqfScreen& mField;
};

namespace {
// The preview fields with windows of their own, the newest last.
std::vector<PRItqfScreen*>& ownWindows() {
  static std::vector<PRItqfScreen*> open;
  return open;
}
// Every preview field, in its own window or inside another's.
std::vector<PRItqfScreen*>& liveFields() {
  static std::vector<PRItqfScreen*> fields;
  return fields;
}
}  // namespace

PRItqfScreen::PRItqfScreen(PRIoutputScreen* screen) : tqwfld(kKind), mScreen(screen) { liveFields().push_back(this); }

const PRItqfScreen* PRItqfScreen::inFront() {
  const tqwnd* top = tqwnd::topWindow();
  if (top == nullptr || !top->isvisible()) return nullptr;
  for (const PRItqfScreen* f : liveFields())
    if (f->getwnd() == top) return f;
  return nullptr;
}

bool testesc_screp(uchar, uchar& cancel) {
  cancel = 0;
  const PRItqfScreen* front = PRItqfScreen::inFront();
  if (front == nullptr) return false;
  PRIjobStruct* job = front->device() != nullptr ? front->device()->mJob : nullptr;
  if (job == nullptr) return true;
  // The events waiting go to their windows (the preview's own among them);
  // with none, the idle step runs and the ordinary test goes on.
  if (wndevents::dispatchEvents(0) == 0) {
    wndevents::idle();
    return false;
  }
  cancel = PRIisLiveJob(job) && PRIgetError(job) == kPriErrCancel ? 1 : 0;
  return true;
}

namespace {
const bool kBreakTestInstalled = (setscreenbreaktest(&testesc_screp), true);
}  // namespace

const PRItqfScreen* PRItqfScreen::frontOfLayout(const PRItqfScreen* besides) {
  // The front one: the top window when it is such a preview, else the
  // newest.
  const tqwnd* top = tqwnd::topWindow();
  const PRItqfScreen* newest = nullptr;
  for (const PRItqfScreen* f : ownWindows()) {
    if (f == besides || f->mLayout != besides->mLayout) continue;
    if (f->getwnd() == top) return f;
    newest = f;
  }
  return newest;
}

const std::vector<int32_t>& PRItqfScreen::toolbarButtons() const { return layoutButtons(mLayout); }

qrect PRItqfScreen::buttonRect(size_t index) {
  const int32_t left = kBarInset + static_cast<int32_t>(index) * (kButtonWidth + kButtonGap);
  return qrect{kBarInset, left, kToolbarHeight - kBarInset - 2, left + kButtonWidth - 1};
}

void PRItqfScreen::setToolbarEnabled(bool on) {
  mToolsOn = on;
  if (WNDisValid(mToolWnd)) WNDinvalidateRect(mToolWnd, nullptr);
}

PRItqfScreen::~PRItqfScreen() {
  std::erase(ownWindows(), this);
  std::erase(liveFields(), this);
  release();
  if (PRIoutputScreen* screen = mScreen) {
    // The window goes first: the device goes with it.
    mScreen = nullptr;
    screen->forgetWindow();
    screen->close();
    delete screen;
  }
  if (smCurField == this) setCurField(nullptr);
  if (smFocusField == this) setFocusField(nullptr);
  // The status bar and the view first (fields), then the bars' root.
  if (mStatus != nullptr) {
    delete mStatus;
    mStatus = nullptr;
  }
  HWNDstruct* frame = mFrame;
  mFrame = mToolWnd = nullptr;
  if (hwnd() != nullptr && WNDisValid(frameHwnd())) WNDdestroyWindow(frameHwnd());
  if (WNDisValid(frame)) WNDdestroyWindow(frame);
  delete mToolProc;
  delete mFrameProc;
}

bool PRItqfScreen::openWindow(const qrect& rect, const std::string& title, int32_t layout) {
  mLayout = layout;
  ownWindows().push_back(this);
  qrect bounds = rect;
  if (bounds.right - bounds.left + 1 <= 10 || bounds.bottom - bounds.top + 1 <= 10) {
    GDIgetScreenRect(15, &bounds);
    bounds.top += 2, bounds.left += 2, bounds.right -= 2, bounds.bottom -= 42;
  }
  // The window manager's window makes the platform's window it fills.
  mWnd = new tqwnd(this, bounds, 0, 1);
  mOs = mWnd->window();
  setWind(mWnd);
  mWnd->settitle(title);
  mWnd->setvisible(1);
  // The root holds the toolbar along the top, the status bar along the
  // bottom and the view (with both scroll bars) between them.
  qrect full{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left};
  mFrameProc = new frameProc;
  mFrame = doCreateWindow(nullptr, mOs, kWSvisible | kWSclipChildren, 0, mFrameProc, &full, nullptr);
  if (mFrame == nullptr) return false;
  mToolProc = new toolProc(*this);
  mToolWnd = WNDaddWindowComponent(mFrame, kCompTopToolbar, kWSchild | kWSvisible, 0, mToolProc,
                                   static_cast<long>(kToolbarHeight), nullptr);
  FLDcreateStruct b;
  b.kind = tqfStatusbar::kKind;
  b.fieldnumber = 4;
  b.parent = this;
  b.parentwnd = mFrame;
  b.componentid = kCompStatusBar;
  b.rect = qrect{0, 0, kStatusHeight - 1, full.right};
  mStatus = new tqfStatusbar(&b);
  mStatus->setPaneCount(1, full.right, tqfStatusbar::kNewPaneFlags | tqfStatusbar::kStretch);
  mStatus->setup(&b);
  FLDcreateStruct c;
  c.parentwnd = mFrame;
  c.componentid = kCompBody;
  c.style = kWSfield | kWSclipChildren | kWSscrollBars;
  c.rect = full;
  if (!setup(&c)) return false;
  setBackgroundFill(0, 0, 0xFFFFFF);
  WNDshowTopLevel(mOs, true);
  mOs->setactive(true);
  return hwnd() != nullptr;
}

bool PRItqfScreen::openInside(HWNDstruct* host) {
  tqfld* holder = tqfld::fromHwnd(host);
  if (holder == nullptr || mScreen == nullptr) return false;
  wfflags() |= kWfEmbedded;
  FLDcreateStruct c;
  c.parent = holder;
  c.insertafter = holder->lastchild();
  c.parentwnd = host;
  c.style = kWSfield | kWSscrollBars;
  WNDgetClientRect(host, &c.rect);
  if (!setup(&c) || hwnd() == nullptr) return false;
  setBackgroundFill(0, 0, 0xFFFFFF);
  mHolder = holder;
  tqfUScreenRep::FLDreportAttach shown{mScreen->mJob, mScreen};
  holder->WndProc(tqfUScreenRep::kMsgAttach, 0, reinterpret_cast<intptr_t>(&shown));
  return true;
}

void PRItqfScreen::release() {
  if (tqfld* holder = mHolder) {
    mHolder = nullptr;
    holder->WndProc(tqfUScreenRep::kMsgDetach, 0, 0);
  }
}

bool PRItqfScreen::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  return (mScreen != nullptr && mScreen->paint(h, ps)) || tqwfld::paint(h, ps);
}

bool PRItqfScreen::eraseBackGround(HWNDstruct* h, HDCstruct* dc) {
  return (mScreen != nullptr && mScreen->eraseBackGround(h, dc)) || tqwfld::eraseBackGround(h, dc);
}

bool PRItqfScreen::scroll(HWNDstruct* h, unsigned msg, unsigned long code, long position, uchar notify) {
  // The selection is kept in the view's own coordinates: it stays on the
  // same part of the output as the window scrolls.
  const bool done = (mScreen != nullptr && mScreen->scroll(h, msg, code, static_cast<unsigned long>(position))) ||
                    tqwfld::scroll(h, msg, code, position, notify);
  if (mScreen != nullptr) mScreen->updateStatusBar();
  return done;
}

qprirect PRItqfScreen::viewPoint(const qpoint& point) const {
  qprirect at(mAnchor.right, mAnchor.bottom, mAnchor.right, mAnchor.bottom);
  mScreen->selectionPoint(point, false, at);
  return at;
}

bool PRItqfScreen::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (mScreen == nullptr || point == nullptr) return tqwfld::mouse(h, msg, k, point, mayRunMethods);
  switch (msg) {
    case kWMlButtonDown:
      // A press off the page view's sheets removes the selection.
      mDragging = mScreen->selectionPoint(*point, true, mAnchor);
      if (!mDragging) mAnchor = qprirect(0, 0, 0, 0);
      mScreen->setSelRect(&mAnchor);
      if (mDragging) WNDsetCapture(h, 0);
      return true;
    case kWMmouseMove:
      if (!mDragging) break;
      {
        const qprirect at = viewPoint(*point);
        mAnchor.right = at.right;
        mAnchor.bottom = at.bottom;
        mScreen->setSelRect(&mAnchor);
      }
      return true;
    case kWMlButtonUp:
      if (!mDragging) break;
      mDragging = false;
      WNDreleaseCapture(0);
      return true;
    case kWMnull:
      // The held mouse's tick: past an edge the view scrolls.
      if (!mDragging || (mScreen->mDevice == kDevPreview && !mScreen->zoomed())) break;
      autoScroll(h, *point);
      return true;
    default:
      break;
  }
  return tqwfld::mouse(h, msg, k, point, mayRunMethods);
}

void PRItqfScreen::autoScroll(HWNDstruct* h, const qpoint& point) {
  qrect visible;
  WNDgetClientRect(h, &visible);
  // Steps past the edge: horizontally first, then vertically.
  const auto steps = [](int32_t at, int32_t low, int32_t high, int32_t step) {
    if (at < low) return (at - low - step) / step;
    if (at > high) return (at - high + step) / step;
    return 0;
  };
  const int32_t stepH = mScreen->scrollAmount(false), stepV = mScreen->scrollAmount(true);
  int32_t s = steps(point.h, visible.left, visible.right, stepH);
  const bool vertical = s == 0;
  if (vertical) s = steps(point.v, visible.top, visible.bottom, stepV);
  if (s == 0) return;
  const short bar = vertical ? 1 : 0;
  long low = 0, high = 0, page = 0, pos = 0;
  WNDgetScrollRange(h, bar, &low, &high, &page);
  WNDgetScrollPos(h, bar, &pos);
  const long last = high - page + 1;
  if (pos + s < low) s = static_cast<int32_t>(low - pos);
  if (pos + s > last) s = static_cast<int32_t>(last - pos);
  if (s == 0) return;
  const int32_t shift = -s * (vertical ? stepV : stepH);
  WNDsetScrollPos(h, bar, pos + s, 1);
  WNDscrollWindow(h, vertical ? 0 : shift, vertical ? shift : 0);
  // The selection follows the pointer over the output now under it.
  const qprirect at = viewPoint(point);
  mAnchor.right = at.right;
  mAnchor.bottom = at.bottom;
  mScreen->setSelRect(&mAnchor);
  mScreen->updateStatusBar();
}

bool PRItqfScreen::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && scrollByKey(k->character, 0)) return true;
  return tqwfld::key(h, msg, k, mayRunMethods);
}

uint32_t PRItqfScreen::toolbar(int32_t button) {
  if (mScreen == nullptr) return 0;
  qpripage seen;
  mScreen->visPage(&seen);
  uint32_t message = 0;
  switch (button) {
    case 1: message = kPriCmdPrintShown; break;
    case 2: message = kPriCmdPrint; break;
    case 3: message = kPriCmdShow; break;
    case 5: mScreen->toggleZoom(); return 0;
    case 6: message = kPriCmdSave; break;
    default: return 0;
  }
  if (mScreen->mJob == nullptr) return 0;
  return iPRIsend(mScreen->mJob, message, 0, reinterpret_cast<void*>(static_cast<intptr_t>(seen.v)));
}

uint32_t PRItqfScreen::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (mScreen != nullptr && mScreen->pageWindowOf(h) != 0 && msg >= kWMmouseMove && msg <= kWMrButtonDblClk &&
      haswindow()) {
    // A page window's mouse is the view's: its point in the view's window.
    qpoint p = WNDunpackPoint(lParam);
    WNDmapWindowPoint(h, hwnd(), &p);
    return tqwfld::WndProc(hwnd(), msg, wParam, WNDpackPoint(p.v, p.h), extra);
  }
  if (msg == kWMposChanged && mScreen != nullptr && h == hwnd()) {
    const qprirect none(0, 0, 0, 0);
    if (mScreen->hasSelection()) mScreen->setSelRect(&none);
    if (mScreen->mDevice == kDevPreview && !mScreen->zoomed()) {
      mScreen->showPage(0);
      return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    }
  }
  return tqwfld::WndProc(h, msg, wParam, lParam, extra);
}

intptr_t PRItqfScreen::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgToolbarCommand:
      toolbar(lParam != 0 ? *reinterpret_cast<const int32_t*>(lParam) : 0);
      return 1;
    case kMsgEditMenuState:
      if (wParam == 2 && lParam != 0) {
        auto* enabled = reinterpret_cast<uchar*>(lParam);
        for (int32_t c = 1; c <= 7; ++c) enabled[c - 1] = 0;
        enabled[kEditCopy - 1] = mScreen != nullptr && mScreen->hasSelection();
        enabled[kEditSelectAll - 1] = 1;
        return 1;
      }
      break;
    case kMsgEditMenuCommand:
      if (wParam == 2) {
        if (mScreen == nullptr) return 1;
        if (lParam == kEditCopy) mScreen->copySelRect();
        if (lParam == kEditSelectAll) mScreen->setSelRect(nullptr);
        return 1;
      }
      break;
    default:
      break;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}
