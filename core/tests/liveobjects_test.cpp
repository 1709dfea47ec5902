// The registries of live objects and the flat table under them: adding,
// removing and finding against a plain map through growth and removals
// that wrap around the end of the table, where entries must move back.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "core/util/liveobjects.h"

namespace {

TEST(FlatKeyMap, AgreesWithAMapThroughAddsAndRemovals) {
  flatkeymap<int32_t, uint64_t> flat;
  std::map<int32_t, uint64_t> plain;
  std::mt19937 rng(12345);
  // Keys from a small range, so that the same keys come back, clusters
  // form and removals move entries back over the end of the table.
  std::uniform_int_distribution<int32_t> key(1, 600);
  for (int step = 0; step < 200000; ++step) {
    const int32_t k = key(rng);
    if (rng() % 3 == 0) {
      flat.erase(k);
      plain.erase(k);
    } else {
      flat.put(k, static_cast<uint64_t>(step));
      plain[k] = static_cast<uint64_t>(step);
    }
    if (step % 997 == 0) {
      ASSERT_EQ(flat.size(), plain.size()) << "step " << step;
      for (int32_t probe = 1; probe <= 600; ++probe) {
        const uint64_t* got = flat.find(probe);
        auto it = plain.find(probe);
        ASSERT_EQ(got != nullptr, it != plain.end()) << "key " << probe << " step " << step;
        if (got) {
          ASSERT_EQ(*got, it->second) << "key " << probe;
        }
      }
    }
  }
  // Emptied, it finds nothing; removing what is not there changes nothing.
  for (int32_t k = 1; k <= 600; ++k) flat.erase(k);
  EXPECT_EQ(flat.size(), 0u);
  flat.erase(7);
  EXPECT_EQ(flat.find(7), nullptr);
}

TEST(LiveRegistry, KnowsObjectsOnlyWhileRegistered) {
  liveregistry reg;
  int objects[3] = {};
  reg.add(&objects[0], 10);
  reg.add(&objects[1], 11);
  EXPECT_EQ(reg.ident(&objects[0]), 10);
  EXPECT_EQ(reg.find(11), &objects[1]);
  EXPECT_FALSE(reg.contains(&objects[2]));
  EXPECT_EQ(reg.ident(nullptr), 0);
  EXPECT_EQ(reg.find(0), nullptr);

  reg.remove(&objects[0]);
  EXPECT_FALSE(reg.contains(&objects[0]));
  EXPECT_EQ(reg.find(10), nullptr);
  EXPECT_EQ(reg.ident(&objects[1]), 11);
  reg.remove(&objects[0]);  // a second removal is harmless

  // An object made again at the same address is known by its new number.
  reg.add(&objects[0], 12);
  EXPECT_EQ(reg.ident(&objects[0]), 12);
  EXPECT_EQ(reg.find(12), &objects[0]);
  EXPECT_EQ(reg.find(10), nullptr);

  // Renumbered in place: the old number names nothing, the others stay; an
  // object not registered is added under the number.
  reg.renumber(&objects[0], 13);
  EXPECT_EQ(reg.ident(&objects[0]), 13);
  EXPECT_EQ(reg.find(13), &objects[0]);
  EXPECT_EQ(reg.find(12), nullptr);
  EXPECT_EQ(reg.find(11), &objects[1]);
  reg.renumber(&objects[2], 14);
  EXPECT_EQ(reg.find(14), &objects[2]);
  reg.remove(&objects[0]);
  EXPECT_EQ(reg.find(13), nullptr);
  EXPECT_EQ(reg.ident(&objects[2]), 14);
}

}  // namespace
