// The program's Java bridge with its Java core: a session per task, the
// same one each time; objects of JDK classes made and called by name with
// arguments of every type name, their replies (texts beyond ASCII, numbers
// beyond 32 bits, booleans, bytes, dates and lists) read back as values; a
// call of a method no class has fails with the Java error's text, and a
// disposed object answers no more.

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "plugins/tests/jdbc/jdbcfixture.h"
#include "plugins/cbtables.h"
#include "plugins/javabridge.h"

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
  intptr_t make(intptr_t session, const char* cls) {
    using objectslot = intptr_t (*)(intptr_t, const uint8_t*, const uint8_t*);
    return slot<objectslot>(kJpiCreateJavaObject)(session, reinterpret_cast<const uint8_t*>(cls), nullptr);
  }
  // A call with (value, type name) arguments; the status.
  int32_t call(intptr_t session, intptr_t object, const char* method, std::vector<std::pair<fldval, const char*>> args,
               fldval& reply) {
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
    std::unique_ptr<lsttype> list(q.getlist());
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

}  // namespace
