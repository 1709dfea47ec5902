// Variable and field name lookup: every scope and kind of file number, the
// order of the scopes, the superclass walk, file classes and the file class
// found last, creating local variables, names and types of references.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/qrtime.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/vartables.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/notation/tqifldval.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }
str255 s255(const char* p) { return str255(p, kCsetNative); }

constexpr int32_t kClass = 5;

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = setclientservice(namesclientservice());
    loc.app = &lib;
    loc.seqn = &run;
    loc.cls = kClass + locptype::kClassBase;
    loc.inst = &inst;
  }
  void TearDown() override {
    vtReset();
    setclientservice(previous);
    gDMRcanAutoCreateTempVariable = 1;
  }

  // Adds a variable of a scope at a location; its field number.
  short addvar(const locptype& at, int32_t fn, const char* name, ffttype type = kInteger, short sub = 0,
               int32_t length = 0) {
    str255 n = s255(name);
    finfotype info;
    info.type = type;
    info.subtype = sub;
    info.length = length;
    short fieldno = 0;
    uchar renamed = 0;
    EXPECT_EQ(tqclientnames::addlocvar(at, fn, 0, 0, n, info, fieldno, renamed), 0) << name;
    return fieldno;
  }
  short addvar(int32_t fn, const char* name) { return addvar(loc, fn, name); }

  // The reference a name finds (fn 0 when not found).
  fldfnxn find(const char* name, const locptype& at) {
    fldfnxn ref;
    ref.set(at, 77, 77);  // a lookup clears what was there
    const bool found = tqclientnames::findsimplename(at, s255(name), ref, 0, 0);
    EXPECT_EQ(found, ref.fn != 0) << name;
    return ref;
  }
  fldfnxn find(const char* name) { return find(name, loc); }

  std::string nameof(const locptype& at, int32_t fn, int16_t xn, uchar withFile = 0) {
    fldfnxn ref;
    ref.set(at, fn, xn);
    str255 name;
    tqclientnames::getname(ref, withFile, 1, name);
    return text(name);
  }

  // A file class definition with fields of the given names.
  static rdeftype* filedef(std::initializer_list<const char*> fields) {
    short err = 0;
    rdeftype* def = new rdeftype(err);
    short n = 1;
    for (const char* f : fields) {
      def->setname(n, s255(f));
      finfotype info;
      info.type = kCharacter;
      info.length = 30;
      def->setfinfo(n, info);
      n++;
    }
    return def;
  }
  void declare(int32_t fn, const char* name, std::initializer_list<const char*> fields) {
    rdeftype* def = filedef(fields);
    ASSERT_TRUE(vtSetfileno(loc, fn, s255(name), def));
    delete def;
  }

  clientservice* previous = nullptr;
  tqappfile lib;
  tqcSeqn run;
  superinst inst;
  locptype loc;
};

}  // namespace

TEST_F(Names, HashVariableForms) {
  struct {
    const char* name;
    int32_t fn;
    int16_t xn;
  } cases[] = {
      {"#5", 100, 5},   {"#5F", 124, 5},  {"#5D2", 103, 5},  {"#60", 100, 60},  {"#1D0", 101, 1},
      {"#1D15", 116, 1}, {"#5d2", 103, 5}, {"#05", 100, 5},  {"#61", 0, 0},     {"#0", 0, 0},
      {"#5D16", 0, 0},  {"#5D", 0, 0},    {"#5FF", 0, 0},    {"#123", 0, 0},
      // names from the hash table
      {"#F", 100, 101}, {"#f", 100, 101}, {"#S3", 100, 66}, {"#L2", 100, 232}, {"#MAXLINES", 100, 103},
      {"#NOSUCH", 0, 0},
  };
  for (auto& c : cases) {
    fldfnxn ref = find(c.name);
    EXPECT_EQ(ref.fn, c.fn) << c.name;
    EXPECT_EQ(ref.xn, c.xn) << c.name;
  }
  // "#???" holds characters that are no name characters: never found.
  EXPECT_EQ(find("#???").fn, 0);
}

TEST_F(Names, HashNamesWrittenBack) {
  EXPECT_EQ(nameof(loc, 100, 5), "#5");
  EXPECT_EQ(nameof(loc, 124, 5), "#5F");
  EXPECT_EQ(nameof(loc, 103, 5), "#5D2");
  EXPECT_EQ(nameof(loc, 116, 60), "#60D15");
  EXPECT_EQ(nameof(loc, 100, 101), "#F");
  EXPECT_EQ(nameof(loc, 100, 0), "");
  EXPECT_EQ(nameof(loc, 100, 300), "#???");  // beyond the table
  EXPECT_EQ(nameof(loc, 100, 170), "#???");  // a field without a name
  // Every written form reads back as the same reference.
  for (int32_t fn : {100, 101, 110, 116, 124}) {
    for (int16_t xn : {1, 9, 10, 60}) {
      fldfnxn ref = find(nameof(loc, fn, xn).c_str());
      EXPECT_EQ(ref.fn, fn);
      EXPECT_EQ(ref.xn, xn);
    }
  }
}

TEST_F(Names, LocalHidesInstanceClassAndConstant) {
  const short inst126 = addvar(126, "total");
  const short cls121 = addvar(121, "total");
  const short local = addvar(127, "total");
  fldfnxn ref = find("total");
  EXPECT_EQ(ref.fn, 127);
  EXPECT_EQ(ref.xn, local);
  // Without a running method the instance variable is next.
  locptype nomethod = loc;
  nomethod.seqn = nullptr;
  ref = find("total", nomethod);
  EXPECT_EQ(ref.fn, 126);
  EXPECT_EQ(ref.xn, inst126);
  // Class variables come after instance variables.
  addvar(121, "rate");
  EXPECT_EQ(find("rate").fn, 121);
  (void)cls121;
  // A variable named like a constant hides it; other constants are found
  // whatever their case.
  EXPECT_EQ(find("kTrue").fn, 123);
  EXPECT_EQ(find("KTRUE").xn, find("kTrue").xn);
  addvar(127, "kTrue");
  EXPECT_EQ(find("kTrue").fn, 127);
}

TEST_F(Names, ScopesNeedWhatTheLocationHas) {
  addvar(127, "lv");
  addvar(126, "iv");
  addvar(121, "cv");
  locptype bare;  // no library, method, class or instance
  EXPECT_EQ(find("lv", bare).fn, 0);
  EXPECT_EQ(find("iv", bare).fn, 0);
  EXPECT_EQ(find("cv", bare).fn, 0);
  // Another run of a method has its own locals.
  tqcSeqn other;
  locptype second = loc;
  second.seqn = &other;
  EXPECT_EQ(find("lv", second).fn, 0);
  EXPECT_EQ(find("iv", second).fn, 126);
}

// A location kept past the end of its run (an item reference, a handler's
// record, a thread's copy) while the next run of the same method takes the
// same block of memory: the location is as one whose run ended, and answers
// nothing of the new run.
TEST_F(Names, ALocationKeptPastItsRunAnswersNothingOfTheNextRunInItsBlock) {
  const fmtref method{&lib, kClass};
  auto* first = new tqcSeqn(method, 3, 7);
  const auto block = reinterpret_cast<std::uintptr_t>(first);
  const locptype held = first->loc;
  addvar(held, 127, "lv");
  EXPECT_EQ(find("lv", held).fn, 127);
  delete first;

  auto* next = new tqcSeqn(method, 3, 7);
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(next), block) << "the next run of the method takes the freed block";
  addvar(next->loc, 127, "lw");
  EXPECT_EQ(find("lw", next->loc).fn, 127);

  EXPECT_EQ(find("lw", held).fn, 0);
  EXPECT_EQ(find("lv", held).fn, 0);
  tqappfile* app = &lib;
  int32_t cls = -1;
  short list = -1, index = -1;
  held.getlocal(app, cls, list, index);
  EXPECT_EQ(app, nullptr);
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(index, 0);
  next->loc.getlocal(app, cls, list, index);
  EXPECT_EQ(app, &lib);
  EXPECT_EQ(cls, kClass);
  EXPECT_EQ(list, 3);
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(held.isequal(next->loc, 127));
  EXPECT_TRUE(next->loc.isequal(next->loc, 127));
  delete next;
}

TEST_F(Names, EventParametersOnlyWhileAMethodRuns) {
  fldfnxn ref = find("evline");
  EXPECT_EQ(ref.fn, 119);
  EXPECT_EQ(ref.xn, 21);
  EXPECT_EQ(nameof(loc, 119, 21), "evline");
  locptype nomethod = loc;
  nomethod.seqn = nullptr;
  EXPECT_EQ(find("evline", nomethod).fn, 0);
}

TEST_F(Names, SuperclassWalkStopsAfterTenClasses) {
  // Class 5 derives from 6, 6 from 7, ... 15 from 16.
  for (int32_t c = kClass; c < kClass + 11; c++) lib.setsuperclass(c, c + 1);
  locptype up = loc;
  up.cls = kClass + 3 + locptype::kClassBase;  // three levels up
  const short near = addvar(up, 126, "near");
  up.cls = kClass + 9 + locptype::kClassBase;  // the tenth class of the walk
  addvar(up, 121, "tenth");
  up.cls = kClass + 10 + locptype::kClassBase;  // the eleventh
  addvar(up, 126, "far");
  addvar(up, 121, "farclass");

  fldfnxn ref = find("near");
  EXPECT_EQ(ref.fn, 126);
  EXPECT_EQ(ref.xn, near);
  EXPECT_EQ(ref.loc.cls, kClass + 3 + locptype::kClassBase);  // the reference is where it was found
  EXPECT_EQ(ref.loc.inherited, 1);
  EXPECT_EQ(find("tenth").fn, 121);
  EXPECT_EQ(find("far").fn, 0);
  EXPECT_EQ(find("farclass").fn, 0);
}

TEST_F(Names, TaskVariablesOfTheLocationsTask) {
  // The task's class 40 derives from 41; task variables of both are seen
  // from every instance of the task, and they hold one value per task.
  const int32_t taskcls = 40;
  lib.setsuperclass(taskcls, taskcls + 1);
  superinst task;
  inst.settask(&task, taskcls);
  locptype at = loc;
  at.inst = &task;
  at.cls = taskcls + locptype::kClassBase;
  at.seqn = nullptr;
  const short own = addvar(at, 125, "tv");
  locptype base = at;
  base.cls = taskcls + 1 + locptype::kClassBase;
  const short inherited = addvar(base, 125, "basetv");

  fldfnxn ref = find("tv");
  EXPECT_EQ(ref.fn, 125);
  EXPECT_EQ(ref.xn, own);
  EXPECT_EQ(ref.loc.inst, &task);
  EXPECT_EQ(ref.loc.cls, taskcls + locptype::kClassBase);
  EXPECT_EQ(ref.loc.seqn, nullptr);
  ref = find("basetv");
  EXPECT_EQ(ref.fn, 125);
  EXPECT_EQ(ref.xn, inherited);
  EXPECT_EQ(ref.loc.cls, taskcls + 1 + locptype::kClassBase);

  // A second instance of the same task shares the value.
  superinst sibling;
  sibling.settask(&task, taskcls);
  locptype there = loc;
  there.inst = &sibling;
  tqtrans trans;
  fldval v;
  v.setlong(17);
  fldfnxn mine = find("tv");
  ASSERT_EQ(trans.putfval(mine, v, 1), 0);
  fldfnxn theirs = find("tv", there);
  fldval back;
  ASSERT_EQ(trans.getfval(theirs, kInteger, 0, back), 0);
  EXPECT_EQ(back.getlong(), 17);

  // Local and instance variables come before task variables.
  addvar(126, "tv");
  EXPECT_EQ(find("tv").fn, 126);

  // An instance without a task, or whose task is gone, sees none.
  superinst lonely;
  locptype elsewhere = loc;
  elsewhere.inst = &lonely;
  EXPECT_EQ(find("basetv", elsewhere).fn, 0);
  {
    superinst brief;
    lonely.settask(&brief, taskcls);
  }
  EXPECT_EQ(find("basetv", elsewhere).fn, 0);
}

TEST_F(Names, FileClassFieldsAndTheFileClassFoundLast) {
  declare(5, "customers", {"name", "city"});
  declare(7, "orders", {"name", "amount"});
  fldfnxn ref = find("customers.city");
  EXPECT_EQ(ref.fn, 5);
  EXPECT_EQ(ref.xn, 2);
  ref = find("ORDERS.name");  // file names are compared ignoring case
  EXPECT_EQ(ref.fn, 7);
  EXPECT_EQ(ref.xn, 1);
  EXPECT_EQ(find("nosuch.name").fn, 0);
  EXPECT_EQ(find("customers.nosuch").fn, 0);
  EXPECT_EQ(find(".name").fn, 0);
  EXPECT_EQ(find("name.").fn, 0);

  // A plain name searches the file classes in number order...
  EXPECT_EQ(find("name").fn, 5);
  // ...and the file class of the last hit comes first the next time.
  EXPECT_EQ(find("amount").fn, 7);
  EXPECT_EQ(find("name").fn, 7);
  EXPECT_EQ(find("city").fn, 5);
  EXPECT_EQ(find("name").fn, 5);

  int32_t fn = 0;
  EXPECT_TRUE(tqclientnames::findfilename(loc, s255(" Orders "), fn));
  EXPECT_EQ(fn, 7);
  EXPECT_FALSE(tqclientnames::findfilename(loc, s255("nosuch"), fn));
  EXPECT_EQ(fn, 0);
  locptype owner;
  EXPECT_TRUE(tqclientnames::findfilename(loc, s255("customers"), owner, fn));
  EXPECT_EQ(fn, 5);
  EXPECT_EQ(owner.app, &lib);
  str255 name;
  tqclientnames::getfilename(loc, 7, name);
  EXPECT_EQ(text(name), "orders");
  EXPECT_EQ(nameof(loc, 5, 2, 1), "customers.city");
  EXPECT_EQ(nameof(loc, 5, 2, 0), "city");
  // Another library sees none of them.
  tqappfile other;
  locptype there;
  there.app = &other;
  EXPECT_EQ(find("customers.city", there).fn, 0);
}

TEST_F(Names, PercentNamesCreateLocals) {
  fldfnxn ref = find("%count");
  ASSERT_EQ(ref.fn, 127);
  finfotype info;
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.type, kNumber);
  EXPECT_EQ(info.subtype, kFloatdp);
  EXPECT_EQ(find("%count").xn, ref.xn);  // found, not made again

  ref = find("%%label");
  ASSERT_EQ(ref.fn, 127);
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.length, kAutoTextLength);

  fldfnxn listref;
  ASSERT_TRUE(tqclientnames::findsimplename(loc, s255("%rows"), listref, 1, 0));
  ASSERT_TRUE(tqclientnames::getfinfo(listref, info, nullptr, 0));
  EXPECT_EQ(info.type, kList);

  // "%" and a digit is a positional parameter.
  ref = find("%2");
  ASSERT_EQ(ref.fn, 127);
  short flags = 0;
  EXPECT_EQ(vtGetffmt(loc, 127, 0)->getparmno(ref.xn, flags), 2);

  // Not without a running method, nor while creating is switched off.
  locptype nomethod = loc;
  nomethod.seqn = nullptr;
  EXPECT_EQ(find("%other", nomethod).fn, 0);
  gDMRcanAutoCreateTempVariable = 0;
  EXPECT_EQ(find("%other").fn, 0);
  // A plain name is never created.
  gDMRcanAutoCreateTempVariable = 1;
  EXPECT_EQ(find("plain").fn, 0);
}

TEST_F(Names, FourHundredVariablesAtMost) {
  char name[16];
  for (int i = 1; i <= kMaxVariables; i++) {
    snprintf(name, sizeof name, "v%d", i);
    ASSERT_EQ(addvar(127, name), i);
  }
  str255 n = s255("v401");
  finfotype info;
  info.type = kInteger;
  short fieldno = 0;
  uchar renamed = 0;
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, n, info, fieldno, renamed), kErrLocalTableFull);
  EXPECT_EQ(find("%auto").fn, 0);  // nor can one be made by name
  // Updating one of the 400 is still allowed.
  n = s255("v7");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, n, info, fieldno, renamed), 0);
  EXPECT_EQ(fieldno, 7);

  for (int32_t fn : {121, 125, 126}) {
    locptype at = loc;
    for (int i = 1; i <= kMaxVariables; i++) {
      snprintf(name, sizeof name, "w%d", i);
      str255 w = s255(name);
      ASSERT_EQ(tqclientnames::addlocvar(at, fn, 0, 0, w, info, fieldno, renamed), 0);
    }
    n = s255("w401");
    EXPECT_EQ(tqclientnames::addlocvar(at, fn, 0, 0, n, info, fieldno, renamed), kErrVariableTableFull) << fn;
  }
}

TEST_F(Names, AddlocvarNamesAndTypes) {
  finfotype info;
  info.type = kInteger;
  short fieldno = 0;
  uchar renamed = 0;
  struct {
    const char* name;
    int32_t fn;
    int16_t err;
  } bad[] = {{"", 127, kErrBadVariableName},     {"1abc", 127, kErrBadVariableName},
             {"a-b", 127, kErrBadVariableName},  {"_x", 127, 0},
             {"%x", 126, kErrBadVariableName},   {"x%", 127, 0},
             {"#x", 127, kErrBadVariableName},   {"caf\xe9", 127, 0}};
  for (auto& c : bad) {
    str255 n = s255(c.name);
    EXPECT_EQ(tqclientnames::addlocvar(loc, c.fn, 0, 0, n, info, fieldno, renamed), c.err) << c.name;
  }

  // Blanks become underscores.
  str255 n = s255("my var");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, n, info, fieldno, renamed), 0);
  EXPECT_EQ(nameof(loc, 127, fieldno), "my_var");

  // The same name in another case is the same variable, renamed.
  const short first = fieldno;
  n = s255("MY_VAR");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, n, info, fieldno, renamed), 0);
  EXPECT_EQ(fieldno, first);
  EXPECT_EQ(renamed, 1);
  EXPECT_EQ(nameof(loc, 127, fieldno), "MY_VAR");

  // A preferred field number within the table takes the new name there.
  n = s255("moved");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, first, 0, n, info, fieldno, renamed), 0);
  EXPECT_EQ(fieldno, first);
  EXPECT_EQ(renamed, 1);

  // A field reference that is no parameter becomes character, and a
  // character length out of range becomes the longest.
  finfotype ref;
  ref.type = kFieldreference;
  n = s255("pointer");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, n, ref, fieldno, renamed), 0);
  EXPECT_EQ(ref.type, kCharacter);
  EXPECT_EQ(ref.length, finfotype::kMaxVarLength);
  finfotype byref;
  byref.type = kFieldreference;
  n = s255("target");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 127, 0, 1, n, byref, fieldno, renamed), 0);
  EXPECT_EQ(byref.type, kFieldreference);
  short flags = 0;
  EXPECT_GT(vtGetffmt(loc, 127, 0)->getparmno(fieldno, flags), 0);

  // A library with standard field names stores them in upper case, and one
  // that searches with regard to case tells names apart by case.
  lib.setStdFldNames(1);
  n = s255("shout");
  EXPECT_EQ(tqclientnames::addlocvar(loc, 121, 0, 0, n, info, fieldno, renamed), 0);
  EXPECT_EQ(nameof(loc, 121, fieldno), "SHOUT");
  lib.setStdFldNames(0);
  lib.setsenFieldSearch(1);
  EXPECT_EQ(find("shout").fn, 0);
  EXPECT_EQ(find("SHOUT").fn, 121);
  lib.setsenFieldSearch(0);
  EXPECT_EQ(find("shout").fn, 121);

  // A scope the location cannot have refuses.
  locptype bare;
  n = s255("x");
  EXPECT_NE(tqclientnames::addlocvar(bare, 127, 0, 0, n, info, fieldno, renamed), 0);
  n = s255("x");
  EXPECT_NE(tqclientnames::addlocvar(loc, 5, 0, 0, n, info, fieldno, renamed), 0);
}

TEST_F(Names, TypesInitialValuesAndValidity) {
  finfotype info;
  fldfnxn ref;
  ref.set(loc, 124, 5);
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.type, kNumber);
  EXPECT_EQ(info.subtype, kFloatdp);
  ref.set(loc, 103, 5);
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.subtype, 2);
  ref.set(loc, 100, 63);
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.type, kDate);
  ref.set(loc, 123, 2);
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(info.type, kInteger);
  EXPECT_EQ(nameof(loc, 123, 2), "kTrue");

  const short obj = addvar(loc, 127, "thing", kObject);
  vtGetffmt(loc, 127, 0)->setclass(obj, s255("widgets"));
  ref.set(loc, 127, obj);
  str255 cls;
  ASSERT_TRUE(tqclientnames::getfinfo(ref, info, &cls, 0));
  EXPECT_EQ(info.type, kObject);
  EXPECT_EQ(text(cls), "widgets");

  fldval init;
  tqclientnames::getinitval(ref, init);
  EXPECT_EQ(init.gettype(), fftCalculation);

  EXPECT_TRUE(tqclientnames::isvalid(ref));
  ref.set(loc, 127, 0);
  EXPECT_TRUE(tqclientnames::isvalid(ref));
  ref.set(loc, 127, obj + 1);
  EXPECT_FALSE(tqclientnames::isvalid(ref));
  ref.set(loc, 100, 240);
  EXPECT_TRUE(tqclientnames::isvalid(ref));
  ref.set(loc, 42, 1);  // no file class 42
  EXPECT_FALSE(tqclientnames::isvalid(ref));
  EXPECT_FALSE(tqclientnames::getfinfo(ref, info, nullptr, 0));
  EXPECT_EQ(nameof(loc, 42, 1), "#???");

  // The value layer's questions reach the same answers.
  ref.set(loc, 127, obj);
  EXPECT_TRUE(tqclientsvc::isvalid(ref));
  fldfnxn found;
  EXPECT_TRUE(tqclientsvc::findname(loc, s255("thing"), found, 0));
  EXPECT_EQ(found.xn, obj);
}

TEST_F(Names, TypeOfANotationItemIsTheTypeOfItsValue) {
  // A reference that holds a value item gives the type of the item's value,
  // or the field information the item was given.
  fldval number, text, date, integer;
  number.setnum(2.5, 2);
  text.setchar(s255("abc"), 0);
  datestamptype day{};
  day.year = 2024;
  day.month = 2;
  day.day = 29;
  date.setdate(day, 4);
  integer.setlong(7);
  finfotype given;
  given.type = kCharacter;
  given.subtype = 1;
  given.length = 30;
  const struct {
    fldval* value;
    const finfotype* info;
    ffttype type;
    short subtype;
    int32_t length;
  } cases[] = {
      {&number, nullptr, kNumber, 2, 0},
      {&integer, nullptr, kInteger, 0, 0},
      {&date, nullptr, kDate, 4, 0},
      {&text, &given, kCharacter, 1, 30},
  };
  for (const auto& c : cases) {
    tqiFldval* item = tqiFldval::make(*c.value);
    if (c.info) item->setNameAndType(s255("shown"), *c.info);
    fldfnxn ref;
    ASSERT_NE(ref.set(loc, item, 1, 0), 0);
    finfotype info;
    info.type = kBinary;
    ASSERT_TRUE(tqclientnames::getfinfo(ref, info, nullptr, 0)) << c.type;
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.subtype, c.subtype) << c.type;
    EXPECT_EQ(info.length, c.length) << c.type;
    // The value layer asks the same through the service.
    ffttype type = 0;
    short sub = -1;
    ASSERT_TRUE(ref.getType(type, sub));
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(Names, CanBeFieldName) {
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"abc", true},  {"a_1", true},  {"#5", true}, {"%x", true},    {"", false},
               {"a.b", false}, {"a b", false}, {"$x", false}, {"\xe9t\xe9", true}, {"a-b", false}};
  for (auto& c : cases) EXPECT_EQ(tqclientnames::canBeFieldName(s255(c.name)), c.ok) << c.name;
}

TEST_F(Names, BlankNamesAndNamesThatCannotBeFields) {
  addvar(127, "x");
  EXPECT_EQ(find("  x ").fn, 127);
  EXPECT_EQ(find("   ").fn, 0);
  EXPECT_EQ(find("$cinst").fn, 0);
  // A notation path is found as a notation item, not as a field.
  fldfnxn ref;
  EXPECT_TRUE(tqclientnames::findname(loc, s255("$cinst.x"), ref, 0));
  EXPECT_TRUE(ref.irefset());
}

TEST_F(Names, CompletionWalksTheScopesInOrder) {
  addvar(127, "alpha");
  addvar(127, "beta");
  addvar(127, "alps");
  addvar(126, "alto");
  declare(9, "items", {"alpaca", "zebra"});
  std::vector<std::string> got;
  fldfnxn ref;
  while (tqclientnames::nextsimplename(loc, s255("al"), ref, 0)) got.push_back(nameof(ref.loc, ref.fn, ref.xn));
  EXPECT_EQ(got, (std::vector<std::string>{"alpha", "alps", "alto", "alpaca"}));
  EXPECT_EQ(ref.fn, 0);

  // Whole names only.
  got.clear();
  while (tqclientnames::nextsimplename(loc, s255("alps"), ref, 1)) got.push_back(nameof(ref.loc, ref.fn, ref.xn));
  EXPECT_EQ(got, (std::vector<std::string>{"alps"}));

  // A file class named in the pattern restricts the search to it.
  got.clear();
  while (tqclientnames::nextsimplename(loc, s255("items."), ref, 0)) got.push_back(nameof(ref.loc, ref.fn, ref.xn));
  EXPECT_TRUE(got.empty());  // "items." ends with the separator: no file.field form
  got.clear();
  while (tqclientnames::nextsimplename(loc, s255("items.z"), ref, 0)) got.push_back(nameof(ref.loc, ref.fn, ref.xn));
  EXPECT_EQ(got, (std::vector<std::string>{"zebra"}));
}

TEST_F(Names, ListNames) {
  addvar(127, "total");
  addvar(127, "tax");
  addvar(126, "tally");
  addvar(121, "total");  // the same name once
  declare(9, "items", {"title"});
  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  finfotype ch;
  ch.type = kCharacter;
  ch.length = 100;
  ASSERT_EQ(list.addcol(1, ch, nullptr), 1);
  str255 prefix = s255("t");
  tqclientnames::listnames(&list, loc, prefix, 0, 1, 0, 1);
  std::vector<std::string> got;
  for (int32_t i = 1; i <= list.linecnt(); i++) {
    fldval v;
    list.getcval(i, 1, kCharacter, 0, v);
    str255 t;
    v.getchar(t, 0);
    got.push_back(text(t));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"items.title", "tally", "tax", "total"}));

  // One scope only, in table order.
  list.delalllines();
  tqclientnames::listnames(&list, loc, prefix, 127, 1, 0, 0);
  EXPECT_EQ(list.linecnt(), 2);
}

namespace {

// Tokenises a calculation at a location; the token bytes (empty on error).
std::string tokens(const locptype& at, const char* calc, int16_t* err = nullptr) {
  handle out;
  int32_t es = 0, ee = 0;
  const int16_t e = tokcalc(at, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(calc),
                            static_cast<int32_t>(std::strlen(calc)), out, es, ee);
  if (err) *err = e;
  std::string b;
  if (e == 0) b.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.used()));
  out.alloc(0);
  return b;
}

std::string untokens(const locptype& at, const std::string& b) {
  handle out;
  uchar cs = 0;
  std::string t = "<error>";
  if (untokcalc(at, kTokCalc, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), out, cs) == 0)
    t.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.used()));
  out.alloc(0);
  return t;
}

}  // namespace

// Calculations on variables of every scope evaluate through the variable
// tables: the tokeniser finds the names, the evaluator reads the values
// through a plain transaction, and the text comes back unchanged.
TEST_F(Names, CalculationsOnVariablesEvaluate) {
  const short a = addvar(127, "a");
  const short b = addvar(127, "b");
  const short c = addvar(127, "c");
  const short iv = addvar(126, "iv");
  const short cv = addvar(121, "cv");
  declare(6, "people", {"name", "city"});
  // A field added to a file class later is found as well.
  finfotype num;
  num.type = kNumber;
  num.subtype = 2;
  const short agefield = 3;
  rdeftype* people = vtGetffmt(loc, 6, 0);
  ASSERT_NE(people, nullptr);
  people->setname(agefield, s255("age"));
  people->setfinfo(agefield, num);
  vtFfmtchanged(loc, 6);

  tqtrans trans;
  auto put = [&](int32_t fn, short xn, double x) {
    fldfnxn ref;
    ref.set(loc, fn, xn);
    fldval v;
    v.setnum(x, 2);
    ASSERT_EQ(trans.putfval(ref, v, 1), 0);
  };
  put(127, a, 2);
  put(127, b, 3);
  put(127, c, 4);
  put(126, iv, 10);
  put(121, cv, 100);
  put(6, agefield, 36.5);
  put(100, 1, 7);

  struct {
    const char* calc;
    double value;
  } cases[] = {
      {"a*b+c", 10},         {"a*(b+c)", 14},     {"c-b*a", -2},        {"iv+cv", 110},
      {"#1*a", 14},          {"people.age*2", 73}, {"age+a", 38.5},     {"a*b+c>9", 1},
      {"kTrue+a", 3},        {"abs(b-c*a)", 5},
  };
  for (auto& k : cases) {
    int16_t err = -1;
    const std::string t = tokens(loc, k.calc, &err);
    ASSERT_EQ(err, 0) << k.calc;
    fldval* result = nullptr;
    ASSERT_EQ(trans.evalcalc(loc, kTokCalc, reinterpret_cast<const uchar*>(t.data()),
                             static_cast<int32_t>(t.size()), result),
              0)
        << k.calc;
    ASSERT_NE(result, nullptr);
    double x = 0;
    short dp = 0;
    result->getnum(x, dp);
    EXPECT_DOUBLE_EQ(x, k.value) << k.calc;
    // File class fields are written with their file name when the library
    // asks for it.
    lib.setshowfilenames(std::strchr(k.calc, '.') ? 1 : 0);
    EXPECT_EQ(untokens(loc, t), k.calc) << k.calc;
    lib.setshowfilenames(0);
  }
  EXPECT_EQ(untokens(loc, tokens(loc, "people.age*2")), "age*2");

  // The value of a calculation stored into a variable.
  const std::string t = tokens(loc, "a*b+c");
  fldfnxn target;
  target.set(loc, 127, c);
  ASSERT_EQ(::evalcalc(&trans, loc, target, kTokCalc, reinterpret_cast<const uchar*>(t.data()),
                       static_cast<int32_t>(t.size()), 1),
            0);
  fldval back;
  ASSERT_EQ(trans.getfval(target, kNumber, 2, back), 0);
  double x = 0;
  short dp = 0;
  back.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 10);

  // A "%" name met while tokenising creates the local; it starts empty.
  const std::string made = tokens(loc, "%fresh+1");
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(find("%fresh").fn, 127);
  fldval* result = nullptr;
  ASSERT_EQ(trans.evalcalc(loc, kTokCalc, reinterpret_cast<const uchar*>(made.data()),
                           static_cast<int32_t>(made.size()), result),
            0);
  result->getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 1);
}

// The value layer's examination of token streams reaches the tokeniser's.
TEST_F(Names, ExaminationGoesToTheTokeniser) {
  addvar(127, "a");
  const std::string t = tokens(loc, "a+len('x')");
  ASSERT_FALSE(t.empty());
  handle direct, viaservice;
  const uchar* p = reinterpret_cast<const uchar*>(t.data());
  const int32_t n = static_cast<int32_t>(t.size());
  ASSERT_EQ(examcalc(loc, kTokCalc, p, n, direct), 0);
  ASSERT_EQ(tqclientsvc::examcalc(loc, kTokCalc, p, n, viaservice), 0);
  ASSERT_EQ(viaservice.used(), direct.used());
  EXPECT_EQ(std::memcmp(viaservice.data(), direct.data(), static_cast<size_t>(direct.used())), 0);
  // Somewhere in the map a function and a field reference are marked.
  bool function = false;
  for (int32_t i = 0; i < direct.used(); i++) function |= direct.data()[i] == kExamFunction;
  EXPECT_TRUE(function);
  direct.alloc(0);
  viaservice.alloc(0);
}

// The data manager client's service: definitions, names, types, values,
// chains and tokenising of variables.
class NamesDmc : public Names {
 protected:
  void SetUp() override {
    Names::SetUp();
    previousdmc = setdmcservice(namesdmcservice());
  }
  void TearDown() override {
    setdmcservice(previousdmc);
    Names::TearDown();
  }
  dmcservice* previousdmc = nullptr;
};

TEST_F(NamesDmc, DefinitionsAndTheirOwners) {
  const short lv = addvar(127, "lv");
  const short iv = addvar(126, "iv");
  rdeftype* def = nullptr;
  ASSERT_TRUE(dmcGetffmt(loc, 127, def));
  EXPECT_EQ(def, vtGetffmt(loc, 127, 0));
  EXPECT_FALSE(dmcGetffmt(locptype{}, 127, def));
  EXPECT_EQ(def, nullptr);

  struct {
    int32_t fn;
    short method;
    bool found;
    uchar owned;
  } cases[] = {
      {127, -1, true, 0},   // the running method's own locals: the live table
      {127, 3, false, 0},   // a stored method's locals: no class store yet
      {100, 0, true, 0},    // hash variables: shared
      {119, 0, true, 0},    // event parameters: shared
      {126, 0, true, 1},    // instance variables: a copy
      {121, 0, false, 0},   // no class variables declared
      {120, 0, false, 0},   // the class is no file class
      {42, 0, false, 0},    // no file class 42
  };
  for (auto& k : cases) {
    uchar owned = 9;
    def = reinterpret_cast<rdeftype*>(&owned);
    EXPECT_EQ(dmrGetlibffmt(loc, k.fn, k.method, 0, def, owned), k.found) << k.fn;
    EXPECT_EQ(def != nullptr, k.found) << k.fn;
    EXPECT_EQ(owned, k.owned) << k.fn;
    if (k.fn == 126 && def) {
      EXPECT_NE(def, vtGetffmt(loc, 126, 0));
      str255 name;
      def->getname(iv, name);
      EXPECT_EQ(text(name), "iv");
      def->setname(iv, s255("changed"));  // the copy is the caller's
      EXPECT_EQ(nameof(loc, 126, iv), "iv");
    }
    if (k.fn == 127 && def) {
      EXPECT_EQ(def, vtGetffmt(loc, 127, 0));
    }
    if (owned) delete def;
  }
  (void)lv;
}

TEST_F(NamesDmc, SetfromnameByKindFindsWhatTheLookupFinds) {
  // Class 5 derives from 6; each scope declares its own names.
  lib.setsuperclass(kClass, kClass + 1);
  locptype up = loc;
  up.cls = kClass + 1 + locptype::kClassBase;
  const short cust = addvar(127, "cust");
  const short iv = addvar(126, "iv");
  const short cv = addvar(121, "cv");
  const short baseiv = addvar(up, 126, "baseiv");
  const struct {
    int32_t fn;
    const char* name;
    short xn;
    int32_t cls;  // the class where it is found
  } cases[] = {
      {127, "cust", cust, kClass},   {127, "CUST", cust, kClass}, {126, "iv", iv, kClass},
      {121, "cv", cv, kClass},       {126, "baseiv", baseiv, kClass + 1},
      {127, "iv", 0, 0},             {126, "cust", 0, 0},         {121, "baseiv", 0, 0},
  };
  for (const auto& c : cases) {
    fldfnxn byname;
    const bool found = byname.setfromname(loc, c.fn, s255(c.name));
    EXPECT_EQ(found, c.xn != 0) << c.fn << " " << c.name;
    if (!found) continue;
    EXPECT_EQ(byname.fn, c.fn) << c.name;
    EXPECT_EQ(byname.xn, c.xn) << c.name;
    EXPECT_EQ(byname.loc.cls, c.cls + locptype::kClassBase) << c.name;
    fldfnxn lookup = find(c.name);
    EXPECT_TRUE(byname.equal(lookup, 1)) << c.name << ": the name lookup finds the same place";
  }
}

TEST_F(NamesDmc, NamesTypesValuesAndChains) {
  declare(8, "stock", {"code"});
  const short n = addvar(loc, 127, "qty", kInteger);
  const short r = addvar(loc, 127, "pointer", kFieldreference);
  fldfnxn ref;
  ref.set(loc, 127, n);
  str255 name;
  EXPECT_TRUE(dmcGetname(ref, 0, name));
  EXPECT_EQ(text(name), "qty");
  fldfnxn field;
  field.set(loc, 8, 1);
  EXPECT_TRUE(dmcGetname(field, 1, name));
  EXPECT_EQ(text(name), "stock.code");
  EXPECT_TRUE(dmcGetname(field, 0, name));
  EXPECT_EQ(text(name), "code");
  // A name that cannot be given is empty (callers store it).
  fldfnxn nothing;
  nothing.set(loc, 42, 1);
  EXPECT_FALSE(dmcGetname(nothing, 1, name));
  EXPECT_TRUE(name.empty());

  // A field's definition stores the name a column reference has, and finds
  // the reference again by it.
  rdeftype* cols = filedef({"col"});
  cols->setcolfnxn(1, field);
  fldfnxn again;
  EXPECT_TRUE(cols->getcolfnxn(loc, 1, again));
  EXPECT_EQ(again.fn, 8);
  EXPECT_EQ(again.xn, 1);
  delete cols;

  finfotype info;
  EXPECT_TRUE(dmcGetftyp(ref, info, nullptr));
  EXPECT_EQ(info.type, kInteger);
  fldval v;
  v.setlong(12);
  tqtrans trans;
  ASSERT_EQ(trans.putfval(ref, v, 1), 0);
  fldval out;
  EXPECT_EQ(dmcGetfval(ref, kCharacter, 0, out), 0);
  str255 t;
  out.getchar(t, 0);
  EXPECT_EQ(text(t), "12");

  fldfnxn pointer;
  pointer.set(loc, 127, r);
  ASSERT_TRUE(vtPutchain(pointer, ref));
  fldfnxn target;
  ASSERT_TRUE(dmcGetchain(pointer, target, 1));
  EXPECT_EQ(target.fn, 127);
  EXPECT_EQ(target.xn, n);
  EXPECT_FALSE(dmcGetchain(ref, target, 1));
}

TEST_F(NamesDmc, CalculationValuesTokeniseAndComeBackAsText) {
  addvar(127, "a");
  addvar(127, "b");
  const char* calc = "a*b+len('x')";
  fldval v;
  ASSERT_EQ(v.toksetcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(calc),
                         static_cast<int32_t>(std::strlen(calc))),
            0);
  EXPECT_EQ(v.gettype(), fftCalculation);
  fldval shown;
  short kind = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getcalc(kind, p, n, lock);
  ASSERT_GT(n, 0);
  shown.setchar(loc, kind, p, n);
  str255 t;
  shown.getchar(t, 0);
  EXPECT_EQ(text(t), calc);
  // An unknown name is the tokeniser's error, with its place.
  handle out;
  int32_t es = 0, ee = 0;
  const char* bad = "a+)";
  EXPECT_NE(dmcTokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(bad), 3, out, es, ee), 0);
  out.alloc(0);
}
