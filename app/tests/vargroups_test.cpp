// Groups of variables and of their definitions from method text: hash
// variables named by number (with the F and D endings), members found by
// ident from 1 to 400, and a class's definitions added in the first free
// place with their type, refused under a name another holds in other
// capitals, added after another at the same place, and removed.

#include <string>

#include "app/tests/rootfixture.h"

namespace {

class VarGroups : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    const int32_t holder = newclass("Holder", kFmtCode);
    addvar(host.get(), holder, 121, "count", kInteger);
    addvar(host.get(), holder, 121, "names", kCharacter);
  }
  void table(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [calc, expect] : cases) EXPECT_EQ(run("set s to " + calc).s, expect) << calc;
  }
};

// "#" and one or two digits names hash variable n (1 to 60) without the
// names, so may "F" or "D" and a number up to 15 after it; any other name
// is looked up among the names.
TEST_F(VarGroups, HashVariablesNamedByNumber) {
  const std::string g = "$hashvars";
  table({
      {g + ".$findname('#12').$ident", "12"},
      {g + ".$findname('#5F').$ident", "5"},
      {g + ".$findname('#5D12').$ident", "5"},
      {g + ".$findname('#5D16').$ident", "0"},
      {g + ".$findname('#61').$ident", "0"},
      {g + ".$findname('#0').$ident", "0"},
      {"isnull(" + g + ".$findident(400))", "0"},
      {"isnull(" + g + ".$findident(401))", "1"},
      {"isnull(" + g + ".$findident(0))", "1"},
  });
}

// A class's definitions: a new one takes its type, subtype and length; a
// name held in other capitals or a type that does not convert adds
// nothing; add after ignores its position; a removed definition leaves its
// place free for the next, and a number past the columns removes nothing.
TEST_F(VarGroups, DefinitionsAreAddedAndRemoved) {
  const std::string d = "$clib.$classes.Holder.$cvars";
  table({
      {d + ".$count", "2"},
      {d + ".$add('third',kNumber,1).$ident", "3"},
      {d + ".third.$container.$fieldtype", "kNumber"},
      {d + ".third.$container.$fieldsubtype", "k1dp"},
      {d + ".$add('fourth',kCharacter,0,40).$container.$fieldlength", "40"},
      {d + ".$add('COUNT').$name", ""},
      {d + ".$add('fifth','nonsense').$name", ""},
      {"isnull(" + d + ".fifth)", "1"},
      {d + ".$addafter(1,'sixth').$ident", "5"},
      {d + ".$add.$cando", "1"},
      {d + ".$addafter.$cando", "0"},
      {d + ".$remove(" + d + ".third)", "1"},
      {d + ".$add('seventh').$ident", "3"},
      {d + ".$remove(" + d + ".$findident(90))", "0"},
      {d + ".$count", "5"},
  });
}

}  // namespace
