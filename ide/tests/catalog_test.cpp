// The catalog: its tabs of grouped texts (functions, constants, events)
// and of classes (file classes and their fields), and a name put into the
// entry field being worked in behind it; its picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfedit.h"
#include "engine/calc/cecheck.h"
#include "engine/method/instfmt.h"
#include "ide/catalog.h"
#include "ide/fnmgroups.h"
#include "ide/methedit.h"
#include "library/classeditors.h"
#include "library/filefmt.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/holderfx.h"
#include "ide/tests/menufakefx.h"
#include "ide/tqfvlist.h"
#include "platform/qfile.h"
#include "plugins/oldext.h"
#include "core/util/fldfnxn.h"
#include "sql/schemafmt.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/tests/golden.h"

namespace {

// Each test's catalog opens as the first of the run does.
class Catalog : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    tqfCatalog::mCurrentlyDisplayed = tqfCatalog::kTabVariables;
    tqfCatalog::mCurrentGroup = {0, 1, 1, 1, 1, 1, 1, 1, 0};
    tqfCatalog::mCurrentItem = {0, 1, 1, 1, 1, 1, 1, 1, 0};
    CFGsetConfigLong(static_cast<CFGgroup>(7), 1003, -1);
  }
  void TearDown() override {
    delete tqfCatalog::find();
    // Every tab shown again for the catalogs of later tests.
    CFGsetConfigLong(static_cast<CFGgroup>(7), 1003, -1);
    ClassBrowser::TearDown();
  }
};



TEST_F(Catalog, FunctionsConstantsAndEventsAreGrouped) {
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->tab(), tqfCatalog::kTabVariables);
  c->setGroupTab(tqfCatalog::kTabFunctions);
  ASSERT_FALSE(c->groups().empty());
  const auto number = std::find_if(c->groups().begin(), c->groups().end(),
                                   [](const tqfCatalog::group& g) { return g.text == "number"; });
  ASSERT_NE(number, c->groups().end());
  c->setgroup(static_cast<int32_t>(number - c->groups().begin()) + 1);
  EXPECT_NE(std::find(c->items().begin(), c->items().end(), "not("), c->items().end())
      << ::testing::PrintToString(c->items());
  c->setGroupTab(tqfCatalog::kTabConstants);
  const auto booleans = std::find_if(c->groups().begin(), c->groups().end(),
                                     [](const tqfCatalog::group& g) { return g.text == "booleans"; });
  ASSERT_NE(booleans, c->groups().end());
  c->setgroup(static_cast<int32_t>(booleans - c->groups().begin()) + 1);
  EXPECT_NE(std::find(c->items().begin(), c->items().end(), "kTrue"), c->items().end());
  c->setGroupTab(tqfCatalog::kTabEvents);
  EXPECT_FALSE(c->groups().empty());
  // The hash variables in the variable list's groups.
  c->setGroupTab(tqfCatalog::kTabHashVariables);
  std::vector<std::string> groups;
  for (const tqfCatalog::group& g : c->groups()) groups.push_back(g.text);
  EXPECT_EQ(groups, tqfVlist::hashgroupnames());
  c->setgroup(2);
  EXPECT_EQ(c->items(), (std::vector<std::string>{"#ERRCODE", "#ERRTEXT"}));
  c->setGroupTab(tqfCatalog::kTabFunctions);
  c->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(c->getwnd()->window()->backbuffer(), "catalog", golden::tolerance{8, 40}));
}

TEST_F(Catalog, FileClassesListTheirFields) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtFile);
  b->endname(false);
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabVariables);
  // The variable groups first, then the file class.
  ASSERT_EQ(c->groups().size(), 7u);
  EXPECT_EQ(c->groups()[6].text, "shop.new_file");
  EXPECT_EQ(c->groups()[6].cls.cls, classnamed("new_file"));
}

// A window of the test's own standing for a class editor: its location.
class locatedwindow : public idetest::holder {
 public:
  locatedwindow(const locptype& loc) : holder(32012, qrect{80, 80, 80 + 199, 80 + 299}), mAt(loc) {}
  bool getLocp(locptype& loc, uchar) const override {
    loc = mAt;
    return true;
  }

 private:
  locptype mAt;
};

// The variables tab lists the task, class, instance and local variables
// and the parameters of the class being worked in behind the catalog,
// a superclass's class and instance variables with the class's own.
TEST_F(Catalog, TheVariablesTabListsTheVariablesOfTheClassBehind) {
  const int32_t base = newclass("Base", kFmtCode);
  const int32_t sub = newclass("Sub", kFmtCode);
  run("Do $clib.$classes.Sub.$superclass.$assign('Base')");
  addvar(host.get(), base, 121, "baseCount", kInteger);
  addvar(host.get(), sub, 121, "total", kNumber);
  addvar(host.get(), sub, 121, "Alpha", kCharacter);
  addvar(host.get(), sub, 126, "flag", kBoolean);
  const locptype at = classloc(host.get(), sub);
  struct Case {
    int32_t varkind;
    bool params;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {121, false, {"Alpha", "baseCount", "total"}},
      {126, false, {"flag"}},
  };
  for (const Case& k : cases) {
    std::vector<std::string> names;
    for (const tqfCatalog::variable& v : tqfCatalog::loadVariables(at, k.varkind, k.params)) names.push_back(v.name);
    EXPECT_EQ(names, k.names) << k.varkind;
  }
  // A stored method's locals sorted, its parameters in their order.
  storetext(host.get(), sub, 0, 1, "$run", "set zlocal to pb",
            {{"pb", kNumber}, {"pa", kCharacter}, {"zlocal", kInteger}, {"alocal", kNumber}}, 2);
  std::vector<std::string> names;
  for (const tqfCatalog::variable& v : tqfCatalog::loadVariables(at, 127, false, 0, 1)) names.push_back(v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"alocal", "zlocal"}));
  names.clear();
  for (const tqfCatalog::variable& v : tqfCatalog::loadVariables(at, 127, true, 0, 1)) names.push_back(v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"pb", "pa"}));
  const std::vector<tqfCatalog::variable> flags = tqfCatalog::loadVariables(at, 126, false);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].type, kBoolean);
  // The window behind gives the catalog its context.
  locatedwindow behind(at);
  behind.getwnd()->tofront(1, 1);
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  locptype seen;
  ASSERT_TRUE(c->getLocp(seen, 0));
  EXPECT_EQ(seen.app, host.get());
  EXPECT_EQ(seen.cls, at.cls);
  c->setGroupTab(tqfCatalog::kTabVariables);
  std::vector<std::string> groups;
  for (size_t i = 0; i < 6 && i < c->groups().size(); ++i) groups.push_back(c->groups()[i].text);
  EXPECT_EQ(groups, (std::vector<std::string>{"task", "class", "instance", "local", "parameters", "event parameters"}));
  c->setgroup(2);
  EXPECT_EQ(c->items(), (std::vector<std::string>{"Alpha", "baseCount", "total"}));
  // A variable drags as its bare name and the kind of field its type makes.
  c->setgroup(3);
  ASSERT_EQ(c->items(), (std::vector<std::string>{"flag"}));
  EXPECT_EQ(c->dragkind(1), tqfCatalog::kDragCheckBox);
  EXPECT_EQ(tqfCatalog::dragiconof(c->dragkind(1)), 1806);
  EXPECT_EQ(c->dataname(1), "flag");
  // Locals and parameters make nothing on a design.
  c->setgroup(4);
  for (int32_t i = 1; i <= static_cast<int32_t>(c->items().size()); ++i)
    EXPECT_EQ(c->dragkind(i), tqfCatalog::kNotDraggable) << c->items()[static_cast<size_t>(i - 1)];
  EXPECT_EQ(tqfCatalog::dragiconof(tqfCatalog::kNotDraggable), 0);
  // A variable's name alone; in quotes with control, with the parameter
  // separator after it with shift.
  c->setgroup(2);
  EXPECT_EQ(c->getNameText(1), "Alpha");
  EXPECT_EQ(c->getNameText(1, false, true), "'Alpha'");
  EXPECT_EQ(c->getNameText(1, true, false), "Alpha,");
}

// A catalog opened again returns to the tab, group and item last chosen,
// each tab keeping its own.
TEST_F(Catalog, AReopenedCatalogReturnsToItsTabGroupAndItem) {
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabConstants);
  ASSERT_GE(c->groups().size(), 3u);
  tqfld* groups = c->findChild(tqfCatalog::kGroups, 0, tqfld::kAnyLevel);
  tqfld* items = c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel);
  // Clicks as the lists report them: the line current, then the event.
  const auto click = [&](tqfld* list, int32_t line) {
    dynamic_cast<tqfExplist*>(list)->setcurrent(line);
    c->fieldevent(list, expformfields::kClick, line);
  };
  click(groups, 3);
  ASSERT_GE(c->items().size(), 2u);
  click(items, 2);
  const std::string item = c->items()[1];
  c->setGroupTab(tqfCatalog::kTabFunctions);
  click(groups, 2);
  c->setGroupTab(tqfCatalog::kTabConstants);
  EXPECT_EQ(dynamic_cast<tqfExplist*>(groups)->current(), 3);
  EXPECT_EQ(dynamic_cast<tqfExplist*>(items)->current(), 2);
  delete c;
  ASSERT_EQ(doFieldnames(), 0);
  c = tqfCatalog::find();
  EXPECT_EQ(c->tab(), tqfCatalog::kTabConstants);
  items = c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel);
  EXPECT_EQ(dynamic_cast<tqfExplist*>(items)->current(), 2);
  EXPECT_EQ(c->items()[1], item);
  c->setGroupTab(tqfCatalog::kTabFunctions);
  groups = c->findChild(tqfCatalog::kGroups, 0, tqfld::kAnyLevel);
  EXPECT_EQ(dynamic_cast<tqfExplist*>(groups)->current(), 2);
}

// The window's menu hides and shows tabs, never the last one shown; the
// tabs shown are saved with the settings and kept by a catalog opened
// again.
TEST_F(Catalog, TabsAreHiddenAndShownButNeverTheLast) {
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  idetest::menufake menus;
  fldmenuservice* before = setfldmenuservice(&menus);
  FLDcontextMenuRequest request;
  request.field = c;
  const auto pick = [&](int32_t command) {
    menus.pick = command;
    return c->contextMenuRequest(request);
  };
  EXPECT_EQ(pick(0), kCtxFilled);
  EXPECT_EQ(menus.lines.size(), 9u);
  EXPECT_TRUE(menus.lines[1].checked);
  // The variables tab shown goes: the next shown tab takes its place.
  pick(tqfCatalog::kCmdFirstTab);
  EXPECT_FALSE(c->tabshown(tqfCatalog::kTabVariables));
  EXPECT_EQ(c->tab(), tqfCatalog::kTabSchemas);
  for (int32_t t = tqfCatalog::kTabSchemas; t <= tqfCatalog::kTabStringTables; ++t) pick(static_cast<int32_t>(tqfCatalog::kCmdFirstTab) + t - 1);
  EXPECT_TRUE(c->tabshown(tqfCatalog::kTabStringTables)) << "the last tab shown stays";
  EXPECT_EQ(c->tab(), tqfCatalog::kTabStringTables);
  ASSERT_EQ(c->toolbarmenu().size(), 1u);
  EXPECT_EQ(c->toolbarmenu()[0].item, tqfCatalog::kTabStringTables);
  c->setGroupTab(tqfCatalog::kTabFunctions);
  EXPECT_EQ(c->tab(), tqfCatalog::kTabStringTables) << "a hidden tab is not shown";
  pick(static_cast<int32_t>(tqfCatalog::kCmdFirstTab) + tqfCatalog::kTabFunctions - 1);
  EXPECT_TRUE(c->tabshown(tqfCatalog::kTabFunctions));
  pick(tqfCatalog::kCmdSaveSettings);
  delete c;
  ASSERT_EQ(doFieldnames(), 0);
  c = tqfCatalog::find();
  std::vector<int32_t> shown;
  for (const auto& line : c->toolbarmenu()) shown.push_back(line.item);
  EXPECT_EQ(shown, (std::vector<int32_t>{tqfCatalog::kTabFunctions, tqfCatalog::kTabStringTables}));
  setfldmenuservice(before);
}

// The schemas tab selects any number of columns: control adds and takes
// away, shift selects a run; a drag carries them joined by the parameter
// separator, in quotes with control.
TEST_F(Catalog, SchemaColumnsAreSelectedAndDraggedTogether) {
  // In the library the catalog lists.
  int32_t schema = 0;
  ASSERT_EQ(classdir(static_cast<tqappfileStd*>(lib)).insert(str255("sContact", kCsetNative), kFmtSchema, schema), 0);
  {
    short err = 0;
    schemafmt fmt(fmtref{lib, schema}, &err);
    ASSERT_EQ(err, 0);
    for (const char* column : {"id", "name", "city", "phone"})
      ASSERT_EQ(fmt.insertColumn(str255(column, kCsetNative), kCharacter, 0, str255(), 0, 0, 20), 0);
    ASSERT_EQ(lib->save(schema, nullptr), 0);
  }
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabSchemas);
  const auto group = std::find_if(c->groups().begin(), c->groups().end(),
                                  [](const tqfCatalog::group& g) { return g.classname == "sContact"; });
  ASSERT_NE(group, c->groups().end());
  c->setgroup(static_cast<int32_t>(group - c->groups().begin()) + 1);
  // In the schema's column order (each column inserted before the others).
  ASSERT_EQ(c->items(), (std::vector<std::string>{"phone", "city", "name", "id"}));
  auto* items = dynamic_cast<tqfExplist*>(c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel));
  items->setcurrent(1);
  c->clickitem(1, 0, false, false);
  items->setcurrent(3);
  c->clickitem(3, 1, true, false);
  EXPECT_EQ(c->selecteditems(), (std::vector<int32_t>{1, 3}));
  const std::string sep(1, static_cast<char>(fsch));
  EXPECT_EQ(c->dragvalue(3, false, false), "phone" + sep + "name");
  EXPECT_EQ(c->dragvalue(3, true, true), "'phone'" + sep + "'name'" + sep);
  // Control on a selected line takes it away; shift selects a run.
  c->clickitem(1, 3, true, false);
  EXPECT_EQ(c->selecteditems(), (std::vector<int32_t>{3}));
  items->setcurrent(4);
  c->clickitem(4, 2, false, true);
  EXPECT_EQ(c->selecteditems(), (std::vector<int32_t>{2, 3, 4}));
  // Drawn with every selected line filled.
  c->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(c->getwnd()->window()->backbuffer(), "catalog_schemas", golden::tolerance{8, 40}));
  // Another tab has the current line alone.
  c->setGroupTab(tqfCatalog::kTabFunctions);
  EXPECT_EQ(c->selecteditems().size(), 1u);
}

// The names the catalog inserts: a function with the parameters its tip
// gives, a constant without its value.
TEST_F(Catalog, AFunctionIsInsertedWithItsParameters) {
  struct Case {
    const char* tip;
    const char* params;
  };
  const Case cases[] = {{"POS(part, text)", "part, text)"}, {"PI", ")"}, {"X) or (Y", ")"}, {"NOT(value) is true", "value)"}};
  for (const Case& k : cases) EXPECT_EQ(tqfCatalog::functionparameters(k.tip), k.params) << k.tip;
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabFunctions);
  const auto text = std::find_if(c->groups().begin(), c->groups().end(),
                                 [](const tqfCatalog::group& g) { return g.text == "text"; });
  ASSERT_NE(text, c->groups().end());
  c->setgroup(static_cast<int32_t>(text - c->groups().begin()) + 1);
  const auto pos = std::find(c->items().begin(), c->items().end(), "pos(");
  ASSERT_NE(pos, c->items().end()) << ::testing::PrintToString(c->items());
  EXPECT_EQ(c->getNameText(static_cast<int32_t>(pos - c->items().begin()) + 1), "pos(part, text)");
  c->setGroupTab(tqfCatalog::kTabConstants);
  for (int32_t g = 1; g <= static_cast<int32_t>(c->groups().size()); ++g) {
    c->setgroup(g);
    for (int32_t i = 1; i <= static_cast<int32_t>(c->items().size()); ++i) {
      const std::string name = c->getNameText(i);
      EXPECT_EQ(name.find_first_of(" ="), std::string::npos) << name;
    }
  }
}

}  // namespace

namespace {

// The items of every group of the catalog's current tab, one list a group.
std::vector<std::vector<std::string>> everygroup(tqfCatalog* c) {
  std::vector<std::vector<std::string>> out;
  for (int32_t g = 1; g <= static_cast<int32_t>(c->groups().size()); ++g) {
    c->setgroup(g);
    out.push_back(c->items());
  }
  return out;
}

// Whether every name of part is in whole.
bool within(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  return std::all_of(part.begin(), part.end(),
                     [&](const std::string& n) { return std::find(whole.begin(), whole.end(), n) != whole.end(); });
}

}  // namespace

// With a client-executed method in the method editor behind it, the
// catalog offers only what the web client has: no task or class
// variables, no file classes, only the client's functions and hash
// variables.
TEST_F(Catalog, AClientExecutedMethodBehindNarrowsWhatIsOffered) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtFile);
  b->endname(false);
  b->createNewClass(kFmtCode);
  b->endname(false);
  const int32_t form = classnamed("new code");
  ASSERT_NE(form, 0);
  storetext(lib, form, 0, 1, "$run", "set zlocal to 1", {{"zlocal", kInteger}}, 0);
  ASSERT_EQ(classeditors().editmethod(fmtref{lib, form}, 0, 1), 0);
  auto* editor = tqfMethodEditor::ofwindow(tqwnd::topWindow());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  ASSERT_FALSE(c->clientexec());
  c->setGroupTab(tqfCatalog::kTabVariables);
  const size_t allgroups = c->groups().size();
  c->setGroupTab(tqfCatalog::kTabFunctions);
  const std::vector<std::vector<std::string>> functions = everygroup(c);
  c->setGroupTab(tqfCatalog::kTabHashVariables);
  const std::vector<std::vector<std::string>> hashes = everygroup(c);
  // The method made client-executed.
  instfmt(fmtref{lib, form}).setClientExec(0, 1, true);
  ASSERT_TRUE(c->clientexec());
  c->setGroupTab(tqfCatalog::kTabVariables);
  std::vector<std::string> groups;
  for (const tqfCatalog::group& g : c->groups()) groups.push_back(g.text);
  EXPECT_EQ(groups, (std::vector<std::string>{"instance", "local", "parameters", "event parameters"}));
  EXPECT_LT(groups.size(), allgroups) << "no file class";
  struct tabcase {
    int32_t tab;
    const std::vector<std::vector<std::string>>* all;
  };
  for (const tabcase& t : {tabcase{tqfCatalog::kTabFunctions, &functions}, tabcase{tqfCatalog::kTabHashVariables, &hashes}}) {
    c->setGroupTab(t.tab);
    const std::vector<std::vector<std::string>> client = everygroup(c);
    ASSERT_EQ(client.size(), t.all->size()) << t.tab;
    size_t kept = 0, left = 0;
    for (size_t g = 0; g < client.size(); ++g) {
      EXPECT_TRUE(within(client[g], (*t.all)[g])) << t.tab << " group " << g + 1;
      kept += client[g].size();
      left += (*t.all)[g].size() - client[g].size();
    }
    EXPECT_GT(kept, 0u) << t.tab;
    EXPECT_GT(left, 0u) << t.tab;
  }
  // The grouped functions themselves: each one kept runs in the client.
  const FNMgroupedResources& all = FNMgroupedResources::functions();
  for (int32_t g = 1; g <= static_cast<int32_t>(all.groups().size()); ++g) {
    std::vector<FNMitem> items;
    all.loadItemList(items, g, true);
    for (const FNMitem& i : items) EXPECT_TRUE(isFunctionCEvalid(static_cast<short>(i.value))) << i.text.view();
  }
  delete tqfCatalog::find();
  delete editor;
}

// An item's tip: a function's call with its parameters, a constant's and
// an event's description, a file class field's description; the tip
// request over an item line shows it there.
TEST_F(Catalog, AnItemsTipDescribesIt) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtFile);
  b->endname(false);
  const int32_t file = classnamed("new_file");
  ASSERT_NE(file, 0);
  {
    short err = 0;
    filefmt fmt(fmtref{lib, file}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(str255("amount", kCsetNative));
    fmt.setdesc(str255("what it costs", kCsetNative));
    finfotype info;
    info.type = kNumber;
    fmt.setfinfo(info);
    ASSERT_EQ(fmt.save(1), 0);
  }
  // A window class's method behind: its event parameters.
  const int32_t window = newclass("Win", kFmtWindow);
  locatedwindow behind(classloc(host.get(), window));
  behind.getwnd()->tofront(1, 1);
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  struct tipcase {
    int32_t tab;
    const char* group;
    const char* item;
    const char* tip;
  };
  const tipcase cases[] = {
      {tqfCatalog::kTabFunctions, "text", "pos(", "pos(part, text)"},
      {tqfCatalog::kTabConstants, "booleans", "kUnknown", "neither true nor false, not known"},
      {tqfCatalog::kTabEvents, "events", "kEvBefore", "a field is about to become current"},
      {tqfCatalog::kTabVariables, "shop.new_file", "amount", "what it costs"},
      {tqfCatalog::kTabVariables, "event parameters", "evkey", "the character of the key"},
  };
  for (const tipcase& k : cases) {
    c->setGroupTab(k.tab);
    const auto g = std::find_if(c->groups().begin(), c->groups().end(),
                                [&](const tqfCatalog::group& each) { return each.text == k.group; });
    ASSERT_NE(g, c->groups().end()) << k.group;
    c->setgroup(static_cast<int32_t>(g - c->groups().begin()) + 1);
    const auto at = std::find(c->items().begin(), c->items().end(), k.item);
    ASSERT_NE(at, c->items().end()) << k.item << " in " << ::testing::PrintToString(c->items());
    EXPECT_EQ(c->itemtip(static_cast<int32_t>(at - c->items().begin()) + 1), k.tip) << k.item;
  }
  EXPECT_EQ(c->itemtip(0), "");
  EXPECT_EQ(c->itemtip(99), "");
  // Over the first line of the events' group the list shows its tip.
  c->setGroupTab(tqfCatalog::kTabEvents);
  c->setgroup(1);
  auto* items = dynamic_cast<tqfExplist*>(c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel));
  ASSERT_NE(items, nullptr);
  const qrect first = items->linerect(1);
  FLDtoolTip tip;
  tip.h = first.left + 4;
  tip.v = first.top + 2;
  const uchar wason = tqfld::smToolTipsOn;
  tqfld::smToolTipsOn = 1;
  WNDsendMessage(items->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<uintptr_t>(&tip));
  tqfld::smToolTipsOn = wason;
  ASSERT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), c->itemtip(1));
  EXPECT_EQ(tip.v, first.bottom + 1);
}

// The lists' context menus: an item's variable and a group's scope of
// variables are known; a scope's one line opens its variable list; a
// line with neither leaves the click to the window's menu.
// An old-style external's function: its tip is the external functions'
// description of its name, read as a built-in function's; a function the
// descriptions do not name has no tip.
TEST_F(Catalog, AnExternalFunctionsTipIsItsDescription) {
  namespace fs = std::filesystem;
  str255 name;
  rstr(330, name);
  const fs::path folder = fs::path(qfile::programFolder()) / std::string(name.view());
  fs::create_directories(folder);
  fs::copy(fs::path(ZEMRA_EXTERNALS) / "datefuncs.comp", folder / "datefuncs.comp", fs::copy_options::recursive);
  oldext::rescan();
  FNMgroupedResources::freeMemory();
  std::string text;
  EXPECT_TRUE(FNMgroupedResources::getExternalFunctionDesc("ISOWEEK(", text));
  EXPECT_EQ(text.substr(0, 14), "ISOWEEK(date):");
  EXPECT_FALSE(FNMgroupedResources::getExternalFunctionDesc("NOSUCHFUNCTION(", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(FNMgroupedResources::getExternalFunctionDesc("", text)) << "an empty name names none";
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabFunctions);
  const auto g = std::find_if(c->groups().begin(), c->groups().end(),
                              [](const tqfCatalog::group& each) { return each.text == "External functions"; });
  ASSERT_NE(g, c->groups().end());
  c->setgroup(static_cast<int32_t>(g - c->groups().begin()) + 1);
  const auto tipof = [c](const char* item) {
    const auto at = std::find(c->items().begin(), c->items().end(), item);
    EXPECT_NE(at, c->items().end()) << item;
    return at == c->items().end() ? std::string("?") : c->itemtip(static_cast<int32_t>(at - c->items().begin()) + 1);
  };
  EXPECT_EQ(tipof("DATEADD("), "dateadd(part,amount,date):the date moved on by amount units of part (a year, "
                                "quarter, month, week, day, hour, minute, second or centisecond)");
  EXPECT_EQ(tipof("GETSOW("), "getsow():the day that starts the week");
  fs::remove_all(folder);
  oldext::rescan();
  FNMgroupedResources::freeMemory();
}

TEST_F(Catalog, TheListsContextMenusReachTheVariables) {
  const int32_t cls = newclass("Counter", kFmtCode);
  addvar(host.get(), cls, 121, "total", kNumber);
  locatedwindow behind(classloc(host.get(), cls));
  behind.getwnd()->tofront(1, 1);
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->setGroupTab(tqfCatalog::kTabVariables);
  struct scopecase {
    int32_t group, fn;
    bool parameters;
  };
  for (const scopecase& k : {scopecase{1, kFnTaskVar, false}, scopecase{2, kFnClassVar, false},
                             scopecase{3, kFnInstVar, false}, scopecase{5, kFnLocalVar, true},
                             scopecase{6, kFnEventParm, false}}) {
    fldfnxn ref;
    bool parameters = false;
    ASSERT_TRUE(c->groupref(k.group, ref, parameters)) << k.group;
    EXPECT_EQ(ref.fn, k.fn) << k.group;
    EXPECT_EQ(ref.xn, 0) << k.group;
    EXPECT_EQ(parameters, k.parameters) << k.group;
  }
  c->setgroup(2);
  ASSERT_EQ(c->items(), (std::vector<std::string>{"total"}));
  fldfnxn total;
  ASSERT_TRUE(c->getFnXn(1, total));
  EXPECT_EQ(total.fn, kFnClassVar);
  EXPECT_GT(total.xn, 0) << "the variable itself";
  EXPECT_FALSE(c->getFnXn(2, total));
  // Its context click opens the debugger's field menu (nothing picked
  // here, with no user).
  auto* itemlist = dynamic_cast<tqfExplist*>(c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel));
  FLDcontextMenuRequest onitem;
  onitem.point = qpoint{static_cast<int16_t>(itemlist->linerect(1).top + 2), static_cast<int16_t>(itemlist->linerect(1).left + 4)};
  EXPECT_EQ(itemlist->contextMenuRequest(onitem), kCtxFilled);
  // The class variables' line opens their variable list.
  idetest::menufake menus;
  fldmenuservice* was = setfldmenuservice(&menus);
  menus.pick = 1;
  auto* groups = dynamic_cast<tqfld*>(c->findChild(tqfCatalog::kGroups, 0, tqfld::kAnyLevel));
  ASSERT_TRUE(c->groupListOptDown(groups, 2, qpoint{5, 5}));
  EXPECT_EQ(menus.title, 60);
  ASSERT_EQ(menus.lines.size(), 1u);
  EXPECT_EQ(menus.lines[0].text, "Class variables...");
  EXPECT_TRUE(menus.lines[0].enabled);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  EXPECT_NE(list, nullptr) << "the variable list opened";
  if (list != nullptr) delete list;
  // The constants and hash variables: a scope each, their items known.
  c->setGroupTab(tqfCatalog::kTabConstants);
  fldfnxn constant;
  bool parameters = false;
  ASSERT_TRUE(c->groupref(1, constant, parameters));
  EXPECT_EQ(constant.fn, kFnConstant);
  c->setGroupTab(tqfCatalog::kTabHashVariables);
  c->setgroup(2);
  fldfnxn hash;
  ASSERT_TRUE(c->getFnXn(1, hash)) << c->items()[0];
  EXPECT_TRUE(fldfnxn::ishash(hash.fn)) << hash.fn;
  // The functions have neither: the click goes on to the window's menu.
  c->setGroupTab(tqfCatalog::kTabFunctions);
  c->setgroup(1);
  EXPECT_FALSE(c->groupref(1, constant, parameters));
  EXPECT_FALSE(c->getFnXn(1, constant));
  auto* items = dynamic_cast<tqfExplist*>(c->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel));
  FLDcontextMenuRequest request;
  request.field = items;
  request.point = qpoint{static_cast<int16_t>(items->linerect(1).top + 2), static_cast<int16_t>(items->linerect(1).left + 4)};
  EXPECT_EQ(items->contextMenuRequest(request), kCtxAskParent);
  setfldmenuservice(was);
}
