// The enter-data wait command: construction and parameters, the handler
// walk execute(), delayed and forced default actions, the registry behind
// isValid, the event parameter accessors of calculations, and the built-in
// answers of the recipients' service.

#include "engine/edwc.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "data/vartables.h"
#include "engine/evcodes.h"
#include "engine/livelevels.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

// ---------------------------------------------------------------- the service

bool edwcservice::insthandler(appinst*, short, int32_t, edwchandler&, short&, short& state) {
  // Reporting the last level together with "not found" ends the handler walk of execute() after
  // its first round. The default answer for fields does the same.
  state = tqcEdwc::kLastLevel;
  return false;
}
tqitemref* edwcservice::instnotation(appinst*, short, const locptype&) { return nullptr; }
tqfld* edwcservice::userfield(tqfld* field) { return field; }
int32_t edwcservice::fieldident(tqfld*) { return 0; }
// With this answer getField() returns null for whatever field a command holds, so execute() skips
// the handler walk for fields.
bool edwcservice::fieldvalid(tqfld*, int32_t) { return false; }
bool edwcservice::fieldhandler(tqfld*, int32_t, edwchandler&, short&, short& state) {
  state = tqcEdwc::kLastLevel;
  return false;
}
tqitemref* edwcservice::fieldnotation(tqfld*, const locptype&, const qpoint*) { return nullptr; }
tqitemref* edwcservice::currentfieldnotation(const locptype&) { return nullptr; }
bool edwcservice::rowparameter(tqfld*, fldval&) { return false; }
void edwcservice::componentevent(strxxx& name) { name.set("", kCsetNative); }
void edwcservice::mouseover(const locptype&, short, const fldval*, fldval& result) { result.setlong(0); }
void edwcservice::fieldevent(tqfld*, int32_t) {}
void edwcservice::closewindow(tqfld*, uchar) {}
void edwcservice::edatatest(tqcmd*, uchar) {}
void edwcservice::waitover(edvarstype&) {}

namespace {

serviceslot<edwcservice> gSlot;

// The live wait commands (isValid never reads a freed command).
std::mutex sLiveLock;
std::unordered_set<const tqcmd*>& live() {
  // The set is allocated once and not destroyed at exit, so a wait command destroyed late during
  // shutdown can still take itself out of it.
  static auto* s = new std::unordered_set<const tqcmd*>;
  return *s;
}

// The shared value of missing parameters. Only touched by the stack that
// holds the execution turn.
fldval* sEmpty = nullptr;
// Each use overwrites the same object, so a caller must copy what it needs before the next
// parameter lookup. After gEMreleaseMem the next call makes a new one.
fldval& emptyvalue() {
  if (!sEmpty) sEmpty = new fldval();
  return *sEmpty;
}

// These are the codes sendDelayedEvent has a case for. A code added here without a case there
// would have its default action held back and then dropped.
bool delayable(int32_t code) {
  return code == kEvClick || code == kEvClose || code == kEvOK || code == kEvCancel || code == kEvCanClose;
}

// A runtime error's code is its message number plus this base.
constexpr int32_t kRuntimeErrorBase = 100000;
int32_t plaincode(int32_t code) { return code >= kRuntimeErrorBase ? code - kRuntimeErrorBase : code; }

// The event constants run from 900 to 1049.
constexpr short kFirstEventConstant = 900, kLastEventConstant = 1049;
// The event constant of each code below kCachedCodes once it was found:
// finding one reads and parses the constants' texts, too slow for every
// key and click. A code without a constant is not remembered (the texts
// may not be loaded yet) and is looked up each time.
constexpr int32_t kCachedCodes = 1024;
// Static storage starts at 0, which here means "not found yet". Relaxed order is enough because
// each entry stands alone: two threads that miss together both look the constant up and store
// their own result.
std::atomic<short> sEventConstant[kCachedCodes];

// The constant number of an event code; 0 when it has none.
short eventconstant(int32_t code) {
  // The range test also guards the index: code 1023 uses the last entry, while 1024 or -1 goes
  // straight to the lookup.
  const bool cached = code >= 0 && code < kCachedCodes;
  if (cached)
    if (const short n = sEventConstant[code].load(std::memory_order_relaxed)) return n;
  short n = 0;
  if (!fldval::ctopreconst(kFirstEventConstant, kLastEventConstant, code, n)) return 0;
  if (cached) sEventConstant[code].store(n, std::memory_order_relaxed);
  return n;
}

}  // namespace

edwcservice* setedwcservice(edwcservice* s) { return gSlot.set(s); }
edwcservice& edwcsvc() { return gSlot.get(); }

void gEMreleaseMem() {
  delete sEmpty;
  sEmpty = nullptr;
}

// ---------------------------------------------------------------- construction

tqcEdwc::tqcEdwc(int32_t c, const qkey& k) : tqcmd(kCmdEdwc), code(c) {
  edvars.key = k;
  // The event code is parameter 1 and lives in the command itself. Index 0 therefore needs no
  // copy, and the loops that copy or assign parameters start at index 1.
  values[0] = &codevalue;
  numbers[0] = 1;
  parmcount = 1;
  // The other two constructors delegate to this one, so their commands are registered here too.
  std::lock_guard<std::mutex> g(sLiveLock);
  live().insert(this);
}

tqcEdwc::tqcEdwc(int32_t c, tqfld* f, const qkey* k, const strxxx* text) : tqcEdwc(c, k ? *k : makekey()) {
  edwcservice& svc = edwcsvc();
  field = f ? svc.userfield(f) : nullptr;
  // The identity is taken from the field userfield() returned, not from the one passed in, because
  // getField() later checks this same pair of field and ident.
  ident = field ? svc.fieldident(field) : 0;
  waiting = 1;
  setcodevalue(text, true);
}

tqcEdwc::tqcEdwc(int32_t c, appinst* i, short obj, const strxxx* text, int32_t keyflags)
    : tqcEdwc(c, makekey(vkNone, (keyflags & 1) ? 1 : 0, (keyflags & 4) ? 1 : 0, (keyflags & 2) ? 1 : 0)) {
  inst = i;
  objno = obj;
  // The identity is kept beside the pointer so that getInst() can tell when the instance it was
  // made for is gone.
  ident = i ? instances().instident(i) : 0;
  setcodevalue(text, false);
}

// Chooses parameter 1 in a fixed order: the given text, the component event's name for code 99
// when componentRule is set, the event constant, and last the bare number. An event whose constant
// is not found thus still carries its code.
void tqcEdwc::setcodevalue(const strxxx* text, bool componentRule) {
  if (text) {
    codevalue.setchar(*text, 0);
  } else if (componentRule && code == 99) {
    str255 name;
    edwcsvc().componentevent(name);
    codevalue.setchar(name, 0);
  } else if (const short n = eventconstant(code)) {
    codevalue.setconstant(n);
  } else {
    codevalue.setlong(code);
  }
}

tqcEdwc::~tqcEdwc() {
  {
    // The command leaves the registry before any of its state is torn down, so an isValid call on
    // another thread either finishes first or no longer finds it.
    std::lock_guard<std::mutex> g(sLiveLock);
    live().erase(this);
  }
  magic = 0;
  for (short i = 0; i < parmcount; ++i)
    if (owned[i]) delete values[i];
  // The notation item belongs to this command but can be gone already, so its identity is asked
  // for before it is deleted.
  if (recipient && tqitemref::liveident(recipient) != 0) delete recipient;
}

bool tqcEdwc::isValid(const tqcmd* cmd) {
  std::lock_guard<std::mutex> g(sLiveLock);
  // The pointer is only compared with the registry until it is found there; kind and magic are
  // read afterwards, still under the lock that the destructor needs to unregister.
  if (!cmd || !live().contains(cmd)) return false;
  return cmd->kind == kCmdEdwc && static_cast<const tqcEdwc*>(cmd)->magic == kMagic;
}

tqcmd* tqcEdwc::dup() const {
  tqcEdwc* d;
  if (inst) {
    d = new tqcEdwc(code, inst, objno, nullptr, 0);
    d->edvars.key = edvars.key;
  } else {
    d = new tqcEdwc(code, field, &edvars.key, nullptr);
  }
  // The copy stands for the same recipient as it was when this one was made.
  d->field = field;
  // The constructor has just asked for a fresh identity. Putting the old one back keeps a
  // recipient that is gone from being taken for a new one at the same address.
  d->ident = ident;
  d->codevalue = codevalue;
  d->codevalue.makemine1();
  // Index 0 was filled by the constructor. Borrowed parameters stay borrowed in the copy, so it
  // relies on the same givers staying alive.
  for (short i = 1; i < parmcount; ++i) d->addParameter(numbers[i], *values[i], owned[i]);
  return d;
}

// ---------------------------------------------------------------- parameters

void tqcEdwc::addParameter(short number, fldval& value, uchar own) {
  // Parameters beyond kMaxParms are dropped without a report.
  if (parmcount >= kMaxParms) return;
  if (own) {
    auto* copy = new fldval(value);
    copy->makemine1();
    values[parmcount] = copy;
  } else {
    // A borrowed parameter is the giver's own variable: it must outlive its use here, and
    // evparmsPutfval writes straight through to it.
    values[parmcount] = &value;
  }
  owned[parmcount] = own ? 1 : 0;
  numbers[parmcount] = number;
  ++parmcount;
}

// Turns the borrowed parameters into owned copies. From then on a handler's assignments reach the
// copies and no longer the giver's variables.
void tqcEdwc::makemine() {
  for (short i = 1; i < parmcount; ++i) {
    if (owned[i]) continue;
    auto* copy = new fldval(*values[i]);
    copy->makemine1();
    values[i] = copy;
    owned[i] = 1;
  }
}

void tqcEdwc::getMessage(short& msg, short& zero, fldval**& vals, short& count) {
  msg = message;
  zero = 0;
  vals = values;
  // The count goes out negated: the event code plus two added parameters gives -3.
  count = static_cast<short>(-parmcount);
}

// ---------------------------------------------------------------- recipient

appinst* tqcEdwc::getInst() const { return inst && instances().islive(inst, ident) ? inst : nullptr; }

tqfld* tqcEdwc::getField() const { return field && edwcsvc().fieldvalid(field, ident) ? field : nullptr; }

tqitemref* tqcEdwc::getRecipient(const locptype& loc, uchar& flag) {
  flag = 0;
  // The cached item is reused while it lives. A dead one is forgotten without a delete and built
  // again from the instance or, failing that, the field.
  if (recipient && tqitemref::liveident(recipient) != 0) return recipient;
  recipient = nullptr;
  if (appinst* i = getInst())
    recipient = edwcsvc().instnotation(i, objno, loc);
  else if (tqfld* f = getField())
    recipient = edwcsvc().fieldnotation(f, loc);
  return recipient;
}

// ---------------------------------------------------------------- default actions

bool tqcEdwc::canDelayEvent() const { return delayable(code); }

// Carries out the default action that was held back. Time has passed since the event, so the field
// is checked again and the action is skipped if it is gone.
void tqcEdwc::sendDelayedEvent() {
  edwcservice& svc = edwcsvc();
  switch (code) {
    case kEvClick:
      if (tqfld* f = getField()) svc.fieldevent(f, kFevAfterClick);
      break;
    case kEvClose:
    case kEvCanClose:  // a close other than by the close box
      if (tqfld* f = getField()) svc.closewindow(f, code == kEvClose ? 1 : 0);
      break;
    case kEvOK:
    case kEvCancel: {
      tqcStack* on = stack ? stack : tqcSstack::getStackForCurrentThread();
      if (!on) break;
      tqcmd* edata = nullptr;
      {
        // The critical section covers just the walk to the topmost enter-data command; edatatest
        // is called after it has been left.
        threadCritical crit;
        for (tqcmd* c = on->top(); c; c = c->next)
          if (c->kind == kCmdEdata) {
            edata = c;
            break;
          }
      }
      if (edata) svc.edatatest(edata, code == kEvOK ? 1 : 0);
      break;
    }
    default:
      break;
  }
}

// Works in two phases. While waiting is set, it records the answer for execute() to use. Once a
// handler is suspended and waiting is 0, it settles the held-back default action: discard drops
// it, keepDelayed leaves it pending, and neither sends it at once.
void tqcEdwc::forceEvent(uchar discard, uchar keepDelayed, uchar value) {
  if (waiting) {
    forced = 1;
    forcedValue = value;
    outcome = discard ? kDiscard : kPass;
    if (keepDelayed && !discard && canDelayEvent()) delayedDefault = 1;
    return;
  }
  if (!delayedDefault) return;
  if (discard) {
    delayedDefault = 0;
  } else if (!keepDelayed) {
    delayedDefault = 0;
    sendDelayedEvent();
  }
}

// ---------------------------------------------------------------- execution

bool tqcEdwc::nexthandler(edwchandler& h) {
  edwcservice& svc = edwcsvc();
  if (appinst* i = getInst()) return svc.insthandler(i, objno, code, h, message, level);
  if (tqfld* f = getField()) return svc.fieldhandler(f, code, h, message, level);
  level = kLastLevel;
  return false;
}

// Runs one handler as a sequence on the stack. True lets the walk go on to the next level; false
// stops it after an error, a cancel, or a handler still on the stack.
bool tqcEdwc::runhandler(tqcSstack* st, const edwchandler& h, uchar& contained, int32_t& errcode, strxxx& errtext) {
  tqcSeqn* s = h.level ? new tqcSeqn(h.level, h.cls, h.field, h.group, h.method) : new tqcSeqn(h.cls, h.group, h.method);
  // The parameters are the handler's local variables: its lines come first.
  s->setssq();
  s->setEdwc(this, parmcount, values);
  // Running the sequence can delete it, and a new command could get the same address. The number
  // is saved now so that address and number together can prove it is still there; s itself is not
  // read after the run.
  const int32_t seq = s->sequence;
  st->push(s);
  fldval result;
  // The result starts as the present outcome, so a handler that leaves it alone changes nothing.
  // Values other than kPass and kDiscard are ignored below.
  result.setlong(outcome);
  st->exec1(s, &result, errcode, errtext);
  {
    threadCritical crit;
    contained = 0;
    for (tqcmd* c = st->top(); c; c = c->next)
      if (c == s && c->sequence == seq) contained = 1;
  }
  if (errcode) {
    outcome = kDiscard;
    return false;
  }
  if (cancelled) {
    outcome = kDiscard;
    contained = 0;
    return false;
  }
  if (contained) {
    // A handler that is still suspended has returned no result, so the event passes unless
    // forceEvent has already decided.
    if (!forced) outcome = kPass;
    return false;
  }
  if (!result.isempty()) {
    const int32_t r = result.getlong();
    if (r == kPass || r == kDiscard) outcome = r;
  }
  return true;
}

// Returns 1 when the caller may go on with the default action, and 0 when the event was discarded
// or the action is held back until the handler ends.
uchar tqcEdwc::execute(uchar& contained, int32_t& errcode, strxxx& errtext) {
  contained = 0;
  errcode = 0;
  errtext.set("", kCsetNative);
  // 1. Processed already ("process event now" with its value).
  if (matched && cont == 0 && forcedValue) return 1;
  // 2.
  if (!stack) {
    if (tqcSstack* cur = tqcSstack::getStackForCurrentThread()) cur->push(this);
  }
  tqcSstack* st = stack && stack->kind == kCmdMstack ? static_cast<tqcSstack*>(stack)
                                                      : tqcSstack::getStackForCurrentThread();
  if (!st) return outcome != kDiscard;
  executing = 1;
  // 3. and 4. The levels of the recipient, while it exists.
  const bool hadwork = isworkwind();
  if (getInst() || getField()) {
    for (;;) {
      if (!forced) {
        cont = 1;
        forcedValue = 0;
        matched = 0;
      }
      edwchandler h;
      const short before = level;
      const bool found = nexthandler(h);
      if (found) {
        if (!runhandler(st, h, contained, errcode, errtext)) break;
      } else if (level == before) {
        // A walk that does not advance has nothing more to offer.
        break;
      }
      if (level == kLastLevel || cont == 0) break;
      // The handler just run may have closed the window or instance, so the recipient is checked
      // again before the next level.
      if (!getInst() && !getField()) break;
    }
  }
  // 5.
  if (!hadwork && isworkwind()) workclose();
  // 6. Bringing the user's top window forward comes with the window layer.
  executing = 0;
  // 7.
  if (!contained) {
    if (delayedDefault && outcome != kDiscard) {
      // The flag is cleared before the action runs, so a forceEvent arriving during it finds
      // nothing pending and cannot send it twice.
      delayedDefault = 0;
      sendDelayedEvent();
    }
    return outcome != kDiscard ? 1 : 0;
  }
  // 8. A handler waits: the parameters must outlive their givers.
  makemine();
  waiting = 0;
  // For example, an OK event whose handler suspends returns 0 here, and a later forceEvent with
  // discard and keepDelayed both 0 sends the OK. A forced event skips this because forceEvent has
  // set the flag itself if wanted.
  if (!forced && canDelayEvent()) delayedDefault = 1;
  return !delayedDefault && outcome != kDiscard ? 1 : 0;
}

void tqcEdwc::exec() {
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  execute(contained, errcode, errtext);
  // While a handler is suspended the command stays alive, since that handler still reads its
  // parameters. Otherwise it ends here, and waitover sees the record only after a run without
  // error.
  if (!contained) {
    if (!errcode) edwcsvc().waitover(edvars);
    delete this;
  }
  reporterror(errcode, errtext);
}

// exec() may call this after deleting the command, so it has to work from its arguments alone and
// touch no member.
void tqcEdwc::reporterror(int32_t errcode, const strxxx& errtext) {
  if (!errcode) return;
  // An error that does not end the run: the error event resets the
  // runtime (among other things it drops the timer method, which would
  // otherwise fail again at every turn), the message is shown, and the
  // error stays the runtime's current one for the methods after.
  (new tqcEv(tqcEv::kErrorEvent, nullptr))->exec();
  // Codes come with or without the base: 108202 and 8202 both show message 8202 and are both
  // stored as 108202.
  const int32_t code = plaincode(errcode);
  okText(code, errtext);
  setrterror(code + kRuntimeErrorBase, errtext);
}

// ---------------------------------------------------------------- event parameters

tqcEdwc* tqcEdwc::current() {
  tqcSstack* st = tqcSstack::getStackForCurrentThread();
  tqcmd* c = st ? st->getEdwc(0) : nullptr;
  return c ? static_cast<tqcEdwc*>(c) : nullptr;
}

// Finds a parameter by number; the first match wins if a number was added twice. Number 18 is
// worked out from the field when it was not given. A false return still supplies a null text value
// unless noDefault is set.
bool tqcEdwc::evparmsGetfvalp(short number, fldval*& value, uchar, uchar noDefault) {
  value = nullptr;
  tqcEdwc* e = current();
  if (e && number > 0) {
    for (short i = 0; i < e->parmcount; ++i)
      if (e->numbers[i] == number) {
        value = e->values[i];
        return true;
      }
  }
  if (e && number == 18) {
    if (tqfld* f = e->getField()) {
      if (edwcsvc().rowparameter(f, emptyvalue())) {
        value = &emptyvalue();
        return true;
      }
    }
  }
  if (!noDefault) {
    emptyvalue().setnull(kCharacter, 0);
    value = &emptyvalue();
  }
  return false;
}

void tqcEdwc::evparmsGetfval(short number, ffttype type, short subtype, fldval& value) {
  fldval* p = nullptr;
  if (!evparmsGetfvalp(number, p, 0, 1)) {
    str255 text;
    rstr(kErrEvparmMissing, text);
    threadGMvars::current().seterror(100000 + kErrEvparmMissing, text);
    value.setnull(kCharacter, 0);
    return;
  }
  value = *p;
  // The value found may be the giver's variable or the shared one, so the conversion must work on
  // a separate copy.
  value.makemine1();
  if (type != fftAnyChar) value.conv(type, subtype);
}

void tqcEdwc::evparmsGetftyp(short number, finfotype& info) {
  fldval* p = nullptr;
  if (!evparmsGetfvalp(number, p, 0, 1)) {
    // Parameter 18 keeps its item reference type even when there is no value for it now.
    info.type = number == 18 ? kItemref : fftNone;
    info.subtype = 0;
    info.length = 0;
    return;
  }
  info.type = p->gettype();
  info.subtype = p->getsubtype();
  info.length = p->gettype() == kCharacter ? finfotype::kMaxVarLength : 0;
}

uchar tqcEdwc::evparmsGetchain(short number, fldfnxn& ref) {
  fldval* p = nullptr;
  if (!evparmsGetfvalp(number, p, 0, 1) || p->gettype() != kItemref) return 0;
  tqitemref* item = p->getitemref(1, 1);
  if (!item) return 0;
  ref.set(threadDMvars::current().currloc, item, 1, 0);
  return 1;
}

void tqcEdwc::evparmsPutfval(short number, fldval& value, uchar asRef) {
  tqcEdwc* e = current();
  // Number 1, the event code, cannot be assigned by a calculation.
  if (!e || number < 2) return;
  for (short i = 1; i < e->parmcount; ++i) {
    if (e->numbers[i] != number) continue;
    fldval& target = *e->values[i];
    // A parameter that holds an item reference stays one: a plain value is wrapped in an item
    // first. Without asRef the value simply replaces it, type included.
    if (asRef && target.gettype() == kItemref && value.gettype() != kItemref) {
      fldval ref;
      ref.setitemref(tqitemref::makefldval(value), 1);
      target = ref;
    } else {
      target = value;
    }
    target.makemine1();
    return;
  }
}

namespace {
// The data manager reads and writes the event parameters (file 119) of
// calculations through these.
class edwcparms final : public evparmservice {
 public:
  bool getfvalp(short n, fldval*& out) override { return tqcEdwc::evparmsGetfvalp(n, out, 0, 1); }
  void getfval(short n, ffttype t, short sub, fldval& out) override {
    tqcEdwc::evparmsGetfval(n, t, sub == 255 ? 0 : sub, out);
  }
  void getftyp(short n, finfotype& info) override { tqcEdwc::evparmsGetftyp(n, info); }
  bool getchain(short n, fldfnxn& out) override { return tqcEdwc::evparmsGetchain(n, out) != 0; }
  void putfval(short n, fldval& v) override { tqcEdwc::evparmsPutfval(n, v, 0); }
};
// The initializer exists for its side effect: it installs the service during static
// initialization, and the comma expression yields true.
const bool kEvparmsInstalled = (setevparmservice(new edwcparms), true);
}  // namespace

void tqcEdwc::eventText(const locptype& loc, fldval& out) {
  std::string text;
  bool first = true;
  tqcEdwc* e = current();
  for (short i = 0; e && i < e->parmcount; ++i) {
    fldval& v = *e->values[i];
    str255 part;
    if (v.gettype() == kItemref) {
      tqitemref* item = v.getitemref(0, 1);
      // Skipped items leave first untouched, so they add no separator: a code, an empty item and 5
      // give the code, one separator and 5.
      if (!item || item->isemptyitem(loc)) continue;
      fldval name;
      item->fullname(loc, name, 0, 0, 1);
      name.getchar(part, 0);
    } else {
      uchar cut = 0;
      v.fvaltext(200, part, cut, nullptr);
    }
    if (!first) {
      text += static_cast<char>(fsch);
      text += ' ';
    }
    first = false;
    text += part.view();
  }
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}
