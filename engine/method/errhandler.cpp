// Registered and active error handlers, snapshots of registrations, and the
// command group that registers, removes and raises errors.

#include "engine/method/errhandler.h"

#include <cstring>
#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/classref.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/liveobjects.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/errors.h"

namespace {

// Live registered lists: a snapshot keeps the list it was taken from and
// puts it back when its method ends; the list may be gone by then (its
// stack destroyed first), so the snapshot tests it here before use. Never
// destroyed: a list may end after the program's static objects have begun
// to go, and must still leave the registry.
liveregistry& liveLists() {
  static liveregistry* r = new liveregistry;
  return *r;
}
identcounter& listIdents() {
  static identcounter c;
  return c;
}

// The entry after position (0: the first) of a handler list, delivered as
// its class, list and index; the list remembers the entry it delivered, so
// that walking the whole list does not start from its head each time.
template <class Entry>
bool nextentry(Entry* first, Entry*& cursor, int32_t& cursorpos, classref& ref, short& list, short& index,
               int32_t& position) {
  Entry* e = nullptr;
  if (position > 0 && cursor != nullptr && cursorpos == position) {
    e = cursor->next;
  } else {
    e = first;
    for (int32_t i = 0; i < position && e != nullptr; ++i) e = e->next;
  }
  if (e == nullptr) {
    position = 0;
    cursor = nullptr;
    cursorpos = 0;
    return false;
  }
  ref = e->getfref();
  list = e->list;
  index = e->index;
  position++;
  cursor = e;
  cursorpos = position;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- errorhandler

errorhandler::errorhandler(const classref& ref, short l, short i) : app(ref.app), cls(ref.cls), list(l), index(i) {}

errorhandler::errorhandler(const classref& ref, short l, short i, uchar g)
    : app(ref.app), cls(ref.cls), list(l), index(i), global(g) {}

errorhandler::errorhandler(const classref& ref, short l, short i, int32_t f, int32_t t, uchar g)
    : app(ref.app), cls(ref.cls), list(l), index(i), global(g), from(f), to(t == 0 ? f : t) {}

bool errorhandler::testrange(int32_t code) const {
  if (from == 0 && to == 0) return true;
  return from <= code && code <= to;
}

// -------------------------------------------------------------------- listhead

listhead::listhead() { liveLists().add(this, listIdents().next()); }

listhead::~listhead() {
  unregisterall(nullptr);
  liveLists().remove(this);
}

int32_t listhead::identof(const listhead* list) { return liveLists().ident(list); }

listhead& listhead::operator=(const listhead* other) {
  unregisterall(nullptr);
  if (other == nullptr || other == this) return *this;
  // Copy in order: append behind the last copied entry.
  listeh* last = nullptr;
  for (const listeh* e = other->mFirst; e != nullptr; e = e->next) {
    listeh* n = new (std::nothrow) listeh;
    if (n == nullptr) break;
    static_cast<errorhandler&>(*n) = *e;
    if (last == nullptr) mFirst = n;
    else last->next = n;
    last = n;
    mCount++;
  }
  return *this;
}

uchar listhead::registerhandler(const classref& ref, short list, short index, int32_t from, int32_t to,
                                uchar global) {
  const errorhandler h(ref, list, index, from, to, global);
  for (listeh* e = mFirst; e != nullptr; e = e->next) {
    if (e->samemethod(ref, list, index) && e->from == h.from && e->to == h.to) return 1;
  }
  if (mCount >= kMaxEntries) return 0;
  listeh* n = new (std::nothrow) listeh;
  if (n == nullptr) return 0;
  static_cast<errorhandler&>(*n) = h;
  n->next = mFirst;
  mFirst = n;
  mCount++;
  return 1;
}

uchar listhead::unregisterhandler(const classref& ref, short list, short index) {
  uchar removed = 0;
  listeh* prev = nullptr;
  listeh* e = mFirst;
  while (e != nullptr) {
    listeh* next = e->next;
    if (e->samemethod(ref, list, index)) {
      removeOneHandler(e, prev);
      removed = 1;
    } else {
      prev = e;
    }
    e = next;
  }
  return removed;
}

void listhead::unregisterall(tqappfile* app) {
  listeh* prev = nullptr;
  listeh* e = mFirst;
  while (e != nullptr) {
    listeh* next = e->next;
    if (app == nullptr || e->app == app) removeOneHandler(e, prev);
    else prev = e;
    e = next;
  }
}

void listhead::removeOneHandler(listeh* entry, listeh* previous) {
  if (entry == nullptr) return;
  if (previous == nullptr) mFirst = entry->next;
  else previous->next = entry->next;
  if (mCursor == entry) {
    mCursor = nullptr;
    mPosition = 0;
  }
  delete entry;
  mCount--;
}

bool listhead::getnexthandler(classref& ref, short& list, short& index, int32_t& position) {
  return nextentry(mFirst, mCursor, mPosition, ref, list, index, position);
}

bool listhead::takes(const errorhandler& h, int32_t code, tqappfile* app, uchar refuseOutside) {
  if (!h.testrange(code)) return false;
  if (h.app == app) return true;
  return h.global != 0 && refuseOutside == 0;
}

void listhead::test_error(int32_t code, tqappfile* app, classref& ref, short& list, short& index,
                          uchar refuseOutside) {
  firsttaking(mFirst, code, app, refuseOutside, ref, list, index);
}

void listhead::getfollowonhandler(int32_t code, tqappfile* app, classref& ref, short& list, short& index) {
  listeh* e = mFirst;
  for (; e != nullptr; e = e->next) {
    if (e->samemethod(ref, list, index) && takes(*e, code, app, 0)) break;
  }
  firsttaking(e != nullptr ? e->next : nullptr, code, app, 0, ref, list, index);
}

bool listhead::firsttaking(listeh* from, int32_t code, tqappfile* app, uchar refuseOutside, classref& ref,
                           short& list, short& index) {
  for (listeh* e = from; e != nullptr; e = e->next) {
    if (takes(*e, code, app, refuseOutside)) {
      ref = e->getfref();
      list = e->list;
      index = e->index;
      return true;
    }
  }
  ref = classref{};
  list = 0;
  index = 0;
  return false;
}

// -------------------------------------------------------------- activelisthead

activelisthead::~activelisthead() {
  while (mFirst != nullptr) {
    activeeh* next = mFirst->next;
    delete mFirst;
    mFirst = next;
  }
}

uchar activelisthead::registerhandler(const classref& ref, short list, short index, int32_t code,
                                      const strxxx& text) {
  for (activeeh* e = mFirst; e != nullptr; e = e->next) {
    if (e->samemethod(ref, list, index)) return 1;
  }
  if (mCount >= listhead::kMaxEntries) return 0;
  activeeh* n = new (std::nothrow) activeeh;
  if (n == nullptr) return 0;
  static_cast<errorhandler&>(*n) = errorhandler(ref, list, index);
  n->code = code;
  n->text.set(text);
  n->next = mFirst;
  mFirst = n;
  mCount++;
  return 1;
}

uchar activelisthead::iserror(const classref& ref, short list, short index) const {
  for (const activeeh* e = mFirst; e != nullptr; e = e->next) {
    if (e->samemethod(ref, list, index)) return 1;
  }
  return 0;
}

uchar activelisthead::unregisterhandler(const classref& ref, short list, short index, int32_t& code,
                                        strxxx& text) {
  activeeh* prev = nullptr;
  for (activeeh* e = mFirst; e != nullptr; prev = e, e = e->next) {
    if (!e->samemethod(ref, list, index)) continue;
    code = e->code;
    text.set(e->text);
    if (prev == nullptr) mFirst = e->next;
    else prev->next = e->next;
    if (mCursor == e) {
      mCursor = nullptr;
      mPosition = 0;
    }
    delete e;
    mCount--;
    return 1;
  }
  return 0;
}

void activelisthead::unregisterall() {
  while (mFirst != nullptr) {
    activeeh* next = mFirst->next;
    delete mFirst;
    mFirst = next;
    mCount--;
  }
  mCursor = nullptr;
  mPosition = 0;
  if (mCount != 0) {
    mCount = 0;
    const str255 text("Unregistered wrong number of handlers", kCsetNative);
    gerror(kErrHandlerCount, &text);
  }
}

bool activelisthead::getnexthandler(classref& ref, short& list, short& index, int32_t& position) {
  return nextentry(mFirst, mCursor, mPosition, ref, list, index, position);
}

// ---------------------------------------------------------------------- hblock

hblock* hblock::makeblock(listhead* list) {
  if (list == nullptr) return nullptr;
  hblock* b = new (std::nothrow) hblock;
  if (b == nullptr) return nullptr;
  b->list = list;
  b->listident = listhead::identof(list);
  try {
    b->entries.reserve(static_cast<size_t>(list->count()));
    for (const listeh* e = list->first(); e != nullptr; e = e->next) b->entries.push_back(*e);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  return b;
}

uchar hblock::makelist(hblock* snapshot) {
  if (snapshot == nullptr || snapshot->list == nullptr) return 0;
  listhead* list = snapshot->list;
  if (snapshot->listident == 0 || listhead::identof(list) != snapshot->listident) return 0;
  // Newest in front: push the last entry first so that the first entry of
  // the snapshot ends in front again.
  for (auto it = snapshot->entries.rbegin(); it != snapshot->entries.rend(); ++it) {
    listeh* n = new (std::nothrow) listeh;
    if (n == nullptr || list->mCount >= listhead::kMaxEntries) {
      delete n;
      list->unregisterall(nullptr);
      return 0;
    }
    static_cast<errorhandler&>(*n) = *it;
    n->next = list->mFirst;
    list->mFirst = n;
    list->mCount++;
  }
  return 1;
}

// --------------------------------------------------------------- the commands

namespace {

// The registered list a line of the running method works on: the method's
// own list when it runs as a handler (made on first use), else the stack's.
listhead* listfor(tqcSeqn* s, tqcSstack* stack) {
  if (s != nullptr && s->handlerdepth > 0) {
    if (s->handlers == nullptr) s->handlers = new (std::nothrow) listhead;
    return s->handlers;
  }
  return stack != nullptr ? stack->registeredHandlers : nullptr;
}

// The handler method a line names: its class reference and method number
// (method list 0). 0, 8123 when no method was found, or the resolution's
// error.
int16_t handlermethod(sqctype& line, const locptype& loc, classref& ref, short& index) {
  classref context;
  loc.getfref(context);
  index = -1;
  const int16_t r = line.getcallfrefline(context, loc, ref, index);
  // Nothing to resolve names no method either: a registration of no method
  // could never run, so it is refused like one that found none.
  if (r == 1) return kErrNoMethodClass;
  // A method its class does not have is a method not found, not the
  // class not found the resolution reports for it.
  if (r == kErrRefFailed && namesmissingmethod(line, loc, context)) return kErrNoMethodClass;
  if (r != 0) return r;
  if (ref.app == nullptr || index < 0) return kErrNoMethodClass;
  return 0;
}

int32_t itemlong(sqctype& line, const locptype& loc, short k, int16_t& err) {
  fldval v;
  err = evalsqsel(line, loc, static_cast<short>(kSelItem + k - 1), v);
  return err ? 0 : v.getlong();
}

}  // namespace

SQC_HANDLER(sqcErrors) {
  tqcSeqn* s = loc.seqn;
  const uint16_t op = line.getsqc();
  switch (op) {
    case kOpHandlerGoOn:
      return kSeqnHandlerGoOn;
    case kOpHandlerReport:
      return kSeqnHandlerReport;
    case kOpHandlerRepeat:
      return kSeqnHandlerRepeat;
    case kOpRaiseError: {
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqs(0, kind, tokens, len, lock, 0);
      const short count = sqsitemcount(line);
      const short codeitem = kind == kListCalcs62 ? 1 : 2;
      int32_t code = 0;
      str255 text;
      if (count >= codeitem) {
        int16_t err = 0;
        code = itemlong(line, loc, codeitem, err);
        if (err) return err;
      }
      if (count >= codeitem + 1) {
        fldval v;
        if (const int16_t err = evalsqsel(line, loc, static_cast<short>(kSelItem + codeitem), v)) return err;
        v.getchar(text, 0);
      }
      // The runtime's error (what methods read as #ERRCODE and #ERRTEXT)
      // as well as the stack's own record of it.
      setrterror(code, text);
      threadGMvars::current().seterror(code, text);
      return kSeqnUserError;
    }
    case kOpRegisterHandler:
    case kOpRemoveHandler:
      break;
    default:
      return 0;
  }

  listhead* list = listfor(s, stack);
  if (list == nullptr) return kErrNoHandlerList;
  classref ref;
  short index = -1;
  const int16_t resolved = handlermethod(line, loc, ref, index);

  if (op == kOpRemoveHandler) {
    if (resolved != 0) return 0;
    if (stack != nullptr && stack->handlersInUse) {
      if (list->unregisterhandler(ref, 0, index)) threadGMvars::current().flag = 1;
      // Routing stays on while any registered list of the stack still has
      // entries.
      if (list->empty() && (stack->registeredHandlers == nullptr || stack->registeredHandlers->empty()))
        stack->handlersInUse = 0;
    }
    return 0;
  }

  if (s != nullptr && s->inrev) {
    hblock* snapshot = hblock::makeblock(list);
    if (snapshot == nullptr) return kErrNoSnapshot;
    uchar payload[sizeof(hblock*)];
    std::memcpy(payload, &snapshot, sizeof snapshot);
    const int16_t err = s->addterm(static_cast<termfunction>(&sqcErrors), kOpRegisterHandler, 0, payload,
                                   static_cast<int32_t>(sizeof payload), 0, nullptr);
    if (err) {
      delete snapshot;
      return err;
    }
  }
  if (resolved != 0) return refusalerror(resolved);

  const short count = sqsitemcount(line);
  int32_t from = 0;
  int32_t to = 0;
  int16_t err = 0;
  if (count > 1) {
    from = itemlong(line, loc, 2, err);
    if (err) return err;
  }
  if (count > 2) {
    to = itemlong(line, loc, 3, err);
    if (err) return err;
  } else {
    to = from;
  }
  if (!list->registerhandler(ref, 0, index, from, to, line.sqfl(1) ? 1 : 0)) return kErrHandlerRefused;
  if (stack != nullptr) stack->handlersInUse = 1;
  return 0;
}

int16_t sqcErrors(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t arg2, uchar* payload,
                  int32_t length) {
  (void)loc;
  (void)stack;
  (void)arg2;
  if (opcode != kOpRegisterHandler) return 0;
  hblock* snapshot = nullptr;
  if (payload == nullptr || length != static_cast<int32_t>(sizeof snapshot)) return kErrNoMemory;
  std::memcpy(&snapshot, payload, sizeof snapshot);
  if (snapshot == nullptr) return kErrNoMemory;
  int16_t result = kErrNoMemory;
  listhead* list = snapshot->list;
  if (list != nullptr && snapshot->listident != 0 && listhead::identof(list) == snapshot->listident) {
    list->unregisterall(nullptr);
    hblock::makelist(snapshot);
    result = 0;
  }
  delete snapshot;
  return result;
}
