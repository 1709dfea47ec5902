// The destination commands that send a report into a field of an open
// window: the field found by its data name or (a screen report field) by
// its name, its window taken with the options its field gives, and a name
// of none refused with the destination left as it was.

#include <string>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/util/fldfnxn.h"
#include "engine/method/dispatch.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "library/convrecords.h"
#include "fields/tqfrepfields.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

constexpr short kScreenRep = 5, kAsScreen = 6, kEntry = 7, kLineMethod = 9;
constexpr int16_t kErrNoOutputField = 8186;
constexpr uchar kFrame = 0x80;

class DestField : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    saved = gPriCurDest();
    // The fields show hash variables, which name the same variable from
    // anywhere.
    const locptype at = classloc(host.get(), win);
    const auto place = [at](uint32_t flags, const char* data) {
      return [at, flags, data](crbtype* r) {
        r->setlong(tqfUScreenRep::kColFlags, static_cast<int32_t>(flags));
        r->setlong(convrec::kObjHeight, 100);
        r->setlong(convrec::kObjWidth, 200);
        if (data == nullptr) return;
        fldfnxn ref;
        int32_t errpos = 0, errlen = 0;
        const str255 name(data, kCsetNative);
        ASSERT_EQ(ref.setfromname(at, name.cset(), name.chars(), name.len(), errpos, errlen, 0), 0);
        r->setfnxn(convrec::kObjDataName, at, ref);
      };
    };
    addfield(kScreenRep, "rep", nullptr, 0, 0, tqfUScreenRep::kType, 0, 0,
             place(tqfUScreenRep::kFlagPageFrames, "#S1"));
    addfield(kAsScreen, "shown", nullptr, 0, 0, tqfUScreenRep::kType, 0, 0, place(tqfUScreenRep::kFlagAsScreen, nullptr));
    addfield(kEntry, "ent", nullptr, 0, 0, 0, 0, 0, place(0, "#S2"));
    window = open("w1");
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    gPriCurDest() = saved;
    fieldsfx::TearDown();
  }
  HWNDstruct* fieldwindow(short n) const { return window->fldfromnum(n)->hwnd(); }
  // The command line run straight through its handler where the window
  // class's methods run (its variables are the data names), outside a
  // method: nothing restores the destination afterwards.
  int16_t runline(const std::string& text) {
    storetext(host.get(), win, 0, kLineMethod, "$dest", text);
    instfmt view(fmtref{host.get(), win});
    seqnrec1 rec;
    EXPECT_TRUE(view.getseqnrec1(0, kLineMethod, rec));
    sqctype line;
    rec.getsqc(1, line);
    return sqchandlerof(line.getsqc())(line, classloc(host.get(), win), nullptr);
  }

  tqfWndopen* window = nullptr;
  PRIdestParmStruct saved;
};

// By data name any field of an open window takes the output; by name
// only a screen report field. The field's window becomes the
// destination's, with no waiting and a quiet run; a field that shows a
// screen report makes it the screen, one that frames its pages frames
// them.
TEST_F(DestField, AReportGoesIntoTheWindowFieldTheCommandNames) {
  const struct {
    std::string text;
    short field;
    int32_t device;
    uchar frame;
  } cases[] = {
      {"output to window field #S1", kScreenRep, kDevPreview, kFrame},
      {"output to window field #S2", kEntry, kDevPreview, 0},
      {"output to field view $root.$windows.w1.$objs.rep", kScreenRep, kDevPreview, kFrame},
      {"output to field view $root.$windows.w1.$objs.shown", kAsScreen, kDevScreen, 0},
  };
  for (const auto& c : cases) {
    PRIdestParmStruct& d = gPriCurDest();
    d.mDevice = kDevPrinter;
    d.mWindow = nullptr;
    d.mFlags2 = PRIdestParmStruct::kScreenWait;
    EXPECT_EQ(runline(c.text), 0) << c.text;
    EXPECT_EQ(d.mDevice, c.device) << c.text;
    EXPECT_EQ(d.mWindow, static_cast<void*>(fieldwindow(c.field))) << c.text;
    EXPECT_EQ(d.mFlags & kFrame, c.frame) << c.text;
    EXPECT_EQ(d.mFlags2 & (PRIdestParmStruct::kScreenWait | PRIdestParmStruct::kScreenQuiet),
              PRIdestParmStruct::kScreenQuiet)
        << c.text;
  }
}

// A name of no field, and a field view that is no screen report field,
// are refused with the command's error; the destination stays.
TEST_F(DestField, ANameOfNoFieldLeavesTheDestinationAsItWas) {
  const char* refused[] = {"output to window field nosuch", "output to field view $root.$windows.w1.$objs.ent",
                           "output to field view nosuch"};
  for (const char* text : refused) {
    PRIdestParmStruct& d = gPriCurDest();
    d.mDevice = kDevPrinter;
    d.mWindow = nullptr;
    EXPECT_EQ(runline(text), kErrNoOutputField) << text;
    EXPECT_EQ(d.mDevice, kDevPrinter) << text;
    EXPECT_EQ(d.mWindow, nullptr) << text;
  }
}

}  // namespace
