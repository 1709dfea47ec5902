// The log commands of the find and replace window: clearing the log only
// when the user says yes (or stopped the question), printing it, deleting
// the selected lines, and sorting by the order of finding or by the kind of
// place (then the order of finding). The class lines following classes that
// are renamed, added and deleted.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/instance.h"
#include "fields/tests/clickfx.h"
#include "ide/farlog.h"
#include "ide/farsearch.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/farwindow.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "ide/propinsp.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/textprint.h"
#include "platform/tqwnd.h"
#include "core/util/resources.h"
#include "platform/wndevents.h"
#include "platform/tests/golden.h"
#include "platform/oswindow.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "fields/fldhelps.h"

namespace {

class FindWindowLog : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    FALclearLogList();
    doFindAndReplace(nullptr, nullptr, nullptr);
    ASSERT_NE(gFindAndReplace, nullptr);
  }
  void TearDown() override {
    termFindAndReplace();
    ClassBrowser::TearDown();
  }
  // A log line whose kind of place is kind and whose text is text.
  static void addline(const std::string& text, const std::string& kind) {
    bool redraw = false;
    const int32_t line = FALaddLogLine(redraw);
    ASSERT_GT(line, 0);
    fldval v;
    v.setchar(str255(text.c_str(), kCsetNative), 0);
    gFALlogList->putcval(line, kFALcolWhere, v);
    v.setchar(str255(kind.c_str(), kCsetNative), 0);
    gFALlogList->putcval(line, kFALcolKind, v);
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (int32_t line = 1; gFALlogList && line <= gFALlogList->linecnt(); ++line) out.push_back(FALlineText(line));
    return out;
  }
};

TEST_F(FindWindowLog, DeletingAndSortingTheLines) {
  addline("a", "method line");
  addline("b", "field name");
  addline("c", "method line");
  addline("d", "field name");
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdSortLogByKind);
  EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "a", "c"}));
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdSortLogByOrder);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
  gFALlogList->selline(2, 1, 0);
  gFALlogList->selline(4, 1, 0);
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdDeleteLogLines);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(gFALlogList->curline(), 0);
}

TEST_F(FindWindowLog, TheLogIsClearedOnlyOnYes) {
  addline("a", "method line");
  setnoyesanswer([](int32_t) { return false; });
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_EQ(texts(), std::vector<std::string>{"a"});
  setnoyesanswer([](int32_t message) { return message == 15905; });
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_TRUE(texts().empty());
}

// Answers every question with a check box as told, ticking the box when
// told, and counts the questions.
class boxanswers : public appservice {
 public:
  bool noyesbox(int32_t message, const strxxx&, uchar, int32_t boxtext, bool& ticked) override {
    asked.push_back(message);
    boxes.push_back(boxtext);
    ticked = tick;
    return yes;
  }
  std::vector<int32_t> asked, boxes;
  bool yes = false, tick = false;
};

TEST_F(FindWindowLog, TickingTheBoxStopsTheQuestionUntilShutDown) {
  boxanswers answers;
  appservice* before = setappservice(&answers);
  addline("a", "method line");
  // No, with the box ticked: the log stays, and the question is not asked
  // again.
  answers.tick = true;
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_EQ(texts(), std::vector<std::string>{"a"});
  EXPECT_EQ(answers.asked, std::vector<int32_t>{15905});
  EXPECT_EQ(answers.boxes, std::vector<int32_t>{15024});
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(answers.asked.size(), 1u);
  // After shut-down the question is back.
  termFindAndReplace();
  doFindAndReplace(nullptr, nullptr, nullptr);
  addline("b", "method line");
  answers.tick = false;
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(texts(), std::vector<std::string>{"b"});
  setappservice(before);
}

// Printing to a text file: every line but the separators, its three text
// columns without the escapes, under the log's title.
class FindWindowLogPrint : public FindWindowLog {
 protected:
  void SetUp() override {
    FindWindowLog::SetUp();
    print = std::make_unique<printtest::textprint>((folder.dir / "log.txt").string());
  }
  void TearDown() override {
    print.reset();
    FindWindowLog::TearDown();
  }
  std::string printed() const { return print->printed(); }
  std::unique_ptr<printtest::textprint> print;
};

TEST_F(FindWindowLogPrint, SeparatorsAndEscapesAreLeftOut) {
  FARseqsvarstype state;
  state.findtext.set("needle", kCsetNative);
  int32_t before = 0;
  FALsetupLogList(state, kFARfind, true, before, str255("the library", kCsetNative), false);
  const str255 summary("1 occurrence found", kCsetNative);
  FALaddLogList(&summary, nullptr, kFALiconSummary);
  addline("a hit", "method line");
  ASSERT_EQ(gFALlogList->linecnt(), 5);
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdPrintLog);
  const std::string text = printed();
  EXPECT_NE(text.find("Find and replace log"), std::string::npos) << text;
  EXPECT_NE(text.find("Find \"needle\" in the library"), std::string::npos) << text;
  EXPECT_NE(text.find("1 occurrence found"), std::string::npos) << text;
  EXPECT_NE(text.find("a hit"), std::string::npos) << text;
  EXPECT_NE(text.find("method line"), std::string::npos) << text;
  EXPECT_EQ(text.find("----------"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  // The log itself is unchanged.
  EXPECT_EQ(gFALlogList->linecnt(), 5);
}

// The find and replace window opened on the shop library, which holds
// three code classes.
class FindWindowClasses : public FindWindowLog {
 protected:
  void SetUp() override {
    FindWindowLog::SetUp();
    termFindAndReplace();
    for (const char* name : {"ca", "cb", "cc"}) classes.push_back(addclass(lib, name, kFmtCode));
    const str255 find("needle", kCsetNative);
    ASSERT_EQ(doFindAndReplace(lib, &find, nullptr), 0);
  }
  void TearDown() override {
    // The method editors a Find opened.
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (dynamic_cast<tqfMmenumod*>(w->wfld)) {
        delete w->wfld;
        w = nullptr;
      }
    FindWindowLog::TearDown();
  }
  // The window's line of the shop library.
  tqfFindAndReplace::libline* shop() {
    for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries)
      if (l.library == lib) return &l;
    return nullptr;
  }
  // The class lines of the shop library as name and selection ("ca+").
  std::vector<std::string> classlines() {
    std::vector<std::string> out;
    for (const tqfFindAndReplace::classline& c : shop()->classes) {
      str255 name;
      lib->getname(c.cls, name);
      out.push_back(std::string(name.view()) + (c.selected ? "+" : "-"));
    }
    return out;
  }
  void loghit(int32_t cls) {
    FARfoundItem item;
    item.setSearchClass(fmtref{lib, cls});
    FALaddLogList(item, str255("needle", kCsetNative));
  }
  std::vector<int32_t> loggedclasses() {
    std::vector<int32_t> out;
    FARfoundItem item;
    for (int32_t line = 1; gFALlogList && line <= gFALlogList->linecnt(); ++line)
      if (FALreadFoundItem(line, item)) out.push_back(item.classref.cls);
    return out;
  }
  std::vector<int32_t> classes;
};

TEST_F(FindWindowClasses, ARenamedOrNewClassKeepsItsLineInNameOrder) {
  ASSERT_NE(shop(), nullptr);
  ASSERT_EQ(classlines(), (std::vector<std::string>{"ca+", "cb+", "cc+"}));
  shop()->classes[1].selected = false;
  // Renamed by the class command: the line goes where the new name sorts,
  // its selection with it.
  str255 name("zz", kCsetNative);
  ASSERT_EQ(fmtref(lib, classes[1]).dofcmd(70, &name), 0);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cc+", "zz-"}));
  // A new class gets a line, unselected; while an action runs the lines
  // are not sorted.
  const int32_t added = addclass(lib, "cd", kFmtCode);
  gFindAndReplace->flags |= tqfFindAndReplace::kFlagRunning;
  tqfFindAndReplace::informClassChanged(fmtref{lib, added}, false);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cc+", "zz-", "cd-"}));
  // The action's end sorts them.
  gFindAndReplace->flags &= static_cast<uchar>(~tqfFindAndReplace::kFlagRunning);
  gFindAndReplace->click(tqfFindAndReplace::kFindAll);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cc+", "cd-", "zz-"}));
  // A rename outside a run sorts at once.
  name.set("bb", kCsetNative);
  ASSERT_EQ(fmtref(lib, classes[1]).dofcmd(70, &name), 0);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"bb-", "ca+", "cc+", "cd-"}));
}

TEST_F(FindWindowClasses, ADeletedClassTakesItsLineAndLogLinesAndFindGoesOnAfterIt) {
  ASSERT_NE(shop(), nullptr);
  // Only the shop library is searched.
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = l.library == lib;
  storetext(lib, classes[0], 0, 0, "$a", "set #S1 to 'needle'");
  storetext(lib, classes[2], 0, 0, "$c", "set #S1 to 'needle'");
  FALclearLogList();
  loghit(classes[1]);
  loghit(classes[0]);
  loghit(classes[1]);
  // The cursor stands on the class that goes.
  seqsvars->item.setSearchClass(fmtref{lib, classes[1]});
  ASSERT_EQ(fmtref(lib, classes[1]).dofcmd(74, nullptr), 0);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cc+"}));
  EXPECT_EQ(loggedclasses(), std::vector<int32_t>{classes[0]});
  EXPECT_EQ(seqsvars->item.restartline, 2);
  // Find goes on with the class that took the deleted one's line, not
  // from the first.
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kFind), 0);
  EXPECT_EQ(seqsvars->item.classref.cls, classes[2]);
  EXPECT_EQ(seqsvars->item.restartline, 0);
  // Find shows the hit it stopped at in the method editor.
  tqfMmenumod* editor = nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (auto* m = dynamic_cast<tqfMmenumod*>(w->wfld)) editor = m;
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getfref().cls, classes[2]);
}

TEST_F(FindWindowClasses, DeletingTheLinesOfALibrary) {
  FALclearLogList();
  loghit(classes[0]);
  loghit(classes[2]);
  gFindAndReplace->deleteLines(fmtref{lib, classes[2]});
  EXPECT_EQ(loggedclasses(), std::vector<int32_t>{classes[0]});
  loghit(classes[1]);
  gFindAndReplace->deleteLines(fmtref{lib, 0});
  EXPECT_TRUE(loggedclasses().empty());
}

// A library opened while the window is open gets a line, nothing of it
// selected, in name order; a library closed loses its line. The window
// follows when it is brought up again and before an action.
TEST_F(FindWindowClasses, TheLibraryLinesFollowLibrariesOpenedAndClosed) {
  const auto names = [] {
    std::vector<std::string> out;
    for (const tqfFindAndReplace::libline& l : gFindAndReplace->libraries)
      out.push_back(std::string(l.library->getinternalname().view()) + (l.selected ? "+" : "-"));
    return out;
  };
  const std::vector<std::string> before = names();
  ASSERT_TRUE(std::is_sorted(before.begin(), before.end()));
  tqappfile* opened = openlibrary("aaa");
  ASSERT_NE(opened, nullptr);
  addclass(opened, "c1", kFmtCode);
  ASSERT_EQ(doFindAndReplace(nullptr, nullptr, nullptr), 0);
  std::vector<std::string> now = names();
  ASSERT_EQ(now.size(), before.size() + 1);
  EXPECT_EQ(now.front(), "aaa-");
  EXPECT_EQ(std::vector<std::string>(now.begin() + 1, now.end()), before);
  ASSERT_EQ(gFindAndReplace->libraries.front().classes.size(), 1u);
  EXPECT_FALSE(gFindAndReplace->libraries.front().classes[0].selected);
  ASSERT_TRUE(closelibrary(opened));
  gFindAndReplace->click(tqfFindAndReplace::kFindAll);
  EXPECT_EQ(names(), before);
}

// The class type pop-up selects or deselects the classes of one kind in the
// one library's class list, or every class for a command without a kind;
// with two libraries selected no class list is shown and nothing changes.
// A system table is never listed.
TEST_F(FindWindowClasses, TheClassTypePopUpSelectsOneKind) {
  addclass(lib, "wa", kFmtWindow);
  addclass(lib, "sys", kFmtSystemTable);
  // A second library to select with the first.
  ASSERT_NE(openlibrary("second"), nullptr);
  termFindAndReplace();
  ASSERT_EQ(doFindAndReplace(lib, nullptr, nullptr), 0);
  ASSERT_GE(gFindAndReplace->libraries.size(), 2u);
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = l.library == lib;
  ASSERT_EQ(classlines(), (std::vector<std::string>{"ca+", "cb+", "cc+", "wa+"}));
  struct {
    short command;
    bool select;
    std::vector<std::string> lines;
  } cases[] = {
      {1172, false, {"ca-", "cb-", "cc-", "wa+"}},  // code classes off
      {1170, false, {"ca-", "cb-", "cc-", "wa-"}},  // windows off
      {1172, true, {"ca+", "cb+", "cc+", "wa-"}},   // code classes on
      {1999, true, {"ca+", "cb+", "cc+", "wa+"}},   // no kind: every class
      {1176, false, {"ca+", "cb+", "cc+", "wa+"}},  // no file class
  };
  for (const auto& c : cases) {
    gFindAndReplace->selectClassesOfType(c.command, c.select);
    EXPECT_EQ(classlines(), c.lines) << c.command;
  }
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = true;
  gFindAndReplace->selectClassesOfType(1999, false);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cb+", "cc+", "wa+"}));
}

// An editor of a kind that notes, by its class, each time it is told to
// read its class again.
class notingeditor : public tqfFmtref {
 public:
  notingeditor(int32_t kind, const fmtref& cls, std::vector<int32_t>& noted)
      : tqfFmtref(kind, 0, 0, cls), mNoted(noted) {}
  intptr_t WndProc(int32_t message, intptr_t a, intptr_t e) override {
    if (message == kStdMessage + tqfMmenumod::kStdObjectChanged) mNoted.push_back(getfref().cls);
    return tqfFmtref::WndProc(message, a, e);
  }

 private:
  std::vector<int32_t>& mNoted;
};

// After replacing, the editors of the classes of the new hit lines read
// their classes again: the class editor for hits outside the methods, the
// method editor for hits in them, once for each run of lines naming the
// same element or method; the inspector with them while it shows the
// window class editor's objects.
TEST_F(FindWindowClasses, AfterReplacingTheEditorsOfTheClassesReadThemAgain) {
  std::vector<int32_t> noted;
  auto design = std::make_unique<notingeditor>(kEditWindow, fmtref{lib, classes[0]}, noted);
  auto methods = std::make_unique<notingeditor>(kEditMethods, fmtref{lib, classes[1]}, noted);
  FALclearLogList();
  const str255 text("needle", kCsetNative);
  FARfoundItem element;
  element.setSearchClass(fmtref{lib, classes[0]});
  element.done |= FARfoundItem::kDoneClassProps;
  element.element = 1;
  FALaddLogList(element, text);
  FALaddLogList(element, text);
  element.element = 2;
  FALaddLogList(element, text);
  FARfoundItem line;
  line.setSearchClass(fmtref{lib, classes[1]});
  line.inmethods = 1;
  line.done |= FARfoundItem::kDoneVariables;
  line.owner = line.method = 0;
  line.position = 1;
  FALaddLogList(line, text);
  line.position = 2;
  FALaddLogList(line, text);
  const int32_t lines = gFALlogList->linecnt();
  // The inspector shows the window class editor's objects: it reads its
  // values again with each run of lines that tells that editor.
  new tqfPropertyInspector();
  gPropInspector->setowner(static_cast<tqwfld*>(design.get()));
  const int32_t redraws = gPropInspector->redraws();
  FALredrawFields(0);
  EXPECT_EQ(noted, (std::vector<int32_t>{classes[0], classes[0], classes[1]}));
  EXPECT_EQ(gPropInspector->redraws(), redraws + 2);
  // Showing another's objects, it is left alone.
  gPropInspector->setowner(nullptr);
  FALredrawFields(0);
  EXPECT_EQ(gPropInspector->redraws(), redraws + 2);
  delete gPropInspector;
  noted.clear();
  FALredrawFields(0);
  EXPECT_EQ(noted, (std::vector<int32_t>{classes[0], classes[0], classes[1]}));
  // Only the lines after the one given count.
  noted.clear();
  FALredrawFields(lines);
  EXPECT_TRUE(noted.empty());
  FALredrawFields(lines - 2);
  EXPECT_EQ(noted, std::vector<int32_t>{classes[1]});
  // Replace all in the window: the method editor of the class replaced in
  // is told.
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = l.library == lib;
  storetext(lib, classes[1], 0, 0, "$b", "set #S1 to 'needle'");
  noted.clear();
  gFindAndReplace->replacebox.text.set("thread", kCsetNative);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  EXPECT_EQ(noted, std::vector<int32_t>{classes[1]});
}

// A replace in a window class's methods: the main method stack, which
// runs a method of that class, is cleared, and the class's open window
// instances close, made as they were from the class before; another
// class's window stays open. A replace elsewhere leaves the stack alone.
TEST_F(FindWindowClasses, AReplacedClassLeavesTheStackAndClosesItsWindows) {
  const int32_t changed = addclass(lib, "wa", kFmtWindow);
  const int32_t other = addclass(lib, "wb", kFmtWindow);
  storetext(lib, changed, 0, 0, "$m", "set #S1 to 'needle'");
  for (int32_t c : {changed, other}) tqfFindAndReplace::informClassChanged(fmtref{lib, c}, false);
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = l.library == lib;
  for (tqfFindAndReplace::classline& c : shop()->classes) c.selected = true;
  const auto open = [&](int32_t cls) {
    int n = 0;
    for (appinst* at = nullptr; appinst::next(at, fmtref{lib, cls}, 0);) ++n;
    return n;
  };
  for (int32_t c : {changed, other}) ASSERT_EQ((fmtref{lib, c}).dofcmd(20, nullptr), 0);
  ASSERT_EQ(open(changed), 1);
  ASSERT_EQ(open(other), 1);
  // A method of the class waits on the main stack.
  auto* waiting = new tqcSeqn(fmtref{lib, changed}, 0, 0);
  mainStack->push(waiting);
  gFindAndReplace->replacebox.text.set("thread", kCsetNative);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  EXPECT_TRUE(waiting->cancelled);
  EXPECT_EQ(open(changed), 0);
  EXPECT_EQ(open(other), 1);
  // A method of the other class on the stack stays after a replace in a
  // code class.
  storetext(lib, classes[0], 0, 0, "$c", "set #S1 to 'needle'");
  mainStack->forceclear();
  auto* stays = new tqcSeqn(fmtref{lib, other}, 0, 0);
  mainStack->push(stays);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  EXPECT_FALSE(stays->cancelled);
  EXPECT_EQ(open(other), 1);
  mainStack->forceclear();
  (fmtref{lib, other}).dofcmd(21, nullptr);
}

// Behind the window, a method editor showing an own method links to it:
// box 20 then searches that method alone (only Find all and Replace all
// can run, and the title says so), box 21 only its selected lines; with no
// method editor behind, box 20 is off and cannot be ticked.
TEST_F(FindWindowClasses, TheMethodEditorBehindTheWindowIsSearchedAlone) {
  storetext(lib, classes[0], 0, 0, "$m", "set #S1 to 'needle'\nset #S2 to 'needle'\nset #S3 to 'needle'");
  storetext(lib, classes[1], 0, 0, "$n", "set #S1 to 'needle'");
  tqfMethodEditor* editor = openMethodEditor(fmtref{lib, classes[0]}, 0, 0);
  ASSERT_NE(editor, nullptr);
  gFindAndReplace->window->tofront(1, 1);
  gFindAndReplace->linkMethodEditor();
  ASSERT_EQ(gFindAndReplace->methodeditor(), editor);
  EXPECT_TRUE(gFindAndReplace->methodboxenabled());
  EXPECT_FALSE(gFindAndReplace->selectedboxenabled());
  // Box 21 cannot be ticked before box 20.
  gFindAndReplace->click(tqfFindAndReplace::kBoxSelectedLines, true);
  EXPECT_FALSE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxSelectedLines]);
  gFindAndReplace->click(tqfFindAndReplace::kBoxMethodEditor, true);
  ASSERT_TRUE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxMethodEditor]);
  EXPECT_NE(std::string(gFindAndReplace->title.view()).find("the method editor's method"), std::string::npos)
      << gFindAndReplace->title.view();
  EXPECT_FALSE(gFindAndReplace->findEnabled);
  EXPECT_FALSE(gFindAndReplace->replaceEnabled);
  EXPECT_TRUE(gFindAndReplace->findAllEnabled);
  EXPECT_TRUE(gFindAndReplace->replaceAllEnabled);
  // Replace all: the editor's method only, which the editor shows again.
  gFindAndReplace->replacebox.text.set("thread", kCsetNative);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 3);
  EXPECT_EQ(seqsvars->methodeditor, nullptr);
  EXPECT_EQ(editor->linetext(1), "set #S1 to 'thread'");
  // Selected lines only: line 2 alone.
  gFindAndReplace->click(tqfFindAndReplace::kBoxSelectedLines, true);
  ASSERT_TRUE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxSelectedLines]);
  editor->commslist()->setAllSelected(0);
  editor->commslist()->selectLine(2, 1);
  gFindAndReplace->findbox.text.set("thread", kCsetNative);
  gFindAndReplace->replacebox.text.set("yarn", kCsetNative);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  EXPECT_EQ(editor->linetext(1), "set #S1 to 'thread'");
  EXPECT_EQ(editor->linetext(2), "set #S2 to 'yarn'");
  EXPECT_EQ(editor->linetext(3), "set #S3 to 'thread'");
  // Box 20 off: box 21 goes off with it, and the classes are searched:
  // the other class kept its needle.
  gFindAndReplace->click(tqfFindAndReplace::kBoxMethodEditor, false);
  EXPECT_FALSE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxSelectedLines]);
  for (tqfFindAndReplace::libline& l : gFindAndReplace->libraries) l.selected = l.library == lib;
  gFindAndReplace->findbox.text.set("needle", kCsetNative);
  ASSERT_EQ(gFindAndReplace->click(tqfFindAndReplace::kFindAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  // The editor gone from behind the window: no link, box 20 off.
  gFindAndReplace->click(tqfFindAndReplace::kBoxMethodEditor, true);
  delete editor;
  gFindAndReplace->linkMethodEditor();
  EXPECT_EQ(gFindAndReplace->methodeditor(), nullptr);
  EXPECT_FALSE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxMethodEditor]);
  EXPECT_FALSE(gFindAndReplace->methodboxenabled());
  gFindAndReplace->click(tqfFindAndReplace::kBoxMethodEditor, true);
  EXPECT_FALSE(gFindAndReplace->boxes[tqfFindAndReplace::kBoxMethodEditor]);
}

// The library and class pane, worked with the mouse: a library line
// clicked is the only one selected and shows its classes, a class line
// clicked the only class, Shift adds one; the class list's buttons drop
// down the class type pop-up, which selects or deselects every class of a
// type, and tell what they do in their tips. While the method editor's
// method is searched the pane cannot be shown.
TEST_F(FindWindowClasses, TheLibraryAndClassPaneIsWorkedWithTheMouse) {
  const clickfx::eventsatonce events;
  gFindAndReplace->window->tofront(1, 1);
  HWNDstruct* h = gFindAndReplace->hwnd();
  const auto press = [&](const qrect& r) { clickfx::press(h, kWMlButtonDown, r); };
  using clickfx::pushkey;
  press(tqfFindAndReplace::tabrectof(2));
  ASSERT_EQ(gFindAndReplace->tabpane, 2);
  int32_t shopline = 0;
  for (size_t n = 0; n < gFindAndReplace->libraries.size(); ++n)
    if (gFindAndReplace->libraries[n].library == lib) shopline = static_cast<int32_t>(n + 1);
  ASSERT_GT(shopline, 0);
  press(tqfFindAndReplace::librarylinerect(shopline));
  for (const tqfFindAndReplace::libline& l : gFindAndReplace->libraries) EXPECT_EQ(l.selected, l.library == lib);
  press(tqfFindAndReplace::classlinerect(2));
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca-", "cb+", "cc-"}));
  EXPECT_NE(std::string(gFindAndReplace->title.view()).find("cb"), std::string::npos) << gFindAndReplace->title.view();
  setkeystate(kKeyShift, true);
  press(tqfFindAndReplace::classlinerect(3));
  setkeystate(kKeyShift, false);
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca-", "cb+", "cc+"}));
  gFindAndReplace->window->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(gFindAndReplace->getwnd()->window()->backbuffer(), "find_and_replace_libraries",
                              golden::tolerance{8, 400}));
  // The pop-up's third line, the code classes: all selected, then all not.
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  press(tqfFindAndReplace::typebuttonrect(true));
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca+", "cb+", "cc+"}));
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  press(tqfFindAndReplace::typebuttonrect(false));
  EXPECT_EQ(classlines(), (std::vector<std::string>{"ca-", "cb-", "cc-"}));
  // The buttons' tips.
  for (bool select : {true, false}) {
    const qrect b = tqfFindAndReplace::typebuttonrect(select);
    FLDtoolTip tip;
    tip.h = (b.left + b.right) / 2;
    tip.v = (b.top + b.bottom) / 2;
    EXPECT_EQ(WNDsendMessage(h, 1035, 1, reinterpret_cast<intptr_t>(&tip)), 1u);
    str255 want;
    rstr(select ? 15890 : 15891, want);
    EXPECT_EQ(std::string(tip.text.view()), std::string(want.view()));
  }
  // With the method editor's method searched, only the find pane shows.
  storetext(lib, classes[0], 0, 0, "$m", "set #S1 to 'needle'");
  tqfMethodEditor* editor = openMethodEditor(fmtref{lib, classes[0]}, 0, 0);
  ASSERT_NE(editor, nullptr);
  gFindAndReplace->window->tofront(1, 1);
  gFindAndReplace->linkMethodEditor();
  gFindAndReplace->click(tqfFindAndReplace::kBoxMethodEditor, true);
  EXPECT_EQ(gFindAndReplace->tabpane, 1);
  press(tqfFindAndReplace::tabrectof(2));
  EXPECT_EQ(gFindAndReplace->tabpane, 1);
}

}  // namespace
