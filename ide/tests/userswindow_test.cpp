// A library's users and passwords window: opened through the library
// item's method for the master only (message 301 otherwise, unless
// quietly), once a library; its entries typed in upper case up to 15
// characters, a stored password kept unless changed, and OK writing what
// changed while Cancel writes nothing.

#include <gtest/gtest.h>

#include <string>

#include "ide/tests/editorfx.h"
#include "ide/userswindow.h"
#include "library/appstore.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class UsersWindow : public editortest::designfx {
 protected:
  void TearDown() override {
    delete tqfModuser::of(host.get());
    designfx::TearDown();
  }
  // The library item's method, answered as a number.
  double openusers(const std::string& parms) { return run("set n to $clib.$openusers(" + parms + ")").n; }
  bool is(short user, const char* password) {
    tqappfileStd* store = tqappfileStd::openstore(host.get());
    return store != nullptr && store->checkuname(user, str255(password, kCsetNative));
  }
  bool hasany(short user) {
    uchar isset = 0;
    str15 ignored;
    host->getuname(user, ignored, &isset);
    return isset != 0;
  }
  static void clicked(tqfModuser* w, int32_t button) {
    for (tqfld* f = w->firstchild(); f; f = f->nextsibling())
      if (f->fieldnumber() == button) w->fieldevent(f, expformfields::kClick, 0);
  }
};

TEST_F(UsersWindow, OnlyTheMasterOpensItOnceALibrary) {
  host->setcuruser(2);
  EXPECT_EQ(openusers(""), 0);
  EXPECT_EQ(svc.shown, (std::vector<int32_t>{301}));
  EXPECT_EQ(openusers("kTrue"), 0) << "refused quietly";
  EXPECT_EQ(svc.shown.size(), 1u);
  EXPECT_EQ(tqfModuser::of(host.get()), nullptr);
  host->setcuruser(0);
  EXPECT_EQ(openusers(""), 1);
  tqfModuser* w = tqfModuser::of(host.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "users and passwords of the library host.lbs");
  // Asked again, the same window comes forward.
  EXPECT_EQ(openusers(""), 1);
  EXPECT_EQ(tqfModuser::of(host.get()), w);
}

// The development environment's library call opens it too, answering
// false.
TEST_F(UsersWindow, TheLibraryCallOpensIt) {
  host->setidelibrary(1);
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,18,$clib)").n, 0);
  EXPECT_NE(tqfModuser::of(host.get()), nullptr);
}

TEST_F(UsersWindow, OKWritesTheChangedPasswordsAndCancelNothing) {
  tqappfileStd* store = tqappfileStd::openstore(host.get());
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->setuname(0, str255("BOSS", kCsetNative)), 0);
  ASSERT_EQ(store->setuname(4, str255("FOUR", kCsetNative)), 0);
  ASSERT_TRUE(tqfModuser::open(host.get(), 0));
  tqfModuser* w = tqfModuser::of(host.get());
  ASSERT_NE(w, nullptr);
  // Typed in lower case, kept in upper case, at most 15 characters, shown
  // as stars.
  tqfExpentry* three = w->entry(3);
  typed(three, "sixteen letters!");
  EXPECT_EQ(three->gettext(), "SIXTEEN LETTERS");
  EXPECT_EQ(three->passwordchar(), '*');
  // The master's stays as it was; user 4's is cleared.
  tqfExpentry* four = w->entry(4);
  EXPECT_FALSE(four->gettext().empty()) << "a stored password shows as kept";
  four->show("");
  wndevents::updateWindows();
  ASSERT_NE(w->getwnd()->window(), nullptr);
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "users_window", golden::tolerance{8, 60}));
  // Cancel writes nothing.
  clicked(w, tqfModuser::kCancel);
  EXPECT_FALSE(hasany(3));
  EXPECT_TRUE(is(4, "FOUR"));
  delete tqfModuser::of(host.get());
  ASSERT_TRUE(tqfModuser::open(host.get(), 0));
  w = tqfModuser::of(host.get());
  typed(w->entry(3), "three");
  w->entry(4)->show("");
  clicked(w, tqfModuser::kOK);
  EXPECT_TRUE(is(3, "THREE"));
  EXPECT_TRUE(is(0, "BOSS")) << "left alone, kept";
  EXPECT_FALSE(hasany(4)) << "cleared, gone";
  EXPECT_FALSE(hasany(5));
}

}  // namespace
