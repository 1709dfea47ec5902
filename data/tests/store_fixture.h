#pragma once
// What the block-layer tests share: a folder of their own, a data manager
// with a client, new data files made by dmCreateDbase, and the bare data
// file over segment 1 (dbrawopen) on which the layout, the cache and the
// segments are tested below the directories.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace storetest {

namespace fs = std::filesystem;

inline str255 nm(const std::string& s) {
  str255 out;
  out.set(s.data(), static_cast<short>(s.size()), kCsetPlatform);
  return out;
}

// A block image: 512 zero bytes with the given bytes at their offsets.
inline std::vector<uchar> image(std::initializer_list<std::pair<int, std::vector<uchar>>> parts) {
  std::vector<uchar> b(512, 0);
  for (const auto& [at, bytes] : parts)
    for (std::size_t i = 0; i < bytes.size(); ++i) b[static_cast<std::size_t>(at) + i] = bytes[i];
  return b;
}

inline std::string hex(const std::vector<uchar>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i % 32 == 0) s += "\n";
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

class storefx : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-store-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    folder = qfile::getVrefFromPath(dir.string());
    qfile::clearfault();
    short err = 0;
    man = std::make_unique<tqdmanager>(err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(man->addclient(client), 0);
  }
  void TearDown() override {
    qfile::clearfault();
    qfile::setwaitsemproc(nullptr);
    man.reset();
    fs::remove_all(dir);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  short create(const std::string& name, uchar library = 0) {
    return dmCreateDbase(client, nm(name), folder, library, 0, nullptr);
  }

  // The bare data file over a segment 1 opened here; its write count is
  // taken from the header, as the open does.
  tqdbase* open(const std::string& name, uchar multi = 0, uchar readonly = 0, tqdmanager* m = nullptr) {
    qfile f;
    if (f.open(nm(name).view(), folder, readonly, multi ? 0 : 1) != 0) return nullptr;
    uchar x[4];
    int32_t count = 0;
    if (f.read(x, kHdrWriteCount, 4) == 0) count = xlongat(x);
    tqdbase* db = dbrawopen(m ? m : man.get(), f, multi, readonly, 0);
    if (db) db->setwritecount(count);
    return db;
  }

  std::vector<uchar> file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uchar>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uchar> block(const std::string& name, int32_t n) const {
    std::vector<uchar> all = file(name);
    if (all.size() < static_cast<std::size_t>(n + 1) * 512) return {};
    return std::vector<uchar>(all.begin() + n * 512, all.begin() + (n + 1) * 512);
  }
  // Writes bytes into a file at a position (to forge or damage a file).
  void poke(const std::string& name, int32_t at, const std::vector<uchar>& bytes) {
    std::fstream f(path(name), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void pokelong(const std::string& name, int32_t at, int32_t v) {
    uchar x[4];
    ctoxlongC(v, x);
    poke(name, at, {x[0], x[1], x[2], x[3]});
  }
  void pokeptr(const std::string& name, int32_t at, filptr p) {
    uchar x[4];
    uchar* q = x;
    cfmfptrC(1, p, q);
    poke(name, at, {x[0], x[1], x[2], x[3]});
  }

  // A transaction of the manager, started.
  std::unique_ptr<tqtrans> trans(tqdmanager* m = nullptr) {
    auto tr = std::make_unique<tqtrans>(m ? m : man.get(), client, nullptr, nullptr);
    tr->start(0);
    return tr;
  }

  // Hands out a block and marks it a record block holding a tag.
  static bool allocmark(tqdbase* db, tqtrans* tr, filptr& p, int32_t tag) {
    uchar* d = nullptr;
    if (!db->alloc(tr, p, d)) return false;
    ctoxlongC(tag, d);
    d[kBlkMarker] = d[kBlkMarker + 1] = kMarkRecord;
    db->manager()->writeblk(d);
    return true;
  }

  // Runs a function in a child process; its answer (true: success) is the
  // exit status. The child makes its own data manager and opens the file
  // itself, so it shares no open file (and no lock) with this process.
  static pid_t spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = false;
      try {
        ok = work();
      } catch (...) {
        ok = false;
      }
      ::_exit(ok ? 0 : 1);
    }
    return pid;
  }
  static bool succeeded(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  fs::path dir;
  filevref_struct folder;
  std::unique_ptr<tqdmanager> man;
  tqclient* client = nullptr;
};

}  // namespace storetest
