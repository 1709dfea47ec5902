#pragma once
// A library with one class, class variables for the results, and helpers
// that store methods in the class and run them on the main method stack,
// from their stored lines or from their fast form: shared by the flow,
// call and error handler tests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/errhandler.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "platform/userbreak.h"

namespace flowtest {

// One method line: command, first field operand (a variable name), the
// main parameter's kind and text, option flags (bit n-1 = option n).
struct mline {
  uint16_t op;
  const char* field = "";
  short kind = 1;
  const char* calc = "";
  uint32_t flags = 0;
};
using method = std::vector<mline>;

// Commands used by the tests.
enum : uint16_t {
  CALC = 1,
  BEGINREV = 10,
  ENDREV = 11,
  UNTILNEVER = 14,
  IFFLAG = 20,
  IFNOTFLAG = 21,
  IF = 22,
  ELSEIF = 25,
  ELSE = 26,
  ENDIF = 27,
  REPEAT = 28,
  UNTIL = 31,
  WHILE = 34,
  ENDWHILE = 35,
  LEAVE = 36,
  CYCLE = 37,
  QUIT = 41,
  CANCEL = 44,
  CALL = 76,
  SETRETURN = 77,
  FOR = 169,
  ENDFOR = 172,
  SWITCH = 174,
  CASE = 175,
  DEFAULT = 176,
  ENDSWITCH = 177,
  LEAVESWITCH = 178,
  ADDHANDLER = 468,
  REMOVEHANDLER = 469,
  RAISE = 480,
  GOON = 481,
  REPORT = 482,
  RETRY = 483,
  DOMETHOD = 496,
  CALLREF = 497,
};

inline mline calc(const char* var, const char* text) { return {CALC, var, 1, text, 0}; }
inline mline cond(uint16_t op, const char* text) { return {op, "", 1, text, 0}; }
inline mline bare(uint16_t op) { return {op, "", 1, "", 0}; }
inline mline list(uint16_t op, short kind, const char* text, const char* var = "") { return {op, var, kind, text, 0}; }

// The class variables every test method can use: numbers a to f, i, j, k, n,
// and the character variable s.
inline const char* const kNumberVars[] = {"a", "b", "c", "d", "e", "f", "i", "j", "k", "n"};

// A local variable of a test method: name, type and parameter number (0:
// not a parameter).
struct local {
  const char* name;
  ffttype type;
  short parm;
  short subtype = 0;
};

// A method stack of another thread as far as the commands can tell.
class otherstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 1; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 0; }
};

class FlowFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kClass = 7;

  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }

  void SetUp() override {
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
    made = mainStack == nullptr;
    stacksStart();
    // Calculations read and write variables through the thread's transaction.
    savedtrans = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = &trans;
    ASSERT_EQ(instfmt::newclass(&lib, kClass, kClassTypeCode, str255("flow", kCsetNative)), 0);
    ref = fmtref{&lib, kClass};
    cloc.app = &lib;
    cloc.cls = kClass + locptype::kClassBase;
    for (const char* n : kNumberVars) addclassvar(n, kNumber, 0);
    addclassvar("s", kCharacter, 0);
    addclassvar("small", kInteger, kShortint);
    addclassvar("lst", kList, 0);
    addclassvar("yes", kBoolean, 0);
    addclassvar("fl", kNumber, kFloatdp);
    addclassvar("big", kInteger, kLongint);
    threadGMvars::current().errcode = 0;
  }

  void TearDown() override {
    tqFastseqn::releaseall(ref);
    mainStack->forceclear();
    gstack->forceclear();
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->activeHandlers->unregisterall();
    mainStack->handlersInUse = 0;
    altstack = nullptr;
    instfmt::closeapp(&lib);
    threadDMvars::current().curlist = fldfnxn();
    vtReset();
    threadDMvars::current().currtrans = savedtrans;
    if (made) stacksEnd();
    // Before the calculation engine first started nothing was installed:
    // the engine installs these once, at its first start, so they stay.
    setdmcservice(previousdmc ? previousdmc : namesdmcservice());
    setclientservice(previous ? previous : namesclientservice());
  }

  void addclassvar(const char* name, ffttype type, short sub) { addvarat(cloc, 121, name, type, sub); }
  // A variable of file `file` (121 the class's, 127 a run's local ones) at a location.
  void addvarat(const locptype& at, int32_t file, const char* name, ffttype type, short sub) {
    str255 n(name, kCsetNative);
    finfotype info;
    info.type = type;
    info.subtype = sub;
    info.length = type == kCharacter ? 100 : 0;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(at, file, 0, 0, n, info, fieldno, renamed), 0) << name;
  }

  // Names method m of the class's own methods.
  void name(short m, const char* n) {
    instfmt cls(ref);
    cls.setsqnum(0, m);
    ASSERT_EQ(cls.setseqnname(str255(n, kCsetNative)), 0);
  }

  fldfnxn varref(const locptype& at, const char* name) {
    fldfnxn r;
    EXPECT_TRUE(tqclientnames::findname(at, str255(name, kCsetNative), r, 0)) << name;
    return r;
  }

  // Encodes the lines of a method at a location (where their names are
  // found) into a method record.
  void encode(const method& lines, const locptype& at, seqnrec1& rec) {
    rec = qnil;
    short n = 0;
    for (const mline& m : lines) {
      ++n;
      sqctype1 l(m.op);
      if (m.field[0] != 0) {
        fldfnxn r = varref(at, m.field);
        l.setsqfd(at, r);
      }
      if (m.calc[0] != 0) {
        int32_t es = 0, ee = 0;
        const std::string text = m.calc;
        EXPECT_EQ(l.toksqs(0, at, m.kind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size()), es, ee),
                  0)
            << "line " << n << ": " << text;
      }
      for (short f = 1; f <= 8; ++f)
        if (m.flags & (1u << (f - 1))) l.setsqfl(f);
      uchar changed = 0;
      ASSERT_EQ(rec.setsqc(n, l, changed), 0) << "line " << n;
    }
    rec.checksqlen();
  }

  // Stores a method as method number m of the class's own methods. Local
  // variables (name, type, parameter number) are declared first, so that
  // the lines can name them.
  void store(short m, const method& lines, const std::vector<local>& locals = {}) {
    tqFastseqn::release(ref, 0, m);
    tqcSeqn scratch(ref, 0, m);
    locptype at = cloc;
    at.seqn = &scratch;
    at.flags = 1;
    for (const local& v : locals) {
      str255 n(v.name, kCsetNative);
      finfotype info;
      info.type = v.type;
      info.length = v.type == kCharacter ? 100 : 0;
      short fieldno = 0;
      uchar renamed = 0;
      ASSERT_EQ(tqclientnames::addlocvar(at, 127, 0, 0, n, info, fieldno, renamed), 0) << v.name;
    }
    seqnrec1 rec;
    encode(lines, at, rec);
    if (!locals.empty()) {
      rdeftype* def = vtGetffmt(at, 127, 0);
      ASSERT_NE(def, nullptr);
      for (const local& v : locals) {
        short fn = 0;
        ASSERT_TRUE(def->findname(str255(v.name, kCsetNative), fn, 1));
        def->setparmno(fn, v.parm, 0);
      }
      short err = 0;
      rec.locvars = new rdeftype(def, err);
      ASSERT_EQ(err, 0);
    }
    instfmt cls(ref);
    while (cls.getscnt(0) <= m) ASSERT_GE(cls.insert(0, cls.getscnt(0)), 0);
    cls.setsqnum(0, m);
    ASSERT_EQ(cls.setseqnrec(rec, 1), 0);
  }

  // Builds method text (lines separated by newlines) with the script
  // builder, against the class's variables and the given local variables,
  // and stores the lines as method number m of the class's own methods.
  // The builder's message is answered (empty when every line built).
  std::string storetext(short m, const std::string& text, const std::vector<local>& locals = {}) {
    std::string t = text;
    for (char& ch : t)
      if (ch == '\n') ch = '\r';
    seqnrec source;
    if (!locals.empty()) {
      short err = 0;
      source.locvars = new rdeftype(err);
      short n = 0;
      for (const local& v : locals) {
        ++n;
        source.locvars->setname(n, str255(v.name, kCsetNative));
        finfotype info;
        info.type = v.type;
        info.subtype = v.subtype;
        info.length = v.type == kCharacter ? 100 : 0;
        source.locvars->setfinfo(n, info);
        source.locvars->setparmno(n, v.parm, 0);
      }
    }
    fmtref temp;
    str255 message;
    const int16_t r = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                           static_cast<int32_t>(t.size()), temp, message, &ref,
                                           locals.empty() ? nullptr : &source, nullptr, 0, 0);
    EXPECT_EQ(r, 0) << std::string(message.view());
    if (r != 0) return std::string(message.view());
    seqnrec1 rec;
    instfmt built(temp);
    built.getseqnrec1(0, 0, rec);
    instfmt::release(temp);
    tqFastseqn::release(ref, 0, m);
    instfmt cls(ref);
    while (cls.getscnt(0) <= m) EXPECT_GE(cls.insert(0, cls.getscnt(0)), 0);
    cls.setsqnum(0, m);
    EXPECT_EQ(cls.setseqnrec(rec, 1), 0);
    return std::string(message.view());
  }

  // Runs method m on the main stack to its end. The reported error code
  // (0: none; engine errors are reported as the thread's error code, which
  // carries 100000 more) is answered as the command's code; its text is
  // kept in lasttext.
  int32_t run(short m, bool fast) {
    auto* s = new tqcSeqn(ref, 0, m);
    s->optimise = fast ? 1 : 0;
    mainStack->push(s);
    int32_t code = 0;
    lasttext.clear();
    mainStack->exec1(nullptr, nullptr, code, lasttext);
    return code >= 100000 ? code - 100000 : code;
  }

  // Makes the class variable lst a list of n lines, the given ones selected,
  // and the thread's current list.
  lsttype* makelist(int32_t n, std::initializer_list<int32_t> selected) {
    short err = 0;
    auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    EXPECT_EQ(err, 0);
    fldval lv;
    lv.setlist(fresh, 1, 0);
    fldfnxn r = varref(cloc, "lst");
    EXPECT_EQ(vtPutfval(r, lv, 0), 0);
    fldval* held = nullptr;
    EXPECT_TRUE(vtGetfvalp(r, held, 1));
    lsttype* list = held ? held->getlist(0, 1, 0) : nullptr;
    if (list == nullptr) return nullptr;
    for (int32_t i = 0; i < n; ++i) {
      int32_t line = 0;
      EXPECT_EQ(list->insline(line), 0);
    }
    for (int32_t k : selected) list->selline(k, 1, 0);
    threadDMvars::current().curlist = r;
    return list;
  }

  // Class variables: numbers 0 and s empty.
  void resetvars() {
    for (const char* n : kNumberVars) setnum(n, 0);
    setnum("fl", 0);
    setnum("big", 0);
    fldfnxn r = varref(cloc, "s");
    fldval v;
    v.setchar(qnil, 0);
    dmcPutfval(r, v);
  }
  void setnum(const char* name, double x) { setnumat(cloc, name, x); }
  double num(const char* name) { return numat(cloc, name); }
  // The same for a variable found at another location (a run's local one).
  void setnumat(const locptype& at, const char* name, double x) {
    fldfnxn r = varref(at, name);
    fldval v;
    v.setnum(x, 0);
    EXPECT_EQ(dmcPutfval(r, v), 0);
  }
  double numat(const locptype& at, const char* name) {
    fldfnxn r = varref(at, name);
    fldval v;
    EXPECT_EQ(dmcGetfval(r, 127, 255, v), 0);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  std::string text(const char* name) {
    fldfnxn r = varref(cloc, name);
    fldval v;
    EXPECT_EQ(dmcGetfval(r, 127, 255, v), 0);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }

  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
  tqtrans trans;
  tqtrans* savedtrans = nullptr;
  bool made = false;
  tqappfile lib;
  fmtref ref;
  locptype cloc;
  str255 lasttext;
};

}  // namespace flowtest
