#pragma once
// A system library the program opens only when it first needs it (a run
// that never uses it never loads it, nor the libraries it needs), over
// dlopen, so that nothing above the platform sees the loader.

#include <atomic>
#include <mutex>
#include <string>

class qsyslib {
 public:
  // The library by its shared-object name ("libxml2.so.2"); nothing is
  // opened yet.
  explicit qsyslib(const char* soname) : mName(soname) {}
  ~qsyslib() = default;  // the library stays for the rest of the run
  qsyslib(const qsyslib&) = delete;
  qsyslib& operator=(const qsyslib&) = delete;

  // Opens the library on the first call (from any thread); false when it
  // cannot be opened, with the loader's text in lasterror().
  bool open();
  // An export of the library, opening it first; null when the library or
  // the export is missing.
  void* symbol(const char* name);
  const std::string& lasterror() const { return mError; }
  // Whether the library has been opened (never opens it).
  bool isopen() const { return mHandle.load(std::memory_order_acquire) != nullptr; }

 private:
  std::string mName;
  std::once_flag mOnce;
  std::atomic<void*> mHandle{nullptr};
  std::string mError;
};
