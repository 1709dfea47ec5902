// The select-object dialog's tree: the object classes of the open
// libraries and the objects of the component libraries, the names it
// gives and finds, and the library-prefix check box.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/tests/progfolder.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/tests/libfixture.h"
#include "plugins/compmanager.h"
#include "plugins/selectobj.h"

namespace {

namespace fs = std::filesystem;

class SelectObj : public libtest::libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("compselect");
    fs::create_directories(prog->dir / "components");
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "sampleobjects.comp", prog->dir / "components" / "sampleobjects.comp",
             fs::copy_options::recursive);
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    shop = make("shop.lbs");
    stock = make("stock.lbs");
    for (const char* n : {"basket", "till", "edited"}) add(shop.get(), n);
    add(stock.get(), "shelf");
    int32_t number = 0;
    ASSERT_EQ(classdir(shop.get()).insert(str255("aWindow", kCsetNative), kFmtWindow, number), 0);
  }
  void TearDown() override {
    delete EXTselectObjects::smSelectObj;
    EXTselectObjects::smDefaultIncludeLibPrefix = 0;
    shop->close();
    stock->close();
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    prog.reset();
    libfx::TearDown();
  }
  int32_t add(tqappfile* lib, const char* name) {
    int32_t number = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name, kCsetNative), kFmtObject, number), 0);
    return number;
  }
  fmtref edited() {
    int32_t number = 0;
    fmtty type = 0;
    classdir(shop.get()).find(str255("edited", kCsetNative), number, type, 1, 1);
    return fmtref{shop.get(), number};
  }
  std::unique_ptr<enginetest::progfolder> prog;
  std::unique_ptr<tqappfileStd> shop, stock;
};

TEST_F(SelectObj, TheTreeHoldsTheObjectClassesAndTheComponentObjects) {
  const fmtref skip = edited();
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "", &skip, 0, 0);
  ASSERT_NE(d, nullptr);
  const EXTselNode& t = d->tree();
  ASSERT_EQ(t.children.size(), 4u);
  EXPECT_EQ(t.children[0]->text, "(none)");
  EXPECT_EQ(t.children[1]->text, "shop objects");
  EXPECT_EQ(t.children[2]->text, "stock objects");
  EXPECT_EQ(t.children[3]->text, "External objects");
  EXPECT_EQ(d->libraryNodes(), 2);
  // The edited class is left out, and so is every class of another kind.
  ASSERT_EQ(t.children[1]->children.size(), 2u);
  EXPECT_EQ(t.children[1]->children[0]->text, "basket");
  EXPECT_EQ(t.children[1]->children[1]->text, "till");
  // A component's object under its group.
  const EXTselNode* group = t.children[3]->child("Samples");
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->child("Counter"), nullptr);
  EXPECT_EQ(d->getClass(group->child("Counter")), ".SampleObjects.Samples\\Counter");
  // An empty name selects the entry for no class, which names nothing.
  EXPECT_EQ(d->current(), t.children[0].get());
  EXPECT_EQ(d->choose(), "");
}

// A class of the dialog's library keeps the box as it was last left; a
// class of another library shows it checked and fixed; the prefix follows.
TEST_F(SelectObj, TheLibraryPrefixFollowsTheCheckBox) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "till", nullptr, 0, 0);
  ASSERT_NE(d->current(), nullptr);
  EXPECT_EQ(d->current()->text, "till");
  EXPECT_FALSE(d->prefixChecked());
  EXPECT_TRUE(d->prefixEnabled());
  EXPECT_EQ(d->choose(), "till");
  d->setPrefixChecked(true);
  EXPECT_EQ(d->choose(), "shop.till");
  // The reused dialog, for a class of the other library.
  EXPECT_EQ(EXTselectObjects::open(shop.get(), "stock.shelf", nullptr, 0, 0), d);
  EXPECT_EQ(d->current()->text, "shelf");
  EXPECT_TRUE(d->prefixChecked());
  EXPECT_FALSE(d->prefixEnabled());
  d->setPrefixChecked(false);
  EXPECT_EQ(d->choose(), "stock.shelf");
  // The box of the own library's classes was remembered as checked: a name
  // given with the library part keeps it so.
  EXPECT_EQ(EXTselectObjects::open(shop.get(), "shop.basket", nullptr, 0, 0)->choose(), "shop.basket");
  // A name not found leaves the current line.
  EXPECT_FALSE(d->findNode("shop.nothing"));
  EXPECT_EQ(d->current()->text, "basket");
}

TEST_F(SelectObj, AnExternalObjectIsFoundAndItsLibraryCanGo) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), ".SampleObjects.Samples\\Counter", nullptr, 0, 0);
  ASSERT_NE(d->current(), nullptr);
  EXPECT_EQ(d->current()->text, "Counter");
  EXPECT_TRUE(d->current()->parent->expanded);
  EXPECT_EQ(d->choose(), ".SampleObjects.Samples\\Counter");
  // The library goes: its nodes leave the reused dialog.
  EXTCompItem* item = gEXTCompManager->find("SampleObjects", 1, 0, 0);
  EXTselectObjects::eciDeleted(item);
  EXPECT_TRUE(d->tree().children.back()->children.empty());
  EXPECT_EQ(d->current(), nullptr);
}

// For a component library's own names: only its objects, no entry for no
// class and no check box, a dialog of its own each time.
TEST_F(SelectObj, ComponentModeListsOneLibrarysObjects) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "SampleObjects", nullptr, 1, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, EXTselectObjects::smSelectObj);
  EXPECT_FALSE(d->prefixVisible());
  ASSERT_EQ(d->tree().children.size(), 1u);
  EXPECT_EQ(d->tree().children[0]->text, "External objects");
  const EXTselNode* counter = d->tree().children[0]->child("Samples")->child("Counter");
  EXPECT_EQ(d->getClass(counter), "Samples\\Counter");
  delete d;
}

}  // namespace
