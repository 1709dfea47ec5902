// The component store's entries: each field and background object kind
// with the icon of its field type, drawn in its tile beside its name.

#include <gtest/gtest.h>

#include <cstdint>

#include "fields/tqbobj.h"
#include "ide/compstore.h"

namespace {

// A picture id asked for at 16 pixels carries size bits above its number.
constexpr uint32_t kIdBits = 0xFFFF;

TEST(ComponentStoreEntries, EachKindShowsItsFieldTypesIcon) {
  struct Case {
    int32_t fieldtype;
    int32_t icon;
  };
  // Entry, check box, list, picture, tab strip, rectangle, background
  // picture: the field type's icon, not one counted from the type.
  const Case cases[] = {{0, 1803}, {1, 1806}, {5, 1808}, {6, 1818}, {12, 1810}, {69, 301}, {72, 1818}};
  for (const Case& c : cases) {
    const compStoreEntry* e = compStoreEntryOfType(c.fieldtype);
    ASSERT_NE(e, nullptr) << c.fieldtype;
    EXPECT_EQ(static_cast<uint32_t>(e->iconid) & kIdBits, static_cast<uint32_t>(c.icon)) << e->name;
  }
  for (const compStoreEntry& e : compStoreFieldEntries()) EXPECT_NE(e.iconid, 0) << e.name;
  // The oval and the rounded rectangle make the objects they are named for.
  EXPECT_EQ(compStoreEntryOfType(tqbobj::kOval)->name, "Oval");
  EXPECT_EQ(compStoreEntryOfType(tqbobj::kRoundRect)->name, "Rounded rectangle");
}

}  // namespace
