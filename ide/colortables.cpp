// The pickers' cell tables: the standard palette made, the user palette
// read from the library, the colour of a cell by kind, brightness and
// marks, the marked cells drawn, and a cell's value handed back on a
// click, Return or Tab (a release outside, or Escape, a cancel).

#include "ide/colortables.h"

#include <algorithm>

#include "core/util/keys.h"
#include "ide/palettesample.h"
#include "library/appfile.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace pickcolours {

namespace {
constexpr uint32_t kFirstStandard = 0x8000001E;
constexpr uint32_t kSystemChoices[kCount] = {0x80000031, 0x80000033, 0x80000034, 0x80000035,
                                             0x8000000F, 0x80000010, 0x80000012, 0x80000009,
                                             0x80000008, 0x80000005, 0x80000004, 0x8000000D,
                                             0x8000000E, 0x80000011, 0x80000017, 0x80000018};
}  // namespace

uint32_t standard(int n) { return n >= 1 && n <= kCount ? kFirstStandard + static_cast<uint32_t>(n - 1) : kNoColour; }
uint32_t systemchoice(int n) { return n >= 1 && n <= kCount ? kSystemChoices[n - 1] : kNoColour; }

}  // namespace pickcolours

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kSide = 16, kStyleSide = 4;
// The first release after a picker opened by a press is not a pick.
bool sIgnoreMouseUp = false;

// The rows of the standard palette: from a colour to another in 16
// cells, the channels named changing (red, green, blue bits).
constexpr uint8_t kRed = 1, kGreen = 2, kBlue = 4, kAll = 7;
struct ramp {
  uint32_t from, to;
  uint8_t channels;
};
constexpr ramp kRamps[kSide] = {
    {0xFFFFFF, 0, kAll},         {0xFF0000, 0, kAll},   {0x00FF00, 0, kAll},         {0x00FFFF, 0, kAll},
    {0x0000FF, 0, kAll},         {0xFF00FF, 0, kAll},   {0xFFFF00, 0, kAll},         {0xFFFFFF, 0, kRed},
    {0xFFFFFF, 0, kGreen},       {0xFFFFFF, 0, kRed | kGreen}, {0xFFFFFF, 0, kBlue}, {0xFFFFFF, 0, kRed | kBlue},
    {0xFFFFFF, 0, kGreen | kBlue}, {0x0000FF, 0x00FF00, kAll}, {0x00FF00, 0xFF0000, kAll}, {0xFF0000, 0x0000FF, kAll},
};

int channel(uint32_t colour, int c) { return static_cast<int>(colour >> (8 * c) & 0xFF); }

uint32_t rampcolour(const ramp& r, int k) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const int from = channel(r.from, c), to = channel(r.to, c);
    const int v = (r.channels & (1 << c)) ? static_cast<int>(from + k * (to - from) / 15.0) : from;
    out |= static_cast<uint32_t>(v) << (8 * c);
  }
  return out;
}

// The cells of a marked palette field whose upper half shows a system
// colour, and that colour.
struct specialcell {
  int cell;
  uint32_t colour;
};
constexpr specialcell kSpecialCells[] = {
    {32, 0x80000033}, {64, 0x80000034}, {96, 0x80000036}, {128, 0x80000005}, {160, 0x80000008}};

const specialcell* special(int n) {
  for (const specialcell& s : kSpecialCells)
    if (s.cell == n) return &s;
  return nullptr;
}

bool inside(tqfld* f, const qpoint* p) {
  if (p == nullptr) return false;
  qrect r;
  WNDgetClientRect(f->hwnd(), &r);
  return p->v >= r.top && p->v <= r.bottom && p->h >= r.left && p->h <= r.right;
}

}  // namespace

void pickcolours::ignorenextrelease() { sIgnoreMouseUp = true; }

namespace {

// What a table does with the mouse beyond its array: the release inside
// picks, outside cancels; the first release after the picker opened is
// passed over.
enum class release : uchar { none, pick, cancel };
release released(tqfld* table, unsigned msg, const qpoint* p) {
  if (msg == kWMlButtonDown) sIgnoreMouseUp = false;
  if (msg != kWMlButtonUp) return release::none;
  if (sIgnoreMouseUp) {
    sIgnoreMouseUp = false;
    return release::none;
  }
  return inside(table, p) ? release::pick : release::cancel;
}

// Return or Tab picks, Escape cancels (a key-down with the focus).
release keyed(tqfld* table, unsigned msg, const qkey* k) {
  if (msg != kWMkeyDown || k == nullptr || !table->hasfocus()) return release::none;
  const vchar vk = k->getvchar();
  if (vk == vkReturn || vk == vkEnter || vk == vkTab) return release::pick;
  if (vk == vkEscape) return release::cancel;
  return release::none;
}

qrect inset(const qrect& r, int32_t n) { return qrect{r.top + n, r.left + n, r.bottom - n, r.right - n}; }

// A style table's pick hands its value to the receiver, a cancel null.
template <class table>
bool handstyle(const table* t, release r, const std::function<void(const int32_t*)>& receiver, bool handled) {
  if (r == release::none || !receiver) return handled || r != release::none;
  const int32_t v = t->value();
  receiver(r == release::pick ? &v : nullptr);
  return true;
}

}  // namespace

qselectcell stylecell(int32_t value) {
  return qselectcell{static_cast<int16_t>(value % kStyleSide + 1), static_cast<int16_t>(value / kStyleSide + 1)};
}

// ---------------------------------------------------------------- colour tables

tqfColorTableExtra::tqfColorTableExtra(colourpalette* palette, FLDcreateStruct* create, tqappfile* library,
                                       short kind)
    : tqfColorTable(create), mPalette(palette), mKind(kind) {
  for (int r = 0; r < kSide; ++r)
    for (int k = 0; k < kSide; ++k) stdColors[static_cast<size_t>(r * kSide + k)] = rampcolour(kRamps[r], k);
  for (int i = 0; i < kEntries; ++i)
    userColors[static_cast<size_t>(i)] =
        tqappfile::isvalid(library) ? library->getcoltab(i) : pickcolours::kNoColour;
}

void tqfColorTableExtra::setUserPalette(bool on) {
  mUserMode = on;
  inval(nullptr);
}

uint32_t tqfColorTableExtra::getAlteredColor(uint32_t colour) const {
  if (colour & kSysColorBit) return colour;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const int v = std::clamp(channel(colour, c) * mBrightness / kNormalBrightness, 0, 255);
    out |= static_cast<uint32_t>(v) << (8 * c);
  }
  return out;
}

uint32_t tqfColorTableExtra::getCellColorInd(int index, bool fromUser) const {
  if (index < 0 || index >= kEntries) return pickcolours::kNoColour;
  if (fromUser || mUserMode) {
    const uint32_t c = userColors[static_cast<size_t>(index)];
    return c == pickcolours::kNoColour ? c : getAlteredColor(c);
  }
  return getAlteredColor(stdColors[static_cast<size_t>(index)]);
}

void tqfColorTableExtra::setCellColorInd(int index, uint32_t colour) {
  if (index < 0 || index >= kEntries) return;
  (mUserMode ? userColors : stdColors)[static_cast<size_t>(index)] = colour;
}

uint32_t tqfColorTableExtra::getCellColor(int n, bool wantspecial) const {
  if ((mMarks & kMarkSystem) && wantspecial)
    if (const specialcell* s = special(n)) return s->colour;
  switch (mKind) {
    case kKindStandard: return pickcolours::standard(n);
    case kKindSystem: return pickcolours::systemchoice(n);
    default: return getCellColorInd(n - 1, false);
  }
}

bool tqfColorTableExtra::setFromColor(uint32_t colour) {
  const int count = columns() * rows();
  for (int n = 1; n <= count; ++n) {
    uint32_t stored = 0;
    switch (mKind) {
      case kKindStandard: stored = pickcolours::standard(n); break;
      case kKindSystem: stored = pickcolours::systemchoice(n); break;
      default: stored = (mUserMode ? userColors : stdColors)[static_cast<size_t>(n - 1)]; break;
    }
    if (stored != colour) continue;
    const qselectcell cell{static_cast<int16_t>((n - 1) % columns() + 1), static_cast<int16_t>((n - 1) / columns() + 1)};
    changeCell(false, cell, false);
    inval(nullptr);
    return true;
  }
  changeCell(false, qselectcell{}, false);
  inval(nullptr);
  return false;
}

uint32_t tqfColorTableExtra::value() const {
  const int n = index(currentcell());
  if (mKind == kKindSystem && n == 1) return pickcolours::kNoColour;
  return getCellColor(n, false);
}

void tqfColorTableExtra::hand(const uint32_t* colour) {
  if (mPalette != nullptr) {
    if (colour != nullptr) mPalette->picked(static_cast<int32_t>(*colour));
    return;
  }
  if (mReceiver) mReceiver(colour);
}

void tqfColorTableExtra::setValue() {
  const uint32_t colour = value();
  hand(&colour);
}

bool tqfColorTableExtra::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (mPalette != nullptr) return palettemouse(hwnd, msg, k, point, mayRunMethods);
  const release r = released(this, msg, point);
  const bool handled = tqfColorTable::mouse(hwnd, msg, k, point, mayRunMethods);
  if (r == release::pick) setValue();
  if (r == release::cancel) hand(nullptr);
  return handled || r != release::none;
}

bool tqfColorTableExtra::palettemouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || !WNDhasCapture(hwnd, kCaptureMouse))
    return tqfColorTable::mouse(hwnd, msg, k, point, mayRunMethods);
  const bool in = inside(this, point);
  if (msg == kWMmouseMove && !(arrayflags() & kDragging)) {
    if (mPalette->userwindowfield() && !in) {
      WNDreleaseCapture(kCaptureMouse);
      return true;
    }
    // Within the table holding the choice the table follows the mouse;
    // elsewhere the palette finds the part under it, which may take the
    // mouse, and the move goes on to the table holding the choice then.
    tqfColorTableExtra* current = mPalette->currentTable();
    if (current == nullptr || (in && current == this && (arrayflags() & kHilite)))
      return tqfColorTable::mouse(hwnd, msg, k, point, mayRunMethods);
    qpoint at = *point;
    WNDmapWindowPoint(hwnd, mPalette->palettewindow(), &at);
    mPalette->isInside(at, msg);
    current = mPalette->currentTable();
    if (current == nullptr || current == this || !current->haswindow())
      return tqfColorTable::mouse(hwnd, msg, k, point, mayRunMethods);
    at = *point;
    WNDmapWindowPoint(hwnd, current->hwnd(), &at);
    return current->mouse(current->hwnd(), msg, k, &at, mayRunMethods);
  }
  const release r = released(this, msg, point);
  if (msg == kWMlButtonUp && r == release::none) return true;  // the release of the opening click
  const bool handled = tqfColorTable::mouse(hwnd, msg, k, point, mayRunMethods);
  if (r == release::pick) {
    // With the sliders (modes 2 and 3) the cell's colour becomes the one
    // they start from; otherwise it is picked.
    const int32_t m = mPalette->mode();
    tqfColorSample* sample = mPalette->sample();
    if ((m == colourpalette::kModeRGB || m == colourpalette::kModeBrightness) && sample != nullptr)
      sample->setBaseColour(sample->sampleColour());
    else
      setValue();
  }
  if (r == release::cancel && !mPalette->userwindowfield()) mPalette->cancelled();
  return handled || r != release::none;
}

bool tqfColorTableExtra::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  switch (keyed(this, msg, k)) {
    case release::pick: setValue(); return true;
    case release::cancel:
      // Closed without telling the receiver.
      if (mEscape) mEscape();
      return true;
    case release::none: break;
  }
  return tqfColorTable::key(hwnd, msg, k, mayRunMethods);
}

void tqfColorTableExtra::paintOneCell(qselectcell cell, HDCstruct* dc) {
  const int n = index(cell);
  const qrect whole = getCellRect(cell);
  const uint32_t colour = getCellColor(n, false);
  const bool framed = (arrayflags() & kFrameCells) != 0;
  const specialcell* split = mUserMode && (mMarks & kMarkSystem) ? special(n) : nullptr;
  if (split != nullptr) {
    // The upper half the system colour, the lower half the cell's own.
    const qrect r = borderedcells() || framed ? whole : inset(whole, 1);
    const int32_t middle = r.top + (r.bottom - r.top + 1) / 2;
    theme::fill(dc, qrect{r.top, r.left, middle - 1, r.right}, GDIresolveColor(split->colour));
    theme::fill(dc, qrect{middle, r.left, r.bottom, r.right}, GDIresolveColor(colour));
    if (framed) theme::frame(dc, r, kBlack);
  } else if (colour == pickcolours::kNoColour) {
    // No colour: white, crossed by both diagonals.
    const qrect r = inset(whole, 1);
    theme::fill(dc, r, kWhite);
    theme::line(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, kBlack);
    theme::line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.top + 1, kBlack);
    if (framed) theme::frame(dc, whole, kBlack);
  } else {
    const qrect r = borderedcells() ? inset(whole, 2) : framed ? whole : inset(whole, 1);
    theme::fill(dc, r, GDIresolveColor(colour));
    if (framed) theme::frame(dc, r, kBlack);
  }
  if (mMarks == 0) return;
  // The marks in white on a dark cell, else in black.
  const uint32_t pen = (GDIresolveColor(colour) & 0xFFFFFF) < 0x808080 ? kWhite : kBlack;
  const qrect r = whole;
  if ((mMarks & kMarkSystem) && special(n) != nullptr) {
    theme::line(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, pen);
    theme::line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.top + 1, pen);
  }
  const bool marked = mUserMode ? n == kMarkTCell : colour == kMarkTColour;
  if ((mMarks & kMarkT) && marked) {
    for (int32_t y : {r.top + 2, r.top + 3}) theme::line(dc, r.left + 2, y, r.right - 2, y, pen);
    const int32_t cx = (r.left + 2) + (r.right - r.left - 3) / 2;
    for (int32_t x : {cx, cx - 1}) theme::line(dc, x, r.top + 4, x, r.bottom - 2, pen);
  }
}

// ---------------------------------------------------------------- pattern and line-style tables

template <class base, int32_t first>
void tqfStyleTableExtra<base, first>::setInitialValue(int32_t value) {
  const qselectcell cell = stylecell(value);
  this->changeCell(false, cell, false);
  this->setsavedcell(cell);
  this->inval(nullptr);
}

template <class base, int32_t first>
int32_t tqfStyleTableExtra<base, first>::value() const {
  const qselectcell c = this->currentcell();
  return (c.row - 1) * kStyleSide + c.column - 1 + first;
}

template <class base, int32_t first>
bool tqfStyleTableExtra<base, first>::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point,
                                             uchar mayRunMethods) {
  const release r = released(this, msg, point);
  return handstyle(this, r, mReceiver, base::mouse(hwnd, msg, k, point, mayRunMethods));
}

template <class base, int32_t first>
bool tqfStyleTableExtra<base, first>::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  const release r = keyed(this, msg, k);
  if (r == release::none) return base::key(hwnd, msg, k, mayRunMethods);
  // Escape closes without telling the receiver.
  if (r == release::cancel && mEscape) mEscape();
  return handstyle(this, r == release::pick ? r : release::none, mReceiver, true);
}

template class tqfStyleTableExtra<tqfPatternTable, 0>;
template class tqfStyleTableExtra<tqfLineTable, 1>;
