// Which group attributes a notation path may leave out (getanumcanomit), and
// the switch that lets it leave out the class groups as well.

#include "engine/notation/omitgroups.h"

#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqivar.h"

// Attribute numbers fall into three sets: omissible at any time, omissible only while this flag is
// nonzero, and not omissible. The flag is read afresh on each call, so while it stays set, every
// lookup accepts the class groups.
uchar omitfmtgroup = 0;

bool getanumcanomit(short attnum) {
  switch (attnum) {
    case tqiRoot::kRootAnum: case tqiRoot::kThisLibrary: case tqiRoot::kLibraryGroup: case tqiRoot::kDataGroup:
    case tqiRoot::kConstantsGroup: case tqiVar::kGroupHash: case attnums::kCurrentTask: case tqiVar::kGroupEvent:
    case tqiAppfile::kFileClasses: case tqiVar::kGroupInstance: case tqiVar::kGroupFile:
    case tqiVar::kGroupClass: case tqiRoot::kExternalsGroup: case tqiVar::kGroupLocal:
      return true;
    // kAttMethods follows the flag too. With the flag 0, kWindowClasses gives false, with 1 true;
    // kFileClasses above gives true either way.
    case tqiAppfile::kWindowClasses: case tqiAppfile::kReportClasses: case tqiAppfile::kMenuClasses:
    case tqiAppfile::kSearchClasses: case tqiAppfile::kTaskClasses: case tqiAppfile::kCodeClasses:
    case tqiAppfile::kToolbarClasses: case tqiAppfile::kSchemaClasses: case tqiAppfile::kTableClasses:
    case tqiAppfile::kObjectClasses: case tqiAppfile::kQueryClasses: case kAttMethods:
    case tqiAppfile::kRemoteTaskClasses: case tqiAppfile::kRemoteFormClasses:
      return omitfmtgroup != 0;
    // A new class group stays mandatory in paths, even with the flag set, until it is listed
    // above.
    default:
      return false;
  }
}
