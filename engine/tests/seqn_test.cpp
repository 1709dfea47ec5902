// The method run: its run loop over stored lines (result codes, giving way,
// calls pushed above it, pending errors, breaks, damaged lines), parameter
// binding (values, tokenised lists, the count parameter, references), the
// loop-stack rebuild and the reversal buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "app/qrtime.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/runsvc.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/dispatch.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/itemlive.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/valpass.h"
#include "engine/parmlist.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

// A no-op command the tests give a handler of their own.
constexpr uint16_t kOpProbe = 42;

// What the probe handler does: records the line it ran and answers what the
// test's action answers (0 without one).
struct probe {
  std::vector<int16_t> lines;
  std::function<int16_t(tqcSeqn& run, tqcSstack* stack)> act;
};
probe* gProbe = nullptr;

int16_t probehandler(sqctype&, const locptype& loc, tqcSstack* stack) {
  tqcSeqn* run = loc.seqn;
  gProbe->lines.push_back(static_cast<int16_t>(run->lineno - 1));
  return gProbe->act ? gProbe->act(*run, stack) : 0;
}

// A method stack whose giving way the test decides.
class teststack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override {
    ++yieldasks;
    if (yieldat != 0 && yieldasks == yieldat) return 1;
    return 0;
  }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 1; }
  int yieldasks = 0;
  int yieldat = 0;  // the ask that gives way (0: never)
};

// The bytes of a line block: the reserved byte, then lines of bare command
// numbers (3 bytes each).
std::vector<uchar> block(std::initializer_list<uint16_t> ops) {
  std::vector<uchar> b{0};
  for (uint16_t op : ops) {
    b.push_back(static_cast<uchar>(op >> 8));
    b.push_back(static_cast<uchar>(op & 0xFF));
    b.push_back(0);
  }
  return b;
}

seqnrec* record(const std::vector<uchar>& bytes) {
  auto* r = new seqnrec;
  if (bytes.empty()) return r;
  EXPECT_TRUE(r->setlines(bytes.data(), static_cast<int32_t>(bytes.size())));
  return r;
}

// The position of line k of a block of bare lines.
int32_t posof(int k) { return 1 + 3 * (k - 1); }

str255 s255(const char* p) { return str255(p, kCsetNative); }

struct vardef {
  const char* name;
  ffttype type;
  short parm;  // parameter number (0 none)
};

// A local-variable definition.
rdeftype* locals(std::initializer_list<vardef> vars) {
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  short n = 0;
  for (const vardef& v : vars) {
    ++n;
    def->setname(n, s255(v.name));
    finfotype info;
    info.type = v.type;
    info.length = v.type == kCharacter ? 100 : 0;
    def->setfinfo(n, info);
    if (v.parm) def->setparmno(n, v.parm, 0);
  }
  return def;
}

fldval getvar(const locptype& at, int32_t fn, short n) {
  fldfnxn ref;
  ref.set(at, fn, n);
  fldval v;
  vtGetfval(ref, 127, 255, v);
  return v;
}

std::string textof(fldval v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

int32_t longof(fldval v) { return v.getlong(nullptr); }

class Seqn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names of variables are looked up by the calculation engine's client.
    mPrevious = setclientservice(namesclientservice());
    mPreviousDmc = setdmcservice(namesdmcservice());
    // Calculations read and write variables through the thread's transaction.
    threadDMvars::current().currtrans = &mTrans;
    initsqcExecarr();
    mSaved = sqcExecarr[kOpProbe];
    sqcExecarr[kOpProbe] = probehandler;
    gProbe = &mProbe;
    cancdone = 0;
    threadGMvars::current().breakallowed = 0;
  }
  void TearDown() override {
    sqcExecarr[kOpProbe] = mSaved;
    gProbe = nullptr;
    threadDMvars::current().currtrans = nullptr;
    cancdone = 0;
    vtReset();
    setdmcservice(mPreviousDmc);
    setclientservice(mPrevious);
  }

  // A run of the given lines, pushed on the test stack.
  tqcSeqn* pushed(std::initializer_list<uint16_t> ops) {
    auto* run = new tqcSeqn;
    run->setseqnrec(record(block(ops)), 1);
    st.push(run);
    return run;
  }

  tqtrans mTrans;
  probe mProbe;
  sqchandler mSaved = nullptr;
  clientservice* mPrevious = nullptr;
  dmcservice* mPreviousDmc = nullptr;
  teststack st;
};

}  // namespace

// ---------------------------------------------------------------------------
// The run loop

TEST_F(Seqn, RunsEveryLineInOrderAndEnds) {
  tqcSeqn* run = pushed({kOpProbe, 0, kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 3, 4}));
  EXPECT_EQ(run->lineno, 5);
  EXPECT_EQ(run->running, 0);
  delete run;
}

TEST_F(Seqn, AMethodWithoutLinesEndsAtOnceAndKeepsItsReturnDestination) {
  // The return destination: a local variable of another run, holding 7.
  tqcSeqn holder;
  holder.setseqnrec(new seqnrec, 1);
  holder.rec->locvars = locals({{"r", kCharacter, 0}});
  ASSERT_NE(dmcLoadlocals(holder.loc), nullptr);
  fldfnxn dest;
  dest.set(holder.loc, kFnLocalVar, 1);
  fldval seven;
  seven.setchar(s255("seven"), 0);
  ASSERT_EQ(dmcPutfval(dest, seven), 0);

  for (const auto& bytes : {std::vector<uchar>{}, std::vector<uchar>{0}}) {
    tqcSeqn run;
    run.setseqnrec(record(bytes), 1);
    run.setreturn(dest, 0);
    EXPECT_EQ(run.exec1(nullptr, nullptr), kSeqnEnded);
    EXPECT_EQ(run.nextpos, 0);
    EXPECT_EQ(textof(getvar(holder.loc, kFnLocalVar, 1)), "seven");
  }

  // A method with lines clears it when it starts.
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.setreturn(dest, 0);
  EXPECT_EQ(run.exec1(nullptr, nullptr), kSeqnEnded);
  EXPECT_EQ(textof(getvar(holder.loc, kFnLocalVar, 1)), "");
}

TEST_F(Seqn, LineResultsEndTheCallOrCarryOn) {
  struct row {
    int16_t code;           // what the second line answers
    uchar breakallowed;
    int16_t result;         // the call's result
    uchar cancdoneafter;
    std::vector<int16_t> ran;
  };
  const row rows[] = {
      {0, 0, kSeqnEnded, 0, {1, 2, 3}},
      {kSeqnMemCancel, 1, kSeqnCancel, 0, {1, 2}},   // a break with breaks allowed cancels the stack
      {kSeqnMemCancel, 0, kSeqnEnded, 1, {1, 2, 3}},  // without: noted, and the method carries on
      {kSeqnWait, 0, 8263, 0, {1, 2}},  // a line never halts: 1 is a function's failure
      {kSeqnEnded, 0, kSeqnEnded, 0, {1, 2}},
      {kSeqnHandlerRepeat, 0, kSeqnHandlerRepeat, 0, {1, 2}},
      {8101, 0, 8101, 0, {1, 2}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    mProbe = probe{};
    cancdone = 0;
    threadGMvars::current().breakallowed = r.breakallowed;
    if (st.gmvars) st.gmvars->breakallowed = r.breakallowed;
    int calls = 0;
    mProbe.act = [&](tqcSeqn&, tqcSstack*) { return ++calls == 2 ? r.code : int16_t{0}; };
    tqcSeqn* run = pushed({kOpProbe, kOpProbe, kOpProbe});
    EXPECT_EQ(run->exec1(&st, nullptr), r.result);
    EXPECT_EQ(mProbe.lines, r.ran);
    EXPECT_EQ(cancdone, r.cancdoneafter);
    delete run;
  }
}

TEST_F(Seqn, AnErrorKeepsThePlaceAfterTheFailingLine) {
  int calls = 0;
  mProbe.act = [&](tqcSeqn&, tqcSstack*) { return ++calls == 1 ? int16_t{8105} : int16_t{0}; };
  tqcSeqn* run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), 8105);
  EXPECT_EQ(run->curpos, posof(1));
  EXPECT_EQ(run->nextpos, posof(2));
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2}));
  delete run;
}

TEST_F(Seqn, GivingWayBetweenLinesResumesAtTheSameLine) {
  st.yieldat = 2;  // gives way after the second line
  tqcSeqn* run = pushed({kOpProbe, kOpProbe, kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(run->lineno, 3);
  EXPECT_EQ(run->nextpos, posof(3));
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2, 3, 4}));
  delete run;
}

TEST_F(Seqn, ALinePushingACallReturnsToTheStackAndResumesAfterIt) {
  tqcSeqn* callee = nullptr;
  int calls = 0;
  mProbe.act = [&](tqcSeqn&, tqcSstack* stack) {
    if (++calls == 2) {
      callee = new tqcSeqn;
      stack->push(callee);
    }
    return int16_t{0};
  };
  tqcSeqn* run = pushed({kOpProbe, kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(st.top(), callee);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2}));
  delete callee;  // the callee ended
  EXPECT_EQ(st.top(), run);
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
  EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2, 3}));
  delete run;
}

TEST_F(Seqn, ARunTakenOffItsStackIsLostAndADiscardedRunStops) {
  mProbe.act = [&](tqcSeqn& run, tqcSstack* stack) {
    stack->unlink(&run);
    stack->push(new tqcSeqn);  // something else is on top now
    return int16_t{0};
  };
  tqcSeqn* run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnLost);
  EXPECT_EQ(mProbe.lines.size(), 1u);
  delete run;
  st.forceclear();

  mProbe = probe{};
  mProbe.act = [](tqcSeqn& r, tqcSstack*) {
    r.cancelled = 1;
    return int16_t{0};
  };
  run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(mProbe.lines.size(), 1u);
  delete run;
}

TEST_F(Seqn, PendingStackErrorsEndTheMethod) {
  struct row {
    int32_t pending;
    int16_t result;
    int32_t left;  // pending error left for the stack
  };
  const row rows[] = {
      {100000 + 8101, 8101, 0},
      {5, kSeqnReported, 0},
      {100000, kSeqnReported, 0},
      {100000 + 40000, kSeqnGoOn, 100000 + 40000},  // too wide for a result: the stack takes it whole
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.pending);
    mProbe = probe{};
    mProbe.act = [&](tqcSeqn&, tqcSstack* stack) {
      stack->pendingError = r.pending;
      return int16_t{0};
    };
    tqcSeqn* run = pushed({kOpProbe, kOpProbe});
    EXPECT_EQ(run->exec1(&st, nullptr), r.result);
    EXPECT_EQ(st.pendingError, r.left);
    EXPECT_EQ(mProbe.lines.size(), 1u);
    st.pendingError = 0;
    delete run;
  }
}

TEST_F(Seqn, AFailedTransactionEndsTheMethodWithItsError) {
  tqtrans trans;
  threadDMvars::current().currtrans = &trans;
  mProbe.act = [&](tqcSeqn&, tqcSstack*) {
    trans.seterr(1234, 1);
    return int16_t{0};
  };
  tqcSeqn* run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), 1234);
  EXPECT_EQ(trans.geterr(), 0);  // taken
  EXPECT_EQ(mProbe.lines.size(), 1u);
  delete run;
}

TEST_F(Seqn, ATaskChangeOrReleasedLinesStopTheCall) {
  mProbe.act = [&](tqcSeqn&, tqcSstack* stack) {
    ++stack->gmvars->taskchanges;
    return int16_t{0};
  };
  tqcSeqn* run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(mProbe.lines.size(), 1u);
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
  delete run;

  // Lines released by a line: the call stops, and the record it ran on is
  // freed once the call is over.
  mProbe = probe{};
  mProbe.act = [](tqcSeqn& r, tqcSstack*) {
    r.clrssq();
    return int16_t{0};
  };
  run = pushed({kOpProbe, kOpProbe});
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnGoOn);
  EXPECT_EQ(run->rec, nullptr);
  EXPECT_EQ(run->linesready, 0);
  // Without a class there is nothing to set the lines up from again.
  EXPECT_EQ(run->exec1(&st, nullptr), kSeqnWait);
  delete run;
}

TEST_F(Seqn, DamagedLinesAreAnErrorNotAReadPastTheRecord) {
  const std::vector<std::vector<uchar>> damaged = {
      {0, 0, kOpProbe, 9},                  // marker says 9 bytes, none follow
      {0, 0, kOpProbe},                     // header cut short
      {0, 0, kOpProbe, 254, 0},             // 2-byte length cut short
      {0, 0, kOpProbe, 255, 0x7F, 0, 0, 0}, // 4-byte length far past the end
      // Operands that are no whole stored record, which would read as none:
      {0, 0, kOpProbe, 3, 0xFF, 0x93, 0x05},  // special fields past the end
      {0, 0, kOpProbe, 3, 0x00, 0x93, 0x05},  // an item past the end
      // a length that swallows the next line: the record ends before it
      {0, 0, kOpProbe, 5, 0x00, 0xE0, 0, kOpProbe, 0},
      // Whole records whose columns hold what their readers do not take,
      // which would read as empty (a call without its target):
      {0, 0, kOpProbe, 3, 0x00, 0xC7, 0xE0},                       // an integer as the main parameter
      {0, 0, kOpProbe, 5, 0x00, 0x81, 0x01, 'x', 0xE0},            // characters as the main parameter
      {0, 0, kOpProbe, 7, 0x00, 0x00, 0x01, 0x93, 0x01, 0x01, 0xE0},  // a calculation as the flags
      {0, 0, kOpProbe, 9, 0x00, 0x00, 0x02, 0x93, 0x03, 0x01, '1', '2', 0xE0},  // a number as a field
      {0, 0, kOpProbe, 6, 0x00, 0x93, 0x02, 0x32, 0x01, 0xE0},     // a kind no tokeniser writes
      // a calculation whose tokens do not read: a text with no closing quote
      {0, 0, kOpProbe, 7, 0x00, 0x93, 0x03, 0x01, 0x27, 'a', 0xE0},
      // runs of absent columns that claim more columns than a line has
      {0, 0, kOpProbe, 12, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xE0},
  };
  // The lines read from a record of the run's own, and read as they were
  // decoded (once, measuring each line) from the same bytes, as the runs of
  // a class's method read them.
  auto runlines = [](const std::vector<uchar>& bytes, bool decoded) {
    tqcSeqn run;
    seqnrec* rec = record(bytes);
    std::shared_ptr<tqFastseqn> form;
    if (decoded) {
      form = std::make_shared<tqFastseqn>(fmtref{}, 0, 1, *rec);
      delete rec;
      run.decoded = form;
      run.rec = &form->getrec();
      run.ownsrec = 0;
      run.lines = run.rec->lines();
      run.linesready = 1;
    } else {
      run.setseqnrec(rec, 1);
    }
    const int16_t r = run.exec1(nullptr, nullptr);
    // A record of the run's own goes with the run; the decoded form's stays
    // the form's.
    if (decoded) run.rec = nullptr;
    run.decoded.reset();
    return r;
  };
  for (const bool decoded : {false, true}) {
    SCOPED_TRACE(decoded ? "decoded" : "own record");
    mProbe = probe{};
    for (const auto& bytes : damaged) EXPECT_EQ(runlines(bytes, decoded), 8262);
    EXPECT_TRUE(mProbe.lines.empty());
    // The method is refused whole: not even the good line before the damage
    // runs (a jump over the damaged line could otherwise loop for ever).
    std::vector<uchar> bytes = block({kOpProbe});
    bytes.insert(bytes.end(), {0, kOpProbe, 200});
    EXPECT_EQ(runlines(bytes, decoded), 8262);
    EXPECT_TRUE(mProbe.lines.empty());
    // Good lines all run, the last too, with whole records for operands:
    // a calculation of its kind alone, one of a text, a field reference and
    // the integers of flags and of an operand as a number.
    mProbe = probe{};
    bytes = block({kOpProbe, kOpProbe});
    bytes.insert(bytes.end(), {0, kOpProbe, 5, 0x00, 0x93, 0x01, 0x7F, 0xE0});
    bytes.insert(bytes.end(), {0, kOpProbe, 17, 0x00, 0x93, 0x04, 0x01, 0x27, 'a', 0x27, 0x67, 0x05, 0x93, 0x02,
                               0x81, 0x02, 0x00, 0x01, 0x27, 0xE0});
    EXPECT_EQ(runlines(bytes, decoded), kSeqnEnded);
    EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 2, 3, 4}));
  }
  // The fast form finds the same lines damaged.
  for (const auto& bytes : damaged) {
    seqnrec* rec = record(bytes);
    EXPECT_EQ(tqFastseqn(fmtref{}, 0, 1, *rec).damaged, 1);
    delete rec;
  }
  seqnrec* good = record(block({kOpProbe, kOpProbe}));
  EXPECT_EQ(tqFastseqn(fmtref{}, 0, 1, *good).damaged, 0);
  delete good;
}

TEST_F(Seqn, ExecOutsideAStackRecordsAnErrorInsteadOfEndingTheProgram) {
  mProbe.act = [](tqcSeqn&, tqcSstack*) { return int16_t{8105}; };
  threadGMvars::current().errcode = 0;
  auto* run = new tqcSeqn;
  run->setseqnrec(record(block({kOpProbe, kOpProbe})), 1);
  EXPECT_NO_THROW(run->exec());  // consumes the run
  EXPECT_EQ(mProbe.lines.size(), 1u);
  EXPECT_EQ(threadGMvars::current().errcode, 108105);
  EXPECT_EQ(qrtime::geterrcode(), 108105);
  threadGMvars::current().errcode = 0;
  qrtime::seterrcode(0);
}

TEST_F(Seqn, EveryRunIsToldApartByTheRegistry) {
  auto* a = new tqcSeqn;
  const int32_t id = a->seqnum();
  EXPECT_NE(id, 0);
  EXPECT_TRUE(tqcSeqn::isvalid(a));
  EXPECT_EQ(a->loc.seqn, a);
  EXPECT_EQ(a->loc.flags, 1);
  EXPECT_EQ(a->kind, tqcSeqn::kKind);
  delete a;
  EXPECT_FALSE(tqcSeqn::isvalid(a));
  EXPECT_FALSE(tqcSeqn::isvalid(nullptr));
  tqcSeqn b;
  EXPECT_NE(b.seqnum(), id);
}

// A run found live is remembered by its thread until some run ends; a run
// made in the memory of an ended one is a new run with a number of its own,
// and a run ended on another thread is seen gone here at once.
TEST_F(Seqn, RunsFoundLiveAreForgottenWhenAnyRunEnds) {
  auto* a = new tqcSeqn;
  tqcSeqn other;
  const int32_t id = a->seqnum();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(tqcSeqn::isvalid(a));
    EXPECT_TRUE(tqcSeqn::isvalid(&other));
  }
  delete a;
  EXPECT_FALSE(tqcSeqn::isvalid(a));
  EXPECT_TRUE(tqcSeqn::isvalid(&other));
  auto* b = new tqcSeqn;
  int32_t seen = 0;
  EXPECT_TRUE(liverun(b, seen));
  EXPECT_EQ(seen, b->seqnum());
  EXPECT_NE(seen, id);
  if (static_cast<void*>(b) != static_cast<void*>(a)) {
    EXPECT_FALSE(tqcSeqn::isvalid(a));
  }
  EXPECT_TRUE(tqcSeqn::isvalid(b));
  std::thread([b] { delete b; }).join();
  EXPECT_FALSE(tqcSeqn::isvalid(b));
  EXPECT_FALSE(liverun(b, seen));
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(tqcSeqn::isvalid(&other));
}

// A new run is remembered as live by the thread that made it from the
// start: it is seen gone once it ends, here or on another thread, though
// nothing asked about it while it lived; a run made in its memory is live.
TEST_F(Seqn, ANewRunIsKnownLiveUntilItEnds) {
  auto* here = new tqcSeqn;
  delete here;
  EXPECT_FALSE(tqcSeqn::isvalid(here));
  auto* there = new tqcSeqn;
  std::thread([there] { delete there; }).join();
  EXPECT_FALSE(tqcSeqn::isvalid(there));
  int32_t seen = -1;
  EXPECT_FALSE(liverun(there, seen));
  EXPECT_EQ(seen, 0);
  // Two runs made one after the other, the first ended after the second
  // was made: the second stays live.
  auto* first = new tqcSeqn;
  auto* second = new tqcSeqn;
  std::thread([first] { delete first; }).join();
  EXPECT_FALSE(tqcSeqn::isvalid(first));
  EXPECT_TRUE(tqcSeqn::isvalid(second));
  EXPECT_TRUE(liverun(second, seen));
  EXPECT_EQ(seen, second->seqnum());
  delete second;
  EXPECT_FALSE(tqcSeqn::isvalid(second));
  // A run made on another thread and live is live here too.
  tqcSeqn* made = nullptr;
  std::thread([&made] { made = new tqcSeqn; }).join();
  EXPECT_TRUE(tqcSeqn::isvalid(made));
  delete made;
  EXPECT_FALSE(tqcSeqn::isvalid(made));
}

// A check of places carried from one call to the next asks the run it
// found live again by its identity stamp: it sees the run's group as it is
// now, and a later run that took the ended run's block is not the run it
// found (a location holding no identity number takes the run at the
// address, as liverun answers).
TEST_F(Seqn, ACarriedCheckOfPlacesTellsARunFromTheNextRunInItsBlock) {
  tqappfile lib;
  tqtrans* const trans = threadDMvars::current().currtrans;
  ASSERT_TRUE(vtPlaintrans(trans));
  auto* first = new tqcSeqn(fmtref{&lib, 5}, 3, 7);
  const locptype held = first->loc;
  locptype bare = held;
  bare.seqnum = 0;
  ASSERT_NE(held.seqnum, 0);
  vtplacecheck kept, any;
  vtPlacebegin(trans, held, nullptr, kept);
  vtPlacebegin(trans, bare, nullptr, any);
  // The run as each carry finds it, the same for a check that also found
  // the library open (a carry with no library opened since asks only the
  // run).
  auto carried = [&](const locptype& at, vtplacecheck& check, int8_t runok, const tqclf* group) {
    vtplacecheck opened = check;
    opened.appok = 1;
    opened.appgen = openlibs::generation();
    EXPECT_TRUE(vtPlacecarry(trans, at, opened));
    EXPECT_EQ(opened.runok, runok);
    EXPECT_EQ(opened.group, group);
    EXPECT_EQ(opened.appok, 1);
    EXPECT_TRUE(vtPlacecarry(trans, at, check));
    EXPECT_EQ(check.runok, runok);
    EXPECT_EQ(check.group, group);
  };
  carried(held, kept, 1, nullptr);
  carried(bare, any, 1, nullptr);
  ASSERT_NE(kept.runstamp, nullptr);
  // A group the run takes afterwards is seen by the next carry (the group
  // is only compared, never followed).
  alignas(alignof(std::max_align_t)) static unsigned char standin[64];
  const tqclf* group = reinterpret_cast<tqclf*>(standin);
  first->localgroup = reinterpret_cast<tqclf*>(standin);
  carried(held, kept, 1, group);
  carried(held, kept, 1, group);
  first->localgroup = nullptr;
  const void* block = first;
  delete first;
  auto* second = new tqcSeqn(fmtref{&lib, 6}, 1, 2);
  ASSERT_EQ(static_cast<const void*>(second), block) << "the thread's ended run's block";
  carried(held, kept, 0, nullptr);
  second->localgroup = reinterpret_cast<tqclf*>(standin);
  carried(bare, any, 1, group);
  second->localgroup = nullptr;
  delete second;
  carried(bare, any, 0, nullptr);
}

// A run made with new keeps its identity in its block of item memory, and
// the next run made on the thread takes that block again: every holder of
// the ended run, here or on another thread, sees it ended, and a holder
// that kept its identity number tells the new run at the same address
// apart from it.
TEST_F(Seqn, ARunsBlockTakenByTheNextRunIsANewRunToEveryHolder) {
  tqappfile lib;
  // The method a location names, as the notation asks it.
  auto methodat = [](const locptype& at) {
    tqappfile* app = nullptr;
    int32_t cls = 0;
    short list = 0, index = 0;
    at.getlocal(app, cls, list, index);
    return std::to_string(app != nullptr) + "/" + std::to_string(cls) + "/" + std::to_string(list) + "/" +
           std::to_string(index);
  };
  for (const bool otherthread : {false, true}) {
    SCOPED_TRACE(otherthread ? "ended on another thread" : "ended here");
    auto* first = new tqcSeqn(fmtref{&lib, 5}, 3, 7);
    const locptype held = first->loc;
    EXPECT_EQ(methodat(held), "1/5/3/7");
    int32_t number = 0;
    ASSERT_TRUE(liverun(first, number));
    EXPECT_EQ(number, first->seqnum());
    fldfnxn local;
    local.loc.seqn = first;
    local.fn = kFnLocalVar;
    local.xn = 1;
    LSTfldfnxn column(local);
    ASSERT_EQ(column.bound, 1);
    const void* block = first;
    if (otherthread)
      std::thread([first] { delete first; }).join();
    else
      delete first;
    EXPECT_FALSE(tqcSeqn::isvalid(first));
    int32_t none = -1;
    EXPECT_FALSE(liverun(first, none));
    EXPECT_EQ(none, 0);
    EXPECT_EQ(methodat(held), "0/0/0/0");

    auto* second = new tqcSeqn(fmtref{&lib, 6}, 1, 2);
    if (!otherthread) {
      ASSERT_EQ(static_cast<const void*>(second), block) << "the thread's ended run's block";
    }
    EXPECT_TRUE(tqcSeqn::isvalid(second));
    int32_t now = 0;
    EXPECT_TRUE(liverun(second, now));
    EXPECT_EQ(now, second->seqnum());
    EXPECT_NE(now, number);
    EXPECT_TRUE(column.getfnxn(nullptr, 0).isempty1()) << "the bound column forgot the ended run";
    EXPECT_EQ(column.bound, 0);
    EXPECT_EQ(methodat(second->loc), "1/6/1/2");
    delete second;
    EXPECT_EQ(methodat(held), "0/0/0/0");
    EXPECT_FALSE(tqcSeqn::isvalid(second));
  }
  // A run on the stack, outside item memory, is told apart the same way.
  auto* made = new tqcSeqn;
  {
    tqcSeqn onstack;
    EXPECT_TRUE(tqcSeqn::isvalid(&onstack));
    EXPECT_TRUE(tqcSeqn::isvalid(made));
    delete made;
    EXPECT_FALSE(tqcSeqn::isvalid(made));
    EXPECT_TRUE(tqcSeqn::isvalid(&onstack));
  }
}

TEST_F(Seqn, CanexecAndDup) {
  tqappfile lib;
  tqcSeqn run(fmtref{&lib, 5}, 3, 7);
  EXPECT_EQ(run.fldno, 3);
  EXPECT_EQ(run.loc.cls, 5 + locptype::kClassBase);
  EXPECT_EQ(run.loc.app, &lib);
  EXPECT_EQ(run.canexec(), 1);
  run.halted = 1;
  EXPECT_EQ(run.canexec(), 0);
  tqcmd* d = run.dup();
  auto* copy = static_cast<tqcSeqn*>(d);
  EXPECT_EQ(copy->kind, tqcSeqn::kKind);
  EXPECT_EQ(copy->cref.app, &lib);
  EXPECT_EQ(copy->cref.cls, 5);
  EXPECT_EQ(copy->owner, 3);
  EXPECT_EQ(copy->method, 7);
  EXPECT_EQ(copy->nextpos, 0);
  EXPECT_EQ(copy->halted, 0);
  EXPECT_EQ(copy->loc.seqn, copy);
  EXPECT_NE(copy->seqnum(), run.seqnum());
  delete d;
}

TEST_F(Seqn, AClassMethodReadsItsLinesFromTheClassOrItsFastForm) {
  tqappfile lib;
  constexpr int32_t kCls = 7;
  ASSERT_EQ(instfmt::newclass(&lib, kCls, kClassTypeCode, s255("seqn")), 0);
  const fmtref ref{&lib, kCls};
  {
    seqnrec rec;
    const std::vector<uchar> bytes = block({kOpProbe, 0, kOpProbe});
    ASSERT_TRUE(rec.setlines(bytes.data(), static_cast<int32_t>(bytes.size())));
    instfmt cls(ref);
    while (cls.getscnt(0) <= 2) ASSERT_GE(cls.insert(0, cls.getscnt(0)), 0);
    cls.setsqnum(0, 2);
    ASSERT_EQ(cls.setseqnrec(rec, 1), 0);
  }
  for (uchar fast : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(fast));
    mProbe = probe{};
    auto* run = new tqcSeqn(ref, 0, 2);
    run->optimise = fast;
    st.push(run);
    EXPECT_EQ(run->exec1(&st, nullptr), kSeqnEnded);
    EXPECT_EQ(mProbe.lines, (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(run->fast != nullptr, fast == 1);
    EXPECT_EQ(run->ownsrec, fast ? 0 : 1);
    delete run;
  }
  // A method the class does not have runs as an empty method.
  tqcSeqn missing(ref, 0, 9);
  EXPECT_EQ(missing.exec1(nullptr, nullptr), kSeqnEnded);
  EXPECT_TRUE(mProbe.lines.size() == 2);
  tqFastseqn::releaseall(ref);
  instfmt::closeapp(&lib);
}

TEST_F(Seqn, AClosingInstanceMovesItsMethodsToItsTask) {
  tqappfile lib;
  appinst task, a, other;
  a.settask(&task, 8);
  task.settask(&task, 8);
  valpasstype vp(nullptr, locptype{}, nullptr, 0);

  tqcSeqn run(&a, fmtref{&lib, 4}, 0, 0, 1);
  run.setmessage(0, &vp);
  EXPECT_FALSE(run.clear(&other));  // not its instance: unchanged
  EXPECT_EQ(run.inst, &a);
  EXPECT_EQ(run.callparms, &vp);
  EXPECT_FALSE(run.clear(&a));  // a class's own method stays, in the task
  EXPECT_EQ(run.inst, &task);
  EXPECT_EQ(run.loc.inst, &task);
  EXPECT_EQ(run.loc.seqn, &run);
  EXPECT_EQ(run.callparms, nullptr);
  EXPECT_FALSE(run.clear(&task));  // the task itself closes: no instance
  EXPECT_EQ(run.inst, nullptr);

  tqcSeqn made(&a, fmtref{&lib, 4}, 0, 30000, 1);  // a method of an object made at run time
  EXPECT_TRUE(made.clear(&a));
}

// ---------------------------------------------------------------------------
// Parameters

TEST_F(Seqn, ParametersByValue) {
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.rec->locvars = locals({{"a", kCharacter, 1},
                             {"b", kInteger, 2},
                             {"count", kInteger, 255},
                             {"plain", kInteger, 0},
                             {"third", kInteger, 3}});
  fldval a, b;
  a.setchar(s255("abc"), 0);
  b.setlong(42);
  fldval* values[2] = {&a, &b};
  EXPECT_EQ(run.setparameters(2, values), 0);
  EXPECT_EQ(run.parmsset, 1);
  EXPECT_EQ(run.parmcount, 2);
  EXPECT_EQ(run.assigningparms, 0);
  EXPECT_EQ(textof(getvar(run.loc, kFnLocalVar, 1)), "abc");
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 2)), 42);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 3)), 2);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 4)), 0);  // no parameter: initial value
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 5)), 0);  // beyond the count
  // The values were copied: the caller's may change.
  a.setchar(s255("changed"), 0);
  EXPECT_EQ(textof(getvar(run.loc, kFnLocalVar, 1)), "abc");
}

// An item-reference parameter given values takes a reference to each (a
// value of its own wrapped in an item), never a store through the reference
// it does not have yet, which would leave it unset.
TEST_F(Seqn, AnItemReferenceParameterRefersToTheValueGiven) {
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.rec->locvars = locals({{"pi", kItemref, 1}, {"pj", kItemref, 2}});
  fldval number, item, held;
  number.setlong(5);
  held.setchar(s255("held"), 0);
  item.setitemref(tqiFldval::make(held), 1);
  fldval* values[2] = {&number, &item};
  crbtype::isunsetitemref = 0;
  ASSERT_EQ(run.setparameters(2, values), 0);
  EXPECT_EQ(crbtype::isunsetitemref, 0);
  crbtype::isunsetitemref = 0;
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 1)), 5);
  EXPECT_EQ(textof(getvar(run.loc, kFnLocalVar, 2)), "held");
}

TEST_F(Seqn, AReferenceParameterReachesTheCallersValueUntilMadeSafe) {
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.rec->locvars = locals({{"r", kFieldreference, 1}});
  fldval caller;
  caller.setlong(5);
  fldval* values[1] = {&caller};
  valpasstype vp(nullptr, run.loc, reinterpret_cast<uchar*>(values), -1);
  run.setmessage(0, &vp);
  ASSERT_EQ(run.setparameters(1, values), 0);

  // The item the variable refers to, as the variable holds it now.
  auto seen = [&] {
    fldfnxn var, target;
    var.set(run.loc, kFnLocalVar, 1);
    EXPECT_TRUE(vtGetchain(var, target, 0));
    auto* item = dynamic_cast<tqiFldval*>(target.item);
    fldval v;
    if (item) item->getvalue(v, 0);
    return item ? longof(v) : -1;
  };
  EXPECT_EQ(seen(), 5);
  caller.setlong(9);
  EXPECT_EQ(seen(), 9);  // it refers to the caller's value

  // Before the caller's frame can go, the method takes its own copies.
  run.safeparameters();
  ASSERT_NE(run.safeparms, nullptr);
  EXPECT_EQ(run.callparms, run.safeparms);
  caller.setlong(1);
  EXPECT_EQ(seen(), 9);
}

TEST_F(Seqn, ErrorParametersAreCodeAndText) {
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.rec->locvars = locals({{"code", kInteger, 1}, {"text", kCharacter, 2}, {"n", kInteger, 255}});
  EXPECT_EQ(run.seterrparameters(108101, s255("it failed")), 0);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 1)), 108101);
  EXPECT_EQ(textof(getvar(run.loc, kFnLocalVar, 2)), "it failed");
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 3)), 2);
}

TEST_F(Seqn, ParametersFromATokenisedList) {
  // The caller: a run with a local variable "src" holding 11.
  tqcSeqn caller;
  caller.setseqnrec(new seqnrec, 1);
  caller.rec->locvars = locals({{"src", kInteger, 0}});
  ASSERT_NE(dmcLoadlocals(caller.loc), nullptr);
  fldfnxn src;
  src.set(caller.loc, kFnLocalVar, 1);
  fldval eleven;
  eleven.setlong(11);
  ASSERT_EQ(dmcPutfval(src, eleven), 0);

  handle list;
  const char* items[] = {"1+2", "src", "'x'"};
  const short kinds[] = {kItemCalc, kItemCalc, kItemCalc};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(addparmlistitemtok(caller.loc, kinds[i], kCsetNative, reinterpret_cast<const uchar*>(items[i]),
                                 static_cast<int32_t>(std::strlen(items[i])), list),
              0)
        << items[i];
  }
  const int32_t len = list.used();

  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  run.rec->locvars = locals({{"sum", kInteger, 1}, {"ref", kFieldreference, 2}, {"n", kInteger, 255}});
  EXPECT_EQ(run.setparameters(&caller.loc, 1, list.data(), len), 0);
  EXPECT_EQ(run.parmcount, 3);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 1)), 3);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 3)), 3);
  // The item that is a single field reference is passed by reference.
  fldfnxn var, target;
  var.set(run.loc, kFnLocalVar, 2);
  ASSERT_TRUE(vtGetchain(var, target, 0));
  EXPECT_EQ(target.fn, kFnLocalVar);
  EXPECT_EQ(target.xn, 1);
  EXPECT_EQ(target.loc.seqn, &caller);

  // From the second item on: "src" lands on parameter 1, the count is 2.
  tqcSeqn second;
  second.setseqnrec(record(block({0})), 1);
  second.rec->locvars = locals({{"first", kInteger, 1}, {"n", kInteger, 255}});
  EXPECT_EQ(second.setparameters(&caller.loc, 2, list.data(), len), 0);
  EXPECT_EQ(longof(getvar(second.loc, kFnLocalVar, 1)), 11);
  EXPECT_EQ(longof(getvar(second.loc, kFnLocalVar, 2)), 2);
  list.alloc(0);
}

// What a list cannot give: a calculation for a field-reference variable
// leaves it empty and answers 8176 (the other parameters are still
// assigned); a parameter without an item goes back to its initial value; a
// first item past the list counts 0.
TEST_F(Seqn, ParametersAListCannotGive) {
  // The caller's location evaluates the items; it needs no variables.
  tqcSeqn caller;
  caller.setseqnrec(new seqnrec, 1);
  handle list;
  for (const char* item : {"1+2", "7"})
    ASSERT_EQ(addparmlistitemtok(caller.loc, kItemCalc, kCsetNative, reinterpret_cast<const uchar*>(item),
                                 static_cast<int32_t>(std::strlen(item)), list),
              0);
  const int32_t len = list.used();

  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  rdeftype* def = locals({{"ref", kFieldreference, 1}, {"b", kInteger, 2}, {"c", kInteger, 3}, {"n", kInteger, 255}});
  def->setinitval(3, reinterpret_cast<const uchar*>("5"), 1, kTokCalc);
  run.rec->locvars = def;
  ASSERT_NE(dmcLoadlocals(run.loc), nullptr);
  fldfnxn c;
  c.set(run.loc, kFnLocalVar, 3);
  fldval v;
  v.setlong(42);
  ASSERT_EQ(dmcPutfval(c, v), 0);
  EXPECT_EQ(run.setparameters(&caller.loc, 1, list.data(), len), kErrNotFieldReference);
  fldfnxn ref, target;
  ref.set(run.loc, kFnLocalVar, 1);
  vtGetchain(ref, target, 0);
  EXPECT_TRUE(target.isempty1());
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 2)), 7);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 3)), 5);
  EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 4)), 2);
  str255 text;
  rstr(kErrNotFieldReference, text);
  EXPECT_FALSE(text.view().empty());

  tqcSeqn past;
  past.setseqnrec(record(block({0})), 1);
  past.rec->locvars = locals({{"n", kInteger, 255}});
  EXPECT_EQ(past.setparameters(&caller.loc, 4, list.data(), len), 0);
  EXPECT_EQ(longof(getvar(past.loc, kFnLocalVar, 1)), 0);
  list.alloc(0);
}

TEST_F(Seqn, TheRunLoopAssignsCallParametersWhenItStarts) {
  fldval v;
  v.setlong(77);
  fldval* values[1] = {&v};
  locptype callerloc;
  valpasstype byvalues(nullptr, callerloc, reinterpret_cast<uchar*>(values), -1);
  valpasstype none(nullptr, callerloc, nullptr, valpasstype::kEmptyList);
  struct row {
    valpasstype* parms;
    int32_t first;  // parameter 1 after the start
    int32_t count;  // parameter 255
  };
  const row rows[] = {{&byvalues, 77, 1}, {&none, 0, 0}, {nullptr, 0, 0}};
  for (const row& r : rows) {
    tqcSeqn run;
    run.setseqnrec(record(block({kOpProbe})), 1);
    run.rec->locvars = locals({{"p", kInteger, 1}, {"n", kInteger, 255}});
    run.setmessage(0, r.parms);
    EXPECT_EQ(run.exec1(nullptr, nullptr), kSeqnEnded);
    EXPECT_EQ(run.parmsset, 1);
    EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 1)), r.first);
    EXPECT_EQ(longof(getvar(run.loc, kFnLocalVar, 2)), r.count);
  }
}

TEST_F(Seqn, TheParameterListNamesEachParameterWithItsValue) {
  tqcSeqn run;
  run.setseqnrec(record(block({0})), 1);
  // Parameters 2 and 1 in reverse order of definition, and variables
  // without a parameter number after them.
  run.rec->locvars = locals({{"second", kInteger, 2},
                             {"first", kCharacter, 1},
                             {"plain", kInteger, 0},
                             {"other", kInteger, 0},
                             {"n", kInteger, 255}});
  fldval a, b;
  a.setchar(s255("one"), 0);
  b.setlong(2);
  fldval* values[2] = {&a, &b};
  ASSERT_EQ(run.setparameters(2, values), 0);
  lsttype* list = run.getParameterList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 2);  // the lines above the highest parameter are gone
  auto cell = [&](int32_t line, short col) {
    fldval v;
    list->getcval(line, col, kCharacter, 0, v);
    return textof(v);
  };
  EXPECT_EQ(cell(1, 1), "first");
  EXPECT_EQ(cell(2, 1), "second");
  EXPECT_NE(cell(1, 2).find("one"), std::string::npos);
  EXPECT_NE(cell(2, 2).find('2'), std::string::npos);
  delete list;

  // A method without parameters has no list.
  tqcSeqn none;
  none.setseqnrec(record(block({0})), 1);
  none.rec->locvars = locals({{"plain", kInteger, 0}});
  EXPECT_EQ(none.getParameterList(), nullptr);
}

// ---------------------------------------------------------------------------
// Loop stack rebuild

TEST_F(Seqn, LoopStackRebuildFromTheLinesBeforeThePosition) {
  // 1 Repeat, 2 -, 3 While, 4 -, 5 End While, 6 For, 7 -, 8 Until
  tqcSeqn run;
  run.setseqnrec(record(block({28, 0, 32, 0, 35, 169, 0, 29})), 1);
  struct row {
    int line;  // the next line to run
    short depth;
    std::vector<std::pair<int32_t, int16_t>> levels;
  };
  const row rows[] = {
      {1, 0, {}},
      {2, 1, {{posof(2), 2}}},
      {4, 2, {{posof(2), 2}, {-posof(3), 3}}},
      {6, 1, {{posof(2), 2}}},
      {7, 2, {{posof(2), 2}, {posof(7), 7}}},
      {9, 1, {{posof(2), 2}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    run.nextpos = posof(r.line);
    run.setrstk();
    EXPECT_EQ(run.rstkdepth, r.depth);
    EXPECT_EQ(run.lineno, r.line);
    for (size_t i = 0; i < r.levels.size(); ++i) {
      EXPECT_EQ(run.rstk[i + 1].pos, r.levels[i].first);
      EXPECT_EQ(run.rstk[i + 1].line, r.levels[i].second);
    }
  }
  // A method not started keeps an empty loop stack.
  run.nextpos = 0;
  run.rstkdepth = 3;
  run.setrstk();
  EXPECT_EQ(run.rstkdepth, 0);
}

TEST_F(Seqn, LoopStackRebuildStopsAtTenLevels) {
  std::vector<uint16_t> ops(12, 28);
  ops.push_back(0);
  tqcSeqn run;
  std::vector<uchar> bytes{0};
  for (uint16_t op : ops) bytes.insert(bytes.end(), {static_cast<uchar>(op >> 8), static_cast<uchar>(op), 0});
  run.setseqnrec(record(bytes), 1);
  run.nextpos = posof(13);
  run.setrstk();
  EXPECT_EQ(run.rstkdepth, kRstkLevels);
  EXPECT_EQ(run.rstk[kRstkLevels].pos, posof(11));
}

// ---------------------------------------------------------------------------
// Reversal buffer

namespace {

struct termcall {
  int32_t a;
  int32_t b;
  std::string payload;
  tqcSeqn* run;
};
std::vector<termcall>* gTermCalls = nullptr;

int16_t recordterm(const locptype& loc, tqcSstack*, int32_t a, int32_t b, uchar* payload, int32_t length) {
  gTermCalls->push_back({a, b, std::string(reinterpret_cast<char*>(payload), static_cast<size_t>(length)), loc.seqn});
  return 0;
}

}  // namespace

TEST_F(Seqn, ReversalRecordsOnlyInTheReversibleBlockOrWhenAlways) {
  std::vector<termcall> calls;
  gTermCalls = &calls;
  {
    tqcSeqn run;
    const uchar p[] = "xyz";
    EXPECT_EQ(run.addterm(recordterm, 1, 2, p, 3, 0, nullptr), 0);
    EXPECT_EQ(run.termcount(), 0);
    EXPECT_TRUE(run.termbuf.isnull());
    EXPECT_EQ(run.addterm(recordterm, 3, 4, p, 3, 1, nullptr), 0);
    EXPECT_EQ(run.termcount(), 1);
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].a, 3);
  EXPECT_EQ(calls[0].b, 4);
  EXPECT_EQ(calls[0].payload, "xyz");
  gTermCalls = nullptr;
}

TEST_F(Seqn, ReversalRecordsRunNewestFirstWithTheirPayloads) {
  std::vector<termcall> calls;
  gTermCalls = &calls;
  tqcSeqn* self = nullptr;
  {
    tqcSeqn run;
    self = &run;
    run.inrev = 1;
    // Payloads of odd and growing lengths, many records: the buffer grows.
    for (int i = 0; i < 300; ++i) {
      const std::string payload(static_cast<size_t>(i % 7) + static_cast<size_t>(i), static_cast<char>('a' + i % 26));
      hptr where;
      ASSERT_EQ(run.addterm(recordterm, i, -i, reinterpret_cast<const uchar*>(payload.data()),
                            static_cast<int32_t>(payload.size()), 0, &where),
                0);
      ASSERT_EQ(std::memcmp(where.address(), payload.data(), payload.size()), 0);
      ASSERT_EQ(where.offset % 2, 0);
    }
    EXPECT_EQ(run.termcount(), 300);
  }
  ASSERT_EQ(calls.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    const termcall& c = calls[static_cast<size_t>(299 - i)];
    EXPECT_EQ(c.a, i);
    EXPECT_EQ(c.b, -i);
    EXPECT_EQ(c.payload, std::string(static_cast<size_t>(i % 7) + static_cast<size_t>(i), static_cast<char>('a' + i % 26)));
    EXPECT_EQ(c.run, self);
  }
  gTermCalls = nullptr;
}

TEST_F(Seqn, ASavedVariableIsPutBackWhenTheMethodEnds) {
  // The variable: a local variable of a run that outlives the reversing one.
  tqcSeqn holder;
  holder.setseqnrec(new seqnrec, 1);
  holder.rec->locvars = locals({{"v", kCharacter, 0}});
  ASSERT_NE(dmcLoadlocals(holder.loc), nullptr);
  fldfnxn var;
  var.set(holder.loc, kFnLocalVar, 1);
  fldval before;
  before.setchar(s255("before"), 0);
  ASSERT_EQ(dmcPutfval(var, before), 0);
  {
    tqcSeqn run;
    EXPECT_EQ(run.addfnxn(var), 0);  // outside the block: nothing saved
    EXPECT_EQ(run.termcount(), 0);
    run.inrev = 1;
    EXPECT_EQ(run.addfnxn(var), 0);
    fldval during;
    during.setchar(s255("during"), 0);
    dmcPutfval(var, during);
    EXPECT_EQ(textof(getvar(holder.loc, kFnLocalVar, 1)), "during");
  }
  EXPECT_EQ(textof(getvar(holder.loc, kFnLocalVar, 1)), "before");
}
