// The built-in answers of the data manager client's service, the functions
// that ask the installed one, and the flag that allows answers without data.

#include "core/iface/dmc.h"

#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/rtsvc.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"

// Calls to the free functions go through service() to the object gSlot holds at that moment, so
// the same call gets the dmcservice base answers until setdmcservice installs another object. The
// base methods report failure but still reset most of their outputs. Only hash values are passed
// on, to rtsvc(), and the current list comes from the thread's own variables without asking the
// service.
uchar allownodata = 0;
int32_t inheritingfn = 0;
int16_t inheritingxn = 0;

bool dmcservice::dmcGetffmt(const locptype&, int32_t, rdeftype*& rdef) {
  rdef = nullptr;
  return false;
}

// Clearing owned along with rdef means a caller that looks at owned finds nothing to delete.
bool dmcservice::dmrGetlibffmt(const locptype&, int32_t, short, short, rdeftype*& rdef, uchar& owned) {
  rdef = nullptr;
  owned = 0;
  return false;
}

// The target is left as it was, so a caller must test the result before using it.
bool dmcservice::dmcGetchain(fldfnxn&, fldfnxn&, uchar) { return false; }

bool dmcservice::dmcGetname(fldfnxn&, uchar, strxxx& name) {
  name.clear();
  return false;
}

// A null classname means the caller does not want the name. Unlike the name, info keeps its
// earlier contents on this failure.
bool dmcservice::dmcGetftyp(fldfnxn&, finfotype&, strxxx* classname) {
  if (classname) classname->clear();
  return false;
}

bool dmcservice::ffttext(const finfotype&, tqappfile*, strxxx& text) {
  text.clear();
  return false;
}

// The error code is the only answer: value is not emptied or converted here.
int16_t dmcservice::dmcGetfval(fldfnxn&, ffttype, short, fldval&) { return kErrNotSupported; }

bool dmcservice::dmcIsindexed(fldfnxn&) { return false; }

int16_t dmcservice::dmcTokcalc(const locptype&, short, uchar, const uchar*, int32_t, handle& tokens, int32_t& errstart,
                   int32_t& errlen) {
  // The outputs are set although the call fails: tokens is sized to zero and the error range is 0
  // long at 0, which marks no text as offending.
  tokens.alloc(0);
  errstart = 0;
  errlen = 0;
  return kErrNotSupported;
}

int16_t dmcservice::dmcUntokcalc(const locptype&, short, const uchar*, int32_t, handle& text, uchar& cset) {
  text.alloc(0);
  cset = kCsetNative;
  return kErrNotSupported;
}

// The data manager keeps no computed hash values of its own: the runtime
// layer answers them.
bool dmcservice::dmrGethashval(const locptype& loc, short n, fldval& out) { return rtsvc().gethashval(loc, n, out); }
// Writes go to the same runtime service that answers the reads, so a service overriding only one
// of the pair would separate stored values from those read back.
bool dmcservice::dmrPuthashval(const locptype& loc, short n, fldval& v) { return rtsvc().puthashval(loc, n, v); }

namespace {
serviceslot<dmcservice> gSlot;
dmcservice& service() { return gSlot.get(); }
}  // namespace

// The previous service is handed back so that a temporary replacement can be undone by installing
// it again.
dmcservice* setdmcservice(dmcservice* s) { return gSlot.set(s); }
dmcservice* dmccurrentservice() { return &service(); }

// The service is looked up on each call and not cached, so a change of service takes effect from
// the next call.
bool dmcGetffmt(const locptype& loc, int32_t fn, rdeftype*& rdef) { return service().dmcGetffmt(loc, fn, rdef); }
bool dmrGetlibffmt(const locptype& loc, int32_t fn, short a, short b, rdeftype*& rdef, uchar& owned) {
  return service().dmrGetlibffmt(loc, fn, a, b, rdef, owned);
}
bool dmcGetchain(fldfnxn& ref, fldfnxn& target, uchar follow) { return service().dmcGetchain(ref, target, follow); }
bool dmcGetname(fldfnxn& ref, uchar full, strxxx& name) { return service().dmcGetname(ref, full, name); }
bool dmcGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname) {
  return service().dmcGetftyp(ref, info, classname);
}
bool ffttext(const finfotype& info, tqappfile* lib, strxxx& text) { return service().ffttext(info, lib, text); }
int16_t dmcGetfval(fldfnxn& ref, ffttype type, short subtype, fldval& value) {
  return service().dmcGetfval(ref, type, subtype, value);
}
bool dmcIsindexed(fldfnxn& ref) { return service().dmcIsindexed(ref); }
int16_t dmcTokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& tokens,
                   int32_t& errstart, int32_t& errlen) {
  return service().dmcTokcalc(loc, kind, cset, text, n, tokens, errstart, errlen);
}
int16_t dmcUntokcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& text, uchar& cset) {
  return service().dmcUntokcalc(loc, kind, tokens, n, text, cset);
}

bool dmrGethashval(const locptype& loc, short n, fldval& out) { return service().dmrGethashval(loc, n, out); }
bool dmrPuthashval(const locptype& loc, short n, fldval& v) { return service().dmrPuthashval(loc, n, v); }

// The list belongs to the calling thread, so two threads can get different answers.
void dmrGetcurlist(fldfnxn& ref) { ref = threadDMvars::current().curlist; }
