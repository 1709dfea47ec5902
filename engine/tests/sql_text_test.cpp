// SQL text in calculations: the element form, its tokeniser and untokeniser.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/calc/sqltext.h"
#include "tokfixture.h"

namespace {

// Fixture that calls tokSQL and untokSQL directly on buffers it allocates and frees itself. A
// token form is a run of elements, each a kind byte, a two-byte length with the high byte first,
// and that many bytes of content.
class SqlText : public TokFixture {
 protected:
  // Tokenises SQL text; the error and its range in err/es/ee.
  bytes sql(const std::string& text, int16_t* err = nullptr, int32_t* es = nullptr, int32_t* ee = nullptr) {
    // With err null the text must tokenise without error and a failure is reported with its range.
    // With err given the caller judges the code, and es and ee are filled only in that case.
    handle h;
    EXPECT_TRUE(h.alloc(255));
    h.setused(0);
    hptr out{h.phan(), 0};
    int32_t end = static_cast<int32_t>(text.size());
    int32_t s = 0, e = 0;
    const int16_t code =
        tokSQL(loc, reinterpret_cast<const uchar*>(text.data()), 0, end, nullptr, s, e, out);
    // Take the handle back from out after the call, so that the size, the copy and the release
    // below all use the block the tokeniser wrote through.
    h = handle(out.han);
    if (err) {
      *err = code;
      if (es) *es = s;
      if (ee) *ee = e;
    } else {
      EXPECT_EQ(code, 0) << text << " at " << s << ".." << e;
    }
    // The bytes are copied out before alloc(0) gives up the block.
    bytes b(h.data(), h.data() + h.used());
    h.alloc(0);
    return b;
  }
  // With exam set the result is a map as long as the token form, one byte for each of its bytes;
  // otherwise it is the SQL text, as long as the handle's used size.
  std::string unsql(const bytes& b, uchar exam = 0) {
    handle h;
    EXPECT_TRUE(h.alloc(b.size() + 8));
    h.setused(0);
    // The map is read at a fixed length whatever was written, so the buffer is zeroed first.
    if (exam) std::memset(h.data(), 0, b.size() + 8);
    hptr out{h.phan(), 0};
    int32_t end = static_cast<int32_t>(b.size());
    if (exam) addexam(0, kExamStart, out);
    untokSQL(exam, loc, b.data(), 0, end, out);
    h = handle(out.han);
    std::string s = exam ? std::string(reinterpret_cast<const char*>(h.data()), b.size())
                         : std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
    h.alloc(0);
    return s;
  }
  static bytes plain(const std::string& s) {
    // Made at its full size: an insert that grows the three-byte head draws
    // a false bounds warning from GCC 12 at -O3.
    bytes b(3 + s.size());
    // For the 36 characters of the first test's text the head is kSqlPlain, 0, 36.
    b[0] = kSqlPlain;
    b[1] = static_cast<uchar>(s.size() >> 8);
    b[2] = static_cast<uchar>(s.size() & 0xFF);
    std::copy(s.begin(), s.end(), b.begin() + 3);
    return b;
  }
  // The kinds of the elements of a token form.
  static std::vector<int> kinds(const bytes& b) {
    std::vector<int> k;
    // Each step skips the head and its content: a length of 0, 2 moves p on by 5. Fewer than three
    // bytes left end the walk.
    for (size_t p = 0; p + 3 <= b.size(); p += 3 + (b[p + 1] << 8 | b[p + 2])) k.push_back(b[p]);
    return k;
  }
};

TEST_F(SqlText, PlainTextIsOneElementAndComesBack) {
  const std::string text = "SELECT name FROM people WHERE id = 3";
  EXPECT_EQ(sql(text), plain(text));
  EXPECT_EQ(unsql(sql(text)), text);
  // Stop characters that are no embedded piece stay text.
  for (const std::string t : {"SELECT a@b FROM t", "SELECT COUNT(*) FROM t WHERE a < 3",
                              "SELECT 'it''s' FROM t", "SELECT \"col\" FROM t", "SELECT [[x] FROM t"}) {
    const bytes b = sql(t);
    for (int k : kinds(b)) EXPECT_EQ(k, kSqlPlain) << t;
    EXPECT_EQ(unsql(b), t);
  }
  // Neighbouring plain elements are not merged: five characters become three elements and 14
  // bytes. That is why the loop above checks kinds and the round trip instead of comparing with
  // plain(t).
  EXPECT_EQ(sql("a [[b"), (bytes{kSqlPlain, 0, 2, 'a', ' ', kSqlPlain, 0, 2, '[', '[', kSqlPlain, 0, 1, 'b'}));
}

TEST_F(SqlText, EmbeddedPiecesBecomeTheirElements) {
  struct row {
    const char* text;
    std::vector<int> kinds;
  } rows[] = {
      {"SELECT * FROM t WHERE a = [a+1]", {kSqlPlain, kSqlSquare}},
      {"SELECT * FROM t WHERE a = '[a]' AND b = 1", {kSqlPlain, kSqlPlain, kSqlSquare, kSqlPlain, kSqlPlain}},
      {"SELECT * FROM t WHERE a = @[a]", {kSqlPlain, kSqlBind}},
      {"SELECT UPPER(name) FROM t", {kSqlPlain, kSqlPlain, kSqlPlain}},
      {"SELECT wherenames(a) FROM t", {kSqlPlain, kSqlCall, kSqlPlain}},
      {"SELECT <WHERENAMES a> FROM t", {kSqlPlain, kSqlMacro, kSqlPlain}},
  };
  for (const row& r : rows) {
    const bytes b = sql(r.text);
    EXPECT_EQ(kinds(b), r.kinds) << r.text;
    EXPECT_EQ(unsql(b), r.text) << r.text;
  }
  // An SQL function keeps its name and "(" as text; its parameters are SQL
  // with their own pieces.
  const bytes up = sql("SELECT UPPER([x]) FROM t");
  // The elements are the text before the function, its name with "(", the square piece, and the
  // rest from ")".
  EXPECT_EQ(kinds(up), (std::vector<int>{kSqlPlain, kSqlPlain, kSqlSquare, kSqlPlain}));
  // An unknown macro, with or without ">", stays text.
  for (const std::string t : {"a <b", "a <NOSUCH x> b"}) {
    const bytes b = sql(t);
    for (int k : kinds(b)) EXPECT_EQ(k, kSqlPlain) << t;
    EXPECT_EQ(unsql(b), t);
  }
}

TEST_F(SqlText, TheFifthMacroQuotesItsKeywords) {
  const bytes b = sql("<WHERENAMES and a>");
  ASSERT_EQ(kinds(b), (std::vector<int>{kSqlMacro}));
  // The keywords come back as the field list holds them: upper case.
  EXPECT_EQ(unsql(b), "<WHERENAMES AND a>");
}

TEST_F(SqlText, ErrorsCarryTheirRange) {
  struct row {
    const char* text;
    int16_t code;
    int32_t start;
  } rows[] = {
      {"SELECT 'abc", kErrTokString, 7},
      {"SELECT [a", kErrSqlNoClose, 7},
      {"SELECT @[a", kErrSqlNoClose, 7},
      {"SELECT @[nosuch]", kErrTokNotFound, 9},
      {"SELECT WHERENAMES(a FROM t", kErrTokUnclosed, 7},
  };
  // Offsets count from 0, so 7 is the first character after "SELECT "; the unknown name is
  // reported at 9, past the "@[".
  for (const row& r : rows) {
    int16_t err = 0;
    int32_t es = -1, ee = -1;
    sql(r.text, &err, &es, &ee);
    EXPECT_EQ(err, r.code) << r.text;
    EXPECT_EQ(es, r.start) << r.text;
    // sql() starts both ends at 0, so an error that sets no range fails here.
    EXPECT_GT(ee, es) << r.text;
  }
  int16_t err = 0;
  // 32767 characters is the longest text accepted; one more is refused.
  sql(std::string(32768, 'x'), &err);
  EXPECT_EQ(err, kErrSqlTextTooLong);
  sql(std::string(32767, 'x'), &err);
  EXPECT_EQ(err, 0);
}

TEST_F(SqlText, ReadingStopsAtAnElementThatRunsPastTheStream) {
  // The second element claims 0x7FFF bytes but only one follows, so neither it nor its "x" may
  // reach the text.
  bytes b = plain("abc");
  b.push_back(kSqlPlain);
  b.push_back(0x7F);
  b.push_back(0xFF);
  b.push_back('x');
  EXPECT_EQ(unsql(b), "abc");
  const std::string map = unsql(plain("ab"), 1);
  // The map has five bytes, three for the head and two for "ab"; the first four are compared.
  EXPECT_EQ(map.substr(0, 4), std::string("\x05\x09\x05\x0e", 4));
}

TEST_F(SqlText, TheClientEntryPointsTakeKind32) {
  const std::string text = "SELECT * FROM t WHERE a = @[a] AND b = '[b]'";
  const bytes b = tok(kTokSql, text);
  // The fixture's general entry point must give the same bytes as the direct call, here for text
  // with both a bind piece and a quoted square piece.
  EXPECT_EQ(b, sql(text));
  EXPECT_EQ(untok(kTokSql, b), text);
  const bytes map = exam(kTokSql, b);
  EXPECT_EQ(map[0], kExamPunct);
}

}  // namespace
