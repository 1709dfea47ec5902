// The attributes of an open window instance as methods reach them through
// its notation item: the title calculation and the title it shows, its
// place and size, whether it shows, the show, minimise, maximise and close
// methods; and the objects of a window class and of an open window found
// by number.

#include <gtest/gtest.h>

#include <string>

#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"

namespace {

using namespace windowstest;

class WindowAttributes : public fieldsfx {
 protected:
  struct step {
    std::string expr;
    std::string expected;
  };
  // Each expression in turn, with the error code it leaves (0: none).
  void runall(std::initializer_list<step> steps) {
    for (const step& s : steps) {
      const roottest::vars v = run("set #ERRCODE to 0\nset s to " + s.expr + "\nset code to #ERRCODE");
      EXPECT_EQ(v.s, s.expected) << s.expr;
      EXPECT_EQ(v.code, 0) << s.expr << ": " << v.msg;
    }
  }
  static qrect rectof(tqfWndopen* w) {
    qrect r;
    w->getwnd()->getwrect(r);
    return r;
  }
};

// The title is a calculation: it reads back as the text it was given, and
// the window shows its value. A text that is no calculation changes
// nothing and fails with the calculation's error.
TEST_F(WindowAttributes, TheTitleIsACalculationTheWindowShowsTheValueOf) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string at = "$root.$windows.w1.$title";
  runall({
      {at, ""},
      {at + ".$canassign()", "1"},
      {at + ".$assign('concat(\"ab\",\"cd\")')", "1"},
      {at, "concat(\"ab\",\"cd\")"},
  });
  EXPECT_EQ(w->getwnd()->gettitle(), "abcd");
  // Refused, by either form of assignment, with the calculation's own
  // error: a plain word is a name that is not found. Dropped without a
  // word, the method could not tell its title was never set.
  struct refused {
    std::string lines;
    int32_t code;  // 0: any error
  };
  for (const refused& r : {refused{"set s to " + at + ".$assign('concat(')", 0},
                           refused{"set s to " + at + ".$assign('Hi')", 835},
                           refused{"set " + at + " to 'Hi'", 835}}) {
    const roottest::vars bad = run("set #ERRCODE to 0\nset s to ''\n" + r.lines + "\nset code to #ERRCODE");
    EXPECT_NE(bad.s, "1") << r.lines;
    if (r.code != 0)
      EXPECT_EQ(bad.code, r.code) << r.lines;
    else
      EXPECT_NE(bad.code, 0) << r.lines;
    runall({{at, "concat(\"ab\",\"cd\")"}});
    EXPECT_EQ(w->getwnd()->gettitle(), "abcd");
  }
}

// Top and left are the window's place on the screen below the menu bar;
// height and width its size. A size of 0 or less is refused and leaves
// the window as it was.
TEST_F(WindowAttributes, PlaceAndSizeMoveAndSizeTheWindow) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qrect screen;
  GDIgetScreenRect(kScreenLessTop | kScreenLessLeft, &screen);
  const std::string at = "$root.$windows.w1.";
  runall({
      {at + "$top.$assign(40)", "1"},
      {at + "$left.$assign(30)", "1"},
      {at + "$height.$assign(200)", "1"},
      {at + "$width.$assign(300)", "1"},
      {at + "$top", "40"},
      {at + "$left", "30"},
      {at + "$height", "200"},
      {at + "$width", "300"},
      {at + "$width.$canassign()", "1"},
  });
  qrect r = rectof(w);
  EXPECT_EQ(r.top, screen.top + 40);
  EXPECT_EQ(r.left, screen.left + 30);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(r.right - r.left, 300);
  // Moving keeps the size.
  runall({{at + "$top.$assign(10)", "1"}, {at + "$height", "200"}});
  for (const char* size : {"$height", "$width"})
    for (const char* value : {"0", "-5"}) runall({{at + size + ".$assign(" + value + ")", "0"}});
  runall({{at + "$height", "200"}, {at + "$width", "300"}});
}

// The window's sides are 16-bit on the platform: a place or size that puts
// an edge beyond them is refused and the window stays as it was, whatever
// 32-bit number the method gives (the arithmetic never overflows). An edge
// just inside is taken.
TEST_F(WindowAttributes, APlaceOrSizeBeyondTheCoordinatesIsRefused) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qrect screen;
  GDIgetScreenRect(kScreenLessTop | kScreenLessLeft, &screen);
  const std::string at = "$root.$windows.w1.";
  runall({{at + "$top.$assign(40)", "1"}, {at + "$left.$assign(30)", "1"},
          {at + "$height.$assign(200)", "1"}, {at + "$width.$assign(300)", "1"}});
  const qrect before = rectof(w);
  for (const char* att : {"$top", "$left", "$height", "$width"}) {
    for (const char* value : {"2147483647", "-2147483648", "32767", "40000"}) {
      // A size of -2147483648 is refused as any size of 0 or less is.
      runall({{at + att + ".$assign(" + value + ")", "0"}});
      const qrect r = rectof(w);
      EXPECT_EQ(r.top, before.top) << att << " " << value;
      EXPECT_EQ(r.left, before.left) << att << " " << value;
      EXPECT_EQ(r.bottom, before.bottom) << att << " " << value;
      EXPECT_EQ(r.right, before.right) << att << " " << value;
    }
  }
  runall({{at + "$top", "40"}, {at + "$left", "30"}, {at + "$height", "200"}, {at + "$width", "300"}});
  // The greatest edge the rectangle holds.
  const int32_t widest = tqwnd::kGreatestCoord - before.left;
  const int32_t farthest = tqwnd::kGreatestCoord - 200 - screen.top;
  runall({{at + "$width.$assign(" + std::to_string(widest) + ")", "1"},
          {at + "$width", std::to_string(widest)},
          {at + "$top.$assign(" + std::to_string(farthest) + ")", "1"},
          {at + "$top", std::to_string(farthest)},
          {at + "$top.$assign(" + std::to_string(farthest + 1) + ")", "0"},
          {at + "$height", "200"}});
  EXPECT_EQ(rectof(w).bottom, tqwnd::kGreatestCoord);
}

// A window shows once open; it is neither minimised nor maximised, and the
// methods that would make it so answer false. Its start field reads back.
TEST_F(WindowAttributes, StatesAndTheStartField) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string at = "$root.$windows.w1.";
  runall({
      {at + "$visible", "1"},
      {at + "$visible.$canassign()", "0"},
      {at + "$minimized", "0"},
      {at + "$maximized", "0"},
      {at + "$minimize()", "1"},
      {at + "$minimized", "1"},
      {at + "$show()", "1"},
      {at + "$minimized", "0"},
      // The class's windows have no zoom box: the window shows, unzoomed.
      {at + "$maximize()", "0"},
      {at + "$maximized", "0"},
      {at + "$startfield.$assign(2)", "1"},
      {at + "$startfield", "2"},
      {at + "$enterdata.$canassign()", "1"},
  });
  EXPECT_EQ(open("w1") != nullptr ? tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0)->GetStartField() : 0,
            2);
}

// Show brings the window in front of the others.
TEST_F(WindowAttributes, ShowBringsTheWindowToTheFront) {
  tqfWndopen* first = open("w1");
  tqfWndopen* second = open("w2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), second->getwnd());
  runall({{"$root.$windows.w1.$show()", "1"}});
  EXPECT_EQ(tqwnd::topWindow(), first->getwnd());
}

// Close closes the window, from outside it and from its own method
// through the current window.
TEST_F(WindowAttributes, CloseClosesTheWindow) {
  ASSERT_NE(open("w1"), nullptr);
  runall({{"$root.$windows.w1.$close()", "1"}});
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);

  method(win, 0, "$shut", "Return $cwind.$close()");
  ASSERT_NE(open("w2"), nullptr);
  runall({{"$root.$windows.w2.$shut()", "1"}});
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w2", kCsetNative), 0), nullptr);
}

// A number below the first ident names the field record of that number
// of a window class, and the field of that number of an open window; an
// ident names the field of that ident. Only a member of the group is
// found: a field inside a container is in the container's group.
TEST_F(WindowAttributes, ObjectsAreFoundByNumberAndByIdent) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string groups[] = {"$clib.$classes.Win.$objs", "$root.$windows.w1.$objs"};
  for (const std::string& objs : groups)
    runall({
        {objs + ".1.$name", "fa"},
        {objs + ".2.$name", "fb"},
        {objs + ".1002.$name", "fb"},
    });
  runall({{"$root.$windows.w1.$objs.3.$objs.4.$name", "inner"}});
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.3.$objs.1.$name").s, "") << "fa is not in the box";
  for (const std::string& objs : groups)
    for (const char* none : {".4", ".9", ".1009"}) {
      const roottest::vars v = run("set s to " + objs + none + ".$name");
      EXPECT_EQ(v.s, "") << objs << none;
    }
}


}  // namespace

namespace {

// The window's kind and style read as its platform window has them, and
// saving the window writes that style back to its class.
TEST_F(WindowAttributes, TheWindowsKindAndStyleReadAsItHasThem) {
  constexpr int32_t kKindDocument = 0;
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), kKindDocument | tqwnd::kStyleCloseBox | tqwnd::kStyleZoomBox, 0));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string at = "$root.$windows.w1.";
  runall({
      {at + "$windowkind", "kWindowKind0"},
      {at + "$closebox", "1"},
      {at + "$zoombox", "1"},
      {at + "$growbox", "0"},
      {at + "$collapsebox", "0"},
  });
  // Saved, the class keeps the style; the window's own enter-data state
  // goes with it.
  w->setedenabled(1);
  classholder cls(fmtref{host.get(), win});
  ASSERT_TRUE(wrprops::setwsty(*cls.get(), 0, 0));
  w->udSaveWindow(*cls.get());
  int32_t style = 0;
  uint32_t flags = 0;
  wrprops::getwsty(*cls.get(), style, flags);
  EXPECT_EQ(style, kKindDocument | tqwnd::kStyleCloseBox | tqwnd::kStyleZoomBox | 0x2000);
  run("close window w1");
}

}  // namespace

namespace {

// Redrawing the window shows its fields' data again, unless its first
// parameter says not to.
TEST_F(WindowAttributes, RedrawingTheWindowShowsItsFieldsDataAgain) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  run("set $clib.$classes.Win.$cvars.v to 5");
  runall({{"$root.$windows.w1.$redraw(kFalse)", "1"}});
  EXPECT_NE(shown(w, kFa), 5);
  runall({{"$root.$windows.w1.$redraw()", "1"}});
  EXPECT_EQ(shown(w, kFa), 5);
  run("close window w1");
}

}  // namespace
