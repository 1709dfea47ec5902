// The finders of component records the layers above add, asked in the
// order they were added.

#include "plugins/compfldinfo.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex& finderLock() {
  static std::mutex lock;
  return lock;
}
std::vector<fldinfofinder>& finders() {
  static std::vector<fldinfofinder> list;
  return list;
}
}  // namespace

void addfldinfofinder(fldinfofinder finder) {
  if (finder == nullptr) return;
  std::lock_guard<std::mutex> hold(finderLock());
  auto& list = finders();
  if (std::find(list.begin(), list.end(), finder) == list.end()) list.push_back(finder);
}

void removefldinfofinder(fldinfofinder finder) {
  std::lock_guard<std::mutex> hold(finderLock());
  auto& list = finders();
  list.erase(std::remove(list.begin(), list.end(), finder), list.end());
}

EXTcompFldInfo* gGetFldInfo(void* object, unsigned char isBackground, tqitemref* item) {
  if (object == nullptr && item == nullptr) return nullptr;
  std::vector<fldinfofinder> asked;
  {
    std::lock_guard<std::mutex> hold(finderLock());
    asked = finders();
  }
  for (fldinfofinder finder : asked)
    if (EXTcompFldInfo* record = finder(object, isBackground != 0, item)) return record;
  return nullptr;
}

namespace {
// Read and set only by the thread holding the engine's turn, as the
// inspector and the class notation run.
tqitemref*& currentattribitem() {
  static tqitemref* item = nullptr;
  return item;
}
}  // namespace

tqitemref* EXTcurrentAttribItem() { return currentattribitem(); }

EXTattribItemScope::EXTattribItemScope(tqitemref* item) : mBefore(currentattribitem()) { currentattribitem() = item; }

EXTattribItemScope::~EXTattribItemScope() { currentattribitem() = mBefore; }
