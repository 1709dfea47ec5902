// The decoded lines kept with each method for its ordinary runs (see
// decodedseqn.h): a map from (library, class, owner, method) to the shared
// form and the class's local definitions.

#include "engine/method/decodedseqn.h"

#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>

#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "platform/errors.h"

namespace {

struct methodkey {
  const tqappfile* app = nullptr;
  int32_t cls = 0;
  short owner = 0;
  short method = 0;
  bool operator==(const methodkey&) const = default;
};

struct methodhash {
  std::size_t operator()(const methodkey& k) const {
    uint64_t x = reinterpret_cast<uintptr_t>(k.app);
    x ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.cls)) << 32) ^
         (static_cast<uint64_t>(static_cast<uint16_t>(k.owner)) << 16) ^ static_cast<uint16_t>(k.method);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
  }
};

std::unordered_map<methodkey, decodedmethod, methodhash>& entries() {
  static auto* m = new std::unordered_map<methodkey, decodedmethod, methodhash>;  // runs may end during exit
  return *m;
}

void dropif(const std::function<bool(const methodkey&)>& match) {
  auto& all = entries();
  for (auto it = all.begin(); it != all.end();) it = match(it->first) ? all.erase(it) : std::next(it);
}

}  // namespace

decodedmethod decodedlines(const fmtref& cls, short owner, short method) {
  const methodkey key{cls.app, cls.cls, owner, method};
  auto& all = entries();
  auto it = all.find(key);
  if (it != all.end()) return it->second;
  decodedmethod d;
  auto* form = new (std::nothrow) tqFastseqn(cls, owner, method);
  if (!form) merror();
  d.form.reset(form);
  instfmt view(cls);
  view.setsqnum(owner, method);
  d.locals = view.sharelocvars();
  all.emplace(key, d);
  return d;
}

void dropdecoded(const fmtref& cls, short owner, short method) {
  entries().erase(methodkey{cls.app, cls.cls, owner, method});
}

void dropdecoded(const fmtref& cls) {
  dropif([&](const methodkey& k) { return k.app == cls.app && k.cls == cls.cls; });
}

void dropdecoded(const tqappfile* app) {
  dropif([&](const methodkey& k) { return k.app == app; });
}

void dropdecoded() { entries().clear(); }
