// A page setup's driver information: the resolution chosen from what a
// printer offers, the stored form ("CARB", two lengths, print settings and
// page format as CUPS options) read back into equal items, and the stored
// forms refused with the setup left as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/cupsdests.h"
#include "print/pagesetup.h"
#include "print/paptable.h"
#include "print/pridriver.h"
#include "print/prijob.h"

namespace {

std::string bytesOf(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

fldval binary(const std::string& bytes) {
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  return v;
}

std::string header(uint32_t signature, uint32_t s, uint32_t f) {
  std::string out;
  for (uint32_t v : {signature, s, f})
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  return out;
}

TEST(DriverInfo, TheFinestSquareResolutionUpTo600) {
  struct row {
    std::vector<CUPSresolution> offered;
    int32_t chosen;
  };
  const row rows[] = {
      {{{300, 300}, {600, 600}, {1200, 1200}}, 600},
      {{{600, 300}, {360, 360}, {180, 180}}, 360},
      {{{1200, 1200}}, 450},  // none fits: the one in force stays
      {{}, 450},
  };
  for (const row& r : rows) EXPECT_EQ(PRIbestResolution(r.offered, 450), r.chosen);
}

class StoredDriverInfo : public ::testing::Test {
 protected:
  void SetUp() override { PRIopen(); }
  void TearDown() override { PRIclose(); }
};

TEST_F(StoredDriverInfo, ItemsComeBackFromTheStoredForm) {
  PRIpageSetup s;
  ASSERT_TRUE(PRIsetPageSetupItem(&s, kPagePaper, 10));  // A4
  s.orientation = 2;
  s.scale = 80;
  s.copies = 3;
  s.drv.hres = s.drv.vres = 300;
  fldval v;
  ASSERT_EQ(xPRIflattenDriverInfo(&s, &v), 0);
  EXPECT_EQ(v.gettype(), kBinary);
  const std::string bytes = bytesOf(v);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "CARB");
  const std::string settings = "copies=3 printer-resolution=300dpi";
  const std::string format = "media=iso_a4_210x297mm orientation-requested=4 scaling=80";
  EXPECT_EQ(bytes, header(kDrvCarb, static_cast<uint32_t>(settings.size()), static_cast<uint32_t>(format.size())) +
                       settings + format);
  int32_t size = 0;
  EXPECT_EQ(xPRIgetFlattDriverInfoSize(&s, &size), 0);
  EXPECT_EQ(size, static_cast<int32_t>(bytes.size()));

  PRIpageSetup read;  // letter, portrait, 100 %, one copy
  ASSERT_EQ(xPRIunflattenDriverInfo(&read, &v), 0);
  EXPECT_EQ(read.paper, 10) << "a paper within 2 mm of the table's takes its entry";
  EXPECT_EQ(read.width, s.width);
  EXPECT_EQ(read.height, s.height);
  EXPECT_EQ(read.orientation, 2);
  EXPECT_EQ(read.scale, 80);
  EXPECT_EQ(read.copies, 3);
  EXPECT_EQ(read.drv.hres, 300);
  EXPECT_EQ(read.drv.signature, kDrvCarb);
}

TEST_F(StoredDriverInfo, APaperOfNoEntryKeepsItsSize) {
  const std::string format = "media=custom_100x150mm_100x150mm";
  PRIpageSetup read;
  fldval v = binary(header(kDrvCarb, 0, static_cast<uint32_t>(format.size())) + format);
  ASSERT_EQ(xPRIunflattenDriverInfo(&read, &v), 0);
  EXPECT_EQ(read.paper, kPaperOther);
  EXPECT_EQ(read.width, 3937);   // 100 mm in thousandths of an inch
  EXPECT_EQ(read.height, 5906);  // 150 mm
}

TEST_F(StoredDriverInfo, DamagedFormsAreRefusedAndChangeNothing) {
  const std::string settings = "copies=2";
  const struct {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"too short", "CARB"},
      {"an older build's record", header(kDrvMac, 0, 0) + "xxxx"},
      {"another signature", header(0x58585858, 0, 0)},
      {"lengths past the end", header(kDrvCarb, 100, 0) + settings},
      {"bytes beyond the lengths", header(kDrvCarb, 0, 0) + settings},
      {"a value out of range", header(kDrvCarb, 8, 0) + "copies=0"},
      {"an unknown medium", header(kDrvCarb, 0, 11) + "media=bogus"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    PRIpageSetup s;
    s.copies = 5;
    fldval v = binary(r.bytes);
    EXPECT_EQ(xPRIunflattenDriverInfo(&s, &v), static_cast<int16_t>(kPriErrBadDriver));
    EXPECT_EQ(s.copies, 5);
    EXPECT_EQ(s.paper, 1);
  }
  PRIpageSetup empty;
  empty.drv.signature = 0;
  fldval v;
  EXPECT_EQ(xPRIflattenDriverInfo(&empty, &v), static_cast<int16_t>(kPriErrBadDriver));
  int32_t size = 7;
  EXPECT_EQ(xPRIgetFlattDriverInfoSize(&empty, &size), static_cast<int16_t>(kPriErrBadDriver));
  EXPECT_EQ(size, 0);
}

// A measured paper takes the closest entry within 2 mm on both sides: a
// real A4 matches the smaller entry 9 first, then entry 10 closer on both
// sides; 2 mm off every entry is a paper of its own size.
TEST(PaperTable, AMeasuredPaperTakesTheClosestEntry) {
  const struct {
    int32_t width, length, code;
  } rows[] = {
      {209903, 297039, 10},  // 595 by 842 points
      {209760, 296540, 9},
      {211999, 297000, 10},
      {212000, 297000, kPaperOther},
      {210000, 299000, kPaperOther},
      {215900, 279400, 1},  // letter's first code, not its later copies
      {176000, 125000, 35},
      {100000, 150000, kPaperOther},
      {0, 0, kPaperOther},
  };
  for (const auto& r : rows) EXPECT_EQ(PRIpaperOfUnits(r.width, r.length), r.code) << r.width << " x " << r.length;
}

// A code names a paper when it is 1 to 255 and its entry has both sides;
// outside that range the sizes are entry 0's (letter).
TEST(PaperTable, TheSizesOfACode) {
  const struct {
    int32_t code;
    bool named;
    int32_t width, length;
  } rows[] = {
      {9, true, 209760, 296540},  {10, true, 210000, 297000}, {255, true, 209761, 305011},
      {69, false, 0, 0},          {251, false, 0, 0},         {0, false, 215900, 279400},
      {256, false, 215900, 279400}, {-1, false, 215900, 279400}, {kPaperOther, false, 215900, 279400},
  };
  for (const auto& r : rows) {
    int32_t width = -1, length = -1;
    EXPECT_EQ(ixPRIgetWinPaperSize(r.code, &width, &length), r.named) << r.code;
    EXPECT_EQ(width, r.width) << r.code;
    EXPECT_EQ(length, r.length) << r.code;
  }
  // A page setup takes only named papers, in its own thousandths of an inch.
  PRIpageSetup s;
  EXPECT_TRUE(PRIsetPageSetupItem(&s, kPagePaper, 66));  // A2
  EXPECT_EQ(s.width, 16535);
  EXPECT_EQ(s.height, 23386);
  EXPECT_FALSE(PRIsetPageSetupItem(&s, kPagePaper, 69));
  EXPECT_EQ(s.paper, 66);
}

// The line a stored setup's driver list is read from: the last of this
// platform's, else the first "MACE", else the first "MAC ".
TEST(DriverInfo, TheBestDriverLine) {
  const struct {
    std::vector<uint32_t> signatures;
    int32_t best;
  } rows[] = {
      {{kDrvMac, kDrvCarb, kDrvMace, kDrvCarb}, 4},
      {{kDrvMac, kDrvMace, kDrvMace}, 2},
      {{0x58585858, kDrvMac}, 2},
      {{0x58585858}, 0},
      {{}, 0},
  };
  for (const auto& r : rows) {
    lsttype* list = lsttype::create(nullptr);
    for (ffttype type : {kInteger, kBinary}) {
      finfotype column;
      column.type = type;
      list->addcol(0, column, nullptr);
    }
    for (uint32_t sig : r.signatures) {
      int32_t line = 0;
      ASSERT_EQ(list->insline(line), 0);
      fldval v;
      v.setlong(static_cast<int32_t>(sig));
      list->putcval(line, 1, v);
    }
    EXPECT_EQ(ixPRIfindBestDriver(list), r.best);
    delete list;
  }
  EXPECT_EQ(ixPRIfindBestDriver(nullptr), 0);
}

TEST(DriverInfoClosed, TheEventLoopRunsWithPrintingClosed) {
  PRIopen();
  PRIopen();
  bool openInside = true;
  ixPRIeventLoop([&] { openInside = ixPRIisOpen(); });
  EXPECT_FALSE(openInside);
  EXPECT_TRUE(ixPRIisOpen());
  PRIclose();
  EXPECT_TRUE(ixPRIisOpen()) << "the count was 2 again";
  PRIclose();
  EXPECT_FALSE(ixPRIisOpen());
}

TEST(DriverInfoClosed, EveryCallNeedsPrintingOpen) {
  ASSERT_FALSE(ixPRIisOpen());
  PRIpageSetup s;
  fldval v;
  int32_t n = 0;
  EXPECT_EQ(xPRIflattenDriverInfo(&s, &v), static_cast<int16_t>(kPriErrNotOpen));
  EXPECT_EQ(xPRIunflattenDriverInfo(&s, &v), static_cast<int16_t>(kPriErrNotOpen));
  EXPECT_EQ(xPRIgetFlattDriverInfoSize(&s, &n), static_cast<int16_t>(kPriErrNotOpen));
  EXPECT_EQ(xPRIgetDriverSigniture(nullptr, &n), static_cast<int16_t>(kPriErrNotOpen));
  PRIopen();
  EXPECT_EQ(xPRIgetDriverSigniture(nullptr, &n), 0);
  EXPECT_EQ(static_cast<uint32_t>(n), kDrvCarb);
  PRIclose();
}

}  // namespace
