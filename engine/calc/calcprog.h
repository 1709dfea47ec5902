#pragma once
// The program of a compiled calculation: the order in which the evaluation
// machine reads operands and applies operators, worked out once from the
// compiled calculation, so that evaluating it again needs no operator
// stack.
//
// A compiled calculation whose operands are all fields, variables and
// literals and whose operators are the arithmetic, comparison, and/or,
// negation and parentheses has a program:
//   depth:uchar step[]
// depth is the most values the program holds at once; a step is a byte and
// a host-order int32: 'o' and the offset (from the start of the compiled
// calculation) of an operand element to read, 'b' and a binary operator
// code, 'n' (0) negation. The compiled calculation itself is not changed:
// the program is kept beside it, by the line that runs it or in a small
// memo of the thread keyed by the calculation's bytes.

#include <cstdint>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "data/vartables.h"
#include "engine/calc/keptnumber.h"
#include "platform/types.h"

class crbtype;
class fldfnxn;
class fldval;
class tqtrans;
class calchead;

// The most values a program may hold: far below any stack size.
inline constexpr int kCalcMaxValues = 24;

// A step of a program as the number stage takes it, read once from the
// program and the calculation: a variable to read, a number literal (its
// number decoded), the value the stage holds on top, or a negation. The
// value a step gives is put on top of the stage, or, when the program
// applies an arithmetic operator right after it, worked with the value
// below it by that operator.
struct placedstep {
  uchar op = 0;        // 'v' variable, 'l' literal, 's' the stage's top, 'n' negation
  uchar with = 0;      // 'v', 'l', 's': the operator applied right after it (0: none)
  int8_t operand = 0;  // 'v': the operand's number, in program order
  // 'v': the first operand before it in the same file, whose row it is read
  // from within one evaluation (the same file at one location is one row,
  // and reading a value where it lies changes no row); -1 for none.
  int8_t same = -1;
  bool isint = false;  // 'l': an integer literal
  int16_t xn = 0;      // 'v': the field
  short dp = 0;        // 'l': its places
  int32_t arg = 0;     // 'v': the file; 'l': the literal element's offset
  double x = 0;        // 'l': its number
};

// What a method line that runs many times keeps for its compiled main
// parameter: the program (made on first use), and the places of the
// variables it reads, by operand in program order, and of the variable its
// result is assigned to. The places check their own validity
// (data/vartables.h), so one set serves any run of the line.
struct calcplaces {
  static constexpr int kOperands = 8;
  std::vector<uchar> program;  // empty: none (or not made yet)
  uchar programmade = 0;
  // The program's steps when the number stage can take all of them (every
  // operand a variable or a number literal, every operator arithmetic):
  // made with the program; empty when it cannot.
  std::vector<placedstep> numbers;
  uchar depth = 0;  // the most values the program holds
  // Every variable the steps read is in one file, the first one's (step
  // firstvar).
  bool onefile = false;
  uchar firstvar = 0;
  // Every variable the steps read is a local variable.
  bool localonly = false;
  // That file's row as the last evaluation confirmed it under check, at a
  // location of class keptcls; null unless every evaluation since went
  // wholly through the number stage with check renewed unchanged.
  crbtype* keptrow = nullptr;
  int32_t keptcls = 0;
  // The commonest calculation, a variable and an arithmetic operator with a
  // second variable (pair 1) or a number literal (pair 2; pair 3 with the
  // literal first, its value, places and whether it is an integer as the
  // number stage takes them); 0 for any other.
  uchar pair = 0;
  // The calculation is one variable alone (a getter's value).
  bool lone = false;
  // The calculation is a notation chain alone (kMessageAlone), or a
  // variable, a binary operator and a chain (kMessageAfterOperand): the
  // shapes of a line that sends a message to the current instance's
  // methods, which are read slot for slot as the machine reads them without
  // making one (made with the program; 0 for any other).
  static constexpr uchar kMessageAlone = 1;
  static constexpr uchar kMessageAfterOperand = 2;
  uchar message = 0;
  // The shapes a run's first-line return works out from its own row
  // (evalownpair), told once with the steps: 1 for a pair of two local
  // variables (pair 1, localonly), 2 for one local variable alone (lone,
  // localonly), 0 for any other.
  uchar ownpair = 0;
  int16_t pairop = 0;
  double pairx = 0;
  short pairdp = 0;
  bool pairint = false;
  // What the number stage found at its last evaluation in a scope's period
  // (gen, see placescope): the values of the variables read, by operand,
  // and the target's row; they stay where they are while the period lasts.
  uint64_t gen = 0;
  const fldval* values[kOperands] = {};
  crbtype* row = nullptr;
  // The target's number as the kept store last made it.
  keptnumber stored;
  vtplace operand[kOperands];
  vtplace target;
  // Asked once for the places of one evaluation and its store (forgotten
  // at its start and whenever a read may have run code).
  vtplacecheck check;
  // The check the target's place was last confirmed under when the
  // evaluation itself had none (see evalplacedlocalpair), carried to the
  // next evaluation (vtPlacecarry).
  vtplacecheck targetcheck;
  // The check a message shape's variable was last found under, carried to
  // the next evaluation across the message's code (vtPlacecarry).
  vtplacecheck operandcheck;
  // A transaction the places were found not to serve (vtplacecheck::plain).
  const tqtrans* notplain = nullptr;
};

// What the lines of one run loop know in common about the places they use,
// kept from one line to the next while the lines between run nothing (a
// line that reads and stores numbers where they lie says so by setting
// kept; the loop forgets the rest after any other line, and when rows were
// freed meanwhile): the check of the places (data/vartables.h), and that
// the thread's evaluation stack has room above its top with no slot there
// holding an item.
struct placescope {
  threadDMvars* dm = nullptr;  // the thread's data manager variables
  vtplacecheck check;
  // The check carried from one period to the next (vtPlacecarry) for a line
  // that finds a place again after code ran (the loop end after a call):
  // forgetting leaves it, and a carry asks again what it knew.
  vtplacecheck carry;
  bool kept = false;      // set by a line that left all of this true
  // Set by a line that ran code but left what the period found where it
  // was (see carryover): the line's own checks are made, and the period
  // goes on while the rows are still as they were before that code ran.
  bool carried = false;
  bool online = false;    // the loop's line has not taken the scope yet
  bool headknown = false; // head, base and room asked
  calchead* head = nullptr;
  int16_t base = 0;       // the stack's first free slot
  int16_t room = 0;       // the most values a program may hold from base on
  // The period since the scope last forgot (never 0): what a line found in
  // this period stays true while it lasts.
  uint64_t gen = 0;
  // The stretch of the period in which nothing ran but the lines that kept
  // it (never 0): begun with each period and again after code ran in it
  // (carryover). A value a line made in it is as the line left it.
  uint64_t quiet = 0;
  placescope() { forget(); }
  // Forgets everything and begins a new period (the loop does so before a
  // line unless the line before kept it).
  void forget();
  // A number no period or stretch of any scope had before.
  static uint64_t newstretch();
  // The scope for the line the loop runs now, once: a line that line runs
  // in turn (after code that may have changed anything) finds none.
  static placescope* take(placescope* scope) {
    if (!scope || !scope->online) return nullptr;
    scope->online = false;
    return scope;
  }
  // The loop's start of a line: true when the line before left nothing to
  // go on from (it did not keep the scope, the turn may pass to another
  // stack between two lines, or rows were freed since the places were
  // checked), and the loop then sets afresh what its lines expect; the
  // scope has begun a new period. The line may take the scope.
  bool startline(bool turnshared) {
    bool fresh;
    if (kept) {
      fresh = turnshared || (check.known && crbtype::freedcount() != check.stamp);
    } else {
      fresh = !carried || turnshared || !rowsasmarked();
      carried = false;
    }
    if (fresh) forget();
    kept = false;
    online = true;
    return fresh;
  }
  // What the rows are before a line runs code (a call): rows freed, rows
  // whose values were made anew, and the transaction.
  struct rowsmark {
    uint64_t freed = 0;
    uint64_t reshaped = 0;
    const tqtrans* trans = nullptr;
  };
  rowsmark markrows() const { return {crbtype::freedcount(), crbtype::reshapedcount(), dm ? dm->currtrans : nullptr}; }
  // After the code has run and ended well at loc: the period goes on when
  // no row was freed and no row's values made anew since the mark, through
  // the same plain transaction, so that every value and row a line found in
  // it is still where it was. What the check and the head knew is asked
  // again (the code may have closed a library or used the calculation
  // stack); the location is the line's again. In line: every call from a
  // run loop's line asks it.
  void carryover(const rowsmark& before, const locptype& loc) {
    // Asked again when the next line starts, after the line's own checks
    // (which may give the turn to another stack).
    carriedmark = before;
    quiet = newstretch();
    if (!rowsasmarked() || !vtPlaintrans(dm->currtrans)) return;
    check.known = false;
    headknown = false;
    dm->currloc = loc;
    carried = true;
  }
  rowsmark carriedmark;
  // No row freed and none made anew since carriedmark, and the transaction
  // the same.
  bool rowsasmarked() const {
    return dm && dm->currtrans == carriedmark.trans && crbtype::freedcount() == carriedmark.freed &&
           crbtype::reshapedcount() == carriedmark.reshaped;
  }
  // The loop's end of a line: true when the line kept the scope.
  bool endline() {
    online = false;
    return kept;
  }
};

// Puts a loop's scope in the slot its run keeps for the lines, and the one
// before back when the loop is done (a line may have run the method's loop
// again).
class placescopeslot {
 public:
  placescopeslot(placescope*& slot, placescope* scope) : mSlot(slot), mSaved(slot) { slot = scope; }
  ~placescopeslot() { mSlot = mSaved; }
  placescopeslot(const placescopeslot&) = delete;
  placescopeslot& operator=(const placescopeslot&) = delete;

 private:
  placescope*& mSlot;
  placescope* mSaved;
};

// A calculation of a message shape (calcplaces::message) is read slot for
// slot without making the evaluation machine.
struct messagereads {
  // While false every such calculation goes through the machine: the path
  // the direct reading is compared with. Set only by tests between runs, on
  // the thread that runs the methods.
  static inline bool direct = true;
};

// Builds the program of a compiled calculation of length bytes into out;
// false (out empty) when the calculation has an element or operator a
// program does not take, or is not well formed.
bool buildcalcprog(const uchar* compiled, int32_t length, std::vector<uchar>& out);

// Evaluates a compiled calculation as the evaluation machine does (result
// and error as calcrec gives them): by its program when it has one and the
// thread's evaluation stack has room for it, else by a calcrec. places
// (optional) keeps the program and the places of the variables read (else
// the thread's memo of calculations keeps them). reserved (optional) is the
// thread's evaluation stack when the caller holds a reserve on it.
void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places, calchead* reserved = nullptr);
// Evaluates a compiled calculation kept with places and assigns its result
// to target (as evalcalc with target and places does), when it can be done
// wholly in the number stage: every operand a literal number or a variable
// read through its place where it lies, and the target a variable reached
// through its place. True when done (no error is possible then); false,
// with nothing evaluated or stored, for anything else, which the caller
// evaluates the ordinary way.
bool evalplacednumber(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text, int32_t length,
                      uchar flag, calcplaces& places);
// The same when the calculation reads no variable but local variables at
// loc, and only into a variable of the number type: a store that runs
// nothing and reads nothing the target could be. When the run at loc is the
// one running the line that asks, live, self is set and group is its group
// of local variables (as the data manager would answer for it).
bool evalplacedlocalnumber(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text,
                           int32_t length, uchar flag, calcplaces& places, bool self = false,
                           const tqclf* group = nullptr);
// Its commonest case, kept out of the number stage's unit so that the
// lines' own entry stays expanded where the loop runs it: two local
// variables of the live run at loc (whose group is group) with an
// arithmetic operator between them (places.pair 1), both numbers, or one
// number variable alone (places.lone), their result stored into a number
// variable as evalplacedlocalnumber stores it.
// True when done; false, with nothing evaluated or stored, for anything
// else, which evalplacedlocalnumber then takes from the start.
bool evalplacedlocalpair(tqtrans* trans, const locptype& loc, fldfnxn& target, uchar flag, calcplaces& places,
                         const tqclf* group);
// The value of a compiled calculation kept with places (the program made
// first when it is not yet), when the number stage takes every step of it
// and every variable it reads is a local variable of the run whose group
// of local variables is group, with at least one operator: worked out and
// put into out as the evaluation machine leaves it there. True when done
// (no error is possible then); false, with out untouched, for anything else
// (a variable alone, a variable that is no number held inline, a text, a
// division by zero, no room on the thread's evaluation stack), which the
// caller evaluates the ordinary way.
bool evalownvalue(tqtrans* trans, const uchar* text, int32_t length, calcplaces& places, const tqclf* group,
                  fldval& out);
// The same for a line's target given as field xn of file fn at loc, with
// what the lines of a run loop know in common, and only into a variable of
// the number type (a store that runs nothing): when done, scope.kept is
// set, so that the next line may go on from what scope knows.
bool evalplacednumber(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, const uchar* text,
                      int32_t length, uchar flag, calcplaces& places, placescope& scope);
