// The destination's serial ports: the list of port names, a port's number
// from its name, and the port profiles saved in the profile folder.

#include "print/portlist.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "platform/qfile.h"
#include "print/portprofile.h"

namespace {

constexpr int32_t kResFirstStandardPort = 10304;
constexpr int16_t kErrNoSuchPort = 1201;
// The machine's ports are numbered after the two standard ones.
constexpr int32_t kFirstMachinePort = 3;
constexpr int32_t kResProfileExtension = 10351;
constexpr int32_t kResProfileFolder = 10352;
constexpr int16_t kProfileBadName = -1;
constexpr int16_t kProfileCannotOpen = -10;
constexpr int16_t kProfileNoFolder = -12;
constexpr int16_t kProfileUnreadable = -13;
constexpr int16_t kProfileNone = -14;
// A profile name is at most 31 characters.
constexpr short kProfileNameMost = 31;

// The catalogue of the enumeration in progress, the next entry to ask for
// (from 1) and the folder's entry count.
profilecatalogue sProfileCatalogue;
int32_t sProfIndex = 1;
int32_t sProfCount = 0;

std::string profilefolder() {
  str255 folder;
  rstr(kResProfileFolder, folder);
  std::string path;
  if (folder.empty() || !qfile::insertZemraFolder(folder.view(), path)) return {};
  return path;
}

std::string extension() {
  str255 ext;
  rstr(kResProfileExtension, ext);
  return std::string(ext.view());
}

// The number written before the "(" of a port line, less one.
int32_t numberof(const str255& line) {
  const short open = line.pos('(', line.cset());
  if (open <= 0) return 0;
  int32_t n = 0;
  for (short i = 1; i < open; i++) {
    const uchar c = line[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 100000) break;
  }
  return n > 0 ? n - 1 : 0;
}

}  // namespace

void gBuildPortList(qlist& list, uchar) {
  if (!list.isvalid() && list.clear(listText) != 0) return;
  // 1. The standard ports' names, for a list that has no lines yet.
  int32_t standard = 0;
  if (list.linecnt() == 0) {
    for (int32_t n = kResFirstStandardPort;; n++) {
      str255 text;
      rstr(n, text);
      if (text.empty() || list.insline(0, &text, 0) <= 0) break;
      standard++;
    }
  }
  bool found[2] = {false, false};
  // 2. and 3. The machine's ports, numbered from 3.
  if (qfile::findFirstPort() == 0) {
    int32_t index = kFirstMachinePort;
    std::string name;
    while (qfile::findNextPort(name, index, nullptr) == 0) {
      int32_t kind = 0;
      if (qfile::isStandardPort(kind) != 0) {
        if (name.empty()) continue;
        str255 text(name.c_str(), kCsetPlatform);
        text.convcset(kCsetNative);
        if (list.insline(0, &text, 0) <= 0) break;
      } else {
        if (kind == 1 || kind == 2) found[kind - 1] = true;
        index--;
      }
    }
    qfile::endFindPort();
  }
  // 4. Standard names of ports the machine does not have go again; only
  // the lines this call put in: a list that came with lines keeps them.
  const int32_t first = standard >= 1 && !found[0] ? 1 : 0;
  const int32_t second = standard >= 2 && !found[1] ? (first ? 1 : 2) : 0;
  if (first) list.delline(first);
  if (second) list.delline(second);
}

int16_t gPortNameToNumber(const str255& name, int32_t* number) {
  qlist list;
  gBuildPortList(list, 0);
  const int32_t lines = list.linecnt();
  for (int32_t line = 1; line <= lines; line++) {
    str255 text;
    list.getline(line, &text);
    if (text.compare(name) != 0) continue;
    list = qnil;
    if (number) *number = numberof(text);
    return 0;
  }
  list = qnil;
  if (lines > 0) return kErrNoSuchPort;
  for (int32_t n = kResFirstStandardPort;; n++) {
    str255 text;
    rstr(n, text);
    if (text.empty()) break;
    if (text.compare(name) != 0) continue;
    if (number) *number = n - kResFirstStandardPort;
    return 0;
  }
  return kErrNoSuchPort;
}

int16_t checkProfileFile(strxxx& name, uchar checkfile) {
  const std::string folder = profilefolder();
  std::error_code ec;
  if (folder.empty()) {
    name.clear();
    return 2;
  }
  const std::string ext = extension();
  std::string file(name.view());
  if (file.find(ext) == std::string::npos) file += ext;
  // The name is a bare name inside the folder.
  if (file.find('/') != std::string::npos) {
    name.clear();
    return 2;
  }
  const std::string full = folder + "/" + file;
  if (std::filesystem::is_directory(folder, ec)) {
    if (!checkfile) {
      name.set(folder.c_str(), kCsetPlatform);
      return 1;
    }
    name.set(full.c_str(), kCsetPlatform);
    return std::filesystem::is_regular_file(full, ec) ? 1 : 0;
  }
  if (!std::filesystem::create_directories(folder, ec)) {
    name.clear();
    return 2;
  }
  name.set(full.c_str(), kCsetPlatform);
  return 0;
}

int16_t readPortProfile(const strxxx& text, tagDCB& settings) {
  str255 name(text);
  const short comma = name.pos(',', name.cset());
  if (comma > 0) name.setlen(comma - 1);
  // A profile is a file of the profile folder: a name that would lead out
  // of it is no profile name.
  if (name.empty() || name.len() > kProfileNameMost || name.pos('/', name.cset()) > 0) return kProfileBadName;
  const int16_t found = checkProfileFile(name, 1);
  if (found != 1) return found == 2 ? kProfileNoFolder : kProfileNone;
  qfile file;
  if (file.openpath(std::string(name.view()), 1) != 0) return kProfileCannotOpen;
  tagDCB read{};
  const int16_t err = readProfileData(file, read);
  file.close();
  if (err == kErrNotPortProfile) return kErrNotPortProfile;
  if (err != 0) return kProfileUnreadable;
  settings = read;
  return 0;
}

int32_t findFirstProfile(profilecatalogue& pb) {
  pb.entries.clear();
  pb.current.clear();
  str255 folder;
  if (checkProfileFile(folder, 0) != 1) return 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(std::string(folder.view()), ec), end; !ec && it != end;
       it.increment(ec))
    pb.entries.push_back(it->path().filename().string());
  std::sort(pb.entries.begin(), pb.entries.end());
  return static_cast<int32_t>(pb.entries.size());
}

int16_t findNextProfile(int32_t& index, int32_t count, profilecatalogue& pb) {
  pb.current.clear();
  const int32_t at = index++;
  if (at < 1 || at > count || at > static_cast<int32_t>(pb.entries.size())) return 2;
  const std::string& file = pb.entries[static_cast<size_t>(at - 1)];
  // A profile carries the profile extension, as a file of the profile type.
  const std::string ext = extension();
  if (ext.empty() || file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0)
    return 0;
  pb.current = file;
  return 1;
}

void extractProfileName(strxxx& name, const std::string& fileName, bool withExtension) {
  std::string base = fileName.substr(0, fileName.find('.'));
  if (withExtension) base += extension();
  name.set(base.c_str(), kCsetPlatform);
}

int16_t findValidProfileName(strxxx& name, uchar first) {
  name.clear();
  if (first) {
    sProfIndex = 1;
    sProfCount = findFirstProfile(sProfileCatalogue);
    if (sProfCount == 0) return kProfileNone;
  }
  const int16_t next = findNextProfile(sProfIndex, sProfCount, sProfileCatalogue);
  if (next == 2) return first ? kProfileNone : 1;
  if (next == 0) return 0;
  // The settings are read under the bare name, which readPortProfile
  // completes with the extension (a name of 31 characters stays valid).
  str255 candidate;
  extractProfileName(candidate, sProfileCatalogue.current, false);
  tagDCB settings{};
  const int16_t err = readPortProfile(candidate, settings);
  if (err < 0) return 0;
  if (err > 0) return err;
  name.assign(candidate);
  return 0;
}

void gBuildProfileList(qlist& list) {
  if (!list.isvalid() && list.clear(listText) != 0) return;
  str255 name;
  for (int16_t r = findValidProfileName(name, 1); r == 0; r = findValidProfileName(name, 0)) {
    if (name.empty()) continue;
    str255 line(name);
    if (list.insline(0, &line, 0) <= 0) break;
  }
}
