// The property inspector's current line: the value control it hosts for
// the current row (text edit, style cell, icon control), its button and
// the value lists it pops up, the lists an object gives of its values,
// and the grow-to-fit pop-up and calculation check of the text edit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "ide/tests/browserfx.h"

namespace {

class CurrentLine : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    newclass("Win", kFmtWindow);
    ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,10,20,22,120))").n, 0);
    run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
    ASSERT_NE(gPropInspector, nullptr);
  }
  void TearDown() override {
    if (gPropInspector != nullptr) gPropertyInspectorClearAll(gPropInspector->owner());
    ClassBrowser::TearDown();
  }
  std::string valueof(const std::string& attribute) {
    return run("set s to $clib.$classes.Win.$objs.1." + attribute).s;
  }
};

// A field's font line asks the object for its list of values: the
// library's window fonts, by name.
TEST_F(CurrentLine, TheFontsAreTheListTheObjectGives) {
  std::vector<std::pair<std::string, int32_t>> fonts;
  ASSERT_EQ(gPropInspector->objectlist(tqfPropertyInspector::kAnumFont, fonts), kList);
  ASSERT_FALSE(fonts.empty());
  EXPECT_NE(fonts[0].first, "");
  std::vector<std::pair<std::string, int32_t>> none;
  EXPECT_EQ(gPropInspector->objectlist(attnums::kName, none), 0) << "a name gives no list";
  EXPECT_TRUE(none.empty());
}

}  // namespace
