// qfile on POSIX: the program folder, the write-fault test seam, error codes,
// creating, opening, reading and writing files and replacing them safely,
// folder numbers, sharing between processes, and byte-range locks.

#include "platform/qfile.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <random>
#include <vector>

#include <algorithm>

#include <fcntl.h>
#include <csetjmp>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/ostext.h"
#include "platform/scratchlist.h"
#include "platform/userbreak.h"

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
// The write faults of the test seam. The program runs one method stack at a
// time; the counter is atomic only so that the seam stays harmless anyway.
// The fault is set only by tests, while no other thread writes files.
qfilefault sFault;
bool sFaultOn = false;
std::atomic<int32_t> sWrites{0};
std::atomic<int32_t> sReads{0};
std::atomic<int32_t> sFlushes{0};

// Whether a write of len bytes at byte at may go ahead: 0, or the fault's
// code with the number of leading bytes that still reach the file.
int16_t faultcheck(int64_t at, int32_t len, int32_t& allowed) {
  allowed = len;
  const int32_t n = ++sWrites;
  if (!sFaultOn) return 0;
  if (sFault.failat > 0 && (n == sFault.failat || (sFault.sticky && n > sFault.failat))) {
    allowed = 0;
    return sFault.code;
  }
  if (sFault.sizelimit >= 0 && at + len > sFault.sizelimit) {
    allowed = at >= sFault.sizelimit ? 0 : static_cast<int32_t>(sFault.sizelimit - at);
    return sFault.code;
  }
  return 0;
}

// Whether a read may go ahead: 0, or the fault's code.
int16_t readfaultcheck() {
  // Only the seam and the tests read the count: it is not raised in one
  // locked step, which waits for every store before it to reach memory
  // (the copy of the block read before, cold, most of the time).
  const int32_t n = sReads.load(std::memory_order_relaxed) + 1;
  sReads.store(n, std::memory_order_relaxed);
  if (!sFaultOn || sFault.readfailat <= 0) return 0;
  return n == sFault.readfailat || (sFault.readsticky && n > sFault.readfailat) ? sFault.readcode : 0;
}

// True once a sticky fault has struck: nothing more reaches any file.
bool crashed() {
  return sFaultOn && sFault.failat > 0 && sFault.sticky && sWrites.load() >= sFault.failat;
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
    case ENAMETOOLONG:
      return kErrNameTooLong;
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

int16_t qfile::mapreaderror(int err) {
  // A name whose links lead round and round never reaches a file: nothing
  // is there to read, and "read error" sent the user looking at a disk.
  // A name longer than the system allows is refused as too long, reading
  // or writing, not taken for a file that is not there.
  if (err == ELOOP) return kErrFileNotFound;
  return maperror(err, kErrReadFailed);
}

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
  mMark = 0;
  mReadonly = false;
  mWritablefd = true;
  mPath = path;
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
  mMark = 0;
    mReadonly = false;
    mWritablefd = true;
    mPath = name;
    temppath = std::move(name);
    return 0;
  }
  return err;
}

int16_t qfile::replacetarget(const std::string& path, std::string& target) {
  target = path;
  // As many links as the system itself follows before it calls the chain a
  // loop.
  constexpr int kMaxLinks = 40;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return links == 0 ? 0 : mapwriteerror(errno);
    if (S_ISDIR(st.st_mode)) return mapwriteerror(EISDIR);
    if (!S_ISLNK(st.st_mode)) return 0;
    if (links == kMaxLinks) return mapwriteerror(ELOOP);
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buf)) return mapwriteerror(n < 0 ? errno : ENAMETOOLONG);
    std::string next(buf, static_cast<std::size_t>(n));
    // A relative link is read from the folder that holds it.
    if (next[0] != '/') next = folderof(target) + "/" + next;
    target = std::move(next);
  }
}

int16_t qfile::openpath(const std::string& path, unsigned char readonly) {
  close();
  // Opened without waiting: a named pipe at the path opened for reading
  // would wait for a writer for ever (a settings file that is a pipe hung
  // the program's start). Pipes hold no file; the flag is cleared again
  // for everything else.
  int fd = ::open(path.c_str(), (readonly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
  // A folder is no file, whichever way it is opened (read-only, the system
  // opens it and the check below refuses it).
  if (fd < 0) return errno == EISDIR ? kErrFileNotFound : mapreaderror(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return kErrFileNotFound;
  }
  mFd = fd;
  mMark = 0;
  mReadonly = readonly != 0;
  mWritablefd = !readonly;
  mPath = path;
  return 0;
}

namespace {
// Every shortening of a file by this process counts here, so that a
// mapping of the file (in another object, perhaps) is never read past the
// file's end.
std::atomic<uint32_t> sShortenings{0};
// A mapping is made this much larger than the file, so that a file that
// grows is seldom mapped again.
constexpr int64_t kMapSlack = int64_t{64} << 20;
// The page of the system's file cache a gap in a batch write may not hold
// whole (see gapbytes); the smallest page the systems we run on have.
constexpr int64_t kGapPage = 4096;

// A mapped read of a page the system cannot read (a disk error, or a file
// shortened by a program that ignores the file's share) raises SIGBUS
// where a read would have answered an error: the copy is guarded, and the
// read asks the system instead, which answers the error.
// (volatile: the stores around the copy are seen by the handler, which the
// compiler knows nothing of)
thread_local sigjmp_buf* volatile tMapGuard = nullptr;
struct sigaction sBusBefore {};

void onbus(int sig, siginfo_t* info, void* context) {
  if (tMapGuard) siglongjmp(*tMapGuard, 1);
  // Not a mapped read: whatever handled the signal before does.
  if ((sBusBefore.sa_flags & SA_SIGINFO) && sBusBefore.sa_sigaction) {
    sBusBefore.sa_sigaction(sig, info, context);
    return;
  }
  if (!(sBusBefore.sa_flags & SA_SIGINFO) && sBusBefore.sa_handler != SIG_DFL && sBusBefore.sa_handler != SIG_IGN) {
    sBusBefore.sa_handler(sig);
    return;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void guardbus() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onbus;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    (void)::sigaction(SIGBUS, &sa, &sBusBefore);
  });
}
}  // namespace

void qfile::mapreads() {
  guardbus();
  mMapReads = true;
}

void qfile::unmap() {
  if (mMap) ::munmap(const_cast<char*>(mMap), static_cast<std::size_t>(mMapSize));
  mMap = nullptr;
  mMapSize = mMapLength = 0;
}

bool qfile::mappedread(void* const* bufs, int32_t count, int32_t len, int64_t pos) {
  if (!mMapReads || !mExclusive || mFd < 0 || pos < 0) return false;
  const uint32_t shortenings = sShortenings.load(std::memory_order_acquire);
  const int64_t end = pos + static_cast<int64_t>(count) * len;
  if (shortenings != mMapShortened || end > mMapLength) {
    struct stat st {};
    if (fstat(mFd, &st) != 0) return false;
    mMapShortened = shortenings;
    mMapLength = st.st_size;
    if (end > mMapLength) return false;  // the system answers the end of the file
    if (mMapLength > mMapSize) {
      const int64_t size = (mMapLength + kMapSlack) & ~(kMapSlack - 1);
      void* at = mMap ? ::mremap(const_cast<char*>(mMap), static_cast<std::size_t>(mMapSize),
                                 static_cast<std::size_t>(size), MREMAP_MAYMOVE)
                      : ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, mFd, 0);
      if (at == MAP_FAILED) {
        unmap();
        return false;
      }
      mMap = static_cast<const char*>(at);
      mMapSize = size;
    }
  }
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0)) {
    tMapGuard = nullptr;
    unmap();
    mMapReads = false;
    return false;
  }
  tMapGuard = &guard;
  for (int32_t i = 0; i < count; ++i)
    std::memcpy(bufs[i], mMap + pos + static_cast<int64_t>(i) * len, static_cast<std::size_t>(len));
  tMapGuard = nullptr;
  return true;
}

const char* qfile::gapbytes(int64_t from, int64_t to) const {
  assert(from < to);
  if (!readsmapped() || !mMap || from < 0) return nullptr;
  // Only what the mapping held when last asked, with no shortening since:
  // bytes the file still has (no other process may shorten it).
  if (sShortenings.load(std::memory_order_acquire) != mMapShortened || to > mMapLength) return nullptr;
  // No page of the system's file cache wholly inside: every page the gap
  // touches is written anyway, so no page more goes to the disk.
  const int64_t firstpage = (from + kGapPage - 1) / kGapPage * kGapPage;
  if (firstpage + kGapPage <= to) return nullptr;
  return mMap + from;
}

std::vector<uchar>* qfile::getimhan() {
  if (!mHasImhan) {
    try {
      mImhan.reserve(kImportBufferBytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    mHasImhan = true;
  }
  return &mImhan;
}

void qfile::freeimhan() {
  mImhan = std::vector<uchar>();
  mHasImhan = false;
}

int16_t qfile::close() {
  freeimhan();
  if (mRemote) {
    doCloseZDSSegment();
    return 0;
  }
  unmap();
  mExclusive = false;
  mMapReads = false;
  if (mFd < 0) return 0;
  int r = ::close(mFd);
  mFd = -1;
  mWritablefd = false;
  mStream = false;
  if (mTemp) {
    mTemp = false;
    if (::unlink(mPath.c_str()) != 0 && r == 0) r = -1;
  }
  mPath.clear();
  return r == 0 ? 0 : mapreaderror(errno);
}

int16_t qfile::read(void* buf, int32_t pos, int32_t len) {
  if (mRemote) return len <= 0 ? 0 : mRemote->read(mSeg, buf, pos < 0 ? -1 : pos, len);
  if (mFd < 0) return kErrFileNotOpen;
  if (len <= 0) return 0;
  if (const int16_t err = readfaultcheck()) return err;
  auto* p = static_cast<char*>(buf);
  int32_t done = 0;
  const off_t at = pos >= 0 ? pos : static_cast<off_t>(mMark);
  if (mappedread(buf, at, len)) {
    mMark = at + len;
    return 0;
  }
  while (done < len) {
    ssize_t n = ::pread(mFd, p + done, static_cast<std::size_t>(len - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return mapreaderror(errno);
    }
    if (n == 0) return kErrEndOfFile;
    done += static_cast<int32_t>(n);
  }
  mMark = at + done;
  return 0;
}

int16_t qfile::readpieces(void* const* bufs, int32_t count, int32_t len, int32_t pos) {
  if (count <= 0 || len <= 0) return 0;
  if (count == 1 || pos < 0) {
    for (int32_t i = 0; i < count; ++i)
      if (const int16_t err = read(bufs[i], pos < 0 ? -1 : pos + i * len, len)) return err;
    return 0;
  }
  const int64_t total = static_cast<int64_t>(count) * len;
  if (mRemote) {
    // One request to the server, as one read would make.
    std::vector<char> whole(static_cast<std::size_t>(total));
    if (const int16_t err = read(whole.data(), pos, static_cast<int32_t>(total))) return err;
    for (int32_t i = 0; i < count; ++i)
      std::memcpy(bufs[i], whole.data() + static_cast<int64_t>(i) * len, static_cast<std::size_t>(len));
    return 0;
  }
  if (mFd < 0) return kErrFileNotOpen;
  if (const int16_t err = readfaultcheck()) return err;
  if (mappedread(bufs, count, len, pos)) {
    mMark = pos + total;
    return 0;
  }
  constexpr int32_t kPiecesPerCall = 64;
  int64_t done = 0;
  while (done < total) {
    iovec iov[kPiecesPerCall];
    int32_t first = static_cast<int32_t>(done / len);
    int32_t n = 0;
    for (int32_t i = first; i < count && n < kPiecesPerCall; ++i, ++n) {
      const int32_t skip = i == first ? static_cast<int32_t>(done - static_cast<int64_t>(first) * len) : 0;
      iov[n].iov_base = static_cast<char*>(bufs[i]) + skip;
      iov[n].iov_len = static_cast<std::size_t>(len - skip);
    }
    const ssize_t got = ::preadv(mFd, iov, n, pos + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return mapreaderror(errno);
    }
    if (got == 0) return kErrEndOfFile;
    done += got;
  }
  mMark = pos + total;
  return 0;
}

int16_t qfile::readsome(void* buf, int32_t pos, int32_t len, int32_t& got) {
  got = 0;
  if (mRemote) {
    const int16_t err = read(buf, pos, len);
    if (err == 0) got = len;
    return err;
  }
  if (mFd < 0) return kErrFileNotOpen;
  if (len <= 0) return 0;
  if (const int16_t err = readfaultcheck()) return err;
  const off_t at = pos >= 0 ? pos : static_cast<off_t>(mMark);
  for (;;) {
    const ssize_t n = ::pread(mFd, buf, static_cast<std::size_t>(len), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return mapreaderror(errno);
    }
    got = static_cast<int32_t>(n);
    mMark = at + got;
    return 0;
  }
}

int16_t qfile::write(const void* data, int32_t pos, int32_t len) {
  if (mRemote) return len <= 0 || mReadonly ? 0 : mRemote->write(mSeg, data, pos < 0 ? -1 : pos, len);
  if (mFd < 0) return kErrFileNotOpen;
  if (len <= 0 || mReadonly) return 0;
  const auto* p = static_cast<const char*>(data);
  int32_t done = 0;
  const off_t at = pos >= 0 ? pos : static_cast<off_t>(mMark);
  int32_t allowed = len;
  if (int16_t code = faultcheck(at, len, allowed)) {
    // A full disk takes what fits and refuses the rest.
    if (allowed > 0) {
      const ssize_t n = ::pwrite(mFd, p, static_cast<std::size_t>(allowed), at);
      (void)n;
    }
    return code;
  }
  while (done < len) {
    ssize_t n = mStream ? ::write(mFd, p + done, static_cast<std::size_t>(len - done))
                        : ::pwrite(mFd, p + done, static_cast<std::size_t>(len - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return mapwriteerror(errno);
    }
    if (n == 0) return kErrEndOfFileWrite;
    done += static_cast<int32_t>(n);
  }
  mMark = at + done;
  return 0;
}

namespace {
// Writes the iovecs at byte at of fd, going on after short writes; 0 or the
// errno of the failure, with done the bytes written.
int pwriteall(int fd, iovec* v, int n, off_t at, int64_t& done) {
  done = 0;
  while (n > 0) {
    const ssize_t w = ::pwritev(fd, v, std::min(n, IOV_MAX), at + done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;
    done += w;
    // Past the iovecs written whole, into the one written in part.
    auto left = static_cast<std::size_t>(w);
    while (n > 0 && left >= v->iov_len) {
      left -= v->iov_len;
      ++v;
      --n;
    }
    if (n > 0) {
      v->iov_base = static_cast<char*>(v->iov_base) + left;
      v->iov_len -= left;
    }
  }
  return 0;
}
}  // namespace

int16_t qfile::writebatch(const qfilepiece* pieces, int32_t count, int32_t& written) {
  written = 0;
  // A batch that reaches a remote segment goes as single writes, one
  // request each, in the batch's order.
  for (int32_t i = 0; i < count; ++i) {
    if (!pieces[i].file || !pieces[i].file->mRemote) continue;
    for (; written < count; ++written) {
      const qfilepiece& p = pieces[written];
      if (!p.file) return kErrFileNotOpen;
      if (const int16_t err = p.file->write(p.data, p.pos, p.len)) return err;
    }
    return 0;
  }
  // The seam and the checks of write, piece by piece in the batch's order:
  // the pieces before the first refused one go to the disk, and of that
  // one the bytes the seam lets through.
  // With no fault set, the pieces are counted together: a locked add for
  // each waited for the stores before it to reach memory.
  int32_t fail = count;
  int16_t code = 0;
  int32_t allowed = 0;
  int32_t counted = 0;
  for (int32_t i = 0; i < count; ++i) {
    const qfilepiece& p = pieces[i];
    if (!p.file || p.file->mFd < 0) {
      fail = i;
      code = kErrFileNotOpen;
      break;
    }
    if (p.len <= 0 || p.file->mReadonly) continue;
    if (!sFaultOn) {
      ++counted;
      continue;
    }
    if ((code = faultcheck(p.pos, p.len, allowed)) != 0) {
      fail = i;
      break;
    }
  }
  if (counted) sWrites += counted;
  // The pieces to write, by file and position, each run of touching pieces
  // in one call.
  scratchlist<int32_t, 0> orderlist;
  std::vector<int32_t>& order = *orderlist;
  order.reserve(static_cast<std::size_t>(fail));
  for (int32_t i = 0; i < fail; ++i)
    if (pieces[i].len > 0 && !pieces[i].file->mReadonly) order.push_back(i);
  // A cache write-out hands its blocks over in file order already: looking
  // costs one pass, sorting them again many.
  auto before = [&](int32_t a, int32_t b) {
    const qfilepiece& x = pieces[a];
    const qfilepiece& y = pieces[b];
    return x.file->mFd != y.file->mFd ? x.file->mFd < y.file->mFd : x.pos < y.pos;
  };
  if (!std::is_sorted(order.begin(), order.end(), before)) {
    // A commit hands its blocks over newest first, thousands of them of one
    // file most of the time: those are sorted as keys of their positions
    // beside their places, without a look through two pieces at each
    // comparison.
    const int fd = pieces[order.front()].file->mFd;
    const bool onefile = std::all_of(order.begin(), order.end(), [&](int32_t i) {
      return pieces[i].file->mFd == fd && pieces[i].pos >= 0;
    });
    if (onefile) {
      constexpr int kPosShift = 32;
      scratchlist<uint64_t, 0> keylist;
      std::vector<uint64_t>& keys = *keylist;
      keys.resize(order.size());
      for (std::size_t k = 0; k < order.size(); ++k)
        keys[k] = static_cast<uint64_t>(static_cast<uint32_t>(pieces[order[k]].pos)) << kPosShift |
                  static_cast<uint32_t>(order[k]);
      std::sort(keys.begin(), keys.end());
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(static_cast<uint32_t>(keys[k]));
    } else {
      std::sort(order.begin(), order.end(), before);
    }
  }
  // Whether piece i reached the disk whole (a failed call may leave some
  // pieces of other runs written: they count as not written).
  scratchlist<uchar, 0> donelist;
  std::vector<uchar>& done = *donelist;
  done.assign(static_cast<std::size_t>(fail), 0);
  for (int32_t i = 0; i < fail; ++i)
    if (pieces[i].len <= 0 || pieces[i].file->mReadonly) done[static_cast<std::size_t>(i)] = 1;
  scratchlist<iovec, 0> iovlist;
  std::vector<iovec>& iov = *iovlist;
  int16_t ioerr = 0;
  for (std::size_t k = 0; k < order.size() && !ioerr;) {
    const qfilepiece& first = pieces[order[k]];
    std::size_t j = k;
    int64_t end = first.pos;
    iov.clear();
    while (j < order.size()) {
      const qfilepiece& p = pieces[order[j]];
      if (p.file->mFd != first.file->mFd) break;
      if (p.pos != end) {
        // A short gap the file's mapping holds goes in the same call, as
        // the bytes the file has there: they stay as they are.
        const char* gap = p.file == first.file ? first.file->gapbytes(end, p.pos) : nullptr;
        if (!gap) break;
        iov.push_back(iovec{const_cast<char*>(gap), static_cast<std::size_t>(p.pos - end)});
        end = p.pos;
      }
      iov.push_back(iovec{const_cast<void*>(p.data), static_cast<std::size_t>(p.len)});
      end += p.len;
      ++j;
    }
    int64_t wrote = 0;
    if (const int e = pwriteall(first.file->mFd, iov.data(), static_cast<int>(iov.size()), first.pos, wrote))
      ioerr = mapwriteerror(e);
    for (std::size_t m = k; m < j; ++m) {
      const qfilepiece& p = pieces[order[m]];
      if (p.pos + static_cast<int64_t>(p.len) <= first.pos + wrote) done[static_cast<std::size_t>(order[m])] = 1;
    }
    k = j;
  }
  while (written < fail && done[static_cast<std::size_t>(written)]) {
    const qfilepiece& p = pieces[written];
    if (p.len > 0 && !p.file->mReadonly) p.file->mMark = static_cast<int64_t>(p.pos) + p.len;
    ++written;
  }
  if (written < fail) return ioerr ? ioerr : kErrWriteFailed;
  if (fail < count && code != kErrFileNotOpen && allowed > 0) {
    // A full disk takes what fits and refuses the rest.
    const ssize_t n = ::pwrite(pieces[fail].file->mFd, pieces[fail].data, static_cast<std::size_t>(allowed),
                               pieces[fail].pos);
    (void)n;
  }
  return code;
}

int16_t qfile::flush(uchar alsoVolume) {
  // A remote segment keeps nothing here: every write went to the server.
  if (mFd < 0 || mStream) return 0;
  ++sFlushes;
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

int16_t qfile::renamenew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return mapwriteerror(errno);
    // A file system without the no-replace rename: a new link fails on an
    // existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return mapwriteerror(errno);
    (void)::unlink(from.c_str());
  }
  (void)syncfolder(folderof(to));
  return 0;
}

int16_t qfile::deleetpath(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrCannotDelete;
}

int16_t qfile::syncfolderof(const std::string& path) {
  const int err = syncfolder(folderof(path));
  return err ? mapwriteerror(err) : 0;
}

int16_t qfile::cancreatebeside(const std::string& path) {
  // Asked with the effective ids, as the create itself would be.
  if (::faccessat(AT_FDCWD, folderof(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return mapwriteerror(errno);
  return 0;
}

int16_t qfile::setlength(int32_t len) {
  if (mRemote) return len < 0 || mReadonly ? 0 : mRemote->setlength(mSeg, len);
  if (mFd < 0) return kErrFileNotOpen;
  if (len < 0 || mReadonly || mStream) return 0;
  if (crashed()) return sFault.code;
  if (sFaultOn && sFault.sizelimit >= 0 && len > sFault.sizelimit) return sFault.code;
  // Counted before and after: a mapped read between the two asks again.
  sShortenings.fetch_add(1, std::memory_order_acq_rel);
  const int r = ::ftruncate(mFd, len);
  sShortenings.fetch_add(1, std::memory_order_acq_rel);
  if (r != 0) return mapwriteerror(errno);
  return 0;
}

int32_t qfile::getlength() const {
  if (mRemote) return mRemote->getlength(mSeg);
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

// ---------------------------------------------------------------------------
// Names and folders

namespace {
std::mutex sVrefMutex;
std::vector<std::string>* sFolders = nullptr;  // folder n is entry n - 1

// An absolute operating system path of a path (the working folder in front
// of a relative one).
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return path;
  std::string out(buf);
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out + path;
}

// The sharing of a file between processes: every open for writing holds a
// lock on one byte far beyond any data (data positions are 32-bit), shared
// by the shared opens and exclusive for an exclusive one.
constexpr off_t kSharePos = static_cast<off_t>(1) << 62;

bool takeshare(int fd, bool exclusive) {
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kSharePos;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Installed at start-up (or by tests) before any thread stack exists; read by
// the stack that holds the execution turn.
qfile::waitsemproc sWaitProc = nullptr;
// Installed when the library loads, read by every method stack's thread.
std::atomic<qfile::waitturnproc> sTurnProc{nullptr};
qfile::canconvertproc sConvertProc = nullptr;
}  // namespace

bool qfile::isremotename(std::string_view name) { return qZMDSFile::isZDS(name); }

bool qfile::containspath(std::string_view name) { return name.find('/') != std::string_view::npos; }

filevref_struct qfile::getVrefFromPath(const std::string& folderpath) {
  std::string path = absolute(folderpath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::lock_guard lock(sVrefMutex);
  if (!sFolders) sFolders = new std::vector<std::string>;
  for (std::size_t i = 0; i < sFolders->size(); ++i)
    if ((*sFolders)[i] == path) return {static_cast<int32_t>(i + 1), 1};
  sFolders->push_back(path);
  return {static_cast<int32_t>(sFolders->size()), 1};
}

bool qfile::fullpath(std::string_view name, filevref_struct folder, std::string& out) {
  out.clear();
  if (name.empty()) return false;
  // A colon path: a full one names its own place, a relative one goes
  // after the folder.
  std::string converted;
  const bool colon = iscolonpath(name);
  if (colon) {
    if (convertHFSToPosix(name, converted, otherVolumes()) != 0) return false;
    name = converted;
  }
  const std::string utf8 = ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(name.data()), name.size());
  if (utf8.find('\0') != std::string::npos) return false;
  if (containspath(name) && (!colon || name.front() == '/')) {
    out = absolute(utf8);
    return true;
  }
  if (!colon && !plainName(name)) return false;
  std::string base;
  if (folder.volume == kVolTemp || folder.volume == kVolPref) {
    base = programFolder();
  } else if (folder.volume == kVolSearch || (folder.volume == 0 && folder.folder == 0)) {
    base = absolute(".");
  } else {
    std::lock_guard lock(sVrefMutex);
    if (folder.volume != 1 || !sFolders || folder.folder < 1 || folder.folder > static_cast<int32_t>(sFolders->size()))
      return false;
    base = (*sFolders)[static_cast<std::size_t>(folder.folder - 1)];
  }
  if (base.empty() || base.back() != '/') base.push_back('/');
  out = base + utf8;
  return true;
}

int16_t qfile::open(std::string_view name, filevref_struct folder, uchar readonly, uchar exclusive) {
  close();
  if (isremotename(name)) return doOpenZDS(name, readonly, exclusive);
  std::string path;
  if (!fullpath(name, folder, path)) return kErrFileNotFound;
  const int16_t err = openlocal(path, readonly, exclusive, false);
  // The folder a file was opened from is one a bare name is looked in.
  if (err == 0) addvref(getvref());
  return err;
}

int16_t qfile::openresolved(const std::string& path, uchar readonly, uchar exclusive) {
  close();
  return openlocal(path, readonly, exclusive, true);
}

int16_t qfile::openstream(const std::string& path) {
  close();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return mapreaderror(errno);
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) return kErrNotPlainFile;
  // Without waiting: a pipe that nobody reads is refused (ENXIO), never
  // waited for.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENXIO ? kErrNotPlainFile : mapwriteerror(errno);
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return kErrNotPlainFile;
  }
  mFd = fd;
  mPath = path;
  mMark = 0;
  mReadonly = false;
  mWritablefd = true;
  mStream = true;
  return 0;
}

int16_t qfile::openlocal(const std::string& path, uchar readonly, uchar exclusive, bool resolved) {
  // A read-only open still takes a descriptor that may write when it can,
  // so that its byte-range locks exclude the other processes' locks; the
  // read-only flag keeps every write away from the file.
  // A pipe, a device or a socket holds no file: it is refused before it is
  // opened (opening a device may do something, and a pipe opened for
  // reading waits for a writer), and an open never waits, should one take
  // the name's place meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return kErrNotPlainFile;
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && readonly && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  }
  // A folder is no file, and says so: a read-write open of one failed as a
  // read error, and "not found" sent the user looking for a folder that is
  // there.
  if (fd < 0) return errno == EISDIR ? kErrNotPlainFile : mapreaderror(errno);
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const bool special = known && !S_ISREG(st.st_mode);
    ::close(fd);
    return special ? kErrNotPlainFile : kErrFileNotFound;
  }
  if (!readonly && !takeshare(fd, exclusive != 0)) {
    ::close(fd);
    return kErrOpenForWriting;
  }
  if (resolved) {
    mPath = path;
  } else {
    char real[PATH_MAX];
    mPath = ::realpath(path.c_str(), real) ? std::string(real) : path;
  }
  mFd = fd;
  mMark = 0;
  mReadonly = readonly != 0;
  mWritablefd = writable;
  mExclusive = !readonly && exclusive;
  return 0;
}

int16_t qfile::create(std::string_view name, filevref_struct folder, uchar exclusive, int32_t type, int32_t creator) {
  close();
  if (isremotename(name)) return kErrRemoteName;
  std::string path;
  if (!fullpath(name, folder, path)) return kErrFileNotFound;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return mapwriteerror(errno);
  if (!takeshare(fd, exclusive != 0)) {
    // Another process opened the new file in the moment since it was made.
    ::close(fd);
    return kErrOpenForWriting;
  }
  char real[PATH_MAX];
  mPath = ::realpath(path.c_str(), real) ? std::string(real) : path;
  mFd = fd;
  mMark = 0;
  mReadonly = false;
  mWritablefd = true;
  mExclusive = exclusive != 0;
  // The type and creator of the new file, where its file system keeps
  // them (nothing is given for an untyped file).
  if (type != 0 || creator != 0) (void)setfinder(static_cast<uint32_t>(type), static_cast<uint32_t>(creator));
  return 0;
}

int16_t qfile::deleet(std::string_view name, filevref_struct folder) {
  if (isremotename(name)) return kErrRemoteName;
  std::string path;
  if (!fullpath(name, folder, path)) return kErrFileNotFound;
  return deleetpath(path);
}

void qfile::getname(std::string& out, uchar full) const {
  out.clear();
  if (mRemote) {
    (void)full;
    mRemote->getname(mSeg.segment, out);
    return;
  }
  if (mFd < 0 || mPath.empty()) return;
  std::string part = mPath;
  if (!full) {
    const auto slash = part.rfind('/');
    if (slash != std::string::npos) part = part.substr(slash + 1);
  }
  if (!ostext::utf8ToMacRoman(part, out, '?')) out = part;
}

bool qfile::issamefile(const std::string& path) const {
  if (mRemote || mFd < 0) return false;
  struct stat held {}, named {};
  if (::fstat(mFd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

filevref_struct qfile::getvref() const {
  if (mRemote || mFd < 0 || mPath.empty()) return {};
  return getVrefFromPath(folderof(mPath));
}

int16_t qfile::setshare(uchar exclusive) {
  // The server fixed a remote file's sharing at the logon.
  if (mRemote) return mReadonly || (exclusive != 0) == mRemoteExclusive ? 0 : kErrOpenForWriting;
  if (mFd < 0) return kErrFileNotOpen;
  if (mReadonly) return 0;
  if (!takeshare(mFd, exclusive != 0)) return kErrOpenForWriting;
  mExclusive = exclusive != 0;
  if (!mExclusive) unmap();
  return 0;
}

int16_t qfile::share(const qfile& from) {
  if (&from == this) return 0;
  close();
  if (from.mRemote) {
    from.mRemote->incUsage();
    mRemote = from.mRemote;
    mSeg = from.mSeg;
    mRemoteExclusive = from.mRemoteExclusive;
    mReadonly = from.mReadonly;
    mMark = 0;
    return 0;
  }
  if (from.mFd < 0) return kErrFileNotOpen;
  const int fd = ::fcntl(from.mFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return mapreaderror(errno);
  mFd = fd;
  mMark = 0;
  mReadonly = from.mReadonly;
  mWritablefd = from.mWritablefd;
  mExclusive = from.mExclusive;  // the same open file, holding the same share
  mPath = from.mPath;
  return 0;
}

// ---------------------------------------------------------------------------
// Byte-range locks. They belong to the open file description (F_OFD_*), not
// to the process: closing another descriptor of the same file in this
// process does not drop them, and two opens of one file in one process
// exclude each other as two processes do.

bool qfile::setsem(int32_t pos, int32_t len) {
  if (mRemote) return pos >= 0 && len > 0 && mRemote->setsem(mSeg, pos, len);
  if (mFd < 0 || pos < 0 || len <= 0) return false;
  struct flock fl {};
  fl.l_type = mWritablefd ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = pos;
  fl.l_len = len;
  return ::fcntl(mFd, F_OFD_SETLK, &fl) == 0;
}

void qfile::clrsem(int32_t pos, int32_t len) {
  if (mRemote) {
    if (pos >= 0 && len > 0) mRemote->clrsem(mSeg, pos, len);
    return;
  }
  if (mFd < 0 || pos < 0 || len <= 0) return;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = pos;
  fl.l_len = len;
  (void)::fcntl(mFd, F_OFD_SETLK, &fl);
}

bool qfile::testsem(int32_t pos, int32_t len) const {
  // The server cannot be asked whether another user holds a lock without
  // taking it: a remote lock counts as held, so that nothing is taken for
  // the only user's on a guess.
  if (mRemote) return pos >= 0 && len > 0;
  if (mFd < 0 || pos < 0 || len <= 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;  // conflicts with a lock of either kind
  fl.l_whence = SEEK_SET;
  fl.l_start = pos;
  fl.l_len = len;
  if (::fcntl(mFd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

namespace {

constexpr long kTickNanos = 1000000000L / 60;

// Sleeps the whole span (under a second), signals or not.
void sleepnanos(long nanos) {
  struct timespec ts {0, nanos};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool qfile::waitsem() {
  if (sWaitProc) return sWaitProc();
  // 20 ticks of a sixtieth of a second, asking after each whether the user
  // broke off.
  for (int tick = 0; tick < 20; ++tick) {
    sleepnanos(kTickNanos);
    if (testesc(1, 0)) return false;
  }
  return true;
}

bool qfile::waitsemtick() {
  if (sWaitProc) return sWaitProc();
  // A holder that lets the queued go first gives the lock up within a
  // commit: asked every millisecond, the waiter takes it at once; the
  // user's break is looked for about once a tick.
  constexpr long kStepNanos = 1000000L;
  constexpr unsigned kStepsPerBreakTest = 16;
  thread_local unsigned steps = 0;
  sleepnanos(kStepNanos);
  return ++steps % kStepsPerBreakTest != 0 || !testesc(1, 0);
}

void qfile::setwaitsemproc(waitsemproc proc) { sWaitProc = proc; }

bool qfile::waitsemturn() {
  if (sWaitProc) return sWaitProc();
  // A tick at a time, so that a holder of the lock in this process runs as
  // soon as it can; the wait still sleeps a tick first, so that stacks that
  // wait for each other's turn do not spin.
  for (int tick = 0; tick < 20; ++tick) {
    sleepnanos(kTickNanos);
    if (testesc(1, 0)) return false;
    const waitturnproc turn = sTurnProc.load(std::memory_order_acquire);
    if (turn && turn()) return true;
  }
  return true;
}

qfile::waitturnproc qfile::setwaitturnproc(waitturnproc proc) {
  return sTurnProc.exchange(proc, std::memory_order_acq_rel);
}

bool qfile::canconvert(short message) { return sConvertProc ? sConvertProc(message) : false; }

qfile::canconvertproc qfile::setcanconvertproc(canconvertproc proc) {
  const canconvertproc previous = sConvertProc;
  sConvertProc = proc;
  return previous;
}

// ---------------------------------------------------------------------------
// Test seam

void qfile::setfault(const qfilefault& fault) {
  sFault = fault;
  sFaultOn = true;
  sWrites = 0;
  sReads = 0;
}

void qfile::clearfault() {
  sFault = qfilefault{};
  sFaultOn = false;
  sWrites = 0;
  sReads = 0;
}

int32_t qfile::writecount() { return sWrites.load(); }

int32_t qfile::readcount() { return sReads.load(); }

int32_t qfile::flushcount() { return sFlushes.load(); }
