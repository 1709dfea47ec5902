// The callback tables: their sizes, the slots the host fills and those it
// leaves empty, a second filling that changes nothing, and a few slots
// called as a plug-in calls them.

#include <string>

#include <gtest/gtest.h>

#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "plugins/cbtables.h"
#include "plugins/tests/bundles.h"

namespace {

TEST(CallbackTables, SizesAndFilledSlots) {
  traceClear();
  initCallbacks();
  const struct {
    cbgroup group;
    int slots;
  } sizes[] = {{cbgroup::hwnd, kHWNDslots}, {cbgroup::gdi, kGDIslots},   {cbgroup::fval, kFVALslots},
               {cbgroup::qlist, kQLISTslots}, {cbgroup::bmp, kBMPslots}, {cbgroup::eco, kECOslots},
               {cbgroup::crb, kCRBslots},   {cbgroup::pri, kPRIslots},   {cbgroup::qfile, kQFILEslots},
               {cbgroup::dam, kDAMslots},   {cbgroup::jpi, kJPIslots}};
  for (const auto& s : sizes) {
    EXPECT_EQ(cbslots(s.group), s.slots);
    EXPECT_NE(cbtable(s.group), nullptr);
  }
  // What the host serves, and what it leaves to layers not built.
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndDefWindowProc], nullptr);
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndBeginPaint], nullptr);
  EXPECT_NE(cbtable(cbgroup::gdi)[kGdiFillRect], nullptr);
  EXPECT_EQ(cbtable(cbgroup::gdi)[0], nullptr);
  EXPECT_NE(cbtable(cbgroup::fval)[kFvalConstruct], nullptr);
  EXPECT_EQ(cbtable(cbgroup::hwnd)[kHwndCreateWindow], nullptr);
  // A second filling is traced and changes nothing.
  const void* before = cbtable(cbgroup::fval)[kFvalSetLong];
  initCallbacks();
  EXPECT_EQ(cbtable(cbgroup::fval)[kFvalSetLong], before);
  EXPECT_TRUE(plugtest::traced({"callback tables", "filled already"}));
  traceClear();
}

// Values through the value table, as the SDK's value wrapper calls it.
TEST(CallbackTables, ValueSlotsWorkOnTheProgramsValues) {
  initCallbacks();
  EXTcallbacks fval = cbtable(cbgroup::fval);
  auto construct = reinterpret_cast<extslot::FvalConstruct>(fval[kFvalConstruct]);
  auto destruct = reinterpret_cast<extslot::FvalDestruct>(fval[kFvalDestruct]);
  auto setlong = reinterpret_cast<extslot::FvalSetLong>(fval[kFvalSetLong]);
  auto getlong = reinterpret_cast<extslot::FvalGetLong>(fval[kFvalGetLong]);
  auto isnull = reinterpret_cast<extslot::FvalTest>(fval[kFvalIsNull]);
  fldval* v = construct();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->gettype(), fftNone);
  setlong(v, 42);
  EXPECT_EQ(getlong(v), 42);
  EXPECT_EQ(v->gettype(), kInteger);
  EXPECT_EQ(isnull(v), 0);
  destruct(v);
}

}  // namespace
