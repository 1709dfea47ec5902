// The external component objects of a window class at design time: a
// record named in full takes the values its component starts with, and
// its component's properties are read and assigned by name through the
// class's objects, kept in the record (the sample gauge from components/).

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "core/data/crbtype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "library/convrecords.h"
#include "fields/stdfields.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "fields/fieldstyles.h"
#include "fields/tqfextcomp.h"
#include "core/data/rdeftype.h"
#include "engine/notation/valpass.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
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
    // The windows a test opened go while their components' library is
    // loaded: their component objects are given back by its code.
    appinst::closeall(host.get(), 1, 0);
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
  const auto unknown = run("set s to 'kept'\nset s to " + g + ".$nosuch\nset msg to #ERRTEXT");
  EXPECT_EQ(unknown.s, "");
  EXPECT_NE(unknown.msg.find("$nosuch: no method or property"), std::string::npos) << unknown.msg;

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

// The gauge consents to each use of a value its record keeps: the values
// a gauge refuses are refused at design time too (nothing is kept), its
// value-reached flag cannot be assigned and reads 0 whatever is kept, and
// its style offers the styles it takes.
TEST_F(ClassComponents, TheComponentConsentsToWhatItsRecordKeeps) {
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  const std::string g = "$clib.$classes.Win.$objs.g";
  const struct {
    std::string assign;
    std::string answer, after;
  } cases[] = {
      {".$gaugemax.$assign(0)", "0", "100"},  {".$gaugemax.$assign(-5)", "0", "100"},
      {".$gaugemax.$assign(40)", "1", "40"},  {".$gaugestyle.$assign(3)", "0", "1"},
      {".$gaugestyle.$assign(2)", "1", "2"},  {".$caption.$assign('any')", "1", "any"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval(g + c.assign), c.answer) << c.assign;
    EXPECT_EQ(eval(g + c.assign.substr(0, c.assign.find(".$assign"))), c.after) << c.assign;
  }

  int16_t full = 0, style = 0, maximum = 0;
  {
    classholder c(fmtref{host.get(), win});
    wrcomp::binding bound;
    crbtype* record = wrrec::recordof(*c.get(), kGauge, 1);
    ASSERT_TRUE(wrcomp::loadExtAttrib(*record, bound));
    full = bound.element->index()->findAttnum("$full");
    style = bound.element->index()->findAttnum("$gaugestyle");
    maximum = bound.element->index()->findAttnum("$gaugemax");
    fldval on;
    on.setbool(2, 0);
    wrcomp::setstored(*record, 5, on);
  }
  EXPECT_EQ(ask(kGauge, maximum, 10).getlong(), 1);
  EXPECT_EQ(ask(kGauge, full, 10).getlong(), 0) << "never assigned";
  fldval v;
  v.setbool(1, 0);
  EXPECT_EQ(ask(kGauge, full, 9, &v).getlong(), 0);
  EXPECT_EQ(eval(g + ".$full"), "0") << "kept as on, read as the gauge answers";

  fldval styles = ask(kGauge, style, 29);
  ASSERT_EQ(styles.gettype(), kList);
  qlist offered(styles.getlist(0, 1, 0));
  ASSERT_EQ(offered.linecnt(), 2);
  str255 first;
  int32_t value = 0;
  styles.getlist(0, 1, 0)->getline(1, &first, value);
  EXPECT_EQ(std::string(first.view()), "Bar");
  EXPECT_EQ(value, 1);
  bool answered = true;
  ask(kGauge, maximum, 29, nullptr, &answered);
  EXPECT_FALSE(answered) << "the gauge offers no values of its maximum";
}

// A property the record keeps no value for (named while its library was
// not installed) can be assigned, and says so; a caption font outside the
// font table's entries 1 to 16 is refused.
TEST_F(ClassComponents, CanAssignAnswersAsTheAssignmentDoes) {
  components.remove();
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  components.install();
  const std::string g = "$clib.$classes.Win.$objs.g";
  fldval value;
  ASSERT_FALSE(kept(2, value));
  EXPECT_EQ(eval(g + ".$gaugemax.$canassign"), "1");
  EXPECT_EQ(eval(g + ".$gaugemax.$assign(250)"), "1");
  EXPECT_EQ(eval(g + ".$full.$canassign"), "0");
  struct {
    int32_t entry;
    const char* done;
  } const fonts[] = {{0, "0"}, {17, "0"}, {-1, "0"}, {16, "1"}, {1, "1"}};
  for (const auto& f : fonts)
    EXPECT_EQ(eval(g + ".$captionfont.$assign(" + std::to_string(f.entry) + ")"), f.done) << f.entry;
  ASSERT_TRUE(kept(6, value));
  EXPECT_EQ(value.getlong(), 1);
}

// Named anew, a component keeps none of the values the one before kept:
// named again, it starts from its component's first values.
TEST_F(ClassComponents, ARenamedComponentStartsAfresh) {
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  const std::string g = "$clib.$classes.Win.$objs.g";
  ASSERT_EQ(eval(g + ".$gaugemax.$assign(250)"), "1");
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  EXPECT_EQ(eval(g + ".$gaugemax"), "250") << "the same name again keeps the values";
  ASSERT_EQ(settext(kGauge, 862, "Other"), 1);
  fldval value;
  EXPECT_FALSE(kept(2, value));
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  EXPECT_EQ(eval(g + ".$gaugemax"), "100");
}

// A font property offers the entries of the class's library's font
// table, as an entry field's font does, and reads as the font of the
// entry it keeps.
TEST_F(ClassComponents, AFontPropertyOffersAndNamesTheLibrarysFonts) {
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  int16_t att = 0;
  {
    classholder c(fmtref{host.get(), win});
    wrcomp::binding bound;
    ASSERT_TRUE(wrcomp::loadExtAttrib(*wrrec::recordof(*c.get(), kGauge, 0), bound));
    att = bound.element->index()->findAttnum("$captionfont");
  }
  constexpr short kFontAttribute = 465;
  fldval offered = ask(kGauge, att, kOpList);
  fldval fonts = ask(windowstest::kFa, kFontAttribute, kOpList);
  ASSERT_EQ(offered.gettype(), kList);
  ASSERT_EQ(fonts.gettype(), kList);
  qlist got(offered.getlist(0, 1, 0)), want(fonts.getlist(0, 1, 0));
  ASSERT_GT(want.linecnt(), 1);
  ASSERT_EQ(got.linecnt(), want.linecnt());
  for (int32_t line = 1; line <= want.linecnt(); ++line) {
    for (short col = 1; col <= 2; ++col) {
      fldval a, b;
      got.getcval(line, col, kCharacter, 0, a);
      want.getcval(line, col, kCharacter, 0, b);
      str255 sa, sb;
      a.getchar(sa, 0);
      b.getchar(sb, 0);
      EXPECT_EQ(std::string(sa.view()), std::string(sb.view())) << line << "," << col;
    }
  }
  // The second entry offered, kept by its number, reads as its font.
  fldval name, entry;
  want.getcval(2, 1, kCharacter, 0, name);
  want.getcval(2, 2, kInteger, 0, entry);
  const std::string g = "$clib.$classes.Win.$objs.g.$captionfont";
  EXPECT_EQ(eval(g + ".$assign(" + std::to_string(entry.getlong()) + ")"), "1");
  str255 font;
  name.getchar(font, 0);
  EXPECT_EQ(eval(g), std::string(font.view()));
  fldval kept;
  ASSERT_TRUE(this->kept(6, kept));
  EXPECT_EQ(kept.getlong(), entry.getlong()) << "the record keeps the number";
}

// A class object item keeps the binding of its component while it lives
// and answers from it; the record naming another control, or the
// components being read again, binds it anew.
TEST_F(ClassComponents, AnObjectItemKeepsItsBindingUntilItsComponentChanges) {
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  const locptype loc;
  std::unique_ptr<tqiAppfmtobj> obj(tqiAppfmtobj::make(loc, fmtref{host.get(), win}, kFmtWindow, kGauge, 0, nullptr, 0));
  ASSERT_NE(obj, nullptr);
  auto maximum = [&](bool& answered) {
    valpasstype vp(obj.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval name, result;
    name.setchar(str255("$gaugemax", kCsetNative), 0);
    answered = obj->componentatt1(name, 0, 0, vp, result);
    return result.getlong();
  };
  bool answered = false;
  EXPECT_EQ(maximum(answered), 100);
  ASSERT_TRUE(answered);
  const tqiAppfmtobj::kept* bound = obj->keeps().get();
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(maximum(answered), 100);
  EXPECT_EQ(obj->keeps().get(), bound) << "kept, not bound again";

  ASSERT_EQ(settext(kGauge, 862, "NoSuchControl"), 1);
  maximum(answered);
  EXPECT_FALSE(answered) << "the record names another control";
  EXPECT_EQ(obj->keeps(), nullptr);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  EXPECT_EQ(maximum(answered), 100);
  EXPECT_TRUE(answered);

  delete gEXTCompManager;
  gEXTCompManager = new EXTCompManager();
  gEXTCompManager->loadAll();
  EXPECT_EQ(maximum(answered), 100) << "bound to the components read again";
  EXPECT_TRUE(answered);
}

// A remote form's component record keeps the events its object sends,
// named: built-in events by their constants, the component's by their
// names; names of no event are left out, and an empty value keeps none.
TEST_F(ClassComponents, ARemoteFormsComponentKeepsItsEventsByName) {
  int32_t form = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Form", kCsetNative), kFmtRemoteForm, form), 0);
  addfield(1, "g", nullptr, 0, form, kComponentType, 0, 0, [](crbtype* record) {
    for (const auto& [col, text] : {std::pair{tqfBaseExtcomp::kColLibrary, "SampleGauge"},
                                    std::pair{tqfBaseExtcomp::kColComponent, "Gauge"}}) {
      fldval v;
      v.setchar(str255(text, kCsetNative), 0);
      record->putfval(col, v);
    }
  });
  const std::string g = "$clib.$classes.Form.$objs.g.$events";
  EXPECT_EQ(eval(g), "");
  EXPECT_EQ(eval(g + ".$assign('kEvClick,evFull,NoSuchEvent')"), "1");
  EXPECT_EQ(eval(g), "kEvClick,evFull");
  {
    classholder c(fmtref{host.get(), form});
    fldval ids;
    ASSERT_TRUE(wrcomp::designevents(*c.get(), 1, 0, nullptr, true, ids));
    ASSERT_EQ(ids.gettype(), kList);
    qlist list(ids.getlist(0, 1, 0));
    ASSERT_EQ(list.linecnt(), 2);
    fldval id;
    list.getcval(1, 1, kInteger, 0, id);
    EXPECT_EQ(id.getlong(), -5) << "a built-in event: minus its constant's value";
    list.getcval(2, 1, kInteger, 0, id);
    EXPECT_EQ(id.getlong(), 1) << "the gauge's own event id";
  }
  EXPECT_EQ(eval(g + ".$assign('')"), "1");
  EXPECT_EQ(eval(g), "");
  EXPECT_EQ(eval(g + ".$assign('NoSuchEvent')"), "1");
  EXPECT_EQ(eval(g), "");
}

// A component is added to the class's objects, or to its background
// objects, with the names of its library and control before its bounds:
// it takes them and the values the gauge starts with. A component that is
// not installed, one of the other kind (a library of background
// components gives the background objects alone, any other the fields
// alone), or an add without the names, adds nothing.
TEST_F(ClassComponents, AComponentIsAddedWithItsLibraryAndControl) {
  const struct {
    std::string add;
    bool added;
  } cases[] = {
      {"$clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40)", true},
      {"$clib.$classes.Win.$bobjs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40)", false},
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
  EXPECT_EQ(eval("isnull($clib.$classes.Win.$bobjs.$first())"), "1");
  // The gauge's library taken as one of background components.
  EXTCompItem* gauges = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(gauges, nullptr);
  gauges->setflags(static_cast<uint16_t>(gauges->flags() | kCompSecondKind));
  EXPECT_EQ(eval("isnull($clib.$classes.Win.$bobjs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40))"), "0");
  EXPECT_EQ(eval("isnull($clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','Gauge',10,20,30,40))"), "1");
  gauges->setflags(static_cast<uint16_t>(gauges->flags() & ~kCompSecondKind));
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

// A component field or background object is added to a running window
// by its library and control too, a field starting with its component's
// own values; names of no installed component of the group's kind, or
// none, add nothing.
TEST_F(ClassComponents, AComponentIsAddedToARunningWindowByItsLibraryAndControl) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const std::string count = eval(objs + ".$count()");
  const std::string first = eval(objs + ".$add(kComponent,'SampleGauge','Gauge',10,20,30,40).$name");
  const std::string second =
      eval(objs + ".$addafter(" + objs + ".g,kComponent,'SampleGauge','Gauge',10,20,30,40,1).$name");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  const std::string added = objs + "." + first;
  EXPECT_EQ(eval(added + ".$gaugemax"), "100");
  EXPECT_EQ(eval(added + ".$left"), "20");
  EXPECT_EQ(eval(added + ".$width"), "40");
  EXPECT_EQ(eval(added + ".$gaugemax.$assign(250)"), "1");
  EXPECT_EQ(eval(added + ".$gaugemax"), "250");
  EXPECT_EQ(eval(objs + ".$next(" + objs + ".g).$name"), second);
  EXPECT_EQ(eval(objs + "." + second + ".$visible"), "0") << "the flag after the place hides it";
  const std::string refused[] = {
      objs + ".$add(kComponent,'NoSuchLibrary','Gauge',10,20,30,40)",
      objs + ".$add(kComponent,'SampleGauge','NoSuchControl',10,20,30,40)",
      objs + ".$add(kComponent,10,20,30,40)",
  };
  for (const auto& add : refused) EXPECT_EQ(eval("isnull(" + add + ")"), "1") << add;
  // A library of background components gives no field, but background
  // objects; one of field components none.
  const std::string back = "$root.$windows.w1.$bobjs";
  const std::string backadd = back + ".$add(kComponent,'SampleGauge','Gauge',10,20,30,40)";
  EXPECT_EQ(eval("isnull(" + backadd + ")"), "1");
  EXTCompItem* gauges = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(gauges, nullptr);
  gauges->setflags(static_cast<uint16_t>(gauges->flags() | kCompSecondKind));
  EXPECT_EQ(eval("isnull(" + objs + ".$add(kComponent,'SampleGauge','Gauge',10,20,30,40))"), "1");
  EXPECT_EQ(eval(backadd + ".$left"), "20");
  EXPECT_EQ(eval("isnull(" + back + ".$add(kComponent,'SampleGauge','NoSuchControl',10,20,30,40))"), "1");
  EXPECT_EQ(eval("isnull(" + back + ".$add(kComponent,10,20,30,40))"), "1");
  gauges->setflags(static_cast<uint16_t>(gauges->flags() & ~kCompSecondKind));
  EXPECT_EQ(eval(objs + ".$count()"), std::to_string(std::stoi(count) + 2));
  EXPECT_EQ(eval(back + ".$count()"), "1");
}

// A component whose data row says in its first column that it shows a
// picture places it as a picture field does (986, in column 3 as a
// picture keeps it); another component has no such setting.
TEST_F(ClassComponents, APictureComponentPlacesItsPictureAsAPictureDoes) {
  constexpr int32_t kShowsPicture = 2;
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  bool answered = true;
  ask(kGauge, kAttPictureAlign, 0, nullptr, &answered);
  EXPECT_FALSE(answered);
  {
    classholder c(fmtref{host.get(), win});
    crbtype* record = wrrec::recordof(*c.get(), kGauge, 1);
    ASSERT_NE(record, nullptr);
    std::vector<fldval> data;
    for (short col = 1; col <= wrcomp::kColPropertyIds; ++col) {
      data.emplace_back();
      FLDgetrowvalue(record, convrec::kObjComponentData, col, data.back());
      data.back().makemine1();
    }
    data[0].setlong(kShowsPicture);
    FLDputrow(record, convrec::kObjComponentData, data);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  fldval placed;
  placed.setconstant(1090);
  EXPECT_EQ(ask(kGauge, kAttPictureAlign, 9, &placed).getlong(), 1);
  uchar ok = 0;
  EXPECT_EQ(ask(kGauge, kAttPictureAlign, 0).getconstant(1088, 1096, &ok), 1090);
  EXPECT_TRUE(ok);
  const int32_t value = placed.getlong(1088, 1096, &ok);
  classholder c(fmtref{host.get(), win});
  EXPECT_EQ(wrrec::recordof(*c.get(), kGauge, 0)->getlong(convrec::kObjStyle), value) << "a plain column 3";
  fldval maximum;
  EXPECT_TRUE(kept(2, maximum)) << "the component's own values stay";
}

// A component record is offered the styles of the library that suit its
// component, and those tied to no field type: none first.
TEST_F(ClassComponents, AComponentRecordIsOfferedTheStylesOfItsComponent) {
  constexpr int16_t kPlatform = 4;
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  ASSERT_NE(t, nullptr);
  const struct {
    const char* name;
    const char* library;
    const char* control;
  } styles[] = {{"Plain", nullptr, nullptr}, {"Gauges", "SampleGauge", "Gauge"}, {"Dials", "SampleGauge", "Dial"},
                {"Others", "Other", "Gauge"}};
  for (const auto& st : styles) {
    int32_t line = 0;
    ASSERT_EQ(t->addstyle(str255(st.name, kCsetNative), line, 1), 1);
    ASSERT_EQ(t->setstyleattr(line, kPlatform, STYfieldstyles::kPlatSize, 12), 1);
    if (st.library != nullptr) {
      ASSERT_EQ(t->setStyleFldType(line, STYfieldstyles::kComponentField, str255(st.library, kCsetNative),
                                   str255(st.control, kCsetNative)),
                1);
    }
  }
  std::vector<std::string> offered = names(ask(kGauge, kAttFieldStyle, kOpList));
  ASSERT_FALSE(offered.empty()) << "the line for none";
  offered.erase(offered.begin());
  EXPECT_EQ(offered, (std::vector<std::string>{"Plain", "Gauges"}));
}

}  // namespace

namespace {

// A component asked about the class's own attributes of its record may
// refuse them: the sealed gauge refuses that one be assigned, its
// assignment and its read (which then gives 0), and keeps the record as
// it was. The plain gauge consents to the same requests; what the class
// keeps for every object, and what the program gives components itself,
// are not the component's to refuse.
TEST_F(ClassComponents, AComponentMayRefuseTheClasssAttributes) {
  addfield(6, "s", nullptr, 0, 0, kComponentType);
  ASSERT_EQ(settext(kGauge, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(kGauge, 862, "Gauge"), 1);
  ASSERT_EQ(settext(6, 861, "SampleGauge"), 1);
  ASSERT_EQ(settext(6, 862, "SealedGauge"), 1);
  const std::string g = "$clib.$classes.Win.$objs.g", s = "$clib.$classes.Win.$objs.s";
  ASSERT_EQ(eval(g + ".$left.$assign(20)"), "1");
  const struct {
    std::string asked;
    const char* plain;
    const char* sealed;
  } cases[] = {
      {".$left.$canassign", "1", "0"},
      {".$left.$assign(35)", "1", "0"},
      {".$left", "35", "0"},
      {".$name", "g", "s"},
      {".$helpid.$assign(7)", "1", "1"},
      {".$helpid", "7", "7"},
      {".$gaugemax.$assign(250)", "1", "1"},
      {".$gaugemax", "250", "250"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval(g + c.asked), c.plain) << c.asked;
    EXPECT_EQ(eval(s + c.asked), c.sealed) << c.asked;
  }
  classholder cls(fmtref{host.get(), win});
  crbtype* sealed = wrrec::recordof(*cls.get(), 6, 0);
  ASSERT_NE(sealed, nullptr);
  EXPECT_EQ(sealed->getlong(convrec::kObjLeft), 0) << "the refused place is not kept";
}

// A report class's component record is asked the same way through the
// report's objects: the sealed gauge refuses that its place be assigned
// and its read.
TEST_F(ClassComponents, AReportsComponentMayRefuseTheClasssAttributes) {
  int32_t rep = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Rep", kCsetNative), kFmtReport, rep), 0);
  for (const auto& [n, control] : {std::pair<short, const char*>{1, "Gauge"}, {2, "SealedGauge"}}) {
    addfield(n, n == 1 ? "g" : "s", nullptr, 0, rep, kComponentType, 0, 0, [&](crbtype* record) {
      record->setlong(convrec::kObjLeft, 12);
      for (const auto& [col, text] : {std::pair{tqfBaseExtcomp::kColLibrary, "SampleGauge"},
                                      std::pair{tqfBaseExtcomp::kColComponent, control}}) {
        fldval v;
        v.setchar(str255(text, kCsetNative), 0);
        record->putfval(col, v);
      }
    });
  }
  const std::string g = "$clib.$classes.Rep.$objs.g", s = "$clib.$classes.Rep.$objs.s";
  for (const auto& [asked, plain, sealed] : {std::tuple{".$left.$canassign", "1", "0"},
                                             std::tuple{".$left", "0.012", "0"}}) {
    EXPECT_EQ(eval(g + asked), plain) << asked;
    EXPECT_EQ(eval(s + asked), sealed) << asked;
  }
}

}  // namespace

namespace {

// A background component takes, after its type, the names of its library
// and control, its four bounds and two flags, the first of which hides
// it: a line giving them all builds and adds it, in a running window and
// (with a tab pane's page before them) in a class. Both groups offer the
// longest call, a complex grid's part and column coming first in a class.
TEST_F(ClassComponents, ABackgroundComponentIsAddedWithAllItsValues) {
  constexpr short kTabPane = 6;
  constexpr int32_t kTabPaneType = 23;
  addfield(kTabPane, "tabs", nullptr, 0, 0, kTabPaneType);
  EXTCompItem* gauges = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(gauges, nullptr);
  gauges->setflags(static_cast<uint16_t>(gauges->flags() | kCompSecondKind));
  ASSERT_NE(open("w1"), nullptr);
  const std::string back = "$root.$windows.w1.$bobjs";
  const std::string hidden = back + ".$add(kComponent,'SampleGauge','Gauge',10,20,30,40,kTrue,kFalse)";
  const std::string shown = back + ".$add(kComponent,'SampleGauge','Gauge',10,20,30,40,kFalse)";
  const std::string inclass =
      "$clib.$classes.Win.$objs.tabs.$bobjs.$add(1,kComponent,'SampleGauge','Gauge',10,20,30,40)";
  const struct {
    std::string expr, expected;
  } rows[] = {
      {hidden + ".$visible", "0"},
      {shown + ".$visible", "1"},
      {back + ".$count()", "2"},
      {inclass + ".$left", "20"},
      {back + ".$add.$maxparms", std::to_string(1 + 2 + 4 + 2)},
      {"$clib.$classes.Win.$bobjs.$add.$maxparms", std::to_string(2 + 1 + 2 + 4)},
      {"$clib.$classes.Win.$objs.$add.$maxparms", std::to_string(2 + 1 + 2 + 4)},
  };
  for (const auto& r : rows) EXPECT_EQ(eval(r.expr), r.expected) << r.expr;
  gauges->setflags(static_cast<uint16_t>(gauges->flags() & ~kCompSecondKind));
}

}  // namespace
