#pragma once
// The methods of a class: the view of a class record through which every
// other part of the program reads and writes methods, by method group and
// method number.
//
// Method groups (16-bit numbers): 0 the class's own methods; 1 to 8191 the
// fields; 8192 to 16383 superclass fields with methods of their own; 16384
// to 24575 background objects; 24576 and above objects made at run time.
// Method numbers that can be made current run from 0 to 500; -1 is none.
//
// Each method has a name (at most 255 characters), flags (bit 0: executed
// on the client; high 16 bits: web-service type), its stored line block
// (the method record's bytes), its local-variable definition, a
// description and an order position (0: not set). Each group keeps a name
// index (engine/method/procindex.h) through which methods are found by name
// or attribute number; it is kept up on every rename, insertion and
// emptying, and rebuilt from the names when its stored value holds none.
//
// The classes in use are held in memory, in a store of this unit keyed by
// (library, class number). A library kept in a file (library/appstore.h)
// reads a class into it at its first use and writes the altered ones back
// into their class rows when it saves them or closes; a library held only
// in memory keeps its classes here from newclass (or createtempfmt) until
// they are released or the library closes (closeapp).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "platform/types.h"

struct fmtref;
struct locptype;
class rdeftype;
class seqnrec;
class setxxx;
class seqnrec1;
class sqctype1;
class tqappfile;

// Class types used here (the others come with the class records).
inline constexpr short kClassTypeTask = 6;
inline constexpr short kClassTypeCode = 7;
inline constexpr short kClassTypeSchema = 9;
inline constexpr short kClassTypeTable = 10;
inline constexpr short kClassTypeObject = 11;
inline constexpr short kClassTypeQuery = 12;
inline constexpr short kClassTypeRemoteTask = 32;

// The first class number of temporary classes (held only in memory).
inline constexpr int32_t kFirstTempClass = 267386880;

// Limits of methods.
inline constexpr short kMaxMethodNumber = 500;   // current method numbers 0 to 500
inline constexpr short kNoMethod = -1;
inline constexpr short kMethodNameMax = 255;

// Attributes whose methods run as events (the plain-form flag of findattrib).
inline constexpr short kFirstEventAttrib = 300;
inline constexpr short kLastEventAttrib = 307;
// Event codes of an event-code set, and the On commands that name them.
inline constexpr short kLastEventCode = 105;
inline constexpr uint16_t kOnEventCommand = 257;
inline constexpr uint16_t kOnAllEventsCommand = 258;
// The Return command, and the errors of the return type it gives.
inline constexpr uint16_t kReturnCommand = 41;
inline constexpr int16_t kErrReturnEmpty = 19815;
inline constexpr int16_t kErrReturnMixed = 19816;
inline constexpr int16_t kErrReturnUnknown = 19817;

// Internal error unit of this view.
inline constexpr const char* kInstfmtUnit = "instfmt";

class instfmt {
 public:
  // One method as a class keeps it (a line of its group's method list).
  struct storedmethod {
    str255 name;
    int32_t flags = 0;
    std::vector<uchar> lines;  // the stored method record
    // Never changed in place: storing the method replaces it, so a run that
    // holds the one it started with keeps reading it unchanged.
    std::shared_ptr<rdeftype> locals;
    str255 desc;
    int32_t order = 0;

    bool isempty(bool testName) const { return lines.size() <= 1 && (!testName || name.empty()); }
    void empty() {
      name.clear();
      desc.clear();
      lines.clear();
      locals.reset();
    }
  };

  // A view of no class: every operation reads as empty and stores nothing.
  instfmt();
  // A view of a class of a library.
  explicit instfmt(const classref& ref);
  instfmt(tqappfile* app, int32_t cls);
  instfmt(const instfmt& other) = default;
  instfmt& operator=(const instfmt& other) = default;
  ~instfmt() = default;

  // Same current group, same method number, same library and class.
  bool operator==(const instfmt& o) const;

  // The class as the plain reference (fmtref converts from it).
  const classref& getfref() const { return mRef; }
  // True while the class exists in its (open) library.
  bool hasclass() const;
  // The class type (kClassTypeCode for the class made by buildscript), 0
  // without a class.
  short gettype() const;

  // --- position and counts ---

  // Sets the current group and method (n kept only if 0 to 500, else -1).
  void setsqnum(short g, short n);
  short getsqgroup() const { return mGroup; }
  short getsqnum() const { return mMethod; }
  // Number of methods of a group (0 without one).
  short getscnt(short g) const;
  // Shortens the group to its last method whose name or lines are not empty.
  void checkscnt(short g);
  // True when there is no such method, or its stored lines are at most one
  // byte long and (testName) its name is empty.
  bool isseqnempty(short g, short n, uchar testName) const;
  // The first empty slot; when none and the group holds at most 500
  // methods, a new slot at the end; else -1. The slot's order position is
  // set to 1 + the highest order position of the used slots.
  short findempty(short g);
  // Makes room for a method at n (a slot inserted, or the group extended);
  // sets the current position; n, or -1 when n is above 500 (or negative).
  short insert(short g, short n);
  // Empties the slot: name, description, lines and local variables.
  void setempty(short g, short n);

  // --- names, descriptions, order and flags ---

  void getseqnname(short g, short n, strxxx& name) const;
  void getseqnname(strxxx& name) const;
  // Renames the current method; 0, or 1 without a class.
  int16_t setseqnname(const strxxx& name);
  void getseqndesc(strxxx& desc) const;
  int16_t setseqndesc(const strxxx& desc);
  // The order position, or 16384 + n when it is 0.
  int32_t getseqnorder(short g, short n) const;
  void setseqnorder(short g, short n, int32_t position);
  bool isClientExec(short g, short n) const;
  void setClientExec(short g, short n, bool on);

  // --- web-service methods (remote-task classes) ---

  // True when the method may be a web-service method: the class is a
  // remote task, the name begins with "$", the attribute the name denotes
  // (if any) is none of the built-in ones a web service must not replace
  // (1 to 60 and a fixed list), and the name without "$", in lower case, is
  // not a reserved word of the web-service languages.
  bool canBeWebServiceMethod(short g, short n) const;
  // The web-service type (0 none, 1 to 3), kept in the high 16 bits of the
  // flags; 0 when the method cannot be one, unless unchecked.
  short getWebServiceMethodType(short g, short n, bool unchecked) const;
  // Sets it; a non-zero type is refused (false) when the method cannot be
  // one, unless unchecked.
  bool setWebServiceMethodType(short g, short n, short type, bool unchecked);
  // The icon of the method's web-service type (1692, 1731, 1712 for types 1
  // to 3), else the caller's default.
  int32_t getWebServiceMethodIcon(short g, short n, int32_t byDefault) const;

  // --- method records ---

  // Reads the current method into a record: its lines (the block 100 bytes
  // larger than the stored length) and, with withLocals, a copy of its
  // local-variable definition (an empty one when it has none). With no such
  // method the record is cleared.
  void getseqnrec(seqnrec& rec, uchar withLocals);
  void getseqnrec(seqnrec1& rec, uchar withLocals);
  // The same for any method, with its local variables; the editable record's
  // line offsets are rebuilt. False when there is no such method or its
  // lines are at most one byte long.
  bool getseqnrec1(short g, short n, seqnrec1& rec);
  // Stores a record as the current method (lines and, withLocals, the
  // local-variable definition: a copy when it has at least one field, else
  // none). 0, or 1 (internal error, unit instfmt site 3) without a class.
  int16_t setseqnrec(seqnrec& rec, uchar withLocals);
  // Adds the event codes (1 to 105) the method handles to a set (emptied
  // first with clearFirst): the codes of the event lists of its On lines
  // (command 257). All codes when the method is missing or empty, has no On
  // line, or reaches an On-all line (command 258).
  void getfccodeset(short g, short n, setxxx& set, bool clearFirst);
  // Adds the standard event codes of an event list (an on command's).
  static void eventcodes(const uchar* data, int32_t length, setxxx& set);
  // The type of the value the current method returns, read from its
  // Return lines (command 41) in the context of a run of the method: each
  // must return exactly one field or variable, all of one type, subtype
  // and length. 0 with the three set when the last Return line gave them;
  // 19815 a Return line without a value; 19816 Return lines of different
  // types; 19817 otherwise (no Return line, or the last one returns a
  // calculation). The three are 0 unless the result is 0.
  int16_t getReturnInfo(int32_t& type, short& subtype, int32_t& length);
  // The current method's stored bytes in place (valid until the method is
  // next stored); false (null, 0) when there is none.
  bool getseqncomms(const uchar*& p, int32_t& length) const;
  // The current method's local-variable definition in place (owned by the
  // class; null when none).
  rdeftype* getlocvars() const;
  // The same definition held with the class: it stays valid and unchanged
  // after the method is stored again or removed (storing replaces the
  // definition, never changes it), so a run can read it instead of a copy.
  // Null when none.
  std::shared_ptr<const rdeftype> sharelocvars() const;
  // What a run of the current method reads, with one lookup: the lines into
  // rec and the local-variable definition held with the class (as
  // sharelocvars; rec gets a copy of its own when there is none to share).
  std::shared_ptr<const rdeftype> getrunrecord(seqnrec& rec) const;
  // True when the current method's stored lines are the bytes of lines
  // (compared where they lie, nothing copied), with the local-variable
  // definition held with the class (null when none); false for a method
  // without lines.
  bool samerunrecord(const seqnrec& lines, std::shared_ptr<const rdeftype>& locals) const;

  // --- lookup through the group's name index (engine/method/procindex.h) ---

  // The method number of the first method of the group with that name
  // (case ignored; a name in attribute form is looked up by its attribute
  // numbers), or -1.
  short fastfindname(short g, const strxxx& name) const;
  // The general name lookup. A second attribute (0: none) is looked for
  // after the name. With attribforms, a name in attribute form goes to the
  // attribute lookup (with the caller's second attribute when the name has
  // none), unless both name one. Otherwise the methods of the name's key
  // are compared by full name, case ignored; with flag asked and no second
  // attribute, a stored name ending in "()" that equals the name without it
  // matches too and sets *flag. -1 when not found.
  short findname(short g, const strxxx& name, short second, bool attribforms, bool* flag) const;
  // The method of attribute number attnum with a second attribute (0 none,
  // -1 the "()" form), or -1. With flag asked: *flag is true when second is
  // 0 and attnum lies in 300 to 307; when second is 0 and nothing is found,
  // the "()" form is tried and a find sets *flag.
  short findattribno(short g, short attnum, short second, bool* flag) const;
  // As findattribno, and makes the method current; false when not found.
  bool findattrib(short g, short attnum, short second, bool* flag);
  // A copy of the group's stored name index (the value created, empty,
  // when create is set and the group has none); false, out cleared, when
  // there is no group. An index whose value holds none is rebuilt first.
  bool getprocindex(short g, handle& out, bool create);
  // Stores an index value for the group (as read from elsewhere); an empty
  // or malformed one is rebuilt from the names at its next use.
  void setprocindex(short g, const handle& index);
  // As fastfindname, and makes the method current; false when not found.
  bool findseqnname(short g, const strxxx& name);

  // --- the class's variable definitions (class 121, instance 126, task 125) ---

  // The class's stored definition of a scope, in place (null when none).
  rdeftype* getvardef(int32_t fileno) const;
  // Stores a copy of a definition for a scope (null removes it); 0, 1109
  // when the copy fails, 1 without a class.
  int16_t setvardef(int32_t fileno, rdeftype* def);

  // --- the script builder ---

  // Compiles method text (lines separated by carriage returns, "&" at the
  // end of a line continues it) into method 0 of group 0 of a new temporary
  // class of app. See buildscript.cpp. Results: 0 built; 1 stopped at a line
  // that failed in both passes (message names it); 1109 no memory; 24055
  // more than 240 lines; another error from making the class.
  //   cset: character set of the text; text: the text bytes (used length);
  //   tempclass: receives the temporary class (cleared on results other
  //   than 0 and 1); message: the failure of the line where building
  //   stopped (or, with commentErrors, of the last line when it failed);
  //   source: class whose variables and superclass the text is compiled
  //   against (null: none); sourceMethod: method whose local variables the
  //   text may use (null: none); lastLine: receives the last line stored
  //   (null: not wanted); commentErrors: store failing lines as comments;
  //   attachRecord: resolve names against the record being built.
  //   fault (null: not wanted): receives the line where building stopped
  //   and the name or token at fault in it.
  struct buildfault {
    short line = 0;  // 0: none
    str255 token;    // empty: not known
  };
  static int16_t buildscript(tqappfile* app, uchar cset, const handle& text, classref& tempclass, strxxx& message,
                             const classref* source, const seqnrec* sourceMethod, sqctype1* lastLine,
                             uchar commentErrors, uchar attachRecord, buildfault* fault = nullptr);
  // The same over a byte range (tests and callers holding plain text).
  static int16_t buildscript(tqappfile* app, uchar cset, const uchar* text, int32_t length, classref& tempclass,
                             strxxx& message, const classref* source, const seqnrec* sourceMethod, sqctype1* lastLine,
                             uchar commentErrors, uchar attachRecord, buildfault* fault = nullptr);
  // The first block-structure error of a method the builder made as a
  // whole (method 0 of group 0 of its temporary class): an if, a loop or a
  // block left open or closed by another block's closer. 0, or the error
  // (kSqcNestErrBase + n) with message its text, ": " and the line it was
  // found at (for a block left open, the line that opened it); fault, when
  // given, receives that line's number. A single line is never whole: only
  // callers that build a whole method ask.
  static int16_t blockerror(const classref& built, strxxx& message, buildfault* fault = nullptr);
  // A builder's message with where it failed: "line N: " before it and
  // " (at "token")" after it, as the fault knows them.
  static void faulttext(const strxxx& message, const buildfault& fault, strxxx& out);

  // --- the class store ---

  // Adds a class of a type and name to an open library (replacing a class
  // of that number). 0; 1 when the library is not open or cls is not above 0.
  static int16_t newclass(tqappfile* app, int32_t cls, short type, const strxxx& name);
  // Adds a temporary class (numbers from kFirstTempClass) of a type, copying
  // the superclass and the class, instance and task variable definitions of
  // source when given. 0, 1 without an open library, 1109 no memory.
  static int16_t createtempfmt(tqappfile* app, short type, const classref* source, classref& out);
  // Removes a class (with all its methods) from the store.
  static void release(const classref& ref);
  // The class of a name in a library, as the library's own code sees its
  // classes: every one, the internal ones too (names compare without regard
  // to case; in a library kept in a file, as its class directory finds
  // them); false (cls 0) when none.
  static bool findclass(const tqappfile* app, const strxxx& name, int32_t& cls);
  // The name of a class, empty when none.
  static void getclassname(const classref& ref, strxxx& name);
  // The library's classes in its order (ascending numbers; temporary
  // classes, which live only in memory, are not among them): the class
  // after cls (0 for the first); false at the end or without an open
  // library.
  static bool nextclass(const tqappfile* app, int32_t& cls);
  // True while the class exists in its open library.
  static bool classexists(const classref& ref);
  // True when the reference's library is open and holds the class: the
  // test of a class reference (fmtref::isvalid answers it).
  static bool isvalidclass(const classref& ref);
  // Drops every class of a library (called when the library closes).
  static void closeapp(const tqappfile* app);

  // --- the class as its library stores it ---

  // The numbers of the groups that hold a method list, ascending.
  std::vector<short> getgroups() const;
  // A group's methods and its stored name index (empty: none stored);
  // false when the class has no such group.
  bool getgroup(short g, std::vector<storedmethod>& methods, std::vector<uchar>& index) const;
  // Replaces a group's methods and name index (an empty or malformed index
  // is rebuilt from the names at its next use); fast copies of the group's
  // methods are released.
  void setgroup(short g, std::vector<storedmethod> methods, const std::vector<uchar>& index);
  // Removes a group held in memory with its fast copies, leaving the
  // altered mark as it is: for the groups of objects made at run time,
  // which the class row never holds.
  void dropgroup(short g);
  // Whether the class changed since it was made, read from its library or
  // marked saved.
  bool isaltered() const;
  void setaltered(bool on);
  // The altered classes of a library, ascending (temporary ones included).
  static std::vector<int32_t> alteredclasses(const tqappfile* app);
  // Whether the class is held in memory now (reading nothing).
  static bool isheld(const classref& ref);
  // Renames a class held in memory (its library renamed it).
  static void setclassname(const classref& ref, const strxxx& name);

  // --- methods moved between classes (engine/method/methbinary.cpp) ---

  // The methods of group g (n negative: all, keeping their numbers) or
  // method n (as method 0) as a code class in stored form, with their
  // names, client flags, lines and local variables, and the class,
  // instance and task variables they use. 0; 1 without a class; 1109; or
  // the class store's error. The handle is cleared on an error.
  int16_t getseqnbinary(handle& out, short g, short n);
  // The reverse: the transferred class's variables are merged into this
  // class's, and its methods stored into group g (n negative: method i to
  // method i, methods of g beyond them emptied; else its method 0 at n).
  // 0; 1 without a handle or a class; or the error of reading it.
  int16_t setseqnbinary(const handle& data, short g, short n);
  // Gives field group g the methods of source's group sourceGroup: none
  // when the source has no methods or one empty method; a copy of the
  // methods and their name index within one class; else through the moved
  // form above (with the variables they use). 0 or setseqnbinary's error.
  int16_t setfldprocs(short g, instfmt& source, short sourceGroup);

  // --- standard names, checks, comments and custom attributes ---
  // (engine/method/fldprocs.cpp). The field counts and names come from the
  // class's library (classlibrary, engine/method/aparr.h). The types below
  // are named with "class" because this header declares no more of them.

  // The attribute whose name is the standard name of a field's method in a
  // class type: 300 for window, menu, toolbar and remote form classes (2, 5,
  // 8, 33), 789 for report classes (3), else 0.
  static short stdfldprocattrib(short classtype);
  // The number of fields of the class: its first field list, or (second)
  // its superclass fields with methods of their own (0 without a library
  // store that knows the class).
  short getfldcount(uchar second) const;
  // Gives method 0 of a field the standard name when the field needs one: a
  // field being added (create set, number above the field count), a field
  // with no methods (which also gets order position 1), or a field whose
  // one method has no name. True when a name was given. The current
  // position is kept.
  bool checkfldproc(short field, bool create);
  // Renames method 0 of every field that has methods to the standard name,
  // each field's name index rebuilt first. Nothing for class types without
  // a standard name.
  void checkfieldmethods();
  // Names the current method when its name is empty: the standard name for
  // method 0 of a field (groups 1 to 8191), else string 22319, a space and
  // the method number + 1.
  void checkseqnname();
  // The whole-class check: rebuilds the name indexes of the class and
  // instance variable definitions, of every method's local variables and of
  // every group with methods (group 0, the fields, the superclass fields);
  // empties superclass-field groups whose methods all lack names; names a
  // field's lone unnamed method. With saveAfter, when anything was rebuilt,
  // the class is saved through its library: the save's result (19830
  // without a library store), else 0.
  int16_t check(bool saveAfter);
  // The opening comment lines (command 145) of method (g, n) into out
  // (cleared first), after, with withHeading, a comment line of string 25229
  // holding the class's full name.
  void getComments(short g, short n, bool withHeading, seqnrec1& out);
  // Stores text as comment line `next` of out, tokenised at loc; true (and
  // next moved on) when stored.
  static bool addcommentline(const locptype& loc, const strxxx& text, seqnrec1& out, short& next);
  // The methods executed on the client, per field, over the class and its
  // superclasses (same library): list line k + 1 for field k (line 1 for the
  // class methods); column 1 the first level that gave methods (0 this
  // class), column 2 the last, column level + 3 that level's list (1 name, 3 lines, 4 local
  // variables, 7 and 8 attribute numbers of the name's parts, 9 method
  // number + 1, 10 group). The list is made when list is null. 0 or 1109.
  int16_t makeClientMethodsList(class lsttype*& list);
  // Runs or tests method of group g as a custom attribute of an instance
  // (name value, or attribute number when name is null). mode, operation:
  // (0, 0) run; (9, 0) run the variant of second attribute 9; (9, 11) and
  // (10, 0) test the variant; (11, 0) test the plain method. A test puts 1
  // in result. A run nests at most maxcustomcnt deep per thread (1065
  // beyond). True when handled; err receives an error of the run.
  bool customattrib(class tqitemref* item, class superinst* inst, short field, short g, class fldval* name,
                    short attnum, short mode, short operation, class valpasstype& parms, class fldval& result,
                    int16_t& err);
  // customattrib in its two steps. The method of group g it would run or
  // test for the message (name text, or attribute number when name is
  // null): false when there is none or the mode and operation are none it
  // takes. Then that method run or tested, as customattrib does once it
  // has found it.
  struct attribmethod {
    short n = kNoMethod;
    bool plainform = false;
    bool variant = false;
    bool test = false;
  };
  bool findattrib(short g, const class strxxx* name, short attnum, short mode, short operation,
                  attribmethod& found) const;
  bool runattrib(class tqitemref* item, class superinst* inst, short field, short g, class fldval* name,
                 short attnum, const attribmethod& method, class valpasstype& parms, class fldval& result,
                 int16_t& err);

  // --- variables of the class and its methods ---
  // (engine/method/instvars.cpp). Scopes by file number: 121 class, 126
  // instance and 125 task variables (the class's own definitions), 127 the
  // local variables and parameters of one method.

  // The class (121), instance (126) and task (125) variable definitions:
  // in place (null when there is none), or with copy a new copy the caller
  // owns (an empty one when there is none). taskvarget with create makes
  // the in-place definition when missing.
  void fmtvarget(rdeftype*& out, uchar copy) const;
  void instvarget(rdeftype*& out, uchar copy) const;
  void taskvarget(rdeftype*& out, uchar copy, uchar create) const;
  // Stores a definition of the scope. Nothing is stored (1) when def is
  // null, or when force is clear and def->changed is clear. fmtvarput and
  // instvarput clear def->changed, taskvarput leaves it. A definition with
  // no fields clears the scope. With own the definition is handed over (and
  // freed here, also when storing fails). 0; 1; 1109 or the copy's error
  // when the copy could not be made.
  int16_t fmtvarput(rdeftype* def, uchar own, uchar force);
  int16_t instvarput(rdeftype* def, uchar own, uchar force);
  int16_t taskvarput(rdeftype* def, uchar own, uchar force);
  // Merges other's class variables into this class's, then other's
  // instance variables into this class's instance variables (into its class
  // variables when this class's type has no instances). Names match with or
  // without regard to case as the library says; rename and replace are
  // rdeftype::mergeflds's. other's methods and initial values follow the
  // merged numbering and other takes the merged definitions. added (when
  // given) receives the name and number of every variable added here. 0 or
  // the error that stopped a link table.
  int16_t mergefmtvar(instfmt& other, uchar rename, uchar replace, class linktabtype* added);
  // Removes the variables that no method and no initial value uses from the
  // selected scopes (classes 121, instances 126, tasks 125). With compact
  // the rest are renumbered from 1 and the methods follow. 0 or the error
  // that stopped a link table.
  int16_t checkfmtvar(uchar compact, uchar tasks, uchar classes, uchar instances);
  // Takes over other's three definitions, then removes the unused ones
  // (without renumbering).
  int16_t checkfmtvar(instfmt& other);
  // Adds variable name to scope targetFile, moving a variable of the same
  // name from another scope (searched in the order 127, 126, 121, 125; only
  // scopeFilter's when it is not 0). loc: where the method is edited; group
  // and method: the method (method -1: none); rec: its record being edited
  // (null: the stored method is read and stored back). A move into a
  // method's local variables is refused (with a message) while the variable
  // is used by another method; without a scope filter the user is asked
  // first (the answer no refuses). The variable takes the moved one's type,
  // class name and initial value, and the references to the moved one are
  // re-tokenised. With add the data manager adds it (position: the
  // preferred number; flags: a parameter) and number receives it; without
  // add number is the variable the caller added. changed: a method or the
  // record changed. 0; 1 refused; 1547 the name is in the scope and
  // failIfExists is set; the data manager's error.
  int16_t addlocvar(int32_t scopeFilter, const struct locptype& loc, short group, short method, seqnrec1* rec,
                    int32_t targetFile, short position, uchar flags, strxxx& name, struct finfotype& type,
                    short& number, uchar& changed, uchar add, uchar failIfExists);
  // Whether variable number of file is referred to: for 127 by method
  // (group, method) (its lines and its local variables' initial values),
  // else by any method of the class or an initial value; a task variable
  // also by the task-variable class when that is another class.
  bool checkIfUsed(int32_t file, short number, short group, short method);
  // Re-tokenises every reference to class (121) or instance (126) variable
  // number, which is about to be inherited, in its notation form; the data
  // manager's marker (inheritingfn, core/iface/dmc.h) names it meanwhile.
  // 0, 1 for another file, or the error that stopped the link table.
  int16_t makeInherited(int32_t file, short number);
  // Applies a link table to every stored method of the class (group 0, the
  // fields, the superclass fields, the background objects, in ascending
  // group order) and then to the initial values of the class and instance
  // variables. direct: the class itself (no class object of its type is
  // made here). 0, or the error that stopped it (3: the user cancelled;
  // cancelling is offered only while a working message shows). Methods
  // visited before the stop keep their changes.
  int16_t applylinktab(class linktabtype& table, uchar direct);
  // Applies a table to every method of one group, in number order, each
  // read into rec with its local variables and stored back when it
  // changed; with allowCancel the user's break stops it with error 3. True
  // when it stopped early (error set).
  bool doApplyLinkTab(class linktabtype& table, short group, seqnrec1& rec, uchar allowCancel, int16_t& error);
  // Lets every method of group 0 and the fields check its local variables
  // at loc (seqnrec1::checklocvar, with compact) and stores back each one
  // that changed.
  void checklocvar(const struct locptype& loc, uchar compact);

 private:
  // runattrib once the method is to run: in a run made or kept by stack
  // (here: on stack, else on the main stack for a thread).
  bool runattribrun(class tqitemref* item, class superinst* inst, short field, short g, class fldval* name,
                    short attnum, const attribmethod& method, class valpasstype& parms, class fldval& result,
                    int16_t& err, class tqcSstack* stack, bool here);

  classref mRef;
  short mGroup = 0;
  short mMethod = kNoMethod;
};
