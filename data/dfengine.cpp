#include "data/dfengine.h"

#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "data/dmvars.h"
#include "engine/clientsvc.h"

int16_t tqtrans::getfval(fldfnxn&, ffttype, short, fldval& out) {
  out = qnil;
  return kErrNotSupported;
}

int16_t tqtrans::putfval(fldfnxn&, fldval&, uchar) { return kErrNotSupported; }

int16_t tqtrans::evalcalc(const locptype&, short, const uchar*, int32_t, fldval*& result) {
  result = nullptr;
  return kErrNotSupported;
}

bool tqtrans::getfvalp(fldfnxn&, fldval*& out, uchar, uchar, uchar) {
  out = nullptr;
  return false;
}

bool tqtrans::getchain(fldfnxn&, fldfnxn&, uchar) { return false; }

int16_t tqtrans::evalcalc(const locptype&, short, const uchar*, int32_t, ffttype, short, fldval& out) {
  out = qnil;
  return kErrNotSupported;
}

bool tqtrans::getftyp(fldfnxn&, finfotype&, strxxx* classname) {
  if (classname) classname->clear();
  return false;
}

int16_t tqtrans::testwithsearch(handle&) { return kErrNotSupported; }

tqtrans* transof(const locptype*) { return threadDMvars::current().currtrans; }

// No slot exists before the data file engine; these bodies keep the
// contract for the day one does: nothing is read or written.

void tqslot::checkdval(tqtrans*, crbtype* row, uchar) {
  if (row && !row->datavalid()) row->recset(0);
}

int16_t tqslot::nrdwr(fpmode, tqtrans*, crbtype*, filptr&, short, int32_t, uchar, handle*) {
  return kErrNoDataFile;
}

int16_t tqslot::nrdwrBlob(fpmode, tqtrans*, crbtype*, filptr&, handle*, int32_t, int32_t, uchar, uchar) {
  return kErrNoDataFile;
}

int16_t tqslot::simpleread(tqtrans*, crbtype* row, const filptr&) {
  if (row) row->recset(0);
  return kErrNoDataFile;
}

int16_t tqslot::catalogue(tqtrans*, rdeftype*& def) {
  def = nullptr;
  return kErrNoDataFile;
}

int16_t tqslot::recclrsem(tqtrans*, const filptr&, uchar) { return kErrNoDataFile; }

void tqslot::addcrb(crbtype* row) {
  if (!row) return;
  row->slotprev() = nullptr;
  row->slotnext() = mRows;
  if (mRows) mRows->slotprev() = row;
  mRows = row;
}

void tqslot::delcrb(crbtype* row) {
  if (!row) return;
  if (row->slotprev()) row->slotprev()->slotnext() = row->slotnext();
  else if (mRows == row) mRows = row->slotnext();
  if (row->slotnext()) row->slotnext()->slotprev() = row->slotprev();
  row->slotnext() = nullptr;
  row->slotprev() = nullptr;
}

int16_t tqslot::checkcrbind(crbtype*) { return kErrNoDataFile; }

void tqclf::addcrb(crbtype* row) {
  if (!row) return;
  row->clfprev() = nullptr;
  row->clfnext() = mRows;
  if (mRows) mRows->clfprev() = row;
  mRows = row;
}

void tqindex::loadbuf(crbtype*, uchar* key) {
  if (key) std::fill(key, key + crbind::kKeyMax, uchar{0});
}

bool dmrGethashval(const locptype&, short, fldval&) { return false; }

bool dmrPuthashval(const locptype&, short, fldval&) { return false; }

tqchan* dmrGetappchan(tqappfile*) { return nullptr; }
