// The trace of calls into old-style externals, written to the development
// environment's log: the plug-in host's writer, installed at start-up.

#include <string>

#include "core/text/strxxx.h"
#include "ide/farlog.h"
#include "plugins/oldext.h"

namespace {

void writeline(const std::string& line) {
  str255 text(line.c_str(), kCsetNative);
  FALaddLogList(&text, nullptr, 0);
}

const bool kInstalled = (setextcalllogger(&writeline), true);

}  // namespace
