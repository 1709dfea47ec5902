// The runtime layer: construction and start-up, the per-thread error code,
// design and runtime mode, the enter-data variables it falls back on, and
// the standard menus.

#include "app/qrtime.h"

#include <string>

#include "app/qmain.h"
#include "app/rtprint.h"
#include "core/iface/dmvars.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/calc/calchead.h"
#include "engine/edmode.h"
#include "engine/method/gnum.h"
#include "engine/methodtrace.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "fields/fieldedwc.h"
#include "menus/qmenu.h"
#include "platform/locale.h"
#include "print/pricurdest.h"
#include "windows/wndopen.h"

namespace {

// Codes that are not recorded as the current error when they come without a
// text: they leave it as it is.
constexpr int32_t kErrIgnoredFirst = 1650;
constexpr int32_t kErrIgnoredLast = 1681;
// Codes raised through the fatal-error path carry this offset.
constexpr int32_t kErrFatalOffset = 100000;
// The code that says the data manager's error text is in errstring.
constexpr int32_t kErrDataManager = 101;
// The hash variables of the current error.
constexpr int16_t kHashErrcode = 124;
constexpr int16_t kHashErrtext = 125;
// Desktop modes of the whole desktop.
constexpr int16_t kDesktopRuntimeOnly = 2;
constexpr int16_t kDesktopDevelopment = 4;

// A reference to a hash variable of the calling thread's current library.
fldfnxn hashref(int16_t n) {
  fldfnxn ref;
  ref.set(threadDMvars::current().currloc, kFnHash, n);
  return ref;
}

// The place of a hash variable, read the way dmcPutfval writes it: through
// the thread's transaction when it has one, else the variable tables.
bool hashplace(fldfnxn& ref, fldval*& p) {
  p = nullptr;
  if (tqtrans* trans = threadDMvars::current().currtrans) return trans->getfvalp(ref, p, 0, 0, 0) && p;
  return dmcGetfvalp(ref, p) && p;
}

}  // namespace

qrtime* qrtime::sCurrent = nullptr;

// The application's own enter-data variables start empty (their
// constructor).
qrtime::qrtime() {
  // The trace log takes lines from start-up until the quit.
  inittracelist();
  mPreviousRuntime = sCurrent;
  if (sCurrent) sCurrent->mNextRuntime = this;
  sCurrent = this;
}

// The stacks are left to the end of the process: static destruction order
// gives no safe moment to delete them while other statics still refer to
// them.
qrtime::~qrtime() {
  if (sCurrent == this)
    sCurrent = mPreviousRuntime;
  else if (mNextRuntime)
    mNextRuntime->mPreviousRuntime = mPreviousRuntime;
  if (mPreviousRuntime && mPreviousRuntime->mNextRuntime == this) mPreviousRuntime->mNextRuntime = mNextRuntime;
  edvars.reset();
}

// The runtime object made last and still there (in the program, its own
// object, made first); the program's own object, made now, when there is
// none.
qrtime& grtime() { return qrtime::sCurrent ? *qrtime::sCurrent : gmain(); }

int16_t qrtime::Start(StartParms& parms) {
  // The main method stack and the global stack exist for the program's
  // whole life; each thread reaches its own variables through thread
  // storage (threadGMvars::current, threadDMvars::current). They are made
  // here rather than in the constructor, so that the object can exist
  // (its variables read) without taking over the stacks. The debugger's
  // trace log would start here; there is no debugger yet.
  stacksStart();
  installlayer();
  // The program starts in design mode.
  gDesignMode = 1;
  const int16_t err = qbuild::Start(parms);
  if (err == 0) {
    setDesktopMode(isdevelopment() ? kDesktopDevelopment : kDesktopRuntimeOnly);
    // The stored destination comes back before any library opens: the
    // start-up tasks of the first libraries run before start-up finishes,
    // and what they set would otherwise be overwritten then, and saved so
    // at quit. Its text layout reaches the main stack's destination, which
    // the print engine lays its text out by.
    printparms.restore(gPriCurDest());
  }
  return err;
}

// Development mode is the application object's copy of the runtime-only
// flag being clear; with no application object there is no environment to
// develop in.
bool qrtime::isdevelopment() {
  const qappn* app = qappn::shell();
  return app != nullptr && app->rtonly == 0;
}

// ---------------------------------------------------------------- errors

void qrtime::seterrcode(int32_t code, const strxxx* text) {
  // A caller that only tries something (DMRdisableErrCodeAndText) leaves
  // the current error as it was.
  if (const calchead* head = tCalchead; head && head->noerrtext) return;
  threadGMvars& gm = threadGMvars::current();
  tqcSstack* stack = gm.stack;
  switchStack use(stack);
  if (stack) stack->setpending(0);
  const int32_t n = code > kErrFatalOffset ? code - kErrFatalOffset : code;
  const bool hastext = text && !text->empty();
  // Only without a text of their own: a print error comes with its
  // message, and its code is the number of that message's leading text.
  if (!hastext && n >= kErrIgnoredFirst && n <= kErrIgnoredLast) return;
  str255 msg;
  if (hastext) {
    msg.assign(*text);
  } else if (code != 0) {
    if (n == kErrDataManager) {
      if (gErrCode != 0) code = code > kErrFatalOffset ? gErrCode + kErrFatalOffset : gErrCode;
      msg.assign(errstring);
    } else if (n > 99) {
      rstr(n, msg);
    } else {
      errortext(n, msg);
    }
  }
  str255 shown(msg);
  shown.replaceDoubleSlashWithNewLine();
  fldfnxn cref = hashref(kHashErrcode);
  fldval v;
  v.setlong(code);
  dmcPutfval(cref, v);
  fldfnxn tref = hashref(kHashErrtext);
  v.setchar(shown, 0);
  dmcPutfval(tref, v);
  gm.seterror(code, shown);
}

void qrtime::geterrcode(int32_t& code, strxxx& text) {
  // The hash variables when the thread has them (a method may have assigned
  // them); the stack's record of its last error otherwise.
  fldfnxn cref = hashref(kHashErrcode);
  fldval* p = nullptr;
  if (hashplace(cref, p)) {
    code = p->getlong();
    fldfnxn tref = hashref(kHashErrtext);
    fldval* t = nullptr;
    if (hashplace(tref, t)) {
      t->getchar(text, 0);
    } else {
      text.clear();
    }
    return;
  }
  const threadGMvars& gm = threadGMvars::current();
  code = gm.errcode;
  text.assign(gm.errtext);
}

int32_t qrtime::geterrcode() {
  int32_t code = 0;
  str255 text;
  geterrcode(code, text);
  return code;
}

void qrtime::clearpfu() { threadGMvars::current().clearpfu(); }

// ---------------------------------------------------------------- modes

void qrtime::setbuildmd(uchar mode, uchar clearstack, uchar) {
  if (mode == gDesignMode || mInbuildmd) return;
  // The debugger may refuse the switch (nofreeze 0) once it exists; the
  // fields are told of it (standard message 19) once they exist.
  mInbuildmd = 1;
  if (mode == 0 && clearstack && mainStack) mainStack->clear(nullptr, nullptr, 1, 0);
  gDesignMode = mode;
  mInbuildmd = 0;
}

void qrtime::setdamenu(uchar on) {
  // The Edit menu re-checks its find commands once menus exist.
  damenu = on;
}

void* qrtime::getStackEdMode() { return tqcEdmode::topmost(mainStack); }

void qrtime::checkedmode() {
  edmoderef = getStackEdMode();
  // Each window instance takes the stack's mode (or keeps its own).
  for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) w->setedmode(kEdmodeStack, 1, 0);
}

void qrtime::setedmode(int32_t, uchar recheck) {
  if (!recheck) return;
  if (edmoderef != getStackEdMode()) checkedmode();
}

// ---------------------------------------------------------------- enter data

edvarstype* qrtime::getEdvars() {
  // The engine's lookup, which ends at this record while the runtime's
  // service lends it; this record whatever service a shell installed.
  edvarstype* v = edvarstype::ofapplication();
  return v != nullptr ? v : &edvars;
}

// ---------------------------------------------------------------- menus

// No library menu stands in for a standard menu before menu classes can
// be instanced: stdmenu103 and stdmenu105 stay empty (putting a remembered
// instance back at its place comes with the instances), and the built-in
// menu is the one put into the bar.
void qrtime::installstdmenu(int32_t menuno, menuinst*) {
  uchar disabled = 0, hidden = 0, marked = 0;
  testgnum(menuno, disabled, hidden, marked);
  const int16_t modes = getStandardDesktopMode(menuno);
  if ((modes & 2) == 0) hidden = 1;
  if (disabled || hidden) return;
  qmenu menu;
  menu.open(menuno, static_cast<int32_t>(0));
  menu.setDesktopMode(static_cast<int16_t>(menu.getDesktopMode() | ((modes & 4) ? 6 : 2)));
  menu.install(menuno);
  menu.rebuild();
}

void qrtime::removestdmenu(int32_t menuno) {
  qmenu menu;
  if (!menu.open(menuno)) return;
  const int16_t modes = getStandardDesktopMode(menuno);
  menu.setDesktopMode(static_cast<int16_t>(menu.getDesktopMode() & ~((modes & 1) ? 2 : 6)));
  menu.checkDesktopMode();
}

void qrtime::rebuildbuiltinmenus() {
  for (int32_t n = kMenuFirstRebuilt; n <= kMenuHelp; ++n) {
    qmenu menu;
    if (menu.open(n)) menu.rebuild();
  }
}

// ---------------------------------------------------------------- enter-data result

rtbellproc qrtime::smBell = bellp;

void qrtime::actonedvars(edvarstype& ed) {
  // Once per record: a rejected event (code 2) rings the bell; a changed
  // code or target becomes the event it stands for, with its window,
  // queued on the global stack; an unchanged one is dropped.
  if (ed.tested) return;
  if (ed.evcode == kEdCodeReject) {
    ed.tested = 1;
    smBell();
    return;
  }
  FLDqueueoldedwc(ed);
}

uchar qrtime::getbuildmd() { return gDesignMode; }

int qrtime::testedwc(uchar flag) {
  if (gDesignMode) return 0;
  edvarstype& ed = *getEdvars();
  actonedvars(ed);
  ed.reset();
  threadGMvars::current().datachanged = 0;
  // What the event left is followed by the current field of the top
  // window (of a window instance only, with flag). Windows marked for
  // closing are closed here once windows can be marked.
  return fieldevents().checkCurField(0, flag, 1);
}

// A window instance whose top field becomes the group field leaves design mode through the shell.
[[maybe_unused]] const bool kBuildModeHook =
    (setbuildmodehook([](uchar m, uchar c, uchar n) { grtime().setbuildmd(m, c, n); }), true);

// A window instance that closes has the others re-check the stack's edit mode.
[[maybe_unused]] const bool kEditModeHook = (seteditmodehook([] { grtime().checkedmode(); }), true);
