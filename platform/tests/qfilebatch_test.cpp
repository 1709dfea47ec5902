// Batch writes: whatever the order of the pieces and wherever the fault seam
// strikes, the files end as the same writes made one by one leave them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A piece as the tests give it: which of the two files, where, the bytes.
struct spec {
  int file;
  int32_t pos;
  std::string bytes;
};

class BatchWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-qbatch-");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    qfile::clearfault();
    fs::remove_all(dir);
  }
  std::string slurp(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Two files of 4096 'x' under a prefix, open for writing; mapped, held
  // alone and read through their mapping, as an open data file is.
  void make(const std::string& prefix, qfile (&files)[2], bool mapped = false) {
    for (int i = 0; i < 2; ++i) {
      const std::string path = (dir / (prefix + std::to_string(i))).string();
      std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
      ASSERT_EQ(files[i].openpath(path, 0), 0);
      if (mapped) map(files[i]);
    }
  }
  static void map(qfile& f) {
    ASSERT_EQ(f.setshare(1), 0);
    f.mapreads();
    char b[1] = {};
    ASSERT_EQ(f.read(b, 0, 1), 0);  // the mapping is made by a read
    ASSERT_TRUE(f.readsmapped());
  }
  fs::path dir;
};

// Pieces out of file order, over two files: runs that touch (A 0-1536,
// B 0-150), one that does not (A 2048), of several lengths.
std::vector<spec> mixed() {
  return {{1, 1024, std::string(512, 'p')}, {0, 512, std::string(512, 'q')}, {0, 0, std::string(512, 'r')},
          {0, 1024, std::string(512, 's')}, {1, 0, std::string(100, 't')},   {0, 2048, std::string(512, 'u')},
          {1, 100, std::string(50, 'v')}};
}

std::vector<qfilepiece> piecesof(const std::vector<spec>& specs, qfile (&files)[2]) {
  std::vector<qfilepiece> out;
  for (const spec& s : specs)
    out.push_back({&files[s.file], s.bytes.data(), s.pos, static_cast<int32_t>(s.bytes.size())});
  return out;
}

// The pieces as mixed() gives them, or in file order (the files' handles
// are made in their order), as a cache write-out gives them; the files
// read through their mapping or not (mapped, the gap before A 2048 goes in
// the call of A 0-1536); the pieces of both files, or those of A alone (a
// commit's blocks of one file, handed over newest first).
class BatchOrder : public BatchWrite, public ::testing::WithParamInterface<std::tuple<bool, bool, bool>> {};

TEST_P(BatchOrder, EveryFaultLeavesTheFilesAsTheSingleWritesWould) {
  const auto [fileorder, mapped, onefile] = GetParam();
  std::vector<spec> specs = mixed();
  if (onefile) std::erase_if(specs, [](const spec& s) { return s.file != 0; });
  if (fileorder)
    std::sort(specs.begin(), specs.end(),
              [](const spec& x, const spec& y) { return x.file != y.file ? x.file < y.file : x.pos < y.pos; });
  const int n = static_cast<int>(specs.size());
  // The seam off (no fault set, as outside the tests), a fault that never
  // strikes, then faults that do.
  std::vector<std::optional<qfilefault>> faults{std::nullopt, qfilefault{}};
  for (int k = 1; k <= n; ++k) {
    faults.push_back(qfilefault{k, 0, -1, kErrDiskFull});
    faults.push_back(qfilefault{k, 1, -1, kErrWriteFailed});
  }
  // Disks full part of the way into a piece, and between pieces.
  for (int64_t limit : {0, 200, 1200, 1536, 2100}) faults.push_back(qfilefault{0, 0, limit, kErrDiskFull});
  // (Clearing the seam sets its counts back to zero, as setting a fault does.)
  const auto arm = [](const std::optional<qfilefault>& f) {
    if (f)
      qfile::setfault(*f);
    else
      qfile::clearfault();
  };
  int round = 0;
  for (const std::optional<qfilefault>& armed : faults) {
    const qfilefault fault = armed.value_or(qfilefault{});
    SCOPED_TRACE(std::string(armed ? "" : "no seam ") + "failat " + std::to_string(fault.failat) + " sticky " +
                 std::to_string(fault.sticky) + " limit " + std::to_string(fault.sizelimit));
    const std::string one = "one" + std::to_string(round) + "-";
    const std::string all = "all" + std::to_string(round) + "-";
    ++round;
    qfile single[2], batch[2];
    make(one, single);
    make(all, batch, mapped);

    arm(armed);
    int16_t expectcode = 0;
    int32_t expectwritten = 0;
    for (const spec& s : specs) {
      expectcode = single[s.file].write(s.bytes.data(), s.pos, static_cast<int32_t>(s.bytes.size()));
      if (expectcode) break;
      ++expectwritten;
    }
    const int32_t expectcount = qfile::writecount();

    arm(armed);
    const std::vector<qfilepiece> pieces = piecesof(specs, batch);
    int32_t written = -1;
    EXPECT_EQ(qfile::writebatch(pieces.data(), n, written), expectcode);
    EXPECT_EQ(written, expectwritten);
    EXPECT_EQ(qfile::writecount(), expectcount);
    qfile::clearfault();
    for (int i = 0; i < 2; ++i) {
      single[i].close();
      batch[i].close();
      EXPECT_EQ(slurp(all + std::to_string(i)), slurp(one + std::to_string(i))) << "file " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MixedAndInFileOrder, BatchOrder,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool()));

// The write system calls this process has made so far ("syscw" in
// /proc/self/io).
int64_t writecalls() {
  std::stringstream io;
  io << std::ifstream("/proc/self/io").rdbuf();
  const std::string text = io.str();
  const std::size_t at = text.find("syscw:");
  return at == std::string::npos ? -1 : std::stoll(text.substr(at + sizeof("syscw:") - 1));
}

TEST_F(BatchWrite, ShortGapsOfAMappedFileGoInTheCallOfTheirRun) {
  // Blocks of 512 at the given places of a file of 16384 'x': the calls a
  // batch takes, and always the bytes the single writes leave. A gap goes
  // with its run only while the mapping holds it and no page of 4096 lies
  // wholly inside it.
  struct gapcase {
    const char* what;
    std::vector<int32_t> at;
    bool mapped;
    int32_t shortento;  // the file shortened first (-1: not)
    int64_t calls;
  };
  const std::vector<gapcase> cases{
      {"gaps within pages", {0, 1024, 3584}, true, -1, 1},
      {"a gap of 4096 across two pages", {3072, 7680}, true, -1, 1},
      {"a gap that holds a page", {3584, 8192}, true, -1, 2},
      {"a gap past the file's end", {15872, 16896}, true, -1, 2},
      {"a file not mapped", {0, 1024, 3584}, false, -1, 3},
      {"a gap past where the file was shortened", {0, 3072}, true, 2048, 2},
  };
  constexpr int32_t kFile = 16384;
  constexpr int32_t kBlock = 512;
  int round = 0;
  for (const gapcase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string one = (dir / ("gone" + std::to_string(round))).string();
    const std::string all = (dir / ("gall" + std::to_string(round))).string();
    ++round;
    qfile single, batch;
    for (const std::string& path : {one, all}) std::ofstream(path, std::ios::binary) << std::string(kFile, 'x');
    ASSERT_EQ(single.openpath(one, 0), 0);
    ASSERT_EQ(batch.openpath(all, 0), 0);
    if (c.mapped) map(batch);
    if (c.shortento >= 0) {
      ASSERT_EQ(single.setlength(c.shortento), 0);
      ASSERT_EQ(batch.setlength(c.shortento), 0);
    }
    std::vector<std::string> blocks;
    std::vector<qfilepiece> pieces;
    blocks.reserve(c.at.size());
    for (std::size_t i = 0; i < c.at.size(); ++i) {
      blocks.push_back(std::string(kBlock, static_cast<char>('a' + i)));
      ASSERT_EQ(single.write(blocks.back().data(), c.at[i], kBlock), 0);
      pieces.push_back({&batch, blocks.back().data(), c.at[i], kBlock});
    }
    const int64_t before = writecalls();
    ASSERT_GE(before, 0);
    int32_t written = -1;
    EXPECT_EQ(qfile::writebatch(pieces.data(), static_cast<int32_t>(pieces.size()), written), 0);
    EXPECT_EQ(writecalls() - before, c.calls);
    EXPECT_EQ(written, static_cast<int32_t>(pieces.size()));
    single.close();
    batch.close();
    std::ifstream a(one, std::ios::binary), b(all, std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sb.str(), sa.str());
  }
}

TEST_F(BatchWrite, ARunLongerThanOneSystemCallTakesIsWrittenWhole) {
  // More touching pieces than one vectored call accepts, newest (highest)
  // first as the block cache gives them.
  qfile files[2];
  make("long", files);
  constexpr int kPieces = 1500;
  std::vector<std::string> blocks;
  std::vector<qfilepiece> pieces;
  blocks.reserve(kPieces);
  for (int i = kPieces - 1; i >= 0; --i) {
    blocks.push_back(std::string(512, static_cast<char>('a' + i % 26)));
    pieces.push_back({&files[0], blocks.back().data(), i * 512, 512});
  }
  int32_t written = 0;
  EXPECT_EQ(qfile::writebatch(pieces.data(), kPieces, written), 0);
  EXPECT_EQ(written, kPieces);
  files[0].close();
  files[1].close();
  const std::string got = slurp("long0");
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kPieces) * 512);
  for (int i = 0; i < kPieces; ++i)
    ASSERT_EQ(got.substr(static_cast<std::size_t>(i) * 512, 512), std::string(512, static_cast<char>('a' + i % 26)))
        << "block " << i;
  EXPECT_EQ(slurp("long1"), std::string(4096, 'x'));
}

TEST_F(BatchWrite, ReadOnlyAndClosedFilesAnswerAsTheirSingleWritesDo) {
  qfile files[2];
  make("ro", files);
  const std::string path = (dir / "ro1").string();
  ASSERT_EQ(files[1].openpath(path, 1), 0);  // read-only: written as nothing
  qfile closed;
  const std::string a(512, 'a'), b(512, 'b'), c(512, 'c');
  qfile::setfault(qfilefault{});
  std::vector<qfilepiece> pieces{{&files[0], a.data(), 0, 512}, {&files[1], b.data(), 0, 512},
                                 {&closed, c.data(), 0, 512}, {&files[0], c.data(), 512, 512}};
  int32_t written = -1;
  EXPECT_EQ(qfile::writebatch(pieces.data(), 4, written), kErrFileNotOpen);
  EXPECT_EQ(written, 2);
  // The read-only and the closed file count no write, as write does.
  EXPECT_EQ(qfile::writecount(), 1);
  files[0].close();
  files[1].close();
  EXPECT_EQ(slurp("ro0"), a + std::string(4096 - 512, 'x'));
  EXPECT_EQ(slurp("ro1"), std::string(4096, 'x'));
}

}  // namespace
