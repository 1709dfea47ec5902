// An old-style external loaded from the externals folder of a program
// folder and called by the external commands of method text: it reads its
// parameters and writes a variable through the jump table; its codes set
// the flag or end the method.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/tests/progfolder.h"
#include "plugins/oldext.h"

namespace {

namespace fs = std::filesystem;

class OldExternal : public roottest::rootfx {
 protected:
  void SetUp() override {
    prog = std::make_unique<enginetest::progfolder>("oldext");
    str255 folder;
    rstr(330, folder);
    const fs::path dir = prog->dir / std::string(folder.view());
    fs::create_directories(dir);
    fs::copy(fs::path(ZEMRA_EXTERNALS) / "sampleext.comp", dir / "sampleext.comp", fs::copy_options::recursive);
    oldext::rescan();
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    oldext::rescan();
    prog.reset();
  }
  std::unique_ptr<enginetest::progfolder> prog;
};

// Loaded by a method, called with a text and a variable, and let go when
// the method ends; its codes below 100 only set the flag.
TEST_F(OldExternal, AMethodLoadsCallsAndUnloadsIt) {
  const roottest::vars v = run(
      "load external sampleext\n"
      "set n to #F\n"
      "external call sampleext ('abc',msg)\n"
      "set code to #F\n"
      "external call sampleext ('no',s)\n"
      "set n to n*10+#F\n"
      "external call nosuch ('abc',s)\n"
      "set n to n*10+#F");
  EXPECT_EQ(v.msg, "ABC/2");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.n, 100);
  ExtListItem* item = oldext::items().empty() ? nullptr : oldext::items()[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name, "SAMPLEEXT");
  // Loaded, called twice, unloaded when the method ended.
  EXPECT_FALSE(item->loaded);
  EXPECT_EQ(item->kept, 4);
}

// A code of 100 or more ends the method with that error.
TEST_F(OldExternal, ALargeCodeEndsTheMethod) {
  const roottest::vars v = run(
      "set n to 1\n"
      "external call sampleext ('fail',s)\n"
      "set n to 2");
  EXPECT_EQ(v.n, 1);
}

// An external that asks to go is unloaded right after its call.
TEST_F(OldExternal, AnExternalMayAskToBeUnloaded) {
  run("external call sampleext ('bye',s)");
  ExtListItem* item = oldext::items().empty() ? nullptr : oldext::items()[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->loaded);
  // Loaded for the call, called, and unloaded after it.
  EXPECT_EQ(item->kept, 3);
}

}  // namespace
