// INSERT ... SELECT whose source records a plain scan hands over on their
// bytes answers as the same statement run the general way (a condition
// that holds for every row keeps the scan from handing over): the same
// rows in the same order, the same count, and a sound file, whatever the
// source's records are like and whatever the copy's own puts do to the
// block cache; a statement that must read its rows does not hand over.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "data/dbcheck.h"
#include "data/dmanager.h"
#include "platform/qfile.h"
#include "sql/engine/sqlexec.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

// On a file shared and on one of this program alone (read through its
// mapping).
class ScanHandOver : public engine, public ::testing::WithParamInterface<uchar> {
 protected:
  void SetUp() override {
    multiuser = GetParam();
    engine::SetUp();
  }
  // The check of the file's structure, records and indexes: 0 when sound.
  int16_t check() { return dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0); }
  // Runs an INSERT ... SELECT: its count, and the records the scan handed
  // over for it.
  struct insertrun {
    int32_t rows = 0;
    uint64_t handed = 0;
  };
  insertrun insert(const std::string& statement) {
    const uint64_t before = sqlexec::handedrecords();
    const int32_t rows = ok(statement).rows;
    return {rows, sqlexec::handedrecords() - before};
  }
  // Rows from..to of table, each w a text of width characters: every
  // longevery-th row's w and v are long enough to need several fragments,
  // every nullevery-th a is NULL (0: none).
  void fill(const std::string& table, int from, int to, int longevery, int nullevery, int width) {
    for (int i = from; i <= to; ++i) {
      const bool longer = longevery > 0 && i % longevery == 0;
      const char letter = static_cast<char>('a' + i % 26);
      const std::string w = longer ? std::string(kLongText, 'w') : std::string(static_cast<size_t>(width), letter);
      const val v = longer ? text(std::string(kLongText, 'v')) : text("v" + std::to_string(i));
      ok("INSERT INTO " + table + " VALUES ([][], [][], [][], [][])",
         {nullevery > 0 && i % nullevery == 0 ? null() : num(i), text("s" + std::to_string(i)), text(w), v});
    }
  }
  void relogon() {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
  // A new table of rows of about 200 bytes, in more blocks than the block
  // cache holds (as is each copy of it): the copy's puts take the cache
  // over from the scan's blocks while it hands over.
  void large(const std::string& table) {
    constexpr int kRows = 625;
    constexpr int kDoublings = 4;
    constexpr int kWide = 200;
    const auto blocks = [&] { return static_cast<int64_t>(std::filesystem::file_size(path)) / kBlockSize; };
    const int64_t before = blocks();
    ok("CREATE TABLE " + table + kShape);
    fill(table, 1, kRows, 0, 0, kWide);
    for (int d = 0; d < kDoublings; ++d) ok("INSERT INTO " + table + " SELECT * FROM " + table);
    EXPECT_GT(blocks() - before, kCacheBlocks);
  }
  static constexpr size_t kLongText = 255;
  static constexpr const char* kShape = " (a INTEGER, s CHAR(20), w CHAR(255), v CHAR(255))";
};

// Each case makes the source src and the targets handed and general as it
// says, then copies src into handed as a plain scan hands it over and into
// general by a condition that holds for every row; the two must hold the
// same rows, as src does, and the file stays sound.
TEST_P(ScanHandOver, ACopyOfAPlainScanHoldsWhatTheGeneralWayWrites) {
  const struct {
    const char* what;
    std::function<void(const std::string& n)> make;  // the tables' names end in n
  } cases[] = {
      {"records of several fragments, thinned by deletes, some rewritten longer, some without an added field",
       [&](const std::string& n) {
         ok("CREATE TABLE src" + n + kShape);
         fill("src" + n, 1, 600, 7, 53, 8);
         ok("DELETE FROM src" + n + " WHERE MOD(a, 5) = 2");
         // Records rewritten longer move out of their blocks: the scan meets
         // blocks again after it left them.
         ok("UPDATE src" + n + " SET w = [][] WHERE MOD(a, 3) = 0", {text(std::string(120, 'u'))});
         ok("ALTER TABLE src" + n + " ADD b INTEGER");
         ok("INSERT INTO src" + n + " VALUES (601, 's601', 'w', 'v', 9)");
         const char* shape = " (a INTEGER, s CHAR(20), w CHAR(255), v CHAR(255), b INTEGER)";
         ok("CREATE TABLE handed" + n + shape);
         ok("CREATE TABLE general" + n + shape);
       }},
      {"more blocks than the cache",
       [&](const std::string& n) {
         large("src" + n);
         ok("CREATE TABLE handed" + n + kShape);
         ok("CREATE TABLE general" + n + kShape);
       }},
      {"more blocks than the cache, into targets emptied of as many records",
       [&](const std::string& n) {
         large("src" + n);
         ok("CREATE TABLE handed" + n + kShape);
         ok("CREATE TABLE general" + n + kShape);
         ok("INSERT INTO handed" + n + " SELECT * FROM src" + n + " WHERE a > 0");
         ok("INSERT INTO general" + n + " SELECT * FROM src" + n + " WHERE a > 0");
         ok("DELETE FROM handed" + n);
         ok("DELETE FROM general" + n);
       }},
  };
  std::vector<std::vector<std::vector<std::string>>> sources;  // each case's source rows
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string n = std::to_string(++number);
    c.make(n);
    const std::string src = "src" + n;
    const result source = ok("SELECT * FROM " + src);
    const insertrun general = insert("INSERT INTO general" + n + " SELECT * FROM " + src + " WHERE a IS NULL OR a = a");
    EXPECT_EQ(general.handed, 0u);
    const insertrun handed = insert("INSERT INTO handed" + n + " SELECT * FROM " + src);
    EXPECT_GT(handed.handed, 0u);
    EXPECT_EQ(handed.rows, general.rows);
    EXPECT_EQ(handed.rows, static_cast<int32_t>(source.data.size()));
    EXPECT_EQ(ok("SELECT * FROM handed" + n).data, ok("SELECT * FROM general" + n).data);
    EXPECT_EQ(ok("SELECT * FROM handed" + n).data, source.data);
    EXPECT_EQ(ok("SELECT * FROM " + src).data, source.data) << "the source as it was";
    // Again, the statements' queries kept from their first runs.
    EXPECT_EQ(insert("INSERT INTO handed" + n + " SELECT * FROM " + src).rows, handed.rows);
    EXPECT_EQ(insert("INSERT INTO general" + n + " SELECT * FROM " + src + " WHERE a IS NULL OR a = a").rows,
              general.rows);
    EXPECT_EQ(ok("SELECT * FROM handed" + n).data, ok("SELECT * FROM general" + n).data);
    EXPECT_EQ(ok("SELECT * FROM " + src).data, source.data) << "the source as it was";
    EXPECT_EQ(check(), 0);
    sources.push_back(source.data);
  }
  // The copies hold their records' bytes of their own: the sources gone,
  // each holds its rows twice still.
  for (size_t c = 0; c < sources.size(); ++c) {
    SCOPED_TRACE(cases[c].what);
    const std::string n = std::to_string(c + 1);
    ok("DELETE FROM src" + n);
    std::vector<std::vector<std::string>> twice = sources[c];
    twice.insert(twice.end(), sources[c].begin(), sources[c].end());
    EXPECT_EQ(ok("SELECT * FROM handed" + n).data, twice);
    EXPECT_EQ(ok("SELECT * FROM general" + n).data, twice);
  }
  EXPECT_EQ(check(), 0);
}

// A query of the source left open half-way while the copy walks the same
// table (its index's path, the block the table has in hand) goes on to
// give every record after, once each, as it does around a copy gone the
// general way.
TEST_P(ScanHandOver, AQueryLeftOpenOnTheSourceGoesOnAfterTheCopy) {
  ok(std::string("CREATE TABLE src") + kShape);
  fill("src", 1, 900, 13, 0, 40);
  ok("DELETE FROM src WHERE MOD(a, 6) = 1");
  const std::string statements[] = {"INSERT INTO handed SELECT * FROM src",
                                    "INSERT INTO general SELECT * FROM src WHERE a IS NULL OR a = a"};
  ok(std::string("CREATE TABLE handed") + kShape);
  ok(std::string("CREATE TABLE general") + kShape);
  const int32_t rows = std::stoi(ok("SELECT COUNT(*) FROM src").data[0][0]);
  const int32_t half = rows / 2;
  // The sequence numbers of src's records as a query walks them, with st
  // run after the first half of them (none: nothing run).
  const auto walk = [&](const std::string& st, uint64_t& handed) {
    uint32_t handle = 0;
    EXPECT_EQ(run("SELECT * FROM src", {}, &handle).code, 0);
    std::vector<int32_t> seqs;
    sqlexec::openstatement* open = sqlexec::statementof(handle);
    EXPECT_NE(open, nullptr);
    if (!open) return seqs;
    crbtype* row = open->query->tables()[0].row.get();
    int16_t f = open->query->Fetch(0);
    for (; f == 0 && static_cast<int32_t>(seqs.size()) < half; f = open->query->Fetch(2))
      seqs.push_back(row->getsfval(-1));
    if (!st.empty()) handed = insert(st).handed;
    for (; f == 0; f = open->query->Fetch(2)) seqs.push_back(row->getsfval(-1));
    sqlexec::endstatement(handle);
    return seqs;
  };
  uint64_t none = 0;
  const std::vector<int32_t> all = walk("", none);
  EXPECT_EQ(all.size(), static_cast<size_t>(rows));
  uint64_t handed = 0;
  uint64_t general = 0;
  EXPECT_EQ(walk(statements[0], handed), all);
  EXPECT_EQ(walk(statements[1], general), all);
  EXPECT_GT(handed, 0u);
  EXPECT_EQ(general, 0u);
  EXPECT_EQ(ok("SELECT * FROM handed").data, ok("SELECT * FROM general").data);
  EXPECT_EQ(check(), 0);
}

// A copy of a table into itself reads every row before the first goes in,
// handed over or not: it doubles the table as the general way does.
TEST_P(ScanHandOver, ACopyOfATableIntoItselfDoublesItAsTheGeneralWayDoes) {
  for (const char* table : {"once", "general"}) {
    ok(std::string("CREATE TABLE ") + table + kShape);
    fill(table, 1, 300, 11, 0, 8);
  }
  const result before = ok("SELECT * FROM once");
  const insertrun self = insert("INSERT INTO once SELECT * FROM once");
  const insertrun general = insert("INSERT INTO general SELECT * FROM general WHERE a IS NULL OR a = a");
  EXPECT_EQ(self.handed, 0u);
  EXPECT_EQ(self.rows, static_cast<int32_t>(before.data.size()));
  EXPECT_EQ(self.rows, general.rows);
  std::vector<std::vector<std::string>> doubled = before.data;
  doubled.insert(doubled.end(), before.data.begin(), before.data.end());
  EXPECT_EQ(ok("SELECT * FROM once").data, doubled);
  EXPECT_EQ(ok("SELECT * FROM general").data, doubled);
  EXPECT_EQ(check(), 0);
}

// A query that tests, orders, groups, joins, compares or locks its rows
// is no plain scan: the copy goes the general way and holds its rows.
TEST_P(ScanHandOver, AQueryThatIsNoPlainScanIsNotHandedOver) {
  ok(std::string("CREATE TABLE src") + kShape);
  fill("src", 1, 400, 9, 37, 8);
  ok("INSERT INTO src SELECT * FROM src WHERE MOD(a, 4) = 1");
  ok(std::string("CREATE TABLE one") + kShape);
  ok("INSERT INTO one VALUES (1, 'one', 'w', 'v')");
  const char* queries[] = {
      "SELECT * FROM src WHERE a > 100",
      "SELECT * FROM src ORDER BY a DESC",
      "SELECT DISTINCT * FROM src",
      "SELECT src.a, src.s, src.w, src.v FROM src, one",
      "SELECT src.a, src.s, src.w, src.v FROM src, one WHERE src.a = one.a",
      "SELECT a, s, MIN(w), MIN(v) FROM src GROUP BY a, s",
      "SELECT * FROM src FOR UPDATE",
  };
  int number = 0;
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    const std::string copy = "copy" + std::to_string(++number);
    ok("CREATE TABLE " + copy + kShape);
    const result rows = ok(query);
    const insertrun run = insert("INSERT INTO " + copy + " " + query);
    EXPECT_EQ(run.handed, 0u);
    EXPECT_EQ(run.rows, static_cast<int32_t>(rows.data.size()));
    EXPECT_EQ(ok("SELECT * FROM " + copy).data, rows.data);
  }
  EXPECT_EQ(check(), 0);
}

// The reads of a file of this program alone go through its mapping: only
// a shared file's reads can be made to fail.
class ScanHandOverShared : public ScanHandOver {};

// Reads of the file that fail from some read on, while the copy reads a
// source the cache no longer holds: the copy fails whole, handed over or
// not, wherever the reads begin to fail. (The first statement that does
// not fail whole ends the test: what follows it would meet its leftovers.)
TEST_P(ScanHandOverShared, ACopyWhoseReadsFailFailsWholeAsTheGeneralWayDoes) {
  constexpr int32_t kSpread = 24;
  large("src");
  ok(std::string("CREATE TABLE copy") + kShape);
  const char* statements[] = {"INSERT INTO copy SELECT * FROM src",
                              "INSERT INTO copy SELECT * FROM src WHERE a IS NULL OR a = a"};
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(statements[way]);
    relogon();
    qfile::setfault(qfilefault{});
    const insertrun whole = insert(statements[way]);
    const int32_t reads = qfile::readcount();
    qfile::clearfault();
    EXPECT_EQ(whole.handed > 0, way == 0);
    ok("DELETE FROM copy");
    for (int32_t n = 1; n <= reads; n += reads / kSpread + 1) {
      SCOPED_TRACE(n);
      relogon();
      qfilefault fault;
      fault.readfailat = n;
      fault.readsticky = 1;
      qfile::setfault(fault);
      const result r = run(statements[way]);
      qfile::clearfault();
      ASSERT_NE(r.code, 0);
      for (const bool again : {false, true}) {
        if (again) relogon();
        const result left = run("SELECT COUNT(*) FROM copy");
        ASSERT_EQ(left.code, 0);
        ASSERT_EQ(left.data, std::vector<std::vector<std::string>>{{"0"}})
            << "the copy taken back" << (again ? ", as read again from the file" : "");
      }
    }
  }
  relogon();
  EXPECT_EQ(check(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ScanHandOver, ::testing::Values(uchar{1}, uchar{0}),
                         [](const ::testing::TestParamInfo<uchar>& info) {
                           return std::string(info.param ? "Shared" : "Alone");
                         });
INSTANTIATE_TEST_SUITE_P(, ScanHandOverShared, ::testing::Values(uchar{1}),
                         [](const ::testing::TestParamInfo<uchar>&) { return std::string("Shared"); });

}  // namespace
