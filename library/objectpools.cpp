// The built-in answer of the session pool service: no pool takes an
// instance back.

#include "library/objectpools.h"

#include "core/util/service.h"

namespace {
// Holds three separate slots, one each for session return, pool making and schema making. A setter
// swaps the service in its slot, the matching getter hands out the current one, and the base-class
// methods here decline every request.
serviceslot<sessionpoolservice>& slot() {
  // Built on the first call, so a setter run during another file's static initialisation still
  // finds a constructed slot.
  static serviceslot<sessionpoolservice> s;
  return s;
}
}  // namespace

bool sessionpoolservice::returnToPool(objectinst*) { return false; }

sessionpoolservice* setsessionpoolservice(sessionpoolservice* service) { return slot().set(service); }
sessionpoolservice& sessionpools() { return slot().get(); }

namespace {
serviceslot<poolmakerservice>& makerslot() {
  static serviceslot<poolmakerservice> s;
  return s;
}
}  // namespace

// False means unanswered and leaves result untouched, unlike true with an empty item, which
// reports a failed attempt.
bool poolmakerservice::makepool(const fmtref&, tqitemref*, valpasstype&, fldval&) { return false; }
poolmakerservice* setpoolmakerservice(poolmakerservice* maker) { return makerslot().set(maker); }
poolmakerservice& poolmakers() { return makerslot().get(); }

namespace {
serviceslot<sqlschemaservice>& schemaslot() {
  static serviceslot<sqlschemaservice> s;
  return s;
}
}  // namespace

bool sqlschemaservice::makeschema(objectinst*, tqitemref*, valpasstype&, fldval&) { return false; }
sqlschemaservice* setsqlschemaservice(sqlschemaservice* service) { return schemaslot().set(service); }
sqlschemaservice& sqlschemas() { return schemaslot().get(); }
