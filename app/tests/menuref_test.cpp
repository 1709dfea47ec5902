// Menu line references: standard menu lines read from the program's
// string resources (menu 101), general command references searched in the
// standard menus, and the methods and lines of a menu class.

#include "app/menuref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/tests/flowfixture.h"
#include "engine/method/sqctype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"

namespace {

constexpr fmtref kStd101{nullptr, 101};

// What stepping a menu from -1 to its end gives.
struct steps {
  std::vector<std::string> texts;
  std::vector<short> lines, refs;
  short endline = 0;  // line after the last step
  bool endempty = false;  // text empty and ref 0 at the end
};
steps stepall(uchar lines, const fmtref& menu) {
  steps out;
  short line = -1, ref = 0;
  str255 text;
  while (nextmenulinetext(lines, menu, line, text, ref) && out.lines.size() < 50) {
    out.texts.emplace_back(text.view());
    out.lines.push_back(line);
    out.refs.push_back(ref);
  }
  out.endline = line;
  out.endempty = text.empty() && ref == 0;
  return out;
}

TEST(MenuRefs, StandardLinesAndTheirReferences) {
  struct row {
    fmtref menu;
    short line;
    bool ok;
    const char* text;
    short ref;
  };
  tqappfile lib;
  const std::vector<row> rows = {
      {kStd101, 0, true, "zemra", 0},                  // the title, without a command
      {kStd101, 2, true, "About zemra...", 11010},
      {kStd101, 4, true, "", 0},                       // a separator: no command number
      {kStd101, 5, true, "Quit", 11009},
      {kStd101, 6, false, "", 0},                      // past the menu's end
      {kStd101, -1, false, "", 0},
      {fmtref{nullptr, 102}, 0, true, "File", 0},     // the development File menu
      {fmtref{nullptr, 102}, 3, true, "Close library", 11022},
      {fmtref{nullptr, 112}, 0, false, "", 0},        // a standard menu without texts
      {fmtref{nullptr, 100}, 1, false, "", 0},        // not a standard menu
      {fmtref{&lib, 101}, 1, false, "", 0},           // a menu class is not one
  };
  for (const row& r : rows) {
    str255 text("junk", kCsetNative);
    short ref = -5;
    EXPECT_EQ(stdlinetoref(r.menu, r.line, ref, text), r.ok) << r.menu.cls << "/" << r.line;
    EXPECT_EQ(text.view(), r.text) << r.menu.cls << "/" << r.line;
    EXPECT_EQ(ref, r.ref) << r.menu.cls << "/" << r.line;
  }
}

TEST(MenuRefs, CommandReferencesAreFoundInTheStandardMenus) {
  struct row {
    short line;
    bool ok;
    const char* text;
  };
  const std::vector<row> rows = {
      {11010, true, "About zemra..."}, {11022, true, "Close all libraries"}, {11777, false, ""},
      // Found past menu 101: the Edit menu's first line, its shortcut
      // taken off the text.
      {11001, true, "Undo"}};
  for (const row& r : rows) {
    str255 text;
    short ref = 0;
    EXPECT_EQ(getmenulinetext(fmtref{}, r.line, text, ref), r.ok) << r.line;
    EXPECT_EQ(text.view(), r.text) << r.line;
    EXPECT_EQ(ref, r.line) << r.line;
  }
  // Below the references a line number of a standard menu is its line.
  str255 text;
  short ref = 0;
  EXPECT_TRUE(getmenulinetext(kStd101, 1, text, ref));
  EXPECT_EQ(text.view(), "Open library...");
  EXPECT_EQ(ref, 11025);
}

TEST(MenuRefs, SteppingAStandardMenuGivesTheLinesWithCommands) {
  const steps s = stepall(0, kStd101);
  EXPECT_EQ(s.texts, (std::vector<std::string>{"Open library...", "About zemra...", "Close all libraries", "Quit"}));
  EXPECT_EQ(s.lines, (std::vector<short>{1, 2, 3, 5}));
  EXPECT_EQ(s.refs, (std::vector<short>{11025, 11010, 11022, 11009}));
  EXPECT_EQ(s.endline, -1);
  EXPECT_TRUE(s.endempty);
}

class MenuClassRefs : public flowtest::FlowFixture {};

TEST_F(MenuClassRefs, MethodsOfAMenuClass) {
  // 0 named with lines, 1 unnamed with lines, 2 unnamed and empty, 3 named
  // and empty.
  EXPECT_EQ(storetext(0, "set a to 1"), "");
  name(0, "first");
  EXPECT_EQ(storetext(1, "set a to 2"), "");
  {
    instfmt cls(ref);
    while (cls.getscnt(0) <= 3) ASSERT_GE(cls.insert(0, cls.getscnt(0)), 0);
  }
  name(3, "last");
  struct row {
    short line;
    bool ok;
    const char* text;
    short ref;
  };
  const std::vector<row> rows = {
      {0, true, "first", 0}, {1, true, "", 1}, {2, true, "", 0}, {3, true, "last", 0}, {4, false, "", 0}};
  // (A method's reference is its number when it has lines: 0 for method 0.)
  for (const row& r : rows) {
    str255 text;
    short out = -5;
    EXPECT_EQ(getmenulinetext(0, ref, r.line, text, out), r.ok) << r.line;
    EXPECT_EQ(text.view(), r.text) << r.line;
    EXPECT_EQ(out, r.ref) << r.line;
  }
  // Stepping passes over the unnamed method without lines.
  const steps s = stepall(0, ref);
  EXPECT_EQ(s.lines, (std::vector<short>{0, 1, 3}));
  EXPECT_EQ(s.refs, (std::vector<short>{0, 0, 3}));
  EXPECT_EQ(s.endline, -1);
}

}  // namespace

namespace {

using MenuClassLines = libtest::libenginefx;

TEST_F(MenuClassLines, LinesAreTheFieldsOfTheClassRow) {
  short err = 0;
  auto lib = make("menus.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  // Line 2 stays unnamed.
  const int32_t cls = libtest::classwithfields(*lib, "edits", kFmtMenu, {{1, "cut"}, {3, "paste"}});
  ASSERT_NE(cls, 0);
  const fmtref menu{lib.get(), cls};
  struct row {
    short line;
    bool ok;
    const char* text;
  };
  // An unnamed line is given by its number, with an empty text.
  const std::vector<row> rows = {{0, false, ""}, {1, true, "cut"}, {2, true, ""}, {3, true, "paste"}, {4, false, ""}};
  for (const row& r : rows) {
    str255 text;
    short out = -5;
    EXPECT_EQ(getmenulinetext(1, menu, r.line, text, out), r.ok) << r.line;
    EXPECT_EQ(text.view(), r.text) << r.line;
    EXPECT_EQ(out, r.ok ? r.line : 0) << r.line;
  }
  // Stepping passes over it.
  const steps s = stepall(1, menu);
  EXPECT_EQ(s.refs, (std::vector<short>{1, 3}));
  EXPECT_EQ(s.texts, (std::vector<std::string>{"cut", "paste"}));
  EXPECT_EQ(s.endline, -1);
}

// A method line naming a line of a menu class shows that line's text.
TEST_F(MenuClassLines, LineTextShowsTheMenuLine) {
  short err = 0;
  auto lib = make("menutext.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = libtest::classwithfields(*lib, "edits", kFmtMenu, {{1, "cut"}, {3, "paste"}});
  ASSERT_NE(cls, 0);
  const fmtref menu{lib.get(), cls};
  locptype loc;
  loc.app = lib.get();
  loc.cls = cls + locptype::kClassBase;
  const struct {
    const char* parameter;
    const char* text;
  } cases[] = {
      {"edits/3", "test menu line enabled edits/3 {paste}"},
      {"edits/2", "test menu line enabled edits/2"},  // an unnamed line
      {"edits/9", "test menu line enabled edits/9"},  // past the last line
      {"other/1", "test menu line enabled other/1"},  // no such class
  };
  for (const auto& c : cases) {
    sqctype1 line(244);
    int32_t es = 0, ee = 0;
    ASSERT_EQ(line.toksqs(0, loc, 0, kCsetNative, reinterpret_cast<const uchar*>(c.parameter),
                          static_cast<int32_t>(std::strlen(c.parameter)), es, ee),
              0);
    fldval text;
    line.getsqstr(menu, loc, text, nullptr, 0);
    str255 t;
    text.getchar(t, 0);
    EXPECT_EQ(t.view(), c.text);
  }
}

}  // namespace

namespace {

// A line whose record holds its text (as converted menus keep it) shows that
// text; one without a record shows its name.
TEST_F(MenuClassLines, ALineRecordGivesTheLineText) {
  short err = 0;
  auto lib = make("menurecords.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = libtest::classwithfields(*lib, "files", kFmtMenu, {{2, "close"}});
  ASSERT_NE(cls, 0);
  {
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->load(cls, row, 1), 0);  // the row the names were given in
    short e = 0;
    appfmt fmt(row.get(), 0, lib.get(), &e);
    crbtype* line = convrec::definitionrow(fmt.getfldcrb(1, 1), 1, convrec::menulinedef(), convrec::kLineColumns);
    ASSERT_NE(line, nullptr);
    locptype loc;
    loc.app = lib.get();
    loc.cls = cls + locptype::kClassBase;
    fldval text;
    const std::string open = "Open file";
    ASSERT_EQ(text.toksetcalc(loc, 16, kCsetNative, reinterpret_cast<const uchar*>(open.data()), static_cast<int32_t>(open.size())), 0);
    line->putfval(convrec::kLineText, text);
  }
  const fmtref menu{lib.get(), cls};
  str255 text;
  short ref = 0;

  ASSERT_TRUE(getmenulinetext(1, menu, 1, text, ref));
  EXPECT_EQ(text.view(), "Open file");
  ASSERT_TRUE(getmenulinetext(1, menu, 2, text, ref));
  EXPECT_EQ(text.view(), "close");
}

}  // namespace
