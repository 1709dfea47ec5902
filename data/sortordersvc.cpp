// The data layer's side of the sort-order conversion (core/iface/sortorder.h):
// a channel's file, its slots and their indexes, and its stored ordering.
// Installed when the program is loaded.

#include "core/iface/sortorder.h"

#include "core/iface/dmvars.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqslot.h"

namespace {

tqtrans* curr() { return threadDMvars::current().currtrans; }

class datasortorder final : public sortorderservice {
 public:
  const NATordering* fileordering(tqchan* chan) override {
    tqdbase* db = chan ? chan->dbase() : nullptr;
    return db ? db->ordering() : nullptr;
  }
  bool nextslot(tqchan* chan, int32_t& number, strxxx& name, uchar& system) override {
    tqdbase* db = chan ? chan->dbase() : nullptr;
    if (!db || !db->nextslot(curr(), number) || number <= 0) return false;
    tqslot* s = db->getslot(curr(), number, 1);
    system = s && s->issystem() ? 1 : 0;
    str255 n;
    db->getslotname(curr(), number, n);
    name = n;
    return true;
  }
  int16_t dropindexes(tqchan* chan, int32_t slot) override { return dmcDropindexes(chan, slot); }
  int16_t buildindexes(tqchan* chan, int32_t slot) override { return dmcBuildindexes(chan, slot); }
  int16_t setsortorder(tqchan* chan) override {
    tqdbase* db = chan ? chan->dbase() : nullptr;
    return db ? db->setSortOrder(curr()) : sortorderservice::setsortorder(chan);
  }
};

const bool kInstalled = (setsortorderservice(new datasortorder), true);

}  // namespace
