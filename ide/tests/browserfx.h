#pragma once
// The fixture of the development environment's browser tests: the program
// in development mode, a library "shop" opened as users open them, the
// questions answered yes (or no), field events run at once; the browsers,
// the inspector, the store and the trees closed afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "core/util/keys.h"
#include "fields/tqfld.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/idetrees.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace browsertest {

class ClassBrowser : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The development environment's browser: the program in development
    // mode.
    wasRuntime = rtflag0;
    rtflag0 = 0;
    rootfx::SetUp();
    WND_init();
    // The host's methods may call the development environment's operations.
    host->setidelibrary(1);
    const std::string listed = newlib("shop.lbs");
    run("make r refer to $root.$libs.$add('" + listed + "',0,'','',code)");
    lib = app->findapp(str255("shop", kCsetNative));
    ASSERT_NE(lib, nullptr);
    setnoyesanswer([](int32_t) { return sYes; });
    wasAtOnce = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
  }
  void TearDown() override {
    setnoyesanswer(nullptr);
    tqfld::smSendEventsAtOnce = wasAtOnce;
    delete gPropInspector;
    while (tqfClassBrowser::smBrowserList) delete tqfClassBrowser::smBrowserList;
    for (const int32_t kind : {tqfComponentStore::kKind, tqfInheritanceTree::kKind, tqfNotationInspector::kKind})
      while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
    rootfx::TearDown();
    rtflag0 = wasRuntime;
  }
  // A browser at the class list of the shop library.
  tqfClassBrowser* classlist() {
    auto* b = new tqfClassBrowser(lib);
    EXPECT_EQ(b->level(), 1);
    return b;
  }
  static std::vector<std::string> names(tqfClassBrowser* b) {
    std::vector<std::string> out;
    for (const cbrclass& c : b->currentLib()->visible()) out.emplace_back(c.name.view());
    return out;
  }
  static std::string status(tqfClassBrowser* b) { return b->status()->text(); }
  // A key pressed and let go at the focus field.
  static void press(qkey k) {
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    wndevents::updateWindows();
  }
  static void press(vchar vk, uchar control = 0) { press(makekey(vk, 0, 0, control)); }
  static void typed(const std::string& text) {
    for (char ch : text) press(makekey(static_cast<uchar>(ch), 0, 0, 0));
  }
  int32_t classnamed(const char* name) {
    int32_t n = 0;
    fmtty t = 0;
    return lib->find(str255(name, kCsetNative), n, t, 1, 1) ? n : 0;
  }
  tqappfile* lib = nullptr;
  uchar wasAtOnce = 0;
  uchar wasRuntime = 1;
  static inline bool sYes = true;
};

}  // namespace browsertest
