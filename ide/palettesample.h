#pragma once
// The parts of the multi-colour palette other than its cell tables: the
// colour sample that shows and names the current colour (and, in pick
// state, hands it back on a click), the sliders with the number fields
// that mirror them, and the screen colour picker that magnifies the
// screen around the mouse and takes the colour at its centre. Each keeps
// a pointer to the palette it belongs to (colourpalette) and reports to
// it.

#include <cstdint>
#include <string>

#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "platform/pixmap.h"
#include "platform/types.h"

class tqfColorSample;
class tqfColorTableExtra;
class tqfSlider;

// What the parts ask of and tell their palette.
class colourpalette {
 public:
  virtual ~colourpalette() = default;
  // The modes: the three tables, the red, green and blue sliders, the
  // brightness, the screen picker, the user palette; and the two that
  // pick on a click.
  static constexpr int32_t kModeTables = 1, kModeRGB = 2, kModeBrightness = 3, kModeScreen = 4, kModeUser = 5;
  static constexpr int32_t kModeTablesPick = 10, kModeUserPick = 15;
  // The palette's mode (1 to 5).
  virtual int32_t mode() const = 0;
  // Whether a click on the sample picks its colour (the sample then keeps
  // its colour as it paints).
  virtual bool pickOnClick() const { return false; }
  // The colour the current cell table shows at a cell (column, row from
  // 1); false with no current table, or where the sample shows its base
  // colour.
  virtual bool tablecolour(int32_t column, int32_t row, int32_t& colour) {
    (void)column;
    (void)row;
    (void)colour;
    return false;
  }
  virtual void sliderChanged(tqfSlider* slider) { (void)slider; }
  virtual void sampleChanged() {}
  // A user window's palette sends its click event.
  virtual void generateClickEvent() {}
  // A click on the sample in pick state: a pop-up palette hands the colour
  // back (and closes); a user window's palette sends its click.
  virtual void picked(int32_t colour) { (void)colour; }
  virtual tqfColorSample* sample() { return nullptr; }

  // What the palette's cell tables ask while one holds the mouse: whether
  // the palette is a field of a user window (it stays open, and a table
  // lets the mouse go where the point leaves it), the table holding the
  // choice (null: none), and which part of the palette is under a point
  // of the palette's own (the part may take the choice and the mouse);
  // whether a part took it.
  virtual bool userwindowfield() const { return false; }
  virtual tqfColorTableExtra* currentTable() const { return nullptr; }
  virtual HWNDstruct* palettewindow() const { return nullptr; }
  virtual bool isInside(const qpoint& p, unsigned msg) {
    (void)p;
    (void)msg;
    return false;
  }
  // A table's release outside it: a pop-up palette closes with no colour.
  virtual void cancelled() {}
};

// The texts of the sample: the text shown for a colour (pick state: the
// pick text; a system colour: its constant's name; else red, green and
// blue) and whether it is drawn black (the colour, as RGB, above
// 0x808080) rather than white.
std::string samplecolourtext(int32_t colour, bool pickState);
bool sampletextblack(int32_t colour);

class tqfColorSample : public tqfld {
 public:
  static constexpr int32_t kKind = 1087;
  static constexpr int32_t kWhite = 0xFFFFFF;
  explicit tqfColorSample(FLDcreateStruct* create);
  void setpalette(colourpalette* p) { mPalette = p; }
  // Pick state: a click on the sample picks its colour.
  void clickToPick(uchar on);
  uchar pickState() const { return mPickState; }
  int32_t sampleColour() const { return mSampleColour; }
  int32_t baseColour() const { return mBaseColour; }
  void setSampleColour(int32_t c) { mSampleColour = c; }
  void setBaseColour(int32_t c) { mBaseColour = c; }
  void setcell(int32_t column, int32_t row) {
    mColumn = column;
    mRow = row;
  }
  // The colour the sample shows now (as showCurrentColor paints it), and
  // the sample's colour taken from it unless the palette picks on click.
  int32_t showncolour();
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  int32_t mSampleColour = kWhite, mBaseColour = kWhite;
  int32_t mColumn = 1, mRow = 1;
  colourpalette* mPalette = nullptr;
  uchar mPickState = 0;
};

class tqfEditEx;

class tqfSlider : public tqfld {
 public:
  static constexpr int32_t kKind = 1088;
  static constexpr int16_t minValue = 0, maxValue = 255;
  explicit tqfSlider(FLDcreateStruct* create);
  void setpalette(colourpalette* p) { mPalette = p; }
  void setedit(tqfEditEx* e) { mEdit = e; }
  // The base setup, then the track from the client rectangle (4 pixels
  // in at each side, 3 high about the middle) and the thumb at the value.
  bool setup(FLDcreateStruct* create) override;
  // The value clamped to 0..255, shown in the number field; a new value
  // moves the thumb and, with notify, tells the palette; with click, the
  // palette sends its click.
  void setValue(int16_t v, uchar click, uchar notify);
  // The value of a point along the track.
  void setPos(const qpoint& p, uchar click);
  int16_t sliderValue() const { return mSliderValue; }
  const qrect& thumb() const { return mThumb; }
  const qrect& trackRect() const { return mTrackRect; }
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  int16_t mSliderValue = -1;
  qrect mThumb{0, 0, -1, -1}, mTrackRect{0, 0, -1, -1};
  colourpalette* mPalette = nullptr;
  tqfEditEx* mEdit = nullptr;
};

// The number field beside a slider: Return, or leaving the field, sets
// the slider to the number typed.
class tqfEditEx : public tqfEdit {
 public:
  explicit tqfEditEx(FLDcreateStruct* create);
  void setslider(tqfSlider* s) { mSlider = s; }
  // The number typed goes to the slider.
  void commit();
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  tqfSlider* mSlider = nullptr;
};

// The screen colour picker: while it holds the mouse each move copies the
// 15 by 15 screen pixels around the mouse, shows them magnified and takes
// the centre colour as the sample's; a press hands the mouse back to the
// palette.
class tqfGetColor : public tqfld {
 public:
  static constexpr int32_t kKind = 1089;
  static constexpr int32_t kGrab = 15;
  explicit tqfGetColor(FLDcreateStruct* create);
  ~tqfGetColor() override;
  void setpalette(colourpalette* p) { mPalette = p; }
  int32_t pickedColour() const { return mPicked; }
  // The magnified square at the centre of a client rectangle (the pixel
  // the picked colour is read from lies 2 in from its top left).
  static qrect centresquare(const qrect& client);
  // The screen around a point (desktop coordinates) is taken.
  void grabat(const qpoint& screen);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The magnified picture of the screen about the point, the colour under
  // its centre taken, the centre framed.
  void showPos(HDCstruct* dc);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  HBITMAP mBitmap = nullptr;
  int32_t mPicked = 0;
  colourpalette* mPalette = nullptr;
};
