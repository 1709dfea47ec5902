// The printer device's document: Cairo's PDF and PostScript surfaces over a
// file, pages sized from the paper and drawn through a drawing context.

#include "print/pridoc.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/resources.h"

#include "platform/gdi.h"
#include "platform/qfile.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "print/pritextdev.h"

namespace {

// Turns pages measured in print units into Cairo output streamed to a file that stays open until
// finish. The constructor opens the file and the surface; a page then runs through beginPage,
// drawing on the returned context, and endPage, and finish writes what remains. The first error
// stays in mError and blocks later pages, while mFinished makes finish act once. mKeptDc outlives
// a page, but mHdc is set only while one is open.
constexpr double kPointsPerInch = 72.0;
// "Page $": a page's entry in the outline.
constexpr int32_t kPageOutlineText = 713;

// A short write returns an error that Cairo keeps in the surface's status, which endPage and
// finish read.
cairo_status_t writeFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<FILE*>(closure);
  return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Print units to points.
double points(int32_t units) { return units * kPointsPerInch / kPriUnitsPerInch; }

// Print units to the page's device pixels, rounded half away from zero.
int32_t dots(int32_t units, int32_t dpi) {
  // The product needs 64 bits: at 600 dpi it passes 32 from about 3.6 million units on. Division
  // drops the fraction, so half a divisor is added away from zero first.
  const int64_t v = int64_t{units} * dpi;
  return static_cast<int32_t>((v + (v < 0 ? -kPriUnitsPerInch / 2 : kPriUnitsPerInch / 2)) / kPriUnitsPerInch);
}

}  // namespace

PRIdocument::PRIdocument(const std::string& path, int32_t kind, const std::string& title, int32_t dpi)
    : mKind(kind), mDpi(dpi > 0 ? dpi : kPriDocDpi) {
  mFile = std::fopen(path.c_str(), "wb");
  if (mFile == nullptr) {
    // Being finished from the start keeps beginPage and finish away from the null surface and
    // file.
    mError = iPRIsetSysError(errno);
    mFinished = true;
    return;
  }
  // The first page's size is set when it begins.
  if (kind == kOutPostScript) {
    mSurface = cairo_ps_surface_create_for_stream(writeFile, mFile, 612, 792);
  } else {
    mSurface = cairo_pdf_surface_create_for_stream(writeFile, mFile, 612, 792);
    if (!title.empty()) {
      cairo_pdf_surface_set_metadata(mSurface, CAIRO_PDF_METADATA_TITLE, title.c_str());
      mOutlineRoot = cairo_pdf_surface_add_outline(mSurface, CAIRO_PDF_OUTLINE_ROOT, title.c_str(), "page=1",
                                                   CAIRO_PDF_OUTLINE_FLAG_OPEN);
    }
    cairo_pdf_surface_set_metadata(mSurface, CAIRO_PDF_METADATA_CREATOR, "zemra");
  }
  if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) mError = iPRIsetSysError(EIO);
  // Drawing at the printer's resolution: device pixels of mDpi.
  cairo_surface_set_device_scale(mSurface, kPointsPerInch / mDpi, kPointsPerInch / mDpi);
}

PRIdocument::~PRIdocument() { finish(); }

HDCstruct* PRIdocument::beginPage(const qprirect& paper, const qprirect& printable) {
  if (mError != 0 || mFinished || mHdc != nullptr) return nullptr;
  const double w = points(paper.width()), h = points(paper.height());
  if (mKind == kOutPostScript)
    cairo_ps_surface_set_size(mSurface, w, h);
  else
    cairo_pdf_surface_set_size(mSurface, w, h);
  const int32_t width = dots(paper.width(), mDpi), height = dots(paper.height(), mDpi);
  // Only a change of size in dots replaces the kept context, and no page can be using it, since an
  // open page returned above.
  if (mKeptDc != nullptr && (width != mKeptWidth || height != mKeptHeight)) dropContext();
  if (mKeptDc == nullptr) {
    GDIsetSurfaceExtent(mSurface, width, height);
    mKeptDc = GDIcreateSurfaceDC(kHDCprint, mSurface);
    GDIsetDeviceDPI(mKeptDc, mDpi, mDpi);
    mKeptWidth = width;
    mKeptHeight = height;
  }
  HDCstruct* dc = mKeptDc;
  // A kept context may still hold the clip of the page before.
  GDIclearClip(dc);
  // Objects arrive in printable-area coordinates.
  GDIsetPortOrigin(dc, -dots(printable.left - paper.left, mDpi), -dots(printable.top - paper.top, mDpi));
  mHdc = dc;
  return dc;
}

void PRIdocument::dropContext() {
  if (mKeptDc != nullptr) GDIprCloseDoc(mKeptDc);
  mKeptDc = nullptr;
}

// Without an open page this does nothing and returns 0 even after an error, so finish can call it
// unasked and reads mError itself.
uint32_t PRIdocument::endPage() {
  if (mHdc == nullptr) return 0;
  mHdc = nullptr;
  cairo_surface_show_page(mSurface);
  ++mPages;
  if (mKind == kOutPdf) {
    // The page's entry in the outline: "Page n".
    str255 name, number;
    rstr(kPageOutlineText, name);
    number.set(std::to_string(mPages).c_str(), kCsetNative);
    name.insertstr(number);
    const std::string target = "page=" + std::to_string(mPages);
    cairo_pdf_surface_add_outline(mSurface, mOutlineRoot, PRIospath(name.view()).c_str(), target.c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
  }
  if (mError == 0 && cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) mError = iPRIsetSysError(EIO);
  return mError;
}

uint32_t PRIdocument::finish() {
  if (mFinished) return mError;
  endPage();
  dropContext();
  mFinished = true;
  // Finishing sends the remaining bytes through writeFile, so the file must still be open, and the
  // status must be read before the surface is destroyed.
  cairo_surface_finish(mSurface);
  if (mError == 0 && cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) mError = iPRIsetSysError(EIO);
  cairo_surface_destroy(mSurface);
  mSurface = nullptr;
  if (std::fclose(mFile) != 0 && mError == 0) mError = iPRIsetSysError(errno);
  mFile = nullptr;
  return mError;
}

void PRIdocument::link(const qrect& r, const std::string& uri) {
  if (mKind != kOutPdf || mHdc == nullptr || mHdc->cr == nullptr) return;
  // The address quoted as the tag's attributes take it.
  std::string quoted;
  for (char c : uri) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  // Cairo places a link's rectangle in points from the page's top left,
  // past the context's transformation: the port's origin and the
  // resolution are applied here.
  const double k = kPointsPerInch / mDpi;
  // beginPage made the port's origin negative by the margin, so subtracting it adds the margin
  // back: at 600 dpi, left 450 with origin -150 gives 600 * 0.12 = 72 points.
  const double x = (r.left - mHdc->portoriginh) * k, y = (r.top - mHdc->portoriginv) * k;
  // Right and bottom belong to the rectangle, hence the 1: 0 to 99 is 100 pixels, 12 points at 600
  // dpi.
  const double w = (r.right - r.left + 1) * k, h = (r.bottom - r.top + 1) * k;
  char rect[128];
  std::snprintf(rect, sizeof rect, "rect=[%.2f %.2f %.2f %.2f]", x, y, w, h);
  const std::string attributes = "uri='" + quoted + "' " + rect;
  cairo_tag_begin(mHdc->cr, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(mHdc->cr, CAIRO_TAG_LINK);
}

bool PRIisLinkText(const std::string& text) {
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (text.rfind(scheme, 0) == 0 && text.size() > std::char_traits<char>::length(scheme) &&
        text.find_first_of(" \t\r\n") == std::string::npos)
      return true;
  return false;
}

// A named file wins for every kind; otherwise the kind picks only the name, so anything but
// PostScript gets output.pdf.
std::string PRIdocumentPath(const PRIpageSetup& setup) {
  if (!setup.outputfile.view().empty()) return PRIospath(setup.outputfile.view());
  std::string folder;
  qfile::getZemraFolder(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + (setup.output == kOutPostScript ? "output.ps" : "output.pdf");
}
