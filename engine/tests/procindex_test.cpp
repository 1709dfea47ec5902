// Method storage in classes: the name index of method groups (its stored
// bytes, the keys of plain and attribute names, lookups that tell apart
// names sharing their first six characters, its upkeep on renaming,
// emptying and inserting, calls by name that go through it), the rules of
// web-service methods, the event codes a method handles and the type a
// method returns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/sets.h"
#include "engine/method/instfmt.h"
#include "engine/method/procindex.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/tests/flowfixture.h"
#include "library/appfile.h"

namespace {

std::string hex(const uchar* p, int32_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

class ProcIndex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override { ASSERT_EQ(instfmt::newclass(&lib, 7, kClassTypeCode, str255("Code", kCsetNative)), 0); }
  void TearDown() override { instfmt::closeapp(&lib); }

  // Names methods 0, 1, ... of group g in order.
  void name(short g, std::initializer_list<const char*> names) {
    instfmt v(&lib, 7);
    short n = 0;
    for (const char* s : names) {
      v.setsqnum(g, n++);
      ASSERT_EQ(v.setseqnname(str255(s, kCsetNative)), 0) << s;
    }
  }
  // The group's stored index, as hex of its used bytes.
  std::string stored(short g) {
    handle h;
    EXPECT_TRUE(instfmt(&lib, 7).getprocindex(g, h, false));
    std::string out = hex(h.data(), h.used());
    h.alloc(0);
    return out;
  }
  short find(const char* s) { return instfmt(&lib, 7).fastfindname(0, str255(s, kCsetNative)); }

  tqappfile lib;
};

TEST_F(ProcIndex, StoredBytesOfPlainAndAttributeNames) {
  name(0, {"Print", "alpha", "$assign()", "$name", "ab.cd", "arr[2]", "$name.$desc", "$zq_run"});
  // Count 8, kind 1, then the items sorted by key and method number.
  EXPECT_EQ(stored(0),
            "00 00 00 08 00 01 00 00 "
            "01 00 00 01 00 00 00 00 00 03 "   // $name: attribute 1, no second
            "01 00 00 01 00 02 00 00 00 06 "   // $name.$desc: attribute 1, second 2
            "01 00 00 09 ff ff 00 00 00 02 "   // $assign(): attribute 9, "()" form
            "24 5a 51 5f 52 55 00 00 00 07 "   // $zq_run: no such attribute, plain
            "41 42 00 00 00 00 00 00 00 04 "   // ab.cd: up to the separator
            "41 4c 50 48 41 00 00 00 00 01 "   // alpha: zero-padded
            "41 52 52 5b 00 00 00 00 00 05 "   // arr[2]: up to and including "["
            "50 52 49 4e 54 00 00 00 00 00");  // Print: upper case
}

TEST_F(ProcIndex, KeysOfNames) {
  struct keycase {
    const char* name;
    const char* key;
  } table[] = {
      {"abcdefgh", "41 42 43 44 45 46"},  // the first six characters
      {"abc()", "41 42 43 00 00 00"},     // "()" dropped
      {"x[a.b]()", "58 5b 00 00 00 00"},  // "[" wins over "()" and the separator
      {"$name()", "01 00 00 01 ff ff"},
      {"$name.$nosuch", "24 4e 41 4d 45 00"},  // an unknown second name: plain
      {"$desc.$name", "01 00 00 02 00 01"},
  };
  // Twice: the second time the attribute parts are the ones the thread
  // remembers from the first ($name and $desc are of one length).
  for (int pass = 0; pass < 2; ++pass) {
    for (const keycase& c : table) {
      SCOPED_TRACE(c.name);
      handle h;
      procnameindex idx(h);
      idx.setname(str255(c.name, kCsetNative), 0);
      EXPECT_EQ(hex(idx.key(), procnameindex::kKeylen), c.key);
      h.alloc(0);
    }
  }
}

TEST_F(ProcIndex, NamesSharingTheirFirstSixCharactersAreToldApart) {
  name(0, {"reportA", "reportb", "REPORT", "report_total", "repo"});
  EXPECT_EQ(find("REPORTa"), 0);
  EXPECT_EQ(find("reportB"), 1);
  EXPECT_EQ(find("report"), 2);
  EXPECT_EQ(find("Report_Total"), 3);
  EXPECT_EQ(find("repo"), 4);
  EXPECT_EQ(find("reportc"), kNoMethod);
  EXPECT_EQ(find("repor"), kNoMethod);
  // Four items share the key REPORT.
  const std::string s = stored(0);
  size_t shared = 0;
  for (size_t at = s.find("52 45 50 4f 52 54"); at != std::string::npos; at = s.find("52 45 50 4f 52 54", at + 1))
    ++shared;
  EXPECT_EQ(shared, 4u);
}

TEST_F(ProcIndex, AttributeLookupsAndTheParensForm) {
  name(0, {"$assign()", "$name", "$name.$desc", "doit()"});
  instfmt v(&lib, 7);
  struct attcase {
    const char* what;
    short att, second;
    bool askflag;
    short method;
    bool flag;
  } table[] = {
      {"()-form found through the flag", 9, 0, true, 0, true},
      {"()-form not tried without the flag", 9, 0, false, kNoMethod, false},
      {"()-form asked directly", 9, -1, false, 0, false},
      {"plain attribute", 1, 0, true, 1, false},
      {"with a second attribute", 1, 2, true, 2, false},
      {"no such attribute", 3, 0, true, kNoMethod, false},
  };
  for (const attcase& c : table) {
    SCOPED_TRACE(c.what);
    bool flag = !c.flag;
    EXPECT_EQ(v.findattribno(0, c.att, c.second, c.askflag ? &flag : nullptr), c.method);
    if (c.askflag) {
      EXPECT_EQ(flag, c.flag);
    }
  }
  EXPECT_TRUE(v.findattrib(0, 1, 2, nullptr));
  EXPECT_EQ(v.getsqnum(), 2);

  // Names in attribute form go through the attribute numbers.
  EXPECT_EQ(find("$NAME"), 1);
  EXPECT_EQ(find("$name.$desc"), 2);
  EXPECT_EQ(v.findname(0, str255("$name", kCsetNative), 2, true, nullptr), 2);
  // Both naming a second attribute: the text search, which finds nothing.
  EXPECT_EQ(v.findname(0, str255("$name.$desc", kCsetNative), 1, true, nullptr), kNoMethod);
  // A plain name stored with "()" matches only when the flag is asked.
  bool flag = false;
  EXPECT_EQ(find("doit"), kNoMethod);
  EXPECT_EQ(find("doit()"), 3);
  EXPECT_EQ(v.findname(0, str255("DOIT", kCsetNative), 0, false, &flag), 3);
  EXPECT_TRUE(flag);
}

TEST_F(ProcIndex, UpkeepOnRenameEmptyAndInsert) {
  name(0, {"first", "second", "third"});
  instfmt v(&lib, 7);
  const std::string before = stored(0);
  // Renaming to the same name leaves the index as it was.
  v.setsqnum(0, 1);
  ASSERT_EQ(v.setseqnname(str255("second", kCsetNative)), 0);
  EXPECT_EQ(stored(0), before);
  // A new name replaces the old one's item.
  ASSERT_EQ(v.setseqnname(str255("Second2", kCsetNative)), 0);
  EXPECT_EQ(find("second"), kNoMethod);
  EXPECT_EQ(find("second2"), 1);
  // Renaming to empty and emptying a slot remove the item.
  v.setsqnum(0, 2);
  ASSERT_EQ(v.setseqnname(str255("", kCsetNative)), 0);
  EXPECT_EQ(find("third"), kNoMethod);
  v.setempty(0, 0);
  EXPECT_EQ(find("first"), kNoMethod);
  EXPECT_EQ(stored(0), "00 00 00 01 00 01 00 00 53 45 43 4f 4e 44 00 00 00 01");
  // Inserting moves later methods up; the index follows them.
  name(0, {"first"});
  EXPECT_EQ(v.insert(0, 0), 0);
  EXPECT_EQ(find("first"), 1);
  EXPECT_EQ(find("second2"), 2);
  EXPECT_EQ(v.insert(0, 1), 1);
  EXPECT_EQ(find("first"), 2);
  EXPECT_EQ(find("second2"), 3);
}

TEST_F(ProcIndex, EmptyOrMalformedStoredIndexIsRebuilt) {
  name(0, {"one", "two"});
  const std::string good = stored(0);
  instfmt v(&lib, 7);
  struct badcase {
    const char* what;
    std::vector<uchar> bytes;
  } table[] = {
      {"empty value", {}},
      {"count beyond its bytes", {0, 0, 0, 9, 0, 1, 0, 0}},
      {"negative count", {0xff, 0xff, 0xff, 0xff, 0, 1, 0, 0}},
      {"another kind", {0, 0, 0, 0, 0, 7, 0, 0}},
  };
  for (const badcase& c : table) {
    SCOPED_TRACE(c.what);
    handle h;
    if (!c.bytes.empty()) {
      ASSERT_TRUE(h.alloc(static_cast<int64_t>(c.bytes.size())));
      std::memcpy(h.data(), c.bytes.data(), c.bytes.size());
      h.setused(static_cast<int32_t>(c.bytes.size()));
    }
    v.setprocindex(0, h);
    h.alloc(0);
    EXPECT_EQ(find("two"), 1);
    EXPECT_EQ(stored(0), good);
  }
  // An item naming a method the group does not have is passed over.
  handle h;
  const uchar forged[] = {0, 0, 0, 1, 0, 1, 0, 0, 'T', 'W', 'O', 0, 0, 0, 0, 0, 0x01, 0xf4};
  ASSERT_TRUE(h.alloc(sizeof forged));
  std::memcpy(h.data(), forged, sizeof forged);
  h.setused(sizeof forged);
  v.setprocindex(0, h);
  h.alloc(0);
  EXPECT_EQ(find("two"), kNoMethod);
  EXPECT_EQ(find("one"), kNoMethod);
}

TEST_F(ProcIndex, WebServiceMethodRules) {
  ASSERT_EQ(instfmt::newclass(&lib, 8, kClassTypeRemoteTask, str255("Service", kCsetNative)), 0);
  instfmt v(&lib, 8);
  struct webcase {
    const char* name;
    bool can;
  } table[] = {
      {"$getcustomer", true}, {"getcustomer", false}, {"$class", false}, {"$Class", false},
      {"$root", false},       {"$rootx", true},       {"$name", false},  {"$assign()", false},
      {"$", false},           {"$list", false},
  };
  short n = 0;
  for (const webcase& c : table) {
    SCOPED_TRACE(c.name);
    v.setsqnum(0, n);
    ASSERT_EQ(v.setseqnname(str255(c.name, kCsetNative)), 0);
    EXPECT_EQ(v.canBeWebServiceMethod(0, n), c.can);
    EXPECT_EQ(v.setWebServiceMethodType(0, n, 2, false), c.can);
    EXPECT_EQ(v.getWebServiceMethodType(0, n, false), c.can ? 2 : 0);
    EXPECT_EQ(v.getWebServiceMethodIcon(0, n, 5), c.can ? 1731 : 5);
    ++n;
  }
  // Only in remote-task classes.
  instfmt code(&lib, 7);
  code.setsqnum(0, 0);
  ASSERT_EQ(code.setseqnname(str255("$getcustomer", kCsetNative)), 0);
  EXPECT_FALSE(code.canBeWebServiceMethod(0, 0));
  // The type lives in the high 16 bits; the client flag stays.
  v.setClientExec(0, 0, true);
  ASSERT_TRUE(v.setWebServiceMethodType(0, 0, 3, false));
  EXPECT_TRUE(v.isClientExec(0, 0));
  EXPECT_EQ(v.getWebServiceMethodIcon(0, 0, 5), 1712);
  // Renamed to a reserved word, it stops being a web-service method.
  v.setsqnum(0, 0);
  ASSERT_EQ(v.setseqnname(str255("$while", kCsetNative)), 0);
  EXPECT_EQ(v.getWebServiceMethodType(0, 0, true), 0);
  EXPECT_TRUE(v.isClientExec(0, 0));
  // Unchecked, a type may be given to any method.
  EXPECT_TRUE(v.setWebServiceMethodType(0, 0, 1, true));
  EXPECT_EQ(v.getWebServiceMethodType(0, 0, true), 1);
  EXPECT_EQ(v.getWebServiceMethodType(0, 0, false), 0);
}

TEST_F(ProcIndex, EventCodesOfAMethod) {
  // Lines: 0 a plain line, else an On line (257) with its event list
  // bytes, or the On-all line (258) when the list is "258".
  struct codecase {
    const char* what;
    std::vector<std::vector<uchar>> lines;
    std::vector<short> codes;  // empty: all of 1 to 105
  } table[] = {
      {"no such method", {}, {}},
      {"no On line", {{0}}, {}},
      {"codes, names and codes out of range",
       {{0}, {0, 0, 4, 1, 'x', 0, 0, 7, 0, 0, 200, 0xff, 0, 1, 'y', 0, 0, 105}},
       {4, 7, 105}},
      {"two On lines", {{0, 0, 9}, {0, 0, 1}}, {1, 9}},
      {"an On-all line", {{0, 0, 4}, {2, 5, 8}}, {}},
      {"an entry past the end stops the walk", {{0, 0, 5, 5, 'a', 0, 0, 6}}, {5}},
  };
  instfmt v(&lib, 7);
  short m = 0;
  for (const codecase& c : table) {
    SCOPED_TRACE(c.what);
    ++m;
    if (!c.lines.empty()) {
      seqnrec1 rec;
      short n = 0;
      for (const std::vector<uchar>& l : c.lines) {
        const bool plain = l.size() == 1 && l[0] == 0;
        const bool all = l.size() == 3 && l[0] == 2 && l[1] == 5 && l[2] == 8;
        sqctype1 line(plain ? 1 : all ? kOnAllEventsCommand : kOnEventCommand);
        if (!plain && !all) line.setsqs(0, kCalcEventList, l.data(), static_cast<int32_t>(l.size()));
        uchar changed = 0;
        ASSERT_EQ(rec.setsqc(++n, line, changed), 0);
      }
      rec.checksqlen();
      v.setsqnum(0, m);
      ASSERT_EQ(v.setseqnrec(rec, 0), 0);
    }
    set255 codes;
    codes += 200;  // emptied first
    v.getfccodeset(0, c.lines.empty() ? 400 : m, codes, true);
    std::vector<short> got;
    for (short k = 1; k <= 255; ++k)
      if (codes & k) got.push_back(k);
    std::vector<short> want = c.codes;
    if (want.empty())
      for (short k = 1; k <= kLastEventCode; ++k) want.push_back(k);
    EXPECT_EQ(got, want);
  }
  // Without clearing, the set keeps what it held.
  set255 codes;
  codes += 200;
  v.getfccodeset(0, 4, codes, false);
  EXPECT_TRUE(codes & 200);
  EXPECT_TRUE(codes & 9);
  EXPECT_FALSE(codes & 10);
}

// Calls by name, end to end: methods whose names share their first six
// characters are each reached by their own name.
class ProcIndexCalls : public flowtest::FlowFixture {};

TEST_F(ProcIndexCalls, CallsReachMethodsSharingAKey) {
  EXPECT_EQ(storetext(2, "set a to a+1"), "");
  name(2, "counter_one");
  EXPECT_EQ(storetext(3, "set a to a+10"), "");
  name(3, "counter_ten");
  EXPECT_EQ(storetext(4, "set a to a+100"), "");
  name(4, "Counter");
  EXPECT_EQ(storetext(1, "call counter_ten\ncall COUNTER\ncall counter_one\ncall counter_ten"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 121);
}

TEST_F(ProcIndexCalls, ReturnTypeFromReturnLines) {
  struct returncase {
    const char* text;
    int16_t result;
    int32_t type;
    short subtype;
  } table[] = {
      {"return a", 0, kNumber, 0},
      {"if a>1\nreturn a\nend if\nreturn b", 0, kNumber, 0},
      {"return small", 0, kInteger, kShortint},
      {"return p", 0, kCharacter, 0},
      {"return a\nreturn s", kErrReturnMixed, 0, 0},
      {"return a+1", kErrReturnUnknown, 0, 0},
      {"return a+1\nreturn a", 0, kNumber, 0},
      {"return a\nreturn a+1", kErrReturnUnknown, 0, 0},
      {"set a to 1", kErrReturnUnknown, 0, 0},
      {"return", kErrReturnEmpty, 0, 0},
  };
  for (const returncase& c : table) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(storetext(1, c.text, {{"p", kCharacter, 1}}), "");
    instfmt cls(ref);
    cls.setsqnum(0, 1);
    int32_t type = -1, length = -1;
    short subtype = -1;
    EXPECT_EQ(cls.getReturnInfo(type, subtype, length), c.result);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(subtype, c.subtype);
    if (c.type == kCharacter) {
      EXPECT_EQ(length, 100);
    }
  }
  instfmt none(ref);
  none.setsqnum(0, 9);
  int32_t type = 0, length = 0;
  short subtype = 0;
  EXPECT_EQ(none.getReturnInfo(type, subtype, length), kErrReturnUnknown);
}

}  // namespace
