// Field-name lookup of record definitions once its answers are cached: every
// change of the names or of the name index gives the answer a plain scan of
// the names gives, and a stored name index whose keys disagree with the
// names is followed as the index lookup follows it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"

namespace {

std::unique_ptr<rdeftype> newdef() {
  short err = 99;
  auto d = std::make_unique<rdeftype>(err);
  EXPECT_EQ(err, 0);
  return d;
}

void setname(rdeftype& d, short n, const std::string& name) { d.setname(n, str255(name.c_str(), kCsetNative)); }

// The lookup's answer: the field number, 0 when not found.
short find(rdeftype& d, const std::string& name, uchar ignorecase) {
  short n = -7;
  return d.findname(str255(name.c_str(), kCsetNative), n, ignorecase) ? n : 0;
}

// The first field whose whole name compares equal, by reading every name.
short scan(rdeftype& d, const std::string& name, uchar ignorecase) {
  const str255 sought(name.c_str(), kCsetNative);
  str255 s;
  for (short i = 1; i <= d.fldcnt(); ++i) {
    d.getname(i, s);
    if (!s.empty() && s.compare(sought, ignorecase) == 0) return i;
  }
  return 0;
}

// Twelve fields, in groups sharing their first six characters, with one
// name twice and one differing only in case.
std::unique_ptr<rdeftype> shareddef() {
  auto d = newdef();
  const char* names[] = {"custom_a", "custom_b", "Custom_A", "amount_1", "amount_2", "custom_c",
                         "amount_1", "orderx_9", "custom_d", "amount_3", "orderx_8", "cust"};
  short n = 1;
  for (const char* name : names) setname(*d, n++, name);
  return d;
}

const std::vector<std::string>& probes() {
  static const std::vector<std::string> p = {"custom_a", "CUSTOM_A", "Custom_A", "custom_b", "amount_1", "AMOUNT_2",
                                             "orderx_9", "orderx_8", "cust",     "CUST",     "renamed_x", "custom_x",
                                             "moved",    "custom",   "amount_3", "custom_d"};
  return p;
}

void expectscan(rdeftype& d, const std::string& step) {
  for (const std::string& p : probes())
    for (uchar nocase : {uchar{0}, uchar{1}})
      EXPECT_EQ(find(d, p, nocase), scan(d, p, nocase)) << step << ": " << p << " nocase " << int(nocase);
}

TEST(RdefNameCache, EveryChangeGivesTheNewAnswer) {
  struct change {
    const char* what;
    std::function<void(rdeftype&)> apply;
  };
  const change changes[] = {
      {"rename the first of equal names", [](rdeftype& d) { setname(d, 4, "renamed_x"); }},
      {"rename to a name earlier fields lack", [](rdeftype& d) { setname(d, 12, "custom_x"); }},
      {"take a name already used later", [](rdeftype& d) { setname(d, 2, "custom_d"); }},
      {"clear a field", [](rdeftype& d) { d.clear(1); }},
      {"delete a field (later ones move down)", [](rdeftype& d) { d.deleet(2); }},
      {"copy a field over another", [](rdeftype& d) { d.copyfld(5, &d, 7); }},
      {"a new field past the end", [](rdeftype& d) { setname(d, 20, "moved"); }},
      {"reorder the fields",
       [](rdeftype& d) {
         const short map[] = {0, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
         d.reorderflds(12, map);
       }},
      {"fields copied from another definition",
       [](rdeftype& d) {
         auto other = shareddef();
         d.dupflds(other.get());
       }},
      {"the whole definition copied from another",
       [](rdeftype& d) {
         auto other = shareddef();
         setname(*other, 3, "moved");
         d.dup(other.get());
       }},
      {"the index rebuilt", [](rdeftype& d) { d.buildnameind(); }},
      {"emptied", [](rdeftype& d) { d.empty(); }},
  };
  auto d = shareddef();
  expectscan(*d, "before any change");
  for (const change& c : changes) {
    // Each change is made with the answers already cached.
    expectscan(*d, std::string("before: ") + c.what);
    c.apply(*d);
    expectscan(*d, c.what);
  }
}

TEST(RdefNameCache, AnswersSurviveTheStoredFormAndItsCopies) {
  auto d = shareddef();
  EXPECT_EQ(find(*d, "amount_1", 1), 4);
  std::vector<uchar> b(static_cast<std::size_t>(d->getdisklen()));
  d->todisk(b.data());
  short err = 99;
  rdeftype read(b.data(), static_cast<int32_t>(b.size()), err);
  ASSERT_EQ(err, 0);
  expectscan(read, "read back");
  // Looking names up leaves the stored form as it was.
  std::vector<uchar> again(static_cast<std::size_t>(read.getdisklen()));
  read.todisk(again.data());
  EXPECT_EQ(again, b);
  std::unique_ptr<rdeftype> copy(copyrdef(&read));
  ASSERT_NE(copy, nullptr);
  setname(read, 4, "moved");
  EXPECT_EQ(find(*copy, "amount_1", 1), 4);  // the copy keeps its own names
  EXPECT_EQ(find(read, "amount_1", 1), 7);
  EXPECT_EQ(find(read, "MOVED", 1), 4);
}

// A stored name index whose entry for a field holds another key than the
// field's name: the lookup follows the index, so the name is not found by
// its own key, and not by the entry's key either (the full name differs).
TEST(RdefNameCache, StoredIndexWithForeignKeyIsFollowed) {
  auto d = newdef();
  setname(*d, 1, "Amount");
  setname(*d, 2, "Total");
  std::vector<uchar> b(static_cast<std::size_t>(d->getdisklen()));
  d->todisk(b.data());
  const std::size_t nameoff =
      (std::size_t{b[18]} << 24) | (std::size_t{b[19]} << 16) | (std::size_t{b[20]} << 8) | b[21];
  ASSERT_GT(nameoff, 0u);
  ASSERT_LT(nameoff + 8 + 10, b.size());
  // Entries sort by key: AMOUNT (field 1) comes first; AAAAAA keeps the order.
  const uchar* entry = b.data() + nameoff + 8;
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(entry), 6), "AMOUNT");
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(nameoff) + 8, b.begin() + static_cast<std::ptrdiff_t>(nameoff) + 14,
            uchar{'A'});
  short err = 99;
  rdeftype read(b.data(), static_cast<int32_t>(b.size()), err);
  ASSERT_EQ(err, 0);
  for (uchar nocase : {uchar{0}, uchar{1}}) {
    EXPECT_EQ(find(read, "Amount", nocase), 0);
    EXPECT_EQ(find(read, "AAAAAA", nocase), 0);
    EXPECT_EQ(find(read, "Total", nocase), 2);
  }
  // Rebuilding the index from the names finds the field again.
  read.buildnameind();
  EXPECT_EQ(find(read, "amount", 1), 1);
}

}  // namespace
