// The difference functions through the evaluator (bindiff, binundiff,
// formatdiff, formatundiff): results, the runtime error code and the flag;
// the format difference of a class record row applied to an old row; and
// methods written as text that make and apply a difference.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/bindiff.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/fnfixture.h"

namespace {

using namespace fntest;

// The outcome of a call: its result's description, the runtime error code
// and the flag.
struct outcome {
  // The text that run gives for the result: a binary value reads as b: and its bytes in hex, so
  // the bytes of abcd are b:61626364 and an empty binary is a bare b:.
  std::string result;
  int32_t code;
  int flag;
  bool operator==(const outcome& o) const { return result == o.result && code == o.code && flag == o.flag; }
};

// gtest finds this operator in the namespace of outcome and prints a failed comparison with it, so
// both must stay in the same namespace.
std::ostream& operator<<(std::ostream& os, const outcome& o) {
  return os << "{" << o.result << ", " << o.code << ", flag " << o.flag << "}";
}

class FnBinDiff : public FnFixture {
 protected:
  // The error code and the flag are first set to values that a successful call must replace.
  // Expected flags are 0 or 1, so a function that leaves the 7 in place fails its row.
  outcome call1(const bytes& tokens) {
    setrterror(12345);
    threadGMvars::current().flag = 7;
    const std::string r = run(tokens);
    return {r, getrterror(), threadGMvars::current().flag};
  }
};

// The difference that turns abc into abcd, as hex text in the form run gives. The literals join
// into one string, and three rows compare against it with b: put in front.
const std::string kAbcdDif =
    "42444946"
    "00000004"
    "0000018A"
    "00000126"
    "00000003"
    "00000002"
    "00000001"
    "64"
    "364B3FB7"
    "92C80A31";

TEST_F(FnBinDiff, MakeAndApplyThroughTheEvaluator) {
  // The new value comes first and the old one second. dif holds the tokens of the call and not its
  // result, so each row that nests it makes the difference again before applying it.
  const bytes dif = call(160, {str("abcd"), str("abc"), num(0)});
  struct row {
    const char* what;
    bytes tokens;
    outcome expect;
  };
  // Each refused row expects an empty binary and flag 0, so only the code tells the causes apart.
  // The old value bac has the same bytes as abc in another order, which a check blind to order
  // would accept. Two bytes count as no difference (kErrDifNone), while fourteen bytes of
  // something else are kErrDifNotDif.
  const row rows[] = {
      {"bindiff of text values", dif, {"b:" + kAbcdDif, 0, 1}},
      {"block size left out", call(160, {str("abcd"), str("abc")}), {"b:" + kAbcdDif, 0, 1}},
      {"formatdiff is bindiff with block size 64", call(85, {str("abcd"), str("abc")}), {"b:" + kAbcdDif, 0, 1}},
      {"binundiff gives the new bytes", call(161, {dif, str("abc")}), {"b:61626364", 0, 1}},
      {"formatundiff of a binary difference", call(86, {dif, str("abc")}), {"b:61626364", 0, 1}},
      {"equal values", call(160, {str("same"), str("same")}), {"b:", kErrDifNone, 0}},
      {"an empty value", call(160, {str(""), str("abc")}), {"b:", kErrDifEmpty, 0}},
      {"the old value left out", call(160, {str("abc")}), {"b:", kErrDifNoValue, 0}},
      {"applied to another old value", call(161, {dif, str("abx")}), {"b:", kErrDifWrongOld, 0}},
      {"applied to reordered old bytes", call(161, {dif, str("bac")}), {"b:", kErrDifWrongOld, 0}},
      {"not a difference", call(161, {hx("00112233445566778899AABBCCDD"), str("abc")}), {"b:", kErrDifNotDif, 0}},
      {"too short to hold a record", call(161, {hx("4244"), str("abc")}), {"b:", kErrDifNone, 0}},
      {"formatundiff of text on text", call(86, {str("no difference at all"), str("abc")}),
       {"b:", kErrDifNotRow, 0}},
  };
  for (const row& r : rows) EXPECT_EQ(call1(r.tokens), r.expect) << r.what;
}

TEST_F(FnBinDiff, AFailedApplyLeavesTheVariableAsItWas) {
  setvar(1, "t:abc");
  const std::string before = varof(1);
  // The difference is made against abz but variable 1 holds abc. The old value is passed as a
  // variable and not as a literal, so that a change made in place would show in the comparison
  // below.
  EXPECT_EQ(call1(call(161, {call(160, {str("abcd"), str("abz")}), var(1)})), (outcome{"b:", kErrDifWrongOld, 0}));
  EXPECT_EQ(varof(1), before);
}

// ---------------------------------------------------------------- format differences

// A list of n integer columns.
lsttype* intlist(int columns) {
  // gtest's ASSERT macros need a function that returns void, so the error is checked with EXPECT
  // here. The caller gets a bare pointer and hands it to a fldval with setlist.
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  finfotype type;
  type.type = kInteger;
  // Position 0 appends: setdif adds its binary column the same way after three integer columns and
  // then fills it as column 4.
  for (int c = 0; c < columns; ++c) list->addcol(0, type, nullptr);
  return list;
}

void putint(lsttype* list, int32_t line, short col, int32_t x) {
  fldval v;
  v.setlong(x);
  list->putcval(line, col, v);
}

int32_t cellof(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

std::string bytesof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  // The bytes are copied while lock is still in scope, so the string does not depend on the value
  // afterwards. A length of 0 or less gives an empty string.
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n > 0 ? n : 0));
}

// The record bytes of a list's line.
std::string linerecord(lsttype* list, int32_t line) {
  // The line must be chosen first, since lstcrb takes no line number and gives the record of the
  // line set here.
  list->setcrbline(line);
  list->lstcrb()->recunset(0, 0);
  hptr at;
  int32_t len = 0;
  list->lstcrb()->getrec(at, len);
  return std::string(reinterpret_cast<const char*>(at.address()), static_cast<std::size_t>(len));
}

class FormatDiff : public FnFixture {
 protected:
  void SetUp() override {
    // The old row: class 7, version 6, bytes in field 3, a two-column list
    // of keys and numbers in field 4, a record definition in field 6.
    short err = 0;
    auto* row = new crbtype(err);
    ASSERT_EQ(err, 0);
    static constexpr uchar kEmpty[2] = {0, crbtype::kEndMarker};
    ASSERT_TRUE(row->setrec(kEmpty, 2, 0));
    // The fields are set between this call and recunset(0, 0) below, which puts them into the
    // stored record.
    row->recset(1);
    row->setlong(1, 7);
    row->setlong(2, 6);
    fldval b;
    b.setbinary(kBinary, reinterpret_cast<const uchar*>("old"), 3, 0);
    row->putfval(3, b);
    lsttype* items = intlist(2);
    for (int k = 1; k <= 3; ++k) {
      int32_t n = 0;
      // insline sets n to the number of the line it made, which the cells then use. The lines
      // become 101 and 1000, 102 and 2000, 103 and 3000.
      items->insline(n);
      putint(items, n, 1, 100 + k);
      putint(items, n, 2, k * 1000);
    }
    fldval lv;
    lv.setlist(items, 1, 0);
    row->putfval(4, lv);
    auto* def = new rdeftype(err);
    def->setname(1, str255("width", kCsetNative));
    finfotype t;
    t.type = kInteger;
    def->setfinfo(1, t);
    fldval dv;
    dv.setrdef(def, 1);
    row->putfval(6, dv);
    // Into its stored record, as a class record row read from a library.
    row->recunset(0, 0);
    // Variable 1 must hold this very row and not a copy: the error test later sets the version
    // through oldrow and expects the evaluator to see it.
    setvar(1).setcrbptr(row, 1);
    oldrow = row;
    oldlist = items;
    // The record of the line with key 102 and number 2000, for a difference that carries a list
    // line as bytes instead of naming its key.
    oldrecord2 = linerecord(items, 2);
  }

  // The difference: lines of field number, value or key, changed flag and
  // bytes.
  struct dline {
    // What value means depends on the field: the class number for field 1, the version for field
    // 2, the key of an old line for the list in field 4. Lines that need none of these hold 0.
    int32_t field, value, changed;
    std::string data;
  };
  void setdif(const std::vector<dline>& lines) {
    lsttype* list = intlist(3);
    finfotype bin;
    bin.type = kBinary;
    list->addcol(0, bin, nullptr);
    for (const dline& l : lines) {
      int32_t n = 0;
      list->insline(n);
      putint(list, n, 1, l.field);
      putint(list, n, 2, l.value);
      putint(list, n, 3, l.changed);
      fldval v;
      if (l.data.empty())
        v.setbinary(kBinary, qnil, 0);
      else
        v.setbinary(kBinary, reinterpret_cast<const uchar*>(l.data.data()), static_cast<int32_t>(l.data.size()), 0);
      list->putcval(n, 4, v);
    }
    // The error test calls this once for each of its cases, so the previous difference is cleared
    // before the new list goes in.
    setvar(2) = qnil;
    setvar(2).setlist(list, 1, 0);
  }
  // formatundiff(difference, old row): the new row (null when none), with
  // the error code and flag.
  crbtype* apply(int32_t& code, int& flag) {
    threadGMvars::current().flag = 7;
    setrterror(12345);
    // The returned row belongs to this member, so it is good only until the next apply. Clearing
    // it first keeps a row from an earlier call from passing as the result of a failed one.
    result = qnil;
    // A refused difference is not an evaluation error: eval must return 0 even then, and the
    // refusal shows only in the code and the flag.
    EXPECT_EQ(eval(call(86, {var(2), var(1)}), result), 0);
    code = getrterror();
    flag = threadGMvars::current().flag;
    return result.getkind() == fvRowBuffer ? result.getcrbptr(0) : nullptr;
  }
  // The old row is as it was made.
  void expectoldrowunchanged() {
    EXPECT_EQ(oldrow->getlong(1), 7);
    EXPECT_EQ(oldrow->getlong(2), 6);
    fldval b;
    oldrow->getfval(3, fftAnyChar, 255, b);
    EXPECT_EQ(bytesof(b), "old");
    // ASSERT leaves only this helper, so a wrong line count skips the cell reads below but lets
    // the calling test go on.
    ASSERT_EQ(oldlist->linecnt(), 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(cellof(oldlist, k, 1), 100 + k);
  }

  crbtype* oldrow = nullptr;
  lsttype* oldlist = nullptr;
  std::string oldrecord2;
  exfldval result;
};

TEST_F(FormatDiff, ChangedFieldsComeFromTheDifferenceTheRestFromTheOldRow) {
  setdif({
      {1, 7, 0, ""},
      {2, 8, 1, ""},
      {3, 0, 1, "new bytes"},
      {4, 101, 0, ""},           // line 1: the old line 1
      {4, 103, 0, ""},           // line 2: key 103 is the old line 3, found by search
      {4, 0, 1, oldrecord2},     // line 3: from the difference's record bytes
      {6, 0, 0, ""},             // the old definition, copied
  });
  int32_t code = 0;
  int flag = 0;
  crbtype* made = apply(code, flag);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_NE(made, oldrow);
  EXPECT_EQ(made->getlong(1), 7);
  EXPECT_EQ(made->getlong(2), 8);
  fldval b;
  made->getfval(3, fftAnyChar, 255, b);
  EXPECT_EQ(bytesof(b), "new bytes");
  fldval* lv = nullptr;
  made->getfvalp(4, lv, 0);
  ASSERT_NE(lv, nullptr);
  lsttype* list = lv->getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  // The new row needs a list of its own; sharing the old one would let a later change to either
  // row show in both.
  ASSERT_NE(list, oldlist);
  ASSERT_EQ(list->linecnt(), 3);
  EXPECT_EQ(cellof(list, 1, 1), 101);
  EXPECT_EQ(cellof(list, 1, 2), 1000);
  EXPECT_EQ(cellof(list, 2, 1), 103);
  EXPECT_EQ(cellof(list, 2, 2), 3000);
  EXPECT_EQ(cellof(list, 3, 1), 102);
  EXPECT_EQ(cellof(list, 3, 2), 2000);
  fldval* dv = nullptr;
  made->getfvalp(6, dv, 0);
  ASSERT_NE(dv, nullptr);
  rdeftype* def = dv->getrdef(0, 1);
  ASSERT_NE(def, nullptr);
  fldval* olddv = nullptr;
  oldrow->getfvalp(6, olddv, 0);
  EXPECT_NE(def, olddv->getrdef(0, 1)) << "a copy of its own";
  short fn = 0;
  EXPECT_TRUE(def->findname(str255("width", kCsetNative), fn, 1));
  expectoldrowunchanged();
}

TEST_F(FormatDiff, NothingChangedGivesACopyOfTheOldRow) {
  // No line is marked changed. Field 4 names just one of the three old list lines, and the call
  // must still report that there is no difference.
  setdif({{1, 7, 0, ""}, {2, 6, 0, ""}, {3, 0, 0, ""}, {4, 101, 0, ""}});
  int32_t code = 0;
  int flag = 0;
  crbtype* made = apply(code, flag);
  // Here a row comes back together with a nonzero code and flag 0, so a caller cannot take the
  // code alone to mean that there is no row.
  EXPECT_EQ(code, kErrDifNone);
  EXPECT_EQ(flag, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, oldrow);
  EXPECT_EQ(made->getlong(1), 7);
  fldval b;
  made->getfval(3, fftAnyChar, 255, b);
  EXPECT_EQ(bytesof(b), "old");
}

TEST_F(FormatDiff, AnErrorGivesNoRowAndLeavesTheOldOneAlone) {
  struct row {
    const char* what;
    std::vector<dline> lines;
    int32_t code;
  };
  // The old row has class 7, no field 5 and the list keys 101 to 103, which is why class 8, a line
  // for field 5 and key 999 fail. Some cases change field 3 before the bad line, so the error
  // comes after valid work and the result must still be no row.
  const row rows[] = {
      {"first line names field 2", {{2, 7, 0, ""}}, kErrDifNotDif},
      {"another row", {{1, 8, 0, ""}}, kErrDifWrongRow},
      {"a field beyond 21", {{1, 7, 0, ""}, {3, 0, 1, "x"}, {22, 0, 0, ""}}, kErrDifNoField},
      {"field 0", {{1, 7, 0, ""}, {0, 0, 0, ""}}, kErrDifNoField},
      {"a version of 5", {{1, 7, 0, ""}, {2, 5, 1, ""}}, kErrDifOldVersion},
      {"a list line with no source", {{1, 7, 0, ""}, {3, 0, 1, "x"}, {5, 0, 0, ""}}, kErrDifLine},
      {"a key found nowhere", {{1, 7, 0, ""}, {4, 999, 0, ""}}, kErrDifLine},
      {"a list line of no record", {{1, 7, 0, ""}, {4, 0, 1, "z"}}, kErrDifLine},
  };
  for (const row& r : rows) {
    setdif(r.lines);
    int32_t code = 0;
    int flag = 0;
    EXPECT_EQ(apply(code, flag), nullptr) << r.what << ": never a partly rebuilt row";
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_EQ(flag, 0) << r.what;
    // Checked after each case, because the next one applies its difference to the same old row.
    expectoldrowunchanged();
  }
  // An old row of version 5.
  oldrow->setlong(2, 5);
  setdif({{1, 7, 0, ""}});
  int32_t code = 0;
  int flag = 0;
  EXPECT_EQ(apply(code, flag), nullptr);
  EXPECT_EQ(code, kErrDifOldVersion);
  // A difference that is no list, on a row.
  setvar(2, "t:not a difference");
  // The old row still has version 5 here, yet kErrDifNotDif is expected: the kind of the
  // difference is checked before the version of the row.
  EXPECT_EQ(apply(code, flag), nullptr);
  EXPECT_EQ(code, kErrDifNotDif);
}

// ---------------------------------------------------------------- methods

class DiffMethods : public flowtest::FlowFixture {};

TEST_F(DiffMethods, AMethodMakesAndAppliesADifference) {
  using flowtest::local;
  // storetext gives an empty message when the method text is accepted. The variables a, b and d
  // become 1 only if the flag is right straight after each call. The last call offers just the
  // beginning of the old text, which must be refused.
  const std::string message = storetext(1,
                                        "set old to 'the quick brown fox jumps over the lazy dog'\n"
                                        "set new to 'the quick red fox jumps over the lazy dogs'\n"
                                        "set dif to bindiff(new, old, 4)\n"
                                        "if flag true\nset a to 1\nend if\n"
                                        "set back to binundiff(dif, old)\n"
                                        "if flag true\nset b to 1\nend if\n"
                                        "set s to back\n"
                                        "set wrong to binundiff(dif, 'the quick brown fox')\n"
                                        "if flag false\nset d to 1\nend if\n",
                                        {{"old", kCharacter, 0},
                                         {"new", kCharacter, 0},
                                         {"dif", kBinary, 0},
                                         {"back", kBinary, 0},
                                         {"wrong", kBinary, 0}});
  ASSERT_EQ(message, "");
  resetvars();
  setrterror(0);
  // The method must run to its end with 0 although its last binundiff is refused; a refusal sets
  // the code and the flag but does not stop the method.
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1) << "made";
  EXPECT_EQ(num("b"), 1) << "applied";
  // back is a binary variable, so this also shows that its bytes turn into the new text when
  // assigned to s.
  EXPECT_EQ(text("s"), "the quick red fox jumps over the lazy dogs");
  EXPECT_EQ(num("d"), 1) << "refused";
  // The refused call is the last one to set the code, and the flag test and assignment after it
  // must leave the code in place.
  EXPECT_EQ(getrterror(), kErrDifWrongOld);
}

}  // namespace
