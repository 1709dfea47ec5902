// The methods of a class seen as a whole: standard names of field methods by
// class type, the whole-class check, a method's opening comments, class
// methods run as custom attributes, and the list of client methods over a
// superclass chain. The fields of the classes come from a library fake.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/calc/calchead.h"
#include "engine/calc/tokens.h"
#include "engine/method/aparr.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tstack.h"
#include "library/instance.h"

namespace {

using flowtest::FlowFixture;
using flowtest::local;

// Fields of classes as a library store would answer them.
struct fieldsfake : classlibrary {
  struct fields {
    std::vector<std::string> first, second;
    std::map<short, int32_t> owners;  // field -> (level << 16) + group
  };
  std::map<int32_t, fields> classes;
  std::vector<int32_t> saved;

  short fieldcount(tqappfile*, int32_t cls, uchar second) override {
    auto it = classes.find(cls);
    if (it == classes.end()) return 0;
    return static_cast<short>(second ? it->second.second.size() : it->second.first.size());
  }
  void fieldname(tqappfile*, int32_t cls, short n, strxxx& name) override {
    name.clear();
    auto it = classes.find(cls);
    if (it == classes.end()) return;
    const auto& list = n > 8192 ? it->second.second : it->second.first;
    const size_t i = static_cast<size_t>(n > 8192 ? n - 8193 : n - 1);
    if (i < list.size()) name.assign(str255(list[i].c_str(), kCsetNative));
  }
  int32_t methodowner(tqappfile*, int32_t cls, short n) override {
    auto it = classes.find(cls);
    if (it != classes.end()) {
      auto o = it->second.owners.find(n);
      if (o != it->second.owners.end()) return o->second;
    }
    return n;
  }
  int16_t save(tqappfile*, int32_t cls) override {
    saved.push_back(cls);
    return 0;
  }
};

std::string attname(short att) {
  str255 n;
  attnums::getanumtext(att, n);
  return std::string(n.view());
}

class FieldMethods : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    previouslib = setclasslibrary(&fake);
  }
  void TearDown() override {
    setclasslibrary(previouslib);
    FlowFixture::TearDown();
  }

  // A class of a type with fields of the given names.
  fmtref makeclass(int32_t cls, short type, std::vector<std::string> first = {},
                   std::vector<std::string> second = {}) {
    EXPECT_EQ(instfmt::newclass(&lib, cls, type, str255(("c" + std::to_string(cls)).c_str(), kCsetNative)), 0);
    fake.classes[cls].first = std::move(first);
    fake.classes[cls].second = std::move(second);
    return fmtref{&lib, cls};
  }

  // Names methods 0.. of a group (an empty text leaves a slot unnamed but
  // holding one line, so that it is not empty).
  void methods(const fmtref& cls, short g, const std::vector<std::string>& names) {
    instfmt v(cls);
    for (size_t i = 0; i < names.size(); ++i) {
      const short n = static_cast<short>(i);
      v.insert(g, n);
      v.setsqnum(g, n);
      seqnrec rec;
      ASSERT_TRUE(rec.block.alloc(8));
      rec.block.setused(4);
      rec.size = 4;
      ASSERT_EQ(v.setseqnrec(rec, 0), 0);
      ASSERT_EQ(v.setseqnname(str255(names[i].c_str(), kCsetNative)), 0);
    }
  }

  std::string name(const fmtref& cls, short g, short n) {
    str255 s;
    instfmt(cls).getseqnname(g, n, s);
    return std::string(s.view());
  }

  fieldsfake fake;
  classlibrary* previouslib = nullptr;
};

// ---------------------------------------------------------------- standard names

TEST_F(FieldMethods, TheClassTypeGivesTheStandardNameOfAFieldsFirstMethod) {
  struct row {
    short type;
    short att;
  };
  const row rows[] = {{2, 300}, {5, 300}, {8, 300}, {33, 300}, {3, 789},
                      {1, 0},   {6, 0},   {7, 0},   {32, 0},   {4, 0}};
  int32_t cls = 100;
  for (const row& r : rows) {
    EXPECT_EQ(instfmt::stdfldprocattrib(r.type), r.att) << r.type;
    const fmtref ref = makeclass(++cls, r.type, {"f1"});
    instfmt v(ref);
    v.setsqnum(0, 7);
    // A field without methods needs the name and the first order position.
    EXPECT_EQ(v.checkfldproc(1, false), r.att != 0) << r.type;
    EXPECT_EQ(v.getsqgroup(), 0);
    EXPECT_EQ(v.getsqnum(), 7);
    if (r.att != 0) {
      EXPECT_EQ(name(ref, 1, 0), attname(r.att)) << r.type;
      EXPECT_FALSE(name(ref, 1, 0).empty());
      EXPECT_EQ(v.getseqnorder(1, 0), 1);
      EXPECT_EQ(v.fastfindname(1, str255(attname(r.att).c_str(), kCsetNative)), 0);
    } else {
      EXPECT_EQ(v.getscnt(1), 0) << r.type;
    }
  }
  EXPECT_EQ(attname(300), "$event");
  EXPECT_EQ(attname(789), "$print");
}

TEST_F(FieldMethods, OnlyAFieldWithoutANamedMethodOrBeingAddedGetsTheName) {
  const fmtref ref = makeclass(30, 2, {"a", "b", "c", "d"});
  methods(ref, 1, {""});             // one unnamed method: named
  methods(ref, 2, {"mine"});         // one named method: kept
  methods(ref, 3, {"", "other"});    // more than one method: kept
  methods(ref, 4, {"fourth"});
  instfmt v(ref);
  EXPECT_TRUE(v.checkfldproc(1, false));
  EXPECT_FALSE(v.checkfldproc(2, false));
  EXPECT_FALSE(v.checkfldproc(3, false));
  EXPECT_EQ(name(ref, 1, 0), "$event");
  EXPECT_EQ(v.getseqnorder(1, 0), 16384);  // it had a method: no order given
  EXPECT_EQ(name(ref, 2, 0), "mine");
  EXPECT_EQ(name(ref, 3, 0), "");
  // A field being added (above the field count) is named, one within the
  // count only by the rules above.
  EXPECT_TRUE(v.checkfldproc(5, true));
  EXPECT_EQ(name(ref, 5, 0), "$event");
  EXPECT_FALSE(v.checkfldproc(4, true));
  EXPECT_EQ(name(ref, 4, 0), "fourth");
  // Groups that are not fields of the first list get no standard name.
  EXPECT_FALSE(v.checkfldproc(0, false));
  EXPECT_FALSE(v.checkfldproc(8193, false));
}

TEST_F(FieldMethods, CheckFieldMethodsRenamesEveryFieldsFirstMethodThroughASoundIndex) {
  const fmtref ref = makeclass(31, 3, {"a", "b", "c"});
  methods(ref, 1, {"one"});
  methods(ref, 3, {"three", "extra"});
  instfmt v(ref);
  // Field 1's index is damaged: it holds field 3's items.
  handle wrong;
  ASSERT_TRUE(v.getprocindex(3, wrong, false));
  v.setprocindex(1, wrong);
  wrong.alloc(0);
  v.checkfieldmethods();
  EXPECT_EQ(name(ref, 1, 0), "$print");
  EXPECT_EQ(v.getscnt(2), 0);
  EXPECT_EQ(name(ref, 3, 0), "$print");
  EXPECT_EQ(name(ref, 3, 1), "extra");
  EXPECT_EQ(v.fastfindname(1, str255("$print", kCsetNative)), 0);
  EXPECT_EQ(v.fastfindname(1, str255("three", kCsetNative)), kNoMethod);
  EXPECT_EQ(v.fastfindname(3, str255("three", kCsetNative)), kNoMethod);
  EXPECT_EQ(v.fastfindname(3, str255("extra", kCsetNative)), 1);
  // A class type without a standard name is left alone.
  const fmtref code = makeclass(32, 7, {"a"});
  methods(code, 1, {"keep"});
  instfmt(code).checkfieldmethods();
  EXPECT_EQ(name(code, 1, 0), "keep");
}

TEST_F(FieldMethods, CheckSeqnNameNumbersUnnamedMethodsFromOne) {
  str255 word;
  rstr(22319, word, kCsetNative);
  const std::string base = std::string(word.view()) + " ";
  EXPECT_EQ(base, "method ");
  const fmtref ref = makeclass(33, 2, {"a"});
  methods(ref, 0, {"", "keep", ""});
  methods(ref, 1, {"", ""});
  struct row {
    short g, n;
    std::string want;
  };
  const row rows[] = {
      {0, 0, base + "1"},  // group 0 is no field: numbered
      {0, 1, "keep"},      // a named method keeps its name
      {0, 2, base + "3"},
      {1, 0, "$event"},    // method 0 of a field: the standard name
      {1, 1, base + "2"},
  };
  instfmt v(ref);
  for (const row& r : rows) {
    v.setsqnum(r.g, r.n);
    v.checkseqnname();
    EXPECT_EQ(name(ref, r.g, r.n), r.want) << r.g << "," << r.n;
    EXPECT_EQ(v.fastfindname(r.g, str255(r.want.c_str(), kCsetNative)), r.n) << r.want;
  }
  // A code class has no standard name: its field methods are numbered too.
  const fmtref code = makeclass(34, 7, {"a"});
  methods(code, 1, {""});
  instfmt c(code);
  c.setsqnum(1, 0);
  c.checkseqnname();
  EXPECT_EQ(name(code, 1, 0), base + "1");
  // No current method: nothing happens.
  c.setsqnum(1, 600);
  c.checkseqnname();
  EXPECT_EQ(c.getscnt(1), 1);
}

// ---------------------------------------------------------------- the whole-class check

TEST_F(FieldMethods, CheckRebuildsDamagedAndEmptyIndexesAndSavesWhenAsked) {
  const fmtref ref = makeclass(40, 2, {"a", "b"}, {"s1", "s2"});
  methods(ref, 0, {"alpha", "beta"});
  methods(ref, 1, {"gamma"});
  methods(ref, 2, {""});
  methods(ref, 8193, {"", ""});     // superclass field without a named method
  methods(ref, 8194, {"", "kept"});
  instfmt v(ref);
  // Group 0's index is well formed but wrong (group 1's items); group 1's
  // stored value holds nothing.
  handle wrong;
  ASSERT_TRUE(v.getprocindex(1, wrong, false));
  v.setprocindex(0, wrong);
  wrong.alloc(0);
  v.setprocindex(1, handle());
  EXPECT_EQ(v.fastfindname(0, str255("alpha", kCsetNative)), kNoMethod);
  EXPECT_EQ(v.fastfindname(0, str255("beta", kCsetNative)), kNoMethod);

  EXPECT_EQ(v.check(false), 0);
  EXPECT_TRUE(fake.saved.empty());
  EXPECT_EQ(v.fastfindname(0, str255("alpha", kCsetNative)), 0);
  EXPECT_EQ(v.fastfindname(0, str255("beta", kCsetNative)), 1);
  EXPECT_EQ(v.fastfindname(0, str255("gamma", kCsetNative)), kNoMethod);
  EXPECT_EQ(v.fastfindname(1, str255("gamma", kCsetNative)), 0);
  // The lone unnamed method of field 2 is named.
  EXPECT_EQ(name(ref, 2, 0), "$event");
  // The superclass field whose methods have no names loses them; the other
  // keeps its methods.
  EXPECT_EQ(v.getscnt(8193), 0);
  EXPECT_EQ(v.getscnt(8194), 2);
  EXPECT_EQ(v.fastfindname(8194, str255("kept", kCsetNative)), 1);

  EXPECT_EQ(v.check(true), 0);
  EXPECT_EQ(fake.saved, std::vector<int32_t>{40});
  // Without a library store the save says so.
  setclasslibrary(nullptr);
  EXPECT_EQ(v.check(true), kErrNoClassStore);
  setclasslibrary(&fake);
  // A class that does not exist has nothing to check.
  EXPECT_EQ(instfmt(fmtref{&lib, 999}).check(true), 0);
}

TEST_F(FieldMethods, CheckKeepsTheLocalVariablesAndLinesOfEveryMethod) {
  ASSERT_EQ(storetext(0, "set a to p*2\nreturn a", {{"p", kNumber, 1}, {"q", kNumber, 0}}), "");
  instfmt v(ref);
  v.setsqnum(0, 0);
  const uchar* before = nullptr;
  int32_t n1 = 0;
  ASSERT_TRUE(v.getseqncomms(before, n1));
  const std::vector<uchar> lines(before, before + n1);
  // A run holds the definition it started with: the check stores a new one
  // and leaves the held one as it was.
  const std::shared_ptr<const rdeftype> held = v.sharelocvars();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(v.check(false), 0);
  EXPECT_EQ(held->fldcnt(), 2);
  v.setsqnum(0, 0);
  const uchar* after = nullptr;
  int32_t n2 = 0;
  ASSERT_TRUE(v.getseqncomms(after, n2));
  EXPECT_EQ(std::vector<uchar>(after, after + n2), lines);
  rdeftype* def = v.getlocvars();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->fldcnt(), 2);
  short fn = 0;
  EXPECT_TRUE(def->findname(str255("q", kCsetNative), fn, 1));
  EXPECT_EQ(fn, 2);
  // The method still runs with its parameter.
  fldval two;
  two.setnum(21, 0);
  fldval* values[] = {&two};
  valpasstype vp(nullptr, cloc, reinterpret_cast<uchar*>(values), -1);
  fldval result;
  int16_t err = 0;
  fldval nm;
  nm.setchar(str255("$twice", kCsetNative), 0);
  v.setsqnum(0, 0);
  ASSERT_EQ(v.setseqnname(str255("$twice", kCsetNative)), 0);
  EXPECT_TRUE(v.customattrib(nullptr, nullptr, 0, 0, &nm, 0, 0, 0, vp, result, err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(num("a"), 42);
}

// ---------------------------------------------------------------- comments

using methodtext::commenttext;

TEST_F(FieldMethods, CommentsAreTheOpeningCommentLinesUnderAHeading) {
  ASSERT_EQ(storetext(0, "# first note\n# second note\nset a to 1\n# not opening"), "");
  ASSERT_EQ(storetext(1, "set a to 1\n# later"), "");
  instfmt v(ref);
  struct row {
    short n;
    bool heading;
    std::vector<std::string> want;
  };
  const row rows[] = {
      {0, false, {"first note", "second note"}},
      {0, true, {"methods of flow", "first note", "second note"}},
      {1, false, {}},
      {1, true, {"methods of flow"}},
      {5, true, {"methods of flow"}},  // no such method
      {5, false, {}},
  };
  for (const row& r : rows) {
    seqnrec1 out;
    v.getComments(0, r.n, r.heading, out);
    std::vector<std::string> got;
    for (short i = 1; i <= out.getccnt(); ++i) got.push_back(commenttext(cloc, out, i));
    for (std::string& s : got)
      while (!s.empty() && s.back() == ' ') s.pop_back();
    EXPECT_EQ(got, r.want) << r.n << (r.heading ? " with heading" : "");
  }
  // A view of no class has no heading.
  seqnrec1 out;
  instfmt().getComments(0, 0, true, out);
  EXPECT_EQ(out.getccnt(), 0);
}

// ---------------------------------------------------------------- custom attributes

struct testinst : appinst {};

class CustomAttributes : public FieldMethods {
 protected:
  void SetUp() override {
    FieldMethods::SetUp();
    savedcount = threadGMvars::current().customcnt;
    threadGMvars::current().customcnt = 0;
    resetvars();
    // 0: counts its runs and answers ten times the count; 1: its variant
    // (second attribute 9, $assign); 2: stored with "()"; 3: by attribute
    // number ($value); 4: a parameter doubled.
    ASSERT_EQ(storetext(0, "set a to a+1\nreturn a*10"), "");
    ASSERT_EQ(storetext(1, "set b to b+1\nreturn 7"), "");
    ASSERT_EQ(storetext(2, "set c to c+1\nreturn 8"), "");
    ASSERT_EQ(storetext(3, "set d to d+1\nreturn 9"), "");
    ASSERT_EQ(storetext(4, "return p*2", {{"p", kNumber, 1}}), "");
    const char* names[] = {"$count", "$count.$assign", "$bare()", "$value", "$twice"};
    instfmt v(ref);
    for (short i = 0; i < 5; ++i) {
      v.setsqnum(0, i);
      ASSERT_EQ(v.setseqnname(str255(names[i], kCsetNative)), 0);
    }
  }
  void TearDown() override {
    threadGMvars::current().customcnt = savedcount;
    FieldMethods::TearDown();
  }

  // A call by name (null: by number) with the given parameters.
  bool call(const char* nm, short att, short mode, short op, valpasstype& vp, fldval& result, int16_t& err) {
    fldval name;
    if (nm) name.setchar(str255(nm, kCsetNative), 0);
    return instfmt(ref).customattrib(nullptr, &inst, 0, 0, nm ? &name : nullptr, att, mode, op, vp, result, err);
  }
  bool call(const char* nm, short att, short mode, short op, fldval& result, int16_t& err) {
    valpasstype vp(nullptr, cloc, nullptr, 0);
    return call(nm, att, mode, op, vp, result, err);
  }

  testinst inst;
  int16_t savedcount = 0;
};

TEST_F(CustomAttributes, ModesRunOrTestThePlainMethodOrItsVariant) {
  struct row {
    const char* name;
    short mode, op;
    bool handled;
    int32_t result;  // -1: not looked at
    double a, b;     // the runs counted afterwards
  };
  const row rows[] = {
      {"$count", 0, 0, true, 10, 1, 0},    // run
      {"$count", 11, 0, true, 1, 1, 0},    // test the plain method: nothing runs
      {"$count", 9, 11, true, 1, 1, 0},    // test the variant
      {"$count", 10, 0, true, 1, 1, 0},
      {"$count", 9, 0, true, 0, 1, 0},     // the variant without a parameter list: not run
      {"$nosuch", 0, 0, false, -1, 1, 0},  // no such method
      {"$nosuch", 11, 0, false, -1, 1, 0},
      {"$twice", 9, 11, false, -1, 1, 0},  // no variant
      {"$count", 5, 0, false, -1, 1, 0},   // a mode that is no custom call
      {"$count", 0, 3, false, -1, 1, 0},
      {"$count", 0, 0, true, 20, 2, 0},    // runs again
  };
  for (const row& r : rows) {
    fldval result;
    int16_t err = 0;
    EXPECT_EQ(call(r.name, 0, r.mode, r.op, result, err), r.handled) << r.name << " " << r.mode << "," << r.op;
    EXPECT_EQ(err, 0);
    if (r.result >= 0) {
      EXPECT_EQ(result.getlong(), r.result) << r.name << " " << r.mode << "," << r.op;
    }
    EXPECT_EQ(num("a"), r.a) << r.name << " " << r.mode << "," << r.op;
    EXPECT_EQ(num("b"), r.b);
  }
  // The variant runs when a parameter list is given.
  fldval result;
  int16_t err = 0;
  valpasstype empty(nullptr, cloc, nullptr, valpasstype::kEmptyList);
  EXPECT_TRUE(call("$count", 0, 9, 0, empty, result, err));
  EXPECT_EQ(result.getlong(), 7);
  EXPECT_EQ(num("b"), 1);
  EXPECT_EQ(threadGMvars::current().customcnt, 0);
}

TEST_F(CustomAttributes, AMethodStoredWithParenthesesRunsOnlyWithAParameterList) {
  fldval result;
  int16_t err = 0;
  EXPECT_TRUE(call("$bare", 0, 0, 0, result, err));
  EXPECT_EQ(result.getlong(), 0);
  EXPECT_EQ(num("c"), 0);
  valpasstype empty(nullptr, cloc, nullptr, valpasstype::kEmptyList);
  EXPECT_TRUE(call("$bare", 0, 0, 0, empty, result, err));
  EXPECT_EQ(result.getlong(), 8);
  EXPECT_EQ(num("c"), 1);
}

TEST_F(CustomAttributes, ByAttributeNumberAndWithParameters) {
  fldval result;
  int16_t err = 0;
  // Without a name, attribute numbers up to 59 are never custom.
  EXPECT_FALSE(call(nullptr, 59, 0, 0, result, err));
  EXPECT_TRUE(call(nullptr, 796, 0, 0, result, err));
  EXPECT_EQ(result.getlong(), 9);
  EXPECT_EQ(num("d"), 1);
  EXPECT_FALSE(call(nullptr, 795, 0, 0, result, err));
  fldval x;
  x.setnum(21, 0);
  fldval* values[] = {&x};
  valpasstype vp(nullptr, cloc, reinterpret_cast<uchar*>(values), -1);
  EXPECT_TRUE(call("$twice", 0, 0, 0, vp, result, err));
  EXPECT_EQ(err, 0);
  double got = 0;
  short dp = 0;
  result.getnum(got, dp);
  EXPECT_EQ(got, 42);
  // The call's message names the attribute and the name it was made with.
  tqitemref* item = nullptr;
  fldval* value = nullptr;
  short a1 = -1, a2 = -1;
  vp.getmessage(item, value, a1, a2);
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 0);
  EXPECT_NE(value, nullptr);
}

TEST_F(CustomAttributes, NestingBeyondTheLimitIsError1065AndRunsNothing) {
  ASSERT_EQ(maxcustomcnt, 30);
  fldval result;
  int16_t err = 0;
  threadGMvars::current().customcnt = 29;
  EXPECT_TRUE(call("$count", 0, 0, 0, result, err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(threadGMvars::current().customcnt, 29);
  threadGMvars::current().customcnt = 30;
  result.setlong(-5);
  EXPECT_TRUE(call("$count", 0, 0, 0, result, err));
  EXPECT_EQ(err, 1065);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(result.getlong(), -5);
  EXPECT_EQ(threadGMvars::current().customcnt, 30);
  // Tests are not limited: they answer at any depth.
  EXPECT_TRUE(call("$count", 0, 11, 0, result, err));
  EXPECT_EQ(err, 0);
  str255 text;
  rstr(1065, text);
  EXPECT_FALSE(text.empty());
}

TEST_F(CustomAttributes, AnErrorOfTheMethodIsGivenBack) {
  ASSERT_EQ(storetext(5, "set a to 1\nraise error 1234,'broken'\nset a to 2"), "");
  instfmt v(ref);
  v.setsqnum(0, 5);
  ASSERT_EQ(v.setseqnname(str255("$fails", kCsetNative)), 0);
  fldval result;
  int16_t err = 0;
  EXPECT_TRUE(call("$fails", 0, 0, 0, result, err));
  EXPECT_EQ(err, 1234);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(threadGMvars::current().customcnt, 0);
}

// A command of a thread stack that makes one call.
struct callprobe : tqcmd {
  explicit callprobe(std::function<void()> f) : tqcmd(32), work(std::move(f)) {}
  void exec() override {
    work();
    delete this;
  }
  std::function<void()> work;
};

class CustomAttributesOnThreads : public CustomAttributes {
 protected:
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    CustomAttributes::TearDown();
  }
};

TEST_F(CustomAttributesOnThreads, AWindowClassMethodCalledOnAThreadStackRunsOnTheMainStack) {
  // The same method in a window class and in the code class.
  ASSERT_EQ(storetext(7, "return 5"), "");
  seqnrec1 rec;
  instfmt(ref).getseqnrec1(0, 7, rec);
  const fmtref win = makeclass(60, 2);
  for (const fmtref& cls : {win, ref}) {
    instfmt v(cls);
    const short n = cls.cls == ref.cls ? 7 : 0;
    v.insert(0, n);
    v.setsqnum(0, n);
    ASSERT_EQ(v.setseqnrec(rec, 1), 0);
    ASSERT_EQ(v.setseqnname(str255("$five", kCsetNative)), 0);
  }
  struct outcome {
    bool handled = false;
    int16_t err = -1;
    int32_t value = 0;
    int16_t count = -1;
  };
  outcome fromwin, fromcode;
  auto call = [this](const fmtref& cls, outcome& o) {
    return new callprobe([this, cls, &o] {
      valpasstype vp(nullptr, cloc, nullptr, 0);
      fldval name;
      name.setchar(str255("$five", kCsetNative), 0);
      fldval result;
      o.handled = instfmt(cls).customattrib(nullptr, nullptr, 0, 0, &name, 0, 0, 0, vp, result, o.err);
      o.value = result.getlong();
      o.count = threadGMvars::current().customcnt;
    });
  };
  CFGterminate();  // the defaults: five stacks
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  ASSERT_NE(tqcTstack::threadedPush(call(win, fromwin), 0, 0), nullptr);
  ASSERT_NE(tqcTstack::threadedPush(call(ref, fromcode), 0, 0), nullptr);
  // The main event loop runs what the thread stacks hand it, until no
  // stack has work left.
  eventloop(nullptr);
  tqcTstack::runStacks();
  for (const outcome* o : {&fromwin, &fromcode}) {
    EXPECT_TRUE(o->handled);
    EXPECT_EQ(o->err, 0);
    EXPECT_EQ(o->value, 5);
    EXPECT_EQ(o->count, 0);
  }
}

// ---------------------------------------------------------------- client methods

TEST_F(FieldMethods, ClientMethodsListFollowsFieldsUpTheSuperclassChain) {
  const fmtref base = makeclass(50, 7, {"shared"});
  const fmtref sub = makeclass(51, 7, {"own", "shared"});
  lib.setsuperclass(51, 50);
  // Field 2 of the subclass is inherited: its methods are at level 1.
  fake.classes[51].owners[2] = (1 << 16) + 1;
  methods(sub, 0, {"alpha", "beta", ""});
  methods(sub, 1, {"go()"});
  methods(base, 0, {"$value.$name"});
  methods(base, 1, {"press", "quiet"});
  instfmt s(sub), b(base);
  for (short n : {0, 2}) s.setClientExec(0, n, true);  // the unnamed one is left out
  s.setClientExec(1, 0, true);
  b.setClientExec(0, 0, true);
  b.setClientExec(1, 0, true);

  lsttype* list = nullptr;
  ASSERT_EQ(s.makeClientMethodsList(list), 0);
  ASSERT_NE(list, nullptr);
  qlist out(list);
  EXPECT_EQ(out.colcnt(), 4);  // first and last level, then one list per level
  ASSERT_EQ(out.linecnt(), 3);

  struct expect {
    std::string name;
    int32_t att1, att2, lineno, group;
  };
  // The lines of the list of one level in a cell (empty when none).
  auto level = [&](int32_t line, short col) {
    std::vector<expect> got;
    fldval v;
    out.getcval(line, col, kList, 0, v);
    lsttype* l = v.getlist(0, 1, 0);
    if (l == nullptr) return got;
    qlist q(l);
    EXPECT_EQ(q.colcnt(), 10);
    for (int32_t i = 1; i <= q.linecnt(); ++i) {
      fldval c;
      expect e;
      q.getcval(i, 1, kCharacter, 0, c);
      str255 t;
      c.getchar(t, 0);
      e.name = std::string(t.view());
      q.getcval(i, 7, kInteger, 0, c);
      e.att1 = c.getlong();
      q.getcval(i, 8, kInteger, 0, c);
      e.att2 = c.getlong();
      q.getcval(i, 9, kInteger, 0, c);
      e.lineno = c.getlong();
      q.getcval(i, 10, kInteger, 0, c);
      e.group = c.getlong();
      got.push_back(e);
    }
    return got;
  };
  auto cell = [&](int32_t line, short col) {
    fldval v;
    out.getcval(line, col, kInteger, 0, v);
    return v.getlong();
  };
  auto same = [](const std::vector<expect>& a, const std::vector<expect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].name != b[i].name || a[i].att1 != b[i].att1 || a[i].att2 != b[i].att2 ||
          a[i].lineno != b[i].lineno || a[i].group != b[i].group)
        return false;
    return true;
  };
  // Line 1: the class methods of both levels.
  EXPECT_EQ(cell(1, 1), 0);
  EXPECT_EQ(cell(1, 2), 1);
  EXPECT_TRUE(same(level(1, 3), {{"alpha", 0, 0, 1, 0}}));
  EXPECT_TRUE(same(level(1, 4), {{"$value", 796, 1, 1, 0}}));
  // Line 2: field 1 is the subclass's own field: the walk ends there, "()"
  // is dropped from the name.
  EXPECT_EQ(cell(2, 1), 0);
  EXPECT_EQ(cell(2, 2), 0);
  EXPECT_TRUE(same(level(2, 3), {{"go", 0, 0, 1, 1}}));
  EXPECT_TRUE(level(2, 4).empty());
  // Line 3: field 2's methods come from the superclass's field of that name.
  EXPECT_EQ(cell(3, 1), 1);
  EXPECT_EQ(cell(3, 2), 1);
  EXPECT_TRUE(level(3, 3).empty());
  EXPECT_TRUE(same(level(3, 4), {{"press", 0, 0, 1, 1}}));

  // Columns 3 and 4 of a level's line: the method's lines and local
  // variables.
  fldval v;
  out.getcval(1, 3, kList, 0, v);
  qlist l1(v.getlist(0, 1, 0));
  fldval linesval;
  l1.getcval(1, 3, kBinary, 0, linesval);
  s.setsqnum(0, 0);
  const uchar* p = nullptr;
  int32_t n = 0;
  ASSERT_TRUE(s.getseqncomms(p, n));
  EXPECT_EQ(linesval.getbinlen(), n);
  out = qnil;
}

TEST_F(FieldMethods, ClientMethodsListOfAClassWithoutClientMethodsHasNoLines) {
  const fmtref only = makeclass(52, 7, {"f"});
  methods(only, 0, {"plain"});
  lsttype* list = nullptr;
  ASSERT_EQ(instfmt(only).makeClientMethodsList(list), 0);
  qlist out(list);
  EXPECT_EQ(out.linecnt(), 0);
  EXPECT_EQ(out.colcnt(), 3);
  // A superclass chain that comes back to a class ends there.
  lib.setsuperclass(52, 52);
  EXPECT_EQ(instfmt(only).makeClientMethodsList(list), 0);
  lib.setsuperclass(52, 0);
  out = qnil;
}

}  // namespace
