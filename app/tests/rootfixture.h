#pragma once
// What the tests of the root's groups and of its preferences and modes
// items share: the application shell over a fresh configuration store, a
// host library whose classes run method text, and the class variables that
// text leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/qmain.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/valpass.h"
#include "engine/tests/progfolder.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "library/tests/libfixture.h"

namespace roottest {

// What a method leaves in the runner class's variables.
struct vars {
  double n = 0, code = 0;
  std::string s, msg;
};

class rootfx : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    // The whole application object, as the program makes it: the runtime
    // layer methods reach (grtime) is this test's, and ends with it.
    app = std::make_unique<qmain>();
    // The thread starts in the built-in task, whatever an earlier test left.
    threadGMvars::current().curtask = appinst::builtintask;
    host = make("host.lbs");
    // Each test starts with no object of an earlier one.
    EXPECT_EQ(referencedobjects().size(), 0u) << "objects made by reference in an earlier test";
  }
  void TearDown() override {
    // Tasks a test opened in the host library go with it: a later test's
    // host may take the same address and would see them in its groups.
    appinst::closeall(host.get(), 1, 0);
    app->closeallapp(1, 1);
    app->sweepclosed(1);
    dfClose(nullptr);
    host->close();
    host.reset();
    app.reset();
    threadGMvars::current().curtask = nullptr;
    libenginefx::TearDown();
    // An object made by reference ($newref) belongs to no value: it lives
    // until a method deletes it through a reference, as in the program.
    // What the test left goes with it, once every value that could hold an
    // object is gone.
    for (objectinst* object : referencedobjects()) delete object;
  }

  // The object instances a reference was ever made to.
  static std::vector<objectinst*> referencedobjects() {
    std::vector<objectinst*> out;
    appinst* at = nullptr;
    while (appinst::next(at, static_cast<uchar>(0)))
      if (auto* object = dynamic_cast<objectinst*>(at); object != nullptr && object->referenced()) out.push_back(object);
    return out;
  }

  // A library file in the test's folder, closed again; with a start-up
  // task that counts its runs in "ran" when asked.
  std::string newlib(const std::string& name, bool withstartup = false) {
    auto lib = make(name);
    if (withstartup) {
      int32_t cls = 0;
      EXPECT_EQ(classdir(lib.get()).insert(str255("Startup_Task", kCsetNative), kFmtTask, cls), 0);
      addvar(lib.get(), cls, 121, "ran", kNumber);
      storetext(lib.get(), cls, 0, 0, "$construct", "set ran to ran+1");
      fldval v;
      v.setchar(str255("Startup_Task", kCsetNative), 0);
      EXPECT_EQ(lib->setmisc(36, v, 1), 0);
    }
    lib->close();
    return path(name);
  }
  static double ran(tqappfile* lib) {
    int32_t cls = 0;
    fmtty type = 0;
    if (!classdir(tqappfileStd::openstore(lib)).find(str255("Startup_Task", kCsetNative), cls, type, 1, 1)) return -1;
    crbtype* row = vtGetcrb(classloc(lib, cls), 121);
    if (!row) return 0;
    fldval v;
    row->getfval(1, 127, 255, v);
    return v.getlong();
  }

  // A new class of the host library.
  int32_t newclass(const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), type, cls), 0) << name;
    return cls;
  }
  // A class item of the host library's class cls, as the root's groups
  // make them.
  fldval classitem(int32_t cls, fmtty type) {
    locptype at;
    at.setfref(host.get(), 0);
    fldval v;
    v.setitemref(shellclasses().makeclassitem(at, fmtref{host.get(), cls}, type), 1);
    return v;
  }

  // The value of class variable n of the host library's class cls; empty
  // while the class has no row of variables.
  fldval classvalue(int32_t cls, short n) {
    fldval v;
    if (crbtype* row = vtGetcrb(classloc(host.get(), cls), 121)) row->getfval(n, 127, 255, v);
    return v;
  }

  // Runs method text in a new class of the host library with the class
  // variables r (an item reference), n, code, s, msg and lst (a list). A
  // code class: its instance belongs to the current task and runs in it
  // (an object's would belong to the built-in task). The method may have
  // local variables (none of them parameters), the class a superclass of
  // the host library and another type.
  vars run(const std::string& text, const std::vector<std::pair<const char*, ffttype>>& locals = {},
           const char* super = nullptr, fmtty type = kFmtCode) {
    return runin(runner(super, type), text, locals);
  }
  // The same in a class runner made, which may have other methods; an
  // object local variable may be given its class (classes).
  vars runin(int32_t cls, const std::string& text, const std::vector<std::pair<const char*, ffttype>>& locals = {},
             const std::vector<std::pair<const char*, const char*>>& classes = {}) {
    storetext(host.get(), cls, 0, 0, "$construct", text, locals, 0, classes);
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    const int32_t ident = inst->ident();
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    // A method that closes the instance's task closes the instance too.
    if (appinst::isvalid(inst, ident, 1, 0)) inst->forceclose(0);
    vars out;
    crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
    EXPECT_NE(row, nullptr);
    if (!row) return out;
    fldval v;
    double x = 0;
    short dp = 0;
    row->getfval(2, 127, 255, v);
    v.getnum(x, dp);
    out.n = x;
    row->getfval(3, 127, 255, v);
    v.getnum(x, dp);
    out.code = x;
    row->getfval(4, 127, 255, v);
    out.s = libtest::textval(v);
    row->getfval(5, 127, 255, v);
    out.msg = libtest::textval(v);
    return out;
  }
  // A new class of the host library with the class variables r, n, code,
  // s, msg and lst; of another type and with a superclass when asked.
  int32_t runner(const char* super = nullptr, fmtty type = kFmtCode) {
    int32_t cls = 0;
    const std::string name = "runner" + std::to_string(++runs);
    EXPECT_EQ(classdir(host.get()).insert(str255(name.c_str(), kCsetNative), type, cls), 0);
    if (super != nullptr) {
      fldval v;
      v.setbinary(kBinary, reinterpret_cast<const uchar*>(super), static_cast<int32_t>(std::string(super).size()), 0);
      EXPECT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
    }
    addvar(host.get(), cls, 121, "r", kItemref);
    addvar(host.get(), cls, 121, "n", kNumber);
    addvar(host.get(), cls, 121, "code", kNumber);
    addvar(host.get(), cls, 121, "s", kCharacter);
    addvar(host.get(), cls, 121, "msg", kCharacter);
    addvar(host.get(), cls, 121, "lst", kList);
    return cls;
  }
  // The script builder's message for method text in a class with the
  // variables run gives (empty when every line builds): for lines the
  // tokeniser refuses. The method may have local variables.
  std::string buildmessage(const std::string& text, const std::vector<std::pair<const char*, ffttype>>& locals = {}) {
    std::string t = text;
    for (char& ch : t)
      if (ch == '\n') ch = '\r';
    const fmtref ref{host.get(), runner()};
    seqnrec source;
    if (!locals.empty()) {
      short err = 0;
      source.locvars = new rdeftype(err);
      short n = 0;
      for (const auto& [vname, vtype] : locals) {
        source.locvars->setname(++n, str255(vname, kCsetNative));
        finfotype info;
        info.type = vtype;
        source.locvars->setfinfo(n, info);
      }
    }
    fmtref temp;
    str255 message;
    instfmt::buildscript(host.get(), kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                         static_cast<int32_t>(t.size()), temp, message, &ref, locals.empty() ? nullptr : &source,
                         nullptr, 0, 0);
    if (temp.app) instfmt::release(temp);
    return std::string(message.view());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp())
      out.emplace_back(lib->getinternalname().view());
    return out;
  }
  static std::string quoted(const std::string& s) { return "'" + s + "'"; }
  // The open task of that name, or null.
  static appinst* taskof(const char* name) {
    appinst* task = nullptr;
    for (appinst* at = nullptr; appinst::next(at, static_cast<fmtty>(kInstTask), 0);) {
      str255 text;
      at->getname(text);
      if (text.view() == name) task = at;
    }
    return task;
  }

  static fldval num(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  // The numbered IDE operation with answer set to start first, so that a
  // result the operation leaves alone shows as that value.
  fldval& opfrom(int32_t number, std::vector<fldval> more, fldval& answer, int32_t start) {
    answer.setlong(start);
    ideop(number, std::move(more), answer);
    return answer;
  }
  // Asks the modes item for the numbered IDE operation with the further
  // values, from outside any method at the host library (so that what it
  // pushes waits); answer gets its result.
  void ideop(int32_t number, std::vector<fldval> more, fldval& answer) {
    tqiRootmodes modes(nullptr, 177, nullptr);
    locptype loc;
    loc.setfref(host.get(), 0);
    fldval tool, n;
    tool.setconstant(879);
    n.setlong(number);
    std::vector<fldval*> array{&tool, &n};
    for (fldval& p : more) array.push_back(&p);
    valpasstype vp(&modes, loc, reinterpret_cast<uchar*>(array.data()), -static_cast<int32_t>(array.size()));
    EXPECT_TRUE(modes.value1(177, 0, 0, vp, answer));
  }

  enginetest::progfolder folder{"root"};
  std::unique_ptr<qappn> app;
  std::unique_ptr<tqappfileStd> host;
  int runs = 0;
};

// A new slot of the data file named name, whose records hold one field of
// that name, type and length; its number, 0 when it could not be made.
inline int32_t newslot(tqdbase* db, const char* name, const char* field, ffttype type, int32_t length = 0) {
  short err = 0;
  rdeftype def(err);
  finfotype t;
  t.type = type;
  t.length = length;
  def.setname(1, str255(field, kCsetNative));
  def.setfinfo(1, t);
  ttrans own;
  str255 slotname(name, kCsetNative);
  tqslot* s = db->newslot(own.trans(), slotname, &def, 0, 0);
  return s != nullptr ? s->number() : 0;
}

}  // namespace roottest
