// The containers a path names: from a method of a window class (or of one
// of its fields) $cwind and $cinst are the open window the method runs in,
// $cclass, $cmethod and $clib its class, method and library; further down
// a path an item's containers are answered by the objects above it. From a
// method that runs in no window, $cwind is a null reference.

#include <gtest/gtest.h>

#include <string>

#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

class ContainerAttributes : public fieldsfx {
 protected:
  // What path gives from a new method of the window class (named by
  // lastmethod), and from the runner (outside the window).
  std::string inwindow(const std::string& path) {
    lastmethod = "$where" + std::to_string(++methods);
    method(win, 0, lastmethod.c_str(), "Return " + path);
    return run("set s to $root.$windows.w1." + lastmethod + "()").s;
  }
  std::string outside(const std::string& path) { return run("set s to " + path).s; }
  // The full name of the item a path reaches: from a method of the window,
  // and from outside it. A container further down a path is an attribute
  // of the object above: called, it gives the container, and the path goes
  // on from there.
  std::string reachedinwindow(const std::string& path) { return inwindow(path + ".$fullname"); }
  std::string reached(const std::string& path) { return outside(path + ".$fullname"); }

  int methods = 0;
  std::string lastmethod;
};

// Each path from a method of the window must reach the item that a path
// from outside names; they are compared by the full names of the items
// references made from them name.
TEST_F(ContainerAttributes, AWindowsMethodReachesItsContainers) {
  ASSERT_NE(open("w1"), nullptr);
  ASSERT_NE(open("w2"), nullptr);
  const std::string w1 = reached("$root.$windows.w1");
  ASSERT_FALSE(w1.empty());
  ASSERT_NE(w1, reached("$root.$windows.w2"));
  struct reach {
    std::string path;
    std::string item;  // the full name of the item it must reach
  };
  const reach cases[] = {
      {"$cwind", w1},
      {"$cinst", w1},
      {"$root.$cwind", w1},
      {"$cwind.$objs.fa", reached("$root.$windows.w1.$objs.fa")},
      {"$cwind.$objs.fa.$cwind()", w1},
      {"$cwind.$objs.box.$objs.inner.$cinst()", w1},
      {"$cwind.$objs.fa.$container()", w1},
      {"$cwind.$objs.fa.$cwind().$objs.fb", reached("$root.$windows.w1.$objs.fb")},
  };
  for (const reach& c : cases) EXPECT_EQ(reachedinwindow(c.path), c.item) << c.path;
  // The class and library: their names and what they hold.
  EXPECT_EQ(inwindow("$cclass.$name"), "Win");
  EXPECT_EQ(inwindow("$cclass.$objs.fb.$name"), "fb");
  EXPECT_EQ(inwindow("$clib.$classes.Win.$name"), "Win");
  EXPECT_EQ(inwindow("$cmethod.$name"), lastmethod);
  EXPECT_EQ(inwindow("$cmethod.$cmethod().$name"), lastmethod);
  // The method and the instance answer their class and library.
  EXPECT_EQ(inwindow("$cmethod.$cclass().$name"), "Win");
  EXPECT_EQ(inwindow("$cinst.$cclass().$name"), "Win");
  // Further down a path a container is its object, called or not: its
  // name is the object's, not the attribute's.
  EXPECT_EQ(inwindow("$cinst.$cclass.$name"), "Win");
  EXPECT_EQ(inwindow("$cmethod.$cclass.$name"), "Win");
  EXPECT_EQ(inwindow("$cwind.$objs.fa.$cclass.$name"), "Win");
  EXPECT_EQ(inwindow("$cinst.$cclass.$objs.fb.$name"), "fb");
  EXPECT_EQ(inwindow("$cwind.$objs.fa.$cwind.$name"), "w1");
  EXPECT_EQ(outside("$root.$windows.w1.$cclass.$name"), "Win");
  EXPECT_EQ(outside("$root.$windows.w1.$objs.fa.$cinst.$name"), "w1");
  EXPECT_EQ(inwindow("$cmethod.$clib().$classes.Win.$name"), "Win");
}

// An attribute of a field reached through $cwind answers as it does
// through the group of windows, and assigning through it changes the field.
TEST_F(ContainerAttributes, AFieldReachedThroughCwindAnswersAndAssigns) {
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(inwindow("$cwind.$objs.fa.$visible"), outside("$root.$windows.w1.$objs.fa.$visible"));
  EXPECT_EQ(inwindow("$cwind.$objs.fa.$visible.$assign(kFalse)"), "1");
  EXPECT_EQ(outside("$root.$windows.w1.$objs.fa.$visible"), "0");
  EXPECT_EQ(inwindow("$cwind.$objs.fa.$visible"), "0");
}

// A path built while the window it names was not yet open reaches the
// attributes of that window's fields once it runs.
TEST_F(ContainerAttributes, APathBuiltBeforeItsWindowOpenedReachesItsFields) {
  method(win, 0, "$later", "Return $root.$windows.w2.$objs.fa.$visible+5");
  ASSERT_NE(open("w1"), nullptr);
  ASSERT_NE(open("w2"), nullptr);
  EXPECT_EQ(run("set s to $root.$windows.w1.$later()").s, "6");
}

// From outside a method of the window, an item's containers are the
// objects above it.
TEST_F(ContainerAttributes, AnItemsContainersAreTheObjectsAboveIt) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string w1 = reached("$root.$windows.w1");
  const std::string objs = "$root.$windows.w1.$objs";
  struct reach {
    std::string path;
    std::string item;
  };
  const reach cases[] = {
      {objs + ".fa.$cwind()", w1},
      {objs + ".fa.$cinst()", w1},
      {objs + ".box.$objs.inner.$cwind()", w1},
      {objs + ".box.$objs.inner.$container()", reached(objs + ".box")},
      {objs + ".fa.$container()", w1},
      {"$root.$windows.w1.$cwind()", w1},
      {"$root.$windows.w1.$cinst()", w1},
      {"$root.$windows.w1.$container()", reached("$root")},
  };
  for (const reach& c : cases) EXPECT_EQ(reached(c.path), c.item) << c.path;
  EXPECT_EQ(outside("$clib.$classes.Win.$cclass().$name"), "Win");
  EXPECT_EQ(outside("$clib.$classes.Win.$clib().$classes.Win.$name"), "Win");
  EXPECT_EQ(outside("isnull($clib.$cwind)"), "1");  // a library is in no window
}

// A method of a class whose instance is not a window has no window: $cwind
// is a null reference and a path through it reaches nothing, while its
// instance, class and method are its own.
TEST_F(ContainerAttributes, OutsideAWindowThereIsNoWindow) {
  ASSERT_NE(open("w1"), nullptr);
  for (fmtty type : {kFmtObject, kFmtCode}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(run("set n to isnull($cwind)", {}, nullptr, type).n, 1);
    EXPECT_EQ(run("set s to $cwind.$objs.fa.$visible", {}, nullptr, type).s, "");
    EXPECT_EQ(run("set s to $cwind.$name", {}, nullptr, type).s, "");
    EXPECT_EQ(run("set s to $cwind().$name", {}, nullptr, type).s, "");
    EXPECT_EQ(run("set s to $cwind.$fullname", {}, nullptr, type).s, "");
    EXPECT_EQ(run("set s to $cwind().$fullname", {}, nullptr, type).s, "");
    EXPECT_EQ(run("set n to isnull($cinst)", {}, nullptr, type).n, 0);
    EXPECT_EQ(run("set s to $cmethod.$name", {}, nullptr, type).s, "$construct");
    const std::string own = run("set s to $cclass.$name", {}, nullptr, type).s;
    EXPECT_EQ(own, "runner" + std::to_string(runs));
    for (const char* path : {"$cmethod.$cclass().$name", "$cinst.$cclass().$name"}) {
      const std::string answer = run(std::string("set s to ") + path, {}, nullptr, type).s;
      EXPECT_EQ(answer, "runner" + std::to_string(runs)) << path;
    }
  }
}

}  // namespace
