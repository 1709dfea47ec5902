// The lines of menu classes and the tools of toolbar classes as methods
// reach them through the class's objects group: found by name (case
// ignored), by line number below 1000 and by ident from 1000, walked,
// named, added, inserted and removed, the changes kept by the library.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/calcsvc.h"
#include "core/tests/charswap.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/method/instfmt.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmtobj.h"
#include "library/tests/instfixture.h"
#include "menus/tests/menufixture.h"

namespace libtest {
namespace {

class ClassLines : public menutest::withprobe<InstFixture> {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    menu = addclass("mMain", kFmtMenu);
    lines(menu, {"Open", "Save", "Close"});
    bar = addclass("tBar", kFmtToolbar);
    lines(bar, {"Cut", "Paste"});
    makeprobe();
  }
  // Lines of a class named names, with idents 1001 up.
  void lines(const fmtref& cls, const std::vector<std::string>& names) { menutest::namelines(lib.get(), cls, names); }

  // Closes the library and opens it again, so that what follows reads what
  // it stored; a new instance of probe runs the methods after it.
  void reopen() {
    inst->forceclose(0);
    inst = nullptr;
    ASSERT_EQ(lib->close(), 0);
    ASSERT_EQ(openlib(*lib, "shop.lib"), 0);
    inst = new appinst(probe, nullptr, nullptr, 0, nullptr);
  }

  fmtref menu, bar;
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

TEST_F(ClassLines, RemovingALineTakesItsMethodsAlongAndIsKept) {
  // Close has a method of its own, kept with its line.
  storetext(lib.get(), menu.cls, 3, 1, "$event", "Return 'closing'");
  const std::string m = "$clib.$classes.mMain.$objs";
  EXPECT_EQ(value("make ref refer to " + m + ".Save\n"
                  "set ok to " + m + ".$remove(ref)\n"
                  "Return concat(ok,'/'," + m + ".$count(),'/'," + m + ".2.$name,'/'," + m +
                  ".1003.$name,'/'," + m + ".$remove(ref))"),
            "1/2/Close/Close/0");
  str255 name;
  instfmt(menu).getseqnname(2, 1, name);
  EXPECT_EQ(std::string(name.view()), "$event");
  // A tool goes the same way; a number that is no tool removes nothing.
  const std::string t = "$clib.$classes.tBar.$objs";
  EXPECT_EQ(value("Return concat(" + t + ".$remove(" + t + ".Cut),'/'," + t + ".$count(),'/'," + t + ".1.$name)"),
            "1/1/Paste");
  EXPECT_EQ(value("Return " + t + ".$remove(" + t + ".7)"), "0");

  reopen();
  classholder c(menu);
  ASSERT_NE(c.get(), nullptr);
  ASSERT_EQ(c->getfldcnt(0), 2);
  c->getfldname(2, name);
  EXPECT_EQ(std::string(name.view()), "Close");
  EXPECT_EQ(c->getfldident(2), 1003);
  instfmt(menu).getseqnname(2, 1, name);
  EXPECT_EQ(std::string(name.view()), "$event");
  classholder b(bar);
  ASSERT_NE(b.get(), nullptr);
  EXPECT_EQ(b->getfldcnt(0), 1);
}

TEST_F(ClassLines, LinesAndToolsAreAddedAndInsertedWithTheirValues) {
  const std::string m = "$clib.$classes.mMain.$objs";
  const std::string t = "$clib.$classes.tBar.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      // A line at the end, named by its text before a bracket.
      {m + ".$add('Print all [x]').$name", "Print all"},
      {m + ".4.$ident", "1004"},
      {m + ".$addbefore(" + m + ".Save,'New',0,1).$ident", "1005"},
      {m + ".2.$name", "New"},
      {m + ".3.$name", "Save"},
      {m + ".$addafter(" + m + ".Close,'Quit').$ident", "1006"},
      {m + ".5.$name", "Quit"},
      {m + ".$count()", "6"},
      {t + ".$add(7,'sum',3,0).$ident", "1003"},
      {t + ".$addbefore(" + t + ".Cut,2,'Copy',12,0,1).$ident", "1004"},
      {t + ".$count()", "4"},
      {t + ".2.$ident", "1001"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;

  // What each new line and tool holds.
  reopen();
  const locptype loc = classloc(menu);
  const auto text = [&](crbtype* rec, short column) {
    fldval* calc = nullptr;
    rec->getfvalp(column, calc, 0);
    if (calc == nullptr || calc->gettype() != fftCalculation) return std::string("(none)");
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    calc->getcalc(kind, tokens, n, lock);
    fldval out;
    EXPECT_EQ(calcsvc::untokcalc(loc, kind, tokens, n, out), 0);
    return textval(out);
  };
  {
    classholder c(menu);
    ASSERT_NE(c.get(), nullptr);
    const struct {
      short line;
      const char* text;
      int32_t enabled, checked;
    } lines[] = {{2, "New", 0, 1}, {5, "Quit", 1, 0}, {6, "Print all [x]", 1, 0}};
    for (const auto& l : lines) {
      crbtype* rec = convrec::definitionrow(c->getfldcrb(l.line, 0), l.line, convrec::menulinedef(),
                                            convrec::kLineColumns);
      ASSERT_NE(rec, nullptr) << l.line;
      EXPECT_EQ(text(rec, convrec::kLineText), l.text) << l.line;
      EXPECT_EQ(rec->getlong(convrec::kLineEnabled), l.enabled) << l.line;
      EXPECT_EQ(rec->getlong(convrec::kLineChecked), l.checked) << l.line;
    }
  }
  classholder b(bar);
  ASSERT_NE(b.get(), nullptr);
  // A calculation tool (type 7 counted from 1) gets the width 70 for 0;
  // another takes its text, icon, enabled and checked values.
  const struct {
    short line;
    int32_t type;
    const char* text;
    int32_t icon, width, enabled, checked;
  } tools[] = {{1, 1, "Copy", 12, 0, 0, 1}, {4, 6, "sum", 3, 70, 1, 0}};
  for (const auto& w : tools) {
    crbtype* rec = convrec::definitionrow(b->getfldcrb(w.line, 0), w.line, convrec::tooldef(), convrec::kToolColumns);
    ASSERT_NE(rec, nullptr) << w.line;
    EXPECT_EQ(rec->getlong(convrec::kToolType), w.type) << w.line;
    EXPECT_EQ(text(rec, convrec::kToolText), w.text) << w.line;
    EXPECT_EQ(rec->getlong(convrec::kToolIcon), w.icon) << w.line;
    EXPECT_EQ(rec->getlong(convrec::kToolWidth), w.width) << w.line;
    EXPECT_EQ(rec->getlong(convrec::kToolEnabled), w.enabled) << w.line;
    EXPECT_EQ(rec->getlong(convrec::kToolChecked), w.checked) << w.line;
  }
  str255 name;
  b->getfldname(4, name);
  EXPECT_FALSE(name.empty());
}

TEST_F(ClassLines, ALinesTextAndStatesAreReadAndAssigned) {
  const locptype at = classloc(menu);
  const auto line = [&](short n) {
    return std::unique_ptr<tqitemref>(tqiAppfmtobj::make(at, menu, kFmtMenu, n, 0, nullptr, 0));
  };
  const auto set = [&](short n, short a, fldval v) {
    return askitem(line(n).get(), at, a, 9, 0, {std::move(v)}, true, nullptr).getlong();
  };
  // A new text renames a line whose name it begins with, no other.
  EXPECT_EQ(set(2, 444, textparm("Save all [s]")), 1);
  EXPECT_EQ(set(1, 444, textparm("Print")), 1);
  EXPECT_EQ(set(1, 506, numparm(1)), 1);
  EXPECT_EQ(set(2, 506, numparm(0)), 1);
  EXPECT_EQ(set(2, 571, numparm(5)), 1);
  reopen();
  const struct {
    short line, attribute;
    std::string expected;
  } reads[] = {
      {2, 444, "Save all [s]"}, {2, 1, "Save all"}, {1, 444, "Print"}, {1, 1, "Open"}, {2, 440, "2"},
      {1, 506, "1"},            {2, 506, "0"},      {2, 571, "1"},     {1, 571, "0"},
  };
  for (const auto& r : reads) {
    fldval v = askitem(line(r.line).get(), at, r.attribute, 0, 0, {}, false, nullptr);
    EXPECT_EQ(textval(v), r.expected) << r.line << "/" << r.attribute;
  }
  EXPECT_EQ(askitem(line(3).get(), at, 444, 10, 0, {}, false, nullptr).getlong(), 1);
  // A line that is no longer there answers 0 and takes nothing.
  std::unique_ptr<tqitemref> gone = line(3);
  ASSERT_EQ(value("Return $clib.$classes.mMain.$objs.$remove($clib.$classes.mMain.$objs.Close)"), "1");
  EXPECT_EQ(askitem(gone.get(), at, 571, 9, 0, {numparm(1)}, true, nullptr).getlong(), 0);
  EXPECT_EQ(askitem(gone.get(), at, 571, 0, 0, {}, false, nullptr).getlong(), 0);
}

// A value read from another line of the class while a line is assigned or
// added lands on that line, and the line read from keeps its own.
TEST_F(ClassLines, AValueReadFromAnotherLineLandsOnTheLineAssigned) {
  const std::string m = "$clib.$classes.mMain.$objs";
  const std::string t = "$clib.$classes.tBar.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {m + ".1.$text.$assign('First [f]')", "1"},
      {m + ".1.$enabled.$assign(1)", "1"},
      {m + ".3.$enabled.$assign(0)", "1"},
      {m + ".2.$text.$assign(" + m + ".1.$text)", "1"},
      {m + ".2.$enabled.$assign(" + m + ".1.$enabled)", "1"},
      {m + ".2.$text", "First [f]"},
      {m + ".2.$enabled", "1"},
      {m + ".1.$text", "First [f]"},
      {m + ".$add(" + m + ".1.$text," + m + ".3.$enabled).$ident", "1004"},
      {m + ".4.$text", "First [f]"},
      {m + ".4.$enabled", "0"},
      {m + ".3.$text", ""},
      {m + ".1.$enabled", "1"},
      {t + ".$add(2," + t + ".1.$name," + t + ".1.$ident,0,1).$ident", "1003"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;
  classholder b(bar);
  ASSERT_NE(b.get(), nullptr);
  crbtype* tool = convrec::definitionrow(b->getfldcrb(3, 0), 3, convrec::tooldef(), convrec::kToolColumns);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->getlong(convrec::kToolType), 1);
  EXPECT_EQ(tool->getlong(convrec::kToolIcon), 1001);
  EXPECT_EQ(tool->getlong(convrec::kToolEnabled), 0);
  EXPECT_EQ(tool->getlong(convrec::kToolChecked), 1);
  tool = convrec::definitionrow(b->getfldcrb(1, 0), 1, convrec::tooldef(), convrec::kToolColumns);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->getlong(convrec::kToolIcon), 0);
}

TEST_F(ClassLines, ALineTextInThePlatformSetIsStoredInTheNativeSet) {
  switchOnASwap();
  const locptype at = classloc(menu);
  std::unique_ptr<tqitemref> line(tqiAppfmtobj::make(at, menu, kFmtMenu, 1, 0, nullptr, 0));
  fldval text;
  text.setchar(str255("q1", kCsetPlatform), 0);
  EXPECT_EQ(askitem(line.get(), at, 444, 9, 0, {std::move(text)}, true, nullptr).getlong(), 1);
  fldval v = askitem(line.get(), at, 444, 0, 0, {}, false, nullptr);
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetNative);
  EXPECT_EQ(std::string(s.view()), "\xE0" "1");
  ASSERT_EQ(csetclass::initialise(), 0);
}

TEST_F(ClassLines, AFullMenuTakesNoLine) {
  std::vector<std::string> names;
  for (int i = 1; i <= 500; ++i) names.push_back("l" + std::to_string(i));
  lines(menu, names);
  const std::string m = "$clib.$classes.mMain.$objs";
  EXPECT_EQ(value("Return concat(isnull(" + m + ".$add('more')),'/'," + m + ".$count())"), "1/500");
}

}  // namespace
}  // namespace libtest
