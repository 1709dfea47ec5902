// Both ends of the executor bridge: the bridges of the client instances
// (one executor a process, found by its name, bound with the first bridge
// and let go with the last) and the executor's entry procedure, which
// serves each numbered request for the instance whose state the request
// record carries: connect and disconnect, events, pending stacks, the core
// data, server results, halting and the component constants.

#include "webclient/twexexec.h"
#include "webclient/twexlocale.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "webclient/twexapi.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexitems.h"
#include "webclient/twexseqn.h"

namespace {

constexpr int32_t kResExecutorName = 31001;
constexpr int32_t kResExecutorVersion = 31020;
// The value is beyond what a 16-bit request code can hold and above kFirstComponentMessage, so it
// can't be mistaken for a request. The bridge passes it to the entry directly, not through call.
constexpr intptr_t kWebComponentTest = 0x310000;
constexpr int32_t kFirstComponentMessage = 0x10000;
constexpr int16_t kEventMethod = 300, kControlMethod = 301;
constexpr short kTypeConstant = 35;

// The entry procedures compiled into the framework, by the name a bundle
// of theirs would have.
using entryproc = intptr_t (*)(void*, int32_t, intptr_t, intptr_t, void*);
// An entry is chosen when its name equals the text of string kResExecutorName; with no match the
// process has no executor, and call answers 0 to each request.
struct builtin {
  const char* name;
  entryproc entry;
};
const builtin kBuiltins[] = {{"twexexec", ExecWndProc}};

// The framework's state, shared by the client instances. looked records that the name search was
// made, so a search that found nothing isn't repeated for each new bridge; it is reset when the
// last bridge goes. current is the bridge that made the latest call, or the newest one.
struct process {
  std::vector<tTWEXexec*> bridges;
  entryproc entry = nullptr;
  bool looked = false;
  tTWEXexec* current = nullptr;
};
process& proc() {
  static process p;
  return p;
}

// ---------------------------------------------------------------- the executor's side

struct executor {
  // Counts the connected instances: the first connect initialises the locale, the last disconnect
  // ends it and frees the core data. The core data and definitions are therefore shared by all
  // instances, while stacks belong to one execstate.
  int32_t connects = 0;
  std::unique_ptr<crbtype> core;
  std::unique_ptr<rdeftype> defs[3];
};
executor& exe() {
  static executor e;
  return e;
}

// Whether a method of the stack waits for the server's answer to its call.
bool waitsForServer(const twexec::tqcStack& s) {
  // The whole chain is walked, from the running method down through its callers, because the call
  // still unanswered may lie below the top. A call sent and already returned doesn't count.
  for (const twexec::tqcSeqn* at = s.top; at; at = at->caller)
    if (at->sent && !at->returned) return true;
  return false;
}

// Deletes the stacks that mine picks; one that waited for the server no
// longer keeps the instance's other stacks waiting.
template <typename Pick>
void dropStacksWhere(twexec::execstate& st, Pick mine) {
  // The index advances only past a stack that is kept. For a deleted one the loop relies on the
  // deletion taking it out of st.stacks: with stacks A, B, C and B picked, C is then at index 1
  // and is looked at next.
  for (size_t i = 0; i < st.stacks.size();) {
    twexec::tqcStack* s = st.stacks[i];
    if (!mine(*s)) {
      ++i;
      continue;
    }
    // This is asked before the delete, while the chain of methods can still be read. Without the
    // reset, the remaining stacks would wait for an answer whose stack is gone.
    if (waitsForServer(*s)) st.waiting = false;
    delete s;
  }
}

// Deletes the stacks of a form (every stack for none).
void dropStacks(twexec::execstate& st, tTWEXform* form) {
  // A stack belongs to the form if any method in its chain runs there or its event came from
  // there. So a stack begun by another form goes too once it has called into this one, since its
  // chain points at the form being closed.
  dropStacksWhere(st, [form](const twexec::tqcStack& s) {
    bool mine = !form;
    for (const twexec::tqcSeqn* at = s.top; at && !mine; at = at->caller) mine = at->loc.form == form;
    return mine || (s.event && s.event->form == form);
  });
}

// Finds the handler for an event and runs it on a stack of its own. The answer is 1 when a handler
// was found, even if it halted or waits for the server; 0 leaves the event to the caller, and
// execEvent then sends it to the server.
intptr_t startEvent(tTWEXexecInfo& info, twexec::execstate& st) {
  tTWEXform* form = info.form;
  if (!form) return 0;
  method_info found;
  bool got = TWEX_FindMethod(form, info.object, 0, 999, kEventMethod, nullptr, 0, found) != 0;
  bool control = false;
  tTWEXobj* at = info.object;
  if (!got && info.object) {
    // The object's own event method comes first; only when it has none is the form's control
    // method tried. That one runs in the form, so at becomes null, while the event record keeps
    // the object the event happened on.
    got = control = TWEX_FindMethod(form, nullptr, 0, 999, kControlMethod, nullptr, 0, found) != 0;
    at = nullptr;
  }
  if (!got) return 0;
  auto* stack = new twexec::tqcStack(&st);
  stack->event = std::make_unique<twexec::tqcEdwc>(form, info.object, info.event, info.eventName, info.eventParams);
  stack->event->key = static_cast<uint16_t>(info.key);
  auto first = std::make_unique<twexec::tqcSeqn>(stack, form, at);
  first->kind = control || !at ? 77 : 89;
  first->number = control ? kControlMethod : kEventMethod;
  first->setMethod(found);
  stack->event->firstHandler(*stack, control, std::move(first));
  // A debugged instance asks the server for the form's breakpoints first.
  if (st.debugger) st.debugger->getBreakpoints(form);
  uchar discarded = 0;
  twexec::tqcStack::runMethods(st, stack, &discarded);
  // A discard noted in the event itself counts as well as the flag runMethods gives back; either
  // one reaches the caller.
  if (stack->event && stack->event->discard == 2) discarded = 1;
  // What the handlers assigned to the parameters goes back to the caller.
  if (stack->event && info.eventParams) stack->event->writeBack(info.eventParams);
  info.discarded = discarded;
  // The stack ran as far as it could; one with nothing left goes.
  if (std::find(st.stacks.begin(), st.stacks.end(), stack) != st.stacks.end() && stack->candelete()) delete stack;
  return 1;
}

// ---------------------------------------------------------------- item references

// The location a token is read or written at: the record's form.
locptype formLocation() { return locptype{}; }

// Writes the item reference into the caller's buffer as tokens. The length is set to 0 first and
// stays so on every refusal, so a caller can't take an earlier request's length for this one's.
intptr_t tokenize(tTWEXexecInfo& info) {
  tqitemref* item = info.value && info.value->gettype() == kItemref ? info.value->getliveitem() : nullptr;
  info.length = 0;
  if (!item || !info.buffer || info.capacity <= 0) return 0;
  int32_t length = 0;
  const bool ok = item->fulltoken(formLocation(), info.capacity, info.buffer, length, info.flagOne);
  info.length = ok ? length : 0;
  return ok ? 1 : 0;
}

// The reverse of tokenize. On success position moves to the end of the token read; on failure the
// value becomes an empty item reference and position stays where it was. The request answers 1
// either way, so the caller has to look at the value and the position.
intptr_t setFromToken(tTWEXexecInfo& info) {
  if (!info.value) return 1;
  // The tokens end at the capacity; reading ends where the token does.
  tqitemref* item = nullptr;
  // Goes in as the limit of the buffer and comes out as the end of the token.
  int32_t end = info.capacity;
  if (!info.buffer || info.position < 0 || info.position >= info.capacity ||
      !tqitemref::setfromtoken(item, formLocation(), info.buffer, info.position, end))
    item = nullptr, end = info.position;
  if (item) info.value->setitemref(item, 1);
  else info.value->setnull(kItemref, 0);
  info.position = end;
  return 1;
}

// Resolves an item reference to its form and object. A reference to the form itself succeeds with
// a null object, whereas a reference to an object that can no longer be found fails; the two must
// stay distinct.
intptr_t getObject(tTWEXexecInfo& info) {
  tqiForminst* item = info.value ? tqiForminst::of(*info.value) : nullptr;
  tTWEXform* form = item ? item->form() : nullptr;
  if (!form) return 0;
  tTWEXobj* object = item->object();
  if (item->isObjectItem() && !object) return 0;
  info.form = form;
  info.object = object;
  return 1;
}

// The text pointer may be null, and the request then just tells whether the value is an item
// reference that has a notation.
intptr_t itemRefText(tTWEXexecInfo& info) {
  tqitemref* item = info.value && info.value->gettype() == kItemref ? info.value->getliveitem() : nullptr;
  if (!item || item->kind() == tqitemref::kValueItem) return 0;
  if (info.text) *info.text = tqiForminst::serverNotation(item);
  return 1;
}

intptr_t objectRef(tTWEXexecInfo& info) {
  if (!info.form || !info.value) return 0;
  // An object's item is named by the object, the form's by its attribute.
  info.value->setitemref(tqiForminst::make(info.form, info.object, 0, nullptr, info.object ? 0 : tqiForminst::kAttForm),
                         1);
  return 1;
}

// The core data: a row whose columns hold lists, each defined by one
// of the definitions (constants, event parameter names, hash variables).
void takeCoreData(fldval& v) {
  executor& e = exe();
  if (v.isnull() || (v.gettype() != kRow && v.gettype() != kList)) return;
  lsttype* row = v.getlist(0, 1, 0);
  if (!row || row->linecnt() < 1) return;
  short err = 0;
  // Once this is made, kExecNeedsCoreData answers 0 for every instance until the last one
  // disconnects. A value that isn't a row or list, or has no lines, returned above and leaves the
  // data still needed.
  e.core = std::make_unique<crbtype>(err);
  for (short c = 1; c <= 3; ++c) {
    // Each slot is emptied before its cell is read, so a column without a list or whose copy fails
    // ends with no definition, not with the one from earlier data.
    e.defs[c - 1].reset();
    fldval cell = wire::get(row, 1, c);
    lsttype* list = !cell.isnull() && (cell.gettype() == kList || cell.gettype() == kRow) ? cell.getlist(0, 1, 0) : nullptr;
    rdeftype* def = list ? list->getrdef() : nullptr;
    if (!def) continue;
    short derr = 0;
    // A copy is kept because the definition found here belongs to a list inside the caller's
    // value, which may go after the request.
    auto copy = std::make_unique<rdeftype>(def, derr);
    if (!derr) e.defs[c - 1] = std::move(copy);
  }
}

// Adds a component's constants to the first core definition, so it does nothing until the core
// data has arrived.
void addConstants(const std::string& prefix, fldval& value) {
  executor& e = exe();
  rdeftype* def = e.defs[0].get();
  lsttype* list = value.getlist(0, 1, 0);
  if (!def || !list) return;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    // With the prefix "my", the text "5~kRed:7:Red" loses "5~", gives the name "mykRed" and the
    // description "7:Red". Without a tilde nothing is cut; without a colon the whole text is the
    // name and the description is empty.
    std::string t = wire::text(list, line, 2);
    const size_t tilde = t.find('~');
    if (tilde != std::string::npos) t.erase(0, tilde + 1);
    const size_t colon = t.find(':');
    const std::string name = prefix + t.substr(0, colon);
    const std::string desc = colon == std::string::npos ? std::string() : t.substr(colon + 1);
    bool have = false;
    // The definitions are shared by the process, so a second instance adding the same component
    // finds its names here and adds nothing. Names added earlier in this call are seen too: of two
    // equal names the first stays.
    for (short c = 1; c <= def->fldcnt() && !have; ++c) {
      str255 n;
      def->getname(c, n);
      have = std::string(n.view()) == name;
    }
    if (have) continue;
    const short at = static_cast<short>(def->fldcnt() + 1);
    finfotype type;
    type.type = static_cast<ffttype>(kTypeConstant);
    def->setname(at, str255(name.c_str(), kCsetNative));
    def->setfinfo(at, type);
    // The description begins with the constant's number, as the core
    // data's do: a component's own (a value its properties take).
    def->setdesc(at, str255(desc.c_str(), kCsetNative));
  }
}

}  // namespace

namespace twexec {
// Null before the core data arrives and after the last disconnect. The executor keeps ownership,
// and newly arrived core data replaces the object, so the pointer shouldn't be stored.
crbtype* coreData() { return exe().core.get(); }
rdeftype* coreDefinition(short column) { return column >= 1 && column <= 3 ? exe().defs[column - 1].get() : nullptr; }
}  // namespace twexec

extern "C" intptr_t ExecWndProc(void* window, int32_t message, intptr_t, intptr_t lParam, void*) {
  auto* info = reinterpret_cast<tTWEXexecInfo*>(lParam);
  // Requests come with no window and with a record. The web-component test comes without a record
  // and is answered here, before anything reads the record.
  if (window || !info || message >= kFirstComponentMessage) return message == kWebComponentTest ? 1 : 0;
  auto* st = static_cast<twexec::execstate*>(info->state);
  executor& e = exe();
  // Connecting creates the state, so it is the one request allowed without it. A disconnect
  // without a state also stops here, which keeps the connect count in balance.
  if (message != kExecConnect && !st) return 0;
  switch (message) {
    case kExecConnect:
      if (e.connects++ == 0) twexec::LOCinitialise();
      info->state = new twexec::execstate;
      return 1;
    case kExecDisconnect:
      // The stacks go before the state, as they are reached through it.
      dropStacks(*st, nullptr);
      delete st;
      info->state = nullptr;
      if (--e.connects == 0) {
        twexec::LOCterminate();
        e.core.reset();
        for (auto& d : e.defs) d.reset();
      }
      return 1;
    case kExecStartEvent: return startEvent(*info, *st);
    case kExecRunMethods: {
      uchar discarded = 0;
      twexec::tqcStack::runMethods(*st, nullptr, &discarded);
      info->discarded = discarded;
      return 1;
    }
    case kExecNeedsCoreData: return e.core ? 0 : 1;
    case kExecCoreDataReturned:
      if (info->value) takeCoreData(*info->value);
      return 1;
    case kExecMethodReturned:
      // The answer goes to the stack whose id the call carried. If that stack has been dropped
      // meanwhile, for instance because its form closed, the answer is ignored. The stack doesn't
      // run on here; the bridge asks for that afterwards with runMethods.
      for (twexec::tqcStack* s : st->stacks)
        if (s->id == info->execId && s->top) {
          s->top->methodReturned(info->resultList);
          return 1;
        }
      return 1;
    case kExecReadVersion:
      if (info->text) *info->text = twexText(kResExecutorVersion);
      return 1;
    case kExecAddConstants:
      if (info->text && info->value) addConstants(*info->text, *info->value);
      return 1;
    case kExecHalt: st->halted = true; return 1;
    // Only lifts the halt: the stacks go on at the next kExecRunMethods, which is why classArrived
    // calls runMethods after continueExecution.
    case kExecContinue: st->halted = false; return 1;
    case kExecHasMethods:
      // Stacks that are halted or waiting count as well, as long as they can't be deleted. The
      // instance's event queue holds back unforced events while this answers 1.
      for (twexec::tqcStack* s : st->stacks)
        if (!s->candelete()) return 1;
      return 0;
    case kExecFormClosing:
      dropStacks(*st, info->form);
      return 1;
    case kExecCallFailed:
      dropStacksWhere(*st, waitsForServer);
      return 1;
    case kExecDebugGoPoint:
    case kExecDebugBreakPoint:
    case kExecDebugOptions:
    case kExecDebugLocals:
    case kExecDebugMode: {
      // The debugger is made by the first debug request. Until then startEvent asks for no
      // breakpoints, and kExecDebuggerState has no effect.
      if (!st->debugger) st->debugger = std::make_unique<twexec::qdebugger>(st);
      twexec::qdebugger& d = *st->debugger;
      if (message == kExecDebugGoPoint && info->point) d.setGoPt(*info->point);
      if (message == kExecDebugBreakPoint && info->point) d.addBreakPt(*info->point, info->flagOne, info->flagTwo);
      if (message == kExecDebugOptions) d.setOptions(info->flagOne, info->flagTwo);
      if (message == kExecDebugLocals && info->resultList) d.setLocals(info->resultList);
      if (message == kExecDebugMode) d.setExecMode(info->execMode);
      return 1;
    }
    case kExecMakeMine:
      // A value made to own its data.
      if (info->value) info->value->makemine1();
      return 1;
    case kExecNullData:
      // An item reference's data let go: the value holds none after it.
      if (info->value && info->value->gettype() == kItemref) info->value->setnull(kItemref, 0);
      return 1;
    case kExecDebuggerState:
      if (st->debugger) st->debugger->on = info->flagOne != 0;
      return 1;
    case kExecTokenize: return tokenize(*info);
    case kExecSetFromToken: return setFromToken(*info);
    case kExecGetObject: return getObject(*info);
    case kExecItemRefText: return itemRefText(*info);
    case kExecObjectRef: return objectRef(*info);
    default: return 0;
  }
}

// ---------------------------------------------------------------- the framework's side

tTWEXexec::tTWEXexec(tTWEXinst* inst) : mInst(inst) {
  // Held over the search and the connect, so that no other thread sees a half-bound process. call
  // enters the same region again inside it.
  criticalRegionClass region;
  process& p = proc();
  p.bridges.push_back(this);
  p.current = this;
  if (!p.looked) {
    p.looked = true;
    const std::string name = twexText(kResExecutorName);
    for (const builtin& b : kBuiltins)
      if (name == b.name) p.entry = b.entry;
    // An entry that does not answer the web-component test is not kept.
    if (p.entry && p.entry(nullptr, static_cast<int32_t>(kWebComponentTest), 0, 0, nullptr) == 0) p.entry = nullptr;
  }
  call(kExecConnect);
}

tTWEXexec::~tTWEXexec() {
  // Must come before the bridge is taken off the list: the last bridge clears the entry below, and
  // without an entry the executor's state could not be freed.
  call(kExecDisconnect);
  criticalRegionClass region;
  process& p = proc();
  p.bridges.erase(std::remove(p.bridges.begin(), p.bridges.end(), this), p.bridges.end());
  if (p.current == this) p.current = p.bridges.empty() ? nullptr : p.bridges.back();
  if (p.bridges.empty()) {
    p.entry = nullptr;
    p.looked = false;
  }
}

bool tTWEXexec::loaded() { return proc().entry != nullptr; }
tTWEXexec* tTWEXexec::current() { return proc().current; }

// The one way requests reach the executor. They are serialised by the critical region and all use
// the same mInfo, so the methods below fill in the fields first and read the results straight
// after. Without an executor the answer is 0, which they treat as not done.
intptr_t tTWEXexec::call(int16_t code) {
  criticalRegionClass region;
  process& p = proc();
  p.current = this;
  if (!p.entry) return 0;
  return p.entry(nullptr, code, 0, reinterpret_cast<intptr_t>(&mInfo), nullptr);
}

// The name and parameters are the caller's and are lent for the call alone, so the pointers are
// cleared after it. Values the handlers assign to parameters are already written back into params
// when this returns.
bool tTWEXexec::startEvent(tTWEXform* form, tTWEXobj* object, int32_t event, const std::string* name,
                           lsttype* params, bool& discarded) {
  mInfo.form = form;
  mInfo.object = object;
  mInfo.event = event;
  mInfo.eventName = name;
  mInfo.eventParams = params;
  mInfo.key = makekey().flags;
  mInfo.discarded = 0;
  const bool ran = call(kExecStartEvent) == 1;
  discarded = mInfo.discarded != 0;
  mInfo.eventName = nullptr;
  mInfo.eventParams = nullptr;
  if (ran) mInst->clientMethodsRan();
  return ran;
}

// Lets the waiting stacks run on. The instance is told each time, whether or not a method ran, and
// the result is always true.
bool tTWEXexec::runMethods(bool& discarded) {
  mInfo.discarded = 0;
  call(kExecRunMethods);
  discarded = mInfo.discarded != 0;
  mInst->clientMethodsRan();
  return true;
}

bool tTWEXexec::needsCoreData() { return call(kExecNeedsCoreData) == 1; }

void tTWEXexec::coreDataReturned(fldval& row) {
  mInfo.value = &row;
  call(kExecCoreDataReturned);
  mInfo.value = nullptr;
}

// Hands over the server's answer and then runs the stacks, so the method that waited can continue
// before this returns. The list need only live until the answer is handed over, as the pointer is
// cleared before the run.
void tTWEXexec::methodReturned(tTWEXform* form, tTWEXobj* object, int32_t id, lsttype* list) {
  mInfo.form = form;
  mInfo.object = object;
  mInfo.execId = id;
  mInfo.resultList = list;
  call(kExecMethodReturned);
  mInfo.resultList = nullptr;
  bool discarded = false;
  runMethods(discarded);
}

std::string tTWEXexec::readVersion() {
  std::string text;
  mInfo.text = &text;
  call(kExecReadVersion);
  mInfo.text = nullptr;
  return text;
}

void tTWEXexec::addExtConstants(const std::string& prefix, fldval& list) {
  std::string p = prefix;
  mInfo.text = &p;
  mInfo.value = &list;
  call(kExecAddConstants);
  mInfo.text = nullptr;
  mInfo.value = nullptr;
}

void tTWEXexec::haltExecution() { call(kExecHalt); }
void tTWEXexec::continueExecution() { call(kExecContinue); }
bool tTWEXexec::hasMethods() { return call(kExecHasMethods) == 1; }

void tTWEXexec::debugSetGoPt(const method_pt& point) {
  mInfo.point = &point;
  call(kExecDebugGoPoint);
  mInfo.point = nullptr;
}

void tTWEXexec::debugAddBreakPt(const method_pt& point, bool oneShot, bool thisExecution) {
  mInfo.point = &point;
  mInfo.flagOne = oneShot;
  mInfo.flagTwo = thisExecution;
  call(kExecDebugBreakPoint);
  mInfo.point = nullptr;
}

void tTWEXexec::debugSetOptions(bool one, bool two) {
  mInfo.flagOne = one;
  mInfo.flagTwo = two;
  call(kExecDebugOptions);
}

void tTWEXexec::debugSetLocals(lsttype* list) {
  mInfo.resultList = list;
  call(kExecDebugLocals);
  mInfo.resultList = nullptr;
}

void tTWEXexec::debugSetExecMode(int32_t mode) {
  mInfo.execMode = mode;
  call(kExecDebugMode);
}

void tTWEXexec::makeMine(fldval& value) {
  mInfo.value = &value;
  call(kExecMakeMine);
  mInfo.value = nullptr;
}

void tTWEXexec::nullData(fldval& value) {
  mInfo.value = &value;
  call(kExecNullData);
  mInfo.value = nullptr;
}

bool tTWEXexec::tokenize(fldval& item, bool trySimple, uchar* buffer, int32_t capacity, int32_t& length) {
  mInfo.value = &item;
  mInfo.flagOne = trySimple;
  mInfo.buffer = buffer;
  mInfo.capacity = capacity;
  const bool ok = call(kExecTokenize) != 0;
  length = ok ? mInfo.length : 0;
  mInfo.value = nullptr;
  mInfo.buffer = nullptr;
  return ok;
}

void tTWEXexec::setFromItemToken(fldval& value, const uchar* tokens, int32_t length, int32_t pos, int32_t& end) {
  mInfo.value = &value;
  mInfo.buffer = const_cast<uchar*>(tokens);
  // With no tokens the capacity is 0, so setFromToken refuses: the value becomes an empty item
  // reference and end equals pos.
  mInfo.capacity = tokens ? length : 0;
  mInfo.position = pos;
  call(kExecSetFromToken);
  end = mInfo.position;
  mInfo.value = nullptr;
  mInfo.buffer = nullptr;
}

bool tTWEXexec::getObject(fldval& value, tTWEXform*& form, tTWEXobj*& object) {
  mInfo.value = &value;
  const bool found = call(kExecGetObject) != 0;
  // The caller's form and object are left untouched when nothing is found.
  if (found) form = mInfo.form, object = mInfo.object;
  mInfo.value = nullptr;
  return found;
}

bool tTWEXexec::getItemRefText(fldval& value, std::string* text, tTWEXform* form, tTWEXobj* object) {
  mInfo.value = &value;
  mInfo.text = text;
  mInfo.form = form;
  mInfo.object = object;
  const bool r = call(kExecItemRefText) != 0;
  mInfo.value = nullptr;
  mInfo.text = nullptr;
  return r;
}

bool tTWEXexec::getObjectRef(fldval& value, tTWEXform* form, tTWEXobj* object) {
  mInfo.value = &value;
  mInfo.form = form;
  mInfo.object = object;
  const bool r = call(kExecObjectRef) != 0;
  mInfo.value = nullptr;
  return r;
}

void tTWEXexec::setDebuggerState(bool on) {
  mInfo.flagOne = on;
  call(kExecDebuggerState);
}

// Drops the form's stacks while the form still exists, then clears it from the record so that no
// pointer to it stays there.
void tTWEXexec::formClosing(tTWEXform* form) {
  mInfo.form = form;
  call(kExecFormClosing);
  mInfo.form = nullptr;
}

// Drops the stacks waiting for an answer that won't come, then runs the others, which that wait
// may have held up.
void tTWEXexec::callFailed() {
  call(kExecCallFailed);
  bool discarded = false;
  runMethods(discarded);
}

// Read straight from the state, not by a request; 0 when no executor was bound and so no state
// exists.
int64_t tTWEXexec::linesRun() {
  auto* st = static_cast<twexec::execstate*>(mInfo.state);
  return st ? st->linesRun : 0;
}

uchar tTWEXexec::lastFlag() {
  auto* st = static_cast<twexec::execstate*>(mInfo.state);
  return st ? st->lastFlag : 0;
}
