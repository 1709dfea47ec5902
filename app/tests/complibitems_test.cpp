// A component library's items from method text, with the sample gauge of
// components/ and the plug-in host tests' library "alpha": the library's
// own values, its controls walked and found by name, each control's
// properties, events and methods, an element's name and description, the
// texts of the library's constants, and library calls, their changed
// parameters written back to the caller's variables.

#include <string>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "app/tests/rootfixture.h"

namespace {

const std::string kLib = "$root.$complibs.SampleGauge";
const std::string kControls = kLib + ".$controls";
const std::string kGauge = kControls + ".Gauge";
const std::string kAlpha = "$root.$complibs.alpha";


class ComplibItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    components.install(true);
  }
  void TearDown() override {
    components.remove();
    rootfx::TearDown();
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }

  apptest::gaugecomponents components{"complibitems"};
};

struct evalcase {
  std::string calc, expect;
};

// The library answers its own values; its controls are walked in order and
// found by their exact names; each control answers its name, id and group.
TEST_F(ComplibItems, TheLibraryAndItsControls) {
  const evalcase cases[] = {
      {kLib + ".$name", "SampleGauge"},
      {kLib + ".$info", "1.0"},
      {kAlpha + ".$info", "2.3"},
      {kLib + ".$constprefix", "gauge"},
      {kAlpha + ".$constprefix", "alp"},
      {kControls + ".$count", "2"},
      {kControls + ".$first().$name", "Gauge"},
      {kControls + ".$next(" + kGauge + ").$name", "SealedGauge"},
      {"isnull(" + kControls + ".$next(" + kControls + ".SealedGauge))", "1"},
      {"isnull(" + kControls + ".$findname('gauge'))", "1"},
      {kControls + ".$findname('SealedGauge').$name", "SealedGauge"},
      {kGauge + ".$ident", "2000"},
      {kGauge + ".$group.$count", "2"},
      {kControls + ".$makelist($ref.$name).$linecount", "2"},
      {kControls + ".$makelist($ref.$name).$count", "2"},
      {kControls + ".$makelist($ref.$name).$makelist($ref.C1).$linecount", "2"},
      {kControls + ".$findname.$cando", "1"},
      {kControls + ".$first.$cando", "1"},
      {kControls + ".$next.$cando", "1"},
      {kControls + ".$add.$cando", "0"},
      {kControls + ".$remove.$cando", "0"},
      {kLib + ".$constanttext.$minparms", "1"},
      {kLib + ".$constanttext.$maxparms", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
}

// A control's properties, methods and events: walked, found by name, the
// walk ending after the last; an element answers its name and the text
// after its first colon as its description, and is held by reference.
TEST_F(ComplibItems, AControlsPropertiesEventsAndMethods) {
  const std::string props = kGauge + ".$compproperties";
  const std::string last = props + ".$findname('$captionfont')";
  const evalcase cases[] = {
      {props + ".$count", "6"},
      {props + ".$first().$name", "$gaugevalue"},
      {props + ".$first().$desc", "The value the gauge shows"},
      {props + ".$next(" + props + ".$first()).$name", "$gaugemax"},
      {last + ".$desc", "The entry of the font table chosen for the caption"},
      {"isnull(" + props + ".$next(" + last + "))", "1"},
      {"isnull(" + props + ".$findname('$nothing'))", "1"},
      {props + ".$makelist($ref.$name).$linecount", "6"},
      {kGauge + ".$compmethods.$count", "2"},
      {kGauge + ".$compmethods.$findname('$isdesign').$desc", "Whether the field is in design mode"},
      {kGauge + ".$compevents.$count", "1"},
      {kGauge + ".$compevents.$first().$name", "evFull"},
      {kGauge + ".$compevents.$first().$desc", "The value reached the maximum"},
      {last + ".$group.$count", "6"},
      {"isnull(" + kGauge + ".$compmethods.$next(" + props + ".$first()))", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
  const roottest::vars v = run("make r refer to " + kGauge + ".$compmethods.$first()\nset s to r.$name\nset msg to r.$desc");
  EXPECT_EQ(v.s, "$bump");
  EXPECT_EQ(v.msg, "Adds 1, or the amount given, and returns the new value");
}

// A constant's text by its number, and with a name, by the start of the
// library's prefix and its name in any capitals.
TEST_F(ComplibItems, TheTextOfAConstant) {
  const evalcase cases[] = {
      {kLib + ".$constanttext(1)", "A horizontal bar"},
      {kLib + ".$constanttext(2)", "A round dial"},
      {kLib + ".$constanttext(3)", ""},
      {kLib + ".$constanttext(2,'gaugeD')", "A round dial"},
      {kLib + ".$constanttext(2,'GAUGEDIAL')", "A round dial"},
      {kLib + ".$constanttext(1,'gaugeD')", ""},
      {kLib + ".$constanttext(1,'g')", "A horizontal bar"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
}

// A library call answers the library's result; a parameter the library
// changed goes back into the caller's variable, not into an expression; a
// library that answers no call gives nothing, and the call cannot be
// assigned.
TEST_F(ComplibItems, ALibraryCallWritesChangedParametersBack) {
  roottest::vars v = run("set n to 5\nset code to " + kAlpha + ".$libcall(1,n)");
  EXPECT_EQ(v.code, 6);
  EXPECT_EQ(v.n, 10) << "parameter 2 comes back doubled";
  v = run("set n to 5\nset code to " + kAlpha + ".$libcall(1,n+0,3)");
  EXPECT_EQ(v.code, 9);
  EXPECT_EQ(v.n, 5) << "an expression is not written back";
  EXPECT_EQ(eval(kLib + ".$libcall(1,2)"), "");
  EXPECT_EQ(eval(kAlpha + ".$libcall.$canassign"), "0");
}

}  // namespace
