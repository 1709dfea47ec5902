// Comparisons and tests of values that hold notation items: the order of item
// references, empty first, and which items count as empty.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/tests/datefmt.h"
#include "core/text/csetclass.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"

namespace {

using namespace datefmt;

class FvText : public ::testing::Test {
 protected:
  // gtest runs this once before the first test of the suite, so the character set tables are set
  // up before any value is given text.
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
};

// Pointer and length are passed separately, so an empty string arrives as a length of 0 with a
// pointer that is not null.
void settext(fldval& v, const std::string& s, uchar cs = kCsetNative) {
  v.setchar(cs, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

TEST_F(FvText, ItemReferencesOrderEmptyFirst) {
  tqitemref emptyitem, emptyitem2;
  // Two distinct objects with the same kind and number: the 0 expected from comparing them must
  // come from their contents, not from a shared address.
  tqitemref someitem(tqitemref::kPlainItem, nullptr, 3), otheritem(tqitemref::kPlainItem, nullptr, 3);
  fldval empty, some, other;
  empty.setitemref(&emptyitem, 0);
  some.setitemref(&someitem, 0);
  other.setitemref(&otheritem, 0);
  EXPECT_EQ(empty.compare(some), -1);
  EXPECT_EQ(some.compare(empty), 1);
  EXPECT_EQ(some.compare(other), 0);  // equal items
  fldval empty2;
  empty2.setitemref(&emptyitem2, 0);
  EXPECT_EQ(empty.compare(empty2), 0);
}

TEST_F(FvText, IsemptyPerKind) {
  // One row: make puts a fresh value into the state under test, want is the answer isempty must
  // give, and name labels a failure.
  struct emptycase {
    const char* name;
    std::function<void(fldval&)> make;
    bool want;
  };
  // The lambdas below capture these by reference, so they must outlive the loop that calls make.
  tqitemref emptyitem, varitem(tqitemref::kVarItem);
  fldfnxn ref;
  const std::vector<emptycase> cases = {
      {"fresh", [](fldval&) {}, true},
      {"null", [](fldval& v) { v.setnull(kInteger, 0); }, true},
      {"empty text", [](fldval& v) { v.setchar(qnil, 0); }, true},
      {"boolean state 0", [](fldval& v) { v.setbool(kBoolEmpty, 0); }, false},
      {"number 0", [](fldval& v) { v.setnum(0, 0); }, false},
      {"integer 0", [](fldval& v) { v.setlong(0); }, false},
      {"date with no parts", [](fldval& v) { v.setdate(datestamptype{}, 0); }, true},
      {"date", [](fldval& v) { v.setdate(stamp(2000, 1, 1), 0); }, false},
      {"constant 0", [](fldval& v) { v.setconstant(0); }, true},
      {"constant 5", [](fldval& v) { v.setconstant(5); }, false},
      {"inline sequence", [](fldval& v) {
         // The sequence holds 9, so the expected true does not come from a zero content.
         const int32_t n = 9;
         v.setbinary(kSequence, reinterpret_cast<const uchar*>(&n), 4, 0);
         v.makeinline();
       },
       true},
      {"text", [](fldval& v) { settext(v, "a"); }, false},
      {"long text", [](fldval& v) { settext(v, std::string(300, 'a')); }, false},
      {"bytes", [](fldval& v) { v.setbinary(kBinary, reinterpret_cast<const uchar*>("a"), 1, 0); }, false},
      {"empty handle", [](fldval& v) {
         // Eight bytes are allocated but none are marked used: the used length decides, not the
         // size of the block.
         handle h;
         h.alloc(8);
         h.setused(0);
         v.setbinary(kBinary, h, 1, 0);
       },
       true},
      {"null handle", [](fldval& v) { v.setbinary(kBinary, handle(), 0, 0); }, true},
      {"calculation", [](fldval& v) { v.setbinary(fftCalculation, reinterpret_cast<const uchar*>("\1\2"), 2, 0); },
       false},
      {"empty item", [&](fldval& v) { v.setitemref(&emptyitem, 0); }, true},
      {"item for an object", [&](fldval& v) { v.setitemref(&varitem, 0); }, false},
      {"deleted item", [&](fldval& v) {
         // Same kind as varitem, which counts as not empty, so only the deletion can turn the
         // answer to true. The value still refers to the item when isempty runs after the delete.
         auto* gone = new tqitemref(tqitemref::kVarItem);
         v.setitemref(gone, 0);
         delete gone;
       },
       true},
      {"empty field reference", [&](fldval& v) { v.setfnxnptr(&ref, 0); }, true},
  };
  for (const emptycase& c : cases) {
    // A new value for each row keeps one case's state out of the next.
    fldval v;
    c.make(v);
    EXPECT_EQ(v.isempty(), c.want) << c.name;
  }
  exfldval e;
  settext(e, "");
  EXPECT_TRUE(e.isempty());
  settext(e, "x");
  // Even a single character gives this kind in an exfldval, so isempty is checked on that form of
  // storage too.
  EXPECT_EQ(e.getkind(), fvExstr);
  EXPECT_FALSE(e.isempty());
}

}  // namespace
