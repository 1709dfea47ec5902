// Instances joined to member lists and to the class notation item: lists
// built through an instance follow its own levels, variable references land
// on the level of their class, and object classes make object instances and
// list references to them.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/classlinks.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "library/objectinst.h"
#include "library/objectref.h"
#include "library/tests/instfixture.h"
#include "library/tqiappfmt.h"

namespace libtest {
namespace {

using names_t = std::vector<std::string>;

// leaf < mid < base, object classes; each has its own methods and instance
// variables, and "$print" and "shared" are overridden.
class InstWire : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    threelevels(base, mid, leaf);
    methods(base, {"$construct", "$print", "$baseonly"});
    methods(mid, {"$print", "$midonly", "midprivate"});
    methods(leaf, {"$print", "$leafonly", "leafprivate"});
    addvar(base, 126, "bv");
    addvar(base, 126, "shared");
    addvar(mid, 126, "mv");
    addvar(leaf, 126, "lv");
    addvar(leaf, 126, "shared");
  }
  static void methods(const fmtref& cls, const std::vector<std::string>& names, short group = 0) {
    std::vector<instfmt::storedmethod> list(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      list[i].lines = {0, 1, 2, 3};
      list[i].name = nm(names[i]);
    }
    instfmt(cls).setgroup(group, std::move(list), {});
  }
  static names_t entries(instMVlist& list) {
    names_t out;
    for (int32_t i = 1; i <= list.linecnt(); ++i) {
      str255 name;
      list.getName(i, name);
      out.push_back(std::string(name.view()) + (list.isInherited(i) ? "^" : ""));
    }
    return out;
  }
  static std::vector<int32_t> classes(const memberlevels& levels) {
    std::vector<int32_t> out;
    for (const memberlevel& l : levels) out.push_back(l.cls.cls);
    return out;
  }

  fmtref base, mid, leaf;
};

TEST_F(InstWire, MethodListsThroughAnInstanceFollowItsOwnLevels) {
  auto* inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  ASSERT_EQ(levelclasses(inst), (std::vector<int32_t>{leaf.cls, mid.cls, base.cls}));
  memberlevels levels;
  ASSERT_TRUE(members().instancelevels(inst, 0, levels));
  EXPECT_EQ(classes(levels), (std::vector<int32_t>{leaf.cls, mid.cls, base.cls}));
  for (const memberlevel& l : levels) EXPECT_EQ(l.group, 0);
  // From a lower level: that level and the ones below it.
  ASSERT_TRUE(members().instancelevels(inst->getsuperinst(mid), 0, levels));
  EXPECT_EQ(classes(levels), (std::vector<int32_t>{mid.cls, base.cls}));
  // A level that is gone, or one without a top, gives none.
  superinst loose;
  EXPECT_FALSE(members().instancelevels(&loose, 0, levels));

  // The class leaf now derives from base directly; the instance made before
  // keeps its mid level, and a list through it still has mid's methods.
  setsuper(leaf, "base");
  const locptype loc(inst, leaf);
  std::unique_ptr<instMVlist> list(instMVlist::makeMethodsList(loc, 0, 1, 0, nullptr, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"$baseonly^", "$construct^", "$leafonly", "$midonly^", "$print", "leafprivate"}));
  fmtref owner;
  short group = -1, method = -1;
  ASSERT_TRUE(list->getMethod(list->findName(nm("$midonly")), owner, group, method));
  EXPECT_EQ(owner.cls, mid.cls);
  EXPECT_EQ(method, 1);
  // Without going through the instance, the class's chain counts.
  list.reset(instMVlist::makeMethodsList(loc, 0, 1, 0, nullptr, 0, 0));
  EXPECT_EQ(entries(*list), (names_t{"$baseonly^", "$construct^", "$leafonly", "$print", "leafprivate"}));
  delete inst;
  // The location's instance has gone: the class's levels again.
  list.reset(instMVlist::makeMethodsList(loc, 0, 1, 0, nullptr, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"$baseonly^", "$construct^", "$leafonly", "$print", "leafprivate"}));
}

// wB < wA: wA's field "ok" (1) has methods; wB keeps methods for it as
// superclass field 8193.
TEST_F(InstWire, FieldMethodsThroughAnInstanceFollowTheFieldsLevels) {
  const fmtref a = addclass("wA", kFmtWindow);
  const fmtref b = addclass("wB", kFmtWindow, "wA");
  {
    classholder ca(a);
    ASSERT_NE(ca.get(), nullptr);
    for (short n : {1, 2}) {
      ca->getfldcrb(n, 1);
      ca->setfldname(n, nm(n == 1 ? "ok" : "cancel"));
      ca->setfldident(n, 100 + n);
    }
    ca->setalt(kFmtColFields);
    classholder cb(b);
    ASSERT_NE(cb.get(), nullptr);
    cb->getfldcrb(kFirstSuperField + 1, 1);
    cb->setfldname(kFirstSuperField + 1, nm("ok"));
    cb->setfldident(kFirstSuperField + 1, 101);
    cb->setalt(kFmtColSuperFields);
  }
  ASSERT_EQ(lib->save(a.cls, nullptr), 0);
  ASSERT_EQ(lib->save(b.cls, nullptr), 0);
  methods(a, {"$event", "$shared"}, 1);
  methods(b, {"$event", "$more"}, kFirstSuperField + 1);
  auto* inst = new appinst(b, nullptr, nullptr, 0, nullptr);
  memberlevels levels;
  ASSERT_TRUE(members().instancelevels(inst, kFirstSuperField + 1, levels));
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].cls.cls, b.cls);
  EXPECT_EQ(levels[0].group, kFirstSuperField + 1);
  EXPECT_EQ(levels[1].cls.cls, a.cls);
  EXPECT_EQ(levels[1].group, 1);
  std::unique_ptr<instMVlist> list(
      instMVlist::makeMethodsList(locptype(inst, b), kFirstSuperField + 1, 0, 0, nullptr, 1, 0));
  EXPECT_EQ(entries(*list), (names_t{"$event", "$more", "$shared^"}));
  // A field numbered by a lower level's class is not the top's: the class's
  // levels answer.
  EXPECT_FALSE(members().instancelevels(inst->getnext(), 1, levels));
  delete inst;
}

TEST_F(InstWire, VariableReferencesLandOnTheLevelOfTheirClass) {
  auto* inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  superinst* atmid = inst->getsuperinst(mid);
  superinst* atbase = inst->getsuperinst(base);
  ASSERT_NE(atbase, nullptr);
  fldval v;
  v.setnum(7, 0);
  setinstval(atbase, "bv", v);
  v.setnum(3, 0);
  setinstval(inst, "shared", v);
  v.setnum(5, 0);
  setinstval(atbase, "shared", v);

  const locptype loc(inst, leaf);
  std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(loc, 126, 0, 1));
  EXPECT_EQ(entries(*list), (names_t{"bv^", "lv", "mv^", "shared"}));
  struct row {
    const char* name;
    int32_t cls;
    superinst* level;
    double value;
  } const rows[] = {{"bv", base.cls, atbase, 7}, {"mv", mid.cls, atmid, 0}, {"shared", leaf.cls, inst, 3}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fldfnxn ref;
    ASSERT_TRUE(list->getFnxn(list->findName(nm(r.name)), loc, ref));
    EXPECT_EQ(ref.loc.cls, r.cls + locptype::kClassBase);
    EXPECT_EQ(ref.loc.inst, r.level);
    EXPECT_EQ(ref.loc.inherited, r.level != inst ? 1 : 0);
    fldval got;
    ASSERT_EQ(dmcGetfval(ref, 127, 255, got), 0);
    EXPECT_EQ(num(got), r.value);
  }
  // From a location at the mid level, the base entry lands on the base
  // level as well.
  fldfnxn ref;
  ASSERT_TRUE(list->getFnxn(list->findName(nm("bv")), atmid->getloc(), ref));
  EXPECT_EQ(ref.loc.inst, atbase);
  // A location with no instance keeps none.
  ASSERT_TRUE(list->getFnxn(list->findName(nm("bv")), classloc(leaf), ref));
  EXPECT_EQ(ref.loc.inst, nullptr);
  delete inst;
}

// ---------------------------------------------------------------- locations

TEST_F(InstWire, LocationsAtSuperclassLevelsKeepTheirInstance) {
  auto* inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  superinst* atmid = inst->getsuperinst(mid);
  superinst* atbase = inst->getsuperinst(base);
  // A level's own location (where its class's methods run) answers the
  // whole instance and its own variables; the walk goes down the levels.
  locptype loc = inst->getloc();
  const std::vector<superinst*> want = {inst, atmid, atbase};
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loc.inst, want[i]);
    EXPECT_EQ(loc.cls, want[i]->getfref().cls + locptype::kClassBase);
    EXPECT_EQ(loc.getinst(), inst);
    EXPECT_EQ(loc.getivarsinst(), want[i]);
    EXPECT_EQ(want[i]->getloc().getinst(), inst);
    EXPECT_EQ(loc.nextsuper(1), i + 1 < want.size());
  }
  EXPECT_EQ(loc.inst, atbase);  // unchanged at the end
  // A location naming the whole instance at a superclass steps from that
  // class's level, not from the top.
  locptype whole(inst, mid);
  EXPECT_EQ(whole.getivarsinst(), atmid);
  ASSERT_TRUE(whole.nextsuper(1));
  EXPECT_EQ(whole.inst, atbase);
  EXPECT_EQ(whole.cls, base.cls + locptype::kClassBase);
  EXPECT_FALSE(whole.nextsuper(1));
  delete inst;
  // Once the instance has gone, no level answers.
  EXPECT_EQ(loc.getinst(), nullptr);
  EXPECT_EQ(loc.getivarsinst(), nullptr);
  EXPECT_FALSE(loc.nextsuper(1));
}

// A method of the superclass run for an instance of the subclass works on
// the variables of its own level and sees the whole instance.
TEST_F(InstWire, AMethodOfASuperclassRunsAtItsLevel) {
  const fmtref top = addclass("sTop", kFmtObject);
  const fmtref sub = addclass("sSub", kFmtObject, "sTop");
  addvar(top, 126, "who");
  addvar(sub, 126, "who");
  method(top, "$construct", "Set who to pn", {"pn"});
  auto* inst = new appinst(sub, nullptr, nullptr, 0, nullptr);
  fldval parm, result;
  parm.setnum(6, 0);
  fldval* parms[1] = {&parm};
  ASSERT_TRUE(inst->construct(inst->getloc(), reinterpret_cast<uchar*>(parms), -1, result, 0));
  EXPECT_EQ(num(instval(inst->getnext(), "who")), 6);
  EXPECT_EQ(num(instval(inst, "who")), 0);
  delete inst;
}

// ---------------------------------------------------------------- class items

class ObjectItems : public InstFixture {
 protected:
  // Asks attribute a (operation 0) of the class item of cls, with number
  // parameters (called: a parameter list, possibly empty).
  fldval ask(const fmtref& cls, fmtty type, short a, std::vector<double> numbers, bool called, bool* answered) {
    tqiAppfmt item(cls, type, nullptr, 0, nullptr);
    std::vector<fldval> values(numbers.size());
    std::vector<fldval*> ptrs;
    for (size_t i = 0; i < numbers.size(); ++i) {
      values[i].setnum(numbers[i], 0);
      ptrs.push_back(&values[i]);
    }
    const int32_t len = ptrs.empty() ? (called ? valpasstype::kEmptyList : 0) : -static_cast<int32_t>(ptrs.size());
    fldval result;
    *answered = item.value(a, 0, 0, classloc(cls), 127, 255, reinterpret_cast<uchar*>(ptrs.data()), len, result, 0);
    return result;
  }
};

TEST_F(ObjectItems, TheInstalledHooksAnswerInheritanceAndInstances) {
  // One object answers both: the inheritance answers and the instance ones.
  EXPECT_NE(dynamic_cast<classlinkanswers*>(&classitem()), nullptr);
}

TEST_F(ObjectItems, NewObjectsAreConstructedWithTheCallsParameters) {
  const fmtref obj = addclass("counter", kFmtObject);
  addvar(obj, 126, "n");
  addvar(obj, 121, "made");
  method(obj, "$construct", "Set n to pn\nSet made to made+1", {"pn"});
  bool answered = false;
  const int32_t before = appinst::count();

  fldval v = ask(obj, kFmtObject, 920, {4}, true, &answered);
  ASSERT_TRUE(answered);
  objectinst* made = v.getobject(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getfref().cls, obj.cls);
  EXPECT_EQ(num(instval(made, "n")), 4);
  EXPECT_EQ(classnum(obj, "made"), 1);
  EXPECT_TRUE(made->getflags() & appinst::kConstructed);

  // (Each answer is kept in a value of its own: an assigned value would
  // only borrow it.)
  fldval r = ask(obj, kFmtObject, 1077, {9}, true, &answered);
  ASSERT_TRUE(answered);
  objectref* ref = r.getobjref(0);
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(ref->getInst(), nullptr);
  EXPECT_EQ(num(instval(ref->getInst(), "n")), 9);
  EXPECT_EQ(classnum(obj, "made"), 2);
  // An empty parameter list is a call too.
  ask(obj, kFmtObject, 1077, {}, true, &answered);
  EXPECT_TRUE(answered);
  EXPECT_EQ(classnum(obj, "made"), 3);

  // Without a call, on other class types and for a session pool no object
  // is made.
  const fmtref code = addclass("notobj", kFmtCode);
  const int32_t now = appinst::count();
  ask(obj, kFmtObject, 920, {}, false, &answered);
  ask(code, kFmtCode, 920, {1}, true, &answered);
  ask(obj, kFmtObject, 982, {1}, true, &answered);
  EXPECT_EQ(appinst::count(), now);
  EXPECT_EQ(classnum(obj, "made"), 3);
  EXPECT_GT(now, before);
}

TEST_F(ObjectItems, TheInstanceListHoldsReferencesToTheClasssObjects) {
  const fmtref obj = addclass("thing", kFmtObject);
  const fmtref other = addclass("other", kFmtObject);
  const fmtref code = addclass("code", kFmtCode);
  bool answered = false;
  std::vector<fldval> kept;
  for (const fmtref& cls : {obj, obj, other}) {
    kept.push_back(ask(cls, kFmtObject, 1077, {}, true, &answered));
    ASSERT_NE(kept.back().getobjref(0), nullptr);
  }
  fldval v = ask(obj, kFmtObject, 1081, {}, false, &answered);
  ASSERT_TRUE(answered);
  lsttype* list = v.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  for (int32_t line = 1; line <= 2; ++line) {
    fldval cell;
    list->getcval(line, 1, 127, 255, cell);
    objectref* ref = cell.getobjref(0);
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(ref->getInst(), nullptr);
    EXPECT_EQ(ref->getInst()->getfref().cls, obj.cls);
  }
  // Another class type answers an empty list.
  fldval none = ask(code, kFmtCode, 1081, {}, false, &answered);
  ASSERT_TRUE(answered);
  list = none.getlist(0, 1, 0);
  EXPECT_TRUE(list == nullptr || list->linecnt() == 0);
}

// The instance list of a class with the current-task flag holds the
// objects of the current task only; an object private to another task is
// never listed.
TEST_F(ObjectItems, TheInstanceListKeepsToTheCurrentTaskWhenAsked) {
  const fmtref obj = addclass("thing", kFmtObject);
  const fmtref job = addclass("job", kFmtTask);
  appinst* first = new appinst(job, nullptr, nullptr, 0, nullptr);
  appinst* second = new appinst(job, nullptr, nullptr, 0, nullptr);
  superinst*& current = threadGMvars::current().curtask;
  // Objects of the current task, each with a reference that marks it.
  std::vector<objectinst*> made;
  std::vector<std::unique_ptr<objectref>> refs;
  for (appinst* task : {first, first, second}) {
    current = task;
    made.push_back(new objectinst(obj, nullptr, nullptr));
    refs.push_back(std::make_unique<objectref>(made.back(), 1));
    ASSERT_EQ(made.back()->gettask(), task);
  }
  bool answered = false;
  auto lines = [&](std::vector<double> flag) {
    fldval v = ask(obj, kFmtObject, 1081, flag, !flag.empty(), &answered);
    lsttype* list = v.getlist(0, 1, 0);
    return list ? list->linecnt() : -1;
  };
  current = first;
  EXPECT_EQ(lines({}), 3);
  EXPECT_EQ(lines({0}), 3);
  EXPECT_EQ(lines({1}), 2);
  current = second;
  EXPECT_EQ(lines({1}), 1);
  // Private to the second task: the first task no longer sees it.
  made.back()->setprivate(true);
  EXPECT_EQ(lines({1}), 1);
  current = first;
  EXPECT_EQ(lines({0}), 2);
  current = nullptr;
  for (objectinst* o : made) o->deleteOrReuse();
}

// Object instances made from the name of a class: unconstructed until asked,
// a copy constructs its source first, and a name that is no object class
// makes an instance that reports the missing class at every use.
TEST_F(ObjectItems, ObjectsFromAClassName) {
  const fmtref base = addclass("root", kFmtObject);
  const fmtref obj = addclass("counter", kFmtObject, "root");
  addclass("notobj", kFmtCode);
  addvar(base, 126, "n");
  addvar(base, 121, "made");
  method(base, "$construct", "Set n to pn\nSet made to made+1", {"pn"});
  short err = -1;
  objectinst* made = objectinst::make(nm("counter"), lib.get(), err);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(levelclasses(made), (std::vector<int32_t>{obj.cls, base.cls}));
  EXPECT_FALSE(made->getflags() & appinst::kConstructed) << "made, not constructed";
  made->deleteOrReuse();
  EXPECT_EQ(classnum(base, "made"), 0);

  // The construction parameter kept is passed when construction has none;
  // the first one given stays.
  objectinst* kept = objectinst::make(nm("counter"), lib.get(), err);
  fldval five, seven, ignored;
  five.setnum(5, 0);
  seven.setnum(7, 0);
  kept->setconstructparm(five);
  kept->setconstructparm(seven);
  ASSERT_TRUE(kept->construct(kept->getloc(), nullptr, 0, ignored, 0));
  EXPECT_EQ(num(instval(kept->getnext(), "n")), 5);

  // A duplicate of an unconstructed instance: the source is constructed
  // first, the copy has its class and values and is not constructed again.
  objectinst* source = objectinst::make(nm("counter"), lib.get(), err);
  source->setconstructparm(seven);
  objectinst* copy = objectinst::makeduplicate(source, err);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(classnum(base, "made"), 2);
  EXPECT_EQ(levelclasses(copy), (std::vector<int32_t>{obj.cls, base.cls}));
  EXPECT_EQ(num(instval(copy->getnext(), "n")), 7);
  EXPECT_TRUE(copy->getflags() & appinst::kConstructed);
  for (objectinst* o : {kept, source, copy}) o->deleteOrReuse();

  // An empty name makes nothing.
  EXPECT_EQ(objectinst::make(str255(), lib.get(), err), nullptr);
  EXPECT_EQ(err, 0);
  // Not an object class, or no class at all: an instance without a class
  // that keeps the error and reports it again when used.
  for (const char* name : {"notobj", "nosuch"}) {
    SCOPED_TRACE(name);
    threadGMvars::current().errcode = 0;
    objectinst* none = objectinst::make(nm(name), lib.get(), err);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getfref().app, nullptr);
    EXPECT_EQ(threadGMvars::current().errcode, kErrObjectClassMissing);
    EXPECT_NE(threadGMvars::current().errtext.view().find(name), std::string::npos);
    EXPECT_EQ(none->geterrcode(), kErrObjectClassMissingHere);
    threadGMvars::current().errcode = 0;
    EXPECT_FALSE(none->candoattrib());
    EXPECT_EQ(threadGMvars::current().errcode, kErrObjectClassMissingHere);
    none->deleteOrReuse();
  }
  threadGMvars::current().errcode = 0;
}

// A construct method that makes an instance of its own class: the fifth
// level of construction is refused and keeps the error, so the recursion
// ends.
TEST_F(ObjectItems, ConstructionNestedMoreThanThreeDeepStops) {
  const fmtref nest = addclass("nest", kFmtObject);
  addvar(nest, 121, "made");
  // Its local o is an object of the class, made and constructed at its
  // first use.
  storetext(nest.app, nest.cls, 0, instfmt(nest).getscnt(0), "$construct", "Set made to made+1\nReturn o.$ping()",
            {{"o", kObject}}, 0, {{"o", "nest"}});
  method(nest, "$ping", "Return 1", {});
  threadGMvars::current().errcode = 0;
  bool answered = false;
  fldval v = ask(nest, kFmtObject, 920, {}, true, &answered);
  ASSERT_TRUE(answered);
  EXPECT_EQ(classnum(nest, "made"), 4);
  EXPECT_EQ(threadGMvars::current().errcode, kErrObjectTooDeep);
  EXPECT_NE(threadGMvars::current().errtext.view().find("nest"), std::string::npos);
  threadGMvars::current().errcode = 0;
}

}  // namespace
}  // namespace libtest
