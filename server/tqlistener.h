#pragma once
// The server queue of the multi-threaded server: received messages are
// queued here instead of running on the main thread; the queue's own
// thread hands each one to an idle method-execution thread stack as a
// command (tqcCOMMmessage), takes the reply the remote task sets while the
// message runs, and sends it. With it: the commands that run an instance
// close and an asynchronous method on a thread stack, and the command group
// (1835 to 1839) with which methods mark critical blocks, yield, and start
// and stop the multi-threaded server.
//
// The queue's list, its counters and the entries are changed inside the
// program-wide critical region (threadCritical).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "library/fmtref.h"
#include "platform/types.h"

struct COMMmsgInfo;
class tqListener;
class lsttype;
class appinst;

// One queued message.
class tqCOMMmessage {
 public:
  tqCOMMmessage(tqListener* queue, COMMmsgInfo* record, bool owned);
  ~tqCOMMmessage();
  tqCOMMmessage(const tqCOMMmessage&) = delete;
  tqCOMMmessage& operator=(const tqCOMMmessage&) = delete;

  // Hands the message to an idle thread stack (nothing when none is idle).
  void tryToPush();
  // The reply the remote task sets; an error reply (99) or a SOAP fault
  // (29) set first stays.
  void setResponse(int32_t kind, const uchar* data, int32_t length);
  // A method failed: a SOAP fault for a web-service post, else kind 99.
  void setRemoteError(const std::string& platformText);
  void sendResponse();

  tqListener* queue;
  tqCOMMmessage* next = nullptr;
  tqCOMMmessage* prev = nullptr;
  tqcSstack* stack = nullptr;
  bool done = false;
  bool replySent = false;
  COMMmsgInfo* record;
  bool owned;
  bool replySet = false;
  int32_t replyKind = 0;
  std::vector<uchar> reply;
  uint32_t ticks;
};

class tqListener {
 public:
  explicit tqListener(short& error);
  // Stops the thread (waiting for its end) and frees what is queued.
  ~tqListener();
  tqListener(const tqListener&) = delete;
  tqListener& operator=(const tqListener&) = delete;

  int16_t startServer();
  void stopServer(bool quit, bool clearStacks);
  void queueMessage(COMMmsgInfo* record, bool owned);
  void processMessages();
  void waitloop();
  void wake();
  // The served count and tick sum, read and reset.
  void takeStats(int32_t& served, int32_t& ticks);
  bool started() const { return mStarted.load(); }
  int32_t queued();

 private:
  friend class tqCOMMmessage;
  void remove(tqCOMMmessage* entry);

  // The queue's thread does little but hand messages on and send replies.
  static constexpr size_t kStackBytes = 256 * 1024;
  std::atomic<bool> mStarted{false};
  std::atomic<bool> mQuit{false};
  uint32_t mHandle = 0;  // the thread's handle number (platform/xthread.h)
  std::mutex mWakeLock;
  std::condition_variable mWakeCond;
  bool mWoken = false;
  tqCOMMmessage* mFirst = nullptr;
  tqCOMMmessage* mLast = nullptr;
  int32_t mServed = 0;
  int32_t mTicks = 0;
};

// The server queue (null while the multi-threaded server was never made).
// Made by command 1838 and stopped by 1839, which run only on the main
// stack, the main thread's.
extern tqListener* gListener;

// Set while a plug-in's socket poll runs: a queued message then runs at
// once. The polling thread sets it around its poll; it is read only
// without the server queue, when the main thread alone runs methods.
extern uchar gCOMMexecuteNow;

// The queued message that the calling thread stack runs (null when none).
tqCOMMmessage* currentQueuedMessage();

// Runs one queued message on a thread stack.
class tqcCOMMmessage : public tqcmd {
 public:
  explicit tqcCOMMmessage(tqCOMMmessage* entry) : tqcmd(kCmdCOMMmessage), entry(entry) {}
  void exec() override;
  tqcmd* dup() const override { return new tqcCOMMmessage(entry); }
  tqCOMMmessage* entry;
};

// Force-closes an instance that is still the one of its identifier.
class tqcCloseInstance : public tqcmd {
 public:
  tqcCloseInstance(appinst* inst, int32_t ident) : tqcmd(kCmdCloseInstance), inst(inst), ident(ident) {}
  void exec() override;
  tqcmd* dup() const override { return new tqcCloseInstance(inst, ident); }
  appinst* inst;
  int32_t ident;
};

// Installs the command group 1835 to 1839 (done when the program is
// loaded); exposed for the tests' start and stop of the server.
int16_t startMultiThreadedServer();
int16_t stopMultiThreadedServer();
// At quit: stops the server with quit and destroys the queue.
void destroyServerQueue();
