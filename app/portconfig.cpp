// The port configuration file.

#include "app/portconfig.h"

#include <cstdio>
#include <string>

#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/ostext.h"

namespace {
constexpr int32_t kResPortFileName = 19700;
constexpr int32_t kResPortKey = 19701;
constexpr int32_t kResPortRefused = 19704;  // "$": the text after the key
}  // namespace

BVconfigFile::BVconfigFile() {
  rstr(kResPortKey, mKey);
  str255 name;
  rstr(kResPortFileName, name);
  std::string path;
  if (qfile::makeProgramPath({}, name.view(), path)) setPath(path);
}

bool isPortNumber(const strxxx& text) {
  if (text.empty() || text.len() > 5) return false;
  int32_t v = 0;
  for (short i = 1; i <= text.len(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  return v >= 1 && v <= 65535;
}

uchar BVconfigFile::processLine(int32_t, fldval& line) {
  str255 text;
  line.getchar(text, 0);
  const short at = mKey.empty() ? 0 : text.pos(mKey);
  if (at <= 0) return 1;
  text.deleet(1, static_cast<short>(at + mKey.len() - 1));
  if (text.empty()) return 0;
  stripblank(text, 1, 1);
  if (isPortNumber(text)) {
    CFGsetConfigString(cfgPrefs, cfgPrefWebPort, text);
    return 0;
  }
  str255 message;
  rstr(kResPortRefused, message);
  message.insertstr(text);
  std::fprintf(stderr, "zemra: %s\n", ostext::macRomanToUtf8(message.chars(), message.len()).c_str());
  return 0;
}

void gSetPortForBrenvaltix(bool velmora) {
  if (!velmora) return;
  BVconfigFile file;
  if (!file.path().empty()) file.readFile();
}
