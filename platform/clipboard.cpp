// The clipboard's in-process store and the slot of the system clipboard the
// window layer installs.

#include "platform/clipboard.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

// The in-process store: the contents readers see and the set being written.
// Methods and the user interface may reach it from different threads, so it
// sits behind a lock (the clipboard is never on a hot path).
struct store {
  std::mutex lock;
  std::map<clipflavour, std::string> shown;
  std::map<clipflavour, std::string> writing;
  bool open = false;
};

store& thestore() {
  // Never freed: calls may come from static destructors at exit.
  static store* s = new store;
  return *s;
}

std::atomic<clipsystem*> gSystem{nullptr};
std::atomic<uint32_t> gChanges{0};

}  // namespace

clipsystem* setclipboardsystem(clipsystem* system) { return gSystem.exchange(system, std::memory_order_acq_rel); }

bool clipboardclear() {
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) return s->clear();
  store& st = thestore();
  std::lock_guard<std::mutex> g(st.lock);
  st.writing.clear();
  st.open = true;
  return true;
}

bool clipboardput(clipflavour flavour, const std::string& bytes) {
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) return s->put(flavour, bytes);
  store& st = thestore();
  std::lock_guard<std::mutex> g(st.lock);
  // A write that was never started is refused: the flavour would otherwise
  // mix with contents of an earlier set.
  if (!st.open) return false;
  st.writing[flavour] = bytes;
  return true;
}

bool clipboardfinish() {
  bool done = true;
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) {
    done = s->finish();
  } else {
    store& st = thestore();
    std::lock_guard<std::mutex> g(st.lock);
    if (!st.open) return false;
    st.shown.swap(st.writing);
    st.writing.clear();
    st.open = false;
  }
  gChanges.fetch_add(1, std::memory_order_acq_rel);
  return done;
}

void clipboardabandon() {
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) {
    s->abandon();
    return;
  }
  store& st = thestore();
  std::lock_guard<std::mutex> g(st.lock);
  st.writing.clear();
  st.open = false;
}

bool clipboardget(clipflavour flavour, std::string& bytes) {
  bytes.clear();
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) return s->get(flavour, bytes);
  store& st = thestore();
  std::lock_guard<std::mutex> g(st.lock);
  auto it = st.shown.find(flavour);
  if (it == st.shown.end()) return false;
  bytes = it->second;
  return true;
}

bool clipboardhas(clipflavour flavour) {
  if (clipsystem* s = gSystem.load(std::memory_order_acquire)) return s->has(flavour);
  store& st = thestore();
  std::lock_guard<std::mutex> g(st.lock);
  return st.shown.count(flavour) != 0;
}

uint32_t clipboardchanges() { return gChanges.load(std::memory_order_acquire); }
