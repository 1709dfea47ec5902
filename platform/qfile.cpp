#include "platform/qfile.h"

#include <cerrno>
#include <climits>
#include <mutex>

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
}  // namespace

int16_t qfile::mapreaderror(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrFileNotFound;
    case EACCES:
    case EPERM:
      return kErrPermission;
    case EBADF:
      return kErrFileNotOpen;
    case EROFS:
      return kErrFileLocked;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    default:
      return kErrReadFailed;
  }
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

bool qfile::makeProgramPath(std::initializer_list<std::string_view> folders, std::string_view name,
                            std::string& out) {
  out = programFolder();
  auto add = [&out](std::string_view part) {
    if (!plainName(part)) return false;
    out.push_back('/');
    out += ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(part.data()), part.size());
    return true;
  };
  for (std::string_view folder : folders)
    if (!add(folder)) return false;
  return add(name);
}
