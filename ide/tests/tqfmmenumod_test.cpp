// What a method editor does when its class changes underneath it: a
// change to the class's objects makes its field list again (a renamed
// field shows its new name, in the editors of subclasses too), and a
// changed method of the shown group becomes the current one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "engine/method/instfmt.h"
#include "ide/tqfmmenumod.h"
#include "library/memberlist.h"
#include "library/tests/inhfixture.h"
#include "platform/hwnd.h"

namespace {

class MethodEditor : public libtest::inhfx {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    inhfx::SetUp();
    WND_init();
  }

  // Methods of group g of a class, by name.
  void setmethods(int32_t cls, short g, const std::vector<std::string>& names) {
    std::vector<instfmt::storedmethod> methods(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      methods[i].lines = {0, 1, 2, 3};
      methods[i].name = libtest::nm(names[i]);
    }
    instfmt(ref(cls)).setgroup(g, std::move(methods), {});
  }
  // The names in an editor's field list, the current one marked "*".
  static std::vector<std::string> owners(tqfMmenumod& editor) {
    std::vector<std::string> out;
    instMVlist* list = editor.fieldlist();
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      str255 name;
      list->getName(line, name);
      out.push_back(std::string(name.view()) + (line == list->curline() ? "*" : ""));
    }
    return out;
  }
};

TEST_F(MethodEditor, AChangedClassRemakesTheFieldListAndShowsTheChangedMethod) {
  const int32_t base = addclass("wBase", kFmtWindow);
  const int32_t sub = addclass("wSub", kFmtWindow, "wBase");
  setfields(base, {"total", "count"});
  setfields(sub, {"own"});
  setmethods(base, 0, {"$first", "$second"});
  tqfMmenumod onbase(ref(base), 2, -1), onsub(ref(sub), 0, -1);
  EXPECT_EQ(owners(onbase), (std::vector<std::string>{"(class)", "total", "count*"}));

  // A renamed field of the superclass reaches both editors.
  setfields(base, {"total", "number"});
  EXPECT_EQ(owners(onsub), (std::vector<std::string>{"(class)*", "total", "count", "own"}));
  tqfMmenumod::objectChanged(ref(base), 0, -1);
  EXPECT_EQ(owners(onbase), (std::vector<std::string>{"(class)", "total", "number*"}));
  EXPECT_EQ(owners(onsub), (std::vector<std::string>{"(class)*", "total", "number", "own"}));

  // A changed method of the shown group becomes current; a number the
  // group has no method for changes nothing. Methods count from 0.
  struct step {
    long method;
    short current;
  };
  for (const step& s : {step{1, 1}, step{9, 1}, step{0, 0}}) {
    tqfMmenumod::objectChanged(ref(sub), 1, s.method);
    EXPECT_EQ(onsub.getmethod(), s.current) << s.method;
  }
  EXPECT_EQ(onbase.getmethod(), -1) << "only the editors of the class and below hear of it";

  // A class change keeps the current method while the group has it.
  tqfMmenumod::objectChanged(ref(base), 0, -1);
  EXPECT_EQ(onsub.getmethod(), 0);
  setmethods(base, 0, {});
  tqfMmenumod::objectChanged(ref(base), 0, -1);
  EXPECT_EQ(onsub.getmethod(), -1);
}

}  // namespace
