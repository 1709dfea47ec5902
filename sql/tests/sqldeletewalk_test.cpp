// A DELETE whose walk deletes the records its condition keeps where it
// stands, in the leaf and record block in hand: it takes the rows, and
// leaves the file, as the DELETE that makes each record a row first; the
// records it cannot delete so go that way; a write failing anywhere takes
// the whole statement back.

#include <filesystem>
#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

constexpr int kHash = 7919;       // spreads the groups over the records
constexpr int kGroups = 1000;     // a tenth of them below 100
constexpr int kNullEvery = 13;    // a row of no group
constexpr int kApartEvery = 29;   // a row whose long name is stored apart
constexpr int kApartLength = 300;
constexpr int kFragsEvery = 31;   // a row whose record is of several fragments
constexpr int kFragsLength = 250;

// The condition written so that the walk cannot judge it on the stored
// bytes: the column inside a calculation, read through the row.
std::string plainof(std::string where) {
  for (size_t at = where.find("grp"); at != std::string::npos; at = where.find("grp", at + 9))
    where.replace(at, 3, "(grp + 0)");
  return where;
}

class DeleteWalk : public engine {
 protected:
  DeleteWalk() { multiuser = 0; }
  static constexpr const char* kShape =
      " (id INTEGER, grp INTEGER, name VARCHAR(600), a VARCHAR(250), b VARCHAR(250))";
  // Table t of rows rows, with NULL groups, values stored apart and records
  // of several fragments among them.
  void fill(int rows) {
    ok(std::string("CREATE TABLE t") + kShape);
    for (int i = 1; i <= rows; ++i) {
      const val grp = i % kNullEvery == 0 ? null() : num(i * kHash % kGroups);
      const val name = text(i % kApartEvery == 0 ? std::string(kApartLength, 'x') : "n" + std::to_string(i));
      const bool frags = i % kFragsEvery == 0;
      const val a = frags ? text(std::string(kFragsLength, 'a')) : null();
      const val b = frags ? text(std::string(kFragsLength, 'b')) : text("b");
      ok("INSERT INTO t VALUES ([][], [][], [][], [][], [][])", {num(i), grp, name, a, b});
    }
  }
  void relogon(const std::string& file) {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(file.c_str())), 0);
  }
  int16_t check() { return dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0); }
  std::vector<std::vector<std::string>> rowsof(const std::string& table) {
    return ok("SELECT id, grp, name, a, b FROM " + table + " ORDER BY id").data;
  }
};

// Each condition's DELETE of a copy of t against the DELETE of another copy
// by the same condition read through the row: the same rows go and stay,
// and the file checks sound. The walk deletes records itself only where the
// condition is one comparison it judges and the table has no other index.
TEST_F(DeleteWalk, AWalkDeletingTheRecordsItKeepsTakesTheRowsTheRowByRowDeleteTakes) {
  fill(3000);
  const struct {
    const char* where;
    const char* before;  // run on both copies first
    bool swept;
    const char* rows = "";  // the rows of t copied: all, or those of a condition
  } cases[] = {
      {"grp < 100", "", true},
      {"100 > grp", "", true},
      {"grp = 1", "", true},
      // Nearly every record: leaves emptied to their last entries.
      {"grp <> 5", "", true},
      {"grp >= 0", "", true},
      {"grp > 100000", "", false},
      {"grp < 100 AND id > 1000", "", false},
      {"grp < 100", "CREATE INDEX $T_id ON $T (id)", false},
      // A table thinned first, and one whose index is its root alone.
      {"grp < 500", "DELETE FROM $T WHERE id > 1500", true},
      {"grp < 500", "", true, " WHERE id <= 40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " / " + c.before + c.rows);
    for (const std::string copy : {"a1", "b1"}) {
      ok("CREATE TABLE " + copy + kShape);
      ok("INSERT INTO " + copy + " SELECT * FROM t" + c.rows);
      std::string before = c.before;
      for (size_t at = before.find("$T"); at != std::string::npos; at = before.find("$T"))
        before.replace(at, 2, copy);
      if (!before.empty()) ok(before);
    }
    const uint64_t swept = sqlexec::sweptrecords();
    const result walked = ok(std::string("DELETE FROM a1 WHERE ") + c.where);
    const uint64_t sweptnow = sqlexec::sweptrecords() - swept;
    const result plain = ok("DELETE FROM b1 WHERE " + plainof(c.where));
    EXPECT_EQ(sqlexec::sweptrecords() - swept, sweptnow) << "the condition read through the row sweeps nothing";
    EXPECT_EQ(walked.rows, plain.rows);
    EXPECT_EQ(sweptnow > 0, c.swept);
    EXPECT_LE(sweptnow, static_cast<uint64_t>(walked.rows));
    EXPECT_EQ(rowsof("a1"), rowsof("b1"));
    EXPECT_EQ(ok(std::string("SELECT COUNT(*) FROM a1 WHERE ") + c.where).data,
              (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(check(), 0);
    ok("DROP TABLE a1");
    ok("DROP TABLE b1");
  }
}

// The same DELETE on two copies of one file, walked and row by row: the
// walk makes the very changes, in the same order, that the row by row
// delete makes, so the files end byte for byte alike. (The clock is fixed:
// each commit stores the minute of the change.)
TEST_F(DeleteWalk, AWalkDeletingTheRecordsItKeepsWritesTheFileTheRowByRowDeleteWrites) {
  static constexpr systemtime kClock{2027, 1, 2, 10, 30, 0};
  struct fixedclock {
    fixedclock() { setSystemTimeOverride(&kClock); }
    ~fixedclock() { setSystemTimeOverride(nullptr); }
  } clock;
  fill(3000);
  const std::string other = path + ".rowbyrow";
  ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
  std::filesystem::copy_file(path, other);
  ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  for (const char* where : {"grp < 100", "grp <> 5"}) {
    SCOPED_TRACE(where);
    const uint64_t swept = sqlexec::sweptrecords();
    const int32_t rows = ok(std::string("DELETE FROM t WHERE ") + where).rows;
    EXPECT_GT(sqlexec::sweptrecords(), swept);
    relogon(other);
    EXPECT_EQ(ok("DELETE FROM t WHERE " + plainof(where)).rows, rows);
    EXPECT_EQ(check(), 0);
    relogon(path);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    EXPECT_TRUE(bytesof(path) == bytesof(other)) << "the files differ";
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
}

// A walked DELETE whose n-th write fails, for every n until it succeeds:
// each failure leaves the file as before, as the engine and a new logon
// read it, and sound; the first success makes the whole change.
TEST_F(DeleteWalk, AWalkDeletingTheRecordsItKeepsWhoseNthWriteFailsLeavesTheFileAsBefore) {
  fill(1000);
  const auto state = [&] {
    const result r = ok("SELECT COUNT(*), SUM(id), SUM(grp), MAX(name) FROM t");
    return r.data.empty() ? std::string()
                          : r.data[0][0] + "/" + r.data[0][1] + "/" + r.data[0][2] + "/" + r.data[0][3];
  };
  const std::string before = state();
  for (const char* where : {"grp < 100", "grp <> 5"}) {
    SCOPED_TRACE(where);
    const std::string statement = std::string("DELETE FROM t WHERE ") + where;
    int failed = 0;
    for (int32_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      qfilefault fault;
      fault.failat = n;
      qfile::setfault(fault);
      const uint64_t swept = sqlexec::sweptrecords();
      const result r = run(statement);
      const int32_t writes = qfile::writecount();
      qfile::clearfault();
      if (r.code != 0) {
        ++failed;
        EXPECT_EQ(r.rows, 0);
        EXPECT_EQ(state(), before);
        relogon(path);
        EXPECT_EQ(state(), before) << "as read again from the file";
        EXPECT_EQ(check(), 0);
        if (HasFailure()) break;
        continue;
      }
      EXPECT_GT(sqlexec::sweptrecords(), swept);
      EXPECT_LT(writes, n) << "the write that would have failed came after the statement's last";
      EXPECT_EQ(ok(std::string("SELECT COUNT(*) FROM t WHERE ") + where).data,
                (std::vector<std::vector<std::string>>{{"0"}}));
      relogon(path);
      EXPECT_EQ(ok("SELECT COUNT(*) FROM t").data[0][0], std::to_string(1000 - r.rows));
      EXPECT_EQ(check(), 0);
      break;
    }
    EXPECT_GT(failed, 0);
    // The next statement runs on the table as it was.
    ok("DROP TABLE t");
    fill(1000);
    ASSERT_EQ(state(), before);
  }
}

// A file shared with other programs takes its records' locks for a
// delete: its walk deletes none of them itself, and the rows go as ever.
class SharedDeleteWalk : public DeleteWalk {
 protected:
  SharedDeleteWalk() { multiuser = 1; }
};

TEST_F(SharedDeleteWalk, AWalkOfASharedFileLeavesEveryRecordToTheRowByRowDelete) {
  fill(600);
  const result kept = ok("SELECT COUNT(*) FROM t WHERE grp >= 100 OR grp IS NULL");
  const uint64_t swept = sqlexec::sweptrecords();
  const result gone = ok("SELECT COUNT(*) FROM t WHERE grp < 100");
  EXPECT_EQ(ok("DELETE FROM t WHERE grp < 100").rows, std::stoi(gone.data[0][0]));
  EXPECT_EQ(sqlexec::sweptrecords(), swept);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t").data, kept.data);
  EXPECT_EQ(check(), 0);
}

}  // namespace
