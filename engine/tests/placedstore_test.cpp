// A line that stores a value the evaluation machine worked out (not a
// number program) into a variable through its kept places: each call of a
// method finds its own local variables' row, after the row of an earlier
// call of the same method is gone.

#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/tests/flowfixture.h"

using namespace flowtest;

namespace {

class PlacedStore : public FlowFixture, public ::testing::WithParamInterface<bool> {};

// The callee's loop runs its store twice, so that the line keeps the place
// of t; a later call must not store into the row of the call before.
// Reading a cell of the list parameter (a notation operand) keeps the line
// off the number program, so the machine works the value out. Between the
// calls the test takes blocks of the size that row had, so that the later
// call's row lies elsewhere and a store into the old row is seen as a value
// missing from the new one.
TEST_P(PlacedStore, EachCallStoresIntoItsOwnLocalVariables) {
  EXPECT_EQ(storetext(2, "for i from 1 to 2 step 1\nset t to L.1.s\nend for\nset s to concat(s,t)",
                      {{"L", kList, 1}, {"t", kCharacter, 0}, {"i", kInteger, 0}}),
            "");
  EXPECT_EQ(storetext(1, "set s to ''\n"
                         "set f to lst.$cols.$add('s',kCharacter,kSimplechar,20)\n"
                         "set f to lst.$add('a')\n"
                         "set f to lst.$add('b')\n"
                         "call 2 (lst)"),
            "");
  EXPECT_EQ(storetext(3, "call 2 (lst)"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_EQ(text("s"), "a");
  std::vector<std::unique_ptr<char[]>> taken;
  for (int k = 0; k < 8; ++k) taken.emplace_back(new char[sizeof(crbtype)]());
  EXPECT_EQ(run(3, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_EQ(text("s"), "aa");
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, PlacedStore, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "fast" : "stored"; });

}  // namespace
