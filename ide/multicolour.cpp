// The multi-colour palette: its children laid out, the modes shown and
// left, the colour it opens with found in a table, the mode buttons, what
// its parts tell it, and its colour operations.

#include "ide/multicolour.h"

#include <algorithm>
#include <string>

#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqiappfile.h"
#include "core/data/crbtype.h"
#include "fields/complexvals.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/fldhelps.h"
#include "fields/tqfedit.h"
#include "ide/colortables.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "library/colortables.h"
#include "core/util/palette.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr uint32_t kPaletteColour = 0x80000033;
// Sizes are in pixels and cells are square. The 256 table spans 16 * 10 = 160, from 3 to 162; each
// small table spans 4 * 18 = 72, so the two start at x = 3 and x = 80.
constexpr int32_t kMargin = 3, kCell256 = 10, kCellSmall = 18, kSide256 = 16, kSideSmall = 4;
constexpr int32_t kRowGap = 7, kStripHeight = 28, kSampleHeight = 20, kSampleGap = 5, kTableGap = 5;
constexpr int32_t kButtonTop = 4, kButtonSide = 28, kButtonStep = 30, kButtonLeft = 2;
constexpr int32_t kSliderLeft = 30, kSliderRight = 120, kSliderHeight = 24, kEditLeft = 121, kEditRight = 148,
                  kEditHeight = 18, kSliderStep = 26;
constexpr int16_t kChildBorder = 2, kEditBorder = 32;
// The colours that open as no colour.
constexpr uint32_t kFirstEmpty = 0x8000002E, kLastEmpty = 0x80000030;
// The icons of the mode buttons (7100 and on) and of the slider rows' labels
// (red, green, blue, brightness), centred on their places; the slider
// labels stand from x = 2 to 32.
constexpr int32_t kModeIcons = 7100, kSliderIcons = 7110, kBrightnessIcon = 7113;
constexpr int32_t kLabelLeft = 2, kLabelRight = 32, kIconSide = 16;

// The field numbers of the children.
enum : int32_t { kNo256 = 1, kNoStd, kNoSys, kNoSample, kNoSlider, kNoEdit = kNoSlider + 3, kNoGetColor = kNoEdit + 3 };

// Byte n of a colour, counted from the low end: 0 is red, 1 green, 2 blue. Channel 1 of 0x00B000
// is 0xB0. sliderChanged packs the bytes back in the same order.
int channel(uint32_t c, int n) { return static_cast<int>(c >> (8 * n) & 0xFF); }

// Turns an entry number counted from 0 into a cell counted from 1. With 16 columns, entry 17 is
// column 2, row 2. A default-made cell stands for no choice.
qselectcell cellat(int j, int columns) {
  return qselectcell{static_cast<int16_t>(j % columns + 1), static_cast<int16_t>(j / columns + 1)};
}

// Changes the highlight bit alone, keeping the table's other array flags, and redraws the table.
// Null is accepted because callers pass mCurrent unchecked.
void sethilite(tqfColorTableExtra* t, bool on) {
  if (t == nullptr) return;
  const uchar f = t->arrayflags();
  t->setarrayflags(on ? f | tqfSelectArray::kHilite : f & static_cast<uchar>(~tqfSelectArray::kHilite));
  t->inval(nullptr);
}

void show(tqfld* f, bool on) {
  if (f != nullptr) f->setVisible(on);
}

}  // namespace

tqfMultiColorPalette::tqfMultiColorPalette(FLDcreateStruct* create, tqappfile* library, bool is256)
    : tqfld(kKind, create), mLibrary(library), mIs256(is256) {}

void tqfMultiColorPalette::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(0, kPaletteColour, kPaletteColour);
}

// Builds the children from top to bottom, with y as the running top of the next row. If the base
// setup fails, no child is made. mUserField must already be set by then, as it decides below
// whether the tables start without a cell.
bool tqfMultiColorPalette::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  // The parts of a palette being designed are designed with it, and not
  // enabled there: their windows take no mouse, so a click reaches the
  // palette (and the design side).
  const bool designed = (state(2) & kState2Design) != 0;
  // Each child takes its record twice, once in its constructor and again in setup. The design bits
  // go in after setup, and setFlags follows so that the changed state is taken up.
  const auto made = [designed](tqfld* f, FLDcreateStruct& c) {
    f->setup(&c);
    if (designed) {
      f->state(2) = static_cast<uchar>((f->state(2) | kState2Design) & ~kState2EnabledInDesign);
      f->setFlags();
    }
    return f;
  };
  const int32_t side256 = kSide256 * kCell256;
  FLDcreateStruct c = panerecord(this, kNo256, qrect{kMargin, kMargin, kMargin + side256 - 1, kMargin + side256 - 1}, 0,
                                 kChildBorder);
  mTable256 = static_cast<tqfColorTableExtra*>(
      made(new tqfColorTableExtra(this, &c, mLibrary, tqfColorTableExtra::kKind256), c));
  mTable256->setArrayBounds(kSide256, kSide256, kCell256, kCell256);
  // The sample starts at y = 3 + 160 + 7 = 170. The full palette adds the 28 pixel strip that
  // holds the mode buttons, which gives 198.
  int32_t y = kMargin + side256 + kRowGap + (mIs256 ? 0 : kStripHeight);
  FLDcreateStruct s = panerecord(this, kNoSample, qrect{y, kMargin, y + kSampleHeight - 1, kMargin + side256 - 3}, 0,
                                 kChildBorder);
  mSample = static_cast<tqfColorSample*>(made(new tqfColorSample(&s), s));
  mSample->setpalette(this);
  y += kSampleHeight + kSampleGap;
  const int32_t sideSmall = kSideSmall * kCellSmall;
  // Pointers to the two members let one loop make both tables. The order here must match kinds and
  // the field numbers kNoStd and kNoSys.
  tqfColorTableExtra** small[] = {&mStdTable, &mSysTable};
  const short kinds[] = {tqfColorTableExtra::kKindStandard, tqfColorTableExtra::kKindSystem};
  for (int n = 0; n < 2; ++n) {
    const int32_t left = kMargin + n * (sideSmall + kTableGap);
    FLDcreateStruct t = panerecord(this, kNoStd + n, qrect{y, left, y + sideSmall - 1, left + sideSmall - 1}, 0,
                                   kChildBorder);
    auto* table = static_cast<tqfColorTableExtra*>(made(new tqfColorTableExtra(this, &t, mLibrary, kinds[n]), t));
    table->setArrayBounds(kSideSmall, kSideSmall, kCellSmall, kCellSmall);
    table->setborderedcells(true);
    table->setBackgroundFill(0, kPaletteColour, kPaletteColour);
    *small[n] = table;
  }
  // The slider rows begin at the same y as the small tables and overlap them. They therefore start
  // hidden, and showmode shows one set or the other.
  mSliderTop = y;
  for (int n = 0; n < 3; ++n) {
    const int32_t top = y + n * kSliderStep;
    FLDcreateStruct e = panerecord(this, kNoEdit + n, qrect{top, kEditLeft, top + kEditHeight, kEditRight}, 0, kEditBorder);
    auto* edit = static_cast<tqfEditEx*>(made(new tqfEditEx(&e), e));
    edit->settext("255");
    FLDcreateStruct l = panerecord(this, kNoSlider + n, qrect{top, kSliderLeft, top + kSliderHeight, kSliderRight}, 0, 0);
    auto* slider = static_cast<tqfSlider*>(made(new tqfSlider(&l), l));
    slider->setBackgroundFill(0, kPaletteColour, kPaletteColour);
    slider->setpalette(this);
    // Slider and edit are linked both ways, so each can reach its partner when a value changes.
    slider->setedit(edit);
    edit->setslider(slider);
    show(slider, false);
    show(edit, false);
    mSliders[static_cast<size_t>(n)] = slider;
    mEdits[static_cast<size_t>(n)] = edit;
  }
  // The screen picker has the same rectangle as the 256 table and starts hidden; entering and
  // leaving kModeScreen swaps the two.
  FLDcreateStruct g = panerecord(this, kNoGetColor, qrect{kMargin, kMargin, kMargin + side256 - 1, kMargin + side256 - 1},
                                 0, kChildBorder);
  mGetColor = static_cast<tqfGetColor*>(made(new tqfGetColor(&g), g));
  mGetColor->setpalette(this);
  show(mGetColor, false);
  // Every table's choice is shown by the sample, through the palette.
  for (tqfColorTableExtra* t : {mTable256, mStdTable, mSysTable}) t->setNotifyField(this, 1);
  if (mIs256) {
    show(mStdTable, false);
    show(mSysTable, false);
  }
  // A user window's palette starts with no cell chosen.
  if (mUserField)
    for (tqfColorTableExtra* t : {mTable256, mStdTable, mSysTable}) t->changeCell(false, qselectcell{}, false);
  // A current table is set from here on, while mInitial is set only by setInitialColor(true).
  mCurrent = mTable256;
  return true;
}

// Place of mode button i, packed to the left over hidden ones. With mask 0b10110, button 2 has one
// shown button before it, so it spans x = 2 + 30 = 32 to 59. A button not shown gets a rectangle
// whose right is below its left: painting skips it and no point can lie in it.
qrect tqfMultiColorPalette::buttonrect(int i) const {
  if (mIs256 || i < 0 || i >= kButtons || !(mButtonMask & (1 << i))) return qrect{0, 0, -1, -1};
  int shownbefore = 0;
  for (int b = 0; b < i; ++b) shownbefore += (mButtonMask >> b) & 1;
  const int32_t top = kMargin + kSide256 * kCell256 + kButtonTop;
  const int32_t left = kButtonLeft + shownbefore * kButtonStep;
  return qrect{top, left, top + kButtonSide - 1, left + kButtonSide - 1};
}

namespace {

// Drawings of the palette's icons, for a program whose pictures have none:
// each in a 16 by 16 square r.
constexpr uint32_t kInk = 0x303030, kRed = 0x0000E0, kGreen = 0x00B000, kBlue = 0xE00000;
// Rectangles here include their last pixel, hence the side - 1. Offsets count from the icon's top
// left corner.
qrect square(const qrect& r, int32_t top, int32_t left, int32_t side) {
  return qrect{r.top + top, r.left + left, r.top + top + side - 1, r.left + left + side - 1};
}
// Two by two cells of 7 pixels, at offsets 1 and 8. They end at 14, leaving a one pixel border in
// the 16 pixel icon.
void drawcells(HDCstruct* dc, const qrect& r, const uint32_t (&colours)[4]) {
  for (int n = 0; n < 4; ++n) {
    const qrect c = square(r, 1 + (n / 2) * 7, 1 + (n % 2) * 7, 7);
    theme::fill(dc, c, colours[n]);
    theme::frame(dc, c, kInk);
  }
}
void drawtables(HDCstruct* dc, const qrect& r) { drawcells(dc, r, {kRed, kGreen, kBlue, 0x00D0E0}); }
void drawsliders(HDCstruct* dc, const qrect& r) {
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  const int32_t lengths[] = {13, 9, 11};
  for (int n = 0; n < 3; ++n) {
    theme::fill(dc, qrect{r.top + 2 + n * 5, r.left + 1, r.top + 4 + n * 5, r.left + lengths[n]}, colours[n]);
    theme::frame(dc, qrect{r.top + 2 + n * 5, r.left + 1, r.top + 4 + n * 5, r.left + 14}, kInk);
  }
}
void drawbrightness(HDCstruct* dc, const qrect& r) {
  for (int n = 0; n < 7; ++n) {
    // Seven greys in steps of 0x2A, from 0 up to 6 * 0x2A = 0xFC. The same byte is copied into all
    // three channels.
    const uint32_t grey = static_cast<uint32_t>(n * 0x2A);
    theme::fill(dc, qrect{r.top + 2, r.left + 1 + n * 2, r.top + 13, r.left + 2 + n * 2}, grey | grey << 8 | grey << 16);
  }
  theme::frame(dc, qrect{r.top + 2, r.left + 1, r.top + 13, r.left + 14}, kInk);
}
void drawpicker(HDCstruct* dc, const qrect& r) {
  theme::frameEllipse(dc, square(r, 1, 1, 10), kInk);
  theme::fillEllipse(dc, square(r, 3, 3, 6), 0x80C0F0);
  // The handle is drawn as two lines one pixel apart, to make it thicker.
  for (int n = 0; n < 2; ++n) theme::line(dc, r.left + 9 + n, r.top + 10, r.left + 14 + n, r.top + 15, kInk);
}
void drawuser(HDCstruct* dc, const qrect& r) { drawcells(dc, r, {0x8080F0, 0xA0E0A0, 0xF0B080, 0xE0A0E0}); }
void drawchannel(HDCstruct* dc, const qrect& r, uint32_t colour) {
  const qrect c = square(r, 2, 2, 12);
  theme::fill(dc, c, colour);
  theme::frame(dc, c, kInk);
}
void drawhalf(HDCstruct* dc, const qrect& r) {
  const qrect c = square(r, 2, 2, 12);
  theme::fill(dc, c, 0xFFFFFF);
  theme::fill(dc, qrect{c.top, c.left, c.bottom, c.left + 5}, 0x000000);
  theme::frame(dc, c, kInk);
}

// Pairs an icon number with its drawing. The lambdas in the table capture nothing, so they convert
// to plain function pointers.
struct drawnicon {
  int32_t id;
  void (*draw)(HDCstruct*, const qrect&);
};
const drawnicon kDrawnIcons[] = {
    {kModeIcons, drawtables},
    {kModeIcons + 1, drawsliders},
    {kModeIcons + 2, drawbrightness},
    {kModeIcons + 3, drawpicker},
    {kModeIcons + 4, drawuser},
    {kSliderIcons, [](HDCstruct* dc, const qrect& r) { drawchannel(dc, r, kRed); }},
    {kSliderIcons + 1, [](HDCstruct* dc, const qrect& r) { drawchannel(dc, r, kGreen); }},
    {kSliderIcons + 2, [](HDCstruct* dc, const qrect& r) { drawchannel(dc, r, kBlue); }},
    {kBrightnessIcon, drawhalf},
};

// Icon id centred on r: the program's picture of it, else its drawing.
void drawiconat(HDCstruct* dc, int32_t id, const qrect& r) {
  // In a 28 pixel button the offset is (28 - 16) / 2 = 6. A slider label is 31 wide and 24 high,
  // so its icon sits 7 in and 4 down, ending before the slider at x = 30.
  qrect at = square(r, (r.bottom - r.top + 1 - kIconSide) / 2, (r.right - r.left + 1 - kIconSide) / 2, kIconSide);
  if (GDIdrawIcon(dc, id, &at, false, true)) return;
  for (const drawnicon& d : kDrawnIcons)
    if (d.id == id) d.draw(dc, at);
}

}  // namespace

void tqfMultiColorPalette::paintPalButtons(HDCstruct* dc) const {
  // Push buttons, pressed while current or held, the mode's icon on each.
  for (int i = 0; i < kButtons; ++i) {
    const qrect r = buttonrect(i);
    if (r.right < r.left) continue;
    theme::button b;
    b.kind = theme::kBevel;
    // Modes count from 1 and buttons from 0, so button i stands for mode i + 1. mUnder is the held
    // button while the mouse is over it, and -1 otherwise.
    b.state = i + 1 == mMode || i == mUnder ? theme::kPressed : theme::kActive;
    theme::drawButton(dc, r, b);
    drawiconat(dc, kModeIcons + i, r);
  }
}

bool tqfMultiColorPalette::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  tqfld::paint(hwnd, ps);
  if (ps == nullptr || ps->dc == nullptr) return true;
  paintPalButtons(ps->dc);
  // The slider rows' labels: red, green and blue, or the brightness.
  const auto label = [&](int row, int32_t id) {
    const int32_t top = mSliderTop + row * kSliderStep;
    drawiconat(ps->dc, id, qrect{top, kLabelLeft, top + kSliderHeight - 1, kLabelRight});
  };
  // These two modes show three slider rows and brightness shows one; the labels must agree with
  // what showmode makes visible.
  if (mMode == kModeRGB || mMode == kModeScreen)
    for (int row = 0; row < 3; ++row) label(row, kSliderIcons + row);
  if (mMode == kModeBrightness) label(0, kBrightnessIcon);
  return true;
}

// Expects p in the palette's own client coordinates. Without a window no point is within.
bool tqfMultiColorPalette::withinfield(const qpoint& p) const {
  if (!haswindow()) return false;
  qrect r;
  WNDgetClientRect(hwnd(), &r);
  return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
}

// Climbs from the window that holds the mouse through its parents, so a capture held by a child
// table counts as the palette's own.
bool tqfMultiColorPalette::holdsmouse() const {
  HWNDstruct* const holder = WNDgetCapture(kCaptureMouse);
  if (holder == nullptr || !haswindow()) return false;
  for (HWNDstruct* at = holder; at != nullptr; at = WNDgetParent(at))
    if (at == hwnd()) return true;
  return false;
}

// Ends the tracking of a held button. The pressed index is copied first because the members are
// reset before it is used. With onbutton false the button just comes up and the mode stays.
void tqfMultiColorPalette::buttonreleased(bool onbutton) {
  const int b = mPressed;
  mPressed = mUnder = -1;
  if (haswindow() && WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  inval(nullptr);
  if (!onbutton || b < 0) return;
  const int32_t old = mMode;
  // Button 1 gives mode 2. The old mode was kept so that the test below can tell whether a table
  // mode was entered or left.
  setPaletteMode(b + 1);
  // A pop-up's colour is placed again when the tables shown changed.
  if (!mUserField && (old == kModeUser || mMode == kModeUser || old == kModeTables || mMode == kModeTables))
    setInitialColor(false);
}

bool tqfMultiColorPalette::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* p, uchar mayRunMethods) {
  // Index of the mode button under the mouse, or -1 when there is none or no point was given.
  const auto under = [&]() {
    for (int i = 0; p != nullptr && i < kButtons; ++i) {
      const qrect r = buttonrect(i);
      if (p->v >= r.top && p->v <= r.bottom && p->h >= r.left && p->h <= r.right) return i;
    }
    return -1;
  };
  // A read-only palette changes nothing.
  if (mUserField && isReadOnly()) return tqfld::mouse(hwnd, msg, key, p, mayRunMethods);
  if (msg == kWMlButtonDown) {
    mPressed = mUnder = -1;
    if (const int b = under(); b >= 0) {
      // The button is tracked while the mouse is held.
      mPressed = mUnder = b;
      // The capture brings the moves and the release here even when the mouse leaves the button.
      // this-> is needed because the parameter hwnd hides the method.
      if (haswindow()) WNDsetCapture(this->hwnd(), kCaptureMouse);
      inval(nullptr);
      return true;
    }
    // A pop-up that may be cancelled closes on a press outside it. The mouse is let go before
    // cancelled runs.
    if (!mUserField && mCancel && p != nullptr && !withinfield(*p)) {
      WNDreleaseCapture(kCaptureMouse);
      cancelled();
      return true;
    }
  }
  if (mPressed >= 0) {
    if (msg == kWMlButtonUp) {
      // Releasing the mouse anywhere but on the pressed button changes no mode.
      buttonreleased(under() == mPressed);
      return true;
    }
    if (msg == kWMmouseMove) {
      // In a user window, leaving the field gives the button up. In a pop-up the tracking goes on,
      // and the button looks pressed again when the mouse returns to it.
      if (mUserField && p != nullptr && !withinfield(*p)) {
        buttonreleased(false);
        return true;
      }
      // Other buttons passed over do not light up; the strip is redrawn only when the pressed look
      // changes.
      const int now = under() == mPressed ? mPressed : -1;
      if (now != mUnder) {
        mUnder = now;
        inval(nullptr);
      }
      return true;
    }
  }
  // Elsewhere the parts decide (the screen picker's mode aside); a press
  // one of them took goes to the table that holds the mouse then.
  if (p == nullptr || mMode == kModeScreen || !isInside(*p, msg)) return tqfld::mouse(hwnd, msg, key, p, mayRunMethods);
  // isInside has already done the work for a move. A press still has to reach the table that has
  // just taken the mouse.
  if (msg != kWMlButtonDown || !haswindow()) return true;
  for (tqfColorTableExtra* t : {mTable256, mStdTable, mSysTable})
    if (t->haswindow() && WNDhasCapture(t->hwnd(), kCaptureMouse)) {
      // The point is converted to the table's coordinates, so the press that made the table
      // current can also choose a cell in it.
      qpoint at = *p;
      WNDmapWindowPoint(this->hwnd(), t->hwnd(), &at);
      return t->mouse(t->hwnd(), msg, key, &at, mayRunMethods);
    }
  return true;
}

// The mouse is let go while the class editor looks at the key. If the editor takes the key, the
// capture is not given back; otherwise it returns to its holder, provided that window still
// exists. The key then goes to the current table if it has the focus.
bool tqfMultiColorPalette::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  HWNDstruct* const holder = WNDgetCapture(kCaptureMouse);
  WNDreleaseCapture(kCaptureMouse);
  if (msg == kWMkeyDown && k != nullptr && !runtimeonlyprogram() && flddesignsvc().classeditorkey(k)) return true;
  if (holder != nullptr && WNDisValid(holder)) WNDsetCapture(holder, kCaptureMouse);
  if (mCurrent != nullptr && isValid(mCurrent) && mCurrent->hasfocus()) return mCurrent->key(hwnd, msg, k, mayRunMethods);
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

namespace {

// The library of a library item given as parameter n, while it is open;
// null for anything else.
tqappfile* paramlibrary(tqitemref* item, valpasstype& params, short n) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v) || v.gettype() != kItemref) return nullptr;
  const tqiAppfile* given = tqiAppfile::itemof(v.getitemref(0, 1));
  return given != nullptr ? given->library() : nullptr;
}

}  // namespace

// Only the palette's own attributes, on sub-item 0, are answered here. An operation a case does
// not handle breaks out of the switch and goes to the base class.
bool tqfMultiColorPalette::udAttrib(tqitemref* item, short attribute, short operation, short subItem,
                                    valpasstype& params, fldval& result) {
  if (subItem != 0) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  switch (attribute) {
    case kAttButtons:
      if (operation == kOpGet) {
        result.setlong(mButtonMask);
        return true;
      }
      if (operation == kOpAssign) {
        modified(1);
        int32_t mask = 0;
        cplx::paramlong(item, params, 1, mask);
        setbuttonmask(mask);
        result.setlong(1);
        return true;
      }
      if (operation == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    // Works as a call made through the get operation: parameter 1 is the mode to enter, and result
    // is not set.
    case kAttSetMode:
      if (operation == kOpGet) {
        int32_t m = 0;
        cplx::paramlong(item, params, 1, m);
        setPaletteMode(m);
        return true;
      }
      break;
    case kAttColourOp:
      if (operation == kOpGet) {
        // Index and operation first; the operation's own parameters after.
        int32_t n[5] = {0, 0, 0, 0, 0};
        // Parameters count from 1, so n[0] is the entry, n[1] the operation and n[2] to n[4] its
        // arguments.
        for (short k = 0; k < 5; ++k) cplx::paramlong(item, params, static_cast<short>(k + 1), n[k]);
        // For the library operation, parameter 3 is an item and not a number, so it is read again
        // in that form.
        tqappfile* library = n[1] == kOpLibrary ? paramlibrary(item, params, 3) : nullptr;
        result.setlong(colourop(n[0], n[1], n[2], n[3], n[4], library));
        return true;
      }
      break;
    default:
      break;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

intptr_t tqfMultiColorPalette::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // Something was saved (a library's colours among it): the sample is
  // drawn again.
  if (message == kStdMessage + kStdSaved && mSample != nullptr) mSample->inval(nullptr);
  // A table reports its choice with itself in wParam and the cell packed in lParam, column in the
  // low 16 bits and row in the next. 0x00030002 is column 2, row 3.
  if (message != tqfSelectArray::kMsgCellChosen) return tqfld::WndProc(message, wParam, lParam);
  auto* from = reinterpret_cast<tqfColorTableExtra*>(wParam);
  if (from == mTable256 || from == mStdTable || from == mSysTable) {
    // The old table loses its highlight before the new one gains it. mCurrent changes before the
    // sample gets the cell, because tablecolour looks cells up in mCurrent.
    if (from != mCurrent) sethilite(mCurrent, false);
    sethilite(from, true);
    mCurrent = from;
    mSample->setcell(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16 & 0xFFFF));
    mSample->inval(nullptr);
  }
  return 0;
}

// ---------------------------------------------------------------- modes

void tqfMultiColorPalette::showmode(int32_t m, bool shown) {
  // Shows or hides the parts of one mode. setPaletteMode calls it for the old mode first and then
  // for the new one. Modes share the slider rows, so the other order would hide what the new mode
  // had just shown.
  switch (m) {
    case kModeTables:
      show(mStdTable, shown && !mIs256);
      show(mSysTable, shown && !mIs256);
      break;
    case kModeUser:
      mTable256->setUserPalette(shown);
      break;
    case kModeRGB:
      for (int n = 0; n < 3; ++n) show(mSliders[static_cast<size_t>(n)], shown), show(mEdits[static_cast<size_t>(n)], shown);
      break;
    case kModeBrightness:
      show(mSliders[0], shown);
      show(mEdits[0], shown);
      break;
    case kModeScreen:
      show(mGetColor, shown);
      // The table and the picker trade places. On leaving, the table comes back with no cell
      // chosen.
      show(mTable256, !shown);
      if (!shown) mTable256->changeCell(false, qselectcell{}, false);
      for (int n = 0; n < 3; ++n) show(mSliders[static_cast<size_t>(n)], shown), show(mEdits[static_cast<size_t>(n)], shown);
      break;
    default:
      break;
  }
}

void tqfMultiColorPalette::setPaletteMode(int32_t m) {
  // The two pick variants are the same modes with pick state 0 set at the end. They are folded
  // into the plain modes here, so mMode never holds a variant set by this method.
  mPickOnClick = m == kModeTablesPick || m == kModeUserPick;
  if (m == kModeTablesPick) m = kModeTables;
  if (m == kModeUserPick) m = kModeUser;
  // An unknown mode, or the one already set, changes no parts; a pick variant still resets the
  // pick state.
  if (m < kModeTables || m > kModeUser || m == mMode) {
    if (mPickOnClick && mSample != nullptr) mSample->clickToPick(0);
    return;
  }
  // Leaving the tables, the palette lets the mouse go.
  if ((mMode == kModeTables || mMode == kModeUser) && holdsmouse()) WNDreleaseCapture(kCaptureMouse);
  showmode(mMode, false);
  // Brightness belongs to its own mode alone. The reset makes every newly entered mode start with
  // the table at normal brightness, and the slider below starts from that value.
  mTable256->setbrightness(tqfColorTableExtra::kNormalBrightness);
  mMode = m;
  showmode(m, true);
  // The colour the sample shows is carried into the new mode. For the sliders it is resolved
  // first, because channel only cuts bytes out of the number.
  const uint32_t c = static_cast<uint32_t>(mSample->sampleColour());
  switch (m) {
    case kModeTables:
    case kModeUser:
      mSample->clickToPick(mUserField ? 1 : 0);
      if (mCurrent != mTable256) sethilite(mTable256, false);
      break;
    case kModeRGB:
      for (int n = 0; n < 3; ++n) mSliders[static_cast<size_t>(n)]->setValue(static_cast<int16_t>(channel(GDIresolveColor(c), n)), 0, 0);
      break;
    case kModeBrightness:
      // The base keeps the colour as it was before any change of brightness. sliderChanged works
      // from it each time, so slider moves do not add up.
      mSample->setBaseColour(static_cast<int32_t>(c));
      mSliders[0]->setValue(mTable256->brightness(), 0, 1);
      break;
    case kModeScreen:
      // The screen picker follows the mouse over the whole screen.
      if (mGetColor->haswindow()) WNDsetCapture(mGetColor->hwnd(), kCaptureMouse);
      mSample->clickToPick(1);
      mSample->inval(nullptr);
      break;
    default:
      break;
  }
  // In these modes the 256 table gets the highlight, and pick state 1 makes it wait for a press,
  // so that passing over it does not replace the colour being mixed.
  if (m == kModeRGB || m == kModeBrightness) {
    mSample->clickToPick(1);
    if (mCurrent != mTable256) sethilite(mCurrent, false);
    sethilite(mTable256, true);
  }
  inval(nullptr);
  // This comes last because the cases above may have set the pick state to 1.
  if (mPickOnClick) mSample->clickToPick(0);
}

// Makes t current with the given cell chosen and saved, and passes that cell to the sample. An
// empty cell means the colour is not in the table. Removing the highlight from another table is
// left to the caller.
void tqfMultiColorPalette::takeTable(tqfColorTableExtra* t, qselectcell cell) {
  t->changeCell(false, cell, false);
  t->setsavedcell(cell);
  sethilite(t, true);
  mCurrent = t;
  mSample->setcell(cell.column, cell.row);
  mSample->inval(nullptr);
}

// Finds the cell for mColour and selects it, searching the standard and system tables, then the
// user palette, then the palette shown. With initial true it may also change the mode and records
// the table in mInitial; with false the mode stays as it is.
void tqfMultiColorPalette::setInitialColor(bool initial) {
  auto colour = static_cast<uint32_t>(mColour);
  // Both the member and the local copy change, so the searches below look for no colour as well.
  if (initial && colour >= kFirstEmpty && colour <= kLastEmpty) mColour = static_cast<int32_t>(colour = pickcolours::kNoColour);
  mSample->setSampleColour(mColour);
  mSample->setBaseColour(mColour);
  for (tqfColorTableExtra* t : {mTable256, mStdTable, mSysTable}) t->changeCell(false, qselectcell{}, false);
  sethilite(mStdTable, false);
  sethilite(mSysTable, false);
  if (mStdTable->isVisible(0)) sethilite(mTable256, false);
  // A standard or system colour: its table's cell.
  for (tqfColorTableExtra* t : {mStdTable, mSysTable})
    for (int s = 0; s < pickcolours::kCount; ++s) {
      // Choices count from 1. Colours are compared as plain numbers, unresolved, so a system
      // colour matches its own entry and not an equal RGB value. Choice 6 (s = 5) is column 2, row
      // 2.
      const uint32_t c = t == mStdTable ? pickcolours::standard(s + 1) : pickcolours::systemchoice(s + 1);
      if (c == colour) {
        takeTable(t, cellat(s, kSideSmall));
        if (initial) mInitial = t;
        return;
      }
    }
  // The user palette, then the palette the 256 table shows.
  int found = -1;
  int32_t target = kModeTables;
  for (int j = 0; j < tqfColorTableExtra::kEntries && found < 0; ++j) {
    const uint32_t c = mTable256->getCellColorInd(j, true);
    if (c == colour) found = j, target = kModeUser;
  }
  // Opening with a colour of the user palette switches to that palette, which makes the mode equal
  // target and lets the cell be chosen below.
  if (found >= 0 && initial) setPaletteMode(kModeUser);
  for (int j = 0; j < tqfColorTableExtra::kEntries && found < 0; ++j)
    if (mTable256->getCellColorInd(j, false) == colour) found = j, target = mTable256->userMode() ? kModeUser : kModeTables;
  // A colour in no table opens with the sliders, which take their values from the sample colour
  // set above.
  if (found < 0 && initial) setPaletteMode(kModeRGB);
  // The cell is chosen only when the palette holding the colour is the one the mode shows. Entry
  // 35 gives column 4, row 3; a user palette entry found in table mode gives no cell.
  const qselectcell cell = found >= 0 && target == mMode ? cellat(found, kSide256) : qselectcell{};
  takeTable(mTable256, cell);
  if (initial) mInitial = mTable256;
}

// More than a test: it moves the capture, the focus and the current table to the part under p.
// True means a part took the point; false means none did, and the opening choice may have been
// restored.
bool tqfMultiColorPalette::isInside(const qpoint& p, unsigned msg) {
  // A hidden part never counts, which matters because sliders and small tables share the same
  // place.
  const auto within = [&p](tqfld* f) {
    if (f == nullptr || !f->isVisible(0)) return false;
    qrect r;
    f->getHwndRect(&r);
    return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
  };
  // The table that takes the choice holds the mouse, and in a pop-up the
  // keys (a user window's fields keep theirs while the mouse passes).
  const auto take = [this](tqfColorTableExtra* t) {
    if (t->haswindow()) WNDsetCapture(t->hwnd(), kCaptureMouse);
    if (!mUserField && t->haswindow()) {
      tqfld::setCurField(t);
      tqfld::setFocusField(t);
    }
    // The table left behind loses its highlight and its cell, so two tables do not both show a
    // choice.
    if (mCurrent != t && mCurrent != nullptr) {
      sethilite(mCurrent, false);
      mCurrent->changeCell(false, qselectcell{}, false);
    }
    sethilite(t, true);
    mCurrent = t;
  };
  // The 256 table takes a press in pick state, or a move out of it.
  const bool pick = mSample->pickState() != 0;
  if (within(mTable256) && ((msg == kWMlButtonDown && pick) || (msg == kWMmouseMove && !pick))) {
    // In a user window, one move in pick state 0 sets it to 1, and later moves no longer take the
    // table. Such a move falls through to the code for points outside the parts.
    mSample->clickToPick(mUserField ? 1 : 0);
    take(mTable256);
    return true;
  }
  for (tqfColorTableExtra* t : {mStdTable, mSysTable})
    if (within(t)) {
      take(t);
      return true;
    }
  for (tqfld* f : {static_cast<tqfld*>(mSliders[0]), static_cast<tqfld*>(mSliders[1]),
                   static_cast<tqfld*>(mSliders[2]), static_cast<tqfld*>(mSample)})
    if (within(f)) {
      // These parts handle the mouse in their own windows, which get it only once the capture is
      // released.
      WNDreleaseCapture(kCaptureMouse);
      return true;
    }
  // Outside them all: the choice the palette opened with comes back.
  const bool moved = mCurrent != mInitial ||
                     (mSample->sampleColour() != mSample->baseColour() && mMode != kModeRGB && mMode != kModeBrightness);
  // In the slider modes the sample is expected to differ from its base, so that difference does
  // not count there. Before setInitialColor(true) has run, mInitial gives nothing to restore.
  if (mCurrent != nullptr && mInitial != nullptr && moved) {
    tqfColorTableExtra* initial = mInitial;
    sethilite(mCurrent, false);
    mCurrent->changeCell(false, qselectcell{}, false);
    setInitialColor(false);
    // setInitialColor may have made another table current, so the opening table is put back after
    // it.
    mCurrent = initial;
    sethilite(initial, true);
    mSample->setSampleColour(mSample->baseColour());
    mSample->inval(nullptr);
  }
  // A user window lets the mouse go once it leaves the field. A pop-up in a table mode keeps it,
  // and so still hears of moves and presses outside.
  if (mUserField && !withinfield(p)) WNDreleaseCapture(kCaptureMouse);
  else if ((mMode == kModeTables || mMode == kModeUser) && haswindow()) WNDsetCapture(hwnd(), kCaptureMouse);
  return false;
}

// ---------------------------------------------------------------- what the parts tell

bool tqfMultiColorPalette::tablecolour(int32_t column, int32_t row, int32_t& colour) {
  // Cells count from 1, so a zero means no choice; the result is then false and colour is left as
  // it was.
  if (mCurrent == nullptr || column < 1 || row < 1) return false;
  colour = static_cast<int32_t>(mCurrent->getCellColor(mCurrent->index(qselectcell{static_cast<int16_t>(column),
                                                                                     static_cast<int16_t>(row)}),
                                                       false));
  return true;
}

void tqfMultiColorPalette::sliderChanged(tqfSlider* s) {
  if (mMode == kModeBrightness && s == mSliders[0]) {
    mTable256->setbrightness(s->sliderValue());
    // In pick state the sample shows the base colour at the new brightness; otherwise the slider
    // changes only the table.
    if (mSample->pickState()) {
      const uint32_t base = static_cast<uint32_t>(mSample->baseColour());
      mSample->setSampleColour(static_cast<int32_t>(mTable256->getAlteredColor(GDIresolveColor(base))));
    }
  } else if (mMode == kModeRGB) {
    // The reverse of channel: red 0xE0, green 0xB0 and blue 0 make 0x00B0E0.
    const int32_t c = (mSliders[2]->sliderValue() << 16) | (mSliders[1]->sliderValue() << 8) | mSliders[0]->sliderValue();
    mSample->setSampleColour(c);
  }
  mSample->inval(nullptr);
}

// Brings the sliders into line with the sample in the modes where they show its channels. In pick
// state no click is raised here; picked raises it when a colour is taken.
void tqfMultiColorPalette::sampleChanged() {
  if (mMode == kModeRGB || mMode == kModeScreen) {
    const uint32_t c = GDIresolveColor(static_cast<uint32_t>(mSample->sampleColour()));
    for (int n = 0; n < 3; ++n) mSliders[static_cast<size_t>(n)]->setValue(static_cast<int16_t>(channel(c, n)), 0, 1);
  }
  if (!mSample->pickState()) generateClickEvent();
}

// The colour is stored before anyone is told, so the receiver and the event's methods find the new
// one.
void tqfMultiColorPalette::picked(int32_t colour) {
  mColour = colour;
  if (mReceiver) mReceiver(colour);
  generateClickEvent();
}

void tqfMultiColorPalette::generateClickEvent() {
  // Only a user window's palette tells its methods, and not while designed.
  if (!mUserField || (state(2) & kState2Design)) return;
  raiseFieldEvent(kEvClick, this, nullptr, nullptr, 0, 1);
}

// ---------------------------------------------------------------- in a user window

tqfld* tqfMultiColorPalette::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc) {
  auto* palette = new tqfMultiColorPalette(&create, loc.app);
  // Set at once, because setup and the mouse handling both depend on it.
  palette->setuserfield(true);
  // A stored 0 shows every button.
  const int32_t mask = record != nullptr ? FLDgetrowlong(record, kColRow, kRowButtons) : 0;
  palette->mButtonMask = mask != 0 ? mask : kAllButtons;
  return palette;
}

void tqfMultiColorPalette::udVisChanged() {
  // While designed, read-only and invisible are not applied, so the palette stays in sight.
  if (state(2) & kState2Design) return;
  const bool readonly = udReadOnly();
  setReadOnly(readonly);
  // A read-only palette's parts take neither the mouse nor the keys.
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling()) f->setActive(readonly ? 0 : 1);
  if (haswindow()) setVisible(!udInvisible());
}

void tqfMultiColorPalette::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  tqfld::udSaveField(record);
  saveowncolumns(record);
}

// Writes the type and the button mask, which makefld reads back from the same column. The record
// must not be null; udSaveField checks that before calling.
void tqfMultiColorPalette::saveowncolumns(crbtype* record) {
  record->setlong(convrec::kObjType, kFieldType);
  std::vector<fldval> row(1);
  row[0].setlong(mButtonMask);
  FLDputrow(record, kColRow, row);
}

// ---------------------------------------------------------------- colour operations

void tqfMultiColorPalette::reannounce() {
  mTable256->inval(nullptr);
  mTable256->newCellChoosen(mTable256->currentcell());
}

// Works on the 256 table, whichever table is current. i is an entry counted from 0, with -1
// meaning the sample for a get and the chosen cell for a set. Most operations return 1, the
// queries return a colour or an entry, and an unknown operation returns 0.
int32_t tqfMultiColorPalette::colourop(int32_t i, int32_t k, int32_t p3, int32_t p4, int32_t p5, tqappfile* library) {
  tqfColorTableExtra* t = mTable256;
  const int32_t current = t->currentcell() == qselectcell{} ? -1 : t->index(t->currentcell()) - 1;
  switch (k) {
    case kOpGet:
      // The sample's colour comes back resolved to RGB, while a table entry comes back as it is
      // held.
      if (i == -1) return static_cast<int32_t>(GDIresolveColor(static_cast<uint32_t>(mSample->sampleColour())));
      return static_cast<int32_t>(t->getCellColorInd(i, false));
    case kOpSet:
      t->setCellColorInd(i == -1 ? current : i, static_cast<uint32_t>(p3));
      // A caller that sets many entries can pass 0 here and announce only with the last.
      if (p4 != 0) reannounce();
      return 1;
    case kOpGradient: {
      // From colour p4 to p5 in p3 entries, each channel stepping evenly.
      if (p3 <= 0) return 1;
      double ch[3], step[3];
      for (int n = 0; n < 3; ++n) {
        ch[n] = channel(static_cast<uint32_t>(p4), n);
        // p3 entries have p3 - 1 gaps, so both end colours are reached: 0 to 200 in 5 entries
        // steps by 50. A single entry gets step 0, which avoids dividing by zero.
        step[n] = p3 > 1 ? (channel(static_cast<uint32_t>(p5), n) - ch[n]) / (p3 - 1) : 0;
      }
      // User mode is switched on so that the entries go to the user palette, and the mode found is
      // restored afterwards. The library and mark operations do the same.
      const bool user = t->userMode();
      t->setUserPalette(true);
      // Entries past the end of the table are dropped without changing the steps; a negative start
      // writes none.
      for (int32_t e = i, n = 0; n < p3 && e >= 0 && e < tqfColorTableExtra::kEntries; ++e, ++n) {
        uint32_t c = 0;
        // The channels stay fractional between entries and are cut only here, so rounding does not
        // add up: 0 to 255 in 3 entries gives 0, 127, 255.
        for (int b = 0; b < 3; ++b) c |= static_cast<uint32_t>(static_cast<int>(ch[b])) << (8 * b);
        t->setCellColorInd(e, c);
        for (int b = 0; b < 3; ++b) ch[b] += step[b];
      }
      t->setUserPalette(user);
      reannounce();
      return 1;
    }
    case kOpCurrent:
      return current;
    case kOpLibrary: {
      if (!tqappfile::isvalid(library)) return 1;
      const bool user = t->userMode();
      t->setUserPalette(true);
      for (int e = 0; e < tqfColorTableExtra::kEntries; ++e) {
        // i chooses the direction: nonzero loads the library's colours into the user palette, and
        // 0 stores the palette in the library, which is then saved below.
        if (i != 0) t->setCellColorInd(e, library->getcoltab(e));
        else library->setcoltab(e, t->getCellColorInd(e, true));
      }
      t->setUserPalette(user);
      if (i == 0) savecoltab(library);
      reannounce();
      return 1;
    }
    case kOpNoMarks:
    case kOpMarkT:
    case kOpMarkSystem:
    case kOpMarkBoth: {
      // Indexed by k - kOpNoMarks, so the four mark operations must keep consecutive numbers in
      // this order.
      const short marks[] = {0, tqfColorTableExtra::kMarkT, tqfColorTableExtra::kMarkSystem,
                             tqfColorTableExtra::kMarkT | tqfColorTableExtra::kMarkSystem};
      t->setmarks(static_cast<short>(marks[k - kOpNoMarks] | (p3 == 1 ? tqfColorTableExtra::kMarkStored : 0)));
      const bool user = t->userMode();
      t->setUserPalette(true);
      for (int e = 0; e < tqfColorTableExtra::kEntries; ++e)
        t->setCellColorInd(e, static_cast<uint32_t>(currentpalette().getcolor(e)));
      t->setUserPalette(user);
      reannounce();
      return 1;
    }
    case kOpSelect:
      // An entry outside the table is ignored, yet the result is still 1.
      if (p3 >= 0 && p3 < tqfColorTableExtra::kEntries) {
        t->changeCell(false, cellat(p3, kSide256), false);
        t->inval(nullptr);
      }
      return 1;
    case kOpFind:
      t->setFromColor(static_cast<uint32_t>(p3));
      // The sample shows the requested colour whether or not the table has a cell for it.
      mSample->setSampleColour(p3);
      mSample->inval(nullptr);
      return 1;
    default:
      return 0;
  }
}

namespace {

// A user window's field of type 32 is a palette.
// (A class attribute's save writes only its own columns.)
const bool kInstalled = (FLDinstallStandardField(tqfMultiColorPalette::kFieldType, tqfMultiColorPalette::makefld,
                                                 FLDsaveOwnColumns<tqfMultiColorPalette>),
                         true);

}  // namespace
