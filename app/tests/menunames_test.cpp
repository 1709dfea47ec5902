// Menu names: "*" and the title for the built-in menus the end-user
// desktop shows, class names for a library's menu classes; stepping through
// them and finding a menu by its name.

#include "app/menunames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/tqiappfmtinfo.h"
#include "library/wrhead.h"
#include "core/data/lsttype.h"
#include "windows/wrprops.h"
#include "library/tests/libfixture.h"

namespace {

using MenuNames = libtest::libenginefx;

// The classes both tests name: two menu classes and a window class.
void addclasses(tqappfileStd* lib, int32_t& edits, int32_t& files, int32_t& win) {
  ASSERT_EQ(classdir(lib).insert(libtest::nm("edits"), kFmtMenu, edits), 0);
  ASSERT_EQ(classdir(lib).insert(libtest::nm("win"), kFmtWindow, win), 0);
  ASSERT_EQ(classdir(lib).insert(libtest::nm("files"), kFmtMenu, files), 0);
}

TEST_F(MenuNames, BuiltInMenusAndMenuClassesHaveNames) {
  auto lib = make("menunames.lbs");
  int32_t edits = 0, files = 0, win = 0;
  ASSERT_NO_FATAL_FAILURE(addclasses(lib.get(), edits, files, win));
  struct row {
    fmtref menu;
    const char* name;
  };
  const row rows[] = {
      {fmtref{nullptr, 103}, "*File"}, {fmtref{nullptr, 105}, "*Edit"}, {fmtref{nullptr, 113}, "*Window"},
      {fmtref{nullptr, 101}, "*zemra"},
      {fmtref{nullptr, 102}, ""},  // the design desktop's: no name
      {fmtref{nullptr, 99}, ""},   {fmtref{lib.get(), edits}, "edits"},
  };
  for (const row& r : rows) {
    str255 name("junk", kCsetNative);
    getmenuname(r.menu, name);
    EXPECT_EQ(name.view(), r.name) << r.menu.cls;
  }

  // Stepping: the nameable built-in menus in number order, then the end.
  std::vector<int32_t> numbers;
  fmtref ref;
  str255 name;
  while (nextmenuname(nullptr, ref, &name, 0, 0) && numbers.size() < 20) numbers.push_back(ref.cls);
  EXPECT_EQ(numbers, (std::vector<int32_t>{101, 103, 105, 107, 113, 117}));
  EXPECT_EQ(ref.cls, 0);
  EXPECT_TRUE(name.empty());
  // A library's menu classes, none of its other classes.
  std::vector<std::string> classes;
  ref = fmtref{};
  while (nextmenuname(lib.get(), ref, &name, 1, 0) && classes.size() < 20) classes.emplace_back(name.view());
  EXPECT_EQ(classes, (std::vector<std::string>{"edits", "files"}));

  // Finding: "*" names ignore case; class names must be menu classes.
  const locptype at;
  EXPECT_TRUE(findmenuname(at, str255("*edit", kCsetNative), nullptr, ref));
  EXPECT_EQ(ref.app, nullptr);
  EXPECT_EQ(ref.cls, 105);
  EXPECT_FALSE(findmenuname(at, str255("*Tools", kCsetNative), nullptr, ref));  // not nameable
  EXPECT_FALSE(findmenuname(at, str255(), lib.get(), ref));
  EXPECT_TRUE(findmenuname(at, libtest::nm("files"), lib.get(), ref));
  EXPECT_EQ(ref.app, lib.get());
  EXPECT_EQ(ref.cls, files);
  EXPECT_FALSE(findmenuname(at, libtest::nm("win"), lib.get(), ref));
  EXPECT_EQ(ref.app, nullptr);
  lib->close();
}

// A window's menu list names a built-in menu by "*" and its number: its
// menus read show it by its "*" name, beside the menu classes by theirs;
// "*" and a number that is a menu class is that class, and one that names
// no menu reads as it stands. The text read stores back as it was: "*Edit"
// is kept as the menu's number, and no entry is lost.
TEST_F(MenuNames, AWindowsMenusShowBuiltInMenusByName) {
  auto lib = make("windowmenus.lbs");
  int32_t edits = 0, files = 0, win = 0;
  ASSERT_NO_FATAL_FAILURE(addclasses(lib.get(), edits, files, win));
  for (const int32_t cls : {edits, files}) ASSERT_TRUE(cls != 105 && cls != 102 && cls != 999) << cls;
  const fmtref window{lib.get(), win};
  classholder cls(window);
  ASSERT_NE(cls.get(), nullptr);
  ASSERT_TRUE(wrprops::setwmenus(*cls.get(), "*105,*edits,*102,*999,files"));
  const char* names[] = {"*Edit", "edits", "", "", "files"};
  for (int32_t n = 1; n <= 5; ++n) {
    str255 name("junk", kCsetNative);
    EXPECT_TRUE(clsitem::wmenuname(window, n, name)) << n;
    EXPECT_EQ(name.view(), names[n - 1]) << n;
  }
  EXPECT_EQ(wrprops::getwmenustext(*cls.get()), "*Edit,edits,*102,*999,files");
  ASSERT_TRUE(wrprops::setwmenus(*cls.get(), wrprops::getwmenustext(*cls.get())));
  EXPECT_EQ(wrprops::getwmenustext(*cls.get()), "*Edit,edits,*102,*999,files");
  lsttype* list = wrhead::getwmenus(*cls.get());
  ASSERT_NE(list, nullptr);
  str255 kept;
  wrhead::menuline(list, 3, kept);
  EXPECT_EQ(kept.view(), "*102");
  lib->close();
}

}  // namespace
