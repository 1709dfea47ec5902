/*
 * Answers each request for field, format or calculation data with false or kErrNotSupported, and
 * clears or zeroes the text, pointer, handle and number outputs that it does set.
 */
#include "data/dmc.h"

#include "core/text/strxxx.h"
#include "engine/clientsvc.h"

bool dmcGetffmt(const locptype&, int32_t, rdeftype*& rdef) {
  rdef = nullptr;
  return false;
}

bool dmrGetlibffmt(const locptype&, int32_t, short, short, rdeftype*& rdef, uchar& owned) {
  rdef = nullptr;
  owned = 0;
  return false;
}

bool dmcGetchain(fldfnxn&, fldfnxn&, uchar) { return false; }

bool dmcGetname(fldfnxn&, uchar, strxxx& name) {
  name.clear();
  return false;
}

bool dmcGetftyp(fldfnxn&, finfotype&, strxxx* classname) {
  // The class name is optional, so null is accepted here; the finfotype argument keeps whatever
  // the caller had in it.
  if (classname) classname->clear();
  return false;
}

bool ffttext(const finfotype&, tqappfile*, strxxx& text) {
  text.clear();
  return false;
}

// The fldval is left untouched, so only the error code tells the caller that no value arrived.
int16_t dmcGetfval(fldfnxn&, ffttype, short, fldval&) { return kErrNotSupported; }

bool dmcIsindexed(fldfnxn&) { return false; }

int16_t dmcTokcalc(const locptype&, short, uchar, const uchar*, int32_t, handle& tokens, int32_t& errstart,
                   int32_t& errlen) {
  tokens.alloc(0);
  errstart = 0;
  errlen = 0;
  return kErrNotSupported;
}

int16_t dmcUntokcalc(const locptype&, short, const uchar*, int32_t, handle& text, uchar& cset) {
  text.alloc(0);
  cset = kCsetNative;
  return kErrNotSupported;
}
