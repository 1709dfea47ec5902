#pragma once
// What the SQL channel tests share: a library with a class whose methods
// are built from method text and run on the main method stack, class
// variables for values, lists and results, a data file of the test's own
// that the built-in engine logs on to, and the runtime error the methods
// leave. Every channel and group ends with each test.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "data/client.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "data/dmanager.h"
#include "data/tqclf.h"
#include "data/dmclient.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"
#include "sql/channels/sqlchan.h"
#include "sql/tests/bundle/testexternal.h"

namespace chantest {

namespace fs = std::filesystem;

// Records the runtime error the methods leave (code and text).
class errors : public appservice {
 public:
  void seterrcode(int32_t code) override {
    code_ = code;
    text_.clear();
  }
  void seterrcodetext(int32_t code, const strxxx& text) override {
    code_ = code;
    text_.assign(text.view());
  }
  int32_t geterrcode() override { return code_; }
  int32_t code_ = 0;
  std::string text_;
};

class chanfx : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    before = setappservice(&err);
    short e = 0;
    lib = make("chan.lbs", 0, &e);
    ASSERT_EQ(e, 0);
    lib->setcuruser(0);
    classdir dir(lib.get());
    ASSERT_EQ(dir.insert(libtest::nm("Host"), kFmtCode, host), 0);
    for (const char* n : {"n", "m", "k"}) addvar(lib.get(), host, 121, n, kNumber);
    for (const char* n : {"s", "t", "u", "path"}) addvar(lib.get(), host, 121, n, kCharacter);
    addvar(lib.get(), host, 121, "b", kBinary);
    addvar(lib.get(), host, 121, "lst", kList);
    datafile = path("engine.df");
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(datafile.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
    setchars("path", datafile);
  }
  void TearDown() override {
    termremote();
    if (lib) lib->close();
    lib.reset();
    setappservice(before);
    libenginefx::TearDown();
  }

  locptype here() const { return classloc(lib.get(), host); }

  // Runs method text in class Host; the error the method ended with (0
  // none) and, when asked, the flag after it.
  int32_t run(const std::string& text, bool* flag = nullptr) {
    const short m = instfmt(fmtref{lib.get(), host}).getscnt(0);
    storetext(lib.get(), host, 0, m, "$m" + std::to_string(m), text);
    auto* s = new tqcSeqn(fmtref{lib.get(), host}, 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 message;
    fldval result;
    threadGMvars::current().flag = 0;
    err.code_ = 0;
    err.text_.clear();
    mainStack->exec1(s, &result, code, message);
    lastmessage.assign(message.view());
    if (flag) *flag = threadGMvars::current().flag != 0;
    return code >= 100000 ? code - 100000 : code;
  }
  // Runs text that must end without an error and with the flag true.
  void ok(const std::string& text) {
    bool flag = false;
    EXPECT_EQ(run(text, &flag), 0) << text << "\n" << lastmessage;
    EXPECT_TRUE(flag) << text << "\n" << err.code_ << " " << err.text_;
  }

  // Runs calculations (which leave the flag alone): no error.
  void calc(const std::string& text) { EXPECT_EQ(run(text), 0) << text << "\n" << lastmessage; }

  // The class variables.
  fldval var(const char* name) {
    fldfnxn ref;
    EXPECT_TRUE(tqclientnames::findname(here(), str255(name, kCsetNative), ref, 0)) << name;
    fldval v;
    dmcGetfval(ref, 127, 255, v);
    return v;
  }
  void setvar(const char* name, fldval& v) {
    fldfnxn ref;
    ASSERT_TRUE(tqclientnames::findname(here(), str255(name, kCsetNative), ref, 0)) << name;
    crbtype* row = vtGetcrb(here(), 121);
    ASSERT_NE(row, nullptr);
    row->putfval(ref.xn, v);
  }
  void setchars(const char* name, const std::string& s) {
    fldval v;
    sqlsetchars(v, s);
    setvar(name, v);
  }
  std::string chars(const char* name) {
    fldval v = var(name);
    return sqlchars(v);
  }
  double number(const char* name) {
    fldval v = var(name);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  // The list a list variable holds itself (not a copy).
  lsttype* listof(const char* name) {
    fldfnxn ref;
    EXPECT_TRUE(tqclientnames::findname(here(), str255(name, kCsetNative), ref, 0)) << name;
    crbtype* row = vtGetcrb(here(), 121);
    fldval* v = nullptr;
    if (row) row->getfvalp(ref.xn, v, 1);
    return v ? v->getlist(0, 1, 0) : nullptr;
  }
  // The lines of a list variable, each line's cells joined by "|".
  std::vector<std::string> lines(const char* name) {
    std::vector<std::string> out;
    fldval v = var(name);
    lsttype* l = v.getlist(0, 1, 0);
    if (!l) return out;
    for (int32_t i = 1; i <= l->linecnt(); ++i) {
      std::string line;
      for (short c = 1; c <= l->colcnt(); ++c) {
        fldval cell;
        l->getcval(i, c, 127, 255, cell);
        if (c > 1) line += "|";
        line += cell.isnull() ? "NULL" : sqlchars(cell);
      }
      out.push_back(line);
    }
    return out;
  }

  // Declares a file class of the library (number fn) with fields of a
  // name and type, in memory mode (no data file): the names method text
  // and SQL text can name.
  void declarefile(int32_t fn, const char* name, const std::vector<std::pair<const char*, ffttype>>& fields) {
    short e = 0;
    rdeftype def(e);
    short n = 0;
    for (const auto& [field, type] : fields) {
      ++n;
      def.setname(n, str255(field, kCsetNative));
      finfotype info;
      info.type = type;
      info.length = type == kCharacter ? 40 : 0;
      def.setfinfo(n, info);
    }
    locptype at;
    at.app = lib.get();
    const str255 nm(name, kCsetNative);
    ASSERT_TRUE(vtSetfileno(at, fn, nm, &def));
    ASSERT_EQ(dmcSetfileno(at, fn, nm, kDmdMemory, nullptr, 0), 0);
    tqclf* c = dmcFindclf(at, fn);
    ASSERT_NE(c, nullptr);
    c->setffmt(new rdeftype(&def, e));
  }

  // The lines that start the built-in engine on the test's data file.
  std::string logon() const {
    return "sql start {ZMSQL}\nsql host {[path]}\nsql logon\n";
  }

  errors err;
  appservice* before = nullptr;
  std::unique_ptr<tqappfileStd> lib;
  int32_t host = 0;
  std::string datafile;
  std::string lastmessage;
};

// The tests' SQL external as a bundle of an externals folder of the
// test's own (name TESTEXT), held loaded by the test so that its state
// outlives the program's use of it; and bundles that are no external.
class externalfx : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    externals = dir / "externals";
    std::filesystem::create_directories(externals);
    setexternalsfolder(externals.string());
    const fs::path bundle = addbundle("TESTEXT");
    std::filesystem::copy_file(ZEMRA_TEST_EXTERNAL, bundle / "TESTEXT.so");
    module = ::dlopen((bundle / "TESTEXT.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto get = reinterpret_cast<testextstate* (*)()>(::dlsym(module, "testext"));
    ASSERT_NE(get, nullptr);
    ext = get();
    *ext = testextstate{};
  }
  void TearDown() override {
    chanfx::TearDown();
    setexternalsfolder("");
    if (module) ::dlclose(module);
  }
  // A bundle folder (name.bundle) marked as an SQL external.
  fs::path addbundle(const std::string& name, bool marked = true) {
    const fs::path b = externals / (name + ".bundle");
    std::filesystem::create_directories(b);
    std::ofstream(b / "Info.strings") << (marked ? "SQLExternal = yes\n" : "\n");
    return b;
  }
  std::string start() const { return "sql start {TESTEXT}\nsql logon\n"; }

  fs::path externals;
  void* module = nullptr;
  testextstate* ext = nullptr;
};

}  // namespace chantest

