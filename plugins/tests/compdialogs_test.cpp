// The component library window's content: the tree of libraries, the load
// kinds with their pending changes and how storing them reaches the
// library's table and the preferences list, and removing a library; the
// component information window's descriptions.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/notation/classline.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "library/appstore.h"
#include "library/tests/libfixture.h"
#include "plugins/compdialogs.h"
#include "plugins/compmanager.h"
#include "plugins/extliblist.h"
#include "plugins/tests/bundles.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from five bundles in a program folder of its own, four in the first component
// folder and delta in the second, and from an open user library that can hold a table of component
// libraries.
class CompDialogs : public libtest::libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("compdialogs");
    plugtest::makebundle(prog->dir, 0, "a.comp", "alpha");
    plugtest::makebundle(prog->dir, 0, "b.comp", "beta");  // hidden
    plugtest::makebundle(prog->dir, 0, "p.comp", "pictfmt");  // usable at every start by its flag
    plugtest::makebundle(prog->dir, 1, "d.comp", "delta");
    // A bundle is a folder, hence the recursive copy; the bundles made above have already created
    // the components folder it goes into.
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "sampleobjects.comp", prog->dir / "components" / "sampleobjects.comp",
             fs::copy_options::recursive);
    // The manager finds bundles only while loadAll scans the folders, so this comes after the last
    // of them is in place.
    restart();
    lib = make("user.lbs");
  }
  // The manager pointer must end up null: the next SetUp calls restart, which deletes whatever it
  // still points to.
  void TearDown() override {
    lib->close();
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    prog.reset();
    libfx::TearDown();
  }
  // Stands in for a new program start. The items of the old manager go with it, so an item pointer
  // taken earlier must be looked up again with item().
  static void restart() {
    delete gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  static EXTCompItem* item(const char* name) { return gEXTCompManager->find(name, 1, 0, 0); }
  std::unique_ptr<enginetest::progfolder> prog;
  std::unique_ptr<tqappfileStd> lib;
};

TEST_F(CompDialogs, TheTreeGroupsTheLibrariesByFolder) {
  EXTcompLibsWindow w(lib.get());
  const std::vector<EXTcompTreeNode> tree = w.loadCompLibList();
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].text, "Components");
  std::vector<std::string> first;
  for (const EXTcompTreeNode& n : tree[0].children) first.push_back(n.text);
  // beta was loaded too but hides itself, so pictfmt moves up to index 1, which the next check
  // relies on.
  EXPECT_EQ(first, (std::vector<std::string>{"alpha", "pictfmt", "SampleObjects"}));
  EXPECT_TRUE(tree[0].children[1].usable);
  EXPECT_FALSE(tree[0].children[0].usable);
  EXPECT_EQ(tree[1].text, "More components");
  ASSERT_EQ(tree[1].children.size(), 1u);
  EXPECT_EQ(tree[1].children[0].text, "delta");
  // The objects of a library are known once it is usable.
  EXPECT_TRUE(EXTcompLibsWindow::loadCtrlList(item("SampleObjects")).empty());
  item("SampleObjects")->makeUsable();
  str255 object;
  iconescape(1652, object);
  EXPECT_EQ(EXTcompLibsWindow::loadCtrlList(item("SampleObjects")),
            (std::vector<std::string>{"Counter\t" + std::string(object.view())}));
}

// A kind chosen is pending until it is stored: with this library, in the
// library's table; at every start, in the preferences list (the library is
// usable at the next start); not loaded, in neither.
TEST_F(CompDialogs, LoadKindsAreStoredInTheTableOrThePreferences) {
  EXTcompLibsWindow w(lib.get());
  EXPECT_EQ(w.loadKind(item("alpha")), kLoadNot);
  EXPECT_EQ(w.loadKind(item("pictfmt")), kLoadNone);
  // A library usable by its own flag offers no kind to choose, so the change is refused and
  // nothing becomes pending.
  EXPECT_FALSE(w.setLoadType(item("pictfmt"), kLoadWithLib));
  ASSERT_TRUE(w.setLoadType(item("alpha"), kLoadWithLib));
  ASSERT_TRUE(w.setLoadType(item("delta"), kLoadAtStartup));
  // The window answers with the pending kind before the stored one, while the library's table is
  // still untouched.
  EXPECT_EQ(w.loadKind(item("alpha")), kLoadWithLib);
  EXPECT_EQ(EXTliblist::of(lib.get())->findLib("alpha"), nullptr) << "pending only";
  ASSERT_EQ(w.storeCompLibs(), 0);
  EXPECT_NE(EXTliblist::of(lib.get())->findLib("alpha"), nullptr);
  // Storing "with this library" makes alpha usable at once; delta, chosen for every start, is
  // checked for that only after the restart.
  EXPECT_NE(item("alpha")->flags() & kCompUsable, 0);
  EXPECT_TRUE(item("delta")->inZemraPrefs());
  EXPECT_EQ(w.loadKind(item("delta")), kLoadAtStartup);
  restart();
  EXPECT_NE(item("delta")->flags() & kCompUsable, 0);
  // Only the preferences are applied by a start. alpha's entry is still in the library's table,
  // which is why its kind reads as before below.
  EXPECT_EQ(item("alpha")->flags() & kCompUsable, 0);
  EXTcompLibsWindow again(lib.get());
  EXPECT_EQ(again.loadKind(item("alpha")), kLoadWithLib);
  // Not loaded takes it out of both.
  again.setLoadType(item("alpha"), kLoadNot);
  // Pending changes are kept one per library: delta is set twice and the last choice wins, so
  // alpha and delta make 2 names, not 3.
  again.setLoadType(item("delta"), kLoadAtStartup);
  again.setLoadType(item("delta"), kLoadNot);
  ASSERT_EQ(again.pending().names().size(), 2u);
  ASSERT_EQ(again.storeCompLibs(), 0);
  EXPECT_EQ(EXTliblist::of(lib.get())->findLib("alpha"), nullptr);
  EXPECT_FALSE(item("delta")->inZemraPrefs());
}

// The load count decides: one outstanding load blocks the removal, and giving it back brings the
// count to 0 and allows it. Afterwards the library is looked up by name, as the old pointer may no
// longer be used.
TEST_F(CompDialogs, ALibraryInUseIsNotRemoved) {
  EXTcompLibsWindow w(lib.get());
  EXTCompItem* alpha = item("alpha");
  ASSERT_TRUE(alpha->load());
  EXPECT_FALSE(w.uninstallCompLib(alpha));
  EXPECT_NE(item("alpha"), nullptr);
  alpha->unload(0);
  EXPECT_TRUE(w.uninstallCompLib(alpha));
  EXPECT_EQ(item("alpha"), nullptr);
}

TEST_F(CompDialogs, ElementsAreDescribedWithTheirTypesAndParameters) {
  fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "samplegauge.comp", prog->dir / "components" / "samplegauge.comp",
           fs::copy_options::recursive);
  // The gauge bundle was added after SetUp had scanned the folders, so a second scan is needed to
  // find it.
  restart();
  EXTCompItem* gauge = item("SampleGauge");
  ASSERT_NE(gauge, nullptr);
  gauge->makeUsable();
  EXTCompElement* e = gauge->findElementList(2000, 0, 1);
  ASSERT_NE(e, nullptr);
  const std::string integer = EXTcompLibsWindow::getDataString(kExtTypeInteger);
  EXPECT_EQ(EXTcompLibsWindow::loadText(gauge, e->first(kElemProperties), kElemProperties),
            "the property gaugevalue holds a value of type " + integer + "\n\"The value the gauge shows\"");
  // A method's text starts with its return type and puts an optional parameter in brackets; the
  // event below has no return type and its parameter is required.
  EXPECT_EQ(EXTcompLibsWindow::loadText(gauge, e->first(kElemMethods), kElemMethods),
            integer + " bump([" + integer + " pAmount])\n\"Adds 1, or the amount given, and returns the new value\"");
  EXPECT_EQ(EXTcompLibsWindow::loadText(gauge, e->first(kElemEvents), kElemEvents),
            "evFull(" + integer + " pValue)\n\"The value reached the maximum\"");
  EXPECT_EQ(EXTcompLibsWindow::getDataString(20), "NONE");
  EXPECT_EQ(integer, "INTEGER");
  // A code without a name of its own, such as 99, still gets a text rather than an empty string.
  EXPECT_EQ(EXTcompLibsWindow::getDataString(99), "OTHER");
}

}  // namespace
