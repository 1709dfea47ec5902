// The library import and export work for: the top library, passed over
// while it is open privately for a task.

#include "app/tests/rootfixture.h"
#include "engine/method/libshell.h"

namespace {

using ImportLibrary = roottest::rootfx;

TEST_F(ImportLibrary, ATaskPrivateLibraryIsPassedOver) {
  EXPECT_EQ(gIMEgetLibrary(), nullptr) << "no library open";
  make("first.lbs")->close();
  make("second.lbs")->close();
  tqappfile* first = nullptr;
  tqappfile* second = nullptr;
  ASSERT_EQ(app->openapp(first, libtest::nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(gIMEgetLibrary(), first);
  ASSERT_EQ(app->openapp(second, libtest::nm(path("second.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
            0);
  tqappfile* const top = app->topapp();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(gIMEgetLibrary(), top);
  // Private for a task: the other library is worked for, or none.
  top->setprivate(appinst::builtintask);
  tqappfile* const other = top == first ? second : first;
  EXPECT_EQ(gIMEgetLibrary(), other);
  other->setprivate(appinst::builtintask);
  EXPECT_EQ(gIMEgetLibrary(), nullptr);
  first->setprivate(nullptr);
  second->setprivate(nullptr);
}

}  // namespace
