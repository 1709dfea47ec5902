// The header block of a library on its own: its stored form (pinned by
// golden bytes), the seed derivations, and the password entries in the
// hashed and the older clear-text form.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "library/apphead.h"

namespace {

str15 pw(const std::string& s) { return str15(s.c_str(), kCsetNative); }

std::string hex(const std::vector<uchar>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uchar c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

bool contains(const uchar* hay, size_t n, const std::string& needle) {
  return std::search(hay, hay + n, needle.begin(), needle.end()) != hay + n;
}

// A new block whose hashes take few iterations (a block keeps its count, so
// the tests that hash dozens of passwords stay fast; the derivation is the
// same).
guh::block quickblock() {
  guh::block b;
  EXPECT_TRUE(b.init());
  b.b[guh::kRoundsAt] = b.b[guh::kRoundsAt + 1] = b.b[guh::kRoundsAt + 2] = 0;
  b.b[guh::kRoundsAt + 3] = 50;
  return b;
}

// A block of fixed content: no random seed or salt, so its stored bytes are
// the same on every run.
guh::block fixedblock() {
  guh::block b;
  b.b[guh::kAlwaysPrivate] = 1;
  b.setversion(guh::kVersion);
  b.setseed(0x12345678);
  b.setuinfo(1, 7);
  b.setuinfo(8, -2);
  for (int i = 0; i < 16; ++i) b.b[guh::kEntryAt + i] = static_cast<uchar>(0xA0 + i);
  b.b[300] = 0x42;
  b.b[511] = 0xFF;
  return b;
}

TEST(HeaderBlock, StoredFormIsPinnedByGoldenBytes) {
  const std::vector<uchar> stored = guh::store(fixedblock());
  ASSERT_EQ(stored.size(), 512u);
  const std::string golden =
      "0103edb7d8a4c591e67c4869355622500dd9fac6e7b31e9e6a8b577844472ffb1ce809d5d3c08cad799a6650511d3e0a"
      "2bf7c1e2aecf9bbc8852733f602c4d19e304d0f1bddeaa749561824e573b0526f213df0dca96b783a4709e5b27481435"
      "0187ecb8d9a5c692f27d496a365723320edafbc7e8b47e9f6b8c5879450f30fc1de90ad6a0c18dae7a9b6731521e3f0b"
      "2cf8c2e3afd09c8789537440612d5b18e405d1f2beeca9759662834f613a0627f314e09dcb97b884a5719d5c28491536"
      "02ccedb9daa6c7935d7e4a6b375824ee0fdbfcc8e9b57fa06c8d5985461031fd1eeacf95a1c28eaf7ba96632531f400c"
      "3af7c3e4b0d19d7f88547541622e3c19e506d2f3bfe8aa76976384501a3b0728f415e1abcc98b985a6723c5d294a1637"
      "03cdeebadba7c0945e7f4b6c388a23ef10dcfdc9f7b480a16d8e5a97451132fe1febaed6a2c38fb07cd367335420410d"
      "d7f8c4e5b1d29e6889557642632ff91ae607d3f4c08aab77986485511b3c0829f5cce2accd99ba86b4713d5e2a4b1745"
      "02ceefbbdca8d7935f804c6d391124f011ddfeca7eb581a26e8f5b25461233ff20ecb6d7a3c490b17d4768345521420e"
      "d8f9c5e6b2d39f698a567743f030fa1be708d402bf8bac78996593501c3d092af688e1adce9abb877c723e5f2b4c1801"
      "03cff0bcdda9739460814d6e3a0425f112deffcb95b682a36f905c2647133400";
  EXPECT_EQ(hex(stored), golden);
}

TEST(HeaderBlock, StoredFormReadsBackAndStartsWithOne) {
  guh::block b;
  ASSERT_TRUE(b.init());
  b.b[guh::kAlwaysPrivate] = 1;
  ASSERT_TRUE(b.setpassword(3, pw("open sesame")));
  const std::vector<uchar> stored = guh::store(b);
  EXPECT_EQ(stored[0], 1);
  const guh::block back = guh::load(stored.data(), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(0, std::memcmp(back.b, b.b, guh::kSize));
  EXPECT_EQ(back.checkseed(), guh::seedform::current);
  EXPECT_EQ(back.version(), guh::kVersion);
}

TEST(HeaderBlock, ShortAndLongStoredValuesReadAsZeroPaddedOrCut) {
  const guh::block b = fixedblock();
  std::vector<uchar> stored = guh::store(b);
  // Cut after 100 bytes: what is missing reads as zero stored bytes.
  std::vector<uchar> padded(stored.begin(), stored.begin() + 100);
  padded.resize(512, 0);
  const guh::block shortread = guh::load(stored.data(), 100);
  const guh::block padread = guh::load(padded.data(), 512);
  EXPECT_EQ(0, std::memcmp(shortread.b, padread.b, guh::kSize));
  // Longer than 512: the rest is ignored.
  std::vector<uchar> longer = stored;
  longer.resize(900, 0x77);
  const guh::block longread = guh::load(longer.data(), static_cast<int32_t>(longer.size()));
  EXPECT_EQ(0, std::memcmp(longread.b, b.b, guh::kSize));
  // Nothing at all: a zero block that is no header.
  const guh::block none = guh::load(nullptr, 0);
  EXPECT_EQ(none.checkseed(), guh::seedform::none);
}

TEST(HeaderBlock, TheTwoSeedDerivationsDifferAndAreTold) {
  for (int32_t seed : {1, 2, 0x12345678, 0x7FFFFFFF, 99991}) {
    EXPECT_NE(guh::derivecurrent(seed), guh::deriveold(seed)) << seed;
    guh::block b;
    b.setseed(seed);
    EXPECT_EQ(b.checkseed(), guh::seedform::current);
    b.setoldcopy();
    EXPECT_EQ(b.checkseed(), guh::seedform::old);
    b.b[guh::kCopyAt] ^= 0x10;
    EXPECT_EQ(b.checkseed(), guh::seedform::none);
  }
}

TEST(HeaderBlock, SeedsComeFromTheRandomSourceAndDiffer) {
  guh::block a, b;
  ASSERT_TRUE(a.init());
  ASSERT_TRUE(b.init());
  EXPECT_GT(a.seed(), 0);
  EXPECT_NE(a.seed(), b.seed());
  // Same passwords, different seeds: different stored blocks and entries.
  ASSERT_TRUE(a.setpassword(0, pw("same")));
  ASSERT_TRUE(b.setpassword(0, pw("same")));
  EXPECT_NE(guh::store(a), guh::store(b));
  EXPECT_NE(0, std::memcmp(a.b + guh::kEntryAt, b.b + guh::kEntryAt, guh::kEntrySize));
}

TEST(HeaderBlock, NinePasswordsOfFifteenCharactersKeepApartAndStayHidden) {
  guh::block b = quickblock();
  std::vector<std::string> texts;
  for (short n = 0; n < guh::kEntries; ++n) texts.push_back("pass" + std::to_string(n) + "-abcdefghi");
  for (short n = 0; n < guh::kEntries; ++n) {
    ASSERT_EQ(texts[static_cast<size_t>(n)].size(), 15u);
    ASSERT_TRUE(b.setpassword(n, pw(texts[static_cast<size_t>(n)])));
  }
  for (short n = 0; n < guh::kEntries; ++n) {
    EXPECT_TRUE(b.isset(n));
    EXPECT_TRUE(b.matches(n, pw(texts[static_cast<size_t>(n)]))) << n;
    // Another entry's password does not open this one.
    EXPECT_FALSE(b.matches(n, pw(texts[static_cast<size_t>((n + 1) % guh::kEntries)]))) << n;
    EXPECT_FALSE(b.matches(n, pw("")));
  }
  // Neither the block nor its stored form holds a password's text.
  const std::vector<uchar> stored = guh::store(b);
  for (const std::string& t : texts) {
    EXPECT_FALSE(contains(b.b, guh::kSize, t.substr(0, 6)));
    EXPECT_FALSE(contains(stored.data(), stored.size(), t.substr(0, 6)));
  }
  // Removing one password leaves the next one alone.
  ASSERT_TRUE(b.setpassword(4, pw("")));
  EXPECT_FALSE(b.isset(4));
  EXPECT_TRUE(b.matches(4, pw("")));
  EXPECT_TRUE(b.matches(5, pw(texts[5])));
  EXPECT_TRUE(b.matches(3, pw(texts[3])));
}

TEST(HeaderBlock, EntriesOutsideZeroToEightAreRefused) {
  guh::block b;
  ASSERT_TRUE(b.init());
  for (short n : {-1, 9, 100}) {
    EXPECT_FALSE(b.setpassword(n, pw("x")));
    EXPECT_FALSE(b.matches(n, pw("")));
    EXPECT_FALSE(b.isset(n));
  }
  EXPECT_EQ(b.uinfo(0), 0);
  b.setuinfo(0, 5);
  b.setuinfo(9, 5);
  EXPECT_EQ(b.uinfo(0), 0);
  EXPECT_EQ(0, std::memcmp(b.b + guh::kUinfoAt, std::vector<uchar>(16, 0).data(), 16));
}

// A block of the older form: every password a length byte and its text.
guh::block oldblock() {
  guh::block b;
  b.setversion(guh::kVersion);
  b.setseed(4242);
  const char* texts[] = {"master", "", "user two", "", "", "", "", "", "fifteen-chars-x"};
  for (short n = 0; n < guh::kEntries; ++n) {
    uchar* e = b.b + guh::kEntryAt + guh::kEntrySize * n;
    e[0] = static_cast<uchar>(std::strlen(texts[n]));
    std::memcpy(e + 1, texts[n], std::strlen(texts[n]));
  }
  return b;
}

TEST(HeaderBlock, TheOlderFormIsReadAndRewrittenHashed) {
  guh::block b = oldblock();
  EXPECT_FALSE(b.hashedform());
  EXPECT_TRUE(b.isset(0));
  EXPECT_FALSE(b.isset(1));
  EXPECT_TRUE(b.matches(0, pw("master")));
  EXPECT_TRUE(b.matches(8, pw("fifteen-chars-x")));
  EXPECT_FALSE(b.matches(2, pw("user")));
  ASSERT_TRUE(b.upgradeform());
  EXPECT_TRUE(b.hashedform());
  EXPECT_EQ(b.seed(), 4242);
  EXPECT_EQ(b.checkseed(), guh::seedform::current);
  EXPECT_TRUE(b.matches(0, pw("master")));
  EXPECT_TRUE(b.matches(2, pw("user two")));
  EXPECT_TRUE(b.matches(8, pw("fifteen-chars-x")));
  EXPECT_FALSE(b.isset(1));
  EXPECT_FALSE(contains(b.b, guh::kSize, "master"));
  EXPECT_FALSE(contains(b.b, guh::kSize, "user two"));
  // Setting a password of an older block upgrades it first.
  guh::block c = oldblock();
  ASSERT_TRUE(c.setpassword(1, pw("new one")));
  EXPECT_TRUE(c.hashedform());
  EXPECT_TRUE(c.matches(0, pw("master")));
  EXPECT_TRUE(c.matches(1, pw("new one")));
}

// An entry keeps 15 characters, so a password is its first 15 characters
// both when it is set and when it is given: the text it was set from logs
// on, whatever its length, and no shorter text does.
TEST(HeaderBlock, APasswordIsItsFirstFifteenCharactersWhenSetAndWhenGiven) {
  const str255 fifteen("CLERKCLERKCLERK", kCsetNative);
  const str255 longer("CLERKCLERKCLERK-TOO-LONG", kCsetNative);
  guh::block hashed = quickblock();
  ASSERT_TRUE(hashed.setpassword(2, fifteen));
  guh::block cut = quickblock();
  ASSERT_TRUE(cut.setpassword(1, longer));
  guh::block old = oldblock();  // entry 8 holds "fifteen-chars-x" as text
  const struct {
    const char* what;
    const guh::block& b;
    short entry;
    const char* given;
    bool matches;
  } cases[] = {
      {"hashed: the password", hashed, 2, "CLERKCLERKCLERK", true},
      {"hashed: one character short", hashed, 2, "CLERKCLERKCLER", false},
      {"hashed: another 15th character", hashed, 2, "CLERKCLERKCLERX", false},
      {"set from a longer text: that text", cut, 1, "CLERKCLERKCLERK-TOO-LONG", true},
      {"set from a longer text: its first 15", cut, 1, "CLERKCLERKCLERK", true},
      {"set from a longer text: 14 of them", cut, 1, "CLERKCLERKCLER", false},
      {"old form: the password", old, 8, "fifteen-chars-x", true},
      {"old form: one character short", old, 8, "fifteen-chars-", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.b.matches(c.entry, str255(c.given, kCsetNative)), c.matches) << c.what;
}

// The iteration count comes from the file: one above the most a block may
// ask for is damage, not a derivation to run (a forged count of about 2
// billion kept a logon busy for hours). Such a block neither sets nor
// matches a password; the largest count allowed still works.
TEST(HeaderBlock, AnIterationCountAboveTheMostIsRefused) {
  const auto withrounds = [](uint32_t rounds) {
    guh::block b = quickblock();
    for (int i = 0; i < 4; ++i) b.b[guh::kRoundsAt + i] = static_cast<uchar>(rounds >> (24 - 8 * i));
    return b;
  };
  guh::block over = withrounds(guh::kMaxRounds + 1);
  EXPECT_FALSE(over.setpassword(1, pw("CLERK")));
  EXPECT_FALSE(over.isset(1));
  // An entry hashed under an allowed count, read with a count too large.
  guh::block b = quickblock();
  ASSERT_TRUE(b.setpassword(1, pw("CLERK")));
  for (int i = 0; i < 4; ++i) b.b[guh::kRoundsAt + i] = over.b[guh::kRoundsAt + i];
  EXPECT_FALSE(b.matches(1, pw("CLERK")));
  guh::block most = withrounds(guh::kMaxRounds);
  ASSERT_TRUE(most.setpassword(1, pw("CLERK")));
  EXPECT_TRUE(most.matches(1, pw("CLERK")));
}

// A block turned into the old form, its entry 3 holding "CLERK" as text.
void toold(guh::block& c) {
  std::memset(c.b + guh::kEntryAt, 0, guh::kSize - guh::kEntryAt);
  uchar* e = c.b + guh::kEntryAt + guh::kEntrySize * 3;
  e[0] = 5;
  std::memcpy(e + 1, "CLERK", 5);
}

// A block tells itself whether it holds together. One changed byte of the
// stored form garbles the plain bytes from its place on only until the
// running sum agrees again, which may be within the password entries: the
// check catches every such change, as does the zero tail of a block of the
// old form. Blocks written before the check read as unchecked.
TEST(HeaderBlock, EveryChangedStoredByteIsToldFromASoundBlock) {
  guh::block b = quickblock();
  ASSERT_TRUE(b.setpassword(0, pw("MASTER")));
  ASSERT_TRUE(b.setpassword(3, pw("CLERK")));
  EXPECT_EQ(b.checkform(), guh::soundness::unchecked);
  b.seal();
  EXPECT_EQ(b.checkform(), guh::soundness::sound);
  const std::vector<uchar> stored = guh::store(b);
  ASSERT_EQ(guh::load(stored.data(), guh::kSize).checkform(), guh::soundness::sound);
  int missed = 0;
  for (int32_t at = 1; at < guh::kSize; ++at)
    for (const uchar x : {uchar(0x01), uchar(0x80), uchar(0xFF)}) {
      std::vector<uchar> changed = stored;
      changed[static_cast<size_t>(at)] ^= x;
      if (guh::load(changed.data(), guh::kSize).checkform() != guh::soundness::damaged) ++missed;
    }
  EXPECT_EQ(missed, 0);

  struct shape {
    const char* what;
    void (*change)(guh::block&);
    guh::soundness expect;
  };
  const shape shapes[] = {
      {"old form", [](guh::block& c) { toold(c); }, guh::soundness::unchecked},
      {"old form, an entry longer than 15",
       [](guh::block& c) {
         toold(c);
         c.b[guh::kEntryAt + guh::kEntrySize * 2] = 16;
       },
       guh::soundness::damaged},
      {"old form, bytes after the entries",
       [](guh::block& c) {
         toold(c);
         c.b[400] = 1;
       },
       guh::soundness::damaged},
      {"always private neither 0 nor 1", [](guh::block& c) { c.b[guh::kAlwaysPrivate] = 2; },
       guh::soundness::damaged},
      {"a byte after the check", [](guh::block& c) { c.b[guh::kSize - 1] = 1; }, guh::soundness::damaged},
      {"a changed entry under its check", [](guh::block& c) { c.b[guh::kEntryAt + 40] ^= 4; },
       guh::soundness::damaged},
      {"an iteration count above the most, sealed",
       [](guh::block& c) {
         c.b[guh::kRoundsAt] = 0x7F;
         c.seal();
       },
       guh::soundness::damaged},
  };
  for (const shape& sh : shapes) {
    guh::block c = b;
    sh.change(c);
    EXPECT_EQ(c.checkform(), sh.expect) << sh.what;
  }
}

}  // namespace

namespace {

// The check over a hashed block of fixed content: the first four bytes of
// SHA-256 over bytes 1 to 195, pinned from a digest made apart from the
// program, so that libraries sealed by earlier builds check the same.
TEST(HeaderBlock, TheCheckIsPinnedByGoldenBytes) {
  guh::block b = fixedblock();
  b.b[300] = b.b[511] = 0;
  std::memcpy(b.b + guh::kFormAt, "PWH1", 4);
  b.seal();
  EXPECT_EQ(hex(std::vector<uchar>(b.b + guh::kCheckAt, b.b + guh::kCheckAt + 4)), "b8398166");
  EXPECT_EQ(b.checkform(), guh::soundness::sound);
}

// Exits 0 when the crypto library stays unloaded while a block without
// passwords is made, sealed and checked, and is loaded by the first
// password (a fresh process: nothing there has set one yet).
[[noreturn]] void cryptoopenedbythefirstpassword() {
  const auto loaded = [] { return ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
  if (loaded()) std::_Exit(1);
  guh::block b;
  if (!b.init()) std::_Exit(2);
  b.seal();
  if (b.checkform() == guh::soundness::damaged || !b.matches(0, pw(""))) std::_Exit(3);
  if (loaded()) std::_Exit(4);
  b.b[guh::kRoundsAt] = b.b[guh::kRoundsAt + 1] = b.b[guh::kRoundsAt + 2] = 0;
  b.b[guh::kRoundsAt + 3] = 50;
  if (!b.setpassword(0, pw("MASTER")) || !b.matches(0, pw("MASTER")) || b.matches(0, pw("OTHER"))) std::_Exit(5);
  if (!loaded()) std::_Exit(6);
  std::_Exit(0);
}

TEST(HeaderBlock, TheCryptoLibraryIsOpenedByTheFirstPassword) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(cryptoopenedbythefirstpassword(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
