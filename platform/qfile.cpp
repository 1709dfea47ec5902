#include "platform/qfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ostext.h"

namespace {
std::mutex sFolderMutex;
std::string* sProgramFolder = nullptr;

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

bool plainName(std::string_view s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (c == '/' || c == ':' || c == '\0') return false;
  return true;
}

// Appends a separator and a plain name (platform set) to an operating
// system path; false when the name is not plain.
bool appendName(std::string& out, std::string_view part) {
  if (!plainName(part)) return false;
  out.push_back('/');
  out += ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(part.data()), part.size());
  return true;
}
}  // namespace

namespace {
// One table for both families of operations; only the fallback differs.
int16_t maperror(int err, int16_t fallback) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrFileNotFound;
    case EACCES:
    case EPERM:
      return kErrPermission;
    case EBADF:
      return kErrFileNotOpen;
    case EEXIST:
      return kErrDuplicateName;
    case EROFS:
    case ETXTBSY:
      return kErrFileLocked;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    default:
      return fallback;
  }
}
}  // namespace

int16_t qfile::mapreaderror(int err) { return maperror(err, kErrReadFailed); }

int16_t qfile::mapwriteerror(int err) { return maperror(err, kErrWriteFailed); }

namespace {
// The folder part of a path ("." for a bare name).
std::string folderof(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes a folder, so that names made or changed in it survive a crash.
int syncfolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot flush a folder; the name is then as safe as
  // they make it.
  return r == EINVAL || r == ENOTSUP ? 0 : r;
}
}  // namespace

int16_t qfile::createpath(const std::string& path, uchar exclusive, int32_t type, int32_t creator) {
  (void)exclusive;
  (void)type;
  (void)creator;
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return mapwriteerror(errno);
  mFd = fd;
  mReadonly = false;
  return 0;
}

int16_t qfile::createbeside(const std::string& path, std::string& temppath) {
  close();
  temppath.clear();
  const std::string folder = folderof(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat old {};
  const bool hasold = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  static std::atomic<uint32_t> counter{0};
  std::random_device seed;
  int16_t err = kErrDuplicateName;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%04x", static_cast<unsigned>(seed()),
                  static_cast<unsigned>(counter.fetch_add(1) & 0xFFFF));
    std::string name = folder + "/." + base + suffix;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = mapwriteerror(errno);
      if (errno == EEXIST) continue;
      return err;
    }
    if (hasold) (void)::fchmod(fd, old.st_mode & 07777);
    mFd = fd;
    mReadonly = false;
    temppath = std::move(name);
    return 0;
  }
  return err;
}

int16_t qfile::openpath(const std::string& path, unsigned char readonly) {
  close();
  int fd = ::open(path.c_str(), (readonly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return mapreaderror(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrFileNotFound;
  }
  mFd = fd;
  mReadonly = readonly != 0;
  return 0;
}

int16_t qfile::close() {
  if (mFd < 0) return 0;
  int r = ::close(mFd);
  mFd = -1;
  return r == 0 ? 0 : mapreaderror(errno);
}

int16_t qfile::read(void* buf, int32_t pos, int32_t len) {
  if (mFd < 0) return kErrFileNotOpen;
  if (len <= 0) return 0;
  auto* p = static_cast<char*>(buf);
  int32_t done = 0;
  off_t at = pos >= 0 ? pos : lseek(mFd, 0, SEEK_CUR);
  while (done < len) {
    ssize_t n = ::pread(mFd, p + done, static_cast<std::size_t>(len - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return mapreaderror(errno);
    }
    if (n == 0) return kErrEndOfFile;
    done += static_cast<int32_t>(n);
  }
  lseek(mFd, at + done, SEEK_SET);
  return 0;
}

int16_t qfile::write(const void* data, int32_t pos, int32_t len) {
  if (mFd < 0) return kErrFileNotOpen;
  if (len <= 0 || mReadonly) return 0;
  const auto* p = static_cast<const char*>(data);
  int32_t done = 0;
  off_t at = pos >= 0 ? pos : lseek(mFd, 0, SEEK_CUR);
  if (at < 0) return mapwriteerror(errno);
  while (done < len) {
    ssize_t n = ::pwrite(mFd, p + done, static_cast<std::size_t>(len - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return mapwriteerror(errno);
    }
    if (n == 0) return kErrEndOfFileWrite;
    done += static_cast<int32_t>(n);
  }
  lseek(mFd, at + done, SEEK_SET);
  return 0;
}

int16_t qfile::flush(uchar alsoVolume) {
  if (mFd < 0) return 0;
  if (::fsync(mFd) != 0) return mapwriteerror(errno);
  if (alsoVolume && ::syncfs(mFd) != 0) return mapwriteerror(errno);
  return 0;
}

int16_t qfile::renamepath(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return mapwriteerror(errno);
  // The new name is in place; a folder that cannot be flushed only leaves
  // it to the file system when the name reaches the disk, and either name
  // then denotes a whole file.
  (void)syncfolder(folderof(to));
  return 0;
}

int16_t qfile::deleetpath(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrCannotDelete;
}

int32_t qfile::getlength() const {
  if (mFd < 0) return 0;
  struct stat st {};
  if (fstat(mFd, &st) != 0) return 0;
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

const std::string& qfile::programFolder() {
  std::lock_guard lock(sFolderMutex);
  if (!sProgramFolder) sProgramFolder = new std::string(executableFolder());
  return *sProgramFolder;
}

void qfile::setProgramFolder(const std::string& folder) {
  std::lock_guard lock(sFolderMutex);
  if (!sProgramFolder) sProgramFolder = new std::string;
  *sProgramFolder = folder;
}

bool qfile::insertZemraFolder(std::string_view relative, std::string& out) {
  out = programFolder();
  std::size_t start = 0;
  for (;;) {
    const std::size_t tilde = relative.find('~', start);
    const std::string_view part =
        relative.substr(start, tilde == std::string_view::npos ? std::string_view::npos : tilde - start);
    if (!appendName(out, part)) return false;
    if (tilde == std::string_view::npos) return true;
    start = tilde + 1;
  }
}

bool qfile::makeProgramPath(std::initializer_list<std::string_view> folders, std::string_view name,
                            std::string& out) {
  out = programFolder();
  for (std::string_view folder : folders)
    if (!appendName(out, folder)) return false;
  return appendName(out, name);
}
