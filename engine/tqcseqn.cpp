// Method runs (tqcSeqn): construction and the registry of live runs, setting
// up a run's lines and local definitions, the run loop exec1, parameters and
// return targets, and the reversal buffer of records run when the run ends.

#include "engine/tqcseqn.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/data/crbitem.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/runsvc.h"
#include "core/iface/tqtrans.h"
#include "core/util/liveobjects.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "data/tqclf.h"
#include "data/vartables.h"
#include "engine/appinstsvc.h"
#include "engine/builtintask.h"
#include "engine/calc/calcprog.h"
#include "engine/livelevels.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/dispatch.h"
#include "engine/method/errhandler.h"
#include "engine/debugger.h"
#include "engine/method/fastseqn.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/keptline.h"
#include "engine/method/seqlog.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/method/taskshell.h"
#include "engine/notation/itemlive.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/valpass.h"
#include "engine/parmlist.h"
#include "engine/seqnafter.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/errors.h"

namespace {

// A command this build does not have stops its method: the error names
// the command, since the line's number alone leaves the user to look it
// up.
void nameunavailable(uint16_t op) {
  str255 text, name;
  rstr(kErrCmdUnavailable, text);
  sqctype::readBuiltInCommandName(op, name, 0);
  if (!name.empty()) {
    text.concat(": ", kCsetNative);
    text.concat(name);
  }
  threadGMvars::current().seterror(kErrCmdUnavailable, text);
}

// Runs start and end with every call: the registry's readers take no lock.
itemregistry& runs() {
  static itemregistry* r = new itemregistry;  // never destroyed: runs may end during exit
  return *r;
}

// Made before any dynamic initialisation and never destroyed (it has
// nothing to destroy), so that runs made or ended at any time during start
// or exit take their numbers from it; read without a guard at every call.
constinit identcounter gSeqnums;
identcounter& seqnums() { return gSeqnums; }

// Counts the runs that have ended outside item memory: raised after such a
// run leaves the registry.
std::atomic<uint64_t> gRunsEnded{0};

// The runs outside item memory this thread found live last, with the count
// of such runs ended at that time. While none has ended since, such a run
// is still live and is known without the registry: a call asks about its
// caller and its callee many times between two ends of runs. As with an
// answer of the registry, the caller uses the run after the test without a
// lock. (A run in item memory is known by its block's header at once.)
struct runmemo {
  const tqcSeqn* run = nullptr;
  uint64_t ended = 0;
};
constexpr int kRunMemos = 2;
// The ring and where it goes next, on a cache line of their own: asked at
// every call, they made a call a quarter slower at some places in the
// thread block (a thread variable declared before them grown by 256 bytes).
struct alignas(64) runmemoring {
  runmemo memos[kRunMemos];
  int next = 0;
};
thread_local runmemoring tRunMemoRing;

// Errors of the run.
constexpr int16_t kErrNoTermMemory = 8129;    // the reversal buffer cannot grow
constexpr int16_t kErrLineFailed = 8263;      // a line answered 1, a function's own failure

// Names of the two columns of a parameter list.
constexpr int32_t kParmListNameText = 19810;
constexpr int32_t kParmListValueText = 19811;

// Field identifiers start here (owner identifiers of fields).
constexpr short kFirstFieldIdent = 8192;
// Owners above this are objects made at run time for an instance.
constexpr short kLastBackgroundOwner = 24575;
// The parameter number that receives the parameter count.

// Opcodes the loop-stack rebuild looks at.
bool isloopcloser(uint16_t op) {
  return op == kSqcEndRepeat || (op >= kSqcUntilFlagTrue && op <= kSqcUntil) || op == kSqcEndWhile || op == kSqcEndFor ||
         op == kSqcEndSwitch;
}
bool isloopopener(uint16_t op) { return op == kSqcRepeat || op == kSqcFor || op == kSqcForEachLine || op == kSqcSwitch; }
bool iswhileopener(uint16_t op) { return op >= 32 && op <= 34; }

// A reversal record: previous record's position, function, two arguments,
// payload length, then the payload.
struct termhead {
  int32_t prev;
  termfunction fn;
  int32_t a;
  int32_t b;
  int32_t length;
};
constexpr int32_t kTermHead = static_cast<int32_t>(sizeof(termhead));
// The buffer starts with the position of the most recent record.
constexpr int32_t kTermFirst = 4;

int32_t readword(const uchar* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void writeword(uchar* p, int32_t v) { std::memcpy(p, &v, sizeof v); }

threadGMvars& gm(tqcSstack* stack) { return stack && stack->gmvars ? *stack->gmvars : threadGMvars::current(); }

// The identity slot of a run made with new (in a block of item memory kept
// for runs), null for a run anywhere else. made: the run is being made, so
// its block is the one this thread took last.
std::atomic<int32_t>* runslot(const tqcSeqn* run, bool made = false) {
  std::atomic<int32_t>* slot = made ? itempool::identslotnew(run) : itempool::identslot(run);
  return slot && itempool::familyof(run) == itempool::family::runs ? slot : nullptr;
}

// The live run a call's location names (whose calls keep the places of
// what they read); null for a call from no run, or from one that ended.
tqcSeqn* callingrun(const locptype* at) {
  return at && at->seqn && tqcSeqn::isvalid(at->seqn, at->seqnum) ? at->seqn : nullptr;
}

// Lists longer than this are assigned without a plan: a message's list is
// a handful of items.
constexpr int32_t kMaxPlannedMessage = 256;

// A run keeps the plans of this many lists at once: lines of a loop that
// send the method in turn, each with a list of its own, keep theirs.
constexpr size_t kKeptMessagePlans = 4;

}  // namespace

struct tqcSeqn::messageplan {
  struct kept {
    std::vector<uchar> list;
    dmcparmplan plan;
  };
  // Made once: a plan stays where it is while its list is kept.
  std::array<kept, kKeptMessagePlans> lists;
  // The one a list not kept takes, in turn.
  size_t next = 0;
};

namespace {

// The plan run keeps for a message's parameter list, with list made the
// run's own copy of it, which the plan was made for; null (list as it was)
// for a list too long to keep. A list not kept takes the place of the one
// kept longest.
[[gnu::hot]] dmcparmplan* planformessage(std::unique_ptr<tqcSeqn::messageplan>& plans, uchar*& list, int32_t length) {
  if (length <= 0 || length > kMaxPlannedMessage) return nullptr;
  if (!plans) plans = std::make_unique<tqcSeqn::messageplan>();
  const size_t n = static_cast<size_t>(length);
  for (tqcSeqn::messageplan::kept& k : plans->lists)
    if (k.list.size() == n && std::memcmp(k.list.data(), list, n) == 0) {
      list = k.list.data();
      return &k.plan;
    }
  tqcSeqn::messageplan::kept& k = plans->lists[plans->next];
  plans->next = (plans->next + 1) % kKeptMessagePlans;
  k.list.assign(list, list + n);
  k.plan = dmcparmplan();
  list = k.list.data();
  return &k.plan;
}

}  // namespace

[[gnu::hot]] dmcparmplan* tqcSeqn::messageplanfor(uchar*& list, int32_t length) { return planformessage(msgplan, list, length); }

int32_t checkedlength(const uchar* bytes, int32_t size, int32_t pos) {
  const int32_t room = size - pos;
  if (room < 3) return 0;
  const uchar* p = bytes + pos;
  const int32_t header = p[2] == sqctype::kMark16 ? 5 : p[2] == sqctype::kMark32 ? 7 : 3;
  if (room < header) return 0;
  uint16_t command = 0;
  int32_t length = 0;
  sqctype::getsqc(p, command, length);
  if (length < header || length > room) return 0;
  // Operands that are no whole stored record would read as none, and the
  // line would run as another line than the one stored.
  if (length > header && !crbitem::wholerecord(p + header, length - header)) return 0;
  return length;
}

// ---------------------------------------------------------------------------
// Construction

void tqcSeqn::init() {
  mSeqnum = seqnums().next();
  if (std::atomic<int32_t>* slot = runslot(this, true)) {
    slot->store(mSeqnum, std::memory_order_release);
    mPooled = 1;
  } else {
    runs().add(this, mSeqnum);
    // A new run is asked about at once and again and again (a callee while
    // its caller gives it its parameters and local variables): it is live
    // until it ends, which makes the memo stale.
    runmemoring& ring = tRunMemoRing;
    ring.memos[ring.next] = runmemo{this, gRunsEnded.load(std::memory_order_acquire)};
    ring.next = (ring.next + 1) % kRunMemos;
  }
  loc.seqn = this;
  loc.seqnum = mSeqnum;
  loc.flags = 1;
}

// A run is too big for the allocator's per-thread caches, and one is made
// and freed for every call: its memory comes from the item memory, whose
// blocks go back to a list of the thread that freed them.
void* tqcSeqn::operator new(std::size_t size) {
  if (void* p = itempool::take(size, itempool::family::runs)) return p;
  throw std::bad_alloc();
}

void* tqcSeqn::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return itempool::take(size, itempool::family::runs);
}

void tqcSeqn::operator delete(void* p) noexcept { itempool::give(p); }

tqcSeqn::tqcSeqn() : tqcmd(kKind) { init(); }

tqcSeqn::tqcSeqn(const classref& cls, short own, short meth) : tqcmd(kKind), cref(cls), fldno(own), owner(own), method(meth) {
  loc.set(cref);
  init();
  if (fldno >= kFirstFieldIdent) checkfldno();
}

tqcSeqn::tqcSeqn(superinst* in, const classref& cls, short field, short own, short meth)
    : tqcmd(kKind), cref(cls), inst(in), fldno(field), owner(own), method(meth) {
  loc.set(cref);
  loc.setinst(in, cref.app, cref.cls);
  init();
  if (fldno >= kFirstFieldIdent) checkfldno();
}

// Inline: the destructor and retire are its callers.
inline void tqcSeqn::endlife() {
  if (fast) {
    fast->unload();
    fast = nullptr;
    rec = nullptr;
    ownsrec = 0;
  }
  if (termowner || termbuf) termseqn();
  if (ownsrec) delete rec;
  rec = nullptr;
  for (short i = 1; i <= rstkalloc && i <= kRstkLevels; ++i) {
    delete rstk[i].swvalue;
    delete rstk[i].forvar;
    rstk[i].swvalue = nullptr;
    rstk[i].forvar = nullptr;
  }
  delete safeparms;
  safeparms = nullptr;
  tag = 0;
  // The working message goes with the run that opened it, unless another
  // has replaced it since.
  if (workopened && wwcmd == this) workclose();
  if (completion) *completion = 1;
  delete handlers;
  handlers = nullptr;
  // The run's variables go with it, made for the run or by a name looked
  // up at its location (while it is still known, so that its sequence
  // number finds them at once); holders of its location see it gone. A
  // run still live keeps its group here, as liverun would give it.
  if (mKeepgroup)
    *mKeepgroup = vtKeeplivemethod(localgroup);
  else if (mPooled || isvalid(this))
    vtEndlivemethod(localgroup);
  else
    vtEndmethod(this);
  if (mPooled) {
    itempool::slotof(this)->store(0, std::memory_order_release);
    return;
  }
  runs().remove(this);
  gRunsEnded.fetch_add(1, std::memory_order_acq_rel);
}

// Inline: retire is its one caller, as make is relive's.
inline void tqcSeqn::forget() {
  // Each member as the constructor leaves it (a member added to the run is
  // to be set here too, unless it is one of runstate's), but for the
  // method's lines and their definitions, which a run that ended as retire
  // keeps it has as the class holds them, the method's name, which make
  // matches, and the plan of its message's parameters, which is asked
  // against the list and the definitions at every call.
  static_assert(sizeof(tqcSeqn) == 2816, "forget sets each member of a run");
  // runstate as a whole, copied from one as it is made (a few wide stores,
  // where an assignment would be a string operation).
  static_assert(std::is_trivially_copyable_v<runstate>, "runstate is given anew as a copy");
  static constexpr runstate fresh{};
  std::memcpy(static_cast<runstate*>(this), &fresh, sizeof(runstate));
  cancelled = 0;
  pushedByCode = 0;
  next = nullptr;
  stack = nullptr;
  waiters = 0;
  if (termbuf) termbuf = qnil;
  // A reference with no item ends with nothing to do.
  if (retdest.item) retdest.~fldfnxn();
  // Default-initialised: every member has its initialiser, and the object
  // is not zeroed first as a value-initialised one would be.
  ::new (&retdest) fldfnxn;
  rstk.forget();
  callplaces.forget();
  mKeepgroup = nullptr;
  // The lines it keeps, as setting them up found them (the end let go of
  // the record pointer).
  rec = &decoded->getrec();
  lines = rec->lines();
}

inline void tqcSeqn::relive(superinst* in, const classref& cls, short field) {
  // A command made now (its creation number), at the location a new one
  // has (loc.set and loc.setinst of an empty one).
  // Its class reference is cls already: the kept run was taken for it.
  sequence = smNextSeqNum.fetch_add(1, std::memory_order_relaxed);
  inst = in;
  fldno = field;
  loc = locptype{};
  loc.app = cls.app;
  loc.cls = cls.cls != 0 ? cls.cls + locptype::kClassBase : 0;
  loc.inst = in;
  tag = kTag;
  // It lives in item memory for runs (retire keeps no other run).
  mSeqnum = seqnums().next();
  itempool::slotof(this)->store(mSeqnum, std::memory_order_release);
  loc.seqn = this;
  loc.seqnum = mSeqnum;
  loc.flags = 1;
  if (fldno >= kFirstFieldIdent) checkfldno();
}

namespace {
// A run made anew, out of line so that taking a kept one keeps few registers.
[[gnu::noinline]] tqcSeqn* newrun(superinst* in, const classref& cls, short field, short own, short meth) {
  return new tqcSeqn(in, cls, field, own, meth);
}
}  // namespace

// Hot with the call's other steps (see tqcSstack::pushcallee).
[[gnu::hot]] tqcSeqn* tqcSeqn::make(tqcSstack* stack, superinst* in, const classref& cls, short field, short own,
                                   short meth) {
  runspares::spare* kept = stack ? stack->spares.find(meth, own, cls) : nullptr;
  if (kept) {
    // A run that asks for no fast form still takes one that exists.
    if (!kept->current(methodchanges(), tqFastseqn::formsadded())) {
      kept->drop();
    } else {
      tqcSeqn* run = kept->memory;
      kept->memory = nullptr;
      run->relive(in, cls, field);
      run->mSpareslot = static_cast<int8_t>(kept - stack->spares.mSpares);
      // Its local variables' group as the first look at them would give
      // it from the groups kept over the same definition.
      // A group a call without a run filled is renewed first, as the run
      // that ended left it (one that cannot be goes, and the run makes one).
      if (kept->filled) {
        kept->filled = false;
        kept->group = vtKeeplivemethod(kept->group);
      }
      if (kept->group) {
        vtGivelocals(kept->group, run, run->mSeqnum, &run->localgroup, run->loc.app);
        kept->group = nullptr;
      }
      ++stack->spares.mReused;
      return run;
    }
  }
  return newrun(in, cls, field, own, meth);
}

[[gnu::hot]] void tqcSeqn::retire(tqcSeqn* run, tqcSstack* stack) {
  if (!run) return;
  // Only a run in item memory that read its method's decoded lines as the
  // class holds them, as a new run of the method would set them up (no
  // fast form asked for or held, no record of its own or replacement).
  const uint64_t changes = methodchanges();
  const bool keep = runspares::keeping && stack && run->mPooled && typeid(*run) == typeid(tqcSeqn) &&
                    run->linesready && run->decoded && !run->fast && !run->ownsrec && !run->replrec &&
                    !run->optimise && !run->running && run->rec == &run->decoded->getrec() &&
                    run->linesgen != 0 && run->linesgen == changes;
  if (!keep) {
    delete run;
    return;
  }
  // The place the run came from, while it is still free (the commonest
  // end: the run of a method called again and again); else an empty place,
  // or the oldest. Those kept under an older count are of no use any more.
  runspares& spares = stack->spares;
  runspares::spare* place = nullptr;
  if (run->mSpareslot >= 0 && !spares.mSpares[run->mSpareslot].memory) {
    place = &spares.mSpares[run->mSpareslot];
  } else {
    for (runspares::spare& old : spares.mSpares) {
      if (old.memory && old.changes != changes) old.drop();
      if (!old.memory && !place) place = &old;
    }
    if (!place) {
      place = &spares.mSpares[spares.mNext];
      spares.mNext = (spares.mNext + 1) % runspares::kSpares;
      place->drop();
    }
  }
  // The run ends here as delete would end it, and then holds what a new run
  // holds; only its lines stay, and the group of its local variables
  // renewed when it shares its method's definition of them (one with none
  // is asked of differently).
  runspares::spare& s = *place;
  const rdeftype* def = run->sharedlocals.get();
  if (run->localgroup && def && def->fldcnt() > 0 && run->localgroup->sharedffmt() == run->sharedlocals)
    run->mKeepgroup = &s.group;
  s.filled = false;
  run->endlife();
  // A callee that simply ended was taken off its stack already.
  if (run->stack) run->leavestack();
  // Named anew (after the end, which reads what the test above found of
  // the run): another method's run may have been kept in the place and
  // taken from it since this run was made there.
  s.app = run->cref.app;
  s.cls = run->cref.cls;
  s.owner = run->owner;
  s.method = run->method;
  s.changes = run->linesgen;
  s.forms = run->formsgen;
  run->forget();
  s.memory = run;
}

void runspares::spare::drop() {
  // A kept run holds what a new run holds: deleted as one that never ran.
  delete memory;
  memory = nullptr;
  vtDroplocals(group);
  group = nullptr;
  filled = false;
}

void runspares::clear(const tqappfile* app) {
  for (spare& s : mSpares)
    if (!app || s.app == app) s.drop();
}

tqcSeqn::~tqcSeqn() { endlife(); }

bool tqcSeqn::isvalid(const tqcSeqn* run) {
  if (run == nullptr) return false;
  if (const std::atomic<int32_t>* slot = runslot(run)) return slot->load(std::memory_order_acquire) != 0;
  // Read before the registry: a run that ends after this read makes the
  // memo stale, never the other way round.
  const uint64_t ended = gRunsEnded.load(std::memory_order_acquire);
  runmemoring& ring = tRunMemoRing;
  for (const runmemo& m : ring.memos)
    if (m.run == run && m.ended == ended) return true;
  if (runs().ident(run) == 0) return false;
  ring.memos[ring.next] = runmemo{run, ended};
  ring.next = (ring.next + 1) % kRunMemos;
  return true;
}

bool tqcSeqn::isvalid(const tqcSeqn* run, int32_t seqnum) {
  if (seqnum == 0) return isvalid(run);
  if (run == nullptr) return false;
  if (const std::atomic<int32_t>* slot = runslot(run)) return slot->load(std::memory_order_acquire) == seqnum;
  return isvalid(run) && run->mSeqnum == seqnum;
}

namespace {
// The values' and the data manager's view of runs (core/iface/runsvc.h).
class seqnrunservice final : public runservice {
 public:
  bool liverun(const tqcSeqn* run, int32_t& seqnum) override {
    tqclf** group = nullptr;
    return seqnrunservice::liverun(run, seqnum, group);
  }
  bool liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group) override {
    if (!tqcSeqn::isvalid(run)) {
      seqnum = 0;
      group = nullptr;
      return false;
    }
    seqnum = run->seqnum();
    group = &const_cast<tqcSeqn*>(run)->localgroup;
    return true;
  }
  // A run in item memory: its block stays a block of runs for the whole
  // program, and its identity slot is emptied when it ends.
  const std::atomic<int32_t>* livestamp(const tqcSeqn* run) override { return runslot(run); }
  const rdeftype* localdefs(tqcSeqn* run) override { return tqcSeqn::isvalid(run) ? run->useffmt() : nullptr; }
  std::shared_ptr<const rdeftype> sharedlocaldefs(tqcSeqn* run) override {
    if (!tqcSeqn::isvalid(run)) return nullptr;
    run->useffmt();
    return run->replrec ? nullptr : run->sharedlocals;
  }
};
const bool kRunServiceInstalled = (setrunservice(new seqnrunservice), true);
}  // namespace


void tqcSeqn::checkfldno() {
  // Field identifiers are resolved by the instance or by the class's field
  // list; neither holds fields yet, so the number stays the identifier.
}

// ---------------------------------------------------------------------------
// The command

void tqcSeqn::exec() {
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  const int16_t result = exec1(stack, nullptr);
  delete this;
  if (result >= 100) recordcmderror(result);
}

tqcmd* tqcSeqn::dup() const {
  auto* d = new tqcSeqn(inst, cref, fldno, owner, method);
  d->edwc = edwc;
  if (linesready) {
    if (!cref.app && rec) {
      auto* copy = new seqnrec(*rec);
      d->setseqnrec(copy, 1);
    } else {
      d->setssq();
    }
  }
  return d;
}

tqcSstack* tqcSeqn::getStack() const {
  if (stack && stack->kind == kCmdMstack) return static_cast<tqcSstack*>(stack);
  return mainStack;
}

appinst* tqcSeqn::getinst() const { return islivelevel(inst) ? instances().whole(inst) : nullptr; }

// ---------------------------------------------------------------------------
// Lines

void tqcSeqn::uselines() {
  lines = rec ? rec->lines() : hptr{};
  replrec = nullptr;
  linesready = 1;
}

int16_t tqcSeqn::setssq() {
  if (linesready) return 0;
  if (running) {
    // The run loop remembers the record; it frees it when it was owned.
    rec = nullptr;
    ownsrec = 0;
  }
  sharedlocals.reset();
  decoded.reset();
  linesgen = 0;
  if (!cref.app) {
    if (!rec || !ownsrec) {
      rec = new seqnrec;
      ownsrec = 1;
    }
    return 1;
  }
  // Read before the search, as the search's own memo reads it.
  formsgen = tqFastseqn::formsadded();
  if (!fast) fast = tqFastseqn::load(cref, owner, method, optimise);
  if (fast) {
    if (ownsrec) delete rec;
    rec = &fast->getrec();
    ownsrec = 0;
  } else {
    instfmt cls(cref);
    cls.setsqnum(owner, method);
    // The lines decoded once and kept with the method are read in place
    // while they hold the bytes the class holds now (the record is the
    // form's, which the run keeps alive while it holds the form); not for
    // the objects made at run time, which come and go. Once found to be
    // the class's bytes they stay so until a method changes.
    if (owner <= kLastBackgroundOwner) {
      std::shared_ptr<const rdeftype> locals;
      uint64_t changes = methodchanges();
      std::shared_ptr<tqFastseqn> kept = currentdecoded(cref, owner, method, locals);
      if (!kept) {
        changes = methodchanges();
        kept = kepteddecoded(cref, owner, method);
        if (kept && cls.samerunrecord(kept->getrec(), locals))
          markcurrent(cref, owner, method, changes, locals);
        else
          kept.reset();
      }
      if (kept) {
        if (ownsrec) delete rec;
        rec = &kept->getrec();
        ownsrec = 0;
        sharedlocals = std::move(locals);
        decoded = std::move(kept);
        linesgen = changes;
      }
    }
    if (!decoded) {
      if (!rec || !ownsrec) {
        rec = new seqnrec;
        ownsrec = 1;
      }
      // Read straight into the run's record (a method without lines reads
      // as empty); the local definitions are the class's own, held (a
      // method without them gets an empty copy).
      sharedlocals = cls.getrunrecord(*rec);
      // The same lines decoded and kept with the method for the runs after.
      if (owner <= kLastBackgroundOwner) decoded = decodedlines(cref, owner, method, *rec);
    }
  }
  // A started run whose lines were given up (the method was stored again
  // while it ran) goes on at the same line number of the lines read now: its
  // old byte position may fall inside a line of different ones.
  if (nextpos > 0 && lineno > 0) nextpos = lineposition(*rec, lineno);
  uselines();
  return 0;
}

int32_t tqcSeqn::lineposition(const seqnrec& r, short n) {
  const int32_t size = r.getsize();
  const uchar* block = r.bytes();
  if (!block || size <= 1) return size > 0 ? size : 1;
  int32_t offset = 0;
  uint16_t command = 0;
  for (short i = 1; i <= n; ++i)
    if (!sqctype::next(block, size, offset, command)) return size;
  return offset;
}

void tqcSeqn::clrssq() {
  linesready = 0;
  linesgen = 0;
  sharedlocals.reset();
  decoded.reset();
  if (fast) {
    fast->unload();
    fast = nullptr;
  } else if (ownsrec && !running) {
    delete rec;
  }
  rec = nullptr;
  ownsrec = 0;
  lines = hptr{};
}

void tqcSeqn::setseqnrec(seqnrec* r, uchar own) {
  linesgen = 0;
  sharedlocals.reset();
  decoded.reset();
  if (fast) {
    fast->unload();
    fast = nullptr;
  } else if (ownsrec && rec != r && !running) {
    delete rec;
  }
  rec = r;
  ownsrec = own;
  uselines();
}

void tqcSeqn::setrstk() {
  rstkdepth = 0;
  if (nextpos == 0) return;
  if (!linesready) {
    const int32_t keep = nextpos;
    nextpos = 0;  // hidden while the lines are set up
    setssq();
    nextpos = keep;
  }
  if (!rec || !*rec) return;
  const uchar* bytes = rec->bytes();
  const int32_t size = rec->getsize();
  int32_t pos = 1;
  lineno = 1;
  while (pos < nextpos && pos < size) {
    const int32_t len = checkedlength(bytes, size, pos);
    if (len == 0) break;
    const uint16_t op = static_cast<uint16_t>((bytes[pos] << 8) | bytes[pos + 1]);
    if (isloopcloser(op)) {
      if (rstkdepth > 0) --rstkdepth;
    } else if ((isloopopener(op) || iswhileopener(op)) && rstkdepth < kRstkLevels) {
      rstklevel& level = openlevel();
      level.pos = iswhileopener(op) ? -pos : pos + len;
      level.line = iswhileopener(op) ? lineno : static_cast<int16_t>(lineno + 1);
    }
    pos += len;
    ++lineno;
  }
}

void tqcSeqn::getffmt(rdeftype*& def) {
  def = nullptr;
  if (!linesready) setssq();
  if (replrec) {
    replrec->locvarget(def, 1);
  } else if (sharedlocals) {
    short err = 0;
    def = new (std::nothrow) rdeftype(const_cast<rdeftype*>(sharedlocals.get()), err);
    if (!def) merror();
    if (err) {
      delete def;
      merror();
    }
  } else if (rec && rec->locvars) {
    rec->locvarget(def, 1);
  }
  if (!def) {
    short err = 0;
    def = new (std::nothrow) rdeftype(err);
    if (!def) merror();
  }
  localmade = 1;
}

const rdeftype* tqcSeqn::useffmt() {
  // A callee gets its parameters before it first runs: its lines (and
  // with them its definitions) are set up here when they are not yet.
  if (!linesready) setssq();
  localmade = 1;
  if (replrec) return replrec->locvars;
  if (sharedlocals) return sharedlocals.get();
  return rec ? rec->locvars : nullptr;
}

// ---------------------------------------------------------------------------
// The run loop

void tqcSeqn::clearreturn() {
  retpending = 0;
  if (retdest.fn == 0 && !retdest.item) return;
  fldval empty;
  // A class or local variable that the plain transaction reads from its
  // table takes it where it lies, as the transaction would put it there
  // (by reference too: an empty value refers to nothing), through the
  // place the lines keep for it.
  tqFastseqn* form = decoded ? decoded.get() : fast;
  tqtrans* trans = threadDMvars::current().currtrans;
  vtplacecheck check;
  crbtype* row = form && trans ? vtPlacerow(trans, retdest, form->returnplace, check) : nullptr;
  // Into a number variable the empty value goes as the number it
  // converts to, which the row stores as it stores any number.
  const crbfld* field = row ? row->fld(retdest.xn) : nullptr;
  if (field && field->type == kNumber) {
    empty.setemptynumber(field->subtype);
    if (!row->putnumber(retdest.xn, empty)) row->putfval(retdest.xn, empty, 0, 1, 0, &retdest.loc);
  } else {
    empty.setempty(kCharacter, 0);
    if (row) row->putfval(retdest.xn, empty, 0, 1, 0, &retdest.loc);
    else if (retbyref) dmcPutfvalSetref(retdest, empty);
    else dmcPutfval(retdest, empty);
  }
}

namespace {
// Whether the decoded lines after line first up to line last lie where the
// run's own lines do, as the run loop asks of each line it takes from them
// (line first is known to).
bool decodedat(tqFastseqn& form, const seqnrec& rec, short first, short last) {
  if (&form.getrec() == &rec) return true;
  const int32_t size = rec.getsize();
  int32_t pos = form.position(first);
  for (short i = first; i < last; ++i) {
    const int32_t len = checkedlength(rec.bytes(), size, pos);
    if (len == 0) return false;
    pos += len;
    if (form.position(static_cast<short>(i + 1)) != pos) return false;
  }
  return true;
}
}  // namespace

[[gnu::hot]] int16_t tqcSeqn::exec1(tqcSstack* onstack, fldval* result) {
  // The handlers' table, made once: asked in line at every run.
  if (!sqcExecarr) initsqcExecarr();
  if (resumeerror != 0) [[unlikely]] {
    const int16_t code = resumeerror;
    resumeerror = 0;
    return code;
  }
  if (!linesready) {
    const int16_t r = setssq();
    if (r != 0) return r;
  }
  if (nextpos == 0) {
    if (!rec || rec->getsize() <= 1) return kSeqnEnded;
    // A method with a line that cannot be read is refused whole before it
    // starts: run without it, or with it read as another line, its jumps
    // and loops would go where the method never meant (and may never end).
    const short bad = fast                                     ? fast->damaged
                      : decoded && rec == &decoded->getrec() ? decoded->damaged
                                                             : tqFastseqn::damagedline(*rec);
    if (bad != 0) [[unlikely]] {
      lineno = static_cast<int16_t>(bad + 1);  // the line named by the error
      return kErrDamagedLines;
    }
    if (!parmsset) {
      int16_t r = 0;
      if (callparms) {
        if (callparms->parmlen == valpasstype::kEmptyList) {
          r = setparameters(nullptr, 1, nullptr, 0);
        } else if (callparms->parmlen < 0) {
          int32_t n = 0;
          fldval* const* values = callparms->parmarray(n);
          r = setparameters(static_cast<short>(n), const_cast<fldval**>(values));
        } else if (tqcSeqn* caller = callingrun(callparms->location)) {
          // The calling run keeps where its variables the parameters read
          // were found, and where the callee's own were, as for a Call.
          uchar* list = static_cast<uchar*>(callparms->parms);
          dmcparmplan* plan = planformessage(msgplan, list, callparms->parmlen);
          r = setparameters(callparms->location, 1, list, callparms->parmlen, caller->callplaces.sources(),
                            kCallSources, caller->callplaces.target(), plan);
        } else {
          r = setparameters(callparms->location, 1, static_cast<uchar*>(callparms->parms), callparms->parmlen);
        }
      } else {
        rdeftype* def = nullptr;
        if (replrec) def = replrec->locvars;
        else if (sharedlocals) def = const_cast<rdeftype*>(sharedlocals.get());
        else if (rec) def = rec->locvars;
        if (def && def->fldcnt() >= 1) r = setparameters(nullptr, 1, nullptr, 0);
      }
      if (r != 0) return r;
    }
    if (retdest.fn != 0 || retdest.item) {
      // A first line that returns a value may store it before anything
      // could see the variable emptied: the emptying waits for it.
      tqFastseqn* form = decoded.get();
      sqctype2* first = !fast && form && result == nullptr && !retbyref && !retdest.item && form->position(1) == 1
                            ? form->line(1)
                            : nullptr;
      if (first && first->getsqc() == kSqcQuitMethod && sqcExecarr[sqcslot(kSqcQuitMethod)] == sqcQuit)
        retpending = 1;
      else
        clearreturn();
    }
    lines = rec->lines();
    // The debugger sees the method start, before its first line.
    if (gDebugOpen && onstack == mainStack && dbgwatchline()) [[unlikely]] {
      if (qdebugger::seqncomm(this, nullptr)) return kSeqnWait;
    }
    nextpos = 1;
    lineno = 1;
  }

  resultholder = result;
  runstack = stack;
  running = 1;
  seqnrec* const startrec = rec;
  const uchar startowned = ownsrec;
  int16_t r = 0;
  // While the debugger watches the main stack its methods run line by
  // line, so that the hook sees every line.
  const bool watched = gDebugOpen && onstack == mainStack;
  if (fast && !(watched && gDebugLines)) {
    r = fast->exec(loc, this, onstack, lineno, nextpos, curpos);
  } else if (retpending && !(watched && gDebugLines) && runfirstreturn(*this, onstack)) {
    // The first line returned a value of the run's own numbers and ran
    // nothing: the checks after it are what the loop would ask, which for
    // a line that ends the method are whether the run is still the top of
    // its stack and not cancelled.
    if (runstack && runstack->top() != this) [[unlikely]]
      r = afterline(onstack, kSeqnEnded, gm(onstack).taskchanges, sequence, startrec);
    else
      r = cancelled ? kSeqnGoOn : kSeqnEnded;
  } else {
    const int16_t taskcount = gm(onstack).taskchanges;
    const int32_t seq = sequence;
    // The decoded lines stay while the loop runs, even when a line gives
    // them up; their main parameters are compiled for this location.
    const std::shared_ptr<tqFastseqn> form = decoded;
    threadDMvars& dm = threadDMvars::current();
    // What the lines know of their variables' places, kept from one line to
    // the next as the fast form's loop keeps it.
    placescope known;
    known.dm = &dm;
    const bool turnshared = onstack && onstack->serverStack();
    placescopeslot places(lineplaces, &known);
    for (;;) {
      if (!linesready) {
        r = kSeqnGoOn;
        break;
      }
      const int32_t size = rec ? rec->getsize() : 0;
      if (nextpos <= 0 || nextpos >= size) {
        r = kSeqnEnded;
        break;
      }
      if (seqlog && seqlogwanted(false)) {
        logline();
        known.kept = false;
      }
      if (watched && dbgwatchline()) [[unlikely]] {
        if (qdebugger::seqncomm(this, rec)) {
          r = kSeqnWait;
          break;
        }
        if (nextpos <= 0 || nextpos >= size) {
          r = kSeqnEnded;
          break;
        }
      }
      curpos = nextpos;
      // The line decoded with the method when it is the one at curpos of
      // the lines the run holds now; the decoded lines measured it when they
      // are the very bytes the run reads.
      sqctype2* shared =
          form && decoded == form && form->position(lineno) == curpos ? form->line(lineno) : nullptr;
      const int32_t len = shared && rec == &form->getrec() ? form->linelength(lineno)
                                                           : checkedlength(rec->bytes(), size, curpos);
      if (len == 0) {
        ++lineno;  // the error names the line that ran last: this one
        r = kErrDamagedLines;
        break;
      }
      nextpos += len;
      const short ran = lineno;
      ++lineno;
      // Only the first line, the one that returns, takes over the emptying.
      if (retpending && (lineno != 2 || !shared)) clearreturn();
      // After a line that ran nothing the location and the pending error
      // are as this loop set them before it.
      if (known.startline(turnshared)) {
        if (onstack) onstack->pendingError = 0;
        dm.currloc = loc;
      }
      int16_t code = kSeqnGoOn;
      bool wentround = false;
      if (shared) {
        // The handler straight from the table while there is one, as the
        // line's own exec would find it, unless the line runs from what it
        // keeps.
        const sqchandler* table = sqcExecarr;
        const sqchandler handler = table ? table[sqcslot(shared->getsqc())] : nullptr;
        const bool kept = handler && runkeptline(handler, *shared, loc, known);
        if (!kept) {
          calclocscope scope(&loc);
          code = handler ? handler(*shared, loc, onstack) : shared->exec(loc, onstack);
        }
        // An End For of the decoded lines that went round from what it kept
        // to a line of them at the same place, a calculation of a pair of
        // numbers (the only one whole turns run from what it keeps).
        wentround = kept && handler == sqcEndfor && lineno >= 1 && lineno < form->getcount() &&
                    table[sqcslot(form->line(lineno)->getsqc())] == sqcCalc && form->position(lineno) == nextpos &&
                    form->line(lineno)->cplaces && form->line(lineno)->cplaces->pair;
      } else {
        sqctype line(hptr{lines.han, curpos});
        code = line.exec(loc, onstack);
      }
      if (code == kErrCmdUnavailable) nameunavailable(shared ? shared->getsqc() : sqctype(hptr{lines.han, curpos}).getsqc());
      r = known.endline() && code == kSeqnGoOn ? afterquietline(onstack)
                                               : afterlinein(onstack, code, taskcount, seq, startrec, &dm);
      if (r >= 0) break;
      // Whole turns of its loop from here while its lines run so, unless
      // each line is logged or the first one still empties the return.
      if (wentround && !retpending && !(seqlog && seqlogwanted(false)) && !(watched && gDebugLines) && rec &&
          decodedat(*form, *rec, lineno, ran))
          [[unlikely]] {
        r = form->keptturns(loc, this, onstack, known, turnshared, ran);
        if (r >= 0) break;
      }
    }
  }
  // A run that gave way before its first line empties it as it began.
  if (retpending) clearreturn();
  if (rec != startrec && startowned) delete startrec;
  running = 0;
  return r;
}

namespace {

// afterline for a run no longer on top of its stack, or run anew: the line
// pushed work above the method (a call), or took it off. Out of line, so
// that the common case keeps few registers.
[[gnu::noinline]] int16_t afterlinemoved(const tqcSeqn* run, int16_t code, int32_t seq) {
  for (tqcmd* c = run->runstack->top() ? run->runstack->top()->next : nullptr; c; c = c->next) {
    if (c == run && run->sequence == seq) return code == kSeqnWait ? kErrLineFailed : code;
  }
  return kSeqnLost;
}

}  // namespace

[[gnu::hot]] int16_t tqcSeqn::afterline(tqcSstack* onstack, int16_t code, int16_t taskcount, int32_t seq, const seqnrec* startrec,
                           const threadDMvars* dm) {
  return afterlinein(onstack, code, taskcount, seq, startrec, dm);
}

inline int16_t tqcSeqn::afterlinein(tqcSstack* onstack, int16_t code, int16_t taskcount, int32_t seq,
                                    const seqnrec* startrec, const threadDMvars* dm) {
  if (runstack && (runstack->top() != this || sequence != seq)) return afterlinemoved(this, code, seq);
  if (cancelled) return kSeqnGoOn;
  if (code == kSeqnMemCancel) {
    if (gm(onstack).breakallowed) return kSeqnCancel;
    cancdone = 1;
  } else if (code != kSeqnGoOn) {
    // Only the debugger halts a method, before a line runs; a line that
    // answers 1 passes on the failure code of a function its calculation
    // called (compress, uncompress, the bundle functions), which the stack
    // would otherwise take for a halt and go on past.
    return code == kSeqnWait ? kErrLineFailed : code;
  }
  if (onstack && onstack->pendingError != 0) {
    const int32_t pending = onstack->pendingError;
    const int32_t c = pendingtocode(pending);
    // A code that does not fit a result stays pending for the stack, which
    // takes it whole after a result of 0.
    if (c > 32767) return kSeqnGoOn;
    onstack->pendingError = 0;
    return static_cast<int16_t>(c);
  }
  if (dm ? dm->currtrans && dm->currtrans->geterr() != 0 : !dmcTransok()) return dmcTranserr();
  if (taskcount == gm(onstack).taskchanges && linesready && rec == startrec) return aftertimeslice(onstack);
  return kSeqnGoOn;
}

void tqcSeqn::logline() const {
  // The method point: class, owner, method and the line about to run.
  const std::string point = std::to_string(cref.cls) + "/" + std::to_string(owner) + "/" + std::to_string(method) +
                            "/" + std::to_string(lineno);
  storeseqtext(str255(point.c_str(), kCsetNative));
}

// ---------------------------------------------------------------------------
// Parameters

[[gnu::hot]] int16_t tqcSeqn::setparameters(const locptype* caller, short first, uchar* list, int32_t length, vtplace* sources,
                               short nsources, vtplace* target, dmcparmplan* plan) {
  // Any list: the count of its items from first on, then the general
  // assignment, told what the run would be asked (as useffmt answers it
  // once the lines are set up). Out of line, so that the commonest call
  // below keeps nothing of its own for it.
  constexpr auto general = [](tqcSeqn* run, const locptype* caller, short first, uchar* list, int32_t length,
                              vtplace* sources, short nsources, vtplace* target,
                              dmcparmplan* plan) __attribute__((noinline)) -> int16_t {
    run->parmsset = 1;
    // A line's plan kept for this very list knows how many items it passes.
    if (plan && list && plan->list == list && plan->length == length && plan->first == first) {
      run->parmcount = plan->count;
    } else {
      const short items = list && length > 0 ? getparmlistcount(list, length) : 0;
      run->parmcount = items >= first ? items - first + 1 : 0;
    }
    dmcrunself self;
    if (run->linesready) {
      run->localmade = 1;
      self.seqnum = run->mSeqnum;
      self.group = &run->localgroup;
      self.shared = run->replrec ? nullptr : &run->sharedlocals;
    }
    return dmcSetparms(run->loc, kFnLocalVar, caller, first, list, length, sources, nsources, target, plan,
                       run->linesready ? &self : nullptr);
  };
  // The commonest: the plan a line keeps for this very list knows the count
  // of its items, and whether every item is a variable that goes straight in.
  if (plan && list && plan->list == list && plan->length == length && plan->first == first && linesready) {
    parmsset = 1;
    parmcount = plan->count;
    localmade = 1;
    return dmcSetplanned(loc, caller, sources, nsources, target, *plan, mSeqnum, &localgroup,
                         replrec ? nullptr : &sharedlocals);
  }
  return general(this, caller, first, list, length, sources, nsources, target, plan);
}

int16_t tqcSeqn::setparameters(short count, fldval** values, uchar temporary) {
  parmsset = 1;
  rdeftype* def = dmcLoadlocals(loc);
  assigningparms = 1;
  parmcount = count;
  dmcForparms(loc, def, count, [&](short n, short p, fldfnxn& var) -> int16_t {
    if (!values || !values[p - 1]) return 0;
    fldval& value = *values[p - 1];
    finfotype info;
    def->getfinfo(n, info);
    if (info.type == kFieldreference) {
      // The variable refers to the caller's value (or to the item the value
      // refers to), so that the method's changes reach the caller.
      tqitemref* item = value.gettype() == kItemref ? value.getliveitem() : nullptr;
      fldfnxn target;
      if (item) {
        target.set(loc, item, 0, 1);
      } else {
        tqiFldval* made = temporary ? tqiFldval::make(value) : tqiFldval::make(&values[p - 1], 1);
        target.set(loc, made, 1, 0);
      }
      dmcPutchain(var, target);
    } else if (info.type == kItemref) {
      fldval v;
      if (value.gettype() == kItemref) {
        v = value;
        v.makemine1();
      } else {
        v.setitemref(tqiFldval::make(value), 1);
      }
      // The variable takes the reference itself, as Set reference gives
      // it one: a store of a value would go where the new variable refers,
      // which is nowhere yet.
      tqitemref::setreference(loc, var, v);
    } else {
      fldval v(value);
      v.makemine1();
      dmcPutfval(var, v);
    }
    return 0;
  });
  assigningparms = 0;
  return 0;
}

int16_t tqcSeqn::seterrparameters(int32_t code, const strxxx& text) {
  fldval c;
  c.setlong(code);
  fldval t;
  t.setchar(text, 0);
  fldval* values[2] = {&c, &t};
  return setparameters(2, values, 1);
}

void tqcSeqn::setEdwc(tqcEdwc* e, short count, fldval** values) {
  edwc = e;
  evlinestested = 0;
  setparameters(count, values, 0);
  parmcount = 0;
}

void tqcSeqn::setmessage(uchar msg, valpasstype* parms) {
  hasmessage = 1;
  messagebyte = msg;
  callparms = parms;
}

tqitemref* tqcSeqn::getRecipient(uchar& out) {
  out = 0;
  if (!hasmessage || !callparms) return nullptr;
  tqitemref* item = nullptr;
  fldval* value = nullptr;
  short a1 = 0, a2 = 0;
  callparms->getmessage(item, value, a1, a2);
  return item;
}

void tqcSeqn::safeparameters() {
  if (assigningparms || checkingtask) return;
  if (!callparms || safeparms) return;
  if (callparms->parmlen < 0 && callparms->parmlen != valpasstype::kEmptyList) {
    // Reference parameters that refer to the caller's values get values of
    // their own: the caller's frame may go before the method ends.
    rdeftype* def = nullptr;
    if ((def = dmcLoadlocals(loc)) != nullptr) {
      int32_t n = 0;
      callparms->parmarray(n);
      for (short i = 1; i <= def->fldcnt(); ++i) {
        short flags = 0;
        const short p = def->getparmno(i, flags);
        if (p < 1 || p > n) continue;
        finfotype info;
        def->getfinfo(i, info);
        if (info.type != kFieldreference) continue;
        fldfnxn var;
        var.set(loc, kFnLocalVar, i);
        fldfnxn target;
        if (!vtGetchain(var, target, 0) || !target.irefset()) continue;
        if (auto* item = dynamic_cast<tqiFldval*>(target.item)) {
          item->makemine();
          dmcPutchain(var, target);
        }
      }
    }
  }
  fldfnxn locals;
  locals.set(loc, kFnLocalVar, 0);
  safeparms = new scValpasstype(*callparms, parmsset ? &locals : nullptr);
  callparms = safeparms;
}

void tqcSeqn::setreturn(const fldfnxn& target, uchar byref) {
  retdest = target;
  retbyref = byref;
}

// ---------------------------------------------------------------------------
// Stacks and instances

int16_t tqcSeqn::pushblock(tqcmd* cmd, uchar closeWorking) {
  if (auto* on = dynamic_cast<tqcSstack*>(stack); on && on->isThreaded()) {
    delete cmd;
    return kErrNotMainStack;
  }
  if (closeWorking) workclose();
  threadGMvars::current().flag = 0;
  if (stack) {
    stack->push(new tqcBlock(kBlockWindowsGone));
    if (cmd) stack->push(cmd);
  } else if (gstack && cmd) {
    gstack->push(cmd);
  } else {
    delete cmd;
  }
  return 0;
}

void tqcSeqn::promptdone(int16_t code) {
  if (code != 0) {
    resumeerror = code;
    return;
  }
  nextpos = curpos;
  if (lineno > 0) --lineno;
  // Giving way cleared the flag; the prompt did the line's work, so the
  // line that runs again (and leaves the flag as it finds it, or sets it
  // itself) reports success.
  threadGMvars::current().flag = 1;
}

namespace {

// The task layer's switch, kept out of line so that the check of every
// call stays small. While it runs, the task events may run methods that
// make the parameters of the methods below safe; this one's are not taken
// yet (its caller's frame stays until it runs), so it is marked as
// checking. A task event can end the run: the run is touched again only
// while it is still alive.
//
// The stack runs the method only once its check answers that nothing
// switched, so a task whose events always leave another task current
// would have it switched for ever. A switch that ends with the task
// current starts the tally again; after kTaskSwitchesInARow that do not,
// the method runs in the task that is current.
constexpr uchar kTaskSwitchesInARow = 16;

[[gnu::noinline]] bool switchtask(tqcSeqn* run, int32_t seqnum, superinst* at) {
  // No task at all (no built-in task, as in use without the application
  // object, and no start-up task) is asked for as it is.
  const int32_t ident = at != nullptr ? instances().ident(at) : 0;
  run->checkingtask = 1;
  const bool switched = taskshell().checkcurtask(at, 0) != 0;
  if (!tqcSeqn::isvalid(run, seqnum)) return switched;
  run->checkingtask = 0;
  if (!switched) return false;
  // An instance its task's events closed is switched again on the next
  // turn, where the check finds what it runs for now.
  superinst* const now = threadGMvars::current().curtask;
  if (at == nullptr ? now == nullptr : islivelevel(at, ident) && appinsts().intask(at, now)) {
    run->taskswitches = 0;
  } else if (++run->taskswitches > kTaskSwitchesInARow) {
    run->taskswitches = 0;
    return false;
  }
  return true;
}

}  // namespace

namespace {
// The instance of the nearest run below this one that runs for one. The
// run right below has usually asked the same already: while nothing was
// put on or taken off a stack below a top since, what lies below it is as
// it found it (a run's instance may change, from one to its task or to
// none, never from none to one), so its answer is taken, read through the
// run it came from; else the stack is walked. Without this every level of a
// recursion of class methods walked the whole stack. In line in the task
// check of every call.
[[gnu::always_inline]] inline superinst* instbelowof(tqcSeqn* run) {
  const uint64_t at = tqcStack::smMiddleChanges;
  tqcmd* below = run->next;
  while (below != nullptr && below->kind != kCmdSeqn) below = below->next;
  if (below == nullptr) return nullptr;
  auto* first = static_cast<tqcSeqn*>(below);
  tqcSeqn* found = nullptr;
  if (first->inst != nullptr) {
    found = first;
  } else if (first->taskbelowat == at && first->stack == run->stack &&
             (first->taskbelow == nullptr ||
              (tqcSeqn::isvalid(first->taskbelow, first->taskbelownum) && first->taskbelow->inst != nullptr))) {
    found = first->taskbelow;
  } else {
    for (below = first->next; below != nullptr && found == nullptr; below = below->next)
      if (below->kind == kCmdSeqn && static_cast<tqcSeqn*>(below)->inst != nullptr) found = static_cast<tqcSeqn*>(below);
  }
  run->taskbelow = found;
  run->taskbelownum = found != nullptr ? found->seqnum() : 0;
  run->taskbelowat = at;
  return found != nullptr ? found->inst : nullptr;
}
}  // namespace

superinst* tqcSeqn::instbelow() { return instbelowof(this); }

[[gnu::hot]] bool tqcSeqn::checkcurtask() {
  // The method runs for the task of the nearest method below that runs for
  // an instance (a class method called from an instance's method stays in
  // that instance's task); with none, for its library's start-up task,
  // or the built-in task when it has none. The case of every call, the
  // task already current, is answered here without a call.
  superinst* at = inst != nullptr ? inst : instbelowof(this);
  return !taskcurrent(at, cref.app) && switchtask(this, mSeqnum, at);
}

namespace {
// The last answer the instance service gave this thread for the task of a
// library's methods, with the library, the task stamp and the built-in task
// it was asked at. Each thread keeps its own, so no lock is needed. It
// starts as the answer for no library while there is no built-in task:
// none.
struct keptlibtask {
  const tqappfile* lib = nullptr;
  uint32_t stamp = 0;
  const appinst* builtin = nullptr;
  superinst* task = nullptr;
};
thread_local keptlibtask tKeptLibTask;

// Asks the service for the task of a library's methods and keeps its answer
// at the stamp given. Out of line, so that the kept answer's test takes no
// more registers than it needs.
[[gnu::noinline]] superinst* asklibtask(const tqappfile* lib, uint32_t stamp) {
  tKeptLibTask = {lib, stamp, gBuiltinTask, appinsts().libtask(lib)};
  return tKeptLibTask.task;
}

// The task a library's methods run for: the kept answer while the library,
// the task stamp and the built-in task are the ones it was asked at, else
// the service's, kept.
[[gnu::always_inline]] inline superinst* libtaskof(const tqappfile* lib) {
  const keptlibtask& kept = tKeptLibTask;
  const uint32_t stamp = appinstservice::taskstamp();
  if (kept.lib == lib && kept.stamp == stamp && kept.builtin == gBuiltinTask) [[likely]]
    return kept.task;
  return asklibtask(lib, stamp);
}
}  // namespace

[[gnu::hot]] bool tqcSeqn::taskcurrent(superinst*& at, const tqappfile* app) {
  superinst* const current = threadGMvars::current().curtask;
  if (at != nullptr) return appinsts().intask(at, current);
  at = libtaskof(app);
  return at == current;
}

bool tqcSeqn::clear(appinst* closing) {
  // A run of an inherited method is on a level of the instance.
  if (!closing || !inst || !islivelevel(inst) || instances().whole(inst) != closing) return false;
  superinst* const whole = instances().level(closing);
  superinst* task = instances().task(whole);
  inst = task == whole ? nullptr : task;
  callparms = nullptr;
  loc.setinst(inst, cref.app, cref.cls);
  loc.seqn = this;
  loc.seqnum = mSeqnum;
  loc.flags = 1;
  return owner > kLastBackgroundOwner;
}

void tqcSeqn::setterminst(appinst* owner_, int32_t ident) {
  termowner = owner_;
  termownerid = ident;
}

// ---------------------------------------------------------------------------
// Reversal buffer

int16_t tqcSeqn::addterm(termfunction fn, int32_t a, int32_t b, const uchar* payload, int32_t length, uchar always,
                         hptr* where) {
  if (!inrev && !always) return 0;
  if (length < 0) length = 0;
  if (!termbuf) {
    if (!termbuf.alloc(length + kTermHead + kTermFirst + 100)) return kErrNoTermMemory;
    writeword(termbuf.data(), 0);
    termbuf.setused(kTermFirst);
  }
  const int32_t pos = (termbuf.used() + 1) & ~1;
  if (termbuf.size() < length + pos + kTermHead + 1) {
    // A buffer that cannot grow keeps the records it has: they still run.
    if (!termbuf.alloc(length + pos + kTermHead + 100)) return kErrNoTermMemory;
  }
  uchar* base = termbuf.data();
  termhead h{readword(base), fn, a, b, length};
  std::memcpy(base + pos, &h, sizeof h);
  if (payload && length > 0) std::memcpy(base + pos + kTermHead, payload, static_cast<size_t>(length));
  writeword(base, pos);
  termbuf.setused(pos + kTermHead + length);
  if (where) *where = hptr{termbuf.phan(), pos + kTermHead};
  return 0;
}

int32_t tqcSeqn::termcount() const {
  if (!termbuf) return 0;
  int32_t n = 0;
  for (int32_t pos = readword(termbuf.data()); pos != 0; ++n) {
    termhead h;
    std::memcpy(&h, termbuf.data() + pos, sizeof h);
    pos = h.prev;
  }
  return n;
}

namespace {

// The payload of a saved field value: the reference and the value, owned.
struct savedfield {
  fldfnxn* ref;
  fldval* value;
};

}  // namespace

int16_t tqcSeqn::addfnxn(fldfnxn& ref) {
  if (!inrev) return 0;
  savedfield s{new fldfnxn(ref, 0, 0), new fldval};
  vtGetfval(ref, kAsStoredType, kAsStoredSubtype, *s.value);
  s.value->makemine1();
  const int16_t err = addterm(termfnxn, 0, 0, reinterpret_cast<const uchar*>(&s), sizeof s, 0, nullptr);
  if (err != 0) {
    delete s.ref;
    delete s.value;
  }
  return err;
}

int16_t tqcSeqn::termfnxn(const locptype&, tqcSstack*, int32_t, int32_t, uchar* payload, int32_t length) {
  if (length != static_cast<int32_t>(sizeof(savedfield)) || !payload) return 0;
  savedfield s;
  std::memcpy(&s, payload, sizeof s);
  dmcPutfval(*s.ref, *s.value);
  delete s.ref;
  delete s.value;
  return 0;
}

void tqcSeqn::termseqn() {
  if (!termbuf) return;
  // A construct run leaves its records with its instance, which runs them
  // when it is destructed.
  if (termowner != nullptr && appinsts().isinst(termowner, termownerid, 0, 0)) {
    appinsts().settermination(termowner, termbuf);
    termowner = nullptr;
    return;
  }
  tqcSstack* s = getStack();
  inrev = 0;
  std::unique_ptr<switchStack> sw;
  if (s) sw = std::make_unique<switchStack>(s);
  int32_t pos = readword(termbuf.data());
  while (pos != 0) {
    termhead h;
    std::memcpy(&h, termbuf.data() + pos, sizeof h);
    if (h.fn) h.fn(loc, s, h.a, h.b, termbuf.data() + pos + kTermHead, h.length);
    pos = h.prev;
  }
  termbuf.alloc(0);
  termowner = nullptr;
}

lsttype* tqcSeqn::getParameterList() {
  DMRcolumnDefn columns[] = {{kCharacter, 0, 255, kParmListNameText},
                             {kCharacter, 0, 100000000, kParmListValueText},
                             {fftNone, 0, 0, 0}};
  lsttype* list = lsttype::create(columns);
  if (!list) return nullptr;
  rdeftype* def = dmcLoadlocals(loc);
  const short fields = def ? def->fldcnt() : 0;
  if (fields > 0) {
    const short err = list->lstexp(fields, 0);
    if (err != 0) {
      delete list;
      gerror(err);
    }
  }
  short highest = 0;
  for (short n = 1; n <= fields; ++n) {
    short flags = 0;
    const short p = def->getparmno(n, flags);
    if (p < 1 || p > list->linecnt()) continue;
    str255 name;
    def->getname(n, name);
    fldfnxn var;
    var.set(loc, kFnLocalVar, n);
    locptype at = loc;
    str255 typetext, valuetext;
    var.getDisplayText(at, typetext, valuetext);
    fldval cell;
    cell.setchar(name, 0);
    list->putcval(p, 1, cell);
    cell.setchar(valuetext, 0);
    list->putcval(p, 2, cell);
    if (p > highest) highest = p;
  }
  while (list->linecnt() > highest) list->delline(list->linecnt());
  if (list->linecnt() == 0) {
    delete list;
    return nullptr;
  }
  return list;
}
