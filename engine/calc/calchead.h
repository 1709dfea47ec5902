#pragma once
// The evaluation stack of a thread: the value slots, reference slots and top
// index that every calculation evaluated on the thread shares. Evaluations
// nest (a calculation runs a method that evaluates calculations), so a
// nested evaluation starts just above the current top and gives its slots
// back when it ends. The head counts the evaluations in progress and
// changes its size only when none is running.

#include <atomic>
#include <cstdint>

#include "core/value/fldval.h"
#include "platform/types.h"

class fldfnxn;
struct keptchain;

// The number of slots of a head is maxcustomcnt + 2. The setting also
// limits nested calls of custom attributes. Written by setmaxcustomcnt on
// the stack that holds the execution turn; read by any thread (atomic_ref).
extern int32_t maxcustomcnt;
inline constexpr int32_t kMaxcustomcntDefault = 30;
inline constexpr int32_t kMaxcustomcntMin = 5;
// Indexes into the stack are 16-bit: the setting is kept well inside them.
inline constexpr int32_t kMaxcustomcntMax = 1000;
// Sets maxcustomcnt, clamped to kMaxcustomcntMin..kMaxcustomcntMax; heads
// take the new size when no evaluation runs on them. Answers the value set.
int32_t setmaxcustomcnt(int32_t n);

class calchead {
 public:
  calchead();
  ~calchead();
  calchead(const calchead&) = delete;
  calchead& operator=(const calchead&) = delete;

  // Sizes the stack to maxcustomcnt + 2 empty slots.
  void allocStack();
  // Destroys the slots, releasing what they own.
  void deleteStack();
  // Empties every slot and reference (releases values and items they hold).
  void clear();

  int16_t top = -1;         // highest slot in use; -1 when none
  int16_t resultindex = 0;  // the slot holding the latest result
  int32_t count = 0;        // number of slots
  exfldval* values = nullptr;
  fldfnxn* refobjs = nullptr;  // one reference object per slot
  fldfnxn** refs = nullptr;    // per slot: null, or &refobjs[i]
  keptchain* kept = nullptr;   // per slot: the chain its reference last read from a token
  fldval spare;                // a result that is not in a slot
  int16_t extarg = 0;          // an old-style external's first slot + 1 while it runs
  fldval* extresult = nullptr; // where an old-style external leaves its result
  int32_t reserve = 0;         // evaluations in progress

  // Per-thread flags of the evaluation entry points.
  uchar reccalcerrs = 0;  // record errors on the transaction whatever the library says
  uchar logging = 0;      // a trace log line of a calculation error is being made
  uchar noerrtext = 0;    // leave the current error code and text alone

  // The arrays of the stack before its last resize. The latest result may
  // still be read from them, so they are freed only when the next
  // evaluation starts.
  exfldval* oldvalues = nullptr;
  fldfnxn* oldrefobjs = nullptr;
  fldfnxn** oldrefs = nullptr;
  void freeold();
  // Keeps the arrays as the old ones and sizes the stack afresh, top and
  // result back at their start.
  void resize();
};

// The number of slots a head takes when it is next sized (the setting may
// be changed by one thread while another sizes its head).
inline int32_t calcheadslots() {
  return std::atomic_ref<int32_t>(maxcustomcnt).load(std::memory_order_relaxed) + 2;
}

// Counts one evaluation in progress on a head for as long as it exists; the
// last one to end resizes the head when maxcustomcnt has changed. Inline:
// every evaluation takes one.
class calcheadreserve {
 public:
  explicit calcheadreserve(calchead* head) : mHead(head) {
    if (mHead && mHead->reserve++ == 0 && (mHead->oldvalues || mHead->oldrefobjs || mHead->oldrefs))
      mHead->freeold();
  }
  ~calcheadreserve() {
    if (mHead && --mHead->reserve == 0 && mHead->count != calcheadslots()) mHead->resize();
  }
  calcheadreserve(const calcheadreserve&) = delete;
  calcheadreserve& operator=(const calcheadreserve&) = delete;

 private:
  calchead* mHead;
};

// With make, creates a head into head; without, destroys it and sets null.
void setup_calchead(calchead*& head, uchar make);
// Empties the slots of a head; nothing for null.
void clear_calchead(calchead* head);
// The calling thread's head (created on first use, destroyed with the
// thread). Read in line, a plain thread-local pointer with no test of
// whether the thread's copy is set up: every evaluation asks it.
extern constinit thread_local calchead* tCalchead;
calchead* makethreadcalchead();
inline calchead* threadcalchead() {
  calchead* head = tCalchead;
  return head ? head : makethreadcalchead();
}
// The external result of the calling thread's head, or null.
fldval* getExtfuncfval();
