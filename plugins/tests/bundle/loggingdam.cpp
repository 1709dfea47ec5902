// The built-in engine's database access module with a log of the messages
// the host sends about its objects' lives (construct, destruct and the
// sharing of a session by its copies), for tests that check their number
// and order: the module's own source is built beside this file, its entry
// renamed. Message kLogRead answers the log; kLogClear empties it.

#include "plugins/tests/bundle/loggingdam.h"
#include "sdk/zemrasdk.h"

// The module's own entry, built into this bundle under another name (the
// build renames it).
ZEMRA_EXPORT intptr_t ZMSQLInnerProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci);

namespace {

loggeddam::log gLog;

}  // namespace

ZEMRA_EXPORT intptr_t LoggedObjProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    EXTCompInfo* eci) {
  switch (message) {
    case loggeddam::kLogRead: return reinterpret_cast<intptr_t>(&gLog);
    case loggeddam::kLogClear: gLog.count = 0; return 1;
    case kCompConstruct:
    case kCompDestruct:
    case kCompSQLObjectCopy: {
      if (gLog.count >= loggeddam::kLogSize) break;
      loggeddam::entry& e = gLog.entries[gLog.count++];
      e.message = message;
      e.wParam = wParam;
      if (message == kCompSQLObjectCopy) {
        auto* pair = reinterpret_cast<EXTsqlObjectCopy*>(lParam);
        e.key = pair ? static_cast<void*>(pair->copy) : nullptr;
        e.owner = pair ? static_cast<void*>(pair->owner) : nullptr;
      } else {
        e.key = reinterpret_cast<void*>(lParam);
        e.owner = nullptr;
      }
      break;
    }
    default: break;
  }
  return ZMSQLInnerProc(window, message, wParam, lParam, eci);
}
