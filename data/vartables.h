#pragma once
// The data manager's variable tables, as far as calculations need them:
// for every scope of variables, and for the file classes a library has
// declared, a record definition that names and types the fields and a row
// that holds their values, found by location and file number.
//
//   file number   definition                       row of values
//   100-117, 124  hash variables, one for all      the buffer of the stack's instance 100 (the
//                                                  transaction's stack, or the one the location names)
//   119           event parameters                 none here: the running event's record holds them
//   123           constants                        none: the value is the constant itself
//   121           class variables of (library, class)       the buffer of the group (library, class)
//   125           task variables of the task's class        the buffer of the group (appTask, the task)
//   126           instance variables of (library, class)    the buffer of the group (appInst, the level
//                                                  made for the class)
//   127           local variables of the running method     one per run: both are the run's
//                                                  group, a file-class instance of the client
//   1-99, 256 ..  file class declared in the library        one per (library, file number)
//
// The built-in files (100, 119, 123) and the variable groups (121, 125, 126,
// 127) are file-class instances of the client (data/dmclient.cpp), which own
// their buffer (and, for 127, the definition); the built-in definitions
// here are the ones the built-in instances carry. The definitions of class,
// task and instance variables are their class's and are kept here; a group's
// buffer goes when its definition does.
//
// A task variable named at an instance of a task (as a method names it at
// its own location) is the task's.
//
// Reading a field that has no row (task and instance variables without an
// instance among them) gives an empty value of the type asked for; storing
// into it stores nothing. Task and instance variables used where there is
// no instance also set the runtime's error code 25216.
//
// Tables whose owner is gone (a run that ended, a closed library, an
// instance that was deleted) are dropped when next met; the close
// functions below drop them at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/tqclf.h"
#include "platform/types.h"

class crbtype;
class fldfnxn;
class rdeftype;
class tqappfile;
class tqcSeqn;
class tqcSstack;
class tqclf;
class tqtrans;
class superinst;
struct finfotype;
struct locptype;

// A task or instance variable was used where there is no instance.
inline constexpr int16_t kErrNoVariableInstance = 25216;

// Resources of the hash variable names: the single letters of seven names,
// and lists of names separated by "+".
inline constexpr int32_t kHashLettersText = 703;
inline constexpr int32_t kHashWords103 = 704;
inline constexpr int32_t kHashWords69 = 717;
inline constexpr int32_t kHashWords127 = 770;
inline constexpr int32_t kHashWords137 = 771;
inline constexpr int32_t kHashWords148 = 772;
// The longest word of a hash name list.
inline constexpr int kHashWordMax = 14;

// Splits a list of hash variable names ("+" between them) into words of at
// most kHashWordMax characters, leaving out empty ones; gives the count
// (at most max words are stored).
short vtSplitwords(const strxxx& list, str15* words, short max);

// --- the built-in definitions (made on first use, kept for the run) ---

// The hash variables (file 100).
rdeftype* vtHashdef();
// The constants (file 123): fields 1 to 1767 named from the constant texts.
rdeftype* vtConstantdef();
// The event parameters (file 119): fields 1 to 99 of type field reference.
rdeftype* vtEventdef();
// A step that adds to the constants and event parameters (the loaded
// components' own, numbered after the built-in ones). It runs once, when
// either definition is first asked for, or at once when they are made
// already; a later call replaces a step that has not run yet.
void vtWhenTokenDefsMade(void (*fill)());
// Runs a step vtWhenTokenDefsMade is keeping, making the definitions first;
// for readers of what the step sets outside the definitions.
void vtSettleTokenDefs();

// --- tables ---

// The record definition of file number fileno at loc; null when the scope
// has none there. With create, a variable scope (121, 125, 126, 127) whose
// location has what it needs (a class; a running method for 127) gets an
// empty definition. The pointer stays the table's.
rdeftype* vtGetffmt(const locptype& loc, int32_t fileno, uchar create);
// The same as vtGetffmt with create, except that a definition made here
// starts as a copy of from (the scope's own definition, when it has one, is
// answered unchanged).
rdeftype* vtMakeffmt(const locptype& loc, int32_t fileno, rdeftype* from);
// The local variables' definition (file 127) for reading only: the one the
// run's variables share with their method when no copy has been made; null
// when there is none.
const rdeftype* vtViewlocals(const locptype& loc);
// Gives a running method's local variables, while they have no definition,
// one shared read-only with the method (copied only when something asks for
// it in a form that may change it); answers the definition they read.
const rdeftype* vtSharelocals(const locptype& loc, std::shared_ptr<const rdeftype> def);
// The two in one for a run asked once: the definition its local variables
// read (shared false); else, when the run shares its definition with its
// method, vtSharelocals with it (shared true); else null. group (when
// given) receives the run's group of local variables when the answer is
// not null, found while the run was live (null when it has none).
const rdeftype* vtViewsharelocals(const locptype& loc, bool& shared, const tqclf** group = nullptr);
// The same for a run that asks it of itself: it is live, with identity
// number live, slot the place where it keeps its group of local variables,
// and def the definition it shares with its method (null when it shares
// none); the run is not asked about again.
const rdeftype* vtViewsharelocals(const locptype& loc, int32_t live, tqclf** slot,
                                  const std::shared_ptr<const rdeftype>* def, bool& shared, const tqclf** group);
// Tells the rows of a definition that it changed (fields added, renamed or
// retyped); their values stay with their field numbers.
void vtFfmtchanged(const locptype& loc, int32_t fileno);
// The row that holds the values of fileno at loc, made when missing; null
// when there is none (no definition, or no instance for 125 and 126).
crbtype* vtGetcrb(const locptype& loc, int32_t fileno);
crbtype* vtGetcrb(tqtrans* trans, const locptype& loc, int32_t fileno);

// --- field access through references (simple references) ---
// Each works in a transaction (its stack's hash variables); the forms
// without one work in the thread's current transaction.

// Reads a field, converted to t and sub (127 and 255 keep the field's
// own); always 0: a field that has no place reads as an empty value.
int16_t vtGetfval(fldfnxn& ref, ffttype t, short sub, fldval& out);
int16_t vtGetfval(tqtrans* trans, fldfnxn& ref, ffttype t, short sub, fldval& out);
// The same for local variable xn of the run at loc, as trans reads it
// through a reference with no item (a compiled calculation's reference):
// false, with nothing read, unless trans is plain, which reads it from the
// run's own row without the rest vtGetfval asks of a reference.
bool vtGetlocalfval(tqtrans* trans, const locptype& loc, int16_t xn, ffttype t, short sub, fldval& out);
// Stores a value, converted to the field's type when convert is set;
// always 0: a field that has no place stores nothing.
int16_t vtPutfval(fldfnxn& ref, fldval& v, uchar convert);
int16_t vtPutfval(tqtrans* trans, fldfnxn& ref, fldval& v, uchar convert);
// A pointer to the stored value itself; false (out null) when none.
bool vtGetfvalp(fldfnxn& ref, fldval*& out, uchar forwrite);
bool vtGetfvalp(tqtrans* trans, fldfnxn& ref, fldval*& out, uchar forwrite);
// The type information of a field (and the class name, when asked, of an
// object variable); false when the reference names no field.
bool vtGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname);
bool vtGetftyp(tqtrans* trans, fldfnxn& ref, finfotype& info, strxxx* classname);
// The field reference a field-reference field holds (followed further, at
// most 20 deep, with follow); false (out the plain reference) when it holds
// none.
bool vtGetchain(fldfnxn& ref, fldfnxn& out, uchar follow);
bool vtGetchain(tqtrans* trans, fldfnxn& ref, fldfnxn& out, uchar follow);
// Makes a field-reference field refer to target; false when it has no row.
bool vtPutchain(fldfnxn& ref, const fldfnxn& target);
bool vtPutchain(tqtrans* trans, fldfnxn& ref, const fldfnxn& target);

// --- places of variables kept for repeated access ---
// A line that runs many times reads and writes the same class and local
// variables again and again. The row and column such a reference reaches
// are kept in a place and used directly, without the transaction, the
// registry and the row lookup, for as long as they are sure to be the ones
// the lookup would find: no row has been freed since and the row keeps its
// registry number (every way a variable table goes away or is replaced
// frees its row or renews it for another run), the reference still names
// the same variable at the same library, class and method run, and the
// transaction is the plain one, its lines not shadowed by a list.
// A local variable's place is the group of the run's local variables
// instead of the run: a group kept from an ended run goes, with its row
// renewed in place, only to a later run over the same definition, so the
// place found by one call holds for the next call that reuses the group.
struct vtplace {
  crbtype* row = nullptr;
  const tqappfile* app = nullptr;
  const tqcSeqn* seqn = nullptr;
  const tqclf* group = nullptr;  // the local variables' group (local variables)
  int32_t cls = 0;
  int32_t fn = 0;
  int16_t xn = 0;
  int32_t rowid = 0; // the row's registry number when it was found (class variables)
  uint64_t stamp = 0;
  // The libraries' open generation (openlibs::generation) when the
  // place's library was found open with it: while it stands there, a new
  // check at the same library need not ask the registry.
  uint64_t appgen = 0;
  bool local = false;  // a local variable (else a class variable)
};
// The row holding the variable ref names, through the place (found again
// when the place is stale); null when the reference is not a class or
// local variable that the transaction reads directly from its table, and
// the caller takes the ordinary path. The value is field ref.xn of the row.
crbtype* vtPlacerow(tqtrans* trans, const fldfnxn& ref, vtplace& place);
// What vtPlacerow asks about the transaction, the library or run and the
// rows freed, asked once for several places used one after another at one
// location with nothing run between them (reading a value where it lies
// runs nothing). The holder forgets it (known = false) after anything that
// may run code: a read or write through the transaction or a row's own
// access. Finding a place's row again forgets it too.
struct vtplacecheck {
  bool known = false;
  tqtrans* trans = nullptr;
  const tqappfile* app = nullptr;
  const tqcSeqn* seqn = nullptr;
  bool plain = false;    // the plain transaction, no list line standing in
  int8_t appok = -1;     // the library is alive (-1: not asked yet)
  uint64_t appgen = 0;   // the libraries' open generation when appok was asked
  int8_t runok = -1;     // the run is alive (-1: not asked yet)
  const tqclf* group = nullptr;  // the run's local variables' group (null while it has none)
  // The run's identity stamp and number when it was last found live, with
  // the place of its group, taken when a carry (vtPlacecarry) asks the
  // run: while the stamp holds that number the run is still the one
  // found, and the next carry asks it again with one load.
  const std::atomic<int32_t>* runstamp = nullptr;
  const tqcSeqn* runat = nullptr;
  int32_t runseq = 0;
  tqclf* const* groupat = nullptr;
  uint64_t stamp = 0;    // rows freed when it was asked
  uint64_t ended = 0;    // rows ended or renewed when it was asked
};
crbtype* vtPlacerow(tqtrans* trans, const fldfnxn& ref, vtplace& place, vtplacecheck& check);
// True when trans is the plain transaction with no list line standing in,
// the one whose variables the places find in their rows (a transaction of
// another type may answer them itself).
inline bool vtPlaintrans(const tqtrans* trans) {
  return trans && typeid(*trans) == typeid(tqtrans) && !trans->hasshadow();
}
// Renews a check known at the end of one use of places for another use at
// loc through trans, with code run between them: it stays known while no
// row has ended or been renewed since it was asked (every row a place was
// confirmed in is still that row, under its number), the transaction is
// the same one, still plain, and the location has the same library and
// run; what it knew of the library and the run is asked again. Otherwise
// it is forgotten (known = false) and asked afresh by the next place.
// True when it stays known and the library and the run answer as they
// did: a place confirmed under the check since it was asked, at a
// location of the same class, answers the same row again.
bool vtPlacerenew(tqtrans* trans, const locptype& loc, vtplacecheck& check);
// The same for a check kept by its holder from one use to the next where
// the code run between them renews rows as a rule (a call's callee ends and
// leaves its group of local variables renewed for the next run): it stays
// known while no row has been freed since it was asked, through the same
// plain transaction at the same library and run, whatever rows were
// renewed. Its places stay sound so: a class variable's place confirms its
// row by registry number, which a renewal changes, and a local variable's
// by its run's group, which is asked again (a renewed row stays its group's
// and goes to a later run with it). True when it stays known; what it knew
// of the library and the run is asked again. A row kept beside the check
// (not a place) is not vouched for by it, and the ended rows it counted
// stay as they were, so that vtPlacerenew asks afresh after a carry
// across renewed rows. vtPlacecarryasked is the part asked out of line.
// plain: the caller has just found trans plain (vtPlaintrans), nothing
// having run since, and it is not asked again.
bool vtPlacecarryasked(tqtrans* trans, const locptype& loc, vtplacecheck& check);
// The run at loc is the one found live as run, numbered seq, with the
// identity stamp stamp (null: none known): while the stamp holds that
// number it is still that run, alive, asked with one load.
inline bool vtStampholds(const locptype& loc, const tqcSeqn* run, int32_t seq, const std::atomic<int32_t>* stamp) {
  return stamp && run == loc.seqn && (loc.seqnum == 0 || loc.seqnum == seq) &&
         stamp->load(std::memory_order_acquire) == seq;
}
// The run a carried check asked about, answered by its stamp while the
// stamp holds the number the run had when asked: the run alive, with its
// group read again into check. False, with nothing changed, otherwise.
inline bool vtRunstamped(const locptype& loc, vtplacecheck& check) {
  if (!vtStampholds(loc, check.runat, check.runseq, check.runstamp)) return false;
  check.runok = 1;
  check.group = *check.groupat;
  return true;
}
inline bool vtPlacecarry(tqtrans* trans, const locptype& loc, vtplacecheck& check, bool plain = false) {
  // The commonest: a check that asked nothing of the library or asked it
  // with no library opened or closed since, and asked nothing of the run or
  // finds the run still the one its stamp holds (a caller's own variables,
  // call after call), answers as vtPlacecarryasked would, which asks the
  // same.
  if (check.known && (check.appok < 0 || check.appgen == openlibs::generation()) && check.plain &&
      check.trans == trans && check.app == loc.app && check.seqn == loc.seqn &&
      crbtype::freedcount() == check.stamp && (plain || vtPlaintrans(trans))) {
    if (check.runok < 0) return true;
    if (vtRunstamped(loc, check)) return true;
  }
  return vtPlacecarryasked(trans, loc, check);
}
// The stamp of the rows' arrays: it moves whenever a row is freed or its
// field and value arrays are made anew or exchanged, and stands while rows
// are only made, written or renewed in place. A holder of pointers into
// the arrays of rows it found live (a row the lookup answers, a group's
// row) may use them while it stands: every row is still there, laid out
// as it was, its fields where they were. A row freed and another made at
// its address moves it, as does a definition changed under a row. Read in
// line: every call that makes no run asks it.
[[gnu::always_inline]] inline uint64_t vtRowsstamp() { return crbtype::freedcount() + crbtype::reshapedcount(); }
// The place of the local variables' row at loc (field 1 of file 127) for a
// check begun afresh here, when the caller has just found the run live with
// its group of local variables (vtViewsharelocals gives it) and nothing has
// run since: the run is not asked again.
crbtype* vtPlacelocals(tqtrans* trans, const locptype& loc, const tqclf* group, vtplace& place,
                       vtplacecheck& check);
// The row of the local variables of a run the caller has just found live
// with group as its group of local variables, nothing having run since: the
// row the lookup through trans would answer, read from the group itself, so
// that no place or check is needed for it. Null when trans is not the plain
// transaction, or the run has no group or its group no row yet (the lookup
// would make one), and the caller takes the ordinary path.
inline crbtype* vtLocalsrow(const tqtrans* trans, const tqclf* group) {
  // The lookup answers the row of the group the run has (a place of a local
  // variable is confirmed against the same): a group goes only with its
  // live run, and its row only with the group or renewed in place.
  return group && vtPlaintrans(trans) ? group->rows() : nullptr;
}
// Begins a check afresh at loc for a caller that knows the run there to be
// live with group as its group of local variables (null while it has none),
// nothing having run since: a line of the run asking about its own run,
// which is not asked again.
void vtPlacebegin(tqtrans* trans, const locptype& loc, const tqclf* group, vtplacecheck& check);
// The same for field xn of file fn at a location (a reference with no item).
// A place already confirmed by what check knows is answered inline; the
// rest is vtPlacefind's.
crbtype* vtPlacefind(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, vtplace& place,
                     vtplacecheck& check);
// What vtPlacerow asks of the check itself: it is known, for trans (the
// plain one) at loc's library and run. A check that a carry has just
// answered true for (vtPlacecarry) holds so until a place is found again.
inline bool vtPlaceholds(const tqtrans* trans, const locptype& loc, const vtplacecheck& check) {
  return check.known && check.plain && check.trans == trans && check.app == loc.app && check.seqn == loc.seqn;
}
// What vtPlacerow asks of the place under a check that holds: its row
// found for the same variable and location, no row freed since, and the
// library (or the run and its group) answered as alive. What it asks of
// the check and the location is taken once (vtplaceconfirm) by a caller
// that confirms several places one after another.
struct vtplaceconfirm {
  vtplaceconfirm(const locptype& loc, const vtplacecheck& check)
      : app(loc.app),
        seqn(loc.seqn),
        group(check.runok > 0 ? check.group : nullptr),
        stamp(check.stamp),
        cls(loc.cls),
        appok(check.appok > 0) {}
  bool confirms(int32_t fn, int16_t xn, const vtplace& place) const {
    return place.row && place.stamp == stamp && place.fn == fn && place.xn == xn && place.app == app &&
           place.cls == cls &&
           (place.local ? group && place.group == group
                        : appok && place.seqn == seqn && place.row->ident() == place.rowid);
  }
  const tqappfile* app;
  const tqcSeqn* seqn;
  const tqclf* group;  // the run's group, only while the run was answered alive
  uint64_t stamp;
  int32_t cls;
  bool appok;
};
inline bool vtPlaceconfirmed(const locptype& loc, int32_t fn, int16_t xn, const vtplace& place,
                             const vtplacecheck& check) {
  return vtplaceconfirm(loc, check).confirms(fn, xn, place);
}
// The commonest carry of vtPlacecarry and the confirmation of one place
// under it, asked together: a check that asked only whether the library is
// open, with no library opened or closed since and no row freed, for the
// plain transaction trans (which the caller has just found plain), and a
// place it confirms, which is then not a local variable's (the carry asked
// nothing of the run). The place's row when both answer true; null, with
// nothing changed, for anything else, which the caller asks the ordinary
// way (vtPlacecarry and vtPlaceconfirmed answer the same for these).
inline crbtype* vtPlacecarried(const tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn,
                               const vtplace& place, const vtplacecheck& check) {
  const uint64_t stamp = check.stamp;
  const bool carried = check.known && check.runok < 0 && check.appok > 0 && check.plain && check.trans == trans &&
                       check.app == loc.app && check.seqn == loc.seqn &&
                       check.appgen == openlibs::generation() && crbtype::freedcount() == stamp;
  return carried && place.row && place.stamp == stamp && place.fn == fn && place.xn == xn && place.app == loc.app &&
                 place.cls == loc.cls && !place.local && place.seqn == loc.seqn &&
                 place.row->ident() == place.rowid
             ? place.row
             : nullptr;
}
inline crbtype* vtPlacerow(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, vtplace& place,
                           vtplacecheck& check) {
  if (vtPlaceholds(trans, loc, check) && vtPlaceconfirmed(loc, fn, xn, place, check)) return place.row;
  return vtPlacefind(trans, loc, fn, xn, place, check);
}
// The same for a caller that knows whether check holds (held, cleared once
// a place is found again): a place under a check that holds is confirmed
// without asking about the check again.
inline crbtype* vtPlacerow(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, vtplace& place,
                           vtplacecheck& check, bool& held) {
  if (held && vtPlaceconfirmed(loc, fn, xn, place, check)) return place.row;
  held = false;
  return vtPlacerow(trans, loc, fn, xn, place, check);
}
// The same under check while it is known, else (code ran since it was
// asked) under carry, the check the caller carries from one use of the
// place to the next (vtPlacecarry): a carry that answers true leaves only
// the place to confirm, and one that does not is begun afresh by the find.
// plain as for vtPlacecarry.
inline crbtype* vtPlacerowcarried(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, vtplace& place,
                                  vtplacecheck& check, vtplacecheck& carry, bool plain = false) {
  if (check.known) return vtPlacerow(trans, loc, fn, xn, place, check);
  bool held = vtPlacecarry(trans, loc, carry, plain);
  return vtPlacerow(trans, loc, fn, xn, place, carry, held);
}

// --- event parameters (file 119) ---
// The parameters of the running event are kept by the method engine's
// event command, which installs this service (engine/edwc.cpp); the field
// access above hands file 119 to it. The built-in one knows no event: a
// parameter reads as null and takes no value.
class evparmservice {
 public:
  virtual ~evparmservice() = default;
  // The stored value of parameter n; false (out null) when there is none.
  virtual bool getfvalp(short n, fldval*& out);
  // A copy converted to t and sub (127 keeps its own); a missing one is null.
  virtual void getfval(short n, ffttype t, short sub, fldval& out);
  virtual void getftyp(short n, finfotype& info);
  // The reference an item-reference parameter holds; false when none.
  virtual bool getchain(short n, fldfnxn& out);
  // Replaces parameter n (the service decides which may change).
  virtual void putfval(short n, fldval& v);
};
// Installs the service (null: the built-in one); answers the previous one.
evparmservice* setevparmservice(evparmservice* service);

// --- file classes of a library ---

// Declares file class fileno (1 to 99 or 256 up to the internal files) of
// the location's library with a name and a copy of a definition (replacing
// one of that number; a new name empties its values). False for another
// number or without a library.
bool vtSetfileno(const locptype& loc, int32_t fileno, const strxxx& name, rdeftype* def);
// Removes it; for the class, task and instance variables (121, 125, 126)
// the definition and values of a class that no longer exists.
void vtDelfileno(const locptype& loc, int32_t fileno);
// The declared file classes of the location's library in ascending number:
// the one after fileno (0 for the first); false at the end.
bool vtNextfile(const locptype& loc, int32_t& fileno);
// The name of a declared file class; false (name empty) when none.
bool vtGetfilename(const locptype& loc, int32_t fileno, strxxx& name);

// --- ends of owners ---

void vtEndmethod(const tqcSeqn* run);
// The same for a run known to be live, which keeps its group of local
// variables (or none) in group.
void vtEndlivemethod(tqclf* group);
// The same, but the group of local variables is answered renewed (as a new
// run would find it, of no run and no identity) for the next run of the
// method to be given with vtGivelocals; null when there was none or it
// could not be renewed. A group answered and not given is deleted with
// vtDroplocals.
tqclf* vtKeeplivemethod(tqclf* group);
void vtGivelocals(tqclf* group, const tqcSeqn* run, int32_t seqnum, tqclf** slot, tqappfile* reqlib);
void vtDroplocals(tqclf* group);
void vtEndinstance(const superinst* inst);
// Drops the stack's hash variables (its instance 100).
void vtClosestack(const tqcSstack* stack);
void vtCloseapp(const tqappfile* lib);
// Drops every table and the instances of the built-in files with their
// values (the built-in definitions stay).
void vtReset();
