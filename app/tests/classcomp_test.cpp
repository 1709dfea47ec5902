// The external component objects of a window class at design time: a
// record named in full takes the values its component starts with, and
// its component's properties are read and assigned by name through the
// class's objects, kept in the record (the sample gauge from components/).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "fields/stdfields.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "engine/notation/valpass.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "plugins/compattrib.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrcomp.h"
#include "windows/wrrecords.h"

namespace {

constexpr short kGauge = 5;
constexpr int32_t kComponentType = 14;

class ClassComponents : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    components.install();
    addfield(kGauge, "g", nullptr, 0, 0, kComponentType);
  }
  void TearDown() override {
    components.remove();
    fieldsfx::TearDown();
  }
  // Attribute a of record n assigned a text, as the class's objects take it.
  int32_t settext(short n, short a, const char* text) {
    fldval value;
    value.setchar(str255(text, kCsetNative), 0);
    return ask(n, a, 9, &value).getlong();
  }
  // The value the record keeps for property id of the gauge; false for none.
  bool kept(int32_t id, fldval& value) {
    classholder c(fmtref{host.get(), win});
    crbtype* record = wrrec::recordof(*c.get(), kGauge, 0);
    return record != nullptr && wrcomp::getstored(*record, id, value);
  }
  std::string eval(const std::string& expr) { return run("set s to " + expr).s; }

  apptest::gaugecomponents components{"classcomp"};
};

// Named in full, the record keeps what the gauge starts with: a value of
// 0, a maximum of 100 (the gauge's property ids 1 and 2).
TEST_F(ClassComponents, ARecordNamedInFullTakesItsComponentsFirstValues) {
  fldval value;
  EXPECT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  EXPECT_FALSE(kept(2, value)) << "the control is not named yet";
  EXPECT_EQ(settext(kGauge, 862, "Gauge"), 1);
  ASSERT_TRUE(kept(2, value));
  EXPECT_EQ(value.getlong(), 100);
  ASSERT_TRUE(kept(1, value));
  EXPECT_EQ(value.getlong(), 0);
  EXPECT_FALSE(kept(99, value)) << "no such property";

  // A component that is not installed takes nothing.
  addfield(6, "h", nullptr, 0, 0, kComponentType);
  EXPECT_EQ(settext(6, 861, "NoSuchLibrary"), 1);
  EXPECT_EQ(settext(6, 862, "Gauge"), 1);
  classholder c(fmtref{host.get(), win});
  crbtype* record = wrrec::recordof(*c.get(), 6, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(wrcomp::getstored(*record, 2, value));
}

// The gauge's properties answer by name through the class's objects: read
// as kept, assigned and kept in the library; an unknown name is no
// property of the object.
TEST_F(ClassComponents, ItsPropertiesAreReadAndAssignedByName) {
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  const std::string g = "$clib.$classes.Win.$objs.g";
  EXPECT_EQ(eval(g + ".$gaugemax"), "100");
  EXPECT_EQ(eval(g + ".$gaugemax.$assign(250)"), "1");
  EXPECT_EQ(eval(g + ".$gaugemax"), "250");
  EXPECT_EQ(eval(g + ".$caption.$assign('fuel')"), "1");
  EXPECT_EQ(eval(g + ".$caption"), "fuel");
  EXPECT_EQ(eval(g + ".$gaugemax.$desc"), "The value of a full gauge (above 0)");
  fldval value;
  ASSERT_TRUE(kept(2, value));
  EXPECT_EQ(value.getlong(), 250);
  ASSERT_TRUE(kept(3, value));
  str255 caption;
  value.getchar(caption, 0);
  EXPECT_EQ(std::string(caption.view()), "fuel");
  EXPECT_NE(eval(g + ".$nosuch"), "250");

  // By attribute number, as the property inspector asks: minus the
  // property's line, or that less 10000.
  int16_t att = 0;
  {
    classholder c(fmtref{host.get(), win});
    wrcomp::binding bound;
    ASSERT_TRUE(wrcomp::loadExtAttrib(*wrrec::recordof(*c.get(), kGauge, 0), bound));
    att = bound.element->index()->findAttnum("$gaugemax");
  }
  ASSERT_LT(att, 0);
  EXPECT_EQ(ask(kGauge, att, 0).getlong(), 250);
  fldval v;
  v.setlong(300);
  EXPECT_EQ(ask(kGauge, static_cast<short>(att - 10000), 9, &v).getlong(), 1);
  EXPECT_EQ(eval(g + ".$gaugemax"), "300");
}

// A component is added to the class's objects, or to its background
// objects, with the names of its library and control before its bounds:
// it takes them and the values the gauge starts with. A component that is
// not installed, or an add without the names, adds nothing.
TEST_F(ClassComponents, AComponentIsAddedWithItsLibraryAndControl) {
  const struct {
    std::string add;
    bool added;
  } cases[] = {
      {"$clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40)", true},
      {"$clib.$classes.Win.$bobjs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40)", true},
      {"$clib.$classes.Win.$objs.$add(kComponent,'NoSuchLibrary','Gauge',10,20,30,40)", false},
      {"$clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','NoSuchControl',10,20,30,40)", false},
      {"$clib.$classes.Win.$objs.$add(kComponent,10,20,30,40)", false},
  };
  for (const auto& c : cases) {
    const std::string made = eval("isnull(" + c.add + ")");
    EXPECT_EQ(made, c.added ? "0" : "1") << c.add;
  }
  const std::string added = "$clib.$classes.Win.$objs.$findident(1006)";
  EXPECT_EQ(eval(added + ".$gaugemax"), "100");
  EXPECT_EQ(eval(added + ".$left"), "20");
  EXPECT_EQ(eval(added + ".$width"), "40");
  EXPECT_EQ(eval("$clib.$classes.Win.$bobjs.$first().$gaugemax"), "100") << "a background component";

  // The field of an open window takes what its record keeps.
  EXPECT_EQ(eval(added + ".$gaugemax.$assign(250)"), "1");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* field = w->fldfromnum(6);
  ASSERT_NE(field, nullptr);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  valpasstype vp(&item, loc, nullptr, valpasstype::kEmptyList);
  vp.location = &loc;
  fldval name, result;
  name.setchar(str255("$gaugemax", kCsetNative), 0);
  ASSERT_TRUE(field->udComponentAttrib(&item, name, kReqValue, 0, vp, result));
  EXPECT_EQ(result.getlong(), 250);
}

}  // namespace
