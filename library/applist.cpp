// The heads of the application's list of open libraries and of its list of
// icon libraries, published for the layers below the application shell
// (core/iface/applist.h).

#include "library/applist.h"

#include <atomic>

#include "library/appfile.h"

namespace {
std::atomic<tqappfile*> sFirst{nullptr};
std::atomic<tqappfile*> sFirstIcon{nullptr};
}  // namespace

tqappfile* gFirstApp() { return sFirst.load(std::memory_order_acquire); }

void gSetFirstApp(tqappfile* first) { sFirst.store(first, std::memory_order_release); }

bool gNextApp(tqappfile*& cursor) {
  cursor = cursor ? cursor->getnextapp() : gFirstApp();
  return cursor != nullptr;
}

bool gIsOpenApp(const tqappfile* lib) {
  for (const tqappfile* at = gFirstApp(); lib && at; at = at->getnextapp())
    if (at == lib) return true;
  return false;
}

tqappfile* gFirstIconApp() { return sFirstIcon.load(std::memory_order_acquire); }

void gSetFirstIconApp(tqappfile* first) { sFirstIcon.store(first, std::memory_order_release); }

bool gIsIconApp(const tqappfile* lib) {
  for (const tqappfile* at = gFirstIconApp(); lib && at; at = at->getnextapp())
    if (at == lib) return true;
  return false;
}

bool gCaseSensitiveFileNames(const tqappfile* lib) { return gIsOpenApp(lib) && lib->CaseSensitiveFileNames(); }
