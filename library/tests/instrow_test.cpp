// An instance's own class row and its field numbers across levels: the
// combined row and where each field's methods live, temporary method
// groups made on demand (copies, released with the instance), the level a
// field is inherited from, field numbers of levels; and instances found
// through notation text.

#include <algorithm>
#include <string>

#include "core/data/crbtype.h"
#include "library/tests/instfieldfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

// wbase (fields "btn", "txt") <- wmid (keeps methods of its own for "txt")
// <- wleaf (field "own").
class InstRow : public InstFieldFixture {
 protected:
  void SetUp() override {
    InstFieldFixture::SetUp();
    wbase = addclass("wbase", kFmtWindow);
    wmid = addclass("wmid", kFmtWindow, "wbase");
    wleaf = addclass("wleaf", kFmtWindow, "wmid");
    setfields(wbase, {"btn", "txt"});
    setfields(wmid, {"txt"}, kFmtColSuperFields);
    setfields(wleaf, {"own"});
    fieldmethod(wbase, 1, "$event", "on event 5\nReturn 1");
    fieldmethod(wbase, 2, "$event", "on event 6\nReturn 1");
    fieldmethod(wmid, kFirstSuperField + 1, "$event", "on event 7\nReturn 1");
    inst = new appinst(wleaf, nullptr, nullptr, 0, nullptr);
  }
  short fieldof(const char* name) {
    str255 n(name, kCsetNative);
    return inst->findField(n);
  }
  // The level and method group of a field asked of a level.
  struct place {
    superinst* level = nullptr;
    short group = 0;
  };
  static place where(superinst* at, short field, uchar create) {
    place p;
    at->getsfldno(field, p.level, p.group, create);
    return p;
  }
  static std::vector<short> groups(const fmtref& cls) { return instfmt(cls).getgroups(); }
  static bool has(const std::vector<short>& v, short g) { return std::find(v.begin(), v.end(), g) != v.end(); }

  fmtref wbase, wmid, wleaf;
  appinst* inst = nullptr;
};

TEST_F(InstRow, TheCombinedRowPlacesEachFieldsMethods) {
  EXPECT_FALSE(inst->ownsfmtcrb());
  inst->setownfmtcrb(1, 1);
  ASSERT_TRUE(inst->ownsfmtcrb());
  crbtype* row = inst->getfmtcrb();
  ASSERT_NE(row, nullptr);
  // A second request keeps the row.
  inst->setownfmtcrb(1, 1);
  EXPECT_EQ(inst->getfmtcrb(), row);

  // Field, level its methods live at, group there, level it is inherited from.
  struct {
    const char* field;
    short level, group, from;
  } const cases[] = {
      {"own", 0, 1, 0},                        // the class's own field 1
      {"btn", 2, 1, 2},                        // the superclass's field 1
      {"txt", 1, kFirstSuperField + 1, 2},     // the middle level's own methods
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const short f = fieldof(c.field);
    ASSERT_GT(f, 0);
    const place p = where(inst, f, 0);
    EXPECT_EQ(p.level, inst->getsuperinst(c.level));
    EXPECT_EQ(p.group, c.group);
    EXPECT_EQ(inst->getfldlocp(f).inst, inst->getsuperinst(c.from));
    // The field numbered at the level it comes from maps back to the top's.
    EXPECT_EQ(inst->getfldno(inst, f), f);
    if (p.level != inst && c.group < kFirstSuperField) {
      EXPECT_EQ(inst->getfldno(p.level, c.group), f);
    }
  }
  EXPECT_EQ(inst->getfldlocp(0).inst, inst);
  EXPECT_EQ(inst->getfldno(inst->getsuperinst(short{2}), 0), 0);
  // A field the instance does not have.
  EXPECT_EQ(inst->getfldno(inst->getsuperinst(short{2}), 40), -1);

  // Dropping the row: the instance has none of its own again.
  inst->setownfmtcrb(0, 0);
  EXPECT_FALSE(inst->ownsfmtcrb());
  EXPECT_NE(inst->getfmtcrb(), row);
}

TEST_F(InstRow, APlainOwnRowKeepsEveryFieldsMethodsInPlace) {
  inst->setownfmtcrb(1, 0);
  ASSERT_TRUE(inst->ownsfmtcrb());
  const short f = fieldof("own");
  ASSERT_GT(f, 0);
  EXPECT_EQ(fieldof("btn"), 0) << "the plain row holds the class's own fields only";
  const place p = where(inst, f, 0);
  EXPECT_EQ(p.level, inst);
  EXPECT_EQ(p.group, f);
  EXPECT_EQ(inst->getfldlocp(f).inst, inst);

  // A row given by the caller stays the caller's.
  crbtype* mine = nullptr;
  ASSERT_EQ(appfmt::newfmtcrb(kFmtWindow, mine), 0);
  inst->setFmtCrb(mine);
  EXPECT_FALSE(inst->ownsfmtcrb());
  EXPECT_EQ(inst->getfmtcrb(), mine);
  inst->setFmtCrb(nullptr);
  delete mine;
}

TEST_F(InstRow, CreateGivesAFieldACopyOfItsMethodsAtTheTop) {
  inst->setownfmtcrb(1, 1);
  const short btn = fieldof("btn");
  place p = where(inst, btn, 1);
  EXPECT_EQ(p.level, inst);
  ASSERT_GT(p.group, kFirstRuntimeField);
  const short made = p.group;
  // The copy holds the superclass field's method; the field's place now
  // names it, and it maps back to the field.
  str255 name;
  instfmt(wleaf).getseqnname(made, 0, name);
  EXPECT_EQ(name.view(), "$event");
  p = where(inst, btn, 0);
  EXPECT_EQ(p.level, inst);
  EXPECT_EQ(p.group, made);
  EXPECT_EQ(where(inst, btn, 1).group, made) << "made once";
  EXPECT_EQ(inst->getfldno(inst, made), btn);
  seqpt found;
  ASSERT_TRUE(inst->getEventMethod(btn, 300, found, nullptr));
  EXPECT_EQ(found.level, inst);
  EXPECT_EQ(found.group, made);
  // Making the copy does not mark the class changed.
  EXPECT_FALSE(instfmt(wleaf).isaltered());

  // The class methods of a level: a copy in a group of their own.
  method(wmid, "$who", "Return 1");
  superinst* middle = inst->getnext();
  EXPECT_EQ(where(middle, 0, 0).group, 0);
  const short classgroup = where(middle, 0, 1).group;
  ASSERT_GT(classgroup, kFirstRuntimeField);
  EXPECT_EQ(middle->getmethodgroup(), classgroup);
  EXPECT_EQ(where(middle, 0, 0).group, classgroup);
  EXPECT_EQ(instfmt(wmid).getscnt(classgroup), instfmt(wmid).getscnt(0));

  // Closing the instance releases the numbers and the copies.
  inst->forceclose(0);
  EXPECT_FALSE(has(groups(wleaf), made));
  EXPECT_FALSE(has(groups(wmid), classgroup));
}

TEST_F(InstRow, WithoutARowOfItsOwnCreateMakesNoCopy) {
  const short own = fieldof("own");
  const place p = where(inst, own, 1);
  EXPECT_EQ(p.level, inst);
  EXPECT_EQ(p.group, own);
  EXPECT_EQ(inst->getfldno(inst, kFirstRuntimeField + 500), -1) << "a number nobody was given";
}

// A Do-method line with the field prefix, in a method of a field, sends to
// that field of the whole instance: the field's nearest methods answer (a
// subclass's own methods for an inherited field before the superclass's),
// never the class's methods or another field's of the same name.
TEST_F(InstRow, ADoMethodWithTheFieldPrefixReachesTheFieldWhoseMethodRuns) {
  inst->setownfmtcrb(1, 1);
  auto add = [](const fmtref& cls, short group, const char* name, const char* text) {
    storetext(cls.app, cls.cls, group, instfmt(cls).getscnt(group), name, text, {{"p", kNumber}, {"r", kNumber}},
              1);
  };
  const char* click = "do $methodfield.$twice (p+1) into r\nReturn r";
  add(wbase, 1, "$twice", "Return p*2");  // btn
  add(wbase, 1, "$click", click);
  add(wleaf, 1, "$twice", "Return p*10");  // own
  add(wleaf, 1, "$click", click);
  // txt: the click is the superclass's, the answer wmid's own for the field.
  add(wbase, 2, "$twice", "Return p*100");
  add(wbase, 2, "$click", click);
  add(wmid, kFirstSuperField + 1, "$twice", "Return p*1000");
  add(wleaf, 0, "$twice", "Return -1");  // the class's method of that name
  const struct {
    const char* field;
    double p;
    double expected;
  } cases[] = {
      {"btn", 3, 8}, {"btn", -3, -4}, {"own", 3, 40}, {"txt", 1, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const short f = fieldof(c.field);
    ASSERT_GT(f, 0);
    fldval p, name, result;
    p.setnum(c.p, 0);
    fldval* parms[] = {&p};
    name.setchar(str255("$click", kCsetNative), 0);
    EXPECT_TRUE(inst->customattrib(nullptr, f, &name, 0, nullptr, reinterpret_cast<uchar*>(parms), -1, &result));
    EXPECT_EQ(num(result), c.expected);
  }
}

// Instances named by notation text: a variable holding a reference to an
// instance names it; other text names none.
class InstByNotation : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    threelevels(base, mid, leaf);
    addvar(leaf, 121, "iref", kItemref);
    addvar(leaf, 121, "lowref", kItemref);
    addvar(leaf, 121, "plain");
    inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
    refer("iref", inst);
    refer("lowref", inst->getnext());
  }
  void refer(const char* var, superinst* level) {
    crbtype* row = vtGetcrb(classloc(leaf), 121);
    short n = 0;
    ASSERT_TRUE(row && row->getrdef()->findname(str255(var, kCsetNative), n, 1));
    fldval* v = nullptr;
    row->getfvalp(n, v, 1);
    ASSERT_NE(v, nullptr);
    v->setitemref(tqiAppinst::make(level), 1);
  }
  appinst* lookup(const char* text, fmtty& type) {
    return appinst::notationfind(classloc(leaf), str255(text, kCsetNative), type);
  }

  fmtref base, mid, leaf;
  appinst* inst = nullptr;
};

TEST_F(InstByNotation, AVariableReferringToAnInstanceNamesIt) {
  fmtty type = -1;
  EXPECT_EQ(lookup("iref", type), inst);
  EXPECT_EQ(type, kFmtObject);
  // Text that names no top level, does not parse whole, or would call.
  for (const char* text : {"lowref", "plain", "nothing", "iref)", "", "iref.$who()", "$cinst"}) {
    SCOPED_TRACE(text);
    type = -1;
    EXPECT_EQ(lookup(text, type), nullptr);
    EXPECT_EQ(type, -1);
  }
  threadGMvars::current().errcode = 0;

  // find: by name first, then (asked) by notation for the class type.
  str255 text("iref", kCsetNative);
  EXPECT_EQ(appinst::find(kFmtObject, classloc(leaf), text, 0), nullptr);
  EXPECT_EQ(appinst::find(kFmtObject, classloc(leaf), text, 1), inst);
  EXPECT_EQ(appinst::find(kFmtWindow, classloc(leaf), text, 1), nullptr);
  // A private instance of another task is not found that way either.
  appinst* task = new appinst(addclass("job", kFmtTask), nullptr, nullptr, 0, nullptr);
  auto* hidden = new appinst(leaf, nullptr, nullptr, 0, task);
  hidden->setprivate(true);
  refer("iref", hidden);
  EXPECT_EQ(appinst::find(kFmtObject, classloc(leaf), text, 1), nullptr);
  threadGMvars::current().errcode = 0;
}

// A class is found from a name whose value is a reference to a class item,
// or to method 0 of one of its method sets (the set's number given back);
// a reference to another method, a value that is no reference, or text
// that does not resolve whole, finds nothing.
TEST_F(InstByNotation, APathToAClassItemNamesTheClass) {
  addvar(leaf, 121, "mref", kItemref);
  addvar(leaf, 121, "mref1", kItemref);
  crbtype* row = vtGetcrb(classloc(leaf), 121);
  auto store = [&](const char* var, tqitemref* item) {
    short n = 0;
    ASSERT_TRUE(row && row->getrdef()->findname(str255(var, kCsetNative), n, 1));
    fldval* v = nullptr;
    row->getfvalp(n, v, 1);
    v->setitemref(item, 1);
  };
  store("iref", tqiAppfmt::make(classloc(leaf), mid, kFmtObject, nullptr, 0));
  store("mref", tqiAppfmtproc::make(classloc(leaf), base, 0, 0, nullptr, nullptr, 0));
  store("mref1", tqiAppfmtproc::make(classloc(leaf), base, 0, 1, nullptr, nullptr, 0));
  auto find = [&](const char* text, fmtref& ref, short& type, short& number) {
    type = -1;
    return ref.notationfind(classloc(leaf), str255(text, kCsetNative), leaf.app, &type, &number, nullptr);
  };
  fmtref ref;
  short type = 0, number = 0;
  ASSERT_TRUE(find("iref", ref, type, number));
  EXPECT_EQ(ref.app, mid.app);
  EXPECT_EQ(ref.cls, mid.cls);
  EXPECT_EQ(type, kFmtObject);
  EXPECT_EQ(number, -1);
  ASSERT_TRUE(find("mref", ref, type, number));
  EXPECT_EQ(ref.app, base.app);
  EXPECT_EQ(ref.cls, base.cls);
  EXPECT_EQ(type, 20);
  EXPECT_EQ(number, 0);
  for (const char* text : {"mref1", "plain", "nothing", "iref)", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(find(text, ref, type, number));
    EXPECT_EQ(ref.app, leaf.app);
    EXPECT_EQ(ref.cls, 0);
    EXPECT_EQ(number, -1);
  }
  threadGMvars::current().errcode = 0;
}

}  // namespace
}  // namespace libtest
