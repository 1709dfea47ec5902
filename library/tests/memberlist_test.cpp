// Member lists: entries added sorted with own entries hiding inherited
// ones, order keys and reordering, and the lists of methods, variables,
// local methods and fields built along superclass chains (with overrides,
// levels handed in as an instance would, chains longer than ten levels and
// cycles), orphan and hidden fields.

#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/tests/methodtext.h"
#include "library/instance.h"
#include "library/memberlist.h"
#include "library/tests/inhfixture.h"

namespace libtest {
namespace {

class reportview : public memberservice {
 public:
  bool instancelevels(superinst* inst, short, memberlevels& out) override {
    if (inst != expected) return false;
    out = levels;
    return true;
  }
  bool reportsection(const fmtref& report, short n, short& type) override {
    if (report.cls != sections || (n != 1 && n != 3)) return false;
    type = n == 1 ? 1 : 2;
    return true;
  }
  bool componententries(const strxxx& name, EXTobjectId*, uchar properties,
                        std::vector<componententry>& out) override {
    if (name.view() != component) return false;
    if (properties) {
      out = {{nm("$width:the width"), 0, 1}};
    } else {
      out = {{nm("$open:opens it"), 0, 1}, {nm("$hidden:not shown"), kComponentEntryHidden, 2}, {nm(":no name"), 0, 3},
             {nm("$close"), 0, 4}};
    }
    return true;
  }
  superinst* expected = nullptr;
  memberlevels levels;
  int32_t sections = 0;
  std::string component;
};

class Members : public inhfx {
 protected:
  void SetUp() override {
    inhfx::SetUp();
    previous = setmemberservice(&view);
  }
  void TearDown() override {
    setmemberservice(previous);
    inhfx::TearDown();
  }

  // Methods of a group: names, "" with lines for an unnamed method that is
  // not empty, "-" for an empty one.
  void setmethods(int32_t cls, short g, const std::vector<std::string>& names) {
    std::vector<instfmt::storedmethod> methods(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] != "-") methods[i].lines = {0, 1, 2, 3};
      if (names[i] != "-") methods[i].name = nm(names[i]);
    }
    instfmt(ref(cls)).setgroup(g, std::move(methods), {});
  }
  void setvars(int32_t cls, int32_t kind, const std::vector<std::string>& names) {
    short err = 0;
    rdeftype def(err);
    for (size_t i = 0; i < names.size(); ++i) {
      const short n = static_cast<short>(i + 1);
      def.setname(n, nm(names[i]));
      finfotype info;
      info.type = kInteger;
      def.setfinfo(n, info);
    }
    ASSERT_EQ(instfmt(ref(cls)).setvardef(kind, &def), 0);
  }
  locptype at(int32_t cls) const {
    locptype loc;
    loc.set(ref(cls));
    return loc;
  }
  // The entries as "name" with "^" for inherited, "~" orphan, "#" hidden.
  static std::vector<std::string> entries(instMVlist& list) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= list.linecnt(); ++i) {
      str255 name;
      list.getName(i, name);
      std::string e(name.view());
      if (list.isInherited(i)) e += "^";
      if (list.isOrphanField(i)) e += "~";
      if (list.isHiddenField(i)) e += "#";
      out.push_back(e);
    }
    return out;
  }
  static std::string key(instMVlist& list, int32_t line) {
    fldval v;
    list.getcval(line, kMVOrder, kCharacter, 0, v);
    return textval(v);
  }

  reportview view;
  memberservice* previous = nullptr;
};

using names_t = std::vector<std::string>;

TEST_F(Members, SortedEntriesAndOrderKeys) {
  const int32_t cls = addclass("cCode", kFmtCode);
  short err = 0;
  instMVlist list(1, err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(list.sorted());
  EXPECT_EQ(list.addLine(nm("beta"), 1, ref(cls), 121, 1, 0, 0), 1);
  EXPECT_EQ(list.addLine(nm("alpha"), 0, ref(cls), 121, 2, 0, 0), 1);
  // An inherited entry whose name is there is refused; an own one goes in
  // before the entry of the same name.
  EXPECT_EQ(list.addLine(nm("Beta"), 1, ref(cls), 121, 3, 0, 0), 0);
  EXPECT_EQ(list.addLine(nm("BETA"), 0, ref(cls), 121, 4, 0, 0), 2);
  EXPECT_EQ(entries(list), (names_t{"alpha", "BETA", "beta^"}));
  EXPECT_EQ(list.findName(nm("beta")), 2);
  EXPECT_EQ(list.findName(nm("gamma")), 0);
  fmtref got;
  int32_t kind = 0;
  short number = 0;
  ASSERT_TRUE(list.getLine(2, got, kind, number));
  EXPECT_EQ(got.app, lib.get());
  EXPECT_EQ(got.cls, cls);
  EXPECT_EQ(kind, 121);
  EXPECT_EQ(number, 4);
  // Lines outside the list answer none.
  for (int32_t line : {0, 4, -1}) {
    str255 name;
    list.getName(line, name);
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(list.getLine(line, got, kind, number));
    EXPECT_EQ(got.app, nullptr);
    EXPECT_FALSE(list.isInherited(line));
    EXPECT_EQ(list.getMethodOrder(line), 0);
  }
  // Order keys: two digits of the flags byte and eight of the number.
  list.setMethodOrder(1, 5, 10);
  EXPECT_EQ(key(list, 1), "0A00000005");
  EXPECT_EQ(list.getMethodOrder(1), 5);
  list.setMethodOrder(2, static_cast<int32_t>(0xFEDCBA98u), 0xC3);
  EXPECT_EQ(key(list, 2), "C3FEDCBA98");
  // A copy keeps the lines, the flags and the libraries.
  std::unique_ptr<instMVlist> copy(instMVlist::duplicateList(&list));
  EXPECT_EQ(entries(*copy), entries(list));
  EXPECT_TRUE(copy->ignorecase());
  ASSERT_TRUE(copy->getLine(3, got, kind, number));
  EXPECT_EQ(got.cls, cls);

  // A case-sensitive list keeps names apart by case.
  instMVlist exact(uchar{0}, err);
  exact.addLine(nm("beta"), 0, ref(cls), 121, 1, 0, 0);
  EXPECT_EQ(exact.addLine(nm("Beta"), 1, ref(cls), 121, 2, 0, 0), 1);
  EXPECT_EQ(exact.findName(nm("BETA")), 0);
}

TEST_F(Members, MethodOrderPutsInheritedMethodsFirst) {
  const int32_t cls = addclass("cCode", kFmtCode);
  setmethods(cls, 0, {"$a", "$b", "$c"});
  instfmt methods(ref(cls));
  methods.setseqnorder(0, 0, 3);
  methods.setseqnorder(0, 1, 1);
  short err = 0;
  instMVlist list(1, err);
  EXPECT_EQ(list.addMethod(nm("$a"), ref(cls), 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(key(list, 1), "0A10000003");
  list.addMethod(nm("$b"), ref(cls), 0, 1, 0, 0, 0);
  // An inherited entry: its stored order without the own bit; method 2 has
  // none stored, which reads as 16384 + its number.
  list.addMethodLine(10, methods, nm("$c"), 1, ref(cls), 0, 2, 0, 0);
  EXPECT_EQ(key(list, 3), "0A00004002");
  list.reorderMethods();
  EXPECT_FALSE(list.sorted());
  EXPECT_EQ(entries(list), (names_t{"$c^", "$b", "$a"}));
  // Unsorted now: found by a linear search.
  EXPECT_EQ(list.findName(nm("$B")), 2);
  // keepOrder: an own method added after a line of a greater order takes
  // that order + 1, and the class stores it.
  setmethods(cls, 0, {"$a", "$b", "$c", "$d"});
  methods.setseqnorder(0, 0, 3);
  methods.setseqnorder(0, 3, 1);
  list.addMethod(nm("$d"), ref(cls), 0, 3, 1, 1, 0);
  EXPECT_EQ(entries(list).back(), "$d");
  EXPECT_EQ(list.getMethodOrder(4), kMVOwnOrder + 4);
  EXPECT_EQ(methods.getseqnorder(0, 3), 4);
  // A negative order flag orders by line number with flags 0.
  list.addMethodLine(-1, methods, nm("$e"), 1, fmtref{}, 0, 7, 0, 0);
  EXPECT_EQ(key(list, 5), "0000000005");
}

// cB < cA: cA has $construct, $print, priv and an unnamed method; cB has
// $print, $extra, bpriv, an unnamed method with lines and an empty one.
TEST_F(Members, MethodsAlongTheChainWithOverrides) {
  const int32_t a = addclass("cA", kFmtCode);
  const int32_t b = addclass("cB", kFmtCode, "cA");
  setmethods(a, 0, {"$construct", "$print", "priv", ""});
  setmethods(b, 0, {"$print", "$extra", "bpriv", "", "-"});
  struct {
    uchar withPrivate, inheritedOnly, reorder;
    names_t want;
  } const cases[] = {
      {1, 0, 0, {"$construct^", "$extra", "$print", "3", "bpriv"}},
      {0, 0, 0, {"$construct^", "$extra", "$print"}},
      {1, 1, 0, {"$construct^", "$print^"}},
      {1, 0, 1, {"$construct^", "$print", "$extra", "bpriv", "3"}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<instMVlist> list(
        instMVlist::makeMethodsList(at(b), 0, c.withPrivate, c.inheritedOnly, nullptr, 0, c.reorder));
    EXPECT_EQ(entries(*list), c.want) << int(c.withPrivate) << int(c.inheritedOnly) << int(c.reorder);
  }
  std::unique_ptr<instMVlist> list(instMVlist::makeMethodsList(at(b), 0, 1, 0, nullptr, 0, 0));
  fmtref owner;
  short group = -1, method = -1;
  ASSERT_TRUE(list->getMethod(1, owner, group, method));
  EXPECT_EQ(owner.cls, a);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(method, 0);
  ASSERT_TRUE(list->getMethod(list->findName(nm("3")), owner, group, method));
  EXPECT_EQ(owner.cls, b);
  EXPECT_EQ(method, 3);

  // A class whose superclass names an external component lists the
  // component's methods (not its hidden or unnamed entries) as inherited.
  view.component = std::string(1, static_cast<char>(sepch)) + "comp";
  const int32_t ext = addclass("oExt", kFmtObject, view.component);
  setmethods(ext, 0, {"$mine"});
  list.reset(instMVlist::makeMethodsList(at(ext), 0, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$close^", "$mine", "$open^"}));
  ASSERT_TRUE(list->getMethod(list->findName(nm("$close")), owner, group, method));
  EXPECT_EQ(owner.app, nullptr);
  EXPECT_EQ(method, 4);
  list.reset(instMVlist::makePropsList(at(ext), 0, 0, 0, nullptr));
  EXPECT_EQ(entries(*list), (names_t{"$width^"}));

  // The comments of a component method: a heading naming the component,
  // then the entry's description; an entry without one gives the heading
  // only; an own method has none.
  list.reset(instMVlist::makeMethodsList(at(ext), 0, 0, 0, nullptr, 0, 0));
  const struct {
    const char* name;
    bool heading;
    bool external;
    names_t lines;
  } comments[] = {
      {"$open", true, true, {"methods of comp", "opens it"}},
      {"$open", false, true, {"opens it"}},
      {"$close", true, true, {"methods of comp"}},
      {"$mine", true, false, {}},
  };
  for (const auto& c : comments) {
    SCOPED_TRACE(c.name);
    seqnrec1 out;
    EXPECT_EQ(list->getExtComments(at(ext), out, ref(ext), list->findName(nm(c.name)), c.heading, nullptr),
              c.external);
    names_t got;
    for (short i = 1; i <= out.getccnt(); ++i) got.push_back(methodtext::commenttext(at(ext), out, i));
    EXPECT_EQ(got, c.lines);
  }
}

// wB < wA: wA's field "ok" (1) has methods; wB keeps methods for it as
// superclass field 8193.
TEST_F(Members, FieldMethodsFollowTheFieldNameUpTheChain) {
  const int32_t a = addclass("wA", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wA");
  setfields(a, {"ok", "cancel"});
  setfields(b, {"ok"}, kFmtColSuperFields);
  setmethods(a, 1, {"$event", "$shared"});
  setmethods(b, kFirstSuperField + 1, {"$event", "$more"});
  setmethods(b, 0, {"$event", "$construct"});
  const memberlevels levels = instMVlist::classlevels(ref(b), kFirstSuperField + 1);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].group, kFirstSuperField + 1);
  EXPECT_EQ(levels[1].cls.cls, a);
  EXPECT_EQ(levels[1].group, 1);
  std::unique_ptr<instMVlist> list(instMVlist::makeMethodsList(at(b), kFirstSuperField + 1, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$more", "$shared^"}));
  // An own field ends the walk at its class.
  EXPECT_EQ(instMVlist::classlevels(ref(a), 1).size(), 1u);
  // Group 0 walks every class.
  EXPECT_EQ(instMVlist::classlevels(ref(b), 0).size(), 2u);

  // Levels handed in, as an instance does: the same walk.
  list.reset(instMVlist::makeMethodsList({{ref(b), kFirstSuperField + 1}, {ref(a), 1}}, 0, 0, nullptr, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$more", "$shared^"}));
  // Through the instance of a location, when it gives its levels.
  superinst inst;
  view.expected = &inst;
  view.levels = {{ref(a), 1}};
  locptype loc = at(b);
  loc.inst = &inst;
  list.reset(instMVlist::makeMethodsList(loc, kFirstSuperField + 1, 0, 0, nullptr, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$shared"}));
  list.reset(instMVlist::makeMethodsList(loc, kFirstSuperField + 1, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$more", "$shared^"}));

  // The class's own methods of the field, then its class methods that the
  // field does not have.
  list.reset(instMVlist::makeLocalMethodsList(at(b), kFirstSuperField + 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$more", "$construct"}));
  fmtref owner;
  short group = -1, method = -1;
  ASSERT_TRUE(list->getMethod(3, owner, group, method));
  EXPECT_EQ(group, 0);
  EXPECT_EQ(method, 1);
  list.reset(instMVlist::makeLocalMethodsList(locptype(), 0, 0));
  EXPECT_EQ(list->linecnt(), 0);
}

// cB < cA, each with class variables; "shared" is in both.
TEST_F(Members, VariablesAlongTheChainAndTheirReferences) {
  const int32_t a = addclass("cA", kFmtCode);
  const int32_t b = addclass("cB", kFmtCode, "cA");
  const int32_t other = addclass("cOther", kFmtCode);
  setvars(a, 121, {"shared", "aonly"});
  setvars(b, 121, {"shared", "bonly"});
  std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(at(b), 121, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"aonly^", "bonly", "shared"}));
  // The reference of an inherited variable is at the level of its class.
  fldfnxn r;
  ASSERT_TRUE(list->getFnxn(1, at(b), r));
  EXPECT_EQ(r.loc.cls, a + locptype::kClassBase);
  EXPECT_EQ(r.getfn1(), 121);
  EXPECT_EQ(r.getxn1(), 2);
  ASSERT_TRUE(list->getFnxn(3, at(b), r));
  EXPECT_EQ(r.loc.cls, b + locptype::kClassBase);
  // From a location whose chain lacks the entry's class: none.
  EXPECT_FALSE(list->getFnxn(1, at(other), r));
  EXPECT_FALSE(list->getFnxn(9, at(b), r));
  // Other kinds list one class only.
  setvars(a, 126, {"ia"});
  setvars(b, 126, {"ib"});
  list.reset(instMVlist::makeVariablesList(at(b), 126, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"ia^", "ib"}));
  // Task variables are the design task's.
  const int32_t task = addclass("tTask", kFmtTask);
  setvars(task, 125, {"tv"});
  {
    fldval v;
    v.setchar(nm("tTask"), 0);
    ASSERT_EQ(classdir(lib.get()).setinfo(b, 13, v), 0);
  }
  list.reset(instMVlist::makeVariablesList(at(b), 125, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"tv"}));
  ASSERT_TRUE(list->getFnxn(1, at(b), r));
  EXPECT_EQ(r.loc.cls, task + locptype::kClassBase);
  list.reset(instMVlist::makeVariablesList(at(other), 125, 0, 0));
  EXPECT_EQ(list->linecnt(), 0);
  // A table class leaves its two row variables out.
  const int32_t table = addclass("tTable", kFmtTable);
  setvars(table, 126, {"workrow", "keep", "oldrow"});
  list.reset(instMVlist::makeVariablesList(at(table), 126, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"keep"}));
  // No class: nothing.
  list.reset(instMVlist::makeVariablesList(locptype(), 121, 0, 0));
  EXPECT_EQ(list->linecnt(), 0);

  // Read back from a library opened read-only: listing writes nothing, and
  // the classes up the chain are read all the same.
  setmethods(a, 0, {"$fromA"});
  setmethods(b, 0, {"$fromB"});
  for (int32_t n : {a, b}) ASSERT_EQ(lib->save(n, nullptr), 0);
  aparr().delfmthan(lib.get());
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "family.lbs", 0, 1), 0);
  list.reset(instMVlist::makeMethodsList(at(b), 0, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$fromA^", "$fromB"}));
  list.reset(instMVlist::makeVariablesList(at(b), 121, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"aonly^", "bonly", "shared"}));
  EXPECT_TRUE(instfmt::alteredclasses(lib.get()).empty());
}

TEST_F(Members, ListsOfLongChainsAndCyclesEnd) {
  std::vector<int32_t> chain;
  for (int i = 0; i < 13; ++i) chain.push_back(addclass("wL" + std::to_string(i), kFmtWindow));
  for (int i = 0; i + 1 < 13; ++i) setsuper(chain[i], "wL" + std::to_string(i + 1));
  for (int i = 0; i < 13; ++i) {
    const std::string n = std::to_string(i);
    setvars(chain[i], 121, {"v" + n});
    setmethods(chain[i], 0, {"$m" + n});
    setfields(chain[i], {"f" + n});
  }
  // Variables and methods: the class and nine superclasses.
  std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(at(chain[0]), 121, 0, 0));
  EXPECT_EQ(list->linecnt(), 10);
  EXPECT_EQ(list->findName(nm("v10")), 0);
  EXPECT_NE(list->findName(nm("v9")), 0);
  list.reset(instMVlist::makeMethodsList(at(chain[0]), 0, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(list->linecnt(), 10);
  // Fields: the class and ten superclasses.
  list.reset(instMVlist::makeFieldsList(at(chain[0]), 0, 1, 0));
  EXPECT_EQ(list->linecnt(), 11);
  // A cycle lists each class once.
  const int32_t x = addclass("wX", kFmtWindow, "wY");
  const int32_t y = addclass("wY", kFmtWindow, "wX");
  setvars(x, 121, {"vx"});
  setvars(y, 121, {"vy"});
  setfields(x, {"fx"});
  setfields(y, {"fy"});
  setmethods(x, 0, {"$mx"});
  setmethods(y, 0, {"$my"});
  list.reset(instMVlist::makeVariablesList(at(x), 121, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"vx", "vy^"}));
  list.reset(instMVlist::makeMethodsList(at(x), 0, 0, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$mx", "$my^"}));
  list.reset(instMVlist::makeFieldsList(at(x), 0, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"fy^", "fx"}));
}

// wA < wB < wC with fields a1, a2 and an unnamed one; b1, b2; c1.
TEST_F(Members, FieldsInInheritedOrderWithOrphans) {
  const int32_t c = addclass("wC", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wC");
  const int32_t a = addclass("wA", kFmtWindow, "wB");
  setfields(c, {"c1"});
  setfields(b, {"b1", "b2"});
  setfields(a, {"a1", "a2", ""});
  std::unique_ptr<instMVlist> list(instMVlist::makeFieldsList(at(a), 1, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"c1^", "b1^", "b2^", "a1", "a2", "3"}));
  list.reset(instMVlist::makeFieldsList(at(a), 0, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"a1", "a2"}));
  {
    classholder h(ref(a));
    h->setInheritedOrder(2);
  }
  list.reset(instMVlist::makeFieldsList(at(a), 0, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"a1", "b1^", "b2^", "c1^", "a2"}));
  fmtref owner;
  short field = 0;
  ASSERT_TRUE(list->getField(4, owner, field));
  EXPECT_EQ(owner.cls, c);
  EXPECT_EQ(field, 1);
  // Superclass fields that keep methods here become own entries; names no
  // superclass has are orphans. Empty orphans can be removed.
  setfields(a, {"B1", "gone", "kept"}, kFmtColSuperFields);
  setmethods(a, kFirstSuperField + 3, {"$event"});
  list.reset(instMVlist::makeFieldsList(at(a), 0, 1, 1));
  EXPECT_EQ(entries(*list), (names_t{"a1", "b1", "b2^", "c1^", "a2", "gone~", "kept~"}));
  ASSERT_TRUE(list->getField(2, owner, field));
  EXPECT_EQ(owner.cls, a);
  EXPECT_EQ(field, kFirstSuperField + 1);
  fmtref cls = ref(a);
  instMVlist::deleteEmptyOrphans(cls);
  list.reset(instMVlist::makeFieldsList(at(a), 0, 1, 1));
  EXPECT_EQ(entries(*list), (names_t{"a1", "b1", "b2^", "c1^", "a2", "kept~"}));
}

// rSub < rBase: rBase's fields 1 and 3 are sections of types 1 and 2; the
// subclass inherits section 1 only.
TEST_F(Members, ReportFieldsOfSectionsNotInheritedAreHidden) {
  const int32_t base = addclass("rBase", kFmtReport);
  const int32_t sub = addclass("rSub", kFmtReport, "rBase");
  view.sections = base;
  setfields(base, {"s1", "f1", "s2", "f2"});
  setfields(sub, {"own"});
  {
    classholder h(ref(sub));
    h->setinherited({213});
  }
  std::unique_ptr<instMVlist> list(instMVlist::makeFieldsList(at(sub), 0, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"s1^", "f1^", "s2^#", "f2^#", "own"}));
  {
    classholder h(ref(sub));
    h->setinherited({213, 214});
  }
  list.reset(instMVlist::makeFieldsList(at(sub), 0, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"s1^", "f1^", "s2^", "f2^", "own"}));
}

// With the calculation engine's names: initial values come back as text.
class MembersWithNames : public Members {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    Members::SetUp();
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
  }
  void TearDown() override {
    setdmcservice(previousdmc);
    setclientservice(previous);
    Members::TearDown();
  }
  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
};

TEST_F(MembersWithNames, InitialValuesAreListedAsText) {
  addclass("cA", kFmtCode);
  const int32_t b = addclass("cB", kFmtCode, "cA");
  setvars(b, 121, {"count", "plain"});
  rdeftype* def = instfmt(ref(b)).getvardef(121);
  ASSERT_NE(def, nullptr);
  const std::string init = "2+3";
  ownedhandle owned;
  handle& tokens = owned.h;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(at(b), 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  def->setinitval(1, tokens.data(), tokens.used(), 1);
  std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(at(b), 121, 0, 1));
  ASSERT_EQ(entries(*list), (names_t{"count", "plain"}));
  str255 text;
  list->getInitVal(1, text);
  EXPECT_EQ(text.view(), "2+3");
  list->getInitVal(2, text);
  EXPECT_TRUE(text.empty());
  list->getInitVal(3, text);
  EXPECT_TRUE(text.empty());
  // Each value's text on its way into the list goes with it.
  EXPECT_LT(retained([&] { list->setInitVal(1, def, 1, at(b)); }), 8192);
  list->getInitVal(1, text);
  EXPECT_EQ(text.view(), "2+3");
}

}  // namespace
}  // namespace libtest
