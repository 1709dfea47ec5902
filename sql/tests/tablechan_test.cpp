// Table instances without a session object run their statements on the
// current SQL channel: a list defined from a schema class selects and
// fetches the channel's rows, a row inserts itself, a smart list sends its
// changed lines, and with no channel logged on nothing runs. The channel's
// external gives the create names' types, the columns of a result and the
// errors of lines the server refused.

#include <string>

#include "sql/schemafmt.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class TableChannels : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    addvar(lib.get(), host, 121, "w", kRow);
    int32_t cls = 0;
    ASSERT_EQ(classdir(lib.get()).insert(libtest::nm("p"), kFmtSchema, cls), 0);
    short err = 0;
    schemafmt schema(fmtref{lib.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    schema.setServerTableName(str255("t", kCsetNative));
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("n", kCsetNative), kInteger, 0, str255("", kCsetNative), 1, 0, 0), 0);
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("s", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 40), 0);
    ASSERT_EQ(schema.save(1), 0);
  }
};

TEST_F(TableChannels, ListsSelectFetchAndInsertThroughTheCurrentChannel) {
  ok(logon() + "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}\n"
     "sql 478 {INSERT INTO t VALUES (1, 'one')}\n"
     "sql 478 {INSERT INTO t VALUES (2, 'two')}");
  calc("do lst.$definefromclass('p')\n"
       "set n to lst.$select('ORDER BY n')\nset m to lst.$fetch(10)\n"
       "do w.$definefromclass('p')\nset w.n to 3\nset w.s to \"it's\"\nset k to w.$insert()\n"
       "set k to k*10+lst.$select('ORDER BY n')\nset k to k*10+lst.$fetch(10)");
  EXPECT_EQ(number("n"), 1);
  EXPECT_EQ(number("m"), 1);  // every row fetched (kFetchFinished)
  EXPECT_EQ(number("k"), 111);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "2|two", "3|it's"}));
  // The smart list's work: each changed line on the channel.
  calc("set lst.$smartlist to 1\nset lst.2.s to 'deux'\ndo lst.$remove(1)\ndo lst.$add(4,'four')\n"
       "set n to lst.$dowork()\nset m to lst.$rowsprocessed\n"
       "set lst.$smartlist to 0\nset k to lst.$select('ORDER BY n')\nset k to lst.$fetch(10)");
  EXPECT_EQ(number("n"), 1);
  EXPECT_EQ(number("m"), 3);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"2|deux", "3|it's", "4|four"}));
}

TEST_F(TableChannels, TheChannelsExternalGivesTypesColumnsAndRowErrors) {
  ok(logon() + "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40) NOT NULL)}\n"
     "sql 478 {INSERT INTO t VALUES (1, 'one')}");
  calc("do lst.$definefromclass('p')\nset s to lst.$createnames()\n"
       "set k to lst.$select()\nset n to lst.$colsinset()");
  EXPECT_EQ(chars("s"), "n INTEGER NULL,s VARCHAR(40) NULL");
  EXPECT_EQ(number("k"), 1);
  EXPECT_EQ(number("n"), 2);
  // Line 2 has no text where the server wants one: it keeps the
  // external's error, line 3 is still sent, and the history is not
  // committed (both lines stay inserted).
  calc("set k to lst.$fetch(10)\nset lst.$smartlist to 1\ndo lst.$add(2,#NULL)\ndo lst.$add(5,'five')\n"
       "set n to lst.$doinserts()\nset m to lst.$history.2.$errorcode\nset t to lst.$history.2.$errortext\n"
       "set k to lst.$history.3.$errorcode\nset u to lst.$history.3.$errortext");
  EXPECT_EQ(number("n"), 0);
  EXPECT_NE(number("m"), 0);
  EXPECT_FALSE(chars("t").empty());
  EXPECT_EQ(number("k"), 0);
  EXPECT_EQ(chars("u"), "");
  calc("set m to lst.$history.2.$status+lst.$history.3.$status");
  EXPECT_EQ(number("m"), 16);
  calc("set lst.$smartlist to 0\nset k to lst.$select('ORDER BY n')\nset k to lst.$fetch(10)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "5|five"}));
}

TEST_F(TableChannels, WithoutALoggedOnChannelNothingRuns) {
  calc("do lst.$definefromclass('p')\nset n to lst.$select()\nset m to lst.$fetch(10)");
  EXPECT_EQ(number("n"), 0);
  EXPECT_EQ(number("m"), 0);
  ok(logon() + "sql logoff");
  calc("set n to lst.$select()");
  EXPECT_EQ(number("n"), 0);
}

// A session name makes that channel current while the instance's
// statements run; the channel current before is current again afterwards.
// A name that names no channel runs nothing.
TEST_F(TableChannels, ASessionNameRunsOnThatChannel) {
  ok("sql set channel {MAIN}\n" + logon() + "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}\n"
     "sql 478 {INSERT INTO t VALUES (1, 'one')}\nsql set channel {IDLE}");
  calc("do lst.$definefromclass('p')\nset n to lst.$select()\n"
       "set lst.$sessionname to 'nosuch'\nset n to n*10+lst.$select()\n"
       "set lst.$sessionname to 'main'\nset n to n*10+lst.$select()\nset m to lst.$fetch(10)\n"
       "do w.$definefromclass('p')\nset k to w.$select()");
  EXPECT_EQ(number("n"), 1);  // IDLE is not logged on; NOSUCH is no channel
  EXPECT_EQ(number("m"), 1);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one"}));
  EXPECT_EQ(number("k"), 0);  // IDLE is current again
}

}  // namespace
}  // namespace chantest
