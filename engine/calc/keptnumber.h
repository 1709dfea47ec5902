#pragma once
// A store of a number a line makes turn after turn into one variable: the
// first store of a quiet stretch of a run loop (see placescope::quiet) goes
// the general way and notes the value it made; the next ones in the same
// stretch, where nothing has run that could touch the row, only change the
// number in that value.

#include <cstdint>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"

struct keptnumber {
  uint64_t quiet = 0;            // the stretch the value was made in (0: none)
  const crbtype* row = nullptr;  // the row and field it was made in
  fldval* value = nullptr;
  short i = 0;
  short places = 0;              // the field's places (crbtype::fieldplaces)

  // Stores x of dp places into field i of row as crbtype::putnumber does
  // (false, with nothing stored, where that would not take it); in the
  // stretch quiet of the one before, straight into the value it made. That
  // one went through putnumber, which made the row's pending keys and set
  // its altered flag and the field's altered and set flags; nothing has run
  // in the stretch since but kept lines, which store numbers only, so the
  // keys are made and the flags still set (holds checks the set mark, which
  // a character stored behind the field clears), and only the number and its
  // places are left to change. A step putnumber's store gains must be
  // weighed here too.
  [[gnu::always_inline]] bool store(crbtype* into, short fieldno, double x, short dp, uint64_t stretch) {
    if (holds(into, fieldno, stretch)) [[likely]] {
      again(x, dp);
      return true;
    }
    return putmade(into, fieldno, stretch, [&](crbfld& f) { return into->putnumber(f, fieldno, x, dp); });
  }
  // Stores integer l into field i of row as the number stage stores an
  // integer it worked out (crbtype::putnumber of the value setlong makes),
  // false where that would not take it; in the stretch of the one before,
  // straight into the integer it made (as store does for a number).
  [[gnu::always_inline]] bool storeint(crbtype* into, short fieldno, int32_t l, uint64_t stretch) {
    if (holdsint(into, fieldno, stretch)) [[likely]] {
      againint(l);
      return true;
    }
    fldval v;
    v.setlong(l);
    return putmade(into, fieldno, stretch, [&](crbfld&) { return into->putnumber(fieldno, v); });
  }
  [[gnu::always_inline]] bool holdsint(const crbtype* into, short fieldno, uint64_t stretch) const {
    return holdstype(into, fieldno, stretch, kInteger);
  }
  // The integer as putnumber leaves it in a number field: its subtype the
  // field's places, unless they float.
  [[gnu::always_inline]] void againint(int32_t l) {
    value->setlong(l);
    if (places != kFloatdp) value->setsubtype(places);
  }
  // The value the stores made is an integer.
  bool whole() const { return value->gettype() == kInteger; }
  // A store the general way: put(f) stores into field fieldno (f) of row,
  // false where it would not take it; else the value it made is noted.
  template <class Put>
  bool putmade(crbtype* into, short fieldno, uint64_t stretch, Put put) {
    quiet = 0;
    crbfld* f = into->fld(fieldno);
    if (!f || !put(*f)) return false;
    made(into, fieldno, *f, stretch);
    return true;
  }
  // Notes the value a store the general way made in field fieldno (f) of
  // row in the stretch.
  void made(crbtype* into, short fieldno, const crbfld& f, uint64_t stretch) {
    quiet = stretch;
    row = into;
    i = fieldno;
    places = crbtype::fieldplaces(f);
    value = into->rawval(fieldno);
  }
  // True when the next store into field fieldno of row in the stretch goes
  // straight into the value the one before made (see store).
  [[gnu::always_inline]] bool holds(const crbtype* into, short fieldno, uint64_t stretch) const {
    return holdstype(into, fieldno, stretch, kNumber);
  }
  // True when that value is of type (a number or an integer) where it lies,
  // still marked set: a character put behind it writes it into the record
  // and clears the mark, and a store then must go the general way again.
  [[gnu::always_inline]] bool holdstype(const crbtype* into, short fieldno, uint64_t stretch, ffttype type) const {
    return quiet == stretch && row == into && i == fieldno && value->getkind() == fvInline &&
           value->gettype() == type && into->markedset(fieldno);
  }
  // The store straight into that value, for a caller that found holds true
  // and has run nothing since but stores of this kind.
  [[gnu::always_inline]] void again(double x, short dp) {
    const uchar sub = crbtype::fieldnumber(places, x, dp);
    value->retakenumber(x, sub);
  }
};
