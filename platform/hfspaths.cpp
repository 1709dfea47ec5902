// Colon paths and the system's paths: the conversions both ways, with the
// mounted volumes as the volumes a full colon path names.

#include <strings.h>
#include <sys/stat.h>

#include <mutex>

#include <string>
#include <vector>

#include "platform/ostext.h"
#include "platform/qfile.h"
#include "platform/volumes.h"

namespace {

constexpr int16_t kErrBadName = -37;
constexpr int16_t kErrNoSuchItem = -43;
constexpr size_t kMostPathBytes = 1024;

std::mutex sOthersMutex;
std::string sOthers = "/";
constexpr char kColon = ':', kSlash = '/';

// The names of a path between its separators.
std::vector<std::string> split(std::string_view path, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// A name of one form in the other: the separator of the other form inside
// a name takes the place of this form's.
std::string swapped(std::string name) {
  for (char& c : name) {
    if (c == kSlash) c = kColon;
    else if (c == kColon) c = kSlash;
  }
  return name;
}

std::string lastname(const std::string& mount) {
  const size_t at = mount.find_last_of(kSlash);
  return at == std::string::npos ? mount : mount.substr(at + 1);
}

// The mount points of the mounted volumes but the root.
std::vector<std::string> mounts() {
  std::vector<std::string> out;
  for (int16_t vol = 0; ::nextvref(vol);) {
    std::string top;
    if (::fullfnam(vol, top) && top != "/" && !top.empty()) out.push_back(top);
  }
  return out;
}

std::string folderpath(std::string_view folder) {
  std::string f(folder);
  while (f.size() > 1 && f.back() == kSlash) f.pop_back();
  return f;
}

// The names after the volume (or after the leading colon) of a colon path
// as the system's relative path: an empty name steps up a folder.
std::string relative(const std::vector<std::string>& names, size_t from) {
  std::string out;
  for (size_t i = from; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (last && names[i].empty()) break;  // a folder: the colon at the end
    if (!out.empty() && out.back() != kSlash) out += kSlash;
    out += names[i].empty() ? std::string("..") : swapped(names[i]);
    if (names[i].empty()) out += kSlash;
  }
  if (!names.empty() && names.back().empty() && !out.empty() && out.back() != kSlash) out += kSlash;
  return out;
}

}  // namespace

bool qfile::iscolonpath(std::string_view name) {
  return name.find(kColon) != std::string_view::npos && name.find(kSlash) == std::string_view::npos &&
         !isremotename(name);
}

int16_t qfile::convertHFSToPosix(std::string_view hfs, std::string& posix, std::string_view othervolumes) {
  posix.clear();
  if (hfs.empty() || hfs.find('\0') != std::string_view::npos) return kErrBadName;
  const size_t first = hfs.find(kColon);
  if (first == std::string_view::npos) {
    posix = swapped(std::string(hfs));
    return 0;
  }
  const std::vector<std::string> names = split(hfs, kColon);
  if (first == 0) {
    // Relative: after the leading colon, each further empty name is a
    // step up.
    const std::string rest = relative(names, 1);
    posix = rest.empty() ? std::string(".") : rest;
    return 0;
  }
  const std::string& volume = names[0];
  std::string top;
  for (const std::string& m : mounts()) {
    if (strcasecmp(lastname(m).c_str(), volume.c_str()) == 0) {
      top = m;
      break;
    }
  }
  if (top.empty()) {
    top = folderpath(othervolumes);
    if (top.empty() || top.back() != kSlash) top += kSlash;
    top += swapped(volume);
  }
  const std::string rest = relative(names, 1);
  posix = rest.empty() ? top : top + (top.back() == kSlash ? "" : "/") + rest;
  return 0;
}

int16_t qfile::convertPosixToHFS(std::string_view posix, std::string& hfs, std::string_view othervolumes) {
  hfs.clear();
  if (posix.empty() || posix.find('\0') != std::string_view::npos) return kErrBadName;
  std::string path(posix);
  const bool folder = path.size() > 1 && path.back() == kSlash;
  while (path.size() > 1 && path.back() == kSlash) path.pop_back();
  std::vector<std::string> names;
  if (path.front() == kSlash) {
    // The longest mount point that holds the path names its volume.
    std::string best;
    for (const std::string& m : mounts())
      if ((path == m || path.compare(0, m.size() + 1, m + "/") == 0) && m.size() > best.size()) best = m;
    std::string rest;
    if (!best.empty()) {
      names.push_back(lastname(best));
      rest = path.substr(best.size());
    } else {
      const std::string others = folderpath(othervolumes);
      const bool inothers = others == "/" || path.compare(0, others.size() + 1, others + "/") == 0;
      rest = inothers ? path.substr(others == "/" ? 0 : others.size()) : path;
    }
    for (const std::string& n : split(rest, kSlash))
      if (!n.empty() && n != ".") names.push_back(n);
    if (names.empty()) return kErrBadName;
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) hfs += kColon;
      hfs += names[i] == ".." ? std::string() : swapped(names[i]);
    }
    if (names.size() == 1 || folder) hfs += kColon;
    return 0;
  }
  // Relative: a leading colon, ".." an empty name.
  const std::vector<std::string> parts = split(path, kSlash);
  if (parts.size() == 1 && !folder && parts[0] != "." && parts[0] != "..") {
    hfs = swapped(parts[0]);
    return 0;
  }
  for (const std::string& n : parts) {
    if (n.empty() || n == ".") continue;
    hfs += kColon;
    if (n != "..") hfs += swapped(n);
  }
  if (hfs.empty() || folder) hfs += kColon;
  return 0;
}

void qfile::setOtherVolumes(std::string folder) {
  std::lock_guard lock(sOthersMutex);
  sOthers = folder.empty() ? std::string(1, kSlash) : std::move(folder);
}

std::string qfile::otherVolumes() {
  std::lock_guard lock(sOthersMutex);
  return sOthers;
}

int16_t qfile::systemname(std::string_view name, std::string& out) {
  if (!iscolonpath(name)) {
    out.assign(name);
    return 0;
  }
  return convertHFSToPosix(name, out, otherVolumes());
}

int16_t qfile::getFsRefFromPath(FSRef& ref, std::string_view path) {
  ref.path.clear();
  if (path.empty() || path.find('\0') != std::string_view::npos) return kErrBadName;
  std::string full;
  // A bare name is no path: it names nothing here.
  if (!iscolonpath(path) && !containspath(path)) return kErrNoSuchItem;
  if (!fullpath(path, filevref_struct{}, full)) return kErrBadName;
  if (full.size() > kMostPathBytes) return kErrBadName;
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) return kErrNoSuchItem;
  ref.path = std::move(full);
  return 0;
}

int16_t qfile::getPathFromFsRef(std::string& path, const FSRef& ref) {
  path.clear();
  if (ref.path.empty() || ref.path.size() > kMostPathBytes) return kErrBadName;
  std::string platform;
  if (!ostext::utf8ToMacRoman(ref.path, platform, '?')) platform = ref.path;
  return convertPosixToHFS(platform, path, otherVolumes());
}

int16_t qfile::getFsRefFromPathOrName(FSRef& ref, std::string_view name) {
  if (getFsRefFromPath(ref, name) == 0) return 0;
  qfile found;
  if (found.open(name, 1, 0) != 0) return kErrNoSuchItem;
  std::string full = found.ospath();
  found.close();
  struct stat st {};
  if (full.empty() || ::stat(full.c_str(), &st) != 0) return kErrNoSuchItem;
  ref.path = std::move(full);
  return 0;
}

int16_t qfile::getFsRefFromPathOrName_AndVref(FSRef& ref, std::string_view name, filevref_struct folder) {
  if (getFsRefFromPath(ref, name) == 0) return 0;
  std::string full;
  if (!fullpath(name, folder, full)) return kErrBadName;
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) return kErrNoSuchItem;
  ref.path = std::move(full);
  return 0;
}
