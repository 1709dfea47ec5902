// The lists of the documentation tools that methods read through sys():
// the grouped method commands (199), checked against the command list they
// walk and on malformed lists, and the catalogue's functions (204), checked
// against the function texts they come from.

#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/sysvals.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/util/commlist.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/sqctype.h"
#include "engine/tests/flowfixture.h"
#include "ide/doclists.h"
#include "ide/fnmgroups.h"
#include "platform/errors.h"
#include "plugins/extlist.h"

namespace {

using flowtest::FlowFixture;

// A shell that keeps the messages shown.
class messages : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

std::string cell(lsttype* l, int32_t line, short col) {
  fldval v;
  l->getcval(line, col, kCharacter, 0, v);
  str255 t;
  v.getchar(t, 0);
  return std::string(t.view());
}

// The names of a list's columns, joined by "/".
std::string colnames(lsttype* l) {
  std::string out;
  for (short col = 1; col <= l->colcnt(); col++) {
    str255 name;
    l->getcol(col, 0, name);
    out += (col > 1 ? "/" : "") + std::string(name.view());
  }
  return out;
}

std::string commandname(int16_t n) {
  str255 t;
  sqctype::readBuiltInCommandName(static_cast<unsigned short>(n), t, 0);
  return std::string(t.view());
}

class DocLists : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    previous = setappservice(&shell);
  }
  void TearDown() override {
    setappservice(previous);
    FlowFixture::TearDown();
  }
  messages shell;
  appservice* previous = nullptr;
};

tqcommlist entries(std::initializer_list<int16_t> values) {
  tqcommlist l;
  for (int16_t v : values) l.append(v);
  l.append(0);
  return l;
}

std::vector<std::string> lines(const fldval& v) {
  std::vector<std::string> out;
  lsttype* l = const_cast<fldval&>(v).getlist(0, 1, 0);
  if (!l) return out;
  for (int32_t line = 1; line <= l->linecnt(); line++) out.push_back(cell(l, line, 1) + "/" + cell(l, line, 2));
  return out;
}

// sys(199) over the method editor's list: two named columns, a line for
// every command entry of the list and none for headings and markers; the
// commands of a group inside a group (the loops inside flow control) are
// listed under the inner group's name, and those after it under the outer
// one's again.
TEST_F(DocLists, CommandListFollowsTheGroupedList) {
  fldval v;
  ASSERT_TRUE(rtevalsys(cloc, 199, v));
  lsttype* l = v.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(colnames(l), "group/command");
  int32_t commands = 0;
  const tqcommlist& all = sqncommALL();
  for (int32_t i = 1; all.at(i) != 0; i++) {
    const int16_t e = all.at(i);
    if ((e >= 1 && e <= 499) || (e >= 1800 && e <= 1999)) commands++;
  }
  EXPECT_EQ(l->linecnt(), commands);
  EXPECT_TRUE(shell.shown.empty());
  const std::vector<std::string> got = lines(v);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "Calculations/" + commandname(1));
  auto find = [&](int16_t cmd) {
    for (const std::string& s : got)
      if (s.substr(s.find('/') + 1) == commandname(cmd)) return s.substr(0, s.find('/'));
    return std::string("(none)");
  };
  EXPECT_EQ(find(28), "Loops");          // inside flow control's group
  EXPECT_EQ(find(10), "Flow control");   // after the loops' group ended
  EXPECT_EQ(find(60), "Data files");
}

// Lists made by hand: the walk's two errors show their message and keep the
// lines found until then; a list that ends inside a group ends the walk
// quietly.
TEST_F(DocLists, MalformedCommandListsStopTheWalk) {
  const std::string calc = "Calculations/", flow = "Flow control/", loops = "Loops/";
  struct row {
    const char* what;
    tqcommlist list;
    std::vector<std::string> want;
    std::vector<int32_t> messages;
  } rows[] = {
      {"two groups", entries({1100, -1, 1, 2, -2, 1101, -1, 20, -2}),
       {calc + commandname(1), calc + commandname(2), flow + commandname(20)}, {}},
      {"nested", entries({1101, -1, 20, 1102, -1, 28, -2, 21, -2}),
       {flow + commandname(20), loops + commandname(28), flow + commandname(21)}, {}},
      {"a command where a heading belongs", entries({1100, -1, 1, -2, 5, -1, 6, -2}), {calc + commandname(1)}, {16804}},
      {"a close where a heading belongs", entries({1100, -1, 1, -2, -2, 1101, -1, 20, -2}), {calc + commandname(1)},
       {16804}},
      {"a heading with no group", entries({1100, -1, 1, -2, 1101, 20, -2}), {calc + commandname(1)}, {16805}},
      {"ends inside a group", entries({1100, -1, 1}), {calc + commandname(1)}, {}},
      {"empty", entries({}), {}, {}},
  };
  for (row& r : rows) {
    shell.shown.clear();
    fldval v;
    gBuildSys199CommandList(r.list, v);
    EXPECT_EQ(lines(v), r.want) << r.what;
    EXPECT_EQ(shell.shown, r.messages) << r.what;
  }
}

// sys(204): every named built-in function once, in the group its text names,
// the groups in order of their names and each group's functions in order of
// theirs ignoring case; the description is the text after the group with
// everything up to the first ")" in lower case.
TEST_F(DocLists, FunctionListGroupsTheBuiltInFunctions) {
  fldval v;
  ASSERT_TRUE(rtevalsys(cloc, 204, v));
  lsttype* l = v.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(colnames(l), "group/function/description");

  // What the texts say, read here: group -> name -> description.
  std::map<std::string, std::map<std::string, std::string>> want;
  for (int32_t n = 30000; n <= 30499; n++) {
    str255 t;
    rstr(n, t);
    const std::string text(t.view());
    const size_t tilde = text.find('~');
    if (text.empty() || tilde == std::string::npos || tilde == 0) continue;
    std::string rest = text.substr(tilde + 1);
    const size_t close = rest.find(')');
    for (size_t i = 0; i < rest.size() && (close == std::string::npos || i <= close); i++)
      rest[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[i])));
    std::string name = rest.substr(0, rest.find('('));
    want[text.substr(0, tilde)].emplace(name, rest);
  }
  size_t total = 0;
  for (const auto& g : want) total += g.second.size();
  EXPECT_EQ(static_cast<size_t>(l->linecnt()), total);

  std::string lastgroup, lastname;
  for (int32_t line = 1; line <= l->linecnt(); line++) {
    const std::string group = cell(l, line, 1), name = cell(l, line, 2), desc = cell(l, line, 3);
    ASSERT_TRUE(want.count(group)) << group;
    ASSERT_TRUE(want[group].count(name)) << group << " " << name;
    EXPECT_EQ(desc, want[group][name]) << name;
    if (group == lastgroup) {
      EXPECT_LT(strcasecmp(lastname.c_str(), name.c_str()), 0) << name;
    } else {
      EXPECT_LT(lastgroup, group);
    }
    lastgroup = group;
    lastname = name;
  }
  // One that the tests of the function library know.
  bool len = false;
  for (int32_t line = 1; line <= l->linecnt(); line++)
    if (cell(l, line, 1) == "text" && cell(l, line, 2) == "len") len = cell(l, line, 3) == "len(text)";
  EXPECT_TRUE(len);
}

// The catalogue's collections: a text without a group belongs to the group
// of the text before it, and a first text that has none is the fatal
// internal error 21041, as is a group number past the last.
TEST_F(DocLists, CatalogueGroupsFollowTheTextBefore) {
  const FNMgroupedResources& f = FNMgroupedResources::functions();
  std::vector<FNMitem> items;
  EXPECT_THROW(f.loadItemList(items, static_cast<int32_t>(f.groups().size()) + 1), zmfatal);
  EXPECT_THROW(f.loadItemList(items, 0), zmfatal);
  // The column names of the runtime's lists have no "~": the first of them
  // opens no group.
  try {
    FNMgroupedResources none(19800, 19806, kFNMconstants);
    ADD_FAILURE() << "no error";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 21041);
  }
  // A group's first text names it; the texts after it without a group join
  // it, and its item list is sorted ignoring case, each line's value the
  // text's number less 31000.
  FNMgroupedResources ops(31862, 31869, kFNMevents);
  ASSERT_EQ(ops.groups().size(), 1u);
  EXPECT_EQ(std::string(ops.groups()[0].name.view()), "start-up operations");
  EXPECT_EQ(ops.groups()[0].count, 8);
  ops.loadItemList(items, 1);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(std::string(items[0].text.view()), "kStartupAddRecent");
  EXPECT_EQ(items[0].value, 867);
  EXPECT_EQ(std::string(items[7].text.view()), "kStartupWelcome");
  EXPECT_EQ(items[7].value, 862);
}

}  // namespace
