// The lines of menu classes and the tools of toolbar classes as methods
// reach them through the class's objects group: found by name (case
// ignored), by line number below 1000 and by ident from 1000, walked, and
// named; removing one is refused and leaves the class as it was.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class ClassLines : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    menu = addclass("mMain", kFmtMenu);
    lines(menu, {"Open", "Save", "Close"});
    bar = addclass("tBar", kFmtToolbar);
    lines(bar, {"Cut", "Paste"});
    probe = addclass("probe", kFmtObject);
    inst = new appinst(probe, nullptr, nullptr, 0, nullptr);
  }
  // Lines of a class named names, with idents 1001 up.
  void lines(const fmtref& cls, const std::vector<std::string>& names) {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      const auto n = static_cast<short>(i + 1);
      c->getfldcrb(n, 1);
      c->setfldname(n, str255(names[i].c_str(), kCsetNative));
      c->setfldident(n, static_cast<int32_t>(1001 + i));
    }
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  // The value a method of probe built from text returns, as text.
  std::string value(const std::string& text) {
    const short m = instfmt(probe).getscnt(0);
    storetext(lib.get(), probe.cls, 0, m, "$case", text, {{"ref", kItemref}, {"ok", kNumber}}, 0);
    auto* s = new tqcSeqn(inst, probe, 0, 0, m);
    mainStack->push(s);
    fldval result;
    int32_t code = 0;
    str255 error;
    mainStack->exec1(s, &result, code, error);
    EXPECT_EQ(code, 0) << text;
    return textval(result);
  }

  fmtref menu, bar, probe;
  appinst* inst = nullptr;
};

TEST_F(ClassLines, LinesAndToolsAreFoundByNameNumberAndIdentAndWalked) {
  const std::string m = "$clib.$classes.mMain.$objs";
  const std::string t = "$clib.$classes.tBar.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {m + ".$count()", "3"},
      {m + ".$findname('SAVE').$name", "Save"},
      {m + ".2.$name", "Save"},
      {m + ".1003.$name", "Close"},
      {m + ".Save.$ident", "1002"},
      {m + ".$first().$name", "Open"},
      {m + ".$next(" + m + ".Save).$name", "Close"},
      {"isnull(" + m + ".$next(" + m + ".Close))", "1"},
      {"isnull(" + m + ".4)", "1"},
      {"isnull(" + m + ".1004)", "1"},
      {"isnull(" + m + ".$findname('Quit'))", "1"},
      {t + ".$count()", "2"},
      {t + ".Paste.$ident", "1002"},
      {t + ".1001.$name", "Cut"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;
}

TEST_F(ClassLines, RemovingALineIsRefused) {
  EXPECT_EQ(value("make ref refer to $clib.$classes.mMain.$objs.Save\n"
                  "set ok to $clib.$classes.mMain.$objs.$remove(ref)\n"
                  "Return concat(ok,'/',$clib.$classes.mMain.$objs.$count())"),
            "0/3");
}

}  // namespace
}  // namespace libtest
