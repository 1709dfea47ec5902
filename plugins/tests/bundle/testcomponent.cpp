// A tiny component library for the plug-in host's tests, built in several
// variants (TC_VARIANT): it answers the start-up messages from the host's
// call record alone, through the value table, and writes every message it
// gets as a line to the file named by ZEMRA_TESTCOMP_LOG.

#define ZEMRA_COMPONENT_SIDE 1
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/compcall.h"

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
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 1
#define TC_CANRUN 0
#define TC_NO_INIT 1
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

// A record of the library's own holding a text, through the host's value
// table.
void givetext(EXTCompInfo* info, const char* text) {
  using construct = fldval* (*)();
  using setchar = void (*)(fldval*, uint8_t*, long);
  auto* p = new tag_EXTParamInfo();
  p->value = reinterpret_cast<construct>(info->fval[kFvalConstruct])();
  reinterpret_cast<setchar>(info->fval[kFvalSetChar2])(
      p->value, reinterpret_cast<uint8_t*>(const_cast<char*>(text)), static_cast<long>(std::strlen(text)));
  p->number = 1;
  p->flags = kParmLibraryMade;
  tag_EXTParamInfo** link = &info->parms;
  while (*link) link = &(*link)->next;
  *link = p;
}

long entry(void*, uint32_t message, uintptr_t, intptr_t, EXTCompInfo* info) {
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
    case kCompFreeRecords: {
      // The host has freed the values; the records are ours.
      tag_EXTParamInfo** link = &info->parms;
      while (tag_EXTParamInfo* p = *link) {
        if (p->flags & kParmLibraryMade) {
          *link = p->next;
          delete p;
        } else {
          link = &p->next;
        }
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

extern "C" {
#ifndef TC_NO_INIT
__attribute__((visibility("default"))) long __ExtInitialize(void*) {
  note("init", 0);
  return 0;
}
#endif
__attribute__((visibility("default"))) long testentry(void* w, uint32_t m, uintptr_t wp, intptr_t lp,
                                                      EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}
__attribute__((visibility("default"))) long compentry(void* w, uint32_t m, uintptr_t wp, intptr_t lp,
                                                      EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}
}
