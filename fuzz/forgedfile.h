#pragma once
// A small data file forged from fuzz input (a sound header block and blocks
// 1 to kForgedBlocks - 1 filled with the input as it comes), the scratch
// folder of the process it is written to, the kept descriptor it is
// rewritten through, the data manager that every input of a process
// shares, and the dropping of what an input leaves in the process. Every
// data file target includes it, and starts with the flags of runflags.h.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/util/encodings.h"
#include "core/util/interror.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "engine/tstack.h"
#include "fuzz/runflags.h"
#include "platform/qfile.h"
#include "platform/types.h"

namespace fuzzfile {

inline constexpr int kForgedBlocks = 8;

// Where the scratch folders go: TMPDIR when it is set, else a memory file
// system when there is one (the targets write and flush their file for
// every input, which on a disk costs more than the work itself), else the
// temporary folder.
inline std::filesystem::path scratchbase() {
  const char* tmp = ::getenv("TMPDIR");
  std::error_code ec;
  if ((!tmp || !*tmp) && std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A folder of the process's own (see scratchbase), made on first use and
// removed when the process ends.
inline const std::string& scratchfolder() {
  static const std::string folder = [] {
    std::string tmpl = (scratchbase() / "zemra-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::string();
    static const std::string made = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return tmpl;
  }();
  return folder;
}

// The path of a scratch file named after tag.
inline std::string scratchpath(const char* tag) { return scratchfolder() + "/" + tag + ".df1"; }

// The forged image of a body: a sound header, the body in blocks 1 to 7.
inline void forgeimage(const uint8_t* body, size_t size, std::vector<uchar>& image) {
  image.assign(kForgedBlocks * 512, 0);
  if (size) std::memcpy(image.data() + 512, body, std::min<size_t>(size, (kForgedBlocks - 1) * 512));
  image[0] = 44;
  image[1] = 1;
  ctoxlongC(0, image.data() + 32);
  ctoxlongC(kForgedBlocks, image.data() + 80);
  ctoxlongC(kForgedBlocks, image.data() + 84);
  image[510] = image[511] = 0xFF;
}

// A scratch file that a target rewrites with a whole image for every input,
// through one descriptor kept open for the process: opening, truncating and
// closing the file anew for each input cost more than the write itself.
// The data manager still opens the file through its ordinary path; it sees
// the same bytes and the same size as a freshly written file.
//
// The bytes last written are kept: while the file still holds them (its
// size unchanged and no write of the program's own file layer since, which
// every write of the data manager goes through and counts; only a test's
// write fault, which no target sets, starts that count again), only the
// blocks in which the next image differs are written. Most inputs patch a
// few blocks of the same image, and the whole image cost a copy into the
// file system for every input.
class imagefile {
 public:
  imagefile() = default;
  imagefile(const imagefile&) = delete;
  imagefile& operator=(const imagefile&) = delete;
  ~imagefile() { shut(); }

  // Makes the file at path hold exactly the n bytes: false when it cannot.
  bool write(const std::string& path, const void* bytes, size_t n) {
    struct stat st;
    if (!ready(path, st)) return false;
    const auto* b = static_cast<const uchar*>(bytes);
    bool ok = true;
    if (held_ && stamp_ == qfile::writecount() && last_.size() == n && static_cast<size_t>(st.st_size) == n) {
      // The runs of blocks that differ, each in one write.
      for (size_t at = 0; at < n && ok;) {
        size_t len = std::min(kRun, n - at);
        if (std::memcmp(last_.data() + at, b + at, len) == 0) {
          at += len;
          continue;
        }
        const size_t from = at;
        for (at += len; at < n; at += len) {
          len = std::min(kRun, n - at);
          if (std::memcmp(last_.data() + at, b + at, len) == 0) break;
        }
        ok = writeat(from, b + from, at - from);
      }
    } else {
      // An input may have grown the file: what lies past the image goes (the
      // size before the write tells it, since the write grows the file to n
      // at most).
      ok = writeat(0, b, n) &&
           (static_cast<size_t>(st.st_size) <= n || ::ftruncate(fd_, static_cast<off_t>(n)) == 0);
    }
    held_ = ok;
    if (ok) {
      last_.assign(b, b + n);
      stamp_ = qfile::writecount();
    }
    return ok;
  }

  // Writes n bytes at offset at of the file last written (an image another
  // user changed after the open).
  bool putat(size_t at, const void* bytes, size_t n) {
    const bool ok = writeat(at, bytes, n);
    if (ok && held_ && at + n <= last_.size()) {
      std::memcpy(last_.data() + at, bytes, n);
    } else {
      held_ = false;
    }
    return ok;
  }

  // The whole file last written, as it is now on disk: false when it
  // cannot be read.
  bool readall(std::string& out) {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    out.resize(static_cast<size_t>(st.st_size));
    return getat(0, out.data(), out.size()) == out.size();
  }

  // Reads n bytes at offset at of the file: the count read.
  size_t getat(size_t at, void* bytes, size_t n) {
    if (fd_ < 0) return 0;
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, static_cast<char*>(bytes) + got, n - got, static_cast<off_t>(at + got));
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    return got;
  }

 private:
  // The descriptor of path, opened once; opened again when the path
  // changes or the file was removed (its last name gone) since. st is the
  // file's status as it is found.
  bool ready(const std::string& path, struct stat& st) {
    if (fd_ >= 0 && path == path_ && ::fstat(fd_, &st) == 0 && st.st_nlink > 0) return true;
    shut();
    held_ = false;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    path_ = path;
    return ::fstat(fd_, &st) == 0;
  }

  void shut() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
  }

  // Writes n bytes at offset at through the descriptor.
  bool writeat(size_t at, const void* bytes, size_t n) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(bytes);
    while (n) {
      const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(at));
      if (w <= 0) return false;
      p += w;
      at += static_cast<size_t>(w);
      n -= static_cast<size_t>(w);
    }
    return true;
  }

  static constexpr size_t kRun = 512;  // the bytes compared at a time: a block

  std::string path_;
  int fd_ = -1;
  std::vector<uchar> last_;  // the bytes last written
  bool held_ = false;        // the file holds last_ unless the program wrote to it since
  int32_t stamp_ = 0;        // the file layer's write count after that write
};

// Writes the forged file (named after tag) and gives its path; the image is
// left in image. Each tag keeps its file's descriptor for the process.
inline std::string writeforged(const char* tag, const uint8_t* body, size_t size, std::vector<uchar>& image) {
  forgeimage(body, size, image);
  const std::string path = scratchpath(tag);
  static imagefile file;
  file.write(path, image.data(), image.size());
  return path;
}

// The cache of a fuzzed data manager, in blocks. A target's data file has
// at most 16 blocks, and every commit, close and check walks the whole
// cache: a small one keeps a run short, and makes the cache hand out and
// take back entries far more often than the full size would.
inline constexpr short kCacheBlocks = 64;

// Makes a data manager's cache small (before any data file is open in it).
inline bool smallcache(tqdmanager* man) {
  if (!man || man->firstdbase()) return false;
  return man->initblk(kCacheBlocks * static_cast<int32_t>(sizeof(blktype)));
}

// The one client of the data manager, connected on first use and kept for
// every input: making the manager and its block cache anew for each input
// costs more than most inputs do. Null when no manager can be had.
inline tqclient* sharedclient() {
  static tqclient* const client = [] {
    tqclient* c = nullptr;
    if (dmConnect(c) != 0) return static_cast<tqclient*>(nullptr);
    smallcache(gman);
    return c;
  }();
  return client;
}

// What the process keeps of an input beyond its files: the record
// definitions the directory questions decoded (kept per thread by their
// bytes), and the internal error reports of damaged stored forms with the
// trace lines they became. All go at the end of every input. An input whose allocations outlive it is run
// again by the fuzzer and the heap searched for leaks, which costs more
// than the input; and the next input finds the process as the first did.
inline void dropkept() {
  dropkeptslotdefs();
  clearinterrorlog();
  traceClear();
}

// Drops what the process keeps of an input (dropkept) when it goes out of
// scope: one at the head of an input covers every way out of it.
struct endofinput {
  endofinput() = default;
  endofinput(const endofinput&) = delete;
  endofinput& operator=(const endofinput&) = delete;
  ~endofinput() { dropkept(); }
};

// What an input may leave in the shared data manager: nothing. No data file
// stays open and no cached block belongs to a file or a transaction, so
// that no input's result depends on the inputs before it. A leftover is a
// fault of the code under test.
inline void checkleftnothing() {
  if (!gman) return;
  if (gman->firstdbase()) __builtin_trap();
  for (short i = 0; i < gman->blockcount(); ++i) {
    const blktype* e = gman->entry(i);
    if (e->inuse || e->owner || e->holds || e->headof) __builtin_trap();
  }
}

}  // namespace fuzzfile
