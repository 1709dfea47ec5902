// The component SDK on its own, linked without the program: its strings and
// number texts, regions and memory, rectangles, keys and paths, string
// resources read from a bundle folder, the default message handling and
// the release of a plug-in's parameter records.

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "sdk/zemrasdk.h"

namespace {

std::string text(const strxxx& s) { return std::string(reinterpret_cast<const char*>(s.chars()), s.len()); }

// ---------------------------------------------------------------- strings

TEST(SdkStrings, CapacityCutsAndInsertsOnlyWhatFits) {
  str15 fifteen("abcdefghijklmnopqrst");
  EXPECT_EQ(text(fifteen), "abcdefghijklmno");
  struct one {
    int capacity;
    const char* expected;
  };
  for (const one& c : {one{3, "a$c"}, one{4, "a$c"}, one{5, "aXYc"}}) {
    str255 result;
    if (c.capacity == 3) {
      strfixed<3> s("a$c");
      s.insertStr(str15("XY"));
      result = s;
    } else if (c.capacity == 4) {
      strfixed<4> s("a$c");
      s.insertStr(str15("XY"));
      result = s;
    } else {
      strfixed<5> s("a$c");
      s.insertStr(str15("XY"));
      result = s;
    }
    EXPECT_EQ(text(result), c.expected) << c.capacity;
  }
}

TEST(SdkStrings, ComparingAndCase) {
  EXPECT_LT(str15("abc").compare(str15("abd")), 0);
  EXPECT_EQ(str15("ab").compare(str15("abc")), -1);
  EXPECT_EQ(str15("abc").compare(str15("ab")), 1);
  EXPECT_EQ(uprCmp(reinterpret_cast<const uint8_t*>("abc"), reinterpret_cast<const uint8_t*>("ABC"), 3), 0);
  EXPECT_EQ(str15("abc").uprCmp(str15("ABD")), -1);
  str15 s("\x8a" "bc");  // a with diaeresis in the program's character set
  s.upps();
  EXPECT_EQ(text(s), "\x80" "BC");
  gStrFreeMem();
  EXPECT_FALSE(gStrTablesMade());
  EXPECT_EQ(uppC(uint8_t('q')), 'Q');
  EXPECT_TRUE(gStrTablesMade());
}

TEST(SdkStrings, WholeNumbersAsText) {
  str31 t;
  qlongToString(-2147483647, t);
  EXPECT_EQ(text(t), "-2147483647");
  int32_t n = 99;
  EXPECT_FALSE(stringToQlong(str15("12a"), n));
  EXPECT_EQ(n, 0);
  str15 grouped;
  grouped.concat(uint8_t(' '));
  grouped.concat(uint8_t('1'));
  grouped.concat(gEXTcoch);
  grouped.concat(str15("234 "));
  ASSERT_TRUE(stringToQlong(grouped, n));
  EXPECT_EQ(n, 1234);
}

TEST(SdkStrings, RealNumbersAsText) {
  struct one {
    double value;
    int16_t decimals, digits;
    const char* expected;
  };
  const one cases[] = {
      {2.675, 2, 10, "2.68"},
      {0.00123, kFloatingDecimals, 10, "0.00123"},
      {12300, kFloatingDecimals, 3, "1.23e4"},
      {-5, kFloatingDecimals, 3, "-5"},
  };
  for (const one& c : cases) {
    str31 t;
    qrealToString(c.value, c.decimals, t, c.digits);
    EXPECT_EQ(text(t), c.expected) << c.value;
  }
  const uint8_t point = gEXTdpch;
  gEXTdpch = ',';
  str31 t;
  qrealToString(2.675, 2, t, 10);
  EXPECT_EQ(text(t), "2,68");
  gEXTdpch = point;
  double x = 0;
  int16_t dp = 0;
  ASSERT_TRUE(stringToQreal(str15("1.5e3"), x, dp));
  EXPECT_EQ(x, 1500);
  EXPECT_EQ(dp, kFloatingDecimals);
  EXPECT_FALSE(stringToQreal(str15("1.2.3"), x, dp));
  EXPECT_FALSE(stringToQreal(str15("-"), x, dp));
}

TEST(SdkStrings, PlatformTextAndBack) {
  const char* utf8 = "caf\xc3\xa9 \xe2\x82\xac";  // café and a euro sign
  uint8_t roman[16] = {};
  const int32_t n = CHRutf8ToRoman(reinterpret_cast<const uint8_t*>(utf8), static_cast<int32_t>(std::strlen(utf8)),
                                   roman, sizeof roman);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(roman[3], 0x8e);  // e acute
  uint8_t back[32] = {};
  const int32_t m = CHRromanToUtf8(roman, 4, back, sizeof back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), static_cast<size_t>(m)), "caf\xc3\xa9");
}

// ---------------------------------------------------------------- regions and memory

TEST(SdkRegions, AnOwnerEntersAgainAndFreesOnItsLastLeave) {
  EXPECT_EQ(QMPEnterCriticalRegion(nullptr, 0), kMPInvalidID);
  EXPECT_EQ(QMPExitCriticalRegion(nullptr), kMPInvalidID);
  CriticalRegionStruct* region = nullptr;
  ASSERT_EQ(QMPCreateCriticalRegion(&region), 0);
  ASSERT_EQ(QMPEnterCriticalRegion(region, kDurationForever), 0);
  ASSERT_EQ(QMPEnterCriticalRegion(region, kDurationForever), 0);
  EXPECT_EQ(QMPRegionCount(region), 2);
  int32_t other = 1;
  std::thread waiter([&] { other = QMPEnterCriticalRegion(region, kDurationImmediate); });
  waiter.join();
  EXPECT_EQ(other, kMPTimeout);
  ASSERT_EQ(QMPExitCriticalRegion(region), 0);
  EXPECT_NE(QMPRegionOwner(region), 0u);
  ASSERT_EQ(QMPExitCriticalRegion(region), 0);
  EXPECT_EQ(QMPRegionOwner(region), 0u);
  std::thread taker([&] {
    other = QMPEnterCriticalRegion(region, kDurationImmediate);
    if (other == 0) QMPExitCriticalRegion(region);
  });
  taker.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(QMPDeleteCriticalRegion(region), 0);
}

TEST(SdkRegions, AScopeLeavesOnce) {
  {
    threadCritical none(false);
    none.clear();
    EXPECT_FALSE(none.entered());
  }
  threadCritical scope(false);
  scope.set();
  scope.set();
  EXPECT_EQ(QMPRegionCount(ECOcriticalSection()), 1);
  scope.clear();
  EXPECT_EQ(QMPRegionCount(ECOcriticalSection()), 0);
  scope.clear();
  EXPECT_EQ(QMPRegionCount(ECOcriticalSection()), 0);
}

TEST(SdkMemory, ScansComparesAndMoves) {
  const uint8_t abxcd[] = {'a', 'b', 'x', 'c', 'd'};
  EXPECT_EQ(MEMcharScanf(1, 5, 'x', abxcd), 2);
  const uint8_t aaa[] = {'a', 'a', 'a'};
  EXPECT_EQ(MEMcharScanf(0, 3, 'a', aaa), 3);
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(MEMcharScanf(1, -3, 'a', abc + 2), -2);
  EXPECT_LT(MEMmemcmp("ab", "ac", 2), 0);
  EXPECT_EQ(MEMmemcmp("ab", "ac", 1), 0);
  char buf[] = "hello";
  MEMmovel(buf, buf, 5);
  MEMmover(nullptr, buf, 5);
  MEMmovel(buf, nullptr, 5);
  EXPECT_STREQ(buf, "hello");
  MEMmover(buf, buf + 1, 4);  // overlapping, backwards
  EXPECT_STREQ(buf, "hhell");
}

TEST(SdkMemory, HandlesCountTheirLocks) {
  MEMhandle h = MEMglobalAlloc(16, true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MEMglobalSize(h), 18);  // the data and the two count bytes
  for (int i = 0; i < 16; ++i) EXPECT_EQ(MEMglobalData(h)[i], 0);
  MEMglobalLock(h);
  MEMglobalLock(h);
  EXPECT_EQ(MEMglobalLockCount(h), 2);
  MEMglobalUnlock(h);
  EXPECT_EQ(MEMglobalLockCount(h), 1);
  MEMglobalFree(h);
  // A block of no bytes is a block: cleared and freed like any other (the
  // plug-in's operator new takes its blocks from ECOalloc).
  auto* zero = static_cast<uint8_t*>(ECOalloc(0));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero[0], 0);
  ECOfree(zero);
  void* none = ::operator new(0);
  EXPECT_NE(none, nullptr);
  ::operator delete(none);
}

// ---------------------------------------------------------------- rectangles, keys, paths

TEST(SdkPlatform, Rectangles) {
  qrect a{0, 0, 10, 10}, b{10, 0, 20, 10}, r{};
  // Coordinates include their edges: the shared edge is one unit high.
  EXPECT_TRUE(GDIintersectRect(&r, &a, &b));
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.bottom, 10);
  qrect far{30, 30, 40, 40};
  EXPECT_FALSE(GDIintersectRect(&r, &a, &far));
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 10);
  qrect u = a;
  ASSERT_TRUE(GDIunionRect(&u, &u, &b));
  EXPECT_EQ(u.bottom, 20);
  EXPECT_EQ(u.top, 0);
  const qrect maximised{0, 0, 100, 200}, tracking{10, 20, 300, 400};
  WNDminMaxInfo info(&maximised, &tracking);
  EXPECT_EQ(info.maxSizeV, 100);
  EXPECT_EQ(info.maxSizeH, 200);
  EXPECT_EQ(info.maxPositionV, 0);
  EXPECT_EQ(info.minTrackV, 10);
  EXPECT_EQ(info.minTrackH, 20);
  EXPECT_EQ(info.maxTrackV, 300);
  EXPECT_EQ(info.maxTrackH, 400);
}

TEST(SdkPlatform, KeysAndPaths) {
  qkey k('a', true, true, true);
  EXPECT_EQ(uint32_t(k.flags), 0x1E00u);  // a copy: the member is misaligned
  EXPECT_EQ(k.getKeyStateValue(), 7);
  k.uppc();
  EXPECT_EQ(k.character, 'A');
  str255 folder("x"), name("y");
  ECOosxGetDirPathAndFileNameFromPath(str255("disk:folder:file"), folder, name);
  EXPECT_EQ(text(folder), "disk:folder");
  EXPECT_EQ(text(name), "file");
  ECOosxGetDirPathAndFileNameFromPath(str255("nocolon"), folder, name);
  EXPECT_EQ(text(folder), "");
  EXPECT_EQ(text(name), "");
  FSRefPath ref;
  str255 trailing("disk:folder:");
  EXPECT_EQ(ECOosxCreateFile(trailing, ref), 1);
}

// ---------------------------------------------------------------- resources

class SdkResources : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("zemra-sdkres-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Localizable.strings") << "COMP_RES_1000 = first\nCOMP_RES_1001 = COMP_RES_1001\n"
                                               << "COMP_RES_1002 = a text longer than fifteen\n"
                                               << "COMP_RES_31020 = VER 3 14\n";
    std::snprintf(lib.folder, sizeof lib.folder, "%s", dir.c_str());
    folder = dir.string();
    bundle.size = sizeof bundle;
    bundle.folder = folder.c_str();
    lib.bundle = &bundle;
    RESforgetStrings();
  }
  void TearDown() override {
    RESforgetStrings();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::string folder;
  EXTbundleRef bundle{};
  HINSTANCEstruct lib;
};

TEST_F(SdkResources, StringsComeFromTheBundlesTable) {
  str255 s;
  EXPECT_EQ(RESloadString(&lib, 1000, s), 5);
  EXPECT_EQ(text(s), "first");
  // A text that is its own key is missing, as is a key without a line.
  EXPECT_LE(RESloadString(&lib, 1001, s), 0);
  EXPECT_LE(RESloadString(&lib, 1999, s), 0);
  EXPECT_EQ(text(s), "");
  str15 cut;
  RESloadString(&lib, 1002, cut);
  EXPECT_EQ(cut.len(), 15);
  EXPECT_EQ(ECOreturnVersion(&lib), (3 << 16) | 14);
}

// The table's lines as a bundle's strings file writes them: comments and
// lines without "=" say nothing, blanks and a carriage return around a key
// or text go, a text keeps an "=" of its own, and the last line needs no
// line end; a key given twice has its later text.
TEST_F(SdkResources, StringsFileLinesAreReadLikeThis) {
  std::ofstream(dir / "Localizable.strings", std::ios::trunc)
      << "# COMP_RES_2000 = commented out\n\n  COMP_RES_2001   =  spaced  \r\nCOMP_RES_2002 no sign\n"
      << "COMP_RES_2005 = earlier\nCOMP_RES_2003 = a = b\nCOMP_RES_2005 = later\nCOMP_RES_2004 = last";
  RESforgetStrings();
  const struct {
    int32_t id;
    const char* text;  // null: no text
  } cases[] = {{2000, nullptr}, {2001, "spaced"}, {2002, nullptr}, {2003, "a = b"}, {2004, "last"}, {2005, "later"}};
  for (const auto& c : cases) {
    str255 s;
    const int32_t n = RESloadString(&lib, c.id, s);
    if (c.text) {
      EXPECT_EQ(text(s), c.text) << c.id;
    } else {
      EXPECT_LE(n, 0) << c.id;
    }
  }
}

TEST_F(SdkResources, OpensOfTheResourceFileNest) {
  std::filesystem::create_directories(dir / "xcomp.rsrc");
  EXPECT_NE(RESopenResourceFork(&lib), 0);
  RESopenResourceFork(&lib);
  EXPECT_EQ(lib.resourceCount, 2);
  REScloseResourceFork(&lib);
  REScloseResourceFork(&lib);
  EXPECT_EQ(lib.resourceCount, 0);
  EXPECT_EQ(lib.resourceRef, 0);
  // A close without an open: the record keeps no file after it.
  REScloseResourceFork(&lib);
  EXPECT_EQ(lib.resourceCount, -1);
  RESopenResourceFork(&lib);
  EXPECT_EQ(lib.resourceCount, -1);
}

// ---------------------------------------------------------------- messages and records

TEST(SdkEntry, DefaultAnswersWithoutTheProgram) {
  EXPECT_EQ(WNDdefWindowProc(nullptr, kCompLoadFlags, 0, 0, nullptr), 1);
  EXPECT_EQ(WNDdefWindowProc(nullptr, kCompLibraryInfo, 0, 0, nullptr), 0);
  EXPECT_EQ(WNDdefWindowProc(nullptr, kCompUnload, 0, 0, nullptr), 1);
  EXPECT_FALSE(gStrTablesMade());
  // A window message with no table of the program's answers 0.
  EXPECT_EQ(WNDdefWindowProc(nullptr, 15, 0, 0, nullptr), 0);
}

// The plug-in frees its own records and keeps the program's, in order.
TEST(SdkEntry, MemoryDeletionKeepsTheProgramsRecords) {
  EXTCompInfo info;
  tag_EXTParamInfo* hosts[2] = {new tag_EXTParamInfo, new tag_EXTParamInfo};
  tag_EXTParamInfo** link = &info.parms;
  for (int i = 0; i < 4; ++i) {
    tag_EXTParamInfo* p = nullptr;
    if (i % 2 == 0) {
      p = ECOaddParam(&info, nullptr, i);
    } else {
      p = hosts[i / 2];
      p->id = i;
      *link = p;
    }
    link = &p->next;
  }
  ECOmemoryDeletion(&info);
  ASSERT_EQ(info.parms, hosts[0]);
  EXPECT_EQ(hosts[0]->next, hosts[1]);
  EXPECT_EQ(hosts[1]->next, nullptr);
  delete hosts[0];
  delete hosts[1];
  info.parms = nullptr;
  ECOaddParam(&info, nullptr, 1);
  ECOaddParam(&info, nullptr, 2);
  ECOmemoryDeletion(&info);
  EXPECT_EQ(info.parms, nullptr);
}

TEST(SdkEntry, SetupKeepsTheLastWindow) {
  auto* window = reinterpret_cast<HWNDstruct*>(0x1000);
  ECOsetupCallbacks(window, nullptr);
  ECOsetupCallbacks(nullptr, nullptr);
  EXPECT_EQ(gCompHwnd, window);
  gCompHwnd = nullptr;
}

}  // namespace
