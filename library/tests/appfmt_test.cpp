// The class record: the stored class row and file table pinned by golden
// bytes, rows of the wrong shape refused, every class type made and read
// back through its stored form, and the field rows of a class.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "platform/errors.h"

namespace {

std::string hex(const uchar* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}
std::string hex(const std::vector<uchar>& b) { return hex(b.data(), b.size()); }

std::vector<uchar> unhex(const std::string& s) {
  std::vector<uchar> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<uchar>(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uchar> bytesof(appfmt& f) {
  handle h;
  EXPECT_TRUE(f.getfmthan(h));
  std::vector<uchar> out(h.data(), h.data() + h.used());
  h.alloc(0);
  return out;
}

handle handleof(const std::vector<uchar>& b) {
  handle h;
  h.alloc(static_cast<int64_t>(b.size()));
  std::memcpy(h.data(), b.data(), b.size());
  h.setused(static_cast<int32_t>(b.size()));
  return h;
}

str255 nm(const char* s) { return str255(s, kCsetNative); }

std::string text(const strxxx& s) { return std::string(s.view()); }

// A class that records the link table it is given, as a kind's record would
// apply it to its methods and fields.
class linkrecorder : public appfmt {
 public:
  using appfmt::appfmt;
  short applylinktab(linktabtype& t, uchar) override {
    if (t.getmode() == 2) {
      for (int32_t n : uses) t.set(n, n);
    } else {
      for (int32_t n : probe) seen.push_back({n, t.get(n)});
      sawflag = inremfiletab;
    }
    return 0;
  }
  std::vector<int32_t> uses;
  std::vector<int32_t> probe;
  std::vector<std::pair<int32_t, int32_t>> seen;
  uchar sawflag = 0;
};

// A new row holds only its type and version 6: lead byte 0x67 (a fixed
// one-byte integer), a run of 21 columns that are not stored, the end.
TEST(ClassRow, NewRowGoldenBytes) {
  handle h;
  short err = -1;
  appfmt f(h, nullptr, kFmtCode, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(hex(bytesof(f)), "0067076706e0");
  // The empty handle received the row's bytes.
  EXPECT_EQ(hex(h.data(), static_cast<size_t>(h.used())), "0067076706e0");
  EXPECT_EQ(f.getfmtty(), kFmtCode);
  EXPECT_EQ(f.getversion(), kClassRowVersion);
  h.alloc(0);
}

// Inherited attributes (BE16 each), the inherited order and the file table
// in their columns; read back from the bytes and written again identical.
TEST(ClassRow, FilledRowGoldenBytesRoundTrip) {
  handle h;
  short err = -1;
  linkrecorder f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  f.setinherited({4, 300});
  f.setinheritedorder(2);
  f.uses = {3};
  ASSERT_EQ(f.addfiletab({{3, "CUST"}, {7, "ORD"}}), 0);
  const std::string golden =
      "00" "6702" "6706"   // no special fields; type 2; version 6
      "0009"               // columns 3 to 11 not stored
      "8c0e" "000000030443555354" "0000000000"  // column 12, 14 bytes: entry 3 "CUST", the end
      "0005"               // columns 13 to 17 not stored
      "8c04" "0004012c"    // column 18: attributes 4 and 300
      "0002" "6702"        // columns 19, 20; column 21 = 2
      "e0";
  const std::vector<uchar> bytes = bytesof(f);
  EXPECT_EQ(hex(bytes), golden);

  handle in = handleof(bytes);
  appfmt back(in, nullptr, kFmtNone, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back.getfmtty(), kFmtWindow);
  EXPECT_EQ(back.getinherited(), (std::vector<short>{4, 300}));
  EXPECT_EQ(back.getinheritedorder(), 2);
  EXPECT_EQ(hex(back.getfiletab()), "000000030443555354" "0000000000");
  EXPECT_EQ(hex(bytesof(back)), golden);
  in.alloc(0);
  h.alloc(0);
}

TEST(ClassRow, GoldenFileTable) {
  EXPECT_EQ(hex(encodefiletab({})), "0000000000");
  EXPECT_EQ(hex(encodefiletab({{3, "CUST"}, {300, "Ord"}})), "000000030443555354" "0000012c034f7264" "0000000000");
  // A name longer than a length byte can say is cut to 255 bytes.
  const std::vector<uchar> cut = encodefiletab({{4, std::string(300, 'a')}});
  ASSERT_EQ(cut.size(), 5u + 255u + 5u);
  EXPECT_EQ(cut[4], 255);
  std::vector<filetabentry> back;
  EXPECT_EQ(decodefiletab(cut.data(), static_cast<int32_t>(cut.size()), back), 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, std::string(255, 'a'));
}

// Reading a file table: only numbers 1-99 and 256-1073737727 count; an
// entry of number 0 ends it; an entry or name past the end is refused.
TEST(ClassRow, FileTableReadCases) {
  struct tcase {
    const char* bytes;
    short err;
    std::vector<int32_t> numbers;
  } cases[] = {
      {"", 0, {}},
      {"0000000000", 0, {}},
      {"0000000101410000000000", 0, {1}},
      {"00000063014100000064014200000100014300000000 00", 0, {99, 256}},
      {"000000ff0141" "3fffefff0142" "3ffff0000143" "0000000000", 0, {1073737727}},
      {"0000000101410000000000ffff", 0, {1}},  // bytes after the end are not read
      {"00000001", kErrClassRowDamaged, {}},          // entry cut short
      {"0000000105414243", kErrClassRowDamaged, {}},  // name past the end
      {"000000010141", kErrClassRowDamaged, {1}},     // no closing entry
      {"ffffffff0141" "0000000000", 0, {}},           // negative number skipped
  };
  for (const tcase& c : cases) {
    std::string clean;
    for (const char* p = c.bytes; *p; ++p)
      if (*p != ' ') clean += *p;
    const std::vector<uchar> b = unhex(clean);
    std::vector<filetabentry> out;
    EXPECT_EQ(decodefiletab(b.data(), static_cast<int32_t>(b.size()), out), c.err) << c.bytes;
    std::vector<int32_t> got;
    for (const filetabentry& e : out) got.push_back(e.number);
    EXPECT_EQ(got, c.numbers) << c.bytes;
  }
}

// remfiletab maps counted entries whose named class is a file class of this
// library, skips the others, runs with the flag set and always empties the
// column; a damaged table applies nothing and says so.
TEST(ClassRow, RemoveFileTable) {
  handle h;
  short err = -1;
  linkrecorder f(h, nullptr, kFmtCode, &err);
  ASSERT_EQ(err, 0);
  fldval* v = f.getfvalp(kFmtColFileTable, 1);
  const std::vector<uchar> tab = encodefiletab({{3, "CUST"}, {150, "MID"}, {5, "GONE"}, {300, "ORD"}, {9, "WIN"}});
  v->setbinary(kBinary, tab.data(), static_cast<int32_t>(tab.size()), 0);
  f.probe = {3, 150, 5, 300, 9};
  auto lookup = [](const std::string& name) -> int32_t {
    if (name == "CUST") return 11;
    if (name == "MID") return 12;
    if (name == "ORD") return 14;
    return 0;  // GONE: missing; WIN: not a file class
  };
  ASSERT_EQ(f.remfiletab(1, lookup), 0);
  EXPECT_EQ(f.seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 11}, {150, 0}, {5, 0}, {300, 14}, {9, 0}}));
  EXPECT_EQ(f.sawflag, 1);
  EXPECT_EQ(appfmt::inremfiletab, 0);
  EXPECT_TRUE(f.getfiletab().empty());

  const std::vector<uchar> bad = unhex("0000000309");
  f.getfvalp(kFmtColFileTable, 1)->setbinary(kBinary, bad.data(), static_cast<int32_t>(bad.size()), 0);
  f.seen.clear();
  EXPECT_EQ(f.remfiletab(1, lookup), kErrClassRowDamaged);
  EXPECT_TRUE(f.seen.empty());
  EXPECT_TRUE(f.getfiletab().empty());
  h.alloc(0);
}

TEST(ClassRow, FileTableOfAClassUsingNoFileClass) {
  handle h;
  short err = -1;
  linkrecorder f(h, nullptr, kFmtCode, &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(f.addfiletab({{3, "CUST"}}), 0);
  EXPECT_EQ(hex(f.getfiletab()), "0000000000");
  h.alloc(0);
}

// Rows of the wrong shape are refused with the error, never read.
TEST(ClassRow, WrongShapeRefused) {
  struct tcase {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"too short", "00"},
      {"character in the field list", "0067026706" "81" "03414243" "e0"},
      {"binary in the type column", "00" "8c01ff" "e0"},
      {"list bytes that are not a list", "0067026706" "0001" "8e04ffffffff" "e0"},
      {"definition bytes that are not one", "0067026706" "0003" "8f03010203" "e0"},
  };
  for (const tcase& c : cases) {
    const std::vector<uchar> b = unhex(c.bytes);
    crbtype* row = nullptr;
    EXPECT_EQ(appfmt::fmtcrb(b.data(), static_cast<int32_t>(b.size()), row), kErrClassRowDamaged) << c.what;
    EXPECT_EQ(row, nullptr) << c.what;
  }
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtCode, &err);
  ASSERT_EQ(err, 0);
  const std::vector<uchar> b = unhex("00" "8c01ff" "e0");
  EXPECT_EQ(f.setfmt(b.data(), static_cast<int32_t>(b.size())), kErrClassRowDamaged);
  EXPECT_EQ(f.getfmtty(), kFmtCode);  // the row kept its values
  h.alloc(0);
}

// Damaged copies of a real row: every one is refused or read, never a crash.
TEST(ClassRow, MutatedRowsNeverCrash) {
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  f.setfldname(1, nm("alpha"));
  f.setfldident(1, 7);
  f.setinherited({4});
  const std::vector<uchar> good = bytesof(f);
  std::mt19937 rng(12345);
  int read = 0, refused = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<uchar> b = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) b[rng() % b.size()] = static_cast<uchar>(rng());
    if (i % 5 == 0) b.resize(rng() % b.size());
    crbtype* row = nullptr;
    const short e = appfmt::fmtcrb(b.data(), static_cast<int32_t>(b.size()), row);
    if (e == 0) {
      appfmt g(row, 1, nullptr, nullptr);
      str255 name;
      g.getfldname(1, name);
      (void)g.getfldcnt(0);
      (void)g.getinherited();
      ++read;
    } else {
      EXPECT_EQ(e, kErrClassRowDamaged);
      ++refused;
    }
  }
  // The damage is seen: some copies are refused, some are still readable.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
  h.alloc(0);
}

TEST(ClassRow, NoRowIsFatal1273) {
  appfmt f;
  EXPECT_EQ(f.getfmtty(), 0);
  try {
    f.getheadcrb();
    FAIL() << "no error";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrClassRowNotLoaded);
  }
  EXPECT_EQ(f.setfmt(nullptr, 0), kErrClassRowNotLoaded);
  short err = 0;
  appfmt g(static_cast<crbtype*>(nullptr), 0, nullptr, &err);
  EXPECT_EQ(err, 1);
}

// Every class type walks through makenew, its stored form and back.
TEST(ClassRow, MakenewEveryTypeRoundTrips) {
  std::vector<fmtty> types = {0, 14, 15};
  fmtty t = 0;
  while (appfmt::nextty(t, 1)) types.push_back(t);
  ASSERT_EQ(types.size(), 19u);
  for (fmtty ty : types) {
    handle h;
    short err = -1;
    appfmt* f = appfmt::makenew(ty, h, nullptr, &err);
    ASSERT_NE(f, nullptr) << ty;
    ASSERT_EQ(err, 0);
    f->getfldcrb(1, 1);
    f->setfldident(1, 40 + ty);
    f->setfldname(1, nm("  field  "));
    const std::vector<uchar> bytes = bytesof(*f);
    delete f;

    handle in = handleof(bytes);
    appfmt* g = appfmt::makenew(ty, in, nullptr, &err);
    ASSERT_NE(g, nullptr) << ty;
    EXPECT_EQ(err, 0);
    EXPECT_EQ(g->getfmtty(), ty);
    EXPECT_EQ(g->getversion(), kClassRowVersion);
    EXPECT_EQ(g->getfldident(1), 40 + ty);
    if (ty != kFmtFile) {
      str255 name;
      g->getfldname(1, name);
      EXPECT_EQ(text(name), "field") << ty;
    }
    EXPECT_EQ(hex(bytesof(*g)), hex(bytes)) << ty;
    appfmt* shared = appfmt::makenew(ty, *g, &err);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->row(), g->row());
    delete shared;
    delete g;
    in.alloc(0);
    h.alloc(0);
  }
  for (fmtty ty : {16, 31, 35, -1}) {
    handle h;
    short err = 0;
    EXPECT_EQ(appfmt::makenew(static_cast<fmtty>(ty), h, nullptr, &err), nullptr);
    EXPECT_EQ(err, 1);
  }
}

TEST(ClassRow, TypeWalkNamesAndKinds) {
  std::vector<fmtty> walk;
  fmtty t = 0;
  while (appfmt::nextty(t, 0)) walk.push_back(t);
  EXPECT_EQ(walk, (std::vector<fmtty>{1, 5, 2, 33, 3, 4, 6, 32, 7, 8, 9, 12, 10, 34, 11}));
  EXPECT_EQ(t, 0);
  t = 11;
  EXPECT_TRUE(appfmt::nextty(t, 1));
  EXPECT_EQ(t, 13);
  EXPECT_FALSE(appfmt::nextty(t, 1));
  t = 14;
  EXPECT_FALSE(appfmt::nextty(t, 1));
  EXPECT_EQ(t, 0);

  struct ncase {
    fmtty ty;
    uchar after, keep;
    const char* name;
  } names[] = {
      {2, 1, 0, "window"}, {2, 0, 0, "window class"}, {2, 0, 1, "Window class"},
      {32, 1, 0, "remotetask"}, {34, 0, 0, "folder"}, {13, 1, 0, "systemtable"},
      {14, 0, 0, ""}, {31, 0, 0, ""},
  };
  for (const ncase& c : names) {
    str255 s;
    appfmt::gettyname(c.ty, c.after, c.keep, s);
    EXPECT_EQ(text(s), c.name) << c.ty;
  }
  for (fmtty ty = -1; ty <= 40; ++ty) {
    const bool want = (ty >= 1 && ty <= 13) || (ty >= 32 && ty <= 34);
    EXPECT_EQ(appfmt::isclass(ty), want) << ty;
  }
  EXPECT_EQ(appfmt::getfldprocname(kFmtWindow), 300);
  EXPECT_EQ(appfmt::getfldprocname(kFmtRemoteForm), 300);
  EXPECT_EQ(appfmt::getfldprocname(kFmtReport), 789);
  EXPECT_EQ(appfmt::getfldprocname(kFmtCode), 0);
}

// Reading a record the class does not hold finds nothing and leaves the
// class as it was: no list made or lengthened, the row not marked changed.
TEST(ClassRow, ReadingAnUnknownRecordLeavesTheClassAlone) {
  ownedhandle bytes;  // the new row's bytes come out in it
  handle& h = bytes.h;
  short err = 0;
  appfmt f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  f.row()->setaltered(0);
  // No list yet: neither fields, superclass fields nor background objects.
  for (short n : {short(1), short(8193), short(16385)}) EXPECT_EQ(f.getfldcrb(n, 0), nullptr) << n;
  EXPECT_EQ(f.row()->isaltered(), 0);
  for (short n = 1; n <= 3; ++n) ASSERT_NE(f.getfldcrb(n, 1), nullptr);
  f.row()->setaltered(0);
  EXPECT_EQ(f.getfldcrb(4, 0), nullptr);
  EXPECT_EQ(f.getfldcrb(8191, 0), nullptr);
  EXPECT_EQ(f.getfldcnt(0), 3);
  EXPECT_EQ(f.row()->isaltered(), 0);
  // A held record reads as ever, current in its list, still unchanged.
  lsttype* l = f.getfldcrb(2, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->curline(), 2);
  EXPECT_EQ(f.row()->isaltered(), 0);
}

TEST(ClassRow, FieldRows) {
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  for (short n = 1; n <= 3; ++n) {
    f.getfldcrb(n, 1);
    f.setfldident(n, 100 + n);
  }
  f.setfldname(1, nm("abc"));
  EXPECT_EQ(f.getfldcnt(0), 3);
  // Line 5 of a 3-line list extends it to 5.
  ASSERT_NE(f.getfldcrb(5, 1), nullptr);
  EXPECT_EQ(f.getfldcnt(0), 5);
  // The last line goes; an inner line is emptied and the count kept.
  f.clearfld(5);
  EXPECT_EQ(f.getfldcnt(0), 4);
  f.clearfld(2);
  EXPECT_EQ(f.getfldcnt(0), 4);
  EXPECT_EQ(f.getfldident(2), 0);
  f.clearfld(0);
  f.clearfld(9);
  EXPECT_EQ(f.getfldcnt(0), 4);

  EXPECT_EQ(f.findfld(nm("ABC"), 1, 0), 1);
  EXPECT_EQ(f.findfld(nm("ABC"), 0, 0), 0);
  EXPECT_EQ(f.findfld(nm("ab"), 1, 0), 0);
  EXPECT_EQ(f.findfld(103), 3);
  EXPECT_EQ(f.findfld(999), 0);
  EXPECT_EQ(f.findbfld(103), 0);

  // 8192 is line 0 of column 20, 16384 line 0 of column 8: no rows.
  str255 name;
  for (short n : {short(8192), short(16384), short(9), short(-1)}) {
    f.getfldname(n, name);
    EXPECT_EQ(text(name), "") << n;
    EXPECT_EQ(f.getfldident(n), 0) << n;
    EXPECT_EQ(f.udInherited(n), 0) << n;
  }
  EXPECT_EQ(f.getfldcrb(8192, 1), nullptr);
  ASSERT_NE(f.getfldcrb(16385, 1), nullptr);
  EXPECT_EQ(f.getbfldcnt(), 1);
  ASSERT_NE(f.getfldcrb(8193, 1), nullptr);
  f.setfldname(8193, nm("inherited"));
  EXPECT_EQ(f.findfld(nm("inherited"), 0, 1), 8193);

  // Inheritance word and method owner: (level << 16) + line.
  f.udInherited(3, (2 << 16) + 4);
  f.udMethod(3, (2 << 16) + 4);
  f.udInherited(50, 7);  // outside the list: nothing
  EXPECT_EQ(f.udInherited(3), (2 << 16) + 4);
  EXPECT_EQ(f.udMethod(3), (2 << 16) + 4);
  EXPECT_EQ(f.udInherited(50), 0);

  fldval info;
  info.setchar(nm("note"), 0);
  f.setuserinfo(1, info);
  f.setuserinfo(8193, info);  // not for superclass fields
  fldval got;
  f.getuserinfo(1, got);
  str255 s;
  got.getchar(s, 0);
  EXPECT_EQ(text(s), "note");
  f.getuserinfo(8193, got);
  got.getchar(s, 0);
  EXPECT_EQ(text(s), "");

  // All of it survives the stored form.
  handle in = handleof(bytesof(f));
  appfmt back(in, nullptr, kFmtNone, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back.getfldcnt(0), 4);
  EXPECT_EQ(back.getfldcnt(1), 1);
  EXPECT_EQ(back.udInherited(3), (2 << 16) + 4);
  back.getfldname(1, name);
  EXPECT_EQ(text(name), "abc");
  back.getuserinfo(1, got);
  got.getchar(s, 0);
  EXPECT_EQ(text(s), "note");
  in.alloc(0);
  h.alloc(0);
}

// The own fields end at 8191 however long the fields list is, also past
// the 32767 lines a 16-bit count reads; so do the background objects,
// which as many numbers name. The whole count stops at 32767, never
// negative.
TEST(ClassRow, OwnFieldsEndAtTheLastOwnFieldNumber) {
  const struct {
    int32_t lines;
    short own, all;
  } cases[] = {{0, 0, 0},           {5, 5, 5},           {8191, 8191, 8191},
               {8194, 8191, 8194},  {32768, 8191, 32767}, {65540, 8191, 32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    handle h;
    short err = 0;
    appfmt f(h, nullptr, kFmtWindow, &err);
    ASSERT_EQ(err, 0);
    if (c.lines > 0) {
      for (const short first : {short{1}, short{kFirstSuperField + 1}, short{kFirstBackground + 1}}) {
        lsttype* list = f.getfldcrb(first, 1);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->lstexp(c.lines, 0), 0);
      }
    }
    EXPECT_EQ(f.getownfldcnt(), c.own);
    EXPECT_EQ(f.getfldcnt(0), c.all);
    EXPECT_EQ(f.getfldcnt(1), c.all);
    EXPECT_EQ(f.getbfldcnt(), c.own);
    h.alloc(0);
  }
}

TEST(ClassRow, DefaultFieldNames) {
  struct dcase {
    const char* in;
    const char* out;
  } cases[] = {{"My List", "my_list"}, {"  a.b-c_9  ", "a_b-c_9"}, {"", ""}, {"X/Y", "x_y"}};
  for (const dcase& c : cases) {
    str255 s = nm(c.in);
    appfmt::normalizedefaultnamebase(s);
    EXPECT_EQ(text(s), c.out) << c.in;
  }
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  f.setname(nm("My List"));
  f.getfldcrb(1, 1);
  f.setfldident(1, 12);
  f.setdefaultfldname(1);
  str255 name;
  f.getfldname(1, name);
  EXPECT_EQ(text(name), "my_list_12");
  h.alloc(0);
}

TEST(ClassRow, SystemTableBlock) {
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtSystemTable, &err);
  ASSERT_EQ(err, 0);
  // Empty, or 23 bytes or fewer: the empty table block.
  const std::string empty = "000000000000" "0018" "00000000" "00000001" "00000000" "00000001" "0000";
  EXPECT_EQ(hex(appfmt::getoldfmt(f.row())), empty);
  std::vector<uchar> small(23, 0xAA);
  f.getfvalp(kFmtColSysTable, 1)->setbinary(kBinary, small.data(), 23, 0);
  EXPECT_EQ(hex(appfmt::getoldfmt(f.row())), empty);
  std::vector<uchar> kept(24, 0xBB);
  f.getfvalp(kFmtColSysTable, 1)->setbinary(kBinary, kept.data(), 24, 0);
  EXPECT_EQ(appfmt::getoldfmt(f.row()), kept);
  h.alloc(0);
}

// The header row (column 3) is a row whose definition belongs to the class
// kind; it travels as its record bytes.
TEST(ClassRow, HeaderRowRoundTrip) {
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtCode, &err);
  ASSERT_EQ(err, 0);
  crbtype* head = f.getheadcrb();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(f.getheadcrb(), head);
  ASSERT_EQ(head->changerdef(appfmt::getfldffmt(), 0, 0), 0);
  head->initrec(0);
  head->setlong(kFldColIdent, 1);
  f.setalt(kFmtColHeader);
  handle in = handleof(bytesof(f));
  appfmt back(in, nullptr, kFmtNone, &err);
  ASSERT_EQ(err, 0);
  crbtype* h2 = back.getheadcrb();
  ASSERT_NE(h2, nullptr);
  ASSERT_EQ(h2->changerdef(appfmt::getfldffmt(), 0, 0), 0);
  EXPECT_EQ(h2->getlong(kFldColIdent), 1);
  in.alloc(0);
  h.alloc(0);
}

// The header class that the library store writes today (its 23-column
// stand-in, the settings row in column 3 and the header block in column 9
// as binaries) reads as a class row of type 14.
TEST(ClassRow, ReadsTheStoreHeaderClass) {
  short err = 0;
  crbtype stand(tqappfileStd::headerrowdef(), 0, 0, err);
  ASSERT_EQ(err, 0);
  stand.initrec(0);
  stand.setlong(1, tqappfileStd::kHeaderType);
  stand.setlong(2, tqappfileStd::kRowVersion);
  const std::vector<uchar> settings = unhex("0081033132" "e0");
  const std::vector<uchar> block(40, 0x5A);
  fldval v;
  v.setbinary(kBinary, settings.data(), static_cast<int32_t>(settings.size()), 0);
  stand.putfval(3, v);
  v.setbinary(kBinary, block.data(), static_cast<int32_t>(block.size()), 0);
  stand.putfval(9, v);
  handle bytes;
  ASSERT_TRUE(appfmt::getfmthan(&stand, bytes));
  crbtype* row = nullptr;
  ASSERT_EQ(appfmt::fmtcrb(bytes, 0, 0, row), 0);
  appfmt f(row, 1, nullptr, &err);
  EXPECT_EQ(f.getfmtty(), kFmtLibraryHeader);
  EXPECT_EQ(f.getversion(), kClassRowVersion);
  handle again;
  ASSERT_TRUE(f.getfmthan(again));
  EXPECT_EQ(hex(again.data(), static_cast<size_t>(again.used())), hex(bytes.data(), static_cast<size_t>(bytes.used())));
  again.alloc(0);
  bytes.alloc(0);
}

TEST(ClassRow, InheritedOrderNegativeReadsZero) {
  handle h;
  short err = 0;
  appfmt f(h, nullptr, kFmtWindow, &err);
  ASSERT_EQ(err, 0);
  f.setinheritedorder(-3);
  EXPECT_EQ(f.getinheritedorder(), 0);
  f.setinheritedorder(5);
  EXPECT_EQ(f.getinheritedorder(), 5);
  h.alloc(0);
}

}  // namespace

// The clipboard passes data that is no class row as it is, but a class
// row its maker refuses is an error, whatever its code.
TEST(ClassRow, ClipboardRefusesARowItsMakerRefuses) {
  clipclassservice* const clip = setclipclassservice(nullptr);
  setclipclassservice(clip);
  const appfmt::maker refusing{[](handle&, tqappfile*, short* error) -> appfmt* {
                                 *error = 1;
                                 return nullptr;
                               },
                               [](appfmt&, short* error) -> appfmt* {
                                 *error = 1;
                                 return nullptr;
                               }};
  appfmt::setmaker(kFmtQuery, refusing);
  handle h;
  EXPECT_NE(clip->prepare(kFmtQuery, nullptr, h, 1, 0), 0);
  appfmt::setmaker(kFmtQuery, appfmt::maker{});
  const std::vector<uchar> bytes = {1, 2, 3};
  handle text = handleof(bytes);
  EXPECT_EQ(clip->prepare(16, nullptr, text, 1, 0), 0);
  EXPECT_EQ(text.size(), 3);
  text.alloc(0);
}
