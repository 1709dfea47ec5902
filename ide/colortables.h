#pragma once
// The cell tables of the property pickers: the colour tables the
// multi-colour palette is built from (the 256 table with its generated
// standard palette, the library's user palette, a brightness and the
// cell marks of a palette field; the 16 standard colours; the 16 system
// colour choices), and the pattern and line-style tables of 4 by 4 cells.
// A click (press and release inside) or Return hands the cell's value to
// the table's receiver; a release outside is a cancel.

#include <array>
#include <cstdint>
#include <functional>

#include "fields/tqfselarray.h"

class colourpalette;
class tqappfile;

// The colour numbers the tables offer.
namespace pickcolours {
inline constexpr uint32_t kNoColour = 0x80000031;
inline constexpr int kCount = 16;
// The 16 standard colours (system colours 30 to 45), and the 16 system
// colour choices, in cell order.
uint32_t standard(int n);  // n from 1
uint32_t systemchoice(int n);
// A picker opened by a press: the tables pass over the release of that
// press (a press they take clears it).
void ignorenextrelease();
}  // namespace pickcolours

class tqfColorTableExtra : public tqfColorTable {
 public:
  // The table's kinds.
  static constexpr short kKind256 = 1, kKindStandard = 2, kKindSystem = 3;
  static constexpr int kEntries = 256;
  static constexpr short kNormalBrightness = 128;
  // Cell marks of a palette field: the T-shaped mark, the system-colour
  // cells (32, 64, 96, 128, 160), and a stored bit for cell 192.
  static constexpr short kMarkT = 1, kMarkSystem = 2, kMarkStored = 4;
  // The cell that carries the T-shaped mark in the user palette, and the
  // colour that carries it in the standard palette.
  static constexpr int kMarkTCell = 192;
  static constexpr uint32_t kMarkTColour = 0x00CC00;

  // A table of the palette (null: a table of its own) over the user
  // palette of library (null: every entry no colour).
  tqfColorTableExtra(colourpalette* palette, FLDcreateStruct* create, tqappfile* library, short kind = kKind256);

  short tablekind() const { return mKind; }
  short brightness() const { return mBrightness; }
  void setbrightness(short b) {
    mBrightness = b;
    inval(nullptr);
  }
  short marks() const { return mMarks; }
  void setmarks(short m) {
    mMarks = m;
    inval(nullptr);
  }
  bool userMode() const { return mUserMode; }
  // Shows the user palette (or the standard one) and redraws.
  void setUserPalette(bool on);

  // Each channel times brightness / 128, clamped to 0-255 and truncated;
  // a system colour unchanged.
  uint32_t getAlteredColor(uint32_t colour) const;
  // The colour of cell n (from 1): with special, the system colour the
  // upper half of a marked system cell shows; else by the table's kind.
  uint32_t getCellColor(int n, bool special) const;
  // Entry index (from 0) as shown: the user palette's (no colour
  // unchanged) when fromUser or in user mode, else the standard
  // palette's with the brightness.
  uint32_t getCellColorInd(int index, bool fromUser) const;
  // Entry index of the palette shown becomes colour.
  void setCellColorInd(int index, uint32_t colour);
  // The first cell whose stored colour (no brightness) is colour becomes
  // current; none does when no cell holds it. Whether one did.
  bool setFromColor(uint32_t colour);
  // The current cell's colour as it is handed back (a system table's
  // first cell: no colour).
  uint32_t value() const;
  // The value goes to the palette (a pop-up palette closes with it).
  void setValue();

  // The receiver of a table without a palette: the colour, or null on a
  // cancel.
  void setreceiver(std::function<void(const uint32_t*)> receiver) { mReceiver = std::move(receiver); }
  // What Escape does (the picker closes; the receiver hears nothing).
  void setescape(std::function<void()> escape) { mEscape = std::move(escape); }

  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 protected:
  void paintOneCell(qselectcell cell, HDCstruct* dc) override;

 private:
  void hand(const uint32_t* colour);
  // The mouse in a table of a palette: while the table holds it, moves
  // across the palette's parts and the release that picks or cancels.
  bool palettemouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods);
  colourpalette* mPalette;
  short mKind;
  short mBrightness = kNormalBrightness;
  std::array<uint32_t, kEntries> stdColors{};
  std::array<uint32_t, kEntries> userColors{};
  bool mUserMode = false;
  short mMarks = 0;
  std::function<void(const uint32_t*)> mReceiver;
  std::function<void()> mEscape;
};

// The pattern and line-style pickers' tables: 4 by 4 cells; the value of
// a cell counts from first (patterns 0 to 15, line styles 1 to 16).
template <class base, int32_t first>
class tqfStyleTableExtra : public base {
 public:
  explicit tqfStyleTableExtra(FLDcreateStruct* create) : base(create) {}
  // The cell of the 0-based value becomes current and the previous.
  void setInitialValue(int32_t value);
  int32_t value() const;
  void setreceiver(std::function<void(const int32_t*)> receiver) { mReceiver = std::move(receiver); }
  void setescape(std::function<void()> escape) { mEscape = std::move(escape); }
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  std::function<void(const int32_t*)> mReceiver;
  std::function<void()> mEscape;
};

class tqfPatternTableExtra : public tqfStyleTableExtra<tqfPatternTable, 0> {
 public:
  using tqfStyleTableExtra::tqfStyleTableExtra;
  // Pattern value (from 0) opens current.
  void setInitialPattern(int32_t value) { setInitialValue(value); }
};

class tqfLinestyleTableExtra : public tqfStyleTableExtra<tqfLineTable, 1> {
 public:
  using tqfStyleTableExtra::tqfStyleTableExtra;
  // A line style w opens at setInitialLine(w - 1).
  void setInitialLine(int32_t value) { setInitialValue(value); }
};

// The pattern and line-style pickers' cell: a 0-based value's column and
// row in 4 columns.
qselectcell stylecell(int32_t value);
