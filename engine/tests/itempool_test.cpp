// Item memory and identities: items made with new keep their identity
// beside them, items anywhere else are entered in the registry, freed blocks
// come back for later items (also across threads), and identity numbers are
// taken in runs per thread. A stale pointer must be recognised in every case.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/notation/tqitemref.h"

namespace {

// Sizes no other test uses, so that the blocks of these classes come only
// from the cases here.
class paddeditem : public tqitemref {
 public:
  char pad[700] = {};
};
class bigitem : public tqitemref {
 public:
  char pad[2 << 20] = {};  // beyond the sizes kept for reuse
};
struct otherbase {
  virtual ~otherbase() = default;
  long data[3] = {};
};
// The item part does not start where the object does.
class seconditem : public otherbase, public tqitemref {};

struct lifecase {
  const char* name;
  // Makes an item, answers it, and ends its life when end is called.
  std::function<tqitemref*(std::function<void()>& end)> make;
};

TEST(ItemMemory, EveryKindOfItemIsKnownWhileLiveAndNotAfter) {
  std::optional<tqitemref> onstack;
  const lifecase cases[] = {
      {"plain, with new", [](auto& end) { auto* p = new tqitemref; end = [p] { delete p; }; return p; }},
      {"padded, with new", [](auto& end) { auto* p = new paddeditem; end = [p] { delete p; }; return p; }},
      {"bigger than any kept block", [](auto& end) { auto* p = new bigitem; end = [p] { delete p; }; return p; }},
      {"not at the start of its object", [](auto& end) {
         auto* p = new seconditem;
         end = [p] { delete static_cast<tqitemref*>(p); };
         return static_cast<tqitemref*>(p);
       }},
      {"on the stack", [&onstack](auto& end) {
         onstack.emplace();
         end = [&onstack] { onstack.reset(); };
         return &*onstack;
       }},
  };
  for (const lifecase& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void()> end;
    tqitemref* item = c.make(end);
    const int32_t id = item->ident();
    ASSERT_NE(id, 0);
    EXPECT_EQ(tqitemref::liveident(item), id);
    EXPECT_TRUE(tqitemref::isvaliditem(item, id));
    EXPECT_FALSE(tqitemref::isvaliditem(item, id + 1));
    end();
    EXPECT_EQ(tqitemref::liveident(item), 0);
    EXPECT_FALSE(tqitemref::isvaliditem(item, id));
  }
}

TEST(ItemMemory, AReusedBlockIsNotTakenForTheItemThatHeldIt) {
  auto* first = new paddeditem;
  const int32_t firstid = first->ident();
  const auto firstat = reinterpret_cast<uintptr_t>(first);
  auto* child = new tqitemref(tqitemref::kPlainItem, first, 40);
  // The parent dies under the child; its block is the next one given.
  child->setparent(nullptr, 0);
  delete first;
  auto* second = new paddeditem;
  ASSERT_EQ(reinterpret_cast<uintptr_t>(second), firstat);
  EXPECT_FALSE(tqitemref::isvaliditem(first, firstid));
  EXPECT_TRUE(tqitemref::isvaliditem(second, second->ident()));
  EXPECT_NE(second->ident(), firstid);
  delete second;
  delete child;
}

TEST(ItemMemory, BlocksMoveBetweenThreads) {
  // Made here, deleted by a thread; made by a thread that then ends, its
  // freed blocks are taken by this one.
  std::vector<tqitemref*> mine;
  for (int i = 0; i < 50; ++i) mine.push_back(new tqitemref);
  std::thread([&mine] {
    for (tqitemref* p : mine) delete p;
  }).join();
  for (tqitemref* p : mine) EXPECT_EQ(tqitemref::liveident(p), 0);

  std::set<const void*> theirs;
  std::thread([&theirs] {
    std::vector<paddeditem*> made;
    for (int i = 0; i < 50; ++i) made.push_back(new paddeditem);
    for (paddeditem* p : made) {
      theirs.insert(p);
      delete p;
    }
  }).join();
  std::vector<paddeditem*> again;
  std::set<int32_t> idents;
  int reused = 0;
  // Blocks this thread freed before (in earlier work) are given first;
  // the ended thread's come after them.
  for (int i = 0; i < 5000 && (i < 50 || reused == 0); ++i) {
    again.push_back(new paddeditem);
    reused += theirs.count(again.back()) ? 1 : 0;
    idents.insert(again.back()->ident());
    EXPECT_TRUE(tqitemref::isvaliditem(again.back(), again.back()->ident()));
  }
  EXPECT_GT(reused, 0);
  EXPECT_EQ(idents.size(), again.size());
  for (paddeditem* p : again) delete p;
  for (paddeditem* p : again) EXPECT_EQ(tqitemref::liveident(p), 0);
}

TEST(ItemMemory, SettingTheCounterDropsTheRunsOfEveryThread) {
  tqitemref before;  // this thread holds a run now
  (void)before;
  tqitemref::setlastident(5000);
  int32_t first = 0;
  std::thread([&first] {
    tqitemref made;
    first = made.ident();
  }).join();
  EXPECT_EQ(first, 5001);
  // This thread's old run is gone as well: its next number comes after.
  tqitemref after;
  EXPECT_GT(after.ident(), 5001);
}

}  // namespace
