// The fast form of a method: building it from the method record, the
// global index that shares one form among all runs of a method, releasing
// forms, and finding line numbers from positions.

#include "engine/method/fastseqn.h"

#include <atomic>
#include <cstring>
#include <new>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/ramindex.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/liveobjects.h"
#include "core/util/sets.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/tokens.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/keptline.h"
#include "engine/method/sqcflow.h"
#include "engine/seqnafter.h"
#include "engine/debugger.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/errors.h"

fastseqnindex* gFastseqnindex = nullptr;

namespace {
// Never destroyed: a form may end after the program's static objects have
// begun to go (a method run from an exit handler, a run stopped by a fatal
// error), and must still leave the registry.
liveregistry& forms() {
  static liveregistry* r = new liveregistry;
  return *r;
}
identcounter& formidents() {
  static identcounter c;
  return c;
}

// The methods this thread last found without a form, with the count of
// forms added at that time: a callee without one is asked about at every
// call, and the index's binary search would answer the same.
struct noform {
  const tqappfile* app = nullptr;
  int32_t cls = 0;
  short owner = 0;
  short method = 0;
  uint64_t added = 0;
  bool kept = false;
};
constexpr int kNoForms = 4;
thread_local noform tNoForms[kNoForms];
thread_local int tNoFormNext = 0;

bool knownwithout(const classref& cls, short owner, short method) {
  const uint64_t added = tqFastseqn::formsadded();
  for (const noform& m : tNoForms)
    if (m.kept && m.added == added && m.app == cls.app && m.cls == cls.cls && m.owner == owner && m.method == method)
      return true;
  return false;
}

void keepwithout(const classref& cls, short owner, short method, uint64_t added) {
  tNoForms[tNoFormNext] = noform{cls.app, cls.cls, owner, method, added, true};
  tNoFormNext = (tNoFormNext + 1) % kNoForms;
}
}  // namespace

// ---------------------------------------------------------------------------
// The index

fastseqnindex::fastseqnindex() {
  mIndex = new (std::nothrow) ramindexbin(kKeylen, mKey, 1);
  if (!mIndex) merror();
}

fastseqnindex::~fastseqnindex() { delete mIndex; }

void fastseqnindex::set(const classref& cls, short owner, short method, tqFastseqn* form) {
  std::memset(mKey, 0, sizeof mKey);
  const uint64_t app = reinterpret_cast<uintptr_t>(cls.app);
  for (int i = 0; i < 8; i++) mKey[i] = static_cast<uchar>(app >> (56 - 8 * i));
  const uint32_t c = static_cast<uint32_t>(cls.cls);
  mKey[8] = static_cast<uchar>(c >> 24);
  mKey[9] = static_cast<uchar>(c >> 16);
  mKey[10] = static_cast<uchar>(c >> 8);
  mKey[11] = static_cast<uchar>(c);
  mKey[12] = static_cast<uchar>(static_cast<uint16_t>(owner) >> 8);
  mKey[13] = static_cast<uchar>(owner);
  mKey[14] = static_cast<uchar>(static_cast<uint16_t>(method) >> 8);
  mKey[15] = static_cast<uchar>(method);
  mIndex->setitemno(form ? forms().ident(form) : 0);
}

tqFastseqn* fastseqnindex::findindex(int32_t& position) {
  hptr at;
  hptrlock lock;
  uchar* entries = nullptr;
  mIndex->checkhan(at, lock, entries);
  int32_t pos = -1;
  uchar* entry = nullptr;
  if (!mIndex->findindex(entries, 0, pos, entry)) {
    position = -1;
    return nullptr;
  }
  position = pos;
  return static_cast<tqFastseqn*>(forms().find(mIndex->getitemno(entry)));
}

void fastseqnindex::addindex() { mIndex->addindex(); }

void fastseqnindex::delindex() { mIndex->delindex(); }

void fastseqnindex::delindex(int32_t position) { mIndex->delindex(position); }

bool fastseqnindex::nextindex(int32_t& position, tqFastseqn*& form) {
  int32_t item = 0;
  const bool ok = mIndex->nextindex(position, &item);
  form = ok ? static_cast<tqFastseqn*>(forms().find(item)) : nullptr;
  return ok;
}

bool fastseqnindex::previndex(int32_t& position, tqFastseqn*& form) {
  int32_t item = 0;
  const bool ok = mIndex->previndex(position, &item);
  form = ok ? static_cast<tqFastseqn*>(forms().find(item)) : nullptr;
  return ok;
}

int32_t fastseqnindex::count() const { return mIndex->count(); }

// ---------------------------------------------------------------------------
// Forms

tqFastseqn::tqFastseqn(const classref& cls, short ownerid, short methodno)
    : fref(cls), owner(ownerid), method(methodno) {
  mIdent = formidents().next();
  forms().add(this, mIdent);
  seqnrec1 read;
  instfmt view(cls);
  if (view.getseqnrec1(ownerid, methodno, read))
    rec = static_cast<const seqnrec&>(read);
  build();
}

tqFastseqn::tqFastseqn(const classref& cls, short ownerid, short methodno, const seqnrec& source)
    : fref(cls), owner(ownerid), method(methodno) {
  mIdent = formidents().next();
  forms().add(this, mIdent);
  rec = source;
  build();
}

tqFastseqn::~tqFastseqn() {
  forms().remove(this);
  delete[] lines;
  delete[] positions;
}

bool tqFastseqn::isvalid(const tqFastseqn* form) { return form && forms().contains(form); }

void tqFastseqn::build() {
  const int32_t size = rec.getsize();
  const uchar* bytes = rec.bytes();
  // A damaged last line's header may run past the lines into the room of
  // the block beyond them: that room (the form's own copy) reads as zeros,
  // never as whatever the block held there.
  if (bytes && rec.block.size() > size)
    std::memset(rec.block.data() + size, 0, static_cast<std::size_t>(rec.block.size() - size));
  short n = 0;
  int32_t off = 0;
  uint16_t cmd;
  while (n < kMaxMethodLines && bytes && sqctype::next(bytes, size, off, cmd)) n++;
  lines = new (std::nothrow) sqctype2[n + 2];
  positions = new (std::nothrow) int32_t[n + 2]();
  if (!lines || !positions) merror();
  count = n;
  off = 0;
  for (short i = 1; i <= n; i++) {
    sqctype::next(bytes, size, off, cmd);
    positions[i] = off;
    lines[i].set(hptr{rec.block.phan(), off});
  }
  positions[n + 1] = size + 1;
  // Every line before the last ends where the next begins: its header held
  // a length within the lines, as the run loop's check asks.
  lastlength = n > 0 ? checkedlength(bytes, size, positions[n]) : 0;
  damaged = damagedline(rec);
}

namespace {

// The most columns a line's operands may have: the six fixed ones and the
// parameters after them.
constexpr int32_t kMaxOperandColumns = 1024;

bool isintegeritem(dfttype t) { return t == dftLong || t == dftSequence || t == dftByte || t == dftShort; }

// Whether a calculation item's bytes (the kind byte, then the tokens) read
// as a calculation of a kind the tokeniser writes. The bytes of SQL text
// and of a do-method target are taken as they are (their own readers bound
// what they read); those of every other kind must pass the token check.
bool soundcalc(const uchar* data, int32_t len) {
  if (len <= 1) return true;  // a kind without tokens reads as none
  const short kind = data[0];
  if (kind == kTokSql || kind == kCalcDoMethod) return true;
  const bool checked = kind == kTokSquare || kind == kTokWindowSquare || iscalckind(kind) ||
                       kind == kTokPlainText || kind == kTokKeyList || kind == kTokEventList ||
                       isparmlistkind(kind) || kind > kTokItemBase;
  return checked && checktokens(locptype{}, kind, data + 1, len - 1);
}

// Whether each column of a line's operand row holds what the line's readers
// take from it: a calculation in the main parameter and the parameters, an
// integer in the option flags, a field reference (or the 0 of a line whose
// operand is a number) in the field operands, an integer or a calculation in
// the operands as numbers. A column of another kind reads as empty, and the
// line would run as another line (a call without its target, a loop with
// another bound); the writer never stores one.
bool soundoperands(crbtype& row, const uchar* data, int32_t len) {
  const int32_t columns = crbitem::fieldcount(data, len);
  // Runs of absent columns may claim any number of them; no line has this
  // many (a parameter is a column), and the row reads columns by a short.
  if (columns < 0 || columns > kMaxOperandColumns) return false;
  if (!row.setrec(data, len, 0)) merror();
  row.recset(1);
  for (short c = 1; c <= columns; ++c) {
    dfttype t = dftNone;
    uchar* item = nullptr;
    int32_t n = 0;
    hptrlock lock;
    row.getrhandata(c, t, item, n, lock);
    if (t == dftNone) continue;
    bool sound = false;
    switch (c) {
      case kSqcColFlags: sound = isintegeritem(t); break;
      case kSqcColField1:
      case kSqcColField2:
        sound = isintegeritem(t) ||
                (t == dftCalculation &&
                 (n <= kShortRefLength || (item[0] == kTokFieldCalc && soundcalc(item, n))));
        break;
      case kSqcColNum1:
      case kSqcColNum2: sound = isintegeritem(t) || (t == dftCalculation && soundcalc(item, n)); break;
      default: sound = t == dftCalculation && soundcalc(item, n); break;
    }
    if (!sound) return false;
  }
  return true;
}

}  // namespace

short tqFastseqn::damagedline(const seqnrec& r) {
  const int32_t size = r.getsize();
  const uchar* bytes = r.bytes();
  if (!bytes || size <= 1) return 0;
  short err = 0;
  crbtype row(err);
  if (err) merror();
  int32_t pos = 1;
  for (short n = 1; n <= kMaxMethodLines && pos < size; n++) {
    const int32_t len = checkedlength(bytes, size, pos);
    if (len == 0) return n;
    const int32_t header = bytes[pos + 2] == sqctype::kMark16 ? 5 : bytes[pos + 2] == sqctype::kMark32 ? 7 : 3;
    if (len > header && !soundoperands(row, bytes + pos + header, len - header)) return n;
    pos += len;
  }
  return 0;
}

tqFastseqn* tqFastseqn::load(const classref& cls, short ownerid, short methodno, uchar create) {
  if (!gFastseqnindex) {
    if (!create) return nullptr;
    gFastseqnindex = new (std::nothrow) fastseqnindex();
    if (!gFastseqnindex) merror();
  }
  if (!create && knownwithout(cls, ownerid, methodno)) return nullptr;
  // Read before the search: a form added after it makes the memo stale.
  const uint64_t added = tqFastseqn::formsadded();
  gFastseqnindex->set(cls, ownerid, methodno, nullptr);
  int32_t position = -1;
  tqFastseqn* form = gFastseqnindex->findindex(position);
  if (!form && !create) keepwithout(cls, ownerid, methodno, added);
  if (form) {
    if (!form->marked) {
      form->usecount++;
      return form;
    }
    if (form->usecount > 0) return nullptr;
    deleet(position, form);
  } else if (position >= 0) {
    // An entry whose form is gone: drop it.
    gFastseqnindex->delindex(position);
  }
  if (!create) return nullptr;
  form = new (std::nothrow) tqFastseqn(cls, ownerid, methodno);
  if (!form) merror();
  gFastseqnindex->set(cls, ownerid, methodno, form);
  gFastseqnindex->addindex();
  sFormsAdded.fetch_add(1, std::memory_order_acq_rel);
  form->usecount = 1;
  return form;
}

short tqFastseqn::deleet(int32_t position, tqFastseqn* form) {
  if (!form) return 1;
  if (form->usecount > 0) {
    form->marked = 1;
    return 0;
  }
  if (gFastseqnindex && position >= 0) gFastseqnindex->delindex(position);
  delete form;
  return 1;
}

void tqFastseqn::release(const classref& cls, short ownerid, short methodno) {
  dropdecoded(cls, ownerid, methodno);
  if (!gFastseqnindex) return;
  gFastseqnindex->set(cls, ownerid, methodno, nullptr);
  int32_t position = -1;
  tqFastseqn* form = gFastseqnindex->findindex(position);
  if (form)
    deleet(position, form);
  else if (position >= 0)
    gFastseqnindex->delindex(position);
}

void tqFastseqn::unload() {
  if (usecount <= 0) return;
  usecount--;
  if (usecount == 0 && marked) release(fref, owner, method);
}

namespace {
template <typename Match>
void releasewhere(Match match) {
  if (!gFastseqnindex) return;
  int32_t position = -1;
  tqFastseqn* form = nullptr;
  while (gFastseqnindex->previndex(position, form)) {
    if (!form) {
      gFastseqnindex->delindex(position);
    } else if (match(form)) {
      tqFastseqn::deleet(position, form);
    }
  }
}
}  // namespace

void tqFastseqn::releaseall(const classref& cls) {
  dropdecoded(cls);
  releasewhere([&](tqFastseqn* f) { return f->fref.app == cls.app && f->fref.cls == cls.cls; });
}

void tqFastseqn::releaseall(tqappfile* app) {
  dropdecoded(app);
  releasewhere([&](tqFastseqn* f) { return f->fref.app == app; });
}

void tqFastseqn::deleetIndex() {
  dropdecoded();
  delete gFastseqnindex;
  gFastseqnindex = nullptr;
}

short tqFastseqn::getsqcline(int32_t position) const {
  if (position <= 1) return 1;
  if (position > rec.getsize()) return static_cast<short>(count + 1);
  short lo = 1, hi = count;
  while (lo <= hi) {
    const short mid = static_cast<short>((lo + hi) / 2);
    if (positions[mid] == position) return mid;
    if (positions[mid] < position)
      lo = static_cast<short>(mid + 1);
    else
      hi = static_cast<short>(mid - 1);
  }
  return static_cast<short>(count + 1);
}

// ---------------------------------------------------------------------------
// Scans over decoded lines

bool tqFastseqn::skipif(tqcSeqn* run, const set255& targets, short& found) {
  if (!run) return false;
  short nesting = 0;
  for (short i = run->lineno < 1 ? 1 : run->lineno; i <= count; i++) {
    const uint16_t op = lines[i].sqc;
    if (skipline(op, targets, nesting)) {
      run->curpos = positions[i];
      run->nextpos = positions[i + 1];
      run->lineno = static_cast<int16_t>(i + 1);
      found = static_cast<short>(op);
      return true;
    }
  }
  return false;
}

bool tqFastseqn::teston(tqcSeqn* run, short event, str255& text) {
  if (!run) return false;
  for (short i = run->lineno < 1 ? 1 : run->lineno; i <= count; i++) {
    const uint16_t op = lines[i].sqc;
    if (op == 258 || (op == 257 && lines[i].evaltestevent(event, text))) {
      run->curpos = positions[i];
      run->nextpos = positions[i + 1];
      run->lineno = static_cast<int16_t>(i + 1);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The fast run loop

namespace {
threadGMvars& gmof(tqcSstack* stack) { return stack && stack->gmvars ? *stack->gmvars : threadGMvars::current(); }

// Keeps a form alive while its run loop is on the stack: a release during a
// line only marks it, and the last user deletes it after the loop is done.
struct formhold {
  explicit formhold(tqFastseqn* f) : form(f) { form->usecount++; }
  ~formhold() { form->unload(); }
  formhold(const formhold&) = delete;
  formhold& operator=(const formhold&) = delete;
  tqFastseqn* form;
};
}  // namespace

[[gnu::hot]] int16_t tqFastseqn::exec(locptype& loc, tqcSeqn* run, tqcSstack* stack, short& lineNumber, int32_t& nextPosition,
                         int32_t& currentPosition) {
  if (marked) {
    run->clrssq();
    return kSeqnGoOn;
  }
  initsqcExecarr();
  formhold hold(this);
  const int16_t taskcount = gmof(stack).taskchanges;
  const int32_t seq = run->sequence;
  const sqchandler* table = sqcExecarr;
  // The thread's variables stay where they are for as long as it runs.
  threadDMvars& dm = threadDMvars::current();
  // What the lines know of their variables' places is kept from one line
  // to the next while the lines between run nothing; a thread stack may
  // give its turn to another between two lines, and rows may be freed.
  placescope scope;
  scope.dm = &dm;
  const bool turnshared = stack && stack->serverStack();
  placescopeslot places(run->lineplaces, &scope);
  for (;;) {
    if (lineNumber < 1) lineNumber = getsqcline(nextPosition);
    if (damaged && (lineNumber == damaged || (lineNumber > count && damaged > count))) [[unlikely]]
      return kErrDamagedLines;
    if (lineNumber > count) return kSeqnEnded;
    sqctype2& line = lines[lineNumber];
    const sqchandler handler = table[sqcslot(line.sqc)];
    if (handler == sqcNull) {
      currentPosition = nextPosition;
      lineNumber++;
      nextPosition = positions[lineNumber];
      continue;
    }
    if (marked) {
      run->clrssq();
      return kSeqnGoOn;
    }
    // After a line that ran nothing the location and the pending error are
    // as this loop set them before it.
    if (scope.startline(turnshared)) {
      dm.currloc = loc;
      if (stack) stack->pendingError = 0;
    }
    int16_t code = kSeqnGoOn;
    const short at = lineNumber;
    currentPosition = nextPosition;
    lineNumber++;
    nextPosition = positions[lineNumber];
    const bool kept = runkeptline(handler, line, loc, scope);
    if (!kept) {
      calclocscope scoped(&loc);
      code = handler(line, loc, stack);
    }
    const int16_t r = scope.endline() && code == kSeqnGoOn ? run->afterquietline(stack)
                                                           : run->afterline(stack, code, taskcount, seq, &rec, &dm);
    if (r >= 0) return r;
    // The debugger began to watch the main stack's lines (the stop key, a
    // breakpoint set meanwhile): the run goes on line by line.
    if (gDebugLines && gDebugOpen && stack == static_cast<tqcSstack*>(mainStack)) [[unlikely]]
      return kSeqnGoOn;
    // An End For that went round from what it kept to a calculation: whole
    // turns from here.
    if (kept && handler == sqcEndfor && lineNumber >= 1 && lineNumber < at &&
        table[sqcslot(lines[lineNumber].sqc)] == sqcCalc && run->rstkdepth > 0 && lineNumber == toplevel(run)->line) {
      const int16_t turns = keptturns(loc, run, stack, scope, turnshared, at);
      if (turns >= 0) return turns;
    }
  }
}

namespace {
// The most lines of a For's body that keptturns runs whole turns of.
constexpr short kKeptBody = 8;
}  // namespace

[[gnu::always_inline]] inline bool tqFastseqn::formstill(const placescope& scope) const {
  return !marked && !(scope.check.known && crbtype::freedcount() != scope.check.stamp);
}

void tqFastseqn::atline(tqcSeqn* run, short line) const {
  run->curpos = positions[line - 1];
  run->lineno = line;
  run->nextpos = positions[line];
}

void tqFastseqn::afterline(tqcSeqn* run, short line) const {
  run->curpos = positions[line];
  run->lineno = static_cast<int16_t>(line + 1);
  run->nextpos = positions[line + 1];
}

// The run is at the first line of the body of the innermost For, after its
// End For at line endfor went round from what it kept. While every body
// line is a calculation that runs from what it keeps in this period and the
// End For does too, each turn runs them in order, with the checks the run
// loop makes before and after a line that follows one that ran nothing,
// without finding each line and its handler again; the run's positions are
// set where the run loop would have them whenever it stops or gives the
// line back (-1: the run is then at that line, to be run as any line is).
// Once a whole turn ran so, on a stack that never gives its turn away, the
// turns after it are planned (plannedturns).
int16_t tqFastseqn::keptturns(const locptype& loc, tqcSeqn* run, tqcSstack* stack, placescope& scope,
                              bool turnshared, short endfor) {
  const short first = run->lineno;
  const short body = static_cast<short>(endfor - first);
  if (loc.seqn != run || damaged || turnshared || body < 1 || body > kKeptBody || endfor > count ||
      run->rstkdepth < 1 || toplevel(run)->line != first)
    return -1;
  const sqchandler* table = sqcExecarr;
  sqctype2* calcs[kKeptBody];
  for (short k = 0; k < body; ++k) {
    calcs[k] = &lines[first + k];
    if (table[sqcslot(calcs[k]->sqc)] != sqcCalc) return -1;
  }
  if (table[sqcslot(lines[endfor].sqc)] != sqcEndfor) return -1;
  // A stack that may give its turn to another between two lines is asked
  // after each of them, with the run where that line left it; on any other
  // the turns are planned, and once plannedturns finds they cannot be,
  // they go on turn by turn without asking it again.
  bool plannable = stack == nullptr || stack == static_cast<tqcSstack*>(mainStack);
  // The run is at each line before it runs, and after it while the checks
  // after a line are asked, as in the run loop.
  for (;;) {
    for (short k = 0; k <= body; ++k) {
      const short line = static_cast<short>(first + k);
      // What the run loop asks before a line that follows one that kept the
      // scope: the form still wanted, and the period going on.
      if (!formstill(scope)) return -1;
      scope.online = true;
      afterline(run, line);
      const bool done = k < body ? calckept(*calcs[k], run, scope) : endforkept(run, scope);
      if (!done) {
        scope.online = false;
        atline(run, line);
        return -1;
      }
      scope.endline();
      const int16_t r = run->afterquietline(stack);
      if (r >= 0) return r;
      // The loop is done: the run goes on after the End For.
      if (k == body && run->lineno != first) return -1;
    }
    ++kept.keptturns;
    if (plannable) {
      const int16_t r = plannedturns(run, stack, scope, calcs, first, endfor);
      if (r != -2) return r;
      plannable = false;
    }
  }
}

// The turns after one in which every line of the body and the End For ran
// from what it keeps. Until another line runs, nothing but these lines
// runs, and they store numbers only, each into the value the turn before
// stored into: what each found stays where it is (the period and the
// stretch go on, the values read are numbers where they lie, the For
// level stays). So each turn works each line's number, stores it straight
// into its value and steps the For variable, and the run loop's checks are
// made once a turn, before it (the form still wanted, no row freed) and
// after it (the run not cancelled); a line whose number cannot be worked so
// (a division by zero, say), or an End For with a break test due, is given
// back to the run loop with nothing done. A line counting with a whole
// number stores an integer each turn as the number stage does; one whose
// value changes kind (an integer past the integers goes on as a number) is
// given back too. The run's positions change only
// where the turns stop: the End For leaves them as they were at the turn
// before, and nothing looks at them meanwhile on a stack that never gives
// its turn away. -2 when what the lines keep is not what this needs (the
// caller goes on turn by turn); else as keptturns.
// Everything it calls is worked in line, so that its numbers stay in
// registers from one turn to the next.
[[gnu::hot, gnu::flatten]] int16_t tqFastseqn::plannedturns(tqcSeqn* run, tqcSstack* stack, placescope& scope,
                                                            sqctype2* const* calcs, short first, short endfor) {
  const short body = static_cast<short>(endfor - first);
  calcplaces* steps[kKeptBody];
  // Lines that work numbers only, never integers, take the turns that ask
  // nothing of integers.
  bool numbers = true;
  for (short k = 0; k < body; ++k) {
    calcplaces* places = calcs[k]->cplaces;
    if (!places) return -2;
    const bool number = places->stored.holds(places->row, calcs[k]->cxn, scope.quiet);
    if (!number && !places->stored.holdsint(places->row, calcs[k]->cxn, scope.quiet)) return -2;
    numbers = numbers && number && keptpairnumbers(*places);
    steps[k] = places;
  }
  rstklevel* top = toplevel(run);
  if (!top || !top->forval || !top->forvar || !top->forstore.holds(top->forrow, top->forvar->xn, scope.quiet))
    return -2;
  ++kept.planned;
  return numbers ? plannedloop<true>(run, stack, scope, steps, body, first, endfor, top)
                 : plannedloop<false>(run, stack, scope, steps, body, first, endfor, top);
}

// The turns plannedturns planned: each line's value worked and stored
// straight into the value before, the For variable stepped, until a line
// or the End For is given back or the loop ends. With numbers, the lines
// work numbers only and any other value gives the line back.
template <bool kNumbers>
[[gnu::always_inline]] inline int16_t tqFastseqn::plannedloop(tqcSeqn* run, tqcSstack* stack, placescope& scope,
                                                             calcplaces* const* steps, short body, short first,
                                                             short endfor, rstklevel* top) {
  for (;;) {
    if (!formstill(scope)) return -1;
    for (short k = 0; k < body; ++k) {
      double r = 0;
      short dp = 0;
      keptnumber& stored = steps[k]->stored;
      if constexpr (kNumbers) {
        if (!keptpairnumber(*steps[k], r, dp)) [[unlikely]] {
          atline(run, static_cast<short>(first + k));
          return -1;
        }
        stored.again(r, dp);
      } else {
        bool isint = false;
        if (!keptpairvalue(*steps[k], r, dp, isint) || isint != stored.whole()) [[unlikely]] {
          atline(run, static_cast<short>(first + k));
          return -1;
        }
        if (isint)
          stored.againint(static_cast<int32_t>(r));
        else
          stored.again(r, dp);
      }
    }
    double next = 0;
    const auto read = [top](double& x, short& dp) { return top->forval->inlinenum(x, dp); };
    const auto straight = [top](double n, short dp) {
      top->forstore.again(n, dp);
      return true;
    };
    if (!breakquiet() || !forstepby(*top, read, straight, next)) [[unlikely]] {
      atline(run, endfor);
      return -1;
    }
    const bool round = forround(run, *top, next);
    if (!round) afterline(run, endfor);
    const int16_t r = run->afterquietline(stack);
    if (r >= 0) return r;
    if (!round) return -1;
  }
}

// ---------------------------------------------------------------------------
// Asking for the fast form

void tqFastseqn::optimize(tqcSeqn* run, uchar on) {
  if (!run) return;
  if (!on) {
    run->optimise = 0;
    tqFastseqn::release(run->cref, run->owner, run->method);
    return;
  }
  if (run->owner >= 24576 && run->owner <= 32511) return;
  run->optimise = 1;
  if (!run->fast && run->linesready) run->clrssq();
}

void tqcSeqn::optimize(uchar on) { tqFastseqn::optimize(this, on); }

int16_t sqcOptimize(const locptype& loc, tqcSstack*, int32_t, int32_t, uchar*, int32_t) {
  if (tqcSeqn* run = loc.liverun()) run->optimize(0);
  return 0;
}

SQC_HANDLER(sqcOptimize) {
  (void)line;
  (void)stack;
  tqcSeqn* run = loc.liverun();
  if (!run || run->fast) return 0;
  if (run->inrev) {
    const int16_t err = run->addterm(static_cast<termfunction>(sqcOptimize), 226, 0, nullptr, 0, 0, nullptr);
    if (err) return err;
  }
  run->optimize(1);
  return 0;
}
