// The commonest value a run's first line returns, two of its own local
// number variables with an arithmetic operator or one alone, worked and
// stored in line by the caller (the run's start), and the two steps it
// shares with the out-of-line evalplacedlocalpair: the room the number
// stage asks for and the store into the target.

#pragma once

#include <cstdint>
#include <utility>

#include "core/data/crbtype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"

// The room the machine would need, as the number stage asks it for an
// evaluation of its own: where the machine would find none it reports it,
// and a slot that holds an item lets go of it when the machine reads into
// it, which may run code. True when the evaluation may go on.
[[gnu::always_inline]] inline bool pairroom(const calcplaces& places) {
  const calchead* head = threadcalchead();
  const int16_t base = static_cast<int16_t>(head->top + 1);
  const int depth = places.depth;
  if (head->reserve + 1 > kMaxCalcNesting || depth > kCalcMaxValues || depth > head->count - base - 2) return false;
  const fldfnxn* slot = head->refobjs + base;
  for (const fldfnxn* const end = slot + depth; slot != end; ++slot)
    if (slot->item) return false;
  return true;
}

// The store of a number that does not go in where it lies (pairstore), and
// of an integer result.
void pairstoreslow(crbtype* row, fldfnxn& target, uchar flag, double r, short dp);
void pairstoreinteger(crbtype* row, fldfnxn& target, uchar flag, int32_t l);

// Stores r of dp places (the integer r where isint) into target, found in
// row (null: none), as the number stage stores it; false, with nothing
// stored, when the target is not a variable of the number type. Nothing
// the stage found stays for a later evaluation.
[[gnu::always_inline]] inline bool pairstore(crbtype* row, fldfnxn& target, uchar flag, calcplaces& places,
                                             double r, short dp, bool isint = false) {
  crbfld* field = row ? row->fld(target.xn) : nullptr;
  if (!field || field->type != kNumber) return false;
  places.gen = 0;
  if (isint) [[unlikely]]
    pairstoreinteger(row, target, flag, static_cast<int32_t>(r));
  else if (!row->putnumber(*field, target.xn, r, dp)) [[unlikely]]
    pairstoreslow(row, target, flag, r, dp);
  return true;
}

// evalplacedlocalpair for a caller that runs it at a run's start, for a
// shape places.ownpair tells (not 0): where every variable the value reads
// is one of the run's own, read from its group's row with no place or
// check, the value is worked and stored here; anything else is
// evalplacedlocalpair's. The same answers and stores. targetgroup, when
// not null, is the group of local variables of the live run the target's
// location names (a caller that runs nothing between finding it live and
// the store): a local target is then stored in that group's row as it
// lies, with no place or check either.
[[gnu::always_inline]] inline bool evalownpair(tqtrans* trans, const locptype& loc, fldfnxn& target, uchar flag,
                                               calcplaces& places, const tqclf* group,
                                               const tqclf* targetgroup = nullptr) {
  const bool lone = places.ownpair != 1;
  crbtype* locals = vtLocalsrow(trans, group);
  if (!locals) [[unlikely]]
    return evalplacedlocalpair(trans, loc, target, flag, places, group);
  const placedstep& first = places.numbers[0];
  if (!pairroom(places)) return false;
  // Numbers or integers (a literal passed in is an integer), worked as the
  // stage works them (stagearith: two integers added as integers); a
  // division by zero is the machine's to settle. A number alone is its own
  // value.
  const fldval* a = locals->plainval(first.xn);
  if (!a) [[unlikely]]
    return false;
  double r = 0;
  short dp = 0;
  bool isint = false;
  if (lone) [[unlikely]] {
    if (a->gettype() != kNumber || !a->inlinenum(r, dp)) return false;
  } else {
    const placedstep& second = places.numbers[1];
    const fldval* b = locals->plainval(second.xn);
    double y = 0;
    short dy = 0;
    if (!b || !a->inlinenum(r, dp) || !b->inlinenum(y, dy)) return false;
    isint = a->gettype() == kInteger;
    if (!stagearith(second.with, r, dp, isint, y, dy, b->gettype() == kInteger)) return false;
  }
  // Only the run's own row was read, found through the plain transaction
  // with nothing looked up: the target is asked about under the check the
  // places carry from one evaluation to the next.
  // A carry that answers true leaves only the target's own place to ask
  // (as vtPlacerow asks it, the place confirmed once).
  // The commonest, a carry that asks nothing and a place of a variable that
  // is not local, is asked in one.
  // A local target of the run targetgroup goes with is in that group's row
  // (the value worked runs nothing).
  if (targetgroup && target.fn == kFnLocalVar)
    if (crbtype* own = vtLocalsrow(trans, targetgroup)) return pairstore(own, target, flag, places, r, dp, isint);
  vtplacecheck& check = places.targetcheck;
  crbtype* row = vtPlacecarried(trans, target.loc, target.fn, target.xn, places.target, check);
  if (!row) [[unlikely]]
    row = (vtPlacecarry(trans, target.loc, check, true) || vtPlaceholds(trans, target.loc, check)) &&
                  vtPlaceconfirmed(target.loc, target.fn, target.xn, places.target, check)
              ? places.target.row
              : vtPlacefind(trans, target.loc, target.fn, target.xn, places.target, check);
  return pairstore(row, target, flag, places, r, dp, isint);
}

// The store of a compiled pair in the period its places were found in (see
// placescope; the caller has checked places.gen against it): two values
// where they lie, or one and the kept literal on either side (pairs 2 and
// 3), worked with the stage's own arithmetic and stored straight into field
// xn of the target's row, as the stage stores them. True when done; false,
// with nothing stored, when a value is no number or integer held inline or
// the row does not take it as a number.
// keptpairvalue works the value (r of dp places, an integer where isint)
// with nothing stored; in the stretch quiet of the store before (see
// placescope::quiet) a number or an integer goes straight into the value
// that store made.
[[gnu::always_inline]] inline bool keptpairvalue(const calcplaces& places, double& r, short& dp, bool& isint) {
  const fldval* a = places.values[0];
  const fldval* b = places.pair == 1 ? places.values[1] : nullptr;
  double y = places.pairx;
  short dy = places.pairdp;
  bool yint = places.pairint;
  if (!a->inlinenum(r, dp) || (b && !b->inlinenum(y, dy))) return false;
  isint = a->gettype() == kInteger;
  if (b) yint = b->gettype() == kInteger;
  if (places.pair == 3) [[unlikely]] {
    std::swap(r, y);
    std::swap(dp, dy);
    std::swap(isint, yint);
  }
  return stagearith(places.pairop, r, dp, isint, y, dy, yint);
}
// keptpairnumber works the value as keptpairvalue does for a pair found to
// be of numbers, not integers, on both sides: false, nothing worked, when
// either side is anything else now.
[[gnu::always_inline]] inline bool numbersonly(const fldval* v) { return v->gettype() == kNumber; }
[[gnu::always_inline]] inline bool keptpairnumbers(const calcplaces& places) {
  return numbersonly(places.values[0]) && (places.pair == 1 ? numbersonly(places.values[1]) : !places.pairint);
}
[[gnu::always_inline]] inline bool keptpairnumber(const calcplaces& places, double& r, short& dp) {
  const fldval* a = places.values[0];
  const fldval* b = places.pair == 1 ? places.values[1] : nullptr;
  double x = 0, y = places.pairx;
  short dx = 0, dy = places.pairdp;
  if (!numbersonly(a) || !a->inlinenum(x, dx) || (b && (!numbersonly(b) || !b->inlinenum(y, dy)))) return false;
  if (places.pair == 3) [[unlikely]] {
    std::swap(x, y);
    std::swap(dx, dy);
  }
  return calcarith(places.pairop, x, dx, y, dy, r, dp);
}
[[gnu::always_inline]] inline bool keptpairstore(calcplaces& places, int16_t xn, uint64_t quiet) {
  double r = 0;
  short dp = 0;
  bool isint = false;
  if (!keptpairvalue(places, r, dp, isint)) return false;
  if (isint) [[unlikely]]
    return places.stored.storeint(places.row, xn, static_cast<int32_t>(r), quiet);
  return places.stored.store(places.row, xn, r, dp, quiet);
}
