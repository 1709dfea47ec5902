// The printer device's document: Cairo's PDF and PostScript surfaces over a
// file, pages sized from the paper and drawn through a drawing context.

#include "print/pridoc.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <cerrno>

#include "platform/gdi.h"
#include "platform/qfile.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "print/pritextdev.h"

namespace {

constexpr double kPointsPerInch = 72.0;

cairo_status_t writeFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<FILE*>(closure);
  return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Print units to points.
double points(int32_t units) { return units * kPointsPerInch / kPriUnitsPerInch; }

// Print units to the page's device pixels, rounded half away from zero.
int32_t dots(int32_t units, int32_t dpi) {
  const int64_t v = int64_t{units} * dpi;
  return static_cast<int32_t>((v + (v < 0 ? -kPriUnitsPerInch / 2 : kPriUnitsPerInch / 2)) / kPriUnitsPerInch);
}

}  // namespace

PRIdocument::PRIdocument(const std::string& path, int32_t kind, const std::string& title, int32_t dpi)
    : mKind(kind), mDpi(dpi > 0 ? dpi : kPriDocDpi) {
  mFile = std::fopen(path.c_str(), "wb");
  if (mFile == nullptr) {
    mError = iPRIsetSysError(errno);
    mFinished = true;
    return;
  }
  // The first page's size is set when it begins.
  if (kind == kOutPostScript) {
    mSurface = cairo_ps_surface_create_for_stream(writeFile, mFile, 612, 792);
  } else {
    mSurface = cairo_pdf_surface_create_for_stream(writeFile, mFile, 612, 792);
    if (!title.empty()) cairo_pdf_surface_set_metadata(mSurface, CAIRO_PDF_METADATA_TITLE, title.c_str());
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
  GDIsetSurfaceExtent(mSurface, dots(paper.width(), mDpi), dots(paper.height(), mDpi));
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCprint, mSurface);
  GDIsetDeviceDPI(dc, mDpi, mDpi);
  // Objects arrive in printable-area coordinates.
  GDIsetPortOrigin(dc, -dots(printable.left - paper.left, mDpi), -dots(printable.top - paper.top, mDpi));
  mHdc = dc;
  return dc;
}

uint32_t PRIdocument::endPage() {
  if (mHdc == nullptr) return 0;
  GDIprCloseDoc(mHdc);
  mHdc = nullptr;
  cairo_surface_show_page(mSurface);
  ++mPages;
  if (mError == 0 && cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) mError = iPRIsetSysError(EIO);
  return mError;
}

uint32_t PRIdocument::finish() {
  if (mFinished) return mError;
  endPage();
  mFinished = true;
  cairo_surface_finish(mSurface);
  if (mError == 0 && cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) mError = iPRIsetSysError(EIO);
  cairo_surface_destroy(mSurface);
  mSurface = nullptr;
  if (std::fclose(mFile) != 0 && mError == 0) mError = iPRIsetSysError(errno);
  mFile = nullptr;
  return mError;
}

std::string PRIdocumentPath(const PRIpageSetup& setup) {
  if (!setup.outputfile.view().empty()) return PRIospath(setup.outputfile.view());
  std::string folder;
  qfile::getZemraFolder(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + (setup.output == kOutPostScript ? "output.ps" : "output.pdf");
}
