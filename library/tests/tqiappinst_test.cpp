// Instances reached through notation: the instance item's built-in
// attributes, messages to class methods along the superclass levels
// (override and the superclass's own method), custom attribute items with
// their parameter counts, errors and enumeration.

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/tests/instfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

class InstNotation : public InstFixture {
 protected:
  void TearDown() override {
    items.clear();
    InstFixture::TearDown();
  }
  appinst* newinst(const fmtref& cls, const char* name = nullptr, fmtty type = 0) {
    str255 n;
    if (name) n = str255(name, kCsetNative);
    return new appinst(cls, name ? &n : nullptr, nullptr, type, nullptr);
  }
  // An item kept until the test ends.
  template <class T>
  T* keep(T* item) {
    items.emplace_back(item);
    return item;
  }
  // A window class "sub" whose superclass "base" has the instance variable
  // deep and the class variable shared.
  fmtref subofbase(fmtref* superclass = nullptr) {
    const fmtref base = addclass("base", kFmtWindow);
    if (superclass) *superclass = base;
    addvar(base, 126, "deep");
    addvar(base, 121, "shared");
    return addclass("sub", kFmtWindow, "base");
  }
  tqitemref* institem(superinst* level) { return keep(tqiAppinst::make(level)); }
  tqiCustomatt* custom(superinst* level, const std::string& name) {
    return keep(tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>(name.data()),
                                   static_cast<int32_t>(name.size()), tqiAppinst::make(level), 0));
  }
  // Asks (a, b, c) with parameter values; called: an empty parameter list
  // when there are none.
  fldval ask(tqitemref* it, short a, short b = 0, std::vector<fldval> parms = {}, bool called = false,
             bool* answered = nullptr) {
    locptype loc;
    loc.set(fmtref{lib.get(), 0});
    return askitem(it, loc, a, b, 0, std::move(parms), called, answered);
  }
  static fldval number(double x) {
    fldval v;
    v.setnum(x, 0);
    return v;
  }
  static fldval text(const char* s) {
    fldval v;
    v.setchar(str255(s, kCsetNative), 0);
    return v;
  }
  static std::string textof(fldval v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  // The item an answer holds (kept alive with the answer).
  tqitemref* itemof(fldval v) {
    answers.emplace_back().makefrom(v);
    return answers.back().getliveitem();
  }

  std::vector<std::unique_ptr<tqitemref>> items;
  std::list<fldval> answers;
};

TEST_F(InstNotation, BuiltinAttributesOfAnInstanceItem) {
  fmtref base;
  const fmtref sub = subofbase(&base);
  const fmtref other = addclass("other", kFmtWindow);
  appinst* inst = newinst(sub, "one");
  tqitemref* item = institem(inst);

  EXPECT_EQ(num(ask(item, 140)), kFmtWindow);
  tqiAppfmt* cls = tqiAppfmt::classof(itemof(ask(item, 20)));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->fref().cls, sub.cls);
  tqitemref* self = itemof(ask(item, 28));
  ASSERT_NE(self, nullptr);
  superinst* level = nullptr;
  EXPECT_TRUE(self->hascustomatt(&level));
  EXPECT_EQ(level, inst);
  EXPECT_EQ(num(ask(item, 329)), 1);

  // Whether the instance or a level below has a class.
  fldval isbase, isother;
  isbase.setitemref(tqiAppfmt::make(inst->getloc(), base, kFmtWindow, nullptr, 0), 1);
  isother.setitemref(tqiAppfmt::make(inst->getloc(), other, kFmtWindow, nullptr, 0), 1);
  EXPECT_EQ(num(ask(item, 162, 0, {isbase})), 1);
  EXPECT_EQ(num(ask(item, 162, 0, {isother})), 0);

  // A variable of a level below, found by name.
  tqitemref* var = itemof(ask(item, 40, 0, {text("deep")}));
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->kind(), tqitemref::kVarItem);
  var = itemof(ask(item, 40, 0, {text("shared")}));
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->kind(), tqitemref::kVarItem);
  EXPECT_EQ(num(ask(item, 40, 11)), 1);

  // Name: read, assign, can-assign.
  EXPECT_EQ(textof(ask(item, 1)), "one");
  EXPECT_EQ(num(ask(item, 1, 10)), 1);
  EXPECT_EQ(num(ask(item, 1, 9, {text("two")})), 1);
  EXPECT_EQ(nameof(inst), "two");
  appinst* rival = newinst(sub, "three");
  EXPECT_EQ(num(ask(institem(rival), 1, 9, {text("two")})), 0);  // taken: unchanged
  EXPECT_EQ(nameof(rival), "three");
  // A name longer than an instance keeps is refused, not cut; one of 255
  // characters is kept whole.
  struct errors : appservice {
    void seterrcode(int32_t c) override { code = c; }
    int32_t code = 0;
  } svc;
  appservice* before = setappservice(&svc);
  const std::string longest(255, 'w');
  EXPECT_EQ(num(ask(item, 1, 9, {textparm(longest + "x")})), 0);
  EXPECT_EQ(nameof(inst), "two");
  EXPECT_EQ(svc.code, 1546);
  EXPECT_EQ(num(ask(item, 1, 9, {textparm(longest)})), 1);
  EXPECT_EQ(nameof(inst), longest);
  setappservice(before);

  // Private flag; an object instance refuses it.
  EXPECT_EQ(num(ask(item, 321)), 0);
  EXPECT_EQ(num(ask(item, 321, 10)), 1);
  EXPECT_EQ(num(ask(item, 321, 9, {number(1)})), 1);
  EXPECT_TRUE(inst->isprivate());
  const fmtref thing = addclass("thing", kFmtObject);
  appinst* obj = newinst(thing);
  ASSERT_EQ(obj->gettype(), kInstObject);
  EXPECT_EQ(num(ask(institem(obj), 321, 10)), 0);
  EXPECT_EQ(num(ask(institem(obj), 321, 9, {number(1)})), 0);
  EXPECT_FALSE(obj->isprivate());
}

TEST_F(InstNotation, InheritedVariablesAreThoseOfTheSuperclassesOnly) {
  const fmtref sub = subofbase();
  addvar(sub, 126, "own");
  const locptype loc = classloc(sub);
  for (auto [name, inherited] : {std::pair{"deep", true}, {"shared", true}, {"own", false}, {"", false},
                                 {"nothing", false}}) {
    EXPECT_EQ(tqiAppinst::checkvariable(loc, str255(name, kCsetNative)), inherited) << name;
  }
  // An item whose instance is gone still names a superclass's class
  // variable for a method of the subclass.
  appinst* inst = newinst(sub);
  tqitemref* item = institem(inst);
  inst->forceclose(0);
  fldval name = text("shared");
  fldval* parms[] = {&name};
  fldval result;
  ASSERT_TRUE(item->value(40, 0, 0, loc, 127, 255, reinterpret_cast<uchar*>(parms), -1, result, 0));
  tqitemref* var = itemof(result);
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->kind(), tqitemref::kVarItem);
}

TEST_F(InstNotation, CloseNeedsAParameterListAndAStaleItemAnswersOnlyItsOwn) {
  const fmtref cls = addclass("win", kFmtWindow);
  appinst* inst = newinst(cls, "w");
  const int32_t unq = inst->ident();
  tqitemref* item = institem(inst);
  EXPECT_EQ(num(ask(item, 324)), 0);               // no parameter list
  EXPECT_EQ(num(ask(item, 324, 0, {}, true)), 1);  // may close, still open
  EXPECT_EQ(num(ask(item, 323)), 0);
  EXPECT_TRUE(appinst::isvalid(inst, unq, 0, 0));
  EXPECT_EQ(num(ask(item, 323, 0, {}, true)), 1);
  EXPECT_FALSE(appinst::isvalid(inst, unq, 0, 0));

  // Gone: no level, an empty name, no class, still an item of itself.
  superinst* level = inst;
  EXPECT_TRUE(item->hascustomatt(&level));
  EXPECT_EQ(level, nullptr);
  EXPECT_EQ(textof(ask(item, 1)), "");
  EXPECT_EQ(tqiAppfmt::classof(itemof(ask(item, 20))), nullptr);
  tqitemref* self = itemof(ask(item, 0));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->kind(), tqitemref::kAppinstItem);
}

TEST_F(InstNotation, MessagesRunTheNearestMethodAndASuperclassItemRunsItsOwn) {
  // base <- mid <- leaf, with mid overriding $who.
  const fmtref base = addclass("base", kFmtObject);
  const fmtref mid = addclass("mid", kFmtObject, "base");
  const fmtref leaf = addclass("leaf", kFmtObject, "mid");
  addvar(base, 126, "total");
  method(base, "$who", "Return 1");
  method(base, "$add", "Set total to total+pa+pb\nReturn total", {"pa", "pb"}, 2);
  method(mid, "$who", "Return 2");
  method(base, "$canclose", "Return 77");   // above 59: overrides the built-in
  method(base, "$name", "Return 5");        // up to 59: never overrides
  appinst* inst = newinst(leaf, "x");
  inst->construct(inst->getloc(), nullptr, 0, answers.emplace_back(), 0);

  EXPECT_EQ(num(ask(custom(inst, "$who"), 0)), 2);
  // The superclass levels: the override's own level, then the base's own.
  EXPECT_EQ(num(ask(custom(inst->getnext(), "$who"), 0)), 2);
  EXPECT_EQ(num(ask(custom(inst->getnext()->getnext(), "$who"), 0)), 1);
  // Parameters and the return value; the instance variable lives on.
  EXPECT_EQ(num(ask(custom(inst, "$add"), 0, 0, {number(2), number(3)})), 5);
  EXPECT_EQ(num(ask(custom(inst, "$add"), 0, 0, {number(10), number(0)})), 15);
  EXPECT_EQ(num(instval(inst->getnext()->getnext(), "total")), 15);

  tqitemref* item = institem(inst);
  EXPECT_EQ(num(ask(item, 324, 0, {}, true)), 77);
  EXPECT_EQ(textof(ask(item, 1)), "x");
  // The same message through the level's slot with parameters.
  fldval result;
  fldval a = number(1), b = number(1);
  fldval* parms[] = {&a, &b};
  fldval name = text("$add");
  EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, reinterpret_cast<uchar*>(parms), -2, &result));
  EXPECT_EQ(num(result), 17);
}

// Methods added or removed through an instance's method group change a
// group of the instance's own, made as a copy of its class's methods: the
// class and its other instances keep theirs, and the instance's messages
// reach the change.
TEST_F(InstNotation, MethodsChangedThroughAnInstanceAreTheInstancesOwn) {
  const fmtref cls = addclass("pad", kFmtObject);
  method(cls, "$keep", "Return 1", {}, 0);
  method(cls, "$drop", "Return 2", {}, 0);
  appinst* one = newinst(cls);
  appinst* two = newinst(cls);
  const short classcount = instfmt(cls).getscnt(0);
  tqitemref* item = institem(one);

  auto* added = tqiAppfmtproc::of(itemof(ask(item, 153, 44, {text("$local")})));
  ASSERT_NE(added, nullptr);
  const short own = one->getmethodgroup();
  ASSERT_NE(own, 0);
  EXPECT_EQ(added->group(), own);
  instfmt view(cls);
  EXPECT_TRUE(view.findseqnname(own, nm("$local")));
  EXPECT_TRUE(view.findseqnname(own, nm("$keep"))) << "the copy holds the class's methods";
  EXPECT_FALSE(view.findseqnname(0, nm("$local")));
  EXPECT_EQ(view.getscnt(0), classcount);
  EXPECT_EQ(two->getmethodgroup(), 0);

  tqitemref* drop = itemof(ask(item, 153, 40, {text("$drop")}));
  ASSERT_NE(tqiAppfmtproc::of(drop), nullptr);
  fldval dropref;
  dropref.setitemref(drop->dup(nullptr), 1);
  EXPECT_EQ(num(ask(item, 153, 49, {dropref})), 1);
  EXPECT_FALSE(view.findseqnname(own, nm("$drop")));
  EXPECT_TRUE(view.findseqnname(0, nm("$drop")));
  // The other instance still answers the removed method; this one does not.
  EXPECT_EQ(num(ask(custom(two, "$drop"), 0)), 2);
  threadGMvars::current().errcode = 0;
  ask(custom(one, "$drop"), 0);
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(num(ask(custom(one, "$keep"), 0)), 1);
}

// An item for an instance with a notation item of its own is a copy of that
// item, with the attribute number and parent asked for; its superclass
// levels, and instances without one, get plain instance items.
TEST_F(InstNotation, AnInstancesOwnNotationItemNamesIt) {
  fmtref base;
  const fmtref sub = subofbase(&base);
  appinst* inst = newinst(sub, "named");
  inst->setnotation(tqiAppfmt::make(inst->getloc(), sub, kFmtWindow, nullptr, 0), 1);
  tqitemref* parent = tqitemref::makeroot();
  tqitemref* copy = keep(tqiAppinst::make(inst, parent, 77));
  EXPECT_EQ(copy->kind(), tqitemref::kAppfmtItem);
  EXPECT_NE(copy, inst->getnotation());
  EXPECT_EQ(copy->anum(), 77);
  EXPECT_EQ(copy->validparent(), parent);
  EXPECT_EQ(keep(tqiAppinst::make(inst))->anum(), 0) << "no attribute number asked: the item's own";
  EXPECT_EQ(keep(tqiAppinst::make(inst->getnext()))->kind(), tqitemref::kAppinstItem);
  appinst* plain = newinst(sub, "plain");
  EXPECT_EQ(keep(tqiAppinst::make(plain))->kind(), tqitemref::kAppinstItem);
}

// The instance variables group of an instance of a library opened for one
// task is given only to the instance itself and to instances of classes of
// that library; other callers get an empty reference.
TEST_F(InstNotation, InstanceVariablesOfAPrivateLibrarysInstance) {
  const fmtref cls = addclass("keeper", kFmtObject);
  addvar(cls, 126, "secret");
  const fmtref near = addclass("near", kFmtObject);
  auto other = make("other.lib");
  int32_t far = 0;
  ASSERT_EQ(classdir(other.get()).insert(nm("far"), kFmtObject, far), 0);
  appinst* inst = newinst(cls);
  appinst* sibling = newinst(near);
  appinst* stranger = new appinst(fmtref{other.get(), far}, nullptr, nullptr, 0, nullptr);
  const fmtref job = addclass("job", kFmtTask);
  appinst* task = newinst(job);
  tqitemref* item = institem(inst);
  auto group = [&](const locptype& from) {
    fldval v = askitem(item, from, 146, 0, 0, {}, false, nullptr);
    return v.getliveitem() != nullptr;
  };
  const locptype none = classloc(cls);
  const struct {
    const char* from;
    locptype loc;
    bool open;
    bool owned;
  } cases[] = {{"no instance", none, true, false},      {"itself", inst->getloc(), true, true},
               {"same library", sibling->getloc(), true, true}, {"other library", stranger->getloc(), true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    lib->setprivate(nullptr);
    EXPECT_EQ(group(c.loc), c.open);
    lib->setprivate(task);
    EXPECT_EQ(group(c.loc), c.owned);
  }
  lib->setprivate(nullptr);
  stranger->forceclose(0);
  other->close();
}

// The error of a message nobody takes names the item asked; a part of
// that name given by number asks the attribute for its ident, which
// nobody takes either: the error is still reported once, with the name.
TEST_F(InstNotation, TheErrorOfAMessageNobodyTakesNamesAnItemNamedByNumber) {
  const fmtref cls = addclass("c", kFmtObject);
  appinst* inst = newinst(cls);
  inst->construct(inst->getloc(), nullptr, 0, answers.emplace_back(), 0);
  tqiCustomatt* none = tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>("$none"), 5,
                                          tqiAppinst::make(inst), 0);
  locptype loc;
  loc.set(fmtref{lib.get(), 0});
  tqitemref* assign = none->makeattitem(loc, attnums::kAssign, 0);
  ASSERT_NE(assign, nullptr);
  keep(assign);
  assign->setbynumber(1);
  threadGMvars::current().errcode = 0;
  ask(assign, 0);
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
}

TEST_F(InstNotation, CustomAttributeCountsTestsAndTheErrorOfAMessageNobodyTakes) {
  const fmtref cls = addclass("c", kFmtObject);
  method(cls, "$run", "Return 3");
  appinst* inst = newinst(cls);
  inst->construct(inst->getloc(), nullptr, 0, answers.emplace_back(), 0);
  tqiCustomatt* run = custom(inst, "$run");
  EXPECT_EQ(num(ask(run, 7)), 0);
  EXPECT_EQ(num(ask(run, 8)), 999);
  EXPECT_EQ(num(ask(run, 9, 7)), 1);
  EXPECT_EQ(num(ask(run, 9, 8)), 999);
  EXPECT_EQ(num(ask(run, 11)), 1);  // the method exists
  EXPECT_EQ(textof(ask(run, 1)), "$run");

  threadGMvars::current().errcode = 0;
  tqiCustomatt* none = custom(inst, "$none");
  EXPECT_EQ(num(ask(none, 11)), 0);
  EXPECT_EQ(threadGMvars::current().errcode, 0);  // a test raises nothing
  fldval got = ask(none, 0);
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  EXPECT_EQ(got.gettype(), kCharacter);
  EXPECT_TRUE(got.isnull()) << "a message nobody takes answers null, not an empty text";
  // A pending error of those kinds is not replaced.
  threadGMvars::current().errcode = 101438;
  ask(none, 0);
  EXPECT_EQ(threadGMvars::current().errcode, 101438);
  threadGMvars::current().errcode = 0;

  // A copy is equal to its source; another name is not.
  std::unique_ptr<tqitemref> copy(run->dup(nullptr));
  locptype loc;
  EXPECT_TRUE(run->isequal(loc, copy.get()));
  EXPECT_FALSE(run->isequal(loc, none));
}

TEST_F(InstNotation, EnumerationListsPublicMethodsOnly) {
  const fmtref base = addclass("base", kFmtObject);
  const fmtref cls = addclass("c", kFmtObject, "base");
  method(cls, "$beta", "Return 1");
  method(cls, "private", "Return 1");
  method(cls, "$gamma()", "Return 1");
  method(base, "$alpha", "Return 1");
  appinst* inst = newinst(cls);
  tqitemref* item = institem(inst);
  std::vector<std::string> names;
  std::unique_ptr<tqitemref> at(tqiCustomatt::next(item, nullptr));
  while (at) {
    names.push_back(textof(static_cast<tqiCustomatt*>(at.get())->attname()));
    at.reset(tqiCustomatt::next(item, at.get()));
    if (names.size() > 10) break;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"$alpha", "$beta", "$gamma"}));
}

}  // namespace
}  // namespace libtest
