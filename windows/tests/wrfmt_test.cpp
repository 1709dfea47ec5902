// The old-version rectangles of object records: report units, heights in
// lines of the record's font, frames of the old field types, push and icon
// buttons, line objects; and the frame adjustment both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "library/appstore.h"
#include "library/attval.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "windows/wrfmt.h"

namespace {

using namespace convrec;

struct fixedicons : wrfmticons {
  bool iconrect(uint32_t, tqappfile*, qrect& r) override {
    r = qrect{0, 0, 15, 15};  // 16 x 16
    return true;
  }
};

class V3Rect : public ::testing::Test {
 protected:
  // The object data's text is read through the calculation engine's name
  // services.
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    loc.app = &lib;
    previous = setwrfmticons(&icons);
    previousdmc = setdmcservice(namesdmcservice());
  }
  void TearDown() override {
    setwrfmticons(previous);
    setdmcservice(previousdmc ? previousdmc : namesdmcservice());
  }

  // A record at (5, 7), 100 wide, of a type and height, with more columns.
  std::unique_ptr<crbtype> record(int32_t type, int32_t height, std::initializer_list<std::pair<short, int32_t>> more = {}) {
    short err = 0;
    auto r = std::make_unique<crbtype>(objectdef(), 0, 0, err);
    r->initrec(0);
    r->setlong(kObjType, type);
    r->setlong(kObjLeft, 5);
    r->setlong(kObjTop, 7);
    r->setlong(kObjWidth, 100);
    r->setlong(kObjHeight, height);
    for (const auto& [c, v] : more) r->setlong(c, v);
    return r;
  }
  void settext(crbtype* r, const std::string& text) {
    fldval v;
    v.toksetcalc(loc, 16, kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
    r->putfval(kObjData, v);
  }
  qfnt font() {
    attval a;
    a.cfromx(attkind::kFontSizeExtra, 0);
    return a.fnt(&lib, false);
  }

  tqappfileStd lib;
  locptype loc;
  fixedicons icons;
  wrfmticons* previous = nullptr;
  dmcservice* previousdmc = nullptr;
};

void expectrect(const qrect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.bottom, bottom);
  EXPECT_EQ(r.right, right);
}

TEST_F(V3Rect, ReportRecordsAreInPointsAndLines) {
  auto r = record(0, 10, {{kObjLeft, 1000}, {kObjWidth, 500}, {kObjTop, 2}});
  // Thousandths of an inch to points, twelve points a line, then one more
  // on every side.
  expectrect(wrfmt::getv3rect(r.get(), true, false, loc), 25, 73, 35, 109);
}

TEST_F(V3Rect, WindowFieldsTakeTheirFramesAndTheirLinesInTheirFont) {
  const qfnt f = font();
  const int32_t line = GDIfontHeight(&f);
  ASSERT_GT(line, 0);
  // Two lines of the record's font, no frame.
  expectrect(wrfmt::getv3rect(record(0, -2).get(), false, false, loc), 8, 6, 8 + 2 * line, 106);
  // Border kind 1: three more above and below, four on either side.
  expectrect(wrfmt::getv3rect(record(0, 20, {{kObjStyle, 1}}).get(), false, false, loc), 5, 2, 31, 110);
  // With the new colour scheme, the pen's width less one more (line style 2:
  // three pixels wide).
  expectrect(wrfmt::getv3rect(record(0, 20, {{kObjStyle, 1}, {13, 0x10}, {19, 2}}).get(), false, false, loc), 3, 0,
             33, 112);
  // Border kinds 2 to 4 with a real height: two all round.
  expectrect(wrfmt::getv3rect(record(0, 20, {{kObjStyle, 3}}).get(), false, false, loc), 6, 4, 30, 108);
  // Types 7 and 9 two all round, 5 one above and below and two aside, 65
  // one above, four below and aside.
  expectrect(wrfmt::getv3rect(record(9, 20).get(), false, false, loc), 6, 4, 30, 108);
  expectrect(wrfmt::getv3rect(record(5, 20).get(), false, false, loc), 7, 4, 29, 108);
  expectrect(wrfmt::getv3rect(record(65, 20).get(), false, false, loc), 7, 2, 32, 110);
  // Types 8 and 11 by their 3D kind.
  expectrect(wrfmt::getv3rect(record(8, 20, {{kObj3DKind, 1}}).get(), false, false, loc), 4, 2, 32, 110);
  expectrect(wrfmt::getv3rect(record(11, 20, {{kObj3DKind, 0}}).get(), false, false, loc), 5, 4, 31, 108);
  // A line object's far corner becomes its width and height.
  expectrect(wrfmt::getv3rect(record(70, 40, {{kObjLeft, 10}, {kObjTop, 20}, {kObjWidth, 30}}).get(), false, false,
                              loc),
             21, 11, 41, 31);
  // An ad-hoc line is two high.
  expectrect(wrfmt::getv3rect(record(81, 20).get(), false, false, loc), 8, 6, 10, 106);
}

TEST_F(V3Rect, Buttons) {
  const qfnt f = font();
  const int32_t line = GDIfontHeight(&f);
  // A push button of three lines of text, as tall as they are, with the
  // push button's frame.
  expectrect(wrfmt::getv3rect(record(3, -1, {{kObjStyleRow, 3}}).get(), false, false, loc), 6, 4, 8 + 3 * line + 2,
             107);
  // A push button of a real height and the type number 1: one lower, four
  // in on each side, eight less high.
  expectrect(wrfmt::getv3rect(record(3, 30, {{10, 1}}).get(), false, false, loc), 9, 10, 31, 102);
  // An icon button without text: 24 wide and 22 high.
  expectrect(wrfmt::getv3rect(record(1, -1, {{kObj3DValue, 5}}).get(), false, false, loc), 8, 6, 30, 30);
  // With text: the icon (16 + 4 high, at least 24 wide) beside the text.
  auto withtext = record(1, -1, {{kObj3DValue, 5}});
  settext(withtext.get(), "OK");
  const int32_t text = GDItextWidth("OK", f, 0) + 15;
  expectrect(wrfmt::getv3rect(withtext.get(), false, false, loc), 8, 6, 8 + std::max(20, line + 4), 6 + 24 + text);
  // Justified to the centre (2), a push button stacks the icon on its text.
  auto stacked = record(3, -1, {{kObj3DValue, 5}, {18, 2}});
  settext(stacked.get(), "OK");
  const qrect s = wrfmt::getv3rect(stacked.get(), false, false, loc);
  EXPECT_EQ(s.right - s.left, std::max(24, text) + 3);  // the push frame adds three
  EXPECT_EQ(s.bottom - s.top, line + 20 + 4);
  // A 3D value of 200 to 203 is a border, not an icon, unless column 3 is set.
  expectrect(wrfmt::getv3rect(record(1, -1, {{kObj3DValue, 201}}).get(), false, false, loc), 8, 6, 8 + line, 106);
}

TEST_F(V3Rect, TheFrameAdjustmentGoesBothWays) {
  auto r = record(5, 20);
  qrect q{10, 10, 20, 20};
  wrfmt::adjv3rect(q, r.get(), 5, false, false, false, false, loc);
  expectrect(q, 11, 12, 19, 18);
  q = qrect{10, 10, 20, 20};
  wrfmt::adjv3rect(q, r.get(), 5, false, false, true, false, loc);
  expectrect(q, 9, 8, 21, 22);
  // A field type 0 frame belongs to window classes only.
  auto framed = record(0, 20, {{kObjStyle, 1}});
  q = qrect{10, 10, 20, 20};
  wrfmt::adjv3rect(q, framed.get(), 0, true, false, true, false, loc);
  expectrect(q, 10, 10, 20, 20);
}

}  // namespace
