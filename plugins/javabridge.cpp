// The program's side of the Java bridge: its two slots of the Java table,
// the start of the virtual machine with the program's Java folder (run by
// the main method stack when a method thread asks for it), and one Java
// session per task, made on first use.

#include "plugins/javabridge.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "library/instlib.h"
#include "platform/qfile.h"
#include "plugins/javacore.h"

namespace {

constexpr int kJpiStartCoreJVM = 24;  // the core's own start
constexpr const char* kJavaFolder = "java";

template <class F>
F slotof(int n) {
  return reinterpret_cast<F>(cbtable(cbgroup::jpi)[n]);
}

using flagslot = uint8_t (*)();
using textslot = uint8_t (*)(const uint8_t*, int32_t);
using sessionslot = intptr_t (*)();
using disposeslot = void (*)(intptr_t*);

bool flag(int n) {
  auto f = slotof<flagslot>(n);
  return f && f();
}

bool settext(int n, const std::string& text) {
  auto f = slotof<textslot>(n);
  return f && f(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// The sessions of the tasks, by task. Never destroyed: a task may go while
// the program ends, after the statics of this file would have.
struct sessiontable {
  std::mutex lock;  // guards sessions
  std::map<const void*, intptr_t> sessions;
};
sessiontable& tasksessions() {
  static auto* table = new sessiontable;
  return *table;
}

intptr_t doJPI_getCurrentJavaSession() { return jpi::getCurrentJavaSession(); }
void taskwent(const appinst* task) { jpi::disposeTaskSession(task); }
// The table's start slot does nothing: the program starts the machine itself.
intptr_t doJPI_startJVM() { return 0; }

// The start command as the bridge runs it: the options of the
// configuration store and the program's Java folder, then the core's own
// start, whose answer is the command's result.
class jvmstart final : public tqcJVM {
 public:
  using tqcJVM::tqcJVM;
  void exec() override {
    settext(kJpiSetJVMOptions, options());
    settext(kJpiSetPackagePath, qfile::programFolder() + "/" + kJavaFolder);
    const bool started = flag(kJpiStartCoreJVM);
    if (result) *result = started ? 1 : 0;
    delete this;  // sets the done flag
  }
};

// Runs the start command where it belongs: a method thread outside a
// critical block hands it to the main stack and takes turns until it is
// done; the main stack, or a thread inside a critical block, runs it at
// once; code outside any method stack (start-up, tools) runs it directly.
bool runstart() {
  uchar done = 0, result = 0;
  auto* cmd = new jvmstart(&done, &result);
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (!stack) {
    cmd->exec();
    return result != 0;
  }
  if (stack != static_cast<tqcSstack*>(mainStack) && mainStack && stack->isThreaded() && !stack->inCriticalBlock()) {
    {
      threadCritical crit;
      mainStack->push(cmd);
      tqcMstack::wakeup();
    }
    while (!done)
      if (!stack->maybeYield(1)) yieldExecutingThread();
    return result != 0;
  }
  stack->push(cmd);
  int32_t code = 0;
  str255 text;
  stack->exec1(cmd, nullptr, code, text);
  // A run that failed started nothing it could tell of.
  return code == 0 && result != 0;
}

}  // namespace

namespace jpi {

bool isJCoreLoaded() { return flag(kJpiIsJCoreLoaded); }
bool isJVMrunning() { return flag(kJpiIsJVMrunning); }

bool startJVM() {
  if (isJVMrunning()) return true;
  if (!isJCoreLoaded()) return false;
  return runstart();
}

intptr_t getCurrentJavaSession() {
  if (!isJCoreLoaded()) return 0;
  if (!isJVMrunning() && !startJVM()) return 0;
  const void* task = currenttask();
  if (!task) return 0;
  sessiontable& t = tasksessions();
  std::lock_guard<std::mutex> guard(t.lock);
  intptr_t& session = t.sessions[task];
  if (!session)
    if (auto f = slotof<sessionslot>(kJpiCreateJavaSession)) session = f();
  return session;
}

void disposeTaskSession(const void* task) {
  intptr_t session = 0;
  {
    sessiontable& t = tasksessions();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.sessions.find(task);
    if (it == t.sessions.end()) return;
    session = it->second;
    t.sessions.erase(it);
  }
  if (auto f = slotof<disposeslot>(kJpiDisposeJavaSession)) f(&session);
}

}  // namespace jpi

void initJPIcallbacks(slotarray t) {
  fill<extslot::JpiSession>(t, kJpiGetCurrentJavaSession, &doJPI_getCurrentJavaSession);
  fill<extslot::JpiStartJVM>(t, kJpiStartJVM, &doJPI_startJVM);
  javacore::install(t);
  settaskgonehook(&taskwent);
}
