// The print engine's slots of the plug-in callback table: a plug-in's calls
// through them reach the engine (conversions, error texts, bad jobs, page
// setups), and slots the engine does not serve stay empty.

#include <gtest/gtest.h>

#include "core/text/strxxx.h"
#include "plugins/cbtables.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "sdk/extcomp.h"

namespace {

template <class F>
F slotof(int n) {
  return reinterpret_cast<F>(cbtable(cbgroup::pri)[n]);
}

TEST(PrintSlots, APluginReachesTheEngine) {
  initCallbacks();
  using namespace extslot;
  double inches = 0;
  slotof<PriConvToCMorINCH>(kPriConvToCMorINCH)(1500, inches);
  int32_t back = 0;
  slotof<PriConvFromCMorINCH>(kPriConvFromCMorINCH)(inches, back);
  EXPECT_EQ(back, 1500);

  // A job the engine never made is refused, not followed.
  int bogus = 0;
  EXPECT_NE(slotof<PriJob>(kPriEndJob)(&bogus), 0u);
  EXPECT_EQ(slotof<PriJob>(kPriGetError)(&bogus), 1u);

  str255 viaslot, direct;
  slotof<PriGetErrorText>(kPriGetErrorText)(1, &viaslot);
  PRIgetErrorText(1, direct);
  EXPECT_FALSE(viaslot.empty());
  EXPECT_EQ(std::string(viaslot.view()), std::string(direct.view()));

  void* setup = nullptr;
  ASSERT_EQ(slotof<PriGetPageSetup>(kPriGetPageSetup)(nullptr, setup), 0);
  ASSERT_NE(setup, nullptr);
  const int32_t before = slotof<PriGetPageSetupItem>(kPriGetPageSetupItem1)(setup, 1);
  EXPECT_EQ(before, PRIgetPageSetupItem(static_cast<PRIpageSetup*>(setup), 1));
  slotof<PriDestroyPageSetup>(kPriDestroyPageSetup)(setup);

  EXPECT_EQ(cbtable(cbgroup::pri)[65], nullptr);
}

}  // namespace
