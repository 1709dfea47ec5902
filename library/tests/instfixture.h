#pragma once
// A library file with classes made for the instance tests: classes of a
// type with a superclass, class and instance variables, and methods built
// from text; and readers and writers of variable values.
// Every instance left at the end of a test is closed without destruct.

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "library/tests/libfixture.h"
#include "library/tqiappinst.h"

namespace libtest {

class InstFixture : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    threadGMvars::current().curtask = nullptr;
    threadGMvars::current().errcode = 0;
    lib = make("shop.lib");
    ASSERT_TRUE(lib->isopen());
  }
  void TearDown() override {
    // Instances left open go without their destruct methods (closing an
    // object leaves it to its owner, so objects are deleted outright).
    appinst* at = nullptr;
    while (appinst::next(at, static_cast<uchar>(0))) {
      if (auto* object = dynamic_cast<objectinst*>(at))
        delete object;
      else
        at->forceclose(0);
      at = nullptr;
    }
    threadGMvars::current().curtask = nullptr;
    if (lib) lib->close();
    lib.reset();
    libenginefx::TearDown();
  }

  static locptype classloc(const fmtref& cls) { return libenginefx::classloc(cls.app, cls.cls); }

  // A list of one object column of that name with lines lines, each
  // holding a new object of cls.
  static lsttype* objectlist(const char* column, const fmtref& cls, int32_t lines) {
    short err = 0;
    auto* def = new rdeftype(err);
    finfotype type;
    type.type = kObject;
    def->setfinfo(1, type);
    def->setname(1, str255(column, kCsetNative));
    auto* list = new lsttype(listVariable, def, 1, 0, err);
    EXPECT_EQ(err, 0);
    for (int32_t k = 1; k <= lines; ++k) {
      int32_t line = k;
      EXPECT_EQ(list->insline(line), 0);
      fldval cell;
      cell.setobject(new objectinst(cls, nullptr, nullptr), 1);
      list->putcval(k, 1, cell);
    }
    return list;
  }

  // Runs a method of an instance with the parameters given.
  static fldval sendto(appinst* inst, const char* name, std::vector<fldval> parms = {}) {
    std::unique_ptr<tqiCustomatt> item(tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>(name),
                                                          static_cast<int32_t>(std::strlen(name)),
                                                          tqiAppinst::make(inst), 0));
    return askitem(item.get(), inst->getloc(), 0, 0, 0, std::move(parms), true, nullptr);
  }

  // A class of a type; with super, the class of that name is its superclass.
  fmtref addclass(const std::string& name, fmtty type, const std::string& super = "") {
    classdir dir(lib.get());
    int32_t n = 0;
    EXPECT_EQ(dir.insert(str255(name.c_str(), kCsetNative), type, n), 0) << name;
    if (!super.empty()) setsuper(fmtref{lib.get(), n}, super);
    return fmtref{lib.get(), n};
  }
  // The object classes leaf < mid < base.
  void threelevels(fmtref& base, fmtref& mid, fmtref& leaf) {
    base = addclass("base", kFmtObject);
    mid = addclass("mid", kFmtObject, "base");
    leaf = addclass("leaf", kFmtObject, "mid");
  }
  // The methods of cls name the task variables of the task class of that
  // name (its design task).
  void setdesigntask(const fmtref& cls, const std::string& task) {
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(task.data()), static_cast<int32_t>(task.size()), 0);
    EXPECT_EQ(classdir(lib.get()).setinfo(cls.cls, 13, v), 0);
  }
  void setsuper(const fmtref& cls, const std::string& super) {
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
    EXPECT_EQ(classdir(lib.get()).setinfo(cls.cls, 9, v), 0);
  }
  // A variable of a class (121 class, 126 instance).
  static void addvar(const fmtref& cls, int32_t fileno, const char* name, ffttype type = kNumber) {
    libenginefx::addvar(cls.app, cls.cls, fileno, name, type);
  }
  // A class method of a name built from text (the next method of the
  // class), with number local variables (the first params of them
  // parameters).
  static void method(const fmtref& cls, const std::string& name, const std::string& text,
                     const std::vector<const char*>& locals = {}, short params = 1) {
    std::vector<std::pair<const char*, ffttype>> typed;
    for (const char* l : locals) typed.emplace_back(l, kNumber);
    storetext(cls.app, cls.cls, 0, instfmt(cls).getscnt(0), name, text, typed, params);
  }

  // A variable's value in a row of values of a definition (null: none).
  static fldval valuein(crbtype* row, const char* name) {
    fldval v;
    if (row == nullptr || row->getrdef() == nullptr) return v;
    short n = 0;
    if (!row->getrdef()->findname(str255(name, kCsetNative), n, 1)) return v;
    row->getfval(n, 127, 255, v);
    return v;
  }
  static double num(fldval v) {
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  // The owner lets go of an instance: an object is deleted (closing one
  // leaves it to its owner), any other instance is closed.
  static void letgo(appinst* inst) {
    if (auto* object = dynamic_cast<objectinst*>(inst))
      object->deleteOrReuse();
    else
      inst->forceclose(0);
  }
  static double classnum(const fmtref& cls, const char* name) { return num(valuein(vtGetcrb(classloc(cls), 121), name)); }
  static void setclassnum(const fmtref& cls, const char* name, double x) {
    crbtype* row = vtGetcrb(classloc(cls), 121);
    short n = 0;
    ASSERT_TRUE(row && row->getrdef()->findname(str255(name, kCsetNative), n, 1)) << name;
    fldval v;
    v.setnum(x, 0);
    row->putfval(n, v);
  }
  static fldval instval(superinst* level, const char* name) { return valuein(level ? level->getivars() : nullptr, name); }
  static void setinstval(superinst* level, const char* name, fldval v) {
    crbtype* row = level->getivars();
    short n = 0;
    ASSERT_TRUE(row && row->getrdef()->findname(str255(name, kCsetNative), n, 1)) << name;
    row->putfval(n, v);
  }
  static std::string nameof(appinst* inst) {
    str255 s;
    inst->getname(s);
    return std::string(s.view());
  }
  // The classes of an instance's levels, top first.
  static std::vector<int32_t> levelclasses(appinst* inst) {
    std::vector<int32_t> out;
    for (superinst* level = inst; level; level = level->getnext()) out.push_back(level->getfref().cls);
    return out;
  }

  std::unique_ptr<tqappfileStd> lib;
};

// An instance of leaf < mid < base, constructed: base has $addup (two
// parameters) and $who (1); mid's $who adds 10 to base's through the next
// level. Messages are sent to it by name with number parameters.
class InstChain : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    threelevels(base, mid, leaf);
    method(base, "$addup", "Return pa+pb", {"pa", "pb"}, 2);
    method(base, "$who", "Return 1");
    method(mid, "$who", "Return 10+$superinst.$who()");
    inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
    inst->construct(inst->getloc(), nullptr, 0, answers.emplace_back(), 0);
  }
  // Runs message name of the instance (or of a level of it) with number
  // parameters.
  fldval send(const char* name, std::vector<double> parms = {}, superinst* to = nullptr) {
    std::vector<fldval> values;
    for (double x : parms) values.emplace_back().setnum(x, 0);
    std::unique_ptr<tqiCustomatt> item(tqiCustomatt::make(
        kCsetNative, reinterpret_cast<const uchar*>(name), static_cast<int32_t>(std::strlen(name)),
        tqiAppinst::make(to ? to : inst), 0));
    return askitem(item.get(), inst->getloc(), 0, 0, 0, std::move(values), true, nullptr);
  }

  fmtref base, mid, leaf;
  appinst* inst = nullptr;
  std::list<fldval> answers;
};

}  // namespace libtest
