// Saved print jobs: the disk file and memory devices, the saved bytes, and
// loading a saved job back to another destination, against printing the
// same job directly; forged and truncated saved jobs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "engine/notation/tqitemref.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisave.h"

namespace {

class nothing final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spill(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

uint32_t be32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uchar>(b[at])) << 24 | static_cast<uint32_t>(static_cast<uchar>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uchar>(b[at + 2])) << 8 | static_cast<uchar>(b[at + 3]);
}

constexpr int32_t kCell = 2540, kLine = 4233;

class SavedJob : public ::testing::Test {
 protected:
  void SetUp() override {
    PRIopen();
    dir = maketempdir("prisave");
    ASSERT_FALSE(dir.empty());
    disk = dir + "/job.rep";
    text = dir + "/out.txt";
  }
  void TearDown() override {
    qfile::clearfault();
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    // Without a folder of its own the names would be the root's.
    if (!dir.empty()) {
      for (const std::string& p : {disk, text, dir + "/direct.txt", dir + "/again.rep"}) std::remove(p.c_str());
      rmdir(dir.c_str());
    }
    PRIclose();
  }

  // As many rows as the printable area of the default paper holds, so that
  // a job laid out on the grid and one laid out on paper give the same
  // pages.
  static int16_t paperrows() {
    int32_t paper[4], printable[4];
    xPRIgetPaperDimensions(nullptr, paper, printable);
    return static_cast<int16_t>((printable[3] - printable[1] + kLine) / kLine);
  }

  PRIdestParmStruct textdest(const std::string& file) {
    PRIdestParmStruct d;
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(file.c_str(), kCsetNative);
    d.mLinesPerPage = paperrows();
    d.mCharsPerLine = 30;
    d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine | PRIdestParmStruct::kFormFeed;
    return d;
  }

  PRIdestParmStruct diskdest(const std::string& file) {
    PRIdestParmStruct d;
    PRIinitDestinationParms(&d);
    d.mDevice = kDevDisk;
    d.mDiskFile.set(file.c_str(), kCsetNative);
    return d;
  }

  void puttext(PRIjobStruct* job, const char* s, int32_t col, int32_t row, int32_t cols, uchar just = 0) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.spec.just = just;
    o.pos = qpripos(kPosContent, qpripage{1, static_cast<int16_t>(iPRIgetPageCount(job))},
                    qprirect(col * kCell, row * kLine, (col + cols) * kCell - 1, (row + 1) * kLine - 1));
    ASSERT_EQ(PRIaddObject(job, &o), 0u);
  }

  // The same three pages whatever the destination; a page count object
  // on the last.
  uint32_t printjob(PRIdestParmStruct* dest) {
    PRIparmStruct parms;
    parms.owner = &calls;
    parms.dest = dest;
    if (const uint32_t err = PRIstartJob(&parms)) return err;
    PRIjobStruct* job = parms.job;
    EXPECT_EQ(PRIstartPage(job), 0u);
    puttext(job, "first page", 2, 0, 12);
    puttext(job, "right", 0, 3, 10, 1);
    EXPECT_EQ(PRIstartPage(job), 0u);
    puttext(job, "second", 4, 1, 6);
    EXPECT_EQ(PRIstartPage(job), 0u);
    puttext(job, "third", 0, 2, 5);
    fldval count;
    const char pc[] = "Page \x02 of \x01";
    count.setchar(kCsetNative, reinterpret_cast<const uchar*>(pc), 11, 0);
    PRIobjectStruct o;
    o.kind = kPriPageCount;
    o.value = &count;
    o.pos = qpripos(kPosContent, qpripage{1, 3}, qprirect(0, 4 * kLine, 20 * kCell - 1, 5 * kLine - 1));
    EXPECT_EQ(PRIaddObject(job, &o), 0u);
    return PRIendJob(job);
  }

  uint32_t loadto(PRIdestParmStruct* dest, const std::string& file) {
    PRIparmStruct parms;
    parms.dest = dest;
    const uint32_t err = PRIloadJob(&parms, file);
    EXPECT_EQ(parms.job, nullptr);
    return err;
  }

  nothing calls;
  std::string dir, disk, text;
};

// A job saved to a file named in the program's characters goes to the file
// of that name in UTF-8, as the text file's name does, and loads back from
// there. Before, the name's bytes went to the system as they were: a job
// saved as "caf\x8E" (e acute) made a file no other program reads as café.
TEST_F(SavedJob, AFileNameInTheProgramsCharactersIsSavedInUtf8) {
  const std::string native = dir + "/caf\x8E.rep";
  const std::string utf8 = dir + "/caf\xC3\xA9.rep";
  PRIdestParmStruct d = diskdest(native);
  ASSERT_EQ(printjob(&d), 0u);
  struct stat st;
  EXPECT_EQ(stat(utf8.c_str(), &st), 0);
  EXPECT_NE(stat(native.c_str(), &st), 0);
  PRIdestParmStruct t = textdest(text);
  EXPECT_EQ(loadto(&t, utf8), 0u);
  EXPECT_NE(slurp(text).find("first page"), std::string::npos);
  std::remove(utf8.c_str());
  std::remove(native.c_str());
}

TEST_F(SavedJob, LoadedJobPrintsAsTheJobPrintedDirectly) {
  PRIdestParmStruct direct = textdest(dir + "/direct.txt");
  ASSERT_EQ(printjob(&direct), 0u);
  const std::string expect = slurp(dir + "/direct.txt");
  ASSERT_NE(expect.find("Page 3 of 3"), std::string::npos);

  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  const std::string saved = slurp(disk);
  ASSERT_GT(saved.size(), 8u);
  EXPECT_EQ(saved.substr(0, 4), "PRI2");
  // The page list follows the three pages' objects.
  const uint32_t offset = be32(saved, 4);
  EXPECT_GT(offset, 8u);
  EXPECT_LT(offset, saved.size());

  PRIdestParmStruct out = textdest(text);
  EXPECT_EQ(loadto(&out, disk), 0u);
  EXPECT_EQ(slurp(text), expect);
}

// Pages that reach the disk file last first (a descending page range)
// are each saved with their own page: the loaded job is the whole job.
TEST_F(SavedJob, PagesSavedInDescendingOrderKeepTheirPlaces) {
  PRIdestParmStruct direct = textdest(dir + "/direct.txt");
  ASSERT_EQ(printjob(&direct), 0u);
  PRIdestParmStruct d = diskdest(disk);
  d.mPageRange.set("3-1", kCsetNative);
  ASSERT_EQ(printjob(&d), 0u);
  PRIdestParmStruct out = textdest(text);
  EXPECT_EQ(loadto(&out, disk), 0u);
  EXPECT_EQ(slurp(text), slurp(dir + "/direct.txt"));
}

TEST_F(SavedJob, SavingALoadedJobGivesTheSameBytes) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  PRIdestParmStruct again = diskdest(dir + "/again.rep");
  EXPECT_EQ(loadto(&again, disk), 0u);
  EXPECT_EQ(slurp(dir + "/again.rep"), slurp(disk));
}

TEST_F(SavedJob, MemoryDeviceHoldsTheFileBytesAndLoadsFromTheValue) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  fldval target;
  PRIdestParmStruct m;
  PRIinitDestinationParms(&m);
  m.mDevice = kDevMemory;
  m.mTarget = &target;
  ASSERT_EQ(printjob(&m), 0u);
  ASSERT_EQ(target.gettype(), kBinary);
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  target.getbinary(bytes, length, lock);
  const std::string file = slurp(disk);
  ASSERT_EQ(static_cast<size_t>(length), file.size());
  EXPECT_EQ(std::memcmp(bytes, file.data(), file.size()), 0);

  PRIdestParmStruct direct = textdest(dir + "/direct.txt");
  ASSERT_EQ(printjob(&direct), 0u);
  PRIdestParmStruct out = textdest(text);
  PRIparmStruct parms;
  parms.dest = &out;
  EXPECT_EQ(PRIloadJob(&parms, target), 0u);
  EXPECT_EQ(slurp(text), slurp(dir + "/direct.txt"));
}

// A job that ends without a page (a report with no records) still saves
// a job, of no pages, in place of whatever the file held: a missing file
// after a job reported done, or an older job taken for this one, would be
// a failure reported as success. The value of the memory device likewise.
TEST_F(SavedJob, JobOfNoPagesSavesAnEmptyJobOverTheOldOne) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  const std::string old = slurp(disk);
  PRIparmStruct parms;
  parms.owner = &calls;
  parms.dest = &d;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  ASSERT_EQ(PRIendJob(parms.job), 0u);
  const std::string saved = slurp(disk);
  ASSERT_GT(saved.size(), 8u);
  EXPECT_EQ(saved.substr(0, 4), "PRI2");
  EXPECT_NE(saved, old);
  // It loads, and prints nothing.
  PRIdestParmStruct out = textdest(text);
  EXPECT_EQ(loadto(&out, disk), 0u);
  EXPECT_EQ(slurp(text), "");

  fldval target;
  PRIdestParmStruct m;
  PRIinitDestinationParms(&m);
  m.mDevice = kDevMemory;
  m.mTarget = &target;
  PRIparmStruct inmemory;
  inmemory.owner = &calls;
  inmemory.dest = &m;
  ASSERT_EQ(PRIstartJob(&inmemory), 0u);
  ASSERT_EQ(PRIendJob(inmemory.job), 0u);
  ASSERT_EQ(target.gettype(), kBinary);
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  target.getbinary(bytes, length, lock);
  ASSERT_EQ(static_cast<size_t>(length), saved.size());
  EXPECT_EQ(std::memcmp(bytes, saved.data(), saved.size()), 0);
}

TEST_F(SavedJob, MemoryDeviceWithoutTargetFailsBeforeTheJobStarts) {
  PRIdestParmStruct m;
  PRIinitDestinationParms(&m);
  m.mDevice = kDevMemory;
  PRIparmStruct parms;
  parms.owner = &calls;
  parms.dest = &m;
  EXPECT_EQ(PRIstartJob(&parms), kPriErrNotSavedJob);
  EXPECT_EQ(parms.job, nullptr);
}

// A target that refers to something other than a field or variable cannot
// take the saved job: the job ends with an error and the target keeps its
// reference.
TEST_F(SavedJob, MemoryTargetReferringToNoVariableIsRefused) {
  fldval target;
  target.setitemref(new tqitemref(), 1);
  PRIdestParmStruct m;
  PRIinitDestinationParms(&m);
  m.mDevice = kDevMemory;
  m.mTarget = &target;
  EXPECT_EQ(printjob(&m), kPriErrNoValue);
  EXPECT_EQ(target.gettype(), kItemref);
}

// A page three horizontal pages wide is saved once, whole, and its
// horizontal pages come back side by side.
TEST_F(SavedJob, WidePageIsSavedOnce) {
  PRIdestParmStruct d = diskdest(disk);
  PRIparmStruct parms;
  parms.owner = &calls;
  parms.dest = &d;
  parms.options = PRIparmStruct::kHorzPages;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  ASSERT_EQ(PRIstartPage(parms.job), 0u);
  for (int16_t h = 1; h <= 3; ++h) {
    fldval v;
    const std::string t = "part" + std::to_string(h);
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosContent, qpripage{h, 1}, qprirect(0, 0, 5 * kCell - 1, kLine - 1));
    ASSERT_EQ(PRIaddObject(parms.job, &o), 0u);
  }
  ASSERT_EQ(parms.job->pages[0].hcount, 2);
  ASSERT_EQ(PRIendJob(parms.job), 0u);
  const std::string saved = slurp(disk);
  const uint32_t offset = be32(saved, 4);
  short err = 0;
  lsttype pages(nullptr, reinterpret_cast<const uchar*>(saved.data()) + offset,
                static_cast<int32_t>(saved.size() - offset), err, 0, nullptr);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(pages.linecnt(), 2) << "one page and the job line";
  fldval at, len;
  pages.getcval(1, 4, kInteger, 0, at);
  pages.getcval(1, 5, kInteger, 0, len);
  EXPECT_EQ(at.getlong(), 8);
  EXPECT_EQ(at.getlong() + len.getlong(), static_cast<int32_t>(offset));

  PRIdestParmStruct out = textdest(text);
  out.mFlags = PRIdestParmStruct::kPaged;
  EXPECT_EQ(loadto(&out, disk), 0u);
  const std::string got = slurp(text);
  const size_t p1 = got.find("part1"), p2 = got.find("part2"), p3 = got.find("part3");
  ASSERT_NE(p3, std::string::npos) << got;
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, p3);
  EXPECT_EQ(got.find('\n'), got.size() - 1) << "all on one line";
}

TEST_F(SavedJob, PageRangeOfTheLoadingDestinationPicksThePages) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  PRIdestParmStruct out = textdest(text);
  out.mFlags &= static_cast<uchar>(~PRIdestParmStruct::kFormFeed);
  out.mPageRange.set("3-2", kCsetNative);
  EXPECT_EQ(loadto(&out, disk), 0u);
  const std::string got = slurp(text);
  const size_t third = got.find("third"), second = got.find("second");
  ASSERT_NE(third, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(third, second);
  EXPECT_EQ(got.find("first page"), std::string::npos);
}

TEST_F(SavedJob, ForgedAndTruncatedFilesAreRefused) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  const std::string good = slurp(disk);
  const uint32_t offset = be32(good, 4);
  auto withlong = [&](size_t at, uint32_t v) {
    std::string b = good;
    b[at] = static_cast<char>(v >> 24);
    b[at + 1] = static_cast<char>(v >> 16);
    b[at + 2] = static_cast<char>(v >> 8);
    b[at + 3] = static_cast<char>(v);
    return b;
  };
  struct row {
    const char* what;
    std::string bytes;
    uint32_t error;
  };
  const std::vector<row> rows = {
      {"empty", "", kPriErrNotSavedJob},
      {"another tag", "PRI3" + good.substr(4), kPriErrNotSavedJob},
      {"the older tag", "PRI1" + good.substr(4), 0},
      {"offset before the pages", withlong(4, 4), kPriErrNotSavedJob},
      {"offset past the end", withlong(4, static_cast<uint32_t>(good.size())), kPriErrNotSavedJob},
      {"negative offset", withlong(4, 0x80000000u), kPriErrNotSavedJob},
      {"no page list", good.substr(0, offset), kPriErrNotSavedJob},
  };
  for (const row& r : rows) {
    spill(disk, r.bytes);
    PRIdestParmStruct out = textdest(text);
    EXPECT_EQ(loadto(&out, disk), r.error) << r.what;
  }
  // Cut anywhere, the file is refused, never read beyond its end.
  for (size_t n = 0; n < good.size(); n += 7) {
    spill(disk, good.substr(0, n));
    PRIdestParmStruct out = textdest(text);
    EXPECT_NE(loadto(&out, disk), 0u) << "cut at " << n;
  }
  // Any byte changed: loaded or refused, never a crash or a read beyond
  // the bytes.
  for (size_t n = 0; n < good.size(); n += 11) {
    std::string bad = good;
    bad[n] = static_cast<char>(bad[n] ^ 0xA5);
    spill(disk, bad);
    PRIdestParmStruct out = textdest(text);
    const uint32_t err = loadto(&out, disk);
    EXPECT_TRUE(err == 0 || err == kPriErrNotSavedJob || err == kPriErrBufferRead || err == kPriErrMemory ||
                err == kPriErrNoPage || err == kPriErrNoSection || err == kPriErrNoValue)
        << "byte " << n << ": " << err;
  }
}

TEST_F(SavedJob, PageWhoseObjectsLieOutsideTheFileIsError24) {
  PRIdestParmStruct d = diskdest(disk);
  ASSERT_EQ(printjob(&d), 0u);
  std::string bytes = slurp(disk);
  const uint32_t offset = be32(bytes, 4);
  // The pages' objects move behind the page list: the rows now name
  // bytes that are not there.
  bytes = bytes.substr(0, 8) + bytes.substr(offset) + bytes.substr(8, offset - 8);
  const uint32_t moved = static_cast<uint32_t>(8);
  bytes[4] = static_cast<char>(moved >> 24);
  bytes[5] = static_cast<char>(moved >> 16);
  bytes[6] = static_cast<char>(moved >> 8);
  bytes[7] = static_cast<char>(moved);
  spill(disk, bytes);
  PRIdestParmStruct out = textdest(text);
  EXPECT_EQ(loadto(&out, disk), kPriErrBufferRead);
}

// A job is written beside the file it replaces and renamed over it at its
// close: a failed write leaves no half-written job, and the job that was
// there before stays whole.
TEST_F(SavedJob, FailedWriteAtTheEndRemovesTheHalfWrittenFile) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "over an older job" : "no file before");
    if (before) spill(disk, "an older job");
    PRIdestParmStruct d = diskdest(disk);
    PRIparmStruct parms;
    parms.owner = &calls;
    parms.dest = &d;
    ASSERT_EQ(PRIstartJob(&parms), 0u);
    ASSERT_EQ(PRIstartPage(parms.job), 0u);
    puttext(parms.job, "lost", 0, 0, 4);
    qfilefault fault;
    fault.failat = 1;
    fault.sticky = 1;
    qfile::setfault(fault);
    EXPECT_NE(PRIendJob(parms.job), 0u);
    qfile::clearfault();
    if (before)
      EXPECT_EQ(slurp(disk), "an older job");
    else
      EXPECT_NE(access(disk.c_str(), F_OK), 0);
    // Nothing is left beside it.
    EXPECT_EQ(std::remove(disk.c_str()) == 0, before);
    EXPECT_EQ(rmdir(dir.c_str()), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  }
}

// Neither the text file nor the saved job file takes the place of what is
// no plain file: a pipe or a folder at the path is refused with 1223 and
// stays as it was. Through a link the file it names is written, and the
// link stays a link.
TEST_F(SavedJob, OnlyPlainFilesAreWrittenAndLinksStay) {
  const std::string fifo = dir + "/pipe", folder = dir + "/sub";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  for (const std::string& at : {fifo, folder}) {
    SCOPED_TRACE(at);
    PRIdestParmStruct t = textdest(at);
    const uint32_t err = PRIopenDevice(&t);
    EXPECT_EQ(err & 0xF0000000, kPriOwnForm);
    EXPECT_EQ(PRIgetZemraError(err), static_cast<uint32_t>(kErrNotPlainFile));
    EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
    t.mFlags |= PRIdestParmStruct::kAppend;
    EXPECT_EQ(PRIgetZemraError(PRIopenDevice(&t)), static_cast<uint32_t>(kErrNotPlainFile));
    EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
    PRIdestParmStruct d = diskdest(at);
    EXPECT_EQ(PRIgetZemraError(printjob(&d)), static_cast<uint32_t>(kErrNotPlainFile));
  }
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // The text file through a link, then a saved job through another.
  const std::string named = dir + "/named.txt", link = dir + "/link", joblink = dir + "/joblink";
  spill(named, "older text, longer than the new");
  ASSERT_EQ(symlink("named.txt", link.c_str()), 0);
  PRIdestParmStruct t = textdest(link);
  ASSERT_EQ(PRIopenDevice(&t), 0u);
  const uchar line[] = "new";
  EXPECT_EQ(PRIsendTextToDevice(kDevTextFile, line, 3, 1, 0), 0u);
  EXPECT_EQ(PRIcloseDevice(kDevTextFile), 0u);
  EXPECT_EQ(slurp(named), "new\n");
  spill(disk, "an older job");
  ASSERT_EQ(symlink("job.rep", joblink.c_str()), 0);
  PRIdestParmStruct d = diskdest(joblink);
  ASSERT_EQ(printjob(&d), 0u);
  EXPECT_EQ(slurp(disk).substr(0, 4), "PRI2");
  for (const std::string& l : {link, joblink}) {
    ASSERT_EQ(lstat(l.c_str(), &st), 0) << l;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << l;
  }
  for (const std::string& p : {fifo, named, link, joblink}) std::remove(p.c_str());
  rmdir(folder.c_str());
}

}  // namespace
