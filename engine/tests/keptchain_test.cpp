// The chain an evaluation slot keeps from a notation token: taken again only
// for the same bytes at the same location with no method or definition
// changed since, and while the slot still holds the very chain it read;
// never kept for a chain holding an item bound to the state of the run.

#include <gtest/gtest.h>

#include <string>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "engine/calc/keptchain.h"
#include "engine/method/decodedseqn.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqiunres.h"

namespace {

// $cinst.$who as stored: marker, reserved byte, count, then two unresolved
// name tokens (kind 4; length code 5 with a length byte, and length 4).
const std::string kToken = std::string("\x7E\x00\x02\x2C\x06", 5) + "$cinst" + "\x24" + "$who";

const uchar* U(const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); }

struct KeptChain : ::testing::Test {
  locptype loc;
  fldfnxn ref;
  keptchain kept;
  int32_t end = 0;

  void read(const std::string& token) {
    end = static_cast<int32_t>(token.size());
    ASSERT_TRUE(ref.setfromtoken(loc, U(token), 0, end));
    kept.keep(ref, loc, U(token), 0, end);
  }
  bool again(const std::string& token, const locptype& at) {
    int32_t e = static_cast<int32_t>(token.size());
    const bool taken = kept.reuse(ref, at, U(token), 0, e);
    if (taken) {
      EXPECT_EQ(e, static_cast<int32_t>(token.size()));
    }
    return taken;
  }
};

TEST_F(KeptChain, TakenAgainOnlyWhileNothingItDependsOnHasChanged) {
  read(kToken);
  ASSERT_NE(ref.item, nullptr);
  const tqitemref* leaf = ref.item;
  EXPECT_TRUE(again(kToken, loc));
  EXPECT_EQ(ref.item, leaf);

  std::string other = kToken;
  other.back() = 'y';  // $why: as long, other bytes
  EXPECT_FALSE(again(other, loc));
  locptype elsewhere = loc;
  elsewhere.cls = locptype::kClassBase + 1;
  EXPECT_FALSE(again(kToken, elsewhere));
  methodschanged();
  EXPECT_FALSE(again(kToken, loc));

  read(kToken);
  EXPECT_TRUE(again(kToken, loc));
  ref.set1(qnil);  // the slot let the chain go
  EXPECT_FALSE(again(kToken, loc));
}

TEST_F(KeptChain, ChainsBoundToTheRunAreNeverKept) {
  read(kToken);
  // A value item at the leaf stands for what one run made.
  fldval v;
  v.setlong(3);
  ref.set(loc, new tqiFldval(v, nullptr, 1), 1, 0);
  kept.keep(ref, loc, U(kToken), 0, static_cast<int32_t>(kToken.size()));
  EXPECT_FALSE(again(kToken, loc));
}

}  // namespace
