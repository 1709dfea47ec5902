// The notation helper: the names that can follow a typed path, from the
// root, from an object it names, none after a name already whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "engine/method/instfmt.h"
#include "ide/nothelp.h"
#include "ide/tests/browserfx.h"
#include "plugins/tests/componentfolder.h"

namespace {

using NotationHelp = browsertest::ClassBrowser;

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(NotationHelp, NamesFollowTheTypedPath) {
  locptype loc;
  loc.setfref(lib, 0);
  std::string word;
  std::vector<std::string> names = notationcandidates("set x to $root.$li", loc, word);
  EXPECT_EQ(word, "$li");
  EXPECT_TRUE(has(names, "$libs")) << ::testing::PrintToString(names);
  for (const std::string& n : names) EXPECT_EQ(n.rfind("$li", 0), 0u) << n;
  // From the root when nothing comes before the word, ignoring case.
  names = notationcandidates("$ROO", loc, word);
  EXPECT_TRUE(has(names, "$root")) << ::testing::PrintToString(names);
  // At the top level a path may also start with a library's names.
  names = notationcandidates("Do $cla", loc, word);
  EXPECT_TRUE(has(names, "$classes")) << ::testing::PrintToString(names);
  // An object the path names offers its own attributes.
  names = notationcandidates("$root.$libs.shop.$cla", loc, word);
  EXPECT_TRUE(has(names, "$classes")) << ::testing::PrintToString(names);
  // A path that names nothing offers nothing.
  EXPECT_TRUE(notationcandidates("$root.$nosuchthing.$na", loc, word).empty());
  // A group offers its members beside its own attributes.
  names = notationcandidates("$root.$libs.sh", loc, word);
  EXPECT_EQ(names, (std::vector<std::string>{"shop"}));
  names = notationcandidates("$root.$libs.", loc, word);
  EXPECT_TRUE(has(names, "shop") && has(names, "$add")) << ::testing::PrintToString(names);
  // Exactly one name, typed in full: nothing more to offer.
  EXPECT_TRUE(notationcandidates("$root.$libs.shop", loc, word).empty());
}

// The shorthand of the instance of the class being worked in offers the
// class's methods and its superclass's beside the attributes.
TEST_F(NotationHelp, TheCurrentInstanceOffersItsClassesMethods) {
  const int32_t base = newclass("Base", kFmtWindow);
  const int32_t cls = newclass("Holder", kFmtWindow);
  run("Do $clib.$classes.Holder.$superclass.$assign('Base')");
  storetext(host.get(), base, 0, 1, "$baseonly", "set #1 to 1");
  storetext(host.get(), cls, 0, 1, "$alpha", "set #1 to 1");
  storetext(host.get(), cls, 0, 2, "$beta", "set #1 to 2");
  const locptype at = classloc(host.get(), cls);
  std::string word;
  std::vector<std::string> names = notationcandidates("Do $thisinst.$", at, word);
  EXPECT_TRUE(has(names, "$alpha") && has(names, "$beta") && has(names, "$baseonly")) << ::testing::PrintToString(names);
  names = notationcandidates("Do $thisinst.$al", at, word);
  EXPECT_EQ(names, (std::vector<std::string>{"$alpha"}));
  // Another class's location offers other methods; none at a library's.
  locptype library;
  library.setfref(host.get(), 0);
  EXPECT_FALSE(has(notationcandidates("$thisinst.$", library, word), "$alpha"));
}

// An object variable whose definition names an object class offers that
// class's methods and its superclass's after its name; an object
// variable of no class offers none of them.
TEST_F(NotationHelp, AnObjectVariableOffersItsClassesMethods) {
  const int32_t base = newclass("oBase", kFmtObject);
  const int32_t thing = newclass("oThing", kFmtObject);
  run("Do $clib.$classes.oThing.$superclass.$assign('oBase')");
  storetext(host.get(), base, 0, 1, "$rewind", "set #1 to 1");
  storetext(host.get(), thing, 0, 1, "$tally", "set #1 to 1");
  const int32_t cls = newclass("Holder", kFmtWindow);
  addvar(host.get(), cls, 121, "cv_o", kObject);
  addvar(host.get(), cls, 121, "cv_bare", kObject);
  instfmt(host.get(), cls).getvardef(121)->setclass(1, str255("oThing", kCsetNative));
  const locptype at = classloc(host.get(), cls);
  std::string word;
  std::vector<std::string> names = notationcandidates("Do cv_o.$", at, word);
  EXPECT_TRUE(has(names, "$tally") && has(names, "$rewind")) << ::testing::PrintToString(names);
  EXPECT_EQ(notationcandidates("Do cv_o.$tal", at, word), (std::vector<std::string>{"$tally"}));
  EXPECT_FALSE(has(notationcandidates("Do cv_bare.$", at, word), "$tally"));
}

// An object variable of an external component's object class offers
// the object's properties and methods, one named as a built-in attribute
// with "::" after its "$".
TEST_F(NotationHelp, AnExternalObjectVariableOffersTheObjectsMembers) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) item->makeUsable();
  const int32_t cls = newclass("Holder", kFmtWindow);
  addvar(host.get(), cls, 121, "cv_c", kObject);
  instfmt(host.get(), cls).getvardef(121)->setclass(1, str255(".SampleObjects.Samples\\Counter", kCsetNative));
  std::string word;
  const std::vector<std::string> names = notationcandidates("Do cv_c.$", classloc(host.get(), cls), word);
  EXPECT_TRUE(has(names, "$increment") && has(names, "$reset") && has(names, "$step")) << ::testing::PrintToString(names);
  EXPECT_TRUE(has(names, "$::value")) << "a built-in attribute's name";
}

// An external component library named as itself offers its static
// functions, each with its description; typed from the root it offers
// its object classes group.
TEST_F(NotationHelp, AComponentLibrarysNameOffersItsStaticFunctions) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) item->makeUsable();
  const locptype at = classloc(host.get(), newclass("Holder", kFmtWindow));
  std::string word;
  const std::vector<notationcandidate> names = notationnames("Do SampleObjects.$tw", at, word);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "$twice");
  EXPECT_EQ(names[0].description, "Twice the number given");
  EXPECT_EQ(notationcandidates("Do $root.$externals.SampleObjects.$", at, word),
            (std::vector<std::string>{"$objectclasses"}));
}

// A component field offers its component's properties after its path,
// each named by the component.
TEST_F(NotationHelp, AComponentFieldOffersItsComponentsProperties) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
  const int32_t cls = newclass("Form", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Form.$objs.$add(kComponent,'SampleGauge','Gauge',70,20,30,40))").n, 0);
  std::string word;
  const std::vector<std::string> names =
      notationcandidates("Do $clib.$classes.Form.$objs.1.$gau", classloc(host.get(), cls), word);
  EXPECT_TRUE(has(names, "$gaugevalue") && has(names, "$gaugemax")) << ::testing::PrintToString(names);
}

// A method's local variables group offers the names of the variables the
// method defines, which it has while it is not running.
TEST_F(NotationHelp, AMethodsLocalVariablesAreItsDefinitions) {
  const int32_t cls = newclass("Holder", kFmtWindow);
  storetext(host.get(), cls, 0, 1, "$alpha", "set #1 to 1", {{"lv_one", kInteger}, {"lv_two", kInteger}}, 0);
  const locptype at = classloc(host.get(), cls);
  std::string word;
  std::vector<std::string> names = notationcandidates("Do $cclass.$methods.$alpha.$localvars.", at, word);
  EXPECT_TRUE(has(names, "lv_one") && has(names, "lv_two")) << ::testing::PrintToString(names);
  EXPECT_EQ(notationcandidates("Do $cclass.$methods.$alpha.$localvars.lv_t", at, word),
            (std::vector<std::string>{"lv_two"}));
  // The definitions group itself lists the same.
  EXPECT_TRUE(has(notationcandidates("Do $cclass.$methods.$alpha.$lvardefs.", at, word), "lv_one"));
}

// The other shorthands of the class being worked in: the window's own
// for a window class, its design task's for the task shorthands; a task
// shorthand typed alone, or one the class's type does not take, is left as
// typed.
TEST_F(NotationHelp, TheClassShorthandsStandForTheirClasses) {
  const int32_t task = newclass("Tasker", kFmtTask);
  const int32_t cls = newclass("Holder", kFmtWindow);
  const int32_t code = newclass("Coder", kFmtCode);
  storetext(host.get(), task, 0, 1, "$taskonly", "set #1 to 1");
  storetext(host.get(), cls, 0, 1, "$windonly", "set #1 to 1");
  storetext(host.get(), code, 0, 1, "$codeonly", "set #1 to 1");
  run("Do $clib.$classes.Holder.$designtask.$assign('Tasker')");
  const locptype at = classloc(host.get(), cls);
  std::string word;
  struct Case {
    const char* text;
    locptype loc;
    const char* offered;  // null: no method of these classes
  };
  const Case cases[] = {
      {"Do $thiswind.$", at, "$windonly"},
      {"Do $topwind.$methods.", at, "$windonly"},
      {"Do $thistask.$methods.", at, "$taskonly"},
      {"Do $activetask.$methods.", at, "$taskonly"},
      {"Do $builtintask.$methods.", at, "$taskonly"},
      {"Do $thistask.$methods.", classloc(host.get(), task), "$taskonly"},
      {"Do $thiswind.$", classloc(host.get(), code), nullptr},
      // Alone, these are the running task and window.
      {"Do $thistask.$", at, nullptr},
      {"Do $topwind.$", at, nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = notationcandidates(c.text, c.loc, word);
    for (const char* m : {"$windonly", "$taskonly", "$codeonly"})
      EXPECT_EQ(has(names, m), c.offered != nullptr && std::string(m) == c.offered)
          << c.text << " " << m << ": " << ::testing::PrintToString(names);
  }
  // Typed alone the task shorthand is the task's own name.
  std::vector<std::string> names = notationcandidates("Do $thistas", at, word);
  EXPECT_TRUE(has(names, "$thistask")) << ::testing::PrintToString(names);
}

// A word that is no notation names what the location holds: its
// variables and the like, never the root's attributes.
TEST_F(NotationHelp, AWordOfItsOwnNamesTheLocationsVariables) {
  const int32_t cls = newclass("Holder", kFmtCode);
  addvar(host.get(), cls, 121, "counter", kInteger);
  addvar(host.get(), cls, 121, "country", kCharacter);
  addvar(host.get(), cls, 121, "total", kNumber);
  const locptype at = classloc(host.get(), cls);
  std::string word;
  std::vector<std::string> names = notationcandidates("calc cou", at, word);
  EXPECT_EQ(word, "cou");
  EXPECT_TRUE(has(names, "counter") && has(names, "country")) << ::testing::PrintToString(names);
  EXPECT_FALSE(has(names, "total"));
  for (const std::string& n : names) EXPECT_NE(n[0], '$') << n;
  EXPECT_TRUE(notationcandidates("", at, word).empty());
}

// The current field and the report's position name no object while the
// class is edited, yet offer what they have when the method runs: a
// field's attributes, and a position's mode, pages and rectangle.
TEST_F(NotationHelp, TheCurrentFieldAndThePositionOfferTheirFixedAttributes) {
  locptype loc;
  loc.setfref(lib, 0);
  std::string word;
  const struct {
    const char* text;
    std::vector<const char*> offered, notoffered;
  } kCases[] = {
      {"$thisfield.$", {"$ident", "$top", "$width", "$containerfield", "$fieldstyle"}, {"$posmode"}},
      {"$methodfield.$t", {"$top"}, {"$ident"}},
      {"$position.$", {"$posmode", "$hpage", "$top", "$width"}, {"$ident", "$fieldstyle"}},
  };
  for (const auto& c : kCases) {
    const std::vector<std::string> names = notationcandidates(c.text, loc, word);
    for (const char* n : c.offered) EXPECT_TRUE(has(names, n)) << c.text << ": " << n << " in "
                                                               << ::testing::PrintToString(names);
    for (const char* n : c.notoffered) EXPECT_FALSE(has(names, n)) << c.text << ": " << n;
  }
}

}  // namespace

// --- the helper entry field and its pop-up ---

#include "core/text/machine.h"
#include "core/util/keys.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "ide/idedialog.h"
#include "ide/tests/holderfx.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

TEST(NotationSplit, TheWordAndThePathBeforeIt) {
  struct Case {
    const char* text;
    short kind;
    bool ok;
    const char* wholeroot;  // null: none
    const char* keptroot;
    const char* word;
  };
  const Case cases[] = {
      {"$cinst.$na", 1, true, "$cinst", "$cinst.", "$na"},
      {"$cinst.$objs.ent", 1, true, "$cinst.$objs", "$cinst.$objs.", "ent"},
      {"x+$cinst.$na", 1, true, "$cinst", "x+$cinst.", "$na"},
      {"len(abc", 1, true, nullptr, "len(", "abc"},
      {"abc", 1, true, nullptr, "", "abc"},
      {"(abc", 1, true, nullptr, "(", "abc"},
      // Only inside an unclosed bracket for the text kind.
      {"Total [$cinst.$na", 0, true, "$cinst", "Total [$cinst.", "$na"},
      {"Total [x] $na", 0, false, nullptr, "", ""},
      {"[$cla", 0, true, nullptr, "[", "$cla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<std::string> root;
    std::string word;
    ASSERT_EQ(splitStringToRootAndExt(c.text, root, word, c.kind, true), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(root.has_value(), c.wholeroot != nullptr);
    if (c.wholeroot != nullptr && root) {
      EXPECT_EQ(*root, c.wholeroot);
    }
    ASSERT_TRUE(splitStringToRootAndExt(c.text, root, word, c.kind, false));
    EXPECT_EQ(root.value_or("?"), c.keptroot);
  }
  EXPECT_EQ(getOpenSquareBrackets("a [b] [c"), 7);
  EXPECT_EQ(getOpenSquareBrackets("a [b]"), 0);
  EXPECT_EQ(splitStringFindPopupStart("$cinst.$na"), "$cinst");
  EXPECT_EQ(splitStringFindPopupStart("$cinst."), "$cinst");
  EXPECT_EQ(splitStringFindPopupStart("$na"), "");
  EXPECT_EQ(splitStringFindPopupStart("a.b"), "");
}

class NotationHelper : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    wasTimer = tqfEditNotationHelp::sNotHelpTimer;
    makeedit(qrect{100, 100, 100 + 119, 100 + 399}, qrect{10, 10, 31, 389});
  }
  // The edit in a window of its own at a place of the screen, with the
  // focus, its names looked up in the library.
  void makeedit(const qrect& window, const qrect& field) {
    delete top;
    top = new idetest::holder(32011, window);
    FLDcreateStruct c = idedialog::child(top, 1, tqfEdit::kKind, field, 1);
    edit = static_cast<tqfEditNotationHelp*>(idedialog::place(new tqfEditNotationHelp(&c), c));
    ASSERT_NE(edit, nullptr);
    locptype loc;
    loc.setfref(lib, 0);
    edit->setHelpLocation(loc);
    tqfld::setFocusField(edit);
  }
  void TearDown() override {
    delete top;
    tqfEditNotationHelp::sNotHelpTimer = wasTimer;
    tqfEditNotationHelp::gClassName.reset();
    ClassBrowser::TearDown();
  }
  void type(const std::string& text) {
    for (char ch : text) {
      qkey k = makekey(static_cast<uchar>(ch), 0, 0, 0);
      edit->key(edit->hwnd(), kWMkeyDown, &k, 1);
    }
  }
  bool press(vchar vk, tqfld* to = nullptr) {
    tqfld* f = to != nullptr ? to : edit;
    qkey k = makekey(vk, 0, 0, 0);
    return f->key(f->hwnd(), kWMkeyDown, &k, 1);
  }
  // The pause is over.
  void pause() { edit->WndProc(edit->hwnd(), kWMtimer, tqfEditNotationHelp::kHelpTimer, 0, 0); }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    if (edit->popup() == nullptr || edit->popup()->list() == nullptr) return out;
    tqfNotationHelpList* list = edit->popup()->list();
    for (int32_t i = 1; i <= list->lineCnt(); ++i) out.push_back(list->getLine(i));
    return out;
  }
  idetest::holder* top = nullptr;
  tqfEditNotationHelp* edit = nullptr;
  int32_t wasTimer = 0;
};

TEST_F(NotationHelper, TheTimerIsArmedOnlyAtTheEndOfAWord) {
  type("$root.$li");
  EXPECT_TRUE(edit->timerRunning());
  // A selection never arms it; a key that does not qualify stops it.
  edit->setSelection(0, 3);
  edit->startNotHelpTimer();
  EXPECT_FALSE(edit->timerRunning());
  // Inside a word: no; at a word's end that a break character follows: yes.
  edit->setSelection(3, 3);
  edit->startNotHelpTimer();
  EXPECT_FALSE(edit->timerRunning());
  edit->setSelection(5, 5);
  edit->startNotHelpTimer();
  EXPECT_TRUE(edit->timerRunning());
  // Help off: for the field's kind, and everywhere with no pause.
  edit->setCty(tqfEditNotationHelp::kNoHelpKind);
  edit->startNotHelpTimer();
  EXPECT_FALSE(edit->timerRunning());
  edit->setCty(1);
  tqfEditNotationHelp::sNotHelpTimer = 0;
  edit->setSelection(9, 9);
  edit->startNotHelpTimer();
  EXPECT_FALSE(edit->timerRunning());
  pause();
  EXPECT_EQ(edit->popup(), nullptr);
}

TEST_F(NotationHelper, ThePausedWordGetsAPopUpThatFollowsTheTyping) {
  type("$root.$");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationListPopup* popup = edit->popup();
  std::vector<std::string> names = lines();
  ASSERT_GT(names.size(), 10u) << ::testing::PrintToString(names);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string x = a, y = b;
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x < y;
  }));
  EXPECT_EQ(popup->visibleLines(), 10);
  EXPECT_NE(WNDgetWindowLong(popup->list()->hwnd(), kLongStyle) & kWSvScroll, 0u);
  EXPECT_EQ(tqfEditNotationHelp::sNotHelpOpen, 1);
  // Below the edit, at the word's start (past "$root.").
  qrect frame, at;
  edit->getHwndRect(&frame);
  WNDmapWindowRect(WNDgetParent(edit->frameHwnd()), kHWNDscreen, &frame);
  WNDgetWindowRect(popup->hwnd(), &at);
  EXPECT_FALSE(popup->above());
  EXPECT_GE(at.top, frame.bottom);
  EXPECT_GT(at.left, frame.left);
  // Typing on in the same word keeps the pop-up and moves it to the word.
  type("li");
  pause();
  ASSERT_EQ(edit->popup(), popup);
  EXPECT_EQ(popup->list()->searchBuffer(), "$LI");
  const int32_t line = popup->list()->findline("$li");
  ASSERT_GT(line, 0);
  EXPECT_EQ(popup->list()->getLine(line).rfind("$li", 0), 0u);
  // The whole name typed closes it.
  type("bs");
  pause();
  EXPECT_EQ(edit->popup(), nullptr);
  EXPECT_EQ(tqfEditNotationHelp::sNotHelpOpen, 0);
  EXPECT_EQ(edit->gettext(), "$root.$libs");
}

TEST_F(NotationHelper, TabTakesTheFirstMatchAndEscapeTakesNothing) {
  type("x+$root.$cla");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  EXPECT_TRUE(press(vkEscape));
  EXPECT_EQ(edit->popup(), nullptr);
  EXPECT_EQ(edit->gettext(), "x+$root.$cla");
  type("s");
  pause();
  ASSERT_NE(edit->popup(), nullptr) << "no pop-up for x+$root.$clas";
  tqfNotationHelpList* list = edit->popup()->list();
  const std::string first = list->getLine(list->findline("$clas"));
  ASSERT_EQ(first.rfind("$clas", 0), 0u) << first;
  EXPECT_TRUE(press(vkTab));
  EXPECT_EQ(edit->popup(), nullptr);
  EXPECT_EQ(edit->gettext(), "x+$root." + first);
  EXPECT_EQ(edit->caretpos(), static_cast<int32_t>(8 + first.size()));
}

// Keys typed in the list go on from the word typed in the edit: "$cla"
// then "s" finds the first name beginning "$clas"; a key that finds no
// name leaves the line and the prefix as they were.
TEST_F(NotationHelper, TypingInTheListContinuesTheTypedWord) {
  type("$root.$c");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationHelpList* list = edit->popup()->list();
  EXPECT_EQ(list->searchBuffer(), "$C");
  const auto typein = [&](uchar c) {
    qkey k = makekey(c, 0, 0, 0);
    return list->key(list->hwnd(), kWMkeyDown, &k, 1);
  };
  EXPECT_TRUE(typein('l'));
  EXPECT_TRUE(typein('a'));
  EXPECT_EQ(list->searchBuffer(), "$CLA");
  ASSERT_GT(list->curLine(), 0);
  EXPECT_EQ(list->getLine(list->curLine()), list->getLine(list->findline("$cla")));
  EXPECT_EQ(list->getLine(list->curLine()).rfind("$cla", 0), 0u);
  const int32_t at = list->curLine();
  EXPECT_TRUE(typein('#'));
  EXPECT_EQ(list->searchBuffer(), "$CLA") << "no name goes on so";
  EXPECT_EQ(list->curLine(), at);
}

TEST_F(NotationHelper, ReturnInTheListReplacesOnlyThePartialWord) {
  type("$root.$li");
  edit->setdroppedtext("len($root.$li)+1");
  edit->setSelection(13, 13);
  edit->startNotHelpTimer();
  ASSERT_TRUE(edit->timerRunning());
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationHelpList* list = edit->popup()->list();
  ASSERT_NE(list, nullptr);
  // The arrows go to the list: the first line current.
  qkey down = makekey(vkDown, 0, 0, 0);
  edit->vertkeyToList(down);
  ASSERT_GT(list->curLine(), 0);
  const std::string chosen = list->getLine(list->curLine());
  EXPECT_TRUE(press(vkReturn, list));
  EXPECT_EQ(edit->gettext(), "len($root." + chosen + ")+1");
  EXPECT_EQ(edit->caretpos(), static_cast<int32_t>(10 + chosen.size()));
  // The edit forgets the pop-up at once; its window goes between events.
  EXPECT_EQ(edit->popup(), nullptr);
  EXPECT_EQ(tqfEditNotationHelp::sNotHelpOpen, 0);
  EXPECT_TRUE(tqwnd::checkwclosed());
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfNotationListPopup::kKind), nullptr);
}

TEST_F(NotationHelper, BracketedTextGetsHelpOnlyInsideAnOpenBracket) {
  edit->setCty(tqfEditNotationHelp::kBracketsKind);
  type("Total [$root.$li");
  pause();
  EXPECT_NE(edit->popup(), nullptr);
  edit->resetPopupList();
  edit->setdroppedtext("");
  type("Total [x] $root.$li");
  pause();
  EXPECT_EQ(edit->popup(), nullptr);
  // And a choice outside one inserts nothing.
  edit->setDataFromMenu("$libs");
  EXPECT_EQ(edit->gettext(), "Total [x] $root.$li");
}

TEST_F(NotationHelper, FewNamesMakeAShortWindowAboveAnEditLowOnTheScreen) {
  qrect screen;
  GDIgetScreenRect(128, &screen);
  makeedit(qrect{static_cast<int16_t>(screen.bottom - 35), 100, static_cast<int16_t>(screen.bottom - 1), 100 + 399},
           qrect{4, 10, 25, 389});
  type("$root.$libs.shop.$cla");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationListPopup* popup = edit->popup();
  const std::vector<std::string> names = lines();
  ASSERT_FALSE(names.empty());
  ASSERT_LT(names.size(), 10u) << ::testing::PrintToString(names);
  EXPECT_EQ(popup->visibleLines(), static_cast<int32_t>(names.size()));
  EXPECT_EQ(WNDgetWindowLong(popup->list()->hwnd(), kLongStyle) & kWSvScroll, 0u);
  EXPECT_TRUE(popup->above());
  qrect frame, at;
  edit->getHwndRect(&frame);
  WNDmapWindowRect(WNDgetParent(edit->frameHwnd()), kHWNDscreen, &frame);
  WNDgetWindowRect(popup->hwnd(), &at);
  EXPECT_LT(at.bottom, frame.top);
  EXPECT_EQ(at.bottom - at.top + 1, popup->calcHeight());
}

TEST_F(NotationHelper, TheObjectDialogsAnswerReplacesTheWordOnFocus) {
  type("$objects");
  const std::string name = "$button";
  edit->WndProc(tqfEditNotationHelp::kMsgObjectChosen, 1, reinterpret_cast<intptr_t>(&name));
  edit->setFocus();
  EXPECT_EQ(edit->gettext(), "$objects.$button");
  EXPECT_FALSE(tqfEditNotationHelp::gClassName.has_value());
  // Cancelled: "$objects." stays.
  edit->setdroppedtext("$objects");
  edit->setSelection(8, 8);
  edit->WndProc(tqfEditNotationHelp::kMsgObjectChosen, 1, 0);
  edit->setFocus();
  EXPECT_EQ(edit->gettext(), "$objects.");
}

// A path into a component library's object classes group is finished in
// the object selection dialog for the library, not a list: the "." typed
// last is taken off, as the dialog's answer brings its own.
TEST_F(NotationHelper, AComponentLibrarysObjectClassesOpenTheObjectDialog) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) item->makeUsable();
  ASSERT_EQ(tqwnd::findWindowOfgnum(tqfSelectObj::kWindowKind), nullptr);
  type("SampleObjects.$objectclasses.");
  pause();
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(edit->gettext(), "SampleObjects.$objectclasses");
  tqwnd* dialog = tqwnd::findWindowOfgnum(tqfSelectObj::kWindowKind);
  ASSERT_NE(dialog, nullptr);
  auto* select = dynamic_cast<tqfSelectObj*>(dialog->wfld);
  ASSERT_NE(select, nullptr);
  EXPECT_NE(select, tqfSelectObj::smSelectObj) << "the library's own dialog";
  dialog->wclose(1, 0);
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfSelectObj::kWindowKind), nullptr);
  // The library's own functions still get their list. still gets its list.
  edit->setdroppedtext("");
  type("SampleObjects.$tw");
  pause();
  EXPECT_EQ(lines(), (std::vector<std::string>{"$twice"}));
}

TEST_F(NotationHelper, TheListKeepsEachNameOnceInOrderIgnoringCase) {
  type("$root.$");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationHelpList* list = edit->popup()->list();
  list->clear();
  EXPECT_GT(list->doInsertLine("beta"), 0);
  EXPECT_EQ(list->doInsertLine("Alpha"), 1);
  EXPECT_EQ(list->doInsertLine("BETA"), 0);
  list->addDesc(2, "the second");
  EXPECT_EQ(list->getDesc(2), "the second");
  EXPECT_EQ(list->findline("AL"), 1);
  EXPECT_EQ(list->findline("gam"), 0);
  const qrect box = list->getTextBoxForLine(1);
  EXPECT_EQ(box.bottom - box.top, list->lineheight() - 2);
}

// A name's description is its tip, shown just under its line; a member of
// a group, which has none, shows no tip.
TEST_F(NotationHelper, ANamesDescriptionIsItsTip) {
  type("$root.$libs.");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationHelpList* list = edit->popup()->list();
  const int32_t add = list->findline("$add");
  const int32_t shop = list->findline("shop");
  ASSERT_GT(add, 0);
  ASSERT_GT(shop, 0);
  EXPECT_FALSE(list->getDesc(add).empty());
  EXPECT_TRUE(list->getDesc(shop).empty());
  const auto tipat = [&](int32_t line, FLDtoolTip& tip) {
    list->scrollToLine(line, 1, 0);
    const qrect box = list->getTextBoxForLine(line);
    tip.h = box.left + 5;
    tip.v = box.top + 2;
    return list->WndProc(list->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<unsigned long>(&tip), 0);
  };
  FLDtoolTip tip;
  EXPECT_EQ(tipat(add, tip), 1u);
  EXPECT_EQ(std::string(tip.text.view()), list->getDesc(add));
  EXPECT_EQ(tip.v, list->getTextBoxForLine(add).bottom + 1);
  FLDtoolTip none;
  tipat(shop, none);
  EXPECT_EQ(none.filled, 0);
}

// The pop-up as drawn: its names one a line, the first current, a scroll
// bar beside them.
TEST_F(NotationHelper, ThePopUpIsDrawnWithItsNames) {
  type("$root.$");
  pause();
  ASSERT_NE(edit->popup(), nullptr);
  tqfNotationHelpList* list = edit->popup()->list();
  list->setcline(1, 1, 1, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(edit->popup()->getwnd()->window()->backbuffer(), "notation_popup",
                              golden::tolerance{8, 60}));
}

}  // namespace

// --- names typed in a method editor ---

#include "ide/tests/methfixture.h"

namespace {

class NotationInMethods : public methtest::methfx {
 protected:
  // The editor showing a field's $event method (one made for it, which
  // replaces the editor given when another window shows it).
  tqfMethodEditor* oneventof(int32_t cls, short group, tqfMethodEditor* editor) {
    storetext(host.get(), cls, group, 1, "$event", "set #1 to 1");
    EXPECT_EQ(classeditors().editmethod(ref(cls), group, 1), 0);
    tqfMethodEditor* shown = tqfMethodEditor::ofwindow(tqwnd::topWindow());
    if (shown != editor) delete editor;
    return shown;
  }
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// In a method editor of a window class, "$thisobj" is the current
// method's field and a bare word offers the event's parameters; typed
// anywhere else "$thisobj" offers nothing.
TEST_F(NotationInMethods, ThisObjIsTheMethodsFieldAndEventParametersAreOffered) {
  const int32_t cls = add("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kPushButton,10,10,20,100))").n, 0);
  tqfMethodEditor* editor = open(cls);
  ASSERT_NE(editor, nullptr);
  ASSERT_GE(editor->owners().size(), 2u) << "the class and its button";
  const tqfMethodEditor::owner button = editor->owners()[1];
  editor = oneventof(cls, button.group, editor);
  ASSERT_NE(editor, nullptr);
  const locptype at = classloc(host.get(), cls);
  std::string word;
  const auto names = [&](const std::string& text, tqwnd* window) {
    std::vector<std::string> out;
    for (const notationcandidate& c : notationnames(text, at, word, window)) out.push_back(c.name);
    return out;
  };
  const std::vector<std::string> field = names("Do $thisobj.$", editor->getwnd());
  EXPECT_FALSE(field.empty());
  EXPECT_EQ(field, names("Do $thisinst.$objs." + button.name + ".$", editor->getwnd()));
  EXPECT_TRUE(names("Do $thisobj.$", nullptr).empty()) << "outside a method editor";
  // The event's parameters, described.
  bool found = false;
  for (const notationcandidate& c : notationnames("calc evke", at, word, editor->getwnd()))
    if (c.name == "evkey") found = c.description == "the character of the key";
  EXPECT_TRUE(found);
  EXPECT_FALSE(listed(names("calc evke", nullptr), "evkey"));
  delete editor;
}

// A field linked into another (an entry field in a scroll box) is reached
// through the field it lies in: "$thisobj" is the path down both objects
// groups.
TEST_F(NotationInMethods, ThisObjOfALinkedFieldGoesThroughTheFieldItIsIn) {
  const int32_t cls = add("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kScrollBox,10,10,200,300).$name.$assign('Box'))").n, 0);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.Box.$objs.$add(kEntry,5,5,20,100).$name.$assign('Inside'))").n,
            0);
  tqfMethodEditor* editor = open(cls);
  ASSERT_NE(editor, nullptr);
  const auto inside = std::find_if(editor->owners().begin(), editor->owners().end(),
                                   [](const tqfMethodEditor::owner& o) { return o.name == "Inside"; });
  ASSERT_NE(inside, editor->owners().end());
  const short group = inside->group;
  editor = oneventof(cls, group, editor);
  ASSERT_NE(editor, nullptr);
  const locptype at = classloc(host.get(), cls);
  std::string word;
  const auto names = [&](const std::string& text) {
    std::vector<std::string> out;
    for (const notationcandidate& c : notationnames(text, at, word, editor->getwnd())) out.push_back(c.name);
    return out;
  };
  std::string path;
  ASSERT_TRUE(thisobjpath(editor->getwnd(), path));
  EXPECT_EQ(path, "$thisinst.$objs.Box.$objs.Inside");
  const std::vector<std::string> field = names("Do $thisobj.$");
  EXPECT_FALSE(field.empty());
  EXPECT_EQ(field, names("Do $thisinst.$objs.Box.$objs.Inside.$"));
  EXPECT_FALSE(thisobjpath(nullptr, path)) << "outside a method editor";
  delete editor;
}

}  // namespace
