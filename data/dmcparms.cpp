// The data manager client functions that running methods call: storing
// values and reference chains into variables, loading a method's local
// variables from its run, assigning its parameters, and transaction errors.

#include "data/dmcparms.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/parmitems.h"
#include "core/data/rdeftype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/iface/runsvc.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/tqclf.h"
#include "data/vartables.h"

namespace {

// The parameter count a variable of parameter number 255 receives.
// Evaluation keeps the result's own type.
constexpr ffttype kAnyType = 127;
constexpr short kAnySubtype = 255;

// The type of variable n of a definition.
ffttype vartype(rdeftype* def, short n) {
  finfotype info;
  def->getfinfo(n, info);
  return info.type;
}

// Whether a variable of type takes a value stored into it as it stands:
// references, lists, rows and objects are given theirs the walk's way.
bool takesvalue(ffttype type) {
  return type != kFieldreference && type != kItemref && type != kList && type != kRow && type != kObject;
}

}  // namespace

// Through the thread's transaction, which answers file numbers that have a
// file-class instance (data/dmclient.h) and passes the rest to the
// variable tables.
int16_t dmcPutfval(fldfnxn& ref, fldval& value) {
  tqtrans* trans = threadDMvars::current().currtrans;
  return trans ? trans->putfval(ref, value, 1) : vtPutfval(ref, value, 1);
}

bool dmcPutchain(fldfnxn& ref, const fldfnxn& target) {
  tqtrans* trans = threadDMvars::current().currtrans;
  fldfnxn to(target);
  return trans ? trans->putchain(ref, to) : vtPutchain(ref, target);
}

bool dmcGetfvalp(fldfnxn& ref, fldval*& out) { return vtGetfvalp(ref, out, 1); }

int16_t dmcPutfvalSetref(fldfnxn& ref, fldval& value) {
  // An item reference stored into a reference variable becomes what the
  // variable refers to, instead of a value copied into the variable.
  finfotype info;
  if (value.gettype() == kItemref && vtGetftyp(ref, info, nullptr) && info.type == kFieldreference) {
    tqitemref* item = value.getliveitem();
    if (item) {
      fldfnxn target;
      target.set(ref.loc, item, 0, 1);
      return dmcPutchain(ref, target) ? 0 : kErrNotSupported;
    }
  }
  return dmcPutfval(ref, value);
}

rdeftype* dmcLoadlocals(const locptype& loc) {
  if (!liverun(loc)) return nullptr;
  // A table made empty before the method started (a name looked up at its
  // location) is filled from the run too.
  rdeftype* live = vtGetffmt(loc, kFnLocalVar, 0);
  if (live && live->fldcnt() > 0) return live;
  const rdeftype* def = runlocaldefs(loc.seqn);
  if (!live && def) return vtMakeffmt(loc, kFnLocalVar, const_cast<rdeftype*>(def));
  rdeftype* table = vtGetffmt(loc, kFnLocalVar, 1);
  if (table && def) {
    if (table->dup(const_cast<rdeftype*>(def)) != 0) table->empty();
    vtFfmtchanged(loc, kFnLocalVar);
  }
  return table;
}

namespace {
// The local variables' definition for assigning parameters, which only
// reads it: the one shared with the method when the run has one to share,
// else the table's own as dmcLoadlocals makes it.
// group receives the run's group of local variables when it was found
// live with the definition answered (else it stays null).
rdeftype* viewlocals(const locptype& loc, const tqclf*& group, const dmcrunself* self) {
  // A run that knows itself live, with a group that has its definition:
  // the group's, as vtViewsharelocals would answer it.
  if (self && self->group && *self->group)
    if (const rdeftype* seen = (*self->group)->viewffmt(); seen && seen->fldcnt() > 0) {
      group = *self->group;
      return const_cast<rdeftype*>(seen);
    }
  // Nothing is answered for a run that is not live.
  bool shared = false;
  const rdeftype* seen = self ? vtViewsharelocals(loc, self->seqnum, self->group, self->shared, shared, &group)
                              : vtViewsharelocals(loc, shared, &group);
  if (shared || (seen && seen->fldcnt() > 0)) return const_cast<rdeftype*>(seen);
  group = nullptr;
  return dmcLoadlocals(loc);
}
}  // namespace

namespace {
// Reads the items of a list into a plan kept for it: their places in the
// list and the variables that items of a field token alone name.
// A calculation item that is a whole number written as digits alone (a
// literal: no name, operator or reference token is a digit).
bool digitsonly(short kind, const uchar* p, int32_t n) {
  constexpr int32_t kMaxDigits = 9;
  if ((kind != kItemCalc && kind != kItemCalcParm) || n <= 0 || n > kMaxDigits) return false;
  return std::all_of(p, p + n, [](uchar c) { return c >= '0' && c <= '9'; });
}

void planitems(dmcparmplan& plan, const locptype& at, short first, const uchar* list, int32_t length, short count) {
  plan.list = nullptr;
  plan.def.reset();
  plan.parms.clear();
  plan.link.from = nullptr;
  plan.straight = false;
  plan.numbers = false;
  parmlistitem found[dmcparmplan::kItems];
  getparmlistitems(list, length, first, count, found);
  for (short p = 1; p <= count; ++p) {
    const parmlistitem& it = found[p - 1];
    dmcparmplan::item& kept = plan.items[p - 1];
    kept = dmcparmplan::item{};
    kept.kind = it.kind;
    kept.offset = it.offset;
    kept.length = it.length;
    kept.found = it.found;
    fldfnxn plain;
    // A reference through an item (notation) is resolved where it is
    // read: it is read afresh at every call, as is any other item.
    if (it.found && it.kind != kItemEmpty && it.length > 0 &&
        calcsvc::plainreference(at, it.kind, list + it.offset, it.length, plain) && !plain.item) {
      kept.plain = true;
      kept.fn = plain.fn;
      kept.xn = plain.xn;
    } else if (it.found && digitsonly(it.kind, list + it.offset, it.length)) {
      fldval v;
      if (calcsvc::evalcalc(transof(&at), at, it.kind, list + it.offset, it.length, kAnyType, kAnySubtype, v) == 0 &&
          (v.gettype() == kNumber || v.gettype() == kInteger)) {
        v.makemine1();
        kept.literal = true;
        kept.value = v;
      }
    }
  }
  plan.list = list;
  plan.length = length;
  plan.first = first;
  plan.count = count;
}

// Which local variables of a run take parameters, kept in a plan while the
// run's variables read the definition shared with their method.
void planparms(dmcparmplan& plan, const locptype& loc, rdeftype* def) {
  plan.def.reset();
  plan.parms.clear();
  plan.link.from = nullptr;
  plan.straight = false;
  plan.numbers = false;
  std::shared_ptr<const rdeftype> shared = runsharedlocaldefs(loc.seqn);
  if (shared.get() != def) return;
  const short fields = def->fldcnt();
  bool straight = true;
  bool numbers = true;
  for (short n = 1; n <= fields; ++n) {
    short flags = 0;
    const short p = def->getparmno(n, flags);
    finfotype info;
    def->getfinfo(n, info);
    numbers = numbers && p >= 1 && info.type == kNumber;
    if (p < 1) continue;
    const dmcparmplan::item* it = p <= plan.count ? &plan.items[p - 1] : nullptr;
    plan.parms.push_back(dmcparmplan::parm{n, p, it ? it->fn : 0, it ? it->xn : int16_t{0}});
    straight = straight && p <= plan.count && (plan.items[p - 1].plain || plan.items[p - 1].literal);
  }
  plan.straight = straight && !plan.parms.empty();
  plan.numbers = numbers && !plan.parms.empty();
  plan.def = std::move(shared);
}
}  // namespace

// A planned walk has at most kItems items, so that no parameter number it
// passes is the parameter count's.
static_assert(dmcparmplan::kItems < kParmCountNumber);

namespace {
// One assignment of a parameter list: what the walk over the parameter
// variables shares, held in one place so that the steps it takes only for
// some variables (an evaluation, a reference, an initial value) are not
// set up for a call whose parameters all go straight in.
struct parmwalk {
  parmwalk(const locptype& l, const locptype& a, int32_t f, const uchar* li, int32_t le, short fi, short co,
           rdeftype* d, crbtype* r, tqtrans* t, vtplace* so, short ns, dmcparmplan* pl, bool wa, bool pn,
           vtplace& pc, vtplacecheck& ch, crbtype*& in)
      : loc(l), at(a), file(f), list(li), length(le), first(fi), count(co), def(d), row(r), trans(t),
        sources(so), nsources(ns), plan(pl), walked(wa), planned(pn), rowfollows(r->getrdef() == d),
        reading(transof(&a)), place(pc), check(ch), into(in) {}
  const locptype& loc;
  const locptype& at;  // where the items are evaluated
  int32_t file;
  const uchar* list;
  int32_t length;
  short first;
  short count;
  rdeftype* def;
  crbtype* row;
  tqtrans* trans;
  vtplace* sources;
  short nsources;
  dmcparmplan* plan;
  bool walked;
  bool planned;
  bool rowfollows;
  // The transaction the items are read through while nothing has run (as
  // into is kept).
  tqtrans* reading;
  vtplace& place;
  vtplacecheck& check;
  crbtype*& into;
  int16_t result = 0;
  // A parameter that is a class or local variable of the caller and nothing
  // more is read where its value lies, as the transaction would read it.
  vtplace ownsource;
  vtplacecheck sourcecheck;
  // Made only for a list walked without a plan: a line that calls again
  // and again has its items in its plan.
  std::optional<std::array<parmlistitem, dmcparmplan::kItems>> near;

  vtplace& sourceof(short p) { return sources && p <= nsources ? sources[p - 1] : ownsource; }

  bool item(short p, short& kind, int32_t& offset, int32_t& len) const {
    if (!walked) return getparmlistitem(static_cast<short>(first + p - 1), list, length, kind, offset, len);
    if (planned) {
      const dmcparmplan::item& it = plan->items[p - 1];
      kind = it.kind;
      offset = it.offset;
      len = it.length;
      return it.found;
    }
    const parmlistitem& it = (*near)[p - 1];
    kind = it.kind;
    offset = it.offset;
    len = it.length;
    return it.found;
  }

  // A variable's type as its field in the row has it, while the row reads
  // the definition.
  ffttype fieldtype(short n) const {
    if (rowfollows)
      if (const crbfld* f = row->fld(n)) return f->type;
    return vartype(def, n);
  }

  // Not passed: the initial value (an object variable keeps its own).
  int16_t missing(short n, fldfnxn& var) {
    // Initial values may run code.
    into = nullptr;
    check.known = false;
    sourcecheck.known = false;
    const ffttype type = fieldtype(n);
    if (type == kObject) return 0;
    // A reference variable refers to nothing (a value stored into it would
    // go where it refers).
    if (type == kFieldreference) {
      dmcPutchain(var, fldfnxn());
      return 0;
    }
    fldval empty;
    empty.setnull(kCharacter, 0);
    dmcPutfval(var, empty);
    row->initfval(loc, n);
    return 0;
  }

  int16_t each(short n, short p, fldfnxn& var);
  bool straight(short n, short p);
};

int16_t parmwalk::each(short n, short p, fldfnxn& var) {
  short kind = 0;
  int32_t offset = 0, len = 0;
  if (!item(p, kind, offset, len) || kind == kItemEmpty || len <= 0) return missing(n, var);
  const ffttype type = fieldtype(n);
  if (type == kFieldreference) {
    // Passed by reference: only a field reference can be.
    fldfnxn target;
    int32_t end = offset + len;
    if (!target.setfromtoken(at, list, offset, end) || end != offset + len) {
      target = fldfnxn();
      if (!result) result = kErrNotFieldReference;
    }
    dmcPutchain(var, target);
    into = nullptr;
    check.known = false;
    return 0;
  }
  fldval value;
  fldfnxn plain;
  crbtype* from = nullptr;
  // Asked afresh: an item evaluated before this one may have run code.
  tqtrans* reading = transof(&at);
  bool isplain = false;
  if (reading && planned && plan->items[p - 1].plain) {
    plain.set(at, plan->items[p - 1].fn, plan->items[p - 1].xn);
    isplain = true;
  } else if (reading) {
    isplain = calcsvc::plainreference(at, kind, list + offset, len, plain);
  }
  if (isplain) from = vtPlacerow(reading, plain, sourceof(p), sourcecheck);
  // A value that lies in its row as a plain read would copy it is read
  // without running anything, as is a literal the plan evaluated; any other
  // read or evaluation may run code.
  bool ran = true;
  if (!isplain && planned && plan->items[p - 1].literal) {
    value = plan->items[p - 1].value;
    ran = false;
  } else if (from) {
    if (const fldval* lies = from->plainval(plain.xn)) {
      value = *lies;
      ran = false;
    } else {
      threadDMvars::current().currloc = at;
      from->getfval(plain.xn, kAnyType, kAnySubtype, value, 0, &plain.loc);
    }
  } else {
    const int16_t e = calcsvc::evalcalc(reading, at, kind, list + offset, len, kAnyType, kAnySubtype, value);
    if (e >= 100) return e;
  }
  if (ran) {
    sourcecheck.known = false;
    check.known = false;
    into = nullptr;
  }
  value.makemine1();
  if (type == kItemref) {
    // The variable takes the reference itself (a value is wrapped into an
    // item of its own), as Set reference gives it one: a store of a value
    // would go where the new variable refers, which is nowhere yet.
    itemtexts().setreference(loc, var, value);
    into = nullptr;
    check.known = false;
  } else if ((type == kList || type == kRow) && value.gettype() != kList && value.gettype() != kRow) {
    row->initlist(loc, n, 1, &value, 1, &at);
    into = nullptr;
  } else if (type == kObject && value.gettype() != kObject) {
    row->initobject(loc, n, 1, &value);
    into = nullptr;
  } else if (into || (into = vtPlacerow(trans, loc, file, 1, place, check)) != nullptr) {
    // The row found for the one before while nothing ran since (every
    // variable is in the one row, found as the first one's).
    into->putfval(var.xn, value, 0, 1, 0, &var.loc);
  } else {
    dmcPutfval(var, value);
    into = nullptr;
    check.known = false;
  }
  return 0;
}

// A variable by its field token alone passed to a variable that takes its
// value as it is, while the row of the parameter variables is found: the
// value is read where it lies and stored straight into that row, with
// nothing run, as each would store it. False, with nothing done, when each
// has to do it.
bool parmwalk::straight(short n, short p) {
  // Only a planned walk comes here: its count is at most kItems, below the
  // parameter count's number, and an item is plain only when it was found
  // with a value.
  if (!into || p > count) return false;
  const dmcparmplan::item& it = plan->items[p - 1];
  if (!it.plain) return false;
  const ffttype type = fieldtype(n);
  if (!takesvalue(type)) return false;
  if (!reading) return false;
  crbtype* from = vtPlacerow(reading, at, it.fn, it.xn, sourceof(p), sourcecheck);
  const fldval* lies = from ? from->plainval(it.xn) : nullptr;
  if (!lies) return false;
  // A number held inline goes into a number variable as the row's own
  // store of it would put it, without a copy of the value.
  double x = 0;
  short dp = 0;
  if (lies->gettype() == kNumber && lies->inlinenum(x, dp) && into->putnumber(n, x, dp)) return true;
  fldval value(*lies);
  value.makemine1();
  into->putfval(n, value, 0, 1, 0, &loc);
  return true;
}
}  // namespace

namespace {
// The row of a variable the caller keeps no place for, through a place
// made for the one read (out of line: the caller keeps places for the
// first few parameters).
[[gnu::noinline]] crbtype* placeonce(tqtrans* trans, const locptype& at, int32_t fn, int16_t xn,
                                     vtplacecheck& check, bool& held) {
  vtplace place;
  return vtPlacerow(trans, at, fn, xn, place, check, held);
}

// One parameter of straightparms (below), v of the plan, stored straight
// into the row of the parameter variables as parmwalk::straight stores it,
// whatever its kinds: false, with nothing stored, when it cannot go in so.
// Out of line: the commonest, a number into a number variable, is stored
// in the loop itself.
[[gnu::noinline]] bool straightparm(const dmcparmplan::parm& v, rdeftype* def, crbtype* into, bool rowfollows,
                                    const locptype& loc, const locptype& at, tqtrans* trans, vtplace* sources,
                                    short kept, vtplacecheck& sourcecheck, bool& held) {
  crbfld* f = rowfollows ? into->fld(v.n) : nullptr;
  const ffttype type = f ? f->type : vartype(def, v.n);
  if (type != kNumber && !takesvalue(type)) return false;
  crbtype* from = v.p <= kept ? vtPlacerow(trans, at, v.fn, v.xn, sources[v.p - 1], sourcecheck, held)
                              : placeonce(trans, at, v.fn, v.xn, sourcecheck, held);
  const fldval* lies = from ? from->plainval(v.xn) : nullptr;
  if (!lies) return false;
  double x = 0;
  short dp = 0;
  const bool number = lies->gettype() == kNumber && lies->inlinenum(x, dp);
  // The field found above is still the row's own, of the type read from
  // it: nothing ran since.
  if (number && f && type == kNumber && into->dataready() && !f->packed) {
    into->storenumber(*f, v.n, x, dp);
  } else if (!(number && !f && into->putnumber(v.n, x, dp))) {
    fldval value(*lies);
    value.makemine1();
    into->putfval(v.n, value, 0, 1, 0, &loc);
  }
  return true;
}

// A number the plan evaluated from the list's digits, stored straight into
// the row of the parameter variables as the walk stores it: false, with
// nothing stored, for a variable that takes it the walk's way.
[[gnu::noinline]] bool literalparm(const dmcparmplan::parm& v, rdeftype* def, crbtype* into, bool rowfollows,
                                   const locptype& loc, const fldval& literal) {
  crbfld* f = rowfollows ? into->fld(v.n) : nullptr;
  if (!takesvalue(f ? f->type : vartype(def, v.n))) return false;
  // The literal is a number or an integer held inline: a number variable
  // takes it in place, as putfval would store it.
  if (into->putkeptnumber(v.n, literal)) return true;
  fldval value(literal);
  if (into->putnumber(v.n, value)) return true;
  value.makemine1();
  into->putfval(v.n, value, 0, 1, 0, &loc);
  return true;
}

// The parameters of a planned list stored straight into the row of the
// parameter variables, each as parmwalk::straight stores it, from the first
// of the plan's variables on, without setting up the walk: answers the
// first that did not go in so (the end of the plan's when all did); the
// walk does the rest, starting with it. Nothing runs while they go in, so
// that into stays the row to store to and the places of the sources stay
// checked by sourcecheck. settled: the caller has found the plan straight
// (planparms: every parameter's item within the plan's count, which is
// count, and plain or a literal), which is not asked again.
template <bool settled>
[[gnu::always_inline]] inline const dmcparmplan::parm* straightparms(const dmcparmplan& plan, rdeftype* def,
                                                                     crbtype* into, const locptype& loc,
                                                                     const locptype& at, tqtrans* trans, short count,
                                                                     vtplace* sources, short nsources,
                                                                     vtplacecheck& sourcecheck, bool plain) {
  const dmcparmplan::parm* const first = plan.parms.data();
  if (!trans) return first;
  const bool rowfollows = into->getrdef() == def;
  // The carry asked about the check itself; each place is asked only
  // about its own row, until one is found again.
  bool held = vtPlacecarry(trans, at, sourcecheck, plain);
  // What each place is confirmed against, read once while the check
  // holds: nothing changes the check or the caller's location until a
  // place is found again.
  const vtplaceconfirm confirm(at, sourcecheck);
  const dmcparmplan::parm* const last = first + plan.parms.size();
  const dmcparmplan::parm* v = first;
  // The caller keeps places for the first kept parameters.
  const short kept = sources ? nsources : 0;
  for (; v != last; ++v) {
    if (!settled && v->p > count) break;
    const dmcparmplan::item& item = plan.items[v->p - 1];
    if (item.literal) [[unlikely]] {
      if (!literalparm(*v, def, into, rowfollows, loc, item.value)) break;
      continue;
    }
    if (!settled && !item.plain) break;
    // The commonest: a number held inline where a place the check still
    // confirms has it, into an unpacked number variable of a row that reads
    // the definition, stored as straightparm stores it. Anything else is
    // asked afresh there: nothing here has changed anything.
    if (rowfollows && held && v->p <= kept) {
      crbfld* f = into->fld(v->n);
      const vtplace& place = sources[v->p - 1];
      if (f && f->type == kNumber && !f->packed && into->dataready() && confirm.confirms(v->fn, v->xn, place)) {
        const fldval* lies = place.row->plainval(v->xn);
        double x = 0;
        short dp = 0;
        if (lies && lies->gettype() == kNumber && lies->inlinenum(x, dp)) {
          into->storenumber(*f, v->n, x, dp);
          continue;
        }
      }
    }
    if (!straightparm(*v, def, into, rowfollows, loc, at, trans, sources, kept, sourcecheck, held)) break;
  }
  return v;
}
}  // namespace

namespace {
// dmcSetparms for any list: the walk over the parameter variables, set up
// in full (out of line, so that a planned list has none of its frame).
[[gnu::noinline]] int16_t setparmswalked(const locptype& loc, int32_t file, const locptype* caller, short first,
                                         const uchar* list, int32_t length, vtplace* sources, short nsources,
                                         vtplace* target, dmcparmplan* plan, const dmcrunself* self) {
  // The parameter variables' definition and buffer: none of either assigns
  // nothing.
  rdeftype* def = nullptr;
  const tqclf* group = nullptr;
  if (file == kFnLocalVar) def = viewlocals(loc, group, self);
  else if (!dmcGetffmt(loc, file, def)) def = nullptr;
  if (!def) return 0;
  tqtrans* trans = threadDMvars::current().currtrans;
  // Values go straight into the row that holds the variables when the
  // transaction would put them there itself: the row a place finds (only
  // for a plain transaction), kept while nothing runs. The run was found
  // live with its group just now.
  vtplace ownplace;
  vtplace& place = target ? *target : ownplace;
  vtplacecheck check;
  crbtype* into = nullptr;
  // A run found live with its group has its row in the group: no place is
  // checked for it.
  if (trans && file == kFnLocalVar && def->fldcnt() >= 1 && !(group && (into = vtLocalsrow(trans, group))))
    into = group ? vtPlacelocals(trans, loc, group, place, check) : vtPlacerow(trans, loc, file, 1, place, check);
  crbtype* row = into;
  if (!row) {
    if (trans) trans->getcrb(loc, nullptr, file, row, 1, 0, 0);
    else row = vtGetcrb(loc, file);
  }
  if (!row) return 0;
  const locptype& at = caller ? *caller : loc;
  // A plan kept for this very list knows how many items it passes (the
  // line that keeps it keeps the list's tokens as they are).
  const bool known = plan && list && plan->list == list && plan->length == length && plan->first == first;
  const short items = known || !list || length <= 0 ? 0 : getparmlistcount(list, length);
  const short count = known ? plan->count : static_cast<short>(std::max(0, items - first + 1));
  // The items of the parameters, found in one walk of the list, or once
  // for the plan of a line that passes the list again and again.
  const bool walked = count > 0 && count <= dmcparmplan::kItems;
  const bool planned = walked && plan != nullptr;
  if (planned && (plan->list != list || plan->length != length || plan->first != first || plan->count != count))
    planitems(*plan, at, first, list, length, count);
  // The variables that take parameters, as the plan knows them for the
  // definition it holds, else found in a walk of the definition.
  if (planned && file == kFnLocalVar && plan->def.get() != def) planparms(*plan, loc, def);
  const bool byplan = planned && file == kFnLocalVar && plan->def.get() == def;
  // The commonest list, every item a variable that goes straight in, is
  // stored with no walk set up.
  // A line's plan carries the check of its sources from one call to the
  // next; each place still confirms its own row.
  vtplacecheck ownsources;
  vtplacecheck& sourcecheck = planned ? plan->sources : ownsources;
  // straightparms carries the check itself.
  if (planned && !(byplan && into && trans)) vtPlacecarry(trans, at, sourcecheck);
  const size_t straight =
      byplan && into
          ? static_cast<size_t>(
                straightparms<false>(*plan, def, into, loc, at, trans, count, sources, nsources, sourcecheck, false) -
                plan->parms.data())
          : 0;
  if (byplan && straight == plan->parms.size()) return 0;
  parmwalk w(loc, at, file, list, length, first, count, def, row, trans, sources, nsources, plan, walked, planned,
             place, check, into);
  w.sourcecheck = sourcecheck;
  if (walked && !planned) {
    w.near.emplace();
    getparmlistitems(list, length, first, count, w.near->data());
  }
  auto each = [&w](short n, short p, fldfnxn& var) -> int16_t { return w.each(n, p, var); };
  auto missing = [&w](short n, short, fldfnxn& var) -> int16_t { return w.missing(n, var); };
  int16_t err = 0;
  if (byplan) {
    for (size_t k = straight; k < plan->parms.size(); ++k) {
      const dmcparmplan::parm& v = plan->parms[k];
      if (w.straight(v.n, v.p)) continue;
      if ((err = dmcForparm(loc, file, v.n, v.p, count, each, missing)) != 0) break;
    }
  } else {
    err = dmcForparms(loc, file, def, count, each, missing);
  }
  if (planned) plan->sources = w.sourcecheck;
  if (err) return err;
  return w.result;
}
}  // namespace

[[gnu::hot]] int16_t dmcSetparms(const locptype& loc, int32_t file, const locptype* caller, short first, const uchar* list,
                    int32_t length, vtplace* sources, short nsources, vtplace* target, dmcparmplan* plan,
                    const dmcrunself* self) {
  return setparmswalked(loc, file, caller, first, list, length, sources, nsources, target, plan, self);
}

[[gnu::hot]] int16_t dmcSetplanned(const locptype& loc, const locptype* caller, vtplace* sources, short nsources, vtplace* target,
                      dmcparmplan& plan, int32_t seqnum, tqclf** group, const std::shared_ptr<const rdeftype>* shared) {
  const locptype& at = caller ? *caller : loc;
  const tqclf* own = *group;
  if (plan.straight && own && own->viewffmt() == plan.def.get()) [[likely]] {
    tqtrans* trans = threadDMvars::current().currtrans;
    if (crbtype* into = vtLocalsrow(trans, own)) {
      rdeftype* def = const_cast<rdeftype*>(plan.def.get());
      // The transaction was found plain for the row just now.
      if (straightparms<true>(plan, def, into, loc, at, trans, plan.count, sources, nsources, plan.sources, true) ==
          plan.parms.data() + plan.parms.size())
        return 0;
    }
  }
  const dmcrunself self{seqnum, group, shared};
  return setparmswalked(loc, kFnLocalVar, caller, plan.first, plan.list, plan.length, sources, nsources, target, &plan,
                        &self);
}

namespace {
// The parameters of a bare call stored through the plan's link of the
// caller's row and the callee's (dmcparmplan::rowlink), each as
// straightparms stores it: the commonest, a number held inline in a field
// of the caller's that a plain read would copy as it is, into an unpacked
// number field of the callee's, or a literal of the plan. False, perhaps
// with some stored, when the link does not hold at at for into (the row of
// the callee's group, which the caller has found linked), or a parameter
// is not such a number: the caller stores them all the other way, which
// stores again what went in (nothing has changed it since).
[[gnu::always_inline]] inline bool linkedparms(const dmcparmplan& plan, const locptype& at, crbtype* into) {
  const dmcparmplan::rowlink& link = plan.link;
  // The run is still the one linked, at the location's library and class,
  // with the group and the row it had; no row has gone or changed shape.
  if (!link.from || !vtStampholds(at, link.run.at, link.run.seq, link.run.stamp) || *link.run.groupat != link.from ||
      link.from->rows() != link.fromrow || link.torow != into || link.app != at.app || link.cls != at.cls ||
      link.stamp != vtRowsstamp() || !link.fromrow->dataready() || !into->dataready())
    return false;
  for (const dmcparmplan::rowlink::pair *q = link.pairs, *end = q + link.count; q != end; ++q) {
    if (!q->field) [[unlikely]] {
      // The plan's literal, stored as it stores it.
      if (!into->putkeptnumber(q->n, plan.items[q->p - 1].value)) return false;
      continue;
    }
    const crbfld& f = *q->field;
    if (f.packed || !(f.flags & (crbfld::kSet | crbfld::kAltered)) || f.type != kNumber) return false;
    double x = 0;
    short dp = 0;
    if (q->value->gettype() != kNumber || !q->value->inlinenum(x, dp)) return false;
    crbfld& t = *q->into;
    if (t.packed || t.type != kNumber) return false;
    into->storenumber(t, q->n, x, dp);
  }
  return true;
}

// Links the caller's row and the callee's in the plan after every
// parameter went straight in at at, when the check of the places knows the
// run there by its stamp, and each parameter is a literal of the plan or
// was read through a place the caller keeps, found by the lookup in the
// row of the run's group with no row freed since: the next call reads the
// same fields while the link holds. Else the plan keeps no link.
void linkrows(dmcparmplan& plan, const locptype& at, const vtplace* sources, short nsources, const tqclf* to,
              crbtype* into) {
  dmcparmplan::rowlink& link = plan.link;
  link.from = nullptr;
  const vtplacecheck& check = plan.sources;
  if (!vtStampholds(at, check.runat, check.runseq, check.runstamp) || !check.groupat) return;
  const tqclf* from = *check.groupat;
  crbtype* row = from && sources ? from->rows() : nullptr;
  if (!row || from == to || row == into || plan.parms.size() > static_cast<size_t>(dmcparmplan::kItems)) return;
  const uint64_t freed = crbtype::freedcount();
  short count = 0;
  for (const dmcparmplan::parm& v : plan.parms) {
    const dmcparmplan::item& item = plan.items[v.p - 1];
    crbfld* dest = into->fld(v.n);
    if (!dest) return;
    if (item.literal) {
      link.pairs[count++] = dmcparmplan::rowlink::pair{nullptr, nullptr, dest, v.n, v.p};
      continue;
    }
    if (v.p > nsources || !item.plain) return;
    const vtplace& place = sources[v.p - 1];
    // A place answers its group only when the lookup answered the group's
    // row (vtPlacefind).
    if (!place.local || place.group != from || place.row != row || place.stamp != freed || place.fn != v.fn ||
        place.xn != v.xn || place.app != at.app || place.cls != at.cls)
      return;
    crbfld* field = row->fld(v.xn);
    if (!field) return;
    link.pairs[count++] = dmcparmplan::rowlink::pair{field, row->rawval(v.xn), dest, v.n};
  }
  link.run = dmcparmplan::rowlink::runmark{check.runat, check.runseq, check.runstamp, check.groupat};
  link.fromrow = row;
  link.to = to;
  link.torow = into;
  link.app = at.app;
  link.cls = at.cls;
  link.stamp = vtRowsstamp();
  link.count = count;
  link.from = from;
}

// dmcSetbare when the plan's link does not serve: each parameter through
// the caller's place for it, the rows linked when all went in so (out of
// line, so that a call the link serves has none of its frame).
[[gnu::noinline]] bool setbareplaced(const locptype& loc, const locptype& caller, vtplace* sources, short nsources,
                                     dmcparmplan& plan, tqclf* group) {
  // Every variable a number that takes a parameter: nothing a parameter
  // goes into refers to the caller's values, and nothing the row holds
  // stays from one call to the next once each has taken its own.
  rdeftype* def = const_cast<rdeftype*>(plan.def.get());
  if (!plan.straight || !plan.numbers || !group || !def || group->viewffmt() != def) return false;
  tqtrans* trans = threadDMvars::current().currtrans;
  crbtype* into = vtLocalsrow(trans, group);
  if (!into ||
      straightparms<true>(plan, def, into, loc, caller, trans, plan.count, sources, nsources, plan.sources, true) !=
          plan.parms.data() + plan.parms.size())
    return false;
  linkrows(plan, caller, sources, nsources, group, into);
  return true;
}
}  // namespace

bool dmcSetbare(const locptype& loc, const locptype& caller, vtplace* sources, short nsources, dmcparmplan& plan,
                tqclf* group) {
  // A link is made only for a plan whose parameters all go straight in,
  // every variable of the group's definition a number taking one (see
  // setbareplaced), and is let go whenever the plan is made again.
  const dmcparmplan::rowlink& link = plan.link;
  if (group && link.to == group && group->viewffmt() == plan.def.get())
    if (crbtype* into = vtLocalsrow(threadDMvars::current().currtrans, group);
        into && linkedparms(plan, caller, into))
      return true;
  return setbareplaced(loc, caller, sources, nsources, plan, group);
}

void dmcDelfileno(const locptype& loc, int32_t file) {
  if (file == kFnLocalVar) {
    if (liverun(loc)) vtEndmethod(loc.seqn);
    return;
  }
  dmcDelclfno(loc, file);
  vtDelfileno(loc, file);
}

int16_t dmcTranserr() {
  tqtrans* trans = threadDMvars::current().currtrans;
  if (!trans) return 0;
  const short err = trans->geterr();
  trans->clearerr();
  return dmcDataerr(err);
}
