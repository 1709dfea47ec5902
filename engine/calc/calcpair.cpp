// The commonest values a run's first line returns from its own local
// variables, two of them with an arithmetic operator between them or one
// alone, worked and stored without the number stage's loop over its steps
// or a scope of places: here for any variable of the run's location, in
// calcpair.h in line for the run's own.

#include "engine/calc/calcpair.h"

void pairstoreslow(crbtype* row, fldfnxn& target, uchar flag, double r, short dp) {
  fldval v;
  v.setnum(r, dp);
  if (!row->putnumber(target.xn, v)) row->putfval(target.xn, v, 0, flag, 0, &target.loc);
}

void pairstoreinteger(crbtype* row, fldfnxn& target, uchar flag, int32_t l) {
  fldval v;
  v.setlong(l);
  if (!row->putnumber(target.xn, v)) row->putfval(target.xn, v, 0, flag, 0, &target.loc);
}

[[gnu::hot]] bool evalplacedlocalpair(tqtrans* trans, const locptype& loc, fldfnxn& target, uchar flag, calcplaces& places,
                         const tqclf* group) {
  const bool lone = places.pair != 1;
  if (lone ? !places.lone || places.numbers.size() != 1 : places.numbers.size() != 2) return false;
  // The run's own variables are in its group's row, read with no place or
  // check; the check is begun for any other variable at the first place
  // it is asked for.
  crbtype* locals = vtLocalsrow(trans, group);
  vtplacecheck check;
  if (!locals) vtPlacebegin(trans, loc, group, check);
  if (!pairroom(places)) return false;
  // The two variables, the second read from the first one's row unless
  // that place was found again meanwhile (as the stage reads them).
  const placedstep& first = places.numbers[0];
  crbtype* arow = locals && first.arg == kFnLocalVar
                      ? locals
                      : vtPlacerow(trans, loc, first.arg, first.xn, places.operand[first.operand], check);
  const fldval* a = arow ? arow->plainval(first.xn) : nullptr;
  // Numbers, not integers (which the stage adds as integers); a division
  // by zero is the machine's to settle. A number alone is its own value.
  double x = 0, y = 0, r = 0;
  short dx = 0, dy = 0, dp = 0;
  bool ownonly;
  if (lone) [[unlikely]] {
    if (!a || a->gettype() != kNumber || !a->inlinenum(r, dp)) return false;
    ownonly = locals && first.arg == kFnLocalVar;
  } else {
    const placedstep& second = places.numbers[1];
    crbtype* brow = locals && second.arg == kFnLocalVar ? locals
                    : second.same == first.operand && check.known
                        ? arow
                        : vtPlacerow(trans, loc, second.arg, second.xn, places.operand[second.operand], check);
    const fldval* b = brow ? brow->plainval(second.xn) : nullptr;
    if (!a || !b || a->gettype() != kNumber || b->gettype() != kNumber || !a->inlinenum(x, dx) ||
        !b->inlinenum(y, dy) || !calcarith(second.with, x, dx, y, dy, r, dp))
      return false;
    ownonly = locals && first.arg == kFnLocalVar && second.arg == kFnLocalVar;
  }
  // A target asked about under no check of this evaluation (a return into
  // its caller's variable from a run that read only its own) is stored
  // under the one the places carry from one evaluation to the next, which
  // has asked about the target's library and run before.
  // A carry that answers true leaves only the target's own place to ask;
  // a value read from the run's own row alone has looked nothing up since
  // that row was found through the plain transaction.
  crbtype* row =
      vtPlacerowcarried(trans, target.loc, target.fn, target.xn, places.target, check, places.targetcheck, ownonly);
  return pairstore(row, target, flag, places, r, dp);
}
