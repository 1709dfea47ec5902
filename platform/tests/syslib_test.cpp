// System libraries opened on first use: an export of a present library is
// found, a missing export or library gives none, and a missing library
// says why.

#include <gtest/gtest.h>

#include "platform/syslib.h"

TEST(SysLib, ExportsOfAPresentLibraryAndNoneOfAMissingOne) {
  qsyslib present("libz.so.1");
  using versionfn = const char* (*)();
  const auto version = reinterpret_cast<versionfn>(present.symbol("zlibVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(version()[0], '\0');
  EXPECT_EQ(present.symbol("noSuchExportOfZlib"), nullptr);
  EXPECT_TRUE(present.lasterror().empty());

  qsyslib missing("libzemra-no-such-library.so.9");
  EXPECT_FALSE(missing.open());
  EXPECT_EQ(missing.symbol("zlibVersion"), nullptr);
  EXPECT_NE(missing.lasterror().find("libzemra-no-such-library.so.9"), std::string::npos);
}
