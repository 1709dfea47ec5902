// The environment settings file and the build information file.

#include "app/envfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "platform/ostext.h"

namespace {

// The resources of the texts of this file.
constexpr int32_t kResEnvFileName = 19699;
constexpr int32_t kResEnvUntrusted = 19702;  // "$": the file's path
constexpr int32_t kResEnvNoName = 19703;     // "$": the line number
constexpr int32_t kResEnvNulByte = 19705;    // "$": the line number
constexpr int32_t kResBuildFileName = 58;
constexpr int32_t kResVersion = 2;
constexpr int32_t kResBuildText = 4;
constexpr int32_t kResEditionVersion = 22552;
constexpr int32_t kResEditionBuild = 22553;

// Blanks removed at both ends.
std::string stripped(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The text of a resource with its "$" filled, in the platform set.
std::string restext(int32_t n, const std::string& insert) {
  str255 text;
  rstr(n, text);
  text.insertstr(str255(static_cast<short>(insert.size()), insert.data(), kCsetPlatform));
  return std::string(text.view());
}

std::string utf8(const std::string& platform) {
  return ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(platform.data()), platform.size());
}

// A line of the settings file as the system's text. The file is written
// with the system's own tools, in UTF-8, and its names and values go back
// to the system as they stand: taken for platform bytes, "café" was set as
// "cafÃ©". A line that is not well-formed UTF-8 is one written in the
// platform set, and is converted.
std::string systemtext(const std::string& line) {
  std::string platform;
  return ostext::utf8ToMacRoman(line, platform, '?') ? line : utf8(line);
}

// At most n characters of UTF-8 text from its start, never half of one.
std::string firstchars(const std::string& text, size_t n) {
  size_t at = 0;
  for (size_t count = 0; at < text.size() && count < n; ++count) {
    size_t next = at;
    if (ostext::decodeUtf8(text, next) < 0) next = at + 1;
    at = next;
  }
  return text.substr(0, at);
}

// The platform set's form of system text, for the trace.
std::string shown(const std::string& system) {
  std::string platform;
  ostext::utf8ToMacRoman(system, platform, '?');
  return platform;
}

// Writable only by its owner, and owned by the user running the program or
// by the administrator.
bool guarded(const struct stat& st) {
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// ------------------------------------------------------------------ environment

void SetEnv(const char* name, const char* value, int overwrite) {
  if (!name || !value) return;
  ::setenv(name, value, overwrite);
}

// The whole current value of a variable in the platform set; false when it
// does not exist.
static bool currentValue(const char* name, std::string& platform) {
  const char* v = name ? std::getenv(name) : nullptr;
  if (!v) return false;
  platform.clear();
  ostext::utf8ToMacRoman(v, platform, 0xC0);
  return true;
}

bool GetEnv(const char* name, strxxx& buffer) {
  std::string platform;
  if (!currentValue(name, platform)) return false;
  buffer.set(platform.data(), static_cast<short>(platform.size() > 255 ? 255 : platform.size()), kCsetPlatform);
  return true;
}

envFileReader::envFileReader() {
  str255 name;
  rstr(kResEnvFileName, name);
  std::string path;
  if (qfile::makeProgramPath({}, name.view(), path)) setPath(path);
}

uchar envFileReader::lineIsComment(const uchar* text, short length) {
  for (short i = 0; i < length; ++i)
    if (text[i] != ' ') return text[i] == ';';
  return 0;
}

bool envFileReader::isTrusted() const {
  struct stat file, folder;
  if (path().empty() || ::stat(path().c_str(), &file) != 0) return false;
  const std::string dir = path().substr(0, path().find_last_of('/') + 1);
  if (!guarded(file) || ::stat(dir.c_str(), &folder) != 0 || !guarded(folder)) {
    str255 res;
    rstr(kResEnvUntrusted, res);
    std::string text = utf8(std::string(res.view()));
    if (const size_t at = text.find('$'); at != std::string::npos) text.replace(at, 1, path());  // a UTF-8 path
    std::fprintf(stderr, "zemra: %s\n", text.c_str());
    return false;
  }
  return true;
}

void envFileReader::process() {
  for (int32_t n = 1; n <= lineCount(); ++n) {
    const std::string line = systemtext(lineBytes(n));
    if (line.empty() ||
        lineIsComment(reinterpret_cast<const uchar*>(line.data()), static_cast<short>(line.size() > 32767 ? 32767 : line.size())))
      continue;
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? std::string() : stripped(line.substr(0, eq));
    if (name.empty()) {
      // The platform refuses a variable without a name; say which line it was.
      traceAdd(restext(kResEnvNoName, std::to_string(n)));
      continue;
    }
    const std::string value = stripped(firstchars(line.substr(eq + 1), 255));
    if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
      // The platform's variables end at a NUL byte: set, the name would be
      // another variable's (its part before the byte) and the value cut.
      traceAdd(restext(kResEnvNulByte, std::to_string(n)));
      continue;
    }
    std::string set = value;
    const size_t plus = value.find('+');
    if (plus != std::string::npos) {
      // The whole current value, not one cut to 255 characters: a search
      // path is often longer, and a cut one would hide a folder it already
      // holds, or leave the "+" standing in place of the path. It is used
      // as the system holds it: taken into the platform set first, a
      // folder whose name has a character outside that set came back with
      // "¿" in its place, and the variable was set with the folder lost.
      const char* raw = std::getenv(name.c_str());
      const std::string now = raw ? raw : "";
      const std::string before = value.substr(0, plus);
      const std::string after = value.substr(plus + 1);
      if (now.find(before + after) != std::string::npos) {
        traceAdd("ENV: Warning: " + shown(name) + " already contains " + shown(before + after) + " (ignored) ");
        continue;
      }
      set = before + now + after;
    }
    SetEnv(name.c_str(), set.c_str(), 1);
    traceAdd("ENV: Setting " + shown(name) + " to " + shown(set));
  }
}

void applyEnvironmentFile() {
  envFileReader env;
  if (env.isTrusted()) env.readFile();
  env.process();
}

// ------------------------------------------------------------------ build information

BASbuildInfoFile::BASbuildInfoFile() {
  str255 name;
  rstr(kResBuildFileName, name);
  std::string path;
  if (qfile::insertZemraFolder(name.view(), path)) setPath(path);
}

uchar BASbuildInfoFile::processLine(int32_t lineNumber, fldval& line) {
  str255 text;
  line.getchar(text, 0);
  stripblank(text, 1, 1);
  if (lineNumber == 1) {
    if (text.empty() || text[1] < '0' || text[1] > '9') return 0;
    mVersion = text;
    return 1;
  }
  if (lineNumber == 2) mBuild = text;
  return 0;
}

namespace {
// The build text and version number, made on the first request.
struct buildinfo {
  std::mutex lock;
  bool read = false;
  str80 build;
  str15 version;
};
buildinfo& info() {
  static buildinfo* b = new buildinfo;
  return *b;
}
}  // namespace

void BASbuildInfo::readBuildInfoFile(uchar edition) {
  buildinfo& b = info();
  std::lock_guard<std::mutex> g(b.lock);
  if (b.read) return;
  b.read = true;
  BASbuildInfoFile file;
  if (!file.path().empty()) file.readFile();  // a missing file is no error
  getBuildInfoFromResources(edition);
  if (!file.buildText().empty()) b.build = file.buildText();
}

void BASbuildInfo::getBuildInfoFromResources(uchar edition) {
  buildinfo& b = info();
  rstr(edition ? kResEditionBuild : kResBuildText, b.build);
  str255 text;
  rstr(kResVersion, text);
  extractVersionFromString(text, b.version);
}

void BASbuildInfo::getVersionNumber(strxxx& out, uchar edition) {
  readBuildInfoFile(edition);
  out = info().version;
}

void BASbuildInfo::getBuildText(strxxx& out, uchar edition) {
  readBuildInfoFile(edition);
  out = info().build;
}

void BASbuildInfo::getAboutVersionNumber(strxxx& out, uchar edition) {
  if (!edition) return getVersionNumber(out, edition);
  str255 text;
  rstr(kResEditionVersion, text);
  extractVersionFromString(text, out);
}

void BASbuildInfo::extractVersionFromString(const strxxx& source, strxxx& result) {
  short first = 1;
  while (first <= source.len() && (source[first] < '0' || source[first] > '9')) ++first;
  result.copy(source, first, 255);
  stripblank(result, 0, 1);
}

void BASbuildInfo::reset() {
  buildinfo& b = info();
  std::lock_guard<std::mutex> g(b.lock);
  b.read = false;
  b.build.clear();
  b.version.clear();
}
