// The text a method is shown for each code of the client layer.

#include <gtest/gtest.h>

#include <string>

#include "app/qrtime.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "data/dmclient.h"

namespace {

class DataErr : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = &trans;
    qrtime::seterrcode(0);
  }
  void TearDown() override {
    threadDMvars::current().currtrans = saved;
    qrtime::seterrcode(0);
  }
  tqtrans trans;
  tqtrans* saved = nullptr;
};

// A method stopped by a code of the client layer shows the code's text:
// a code without one stopped the method with nothing shown at all (1232,
// met when a damaged file gave no current record).
TEST_F(DataErr, EveryCodeOfTheClientLayerHasATextToShow) {
  const int16_t codes[] = {kErrClientNoMemory,  kErrClientLocked,    kErrNoCurrentRecord,  kErrClientReadOnly,
                           kErrFieldNotIndexed, kErrNotDataFileMode, kErrNotFieldReference};
  for (const int16_t code : codes) {
    qrtime::seterrcode(code);
    int32_t shown = 0;
    str255 text;
    qrtime::geterrcode(shown, text);
    EXPECT_EQ(shown, code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.view().find('$'), std::string::npos) << code << ": " << text.view();
  }
}

}  // namespace
