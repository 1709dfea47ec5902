// The built-in engine's database access module, loaded from a component
// folder as the program loads it: a session object made as a method's
// variable logs on to a data file, its statements create a table, insert
// rows with bind variables and fetch them into a list.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/iface/client.h"
#include "data/dmanager.h"
#include "engine/tests/progfolder.h"
#include "plugins/cbdam.h"
#include "plugins/compmanager.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

class ZmsqlDam : public roottest::rootfx {
 protected:
  void SetUp() override {
    prog = std::make_unique<enginetest::progfolder>("zmsqldam");
    fs::create_directories(prog->dir / "components");
    fs::copy(fs::path(ZEMRA_DAMS) / "ZMSQLDAM.comp", prog->dir / "components" / "ZMSQLDAM.comp",
             fs::copy_options::recursive);
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    rootfx::SetUp();
    datafile = (prog->dir / "dam.df").string();
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(datafile.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
  }
  void TearDown() override {
    rootfx::TearDown();
    delete gEXTCompManager;
    gEXTCompManager = saved;
    prog.reset();
  }
  roottest::vars session(const std::string& text) {
    return runin(runner(), "set r2 to db.$logon('" + datafile + "','','','')\n" + text,
                 {{"db", kObject}, {"st", kObject}, {"r2", kNumber}, {"x", kInteger}, {"y", kCharacter},
                  {"l", kList}},
                 {{"db", ".ZMSQLDAM.ZMSQLSESS"}});
  }
  std::unique_ptr<enginetest::progfolder> prog;
  EXTCompManager* saved = nullptr;
  std::string datafile;
};

TEST_F(ZmsqlDam, TheModuleLoadsAsASessionLibrary) {
  EXTCompItem* dam = gEXTCompManager->find("ZMSQLDAM", 1, 0, 0);
  ASSERT_NE(dam, nullptr);
  EXPECT_TRUE(dam->isSQLsession());
}

// Logon, a table, rows inserted with bind variables, a fetch into a list,
// logoff: the values travel as values, so a text that looks like SQL is
// stored as it stands.
TEST_F(ZmsqlDam, ASessionRunsStatementsWithBindVariables) {
  const roottest::vars v = session(
      "set st to db.$newstatement('one')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(40))')\n"
      "set x to 7\n"
      "set y to \"'; DROP TABLE t; --\"\n"
      "set code to st.$prepare('INSERT INTO t (a,b) VALUES (@[x],@[y])')\n"
      "set code to code+st.$execute()\n"
      "set x to 8\n"
      "set y to 'plain'\n"
      "set code to code+st.$execute()\n"
      "set code to code+st.$execdirect('SELECT a,b FROM t ORDER BY a')\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.2.b)\n"
      "set msg to concat(db.$state,'/',db.$logoff(),'/',db.$state)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 41) << v.s;
  EXPECT_EQ(v.s, "2/7/'; DROP TABLE t; --/plain");
  EXPECT_EQ(damchannelcount(), 0);
}

// Errors come back as codes (shown by their constants' names): a text that does not parse, an execute with
// nothing prepared, a logon without its texts.
TEST_F(ZmsqlDam, FailuresSetTheStatementsError) {
  const roottest::vars v = session(
      "set st to db.$newstatement('one')\n"
      "set n to st.$prepare('SELEKT nothing')\n"
      "set code to st.$errorcode\n"
      "set s to concat(st.$execute(),'/',st.$errorcode,'/',st.$nativeerrorcode,'/',st.$errortext)\n"
      "set msg to concat(db.$logon(),'/',db.$errorcode)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, -80);
  EXPECT_EQ(v.s, "0/kDamErrNotPrepared/0/execute without a prepared statement");
  EXPECT_EQ(v.msg, "0/kDamErrMissingParameter");
}

}  // namespace
