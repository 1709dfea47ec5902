// Remote task values: the flat form's golden bytes, base 64, the bounded
// reader against malformed blocks, the text parsers and conversions, and the
// variant value's side.

#include "server/rvalue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"

namespace {

using bytes = std::vector<uchar>;

bytes flat(const RVdatavar& v) {
  bytes out(static_cast<size_t>(v.getFlatLen()));
  EXPECT_EQ(v.flatten(out.data()), out.data() + out.size());
  return out;
}

bytes b64(const std::string& text, long* err = nullptr) {
  bytes out;
  long e = -1;
  if (!RVdatavar::decodeBase64(reinterpret_cast<const uchar*>(text.data()), static_cast<long>(text.size()), out, &e))
    out = {0xEE};  // marks a failed decode
  if (err) *err = e;
  return out;
}

TEST(RemoteValue, FlatFormGoldenBytes) {
  RVdatavar empty, one, abc, yes, real, date, list;
  one.setLong(1);
  abc.setChar("abc");
  yes.setBool(1);
  real.setReal(1.5);
  datestamptype d{};
  d.year = -2;  // widened with its sign
  d.month = 12;
  d.day = 31;
  d.hasdate = 1;
  date.setDate(&d);
  auto* l = new RVlist(2, 1);
  l->getElement(1, 1)->setLong(5);
  l->getElement(2, 1)->setLong(6);
  list.setList(l, 0);
  const struct {
    const char* name;
    const RVdatavar& value;
    bytes expected;
  } cases[] = {
      {"empty", empty, {0, 0}},
      {"integer", one, {8, 0, 0, 0, 0, 1}},
      {"character", abc, {1, 0, 0, 0, 0, 3, 'a', 'b', 'c'}},
      {"boolean", yes, {4, 0, 1}},
      // The double's bytes least significant first, whatever the machine.
      {"number", real, {5, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"date", date, {9, 0, 0xFF, 0xFF, 0xFF, 0xFE, 12, 31, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"list", list, {6, 0, 0, 0, 0, 2, 0, 0, 0, 1, 8, 0, 0, 0, 0, 5, 8, 0, 0, 0, 0, 6}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flat(c.value), c.expected) << c.name;
    RVdatavar back;
    ASSERT_EQ(back.unflatten(c.expected.data(), c.expected.data() + c.expected.size()),
              c.expected.data() + c.expected.size())
        << c.name;
    EXPECT_EQ(flat(back), c.expected) << c.name;
  }
  EXPECT_EQ(empty.toBase64(), "AAA=");
  RVdatavar back;
  back.setLong(9);
  ASSERT_TRUE(back.fromBase64(reinterpret_cast<const uchar*>("AAA="), 4));
  EXPECT_EQ(back.kind(), rvEmpty);
}

TEST(RemoteValue, Base64EncodesAndDecodesAsTheStandardSays) {
  const struct {
    bytes in;
    std::string text;
  } enc[] = {{{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"},
             {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"}, {{0xFB, 0xFF}, "+/8="}};
  for (const auto& c : enc) {
    EXPECT_EQ(RVdatavar::encodeBase64(c.in.data(), static_cast<long>(c.in.size())), c.text);
    if (!c.in.empty()) {
      EXPECT_EQ(b64(c.text), c.in) << c.text;
    }
  }
  const struct {
    std::string text;
    bytes out;   // {0xEE}: fails
    long error;
  } dec[] = {
      {"Zm9v\r\nYm\tFy ", {'f', 'o', 'o', 'b', 'a', 'r'}, 0},  // white space skipped
      {"Zm*9v", {0xEE}, 2},                                     // foreign character
      {"Z===", {0xEE}, 1},                                      // one letter, three "="
      {"====", {0xEE}, 1},
      {std::string("Zm\0v", 4), {0xEE}, 2},  // a zero byte is foreign
      {"Zm9", {}, 0},                         // an unpadded last group adds nothing...
      {"Zm", {}, 0},                          // ...to the length
      {"   \n", {}, 0},                       // white space only: no bytes
  };
  for (const auto& c : dec) {
    long err = -1;
    EXPECT_EQ(b64(c.text, &err), c.out) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
  bytes none;
  EXPECT_FALSE(RVdatavar::decodeBase64(nullptr, 4, none, nullptr));
  EXPECT_FALSE(RVdatavar::decodeBase64(reinterpret_cast<const uchar*>("Zg=="), 0, none, nullptr));
}

// A malformed block from a client is refused whole: nothing is read beyond
// the bytes, no count is trusted, and the value keeps what it held.
TEST(RemoteValue, MalformedBlocksAreRefusedWithoutReadingBeyondThem) {
  bytes deep;
  for (int i = 0; i <= kRVMaxDepth; ++i) deep.insert(deep.end(), {6, 0, 0, 0, 0, 1, 0, 0, 0, 1});
  deep.insert(deep.end(), {0, 0});
  const struct {
    const char* name;
    bytes in;
  } cases[] = {
      {"nothing", {}},
      {"one byte", {8}},
      {"integer cut", {8, 0, 0, 0}},
      {"length beyond", {1, 0, 0, 0, 0, 9, 'a', 'b'}},
      {"negative length", {2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"huge length", {3, 0, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}},
      {"boolean cut", {4, 0}},
      {"number cut", {5, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"date cut", {9, 0, 0, 0, 7, 0xD0, 1, 1, 0, 0, 0, 0, 1, 0, 0}},
      {"list header cut", {6, 0, 0, 0, 0, 1, 0, 0}},
      {"negative rows", {6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0}},
      {"huge counts", {7, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0, 0}},
      // No elements to read, yet a list layer would make a line for each.
      {"rows without columns", {6, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"columns without rows", {6, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
      {"one row too many", {6, 0, 0, 0x0F, 0x42, 0x41, 0, 0, 0, 0}},
      {"one column too many", {7, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x91}},
      {"element missing", {6, 0, 0, 0, 0, 2, 0, 0, 0, 1, 8, 0, 0, 0, 0, 5}},
      {"element cut", {6, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 4, 'a'}},
      {"nested too deep", deep},
  };
  for (const auto& c : cases) {
    // The bytes sit in a block of their own size, so a read past them is
    // caught by the address sanitiser of the fuzzing build.
    auto* block = new uchar[c.in.size() + 1];
    std::copy(c.in.begin(), c.in.end(), block);
    RVdatavar v;
    v.setLong(77);
    EXPECT_EQ(v.unflatten(block, block + c.in.size()), nullptr) << c.name;
    EXPECT_EQ(v.getLong(), 77) << c.name;
    const std::string text = RVdatavar::encodeBase64(block, static_cast<long>(c.in.size()));
    EXPECT_FALSE(v.fromBase64(reinterpret_cast<const uchar*>(text.data()), static_cast<long>(text.size())))
        << c.name;
    EXPECT_EQ(v.getLong(), 77) << c.name;
    delete[] block;
  }
  // At the limits, a list without elements reads (and writes) whole.
  for (const bytes& edge : {bytes{6, 0, 0, 0x0F, 0x42, 0x40, 0, 0, 0, 0}, bytes{7, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x90}}) {
    RVdatavar v;
    ASSERT_EQ(v.unflatten(edge.data(), edge.data() + edge.size()), edge.data() + edge.size());
    EXPECT_EQ(flat(v), edge);
  }
  // Kinds the form does not know read as empty values of two bytes.
  const bytes unknown = {42, 7, 8, 0, 0, 0, 0, 1};
  RVdatavar v;
  EXPECT_EQ(v.unflatten(unknown.data(), unknown.data() + unknown.size()), unknown.data() + 2);
  EXPECT_EQ(v.kind(), rvEmpty);
}

// Lists nested in lists, each claiming as many elements as the block has
// bytes left: every element a list makes must come out of its own share of
// the block, so what a refused block costs stays within a small multiple of
// its size however deep the nesting (it once grew with the depth: a block
// of 4 MB took some 4.6 GB before it was refused). Read in a child process
// whose address space is capped; a nesting whose elements do fit their
// shares still reads whole.
TEST(RemoteValue, NestedListsClaimOnlyTheirShareOfTheBlock) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#endif
  auto greedy = [](size_t size) {
    bytes in(size, 0);
    size_t at = 0;
    for (int d = 0; d < kRVMaxDepth; ++d) {
      const int64_t left = static_cast<int64_t>(size - at) - 10;
      const auto rows = static_cast<int32_t>(std::min<int64_t>(left / 2, kRVMaxRows));
      const uchar head[10] = {6, 0, static_cast<uchar>(rows >> 24), static_cast<uchar>(rows >> 16),
                              static_cast<uchar>(rows >> 8), static_cast<uchar>(rows), 0, 0, 0, 1};
      std::copy(head, head + 10, in.begin() + static_cast<std::ptrdiff_t>(at));
      at += 10;
    }
    return in;
  };
  auto capped = [&] {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t cap = static_cast<rlim_t>(pages) * 4096 + (768u << 20);
    const rlimit limit{cap, cap};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
    const bytes in = greedy(4u << 20);
    RVdatavar v;
    std::_Exit(v.unflatten(in.data(), in.data() + in.size()) == nullptr ? 0 : 2);
  };
  EXPECT_EXIT(capped(), ::testing::ExitedWithCode(0), "");

  // A list of a list, then later elements: each read within its share.
  bytes ok = {6, 0, 0, 0, 0, 1, 0, 0, 0, 3,           // 1 row, 3 columns
              7, 0, 0, 0, 0, 2, 0, 0, 0, 1,           // a row of two lines
              8, 0, 0, 0, 0, 5, 1, 0, 0, 0, 0, 1, 'x',
              8, 0, 0, 0, 0, 6, 0, 0};
  RVdatavar v;
  ASSERT_EQ(v.unflatten(ok.data(), ok.data() + ok.size()), ok.data() + ok.size());
  EXPECT_EQ(flat(v), ok);
  EXPECT_EQ(v.getList()->getElement(1, 1)->getList()->getElement(2, 1)->kind(), rvChar);
  EXPECT_EQ(v.getList()->getElement(1, 2)->getLong(), 6);
  // The same with the last element cut: refused.
  ok.pop_back();
  EXPECT_EQ(v.unflatten(ok.data(), ok.data() + ok.size()), nullptr);
}

TEST(RemoteValue, IntegerTextParsing) {
  const struct {
    const char* text;
    int ok;
    int value;
  } cases[] = {
      {"1,234", 1, 1234},       {"-12", 1, -12},         {"12-", 1, -12},      {" +7 ", 1, 7},
      {"2147483647", 1, 2147483647}, {"2147483648", 0, 0}, {"00000000001", 0, 0}, {"0000000001", 1, 1},
      {"--1", 0, 0},            {"1x", 0, 0},            {"", 1, 0},
  };
  for (const auto& c : cases) {
    int v = -99;
    EXPECT_EQ(intFromStr(c.text, static_cast<int>(std::string(c.text).size()), v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  char out[16];
  EXPECT_EQ(intToStr(-2147483647 - 1, out), 11);
  EXPECT_STREQ(out, "-2147483648");
}

TEST(RemoteValue, ConversionsInPlace) {
  RVdatavar v;
  v.setChar("-1.50");
  EXPECT_DOUBLE_EQ(v.getReal(), -1.5);
  v.setChar("1.2.3");
  EXPECT_EQ(v.conv(rvNumber), 0);
  EXPECT_EQ(v.kind(), rvChar);  // unchanged
  EXPECT_EQ(v.getReal(), 0);
  v.setChar("12");
  EXPECT_EQ(v.getBool(), 1);
  v.setBool(1);
  ASSERT_EQ(v.conv(rvChar), 1);
  char t[8] = {};
  EXPECT_EQ(v.getBin(reinterpret_cast<uchar*>(t), 7), 1);
  EXPECT_STREQ(t, "1");
  v.setReal(-3.9);
  EXPECT_EQ(v.getLong(), -3);  // toward zero
  // A number with no 32-bit integer fails rather than give an undefined one.
  v.setReal(1e12);
  EXPECT_EQ(v.conv(rvInteger), 0);
  EXPECT_EQ(v.kind(), rvNumber);
  v.setLong(5);
  EXPECT_EQ(v.conv(rvDate), 0);
  EXPECT_EQ(v.getDate(), nullptr);
  v.setBin(reinterpret_cast<const uchar*>("\1\2"), 2, rvBinary);
  EXPECT_EQ(v.conv(rvChar), 0);
}

TEST(RemoteValue, VariantValuesBothWays) {
  ASSERT_EQ(csetclass::initialise(), 0);
  // A boolean from a client becomes an integer value; an integer sent back
  // stays an integer.
  RVdatavar b;
  b.setBool(1);
  fldval f;
  ASSERT_TRUE(b.toFldVal(&f));
  EXPECT_EQ(f.gettype(), kInteger);
  EXPECT_EQ(f.getlong(), 1);
  RVdatavar back;
  back.fromFldVal(&f);
  EXPECT_EQ(back.kind(), rvInteger);
  // Booleans, numbers and dates of the program travel as their kinds.
  fldval yes, num, when;
  yes.setbool(kBoolTrue, 0);
  num.setnum(-2.25, 255);
  datestamptype d{};
  d.year = 1999;
  d.month = 2;
  d.hasdate = 1;
  when.setdate(d, 255);
  const struct {
    fldval* value;
    bytes flat;
  } sent[] = {
      {&yes, {4, 0, 1}},
      {&num, {5, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xC0}},
      {&when, {9, 0, 0, 0, 0x07, 0xCF, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const auto& c : sent) {
    RVdatavar v;
    v.fromFldVal(c.value);
    EXPECT_EQ(flat(v), c.flat);
  }

  // The list of two rows of integers 5 and 6: lines 1 and 2.
  const bytes in = {6, 0, 0, 0, 0, 2, 0, 0, 0, 1, 8, 0, 0, 0, 0, 5, 8, 0, 0, 0, 0, 6};
  RVdatavar lv;
  ASSERT_NE(lv.unflatten(in.data(), in.data() + in.size()), nullptr);
  fldval lf;
  ASSERT_TRUE(lv.toFldVal(&lf));
  lsttype* list = lf.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  ASSERT_EQ(list->colcnt(), 1);
  for (int line = 1; line <= 2; ++line) {
    fldval* cell = nullptr;
    list->getcvalp(line, 1, cell, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->gettype(), kInteger);
    EXPECT_EQ(cell->getlong(), 4 + line);
  }
  RVdatavar again;
  again.fromFldVal(&lf);
  EXPECT_EQ(flat(again), in);

  // Text, dates and binary keep their bytes; a row reads as one row.
  RVdatavar text;
  text.setChar("caf\x8E");
  fldval tf;
  ASSERT_TRUE(text.toFldVal(&tf));
  RVdatavar t2;
  t2.fromFldVal(&tf);
  EXPECT_EQ(flat(t2), flat(text));

  const bytes row = {7, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 'x', 0, 0};
  RVdatavar rv;
  ASSERT_NE(rv.unflatten(row.data(), row.data() + row.size()), nullptr);
  fldval rf;
  ASSERT_TRUE(rv.toFldVal(&rf));
  RVdatavar r2;
  r2.fromFldVal(&rf);
  EXPECT_EQ(r2.kind(), rvRow);
  ASSERT_NE(r2.getList(), nullptr);
  EXPECT_EQ(r2.getList()->rows(), 1);
  EXPECT_EQ(r2.getList()->columns(), 2);

  RVdatavar copy;
  copy.copy(&lv);
  EXPECT_EQ(flat(copy), in);
}

}  // namespace
