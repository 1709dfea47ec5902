// The text of SQL statements as channels build it: the statement's limit
// and separators, script lines joined by the channel's options, text lines
// with doubled brackets, bind references numbered across lines and the
// list keywords in their five forms, keyword lines, the short-cut
// functions and the statement text moved to and from variables.

#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "data/dmclient.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class Text : public externalfx {
 protected:
  void SetUp() override {
    externalfx::SetUp();
    std::strcpy(ext->marker, "?");
    ok(start());
  }
  // The statement text with bind references shown as {n}.
  static std::string shown(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '@' && i + 5 < t.size() && t[i + 1] == '[' && static_cast<uchar>(t[i + 2]) == 255) {
        out += "{" + std::to_string(static_cast<uchar>(t[i + 3]) | (static_cast<uchar>(t[i + 4]) << 8)) + "}";
        i += 5;
        continue;
      }
      out += t[i] == '\r' ? '|' : t[i];
    }
    return out;
  }
  std::string prepared() const { return ext->prepared; }
  std::string statement() const { return curChan ? shown(curChan->text) : "<no channel>"; }
  // Text lines sent one by one after a reset; the error of the last one.
  int32_t lines(const std::vector<std::string>& text) {
    std::string method = "sql reset";
    for (const std::string& l : text) method += "\nsend server request {" + l + "}";
    return run(method);
  }
  // A file class F with fields a (integer), b and c.
  void fileclass() { declarefile(1, "F", {{"a", kInteger}, {"b", kCharacter}, {"c", kCharacter}}); }
};

TEST_F(Text, AStatementHoldsAtMost32000Characters) {
  curChan->text.assign(31995, 'x');
  EXPECT_FALSE(curChan->AddBytes(reinterpret_cast<const uchar*>("0123456789"), 10, kCsetNative));
  EXPECT_EQ(curChan->text.size(), 31995u);
  EXPECT_EQ(curChan->group->lasterror, kErrSqlTextLong);
  EXPECT_TRUE(curChan->AddBytes(reinterpret_cast<const uchar*>("01234"), 5, kCsetNative));
  EXPECT_EQ(curChan->text.size(), 32000u);
  // A script line that would pass the limit fails its command.
  bool flag = true;
  run("sql perform {x}", &flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(curChan->text.size(), 32000u);
}

TEST_F(Text, SeparatorsAreSetAsTheirTextSays) {
  struct {
    const char* text;
    uchar point;  // the decimal point before
    int16_t result;
    uchar thousands, after;
  } const cases[] = {
      {"./,", '.', 0, '.', ','}, {",/,", '.', 8901, ',', '.'}, {",", ',', 8902, ',', ','},
      {"  ", '.', 0, ',', '.'},  {"'", '.', 0, '\'', '.'},   {"/;", '.', 0, ',', ';'},
      {"ab", '.', 8900, ',', '.'}, {"'/", '.', 0, '\'', '.'}, {"1234", '.', 8900, ',', '.'},
      {"/,", '.', 8903, ',', '.'},
  };
  for (const auto& c : cases) {
    SQLChannel& ch = *curChan;
    ch.thousands = c.point == ',' ? ';' : ',';
    ch.point = c.point;
    if (c.text[0] == '/' && c.text[1] == ',') ch.thousands = ',';
    EXPECT_EQ(ch.SetSeptors(str255(c.text, kCsetNative)), c.result) << c.text;
    EXPECT_EQ(ch.thousands, c.thousands == ',' && c.point == ',' ? ';' : c.thousands) << c.text;
    EXPECT_EQ(ch.point, c.after) << c.text;
  }
  // A line uses the channel's separators and leaves the program's alone.
  const uchar before = dpch;
  fldval v;
  v.setlong(12345);
  setvar("n", v);
  ok("sql separators {./,}\nsql reset\nsend server request {SELECT [n/10]}\nsql execute");
  EXPECT_EQ(prepared(), "SELECT 1234,5");
  EXPECT_EQ(dpch, before);
}

TEST_F(Text, ScriptLinesJoinAsTheOptionsSay) {
  struct {
    const char* options;
    const char* expected;
  } const cases[] = {
      {"", "SELECT a FROM t"},
      {" (add return)", "SELECT a|FROM t"},
      {" (add return,add line feed)", "SELECT a|\nFROM t"},
  };
  for (const auto& c : cases) {
    ok(std::string("sql reset options") + c.options + "\nsql perform {SELECT a}\nsql perform {FROM t}");
    EXPECT_EQ(statement(), c.expected) << c.options;
  }
  // A new statement in a named channel; an empty name keeps the channel.
  ok("sql perform {SELECT 1}\nsql 495 C2 {SELECT 2}");
  EXPECT_EQ(std::string(curChan->name.view()), "C2");
  EXPECT_EQ(statement(), "SELECT 2");
  ok("sql 495 {SELECT 3}");
  EXPECT_EQ(std::string(curChan->name.view()), "C2");
  EXPECT_EQ(statement(), "SELECT 3");
}

TEST_F(Text, TextLinesKeepDoubledBracketsAndNumberTheirBinds) {
  fldval v;
  v.setlong(5);
  setvar("n", v);
  ASSERT_EQ(lines({"SELECT [[x]] FROM t WHERE a = @[n]", "AND b = @[s] AND c = [n]"}), 0);
  EXPECT_EQ(statement(), "SELECT [[x]] FROM t WHERE a = {1}|AND b = {2} AND c = 5");
  EXPECT_EQ(curChan->GetBindCount(), 2);
  // Lines the method text cannot hold, given to the channel as they come.
  struct {
    const char* line;
    int16_t error;
  } const errors[] = {
      {"SELECT [n FROM t", kErrSqlBrackets},
      {"SELECT @[n FROM t", kErrSqlBindClose},
      {"SELECT @[nosuchname] FROM t", kErrSqlBrackets},
  };
  for (const auto& e : errors) {
    lines({"SELECT 1"});
    fldval line;
    sqlsetchars(line, e.line);
    short error = 0;
    SQLChannel::LockChan(1);
    sqlcommandstate::current().loc = here();
    curChan->MPXText(here(), line, threadDMvars::current().currtrans, error);
    SQLChannel::LockChan(0);
    EXPECT_EQ(error, e.error) << e.line;
    EXPECT_EQ(statement(), "SELECT 1") << "a failed line adds nothing";
  }
}

TEST_F(Text, ListKeywordsWriteTheirFiveForms) {
  fileclass();
  struct {
    const char* line;
    const char* expected;
  } const cases[] = {
      {"SELECT <SQLNAMES a,b> FROM F", "SELECT  a, b FROM F"},
      {"INSERT INTO F <SQLINSERT a,b>", "INSERT INTO F  (a, b) VALUES ({1}, {2})"},
      {"UPDATE F <SQLUPDATE a,b>", "UPDATE F  SET a={1}, b={2}"},
      {"CREATE TABLE G (<SQLCREATE a,b/NN>)", "CREATE TABLE G ( a TEXTTYPE, b TEXTTYPE NN)"},
      {"SELECT a FROM F WHERE<SQLWHERE <= OR a,b>", "SELECT a FROM F WHERE a <= {1} OR b <= {2}"},
      {"SELECT <SQLNAMES F/Q> FROM F", "SELECT  F.a, F.b, F.c FROM F"},
      {"SELECT a FROM F WHERE a < 3 AND <SQLNAMES a>", "SELECT a FROM F WHERE a < 3 AND <SQLNAMES a>"},
      {"SELECT <SQLNAMES a..c> FROM F", "SELECT  a, b, c FROM F"},
  };
  std::strcpy(ext->notnulltext, "NN");
  for (const auto& c : cases) {
    ASSERT_EQ(lines({c.line}), 0) << c.line << " " << lastmessage;
    EXPECT_EQ(statement(), c.expected) << c.line;
  }
  struct {
    const char* line;
    int16_t error;
  } const errors[] = {
      {"SELECT <SQLNAMES a/N>", kErrSqlQualifierPlace}, {"SELECT <SQLNAMES a/X>", kErrSqlQualifier},
      {"WHERE <SQLWHERE == a>", kErrSqlOperator},       {"WHERE <SQLWHERE a", kErrSqlOperator},
      {"SELECT <SQLNAMES /Q>", kErrSqlQualifierName},   {"SELECT <SQLNAMES a..zz/Q>", kErrSqlRange},
  };
  for (const auto& e : errors) {
    lines({e.line});
    EXPECT_EQ(curChan->group->lasterror, e.error) << e.line;
  }
}

TEST_F(Text, KeywordLinesDriveTheChannel) {
  ASSERT_EQ(lines({"<logoff>", "[\"<LOGON>\"]", "<channel>SIDE", "<text to>t"}), 0);
  EXPECT_EQ(ext->counts[kMpxLogoff], 1) << "a keyword in lower case matches";
  EXPECT_EQ(ext->counts[kMpxLogon], 2) << "a keyword made by square brackets matches";
  EXPECT_EQ(std::string(curChan->name.view()), "SIDE");
  // Unknown keywords go to the external, which refuses them here.
  ok("sql set channel {DEFAULT}");
  ext->answers[kMpxUnknownKey] = 7;
  lines({"<SOMETHING ELSE> x"});
  EXPECT_EQ(curChan->group->lasterror, kErrSqlRefused);
}

TEST_F(Text, StatementTextGoesToAVariableWithBindsByName) {
  ok("sql reset\nsql perform {SELECT a FROM t WHERE a = @[n] AND b = @[s] ?}\nsql text by name {t}");
  EXPECT_EQ(chars("t"), "SELECT a FROM t WHERE a = @[n] AND b = @[s] ?");
  ok("sql text {t}\nsql execute");
  EXPECT_EQ(prepared(), "SELECT a FROM t WHERE a = ? AND b = ? ?");
  EXPECT_EQ(ext->boundcount, 2);
}

TEST_F(Text, ShortCutFunctionsAreEvaluatedAndKeywordNamesUpperCased) {
  fileclass();
  ASSERT_EQ(lines({"SELECT SELECTNAMES(a,b) FROM F"}), 0);
  EXPECT_EQ(statement(), "SELECT  a, b FROM F");
  ASSERT_EQ(lines({"SELECT <SELECTNAMES a> FROM F"}), 0);
  EXPECT_EQ(statement(), "SELECT <SELECTNAMES a> FROM F");
  EXPECT_EQ(lines({"SELECT SELECTNAMES(a"}), kErrSqlShortCut);
}

TEST_F(Text, ATextLineWithoutAChannelChangesNothing) {
  ok("sql quit (all)");
  bool flag = false;
  EXPECT_EQ(run("send server request {<START>TESTEXT}", &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(fstChan, nullptr);
}

}  // namespace
}  // namespace chantest
