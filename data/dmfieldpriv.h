#pragma once
// The field access of file-class instances as the transaction's base
// field operations (data/dfengine.cpp) reach it: each answers false when
// the reference's file has no instance (the variable tables answer then),
// else true with the operation's result. Defined in data/dmfield.cpp.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "core/iface/dmvars.h"
#include "data/dmclientpriv.h"

class crbtype;
class fldfnxn;
class strxxx;
class tqchan;
class tqclf;
class tqtrans;
struct finfotype;

// True while any instance exists: until then every field is answered by
// the variable tables without a lookup (a load on the hot path).
inline bool clfany() { return gClfCount.load(std::memory_order_relaxed) != 0; }

// A simple reference to a variable (file numbers 100 to 127): the variable
// tables answer it, reaching the variables' instances themselves, so the
// file-class path is not entered.
inline bool isvarref(const fldfnxn& ref) { return !ref.item && ref.fn >= 100 && ref.fn <= 127; }

// A reference's simple form and its instance.
struct clfhit {
  locptype loc{};
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  tqclf* clf = nullptr;
};

// The instance of a reference's file; false when none (or no simple form).
bool clfref(tqtrans* trans, fldfnxn& ref, clfhit& hit);
// The instance's buffer for the transaction (none in mode 3).
bool clfrow(tqtrans* trans, clfhit& hit, crbtype*& row, uchar check, uchar own, uchar nocreate);

bool clfgetfval(tqtrans* trans, fldfnxn& ref, ffttype t, short sub, fldval& out, int16_t& result);
bool clfputfval(tqtrans* trans, fldfnxn& ref, fldval& v, uchar convert, int16_t& result);
bool clfgetfvalp(tqtrans* trans, fldfnxn& ref, fldval*& out, uchar forwrite, bool& result);
bool clfgetftyp(tqtrans* trans, fldfnxn& ref, finfotype& info, strxxx* classname, bool& result);
bool clfgetchain(tqtrans* trans, fldfnxn& ref, fldfnxn& out, uchar follow, bool& result);

// Makes the transaction the thread's active one.
inline void threadDMvars_activate(tqtrans* t) { threadDMvars::current().activetrans = t; }
