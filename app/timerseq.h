#pragma once
// The timer and about methods a library names for the runtime to run on its
// behalf: the method pointers, installing them, the text of the About line,
// the timer's turn in the idle pass, the run of a timer method, and the
// stop-welcome setting. A file of its own because the runtime layer keeps
// this state beside its other work; the runtime's idle pass and its library
// events call in here.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"
#include "library/tqiappinst.h"

// A method pointer: a class method (field 0) or a field's method, with the
// interval of a timer method in seconds. Empty when library and class are
// both null.
struct methodptr {
  seqpt at;               // library, class, field (group), method; no instance here
  int32_t interval = 0;   // seconds between runs of a timer method
  uint16_t flags = 0;     // 0 for the pointers made here

  bool empty() const { return at.app == nullptr && at.cls == 0; }
  fmtref cls() const { return fmtref{at.app, at.cls}; }
  // Same library, class and method (the interval aside).
  bool samemethod(const methodptr& p) const {
    return at.app == p.at.app && at.cls == p.at.cls && at.method == p.at.method;
  }
};

// A run of the timer method. While one exists the idle pass starts no other.
class tqcTimerSeqn : public tqcSeqn {
 public:
  tqcTimerSeqn(const fmtref& cls, short field, short method);
  ~tqcTimerSeqn() override;
  static bool running() { return smTimerMethodRunning; }

 private:
  // Main thread only (runs are made and deleted by the main stack).
  static bool smTimerMethodRunning;
};

// What the window layer says of the top window for the timer's turn.
enum class timertop : uint8_t {
  none,   // no top window, the tool-tip window, or a hidden one: the timer may run
  user,   // a user window (not one of the development environment): brought forward first
  other,  // a dialog or any other window: the timer waits
};

// The runtime's timer and about methods. Main thread only; the commands
// that set them run on the stack that holds the execution turn.
class timerstate {
 public:
  // Installs the timer method: a different method replaces the pointer and
  // restarts the count from now (0 when p is empty); the same method only
  // takes the new interval, keeping the time of the last run. Answers the
  // machine layer's timer hook (0).
  int16_t settimseq(const methodptr& p, uint32_t now);
  // Installs the about method (empty: the one saved when the first library
  // opened) and renames the About line; 0.
  int16_t setaboutseq(const methodptr& p);
  // The text of the About line: the about method's name with "..." after
  // it, else the standard text.
  void getabouttext(strxxx& text) const;

  // The timer's turn in the idle pass at tick now: when a timer method is
  // set, none runs and interval * 60 ticks have passed since the last run
  // (either way round, so a wrapped counter still fires), pushes the run
  // onto the main stack (after general command 701 for a user window on
  // top) and answers true; the idle pass then does no other idle work.
  bool idle(uint32_t now, timertop top);

  // The first library opened: the about method is saved.
  void firstlibraryopened() { aboutsave = aboutseq; }
  // The last library closed: no timer method, the saved about method back.
  void lastlibraryclosed();
  // A library closes: pointers into it are dropped.
  void libraryclosing(const tqappfile* lib);

  const methodptr& timseq() const { return mTimseq; }
  const methodptr& aboutseqnow() const { return aboutseq; }
  uint32_t timlast() const { return mTimlast; }

  // The settings of the program that these pointers only read.
  bool quorvel = false;  // the edition flag of the application object (the other About text)

 private:
  methodptr mTimseq;
  uint32_t mTimlast = 0;  // tick of the last run or of setting; 0 without a timer method
  methodptr aboutseq;
  methodptr aboutsave;
};

// The application's timer and about methods.
timerstate& gTimers();

// The stop-welcome setting (configuration group 27, item 1000, default 0).
int32_t gWELgetStopWelcome();
// Stores it and writes the configuration store; answers its result.
int16_t gWELsetStopWelcome(int32_t value);
