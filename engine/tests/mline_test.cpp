// Method lines: the stored form byte for byte, the operand readers of the
// three line views, walking a line block, and the nesting check.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/sqctype.h"
#include "engine/tests/fnfixture.h"

namespace {

using bytevec = std::vector<uchar>;

bytevec V(std::initializer_list<int> v) {
  bytevec b;
  for (int x : v) b.push_back(static_cast<uchar>(x));
  return b;
}

// A block holding bytes, freed when it goes.
struct block {
  handle h;
  explicit block(const bytevec& b, int32_t extra = 0) {
    EXPECT_TRUE(h.calloc(static_cast<int64_t>(b.size()) + extra + 1));
    if (!b.empty()) std::memcpy(h.data(), b.data(), b.size());
    h.setused(static_cast<int32_t>(b.size()));
  }
  ~block() { h.alloc(0); }
  block(const block&) = delete;
  block& operator=(const block&) = delete;
  hptr at(int32_t off) const { return hptr{h.phan(), off}; }
  int32_t len() const { return h.used(); }
};

// The stored form of a line as bytes.
bytevec stored(sqctype& line) {
  const int32_t n = line.length();
  handle out;
  EXPECT_TRUE(out.calloc(n + 8));
  line.save(hptr{out.phan(), 0});
  bytevec b(out.data(), out.data() + n);
  out.alloc(0);
  return b;
}

std::string hex(const bytevec& b) { return fntest::hexof(b.data(), static_cast<int32_t>(b.size())); }

std::string tokens(sqctype& line, short n, short* kindout = nullptr) {
  short kind = -1;
  uchar* p = nullptr;
  int32_t len = -1;
  hptrlock lock;
  line.sqs(n, kind, p, len, lock, 0);
  if (kindout) *kindout = kind;
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len)) : std::string();
}

void setparm(sqctype1& line, short n, short kind, const std::string& text) {
  line.setsqs(n, kind, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
}

}  // namespace

// The header and data of the stored form for every length-marker form, with
// data given directly: 0 to 253 bytes inline, then 16-bit and 32-bit
// lengths, and short data dropped.
TEST(MethodLineFormat, LengthMarkerForms) {
  struct Case {
    uint16_t cmd;
    int32_t n;
    bytevec header;  // the expected header
    int32_t datalen; // data written after it
  };
  const Case cases[] = {
      {0, 0, V({0x00, 0x00, 0x00}), 0},
      {0, 40, V({0x00, 0x00, 0x00}), 0},               // command 0 never has data
      {1, 1, V({0x00, 0x01, 0x00}), 0},                // 1 byte dropped
      {1, 2, V({0x00, 0x01, 0x00}), 0},                // 2 bytes dropped
      {0x1234, 3, V({0x12, 0x34, 0x03}), 3},
      {1835, 253, V({0x07, 0x2B, 0xFD}), 253},
      {1835, 254, V({0x07, 0x2B, 0xFE, 0x00, 0xFE}), 254},
      {0xFFFF, 65535, V({0xFF, 0xFF, 0xFE, 0xFF, 0xFF}), 65535},
      {7, 65536, V({0x00, 0x07, 0xFF, 0x00, 0x01, 0x00, 0x00}), 65536},
  };
  for (const Case& c : cases) {
    bytevec data(static_cast<std::size_t>(c.n));
    for (int32_t i = 0; i < c.n; i++) data[i] = static_cast<uchar>(i * 7 + 1);
    block src(data);
    sqctype line;
    line.sqc = c.cmd;
    line.sqdlen = c.n;
    line.sqd = src.at(0);
    const bytevec out = stored(line);
    const int32_t total = static_cast<int32_t>(c.header.size()) + c.datalen;
    ASSERT_EQ(static_cast<int32_t>(out.size()), total) << c.n;
    EXPECT_EQ(bytevec(out.begin(), out.begin() + c.header.size()), c.header) << c.n;
    EXPECT_TRUE(std::equal(out.begin() + c.header.size(), out.end(), data.begin())) << c.n;

    // Reading it back gives the command, the data length and the total.
    block back(out);
    int32_t len = 0;
    sqctype read(back.at(0), len);
    EXPECT_EQ(len, total);
    EXPECT_EQ(sqctype::length(back.at(0)), total);
    EXPECT_EQ(sqctype::length(back.h.data()), total);
    EXPECT_EQ(read.getsqc(), c.cmd);
    EXPECT_EQ(read.sqdlen, c.datalen);
  }
}

// Lines of several commands built with the editable line, byte for byte:
// the operand data is the stored record of the operand row (an item per
// column; runs of columns not stored; the end marker E0).
TEST(MethodLineFormat, GoldenLines) {
  locptype loc;
  struct Case {
    const char* what;
    void (*build)(sqctype1&, const locptype&);
    const char* hex;
  };
  const Case cases[] = {
      {"empty line", [](sqctype1& l, const locptype&) { l.setsqc(0); }, "000000"},
      {"comment line without operands", [](sqctype1& l, const locptype&) { l.setsqc(145); }, "009100"},
      // Column 1 not stored (a run of 1), column 2 the integer 1 (class 6).
      {"option flag 1", [](sqctype1& l, const locptype&) {
         l.setsqc(1);
         l.setsqfl(1);
       }, "000105" "000001" "C7" "E0"},
      // Flags 3 and 5: the integer 20 in one byte (class 3, stored type 7).
      {"option flags 3 and 5", [](sqctype1& l, const locptype&) {
         l.setsqc(1835);
         l.setsqfl(3);
         l.setsqfl(5);
       }, "072B06" "000001" "6714" "E0"},
      // Column 1 a calculation value: lead 0x93 (class 4, stored type 19),
      // length byte, kind byte 16, the text.
      {"main parameter", [](sqctype1& l, const locptype&) {
         l.setsqc(20);
         setparm(l, 0, 16, "ab");
       }, "001407" "00" "93" "03" "10" "6162" "E0"},
      // Column 3 a plain field reference: the fixed two bytes file and field
      // (class 3, stored type 19); column 5 the integer 0 (empty, class 1).
      {"first field operand", [](sqctype1& l, const locptype& at) {
         l.setsqc(169);
         fldfnxn ref;
         ref.set(at, 127, 2);
         l.setsqfd(at, ref);
       }, "00A90A" "00" "0002" "737F02" "0001" "27" "E0"},
  };
  for (const Case& c : cases) {
    sqctype1 line;
    c.build(line, loc);
    EXPECT_EQ(hex(stored(line)), c.hex) << c.what;
  }
}

// Operands written through the editable line read back the same through a
// read-only view of the stored line and through a caching line.
TEST(MethodLineFormat, OperandsRoundTrip) {
  locptype loc;
  sqctype1 edit(76);
  edit.setsqfl(2);
  edit.setsqfl(32);
  fldfnxn first;
  first.set(loc, 127, 3);
  edit.setsqfd(loc, first);
  fldfnxn second;
  second.set(loc, 121, 9);
  edit.setsqfd2(loc, second);
  edit.setsqfd2(-70000);  // column 6: column 4 becomes the integer 0
  setparm(edit, 0, 4, std::string("\x02" "xy", 3));
  setparm(edit, 1, 16, "a comment");
  setparm(edit, 3, 1, "tok");
  const bytevec data = stored(edit);
  block b(data);

  sqctype view(b.at(0));
  sqctype2 cached(b.at(0));
  for (sqctype* line : {static_cast<sqctype*>(&view), static_cast<sqctype*>(&cached)}) {
    EXPECT_EQ(line->getsqc(), 76);
    EXPECT_TRUE(line->sqfl(2));
    EXPECT_TRUE(line->sqfl(32));
    EXPECT_FALSE(line->sqfl(1));
    EXPECT_FALSE(line->sqfl(3));
    fldfnxn r;
    line->sqfd(loc, r);
    EXPECT_EQ(r.fn, 127);
    EXPECT_EQ(r.xn, 3);
    fldfnxn r2;
    line->sqfd2(loc, r2);
    EXPECT_EQ(r2.fn, 0) << "an integer operand replaces the second field operand";
    EXPECT_EQ(line->sqfd(loc), 0);
    EXPECT_EQ(line->sqfd2(loc), -70000);
    short kind = 0;
    EXPECT_EQ(tokens(*line, 0, &kind), std::string("\x02" "xy", 3));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(tokens(*line, 1, &kind), "a comment");
    EXPECT_EQ(kind, 16);
    EXPECT_EQ(tokens(*line, 2, &kind), "") << "an absent parameter";
    EXPECT_EQ(kind, 16);
    EXPECT_EQ(tokens(*line, 3, &kind), "tok");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(tokens(*line, 9, &kind), "");
    EXPECT_EQ(kind, 16);
  }

  // The editable line loaded from the stored form writes the same bytes.
  sqctype1 again(b.at(0));
  EXPECT_EQ(stored(again), data);
  // A copy is independent of its source.
  sqctype1 copy(again);
  copy.clrsqfl(2);
  EXPECT_TRUE(again.sqfl(2));
  EXPECT_FALSE(copy.sqfl(2));
  EXPECT_TRUE(copy.sqfl(32));
}

// A calculation in column 5 or 6 is evaluated and taken as an integer; the
// calculation reader of those columns gives it, an integer gives none.
TEST(MethodLineFormat, NumberOperands) {
  fntest::vartrans trans;
  tqtrans* saved = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = &trans;
  locptype loc;
  sqctype1 edit(5);
  const std::string calc = "6\x03" "7";  // 6 * 7
  edit.setsqfd(kTokCalc, reinterpret_cast<const uchar*>(calc.data()), static_cast<int32_t>(calc.size()));
  edit.setsqfd2(12);
  const bytevec data = stored(edit);
  block b(data);
  sqctype line(b.at(0));
  EXPECT_EQ(line.sqfd(loc), 42);
  EXPECT_EQ(line.sqfd2(loc), 12);
  short kind;
  uchar* p;
  int32_t len;
  hptrlock lock;
  line.sqfd(kind, p, len, lock);
  EXPECT_EQ(kind, kTokCalc);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), calc);
  line.sqfd2(kind, p, len, lock);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(len, 0);
  threadDMvars::current().currtrans = saved;
}

// A line without operand data answers the defaults; so do data of 1 or 2
// bytes that are no stored record, and data that is not a record at all.
TEST(MethodLineFormat, LinesWithoutUsableData) {
  locptype loc;
  const bytevec lines[] = {
      V({0x00, 0x14, 0x00}),                    // no data
      V({0x00, 0x14, 0x01, 0x05}),              // 1 byte
      V({0x00, 0x14, 0x02, 0x00, 0xE0}),        // the empty record
      V({0x00, 0x14, 0x02, 0x09, 0xE0}),        // special fields beyond the data
      V({0x00, 0x14, 0x04, 0x00, 0x93, 0x7F, 0x10}),  // an item running past the end
  };
  for (const bytevec& bytes : lines) {
    block b(bytes);
    sqctype line(b.at(0));
    EXPECT_EQ(line.getsqc(), 0x14);
    EXPECT_FALSE(line.sqfl(1));
    fldfnxn r;
    line.sqfd(loc, r);
    EXPECT_TRUE(r.isempty1());
    EXPECT_EQ(line.sqfd(loc), 0);
    short kind = 0;
    EXPECT_EQ(tokens(line, 0, &kind), "");
    EXPECT_EQ(kind, 16);
    EXPECT_EQ(tokens(line, 1, &kind), "");
    EXPECT_EQ(kind, 16);
  }
  // Written again, short data is not kept: the line is 3 bytes.
  block b(V({0x00, 0x14, 0x02, 0x00, 0xE0}));
  sqctype line(b.at(0));
  EXPECT_EQ(line.length(), 3);
  EXPECT_EQ(hex(stored(line)), "001400");
}

// The shared decoding row follows whichever line is read: two lines read
// alternately both answer their own operands, also after one is re-pointed
// or destroyed.
TEST(MethodLineFormat, SharedRowFollowsTheLineRead) {
  sqctype1 a(1), c(2);
  a.setsqfl(1);
  setparm(a, 0, 16, "first");
  c.setsqfl(2);
  setparm(c, 0, 16, "second");
  bytevec both = stored(a);
  const bytevec cb = stored(c);
  both.insert(both.end(), cb.begin(), cb.end());
  block b(both);
  int32_t alen = 0;
  sqctype la(b.at(0), alen);
  sqctype lc(b.at(alen));
  for (int round = 0; round < 3; round++) {
    EXPECT_TRUE(la.sqfl(1));
    EXPECT_FALSE(lc.sqfl(1));
    EXPECT_EQ(tokens(la, 0), "first");
    EXPECT_EQ(tokens(lc, 0), "second");
    EXPECT_TRUE(lc.sqfl(2));
    EXPECT_FALSE(la.sqfl(2));
  }
  {
    sqctype temp(b.at(alen));
    EXPECT_EQ(tokens(temp, 0), "second");
  }
  EXPECT_EQ(sqctype::sqccrbsqc, nullptr) << "a destroyed line no longer owns the shared row";
  la.set(b.at(alen));
  EXPECT_EQ(tokens(la, 0), "second");
  EXPECT_TRUE(la.sqfl(2));
}

// Walking a line block: offset 0 gives the first line, each step the next,
// false at the end; an empty method stops at once.
TEST(MethodLineFormat, NextWalksTheBlock) {
  {
    block empty(V({0x00}));
    hptr h = empty.at(0);
    int32_t off = 0;
    EXPECT_FALSE(sqctype::next(h, empty.len(), off));
    EXPECT_EQ(off, 0);
  }
  {
    block one(V({0x00, 0x00, 0x2A, 0x00}));
    hptr h = one.at(0);
    int32_t off = 0;
    EXPECT_TRUE(sqctype::next(h, one.len(), off));
    EXPECT_EQ(off, 1);
    EXPECT_FALSE(sqctype::next(h, one.len(), off));
    EXPECT_EQ(off, 0);
  }
  // Three lines: 3, 5 (a one-byte operand row) and 3 bytes.
  block three(V({0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0xE0, 0x07, 0x2B, 0x00}));
  int32_t off = 0;
  uint16_t cmd = 0;
  std::vector<int> offsets, cmds;
  while (sqctype::next(three.h.data(), three.len(), off, cmd)) {
    offsets.push_back(off);
    cmds.push_back(cmd);
  }
  EXPECT_EQ(offsets, (std::vector<int>{1, 4, 9}));
  EXPECT_EQ(cmds, (std::vector<int>{1, 2, 1835}));
  // A length running past the block ends the walk instead of reading on.
  block bad(V({0x00, 0x00, 0x01, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}));
  off = 0;
  int steps = 0;
  while (sqctype::next(bad.h.data(), bad.len(), off, cmd)) steps++;
  EXPECT_EQ(steps, 1);
}

// A main parameter is a parameter list only for kinds 4-9, 11 and 62-65
// with more than one item.
TEST(MethodLineFormat, HasParmList) {
  struct Case {
    short kind;
    int items;
    bool list;
    uchar is63;
  };
  const Case cases[] = {
      {4, 2, true, 0},  {9, 3, true, 0},  {11, 2, true, 0}, {62, 2, true, 0}, {63, 2, true, 1},
      {65, 4, true, 0}, {4, 1, false, 0}, {3, 5, false, 0}, {10, 5, false, 0}, {60, 5, false, 0},
      {61, 5, false, 0}, {1, 5, false, 0}, {16, 5, false, 0},
  };
  for (const Case& c : cases) {
    sqctype1 line(1);
    const std::string list = std::string(1, static_cast<char>(c.items)) + "items";
    setparm(line, 0, c.kind, list);
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    uchar is63 = 9;
    EXPECT_EQ(line.hasparmlist(p, len, lock, &is63), c.list) << c.kind << "/" << c.items;
    if (c.list) {
      EXPECT_EQ(is63, c.is63);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), list);
    } else {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(len, 0);
    }
  }
}

// Parameters evaluated to a value, as a condition and into a variable; an
// empty parameter gives an empty character value.
TEST(MethodLineFormat, EvaluateParameters) {
  fntest::vartrans trans;
  tqtrans* saved = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = &trans;
  locptype loc;
  sqctype1 line(1);
  setparm(line, 0, kTokCalc, "2\x01" "3");  // 2 + 3
  setparm(line, 2, kTokCalc, "0");
  fldval v;
  EXPECT_EQ(line.evalsqs(0, loc, v), 0);
  EXPECT_EQ(v.getlong(), 5);
  EXPECT_TRUE(line.evaltestif(loc));
  fldval e;
  EXPECT_EQ(line.evalsqs(4, loc, e), 0);
  EXPECT_EQ(e.gettype(), kCharacter);
  EXPECT_TRUE(e.isempty());
  // Assigned to a variable.
  fldfnxn target;
  target.set(loc, kFnLocalVar, 3);
  EXPECT_EQ(line.evalsqs(0, loc, target, 0), 0);
  EXPECT_EQ(trans.vars[3].getlong(), 5);
  EXPECT_EQ(line.evalsqs(4, loc, target, 0), 0);
  EXPECT_EQ(trans.vars[3].gettype(), kCharacter);
  // A false condition.
  sqctype1 no(1);
  setparm(no, 0, kTokCalc, "2\x02" "2");  // 2 - 2
  EXPECT_FALSE(no.evaltestif(loc));
  threadDMvars::current().currtrans = saved;
}

// The caching line compiles its main parameter while a compilation location
// is set; a reader that does not ask for the compiled form gets the stored
// tokens.
TEST(MethodLineFormat, CachingLineCompiledParameter) {
  fntest::vartrans trans;
  tqtrans* savedtrans = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = &trans;
  locptype loc;
  sqctype1 edit(1);
  const std::string calc = std::string("1\x01") + fntest::var(2);  // 1 + local 2
  setparm(edit, 0, kTokCalc, calc);
  const bytevec data = stored(edit);
  block b(data);
  sqctype2 line(b.at(0));
  const locptype* savedloc = fastcalclocp;
  fastcalclocp = &loc;
  short kind = 0;
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, p, len, lock, 1);
  fastcalclocp = savedloc;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kind, kCalcCompiled);
  // Asked again with the fast form: the cache, the same bytes.
  short kind2 = 0;
  uchar* p2 = nullptr;
  int32_t len2 = 0;
  line.sqs(0, kind2, p2, len2, lock, 1);
  EXPECT_EQ(kind2, kCalcCompiled);
  EXPECT_EQ(p2, p);
  // Asked without the fast form: the stored tokens.
  line.sqs(0, kind, p, len, lock, 0);
  EXPECT_EQ(kind, kTokCalc);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), calc);
  // Either form evaluates to the same value.
  trans.vars[2].setlong(41);
  fldval v;
  EXPECT_EQ(line.evalsqs(0, loc, v), 0);
  EXPECT_EQ(v.getlong(), 42);
  threadDMvars::current().currtrans = savedtrans;
}

// The nesting check over a method, line by line and once more at the end.
TEST(MethodLineFormat, NestingCheck) {
  struct Case {
    const char* what;
    std::vector<uint16_t> cmds;
    std::vector<int> results;  // one per line, then the end check
  };
  const Case cases[] = {
      {"balanced blocks", {10, 20, 23, 26, 27, 28, 36, 29, 32, 37, 35, 169, 172, 1835, 1836, 11},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"switch with cases", {174, 175, 178, 175, 176, 177}, {0, 0, 0, 0, 0, 0, 0}},
      {"unclosed repeat", {28, 1}, {0, 0, 2958}},
      {"stray end reversible", {11, 20}, {2961, 0, 0}},
      {"event line inside a block", {20, 257}, {0, 2975, 0}},
      {"event lines at the top", {257, 1, 258}, {0, 0, 0, 0}},
      {"else after else", {20, 26, 23, 27}, {0, 0, 2955, 0, 0}},
      {"second else", {20, 26, 26, 27}, {0, 0, 2956, 0, 0}},
      {"else without if", {23}, {2954, 0}},
      {"end if without if", {27}, {2954, 0}},
      {"until without repeat", {14}, {2957, 0}},
      {"end while without while", {35}, {2960, 0}},
      {"break outside a loop", {20, 36, 27}, {0, 2964, 0, 0}},
      {"cycle outside a loop", {37}, {2965, 0}},
      {"end for without for", {172}, {2968, 0}},
      {"case outside a switch", {175}, {2973, 0}},
      {"end switch without a case", {174, 177}, {0, 2974, 0}},
      {"end switch without switch", {177}, {2971, 0}},
      {"case break outside a case", {174, 178}, {0, 2972, 2970}},
      {"end critical without start", {1836}, {2977, 0}},
      {"unclosed reversible", {10}, {0, 2963}},
      {"unclosed while", {33}, {0, 2962}},
      {"unclosed for", {171}, {0, 2969}},
      {"unclosed switch after a case", {174, 176}, {0, 0, 2970}},
      {"unclosed critical", {1835}, {0, 2976}},
      {"unclosed if", {21}, {0, 2959}},
  };
  for (const Case& c : cases) {
    short stack[sqctype::kNestStack];
    short depth = 0;
    uchar seen = 0;
    std::vector<int> got;
    for (std::size_t i = 0; i < c.cmds.size(); i++) {
      sqctype1 line(c.cmds[i]);
      uchar noncomment = 9;
      got.push_back(line.checkerr(i == 0, 0, noncomment, depth, stack, seen));
      EXPECT_EQ(noncomment, 1);
    }
    sqctype1 none;
    uchar noncomment = 0;
    got.push_back(none.checkerr(0, 1, noncomment, depth, stack, seen));
    EXPECT_EQ(got, c.results) << c.what;
  }
  // Comment lines are reported as such.
  short stack[sqctype::kNestStack];
  short depth = 0;
  uchar seen = 0, noncomment = 1;
  sqctype1 comment(kSqcComment);
  EXPECT_EQ(comment.checkerr(1, 0, noncomment, depth, stack, seen), 0);
  EXPECT_EQ(noncomment, 0);
}

// More nested blocks than a method holds lines never write outside the
// nesting stack.
TEST(MethodLineFormat, NestingStackBound) {
  short stack[sqctype::kNestStack];
  short depth = 0;
  uchar seen = 0, noncomment = 0;
  sqctype1 open(10);
  int errors = 0;
  for (int i = 0; i < 300; i++)
    if (open.checkerr(i == 0, 0, noncomment, depth, stack, seen)) errors++;
  EXPECT_LT(depth, sqctype::kNestStack);
  EXPECT_EQ(errors, 300 - (sqctype::kNestStack - 1));
}

#include "engine/tests/tokfixture.h"

namespace {
class MethodLineText : public TokFixture {};
}  // namespace

// Text tokenised into a parameter and turned back; the in-line comment; an
// error leaves the parameter as it was; an empty parameter gives an empty
// 4-byte block in the native set.
TEST_F(MethodLineText, TokeniseAndBack) {
  sqctype1 line(1);
  const std::string text = "a+1";
  int32_t es = -1, ee = -1;
  ASSERT_EQ(line.toksqs(0, loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                        static_cast<int32_t>(text.size()), es, ee),
            0);
  short kind = 0;
  const std::string stored = tokens(line, 0, &kind);
  EXPECT_EQ(kind, kTokCalc);
  EXPECT_FALSE(stored.empty());

  const std::string bad = "a+(";
  EXPECT_NE(line.toksqs(0, loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(bad.data()),
                        static_cast<int32_t>(bad.size()), es, ee),
            0);
  EXPECT_LE(es, ee);
  EXPECT_EQ(tokens(line, 0), stored) << "unchanged after an error";

  handle out;
  uchar cs = 0;
  ASSERT_EQ(line.untoksqs(0, loc, 0, out, cs, 0, nullptr), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.used()), text);
  out.alloc(0);

  const std::string note = "why this line";
  ASSERT_EQ(line.setinlinecomment(loc, reinterpret_cast<const uchar*>(note.data()), static_cast<int32_t>(note.size())),
            0);
  fldval comment;
  line.getinlinecomment(loc, comment);
  str255 s;
  comment.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), note);

  cs = 0;
  ASSERT_EQ(line.untoksqs(5, loc, 0, out, cs, 0, nullptr), 0);
  EXPECT_EQ(out.used(), 0);
  EXPECT_GE(out.size(), 4);
  EXPECT_EQ(cs, kCsetNative);
  out.alloc(0);

  // The main parameter's tokens copied into a short binary value.
  binval copy;
  line.sqs(kind, copy);
  binval expect;
  expect.set(reinterpret_cast<const uchar*>(stored.data()), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(kind, kTokCalc);
  EXPECT_TRUE(copy == expect);
}

namespace {

// A damaged 32-bit length near the top of the range gives a length no block
// holds, without overflowing.
TEST(MethodLineFormat, DamagedLengthDoesNotOverflow) {
  const uchar top[] = {0, 1, 255, 0x7F, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(sqctype::length(top), INT32_MAX);
  const uchar small[] = {0, 1, 255, 0, 0, 0, 9};
  EXPECT_EQ(sqctype::length(small), 16);
}

}  // namespace
