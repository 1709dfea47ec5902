// The registry of open libraries behind tqappfile::isvalid (with a per-thread
// memo of the last answer) and the list of them, a library's class settings,
// and fmtref::isvalid.

#include "core/iface/appfile.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "library/instlib.h"
#include "library/wsindex.h"

namespace {
constexpr int32_t kDefaultCenturyStart = 1980;

// The open libraries. Kept for the whole run (never destroyed), so that a
// library closed during shut-down still finds it.
struct openlibs {
  std::mutex lock;
  std::unordered_set<const tqappfile*> libs;
};

// The last library this thread found open, and the generation then
// (opengen, raised by every open and close: the remembered answer holds
// only while the count it was taken at is still the current one). Every
// variable access asks whether its library is open, nearly always of the
// same library, so the answer is remembered until any library opens or
// closes.
thread_local const tqappfile* tLastOpen = nullptr;
thread_local uint64_t tLastGeneration = 0;

openlibs& registry() {
  static openlibs* r = new openlibs;
  return *r;
}
}  // namespace

tqappfile::tqappfile() {
  defcoltab();
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.insert(this);
  opengen.fetch_add(1, std::memory_order_acq_rel);
}

void tqappfile::defcoltab() {
  for (uint32_t& c : mColTab) c = kDefaultColour;
}

tqappfile::~tqappfile() {
  delete mWSindex;
  mDforms.alloc(0);
  // Its variable tables go with it (they would otherwise wait for the next
  // sweep of dead owners).
  vtCloseapp(this);
  // And its classes: a library opened later at the same address must not
  // find them.
  instfmt::closeapp(this);
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.erase(this);
  opengen.fetch_add(1, std::memory_order_acq_rel);
}

bool tqappfile::isvalid(const tqappfile* lib) {
  if (lib == nullptr) return false;
  openlibs& r = registry();
  if (lib == tLastOpen && tLastGeneration == opengen.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> g(r.lock);
  if (r.libs.count(lib) == 0) return false;
  tLastOpen = lib;
  tLastGeneration = opengen.load(std::memory_order_relaxed);
  return true;
}

const str80& tqappfile::getformat(short table, short n) const {
  static const str80 none;
  if (table < 0 || table > kInputMasks || n < 0 || n >= kFormatEntries) return none;
  return mFormats[table][n];
}

void tqappfile::setformat(short table, short n, const strxxx& text) {
  if (table < 0 || table > kInputMasks || n < 0 || n >= kFormatEntries) return;
  mFormats[table][n].assign(text);
}

int32_t tqappfile::getCenturyRange() const { return mCenturyRange > 0 ? mCenturyRange : kDefaultCenturyStart; }

bool fmtref::isvalid(const fmtref& ref) { return tqappfile::isvalid(ref.app) && instfmt::classexists(ref); }


int32_t tqappfile::getsuperclass(int32_t cls) const {
  auto it = mSuperclasses.find(cls);
  return it == mSuperclasses.end() ? 0 : it->second;
}

void tqappfile::setsuperclass(int32_t cls, int32_t super) {
  if (super == 0 || super == cls)
    mSuperclasses.erase(cls);
  else
    mSuperclasses[cls] = super;
}

std::vector<tqappfile*> openlibraries() {
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  std::vector<tqappfile*> out;
  out.reserve(r.libs.size());
  for (const tqappfile* lib : r.libs) out.push_back(const_cast<tqappfile*>(lib));
  return out;
}
