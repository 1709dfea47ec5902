// The component libraries a library names, and their table.

#include "plugins/extliblist.h"

#include <map>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "library/extlibsvc.h"
#include "library/systable.h"
#include "plugins/compmanager.h"

namespace {

constexpr const char* kTableName = "#EXTCOMPLIBS";
constexpr uint8_t kTableKind = 3;
constexpr size_t kMaxName = 80;
constexpr int32_t kCountBytes = 4;
constexpr int32_t kResLoading = 75;

std::map<tqappfile*, std::unique_ptr<EXTliblist>>& lists() {
  static std::map<tqappfile*, std::unique_ptr<EXTliblist>> all;
  return all;
}

class tableservice final : public extlibtableservice {
 public:
  void load(tqappfile* lib) override { EXTliblist::loadExtLibTable(lib); }
  void drop(tqappfile* lib) override { EXTliblist::drop(lib); }
};
tableservice sService;
const bool kInstalled = (setextlibtableservice(&sService), true);

}  // namespace

void EXTliblist::addLib(const std::string& name, int16_t kind) {
  mNames.push_back({name.substr(0, kMaxName), kind});
  if (mLoadWhenAdded) loadLibrary(mNames.back().name);
}

void EXTliblist::delLib(const std::string& name) {
  for (auto it = mNames.begin(); it != mNames.end(); ++it)
    if (it->name == name) {
      mNames.erase(it);
      return;
    }
}

const EXTliblist::entry* EXTliblist::findLib(const std::string& name) const {
  for (const entry& e : mNames)
    if (e.name == name) return &e;
  return nullptr;
}

void EXTliblist::loadLibrary(const std::string& name) {
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(name, 1, 0, 0) : nullptr;
  if (!item || (item->flags() & kCompUsable)) return;
  str255 line;
  rstr(kResLoading, line, kCsetPlatform);
  line.insertstr(str255(name.c_str(), kCsetPlatform));
  workmess(line, nullptr);
  item->makeUsable();
  if (item->flags() & kCompUsable) mMadeUsable = 1;
}

std::vector<uint8_t> EXTliblist::packTable() const {
  std::vector<uint8_t> out(kCountBytes, 0);
  const uint32_t n = static_cast<uint32_t>(mNames.size());
  out[0] = static_cast<uint8_t>(n >> 24);
  out[1] = static_cast<uint8_t>(n >> 16);
  out[2] = static_cast<uint8_t>(n >> 8);
  out[3] = static_cast<uint8_t>(n);
  for (const entry& e : mNames) {
    // The names in the program's native character set.
    str255 s(e.name.c_str(), kCsetPlatform);
    s.convcset(kCsetNative);
    out.push_back(static_cast<uint8_t>(s.len()));
    out.insert(out.end(), s.view().begin(), s.view().end());
  }
  return out;
}

bool EXTliblist::unpackTable(const uint8_t* data, int32_t length) {
  if (!data || length < kCountBytes) return false;
  const uint32_t count = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
                         (static_cast<uint32_t>(data[2]) << 8) | data[3];
  int32_t at = kCountBytes;
  for (uint32_t i = 0; i < count && at < length; ++i) {
    const int32_t len = data[at];
    if (at + 1 + len > length) break;
    str255 s;
    s.set(data + at + 1, len, kCsetNative);
    s.convcset(kCsetPlatform);
    addLib(std::string(s.view()));
    at += 1 + len;
  }
  return true;
}

int16_t EXTliblist::saveToApplication(tqappfile* lib) const {
  const std::vector<uint8_t> table = packTable();
  return putsystablearea(lib, str255(kTableName, kCsetNative), kTableKind, table.data(),
                         static_cast<int32_t>(table.size()));
}

bool EXTliblist::loadFromApplication(tqappfile* lib) {
  clear();
  std::vector<uchar> area;
  uchar kind = 0;
  if (!getsystablearea(lib, str255(kTableName, kCsetNative), kTableKind, area, kind)) return false;
  return unpackTable(area.data(), static_cast<int32_t>(area.size()));
}

EXTliblist* EXTliblist::of(tqappfile* lib) {
  auto it = lists().find(lib);
  return it == lists().end() ? nullptr : it->second.get();
}

void EXTliblist::loadExtLibTable(tqappfile* lib) {
  if (!lib) return;
  auto& list = lists()[lib];
  list = std::make_unique<EXTliblist>(true);
  // A library without a table opens with an empty list and is not
  // written: opening a library never changes it.
  list->loadFromApplication(lib);
}

int16_t EXTliblist::saveExtLibTable(tqappfile* lib) {
  EXTliblist* list = of(lib);
  return list ? list->saveToApplication(lib) : 0;
}

void EXTliblist::drop(tqappfile* lib) { lists().erase(lib); }
