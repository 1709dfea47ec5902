// The data manager's variable tables: the built-in definitions of hash
// variables, constants and event parameters, and the rows that hold the
// values of every scope.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/qrtime.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/vartables.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }
str255 s255(const char* p) { return str255(p, kCsetNative); }

std::string fieldname(rdeftype* def, short n) {
  str255 name;
  def->getname(n, name);
  return text(name);
}

finfotype fieldinfo(rdeftype* def, short n) {
  finfotype info;
  def->getfinfo(n, info);
  return info;
}

constexpr int32_t kClass = 3;

class VarTables : public ::testing::Test {
 protected:
  void SetUp() override {
    loc.app = &lib;
    loc.seqn = &run;
    loc.cls = kClass + locptype::kClassBase;
    loc.inst = &inst;
    qrtime::seterrcode(0);
  }
  void TearDown() override { vtReset(); }

  // Adds field n of a scope's definition, creating the definition.
  void define(const locptype& at, int32_t fn, short n, const char* name, ffttype type, short sub = 0,
              int32_t length = 0) {
    rdeftype* def = vtGetffmt(at, fn, 1);
    ASSERT_NE(def, nullptr);
    def->setname(n, s255(name));
    finfotype info;
    info.type = type;
    info.subtype = sub;
    info.length = length;
    def->setfinfo(n, info);
    vtFfmtchanged(at, fn);
  }

  void put(const locptype& at, int32_t fn, short xn, fldval v) {
    fldfnxn ref;
    ref.set(at, fn, xn);
    EXPECT_EQ(vtPutfval(ref, v, 1), 0);
  }
  fldval get(const locptype& at, int32_t fn, short xn, ffttype t = fftAnyChar, short sub = 255) {
    fldfnxn ref;
    ref.set(at, fn, xn);
    fldval v;
    EXPECT_EQ(vtGetfval(ref, t, sub, v), 0);
    return v;
  }
  // A class variable cv holding 1.5 (two places) and a local variable lv
  // holding 2 at loc, and references to them.
  void twovariables(fldfnxn& cv, fldfnxn& lv) {
    define(loc, 121, 1, "cv", kNumber, 2);
    define(loc, 127, 1, "lv", kInteger);
    put(loc, 121, 1, number(1.5, 2));
    put(loc, 127, 1, integer(2));
    cv.set(loc, 121, 1);
    lv.set(loc, 127, 1);
  }
  static fldval number(double x, short dp) {
    fldval v;
    v.setnum(x, dp);
    return v;
  }
  static fldval integer(int32_t x) {
    fldval v;
    v.setlong(x);
    return v;
  }
  static double num(fldval v) {
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  static short places(fldval v) {
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return dp;
  }

  tqappfile lib;
  tqcSeqn run;
  superinst inst;
  locptype loc;
};

}  // namespace

TEST(VarTablesWords, ListsOfNamesSkipEmptyWordsAndCutLongOnes) {
  str15 words[8];
  EXPECT_EQ(vtSplitwords(s255("+ONE++TWO+"), words, 8), 2);
  EXPECT_EQ(text(words[0]), "ONE");
  EXPECT_EQ(text(words[1]), "TWO");
  EXPECT_EQ(vtSplitwords(s255("ABCDEFGHIJKLMNOPQRS+X"), words, 8), 2);
  EXPECT_EQ(text(words[0]), "ABCDEFGHIJKLMN");  // 14 characters
  EXPECT_EQ(text(words[1]), "X");
  EXPECT_EQ(vtSplitwords(s255(""), words, 8), 0);
  EXPECT_EQ(vtSplitwords(s255("+++"), words, 8), 0);
  // More words than room: all are counted, only max are stored.
  EXPECT_EQ(vtSplitwords(s255("A+B+C"), words, 2), 3);
}

TEST(VarTablesBuiltins, HashVariableDefinition) {
  rdeftype* def = vtHashdef();
  struct {
    short n;
    const char* name;
    ffttype type;
    short sub;
  } cases[] = {
      {1, "#1", kNumber, 0},          {60, "#60", kNumber, 0},        {61, "#P", kInteger, 0},
      {62, "#R", kInteger, 0},        {63, "#D", kDate, 1},           {64, "#S1", kCharacter, 0},
      {68, "#S5", kCharacter, 0},     {69, "#KIND1_2", kInteger, 0},  {93, "#CHANGED", kInteger, 0},
      {100, "#T", kDate, kTime},      {101, "#F", kInteger, 0},       {102, "#L", kInteger, 0},
      {103, "#MAXLINES", kInteger, 0}, {108, "#EVTEXT", kCharacter, 0}, {113, "#PI", kNumber, 15},
      {115, "#RADIANS", kBoolean, 0}, {122, "#RECORD", kFieldreference, 0}, {126, "#NULL", kCharacter, 0},
      {127, "#CODE15", kInteger, 0},  {128, "#KEYCHAR", kCharacter, 0}, {137, "#CODE22", kInteger, 0},
      {148, "#CODE26", kInteger, 0},  {150, "#ITEM", kItemref, 0},    {161, "#KIND17", kInteger, 0},
      {231, "#L1", kList, 0},         {238, "#L8", kList, 0},         {240, "#???", kCharacter, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(fieldname(def, c.n), c.name) << c.n;
    const finfotype info = fieldinfo(def, c.n);
    EXPECT_EQ(info.type, c.type) << c.n;
    EXPECT_EQ(info.subtype, c.sub) << c.n;
  }
  EXPECT_EQ(fieldinfo(def, 108).length, 15);
  EXPECT_EQ(fieldinfo(def, 109).length, 30);
  EXPECT_EQ(fieldinfo(def, 126).length, 0);
  EXPECT_EQ(fieldinfo(def, 64).length, finfotype::kMaxVarLength);
  // Numbers between the word lists have no name.
  EXPECT_EQ(fieldname(def, 94), "");
  EXPECT_EQ(fieldname(def, 200), "");
  EXPECT_EQ(fieldname(def, 239), "");
  EXPECT_EQ(def, vtGetffmt(locptype{}, 117, 0));  // one table for 100 to 117 and 124
  EXPECT_EQ(def, vtGetffmt(locptype{}, 124, 0));
}

TEST(VarTablesBuiltins, ConstantAndEventParameterDefinitions) {
  rdeftype* consts = vtConstantdef();
  EXPECT_EQ(consts->fldcnt(), 1767);
  EXPECT_EQ(fieldname(consts, 1), "kFalse");  // the group prefix is not part of the name
  EXPECT_EQ(fieldname(consts, 2), "kTrue");
  EXPECT_EQ(fieldinfo(consts, 2).type, fftConstant);
  EXPECT_EQ(fieldname(consts, 1700), "");  // a number without a constant
  EXPECT_EQ(fieldinfo(consts, 1700).type, fftConstant);

  rdeftype* events = vtEventdef();
  EXPECT_EQ(events->fldcnt(), 99);
  EXPECT_EQ(fieldname(events, 21), "evline");
  str255 desc;
  events->getdesc(21, desc);
  EXPECT_EQ(text(desc), "the line number of the event");
  EXPECT_EQ(fieldinfo(events, 21).type, kFieldreference);
  EXPECT_EQ(fieldname(events, 40), "");  // a number without a parameter
  events->getdesc(40, desc);
  EXPECT_EQ(text(desc), "");
}

TEST_F(VarTables, LocalVariablesHoldValuesThroughDefinitionChanges) {
  define(loc, 127, 1, "a", kInteger);
  define(loc, 127, 2, "b", kNumber, 2);
  put(loc, 127, 1, integer(6));
  put(loc, 127, 2, number(7.125, 3));
  EXPECT_EQ(get(loc, 127, 1).getlong(), 6);
  EXPECT_DOUBLE_EQ(num(get(loc, 127, 2)), 7.13);  // stored with the field's 2 places
  // A field added later: the values stay with their numbers.
  define(loc, 127, 3, "c", kCharacter, 0, 20);
  EXPECT_EQ(get(loc, 127, 1).getlong(), 6);
  put(loc, 127, 3, [] {
    fldval v;
    v.setchar(s255("hello"), 0);
    return v;
  }());
  str255 t;
  get(loc, 127, 3).getchar(t, 0);
  EXPECT_EQ(text(t), "hello");
  // Conversion to the type asked for.
  EXPECT_EQ(get(loc, 127, 1, kCharacter, 0).gettype(), kCharacter);
  // Another run of the method has its own values.
  tqcSeqn other;
  locptype second = loc;
  second.seqn = &other;
  EXPECT_EQ(vtGetcrb(second, 127), nullptr);
  EXPECT_EQ(get(second, 127, 1).getlong(), 0);
  // A pointer to the stored value itself.
  fldfnxn ref;
  ref.set(loc, 127, 1);
  fldval* p = nullptr;
  ASSERT_TRUE(vtGetfvalp(ref, p, 1));
  p->setlong(41);
  EXPECT_EQ(get(loc, 127, 1).getlong(), 41);
  finfotype info;
  ASSERT_TRUE(vtGetftyp(ref, info, nullptr));
  EXPECT_EQ(info.type, kInteger);
}

TEST_F(VarTables, TablesOfEndedOwnersAreGone) {
  locptype at = loc;
  {
    tqcSeqn shortrun;
    at.seqn = &shortrun;
    define(at, 127, 1, "x", kInteger);
    put(at, 127, 1, integer(5));
    EXPECT_NE(vtGetcrb(at, 127), nullptr);
  }
  // A run made later (maybe at the same address) starts empty.
  tqcSeqn later;
  at.seqn = &later;
  EXPECT_EQ(vtGetffmt(at, 127, 0), nullptr);
  // Ending a run drops its tables at once.
  define(loc, 127, 1, "x", kInteger);
  vtEndmethod(&run);
  EXPECT_EQ(vtGetffmt(loc, 127, 0), nullptr);
}

TEST_F(VarTables, InstanceVariablesPerInstanceClassVariablesPerClass) {
  define(loc, 126, 1, "iv", kInteger);
  define(loc, 121, 1, "cv", kInteger);
  superinst second;
  locptype other = loc;
  other.inst = &second;
  put(loc, 126, 1, integer(1));
  put(other, 126, 1, integer(2));
  put(loc, 121, 1, integer(10));
  EXPECT_EQ(get(loc, 126, 1).getlong(), 1);
  EXPECT_EQ(get(other, 126, 1).getlong(), 2);
  EXPECT_EQ(get(other, 121, 1).getlong(), 10);  // one class, one value
  // Instance variables where there is no instance: null, and the runtime is
  // told.
  locptype noinst = loc;
  noinst.inst = nullptr;
  fldval v = get(noinst, 126, 1, kInteger, 0);
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(qrtime::geterrcode(), kErrNoVariableInstance);
  qrtime::seterrcode(0);
  put(noinst, 126, 1, integer(3));
  EXPECT_EQ(qrtime::geterrcode(), kErrNoVariableInstance);
  EXPECT_EQ(get(loc, 126, 1).getlong(), 1);
  // A deleted instance's values are gone with it.
  {
    superinst brief;
    locptype b = loc;
    b.inst = &brief;
    put(b, 126, 1, integer(9));
    EXPECT_EQ(get(b, 126, 1).getlong(), 9);
  }
  superinst fresh;
  locptype f = loc;
  f.inst = &fresh;
  EXPECT_EQ(get(f, 126, 1).getlong(), 0);
}

TEST_F(VarTables, HashVariablesViewedWithDecimalPlaces) {
  put(loc, 100, 5, number(2.345, 3));
  fldval two = get(loc, 103, 5);
  EXPECT_EQ(places(two), 2);
  EXPECT_NEAR(num(two), 2.345, 0.006);
  EXPECT_EQ(places(get(loc, 124, 5)), kFloatdp);
  // Through file 100 the field keeps the places it was last seen with.
  EXPECT_EQ(places(get(loc, 100, 5)), kFloatdp);
  get(loc, 101, 5);
  EXPECT_EQ(places(get(loc, 100, 5)), 0);
  // Type 127 of a numbered hash variable is a number.
  EXPECT_EQ(get(loc, 100, 6).gettype(), kNumber);
  // Stored through file 103 the value keeps its own decimals.
  put(loc, 103, 7, number(1.5, 1));
  EXPECT_DOUBLE_EQ(num(get(loc, 100, 7, kNumber, 24)), 1.5);
  // Computed hash variables answer from the row: pi, and the client's
  // significant-digit setting.
  EXPECT_NEAR(num(get(loc, 100, 113)), 3.14159265358979, 1e-12);
  const int32_t digits = get(loc, 100, 114).getlong();
  put(loc, 100, 114, integer(9));
  EXPECT_EQ(get(loc, 100, 114).getlong(), 9);
  put(loc, 100, 114, integer(digits));
  // Text variables are stored values.
  fldval t;
  t.setchar(s255("note"), 0);
  put(loc, 100, 64, t);
  str255 back;
  get(loc, 100, 64).getchar(back, 0);
  EXPECT_EQ(text(back), "note");
}

TEST_F(VarTables, EveryMethodStackHasItsOwnHashVariables) {
  put(loc, 100, 1, integer(11));
  locptype other = loc;
  other.stack = reinterpret_cast<tqcSstack*>(&other);  // any identity stands for another stack
  EXPECT_EQ(num(get(other, 100, 1)), 0);
  put(other, 100, 1, integer(22));
  EXPECT_EQ(num(get(loc, 100, 1)), 11);
  vtClosestack(other.stack);
  EXPECT_EQ(num(get(other, 100, 1)), 0);
}

TEST_F(VarTables, ConstantsReadAsTheirValues) {
  fldval v = get(loc, 123, 2);
  EXPECT_EQ(v.getlong(), 1);
  put(loc, 123, 2, integer(5));  // a constant cannot be assigned
  EXPECT_EQ(get(loc, 123, 2).getlong(), 1);
  fldfnxn ref;
  ref.set(loc, 123, 2);
  finfotype info;
  ASSERT_TRUE(vtGetftyp(ref, info, nullptr));
  EXPECT_EQ(info.type, kInteger);
  EXPECT_EQ(vtGetcrb(loc, 123), nullptr);
}

TEST_F(VarTables, EventParametersHaveNoValuesOutsideAnEvent) {
  EXPECT_EQ(vtGetcrb(loc, 119), nullptr);
  fldval v = get(loc, 119, 21, kInteger, 0);
  EXPECT_EQ(v.getlong(), 0);
  fldfnxn ref;
  ref.set(loc, 119, 21);
  finfotype info;
  ASSERT_TRUE(vtGetftyp(ref, info, nullptr));
  // The running event answers for its parameters; without one a parameter
  // has no type (type 18, the row reference, excepted).
  EXPECT_EQ(info.type, fftNone);
}

TEST_F(VarTables, FileClassesOfALibrary) {
  short err = 0;
  rdeftype def(err);
  def.setname(1, s255("name"));
  finfotype ch;
  ch.type = kCharacter;
  ch.length = 40;
  def.setfinfo(1, ch);
  ASSERT_TRUE(vtSetfileno(loc, 9, s255("people"), &def));
  ASSERT_TRUE(vtSetfileno(loc, 4, s255("places"), &def));
  EXPECT_FALSE(vtSetfileno(loc, 100, s255("hash"), &def));
  EXPECT_FALSE(vtSetfileno(loc, 0x3FFFF000, s255("internal"), &def));
  locptype nolib = loc;
  nolib.app = nullptr;
  EXPECT_FALSE(vtSetfileno(nolib, 9, s255("people"), &def));

  int32_t fn = 0;
  ASSERT_TRUE(vtNextfile(loc, fn));
  EXPECT_EQ(fn, 4);
  ASSERT_TRUE(vtNextfile(loc, fn));
  EXPECT_EQ(fn, 9);
  EXPECT_FALSE(vtNextfile(loc, fn));
  str255 name;
  EXPECT_TRUE(vtGetfilename(loc, 9, name));
  EXPECT_EQ(text(name), "people");

  fldval v;
  v.setchar(s255("Ada"), 0);
  put(loc, 9, 1, v);
  // Declared again with the same name: the values stay.
  def.setname(2, s255("age"));
  finfotype in;
  in.type = kInteger;
  def.setfinfo(2, in);
  ASSERT_TRUE(vtSetfileno(loc, 9, s255("people"), &def));
  str255 back;
  get(loc, 9, 1).getchar(back, 0);
  EXPECT_EQ(text(back), "Ada");
  put(loc, 9, 2, integer(36));
  EXPECT_EQ(get(loc, 9, 2).getlong(), 36);
  // With another name: emptied.
  ASSERT_TRUE(vtSetfileno(loc, 9, s255("persons"), &def));
  get(loc, 9, 1).getchar(back, 0);
  EXPECT_EQ(text(back), "");
  vtDelfileno(loc, 9);
  EXPECT_FALSE(vtGetfilename(loc, 9, name));
  // A closed library's file classes are gone.
  vtCloseapp(&lib);
  fn = 0;
  EXPECT_FALSE(vtNextfile(loc, fn));
}

TEST_F(VarTables, FieldReferenceVariablesChain) {
  define(loc, 127, 1, "target", kInteger);
  define(loc, 127, 2, "ref1", kFieldreference);
  define(loc, 127, 3, "ref2", kFieldreference);
  fldfnxn r1, r2, t;
  r1.set(loc, 127, 2);
  r2.set(loc, 127, 3);
  t.set(loc, 127, 1);
  ASSERT_TRUE(vtPutchain(r1, t));
  ASSERT_TRUE(vtPutchain(r2, r1));
  fldfnxn out;
  ASSERT_TRUE(vtGetchain(r2, out, 0));
  EXPECT_EQ(out.xn, 2);
  ASSERT_TRUE(vtGetchain(r2, out, 1));
  EXPECT_EQ(out.xn, 1);
  // A field that holds no reference gives itself, and false.
  EXPECT_FALSE(vtGetchain(t, out, 1));
  EXPECT_EQ(out.fn, 127);
  EXPECT_EQ(out.xn, 1);
  // A chain that loops ends after 20 steps.
  ASSERT_TRUE(vtPutchain(r1, r2));
  EXPECT_TRUE(vtGetchain(r1, out, 1));
}

// A kept place answers the row the lookup finds, for the scope, class and
// run it names, and stands in for nothing else.
TEST_F(VarTables, PlacesAnswerWhatTheLookupFinds) {
  fldfnxn cv, lv;
  twovariables(cv, lv);
  tqtrans plain;
  vtplace pc, pl;
  ASSERT_NE(vtGetcrb(loc, 121), nullptr);
  EXPECT_EQ(vtPlacerow(&plain, cv, pc), vtGetcrb(loc, 121));
  EXPECT_EQ(vtPlacerow(&plain, cv, pc), vtGetcrb(loc, 121));
  ASSERT_NE(vtGetcrb(loc, 127), nullptr);
  EXPECT_EQ(vtPlacerow(&plain, lv, pl), vtGetcrb(loc, 127));

  // Another class and another run through the same places: their own rows.
  locptype other = loc;
  other.cls = kClass + 1 + locptype::kClassBase;
  tqcSeqn second;
  locptype run2 = loc;
  run2.seqn = &second;
  const struct {
    const locptype& at;
    int32_t fn;
    vtplace& place;
  } others[] = {{other, 121, pc}, {run2, 127, pl}};
  for (const auto& o : others) {
    define(o.at, o.fn, 1, "v", kInteger);
    put(o.at, o.fn, 1, integer(5));
    fldfnxn r;
    r.set(o.at, o.fn, 1);
    EXPECT_EQ(vtPlacerow(&plain, r, o.place), vtGetcrb(o.at, o.fn)) << o.fn;
    EXPECT_NE(vtGetcrb(o.at, o.fn), vtGetcrb(loc, o.fn)) << o.fn;
  }

  // What a place does not stand for: no or another kind of transaction, a
  // shadowed list line, other scopes, no field.
  class othertrans : public tqtrans {
   public:
    int16_t getfval(fldfnxn&, ffttype, short, fldval& out) override {
      out.setlong(99);
      return 0;
    }
  } special;
  EXPECT_EQ(vtPlacerow(&special, cv, pc), nullptr);
  EXPECT_EQ(vtPlacerow(nullptr, cv, pc), nullptr);
  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  const uint32_t entry = plain.addshadow(&list, 1, 0);
  EXPECT_EQ(vtPlacerow(&plain, cv, pc), nullptr);
  plain.delshadow(entry);
  for (int32_t fn : {100, 119, 123, 125, 126, 1}) {
    fldfnxn r;
    r.set(loc, fn, 1);
    EXPECT_EQ(vtPlacerow(&plain, r, pc), nullptr) << fn;
  }
  fldfnxn none;
  none.set(loc, 121, 0);
  EXPECT_EQ(vtPlacerow(&plain, none, pc), nullptr);

  // Tables that end: never the old row again, and a new one once made.
  ASSERT_NE(vtPlacerow(&plain, cv, pc), nullptr);
  vtCloseapp(&lib);
  EXPECT_EQ(vtGetcrb(loc, 121), nullptr);
  EXPECT_EQ(vtPlacerow(&plain, cv, pc), nullptr);
  define(loc, 121, 1, "cv", kNumber, 2);
  put(loc, 121, 1, number(4.25, 2));
  crbtype* row = vtPlacerow(&plain, cv, pc);
  ASSERT_EQ(row, vtGetcrb(loc, 121));
  fldval v;
  row->getfval(1, fftAnyChar, 255, v);
  EXPECT_DOUBLE_EQ(num(v), 4.25);
  ASSERT_NE(vtPlacerow(&plain, lv, pl), nullptr);
  vtEndmethod(&run);
  EXPECT_EQ(vtPlacerow(&plain, lv, pl), nullptr);
}

// The local variables of a run that read their method's shared definition:
// the row of an ended run may serve the next run of the method, but as a new
// row (initial values, a registry number of its own), and what held the
// ended run's variables (a reference, a place, the row's number) never
// reaches the next run's.
TEST_F(VarTables, LocalsOfAnEndedRunNeverShowInTheNextRun) {
  short err = 0;
  auto* made = new rdeftype(err);
  ASSERT_EQ(err, 0);
  made->setname(1, s255("a"));
  finfotype info;
  info.type = kInteger;
  made->setfinfo(1, info);
  made->setname(2, s255("b"));
  info.type = kCharacter;
  info.length = 20;
  made->setfinfo(2, info);
  std::shared_ptr<const rdeftype> def(made);

  auto* first = new tqcSeqn;
  locptype one = loc;
  one.seqn = first;
  ASSERT_EQ(vtSharelocals(one, def), def.get());
  put(one, 127, 1, integer(6));
  put(one, 127, 2, [] {
    fldval v;
    v.setchar(s255("kept"), 0);
    return v;
  }());
  crbtype* row = vtGetcrb(one, 127);
  ASSERT_NE(row, nullptr);
  const int32_t ident = row->ident();
  fldfnxn stale;
  stale.set(one, 127, 1);
  tqtrans plain;
  vtplace place;
  ASSERT_EQ(vtPlacerow(&plain, stale, place), row);
  delete first;
  EXPECT_EQ(crbtype::fromident(ident), nullptr);

  // Runs of the same method: the first may take the kept row, the second
  // (live at the same time) a row of its own; both start as new rows do.
  tqcSeqn next, beside;
  locptype two = loc, three = loc;
  two.seqn = &next;
  three.seqn = &beside;
  for (const locptype* at : {&two, &three}) {
    ASSERT_EQ(vtSharelocals(*at, def), def.get());
    EXPECT_EQ(get(*at, 127, 1).getlong(), 0);
    str255 t;
    get(*at, 127, 2).getchar(t, 0);
    EXPECT_EQ(text(t), "");
  }
  crbtype* nextrow = vtGetcrb(two, 127);
  ASSERT_NE(nextrow, nullptr);
  EXPECT_NE(nextrow->ident(), ident);
  EXPECT_NE(nextrow, vtGetcrb(three, 127));
  put(two, 127, 1, integer(8));
  EXPECT_EQ(get(three, 127, 1).getlong(), 0);
  // The ended run's reference and place find nothing.
  EXPECT_EQ(vtPlacerow(&plain, stale, place), nullptr);
  fldval seen;
  EXPECT_EQ(vtGetfval(stale, fftAnyChar, 255, seen), 0);
  EXPECT_EQ(seen.getlong(), 0);
  // A definition of the method stored again gets a row made over it.
  std::shared_ptr<const rdeftype> redefined(new rdeftype(const_cast<rdeftype*>(def.get()), err));
  vtEndmethod(&next);
  tqcSeqn after;
  locptype four = loc;
  four.seqn = &after;
  ASSERT_EQ(vtSharelocals(four, redefined), redefined.get());
  crbtype* own = vtGetcrb(four, 127);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getrdef(), redefined.get());
  EXPECT_EQ(get(four, 127, 1).getlong(), 0);
}

// One check shared by places used one after another answers what each
// place answers alone; it is asked again for another transaction or run,
// and, once forgotten, after the tables ended.
TEST_F(VarTables, OneCheckServesSeveralPlaces) {
  define(loc, 121, 1, "cv", kNumber, 2);
  define(loc, 121, 2, "cw", kNumber, 0);
  define(loc, 127, 1, "lv", kInteger);
  put(loc, 121, 1, number(1.5, 2));
  put(loc, 127, 1, integer(2));
  tqtrans plain;
  fldfnxn cv, cw, lv;
  cv.set(loc, 121, 1);
  cw.set(loc, 121, 2);
  lv.set(loc, 127, 1);
  vtplace pc, pw, pl;
  vtplacecheck check;
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), vtGetcrb(loc, 121)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, cw, pw, check), vtGetcrb(loc, 121)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), vtGetcrb(loc, 127)) << turn;
  }
  // The second turn found every row where it was kept: nothing asked again.
  EXPECT_TRUE(check.known);
  // Another kind of transaction, or a run that is not alive, with the
  // check still known: asked again, and no row.
  class othertrans : public tqtrans {
  } special;
  EXPECT_EQ(vtPlacerow(&special, cv, pc, check), nullptr);
  EXPECT_NE(vtPlacerow(&plain, cv, pc, check), nullptr);
  tqcSeqn* gone = new tqcSeqn;
  locptype ended = loc;
  ended.seqn = gone;
  delete gone;
  fldfnxn stale;
  stale.set(ended, 127, 1);
  EXPECT_EQ(vtPlacerow(&plain, stale, pl, check), nullptr);
  // Places of two live runs of the library used in turn through one check
  // (a callee's operands, then its caller's variable): each answers its own
  // run's row; once the callee ended, its place answers none though the
  // check came straight from its caller.
  auto* callee = new tqcSeqn;
  locptype at = loc;
  at.seqn = callee;
  define(at, 127, 1, "lv", kInteger);
  put(at, 127, 1, integer(3));
  fldfnxn own, owncv;
  own.set(at, 127, 1);
  owncv.set(at, 121, 1);
  vtplace po, poc;
  ASSERT_NE(vtGetcrb(at, 127), vtGetcrb(loc, 127));
  // Code ran since the check was asked (the run was made where the ended
  // one lay): its holder forgets it.
  check.known = false;
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(vtPlacerow(&plain, own, po, check), vtGetcrb(at, 127)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), vtGetcrb(loc, 127)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, owncv, poc, check), vtGetcrb(at, 121)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, own, po, check), vtGetcrb(at, 127)) << turn;
    EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), vtGetcrb(loc, 121)) << turn;
  }
  EXPECT_TRUE(check.known);
  // The value each place reaches is its own run's.
  auto valueat = [&](const fldfnxn& ref, vtplace& place) {
    crbtype* row = vtPlacerow(&plain, ref, place, check);
    const fldval* where = row ? row->plainval(ref.xn) : nullptr;
    fldval v;
    if (where) v = *where;
    return where ? v.getlong() : -1;
  };
  EXPECT_EQ(valueat(own, po), 3);
  EXPECT_EQ(valueat(lv, pl), 2);
  delete callee;
  ASSERT_TRUE(check.known);
  EXPECT_EQ(vtPlacerow(&plain, own, po, check), nullptr);
  EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), vtGetcrb(loc, 127));
  // Tables that end while the check is forgotten: no old row.
  ASSERT_NE(vtPlacerow(&plain, lv, pl, check), nullptr);
  vtCloseapp(&lib);
  vtEndmethod(&run);
  check.known = false;
  EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), nullptr);
  EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), nullptr);
}

// A check renewed for another use of its places, with code run between
// the uses, stays known while what it asked answers as before: the places
// it confirmed answer their rows again, found where they were kept. A row
// that ended or was renewed anywhere, another or a shadowed transaction and
// another library make it ask afresh; a run that ended answers no row.
TEST_F(VarTables, RenewedChecksHoldWhileNothingMoved) {
  fldfnxn cv, lv;
  twovariables(cv, lv);
  tqtrans plain;
  vtplace pc, pl;
  vtplacecheck check;
  auto use = [&] {
    EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), vtGetcrb(loc, 121));
    EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), vtGetcrb(loc, 127));
  };
  use();
  use();
  ASSERT_TRUE(check.known);
  EXPECT_TRUE(vtPlacerenew(&plain, loc, check));
  EXPECT_TRUE(check.known);
  use();
  EXPECT_TRUE(check.known) << "found where they were kept";
  vtplacecheck unasked;
  EXPECT_FALSE(vtPlacerenew(&plain, loc, unasked));
  EXPECT_FALSE(unasked.known);

  short err = 0;
  rdeftype def(err);
  def.setname(1, s255("x"));
  finfotype info;
  info.type = kInteger;
  def.setfinfo(1, info);
  crbtype loose(&def, 0, 0, err);
  ASSERT_EQ(err, 0);
  tqtrans another;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  tqappfile lib2;
  locptype elsewhere = loc;
  elsewhere.app = &lib2;
  uint32_t entry = 0;
  const struct {
    const char* name;
    std::function<void()> change, undo;
    tqtrans* through;
    const locptype* at;
  } changes[] = {
      {"a row ended", [&] { crbtype copy(vtGetcrb(loc, 121), err); }, [] {}, &plain, &loc},
      {"a row renewed", [&] { ASSERT_TRUE(loose.renew()); }, [] {}, &plain, &loc},
      {"another transaction", [] {}, [] {}, &another, &loc},
      {"a shadowed transaction", [&] { entry = plain.addshadow(&list, 1, 0); }, [&] { plain.delshadow(entry); },
       &plain, &loc},
      {"another library", [] {}, [] {}, &plain, &elsewhere},
  };
  for (const auto& c : changes) {
    use();
    ASSERT_TRUE(check.known) << c.name;
    c.change();
    EXPECT_FALSE(vtPlacerenew(c.through, *c.at, check)) << c.name;
    EXPECT_FALSE(check.known) << c.name;
    c.undo();
    use();
  }

  // A run that ended, its group kept: known still, but not as it was, and
  // its place answers no row.
  auto* callee = new tqcSeqn;
  locptype at = loc;
  at.seqn = callee;
  define(at, 127, 1, "lv", kInteger);
  put(at, 127, 1, integer(3));
  fldfnxn own;
  own.set(at, 127, 1);
  vtplace po;
  vtplacecheck runs;
  for (int turn = 0; turn < 2; ++turn) ASSERT_EQ(vtPlacerow(&plain, own, po, runs), vtGetcrb(at, 127));
  ASSERT_TRUE(vtPlacerenew(&plain, at, runs));
  delete callee;
  EXPECT_FALSE(vtPlacerenew(&plain, at, runs));
  EXPECT_EQ(vtPlacerow(&plain, own, po, runs), nullptr);
}

namespace {
// A method's definition of one integer local variable, shared as a class
// shares it with its runs.
std::shared_ptr<const rdeftype> sharedinteger() {
  short err = 0;
  auto* made = new rdeftype(err);
  EXPECT_EQ(err, 0);
  made->setname(1, s255("a"));
  finfotype info;
  info.type = kInteger;
  made->setfinfo(1, info);
  return std::shared_ptr<const rdeftype>(made);
}
}  // namespace

// A check carried from one use to the next (as a line that calls again and
// again carries the check of its parameters' places) stays known across
// rows renewed meanwhile, and its places answer what the lookup answers
// then; a row freed, another or a shadowed transaction and another library
// make it ask afresh, as they make a renewed check ask.
TEST_F(VarTables, CarriedChecksHoldAcrossRenewedRowsOnly) {
  fldfnxn cv, lv;
  twovariables(cv, lv);
  tqtrans plain;
  vtplace pc, pl;
  vtplacecheck check;
  auto use = [&] {
    EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), vtGetcrb(loc, 121));
    EXPECT_EQ(vtPlacerow(&plain, lv, pl, check), vtGetcrb(loc, 127));
  };
  use();
  use();
  ASSERT_TRUE(check.known);

  short err = 0;
  rdeftype def(err);
  def.setname(1, s255("x"));
  finfotype info;
  info.type = kInteger;
  def.setfinfo(1, info);
  crbtype loose(&def, 0, 0, err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(loose.renew());
  EXPECT_TRUE(vtPlacecarry(&plain, loc, check));
  EXPECT_TRUE(check.known) << "a renewed row frees nothing";
  use();
  EXPECT_TRUE(check.known) << "found where they were kept";
  EXPECT_DOUBLE_EQ(num(get(loc, 121, 1)), 1.5);

  tqtrans another;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  tqappfile lib2;
  locptype elsewhere = loc;
  elsewhere.app = &lib2;
  uint32_t entry = 0;
  const struct {
    const char* name;
    std::function<void()> change, undo;
    tqtrans* through;
    const locptype* at;
  } changes[] = {
      {"a row ended", [&] { crbtype copy(vtGetcrb(loc, 121), err); }, [] {}, &plain, &loc},
      {"another transaction", [] {}, [] {}, &another, &loc},
      {"a shadowed transaction", [&] { entry = plain.addshadow(&list, 1, 0); }, [&] { plain.delshadow(entry); },
       &plain, &loc},
      {"another library", [] {}, [] {}, &plain, &elsewhere},
  };
  for (const auto& c : changes) {
    use();
    ASSERT_TRUE(check.known) << c.name;
    c.change();
    EXPECT_FALSE(vtPlacecarry(c.through, *c.at, check)) << c.name;
    EXPECT_FALSE(check.known) << c.name;
    c.undo();
    use();
  }
  vtplacecheck unasked;
  EXPECT_FALSE(vtPlacecarry(&plain, loc, unasked));

  // The run's local variables ended while the run lives (their row renewed
  // and kept) and made again over another definition: the carried check
  // asks the run again, and the place answers the run's new row.
  const std::shared_ptr<const rdeftype> shared = sharedinteger();
  auto* callee = new tqcSeqn;
  locptype at = loc;
  at.seqn = callee;
  ASSERT_EQ(vtSharelocals(at, shared), shared.get());
  put(at, 127, 1, integer(6));
  fldfnxn own;
  own.set(at, 127, 1);
  vtplace po;
  vtplacecheck runs;
  for (int turn = 0; turn < 2; ++turn) ASSERT_EQ(vtPlacerow(&plain, own, po, runs), vtGetcrb(at, 127));
  vtEndmethod(callee);
  define(at, 127, 1, "a", kInteger);
  put(at, 127, 1, integer(9));
  ASSERT_TRUE(vtPlacecarry(&plain, at, runs)) << "the ended variables' row was kept";
  EXPECT_EQ(vtPlacerow(&plain, own, po, runs), vtGetcrb(at, 127));
  EXPECT_EQ(get(at, 127, 1).getlong(), 9);

  // The run ended, its group kept for another: its place answers no row.
  for (int turn = 0; turn < 2; ++turn) ASSERT_EQ(vtPlacerow(&plain, own, po, runs), vtGetcrb(at, 127));
  delete callee;
  vtPlacecarry(&plain, at, runs);
  EXPECT_EQ(vtPlacerow(&plain, own, po, runs), nullptr);
}

// A place remembers that its library was open while no library opened or
// closed, so that a new check need not ask the registry: a library closed
// and another opened at the same address is asked about again, and the
// place answers what the lookup answers for the new library.
TEST_F(VarTables, APlaceAsksAgainAboutALibraryOpenedAtTheAddressOfOneClosed) {
  alignas(tqappfile) unsigned char space[sizeof(tqappfile)];
  auto* first = new (space) tqappfile;
  locptype at = loc;
  at.app = first;
  define(at, 121, 1, "cv", kNumber, 2);
  put(at, 121, 1, number(4, 0));
  fldfnxn ref;
  ref.set(at, 121, 1);
  tqtrans plain;
  vtplace place;
  for (int turn = 0; turn < 3; ++turn) {
    vtplacecheck fresh;
    crbtype* row = vtPlacerow(&plain, ref, place, fresh);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, vtGetcrb(at, 121));
    EXPECT_DOUBLE_EQ(num(*row->plainval(1)), 4);
  }
  const uint64_t opened = tqappfile::opengeneration();
  first->~tqappfile();
  EXPECT_NE(tqappfile::opengeneration(), opened);
  {
    vtplacecheck fresh;
    EXPECT_EQ(vtPlacerow(&plain, ref, place, fresh), nullptr) << "closed";
  }
  auto* second = new (space) tqappfile;
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  for (int turn = 0; turn < 2; ++turn) {
    vtplacecheck fresh;
    EXPECT_EQ(vtPlacerow(&plain, ref, place, fresh), vtGetcrb(at, 121)) << "the new library has no such variable";
  }
  define(at, 121, 1, "cv", kNumber, 2);
  for (int turn = 0; turn < 2; ++turn) {
    vtplacecheck fresh;
    crbtype* row = vtPlacerow(&plain, ref, place, fresh);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, vtGetcrb(at, 121));
    EXPECT_EQ(row->plainval(1), nullptr) << "the value of the closed library's variable is not the new one's";
  }
  second->~tqappfile();
}

// A place of a run's local variables never answers a row renewed since,
// though no row was freed: the variables ended while the run lives (their
// row kept for a next run) and were made again over another definition.
TEST_F(VarTables, PlacesNeverAnswerARenewedRow) {
  vtReset();  // no rows kept from earlier tests
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  ASSERT_EQ(vtSharelocals(loc, def), def.get());
  put(loc, 127, 1, integer(6));
  crbtype* kept = vtGetcrb(loc, 127);
  ASSERT_NE(kept, nullptr);
  fldfnxn lv;
  lv.set(loc, 127, 1);
  tqtrans plain;
  vtplace place;
  ASSERT_EQ(vtPlacerow(&plain, lv, place), kept);
  const uint64_t freed = crbtype::freedcount();
  vtEndmethod(&run);
  define(loc, 127, 1, "a", kInteger);
  put(loc, 127, 1, integer(9));
  crbtype* now = vtGetcrb(loc, 127);
  ASSERT_NE(now, nullptr);
  ASSERT_NE(now, kept);
  EXPECT_EQ(crbtype::freedcount(), freed) << "the ended row was kept, not freed";
  EXPECT_EQ(vtPlacerow(&plain, lv, place), now);
  EXPECT_EQ(get(loc, 127, 1).getlong(), 9);
}

// A run keeps the group of its local variables: found through the run,
// kept by the thread when the run ends and taken, with its row renewed, by
// the next run over the same definition; a group whose definition was
// asked for in a form that may change it goes with its run, and dropping
// the tables takes the groups of runs that still live from them.
TEST_F(VarTables, LocalGroupsAreKeptByTheirRuns) {
  vtReset();
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  auto* first = new tqcSeqn;
  locptype one = loc;
  one.seqn = first;
  EXPECT_EQ(first->localgroup, nullptr);
  ASSERT_EQ(vtSharelocals(one, def), def.get());
  tqclf* group = first->localgroup;
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(dmcFindclf(one, 127), group);
  put(one, 127, 1, integer(5));
  crbtype* row = vtGetcrb(one, 127);
  ASSERT_NE(row, nullptr);
  const int32_t ident = row->ident();
  const uint64_t freed = crbtype::freedcount();
  delete first;
  EXPECT_EQ(crbtype::freedcount(), freed) << "the group and its row were kept";

  auto* second = new tqcSeqn;
  locptype two = loc;
  two.seqn = second;
  EXPECT_EQ(dmcFindclf(two, 127), nullptr) << "a new run has no group until it asks";
  ASSERT_EQ(vtSharelocals(two, def), def.get());
  EXPECT_EQ(second->localgroup, group);
  EXPECT_EQ(vtGetcrb(two, 127), row);
  EXPECT_NE(row->ident(), ident);
  EXPECT_EQ(crbtype::fromident(ident), nullptr);
  EXPECT_EQ(get(two, 127, 1).getlong(), 0);

  // Asked for a definition of its own: not kept when the run ends.
  ASSERT_NE(vtGetffmt(two, 127, 0), nullptr);
  put(two, 127, 1, integer(7));
  delete second;
  EXPECT_GT(crbtype::freedcount(), freed);
  auto* third = new tqcSeqn;
  locptype three = loc;
  three.seqn = third;
  ASSERT_EQ(vtSharelocals(three, def), def.get());
  EXPECT_EQ(get(three, 127, 1).getlong(), 0);
  put(three, 127, 1, integer(8));

  // The tables dropped under a live run: its group goes and the run knows.
  vtReset();
  EXPECT_EQ(third->localgroup, nullptr);
  EXPECT_EQ(dmcFindclf(three, 127), nullptr);
  ASSERT_EQ(vtSharelocals(three, def), def.get());
  EXPECT_NE(third->localgroup, nullptr);
  EXPECT_EQ(get(three, 127, 1).getlong(), 0);
  // Closing the main stack's instances takes the kept groups with them (a
  // kept group holds the definition it was made over).
  delete third;
  EXPECT_GT(def.use_count(), 1);
  dmclient.closestack(nullptr);
  EXPECT_EQ(def.use_count(), 1);
}

// A group renewed for the next run of its method (as a run kept by its
// stack leaves it) belongs to no run until it is given to one: dropping
// every table and group meanwhile leaves it and its row to that run, which
// finds its variables as a new run does; the group ends with that run.
TEST_F(VarTables, AGroupRenewedForTheNextRunOutlivesADropOfEveryGroup) {
  vtReset();
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  auto* first = new tqcSeqn;
  locptype one = loc;
  one.seqn = first;
  ASSERT_EQ(vtSharelocals(one, def), def.get());
  tqclf* group = first->localgroup;
  ASSERT_NE(group, nullptr);
  put(one, 127, 1, integer(5));
  crbtype* row = vtGetcrb(one, 127);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(vtKeeplivemethod(group), group);
  EXPECT_EQ(first->localgroup, nullptr);
  delete first;
  for (int turn = 0; turn < 2; ++turn) {
    vtReset();
    EXPECT_TRUE(crbtype::isvalid(row)) << turn;
  }
  auto* second = new tqcSeqn;
  locptype two = loc;
  two.seqn = second;
  vtGivelocals(group, second, second->seqnum(), &second->localgroup, two.app);
  EXPECT_EQ(second->localgroup, group);
  EXPECT_EQ(dmcFindclf(two, 127), group);
  EXPECT_EQ(vtGetcrb(two, 127), row);
  EXPECT_EQ(get(two, 127, 1).getlong(), 0);
  put(two, 127, 1, integer(9));
  EXPECT_EQ(get(two, 127, 1).getlong(), 9);
  // Given to a run, it is a live run's group again: a drop takes it.
  vtReset();
  EXPECT_EQ(second->localgroup, nullptr);
  EXPECT_FALSE(crbtype::isvalid(row));
  delete second;
}

// The row of a live run's local variables read from its group is the row
// the lookup finds, through every life of the group: before it has a row,
// once it has one, and renewed for the next run that takes the group over;
// never through a transaction whose variables a place does not stand for.
TEST_F(VarTables, TheRowOfARunsGroupIsTheOneTheLookupFinds) {
  vtReset();
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  tqtrans plain;
  class othertrans : public tqtrans {} special;
  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  auto* first = new tqcSeqn;
  locptype one = loc;
  one.seqn = first;
  ASSERT_EQ(vtSharelocals(one, def), def.get());
  tqclf* group = first->localgroup;
  ASSERT_NE(group, nullptr);
  // No row yet: the lookup would make one, so the group answers none.
  EXPECT_EQ(vtLocalsrow(&plain, group), nullptr);
  put(one, 127, 1, integer(5));
  crbtype* row = vtGetcrb(one, 127);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(vtLocalsrow(&plain, group), row);
  const struct {
    const char* name;
    tqtrans* through;
    const tqclf* of;
    bool shadowed;
  } none[] = {
      {"no transaction", nullptr, group, false},
      {"a transaction of another kind", &special, group, false},
      {"a list line standing in", &plain, group, true},
      {"no group", &plain, nullptr, false},
  };
  for (const auto& c : none) {
    const uint32_t entry = c.shadowed ? plain.addshadow(&list, 1, 0) : 0;
    EXPECT_EQ(vtLocalsrow(c.through, c.of), nullptr) << c.name;
    if (c.shadowed) plain.delshadow(entry);
  }
  // The group kept from the ended run, its row renewed for the next run.
  delete first;
  auto* second = new tqcSeqn;
  locptype two = loc;
  two.seqn = second;
  ASSERT_EQ(vtSharelocals(two, def), def.get());
  ASSERT_EQ(second->localgroup, group);
  crbtype* renewed = vtLocalsrow(&plain, second->localgroup);
  EXPECT_EQ(renewed, row);
  EXPECT_EQ(renewed, vtGetcrb(two, 127));
  EXPECT_EQ(get(two, 127, 1).getlong(), 0);
  delete second;
}

// Runs that end with their local variables' row kept for the next run free
// no row: a place of a class variable stays found where it was kept.
TEST_F(VarTables, ClassPlacesOutliveRunsThatEnd) {
  vtReset();
  define(loc, 121, 1, "cv", kNumber, 2);
  put(loc, 121, 1, number(1.5, 2));
  fldfnxn cv;
  cv.set(loc, 121, 1);
  tqtrans plain;
  vtplace pc;
  crbtype* row = vtGetcrb(loc, 121);
  ASSERT_EQ(vtPlacerow(&plain, cv, pc), row);
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  for (int call = 0; call < 3; ++call) {
    auto* callee = new tqcSeqn;
    locptype at = loc;
    at.seqn = callee;
    ASSERT_EQ(vtSharelocals(at, def), def.get());
    put(at, 127, 1, integer(call));
    delete callee;
    vtplacecheck check;
    EXPECT_EQ(vtPlacerow(&plain, cv, pc, check), row) << call;
    EXPECT_TRUE(check.known) << "found where it was kept, call " << call;
  }
}

// A place of a local variable holds for the next run that takes over the
// ended run's kept group (the same row, renewed: initial values), found
// where it was kept; a run beside it with a group of its own, a run whose
// group was made over another definition and an ended run are answered
// what the lookup answers them.
TEST_F(VarTables, LocalPlacesFollowTheKeptGroup) {
  vtReset();
  const std::shared_ptr<const rdeftype> def = sharedinteger();
  tqtrans plain;
  vtplace place;
  auto* first = new tqcSeqn;
  locptype one = loc;
  one.seqn = first;
  ASSERT_EQ(vtSharelocals(one, def), def.get());
  put(one, 127, 1, integer(5));
  fldfnxn a;
  a.set(one, 127, 1);
  crbtype* row = vtGetcrb(one, 127);
  ASSERT_EQ(vtPlacerow(&plain, a, place), row);
  delete first;

  auto* second = new tqcSeqn;
  locptype two = loc;
  two.seqn = second;
  ASSERT_EQ(vtSharelocals(two, def), def.get());
  ASSERT_EQ(vtGetcrb(two, 127), row) << "the kept group and its row were taken over";
  a.set(two, 127, 1);
  vtplacecheck check;
  EXPECT_EQ(vtPlacerow(&plain, a, place, check), row);
  EXPECT_TRUE(check.known) << "found where it was kept";
  EXPECT_EQ(get(two, 127, 1).getlong(), 0) << "renewed to the initial value";

  // Beside it, live at the same time: a group and row of its own.
  tqcSeqn beside;
  locptype three = loc;
  three.seqn = &beside;
  ASSERT_EQ(vtSharelocals(three, def), def.get());
  put(three, 127, 1, integer(3));
  fldfnxn b;
  b.set(three, 127, 1);
  crbtype* own = vtGetcrb(three, 127);
  ASSERT_NE(own, row);
  EXPECT_EQ(vtPlacerow(&plain, b, place), own);
  EXPECT_EQ(vtPlacerow(&plain, a, place), row);
  put(two, 127, 1, integer(4));
  EXPECT_EQ(get(three, 127, 1).getlong(), 3);

  // Over another definition: a row made over it, never the kept one.
  std::shared_ptr<const rdeftype> other = sharedinteger();
  delete second;
  tqcSeqn later;
  locptype four = loc;
  four.seqn = &later;
  ASSERT_EQ(vtSharelocals(four, other), other.get());
  a.set(four, 127, 1);
  crbtype* made = vtPlacerow(&plain, a, place);
  EXPECT_NE(made, row);
  EXPECT_EQ(made, vtGetcrb(four, 127));

  // An ended run: nothing.
  a.set(two, 127, 1);
  EXPECT_EQ(vtPlacerow(&plain, a, place), nullptr);
}
