// System libraries opened when first needed, over dlopen.

#include "platform/syslib.h"

#include <dlfcn.h>

bool qsyslib::open() {
  std::call_once(mOnce, [this] {
    // Its own symbols first, and none of them put before the program's.
    mHandle = ::dlopen(mName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
      const char* text = ::dlerror();
      mError = text ? text : mName + ": cannot be opened";
    }
  });
  return mHandle != nullptr;
}

void* qsyslib::symbol(const char* name) {
  if (!open()) return nullptr;
  return ::dlsym(mHandle, name);
}
