// The class wizards: a user library's class offered in the store is a
// model of its kind; the wizard dialog lists it, refuses an empty name
// and one in use, and makes a subclass of it under the name typed.

#include <gtest/gtest.h>

#include <string>

#include "ide/tests/browserfx.h"
#include "ide/wizards.h"
#include "ide/cstlibrary.h"
#include "core/iface/appsvc.h"
#include "ide/classbrowserlib.h"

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
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->createNewClass(kFmtWindow);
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

// The messages a dialog shows without a display, by number.
class toldsvc : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { told.push_back(message); }
  std::vector<int32_t> told;
};

TEST_F(Wizards, AKindTheBrowserHidesIsNotMadeFromAModel) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  ASSERT_EQ(lib->setflag(classnamed("new window"), 0x10), 0);
  store->loadFromLibrary(0);
  ASSERT_EQ(openWizardTemplateDialog(b, 24000 + kFmtWindow), 0);
  tqfWizardTemplate* w = tqfWizardTemplate::find();
  ASSERT_NE(w, nullptr);
  w->pick(1);
  // The browser shows every kind but windows.
  const uint32_t all = b->getCurrentLib()->mask();
  b->setVisibleClassMask(all & ~(1u << tqfClassBrowser::fmttyToBit(kFmtWindow)));
  toldsvc svc;
  appservice* was = setappservice(&svc);
  EXPECT_FALSE(w->doCreateClass("Orders")) << "the dialog stays";
  setappservice(was);
  EXPECT_EQ(svc.told, std::vector<int32_t>{15137});
  EXPECT_EQ(classnamed("Orders"), 0);
  b->setVisibleClassMask(all);
  EXPECT_TRUE(w->doCreateClass("Orders"));
  EXPECT_NE(classnamed("Orders"), 0);
}

}  // namespace
