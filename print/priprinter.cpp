// The printer device (1): a job's pages drawn into one PDF or PostScript
// document, a file of the page setup's or a PDF printed on the page
// setup's printer through CUPS when the document ends; and lines of text
// sent to the printer outside a job.

#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cupsdests.h"
#include "platform/fontcache.h"
#include "platform/gdicolor.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/textdraw.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/pridoc.h"
#include "print/pridriver.h"
#include "print/prijob.h"
#include "print/pristore.h"
#include "print/pritextdev.h"

namespace {

// The font of text sent to the printer outside a job.
constexpr int kPrinterTextFont = 4;

// The one document of every printer device object.
struct printerDocument {
  std::unique_ptr<PRIdocument> doc;
  PRIpageSetup setup;    // the setup it began with
  std::string spool;     // the file handed to the printer (output 1)
  std::string title;
};
printerDocument& shared() {
  static printerDocument d;
  return d;
}

// A file for the PDF that goes to the printer.
std::string spoolFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/zemra-print-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::string();
  close(fd);
  return path;
}

// Hands the finished spool file to the setup's printer (its default
// printer when it names none) and removes it.
uint32_t printSpool(const printerDocument& d) {
  std::string error;
  // The pages carry their paper and scale already: the job takes the
  // print settings (copies and resolution).
  const int32_t id =
      CUPSprintFile(std::string(d.setup.printer.view()), d.spool, d.title, PRIprintSettings(d.setup), error);
  unlink(d.spool.c_str());
  return id > 0 ? 0 : iPRIsetSysError(EIO);
}

}  // namespace

PRIoutputPrinter::PRIoutputPrinter() {
  mDevice = kDevPrinter;
  mFlags = static_cast<uchar>((mFlags & ~(kKeepsPages | kCharDevice | kMustBeOpen)) | kPaged | kAvailable |
                              kCanOpen | kAcceptsText);
}

PRIoutputPrinter::~PRIoutputPrinter() {
  if (!(mFlags & kClosed)) close();
}

bool PRIoutputPrinter::isDeviceOpen() { return shared().doc != nullptr; }

uint32_t PRIoutputPrinter::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutput::open(job, dest)) return err;
  if (!isDeviceOpen()) {
    if (const uint32_t err = openDevice(dest)) {
      PRIoutput::close();
      return err;
    }
    mOpenedDocument = true;
  }
  return 0;
}

uint32_t PRIoutputPrinter::close() {
  if (mFlags & kClosed) return 0;
  uint32_t err = PRIoutput::close();
  if (mOpenedDocument && isDeviceOpen()) {
    const uint32_t closed = closeDevice();
    if (err == 0) err = closed;
  }
  mOpenedDocument = false;
  return err;
}

uint32_t PRIoutputPrinter::openDevice(PRIdestParmStruct* dest) {
  printerDocument& d = shared();
  if (d.doc != nullptr) return kPriErrDeviceBusy;
  PRIopen();
  PRIpageSetup* current = nullptr;
  if (dest != nullptr && dest->mPageSetup != nullptr) {
    d.setup = *dest->mPageSetup;
  } else if (mJob != nullptr && !mJob->setups.empty()) {
    // A job's document: its first page's setup.
    d.setup = mJob->setups.front();
  } else if (PRIgetPageSetup(nullptr, current) == 0 && current != nullptr) {
    d.setup = *current;
    PRIdestroyPageSetup(current);
  } else {
    d.setup = PRIpageSetup();
  }
  // The title in UTF-8, as the document's metadata and the print server
  // take it.
  d.title = mJob != nullptr && mJob->title != nullptr ? PRIospath(mJob->title->view()) : std::string();
  // Driver information that holds nothing cannot print.
  if (d.setup.drv.signature != kDrvCarb) {
    PRIclose();
    return kPriErrBadDriver;
  }
  std::string path;
  if (d.setup.output == kOutPdf || d.setup.output == kOutPostScript) {
    path = PRIdocumentPath(d.setup);
    d.spool.clear();
  } else {
    // The printer's own resolution; files are drawn at the default one.
    ixPRIsetDriverRes(d.setup);
    path = d.spool = spoolFile();
    if (path.empty()) {
      PRIclose();
      return iPRIsetSysError(errno);
    }
  }
  auto doc = std::make_unique<PRIdocument>(path, d.setup.output == kOutPostScript ? kOutPostScript : kOutPdf,
                                           d.title, d.spool.empty() ? kPriDocDpi : d.setup.drv.hres);
  if (const uint32_t err = doc->status()) {
    if (!d.spool.empty()) unlink(d.spool.c_str());
    PRIclose();
    return err;
  }
  d.doc = std::move(doc);
  return 0;
}

uint32_t PRIoutputPrinter::closeDevice() {
  printerDocument& d = shared();
  if (d.doc == nullptr) return kPriErrDeviceBusy;
  closePage();
  uint32_t err = d.doc->finish();
  const bool printed = d.doc->pages() > 0;
  d.doc.reset();
  if (!d.spool.empty()) {
    if (err == 0 && printed)
      err = printSpool(d);
    else
      unlink(d.spool.c_str());
    d.spool.clear();
  }
  PRIclose();
  return err;
}

uint32_t PRIoutputPrinter::openPage(const qprirect& paper, const qprirect& printable) {
  PRIdocument* doc = shared().doc.get();
  if (doc == nullptr) return kPriErrDeviceBusy;
  if (doc->pageOpen()) return 0;
  mHdc = doc->beginPage(paper, printable);
  if (mHdc == nullptr) return doc->status() != 0 ? doc->status() : kPriErrCancel;
  return 0;
}

uint32_t PRIoutputPrinter::closePage() {
  PRIdocument* doc = shared().doc.get();
  mHdc = nullptr;
  return doc != nullptr ? doc->endPage() : 0;
}

uint32_t PRIoutputPrinter::addPage(const qpripage* page) {
  PRIpageStruct info;
  info.page = *page;
  if (const uint32_t err = iPRIgetPageInfo(mJob, &info)) return err;
  uint32_t err = openPage(info.paper, info.printable);
  if (err == 0) err = drawPage(page);
  const uint32_t closed = closePage();
  return err != 0 ? err : closed;
}

uint32_t PRIoutputPrinter::sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  PRIdocument* doc = shared().doc.get();
  if (doc == nullptr) return kPriErrNotOpenDevice;
  int32_t paperdims[4], printabledims[4];
  xPRIgetPaperDimensions(&shared().setup, paperdims, printabledims);
  const qprirect paper(paperdims[0], paperdims[1], paperdims[2], paperdims[3]);
  const qprirect printable(printabledims[0], printabledims[1], printabledims[2], printabledims[3]);
  uint32_t err = 0;
  if (!doc->pageOpen()) {
    if ((err = openPage(paper, printable)) != 0) return err;
    mTextX = mTextY = 0;
  }
  const qfnt spec = xFONTstandardFont(kPrinterTextFont);
  HFONTstruct* font = GDIcreateDcFont(&spec, 0, mHdc);
  HFONTstruct* old = GDIselectObject(mHdc, font);
  const int32_t line = GDIfontHeight(mHdc, 0);
  const int32_t bottom = PRIconvToDC(mHdc, printable.height(), true);
  if (length > 0 && mTextY + line >= bottom) {
    GDIselectObject(mHdc, old);
    err = closePage();
    if (err == 0) err = openPage(paper, printable);
    mTextX = mTextY = 0;
    if (err != 0) {
      xFONTdeleteObject(font);
      return err;
    }
    old = GDIselectObject(mHdc, font);
  }
  if (length > 0) {
    const auto n = static_cast<int16_t>(std::min<int32_t>(length, INT16_MAX));
    GDIsetTextColor(mHdc, 0x000000);
    GDIdrawText(mHdc, mTextX, mTextY, text, n, kJstLeft);
    mTextX += GDItextWidth(mHdc, text, n);
  }
  GDIselectObject(mHdc, old);
  xFONTdeleteObject(font);
  if (formfeed) return closePage();
  if (endofline) {
    mTextY += line;
    mTextX = 0;
  }
  return 0;
}

uint32_t PRIoutputPrinter::drawText(PRIobjectStruct* object) {
  const uint32_t err = PRIoutputHDC::drawText(object);
  if (err != 0 || object->value == nullptr || mHdc == nullptr) return err;
  PRIdocument* doc = shared().doc.get();
  if (doc == nullptr) return 0;
  const std::string text = PRIobjectText(object);
  if (PRIisLinkText(text)) doc->link(PRIconvRectToDC(mHdc, object->pos.rect), text);
  return 0;
}

namespace {

// The resolution objects marked for off-screen drawing are drawn at first.
constexpr int32_t kScreenDpi = 72;

bool istext(const PRIobjectStruct& object) {
  return object.kind == kPriText || object.kind == kPriPageCount || object.kind == kPriExternal;
}

}  // namespace

uint32_t PRIoutputPrinter::drawObject(PRIobjectStruct* object, qprirect* clip) {
  if (!(object->flags1 & PRIobjectStruct::k1Offscreen) || object->kind == kPriLine || mHdc == nullptr ||
      !GDIisValidDC(mHdc))
    return PRIoutputHDC::drawObject(object, clip);
  const qprirect& r = object->pos.rect;
  const qrect printer = PRIconvRectToDC(mHdc, r);
  const int32_t w = std::max(1, sPRIconvTo(r.width(), kScreenDpi)), h = std::max(1, sPRIconvTo(r.height(), kScreenDpi));
  // Text becomes a bitmap at the screen's resolution on white; anything
  // else a picture recorded at that resolution, replayed at the printer's.
  const bool bitmap = istext(*object);
  cairo_surface_t* screen = nullptr;
  if (bitmap) {
    screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  } else {
    const cairo_rectangle_t extents{0, 0, static_cast<double>(w), static_cast<double>(h)};
    screen = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    GDIsetSurfaceExtent(screen, w, h);
  }
  HDCstruct* drawn = GDIcreateSurfaceDC(kHDCprint, screen);
  GDIsetDeviceDPI(drawn, kScreenDpi, kScreenDpi);
  if (bitmap) {
    const qrect all{0, 0, h - 1, w - 1};
    GDIfillRect(drawn, &all, GDIgetStockBrush(0));
  }
  // The object moved to the origin, clipped to itself.
  PRIobjectStruct moved = *object;
  moved.pos.rect.offset(-r.left, -r.top);
  qprirect own = moved.pos.rect;
  HDCstruct* printerdc = mHdc;
  mHdc = drawn;
  const uint32_t err = PRIoutputHDC::drawObject(&moved, &own);
  mHdc = printerdc;
  GDIdeleteSurfaceDC(drawn);
  cairo_surface_flush(screen);
  if (err == 0) {
    if (clip != nullptr) {
      const qrect c = PRIconvRectToDC(mHdc, *clip);
      GDIsetClipRect(mHdc, &c);
    }
    mHdc->doCheckCGContext();
    cairo_t* cr = mHdc->cr;
    cairo_save(cr);
    cairo_translate(cr, printer.left, printer.top);
    cairo_scale(cr, static_cast<double>(printer.right - printer.left + 1) / w,
                static_cast<double>(printer.bottom - printer.top + 1) / h);
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    mHdc->noteChange();
  }
  cairo_surface_destroy(screen);
  return err;
}

uint32_t PRIoutputPrinter::drawLine(PRIobjectStruct* object) {
  const int16_t pattern = object->border.penpattern;
  if (!(object->flags1 & PRIobjectStruct::k1Offscreen) || pattern == 0 || pattern == 1 || mHdc == nullptr)
    return PRIoutputHDC::drawLine(object);
  constexpr int32_t kPointUnits = 353;
  constexpr int32_t kPointsPerInch = 72;
  const qprirect& r = object->pos.rect;
  const int32_t dot = PRIconvToDC(mHdc, kPointUnits, false);
  // The extents in points; the longer one is the major axis.
  const int32_t wide = r.right - r.left + 1, high = r.bottom - r.top + 1;
  const int32_t dx = wide * kPointsPerInch / kPriUnitsPerInch, dy = high * kPointsPerInch / kPriUnitsPerInch;
  const int32_t m = std::max(std::abs(dx), std::abs(dy));
  if (m == 0 || dot <= 0) return 0;
  const int32_t major = std::abs(dx) >= std::abs(dy) ? wide : high;
  const int32_t count = PRIconvToDC(mHdc, std::abs(major) / dot, false);
  const uint8_t* bits = GDIpattern(pattern);
  const uint8_t mask = bits != nullptr ? bits[0] : 0xFF;
  const int32_t x0 = PRIconvToDC(mHdc, r.left, false), y0 = PRIconvToDC(mHdc, r.top, true);
  GDIsetTextColor(mHdc, GDIresolveColor(object->border.pencolour));
  for (int32_t i = 0; i < count; ++i) {
    if (!((mask >> (7 - i % 8)) & 1)) continue;
    const int32_t x = (dx / 2 + i * dx) / m * dot + x0, y = (dy / 2 + i * dy) / m * dot + y0;
    const qrect square{y, x, y + dot - 1, x + dot - 1};
    GDIfillRect(mHdc, &square, GDIgetStockBrush(0));
  }
  return 0;
}
