// The program's icon file made at build time: every icon id that the
// program's own windows name (toolbars, field types, the component store,
// class lines, the check boxes, the data file browser, find and replace,
// methods by web-service type) is among the built-in icons, and the
// picture manager draws each of them from the built file at 16, 32 and 48
// pixels (a contact sheet of all of them, looked at, is the golden
// picture).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/bmpmanager.h"
#include "fields/fieldicons.h"
#include "fields/tqfcheck.h"
#include "icons/builtin/builtinicons.h"
#include "icons/iconstore.h"
#include "icons/tests/iconfx.h"
#include "ide/compstore.h"
#include "ide/dfbreorg.h"
#include "ide/farlog.h"
#include "ide/workdialog.h"
#include "menus/toolobjres.h"
#include "platform/gdi.h"
#include "platform/tests/golden.h"

namespace {

std::set<int32_t> builtin() {
  std::set<int32_t> ids;
  for (const builtinicons::icon& i : builtinicons::kIcons) EXPECT_TRUE(ids.insert(i.id).second) << "twice: " << i.id;
  return ids;
}

// The ids the program's own tool groups name.
std::set<int32_t> toolicons() {
  std::set<int32_t> ids;
  for (int32_t group : {kGroupStandard, kGroupView, kGroupDesktop, kGroupTools, kGroupDebugger})
    for (const ToolObjResource& tool : readbuiltingroup(group).tools)
      if (tool.icon) ids.insert(tool.icon);
  return ids;
}

constexpr uint32_t kIconNumberBits = 0xFFFF;  // an icon id without its size and kind bits

TEST(BuiltinIcons, EveryIdTheWindowsNameIsBuilt) {
  const std::set<int32_t> ids = builtin();
  std::set<int32_t> named = toolicons();
  EXPECT_GE(named.size(), 20u);
  for (int32_t type = 0; type < 81; type++)
    if (const int32_t id = ICNfieldIconId(type)) named.insert(id);
  // The store's tiles carry their icons with the 16-pixel size in the high bits.
  for (const compStoreEntry& e : compStoreFieldEntries())
    named.insert(static_cast<int32_t>(static_cast<uint32_t>(e.iconid) & kIconNumberBits));
  // Class lines (class types 1 to 13, 32 and 33, and the state icons).
  for (int32_t id = 1700; id <= 1719; id++) named.insert(id);
  named.insert({2196, 1609});
  named.insert({tqfCheck::kDefaultIcon, tqfRadio::kDefaultIcon, 200, 201, 202, 203});
  named.insert({kIconReorgNeeded, kIconReorgAndDictionary, kIconDictionaryOnly, kIconSystemSlot, kIconUserSlot});
  named.insert({1652, 1659, 1662, 1664});  // the data file browser's own
  named.insert({kFALiconSummary, kFALiconReplaced, kFALiconFailure});
  named.insert({tqfWorkDialog::kFirstDefaultIcon, tqfWorkDialog::kSecondDefaultIcon});
  named.insert({1692, 1731, 1712, 2106, 1600});  // methods, orphans, the data grid's way back
  for (int32_t id = 1941; id <= 1949; id++) named.insert(id);  // the print destinations
  for (int32_t id : named) EXPECT_TRUE(ids.count(id)) << "no built-in icon " << id;
}

class BuiltFile : public iconfx::folderfx {};

TEST_F(BuiltFile, ThePictureManagerDrawsEveryIconFromIt) {
  pagedZemraPic* store = gOpenIconFile(ZEMRA_BUILTIN_ICONS);
  ASSERT_NE(store, nullptr) << ZEMRA_BUILTIN_ICONS;
  BMPmanager manager;
  manager.setProgramStore(0, store);
  BMPmanager* was = gBMPmanager;
  gBMPmanager = &manager;
  // A sheet of rows of 24 icons: 16, 32 and 48 pixels of each.
  constexpr int32_t kAcross = 24, kCellW = 100, kCellH = 52;
  const int32_t count = static_cast<int32_t>(std::size(builtinicons::kIcons));
  const int32_t rows = (count + kAcross - 1) / kAcross;
  HPIXMAP sheet = GDIcreateHPIXMAP(kAcross * kCellW, rows * kCellH, 32);
  for (int32_t y = 0; y < sheet->height; y++)
    for (int32_t x = 0; x < sheet->width; x++) GDIsetPixelColour(*sheet, x, y, 0xF0F0F0);
  for (int32_t i = 0; i < count; i++) {
    const int32_t id = builtinicons::kIcons[i].id;
    const int32_t left = (i % kAcross) * kCellW, top = (i / kAcross) * kCellH;
    int32_t x = left + 2;
    for (int32_t size = 1; size <= 3; size++) {
      qrect r{top + 2, x, top + 50, x + 48};
      bool alpha = false;
      gBMPdraw(sheet, gAddBmpSize(static_cast<uint32_t>(id), size), r, 0, 0, false, true, nullptr, &alpha);
      EXPECT_TRUE(alpha) << id;
      const int32_t side = 16 * size;
      EXPECT_EQ(r.right - r.left + 1, side) << id << " at " << side;
      // Something of the icon is drawn in the middle of its square.
      bool drawn = false;
      for (int32_t k = side / 4; k < 3 * side / 4 && !drawn; k++)
        drawn = GDIpixelColour(*sheet, x + k, top + 2 + side / 2) != 0xF0F0F0;
      EXPECT_TRUE(drawn) << id << " at " << side;
      x += side + 2;
    }
  }
  gBMPmanager = was;
  cairo_surface_t* s = cairo_image_surface_create_for_data(sheet->pixels.data(), CAIRO_FORMAT_ARGB32, sheet->width,
                                                           sheet->height, sheet->rowbytes);
  EXPECT_TRUE(golden::matches(s, "builtin_icons", golden::tolerance{8, 400}));
  cairo_surface_destroy(s);
  GDIdeleteHPIXMAP(sheet);
}

}  // namespace
