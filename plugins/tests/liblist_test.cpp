// The component libraries a library names in its table #EXTCOMPLIBS: read
// when the library opens (a library without one is left as it is), each
// named library made usable, names without a library kept.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/strxxx.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "library/appstore.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "plugins/compmanager.h"
#include "plugins/extliblist.h"
#include "plugins/tests/bundles.h"

namespace {

class LibList : public libtest::libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("compliblist");
    plugtest::makebundle(prog->dir, 0, "a.comp", "alpha");
    plugtest::makebundle(prog->dir, 0, "b.comp", "beta");
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  void TearDown() override {
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    prog.reset();
    libfx::TearDown();
  }
  static std::vector<uchar> table(tqappfile* lib) {
    std::vector<uchar> area;
    uchar kind = 0;
    EXPECT_TRUE(getsystablearea(lib, str255("#EXTCOMPLIBS", kCsetNative), 3, area, kind));
    EXPECT_EQ(kind, 3);
    return area;
  }
  std::unique_ptr<enginetest::progfolder> prog;
};

TEST_F(LibList, ALibraryOpensWithTheNamesOfItsTable) {
  auto lib = make("first.lbs");
  ASSERT_TRUE(lib->isopen());
  EXTliblist* list = EXTliblist::of(lib.get());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->names().empty());
  int32_t number = -1;
  EXPECT_EQ(findsystable(lib.get(), str255("#EXTCOMPLIBS", kCsetNative), number), 1) << "no table is made";
  ASSERT_EQ(list->saveToApplication(lib.get()), 0);
  EXPECT_EQ(table(lib.get()), (std::vector<uchar>{0, 0, 0, 0}));
  // Two names, one of them twice, and one no library has.
  list = EXTliblist::of(lib.get());
  EXTliblist pending(false);
  for (const char* n : {"alpha", "missing", "alpha"}) pending.addLib(n);
  EXPECT_EQ(gEXTCompManager->find("alpha", 1, 0, 0)->flags() & kCompUsable, 0) << "a pending list loads nothing";
  ASSERT_EQ(pending.saveToApplication(lib.get()), 0);
  EXPECT_EQ(table(lib.get()), (std::vector<uchar>{0, 0, 0, 3, 5, 'a', 'l', 'p', 'h', 'a', 7, 'm', 'i', 's', 's',
                                                  'i', 'n', 'g', 5, 'a', 'l', 'p', 'h', 'a'}));
  lib->close();
  EXPECT_EQ(EXTliblist::of(lib.get()), nullptr);
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "first.lbs"), 0);
  list = EXTliblist::of(&again);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->names().size(), 3u);
  EXPECT_TRUE(list->madeUsable());
  EXPECT_NE(gEXTCompManager->find("alpha", 1, 0, 0)->flags() & kCompUsable, 0);
  EXPECT_EQ(gEXTCompManager->find("beta", 1, 0, 0)->flags() & kCompUsable, 0);
  EXPECT_NE(list->findLib("missing"), nullptr);
  list->delLib("alpha");
  ASSERT_EQ(list->names().size(), 2u);
  EXPECT_EQ(list->names()[0].name, "missing");
  EXPECT_EQ(list->names()[1].name, "alpha");
  again.close();
}

// A table cut short keeps the names it holds whole; one shorter than its
// count is no table.
TEST_F(LibList, ATableIsReadAsFarAsItGoes) {
  EXTliblist list(false);
  const uint8_t cut[] = {0, 0, 0, 2, 4, 'b', 'e', 't', 'a', 9, 'x'};
  EXPECT_TRUE(list.unpackTable(cut, sizeof cut));
  ASSERT_EQ(list.names().size(), 1u);
  EXPECT_EQ(list.names()[0].name, "beta");
  EXPECT_FALSE(list.unpackTable(cut, 3));
  EXPECT_EQ(list.names().size(), 1u);
}

}  // namespace
