// The library file store: creating and opening libraries, the checks of the
// open (files that are no library, damaged or truncated headers, versions),
// class records by number, by name and in order, settings and passwords,
// the error mapping and the file-level operations.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/util/interror.h"
#include "data/dbase.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class Store : public libfx {};

// The header's class row with its block replaced by a stored form (written
// as it is, without the store's upgrade of older blocks).
short writeblock(tqappfileStd& lib, const std::vector<uchar>& stored, int32_t rowversion = 6) {
  if (lib.crbFindid(256) != 21) return -1;
  fldval v;
  lib.crbGetfval(11, v, 0);
  std::vector<uchar> rec = binval(v);
  short err = 0;
  crbtype row(tqappfileStd::headerrowdef(), 0, 0, err);
  row.setrec(rec.data(), static_cast<int32_t>(rec.size()), 0);
  row.recset(1);
  v.setbinary(kBinary, stored.data(), static_cast<int32_t>(stored.size()), 0);
  row.putfval(9, v);
  row.setlong(2, rowversion);
  row.recunset(0, 0);
  hptr at;
  int32_t len = 0;
  row.getrec(at, len);
  v.setbinary(kBinary, at.address(), len, 0);
  lib.crbPutfval(11, v);
  v.setlong(len);
  lib.crbPutfval(12, v);
  return lib.crbUpdate();
}

// The header block as stored now.
guh::block readblock(tqappfileStd& lib) {
  short err = 0;
  guhptr h(&lib, 1, &err);
  EXPECT_EQ(err, 0);
  return h.block();
}

TEST_F(Store, ACreatedLibraryHoldsOnlyItsHeaderClassWithItsFirstSettings) {
  short err = 0;
  auto lib = make("new.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(lib->isopen());
  lib->crbClear();
  ASSERT_EQ(lib->crbNext(1, 0), 0);
  EXPECT_EQ(lib->crbGetid(), 256);
  fldval v;
  lib->crbGetfval(4, v, 0);
  EXPECT_EQ(v.getlong(), 14);
  EXPECT_EQ(lib->crbNext(1, 0), 22);
  struct {
    short item;
    double value;
  } const items[] = {{34, 627}, {32, 2147483697.0}, {38, 8193}};
  for (const auto& it : items) {
    fldval m;
    ASSERT_EQ(lib->getmisc(it.item, m), 0);
    double x = 0;
    short dp = 0;
    m.getnum(x, dp);
    EXPECT_EQ(x, it.value) << it.item;
  }
  const guh::block b = readblock(*lib);
  EXPECT_EQ(b.version(), 2096);
  EXPECT_EQ(b.checkseed(), guh::seedform::current);
  EXPECT_EQ(b.seed(), lib->checkseed());
  EXPECT_GT(lib->checkseed(), 0);
  EXPECT_TRUE(b.hashedform());
  // It is named after its file until whoever opened it names it, so that
  // full class names have a library part.
  EXPECT_EQ(std::string(lib->getinternalname().view()), "new");
  lib.reset();
  // And it opens again.
  tqappfileStd again;
  EXPECT_EQ(openlib(again, "new.lbs"), 0);
  EXPECT_EQ(std::string(again.getinternalname().view()), "new");
}

TEST_F(Store, CreatingOverAnExistingFileFailsAndLeavesIt) {
  writefile("there.lbs", std::vector<uchar>(700, 0x33));
  short err = 0;
  auto lib = make("there.lbs", 0, &err);
  EXPECT_NE(err, 0);
  EXPECT_FALSE(lib->isopen());
  EXPECT_EQ(file("there.lbs"), std::vector<uchar>(700, 0x33));
}

TEST_F(Store, FilesThatAreNoLibraryAreRefusedUnchanged) {
  // A text file, an empty file, a data file, a library cut short.
  writefile("text.lbs", std::vector<uchar>(2000, 'x'));
  writefile("empty.lbs", {});
  {
    tqclient* c = nullptr;
    ASSERT_EQ(dmConnect(c), 0);
    ASSERT_EQ(dmCreateDbase(c, nm(path("data.df1")), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(c);
  }
  {
    short err = 0;
    auto lib = make("whole.lbs", 0, &err);
    ASSERT_EQ(err, 0);
  }
  const std::vector<uchar> whole = file("whole.lbs");
  const std::vector<size_t> cuts = {300, 512, 1536, whole.size() / 2};
  for (size_t cut : cuts) {
    const std::string name = "cut" + std::to_string(cut) + ".lbs";
    writefile(name, std::vector<uchar>(whole.begin(), whole.begin() + static_cast<long>(cut)));
  }
  std::vector<std::string> names = {"text.lbs", "empty.lbs", "data.df1"};
  for (size_t cut : cuts) names.push_back("cut" + std::to_string(cut) + ".lbs");
  for (const std::string& name : names) {
    const std::vector<uchar> before = file(name);
    tqappfileStd lib;
    const short err = openlib(lib, name);
    EXPECT_NE(err, 0) << name;
    EXPECT_FALSE(lib.isopen()) << name;
    EXPECT_EQ(file(name), before) << name;
  }
  tqappfileStd lib;
  EXPECT_EQ(openlib(lib, "text.lbs"), kErrNotLibrary);
  EXPECT_EQ(openlib(lib, "data.df1"), kErrNotLibrary);
  EXPECT_EQ(openlib(lib, "missing.lbs"), kErrFileNotFound);
}

// A pipe or a device named as a library is said to be no plain file (it
// was said to be missing), and nothing is read from it.
TEST_F(Store, APipeOrADeviceNamedAsALibraryIsNoPlainFile) {
  ASSERT_EQ(::mkfifo(path("pipe.lbs").c_str(), 0644), 0);
  for (const std::string& p : {path("pipe.lbs"), std::string("/dev/null"), std::string("/dev/zero")}) {
    for (const uchar multi : {uchar(0), uchar(1)}) {
      tqappfileStd lib;
      uchar converted = 0;
      EXPECT_EQ(lib.open(nm(p), filevref_struct{}, multi, 0, 0, converted), kErrNotPlainFile) << p;
      EXPECT_FALSE(lib.isopen()) << p;
    }
  }
}

// A library cut short anywhere past its first blocks either is refused or
// opens with every class: never as a smaller library whose missing classes
// still hold their names.
TEST_F(Store, ATruncatedLibraryNeverOpensAsASmallerOne) {
  constexpr int kClasses = 60;
  {
    short err = 0;
    auto lib = make("whole.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    for (int i = 1; i <= kClasses; ++i) {
      int32_t n = 0;
      ASSERT_EQ(classdir(lib.get()).insert(nm("Class_" + std::to_string(i)), kFmtObject, n), 0);
    }
  }
  const auto listed = [](tqappfileStd& lib) {
    int count = 0;
    fmtty type = 0;
    for (int32_t n = 0; classdir(&lib).next(n, nullptr, type, 1, 1);) ++count;
    return count;
  };
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "whole.lbs"), 0);
    ASSERT_EQ(listed(lib), kClasses + 1);  // and the header class
  }
  const std::vector<uchar> whole = file("whole.lbs");
  int refused = 0;
  for (size_t cut = 2048; cut < whole.size(); cut += 100) {
    SCOPED_TRACE(cut);
    writefile("cut.lbs", std::vector<uchar>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    tqappfileStd lib;
    if (openlib(lib, "cut.lbs") != 0) {
      ++refused;
      continue;
    }
    EXPECT_EQ(listed(lib), kClasses + 1);
  }
  EXPECT_GT(refused, 0);
}

// A library object whose open failed holds nothing once it goes: each
// failed open made the library's transaction and the object never freed it,
// so a program that keeps trying a file that is missing or no library grew
// by it every time.
TEST_F(Store, ALibraryThatDidNotOpenLeavesNothingBehind) {
  writefile("text.lbs", std::vector<uchar>(2000, 'x'));
  for (const char* name : {"missing.lbs", "text.lbs"}) {
    SCOPED_TRACE(name);
    const auto attempt = [&] {
      tqappfileStd lib;
      EXPECT_NE(openlib(lib, name), 0);
    };
    EXPECT_LT(retained(attempt, 500), 8192);
  }
}

TEST_F(Store, DamagedHeadersAreRefused) {
  {
    short err = 0;
    auto lib = make("d.lbs", 0, &err);
    ASSERT_EQ(err, 0);
  }
  const std::vector<uchar> original = file("d.lbs");
  struct damage {
    const char* what;
    std::function<short(tqappfileStd&)> apply;
    short expect;
  };
  const damage cases[] = {
      {"seed copy in neither form",
       [](tqappfileStd& l) {
         guh::block b = readblock(l);
         b.b[guh::kCopyAt + 3] ^= 0x5A;
         return writeblock(l, guh::store(b));
       },
       kErrNotLibrary},
      // A damaged block is told by its own bytes (without the check, a
      // garbled password entry asked the user for a password).
      {"a password entry changed under its check",
       [](tqappfileStd& l) {
         guh::block b = readblock(l);
         b.b[guh::kEntryAt + 3] ^= 0x21;
         return writeblock(l, guh::store(b));
       },
       kErrNotLibrary},
      {"one byte of the stored form changed",
       [](tqappfileStd& l) {
         std::vector<uchar> stored = guh::store(readblock(l));
         stored[300] ^= 0xFF;
         return writeblock(l, stored);
       },
       kErrNotLibrary},
      {"no block at all", [](tqappfileStd& l) { return writeblock(l, {}); }, kErrNotLibrary},
      {"block of garbage", [](tqappfileStd& l) { return writeblock(l, std::vector<uchar>(512, 0xEE)); },
       kErrNotLibrary},
      {"newer header version",
       [](tqappfileStd& l) {
         guh::block b = readblock(l);
         b.setversion(2097);
         return writeblock(l, guh::store(b));
       },
       kErrNotLibrary},
      {"class row of version 2", [](tqappfileStd& l) { return writeblock(l, guh::store(readblock(l)), 2); },
       kErrLibTooOld},
      {"class row of version 1", [](tqappfileStd& l) { return writeblock(l, guh::store(readblock(l)), 1); },
       kErrLibTooOld},
      {"class row of version 4", [](tqappfileStd& l) { return writeblock(l, guh::store(readblock(l)), 4); },
       kErrNotLibrary},
      {"class row cut short",
       [](tqappfileStd& l) {
         l.crbFindid(256);
         fldval v;
         l.crbGetfval(11, v, 0);
         std::vector<uchar> rec = binval(v);
         rec.resize(rec.size() / 2);
         v.setbinary(kBinary, rec.data(), static_cast<int32_t>(rec.size()), 0);
         l.crbPutfval(11, v);
         return l.crbUpdate();
       },
       kErrNotLibrary},
      {"header class deleted",
       [](tqappfileStd& l) {
         l.crbFindid(256);
         return l.crbDelete();
       },
       kErrNotLibrary},
  };
  for (const damage& d : cases) {
    writefile("d.lbs", original);
    {
      tqappfileStd lib;
      ASSERT_EQ(openlib(lib, "d.lbs"), 0) << d.what;
      ASSERT_EQ(d.apply(lib), 0) << d.what;
    }
    tqappfileStd lib;
    EXPECT_EQ(openlib(lib, "d.lbs"), d.expect) << d.what;
    EXPECT_FALSE(lib.isopen()) << d.what;
  }
}

TEST_F(Store, AnOlderHeaderIsUpgradedOnlyWithLeave) {
  {
    short err = 0;
    auto lib = make("old.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    guh::block b = readblock(*lib);
    b.setversion(2095);
    b.seal();
    ASSERT_EQ(writeblock(*lib, guh::store(b)), 0);
  }
  const std::vector<uchar> before = file("old.lbs");
  static int asked = 0;
  qfile::setcanconvertproc([](short message) {
    asked = message;
    return false;
  });
  {
    tqappfileStd lib;
    EXPECT_EQ(openlib(lib, "old.lbs"), kErrNotLibrary);
    EXPECT_EQ(asked, 508);
  }
  EXPECT_EQ(file("old.lbs"), before);
  // Read only: used as it is, nobody asked.
  asked = 0;
  {
    tqappfileStd lib;
    EXPECT_EQ(openlib(lib, "old.lbs", 0, 1), 0);
    EXPECT_EQ(asked, 0);
  }
  qfile::setcanconvertproc([](short) { return true; });
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "old.lbs"), 0);
    EXPECT_EQ(readblock(lib).version(), 2096);
  }
  // The old derivation of the seed copy reads as version 0: upgraded too.
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "old.lbs"), 0);
    guh::block b = readblock(lib);
    b.setoldcopy();
    b.seal();
    ASSERT_EQ(writeblock(lib, guh::store(b)), 0);
  }
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "old.lbs"), 0);
  EXPECT_EQ(readblock(lib).checkseed(), guh::seedform::current);
}

TEST_F(Store, ClassRecordsByNumberByNameAndInOrder) {
  short err = 0;
  auto lib = make("c.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  // File classes by number, other classes numbered by the file.
  for (int32_t n : {3, 1, 2}) {
    lib->crbClear();
    putclass(*lib, classof(n));
    ASSERT_EQ(lib->crbInsert(n, 1), 0);
  }
  std::vector<int32_t> numbered;
  for (int i = 0; i < 4; ++i) {
    lib->crbClear();
    classdata c = classof(1000 + i);
    putclass(*lib, c);
    ASSERT_EQ(lib->crbInsert(0, 1), 0);
    numbered.push_back(lib->crbGetid());
  }
  EXPECT_EQ(numbered, (std::vector<int32_t>{257, 258, 259, 260}));
  // By number.
  ASSERT_EQ(lib->crbFindid(2), 21);
  EXPECT_TRUE(same(getclass(*lib), classof(2)));
  EXPECT_EQ(lib->crbFindid(77), 22);
  EXPECT_EQ(lib->crbGetid(), 0);
  // By name: exact, in other case, missing, sharing the first 12 letters.
  ASSERT_EQ(lib->crbFindname(str255("Class_1001", kCsetNative)), 21);
  EXPECT_EQ(lib->crbGetid(), 258);
  ASSERT_EQ(lib->crbFindname(str255("CLASS_3", kCsetNative)), 21);
  EXPECT_EQ(lib->crbGetid(), 3);
  EXPECT_EQ(lib->crbFindname(str255("Class_4", kCsetNative)), 22);
  lib->crbClear();
  fldval v;
  classdata longa = classof(50);
  longa.name = "a_long_prefix_one";
  putclass(*lib, longa);
  ASSERT_EQ(lib->crbInsert(0, 1), 0);
  const int32_t a = lib->crbGetid();
  lib->crbClear();
  classdata longb = classof(51);
  longb.name = "A_LONG_PREFIX_two";
  putclass(*lib, longb);
  ASSERT_EQ(lib->crbInsert(0, 1), 0);
  const int32_t b = lib->crbGetid();
  ASSERT_EQ(lib->crbFindname(str255("A_LONG_PREFIX_two", kCsetNative)), 21);
  EXPECT_EQ(lib->crbGetid(), b);
  ASSERT_EQ(lib->crbFindname(str255("a_long_prefix_ONE", kCsetNative)), 21);
  EXPECT_EQ(lib->crbGetid(), a);
  // In number order, both ways.
  std::vector<int32_t> order;
  lib->crbClear();
  while (lib->crbNext(1, 0) == 0) order.push_back(lib->crbGetid());
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 256, 257, 258, 259, 260, a, b}));
  std::vector<int32_t> back;
  lib->crbClear();
  while (lib->crbNext(1, 1) == 0) back.push_back(lib->crbGetid());
  EXPECT_EQ(back, std::vector<int32_t>(order.rbegin(), order.rend()));
  // In name order (the header class has no name: first).
  std::vector<std::string> names;
  lib->crbClear();
  while (lib->crbNext(2, 0) == 0) {
    lib->crbGetfval(2, v, 0);
    names.push_back(textval(v));
  }
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "");
  EXPECT_EQ(names[1], "a_long_prefix_one");
  EXPECT_EQ(names.back(), "Class_3");
  // Changed and deleted.
  ASSERT_EQ(lib->crbFindid(257), 21);
  classdata changed = classof(257, 2);
  putclass(*lib, changed);
  ASSERT_EQ(lib->crbUpdate(), 0);
  ASSERT_EQ(lib->crbFindid(3), 21);
  ASSERT_EQ(lib->crbDelete(), 0);
  lib.reset();
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "c.lbs"), 0);
  ASSERT_EQ(again.crbFindid(257), 21);
  EXPECT_TRUE(same(getclass(again), changed));
  EXPECT_EQ(again.crbFindid(3), 22);
  EXPECT_EQ(again.crbFindname(str255("Class_3", kCsetNative)), 22);
}

TEST_F(Store, LibraryErrorsAreMappedAndFailuresStayFailures) {
  tqappfileStd lib;
  struct {
    short in, out;
  } const table[] = {{0, 0},       {503, 1107},  {1009, 1005}, {1206, 1005}, {1010, 1056},
                     {1029, 1056}, {1262, 1056}, {1263, 1056}, {1265, 1056}, {1271, 1056},
                     {1028, 1028}, {1279, 1279}, {1280, 1280}, {1234, 1234}};
  for (const auto& t : table) EXPECT_EQ(lib.apperr(t.in), t.out) << t.in;
}

TEST_F(Store, PasswordsAreKeptHashedAndOnlyTheirPresenceIsTold) {
  short err = 0;
  auto lib = make("p.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  bool any = true;
  ASSERT_EQ(lib->anypassword(any), 0);
  EXPECT_FALSE(any);
  ASSERT_EQ(lib->setuname(0, pw("Master-Key-915")), 0);
  ASSERT_EQ(lib->setuname(2, pw("second-user")), 0);
  ASSERT_EQ(lib->setuinfo(2, 77), 0);
  lib.reset();
  const std::vector<uchar> all = file("p.lbs");
  for (const std::string t : {"Master-Key", "second-user", "Master", "second"})
    EXPECT_EQ(std::search(all.begin(), all.end(), t.begin(), t.end()), all.end()) << t;
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "p.lbs"), 0);
  str15 text;
  uchar isset = 9;
  ASSERT_EQ(again.getuname(0, text, &isset), 0);
  EXPECT_EQ(isset, 1);
  EXPECT_EQ(text.len(), 0);
  ASSERT_EQ(again.getuname(1, text, &isset), 0);
  EXPECT_EQ(isset, 0);
  EXPECT_TRUE(again.checkuname(0, pw("Master-Key-915")));
  EXPECT_FALSE(again.checkuname(0, pw("master-key-915")));
  short user = 0;
  ASSERT_EQ(again.finduser(pw("second-user"), user), 0);
  EXPECT_EQ(user, 2);
  ASSERT_EQ(again.finduser(pw("nobody"), user), 0);
  EXPECT_EQ(user, -1);
  short info = 0;
  ASSERT_EQ(again.getuinfo(2, info), 0);
  EXPECT_EQ(info, 77);
  // Entry 0 has no user information, and takes none.
  ASSERT_EQ(again.setuinfo(0, 5), 0);
  ASSERT_EQ(again.getuinfo(0, info), 0);
  EXPECT_EQ(info, 0);
  // Entries outside 0 to 8 are refused (and reported).
  clearinterrorlog();
  for (short n : {-1, 9, 200}) {
    EXPECT_EQ(again.getuname(n, text, &isset), 1) << n;
    EXPECT_EQ(isset, 0);
    EXPECT_EQ(again.setuname(n, pw("x")), 1) << n;
  }
  EXPECT_EQ(interrorlog().size(), 6u);
  // Removing a password: another entry still holds one.
  ASSERT_EQ(again.setuname(0, pw("")), 0);
  ASSERT_EQ(again.anypassword(any), 0);
  EXPECT_TRUE(any);
  ASSERT_EQ(again.finduser(pw(""), user), 0);
  EXPECT_EQ(user, 0);
}

TEST_F(Store, ALibraryWithClearTextPasswordsIsReadAndRewrittenHashed) {
  // The older form: each password a length byte and its text.
  guh::block old;
  old.setversion(2096);
  old.setseed(777);
  const std::string text = "OldSecret";
  uchar* e = old.b + guh::kEntryAt + guh::kEntrySize * 1;
  e[0] = static_cast<uchar>(text.size());
  std::memcpy(e + 1, text.data(), text.size());
  {
    short err = 0;
    auto lib = make("o.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(writeblock(*lib, guh::store(old)), 0);
  }
  // A read-only open reads it as it is.
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "o.lbs", 0, 1), 0);
    EXPECT_FALSE(readblock(lib).hashedform());
    EXPECT_TRUE(lib.checkuname(1, pw(text)));
  }
  // An open that may write rewrites it hashed.
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "o.lbs"), 0);
    EXPECT_TRUE(readblock(lib).hashedform());
    EXPECT_TRUE(lib.checkuname(1, pw(text)));
    EXPECT_FALSE(lib.checkuname(1, pw("oldsecret")));
    EXPECT_EQ(lib.checkseed(), 777);
  }
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "o.lbs", 0, 1), 0);
  guh::block now = readblock(lib);
  EXPECT_TRUE(now.hashedform());
  EXPECT_EQ(std::search(now.b, now.b + guh::kSize, text.begin(), text.end()), now.b + guh::kSize);
}

TEST_F(Store, AlwaysPrivateAndSettingsSurviveReopening) {
  {
    short err = 0;
    auto lib = make("s.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(lib->getAlwaysprivate(), 0);
    ASSERT_EQ(lib->setAlwaysprivate(), 0);
    EXPECT_EQ(lib->getAlwaysprivate(), 1);
    fldval v;
    v.setchar(str255("my app", kCsetNative), 0);
    ASSERT_EQ(lib->setmisc(1, v, 1), 0);
    v.setnum(54, 0);
    ASSERT_EQ(lib->setmisc(51, v, 0), 0);  // not saved
  }
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "s.lbs"), 0);
  EXPECT_EQ(lib.getAlwaysprivate(), 1);
  fldval v;
  ASSERT_EQ(lib.getmisc(1, v), 0);
  EXPECT_EQ(textval(v), "my app");
  ASSERT_EQ(lib.getmisc(51, v), 0);
  double x = -1;
  short dp = 0;
  v.getnum(x, dp);
  EXPECT_EQ(x, 0);
  ASSERT_EQ(lib.getmisc(500, v), 0);
  EXPECT_EQ(textval(v), "");
}

// A setting is read once and kept while the file stays as it was: a repeated
// question reads no record (the current record stays where it was). Each
// change shows at the next question, whoever made it: this object, another
// library object on the same file, another process.
TEST_F(Store, ASettingKeptIsReadAgainOnlyAfterTheFileChanged) {
  const auto put = [](tqappfileStd& lib, const char* text) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    return lib.setmisc(1, v, 1);
  };
  struct {
    const char* what;
    std::function<void(tqappfileStd&)> change;
  } const cases[] = {
      {"through this object", [&](tqappfileStd& lib) { ASSERT_EQ(put(lib, "after"), 0); }},
      {"through another object on the file",
       [&](tqappfileStd&) {
         tqappfileStd second;
         ASSERT_EQ(openlib(second, "kept.lbs", 1), 0);
         ASSERT_EQ(put(second, "after"), 0);
         ASSERT_EQ(second.close(), 0);
       }},
      {"by another process",
       [&](tqappfileStd&) {
         const pid_t child = spawn([&] {
           tqappfileStd other;
           return openlib(other, "kept.lbs", 1) == 0 && put(other, "after") == 0 && other.close() == 0;
         });
         ASSERT_TRUE(succeeded(child));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t other = 0;
    {
      short err = 0;
      auto made = make("kept.lbs", 1, &err);
      ASSERT_EQ(err, 0);
      ASSERT_EQ(classdir(made.get()).insert(str255("Other", kCsetNative), kFmtCode, other), 0);
      ASSERT_EQ(put(*made, "before"), 0);
    }
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "kept.lbs", 1), 0);
    fldval v;
    ASSERT_EQ(lib.getmisc(1, v), 0);
    EXPECT_EQ(textval(v), "before");
    ASSERT_EQ(lib.crbFindid(other), 21);  // found
    ASSERT_EQ(lib.getmisc(1, v), 0);
    EXPECT_EQ(textval(v), "before");
    EXPECT_EQ(lib.crbGetid(), other) << "the repeated question read the header class again";
    c.change(lib);
    ASSERT_EQ(lib.getmisc(1, v), 0);
    EXPECT_EQ(textval(v), "after");
    ASSERT_EQ(lib.close(), 0);
    std::filesystem::remove(path("kept.lbs"));
  }
}

// The library's own file is found under any name that reaches it: the one
// it was opened by, a link, a name it was given while open, a name with
// letters the platform's character set writes otherwise than the operating
// system; another file, or a name that reaches none, is not it.
TEST_F(Store, TheSameFileUnderAnyNameThatReachesIt) {
  short err = 0;
  auto lib = make("f.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  std::filesystem::copy_file(path("f.lbs"), path("copy.lbs"));
  std::filesystem::create_symlink(path("f.lbs"), path("link.lbs"));
  auto same = [&](const std::string& name) { return lib->issame(nm(path(name)), filevref_struct{}); };
  EXPECT_TRUE(same("f.lbs"));
  EXPECT_TRUE(same("link.lbs"));
  EXPECT_FALSE(same("copy.lbs"));
  EXPECT_FALSE(same("none.lbs"));
  EXPECT_FALSE(same("f.lbs/x"));
  // Renamed while open: the new name is the library, the old one names
  // nothing, and the link to it neither.
  std::filesystem::rename(path("f.lbs"), path("g.lbs"));
  EXPECT_TRUE(same("g.lbs"));
  EXPECT_FALSE(same("link.lbs"));
  // A link that reaches another file by the old name is not it.
  std::filesystem::copy_file(path("copy.lbs"), path("f.lbs"));
  EXPECT_FALSE(same("link.lbs"));
  EXPECT_TRUE(same("g.lbs"));
  lib->close();

  // "caf\x8e" is "cafe" with an acute accent in the platform's set, two
  // bytes in the operating system's.
  auto accented = make("caf\x8e.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(accented->issame(nm(path("caf\x8e.lbs")), filevref_struct{}));
  EXPECT_FALSE(accented->issame(nm(path("copy.lbs")), filevref_struct{}));
  accented->close();
}

TEST_F(Store, FileLevelOperations) {
  short err = 0;
  auto lib = make("f.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t size = lib->dbase()->segsize(1);
  EXPECT_EQ(lib->setblockcount(size), 0);
  EXPECT_EQ(lib->setblockcount(size - 5), 0);
  EXPECT_EQ(lib->dbase()->segsize(1), size);
  ASSERT_EQ(lib->setblockcount(64), 0);
  EXPECT_GE(lib->dbase()->segsize(1), 64);
  int32_t freeblocks = -1;
  EXPECT_EQ(lib->checkfreeblocks(freeblocks), 0);
  EXPECT_GE(freeblocks, 0);
  int32_t total = 0, freecount = 0, used = 0;
  ASSERT_EQ(lib->getblockcounts(total, freecount, used), 0);
  EXPECT_GE(total, 64);
  EXPECT_GT(used, 0);
  // A copy of the whole file (64 blocks: whole chunks of 4096 bytes).
  qfile out;
  ASSERT_EQ(out.createpath(path("copy.lbs"), 0, 0, 0), 0);
  EXPECT_EQ(lib->dupfile(out), 0);
  out.close();
  EXPECT_EQ(file("copy.lbs"), file("f.lbs"));
  str255 name;
  lib->getappname(name, 0);
  EXPECT_EQ(std::string(name.view()), "f.lbs");
  EXPECT_TRUE(lib->issame(nm(path("f.lbs")), filevref_struct{}));
  EXPECT_FALSE(lib->issame(nm(path("copy.lbs")), filevref_struct{}));
  lib->close();
  clearinterrorlog();
  qfile again;
  EXPECT_EQ(lib->dupfile(again), 1);
  EXPECT_EQ(lib->checkfreeblocks(freeblocks), 1);
  EXPECT_EQ(lib->setoneuser(), 1);
  EXPECT_EQ(interrorlog().size(), 3u);
}

TEST_F(Store, ALibraryDeletedThroughItsBaseClosesItsFile) {
  short err = 0;
  std::unique_ptr<tqappfile> base = make("b.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const tqappfile* was = base.get();
  EXPECT_TRUE(tqappfile::isvalid(was));
  base.reset();
  EXPECT_FALSE(tqappfile::isvalid(was));
  // Opened again to itself: nothing of the first open holds the file.
  tqappfileStd again;
  EXPECT_EQ(openlib(again, "b.lbs"), 0);
}

}  // namespace
}  // namespace libtest

// The fixed definitions read from their stored forms hold what building them
// column by column gives, byte for byte; a mismatch prints the built form
// for library/fixeddefs.h. Each read definition finds its columns by name.
TEST(FixedDefs, EachStoredFormHoldsTheDefinitionItsColumnsBuild) {
  rdeftype* appfile = nullptr;
  tqappfileStd::getappffmt(appfile, 0);
  const struct {
    const char* what;
    rdeftype* read;
    rdeftype* (*build)();
    const char* lastname;
    short count;
  } cases[] = {
      {"settings row", tqappfileStd::settingsdef(), tqappfileStd::settingscolumns, "M64", 64},
      {"header row", tqappfileStd::headerrowdef(), tqappfileStd::headercolumns, "C23", 23},
      {"class slot", appfile, tqappfileStd::appfilecolumns, "HA15", 15},
      {"class row", appfmt::getfmtffmt(), appfmt::fmtcolumns, "C23", 23},
  };
  auto stored = [](rdeftype* d) {
    std::vector<uchar> b(static_cast<std::size_t>(d->getdisklen()));
    d->todisk(b.data());
    return b;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<rdeftype> built(c.build());
    const std::vector<uchar> want = stored(built.get());
    std::string hex;
    char cell[8];
    for (uchar b : want) {
      std::snprintf(cell, sizeof cell, " 0x%02x,", b);
      hex += cell;
    }
    EXPECT_EQ(stored(c.read), want) << "built:" << hex;
    EXPECT_EQ(c.read->fldcnt(), c.count);
    EXPECT_EQ(c.read->indcnt(), built->indcnt());
    short n = 0;
    EXPECT_TRUE(c.read->findname(str255(c.lastname, kCsetNative), n, 0));
    EXPECT_EQ(n, c.count);
    str255 lower(c.lastname, kCsetNative);
    lower.convcase(0);
    n = 0;
    EXPECT_TRUE(c.read->findname(lower, n, 1)) << "ignoring case";
    EXPECT_EQ(n, c.count);
    for (short f = 1; f <= c.count; ++f) {
      finfotype a, b;
      c.read->getfinfo(f, a);
      built->getfinfo(f, b);
      EXPECT_TRUE(a.type == b.type && a.subtype == b.subtype && a.length == b.length) << "column " << f;
    }
  }
}
