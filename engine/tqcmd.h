#pragma once
// Command objects: every unit of work of the runtime (an event, a command
// number, a method run, a wait for a window) is a command pushed onto a
// command stack and executed there, one at a time, by the stack that owns
// it. This file holds the common base `tqcmd`, the command kinds, and the
// small command classes that live beside the base.
//
// Other code tests the kind field (never the class), so every class fixes
// its kind in its constructor.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "platform/screen.h"  // qpoint
#include "platform/types.h"
#include "platform/wndborder.h"

class tqcStack;
class edvarstype;
class fldval;
class tqwnd;
class tqfld;

using qctype = int32_t;

// The command kinds.
enum : qctype {
  kCmdGnum = 1,           // command number
  kCmdEv = 2,             // event
  kCmdFld = 3,            // field event
  kCmdStack = 4,          // plain command stack
  kCmdBlock = 5,          // block
  kCmdFmtref = 6,         // class command
  kCmdLocmenu = 7,        // context menu
  kCmdUdmenu = 8,         // user menu line
  kCmdSeqn = 9,           // method execution
  kCmdMstack = 10,        // method stacks (main, thread)
  kCmdEdata = 11,         // enter-data mode
  kCmdEdmenu = 12,        // data command of a menu line
  kCmdReorg = 13,         // data file reorganisation
  kCmdOpendoc = 15,       // open document
  kCmdSent = 16,          // edition sent
  kCmdEdvars = 17,        // enter-data variables holder
  kCmdFldmenu = 18,       // field menu of a value window
  kCmdEdwc = 19,          // enter-data wait
  kCmdModal = 20,         // modal window wait
  kCmdOpenrep = 21,       // open report file
  kCmdCOMMmessage = 22,   // remote message
  kCmdJVM = 23,           // Java start
  kCmdCloseInstance = 24, // timed-out instance close
  kCmdWSSnotif = 25,      // web-services notification
  kCmdAsyncMethod = 26,   // asynchronous method call
  kCmdListMenuBase = 26,  // kinds above this mark line (kind - 26) of a menu built from a list
};

class tqcmd {
 public:
  explicit tqcmd(qctype k) : kind(k), sequence(smNextSeqNum.fetch_add(1, std::memory_order_relaxed)) {}
  tqcmd(const tqcmd&) = delete;
  tqcmd& operator=(const tqcmd&) = delete;

  // Unlinks the command from the stack it lies on (inside the shared
  // critical region).
  virtual ~tqcmd();
  // What the destructor does: takes the command off the stack it lies on.
  void leavestack();
  // Runs the command; it always consumes it (a plain command only
  // disappears), except where a class says otherwise.
  virtual void exec();
  // 1 when the command may run now.
  virtual uchar canexec();
  // A new plain command of the same kind (with a new sequence number).
  virtual tqcmd* dup() const;
  virtual void setparms(int32_t a, int32_t b, int32_t c);
  virtual void setkey(const qkey& key);
  virtual uchar setdisable();
  // The enter-data variables of the enter-data commands; null for others.
  virtual edvarstype* getEdvars();

  qctype kind;
  uchar cancelled = 0;     // cleared by a stack without deletion; deleted unexecuted at the top
  uchar pushedByCode = 0;  // pushed by code while a method ran
  tqcmd* next = nullptr;   // the command below on its stack
  tqcStack* stack = nullptr;  // the stack it lies on
  int32_t sequence;        // creation number
  // How many run loops wait for this command to leave its stack. While it
  // is above zero its stack counts the command's removal, which lets a
  // waiting loop skip the walk that would find it (see tqcStack::waiton).
  int32_t waiters = 0;

  // The creation counter. Commands are made on any thread (method threads,
  // the listener), and the run loop compares sequence numbers to tell a
  // command from a later one at the same address, so the counter is atomic.
  static std::atomic<int32_t> smNextSeqNum;
};

// The answer of a layer (or the value of a command slot) that means "handled
// without a command": the all-ones pointer value. Never dereferenced.
inline tqcmd* cmdHandled() { return reinterpret_cast<tqcmd*>(~static_cast<uintptr_t>(0)); }

// Deletes the command held in slot (unless null or cmdHandled()) and
// stores value.
void assign(tqcmd*& slot, tqcmd* value);

// The error of a command that ran outside a method has nobody to report
// to: it becomes the thread's error (plus 100000), as a method stack
// records a method's error.
void recordcmderror(int16_t code);

// The event codes raised for the runtime.
using evcode = int32_t;



// An event of the window layer or of the runtime.
class tqcEv : public tqcmd {
 public:
  tqcEv(evcode code, tqwnd* window);
  tqcEv(evcode code, tqwnd* window, const qpoint& point, const qkey& key);
  tqcEv(evcode code, tqwnd* window, const qpoint& point, const WNDmultiKey& multi);
  // The menu command id is not stored.
  tqcEv(int32_t menuid, evcode code, const qpoint& point, const qkey& key);

  void exec() override;
  tqcmd* dup() const override;

  // The error event, run after an error is shown: the runtime resets.
  static constexpr evcode kErrorEvent = 40;
  // The window layer's own codes for a window's keys and frame, which
  // fieldcommandof turns into the field events they stand for (kKey into
  // the key event, kClose into kEvClose, and so on).
  static constexpr evcode kKey = 3, kClose = 24, kResized = 26, kMoved = 27, kMinimised = 45, kRestored = 46,
                          kZoomedOut = 47, kMultiKey = 54;

  // The field command an event code becomes (0: the event is offered to
  // the layers; -1: it ends with no further work).
  static int32_t fieldcommandof(evcode code);

  // The layers an event is offered to, in this order (runtime and machine
  // swap when machineFirst is set). Each layer installs its answer function
  // when it starts: null (no answer), cmdHandled(), or a command to run.
  // smLayers is owned by the main thread.
  using layerfn = tqcmd* (*)(tqcEv* event);
  enum { kLayerWindow = 0, kLayerMenu = 1, kLayerRuntime = 2, kLayerMachine = 3 };
  static layerfn smLayers[4];
  // The field of an event's window, for the window events that become its
  // field commands (installed by the layer that knows window fields; null:
  // such events are offered to the layers).
  using windowfieldfn = tqfld* (*)(tqwnd* window);
  // Set by the main thread as the desktop's events start, before any
  // method runs; only read after.
  static windowfieldfn smWindowField;

  evcode code;
  tqwnd* window;
  qpoint point;
  qkey key;
  uchar machineFirst = 0;
  uchar clickConverted = 0;
  uchar fromMouseHandler = 0;
  // A window click that leaves its window where it is (not brought to
  // the front).
  uchar stayBehind = 0;
  WNDmultiKey multiKey;
};

// The block types.
enum : int32_t {
  kBlockGroupChange = 1,   // the group field has changed
  kBlockWindowsGone = 2,   // the windows opened after arming are gone
  kBlockDefaultData = 3,   // the default data file has been opened
  kBlockEndRun = 4,        // at once; ends the run of the stack that meets it
  kBlockEdwcHandlers = 5,  // the main stack's top wait is not waiting for its handlers
  kBlockNoEdwc = 6,        // no waiting enter-data wait on the main stack
};

// A block: holds the commands below it until its condition holds.
class tqcBlock : public tqcmd {
 public:
  explicit tqcBlock(int32_t type, uchar holdNested = 0);

  uchar canexec() override;
  tqcmd* dup() const override;

  int32_t blockcd;      // block type
  int32_t mark = 0;     // type 1: the group field's identity; type 2: window serial at arming
  int32_t spare = 0;
  uchar holdNested;     // the main stack waits for it even while an enter-data wait is pending
};

// The window answers the blocks and modal waits need. The serials and the
// top window are those of every window (window instances and the
// development environment's own windows alike). Only lastwaunq may be
// asked off the main thread: the others read the window list, which only
// the main thread touches, so a wait that asks them lies on the main stack.
namespace wndstate {
// The serial number the newest window was given (0 before the first).
int32_t lastwaunq();
// The serial of the top visible window, 0 when none is open.
int32_t topWindowSerial();
// Whether a window of that serial is open, hidden or not.
bool windowExists(int32_t serial);
}  // namespace wndstate

// Set by the application object once the default data file has been
// opened (blocks of type 3 wait for it): written by the main thread at
// start-up, read by the stack that holds the execution turn.
extern uchar gDefaultDataFileOpened;

// Waits for a modal window to close.
class tqcModal : public tqcmd {
 public:
  // Saves the global alternative stack and clears it.
  explicit tqcModal(int32_t windowSerial);

  uchar canexec() override;
  // Restores the saved alternative stack.
  void exec() override;
  tqcmd* dup() const override;

  int32_t serial;
  tqcStack* savedAltstack;

 private:
  tqcModal(int32_t windowSerial, tqcStack* saved);
};

// The context menu of a field: made for the field as it is now (its
// unique id kept), it reaches the field only while that field lives, never
// a new field made where a gone one was.
class tqcLocmenu : public tqcmd {
 public:
  // The message its field hears (its record's first long too).
  static constexpr int32_t kLocmenuMessage = 1031;
  // The wParam of that message when lParam is the command's record.
  static constexpr intptr_t kLocmenuRecord = 1;
  tqcLocmenu(tqfld* field, int32_t a, int32_t b, int32_t c);

  void setparms(int32_t a, int32_t b, int32_t c) override;
  void exec() override;
  tqcmd* dup() const override;

  tqfld* field;
  // The field's unique id when the command was made (0: no field).
  int32_t unique;
  int32_t parms[3];
};

// Starts the Java virtual machine through the Java bridge. This command's
// own exec starts nothing and stores 0 (not started) through result: the
// bridge (a higher layer) runs a command of its own kind that starts it.
class tqcJVM : public tqcmd {
 public:
  tqcJVM(uchar* done, uchar* result);
  ~tqcJVM() override;

  void exec() override;

  // The package path: P ":" P "/JavaCore.jar" ":" with P the program
  // folder's java/JavaCode folder. False when the folder has no path.
  static bool packagepath(std::string& out);
  // The virtual machine's options from the configuration store: none while
  // the options switch (1032) is off; else the initial and maximum heap
  // and the thread stack sizes, then the extra options text (1039) without
  // the options that would load code (agents, boot class path, -XX:).
  static std::string options();

  uchar* done;
  uchar* result;
};

// The notification kinds of the web-services server task.
using WSSnotif = int32_t;

// A notification for the web-services server task.
class tqcWSSnotif : public tqcmd {
 public:
  tqcWSSnotif(WSSnotif kind, const classref* ref, const strxxx* text, uchar flag, fldval* value);

  void exec() override;
  tqcmd* dup() const override;

  // Builds the command and runs it at once (on the main stack's thread, or
  // when a value is wanted) or hands it to the main stack. Nothing happens
  // unless the web-services server flag is set and kind is not 0.
  static void doNotifyWSS(WSSnotif kind, const classref* ref, const strxxx* text, uchar flag,
                          fldval* value);

  // The server task's method a kind calls (null for an unknown kind).
  static const char* methodname(WSSnotif kind);

  // Whether the runtime runs the web-services server. Only touched by the
  // stack that holds the execution turn (see threadCritical).
  static uchar smServerFlag;
  // The task layer's side, filled when web services start: runs a
  // notice's method of the web-services server task (unset: no server).
  // Set by the main thread as the web services start; only read after.
  static void (*smRunOnServer)(tqcWSSnotif& notice);

  WSSnotif notif;
  str255 text;
  classref ref;
  uchar flag;
  fldval* value;
};
