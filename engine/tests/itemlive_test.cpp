// The live-item registry against a plain map under random additions and
// removals (through growth and the moves removal makes), and its lock-free
// readers while writers change the same shards; the item memory's families.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/notation/itemlive.h"

namespace {

// Addresses as items have them: 16-byte aligned, close together.
const void* address(uint32_t n) { return reinterpret_cast<const void*>(uintptr_t{0x7f0000000000} + uintptr_t{n} * 16); }

TEST(ItemRegistry, AgreesWithAMapUnderRandomChanges) {
  itemregistry reg;
  std::unordered_map<uint32_t, int32_t> model;
  std::mt19937 rng(7);
  int32_t next = 1;
  // A small address range, so that removals often hit live entries and
  // probe runs in the shards grow long.
  for (int step = 0; step < 200000; ++step) {
    const uint32_t n = rng() % 6000;
    switch (rng() % 3) {
      case 0:
        reg.add(address(n), next);
        model[n] = next++;
        break;
      case 1:
        reg.remove(address(n));
        model.erase(n);
        break;
      default: {
        auto it = model.find(n);
        ASSERT_EQ(reg.ident(address(n)), it == model.end() ? 0 : it->second) << "step " << step;
      }
    }
  }
  for (uint32_t n = 0; n < 6000; ++n) {
    auto it = model.find(n);
    ASSERT_EQ(reg.ident(address(n)), it == model.end() ? 0 : it->second) << n;
  }
  EXPECT_EQ(reg.ident(nullptr), 0);
}

TEST(ItemRegistry, ReadersSeeSteadyItemsWhileOthersChange) {
  itemregistry reg;
  constexpr uint32_t kSteady = 2000;
  for (uint32_t n = 0; n < kSteady; ++n) reg.add(address(2 * n), static_cast<int32_t>(n + 1));
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // Writers churn the odd addresses, between the steady ones, so that their
  // probe runs and the moves of removal pass over the steady entries.
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&reg, w] {
      std::mt19937 rng(w + 1);
      for (int i = 0; i < 200000; ++i) {
        const void* p = address(2 * (rng() % 20000) + 1);
        if (rng() % 2)
          reg.add(p, -1);
        else
          reg.remove(p);
      }
    });
  for (int r = 0; r < 2; ++r)
    threads.emplace_back([&] {
      while (!stop.load()) {
        for (uint32_t n = 0; n < kSteady; ++n)
          if (reg.ident(address(2 * n)) != static_cast<int32_t>(n + 1)) wrong.fetch_add(1);
      }
    });
  threads[0].join();
  threads[1].join();
  stop = true;
  threads[2].join();
  threads[3].join();
  EXPECT_EQ(wrong.load(), 0);
}

// A block given back is taken again only for its own family: an ended
// method run's block never holds a notation item (whose identity would make
// the run look live), nor an item's block a run.
TEST(ItemPool, ABlockStaysWithTheFamilyItWasMadeFor) {
  using itempool::family;
  for (const std::size_t size : {std::size_t{48}, std::size_t{1500}}) {
    SCOPED_TRACE(size);
    void* run = itempool::take(size, family::runs);
    void* item = itempool::take(size, family::items);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(itempool::familyof(run), family::runs);
    EXPECT_EQ(itempool::familyof(item), family::items);
    ASSERT_NE(itempool::identslot(run), nullptr);
    itempool::identslot(run)->store(7);
    itempool::give(run);
    EXPECT_EQ(itempool::identslot(run)->load(), 0) << "a block given back holds no one";
    void* next = itempool::take(size, family::items);
    EXPECT_NE(next, run);
    void* again = itempool::take(size, family::runs);
    EXPECT_EQ(again, run) << "the family's block given back last";
    EXPECT_EQ(itempool::familyof(again), family::runs);
    for (void* p : {item, next, again}) itempool::give(p);
  }
}

}  // namespace
