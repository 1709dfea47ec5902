// The data file browser's menus, toolbar, keys, views and settings: the
// states its menus and tools take at each level and for the slots chosen,
// what runtime mode takes away, and the slot lines that follow a
// reorganisation.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/quietshell.h"
#include "app/tests/rootfixture.h"
#include "fields/tests/clickfx.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "fields/editcmds.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/keyboard.h"
#include "platform/tqwnd.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

struct field {
  const char* name;
  ffttype type;
  int32_t length;
};

const std::vector<field> kSame{{"f", kCharacter, 30}};

class BrowserMenus : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    // The settings start as a browser never saved them.
    CFGsetConfigLong(cfgDataFileBrowser, 2, 1);
    CFGsetConfigLong(cfgDataFileBrowser, 3, 7);
    CFGsetConfigLong(cfgDataFileBrowser, 1003, 1);
    for (int32_t item : {1000, 1001, 1002}) CFGsetConfigString(cfgDataFileBrowser, item, str255());
    for (int32_t item = 1050; item < 1059; ++item) CFGsetConfigString(cfgDataFileBrowser, item, str255());
    CFGsetConfigRect(cfgDataFileBrowser, qrect{});
    asked.clear();
    answer = true;
    before = setappservice(&svc);
  }
  void TearDown() override {
    delete tqfDataFileBrowser::find();
    setkeystate(kKeyShift, false);
    setappservice(before);
    threadGMvars::current().curdata = nullptr;
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  tqchan* open(const char* name, uchar readonly = 0) {
    tqchan* chan = nullptr;
    EXPECT_EQ(dfOpen(path(std::string(name) + ".df"), name, readonly ? 0 : 1, 0, chan, readonly), 0);
    return chan;
  }
  tqappfile* openlib(const char* name) {
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, str255(path(name).c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr,
                           nullptr, 0, 0, 0),
              0);
    return lib;
  }
  static void setfields(tqappfile* lib, int32_t cls, const std::vector<field>& fields) {
    short err = 0;
    filefmt fmt(fmtref{lib, cls}, &err);
    ASSERT_EQ(err, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
      fmt.setnum(static_cast<short>(i + 1));
      fmt.setname(str255(fields[i].name, kCsetNative));
      finfotype info;
      info.type = fields[i].type;
      info.length = fields[i].length;
      fmt.setfinfo(info);
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  // A file class and its slot, made alike; the class then takes fields.
  int32_t classandslot(tqappfile* lib, tqchan* chan, const char* name, const std::vector<field>& fields) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name, kCsetNative), kFmtFile, cls), 0);
    setfields(lib, cls, kSame);
    rdeftype* def = nullptr;
    EXPECT_TRUE(lib->getffmt(cls, def));
    if (!def) return 0;
    {
      ttrans own;
      str255 n(name, kCsetNative);
      EXPECT_NE(chan->dbase()->newslot(own.trans(), n, def, 0, 0), nullptr);
    }
    delete def;
    setfields(lib, cls, fields);
    return cls;
  }
  tqfDataFileBrowser* browse(uchar runtime = 0) {
    doDataexam(runtime);
    return tqfDataFileBrowser::find();
  }
  // A file of two slots, "old" and "other", in a browser: the browser, or
  // null when a step failed. The browser shows the files until it is
  // taken down to the slots (command 1154, twice).
  tqfDataFileBrowser* twoslots(const char* name) {
    tqchan* chan = open(name);
    if (!chan) return nullptr;
    EXPECT_NE(roottest::newslot(chan->dbase(), "old", "n", kInteger), 0);
    EXPECT_NE(roottest::newslot(chan->dbase(), "other", "n", kInteger), 0);
    return browse();
  }
  static void toslots(tqfDataFileBrowser* b) {
    b->doLocMenu(1154);
    b->doLocMenu(1154);
  }
  // The line of a slot name in a list.
  static int32_t lineof(lsttype* list, const char* name) {
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      fldval v;
      list->getcval(line, 2, kCharacter, 0, v);
      str255 t;
      v.getchar(t, 0);
      if (t.view() == name) return line;
    }
    return 0;
  }
  static int32_t state(lsttype* list, int32_t line) {
    fldval v;
    list->getcval(line, 1, kInteger, 0, v);
    return (v.getlong() >> 16) & 7;
  }
  static void choose(lsttype* list, const std::vector<int32_t>& lines) {
    for (int32_t line = 1; line <= list->linecnt(); ++line) list->selline(line, 0, 0);
    for (int32_t line : lines) list->selline(line, 1, 0);
  }
  static std::vector<int32_t> ids(const qmenu& menu) {
    std::vector<int32_t> out;
    for (int16_t line = 1; line <= menu.countlines(0); ++line) out.push_back(menu.getid(line));
    return out;
  }
  // The columns of a details line, split at the column escapes.
  static std::vector<std::string> columns(const fldval& line) {
    fldval copy(line);
    str255 t;
    copy.getchar(t, 0);
    const std::string s(t.view());
    std::vector<std::string> out;
    for (size_t at = 0; at < s.size();) {
      if (s[at] == 27 && at + 1 < s.size() && s[at + 1] == 7) {
        out.emplace_back();
        at += 4;
        continue;
      }
      if (!out.empty()) out.back() += s[at];
      ++at;
    }
    return out;
  }

  roottest::quietshell svc;
  static inline std::vector<int32_t>& asked = roottest::quietshell::asked;
  static inline bool& answer = roottest::quietshell::answer;
  appservice* before = nullptr;
};

TEST_F(BrowserMenus, TheMenusAndToolsFollowTheLevelAndTheDataFiles) {
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  // No data file: nothing to open, close or check; the defaults of the
  // settings: large icons and every bar shown.
  b->menuAboutToShow(tqfDataFileBrowser::kFileMenu);
  b->menuAboutToShow(tqfDataFileBrowser::kViewMenu);
  const qmenu& file = *b->menu(tqfDataFileBrowser::kFileMenu);
  const qmenu& view = *b->menu(tqfDataFileBrowser::kViewMenu);
  const qmenu& bars = *b->menu(tqfDataFileBrowser::kBarsMenu);
  const qmenu& slot = *b->menu(tqfDataFileBrowser::kSlotMenu);
  for (int32_t id : {1112, 1113, 1114, 1115, 1170}) EXPECT_FALSE(file.isenabled(id)) << id;
  EXPECT_TRUE(file.isenabled(1110));
  EXPECT_TRUE(file.isenabled(1111));
  EXPECT_FALSE(view.isenabled(1000));
  EXPECT_FALSE(view.isenabled(1154));
  EXPECT_EQ(b->view(), DBRlargeIcons);
  EXPECT_TRUE(view.ischecked(1001));
  EXPECT_FALSE(view.ischecked(1003));
  for (int32_t id : {1190, 1191, 1192}) EXPECT_TRUE(bars.ischecked(id)) << id;
  EXPECT_FALSE(slot.isenabled(0));
  EXPECT_FALSE(b->tool(1)->enabled);
  EXPECT_FALSE(b->tool(5)->enabled);
  EXPECT_TRUE(b->tool(7)->checked);
  EXPECT_TRUE(b->iconview().shown);
  EXPECT_FALSE(b->detailsview().shown);
  EXPECT_EQ(b->iconview().overlays, std::vector<int32_t>{1659});
  EXPECT_TRUE(b->iconview().acceptsdrops);

  // A data file opened: it can be opened, closed and checked.
  tqchan* chan = open("FILES");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  EXPECT_TRUE(b->tool(5)->enabled);
  b->menuAboutToShow(tqfDataFileBrowser::kFileMenu);
  b->menuAboutToShow(tqfDataFileBrowser::kViewMenu);
  for (int32_t id : {1112, 1113, 1114, 1115, 1170}) EXPECT_TRUE(file.isenabled(id)) << id;
  EXPECT_TRUE(view.isenabled(1154));
  // Up at level 0 changes nothing.
  b->doLocMenu(1000);
  EXPECT_EQ(b->level(), 0);

  b->doLocMenu(1154);
  EXPECT_EQ(b->level(), 1);
  EXPECT_TRUE(b->tool(1)->enabled);
  EXPECT_FALSE(slot.isenabled(0));
  EXPECT_TRUE(b->iconview().overlays.empty());
  b->slotkinds()->setcurline(2);
  b->doLocMenu(1154);
  EXPECT_TRUE(b->systemslotsshown());
  EXPECT_FALSE(slot.isenabled(0));  // the system slots have no slot menu
  b->doLocMenu(1000);
  b->slotkinds()->setcurline(1);
  b->key(vkReturn);
  ASSERT_EQ(b->level(), 2);
  EXPECT_FALSE(b->systemslotsshown());
  EXPECT_TRUE(slot.isenabled(0));
  EXPECT_EQ(b->iconview().overlays, (std::vector<int32_t>{1656, 1657, 1658}));
  EXPECT_TRUE(b->iconview().multiselect);
  EXPECT_TRUE(b->iconview().editnames);
  EXPECT_FALSE(b->iconview().acceptsdrops);
  b->menuAboutToShow(tqfDataFileBrowser::kViewMenu);
  EXPECT_FALSE(view.isenabled(1154));
  // Open at level 2, return and a double click change nothing; the up key
  // goes back.
  b->doLocMenu(1154);
  b->doubleclick();
  EXPECT_EQ(b->level(), 2);
  EXPECT_TRUE(b->key(vkBackspace));
  EXPECT_EQ(b->level(), 1);
  b->doubleclick();
  EXPECT_EQ(b->level(), 2);
  b->clicktool(1);
  b->clicktool(1);
  EXPECT_EQ(b->level(), 0);
  EXPECT_FALSE(b->tool(1)->enabled);
}

// The reorganisation commands are enabled only when every chosen slot has
// a file class; their check marks say what the chosen slots need.
TEST_F(BrowserMenus, TheSlotMenuFollowsTheChosenSlotsAndTheirStates) {
  tqappfile* lib = openlib("states.lbs");
  ASSERT_NE(lib, nullptr);
  tqchan* chan = open("STATES");
  ASSERT_NE(chan, nullptr);
  classandslot(lib, chan, "same", kSame);                            // state 0
  classandslot(lib, chan, "retyped", {{"f", kInteger, 0}});          // 1: records rewritten
  classandslot(lib, chan, "both", {{"g", kInteger, 0}});             // 2: and the dictionary
  classandslot(lib, chan, "renamed", {{"g", kCharacter, 30}});       // 3: the dictionary only
  ASSERT_NE(roottest::newslot(chan->dbase(), "loose", "n", kInteger), 0);  // no file class
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  const int32_t same = lineof(slots, "same"), retyped = lineof(slots, "retyped"), both = lineof(slots, "both"),
                renamed = lineof(slots, "renamed"), loose = lineof(slots, "loose");
  ASSERT_TRUE(same && retyped && both && renamed && loose);
  EXPECT_EQ(state(slots, same), 0);
  EXPECT_EQ(state(slots, retyped), 1);
  EXPECT_EQ(state(slots, both), 2);
  EXPECT_EQ(state(slots, renamed), 3);
  EXPECT_EQ(state(slots, loose), 0);

  struct row {
    std::vector<int32_t> chosen;
    bool enabled, reorgMark, dictionaryMark;
  };
  const std::vector<row> rows{
      {{}, false, false, false},
      {{same}, true, false, false},
      {{retyped}, true, true, false},
      {{both}, true, true, true},
      {{renamed}, true, false, true},
      {{same, renamed}, true, false, true},
      {{retyped, loose}, false, true, false},
      {{loose}, false, false, false},
  };
  const qmenu& menu = *b->menu(tqfDataFileBrowser::kSlotMenu);
  for (size_t i = 0; i < rows.size(); ++i) {
    choose(slots, rows[i].chosen);
    b->menuAboutToShow(tqfDataFileBrowser::kSlotMenu);
    for (int32_t id : {1180, 1181, 1130}) EXPECT_EQ(menu.isenabled(id), rows[i].enabled) << i << " " << id;
    EXPECT_EQ(menu.ischecked(1180), rows[i].reorgMark) << i;
    EXPECT_EQ(menu.ischecked(1181), rows[i].reorgMark) << i;
    EXPECT_EQ(menu.ischecked(1130), rows[i].dictionaryMark) << i;
    // The slot context menu carries the same states.
    qmenu context;
    ASSERT_TRUE(b->getContextMenuForLine(context, 1));
    EXPECT_EQ(context.isenabled(1180), rows[i].enabled) << i;
    EXPECT_EQ(context.ischecked(1130), rows[i].dictionaryMark) << i;
  }
  // Rename needs the current line chosen.
  slots->setcurline(same);
  choose(slots, {retyped});
  b->menuAboutToShow(tqfDataFileBrowser::kSlotMenu);
  EXPECT_FALSE(menu.isenabled(1133));
  choose(slots, {same});
  b->menuAboutToShow(tqfDataFileBrowser::kSlotMenu);
  EXPECT_TRUE(menu.isenabled(1133));
  for (int32_t id : {1131, 1132, 1171, 1172}) EXPECT_TRUE(menu.isenabled(id)) << id;
  // The picture option's check mark follows the command.
  b->doLocMenu(1197);
  b->menuAboutToShow(tqfDataFileBrowser::kPictureMenu);
  const qmenu& pictures = *b->menu(tqfDataFileBrowser::kPictureMenu);
  EXPECT_TRUE(pictures.ischecked(1197));
  EXPECT_FALSE(pictures.ischecked(1196));
  EXPECT_EQ(b->reorgoption(), 2);
}

TEST_F(BrowserMenus, AReadOnlyDataFileOffersNoReorganisationAndNoChanges) {
  tqappfile* lib = openlib("readonly.lbs");
  ASSERT_NE(lib, nullptr);
  {
    tqchan* chan = open("LOCKED");
    ASSERT_NE(chan, nullptr);
    classandslot(lib, chan, "retyped", {{"f", kInteger, 0}});
    dfClose(chan);
  }
  ASSERT_NE(open("LOCKED", 1), nullptr);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->linecnt(), 1);
  EXPECT_EQ(state(slots, 1), 1);
  choose(slots, {1});
  slots->setcurline(1);
  b->menuAboutToShow(tqfDataFileBrowser::kSlotMenu);
  const qmenu& menu = *b->menu(tqfDataFileBrowser::kSlotMenu);
  for (int32_t id : {1180, 1181, 1130, 1131, 1132, 1133, 1171, 1172}) EXPECT_FALSE(menu.isenabled(id)) << id;
  for (int32_t id : {1180, 1181, 1130}) EXPECT_FALSE(menu.ischecked(id)) << id;
  // The segment window is refused with its message.
  b->doLocMenu(1115);
  EXPECT_EQ(svc.told, std::vector<int32_t>{1593});
}

// After a reorganisation the slot's line shows the state the slot is in
// now, and so it does when a test elsewhere finds a change.
TEST_F(BrowserMenus, ASlotLineFollowsItsReorganisation) {
  tqappfile* lib = openlib("follow.lbs");
  ASSERT_NE(lib, nullptr);
  tqchan* chan = open("FOLLOW");
  ASSERT_NE(chan, nullptr);
  const int32_t cls = classandslot(lib, chan, "retyped", {{"f", kInteger, 0}});
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(state(slots, 1), 1);
  choose(slots, {1});
  b->doLocMenu(1180);
  EXPECT_EQ(asked, std::vector<int32_t>{12520});
  EXPECT_EQ(state(slots, 1), 0);
  b->menuAboutToShow(tqfDataFileBrowser::kSlotMenu);
  EXPECT_FALSE(b->menu(tqfDataFileBrowser::kSlotMenu)->ischecked(1180));
  // The class changes again: a test that is not quiet marks the line.
  setfields(lib, cls, {{"g", kInteger, 0}});
  EXPECT_EQ(state(slots, 1), 0);
  reorginfo info;
  ttrans own;
  int32_t slot = 0;
  str255 name("retyped", kCsetNative);
  ASSERT_TRUE(chan->dbase()->findslot(own.trans(), name, slot));
  EXPECT_EQ(testreorg(0, chan, slot, info, lib, cls), 0);
  EXPECT_EQ(state(slots, 1), 3);
  // Without a channel every line of that class is tested again.
  setfields(lib, cls, {{"f", kInteger, 0}});
  b->checkReorgStatus(nullptr, 0, lib, cls);
  EXPECT_EQ(state(slots, 1), 0);
  // A line of another class is left as it is.
  setfields(lib, cls, {{"g", kInteger, 0}});
  b->checkReorgStatus(nullptr, 0, lib, cls + 1);
  EXPECT_EQ(state(slots, 1), 0);
}

// A file class's access mask assigned through its class item is saved, and
// the open browser tests the class's slot lines again: a change the class
// took meanwhile shows.
TEST_F(BrowserMenus, AnAccessMaskChangedThroughNotationRetestsTheClassesSlots) {
  tqchan* chan = open("MASK");
  ASSERT_NE(chan, nullptr);
  int32_t cls = 0;
  {
    auto made = make("mask.lbs");
    cls = classandslot(made.get(), chan, "masked", kSame);
    made->close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path("mask.lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr,
                         nullptr, 0, 0, 0),
            0);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(state(slots, 1), 0);
  setfields(lib, cls, {{"f", kInteger, 0}});
  ASSERT_EQ(state(slots, 1), 0);
  // The class item's assignment, as a method's $accessmask.$assign reaches it.
  locptype at;
  at.setfref(lib, 0);
  std::unique_ptr<tqitemref> item(shellclasses().makeclassitem(at, fmtref{lib, cls}, kFmtFile));
  ASSERT_NE(item, nullptr);
  fldval six;
  six.setlong(6);
  std::vector<fldval*> parms{&six};
  valpasstype vp(item.get(), at, reinterpret_cast<uchar*>(parms.data()), -1);
  fldval result;
  ASSERT_TRUE(item->value1(kAttAccessMask, 9, 0, vp, result));
  EXPECT_EQ(result.getlong(), 1);
  // The line shows the class's change already: testing it again by hand
  // changes nothing.
  const int32_t after = state(slots, 1);
  EXPECT_NE(after, 0);
  b->checkReorgStatus(nullptr, 0, lib, cls);
  EXPECT_EQ(state(slots, 1), after);
  valpasstype none(item.get(), at, nullptr, 0);
  ASSERT_TRUE(item->value1(kAttAccessMask, 0, 0, none, result));
  EXPECT_EQ(result.getlong(), 6);
  short err = 0;
  filefmt saved(fmtref{lib, cls}, &err);
  EXPECT_EQ(saved.getaccessmask(), 6);
}

TEST_F(BrowserMenus, RuntimeModeTakesAwayWhatChangesDataFiles) {
  tqappfile* lib = openlib("runtime.lbs");
  ASSERT_NE(lib, nullptr);
  tqchan* chan = open("RUNTIME");
  ASSERT_NE(chan, nullptr);
  classandslot(lib, chan, "same", kSame);
  tqfDataFileBrowser* b = browse(1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->runtimemode(), 1);
  std::vector<int32_t> tools;
  for (const DBRtool& t : b->tools()) tools.push_back(t.id);
  EXPECT_EQ(tools, (std::vector<int32_t>{1, 7, 8, 9}));
  EXPECT_EQ(ids(*b->menu(tqfDataFileBrowser::kFileMenu)), (std::vector<int32_t>{1114, 1170}));
  // The slot menu loses delete, unique lock, rename and its last separator.
  EXPECT_EQ(ids(*b->menu(tqfDataFileBrowser::kSlotMenu)), (std::vector<int32_t>{1130, 1180, 1181, 21030, 0, 1171, 1172}));
  qmenu context;
  ASSERT_TRUE(b->getContextMenuForLine(context, 1));
  EXPECT_EQ(ids(context), (std::vector<int32_t>{1154, 0, 1114, 1170}));
  // The delete key and the commands taken away do nothing.
  b->key(vkDelete);
  b->doLocMenu(1112);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(b->datafiles()->linecnt(), 1);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  ASSERT_EQ(b->level(), 2);
  EXPECT_FALSE(b->caneditinplace(1));
  EXPECT_FALSE(b->iconview().editnames);
  b->shown()->selline(1, 1, 0);
  b->key(vkDelete);
  b->doLocMenu(1131);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(b->shown()->linecnt(), 1);
  ASSERT_TRUE(b->getContextMenuForLine(context, 1));
  EXPECT_EQ(ids(context), (std::vector<int32_t>{1130, 1180, 1181, 0, 1171, 1172}));

  // The IDE's browser keeps all of them.
  doDataexam(0);
  b = tqfDataFileBrowser::find();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->tools().size(), 8u);
  EXPECT_EQ(ids(*b->menu(tqfDataFileBrowser::kFileMenu)),
            (std::vector<int32_t>{1110, 1111, 1112, 1113, 0, 1114, 1170, 1115}));
  EXPECT_EQ(ids(*b->menu(tqfDataFileBrowser::kSlotMenu)),
            (std::vector<int32_t>{1130, 1180, 1181, 21030, 0, 1171, 1172, 0, 1131, 1132, 1133}));
}

TEST_F(BrowserMenus, TheDeleteKeyClosesADataFileOrDeletesTheChosenSlots) {
  tqchan* first = open("FIRST");
  ASSERT_NE(open("SECOND"), nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(roottest::newslot(first->dbase(), "gone", "n", kInteger), 0);
  ASSERT_NE(roottest::newslot(first->dbase(), "kept", "n", kInteger), 0);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  // Level 1 and the system slots: nothing.
  b->doLocMenu(1154);
  b->key(vkDelete);
  b->slotkinds()->setcurline(2);
  b->doLocMenu(1154);
  b->key(vkDelete);
  EXPECT_TRUE(asked.empty());
  // The ordinary slots: the chosen ones, once the user agrees.
  b->doLocMenu(1000);
  b->slotkinds()->setcurline(1);
  b->doLocMenu(1154);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  choose(slots, {lineof(slots, "gone")});
  b->key(vkDelete);
  EXPECT_EQ(asked, std::vector<int32_t>{14001});
  EXPECT_EQ(lineof(slots, "gone"), 0);
  EXPECT_NE(lineof(slots, "kept"), 0);
  EXPECT_EQ(b->statustext().view(), "1 slot");
  // Level 0: the current data file closes once the user agrees.
  b->doLocMenu(1000);
  b->doLocMenu(1000);
  asked.clear();
  answer = false;
  b->key(vkDelete);
  EXPECT_EQ(asked, std::vector<int32_t>{14660});
  EXPECT_EQ(b->datafiles()->linecnt(), 2);
  answer = true;
  b->key(vkDelete);
  EXPECT_EQ(b->datafiles()->linecnt(), 1);
  EXPECT_EQ(dfFind("FIRST"), nullptr);
  EXPECT_NE(dfFind("SECOND"), nullptr);
}

// Making a data file current from its context menu moves the mark; the
// line of the current one offers nothing.
TEST_F(BrowserMenus, MakingADataFileCurrentMovesItsMark) {
  tqchan* one = open("ONE");
  tqchan* two = open("TWO");
  ASSERT_TRUE(one && two);
  dfSetcurrent(one);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  auto marked = [&](int32_t line) {
    fldval v;
    b->datafiles()->getcval(line, 1, kInteger, 0, v);
    return (v.getlong() >> 16) & 7;
  };
  ASSERT_EQ(b->datafiles()->curline(), 1);
  EXPECT_EQ(marked(1), 1);
  EXPECT_EQ(marked(2), 0);
  qmenu context;
  ASSERT_TRUE(b->rightclick(1, context));
  EXPECT_FALSE(context.isenabled(1113));
  b->doLocMenu(1113);
  EXPECT_EQ(threadGMvars::current().curdata, one);
  ASSERT_TRUE(b->rightclick(2, context));
  EXPECT_EQ(b->datafiles()->curline(), 2);
  EXPECT_TRUE(context.isenabled(1113));
  b->doLocMenu(1113);
  EXPECT_EQ(threadGMvars::current().curdata, two);
  EXPECT_EQ(marked(1), 0);
  EXPECT_EQ(marked(2), 1);
  // The data files are at level 0 only: no context menu at level 1.
  b->doLocMenu(1154);
  EXPECT_FALSE(b->getContextMenuForLine(context, 1));
}

// The views, the bars and the settings: what the save command writes is
// what the next browser starts with.
TEST_F(BrowserMenus, TheViewsAndBarsAreSavedAndReadBack) {
  tqchan* chan = open("VIEWS");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->doLocMenu(1002);
  EXPECT_EQ(b->view(), DBRsmallIcons);
  EXPECT_TRUE(b->iconview().shown);
  EXPECT_FALSE(b->iconview().largeicons);
  EXPECT_TRUE(b->tool(8)->checked);
  b->clicktool(9);
  EXPECT_EQ(b->view(), DBRdetails);
  EXPECT_TRUE(b->detailsview().shown);
  EXPECT_FALSE(b->iconview().shown);
  // Hiding the status bar takes the list on display to the window's edge.
  EXPECT_EQ(b->detailsview().exstyle, 0);
  b->doLocMenu(1192);
  EXPECT_EQ(b->detailsview().exstyle, tqfDataFileBrowser::kNoStatusStyle);
  EXPECT_TRUE(b->toolbartopborder());
  b->doLocMenu(1190);
  EXPECT_FALSE(b->toolbartopborder()) << "the menu bar hidden";
  b->menuAboutToShow(tqfDataFileBrowser::kBarsMenu);
  const qmenu& bars = *b->menu(tqfDataFileBrowser::kBarsMenu);
  EXPECT_FALSE(bars.ischecked(1190));
  EXPECT_TRUE(bars.ischecked(1191));
  EXPECT_FALSE(bars.ischecked(1192));
  EXPECT_EQ(b->barflags(), tqfDataFileBrowser::kToolbarBit);
  // Help goes to the help system while the status bar is hidden.
  EXPECT_FALSE(b->statushelp(1, str255("help", kCsetNative)));
  b->doLocMenu(1192);
  const std::string status(b->statustext().view());
  EXPECT_TRUE(b->statushelp(3, str255()));
  EXPECT_TRUE(b->statushelp(1, str255("help", kCsetNative)));
  EXPECT_EQ(b->statustext().view(), "help");
  EXPECT_TRUE(b->statushelp(2, str255()));
  EXPECT_EQ(std::string(b->statustext().view()), status);
  b->doLocMenu(1192);
  // The window's background offers the view menu.
  EXPECT_TRUE(b->backgroundmenu().ischecked(1003));
  b->doLocMenu(1195);
  // The details line of a data file: its name after the room for the mark,
  // and its path.
  fldval line;
  b->getLine(1, line);
  std::vector<std::string> cols = columns(line);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0], "     VIEWS");
  EXPECT_NE(cols[1].find("VIEWS.df"), std::string::npos);
  // Column boundaries of each set are kept as the level changes.
  EXPECT_EQ(b->columnbounds().size(), 3u);
  b->setcolumnbounds({0, 120, 300});
  b->doLocMenu(1154);
  EXPECT_EQ(b->columnbounds().size(), 2u);
  b->doLocMenu(1154);
  ASSERT_EQ(b->columnbounds().size(), 10u);
  b->getLine(1, line);
  cols = columns(line);
  ASSERT_EQ(cols.size(), 9u);
  EXPECT_EQ(cols[0], "     stock");
  EXPECT_EQ(cols[1], "");  // no file class
  EXPECT_EQ(cols[2], "1");  // one field
  EXPECT_EQ(cols[3], "0");  // no records
  b->setcolumnbounds({0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
  b->doLocMenu(1000);
  b->doLocMenu(1000);
  EXPECT_EQ(b->columnbounds(), (std::vector<short>{0, 120, 300}));
  qrect r;
  r.left = 40;
  r.top = 30;
  r.right = 600;
  r.bottom = 500;
  b->getwnd()->setwrect(r, 0);
  b->doLocMenu(1155);

  int32_t v = 0;
  CFGgetConfigLong(cfgDataFileBrowser, 2, v, 0);
  EXPECT_EQ(v, 3);
  CFGgetConfigLong(cfgDataFileBrowser, 3, v, 0);
  EXPECT_EQ(v, 1);
  CFGgetConfigLong(cfgDataFileBrowser, 1003, v, 9);
  EXPECT_EQ(v, 0);
  delete b;
  // The tenth slot boundary stored as 0 gives the last column 50 pixels.
  CFGsetConfigString(cfgDataFileBrowser, 1002, str255("0,10,20,30,40,50,60,70,80,0", kCsetNative));
  b = browse();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->view(), DBRdetails);
  EXPECT_TRUE(b->detailsview().shown);
  EXPECT_EQ(b->detailsview().exstyle, tqfDataFileBrowser::kNoStatusStyle);
  EXPECT_EQ(b->barflags(), tqfDataFileBrowser::kToolbarBit);
  EXPECT_FALSE(b->toolbartopborder());
  EXPECT_EQ(b->reorgoption(), 0);
  EXPECT_EQ(b->columnbounds(), (std::vector<short>{0, 120, 300}));
  qrect back{};
  b->getwnd()->getwrect(back);
  EXPECT_EQ(back.left, 40);
  EXPECT_EQ(back.bottom, 500);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  EXPECT_EQ(b->columnbounds(), (std::vector<short>{0, 10, 20, 30, 40, 50, 60, 70, 80, 130}));
}

// Rename starts the in-place edit of the current slot alone; the edit ends
// with the new name given to the slot.
TEST_F(BrowserMenus, RenameEditsTheNameOfTheCurrentSlot) {
  tqfDataFileBrowser* b = twoslots("RENAME");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->caneditinplace(1));
  toslots(b);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  EXPECT_TRUE(b->caneditinplace(1));
  EXPECT_FALSE(b->caneditinplace(2));
  choose(slots, {1, 2});
  slots->setcurline(lineof(slots, "old"));
  b->doLocMenu(1133);
  const int32_t line = lineof(slots, "old");
  EXPECT_EQ(b->editingline(), line);
  EXPECT_TRUE(slots->islinesel(line, 0));
  EXPECT_FALSE(slots->islinesel(lineof(slots, "other"), 0));
  fldval text;
  b->getLine(line, text);
  EXPECT_EQ(columns(text)[0], "     ");  // the name is in the edit box
  // A name another slot has is refused.
  EXPECT_FALSE(b->endedit(str255("other", kCsetNative)));
  EXPECT_EQ(svc.told, std::vector<int32_t>{14662});
  b->doLocMenu(1133);
  EXPECT_TRUE(b->endedit(str255("new", kCsetNative)));
  EXPECT_EQ(b->editingline(), 0);
  EXPECT_NE(lineof(slots, "new"), 0);
  EXPECT_EQ(lineof(slots, "old"), 0);
}

// The name is typed in its line's edit box: Backspace takes characters
// out, Return stores the name, Escape gives the edit up, and a press on
// another line stores what was typed.
TEST_F(BrowserMenus, ASlotNameIsTypedInPlace) {
  tqfDataFileBrowser* b = twoslots("TYPED");
  ASSERT_NE(b, nullptr);
  toslots(b);
  lsttype* slots = b->shown();
  ASSERT_NE(slots, nullptr);
  b->doLocMenu(1003);
  const auto type = [&](const std::string& text) {
    for (char c : text) {
      qkey k = makekey(static_cast<uchar>(c), 0, 0, 0);
      b->key(b->hwnd(), kWMkeyDown, &k, 1);
    }
  };
  const auto press = [&](vchar v) {
    qkey k = makekey(v, 0, 0, 0);
    b->key(b->hwnd(), kWMkeyDown, &k, 1);
  };
  slots->setcurline(lineof(slots, "old"));
  b->doLocMenu(1133);
  EXPECT_EQ(b->edittext(), "old");
  for (int n = 0; n < 3; ++n) press(vkBackspace);
  press(vkBackspace);  // nothing left to take out
  type("new");
  EXPECT_EQ(b->edittext(), "new");
  press(vkReturn);
  EXPECT_EQ(b->editingline(), 0);
  ASSERT_NE(lineof(slots, "new"), 0);
  EXPECT_EQ(lineof(slots, "old"), 0);
  // Escape: the name stays.
  slots->setcurline(lineof(slots, "new"));
  b->doLocMenu(1133);
  type("er");
  press(vkEscape);
  EXPECT_EQ(b->editingline(), 0);
  EXPECT_NE(lineof(slots, "new"), 0);
  EXPECT_EQ(lineof(slots, "newer"), 0);
  // A press on the other line stores it.
  b->doLocMenu(1133);
  type("est");
  {
    const clickfx::eventsatonce events;
    clickfx::press(b->hwnd(), kWMlButtonDown, b->linerect(lineof(slots, "other")));
  }
  EXPECT_NE(lineof(slots, "newest"), 0);
  EXPECT_EQ(b->editingline(), 0);
  EXPECT_EQ(slots->curline(), lineof(slots, "other"));
}

// A recent data file opens from its line and, opened from the browser,
// becomes its current line; with shift held its line goes unopened.
TEST_F(BrowserMenus, ARecentDataFileOpensOrGoesWithShift) {
  tqchan* made = open("RECENT");
  ASSERT_NE(made, nullptr);
  dfClose(made);
  ASSERT_NE(open("AAA"), nullptr);
  const std::string file = path("RECENT.df");
  CFGsetConfigString(cfgDataFileBrowser, 1050, str255(file.c_str(), kCsetNative));
  CFGsetConfigString(cfgDataFileBrowser, 1051, str255(path("missing.df").c_str(), kCsetNative));
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  b->menuAboutToShow(tqfDataFileBrowser::kFileMenu);
  const qmenu& menu = *b->menu(tqfDataFileBrowser::kFileMenu);
  EXPECT_TRUE(menu.isenabled(2000));
  EXPECT_TRUE(menu.isenabled(2001));
  setkeystate(kKeyShift, true);
  b->doLocMenu(2001);
  setkeystate(kKeyShift, false);
  str255 entry;
  CFGgetConfigString(cfgDataFileBrowser, 1051, entry, str255());
  EXPECT_TRUE(entry.empty());
  EXPECT_EQ(ids(menu).back(), 2000);
  ASSERT_EQ(b->datafiles()->curline(), 1);
  b->doLocMenu(2000);
  ASSERT_EQ(b->datafiles()->linecnt(), 2);
  EXPECT_EQ(b->datafiles()->curline(), 2);
  EXPECT_EQ(b->currentfile()->channel(), dfFindfile(file));
  EXPECT_TRUE(svc.told.empty());
  // A file that no longer opens is reported and leaves the list.
  dfClose(dfFindfile(file));
  std::remove(file.c_str());
  b->doLocMenu(2000);
  EXPECT_EQ(svc.told.size(), 1u);
  CFGgetConfigString(cfgDataFileBrowser, 1050, entry, str255());
  EXPECT_TRUE(entry.empty());
}

}  // namespace

namespace {

// The data file's checks from its menu: the free-block check asks first
// and tells the count; the quick check of a sound file says so.
TEST_F(BrowserMenus, TheDataFileChecksAskAndTell) {
  tqchan* chan = open("CHECKS");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  answer = false;
  b->doLocMenu(1114);
  EXPECT_EQ(asked, std::vector<int32_t>{14674});
  EXPECT_TRUE(svc.told.empty());
  answer = true;
  b->doLocMenu(1114);
  EXPECT_EQ(svc.told, std::vector<int32_t>{14675});
  // Single-user mode ended with the check: it can be had again.
  EXPECT_EQ(chan->client()->setoneuser(chan), 0);
  chan->client()->clearoneuser(chan, 0);
  svc.told.clear();
  b->doLocMenu(1170);
  EXPECT_EQ(svc.told, std::vector<int32_t>{12534});
}

}  // namespace

namespace {

// Printing is offered at level 2 only; it prints every slot on display.
TEST_F(BrowserMenus, TheSlotsOnDisplayPrint) {
  tqchan* chan = open("PRINTED");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  ASSERT_NE(roottest::newslot(chan->dbase(), "orders", "n", kInteger), 0);
  const std::string file = path("slots.txt");
  PRIopen();
  const PRIdestParmStruct saved = gPriCurDest();
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  d.mTextFile.set(file.c_str(), kCsetNative);
  d.mCharsPerLine = 200;
  d.mLinesPerPage = 60;
  d.mFlags = PRIdestParmStruct::kLimitLine;
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  str255 text;
  EXPECT_FALSE(b->canprint(text));
  EXPECT_FALSE(b->printlist());
  // The File menu asks the window: no print at the data files.
  const auto filemenu = [&] {
    FLDfileState state;
    EXPECT_EQ(b->WndProc(kMsgEditState, 1, reinterpret_cast<intptr_t>(&state)), 1);
    return state;
  };
  EXPECT_FALSE(filemenu().flags & FLDfileState::kPrint);
  EXPECT_EQ(b->WndProc(tqfld::kMsgEditCommand, 1, 2), 0);
  b->doLocMenu(1154);
  b->doLocMenu(1154);
  ASSERT_TRUE(b->canprint(text));
  EXPECT_EQ(text.view(), "Print the slots");
  const FLDfileState slots = filemenu();
  EXPECT_TRUE(slots.flags & FLDfileState::kPrint);
  EXPECT_EQ(slots.print.view(), "Print the slots");
  // Nothing chosen: every slot on display prints, from the File menu too.
  EXPECT_TRUE(b->printlist());
  EXPECT_EQ(b->WndProc(tqfld::kMsgEditCommand, 1, 2), 1);
  gPriCurDest() = saved;
  if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
  std::ifstream in(file, std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(printed.find("stock"), std::string::npos) << printed;
  EXPECT_NE(printed.find("orders"), std::string::npos) << printed;
  PRIclose();
}

}  // namespace

namespace {

// Files dropped on the data files are opened as data files; dropped on a
// lower level they are refused.
TEST_F(BrowserMenus, DroppedFilesOpenAtTheDataFilesOnly) {
  tqchan* made = open("DROPPED");
  ASSERT_NE(made, nullptr);
  ASSERT_NE(roottest::newslot(made->dbase(), "stock", "n", kInteger), 0);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  auto files = [&] {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype text;
    text.type = kCharacter;
    text.length = 255;
    list->addcol(1, text, nullptr);
    list->addcol(2, text, nullptr);
    int32_t line = 0;
    list->insline(line);
    fldval p;
    p.setchar(str255(path("DROPPED.df").c_str(), kCsetNative), 0);
    list->putcval(line, 1, p);
    return list;
  };
  b->doLocMenu(1154);
  EXPECT_FALSE(b->dropfiles(files()));
  EXPECT_TRUE(gstack->empty());
  b->doLocMenu(1000);
  dfClose(made);
  ASSERT_EQ(b->datafiles()->linecnt(), 0);
  EXPECT_TRUE(b->dropfiles(files()));
  ASSERT_FALSE(gstack->empty());
  gstack->exec();
  EXPECT_EQ(b->datafiles()->linecnt(), 1);
  EXPECT_NE(dfFindfile(path("DROPPED.df")), nullptr);
}

}  // namespace

namespace {

// A data file a method marked as one the user may not close stays open
// when the browser's close command, or the delete key, asks for it: the
// browser says why (14680). Opening another data file that closes the
// others leaves it open too; once the method allows it, it closes.
TEST_F(BrowserMenus, ADataFileTheUserMayNotCloseStaysOpen) {
  tqchan* kept = open("KEPT");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(open("OTHER"), nullptr);
  roottest::vars v = run(
      "set n to $root.$datafiles.KEPT.$usercanclose\n"
      "set code to $root.$datafiles.KEPT.$usercanclose.$assign(0)\n"
      "set s to concat($root.$datafiles.KEPT.$usercanclose,$root.$datafiles.OTHER.$usercanclose,"
      "$root.$datafiles.KEPT.$usercanclose.$canassign)");
  EXPECT_EQ(v.n, 1) << v.msg;
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "011");
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  lsttype* files = b->datafiles();
  files->setcurline(lineof(files, "KEPT"));
  b->doLocMenu(1112);
  EXPECT_EQ(svc.told, std::vector<int32_t>{14680});
  EXPECT_EQ(dfFind("KEPT"), kept);
  answer = true;
  b->key(vkDelete);
  EXPECT_EQ(asked, std::vector<int32_t>{14660});
  EXPECT_EQ(svc.told, (std::vector<int32_t>{14680, 14680}));
  EXPECT_EQ(dfFind("KEPT"), kept);
  EXPECT_EQ(files->linecnt(), 2);
  // Opening a data file that closes the others passes it over.
  tqchan* third = nullptr;
  ASSERT_EQ(app->opendata(third, str255(path("THIRD.df").c_str(), kCsetPlatform), 1, 1, 0, nullptr), 0);
  EXPECT_EQ(dfFind("OTHER"), nullptr);
  EXPECT_EQ(dfFind("KEPT"), kept);
  // Allowed again, it closes.
  EXPECT_EQ(run("set n to $root.$datafiles.KEPT.$usercanclose.$assign(1)").n, 1);
  files->setcurline(lineof(files, "KEPT"));
  svc.told.clear();
  b->doLocMenu(1112);
  EXPECT_TRUE(svc.told.empty());
  EXPECT_EQ(dfFind("KEPT"), nullptr);
  EXPECT_EQ(lineof(files, "KEPT"), 0);
}

}  // namespace

namespace {

// A data file's internal name assigned through its notation: the browser's
// line and, while its slots are shown, the title follow. A name that cannot
// be an internal name, or another open file's, changes nothing; the file's
// own name answers as assigned.
TEST_F(BrowserMenus, ANewInternalNameReachesTheBrowser) {
  tqchan* one = open("ONE");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(open("TWO"), nullptr);
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  lsttype* files = b->datafiles();
  files->setcurline(lineof(files, "ONE"));
  ASSERT_TRUE(b->openline());
  EXPECT_NE(b->title().view().find("ONE"), std::string_view::npos);
  EXPECT_EQ(run("set n to $root.$datafiles.ONE.$name.$assign('RENAMED')").n, 1);
  EXPECT_EQ(dfFind("RENAMED"), one);
  EXPECT_EQ(dfFind("ONE"), nullptr);
  EXPECT_NE(lineof(files, "RENAMED"), 0);
  EXPECT_EQ(lineof(files, "ONE"), 0);
  EXPECT_NE(b->title().view().find("RENAMED"), std::string_view::npos);
  const struct {
    const char* name;
    int answer;
  } rows[] = {{"", 0}, {"9lives", 0}, {"a.b", 0}, {"a$b", 0}, {"a(b", 0}, {"a]b", 0}, {"TWO", 0}, {"two", 0},
              {"RENAMED", 1}};
  for (const auto& r : rows) {
    EXPECT_EQ(run("set n to $root.$datafiles.RENAMED.$name.$assign(" + quoted(r.name) + ")").n, r.answer) << r.name;
    EXPECT_EQ(dfFind("RENAMED"), one) << r.name;
  }
}

}  // namespace

namespace {

// Opening a level, and going up one, sets the Edit menu again for the
// browser, which offers no Edit line; a level that does not change leaves
// the menu alone.
TEST_F(BrowserMenus, AnotherLevelSetsTheEditMenuAgain) {
  ASSERT_NE(open("EDITED"), nullptr);
  mhanreset();
  qmenu edit;
  ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
  tqfDataFileBrowser* b = browse();
  ASSERT_NE(b, nullptr);
  for (int32_t command : {1154, 1000}) {
    edit.enable(2, 1);
    b->doLocMenu(command);
    EXPECT_FALSE(edit.isenabled(2)) << command;
  }
  edit.enable(2, 1);
  b->doLocMenu(1000);
  EXPECT_TRUE(edit.isenabled(2)) << "up from the data files";
  mhanreset();
}

}  // namespace
