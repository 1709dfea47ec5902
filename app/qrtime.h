#pragma once
// The runtime layer of the application object: the state that belongs to no
// one library or window (design or runtime mode, the application's own
// enter-data variables, the standard menus a library may replace), the
// runtime's handling of event commands (start-up
// finished, first and last library, idle, error reset, quit), and the
// per-thread error code that methods read as #ERRCODE and #ERRTEXT. The
// timer and about methods are kept in app/timerseq.h, the lookups in
// app/lookups.h; the runtime's events call them.

#include <cstdint>

#include "app/qbuild.h"
#include "engine/edvars.h"
#include "library/fmtref.h"
#include "platform/types.h"

class menuinst;
class tqappfile;
struct rtprintparms;
class strxxx;
class superinst;
class tqcmd;
class tqcEv;

// Shows the standard message of a code (the program's own is mess).
using rtmessproc = void (*)(short code, uchar beep);
// Rings the bell.
using rtbellproc = void (*)();
// The event code a method sets to reject an enter-data event.
inline constexpr int32_t kEdCodeReject = 2;

// The events the runtime acts on (others pass through untouched).
enum : int32_t {
  kEvQuit = 31,
  kEvFirstLibrary = 32,
  kEvLastLibrary = 33,
  kEvDataClosed = 35,
  kEvDebugRefresh = 36,
  kEvResetStacks = 37,
  kEvIdle = 38,
  kEvErrorReset = 40,
  kEvStarted = 50,
  kEvTimerOnly = 51,
};

class qrtime : public qbuild {
 public:
  qrtime();
  ~qrtime() override;

  // Initialises the debugger, then the lower layers; on success sets the
  // desktop mode (2 runtime-only, 4 with the development environment).
  int16_t Start(StartParms& parms);

  // ---- the error code (any thread) ----
  // Records code (and its text: the given one, else the code's message) as
  // the calling thread's current error: hash variables 124 and 125 and the
  // stack's latest error. Codes 1650 to 1681 (also with the 100000 offset
  // of fatal errors) are not errors a method looks at: nothing is set.
  static void seterrcode(int32_t code, const strxxx* text = nullptr);
  // The calling thread's current error code and text.
  static void geterrcode(int32_t& code, strxxx& text);
  static int32_t geterrcode();
  // Finishes the calling thread's pending transaction state.
  static void clearpfu();
  // True while the program runs with its development environment.
  static bool isdevelopment();

  // ---- events ----
  // The runtime's part of an event command; next set (a follow-on command
  // or cmdHandled()) takes the event away from the layers after it.
  void send(tqcmd* cmd, tqcmd*& next);
  // Makes send the runtime layer that events are offered to.
  static void installlayer();
  // How the runtime shows a message (a test seam; mess by default). Set
  // only by tests; the main thread's event pass calls it to check a transaction.
  static rtmessproc smMess;
  // The main stack's print destination parameters: loaded at start-up and
  // saved at the end (main thread); the root's preferences reach them on
  // the stack that holds the execution turn.
  static rtprintparms printparms;

  // ---- modes ----
  // Design (1) or runtime (0) mode; see rtmodes.cpp.
  void setbuildmd(uchar mode, uchar clearstack, uchar nofreeze);
  // The build-mode flag is the method stacks' design-mode switch
  // (gDesignMode): pushing work onto the main stack leaves design mode.
  static uchar getbuildmd();
  void setdamenu(uchar on);
  // The main stack's topmost enter-data mode command, whose mode is the
  // stack's (null when none).
  static void* getStackEdMode();
  // Remembers it, and every window instance takes the stack's mode again.
  void checkedmode();
  void setedmode(int32_t mode, uchar recheck);

  // ---- enter-data variables ----
  // The record the main stack offers, else the application's own.
  edvarstype* getEdvars();
  // Acts on the result of an enter-data event; 0 in design mode.
  int testedwc(uchar flag);
  // The field command layer's part: once per record, the bell for a
  // rejected event, else a field command for a changed code or target.
  static void actonedvars(edvarstype& ed);
  // How the runtime rings the bell (a test seam).
  static rtbellproc smBell;

  // ---- standard menus 103 and 105 ----
  void installstdmenu(int32_t menuno, menuinst* caller);
  void removestdmenu(int32_t menuno);
  // Rebuilds each built-in menu 102 to 117 that is open (101 is left).
  static void rebuildbuiltinmenus();
  static constexpr int32_t kMenuFirstRebuilt = 102;

  // Fields of the layer.
  menuinst* stdmenu103 = nullptr;
  menuinst* stdmenu105 = nullptr;
  edvarstype edvars;
  uchar damenu = 0;
  // The edition switches: auto-publish and subscriber updates (both on
  // when the object is made and again when the modes are reset).
  uchar autopublish = 1, subscriberupdates = 1;
  void resetmodes();
  uchar aevent1 = 0, aevent2 = 1;
  uchar lastcurrec = 0;
  void* edmoderef = nullptr;

  // Flags of the lower layers this one reads and writes (the open-library
  // layer sets them as libraries open and close).
  uchar isserver = 0;
  uchar compdebug = 0;            // component debugging (sys 4000 on, 4001 off)
  uchar logautosend = 0;          // log data is sent on its own (sys 3005 on, 3006 off)
  uchar pagesizefromdevice = 0;   // custom page sizes come from the device (sys 6001 on, 6000 off)             // the program runs as a server
  uchar librarieschanged = 0;

 private:
  // The runtime objects in the order of their making (grtime answers the
  // last one still there); like the shell, one that ends out of order
  // hands its predecessor to the one made after it. Made and ended at
  // start-up and end, on the main thread.
  static qrtime* sCurrent;
  friend qrtime& grtime();
  qrtime* mPreviousRuntime = nullptr;
  qrtime* mNextRuntime = nullptr;

  void started();
  void firstlibrary();
  void lastlibrary();
  void idle(int32_t ev, tqcmd*& next);
  void errorreset();
  void quit();
  // Shows a broken transaction once for each time it breaks.
  void checktransaction();

  uchar mInbuildmd = 0;
};

// The runtime layer of the running program: the runtime object made last
// that is still there (the application object), else the program's own,
// made on first use.
qrtime& grtime();
