#pragma once
// The fast form of a method: a copy of its method record whose lines are
// all decoded once, with a table of line positions. One fast form is shared
// by every run of the same method and kept in a global index (keyed by
// library, class, owner and method) until it is released. Its run loop calls
// the dispatch table directly, skips lines whose handler does nothing and
// finds jump targets by walking decoded lines.

#include <atomic>
#include <cstdint>

#include "core/iface/classref.h"
#include "data/vartables.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "platform/types.h"

// A line of a method is damaged: its header or its operands cannot be
// read as they were stored.
inline constexpr int16_t kErrDamagedLines = 8262;

class tqcSeqn;
struct placescope;
class tqcSstack;
class tqappfile;
class set255;
class ramindexbin;
class str255;
struct locptype;

// Whole turns keptturns ran from what the lines keep, and the times
// plannedturns found the turns after one could be planned.
struct keptcounts {
  uint32_t keptturns = 0;
  uint32_t planned = 0;
};

class tqFastseqn {
 public:
  // Builds the form of a method: reads the method record from the class
  // (an empty record when the class or method cannot be read) and decodes
  // every line.
  tqFastseqn(const classref& cls, short owner, short method);
  // Builds the form of a given method record (a copy is kept).
  tqFastseqn(const classref& cls, short owner, short method, const seqnrec& rec);
  ~tqFastseqn();
  tqFastseqn(const tqFastseqn&) = delete;
  tqFastseqn& operator=(const tqFastseqn&) = delete;

  // The form of a method with its use count raised, or null. Without an
  // index or form: null unless create, else a new form (use count 1).
  static tqFastseqn* load(const classref& cls, short owner, short method, uchar create);
  // The first line of a method record that cannot be read as it was
  // stored (its header does not fit, its operands are no whole stored
  // record, or a column of them holds another kind of value than the
  // column's readers take, or a calculation whose tokens do not read, so
  // that it would run as another line), 0 when every line can.
  static short damagedline(const seqnrec& rec);
  // A count raised whenever a form is added to the index: while it holds, a
  // method load found without a form still has none. Read in line: every
  // call asks it.
  static uint64_t formsadded() { return sFormsAdded.load(std::memory_order_acquire); }
  // Deletes the method's form, or marks it when in use.
  static void release(const classref& cls, short owner, short method);
  // Removes and deletes a form not in use (1); marks one in use (0).
  static short deleet(int32_t position, tqFastseqn* form);
  // Lowers the use count; a marked form whose count drops to 0 is released.
  void unload();
  // Releases every form of a class, or of a library.
  static void releaseall(const classref& cls);
  static void releaseall(tqappfile* app);
  // Deletes the index (not the forms in it).
  static void deleetIndex();

  // The line number of a byte position in the method record's line data.
  short getsqcline(int32_t position) const;
  // The forward scan of the flow-control commands over decoded lines: from
  // the run's line number, the first line whose command is in `targets`
  // at nesting 0 (only commands 14-38 and 169-177 take part); on success the
  // run is moved past it and true answered, with the command in found.
  bool skipif(tqcSeqn* run, const set255& targets, short& found);
  // From the run's line number, the first line of command 258, or of 257
  // whose event list names the event, becomes the current line; false when
  // there is none.
  bool teston(tqcSeqn* run, short event, str255& text);
  // Whole turns of the innermost For loop of run from what its lines keep,
  // once its End For (line endfor) went round so to a line at the same place
  // in the run's lines and these: both run loops ask it (see fastseqn.cpp);
  // -1 to go on in the run loop, else the run loop's result.
  int16_t keptturns(const locptype& loc, tqcSeqn* run, tqcSstack* stack, placescope& scope, bool turnshared,
                    short endfor);
  // The fast run loop; a result code of the run loop.
  int16_t exec(locptype& loc, tqcSeqn* run, tqcSstack* stack, short& lineNumber, int32_t& nextPosition,
               int32_t& currentPosition);

  // Asks for the fast form of a run (on), or gives it up (off): the run's
  // optimise request is set and its lines released, so that they are set up
  // again from the form at the next line; off releases the method's form.
  static void optimize(tqcSeqn* run, uchar on);

  // True when the pointer names a live form.
  static bool isvalid(const tqFastseqn* form);

  const classref& getfref() const { return fref; }
  short getowner() const { return owner; }
  short getmethod() const { return method; }
  seqnrec& getrec() { return rec; }
  short getcount() const { return count; }
  short getusecount() const { return usecount; }
  bool ismarked() const { return marked != 0; }
  // Decoded line i (1 to count), null outside.
  sqctype2* line(short i) { return i >= 1 && i <= count ? &lines[i] : nullptr; }
  // The position of line i (1 to count + 1), 0 outside.
  int32_t position(short i) const { return i >= 1 && i <= count + 1 ? positions[i] : 0; }
  // The total length of line i (1 to count) in the bytes of rec, measured
  // as the lines were decoded: what checkedlength answers for it (0 for a
  // last line that runs past the end of the lines).
  int32_t linelength(short i) const {
    if (i == damaged) return 0;
    return i >= 1 && i < count ? positions[i + 1] - positions[i] : i == count ? lastlength : 0;
  }

  // How often this thread's runs took the loop paths that work lines from
  // what they kept. Counted outside the turns themselves, for the checks
  // that those paths ran.
  static inline thread_local keptcounts kept{};

  // Fields (in this order).
  classref fref;                 // library and class
  short owner = 0;               // owner identifier
  short method = 0;              // method number
  seqnrec rec;                   // the owned copy of the method record
  sqctype2* lines = nullptr;     // count + 2 decoded lines (owned)
  int32_t* positions = nullptr;  // count + 2 positions (owned)
  short count = 0;               // line count
  int32_t lastlength = 0;        // checkedlength of the last line
  short damaged = 0;             // damagedline of rec

  short usecount = 0;            // runs using the form
  uchar marked = 0;              // release found it in use
  // Where a run of these lines found the variable its return value goes to
  // (the caller's, again and again from a loop) when it set it empty at its
  // start.
  vtplace returnplace;

 private:
  // Decodes the lines of rec.
  void build();
  // The turns of keptturns after one whole turn ran every line from what it
  // keeps (see fastseqn.cpp); -2 when they cannot be planned.
  int16_t plannedturns(tqcSeqn* run, tqcSstack* stack, placescope& scope, sqctype2* const* calcs, short first,
                       short endfor);
  template <bool kNumbers>
  int16_t plannedloop(tqcSeqn* run, tqcSstack* stack, placescope& scope, struct calcplaces* const* steps, short body,
                      short first, short endfor, struct rstklevel* top);
  // What the run loop asks before a line that follows one that kept the
  // scope: the form still wanted, and no row freed in the period.
  bool formstill(const placescope& scope) const;
  // The run's positions as the run loop leaves them before line `line`
  // (after the line before it ran) and after it.
  void atline(tqcSeqn* run, short line) const;
  void afterline(tqcSeqn* run, short line) const;


  int32_t mIdent = 0;
  // Counts the forms put into the index. A method that had no form when the
  // count was n has none while the count stays n: a form is only ever taken
  // out of the index, or put in through this count. Raised by the stack that
  // puts a form in; read by any thread.
  static inline std::atomic<uint64_t> sFormsAdded{0};
};

// The global index of fast forms: ordered binary keys of library, class,
// owner and method; the item is the form's registry number.
class fastseqnindex {
 public:
  // Key length: library (8 bytes), class, owner and method.
  static constexpr short kKeylen = 16;
  fastseqnindex();
  ~fastseqnindex();
  fastseqnindex(const fastseqnindex&) = delete;
  fastseqnindex& operator=(const fastseqnindex&) = delete;

  // Sets the key buffer (and the item number when form is given).
  void set(const classref& cls, short owner, short method, tqFastseqn* form);
  // The form of the key set (exact key), with its index position.
  tqFastseqn* findindex(int32_t& position);
  void addindex();
  void delindex();
  void delindex(int32_t position);
  // Walks the index; the form at each position (null for a stale entry).
  bool nextindex(int32_t& position, tqFastseqn*& form);
  bool previndex(int32_t& position, tqFastseqn*& form);
  int32_t count() const;

 private:
  uchar mKey[kKeylen + 4] = {};
  ramindexbin* mIndex = nullptr;  // the ordered index
};

// The reversal of a request for the fast form made inside a reversible
// block: gives the form up again when the method ends.
int16_t sqcOptimize(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t b, uchar* payload,
                    int32_t length);

// The index; null until the first form is made (or after deleetIndex).
// Only touched by the stack that holds the execution turn (see threadCritical).
extern fastseqnindex* gFastseqnindex;
