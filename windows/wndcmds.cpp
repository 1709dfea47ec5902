// The window commands of methods: closing all or other windows, opening,
// showing, closing and testing window instances, the window's title and
// event method, redrawing, the user states of fields (enabled, visible)
// by name and by range, the reversal of what a reversible block changed,
// and how a command names a field (a number, a name, an instance name
// and a field, or notation); the window events a method queues (close,
// to front) and the next action a method leaves for after its event.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/edvars.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/method/wnddims.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcseqn.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/notpath.h"
#include "library/tqiappinst.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "platform/errors.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"

namespace {

// Errors of the window commands.
constexpr int16_t kErrNoTitleWindow = 8121;
constexpr int16_t kErrNoEventMethod = 8123;
constexpr int16_t kErrNoRangeWindow = 8128;
constexpr int16_t kErrNoDataWindow = 8133;
constexpr int16_t kErrTwoVariables = 8125;
constexpr int16_t kErrNoSuchField = 25141;
// The class kind a window class reference names.
constexpr short kWindowClassKind = 2;
// The reference kind of a menu line.
constexpr short kMenuLineKind = 20;
// Results of resolving a reference from this number on are messages.
constexpr int16_t kFirstMessage = 100;
// A method number with this bit names no method of a class.
constexpr short kNoMethodBit = static_cast<short>(0x8000);
// The most fields a range command saves the states of.
constexpr int32_t kMostSavedStates = 256;
constexpr int32_t kMostRangeField = 16384;
// The separator of notation in a field name.
constexpr char kSeparator = '.';
// A name that starts with this names a list of field names.
constexpr char kListMark = '^';
// Opcodes that have no name constant of their own.
constexpr uint16_t kHideRange = 286, kShowRange = 287, kDisableRange = 297, kEnableRange = 298;
constexpr uint16_t kPaletteOptions = 397, kRedrawFields = 458, kEnableFields = 459, kHideFields = 464,
                   kShowFields = 465, kDisableFields = 466;
constexpr uint16_t kPrintTopWindow = 1828;
// The list value type.
constexpr short kListType = 29;

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

// A window instance's, or a subwindow's, instance is private.
bool isprivate(const tqfWrfmt* w) { return w->getwinst() != nullptr && w->getwinst()->checkprivate(0) != 0; }

// The main stack, or none given: the window list is the main thread's.
bool onmainstack(tqcSstack* stack) { return stack == nullptr || !stack->isThreaded(); }

// The running method's class, where the references of a line are read.
fmtref contextof(const locptype& loc) {
  fmtref context;
  loc.getfref(context);
  return context;
}

// A window instance found by name, else by the class of that name under
// its class's name; a window whose close is deferred is not found.
tqfWndopen* findbyname(const locptype& loc, const str255& text) {
  tqfWndopen* w = tqfWndopen::udfind(loc, text, 1);
  if (w != nullptr && !w->closedeferred()) return w;
  if (text.empty()) return nullptr;
  str255 name(text);
  fmtref cls;
  short number = 0;
  if (sqctype::getfrefline(name, contextof(loc), loc, cls, number, 0, 0, kWindowClassKind, 0, 0) != 0 ||
      cls.app == nullptr)
    return nullptr;
  str255 clsname;
  cls.app->getname(cls.cls, clsname);
  w = tqfWndopen::udfind(loc, clsname, 0);
  return w != nullptr && !w->closedeferred() ? w : nullptr;
}

// The window-format field a field lies in directly (a window instance's
// or a subwindow), when it is no such field itself.
tqfWrfmt* holderof(tqfld* field) {
  auto* holder = field ? dynamic_cast<tqfWrfmt*>(field->getWrfmtField()) : nullptr;
  return holder != field ? holder : nullptr;
}

// The field of unique number unique among the fields of every window
// instance (the window fields themselves included), its subwindows'
// fields with them wherever they lie; null when none.
tqfld* fieldofunique(int32_t unique) {
  for (tqfWndopen* w = nullptr; tqfWndopen::next(w);)
    if (tqfld* found = w->findunique(unique)) return found;
  return nullptr;
}

// The first user field inside w whose data is wanted; with preferEnterable
// the first that can be entered, keeping the first of any kind in first
// (when that is still null).
tqfld* fieldshowing(tqfWrfmt* w, fldfnxn& wanted, bool preferEnterable, tqfld*& first) {
  for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) {
    if (!(f->state(3) & tqfld::kState3UserDefined)) continue;
    fldfnxn data;
    if (!f->udGetFnXn(data) || !data.equal(wanted, 0)) continue;
    if (!preferEnterable || (!f->isReadOnly() && !f->udReadOnly())) return f;
    if (first == nullptr) first = f;
  }
  return nullptr;
}

// --- user states ---

enum class userstate { invisible, disabled };

// The field's own bit: a field inside an invisible one may be hidden, or
// shown, by itself all the same.
bool getstate(tqfld* f, userstate s) {
  const uchar bit = s == userstate::invisible ? tqfld::kState4UserInvisible : tqfld::kState4UserReadOnly;
  return (f->state(4) & bit) != 0;
}

// Sets a field's user state; true when it changed (the field is told).
bool setstate(tqfld* f, userstate s, bool on) {
  if (getstate(f, s) == on) return false;
  if (s == userstate::invisible) {
    if (on)
      f->state(4) |= tqfld::kState4UserInvisible;
    else
      f->state(4) &= static_cast<uchar>(~tqfld::kState4UserInvisible);
  } else {
    if (on)
      f->state(4) |= tqfld::kState4UserReadOnly;
    else
      f->state(4) &= static_cast<uchar>(~tqfld::kState4UserReadOnly);
    f->setReadOnly(on);
  }
  f->udVisChanged();
  return true;
}

// What a field state opcode sets: which state and to what.
bool stateofopcode(uint16_t op, userstate& s, bool& on) {
  switch (op) {
    case kHideFields: case kHideRange: s = userstate::invisible; on = true; return true;
    case kShowFields: case kShowRange: s = userstate::invisible; on = false; return true;
    case kDisableFields: case kDisableRange: s = userstate::disabled; on = true; return true;
    case kEnableFields: case kEnableRange: s = userstate::disabled; on = false; return true;
    default: return false;
  }
}

// --- the names a line gives ---

// The texts of the items of the line's parameter list (of a list of names),
// each evaluated; empty when the line has no such list.
std::vector<str255> nameitems(sqctype& line, const locptype& loc, bool& haslist, int16_t& err) {
  std::vector<str255> names;
  haslist = false;
  err = 0;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  if (tokens == nullptr || len <= 0) return names;
  if (!isparmlistkind(kind)) {
    // A single calculation names one field.
    haslist = true;
    fldval v;
    err = evalcalc(threadDMvars::current().currtrans, loc, kind, tokens, len, 127, 255, v);
    str255 text;
    if (err == 0) v.getchar(text, 0);
    names.push_back(text);
    return names;
  }
  haslist = true;
  const short count = getparmlistcount(tokens, len);
  for (short n = 1; n <= count; ++n) {
    fldval v;
    err = evalcalc(threadDMvars::current().currtrans, loc, static_cast<short>(kTokItemBase + n), tokens, len, 127,
                   255, v);
    if (err != 0) return names;
    str255 text;
    v.getchar(text, 0);
    names.push_back(text);
  }
  return names;
}

// The field or variable of any kind a name names at loc.
bool refbyname(const locptype& loc, const str255& name, fldfnxn& ref) {
  int32_t errpos = 0, errlen = 0;
  return ref.setfromname(loc, name.cset(), name.chars(), name.len(), errpos, errlen, 0) == 0;
}

// The field names of the list variable a "^name" names: column 1 of each
// of its lines; nothing when it names no list.
std::vector<str255> listnames(const locptype& loc, const str255& marked) {
  std::vector<str255> out;
  str255 name;
  name.copy(marked, 2, static_cast<short>(marked.len() - 1));
  fldfnxn ref;
  if (!refbyname(loc, name, ref)) return out;
  fldval value;
  if (dmcGetfval(ref, kList, 0, value) != 0) return out;
  if (value.gettype() != kListType) return out;
  lsttype* list = value.getlist(0, 1, 0);
  if (list == nullptr || list->colcnt() < 1) return out;
  for (int32_t l = 1, last = list->linecnt(); l <= last; ++l) {
    fldval cell;
    list->getcval(l, 1, fftAnyChar, 0, cell);
    str255 text;
    cell.getchar(text, 0);
    if (!text.empty()) out.push_back(text);
  }
  return out;
}

// A name a command line gives, and whether a line of a "^" list gave it:
// each such line is a command of its own, whose errors stay its own.
struct givenname {
  str255 name;
  bool fromlist = false;
};

// Each name of the line's list, the "^" lists expanded, in order.
std::vector<givenname> expandednames(sqctype& line, const locptype& loc, bool& haslist, int16_t& err) {
  std::vector<givenname> out;
  for (const str255& n : nameitems(line, loc, haslist, err)) {
    if (n.empty()) continue;
    if (n.len() > 1 && n.chars()[0] == kListMark) {
      for (const str255& inner : listnames(loc, n)) out.push_back({inner, true});
      continue;
    }
    out.push_back({n, false});
  }
  return out;
}

// --- the commands ---

// After windows closed: fresh enter-data variables for the method, then
// the enter-data waits tested again and the current field checked.
void afterclosing(const locptype& loc) { tqfWndopen::pushaftercommands(loc.seqn, loc.getStack(), 0); }

// The windows a close uncovered draw now, before the method goes on,
// not when it next waits for events.
void updateall() { wndevents::updateWindows(); }

// 12 and 15: closes every window but those already closing, attached to a
// parent, and (keepCurrent) the current one: the method's window (its
// parent when attached), else the front window of any kind, shown or not,
// neither closing nor attached. A window instance whose close is deferred
// stays.
int16_t closewindows(const locptype& loc, bool all) {
  tqwnd::closeminors();
  tqwnd* keep = nullptr;
  if (!all) {
    tqfWndopen* own = tqfWndopen::ofmethod(loc.seqn);
    keep = own ? own->getwnd() : nullptr;
    if (keep != nullptr && keep->attachedTo != nullptr) keep = keep->attachedTo;
    if (keep == nullptr) {
      for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
        if (!w->isclosing() && w->attachedTo == nullptr) {
          keep = w;
          break;
        }
    }
  }
  bool any = false;
  for (bool closed = true; closed;) {
    closed = false;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
      if (w->isclosing() || w == keep || w->attachedTo != nullptr) continue;
      if (tqfWndopen* open = tqfWndopen::ofwindow(w)) {
        if (open->closedeferred() || open->isclosing()) continue;
        closed = open->closeOrDefer(1, 1, 1, 1);
      } else {
        closed = w->wclose(1, 1);
      }
      if (closed) {
        any = true;
        break;
      }
    }
  }
  if (any) tqwnd::checkwclosed();
  if (all) workclose();
  updateall();
  if (all && any) afterclosing(loc);
  setflag(any);
  return 0;
}

// 184 and 1824 to 1826.
int16_t openwindow(sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op) {
  str255 text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls;
  str255 instname;
  std::vector<uchar> parms;
  if (op == kSqcOpenWindow) {
    if (!onmainstack(stack)) return kErrNotMainStack;
    sqctype::getwnddims(text, dims);
    appinst::parseinstname(text, instname);
    short number = 0;
    const int16_t r = sqctype::getfrefline(text, contextof(loc), loc, cls, number, 0, 0, kWindowClassKind, 0, 0);
    if (r == 1) return kErrNoWindowClass;
    if (r != 0) return refusalerror(r);
    if (instname.empty()) cls.app->getname(cls.cls, instname);
    line.parmsafterfirst(parms);
  } else {
    instname = text;
    const tqfWndopen* open = tqfWndopen::udfind(loc, instname, 0);
    if (open != nullptr) cls = open->getfref();
  }
  tqfWndopen* window = nullptr;
  const int16_t r = tqfWndopen::doOpenCommand(loc, stack, static_cast<short>(op), cls, instname, dims,
                                              parms.empty() ? nullptr : parms.data(),
                                              static_cast<int32_t>(parms.size()), loc.seqn, &window, 0);
  if (r != 0 && r != 1) return r;
  if (op == kSqcOpenWindow && window != nullptr && loc.seqn != nullptr)
    return loc.seqn->addterm(&tqfWndopen::reverse, op, window->uniqueid(), nullptr, 0, 0, nullptr);
  return 0;
}

// 185 and 249.
int16_t closeortest(sqctype& line, const locptype& loc, bool close) {
  str255 text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  tqfWndopen* w = findbyname(loc, text);
  if (!close) {
    setflag(w != nullptr);
    return 0;
  }
  setflag(false);
  if (w != nullptr && w->closeOrDefer(1, 1, 1, 0)) {
    setflag(true);
    updateall();
    afterclosing(loc);
  }
  return 0;
}

// 186.
int16_t closetop(const locptype& loc) {
  tqfWndopen* w = tqfWndopen::udtop(nullptr, 1, 0);
  const bool closed = w != nullptr && w->closeOrDefer(1, 1, 1, 0);
  if (closed) {
    updateall();
    afterclosing(loc);
  }
  setflag(closed);
  return 0;
}

// 246 and 247.
int16_t testfield(sqctype& line, const locptype& loc, userstate s) {
  str255 name;
  if (const int16_t err = line.evalsqs(loc, name)) return err;
  tqfld* f = tqfWndopen::getwfldno(0, loc, name, 0, 0);
  setflag(f != nullptr && !getstate(f, s));
  return 0;
}

// 296.
int16_t settitle(sqctype& line, const locptype& loc) {
  tqfWndopen* w = tqfWndopen::udtop(loc.seqn, 0, 0);
  if (w == nullptr) return kErrNoTitleWindow;
  if (isprivate(w)) {
    setflag(false);
    return 0;
  }
  // The title is the line's calculation, kept as text and shown as its
  // value.
  handle source;
  uchar cset = kCsetNative;
  if (const int16_t err = line.untoksqs(0, loc, 1, source, cset, 0, nullptr)) return err;
  str255 calc;
  calc.set(source.data(), static_cast<short>(std::min<int32_t>(source.used(), calc.capacity())), cset);
  source.alloc(0);
  if (loc.seqn != nullptr) {
    str255 old;
    w->getwtitle(old);
    if (const int16_t err = loc.seqn->addterm(&tqfWndopen::reverse, kSqcSetWindowTitle, w->uniqueid(), old.chars(),
                                              old.len(), 0, nullptr))
      return err;
  }
  w->setwtitle(calc, 0);
  str255 shown;
  if (const int16_t err = line.evalsqs(loc, shown)) return err;
  shown.convcset(kCsetPlatform);
  w->getwnd()->settitle(std::string(shown.view()));
  setflag(true);
  return 0;
}

// 86 and 88.
int16_t seteventmethod(sqctype& line, const locptype& loc, bool clear) {
  tqfWndopen* w = tqfWndopen::udtop(loc.seqn, 0, 0);
  if (w == nullptr) return 0;
  if (isprivate(w)) {
    setflag(false);
    return 0;
  }
  seqpt where;
  if (!clear) {
    fmtref ref;
    short method = -1;
    const int16_t r = line.getcallfrefline(contextof(loc), loc, ref, method);
    if (r != 0 && r != 1) return refusalerror(r);
    if (r == 0) {
      if ((method & kNoMethodBit) || method < 0 || ref.app == nullptr) return kErrNoEventMethod;
      where.app = ref.app;
      where.cls = ref.cls;
      where.method = method;
      where.level = w->getinst();
    }
  }
  if (loc.seqn != nullptr) {
    const seqpt old = w->geteventmethod();
    if (const int16_t err = loc.seqn->addterm(&tqfWndopen::reverse, line.getsqc(), w->uniqueid(),
                                              reinterpret_cast<const uchar*>(&old), sizeof old, 0, nullptr))
      return err;
  }
  w->seteventmethod(where);
  setflag(true);
  return 0;
}

// 459, 464, 465, 466.
int16_t fieldstates(sqctype& line, const locptype& loc, uint16_t op) {
  userstate s{};
  bool on = false;
  stateofopcode(op, s, on);
  bool haslist = false;
  int16_t err = 0;
  const std::vector<givenname> names = expandednames(line, loc, haslist, err);
  if (err != 0) return err;
  bool any = false;
  for (const auto& [name, fromlist] : names) {
    tqfld* f = tqfWndopen::getwfldno(0, loc, name, 0, 0);
    if (f == nullptr && fromlist) continue;
    if (f == nullptr) return kErrNoSuchField;
    tqfWrfmt* w = holderof(f);
    if (w == nullptr) continue;
    if (!setstate(f, s, on)) continue;
    any = true;
    if (loc.seqn != nullptr) {
      const int32_t unique = f->uniqueid();
      if (const int16_t e = loc.seqn->addterm(&tqfWndopen::reverse, op, w->uniqueid(),
                                              reinterpret_cast<const uchar*>(&unique), sizeof unique, 0, nullptr))
        return e;
    }
  }
  if (any) setflag(true);
  return 0;
}

// A window's pending update drawn now, its fields with it.
constexpr unsigned long kDrawPendingNow = kRDWpending | kRDWchildren | kRDWerase;
void drawpending(tqfWrfmt* w) {
  if (w != nullptr && WNDisValid(w->hwnd())) WNDredrawWindow(w->hwnd(), nullptr, nullptr, kDrawPendingNow);
}

// 458: each field named shows its data anew and its window draws it at
// once; each window named (or without names, the current one) shows all
// its data anew when it next draws. With the refresh option the windows
// draw before the method goes on.
int16_t redraw(sqctype& line, const locptype& loc) {
  const bool refresh = line.sqfl(2);
  bool haslist = false;
  int16_t err = 0;
  const std::vector<givenname> names = expandednames(line, loc, haslist, err);
  if (err != 0) return err;
  bool any = false;
  tqfWrfmt* remembered = nullptr;
  auto redrawwindow = [&](tqfWrfmt* w) {
    w->setdata(1);
    any = true;
    if (refresh && remembered != w) drawpending(remembered);
    remembered = w;
  };
  if (!haslist)
    if (tqfWrfmt* w = tqfWrfmt::getcurwrfmt(loc)) redrawwindow(w);
  for (const givenname& given : names) {
    tqfld* f = tqfWndopen::getwfldno(0, loc, given.name, 0, 0);
    if (auto* w = dynamic_cast<tqfWrfmt*>(f)) {
      redrawwindow(w);
    } else if (f != nullptr) {
      if (refresh) {
        drawpending(remembered);
        remembered = nullptr;
      }
      f->udSetData(1);
      setlocflds(f);
      f->paintInvals();
      if (tqfWrfmt* holder = holderof(f)) drawpending(tqfWndopen::ofwindow(holder->getwnd()));
      any = true;
    } else if (tqfWndopen* w = tqfWndopen::udfind(loc, given.name, 1)) {
      redrawwindow(w);
    }
  }
  if (refresh) drawpending(remembered);
  setflag(any);
  return 0;
}

// The number in window w of the field that field operand which gives: a
// number stands for itself (0 for the second: the first alone), a
// reference to a field of an open window for that field, and any other
// reference for the first field of w that shows it. False when that is no
// field of w, and when neither operand is given at all. A first operand
// left out before a second one ("to 3") reads as 0: the range starts at
// the first field.
bool operandfield(sqctype& line, const locptype& loc, tqfWrfmt* w, short which, int32_t& number) {
  fldfnxn ref;
  line.sqfdref(which, loc, ref);
  if (ref.isempty1()) {
    number = which == 1 ? line.sqfd(loc) : line.sqfd2(loc);
    return which == 2 || line.hasfd(1, loc) || line.hasfd(2, loc);
  }
  tqfld* f = nullptr;
  if (auto* obj = dynamic_cast<tqiWndopenobj*>(ref.getitemref())) {
    f = obj->getfld();
  } else {
    tqfld* first = nullptr;
    f = fieldshowing(w, ref, false, first);
  }
  if (f == nullptr || w->fldfromnum(f->udnumber()) != f) return false;
  number = f->udnumber();
  return true;
}

// 221, 286, 287, 297, 298: the fields of the current window from the first
// field operand's field to the second's (0: the first alone). An operand
// that gives no field leaves all as it was.
int16_t fieldrange(sqctype& line, const locptype& loc, uint16_t op) {
  tqfWrfmt* w = tqfWrfmt::getcurwrfmt(loc);
  if (w == nullptr) return op == kSqcShowFieldData ? kErrNoDataWindow : kErrNoRangeWindow;
  if (op != kSqcShowFieldData && isprivate(w)) {
    setflag(false);
    return 0;
  }
  int32_t first = 0, last = 0;
  if (!operandfield(line, loc, w, 1, first) || !operandfield(line, loc, w, 2, last)) return 0;
  if (first <= 0) first = 1;
  if (last <= 0) last = first;
  last = std::min(last, kMostRangeField);
  if (op == kSqcShowFieldData) {
    tqfld* shown = nullptr;
    for (int32_t n = first; n <= last; ++n)
      if (tqfld* f = w->fldfromnum(static_cast<short>(n))) {
        f->udSetData(1);
        shown = f;
      }
    setlocflds(shown);
    return 0;
  }
  userstate s{};
  bool on = false;
  stateofopcode(op, s, on);
  std::vector<uchar> saved;
  for (int32_t n = first; n <= last; ++n) {
    tqfld* f = w->fldfromnum(static_cast<short>(n));
    if (f == nullptr) continue;
    if (static_cast<int32_t>(saved.size()) < kMostSavedStates) saved.push_back(getstate(f, s) ? 1 : 0);
    setstate(f, s, on);
  }
  if (loc.seqn != nullptr && !saved.empty()) {
    std::vector<uchar> payload(4);
    const auto a = static_cast<uint16_t>(first), b = static_cast<uint16_t>(last);
    std::memcpy(payload.data(), &a, 2);
    std::memcpy(payload.data() + 2, &b, 2);
    payload.insert(payload.end(), saved.begin(), saved.end());
    if (const int16_t err = loc.seqn->addterm(&tqfWndopen::reverse, op, w->uniqueid(), payload.data(),
                                              static_cast<int32_t>(payload.size()), 0, nullptr))
      return err;
  }
  setflag(true);
  return 0;
}

// 220: every window instance (option 1), else the top one, shows its data
// again.
int16_t redrawwindows(sqctype& line, const locptype& loc) {
  if (line.sqfl(1)) {
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) w->setdata(1);
  } else if (tqfWndopen* w = tqfWndopen::udtop(loc.seqn, 0, 0)) {
    w->setdata(1);
  }
  return 0;
}

// The windows 222 and 223 search: the top one with option 1, else all.
std::vector<tqfWndopen*> searchedwindows(sqctype& line, const locptype& loc) {
  std::vector<tqfWndopen*> out;
  if (line.sqfl(1)) {
    if (tqfWndopen* w = tqfWndopen::udtop(loc.seqn, 0, 0)) out.push_back(w);
  } else {
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) out.push_back(w);
  }
  return out;
}

// The fields of each window that match, in field order, in runs of
// neighbours: each field shows its data anew (byKind: is redrawn whole
// instead) and the fields that show the current line of a run's last
// field follow it.
template <typename Match>
void redrawruns(const std::vector<tqfWndopen*>& windows, Match match, bool byKind) {
  for (tqfWndopen* w : windows) {
    tqfld* last = nullptr;
    for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) {
      if (match(f)) {
        f->udSetData(1);
        if (byKind) f->invalHwnds(1, 1, 1);
        last = f;
      } else if (last != nullptr) {
        if (!byKind) setlocflds(last);
        last = nullptr;
      }
    }
    if (last != nullptr && !byKind) setlocflds(last);
  }
}

// The hash variables (kind codes d to u and the bar) are one kind here;
// their columns run round at 60.
constexpr int32_t kHashWrap = 60, kMostColumn = 255;

int32_t variablekind(int32_t fn) { return (fn >= kFnHash && fn <= kFnHashLast) || fn == kFnHashFloat ? kFnHash : fn; }

struct namedvariable {
  locptype at;
  int32_t kind = 0;
  int16_t column = 0;
};

bool simplevariable(fldfnxn& ref, namedvariable& out) {
  int32_t fn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(out.at, fn, out.column, chan) || fn == 0) return false;
  out.kind = variablekind(fn);
  return true;
}

// 222: the list fields of a variable's columns, from the first field
// operand's column to the second's.
int16_t redrawvariable(sqctype& line, const locptype& loc) {
  fldfnxn one, two;
  line.sqfd(loc, one);
  line.sqfd2(loc, two);
  namedvariable from, to;
  if (!simplevariable(one, from)) return 0;
  if (two.isempty1())
    to = from;
  else if (!simplevariable(two, to))
    return 0;
  if (!fldfnxn::fnequal(from.at, from.kind, to.at, to.kind)) return kErrTwoVariables;
  const int32_t lo = from.column, hi = to.column;
  const bool wraps = from.kind == kFnHash && lo > kHashWrap && hi <= kHashWrap;
  auto incolumns = [&](int32_t c) {
    if (wraps) return (c >= lo && c <= kMostColumn) || (c >= 1 && c <= kHashWrap);
    return c >= lo && c <= hi;
  };
  redrawruns(
      searchedwindows(line, loc),
      [&](tqfld* f) {
        fldfnxn data;
        namedvariable shown;
        if (!f->udGetFnXn(data) || !simplevariable(data, shown)) return false;
        return fldfnxn::fnequal(shown.at, shown.kind, from.at, from.kind) && incolumns(shown.column);
      },
      false);
  return 0;
}

// 223: the list fields (option 2: of any list, else of the current list);
// option 3 redraws them whole.
int16_t redrawlistfields(sqctype& line, const locptype& loc) {
  const bool anylist = line.sqfl(2);
  lsttype* current = nullptr;
  if (!anylist) {
    fldfnxn ref;
    dmrGetcurlist(ref);
    current = tqfWrfmt::listof(ref);
    if (current == nullptr) return 0;
  }
  redrawruns(
      searchedwindows(line, loc),
      [&](tqfld* f) { return FLDislistkind(f) && (anylist || tqfWrfmt::shownlist(f) == current); },
      line.sqfl(3));
  return 0;
}

// 1828: the top platform window is printed through the print layer (the
// command number service's print of the top window); flag = printed.
int16_t printtop() {
  setflag(false);
  if (tqwnd::topWindow() != nullptr) setflag(gnumsvc().printtopwindow() == 0);
  return 0;
}

SQC_HANDLER(sqcWindowCommand) {
  const uint16_t op = line.getsqc();
  switch (op) {
    case kSqcCloseAllWindows:
    case kSqcCloseOtherWindows:
      return closewindows(loc, op == kSqcCloseAllWindows);
    case kSqcSetWindowEventMethod:
    case kSqcClearWindowEventMethod:
      return seteventmethod(line, loc, op == kSqcClearWindowEventMethod);
    case kSqcOpenWindow:
    case kShowWindowCommand:
    case kMinimiseWindowCommand:
    case kMaximiseWindowCommand:
      return openwindow(line, loc, stack, op);
    case kSqcCloseWindow:
      return closeortest(line, loc, true);
    case kSqcTestWindowOpen:
      return closeortest(line, loc, false);
    case kSqcCloseTopWindow:
      return closetop(loc);
    case kSqcTestFieldEnabled:
      return testfield(line, loc, userstate::disabled);
    case kSqcTestFieldVisible:
      return testfield(line, loc, userstate::invisible);
    case kSqcSetWindowTitle:
      return settitle(line, loc);
    case kPaletteOptions:
      // Every window here is drawn in full colour: there is no palette.
      return 0;
    case kRedrawFields:
      return redraw(line, loc);
    case kEnableFields:
    case kHideFields:
    case kShowFields:
    case kDisableFields:
      return fieldstates(line, loc, op);
    case kPrintTopWindow:
      return printtop();
    case kSqcRedrawWindows:
      return redrawwindows(line, loc);
    case kSqcShowFieldData:
    case kHideRange:
    case kShowRange:
    case kDisableRange:
    case kEnableRange:
      return fieldrange(line, loc, op);
    case kSqcRedrawLists:
      return redrawvariable(line, loc);
    case kSqcRedrawListFields:
      return redrawlistfields(line, loc);
    default:
      // A number the group does not serve does nothing.
      return 0;
  }
}

// ---------------------------------------------------------------- queued window events

// How far event 7 brings its window forward: to the front only, no click.
constexpr int32_t kFrontOnly = 2;

void queueevent(tqcSstack* stack, tqcFld* event) {
  event->key.setqueued();
  stack->queue(event);
}

// 398 (close) and 408 (to front): an event for the window field of the
// instance the text names, queued behind what the stack holds; 398 with
// no text closes the current field's window, while a text that cannot be
// worked out queues nothing. A close is followed by the check of the
// current field. Always 0.
SQC_HANDLER(sqcPostEventWinCommand) {
  tqcSstack* st = stack != nullptr ? stack : loc.getStack();
  if (st == nullptr) return 0;
  const bool close = line.getsqc() == kSqcWindow398;
  str255 text;
  if (line.evalsqs(loc, text) != 0) return 0;
  if (close && text.empty()) {
    queueevent(st, new tqcFld(kEvClose, nullptr, nullptr, 0));
  } else if (tqfWndopen* w = findbyname(loc, text)) {
    if (close) {
      auto* event = new tqcFldCarry(kEvClose, w, nullptr, 0);
      // A window behind has no field to leave first.
      event->afterDone = w != tqfWndopen::udtop(loc.seqn, 0, 0) ? 1 : 0;
      queueevent(st, event);
    } else {
      queueevent(st, new tqcFld(kFevWindowToFront, w, nullptr, kFrontOnly));
    }
  }
  if (close) st->queue(new tqcGnum(kGnumCheckField));
  return 0;
}

// ---------------------------------------------------------------- next action

// The completion codes a method leaves in the enter-data variables.
constexpr int32_t kNextNothing = 1, kNextTab = 4, kNextBackTab = 5, kNextAccept = 6, kNextCancel = 7;
// Field n of the target window becomes current: code kNextFieldBase + n.
constexpr int32_t kNextFieldBase = 1000;
// A code above this is a standard menu command.
constexpr int32_t kNextMenuBase = 11000;
constexpr int16_t kErrBadMenuLine = 8179;
// Selects an entry field's whole text.
constexpr int32_t kWholeText = 100000000;

// 340, 348: the top window's current entry field, while the window takes
// data, has its whole text selected.
void selectwholetext(const locptype& loc) {
  tqfWndopen* w = tqfWndopen::udtop(loc.seqn, 0, 0);
  if (w == nullptr || w->getedmode() <= kEdmodeOff) return;
  if (auto* edit = dynamic_cast<tqfEdit*>(w->getcurfield()); edit != nullptr && edit->kind() == tqfEdit::kKind)
    edit->setSelection(0, kWholeText);
}

// 347: the code of a menu line; 0 or an error.
int16_t menulinecode(sqctype& line, const locptype& loc, int32_t& code) {
  fmtref menu;
  short number = 0;
  const int16_t r = line.getfrefline2(1, contextof(loc), loc, menu, number, 1, 1, kMenuLineKind, 0, 0);
  if (r == 1) {
    code = kNextNothing;
    return 0;
  }
  if (r != 0) return r;
  // Only the built-in menus' lines stand for a command of their own: a
  // line by its place stands for the command it carries.
  if (menu.app != nullptr) return kErrBadMenuLine;
  short id = number;
  if (number >= 1 && number <= kNextMenuBase && !builtinmenuline(menu, number, id)) return kErrBadMenuLine;
  if (id <= kNextMenuBase) return kErrBadMenuLine;
  code = id;
  return 0;
}

// 340 to 348: what follows the current event, as the completion code (and
// for a field, the window) of the enter-data variables.
SQC_HANDLER(sqcSnaCommand) {
  (void)stack;
  const uint16_t op = line.getsqc();
  // The selection is the field's own, whatever record the event keeps.
  if (op == kSqcThenSelectText || op == kSqcThenSelectAllText) selectwholetext(loc);
  edvarstype* vars = edvarstype::ofapplication();
  if (vars == nullptr) return 0;
  int32_t code = kNextNothing;
  switch (op) {
    case kSqcThenSelectText:
    case kSqcThenSelectAllText: break;
    case kSqcThenTab: code = kNextTab; break;
    case kSqcThenBackTab: code = kNextBackTab; break;
    case kSqcThenAccept: code = kNextAccept; break;
    case kSqcThenCancel: code = kNextCancel; break;
    case kSqcThenGoToField: {
      str255 name;
      if (const int16_t err = line.evalsqs(loc, name)) return err;
      tqfld* f = tqfWndopen::getwfldno(1, loc, name, 1, 1);
      if (auto* window = f != nullptr ? dynamic_cast<tqfWrfmt*>(f->getWrfmtField()) : nullptr) {
        code = kNextFieldBase + f->udnumber();
        vars->target = window;
      }
      break;
    }
    case kSqcThenRestore:
      vars->evcode = vars->startcode;
      vars->target = vars->startwnd;
      return 0;
    case kSqcThenMenuLine:
      if (const int16_t err = menulinecode(line, loc, code)) return err;
      break;
    default: return 0;
  }
  vars->evcode = code;
  return 0;
}

const bool gInstalled = (installsqcgroup(sqcWindow, sqcWindowCommand), installsqcgroup(sqcSna, sqcSnaCommand),
                         installsqcgroup(sqcPostEventWin, sqcPostEventWinCommand), true);

}  // namespace

// ---------------------------------------------------------------- reversal

int16_t tqfWndopen::reverse(const locptype&, tqcSstack*, int32_t op, int32_t unique, uchar* data, int32_t length) {
  tqfld* found = fieldofunique(unique);
  if (op == kEnableFields || op == kHideFields || op == kShowFields || op == kDisableFields) {
    // The window-format field the field lies in, which may be a subwindow.
    auto* holder = dynamic_cast<tqfWrfmt*>(found);
    if (holder == nullptr || length != static_cast<int32_t>(sizeof(int32_t))) return 0;
    int32_t fieldUnique = 0;
    std::memcpy(&fieldUnique, data, sizeof fieldUnique);
    userstate s{};
    bool on = false;
    stateofopcode(static_cast<uint16_t>(op), s, on);
    for (tqfld* f = nullptr; holder->belowChild(f, 1, 0);)
      if (f->uniqueid() == fieldUnique && getstate(f, s) == on) setstate(f, s, !on);
    return 0;
  }
  if (op == kHideRange || op == kShowRange || op == kDisableRange || op == kEnableRange) {
    // The range lay in the current window, which may be a subwindow.
    auto* holder = dynamic_cast<tqfWrfmt*>(found);
    if (holder == nullptr || length < 4) return 0;
    uint16_t first = 0, last = 0;
    std::memcpy(&first, data, 2);
    std::memcpy(&last, data + 2, 2);
    userstate s{};
    bool on = false;
    stateofopcode(static_cast<uint16_t>(op), s, on);
    int32_t at = 4;
    for (int32_t n = first; n <= last && at < length; ++n) {
      tqfld* f = holder->fldfromnum(static_cast<short>(n));
      if (f == nullptr) continue;
      setstate(f, s, data[at++] != 0);
    }
    return 0;
  }
  auto* w = dynamic_cast<tqfWndopen*>(found);
  if (w == nullptr) return 0;
  switch (op) {
    case kSqcOpenWindow:
      w->closeOrDefer(1, 1, 1, 0);
      updateall();
      return 0;
    case kSqcSetWindowTitle: {
      str255 title;
      title.set(data, static_cast<short>(std::min<int32_t>(length, title.capacity())), kCsetNative);
      w->setwtitle(title, 1);
      return 0;
    }
    case kSqcSetWindowEventMethod:
    case kSqcClearWindowEventMethod: {
      if (length != static_cast<int32_t>(sizeof(seqpt))) return 0;
      seqpt old;
      std::memcpy(static_cast<void*>(&old), data, sizeof old);
      w->seteventmethod(old);
      return 0;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- naming a field

tqfld* tqfWndopen::getwfldno(uchar byDataName, const locptype& loc, const strxxx& text, uchar currentWindowOnly,
                             uchar preferEnterable) {
  if (text.empty()) return nullptr;
  str255 name(text);
  tqfWndopen* window = nullptr;
  if (!byDataName) {
    const uchar* c = name.chars();
    const int32_t n = name.len();
    const uchar* sep = static_cast<const uchar*>(std::memchr(c + 1, kSeparator, n > 2 ? n - 2 : 0));
    if (sep != nullptr) {
      str255 part;
      part.copy(name, 1, static_cast<short>(sep - c));
      window = udfind(loc, part, 0);
      if (window == nullptr) {
        // The whole name as notation: a field of an open window that is
        // not private, in the window itself or in the subwindow the
        // method runs in.
        std::unique_ptr<tqitemref> chain;
        fldval value;
        if (!resolvewholepath(loc, name, chain, value)) return nullptr;
        tqitemref* item = value.gettype() == kItemref ? value.getitemref(0, 1) : chain.get();
        auto* obj = dynamic_cast<tqiWndopenobj*>(item);
        tqfld* f = obj ? obj->getfld() : nullptr;
        auto* holder = obj ? dynamic_cast<tqfWrfmt*>(obj->getsvar()) : nullptr;
        if (f == nullptr || holder == nullptr || isprivate(holder)) return nullptr;
        return dynamic_cast<tqfWndopen*>(holder) != nullptr || holder == tqfWrfmt::getcurwrfmt(loc) ? f : nullptr;
      }
      str255 rest;
      rest.copy(name, static_cast<short>(sep - c + 2), static_cast<short>(c + n - sep - 1));
      name = rest;
    }
  }
  tqfWrfmt* current = window ? static_cast<tqfWrfmt*>(window) : tqfWrfmt::getcurwrfmt(loc);
  // A name of digits alone is a field number.
  if (name.len() > 0 && name.chars()[0] >= '0' && name.chars()[0] <= '9') {
    int32_t number = 0;
    bool digits = true;
    for (int32_t k = 0; k < name.len() && digits; ++k) {
      const uchar ch = name.chars()[k];
      if (ch < '0' || ch > '9' || number > tqwfld::kMostUdNumber) digits = false;
      else number = number * 10 + (ch - '0');
    }
    if (digits && number > 0) return current ? current->fldfromnum(static_cast<short>(number)) : nullptr;
  }
  if (byDataName) {
    fldfnxn wanted;
    if (!refbyname(loc, name, wanted)) return nullptr;
    tqfld* first = nullptr;
    auto search = [&](tqfWrfmt* w) { return fieldshowing(w, wanted, preferEnterable != 0, first); };
    if (current != nullptr)
      if (tqfld* f = search(current)) return f;
    if (!currentWindowOnly)
      for (tqfWndopen* w = nullptr; next(w);)
        if (w != current)
          if (tqfld* f = search(w)) return f;
    return first;
  }
  return current ? current->findfieldbyname(name) : nullptr;
}
