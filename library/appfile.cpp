#include "library/appfile.h"

#include <mutex>
#include <unordered_set>

#include "data/vartables.h"

namespace {
constexpr int32_t kDefaultCenturyStart = 1980;

// The open libraries. Kept for the whole run (never destroyed), so that a
// library closed during shut-down still finds it.
struct openlibs {
  std::mutex lock;
  std::unordered_set<const tqappfile*> libs;
};

openlibs& registry() {
  static openlibs* r = new openlibs;
  return *r;
}
}  // namespace

tqappfile::tqappfile() {
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.insert(this);
}

tqappfile::~tqappfile() {
  // Its variable tables go with it (they would otherwise wait for the next
  // sweep of dead owners).
  vtCloseapp(this);
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.libs.erase(this);
}

bool tqappfile::isvalid(const tqappfile* lib) {
  if (lib == nullptr) return false;
  openlibs& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  return r.libs.count(lib) != 0;
}

int32_t tqappfile::getCenturyRange() const { return mCenturyRange > 0 ? mCenturyRange : kDefaultCenturyStart; }

bool fmtref::isvalid(const fmtref&) { return false; }

int16_t fmtref::convertDataToUnicode(crbtype*, short, short, uchar) {
  // Libraries hold no classes yet, so no reference names class data and
  // there is nothing to convert.
  return 0;
}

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
