// The field style grid's row header of a style tied to a component: the
// component's icon, one cell of the shared icon strip, drawn at one cell's
// size inside the header and nothing of it outside, with a sample
// component given a picture of two halves.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <memory>

#include "core/iface/appsvc.h"
#include "fields/fieldstyles.h"
#include "fields/tqfmodstyles.h"
#include "library/appfile.h"
#include "library/tests/libfixture.h"
#include "platform/gdi.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "plugins/compicons.h"
#include "ide/tests/halvesicon.h"
#include "plugins/tests/componentfolder.h"

namespace {

using libtest::nm;

class StyleGridIcon : public libtest::libfx {
 protected:
  void SetUp() override {
    libtest::libfx::SetUp();
    WND_init();
    // The bundle's icon picture: red on its left half, blue on its right.
    ASSERT_TRUE(idetest::writehalvesicon(folder.prog.dir / "components" / "ridu.comp"));
    lib = make("styleicons.lbs");
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    t = gSTYgetStyleTable(lib.get());
    ASSERT_EQ(t->addstyle(nm("Controls"), line, 1), 1);
    ASSERT_EQ(t->setStyleFldType(line, STYfieldstyles::kComponentField, nm("Ridu"), nm("RIDU")), 1);
    ASSERT_EQ(doModifyStyles(lib.get()), 0);
    editor = tqfModStyles::find(lib.get());
    ASSERT_NE(editor, nullptr);
    page = GDIcreateBitmap(kSide, kSide, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
  }
  void TearDown() override {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
    delete tqfModStyles::find(lib.get());
    tqwnd::checkwclosed();
    if (lib) lib->close();
    lib.reset();
    libtest::libfx::TearDown();
  }

  static constexpr int32_t kSide = 64, kBackground = 0x00FF00;
  plugintest::componentfolder folder{{{ZEMRA_SAMPLE_COMPONENTS, "ridu.comp"}}};
  std::unique_ptr<tqappfileStd> lib;
  STYfieldstyles* t = nullptr;
  tqfModStyles* editor = nullptr;
  int32_t line = 0;
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

TEST_F(StyleGridIcon, AComponentStylesIconIsOneCellOfTheStrip) {
  uint32_t cell = 0;
  ASSERT_NE(t->getExtInfo(STYfieldstyles::kExtIcon, line, &cell), 0u) << "the component has an icon in the strip";
  // A header of 20 by 20 at the page's corner: the icon's cell is centred
  // in it, everything right of and below the header keeps its colour.
  theme::fill(dc, qrect{0, 0, kSide - 1, kSide - 1}, kBackground);
  qrect header{0, 0, 19, 19};
  editor->grid()->paintFixedCell(dc, &header, line + 1, tqfStyleGrid::kColRow);
  constexpr int32_t kCell = tqfBitmapCache::kCell;
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      if (x <= header.right && y <= header.bottom) continue;
      ASSERT_EQ(GDIgetPixel(dc, x, y) & 0xFFFFFF, static_cast<uint32_t>(kBackground)) << "outside at " << x << "," << y;
    }
  }
  // The cell at its own size: across the header's middle, its left half
  // red then its right half blue (pixels read as 0xBBGGRR); down it, the
  // red the cell's height.
  constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;
  const auto pixel = [&](int32_t x, int32_t y) { return GDIgetPixel(dc, x, y) & 0xFFFFFF; };
  std::string across, down;
  for (int32_t x = 0; x <= header.right; ++x)
    across += pixel(x, header.bottom / 2) == kRed ? 'r' : pixel(x, header.bottom / 2) == kBlue ? 'b' : '.';
  for (int32_t y = 0; y <= header.bottom; ++y) down += pixel(across.find('r'), y) == kRed ? 'r' : '.';
  EXPECT_NE(across.find(std::string(kCell / 2, 'r') + std::string(kCell / 2, 'b')), std::string::npos) << across;
  EXPECT_EQ(std::count(across.begin(), across.end(), 'r') + std::count(across.begin(), across.end(), 'b'), kCell)
      << across;
  EXPECT_EQ(std::count(down.begin(), down.end(), 'r'), kCell) << down;
}

}  // namespace
