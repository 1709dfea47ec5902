// A variable's definition item from method text, reached through attribute
// 19 of a variable item (made as that attribute, so its name is the
// attribute's): name and rename rules, description, type,
// initial value and parameter number of a class variable; the index and
// mode flags of a file class field; and the definitions of hash variables,
// which do not change. Every change is stored in the class at once.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "engine/notation/idesvc.h"
#include "library/tests/fileclass.h"

namespace {

using roottest::vars;

class VardefItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    holder = newclass("Holder", kFmtCode);
    addvar(host.get(), holder, 121, "count", kInteger);
    addvar(host.get(), holder, 121, "names", kCharacter);
    libtest::addfileclass(host.get(), "Stock", {{"st_name", kCharacter, 20}, {"st_count", kInteger}});
  }
  int32_t holder = 0;
};

struct askcase {
  std::string calc;
  std::string expect;
};

void askall(VardefItems& fx, const std::string& def, const std::vector<askcase>& cases);

// The property inspector is told to show the type attributes afresh after
// one of them or the SQL type is assigned, a refused type included, but
// not the one assigned; other attributes leave it be.
TEST_F(VardefItems, TheInspectorShowsTheTypeAfresh) {
  struct inspector : idetoolservice {
    void inspectorupdate(short attribute, uchar) override { asked.push_back(attribute); }
    std::vector<short> asked;
  } seen;
  idetoolservice* before = setidetoolservice(&seen);
  const std::string def = "$clib.$classes.Holder.$cvars.count.$container";
  const struct {
    std::string assign;
    std::vector<short> asked;
  } cases[] = {
      {".$fieldtype.$assign(kCharacter)", {600, 601}},
      {".$fieldlength.$assign(20)", {441, 600}},
      {".$fieldtype.$assign('nonsense')", {600, 601}},
      {".$sqltype.$assign('date')", {441, 600, 601}},
      {".$desc.$assign('a count')", {}},
  };
  for (const auto& c : cases) {
    seen.asked.clear();
    run("set s to " + def + c.assign);
    EXPECT_EQ(seen.asked, c.asked) << c.assign;
  }
  setidetoolservice(before);
}

TEST_F(VardefItems, AClassVariablesDefinitionAnswersAndChanges) {
  const std::string def = "$clib.$classes.Holder.$cvars.count.$container";
  const std::string renamed = "$clib.$classes.Holder.$cvars.total.$container";
  const std::vector<askcase> cases = {
      {def + ".$name", "$container"},
      {def + ".$ident", "1"},
      {def + ".$fieldtype", "kInteger"},
      {def + ".$name.$canassign", "1"},
      {def + ".$name.$assign('names')", "0"},
      {def + ".$name.$assign('COUNT')", "1"},
      {def + ".$name.$assign('')", "0"},
      {def + ".$name.$assign('total')", "1"},
      {"$clib.$classes.Holder.$cvars.total.$name", "total"},
      {renamed + ".$desc.$assign('the total')", "1"},
      {renamed + ".$desc", "the total"},
      {renamed + ".$fieldtype.$assign(kCharacter)", "1"},
      {renamed + ".$fieldlength.$assign(30)", "1"},
      {renamed + ".$fieldlength", "30"},
      {renamed + ".$sqltype", "VARCHAR"},
      {renamed + ".$sqltype.$canassign", "1"},
      {renamed + ".$sqltype.$assign('date')", "1"},
      {renamed + ".$fieldtype", "kDate"},
      {renamed + ".$sqltype", "DATE"},
      {renamed + ".$sqltype.$assign('TINYINT')", "1"},
      {renamed + ".$fieldtype", "kInteger"},
      {renamed + ".$sqltype.$assign('no such type')", "1"},
      {renamed + ".$fieldtype", "kCharacter"},
      {renamed + ".$fieldlength", "100000000"},
      {renamed + ".$fieldlength.$assign(30)", "1"},
      {renamed + ".$fieldtype.$assign('nonsense')", "0"},
      {renamed + ".$fieldtype", "kCharacter"},
      {renamed + ".$initialvalue.$assign('5+1')", "1"},
      {renamed + ".$initialvalue", "5+1"},
      {renamed + ".$initialvalue.$assign('5+')", "0"},
      {renamed + ".$initialvalue", "5+1"},
      {renamed + ".$initialvalue.$assign('')", "1"},
      {renamed + ".$initialvalue", ""},
      {renamed + ".$parmnumber", "0"},
      {renamed + ".$parmnumber.$canassign", "0"},
      {renamed + ".$parmnumber.$assign(2)", "0"},
      {renamed + ".$accessmask.$canassign", "0"},
      {renamed + ".$indexed.$assign(kTrue)", "0"},
      {renamed + ".$cclass.$name", "Holder"},
      {renamed + ".$clib.$name", "host"},
      {renamed + ".$nosuch", ""},
  };
  askall(*this, def, cases);
}

TEST_F(VardefItems, AFileFieldsDefinitionKeepsItsIndexAndModes) {
  const std::string def = "$clib.$fileclasses.Stock.$filefields.st_count.$container";
  const std::vector<askcase> cases = {
      {def + ".$ident", "2"},
      {def + ".$indexed", "no"},
      {"isnull(" + def + ".$index)", "1"},
      {def + ".$indexed.$assign(kTrue)", "1"},
      {def + ".$indexed", "yes"},
      {"isnull(" + def + ".$index)", "0"},
      {def + ".$text", ""},
      {def + ".$text.$assign('x')", "1"},
      {def + ".$indexed.$assign(kTrue)", "1"},
      {"$clib.$fileclasses.Stock.$indexes.$count()", "1"},
      {def + ".$indexed.$assign(kFalse)", "1"},
      {def + ".$indexed", "no"},
      {"$clib.$fileclasses.Stock.$indexes.$count()", "0"},
      {def + ".$nonulls.$assign(kTrue)", "1"},
      {def + ".$nonulls", "yes"},
      {def + ".$defmode2.$assign(kTrue)", "1"},
      {def + ".$defmode2", "yes"},
      {def + ".$nonulls.$assign(kFalse)", "1"},
      {def + ".$defmode2", "yes"},
      {def + ".$nonulls", "no"},
      {def + ".$accessmask.$assign(3)", "1"},
      {def + ".$accessmask", "3"},
      {def + ".$initialvalue.$canassign", "0"},
      {def + ".$initialvalue.$assign('1')", "0"},
  };
  askall(*this, def, cases);
}

// The group of definitions takes a definition item where it takes a
// variable: the next column after it, and its removal.
TEST_F(VardefItems, TheGroupTakesADefinitionItem) {
  const std::string g = "$clib.$classes.Holder.$cvars";
  const vars v = run("set s to " + g + ".$next(" + g + ".count.$container).$name\nset n to " + g + ".$remove(" + g +
                     ".count.$container)\nset code to " + g + ".$count()");
  EXPECT_EQ(v.s, "names");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
}

TEST_F(VardefItems, HashVariableDefinitionsDoNotChange) {
  const vars v = run("set n to $root.$hashvars.#1.$container.$name.$canassign\n"
                     "set code to $root.$hashvars.#1.$container.$desc.$assign('x')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
}

void askall(VardefItems& fx, const std::string& def, const std::vector<askcase>& cases) {
  (void)def;
  for (const askcase& c : cases) {
    struct runner : VardefItems {
      using rootfx::run;
    };
    const vars v = static_cast<runner&>(fx).run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

}  // namespace
