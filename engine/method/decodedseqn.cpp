// The decoded lines kept with each method for its ordinary runs (see
// decodedseqn.h): a map from (library, class, owner, method) to the shared
// form, and the count of method changes that says when a form found to be
// the class's bytes still is.

#include "engine/method/decodedseqn.h"

#include <atomic>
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

// A kept form, and the count of method changes at which it was last found
// to hold the class's bytes (0: not found so) with the class's local
// definitions then.
struct keptform {
  std::shared_ptr<tqFastseqn> form;
  uint64_t current = 0;
  std::shared_ptr<const rdeftype> locals;
};

using formmap = std::unordered_map<methodkey, keptform, methodhash>;

formmap& entries() {
  static auto* m = new formmap;  // runs may end during exit
  return *m;
}

void dropif(const std::function<bool(const methodkey&)>& match) {
  methodschanged();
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

std::atomic<uint64_t> gMethodChanges{1};

void methodschanged() { gMethodChanges.fetch_add(1, std::memory_order_acq_rel); }

std::shared_ptr<tqFastseqn> decodedlines(const classref& cls, short owner, short method, const seqnrec& lines) {
  const methodkey key{cls.app, cls.cls, owner, method};
  keptform& kept = entries()[key];
  if (kept.form && samebytes(kept.form->getrec(), lines)) return kept.form;
  auto* made = new (std::nothrow) tqFastseqn(cls, owner, method, lines);
  if (!made) merror();
  kept.form.reset(made);
  kept.current = 0;
  kept.locals.reset();
  return kept.form;
}

std::shared_ptr<tqFastseqn> kepteddecoded(const classref& cls, short owner, short method) {
  const auto it = entries().find(methodkey{cls.app, cls.cls, owner, method});
  return it != entries().end() ? it->second.form : nullptr;
}

namespace {
// The entry this thread found current last, with the count then: while the
// count holds no entry has been dropped, so the entry is still the map's
// (its node stays where it is), and a method called again and again is
// found without the map.
struct currentmemo {
  methodkey key;
  keptform* entry = nullptr;
  uint64_t changes = 0;
};
thread_local currentmemo tCurrent;
}  // namespace

std::shared_ptr<tqFastseqn> currentdecoded(const classref& cls, short owner, short method,
                                           std::shared_ptr<const rdeftype>& locals) {
  const methodkey key{cls.app, cls.cls, owner, method};
  const uint64_t changes = methodchanges();
  keptform* entry = nullptr;
  if (tCurrent.entry && tCurrent.changes == changes && tCurrent.key == key) {
    entry = tCurrent.entry;
  } else {
    const auto it = entries().find(key);
    if (it == entries().end()) return nullptr;
    entry = &it->second;
  }
  if (!entry->form || entry->current != changes) return nullptr;
  tCurrent = currentmemo{key, entry, changes};
  locals = entry->locals;
  return entry->form;
}

void markcurrent(const classref& cls, short owner, short method, uint64_t changes,
                 std::shared_ptr<const rdeftype> locals) {
  const auto it = entries().find(methodkey{cls.app, cls.cls, owner, method});
  if (it == entries().end() || !it->second.form) return;
  it->second.current = changes;
  it->second.locals = std::move(locals);
}

void dropdecoded(const classref& cls, short owner, short method) {
  methodschanged();
  entries().erase(methodkey{cls.app, cls.cls, owner, method});
}

void dropdecoded(const classref& cls) {
  dropif([&](const methodkey& k) { return k.app == cls.app && k.cls == cls.cls; });
}

void dropdecoded(const tqappfile* app) {
  dropif([&](const methodkey& k) { return k.app == app; });
}

void dropdecoded() {
  methodschanged();
  entries().clear();
}
