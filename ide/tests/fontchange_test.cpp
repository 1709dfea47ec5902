// The change-fonts dialog: a library's window or report tables in the
// grid, a font taken into the current cell, the sets switched with their
// edits kept, OK writing the tables and Cancel leaving them; its picture.

#include <gtest/gtest.h>

#include <string>

#include "ide/fontchange.h"
#include "ide/tests/browserfx.h"
#include "library/fonttab.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"

namespace {

using FontChange = browsertest::ClassBrowser;

std::string stored(tqappfile* lib, const char* table, int entry) {
  GENfontTable t(lib, str255(table, kCsetNative));
  str255 name;
  t.getEntry(entry, name);
  return std::string(name.view());
}

TEST_F(FontChange, AFontTakenIntoACellIsSavedOnOK) {
  ASSERT_EQ(doChangeFonts(lib, false), 0);
  tqfFontChange* d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->report());
  EXPECT_EQ(d->cell(1, 2), "macOS");
  EXPECT_EQ(d->cell(2, 1), "1");
  EXPECT_EQ(d->currow(), 2);
  EXPECT_EQ(d->curcolumn(), 2);
  ASSERT_FALSE(d->fonts().empty());
  const std::string font = d->fonts().front();
  d->setcurrent(4, 5);
  d->takefont(font);
  EXPECT_EQ(d->cell(4, 5), font);
  // The header row and the label column take no font.
  d->setcurrent(1, 3);
  d->takefont(font);
  EXPECT_EQ(d->cell(1, 3), "classic Mac");
  // The report set, asked for the same library, switches this dialog.
  ASSERT_EQ(doChangeFonts(lib, true), 0);
  EXPECT_EQ(tqfFontChange::find(lib), d);
  EXPECT_TRUE(d->report());
  d->setcurrent(2, 2);
  d->takefont(font);
  d->switchTable(false, false);
  EXPECT_EQ(d->cell(4, 5), font) << "the window set keeps its edit";
  d->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  // The grid and the buttons: the installed fonts beside them differ from
  // machine to machine.
  cairo_surface_t* all = d->getwnd()->window()->backbuffer();
  cairo_surface_t* grid = toprows(all, 536, cairo_image_surface_get_height(all));
  EXPECT_TRUE(golden::matches(grid, "font_change", golden::tolerance{8, 40}));
  cairo_surface_destroy(grid);
  d->finish(true);
  EXPECT_EQ(stored(lib, "#UXWFONTS", 2), font);
  EXPECT_EQ(stored(lib, "#MXRFONTS", 0), font);
  delete d;
}

TEST_F(FontChange, CancelLeavesTheTablesAsStored) {
  const std::string before = stored(lib, "#MXWFONTS", 0);
  ASSERT_EQ(doChangeFonts(lib, false), 0);
  tqfFontChange* d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  d->setcurrent(2, 2);
  d->takefont("Nothing Such");
  d->finish(false);
  EXPECT_EQ(stored(lib, "#MXWFONTS", 0), before);
  delete d;
}

}  // namespace
