#pragma once
// Method lines: the stored form of one line of a method and the three views
// through which the rest of the program reads and edits it.
//
// Stored form of one line (numbers wider than a byte most significant byte
// first):
//   0  2  command number (0 is the empty line)
//   2  1  length marker L: 0-253 the operand data is L bytes; 254 a 16-bit
//         length follows; 255 a 32-bit length follows
//   3  2  only for L = 254: the operand data length
//   3  4  only for L = 255: the operand data length
//   3, 5 or 7  the operand data: the stored record of a row without record
//         definition (see core/data/crbtype.h)
// The writer always chooses the shortest header. A line of command 0 has no
// data; its total length is 3.
//
// Columns of the operand row:
//   1  the main parameter (parameter 0): a calculation value
//   2  the option flags, a 32-bit integer; option n is bit n-1
//   3  the first field operand, a field-reference value
//   4  the second field operand
//   5  the first operand as a number (an integer, or a calculation taken as one)
//   6  the second operand as a number
//   7+ parameter n (from 1) in column n+6; parameter 1 is the in-line comment
//
// `sqctype` is a read-only view into a line block; it decodes operands on
// demand through one shared row. `sqctype1` owns its row and can be edited.
// `sqctype2` caches the flags, the first field operand and the compiled main
// parameter of a line that runs many times.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/classref.h"
#include "core/util/handle.h"
#include "engine/method/sqcnums.h"
#include "platform/types.h"

struct wnd_dims_struct;
class crbtype;
class fldval;
class fldfnxn;
class strxxx;
class str255;
class binval;
class DAMscriptBase;
class tqcSstack;
class instfmt;
class sqctype2;
struct dmcparmplan;
class seqnrec1;
class linktabtype;
struct sqcinfo;
struct calcplaces;
struct placescope;
struct locptype;
struct fmtref;

// Calculation kinds that the readers of method lines rely on.
inline constexpr short kCalcText = 16;         // plain text; also the kind of an absent parameter
inline constexpr short kCalcExternal = 8;      // an external command's identifier and parameters
inline constexpr short kCalcEventList = 43;    // an event list
inline constexpr short kCalcDoMethod = 44;     // a tokenised do-method target
inline constexpr short kCalcCompiled = 37;     // the compiled form; never stored

// Columns of the operand row.
inline constexpr short kSqcColMain = 1;
inline constexpr short kSqcColFlags = 2;
inline constexpr short kSqcColField1 = 3;
inline constexpr short kSqcColField2 = 4;
inline constexpr short kSqcColNum1 = 5;
inline constexpr short kSqcColNum2 = 6;
inline constexpr short kSqcColParm1 = 7;  // parameter n is column n + 6

// Error numbers of the nesting check: kSqcNestErrBase + n.
inline constexpr short kSqcNestErrBase = 2950;

class sqctype {
 public:
  // The largest operand data a one-byte length marker holds, and the markers
  // of the two longer forms.
  static constexpr int32_t kShortMax = 253;
  static constexpr uchar kMark16 = 254;
  static constexpr uchar kMark32 = 255;

  // The empty line (command 0, no data).
  sqctype();
  // A view of the stored line at a place in a line block; the second form
  // also gives the line's total length.
  explicit sqctype(hptr at);
  sqctype(hptr at, int32_t& length);
  virtual ~sqctype();
  sqctype(const sqctype&) = delete;
  sqctype& operator=(const sqctype&) = delete;

  // Re-points the view at another stored line (the second gives its total
  // length); set(qnil) makes it the empty line.
  void set(const hptr& at);
  void set(const hptr& at, int32_t& length);
  void set(qniltype);

  // The total length of the stored line at a place.
  static int32_t length(const uchar* p);
  static int32_t length(const hptr& at);
  // The total length the line would have when written now (3, 5 or 7 plus
  // the operand data; 3 for command 0 or data of 2 bytes or less).
  int32_t length();
  // Steps through a line block of len bytes: offset 0 gives 1 (the first
  // line), any other offset advances by the length of the line at it. False,
  // offset 0, when the new offset is not inside the block.
  static bool next(hptr& block, int32_t len, int32_t& offset);
  static bool next(const uchar* block, int32_t len, int32_t& offset, uint16_t& command);
  // Command number and total length of the stored line at p.
  static void getsqc(const uchar* p, uint16_t& command, int32_t& length);
  // The header length (3, 5 or 7) of a line with n bytes of operand data.
  static int32_t headerlen(int32_t n);

  // Writes the line in stored form at a place the caller made room for
  // (length() bytes).
  void save(hptr at);

  // True when the line owns its row (sqctype1).
  virtual bool ownsrow() const { return false; }
  // The cached places of the variables the main parameter reads and
  // assigns, for a line that keeps them (sqctype2 with a compiled main
  // parameter); null for every other.
  virtual calcplaces* places() { return nullptr; }
  // Evaluates the compiled main parameter into the first field operand
  // when both are reached through kept places and the calculation is
  // worked wholly in numbers (see evalplacednumber); false, with nothing
  // evaluated or stored, for every other line and case.
  virtual bool placednumber(const locptype& loc, placescope& scope) {
    (void)loc;
    (void)scope;
    return false;
  }
  // A call line's target read as a method number, kept with the main
  // parameter's tokens it was read from: a line that keeps its main
  // parameter (sqctype2) keeps it for those tokens, which are its own copy
  // and never change while it keeps them; null for every other line or
  // tokens.
  struct callnumber {
    const uchar* tokens = nullptr;  // null while nothing is kept
    int32_t length = 0;
    short kind = 0;
    short method = -1;
    uchar hasparms = 0;
  };
  virtual callnumber* keptcallnumber(const uchar* tokens) {
    (void)tokens;
    return nullptr;
  }
  // The call target kept for the tokens the line's main parameter reads
  // as now (what keptcallnumber keeps for the tokens sqs gives), without
  // reading them; null when there is none.
  virtual const callnumber* keptcall() const { return nullptr; }
  // The line itself when it is a line that keeps what it reads (sqctype2),
  // so that a handler running it many times reads what it keeps without a
  // call for each; null for every other line.
  virtual sqctype2* keeping() { return nullptr; }
  // What such a line keeps of a parameter list among the same tokens (see
  // dmcparmplan), made on first use; null for every other line or tokens.
  virtual dmcparmplan* keptparmplan(const uchar* tokens) {
    (void)tokens;
    return nullptr;
  }

  // The command number and the operand data.
  uint16_t getsqc() const { return sqc; }
  int32_t getdatalen() const { return sqdlen; }

  // --- operand readers ---
  // Option flag n (from 1).
  virtual bool sqfl(short n);
  // The first and second field operand; an empty reference when absent.
  virtual void sqfd(const locptype& loc, fldfnxn& out);
  virtual void sqfd2(const locptype& loc, fldfnxn& out);
  // Parameter n as a calculation: kind, tokens, length, lock. No data gives
  // kind 16, null, 0. fast (wanted the compiled form) matters to sqctype2.
  virtual void sqs(short n, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock, uchar fast);

  // Columns 5 and 6 as an integer; a calculation there is evaluated at the
  // location and its result taken as an integer.
  int32_t sqfd(const locptype& loc);
  int32_t sqfd2(const locptype& loc);
  // Columns 5 and 6 as a calculation; null and 0 when not one.
  void sqfd(short& kind, uchar*& tokens, int32_t& len, hptrlock& lock);
  void sqfd2(short& kind, uchar*& tokens, int32_t& len, hptrlock& lock);
  // Field operand which (1 or 2): its reference, and its number column as
  // a calculation.
  void sqfdref(short which, const locptype& loc, fldfnxn& out) {
    if (which == 1)
      sqfd(loc, out);
    else
      sqfd2(loc, out);
  }
  void sqfdcalc(short which, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
    if (which == 1)
      sqfd(kind, tokens, len, lock);
    else
      sqfd2(kind, tokens, len, lock);
  }
  // Whether field operand which (1 or 2) is given at all: a reference, or
  // a number or calculation stored in its number column. A line whose
  // operand was never set answers false, where sqfd reads it as 0.
  bool hasfd(short which, const locptype& loc);
  // The field operand followed to the end of its reference chain.
  void sqfdchain(const locptype& loc, fldfnxn& out);
  void sqfd2chain(const locptype& loc, fldfnxn& out);
  // The main parameter's kind, its tokens copied into a binary value (at
  // most 256 bytes).
  void sqs(short& kind, binval& out);

  // --- evaluation ---
  // Evaluates parameter n to a value (empty character value when empty);
  // 0 or an error code.
  int16_t evalsqs(short n, const locptype& loc, fldval& out);
  // Evaluates the main parameter to text.
  int16_t evalsqs(const locptype& loc, strxxx& out);
  // The same text whole, in native characters: a path can be longer than a
  // short text holds, and cut short it names another file.
  int16_t evalsqs(const locptype& loc, std::string& out);
  // Evaluates parameter n and assigns it to a field or variable; setref
  // selects the assignment that also sets references.
  int16_t evalsqs(short n, const locptype& loc, fldfnxn& target, uchar setref);
  // The same for parameter n read already (its kind and tokens, as sqs
  // gave them with the fast form asked for).
  int16_t evalsqs(short n, const locptype& loc, fldfnxn& target, uchar setref, short kind, uchar* tokens,
                  int32_t len);
  // Evaluates the main parameter into a database script when not empty.
  int16_t evalsqs(const locptype& loc, DAMscriptBase* script);
  // The main parameter as a condition.
  bool evaltestif(const locptype& loc);
  // True when the main parameter is a parameter list of kind 4-9, 11, 62-65
  // with more than one item (data kept); is63 tells whether the kind is 63.
  bool hasparmlist(uchar*& data, int32_t& len, hptrlock& lock, uchar* is63);
  // The items of that list after its first (the construction parameters of
  // a line that opens an instance); empty when there is no such list or
  // nothing follows the first item.
  void parmsafterfirst(std::vector<uchar>& rest);
  // Parameter 1 (the in-line comment) turned back into text.
  void getinlinecomment(const locptype& loc, fldval& out);
  // Parameter n turned back into text in a handle with its character set;
  // plain asks for one plain calculation; colourstart and colours ask for
  // syntax colouring. 0 or an error code.
  int16_t untoksqs(short n, const locptype& loc, uchar plain, handle& text, uchar& cset, short colourstart,
                   fldval* colours);

  // --- defined with the line references and event lists ---
  int32_t getextcommid(const locptype& loc);
  int16_t getDoMethod(uchar evaluate, const locptype& loc, short& objatt, short& methatt, fldval& name,
                      uchar*& parms, int32_t& parmlen, hptrlock& lock);
  bool evaltestevent(short event, str255& name);
  static int16_t getfrefline(str255& name, const classref& context, const locptype& loc, classref& out, short& number,
                             uchar wantnumber, uchar menus, short type1, short type2, short type3);
  int16_t getfrefline2(uchar evaluate, const classref& context, const locptype& loc, classref& out, short& number,
                       uchar wantnumber, uchar menus, short type1, short type2, short type3);
  int16_t getcallfrefline(const classref& context, const locptype& loc, classref& out, short& method, uchar*& parms,
                          int32_t& parmlen, hptrlock& lock);
  // The same for callers that want only the method, not its parameters.
  int16_t getcallfrefline(const classref& context, const locptype& loc, classref& out, short& method);
  // Sets file to the file class a name names at loc (field number 0), with
  // withChannel the data channel of the location's library (null: the
  // current channel); false, file cleared, when no file class has the name.
  static bool getfn(const locptype& loc, str255& name, fldfnxn& file, uchar withChannel);
  // Cuts the open dimensions ("/" and a number or position keyword, up to
  // four numbers, from the end) off a window's name into dims
  // (engine/method/wnddims.cpp); a part that is neither stays in the text.
  static void getwnddims(str255& text, wnd_dims_struct& dims);
  int16_t GetAEventNum(const locptype& loc, int32_t& event);
  int16_t GetFinderEventRef(const locptype& loc, int32_t& event);
  int16_t GetDataBaseEventRef(const locptype& loc, int32_t& event);
  int16_t GetWServEventRef(const locptype& loc, int32_t& event);
  int16_t getaeventref(const locptype& loc, int32_t& event);
  bool isCEvalid(const locptype& loc, strxxx& error);

  // --- line text (defined with the line renderer) ---
  // The line as one line of text; colours (when given) receives its colour
  // list (engine/method/sqstr.h), empty for a syntax template. The class is
  // the one that owns the method: class references are read in it.
  // commentmark: a byte 5 before the in-line comment.
  void getsqstr(const classref& cls, const locptype& loc, fldval& text, fldval* colours = nullptr,
                uchar commentmark = 0);
  void getsqstr(const classref& cls, const locptype& loc, str255& text, str255* colours = nullptr);
  // One operand as text: which 5 main parameter, 6 first field operand, 7
  // second.
  void getpstr(const locptype& loc, short which, fldval& text, sqcinfo* info, short colourstart = 0,
               fldval* colours = nullptr);
  void getpstr(const locptype& loc, short which, str255& text, sqcinfo* info, short colourstart = 0,
               fldval* colours = nullptr);
  static void readBuiltInCommandName(unsigned short n, strxxx& name, uchar isnamenumber);
  static void readDocFlagsForBuiltInCommand(unsigned short n, strxxx& flags, uchar isnamenumber);
  static void readCheckOrRadioText(int32_t n, strxxx& label);
  static void readCheckOrRadioDescription(int32_t n, str255& text);

  // --- dispatch (defined with the dispatch table) ---
  // Runs the line through the command dispatch table; a result code.
  int16_t exec(const locptype& loc, tqcSstack* stack);

  // --- block structure ---
  // level in: the level carried from the previous line; out: this line's
  // indent. nextlevel out: the level of the following line. switchdepth:
  // the depth of open switches, -1 before the first.
  void calcindent(short& level, short& nextlevel, short& switchdepth);
  // The nesting check of one line (or, with end set, of the end of the
  // method); 0 or kSqcNestErrBase + n. stack needs kNestStack entries.
  int16_t checkerr(uchar first, uchar end, uchar& noncomment, short& depth, short* stack, uchar& errorseen);
  static constexpr int kNestStack = 241;
  // Clears the switch tables of calcindent (tests and a fresh indent run).
  static void resetindentstate();

  // --- the shared decoding row ---
  // The row that decodes the operand data of whichever read-only line last
  // read an operand; the line it points at; that line's flags (-1 unread).
  // Only touched by the stack that holds the execution turn (see threadCritical).
  static crbtype* sqccrb;
  static sqctype* sqccrbsqc;
  static int32_t sqccrbflag;

  // Fields (in this order).
  uint16_t sqc = 0;            // command number
  int32_t sqdlen = 0;          // operand data length
  hptr sqd;                    // the operand data (not owned)
  crbtype* sqcrb = nullptr;    // the operand row: null, sqccrb, or an own row
  uchar istemplate = 0;        // a command syntax template, never a stored line
  const strxxx* templtext[3] = {nullptr, nullptr, nullptr};  // main parameter, field operands
  int32_t templextid = 0;      // external command identifier of a template

 protected:
  // Reads the header at p (bounded by nothing: the caller trusts the block).
  void load(const hptr& at, int32_t* total);
  // Forgets the shared row when it names this line.
  void dropshared();
  // Aims the shared row at this line's data (steps 2 and 3 of a read); false
  // when the line has no data.
  bool setcrb1();
  // The column reads with the defaults of a line without data.
  int32_t readflags();
  void readcalc(short col, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock);
  void readfield(short col, const locptype& loc, fldfnxn& out);
  int32_t readnum(short col, const locptype& loc);
  void readnumcalc(short col, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock);
};

// An editable line: it owns its operand row and writes operands back.
class sqctype1 : public sqctype {
 public:
  sqctype1();
  explicit sqctype1(uint16_t command);
  explicit sqctype1(hptr at);
  ~sqctype1() override;
  sqctype1(const sqctype1& other);
  sqctype1& operator=(const sqctype1& other);
  sqctype1& operator=(const sqctype& other);

  // Loads a stored line, copying its operand data into the own row.
  void set(const hptr& at);
  void set(qniltype);
  void setsqc(uint16_t command) { sqc = command; }

  void setsqfl(short n);
  void clrsqfl(short n);
  // A field reference into column 3 (4), the integer 0 into column 5 (6).
  void setsqfd(const locptype& loc, fldfnxn& ref);
  void setsqfd2(const locptype& loc, fldfnxn& ref);
  // An integer into column 5 (6), the integer 0 into column 3 (4).
  void setsqfd(int32_t value);
  void setsqfd2(int32_t value);
  // A calculation into column 5 (6); column 3 (4) is left as it is.
  void setsqfd(short kind, const uchar* tokens, int32_t len);
  void setsqfd2(short kind, const uchar* tokens, int32_t len);
  // A calculation into parameter n's column.
  void setsqs(short n, short kind, const uchar* tokens, int32_t len);
  // Tokenises text of a kind into parameter n; 0, or the tokeniser's error
  // with the error range (the parameter is then unchanged).
  int16_t toksqs(short n, const locptype& loc, short kind, uchar cset, const uchar* text, int32_t len,
                 int32_t& errstart, int32_t& errend);
  // Tokenises the text as kind 16 into parameter 1.
  int16_t setinlinecomment(const locptype& loc, const uchar* text, int32_t len);
  // Creates the own row when there is none.
  void setcrb();
  // Writes the own row back into its stored record and points the line's
  // data at it.
  void syncdata();
  // True when the operand data is 1 or 2 bytes long: such data cannot be
  // stored (the line keeps no operands), so a writer refuses it.
  bool hasunstorabledata();

  // --- defined with the line references ---
  void setextcommid(const locptype& loc, int32_t id);
  int16_t comment(const classref& cls, const locptype& loc);
  int16_t uncomment(const locptype& loc, instfmt* cls, seqnrec1* rec);
  bool setfromtext(fldval& text, instfmt& cls, seqnrec1* rec, str255& error);
  // Not defined yet: it adds the variable a declaration line declares to
  // the method or class, and no declaration command can be built from text
  // yet. Nothing may call it.
  int16_t uncomment(locptype& loc, instfmt& cls, short a, short b, seqnrec1* rec, uchar& made);
  // Renumbers the references of the field operands (a reference, or the
  // calculation in the number column) and of the main parameter through a
  // link table; parameters from 1 on are left as they are.
  void applylinktab(const locptype& loc, linktabtype& table, uchar& changed);

  bool ownsrow() const override { return true; }
};

// A read-only line that caches its flags, first field operand and compiled
// main parameter.
class sqctype2 : public sqctype {
 public:
  sqctype2();
  explicit sqctype2(hptr at);
  ~sqctype2() override;

  void set(const hptr& at);
  void set(qniltype);
  // Resets all three caches.
  void clear();

  bool sqfl(short n) override;
  void sqfd(const locptype& loc, fldfnxn& out) override;
  void sqs(short n, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock, uchar fast) override;
  calcplaces* places() override;
  bool placednumber(const locptype& loc, placescope& scope) override;
  callnumber* keptcallnumber(const uchar* tokens) override;
  const callnumber* keptcall() const override { return keptcallnow(); }
  dmcparmplan* keptparmplan(const uchar* tokens) override;
  sqctype2* keeping() override { return this; }
  // What keptcall answers, without the virtual call.
  const callnumber* keptcallnow() const {
    // The tokens sqs(0) answers without the fast form: the kept ones, once
    // made, unless they are compiled (the line's own are read then).
    if (clen <= 0 || !ctokens || ckind == kCalcCompiled) return nullptr;
    const callnumber& k = ccall;
    return k.tokens == ctokens && k.length == clen && k.kind == ckind ? &k : nullptr;
  }
  // The first field operand as the line keeps it once read (a simple
  // reference: file and field number); false while it keeps none.
  bool keptfield(int32_t& fn, int16_t& xn) const {
    if (!cfdset) return false;
    fn = cfn;
    xn = cxn;
    return true;
  }
  // The compiled main parameter with its places, once both are made: what
  // sqs(0) in the fast form and places answer then, without a call; false
  // while the line keeps no such parameter.
  bool keptcompiled(short& kind, uchar*& tokens, int32_t& len, calcplaces*& placesmade) const {
    if (clen <= 0 || !ctokens || ckind != kCalcCompiled || !cplaces) return false;
    kind = ckind;
    tokens = ctokens;
    len = clen;
    placesmade = cplaces;
    return true;
  }
  // What keptparmplan answers, without the virtual call once the plan is
  // made.
  dmcparmplan* keptparmplannow(const uchar* tokens) {
    return cparms && tokens && tokens == ctokens && clen > 0 ? cparms : keptparmplan(tokens);
  }
  using sqctype::sqfd;
  using sqctype::sqs;

  int32_t cflags = -1;      // cached option flags, -1 while not read
  int32_t cfn = 0;          // cached first field operand: file number
  int16_t cxn = 0;          //   and field number
  uchar cfdset = 0;         //   set once cached
  int16_t ckind = 0;        // cached main parameter: kind
  int32_t clen = -1;        //   length, -1 while not cached
  uchar* ctokens = nullptr; //   tokens (owned)
  calcplaces* cplaces = nullptr; // places of the compiled main parameter (owned)
  callnumber ccall;              // the call target read from ctokens
  dmcparmplan* cparms = nullptr; // the parameter list of ctokens (owned)
};

// The location a fast form compiles main parameters for; set while a fast
// form prepares or runs a method, else null. Only touched by the stack that
// holds the execution turn (see threadCritical).
extern const locptype* fastcalclocp;
