// Date texts in statements: stored exactly as they read, or refused with
// the column and the text named and nothing stored; compared with a DATE
// column as dates.

#include <string>
#include <vector>

#include "core/text/dates.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

class DateTexts : public engine {
 protected:
  void SetUp() override {
    engine::SetUp();
    ok("CREATE TABLE d (id INTEGER, d DATE, t TIMESTAMP)");
  }
  // The text a date column shows for a date (sub: the column's subtype).
  static std::string shown(int y, int m, int day, short sub = 1, int h = -1, int mi = 0) {
    datestamptype s{};
    s.year = static_cast<int16_t>(y);
    s.month = static_cast<int8_t>(m);
    s.day = static_cast<int8_t>(day);
    s.hasdate = 1;
    if (h >= 0) {
      s.hour = static_cast<int8_t>(h);
      s.minute = static_cast<int8_t>(mi);
      s.hastime = 1;
    }
    fldval v;
    v.setdate(s, sub);
    return show(v);
  }
  // The message of the last error.
  static std::string lastmessage() {
    sqlErrRecord rec;
    CallBackSQL(kSqlGetErr, &rec);
    return sqlhandletext(rec.text);
  }
};

TEST_F(DateTexts, TextsAreStoredAsTheyReadOrRefused) {
  struct dcase {
    const char* text;
    int y, m, day;  // y 0: refused
  };
  const std::vector<dcase> cases = {
      {"2023-06-15", 2023, 6, 15}, {"2024-02-29", 2024, 2, 29}, {"1999-12-31", 1999, 12, 31},
      {" 2023-06-05 ", 2023, 6, 5}, {"06/15/2023", 0, 0, 0},    {"2023-02-30", 0, 0, 0},
      {"2023-13-01", 0, 0, 0},      {"2023-6-15", 0, 0, 0},     {"20230615", 0, 0, 0},
      {"2023-06-15x", 0, 0, 0},     {"yesterday", 0, 0, 0}};
  // The column's own form is read too, exactly.
  const std::string own = shown(2023, 6, 15);
  int id = 0;
  for (const dcase& c : cases) {
    SCOPED_TRACE(c.text);
    ++id;
    const result r = run("INSERT INTO d (id, d) VALUES (" + std::to_string(id) + ", '" + c.text + "')");
    const std::string message = lastmessage();
    const result back = ok("SELECT d FROM d WHERE id = " + std::to_string(id));
    if (c.y) {
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(back.data, (std::vector<std::vector<std::string>>{{shown(c.y, c.m, c.day)}}));
    } else {
      EXPECT_EQ(r.code, 8854);
      EXPECT_NE(message.find(std::string("\"") + c.text + "\""), std::string::npos) << message;
      EXPECT_TRUE(message.find("column d ") != std::string::npos || message.find("column D ") != std::string::npos)
          << message;
      EXPECT_TRUE(back.data.empty());
    }
  }
  ok("INSERT INTO d (id, d) VALUES (100, '" + own + "')");
  EXPECT_EQ(ok("SELECT d FROM d WHERE id = 100").data[0][0], own);
  // Bound texts, a date-time, and an UPDATE refused leaving the row.
  ok("INSERT INTO d (id, d, t) VALUES (101, [][], [][])", {text("2024-02-29"), text("2023-06-15 10:20:30")});
  EXPECT_EQ(ok("SELECT d, t FROM d WHERE id = 101").data,
            (std::vector<std::vector<std::string>>{{shown(2024, 2, 29), shown(2023, 6, 15, 4, 10, 20)}}));
  EXPECT_EQ(run("UPDATE d SET d = '2023-02-29' WHERE id = 101").code, 8854);
  EXPECT_EQ(ok("SELECT d FROM d WHERE id = 101").data[0][0], shown(2024, 2, 29));
  EXPECT_EQ(run("UPDATE d SET t = '2023-06-15 25:00' WHERE id = 101").code, 8854);
}

// DIM moves a date on by months, the day cut to the month's last, and
// its result column is described as a date.
TEST_F(DateTexts, DimAddsMonths) {
  ok("INSERT INTO d (id, d) VALUES (1, '2024-01-31')");
  ok("INSERT INTO d (id) VALUES (2)");
  const result r = ok("SELECT DIM(d, 1), DIM(d, -13), DIM(d, 0) FROM d ORDER BY id");
  EXPECT_EQ(r.data, (std::vector<std::vector<std::string>>{
                        {shown(2024, 2, 29), shown(2022, 12, 31), shown(2024, 1, 31)}, {"NULL", "NULL", "NULL"}}));
  uint32_t handle = 0;
  run("SELECT DIM(d, 1), DTCY(d), UPPER('a'), ATAN(1), SUBSTR('abc', 1, 1) FROM d", {}, &handle);
  const ffttype expected[] = {kDate, kNumber, kCharacter, kNumber, kCharacter};
  for (int c = 1; c <= 5; ++c) {
    ResultColCall rc;
    rc.type = c;
    rc.handle = handle;
    EXPECT_EQ(CallBackSQL(kSqlColInfo, &rc), 0);
    EXPECT_EQ(rc.type, expected[c - 1]) << c;
  }
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

// A text constant compared with a DATE column is read as a date, with
// every operator: in the column's own form and in the ISO form.
TEST_F(DateTexts, ComparisonsWithATextReadItAsADate) {
  const int years[] = {1999, 2020, 2029, 2030, 2031, 2045};
  for (int y : years) ok("INSERT INTO d (id, d) VALUES (" + std::to_string(y) + ", '" + std::to_string(y) + "-01-01')");
  ok("INSERT INTO d (id) VALUES (0)");
  using rows = std::vector<std::vector<std::string>>;
  const std::string own = shown(2030, 1, 1);
  for (const std::string& c : {own, std::string("2030-01-01")}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ok("SELECT id FROM d WHERE d > '" + c + "' ORDER BY id").data, (rows{{"2031"}, {"2045"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d >= '" + c + "' ORDER BY id").data, (rows{{"2030"}, {"2031"}, {"2045"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d < '" + c + "' ORDER BY id").data, (rows{{"1999"}, {"2020"}, {"2029"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE '" + c + "' > d ORDER BY id").data, (rows{{"1999"}, {"2020"}, {"2029"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d = '" + c + "'").data, (rows{{"2030"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d <> '" + c + "' AND id > 2025 ORDER BY id").data, (rows{{"2029"}, {"2031"}, {"2045"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d BETWEEN '2000-06-01' AND '" + c + "' ORDER BY id").data,
              (rows{{"2020"}, {"2029"}, {"2030"}}));
    EXPECT_EQ(ok("SELECT id FROM d WHERE d NOT BETWEEN '2000-06-01' AND '" + c + "' ORDER BY id").data,
              (rows{{"1999"}, {"2031"}, {"2045"}}));
  }
  // With an index on the column too.
  ok("CREATE INDEX dd ON d (d)");
  EXPECT_EQ(ok("SELECT id FROM d WHERE d > '2030-01-01' ORDER BY id").data, (rows{{"2031"}, {"2045"}}));
  EXPECT_EQ(ok("SELECT id FROM d WHERE d BETWEEN '2000-06-01' AND '2030-01-01' ORDER BY id").data,
            (rows{{"2020"}, {"2029"}, {"2030"}}));
}

}  // namespace
