#pragma once
// The engine's conformance table (sql/tests/conformcases.h) run through an
// SQL access module against a real database: the tables and data are
// loaded into the database through the module, each case's statement in
// the common dialect goes to it with its values bound, and what comes
// back is compared with SQLite's answer over the same data. Where a
// database differs by design, the difference is written below with its
// reason: the database's own statement, the rows it gives, or that it
// refuses the statement. No case is left out.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "sql/tests/conformcases.h"

namespace conformrun {

using namespace sqlconform;

// A column type of the tables that a database keeps otherwise.
struct typediff {
  const char* db;
  const char* from;
  const char* to;
  const char* why;
};

inline const typediff kTypes[] = {
    {"mariadb", " FLOAT", " DOUBLE", "FLOAT is single precision: 0.1 would come back as 0.100000001"},
    {"postgresql", " CHAR(", " VARCHAR(", "CHAR values come back padded with spaces to their length"},
};

// Where a database differs from SQLite on a case. db is the database
// ("mariadb", "postgresql", "sqlite"), or "database/module" for one module
// only; sql is the case's statement as the engine's table gives it.
struct dbdiff {
  const char* db;
  const char* sql;
  const char* text;    // the database's statement in its dialect, else null
  const char* expect;  // the rows it gives ("a|b;c|d"), "!" where it refuses it, else null
  const char* why;
  int affected = -1;   // the rows it says a data change affected, where they differ
};

inline const dbdiff kDiffs[] = {
    // MariaDB.
    {"mariadb", "SELECT a.id FROM customers a, orders A WHERE a.id = 1",
     "SELECT a.id FROM customers a, orders a WHERE a.id = 1", nullptr,
     "table names and aliases heed case: the one name is written alike"},
    {"mariadb", "SELECT COUNT(*) FROM customers, customers", nullptr, "!",
     "a table named twice needs an alias for one, as in the engine"},
    {"mariadb", "INSERT INTO events VALUES (21, '2023-02-29')", nullptr, "!",
     "a date that does not exist is refused, as in the engine"},
    {"mariadb", "SELECT COUNT(*) FROM events WHERE id = 21", nullptr, "0", "the refused row is not there"},
    {"mariadb", "SELECT id FROM customers WHERE name LIKE 'name_5'",
     "SELECT id FROM customers WHERE name LIKE BINARY 'name_5'", nullptr, "LIKE folds case but for a binary pattern"},
    {"mariadb", "SELECT id FROM customers WHERE name LIKE 'Name_5'",
     "SELECT id FROM customers WHERE name LIKE BINARY 'Name_5'", nullptr, "LIKE folds case but for a binary pattern"},
    {"mariadb", "SELECT code FROM products WHERE descr LIKE 'wash%'",
     "SELECT code FROM products WHERE descr LIKE BINARY 'wash%'", nullptr, "LIKE folds case but for a binary pattern"},
    {"mariadb", "SELECT code FROM products WHERE descr NOT LIKE 'W%'",
     "SELECT code FROM products WHERE descr NOT LIKE BINARY 'W%'", nullptr, "LIKE folds case but for a binary pattern"},
    {"mariadb", "SELECT id FROM customers WHERE name LIKE 'ADA'",
     "SELECT id FROM customers WHERE name LIKE BINARY 'ADA'", nullptr, "LIKE folds case but for a binary pattern"},
    {"mariadb", "DROP INDEX T2K", "DROP INDEX t2k ON t2", nullptr, "an index is dropped with its table's name"},
    {"mariadb", "SELECT city, MAX(name), MIN(name) FROM customers GROUP BY city", nullptr,
     "Kyiv|Name59|Name04;Lima|x'+1+'|Name03;Oslo|O'Brien|Name02;Paris|Name60|Name05;Rome|Name61|ada",
     "texts compare without regard to case: 'ada' is below 'Name01'"},
    {"mariadb", "SELECT MAX(name), MIN(name) FROM customers", nullptr, "x'+1+'|ada",
     "texts compare without regard to case: 'ada' is below 'Name01'"},
    {"mariadb", "SELECT id, name FROM customers ORDER BY name", "SELECT id, name FROM customers ORDER BY BINARY name",
     nullptr, "texts sort without regard to case; sorted by their bytes they sort as SQLite sorts them"},
    {"mariadb", "SELECT AVG(amount) FROM orders", nullptr, "251.3029",
     "the average of integers is a decimal of 4 places more than the integers have"},
    {"mariadb", "SELECT code FROM products WHERE descr LIKE '%\\%%'", nullptr, "P6",
     "a backslash in a pattern makes the next character plain (SQLite has no escape character unless told)"},
    {"mariadb", "SELECT 7 / 2 FROM products WHERE code = 'P1'", nullptr, "3.5",
     "dividing integers gives a decimal, as in the engine (SQLite divides to an integer)"},
    {"mariadb", "SELECT ROUND(price, 1) FROM products", "SELECT ROUND(CAST(price AS DECIMAL(10,4)), 1) FROM products",
     nullptr, "ROUND of a DOUBLE rounds its binary value (0.05 and 0.25 round down); of the decimal, half up"},
    {"mariadb", "SELECT STRING(name, '-', city) FROM customers WHERE id < 3",
     "SELECT CONCAT(name, '-', city) FROM customers WHERE id < 3", nullptr, "|| is OR; CONCAT joins texts"},
    // Each SET value reads the row as the assignments before it left it,
    // so a swap keeps the old b aside. Through the MySQL module the rows
    // affected are those changed, not those found (the MariaDB JDBC driver
    // asks for those found).
    {"mariadb/mysql", "UPDATE notes SET a = b, b = a", "UPDATE notes SET b = (@x := b), b = a, a = @x", nullptr,
     "a swap keeps the old b aside; one row swaps NULL with NULL and is not changed", 7},
    {"mariadb", "UPDATE notes SET a = b, b = a", "UPDATE notes SET b = (@x := b), b = a, a = @x", nullptr,
     "a swap keeps the old b aside"},
    {"mariadb/mysql", "UPDATE notes SET a = NULL WHERE id > 10", nullptr, nullptr,
     "two of the three rows found are NULL already and are not changed", 1},

    // SQLite through its ODBC driver.
    {"sqlite", "SELECT id FROM customers WHERE name LIKE 'name_5'",
     "SELECT id FROM customers WHERE name GLOB 'name' || char(63) || '5'", nullptr,
     "GLOB heeds case; its one-character wildcard is written by its code, as a question mark would be a bind marker"},
    {"sqlite", "SELECT id FROM customers WHERE name LIKE 'Name_5'",
     "SELECT id FROM customers WHERE name GLOB 'Name' || char(63) || '5'", nullptr,
     "GLOB heeds case; its one-character wildcard is written by its code, as a question mark would be a bind marker"},
    {"sqlite/odbc", "SELECT name, id * 1000000 * 1000 FROM customers WHERE id = 62",
     "SELECT name, CAST(id * 1000000 * 1000 AS TEXT) FROM customers WHERE id = 62", nullptr,
     "the driver describes a computed integer as a 32-bit INTEGER and cuts its value to 32 bits (a fault of "
     "the driver: SQLite's integers have 64); as text the value arrives whole"},
    {"sqlite/odbcclassic", "SELECT name, id * 1000000 * 1000 FROM customers WHERE id = 62",
     "SELECT name, CAST(id * 1000000 * 1000 AS TEXT) FROM customers WHERE id = 62", nullptr,
     "the same fault of the driver as for the object module"},

    // PostgreSQL.
    {"postgresql", "SELECT status, custid FROM orders GROUP BY status", nullptr, "!",
     "a selected column outside an aggregate must be grouped (SQLite takes a row's value), as in the engine"},
    {"postgresql", "SELECT status, COUNT(*) FROM orders GROUP BY status ORDER BY amount", nullptr, "!",
     "a grouped query orders by grouped columns only, as in the engine"},
    {"postgresql", "SELECT id, COUNT(*) FROM orders", nullptr, "!",
     "a column beside an aggregate needs GROUP BY, as in the engine"},
    {"postgresql", "SELECT id, credit FROM customers ORDER BY credit, id",
     "SELECT id, credit FROM customers ORDER BY credit NULLS FIRST, id", nullptr,
     "NULL sorts after every value (SQLite sorts it first)"},
    {"postgresql", "SELECT id, amount FROM orders WHERE id < 60 ORDER BY amount DESC, id",
     "SELECT id, amount FROM orders WHERE id < 60 ORDER BY amount DESC NULLS LAST, id", nullptr,
     "NULL sorts after every value, so first in descending order"},
    {"postgresql", "SELECT id FROM customers WHERE name LIKE 'name_5'", "SELECT id FROM customers WHERE name LIKE 'name_5'", nullptr,
     "LIKE heeds case, as in the engine: the statement as it stands"},
    {"postgresql", "SELECT id FROM customers WHERE name LIKE 'Name_5'", "SELECT id FROM customers WHERE name LIKE 'Name_5'", nullptr,
     "LIKE heeds case, as in the engine: the statement as it stands"},
    {"postgresql", "SELECT code FROM products WHERE descr LIKE 'wash%'", "SELECT code FROM products WHERE descr LIKE 'wash%'", nullptr,
     "LIKE heeds case, as in the engine: the statement as it stands"},
    {"postgresql", "SELECT code FROM products WHERE descr NOT LIKE 'W%'", "SELECT code FROM products WHERE descr NOT LIKE 'W%'", nullptr,
     "LIKE heeds case, as in the engine: the statement as it stands"},
    {"postgresql", "SELECT id FROM customers WHERE name LIKE 'ADA'", "SELECT id FROM customers WHERE name LIKE 'ADA'", nullptr,
     "LIKE heeds case, as in the engine: the statement as it stands"},
    {"postgresql", "SELECT COUNT(*) FROM customers, customers", nullptr, "!",
     "a table named twice needs an alias for one, as in the engine"},
    {"postgresql", "SELECT id FROM events WHERE d > '06/15/2023'", nullptr, "4;5;6;7;8",
     "the text is read as a date, month first (the engine refuses a text it cannot read exactly)"},
    {"postgresql", "INSERT INTO events VALUES (21, '2023-02-29')", nullptr, "!",
     "a date that does not exist is refused, as in the engine"},
    {"postgresql", "SELECT COUNT(*) FROM events WHERE id = 21", nullptr, "0", "the refused row is not there"},
    {"postgresql", "SELECT INITCAP(name), INITCAP('2nd o''NEIL-smith x_y') FROM customers WHERE id = 7", nullptr,
     "O'Brien|2nd O'Neil-Smith X_Y", "INITCAP capitalises after an apostrophe and an underscore too"},
    {"postgresql", "SELECT code FROM products WHERE descr LIKE '%\\%%'", nullptr, "P6",
     "a backslash in a pattern makes the next character plain (SQLite has no escape character unless told)"},
    {"postgresql", "SELECT id FROM customers WHERE name + 1 LIKE 'x'", nullptr, "!",
     "a text and a number do not add"},
    {"postgresql", "SELECT id, amount / 0 FROM orders WHERE id < 3", nullptr, "!",
     "a division by zero is an error (SQLite gives NULL)"},
    {"postgresql", "SELECT name, id * 1000000 * 1000 FROM customers WHERE id = 62", nullptr, "!",
     "arithmetic on INTEGER columns stays in 32 bits and overflows"},
    {"postgresql", "SELECT ROUND(price, 1) FROM products", "SELECT ROUND(CAST(price AS NUMERIC), 1) FROM products",
     nullptr, "ROUND to places takes a NUMERIC"},
    {"postgresql", "SELECT CHARINDEX('a', name) FROM customers WHERE id < 4",
     "SELECT STRPOS(name, 'a') FROM customers WHERE id < 4", nullptr, "STRPOS finds a text in another"},
    {"postgresql", "SELECT INITCAP(LOWER(name)) FROM customers WHERE id = 1", nullptr, "Name01",
     "INITCAP is a function of the database, as of the engine (SQLite has none)"},
    {"postgresql", "INSERT INTO notes VALUES (14, 'x')", "INSERT INTO notes (id, body, a, b) VALUES (14, 'x')",
     nullptr, "a row shorter than the table gets the defaults of the columns it lacks; with the columns named "
     "it is refused"},
    {"postgresql", "INSERT INTO emptyt SELECT id FROM customers", "INSERT INTO emptyt (a, b) SELECT id FROM customers",
     nullptr, "rows shorter than the table get the defaults of the columns they lack; with the columns named "
     "they are refused"},
};

// What a run of method text through the module left: the variables, and
// the rows of the list lst.
struct outcome {
  roottest::vars v;
  rows data;
};

inline rows listrows(lsttype* l) {
  rows out;
  if (!l) return out;
  for (int32_t line = 1; line <= l->linecnt(); ++line) {
    std::vector<std::string> row;
    for (short col = 1; col <= l->colcnt(); ++col) {
      fldval* v = nullptr;
      l->getcvalp(line, col, v, 0);
      row.push_back(v ? show(*v) : "NULL");
    }
    out.push_back(std::move(row));
  }
  return out;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A table's statement with the database's own column types.
inline std::string typed(std::string text, const std::string& db) {
  for (const typediff& t : kTypes)
    if (db == t.db) text = replaced(text, t.from, t.to);
  return text;
}

inline const dbdiff* diffof(const ccase& c, const std::string& db, const std::string& module) {
  for (const dbdiff& d : kDiffs)
    if ((db == d.db || db + "/" + module == d.db) && std::strcmp(c.sql, d.sql) == 0) return &d;
  return nullptr;
}

// A value as an SQL literal of the loading statements.
inline std::string sqlliteral(const val& v) {
  if (v.k == val::kNull) return "NULL";
  if (v.k == val::kNum) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v.x);
    return buf;
  }
  return "'" + replaced(v.s, "'", "''") + "'";
}

// The lines that set a statement's bind values, with bound the statement
// whose "?" are markers of those values ("@[name]").
inline std::string bindlines(const std::string& sql, const values& binds, std::string& bound) {
  std::string text;
  bound.clear();
  size_t next = 0;
  for (char ch : sql) {
    if (ch != '?') {
      bound += ch;
      continue;
    }
    EXPECT_LT(next, binds.size());
    if (next >= binds.size()) break;
    const val& v = binds[next++];
    // A number local of the method keeps no decimals: a number with
    // decimals goes as a literal of the statement.
    if (v.k == val::kNum && v.x != std::floor(v.x)) {
      bound += sqlliteral(v);
      continue;
    }
    const std::string name = (v.k == val::kText ? "bc" : v.k == val::kNull ? "bc" : "bn") + std::to_string(next);
    text += "set " + name + " to " +
            (v.k == val::kNull ? std::string("#NULL") : v.k == val::kText ? "\"" + v.s + "\"" : sqlliteral(v)) + "\n";
    bound += "@[" + name + "]";
  }
  return text;
}

inline bool isquery(const std::string& sql) { return sql.size() > 6 && strncasecmp(sql.c_str(), "SELECT", 6) == 0; }

// The method text of one statement run by st: r2 its answer, n the rows
// affected, msg the database's error; a query's rows go to lst.
inline std::string statement(const std::string& sql, const values& binds) {
  std::string bound;
  std::string text = bindlines(sql, binds, bound);
  EXPECT_EQ(bound.find('"'), std::string::npos) << sql;
  text += "set r2 to st.$execdirect(\"" + bound + "\")\nset n to st.$rowsaffected\nset msg to st.$nativeerrortext\n";
  if (isquery(sql)) text += "set z to st.$fetch(lst,100000)\n";
  return text;
}

// How a module's method text runs one statement (statement above, or a
// module's own), with the same variables.
using statementtext = std::string (*)(const std::string& sql, const values& binds);

// The locals the statements use (the session's own come from the fixture).
inline std::vector<std::pair<const char*, ffttype>> bindlocals() {
  std::vector<std::pair<const char*, ffttype>> out;
  static const char* const kNumbers[] = {"bn1", "bn2", "bn3", "bn4", "bn5", "bn6"};
  static const char* const kTexts[] = {"bc1", "bc2", "bc3", "bc4", "bc5", "bc6"};
  for (const char* n : kNumbers) out.push_back({n, kNumber});
  for (const char* n : kTexts) out.push_back({n, kCharacter});
  return out;
}

// The name of the table a statement makes, or "" where it makes none.
inline std::string madetable(const std::string& sql) {
  static const std::string kMake = "CREATE TABLE ";
  if (sql.compare(0, kMake.size(), kMake) != 0) return "";
  return sql.substr(kMake.size(), sql.find_first_of(" (", kMake.size()) - kMake.size());
}

// Every table the loading and the cases make, each once: dropped before a
// run, so that one a run before left does not stand in the way, and after
// it, so that the database is left as it was found.
inline std::vector<std::string> madetables() {
  std::vector<std::string> out;
  auto add = [&out](const std::string& name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  };
  for (const char* t : kTables) add(madetable(t));
  for (const ccase& c : cases()) add(madetable(c.sql));
  return out;
}

// The method text that drops every table of madetables() there is; code
// counts the drops that succeed and s gathers the database's errors.
inline std::string droptext(statementtext make = statement) {
  std::string text;
  for (const std::string& t : madetables())
    text += make("DROP TABLE IF EXISTS " + t, {}) + "set code to code+r2\nset s to concat(s,msg)\n";
  return text;
}

// A method holds at most 240 lines: the loading goes in methods of at most
// this many, after the fixture's lines that log on.
constexpr size_t kLoadLines = 200;

// The methods that make the tables afresh and load their data, each row's
// values bound (a text may hold square brackets, which a statement's text
// would take as a calculation); in each, code counts the statements that
// succeed and msg gathers the database's errors.
inline std::vector<std::string> loadtexts(const std::string& db, statementtext make = statement) {
  std::vector<std::string> steps;
  // A table there is not is no failure: each drop counts.
  for (const std::string& t : madetables()) steps.push_back(make("DROP TABLE IF EXISTS " + t, {}) + "set code to code+1\n");
  for (const char* t : kTables) steps.push_back(make(typed(t, db), {}));
  for (const tablerows& t : alldata())
    for (const values& r : t.rows)
      steps.push_back(make(std::string("INSERT INTO ") + t.table + " VALUES (" + questionmarks(t.columns) + ")", r));
  for (const char* i : kIndexes) steps.push_back(make(i, {}));
  std::vector<std::string> out(1);
  size_t lines = 0;
  for (std::string& step : steps) {
    if (step.find("code+1") == std::string::npos) step += "set code to code+r2\nset s to concat(s,msg)\n";
    const size_t n = static_cast<size_t>(std::count(step.begin(), step.end(), '\n'));
    if (lines + n > kLoadLines) {
      out.emplace_back();
      lines = 0;
    }
    out.back() += step;
    lines += n;
  }
  return out;
}

inline size_t loadstatements() {
  size_t n = madetables().size() + std::size(kTables) + std::size(kIndexes);
  for (const tablerows& t : alldata()) n += t.rows.size();
  return n;
}

// Runs every case through run (method text after the logon, with st a
// statement of the session, to its outcome) on database db of the module;
// make writes each statement's text.
template <class Run>
void runall(const std::string& db, const std::string& module, Run run, statementtext make = statement) {
  double succeeded = 0;
  for (const std::string& text : loadtexts(db, make)) {
    const outcome loaded = run(text);
    succeeded += loaded.v.code;
    EXPECT_EQ(loaded.v.s, "") << "the database's errors";
  }
  ASSERT_EQ(succeeded, static_cast<double>(loadstatements())) << "every statement of the loading succeeds";
  sqlite3* lite = makelite();
  ASSERT_NE(lite, nullptr);
  for (const ccase& c : cases()) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.sql);
    const dbdiff* d = diffof(c, db, module);
    const std::string sql = typed(d && d->text ? d->text : litetext(c), db);
    const literesult theirs = runlite(lite, litetext(c), c.binds);
    const outcome ours = run(make(sql, c.binds) + "set code to r2\n");
    const bool failed = ours.v.code != 1;  // r2 copied to code
    const bool refuses = d && d->expect && std::strcmp(d->expect, "!") == 0;
    if (refuses) {
      EXPECT_TRUE(failed) << "the table says " << db << " refuses it: " << d->why;
      EXPECT_FALSE(theirs.failed) << "SQLite refuses it too: no difference to write";
    } else if (theirs.failed && !(d && d->expect)) {
      EXPECT_TRUE(failed) << "SQLite refuses it; " << db << " gives " << ours.data.size() << " rows";
    } else if (failed) {
      ADD_FAILURE() << db << " refuses it: " << ours.v.msg;
    } else if (d && d->expect) {
      EXPECT_EQ(c.ordered ? ours.data : sorted(ours.data), parserows(d->expect)) << d->why;
      EXPECT_TRUE(theirs.failed || theirs.data != ours.data) << "SQLite gives the same: no difference to write";
    } else {
      if (c.ordered) {
        EXPECT_EQ(ours.data, theirs.data);
      } else {
        EXPECT_EQ(sorted(ours.data), sorted(theirs.data));
      }
    }
    if (changesdata(c) && !failed && !theirs.failed) {
      if (d && d->affected >= 0) {
        EXPECT_EQ(ours.v.n, d->affected) << d->why;
        EXPECT_NE(d->affected, theirs.changes) << "SQLite gives the same: no difference to write";
      } else {
        EXPECT_EQ(ours.v.n, theirs.changes);
      }
    }
    if (c.check) {
      const outcome a = run(make(c.check, {}) + "set code to r2\n");
      const literesult b = runlite(lite, c.check);
      EXPECT_EQ(a.v.code, 1) << a.v.msg;
      EXPECT_EQ(sorted(a.data), sorted(b.data)) << "after: " << c.check;
    }
  }
  sqlite3_close(lite);
  const outcome dropped = run(droptext(make));
  EXPECT_EQ(dropped.v.code, static_cast<double>(madetables().size())) << "every table is dropped";
  EXPECT_EQ(dropped.v.s, "") << "the database's errors";
  // Every difference written for this database names a case of the table.
  const std::vector<ccase> all = cases();
  for (const dbdiff& d : kDiffs) {
    if (db != d.db && db + "/" + module != d.db) continue;
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const ccase& c) { return std::strcmp(c.sql, d.sql) == 0; }))
        << d.db << ": " << d.sql;
  }
}

}  // namespace conformrun
