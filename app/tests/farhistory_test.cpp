// The histories of the find and replace texts: most recent first, a text
// used again moved to the top, ten kept, empty texts never stored, and the
// order kept in the configuration store from one window to the next.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "ide/farhistory.h"

namespace {

class FindHistory : public roottest::rootfx {
 protected:
  static str255 t(const std::string& s) { return str255(s.c_str(), kCsetNative); }
  static std::vector<std::string> texts(const std::vector<str255>& v) {
    std::vector<std::string> out;
    for (const str255& s : v) out.emplace_back(s.view());
    return out;
  }
  void SetUp() override {
    rootfx::SetUp();
    // Nothing of an earlier test in the items.
    for (int32_t i = 0; i < FARcomboBoxHandler::kCapacity; ++i)
      CFGsetConfigString(cfgFindReplace, FARcomboBoxHandler::kFindBase + i, str255());
  }
};

TEST_F(FindHistory, MostRecentFirstWithinTheCapacity) {
  FARcomboBox box;
  FARcomboBoxHandler h;
  h.setConfigOffsetAndGroup(FARcomboBoxHandler::kFindBase, cfgFindReplace);
  h.initialise(&box, FARcomboBoxHandler::kCapacity);
  EXPECT_TRUE(h.history().empty());
  for (const char* s : {"a", "b", "c"}) h.insertNewLine(t(s));
  EXPECT_EQ(texts(h.history()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(texts(box.lines), texts(h.history()));
  EXPECT_EQ(std::string(box.text.view()), "c");
  // The third text used again moves to the top; the count stays.
  h.insertNewLine(t("a"));
  EXPECT_EQ(texts(h.history()), (std::vector<std::string>{"a", "c", "b"}));
  // An empty text is never stored.
  h.insertNewLine(t(""));
  EXPECT_EQ(h.history().size(), 3u);
  // With ten texts a new one drops the oldest.
  for (int i = 0; i < 7; ++i) h.insertNewLine(t("x" + std::to_string(i)));
  ASSERT_EQ(h.history().size(), 10u);
  EXPECT_EQ(std::string(h.history().back().view()), "b");
  h.insertNewLine(t("new"));
  ASSERT_EQ(h.history().size(), 10u);
  EXPECT_EQ(std::string(h.history().front().view()), "new");
  EXPECT_EQ(std::string(h.history().back().view()), "c");
  str255 selected;
  EXPECT_TRUE(h.getSelectedData(selected));
  EXPECT_EQ(std::string(selected.view()), "new");
}

TEST_F(FindHistory, KeptInTheConfigurationStore) {
  {
    FARcomboBox box;
    FARcomboBoxHandler h;
    h.setConfigOffsetAndGroup(FARcomboBoxHandler::kFindBase, cfgFindReplace);
    h.initialise(&box, FARcomboBoxHandler::kCapacity);
    for (const char* s : {"one", "two"}) h.insertNewLine(t(s));
    // The text typed into the box goes on top when the history is saved.
    box.text = t("typed");
    h.save();
  }
  str255 item;
  CFGgetConfigString(cfgFindReplace, FARcomboBoxHandler::kFindBase, item, str255());
  EXPECT_EQ(std::string(item.view()), "typed");
  CFGgetConfigString(cfgFindReplace, FARcomboBoxHandler::kFindBase + 3, item, t("unset"));
  EXPECT_EQ(std::string(item.view()), "");
  FARcomboBox box;
  FARcomboBoxHandler again;
  again.setConfigOffsetAndGroup(FARcomboBoxHandler::kFindBase, cfgFindReplace);
  again.initialise(&box, FARcomboBoxHandler::kCapacity);
  EXPECT_EQ(texts(again.history()), (std::vector<std::string>{"typed", "two", "one"}));
  EXPECT_EQ(std::string(box.text.view()), "typed");
  // Without its items a history is neither read nor written.
  FARcomboBoxHandler loose;
  FARcomboBox other;
  loose.initialise(&other, FARcomboBoxHandler::kCapacity);
  loose.insertNewLine(t("loose"));
  loose.save();
  CFGgetConfigString(cfgFindReplace, FARcomboBoxHandler::kFindBase, item, str255());
  EXPECT_EQ(std::string(item.view()), "typed");
}

}  // namespace
