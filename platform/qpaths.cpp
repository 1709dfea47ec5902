// qfile's paths and folders: splitting and completing names, the default
// and the recent folders a bare name is looked for in, the search for a
// file, the program's folders, making folders, Finder information kept in
// an extended attribute, and the operations of the file layer that build
// on them (temporary files, positions, existence and sameness of files).

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/ostext.h"
#include "platform/qfile.h"
#include "platform/volumes.h"

namespace {

// The recent folders: at most this many, newest last.
constexpr int16_t kMostRecentFolders = 6;
// Temporary file names tried before createtemp gives up.
constexpr int32_t kMostTempNames = 1000;
// The extended attribute that holds a file's Finder information, and its
// size: type, creator, flags, location and folder, big-endian.
constexpr const char* kFinderAttribute = "user.zemra.finder";
constexpr size_t kFinderBytes = 16;

std::mutex sPlaceMutex;
filevref_struct sDefault;
filevref_struct vrefarr[kMostRecentFolders];
int16_t vrefcnt = 0;
int32_t lasttempno = 0;
std::string sTempPattern = "ztemp$";

std::string utf8of(std::string_view platform) {
  return ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(platform.data()), platform.size());
}

std::string platformof(const std::string& utf8) {
  std::string out;
  if (!ostext::utf8ToMacRoman(utf8, out, '?')) out = utf8;
  return out;
}

bool isfile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folderpart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The full path of name in folder when it is a file there.
bool filein(std::string_view name, filevref_struct folder, std::string& path) {
  return qfile::fullpath(name, folder, path) && isfile(path);
}

void put16(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 8);
  p[1] = static_cast<uchar>(v);
}
void put32(uchar* p, uint32_t v) {
  put16(p, v >> 16);
  put16(p + 2, v);
}
uint32_t get16(const uchar* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t get32(const uchar* p) { return get16(p) << 16 | get16(p + 2); }

}  // namespace

// ---------------------------------------------------------------------------
// Names and folders

void qfile::getDirPathAndFileNameFromPath(std::string_view path, std::string& dir, std::string& file) {
  const size_t slash = path.rfind(iscolonpath(path) ? ':' : '/');
  if (slash == std::string_view::npos) {
    dir.clear();
    file.clear();
    return;
  }
  dir.assign(path.substr(0, slash));
  file.assign(path.substr(slash + 1));
}

bool qfile::getDirectoryPathFromVref(filevref_struct folder, std::string& path) {
  path.clear();
  // The path of a name in the folder, less the name.
  std::string full;
  if (!fullpath("x", folder, full)) return false;
  full.resize(full.size() - 2);
  if (full.empty()) full = "/";
  path = platformof(full);
  return true;
}

void qfile::fullfnam(std::string& name, filevref_struct folder) {
  if (isremotename(name) || (!name.empty() && name[0] == '/')) return;
  // A full colon path stays; a relative one goes after the folder in the
  // system's form.
  std::string converted;
  const bool colon = iscolonpath(name);
  if (colon) {
    if (name[0] != ':' || convertHFSToPosix(name, converted, otherVolumes()) != 0) return;
    if (converted == ".") converted.clear();
  }
  std::string_view rest = colon ? std::string_view(converted) : std::string_view(name);
  while (rest.substr(0, 2) == "./") rest.remove_prefix(2);
  std::string dir;
  if (!getDirectoryPathFromVref(folder, dir)) return;
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  name = dir + std::string(rest);
}

filevref_struct qfile::defvref() {
  std::lock_guard lock(sPlaceMutex);
  return sDefault;
}

void qfile::xfile_init() {
  char cwd[PATH_MAX];
  const filevref_struct here = ::getcwd(cwd, sizeof cwd) ? getVrefFromPath(cwd) : filevref_struct{};
  std::lock_guard lock(sPlaceMutex);
  sDefault = here;
}

void qfile::addvref(filevref_struct folder) {
  std::lock_guard lock(sPlaceMutex);
  int16_t n = 0;
  for (int16_t i = 0; i < vrefcnt; ++i)
    if (!(vrefarr[i] == folder)) vrefarr[n++] = vrefarr[i];
  if (n == kMostRecentFolders) {
    for (int16_t i = 1; i < n; ++i) vrefarr[i - 1] = vrefarr[i];
    --n;
  }
  vrefarr[n++] = folder;
  vrefcnt = n;
}

bool qfile::nextvref(int32_t& index, filevref_struct& folder) {
  std::lock_guard lock(sPlaceMutex);
  if (index <= 0) {
    index = 1;
    folder = sDefault;
    return true;
  }
  while (index <= vrefcnt) {
    const filevref_struct entry = vrefarr[index - 1];
    ++index;
    if (!(entry == sDefault)) {
      folder = entry;
      return true;
    }
  }
  index = 0;
  return false;
}

int16_t qfile::vrefcount() {
  std::lock_guard lock(sPlaceMutex);
  return vrefcnt;
}

void qfile::clearvrefs() {
  std::lock_guard lock(sPlaceMutex);
  vrefcnt = 0;
}

bool qfile::findFile(std::string_view name, filevref_struct& folder) {
  if (name.empty()) return false;
  std::string path;
  if (folder.volume != kVolSearch) {
    if (!filein(name, folder, path)) return false;
    folder = getVrefFromPath(folderpart(path));
    return true;
  }
  // The default folder first: a file found there or by its path moves it.
  if (filein(name, defvref(), path)) {
    folder = getVrefFromPath(folderpart(path));
    std::lock_guard lock(sPlaceMutex);
    sDefault = folder;
    return true;
  }
  if (containspath(name) || iscolonpath(name)) return false;
  filevref_struct recent[kMostRecentFolders];
  int16_t count = 0;
  {
    std::lock_guard lock(sPlaceMutex);
    count = vrefcnt;
    for (int16_t i = 0; i < count; ++i) recent[i] = vrefarr[i];
  }
  for (int16_t i = 0; i < count; ++i)
    if (filein(name, recent[i], path)) {
      folder = recent[i];
      return true;
    }
  // The top of each mounted volume.
  const std::string utf8 = utf8of(name);
  for (int16_t vol = 0; ::nextvref(vol);) {
    std::string top;
    if (!::fullfnam(vol, top)) continue;
    path = top == "/" ? "/" + utf8 : top + "/" + utf8;
    if (isfile(path)) {
      folder = getVrefFromPath(top);
      return true;
    }
  }
  return false;
}

int16_t qfile::open(std::string_view name, uchar readonly, uchar exclusive) {
  close();
  if (isremotename(name)) return open(name, filevref_struct{}, readonly, exclusive);
  filevref_struct folder{0, kVolSearch};
  if (!findFile(name, folder)) {
    // A folder of that name is said to be one.
    std::string path;
    struct stat st {};
    if (fullpath(name, defvref(), path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return kErrNotPlainFile;
    return kErrFileNotFound;
  }
  std::string bare(name);
  if (iscolonpath(bare)) bare = bare.substr(bare.rfind(':') + 1);
  else if (containspath(bare)) bare = bare.substr(bare.rfind('/') + 1);
  const int16_t err = open(bare, folder, readonly, exclusive);
  return err == 0 || err == kErrNotPlainFile || err == kErrAliasTarget ? err : kErrFileNotFound;
}

void qfile::getZemraFolder(std::string& path) {
  path = platformof(programFolder());
  if (path.empty() || path.back() != '/') path.push_back('/');
}

void qfile::getProcessFolder(std::string& path) {
  // The executable does not move while it runs: its folder is found once.
  static const std::string gProcessFolder = [] {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    const std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./");
    return platformof(exe.substr(0, exe.rfind('/') + 1));
  }();
  path = gProcessFolder;
}

bool qfile::createDirectory(const std::string& path) {
  return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

// ---------------------------------------------------------------------------
// Finder information

int16_t qfile::sGetFInfo(std::string_view name, filevref_struct folder, FInfo& info) {
  info = FInfo{};
  std::string path;
  if (!fullpath(name, folder, path)) return kErrFileNotFound;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return mapreaderror(errno);
  uchar bytes[kFinderBytes];
  const ssize_t n = ::getxattr(path.c_str(), kFinderAttribute, bytes, sizeof bytes);
  // A file that never got its information, or on a file system without
  // such attributes, has none.
  if (n != static_cast<ssize_t>(kFinderBytes)) return 0;
  info.fdType = get32(bytes);
  info.fdCreator = get32(bytes + 4);
  info.fdFlags = static_cast<uint16_t>(get16(bytes + 8));
  info.fdLocationV = static_cast<int16_t>(get16(bytes + 10));
  info.fdLocationH = static_cast<int16_t>(get16(bytes + 12));
  info.fdFldr = static_cast<int16_t>(get16(bytes + 14));
  return 0;
}

int16_t qfile::sSetFInfo(std::string_view name, filevref_struct folder, const FInfo& info) {
  std::string path;
  if (!fullpath(name, folder, path)) return kErrFileNotFound;
  uchar bytes[kFinderBytes];
  put32(bytes, info.fdType);
  put32(bytes + 4, info.fdCreator);
  put16(bytes + 8, info.fdFlags);
  put16(bytes + 10, static_cast<uint16_t>(info.fdLocationV));
  put16(bytes + 12, static_cast<uint16_t>(info.fdLocationH));
  put16(bytes + 14, static_cast<uint16_t>(info.fdFldr));
  if (::setxattr(path.c_str(), kFinderAttribute, bytes, sizeof bytes, 0) != 0) return mapwriteerror(errno);
  return 0;
}

bool qfile::getCreatorAndFileType(std::string_view name, filevref_struct folder, uint32_t& creator,
                                  uint32_t& type) {
  FInfo info;
  if (sGetFInfo(name, folder, info) != 0) return false;
  creator = info.fdCreator;
  type = info.fdType;
  return true;
}

int16_t qfile::setfinder(uint32_t type, uint32_t creator) {
  if (mRemote) return 0;
  if (mFd < 0 || mPath.empty()) return kErrFileNotOpen;
  const std::string name = platformof(mPath);
  FInfo info;
  if (const int16_t err = sGetFInfo(name, {}, info)) return err;
  info.fdType = type;
  info.fdCreator = creator;
  return sSetFInfo(name, {}, info);
}

int16_t qfile::sGetFInfoAndFix(std::string_view name, filevref_struct& folder, FInfo& info) {
  if (const int16_t err = sGetFInfo(name, folder, info)) return err;
  std::string path;
  if (fullpath(name, folder, path)) folder = getVrefFromPath(folderpart(path));
  return 0;
}

int16_t qfile::setforapple(std::string_view name, filevref_struct folder, uint32_t type, uint32_t creator) {
  if (isremotename(name)) return 0;
  FInfo info;
  if (const int16_t err = sGetFInfo(name, folder, info)) return err;
  info.fdType = type;
  info.fdCreator = creator;
  return sSetFInfo(name, folder, info);
}

// ---------------------------------------------------------------------------
// Aliases and folder references

int16_t qfile::resolveAlias(std::string& name, filevref_struct& folder, uchar& wasAlias) {
  wasAlias = 0;
  filevref_struct found = folder;
  std::string path;
  struct stat st {};
  if (!findFile(name, found) || !fullpath(name, found, path)) {
    // A link to a folder or to nothing is no file the search finds.
    const filevref_struct at = folder.volume == kVolSearch ? defvref() : folder;
    if (!fullpath(name, at, path) || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return kErrFileNotFound;
    found = getVrefFromPath(folderpart(path));
  }
  if (::lstat(path.c_str(), &st) != 0) return mapreaderror(errno);
  folder = found;
  if (!S_ISLNK(st.st_mode)) return 0;
  wasAlias = 1;
  // The chain of links followed to its end.
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return kErrAliasTarget;
  const std::string resolved(target);
  ::free(target);
  if (::stat(resolved.c_str(), &st) != 0) return kErrAliasTarget;
  if (S_ISDIR(st.st_mode)) return kErrNotPlainFile;
  name = platformof(resolved);
  folder = getVrefFromPath(folderpart(resolved));
  return 0;
}

filevref_struct qfile::getVrefFromFsRef(const FSRef& ref, bool isFile) {
  struct stat st {};
  if (ref.path.empty() || ::stat(ref.path.c_str(), &st) != 0) return filevref_struct{0, kVolTemp};
  return getVrefFromPath(isFile ? folderpart(ref.path) : ref.path);
}

void qfile::convvref(filevref_struct, filevref_struct& folder) { folder = getVrefFromPath(programFolder()); }

int16_t qfile::xSetVol(filevref_struct folder) {
  std::string dir;
  if (!getDirectoryPathFromVref(folder, dir)) return kErrFileNotFound;
  std::lock_guard lock(sPlaceMutex);
  sDefault = folder;
  return 0;
}

int16_t qfile::xGetVol(filevref_struct* folder) {
  if (folder == nullptr) return kErrFileNotFound;
  *folder = defvref();
  return 0;
}

// ---------------------------------------------------------------------------
// Temporary files, positions, existence and sameness

void qfile::settempnames(std::string_view pattern) {
  std::lock_guard lock(sPlaceMutex);
  sTempPattern.assign(pattern);
}

int16_t qfile::createtemp(const char* suffix) {
  close();
  const filevref_struct folder{0, kVolTemp};
  std::string pattern;
  {
    std::lock_guard lock(sPlaceMutex);
    pattern = sTempPattern;
  }
  for (int32_t attempt = 0; attempt < kMostTempNames; ++attempt) {
    int32_t number;
    {
      std::lock_guard lock(sPlaceMutex);
      number = ++lasttempno;
    }
    std::string name = pattern;
    const size_t mark = name.find('$');
    const std::string digits = std::to_string(number);
    if (mark == std::string::npos) name += digits;
    else name.replace(mark, 1, digits);
    if (suffix) name += suffix;
    // A stale file of that name is left from an earlier run: it goes.
    const int16_t err = open(name, folder, 0, 1);
    if (err == 0) {
      close();
      if (deleet(name, folder) != 0) continue;
    } else if (err != kErrFileNotFound) {
      continue;
    }
    if (create(name, folder, 1, 0, 0) == 0) {
      mTemp = true;
      return 0;
    }
  }
  return 1;
}

int32_t qfile::getposn() const {
  if (mRemote) return mSeg.position;
  if (mFd < 0 || mStream) return 0;
  return mMark > INT32_MAX ? INT32_MAX : static_cast<int32_t>(mMark);
}

int16_t qfile::setposn(int32_t pos) {
  if (mRemote) {
    if (pos >= 0) mSeg.position = pos;
    return 0;
  }
  if (mFd < 0) return kErrFileNotOpen;
  if (pos >= 0 && !mStream) mMark = pos;
  return 0;
}

int16_t qfile::setempty() {
  freeimhan();
  if (!isopen()) return kErrFileNotOpen;
  if (const int16_t err = setlength(0)) return err;
  return setposn(0);
}

bool qfile::exists(std::string_view name, filevref_struct folder) {
  if (isremotename(name)) {
    qfile probe;
    return probe.open(name, filevref_struct{}, 0, 0) == 0;
  }
  std::string path;
  struct stat st {};
  return fullpath(name, folder, path) && ::stat(path.c_str(), &st) == 0;
}

bool qfile::issame(std::string_view name, filevref_struct folder) {
  if (mRemote || mFd < 0) return false;
  std::string path;
  if (folder.volume == kVolSearch && !containspath(name)) {
    // A bare name is compared with this file's own name.
    std::string own;
    getname(own, 0);
    if (own.size() != name.size()) return false;
    for (size_t i = 0; i < own.size(); ++i)
      if (std::tolower(static_cast<uchar>(own[i])) != std::tolower(static_cast<uchar>(name[i]))) return false;
    addvref(getvref());
    return true;
  }
  if (!fullpath(name, folder, path) || !issamefile(path)) return false;
  if (folder.volume == kVolSearch) addvref(getvref());
  return true;
}

int16_t qfile::openResources(std::string_view name, uchar, uchar) {
  close();
  return isremotename(name) ? kErrRemoteName : kErrFileNotFound;
}

void qfile::FlushAll() { ::sync(); }
