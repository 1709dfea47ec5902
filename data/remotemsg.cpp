// The messages of the remote data-file client (1258 and 1259): the text of
// the code with the file's name and the step or the server's code put in,
// and the server's own text after "//".

#include <string>

#include "core/iface/dmsearch.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/zmdsfile.h"

namespace {

void buildmessage(const qZMDSFile::failure& what) {
  rstr(what.code, errstring);
  const auto n = [](const std::string& s) { return static_cast<short>(s.size() > 255 ? 255 : s.size()); };
  str255 name;
  name.set(what.name.data(), n(what.name), kCsetPlatform);
  errstring.insertstr(name);
  std::string detail = std::to_string(what.detail);
  if (what.syserr != 0) detail += ":" + std::to_string(what.syserr);
  str255 d;
  d.set(detail.data(), n(detail), kCsetPlatform);
  errstring.insertstr(d);
  if (what.hastext) {
    errstring.concat("//", kCsetPlatform);
    errstring.concat(what.text.data(), n(what.text), kCsetPlatform);
  }
  gErrCode = what.code;
}

const bool kInstalled = (qZMDSFile::setmessageproc(&buildmessage), true);

}  // namespace
