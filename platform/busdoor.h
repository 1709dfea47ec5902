#pragma once
// The program's door to the session bus (D-Bus through GDBus): the events
// that other programs send it, and those it sends them.
//
// Each running copy owns the name "org.zemra.Zemra.p" followed by its
// process id, on a connection of its own, and serves the interface
// "org.zemra.Events" on the object "/org/zemra/Zemra" with one method:
//
//   Event(s class, s id, a{sv} parameters) -> (i errn, s errs, v value)
//
// class and id are the event's four-character codes ("aevt", "odoc"); the
// parameters are keyed by four-character keywords ("----" the direct
// parameter). A descriptor travels as: "TEXT" a string (UTF-8 on the bus),
// "long" i, "shor" n, "bool" b, "doub" d, a list av, a record a{sv}, an
// object specifier a{sv} holding "want", and any other type (a null
// descriptor is "null" with no bytes) as (say) or (ss): its code and its
// bytes. The reply is the handler's result or the reply's "errn" (0:
// handled), its "errs", and its direct parameter ("null" when none).
//
// Calls are taken off the bus by a thread of the door and queued; the
// program's main loop runs them (pump) between pieces of work, so a
// handler never interleaves with a running method. Every caller is checked
// first: a connection of another Unix user than this process's is refused
// (org.freedesktop.DBus.Error.AccessDenied) before anything is queued.
// While a modal loop tracks the user (gBlockCarbonEvents) a call is not
// queued: it is answered at once with -1708 (not handled).
// The door opens only on the bus that DBUS_SESSION_BUS_ADDRESS names (never
// one started on demand), and it keeps no run of the program going.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/aedesc.h"

struct _GDBusConnection;
struct _GMainContext;
struct _GDBusMethodInvocation;

// Results of the event layer (the platform's own numbers).
inline constexpr int16_t kAEErrNotHandled = -1708;
inline constexpr int16_t kAEErrNoSuchObject = -1728;
inline constexpr int16_t kAEErrDescNotFound = -1701;
inline constexpr int16_t kAEErrCorruptData = -1702;
inline constexpr int16_t kAEErrWrongDataType = -1703;
inline constexpr int16_t kAEErrTimeout = -1712;
inline constexpr int16_t kAEErrWaitCanceled = -1711;
inline constexpr int16_t kAEErrNoMemory = -41;
inline constexpr int16_t kAEErrProcNotFound = -600;
inline constexpr int16_t kAEErrUserCanceled = -128;

// One event: its class and id, its parameters (a record keyed by keyword).
struct aeevent {
  uint32_t evclass = 0;
  uint32_t evid = 0;
  aedesc params = aedesc::record();
};

// The reply of an event: its parameters ("----", "errn", "errs").
struct aereply {
  aedesc params = aedesc::record();
};

// A peer on the bus: its name, its process and that process's program.
struct buspeer {
  std::string name;
  uint32_t pid = 0;
  std::string program;  // the process's name (/proc/pid/comm)
  std::string path;     // its executable
};

class busdoor {
 public:
  // The handler of an incoming event: the platform result (0 handled).
  using handler = std::function<int16_t(const aeevent& event, aereply& reply)>;

  busdoor() = default;
  ~busdoor();
  busdoor(const busdoor&) = delete;
  busdoor& operator=(const busdoor&) = delete;

  // Opens the door with the name given (empty: this copy's own name). False
  // when there is no session bus address, no bus answers, or the name is
  // taken; error says why.
  bool open(const std::string& name, handler onevent, std::string& error);
  void close();
  bool isopen() const { return mConn != nullptr; }
  const std::string& name() const { return mName; }
  // This copy's own name.
  static std::string ownname();

  // Runs the queued calls on the calling thread (the main loop's); answers
  // how many ran.
  int pump();
  // Called (from the door's thread) when a call was queued.
  void setwake(std::function<void()> wake) { mWake = std::move(wake); }

  // Sends an event to a bus name and waits for the reply at most timeout
  // milliseconds (-1: the bus's default). Answers the platform result:
  // -600 when no one has the name, -1712 on a time-out, -1708 when the peer
  // refused, else the reply's errn (0 handled).
  int16_t send(const std::string& target, const aeevent& event, aereply& reply, int timeoutms);

  // The names of this user's programs on the bus (unique names left out).
  std::vector<buspeer> peers();

  // Turns a descriptor into its bus value and back (for tests and tools).
  static std::string towire(const aedesc& d);

 private:
  struct call {
    aeevent event;
    _GDBusMethodInvocation* invocation = nullptr;
  };
  static void onmethod(_GDBusConnection*, const char* sender, const char* path, const char* iface,
                       const char* method, struct _GVariant* params, _GDBusMethodInvocation* inv, void* self);
  bool peerallowed(const char* sender);
  void run();

  std::string mName;
  handler mHandler;
  std::function<void()> mWake;
  _GDBusConnection* mConn = nullptr;
  _GMainContext* mContext = nullptr;
  std::atomic<bool> mStopping{false};
  unsigned mObject = 0;
  std::thread mThread;
  std::mutex mLock;
  std::deque<call> mQueue;
  std::map<std::string, uid_t> mSenders;  // the door thread's own
};
