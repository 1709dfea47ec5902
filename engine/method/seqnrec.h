#pragma once
// Method records: one method's line block and the definition of its local
// variables and parameters, and the editing tables of a method (offset,
// indent, debugger flags and read-only mark of every line).
//
// Line block:
//   0   the reserved byte, 0
//   1.. the method lines in stored form (engine/method/sqctype.h), line 1
//       first, each directly after the previous one
// The size counts the reserved byte; a size below 2 means no lines. After
// checksqlen every line number from 1 to the last used line has its own
// record (empty lines are 3-byte records of command 0) and no empty record
// follows the last used line. A method holds at most 240 lines.

#include <cstdint>

#include "core/iface/classref.h"
#include "core/util/handle.h"
#include "platform/types.h"

class rdeftype;
class strxxx;
class linktabtype;
class sqctype;
class sqctype1;
class sqctype2;
struct locptype;

// The most lines a method holds.
inline constexpr short kMaxMethodLines = 240;
// Error: a line cannot be added because the method is full.
inline constexpr int16_t kErrMethodFull = 24055;
// Error: operand data of 1 or 2 bytes, which the stored form cannot hold.
inline constexpr int16_t kErrLineData = 2978;

class seqnrec {
 public:
  // Extra capacity the block grows by beyond what is needed.
  static constexpr int32_t kSlack = 200;
  // The capacity of a freshly cleared block.
  static constexpr int32_t kFreshBlock = 100;

  // No block and no local variables.
  seqnrec() = default;
  ~seqnrec();
  seqnrec(const seqnrec& other);
  // True when the method has no lines (size below 2).
  bool operator!() const { return size < 2; }
  // Clear: size 0, block and local variables freed, a new 100-byte block.
  seqnrec& operator=(qniltype);
  // Deep copy of the block and the local-variable definition.
  seqnrec& operator=(const seqnrec& other);

  // The local-variable definition, or (copy set) a new copy the caller owns.
  void locvarget(rdeftype*& out, uchar copy);
  // Replaces the local-variable definition. 1: nothing done (null, or not
  // changed and not forced); 0 done; 1109 or a copy error (the record is
  // then left without local variables).
  int16_t locvarput(const locptype& loc, rdeftype* def, uchar adopt, uchar force);
  // True when every line may run in client-executed code; else the reason
  // of the first line that may not is in error.
  bool isCEvalid(const locptype& loc, strxxx& error);
  // True when the method only calls a standard menu command; number is
  // that command's number.
  bool isgnum(classref& cls, int32_t& number);

  // The line data (handle and offset 0) and its bytes.
  hptr lines() const { return hptr{block.phan(), 0}; }
  uchar* bytes() const { return block.data(); }
  int32_t getsize() const { return size; }
  // Replaces the block by a copy of len bytes (a method read from storage);
  // false when memory ran out (the record is then empty).
  bool setlines(const uchar* data, int32_t len);
  // Takes over a block (the record owns it afterwards), with its used size.
  void adoptblock(handle h, int32_t used);
  // Makes sure the block can hold n bytes (grows to n + kSlack); fatal
  // memory error when it cannot.
  void reserve(int32_t n);

  // Fields (in this order).
  int32_t size = 0;            // used length of the block
  handle block;                // the line block (owned); capacity may exceed size
  rdeftype* locvars = nullptr; // local variables and parameters (owned), or null
};

class seqnrec1 : public seqnrec {
 public:
  seqnrec1() = default;
  seqnrec1(const seqnrec1& other);
  seqnrec1& operator=(const seqnrec1& other);
  // Clear as seqnrec, offsets zeroed, indents no longer valid.
  seqnrec1& operator=(qniltype);
  // Takes the block and locals of a plain record (deep copy) and indexes it.
  seqnrec1& operator=(const seqnrec& other);

  // Line n as a read-only, editable or caching line; the empty line when
  // line n has no record.
  void getsqc(short n, sqctype& line);
  void getsqc(short n, sqctype1& line);
  void getsqc(short n, sqctype2& line);
  // The highest line number that has a record, 0 when none.
  short getccnt() const;
  // The first block-structure error of the lines (the nesting check of
  // sqctype::checkerr): 0, or its code (kSqcNestErrBase + n) with line the
  // line it was found at; for a block still open at the end, the line that
  // opened it (0 when not known).
  int16_t blockerror(short& line);
  // The line whose record starts at the first offset not below off.
  short linefromoff(int32_t off) const;
  // Rebuilds the offset table from the block (at most 240 records).
  void buildsqptr();
  // Recomputes the indents; true when any line's indent changed.
  bool buildsqoff();
  // Stores a line as line n; changed reports whether an indent changed.
  // 0, or kErrLineData when the line's operand data cannot be stored (the
  // method is then unchanged), or 1 for a line number outside 1-240.
  int16_t setsqc(short n, sqctype& line, uchar& changed);
  // Removes line n's record from the block.
  void clearsqc(short n);
  // Inserts an empty line before line n. 0, or kErrMethodFull when line 240
  // is in use (nothing changes: no line is lost), or 1 for n outside 1-240.
  int16_t insert(short n);
  // Deletes line n.
  void deleet(short n);
  // Normalises the block before it is stored.
  void checksqlen();
  // Renumbers field references in every line (its field operands and main
  // parameter) and in the initial values of the local variables; changed
  // reports whether anything changed.
  void applylinktab(const locptype& loc, linktabtype& table, uchar& changed);
  // Removes the local variables that no line and no initial value uses;
  // with compact set the rest are renumbered from 1 and the lines follow.
  void checklocvar(const locptype& loc, uchar compact);
  // Merges the other record's local variables into this one (a variable of
  // the same name, compared ignoring case when asked, is the same variable;
  // with replace its definition is taken from the other), renumbers the
  // other's lines to the merged numbering and gives the other a copy of the
  // merged definition. Without local variables here, this record takes a
  // copy of the other's.
  void mergelocvar(const locptype& loc, seqnrec1& other, uchar ignorecase, uchar replace);
  // Deletes variable n from the variable definition of kind k.
  void commentvardef(locptype& loc, const classref& cls, int32_t kind, short n, uchar& changed);
  // False when a line other than line `except` declares a variable of kind
  // `kind` named `name`.
  bool checkduplocs(const locptype& loc, int32_t kind, const strxxx& name, short except);
  // Computes the read-only marks (nomarks: clear them only). Marks are made
  // only while generatedblocks is set: comment lines between a comment with
  // the start-marker text and one with the end-marker text are generated
  // (mark 2), and so is the event line that opens them (mark 1).
  void setReadOnlyMethodLines(const locptype& loc, uchar nomarks);
  // The application's setting that generated blocks are protected (off by
  // default); the application object takes it over when it exists. Only
  // touched by the stack that holds the execution turn (see threadCritical).
  static uchar generatedblocks;
  // The texts that open and close a generated block in comment lines.
  static constexpr int32_t kStartMarkText = 22560;
  static constexpr int32_t kEndMarkText = 22561;

  // The offset of line n's record (0 when none).
  int32_t offset(short n) const { return n >= 1 && n <= kMaxMethodLines ? sqptr[n] : 0; }
  short indent(short n) const { return n >= 1 && n <= kMaxMethodLines ? sqoff[n] : 0; }

  // Fields (in this order, after the plain record); index 0 unused.
  int32_t sqptr[kMaxMethodLines + 1] = {};    // line offsets
  int16_t sqoff[kMaxMethodLines + 1] = {};    // indent levels
  int16_t sqdbg[kMaxMethodLines + 1] = {};    // debugger flags
  uchar sqro[kMaxMethodLines + 1] = {};       // read-only marks
  uchar offchanged = 0;                       // line offsets changed
  uchar indentsvalid = 0;                     // the indent table is computed
  uchar spare = 0;

 private:
  void copytables(const seqnrec1& other);
};
