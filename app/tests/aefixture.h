#pragma once
// What the tests of events between programs and of editions share: reading
// and setting a variable by name, running an object's construction, and
// the zemra program beside the test binary (another copy of the program).

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "library/instance.h"

namespace aetest {

inline std::string value(const char* name) {
  fldfnxn ref;
  locptype loc;
  if (!tqclientsvc::findname(loc, str255(name, kCsetNative), ref, 0)) return "<no " + std::string(name) + ">";
  fldval v;
  dmcGetfval(ref, 127, 255, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

inline bool put(const char* name, const char* text) {
  fldfnxn ref;
  locptype loc;
  if (!tqclientsvc::findname(loc, str255(name, kCsetNative), ref, 0)) return false;
  fldval v;
  v.setchar(str255(text, kCsetNative), 0);
  dmcPutfval(ref, v);
  return true;
}

// Runs the construction of a new instance of an object class.
inline void construct(tqappfile* lib, int32_t cls) {
  appinst* inst = new appinst(fmtref{lib, cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
}

// The zemra program built beside the test binary.
inline std::string program() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "zemra").string();
}

}  // namespace aetest
