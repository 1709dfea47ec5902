// The built-in function name table: names to numbers and back, the bucket
// layout, the external-function forms.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/calc/funcnames.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }

// A table built for the test (not the process-wide one).
class FunctionTable : public ::testing::Test {
 protected:
  DMRfunctionLookup table;

  // Looks an upper-cased name up: the function number, or -1; the
  // external identifier in id.
  int lookup(const char* name, int32_t& id) {
    str255 s(name, kCsetNative);
    short number = -1;
    id = 0;
    return table.functionNameToOpcode(s, number, id) ? number : -1;
  }
  int lookup(const char* name) {
    int32_t id = 0;
    return lookup(name, id);
  }
};

// A list of loaded externals for the test.
class FakeExternals : public DMRexternallist {
 public:
  std::map<std::string, int32_t> ids;
  int32_t GetCommandID(const strxxx& name, short kind) override {
    lastkind = kind;
    auto it = ids.find(text(name));
    return it == ids.end() ? 0 : it->second;
  }
  bool GetCommandNameFromID(int32_t id, short, strxxx& name) override {
    for (auto& [n, i] : ids)
      if (i == id) {
        name.set(n.c_str(), kCsetNative);
        return true;
      }
    name.clear();
    return false;
  }
  short lastkind = 0;
};

class ExternalsInstalled : public FunctionTable {
 protected:
  void SetUp() override { previous = DMRsetExternalList(&fake); }
  void TearDown() override { DMRsetExternalList(previous); }
  FakeExternals fake;
  DMRexternallist* previous = nullptr;
};

}  // namespace

TEST(FunctionNames, ResourceTextsCutToTheirNamePart) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"text~MID(text, start, length)", "MID"},  // group, name, hint
      {"LEN", "LEN"},                            // no group, no hint
      {"external~(identifier)", ""},             // empty name part
      {"MID(a~b)", "MID"},                       // a "~" inside the hint is not a group mark
      {"group~", ""},
      {"", ""},
  };
  for (auto& c : cases) {
    str255 s(c.in, kCsetNative);
    DMRfunctionLookup::cutToName(s);
    EXPECT_EQ(text(s), c.out) << c.in;
  }
}

TEST_F(FunctionTable, EveryNamedFunctionRoundTripsAndNamesAreUnique) {
  ASSERT_TRUE(table.ready());
  std::set<std::string> seen;
  int named = 0;
  for (short n = 0; n < kFunctionCount; n++) {
    str255 name;
    ASSERT_TRUE(DMRfunctionLookup::opcodeToFunctionName(n, name, 1));
    if (name.empty()) continue;
    named++;
    EXPECT_TRUE(seen.insert(text(name)).second) << "twice: " << text(name);
    for (short i = 1; i <= name.len(); i++) EXPECT_FALSE(name[i] >= 'a' && name[i] <= 'z') << text(name);
    EXPECT_EQ(lookup(text(name).c_str()), n) << text(name);
  }
  // The functions every calculation uses are all there.
  EXPECT_GT(named, 100);
  int total = 0;
  for (int b = 0; b < DMRfunctionLookup::kBuckets; b++) total += table.bucketcount(b);
  EXPECT_EQ(total, named);
}

// The catalogue's texts have the form the table reads: a lower-case group,
// "~", the upper-case name, and a parameter hint in parentheses. Only the
// external call (84) has an empty name part, and so no entry.
TEST_F(FunctionTable, EveryTextIsGroupNameAndHint) {
  const std::regex form("[a-z]+~[A-Z][A-Z0-9]*\\([^()]*\\)");
  int texts = 0;
  for (short n = 0; n < kFunctionCount; n++) {
    str255 raw;
    if (!rstr(kFunctionNameBase + n, raw, kCsetNative) || raw.empty()) continue;
    texts++;
    const std::string t = text(raw);
    if (n == kFunctionExternal) {
      EXPECT_EQ(t.substr(0, t.find('(')), "external~") << t;
      continue;
    }
    EXPECT_TRUE(std::regex_match(t, form)) << n << ": " << t;
    str255 name;
    DMRfunctionLookup::getFunctionNameFromResource(static_cast<short>(kFunctionNameBase + n), name, 1);
    EXPECT_EQ(text(name), t.substr(t.find('~') + 1, t.find('(') - t.find('~') - 1)) << t;
  }
  EXPECT_GT(texts, 100);
  for (int b = 0; b < DMRfunctionLookup::kBuckets; b++)
    for (short i = 1; i <= table.bucketcount(b); i++)
      EXPECT_NE(table.bucketentry(b, i), kFunctionNameBase + kFunctionExternal);
}

TEST_F(FunctionTable, KnownNamesAndNumbers) {
  struct {
    const char* name;
    int number;
  } cases[] = {{"ABS", 16}, {"LEN", 17}, {"POS", 18}, {"MID", 24}, {"UPPER", 26}, {"LOWER", 72},
               {"MIN", 70}, {"MAX", 71}, {"PICK", 69}, {"EVAL", 82}, {"LEFT", 174}, {"RIGHT", 175},
               {"REPLACEALL", 155}, {"GETENV", 199}};
  for (auto& c : cases) EXPECT_EQ(lookup(c.name), c.number) << c.name;
}

TEST_F(FunctionTable, ComparisonIsExactSoOnlyTheUpperCasedFormMatches) {
  EXPECT_EQ(lookup("len"), -1);
  EXPECT_EQ(lookup("Len"), -1);
  str255 typed(" len ", kCsetNative);
  stripblank(typed, 1, 1);
  upps(typed);  // what the tokeniser does with a typed name
  short number = 0;
  int32_t id = 0;
  EXPECT_TRUE(table.functionNameToOpcode(typed, number, id));
  EXPECT_EQ(number, 17);
  // A name one character longer or shorter than a function's is no match.
  EXPECT_EQ(lookup("LENX"), -1);
  EXPECT_EQ(lookup("LE"), -1);
}

TEST_F(FunctionTable, DisplayNamesAreLowerCaseUnlessCaseIsKept) {
  str255 name;
  EXPECT_TRUE(DMRfunctionLookup::opcodeToFunctionName(24, name, 0));
  EXPECT_EQ(text(name), "mid");
  EXPECT_TRUE(DMRfunctionLookup::opcodeToFunctionName(24, name, 1));
  EXPECT_EQ(text(name), "MID");
  EXPECT_EQ(name.cset(), kCsetNative);
}

TEST_F(FunctionTable, NumbersOutsideTheTable) {
  str255 name("junk", kCsetNative);
  EXPECT_TRUE(DMRfunctionLookup::opcodeToFunctionName(499, name, 0));
  EXPECT_TRUE(name.empty());
  name.set("junk", kCsetNative);
  EXPECT_FALSE(DMRfunctionLookup::opcodeToFunctionName(500, name, 0));
  EXPECT_TRUE(name.empty());
  name.set("junk", kCsetNative);
  EXPECT_FALSE(DMRfunctionLookup::opcodeToFunctionName(-1, name, 0));
  EXPECT_TRUE(name.empty());
  // 84 (the external call) has a resource text whose name part is empty.
  EXPECT_TRUE(DMRfunctionLookup::opcodeToFunctionName(84, name, 0));
  EXPECT_TRUE(name.empty());
}

TEST_F(FunctionTable, BucketsHoldAscendingResourceNumbersOfTheirFirstCharacter) {
  for (int b = 0; b < DMRfunctionLookup::kBuckets; b++) {
    short last = 0;
    for (short i = 1; i <= table.bucketcount(b); i++) {
      const short res = table.bucketentry(b, i);
      EXPECT_GT(res, last);
      last = res;
      str255 name;
      DMRfunctionLookup::getFunctionNameFromResource(res, name, 1);
      ASSERT_FALSE(name.empty());
      EXPECT_EQ(DMRfunctionLookup::bucketof(name[1]), b);
    }
  }
  // Both cases of a letter share a bucket.
  EXPECT_EQ(DMRfunctionLookup::bucketof('L'), DMRfunctionLookup::bucketof('l'));
  EXPECT_EQ(table.bucketcount(-1), 0);
  EXPECT_EQ(table.bucketcount(16), 0);
  EXPECT_EQ(table.bucketentry(0, 0), 0);
}

TEST_F(FunctionTable, XAndDigitsCallAnExternalByIdentifier) {
  struct {
    const char* name;
    int number;
    int32_t id;
  } cases[] = {
      {"X12", 84, 12},      // X and digits
      {"X12A", 84, 12},     // the digits read before the letter count
      {"X", -1, 0},         // X alone
      {"X0", -1, 0},        // identifier 0 is none
      {"X-1", -1, 0},       // negative is none
      {"XA12", -1, 0},      // no digit first
      {"x12", -1, 0},       // the form is upper case, as typed names are made
      {"X99999999999", -1, 0},  // beyond 32 bits
  };
  for (auto& c : cases) {
    int32_t id = -5;
    EXPECT_EQ(lookup(c.name, id), c.number) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

TEST_F(FunctionTable, EmptyNameLeavesTheOutputsAlone) {
  str255 empty;
  short number = 7;
  int32_t id = 9;
  EXPECT_FALSE(table.functionNameToOpcode(empty, number, id));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(id, 9);
}

TEST_F(FunctionTable, NameInAnotherCharacterSetIsConverted) {
  str255 name("LEN", kCsetPlatform);
  short number = 0;
  int32_t id = 0;
  EXPECT_TRUE(table.functionNameToOpcode(name, number, id));
  EXPECT_EQ(number, 17);
  EXPECT_EQ(name.cset(), kCsetNative);
}

TEST_F(ExternalsInstalled, ExternalNamesBecomeFunction84) {
  fake.ids["WAVEFORM"] = 5000;
  fake.ids["LEN"] = 6000;  // an external named like a built-in
  fake.ids["X12"] = 77;    // an external whose name looks like an identifier
  int32_t id = 0;
  EXPECT_EQ(lookup("WAVEFORM", id), 84);
  EXPECT_EQ(id, 5000);
  EXPECT_EQ(fake.lastkind, kExternalFunctionKind);
  EXPECT_EQ(lookup("LEN", id), 17);  // the built-in wins
  EXPECT_EQ(lookup("X12", id), 84);
  EXPECT_EQ(id, 77);
  EXPECT_EQ(lookup("NOSUCH", id), -1);
  EXPECT_EQ(id, 0);
  str255 name;
  EXPECT_TRUE(DMRexternalName(5000, kExternalFunctionKind, name));
  EXPECT_EQ(text(name), "WAVEFORM");
  DMRsetExternalList(nullptr);
  EXPECT_FALSE(DMRexternalName(5000, kExternalFunctionKind, name));
  EXPECT_EQ(DMRexternalId(str255("WAVEFORM", kCsetNative), kExternalFunctionKind), 0);
}

TEST(FunctionNames, ProcessTableIsMadeOnceAndFreed) {
  gDMRfreeFunctionLookup();
  EXPECT_EQ(sDMRfunctionLookup, nullptr);
  ASSERT_TRUE(sDMRinitialiseFunctionLookup());
  DMRfunctionLookup* first = sDMRfunctionLookup;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ready());
  EXPECT_TRUE(sDMRinitialiseFunctionLookup());
  EXPECT_EQ(sDMRfunctionLookup, first);
  gDMRfreeFunctionLookup();
  EXPECT_EQ(sDMRfunctionLookup, nullptr);
  gDMRfreeFunctionLookup();  // nothing to free
  EXPECT_EQ(sDMRfunctionLookup, nullptr);
}
