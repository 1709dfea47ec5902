// The stored form of instances: object instances written with every level
// and read back with their variables (by name, also after the class's
// variables were reordered), without running their construct methods, and
// what is made when the class, its library or its superclass is no longer
// what the row names.

#include <string>
#include <vector>

#include "library/objectinst.h"
#include "library/tests/instfixture.h"
#include "library/tqiappfmt.h"

namespace libtest {
namespace {

class InstStore : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    base = addclass("base", kFmtObject);
    sub = addclass("sub", kFmtObject, "base");
    addvar(base, 126, "ib");
    addvar(sub, 126, "a");
    addvar(sub, 126, "b", kCharacter);
    addvar(sub, 121, "made");
    method(sub, "$construct", "Set made to made+1\nSet a to 1\nSet b to 'two'");
    method(sub, "$poke", "Set a to a+1");
  }

  // A constructed instance of sub with ib set to 3, as stored bytes.
  std::vector<uchar> written(uchar withClass = 0) {
    appinst* inst = new objectinst(sub, nullptr, nullptr);
    fldval result;
    EXPECT_TRUE(inst->construct(inst->getloc(), nullptr, 0, result, 0));
    fldval v;
    v.setnum(3, 0);
    setinstval(inst->getnext(), "ib", v);
    crbtype* row = inst->todisk(withClass);
    row->recunset(0, 0);
    hptr at;
    int32_t len = 0;
    row->getrec(at, len);
    std::vector<uchar> bytes(at.address(), at.address() + len);
    EXPECT_EQ(inst->getdisklen(withClass), len);
    delete row;
    letgo(inst);
    return bytes;
  }
  static appinst* readback(const std::vector<uchar>& bytes) {
    threadGMvars::current().errcode = 0;
    return appinst::makefromdisk(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  }
  // Replaces the instance variables of a class with these, in this order.
  static void replacevars(const fmtref& cls, const std::vector<std::pair<const char*, ffttype>>& vars) {
    short err = 0;
    auto* changed = new rdeftype(err);
    short n = 0;
    for (const auto& [name, type] : vars) {
      ++n;
      changed->setname(n, str255(name, kCsetNative));
      finfotype info;
      info.type = type;
      info.length = type == kCharacter ? 100 : 0;
      changed->setfinfo(n, info);
    }
    ASSERT_EQ(instfmt(cls).instvarput(changed, 1, 1), 0);
    vtFfmtchanged(classloc(cls), 126);
  }
  static std::string text(fldval v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }

  fmtref base, sub;
};

TEST_F(InstStore, AnInstanceReadBackHasItsLevelsAndVariablesAndIsNotConstructedAgain) {
  const std::vector<uchar> bytes = written();
  EXPECT_EQ(classnum(sub, "made"), 1);
  appinst* back = readback(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(dynamic_cast<objectinst*>(back), nullptr);
  EXPECT_EQ(levelclasses(back), (std::vector<int32_t>{sub.cls, base.cls}));
  EXPECT_EQ(num(instval(back, "a")), 1);
  EXPECT_EQ(text(instval(back, "b")), "two");
  EXPECT_EQ(num(instval(back->getnext(), "ib")), 3);
  EXPECT_TRUE(back->getflags() & appinst::kConstructed);
  // Its first message runs the method, not the construct method.
  fldval name;
  name.setchar(str255("$poke", kCsetNative), 0);
  EXPECT_TRUE(back->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(num(instval(back, "a")), 2);
  EXPECT_EQ(classnum(sub, "made"), 1);
  // The same through the object instance's own stored form (what lists use).
  short err = 0;
  auto* obj = dynamic_cast<objectinst*>(back);
  std::vector<uchar> again(static_cast<size_t>(obj->getdisklen()));
  obj->todisk(again.data());
  objectinst* twice = objectinst::makefromdisk(locptype{}, again.data(), static_cast<int32_t>(again.size()), err);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(num(instval(twice, "a")), 2);
  EXPECT_EQ(num(instval(twice->getnext(), "ib")), 3);
}

// The stored row names its variables: a class whose instance variables were
// reordered, one added and one removed since the row was written gets each
// value in the variable of the same name (by position, "a" would receive
// the value of "b").
TEST_F(InstStore, VariablesAreRestoredByNameAfterTheClassChanged) {
  const std::vector<uchar> bytes = written();
  replacevars(sub, {{"fresh", kNumber}, {"b", kCharacter}, {"a", kNumber}});
  appinst* back = readback(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(num(instval(back, "a")), 1);
  EXPECT_EQ(text(instval(back, "b")), "two");
  EXPECT_EQ(num(instval(back, "fresh")), 0);
}

// A stored row kept while its instance goes and its class loses a variable:
// the instance read back from it, the row and the library each free only
// what is their own.
TEST_F(InstStore, ARowKeptWhileItsClassLosesAVariableIsFreedOnce) {
  const fmtref pair = addclass("pair", kFmtObject);
  addvar(pair, 126, "first", kCharacter);
  addvar(pair, 126, "second", kCharacter);
  appinst* inst = new objectinst(pair, nullptr, nullptr);
  fldval v;
  v.setchar(str255("one", kCsetNative), 0);
  setinstval(inst, "first", v);
  v.setchar(str255("two", kCsetNative), 0);
  setinstval(inst, "second", v);
  crbtype* kept = inst->todisk(0);
  ASSERT_NE(kept, nullptr);
  letgo(inst);
  replacevars(pair, {{"second", kCharacter}});
  kept->recunset(0, 0);
  hptr at;
  int32_t len = 0;
  kept->getrec(at, len);
  appinst* back = appinst::makefromdisk(nullptr, at.address(), len, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(text(instval(back, "second")), "two");
  letgo(back);
  delete kept;
  lib->close();
  lib.reset();
  EXPECT_EQ(appinst::count(), 0);
}

// A copy of an instance takes an item reference variable as the reference
// its source holds: read and stored through, it would refer to nothing.
TEST_F(InstStore, ACopyKeepsWhatAnItemReferenceVariableRefersTo) {
  addvar(sub, 126, "ref", kItemref);
  auto refslot = [](superinst* level) {
    crbtype* row = level->getivars();
    short n = 0;
    if (row == nullptr || !row->getrdef()->findname(str255("ref", kCsetNative), n, 1)) return std::pair<crbtype*, short>{};
    return std::pair{row, n};
  };
  auto referred = [&](superinst* level) {
    const auto [row, n] = refslot(level);
    fldval v;
    if (row != nullptr) row->getfval(n, 127, 255, v, 1);
    tqiAppfmt* cls = v.gettype() == kItemref ? tqiAppfmt::classof(v.getliveitem()) : nullptr;
    return cls != nullptr ? cls->fref().cls : 0;
  };
  auto* inst = new objectinst(sub, nullptr, nullptr);
  const auto [row, n] = refslot(inst);
  ASSERT_NE(row, nullptr);
  fldval v;
  v.setitemref(tqiAppfmt::make(classloc(base), base, kFmtObject, nullptr, 0), 1);
  row->putfval(n, v, 1);
  ASSERT_EQ(referred(inst), base.cls);
  auto* copy = new objectinst(inst);
  EXPECT_EQ(referred(copy), base.cls);
  EXPECT_EQ(referred(inst), base.cls);
  letgo(copy);
  letgo(inst);
}

TEST_F(InstStore, WhatIsMadeWhenTheRowNoLongerFitsItsClasses) {
  const std::vector<uchar> bytes = written();
  {
    // A stored chain shorter than the class's present chain: reading stops
    // at the last stored level.
    const fmtref root = addclass("root", kFmtObject);
    setsuper(base, "root");
    appinst* fresh = new objectinst(sub, nullptr, nullptr);
    EXPECT_EQ(levelclasses(fresh), (std::vector<int32_t>{sub.cls, base.cls, root.cls}));
    appinst* back = readback(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(levelclasses(back), (std::vector<int32_t>{sub.cls, base.cls}));
  }
  {
    // The superclass is now a class of another type: the top level is still
    // made, the error names the stored superclass.
    ASSERT_EQ(classdir(lib.get()).deleet(base.cls), 0);
    addclass("base", kFmtWindow);
    appinst* back = readback(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(levelclasses(back), (std::vector<int32_t>{sub.cls}));
    EXPECT_EQ(threadGMvars::current().errcode, kErrInstNoSuper);
    EXPECT_NE(threadGMvars::current().errtext.view().find("shop.base"), std::string::npos);
  }
  {
    // The library is closed: nothing is made, and the error names the class.
    appinst* at = nullptr;
    while (appinst::next(at, static_cast<uchar>(0))) {
      letgo(at);
      at = nullptr;
    }
    lib->close();
    lib.reset();
    EXPECT_EQ(readback(bytes), nullptr);
    EXPECT_EQ(threadGMvars::current().errcode, kErrInstNotMade);
    EXPECT_NE(threadGMvars::current().errtext.view().find("shop.sub"), std::string::npos);
    threadGMvars::current().errcode = 0;
    EXPECT_EQ(appinst::makefromdisk(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), 0), nullptr);
    EXPECT_EQ(threadGMvars::current().errcode, 0);  // not asked to report
  }
}

TEST_F(InstStore, AClassThatTravelsNeedsACurrentLibrary) {
  // With the class record in the row, reading makes a temporary class in
  // the library of the running method; with no method running there is
  // none, and nothing is made.
  const std::vector<uchar> bytes = written(1);
  EXPECT_EQ(readback(bytes), nullptr);
  EXPECT_EQ(threadGMvars::current().errcode, kErrInstNotMade);
}

TEST_F(InstStore, DamagedStoredBytesMakeNothingOrAnInstanceButNeverCrash) {
  const std::vector<uchar> bytes = written();
  ASSERT_GT(bytes.size(), 20u);
  appinst* whole = readback(bytes);
  ASSERT_NE(whole, nullptr);
  letgo(whole);
  // Every shortened form, and every form with one byte changed.
  int made = 0;
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uchar> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    appinst* back = readback(cut);
    if (back != nullptr) letgo(back);
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uchar> bent = bytes;
    bent[i] ^= 0x5A;
    appinst* back = readback(bent);
    if (back != nullptr) {
      ++made;
      EXPECT_TRUE(appinst::isvalid(back, 0, 1, 0));
      letgo(back);
    }
  }
  // A change inside a variable's value still reads back.
  EXPECT_GT(made, 0);
  EXPECT_EQ(appinst::count(), 0);
}

TEST(InstTempTable, TheTemporaryTableClassNameEndsWithItsMarker) {
  struct row {
    const char* name;
    bool temp;
  };
  const std::string sep(1, static_cast<char>(sepch));
  const row rows[] = {
      {"lib#TEMPTABLE", false},
      {"#TEMPTABLE", false},
      {"x#TEMPTABLEy", false},
  };
  for (const row& r : rows) {
    fmtref cls;
    fmtty type = 0;
    EXPECT_EQ(superinst::isTempTable(str255(r.name, kCsetNative), cls, type), r.temp) << r.name;
  }
  for (const std::string& name : {"lib" + sep + "#TEMPTABLE", sep + "#TEMPTABLE"}) {
    fmtref cls{nullptr, 5};
    fmtty type = 0;
    EXPECT_TRUE(superinst::isTempTable(str255(name.c_str(), kCsetNative), cls, type)) << name;
    EXPECT_EQ(type, kFmtTable);
    EXPECT_EQ(cls.cls, 5);  // no library of that name: unchanged
  }
  fmtref cls;
  fmtty type = 0;
  EXPECT_FALSE(superinst::isTempTable(str255(("lib" + sep + "#TEMPTABLEx").c_str(), kCsetNative), cls, type));
}

}  // namespace
}  // namespace libtest
