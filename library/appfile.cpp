#include "library/appfile.h"

#include <mutex>
#include <unordered_set>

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
