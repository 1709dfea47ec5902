// The pickers' cell tables in a window of their own: the standard palette
// and the brightness, the user palette of the library, the standard and
// system tables, the marked cells as drawn, the pattern and line-style
// tables' first cells and values, and what a click, Return and Escape
// hand back.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/util/keys.h"
#include "ide/colortables.h"
#include "ide/idedialog.h"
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

// Builds each table as a child field of one holder window and calls it directly, so colours,
// current cell and value are checked without opening a real picker. Cells are numbered from 1
// along the rows, sixteen or four to a row, while the library's colour entries count from 0. The
// picking tests send mouse and key messages straight to the field and collect what its receiver is
// told. The marks test instead brings the window to the front, lets it paint and compares its back
// buffer with stored pictures.
constexpr int16_t kCell = 10;

class ColourTables : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    top = new idetest::holder(32008, qrect{100, 100, 100 + 179, 100 + 340});
  }
  void TearDown() override {
    // The holder goes before the base fixture is taken down, the reverse of the order in SetUp.
    delete top;
    ClassBrowser::TearDown();
  }
  // A 16 by 16 table of 10-pixel cells at the window's top left (kind 1)
  // or a 4 by 4 table of 18-pixel cells under it.
  tqfColorTableExtra* table(short kind, tqappfile* library, int32_t number = 1) {
    // The rectangle's far edges are inclusive, hence side - 1: sixteen cells of 10 pixels span 3
    // to 162, four of 18 span 170 to 241 downwards. The bounds set afterwards must multiply out to
    // the same side.
    const bool big = kind == tqfColorTableExtra::kKind256;
    const int32_t top0 = big ? 3 : 170, side = big ? 16 * kCell : 4 * 18;
    FLDcreateStruct c = idedialog::child(top, number, tqfColorTable::kKind, qrect{top0, 3, top0 + side - 1, 3 + side - 1});
    auto* t = new tqfColorTableExtra(nullptr, &c, library, kind);
    idedialog::place(t, c);
    t->setArrayBounds(big ? 16 : 4, big ? 16 : 4, big ? kCell : 18, big ? kCell : 18);
    return t;
  }
  static qselectcell cellof(int n, int columns) {
    return qselectcell{static_cast<int16_t>((n - 1) % columns + 1), static_cast<int16_t>((n - 1) / columns + 1)};
  }
  idetest::holder* top = nullptr;
};

TEST_F(ColourTables, TheStandardPaletteRampsAndTakesTheBrightness) {
  tqfColorTableExtra* t = table(tqfColorTableExtra::kKind256, nullptr);
  // Row 1 from white to black: each channel 255 - 17k.
  for (int k = 0; k < 16; ++k) {
    const uint32_t c = 255 - 17 * k;
    EXPECT_EQ(t->getCellColor(k + 1, false), c | c << 8 | c << 16) << k;
  }
  // Spot checks at row ends and inside rows: cell 36 is row 3, column 4, since 2 * 16 + 4 = 36.
  const struct {
    int cell;
    uint32_t colour;
  } rows[] = {
      {17, 0xFF0000}, {32, 0}, {36, 0x00CC00}, {113, 0xFFFFFF}, {114, 0xFFFFEE}, {209, 0x0000FF},
      {224, 0x00FF00}, {225, 0x00FF00}, {240, 0xFF0000}, {256, 0x0000FF},
  };
  for (const auto& r : rows) EXPECT_EQ(t->getCellColor(r.cell, false), r.colour) << r.cell;
  // Half as bright: every channel halved, truncated; brighter: clamped.
  t->setbrightness(64);
  // Brightness 128 leaves a channel as it is, so 64 gives 238 * 64 / 128 = 119, which is 0x77.
  EXPECT_EQ(t->getCellColor(2, false), 0x777777u) << "238 / 2";
  t->setbrightness(255);
  // 136 * 255 / 128 is 270, over the top of a channel; the next cell's 119 gives 237, or 0xED, and
  // still fits.
  EXPECT_EQ(t->getCellColor(8, false), 0xFFFFFFu) << "136 clamps at 255";
  EXPECT_EQ(t->getCellColor(9, false), 0xEDEDEDu) << "119 * 255 / 128, truncated";
  EXPECT_EQ(t->getAlteredColor(0x80000005), 0x80000005u) << "a system colour stays";
  // The stored colour is found without the brightness.
  EXPECT_TRUE(t->setFromColor(0x00CC00));
  EXPECT_EQ(t->index(t->currentcell()), 36);
  // A colour the table lacks also clears the current cell, so the earlier match on cell 36 doesn't
  // linger.
  EXPECT_FALSE(t->setFromColor(0x123457));
  EXPECT_EQ(t->currentcell(), qselectcell{});
}

TEST_F(ColourTables, TheUserPaletteIsTheLibrarysAndTheSmallTablesAreFixed) {
  // Entry 5 is shown by cell 6, because entries count from 0 and cells from 1.
  lib->setcoltab(5, 0x123456);
  tqfColorTableExtra* t = table(tqfColorTableExtra::kKind256, lib);
  EXPECT_EQ(t->getCellColor(6, false), 0xAAAAAAu) << "outside user mode the standard palette";
  t->setUserPalette(true);
  EXPECT_EQ(t->getCellColor(6, false), 0x123456u);
  EXPECT_EQ(t->getCellColor(7, false), 0x80000031u) << "an empty entry stays no colour";
  t->setbrightness(64);
  EXPECT_EQ(t->getCellColor(7, false), 0x80000031u);
  // Each channel is halved by itself: 0x12, 0x34 and 0x56 become 0x09, 0x1A and 0x2B.
  EXPECT_EQ(t->getCellColor(6, false), 0x091A2Bu);
  EXPECT_TRUE(t->setFromColor(0x123456));
  EXPECT_EQ(t->value(), 0x091A2Bu) << "handed back as shown";
  t->setCellColorInd(7, 0x0000FF);
  // Back to the neutral brightness, so the colour just stored in cell 7 reads back unscaled.
  t->setbrightness(128);
  EXPECT_EQ(t->getCellColorInd(7, false), 0x0000FFu);
  t->setUserPalette(false);
  EXPECT_EQ(t->getCellColorInd(7, true), 0x0000FFu) << "the user palette asked for";
  EXPECT_NE(t->getCellColorInd(7, false), 0x0000FFu);

  tqfColorTableExtra* standard = table(tqfColorTableExtra::kKindStandard, nullptr, 2);
  // The first cell holds 0x8000001E and the sixteenth 0x8000002D, so 0x80000021, three further on,
  // is found in cell 4.
  EXPECT_EQ(standard->getCellColor(1, false), 0x8000001Eu);
  EXPECT_EQ(standard->getCellColor(16, false), 0x8000002Du);
  EXPECT_TRUE(standard->setFromColor(0x80000021));
  EXPECT_EQ(standard->index(standard->currentcell()), 4);
  tqfColorTableExtra* system = table(tqfColorTableExtra::kKindSystem, nullptr, 3);
  // The system table's order isn't numeric, so every cell is checked against its own entry.
  const uint32_t choices[] = {0x80000031, 0x80000033, 0x80000034, 0x80000035, 0x8000000F, 0x80000010,
                              0x80000012, 0x80000009, 0x80000008, 0x80000005, 0x80000004, 0x8000000D,
                              0x8000000E, 0x80000011, 0x80000017, 0x80000018};
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(system->getCellColor(n, false), choices[n - 1]) << n;
  system->setFromColor(0x80000031);
  EXPECT_EQ(system->value(), 0x80000031u);
}

// The marks of a palette field: the system-colour cells' upper halves and
// their X, the T on cell 192 in user mode and on 0x00CC00 outside it.
TEST_F(ColourTables, MarkedCellsShowTheirSystemColoursAndMarks) {
  for (int i = 0; i < 16; ++i) lib->setcoltab(i, 0x0000FF);
  lib->setcoltab(31, 0x00FF00);
  tqfColorTableExtra* t = table(tqfColorTableExtra::kKind256, lib);
  EXPECT_EQ(t->getCellColor(32, true), t->getCellColor(32, false)) << "no marks: no special colour";
  t->setmarks(tqfColorTableExtra::kMarkT | tqfColorTableExtra::kMarkSystem);
  // The special cells end rows 2, 4, 6, 8 and 10; cell 33, which starts row 3, must keep its plain
  // colour.
  const struct {
    int cell;
    uint32_t colour;
  } special[] = {{32, 0x80000033}, {64, 0x80000034}, {96, 0x80000036}, {128, 0x80000005}, {160, 0x80000008}};
  for (const auto& s : special) EXPECT_EQ(t->getCellColor(s.cell, true), s.colour) << s.cell;
  EXPECT_EQ(t->getCellColor(33, true), t->getCellColor(33, false));
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->getwnd()->window()->backbuffer(), "colour_table_standard", golden::tolerance{8, 40}));
  t->setUserPalette(true);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->getwnd()->window()->backbuffer(), "colour_table_user", golden::tolerance{8, 40}));
}

TEST_F(ColourTables, AClickReturnOrEscapeEndsThePick) {
  tqfColorTableExtra* t = table(tqfColorTableExtra::kKind256, nullptr);
  std::vector<std::optional<uint32_t>> heard;
  // A null pointer means the pick was cancelled; it is kept as an empty optional to tell it from a
  // colour of 0, which is black.
  t->setreceiver([&](const uint32_t* c) { heard.push_back(c ? std::optional<uint32_t>(*c) : std::nullopt); });
  // The vertical part comes first: 25 lies in the third row and 35 in the fourth column.
  qpoint at{5 + 2 * kCell, 5 + 3 * kCell};  // cell 36
  EXPECT_TRUE(t->mouse(t->hwnd(), kWMlButtonDown, nullptr, &at, 1));
  EXPECT_TRUE(t->mouse(t->hwnd(), kWMlButtonUp, nullptr, &at, 1));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::optional<uint32_t>(0x00CC00));
  qpoint outside{400, 400};
  t->mouse(t->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  t->mouse(t->hwnd(), kWMlButtonUp, nullptr, &outside, 1);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], std::nullopt) << "a release outside is a cancel";
  // The keys act on the current cell, and Return and Tab each hand back a colour even though the
  // last click was cancelled.
  tqfld::setFocusField(t);
  for (vchar k : {vkReturn, vkTab}) {
    qkey key = makekey(k, 0, 0, 0);
    EXPECT_TRUE(t->key(t->hwnd(), kWMkeyDown, &key, 1));
  }
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_TRUE(heard[2].has_value());
  qkey escape = makekey(vkEscape, 0, 0, 0);
  // The key is still taken as handled, but unlike a release outside it makes no call, so the count
  // stays at four.
  EXPECT_TRUE(t->key(t->hwnd(), kWMkeyDown, &escape, 1));
  EXPECT_EQ(heard.size(), 4u) << "Escape tells the receiver nothing";
}

TEST_F(ColourTables, PatternAndLineStyleTablesOpenOnTheirValue) {
  FLDcreateStruct p = idedialog::child(top, 4, tqfPatternTable::kKind, qrect{3, 3, 3 + 127, 3 + 127});
  auto* patterns = new tqfPatternTableExtra(&p);
  idedialog::place(patterns, p);
  patterns->setArrayBounds(4, 4, 32, 32);
  FLDcreateStruct l = idedialog::child(top, 5, tqfLineTable::kKind, qrect{140, 3, 140 + 127, 3 + 127});
  auto* lines = new tqfLinestyleTableExtra(&l);
  idedialog::place(lines, l);
  lines->setArrayBounds(4, 4, 32, 32);
  patterns->setInitialPattern(5);
  // Pattern values start at 0, so value 5 is the sixth cell: column 2, row 2 in a table four wide.
  EXPECT_EQ(patterns->currentcell(), (qselectcell{2, 2}));
  EXPECT_EQ(patterns->value(), 5);
  // Lines are set counting from 0 but read counting from 1: 4 goes in, the fifth cell becomes
  // current and 5 comes out.
  lines->setInitialLine(5 - 1);
  EXPECT_EQ(lines->currentcell(), (qselectcell{1, 2}));
  EXPECT_EQ(lines->value(), 5);
  std::vector<std::optional<int32_t>> heard;
  lines->setreceiver([&](const int32_t* v) { heard.push_back(v ? std::optional<int32_t>(*v) : std::nullopt); });
  // 112 down and 80 across is the middle of a 32-pixel cell; 3 * 4 + 3 = 15, the line value
  // counted from 1.
  qpoint at{16 + 32 * 3, 16 + 32 * 2};  // column 3, row 4
  lines->mouse(lines->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  lines->mouse(lines->hwnd(), kWMlButtonUp, nullptr, &at, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::optional<int32_t>(15));
  // The first and last of the sixteen patterns, where a slip of one would leave the table.
  for (int32_t v : {0, 15}) {
    patterns->setInitialPattern(v);
    EXPECT_EQ(patterns->value(), v);
  }
}

}  // namespace
