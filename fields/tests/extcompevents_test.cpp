// The field events a component field passes on to its component (message
// 0x180000): the codes a component receives are fixed by the component
// interface, whatever the field layer's own event numbers are.

#include <cstdint>

#include <gtest/gtest.h>

#include "engine/evcodes.h"
#include "fields/fldevent.h"
#include "fields/tqfextcomp.h"

namespace {

TEST(ComponentFieldEvents, AfterBeforeAndPressReachTheComponentUnderItsOwnCodes) {
  struct {
    int32_t field;
    uintptr_t component;
  } const cases[] = {
      {kEvAfter, 116},
      {kEvBefore, 117},
      {kEvPress, 300},
  };
  for (const auto& c : cases) EXPECT_EQ(tqfBaseExtcomp::componentevent(c.field), c.component) << c.field;
}

TEST(ComponentFieldEvents, NoOtherFieldEventIsPassedOn) {
  // The component's own codes (116, 117, 300) are field event numbers too:
  // a field event of that number is not passed on as if it were one.
  for (int32_t code = -1; code <= 1200; ++code) {
    if (code == kEvAfter || code == kEvBefore || code == kEvPress) continue;
    EXPECT_EQ(tqfBaseExtcomp::componentevent(code), 0u) << "field event " << code;
  }
}

}  // namespace
