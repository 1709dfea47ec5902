// Open window instances: opening one from its class, placing its window,
// finding open ones, closing; and the window layer's answers to the root's
// group of open windows and to the open methods of window class items,
// installed when the program is loaded.

#include "windows/wndopen.h"

#include <algorithm>
#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/method/wnddims.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/valpass.h"
#include "engine/notation/windsvc.h"
#include "engine/tqcseqn.h"
#include "library/inherit.h"
#include "library/instlib.h"
#include "library/windowopen.h"
#include "platform/errors.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"
#include "windows/tqiwndopen.h"
#include "windows/wrprops.h"

namespace {

// "this command is not available in this build"

// Open positions.
constexpr int32_t kPosDefault = 0;
constexpr int32_t kPosCentred = 1;
constexpr int32_t kPosOnRect = 5;

// A document window with a close box.
constexpr int32_t kDocumentStyle = 0x100;

bool given(int32_t n) { return n != wnd_dims_struct::kNotGiven; }

// The outer rectangle of the class's window: its bounds (a class without
// bounds: the default content at the default place) below the top of the
// working area; frames take no room of their own here.
qrect classrect(const fmtref& cls) {
  classholder c(cls);
  const qrect b = c.get() ? wrprops::openbounds(*c.get()) : wrprops::kDefaultBounds;
  qrect S;
  GDIgetScreenRect(kScreenLessTop | kScreenLessLeft, &S);
  return qrect{b.top + S.top, b.left, b.bottom + S.top, b.right};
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

}  // namespace

// ---------------------------------------------------------------- the window field

tqfWndopen::tqfWndopen(const fmtref& cls) : tqfWrfmt(kKind, cls) {}

appinst* tqfWndopen::getwinst() const { return mInst; }

bool tqfWndopen::wClose(uchar, uchar ask) {
  if (mInst == nullptr) return false;
  wndinst* inst = mInst;
  instDestroyNotify watch(inst);
  closeOrDefer(1, ask, 0, 0);
  return !watch.alive();
}

tqfWndopen::~tqfWndopen() {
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
  while (tqwnd::nextWindow(at))
    if (tqfWndopen* open = ofwindow(at); open && open->mInst) {
      w = open;
      return true;
    }
  w = nullptr;
  return false;
}

void tqfWndopen::doUdtotop() {
  if (ofwindow(tqwnd::topWindow()) != nullptr) return;
  tqfWndopen* w = nullptr;
  if (next(w)) w->getwnd()->tofront(1, 1);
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

tqfWndopen* tqfWndopen::udtop(tqcSeqn* method, uchar, uchar) {
  // Sheets and drawers, and design tasks, come with the rest of the window
  // layer: no window is one of them yet.
  if (method != nullptr && superinst::isvalid(method->inst)) {
    appinst* top = method->inst->gettop();
    if (auto* inst = dynamic_cast<wndinst*>(top ? top->getCwind() : nullptr)) return inst->getwindow();
  }
  tqfWndopen* w = nullptr;
  return next(w) ? w : nullptr;
}

void tqfWndopen::setupclient() {
  OSwindow* os = mWnd->window();
  if (os == nullptr) return;
  // The client window covers the whole platform window: a strip it left
  // out would stay due for an update, and the window would never be shown.
  FLDcreateStruct c;
  c.port = os;
  c.style = kWSvisible | kWSclipChildren;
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
  mStartField = wrprops::getstartfield(*c.get());
  int32_t position = 0;
  if (wrprops::getstatusbarflag(*c.get(), &position)) setWndStatusBar(1, position);
  fldval title;
  wrprops::getwtitletext(*c.get(), title);
  str255 text;
  title.getchar(text, 0);
  // A title that is no calculation is no title: the class cannot give one.
  if (!text.empty() && setwtitle(text, 1) != 0) mTitle.clear();
}

void tqfWndopen::place(const wnd_dims_struct& dims) {
  tqwnd* w = mWnd;
  if (dims.count == 0 && dims.position != kPosCentred) return;
  qrect W;
  w->getwrect(W);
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

int16_t tqfWndopen::doOpenCommand(const locptype& loc, tqcSstack*, short opcode, fmtref& cls, strxxx& name,
                                  wnd_dims_struct& dims, uchar* params, int32_t paramLength, tqcSeqn*,
                                  tqfWndopen** out, short modal) {
  if (out) *out = nullptr;
  if (tqfWndopen* open = udfind(loc, name, 0)) {
    if (opcode == kOpenWindowCommand) return kErrWindowNameOpen;
    if (opcode != kShowWindowCommand) return kErrCmdUnavailable;
    open->mWnd->tofront(1, 1);
    if (out) *out = open;
    return 0;
  }
  if (opcode != kOpenWindowCommand) return kErrWindowNotOpen;
  // The window manager has one layer of plain windows: a window cannot yet
  // open stacked, minimised, maximised, or as a sheet or drawer.
  if (dims.position != kPosDefault && dims.position != kPosCentred && dims.position != kPosOnRect)
    return kErrCmdUnavailable;
  if (!fmtref::isvalid(cls)) return kErrCmdUnavailable;

  auto* window = new (std::nothrow) tqfWndopen(cls);
  if (window == nullptr) return kErrNoMemory;
  window->mModal = modal;
  window->setWind(new tqwnd(window, classrect(cls), classstyle(cls), 1));
  try {
    window->mInst = new wndinst(window, cls, name.empty() ? nullptr : &name);
  } catch (...) {
    // A fatal error making the instance: the window goes with it.
    delete window;
    throw;
  }
  shellclasses().recordrecent(cls, 0);
  shellclasses().recordrecent(cls, 1);
  window->place(dims);
  window->setupclient();

  wndinst* inst = window->mInst;
  const int32_t ident = inst->ident();
  window->makefields(inst->getloc());
  window->initfromclass();
  fldval done;
  // The construct methods (the fields' first) may close the window: then
  // the open is done with no window.
  window->constructdestruct(0);
  if (!appinst::isvalid(inst, ident, 1, 0)) return 0;
  inst->construct(loc, params, paramLength, done, 0);
  if (!appinst::isvalid(inst, ident, 1, 0)) return 0;
  // The fields show what the construct method left in their data.
  window->setdata(0);
  window->mWnd->tofront(1, 1);
  window->setedmode(kEdmodeStack, 1, 0);
  if (out) *out = window;
  return 0;
}

void tqfWndopen::constructdestruct(uchar destruct) {
  if (mInst != nullptr) constructfields(mInst, destruct);
}

bool tqfWndopen::closeOrDefer(uchar destruct, uchar ask, uchar force, uchar) {
  if (mClosing) return true;
  wndinst* inst = mInst;
  if (inst == nullptr) return false;
  if (ask) {
    // Its can-close method may close it itself, and this field with it.
    instDestroyNotify watch(inst);
    const bool agreed = inst->canclose(1, currenttask(), force);
    if (!watch.alive()) return true;
    if (!agreed) return false;
  }
  mClosing = 1;
  // The instance takes this field with it.
  inst->forceclose(destruct);
  return true;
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

void wndinst::destruct(uchar) {
  if (getflags() & kDestructed) return;
  instDestroyNotify watch(this);
  appinst::destruct(0);
  // A class whose library has gone has no methods to send to.
  if (watch.alive() && mWindow && tqappfile::isvalid(getfref().app)) mWindow->constructdestruct(1);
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
    // A modal window holds the method that opened it until it closes: that
    // wait comes with the window layer's event loop, so none opens yet.
    if (modal != 0) return kErrCmdUnavailable;
    fmtref ref = cls;
    tqfWndopen* window = nullptr;
    tqcSstack* stack = loc.seqn ? loc.seqn->getStack() : nullptr;
    const int16_t code = tqfWndopen::doOpenCommand(loc, stack, kOpenWindowCommand, ref, name, dims, params,
                                                   paramLength, loc.seqn, &window, modal);
    if (code == 0 && window != nullptr && window->getinst() != nullptr)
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
