// The localisation data: the built-in words of every item, the button form
// of yes and no, and the fatal error of an item without a text.

#include <gtest/gtest.h>

#include <string>

#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/errors.h"

namespace {

TEST(LOCdata, BuiltInTexts) {
  struct {
    short item;
    const char* text;
  } const cases[] = {
      {kLocYes, "yes"},    {kLocNo, "no"},       {kLocOk, "ok"},         {kLocCancel, "cancel"}, {kLocTrue, "true"},
      {kLocFalse, "false"}, {13, "Mon"},         {19, "Sun"},            {20, "Monday"},         {26, "Sunday"},
      {27, "Jan"},          {28, "Feb"},         {32, "Jun"},            {38, "Dec"},            {39, "January"},
      {50, "December"},     {kLocMorning, "AM"}, {kLocAfternoon, "PM"}, {kLocOn, "on"},         {kLocOff, "off"},
  };
  for (const auto& c : cases) {
    str255 out;
    ASSERT_TRUE(gLOCdata().readDataItem(c.item, out, kCsetNative, 0)) << c.item;
    EXPECT_EQ(out.view(), c.text) << c.item;
    EXPECT_EQ(out.cset(), kCsetNative) << c.item;
  }
  // Every item of the calendar ranges has a text of its own.
  for (short item = 13; item <= 52; ++item) {
    str255 out;
    gLOCdata().readDataItem(item, out, kCsetPlatform, 0);
    EXPECT_FALSE(out.empty()) << item;
    EXPECT_EQ(out.cset(), kCsetPlatform) << item;
  }
}

TEST(LOCdata, ButtonFlagAndCharacterSets) {
  str80 out;
  ASSERT_TRUE(gLOCdata().readDataItem(kLocYes, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "yes");
  ASSERT_TRUE(gLOCdata().readDataItem(kLocMorning, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "AM");  // the button flag only touches yes and no
  // A month abbreviation is three characters even in a small target.
  str15 small;
  ASSERT_TRUE(gLOCdata().readDataItem(33, small, kCsetNeutral, 0));
  EXPECT_EQ(small.view(), "Jul");
  // No text can be brought into an unset character set.
  EXPECT_FALSE(gLOCdata().readDataItem(kLocYes, out, kCsetUnset, 0));
}

TEST(LOCdata, ItemWithoutTextIsFatal) {
  for (short item : {short(-1), short(0), short(1), short(6), short(55), short(58), short(100), short(32767)}) {
    str80 out;
    try {
      gLOCdata().readDataItem(item, out, kCsetNative, 0);
      ADD_FAILURE() << "item " << item << " gave a text";
    } catch (const zmfatal& e) {
      EXPECT_EQ(e.code(), kErrLocItem) << item;
      EXPECT_NE(fatalmessage(e).find("localisation"), std::string::npos);
    }
  }
}

}  // namespace
