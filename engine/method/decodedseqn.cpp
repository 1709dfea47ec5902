// The decoded lines kept with each method for its ordinary runs (see
// decodedseqn.h): a map from (library, class, owner, method) to the shared
// form.

#include "engine/method/decodedseqn.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <unordered_map>

#include "engine/method/fastseqn.h"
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

using formmap = std::unordered_map<methodkey, std::shared_ptr<tqFastseqn>, methodhash>;

formmap& entries() {
  static auto* m = new formmap;  // runs may end during exit
  return *m;
}

void dropif(const std::function<bool(const methodkey&)>& match) {
  auto& all = entries();
  for (auto it = all.begin(); it != all.end();) it = match(it->first) ? all.erase(it) : std::next(it);
}

}  // namespace

namespace {
bool samebytes(const seqnrec& a, const seqnrec& b) {
  const int32_t n = a.getsize();
  return n == b.getsize() && (n <= 0 || std::memcmp(a.bytes(), b.bytes(), static_cast<size_t>(n)) == 0);
}
}  // namespace

std::shared_ptr<tqFastseqn> decodedlines(const fmtref& cls, short owner, short method, const seqnrec& lines) {
  const methodkey key{cls.app, cls.cls, owner, method};
  std::shared_ptr<tqFastseqn>& kept = entries()[key];
  if (kept && samebytes(kept->getrec(), lines)) return kept;
  auto* made = new (std::nothrow) tqFastseqn(cls, owner, method, lines);
  if (!made) merror();
  kept.reset(made);
  return kept;
}

std::shared_ptr<tqFastseqn> kepteddecoded(const fmtref& cls, short owner, short method) {
  const auto it = entries().find(methodkey{cls.app, cls.cls, owner, method});
  return it != entries().end() ? it->second : nullptr;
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
