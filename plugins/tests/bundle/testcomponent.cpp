// A tiny component library for the plug-in host's tests, built with the
// component SDK in several variants (TC_VARIANT): it answers the start-up
// messages its own way and writes every message it gets as a line to the
// file named by ZEMRA_TESTCOMP_LOG. Variant 5 is built without the SDK and
// without a start-up export, as a bundle that lacks one.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if TC_VARIANT == 5
#define ZEMRA_COMPONENT_SIDE 1
#include "sdk/extcomp.h"
#define ZEMRA_EXPORT extern "C" __attribute__((visibility("default")))
#else
#include "sdk/zemrasdk.h"
#endif

#if TC_VARIANT == 1
#define TC_NAME "alpha"
#define TC_PREFIX "alp"
#define TC_VERSION 0x20003
#define TC_COUNT 2
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 2
#define TC_NAME "beta"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 0x10  // hidden
#define TC_CANRUN 0
#elif TC_VARIANT == 3
#define TC_NAME "refuser"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 1
#define TC_CANRUN 5
#elif TC_VARIANT == 4
#define TC_NAME "empty"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 0
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 5
#define TC_NAME "gamma"
#elif TC_VARIANT == 6
#define TC_NAME "delta"
#define TC_PREFIX ""
#define TC_VERSION 0x10002
#define TC_COUNT 3
#define TC_FLAGS 1
#define TC_CANRUN 0
#endif

namespace {

void note(const char* what, unsigned long n) {
  const char* file = std::getenv("ZEMRA_TESTCOMP_LOG");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s %lx\n", TC_NAME, what, n);
    std::fclose(f);
  }
}

#if TC_VARIANT != 5
// A text result of the library's own.
void givetext(EXTCompInfo* info, const char* text) {
  EXTfldval value;
  value.setChar(str255(text), 0);
  ECOaddParam(info, &value, 0, 0, 0, 1);
}

intptr_t entry(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* info) {
  ECOsetupCallbacks(window, info);
  // The start-up export ran before the first message of each load.
  static const HINSTANCEstruct* initialised = nullptr;
  // "init 1" when it was started as a database access module.
  if (message == kCompCanRun)
    note(gInstLib && gInstLib != initialised ? "init" : "noinit", gInstLib ? gInstLib->isDAM : 0);
  if (message == kCompCanRun) initialised = gInstLib;
  note("message", message);
  switch (message) {
    case kCompCanRun: return TC_CANRUN;
    case kCompLoadFlags: return TC_FLAGS;
    case kCompVersion: return TC_VERSION;
    case kCompLibraryInfo:
      info->libhandle = 0x5150;
      givetext(info, TC_NAME);
      return TC_COUNT;
    case kCompConstPrefix:
      if (*TC_PREFIX) givetext(info, TC_PREFIX);
      return 0;
    case kCompUnload:
      initialised = nullptr;
      return WNDdefWindowProc(window, message, wParam, lParam, info);
    default:
      return WNDdefWindowProc(window, message, wParam, lParam, info);
  }
}
#else
intptr_t entry(HWNDstruct*, uint32_t message, uintptr_t, intptr_t, EXTCompInfo*) {
  note("message", message);
  return 0;
}
#endif

}  // namespace

ZEMRA_EXPORT intptr_t testentry(HWNDstruct* w, uint32_t m, uintptr_t wp, intptr_t lp, EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}
ZEMRA_EXPORT intptr_t compentry(HWNDstruct* w, uint32_t m, uintptr_t wp, intptr_t lp, EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}
