/*
 * Tests character set comparison, conversion and case mapping in csetclass, and the charConvert
 * tables underneath. The conversion tables in gxmachine and the case arrays are shared by the
 * whole process, so a test that turns on the swapping table calls csetclass::initialise at its end
 * to bring back the identity state the others expect. The table file tests redirect the program
 * folder to a temporary directory and put the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/text/charconvert.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/tests/charswap.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

// Takes the lengths from strlen, so test strings cannot contain a null byte; bytes above 127 pass
// through the casts unchanged.
short cmp(uchar cs1, const char* a, uchar cs2, const char* b, uchar ignorecase) {
  return csetclass::compare(cs1, reinterpret_cast<const uchar*>(a), static_cast<int32_t>(std::strlen(a)), cs2,
                            reinterpret_cast<const uchar*>(b), static_cast<int32_t>(std::strlen(b)), ignorecase);
}

TEST(Csetclass, InitialiseLeavesIdentityTables) {
  ASSERT_EQ(csetclass::initialise(), 0);
  EXPECT_FALSE(gxmachine().toPlatform.ison());
  EXPECT_FALSE(gxmachine().fromPlatform.ison());
  // With both tables off a code means the same in either set, so the two pairs of case arrays must
  // match byte for byte.
  EXPECT_EQ(std::memcmp(csetclass::mac_uprarray, csetclass::api_uprarray, 256), 0);
  EXPECT_EQ(std::memcmp(csetclass::mac_lowarray, csetclass::api_lowarray, 256), 0);
  EXPECT_EQ(csetclass::api_uprarray[0], 0);
  EXPECT_EQ(csetclass::api_uprarray[96], 96);
  EXPECT_EQ(csetclass::api_uprarray['a'], 'A');
  EXPECT_EQ(csetclass::api_lowarray['A'], 'a');
  EXPECT_EQ(csetclass::api_uprarray[0x8A], 0x80);  // a with diaeresis keeps its accent
  EXPECT_EQ(csetclass::api_lowarray[0x80], 0x8A);
  EXPECT_EQ(csetclass::api_uprarray[0xF5], 0xF5);  // dotless i has no capital of its own here
  EXPECT_EQ(csetclass::api_lowarray['I'], 'i');
  EXPECT_EQ(csetclass::getarray(1, 1), csetclass::mac_uprarray);
  EXPECT_EQ(csetclass::getarray(0, 0), csetclass::api_lowarray);
}

// A prefix sorts before the longer text, and with case respected "abc" comes after "ABC" because
// 'a' is 0x61 and 'A' is 0x41. The last case needs case folding above 127 and across two sets:
// 0x8E and 0x83 count as equal there. Set numbers such as 7 are compared too, not refused.
TEST(Csetclass, CompareRules) {
  struct Case {
    uchar cs1;
    const char* a;
    uchar cs2;
    const char* b;
    uchar ignore;
    short result;
  } cases[] = {
      {1, "", 1, "", 0, 0},       {1, "", 2, "x", 0, -1},      {2, "x", 1, "", 0, 1},
      {1, "abc", 1, "ABC", 1, 0}, {1, "abc", 1, "ABC", 0, 1},  {1, "ab", 1, "abc", 0, -1},
      {1, "abd", 3, "abc", 0, 1}, {3, "abc", 2, "abc", 1, 0},  {7, "b", 7, "a", 1, 1},
      {1, "a\x8e", 2, "A\x83", 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cmp(c.cs1, c.a, c.cs2, c.b, c.ignore), c.result) << c.a << " / " << c.b;
}

TEST(Csetclass, ConversionBetweenSets) {
  uchar text[] = "abc";
  uchar* out = nullptr;
  int32_t outlen = 0;
  tempbuf buf;
  // A refused conversion still leaves out pointing at the source text, not at null.
  EXPECT_FALSE(csetclass::convcset(1, text, 3, 4, out, outlen, buf, 0));
  EXPECT_EQ(out, text);
  EXPECT_TRUE(csetclass::convcset(2, text, 3, 3, out, outlen, buf, 0));
  EXPECT_NE(out, text);  // a copy in the scratch buffer
  EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
  // Empty text needs no copy, so the source pointer comes back even between two different sets.
  EXPECT_TRUE(csetclass::convcset(1, text, 0, 2, out, outlen, buf, 0));
  EXPECT_EQ(out, text);

  // A scratch buffer beyond 128 bytes comes from a memory block.
  uchar big[300];
  std::memset(big, 'q', sizeof big);
  EXPECT_TRUE(csetclass::convcset(1, big, 300, 2, out, outlen, buf, 0));
  EXPECT_EQ(outlen, 300);
  EXPECT_EQ(out[299], 'q');

  // The return value tells whether the set is accepted, not whether bytes changed: set 0 is
  // refused for real text, while empty text in set 1 succeeds with length 0.
  EXPECT_FALSE(csetclass::convcase(0, text, 3, out, outlen, buf, 0, 1));
  EXPECT_TRUE(csetclass::convcase(1, text, 0, out, outlen, buf, 0, 1));
  EXPECT_EQ(outlen, 0);
  EXPECT_TRUE(csetclass::convcase(3, text, 3, out, outlen, buf, 0, 1));
  EXPECT_EQ(std::memcmp(out, "ABC", 3), 0);
  EXPECT_FALSE(csetclass::canconvcase(3, 1));
  // The single character form has no way to report failure; for set 9 it hands the character back
  // as it was.
  EXPECT_EQ(csetclass::convcase(9, uchar{'a'}, 1), 'a');

  handle h;
  EXPECT_TRUE(csetclass::convcset(1, 2, h));
  // An empty handle succeeds just above, so this one gets three used bytes before the conversion
  // to set 9 is expected to fail.
  ASSERT_TRUE(h.alloc(3));
  h.setused(3);
  EXPECT_FALSE(csetclass::convcset(1, 9, h));
  h.alloc(0);
}

TEST(Csetclass, SwitchedOnTablesConvertAndCase) {
  // With a table that swaps two codes, the native case arrays follow the
  // platform's case of the platform counterpart.
  switchOnASwap();
  // Switching the table on does not rebuild the case arrays, so the upper case array is filled
  // again here. Native 0xE0 maps to platform 'q', whose capital 'Q' the swap leaves alone, which
  // gives 'Q'.
  csetclass::mac_initcasearray(1, csetclass::mac_uprarray);
  EXPECT_EQ(csetclass::mac_uprarray[0xE0], 'Q');  // native 0xE0 is platform 'q', upper 'Q'
  str255 s("q", kCsetNative);
  s.convcset(kCsetPlatform);
  // Index 1 is the first character of a str255.
  EXPECT_EQ(s[1], 0xE0);
  // Turns the table off and rebuilds the case arrays, so 0xE0 is its own capital again.
  ASSERT_EQ(csetclass::initialise(), 0);
  EXPECT_EQ(csetclass::mac_uprarray[0xE0], 0xE0);
  EXPECT_EQ(csetclass::mac_uprarray['q'], 'Q');
}

TEST(Csetclass, BytesATableWouldNotChangeAreOnlyRelabelled) {
  const auto keeps = [](uchar from, const char* text, uchar to) {
    return csetclass::keepsbytes(from, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)),
                                 to);
  };
  ASSERT_EQ(csetclass::initialise(), 0);
  EXPECT_TRUE(keeps(kCsetPlatform, "q\xE0", kCsetNative));  // both tables off
  // Text from the unset set does not qualify, even for a plain letter and with both tables off.
  EXPECT_FALSE(keeps(kCsetUnset, "a", kCsetNative));

  // From here on 'q' and 0xE0 change places, so text containing either is no longer kept between
  // native and platform. A neutral target keeps the bytes even then.
  switchOnASwap();
  struct {
    uchar from;
    const char* text;
    uchar to;
    bool keeps;
  } cases[] = {
      {kCsetNative, "abc", kCsetPlatform, true},   {kCsetNative, "aqc", kCsetPlatform, false},
      {kCsetPlatform, "abc", kCsetNative, true},   {kCsetPlatform, "a\xE0", kCsetNative, false},
      {kCsetNative, "q\xE0", kCsetNeutral, true}, {kCsetPlatform, "", kCsetNative, true},
  };
  for (const auto& c : cases) EXPECT_EQ(keeps(c.from, c.text, c.to), c.keeps) << c.text;

  // A value whose bytes the table changes is still converted; one whose
  // bytes it leaves is relabelled.
  fldval changed, same;
  changed.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("aq"), 2, 0);
  same.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("ab"), 2, 0);
  // Both calls must end with the native label; what differs is whether the bytes move. "aq"
  // becomes 'a', 0xE0, while "ab" stays as it is.
  ASSERT_TRUE(changed.ctoCharacterWithCset(kCsetNative, 0));
  ASSERT_TRUE(same.ctoCharacterWithCset(kCsetNative, 0));
  str255 text;
  EXPECT_EQ(changed.getcset(), kCsetNative);
  changed.getchar(text, 0);
  EXPECT_EQ(text[2], 0xE0);
  EXPECT_EQ(same.getcset(), kCsetNative);
  same.getchar(text, 0);
  EXPECT_EQ(text[2], 'b');
  ASSERT_EQ(csetclass::initialise(), 0);
}

TEST(CharConvert, SwitchingAndInverting) {
  charConvert t;
  EXPECT_TRUE(t.load(0));
  EXPECT_FALSE(t.ison());
  EXPECT_EQ(t[200], 200);
  EXPECT_FALSE(t.load(5));  // the program carries no other tables

  uchar table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uchar>(i);
  // Code 0x41 now has two sources, itself and 0x80, so this table is not one to one. The inverse
  // below settles on 0x80.
  table[0x80] = 0x41;
  // Setting a table also switches it on; the lookup that follows needs no switchON.
  t.set(3, table);
  EXPECT_EQ(t[0x80], 0x41);
  // Switching off makes lookups return the code itself but keeps the table, so switching on
  // restores the mapping.
  t.switchOFF();
  EXPECT_EQ(t[0x80], 0x80);
  t.switchON();
  EXPECT_EQ(t[0x80], 0x41);

  charConvert inv = t;
  inv.invert();
  // The inverse changes code 0x41, which lies below 128, so its range has to begin at 0.
  EXPECT_EQ(inv.first(), 0);
  EXPECT_EQ(inv[0x41], 0x80);

  charConvert ident;
  charConvert m = t;
  m.merge(ident);  // an identity table that is off still switches this one on
  EXPECT_TRUE(m.ison());
  EXPECT_EQ(m[0x80], 0x41);

  uchar buf[3] = {0x80, 'a', 0x80};
  t.convert(buf, 3);
  EXPECT_EQ(buf[0], 0x41);
  EXPECT_EQ(buf[2], 0x41);
}

// Builds a throwaway program folder for each test. It holds the charmaps folder that tables are
// loaded from and a folder beside it that no table name should reach.
class TableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-tables-");
    std::filesystem::create_directories(dir / "tables" / "charmaps");
    std::filesystem::create_directories(dir / "secret");
    saved = qfile::programFolder();
    qfile::setProgramFolder(dir.string());
  }
  void TearDown() override {
    // The program folder is shared state, so it is restored before the directory it points to is
    // deleted.
    qfile::setProgramFolder(saved);
    std::filesystem::remove_all(dir);
  }
  void write(const std::filesystem::path& p, const std::string& bytes) {
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a test loads it.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::filesystem::path dir;
  std::string saved;
};

TEST_F(TableFiles, LoadsTheStoredLayout) {
  // Empty name, F = 128, then the 128 targets of codes 128 to 255.
  std::string bytes("\x00\x80", 2);
  for (int i = 128; i < 256; ++i) bytes.push_back(static_cast<char>(i == 0x80 ? 'A' : i));
  write(dir / "tables" / "charmaps" / "latin", bytes);
  charConvert t;
  EXPECT_EQ(t.LoadFromFile(str255("latin", kCsetPlatform)), 0);
  EXPECT_TRUE(t.ison());
  EXPECT_EQ(t.first(), 128);
  EXPECT_EQ(t[0x80], 'A');
  EXPECT_EQ(t['a'], 'a');

  // A three-letter name, F = 0 and then 2 of the 256 targets that F calls for. The literal is
  // split after \x03 because a, b and c are hex digits and would join the escape. The failed load
  // must also switch off the table loaded before.
  write(dir / "tables" / "charmaps" / "short", std::string("\x03" "abc\x00\x01\x02", 7));
  EXPECT_EQ(t.LoadFromFile(str255("short", kCsetPlatform)), 1207);
  EXPECT_FALSE(t.ison());
  EXPECT_EQ(t.LoadFromFile(str255("missing", kCsetPlatform)), 1201);
}

TEST_F(TableFiles, NamesCannotLeaveTheTableFolder) {
  std::string bytes("\x00\x00", 2);
  for (int i = 0; i < 256; ++i) bytes.push_back('x');
  // This file has a valid layout and "../../secret/table" leads to it, so the refusal below comes
  // from the name and not from the contents.
  write(dir / "secret" / "table", bytes);
  write(dir / "tables" / "charmaps" / "ok", bytes);
  charConvert t;
  // Refused names give 1201, the same result as a missing file.
  for (const char* name : {"../../secret/table", "..", ".", "", "a/b", "sub:table"}) {
    EXPECT_EQ(t.LoadFromFile(str255(name, kCsetPlatform)), 1201) << name;
    EXPECT_FALSE(t.ison());
  }
  EXPECT_EQ(t.LoadFromFile(str255("ok", kCsetPlatform)), 0);  // F = 0 reads all 256 targets
  EXPECT_EQ(t['a'], 'x');
}

}  // namespace
