// Index choice and range skipping for searches over a real data file of
// people (name and code indexed): which index a search offers, and scans
// through an index that step, jump and end by the search, each compared
// with a plain filter of the same people.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/search.h"
#include "data/tests/records_fixture.h"
#include "platform/tests/tempdir.h"

namespace fs = std::filesystem;
using namespace rectest;

namespace {

constexpr int32_t kFile = 1;
constexpr int32_t kPeople = 300;

// A transaction whose file 1 is the fixture's row of people.
class peopletrans : public tqtrans {
 public:
  peopletrans(dfile& f) : tqtrans(f.man.get(), f.client, nullptr, nullptr), mFile(f) {}
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    if (ref.fn != kFile) return tqtrans::getfval(ref, t, sub, out);
    mFile.row->getfval(ref.xn, t, sub, out);
    return 0;
  }
  bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    if (ref.fn != kFile || ref.xn < kName || ref.xn > kNote) return false;
    info = finfotype{};
    info.type = ref.xn == kCode ? kInteger : kCharacter;
    info.length = ref.xn == kName ? 40 : ref.xn == kNote ? 5000 : 0;
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool getcrb(fldfnxn& ref, crbtype*& row, uchar, uchar, uchar) override {
    row = ref.fn == kFile ? mFile.row.get() : nullptr;
    return row != nullptr;
  }

 private:
  dfile& mFile;
};

// One building step: a condition on a field with a number or a text, or a
// connector or bracket.
struct step {
  qtptype kind = 0;
  short field = 0;
  bool text = false;
  int32_t n = 0;
  std::string s;
};
step K(qtptype k) { return step{k, 0, false, 0, {}}; }
step N(qtptype k, short f, int32_t n) { return step{k, f, false, n, {}}; }
step T(qtptype k, short f, const char* s) { return step{k, f, true, 0, s}; }

class SearchIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-srchix-");
    ASSERT_FALSE(dir.empty());
    path = (dir / "p.df1").string();
    saved = gman;
    short err = 0;
    f.man = std::make_unique<tqdmanager>(err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(f.man->addclient(f.client), 0);
    ASSERT_EQ(dmCreateDbase(f.client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, kPeople), 0);
    trans = std::make_unique<peopletrans>(f);
  }
  void TearDown() override {
    srchDispose(h);
    trans.reset();
    f.close();
    gman = saved;
    fs::remove_all(dir);
  }

  // Builds, finishes and annotates a search.
  int16_t build(const std::vector<step>& steps) {
    int16_t err = srchAdditem(trans.get(), h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
    for (const step& s : steps) {
      if (err) break;
      fldfnxn ref;
      ref.set(locptype{}, kFile, s.field);
      fldval v;
      if (s.text) v.setchar(str255(s.s.c_str(), kCsetNative), 0);
      else v.setlong(s.n);
      const bool operand = s.field != 0;
      err = srchAdditem(trans.get(), h, s.kind, operand ? &ref : nullptr, operand ? &v : nullptr, 0, kSrchPlain);
    }
    if (!err) err = srchAdditem(trans.get(), h, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
    if (!err) {
      int16_t e = 0;
      srchptr sp(h, e);
      err = sp.setixn(trans.get(), f.row.get(), 0);
    }
    return err;
  }
  tqindex* indexof(short field) {
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == field) return ix;
    return nullptr;
  }

  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
  dfile f;
  std::unique_ptr<peopletrans> trans;
  handle h;
};

TEST_F(SearchIndex, TheSearchOffersTheIndexOfItsBestCondition) {
  struct choice {
    const char* what;
    std::vector<step> steps;
    short want;  // the field whose index is chosen; 0 none
  };
  const std::vector<choice> cases = {
      {"code = 5 and name > p1", {N(kQtEq, kCode, 15), K(kQtAnd), T(kQtGt, kName, "p1")}, kCode},
      {"name > p1 and code = 5: = comes first", {T(kQtGt, kName, "p1"), K(kQtAnd), N(kQtEq, kCode, 15)}, kCode},
      {"name > p1 and code > 5: the first", {T(kQtGt, kName, "p1"), K(kQtAnd), N(kQtGt, kCode, 15)}, kName},
      {"code = 5 or name = x offers nothing", {N(kQtEq, kCode, 15), K(kQtOr), T(kQtEq, kName, "x")}, 0},
      {"code = 5 or code = 7", {N(kQtEq, kCode, 15), K(kQtOr), N(kQtEq, kCode, 21)}, kCode},
      {"code = 5 or (code = 7 and name = x)",
       {N(kQtEq, kCode, 15), K(kQtOr), K(kQtOpen), N(kQtEq, kCode, 21), K(kQtAnd), T(kQtEq, kName, "x"), K(kQtClose)},
       kCode},
      {"name like %1 has no literal start", {T(kQtLike, kName, "%1")}, 0},
      {"name like p001%", {T(kQtLike, kName, "p001%")}, kName},
      {"name begins with p00", {T(kQtBegins, kName, "p00")}, kName},
      {"name is null", {T(kQtNull, kName, "")}, kName},
      {"note is not indexed", {T(kQtEq, kNote, "x")}, 0},
      {"code <> 5 uses no index", {N(kQtNe, kCode, 15)}, 0},
      {"not (code = 5) becomes <>", {K(kQtOpenNot), N(kQtEq, kCode, 15), K(kQtClose)}, 0},
      {"name contains p", {T(kQtContains, kName, "p")}, 0},
      {"not (name begins with p): kept NOT, no index", {K(kQtOpenNot), T(kQtBegins, kName, "p"), K(kQtClose)}, 0},
  };
  for (const choice& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(build(c.steps), 0);
    int16_t e = 0;
    srchptr sp(h, e);
    tqindex* got = nullptr;
    uchar descending = 1;
    const bool offered = sp.qgetbestindex(trans.get(), kFile, nullptr, 0, got, descending);
    EXPECT_EQ(offered, c.want != 0);
    EXPECT_EQ(got, c.want ? indexof(c.want) : nullptr);
    EXPECT_EQ(descending, 0);
    // A sorted table with free choice takes the same; tied to its own index
    // it takes a candidate only on that index.
    ixnatype list;
    ASSERT_EQ(sp.testnodeforind(reinterpret_cast<srchtype*>(h.data())->root, 0, nullptr, 0, list), 0);
    const int16_t free = srchptr::pickbest(list, 1, nullptr);
    EXPECT_EQ(free >= 0 ? list.items[free].index : nullptr, got);
    for (short field : {kName, kCode}) {
      const int16_t tied = srchptr::pickbest(list, 0, indexof(field));
      bool has = false;
      for (int16_t i = 0; i < list.count; ++i) has = has || list.items[i].index == indexof(field);
      EXPECT_EQ(tied >= 0, has);
    }
  }
}

TEST_F(SearchIndex, CandidatesStopAtEight) {
  std::vector<step> steps;
  for (int i = 0; i < 12; ++i) {
    if (i) steps.push_back(K(kQtAnd));
    steps.push_back(N(kQtGt, kCode, i));
  }
  ASSERT_EQ(build(steps), 0);
  int16_t e = 0;
  srchptr sp(h, e);
  ixnatype list;
  ASSERT_EQ(sp.testnodeforind(reinterpret_cast<srchtype*>(h.data())->root, 0, nullptr, 0, list), 0);
  EXPECT_EQ(list.count, ixnatype::kMax);
}

// A scan of the people through an index, forwards or backwards, that asks
// the search after each record whether to step, jump or end.
struct scan {
  std::vector<int32_t> matched;  // codes of the records the search accepts, in scan order
  int visited = 0;
  int16_t end = 0;
};

TEST_F(SearchIndex, ScansSkipWhatCannotMatchAndFindEveryMatch) {
  struct scancase {
    const char* what;
    std::vector<step> steps;
    short field;  // the index scanned
    std::function<bool(const person&)> keep;
    int extra;  // records the scan reads beyond the matches: where it starts, the one that ends it
  };
  const std::vector<scancase> cases = {
      {"code > 30", {N(kQtGt, kCode, 30)}, kCode, [](const person& p) { return p.code > 30; }, 1},
      {"code >= 30 and code <= 60", {N(kQtGe, kCode, 30), K(kQtAnd), N(kQtLe, kCode, 60)}, kCode,
       [](const person& p) { return p.code >= 30 && p.code <= 60; }, 2},
      {"code = 90 or code = 120", {N(kQtEq, kCode, 90), K(kQtOr), N(kQtEq, kCode, 120)}, kCode,
       [](const person& p) { return p.code == 90 || p.code == 120; }, 3},
      {"code < 15", {N(kQtLt, kCode, 15)}, kCode, [](const person& p) { return p.code < 15; }, 1},
      {"code = 31 (no such code)", {N(kQtEq, kCode, 31)}, kCode, [](const person& p) { return p.code == 31; }, 2},
      {"name like p00001%", {T(kQtLike, kName, "p00001%")}, kName,
       [](const person& p) { return p.name.rfind("p00001", 0) == 0; }, 2},
      {"name like p00002% (up to the end of the index)", {T(kQtLike, kName, "p00002%")}, kName,
       [](const person& p) { return p.name.rfind("p00002", 0) == 0; }, 1},
      {"name begins with p000019", {T(kQtBegins, kName, "p000019")}, kName,
       [](const person& p) { return p.name.rfind("p000019", 0) == 0; }, 2},
      {"code > 300 and name begins with p0000", {N(kQtGt, kCode, 300), K(kQtAnd), T(kQtBegins, kName, "p0000")},
       kCode, [](const person& p) { return p.code > 300 && p.name.rfind("p0000", 0) == 0; }, 1},
  };
  for (const scancase& c : cases) {
    for (uchar backwards : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (backwards ? " backwards" : " forwards"));
      ASSERT_EQ(build(c.steps), 0);
      tqindex* index = indexof(c.field);
      ASSERT_NE(index, nullptr);
      int16_t e = 0;
      srchptr sp(h, e);
      scan s;
      f.row->recset(0);
      int16_t r = f.slot->find(backwards ? 1 : 0, trans.get(), f.row.get(), index->number(), 0, nullptr, 0);
      while (r == 0 && s.visited <= kPeople) {
        ++s.visited;
        if (srchTest(trans.get(), h) == 0) s.matched.push_back(f.row->getlong(kCode));
        const int16_t d = sp.sskip(trans.get(), f.row.get(), index, backwards, 0);
        if (d == skiprec::kStep) {
          r = f.slot->find(backwards ? 3 : 2, trans.get(), f.row.get(), index->number(), 0, nullptr, 0);
        } else if (d == skiprec::kJump) {
          r = 0;
        } else {
          r = d;
        }
      }
      s.end = r;
      // Every match found, in index order, none read twice.
      std::vector<int32_t> want;
      for (int32_t n = 0; n < kPeople; ++n)
        if (c.keep(personof(n))) want.push_back(personof(n).code);
      if (backwards) std::reverse(want.begin(), want.end());
      EXPECT_EQ(s.matched, want);
      EXPECT_EQ(s.end, 22);
      EXPECT_EQ(s.visited, static_cast<int>(want.size()) + c.extra);
    }
  }
}

// A jump of a scan on a shared file whose index header another user has
// damaged meanwhile: the jump's first find reads the header anew and
// refuses it, which takes the row's key buffer of the index, and the jump
// answers the damage, going on without that buffer (with it, the second
// find read freed memory: seen under AddressSanitizer).
TEST_F(SearchIndex, AJumpAfterTheIndexHeaderIsRefusedAnswersTheDamage) {
  f.close();
  ASSERT_EQ(f.open(path, 1), 0);
  ASSERT_EQ(build({N(kQtEq, kCode, 90), K(kQtOr), N(kQtEq, kCode, 120)}), 0);
  tqindex* index = indexof(kCode);
  ASSERT_NE(index, nullptr);
  const short keylen = index->keylen();
  ASSERT_LT(keylen + 4, 128);
  f.row->recset(0);
  ASSERT_EQ(f.slot->find(1, trans.get(), f.row.get(), index->number(), 0, nullptr, 0), 0);
  ASSERT_NE(f.row->getindex(index), nullptr);
  // Another user's write: the index's entry length in its header no longer
  // its key's and a pointer's, and the write count raised.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The index's header from its count of blocks: the count, the key
  // length, the entry length and the entries per block.
  std::string header(4, 0);
  ctoxlongC(index->blkcount(), reinterpret_cast<uchar*>(header.data()));
  header += {static_cast<char>(keylen), static_cast<char>(keylen + 4), 0, static_cast<char>(504 / (keylen + 4))};
  const size_t at = bytes.find(header);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find(header, at + 1), std::string::npos);
  bytes[at + 5] = static_cast<char>(keylen + 2);
  uchar* count = reinterpret_cast<uchar*>(bytes.data()) + kHdrWriteCount;
  ctoxlongC(xlongat(count) + 1, count);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  int16_t e = 0;
  srchptr sp(h, e);
  EXPECT_EQ(sp.sskip(trans.get(), f.row.get(), index, 1, 0), tqindex::kErrBroken);
  EXPECT_EQ(f.row->getindex(index), nullptr);
}

}  // namespace
