#pragma once
// Table instances over a real database through an access module: the
// schema class the cases use (p: a server table of the test's, id the
// primary key and a name), and the cases themselves as method text with what each
// must give, so that every module runs the same ones. @T stands for the
// server table's name, db for a logged-on session object and st for one
// of its statements.

#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"

#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "sql/schemafmt.h"

namespace tablecases {

// Makes schema class cls of lib stand for server table `table`.
inline bool makeschema(tqappfile* lib, int32_t cls, const std::string& table) {
  short err = 0;
  schemafmt schema(fmtref{lib, cls}, &err);
  if (err != 0) return false;
  schema.setServerTableName(str255(table.c_str(), kCsetNative));
  schema.setColumnNumber(0);
  if (schema.insertColumn(str255("id", kCsetNative), kInteger, 0, str255("", kCsetNative), 1, 1, 0) != 0) return false;
  schema.setColumnNumber(0);
  if (schema.insertColumn(str255("name", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 40) != 0)
    return false;
  return schema.save(1) == 0;
}

struct tablecase {
  const char* name;
  const char* text;  // after the session's logon and the table's making
  double n;          // what n, code, s and msg must hold at the end
  double code;
  const char* s;
  const char* msg;
};

// The statement that makes the table (after a drop that may fail).
inline const char* kMakeTable = "CREATE TABLE @T (id INTEGER, name VARCHAR(40))";

inline const tablecase kCases[] = {
    // Rows inserted, selected and fetched, one updated, one deleted; a
    // text that looks like SQL is a value; fetches in two steps.
    {"RowsGoToTheServerAndBack",
     "do w.$definefromclass('p')\nset w.$sessionobject to db\n"
     "set w.id to 1\nset w.name to 'ann'\nset n to w.$insert()\n"
     "set w.id to 2\nset w.name to \"'; DROP TABLE x; --\"\nset n to n+w.$insert()\n"
     "set w.id to 3\nset w.name to 'cy'\nset n to n+w.$insert()\n"
     "do l.$definefromclass('p')\nset l.$sessionobject to db\n"
     "set code to l.$select('ORDER BY id')\nset code to code*1000+l.$fetch(10)\n"
     "set s to concat(l.$linecount,'/',l.1.name,'/',l.2.name,'/',l.3.id,'/',l.$rowsfetched)\n"
     "do o.$definefromclass('p')\nset o.id to 3\nset o.name to 'cy'\nset w.name to 'cyrus'\nset n to n+w.$update(o)\n"
     "set w.id to 1\nset n to n+w.$delete()\n"
     "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch()\n"
     "set msg to concat(l.$linecount,'/',l.1.name)\n"
     "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch(1)\nset r2 to l.$fetch(5,1)\n"
     "set msg to concat(msg,'/',l.$linecount,'/',l.2.name)",
     5, 1001, "3/ann/'; DROP TABLE x; --/3/3", "1/'; DROP TABLE x; --/2/cyrus"},
    // Smart-list work sends the deleted, updated and inserted lines and
    // nothing else; afterwards the list's history is committed.
    {"SmartListWorkSendsExactlyTheChangedLines",
     "set r2 to st.$execdirect(\"INSERT INTO @T (id,name) VALUES (1,'a')\")\n"
     "set r2 to st.$execdirect(\"INSERT INTO @T (id,name) VALUES (2,'b')\")\n"
     "set r2 to st.$execdirect(\"INSERT INTO @T (id,name) VALUES (3,'c')\")\n"
     "do l.$definefromclass('p')\nset l.$sessionobject to db\n"
     "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch(100)\n"
     "set l.$smartlist to 1\n"
     "set l.2.name to 'bee'\ndo l.$remove(1)\ndo l.$add(4,'d')\ndo l.$add(5,'e')\n"
     "set n to l.$dowork()\nset code to l.$rowsprocessed\n"
     "set r2 to st.$execdirect('SELECT id,name FROM @T ORDER BY id')\nset r2 to st.$fetch(t,100)\n"
     "set s to concat(t.$linecount,':',t.1.id,t.1.name,',',t.2.id,t.2.name,',',t.3.id,t.3.name,',',t.4.id,t.4.name)\n"
     "set msg to concat(l.$dowork(),'/',l.$rowsprocessed)",
     1, 4, "4:2bee,3c,4d,5e", "1/0"},
};

// The text with every @T made the server table's name.
inline std::string named(std::string text, const std::string& table) {
  for (size_t at = text.find("@T"); at != std::string::npos; at = text.find("@T", at + table.size()))
    text.replace(at, 2, table);
  return text;
}

// The case's text after the table is made afresh, @T made its name.
inline std::string casetext(const tablecase& c, const std::string& table) {
  return named(std::string("set n to st.$execdirect('DROP TABLE IF EXISTS @T')\nset n to st.$execdirect('") +
                   kMakeTable + "')\n" + c.text,
               table);
}

// Runs every case through run (method text to the variables it left) and
// checks what each gives.
template <class Run>
void runall(const std::string& table, Run run) {
  for (const tablecase& c : kCases) {
    SCOPED_TRACE(c.name);
    const roottest::vars v = run(casetext(c, table));
    EXPECT_EQ(v.n, c.n);
    EXPECT_EQ(v.code, c.code);
    EXPECT_EQ(v.s, named(c.s, table));
    EXPECT_EQ(v.msg, named(c.msg, table));
  }
}

}  // namespace tablecases
