// The program's entry point.

#include <cstdio>
#include <string>

#include "app/qmain.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "platform/errors.h"
#include "platform/ostext.h"

#ifndef ZEMRA_VERSION
#define ZEMRA_VERSION "0.0.0"
#endif
#ifndef ZEMRA_BUILD_TYPE
#define ZEMRA_BUILD_TYPE ""
#endif

namespace {
std::string utf8(const strxxx& s) { return ostext::macRomanToUtf8(s.chars(), s.len()); }

void fail(int32_t code) {
  str255 text;
  rstr(code, text);
  std::fprintf(stderr, "zemra: start-up failed (%d): %s\n", code, utf8(text).c_str());
}
}  // namespace

int main(int argc, char** argv) {
  try {
    // The character maps come first: every later step handles text.
    if (int err = csetclass::initialise()) {
      fail(err);
      return 1;
    }
    StartParms parms;
    parms.argc = argc;
    parms.argv = argv;
    if (int err = gmain().Start(parms)) {
      fail(err);
      return 1;
    }
    gxmachine().Start();
    // The notation's attribute tables are sorted by the localised names:
    // built now, before any thread makes an item, and only read after.
    attnums::initialise();

    str255 name;
    rstr(1, name);
    std::printf("%s %s (%s build, %s, C++ %ld)\n", utf8(name).c_str(), ZEMRA_VERSION, ZEMRA_BUILD_TYPE, "g++ " __VERSION__,
                static_cast<long>(__cplusplus));
    return 0;
  } catch (const zmfatal& e) {
    const std::string msg = fatalmessage(e);
    std::fprintf(stderr, "zemra: %s\n",
                 ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(msg.data()), msg.size()).c_str());
    return 1;
  }
}
