// An external component's properties and methods through the notation of
// a window class's object (design time) and of the open window's object
// (run time), from method text, with the sample gauge from components/.

#include <string>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

constexpr short kGauge = 5;
constexpr int32_t kComponentType = 14;
const std::string kDesign = "$clib.$classes.Win.$objs.g";
const std::string kLive = "$root.$windows.w1.$objs.g";

class ComponentAttributes : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    components.install();
    addfield(kGauge, "g", nullptr, 0, 0, kComponentType, 0, 0, [](crbtype* record) {
      for (const auto& [col, text] : {std::pair{tqfBaseExtcomp::kColLibrary, "SampleGauge"},
                                      std::pair{tqfBaseExtcomp::kColComponent, "Gauge"}}) {
        fldval v;
        v.setchar(str255(text, kCsetNative), 0);
        record->putfval(col, v);
      }
    });
  }
  void TearDown() override {
    appinst::closeall(host.get(), 1, 0);
    components.remove();
    fieldsfx::TearDown();
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }

  apptest::gaugecomponents components{"compattribs"};
};

// A method can be run on the live object only; a property is assigned
// on both, the class keeping its own value; an unknown name is refused
// with the component's error.
TEST_F(ComponentAttributes, MethodsRunLivePropertiesAnswerOnBothRoads) {
  ASSERT_NE(open("w1"), nullptr);
  const struct {
    std::string calc, expect;
  } cases[] = {
      {kDesign + ".$bump.$cando", "0"},
      {kLive + ".$bump.$cando", "1"},
      {kLive + ".$gaugevalue.$canassign", "1"},
      {kLive + ".$gaugevalue.$assign(10)", "1"},
      {kLive + ".$bump(5)", "15"},
      {kLive + ".$bump()", "16"},
      {kLive + ".$gaugevalue", "16"},
      {kDesign + ".$gaugevalue", "0"},
      {kDesign + ".$gaugevalue.$assign(7)", "1"},
      {kDesign + ".$gaugevalue", "7"},
      {kLive + ".$gaugevalue", "16"},
      {kLive + ".$gaugevalue.$desc", "The value the gauge shows"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
  const auto unknown = run("set s to 'kept'\nset s to " + kLive + ".$nosuch\nset msg to #ERRTEXT");
  EXPECT_EQ(unknown.s, "");
  EXPECT_NE(unknown.msg.find("$nosuch: no method or property"), std::string::npos) << unknown.msg;
}

// While the gauge's own event runs, the root's $thiscompevent is the
// element of that event; with no event running it is empty.
TEST_F(ComponentAttributes, TheEventBeingHandledIsTheRootsElement) {
  storetext(host.get(), win, kGauge, 0, "$event", "set #S1 to $thiscompevent.$name\nset #S2 to $thiscompevent.$desc");
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(eval("isnull($thiscompevent)"), "1");
  run("set #S1 to ''\nset #S2 to ''\nset s to " + kLive + ".$gaugevalue.$assign(99)\nset s to " + kLive + ".$bump()");
  EXPECT_EQ(eval("#S1"), "evFull");
  EXPECT_EQ(eval("#S2"), "The value reached the maximum");
}

}  // namespace
