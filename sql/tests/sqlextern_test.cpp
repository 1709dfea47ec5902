// The host side of SQL externals, watched from an external of the tests'
// own loaded from a bundle: sharing and unloading, messages held back
// until the logon, the external's word, bundles that are refused, the
// bind marker and values written into the text, the prepare, describe and
// fetch steps, large values in pieces both ways, and the values an
// external passes back.

#include <cstring>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/dmvars.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class External : public externalfx {
 protected:
  void SetUp() override {
    externalfx::SetUp();
    addvar(lib.get(), host, 121, "pic", kPicture);
  }
  std::string prepared() const { return ext->prepared; }
  SQLExternal* loaded() const { return curChan && curChan->group ? curChan->group->external : nullptr; }
  std::string bound(int i) const {
    return std::string(reinterpret_cast<const char*>(ext->bound[i]), static_cast<size_t>(ext->boundlength[i]));
  }
};

TEST_F(External, GroupsShareAnExternalUnloadedOnceWithTheLast) {
  ok("sql start {TESTEXT}");
  ok("sql set channel {OTHER}\nsql start {TESTEXT}");
  EXPECT_EQ(ext->counts[kMpxInit], 1) << "the second group shares the loaded external";
  EXPECT_EQ(ext->counts[kMpxVersion], 1);
  EXPECT_EQ(ext->counts[kMpxOpen], 2);
  ok("sql quit");
  EXPECT_EQ(ext->counts[kMpxUnload], 0) << "the other group still holds it";
  EXPECT_NE(loaded(), nullptr);
  ok("sql quit");
  EXPECT_EQ(ext->counts[kMpxUnload], 1);
  EXPECT_EQ(ext->counts[kMpxClose], 2);
}

TEST_F(External, MessagesBeyondTheStartWaitForTheLogon) {
  ok("sql start {TESTEXT}");
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT 1}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlServer);
  EXPECT_EQ(ext->counts[kMpxPrepare], 0);
  EXPECT_EQ(ext->counts[kMpxExecute], 0);
  ok("sql logon\nsql 478 {SELECT 1}");
  EXPECT_EQ(ext->counts[kMpxLogon], 1);
  EXPECT_EQ(ext->counts[kMpxPrepare], 1);
  // Logging on again logs off first.
  ok("sql logon");
  EXPECT_EQ(ext->counts[kMpxLogoff], 1);
  EXPECT_EQ(ext->counts[kMpxLogon], 2);
}

TEST_F(External, AFailedCallLeavesTheExternalsWordAsItWas) {
  ok(start());
  ext->newglobal = 77;
  ext->answers[kMpxCommit] = -1;
  ext->answers[kMpxInfo] = -1;  // the error's report asks for the channel's information
  bool flag = true;
  EXPECT_EQ(run("sql commit", &flag), 0);
  EXPECT_FALSE(flag);
  ASSERT_NE(loaded(), nullptr);
  EXPECT_EQ(loaded()->global, 0);
  ext->answers[kMpxCommit] = 0;
  ext->answers[kMpxInfo] = 0;
  ok("sql commit");
  EXPECT_EQ(loaded()->global, 77);
}

TEST_F(External, BundlesThatAreNoExternalsAreRefused) {
  std::ofstream(addbundle("NOTELF") / "NOTELF.so") << "this is text, not a shared module";
  const fs::path unmarked = addbundle("UNMARKED", false);
  std::filesystem::copy_file(ZEMRA_TEST_EXTERNAL, unmarked / "UNMARKED.so");
  for (const char* name : {"NOTELF", "UNMARKED", "MISSING"}) {
    bool flag = true;
    EXPECT_EQ(run(std::string("sql start {") + name + "}", &flag), 0) << name;
    EXPECT_FALSE(flag) << name;
    EXPECT_EQ(err.code_, kErrSqlNoExternal) << name;
  }
  // An external of another interface version is dropped again.
  ext->version = 3;
  bool flag = true;
  EXPECT_EQ(run("sql start {TESTEXT}", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(ext->counts[kMpxUnload], 1);
  EXPECT_EQ(loaded(), nullptr);
}

TEST_F(External, TheMarkerAndItsExtensionStandForEachBind) {
  struct {
    const char* marker;
    const char* expected;
  } const cases[] = {
      {"?\x01", "VALUES (?1, ?2, ?3)"},
      // A last byte that is no style stays in the marker (a control
      // character the prepare sends as a blank).
      {":p\x05", "VALUES (:p , :p , :p )"},
      {"", "VALUES (?, ?, ?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    std::strcpy(ext->marker, c.marker);
    ok("sql quit (all)\n" + start() + "sql 478 {INSERT INTO t VALUES (@[n], @[s], @[t])}");
    EXPECT_EQ(prepared(), std::string("INSERT INTO t VALUES (") + (c.expected + 8));
    EXPECT_EQ(ext->boundcount, 3);
  }
}

TEST_F(External, InlineValuesAreLiteralsThatCannotEnd) {
  setchars("s", "O'Neil");
  fldval v;
  v.setlong(5);
  setvar("n", v);
  ext->inlinechar = 1;
  std::strcpy(ext->marker, "?");
  ok(start() + "sql blob options {0/0}\nsql 478 {INSERT INTO t VALUES (@[n], @[s])}");
  EXPECT_EQ(ext->lastalignmode, 2);
  EXPECT_EQ(prepared(), "INSERT INTO t VALUES (?, 'O''Neil')");
  EXPECT_EQ(ext->boundcount, 1) << "only the number travels as a bind variable";
  // An opening text other than the closing quote still cannot be ended.
  ext->inlinechar = 2;
  ok("sql quit (all)\n" + start() + "sql blob options {0/0}\nsql 478 {INSERT INTO t VALUES (@[s], @[s])}");
  EXPECT_EQ(prepared(), "INSERT INTO t VALUES (N'O''Neil', N'O''Neil')");
  EXPECT_TRUE(ext->executednull) << "no bind variable is left to send";
  // A null value is written as NULL, without the quotes.
  fldval null;
  null.setnull(kCharacter, 0);
  setvar("s", null);
  ok("sql 478 {INSERT INTO t VALUES (@[s])}");
  EXPECT_EQ(prepared(), "INSERT INTO t VALUES (NULL)");
}

TEST_F(External, PreparesOnceAndFetchesAsTheTargetAllows) {
  ext->rows = 5;
  ext->columns = 2;
  ok(start() + "sql 478 {SELECT a, b FROM x}\nsql prepare");
  EXPECT_EQ(ext->counts[kMpxPrepare], 1);
  lsttype* list = nullptr;
  calc("use list lst\nset list columns n,m");
  list = listof("lst");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->setlinemax(100), 0);
  ASSERT_EQ(list->setfinalline(98, 0), 0);
  ok("sql retrieve to list {lst}");
  EXPECT_EQ(ext->firstmaxrows, 2) << "a list of 98 lines of at most 100";
  EXPECT_EQ(lines("lst").size(), 100u);
  EXPECT_EQ(lines("lst")[98], "0|1");
  // Fetch directions go to the external as the commands give them.
  ok("sql execute\nsql fetch");
  EXPECT_EQ(ext->lastdirection, 1);
}

TEST_F(External, ADescribeWithoutDescriptorEndsTheFetchAndDescribesAgain) {
  ext->rows = 3;
  ext->columns = 1;
  ext->nodescriptor = 1;
  ok(start() + "sql 478 {SELECT a FROM x}\nsql set result fields {n}");
  bool flag = true;
  EXPECT_EQ(run("sql fetch", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(ext->counts[kMpxDescribe], 1);
  EXPECT_EQ(ext->counts[kMpxFetch], 0);
  EXPECT_EQ(run("sql fetch", &flag), 0);
  EXPECT_EQ(ext->counts[kMpxDescribe], 2);
  // With the host's buffers the values arrive as well.
  ext->nodescriptor = 0;
  ext->hostbuffers = 1;
  ok("sql 478 {SELECT a FROM x}\nsql fetch\nsql fetch");
  EXPECT_EQ(number("n"), 10);
}

TEST_F(External, ALargeBoundValueIsReadInPieces) {
  struct {
    int32_t length;
    std::vector<int32_t> pieces;
  } const cases[] = {{10000, {4096, 4096, 1808}}, {8192, {4096, 4096, 0}}, {100, {100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string bytes(static_cast<size_t>(c.length), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 1);
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), c.length, 0);
    setvar("b", v);
    ok("sql quit (all)\n" + start() + "sql 478 {INSERT INTO t VALUES (@[b])}");
    EXPECT_EQ(std::vector<int32_t>(ext->pieces, ext->pieces + ext->piececount), c.pieces);
    EXPECT_EQ(ext->afterend, 0) << "a finished value gives nothing more";
    EXPECT_EQ(bound(0), bytes);
  }
}

TEST_F(External, PushedPiecesReachTheirFieldAsItsType) {
  ext->rows = 1;
  ext->columns = 2;
  ext->bigcolumn = 1;
  ext->blow = 1;
  ext->biglength = 9000;
  ext->piecesize = 4096;
  ok(start() + "sql 478 {SELECT a, b FROM x}\nsql set result fields {n,pic}\nsql fetch");
  fldval p = var("pic");
  EXPECT_EQ(p.gettype(), kPicture) << "pushed as binary, stored as the field's picture";
  EXPECT_EQ(p.getbinlen(), 9000);
  // A pushed column beyond the defined fields is refused at its first piece.
  ext->columns = 3;
  ext->bigcolumn = 2;
  ok("sql 478 {SELECT a, b, c FROM x}\nsql set result fields {n,m}\nsql fetch");
  EXPECT_EQ(ext->blowresult, -1);
}

TEST_F(External, AnnouncedValuesArePulledOrPushedWholeOrNotAtAll) {
  ext->rows = 1;
  ext->columns = 2;
  ext->bigcolumn = 1;
  ext->announce = 1;
  ext->biglength = 10000;
  ext->piecesize = 4096;
  ok(start() + "sql 478 {SELECT a, b FROM x}\nsql set result fields {n,b}\nsql fetch");
  EXPECT_EQ(var("b").getbinlen(), 10000);
  EXPECT_EQ(ext->counts[kMpxPull], 3);
  // A piece that fails fails the value: what was there stays.
  fldval keep;
  keep.setbinary(kBinary, reinterpret_cast<const uchar*>("kept"), 4, 0);
  setvar("b", keep);
  ext->pullfailat = 2;
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT a, b FROM x}\nsql fetch", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(var("b").getbinlen(), 4);
  // An external that pushes is asked to push each announced value.
  ext->pullfailat = 0;
  ext->chunkmode = 1;
  ok("sql quit (all)\n" + start() + "sql 478 {SELECT a, b FROM x}\nsql set result fields {n,b}\nsql fetch");
  EXPECT_EQ(ext->counts[kMpxPush], 1);
  EXPECT_EQ(var("b").getbinlen(), 10000);
}

TEST_F(External, ResultDescriptionsAndPassedValuesFollowTheirTarget) {
  ok(start());
  calc("use list lst\nset list columns s,t,n,m,u");
  lsttype* list = listof("lst");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->setlinemax(4), 0);
  S_ResultInfo info;
  info.name = "COLUMN";
  info.type = 8776;
  info.length = 4;
  info.nulls = 1;
  EXPECT_EQ(OneResult(1, &info), 0);
  EXPECT_EQ(OneResult(5, &info), 254) << "beyond the list's last line";
  EXPECT_EQ(lines("lst")[0], "COLUMN|INTEGER|4|0|NULL");
  // Values passed for the defined fields; trailing blanks go when the
  // library says so, except for the kinds that carry other values.
  ok("sql set result fields {u}");
  lib->setSqlstripspaces(1);
  sqlcommandstate::current().loc = here();
  sqlcommandstate::current().trans = threadDMvars::current().currtrans;
  SQLChannel::LockChan(1);
  EXPECT_EQ(PassValue(1, reinterpret_cast<const uint8_t*>("abc   "), 6, 0, 0), 0);
  EXPECT_EQ(chars("u"), "abc");
  EXPECT_EQ(PassValue(1, reinterpret_cast<const uint8_t*>("abc   "), 6, 0, 1001), 0);
  EXPECT_EQ(chars("u"), "abc   ");
  SQLChannel::LockChan(0);
}

}  // namespace
}  // namespace chantest
