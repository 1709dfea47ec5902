// The command list of the method editor: the two command lists built from
// their texts, tree navigation, the lines shown for a selection, the
// client-executable mode, type-ahead search, field events and help texts;
// then the program's own lists, command by command.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/util/commlist.h"
#include "fields/seqcommlist.h"
#include "core/text/strxxx.h"
#include "engine/method/sqctype.h"
#include "plugins/extlist.h"

namespace {

std::vector<int16_t> elems(const tqcommlist& l) {
  std::vector<int16_t> v;
  for (int32_t k = 1; k <= l.numelems(); ++k) v.push_back(l.at(k));
  return v;
}

// Headings 1100 ("Calculations..."), 1102 ("Loops..."), 1105 ("Messages...")
// and 1103 ("Methods...", empty); 1846 is far beyond the list's length.
constexpr const char* kWords = "1100 ( 1* 1827* 1102 ( 28* 29 ) 41 ) 1105 ( 140* 141 ) 1846 145* 1103";

class CommandList : public ::testing::Test {
 protected:
  void SetUp() override { buildcommandlists(kWords, all, ce); }

  // The lines shown: indent depth (from the escape) and text.
  std::vector<std::string> shown(const tqfSeqcommlist& f) {
    std::vector<std::string> out;
    for (int32_t l = 1; l <= f.lineCount(); ++l) {
      std::string t;
      f.getLine(l, t);
      std::string prefix;
      if (t != tqfList::withoutIndent(t)) prefix = std::string(static_cast<size_t>(t[5]) / 8 * 2, ' ');
      out.push_back(prefix + tqfList::withoutIndent(t));
    }
    return out;
  }

  tqcommlist all, ce;
};

TEST_F(CommandList, ListsFromTheirTexts) {
  EXPECT_EQ(elems(all), (std::vector<int16_t>{1100, -1, 1, 1827, 1102, -1, 28, 29, -2, 41, -2, 1105, -1, 140, 141, -2,
                                              1846, 145, 1103, 0}));
  // Headings stay in the client-executable list only with something under them.
  EXPECT_EQ(elems(ce), (std::vector<int16_t>{1100, -1, 1, 1827, 1102, -1, 28, -2, -2, 1105, -1, 140, -2, 145, 0}));
  EXPECT_EQ(all.builtin, 19);
  // Malformed texts: a "(" with nothing before it and a ")" with nothing
  // open are passed over, a group left open is closed, words that are no
  // entries are skipped.
  const struct {
    const char* words;
    std::vector<int16_t> all;
  } cases[] = {
      {"( 1 ) ) 2 ( 3", {1, 2, -1, 3, -2, 0}},
      {"x 0 -5 99999 7* 8** 9", {7, 9, 0}},
      {"", {0}},
      {nullptr, {0}},
  };
  for (const auto& c : cases) {
    tqcommlist a, e;
    buildcommandlists(c.words, a, e);
    EXPECT_EQ(elems(a), c.all) << (c.words ? c.words : "null");
  }
}

TEST_F(CommandList, TreeNavigation) {
  tqfSeqcommlist f(all, ce);
  const struct {
    short entry, next, child, parent;
  } cases[] = {
      {1, 12, 3, 0},   // a heading with a group
      {3, 4, 0, 1},    // in a group
      {5, 10, 7, 1},   // a nested heading: its group is skipped
      {8, 0, 0, 5},    // last of a nested group
      {10, 0, 0, 1},   // after a nested group
      {17, 18, 0, 0},  // top level
      {19, 0, 0, 0},   // the last entry
      {0, 0, 0, 0},    // outside the list
      {25, 0, 0, 0},
  };
  for (const auto& c : cases) {
    short next = -9, child = -9, parent = -9;
    f.getdrl(c.entry, next, child, parent);
    EXPECT_EQ(next, c.next) << c.entry;
    EXPECT_EQ(child, c.child) << c.entry;
    EXPECT_EQ(parent, c.parent) << c.entry;
  }
}

TEST_F(CommandList, SelectingShowsThePathToTheCommand) {
  tqfSeqcommlist f(all, ce);
  EXPECT_EQ(f.current(), -1);
  EXPECT_EQ(f.lineCount(), 0);
  const std::vector<std::string> top = {"Calculations...", "Messages...", "async call", "# comment", "Methods..."};
  // A command without a slot or an entry shows the top level, nothing selected.
  for (short cmd : {0, 600, 77, 2500}) {
    f.setsqc(cmd, 0);
    EXPECT_EQ(shown(f), top) << cmd;
    EXPECT_EQ(f.current(), -1);
    EXPECT_EQ(f.curLine(), 0);
  }
  f.setsqc(28, 0);
  EXPECT_EQ(shown(f), (std::vector<std::string>{"Calculations...", "  set", "  compute", "  Loops...", "    repeat",
                                                "    until flag true", "  return", "Messages...", "async call",
                                                "# comment", "Methods..."}));
  EXPECT_EQ(f.current(), 7);
  EXPECT_EQ(f.curLine(), 5);
  EXPECT_EQ(f.getsqnum(0), 7);
  short cmd = 0;
  int32_t ext = -1;
  f.getsqc(cmd, ext, 0);
  EXPECT_EQ(cmd, 28);
  EXPECT_EQ(ext, 0);
  f.getsqc(cmd, ext, 1);
  EXPECT_EQ(cmd, 0) << "a heading is no command";
  EXPECT_EQ(f.getsqnum(99), 0);
  // A line at depth 1 starts with the indent escape holding 8.
  std::string line;
  f.getLine(2, line);
  EXPECT_EQ(line, std::string("\x1b\x03\x00\x00\x00\x08set", 9));
  // A command whose slot lies past the list's length is still found.
  f.setsqc(1846, 0);
  EXPECT_EQ(f.current(), 17);
  EXPECT_EQ(shown(f), top);
  EXPECT_EQ(f.curLine(), 3);
  // No external command can be loaded, so none has an entry.
  f.setsqc(510, 12);
  EXPECT_EQ(f.current(), -1);
}

TEST_F(CommandList, ClientExecutableMode) {
  tqfSeqcommlist f(all, ce);
  f.setsqc(141, 0);
  EXPECT_EQ(f.current(), 15);
  f.setClientExec(1);
  EXPECT_EQ(f.current(), -1) << "switching clears the selection";
  EXPECT_EQ(shown(f), (std::vector<std::string>{"Calculations...", "Messages...", "# comment"}));
  // Commands that are not client-executable are not there.
  for (short cmd : {141, 1846, 29, 41}) {
    f.setsqc(cmd, 0);
    EXPECT_EQ(f.current(), -1) << cmd;
  }
  f.setsqc(28, 0);
  EXPECT_EQ(f.current(), 7);
  EXPECT_EQ(shown(f), (std::vector<std::string>{"Calculations...", "  set", "  compute", "  Loops...", "    repeat",
                                                "Messages...", "# comment"}));
  // Switching to the same mode changes nothing.
  f.setClientExec(1);
  EXPECT_EQ(f.current(), 7);
  f.setClientExec(0);
  EXPECT_EQ(f.current(), -1);
}

TEST_F(CommandList, TypeAheadSearch) {
  tqfSeqcommlist f(all, ce);
  f.setsqc(0, 0);
  const struct {
    std::vector<std::string> words;
    uchar backward, fromcurrent;
    bool found;
    short entry;  // the entry selected after the search
  } cases[] = {
      // the first word at the start of the name, the others anywhere
      {{"com"}, 0, 0, true, 4},
      {{"#", "com"}, 0, 0, true, 18},
      {{"ASYNC", "call"}, 0, 0, true, 17},
      {{"call", "async"}, 0, 0, false, 17},
      // headings are not commands
      {{"calc"}, 0, 0, false, 17},
      {{"zzz"}, 0, 0, false, 17},
      // from the current entry on, forward and backward; empty words count for nothing
      {{"s"}, 0, 0, true, 3},
      {{"", "r"}, 0, 1, true, 7},
      {{"s"}, 1, 1, true, 3},
      {{"r"}, 1, 0, true, 10},
      {{"u", "true"}, 1, 1, true, 8},
  };
  size_t events = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(f.listSearch1(c.words, c.backward, c.fromcurrent), c.found);
    EXPECT_EQ(f.current(), c.entry);
    if (c.found) ++events;
    EXPECT_EQ(f.queued.size(), events);
    EXPECT_EQ(f.getsqnum(0), c.entry) << "the match's line is shown and current";
  }
  // A match that is already current ends the search without an event.
  EXPECT_TRUE(f.listSearch1({"until"}, 0, 0));
  EXPECT_EQ(f.queued.size(), events);
}

TEST_F(CommandList, FieldEventsAndHelp) {
  tqfSeqcommlist f(all, ce);
  f.setsqc(0, 0);
  // A double click on a heading with children shows its first child.
  EXPECT_TRUE(f.sendc(tqfSeqcommlist::kEvDoubleClick, 1, 0));
  EXPECT_EQ(f.current(), 3);
  EXPECT_EQ(f.getsqnum(0), 3);
  EXPECT_EQ(f.queued, (std::vector<int32_t>{tqfSeqcommlist::kEvSelected}));
  // On a command it only selects it.
  const int32_t comment = f.findLine(18);
  ASSERT_GT(comment, 0);
  EXPECT_TRUE(f.sendc(tqfSeqcommlist::kEvDoubleClick, comment, 0));
  EXPECT_EQ(f.current(), 18);
  EXPECT_EQ(f.lineCount(), 9) << "nothing more expanded";
  EXPECT_EQ(f.queued.size(), 1u);
  // A click selects.
  EXPECT_TRUE(f.sendc(tqfSeqcommlist::kEvClick, f.findLine(12), 0));
  EXPECT_EQ(f.current(), 12);
  // Keys only when of the flags 0x10 and 0x02 exactly 0x10 is set.
  const struct {
    uint32_t flags;
    bool taken;
  } keys[] = {{0x10, true}, {0x11, true}, {0x12, false}, {0x02, false}, {0, false}};
  for (const auto& k : keys) EXPECT_EQ(f.sendc(tqfSeqcommlist::kEvKey, 1, k.flags), k.taken) << k.flags;
  // Help texts: a heading asks for its group's help; a comment line loses
  // its second character; indented lines lose their escape.
  std::string text;
  bool group = false;
  EXPECT_TRUE(f.helptext(f.findLine(1), text, group));
  EXPECT_EQ(text, "Calculations...");
  EXPECT_TRUE(group);
  EXPECT_TRUE(f.helptext(comment, text, group));
  EXPECT_EQ(text, "#comment");
  EXPECT_FALSE(group);
  EXPECT_TRUE(f.helptext(f.findLine(4), text, group));
  EXPECT_EQ(text, "compute");
  EXPECT_FALSE(f.helptext(99, text, group));
}

// The program's lists: every command that has a name is listed once, and
// selecting it selects a line that gives the command back; the
// client-executable commands are all in the full list.
TEST(ProgramCommandList, EveryCommandSelectsItsLine) {
  const tqcommlist& all = sqncommALL();
  const tqcommlist& ce = sqncommCE();
  ASSERT_GT(all.numelems(), 400);
  EXPECT_EQ(all.at(all.numelems()), 0);
  std::set<int16_t> seen;
  tqfSeqcommlist f;
  for (int32_t e = 1; e < all.numelems(); ++e) {
    const int16_t v = all.at(e);
    if (!((v >= 1 && v <= 499) || (v >= 1800 && v <= 1999))) continue;
    EXPECT_TRUE(seen.insert(v).second) << v << " listed twice";
    f.setsqc(v, 0);
    EXPECT_EQ(f.current(), e) << v;
    short cmd = 0;
    int32_t ext = 0;
    f.getsqc(cmd, ext, 0);
    EXPECT_EQ(cmd, v) << "the selected line is the command's";
  }
  for (short c = 1; c < 2000; ++c) {
    if (c >= 500 && c < 1800) continue;
    str255 name;
    sqctype::readBuiltInCommandName(static_cast<unsigned short>(c), name, 0);
    if (name.empty()) continue;
    EXPECT_TRUE(seen.count(c)) << c << " (" << name.view() << ") is not listed";
  }
  size_t cecommands = 0;
  for (int32_t e = 1; e < ce.numelems(); ++e) {
    const int16_t v = ce.at(e);
    if (v >= 1 && v <= 1999 && (v <= 499 || v >= 1800)) {
      ++cecommands;
      EXPECT_TRUE(seen.count(v)) << v;
    }
  }
  EXPECT_GT(cecommands, 20u);
}

}  // namespace
