// The font, drawing, text, window, printing, session-bus, picture and
// compression libraries, loaded when the program first calls one of their
// functions (cmake/lazylibs.cmake makes the entry points from
// platform/lazylibs.txt): a run that draws, prints and calls nothing never
// loads them, nor the many libraries they need.

#if defined(ZEMRA_LAZY_LIBRARIES)

#include <link.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/lazylibs.h"
#include "platform/syslib.h"

namespace {

struct lazyentry {
  int library;       // index into kLazyLibraries
  const char* name;  // the function's name in that library
};
#include "platform/lazylibs_table.inc"

constexpr size_t kLibraryCount = sizeof kLazyLibraries / sizeof kLazyLibraries[0];
constexpr size_t kEntryCount = sizeof kLazyEntries / sizeof kLazyEntries[0];

qsyslib* makeloaders() {
  auto* made = static_cast<qsyslib*>(::operator new(sizeof(qsyslib) * kLibraryCount));
  for (size_t i = 0; i < kLibraryCount; i++) new (&made[i]) qsyslib(kLazyLibraries[i]);
  return made;
}

#if defined(ZEMRA_COMPONENT_SIDE)
// In a plug-in bundle the loaders go with the module: they are given back
// when it is unloaded (which may happen many times in a run), while the
// libraries they opened stay loaded.
struct loaderset {
  qsyslib* made = makeloaders();
  loaderset() = default;
  loaderset(const loaderset&) = delete;
  loaderset& operator=(const loaderset&) = delete;
  ~loaderset() {
    for (size_t i = 0; i < kLibraryCount; i++) made[i].~qsyslib();
    ::operator delete(made);
  }
};
qsyslib& libraryof(size_t library) {
  static loaderset loaders;
  return loaders.made[library];
}
#else
// One loader per library, made on first use; they live for the whole run
// (their functions are called until the end).
qsyslib& libraryof(size_t library) {
  static qsyslib* loaders = makeloaders();
  return loaders[library];
}
#endif

// A call that cannot be made ends the program: the caller cannot go on
// without the function, and the reason must reach the user.
[[noreturn]] void cannotcall(const lazyentry& entry, const char* reason) {
  std::fprintf(stderr, "zemra: cannot call %s of %s: %s\n", entry.name, kLazyLibraries[entry.library], reason);
  std::abort();
}

}  // namespace

// The slots the entry points jump through (lazylibs.S). Any thread may
// fill one, the first to call its entry point, with an atomic store.
extern "C" void* zemra_lazy_slots[];

// Called by the common stub with the index of the entry point called
// first: loads its library, finds the function and puts it in its slot.
extern "C" __attribute__((visibility("hidden"))) void* zemra_lazy_resolve(size_t index) {
  if (index >= kEntryCount) std::abort();
  const lazyentry& entry = kLazyEntries[index];
  qsyslib& library = libraryof(static_cast<size_t>(entry.library));
  if (!library.open()) cannotcall(entry, library.lasterror().c_str());
  void* function = library.symbol(entry.name);
  if (!function) cannotcall(entry, "the library has no such function");
  __atomic_store_n(&zemra_lazy_slots[index], function, __ATOMIC_RELEASE);
  return function;
}

bool lazyLibraryLoaded(const char* soname) {
  for (size_t i = 0; i < kLibraryCount; i++) {
    if (std::string(kLazyLibraries[i]) != soname) continue;
    if (libraryof(i).isopen()) return true;
    // Another part of the process (a test, a plug-in) may have loaded it:
    // the loader's list of objects is walked (asking the loader to open it
    // without loading would look for the file on disk).
    const auto named = [](dl_phdr_info* info, size_t, void* wanted) -> int {
      const char* path = info->dlpi_name;
      const char* slash = path ? std::strrchr(path, '/') : nullptr;
      const char* base = slash ? slash + 1 : path;
      return base && std::strcmp(base, static_cast<const char*>(wanted)) == 0 ? 1 : 0;
    };
    return ::dl_iterate_phdr(named, const_cast<char*>(soname)) != 0;
  }
  return false;
}

#else

bool lazyLibraryLoaded(const char*) { return true; }

#endif
