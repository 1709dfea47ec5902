// The external function libraries and their object classes from method
// text (the sample libraries from components/): the root's group lists the
// libraries that offer functions, a library's item calls them and gives
// its object classes, and an object class makes objects and references.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "plugins/tests/componentfolder.h"

namespace {

const std::string kExternals = "$root.$externals";
const std::string kLib = kExternals + ".SampleObjects";
const std::string kClasses = kLib + ".$objectclasses";

class ExtFuncItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(std::vector<std::pair<const char*, const char*>>{
        {ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}, {ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }

  std::unique_ptr<plugintest::componentfolder> folder;
};

// Only the libraries that offer functions are members, found by name in
// any capitals; a library calls its function by name and gives its object
// classes, walked and found by name.
TEST_F(ExtFuncItems, TheGroupsListLibrariesWithFunctionsAndTheirClasses) {
  const struct {
    std::string calc, expect;
  } cases[] = {
      {kExternals + ".$first().$name", "SampleObjects"},
      {"isnull(" + kExternals + ".SampleGauge)", "1"},
      {kExternals + ".$findname('sampleobjects').$name", "SampleObjects"},
      {"isnull(" + kExternals + ".$next(" + kExternals + ".$first()))", "1"},
      {kLib + ".$twice(4)", "8"},
      {kLib + ".$twice(kCounterUp)", "2"},
      {kLib + ".$twice.$cando", "1"},
      {kLib + ".$twice.$canassign", "0"},
      {kLib + ".$twice.$desc", "Twice the number given"},
      {kClasses + ".$first().$name", "Counter"},
      {kClasses + ".$first().$ident", "1"},
      {kClasses + ".$findname('Counter').$name", "Counter"},
      {"isnull(" + kClasses + ".$findname('counter'))", "1"},
      {"isnull(" + kClasses + ".$next(" + kClasses + ".$first()))", "1"},
      {"isnull(" + kClasses + ".$next(" + kExternals + ".$first()))", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
}

// An object class makes an object by value and by reference; the list of
// its instances holds those a reference was made to.
TEST_F(ExtFuncItems, AnObjectClassMakesObjectsAndListsItsReferencedOnes) {
  const roottest::vars v = run("set n to " + kClasses + ".Counter.$new().$increment(3)\n"
                               "set ref to " + kClasses + ".Counter.$newref()\n"
                               "set code to ref.$increment(5)\n"
                               "set lst to " + kClasses + ".Counter.$objinstances()\n"
                               "set s to lst.$linecount\n"
                               "set msg to " + kClasses + ".Counter.$objinstances(1).$linecount",
                               {{"ref", fftObjectReference}});
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.code, 5);
  EXPECT_EQ(v.s, "1") << "the one a reference was made to";
  EXPECT_EQ(v.msg, "1") << "of the current task";
}

}  // namespace
