// The attribute tables when several threads make the process's first item
// references at the same moment: every thread sees the same tables, counted
// and sorted, and finds the same numbers by name. Runs in a fresh process, so
// that the threads really are the first users of the tables.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqiroot.h"

namespace {

// What one thread saw: the entries of each item's table, and the numbers it
// found by name in the context table.
struct seen {
  std::vector<std::vector<short>> tables;
  std::vector<short> found;
};

std::vector<short> entries(const short* table) {
  std::vector<short> v;
  for (short i = 0; i <= attnums::tablecount(table) + 1; ++i) v.push_back(table[i]);
  return v;
}

short find(const char* text, const short* table) {
  return attnums::findatt(kCsetPlatform, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)),
                          table);
}

std::string nameof(short n) {
  str255 s;
  attnums::getanumtext(n, s);
  return std::string(s.view());
}

// The attribute numbers that pick each of the shared tables (and 0, the
// common one).
constexpr short kAnums[] = {26, 151, 350, 784, 788, 0};
const char* const kNames[] = {"$name", "$statementobject", "$libs", "$count", "$NAME", "$nosuchattribute"};

void firstuse(int which, std::atomic<int>& waiting, seen& out) {
  // Every thread is started before any of them goes on.
  waiting.fetch_sub(1);
  while (waiting.load() > 0) std::this_thread::yield();
  // Half the threads search before they make an item, the others after.
  if (which % 2) for (const char* n : kNames) out.found.push_back(find(n, attnums::attnumall0));
  for (size_t k = 0; k < std::size(kAnums); ++k) {
    const short anum = kAnums[(k + static_cast<size_t>(which)) % std::size(kAnums)];
    auto* item = new tqitemref(tqitemref::kPlainItem, nullptr, anum);
    out.tables.push_back(entries(item->attnumtable()));
    delete item;
  }
  tqiRoot* root = tqiRoot::make();
  out.tables.push_back(entries(root->attnumtable()));
  delete root;
  if (which % 2 == 0) for (const char* n : kNames) out.found.push_back(find(n, attnums::attnumall0));
  // Rotated back into one order, so that the threads can be compared.
  std::vector<std::vector<short>> ordered(out.tables.size());
  for (size_t k = 0; k < std::size(kAnums); ++k)
    ordered[(k + static_cast<size_t>(which)) % std::size(kAnums)] = out.tables[k];
  ordered.back() = out.tables.back();
  out.tables = ordered;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

void racefirstuse() {
  if (csetclass::initialise() != 0) fail("no character maps");
  if (attnums::attnum0[0] != 0 || attnums::attnumall0[0] != 0) fail("the tables were built before the threads");
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<seen> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(firstuse, i, std::ref(waiting), std::ref(results[i]));
  for (auto& t : threads) t.join();

  for (int i = 1; i < kThreads; ++i) {
    if (results[i].tables != results[0].tables) fail("two threads saw different tables");
    if (results[i].found != results[0].found) fail("two threads found different numbers");
  }
  // What they agree on is the built table: counted and sorted by name.
  for (const auto& t : results[0].tables) {
    const short count = t[0];
    if (count < attnums::kCommonCount || t[static_cast<size_t>(count) + 1] != 0) fail("a table is not counted");
    for (short i = 1; i < count; ++i) {
      const std::string a = nameof(t[static_cast<size_t>(i)]), b = nameof(t[static_cast<size_t>(i) + 1]);
      if (csetclass::compare(kCsetPlatform, reinterpret_cast<const uchar*>(a.data()), static_cast<int32_t>(a.size()),
                             kCsetPlatform, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()),
                             1) > 0)
        fail("a table is not sorted by name");
    }
  }
  const std::vector<short> want = {1, 1007, 68, 53, 1, 0};
  if (results[0].found != want) fail("a name was not found in the context table");
  std::exit(0);
}

TEST(AttNumsThreads, FirstItemsOnManyThreadsSeeOneBuiltTable) {
  // The fresh process is this program started again for this test alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(racefirstuse(), ::testing::ExitedWithCode(0), "");
}

// The table of an item class (here a list's line) is seen by every thread
// that makes such an item: two threads at once must each find it counted and
// sorted as one thread alone sorts it. Copies of the table as stored race
// first, then the class's table itself as two threads make the first lines.
void race(short* table, bool byitem, const std::vector<short>& want) {
  std::atomic<int> waiting{2};
  std::vector<short> saw[2];
  auto use = [&](int which) {
    waiting.fetch_sub(1);
    while (waiting.load() > 0) std::this_thread::yield();
    if (byitem) {
      tqiListrow* row = tqiListrow::make(1, nullptr, 0);
      saw[which] = entries(row->attnumtable());
      delete row;
    } else {
      attnums::ensureCounted(table);
      saw[which] = entries(table);
    }
  };
  std::thread first(use, 0), second(use, 1);
  first.join();
  second.join();
  if (saw[0] != want || saw[1] != want) fail("a thread saw the class table unsorted");
}

void raceclasstable() {
  if (csetclass::initialise() != 0) fail("no character maps");
  attnums::initialise();
  if (tqiListrow::attnum0[0] != 0) fail("the class table was counted before the threads");
  std::vector<short> stored = {0};
  for (size_t i = 1; tqiListrow::attnum0[i] != 0; ++i) stored.push_back(tqiListrow::attnum0[i]);
  stored.push_back(0);
  std::vector<short> want = stored;
  attnums::countAndSortAnums(want.data());
  want = entries(want.data());
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<short> copy = stored;
    race(copy.data(), false, want);
  }
  race(tqiListrow::attnum0, true, want);
  std::exit(0);
}

TEST(AttNumsThreads, TwoThreadsMakingAListsFirstLinesSeeItsTableSorted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(raceclasstable(), ::testing::ExitedWithCode(0), "");
}

// Each of the program's tables is sorted at its first use, not with the
// first item's: a run that never names a context attribute never sorts the
// context table, and its first search sorts it as a sort of its own would.
void eachatfirstuse() {
  if (csetclass::initialise() != 0) fail("no character maps");
  std::vector<short> stored = {0};
  for (size_t i = 1; attnums::attnumall0[i] != 0; ++i) stored.push_back(attnums::attnumall0[i]);
  stored.push_back(0);
  auto* item = new tqitemref(tqitemref::kPlainItem, nullptr, 0);
  const bool common = item->attnumtable() == attnums::attnum0 && attnums::attnum0[0] != 0;
  delete item;
  if (!common) fail("the first item's table is not counted");
  if (attnums::attnumall0[0] != 0) fail("the context table was sorted with the first item");
  if (find("$statementobject", attnums::attnumall0) != 1007) fail("the first search of the context table failed");
  attnums::countAndSortAnums(stored.data());
  if (entries(attnums::attnumall0) != entries(stored.data())) fail("the context table is not sorted as a sort makes it");
  std::exit(0);
}

TEST(AttNumsThreads, EachProgramTableIsSortedAtItsFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(eachatfirstuse(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
