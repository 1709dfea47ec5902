// The client's file-class instances: the per-stack tables of 64 buckets,
// finding an instance by location and file number (with mirrors of the main
// stack's declared instances on other stacks), declaring file numbers,
// channels of instances, and the instances' current record buffers and data
// modes; the program's own client. Transactions are in data/dmtrans.cpp,
// field access and finds in data/dmfield.cpp and data/dmfind.cpp.

#include "data/dmclient.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "core/data/crbrenew.h"
#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/runsvc.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclientpriv.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "platform/errors.h"

namespace {

tqcSstack* gMainStack = nullptr;
clftable gMainTable;
// The tables of the other stacks. Only touched by the stack that holds the
// execution turn (see threadCritical).
std::unordered_map<const tqcSstack*, clftable*>& othertables() {
  static auto* t = new std::unordered_map<const tqcSstack*, clftable*>;
  return *t;
}

// The instance whose definition was asked for last (the purger spares it).
const tqclf* gLastAsked = nullptr;

// The variable groups of the main stack, by key library, identity and the
// file number asked for. They are global instances of the main stack, but
// a deep recursion has one local-variable group per live run: in the 64
// buckets they would make every lookup of the main stack's table walk long
// chains, so they are found here in constant time instead. Groups of one
// key for several classes (the instance and task variables of a level that
// stands for more than one class) are chained through their links, which a
// group does not use for a bucket.
struct groupkey {
  const tqappfile* lib;
  int32_t ident;
  int32_t requested;
  bool operator==(const groupkey&) const = default;
};
struct grouphash {
  size_t operator()(const groupkey& k) const {
    return std::hash<const void*>()(k.lib) ^ (static_cast<size_t>(static_cast<uint32_t>(k.ident)) * 0x9E3779B97F4A7C15ull) ^
           static_cast<size_t>(k.requested);
  }
};
// Count the groups deleted: a group a thread found lately is taken again
// without a search while none has been deleted since.
uint64_t gGroupsGone = 0;
struct groupmemo {
  groupkey key{};
  int32_t cls = 0;
  tqclf* clf = nullptr;
  uint64_t gone = 0;
};
constexpr int kGroupMemos = 4;
thread_local groupmemo tGroupMemo[kGroupMemos];
thread_local int tGroupMemoNext = 0;

// The groups of local variables are not in the index: each is found through
// the run that keeps it (runservice::liverun), and they are chained here
// through their links so that dropping groups finds them all. A group
// renewed for the next run of its method on a stack (of no run, see
// dmRenewlocalgroup) stays in the chain, passed over by every drop, for the
// run it is given to; one the thread keeps leaves it. A run makes
// one on every call: when it ends, a group that reads its method's shared
// definition is kept by the thread with its row (renewed: a new registry
// number and the values of a new row, so that holders of the ended run's
// row see it gone) for the next run over the same definition; the oldest
// goes when the slots are full. Groups, like the index, are only touched by
// the stack that holds the execution turn.
tqclf* gLocalGroups = nullptr;
struct sparegroup {
  std::shared_ptr<const rdeftype> def;
  tqclf* clf = nullptr;
};
constexpr int kSpareGroups = 4;
struct sparegroups {
  sparegroup slots[kSpareGroups];
  int next = 0;
  ~sparegroups() {
    for (sparegroup& s : slots) delete s.clf;
  }
};
thread_local sparegroups tSpareGroups;

void linklocal(tqclf* c) {
  c->prev = nullptr;
  c->next = gLocalGroups;
  if (gLocalGroups) gLocalGroups->prev = c;
  gLocalGroups = c;
}

void unlinklocal(tqclf* c) {
  if (c->prev) c->prev->next = c->next;
  else if (gLocalGroups == c) gLocalGroups = c->next;
  if (c->next) c->next->prev = c->prev;
  c->next = c->prev = nullptr;
}

// How many groups the index holds per file number asked for (121 to 126;
// the local variables' groups are not in it): a run that ends looks only for
// the kinds of group that exist.
int32_t gGroupsOf[7] = {};
int32_t* groupcount(int32_t requested) {
  return requested >= 121 && requested <= 127 ? &gGroupsOf[requested - 121] : nullptr;
}

std::unordered_map<groupkey, tqclf*, grouphash>& groups() {
  static auto* g = new std::unordered_map<groupkey, tqclf*, grouphash>;
  return *g;
}

}  // namespace

std::atomic<int32_t> gClfCount{0};

// The variable groups are keyed by the sentinel libraries the runtime
// hooks name, so that both sides mean the same group.
tqappfile* dmAppLocal() { return appLocal(); }
tqappfile* dmAppInst() { return appInst(); }
tqappfile* dmAppTask() { return appTask(); }

bool ismainstack(const tqcSstack* stack) { return !stack || stack == gMainStack; }

clftable* clftableof(const tqcSstack* stack, bool create) {
  if (ismainstack(stack)) return &gMainTable;
  auto& all = othertables();
  auto it = all.find(stack);
  if (it != all.end()) return it->second;
  if (!create) return nullptr;
  auto* t = new (std::nothrow) clftable;
  if (t) all.emplace(stack, t);
  return t;
}

void forEachtable(const std::function<void(clftable&, tqcSstack*)>& fn) {
  fn(gMainTable, gMainStack);
  for (auto& [stack, table] : othertables()) fn(*table, const_cast<tqcSstack*>(stack));
}

// The program's own client, whose settings the value layer reads as the
// own client's (core/iface/clientsettings.h).
tqclient dmclient;
namespace {
const bool kOwnClient = (setownclient(&dmclient), true);
}  // namespace

tqclient::tqclient() = default;
tqclient::tqclient(tqdmanager* man) : tqclient() { mManager = man; }

tqclient* clientof(tqtrans* trans) { return trans && trans->client() ? trans->client() : &dmclient; }

void dmcSetmainstack(tqcSstack* stack) { gMainStack = stack; }
tqcSstack* dmcMainstack() { return gMainStack; }

// ---------------------------------------------------------------------------
// The find state

clfjointype& clfjointype::operator=(const clfjointype& other) {
  if (this == &other) return *this;
  field = other.field;
  flag = other.flag;
  count = other.count;
  for (short i = 0; i < kMaxJoins; ++i) refs[i] = other.refs[i];
  return *this;
}

void clfjointype::clear() {
  field.set1(qnil);
  for (fldfnxn& r : refs) r.set1(qnil);
  flag = 0;
  count = 0;
}

void clfjointype::setnull() {
  field.setnull();
  for (fldfnxn& r : refs) r.setnull();
  flag = 0;
  count = 0;
}

// ---------------------------------------------------------------------------
// Instances

tqclf::tqclf(tqclient* client, tqappfile* lib, int32_t fileno, tqcSstack* stack, uchar global, dmdtype mode,
             int32_t requested, tqappfile* reqlib)
    : mClient(client),
      mStack(stack),
      mMode(mode),
      mLib(lib),
      mFileno(fileno),
      mRequested(requested),
      mReqlib(reqlib),
      mGlobal(global) {
  gClfCount.fetch_add(1, std::memory_order_relaxed);
}

tqclf::~tqclf() {
  // Buffers first: a variable group's buffer is made over the definition
  // the instance owns.
  delallcrb();
  dropffmt();
  delete mFind.join;
  mFind.join = nullptr;
  if (gLastAsked == this) gLastAsked = nullptr;
  // The run that keeps the group forgets it (only a live run is touched).
  if (mRunslot) {
    int32_t live = 0;
    tqclf** slot = nullptr;
    if (liverun(static_cast<const tqcSeqn*>(mOwner), live, slot) && slot == mRunslot && *slot == this)
      *slot = nullptr;
    mRunslot = nullptr;
  }
  if (mGroup && mRequested == 127) {
    // A group of local variables leaves the chain of them (one the thread
    // keeps is out of it already, which leaves nothing to do).
    unlinklocal(this);
  } else if (mGroup) {
    // A group has no mirrors; it leaves the index (and its chain).
    ++gGroupsGone;
    if (int32_t* n = groupcount(mRequested)) --*n;
    if (prev) {
      prev->next = next;
    } else {
      auto it = groups().find(groupkey{mLib, mFileno, mRequested});
      if (it != groups().end() && it->second == this) {
        if (next)
          it->second = next;
        else
          groups().erase(it);
      }
    }
    if (next) next->prev = prev;
    next = prev = nullptr;
  } else if (ismainstack(mStack) || mGlobal)
    // Mirrors on other stacks lose their main instance.
    forEachtable([this](clftable& t, tqcSstack*) {
      for (tqclf* c = t.b[mFileno & 63]; c; c = c->next)
        if (c->mMain == this) c->mMain = nullptr;
    });
  gClfCount.fetch_sub(1, std::memory_order_relaxed);
}

void tqclf::addcrb(crbtype* row) {
  if (!row) return;
  row->setclf(this);
  row->clfprev() = nullptr;
  row->clfnext() = mRows;
  if (mRows) mRows->clfprev() = row;
  mRows = row;
}

void tqclf::unlinkcrb(crbtype* row) {
  if (!row) return;
  bool inlist = mRows == row || row->clfprev() != nullptr;
  if (!inlist) return;
  if (row->clfprev())
    row->clfprev()->clfnext() = row->clfnext();
  else
    mRows = row->clfnext();
  if (row->clfnext()) row->clfnext()->clfprev() = row->clfprev();
  row->clfnext() = nullptr;
  row->clfprev() = nullptr;
}

namespace {

// The base transaction of a transaction's chain (its farthest parent).
tqtrans* roottrans(tqtrans* t) {
  while (t && t->parent()) t = t->parent();
  return t;
}

// The base transaction of the main stack (its oldest transaction without a
// parent); the base of the transaction's own chain when the main stack has
// none.
tqtrans* mainbase(tqtrans* trans) {
  tqtrans* base = nullptr;
  for (tqtrans* t = clientof(trans)->transs(); t; t = t->nexttrans())
    if (!t->parent() && ismainstack(t->stack())) base = t;
  return base ? base : roottrans(trans);
}

// Deletes a buffer that is no longer in any list, letting its record go.
void droprow(tqtrans* trans, crbtype* row) {
  if (row->lockowner()) row->recunlock(trans ? trans : row->gettrans(), 0);
  row->setclf(nullptr);
  delete row;
}

}  // namespace

bool tqclf::getcrb(tqtrans* trans, tqchan* chan, crbtype*& row, uchar check, uchar own, uchar noreorg,
                   uchar nocreate) {
  row = nullptr;
  // A file class bound fixed to a data file reads that file whatever data
  // file a reference names (the main file names the current one): a buffer
  // of another file would take the finds and the new records while the
  // class's fields were read and written in the buffer of the fixed one.
  chan = readchan(chan);
  if (mSingle) {
    row = mRows;
  } else {
    // A buffer of the transaction itself wins, then the nearest ancestor's.
    tqtrans* t = trans;
    while (t && !row) {
      tqtrans* p = t->parent();
      crbtype* ofparent = nullptr;
      for (crbtype* r = mRows; r; r = r->clfnext()) {
        if (r->getchan() != chan && r->getchan() != nullptr) continue;
        if (r->gettrans() == t) {
          row = r;
          break;
        }
        if (p && r->gettrans() == p) ofparent = r;
      }
      if (row) break;
      if (ofparent) {
        row = ofparent;
        break;
      }
      if (!p) break;
      t = p->parent();
    }
    if (!trans && !row) row = mRows;
  }
  if (!row) {
    if (nocreate) return false;
    if (!createcrb(trans, row, chan, kDmdDefault, nullptr)) return false;
  }
  if (!mSingle && own && trans && row->gettrans() != trans && row->rowkind() <= kDmdReadOnly) {
    crbtype* from = row;
    short err = 0;
    crbtype* copy = new (std::nothrow) crbtype(row, err);
    if (!copy) {
      trans->seterr(kErrClientNoMemory, 0);
      row = nullptr;
      return false;
    }
    if (err) {
      trans->seterr(err, 0);
      unlinkcrb(copy);
      droprow(trans, copy);
      row = nullptr;
      return false;
    }
    copy->settrans(trans);
    copy->setchan(row->getchan());
    copy->setrowkind(row->rowkind());
    // The copy stands for the record the other buffer holds, or storing it
    // would add a record instead of changing that one.
    keeprecord(copy, from->currpos());
    carrychanges(trans, from, copy);
    row = copy;
  }
  if (row->needsreorg() && !noreorg && !row->reorg(trans, row->getchan(), row->rowkind())) {
    row = nullptr;
    return false;
  }
  if (check && !row->datavalid() && row->getslot()) row->getslot()->checkdval(trans, row, 0);
  return true;
}

bool tqclf::createcrb(tqtrans* trans, crbtype*& row, tqchan* chan, dmdtype mode, crbtype* replace) {
  row = nullptr;
  // The variables of a stack or of the process outlive every transaction:
  // their buffer belongs to none, so that no transaction's end takes it. A
  // global instance's one buffer is the main stack's, whichever stack made
  // it: the end of another stack does not take it from the others.
  tqtrans* owner = mBuiltin ? nullptr : mGlobal && !mGroup ? mainbase(trans) : mSingle ? roottrans(trans) : trans;
  if (mode == kDmdDefault) getdmd(trans, mode, 0);
  short err = 0;
  crbtype* made = nullptr;
  if (mode <= kDmdReadOnly && chan && chan->dbase()) {
    tqdbase* db = chan->dbase();
    const uchar nocase = mLib ? (ignfilecaseof(mLib) ? 1 : 0) : 0;
    tqslot* slot = db->getslot(trans, mName, 1, nocase);
    rdeftype* def = nullptr;
    if (!slot) {
      if (!getffmt(def)) return false;
      slot = db->newslot(trans, mName, def, nocase, 0);
      if (!slot) return false;
    } else {
      getffmt(def);
    }
    made = new (std::nothrow) crbtype(trans, slot, err, def);
  } else if (!mRdef && !mMain && mShared) {
    // A buffer over a shared definition reads it until the instance lets
    // it go (unshare gives the buffer a copy then).
    if (mode <= kDmdReadOnly) mode = kDmdMemory;
    made = new (std::nothrow) crbtype(const_cast<rdeftype*>(mShared.get()), 0, 0, err);
    chan = nullptr;
  } else {
    if (mode <= kDmdReadOnly) mode = kDmdMemory;
    rdeftype* def = nullptr;
    if (!getffmt(def)) return false;
    made = new (std::nothrow) crbtype(def, 0, 1, err);
    chan = nullptr;
  }
  if (!made) {
    if (trans) trans->seterr(kErrClientNoMemory, 0);
    return false;
  }
  if (err) {
    if (trans) trans->seterr(err, 0);
    delete made;
    return false;
  }
  made->setclf(this);
  made->setchan(chan);
  made->settrans(owner);
  made->setrowkind(mode);
  // Variables without initial values of their own (the built-in files)
  // read as stored.
  if (mode >= kDmdMemory && !mBuiltin) made->setapplyinit(1);
  if (replace) {
    made->clfprev() = replace->clfprev();
    made->clfnext() = replace->clfnext();
    if (made->clfprev())
      made->clfprev()->clfnext() = made;
    else if (mRows == replace)
      mRows = made;
    if (made->clfnext()) made->clfnext()->clfprev() = made;
    replace->clfnext() = replace->clfprev() = nullptr;
  } else {
    addcrb(made);
  }
  row = made;
  return true;
}

void tqclf::delcrb(tqtrans* trans, crbtype* row) {
  if (!row) return;
  if (trans && !mSingle) {
    if (row->gettrans() != trans) return;
    // Another transaction of the client that would take this very buffer
    // gets it.
    for (tqtrans* t = clientof(trans)->transs(); t; t = t->nexttrans()) {
      if (t == trans) continue;
      crbtype* wanted = nullptr;
      if (getcrb(t, row->getchan(), wanted, 0, 0, 1, 1) && wanted == row) {
        row->settrans(t);
        return;
      }
    }
  }
  unlinkcrb(row);
  droprow(trans, row);
}

void tqclf::delallcrb() {
  while (mRows) {
    crbtype* r = mRows;
    unlinkcrb(r);
    droprow(nullptr, r);
  }
}

short tqclf::setdmd(tqtrans* trans, dmdtype mode, uchar wait) {
  if (mode < kDmdMemory && !mChan) mode = kDmdMemory;
  mMode = mode;
  if (mode == kDmdClosed || mode == kDmdRemove) {
    for (crbtype* r = mRows; r;) {
      crbtype* next = r->clfnext();
      delcrb(trans, r);
      r = next;
    }
    // A buffer kept for another transaction (a file class's) holds its own
    // copy of the definition; a variable group's goes with its buffer.
    if (!mGroup || !mRows) dropffmt();
    return 0;
  }
  if (mode == kDmdMemory) {
    crbtype* keep = nullptr;
    if (!getcrb(trans, nullptr, keep, 0, 0, 1, 1)) keep = mRows;
    if (!keep) return 0;
    if (keep->rowkind() <= kDmdReadOnly && !keep->reorg(trans, nullptr, kDmdMemory))
      return trans ? trans->geterr() : kErrNoCurrentRecord;
    keep->setchan(nullptr);
    keep->setrowkind(kDmdMemory);
    for (crbtype* r = mRows; r;) {
      crbtype* next = r->clfnext();
      if (r != keep) {
        unlinkcrb(r);
        droprow(trans, r);
      }
      r = next;
    }
    return 0;
  }
  // Data-file modes: the buffers of the transaction, else those of its
  // grandparent, and so on.
  tqtrans* owner = trans;
  for (;;) {
    bool any = false;
    for (crbtype* r = mRows; r && !any; r = r->clfnext()) any = r->gettrans() == owner;
    if (any || !owner) break;
    owner = owner->parent() ? owner->parent()->parent() : nullptr;
  }
  for (crbtype* r = mRows; r; r = r->clfnext()) {
    if (r->gettrans() != owner || r->rowkind() == mode) continue;
    crbtype* work = r;
    const bool crosses = (r->rowkind() <= kDmdReadOnly) != (mode <= kDmdReadOnly);
    if (crosses && !work->reorg(trans, mChan, mode)) return trans ? trans->geterr() : kErrNoCurrentRecord;
    if (trans && work->gettrans() != trans) {
      crbtype* mine = nullptr;
      if (!getcrb(trans, work->getchan(), mine, 0, 1, 1, 1) || !mine) return trans->geterr();
      work = mine;
    }
    work->setrowkind(mode);
    if (trans && trans->shouldlock(work)) {
      if (!work->lockowner() && !work->reclock(trans, wait, 0, 0)) return trans->geterr();
    } else if (work->lockowner()) {
      work->recunlock(trans, 0);
    }
  }
  return 0;
}

void tqclf::getdmd(tqtrans*, dmdtype& mode, uchar keepdefault) {
  mode = mMode;
  if (mode == kDmdDefault && !keepdefault) mode = mChan ? kDmdReadWrite : kDmdMemory;
}

void tqclf::setchan(tqtrans* trans, tqchan* chan, uchar fixed) {
  if (chan == mChan) {
    mFixed = fixed;
    return;
  }
  if (!mChan && mRows && chan) {
    dmdtype mode = mMode;
    if (mode == kDmdDefault) mode = kDmdReadWrite;
    if (mode <= kDmdReadOnly)
      for (crbtype* r = mRows; r; r = r->clfnext()) r->reorg(trans, chan, mode);
  }
  mChan = chan;
  mFixed = fixed;
}

bool tqclf::getffmt(rdeftype*& def) {
  gLastAsked = this;
  def = nullptr;
  if (mMain) return mMain->getffmt(def);
  if (!mRdef) mRdef = mBuiltin;
  if (!mRdef && mShared) cachedffmt();
  if (mRdef) {
    def = mRdef;
    return true;
  }
  if (!mFromClass) return false;
  locptype at{};
  at.app = mLib;
  uchar owned = 0;
  rdeftype* got = nullptr;
  // The library's file class; a file number declared only to the
  // variable tables has its definition there.
  if (!dmrGetlibffmt(at, mFileno, 0, 0, got, owned) || !got) {
    got = vtGetffmt(at, mFileno, 0);
    owned = 0;
    if (!got) return false;
  }
  if (!owned) {
    short err = 0;
    rdeftype* copy = new (std::nothrow) rdeftype(got, err);
    if (!copy || err) {
      delete copy;
      return false;
    }
    got = copy;
  }
  mRdef = got;
  def = mRdef;
  return true;
}

void tqclf::unshare() {
  if (!mShared) return;
  // Buffers made over the shared definition take copies of their own
  // before the instance lets it go. A copy is the same definition, so the
  // buffers keep their values as they are: made anew from their stored
  // records they would lose what is not stored there yet (the list a
  // variable holds, and the fields its columns name).
  auto* shared = const_cast<rdeftype*>(mShared.get());
  for (crbtype* row = mRows; row; row = row->clfnext()) {
    if (row->getrdef() != shared) continue;
    short err = 0;
    auto* own = new (std::nothrow) rdeftype(shared, err);
    if (!own || err) {
      delete own;
      merror();
    }
    row->adoptcopy(own, 1);
  }
  mShared.reset();
}

rdeftype* tqclf::cachedffmt() {
  if (!mRdef && mShared) {
    short err = 0;
    auto* copy = new (std::nothrow) rdeftype(const_cast<rdeftype*>(mShared.get()), err);
    if (!copy) merror();
    if (err) {
      // No copy to be had: the variables start empty, as new ones do.
      delete copy;
      copy = new (std::nothrow) rdeftype(err);
      if (!copy) merror();
    }
    unshare();
    mRdef = copy;
  }
  return mRdef;
}

void tqclf::setsharedffmt(std::shared_ptr<const rdeftype> def) {
  dropffmt();
  mShared = std::move(def);
}

void tqclf::dropffmt() {
  unshare();
  if (mRdef != mBuiltin) delete mRdef;
  mRdef = nullptr;
}

void tqclf::setffmt(rdeftype* def) {
  unshare();
  if (def == mRdef) return;
  if (mRdef != mBuiltin) delete mRdef;
  mRdef = def;
}

void tqclf::setbuiltinffmt(rdeftype* def) {
  unshare();
  if (mRdef != mBuiltin) delete mRdef;
  mBuiltin = def;
  mRdef = def;
}

// ---------------------------------------------------------------------------
// The client's instances

short tqclient::addclf(tqclf*& out, tqappfile* lib, int32_t fileno, tqcSstack* stack, dmdtype mode,
                       int32_t requested, tqappfile* reqlib) {
  out = nullptr;
  const bool global = fileno > 1073741824 || lib == dmAppInst() || lib == dmAppTask() || lib == dmAppLocal() ||
                      fileno == 123 || fileno == 119;
  if (global) stack = gMainStack;
  clftable* table = clftableof(stack, true);
  if (!table) return kErrClientNoMemory;
  tqclf* c = new (std::nothrow) tqclf(this, lib, fileno, global ? gMainStack : stack, global ? 1 : 0, mode,
                                      requested, reqlib);
  if (!c) return kErrClientNoMemory;
  c->setsingle(global || fileno == 100 ? 1 : 0);
  tqclf*& head = table->b[fileno & 63];
  c->next = head;
  if (head) head->prev = c;
  head = c;
  out = c;
  return 0;
}

short tqclient::delclf(tqclf* clf) {
  if (!clf) return 0;
  if (clf->group()) {
    delete clf;  // leaves the index of groups
    return 0;
  }
  clftable* table = clftableof(clf->stack(), false);
  if (table) {
    tqclf*& head = table->b[clf->fileno() & 63];
    if (clf->prev)
      clf->prev->next = clf->next;
    else if (head == clf)
      head = clf->next;
    if (clf->next) clf->next->prev = clf->prev;
  }
  clf->next = clf->prev = nullptr;
  delete clf;
  return 0;
}

namespace {

tqclf* searchbucket(clftable* table, tqappfile* lib, int32_t n) {
  if (!table) return nullptr;
  for (tqclf* c = table->b[n & 63]; c; c = c->next)
    if (c->fileno() == n && (c->lib() == lib || c->lib() == nullptr)) return c;
  return nullptr;
}

bool isvariablefile(int32_t n) { return (n >= 100 && n <= 127) && n != 118 && n != 120 && n != 122; }
bool ishashfileno(int32_t n) { return (n >= kFnHash && n <= kFnHashLast) || n == kFnHashFloat; }
bool isgroupfile(int32_t n) { return n == 121 || n == 125 || n == 126 || n == 127; }

// The built-in instance of a file number (100, 119, 123) in a table: only
// an instance without a library that carries the client's definition, so
// that no variable group or file class of the same bucket is taken for it.
tqclf* builtinof(const clftable* table, int32_t n) {
  for (tqclf* c = table->b[n & 63]; c; c = c->next)
    if (c->fileno() == n && !c->lib() && c->builtin()) return c;
  return nullptr;
}

// The stack whose hash variables a transaction reads: a location that names
// its stack is read there, else the transaction's.
tqcSstack* hashstack(tqtrans* trans, const locptype& loc) {
  return loc.stack ? loc.stack : trans ? trans->stack() : nullptr;
}

}  // namespace

tqclf* tqclient::fnhashinit(tqcSstack* stack) {
  tqclf* c = nullptr;
  if (addclf(c, nullptr, kFnHash, stack, kDmdMemory, kFnHash, nullptr) || !c) return nullptr;
  c->setbuiltinffmt(vtHashdef());
  return c;
}

void tqclient::fnconstantinit() {
  const struct {
    int32_t n;
    rdeftype* (*def)();
  } files[] = {{kFnConstant, vtConstantdef}, {kFnEventParm, vtEventdef}};
  for (const auto& f : files) {
    if (builtinof(&gMainTable, f.n)) continue;
    tqclf* c = nullptr;
    // Without memory for one the rest is not made either.
    if (addclf(c, nullptr, f.n, gMainStack, kDmdMemory, f.n, nullptr) || !c) return;
    c->setbuiltinffmt(f.def());
  }
}

crbtype* dmHashcrb(tqtrans* trans, const locptype& loc) {
  tqcSstack* stack = hashstack(trans, loc);
  clftable* table = ismainstack(stack) ? &gMainTable : clftableof(stack, true);
  if (!table) return nullptr;
  tqclf* c = builtinof(table, kFnHash);
  if (!c) {
    c = clientof(trans)->fnhashinit(stack);
    if (!c) return nullptr;
  }
  if (crbtype* row = c->rows()) return row;
  crbtype* row = nullptr;
  return c->createcrb(trans, row, nullptr, kDmdMemory, nullptr) ? row : nullptr;
}

rdeftype* dmBuiltinffmt(int32_t n) {
  tqclf* c = builtinof(&gMainTable, n);
  if (!c) {
    dmclient.fnconstantinit();
    c = builtinof(&gMainTable, n);
  }
  rdeftype* def = nullptr;
  return c && c->getffmt(def) ? def : nullptr;
}

// Inline: its one caller renews a run's group of local variables at every
// call.
inline bool tqclf::pristine() const {
  return mMode == kDmdMemory && !mChan && !mFixed && !mMain && !mBuiltin && !mFromClass && mName.empty() &&
         !mFind.field.fn && !mFind.field.item && !mFind.flag1 && !mFind.flag2 && !mFind.flag3 && !mFind.join &&
         !mFind.table && !mFind.chan && !mFind.value;
}

namespace {
// The run dmLocalgroup last found live, with its identity stamp and the
// slot of its group: while the stamp holds the run's number the run is the
// same one (vtStampholds) and the slot is where it was.
struct grouprun {
  const tqcSeqn* run = nullptr;
  int32_t seq = 0;
  const std::atomic<int32_t>* stamp = nullptr;
  tqclf** slot = nullptr;
};
thread_local grouprun tGroupRun;
}  // namespace

tqclf* dmLocalgroup(const locptype& loc, bool create, const std::shared_ptr<const rdeftype>* over) {
  int32_t live = 0;
  tqclf** slot = nullptr;
  grouprun& last = tGroupRun;
  if (vtStampholds(loc, last.run, last.seq, last.stamp)) {
    live = last.seq;
    slot = last.slot;
  } else {
    if (!liverun(loc, live, slot) || !slot) return nullptr;
    last = grouprun{loc.seqn, live, runlivestamp(loc.seqn), slot};
  }
  if (*slot) return *slot;
  if (!create) return nullptr;
  return dmNewlocalgroup(loc.seqn, live, slot, loc.app, over);
}

tqclf* dmNewlocalgroup(const tqcSeqn* run, int32_t live, tqclf** slot, tqappfile* reqlib,
                       const std::shared_ptr<const rdeftype>* over) {
  tqclf* c = nullptr;
  if (over && *over) {
    for (sparegroup& g : tSpareGroups.slots)
      if (g.clf && g.def == *over) {
        c = g.clf;
        g.clf = nullptr;
        g.def.reset();
        c->rekey(live, reqlib);
        break;
      }
  }
  if (!c) {
    c = new (std::nothrow) tqclf(&dmclient, dmAppLocal(), live, gMainStack, 1, kDmdMemory, 127, reqlib);
    if (!c) return nullptr;
    c->setsingle(1);
    c->setgroup(1);
  }
  c->setowner(run);
  c->setrunslot(slot);
  *slot = c;
  linklocal(c);
  return c;
}

[[gnu::hot]] tqclf* dmRenewlocalgroup(tqclf* c) {
  crbtype* row = c->rows();
  const std::shared_ptr<const rdeftype>& def = c->sharedffmt();
  if (!row || row->clfnext() || !def || c->viewffmt() != def.get() || row->getrdef() != def.get() ||
      !c->pristine()) {
    delete c;
    return nullptr;
  }
  // Renewed in the list it is alone in, as a row of the group (its values
  // given their initial values when first read); one that cannot be goes,
  // out of the list first.
  if (!row->renewin(c)) {
    row->setclf(nullptr);
    c->unlinkcrb(row);
    delete row;
    delete c;
    return nullptr;
  }
  if (gLastAsked == c) gLastAsked = nullptr;
  // A group kept renewed already has no run's slot (a call without a run
  // filled it).
  if (tqclf** slot = c->runslot(); slot && *slot == c) *slot = nullptr;
  c->setrunslot(nullptr);
  c->setowner(nullptr);
  c->rekey(0, nullptr);
  return c;
}

[[gnu::hot]] void dmGivelocalgroup(tqclf* c, const tqcSeqn* run, int32_t live, tqclf** slot, tqappfile* reqlib) {
  c->rekey(live, reqlib);
  c->setowner(run);
  c->setrunslot(slot);
  *slot = c;
}

void dmEndlocalgroup(tqclf* c) {
  c = dmRenewlocalgroup(c);
  if (!c) return;
  // The thread's kept groups are out of the chain (a new group taken from
  // them joins it again).
  unlinklocal(c);
  const std::shared_ptr<const rdeftype>& def = c->sharedffmt();
  sparegroup& s = tSpareGroups.slots[tSpareGroups.next];
  tSpareGroups.next = (tSpareGroups.next + 1) % kSpareGroups;
  delete s.clf;
  s.clf = c;
  s.def = def;
}

void dmDropsparegroups() {
  for (sparegroup& s : tSpareGroups.slots) {
    delete s.clf;
    s.clf = nullptr;
    s.def.reset();
  }
}

tqclf* dmGroupclf(tqappfile* keylib, int32_t ident, int32_t requested, tqappfile* reqlib, bool create, int32_t cls,
                  const void* owner) {
  const groupkey key{keylib, ident, requested};
  const uint64_t gone = gGroupsGone;
  for (const groupmemo& m : tGroupMemo)
    if (m.clf && m.gone == gone && m.key == key && m.cls == cls) return m.clf;
  auto& all = groups();
  auto it = all.find(key);
  tqclf* head = it != all.end() ? it->second : nullptr;
  for (tqclf* c = head; c; c = c->next)
    if (c->groupcls() == cls) {
      groupmemo& m = tGroupMemo[tGroupMemoNext];
      tGroupMemoNext = (tGroupMemoNext + 1) % kGroupMemos;
      m = groupmemo{key, cls, c, gone};
      return c;
    }
  if (!create || ident == 0) return nullptr;
  tqclf* c = new (std::nothrow) tqclf(&dmclient, keylib, ident, gMainStack, 1, kDmdMemory, requested, reqlib);
  if (!c) return nullptr;
  c->setsingle(1);
  c->setgroup(1);
  c->setgroupcls(cls);
  if (owner) c->setowner(owner);
  if (head) {
    c->next = head;
    head->prev = c;
    it->second = c;
  } else {
    all.emplace(key, c);
  }
  if (int32_t* n = groupcount(requested)) ++*n;
  return c;
}

void dmEndgroups(tqappfile* keylib, const void* owner, int32_t ident, bool identknown) {
  if (identknown) {
    for (int32_t requested : {121, 125, 126}) {
      if (*groupcount(requested) == 0) continue;
      // The owner's groups one at a time, the chain read again after each
      // (a group that goes leaves the index): a method's end deletes one.
      const groupkey key{keylib, ident, requested};
      for (;;) {
        auto it = groups().find(key);
        tqclf* doomed = nullptr;
        for (tqclf* c = it != groups().end() ? it->second : nullptr; c && !doomed; c = c->next)
          if (c->owner() == owner) doomed = c;
        if (!doomed) break;
        delete doomed;
      }
    }
    return;
  }
  dmDropgroupsif([&](tqclf* c) { return c->lib() == keylib && c->owner() == owner; });
}

void dmDropgroupsif(const std::function<bool(tqclf*)>& gone) {
  std::vector<tqclf*> doomed;
  for (auto& [key, head] : groups())
    for (tqclf* c = head; c; c = c->next)
      if (gone(c)) doomed.push_back(c);
  // A group of local variables of no run is kept for the next run of its
  // method on a stack, which holds it; it goes with that stack's kept runs.
  for (tqclf* c = gLocalGroups; c; c = c->next)
    if (c->owner() && gone(c)) doomed.push_back(c);
  for (tqclf* c : doomed) delete c;
}

void dmTasklocation(locptype& loc) {
  superinst* level = loc.getsuperinst();
  superinst* task = level ? instances().task(level) : nullptr;
  if (task && task != level && instances().top(level) != task) loc.maketasklocp();
}

tqclf* dmVargroup(const locptype& loc, int32_t n, bool create) {
  if (loc.cls == 0) return nullptr;
  if (n == 121) return dmClassgroup(loc, create);
  if (n != 125 && n != 126) return nullptr;
  // Task variables belong to the task of the location's instance (a method
  // runs its task variables at its own location), under the task's class;
  // instance variables to the level made for the location's class.
  locptype at = loc;
  if (n == 125) dmTasklocation(at);
  superinst* level = n == 126 ? at.getivarsinst() : at.getsuperinst();
  if (!level) return nullptr;
  return dmGroupclf(n == 126 ? dmAppInst() : dmAppTask(), instances().ident(level), n, loc.app, create, at.cls, level);
}

namespace {
// Deletes every variable group, the kept ones too.
void dropgroups() {
  dmDropgroupsif([](tqclf*) { return true; });
  dmDropsparegroups();
}
}  // namespace

void dmDropbuiltins(const tqcSstack* stack, bool all) {
  if (all) dropgroups();
  const clftable* only = all ? nullptr : clftableof(stack, false);
  if (!all && !only) return;
  forEachtable([&](clftable& t, tqcSstack*) {
    if (only && &t != only) return;
    for (tqclf*& head : t.b)
      for (tqclf* c = head; c;) {
        tqclf* next = c->next;
        if (c->builtin()) dmclient.delclf(c);
        c = next;
      }
  });
}

tqclf* tqclient::findclf(tqtrans* trans, const locptype& loc, int32_t n) {
  if (n == 0 || n == 120) return nullptr;
  threadDMvars::current().currloc = loc;
  // The hash variables: the stack's own instance, made on first use.
  if (ishashfileno(n)) {
    tqcSstack* stack = hashstack(trans, loc);
    clftable* table = clftableof(stack, true);
    if (!table) return nullptr;
    if (tqclf* c = builtinof(table, kFnHash)) return c;
    return fnhashinit(stack);
  }
  // Constants and event parameters: the process's, on the main stack.
  if (n == kFnConstant || n == kFnEventParm) {
    if (tqclf* c = builtinof(&gMainTable, n)) return c;
    fnconstantinit();
    return builtinof(&gMainTable, n);
  }
  // The local variables of the running method: its group, once the
  // variable tables gave it a definition.
  if (n == 127) {
    return dmLocalgroup(loc, false);
  }
  // The class, task and instance variables: their group, made on first
  // use (the variable tables give it its buffer).
  if (isgroupfile(n)) return dmVargroup(loc, n, true);
  tqcSstack* stack = trans ? trans->stack() : nullptr;
  clftable* own = clftableof(stack, false);
  if (tqclf* c = searchbucket(own, loc.app, n)) return c;
  if (ismainstack(stack)) return nullptr;
  tqclf* main = searchbucket(&gMainTable, loc.app, n);
  if (!main) return nullptr;
  if (main->global()) return main;
  if (!main->fromclass()) return nullptr;
  // A mirror on this stack: its own buffers and mode for the file class
  // declared on the main stack.
  tqclf* mirror = nullptr;
  if (addclf(mirror, main->lib(), n, stack, main->mode(), n, loc.app) || !mirror) return nullptr;
  mirror->setmainclf(main);
  mirror->name().set(main->name());
  mirror->setchanonly(main->chan(), main->fixed());
  mirror->setfromclass(1);
  return mirror;
}

tqclf* tqclient::findclf(tqtrans* trans, const strxxx& name) {
  clftable* table = clftableof(trans ? trans->stack() : nullptr, false);
  if (!table) return nullptr;
  for (tqclf* head : table->b)
    for (tqclf* c = head; c; c = c->next) {
      const uchar nocase = c->lib() && ignfilecaseof(c->lib()) ? 1 : 0;
      if (c->name().compare(name, nocase) == 0) return c;
    }
  return nullptr;
}

bool tqclient::nextclf(tqcSstack* stack, const locptype& loc, tqclf*& cursor) {
  const bool onmain = ismainstack(stack);
  // The own pass runs over the stack's table, then (for a stack other than
  // the main stack) the global pass over the main stack's.
  uchar pass = 0;
  int bucket = 0;
  tqclf* c = nullptr;
  if (cursor) {
    pass = onmain ? 0 : cursor->global();
    bucket = cursor->fileno() & 63;
    c = cursor->next;
  } else {
    clftable* table = clftableof(stack, false);
    c = table ? table->b[0] : nullptr;
  }
  for (;;) {
    for (; c; c = c->next) {
      const bool passok = onmain || c->global() == pass;
      if (passok && (c->lib() == loc.app || c->lib() == nullptr)) {
        cursor = c;
        return true;
      }
    }
    clftable* table = pass == 0 ? clftableof(stack, false) : clftableof(nullptr, false);
    if (++bucket < 64) {
      c = table ? table->b[bucket] : nullptr;
      continue;
    }
    if (pass == 1 || onmain) break;
    pass = 1;
    bucket = 0;
    c = clftableof(nullptr, false)->b[0];
  }
  cursor = nullptr;
  return false;
}

short tqclient::setfileno(tqtrans* trans, const locptype& loc, int32_t n, const strxxx& name, dmdtype mode,
                          tqchan* chan, uchar fixed) {
  tqclf* c = findclf(trans, loc, n);
  if (c) {
    if (mode == kDmdRemove) return delclf(c);
    if (c->name().compare(name, 0) != 0) {
      c->delallcrb();
      c->dropffmt();
    }
    c->name().set(name);
    c->setfromclass(1);
    // A data file mode is kept without a channel: the buffers made before a
    // data file is bound are memory ones (createcrb), and the file binds
    // with its own mode once a channel is set.
    if (mode != kDmdDefault) c->setmode(mode);
    if (chan) c->setchanonly(chan, fixed);
    return 0;
  }
  if (mode == kDmdRemove || n == 0 || isvariablefile(n) || n == 120) return 0;
  if (const short err = addclf(c, loc.app, n, trans ? trans->stack() : nullptr, mode, n, loc.app)) return err;
  c->name().set(name);
  c->setfromclass(1);
  c->setchanonly(chan, fixed);
  return 0;
}

void tqclient::delfileno(tqtrans* trans, const locptype& loc, int32_t n) {
  if (tqclf* c = findclf(trans, loc, n)) delclf(c);
}

void tqclient::setfilechan(tqtrans* trans, const locptype& loc, int32_t n, tqchan* chan, uchar fixed) {
  if (tqclf* c = findclf(trans, loc, n)) c->setchan(trans, chan, fixed);
}

uchar tqclient::getfilechan(tqtrans* trans, const locptype& loc, int32_t n, tqchan*& chan, uchar& fixed) {
  chan = nullptr;
  fixed = 0;
  tqclf* c = findclf(trans, loc, n);
  if (!c) return 0;
  chan = c->chan();
  fixed = c->fixed();
  return fixed;
}

void tqclient::setfilechanall(tqtrans* trans, tqappfile* lib, tqchan* from, tqchan* to, uchar withfixed,
                              uchar replacefixed, uchar newfixed, uchar allfiles) {
  if (from == to) return;
  clftable* table = clftableof(trans ? trans->stack() : nullptr, false);
  if (!table) return;
  for (tqclf* head : table->b)
    for (tqclf* c = head; c; c = c->next) {
      if (c->lib() != lib) continue;
      if (allfiles ? c->fileno() == 1073741823 : c->chan() != from) continue;
      if (c->fixed() && !withfixed) continue;
      c->setchan(trans, to, replacefixed ? newfixed : c->fixed());
    }
}

void tqclient::deletecrb(int32_t slotno, tqchan* chan) {
  if (!chan || !chan->dbase()) return;
  forEachtable([&](clftable& t, tqcSstack*) {
    for (tqclf* head : t.b)
      for (tqclf* c = head; c; c = c->next)
        for (crbtype* r = c->rows(); r;) {
          crbtype* next = r->clfnext();
          tqslot* s = r->getslot() ? static_cast<tqslot*>(r->getslot()) : nullptr;
          if (s && r->getchan() == chan && s->number() == slotno) {
            c->unlinkcrb(r);
            droprow(nullptr, r);
          }
          r = next;
        }
  });
}

void tqclient::deletecrb(tqtrans* trans, const locptype& loc, int32_t n, tqchan* chan) {
  tqclf* c = findclf(trans, loc, n);
  if (!c) return;
  for (crbtype* r = c->rows(); r;) {
    crbtype* next = r->clfnext();
    if (r->getchan() == chan) {
      c->unlinkcrb(r);
      droprow(trans, r);
    }
    r = next;
  }
}

void tqclient::deletechancrb(tqtrans* trans, tqchan* chan) {
  if (!chan) return;
  bool known = false;
  for (tqchan* ch = chans(); ch && !known; ch = ch->nextchan()) known = ch == chan;
  if (!known) return;
  forEachtable([&](clftable& t, tqcSstack*) {
    for (tqclf* head : t.b)
      for (tqclf* c = head; c; c = c->next) {
        bool elsewhere = false;
        for (crbtype* r = c->rows(); r && !elsewhere; r = r->clfnext()) elsewhere = r->getchan() != chan;
        crbtype* kept = nullptr;
        for (crbtype* r = c->rows(); r;) {
          crbtype* next = r->clfnext();
          if (r->getchan() == chan) {
            if (!elsewhere && !kept) {
              kept = r;
            } else {
              c->unlinkcrb(r);
              droprow(trans, r);
            }
          }
          r = next;
        }
        if (c->chan() == chan) c->setchanonly(nullptr, 0);
        if (kept) {
          // The kept row leaves the slot and indexes of the file that goes
          // first, so that nothing reads them once it is closed (also when
          // there is no transaction to rebuild it in); it keeps its values
          // and is rebuilt for the instance's other file, or in memory.
          kept->leaveslot();
          if (trans && c->chan() && c->mode() <= kDmdReadOnly) {
            kept->reorg(trans, c->chan(), c->mode());
          } else {
            if (trans) kept->reorg(trans, nullptr, kDmdMemory);
            kept->setchan(nullptr);
            kept->setrowkind(kDmdMemory);
          }
        }
      }
  });
}

bool tqclient::getffmt(tqtrans* trans, const locptype& loc, int32_t n, rdeftype*& def) {
  def = nullptr;
  tqclf* c = findclf(trans, loc, n);
  return c && c->getffmt(def);
}

void tqclient::ffmtchanged(tqtrans* trans, const locptype& loc, int32_t n) {
  tqclf* c = findclf(trans, loc, n);
  if (!c) return;
  c->dropffmt();
  for (crbtype* r = c->rows(); r;) {
    crbtype* next = r->clfnext();
    if (r->rowkind() == kDmdMemory)
      r->setneedsreorg(1);
    else
      c->delcrb(trans, r);
    r = next;
  }
}

bool tqclient::purgeclfrdef(int32_t) {
  bool freed = false;
  for (tqclf* head : gMainTable.b)
    for (tqclf* c = head; c; c = c->next) {
      rdeftype* def = c->cachedffmt();
      // Buffers made over it keep copies of their own, so it is never in
      // use by one and can go.
      if (!def || !c->fromclass() || c == gLastAsked) continue;
      c->dropffmt();
      freed = true;
    }
  return freed;
}

void tqclient::closeapp(tqappfile* lib) {
  // The library's class variables go with it.
  dmDropgroupsif([lib](tqclf* c) { return c->lib() == lib; });
  forEachtable([&](clftable& t, tqcSstack*) {
    for (tqclf*& head : t.b)
      for (tqclf* c = head; c;) {
        tqclf* next = c->next;
        if (c->lib() == lib) delclf(c);
        c = next;
      }
  });
}

void tqclient::closestack(tqcSstack* stack) {
  if (ismainstack(stack)) {
    for (tqclf*& head : gMainTable.b)
      while (head) delclf(head);
    dropgroups();
  } else if (clftable* t = clftableof(stack, false)) {
    for (tqclf*& head : t->b)
      while (head) delclf(head);
    othertables().erase(stack);
    delete t;
  }
  // The stack's transactions of this client go too.
  for (tqtrans* t = mTrans; t;) {
    tqtrans* next = t->nexttrans();
    if (t->stack() == stack && stack) deltrans(t);
    t = next;
  }
}

// ---------------------------------------------------------------------------
// Channels

short tqclient::addchan(tqchan*& out, const strxxx& name, const filevref_struct& folder, uchar flag1, uchar flag2,
                        uchar flag3, qfile* file) {
  out = nullptr;
  // The program's client starts the data manager on its first use, so that
  // its channels are counted with every other client's.
  if (this == &dmclient && !mManager)
    if (const short err = dmStart()) return err;
  tqdmanager* man = mManager ? mManager : gman;
  if (!man) return kErrNoDataFile;
  tqdbase* db = nullptr;
  short err = man->adddbase(this, db, name, folder, flag1, flag2, flag3, file);
  if (err == 1276 && flag1) {
    flag1 = 0;
    err = man->adddbase(this, db, name, folder, flag1, flag2, flag3, file);
  }
  if (err) return err;
  out = new (std::nothrow) tqchan(this, db, flag1);
  if (!out) {
    man->deldbase(db, 0);
    return kErrClientNoMemory;
  }
  return 0;
}

void tqclient::destruct() {
  while (mTrans) {
    tqtrans* t = mTrans;
    mTrans = t->mNextTrans;
    t->mNextTrans = t->mPrevTrans = nullptr;
    t->mClient = nullptr;
    // A transaction that outlives its data manager holds none of its
    // blocks and falls back on the process's data manager.
    if (mManager && t->mManager == mManager) {
      mManager->finishblk(t, 0);
      t->mManager = nullptr;
    }
  }
  while (mChans) delchan(nullptr, mChans);
}

short tqclient::delchan(tqtrans* trans, tqchan* chan) {
  if (!chan) return 0;
  deletechancrb(trans, chan);
  delete chan;
  return 0;
}

short tqclient::setoneuser(tqchan* chan) {
  if (chan) return chan->dbase() ? chan->dbase()->setoneuser(this, chan) : 0;
  for (tqchan* ch = mChans; ch; ch = ch->nextchan()) {
    if (!ch->dbase()) continue;
    if (const short err = ch->dbase()->setoneuser(this, ch)) {
      for (tqchan* back = mChans; back != ch; back = back->nextchan())
        if (back->dbase()) back->dbase()->clearoneuser(back, 0);
      return err;
    }
  }
  return 0;
}

short tqclient::clearoneuser(tqchan* chan, uchar flag) {
  if (chan) return chan->dbase() ? chan->dbase()->clearoneuser(chan, flag) : 0;
  short last = 0;
  for (tqchan* ch = mChans; ch; ch = ch->nextchan())
    if (ch->dbase()) last = ch->dbase()->clearoneuser(ch, flag);
  return last;
}
