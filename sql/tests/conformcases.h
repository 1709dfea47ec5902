/*
 * Supplies fixed tables, rows and statements for comparing an SQL engine with an in-memory SQLite
 * database. The row builders compute their data from the ids, so each call gives the same rows;
 * alldata gathers them by table, and makelite creates the tables, inserts the rows through runlite
 * and bindlite, then adds the indexes. Results are held as rows of text cells: showlite turns
 * SQLite's values into text, and parserows splits hand-written expected rows into the same shape.
 * The list from cases works on those tables and changes them as it goes, so later cases rest on
 * what earlier ones left behind.
 */
#pragma once
// The engine's conformance table, shared by the engine's own run and the
// runs through the SQL access modules: the tables and their data, the
// statements with what each must give, and SQLite in memory as the
// reference each run compares with. Where the engine's dialect differs
// from SQLite's, a case says how in its note and gives the engine's
// expected result; `lite` is the statement in the common dialect, which
// the modules send to their servers. The cases marked with a fault number
// are the sound behaviour of an older design that gave wrong results:
//   1 a comparison with NULL is not true (only IS NULL finds NULLs)
//   2 HAVING tests the groups after grouping
//   3 every GROUP BY column splits groups, selected or not
//   4 a count starts at 0 in every group and over no rows
//   5 an aggregate's value stays a value (a quote in it changes nothing)
//   6 a result is typed by the wider operand; AVG is a number
//   7 each alias names a correlation of its own (self-joins)
//   8 every SET value reads the row as it was before the statement
//   9 a column of a table not in FROM is refused

#include <sqlite3.h>

#include <algorithm>

#include "sql/tests/sqlfixture.h"

namespace sqlconform {

using namespace sqltest;

// A case is filled by position in the list below, so the order of these fields is part of every
// entry. A field put in the middle would shift the values behind it, while one added at the end
// with a default leaves the entries as they are. Fields left out of an entry take the defaults
// given here.
struct ccase {
  // A label for the kind of statement. changesdata reads it, so the spellings insert, update and
  // delete carry meaning; the other labels count there as not changing data, even ddl, under which
  // some cases insert or update rows.
  const char* kind;
  // Bind markers are written [][] in this text, where the lite text has a question mark.
  const char* sql;                 // the engine's statement
  // Null means one text serves both sides; litetext then falls back to sql. A second text is
  // given, for example, for amount / 4, which becomes amount / 4.0 because SQLite divides two
  // integers to an integer.
  const char* lite = nullptr;      // SQLite's, where its text differs
  // Set it only where the sort keys settle every tie, since rows that tie may come in a different
  // order on each side. That is why a DISTINCT case sorted by city alone has a lite text that
  // sorts by city, id.
  bool ordered = false;            // compare rows in order
  // Zero means the statement is expected to succeed. A case with an error here may still be one
  // that SQLite accepts, such as the table with a PRIMARY KEY column; the note then tells the
  // difference.
  int16_t error = 0;               // the engine's expected error
  // In the form parserows splits: a bar between cells and a semicolon between rows. It is needed
  // where SQLite can't act as the reference, as for INITCAP, which it has no counterpart of, or
  // for 7 / 2, where the engine gives 3.5.
  const char* expect = nullptr;    // the engine's rows where the dialects differ: "a|b;c|d"
  const char* note = nullptr;      // the dialect difference
  // There is one text for both sides, so it has to keep to what both dialects read alike. Refused
  // statements carry one too: the insert of two values into the four columns of notes is followed
  // by a query that shows whether the table stayed as it was.
  const char* check = nullptr;     // data-changing cases: the query compared afterwards
  // One of the numbers listed at the top, or 0 when the case guards none of them. With 3, for
  // instance, the case groups by status but selects only SUM(amount), so the sums must still come
  // out one for each status.
  int fault = 0;                   // the fault of the older design the case guards
  // One value for each marker, in the order the markers stand in the statement. For SET b = ?
  // WHERE id = ? the values 77 and 3 put 77 into b of row 3; swapped, they would look for row 77.
  values binds = {};
};

// --- the data, made alike on both sides ---

inline const char* const kTables[] = {
    "CREATE TABLE customers (id INTEGER, name CHAR(30), city CHAR(20), credit INTEGER)",
    "CREATE TABLE orders (id INTEGER, custid INTEGER, status CHAR(10), amount INTEGER, qty INTEGER, price FLOAT)",
    "CREATE TABLE products (code CHAR(8), descr CHAR(30), price FLOAT)",
    "CREATE TABLE notes (id INTEGER, body CHAR(40), a INTEGER, b INTEGER)",
    "CREATE TABLE emptyt (a INTEGER, b CHAR(10))",
    "CREATE TABLE events (id INTEGER, d DATE)",
};

// customerrows picks from this by id % 5, so it must keep at least five entries, and their order
// decides who lives where. Ids 1, 6 and so on up to 61 get Rome, ids 5, 10 and so on get Paris.
inline const char* const kCities[] = {"Paris", "Rome", "Oslo", "Lima", "Kyiv"};
// orderrows picks from this by (id * 7) % 5, which runs through all five entries in any five ids
// in a row. The 400 orders therefore divide evenly, 80 to each status.
inline const char* const kStatus[] = {"new", "paid", "sent", "held", "void"};

// Builds 62 customers, a number that does not divide by five, so the city groups differ in size:
// Rome and Oslo have 13 customers and the other three have 12. HAVING COUNT(*) > 12 thus keeps two
// groups, and a filter applied to the rows before grouping could not give the same answer.
inline std::vector<values> customerrows() {
  std::vector<values> rows;
  // The upper end goes with the modulus in orderrows, where custid runs from 1 to 62. With fewer
  // customers some orders would have no match, and the join of both tables would no longer count
  // all 400 orders.
  for (int id = 1; id <= 62; ++id) {
    char name[32];
    // Two digits with a leading zero make the names sort as their ids do: Name09 comes before
    // Name10. A BETWEEN on names from Name10 to Name15 then finds ids 10, 11, 12, 14 and 15, as id
    // 13 has a name of its own.
    std::snprintf(name, sizeof name, "Name%02d", id);
    // Three names break the pattern on purpose of the text cases. Ids 7 and 13 hold apostrophes,
    // so LIKE '%''%' finds just these two, and the second would read as an expression if it were
    // pasted into a statement unquoted. Id 21 is all lower case, so a search for ADA must find
    // nothing when case counts.
    std::string n = id == 7 ? "O'Brien" : id == 13 ? "x'+1+'" : id == 21 ? "ada" : name;
    // Credit is NULL for every seventh id and for 61, nine customers in all, and otherwise runs
    // below 300: id 2 gets 74, and id 9 gets 333 % 300 = 33. The NULLs show whether a comparison
    // wrongly takes an unknown value as true, also under NOT.
    rows.push_back({num(id), text(n), text(kCities[id % 5]),
                    id % 7 == 0 || id == 61 ? null() : num((id * 37) % 300)});
  }
  return rows;
}

// Builds 400 orders whose columns repeat with different periods (62, 5, 9 and 17), so conditions
// on two columns at once cut across each other instead of picking the same rows.
inline std::vector<values> orderrows() {
  std::vector<values> rows;
  // Order 1 gets customer 14, status sent, amount 29, qty 2 and price 1.75. Amounts stay within 0
  // to 499 and no two are equal, since 29 and 500 share no factor and the ids stop at 400. Amount
  // is NULL for the 17 ids that divide by 23. The prices are multiples of a quarter, which a
  // binary floating number holds exactly, so sums and equality tests on them don't hang on
  // rounding.
  for (int id = 1; id <= 400; ++id)
    rows.push_back({num(id), num((id * 13) % 62 + 1), text(kStatus[(id * 7) % 5]),
                    id % 23 == 0 ? null() : num((id * 29) % 500), num(id % 9 + 1), num((id % 17) * 1.25 + 0.5)});
  return rows;
}

// Six rows written out by hand, each with a feature some case looks for, so a changed value here
// can quietly take the point out of a case.
inline std::vector<values> productrows() {
  // Washer and wash_tub differ in the case of the first letter: LIKE 'wash%' must find P5 and not
  // P4. P3 has no description, so NOT LIKE must leave it out as well. The percent sign in P6 is
  // there for the escaped pattern, and the prices include 0.1 and 0.05, which have no exact binary
  // form.
  return {{text("P1"), text("bolt"), num(0.25)},   {text("P2"), text("nut"), num(0.1)},
          {text("P3"), null(), num(2.5)},         {text("P4"), text("Washer"), num(0.05)},
          {text("P5"), text("wash_tub"), num(12)}, {text("P6"), text("50% off"), num(3)}};
}

// Four rows for expressions and updates over two integer columns, with a NULL in a different
// column in each of the last two rows.
inline std::vector<values> noterows() {
  // The condition a < b holds for rows 1 and 2 only, and a + b is NULL in rows 3 and 4. Row 1 with
  // 1 and 2 shows a swap by SET a = b, b = a: it must end as 2 and 1, while assigning one column
  // after the other would give 2 and 2. The brackets in row 4 are plain data that resemble the
  // engine's bind marker.
  return {{num(1), text("it's here"), num(1), num(2)}, {num(2), text("two"), num(3), num(4)},
          {num(3), text("three"), null(), num(6)},     {num(4), text("a]b[c"), num(7), null()}};
}

// Dates given in the ISO form, which both sides read as the same dates.
inline std::vector<values> eventrows() {
  // Ascending and without repeats, so the ids follow the dates. The neighbouring days at the end
  // of 2029 and the start of 2030 test the bounds: d > '2030-01-01' gives ids 7 and 8, and >= adds
  // id 6. The leap day of 2024 is a date that must be accepted, in contrast to the 29 February
  // 2023 a later case tries to insert.
  const char* const days[] = {"1999-12-31", "2020-01-01", "2023-06-15", "2024-02-29",
                              "2029-12-31", "2030-01-01", "2031-07-04", "2045-03-01"};
  std::vector<values> rows;
  // Raised before each use, so the first date gets id 1 and the eighth gets id 8.
  int id = 0;
  // The dates travel as text. In SQLite a column declared DATE keeps such a text as it is, because
  // it does not read as a number, and comparisons there go by characters; year, month and day at
  // fixed widths make that the order of the calendar.
  for (const char* d : days) rows.push_back({num(++id), text(d)});
  // Id 9 has no date and must stay out of every comparison, also the negative ones: d <>
  // '2024-02-29' leaves out ids 4 and 9, not just 4.
  rows.push_back({num(++id), null()});
  return rows;
}

// Each table's rows, in the order they are filled.
struct tablerows {
  // Joined into the text of the INSERT as it stands, so it must name one of the tables in kTables.
  const char* table;
  // The number of values in each row, which must also be the number of columns the table was
  // created with: the INSERT names no columns, and SQLite refuses one whose count of values
  // differs.
  int columns;
  std::vector<values> rows;
};

// Builds the whole set anew at each call and hands it over by value, so what a caller does with
// its copy does not reach the next caller.
inline std::vector<tablerows> alldata() {
  // The table emptyt has no entry here and therefore starts without rows, which the cases on
  // aggregates over nothing depend on: COUNT must give 0 there, and SUM, AVG, MIN and MAX must
  // give NULL. Later insert cases fill it, so those cases have to come first.
  return {{"customers", 4, customerrows()},
          {"orders", 6, orderrows()},
          {"products", 3, productrows()},
          {"notes", 4, noterows()},
          {"events", 2, eventrows()}};
}

// --- SQLite's side ---

inline std::string showlite(sqlite3_stmt* st, int c) {
  // The type is asked before any value is read. The reading functions may convert the value in
  // place, and SQLite leaves the reported type undefined after such a conversion.
  switch (sqlite3_column_type(st, c)) {
    // NULL gets a word of its own, so it stays apart from an empty text and from 0, and sorts like
    // any other cell.
    case SQLITE_NULL: return "NULL";
    // Read as 64 bits, because a result can pass the 32-bit range: id * 1000000 * 1000 for id 62
    // is 62000000000.
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(st, c));
    // A floating result takes the way through fldval and show, so it is spelled by the fixture's
    // routine. With std::to_string, 29 / 4.0 would come out as 7.250000, with digits that are only
    // padding.
    case SQLITE_FLOAT: {
      fldval v;
      v.setnum(sqlite3_column_double(st, c), 255);
      return show(v);
    }
    // Reached by texts, as bindlite binds no blobs. The returned string copies the characters,
    // which is needed since SQLite's pointer holds only until the statement is stepped on or
    // finalized. The cast is there because SQLite hands out unsigned characters.
    default: return reinterpret_cast<const char*>(sqlite3_column_text(st, c));
  }
}

// Gives each value to the marker at its place and must run after the statement is prepared and
// before its first step. A marker that gets no value reads as NULL. Texts are bound with their
// length and copied by SQLite, so an apostrophe in them is plain data and the binding does not
// rely on the vector living on.
inline void bindlite(sqlite3_stmt* st, const values& binds) {
  for (size_t i = 0; i < binds.size(); ++i) {
    const val& v = binds[i];
    // SQLite numbers its markers from 1, while the vector starts at 0.
    const int n = static_cast<int>(i) + 1;
    // NULL is settled first, then text, and what remains is a number. A whole number below two
    // thousand million in size is bound as an integer, so 5 arrives as 5 and not 5.0, and 7.5 as a
    // double. The limit lies below 2147483647, the largest int, so the cast can't overflow; a
    // larger whole number is bound as a double.
    if (v.k == val::kNull) sqlite3_bind_null(st, n);
    else if (v.k == val::kText) sqlite3_bind_text(st, n, v.s.c_str(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    else if (v.x == std::floor(v.x) && std::fabs(v.x) < 2e9) sqlite3_bind_int(st, n, static_cast<int>(v.x));
    else sqlite3_bind_double(st, n, v.x);
  }
}

// What one statement did on SQLite's side, in a form that can be compared after the statement
// itself is gone.
struct literesult {
  // Set when the statement could not be compiled and also when it stopped with an error while
  // running; the two are not told apart.
  bool failed = false;
  // Has a meaning only after an INSERT, UPDATE or DELETE. SQLite keeps the count for the
  // connection and other statements don't reset it, so after a SELECT this is the number of some
  // earlier change.
  int changes = 0;
  // One entry for each row in the order SQLite gave them, each cell as showlite spells it. Empty
  // for a statement that returns no rows, so emptiness alone does not tell a failure from an empty
  // result; failed does.
  std::vector<std::vector<std::string>> data;
};

// Prepares, binds, steps through all rows and finalizes in a single call, so no statement stays
// open between two calls. Errors come back in the result and are not reported here, which lets a
// caller expect a failure. Only the first statement in the text is compiled; whatever follows it
// is not run.
inline literesult runlite(sqlite3* db, const std::string& sql, values binds = {}) {
  literesult out;
  sqlite3_stmt* st = nullptr;
  // Wrong syntax and names of tables or columns that don't exist show up here, before anything has
  // run. The -1 lets SQLite read up to the closing zero character. On failure SQLite sets the
  // statement pointer to null, so there is nothing to finalize on this way out.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    out.failed = true;
    return out;
  }
  // Values must be in place before the first step; SQLite refuses to bind to a statement that is
  // already running.
  bindlite(st, binds);
  int rc;
  // Each SQLITE_ROW brings one row. A statement that returns none, such as CREATE TABLE or an
  // INSERT, does its whole work in the first step, and the body is never entered. The last code is
  // kept for the test after the loop.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    // The cells are copied as text at once, since the next step replaces the current row.
    for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(showlite(st, c));
    out.data.push_back(std::move(row));
  }
  // SQLITE_DONE is the only good end. A key repeated under a unique index, for example, is found
  // only while the statement runs: preparing it succeeds and the error appears here. Rows read
  // before an error remain in data.
  out.failed = rc != SQLITE_DONE;
  // Read straight after the run, because the next change on this connection replaces the count.
  out.changes = sqlite3_changes(db);
  // Frees the statement, also after a failed step. A connection with statements left open can't be
  // closed by sqlite3_close.
  sqlite3_finalize(st);
  return out;
}

// Splits the text of an expected result: a|b;c|d becomes two rows, the first with a and b, the
// second with c and d. There is no escape, so a cell can hold neither a bar nor a semicolon;
// apostrophes and blanks stay as written, and nothing is trimmed.
inline std::vector<std::vector<std::string>> parserows(const char* s) {
  std::vector<std::vector<std::string>> out;
  // A null pointer and an empty text both give no rows. Without this the empty text would go
  // through the loops below and give one row with one empty cell.
  if (!s || !*s) return out;
  std::string all = s;
  size_t start = 0;
  // Goes on until no further semicolon is found, so the last row needs none behind it. A closing
  // semicolon would add a row with one empty cell: x; gives x and then an empty one.
  for (;;) {
    // For a|b;c|d the first round finds the semicolon at 3 and cuts a|b; the second starts at 4,
    // finds none and takes the rest.
    const size_t end = all.find(';', start);
    // The length is end - start, not end, as substr counts from its first argument. The end of the
    // text needs its own branch, because npos less start would only work by being too large.
    const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> row;
    size_t a = 0;
    // The same walk inside one row, from bar to bar. The cell is stored before the test for the
    // end, so a row has one cell more than it has bars, and two bars side by side give an empty
    // cell.
    for (;;) {
      const size_t b = line.find('|', a);
      row.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
      if (b == std::string::npos) break;
      // Steps over the bar. When the bar was the last character, a now equals the length of the
      // line, which substr still takes and answers with an empty text.
      a = b + 1;
    }
    out.push_back(row);
    // Tested after the row is stored; testing earlier would lose the last row.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The indexes that conditions on a single table read through.
inline const char* const kIndexes[] = {"CREATE INDEX ordamount ON orders (amount)", "CREATE INDEX custid ON customers (id)",
                                "CREATE INDEX prodprice ON products (price)"};

// The marks of a statement that inserts a row of n columns: "?, ?, ?".
inline std::string questionmarks(int n) {
  // For n = 4 this gives four marks parted by commas. Zero gives an empty text, which would make
  // no valid VALUES list, so n is at least 1 for an INSERT.
  std::string qs;
  // The comma goes before every mark but the first, so none is left over at the end.
  for (int i = 0; i < n; ++i) qs += i ? ", ?" : "?";
  return qs;
}

// An SQLite database in memory with the tables, their data and indexes.
inline sqlite3* makelite() {
  // Each call opens a database of its own, since every :memory: connection is separate. Cases that
  // change data thus leave no trace in a database made by another call, and the contents are gone
  // once the connection is closed.
  sqlite3* db = nullptr;
  // If opening fails, the handle goes back as SQLite left it, with no tables made.
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return db;
  // Tables come first, as both the rows and the indexes need them. EXPECT_FALSE notes a failure
  // and goes on, so one run shows every table that could not be made, each with its own statement.
  for (const char* t : kTables) EXPECT_FALSE(runlite(db, t).failed) << t;
  // The rows go in through bind markers and not as literals, so a name like O'Brien needs no
  // quoting and NULL needs no text of its own. The vector from alldata lives until the loop ends,
  // so the references into it stay valid.
  for (const tablerows& t : alldata())
    for (const values& r : t.rows)
      EXPECT_FALSE(runlite(db, std::string("INSERT INTO ") + t.table + " VALUES (" + questionmarks(t.columns) + ")", r).failed);
  // Made after the rows, so SQLite builds each index once from the full table. The indexes change
  // the way rows are found and not which rows a statement returns, but they may change the order
  // where a statement has no ORDER BY.
  for (const char* i : kIndexes) EXPECT_FALSE(runlite(db, i).failed) << i;
  // The connection belongs to the caller, who has to close it with sqlite3_close.
  return db;
}

// The statement in the common dialect.
inline std::string litetext(const ccase& c) { return c.lite ? c.lite : c.sql; }

// Whether the case changes data (its rows affected are compared).
inline bool changesdata(const ccase& c) {
  // Made a string so that == compares characters; on two plain pointers it would compare
  // addresses.
  const std::string kind = c.kind;
  // Goes by the label and not by the statement. The inserts into t2 are labelled ddl and so give
  // false here, which leaves their effect to be seen through the check query alone.
  return kind == "insert" || kind == "update" || kind == "delete";
}

using rows = std::vector<std::vector<std::string>>;

// For comparing results whose order the statement leaves open: the same rows in any order come out
// in the same sequence. It sorts a copy, and the caller's rows keep their order.
inline rows sorted(rows r) {
  // Cells are compared as text, column by column, so 10 comes before 9. That is no numeric order,
  // but it is the same for both sides. Duplicates are kept, so a row given twice on one side and
  // once on the other still shows as a difference.
  std::sort(r.begin(), r.end());
  return r;
}

// --- the cases ---

inline std::vector<ccase> cases() {
  // The order of the entries matters. The second insert of 1 and 'x' into t2 is refused only
  // because an earlier case stored that pair and another made the unique index over k and v.
  // Queries over the starting data, like those that count all 62 customers, stand before the
  // updates and deletes that thin the tables out, so a new changing case belongs near the end. The
  // values follow the fields of ccase by position, with nullptr, false or 0 filling those skipped.
  return {
      // Data definition.
      {"ddl", "CREATE TABLE t2 (k INTEGER NOT NULL, v CHAR(10), d DECIMAL(8,2), f REAL, s SMALLINT)",
       nullptr, false, 0, nullptr, nullptr, "SELECT k, v FROM t2"},
      {"ddl", "INSERT INTO t2 VALUES (1, 'x', 2.25, 0.5, 3)", nullptr, false, 0, nullptr, nullptr,
       "SELECT k, v, d, f, s FROM t2"},
      {"ddl", "ALTER TABLE t2 ADD w INTEGER", nullptr, false, 0, nullptr, nullptr, "SELECT k, w FROM t2"},
      {"ddl", "ALTER TABLE t2 ADD (x1 CHAR(5), x2 FLOAT)", "ALTER TABLE t2 ADD x1 CHAR(5)", false, 0, nullptr,
       nullptr, "SELECT k, x1 FROM t2"},
      {"ddl", "CREATE INDEX t2k ON t2 (k)", nullptr, false, 0, nullptr, nullptr, "SELECT k FROM t2 WHERE k = 1"},
      {"ddl", "CREATE UNIQUE INDEX t2kv ON t2 (k, v)", nullptr, false, 0, nullptr, nullptr, "SELECT k, v FROM t2"},
      {"ddl", "INSERT INTO t2 (k, v) VALUES (1, 'x')", nullptr, false, 1279, nullptr, nullptr, "SELECT k, v FROM t2"},
      {"ddl", "INSERT INTO t2 (k, v) VALUES (2, 'x')", nullptr, false, 0, nullptr, nullptr, "SELECT k, v FROM t2"},
      {"ddl", "UPDATE t2 SET k = 1 WHERE k = 2", nullptr, false, 1279, nullptr, nullptr, "SELECT k, v FROM t2"},
      {"ddl", "CREATE INDEX T2K ON t2 (v)", nullptr, false, 8833, nullptr, nullptr},
      {"ddl", "CREATE INDEX t2z ON t2 (nosuch)", nullptr, false, 8829, nullptr, nullptr},
      {"ddl", "CREATE INDEX t2c ON t2 (custid)", nullptr, false, 8830, nullptr, nullptr},
      {"ddl", "CREATE INDEX t2c ON t2 (k, amount)", nullptr, false, 8830, nullptr, nullptr},
      {"ddl", "CREATE INDEX t2j ON t2 (k, v)", nullptr, false, 8831, nullptr,
       "an index of the same columns in the same order is refused; SQLite makes a second one", nullptr, 0},
      {"ddl", "CREATE INDEX t2m ON t2 (k,v,d,f,s,w,x1,x2,k,v)", nullptr, false, 8832, nullptr,
       "at most 9 columns in an index", nullptr},
      {"ddl", "DROP INDEX T2K", "DROP INDEX t2k", false, 0, nullptr, nullptr, "SELECT k FROM t2 WHERE k = 1"},
      {"ddl", "DROP INDEX nosuch", nullptr, false, 8834, nullptr, nullptr},
      {"ddl", "CREATE TABLE t2 (a INTEGER)", nullptr, false, 8836, nullptr, nullptr},
      {"ddl", "CREATE TABLE dup (a CHAR(10), a INTEGER)", "CREATE TABLE dup (a CHAR(10), aX INTEGER)", false, 0,
       nullptr, nullptr, "SELECT a, aX FROM dup"},
      {"ddl", "INSERT INTO t2 (k) VALUES (NULL)", nullptr, false, 8852, nullptr, nullptr, "SELECT COUNT(*) FROM t2"},
      {"ddl", "CREATE TABLE uq (a INTEGER, b CHAR(5), UNIQUE (a))", nullptr, false, 0, nullptr, nullptr,
       "SELECT a, b FROM uq"},
      {"ddl", "INSERT INTO uq VALUES (1, 'p')", nullptr, false, 0, nullptr, nullptr, "SELECT a, b FROM uq"},
      {"ddl", "INSERT INTO uq VALUES (1, 'q')", nullptr, false, 1279, nullptr, nullptr, "SELECT a, b FROM uq"},
      {"ddl", "CREATE TABLE pk (n INTEGER PRIMARY KEY)", nullptr, false, 8827, nullptr,
       "a column takes only its null option (a key is an index, a unique column a UNIQUE element); SQLite takes "
       "PRIMARY KEY"},
      {"ddl", "DROP TABLE dup", nullptr, false, 0, nullptr, nullptr, "SELECT COUNT(*) FROM t2"},
      {"ddl", "DROP TABLE nosuch", nullptr, false, 8838, nullptr, nullptr},
      {"ddl", "SELECT * FROM dup", nullptr, false, 8802, nullptr, nullptr},

      // Plain SELECT.
      {"select", "SELECT * FROM products"},
      {"select", "SELECT code, price FROM products WHERE price > 1"},
      {"select", "select id, name from customers where id = 7"},
      // Names whatever their case: columns, tables, aliases and qualifiers
      // (servers that match table names and aliases by case get them as
      // made, the columns still in other cases).
      {"select", "SELECT ID, Name, CITY FROM Customers WHERE Id < 4",
       "SELECT ID, Name, CITY FROM customers WHERE Id < 4", false, 0, nullptr,
       "some servers match table names by case"},
      {"select", "SELECT C.name, c.CITY FROM customers c WHERE C.Id = 2",
       "SELECT c.name, c.CITY FROM customers c WHERE c.Id = 2", false, 0, nullptr,
       "some servers match aliases by case"},
      {"join", "SELECT O.ID, Customers.Name FROM orders o, CUSTOMERS WHERE o.CustId = customers.ID AND o.Id < 6",
       "SELECT o.ID, customers.Name FROM orders o, customers WHERE o.CustId = customers.ID AND o.Id < 6", false, 0,
       nullptr, "some servers match table names and aliases by case"},
      {"select", "SELECT name FROM customers WHERE name = 'O''Brien'"},
      {"select", "SELECT id FROM customers WHERE city = 'Oslo' AND credit >= 100"},
      {"select", "SELECT id FROM customers WHERE city = 'Oslo' OR city = 'Lima'"},
      {"select", "SELECT id FROM customers WHERE NOT (city = 'Oslo') AND id < 10"},
      {"select", "SELECT id FROM customers WHERE (id < 5 OR id > 58) AND (credit < 200 OR city = 'Rome')"},
      {"select", "SELECT ALL city FROM customers WHERE id <= 5"},
      {"select", "SELECT customers.name FROM customers WHERE customers.id = 2"},
      {"select", "SELECT c.name FROM customers c WHERE c.id = 3"},
      {"select", "SELECT c.name FROM customers AS c WHERE c.id = 4"},
      {"select", "SELECT * FROM emptyt"},
      {"select", "SELECT id FROM customers WHERE id <> 1 AND id != 2 AND id < 5"},
      {"select", "SELECT id FROM orders WHERE amount >= 490"},
      {"select", "SELECT id FROM orders WHERE price < 1"},
      {"select", "SELECT id FROM orders WHERE 100 < amount AND amount < 110"},
      {"select", "SELECT code FROM products WHERE price = 2.5"},
      {"select", "SELECT id FROM customers WHERE credit = id * 37 - 300"},
      {"select", "SELECT * FROM notes WHERE a < b"},
      {"select", "SELECT c.* FROM customers c WHERE c.id = 5"},
      {"select", "SELECT id, amount FROM orders WHERE amount > 480 AND amount <= 495 ORDER BY amount DESC, id",
       nullptr, true},
      {"select", "SELECT id FROM orders WHERE amount < 3 OR amount > 497"},
      {"select", "SELECT id FROM orders WHERE amount = 250 AND amount > 100"},
      {"select", "SELECT id FROM orders WHERE amount >= 499.5"},
      {"select", "SELECT id FROM orders WHERE -5 > amount"},
      {"select", "SELECT id FROM customers WHERE id <= 2.5 AND id > 0.5"},
      // Integer columns no index serves, compared with numbers: every
      // record of the scan is decided on its column's value (both orders,
      // fractional and negative bounds, bounds past the integers, NULLs,
      // with NOT, OR and a second condition).
      {"select", "SELECT id FROM orders WHERE qty < 4"},
      {"select", "SELECT id FROM orders WHERE 4 > qty AND custid <> 7"},
      {"select", "SELECT id FROM orders WHERE qty >= 9 AND id > 200"},
      {"select", "SELECT id FROM orders WHERE qty <> 5 AND qty <> 1 AND custid < 9"},
      {"select", "SELECT id FROM orders WHERE qty = 1"},
      {"select", "SELECT id FROM orders WHERE qty > 8.5"},
      {"select", "SELECT id FROM orders WHERE qty <= -1"},
      {"select", "SELECT id FROM orders WHERE -3 < qty AND qty < 2.25"},
      {"select", "SELECT COUNT(*) FROM orders WHERE qty < 10000000000"},
      {"select", "SELECT COUNT(*) FROM orders WHERE qty >= -10000000000 AND custid > 60"},
      {"select", "SELECT id FROM orders WHERE NOT (qty < 9) AND id < 150"},
      {"select", "SELECT id FROM orders WHERE qty < 2 OR qty > 8"},
      {"select", "SELECT id FROM orders WHERE custid > 60 AND qty < 5"},
      {"select", "SELECT id FROM customers WHERE credit < 37", nullptr, false, 0, nullptr, nullptr, nullptr, 1},
      {"select", "SELECT id FROM customers WHERE 250 <= credit", nullptr, false, 0, nullptr, nullptr, nullptr, 1},
      {"select", "SELECT id FROM customers WHERE credit > -1 AND credit IS NOT NULL AND id > 40", nullptr, false, 0,
       nullptr, nullptr, nullptr, 1},
      {"select", "SELECT id FROM customers WHERE NOT (credit >= 1) OR credit IS NULL"},
      {"select", "SELECT id FROM customers WHERE credit = 0 OR credit = 1 OR credit = 299"},

      // Joins.
      {"join", "SELECT o.id, c.name FROM orders o, customers c WHERE o.custid = c.id AND o.id < 20"},
      {"join", "SELECT orders.id, customers.city FROM orders, customers WHERE orders.custid = customers.id "
               "AND customers.city = 'Rome' AND orders.amount > 400"},
      {"join", "SELECT COUNT(*) FROM orders o, customers c WHERE o.custid = c.id"},
      {"join", "SELECT c.name, p.code FROM customers c, products p WHERE c.id = 1"},
      {"join", "SELECT COUNT(*) FROM customers c, products p"},
      {"join", "SELECT o.id FROM orders o, customers c WHERE o.custid = c.id AND c.credit IS NULL AND o.id < 100"},
      {"join", "SELECT c.id, o.id FROM customers c, orders o WHERE c.id = o.custid AND o.amount < c.credit "
               "AND c.id < 10"},
      {"join", "SELECT a.id, b.id FROM customers a, customers b WHERE a.city = b.city AND a.id < b.id AND b.id < 12",
       nullptr, false, 0, nullptr, nullptr, nullptr, 7},
      {"join", "SELECT COUNT(*) FROM customers a, customers b WHERE a.city = b.city", nullptr, false, 0, nullptr,
       nullptr, nullptr, 7},
      {"join", "SELECT a.name, b.name FROM customers a, customers b WHERE a.id = b.id + 1 AND a.id < 5", nullptr,
       false, 0, nullptr, nullptr, nullptr, 7},
      {"join", "SELECT x.id, y.id, z.id FROM orders x, orders y, orders z WHERE x.id = y.id AND y.id = z.id "
               "AND x.id < 4", nullptr, false, 0, nullptr, nullptr, nullptr, 7},
      {"join", "SELECT o.id, c.name, p.code FROM orders o, customers c, products p WHERE o.custid = c.id "
               "AND p.code = 'P2' AND o.id < 6"},
      // A comparison of one table's integer column beside a join (each
      // side's condition, and both).
      {"join", "SELECT o.id, c.id FROM orders o, customers c WHERE o.custid = c.id AND c.credit < 40"},
      {"join", "SELECT o.id, c.id FROM customers c, orders o WHERE c.id = o.custid AND o.qty > 8 AND 150 > c.credit"},
      {"join", "SELECT a.id, b.id FROM customers a, customers b WHERE a.id = b.id + 1 AND a.credit < 60 "
               "AND b.credit > 200", nullptr, false, 0, nullptr, nullptr, nullptr, 7},
      // One correlation name for one table.
      {"join", "SELECT c.id FROM customers c, orders c", nullptr, false, 8855},
      {"join", "SELECT a.id FROM customers a, orders A WHERE a.id = 1", nullptr, false, 8855},
      {"join", "SELECT COUNT(*) FROM customers, customers", nullptr, false, 8855, nullptr,
       "a table named twice needs an alias for one; SQLite takes both under one name while no column is named"},
      {"join", "SELECT COUNT(*) FROM customers c, orders customers", nullptr, false, 0, nullptr, nullptr},
      {"join", "SELECT customers.name FROM customers c WHERE c.id = 1", nullptr, false, 8801, nullptr,
       "a table that has an alias is named by its alias only", nullptr},

      // Outer joins.
      {"outer", "SELECT c.id, o.id FROM customers c, orders o WHERE c.id *= o.custid AND c.id > 55",
       "SELECT c.id, o.id FROM customers c LEFT JOIN orders o ON c.id = o.custid WHERE c.id > 55"},
      {"outer", "SELECT p.code, c.id FROM products p, customers c WHERE c.credit =* p.price",
       "SELECT p.code, c.id FROM products p LEFT JOIN customers c ON c.credit = p.price"},
      {"outer", "SELECT COUNT(*) FROM customers c, orders o WHERE c.id *= o.custid",
       "SELECT COUNT(*) FROM customers c LEFT JOIN orders o ON c.id = o.custid"},
      {"outer", "SELECT c.id, o.id FROM customers c, orders o WHERE c.id *= o.custid AND o.qty > 7 AND c.id > 50",
       "SELECT c.id, o.id FROM customers c LEFT JOIN orders o ON c.id = o.custid WHERE o.qty > 7 AND c.id > 50"},
      // The kept table after the optional one in FROM.
      {"outer", "SELECT c.id, o.id FROM orders o, customers c WHERE o.custid =* c.id AND c.id > 55",
       "SELECT c.id, o.id FROM customers c LEFT JOIN orders o ON o.custid = c.id WHERE c.id > 55"},
      {"outer", "SELECT c.id, o.id FROM orders o, customers c WHERE c.id *= o.custid AND c.id > 55",
       "SELECT c.id, o.id FROM customers c LEFT JOIN orders o ON o.custid = c.id WHERE c.id > 55"},
      {"outer", "SELECT COUNT(*) FROM orders o, customers c WHERE o.custid =* c.id",
       "SELECT COUNT(*) FROM customers c LEFT JOIN orders o ON o.custid = c.id"},
      {"outer", "SELECT p.code, c.id, o.id FROM orders o, products p, customers c WHERE c.credit =* p.price "
                "AND o.custid =* c.id",
       "SELECT p.code, c.id, o.id FROM products p LEFT JOIN customers c ON c.credit = p.price "
       "LEFT JOIN orders o ON o.custid = c.id"},
      {"outer", "SELECT c.id, o.id FROM customers c, orders o WHERE c.id *= o.custid + 1", nullptr, false, 8848,
       nullptr, "the outer side of *= is a column"},

      // Grouping and aggregates.
      {"group", "SELECT status, COUNT(*) FROM orders GROUP BY status"},
      {"group", "SELECT status, SUM(amount), MIN(amount), MAX(amount) FROM orders GROUP BY status"},
      {"group", "SELECT SUM(amount) FROM orders GROUP BY status", nullptr, false, 0, nullptr, nullptr, nullptr, 3},
      {"group", "SELECT status FROM orders GROUP BY status, custid", nullptr, false, 0, nullptr, nullptr, nullptr, 3},
      {"group", "SELECT COUNT(*) FROM orders GROUP BY custid, status", nullptr, false, 0, nullptr, nullptr, nullptr,
       3},
      {"group", "SELECT city, COUNT(*) FROM customers GROUP BY city HAVING COUNT(*) > 12", nullptr, false, 0,
       nullptr, nullptr, nullptr, 2},
      {"group", "SELECT custid, SUM(amount) FROM orders GROUP BY custid HAVING SUM(amount) > 2000", nullptr, false,
       0, nullptr, nullptr, nullptr, 2},
      {"group", "SELECT status, COUNT(*) FROM orders WHERE amount > 100 GROUP BY status HAVING MAX(qty) = 9",
       nullptr, false, 0, nullptr, nullptr, nullptr, 2},
      {"group", "SELECT city FROM customers GROUP BY city HAVING city = 'Rome' OR COUNT(*) < 12", nullptr, false, 0,
       nullptr, nullptr, nullptr, 2},
      {"group", "SELECT city, COUNT(credit) FROM customers GROUP BY city"},
      {"group", "SELECT id, COUNT(credit) FROM customers WHERE id > 50 GROUP BY id", nullptr, false, 0, nullptr,
       nullptr, nullptr, 4},
      {"group", "SELECT city, COUNT(credit), SUM(credit) FROM customers WHERE credit IS NULL GROUP BY city", nullptr,
       false, 0, nullptr, nullptr, nullptr, 4},
      {"group", "SELECT status, COUNT(*) FROM orders GROUP BY status ORDER BY status DESC", nullptr, true},
      {"group", "SELECT status, custid, COUNT(*) FROM orders WHERE custid < 4 GROUP BY status, custid "
                "ORDER BY custid, status", nullptr, true},
      {"group", "SELECT city, MAX(name), MIN(name) FROM customers GROUP BY city", nullptr, false, 0, nullptr, nullptr,
       nullptr, 5},
      {"group", "SELECT city, COUNT(*) FROM customers WHERE id > 100 GROUP BY city", nullptr, false, 0, nullptr,
       nullptr, nullptr, 4},
      {"group", "SELECT status, AVG(qty) FROM orders GROUP BY status", nullptr, false, 0, nullptr, nullptr, nullptr,
       6},
      {"group", "SELECT custid, COUNT(*) * 2 + 1 FROM orders WHERE custid < 5 GROUP BY custid"},
      {"group", "SELECT custid + 100, MAX(amount) - MIN(amount) FROM orders WHERE custid < 5 GROUP BY custid"},
      {"group", "SELECT status, custid FROM orders GROUP BY status", nullptr, false, 8846, nullptr,
       "a selected column outside an aggregate must be a GROUP BY column"},
      {"group", "SELECT status, COUNT(*) FROM orders GROUP BY status ORDER BY amount", nullptr, false, 8846, nullptr,
       "ORDER BY of a grouped query takes GROUP BY columns"},
      {"group", "SELECT o.status, COUNT(*) FROM orders o, customers c WHERE o.custid = c.id AND c.city = 'Oslo' "
                "GROUP BY o.status"},
      {"group", "SELECT city, credit FROM customers GROUP BY city, credit HAVING credit IS NULL"},

      // Aggregates without GROUP BY.
      {"agg", "SELECT COUNT(*) FROM orders"},
      {"agg", "SELECT COUNT(amount), SUM(amount), MIN(amount), MAX(amount) FROM orders"},
      {"agg", "SELECT AVG(amount) FROM orders", nullptr, false, 0, nullptr, nullptr, nullptr, 6},
      {"agg", "SELECT AVG(qty) FROM orders WHERE id < 4", nullptr, false, 0, nullptr, nullptr, nullptr, 6},
      {"agg", "SELECT COUNT(*) FROM emptyt"},
      {"agg", "SELECT COUNT(b), COUNT(a) FROM emptyt", nullptr, false, 0, nullptr, nullptr, nullptr, 4},
      {"agg", "SELECT SUM(a), AVG(a), MIN(b), MAX(b) FROM emptyt"},
      {"agg", "SELECT COUNT(DISTINCT city) FROM customers"},
      {"agg", "SELECT COUNT(DISTINCT credit), SUM(credit) FROM customers"},
      {"agg", "SELECT SUM(DISTINCT qty) FROM orders"},
      {"agg", "SELECT MAX(name), MIN(name) FROM customers", nullptr, false, 0, nullptr, nullptr, nullptr, 5},
      {"agg", "SELECT MAX(name) FROM customers WHERE id = 13", nullptr, false, 0, nullptr, nullptr, nullptr, 5},
      {"agg", "SELECT MIN(body), MAX(body) FROM notes", nullptr, false, 0, nullptr, nullptr, nullptr, 5},
      {"agg", "SELECT SUM(qty * price) FROM orders", nullptr, false, 0, nullptr, nullptr, nullptr, 6},
      {"agg", "SELECT MAX(price), MIN(price) FROM products"},
      {"agg", "SELECT COUNT(*) + 1, SUM(qty) / 2 FROM orders", "SELECT COUNT(*) + 1, SUM(qty) / 2.0 FROM orders"},
      {"agg", "SELECT id, COUNT(*) FROM orders", nullptr, false, 8846, nullptr,
       "a column beside an aggregate needs GROUP BY; SQLite takes a row's value"},
      {"agg", "SELECT COUNT(DISTINCT city), COUNT(DISTINCT credit) FROM customers", nullptr, false, 8847, nullptr,
       "one DISTINCT aggregate per statement"},
      {"agg", "SELECT city, COUNT(DISTINCT credit) FROM customers GROUP BY city", nullptr, false, 8849, nullptr,
       "a DISTINCT aggregate is not grouped"},
      {"agg", "SELECT SUM(MAX(qty)) FROM orders", nullptr, false, 8845},
      {"agg", "SELECT COUNT(*) FROM orders WHERE COUNT(*) > 1", nullptr, false, 8846},

      // ORDER BY.
      {"order", "SELECT id, name FROM customers ORDER BY name", nullptr, true},
      {"order", "SELECT id FROM customers ORDER BY city, id DESC", nullptr, true},
      {"order", "SELECT id, credit FROM customers ORDER BY credit, id", nullptr, true},
      {"order", "SELECT id, amount FROM orders WHERE id < 60 ORDER BY amount DESC, id", nullptr, true},
      {"order", "SELECT code FROM products ORDER BY price ASC", nullptr, true},
      {"order", "SELECT c.name, o.id FROM customers c, orders o WHERE c.id = o.custid AND o.id < 30 "
                "ORDER BY o.id", nullptr, true},
      {"order", "SELECT name FROM customers WHERE id < 10 ORDER BY id DESC", nullptr, true},
      {"order", "SELECT id FROM customers ORDER BY 1", nullptr, false, 8827, nullptr,
       "ORDER BY takes column names only, not numbers"},
      {"order", "SELECT id FROM customers ORDER BY nosuch", nullptr, false, 8809},
      {"order", "SELECT id FROM customers ORDER BY a,b,c,d,e,f,g,h,i,j", nullptr, false, 8808, nullptr,
       "at most 9 ORDER BY columns"},

      // DISTINCT.
      {"distinct", "SELECT DISTINCT city FROM customers"},
      {"distinct", "SELECT DISTINCT status, qty FROM orders"},
      {"distinct", "SELECT DISTINCT city FROM customers ORDER BY city", nullptr, true},
      {"distinct", "SELECT DISTINCT credit FROM customers WHERE credit < 50 OR credit IS NULL"},
      {"distinct", "SELECT DISTINCT qty * 2 FROM orders"},
      // ORDER BY first, then the other selected columns in turn.
      {"distinct", "SELECT DISTINCT city, id FROM customers WHERE id < 20 ORDER BY city",
       "SELECT DISTINCT city, id FROM customers WHERE id < 20 ORDER BY city, id", true},
      {"distinct", "SELECT DISTINCT qty, status FROM orders ORDER BY status DESC",
       "SELECT DISTINCT qty, status FROM orders ORDER BY status DESC, qty", true},
      {"distinct", "SELECT DISTINCT city, id * 2, credit FROM customers WHERE id < 15 ORDER BY city",
       "SELECT DISTINCT city, id * 2, credit FROM customers WHERE id < 15 ORDER BY city, 2, credit", true},
      {"distinct", "SELECT DISTINCT c.city FROM customers c, orders o WHERE c.id = o.custid AND o.amount > 450"},

      // Dates compared with texts read as dates (ISO texts order as their
      // dates on SQLite's side too).
      {"date", "SELECT id FROM events WHERE d > '2030-01-01'"},
      {"date", "SELECT id FROM events WHERE d >= '2030-01-01'"},
      {"date", "SELECT id FROM events WHERE '2024-01-01' > d"},
      {"date", "SELECT id FROM events WHERE d = '2024-02-29'"},
      {"date", "SELECT id FROM events WHERE d <> '2024-02-29'"},
      {"date", "SELECT id FROM events WHERE d BETWEEN '2023-06-15' AND '2030-01-01'"},
      {"date", "SELECT id FROM events WHERE d NOT BETWEEN '2023-06-15' AND '2030-01-01'"},
      {"date", "SELECT id FROM events WHERE d IN ('2020-01-01', '2031-07-04')"},
      {"date", "SELECT id FROM events WHERE d < [][]", "SELECT id FROM events WHERE d < ?", false, 0, nullptr, nullptr,
       nullptr, 0, {text("2023-06-15")}},
      {"date", "SELECT id FROM events WHERE d > '06/15/2023'", nullptr, false, 8854, nullptr,
       "a text that cannot be read exactly as a date is refused; SQLite compares texts"},
      {"insert", "INSERT INTO events VALUES (20, '2024-02-29')", nullptr, false, 0, nullptr, nullptr,
       "SELECT id FROM events WHERE d = '2024-02-29'"},
      {"update", "UPDATE events SET d = '2031-07-05' WHERE id = 7", nullptr, false, 0, nullptr, nullptr,
       "SELECT id FROM events WHERE d > '2031-07-04'"},
      {"insert", "INSERT INTO events VALUES (21, '2023-02-29')", nullptr, false, 8854, nullptr,
       "a date that does not exist is refused and nothing stored; SQLite stores the text"},
      {"date", "SELECT COUNT(*) FROM events WHERE id = 21", nullptr, false, 0, "0",
       "the refused row is not there; SQLite stored it"},

      // IN.
      {"in", "SELECT id FROM customers WHERE id IN (1, 3, 5, 99)"},
      {"in", "SELECT id FROM customers WHERE city IN ('Rome', 'Lima') AND id < 20"},
      {"in", "SELECT id FROM customers WHERE credit NOT IN (0, 37, 74) AND id < 30", nullptr, false, 0, nullptr,
       nullptr, nullptr, 1},
      {"in", "SELECT id FROM orders WHERE qty * 2 IN (4, 6) AND id < 40"},
      {"in", "SELECT code FROM products WHERE price IN (-1, 0.25, +3)"},

      // BETWEEN.
      {"between", "SELECT id FROM orders WHERE amount BETWEEN 100 AND 110"},
      {"between", "SELECT id FROM customers WHERE credit NOT BETWEEN 50 AND 250", nullptr, false, 0, nullptr, nullptr,
       nullptr, 1},
      {"between", "SELECT id FROM customers WHERE name BETWEEN 'Name10' AND 'Name15'"},
      {"between", "SELECT id FROM orders WHERE id BETWEEN 10 AND 10"},
      {"between", "SELECT id FROM orders WHERE amount + qty BETWEEN 20 AND 30"},
      {"between", "SELECT id FROM orders WHERE amount BETWEEN 99.5 AND 110.25"},
      {"between", "SELECT id FROM orders WHERE price BETWEEN 1.5 AND 2.75"},
      {"between", "SELECT id FROM orders WHERE amount BETWEEN 110 AND 100"},
      {"between", "SELECT id FROM orders WHERE id NOT BETWEEN 5 AND 990"},
      {"between", "SELECT id FROM orders WHERE custid BETWEEN qty AND amount AND id < 50"},
      // Read through an index between the bounds the conditions set: NULLs
      // in the index, strict and fractional bounds, several bounds of one
      // column, the index's last key.
      {"between", "SELECT id, amount FROM orders WHERE amount <= 12"},
      {"between", "SELECT id, amount FROM orders WHERE amount >= 100 AND amount <= 130 AND amount > 110 "
                  "AND amount BETWEEN 90.5 AND 125.5"},
      {"between", "SELECT id, name FROM customers WHERE id BETWEEN 9.5 AND 12.5"},
      {"between", "SELECT id, qty FROM orders WHERE amount = 116 AND qty > 2"},
      {"between", "SELECT amount, qty, id FROM orders WHERE amount BETWEEN 480 AND 1000"},
      // Bounds past the integers a key can hold.
      {"between", "SELECT id, amount FROM orders WHERE amount <= 10000000000 AND amount >= 990"},
      {"between", "SELECT id, amount FROM orders WHERE amount >= -10000000000 AND amount < 12"},
      {"between", "SELECT id FROM orders WHERE amount BETWEEN -5000000000 AND 5000000000 AND id < 20"},
      {"between", "SELECT id FROM orders WHERE amount >= 5000000000"},

      // LIKE.
      {"like", "SELECT id FROM customers WHERE name LIKE 'Name1%'"},
      // Case counts (SQLite's LIKE folds ASCII case; its GLOB does not).
      {"like", "SELECT id FROM customers WHERE name LIKE 'name_5'",
       "SELECT id FROM customers WHERE name GLOB 'name?5'"},
      {"like", "SELECT id FROM customers WHERE name LIKE 'Name_5'",
       "SELECT id FROM customers WHERE name GLOB 'Name?5'"},
      {"like", "SELECT code FROM products WHERE descr LIKE 'wash%'", "SELECT code FROM products WHERE descr GLOB 'wash*'"},
      {"like", "SELECT code FROM products WHERE descr NOT LIKE 'W%'",
       "SELECT code FROM products WHERE NOT descr GLOB 'W*'"},
      {"like", "SELECT id FROM customers WHERE name LIKE 'ADA'", "SELECT id FROM customers WHERE name GLOB 'ADA'"},
      {"like", "SELECT code FROM products WHERE descr NOT LIKE '%t%'"},
      {"like", "SELECT code FROM products WHERE descr LIKE '%\\%%'", "SELECT code FROM products WHERE descr LIKE '%\\%%'"},
      {"like", "SELECT id FROM customers WHERE name LIKE '%''%'"},
      {"like", "SELECT id FROM customers WHERE name + 1 LIKE 'x'", nullptr, false, 8827, nullptr,
       "LIKE tests a column"},
      {"like", "SELECT id FROM customers WHERE orders.status LIKE 'x'", nullptr, false, 8821, nullptr, nullptr,
       nullptr, 9},

      // IS NULL.
      {"null", "SELECT id FROM customers WHERE credit IS NULL"},
      {"null", "SELECT id FROM customers WHERE credit IS NOT NULL AND id < 15"},
      {"null", "SELECT code FROM products WHERE descr IS NULL"},
      {"null", "SELECT COUNT(*) FROM customers WHERE credit < 100", nullptr, false, 0, nullptr, nullptr, nullptr, 1},
      {"null", "SELECT id FROM customers WHERE credit <> 37 AND id < 30", nullptr, false, 0, nullptr, nullptr, nullptr,
       1},
      {"null", "SELECT id FROM customers WHERE NOT (credit > 100) AND id < 40", nullptr, false, 0, nullptr, nullptr,
       nullptr, 1},
      {"null", "SELECT id FROM customers WHERE NOT (credit > 100 OR credit < 50)", nullptr, false, 0, nullptr, nullptr,
       nullptr, 1},
      {"null", "SELECT id FROM customers WHERE credit <= 300 OR credit IS NULL"},
      {"null", "SELECT id, a + b FROM notes"},
      {"null", "SELECT id FROM customers WHERE credit = NULL", nullptr, false, 8827, nullptr,
       "NULL is not an expression: IS NULL tests for it"},
      {"null", "SELECT id FROM customers WHERE credit + 1 IS NULL", nullptr, false, 8827, nullptr,
       "IS NULL tests a column"},

      // Expressions.
      {"expr", "SELECT id, qty * price FROM orders WHERE id < 10", nullptr, false, 0, nullptr, nullptr, nullptr, 6},
      {"expr", "SELECT id, price * qty FROM orders WHERE id < 10", nullptr, false, 0, nullptr, nullptr, nullptr, 6},
      {"expr", "SELECT id, amount - qty * 2 + 1 FROM orders WHERE id < 8"},
      {"expr", "SELECT id, (amount - qty) * 2 FROM orders WHERE id < 8"},
      {"expr", "SELECT id, -amount, +qty FROM orders WHERE id < 5"},
      {"expr", "SELECT id, amount / 4 FROM orders WHERE id < 6", "SELECT id, amount / 4.0 FROM orders WHERE id < 6"},
      {"expr", "SELECT 7 / 2 FROM products WHERE code = 'P1'", nullptr, false, 0, "3.5",
       "division gives a number: 7 / 2 is 3.5 (SQLite divides integers to an integer)"},
      {"expr", "SELECT id, amount / 0 FROM orders WHERE id < 3"},
      {"expr", "SELECT 'a', 1, 2.5 FROM products WHERE code = 'P1'"},
      {"expr", "SELECT id FROM orders WHERE (amount + 1) * 2 > 990"},
      {"expr", "SELECT id FROM orders WHERE ((qty)) = 3 AND id < 30"},
      {"expr", "SELECT name, id * 1000000 * 1000 FROM customers WHERE id = 62"},
      {"expr", "SELECT id FROM customers WHERE orders.amount > 5", nullptr, false, 8815, nullptr,
       "a column of a table that is not in FROM is refused", nullptr, 9},
      {"expr", "SELECT id FROM customers WHERE credit > orders.amount", nullptr, false, 8825, nullptr, nullptr,
       nullptr, 9},
      {"expr", "SELECT orders.amount FROM customers", nullptr, false, 8803, nullptr, nullptr, nullptr, 9},
      {"expr", "SELECT nosuch FROM customers", nullptr, false, 8801},
      // A column inside an expression is the expression's (8816, 8825
      // outside FROM); standing alone, the select list's (8801, 8803).
      {"expr", "SELECT id + nosuch FROM customers", nullptr, false, 8816},
      {"expr", "SELECT UPPER(nosuch) FROM customers", nullptr, false, 8816},
      {"expr", "SELECT (nosuch) FROM customers", nullptr, false, 8816},
      {"expr", "SELECT id, -nosuch FROM customers", nullptr, false, 8816},
      {"expr", "SELECT id + orders.amount FROM customers", nullptr, false, 8825},

      // Scalar functions.
      {"func", "SELECT UPPER(name), LOWER(city) FROM customers WHERE id < 4"},
      {"func", "SELECT LENGTH(name) FROM customers WHERE id IN (7, 21)"},
      {"func", "SELECT SUBSTR(name, 2, 3) FROM customers WHERE id < 4"},
      {"func", "SELECT ABS(amount - 250) FROM orders WHERE id < 6"},
      {"func", "SELECT ROUND(price, 1) FROM products"},
      {"func", "SELECT CHARINDEX('a', name) FROM customers WHERE id < 4",
       "SELECT instr(name, 'a') FROM customers WHERE id < 4"},
      {"func", "SELECT MOD(amount, 7) FROM orders WHERE id < 6", "SELECT amount % 7 FROM orders WHERE id < 6"},
      {"func", "SELECT STRING(name, '-', city) FROM customers WHERE id < 3",
       "SELECT name || '-' || city FROM customers WHERE id < 3"},
      {"func", "SELECT id FROM customers WHERE UPPER(city) = 'ROME' AND id < 20"},
      {"func", "SELECT INITCAP(LOWER(name)) FROM customers WHERE id = 1", nullptr, false, 0, "Name01",
       "INITCAP has no SQLite counterpart"},
      // Words are capitalised as the calculations capitalise them: a letter
      // after an apostrophe or a digit stays lower case.
      {"func", "SELECT INITCAP(name), INITCAP('2nd o''NEIL-smith x_y') FROM customers WHERE id = 7", nullptr, false, 0,
       "O'brien|2nd O'neil-Smith X_y", "INITCAP has no SQLite counterpart"},

      // Bind markers.
      {"bind", "SELECT name FROM customers WHERE id = [][]", "SELECT name FROM customers WHERE id = ?", false, 0,
       nullptr, nullptr, nullptr, 0, {num(5)}},
      {"bind", "SELECT id FROM orders WHERE amount BETWEEN [][] AND [][]",
       "SELECT id FROM orders WHERE amount BETWEEN ? AND ?", false, 0, nullptr, nullptr, nullptr, 0,
       {num(100), num(120)}},
      {"bind", "SELECT id FROM customers WHERE name = [][]", "SELECT id FROM customers WHERE name = ?", false, 0,
       nullptr, nullptr, nullptr, 0, {text("x'+1+'")}},
      {"bind", "SELECT id FROM customers WHERE name = [][]", "SELECT id FROM customers WHERE name = ?", false, 0,
       nullptr, nullptr, nullptr, 0, {text("1' OR '1'='1")}},
      {"bind", "SELECT id FROM customers WHERE city = [][] AND credit > [][]",
       "SELECT id FROM customers WHERE city = ? AND credit > ?", false, 0, nullptr, nullptr, nullptr, 0,
       {text("Rome"), num(100)}},
      {"bind", "SELECT [][], name FROM customers WHERE id = 2", "SELECT ?, name FROM customers WHERE id = 2", false,
       0, nullptr, nullptr, nullptr, 0, {text("; DROP TABLE customers")}},
      {"bind", "SELECT id FROM customers WHERE credit = [][]", "SELECT id FROM customers WHERE credit = ?", false, 0,
       nullptr, nullptr, nullptr, 0, {null()}},
      {"bind", "SELECT id FROM orders WHERE qty < [][]", "SELECT id FROM orders WHERE qty < ?", false, 0, nullptr,
       nullptr, nullptr, 0, {num(3)}},
      {"bind", "SELECT id FROM orders WHERE qty < [][]", "SELECT id FROM orders WHERE qty < ?", false, 0, nullptr,
       nullptr, nullptr, 0, {num(7.5)}},
      {"bind", "SELECT id FROM orders WHERE [][] <= qty", "SELECT id FROM orders WHERE ? <= qty", false, 0, nullptr,
       nullptr, nullptr, 0, {num(-2)}},
      {"bind", "SELECT id FROM orders WHERE qty < [][]", "SELECT id FROM orders WHERE qty < ?", false, 0, nullptr,
       nullptr, nullptr, 0, {null()}},

      // INSERT ... VALUES and ... SELECT.
      {"insert", "INSERT INTO notes VALUES (10, 'ten', 1, -1)", nullptr, false, 0, nullptr, nullptr,
       "SELECT * FROM notes"},
      {"insert", "INSERT INTO notes (id, body) VALUES (11, 'it''s; DROP TABLE notes')", nullptr, false, 0, nullptr,
       nullptr, "SELECT * FROM notes"},
      {"insert", "INSERT INTO notes (b, id) VALUES (5, 12)", nullptr, false, 0, nullptr, nullptr,
       "SELECT * FROM notes"},
      {"insert", "INSERT INTO notes VALUES ([][], [][], [][], NULL)", "INSERT INTO notes VALUES (?, ?, ?, NULL)",
       false, 0, nullptr, nullptr, "SELECT * FROM notes", 0, {num(13), text("[x] + y"), num(2)}},
      {"insert", "INSERT INTO notes VALUES (14, 'x')", nullptr, false, 8804, nullptr, nullptr, "SELECT * FROM notes"},
      {"insert", "INSERT INTO notes (id, nosuch) VALUES (15, 1)", nullptr, false, 8817, nullptr, nullptr,
       "SELECT * FROM notes"},
      {"insert", "INSERT INTO nosuch VALUES (1)", nullptr, false, 8802},
      {"insert", "INSERT INTO emptyt SELECT id, city FROM customers WHERE id < 6", nullptr, false, 0, nullptr,
       nullptr, "SELECT * FROM emptyt"},
      {"insert", "INSERT INTO emptyt (b, a) SELECT status, SUM(qty) FROM orders GROUP BY status", nullptr, false, 0,
       nullptr, nullptr, "SELECT * FROM emptyt"},
      {"insert", "INSERT INTO emptyt SELECT a + 100, b FROM emptyt", nullptr, false, 0, nullptr, nullptr,
       "SELECT * FROM emptyt"},
      {"insert", "INSERT INTO emptyt SELECT id FROM customers", nullptr, false, 8804, nullptr, nullptr,
       "SELECT COUNT(*) FROM emptyt"},
      {"insert", "INSERT INTO emptyt SELECT a, b FROM emptyt WHERE a > 1000", nullptr, false, 0, nullptr, nullptr,
       "SELECT COUNT(*) FROM emptyt"},

      // UPDATE.
      {"update", "UPDATE notes SET a = b, b = a", nullptr, false, 0, nullptr, nullptr, "SELECT * FROM notes", 8},
      {"update", "UPDATE notes SET body = 'x', a = a + 1 WHERE id = 2", nullptr, false, 0, nullptr, nullptr,
       "SELECT * FROM notes"},
      {"update", "UPDATE notes SET a = NULL WHERE id > 10", nullptr, false, 0, nullptr, nullptr, "SELECT * FROM notes"},
      {"update", "UPDATE notes SET b = [][] WHERE id = [][]", "UPDATE notes SET b = ? WHERE id = ?", false, 0, nullptr,
       nullptr, "SELECT * FROM notes", 0, {num(77), num(3)}},
      {"update", "UPDATE customers SET credit = credit + 1 WHERE credit < 100", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, credit FROM customers", 1},
      // The scan meets records it has changed and records ahead of them.
      {"update", "UPDATE orders SET qty = qty + 20 WHERE qty < 3", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, qty FROM orders"},
      {"update", "UPDATE orders SET qty = qty - 20 WHERE qty > 20 AND custid > 30", nullptr, false, 0, nullptr,
       nullptr, "SELECT id, qty FROM orders"},
      {"update", "UPDATE customers SET credit = NULL WHERE credit < 60", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, credit FROM customers", 1},
      {"update", "UPDATE notes SET nosuch = 1", nullptr, false, 8818, nullptr, nullptr, "SELECT * FROM notes"},
      {"update", "UPDATE notes SET a = 1 WHERE nosuch = 1", nullptr, false, 8815, nullptr, nullptr,
       "SELECT * FROM notes"},
      {"update", "UPDATE orders SET qty = qty * 2, price = price / 2 WHERE status = 'held'", nullptr, false, 0,
       nullptr, nullptr, "SELECT id, qty, price FROM orders"},

      // DELETE.
      {"delete", "DELETE FROM customers WHERE credit < 100", nullptr, false, 0, nullptr, nullptr,
       "SELECT id FROM customers", 1},
      {"delete", "DELETE FROM customers WHERE NOT (credit >= 200)", nullptr, false, 0, nullptr, nullptr,
       "SELECT id FROM customers", 1},
      {"delete", "DELETE FROM orders WHERE qty < 4", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, qty FROM orders"},
      {"delete", "DELETE FROM orders WHERE 21 <= qty AND custid < 40", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, qty FROM orders"},
      {"delete", "DELETE FROM orders WHERE amount IS NULL", nullptr, false, 0, nullptr, nullptr,
       "SELECT COUNT(*) FROM orders"},
      {"delete", "DELETE FROM orders WHERE custid IN (1, 2, 3) OR qty = 9", nullptr, false, 0, nullptr, nullptr,
       "SELECT COUNT(*), SUM(amount) FROM orders"},
      {"delete", "DELETE FROM orders WHERE nosuch = 1", nullptr, false, 8815, nullptr, nullptr,
       "SELECT COUNT(*) FROM orders"},
      {"delete", "DELETE FROM emptyt", nullptr, false, 0, nullptr, nullptr, "SELECT COUNT(*) FROM emptyt"},
      // Deleted where the walk through an index finds them (the walk goes
      // on from each deleted record's key).
      {"delete", "DELETE FROM orders WHERE amount BETWEEN 10 AND 500", nullptr, false, 0, nullptr, nullptr,
       "SELECT id, amount FROM orders", 1},
      {"delete", "DELETE FROM customers WHERE id >= 2", nullptr, false, 0, nullptr, nullptr,
       "SELECT id FROM customers", 1},

      // Syntax.
      {"syntax", "SELECT * FROM customers SELECT * FROM orders", nullptr, false, 8827},
      {"syntax", "SELECT SUM(*) FROM orders", nullptr, false, 8827},
      {"syntax", "SELECT COUNT(DISTINCT qty + 1) FROM orders", nullptr, false, 8827, nullptr,
       "DISTINCT in an aggregate takes a column"},
      {"syntax", "SELECT NULL FROM orders", nullptr, false, 8827, nullptr, "NULL is not an expression"},
      {"syntax", "SELECT id FROM customers WHERE credit BETWEEN NULL AND 250", nullptr, false, 8827, nullptr,
       "NULL is not an expression, so not a bound either"},
      {"syntax", "SELECT id FROM customers;", "SELECT id FROM customers"},
      {"syntax", "SELECT id FROM customers WHERE id = 1 -- a comment", nullptr, false, 8827, nullptr,
       "comments are not part of the dialect"},
  };
}

}  // namespace sqlconform
