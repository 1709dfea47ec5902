#pragma once
// The native data file engine as its layers and the data manager reach it:
// transactions (core/iface/tqtrans.h), and through data/tqslot.h and
// data/tqindex.h the slots (a data file's records of one file class) and
// their indexes. File classes are not built yet: none can be made.

#include <cstdint>

#include "core/iface/tqtrans.h"
#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/tqclf.h"
#include "platform/types.h"

struct blktype;
class crbtype;
class fldfnxn;
class lsttype;
class rdeftype;
class strxxx;
class tqappfile;
class tqchan;
class tqclient;
class tqcSstack;
class tqdmanager;
struct finfotype;
struct locptype;

// What storing a value of type given into the place ref names tells what
// the value holds (tqtrans::putfval does it after it stores; code that
// stores into a variable's row itself calls it after): an object is told
// the place it lives in, an instance the place that holds its list.
// Every assignment passes here, so the type is tested in line.
inline bool dmBinds(ffttype given) {
  return given == kObject || given == fftObjectReference || given == kList || given == kRow;
}
void dmBindstored1(tqtrans* trans, fldfnxn& ref);
inline void dmBindstored(tqtrans* trans, fldfnxn& ref, ffttype given) {
  if (dmBinds(given)) dmBindstored1(trans, ref);
}

// The data channel a library's methods work on: the current data file of
// the calling thread, null when it has none.
tqchan* dmrGetappchan(tqappfile* lib);

// The least number of ticks between giving up a data lock of a multi-user
// file and taking it again (0, the default: no wait), from the
// configuration. Only touched by the stack that holds the execution turn
// (see threadCritical).
extern int32_t gMinTicsBetweenLocks;
// Set once an open has asked the user whether an older file may be
// converted. Only touched by the stack that holds the execution turn
// (see threadCritical).
extern uchar convertmessagedone;

// The slot and index classes the rows reach through this header.
#include "data/tqindex.h"
#include "data/tqslot.h"
