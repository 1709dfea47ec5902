// The class wizards: a user library's class offered in the store is a
// model of its kind; the wizard dialog lists it, refuses an empty name
// and one in use, and makes a subclass of it under the name typed.

#include <gtest/gtest.h>

#include <string>

#include "ide/tests/browserfx.h"
#include "ide/wizards.h"
#include "plugins/cstlibrary.h"

namespace {

class Wizards : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    store = gCSTlibrary = new CSTlibrary();
  }
  void TearDown() override {
    while (tqfWizardTemplate* w = tqfWizardTemplate::find()) delete w;
    delete store;
    gCSTlibrary = nullptr;
    ClassBrowser::TearDown();
  }
  CSTlibrary* store = nullptr;
};

TEST_F(Wizards, AUserClassOfferedInTheStoreIsAModelOfItsKind) {
  tqfClassBrowser* b = classlist();
  b->newclass(kFmtWindow);
  b->endname(false);
  b->newclass(kFmtWindow);
  b->endname(false);
  // Two window classes offered in the store (listed, first one a template).
  ASSERT_EQ(lib->setflag(classnamed("new window"), 0x10 | 0x100), 0);
  ASSERT_EQ(lib->setflag(classnamed("new window 1"), 0x10), 0);
  store->loadFromLibrary(0);
  ASSERT_EQ(openWizardTemplateDialog(b, 24000 + kFmtWindow), 0);
  tqfWizardTemplate* w = tqfWizardTemplate::find();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "new Window class");
  ASSERT_FALSE(w->models(tqfWizardTemplate::kUserClasses).empty());
  EXPECT_EQ(w->shown(), tqfWizardTemplate::kUserClasses);
  w->pick(1);
  EXPECT_FALSE(w->doCreateClass("")) << "an empty name keeps the dialog";
  EXPECT_FALSE(w->doCreateClass("new window 1")) << "so does a name in use";
  EXPECT_TRUE(w->doCreateClass("Orders"));
  const int32_t made = classnamed("Orders");
  ASSERT_NE(made, 0);
  fmtref super{nullptr, 0};
  str255 name;
  lib->getsuperclass(made, super, &name);
  EXPECT_EQ(std::string(name.view()),
            std::string(w->models(tqfWizardTemplate::kUserClasses)[0].entry.name.view()));
  EXPECT_EQ(b->currentclass().cls, made) << "the browser shows the new class";
}

}  // namespace
