#pragma once
// The evaluation machine of the calculation language.
//
// One evaluation is one calcrec, and the whole evaluation runs in its
// constructor: it reads a calculation stream (kinds 1, 2 and 28) or a
// compiled calculation (kind 37) from left to right and leaves a pointer to
// the result, an error code and the offset where reading stopped. There is
// no parse tree: operands go onto the thread's evaluation stack (calchead),
// operators and function calls onto a small operator stack inside the
// calcrec, and fixed precedence sets decide when a waiting operator is
// applied. A function is an operator entry applied at its closing
// parenthesis; evalfunc dispatches it by number.
//
// This header also declares the evaluation entry points (the forms of
// tqtrans::evalcalc as free functions taking the transaction, evalsquare,
// evalitemref, the SQL script entry, error logging) and the compiler that
// turns a calculation stream into the compiled form.
//
// The compiled form (kind 37) lives only in memory and is private to this
// engine. It is a byte sequence of elements and operator tokens ending with
// a byte 0; numbers in it are host order:
//   "0" n:int32 token[n]        a notation item operand
//   "1" file:int32 field:int16  a field or variable operand
//   "2" n:int32 const[n]        a literal, already converted (below)
//   "3" list:int32 row:int32 column:int16
//                               a list cell; the list is its registry number,
//                               row 0 the current line
//   "}" number:int16            a function token
//   0x00                        end
//   any other byte              an operator or one-byte function number
// A constant is held inline: type byte (0 integer, 1 number, 2 character),
// then an int32, or a double and a decimal-places byte, or a character-set
// byte and the text. The form holds no address, so a copy of its bytes is a
// complete copy and a stale form can never reach freed memory.

#include <cassert>
#include <cstdint>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/sets.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "platform/types.h"

class calchead;
class fldfnxn;
class tqtrans;
class tqitemref;
class lsttype;
class DAMscriptBase;
struct calcplaces;

// Errors of evaluation.
inline constexpr int16_t kErrCalcStackFull = 1026;   // value or operator stack full, or nesting too deep
inline constexpr int16_t kErrCalcNoName = 1040;      // function 33 found no field or variable of the name
inline constexpr int16_t kErrCalcTokenise = 1261;    // functions 82, 83: the text does not tokenise
inline constexpr int16_t kErrCalcNoFunction = 1299;  // the function is not available
inline constexpr int16_t kErrCalcDivZero = 8080;     // division by zero
inline constexpr int16_t kErrCalcNoWebServer = 1721; // no web-service server task to ask
inline constexpr int16_t kErrCalcWidth = 844;        // function 38: a width above 1000000
// Resource of the trace log line of a calculation error ("$" = the text).
inline constexpr int32_t kResCalcErrorLine = 25259;
// Resource of the format switch letters.
inline constexpr int32_t kResCalcSwitches = 716;

// The most evaluations that may nest on one thread (a calculation running a
// method that evaluates another, or text evaluated by functions 82 and 83).
inline constexpr int32_t kMaxCalcNesting = 64;

// One waiting operator or function call.
struct calcopentry {
  int16_t number = 0;    // operator code or function number
  int16_t aux = -1;      // state of functions that act at separators
  int32_t position = 0;  // offset of the last byte of its token
  int16_t first = 0;     // slot of the first operand after it
  // Function 79: the list line it binds to the transaction (registry
  // number of the list, 0 for none) and its entry in the transaction's
  // shadows. Each total keeps its own, so that a total inside another's
  // calculation leaves the outer one's line alone.
  uchar shadowset = 0;
  int32_t shadowlist = 0;
  int32_t shadowline = 0;
  uint32_t shadowentry = 0;
};

// The operand readers of the machine, shared with the evaluations that
// read a calculation's operands as it does without making one.

// The value of a reference into a slot's value v, in its own type, made
// the slot's own when it refers to storage it does not own. 0.
int16_t calcreadref(tqtrans* trans, fldfnxn& ref, exfldval& v);
// Reads the chain token at t[pos] (up to end, set after it) into the
// reference of head's slot at, taking the chain the slot kept from the same
// token when it may; false when the token is no chain.
bool calcreadchain(calchead* head, const locptype& loc, int16_t at, const uchar* t, int32_t pos, int32_t& end);
// Reads the value of the chain just read into slot at into v: a message to
// the instance's methods goes straight to the item the slot keeps for it,
// any other chain is read through the transaction.
void calcreadchainref(calchead* head, tqtrans* trans, const locptype& loc, int16_t at, exfldval& v);

class calcrec {
 public:
  static constexpr int kMaxOps = 14;

  // Evaluates text[start..end) (compiled form when compiled is not 0). On
  // return error is 0 or an error code, end the offset where reading stopped
  // (of the closing 0x5D of an embedded calculation), and result points at
  // the slot holding the result or at emptyfval. The result stays valid only
  // until the next evaluation on the thread.
  calcrec(tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end, fldval*& result,
          int16_t& error, uchar compiled);
  ~calcrec();
  calcrec(const calcrec&) = delete;
  calcrec& operator=(const calcrec&) = delete;

  // Applies waiting operator entries for an incoming operator; 0 or an error.
  int16_t optest(int16_t code, int32_t& position);
  // Runs the function of operator entry `entry` (final: at its closing
  // parenthesis); 0, an error, or -1 (entry stays, go on at position).
  int16_t evalfunc(int16_t entry, uchar final, int32_t& position);
  // Null clears the reference of a slot; else points it at the head's
  // reference object of the slot, which takes a copy of ref.
  void setfnxnstk(int16_t slot, fldfnxn* ref);

  // Functions 77 and 78 (advance set for 78): the annuity equation solved
  // for the quantity marked "?". 0.
  int16_t evalann(int16_t first, uchar advance);
  // Functions 40 and 41: a list cell, a column total or the selected line
  // count. 0.
  int16_t evallist(int16_t number, int16_t first);

  // The date functions 20, 27, 28, 29, 34, 35, 36 and 73. 0.
  int16_t evaldate(int16_t number, int16_t first);
  // Local time to UTC and back (190, 191), time-zone requests (196 to 198):
  // 0, or kErrCalcNoWebServer.
  int16_t evalUtcFunction(int16_t number, int16_t first);
  int16_t evalTzFunction(int16_t number, int16_t first);

  // Function 181: the value in arguments[1] formatted by the display format
  // text in arguments[0], as a character value of the platform set. 0.
  int16_t evalFormatFunction(exfldval* arguments, fldval& result);
  // Function 159: a style escape text. 0.
  int16_t evalStyleFunction(int16_t first);

  // The environment functions 199 (read), 200 (set) and 201 (list). 0.
  int16_t evalEnvFunction(int16_t number, int16_t first);
  // Function 84: calls an old-style external; its error code.
  int16_t evalextfunc(int16_t number, int16_t first);
  // Functions 170, 192, 193, 195: a component bundle's version, making and
  // extracting archives, an archive's file name. 0, or 1 on failure.
  int16_t readversionFunction(int16_t first);
  int16_t compressBundleFunction(int16_t first);
  int16_t extractBundleFunction(int16_t first);
  int16_t getCompressedBundleFilenameFunction(int16_t first);
  // Function 173: hands a web-client message to the remote tasks. A
  // malformed message gives the integer 1 to 4 as the result.
  int16_t webmessageFunction(int16_t first);

  // Function 38, one pair: the value in slot laid out by the format in
  // slot + 1; the result replaces the value. 0 or kErrCalcWidth.
  int16_t evaljst(int16_t slot);

  // What the function members of the library read.
  exfldval& slot(int16_t i) { return mValues[i]; }
  fldfnxn* slotref(int16_t i) { return mRefs[i]; }
  int16_t gettop() const { return *mTop; }
  const locptype& getloc() const { return mLoc; }
  tqtrans* gettrans() const { return mTrans; }

  // Format switch letters, filled by initcalc. Only touched by the stack
  // that holds the execution turn (see threadCritical).
  static str255 swstr;

 private:
  int16_t readstream(int32_t& pos, int16_t& code);
  int16_t readcompiled(int32_t& pos, int16_t& code);
  int16_t readref(fldfnxn& ref, exfldval& v);
  bool readchain(int16_t at, const uchar* t, int32_t pos, int32_t& end);
  int16_t binop(int16_t op, int16_t left);
  int16_t pushop(int16_t code, int32_t position);
  // The functions computed by the dispatcher itself (evalfunc.cpp), and
  // the handlers of those computed at the closing parenthesis.
  friend struct closefunction;
  int16_t foldfunc(calcopentry& e, uchar final, int32_t& position);
  int16_t closefunc(int16_t number, int16_t first, int32_t& position);
  int16_t jstfold(calcopentry& e, uchar final);
  int16_t sumfunc(calcopentry& e, uchar final, int32_t& position);
  int16_t evaltextfunc(int16_t number, int16_t first);
  void endshadow(calcopentry& e);
  void endshadows();

  calchead* mHead;
  int16_t* mTop;
  exfldval* mValues;
  fldfnxn** mRefs;
  int16_t mDepth = 0;
  int16_t mBase = 0;  // the first slot of this evaluation
  // The operator entries, 1 to kMaxOps, each made when the stack first
  // reaches it (most evaluations reach one or two): entries above
  // mReached were never made and are never read.
  union opslot {
    opslot() {}
    calcopentry e;
  };
  opslot mOps[kMaxOps + 1];
  int16_t mReached = 0;
  calcopentry& op(int16_t i) {
    assert(i >= 1 && i <= mReached);
    return mOps[i].e;
  }
  // The totals (function 79) of this evaluation that bind a line now.
  int16_t mShadows = 0;
  locptype mLoc;
  tqtrans* mTrans;
  const uchar* mText;
  int32_t mEnd;
  uchar mEmbedded = 0;  // the next operand is an embedded parameter list
};

// The operators of the evaluation machine, shared with the compiled
// program (calcprog.h). calcapplies: whether a waiting operator (or
// function) entry is applied before an incoming operator code; calcbinop
// applies binary operator op (1-4, 7-14) to a and b, leaving the result in
// a (0 or an error); calcnegate negates a value in place.
bool calcapplies(int16_t incoming, int16_t waiting);
int16_t calcbinop(int16_t op, exfldval& a, exfldval& b, const locptype& loc);
void calcnegate(exfldval& v);
// Whether a division by zero at a location is an error (else 1e100).
bool divzeroiserror(const locptype& loc);
// The machine's arithmetic on numbers, shared by calcbinop and the number
// stage of programs so that both give the same bits. calcaddints: integers
// added (kOpAdd) or subtracted (kOpSub); false when the result does not fit an
// integer (it is then worked as numbers). calcarith: kOpAdd to kOpDiv on x and y of
// dx and dy places: + and - keep the larger places, * and / give floating
// places and stay within the largest real; false for a division by zero,
// which the caller settles (divzeroiserror).
// Inline, so that a program's doubles stay in registers.
inline constexpr double kCalcLargestReal = 1e100;
inline bool calcaddints(int16_t op, int32_t a, int32_t b, int32_t& r) {
  const int64_t wide = op == kOpAdd ? static_cast<int64_t>(a) + b : static_cast<int64_t>(a) - b;
  if (wide < INT32_MIN || wide > INT32_MAX) return false;
  r = static_cast<int32_t>(wide);
  return true;
}
inline bool calcarith(int16_t op, double x, short dx, double y, short dy, double& r, short& dp) {
  dx &= 0x1F;
  dy &= 0x1F;
  dp = kFloatdp;
  switch (op) {
    case kOpAdd:
      r = x + y;
      dp = dx > dy ? dx : dy;
      break;
    case kOpSub:
      r = x - y;
      dp = dx > dy ? dx : dy;
      break;
    case kOpMul:
      r = x * y;
      break;
    default:
      if (y == 0) return false;
      r = x / y;
      break;
  }
  if (op >= kOpMul) {
    if (r > kCalcLargestReal) r = kCalcLargestReal;
    if (r < -kCalcLargestReal) r = -kCalcLargestReal;
  }
  return true;
}

// The number stage's arithmetic, shared with the lines run from what they
// keep: op (kOpAdd to kOpDiv) on a and b, each a number with its places or an integer
// held exactly in its double, the result left in a. Integers added or
// subtracted stay integers while they fit; anything else is worked as
// numbers by the machine's arithmetic. False, with nothing changed, for a
// division by zero (the machine settles it).
[[gnu::always_inline]] inline bool stagearith(int16_t op, double& ax, short& adp, bool& aint, double bx, short bdp,
                                              bool bint) {
  int32_t l = 0;
  if ((op == kOpAdd || op == kOpSub) && aint && bint &&
      calcaddints(op, static_cast<int32_t>(ax), static_cast<int32_t>(bx), l)) {
    ax = l;
    adp = 0;
    return true;
  }
  double r = 0;
  short dp = 0;
  if (!calcarith(op, ax, adp, bx, bdp, r, dp)) return false;
  ax = r;
  adp = dp;
  aint = false;
  return true;
}

// Makes value an empty character value holding length bytes of the
// system's text, in the platform set.
void sStoreEnvInFval(const char* text, int32_t length, fldval* value);
// Adds the window-mode word of modes 39 to 42 to the value's text; false
// (nothing changed) for another mode.
bool evalOpenWindow(uchar mode, fldval& value);
// What a running old-style external reads of its parameters: code 210 the
// count, 211 on the parameters; with kind 240 the parameter's reference.
void getfuncparmval(const locptype& location, int16_t code, fldval& value, int16_t kind, fldfnxn** reference);

// The result of a calculation that produced no value. Only touched by the
// stack that holds the execution turn (see threadCritical).
extern exfldval emptyfval;

// A slot of the evaluation stack whose value was handed over (taken by
// makefrom, or by a store that takes the value) still borrows it, and its
// new owner may free it at any time: the slot lets go of it at once,
// without touching it, so that no later write into the slot reads freed
// data. The empty result is no slot and is left alone.
inline void letgoslot(fldval* slot) {
  if (slot != &emptyfval) *slot = qnil;
}
// Moves a slot's value into dst and lets the slot go.
inline void takefromslot(fldval& dst, fldval& slot) {
  dst.makefrom(slot);
  letgoslot(&slot);
}

// The precedence sets and the switch letters; called by the data manager's
// constructor (and at start-up). 0.
short initcalc();
void termcalc();

// ---- evaluation entry points (the forms of tqtrans::evalcalc) ----

// General entry: evaluates a tokenised text of a kind into result,
// converted to (type, subtype) unless type is 127.
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, ffttype type,
                 short subtype, fldval& result);
// Evaluates and assigns to a field or variable (tqtrans::putfval with flag);
// on an error the target receives an empty character value.
int16_t evalcalc(tqtrans* trans, const locptype& loc, fldfnxn& target, short kind, const uchar* text, int32_t length,
                 uchar flag);
// The same keeping the places of the variables read and assigned in places
// (null: none kept).
int16_t evalcalc(tqtrans* trans, const locptype& loc, fldfnxn& target, short kind, const uchar* text, int32_t length,
                 uchar flag, calcplaces* places);
// Points result at a value valid until the next evaluation on the thread.
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, fldval*& result);
// Evaluates a calculation stream from start, stopping at end or at an
// embedded calculation's 0x5D (end is updated); copies the result.
int16_t evalcalc(tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end,
                 exfldval& result);
// Square-bracket text opened by `open` (0x5B or 0x1F) into a character value.
int16_t evalsquare(uchar open, tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end,
                   fldval& result);
// The notation item a text designates (owned by the caller), or null.
tqitemref* evalitemref(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                       uchar resolve);
// Appends SQL text (kind 32) to a statement.
void evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
              DAMscriptBase* script, uchar separate);
// Writes an evaluation error to the trace log (when the library asks for it).
void sLogCalcError(const locptype& loc, short kind, const uchar* text, int32_t length, short error);

// Saves the thread's suppress-error-text flag and sets it; the destructor
// puts the saved value back.
class DMRdisableErrCodeAndText {
 public:
  DMRdisableErrCodeAndText();
  ~DMRdisableErrCodeAndText();
  DMRdisableErrCodeAndText(const DMRdisableErrCodeAndText&) = delete;
  DMRdisableErrCodeAndText& operator=(const DMRdisableErrCodeAndText&) = delete;

 private:
  uchar mSaved;
};

// ---- the compiler ----

// Compiles a text of a kind: true with the compiled text in out (a new
// handle, used length = bytes) and its kind in newkind; false when the text
// is better left as it is or cannot be compiled. listcells: compile cells
// of lists as list cell elements.
bool makefastcalc(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind, handle& out,
                  uchar listcells);
// Compiles a calculation that is one reference to a variable or field (a
// short reference token), which makefastcalc leaves for the entry points to
// read directly: for a line that evaluates its value into a variable, where
// no entry point reads it directly and the compiled form lets the number
// stage read it where it lies. True with the compiled text (kind 37) in out;
// false for any other text.
bool makefastref(const locptype& loc, const uchar* text, int32_t length, handle& out);
// Stores a text compiled (when compile is set and it compiles) or as it
// came, in a new array (none for length 0).
void makecalc(uchar compile, const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind,
              uchar*& bytes, int32_t& newlength, uchar listcells);
// Copies a compiled text (allocate: into a new array).
void dupcalc(short kind, const uchar* text, int32_t length, uchar*& copy, int32_t& copylength, uchar allocate);
// Frees a compiled text's array when freetext is set (new[] arrays); 0.
short disposecalc(short kind, uchar* text, int32_t length, uchar freetext);
// Appends count bytes at the used length of the block behind out, growing
// it to the needed length plus 100 when it is too small.
void addtbuf(const uchar* bytes, int32_t count, hptr& out);
