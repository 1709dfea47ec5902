// Values in SQL text never become SQL: through every way a value reaches a
// statement (square brackets in script lines and text lines, in and out of
// quotes, bind variables, the list keywords, the SQL name lists and a
// statement read from a variable) it is stored as the text it holds, and
// a value that looks like SQL leaves the other tables alone.

#include <string>
#include <vector>

#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class Injection : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    ok(logon() +
       "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(200))}\n"
       "sql 478 {CREATE TABLE x (k INTEGER)}\n"
       "sql 478 {INSERT INTO x VALUES (1)}");
  }
  // The text stored in row n of t, and whether x is still there whole.
  std::string stored(int n) {
    fldval v;
    v.setlong(n);
    setvar("m", v);
    setchars("u", "<none>");
    run("sql 478 {SELECT s FROM t WHERE n = @[m]}\nsql set result fields {u}\nsql fetch");
    return chars("u");
  }
  bool xwhole() {
    fldval empty;
    setvar("k", empty);
    run("sql 478 {SELECT k FROM x}\nsql set result fields {k}\nsql fetch");
    return number("k") == 1;
  }
};

// What a route writes: the line with the row number in it.
struct route {
  const char* name;
  std::string text;  // "#" stands for the row's number
};

std::string numbered(std::string text, int n) {
  const std::string digits = std::to_string(n);
  for (size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, digits);
  return text;
}

TEST_F(Injection, AValueIsStoredAsItsTextThroughEveryRoute) {
  const std::string textline = "sql reset\nsend server request {";
  const route routes[] = {
      {"script, square brackets", "sql 478 {INSERT INTO t VALUES (#, [s])}"},
      {"script, square brackets in quotes", "sql 478 {INSERT INTO t VALUES (#, '[s]')}"},
      {"script, bind variable", "sql 478 {INSERT INTO t VALUES (#, @[s])}"},
      {"text line, square brackets", textline + "INSERT INTO t VALUES (#, [s])}\nsql execute"},
      {"text line, square brackets in quotes", textline + "INSERT INTO t VALUES (#, '[s]')}\nsql execute"},
      {"text line, bind variable", textline + "INSERT INTO t VALUES (#, @[s])}\nsql execute"},
      {"text line, insert list keyword", "Set n to #\n" + textline + "INSERT INTO t <SQLINSERT n,s>}\nsql execute"},
      {"text line, name list short-cut", "Set n to #\n" + textline + "INSERT INTO t INSERTNAMES(n,s)}\nsql execute"},
      {"text line, name list in brackets", "Set n to #\n" + textline + "INSERT INTO t [INSERTNAMES(n,s)]}\nsql execute"},
      {"script, name list", "Set n to #\nsql 478 {INSERT INTO t INSERTNAMES(n,s)}"},
      {"script, name list in brackets", "Set n to #\nsql 478 {INSERT INTO t [INSERTNAMES(n,s)]}"},
      {"statement from a variable", "Set t to 'INSERT INTO t VALUES (#, [s])'\nsql text {t}\nsql execute"},
  };
  const std::string values[] = {
      "'; DROP TABLE x; --",
      "O'Brien \"quoted\" text",
      "[s] @[n] <SQLNAMES n> and ]] brackets",
      "x', 99); DELETE FROM x; INSERT INTO t VALUES (98, 'y",
  };
  int n = 0;
  for (const std::string& value : values) {
    for (const route& r : routes) {
      ++n;
      SCOPED_TRACE(std::string(r.name) + ": " + value);
      setchars("s", value);
      ok(numbered(r.text, n));
      EXPECT_EQ(stored(n), value);
    }
  }
  EXPECT_TRUE(xwhole());
  // Nothing but the rows written: no value made a statement of its own.
  ok("sql 478 {SELECT COUNT(*) FROM t}\nsql set result fields {k}\nsql fetch");
  EXPECT_EQ(number("k"), n);
}

// The update and search list keywords carry the value as a bind variable:
// an update stores it, a search finds it as the text it is.
TEST_F(Injection, UpdateAndSearchListKeywordsBindTheirFields) {
  setchars("s", "before");
  ok("sql 478 {INSERT INTO t VALUES (1, @[s])}");
  setchars("s", "' OR 1=1 --");
  ok("sql reset\nsend server request {UPDATE t <SQLUPDATE s> WHERE n = 1}\nsql execute");
  EXPECT_EQ(stored(1), "' OR 1=1 --");
  ok("sql 478 {INSERT INTO t VALUES (2, 'other')}");
  ok("sql reset\nsend server request {SELECT n FROM t WHERE <SQLWHERE s>}\nsql execute\n"
     "use list lst\nset list columns k\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace chantest
