// INSERT ... SELECT reads a plain integer column from its item in the
// source record when the target field is an integer field, and stores a
// plain text column's item bytes into a character field; every other
// column, and every row whose item is neither a 32-bit or short integer nor
// a text that fits the field (a NULL, a byte item, an empty text, a row an
// outer join left without a record), is evaluated as a SELECT evaluates it. Either way the new records hold the
// bytes that records stored from the evaluated values hold.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "data/tqslot.h"
#include "sql/engine/sqlexec.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;
using sqlexec::endstatement;
using sqlexec::openstatement;
using sqlexec::statementof;

class InsertSelect : public engine {
 protected:
  // The record bytes of every row of table, in the order a scan gives them.
  std::vector<std::string> records(const std::string& table) {
    uint32_t handle = 0;
    result r = run("SELECT * FROM " + table, {}, &handle);
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> out;
    openstatement* st = statementof(handle);
    EXPECT_NE(st, nullptr);
    if (!st) return out;
    for (int16_t f = st->query->Fetch(0); f == 0; f = st->query->Fetch(2)) {
      hptr at;
      int32_t len = 0;
      st->query->tables()[0].row->getrec(at, len);
      out.emplace_back(reinterpret_cast<const char*>(at.address()), static_cast<size_t>(len));
    }
    endstatement(handle);
    return out;
  }
};

TEST_F(InsertSelect, ColumnsReadFromTheirItemsStoreTheBytesOfEvaluatedValues) {
  // Byte, short and 32-bit items, their edges and NULL; a TINYINT column
  // (a byte field, read twice) and a FLOAT column beside them. The texts go
  // into a field as long as the source's and into one of five characters:
  // empty, NULL, five and six characters, and accented letters whose bytes
  // outnumber the characters, fitting in characters or in both.
  const std::vector<val> codes = {num(0),      num(1),     num(127),        num(128),         num(255),
                                  num(256),    num(-1),    num(-300),       num(32767),       num(32768),
                                  num(70000),  num(-70000), num(1999999999), num(-1999999999), null()};
  const std::vector<val> texts = {text("r0"),    text(""),      null(),         text("abcde"),
                                  text("abcdef"), text("\xC3\xA9\xC3\xA9"), text("\xC3\xA9\xC3\xA9\xC3\xA9"),
                                  text("a\xC3\xA9" "cd"), text("twenty characters!!!"), text(" lead and trail ")};
  ok("CREATE TABLE src (a INTEGER, t TINYINT, f FLOAT, s CHAR(20))");
  for (size_t i = 0; i < codes.size(); ++i)
    ok("INSERT INTO src VALUES ([][], [][], [][], [][])", {codes[i], num(static_cast<double>(i * 20)),
                                                           num(static_cast<double>(i) / 4), texts[i % texts.size()]});
  const char* shape = " (a INTEGER, t TINYINT, n FLOAT, s CHAR(20), k INTEGER, u CHAR(5))";
  ok(std::string("CREATE TABLE direct") + shape);
  ok(std::string("CREATE TABLE evaluated") + shape);
  ok("INSERT INTO direct SELECT a, t, f, s, t, s FROM src");
  // The same rows evaluated column by column, as a DISTINCT query fetches
  // them (its rows are all distinct, in the same order).
  ok("INSERT INTO evaluated SELECT DISTINCT a, t, f, s, t, s FROM src");
  EXPECT_EQ(ok("SELECT a, t, n, s, k FROM direct").data, ok("SELECT a, t, f, s, t FROM src").data);
  EXPECT_EQ(ok("SELECT u FROM direct").data, ok("SELECT u FROM evaluated").data);
  const std::vector<std::string> stored = records("direct");
  EXPECT_EQ(stored.size(), codes.size());
  EXPECT_EQ(stored, records("evaluated"));
}

TEST_F(InsertSelect, RecordsBuiltInOnePassHoldTheBytesOfFieldByFieldStores) {
  // Every item kind a built record holds: integers of each stored width and
  // their edges, NULLs named and left out, texts empty and of each length
  // form (one-byte lengths to 253, longer ones from 254), a sequence field
  // between items and fields left out before and after the last named one;
  // an evaluated text (UPPER) beside the texts read from their items.
  const std::vector<val> codes = {num(0),     num(1),      num(2),         num(255),        num(256),
                                  num(-1),    num(32767),  num(32768),     num(-32768),     num(-32769),
                                  num(70000), num(-70000), num(2147483647), num(-2147483647), null()};
  const std::vector<size_t> lengths = {1, 2, 253, 254, 255, 0};
  ok("CREATE TABLE src (a INTEGER, b INTEGER, s CHAR(255))");
  // The UPPER of an empty text is a text value of no bytes, which is
  // stored otherwise than an empty item: those rows go field by field.
  uint64_t onepass = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const bool isnull = i == codes.size() - 1;
    const size_t length = lengths[i % lengths.size()];
    if (isnull || length > 0) ++onepass;
    const val s = isnull ? null() : text(std::string(length, static_cast<char>('a' + i)));
    ok("INSERT INTO src VALUES ([][], [][], [][])", {codes[i], codes[codes.size() - 1 - i], s});
  }
  const char* shape =
      " (gap INTEGER, a INTEGER, seq SEQUENCE, s CHAR(255), left CHAR(4), b INTEGER, t CHAR(255), up CHAR(255),"
      " tail CHAR(9))";
  ok(std::string("CREATE TABLE direct") + shape);
  ok(std::string("CREATE TABLE evaluated") + shape);
  const uint64_t before = sqlexec::directrecords();
  ok("INSERT INTO direct (a, s, b, t, up) SELECT a, s, b, s, UPPER(s) FROM src");
  EXPECT_EQ(sqlexec::directrecords() - before, onepass);
  ok("INSERT INTO evaluated (a, s, b, t, up) SELECT DISTINCT a, s, b, s, UPPER(s) FROM src");
  EXPECT_EQ(sqlexec::directrecords() - before, onepass);
  EXPECT_EQ(ok("SELECT a, s, b, t, up FROM direct").data, ok("SELECT a, s, b, s, UPPER(s) FROM src").data);
  const std::vector<std::string> stored = records("direct");
  EXPECT_EQ(stored.size(), codes.size());
  EXPECT_EQ(stored, records("evaluated"));
}

// A target whose fields are those of the source, alike and in order,
// takes each source record's items as they lie: integers of every item
// form and the edges between the forms, NULLs, and texts empty, of one
// byte, of accented letters and as long as each field, with every form of
// the length's head (to 253 bytes, and 254 and 255). The records hold the
// bytes of records stored field by field from the evaluated values. A
// zero stored from a value reads as an empty integer, whose item differs:
// its row goes field by field, and the empty item it gets is copied.
TEST_F(InsertSelect, RecordsCopiedAsTheirSourceItemsHoldTheBytesOfFieldByFieldStores) {
  const std::vector<val> codes = {num(0),     num(1),      num(2),     num(255),        num(256),
                                  num(-1),    num(-255),   num(32767), num(-32767),     num(-32768),
                                  num(32768), num(-70000), num(2147483647), num(-2147483647), null()};
  const std::vector<val> shorts = {text("r"), text(""), null(), text("\xC3\xA9"), text("twenty characters!!!")};
  const std::vector<size_t> lengths = {1, 2, 253, 254, 255, 0};
  const char* shape = " (a INTEGER, s CHAR(20), b INTEGER, w CHAR(255), c CHAR(1))";
  ok(std::string("CREATE TABLE src") + shape);
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t length = lengths[i % lengths.size()];
    const val w = i % 7 == 6 ? null() : text(std::string(length, static_cast<char>('a' + i)));
    ok("INSERT INTO src VALUES ([][], [][], [][], [][], [][])",
       {codes[i], shorts[i % shorts.size()], codes[codes.size() - 1 - i], w, i % 3 ? text("z") : text("")});
  }
  ok(std::string("CREATE TABLE copied") + shape);
  ok(std::string("CREATE TABLE evaluated") + shape);
  ok(std::string("CREATE TABLE again") + shape);
  const uint64_t zeros = static_cast<uint64_t>(
      std::count_if(codes.begin(), codes.end(), [](const val& v) { return v.k == val::kNum && v.x == 0; }));
  const uint64_t before = sqlexec::copiedrecords();
  EXPECT_EQ(ok("INSERT INTO copied SELECT * FROM src").rows, static_cast<int32_t>(codes.size()));
  EXPECT_EQ(sqlexec::copiedrecords() - before, codes.size() - 2 * zeros);
  ok("INSERT INTO evaluated SELECT DISTINCT a, s, b, w, c FROM src");
  EXPECT_EQ(sqlexec::copiedrecords() - before, codes.size() - 2 * zeros);
  ok("INSERT INTO again SELECT * FROM evaluated");
  EXPECT_EQ(sqlexec::copiedrecords() - before, 2 * codes.size() - 2 * zeros);
  EXPECT_EQ(ok("SELECT * FROM copied").data, ok("SELECT * FROM src").data);
  const std::vector<std::string> stored = records("evaluated");
  EXPECT_EQ(stored.size(), codes.size());
  EXPECT_EQ(records("copied"), stored);
  EXPECT_EQ(records("again"), stored);
}

// Records are copied only into a target that takes the source's fields
// alike and in order, each from its own column; every other statement goes
// field by field (its records as the same statement evaluated stores
// them), and a NULL into a field that forbids it fails the statement
// whatever rows were copied before it.
TEST_F(InsertSelect, OnlyATargetOfTheSourcesFieldsInOrderTakesTheirItems) {
  ok("CREATE TABLE src (a INTEGER, s CHAR(20))");
  const std::vector<std::vector<val>> rows = {{num(5), text("five")},   {num(-3), text("")},
                                              {num(70000), null()},     {num(300), text("\xC3\xA9t\xC3\xA9")},
                                              {null(), text("no code")}, {num(2), text("twenty characters!!!")}};
  for (const auto& r : rows) ok("INSERT INTO src VALUES ([][], [][])", r);
  struct statement {
    const char* what;
    const char* shape;
    const char* columns;  // the INSERT's column list
    const char* select;   // what follows SELECT (DISTINCT for the reference)
    bool copied;          // every row copied, else none
  };
  const statement cases[] = {
      {"the same fields", "(a INTEGER, s CHAR(20))", "", "a, s FROM src", true},
      {"the same fields named", "(a INTEGER, s CHAR(20))", " (a, s)", "* FROM src", true},
      {"rows a condition picks", "(a INTEGER, s CHAR(20))", "", "a, s FROM src WHERE a > 4", true},
      {"a NOT NULL field and no NULL", "(a INTEGER NOT NULL, s CHAR(20))", "",
       "a, s FROM src WHERE a IS NOT NULL AND s IS NOT NULL", true},
      {"a shorter text", "(a INTEGER, s CHAR(5))", "", "a, s FROM src", false},
      {"fields in another order", "(s CHAR(20), a INTEGER)", "", "s, a FROM src", false},
      {"a field left out", "(a INTEGER, s CHAR(20), x INTEGER)", " (a, s)", "a, s FROM src", false},
      {"a column evaluated", "(a INTEGER, s CHAR(20))", "", "a + 1, s FROM src", false},
      {"a column twice", "(a INTEGER, b INTEGER)", "", "a, a FROM src", false},
  };
  int n = 0;
  for (const statement& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = "t" + std::to_string(++n), reference = "r" + std::to_string(n);
    ok("CREATE TABLE " + target + " " + c.shape);
    ok("CREATE TABLE " + reference + " " + c.shape);
    const uint64_t before = sqlexec::copiedrecords();
    const int32_t added = ok("INSERT INTO " + target + c.columns + " SELECT " + c.select).rows;
    EXPECT_GT(added, 0);
    EXPECT_EQ(sqlexec::copiedrecords() - before, c.copied ? static_cast<uint64_t>(added) : 0u);
    EXPECT_EQ(ok("INSERT INTO " + reference + c.columns + " SELECT DISTINCT " + c.select).rows, added);
    EXPECT_EQ(records(target), records(reference));
  }
  ok("CREATE TABLE strict (a INTEGER NOT NULL, s CHAR(20))");
  EXPECT_EQ(run("INSERT INTO strict SELECT a, s FROM src").code, sqlexec::kErrNotNull);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM strict").data, (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(InsertSelect, TextsThatFitTheFieldAreStoredFromTheirItems) {
  // The wide field takes every text of bytes but the empty one and NULL;
  // the narrow one only those of five bytes at most.
  ok("CREATE TABLE src (s CHAR(20))");
  ok("CREATE TABLE copy (wide CHAR(20), narrow CHAR(5))");
  const std::vector<val> texts = {text("abc"), text(""), null(), text("abcde"), text("abcdef"),
                                  text("\xC3\xA9\xC3\xA9\xC3\xA9")};
  for (const val& t : texts) ok("INSERT INTO src VALUES ([][])", {t});
  const uint64_t before = sqlexec::directcolumnreads();
  ok("INSERT INTO copy SELECT s, s FROM src");
  // wide: abc, abcde, abcdef and the accents; narrow: abc and abcde.
  EXPECT_EQ(sqlexec::directcolumnreads() - before, 6u);
  EXPECT_EQ(ok("SELECT wide FROM copy").data, ok("SELECT s FROM src").data);
  // The narrow field keeps five characters of each text, a character being
  // one byte of the system's set: the evaluated rows cut "abcdef" and the
  // six bytes of the accents alike.
  EXPECT_EQ(ok("SELECT narrow FROM copy").data,
            (std::vector<std::vector<std::string>>{
                {"abc"}, {""}, {"NULL"}, {"abcde"}, {"abcde"}, {"\xC3\xA9\xC3\xA9\xC3"}}));
}

TEST_F(InsertSelect, AColumnOfARowWithoutARecordGoesInAsNull) {
  ok("CREATE TABLE keys (id INTEGER)");
  ok("CREATE TABLE extra (id INTEGER, v INTEGER)");
  ok("CREATE TABLE copy (id INTEGER, v INTEGER)");
  for (int i = 1; i <= 4; ++i) ok("INSERT INTO keys VALUES ([][])", {num(i)});
  ok("INSERT INTO extra VALUES (2, 70000)");
  ok("INSERT INTO extra VALUES (4, -5)");
  const uint64_t before = sqlexec::directcolumnreads();
  ok("INSERT INTO copy SELECT k.id, e.v FROM keys k, extra e WHERE k.id *= e.id");
  // The two matched values are read from their items; the two rows without
  // a record are evaluated.
  EXPECT_EQ(sqlexec::directcolumnreads() - before, 2u);
  EXPECT_EQ(ok("SELECT id, v FROM copy ORDER BY id").data,
            (std::vector<std::vector<std::string>>{{"1", "NULL"}, {"2", "70000"}, {"3", "NULL"}, {"4", "-5"}}));
  // Every column of the optional row, into fields like its own: the two
  // matched records are copied as their items lie, the two rows without
  // one (no record, its fields set to NULL) go in as NULLs.
  ok("CREATE TABLE whole (id INTEGER, v INTEGER)");
  const uint64_t copied = sqlexec::copiedrecords();
  ok("INSERT INTO whole SELECT e.id, e.v FROM keys k, extra e WHERE k.id *= e.id");
  EXPECT_EQ(sqlexec::copiedrecords() - copied, 2u);
  EXPECT_EQ(ok("SELECT id, v FROM whole").data,
            (std::vector<std::vector<std::string>>{{"NULL", "NULL"}, {"2", "70000"}, {"NULL", "NULL"}, {"4", "-5"}}));
}

// Records built in one pass, each into a row emptied for it, get every
// index entry a field-by-field store gives them: an index over named
// integers with NULLs, one over a field left out (every key NULL) and a
// unique one over a text. Each index is then read, changed and emptied
// through its entries, which a missing, extra or stale entry would upset.
TEST_F(InsertSelect, RecordsBuiltInOnePassGetEveryIndexEntry) {
  ok("CREATE TABLE src (a INTEGER, s CHAR(10))");
  const std::vector<val> as = {num(5), null(), num(-3), num(70000), num(5), null(), num(0), num(-70000)};
  for (size_t i = 0; i < as.size(); ++i) ok("INSERT INTO src VALUES ([][], [][])", {as[i], text("s" + std::to_string(i))});
  ok("CREATE TABLE dst (a INTEGER, b INTEGER, s CHAR(10))");
  ok("CREATE INDEX dsta ON dst (a)");
  ok("CREATE INDEX dstb ON dst (b)");
  ok("CREATE UNIQUE INDEX dsts ON dst (s)");
  const uint64_t before = sqlexec::directrecords();
  ok("INSERT INTO dst (a, s) SELECT a, s FROM src WHERE a IS NULL OR a < 1");
  ok("INSERT INTO dst (a, s) SELECT a, s FROM src WHERE a >= 1");
  ASSERT_EQ(sqlexec::directrecords() - before, as.size());
  // The texts of the rows each key of an integer index leads to, read
  // through the index one key at a time: a missing entry loses a row, an
  // entry under another key moves it.
  const std::vector<int> keys = {-70000, -3, 0, 5, 70000};
  using texts = std::vector<std::vector<std::string>>;
  auto through = [&](const char* column) {
    std::vector<texts> out;
    for (int k : keys) {
      const std::string v = std::to_string(k);
      texts found = ok(std::string("SELECT s FROM dst WHERE ") + column + " BETWEEN " + v + " AND " + v).data;
      std::sort(found.begin(), found.end());
      out.push_back(found);
    }
    return out;
  };
  const std::vector<texts> keyed = {{{"s7"}}, {{"s2"}}, {{"s6"}}, {{"s0"}, {"s4"}}, {{"s3"}}};
  const std::vector<texts> none(keys.size());
  EXPECT_EQ(through("a"), keyed);
  EXPECT_EQ(through("b"), none);
  // Every text is in the unique index: each again is refused, a new one not.
  for (size_t i = 0; i < as.size(); ++i)
    EXPECT_EQ(run("INSERT INTO dst (a, s) VALUES (1, [][])", {text("s" + std::to_string(i))}).code, kErrDuplicateKey)
        << i;
  ok("INSERT INTO dst (a, s) VALUES (1, 'new')");
  ok("DELETE FROM dst WHERE s = 'new'");
  // An update moves each record's b entry from the NULL key it was given.
  ok("UPDATE dst SET b = a");
  EXPECT_EQ(through("b"), keyed);
  EXPECT_EQ(through("a"), keyed);
  // A delete takes each entry away by the key the record was given.
  ok("DELETE FROM dst");
  EXPECT_EQ(through("a"), none);
  EXPECT_EQ(through("b"), none);
  for (size_t i = 0; i < as.size(); ++i) ok("INSERT INTO dst (a, s) VALUES (1, [][])", {text("s" + std::to_string(i))});
}

// The records of a plain scan of the source go into a copy of its fields
// straight from the scan, interleaved with those that cannot (records of
// several fragments, records written before a field was added and so
// without its item, blocks thinned by a delete): the copy holds the
// source's rows in order, as field-by-field stores write them.
TEST_F(InsertSelect, RecordsTheScanHandsOverHoldTheBytesOfFieldByFieldStores) {
  constexpr int kRows = 1500;
  constexpr int kLongEvery = 17;
  constexpr int kNullEvery = 101;
  ok("CREATE TABLE src (a INTEGER, s CHAR(20), w CHAR(255), v CHAR(255))");
  const auto fill = [&](int from, int to, bool added) {
    for (int i = from; i <= to; ++i) {
      const bool longer = i % kLongEvery == 0;
      const val w = text(longer ? std::string(255, 'w') : "w" + std::to_string(i));
      const val v = text(longer ? std::string(255, 'v') : "");
      const val a = i % kNullEvery == 0 ? null() : num(i);
      if (added)
        ok("INSERT INTO src VALUES ([][], [][], [][], [][], [][])", {a, text("s" + std::to_string(i)), w, v, num(-i)});
      else
        ok("INSERT INTO src VALUES ([][], [][], [][], [][])", {a, text("s" + std::to_string(i)), w, v});
    }
  };
  fill(1, kRows / 2, false);
  ok("ALTER TABLE src ADD b INTEGER");
  fill(kRows / 2 + 1, kRows, true);
  ok("DELETE FROM src WHERE MOD(a, 7) = 3");
  const char* shape = " (a INTEGER, s CHAR(20), w CHAR(255), v CHAR(255), b INTEGER)";
  ok(std::string("CREATE TABLE copied") + shape);
  ok(std::string("CREATE TABLE evaluated") + shape);
  const int32_t rows = std::stoi(ok("SELECT COUNT(*) FROM src").data[0][0]);
  const uint64_t handed = sqlexec::handedrecords();
  const uint64_t copied = sqlexec::copiedrecords();
  EXPECT_EQ(ok("INSERT INTO copied SELECT * FROM src").rows, rows);
  const uint64_t straight = sqlexec::handedrecords() - handed;
  // Most records of the fields all there.
  const int32_t whole = std::stoi(ok("SELECT COUNT(*) FROM src WHERE b IS NOT NULL").data[0][0]);
  EXPECT_GT(straight, static_cast<uint64_t>(whole) / 2);
  EXPECT_LE(straight, sqlexec::copiedrecords() - copied);
  EXPECT_EQ(ok("INSERT INTO evaluated SELECT DISTINCT a, s, w, v, b FROM src").rows, rows);
  EXPECT_EQ(sqlexec::handedrecords() - handed, straight);
  EXPECT_EQ(records("copied"), records("evaluated"));
  EXPECT_EQ(ok("SELECT * FROM copied").data, ok("SELECT * FROM src").data);
}

// Statements adding more records than a batch holds at once get every
// index entry: of keys rising past the index's last (a run onto its last
// leaf, the second statement's rising on from the first's), of keys in no
// order, and of the sequence numbers. The source doubles itself, reading
// its own table. Each index is then read through range by range against a
// scan of the source, and a delete through one of them takes exactly the
// records whose keys it holds.
TEST_F(InsertSelect, ManyRecordsInOneStatementGetEveryIndexEntry) {
  constexpr int kSeed = 10;
  constexpr int kDoublings = 10;
  constexpr int kGroups = 97;
  ok("CREATE TABLE src (id INTEGER, g INTEGER)");
  for (int i = 1; i <= kSeed; ++i) ok("INSERT INTO src VALUES ([][], [][])", {num(i), num(i % 7)});
  int rows = kSeed;
  for (int d = 0; d < kDoublings; ++d, rows *= 2)
    ok("INSERT INTO src SELECT id + " + std::to_string(rows) + ", MOD(id * 31, " + std::to_string(kGroups) +
       ") FROM src");
  ok("CREATE TABLE dst (id INTEGER, g INTEGER)");
  ok("CREATE INDEX dstid ON dst (id)");
  ok("CREATE INDEX dstg ON dst (g)");
  EXPECT_EQ(ok("INSERT INTO dst SELECT id, g FROM src").rows, rows);
  EXPECT_EQ(ok("INSERT INTO dst SELECT id + " + std::to_string(rows) + ", g FROM src").rows, rows);
  // The count and sum of src's rows where where holds.
  auto scan = [&](const std::string& sum, const std::string& where) {
    const result r = ok("SELECT COUNT(*), SUM(" + sum + ") FROM src WHERE " + where);
    const int64_t n = std::stoll(r.data[0][0]);
    return std::pair<int64_t, int64_t>{n, n ? std::stoll(r.data[0][1]) : 0};
  };
  auto through = [&](const std::string& sum, const std::string& column, int64_t lo, int64_t hi) {
    const result r = ok("SELECT COUNT(*), SUM(" + sum + ") FROM dst WHERE " + column + " BETWEEN " +
                        std::to_string(lo) + " AND " + std::to_string(hi));
    const int64_t n = std::stoll(r.data[0][0]);
    return std::pair<int64_t, int64_t>{n, n ? std::stoll(r.data[0][1]) : 0};
  };
  auto between = [](const char* column, int64_t lo, int64_t hi) {
    return std::string(column) + " >= " + std::to_string(lo) + " AND " + column + " <= " + std::to_string(hi);
  };
  // dst holds each row of src and its copy rows on.
  const std::pair<int64_t, int64_t> ranges[] = {{1, 1},           {1, rows},        {4000, 4100},
                                                {rows, rows + 1}, {rows + 1, 2 * rows}, {2 * rows - 5, 2 * rows + 5}};
  for (const auto& [lo, hi] : ranges) {
    SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
    const auto own = scan("g", between("id", lo, hi));
    const auto copied = scan("g", between("id", lo - rows, hi - rows));
    EXPECT_EQ(through("g", "id", lo, hi), std::make_pair(own.first + copied.first, own.second + copied.second));
  }
  for (int g = 0; g < kGroups; ++g) {
    SCOPED_TRACE(g);
    const auto own = scan("id", between("g", g, g));
    EXPECT_EQ(through("id", "g", g, g), std::make_pair(2 * own.first, 2 * own.second + own.first * rows));
  }
  const auto low = scan("id", between("g", 0, kGroups / 2));
  EXPECT_EQ(ok("DELETE FROM dst WHERE g BETWEEN 0 AND " + std::to_string(kGroups / 2)).rows, 2 * low.first);
  const int64_t left = 2 * (rows - low.first);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM dst").data[0][0], std::to_string(left));
  EXPECT_EQ(through("g", "id", 1, 2 * rows).first, left);
}

// A record of the most fields a table holds, built in one pass: named
// fields first and last, the fields left out between them NULL, and a
// sequence field among them (a field without an item, passed over).
TEST_F(InsertSelect, RecordsBuiltInOnePassOfTheMostFields) {
  constexpr int kGap = 396;  // with a, seq, b and s: 400 fields
  ok("CREATE TABLE src (a INTEGER, b INTEGER, s CHAR(8))");
  const std::vector<std::vector<val>> rows = {{num(1), num(-1), text("one")},
                                              {num(70000), null(), text("two")},
                                              {null(), num(32768), null()}};
  for (const auto& r : rows) ok("INSERT INTO src VALUES ([][], [][], [][])", r);
  std::string shape = " (a INTEGER";
  for (int k = 1; k <= kGap; ++k) shape += (k == kGap / 2 ? ", seq SEQUENCE, g" : ", g") + std::to_string(k) + " INTEGER";
  shape += ", b INTEGER, s CHAR(8))";
  ok("CREATE TABLE direct" + shape);
  ok("CREATE TABLE evaluated" + shape);
  const uint64_t before = sqlexec::directrecords();
  ok("INSERT INTO direct (a, b, s) SELECT a, b, s FROM src");
  EXPECT_EQ(sqlexec::directrecords() - before, rows.size());
  ok("INSERT INTO evaluated (a, b, s) SELECT DISTINCT a, b, s FROM src");
  EXPECT_EQ(ok("SELECT a, g1, g" + std::to_string(kGap) + ", b, s FROM direct").data,
            (std::vector<std::vector<std::string>>{{"1", "NULL", "NULL", "-1", "one"},
                                                   {"70000", "NULL", "NULL", "NULL", "two"},
                                                   {"NULL", "NULL", "NULL", "32768", "NULL"}}));
  EXPECT_EQ(records("direct"), records("evaluated"));
}

// A SELECT whose compile is kept between runs gives its rows evaluated
// whatever INSERT ... SELECT of the same text ran between (those read
// their columns from the items), and the INSERT copies what the SELECT
// gives, before and after rows are added and the source table is altered
// or made again with its fields in another order.
TEST_F(InsertSelect, AKeptSelectAndAnInsertOfItsTextGiveTheSameRows) {
  ok("CREATE TABLE src (a INTEGER, s CHAR(20))");
  ok("INSERT INTO src VALUES (1, 'one')");
  ok("INSERT INTO src VALUES (70000, 'seventy thousand')");
  const std::string select = "SELECT a, s FROM src";
  const struct {
    const char* what;
    std::vector<const char*> change;  // run on src before the statements
  } steps[] = {
      {"as made", {}},
      {"a row added", {"INSERT INTO src VALUES (-3, '')"}},
      {"a field added", {"ALTER TABLE src ADD extra INTEGER"}},
      {"made again in another order",
       {"DROP TABLE src", "CREATE TABLE src (s CHAR(20), a INTEGER)", "INSERT INTO src VALUES ('two', 2)",
        "INSERT INTO src VALUES (NULL, 32768)"}},
  };
  int n = 0;
  std::string copy;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (const char* c : step.change) ok(c);
    copy = "copy" + std::to_string(++n);
    ok("CREATE TABLE " + copy + " (a INTEGER, s CHAR(20))");
    const auto want = ok(select).data;
    ASSERT_FALSE(want.empty());
    const auto taken = [] { return sqlexec::directcolumnreads() + sqlexec::copiedrecords(); };
    const uint64_t direct = taken();
    EXPECT_EQ(ok("INSERT INTO " + copy + " " + select).rows, static_cast<int32_t>(want.size()));
    EXPECT_GT(taken(), direct) << "the INSERT took columns or records from their items";
    const uint64_t reused = sqlexec::compiledreuses();
    EXPECT_EQ(ok(select).data, want);
    EXPECT_GT(sqlexec::compiledreuses(), reused) << "the SELECT ran from its kept compile";
    EXPECT_EQ(ok("SELECT a, s FROM " + copy).data, want);
  }
  // A source of fewer columns than the target's fields is refused and adds
  // nothing.
  EXPECT_EQ(run("INSERT INTO " + copy + " SELECT a FROM src").code, sqlexec::kErrValueCount);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM " + copy).data, (std::vector<std::vector<std::string>>{{"2"}}));
}

}  // namespace
