// SQL channels driven by method text against the built-in engine over a
// real data file: starting and logging on, statements run at once and
// built line by line, values from square brackets and bind variables,
// rows retrieved into lists and fields, commit, rollback and logoff, the
// errors the server gives, and the channels' names, quits and resets.

#include <set>
#include <string>

#include "engine/method/dispatch.h"
#include "engine/method/sqctype.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

// A method stack of another thread as far as the commands can tell.
class threadstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 1; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 0; }
};

class Channels : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    ok(logon() + "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}");
  }
};

TEST_F(Channels, LogsOnRunsAndRetrievesIntoAList) {
  ok("sql 478 {INSERT INTO t VALUES (1, 'one')}\n"
     "sql 478 {INSERT INTO t VALUES (2, 'two')}\n"
     "sql 478 {SELECT n, s FROM t ORDER BY n}\n"
     "use list lst\n"
     "set list columns n,s\n"
     "sql retrieve to list {lst}\n"
     "sql logoff");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "2|two"}));
  // Logged off: a statement is refused by the external's group.
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT n FROM t}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlServer);
}

TEST_F(Channels, BindVariablesCarryValuesOfEveryType) {
  fldval v;
  v.setlong(42);
  setvar("n", v);
  setchars("s", "it's");
  ok("sql 478 {INSERT INTO t VALUES (@[n], @[s])}\n"
     "Set n to n+1\n"
     "Set s to 'second'\n"
     "sql execute");
  ok("sql 478 {SELECT n, s FROM t WHERE n >= @[m] ORDER BY n}\n"
     "use list lst\nset list columns n,s\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"42|it's", "43|second"}));
}

TEST_F(Channels, AStatementGrowsLineByLineAndRunsOnExecute) {
  ok("sql reset options\n"
     "sql perform {INSERT INTO t}\n"
     "sql perform {VALUES (5, 'five')}\n"
     "sql execute");
  ok("sql 478 {SELECT s FROM t WHERE n = 5}\nsql set result fields {u}\nsql fetch");
  EXPECT_EQ(chars("u"), "five");
  // Fetching past the only row fails the command: no row is left.
  bool flag = true;
  EXPECT_EQ(run("sql fetch", &flag), 0);
  EXPECT_FALSE(flag);
}

TEST_F(Channels, TheServersErrorIsTheRuntimeErrorWithItsText) {
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT nothing FROM nowhere}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlServer);
  EXPECT_NE(err.text_.find("table cannot be found"), std::string::npos) << err.text_;
  calc("Set u to sys(132)\nSet k to sys(131)");
  EXPECT_EQ(number("k"), 8802);
  EXPECT_NE(chars("u").find("table cannot be found"), std::string::npos) << chars("u");
}

TEST_F(Channels, CommitAndRollbackEndTheWorkOfAutomaticCommitOff) {
  // Automatic commit on: every statement is committed as it ends.
  ok("sql 478 {INSERT INTO t VALUES (1, 'kept')}\nsql commit\nsql rollback");
  const std::string names = "sql 478 {SELECT s FROM t ORDER BY n}\nuse list lst\nset list columns s\n"
                            "sql retrieve to list {lst} (replace)";
  ok(names);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"kept"}));
  // Off: the statements share one piece of work until it is ended, and
  // they read what it has changed.
  ok("sql auto commit (by columns)\n"
     "sql 478 {INSERT INTO t VALUES (2, 'undone')}\n"
     "sql 478 {UPDATE t SET s = 'changed' WHERE n = 1}\n" + names);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"changed", "undone"}));
  ok("sql rollback\n" + names);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"kept"}));
  ok("sql 478 {INSERT INTO t VALUES (3, 'committed')}\nsql commit\nsql rollback\n"
     "sql 478 {INSERT INTO t VALUES (4, 'on again')}\nsql auto commit (by rows)\nsql rollback\n" + names);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"kept", "committed", "on again"}));
}

TEST_F(Channels, WorkNotCommittedGoesWithAFailureOrTheLogoff) {
  // A failing statement throws the whole open work away: the engine
  // cannot take one statement back alone. Its error is still the error.
  ok("sql auto commit (by columns)\nsql 478 {INSERT INTO t VALUES (1, 'lost')}");
  bool flag = true;
  EXPECT_EQ(run("sql 478 {INSERT INTO nowhere VALUES (2)}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlServer);
  ok("sql 478 {INSERT INTO t VALUES (3, 'left open')}\nsql logoff\n" + logon() +
     "sql 478 {SELECT s FROM t}\nuse list lst\nset list columns s\nsql retrieve to list {lst}");
  EXPECT_TRUE(lines("lst").empty());
  // The mode was set before this logon and holds for the new session.
  ok("sql 478 {INSERT INTO t VALUES (5, 'five')}\nsql rollback\n"
     "sql 478 {SELECT s FROM t}\nsql retrieve to list {lst} (replace)");
  EXPECT_TRUE(lines("lst").empty());
}

// Work thrown away leaves the table's indexes as the file holds them: an
// index that was empty before the work, and got its first entries in it,
// still finds the rows added after (its root, made in the work, went with
// the work; every lookup through the index answered "index damaged").
TEST_F(Channels, AnIndexFindsItsRowsAfterTheWorkIsThrownAway) {
  const char* ends[] = {"sql rollback", "sql 478 {INSERT INTO nowhere VALUES (2)}"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    ok("sql auto commit (by rows)\nsql 478 {DROP TABLE t}\nsql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}\n"
       "sql 478 {CREATE INDEX tn ON t (n)}\nsql auto commit (by columns)");
    for (int i = 1; i <= 12; ++i) ok("sql 478 {INSERT INTO t VALUES (" + std::to_string(i) + ", 'thrown away')}");
    run(end);
    ok("sql 478 {INSERT INTO t VALUES (1478, 'kept')}\nsql commit\n"
       "sql 478 {SELECT s FROM t WHERE n = 1478}\nuse list lst\nset list columns s\n"
       "sql retrieve to list {lst} (replace)");
    EXPECT_EQ(lines("lst"), (std::vector<std::string>{"kept"}));
    ok("sql 478 {SELECT COUNT(*) FROM t WHERE n >= 0}\nsql set result fields {k}\nsql fetch");
    EXPECT_EQ(number("k"), 1);
  }
}

TEST_F(Channels, AnotherSessionIsRefusedWhileTheWorkIsOpen) {
  ok("sql auto commit (by columns)\nsql 478 {INSERT INTO t VALUES (1, 'open')}");
  for (const char* line : {"sql 478 {INSERT INTO t VALUES (2, 'other')}", "sql 478 {SELECT s FROM t}"}) {
    bool flag = true;
    EXPECT_EQ(run("sql set channel {OTHER}\n" + logon() + line, &flag), 0) << line;
    EXPECT_FALSE(flag) << line;
    EXPECT_EQ(err.code_, kErrSqlServer) << line;
    EXPECT_NE(err.text_.find("another session has work open"), std::string::npos) << err.text_;
  }
  // Once the work is committed the other session sees it and adds its own.
  ok("sql set channel {DEFAULT}\nsql commit\nsql set channel {OTHER}\n"
     "sql 478 {INSERT INTO t VALUES (2, 'other')}\n"
     "sql 478 {SELECT s FROM t ORDER BY n}\nuse list lst\nset list columns s\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"open", "other"}));
}

TEST_F(Channels, AnUnknownExternalFailsTheStartWithItsError) {
  bool flag = true;
  EXPECT_EQ(run("sql set channel {OTHER}\nsql start {NOSUCHTHING}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlNoExternal);
}

TEST_F(Channels, ChannelNamesAreCheckedAndSelected) {
  struct {
    const char* line;
    int32_t error;
  } const cases[] = {
      {"sql set channel {ABCDEFGHIJKLMNOP}", 8728},  // 16 characters
      {"sql set channel {9LIVES}", 8731},
      {"sql set channel {A B}", 8731},
      {"sql open cursor {NOWHERE}", 8907},
  };
  for (const auto& c : cases) {
    bool flag = true;
    const int32_t r = run(c.line, &flag);
    EXPECT_EQ(r, c.error) << c.line;
    EXPECT_FALSE(flag) << c.line;
  }
  // A channel on the group of the current one shares its logon.
  ok("sql select channel {SECOND}\n"
     "sql 478 {INSERT INTO t VALUES (9, 'nine')}\n"
     "sql 478 {SELECT s FROM t WHERE n = 9}\n"
     "sql set result fields {u}\nsql fetch");
  EXPECT_EQ(chars("u"), "nine");
  calc("Set s to sys(136)\nSet t to sys(137)");
  EXPECT_EQ(chars("s"), "SECOND");
  EXPECT_EQ(chars("t"), "DEFAULT");
  // A channel of a group of its own is not logged on.
  bool flag = true;
  EXPECT_EQ(run("sql set channel {THIRD}\nsql 478 {SELECT n FROM t}", &flag), 0);
  EXPECT_FALSE(flag);
}

TEST_F(Channels, ListingsDescribeTheChannelsAndTheResult) {
  ok("sql select channel {SECOND}\nsql set channel {APART}");
  addvar(lib.get(), host, 121, "c1", kCharacter);
  addvar(lib.get(), host, 121, "c2", kCharacter);
  addvar(lib.get(), host, 121, "c3", kCharacter);
  calc("use list lst\nset list columns s,t,u,c1,c2,c3");
  ok("sql set channel {DEFAULT}\nsql list channels\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"DEFAULT|DEFAULT|ZMSQL engine external|ZMSQL||1",
                                                    "SECOND|DEFAULT|ZMSQL engine external|ZMSQL||1",
                                                    "APART|APART||||0"}));
  calc("use list lst\nset list columns s");
  ok("sql list cursors\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"SECOND", "DEFAULT"}));
  // The result's columns: name, SQL type, length, decimals and nulls.
  calc("use list lst\nset list columns s,t,n,m,u");
  ok("sql 478 {SELECT n, s FROM t}\nsql result names");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"n|INTEGER|0|0|NULL", "s|VARCHAR|40|0|NULL"}));
}

TEST_F(Channels, ResetsReachTheChannelTheGroupOrAll) {
  // DEFAULT and SECOND share a group; APART has one of its own.
  auto pending = [&]() {
    std::set<std::string> out;
    for (SQLChannel* c = fstChan; c; c = c->next)
      if (!c->text.empty()) out.insert(std::string(c->name.view()));
    return out;
  };
  auto fill = [&]() {
    ok("sql set channel {DEFAULT}\nsql perform {SELECT n FROM t}\n"
       "sql select channel {SECOND}\nsql perform {SELECT s FROM t}\n"
       "sql set channel {APART}\nsql perform {SELECT 1}\nsql select channel {SECOND}");
  };
  fill();
  EXPECT_EQ(pending(), (std::set<std::string>{"APART", "DEFAULT", "SECOND"}));
  ok("sql reset");
  EXPECT_EQ(pending(), (std::set<std::string>{"APART", "DEFAULT"}));
  fill();
  ok("sql reset (group)");
  EXPECT_EQ(pending(), (std::set<std::string>{"APART"}));
  fill();
  ok("sql reset (all)");
  EXPECT_TRUE(pending().empty());
  // The current channel is the one the reset started from.
  calc("Set s to sys(136)");
  EXPECT_EQ(chars("s"), "SECOND");
}

TEST_F(Channels, QuitAllLeavesNoChannel) {
  ok("sql select channel {SECOND}\nsql quit (all)");
  EXPECT_EQ(fstChan, nullptr);
  EXPECT_EQ(curChan, nullptr);
  calc("Set s to sys(136)");
  EXPECT_EQ(chars("s"), "");
}

TEST_F(Channels, ScriptLinesRunOnTheMainStackOnly) {
  threadstack other;
  for (uint16_t op : {478, 97, 373, 231}) {
    sqctype1 line(op);
    const int16_t r = sqchandlerof(op)(line, here(), &other);
    EXPECT_EQ(r, kErrSqlMainStack) << op;
  }
}

}  // namespace
}  // namespace chantest
