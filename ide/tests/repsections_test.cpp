// Report section names by section kind: the levels of subtotal headings
// and subtotals, a given name, and kinds that have no name.

#include <gtest/gtest.h>

#include <string>

#include "core/util/resources.h"
#include "ide/repsections.h"

namespace {

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

std::string name(short type, const char* given = nullptr) {
  str255 text;
  const str255 g(given ? given : "", kCsetNative);
  REPfmtObjInfo::getSectionName(type, text, given ? &g : nullptr);
  return std::string(text.view());
}

TEST(SectionNames, EachKindHasItsText) {
  ASSERT_FALSE(res(5306).empty());
  const std::string subtotal = res(5306), heading = res(5319);
  auto with = [](std::string text, const std::string& part) {
    const size_t at = text.find('$');
    return at == std::string::npos ? text : text.replace(at, 1, part);
  };
  EXPECT_EQ(name(1), res(5317));
  EXPECT_EQ(name(2), res(5300));
  EXPECT_EQ(name(3), res(5301));
  EXPECT_EQ(name(4), with(heading, "1"));
  EXPECT_EQ(name(12), with(heading, "9"));
  EXPECT_EQ(name(13), res(5302));
  EXPECT_EQ(name(14), with(subtotal, "9"));
  EXPECT_EQ(name(22), with(subtotal, "1"));
  EXPECT_EQ(name(23), res(5318));
  EXPECT_EQ(name(24), res(5303));
  EXPECT_EQ(name(25), res(5304));
  // A level is never replaced by a given name; a kind without one takes it.
  EXPECT_EQ(name(14, "by town"), with(subtotal, "9"));
  EXPECT_EQ(name(26, "summary"), with(res(5305), "summary"));
  EXPECT_EQ(name(26), res(5305));
  for (short none : {0, 27, -1, 100}) EXPECT_EQ(name(none), "") << none;
  // The texts differ from each other, so a wrong number shows.
  EXPECT_NE(res(5300), res(5317));
  EXPECT_NE(res(5303), res(5318));
}

}  // namespace
