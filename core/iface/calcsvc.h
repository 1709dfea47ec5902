#pragma once
// What the layers below the calculation engine ask of it: starting and
// ending it (the data manager does, when it is made and deleted) and
// evaluating a tokenised calculation in a transaction (the transaction's
// evalcalc and the data manager's parameter passing). The engine installs
// its service when the program is loaded; the built-in one evaluates
// nothing and says so (kErrNotSupported).

#include <cstdint>

#include "platform/types.h"

class fldfnxn;
class fldval;
class tqtrans;
struct locptype;
using ffttype = int32_t;

class calcservice {
 public:
  virtual ~calcservice() = default;
  // Sets the engine up (0) and tears it down.
  virtual short initcalc();
  virtual void termcalc();
  // Evaluates a tokenised text of a kind into result, converted to (type,
  // subtype) unless type is 127; 0 or an error code.
  virtual int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                           ffttype type, short subtype, fldval& result);
  // Points result at a value valid until the next evaluation on the thread.
  virtual int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                           fldval*& result);
  // The variable or field a tokenised text of a kind is when it is nothing
  // else: evaluating it reads that reference's value in its own type and
  // runs nothing more. False (ref untouched or empty) for any other text.
  virtual bool plainreference(const locptype& loc, short kind, const uchar* text, int32_t length, fldfnxn& ref);
  // The text of a tokenised calculation, in the current locale and with the
  // current names, as a character value; 0 or an error code (the value is
  // then empty).
  virtual int16_t untokcalc(const locptype& loc, short kind, const uchar* text, int32_t length, fldval& out);
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service (null when none was installed).
calcservice* setcalcservice(calcservice* service);

namespace calcsvc {
short initcalc();
void termcalc();
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, ffttype type,
                 short subtype, fldval& result);
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                 fldval*& result);
bool plainreference(const locptype& loc, short kind, const uchar* text, int32_t length, fldfnxn& ref);
int16_t untokcalc(const locptype& loc, short kind, const uchar* text, int32_t length, fldval& out);
}  // namespace calcsvc
