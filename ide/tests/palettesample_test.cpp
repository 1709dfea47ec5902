// The palette's sample, slider, number field and screen colour picker in
// a window of their own, with a palette that records what it is told.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "core/util/keys.h"
#include "ide/idedialog.h"
#include "ide/palettesample.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/holderfx.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/ownwindow.h"

namespace {

// A palette in mode 2 whose table shows one colour at cell (2, 1).
class recordingpalette : public colourpalette {
 public:
  int32_t mode() const override { return palettemode; }
  bool tablecolour(int32_t column, int32_t row, int32_t& colour) override {
    if (column != 2 || row != 1) return false;
    colour = 0x0000FF;
    return true;
  }
  void sliderChanged(tqfSlider* s) override { changes.push_back(s->sliderValue()); }
  void picked(int32_t colour) override { pickedColour = colour; }
  tqfColorSample* sample() override { return shown; }
  int32_t palettemode = 2;
  std::vector<int16_t> changes;
  int32_t pickedColour = -1;
  tqfColorSample* shown = nullptr;
};

class PaletteParts : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    top = new idetest::holder(32007, qrect{100, 100, 300, 400});
    // A track 100 long: the slider 109 wide (4 in at each side).
    FLDcreateStruct s = idedialog::child(top, 1, tqfSlider::kKind, qrect{10, 10, 30, 10 + 108});
    slider = static_cast<tqfSlider*>(idedialog::place(new tqfSlider(&s), s));
    FLDcreateStruct e = idedialog::child(top, 2, tqfEdit::kKind, qrect{10, 130, 30, 180});
    edit = static_cast<tqfEditEx*>(idedialog::place(new tqfEditEx(&e), e));
    FLDcreateStruct c = idedialog::child(top, 3, tqfColorSample::kKind, qrect{40, 10, 80, 180});
    sample = static_cast<tqfColorSample*>(idedialog::place(new tqfColorSample(&c), c));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(sample, nullptr);
    slider->setpalette(&palette);
    slider->setedit(edit);
    edit->setslider(slider);
    sample->setpalette(&palette);
    palette.shown = sample;
  }
  void TearDown() override {
    delete top;
    ClassBrowser::TearDown();
  }
  recordingpalette palette;
  idetest::holder* top = nullptr;
  tqfSlider* slider = nullptr;
  tqfEditEx* edit = nullptr;
  tqfColorSample* sample = nullptr;
};

TEST_F(PaletteParts, TheSliderClampsAndPlacesItsThumb) {
  ASSERT_EQ(slider->trackRect().right - slider->trackRect().left, 100);
  EXPECT_EQ(slider->sliderValue(), 0) << "set up at 0";
  struct row {
    int16_t given, value;
    int32_t thumbleft;  // from the track's left
  };
  // The thumb's left: (100 - 3) / 255 of the value, truncated.
  for (const row& r : {row{300, 255, 97}, row{-5, 0, 0}, row{128, 128, 48}, row{255, 255, 97}}) {
    slider->setValue(r.given, 0, 1);
    EXPECT_EQ(slider->sliderValue(), r.value) << r.given;
    EXPECT_EQ(slider->thumb().left - slider->trackRect().left, r.thumbleft) << r.given;
    EXPECT_EQ(slider->thumb().right - slider->thumb().left + 1, 5);
    EXPECT_EQ(edit->gettext(), std::to_string(r.value)) << "the number field mirrors it";
  }
  // A value set again tells the palette nothing new.
  EXPECT_EQ(palette.changes, (std::vector<int16_t>{255, 0, 128, 255}));
  // A point along the track: 255 / 97 of its distance from the left.
  slider->setPos(qpoint{20, slider->trackRect().left + 50}, 0);
  EXPECT_EQ(slider->sliderValue(), 131);
}

TEST_F(PaletteParts, ANumberTypedAndReturnMovesTheSlider) {
  edit->settext("128");
  qkey k = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(edit->key(edit->hwnd(), kWMkeyDown, &k, 1));
  EXPECT_EQ(slider->sliderValue(), 128);
  EXPECT_EQ(palette.changes.back(), 128);
}

TEST_F(PaletteParts, TheSampleShowsTheTableCellOrItsBaseAndNamesTheColour) {
  sample->setBaseColour(0x00FF00);
  sample->setcell(1, 1);
  EXPECT_EQ(sample->showncolour(), 0x00FF00) << "a cell the table shows nothing at: the base colour";
  sample->setcell(2, 1);
  EXPECT_EQ(sample->showncolour(), 0x0000FF);
  EXPECT_EQ(sample->sampleColour(), 0x0000FF) << "the sample takes the colour shown";
  // The text: red, green and blue; the pick prompt; a system colour's
  // constant.
  EXPECT_EQ(samplecolourtext(0x0000FF, false), "Red 255, green 0, blue 0");
  EXPECT_EQ(samplecolourtext(0x0000FF, true), "Click to pick");
  EXPECT_EQ(samplecolourtext(static_cast<int32_t>(0x80000005), false), "kColorWindow");
  EXPECT_EQ(samplecolourtext(static_cast<int32_t>(0x80000031), false), "no colour") << "no colour has no constant";
  // Black text above mid grey, white at it and below.
  EXPECT_FALSE(sampletextblack(0x808080));
  EXPECT_TRUE(sampletextblack(0x808081));
  EXPECT_FALSE(sampletextblack(0x000000));
  // Drawn: the slider at 128 beside its number, the sample in red with
  // its white text.
  slider->setValue(128, 0, 0);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->getwnd()->window()->backbuffer(), "palette_parts", golden::tolerance{8, 40}));
  // In pick state a press hands the sample's colour to the palette.
  sample->clickToPick(1);
  qpoint at{5, 5};
  EXPECT_TRUE(sample->mouse(sample->hwnd(), kWMlButtonDown, nullptr, &at, 1));
  EXPECT_EQ(palette.pickedColour, 0x0000FF);
}

TEST_F(PaletteParts, TheScreenPickersCentreSquare) {
  // 150 wide: each screen pixel 10 across; the centre one from 70 to 80.
  const qrect centre = tqfGetColor::centresquare(qrect{0, 0, 149, 149});
  EXPECT_EQ(centre.left, 70);
  EXPECT_EQ(centre.right, 80);
  EXPECT_EQ(centre.top, 70);
  const qrect odd = tqfGetColor::centresquare(qrect{10, 20, 10 + 99, 20 + 99});
  // 100 / 15 = 6.67: 7 of them is 46, one is 6.
  EXPECT_EQ(odd.left, 20 + 46);
  EXPECT_EQ(odd.right, 20 + 46 + 6);
}

}  // namespace
