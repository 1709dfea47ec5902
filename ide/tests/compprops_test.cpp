// Each visual component bundle as a new user meets it in the development
// environment: the component store offering it, its tile let go over a
// window class editor making it, its own property shown by the property
// inspector and assigned there, the class reading the value back through
// notation.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/notation/attnums.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "core/iface/appsvc.h"
#include "ide/checkboxlist.h"
#include "ide/compstore.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "ide/propinsp.h"
#include "ide/tqcfmtref.h"
#include "ide/wndmod.h"
#include "ide/tests/browserfx.h"
#include "plugins/tests/componentfolder.h"
#include "library/inherit.h"
#include "plugins/tests/compwalk.h"
#include "plugins/compindex.h"
#include "plugins/compprops.h"
#include "platform/hwnd.h"

namespace {

using plugintest::walkcase;

// The inspector's line of a property by its name (null: none).
const propDisplayEntry* line(const std::string& name) {
  for (const propDisplayEntry& p : gPropInspector->alllines())
    if (p.name == name) return &p;
  return nullptr;
}

// Design available: the classes are no one's private ones.
class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class ComponentInInspector : public browsertest::ClassBrowser, public ::testing::WithParamInterface<walkcase> {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    cls = newclass("Win", kFmtWindow);
  }
  void TearDown() override {
    if (tqfWndMod* open = tqfWndMod::find(fmtref{host.get(), cls})) delete open;
    if (before != nullptr) setappservice(before);
    ClassBrowser::TearDown();
  }
  // The window class's editor opened, in design as a developer has it.
  tqfWndMod* openeditor() {
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    {
      classholder c(fmtref{host.get(), cls});
      if (c.get() == nullptr) return nullptr;
      gInitialNewForm(*c.get());
    }
    const int16_t err = tqcFmtref(kEditWindow, fmtref{host.get(), cls}).run();
    EXPECT_EQ(err, 0);
    if (err != 0) return nullptr;
    return tqfWndMod::find(fmtref{host.get(), cls});
  }
  designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
};

TEST_P(ComponentInInspector, ItsOwnPropertyIsShownAndAssigned) {
  const walkcase& c = GetParam();
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, c.bundle}});
  const std::string group = std::string("$clib.$classes.Win.") + (c.background ? "$bobjs" : "$objs");
  // Background objects are numbered from their own base.
  const std::string field = group + ".$first()";
  ASSERT_EQ(run("set n to isnull(" + group + ".$add(kComponent,'" + c.library + "','" + c.component +
                "',10,20,60,160))")
                .n,
            0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1," + field + ".$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  const propDisplayEntry* own = line(c.property);
  ASSERT_NE(own, nullptr) << "the component's own property has a line";
  EXPECT_TRUE(own->assignable);
  // Assigned in the inspector as the number the constant stands for.
  const std::string number = std::to_string(static_cast<long>(c.expected));
  fldval v;
  v.setchar(str255(number.c_str(), kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(own->anum, v));
  EXPECT_EQ(run("set n to " + field + "." + c.property).n, c.expected);
  EXPECT_EQ(line(c.property)->value, number);
  gPropertyInspectorClearAll(gPropInspector->owner());
}

TEST_P(ComponentInInspector, TheStoreOffersItAndItsTileMakesIt) {
  const walkcase& c = GetParam();
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, c.bundle}});
  const compStoreEntry* entry = nullptr;
  for (const compStoreEntry* e : compStoreComponentEntries())
    if (e->complibrary == c.library && e->control == c.component) entry = e;
  ASSERT_NE(entry, nullptr) << "the store offers the component";
  EXPECT_EQ(entry->groups, c.background ? kCSTgroupBackground : kCSTgroupWindowFields);
  EXPECT_EQ(compStoreEntryOfDrag(compStoreDragOf(*entry)), entry) << "its drag names it";
  tqfWndMod* editor = openeditor();
  ASSERT_NE(editor, nullptr);
  // The store serving the editor shows every tile, the component's too.
  tqfComponentStore::open(editor, kCSTgroupWindowFields | kCSTgroupBackground);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  const std::vector<const compStoreEntry*> shown = store->shownentries();
  EXPECT_NE(std::find(shown.begin(), shown.end(), entry), shown.end());
  qrect client{0, 0, 0, 0};
  WNDgetClientRect(store->hwnd(), &client);
  EXPECT_LE(store->entryrect(static_cast<int32_t>(shown.size()) - 1).bottom, client.bottom) << "the last tile shows";
  qpoint desktop{40, 30};
  WNDmapWindowPoint(editor->hwnd(), kHWNDdesktop, &desktop);
  ASSERT_NE(editor->dropStoreTile(entry->fieldtype, desktop, entry), 0);
  const std::string field = std::string("$clib.$classes.Win.") + (c.background ? "$bobjs" : "$objs") + ".$first()";
  EXPECT_EQ(run("set s to " + field + ".$componentlib").s, c.library);
  EXPECT_EQ(run("set s to " + field + ".$componentctrl").s, c.component);
  // The new object answers its component's own property.
  run("set n to " + field + "." + c.property + ".$assign(" + c.value + ")");
  EXPECT_EQ(run("set n to " + field + "." + c.property).n, c.expected);
  // The editor goes while the component's library is loaded: its fields'
  // components hear of their end only through it (the folder lets the
  // library go as the test ends, before the fixture's tear-down).
  delete editor;
}

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentInInspector, ::testing::ValuesIn(plugintest::kWalkCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

// The picture list is a list field whose lines the component draws.
constexpr walkcase kPictureList{"picturelist.comp", "Picturelist", "PictureList", "$lineheight", "20", 20, true};
INSTANTIATE_TEST_SUITE_P(ListField, ComponentInInspector, ::testing::Values(kPictureList));

// A component's property whose constants make a set is checked in a list
// of the component's own constants, open on the property's value (every
// constant the component gives for it, its first too); what is checked
// goes back as the bitwise or of their values. A property of one constant
// at a time opens no such list.
class ComponentSetInInspector : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    cls = newclass("Win", kFmtWindow);
  }
  // A new movie field of the class, shown by the inspector.
  bool inspectnewmovie() {
    if (run("set n to isnull($clib.$classes.Win.$objs.$add(kComponent,'Movie','MovieField',10,20,60,160))").n != 0)
      return false;
    run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.$first().$ref,0,1)");
    return gPropInspector != nullptr;
  }
  int32_t cls = 0;
};

TEST_F(ComponentSetInInspector, ASetPropertyIsCheckedInAListOfTheComponentsConstants) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "moviecomp.comp"}});
  const std::string field = "$clib.$classes.Win.$objs.$first()";
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComponent,'Movie','MovieField',10,20,60,160))").n, 0);
  run("set " + field + ".$controlleroptions to kMovieNoSpeaker+kMovieNoGrowBox");
  ASSERT_EQ(run("set n to " + field + ".$controlleroptions").n, 6);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1," + field + ".$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const propDisplayEntry* options = line("$controlleroptions");
  ASSERT_NE(options, nullptr);
  ASSERT_LT(options->anum, 0) << "the component's own property";
  ASSERT_TRUE(gPropInspector->selectAnum(options->anum));
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "a set list opened";
  EXPECT_TRUE(popup->isset());
  tqfSetCheckBoxList* list = popup->list();
  std::vector<std::string> names;
  for (const tqfCheckBoxList::line& l : list->boxes()) names.push_back(l.text);
  EXPECT_EQ(names, (std::vector<std::string>{"kMovieNoSteps", "kMovieNoSpeaker", "kMovieNoGrowBox", "kMovieOptionsNone"}));
  EXPECT_EQ(list->setvalue(), 6);
  list->tick(1, true);
  list->tick(3, false);
  list->setValue();
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(run("set n to " + field + ".$controlleroptions").n, 3);
  // The component tab takes the caption the movie component gives it.
  const auto& tabs = gPropInspector->tabentries();
  const auto tab = std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.kind == 7; });
  ASSERT_NE(tab, tabs.end());
  const TPCpaneInfo* movie = gPropInspector->tabpane()->getTabPane(static_cast<int16_t>(tab - tabs.begin() + 1), true);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->caption, "Movie");
  // One constant at a time: no set list.
  const propDisplayEntry* scaling = line("$scaling");
  ASSERT_NE(scaling, nullptr);
  short first = 0, last = 0;
  EXTCompItem* library = nullptr;
  EXTCompElement* element = nullptr;
  ASSERT_TRUE(componentevents(nullptr, gPropInspector->objects()[0].item->getitemref(0, 1), library, element));
  tqitemref* const shown = gPropInspector->objects()[0].item->getitemref(0, 1);
  EXPECT_FALSE(componentsetrange(shown, scaling->anum, first, last));
  EXPECT_TRUE(componentsetrange(shown, options->anum, first, last));
  EXPECT_EQ(last - first, 3);
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A component's property of one constant at a time offers the component's
// constants, its first among them, and shows the name of the one its
// value is.
TEST_F(ComponentSetInInspector, AConstantPropertyOffersTheComponentsConstants) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "moviecomp.comp"}});
  const std::string field = "$clib.$classes.Win.$objs.$first()";
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComponent,'Movie','MovieField',10,20,60,160))").n, 0);
  run("set " + field + ".$scaling to kMovieScaleKeep");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1," + field + ".$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const propDisplayEntry* scaling = line("$scaling");
  ASSERT_NE(scaling, nullptr);
  const auto choices = gPropInspector->choices(*scaling);
  std::vector<std::string> names;
  for (const auto& [name, value] : choices) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"kMovieScaleNone", "kMovieScaleFill", "kMovieScaleGrow", "kMovieScaleKeep",
                                             "kMovieScaleWindow"}));
  EXPECT_EQ(choicetext(*scaling, choices), "kMovieScaleKeep");
  // Stepped on, the next one.
  ASSERT_TRUE(gPropInspector->selectAnum(scaling->anum));
  EXPECT_TRUE(gPropInspector->stepcurrent(true));
  EXPECT_EQ(run("set n to " + field + ".$scaling").n, 4);
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A component field's own lines are those of the plug-in layer's table for
// it (its properties, no methods), each named and placed as that layer
// gives, and a constant property offers the constants that layer lists.
TEST_F(ComponentSetInInspector, TheComponentsLinesComeThroughThePlugInLayer) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "moviecomp.comp"}});
  ASSERT_TRUE(inspectnewmovie());
  tqitemref* const shown = gPropInspector->objects()[0].item->getitemref(0, 1);
  std::vector<short> expected, lines;
  for (const int16_t n : gGetComponentPropTable(nullptr, 0, shown))
    if (n < 0 && -n < kAttnumMethodBase) expected.push_back(n);
  // The standard lines are the component kind's too: every one in the
  // plug-in layer's table.
  const std::vector<int16_t> table = gGetComponentPropTable(nullptr, 0, shown);
  for (const propDisplayEntry& p : gPropInspector->alllines()) {
    if (p.anum > attnums::kDesc && p.parent == 0) {
      EXPECT_NE(std::find(table.begin(), table.end(), p.anum), table.end()) << p.name << " is no line of the kind's";
    }
    if (p.anum >= 0) continue;
    lines.push_back(p.anum);
    str255 name;
    gGetComponentPropName(nullptr, 0, p.anum, name, shown);
    name.convcset(kCsetPlatform);
    EXPECT_EQ(p.name, std::string(name.view())) << p.anum;
    const EXTpropDescriptor* descriptor = gGetComponentProperty(nullptr, 0, p.anum, shown);
    ASSERT_NE(descriptor, nullptr) << p.name;
    EXPECT_EQ(p.tab, descriptor->tab) << p.name;
  }
  std::sort(expected.begin(), expected.end());
  std::sort(lines.begin(), lines.end());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(lines, expected);
  const propDisplayEntry* scaling = line("$scaling");
  ASSERT_NE(scaling, nullptr);
  qlist listed;
  ASSERT_EQ(listed.clear(listText), 0);
  long first = 0, last = 0;
  ASSERT_TRUE(gAddExtCompEnumToList(nullptr, 0, scaling->anum, &listed, first, last, shown));
  std::vector<std::string> names;
  for (const auto& [name, value] : gPropInspector->choices(*scaling)) names.push_back(name);
  ASSERT_EQ(static_cast<int32_t>(names.size()), listed.linecnt());
  for (int32_t l = 1; l <= listed.linecnt(); ++l) {
    str255 text;
    listed.getline(l, &text);
    text.convcset(kCsetPlatform);
    EXPECT_EQ(names[static_cast<size_t>(l - 1)], std::string(text.view())) << l;
  }
  gPropertyInspectorClearAll(gPropInspector->owner());
}

}  // namespace
