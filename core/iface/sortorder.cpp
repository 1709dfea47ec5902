// The built-in sort-order service (knows no file) and its slot.

#include "core/iface/sortorder.h"

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "platform/qfile.h"

// The defaults act as a data layer without files: no ordering, a slot walk that ends at once, and
// kErrFileNotFound from the operations that would change a file. Callers reach the current service
// through gSlot.
const NATordering* sortorderservice::fileordering(tqchan*) { return nullptr; }
bool sortorderservice::nextslot(tqchan*, int32_t& number, strxxx&, uchar&) {
  // Puts the walk back at its start value; name and system stay unwritten.
  number = 0;
  return false;
}
int16_t sortorderservice::dropindexes(tqchan*, int32_t) { return kErrFileNotFound; }
int16_t sortorderservice::buildindexes(tqchan*, int32_t) { return kErrFileNotFound; }
int16_t sortorderservice::setsortorder(tqchan*) { return kErrFileNotFound; }
void sortorderservice::dataerrmessage(int16_t err) { messText(err, str255(), 1); }

namespace {
serviceslot<sortorderservice> gSlot;
}  // namespace

sortorderservice* setsortorderservice(sortorderservice* s) { return gSlot.set(s); }
sortorderservice& sortordersvc() { return gSlot.get(); }
