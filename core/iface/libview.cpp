// The slot of the library service and its built-in answers.

#include "core/iface/libview.h"

#include "core/text/dates.h"
#include "core/util/service.h"

namespace {
serviceslot<libraryservice> gSlot;
}  // namespace

libraryservice& libraries() { return gSlot.get(); }
libraryservice* setlibraryservice(libraryservice* service) { return gSlot.set(service); }

// The library pointer isn't read, so null gets the same window as any library.
int32_t libraryservice::centurystart(const tqappfile*) { return kDefaultCenturyStart; }
bool libraryservice::casesensitivefiles(const tqappfile*) { return false; }
// True here and false in casesensitivefiles agree: both leave case out of account, one asked about
// ignoring it, the other about regarding it.
bool libraryservice::ignorefieldcase(const tqappfile*) { return true; }
bool libraryservice::holdsclass(tqappfile*, int32_t) { return false; }
