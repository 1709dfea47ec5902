// The destination and device commands run line by line outside a method:
// the device each destination command chooses with the options of the
// screens, and the choose dialogs queued only from the main stack.

#include <gtest/gtest.h>

#include <string>

#include "core/iface/gmvars.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/stacks.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/repprint.h"

namespace {

using namespace flowtest;
using namespace methodtext;

class DestCmds : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    saved = gPriCurDest();
  }
  void TearDown() override {
    gPriCurDest() = saved;
    FlowFixture::TearDown();
  }

  // The first line of method text run straight through its handler.
  int16_t runline(const std::string& text, tqcSstack* stack) {
    EXPECT_EQ(storetext(9, text), "") << text;
    instfmt view(ref);
    seqnrec1 rec;
    EXPECT_TRUE(view.getseqnrec1(0, 9, rec));
    sqctype line;
    rec.getsqc(1, line);
    return sqchandlerof(line.getsqc())(line, cloc, stack);
  }

  PRIdestParmStruct& d() { return gPriCurDest(); }
  PRIdestParmStruct saved;
};

// Each command makes its device the destination; the screens take their
// options (the page frame as the line asks): wait unless told to close, quiet when hidden, and the window's
// position from the text.
TEST_F(DestCmds, EachDestinationCommandChoosesItsDevice) {
  const struct {
    std::string text;
    int32_t device;
    uchar flags;   // of mFlags, bits 5 to 7
    uchar flags2;  // of mFlags2, bits 0 and 1
  } cases[] = {
      // The page frame stays for the other devices.
      {cmdname(5), kDevTextFile, 0x80, 0},
      {cmdname(19), kDevPort, 0x80, 0},
      {cmdname(189), kDevPrinter, 0x80, 0},
      {cmdname(191), kDevClipboard, 0x80, 0},
      {cmdname(70), kDevScreen, 0, 0x01},
      {cmdname(190), kDevPreview, 0, 0x01},
      {cmdname(190) + " (" + "close" + ")", kDevPreview, 0, 0},
      {cmdname(70) + " (" + "close,hide" + ")", kDevScreen, 0, 0x02},
      {cmdname(70) + " Sales/centred", kDevScreen, 0x40, 0x01},
      {cmdname(70) + " Sales/stacked", kDevScreen, 0x20, 0x01},
      {cmdname(70) + " Sales/10/20/110/220", kDevScreen, 0, 0x01},
  };
  for (const auto& c : cases) {
    PRIdestParmStruct& d = gPriCurDest();
    d.mFlags = 0xE7;  // the screen options set beforehand, the user's kept
    d.mFlags2 = 0x07;
    EXPECT_EQ(runline(c.text, mainStack), 0) << c.text;
    EXPECT_EQ(d.mDevice, c.device) << c.text;
    EXPECT_EQ(d.mFlags & 0xE0, c.flags) << c.text;
    EXPECT_EQ(d.mFlags & 0x07, 0x07) << c.text;
    EXPECT_EQ(d.mFlags2 & 0x07, c.flags2) << c.text;
  }
  // The rectangle the text gives (top, left, bottom, right); none leaves
  // it empty.
  const int16_t want[4] = {20, 10, 239, 119};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d().mWindowRect[i], want[i]) << i;
  EXPECT_EQ(runline(cmdname(70) + " Sales", mainStack), 0);
  for (int16_t side : d().mWindowRect) EXPECT_EQ(side, 0);
}

// A choose dialog runs on the main stack only; there, outside a method, it
// waits on the global stack as its command number.
TEST_F(DestCmds, ChooseDialogsAreQueuedOnlyFromTheMainStack) {
  otherstack other;
  for (unsigned short op : {4, 193}) EXPECT_EQ(runline(cmdname(op), &other), kErrNotMainStack) << op;
  const struct {
    unsigned short op;
    int32_t number;
  } cases[] = {{4, 93}, {193, 91}};
  for (const auto& c : cases) {
    EXPECT_EQ(runline(cmdname(c.op), mainStack), 0) << c.op;
    auto* queued = dynamic_cast<tqcGnum*>(gstack->top());
    ASSERT_NE(queued, nullptr) << c.op;
    EXPECT_EQ(queued->number, c.number);
    EXPECT_EQ(threadGMvars::current().flag, 0);
    gstack->forceclear();
  }
}

}  // namespace
