// Print jobs through the job interface: handles and sticky errors, error
// texts, positions and sections, object placement over pages, and jobs
// printed to the text file device, compared byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/resources.h"
#include "core/iface/appsvc.h"
#include "platform/errors.h"
#include "platform/clipboard.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "platform/tests/tempdir.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/pristore.h"
#include "app/storedpict.h"
#include "core/util/handle.h"
#include "platform/pixmap.h"

namespace {

// Records the messages a job sends, with the page they name.
class recorder final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t message, uintptr_t, void* lparam) override {
    const auto* page = static_cast<const PRIpageStruct*>(lparam);
    seen.push_back(std::to_string(message) + (page ? "/" + std::to_string(page->page.v) : ""));
    return 0;
  }
  std::vector<std::string> seen;
};

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr int32_t kCell = 2540, kLine = 4233;

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    PRIopen();
    dir = maketempdir("prijob");
    ASSERT_FALSE(dir.empty());
    path = dir + "/out.txt";
  }
  void TearDown() override {
    if (job != nullptr) PRIkillJob(job);
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    std::remove(path.c_str());
    rmdir(dir.c_str());
    PRIclose();
  }

  // A text file destination of a grid of lines x chars (both limits on).
  PRIdestParmStruct textdest(int16_t lines, int16_t chars, uchar flags) {
    PRIdestParmStruct d;
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(path.c_str(), kCsetNative);
    d.mLinesPerPage = lines;
    d.mCharsPerLine = chars;
    d.mFlags = flags;
    return d;
  }

  uint32_t start(PRIdestParmStruct* dest, uchar options = 0) {
    PRIparmStruct parms;
    parms.owner = &calls;
    parms.dest = dest;
    parms.options = options;
    const uint32_t err = PRIstartJob(&parms);
    job = parms.job;
    return err;
  }

  uint32_t end() {
    const uint32_t err = PRIendJob(job);
    job = nullptr;
    return err;
  }

  // A text object at a cell of a space (page 1 unless said).
  uint32_t text(const char* s, int32_t col, int32_t row, int32_t cols, ePRIpos kind = kPosContent,
                uchar flags1 = 0, uchar just = 0, int16_t page = 1, int32_t rows = 1) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kind, qpripage{1, page}, qprirect(col * kCell, row * kLine, (col + cols) * kCell - 1,
                                                       (row + rows) * kLine - 1));
    o.flags1 = flags1;
    o.spec.just = just;
    return PRIaddObject(job, &o);
  }

  recorder calls;
  PRIjobStruct* job = nullptr;
  std::string dir, path;
};

constexpr uchar kPaged = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;

TEST(PrintRecords, ConversionsRoundHalfAwayFromZero) {
  EXPECT_EQ(PRIconvFromScreen(72), 25401);
  EXPECT_EQ(PRIconvToScreen(25400), 72);
  EXPECT_EQ(sPRIconvFrom(-1, 72), -353);
  EXPECT_EQ(sPRIconvTo(-25400, 72), -72);
  EXPECT_EQ(sPRIconvTo(176, 72), 0);  // just under half a pixel
  EXPECT_EQ(sPRIconvTo(177, 72), 1);
}

TEST(PrintRecords, ScreenRectanglesThereAndBack) {
  qrect screen;
  screen.bottom = 71;
  screen.right = 143;
  qprirect units;
  PRIconvRectFromScreen(screen, units);
  EXPECT_EQ(units, qprirect(1, 1, 50801, 25401));
  qrect back;
  PRIconvRectToScreen(units, back);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.bottom, 71);
  EXPECT_EQ(back.right, 143);
}

TEST(PrintRecords, RectanglesAreInclusive) {
  qprirect r;
  EXPECT_TRUE(r.intersect(qprirect(0, 0, 10, 10), qprirect(10, 10, 20, 20)));
  EXPECT_EQ(r, qprirect(10, 10, 10, 10));
  EXPECT_FALSE(r.intersect(qprirect(0, 0, 10, 10), qprirect(11, 0, 20, 10)));
  EXPECT_EQ(r, qprirect(11, 0, 10, 10));  // stored anyway
  EXPECT_TRUE(r.unionRect(qprirect(0, 5, 1, 6), qprirect(3, 0, 4, 1)));
  EXPECT_EQ(r, qprirect(0, 0, 4, 6));
}

TEST(PrintRecords, PositionsCompareByTheirKind) {
  const qprirect r(1, 2, 3, 4);
  EXPECT_EQ(qpripos(kPosJob, qpripage{1, 1}, r), qpripos(kPosJob, qpripage{2, 9}, r));
  EXPECT_FALSE(qpripos(kPosContent, qpripage{1, 1}, r) == qpripos(kPosContent, qpripage{2, 1}, r));
  EXPECT_FALSE(qpripos(5, 1, 2, 3, 4) == qpripos(6, 1, 2, 3, 4));
  EXPECT_FALSE(qpripos(kPosJob, {}, r) == qpripos(kPosPaper, {}, r));
}

TEST(PrintRecords, FlagWordPacksTheThreeBytes) {
  PRIobjectStruct o;
  o.flags1 = 0x01;
  EXPECT_EQ(PRIpackObjectFlags(o), 2u);
  o.flags1 = 0x40;  // the ellipsis bit sits out of order
  EXPECT_EQ(PRIpackObjectFlags(o), 1024u);
  o.flags1 = 0;
  o.flags3 = 0x08;  // never stored
  EXPECT_EQ(PRIpackObjectFlags(o), 0u);
  o.flags1 = o.flags2 = 0xFF;
  o.flags3 = 0x87;
  const uint32_t word = PRIpackObjectFlags(o);
  EXPECT_EQ(word, 2097150u);
  PRIobjectStruct back;
  PRIunpackObjectFlags(word, back);
  EXPECT_EQ(back.flags1, 0xFF);
  EXPECT_EQ(back.flags2, 0xFF);
  EXPECT_EQ(back.flags3, 0x87);
}

TEST(PrintErrors, FormsAndTexts) {
  EXPECT_EQ(iPRIsetZemraError(0), 0u);
  EXPECT_EQ(iPRIsetZemraError(1201), 0x400004B1u);
  EXPECT_EQ(iPRIsetSysError(-5), 0x81FFFFFBu);
  EXPECT_EQ(PRIgetSysError(iPRIsetSysError(-5)), 0x10FFFFFBu);
  EXPECT_EQ(PRIgetZemraError(iPRIsetSysError(5)), 0u);

  str255 text, detail;
  EXPECT_EQ(PRIgetErrorText(0, text), 0);
  EXPECT_TRUE(text.empty());
  struct row {
    uint32_t code;
    int32_t prefix;
    const char* text;
  } rows[] = {
      {kPriErrNoPage, 1650, "print error: the page or section of an object cannot be found"},
      // Each code shows its own text, never that of another layer's error
      // with the same number.
      {kPriErrNoValue, 1650, "print error: a text or picture object has no value"},
      // A code the engine has no text for shows the prefix alone.
      {30, 1670, "printing failed: "},
      {kPriErrMemory, 1670, "printing failed: not enough memory to print"},
      {iPRIsetZemraError(1201), 1681, "error while printing: file not found"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(PRIgetErrorText(r.code, text), r.prefix) << r.code;
    EXPECT_EQ(text.view(), r.text) << r.code;
  }
  // The operating-system form takes the detail of the decoded number.
  EXPECT_EQ(PRIgetErrorText(0x80000025, text), 1680);
  str255 expected;
  rstr(1680, expected);
  rstr(37, detail);
  expected.insertstr(detail);
  EXPECT_EQ(text.view(), expected.view());
}

// A shell that keeps the texts of the messages it is asked to show.
class shownerrors : public appservice {
 public:
  void oktext(int32_t, const strxxx& text) override { shown.emplace_back(text.view()); }
  std::vector<std::string> shown;
};

// Showing an error: none and a cancel show nothing, an ordinary engine
// code is a message, and a sticky code or an error of the program's own,
// the system's or a plug-in's form stops the running method with its text.
TEST(PrintErrors, ShowingAnErrorMessagesOrStops) {
  shownerrors shell;
  appservice* before = setappservice(&shell);
  PRIshowError(0);
  PRIshowError(kPriErrCancel);
  EXPECT_TRUE(shell.shown.empty());

  str255 text;
  PRIshowError(kPriErrNoPage);
  PRIgetErrorText(kPriErrNoPage, text);
  ASSERT_EQ(shell.shown.size(), 1u);
  EXPECT_EQ(shell.shown[0], text.view());

  for (const uint32_t fatal : {kPriErrMemory, iPRIsetZemraError(1201), iPRIsetSysError(-5), kPriDeviceForm1 | (11u << 16) | 5u}) {
    PRIgetErrorText(fatal, text);
    try {
      PRIshowError(fatal);
      ADD_FAILURE() << std::hex << fatal << " returned";
    } catch (const zmfatal& e) {
      EXPECT_EQ(e.code(), 0) << std::hex << fatal;
      EXPECT_NE(fatalmessage(e).find(std::string(text.view())), std::string::npos) << std::hex << fatal;
    }
  }
  EXPECT_EQ(shell.shown.size(), 1u) << "a fatal error is not also a message";
  setappservice(before);
}

// The printing layer counts its users: it stays open until the last one
// closes it, and a close too many leaves it closed.
TEST(PrintLayer, OpeningsNestAndAnExtraCloseIsHarmless) {
  ASSERT_FALSE(ixPRIisOpen());
  PRIopen();
  EXPECT_EQ(ixPRIopen(), 0);
  ixPRIclose();
  EXPECT_TRUE(ixPRIisOpen());
  PRIclose();
  EXPECT_FALSE(ixPRIisOpen());
  ixPRIclose();
  EXPECT_FALSE(ixPRIisOpen());
  EXPECT_EQ(ixPRIopen(), 0);
  EXPECT_TRUE(ixPRIisOpen());
  PRIclose();
}

TEST(PrintLayer, ClearingMemoryZeroesJustTheBlock) {
  unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  PRIclearMem(bytes + 2, 4);
  const unsigned char expect[8] = {1, 2, 0, 0, 0, 0, 7, 8};
  EXPECT_EQ(std::memcmp(bytes, expect, sizeof bytes), 0);
  PRIclearMem(nullptr, 0);
}

// The byte bound of the page buffer: three pages of 600 KB each, two of
// them gone out, move those two to the buffer (the first still leaves
// more than a megabyte); the page still being filled stays, however big.
TEST_F(PrintJob, PagesPastAMegabyteMoveToTheBufferFirstOnesFirst) {
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  const std::string big(600 * 1024, 'x');
  for (int16_t p = 1; p <= 3; ++p) {
    ASSERT_EQ(PRIstartPage(job), 0u);
    ASSERT_EQ(text(big.c_str(), 0, 0, 10, kPosContent, 0, 0, p), 0u);
  }
  for (int32_t p = 1; p <= 2; ++p) iPRIpage(job, p)->flags |= PRIpageRow::kOut;
  ASSERT_EQ(sPRIbufferPages(job), 0u);
  EXPECT_FALSE(iPRIpage(job, 1)->inmemory);
  EXPECT_FALSE(iPRIpage(job, 2)->inmemory);
  EXPECT_TRUE(iPRIpage(job, 3)->inmemory);
  ASSERT_NE(job->buffer, nullptr);
  // Read back whole; though the bound is passed again, nothing moves: the
  // page asked for stays, and so does the one being filled.
  const std::vector<PRIobjectRow>* back = iPRIgetObjectsList(job, 1);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(textbytes(back->front().value, kCsetNative), big);
  EXPECT_TRUE(iPRIpage(job, 3)->inmemory);
  // Without a buffer file a buffered page cannot come back: 24.
  iPRIpage(job, 2)->buflength = 0;
  EXPECT_EQ(sPRIloadPage(job, 2), kPriErrBufferRead);
}

TEST_F(PrintJob, BadHandlesAnswerOneAndChangeNothing) {
  PRIjobStruct fake{};
  fake.tag = 0x12345678;
  for (PRIjobStruct* bad : {static_cast<PRIjobStruct*>(nullptr), &fake}) {
    EXPECT_EQ(PRIgetError(bad), kPriErrBadJob);
    EXPECT_EQ(PRIstartPage(bad), kPriErrBadJob);
    EXPECT_EQ(PRIendJob(bad), kPriErrBadJob);
    EXPECT_EQ(PRIselectProc(bad, &calls), nullptr);
  }
  EXPECT_EQ(fake.error, 0u);
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  PRIjobStruct* gone = job;
  EXPECT_EQ(end(), 0u);
  // A job once ended and destroyed is a stale handle.
  EXPECT_EQ(PRIgetError(gone), kPriErrBadJob);
  EXPECT_EQ(PRIstartPage(gone), kPriErrBadJob);
}

TEST_F(PrintJob, StartingAJobChecksLayerOwnerAndDevice) {
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  PRIclose();
  EXPECT_EQ(start(&d), kPriErrNotOpen);
  PRIopen();
  PRIparmStruct parms;
  parms.dest = &d;
  EXPECT_EQ(PRIstartJob(&parms), kPriErrNoProc);
  EXPECT_EQ(parms.version, kPriParmVersion);
  EXPECT_EQ(parms.job, nullptr);
  // The default destination is the screen: its window opens with the
  // first page.
  EXPECT_EQ(start(nullptr), 0u);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->dest->mDevice, kDevScreen);
  EXPECT_EQ(PRIkillJob(job), 0u);
  job = nullptr;
  // A device number no device has.
  PRIdestParmStruct none = d;
  none.mDevice = kDevLastBuiltin + 2;
  EXPECT_EQ(start(&none), kErrNoDevice);
  EXPECT_EQ(job, nullptr);
  // A text file without a name takes the default one (no dialog asks).
  d.mTextFile.setlen(0);
  ASSERT_EQ(start(&d), 0u);
  EXPECT_EQ(job->dest->mTextFile.view(), "output.txt");
  EXPECT_TRUE(d.mTextFile.empty());
}

TEST_F(PrintJob, StickyErrorsStopTheJobOthersDoNot) {
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  // An object relative to a missing section fails once.
  fldval v;
  v.setlong(1);
  PRIobjectStruct o;
  o.kind = kPriText;
  o.value = &v;
  o.pos = qpripos(77, 0, 0, 100, 100);
  EXPECT_EQ(PRIaddObject(job, &o), kPriErrNoPage);
  EXPECT_EQ(PRIgetError(job), 0u);
  EXPECT_EQ(text("ok", 0, 0, 5), 0u);
  PRIobjectStruct novalue;
  novalue.kind = kPriText;
  EXPECT_EQ(PRIaddObject(job, &novalue), kPriErrNoValue);
  EXPECT_EQ(PRIgetError(job), 0u);
  // A recorded code answers every later call.
  PRIsetError(job, kPriErrMemory);
  EXPECT_EQ(text("no", 0, 1, 5), kPriErrMemory);
  EXPECT_EQ(PRIstartPage(job), kPriErrMemory);
  EXPECT_EQ(PRIgetProc(job), nullptr);
  // The printing layer closed under a job.
  PRIsetError(job, 0);
  PRIclose();
  EXPECT_EQ(PRIgetError(job), kPriErrNotOpen);
  PRIopen();
  EXPECT_EQ(PRIgetProc(job), &calls);
}

TEST_F(PrintJob, SectionsSortedFoundGrownAndNested) {
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  for (int32_t id : {30, 10, 20}) {
    PRIsectionStruct s;
    s.ident = id;
    s.pos = qpripos(1000 * id, 2000, 1000 * id + 99, 2099);
    ASSERT_EQ(PRIcreateSection(job, &s), 0u);
  }
  ASSERT_EQ(job->sections.size(), 3u);
  EXPECT_EQ(job->sections[0].ident, 10);
  EXPECT_EQ(job->sections[1].ident, 20);
  EXPECT_EQ(job->sections[2].ident, 30);
  PRIsectionStruct dup;
  dup.ident = 20;
  EXPECT_EQ(PRIcreateSection(job, &dup), kPriErrDupSection);
  PRIsectionStruct missing;
  missing.ident = 40;
  EXPECT_EQ(PRIgetSectionInfo(job, &missing), kPriErrNoSection);
  EXPECT_EQ(PRIdeleteSection(job, 40), kPriErrSectionGone);
  // A section relative to another resolves through both.
  PRIsectionStruct inner;
  inner.ident = 50;
  inner.pos = qpripos(10, 100, 200, 300, 400);
  inner.flags = PRIsectionStruct::kGrowRight;
  ASSERT_EQ(PRIcreateSection(job, &inner), 0u);
  qpripos p(50, 1, 2, 3, 4);
  ASSERT_EQ(PRInormPos(job, &p), 0u);
  EXPECT_EQ(p.kind, kPosJob);
  EXPECT_EQ(p.rect, qprirect(10101, 2202, 10103, 2204));
  // Growing by (1, 1) changes nothing; by (51, 1) widens by 50, only to the
  // right since the section may not grow down.
  EXPECT_EQ(PRIgrowSection(job, 50, 1, 1), 0u);
  EXPECT_EQ(PRIgrowSection(job, 50, 51, 9), 0u);
  PRIsectionStruct got;
  got.ident = 50;
  ASSERT_EQ(PRIgetSectionInfo(job, &got), 0u);
  EXPECT_EQ(got.pos.rect, qprirect(100, 200, 350, 400));
  // Sections that refer to each other in a circle.
  PRIsectionStruct a, b;
  a.ident = 60, a.pos = qpripos(61, 0, 0, 9, 9);
  b.ident = 61, b.pos = qpripos(60, 0, 0, 9, 9);
  ASSERT_EQ(PRIcreateSection(job, &a), 0u);
  ASSERT_EQ(PRIcreateSection(job, &b), 0u);
  qpripos loop(60, 0, 0, 1, 1);
  EXPECT_EQ(PRInormPos(job, &loop), kPriErrNoSection);
  EXPECT_EQ(loop.kind, kPosSection);  // left as it was
}

TEST_F(PrintJob, MessagesFollowThePagedFlag) {
  struct row {
    uchar flags;
    const char* seen;
  } rows[] = {
      {kPaged, "1/1 17/1 18/1 1/2 17/2 18/2 65"},
      // Not paged: later pages get message 1 only, and no page its end.
      {PRIdestParmStruct::kLimitLine, "1/1 17/1 1/2 65"},
  };
  for (const row& r : rows) {
    calls.seen.clear();
    PRIdestParmStruct d = textdest(5, 20, r.flags);
    ASSERT_EQ(start(&d), 0u);
    ASSERT_EQ(PRIstartPage(job), 0u);
    ASSERT_EQ(PRIstartPage(job), 0u);
    EXPECT_EQ(end(), 0u);
    EXPECT_EQ(joined(calls.seen), r.seen) << int(r.flags);
  }
}

TEST_F(PrintJob, CharacterGridOfAnEmptyJob) {
  struct row {
    uchar flags;
    int32_t right, bottom;
  } rows[] = {
      {kPaged, 80 * kCell - 1, 66 * kLine - 1},
      {PRIdestParmStruct::kPaged, 1000 * kCell - 1, 66 * kLine - 1},
  };
  for (const row& r : rows) {
    PRIdestParmStruct d = textdest(66, 80, r.flags);
    ASSERT_EQ(start(&d), 0u);
    PRIpageStruct info;
    ASSERT_EQ(PRIgetPageInfo(job, &info), 0u);
    EXPECT_EQ(info.pageline, 0);
    EXPECT_EQ(info.printable, qprirect(0, 0, r.right, r.bottom));
    EXPECT_EQ(info.job, qprirect(0, 0, r.right, r.bottom));
    EXPECT_TRUE(info.header.isempty());
    EXPECT_EQ(end(), 0u);
  }
}

TEST_F(PrintJob, TextFileHoldsThePagesByteForByte) {
  PRIdestParmStruct d = textdest(5, 20, kPaged | PRIdestParmStruct::kFormFeed);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("Hello", 2, 1, 8), 0u);
  EXPECT_EQ(text("Right", 0, 3, 10, kPosContent, 0, 1), 0u);
  // Overwriting: the later text wins where they share columns, a gap
  // fills with blanks.
  EXPECT_EQ(text("abcdef", 0, 2, 6), 0u);
  EXPECT_EQ(text("XY", 2, 2, 2), 0u);
  EXPECT_EQ(text("Z", 10, 2, 1), 0u);
  // Centred: 5 characters in columns 14 to 23 start at 17, and the page
  // cuts them at its 20 columns.
  EXPECT_EQ(text("cntrd", 14, 1, 10, kPosContent, 0, 2), 0u);
  // Width from the text: not cut to its box, but to the line.
  EXPECT_EQ(text("0123456789012345678901234", 0, 4, 3, kPosContent, PRIobjectStruct::k1WidthFromContent), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  // Page 2 in job space: its top is page 1's height further down.
  EXPECT_EQ(text("P2", 0, 5, 2, kPosJob), 0u);
  fldval count;
  const char pc[] = "Page \x02 of \x01";
  count.setchar(kCsetNative, reinterpret_cast<const uchar*>(pc), 11, 0);
  PRIobjectStruct o;
  o.kind = kPriPageCount;
  o.value = &count;
  o.pos = qpripos(kPosContent, qpripage{1, 2}, qprirect(0, 2 * kLine, 20 * kCell - 1, 3 * kLine - 1));
  EXPECT_EQ(PRIaddObject(job, &o), 0u);
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path),
            "\n"
            "  Hello          cnt\n"
            "abXYef    Z\n"
            "     Right\n"
            "01234567890123456789\n"
            "\x0c"
            "P2\n"
            "\n"
            "Page 2 of 2\n"
            "\x0c");
}

TEST_F(PrintJob, HorizontalPagesLieSideBySide) {
  // Without a line limit a page is 1000 characters wide.
  PRIdestParmStruct d = textdest(2, 80, PRIdestParmStruct::kPaged);
  ASSERT_EQ(start(&d, PRIparmStruct::kHorzPages), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("L", 0, 0, 5), 0u);
  // Beyond the first page's right edge in job space: a second horizontal
  // page is made.
  EXPECT_EQ(text("J", 1002, 1, 5, kPosJob), 0u);
  EXPECT_EQ(job->pages[0].hcount, 1);
  // In the second page's own content area.
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("R"), 1, 0);
  PRIobjectStruct o;
  o.kind = kPriText;
  o.value = &v;
  o.pos = qpripos(kPosContent, qpripage{2, 1}, qprirect(kCell, 0, 3 * kCell - 1, kLine - 1));
  EXPECT_EQ(PRIaddObject(job, &o), 0u);
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path), "L" + std::string(1000, ' ') + "R\n" + std::string(1002, ' ') + "J\n");
  // Without the option the page is not widened.
  PRIdestParmStruct narrow = textdest(2, 80, PRIdestParmStruct::kPaged);
  ASSERT_EQ(start(&narrow), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("J", 1002, 1, 5, kPosJob), 0u);
  EXPECT_EQ(job->pages[0].hcount, 0);
  EXPECT_EQ(PRIaddObject(job, &o), kPriErrNoPage);
  EXPECT_EQ(end(), 0u);
}

TEST_F(PrintJob, LastPageEndsAtItsLastText) {
  PRIdestParmStruct d = textdest(66, 80, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("one", 10, 2, 5), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("two", 0, 2, 5, kPosContent, 0, 0, 2), 0u);
  EXPECT_EQ(end(), 0u);
  std::string page1 = "\n\n          one\n";
  for (int i = 3; i < 66; ++i) page1 += "\n";
  EXPECT_EQ(slurp(path), page1 + "\n\ntwo\n");
}

TEST_F(PrintJob, SlidingTextClosesUpItsLine) {
  PRIdestParmStruct d = textdest(5, 40, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  // Three boxes 5 cells wide holding 2 characters each.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(text("ab", 5 * i, 0, 5, kPosContent, PRIobjectStruct::k1Slides), 0u);
  EXPECT_EQ(PRIendSlide(job), 0u);
  EXPECT_EQ(text("cd", 5, 1, 5, kPosContent, PRIobjectStruct::k1Slides), 0u);
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path), "ababab\n     cd\n");
}

TEST_F(PrintJob, CutTextEndsInFullStops) {
  PRIdestParmStruct d = textdest(5, 40, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("abcdefghijklmnopq", 0, 0, 8, kPosContent, PRIobjectStruct::k1Ellipsis), 0u);
  EXPECT_EQ(text("abcdefgh", 0, 1, 8, kPosContent, PRIobjectStruct::k1Ellipsis), 0u);  // fits
  EXPECT_EQ(text("abcdefghijklmnopq", 0, 2, 8), 0u);  // cut without full stops
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path), "abcde...\nabcdefgh\nabcdefgh\n");
}

// Columns laid out in millimetres with 2 mm between them, as the list
// printer does, land on a grid of 2.54 mm cells: the gaps must not vanish
// and run the texts together, and the columns must stay lined up from row
// to row. Objects that touch keep their cells, as a fixed-width layout
// needs.
TEST_F(PrintJob, TextColumnsStayApartOnTheGrid) {
  PRIdestParmStruct d = textdest(5, 40, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  auto cell = [&](const char* s, int32_t left, int32_t width, int32_t row, uchar just = 0) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(left, row * kLine, left + width - 1, (row + 1) * kLine - 1));
    o.spec.just = just;
    return PRIaddObject(job, &o);
  };
  // Short texts: alone they would keep their cells.
  EXPECT_EQ(cell("$name", 2000, 18000, 0), 0u);
  EXPECT_EQ(cell("Sales", 22000, 28000, 0), 0u);
  EXPECT_EQ(cell("$desc", 52000, 18000, 0), 0u);
  // Texts that fill their cells move the columns after them, on every row;
  // the order they come in does not matter.
  EXPECT_EQ(cell("$modified", 52000, 18000, 1), 0u);
  EXPECT_EQ(cell("$classtype", 2000, 18000, 1), 0u);
  EXPECT_EQ(cell("kReportClass", 22000, 28000, 1), 0u);
  // A right-justified number with room after it moves nothing.
  EXPECT_EQ(cell("10", 2000, 4000, 2, 1), 0u);
  EXPECT_EQ(cell("close", 8000, 20000, 2), 0u);
  // Touching objects: the first is cut to its cells, the second stays.
  EXPECT_EQ(text("abcdefghijkl", 0, 3, 10), 0u);
  EXPECT_EQ(text("XYZ", 10, 3, 10), 0u);
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path),
            "$name    Sales        $desc\n"
            "$classty kReportClass $modifie\n"
            "10 close\n"
            "abcdefghijXYZ\n");
}

TEST_F(PrintJob, WrappedTextStopsAtItsBox) {
  struct row {
    uchar flags1;
    const char* out;
  } rows[] = {
      {PRIobjectStruct::k1Wrap, "one two\nthree four\nfive six\n"},
      {PRIobjectStruct::k1Wrap | PRIobjectStruct::k1HeightFromContent, "one two\nthree four\nfive six\nseven\n"},
  };
  for (const row& r : rows) {
    PRIdestParmStruct d = textdest(10, 40, kPaged);
    ASSERT_EQ(start(&d), 0u);
    ASSERT_EQ(PRIstartPage(job), 0u);
    EXPECT_EQ(text("one two three four five six seven", 0, 0, 10, kPosContent, r.flags1, 0, 1, 3), 0u);
    ASSERT_TRUE(iPRIgetObjectsList(job, 1) != nullptr);
    const auto& objects = *iPRIgetObjectsList(job, 1);
    ASSERT_FALSE(objects.empty());
    EXPECT_TRUE(objects.back().rec.flags2 & PRIobjectStruct::k2LastLine);
    for (const PRIobjectRow& line : objects) EXPECT_TRUE(line.rec.flags2 & PRIobjectStruct::k2WrappedLine);
    EXPECT_EQ(end(), 0u);
    EXPECT_EQ(slurp(path), r.out);
  }
}

TEST_F(PrintJob, TextFileIsRecreatedUnlessAppendedOrHeldOpen) {
  auto once = [&](uchar flags, const char* s) {
    PRIdestParmStruct d = textdest(5, 20, kPaged | flags);
    ASSERT_EQ(start(&d), 0u);
    ASSERT_EQ(PRIstartPage(job), 0u);
    EXPECT_EQ(text(s, 0, 0, 5), 0u);
    EXPECT_EQ(end(), 0u);
  };
  once(0, "one");
  once(0, "two");
  EXPECT_EQ(slurp(path), "two\n");
  once(PRIdestParmStruct::kAppend, "three");
  EXPECT_EQ(slurp(path), "two\nthree\n");
  // Held open on its own, the file takes both jobs and a direct send.
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  ASSERT_EQ(PRIopenDevice(&d), 0u);
  EXPECT_EQ(PRIopenDevice(&d), kPriErrDeviceBusy);
  once(0, "four");
  once(0, "five");
  const uchar direct[] = "six";
  EXPECT_EQ(PRIsendTextToDevice(kDevTextFile, direct, 3, 1, 0), 0u);
  EXPECT_EQ(PRIcloseDevice(kDevTextFile), 0u);
  EXPECT_EQ(PRIsendTextToDevice(kDevTextFile, direct, 3, 1, 0), kPriErrNotOpenDevice);
  EXPECT_EQ(slurp(path), "four\nfive\nsix\n");
}

TEST_F(PrintJob, PageRangeChoosesThePagesAndTheirOrder) {
  struct row {
    const char* range;
    int32_t pages;
    const char* out;
  } rows[] = {
      {"1-3,7,10-8", 10, "p1\np2\np3\np7\np10\np9\np8\n"},
      {"O1-6", 10, "p1\np3\np5\n"},
      {"e1-6", 10, "p2\np4\np6\n"},
      {"5-99", 7, "p5\np6\np7\n"},
      {"3,3", 4, "p3\np3\n"},
      // A letter without a number names page 0, which prints nothing.
      {"O", 4, ""},
      {"C", 4, ""},
  };
  for (const row& r : rows) {
    PRIdestParmStruct d = textdest(1, 20, kPaged);
    d.mPageRange.set(r.range, kCsetNative);
    ASSERT_EQ(start(&d), 0u);
    for (int16_t p = 1; p <= r.pages; ++p) {
      ASSERT_EQ(PRIstartPage(job), 0u);
      EXPECT_EQ(text(("p" + std::to_string(p)).c_str(), 0, 0, 5, kPosContent, 0, 0, p), 0u);
    }
    EXPECT_EQ(end(), 0u);
    EXPECT_EQ(slurp(path), r.out) << r.range;
  }
}

TEST_F(PrintJob, RedirectingSendsOnlyAnEndedJob) {
  PRIdestParmStruct d = textdest(1, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("once", 0, 0, 5), 0u);
  const std::string other = dir + "/other.txt";
  PRIdestParmStruct to = textdest(1, 20, kPaged);
  to.mTextFile.set(other.c_str(), kCsetNative);
  EXPECT_EQ(PRIredirectJob(job, &to), 0u);
  EXPECT_EQ(slurp(other), "");
  EXPECT_EQ(end(), 0u);
  EXPECT_EQ(slurp(path), "once\n");
  std::remove(other.c_str());
}

TEST_F(PrintJob, ClipboardTakesTheJobsTextWhenItCloses) {
  clipboardclear();
  clipboardput(kClipText, "before");
  clipboardfinish();
  PRIdestParmStruct d = textdest(2, 20, kPaged | PRIdestParmStruct::kFormFeed);
  d.mDevice = kDevClipboard;
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("a", 0, 0, 5), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("b", 1, 0, 5, kPosContent, 0, 0, 2), 0u);
  ASSERT_EQ(PRIejectPage(job, 1), 0u);
  // Nothing reaches the clipboard before the job ends.
  std::string got;
  ASSERT_TRUE(clipboardget(kClipText, got));
  EXPECT_EQ(got, "before");
  EXPECT_TRUE(PRIisDeviceOpen(kDevClipboard));
  EXPECT_EQ(end(), 0u);
  EXPECT_FALSE(PRIisDeviceOpen(kDevClipboard));
  ASSERT_TRUE(clipboardget(kClipText, got));
  // The clipboard is never paged: a page is the 66 lines of the grid of an
  // unpaged destination, whatever the destination asked; carriage
  // returns, and no form feed between pages.
  EXPECT_EQ(got, "a\r" + std::string(65, '\r') + " b\r");
  str15 eol;
  ASSERT_EQ(PRIgetDeviceEOLchars(kDevClipboard, eol), 0);
  EXPECT_EQ(eol.view(), "\r");
  const uchar data[] = "x";
  EXPECT_EQ(PRIsendDataToDevice(kDevClipboard, data, 1), kPriErrNotOpenDevice);
}

TEST_F(PrintJob, TextFileThatCannotBeMadeGivesTheOwnForm) {
  PRIdestParmStruct d = textdest(5, 20, kPaged);
  const std::string bad = dir + "/missing/out.txt";
  d.mTextFile.set(bad.c_str(), kCsetNative);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("x", 0, 0, 5), 0u);
  const uint32_t err = PRIejectPage(job, 0);
  EXPECT_EQ(err & 0xF0000000, kPriOwnForm);
  // Sticky: the job answers it from now on.
  EXPECT_EQ(PRIgetError(job), err);
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
}

// Jobs on the base device: geometry from the page setup, pages made on
// demand, objects carried over or kept on one page.
class PrintPlacement : public PrintJob {
 protected:
  void SetUp() override {
    PrintJob::SetUp();
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevBase;
    ASSERT_EQ(start(&dest), 0u);
    ASSERT_EQ(PRIstartPage(job), 0u);
    PRIpageStruct info;
    info.page = qpripage{1, 1};
    ASSERT_EQ(PRIgetPageInfo(job, &info), 0u);
    bottom = info.job.bottom;
  }
  uint32_t box(int32_t top, int32_t bot, uchar flags2 = 0, int32_t kind = kPriRect) {
    fldval v;
    v.setlong(1);
    PRIobjectStruct o;
    o.kind = kind;
    o.value = &v;
    o.flags2 = flags2;
    o.pos = qpripos(0, top, 1000, bot);
    return PRIaddObject(job, &o);
  }
  size_t count(int32_t page) {
    const auto* list = iPRIgetObjectsList(job, page);
    return list ? list->size() : 0;
  }
  PRIdestParmStruct dest;
  int32_t bottom = 0;
};

TEST_F(PrintPlacement, PageSetupGivesTheGeometry) {
  PRIpageStruct info;
  info.page = qpripage{1, 1};
  ASSERT_EQ(PRIgetPageInfo(job, &info), 0u);
  // Letter (8.5 by 11 inches) in print units, 1 cm in from every side.
  EXPECT_EQ(info.paper, qprirect(0, 0, 215899, 279399));
  EXPECT_EQ(info.printable, qprirect(10000, 10000, 205899, 269399));
  EXPECT_EQ(info.job, qprirect(0, 0, 195899, 259399));
  // Page 2 lies below page 1 in job space.
  ASSERT_EQ(PRIstartPage(job), 0u);
  info.page = qpripage{1, 2};
  ASSERT_EQ(PRIgetPageInfo(job, &info), 0u);
  EXPECT_EQ(info.job.top, 259400);
  // Converting to the page's own spaces and back.
  qpripos p(0, 259400 + 500, 100, 259400 + 600);
  ASSERT_EQ(PRIconvPos(job, &p, kPosPaper), 0u);
  EXPECT_EQ(p.page.v, 2);
  EXPECT_EQ(p.rect, qprirect(10000, 10500, 10100, 10600));
  ASSERT_EQ(PRIconvPos(job, &p, kPosJob), 0u);
  EXPECT_EQ(p.rect, qprirect(0, 259900, 100, 260000));
  qpripos nowhere(0, 5000000, 10, 5000010);
  EXPECT_EQ(PRIconvPos(job, &nowhere, kPosPaper), kPriErrNoPage);
}

TEST_F(PrintPlacement, ObjectsMakeTheirPages) {
  EXPECT_EQ(box(3 * 277002 + 10, 3 * 277002 + 20), 0u);
  EXPECT_EQ(iPRIgetPageCount(job), 4);
  EXPECT_EQ(count(4), 1u);
  // Pages 1 to 3 ended on the way.
  for (int32_t p = 1; p <= 3; ++p) EXPECT_TRUE(job->pages[static_cast<size_t>(p - 1)].flags & PRIpageRow::kEnded);
  // A negative top moves down to 0, keeping the height.
  EXPECT_EQ(box(-500, 1000), 0u);
  EXPECT_EQ((*iPRIgetObjectsList(job, 1))[0].rec.pos.rect.bottom, 1500);
}

TEST_F(PrintPlacement, OverhangIsCarriedOverOrKeptOnOnePage) {
  EXPECT_EQ(box(bottom - 100, bottom + 5000), 0u);
  EXPECT_EQ(box(bottom - 100, bottom + 5000, 0, kPriText), 0u);
  ASSERT_EQ(PRIejectPage(job, 1), 0u);
  EXPECT_TRUE(job->pages[0].flags & PRIpageRow::kOut);
  // The box goes on with the next page; the text does not.
  ASSERT_EQ(count(2), 1u);
  EXPECT_EQ((*iPRIgetObjectsList(job, 2))[0].rec.kind, kPriRect);
  EXPECT_EQ((*iPRIgetObjectsList(job, 2))[0].rec.pos.rect.top, bottom - 100);
  // Kept on one page, it starts the next page instead.
  EXPECT_EQ(box(2 * (bottom + 1) - 100, 2 * (bottom + 1) + 5000, PRIobjectStruct::k2KeepOnPage), 0u);
  ASSERT_EQ(count(3), 1u);
  EXPECT_EQ((*iPRIgetObjectsList(job, 3))[0].rec.pos.rect.top, 2 * (bottom + 1));
  // An ejected page takes no more objects.
  EXPECT_EQ(box(10, 20), kPriErrNoPage);
}

TEST_F(PrintPlacement, DeletedSectionHandsOnItsGrowthAndReleasesItsPage) {
  PRIsectionStruct s;
  s.ident = 1;
  s.pos = qpripos(0, 1000, 5000, 2000);
  s.flags = PRIsectionStruct::kGrowDown;
  ASSERT_EQ(PRIcreateSection(job, &s), 0u);
  fldval v;
  v.setlong(1);
  PRIobjectStruct follows;
  follows.kind = kPriRect;
  follows.value = &v;
  follows.flags1 = PRIobjectStruct::k1FollowGrowDown;
  follows.pos = qpripos(1, 0, 0, 100, 500);
  ASSERT_EQ(PRIaddObject(job, &follows), 0u);
  // Outside the section unless it may grow to take it.
  PRIobjectStruct below = follows;
  below.flags1 = 0;
  below.pos = qpripos(1, 0, 2000, 100, 2100);
  ASSERT_EQ(PRIaddObject(job, &below), 0u);
  EXPECT_EQ(count(1), 1u);
  below.flags2 = PRIobjectStruct::k2SectionGrows;
  ASSERT_EQ(PRIaddObject(job, &below), 0u);
  EXPECT_EQ(count(1), 2u);
  // The section grew by the part of the object below its last row but one
  // (its height 1001 to 2100).
  PRIsectionStruct got;
  got.ident = 1;
  ASSERT_EQ(PRIgetSectionInfo(job, &got), 0u);
  EXPECT_EQ(got.pos.rect.bottom, 3099);
  // The page waits while the section touches it.
  ASSERT_EQ(PRIejectPage(job, 1), 0u);
  EXPECT_TRUE(job->pages[0].flags & PRIpageRow::kWaiting);
  EXPECT_FALSE(job->pages[0].flags & PRIpageRow::kOut);
  ASSERT_EQ(PRIdeleteSection(job, 1), 0u);
  EXPECT_TRUE(job->pages[0].flags & PRIpageRow::kOut);
}

TEST_F(PrintPlacement, DeletedSectionFixesItsObjects) {
  PRIsectionStruct s;
  s.ident = 1;
  s.pos = qpripos(0, 1000, 5000, 2000);
  s.flags = PRIsectionStruct::kGrowDown | PRIsectionStruct::kGrowRight;
  ASSERT_EQ(PRIcreateSection(job, &s), 0u);
  ASSERT_EQ(PRIgrowSection(job, 1, 301, 201), 0u);  // 300 wider, 200 higher
  fldval v;
  v.setlong(1);
  PRIobjectStruct o;
  o.kind = kPriRect;
  o.value = &v;
  o.flags1 = PRIobjectStruct::k1FollowGrowDown | PRIobjectStruct::k1FollowGrowRight;
  o.pos = qpripos(1, 10, 20, 110, 120);
  ASSERT_EQ(PRIaddObject(job, &o), 0u);
  ASSERT_EQ(PRIdeleteSection(job, 1), 0u);
  const PRIobjectRow& row = (*iPRIgetObjectsList(job, 1))[0];
  EXPECT_EQ(row.rec.pos.kind, kPosJob);
  EXPECT_EQ(row.rec.pos.rect, qprirect(10, 1020, 410, 1320));
  EXPECT_EQ(row.rec.flags1 & (PRIobjectStruct::k1FollowGrowDown | PRIobjectStruct::k1FollowGrowRight), 0);
}

}  // namespace

namespace {

// A footer that runs over the page's bottom, added when page 1 ends.
class overflowing final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    const auto* page = static_cast<const PRIpageStruct*>(lparam);
    if (page) seen.push_back(std::to_string(message) + "/" + std::to_string(page->page.v));
    if (message == kPriMsgEndPage && page->page.v == 1) {
      fldval v;
      v.setlong(1);
      PRIobjectStruct o;
      o.kind = kPriRect;
      o.value = &v;
      o.pos = qpripos(0, page->job.bottom + 10, 100, page->job.bottom + 20);
      added = PRIaddObject(job, &o);
    }
    return 0;
  }
  std::vector<std::string> seen;
  uint32_t added = 99;
};

TEST_F(PrintPlacement, FooterRunningOverTheBottomEndsThePageOnce) {
  overflowing footer;
  PRIselectProc(job, &footer);
  ASSERT_EQ(PRIendPage(job), 0u);
  EXPECT_EQ(footer.added, 0u);
  // The footer's object made page 2, which ended in turn; page 1 sent its
  // end once.
  EXPECT_EQ(joined(footer.seen), "18/1 1/2 17/2 18/2");
  EXPECT_EQ(iPRIgetPageCount(job), 2);
  EXPECT_TRUE(job->pages[0].flags & PRIpageRow::kEnded);
  EXPECT_EQ(count(2), 1u);
  PRIselectProc(job, &calls);
}

TEST_F(PrintPlacement, PositionsOnNoPageAreRefused) {
  fldval v;
  v.setlong(1);
  PRIobjectStruct o;
  o.kind = kPriRect;
  o.value = &v;
  for (int16_t page : {int16_t{0}, int16_t{-3}}) {
    o.pos = qpripos(kPosContent, qpripage{1, page}, qprirect(0, 0, 10, 10));
    EXPECT_EQ(PRIaddObject(job, &o), kPriErrNoPage) << page;
  }
  EXPECT_EQ(iPRIgetPageCount(job), 1);
  EXPECT_EQ(PRIgetError(job), 0u);
}

TEST_F(PrintJob, JobSpaceBeyondTheLastPageNumberIsOnNoPage) {
  // One line to the page.
  PRIdestParmStruct d = textdest(1, 20, kPaged);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  EXPECT_EQ(text("x", 0, INT16_MAX + 10, 5, kPosJob), kPriErrNoPage);
  EXPECT_EQ(iPRIgetPageCount(job), INT16_MAX - 1);
  EXPECT_EQ(text("y", 0, INT16_MAX - 2, 5, kPosJob), 0u);
  EXPECT_EQ(end(), 0u);
  const std::string out = slurp(path);
  EXPECT_EQ(out.size(), static_cast<size_t>(INT16_MAX - 2 + 2));
  EXPECT_EQ(out.substr(out.size() - 2), "y\n");
}


// A picture that takes its size from its content gets its bounds at its
// resolutions (0: 72 to the inch); keeping its size, it keeps the one
// given. A picture no one can size and a pixel map in a value are refused.
TEST_F(PrintJob, PicturesTakeTheirSizeFromTheirBounds) {
  HPIXMAP pm = GDIcreateHPIXMAP(40, 20, 32);
  ownedhandle picture;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, picture.h));
  GDIdeleteHPIXMAP(pm);
  // A saved job keeps every object (a text device keeps text only).
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = kDevDisk;
  const std::string saved = dir + "/pictures.rep";
  d.mDiskFile.set(saved.c_str(), kCsetNative);
  ASSERT_EQ(start(&d), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval good, junk;
  good.setbinary(kPicture, picture.h.data(), picture.h.used(), 0);
  const uchar bytes[] = {1, 2, 3};
  junk.setbinary(kPicture, bytes, 3, 0);
  const struct {
    int32_t kind;
    fldval* value;
    uchar flags1, flags3;
    int32_t hres, vres;
    uint32_t err;
    int32_t width, height;  // of the object placed
  } cases[] = {
      {kPriPicture, &good, PRIobjectStruct::k1WidthFromContent | PRIobjectStruct::k1HeightFromContent, 0, 72, 144, 0,
       14111, 3528},
      {kPriPicture, &good, PRIobjectStruct::k1WidthFromContent, 0, 0, 0, 0, 14111, 1000},
      {kPriPicture, &good, PRIobjectStruct::k1HeightFromContent, PRIobjectStruct::k3KeepSize, 72, 72, 0, 2000, 1000},
      {kPriPicture, &junk, PRIobjectStruct::k1WidthFromContent, 0, 72, 72, kPriErrNoValue, 0, 0},
      {kPriBitmap, &good, PRIobjectStruct::k1WidthFromContent, 0, 72, 72, kPriErrNoValue, 0, 0},
      {kPriPicture, nullptr, 0, 0, 72, 72, kPriErrNoValue, 0, 0},
  };
  size_t placed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << int(c.flags1) << " err " << c.err);
    PRIobjectStruct o;
    o.kind = c.kind;
    o.value = c.value;
    o.flags1 = c.flags1;
    o.flags3 = c.flags3;
    o.hres = c.hres;
    o.vres = c.vres;
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(100, 200, 2099, 1199));
    EXPECT_EQ(PRIaddObject(job, &o), c.err);
    if (c.err != 0) continue;
    const PRIpageRow* page = iPRIpage(job, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->objects.size(), ++placed);
    const qprirect& r = page->objects.back().rec.pos.rect;
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.width(), c.width);
    EXPECT_EQ(r.height(), c.height);
  }
  PRIkillJob(job);
  job = nullptr;
  std::remove(saved.c_str());
}

}  // namespace
