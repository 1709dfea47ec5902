// The icon pages editor's value: a text naming pages group by group ticks
// exactly those pages, and the ticked pages come back as (kind, name)
// lines, source by source.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ide/iconpagestree.h"

namespace {

using namespace iconpages;

std::vector<source> sample() {
  return {{kLibrary, "shop", {{"Tools"}, {"Arrows"}, {"Misc"}}},
          {kProgramFile, "Zemrapic", {{"Tools"}, {"Flags"}}},
          {kUserFile, "Userpic", {{"Mine"}}},
          {kFurtherFile, "extra", {{"extra.Faces"}, {"extra.Tools"}}}};
}

TEST(IconPagesValue, EachGroupTicksItsSourcesPages) {
  struct row {
    const char* value;
    std::vector<std::pair<int32_t, std::string>> lines;
  };
  const row rows[] = {
      // Two library pages, one of the program's file, none of the user
      // file, one of a further file.
      {"Tools,Arrows;Flags;;extra.Faces",
       {{kLibrary, "Tools"}, {kLibrary, "Arrows"}, {kProgramFile, "Flags"}, {kFurtherFile, "extra.Faces"}}},
      // The same name in the second group is the program file's page only.
      {";Tools", {{kProgramFile, "Tools"}}},
      // Names of no page are passed over; an empty value ticks nothing.
      {"Nothing;Flags;Mine;extra.None", {{kProgramFile, "Flags"}, {kUserFile, "Mine"}}},
      {"", {}},
      // Lines come source by source in the tree's order, not the text's.
      {"Misc,Tools;;Mine", {{kLibrary, "Tools"}, {kLibrary, "Misc"}, {kUserFile, "Mine"}}},
  };
  for (const row& r : rows) {
    std::vector<source> s = sample();
    tick(s, r.value);
    EXPECT_EQ(ticked(s), r.lines) << r.value;
  }
}

}  // namespace

namespace {

// The sources: the library, then the program's and the user icon file by
// their files' names, each with its pages: the program's file holds the
// built-in icons' pages, no library is given and there is no user file.
TEST(IconPagesValue, TheSourcesAreTheLibraryAndTheTwoIconFiles) {
  const std::vector<source> s = sourcesof(nullptr);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].kind, kLibrary);
  EXPECT_EQ(s[1].kind, kProgramFile);
  EXPECT_EQ(s[1].name, "ZEMRAPIC");
  EXPECT_EQ(s[2].kind, kUserFile);
  EXPECT_EQ(s[2].name, "USERPIC");
  EXPECT_TRUE(s[0].pages.empty());
  EXPECT_FALSE(s[1].pages.empty());
  EXPECT_TRUE(s[2].pages.empty());
}

}  // namespace
