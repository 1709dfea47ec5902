// The server queue and its thread, the queued messages and the commands
// that run them, instance closes on thread stacks, and the thread command
// group 1835 to 1839.

#include "server/tqlistener.h"

#include <chrono>

#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/instance.h"
#include "platform/evloop.h"
#include "platform/locale.h"
#include "platform/xthread.h"
#include "server/comm.h"
#include "server/commserver.h"
#include "server/rtask.h"
#include "server/taskinst.h"
#include "server/webtext.h"
#include "server/wslog.h"

// Carries received messages to the method thread stacks and their replies back. queueMessage links
// an entry and tries to push it at once; the stack that takes it runs tqcCOMMmessage::exec, which
// marks the entry done and wakes the queue's thread, whose processMessages sends the reply and
// frees the entry. Messages queued while the server is stopped skip the stacks and are answered
// with an error. The main stack starts and stops all this through commands 1838 and 1839, and a
// stopped queue is kept for the next start.
tqListener* gListener = nullptr;
uchar gCOMMexecuteNow = 0;

namespace {

constexpr int16_t kErrNoThread = 25172;
constexpr int16_t kErrNotMainStack = 25171;
constexpr int32_t kKindLoadStats = 15;
constexpr int32_t kKindError = 99;
constexpr int32_t kKindWsPost = 27;
constexpr int32_t kKindWsFault = 29;
constexpr int32_t kResStopped = 17234;
constexpr int32_t kMaxErrorChars = 255;

// The queued message each thread stack runs (its thread's own).
thread_local tqCOMMmessage* tCurrent = nullptr;

}  // namespace

tqCOMMmessage* currentQueuedMessage() { return tCurrent; }

// ===================================================================== entries

tqCOMMmessage::tqCOMMmessage(tqListener* q, COMMmsgInfo* r, bool o)
    : queue(q), record(r), owned(o), ticks(r ? r->ticks : 0) {}

tqCOMMmessage::~tqCOMMmessage() {
  if (owned) delete record;
}

// Callers hold the critical region, so exec cannot mark the entry done and clear its stack before
// the stack is stored here. With no idle stack the entry stays unpushed and not done, and
// processMessages tries it again on a later pass.
void tqCOMMmessage::tryToPush() {
  if (stack || done) return;
  auto* cmd = new tqcCOMMmessage(this);
  tqcSstack* s = tqcTstack::threadedPush(cmd, 0, 0);
  if (!s) {
    delete cmd;
    return;
  }
  stack = s;
  // The stack runs once it has the turn: given now unless the stack that
  // has it is busy (it passes the turn on at its next time slice).
  tqcTstack::selectCurstack(0);
}

void tqCOMMmessage::setResponse(int32_t kind, const uchar* data, int32_t length) {
  threadCritical crit;
  // The first error stays: a method that fails and then still sets an ordinary reply does not hide
  // its failure.
  if (replySet && (replyKind == kKindError || replyKind == kKindWsFault)) return;
  replySet = true;
  replyKind = kind;
  // No data or a length of 0 still counts as a reply, an empty one; sendResponse then does not put
  // its error in place.
  if (data && length > 0)
    reply.assign(data, data + length);
  else
    reply.clear();
}

void tqCOMMmessage::setRemoteError(const std::string& platformText) {
  if (record && (record->kind & 0xFFFF) == kKindWsPost) {
    const std::string fault = COMMconnection::buildSoapFault(true, webtext::utf8(str255(platformText.c_str(), kCsetPlatform)));
    setResponse(kKindWsFault, reinterpret_cast<const uchar*>(fault.data()), static_cast<int32_t>(fault.size()));
    return;
  }
  // An error text is cut to 255 bytes, so 300 bytes are sent as 255; the SOAP fault above is not
  // cut here.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(platformText.size(), kMaxErrorChars));
  setResponse(kKindError, reinterpret_cast<const uchar*>(platformText.data()), n);
}

void tqCOMMmessage::sendResponse() {
  if (!done || replySent) return;
  // Set even when there is no record to answer, because processMessages frees only entries that
  // are both done and sent.
  replySent = true;
  if (!record) return;
  if (!replySet) {
    // A message that never ran (the server's threads were stopped) or set
    // no reply is answered all the same, with an error that says so.
    const std::string text = webtext::platform(webtext::res(kResStopped));
    replyKind = kKindError;
    reply.assign(text.begin(), text.end());
    if (reply.size() > static_cast<size_t>(kMaxErrorChars)) reply.resize(kMaxErrorChars);
  }
  COMMsendResponse(record, replyKind, reply.data(), static_cast<int32_t>(reply.size()));
}

// ===================================================================== the queue

tqListener::tqListener(short& error) {
  error = 0;
  mHandle = XThread_CreateThread(
      [](void* self) -> int32_t {
        static_cast<tqListener*>(self)->waitloop();
        return 0;
      },
      this, kStackBytes, nullptr);
  // The caller then deletes the object, and the destructor skips the wait because the handle is 0.
  if (mHandle == 0) error = kErrNoThread;
}

tqListener::~tqListener() {
  mQuit = true;
  wake();
  if (mHandle) {
    XThread_WaitForCompletion(mHandle);
    XThread_DisposeThread(mHandle);
  }
  // Entered only after the thread has ended: waiting for it inside the region would deadlock if it
  // were about to enter processMessages.
  threadCritical crit;
  while (mFirst) remove(mFirst);
}

void tqListener::wake() {
  {
    std::lock_guard<std::mutex> g(mWakeLock);
    // The flag keeps a wake that comes while the thread is busy, when nobody waits on the
    // condition.
    mWoken = true;
  }
  mWakeCond.notify_one();
}

void tqListener::waitloop() {
  while (!mQuit) {
    {
      // The one-second timeout only looks at the two flags again; without a wake no pass over the
      // queue is made.
      std::unique_lock<std::mutex> lk(mWakeLock);
      while (!mWoken && !mQuit) mWakeCond.wait_for(lk, std::chrono::milliseconds(1000));
      // Cleared before the pass, so a message queued during it causes another pass.
      mWoken = false;
    }
    if (mQuit) break;
    processMessages();
    std::this_thread::yield();
  }
}

void tqListener::queueMessage(COMMmsgInfo* record, bool owned) {
  threadCritical crit;
  auto* e = new tqCOMMmessage(this, record, owned);
  e->prev = mLast;
  if (mLast)
    mLast->next = e;
  else
    mFirst = e;
  mLast = e;
  // When the server is not running the entry is done from the start, without a reply, and the next
  // pass answers it with the stopped error.
  if (mStarted)
    e->tryToPush();
  else
    e->done = true;
  crit.clear();
  wake();
}

// Called inside the critical region; the entry is deleted, so callers must have read its next
// pointer before.
void tqListener::remove(tqCOMMmessage* e) {
  if (e->prev)
    e->prev->next = e->next;
  else
    mFirst = e->next;
  if (e->next)
    e->next->prev = e->prev;
  else
    mLast = e->prev;
  if (e->record && (e->record->kind & 0xFFFF) != kKindLoadStats) {
    const int64_t d = static_cast<int64_t>(TickCount()) - static_cast<int64_t>(e->ticks);
    // At least one tick counts for each message: queued at tick 1000 and removed at 1040 adds 40,
    // removed within the same tick adds 1.
    mTicks += static_cast<int32_t>(std::max<int64_t>(d < 0 ? -d : d, 1));
    ++mServed;
  }
  delete e;
}

void tqListener::processMessages() {
  threadCritical crit;
  for (tqCOMMmessage* e = mFirst; e;) {
    // Read first, since remove may delete the entry.
    tqCOMMmessage* after = e->next;
    if (!e->stack && !e->done)
      e->tryToPush();
    else if (e->done && !e->replySent)
      e->sendResponse();
    // Not part of the chain above, so that an entry answered in this pass is also freed in it.
    if (e->done && e->replySent) remove(e);
    e = after;
  }
}

void tqListener::takeStats(int32_t& served, int32_t& ticks) {
  threadCritical crit;
  served = mServed;
  ticks = mTicks;
  mServed = mTicks = 0;
}

int32_t tqListener::queued() {
  threadCritical crit;
  int32_t n = 0;
  for (tqCOMMmessage* e = mFirst; e; e = e->next) ++n;
  return n;
}

int16_t tqListener::startServer() {
  if (mStarted) return 0;
  if (int16_t err = tqcTstack::constructStacks()) return err;
  // Set before the communication side starts, so that a message arriving at once is pushed and not
  // answered as stopped.
  mStarted = true;
  COMMstartServer();
  return 0;
}

void tqListener::stopServer(bool quit, bool clearStacks) {
  if (mStarted) {
    if (clearStacks) {
      {
        threadCritical crit;
        for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) t->forceclear();
      }
      // Runs outside the region entered above, to let the cleared stacks unwind before the remote
      // tasks are closed.
      tqcTstack::runStacks();
      // Every open remote task closes with its connection.
      for (;;) {
        // The search starts from null each time, because the task just closed cannot serve as the
        // position to go on from.
        appinst* task = nullptr;
        if (!rtaskinst::next(task) || !task) break;
        task->close(1, 0, 0);
      }
    }
  }
  // From here on queueMessage no longer pushes new messages.
  mStarted = false;
  if (quit) {
    mQuit = true;
    wake();
    COMMstopListening(COMMappOwner());
    COMMdestroyListener(COMMappOwner());
    COMMterminate();
    tqcTstack::destructStacks();
  }
}

// ===================================================================== commands

void tqcCOMMmessage::exec() {
  tqCOMMmessage* e = entry;
  tCurrent = e;
  rtaskinst::execRemoteMessage(e->record);
  tCurrent = nullptr;
  taskinst::setdefaulttask(nullptr);
  // Logged before the entry is marked done, while the record and reply surely still exist.
  if (webServiceLogLevel() > 0 && e->replySet)
    doLogWebServiceMessage(e->record, e->replyKind, e->reply.data(), static_cast<int32_t>(e->reply.size()));
  // Once done is set, the queue's thread may send the reply and free the entry, so the queue is
  // fetched beforehand for the wake at the end.
  tqListener* q = e->queue;
  {
    threadCritical crit;
    e->done = true;
    e->stack = nullptr;
  }
  delete this;
  q->wake();
}

void tqcCloseInstance::exec() {
  // The members are copied out because the command deletes itself before the close runs.
  appinst* target = inst;
  const int32_t id = ident;
  delete this;
  if (appinst::isvalid(target, id, 1, 0)) target->forceclose(1);
}

// ===================================================================== 1835 to 1839

int16_t startMultiThreadedServer() {
  if (gListener && gListener->started()) return 0;
  if (int16_t err = tqcTstack::constructStacks()) return err;
  if (!gListener) {
    short err = 0;
    gListener = new tqListener(err);
    if (err) {
      // Leaves gListener null after a failed thread start, so that a later start makes a new
      // queue.
      delete gListener;
      gListener = nullptr;
      return err;
    }
  }
  return gListener->startServer();
}

int16_t stopMultiThreadedServer() {
  if (gListener) gListener->stopServer(false, true);
  return 0;
}

void destroyServerQueue() {
  if (!gListener) return;
  gListener->stopServer(true, false);
  delete gListener;
  gListener = nullptr;
}

namespace {

tqcSeqn* runningmethod(tqcSstack* stack) {
  threadCritical crit;
  for (tqcmd* c = stack ? stack->top() : nullptr; c; c = c->next)
    if (c->kind == kCmdSeqn) return static_cast<tqcSeqn*>(c);
  return nullptr;
}

SQC_HANDLER(sqcThreadCommands) {
  threadGMvars& gm = threadGMvars::current();
  switch (line.getsqc()) {
    case 1835:
      // Critical blocks nest: a method that ran 1835 twice needs 1836 twice to bring its count
      // back to 0.
      if (tqcSeqn* run = runningmethod(stack)) ++run->critcount;
      return 0;
    case 1836:
      if (tqcSeqn* run = runningmethod(stack))
        if (run->critcount > 0) --run->critcount;
      return 0;
    case 1837:
      if (stack) stack->maybeYield(1);
      return 0;
    case 1838: {
      if (stack != mainStack) {
        gm.flag = 0;
        return kErrNotMainStack;
      }
      // A method the line names prepares each thread stack before the
      // server starts.
      fmtref context;
      loc.getfref(context);
      fmtref ref;
      short method = -1;
      const int16_t named = line.getcallfrefline(context, loc, ref, method);
      int16_t err = tqcTstack::constructStacks();
      // A line that names no usable method is no error; the server then starts without preparing
      // the stacks.
      if (err == 0 && named == 0 && ref.app && method >= 0 && method <= 10999) {
        {
          threadCritical crit;
          for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) t->push(new tqcSeqn(ref, 0, method));
        }
        tqcTstack::runStacks();
      }
      if (err == 0) err = startMultiThreadedServer();
      gm.flag = err == 0 ? 1 : 0;
      // Error 1 is returned as 0, so only the flag, then 0, tells the method that the start
      // failed.
      return err == 1 ? 0 : err;
    }
    case 1839:
      if (stack != mainStack) {
        gm.flag = 0;
        return kErrNotMainStack;
      }
      stopMultiThreadedServer();
      gm.flag = 1;
      return 0;
    default:
      return 0;
  }
}

const bool kInstalled = (installsqcgroup(sqcThreads, sqcThreadCommands), true);

}  // namespace
