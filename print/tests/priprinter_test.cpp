// The printer device writing PDF and PostScript files: pages rendered back
// by poppler match the drawing device's pages, the text is text in an
// embedded font, each page takes its own paper, text sent outside a job
// breaks its pages, and files that cannot be made leave nothing open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/tests/tempdir.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/pridoc.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tests/pdfcheck.h"

namespace {

using namespace pdfcheck;

constexpr int32_t kInch = kPriUnitsPerInch;

// A job's owner: gives page 2 another setup as it starts.
class quietOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    auto* page = static_cast<PRIpageStruct*>(lparam);
    if (message == kPriMsgStartPage && second != nullptr && page != nullptr && page->page.v == 2)
      return static_cast<int32_t>(PRIchangeJobPageSetup(job, second, page));
    return 0;
  }
  const PRIpageSetup* second = nullptr;
};

class PrinterDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    PRIopen();
    dir = maketempdir("priprinter");
    ASSERT_FALSE(dir.empty());
    title.set("Quarterly figures", kCsetNative);
    setup.output = kOutPdf;
    setup.outputfile.set((dir + "/out.pdf").c_str(), kCsetNative);
  }
  void TearDown() override {
    if (job != nullptr) PRIkillJob(job);
    if (PRIisDeviceOpen(kDevPrinter)) PRIcloseDevice(kDevPrinter);
    std::filesystem::remove_all(dir);
    PRIclose();
  }
  uint32_t start() {
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevPrinter;
    dest.mPageSetup = &setup;
    PRIparmStruct parms;
    parms.dest = &dest;
    parms.title = &title;
    parms.owner = &owner;
    const uint32_t err = PRIstartJob(&parms);
    job = parms.job;
    return err;
  }
  uint32_t end() {
    const uint32_t err = PRIendJob(job);
    job = nullptr;
    return err;
  }
  uint32_t add(PRIobjectStruct o, int16_t page = 1) {
    o.pos.page = qpripage{1, page};
    return PRIaddObject(job, &o);
  }
  static PRIobjectStruct box(int32_t kind, const qprirect& r) {
    PRIobjectStruct o;
    o.kind = kind;
    o.pos = qpripos(kPosPrintable, qpripage{1, 1}, r);
    o.fillpattern = 15;
    o.border.penpattern = 15;
    return o;
  }
  static PRIobjectStruct text(const char* s, const qprirect& r, fldval& v) {
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o = box(kPriText, r);
    o.value = &v;
    o.spec.font.size = 14;
    return o;
  }
  std::string pdf() const { return dir + "/out.pdf"; }

  std::string dir;
  PRIpageSetup setup;
  PRIdestParmStruct dest;
  str255 title;
  PRIjobStruct* job = nullptr;
  quietOwner owner;
};

// A page of text, a filled box, a frame, a thick line, a hairline and a
// picture: the
// PDF rendered at 72 dpi has the drawing device's dark pixels where the
// drawing device has them at 72 dpi, its text is text, its font embedded
// and its title the job's.
TEST_F(PrinterDevice, PdfPageMatchesTheDrawingDevicesPage) {
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval v1, v2, pict;
  ASSERT_EQ(add(text("Sales by region", qprirect(0, 0, 4 * kInch, kInch / 3), v1)), 0u);
  ASSERT_EQ(add(text("North 1,204.50", qprirect(kInch, kInch, 4 * kInch, kInch + kInch / 3), v2)), 0u);
  PRIobjectStruct fill = box(kPriRect, qprirect(kInch / 2, 2 * kInch, 2 * kInch, 3 * kInch));
  fill.fillpattern = 0;
  fill.fillfore = 0x000000;
  ASSERT_EQ(add(fill), 0u);
  PRIobjectStruct frame = box(kPriRect, qprirect(3 * kInch, 2 * kInch, 5 * kInch, 3 * kInch));
  frame.border.penpattern = 0;
  frame.border.penwidth = 2;
  ASSERT_EQ(add(frame), 0u);
  PRIobjectStruct line = box(kPriLine, qprirect(0, 4 * kInch, 6 * kInch, 4 * kInch));
  line.border.penpattern = 0;
  line.border.penwidth = 3;
  ASSERT_EQ(add(line), 0u);
  // A hairline: one dot of the printer.
  PRIobjectStruct hair = box(kPriLine, qprirect(0, 4 * kInch + kInch / 2, 6 * kInch, 4 * kInch + kInch / 2));
  hair.border.penpattern = 0;
  ASSERT_EQ(add(hair), 0u);
  // A picture of a black square in a white one.
  HBITMAP art = GDIcreateBitmap(40, 40, 32);
  HDCstruct* adc = nullptr;
  GDIcreateScreenDC(&adc);
  GDIselectBitmap(adc, art);
  const qrect all{0, 0, 39, 39}, inner{10, 10, 29, 29};
  GDIsetTextColor(adc, 0xFFFFFF);
  GDIfillRect(adc, &all, GDIgetStockBrush(0));
  GDIsetTextColor(adc, 0x000000);
  GDIfillRect(adc, &inner, GDIgetStockBrush(0));
  adc->syncBitmap();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(GDIbitmapToColorShared(art, bytes, true, GDIgetMacColorTable(8)));
  GDIselectBitmap(adc, nullptr);
  GDIdeleteScreenDC(adc);
  GDIdeleteBitmap(art);
  pict.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  PRIobjectStruct p = box(kPriPicture, qprirect(kInch, 5 * kInch, 3 * kInch - 1, 7 * kInch - 1));
  p.value = &pict;
  ASSERT_EQ(add(p), 0u);

  // The same page through the drawing device into a bitmap at 72 dpi, the
  // paper's top left at its top left.
  PRIpageStruct info;
  info.page = qpripage{1, 1};
  ASSERT_EQ(PRIgetPageInfo(job, &info), 0u);
  const int32_t w = PRIconvToScreen(info.paper.width()), h = PRIconvToScreen(info.paper.height());
  HBITMAP screen = GDIcreateBitmap(w, h, 32);
  HDCstruct* sdc = nullptr;
  GDIcreateScreenDC(&sdc);
  GDIselectBitmap(sdc, screen);
  const qrect sall{0, 0, h - 1, w - 1};
  GDIsetTextColor(sdc, 0xFFFFFF);
  GDIfillRect(sdc, &sall, GDIgetStockBrush(0));
  GDIsetDeviceDPI(sdc, 72, 72);
  GDIsetPortOrigin(sdc, -PRIconvToScreen(info.printable.left), -PRIconvToScreen(info.printable.top));
  PRIoutputHDC drawing;
  drawing.mJob = job;
  drawing.mHdc = sdc;
  const qpripage first{1, 1};
  ASSERT_EQ(drawing.drawPage(&first), 0u);
  drawing.mJob = nullptr;
  grey reference;
  reference.w = w;
  reference.h = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = GDIgetPixel(sdc, x - PRIconvToScreen(info.printable.left), y - PRIconvToScreen(info.printable.top));
      reference.px.push_back(static_cast<uint8_t>(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3));
    }
  GDIselectBitmap(sdc, nullptr);
  GDIdeleteScreenDC(sdc);
  GDIdeleteBitmap(screen);

  ASSERT_EQ(end(), 0u);
  EXPECT_FALSE(PRIisDeviceOpen(kDevPrinter)) << "the job's document ends with the job";
  ASSERT_EQ(slurp(pdf()).substr(0, 5), "%PDF-");
  const grey page = renderPdf(pdf(), 1, 72);
  ASSERT_EQ(page.w, w);
  ASSERT_EQ(page.h, h);
  EXPECT_GT(darkCount(reference), 10000) << "the boxes, the line, the picture and the texts";
  EXPECT_GT(covered(reference, page), 0.97);
  EXPECT_GT(covered(page, reference), 0.97);
  // The picture's white border stays white, its black middle black.
  const int32_t px = PRIconvToScreen(info.printable.left + kInch), py = PRIconvToScreen(info.printable.top + 5 * kInch);
  EXPECT_FALSE(page.dark(px + 10, py + 10));
  EXPECT_TRUE(page.dark(px + 72, py + 72));

  EXPECT_NE(run("pdftotext '" + pdf() + "' -").find("North 1,204.50"), std::string::npos);
  const std::string fonts = run("pdffonts '" + pdf() + "'");
  EXPECT_NE(fonts.find("yes yes"), std::string::npos) << fonts;  // embedded, a subset
  EXPECT_NE(run("pdfinfo '" + pdf() + "'").find("Quarterly figures"), std::string::npos);
}

// Every page takes its own paper: letter, then A4 turned to landscape.
// The title's characters beyond ASCII reach the document's metadata.
TEST_F(PrinterDevice, EachPageHasItsOwnPaper) {
  title.set("Caf\x8E", kCsetNative);
  PRIpageSetup a4 = setup;
  ASSERT_TRUE(PRIsetPageSetupItem(&a4, kPagePaper, 9));
  ASSERT_TRUE(PRIsetPageSetupItem(&a4, kPageOrientation, 2));
  owner.second = &a4;
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval v;
  ASSERT_EQ(add(text("one", qprirect(0, 0, kInch, kInch / 3), v)), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  ASSERT_EQ(add(text("two", qprirect(0, 0, kInch, kInch / 3), v), 2), 0u);
  ASSERT_EQ(end(), 0u);
  const std::string pages = run("pdfinfo -f 1 -l 2 '" + pdf() + "'");
  EXPECT_EQ(infoNumber(pages, "Pages:"), 2) << pages;
  EXPECT_NE(pages.find("Page    1 size:  612 x 792 pts"), std::string::npos) << pages;
  EXPECT_NE(pages.find("Page    2 size:  840.6 x 594.575 pts (A4)"), std::string::npos) << pages;
  EXPECT_NE(pages.find("Title:           Café"), std::string::npos) << pages;
}

// A page's setup that sets only some items changes only those: page 2
// turns to landscape and keeps the letter paper of the page before.
TEST_F(PrinterDevice, ASetupOfSomeItemsChangesOnlyThose) {
  PRIpageSetup turned;
  turned.items = 0;
  turned.paper = 9;  // not set, so not taken
  ASSERT_TRUE(PRIsetPageSetupItem(&turned, kPageOrientation, 2));
  owner.second = &turned;
  ASSERT_EQ(start(), 0u);
  fldval v;
  for (int page = 1; page <= 3; ++page) {
    ASSERT_EQ(PRIstartPage(job), 0u);
    ASSERT_EQ(add(text("page", qprirect(0, 0, kInch, kInch / 3), v), static_cast<int16_t>(page)), 0u);
  }
  ASSERT_EQ(end(), 0u);
  const std::string pages = run("pdfinfo -f 1 -l 3 '" + pdf() + "'");
  EXPECT_NE(pages.find("Page    1 size:  612 x 792 pts"), std::string::npos) << pages;
  EXPECT_NE(pages.find("Page    2 size:  792 x 612 pts"), std::string::npos) << pages;
  EXPECT_NE(pages.find("Page    3 size:  792 x 612 pts"), std::string::npos) << pages;
}

// Pages of one paper share their drawing context: what one page leaves
// behind (a clip, a font) does not reach the next, so the same objects
// draw the same on the first page and the third.
TEST_F(PrinterDevice, PagesOfOnePaperDrawAlike) {
  ASSERT_EQ(start(), 0u);
  fldval v;
  for (int16_t p = 1; p <= 3; ++p) {
    ASSERT_EQ(PRIstartPage(job), 0u);
    ASSERT_EQ(add(text("Clipped to a narrow box", qprirect(0, 0, kInch / 2, kInch / 3), v), p), 0u);
    ASSERT_EQ(add(text("Sales by region", qprirect(kInch, kInch, 4 * kInch, kInch + kInch / 3), v), p), 0u);
    PRIobjectStruct fill = box(kPriRect, qprirect(kInch / 2, 2 * kInch, 2 * kInch, 3 * kInch));
    fill.fillpattern = 0;
    fill.fillfore = 0x000000;
    ASSERT_EQ(add(fill, p), 0u);
  }
  ASSERT_EQ(end(), 0u);
  const grey first = renderPdf(pdf(), 1, 72), third = renderPdf(pdf(), 3, 72);
  EXPECT_GT(darkCount(first), 1000);
  EXPECT_GT(covered(first, third), 0.999);
  EXPECT_GT(covered(third, first), 0.999);
}

// A dashed line marked for off-screen drawing: squares of one point (8
// dots at 600 dpi) where the pattern's first row (0x88: one in four) is
// set; unmarked, the same pen draws a solid line.
TEST_F(PrinterDevice, DashedLinesAreRowsOfDots) {
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  for (const uchar flags : {PRIobjectStruct::k1Offscreen, uchar{0}}) {
    const int32_t top = flags != 0 ? 4 * kInch : 5 * kInch;
    PRIobjectStruct line = box(kPriLine, qprirect(kInch, top, 3 * kInch - 1, top));
    line.flags1 = flags;
    line.border.penpattern = 7;
    line.border.penwidth = 1;
    ASSERT_EQ(add(line), 0u);
  }
  ASSERT_EQ(end(), 0u);
  const int32_t inset = 10000 * kPriDocDpi / kInch;  // the printable area's left and top
  const int32_t x0 = inset + kPriDocDpi, y0 = inset + 4 * kPriDocDpi;
  const grey dashed = renderPdf(pdf(), 1, kPriDocDpi, x0, y0, 200, 8);
  ASSERT_EQ(dashed.w, 200);
  for (int32_t x : {4, 36, 68}) EXPECT_TRUE(dashed.dark(x, 4)) << x;
  for (int32_t x : {12, 20, 28, 44, 60}) EXPECT_FALSE(dashed.dark(x, 4)) << x;
  const grey solid = renderPdf(pdf(), 1, kPriDocDpi, x0, y0 + kPriDocDpi, 200, 8);
  int32_t inked = 0;
  for (int32_t x = 0; x < 200; ++x)
    for (int32_t y = 0; y < 8; ++y) inked += solid.dark(x, y) ? 1 : 0;
  EXPECT_GT(inked, 100) << "the unmarked line is drawn with its pen";
}

// Objects marked for off-screen drawing: a text is drawn at the screen's
// resolution into a bitmap (an image in the PDF, no longer text), a box
// into a picture replayed as vectors; both land in their own places.
TEST_F(PrinterDevice, MarkedObjectsAreDrawnAtScreenResolutionFirst) {
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval v1, v2;
  PRIobjectStruct marked = text("Screen words", qprirect(kInch, kInch, 4 * kInch, kInch + kInch / 3), v1);
  marked.flags1 = PRIobjectStruct::k1Offscreen;
  ASSERT_EQ(add(marked), 0u);
  ASSERT_EQ(add(text("Plain words", qprirect(kInch, 2 * kInch, 4 * kInch, 2 * kInch + kInch / 3), v2)), 0u);
  PRIobjectStruct fill = box(kPriRect, qprirect(kInch, 3 * kInch, 2 * kInch, 4 * kInch));
  fill.fillpattern = 0;
  fill.fillfore = 0x000000;
  fill.flags1 = PRIobjectStruct::k1Offscreen;
  ASSERT_EQ(add(fill), 0u);
  ASSERT_EQ(end(), 0u);

  const std::string words = run("pdftotext '" + pdf() + "' -");
  EXPECT_NE(words.find("Plain words"), std::string::npos) << words;
  EXPECT_EQ(words.find("Screen words"), std::string::npos) << words;
  // One image: the marked text's bitmap; the box stays a path.
  const std::string images = run("pdfimages -list '" + pdf() + "'");
  int lines = 0;
  for (char c : images) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 3) << images;  // two heading lines and the image's

  const int32_t inset = 10000 * 72 / kInch;  // the printable area's left and top at 72 dpi
  const grey page = renderPdf(pdf(), 1, 72);
  ASSERT_GT(page.w, 0);
  int32_t inside = 0, below = 0;
  for (int32_t y = inset + 72; y < inset + 72 + 24; ++y)
    for (int32_t x = inset + 72; x < inset + 4 * 72; ++x) inside += page.dark(x, y) ? 1 : 0;
  for (int32_t y = inset + 72 + 26; y < inset + 2 * 72 - 4; ++y)
    for (int32_t x = inset + 72; x < inset + 4 * 72; ++x) below += page.dark(x, y) ? 1 : 0;
  EXPECT_GT(inside, 40) << "the marked text is drawn in its place";
  EXPECT_EQ(below, 0) << "and nowhere below it";
  EXPECT_TRUE(page.dark(inset + 72 + 36, inset + 3 * 72 + 36));
  EXPECT_FALSE(page.dark(inset + 2 * 72 + 6, inset + 3 * 72 + 36));
}

// PostScript when the setup asks for it.
TEST_F(PrinterDevice, PostScriptFile) {
  setup.output = kOutPostScript;
  setup.outputfile.set((dir + "/out.ps").c_str(), kCsetNative);
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval v;
  ASSERT_EQ(add(text("PostScript page", qprirect(0, 0, 3 * kInch, kInch / 3), v)), 0u);
  ASSERT_EQ(end(), 0u);
  EXPECT_EQ(slurp(dir + "/out.ps").substr(0, 4), "%!PS");
}

// One document at a time, which a job joins; a file that cannot be made is an
// operating-system error and leaves the printer closed; the default file.
TEST_F(PrinterDevice, OneDocumentAndFilesThatCannotBeMade) {
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevPrinter;
  dest.mPageSetup = &setup;
  ASSERT_EQ(PRIopenDevice(&dest), 0u);
  EXPECT_TRUE(PRIisDeviceOpen(kDevPrinter));
  EXPECT_EQ(PRIopenDevice(&dest), static_cast<uint32_t>(kPriErrDeviceBusy));
  // A job prints into the open document and leaves it open.
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  fldval v;
  ASSERT_EQ(add(text("joined", qprirect(0, 0, kInch, kInch / 3), v)), 0u);
  ASSERT_EQ(end(), 0u);
  EXPECT_TRUE(PRIisDeviceOpen(kDevPrinter));
  ASSERT_EQ(PRIcloseDevice(kDevPrinter), 0u);
  EXPECT_EQ(infoNumber(run("pdfinfo '" + pdf() + "'"), "Pages:"), 1);
  EXPECT_EQ(PRIcloseDevice(kDevPrinter), static_cast<uint32_t>(kPriErrDeviceBusy));

  // The device opens with the job's first page.
  setup.outputfile.set((dir + "/no/such/folder/out.pdf").c_str(), kCsetNative);
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(PRIstartPage(job), 0u);
  ASSERT_EQ(add(text("lost", qprirect(0, 0, kInch, kInch / 3), v)), 0u);
  EXPECT_EQ(end(), iPRIsetSysError(ENOENT));
  EXPECT_FALSE(PRIisDeviceOpen(kDevPrinter));

  PRIpageSetup fresh;
  fresh.output = kOutPdf;
  EXPECT_EQ(std::filesystem::path(PRIdocumentPath(fresh)).filename(), "output.pdf");
  fresh.output = kOutPostScript;
  EXPECT_EQ(std::filesystem::path(PRIdocumentPath(fresh)).filename(), "output.ps");
}

// Text sent outside a job starts at the top left and starts a new page
// when a line would reach the bottom; a form feed ends the page.
TEST_F(PrinterDevice, TextOutsideAJobBreaksItsPages) {
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevPrinter;
  dest.mPageSetup = &setup;
  ASSERT_EQ(PRIopenDevice(&dest), 0u);
  for (int i = 1; i <= 80; ++i) {
    const std::string line = "line " + std::to_string(i);
    ASSERT_EQ(PRIsendTextToDevice(kDevPrinter, reinterpret_cast<const uchar*>(line.data()),
                                  static_cast<int32_t>(line.size()), 1, 0),
              0u);
  }
  const std::string last = "after the feed";
  ASSERT_EQ(PRIsendTextToDevice(kDevPrinter, nullptr, 0, 0, 1), 0u);
  ASSERT_EQ(PRIsendTextToDevice(kDevPrinter, reinterpret_cast<const uchar*>(last.data()),
                                static_cast<int32_t>(last.size()), 1, 0),
            0u);
  ASSERT_EQ(PRIcloseDevice(kDevPrinter), 0u);
  const std::string info = run("pdfinfo '" + pdf() + "'");
  EXPECT_EQ(infoNumber(info, "Pages:"), 3) << info;
  const std::string page1 = run("pdftotext -f 1 -l 1 '" + pdf() + "' -");
  EXPECT_EQ(page1.rfind("line 1\n", 0), 0u) << "the first line at the top";
  EXPECT_EQ(page1.find("line 80"), std::string::npos);
  EXPECT_NE(run("pdftotext -f 2 -l 2 '" + pdf() + "' -").find("line 80"), std::string::npos);
  EXPECT_EQ(run("pdftotext -f 3 -l 3 '" + pdf() + "' -").rfind("after the feed", 0), 0u);
}

}  // namespace

namespace {

// A PDF has an outline of its pages under the job's title, and a text that
// is a web address becomes a link over its place; plain text does not.
TEST_F(PrinterDevice, PdfOutlineAndLinks) {
  ASSERT_EQ(start(), 0u);
  fldval a, b, c;
  const qprirect line(kInch, kInch, 5 * kInch, kInch + kInch / 4);
  for (int16_t page = 1; page <= 2; ++page) ASSERT_EQ(PRIstartPage(job), 0u);
  ASSERT_EQ(add(text("https://example.org/fruit?kind='apple'", line, a), 1), 0u);
  ASSERT_EQ(add(text("plain text", qprirect(kInch, 2 * kInch, 5 * kInch, 2 * kInch + kInch / 4), b), 1), 0u);
  ASSERT_EQ(add(text("mailto:sales@example.org", line, c), 2), 0u);
  ASSERT_EQ(end(), 0u);
  const std::string xml = pdfcheck::run("pdftohtml -xml -i -stdout '" + pdf() + "' 2>/dev/null");
  // The outline: the title open over "Page 1" and "Page 2".
  const size_t outline = xml.find("<outline>");
  ASSERT_NE(outline, std::string::npos) << xml;
  const size_t titled = xml.find("Quarterly figures", outline);
  EXPECT_NE(titled, std::string::npos);
  EXPECT_NE(xml.find("page=\"1\">Page 1</item>", outline), std::string::npos) << xml.substr(outline, 400);
  EXPECT_NE(xml.find("page=\"2\">Page 2</item>", outline), std::string::npos);
  // The links, with the address as it was (quotes and all).
  EXPECT_NE(xml.find("<a href=\"https://example.org/fruit?kind='apple'\">https://"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<a href=\"mailto:sales@example.org\">mailto:"), std::string::npos);
  EXPECT_EQ(xml.find("href=\"plain"), std::string::npos);
  EXPECT_FALSE(PRIisLinkText("http://"));
  EXPECT_FALSE(PRIisLinkText("https://two words"));
  EXPECT_FALSE(PRIisLinkText("ftp://example.org"));
}

}  // namespace
