// The callback tables: their sizes, the slots the host fills and those it
// leaves empty, a second filling that changes nothing, and a few slots
// called as a plug-in calls them, the window slots on windows of the layer.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/clientsettings.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/iface/gmvars.h"
#include "core/tests/charswap.h"
#include "core/text/csetclass.h"
#include "core/text/dates.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "engine/tests/progfolder.h"
#include "platform/bundle.h"
#include "platform/cursor.h"
#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/wndevents.h"
#include "plugins/cbtables.h"
#include "plugins/tests/bundles.h"

namespace {

// A page of 32-bit pixels selected into a screen context, as a component
// draws into; both go with it.
struct drawpage {
  drawpage(int32_t width, int32_t height) : page(GDIcreateBitmap(width, height, 32)) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
  }
  ~drawpage() {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
  }
  drawpage(const drawpage&) = delete;
  drawpage& operator=(const drawpage&) = delete;
  HBITMAP page;
  HDCstruct* dc = nullptr;
};

TEST(CallbackTables, SizesAndFilledSlots) {
  traceClear();
  initCallbacks();
  const struct {
    cbgroup group;
    int slots;
  } sizes[] = {{cbgroup::hwnd, kHWNDslots}, {cbgroup::gdi, kGDIslots},   {cbgroup::fval, kFVALslots},
               {cbgroup::qlist, kQLISTslots}, {cbgroup::bmp, kBMPslots}, {cbgroup::eco, kECOslots},
               {cbgroup::crb, kCRBslots},   {cbgroup::pri, kPRIslots},   {cbgroup::qfile, kQFILEslots},
               {cbgroup::dam, kDAMslots},   {cbgroup::jpi, kJPIslots}};
  for (const auto& s : sizes) {
    EXPECT_EQ(cbslots(s.group), s.slots);
    EXPECT_NE(cbtable(s.group), nullptr);
  }
  // What the host serves, and what it leaves to layers not built.
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndDefWindowProc], nullptr);
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndBeginPaint], nullptr);
  EXPECT_NE(cbtable(cbgroup::gdi)[kGdiFillRect], nullptr);
  EXPECT_EQ(cbtable(cbgroup::gdi)[0], nullptr);
  EXPECT_NE(cbtable(cbgroup::fval)[kFvalConstruct], nullptr);
  EXPECT_EQ(cbtable(cbgroup::hwnd)[kHwndCreateWindow], nullptr);
  // A second filling is traced and changes nothing.
  const void* before = cbtable(cbgroup::fval)[kFvalSetLong];
  initCallbacks();
  EXPECT_EQ(cbtable(cbgroup::fval)[kFvalSetLong], before);
  EXPECT_TRUE(plugtest::traced({"callback tables", "filled already"}));
  traceClear();
}

// The environment's slots for a thread's print destination, the installed
// fonts and the client's date formats, called as a plug-in calls them.
TEST(CallbackTables, DestinationFontsAndDateFormatSlotsServeThePlugIn) {
  initCallbacks();
  EXTcallbacks eco = cbtable(cbgroup::eco);
  using namespace extslot;
  // The destination record the print engine keeps for the calling thread.
  auto parms = reinterpret_cast<EcoGetDeviceParms>(eco[kEcoGetDeviceParms]);
  ASSERT_NE(parms, nullptr);
  std::shared_ptr<void> kept = threadGMvars::current().printdest;
  threadGMvars::current().printdest = std::make_shared<int>(7);
  EXPECT_EQ(parms(nullptr), threadGMvars::current().printdest.get());
  threadGMvars::current().printdest = kept;
  // The installed fonts: a name and a scalable column, a line a font.
  auto fonts = reinterpret_cast<EcoListFonts>(eco[kEcoListFonts]);
  ASSERT_NE(fonts, nullptr);
  short err = 0;
  lsttype list(listVariable, nullptr, 0, 1, err);
  ASSERT_EQ(err, 0);
  fonts(&list, 0);
  EXPECT_EQ(list.colcnt(), 2);
  EXPECT_GT(list.linecnt(), 0);
  fonts(nullptr, 0);
  // A format exchanged by kind and given back; twice restores the first.
  auto exchange = reinterpret_cast<EcoSetDTformat>(eco[kEcoSetDTformat]);
  ASSERT_NE(exchange, nullptr);
  const struct {
    int16_t kind;
    short format;
  } kinds[] = {{0, 0}, {1, 0}, {2, 0}, {6, 1}, {7, 3}, {3, 2}, {4, 2}, {5, 2}, {8, 2}, {-1, 2}};
  for (const auto& k : kinds) {
    str80 was;
    ownclient().getdatefmt(k.format, was);
    str80 mine("D m Y", kCsetNative);
    exchange(mine, k.kind);
    str80 now;
    ownclient().getdatefmt(k.format, now);
    EXPECT_EQ(std::string(now.view()), "D m Y") << k.kind;
    EXPECT_EQ(std::string(mine.view()), std::string(was.view())) << k.kind;
    exchange(mine, k.kind);
    ownclient().getdatefmt(k.format, now);
    EXPECT_EQ(std::string(now.view()), std::string(was.view())) << k.kind;
  }
}

// A module's date written by a format: the format is coded in place, and a
// coded one is used as it is.
TEST(CallbackTables, ADateIsWrittenByAFormatCodedInPlace) {
  initCallbacks();
  auto datestring = reinterpret_cast<extslot::DamGetDateString>(cbtable(cbgroup::dam)[kDamGetDateString]);
  ASSERT_NE(datestring, nullptr);
  datestamptype d{};
  d.year = 2027;
  d.month = 1;
  d.day = 3;
  d.hasdate = 1;
  str255 format("%d/%m/%Y", kCsetNative), text;
  datestring(&d, &format, &text);
  EXPECT_EQ(std::string(text.view()), "03/01/2027");
  EXPECT_NE(std::string(format.view()), "%d/%m/%Y") << "the caller's format is coded";
  str255 again;
  datestring(&d, &format, &again);
  EXPECT_EQ(std::string(again.view()), "03/01/2027");
  datestring(nullptr, &format, &again);  // nothing to write: nothing happens
}

// Drawing through the drawing table as a component draws: primitives reach
// a context of the program's; an address that is no context is passed over.
TEST(CallbackTables, DrawingSlotsDrawIntoTheProgramsContexts) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  drawpage drawing(40, 30);
  HDCstruct* dc = drawing.dc;
  using namespace extslot;
  auto setpixel = reinterpret_cast<DcSetPixel>(gdi[kGdiSetPixel]);
  auto getpixel = reinterpret_cast<DcGetPixel>(gdi[kGdiGetPixel]);
  setpixel(dc, 3, 4, 0x123456);
  EXPECT_EQ(getpixel(dc, 3, 4) & 0xFFFFFF, 0x123456u);
  qrect r{0, 0, 29, 39};
  reinterpret_cast<DcFillShape>(gdi[kGdiFillEllipse])(dc, &r, GDIgetStockBrush(0));
  reinterpret_cast<DcColour>(gdi[kGdiSetBkColor])(dc, 0x00FF00);
  EXPECT_EQ(reinterpret_cast<DcGetColour>(gdi[kGdiGetBkColor])(dc) & 0xFFFFFF, 0x00FF00u);
  int notadc = 0;
  auto* bogus = reinterpret_cast<HDCstruct*>(&notadc);
  setpixel(bogus, 1, 1, 0);
  reinterpret_cast<DcRect>(gdi[kGdiInvertRect])(bogus, &r);
  EXPECT_EQ(getpixel(bogus, 1, 1), 0u);
  EXPECT_EQ(notadc, 0);
}

// Fonts, text, regions and bitmaps through the drawing table: a font the
// program made measures and is selected; a region of a plug-in's fills
// its shape; a bitmap made for a plug-in is drawn; what the program did
// not make is refused.
TEST(CallbackTables, FontRegionAndBitmapSlotsWorkOnWhatTheProgramMade) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  using namespace extslot;
  drawpage drawing(40, 30);
  HBITMAP page = drawing.page;
  HDCstruct* dc = drawing.dc;
  // Fonts and text.
  qfnt spec;
  reinterpret_cast<Qfnt>(gdi[kGdiQfnt])(&spec, 12, 1, 0, 0);
  HFONTstruct* font = reinterpret_cast<CreateFont>(gdi[kGdiCreateFont])(&spec, kStylePlain);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(reinterpret_cast<SelectFont>(gdi[kGdiSelectFont])(dc, font), nullptr);
  uint8_t text[] = "Wide";
  auto width = reinterpret_cast<DcTextWidth>(gdi[kGdiTextWidth]);
  EXPECT_GT(width(dc, text, 4), width(dc, text, 1));
  EXPECT_EQ(width(dc, text, 0), 0);
  EXPECT_GT(reinterpret_cast<FontHeight>(gdi[kGdiFontHeight])(&spec), 0);
  EXPECT_GT(reinterpret_cast<DcFontPart>(gdi[kGdiDcFontPart])(dc, kFontPartAscent), 0);
  EXPECT_EQ(reinterpret_cast<DcFontPart>(gdi[kGdiDcFontPart])(dc, 99), 0) << "no such part";
  qfnt bigger = spec;
  EXPECT_EQ(reinterpret_cast<FontStep>(gdi[kGdiFontIncSize])(&bigger), 1);
  EXPECT_EQ(bigger.size, 13);
  int notafont = 0;
  EXPECT_EQ(reinterpret_cast<SelectFont>(gdi[kGdiSelectFont])(dc, reinterpret_cast<HFONTstruct*>(&notafont)),
            nullptr);
  reinterpret_cast<DeleteFont>(gdi[kGdiDeleteFont])(reinterpret_cast<HFONTstruct*>(&notafont));
  EXPECT_EQ(notafont, 0);
  // A round rectangle region filled: its middle painted, its corner not.
  EXTregion region{};
  reinterpret_cast<void (*)(EXTregion*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
      gdi[kGdiCreateRoundRectRgn])(&region, 0, 0, 20, 20, 16, 16);
  qrect inside{8, 8, 11, 11}, outside{30, 30, 31, 31};
  auto inregion = reinterpret_cast<RectInRegion>(gdi[kGdiRectInRegion]);
  EXPECT_EQ(inregion(&region, &inside), 1);
  EXPECT_EQ(inregion(&region, &outside), 0);
  qrect all{0, 0, 29, 39};
  GDIfillRect(dc, &all, GDIgetStockBrush(0));
  const uint32_t white = GDIgetPixel(dc, 10, 10) & 0xFFFFFF;
  reinterpret_cast<DcRegionBrush>(gdi[kGdiFillRgn])(dc, &region, GDIgetStockBrush(4));
  EXPECT_NE(GDIgetPixel(dc, 10, 10) & 0xFFFFFF, white);
  EXPECT_EQ(GDIgetPixel(dc, 0, 0) & 0xFFFFFF, white) << "the corner lies outside the round rectangle";
  std::free(region.points);
  // A bitmap made for the plug-in is drawn; the program's own page is not
  // the plug-in's to draw or delete.
  HBITMAP made = reinterpret_cast<CreateBitmap>(gdi[kGdiCreateBitmap])(4, 4, 32, dc);
  ASSERT_NE(made, nullptr);
  qrect src{0, 0, 3, 3}, dst{0, 0, 3, 3};
  auto drawbitmap = reinterpret_cast<DrawBitmap>(gdi[kGdiDrawBitmap]);
  EXPECT_EQ(drawbitmap(dc, page, nullptr, &src, &dst, 0), 0);
  EXPECT_EQ(reinterpret_cast<CreateBitmap>(gdi[kGdiCreateBitmap])(0, 4, 32, dc), nullptr);
  reinterpret_cast<DeleteBitmap>(gdi[kGdiDeleteBitmap])(page);
  EXPECT_EQ(GDIgetPixel(dc, 0, 0) & 0xFFFFFF, white) << "the page is still there";
  reinterpret_cast<DeleteBitmap>(gdi[kGdiDeleteBitmap])(made);
  reinterpret_cast<DeleteFont>(gdi[kGdiDeleteFont])(font);
}

// Text in a text style record, justified and boxed; highlighted,
// masked and alpha bitmaps and their conversions. What the plug-in hands
// back must be the program's: a request naming no library of the
// program's, or the program's own page as an image, draws nothing.
TEST(CallbackTables, TextBoxJustifiedTextAndBitmapSlots) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  using namespace extslot;
  drawpage drawing(60, 30);
  HBITMAP page = drawing.page;
  HDCstruct* dc = drawing.dc;
  // The page white (a solid brush paints in the text colour), then black
  // text.
  qrect all{0, 0, 29, 59};
  auto clear = [&] {
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
    GDIsetTextColor(dc, 0);
  };
  clear();
  const uint32_t white = GDIgetPixel(dc, 5, 5) & 0xFFFFFF;
  ASSERT_EQ(white, 0xFFFFFFu);
  // A text style record measures as its font selected into a context.
  GDItextSpecStruct spec;
  reinterpret_cast<Qfnt>(gdi[kGdiQfnt])(&spec.font, 12, 1, 0, 0);
  HFONTstruct* font = reinterpret_cast<CreateFont>(gdi[kGdiCreateFont])(&spec.font, kStylePlain);
  reinterpret_cast<SelectFont>(gdi[kGdiSelectFont])(dc, font);
  uint8_t word[] = "Wide";
  auto specwidth = reinterpret_cast<SpecTextWidth>(gdi[kGdiSpecTextWidth]);
  EXPECT_EQ(specwidth(word, 4, &spec), reinterpret_cast<DcTextWidth>(gdi[kGdiTextWidth])(dc, word, 4));
  EXPECT_EQ(specwidth(word, 4, nullptr), 0);
  EXPECT_GT(reinterpret_cast<SpecCharWidth>(gdi[kGdiSpecCharWidth])('W', &spec), 0);
  // Highlighted text: the call with a highlight text colour draws as the
  // one without (the layer's highlight has its own text colour).
  ASSERT_NE(gdi[kGdiHiliteTextStartEx], nullptr);
  auto highlighted = [&](bool withcolour) {
    clear();
    qrect r{0, 0, 20, 40};
    if (withcolour)
      reinterpret_cast<HiliteTextStartEx>(gdi[kGdiHiliteTextStartEx])(dc, &r, 0, 0xFF0000);
    else
      reinterpret_cast<HiliteTextStart>(gdi[kGdiHiliteTextStart])(dc, &r, 0);
    GDIdrawText(dc, 2, 2, word, 4, kJstLeft);
    reinterpret_cast<HiliteTextStart>(gdi[kGdiHiliteTextEnd])(dc, &r, 0);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y <= 20; ++y)
      for (int32_t x = 0; x <= 40; ++x) pixels.push_back(GDIgetPixel(dc, x, y) & 0xFFFFFF);
    return pixels;
  };
  const std::vector<uint32_t> plain = highlighted(false);
  EXPECT_NE(std::count(plain.begin(), plain.end(), white), static_cast<long>(plain.size())) << "something drawn";
  EXPECT_EQ(highlighted(true), plain);
  clear();
  // A text too wide for its box is cut and ends with an ellipsis.
  uint8_t text[64] = "a text much wider than its box";
  int16_t length = 30;
  qrect box{0, 0, 15, 30};
  auto textbox = reinterpret_cast<TextBox>(gdi[kGdiTextBox]);
  EXPECT_EQ(textbox(reinterpret_cast<HDCstruct*>(&length), &box, text, &length, 64, 0, 0), 0);
  EXPECT_EQ(length, 30) << "no context of the program's: nothing changes";
  textbox(dc, &box, text, &length, 64, 0, 0);
  ASSERT_GT(length, 3);
  EXPECT_LT(length, 30);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text) + length - 3, 3), "...");
  // Justified text: drawn for a request of the program's contexts only.
  GDIdrawTextStruct request(dc, 2, 2, word, 4, &spec, nullptr);
  auto drawjst = reinterpret_cast<TextRequest>(gdi[kGdiDrawTextJst]);
  EXPECT_GT(reinterpret_cast<TextRequest>(gdi[kGdiTextWidthJst])(&request), 0);
  GDIdrawTextStruct foreign = request;
  int notalibrary = 0;
  foreign.library = reinterpret_cast<tqappfile*>(&notalibrary);
  drawjst(&foreign);
  auto inked = [&] {
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 60; ++x)
        if ((GDIgetPixel(dc, x, y) & 0xFFFFFF) != white) return true;
    return false;
  };
  EXPECT_FALSE(inked());
  drawjst(&request);
  EXPECT_TRUE(inked());
  clear();
  // The highlight darkens a rectangle (no mask); a mask the program did
  // not make darkens nothing.
  qrect src{0, 0, 9, 9}, dst{0, 0, 9, 9};
  auto hilite = reinterpret_cast<HiliteBitmap>(gdi[kGdiHiliteBitmap]);
  hilite(dc, page, &src, &dst, 0, 1);
  EXPECT_EQ(GDIgetPixel(dc, 5, 5) & 0xFFFFFF, white);
  hilite(dc, nullptr, &src, &dst, 0, 1);
  EXPECT_NE(GDIgetPixel(dc, 5, 5) & 0xFFFFFF, white);
  // A mask of the context's picture is the plug-in's: it draws as a mask
  // and goes back.
  HBITMAP mask = reinterpret_cast<MaskFromBitmap>(gdi[kGdiMaskFromBitmap])(dc, 60, 30, 0xFFFFFF);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(reinterpret_cast<MaskFromBitmap>(gdi[kGdiMaskFromBitmap])(dc, 0, 30, 0xFFFFFF), nullptr);
  // Alpha images and conversions, of bitmaps the plug-in was given only.
  HBITMAP image = reinterpret_cast<CreateBitmapEx>(gdi[kGdiCreateBitmapEx])(10, 10, 32, dc);
  ASSERT_NE(image, nullptr);
  auto drawalpha = reinterpret_cast<DrawAlphaBitmap>(gdi[kGdiDrawAlphaBitmap]);
  EXPECT_EQ(drawalpha(dc, page, &src, &dst, 0), 0);
  EXPECT_NE(drawalpha(dc, image, &src, &dst, 0), 0);
  EXPECT_EQ(reinterpret_cast<HasAlphaSupport>(gdi[kGdiHasAlphaSupport])(), 1);
  auto gray = reinterpret_cast<PixmapConvert>(gdi[kGdiMakeGrayScale]);
  EXPECT_EQ(gray(page), nullptr);
  HBITMAP grayed = gray(image);
  ASSERT_NE(grayed, nullptr);
  auto depth = reinterpret_cast<PixmapConvertDepth>(gdi[kGdiBitmapToPIXMAPDepth]);
  EXPECT_EQ(depth(image, 3), nullptr) << "no bitmap has 3 bits a pixel";
  HBITMAP eight = depth(image, 8);
  ASSERT_NE(eight, nullptr);
  auto drop = reinterpret_cast<DeleteBitmap>(gdi[kGdiDeleteBitmap]);
  for (HBITMAP b : {mask, image, grayed, eight}) drop(b);
  EXPECT_EQ(drawalpha(dc, image, &src, &dst, 0), 0) << "given back: no longer the plug-in's";
  reinterpret_cast<DeleteFont>(gdi[kGdiDeleteFont])(font);
}

// Pens, brushes and screen contexts made for a plug-in are its own to
// select and give back; others' are refused. The option-click procedure
// receives the runs text drawing hands it; colours go to 16-bit records
// and back; a font takes a name.
TEST(CallbackTables, PenBrushScreenAndOptionClickSlots) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  HDCstruct* dc = nullptr;
  reinterpret_cast<void (*)(HDCstruct**, int32_t*)>(gdi[kGdiCreateScreenDC])(&dc, nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP page = GDIcreateBitmap(40, 30, 32);
  GDIselectBitmap(dc, page);
  auto createpen = reinterpret_cast<HPENstruct* (*)(int32_t, uint32_t, uint16_t)>(gdi[kGdiCreatePen2]);
  auto selectpen = reinterpret_cast<HPENstruct* (*)(HDCstruct*, HPENstruct*)>(gdi[kGdiSelectPen]);
  auto deletepen = reinterpret_cast<void (*)(HPENstruct*)>(gdi[kGdiDeletePen]);
  HPENstruct* pen = createpen(2, 0xFF0000, 0);
  ASSERT_NE(pen, nullptr);
  HPENstruct* stock = reinterpret_cast<HPENstruct* (*)(int32_t)>(gdi[kGdiGetStockPen])(0);
  EXPECT_EQ(stock, GDIgetStockPen(0));
  EXPECT_NE(selectpen(dc, pen), nullptr);
  HPENstruct* own = GDIcreatePen(1, 0, 0);
  EXPECT_EQ(selectpen(dc, own), nullptr) << "a pen the plug-in was not given";
  deletepen(own);
  EXPECT_EQ(selectpen(dc, stock), pen) << "the program's pen survived the plug-in's delete";
  GDIdeleteObject(own);
  deletepen(pen);
  auto createbrush = reinterpret_cast<HBRUSHstruct* (*)(uint16_t)>(gdi[kGdiCreateBrush]);
  auto selectbrush = reinterpret_cast<HBRUSHstruct* (*)(HDCstruct*, HBRUSHstruct*)>(gdi[kGdiSelectBrush]);
  HBRUSHstruct* brush = createbrush(0);
  ASSERT_NE(brush, nullptr);
  selectbrush(dc, brush);
  EXPECT_EQ(selectbrush(dc, GDIgetStockBrush(0)), brush);
  reinterpret_cast<void (*)(HBRUSHstruct*)>(gdi[kGdiDeleteBrush])(brush);
  // An option-click procedure that is no bundle's code is not taken (a
  // loaded bundle's is: ProceduresComeOnlyFromALoadedBundlesCode).
  static std::string runs;
  runs.clear();
  using OptionClick = void (*)(HDCstruct*, int32_t, int32_t, uint8_t*, int16_t);
  const OptionClick proc = [](HDCstruct*, int32_t, int32_t, uint8_t* text, int16_t length) {
    runs += std::string(reinterpret_cast<char*>(text), static_cast<size_t>(length)) + ";";
  };
  auto setoptionclick = reinterpret_cast<void (*)(OptionClick, uint8_t)>(gdi[kGdiSetOptionClick]);
  setoptionclick(proc, 1);
  uint8_t word[] = "click";
  GDIdrawText(dc, word, 5);
  EXPECT_FALSE(GDIisOptionClick());
  EXPECT_EQ(runs, "");
  // Colours.
  GDIrgb16 rgb{};
  reinterpret_cast<void (*)(uint32_t, GDIrgb16*)>(gdi[kGdiConvToRGB])(0x00FF8000, &rgb);
  uint32_t back = 0;
  reinterpret_cast<void (*)(GDIrgb16*, uint32_t&)>(gdi[kGdiConvFromRGB])(&rgb, back);
  EXPECT_EQ(back & 0xFFFFFF, 0x00FF8000u & 0xFFFFFF);
  // A font named by the plug-in answers that name.
  qfnt spec;
  reinterpret_cast<extslot::Qfnt>(gdi[kGdiQfnt])(&spec, 12, 1, 0, 0);
  uint8_t name[] = "Serif";
  reinterpret_cast<int16_t (*)(qfnt*, uint8_t*, int16_t)>(gdi[kGdiSetFontName])(&spec, name, 5);
  uint8_t got[64] = {};
  reinterpret_cast<extslot::GetFontName>(gdi[kGdiGetFontName])(&spec, got, 63);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got)), "Serif");
  // A screen context the plug-in did not make is not its to delete.
  HDCstruct* other = nullptr;
  GDIcreateScreenDC(&other);
  reinterpret_cast<void (*)(HDCstruct*, int32_t)>(gdi[kGdiDeleteScreenDC])(other, 0);
  EXPECT_TRUE(GDIisValidDC(other));
  GDIdeleteScreenDC(other);
  GDIselectBitmap(dc, nullptr);
  reinterpret_cast<void (*)(HDCstruct*, int32_t)>(gdi[kGdiDeleteScreenDC])(dc, 0);
  GDIdeleteBitmap(page);
}

// Values through the value table, as the SDK's value wrapper calls it.
TEST(CallbackTables, ValueSlotsWorkOnTheProgramsValues) {
  initCallbacks();
  EXTcallbacks fval = cbtable(cbgroup::fval);
  auto construct = reinterpret_cast<extslot::FvalConstruct>(fval[kFvalConstruct]);
  auto destruct = reinterpret_cast<extslot::FvalDestruct>(fval[kFvalDestruct]);
  auto setlong = reinterpret_cast<extslot::FvalSetLong>(fval[kFvalSetLong]);
  auto getlong = reinterpret_cast<extslot::FvalGetLong>(fval[kFvalGetLong]);
  auto isnull = reinterpret_cast<extslot::FvalTest>(fval[kFvalIsNull]);
  fldval* v = construct();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->gettype(), fftNone);
  setlong(v, 42);
  EXPECT_EQ(getlong(v), 42);
  EXPECT_EQ(v->gettype(), kInteger);
  EXPECT_EQ(isnull(v), 0);
  destruct(v);
}

// Slot i of a table as a function of type F, as a plug-in reads it.
template <class F>
F slotof(EXTcallbacks table, int i) {
  return reinterpret_cast<F>(table[i]);
}

// A plug-in's text is labelled in the program's own set when its bytes
// read the same there, so nothing passes over it again to relabel it; with
// a machine table that moves one of its bytes it stays in the plug-in's
// set and reads as the moved character.
TEST(CallbackTables, APluginsTextIsLabelledInTheSetItsBytesReadIn) {
  initCallbacks();
  EXTcallbacks fval = cbtable(cbgroup::fval);
  auto construct = slotof<extslot::FvalConstruct>(fval, kFvalConstruct);
  auto destruct = slotof<extslot::FvalDestruct>(fval, kFvalDestruct);
  auto setchar = slotof<extslot::FvalSetChar2>(fval, kFvalSetChar2);
  uint8_t text[] = "q\x8E";
  fldval* v = construct();
  setchar(v, text, 2);
  EXPECT_EQ(v->getcset(), kCsetNative);
  switchOnASwap();
  setchar(v, text, 2);
  EXPECT_EQ(v->getcset(), kCsetPlatform);
  str255 s;
  v->getchar(s, 0);
  s.convcset(kCsetNative);
  EXPECT_EQ(std::string(s.view()), "\xE0\x8E");
  ASSERT_EQ(csetclass::initialise(), 0);
  destruct(v);
}

// The slot that begins an appended line hands over the cells of as many
// columns as are asked, in place: filled, they are the new last line. It
// refuses more columns than the list has, and leaves the list as it was.
TEST(CallbackTables, BeginningAnAppendedLineHandsOverItsCells) {
  initCallbacks();
  EXTcallbacks ql = cbtable(cbgroup::qlist);
  auto construct = slotof<extslot::QlistConstruct>(ql, kQlistConstruct);
  auto destruct = slotof<extslot::QlistDestruct>(ql, kQlistDestruct);
  auto begin = slotof<extslot::QlistBeginAppendCells>(ql, kQlistBeginAppendCells);
  auto end = slotof<extslot::QlistEndAppend>(ql, kQlistEndAppend);
  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  finfotype type;
  type.type = kInteger;
  list.addcol(0, type, nullptr);
  type.type = kCharacter;
  type.length = 20;
  list.addcol(0, type, nullptr);
  qlist* q = construct(&list);
  ASSERT_NE(q, nullptr);
  fldval* cells[3] = {};
  EXPECT_NE(begin(q, cells, 3), 0);
  EXPECT_EQ(list.linecnt(), 0);
  for (int32_t line = 1; line <= 2; ++line) {
    ASSERT_EQ(begin(q, cells, 2), 0);
    ASSERT_NE(cells[0], nullptr);
    ASSERT_NE(cells[1], nullptr);
    cells[0]->setlong(line * 7);
    cells[1]->setchar(str255(line == 1 ? "one" : "two", kCsetNative), 0);
    EXPECT_EQ(end(q), line);
  }
  ASSERT_EQ(list.linecnt(), 2);
  for (int32_t line = 1; line <= 2; ++line) {
    fldval* a = nullptr;
    fldval* b = nullptr;
    list.getcvalp(line, 1, a, 0);
    list.getcvalp(line, 2, b, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getlong(), line * 7);
    str255 s;
    b->getchar(s, 0);
    EXPECT_EQ(std::string(s.view()), line == 1 ? "one" : "two");
  }
  destruct(q);
}

// The binary pointer slot lends the bytes of a value held in its own
// handle: the same bytes as a copy gives, at the same place on a second
// call; an empty value lends none, nor does a value that reads its bytes
// from a row.
TEST(CallbackTables, TheBinaryPointerSlotLendsTheValuesOwnBytes) {
  initCallbacks();
  EXTcallbacks fval = cbtable(cbgroup::fval);
  auto construct = slotof<extslot::FvalConstruct>(fval, kFvalConstruct);
  auto destruct = slotof<extslot::FvalDestruct>(fval, kFvalDestruct);
  auto setbinary = slotof<extslot::FvalSetBinary>(fval, kFvalSetBinary);
  auto getbinary = slotof<extslot::FvalGetBinary>(fval, kFvalGetBinary);
  auto getptr = slotof<extslot::FvalGetBinaryPtr>(fval, kFvalGetBinaryPtr);
  ASSERT_NE(getptr, nullptr);
  for (const int32_t size : {0, 3, 70000}) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    fldval* v = construct();
    setbinary(v, kBinary, bytes.data(), size, 0);
    if (size > 0) {
      EXPECT_EQ(v->getkind(), fvHandle) << size;
    }
    int32_t n = -1, again = -1;
    const uint8_t* p = getptr(v, n);
    EXPECT_EQ(getptr(v, again), p) << size;
    EXPECT_EQ(again, n) << size;
    std::vector<uint8_t> copy(static_cast<size_t>(size) + 1);
    int32_t copied = 0;
    getbinary(v, size + 1, copy.data(), copied);
    ASSERT_EQ(n, copied) << size;
    if (size == 0) EXPECT_EQ(p, nullptr);
    else EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), p)) << size;
    destruct(v);
  }
  short err = 1;
  crbtype row(err);
  ASSERT_EQ(err, 0);
  row.extendfcnt(1);
  crbfld field;
  row.getCrbFld(1, field);
  field.type = kCharacter;
  row.setCrbFld(1, field);
  const uchar text[] = "in the row";
  fldval stored;
  stored.setbinary(kCharacter, text, sizeof text - 1, 0);
  row.putfval(1, stored);
  row.recunset(0, 0);
  fldval* inrow = construct();
  inrow->settocrb(kCharacter, 0, &row, 1);
  std::vector<uint8_t> copy(sizeof text);
  int32_t copied = 0;
  getbinary(inrow, static_cast<int32_t>(copy.size()), copy.data(), copied);
  ASSERT_EQ(copied, static_cast<int32_t>(sizeof text - 1));
  int32_t n = -1;
  EXPECT_EQ(getptr(inrow, n), nullptr);
  EXPECT_EQ(n, 0);
  destruct(inrow);
}

// A plug-in reads the program's number characters as one-token
// calculations (token 45, the item number high byte first): items 3 to 6
// are the decimal point, the thousands, parameter and name separators.
TEST(CallbackTables, ALocalisationItemCalculationGivesTheNumberCharacter) {
  initCallbacks();
  auto eval = slotof<extslot::FvalEvalCalculation>(cbtable(cbgroup::fval), kFvalEvalCalculation);
  ASSERT_NE(eval, nullptr);
  // The calculation is worked out in the thread's transaction.
  struct current {
    current() { threadDMvars::current().currtrans = &trans; }
    ~current() { threadDMvars::current().currtrans = saved; }
    tqtrans trans;
    tqtrans* const saved = threadDMvars::current().currtrans;
  } during;
  const struct {
    uint8_t item;
    uchar expected;
  } cases[] = {{3, dpch}, {4, coch}, {5, fsch}, {6, sepch}};
  for (const auto& c : cases) {
    fldval calc;
    const uchar tokens[] = {45, 0, c.item};
    calc.setbinary(fftCalculation, tokens, sizeof tokens, 255);
    fldval* answer = eval(&calc, nullptr, 0, nullptr);
    ASSERT_NE(answer, nullptr) << int(c.item);
    str255 text;
    answer->getchar(text, 0);
    ASSERT_EQ(text.len(), 1) << int(c.item);
    EXPECT_EQ(text[1], c.expected) << int(c.item);
  }
}

// A window of the layer with its default handling (which lets every
// position change pass).
struct plainproc : WNDprocClass {
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long) override {
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};

// A window of the layer on a platform window of 100 x 100 pixels, and a
// visible child of it at (10, 10), 10 x 10 pixels.
struct layerwindows {
  layerwindows() {
    qrect all{0, 0, 99, 99};
    root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
    qrect at{10, 10, 19, 19};
    child = doCreateWindow(root, nullptr, kWSchild | kWSvisible, 0, &proc, &at, nullptr);
  }
  ~layerwindows() { WNDdestroyWindow(root); }
  layerwindows(const layerwindows&) = delete;
  layerwindows& operator=(const layerwindows&) = delete;
  plainproc proc;
  OSwindow os{qrect{0, 0, 99, 99}, 0};
  HWNDstruct* root = nullptr;
  HWNDstruct* child = nullptr;
};

// The window slots are the window layer's calls, a plug-in's rectangles in
// its client coordinates with the last row and column included; a window
// that is gone is answered as none.
TEST(CallbackTables, WindowSlotsActOnTheLayersWindows) {
  initCallbacks();
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  auto show = reinterpret_cast<extslot::ShowWindow>(hwnd[kHwndShowWindow]);
  auto move = reinterpret_cast<extslot::MoveWindow>(hwnd[kHwndMoveWindow]);
  auto windowrect = reinterpret_cast<extslot::GetWindowRect>(hwnd[kHwndGetWindowRect]);
  auto clientrect = reinterpret_cast<extslot::GetWindowRect>(hwnd[kHwndGetClientRect]);
  auto parent = reinterpret_cast<extslot::GetParent>(hwnd[kHwndGetParent]);
  auto getlong = reinterpret_cast<extslot::GetWindowLong>(hwnd[kHwndGetWindowLong]);
  auto destroy = reinterpret_cast<extslot::DestroyWindow>(hwnd[kHwndDestroyWindow]);
  ASSERT_NE(show, nullptr);
  ASSERT_NE(move, nullptr);
  ASSERT_NE(hwnd[kHwndInvalidateRect], nullptr);
  constexpr int32_t kStyleLong = -16;
  plainproc proc;
  OSwindow os(qrect{0, 0, 99, 99}, 0);
  qrect all{0, 0, 99, 99};
  HWNDstruct* root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
  qrect at{10, 10, 19, 19};
  HWNDstruct* w = doCreateWindow(root, nullptr, kWSchild | kWSvisible, 0, &proc, &at, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(parent(w), root);
  move(w, 5, 6, 30, 20, 0);
  qrect r;
  windowrect(w, &r);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.left, 5);
  clientrect(w, &r);
  EXPECT_EQ(r.bottom, 19);
  EXPECT_EQ(r.right, 29);
  EXPECT_NE(static_cast<uint32_t>(getlong(w, kStyleLong)) & kWSvisible, 0u);
  // Scroll bars, points mapped, capture and the next window of a parent,
  // on the layer's windows; an address that is no window is passed over.
  reinterpret_cast<void (*)(HWNDstruct*, int16_t, int32_t, int32_t, int32_t, uint8_t)>(hwnd[kHwndSetScrollRange])(
      w, 1, 0, 50, 10, 0);
  reinterpret_cast<void (*)(HWNDstruct*, int16_t, int32_t, uint8_t)>(hwnd[kHwndSetScrollPos])(w, 1, 25, 0);
  int32_t lo = -1, hi = -1, page = -1, pos = -1;
  auto range = reinterpret_cast<void (*)(HWNDstruct*, int16_t, int32_t*, int32_t*, int32_t*)>(hwnd[kHwndGetScrollRange]);
  range(w, 1, &lo, &hi, &page);
  reinterpret_cast<void (*)(HWNDstruct*, int16_t, int32_t*)>(hwnd[kHwndGetScrollPos])(w, 1, &pos);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(pos, 25);
  int notawindow = 0;
  auto* bogus = reinterpret_cast<HWNDstruct*>(&notawindow);
  range(bogus, 1, &lo, &hi, &page);
  EXPECT_EQ(hi, 0);
  qpoint p{0, 0};
  reinterpret_cast<void (*)(HWNDstruct*, HWNDstruct*, qpoint*)>(hwnd[kHwndMapWindowPoint])(w, root, &p);
  EXPECT_EQ(p.h, 5);
  EXPECT_EQ(p.v, 6);
  auto hascapture = reinterpret_cast<uint8_t (*)(HWNDstruct*, uint32_t)>(hwnd[kHwndHasCapture]);
  // A plug-in's mouse capture is 1: the layer's mouse capture.
  reinterpret_cast<void (*)(HWNDstruct*, uint32_t)>(hwnd[kHwndSetCapture])(w, 1);
  EXPECT_EQ(hascapture(w, 1), 1);
  EXPECT_TRUE(WNDhasCapture(w, kCaptureMouse));
  EXPECT_FALSE(WNDhasCapture(w, kCaptureKey));
  reinterpret_cast<void (*)(uint32_t)>(hwnd[kHwndReleaseCapture])(1);
  EXPECT_EQ(hascapture(w, 1), 0);
  EXPECT_EQ(reinterpret_cast<HWNDstruct* (*)(HWNDstruct*, HWNDstruct*)>(hwnd[kHwndSetParent])(bogus, root), nullptr);
  EXPECT_EQ(reinterpret_cast<int32_t (*)(HWNDstruct*)>(hwnd[kHwndBringWindowToTop])(bogus), 0);
  show(w, 0);
  EXPECT_EQ(static_cast<uint32_t>(getlong(w, kStyleLong)) & kWSvisible, 0u);
  destroy(w);
  EXPECT_EQ(parent(w), nullptr);
  clientrect(w, &r);
  EXPECT_EQ(r.right, 0);
  WNDdestroyWindow(root);
}

}  // namespace

namespace {

// Records a plug-in hands in are copied and checked; window components take
// no procedure object but the parent's; cursors are standard ones or made.
TEST(CallbackTables, WindowSlotsCopyWhatAPluginHandsIn) {
  initCallbacks();
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  plainproc proc, other;
  OSwindow os(qrect{0, 0, 99, 99}, 0);
  qrect all{0, 0, 99, 99};
  HWNDstruct* root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
  qrect at{10, 10, 39, 39};
  HWNDstruct* w = doCreateWindow(root, nullptr, kWSchild | kWSvisible, 0, &proc, &at, nullptr);
  int notawindow = 0;
  auto* bogus = reinterpret_cast<HWNDstruct*>(&notawindow);

  WNDwindowPosStruct pos;
  pos.hwnd = w;
  pos.x = 3;
  pos.y = 4;
  pos.cx = 20;
  pos.cy = 10;
  auto posex = reinterpret_cast<int32_t (*)(WNDwindowPosStruct*)>(hwnd[kHwndSetWindowPosEx]);
  posex(&pos);
  qrect r;
  WNDgetWindowRect(w, &r);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 4);
  pos.hwnd = bogus;
  EXPECT_EQ(posex(&pos), 0);
  EXPECT_EQ(posex(nullptr), 0);

  // A border set is read back as set; inset and inflated it is the same box.
  constexpr int16_t kPlainBorder = 1;
  WNDborderStruct in(kPlainBorder, WNDborderPen{2, 0, 0x112233, 0});
  EXPECT_EQ(reinterpret_cast<uint8_t (*)(HWNDstruct*, WNDborderStruct*, uint8_t)>(hwnd[kHwndSetBorderSpec])(w, &in, 0),
            1);
  WNDborderStruct out;
  reinterpret_cast<int32_t (*)(HWNDstruct*, WNDborderStruct*)>(hwnd[kHwndGetBorderSpec])(w, &out);
  EXPECT_EQ(out.style, kPlainBorder);
  EXPECT_EQ(+out.pen.colour, 0x112233u);
  using BorderRect = void (*)(HWNDstruct*, qrect*, WNDborderStruct*);
  qrect box{0, 0, 19, 19};
  reinterpret_cast<BorderRect>(hwnd[kHwndInsetBorderRect])(w, &box, &in);
  EXPECT_GT(box.left, 0);
  reinterpret_cast<BorderRect>(hwnd[kHwndInflateBorderRect])(w, &box, &in);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 19);
  reinterpret_cast<BorderRect>(hwnd[kHwndInsetBorderRect])(bogus, &box, &in);
  EXPECT_EQ(box.left, 0);
  WNDminMaxInfo info;
  info.maxtrackh = -7;
  reinterpret_cast<void (*)(HWNDstruct*, WNDminMaxInfo*)>(hwnd[kHwndGetMinMaxInfo])(bogus, &info);
  EXPECT_EQ(info.maxtrackh, -7);

  // Components: none, or the parent's own procedure object.
  using AddAt = HWNDstruct* (*)(HWNDstruct*, uint32_t, uint32_t, uint32_t, WNDprocClass*, qrect*, WNDborderStruct*);
  auto addat = reinterpret_cast<AddAt>(hwnd[kHwndAddWindowComponent2]);
  qrect place{0, 0, 9, 9};
  EXPECT_EQ(addat(w, kCompOrdinary, kWSchild, 0, &other, &place, nullptr), nullptr);
  EXPECT_EQ(addat(bogus, kCompOrdinary, kWSchild, 0, nullptr, &place, nullptr), nullptr);
  HWNDstruct* c = addat(w, kCompOrdinary, kWSchild, 0, &proc, &place, &in);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(WNDgetParent(c), w);

  // Cursors: a standard number is set, an address the program never made
  // is not.
  auto setwc = reinterpret_cast<void (*)(HWNDstruct*, GDIcursor*)>(hwnd[kHwndSetWindowCursor]);
  auto getwc = reinterpret_cast<GDIcursor* (*)(HWNDstruct*)>(hwnd[kHwndGetWindowCursor]);
  auto* ibeam = reinterpret_cast<GDIcursor*>(stdcursor::kIBeam);
  setwc(w, ibeam);
  EXPECT_EQ(getwc(w), ibeam);
  setwc(w, reinterpret_cast<GDIcursor*>(&notawindow));
  EXPECT_EQ(getwc(w), ibeam);
  auto setc = reinterpret_cast<GDIcursor* (*)(GDIcursor*)>(hwnd[kHwndSetCursor]);
  auto getc = reinterpret_cast<GDIcursor* (*)()>(hwnd[kHwndGetCursor]);
  setc(ibeam);
  EXPECT_EQ(getc(), ibeam);
  setc(reinterpret_cast<GDIcursor*>(&notawindow));
  EXPECT_EQ(getc(), ibeam);
  setc(reinterpret_cast<GDIcursor*>(kCursorArrow));
  EXPECT_EQ(reinterpret_cast<uint8_t (*)(HWNDstruct*, uint32_t)>(hwnd[kHwndKillTimer])(bogus, 1), 0);
  WNDdestroyWindow(root);
}

// The test bundle's procedures and procedure objects, loaded from a bundle
// of a program folder of the test's own.
struct testbundle {
  testbundle() : prog("procs") {
    plugtest::makebundle(prog.dir, 0, "p.comp", "alpha", nullptr);
    loaded = bundle.create((prog.dir / "components" / "p.comp").string()) && bundle.loadexecutable();
  }
  // The bundle's procedure or object `which` (its entry hands them out).
  void* at(uintptr_t which) const {
    auto entry = reinterpret_cast<EXTentryproc>(bundle.symbol("testentry"));
    return entry ? reinterpret_cast<void*>(entry(nullptr, kTestProcedures, which, 0, nullptr)) : nullptr;
  }
  int calls() const { return static_cast<int>(reinterpret_cast<intptr_t>(at(0))); }
  // Gives back an object that at(6) made, in the bundle's own code.
  void drop(void* object) const {
    auto entry = reinterpret_cast<EXTentryproc>(bundle.symbol("testentry"));
    if (entry) entry(nullptr, kTestProcedures, kDropObject, reinterpret_cast<intptr_t>(object), nullptr);
  }
  static constexpr uint32_t kTestProcedures = 0x7E0000;
  static constexpr uintptr_t kDropObject = 99;
  enginetest::progfolder prog;
  qbundle bundle;
  bool loaded = false;
};

// Procedures and procedure objects are taken only from a loaded bundle's
// code, and none is called once its bundle is let go of: a timer then
// ends, the cursor question goes back to the program's procedure and the
// option click ends. A platform window is taken only when it is a live one.
TEST(CallbackTables, ProceduresComeOnlyFromALoadedBundlesCode) {
  initCallbacks();
  WND_init();  // timers fire through the layer's events
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  auto tb = std::make_unique<testbundle>();
  ASSERT_TRUE(tb->loaded) << tb->bundle.lasterror();
  void* timerproc = tb->at(1);
  void* eachchild = tb->at(2);
  void* maysetcursor = tb->at(3);
  void* optionclick = tb->at(4);
  void* staticobject = tb->at(5);
  void* heapobject = tb->at(6);
  int local = 0;
  plainproc proc, loose;
  // What counts as a bundle's code and as an object of a bundle's class.
  EXPECT_TRUE(qbundle::isbundlecode(timerproc));
  const struct {
    const void* address;
    bool code, object;
  } cases[] = {{timerproc, true, false},
               {staticobject, false, true},
               {heapobject, false, true},
               {reinterpret_cast<const void*>(&initCallbacks), false, false},
               {&proc, false, false},
               {&local, false, false},
               {reinterpret_cast<const void*>(uintptr_t{16}), false, false},
               {nullptr, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(qbundle::isbundlecode(c.address), c.code) << c.address;
    EXPECT_EQ(qbundle::isbundleobject(c.address), c.object) << c.address;
  }

  OSwindow os(qrect{0, 0, 99, 99}, 0);
  qrect all{0, 0, 99, 99};
  HWNDstruct* root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
  qrect at{10, 10, 39, 39};
  HWNDstruct* w = doCreateWindow(root, nullptr, kWSchild | kWSvisible, 0, &proc, &at, nullptr);
  ASSERT_NE(w, nullptr);
  int calls = tb->calls();

  // A window's procedure object: a bundle's, or one a live window has.
  using SetProc = WNDprocClass* (*)(HWNDstruct*, WNDprocClass*);
  auto setproc = reinterpret_cast<SetProc>(hwnd[kHwndSetProcInst]);
  EXPECT_EQ(setproc(w, &loose), &proc) << "refused: the one it has";
  EXPECT_EQ(setproc(w, reinterpret_cast<WNDprocClass*>(&local)), &proc);
  EXPECT_EQ(WNDgetProcInst(w), &proc);
  EXPECT_EQ(setproc(w, static_cast<WNDprocClass*>(heapobject)), &proc);
  WNDsendMessage(w, kWMtimer, 0, 0);
  EXPECT_GT(tb->calls(), calls) << "the bundle's object got the message";
  EXPECT_EQ(setproc(w, &proc), heapobject) << "the root's own is a live window's";
  tb->drop(heapobject);

  // Walking the children.
  using Enum = uchar (*)(HWNDstruct*, uchar (*)(HWNDstruct*, unsigned long), uintptr_t);
  auto enumchildren = reinterpret_cast<Enum>(hwnd[kHwndEnumChildWindows]);
  calls = tb->calls();
  EXPECT_EQ(enumchildren(root, reinterpret_cast<uchar (*)(HWNDstruct*, unsigned long)>(eachchild), 0), 1);
  EXPECT_EQ(tb->calls(), calls + 1);
  static int programcalls = 0;
  auto programs = [](HWNDstruct*, unsigned long) -> uchar { return static_cast<uchar>(++programcalls); };
  EXPECT_EQ(enumchildren(root, programs, 0), 0);
  EXPECT_EQ(programcalls, 0);

  // Timers with a procedure: the bundle's is called through the program.
  using SetTimer = uint32_t (*)(HWNDstruct*, uint32_t, uint32_t, WNDtimerProc);
  auto settimer = reinterpret_cast<SetTimer>(hwnd[kHwndSetTimer]);
  auto killtimer = reinterpret_cast<uint8_t (*)(HWNDstruct*, uint32_t)>(hwnd[kHwndKillTimer]);
  constexpr uint32_t kTimer = 7, kPeriodMs = 5;
  EXPECT_EQ(settimer(w, kTimer, kPeriodMs, [](HWNDstruct*, unsigned, unsigned, unsigned long) {}), 0u);
  ASSERT_EQ(settimer(w, kTimer, kPeriodMs, reinterpret_cast<WNDtimerProc>(timerproc)), kTimer);
  const uint32_t loosetimer = settimer(nullptr, 0, kPeriodMs, reinterpret_cast<WNDtimerProc>(timerproc));
  EXPECT_NE(loosetimer, 0u);
  calls = tb->calls();
  for (int i = 0; i < 100 && tb->calls() < calls + 2; ++i) {
    SDL_Delay(kPeriodMs);
    wndevents::dispatchEvents(0);
  }
  EXPECT_GE(tb->calls(), calls + 2) << "both timers fired";
  EXPECT_EQ(killtimer(nullptr, loosetimer), 1);
  EXPECT_EQ(killtimer(nullptr, loosetimer), 0) << "gone";

  // The cursor question: the bundle's procedure says no.
  using Hook = uchar (*)();
  auto setcanset = reinterpret_cast<Hook (*)(Hook)>(hwnd[kHwndSetCanSetCursorProc]);
  const Hook programhook = WNDcanSetCursor;
  EXPECT_EQ(setcanset([]() -> uchar { return 0; }), programhook) << "refused";
  EXPECT_EQ(WNDcanSetCursor, programhook);
  EXPECT_EQ(setcanset(reinterpret_cast<Hook>(maysetcursor)), programhook);
  doSetCursor(kCursorArrow);
  EXPECT_EQ(doSetCursor(stdcursor::kIBeam), kCursorArrow);
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "the bundle's procedure said no";
  EXPECT_EQ(setcanset(programhook), reinterpret_cast<Hook>(maysetcursor));
  EXPECT_EQ(WNDcanSetCursor, programhook);
  setcanset(reinterpret_cast<Hook>(maysetcursor));

  // The option click.
  using OptionClick = void (*)(HDCstruct*, int32_t, int32_t, uint8_t*, int16_t);
  auto setoptionclick = reinterpret_cast<void (*)(OptionClick, uint8_t)>(gdi[kGdiSetOptionClick]);
  drawpage page(20, 20);
  uint8_t word[] = "click";
  setoptionclick(reinterpret_cast<OptionClick>(optionclick), 1);
  calls = tb->calls();
  GDIdrawText(page.dc, word, 5);
  EXPECT_EQ(tb->calls(), calls + 1);

  // The platform window of a tree: a live one, or none.
  auto settop = reinterpret_cast<void (*)(HWNDstruct*, void*)>(hwnd[kHwndSetTopLevelParent]);
  OSwindow second(qrect{0, 0, 49, 49}, 0);
  settop(root, &local);
  EXPECT_EQ(os.tree ? os.tree->root : nullptr, root);
  settop(root, &second);
  EXPECT_EQ(second.tree ? second.tree->root : nullptr, root);
  settop(root, &os);

  // The bundle let go of: nothing of it is called.
  tb.reset();
  EXPECT_FALSE(qbundle::isbundlecode(timerproc));
  for (int i = 0; i < 10; ++i) {
    SDL_Delay(kPeriodMs);
    wndevents::dispatchEvents(0);
  }
  EXPECT_EQ(killtimer(w, kTimer), 0) << "the timer ended when its procedure went";
  EXPECT_EQ(doSetCursor(stdcursor::kIBeam), kCursorArrow);
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam) << "the program's own procedure answers again";
  EXPECT_EQ(WNDcanSetCursor, programhook);
  GDIsetOptionClick(nullptr, true);
  setoptionclick(nullptr, 1);
  GDIsetOptionClick(nullptr, false);
  WNDdestroyWindow(root);
}

// The platform's details and the update region reach a plug-in copied
// into its own records.
TEST(CallbackTables, PlatformDetailsAreCopiedIntoThePluginsRecords) {
  initCallbacks();
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  plainproc proc;
  OSwindow os(qrect{0, 0, 99, 99}, 0);
  qrect all{0, 0, 99, 99};
  HWNDstruct* root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
  auto getos = reinterpret_cast<int32_t (*)(HWNDstruct*, int32_t, intptr_t)>(hwnd[kHwndGetOS]);
  auto param = [](void* p) { return reinterpret_cast<intptr_t>(p); };
  void* window = nullptr;
  EXPECT_EQ(getos(root, 0x10000, param(&window)), 1);
  EXPECT_EQ(window, &os);
  int32_t version = 0;
  EXPECT_EQ(getos(root, 0x40000, param(&version)), 1);
  EXPECT_EQ(version, 1);
  WNDeventRecord event;
  EXPECT_EQ(getos(root, 0x20000, param(&event)), 1);
  EXPECT_EQ(getos(root, 0x10000, 0), 0) << "nowhere to put it";
  EXPECT_EQ(getos(root, 0x90000, param(&version)), 0) << "no such question";
  int notawindow = 0;
  EXPECT_EQ(getos(reinterpret_cast<HWNDstruct*>(&notawindow), 0x40000, param(&version)), 0);
  // A restriction given and taken away; the window's region as bounds.
  qrect restrict{0, 0, 9, 9};
  EXPECT_EQ(getos(root, 0x70000, param(&restrict)), 1);
  EXPECT_EQ(getos(root, 0x70000, 0), 1);
  EXTregion region{};
  EXPECT_EQ(getos(root, 0x30000 | kRgnClient, param(&region)), 1);
  EXPECT_EQ(region.kind, kRegionRound);
  EXPECT_EQ(region.right, 99);
  EXPECT_EQ(region.cornerWidth, 0);
  // Outside painting there is no update region.
  region.kind = kRegionRound;
  reinterpret_cast<void (*)(HWNDstruct*, EXTregion*)>(hwnd[kHwndGetUpdateRgn])(root, &region);
  EXPECT_EQ(region.kind, kRegionEmpty);
  WNDdestroyWindow(root);
}

// The platform's picture and colour shared data of a pixmap: nothing made
// of nothing, and a pixmap the program did not make is refused.
TEST(CallbackTables, PictureSlotsRefuseWhatIsNoPicture) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  auto tosys = reinterpret_cast<uint8_t (*)(uint8_t*, int32_t, qHandleInfo***)>(gdi[kGdiConvToSysPict]);
  qHandleInfo** h = reinterpret_cast<qHandleInfo**>(&h);
  uint8_t junk[4] = {1, 2, 3, 4};
  EXPECT_EQ(tosys(junk, 0, &h), 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(tosys(nullptr, 4, &h), 0);
  auto toshared = reinterpret_cast<uint8_t (*)(HPIXMAPstruct*, fldval*)>(gdi[kGdiBitmapToColorShared]);
  fldval picture;
  HPIXMAPstruct* foreign = GDIcreateHPIXMAP(4, 4, 32);
  EXPECT_EQ(toshared(foreign, &picture), 0);
  EXPECT_TRUE(picture.isempty());
  auto* made = reinterpret_cast<HPIXMAPstruct* (*)(int32_t, int32_t, int32_t)>(gdi[kGdiCreateHPIXMAP])(4, 4, 32);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(toshared(made, &picture), 1);
  EXPECT_EQ(picture.gettype(), kPicture);
  reinterpret_cast<void (*)(HPIXMAPstruct*)>(gdi[kGdiDeleteHPIXMAP])(made);
  GDIdeleteHPIXMAP(foreign);
}

// A plug-in's name made a full path in a folder: a bare name and a colon
// path relative to the folder go after the folder's path; a path from the
// root stays; a folder the file layer does not know leaves the name.
// The caret slots: a window's caret goes only with its own window, and
// the caret of whichever window has it goes at once.
TEST(CallbackTables, TheCaretGoesWithItsWindowOrAtOnce) {
  initCallbacks();
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  auto create = reinterpret_cast<void (*)(HWNDstruct*, int32_t, int32_t)>(hwnd[kHwndCreateCaret]);
  auto destroyOf = reinterpret_cast<void (*)(HWNDstruct*)>(hwnd[kHwndDestroyCaret1]);
  auto destroyAny = reinterpret_cast<void (*)()>(hwnd[kHwndDestroyCaret2]);
  ASSERT_NE(destroyOf, nullptr);
  ASSERT_NE(destroyAny, nullptr);
  layerwindows windows;
  HWNDstruct* const root = windows.root;
  HWNDstruct* const w = windows.child;
  create(w, 1, 8);
  ASSERT_EQ(WNDcaretWindow(), w);
  int notawindow = 0;
  destroyOf(reinterpret_cast<HWNDstruct*>(&notawindow));
  destroyOf(root);
  EXPECT_EQ(WNDcaretWindow(), w) << "another window's caret stays";
  destroyOf(w);
  EXPECT_EQ(WNDcaretWindow(), nullptr);
  create(w, 1, 8);
  destroyAny();
  EXPECT_EQ(WNDcaretWindow(), nullptr);
}

// A file's resources: this platform's files have none, and nothing opens.
TEST(CallbackTables, AFilesResourcesDoNotOpen) {
  initCallbacks();
  auto open = reinterpret_cast<extslot::FileOpen>(cbtable(cbgroup::qfile)[kFileOpenResources]);
  ASSERT_NE(open, nullptr);
  const std::string dir = maketempdir("cbres");
  const std::string path = dir + "/data.bin";
  std::FILE* made = std::fopen(path.c_str(), "wb");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  qfile f;
  str255 name(path.c_str(), kCsetPlatform);
  EXPECT_EQ(open(&f, name, 1, 0), 1201);
  EXPECT_FALSE(f.isopen());
  EXPECT_NE(open(nullptr, name, 1, 0), 0);
  std::remove(path.c_str());
  std::remove(dir.c_str());
}

TEST(CallbackTables, AFileNameIsMadeFullInItsFolder) {
  initCallbacks();
  using namespace extslot;
  auto fullname = reinterpret_cast<FileFullName>(cbtable(cbgroup::qfile)[kFileFullName]);
  ASSERT_NE(fullname, nullptr);
  const std::string dir = maketempdir("cbfull");
  ASSERT_FALSE(dir.empty());
  const filevref_struct folder = qfile::getVrefFromPath(dir);
  const struct {
    const char* given;
    std::string full;
  } cases[] = {{"notes.txt", dir + "/notes.txt"}, {":sub:notes.txt", dir + "/sub/notes.txt"},
               {"/etc/hosts", "/etc/hosts"}};
  for (const auto& c : cases) {
    str255 name(c.given, kCsetNative);
    fullname(name, folder);
    name.convcset(kCsetPlatform);
    EXPECT_EQ(std::string(name.view()), c.full) << c.given;
  }
  str255 kept("notes.txt", kCsetNative);
  fullname(kept, filevref_struct{1234567, 77});
  kept.convcset(kCsetNative);
  EXPECT_EQ(std::string(kept.view()), "notes.txt");
  std::remove(dir.c_str());
}

}  // namespace
