// Opening the place a found item names: the method editor for a hit in the
// methods (with the class on the recent lists), the property inspector for
// the properties of a query class, the class editor for those of a window
// class, and nothing once the library has closed.

#include <gtest/gtest.h>

#include <string>

#include "ide/farfound.h"
#include "ide/propinsp.h"
#include "ide/tests/browserfx.h"
#include "ide/tqfmmenumod.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "platform/tqwnd.h"

namespace {

class FoundItemOpen : public browsertest::ClassBrowser {
 protected:
  void TearDown() override {
    // The editors the tests opened.
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (dynamic_cast<tqfMmenumod*>(w->wfld) || dynamic_cast<tqfWndMod*>(w->wfld)) {
        delete w->wfld;
        w = nullptr;
      }
    ClassBrowser::TearDown();
  }
  fmtref newclass(const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(dynamic_cast<tqappfileStd*>(lib)).insert(str255(name, kCsetNative), type, cls), 0) << name;
    return fmtref{lib, cls};
  }
  template <typename T>
  static T* openeditor() {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* field = dynamic_cast<T*>(w->wfld)) return field;
    return nullptr;
  }
  static bool recent(const fmtref& cls, uchar method) {
    for (const recentclass& r : recentclasses())
      if (r.cls.app == cls.app && r.cls.cls == cls.cls && r.method == method) return true;
    return false;
  }
};

TEST_F(FoundItemOpen, AHitInTheMethodsOpensTheMethodEditor) {
  struct {
    const char* name;
    fmtty type;
    bool methodslist;
  } cases[] = {{"code1", kFmtCode, false}, {"window1", kFmtWindow, true}};
  for (const auto& c : cases) {
    const fmtref cls = newclass(c.name, c.type);
    FARfoundItem item;
    item.setSearchClass(cls);
    item.inmethods = 1;
    item.done |= FARfoundItem::kDoneVariables;
    item.owner = 0;
    item.method = -1;
    item.openForEdit();
    tqfMmenumod* editor = openeditor<tqfMmenumod>();
    ASSERT_NE(editor, nullptr) << c.name;
    EXPECT_EQ(editor->getgroup(), 0) << c.name;
    EXPECT_TRUE(recent(cls, 0)) << c.name;
    EXPECT_EQ(recent(cls, 1), c.methodslist) << c.name;
    EXPECT_EQ(gPropInspector, nullptr);
    delete editor;
  }
}

TEST_F(FoundItemOpen, ClassPropertiesOpenTheInspectorOrTheClassEditorByKind) {
  const fmtref query = newclass("query1", kFmtQuery);
  FARfoundItem item;
  item.setSearchClass(query);
  item.openForEdit();
  EXPECT_NE(gPropInspector, nullptr);
  EXPECT_EQ(openeditor<tqfWndMod>(), nullptr);
  delete gPropInspector;

  const fmtref window = newclass("window2", kFmtWindow);
  item.setSearchClass(window);
  item.openForEdit();
  EXPECT_EQ(gPropInspector, nullptr);
  EXPECT_NE(openeditor<tqfWndMod>(), nullptr);
}

TEST_F(FoundItemOpen, AClosedLibraryOpensNothing) {
  const std::string other = newlib("gone.lbs");
  run("make r refer to $root.$libs.$add('" + other + "',0,'','',code)");
  tqappfile* gone = app->findapp(str255("gone", kCsetNative));
  ASSERT_NE(gone, nullptr);
  int32_t cls = 0;
  ASSERT_EQ(classdir(dynamic_cast<tqappfileStd*>(gone)).insert(str255("code2", kCsetNative), kFmtCode, cls), 0);
  FARfoundItem item;
  item.setSearchClass(fmtref{gone, cls});
  item.inmethods = 1;
  ASSERT_EQ(app->closeapp(gone, 0), 1);
  app->sweepclosed(1);
  ASSERT_FALSE(tqappfile::isvalid(gone));
  const int32_t windows = tqwnd::count();
  item.openForEdit();
  EXPECT_EQ(tqwnd::count(), windows);
  EXPECT_EQ(gPropInspector, nullptr);
  EXPECT_EQ(openeditor<tqfMmenumod>(), nullptr);
}

}  // namespace
