// Method records: storing, inserting and deleting lines in the line block,
// normalising it, the indents of blocks, copies and local variables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"

namespace {

using bytevec = std::vector<uchar>;

bytevec blockbytes(const seqnrec& r) { return r.block ? bytevec(r.bytes(), r.bytes() + r.size) : bytevec(); }

// A record cleared and filled with lines of these commands (0 leaves the
// line number without a record), line n from the n-th entry.
void fill(seqnrec1& r, const std::vector<uint16_t>& cmds) {
  r = qnil;
  for (std::size_t i = 0; i < cmds.size(); i++) {
    if (!cmds[i]) continue;
    sqctype1 line(cmds[i]);
    uchar changed;
    ASSERT_EQ(r.setsqc(static_cast<short>(i + 1), line, changed), 0);
  }
}

uint16_t cmdof(seqnrec1& r, short n) {
  sqctype line;
  r.getsqc(n, line);
  return line.getsqc();
}

// The commands of lines 1 to the last line with a record.
std::vector<int> cmds(seqnrec1& r) {
  std::vector<int> v;
  for (short n = 1; n <= r.getccnt(); n++) v.push_back(r.offset(n) ? cmdof(r, n) : -1);
  return v;
}

std::vector<int> indents(seqnrec1& r, short upto) {
  std::vector<int> v;
  for (short n = 1; n <= upto; n++) v.push_back(r.indent(n));
  return v;
}

// Offsets must name the records in the block in line order, each starting
// right after the previous one.
void expectconsistent(seqnrec1& r) {
  int32_t expect = 1;
  for (short n = 1; n <= kMaxMethodLines; n++) {
    if (!r.offset(n)) continue;
    EXPECT_EQ(r.offset(n), expect) << "line " << n;
    expect += sqctype::length(hptr{r.block.phan(), r.offset(n)});
  }
  EXPECT_EQ(expect, r.size < 1 ? 1 : r.size);
}

}  // namespace

// The first line of an empty method: reserved byte 0, then the line.
TEST(MethodRecord, FirstLineIntoEmptyMethod) {
  seqnrec1 r;
  r = qnil;
  EXPECT_TRUE(!r);
  sqctype1 line(145);
  uchar changed = 9;
  ASSERT_EQ(r.setsqc(1, line, changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(blockbytes(r), (bytevec{0x00, 0x00, 0x91, 0x00}));
  EXPECT_EQ(r.offset(1), 1);
  EXPECT_FALSE(!r);
  EXPECT_EQ(r.getccnt(), 1);
}

// Line 5 stored into a method of lines 1 to 3 goes to the end of the block;
// normalising gives line 4 its own 3-byte empty record.
TEST(MethodRecord, GapFilledByChecksqlen) {
  seqnrec1 r;
  fill(r, {20, 1, 27});
  sqctype1 five(76);
  uchar changed;
  ASSERT_EQ(r.setsqc(5, five, changed), 0);
  EXPECT_EQ(r.offset(5), 10);
  EXPECT_EQ(r.offset(4), 0);
  r.checksqlen();
  EXPECT_EQ(r.offset(4), 10);
  EXPECT_EQ(r.offset(5), 13);
  EXPECT_EQ(cmds(r), (std::vector<int>{20, 1, 27, 0, 76}));
  EXPECT_EQ(blockbytes(r), (bytevec{0, 0, 20, 0, 0, 1, 0, 0, 27, 0, 0, 0, 0, 0, 76, 0}));
  expectconsistent(r);
}

// A line stored before a later line goes in front of that line's record;
// a line stored again with another length moves the records after it.
TEST(MethodRecord, StoreBeforeAndResize) {
  seqnrec1 r;
  fill(r, {0, 0, 33});
  sqctype1 one(1);
  uchar changed;
  ASSERT_EQ(r.setsqc(1, one, changed), 0);
  EXPECT_EQ(r.offset(1), 1);
  EXPECT_EQ(r.offset(3), 4);
  EXPECT_EQ(r.offchanged, 1);
  // Line 1 grows by an operand row.
  sqctype1 longer(1);
  const std::string text(300, 'x');
  longer.setsqs(1, 16, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
  const int32_t newlen = longer.length();
  EXPECT_GT(newlen, 300);
  ASSERT_EQ(r.setsqc(1, longer, changed), 0);
  EXPECT_EQ(r.offset(3), 1 + newlen);
  EXPECT_EQ(cmdof(r, 3), 33);
  expectconsistent(r);
  // The stored line reads back.
  sqctype back;
  r.getsqc(1, back);
  short kind;
  uchar* p;
  int32_t len;
  hptrlock lock;
  back.sqs(1, kind, p, len, lock, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), text);
  // Shrinks again.
  ASSERT_EQ(r.setsqc(1, one, changed), 0);
  EXPECT_EQ(r.offset(3), 4);
  EXPECT_EQ(r.size, 7);
  expectconsistent(r);
}

// A line read from the method itself can be stored back as another line:
// its bytes are copied before the block moves under it.
TEST(MethodRecord, StoreLineReadFromTheSameBlock) {
  seqnrec1 r;
  fill(r, {1, 2, 3});
  sqctype1 big(2);
  const std::string text(50, 'q');
  big.setsqs(0, 16, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
  uchar changed;
  ASSERT_EQ(r.setsqc(2, big, changed), 0);
  sqctype view;
  r.getsqc(2, view);
  ASSERT_EQ(r.setsqc(1, view, changed), 0);
  for (short n : {1, 2}) {
    sqctype line;
    r.getsqc(n, line);
    short kind;
    uchar* p;
    int32_t len;
    hptrlock lock;
    line.sqs(0, kind, p, len, lock, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), text) << n;
  }
  expectconsistent(r);
}

// Operand data of 1 or 2 bytes that is not the empty record cannot be kept
// by the stored form: storing it is refused and nothing changes.
TEST(MethodRecord, ShortOperandDataRefused) {
  seqnrec1 r;
  fill(r, {1, 2});
  const bytevec before = blockbytes(r);
  for (const bytevec& data : {bytevec{0x05}, bytevec{0x01, 0x02}}) {
    handle h;
    ASSERT_TRUE(h.calloc(8));
    std::memcpy(h.data(), data.data(), data.size());
    sqctype line;
    line.sqc = 9;
    line.sqdlen = static_cast<int32_t>(data.size());
    line.sqd = hptr{h.phan(), 0};
    uchar changed;
    EXPECT_EQ(r.setsqc(1, line, changed), kErrLineData);
    EXPECT_EQ(r.setsqc(3, line, changed), kErrLineData);
    h.alloc(0);
  }
  EXPECT_EQ(blockbytes(r), before);
  EXPECT_EQ(r.getccnt(), 2);
  // The empty record is no loss: stored as a line without data.
  handle h;
  ASSERT_TRUE(h.calloc(8));
  h.data()[0] = 0;
  h.data()[1] = 0xE0;
  sqctype line;
  line.sqc = 9;
  line.sqdlen = 2;
  line.sqd = hptr{h.phan(), 0};
  uchar changed;
  EXPECT_EQ(r.setsqc(3, line, changed), 0);
  EXPECT_EQ(cmdof(r, 3), 9);
  EXPECT_EQ(r.size, 10);
  h.alloc(0);
}

// Inserting and deleting lines moves offsets, debugger flags and read-only
// marks with their lines.
TEST(MethodRecord, InsertAndDelete) {
  seqnrec1 r;
  fill(r, {1, 2, 3});
  r.sqdbg[2] = 7;
  r.sqro[3] = 2;
  r.offchanged = 0;
  ASSERT_EQ(r.insert(2), 0);
  EXPECT_EQ(r.offchanged, 1);
  EXPECT_EQ(r.offset(2), 0);
  EXPECT_EQ(cmds(r), (std::vector<int>{1, -1, 2, 3}));
  EXPECT_EQ(r.sqdbg[3], 7);
  EXPECT_EQ(r.sqro[4], 2);
  EXPECT_EQ(r.sqdbg[2], 0);
  r.checksqlen();
  EXPECT_EQ(cmds(r), (std::vector<int>{1, 0, 2, 3}));
  expectconsistent(r);

  r.deleet(1);
  EXPECT_EQ(cmds(r), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(r.sqdbg[2], 7);
  EXPECT_EQ(r.sqro[3], 2);
  EXPECT_EQ(r.offset(kMaxMethodLines), 0);
  expectconsistent(r);
  r.deleet(3);
  EXPECT_EQ(cmds(r), (std::vector<int>{0, 2}));
  expectconsistent(r);
  EXPECT_EQ(r.insert(0), 1);
  EXPECT_EQ(r.insert(kMaxMethodLines + 1), 1);
}

// Inserting into a full method is refused: line 240 is not lost.
TEST(MethodRecord, InsertIntoFullMethodRefused) {
  seqnrec1 r;
  std::vector<uint16_t> all(kMaxMethodLines);
  for (int i = 0; i < kMaxMethodLines; i++) all[i] = static_cast<uint16_t>(i + 1);
  fill(r, all);
  ASSERT_EQ(r.getccnt(), kMaxMethodLines);
  const bytevec before = blockbytes(r);
  EXPECT_EQ(r.insert(1), kErrMethodFull);
  EXPECT_EQ(r.insert(kMaxMethodLines), kErrMethodFull);
  EXPECT_EQ(blockbytes(r), before);
  EXPECT_EQ(cmdof(r, kMaxMethodLines), kMaxMethodLines);
  EXPECT_EQ(cmdof(r, 1), 1);
  // After a delete there is room again.
  r.deleet(kMaxMethodLines);
  EXPECT_EQ(r.insert(1), 0);
  EXPECT_EQ(cmdof(r, kMaxMethodLines), kMaxMethodLines - 1);
}

// Normalising: empty records after the last real line are cut off; a method
// of empty lines only becomes empty.
TEST(MethodRecord, ChecksqlenTrailingEmpties) {
  seqnrec1 r;
  fill(r, {1, 2});
  sqctype1 empty;
  uchar changed;
  ASSERT_EQ(r.setsqc(3, empty, changed), 0);
  ASSERT_EQ(r.setsqc(4, empty, changed), 0);
  EXPECT_EQ(r.getccnt(), 4);
  r.checksqlen();
  EXPECT_EQ(r.getccnt(), 2);
  EXPECT_EQ(r.size, 7);

  seqnrec1 e;
  fill(e, {});
  ASSERT_EQ(e.setsqc(1, empty, changed), 0);
  ASSERT_EQ(e.setsqc(2, empty, changed), 0);
  e.checksqlen();
  EXPECT_EQ(e.size, 1);
  EXPECT_EQ(blockbytes(e), bytevec{0});
  EXPECT_EQ(e.getccnt(), 0);
  EXPECT_TRUE(!e);
}

// Indents: If with an alternative, Switch with two cases, nested loops and
// event blocks.
TEST(MethodRecord, Indents) {
  struct Case {
    const char* what;
    std::vector<uint16_t> cmds;
    std::vector<int> indents;
  };
  const Case cases[] = {
      {"if with else", {20, 1, 26, 1, 27, 1}, {0, 1, 0, 1, 0, 0}},
      {"if with else ifs", {21, 1, 23, 1, 24, 1, 27}, {0, 1, 0, 1, 0, 1, 0}},
      {"switch with two cases", {174, 175, 1, 175, 1, 1, 177, 1}, {0, 1, 2, 1, 2, 2, 0, 0}},
      {"switch without cases", {174, 1, 177}, {0, 1, 0}},
      {"switch with default", {174, 176, 1, 177}, {0, 1, 2, 0}},
      {"nested loops", {28, 169, 1, 172, 29}, {0, 1, 2, 1, 0}},
      {"while and reversible block", {10, 32, 1, 35, 11}, {0, 1, 2, 1, 0}},
      {"critical block", {1835, 1, 1836}, {0, 1, 0}},
      {"event blocks", {257, 1, 258, 20, 1, 27}, {0, 1, 0, 1, 2, 1}},
      {"stray closers stay at 0", {27, 35, 1}, {0, 0, 0}},
      {"gap keeps the level", {20, 0, 1, 27}, {0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    seqnrec1 r;
    fill(r, c.cmds);
    r.buildsqoff();
    EXPECT_EQ(r.indentsvalid, 1);
    EXPECT_EQ(indents(r, static_cast<short>(c.cmds.size())), c.indents) << c.what;
  }
}

// Indents are kept current while they are valid: storing an opener reports
// the change.
TEST(MethodRecord, IndentsFollowStoredLines) {
  seqnrec1 r;
  fill(r, {1, 1, 1});
  EXPECT_FALSE(r.buildsqoff());
  sqctype1 opener(20);
  uchar changed = 0;
  ASSERT_EQ(r.setsqc(1, opener, changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(indents(r, 3), (std::vector<int>{0, 1, 1}));
  sqctype1 closer(27);
  ASSERT_EQ(r.setsqc(3, closer, changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(indents(r, 3), (std::vector<int>{0, 1, 0}));
}

// The line of an offset.
TEST(MethodRecord, LineFromOffset) {
  seqnrec1 r;
  fill(r, {1, 2, 3});  // offsets 1, 4, 7; size 10
  EXPECT_EQ(r.linefromoff(1), 1);
  EXPECT_EQ(r.linefromoff(2), 2);
  EXPECT_EQ(r.linefromoff(4), 2);
  EXPECT_EQ(r.linefromoff(7), 3);
  EXPECT_EQ(r.linefromoff(10), 4) << "the end of the block: after the last line";
  EXPECT_EQ(r.linefromoff(11), 1);
  seqnrec1 e;
  e = qnil;
  EXPECT_EQ(e.linefromoff(0), 1);
}

// Indexing a block read from storage: at most 240 records, and a record
// running past the block is not a line.
TEST(MethodRecord, BuildsqptrBounds) {
  bytevec many(1 + 3 * 250, 0);
  for (int i = 0; i < 250; i++) many[2 + 3 * i] = static_cast<uchar>(i + 1);
  seqnrec plain;
  ASSERT_TRUE(plain.setlines(many.data(), static_cast<int32_t>(many.size())));
  seqnrec1 r;
  r = plain;
  EXPECT_EQ(r.getccnt(), kMaxMethodLines);
  EXPECT_EQ(cmdof(r, kMaxMethodLines), kMaxMethodLines);

  const bytevec cut{0, 0, 5, 0, 0, 6, 10, 0, 0xE0};
  seqnrec p2;
  ASSERT_TRUE(p2.setlines(cut.data(), static_cast<int32_t>(cut.size())));
  seqnrec1 r2;
  r2 = p2;
  EXPECT_EQ(r2.getccnt(), 1);
}

// Copies are deep: changing the copy leaves the original as it was.
TEST(MethodRecord, CopiesAreDeep) {
  seqnrec1 r;
  fill(r, {20, 1, 27});
  short err = 0;
  r.locvars = new rdeftype(err);
  ASSERT_EQ(err, 0);
  r.locvars->setname(1, str255("count", kCsetNative));
  r.sqdbg[1] = 3;
  seqnrec1 c(r);
  EXPECT_EQ(blockbytes(c), blockbytes(r));
  EXPECT_NE(c.block.phan(), r.block.phan());
  ASSERT_NE(c.locvars, nullptr);
  EXPECT_NE(c.locvars, r.locvars);
  EXPECT_EQ(c.sqdbg[1], 3);
  c.deleet(2);
  EXPECT_EQ(cmds(r), (std::vector<int>{20, 1, 27}));
  EXPECT_EQ(cmds(c), (std::vector<int>{20, 27}));
  seqnrec plain(r);
  EXPECT_EQ(blockbytes(plain), blockbytes(r));
}

// Replacing the local-variable definition: null and unchanged definitions
// are refused unless forced; the record adopts or copies the definition.
TEST(MethodRecord, LocalVariablesPut) {
  locptype loc;
  seqnrec r;
  r = qnil;
  EXPECT_EQ(r.locvarput(loc, nullptr, 1, 1), 1);
  short err = 0;
  rdeftype* def = new rdeftype(err);
  def->setname(1, str255("a", kCsetNative));
  def->changed = 0;
  EXPECT_EQ(r.locvarput(loc, def, 0, 0), 1) << "not changed, not forced";
  EXPECT_EQ(r.locvars, nullptr);
  def->changed = 1;
  EXPECT_EQ(r.locvarput(loc, def, 0, 0), 0);
  EXPECT_EQ(def->changed, 0);
  ASSERT_NE(r.locvars, nullptr);
  EXPECT_NE(r.locvars, def) << "kept as a copy";
  EXPECT_EQ(r.locvars->fldcnt(), 1);
  EXPECT_EQ(r.locvarput(loc, def, 1, 1), 0);
  EXPECT_EQ(r.locvars, def) << "adopted";
  EXPECT_EQ(r.locvarput(loc, def, 1, 1), 0) << "the definition it holds";
  EXPECT_EQ(r.locvars, def);
  rdeftype* copy = nullptr;
  r.locvarget(copy, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, def);
  delete copy;
}

#include "core/util/resources.h"
#include "engine/tests/tokfixture.h"

namespace {

class RecordLines : public TokFixture {
 protected:
  // A record of lines (command, main parameter as plain text).
  struct textline {
    uint16_t cmd;
    const char* text;
  };
  void make(seqnrec1& r, const std::vector<textline>& lines) {
    r = qnil;
    short n = 0;
    for (const textline& l : lines) {
      sqctype1 line(l.cmd);
      const std::string t = l.text;
      if (!t.empty()) line.setsqs(0, 16, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()));
      uchar changed;
      ASSERT_EQ(r.setsqc(++n, line, changed), 0);
    }
  }
};

std::string markertext(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

}  // namespace

// A method that only calls a standard menu command: one call line (40, 76
// or 1834) of a number above 10,999, besides comment lines.
TEST_F(RecordLines, StandardMenuCommand) {
  struct Case {
    const char* what;
    std::vector<textline> lines;
    bool result;
    int32_t number;
  };
  const Case cases[] = {
      {"one call", {{76, "11005"}}, true, 5},
      {"comments around it", {{145, "x"}, {1834, "11020"}, {145, ""}}, true, 20},
      {"command 40", {{40, "11000"}}, true, 0},
      {"a number below", {{76, "10999"}}, false, 0},
      {"two calls", {{76, "11005"}, {76, "11006"}}, false, 0},
      {"another command", {{76, "11005"}, {1, "x"}}, false, 0},
      {"comments only", {{145, "x"}}, false, 0},
      {"empty method", {}, false, 0},
  };
  for (const Case& c : cases) {
    seqnrec1 r;
    make(r, c.lines);
    fmtref cls{&lib, kClass};
    int32_t number = -1;
    EXPECT_EQ(r.isgnum(cls, number), c.result) << c.what;
    if (c.result) {
      EXPECT_EQ(number, c.number) << c.what;
    }
  }
}

// Read-only marks of generated blocks: only while asked for and switched
// on; the event line that opens a block gets 1, the block's lines 2.
TEST_F(RecordLines, ReadOnlyMarks) {
  const std::string start = "x " + markertext(seqnrec1::kStartMarkText);
  const std::string end = markertext(seqnrec1::kEndMarkText) + " y";
  ASSERT_FALSE(markertext(seqnrec1::kStartMarkText).empty());
  seqnrec1 r;
  make(r, {{1, ""}, {257, ""}, {145, start.c_str()}, {1, ""}, {145, "inside"}, {145, end.c_str()}, {1, ""},
           {257, ""}, {1, ""}});
  r.sqro[1] = 2;
  r.setReadOnlyMethodLines(loc, 0);
  EXPECT_EQ(r.sqro[1], 0) << "off by default: marks cleared only";
  EXPECT_EQ(r.sqro[3], 0);
  const uchar saved = seqnrec1::generatedblocks;
  seqnrec1::generatedblocks = 1;
  r.setReadOnlyMethodLines(loc, 0);
  const std::vector<int> expect{0, 1, 2, 2, 2, 2, 0, 0, 0};
  std::vector<int> got;
  for (short n = 1; n <= 9; n++) got.push_back(r.sqro[n]);
  EXPECT_EQ(got, expect);
  r.setReadOnlyMethodLines(loc, 1);
  for (short n = 1; n <= 9; n++) EXPECT_EQ(r.sqro[n], 0) << n;
  seqnrec1::generatedblocks = saved;
}

// Duplicate declarations of a kind by name, leaving out one line.
TEST_F(RecordLines, DuplicateDeclarations) {
  seqnrec1 r;
  r = qnil;
  short err = 0;
  r.locvars = new rdeftype(err);
  r.locvars->setname(1, s255("total"));
  r.locvars->setname(2, s255("count"));
  struct decl {
    uint16_t cmd;
    int32_t fn;
    short xn;
  };
  short n = 0;
  for (const decl& d : {decl{360, 127, 1}, decl{1, 127, 2}, decl{361, 127, 2}}) {
    sqctype1 line(d.cmd);
    fldfnxn ref;
    ref.set(loc, d.fn, d.xn);
    line.setsqfd(loc, ref);
    uchar changed;
    ASSERT_EQ(r.setsqc(++n, line, changed), 0);
  }
  EXPECT_FALSE(r.checkduplocs(loc, 127, s255("TOTAL"), 0)) << "declared by line 1";
  EXPECT_TRUE(r.checkduplocs(loc, 127, s255("total"), 1)) << "line 1 left out";
  EXPECT_FALSE(r.checkduplocs(loc, 127, s255("count"), 0)) << "declared by line 3";
  EXPECT_TRUE(r.checkduplocs(loc, 127, s255("other"), 0));
  EXPECT_TRUE(r.checkduplocs(loc, 126, s255("total"), 0)) << "no line declares kind 126";
  EXPECT_TRUE(r.checkduplocs(loc, 127, s255(""), 0));
}

// The client-executed check stops at the first line that may not run there
// (lines without operands always may).
TEST_F(RecordLines, ClientExecutedCheck) {
  seqnrec1 r;
  make(r, {{1, ""}, {145, ""}});
  str255 error;
  EXPECT_TRUE(r.isCEvalid(loc, error));
  EXPECT_EQ(error.len(), 0);
  make(r, {{1, ""}, {2, "x"}, {3, "y"}});
  EXPECT_FALSE(r.isCEvalid(loc, error));
  sqctype second;
  r.getsqc(2, second);
  str255 expect;
  EXPECT_FALSE(second.isCEvalid(loc, expect));
  EXPECT_EQ(std::string(error.view()), std::string(expect.view())) << "the reason of line 2";
}

// Deleting variable n of a kind from the location's definition.
TEST_F(RecordLines, CommentVariableDefinition) {
  seqnrec1 r;
  r = qnil;
  rdeftype* def = vtGetffmt(loc, 127, 0);
  ASSERT_NE(def, nullptr);
  const short before = def->fldcnt();
  uchar changed = 9;
  r.commentvardef(loc, fmtref{&lib, kClass}, 127, 2, changed);
  EXPECT_EQ(changed, 1);
  def = vtGetffmt(loc, 127, 0);
  EXPECT_EQ(def->fldcnt(), before - 1);
  str255 name;
  def->getname(2, name);
  EXPECT_EQ(std::string(name.view()), "x");
  r.commentvardef(loc, fmtref{&lib, kClass}, 127, 99, changed);
  EXPECT_EQ(changed, 0);
  r.commentvardef(loc, fmtref{&lib, kClass}, 126, 1, changed);
  EXPECT_EQ(changed, 0) << "no instance variables here";
}
