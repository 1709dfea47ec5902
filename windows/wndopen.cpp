// Open window instances: opening one from its class, placing its window,
// finding open ones, closing; and the window layer's answers to the root's
// group of open windows and to the open methods of window class items,
// installed when the program is loaded.

#include "windows/wndopen.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/wnddims.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/valpass.h"
#include "engine/notation/windsvc.h"
#include "engine/method/gnum.h"
#include "engine/method/linerefs.h"
#include "engine/classtypes.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/tqcudmenu.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tstack.h"
#include "engine/tqcseqn.h"
#include "fields/fldevent.h"
#include "fields/flddrag.h"
#include "fields/tqfdroplist.h"
#include "data/dmcparms.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "library/instlib.h"
#include "library/windowopen.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"
#include "windows/tqiwndopen.h"
#include "windows/wndbarsvc.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

// "this command is not available in this build"

// Open positions.
constexpr int32_t kPosCentred = 1;
constexpr int32_t kPosStacked = 2;
constexpr int32_t kPosOnRect = 5;
// A drawer's edge in its window's style word.
constexpr int32_t kDrawerEdgeShift = 16;

// The data error of a transaction that failed while a window opened.
constexpr int16_t kTransactionFailed = 27;
// A document window with a close box.
constexpr int32_t kDocumentStyle = 0x100;
// The class's style bits the window keeps: it decides its own enter-data
// state (and enters data), and the class's option.
constexpr int32_t kStyleEdFixed = 0x2000, kStyleClassOption = 0x1000;

bool given(int32_t n) { return n != wnd_dims_struct::kNotGiven; }

// Whether a window instance is being initialised, and the span of its
// initialisation: the state before it comes back at the end, an error
// that ends it early included.
bool gtqfwndinit = false;
class initialisation {
 public:
  initialisation() : mWas(gtqfwndinit) { gtqfwndinit = true; }
  ~initialisation() { gtqfwndinit = mWas; }
  initialisation(const initialisation&) = delete;
  initialisation& operator=(const initialisation&) = delete;

 private:
  bool mWas;
};

// The outer rectangle of the class's window.
qrect classrect(const fmtref& cls) {
  classholder c(cls);
  return wrprops::windowrect(c.get(), cls.app);
}

// The style word of the class's window; a class that stores none has a
// document window with a close box.
int32_t classstyle(const fmtref& cls) {
  classholder c(cls);
  if (c.get() == nullptr) return kDocumentStyle;
  int32_t style = 0;
  uint32_t flags = 0;
  wrprops::getwsty(*c.get(), style, flags);
  return style == 0 && flags == 0 ? kDocumentStyle : style;
}

// The offset of an error the thread records as it was raised.
constexpr int32_t kErrRecordOffset = 100000;

// Whether a new window can be made of the class: a reference to no class
// gives the error of a class name that names none, and a class of another
// type the wrong-type error with its name, as the thread's error.
int16_t windowclasserror(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return kErrNoWindowClass;
  const fmtty type = instclasstype(cls);
  if (type == kFmtWindow || type == kFmtRemoteForm) return 0;
  str255 text, name;
  rstr(kErrClassWrongType, text, kCsetNative);
  instclassname(cls, name);
  text.insertstr(name);
  threadGMvars::current().seterror(kErrClassWrongType + kErrRecordOffset, text);
  return kErrClassWrongType;
}

}  // namespace

// ---------------------------------------------------------------- the window field

bool tqfWndopen::initialising() { return gtqfwndinit; }

tqfWndopen::tqfWndopen(const fmtref& cls) : tqfWrfmt(kKind, cls) {}

tqfWndopen::tqfWndopen(int32_t kind, const fmtref& cls) : tqfWrfmt(kind, cls) {}

void tqfWndopen::opendesign(const locptype& loc, int32_t style) {
  state(2) |= kState2Design;
  setWind(new tqwnd(this, classrect(getfref()), style, 0));
  setupclient();
  makeFields(loc);
  initfromclass();
}

void tqfWndopen::rebuilddesign(const locptype& loc) {
  std::vector<tqfld*> made;
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling())
    if (f->state(3) & kState3UserDefined) made.push_back(f);
  for (tqfld* f : made) delete f;
  makeFields(loc);
}

appinst* tqfWndopen::getwinst() const { return mInst; }

bool tqfWndopen::wClose(uchar, uchar ask) {
  if (mInst == nullptr) return false;
  wndinst* inst = mInst;
  instDestroyNotify watch(inst);
  closeOrDefer(1, ask, 0, 0);
  if (watch.alive()) return false;
  if (const editmodehook recheck = geteditmodehook()) recheck();
  return true;
}

tqfWndopen::~tqfWndopen() {
  if (mStandardMenu) wndbarsvc().standardmenu(false);
  // The client window and the fields' windows in it go while the platform
  // window they are drawn in is still there.
  if (haswindow() && WNDisValid(frameHwnd())) WNDdestroyWindow(frameHwnd());
  deleteownwindow(this);
}

bool tqfWndopen::next(tqfWndopen*& w) {
  tqwnd* at = w ? w->getwnd() : nullptr;
  if (w != nullptr && !tqwnd::isValid(at)) {
    w = nullptr;
    return false;
  }
  // Shown or not yet shown (still being built, a hidden drawer); a window
  // whose close waits, or that is closing, is gone for its callers.
  while (tqwnd::nextWindow(at))
    if (tqfWndopen* open = ofwindow(at); open && open->mInst && !open->mCloseDeferred && !open->mClosing) {
      w = open;
      return true;
    }
  w = nullptr;
  return false;
}

void tqfWndopen::clearUdtotop() {
  tqcStack* const main = mainStack;
  tqcStack* const current = gstack;
  for (tqcStack* stack : {main, current == main ? nullptr : current}) {
    if (stack == nullptr) continue;
    for (tqcmd* c = stack->top(); c != nullptr; c = c->next)
      if (c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == kGnumUserWindowForward)
        c->setparms(kGnumNothing, 0, 0);
  }
}

void tqfWndopen::doUdtotop() {
  tqwnd* top = tqwnd::topWindow();
  if (top == nullptr || ofwindow(top) != nullptr) return;
  // Behind the top window: a minimised window instance ends the search.
  for (tqfWndopen* w = nullptr; next(w);) {
    if (w->mWnd->stateFlags & tqwnd::kStateMinimised) return;
    if (!w->mWnd->isvisible()) continue;
    w->getwnd()->tofront(1, 1);
    return;
  }
}

void tqfWndopen::groupFieldChanged(uchar became) {
  const buildmodehook switchmode = getbuildmodehook();
  if (!became || switchmode == nullptr) return;
  // The main stack from the top: a pending 701 ends the walk, and so does
  // an enter-data wait unless a method runs above it.
  bool reachedEnd = true;
  bool method = false;
  if (mainStack != nullptr)
    for (tqcmd* c = mainStack->top(); c != nullptr; c = c->next) {
      if (c->kind == kCmdSeqn) method = true;
      if ((c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == kGnumUserWindowForward) ||
          (c->kind == kCmdEdata && !method)) {
        reachedEnd = false;
        break;
      }
    }
  // No window here is the browser's.
  switchmode(0, reachedEnd ? 1 : 0, 0);
}

bool tqfWndopen::holdsothers() const { return mModal != 0 && !(mClassFlags & wrprops::kFlagB); }

void tqfWndopen::needsToFront(uchar first, uchar& toFront, uchar& passClick) {
  if (state(2) & kState2Design) {
    tqfWrfmt::needsToFront(first, toFront, passClick);
    return;
  }
  toFront = passClick = 1;
  // 1. A window click waits on the main stack: nothing else is clicked.
  if (mainStack != nullptr)
    if (tqcmd* waiting = mainStack->getEdwc(0);
        waiting != nullptr && static_cast<tqcEdwc*>(waiting)->edvars.evkind == kWindowClickWait) {
      bellp();
      toFront = passClick = 0;
      return;
    }
  // 2. The top window, or the window it is attached to.
  tqwnd* top = tqwnd::topWindow();
  if (top != nullptr && tqwnd::isValid(top->attachedTo)) top = top->attachedTo;
  const auto minimised = [](const tqwnd* w) { return (w->stateFlags & tqwnd::kStateMinimised) != 0; };
  if (mWnd->isRuntimePalette()) {
    // 3. A palette stays behind a window instance that holds the others.
    tqfWndopen* over = top != nullptr ? ofwindow(top) : nullptr;
    if (over != nullptr && !minimised(top) && !top->isRuntimePalette() && !top->isRuntimeWindow() &&
        over->holdsothers())
      toFront = passClick = 0;
  } else {
    // 4. Nor does a window come in front of one that holds the others
    // (its parent excepted).
    for (tqwnd* w = mWnd; tqwnd::previousWindow(w);) {
      tqfWndopen* over = ofwindow(w);
      if (over == nullptr || over == this || minimised(w) || w->attachedTo != nullptr || w == mWnd->attachedTo)
        continue;
      if (over->holdsothers()) {
        toFront = passClick = 0;
        break;
      }
    }
  }
  // 5. A click that may not activate leaves a window that takes no such
  // clicks (class flag D clear) where it is.
  if (toFront && !first && !(mClassFlags & wrprops::kFlagD) && top != nullptr && !top->isRuntimePalette())
    toFront = 0;
}

tqfWndopen* tqfWndopen::ofwindow(tqwnd* w) {
  return windowfieldof<tqfWndopen>(w);
}

tqfWndopen* tqfWndopen::udfind(const fmtref& cls, uchar nonPrivateOnly) {
  for (tqfWndopen* w = nullptr; next(w);)
    if (w->getfref().app == cls.app && w->getfref().cls == cls.cls && !(nonPrivateOnly && w->mInst->checkprivate(0))) return w;
  return nullptr;
}

tqfWndopen* tqfWndopen::udfind(const locptype& loc, const strxxx& name, uchar byNotation) {
  for (tqfWndopen* w = nullptr; next(w);) {
    str255 own;
    w->mInst->getname(own);
    if (own.compare(name) == 0 && !w->mInst->checkprivate(0)) return w;
  }
  if (!byNotation) return nullptr;
  fmtty type = 0;
  appinst* named = appinst::notationfind(loc, name, type);
  auto* inst = dynamic_cast<wndinst*>(named);
  return inst && type == kInstWindow && !inst->checkprivate(0) ? inst->getwindow() : nullptr;
}

tqfWndopen* tqfWndopen::ofmethod(tqcSeqn* method) {
  if (method == nullptr) return nullptr;
  // A method without an instance (a menu line's, an error handler's of
  // another class) takes the current instance of its stack: that of the
  // nearest method that runs for one.
  appinst* top = method->getinst();
  if (top == nullptr)
    if (tqcSstack* stack = method->getStack()) top = stack->getcurinst();
  auto* inst = dynamic_cast<wndinst*>(top ? top->getCwind() : nullptr);
  return inst ? inst->getwindow() : nullptr;
}

tqfWndopen* tqfWndopen::udtop(tqcSeqn* method, uchar noSheets, uchar) {
  // No task is a design task here.
  if (tqfWndopen* own = ofmethod(method)) return own;
  for (tqfWndopen* w = nullptr; next(w);)
    if (!noSheets || w->mWnd->attachedTo == nullptr) return w;
  return nullptr;
}

void tqfWndopen::takeclassframe(appfmt& fmt, FLDcreateStruct& c) {
  // The frame's border: the class's kind, a one-pixel pen, and the
  // widths and shadow colour of a field's border.
  constexpr int32_t kFrameBorderWidth = 2;
  constexpr uint32_t kFrameShadowColour = 0x80000034;
  setstyleborder(wrprops::getheadlong(fmt, wrprops::kColBorderKind));
  c.border = WNDborderStruct(borderkind());
  c.border.widthA = c.border.widthB = c.border.widthC = kFrameBorderWidth;
  c.border.colour = kFrameShadowColour;
  // A value out of range is the window's own colours.
  setBackValue(backValueOf(wrprops::getheadlong(fmt, wrprops::kColBackValue)));
  c.backvalue = backvalue();
}

void tqfWndopen::setupclient() {
  OSwindow* os = mWnd->window();
  if (os == nullptr) return;
  // The client window covers the whole platform window: a strip it left
  // out would stay due for an update, and the window would never be shown.
  FLDcreateStruct c;
  c.port = os;
  c.style = kWSvisible | kWSclipChildren;
  {
    classholder cls(getfref());
    int32_t style = 0;
    uint32_t flags = 0;
    if (cls.get() != nullptr) wrprops::getwsty(*cls.get(), style, flags);
    mEdFixed = mEdEnabled = (style & kStyleEdFixed) ? 1 : 0;
    mOptionBits = (style & kStyleClassOption) ? mOptionBits | kOptionClass : mOptionBits & static_cast<uchar>(~kOptionClass);
    mClassFlags = flags;
    if (flags & wrprops::kFlagHScroll) c.style |= kWShScroll;
    if (flags & wrprops::kFlagVScroll) c.style |= kWSvScroll;
    // The window answers its scroll bars as any field does.
    setscrollstyle(c.style);
    if (cls.get() != nullptr) takeclassframe(*cls.get(), c);
  }
  c.rect = qrect{0, 0, os->height() - 1, os->width() - 1};
  if (!setup(&c)) return;
  classholder cls(getfref());
  if (cls.get() == nullptr) return;
  // Kept as stored (a system colour is resolved when drawn), so that saving
  // the window gives its class the same colours.
  const wrprops::windowfill fill = wrprops::getWindowBackgroundColours(*cls.get());
  setBackgroundFill(fill.pattern, fill.second, fill.first);
}

void tqfWndopen::initfromclass() {
  classholder c(getfref());
  if (c.get() == nullptr) return;
  appfmt& fmt = *c.get();
  mStartField = wrprops::GetStartField(fmt);
  mInheritedOrder = fmt.getInheritedOrder();
  mEdges[0] = wrprops::getheadlong(fmt, wrprops::kColMenuBarEdge);
  mEdges[1] = wrprops::getheadlong(fmt, wrprops::kColToolbarEdge);
  mEdges[2] = wrprops::getheadlong(fmt, wrprops::kColStatusBarEdge);
  mWnd->floatmode = tqfld::convQfltToFloat(static_cast<uint32_t>(wrprops::getheadlong(fmt, wrprops::kColFloat)));
  if (const int32_t icon = wrprops::getMinimiseIconId(fmt)) mWnd->setMinIcon(icon);
  setusesheets(wrprops::getUseSheetsFlag(fmt));
  mDragDrop = static_cast<uint32_t>(wrprops::getheadlong(fmt, wrprops::kColDragDrop));
  applydragdrop();
  // The bars the class asks for.
  if (wrhead::getwmenus(fmt) != nullptr) setWndMenuBar(1);
  int32_t position = 0;
  if (wrprops::getstatusbarflag(fmt, &position)) setWndStatusBar(1, position);
  wrprops::gettoolbarName(fmt, mToolbarClass);
  const int32_t toolbar = wrprops::gettoolbar(fmt, false);
  mToolbarOptions = static_cast<uint16_t>(toolbar & wrprops::kToolbarOptionsMask);
  if (const int32_t at = toolbar & wrprops::kToolbarPositionMask) setWndToolbar((at - 1) | mToolbarOptions, 1);
  if ((mClassFlags & wrprops::kFlagA) && !mStandardMenu) {
    wndbarsvc().standardmenu(true);
    mStandardMenu = 1;
  }
  fldval title;
  wrprops::getwtitletext(*c.get(), title);
  str255 text;
  title.getchar(text, 0);
  // A title that is no calculation is no title: the class cannot give one.
  if (!text.empty() && setwtitle(text, 1) != 0) mTitle.clear();
}

void tqfWndopen::applyskin(tqappfile* images) {
  classholder c(getfref());
  if (c.get() == nullptr || !haswindow()) return;
  const int32_t id = wrprops::getSkinIconId(*c.get());
  if (id == 0) return;
  WNDsetWindowLong(hwnd(), kLongSkinMode, static_cast<unsigned long>(wrprops::getSkinAlign(*c.get())));
  setskin(static_cast<int32_t>(id), images != nullptr ? images : getfref().app);
}

void tqfWndopen::place(const wnd_dims_struct& dims) {
  tqwnd* w = mWnd;
  if (dims.count == 0 && dims.position != kPosCentred && dims.position != kPosStacked) return;
  // Sheets and drawers stand where their parent puts them; minimised and
  // maximised windows where the window manager does.
  if (dims.position >= kPosMinimised && dims.position != kPosOnRect) return;
  qrect W;
  w->getwrect(W);
  if (dims.position == kPosStacked) {
    // Cascaded from the window of the same class in front; the numbers
    // given third and fourth are its width and height.
    tqfWndopen* T = nullptr;
    for (tqfWndopen* other = nullptr; next(other);)
      if (other != this && other->getfref().app == getfref().app && other->getfref().cls == getfref().cls) {
        T = other;
        break;
      }
    if (T == nullptr) return;
    qrect C;
    T->mWnd->getwrect(C);
    C.right = C.left + (W.right - W.left);
    C.bottom = C.top + (W.bottom - W.top);
    T->mWnd->cascadeWindow(C);
    if (given(dims.third)) C.right = C.left + dims.third;
    if (given(dims.fourth)) C.bottom = C.top + dims.fourth;
    w->setwrect(C, 1);
    return;
  }
  qrect S;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &S);
  qrect r = W;
  if (dims.position == kPosOnRect) {
    qrect R;
    if (!dims.getRect(R)) return;
    const int32_t width = W.right - W.left;
    const int32_t height = W.bottom - W.top;
    r.left = R.left + (R.right - R.left - width) / 2;
    r.top = R.top + (R.bottom - R.top - height) / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
    if (r.left < 0) {
      r.right -= r.left;
      r.left = 0;
    }
    if (r.top < 0) {
      r.bottom -= r.top;
      r.top = 0;
    }
    if (r.left < S.left) {
      r.right += S.left - r.left;
      r.left = S.left;
    }
    if (r.top < S.top) {
      r.bottom += S.top - r.top;
      r.top = S.top;
    }
  } else {
    // The numbers: a left and a top (the top below the screen's top), and
    // a right and a bottom edge when beyond them.
    r.top -= S.top;
    r.bottom -= S.top;
    if (given(dims.x)) {
      r.right += dims.x - r.left;
      r.left = dims.x;
    }
    if (given(dims.y)) {
      r.bottom += dims.y - r.top;
      r.top = dims.y;
    }
    if (given(dims.third) && dims.third > r.left) r.right = dims.third;
    if (given(dims.fourth) && dims.fourth > r.top) r.bottom = dims.fourth;
    r.top += S.top;
    r.bottom += S.top;
    const int32_t shift = GDIgetScreenRestriction(3);
    r.left += shift;
    r.right += shift;
    if (dims.position == kPosCentred) {
      const int32_t width = r.right - r.left;
      const int32_t height = r.bottom - r.top;
      r.left = std::max(S.left, (S.left + S.right - width) / 2);
      r.top = std::max(S.top, (S.top + S.bottom - height) / 2);
      r.right = r.left + width;
      r.bottom = r.top + height;
    }
  }
  w->setwrect(r, 1);
}

int16_t tqfWndopen::validateNewSheetDrawer(wnd_dims_struct& dims) {
  if (dims.position < kPosSheet || dims.position > kPosLastDrawer) return 0;
  if (dims.parent == nullptr || !tqfld::isValid(dims.parent)) dims.parent = udtop(nullptr, 0, 0);
  if (dims.parent == nullptr || !tqwnd::isValid(dims.parent->mWnd)) return 0;
  tqwnd* P = dims.parent->mWnd;
  const bool sheet = dims.position == kPosSheet;
  tqwnd* child = tqwnd::isValid(P->attached) ? P->attached : nullptr;
  const bool showsSheet = P->modalSheet != nullptr || (child && child->kind() == tqwnd::kKindSheet);
  const bool showsDrawer = child && child->kind() == tqwnd::kKindDrawer;
  if (sheet && showsSheet) return kErrSheetShown;
  if (!sheet && showsDrawer) return kErrDrawerShown;
  if (sheet && P->attachedTo != nullptr) return kErrSheetOnAttached;
  if (!sheet && P->attachedTo != nullptr) return kErrDrawerOnAttached;
  // A sheet goes where a drawer was: the drawer closes first.
  if (sheet && showsDrawer) {
    tqfWndopen* drawer = ofwindow(child);
    const bool closed = drawer != nullptr ? drawer->closeOrDefer(1, 1, 0, 0) : child->wcloseChild(1, 1);
    if (!closed) return kErrDrawerStays;
  }
  return 0;
}

void tqfWndopen::pushpending(int32_t code) {
  if (code != 0 && gstack != nullptr) gstack->push(new tqcFld(code, this, nullptr, 0));
}

int16_t tqfWndopen::minmax(int32_t position, bool isNew, tqcSstack* stack) {
  (void)isNew;
  if (position == kPosMinimised) {
    mWnd->minimize(1);
    if (stack != nullptr && stack == static_cast<tqcSstack*>(mainStack)) clearUdtotop();
    pushpending(kEvWindowMinimised);
    return 0;
  }
  if (classstyle(getfref()) & tqwnd::kStyleZoomBox) {
    mWnd->maximize(1);
    pushpending(kEvWindowZoomed);
    return 0;
  }
  // A class whose windows cannot be maximised: the window shows as it is.
  if (!mWnd->isvisible()) mWnd->tofront(1, 1);
  return kNotMaximised;
}

void tqfWndopen::showopened() {
  // Shown already (a window it opened while it was built showed it), it
  // stays where it is: behind the window it opened.
  if (mWnd->isvisible()) return;
  if (mWnd->kind() == tqwnd::kKindDrawer && tqwnd::isValid(mWnd->attachedTo)) {
    mWnd->toback(mWnd->attachedTo);
    mWnd->setvisible(1);
    mWnd->placeAttached();
    tqwnd::checkenables();
  } else {
    mWnd->tofront(1, 1);
    if (mWnd->attachedTo != nullptr) mWnd->placeAttached();
  }
}

int16_t tqfWndopen::doOpenCommand(const locptype& loc, tqcSstack* stack, short opcode, fmtref& cls, strxxx& name,
                                  wnd_dims_struct& dims, uchar* params, int32_t paramLength, tqcSeqn* method,
                                  tqfWndopen** out, short modal) {
  if (out) *out = nullptr;
  if (tqfWndopen* open = udfind(loc, name, 0)) {
    if (opcode == kOpenWindowCommand) return kErrWindowNameOpen;
    if (opcode != kShowWindowCommand && opcode != kMinimiseWindowCommand && opcode != kMaximiseWindowCommand)
      return kErrCmdUnavailable;
    cls = open->getfref();
    return open->reshow(opcode, dims, out, stack);
  }
  if (opcode != kOpenWindowCommand) return kErrWindowNotOpen;
  if (const int16_t err = windowclasserror(cls)) return err;
  if (const int16_t err = validateNewSheetDrawer(dims)) return err;
  const bool attached = dims.position >= kPosSheet && dims.position <= kPosLastDrawer && dims.parent != nullptr;

  auto* window = new (std::nothrow) tqfWndopen(cls);
  if (window == nullptr) return kErrNoMemory;
  window->mModal = modal;
  int32_t style = classstyle(cls);
  qrect outer = classrect(cls);
  if (attached) {
    // A sheet, or a drawer at its edge, at least as large as its parent
    // across the edge it stands at.
    style = dims.position == kPosSheet ? tqwnd::kKindSheet
                                       : tqwnd::kKindDrawer | ((dims.position - kPosFirstDrawer) << kDrawerEdgeShift);
    qrect P;
    dims.parent->mWnd->getwrect(P);
    const int32_t pw = P.right - P.left, ph = P.bottom - P.top;
    const bool across = dims.position == kPosSheet || dims.position == kPosDrawerTop || dims.position == kPosDrawerBottom;
    const bool down = dims.position == kPosSheet || !across;
    if (across) outer.right = outer.left + std::max(outer.right - outer.left, pw);
    if (down) outer.bottom = outer.top + std::max(outer.bottom - outer.top, ph);
  }
  std::optional<initialisation> building(std::in_place);
  window->setWind(new tqwnd(window, outer, style, 1));
  try {
    window->mInst = new wndinst(window, cls, name.empty() ? nullptr : &name);
  } catch (...) {
    // A fatal error making the instance: the window goes with it.
    delete window;
    throw;
  }
  shellclasses().recordrecent(cls, 0);
  shellclasses().recordrecent(cls, 1);
  if (attached) window->mWnd->setSheetDrawerParent(dims.parent->mWnd);
  window->place(dims);
  window->setupclient();
  if (modal != 0) window->makemodal();

  wndinst* inst = window->mInst;
  const int32_t ident = inst->ident();
  window->makeFields(inst->getloc());
  window->initfromclass();
  window->applyskin(loc.app);
  building.reset();
  showhalfbuilt(window);
  pushaftercommands(method, stack);
  fldval done;
  // The construct methods (the fields' first) may close the window: then
  // the open is done with no window.
  window->constructdestruct(0);
  if (!appinst::isvalid(inst, ident, 1, 0)) return 0;
  // A close asked for while a field's construct method ran closes it
  // before the instance's construct method can run.
  if (window->closewaiting()) return 0;
  inst->construct(loc, params, paramLength, done, 0);
  if (!appinst::isvalid(inst, ident, 1, 0)) return 0;
  // So does one asked for while the instance's construct method ran.
  if (window->closewaiting()) return 0;
  // The fields show what the construct method left in their data.
  window->setdata(0);
  int16_t result = 0;
  if (dims.position == kPosMinimised || dims.position == kPosMaximised) {
    result = window->minmax(dims.position, true, stack);
    if (dims.position == kPosMaximised && result == 0) window->mWnd->tofront(1, 1);
  } else {
    window->showopened();
  }
  window->setedmode(kEdmodeStack, 1, 0);
  pushrefocus(method, stack);
  if (out) *out = window;
  return result;
}

void tqfWndopen::showhalfbuilt(const tqfWndopen* opening) {
  // A window whose construct method opens another shows first, so that
  // the new one comes in front of it.
  for (tqfWndopen* w = nullptr; next(w);) {
    if (w == opening || w->mWnd->isvisible() || !(w->mInst->getflags() & appinst::kConstructing)) continue;
    w->setdata(0);
    w->showopened();
    return;
  }
}

tqcSstack* tqfWndopen::afterstack(tqcSeqn* method, tqcSstack* stack) {
  tqcSstack* own = method != nullptr ? method->getStack() : nullptr;
  return own != nullptr ? own : stack;
}

void tqfWndopen::pushaftercommands(tqcSeqn* method, tqcSstack* stack, uchar keepVars) {
  tqcSstack* on = afterstack(method, stack);
  if (on == nullptr) return;
  // The method's enter-data variables are kept from what the window's
  // methods do to theirs; once it has opened, the enter-data waits are
  // tested again and the current field is checked (these run first).
  const edvarstype* vars = keepVars ? on->getEdvars() : nullptr;
  on->push(vars != nullptr ? new tqcEdvars(*vars) : new tqcEdvars);
  on->push(new tqcGnum(kGnumTestEdwc));
  on->push(new tqcGnum(kGnumCheckField));
}

void tqfWndopen::pushrefocus(tqcSeqn* method, tqcSstack* stack) {
  if (gInUserMenuMethod.load() != 0) return;
  tqcSstack* on = afterstack(method, stack);
  if (on == nullptr) return;
  // Unless the event that waits is a scroll tip's, the current field's
  // window comes back to the front once the open is over.
  tqcmd* waiting = on->getEdwc(0);
  if (waiting != nullptr) {
    auto* edwc = static_cast<tqcEdwc*>(waiting);
    const tqfld* field = edwc->getField();
    if (edwc->edvars.evkind == kScrollTipEvent && field != nullptr && field->kind() == kScrollTipKind) return;
  }
  on->push(new tqcGnum(kGnumRefocus));
}

int16_t tqfWndopen::doWndopen(const fmtref& cls) {
  if (tqfWndopen* open = udfind(cls, 1)) {
    open->mWnd->tofront(1, 1);
    return 0;
  }
  if (const int16_t err = windowclasserror(cls)) return err;
  str255 name;
  cls.app->getname(cls.cls, name);
  const locptype none;
  if (udfind(none, name, 0) != nullptr) name = str255("*", kCsetNative);
  wnd_dims_struct dims;
  dims.clear();
  fmtref ref = cls;
  tqfWndopen* window = nullptr;
  const int16_t err =
      doOpenCommand(none, nullptr, kOpenWindowCommand, ref, name, dims, nullptr, 0, nullptr, &window, 0);
  if (!dmcTransok()) return dmcDataerr(kTransactionFailed);
  return err == kNotMaximised ? static_cast<int16_t>(0) : err;
}

int16_t tqfWndopen::reshow(short opcode, wnd_dims_struct& dims, tqfWndopen** out, tqcSstack* stack) {
  // The show, minimise and maximise forms take their positions.
  if (opcode == kMinimiseWindowCommand) dims.position = kPosMinimised;
  if (opcode == kMaximiseWindowCommand) dims.position = kPosMaximised;
  int32_t pending = 0;
  if (dims.position != kPosMinimised && dims.position != kPosMaximised && (mWnd->stateFlags & tqwnd::kStateMinimised)) {
    mWnd->restore(1, 0);
    pending = kEvWindowRestored;
  }
  place(dims);
  int16_t result = 0;
  if (dims.position == kPosMinimised || dims.position == kPosMaximised) {
    if (!((mWnd->stateFlags & tqwnd::kStateMinimised) && dims.position == kPosMinimised)) result = minmax(dims.position, false, stack);
  } else {
    const bool hidden = !mWnd->isvisible();
    mWnd->setvisible(1);
    if (mWnd->iszoomed()) {
      mWnd->tofront(1, 1);
    } else if (hidden) {
      pending = kEvWindowRestored;
    }
  }
  if (!mWnd->isvisible()) setdata(0);
  if (dims.position != kPosMinimised) mWnd->tofront(1, 1);
  pushpending(pending);
  if (out) *out = this;
  return result;
}

bool tqfWndopen::closewaiting() {
  if (!mCloseDeferred || mNoClose) return false;
  mCloseDeferred = 0;
  return wClose(1, 0);
}

void tqfWndopen::constructdestruct(uchar destruct) {
  if (mInst != nullptr) constructfields(mInst, destruct);
}

bool tqfWndopen::closeOrDefer(uchar close, uchar ask, uchar f, uchar) {
  if (mClosing) return true;
  wndinst* inst = mInst;
  if (inst == nullptr || mCloseGuard) return false;
  // A window private to another task is closed only by that task, or
  // unasked (its library closing). No task is a design task here, which
  // the last flag would let through.
  if (ask && inst->checkprivate(1)) return false;
  if (mNoClose) return deferclose(ask, f);
  mCloseGuard = 1;
  const int32_t ident = inst->ident();
  if (ask) {
    // Its can-close method may close it itself, and this field with it.
    instDestroyNotify watch(inst);
    const bool agreed = inst->canclose(1, currenttask(), f);
    if (!watch.alive()) return true;
    if (!agreed) {
      mCloseGuard = 0;
      return false;
    }
  }
  mClosing = 1;
  // The instance takes this field with it.
  inst->forceclose(close);
  if (appinst::isvalid(inst, ident, 1, 0)) mCloseGuard = 0;
  return true;
}

bool tqfWndopen::deferclose(uchar ask, uchar force) {
  if (mCloseDeferred) return true;
  if (ask) {
    // The instance is asked as if no event ran; so is the instance of the
    // sheet or drawer attached to the window.
    mCloseGuard = 1;
    const int32_t ident = mInst->ident();
    wndinst* inst = mInst;
    mNoClose = 0;
    const bool agreed = inst->canclose(1, currenttask(), force);
    if (!appinst::isvalid(inst, ident, 1, 0)) return true;
    mNoClose = 1;
    bool attachedAgrees = true;
    if (agreed && mWnd->attached != nullptr) {
      tqfWndopen* child = ofwindow(mWnd->attached);
      if (child != nullptr && child->mInst != nullptr) {
        const uchar was = child->mNoClose;
        child->mNoClose = 0;
        attachedAgrees = child->mInst->canclose(1, currenttask(), force);
        if (tqfld::isValid(child)) child->mNoClose = was;
      }
    }
    mCloseGuard = 0;
    if (!agreed || !attachedAgrees) return false;
  }
  queuecheck();
  mCloseDeferred = 1;
  deferred().emplace_back(this, uniqueid());
  if (mWnd->attachedTo == nullptr) {
    mWnd->toback();
    mWnd->setvisible(0);
  }
  return true;
}

void tqfWndopen::queuecheck() {
  if (mainStack == nullptr) return;
  tqcmd* const check = new tqcGnum(kCheckDeferredCommand);
  threadCritical crit;
  // Ahead of the topmost wait of the main stack: an enter-data wait, or a
  // modal wait above any, which ends only once the window has gone.
  tqcmd* const edwc = mainStack->getEdwc(0);
  tqcmd* above = nullptr;
  for (tqcmd* c = mainStack->top(); c != nullptr && c != edwc; above = c, c = c->next) {
    if (c->kind != kCmdModal) continue;
    if (above == nullptr)
      mainStack->push(check);
    else
      mainStack->queue1(check, above);
    return;
  }
  mainStack->queue1(check, edwc);
}

void tqfWndopen::makemodal() {
  mClassFlags = (mClassFlags | wrprops::kFlagC) & ~wrprops::kFlagB;
  mWnd->stateFlags |= tqwnd::kStateModal;
}

void tqfWndopen::waitmodal() {
  // Only the main stack waits in the program's event loop; a window opened
  // modal elsewhere is modal without holding its method.
  if (mainStack == nullptr || tqcSstack::getExecutingStack() != mainStack || !tqwnd::isValid(mWnd)) return;
  FLDsaveDragDrop dragaside;  // a drag in progress waits for the dialog
  auto* wait = new tqcModal(mWnd->waunq);
  mainStack->pushModal(wait);
  if (eventloop(wait)) return;
  // Nothing can end the wait (no display brings events): the window stays
  // open and modal, and the method goes on.
  {
    threadCritical crit;
    mainStack->unlink(wait);
  }
  wait->exec();
}

uchar tqfWndopen::setnoclose(uchar on) {
  const uchar was = mNoClose;
  mNoClose = on ? 1 : 0;
  // A close deferred while an event inside another ran: the check that
  // passed it over comes again.
  if (was && !on && mCloseDeferred) queuecheck();
  return was;
}

std::vector<std::pair<tqfWndopen*, int32_t>>& tqfWndopen::deferred() {
  static std::vector<std::pair<tqfWndopen*, int32_t>> windows;
  return windows;
}

void tqfWndopen::checkDeferred(uchar restart) {
  // Hidden, the deferred windows are kept apart from the order of the
  // shown ones; each is checked to be there still.
  std::vector<std::pair<tqfWndopen*, int32_t>> waiting;
  waiting.swap(deferred());
  for (size_t k = 0; k < waiting.size(); ++k) {
    tqfWndopen* w = waiting[k].first;
    if (!tqfld::isValid(w) || w->uniqueid() != waiting[k].second || !w->mCloseDeferred) continue;
    if (w->mNoClose) {
      deferred().push_back(waiting[k]);
      continue;
    }
    w->mCloseDeferred = 0;
    w->wClose(restart, 0);
  }
}

// ---------------------------------------------------------------- the instance

wndinst::wndinst(tqfWndopen* window, const fmtref& cls, strxxx* name)
    : appinst(cls, name, nullptr, kInstWindow, nullptr), mWindow(window) {
  setnotation(tqiWndopen::make(this, nullptr, 0), 1);
}

wndinst::~wndinst() {
  tqfWndopen* window = mWindow;
  mWindow = nullptr;
  if (window != nullptr) {
    window->mInst = nullptr;
    delete window;
  }
}

bool wndinst::fieldmethods(short field, int32_t& place) { return tqfWrfmt::getwseqn(mWindow, field, place); }

void wndinst::setfieldmethods(short field, int32_t place) { tqfWrfmt::setwseqn(mWindow, field, place); }

tqitemref* wndinst::getFieldNotation(short field) { return tqfWrfmt::fieldnotation(mWindow, this, field); }

void wndinst::destruct(uchar) {
  const uchar ran = (getflags() & kDestructed) ? 0 : 1;
  instDestroyNotify watch(this);
  if (ran) {
    appinst::destruct(0);
    // A class whose library has gone has no methods to send to.
    if (watch.alive() && mWindow && tqappfile::isvalid(getfref().app)) mWindow->constructdestruct(1);
  }
  // The window's tool groups and menus close with it, their destruct
  // methods run when the window's ran.
  if (!watch.alive() || mWindow == nullptr) return;
  mWindow->removeAllToolgroups(ran);
  if (watch.alive() && mWindow != nullptr) mWindow->removeAllMenus(ran);
}

bool wndinst::close(uchar destruct, uchar ask, uchar spare) {
  if (getflags() & kClosing) return true;
  if (!(getflags() & kConstructing) || ask) return mWindow ? mWindow->closeOrDefer(destruct, ask, spare, 0) : false;
  forceclose(destruct);
  return true;
}

// ---------------------------------------------------------------- the services

namespace {

wndinst* instanceof(tqfWndopen* w) { return w ? w->getinst() : nullptr; }

class windowgroupanswers : public windowgroupservice {
 public:
  appinst* nextinstance(appinst* after) override {
    tqfWndopen* w = nullptr;
    if (after != nullptr) {
      auto* inst = dynamic_cast<wndinst*>(after);
      w = inst ? inst->getwindow() : nullptr;
      if (w == nullptr) return nullptr;
    }
    return tqfWndopen::next(w) ? instanceof(w) : nullptr;
  }
  tqitemref* makeitem(appinst* inst, tqitemref* parent) override {
    auto* open = dynamic_cast<wndinst*>(inst);
    if (open == nullptr || open->getwindow() == nullptr) return windowgroupservice::makeitem(inst, parent);
    return tqiWndopen::make(open, parent, 0);
  }
  appinst* instanceofitem(tqitemref* item) override { return instanceof(tqiWndopen::windowof(item)); }
  bool closewindow(appinst* inst) override {
    auto* open = dynamic_cast<wndinst*>(inst);
    // Nothing is drawn without a display, so no window waits for an update.
    return open && open->getwindow() && open->getwindow()->closeOrDefer(1, 1, 1, 0);
  }
  tqfld* openwindowfield(const fmtref& cls) override {
    tqfWndopen* window = tqfWndopen::udfind(cls, 0);
    return window == nullptr || window->closedeferred() ? nullptr : window;
  }
};

class windowopenanswers : public windowopenservice {
 public:
  int16_t open(const locptype& loc, const fmtref& cls, strxxx& name, wnd_dims_struct& dims, uchar* params,
               int32_t paramLength, short modal, tqitemref*& item) override {
    item = nullptr;
    fmtref ref = cls;
    tqfWndopen* window = nullptr;
    tqcSstack* stack = loc.seqn ? loc.seqn->getStack() : nullptr;
    const int16_t code = tqfWndopen::doOpenCommand(loc, stack, kOpenWindowCommand, ref, name, dims, params,
                                                   paramLength, loc.seqn, &window, modal);
    // A modal window holds the method that opened it until it has closed;
    // the window is gone then, and so is its item.
    if (code == 0 && modal != 0 && window != nullptr) window->waitmodal();
    if (code == 0 && window != nullptr && tqfld::isValid(window) && window->getinst() != nullptr)
      item = tqiWndopen::make(window, nullptr, 0);
    return code;
  }
  tqitemref* findopen(const fmtref& cls, valpasstype& vp) override {
    tqfWndopen* window = tqfWndopen::udfind(cls, 0);
    if (window == nullptr || window->closedeferred()) return nullptr;
    // Found, it is shown in front (the window's show method); what that
    // answers is not the answer.
    str255 name;
    window->getinst()->getname(name);
    wnd_dims_struct dims;
    dims.clear();
    fmtref ref = cls;
    const locptype none;
    const locptype& loc = vp.location ? *vp.location : none;
    tqcSstack* stack = loc.seqn ? loc.seqn->getStack() : nullptr;
    (void)tqfWndopen::doOpenCommand(loc, stack, kShowWindowCommand, ref, name, dims, nullptr, 0, loc.seqn, nullptr,
                                    0);
    return tqiWndopen::make(window, nullptr, 0);
  }
  bool attachto(tqitemref* item, wnd_dims_struct& dims) override {
    tqfWndopen* window = tqiWndopen::windowof(item);
    if (window == nullptr) return false;
    dims.parent = window;
    return true;
  }
  void initnewclass(const fmtref& cls) override {
    classholder c(cls);
    if (c.get() == nullptr) return;
    const bool made = c->getfmtty() == kFmtReport ? wrprops::initnewreport(*c.get()) : wrprops::initnewwindow(*c.get());
    if (made) wrrec::store(cls);
  }
  bool windowrect(tqitemref* item, qrect& rect) override {
    tqfWndopen* window = tqiWndopen::windowof(item);
    if (window == nullptr) return windowopenservice::windowrect(item, rect);
    window->getwnd()->getwrect(rect);
    return true;
  }
};

// Installed when the program is loaded, before anything asks.
const bool gInstalled = [] {
  static windowgroupanswers group;
  static windowopenanswers opener;
  setwindowgroupservice(&group);
  setwindowopenservice(&opener);
  return true;
}();

}  // namespace

bool tqfWndopen::getListForField(tqfld* field, qlist& list) {
  list = static_cast<lsttype*>(nullptr);
  // Drop lists, combo boxes and pop-up lists keep the list they show.
  auto* lines = tqfld::isValid(field) ? dynamic_cast<tqfDroplist*>(field) : nullptr;
  if (lines == nullptr || lines->list() == nullptr) return false;
  list = lines->list();
  return true;
}
