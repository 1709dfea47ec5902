#pragma once
// A transaction whose file 1 and file 2 are two given row buffers, as a
// client's file classes would give them, so that a search names the files
// of a query table by number. Shared by the query-table tests and the table
// benchmarks.

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "data/dmanager.h"

class tworowtrans : public tqtrans {
 public:
  tworowtrans(tqclient* client, crbtype* first, crbtype* second)
      : tqtrans(gman, client, nullptr, nullptr), mRows{nullptr, first, second} {}
  crbtype* rowof(int32_t fn) const { return fn >= 1 && fn <= 2 ? mRows[fn] : nullptr; }
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    crbtype* row = rowof(ref.fn);
    if (!row) return tqtrans::getfval(ref, t, sub, out);
    row->getfval(ref.xn, t, sub, out);
    return 0;
  }
  bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    crbtype* row = rowof(ref.fn);
    if (!row || ref.xn < 1 || ref.xn > row->fcnt()) return false;
    row->getftyp(locptype{}, ref.xn, info, 1);
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool getcrb(fldfnxn& ref, crbtype*& row, uchar, uchar, uchar) override {
    row = rowof(ref.fn);
    return row != nullptr;
  }

 private:
  crbtype* mRows[3];
};
