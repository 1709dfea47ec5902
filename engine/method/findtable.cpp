// The main file's find table and what the data commands share with it:
// building and fetching, the record and search reversal terms, the compiled
// current search, clearing connected files and the bounded lock wait.

#include "engine/method/findtable.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqclf.h"
#include "core/iface/tqtrans.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmtable.h"
#include "data/search.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/userbreak.h"

namespace {

// A table in a find state is kept by number (the state holds 32 bits): the
// table, the compiled search it tests with (its own copy) and whether it
// was sorted. Only the stack that holds the execution turn touches the
// entries; the map itself is locked because every stack shares it.
struct ftentry {
  tqtable* table = nullptr;
  handle search;
};

std::mutex gTablesLock;
std::unordered_map<int32_t, ftentry*>& tables() {
  static auto* t = new std::unordered_map<int32_t, ftentry*>;
  return *t;
}
int32_t gNextTable = 0;

ftentry* entryof(int32_t id) {
  if (id == 0) return nullptr;
  std::lock_guard<std::mutex> g(gTablesLock);
  auto it = tables().find(id);
  return it == tables().end() ? nullptr : it->second;
}

int32_t keep(ftentry* e) {
  std::lock_guard<std::mutex> g(gTablesLock);
  do {
    if (++gNextTable <= 0) gNextTable = 1;
  } while (tables().count(gNextTable));
  tables()[gNextTable] = e;
  return gNextTable;
}

void release(int32_t id) {
  ftentry* e = nullptr;
  {
    std::lock_guard<std::mutex> g(gTablesLock);
    auto it = tables().find(id);
    if (it == tables().end()) return;
    e = it->second;
    tables().erase(it);
  }
  dmDisposetable(e->table);
  if (e->search) dmcDisposesearch(e->search);
  delete e;
}

bool samepos(const filptr& a, const filptr& b) {
  if (a.segment == 0 && b.segment == 0) return true;
  return a.segment == b.segment && a.offset == b.offset && a.block == b.block;
}

bool samefile(const fldfnxn& a, const fldfnxn& b) {
  return a.fn == b.fn && a.loc.app == b.loc.app;
}

}  // namespace

bool hastable(const clfinfotype& state) { return entryof(state.table) != nullptr; }

void disposetable(clfinfotype& state) {
  if (state.table != 0) release(state.table);
  state.table = 0;
}

int16_t fetchtable(clfinfotype& state, fpmode mode) {
  ftentry* e = entryof(state.table);
  if (!e) return kErrNoMoreRecords;
  threadGMvars& gm = threadGMvars::current();
  return dmFetch(e->table, mode, gm.waitlocks, gm.breakallowed);
}

// ---------------------------------------------------------------- searches

int16_t compilesearch(handle& out) {
  threadGMvars& gm = threadGMvars::current();
  out = qnil;
  calcstruct* c = gm.srchcalc;
  if (!c || c->tokens.used() <= 0) return 1;
  fldval tokens;
  tokens.setbinary(kBinary, c->tokens.data(), c->tokens.used(), 0);
  fldfnxn at;
  at.set(c->loc, 0, 0);
  int16_t err = dmcAddsearchitem(out, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(out, kQtTrue, &at, &tokens, 1, kSrchPlain);
  if (!err) err = dmcAddsearchitem(out, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
  if (err) {
    if (out) dmcDisposesearch(out);
    out = qnil;
  }
  return err;
}

int16_t setcursrchhan(superinst*, uchar build, uchar rebuild) {
  threadGMvars& gm = threadGMvars::current();
  const bool have = gm.cursearch && gm.cursearch.used() > 0;
  if (!gm.srchcalc) {
    // Search classes are compiled by the class layer, which installs no
    // compiler yet: a compiled search set by other means stays in use.
    return have ? 0 : 1;
  }
  if (have && !gm.srchstale && !rebuild) return 0;
  if (!build && !rebuild && have) return 0;
  if (gm.cursearch) dmcDisposesearch(gm.cursearch);
  gm.cursearch = qnil;
  handle made;
  const int16_t err = compilesearch(made);
  if (err) return err;
  gm.cursearch = made;
  gm.srchstale = 0;
  return 0;
}

// ------------------------------------------------------------- find tables

int16_t buildtable(superinst* inst, short opcode, fldfnxn field, uchar exact, uchar usesearch, uchar usesort) {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) return kErrNoMainFile;
  fldfnxn mainref = gm.mainfile;
  clfinfotype* state = dmcGetclfinfo(mainref);
  if (!state) return kErrNoMainFile;
  // 1. A new table replaces the old one.
  disposetable(*state);

  // 2. Options by opcode, and whether to continue from the current record.
  uchar cont = 0;
  filptr startpos{};
  switch (opcode) {
    case 60:
    case 61:
      exact = 0;
      break;
    case 62:
      usesort = 0;
      break;
    case 63:
      usesearch = 0;
      usesort = 0;
      break;
    case 65:
    case 66: {
      dmcGetfilptr(mainref, startpos);
      cont = startpos.segment != 0 ? 1 : 0;
      if (opcode == 66 && !cont) return kErrNoMoreRecords;
      break;
    }
    default:
      break;
  }

  crbtype* mainrow = dmcGetcrb(mainref);
  if (!mainrow) return kErrNoCurrentRecord;
  auto* e = new (std::nothrow) ftentry;
  if (!e) return kErrClientNoMemory;

  // 3. The table tests with its own compiled copy of the current search.
  if (usesearch) {
    const int16_t r = setcursrchhan(inst, 1, 0);
    if (r == 1) {
      usesearch = 0;
    } else if (r != 0) {
      delete e;
      return r;
    } else {
      const int16_t c = compilesearch(e->search);
      if (c == 1) usesearch = 0;
      else if (c != 0) {
        delete e;
        return c;
      }
    }
  }

  tqtrans* trans = threadDMvars::current().currtrans;
  dmstableparms parms;
  parms.main = mainrow;
  if (!field.isempty1() && !samefile(field, mainref)) parms.indexrow = dmcGetcrb(field);
  parms.indexfield = field.isempty1() ? 0 : field.xn;
  parms.equalkeys = exact;
  fldfnxn parent;
  while (dmcNextparent(mainref, parent))
    if (crbtype* row = dmcGetcrb(parent)) parms.parents.push_back(row);
  // 4. The thread's sort fields.
  if (usesort && gm.sortfields && gm.sortfields->count > 0) {
    if (const int16_t err = dmsortfieldsof(trans, *gm.sortfields, parms.sort)) {
      release(keep(e));
      return err;
    }
  }
  if (usesearch && e->search) {
    handle* s = &e->search;
    parms.test = [s]() { return dmcTestwithsearch(*s); };
    // The search may also choose the index to read and skip the ranges of
    // it that cannot match, so that a search on an indexed field reads only
    // the records it may deliver.
    parms.skip = [trans, s](crbtype* row, tqindex* index, uchar backwards, uchar lock) -> int16_t {
      int16_t err = 0;
      srchptr sp(*s, err);
      return err ? 1 : sp.sskip(trans, row, index, backwards, lock);
    };
    parms.choose = [trans, s](uchar freechoice, tqindex* own, short& parentno, tqindex*& index,
                              uchar& descending) {
      int16_t err = 0;
      srchptr sp(*s, err);
      tqclf* clf = nullptr;
      return !err && sp.sgetbestindex(trans, freechoice, own, clf, parentno, index, descending);
    };
  }
  parms.lock = gm.waitlocks;
  parms.breakAllowed = gm.breakallowed;

  // 5. Build.
  const int32_t id = keep(e);
  if (const int16_t err = dmBuildtable(trans, std::move(parms), e->table)) {
    release(id);
    return err;
  }

  // 6. The first fetch.
  fpmode mode = 0;
  switch (opcode) {
    case 61: mode = 1; break;
    case 62:
    case 63: mode = 4; break;
    case 65:
    case 66: mode = (cont || exact) ? 4 : 0; break;
    default: mode = 0; break;
  }
  int16_t r = dmFetch(e->table, mode, gm.waitlocks, gm.breakallowed);

  // 7. Continuing: step the table up to the record that was current, then
  // one further.
  if (r == 0 && cont) {
    for (;;) {
      filptr now{};
      dmcGetfilptr(mainref, now);
      if (samepos(now, startpos)) {
        r = dmFetch(e->table, opcode == 65 ? 2 : 3, gm.waitlocks, gm.breakallowed);
        break;
      }
      r = dmFetch(e->table, 2, gm.waitlocks, gm.breakallowed);
      if (r != 0) break;
      if (timedesc(gm.breakallowed, 20, 0)) {
        r = kErrUserBreak;
        break;
      }
    }
  }
  if (r != 0) {
    // 9. A failed build leaves no table.
    release(id);
    return r;
  }

  // 8. The find state.
  state->field = field;
  state->flag1 = exact;
  state->flag2 = usesearch;
  state->flag3 = usesort;
  state->table = id;
  state->chan = mainref.chan;
  gm.flag = 1;
  return 0;
}

// ---------------------------------------------------------- reversal terms

int16_t addfn(tqcSeqn* run, fldfnxn& file) {
  if (!run || !run->inrev) return 0;
  filptr pos{};
  dmcGetfilptr(file, pos);
  auto* copy = new (std::nothrow) fldfnxn(file);
  if (!copy) return kErrNoTermRoom;
  copy->makemine();
  uchar payload[sizeof(fldfnxn*) + 8];
  std::memcpy(payload, &copy, sizeof copy);
  std::memcpy(payload + sizeof copy, &pos.segment, 2);
  std::memcpy(payload + sizeof copy + 2, &pos.offset, 2);
  std::memcpy(payload + sizeof copy + 4, &pos.block, 4);
  const int16_t err = run->addterm(&termfn, 0, 0, payload, sizeof payload, 0, nullptr);
  if (err) {
    delete copy;
    return kErrNoTermRoom;
  }
  return 0;
}

int16_t termfn(const locptype&, tqcSstack*, int32_t, int32_t, uchar* data, int32_t length) {
  if (!data || length < static_cast<int32_t>(sizeof(fldfnxn*) + 8)) return 0;
  fldfnxn* copy = nullptr;
  std::memcpy(&copy, data, sizeof copy);
  if (!copy) return 0;
  filptr pos{};
  std::memcpy(&pos.segment, data + sizeof copy, 2);
  std::memcpy(&pos.offset, data + sizeof copy + 2, 2);
  std::memcpy(&pos.block, data + sizeof copy + 4, 4);
  if (!copy->chan || dmcIsvalid(copy->chan)) {
    const int16_t r = pos.segment != 0 ? dmcSetfilptr(*copy, pos, threadGMvars::current().waitlocks) : 1;
    if (r != 0) dmcClearcrb(*copy);
  }
  delete copy;
  return 0;
}

int16_t storecursrch(tqcSeqn* run) {
  if (!run) return 0;
  threadGMvars& gm = threadGMvars::current();
  if (gm.srchcalc) {
    if (!run->inrev) return 0;
    calcstruct* c = gm.srchcalc;
    const int16_t err =
        run->addterm(&sqcData, 18, 0, reinterpret_cast<const uchar*>(&c), sizeof c, 0, nullptr);
    if (err) return kErrNoTermRoom;
    // Only the term owns the calculation now.
    gm.srchcalc = nullptr;
    gm.srchstale = 1;
    return 0;
  }
  uchar bytes[sizeof(fmtref)];
  std::memcpy(bytes, &gm.srchclass, sizeof bytes);
  const int16_t err = run->addterm(&sqcData, 194, 0, bytes, sizeof bytes, 0, nullptr);
  return err ? kErrNoTermRoom : 0;
}

// -------------------------------------------------------- connected files

void clearconnected() {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) return;
  fldfnxn mainref = gm.mainfile;
  fldfnxn parent;
  while (dmcNextparent(mainref, parent)) dmcClearcrb(parent);
}

void clearmainconnected() {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) return;
  fldfnxn mainref = gm.mainfile;
  dmcClearcrb(mainref);
  clearconnected();
}

// ------------------------------------------------------------- lock waits

int16_t waitrule(tqcSstack* stack, const std::function<int16_t(uchar wait)>& call) {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.waitlocks || !stack || !stack->isThreaded()) return call(gm.waitlocks);
  // The client layer's own bound: read it and leave it as it was.
  const int32_t waits = dmcSetlockwait(0);
  dmcSetlockwait(waits);
  int16_t r = 0;
  for (int32_t tries = 0;; ++tries) {
    r = call(0);
    if (r == 27) {
      tqtrans* t = threadDMvars::current().currtrans;
      if (t && t->geterr() != 0) r = t->geterr();
    }
    if (r != kErrClientLocked) return r;
    if (tries >= waits || stack->cancelAsync.load()) return kErrClientLocked;
    if (!stack->maybeYield(1)) std::this_thread::sleep_for(std::chrono::milliseconds(333));
  }
}
