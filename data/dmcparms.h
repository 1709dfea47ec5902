#pragma once
// The data manager client functions that running methods use: storing
// values into fields and variables, chaining reference variables, assigning
// a method's parameters, dropping a location's variables, and the state of
// the thread's transaction.
//
// Variables live in the variable tables (data/vartables.h). A method's
// local variables (file 127) are keyed by its run; the first use of them
// loads the run's local-variable definition (tqcSeqn::getffmt) into the
// table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "platform/types.h"

struct locptype;
struct vtplace;
class crbfld;
class tqappfile;
class tqcSeqn;
class tqclf;

// Stores a value into the field or variable a reference names, converted to
// its type; 0 or an error code.
int16_t dmcPutfval(fldfnxn& ref, fldval& value);
// The same, storing item references as references (the set-reference
// assignment).
int16_t dmcPutfvalSetref(fldfnxn& ref, fldval& value);
// The stored value itself of the field or variable a reference names, to
// be changed in place; false (out null) when it has no place.
bool dmcGetfvalp(fldfnxn& ref, fldval*& out);
// Makes a field-reference variable refer to target; false when the
// variable has no place.
bool dmcPutchain(fldfnxn& ref, const fldfnxn& target);

// The local-variable definition of the method running at loc (file 127),
// loaded from the run when the table has none yet; null without a live run.
rdeftype* dmcLoadlocals(const locptype& loc);

// Walks the parameter variables of a local-variable definition: a variable
// with parameter number 255 receives count at once; for every other
// parameter number p from 1 to count, each(n, p, var) is called with the
// variable's field number and a reference to it (at loc). Variables without
// a parameter number, or above count, are left as they are. Stops with the
// first code each answers that is not 0, and answers it.
template <class F>
int16_t dmcForparms(const locptype& loc, rdeftype* def, short count, F each);
// The same over the variables of any file, calling missing(n, p, var) for
// the parameter numbers above count instead of leaving them.
template <class F, class M>
int16_t dmcForparms(const locptype& loc, int32_t file, rdeftype* def, short count, F each, M missing);

// Assigns items of a tokenised parameter list, from item `first` on, to the
// parameter variables of file `file` at loc (the local variables of the
// method running there for 127). Items are evaluated at the caller's
// location (loc when caller is null). A variable with parameter number p
// receives item first + p - 1; number 255 receives the count of items from
// `first` on (never below 0). A variable without an item gets its initial
// value (an object variable keeps its value). A field-reference variable
// is given the reference an item that is a single field reference names;
// any other item leaves it empty and the answer 8176. Lists, rows and
// objects that receive another kind of value are made from it. 0, 8176, or
// the error of an evaluation; 0 when the file has no definition or buffer.
// An item that is a class or local variable of the caller and nothing more
// is read where its value lies, through sources[p - 1] for the first
// nsources parameters (places the caller keeps for the same line, so that
// they are found once for many calls) or a place of its own. The row of the
// parameter variables is found through target when given (a place the
// caller keeps for the methods it calls), else a place of its own. plan
// (optional) is what a line that passes the same list again and again
// keeps of it (see dmcparmplan).
// self (optional) is what the run at loc knows of itself when it sets its
// own parameters (see dmcrunself); the run is then not asked about.
struct dmcparmplan;
struct dmcrunself;
int16_t dmcSetparms(const locptype& loc, int32_t file, const locptype* caller, short first, const uchar* list,
                    int32_t length, vtplace* sources = nullptr, short nsources = 0, vtplace* target = nullptr,
                    dmcparmplan* plan = nullptr, const dmcrunself* self = nullptr);

// dmcSetparms for a run that knows itself (seqnum, group and shared as
// dmcrunself holds them) over the list of a plan the caller has found kept
// for this very list (its list, length and first item as the call's). When
// the plan is straight (the commonest list of a line that passes it again
// and again, every item a variable by its field token alone or a number
// written as digits) the
// parameters go straight into the run's row when all of them can; else,
// or when the plan is not straight, the list is assigned in full as
// dmcSetparms assigns it (storing again what went in, which nothing has
// changed since). The run's own entry to dmcSetparms for a line's plan, so
// that it needs to keep nothing for the general assignment.
int16_t dmcSetplanned(const locptype& loc, const locptype* caller, vtplace* sources, short nsources, vtplace* target,
                      dmcparmplan& plan, int32_t seqnum, tqclf** group, const std::shared_ptr<const rdeftype>* shared);
// The same straight assignment into the row of group, a group of local
// variables no run holds (kept for the next run of the method): loc is
// the callee's location, caller the one the items are read at. True when
// every variable of the group's definition is a number variable that takes
// an item of the plan and all went straight in; false when not, some
// perhaps having gone in (a run is then given the group renewed).
// While the run the items are read at holds the row every item was last
// read from, the plan's link of the two rows (dmcparmplan::rowlink) serves
// every parameter at once.
bool dmcSetbare(const locptype& loc, const locptype& caller, vtplace* sources, short nsources, dmcparmplan& plan,
                tqclf* group);

// What a run with its lines set up knows of itself when it sets its own
// parameters: it is live, with its identity number, the place where it
// keeps its group of local variables, and the definition of its local
// variables it shares with its method (null when it shares none).
struct dmcrunself {
  int32_t seqnum = 0;
  tqclf** group = nullptr;
  const std::shared_ptr<const rdeftype>* shared = nullptr;
};

// What a line that passes one parameter list again and again keeps of it,
// so that the list is read once: its items, which of them name a variable
// by its field token alone (a reference that reads the same wherever it is
// made), and, for the parameter variables of a definition shared with its
// method (which never changes it, and which the plan holds), which
// variables take parameters. The list's tokens must stay as they are while
// the plan is kept for them: the line that keeps the plan owns them.
struct dmcparmplan {
  static constexpr short kItems = 8;
  struct item {
    short kind = 0;
    int32_t offset = 0;
    int32_t length = 0;
    bool found = false;
    bool plain = false;  // a variable by its field token: fn and xn
    int32_t fn = 0;
    int16_t xn = 0;
    // A number written as digits alone, with the value its evaluation
    // gave when the plan was made (evaluating it runs nothing).
    bool literal = false;
    fldval value;
  };
  struct parm {
    short n = 0;  // the variable's field number
    short p = 0;  // its parameter number
    // The variable its item names when the item is plain (as items has it).
    int32_t fn = 0;
    int16_t xn = 0;
  };
  const uchar* list = nullptr;  // null while nothing is kept
  int32_t length = 0;
  short first = 0;
  short count = 0;  // items from first on, at most kItems
  item items[kItems];
  std::shared_ptr<const rdeftype> def;
  std::vector<parm> parms;  // of def, in field order
  // Every one of parms (at least one) takes an item the list has that
  // names a variable by its field token or is a literal: the list may go
  // in without the walk being set up at all.
  bool straight = false;
  // Every variable of def is a number variable that takes a parameter.
  bool numbers = false;
  // The check of the caller's places of the plain items as the last call
  // left it, carried to the next (vtPlacecarry): a line that calls again
  // and again asks once about its library, its run and the rows.
  vtplacecheck sources;
  // The caller's row of local variables and the callee's, as a bare call
  // (dmcSetbare) last found every parameter's item a local variable of the
  // caller read where it lies or a literal: the caller's run as the check
  // of the places found it live (its identity stamp holding its number,
  // vtStampholds) with the place where it keeps its group, the group and
  // row of either side and, for each parameter, its source field and value
  // in the caller's row (or its literal) and its field in the callee's.
  // While the run is the one the items are read at, the groups hold those
  // rows and the rows' stamp (vtRowsstamp) stands, no row has been freed or
  // laid out anew, so that the fields are still the ones the places found:
  // one confirmation serves the whole row, and only the values are asked.
  struct rowlink {
    struct pair {
      const crbfld* field = nullptr;  // the caller's; null for a literal
      const fldval* value = nullptr;
      crbfld* into = nullptr;  // the callee's
      short n = 0;             // the callee's field number
      short p = 0;             // a literal's parameter number (its item)
    };
    // The caller's run, its number and identity stamp, and the place where
    // it keeps its group.
    struct runmark {
      const tqcSeqn* at = nullptr;
      int32_t seq = 0;
      const std::atomic<int32_t>* stamp = nullptr;
      tqclf* const* groupat = nullptr;
    } run;
    const tqclf* from = nullptr;  // the caller's group; null while nothing is linked
    const crbtype* fromrow = nullptr;
    const tqclf* to = nullptr;  // the callee's group
    const crbtype* torow = nullptr;
    const tqappfile* app = nullptr;  // the caller's location
    int32_t cls = 0;
    uint64_t stamp = 0;
    short count = 0;  // pairs, one for each of parms, in their order
    pair pairs[kItems];
  };
  rowlink link;
};

// Removes the variables of a file number at a location: the local variables
// of the running method (127), or a declared file class.
void dmcDelfileno(const locptype& loc, int32_t file);

// False when the thread's current transaction has a pending error. Read in
// line: every call and return asks it.
inline bool dmcTransok() {
  const tqtrans* trans = threadDMvars::current().currtrans;
  return trans == nullptr || trans->geterr() == 0;
}
// The pending error of the thread's transaction (cleared), normalised: 0
// when there is none.
int16_t dmcTranserr();

// ---- the walk over parameter variables ----

inline constexpr short kParmCountNumber = 255;
inline constexpr int32_t kFnLocalVariables = 127;

// The step of the walk for variable n with parameter number p (1 up).
template <class F, class M>
int16_t dmcForparm(const locptype& loc, int32_t file, short n, short p, short count, F& each, M& missing) {
  fldfnxn var;
  var.set(loc, file, n);
  if (p == kParmCountNumber) {
    fldval v;
    v.setlong(count);
    dmcPutfval(var, v);
    return 0;
  }
  return p > count ? missing(n, p, var) : each(n, p, var);
}

template <class F, class M>
int16_t dmcForparms(const locptype& loc, int32_t file, rdeftype* def, short count, F each, M missing) {
  const short fields = def ? def->fldcnt() : 0;
  for (short n = 1; n <= fields; ++n) {
    short flags = 0;
    const short p = def->getparmno(n, flags);
    if (p < 1) continue;
    if (const int16_t err = dmcForparm(loc, file, n, p, count, each, missing)) return err;
  }
  return 0;
}

template <class F>
int16_t dmcForparms(const locptype& loc, rdeftype* def, short count, F each) {
  return dmcForparms(loc, kFnLocalVariables, def, count, each, [](short, short, fldfnxn&) -> int16_t { return 0; });
}
