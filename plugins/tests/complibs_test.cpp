// The root's group of component libraries ($complibs) and the library
// items it hands out, over libraries the manager loaded from real bundles,
// read by method lines.

#include <string>

#include "engine/tests/flowfixture.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/valpass.h"
#include "plugins/compmanager.h"
#include "plugins/tqiextcomp.h"
#include "plugins/tests/bundles.h"

using namespace flowtest;

namespace {

class CompLibs : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    prog = std::make_unique<enginetest::progfolder>("complibs");
    // a.comp: alpha; b.comp: beta, which hides itself; c.comp: delta.
    plugtest::makebundle(prog->dir, 0, "a.comp", "alpha");
    plugtest::makebundle(prog->dir, 0, "b.comp", "beta");
    plugtest::makebundle(prog->dir, 0, "c.comp", "delta");
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  void TearDown() override {
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    traceClear();
    prog.reset();
    FlowFixture::TearDown();
  }
  // The text s after running the method text.
  std::string textafter(const std::string& method) {
    EXPECT_EQ(storetext(1, method), "") << method;
    resetvars();
    EXPECT_EQ(run(1, false), 0) << method << ": " << std::string(lasttext.view());
    return text("s");
  }
  double numafter(const std::string& method) {
    EXPECT_EQ(storetext(1, method), "") << method;
    resetvars();
    EXPECT_EQ(run(1, false), 0) << method << ": " << std::string(lasttext.view());
    return num("a");
  }
  std::unique_ptr<enginetest::progfolder> prog;
};

TEST_F(CompLibs, TheGroupWalksTheShownLibrariesAndFindsEveryOneByName) {
  ASSERT_EQ(gEXTCompManager->first()->next()->libname(), "beta");
  struct {
    const char* text;
    const char* want;
  } const cases[] = {
      {"set s to $root.$complibs.$first().$name", "alpha"},
      // The hidden library is passed over by next.
      {"set s to $root.$complibs.$next($root.$complibs.$first()).$name", "delta"},
      {"set s to $root.$complibs.$next($root.$complibs.$findname('delta')).$name", ""},
      // Found by name hidden or not, the name exact, case included.
      {"set s to $root.$complibs.$findname('beta').$name", "beta"},
      {"set s to $root.$complibs.$findname('BETA').$name", ""},
      {"set s to $root.$complibs.$next($root.$complibs.$findname('beta')).$name", "delta"},
      // Nothing is found by ident; next of something that is no library
      // item finds nothing.
      {"set s to $root.$complibs.$findident(1).$name", ""},
      {"set s to $root.$complibs.$next($root).$name", ""},
      // The library item's own answers.
      {"set s to $root.$complibs.$findname('alpha').$info", "2.3"},
      {"set s to $root.$complibs.$findname('beta').$info", "1.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(textafter(c.text), c.want) << c.text;
  EXPECT_EQ(textafter("set s to $root.$complibs.$findname('delta').$folderpath"),
            (prog->dir / "components" / "c.comp").string());
  // The common list methods walk through first and next: the hidden
  // library is not counted.
  EXPECT_EQ(numafter("set a to $root.$complibs.$count()"), 2);
  EXPECT_EQ(numafter("set a to $root.$complibs.$findname('alpha').$ident"), 0x5150);
  EXPECT_EQ(numafter("set a to $root.$complibs.$first().$ident=$root.$complibs.$findname('alpha').$ident"), 1);
}

// A library item whose library the manager has let go reads as one
// without a library: it sets nothing and nothing is walked from it.
TEST_F(CompLibs, AnItemOutlivingItsLibraryHasNone) {
  EXTCompItem* alpha = gEXTCompManager->find("alpha", 1, 0, 0);
  ASSERT_NE(alpha, nullptr);
  const locptype none;
  std::unique_ptr<tqiEXTCompLib> item(tqiEXTCompLib::make(none, alpha, nullptr, 0));
  EXPECT_EQ(item->library(), alpha);
  delete gEXTCompManager;
  gEXTCompManager = new EXTCompManager();
  EXPECT_EQ(item->library(), nullptr);
  valpasstype vp(item.get(), none, nullptr, 0);
  fldval result;
  result.setlong(7);
  EXPECT_TRUE(item->value1(1, 0, 0, vp, result));
  EXPECT_EQ(result.getlong(nullptr), 7);
  EXPECT_EQ(complibs().nextshown(alpha), nullptr);
}

}  // namespace
