// SQL channels driven by method text against the built-in engine over a
// real data file: starting and logging on, statements run at once and
// built line by line, values from square brackets and bind variables,
// rows retrieved into lists and fields, commit, rollback and logoff.

#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class Channels : public chanfx {};

TEST_F(Channels, LogsOnRunsAndRetrievesIntoAList) {
  ok(logon() +
     "sql 478 {CREATE TABLE t (a INTEGER, b CHAR(40))}\n"
     "sql 478 {INSERT INTO t VALUES (1, 'one')}\n"
     "sql 478 {INSERT INTO t VALUES (2, 'two')}\n"
     "sql 478 {SELECT a, b FROM t ORDER BY a}\n"
     "use list lst\n"
     "set list columns n,s\n"
     "sql retrieve to list {lst}\n"
     "sql logoff");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "2|two"}));
}

}  // namespace
}  // namespace chantest
