// System libraries opened when first needed, over dlopen.

#include "platform/syslib.h"

#include <dlfcn.h>

bool qsyslib::open() {
  std::call_once(mOnce, [this] {
    // Its own symbols first, and none of them put before the program's.
    void* handle = ::dlopen(mName.c_str(), RTLD_NOW | RTLD_LOCAL);
    mHandle.store(handle, std::memory_order_release);
    if (!handle) {
      const char* text = ::dlerror();
      mError = text ? text : mName + ": cannot be opened";
    }
  });
  return mHandle != nullptr;
}

void* qsyslib::symbol(const char* name) {
  if (!open()) return nullptr;
  return ::dlsym(mHandle.load(std::memory_order_acquire), name);
}
