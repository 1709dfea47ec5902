// The main file's find table and what the data commands share with it:
// building and fetching, the record and search reversal terms, the compiled
// current search, clearing connected files and the bounded lock wait.

#include "engine/method/findtable.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmctables.h"
#include "data/search.h"
#include "data/tqclf.h"
#include "engine/edmode.h"
#include "engine/method/dataentry.h"
#include "engine/method/sqcnums.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/userbreak.h"

namespace {

bool samepos(const filptr& a, const filptr& b) {
  if (a.segment == 0 && b.segment == 0) return true;
  return a.segment == b.segment && a.offset == b.offset && a.block == b.block;
}

}  // namespace

// The find state holds the number of a table of the client layer.
bool hastable(const clfinfotype& state) { return dmcTableof(state.table) != nullptr; }

void disposetable(clfinfotype& state) {
  if (state.table != 0) dmcDisposetable(state.table);
  state.table = 0;
}

int16_t fetchtable(clfinfotype& state, fpmode mode) {
  if (!dmcTableof(state.table)) return kErrNoMoreRecords;
  threadGMvars& gm = threadGMvars::current();
  return dmcFetch(state.table, mode, gm.waitlocks, gm.breakallowed);
}

// ---------------------------------------------------------------- searches

namespace {

std::atomic<searchclassbuilder> sClassBuilder{nullptr};

// The location a search class's fields are found at: the instance's, else
// the class's library.
locptype searchloc(superinst* inst, const classref& cls) {
  locptype at{};
  if (inst) {
    instances().levellocation(inst, at);
    return at;
  }
  at.app = cls.app;
  return at;
}

}  // namespace

searchclassbuilder setsearchclassbuilder(searchclassbuilder builder) { return sClassBuilder.exchange(builder); }

int16_t compilesearch(handle& out, superinst* inst, int16_t currentflag) {
  threadGMvars& gm = threadGMvars::current();
  out = qnil;
  calcstruct* c = gm.srchcalc;
  if (!c && gm.srchclass.app) {
    const searchclassbuilder build = sClassBuilder.load();
    if (!build) return 1;
    const int16_t err = build(gm.srchclass, searchloc(inst, gm.srchclass), out, currentflag);
    if (err && out) dmcDisposesearch(out);
    if (err) out = qnil;
    return err;
  }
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

int16_t setcursrchhan(superinst* inst, uchar flag, uchar rebuild) {
  threadGMvars& gm = threadGMvars::current();
  const bool have = gm.cursearch && gm.cursearch.used() > 0;
  // Without a calculation or a class, a compiled search set by other means
  // stays in use.
  if (!gm.srchcalc && !gm.srchclass.app) return have ? 0 : 1;
  // The compiled search serves again while it is current and was built
  // with the same flag.
  if (have && !gm.srchstale && !rebuild && gm.srchflag == flag) return 0;
  if (gm.cursearch) dmcDisposesearch(gm.cursearch);
  gm.cursearch = qnil;
  handle made;
  const int16_t err = compilesearch(made, inst, flag);
  if (err) return err;
  gm.cursearch = made;
  gm.srchstale = 0;
  gm.srchflag = flag;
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
    case kSqcFindFirst:
    case kSqcFindLast:
      exact = 0;
      break;
    case kSqcFindValue:
      usesort = 0;
      break;
    case kSqcPromptedFind:
      usesearch = 0;
      usesort = 0;
      break;
    case kSqcNextRecord:
    case kSqcPreviousRecord: {
      dmcGetfilptr(mainref, startpos);
      cont = startpos.segment != 0 ? 1 : 0;
      if (opcode == 66 && !cont) return kErrNoMoreRecords;
      break;
    }
    default:
      break;
  }

  // A buffer that could not be made for a reason of the file (the main
  // file's index refused as damaged, say) answers that reason.
  if (!dmcGetcrb(mainref)) {
    const tqtrans* t = threadDMvars::current().currtrans;
    return t && t->geterr() ? t->geterr() : kErrNoCurrentRecord;
  }

  // 3. The table tests with its own compiled copy of the current search.
  handle search;
  if (usesearch) {
    const int16_t r = setcursrchhan(inst, 1, 0);
    if (r == 1) {
      usesearch = 0;
    } else if (r != 0) {
      return r;
    } else {
      const int16_t c = compilesearch(search, inst);
      if (c == 1) usesearch = 0;
      else if (c != 0) return c;
    }
  }

  // 4. The thread's sort fields; 5. the table (a query table over the
  // joined files unless the find is exact, continues or is opcode 63). The
  // table takes the search over.
  stfldtype* sort = usesort && gm.sortfields && gm.sortfields->count > 0 ? gm.sortfields.get() : nullptr;
  const uchar usejoins = opcode != 63 && !exact && !cont ? 1 : 0;
  int32_t id = 0;
  const int16_t built = dmcBuildtable(usejoins, mainref, field, exact, search, sort, id, gm.waitlocks,
                                      gm.breakallowed);
  if (search) dmcDisposesearch(search);
  if (built) return built;

  // 6. The first fetch.
  fpmode mode = 0;
  switch (opcode) {
    case kSqcFindLast: mode = 1; break;
    case kSqcFindValue:
    case kSqcPromptedFind: mode = 4; break;
    case kSqcNextRecord:
    case kSqcPreviousRecord: mode = (cont || exact) ? 4 : 0; break;
    default: mode = 0; break;
  }
  int16_t r = dmcFetch(id, mode, gm.waitlocks, gm.breakallowed);

  // 7. Continuing: step the table up to the record that was current, then
  // one further.
  if (r == 0 && cont) {
    for (;;) {
      filptr now{};
      dmcGetfilptr(mainref, now);
      if (samepos(now, startpos)) {
        r = dmcFetch(id, opcode == 65 ? 2 : 3, gm.waitlocks, gm.breakallowed);
        break;
      }
      r = dmcFetch(id, 2, gm.waitlocks, gm.breakallowed);
      if (r != 0) break;
      if (timedesc(gm.breakallowed, 20, 0)) {
        r = kErrUserBreak;
        break;
      }
    }
  }
  if (r != 0) {
    // 9. A failed build leaves no table.
    dmcDisposetable(id);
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
  uchar bytes[sizeof(classref)];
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

void showmessage(int32_t number) {
  str255 text;
  rstr(number, text);
  okText(number, text);
}

int32_t mainrecordstatus() {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) return 0;
  uchar hasrecord = 0, altered = 0;
  int32_t count = 0;
  fldfnxn ref = gm.mainfile;
  return dmcGetcrbstatus(ref, hasrecord, altered, count) ? hasrecord : 0;
}

int16_t endpromptedfind(superinst* inst, uchar exact, uchar accepted) {
  threadGMvars& gm = threadGMvars::current();
  int32_t failed = 0;
  if (accepted) {
    const fldfnxn field = gm.pfindfield;
    if (field.isempty1() || !gm.hasmainfile()) failed = kMsgFindNoMainFile;
    else if (buildtable(inst, 63, field, exact, 0, 0) != 0) failed = kMsgFindFailed;
  }
  if (accepted && !failed) return 0;
  if (failed) showmessage(failed);
  gm.flag = 0;
  clearmainconnected();
  dataentrysvc().redrawall();
  return 0;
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
