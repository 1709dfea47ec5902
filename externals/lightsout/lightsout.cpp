// The maker of the timed-entry table: loaded, it makes the zeroed table
// in the lowest 4 GB of memory (the program's atoms hold 32 bits) and
// publishes it under "LIGHTSOUT"; unloaded, it takes both away.

#include <sys/mman.h>

#include "externals/timedlist/timedlist.h"
#include "sdk/oldlib.h"
#include "sdk/zemrasdk.h"

namespace {

timedlist::TimedEntryTable* gTable = nullptr;

timedlist::TimedEntryTable* make() {
#ifdef MAP_32BIT
  void* p = mmap(nullptr, sizeof(timedlist::TimedEntryTable), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED || reinterpret_cast<uintptr_t>(p) > UINT32_MAX) return nullptr;
  return static_cast<timedlist::TimedEntryTable*>(p);
#else
  return nullptr;
#endif
}

}  // namespace

ZEMRA_EXPORT int32_t lightsoutmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t lightsoutmain(int16_t message, int32_t*, void* const* table) {
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 0;
  if (message == kOldLoad && !gTable) {
    gTable = make();
    if (gTable) SetZmAtom(timedlist::kAtom, static_cast<int32_t>(reinterpret_cast<uintptr_t>(gTable)), table);
  } else if (message == kOldUnload && gTable) {
    while (DeleteZmAtom(timedlist::kAtom, table)) {
    }
    munmap(gTable, sizeof(timedlist::TimedEntryTable));
    gTable = nullptr;
  }
  return 0;
}
