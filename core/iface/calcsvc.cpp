// The built-in answers of the calculation service and the functions that ask
// the installed one.

#include "core/iface/calcsvc.h"

#include "core/iface/clientsvc.h"
#include "core/util/service.h"
#include "core/value/fldval.h"

// Routes calculation requests from lower layers to one replaceable calcservice, whose base version
// evaluates nothing. The calcsvc functions look the service up on each call and pass arguments and
// results through unchanged. Failing base answers that return an error code also reset their
// output, so a caller never reads a value left from an earlier evaluation.
short calcservice::initcalc() { return 0; }

void calcservice::termcalc() {}

int16_t calcservice::evalcalc(tqtrans*, const locptype&, short, const uchar*, int32_t, ffttype, short,
                              fldval& result) {
  result = qnil;
  return kErrNotSupported;
}

int16_t calcservice::evalcalc(tqtrans*, const locptype&, short, const uchar*, int32_t, fldval*& result) {
  // Null rather than a pointer to some empty value, so callers must check the error code before
  // they dereference result.
  result = nullptr;
  return kErrNotSupported;
}

// False only means no shortcut: the caller still has to evaluate the text, and ref keeps what it
// held.
bool calcservice::plainreference(const locptype&, short, const uchar*, int32_t, fldfnxn&) { return false; }

int16_t calcservice::untokcalc(const locptype&, short, const uchar*, int32_t, fldval& out) {
  // Leaves a character value even on failure, so code that goes on to read out as text meets the
  // expected type.
  out.setchar(qnil, 0);
  return kErrNotSupported;
}

namespace {
serviceslot<calcservice> gSlot;
}  // namespace

calcservice* setcalcservice(calcservice* s) { return gSlot.set(s); }

namespace calcsvc {
short initcalc() { return gSlot.get().initcalc(); }
void termcalc() { gSlot.get().termcalc(); }
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, ffttype type,
                 short subtype, fldval& result) {
  return gSlot.get().evalcalc(trans, loc, kind, text, length, type, subtype, result);
}
int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                 fldval*& result) {
  return gSlot.get().evalcalc(trans, loc, kind, text, length, result);
}
bool plainreference(const locptype& loc, short kind, const uchar* text, int32_t length, fldfnxn& ref) {
  return gSlot.get().plainreference(loc, kind, text, length, ref);
}
int16_t untokcalc(const locptype& loc, short kind, const uchar* text, int32_t length, fldval& out) {
  return gSlot.get().untokcalc(loc, kind, text, length, out);
}
}  // namespace calcsvc
