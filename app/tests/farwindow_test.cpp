// The find and replace window: opened with texts for a library, its title
// and buttons by what is selected, its actions and Find again over the
// selected classes, and its options kept in the configuration store.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "ide/farlog.h"
#include "ide/farwindow.h"
#include "library/applist.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

class FindWindow : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    termFindAndReplace();
    CFGsetConfigLong(cfgFindReplace, tqfFindAndReplace::kItemOptions, 0);
    // The host is the one open library.
    previous = gFirstApp();
    gSetFirstApp(host.get());
    int32_t cls = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255("Target", kCsetNative), kFmtCode, cls), 0);
    target = cls;
    addvar(host.get(), target, 121, "cv", kCharacter);
    storetext(host.get(), target, 0, 0, "$run", "set cv to 'old'\nset cv to 'older'");
  }
  void TearDown() override {
    termFindAndReplace();
    gSetFirstApp(previous);
    rootfx::TearDown();
  }
  static str255 t(const char* s) { return str255(s, kCsetNative); }
  std::string name() const { return std::string(host->getinternalname().view()); }
  tqappfile* previous = nullptr;
  int32_t target = 0;
};

// A library renamed by a method: the open window's title names it anew.
TEST_F(FindWindow, ARenamedLibraryIsShownByItsNewName) {
  const str255 find = t("old"), with = t("new");
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  ASSERT_NE(gFindAndReplace, nullptr);
  ASSERT_EQ(run("set s to $clib.$name.$assign('Renamed')").s, "1");
  EXPECT_EQ(std::string(gFindAndReplace->title.view()),
            "Find and replace: Renamed" + std::string(1, static_cast<char>(sepch)) + "Target");
}

TEST_F(FindWindow, OpenedWithTextsForALibrary) {
  const str255 find = t("old"), with = t("new");
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  ASSERT_NE(gFindAndReplace, nullptr);
  tqfFindAndReplace& w = *gFindAndReplace;
  EXPECT_EQ(tqwnd::findWindowOfgnum(3000), w.window);
  EXPECT_EQ(tqwnd::topWindow(), w.window);
  EXPECT_EQ(std::string(w.findbox.text.view()), "old");
  EXPECT_EQ(std::string(w.replacebox.text.view()), "new");
  ASSERT_FALSE(w.findhistory.history().empty());
  EXPECT_EQ(std::string(w.findhistory.history().front().view()), "old");
  EXPECT_EQ(w.defaultbutton, tqfFindAndReplace::kFindAll);
  ASSERT_EQ(w.libraries.size(), 1u);
  EXPECT_TRUE(w.libraries[0].selected);
  for (const auto& c : w.libraries[0].classes) EXPECT_TRUE(c.selected);
  // The library's one class.
  EXPECT_EQ(std::string(w.title.view()), "Find and replace: " + name() + static_cast<char>(sepch) + "Target");
  EXPECT_TRUE(tqfFindAndReplace::findAgainOk());
  // Opening it again fills in the texts of the one window.
  const str255 other = t("older");
  ASSERT_EQ(doFindAndReplace(host.get(), &other, &with), 0);
  EXPECT_EQ(gFindAndReplace, &w);
  EXPECT_EQ(std::string(w.findbox.text.view()), "older");
  EXPECT_EQ(std::string(w.findhistory.history().front().view()), "older");
  EXPECT_EQ(w.findhistory.history().size(), 2u);
}

TEST_F(FindWindow, WithoutALibraryTheTopLibraryIsSearchedAndNothingSelectedDisablesTheActions) {
  ASSERT_EQ(doFindAndReplace(nullptr, nullptr, nullptr), 0);
  tqfFindAndReplace& w = *gFindAndReplace;
  EXPECT_EQ(w.defaultbutton, 0);
  // No library named: the top library, every class of it.
  ASSERT_EQ(w.libraries.size(), 1u);
  EXPECT_TRUE(w.libraries[0].selected);
  for (const auto& c : w.libraries[0].classes) EXPECT_TRUE(c.selected);
  EXPECT_TRUE(w.findEnabled);
  EXPECT_TRUE(tqfFindAndReplace::findAgainOk());
  // Nothing selected: nothing to search.
  w.libraries[0].selected = false;
  w.setWindowTitle();
  EXPECT_EQ(std::string(w.title.view()), "Find and replace");
  EXPECT_FALSE(w.findEnabled);
  EXPECT_FALSE(w.replaceAllEnabled);
  EXPECT_FALSE(tqfFindAndReplace::findAgainOk());
  // One library without a class selected: still nothing to search.
  w.libraries[0].selected = true;
  for (auto& c : w.libraries[0].classes) c.selected = false;
  w.setWindowTitle();
  EXPECT_EQ(std::string(w.title.view()), "Find and replace: library " + name() + ", no class");
  EXPECT_FALSE(w.findEnabled);
  w.libraries[0].classes[0].selected = true;
  w.setWindowTitle();
  EXPECT_TRUE(w.findEnabled);
}

TEST_F(FindWindow, ActionsAndFindAgain) {
  EXPECT_EQ(doFindAgain(), 1);
  const str255 find = t("old"), with = t("new");
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  tqfFindAndReplace& w = *gFindAndReplace;
  // Find all: the method name is "$run"; the two lines hold "old".
  EXPECT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 2);
  // Find stops at the first hit, Find again goes on after it, and past the
  // last one the next starts again.
  EXPECT_EQ(w.click(tqfFindAndReplace::kFind), 0);
  EXPECT_EQ(seqsvars->item.position, 1);
  EXPECT_EQ(doFindAgain(), 0);
  EXPECT_EQ(seqsvars->item.position, 2);
  EXPECT_EQ(doFindAgain(), 0);
  EXPECT_TRUE(!seqsvars->item);
  EXPECT_EQ(doFindAgain(), 0);
  EXPECT_EQ(seqsvars->item.position, 1);
  // Replacing at the selected log lines: none selected, a header and a
  // summary of no hits, nothing changed.
  w.click(tqfFindAndReplace::kBoxReplaceAtLog, true);
  const int32_t logged = gFALlogList->linecnt();
  EXPECT_EQ(w.click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 0);
  EXPECT_GT(gFALlogList->linecnt(), logged);
  w.click(tqfFindAndReplace::kBoxReplaceAtLog, false);
  // An empty find text runs nothing.
  w.findbox.text.clear();
  EXPECT_EQ(w.click(tqfFindAndReplace::kReplaceAll), 2869);
  w.findbox.text = t("old");
  EXPECT_EQ(w.click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 2);
  EXPECT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 0);
}

TEST_F(FindWindow, ReplaceAtTheSelectedLogLinesOnly) {
  const str255 find = t("old"), with = t("new");
  FALclearLogList();
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  tqfFindAndReplace& w = *gFindAndReplace;
  ASSERT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  ASSERT_EQ(seqsvars->hitcount, 2);
  // The second hit's line (the line of 'older') selected.
  int32_t second = 0;
  for (int32_t line = gFALlogList->linecnt(); line >= 1 && second == 0; --line) {
    FARfoundItem hit;
    if (FALgetFoundItem(line, hit)) second = line;
  }
  ASSERT_NE(second, 0);
  gFALlogList->doselop(selSelect, second, second, 0, 0);
  w.click(tqfFindAndReplace::kBoxReplaceAtLog, true);
  EXPECT_EQ(w.click(tqfFindAndReplace::kReplaceAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  // Only that line was replaced; the other still reads 'old'.
  w.click(tqfFindAndReplace::kBoxReplaceAtLog, false);
  ASSERT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  w.findbox.text = t("newer");
  ASSERT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  EXPECT_EQ(seqsvars->hitcount, 1);
  FALclearLogList();
}

TEST_F(FindWindow, TheCommandsOpenTheWindowAndFindAgain) {
  // Find again is not there before the window.
  EXPECT_EQ(tqcGnum(3004).run(), kErrCmdUnavailable);
  EXPECT_EQ(tqcGnum(3000).run(), 0);
  ASSERT_NE(gFindAndReplace, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), gFindAndReplace->window);
  // No library was named: the top library is searched.
  EXPECT_TRUE(tqfFindAndReplace::findAgainOk());
  const str255 find = t("old"), with = t("new");
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  EXPECT_EQ(tqcGnum(3004).run(), 0);
  EXPECT_EQ(seqsvars->item.position, 1);
  EXPECT_EQ(tqcGnum(3004).run(), 0);
  EXPECT_EQ(seqsvars->item.position, 2);
}

TEST_F(FindWindow, OptionsAreKeptInTheConfigurationStore) {
  ASSERT_EQ(doFindAndReplace(host.get(), nullptr, nullptr), 0);
  tqfFindAndReplace* w = gFindAndReplace;
  EXPECT_FALSE(w->boxes[tqfFindAndReplace::kBoxCaseSensitive]);
  EXPECT_NE(seqsvars->options & FARseqsvarstype::kOptIgnoreCase, 0);
  w->click(tqfFindAndReplace::kBoxCaseSensitive, true);
  w->click(tqfFindAndReplace::kBoxRegex, true);
  EXPECT_EQ(seqsvars->options & FARseqsvarstype::kOptIgnoreCase, 0);
  w->doLocMenu(tqfFindAndReplace::kCmdSaveSettings);
  int32_t stored = -1;
  CFGgetConfigLong(cfgFindReplace, tqfFindAndReplace::kItemOptions, stored, -1);
  EXPECT_EQ(stored, 0x01 | 0x08);
  // Shut-down closes the window and drops the log; the next window reads
  // the options back.
  const str255 line = t("line");
  FALaddLogList(&line, nullptr, 0);
  termFindAndReplace();
  EXPECT_EQ(gFindAndReplace, nullptr);
  EXPECT_EQ(tqwnd::findWindowOfgnum(3000), nullptr);
  EXPECT_EQ(gFALlogList, nullptr);
  ASSERT_EQ(doFindAndReplace(host.get(), nullptr, nullptr), 0);
  w = gFindAndReplace;
  EXPECT_TRUE(w->boxes[tqfFindAndReplace::kBoxCaseSensitive]);
  EXPECT_TRUE(w->boxes[tqfFindAndReplace::kBoxRegex]);
  EXPECT_FALSE(w->boxes[tqfFindAndReplace::kBoxWholeWord]);
  EXPECT_EQ(seqsvars->options & FARseqsvarstype::kOptIgnoreCase, 0);
  EXPECT_NE(seqsvars->options & FARseqsvarstype::kOptRegex, 0);
}

TEST_F(FindWindow, TheWindowDrawsItsTextsBoxesButtonsAndLog) {
  const str255 find = t("old"), with = t("new");
  FALclearLogList();
  ASSERT_EQ(doFindAndReplace(host.get(), &find, &with), 0);
  tqfFindAndReplace& w = *gFindAndReplace;
  ASSERT_EQ(w.click(tqfFindAndReplace::kFindAll), 0);
  // A click on the whole-words box is the pane's click on it.
  ASSERT_FALSE(w.boxes[tqfFindAndReplace::kBoxWholeWord]);
  qpoint at{96 + 28, 220};
  ASSERT_EQ(tqfFindAndReplace::fieldat(at), tqfFindAndReplace::kBoxWholeWord);
  w.mouse(w.hwnd(), kWMlButtonDown, nullptr, &at, 0);
  EXPECT_TRUE(w.boxes[tqfFindAndReplace::kBoxWholeWord]);
  EXPECT_NE(seqsvars->options & FARseqsvarstype::kOptWholeWord, 0);
  w.window->tofront(1, 1);
  wndevents::updateWindows();
  cairo_surface_t* shown = w.window->window()->backbuffer();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(golden::matches(shown, "find_and_replace", golden::tolerance{8, 60}));
  FALclearLogList();
}

}  // namespace
