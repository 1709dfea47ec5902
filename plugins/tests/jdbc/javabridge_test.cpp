// The program's Java bridge with its Java core: a session per task, the
// same one each time; objects of JDK classes made and called by name with
// arguments of every type name, their replies (texts beyond ASCII, numbers
// beyond 32 bits, booleans, bytes, dates and lists) read back as values; a
// call of a method no class has fails with the Java error's text, and a
// disposed object answers no more.

#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "plugins/tests/jdbc/jdbcfixture.h"
#include "plugins/cbtables.h"
#include "plugins/javabridge.h"
#include "core/iface/gmvars.h"
#include "library/classdir.h"

namespace {

class bridge : public roottest::rootfx {
 protected:
  static void SetUpTestSuite() { jdbctest::jdbcfx::SetUpTestSuite(); }
  void SetUp() override {
    rootfx::SetUp();
    initCallbacks();
  }
  template <class F>
  static F slot(int n) {
    return reinterpret_cast<F>(cbtable(cbgroup::jpi)[n]);
  }
  static fldval text(const std::string& s) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    return v;
  }
  using classslot = intptr_t (*)(intptr_t, const uint8_t*, const uint8_t*);
  using staticslot = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, fldval*, int32_t*, uint8_t);
  static const uint8_t* name(const char* n) { return reinterpret_cast<const uint8_t*>(n); }
  intptr_t make(intptr_t session, const char* cls) {
    using objectslot = intptr_t (*)(intptr_t, const uint8_t*, const uint8_t*);
    return slot<objectslot>(kJpiCreateJavaObject)(session, reinterpret_cast<const uint8_t*>(cls), nullptr);
  }
  // A list of (value, type name) arguments.
  static std::unique_ptr<lsttype> arglist(std::vector<std::pair<fldval, const char*>> args) {
    qlist q(nullptr);
    q.clear(listVariable);
    finfotype info;
    info.type = fftNone;
    info.subtype = 255;  // each value keeps its own subtype
    q.addcol(0, info, nullptr);
    q.addcol(0, info, nullptr);
    for (size_t i = 0; i < args.size(); ++i) {
      const int32_t r = q.insline(static_cast<int32_t>(i + 1), nullptr, 0);
      fldval type = text(args[i].second);
      q.putcval(r, 1, args[i].first);
      q.putcval(r, 2, type);
    }
    return std::unique_ptr<lsttype>(q.getlist());
  }
  // A call with (value, type name) arguments; the status.
  int32_t call(intptr_t session, intptr_t object, const char* method, std::vector<std::pair<fldval, const char*>> args,
               fldval& reply) {
    std::unique_ptr<lsttype> list = arglist(std::move(args));
    using callslot = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, fldval*, int32_t*, uint8_t);
    return slot<callslot>(kJpiCallJavaMethod4)(session, object, reinterpret_cast<const uint8_t*>(method), list.get(),
                                               &reply, nullptr, 0);
  }
  static fldval cell(qlist& q, int32_t line) {
    fldval* p = nullptr;
    q.getcvalp(line, 1, p, 0);
    return p ? *p : fldval();
  }
  static std::string show(fldval& v) {
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  }
};

TEST_F(bridge, ATaskKeepsItsSessionAndTheMachineRuns) {
  ASSERT_TRUE(jpi::isJCoreLoaded()) << "no Java virtual machine on this machine";
  const intptr_t s = jpi::getCurrentJavaSession();
  EXPECT_NE(s, 0);
  EXPECT_EQ(jpi::getCurrentJavaSession(), s);
  EXPECT_TRUE(jpi::isJVMrunning());
}

// Every argument type reaches Java as its type name says, and the list
// Java gives back holds each value as the program's own.
TEST_F(bridge, ArgumentsAndRepliesKeepTheirValues) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  const intptr_t list = make(s, "java.util.ArrayList");
  ASSERT_NE(list, 0);
  fldval r, big, half, yes, bytes, date, none;
  big.setnum(5000000000.0, 0);
  half.setnum(2.5, kFloatdp);
  yes.setbool(2, 0);
  const uchar raw[] = {0, 255, 7};
  bytes.setbinary(kBinary, raw, 3, 0);
  datestamptype d{};
  d.year = 2024, d.month = 2, d.day = 29, d.hour = 13, d.minute = 45, d.second = 30;
  d.hasdate = d.hastime = d.hasseconds = 1;
  date.setdate(d, kDatetime);
  none.setnull(kCharacter, 0);
  // "héllo" in the program's own characters: UTF-8 on the Java side.
  const fldval hello = text("h\x8Ello");
  const std::pair<const fldval*, const char*> args[] = {{&hello, "CSTRING"}, {&big, "CLONG"},   {&half, "CDOUBLE"},
                                                        {&yes, "CBOOLEAN"},  {&bytes, "[BYTE"}, {&date, "CDATE"},
                                                        {&none, "CSTRING"}};
  for (const auto& [v, type] : args) ASSERT_EQ(call(s, list, "add", {{*v, type}}, r), 1) << type;
  fldval index;
  index.setlong(0);
  ASSERT_EQ(call(s, list, "get", {{std::move(index), "INTEGER"}}, r), 1);
  EXPECT_EQ(show(r), "h\x8Ello");
  ASSERT_EQ(call(s, list, "toArray", {}, r), 1);
  ASSERT_EQ(r.gettype(), kList);
  qlist q(r.getlist(0, 0, 0));
  ASSERT_EQ(q.linecnt(), 7);
  fldval c;
  c = cell(q, 2);
  double x = 0;
  short dp = 0;
  c.getnum(x, dp);
  EXPECT_EQ(x, 5000000000.0);
  c = cell(q, 3);
  c.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 2.5);
  c = cell(q, 4);
  EXPECT_EQ(c.getbool(), 2);
  c = cell(q, 5);
  EXPECT_EQ(c.gettype(), kBinary);
  EXPECT_EQ(c.getbinlen(), 3);
  c = cell(q, 6);
  datestamptype back{};
  c.getdate(back, kDatetime);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.minute, 45);
  c = cell(q, 7);
  EXPECT_TRUE(c.isnull());
}

// A method no class has, an object disposed of: the call fails (-1) and
// the session's last error says why.
TEST_F(bridge, FailedCallsSayWhy) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  intptr_t sb = make(s, "java.lang.StringBuilder");
  ASSERT_NE(sb, 0);
  fldval r;
  EXPECT_EQ(call(s, sb, "noSuchMethod", {}, r), -1);
  fldval t;
  using errslot = void (*)(intptr_t, fldval*);
  slot<errslot>(kJpiGetLastErrorText)(s, &t);
  EXPECT_NE(show(t).find("NoSuchMethod"), std::string::npos) << show(t);
  EXPECT_EQ(make(s, "no.such.Class"), 0);
  using disposeslot = void (*)(intptr_t, intptr_t*);
  const intptr_t gone = sb;
  slot<disposeslot>(kJpiDisposeJavaObject)(s, &sb);
  EXPECT_EQ(sb, 0);
  EXPECT_EQ(call(s, gone, "toString", {}, r), -1);
}

// Two tasks, two sessions, each the same each time; a task that goes takes
// its session with it (its last error is gone), and the other task keeps
// its own.
TEST_F(bridge, EachTaskHasItsOwnSessionThatGoesWithIt) {
  int32_t worker = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, worker), 0);
  run("make r refer to $root.$tasks.$add('Worker','w1')\nmake r refer to $root.$tasks.$add('Worker','w2')");
  appinst* w1 = taskof("w1");
  appinst* w2 = taskof("w2");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  superinst* const was = threadGMvars::current().curtask;
  threadGMvars::current().curtask = w1;
  const intptr_t s1 = jpi::getCurrentJavaSession();
  EXPECT_EQ(jpi::getCurrentJavaSession(), s1);
  threadGMvars::current().curtask = w2;
  const intptr_t s2 = jpi::getCurrentJavaSession();
  threadGMvars::current().curtask = was;
  ASSERT_NE(s1, 0);
  ASSERT_NE(s2, 0);
  EXPECT_NE(s1, s2);
  using lasterror = int32_t (*)(intptr_t);
  fldval r;
  const intptr_t sb = make(s1, "java.lang.StringBuilder");
  ASSERT_EQ(call(s1, sb, "noSuchMethod", {}, r), -1);
  ASSERT_EQ(call(s2, sb, "noSuchMethod", {}, r), -1);
  EXPECT_EQ(slot<lasterror>(kJpiGetLastError)(s1), -1);
  run("set n to $root.$tasks.$remove($root.$tasks.w1)");
  app->sweepclosed(1);
  EXPECT_EQ(taskof("w1"), nullptr);
  EXPECT_EQ(slot<lasterror>(kJpiGetLastError)(s1), 0);
  EXPECT_EQ(slot<lasterror>(kJpiGetLastError)(s2), -1);
}

// Classes by name: objects made from them with and without arguments, a
// static method called, what an object is (its class name, whether it is
// an array or a boxed primitive), its value, and an array's elements as
// objects of their own.
TEST_F(bridge, ClassesObjectsAndArrays) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  using construct1 = int32_t (*)(intptr_t, intptr_t, intptr_t*);
  using construct2 = int32_t (*)(intptr_t, intptr_t, lsttype*, intptr_t*);
  using valueslot = int32_t (*)(intptr_t, intptr_t, fldval*, uint8_t);
  using arrayslot = int32_t (*)(intptr_t, intptr_t, lsttype*);
  using kindslot = uint8_t (*)(intptr_t, intptr_t);
  using nameslot = int32_t (*)(intptr_t, intptr_t, fldval*);
  const intptr_t builder = slot<classslot>(kJpiCreateJavaClass)(s, name("java.lang.StringBuilder"), nullptr);
  ASSERT_NE(builder, 0);
  EXPECT_EQ(slot<classslot>(kJpiCreateJavaClass)(s, name("no.such.Class"), nullptr), 0);
  intptr_t empty = 0, hello = 0;
  EXPECT_EQ(slot<construct1>(kJpiConstructJavaObject1)(s, builder, &empty), 1);
  qlist args(nullptr);
  args.clear(listVariable);
  finfotype info;
  info.type = fftNone;
  info.subtype = 255;
  args.addcol(0, info, nullptr);
  args.addcol(0, info, nullptr);
  fldval v = text("h\x8Ello"), type = text("CSTRING");
  args.insline(1, nullptr, 0);
  args.putcval(1, 1, v);
  args.putcval(1, 2, type);
  EXPECT_EQ(slot<construct2>(kJpiConstructJavaObject2)(s, builder, args.getlist(), &hello), 1);
  ASSERT_NE(empty, 0);
  ASSERT_NE(hello, 0);
  // A handle that is no class makes nothing.
  intptr_t none = 7;
  EXPECT_EQ(slot<construct1>(kJpiConstructJavaObject1)(s, hello, &none), -1);
  EXPECT_EQ(none, 0);
  fldval r;
  EXPECT_EQ(slot<valueslot>(kJpiGetObjectValue)(s, hello, &r, 0), 1);
  EXPECT_EQ(show(r), "h\x8Ello");
  EXPECT_EQ(slot<nameslot>(kJpiGetClassName)(s, hello, &r), 1);
  EXPECT_EQ(show(r), "java.lang.StringBuilder");
  EXPECT_EQ(slot<nameslot>(kJpiGetClassName)(s, builder, &r), 1);
  EXPECT_EQ(show(r), "java.lang.StringBuilder");
  // String.valueOf(int) is static; the result an object of its own when
  // split into an array.
  const intptr_t string = slot<classslot>(kJpiCreateJavaClass)(s, name("java.lang.String"), nullptr);
  ASSERT_NE(string, 0);
  qlist one(nullptr);
  one.clear(listVariable);
  one.addcol(0, info, nullptr);
  one.addcol(0, info, nullptr);
  fldval n, itype = text("INTEGER");
  n.setlong(42);
  one.insline(1, nullptr, 0);
  one.putcval(1, 1, n);
  one.putcval(1, 2, itype);
  int32_t thrown = 9;
  EXPECT_EQ(slot<staticslot>(kJpiCallStaticJavaMethod)(s, string, name("valueOf"), one.getlist(), &r, &thrown, 0), 1);
  EXPECT_EQ(show(r), "42");
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(slot<staticslot>(kJpiCallStaticJavaMethod)(s, string, name("length"), nullptr, &r, &thrown, 0), -1);
  EXPECT_EQ(thrown, 1);
  // An Integer made from an integer is a boxed primitive; the class of
  // int arrays is an array class.
  const intptr_t integer = slot<classslot>(kJpiCreateJavaClass)(s, name("java.lang.Integer"), nullptr);
  intptr_t boxed = 0;
  ASSERT_EQ(slot<construct2>(kJpiConstructJavaObject2)(s, integer, one.getlist(), &boxed), 1);
  EXPECT_TRUE(slot<kindslot>(kJpiIsPrimitive)(s, boxed));
  EXPECT_FALSE(slot<kindslot>(kJpiIsArray)(s, boxed));
  const intptr_t ints = slot<classslot>(kJpiCreateJavaClass)(s, name("[I"), nullptr);
  EXPECT_TRUE(slot<kindslot>(kJpiIsArray)(s, ints));
  EXPECT_FALSE(slot<kindslot>(kJpiIsPrimitive)(s, hello));
  // The elements of a collection (or an array) become objects of their own.
  const intptr_t items = make(s, "java.util.ArrayList");
  ASSERT_NE(items, 0);
  ASSERT_EQ(call(s, items, "add", {{text("x"), "CSTRING"}}, r), 1);
  ASSERT_EQ(call(s, items, "add", {{text("yz"), "CSTRING"}}, r), 1);
  qlist elements(nullptr);
  elements.clear(listVariable);
  std::unique_ptr<lsttype> owned(elements.getlist());
  ASSERT_EQ(slot<arrayslot>(kJpiCreateObjectsFromArray)(s, items, owned.get()), 1);
  ASSERT_EQ(elements.linecnt(), 2);
  fldval second = cell(elements, 2);
  const intptr_t yz = second.getlong();
  EXPECT_EQ(slot<valueslot>(kJpiGetObjectValue)(s, yz, &r, 0), 1);
  EXPECT_EQ(show(r), "yz");
  EXPECT_EQ(slot<arrayslot>(kJpiCreateObjectsFromArray)(s, hello, owned.get()), -1);
}

// A method of a variable number of arguments (String.format) takes the
// arguments after its fixed ones, each of its own type, or none; of two
// such methods, the one whose fixed parameters take the first arguments
// (not format's other, whose first parameter is a locale).
// A byte buffer a method returns is an object the bridge has no kind for,
// so it comes back as its text however it was made, as any such object
// does; only a byte array is binary.
TEST_F(bridge, AByteBufferComesBackAsItsText) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  const intptr_t buffers = slot<classslot>(kJpiCreateJavaClass)(s, name("java.nio.ByteBuffer"), nullptr);
  ASSERT_NE(buffers, 0);
  const uchar raw[] = {1, 2, 3};
  fldval bytes, size, r;
  bytes.setbinary(kBinary, raw, 3, 0);
  size.setlong(3);
  int32_t thrown = 9;
  const std::pair<const char*, std::vector<std::pair<fldval, const char*>>> made[] = {
      {"wrap", {{bytes, "[BYTE"}}}, {"allocate", {{size, "INTEGER"}}}, {"allocateDirect", {{size, "INTEGER"}}}};
  for (const auto& [method, args] : made) {
    std::unique_ptr<lsttype> list = arglist(args);
    ASSERT_EQ(slot<staticslot>(kJpiCallStaticJavaMethod)(s, buffers, name(method), list.get(), &r, &thrown, 0), 1)
        << method;
    EXPECT_EQ(r.gettype(), kCharacter) << method;
    EXPECT_NE(show(r).find("ByteBuffer[pos=0 lim=3 cap=3]"), std::string::npos) << method << ": " << show(r);
  }
}

TEST_F(bridge, AVariableNumberOfArgumentsGoesToTheLastParameter) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  const intptr_t string = slot<classslot>(kJpiCreateJavaClass)(s, name("java.lang.String"), nullptr);
  ASSERT_NE(string, 0);
  fldval five, half, none, r;
  five.setlong(5);
  none.setnull(kCharacter, 0);
  half.setnum(0.5, kFloatdp);
  int32_t thrown = 9;
  auto format = [&](std::vector<std::pair<fldval, const char*>> args) {
    std::unique_ptr<lsttype> list = arglist(std::move(args));
    return slot<staticslot>(kJpiCallStaticJavaMethod)(s, string, name("format"), list.get(), &r, &thrown, 0);
  };
  ASSERT_EQ(format({{text("%s-%d-%s-%s"), "CSTRING"}, {text("x"), "CSTRING"}, {five, "CLONG"}, {half, "CDOUBLE"},
                    {none, "CSTRING"}}),
            1);
  EXPECT_EQ(show(r), "x-5-0.5-null");
  EXPECT_EQ(thrown, 0);
  ASSERT_EQ(format({{text("plain"), "CSTRING"}}), 1);
  EXPECT_EQ(show(r), "plain");
  // Trailing parameters of a type of their own (String.join's texts): a
  // value they cannot take fails the call.
  auto join = [&](std::vector<std::pair<fldval, const char*>> args) {
    std::unique_ptr<lsttype> list = arglist(std::move(args));
    return slot<staticslot>(kJpiCallStaticJavaMethod)(s, string, name("join"), list.get(), &r, &thrown, 0);
  };
  ASSERT_EQ(join({{text("-"), "CSTRING"}, {text("a"), "CSTRING"}, {text("b"), "CSTRING"}}), 1);
  EXPECT_EQ(show(r), "a-b");
  EXPECT_EQ(join({{text("-"), "CSTRING"}, {text("a"), "CSTRING"}, {five, "CLONG"}}), -1);
  EXPECT_EQ(thrown, 1);
}

// Objects go to Java by their handles and results can stay there: a list
// holds a builder passed by handle, and the element got back is that same
// builder; a failed call that keeps its result says why.
TEST_F(bridge, ObjectsPassByHandleAndResultsStayInJava) {
  const intptr_t s = jpi::getCurrentJavaSession();
  ASSERT_NE(s, 0);
  using keepslot = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, intptr_t*, int32_t*, uint8_t);
  const intptr_t list = make(s, "java.util.ArrayList");
  const intptr_t builder = make(s, "java.lang.StringBuilder");
  ASSERT_TRUE(list && builder);
  fldval r, handle, one;
  handle.setlong(static_cast<int32_t>(builder));
  one.setlong(0);
  ASSERT_EQ(call(s, list, "add", {{handle, "OBJECT"}}, r), 1);
  EXPECT_EQ(show(r), "yes");
  intptr_t got = 0;
  int32_t thrown = 9;
  {
    std::unique_ptr<lsttype> args = arglist({{one, "INTEGER"}});
    ASSERT_EQ(slot<keepslot>(kJpiCallKeep)(s, list, name("get"), args.get(), &got, &thrown, 0), 1);
  }
  ASSERT_NE(got, 0);
  EXPECT_EQ(thrown, 0);
  ASSERT_EQ(call(s, builder, "append", {{text("xy"), "CSTRING"}}, r), 1);
  ASSERT_EQ(call(s, got, "toString", {}, r), 1);
  EXPECT_EQ(show(r), "xy") << "the same builder";
  fldval nine;
  nine.setlong(9);
  std::unique_ptr<lsttype> args = arglist({{nine, "INTEGER"}});
  EXPECT_EQ(slot<keepslot>(kJpiCallKeep)(s, list, name("get"), args.get(), &got, &thrown, 0), -1);
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(got, 0);
  fldval why;
  slot<void (*)(intptr_t, fldval*)>(kJpiGetLastErrorText)(s, &why);
  EXPECT_NE(show(why).find("IndexOutOfBounds"), std::string::npos) << show(why);
}

// Of overloads of one name and count, the one that takes the arguments
// best is called: Math.max of two integers is the integer one, of two
// numbers the double one; a one-character text goes to a String before a
// char; an object argument picks the overload of its class.
TEST_F(bridge, OverloadsAreChosenByTheArgumentsKinds) {
  const intptr_t s = jpi::getCurrentJavaSession();
  const intptr_t math = slot<classslot>(kJpiCreateJavaClass)(s, name("java.lang.Math"), nullptr);
  ASSERT_NE(math, 0);
  fldval three, five, r;
  three.setlong(3);
  five.setlong(5);
  int32_t thrown = 0;
  auto max = [&](const char* kind) {
    std::unique_ptr<lsttype> list = arglist({{three, kind}, {five, kind}});
    return slot<staticslot>(kJpiCallStaticJavaMethod)(s, math, name("max"), list.get(), &r, &thrown, 0);
  };
  ASSERT_EQ(max("INTEGER"), 1);
  EXPECT_EQ(r.gettype(), kInteger);
  EXPECT_EQ(show(r), "5");
  ASSERT_EQ(max("CDOUBLE"), 1);
  EXPECT_EQ(r.gettype(), kNumber);
  ASSERT_EQ(max("CLONG"), 1);
  EXPECT_EQ(show(r), "5");
  const intptr_t builder = make(s, "java.lang.StringBuilder");
  ASSERT_EQ(call(s, builder, "append", {{text("x"), "CSTRING"}}, r), 1);
  ASSERT_EQ(call(s, builder, "append", {{five, "INTEGER"}}, r), 1);
  const intptr_t other = make(s, "java.lang.StringBuilder");
  fldval handle;
  handle.setlong(static_cast<int32_t>(builder));
  ASSERT_EQ(call(s, other, "append", {{handle, "OBJECT"}}, r), 1) << "append(CharSequence) and append(Object)";
  ASSERT_EQ(call(s, other, "toString", {}, r), 1);
  EXPECT_EQ(show(r), "x5");
}

}  // namespace
