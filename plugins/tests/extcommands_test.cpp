// The full command list with the old-style externals' commands after the
// built-in entries, and their names and identifiers by reference.

#include <string>

#include <gtest/gtest.h>

#include "core/text/strxxx.h"
#include "plugins/extlist.h"
#include "plugins/tests/xfolder.h"

namespace {

TEST(ExtCommands, ExternalCommandsFollowTheBuiltInOnesFrom2001) {
  {
    exttest::xfolder folder("extcommands", {"timedlist"});
    ExtList::Build(nullptr);
    const tqcommlist& all = sqncommALL();
    const int32_t builtin = all.builtin;
    ASSERT_GT(builtin, 0);
    EXPECT_EQ(all.numelems(), builtin + 5);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(all.at(builtin + k), 2000 + k) << k;
    EXPECT_EQ(all.at(all.numelems()), kCommEnd);
    EXPECT_EQ(ExtList::CountItems(), 4);
    str255 name;
    EXPECT_TRUE(ExtList::GetCommandNameFromRef(2002, name));
    EXPECT_EQ(name.view(), "TIMEDDELETE");
    EXPECT_EQ(ExtList::GetCommandIDFromRef(2004), 6504);
    EXPECT_EQ(ExtList::GetCommandRefFromID(6503), 2003);
    EXPECT_FALSE(ExtList::GetCommandNameFromRef(2005, name));
    EXPECT_EQ(name.view(), "");
    EXPECT_EQ(ExtList::GetCommandIDFromRef(1), 0);
    EXPECT_EQ(ExtList::GetCommandRefFromID(42), 0);
    // The client list never holds them.
    const tqcommlist& ce = sqncommCE();
    for (int32_t e = 1; e <= ce.numelems(); ++e) EXPECT_LT(ce.at(e), kCommFirstExternal) << e;
    // Building again numbers the same commands again, and no more.
    ExtList::Build(nullptr);
    EXPECT_EQ(sqncommALL().numelems(), builtin + 5);
    EXPECT_EQ(ExtList::CountItems(), 4);
    EXPECT_EQ(ExtList::GetCommandRefFromID(6503), 2003);
  }
  // Without externals the list is the built-in entries alone.
  ExtList::Build(nullptr);
  EXPECT_EQ(sqncommALL().numelems(), sqncommALL().builtin + 1);
  EXPECT_EQ(ExtList::CountItems(), 0);
}

}  // namespace
