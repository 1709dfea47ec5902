// The web-client debugger window: method points in the client's terms and
// their list rows, the client's method stack shown row by row, the go
// point and the one-shot point, the breakpoints sent to the client, and
// the modal loop that holds the client until an operation is chosen.

#include "ide/methremote.h"

#include <string>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/util/resources.h"
#include "engine/debugger.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/dbgpane.h"
#include "library/fmtref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "library/inherit.h"
#include "library/instlib.h"
#include "platform/tqwnd.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/rtaskdebugview.h"

namespace {

// A client line from 1 to this can be turned into an offset by conv; for a line outside the range
// the offset stays 0.
constexpr int32_t kMostLines = 240;
// Why the client stopped: at a breakpoint, or by a step.
constexpr int32_t kResStoppedAtBreak = 20063, kResStoppedByStep = 20062;
constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage, kFirstDebuggerCommand = 3000;
// A row the list could not take.
constexpr int16_t kErrList = 1;
// Column 7 of a request or reply row packs two numbers: the level in the high 16 bits and the
// group in the low 16. Level 2 with group 5 is 0x20005, or 131077.
constexpr uint16_t kLevelShift = 16;
// The class type of remote forms.
constexpr fmtty kRemoteFormType = kFmtRemoteForm;

// The wait of the loop: it may run (and so leaves the stack, ending the
// loop) once an operation is chosen or the window has gone.
class remotewait : public tqcmd {
 public:
  // The window is known by its serial number and not by a pointer, so canexec can still ask about
  // it after it has been deleted.
  explicit remotewait(int32_t serial) : tqcmd(kCmdModal), mSerial(serial) {}
  uchar canexec() override { return done || !wndstate::windowExists(mSerial) ? 1 : 0; }
  // The command frees itself when it runs, so evLoop must not touch or delete it after a loop that
  // ended normally.
  void exec() override { delete this; }
  tqcmd* dup() const override { return new remotewait(mSerial); }
  bool done = false;

 private:
  int32_t mSerial;
};

// The field numbers of the levels that follow level in its instance's
// chain: how the client numbers a field's method group.
int32_t fieldsafter(superinst* level) {
  // Sums the field counts of the levels reached through getnext; level itself is not counted, and
  // a null level gives 0. With 3 and 4 fields on the two levels that follow, the result is 7.
  int32_t n = 0;
  for (superinst* s = level ? level->getnext() : nullptr; s; s = s->getnext()) {
    classholder fmt(s->getfref());
    if (fmt.get()) n += fmt->getfldcnt(0);
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------- method points

bool clientMethodPt::operator==(const clientMethodPt& o) const {
  // The valid flag is left out of the comparison: two points with the same numbers are equal even
  // when one is not valid.
  return form == o.form && clientGroup == o.clientGroup && group == o.group && method == o.method &&
         line == o.line && frame == o.frame && level == o.level;
}

namespace {
// The five numbers both row forms hold in a run of columns from first:
// form, client group, method, frame, line.
void readrun(clientMethodPt& p, lsttype* list, int32_t n, short first) {
  // The order here is the column order of the rows, so it must stay in step with the setlong calls
  // of addToList. From first = 2 the run is columns 2 to 6, from first = 3 columns 3 to 7.
  int32_t* const into[] = {&p.form, &p.clientGroup, &p.method, &p.frame, &p.line};
  for (short k = 0; k < 5; ++k) *into[k] = wire::getlong(list, n, static_cast<short>(first + k));
  p.valid = true;
}
}  // namespace

void clientMethodPt::setFromList(lsttype* list, int32_t n) {
  readrun(*this, list, n, 2);
  // Unsigned, so that the shift below brings the level down without copying a sign bit into it.
  const auto packed = static_cast<uint32_t>(wire::getlong(list, n, 7));
  group = static_cast<int32_t>(packed & 0xFFFF);
  level = static_cast<int32_t>(packed >> kLevelShift);
}

// Writes the layout setFromList reads, in a new row of the kind given. Returns 0, or kErrList when
// the row could not be added.
int16_t clientMethodPt::addToList(lsttype* list, int32_t kind) const {
  const int32_t n = wire::addrow(list, kind);
  if (n <= 0) return kErrList;
  wire::setlong(list, n, 2, form);
  wire::setlong(list, n, 3, clientGroup);
  wire::setlong(list, n, 4, method);
  wire::setlong(list, n, 5, frame);
  wire::setlong(list, n, 6, line);
  // The mask keeps a negative or large group from spilling into the level's bits.
  wire::setlong(list, n, 7, static_cast<int32_t>(static_cast<uint32_t>(level) << kLevelShift | (group & 0xFFFF)));
  return 0;
}

// A stack row has its run one column further right than a request row, and holds level and group
// unpacked in columns 8 and 9.
void clientMethodPt::setFromStackList(lsttype* list, int32_t n) {
  readrun(*this, list, n, 3);
  level = wire::getlong(list, n, 8);
  group = wire::getlong(list, n, 9);
}

// ---------------------------------------------------------------- the window

tqfRemoteDbg::tqfRemoteDbg(const fmtref& cls, short group, short method) : tqfMethodEditor(cls, group, method) {
  setdebugreadonly(true);
}

tqfRemoteDbg::~tqfRemoteDbg() {
  // The client goes on from where it is; nothing of the stack stays shown.
  if (mLoop) endloop(kOpEnd);
  setStackList(nullptr);
  // This comes after endloop, which has just put kOpEnd here. The waiting evLoop doesn't read it:
  // once the window is gone it answers kOpEnd by itself.
  sDebugOp = kOpGo;
}

// Finds the instance level a client's point lies in and gives the same point in the server's
// terms. A null result means the form or level was not found, and out is then empty. A level with
// an offset of 0 means the method was found but not a position for the line.
superinst* tqfRemoteDbg::conv(rtaskinst* task, const clientMethodPt& point, seqpt& out) {
  out = seqpt{};
  rforminst* form = task ? task->findForm(point.form, false) : nullptr;
  if (form == nullptr) return nullptr;
  // Level 0 stands for the form itself; other numbers are looked up among its superclass levels.
  superinst* level = point.level ? form->getsuperinst(static_cast<short>(point.level)) : form;
  if (level == nullptr) return nullptr;
  const fmtref& cls = level->getfref();
  out.app = cls.app;
  out.cls = cls.cls;
  out.group = static_cast<short>(point.group);
  // The client counts methods from 1 and seqpt from 0: the client's method 3 is method 2 here.
  // addBreakPts adds the 1 back.
  out.method = static_cast<short>(point.method - 1);
  seqnrec1 rec;
  if (point.line >= 1 && point.line <= kMostLines && instfmt(cls).getseqnrec1(out.group, out.method, rec))
    out.offset = tqcSeqn::lineposition(rec, static_cast<short>(point.line));
  return level;
}

// Fills the reply with the one-shot point first, then a row per usable breakpoint, then one
// options row. An error stops it at once, leaving the rows already added in the reply.
int16_t tqfRemoteDbg::addBreakPts(tqfRemoteDbg* window, rtaskinst* task, lsttype* reply, rforminst* form) {
  if (window && window->mIntBreakPt.valid) {
    // Cleared before it is added, so the one-shot point goes into one reply only.
    window->mIntBreakPt.valid = false;
    if (const int16_t err = window->mIntBreakPt.addToList(reply, kRowInternal)) return err;
  }
  const seqpt* table = nullptr;
  int32_t count = 0;
  qdebugger::getbrkpts(table, count);
  for (int32_t n = 0; n < count; ++n) {
    const seqpt& b = table[n];
    if (b.disabled) continue;
    const fmtref cls{b.app, b.cls};
    if (!fmtref::isvalid(cls) || instclasstype(cls) != kRemoteFormType) continue;
    superinst* level = nullptr;
    // With a form given, only breakpoints in that form's own class chain are sent; otherwise the
    // task's forms are searched. With neither, level stays null and the breakpoint is skipped.
    if (form) {
      level = form->getsuperinst(cls);
    } else if (task) {
      task->findForm(cls, &level);
    }
    if (level == nullptr) continue;
    seqnrec1 rec;
    if (!instfmt(cls).getseqnrec1(b.group, b.method, rec)) continue;
    const short line = rec.linefromoff(b.offset);
    // The client is told lines, not offsets, so a breakpoint whose offset matches no line can't be
    // sent.
    if (line <= 0) continue;
    // The breakpoint may lie in a superclass level, but the client identifies the whole form, so
    // the form at the top of the level is looked up for its ident.
    appinst* top = superinst::wholeof(level);
    auto* owner = dynamic_cast<rforminst*>(top);
    if (owner == nullptr) continue;
    clientMethodPt p;
    p.form = owner->formident;
    p.level = level->getlevel();
    p.group = b.group;
    // Group 0 is the same on both sides. A field's group is moved up by the fields of the levels
    // that follow: group 2 with 7 such fields becomes client group 9.
    p.clientGroup = b.group == 0 ? 0 : b.group + fieldsafter(level);
    p.method = b.method + 1;
    p.line = line;
    if (const int16_t err = p.addToList(reply, b.onetime ? kRowOneTime : kRowBreak)) return err;
  }
  // The options row is sent even when there are no breakpoints.
  const int32_t n = wire::addrow(reply, kRowOptions);
  if (n <= 0) return kErrList;
  wire::setlong(reply, n, 2, qdebugger::testgnum(1913));
  wire::setlong(reply, n, 3, qdebugger::testgnum(1901));
  return 0;
}

// The trace point is set whether or not a window is open; a window, when given, is also moved to
// the method and line. A point that conv can't place changes nothing.
void tqfRemoteDbg::setTracePt(tqfRemoteDbg* window, rtaskinst* task, const clientMethodPt& point) {
  seqpt at;
  superinst* level = conv(task, point, at);
  if (level == nullptr) return;
  qdebugger::addtracept(at, nullptr, 0);
  if (window == nullptr) return;
  window->setdebuginst(level);
  window->setcf0(window->findcf0(at.group, at.method), window->lineatoffsetof(at));
}

short tqfRemoteDbg::lineatoffsetof(const seqpt& at) {
  seqnrec1 rec;
  if (!instfmt(fmtref{at.app, at.cls}).getseqnrec1(at.group, at.method, rec)) return 0;
  return at.offset > 0 ? rec.linefromoff(at.offset) : 0;
}

// ---------------------------------------------------------------- the stack

superinst* tqfRemoteDbg::rowpoint(int32_t n, clientMethodPt& point, seqpt& at) {
  // Cleared first, so a row out of range leaves an empty, invalid point. When the row exists but
  // its level can't be found, the result is null too, yet point holds the row's numbers; at is set
  // only once conv is reached.
  point = clientMethodPt{};
  if (mStack == nullptr || n < 1 || n > mStack->linecnt()) return nullptr;
  point.setFromStackList(mStack, n);
  return conv(mTask, point, at);
}

int32_t tqfRemoteDbg::stackrows() const { return mStack ? mStack->linecnt() : 0; }

// Keeps the pointer without copying or freeing the list, so it must be dropped with a null call
// before the list goes away; stop does this after its loop.
void tqfRemoteDbg::setStackList(lsttype* stack) {
  if (stack) {
    mStack = stack;
    // Without this, setStackLine would return early when row 1 of the previous list was the one
    // shown, and the new list's first row would not be read.
    mStackLine = 0;
    setStackLine(1, true, true);
  } else {
    setStackLine(0, false, true);
    mStack = nullptr;
  }
}

void tqfRemoteDbg::setStackLine(int32_t line, bool setGoPoint, bool select) {
  if (line == mStackLine) return;
  mStackLine = line;
  if (line == 0 || mStack == nullptr) return;
  seqpt at;
  superinst* level = rowpoint(line, mStackPoint, at);
  // Done before the level is tested, so the client can go on from a row whose class level can't be
  // found here.
  if (setGoPoint) mGoPoint = mStackPoint;
  if (level == nullptr) return;
  if (select) {
    setdebuginst(level);
    if (at.app == mRef.app && at.cls == mRef.cls) setcf0(findcf0(at.group, at.method), lineatoffsetof(at));
  }
  tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
  refreshmarks();
}

// Searches from row 1, so a method that is on the stack several times gives its lowest-numbered
// row. Returns 0 when it isn't there.
int32_t tqfRemoteDbg::findStackLine(const fmtref& cls, short group, short method) {
  for (int32_t n = 1; mStack && n <= mStack->linecnt(); ++n) {
    clientMethodPt p;
    seqpt at;
    if (rowpoint(n, p, at) && at.app == cls.app && at.cls == cls.cls && at.group == group && at.method == method)
      return n;
  }
  return 0;
}

bool tqfRemoteDbg::getSelPt(clientMethodPt& point) {
  short group = 0, method = 0;
  if (!convsfldmode(currentnode(), group, method)) return false;
  const int32_t n = findStackLine(mRef, group, method);
  if (n == 0) return false;
  seqpt at;
  rowpoint(n, point, at);
  point.line = currentline();
  return true;
}

void tqfRemoteDbg::setClientGoPoint() {
  clientMethodPt p;
  // When the method shown is not on the stack the old go point stays, and a go command given next
  // goes on from there.
  if (!getSelPt(p)) return;
  mGoPoint = p;
  refreshmarks();
}

void tqfRemoteDbg::setIntBreakPt(bool callerLine) {
  mIntBreakPt = clientMethodPt{};
  if (!callerLine) {
    // If this finds nothing the point stays invalid, and addBreakPts then sends no one-shot row.
    getSelPt(mIntBreakPt);
    return;
  }
  seqpt at;
  // The caller is the row after the current one. With 3 rows and row 2 current it is row 3; with
  // row 3 current there is none, and the point stays invalid.
  if (mStack && mStackLine >= 1 && mStackLine < mStack->linecnt()) rowpoint(mStackLine + 1, mIntBreakPt, at);
}

tqfRemoteDbg* tqfRemoteDbg::oftask(const rtaskinst* task) {
  // A window whose task has closed holds a null mTask, so a null task must not be matched against
  // the windows.
  if (task == nullptr) return nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (auto* d = dynamic_cast<tqfRemoteDbg*>(w->wfld); d && d->mTask == task) return d;
  return nullptr;
}

// ---------------------------------------------------------------- the loop

int32_t tqfRemoteDbg::stop(rtaskinst* task, lsttype* stack, int32_t previousOp, clientMethodPt& point) {
  // Set before the stack is shown, because rowpoint looks up the forms of its rows through mTask.
  mTask = task;
  mTaskId = task ? task->ident() : 0;
  settitle();
  setStackList(stack);
  // (After the stack: showing its method shows the method's description.)
  setDebugStatus(previousOp == 0 || previousOp == kOpGo ? kResStoppedAtBreak : kResStoppedByStep);
  const int32_t op = evLoop(point);
  // The window can be closed while the loop runs, so this object is tested before it is used
  // again.
  if (tqfld::isValid(this)) setStackList(nullptr);
  return op;
}

// Blocks until an operation is chosen, handling events meanwhile. Returns the operation and sets
// point to the go point; on the kOpEnd returns inside this function point is left as it was.
int32_t tqfRemoteDbg::evLoop(clientMethodPt& point) {
  sDebugOp = 0;
  tqwnd* w = getwnd();
  if (w == nullptr || mainStack == nullptr) return kOpEnd;
  const int32_t serial = w->waunq;
  auto* wait = new remotewait(serial);
  mLoop = wait;
  mainStack->pushModal(wait);
  const bool ended = eventloop(wait);
  if (!ended) {
    // Nothing can bring the developer's choice: the client is told to end.
    {
      // The wait never ran, so it is still on the stack: it is taken off under the lock before it
      // is deleted, or the stack would keep a dangling pointer.
      threadCritical crit;
      mainStack->unlink(wait);
    }
    delete wait;
    mLoop = nullptr;
    return kOpEnd;
  }
  // Must come before any use of a member on this path: with the window gone this object may be
  // gone too, which is why the serial is a local.
  if (!wndstate::windowExists(serial)) return kOpEnd;
  mLoop = nullptr;
  if (mTask && !appinst::isvalid(mTask, mTaskId, 1, 0)) {
    // The task closed meanwhile: there is no client to go on.
    mTask = nullptr;
    setDebugStatus(0);
    return kOpEnd;
  }
  setDebugStatus(0);
  // A quit that cando held back is put on the stack now that the loop has been left; release hands
  // the stack its ownership.
  if (mSaved) {
    mainStack->push(mSaved.release());
    return kOpEnd;
  }
  if (sDebugOp == kOpStep || sDebugOp == kOpStepOver) setTracePt(this, mTask, mGoPoint);
  point = mGoPoint;
  refreshmarks();
  return sDebugOp;
}

// Only records the choice and lets the wait run; evLoop returns later, when its event loop finds
// the wait ready. With no loop running, just the operation is stored.
void tqfRemoteDbg::endloop(int32_t op) {
  sDebugOp = op;
  if (auto* wait = static_cast<remotewait*>(mLoop)) wait->done = true;
}

// A quit can't run under a waiting loop, so the first waiting window keeps a copy and ends its
// loop, and false refuses the command for now. One call ends one loop, even if more windows wait.
// Other commands pass.
bool tqfRemoteDbg::cando(tqcmd* command) {
  auto* gnum = dynamic_cast<tqcGnum*>(command);
  if (gnum == nullptr || gnum->number != kGnumQuit) return true;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    auto* d = dynamic_cast<tqfRemoteDbg*>(w->wfld);
    if (d == nullptr || d->mLoop == nullptr) continue;
    d->mSaved.reset(command->dup());
    d->endloop(kOpEnd);
    return false;
  }
  return true;
}

// Returns true when the command was dealt with here, even if it had no effect, such as a move past
// either end of the stack; false leaves it to the base editor.
bool tqfRemoteDbg::remotecommand(int32_t line, bool shift) {
  switch (line) {
    case 3001: case 3002: case 3003: case 3004: endloop(line - 3000); return true;
    case 3005: case 3121: setClientGoPoint(); endloop(kOpGo); return true;
    // The last digit is the operation: 3122 sets the go point and ends the loop with operation 2,
    // as 3002 does without moving the go point.
    case 3122: case 3123: case 3124: setClientGoPoint(); endloop(line - 3120); return true;
    case 3103: setClientGoPoint(); return true;
    case 3141: case 3144: setIntBreakPt(false); endloop(line == 3141 ? kOpGo : kOpTrace); return true;
    case 3161: case 3164: setIntBreakPt(true); endloop(line == 3161 ? kOpGo : kOpTrace); return true;
    case 3341: endloop(kOpClearStack); return true;
    case 3421: endloop(kOpEnd); return true;
    case 3342: case 3343: {
      const int32_t to = mStackLine + (line == 3342 ? 1 : -1);
      if (mStack && to >= 1 && to <= mStack->linecnt()) setStackLine(to, false, true);
      return true;
    }
    case 3101: case 3102: case 3301: case 3302: {
      const int32_t shown = mStackLine;
      // The stack row is dropped while the ordinary debugger command runs, so getDbgFlags adds no
      // marks. It also lets the call after the command select the row again, which would otherwise
      // return early as unchanged.
      setStackLine(0, false, true);
      qdebugger::command(static_cast<int16_t>(line), 0, 1, shift ? 1 : 0, nullptr);
      setStackLine(shown, false, true);
      return true;
    }
    default: break;
  }
  // The menu's stack lines: the number above kFirstStackLine is the row. One beyond the list is
  // ignored but still counts as handled.
  if (line > kFirstStackLine && line <= kFirstStackLine + kStackMenuLines) {
    if (mStack && line - kFirstStackLine <= mStack->linecnt()) setStackLine(line - kFirstStackLine, false, true);
    return true;
  }
  return false;
}

// Adds the client's position to the line's own marks. The go point is tested first, so a line that
// is both gets the go mark alone.
uint16_t tqfRemoteDbg::getDbgFlags(short n, uint16_t own) {
  if (mStack == nullptr || mStackLine == 0) return own;
  short group = 0, method = 0;
  if (!convsfldmode(currentnode(), group, method)) return own;
  const auto shows = [&](const clientMethodPt& p) { return p.group == group && p.method == method + 1; };
  clientMethodPt row;
  seqpt at;
  if (!rowpoint(mStackLine, row, at)) return own;
  if (row.form == mGoPoint.form && shows(mGoPoint) && shows(row) && n == mGoPoint.line) return own | kMarkCurrentGo;
  if (mGoPoint.frame != mStackPoint.frame && row.form == mStackPoint.form && shows(mStackPoint) && shows(row) &&
      n == mStackPoint.line)
    return own | kMarkCurrent;
  return own;
}

void tqfRemoteDbg::paneLine(tqfld* pane, int32_t line, bool twice) {
  // The base goes first because it changes the method shown, which currentnode is asked for below.
  tqfMethodEditor::paneLine(pane, line, twice);
  if (pane != procslist() || mStack == nullptr) return;
  short group = 0, method = 0;
  if (!convsfldmode(currentnode(), group, method)) return;
  // The editor already shows the method, so the row is not selected again, and the go point stays.
  // A method not on the stack leaves the current row as it is.
  if (const int32_t row = findStackLine(mRef, group, method)) setStackLine(row, false, false);
}

void tqfRemoteDbg::setDebugStatus(int32_t res) {
  str255 t;
  if (res) rstr(res, t);
  setstatus(std::string(t.view()));
}

void tqfRemoteDbg::settitle() {
  superinst* inst = debuginst();
  if (mTask == nullptr || inst == nullptr) {
    tqfMethodEditor::settitle();
    return;
  }
  str255 title, task, cls;
  rstr(kResTitle, title);
  const fmtref& taskcls = mTask->getfref();
  const fmtref& instcls = inst->getfref();
  if (taskcls.app) taskcls.app->getname(taskcls.cls, task);
  if (instcls.app) instcls.app->getname(instcls.cls, cls);
  // The inserts fill the title in order: the task's class name first, then that of the instance
  // shown.
  title.insertstr(task);
  title.insertstr(cls);
  mTitle = title;
  if (tqwnd::isValid(getwnd())) getwnd()->settitle(std::string(mTitle.view()));
}

intptr_t tqfRemoteDbg::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  const bool debuggerline = message == kMsgMenuCommand && wParam > kFirstDebuggerCommand;
  // Command numbers above 3000 are tried here first, and those remotecommand doesn't know go on to
  // the base editor.
  if (debuggerline && remotecommand(static_cast<int32_t>(wParam), isshift())) return 1;
  return tqfMethodEditor::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- the server's requests

namespace {

// What the server's debugging requests reach: the task's window.
class remoteanswers : public rdebugview {
 public:
  void tracepoint(rtaskinst* task, lsttype* request, int32_t line, lsttype* reply) override {
    clientMethodPt p;
    p.setFromList(request, line);
    tqfRemoteDbg* window = tqfRemoteDbg::oftask(task);
    if (window) window->setDebugStatus(0);
    tqfRemoteDbg::setTracePt(window, task, p);
    // Follows setTracePt, which sets the instance the title names.
    if (window) window->settitle();
    p.addToList(reply, kRowPoint);
  }
  int32_t breakpoint(rtaskinst* task, lsttype* request, int32_t line, lsttype* stack, lsttype* reply) override {
    clientMethodPt p;
    p.setFromList(request, line);
    seqpt at;
    superinst* level = tqfRemoteDbg::conv(task, p, at);
    // A point that can't be placed does not hold the client: it goes on at once, with no row in
    // the reply.
    if (level == nullptr) return tqfRemoteDbg::kOpGo;
    tqfRemoteDbg* window = tqfRemoteDbg::oftask(task);
    if (window == nullptr) {
      window = new tqfRemoteDbg(fmtref{at.app, at.cls}, at.group, at.method);
      if (window->getwnd() == nullptr) return tqfRemoteDbg::kOpGo;
    } else if (tqwnd* w = window->getwnd()) {
      w->tofront(1, 1);
    }
    // Set before stop, whose title names this instance.
    window->setdebuginst(level);
    const int32_t op = window->stop(task, stack, tqfRemoteDbg::debugOp(), p);
    // stop has changed p to the go point, so this row tells the client where to go on from; when
    // it is to end there is no such point.
    if (op != tqfRemoteDbg::kOpEnd) p.addToList(reply, kRowPoint);
    return op;
  }
  int16_t breakpoints(rtaskinst* task, lsttype* reply, rforminst* form) override {
    return tqfRemoteDbg::addBreakPts(tqfRemoteDbg::oftask(task), task, reply, form);
  }

 private:
  // The reply row of the point the client goes on from.
  static constexpr int32_t kRowPoint = 101;
};

// Initialising this constant installs the answers. They are static because the pointer handed over
// must outlive the lambda.
const bool gInstalled = [] {
  static remoteanswers answers;
  setrdebugview(&answers);
  return true;
}();

}  // namespace
