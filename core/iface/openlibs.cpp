// The registry of open libraries, with a per-thread memo of the last answer.

#include "core/iface/openlibs.h"

#include <mutex>
#include <unordered_set>

namespace openlibs {
namespace {

// The open libraries. Kept for the whole run (never destroyed), so that a
// library closed during shut-down still finds it.
struct registry {
  std::mutex lock;
  std::unordered_set<const tqappfile*> libs;
};

// The last library this thread found open, and the generation then (the
// remembered answer holds only while the count it was taken at is still the
// current one). Every variable access asks whether its library is open,
// nearly always of the same library, so the answer is remembered until any
// library opens or closes.
thread_local const tqappfile* tLastOpen = nullptr;
thread_local uint64_t tLastGeneration = 0;

registry& theregistry() {
  static registry* r = new registry;
  return *r;
}

}  // namespace

void opened(const tqappfile* lib) {
  registry& r = theregistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.insert(lib);
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void closed(const tqappfile* lib) {
  registry& r = theregistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.erase(lib);
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<tqappfile*> all() {
  registry& r = theregistry();
  std::lock_guard<std::mutex> g(r.lock);
  std::vector<tqappfile*> out;
  out.reserve(r.libs.size());
  for (const tqappfile* lib : r.libs) out.push_back(const_cast<tqappfile*>(lib));
  return out;
}

bool isopen(const tqappfile* lib) {
  if (lib == nullptr) return false;
  registry& r = theregistry();
  if (lib == tLastOpen && tLastGeneration == gGeneration.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> g(r.lock);
  if (r.libs.count(lib) == 0) return false;
  tLastOpen = lib;
  tLastGeneration = gGeneration.load(std::memory_order_relaxed);
  return true;
}

}  // namespace openlibs
