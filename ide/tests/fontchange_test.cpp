// The change-fonts dialog: a library's window or report tables in the
// grid, a font taken into the current cell, the sets switched with their
// edits kept, OK writing the tables and Cancel leaving them; its picture.

#include <gtest/gtest.h>

#include <string>

#include "ide/fontchange.h"
#include "ide/tqffmtref.h"
#include "library/classdir.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/menufakefx.h"
#include "core/data/qlist.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "platform/fonts.h"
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

// A table's class made read-only or writable while the dialog shows it:
// the dialog is prepared again, its current cell in the first column that
// may be edited.
TEST_F(FontChange, ATablesReadOnlyChangePreparesTheDialogAgain) {
  ASSERT_EQ(doChangeFonts(lib, false), 0);
  tqfFontChange* d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  d->finish(true);  // the window set's tables become classes
  delete d;
  int32_t first = 0;
  fmtty type = 0;
  ASSERT_TRUE(lib->find(str255("#MXWFONTS", kCsetNative), first, type, 1, 1));
  // Under version control a class not checked out is read-only.
  fldval setting;
  setting.setlong(1);
  ASSERT_EQ(lib->setmisc(40, setting, 1), 0);
  ASSERT_EQ(doChangeFonts(lib, false), 0);
  d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->editable(2));
  EXPECT_EQ(d->currow(), 1);
  EXPECT_EQ(d->curcolumn(), 2);
  auto* std = dynamic_cast<tqappfileStd*>(lib);
  ASSERT_NE(std, nullptr);
  ASSERT_EQ(classdir(std).setflag(first, classdir(std).getflag(first) | 0x20), 0);
  gSetReadOnlyClassFlagInDesignWindows(fmtref{lib, first});
  EXPECT_TRUE(d->editable(2));
  EXPECT_EQ(d->currow(), 2);
  EXPECT_EQ(d->curcolumn(), 2);
  // Another library's class of the same number leaves the dialog as it is.
  d->setcurrent(3, 2);
  gSetReadOnlyClassFlagInDesignWindows(fmtref{host.get(), first});
  EXPECT_EQ(d->currow(), 3);
  d->finish(false);
  delete d;
}

// A rectangle as text, to compare and show.
std::string text(const qrect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

// The fonts listfonts gives for a set (the printer's for reports).
std::vector<std::string> installed(bool report) {
  std::vector<std::string> out;
  qlist fonts;
  if (listfonts(fonts, report, false, false, false) == 0)
    for (int32_t line = 1; line <= fonts.linecnt(); ++line) {
      fldval v;
      fonts.getcval(line, 1, kCharacter, 0, v);
      str255 name;
      v.getchar(name, 0);
      out.emplace_back(name.view());
    }
  fonts = qnil;
  return out;
}

TEST_F(FontChange, TheFontListFollowsTheSetAndTheWindowKeepsItsPlace) {
  ASSERT_EQ(doChangeFonts(lib, true), 0);
  tqfFontChange* d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fonts(), installed(true));
  d->switchTable(false, false);
  EXPECT_EQ(d->fonts(), installed(false));
  // Its context menu's line keeps the window's place for the next dialog.
  d->getwnd()->setwrect(qrect{120, 90, 120 + 420, 90 + 800}, 1);
  qrect placed;
  d->getwnd()->getwrect(placed);
  idetest::menufake menus;
  fldmenuservice* was = setfldmenuservice(&menus);
  menus.pick = 1012;
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint at{5, 5};
  EXPECT_TRUE(d->mouse(d->hwnd(), kWMrButtonDown, &none, &at, 1));
  setfldmenuservice(was);
  EXPECT_EQ(menus.title, 21110);
  qrect kept;
  CFGgetConfigRect(static_cast<CFGgroup>(40), kept);
  EXPECT_EQ(text(kept), text(placed));
  d->finish(false);
  delete d;
  ASSERT_EQ(doChangeFonts(lib, false), 0);
  d = tqfFontChange::find(lib);
  ASSERT_NE(d, nullptr);
  qrect again;
  d->getwnd()->getwrect(again);
  EXPECT_EQ(text(again), text(placed));
  d->finish(false);
  delete d;
  CFGsetConfigRect(static_cast<CFGgroup>(40), qrect{0, 0, 0, 0});
}

}  // namespace
