// The scanner's rules and the parse tree's fixed layout: tokens by longest
// match and rule order, literal values, the nodes the edge cases build
// (their bytes at the offsets modules built apart read), the statements
// refused with their positions, the bounds of nesting and token length,
// and the parse memory, freed in one step and read while another thread
// adds to it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sql/engine/parsemem.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"
#include "sql/engine/sqlscan.h"
#include "sql/engine/sqltree.h"

namespace {

using namespace sqlnode;

// One token copied out of the scanner. The text is an owned string because scan frees the parse
// memory behind the token before it returns.
struct scanned {
  sqltok kind;
  std::string text;
  double number;
};

// Runs the scanner over the whole text. The end token is not returned, so an empty result means
// the text held no tokens.
std::vector<scanned> scan(const std::string& s) {
  sqlscanner sc(s.data(), static_cast<int32_t>(s.size()));
  std::vector<scanned> out;
  for (;;) {
    sqltoken t = sc.yylex();
    if (t.kind == kTokEnd) break;
    out.push_back({t.kind, sqltext(t.text), t.number});
    // The overlong token is stored before the loop ends, so a caller finds it as the last entry;
    // nothing after it is scanned.
    if (t.kind == kTokTooLong) break;
  }
  // Frees the blocks the token texts lie in; each was copied into a string above, so nothing
  // returned points to them.
  disposea();
  return out;
}

std::vector<sqltok> kinds(const std::string& s) {
  std::vector<sqltok> out;
  for (auto& t : scan(s)) out.push_back(t.kind);
  return out;
}

// Longest match decides most rows: NULLX is one name because five characters beat the four of
// NULL, while NOT NULLS gives NOT NULL and leaves S as a name. There is no exponent form, so
// 1.5E-3 is the float 1.5, the name E, a minus and 3. Spaces may repeat inside ORDER BY, but a tab
// splits it into two names. Characters without a rule, such as ; ? and $, yield no token.
TEST(SqlScanner, TokensFollowLongestMatchThenRuleOrder) {
  struct row {
    const char* text;
    std::vector<sqltok> want;
  } rows[] = {
      {"select * from T", {kTokSelect, kTokStar, kTokFrom, kTokName}},
      {"SELECT * FROM T", {kTokSelect, kTokStar, kTokFrom, kTokName}},
      {"ORDER    BY", {kTokOrderBy}},
      {"ORDER\tBY", {kTokName, kTokName}},
      {"NOT NULLS", {kTokNotNull, kTokName}},
      {"NULLX", {kTokName}},
      {"1e5", {kTokName}},
      {"1.5E-3", {kTokFloat, kTokName, kTokMinus, kTokInt}},
      {".5", {kTokDot, kTokInt}},
      {"a<>b", {kTokName, kTokNe, kTokName}},
      {"a!=b", {kTokName, kTokNe, kTokName}},
      {"x[][]", {kTokName, kTokBind}},
      {"[1]", {kTokInt}},
      {"a *= b =* c", {kTokName, kTokStarEq, kTokName, kTokEqStar, kTokName}},
      {"INTEGER INT INTX", {kTokInteger, kTokInteger, kTokName}},
      {"DATE(1900..1999)", {kTokDate, kTokLParen, kTokDateRange, kTokRParen}},
      {"-- x", {kTokMinus, kTokMinus, kTokName}},
      {"a;b?c$\"d\r", {kTokName, kTokName, kTokName, kTokName}},
      {"#x #", {kTokHashName, kTokHashName}},
      {"where current   of c", {kTokWhereCurrentOf, kTokName}},
      {"'a\n'", {kTokName}},
  };
  for (const row& r : rows) EXPECT_EQ(kinds(r.text), r.want) << r.text;
}

TEST(SqlScanner, LiteralsKeepTheirValuesAndQuotes) {
  // A doubled quote becomes one while the outer quotes stay: 'it''s' is kept as 'it's'. After @,
  // two hex digits give one byte, and @@ gives a single @.
  auto s = scan("'it''s' 42 2.5 @C3x @@y SUBSTRING NULL 'a''''b'");
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0].text, "'it's'");
  EXPECT_EQ(s[1].number, 42);
  EXPECT_EQ(s[2].number, 2.5);
  EXPECT_EQ(s[3].text, "\xC3x");
  EXPECT_EQ(s[4].text, "@y");
  EXPECT_EQ(s[5].kind, kTokFunc);
  // The token carries the function's own name, not the word written: SUBSTRING arrives as mid.
  EXPECT_EQ(s[5].text, "mid");
  EXPECT_EQ(s[6].text, "NULL");
  EXPECT_EQ(s[7].text, "'a''b'");
}

TEST(SqlScanner, ATokenLongerThanTheLimitIsReportedNotDropped) {
  const std::string lit = "'" + std::string(1100, 'x') + "'";
  auto s = scan("SELECT a FROM t WHERE a = " + lit);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back().kind, kTokTooLong);
  // The quotes count towards the limit: kMaxToken - 2 letters and two quotes make exactly
  // kMaxToken characters, which still fits.
  auto fits = scan("'" + std::string(kMaxToken - 2, 'y') + "'");
  ASSERT_EQ(fits.size(), 1u);
  EXPECT_EQ(fits[0].kind, kTokString);
}

// --- the tree ---

class SqlTree : public ::testing::Test {
 protected:
  void TearDown() override { disposeparsemem(mem); }
  // Each call frees the tree of the call before, so node numbers from an earlier parse must not be
  // read after it. The outcome is left in rc, pos and mem.
  sqlptr parse(const std::string& s) {
    disposeparsemem(mem);
    // Cleared so that a refused statement leaves null here, not a list already freed, which
    // TearDown would free again.
    mem = nullptr;
    sqlptr tree = 0;
    // No offset is negative, so a refusal that sets no position can't pass for one at 0, the place
    // expected for the empty statement.
    pos = -1;
    rc = DoParse(s.data(), static_cast<int32_t>(s.size()), &tree, &mem, nullptr, &pos);
    return tree;
  }
  // The body of the statement of its kind.
  sqlptr body(sqlptr root) { return nptr(root, kStmtField[nget8(root, 0)]); }
  static std::string str(sqlptr p) { return sqltext(p); }
  // The bare column text of a SCALAR_EXP.
  static std::string column(sqlptr e) { return str(nptr(nptr(nptr(nptr(nptr(e, 4), 0), 2), 0), 4)); }

  // Owns all blocks of the tree last parsed; the nodes are readable only until it is disposed of.
  sqlmemlist* mem = nullptr;
  short rc = 0;
  int32_t pos = 0;
};

TEST_F(SqlTree, ListsRunNewestFirstAndStatementsSitAtTheirOffsets) {
  sqlptr root = parse("SELECT a, b, c FROM t");
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(nget8(root, 0), kSelect);
  EXPECT_EQ(nptr(root, 30), body(root));
  // The root has one four-byte field for each of these statement kinds, and only the one at 30,
  // the SELECT's, is filled.
  for (uint16_t off : {2, 6, 10, 14, 18, 22, 26, 34, 38, 42}) EXPECT_EQ(nptr(root, off), 0u) << off;
  sqlptr sel = body(root);
  sqlptr item = nptr(sel, 2);
  std::vector<std::string> names;
  // Offset 0 links an item to the one written before it, so a, b, c is read back as c, b, a.
  for (; item; item = nptr(item, 0)) names.push_back(column(nptr(item, 4)));
  EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a"}));
  sqlptr from = nptr(sel, 6);
  EXPECT_EQ(str(nptr(from, 4)), "t");
  EXPECT_EQ(str(nptr(from, 8)), "");
  EXPECT_NE(nptr(from, 8), 0u) << "the alias is an empty string, never null";
}

TEST_F(SqlTree, EdgeCasesBuildTheirNodes) {
  sqlptr sel = body(parse("SELECT * FROM t x"));
  ASSERT_EQ(rc, 0);
  // A star is a flag in the select list, with no expression list beside it.
  EXPECT_EQ(nget8(nptr(sel, 2), 8), 1);
  EXPECT_EQ(nptr(nptr(sel, 2), 10), 0u);
  EXPECT_EQ(str(nptr(nptr(sel, 6), 8)), "x");

  sel = body(parse("SELECT COUNT(*) FROM t"));
  sqlptr call = nptr(nptr(nptr(nptr(nptr(nptr(sel, 2), 4), 4), 0), 2), 10);
  // Byte 4 tells the forms of the call apart, the star from DISTINCT; byte 5 says which aggregate
  // it is.
  EXPECT_EQ(nget8(call, 4), kFuncCountStar);
  EXPECT_EQ(nget8(call, 5), kAggCount);
  sel = body(parse("SELECT COUNT(DISTINCT a) FROM t"));
  call = nptr(nptr(nptr(nptr(nptr(nptr(sel, 2), 4), 4), 0), 2), 10);
  EXPECT_EQ(nget8(call, 4), kFuncDistinct);

  sel = body(parse("SELECT a FROM t WHERE a LIKE 'x%'"));
  sqlptr like = nptr(nptr(nptr(nptr(nptr(nptr(sel, 10), 0), 0), 0), 2), 12);
  EXPECT_EQ(str(nptr(like, 0)), "a");
  EXPECT_EQ(str(nptr(nptr(like, 6), 4)), "'x%'");

  sqlptr ins = body(parse("INSERT INTO t VALUES (-3, 'x', NULL, [][])"));
  ASSERT_EQ(rc, 0);
  std::vector<uint16_t> lits;
  // Newest first again: the bind marker, written last, is met first, and the -3 stands at the end
  // of the chain.
  for (sqlptr l = nptr(ins, 8); l; l = nptr(l, 0)) lits.push_back(nget16(l, 16));
  EXPECT_EQ(lits, (std::vector<uint16_t>{kLitBind, kLitNull, kLitString, kLitNumber}));
  sqlptr last = nptr(ins, 8);
  while (nptr(last, 0)) last = nptr(last, 0);
  // The minus sign is folded into the literal: -3 is one number node, not an expression over 3.
  EXPECT_EQ(ngetd(last, 8), -3.0);

  sqlptr root = parse("UPDATE t SET a = NULL WHERE CURRENT OF c");
  EXPECT_EQ(nget8(root, 0), kUpdatePosn);
  // Setting a column to NULL is a flag on the assignment.
  EXPECT_EQ(nget8(nptr(nptr(body(root), 4), 8), 9), 1);
  EXPECT_EQ(str(nptr(body(root), 8)), "c");

  sqlptr ct = body(parse("CREATE TABLE t (a CHAR(10) NOT NULL, b INTEGER, UNIQUE (a))"));
  ASSERT_EQ(rc, 0);
  std::vector<int> options;
  // A UNIQUE element has no column definition, so its pointer is null and counts as 0 here. Read
  // from the newest, the three are UNIQUE, b and a.
  for (sqlptr e = nptr(ct, 4); e; e = nptr(e, 0)) options.push_back(nptr(e, 4) ? nget8(nptr(e, 4), 8) : 0);
  EXPECT_EQ(options, (std::vector<int>{0, 3, 2}));
  // Two links back from the newest element, past UNIQUE and b, lead to a; the next two steps go
  // down to its column node.
  sqlptr a = nptr(nptr(nptr(nptr(nptr(ct, 4), 0), 0), 4), 4);
  EXPECT_EQ(str(nptr(a, 4)), "a");
  EXPECT_EQ(nget8(nptr(a, 8), 0), 0);
  EXPECT_EQ(nget32(nptr(a, 8), 2), 10u);
  ct = body(parse("CREATE TABLE t (a INTEGER NULL, b INTEGER NULL WITH DEFAULT, c INTEGER NOT NULL WITH DEFAULT)"));
  ASSERT_EQ(rc, 0);
  options.clear();
  for (sqlptr e = nptr(ct, 4); e; e = nptr(e, 0)) options.push_back(nget8(nptr(e, 4), 8));
  // In reverse order these are c, b and a. Code 3, for NULL WITH DEFAULT, is also what b got above
  // with no option written, while a plain NULL gives 1.
  EXPECT_EQ(options, (std::vector<int>{4, 3, 1}));

  root = parse("lib.proc (1, 2)");
  EXPECT_EQ(nget8(root, 0), kExecute);
  EXPECT_EQ(str(nptr(body(root), 0)), "lib.proc");
  // This parse frees the tree root points into, so root is dead from here on.
  EXPECT_EQ(str(nptr(body(parse("EXEC lib/12")), 0)), "lib/12");

  // a - b + c: the top node's term is c, its left a - b.
  sqlptr e = nptr(nptr(body(parse("SELECT a - b + c FROM t")), 2), 4);
  // Byte 8 holds the operator, 1 for plus and 2 for minus, and offset 10 the left side, null at
  // the leftmost term. Chains therefore group from the left, as (a - b) + c.
  EXPECT_EQ(nget8(e, 8), 1);
  EXPECT_EQ(nget8(nptr(e, 10), 8), 2);
  EXPECT_EQ(nptr(nptr(nptr(e, 10), 10), 10), 0u);
}

// Some of what is written is not kept: DECIMAL(10,2) stores the 2 but no length, and FLOAT(5)
// gives the same node values as REAL. The century of a DATE range is part of the code: 3, 7 or 11.
TEST_F(SqlTree, DataTypesHaveTheirCodes) {
  struct row {
    const char* type;
    int code;
    int length;
    int decimals;
  } rows[] = {
      {"VARCHAR(5)", 0, 5, 0}, {"CHAR(7)", 0, 7, 0}, {"NATIONAL CHARACTER VARYING(3)", 5, 3, 0},
      {"NCHAR VARYING(4)", 5, 4, 0}, {"BIT", 2, 0, 0}, {"DATE(1900..1999)", 3, 0, 0}, {"DATE", 7, 0, 0},
      {"DATE(2000..2099)", 11, 0, 0}, {"TIME", 6, 0, 0}, {"TIMESTAMP", 17, 0, 0}, {"TINYINT", 12, 0, 0},
      {"SMALLINT", 10, 0, 0}, {"INTEGER", 1, 0, 0}, {"DECIMAL(10,2)", 9, 0, 2}, {"FLOAT(5)", 9, 0, 24},
      {"REAL", 9, 0, 24}, {"LONG VARBINARY", 15, 0, 0}, {"SEQUENCE", 24, 0, 0}, {"LIST", 16, 0, 0},
      {"PICTURE", 14, 0, 0}, {"OBJECT", 37, 0, 0},
  };
  for (const row& r : rows) {
    sqlptr ct = body(parse(std::string("CREATE TABLE t (c ") + r.type + ")"));
    ASSERT_EQ(rc, 0) << r.type;
    sqlptr dt = nptr(nptr(nptr(nptr(ct, 4), 4), 4), 8);
    EXPECT_EQ(nget8(dt, 0), r.code) << r.type;
    EXPECT_EQ(static_cast<int>(nget32(dt, 2)), r.length) << r.type;
    EXPECT_EQ(static_cast<int>(nget16(dt, 6)), r.decimals) << r.type;
  }
  // Character types need a length; without one the statement is refused.
  for (const char* bad : {"CHARACTER", "NCHAR", "CHAR"}) {
    parse(std::string("CREATE TABLE t (c ") + bad + ")");
    EXPECT_EQ(rc, 1) << bad;
  }
}

// The position is where the parser could go no further, which may lie past the cause: ((a)) is
// accepted as a value, and only the end of the text at 27 shows that no comparison follows. Text
// that breaks off gives its length, as 13 for SELECT a FROM.
TEST_F(SqlTree, RefusedStatementsGive8827AtTheirPlace) {
  struct row {
    const char* text;
    int32_t pos;  // the offset of the token the parse stopped at
  } rows[] = {
      {"SELECT SUM(*) FROM t", 11},
      {"SELECT COUNT(DISTINCT a+1) FROM t", 22},
      {"SELECT a FROM t WHERE a+1 LIKE 'x%'", 26},
      {"SELECT a FROM t WHERE a = NULL", 26},
      {"SELECT NULL FROM t", 7},
      {"SELECT a FROM t ORDER BY 1", 25},
      {"SELECT a FROM t WHERE a LIKE b", 29},
      {"SELECT #a.b FROM t", 9},
      {"SELECT a FROM t SELECT b FROM u", 16},
      {"SELECT a FROM", 13},
      {"SELECT a FROM t WHERE ((a))", 27},
      // A column's only constraint is its null option: keys and unique
      // columns are written as indexes and UNIQUE elements.
      {"CREATE TABLE u (n INTEGER PRIMARY KEY)", 26},
      {"CREATE TABLE u (n INTEGER NOT NULL UNIQUE)", 35},
      {"", 0},
  };
  for (const row& r : rows) {
    const sqlptr tree = parse(r.text);
    EXPECT_EQ(rc, 1) << r.text;
    EXPECT_EQ(tree, 0u);
    // A refusal hands the caller no memory, so there is nothing to free.
    EXPECT_EQ(mem, nullptr);
    EXPECT_EQ(threadSQLvars::current().errcode, kErrSqlSyntax);
    EXPECT_EQ(pos, r.pos) << r.text;
  }
  // Near neighbours of the refused texts: a hash name may follow the dot but not precede it, and
  // NULL may be tested with IS but not compared with =.
  for (const char* good : {"SELECT a FROM t;", "SELECT a.#b FROM t", "SELECT a FROM t WHERE a IS NULL",
                           "SELECT a FROM t WHERE (a + 1) * 2 > 3", "SELECT a FROM t WHERE ((a = 1))",
                           "SELECT a FROM t WHERE NOT (a) > 1 OR CHILD OF u"}) {
    parse(good);
    EXPECT_EQ(rc, 0) << good;
  }
}

TEST_F(SqlTree, NestingAndLengthAreBounded) {
  auto nested = [](int depth) { return "SELECT a FROM t WHERE " + std::string(depth, '(') + "a = 1" + std::string(depth, ')'); };
  // Tried one below and one above the limit; the limit itself is not pinned down.
  parse(nested(kMaxNesting - 1));
  EXPECT_EQ(rc, 0);
  parse(nested(kMaxNesting + 1));
  EXPECT_EQ(rc, 1);
  // Lists and chains cost no depth: a select list of 20,000 columns and a
  // sum of 20,000 terms parse.
  std::string many = "SELECT a0";
  std::string sum = "SELECT a0";
  for (int i = 1; i < 20000; ++i) {
    many += ", a" + std::to_string(i);
    sum += " + a" + std::to_string(i);
  }
  parse(many + " FROM t");
  EXPECT_EQ(rc, 0);
  parse(sum + " FROM t");
  EXPECT_EQ(rc, 0);
}

TEST(SqlParseMemory, ListsAreFreedInOneStepAndFreeaKeepsTheRest) {
  // Blocks are counted against this start value, so those alive before the test don't matter.
  const size_t before = sqlblocksalive();
  sqlptr a = sqlalloca(8), b = sqlalloca(16), c = sqlalloca(4);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(sqlmem(b)[15], 0) << "zero-filled";
  sqlfreea(c);  // the newest
  // A number that names no block is ignored.
  sqlfreea(12345678);
  EXPECT_EQ(sqlmem(c), nullptr);
  sqlptr j = strcat_alloc(sqlstrdup("ab", 2), sqlstrdup("cd", 2), true);
  EXPECT_STREQ(sqltext(j), "abcd");
  // The three are a, b and the joined string: c was freed, and strcat_alloc released both of its
  // operands.
  EXPECT_EQ(sqlblocksalive(), before + 3);
  // Detaches the blocks made so far, so d starts a new current list and disposea frees d alone.
  // The detached list must be freed by whoever took it.
  sqlmemlist* list = getparsememlist();
  EXPECT_EQ(list->blocks.size(), 3u);
  sqlptr d = sqlalloca(2);
  disposea();
  EXPECT_EQ(sqlmem(d), nullptr);
  EXPECT_NE(sqlmem(a), nullptr) << "a detached list is not the current one";
  disposeparsemem(list);
  EXPECT_EQ(sqlmem(a), nullptr);
  EXPECT_EQ(sqlblocksalive(), before);
  // A failed parse leaves nothing behind.
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  EXPECT_EQ(DoParse("SELECT", 6, &tree, &mem, nullptr), 1);
  EXPECT_EQ(sqlblocksalive(), before);
}

// A block's address is read without the table's lock: a statement running
// on one thread reads its nodes while a parse on another adds blocks, and
// more of them than one chunk of the table holds.
TEST(SqlParseMemory, BlocksKeepTheirBytesWhileAnotherThreadAddsBlocks) {
  constexpr int kBlocks = 70000;  // numbers past the first chunk of 65,536
  const size_t before = sqlblocksalive();
  const sqlptr first = sqlstrdup("first", 5);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, misreads{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (std::strcmp(sqltext(first), "first") != 0) ++misreads;
      ++reads;
    }
  });
  // The blocks are added once the reader reads.
  while (reads.load() == 0) std::this_thread::yield();
  std::vector<sqlptr> made;
  for (int32_t i = 0; i < kBlocks; ++i) {
    const sqlptr p = sqlalloca(sizeof i);
    // Leaves the loop rather than copying to a missing block; the size check after the join then
    // reports the shortage.
    if (p == 0) break;
    std::memcpy(sqlmem(p), &i, sizeof i);
    made.push_back(p);
  }
  done = true;
  // Joined before the ASSERT below, which returns from the test on failure: destroying a thread
  // still joinable would end the whole program. It must also come before disposea, which frees the
  // block the reader reads.
  reader.join();
  EXPECT_EQ(misreads.load(), 0);
  ASSERT_EQ(made.size(), static_cast<size_t>(kBlocks));
  // A set drops repeats, so equal sizes prove that no number was given out twice.
  EXPECT_EQ(std::set<sqlptr>(made.begin(), made.end()).size(), made.size());
  int wrong = 0;
  for (int32_t i = 0; i < kBlocks; ++i) {
    // No block was given -1, so a copy that failed to arrive would count as wrong.
    int32_t held = -1;
    std::memcpy(&held, sqlmem(made[static_cast<size_t>(i)]), sizeof held);
    if (held != i) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  disposea();
  EXPECT_EQ(sqlmem(made.back()), nullptr);
  EXPECT_EQ(sqlmem(first), nullptr);
  EXPECT_EQ(sqlblocksalive(), before);
}

}  // namespace
