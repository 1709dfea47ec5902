#pragma once
// The multi-colour palette: the colour chooser made of the 256 table
// (standard or user palette), the 16 standard and 16 system colours, the
// colour sample, a strip of up to five mode buttons, the red, green and
// blue sliders (the first also the brightness) with their number fields,
// and the screen colour picker. Opened with a colour it finds the table
// and cell that hold it; a pick hands the colour to its receiver. The
// palette's colour operations (method 1096's) are members here.

#include <array>
#include <cstdint>
#include <functional>

#include "fields/tqfld.h"
#include "fields/tqfselarray.h"
#include "ide/palettesample.h"

class crbtype;
class tqappfile;
class tqfColorTableExtra;
struct locptype;

class tqfMultiColorPalette : public tqfld, public colourpalette {
 public:
  static constexpr int32_t kKind = 1086;
  static constexpr int kButtons = 5;
  static constexpr int32_t kAllButtons = 31;

  // The field type of a user window's palette, and the column of its
  // record's row (column 3) that holds the buttons shown.
  static constexpr int32_t kFieldType = 32;
  static constexpr short kColRow = 3, kRowButtons = 1;

  // A palette over library's user palette (null: none); is256: no button
  // strip and only the 256 table and the sample in its area.
  tqfMultiColorPalette(FLDcreateStruct* create, tqappfile* library, bool is256 = false);
  // A user window's palette from its object record (null: a new one), over
  // the user palette of the library at loc; it stays open and tells its
  // methods of each change by a click event.
  static tqfld* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc);
  // The common record, the field type and the buttons shown.
  void udSaveField(crbtype* record) override;
  // The type and the buttons alone (a class attribute's save).
  void saveowncolumns(crbtype* record);
  // Outside design the palette is read-only (its parts then take no mouse
  // or keys, its buttons no press) and shown as its notation states (its
  // own or a field's above it) say.
  void udVisChanged() override;
  void setDefaults() override;
  // Makes the children.
  bool setup(FLDcreateStruct* create) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A press on a mode button holds the mouse until its release, which
  // changes the mode when it is over the button still; a pop-up's press
  // outside it closes it with no colour. Elsewhere the part under the
  // mouse decides (isInside), and a press it took goes to the table then
  // holding the mouse.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A key lets the mouse go; the class editor's shortcut may take a key
  // down (outside a runtime-only program), which leaves it let go;
  // otherwise the mouse goes back to its holder and the key to the table
  // holding the choice when it has the focus, else to the field itself.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Notation: the mode buttons shown (1118, a property), the mode (1097,
  // a method) and the colour operations (1096, a method of index,
  // operation and their parameters).
  static constexpr short kAttColourOp = 1096, kAttSetMode = 1097, kAttButtons = 1118;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // A table's cell chosen: that table holds the choice, the sample shows
  // its cell. Standard message 9 (something saved) draws the sample anew.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfld::WndProc;

  // --- colourpalette ---
  int32_t mode() const override { return mMode; }
  bool pickOnClick() const override { return mPickOnClick; }
  bool tablecolour(int32_t column, int32_t row, int32_t& colour) override;
  void sliderChanged(tqfSlider* slider) override;
  void sampleChanged() override;
  void picked(int32_t colour) override;
  void generateClickEvent() override;
  tqfColorSample* sample() override { return mSample; }
  bool userwindowfield() const override { return mUserField; }
  HWNDstruct* palettewindow() const override { return haswindow() ? hwnd() : nullptr; }
  void cancelled() override {
    if (mCancel) mCancel();
  }

  // The receiver of a pick (a pop-up closes with it).
  void setreceiver(std::function<void(int32_t)> r) { mReceiver = std::move(r); }
  // What a pop-up does when the palette is left with no colour picked.
  void setcancel(std::function<void()> c) { mCancel = std::move(c); }
  // Whether the palette is a field of a user window (set by makefld).
  void setuserfield(bool on) { mUserField = on; }
  // Changes the mode (10 and 15: modes 1 and 5 picking on a click).
  void setPaletteMode(int32_t m);
  // The colour the palette opens with, placed in the table that holds it
  // (initial: the mode may change to show it).
  void setcolour(int32_t colour) { mColour = colour; }
  int32_t colour() const { return mColour; }
  void setInitialColor(bool initial);
  // A point of the palette (its coordinates) under the mouse: the table
  // under it takes the choice (the 256 table a press in pick state or a
  // move out of it), a slider or the sample leaves it; outside them all the
  // choice the palette opened with comes back. Whether a part took it.
  // The part that takes the choice holds the mouse; over a slider or the
  // sample the mouse goes free; outside them all a user window's palette
  // lets it go where the point is outside the palette, else in modes 1
  // and 5 the palette holds it.
  bool isInside(const qpoint& p, unsigned msg) override;
  tqfColorTableExtra* currentTable() const override { return mCurrent; }
  // The mode button pressed and held (from 0; -1: none).
  int pressedbutton() const { return mPressed; }
  tqfColorTableExtra* initialTable() const { return mInitial; }
  tqfColorTableExtra* table256() const { return mTable256; }
  tqfColorTableExtra* stdTable() const { return mStdTable; }
  tqfColorTableExtra* sysTable() const { return mSysTable; }
  tqfSlider* slider(int i) const { return mSliders[static_cast<size_t>(i)]; }
  tqfGetColor* screenpicker() const { return mGetColor; }
  // The mode buttons shown (bit i: button i + 1).
  int32_t buttonMask() const { return mButtonMask; }
  void setbuttonmask(int32_t m) {
    mButtonMask = m;
    inval(nullptr);
  }
  // Where button i (from 0) stands; empty when hidden.
  qrect buttonrect(int i) const;
  // The mode buttons in a row below the tables (those of buttonMask).
  void paintPalButtons(HDCstruct* dc) const;

  // The colour operations: index i of the 256 table (-1: its current
  // cell), operation k with its parameters; the answer.
  enum op : int32_t {
    kOpGet = 0, kOpSet = 1, kOpGradient = 2, kOpCurrent = 3, kOpLibrary = 4,
    kOpNoMarks = 5, kOpMarkT = 6, kOpMarkSystem = 7, kOpMarkBoth = 8, kOpSelect = 9, kOpFind = 10
  };
  int32_t colourop(int32_t i, int32_t k, int32_t p3 = 0, int32_t p4 = 0, int32_t p5 = 0, tqappfile* library = nullptr);

 private:
  void showmode(int32_t m, bool shown);
  void takeTable(tqfColorTableExtra* t, qselectcell cell);
  void reannounce();
  // The release of a pressed mode button (on it: its mode).
  void buttonreleased(bool onbutton);
  // Whether the palette or one of its parts holds the mouse.
  bool holdsmouse() const;
  bool withinfield(const qpoint& p) const;
  tqappfile* mLibrary;
  bool mIs256;
  int32_t mMode = kModeTables;
  bool mPickOnClick = false;
  int32_t mColour = 0;
  int32_t mButtonMask = kAllButtons;
  tqfColorTableExtra* mTable256 = nullptr;
  tqfColorTableExtra* mStdTable = nullptr;
  tqfColorTableExtra* mSysTable = nullptr;
  tqfColorTableExtra* mCurrent = nullptr;
  tqfColorTableExtra* mInitial = nullptr;
  tqfColorSample* mSample = nullptr;
  std::array<tqfSlider*, 3> mSliders{};
  std::array<tqfEditEx*, 3> mEdits{};
  tqfGetColor* mGetColor = nullptr;
  bool mUserField = false;
  int mPressed = -1;  // the mode button held (from 0), -1: none
  int mUnder = -1;    // mPressed while the mouse is over it, else -1
  int32_t mSliderTop = 0;  // the first slider row
  std::function<void(int32_t)> mReceiver;
  std::function<void()> mCancel;
};
