#pragma once
// The document the printer device draws into: a PDF or PostScript file made
// through Cairo, one page at a time, each page a drawing context at the
// printer's resolution whose origin is the printable area's top left. A
// PDF has an outline of its pages (under the title when it has one) and
// link annotations.

#include <cstdint>
#include <cstdio>
#include <string>

#include "print/prirecords.h"

class HDCstruct;
struct PRIpageSetup;
struct _cairo_surface;

// Output kinds of a page setup's output item.
enum : int32_t { kOutPrinter = 1, kOutPdf = 2, kOutPostScript = 3 };

// The resolution pages are drawn at (square) unless the printer's driver
// information chose another.
inline constexpr int32_t kPriDocDpi = 600;

class PRIdocument {
 public:
  // A document of a kind (kOutPdf or kOutPostScript) written to path,
  // titled (PDF only), its pages drawn at dpi. status() tells whether the
  // file could be made.
  PRIdocument(const std::string& path, int32_t kind, const std::string& title, int32_t dpi = kPriDocDpi);
  // Finishes the document when it was not finished.
  ~PRIdocument();
  PRIdocument(const PRIdocument&) = delete;
  PRIdocument& operator=(const PRIdocument&) = delete;

  // 0, or the error that stopped the document (an operating-system error
  // for a file that cannot be made or written).
  uint32_t status() const { return mError; }
  // A page of the paper's size (print units); its context draws at the
  // document's resolution with the printable area's top left at 0, 0. Null when the
  // document failed or a page is already open.
  HDCstruct* beginPage(const qprirect& paper, const qprirect& printable);
  uint32_t endPage();
  bool pageOpen() const { return mHdc != nullptr; }
  HDCstruct* hdc() const { return mHdc; }
  // Ends an open page and writes the rest of the file; the result is the
  // document's status.
  uint32_t finish();
  int32_t pages() const { return mPages; }
  // A link annotation over r (the open page's device pixels, as its
  // context draws) to uri; PDF only, nothing without an open page.
  void link(const qrect& r, const std::string& uri);
  int32_t dpi() const { return mDpi; }

 private:
  // Closes the context pages share (the next page makes one).
  void dropContext();
  _cairo_surface* mSurface = nullptr;
  FILE* mFile = nullptr;
  HDCstruct* mHdc = nullptr;  // the open page's context
  // The context pages of one size share (its fonts stay made from page to
  // page), and that size in dots.
  HDCstruct* mKeptDc = nullptr;
  int32_t mKeptWidth = 0, mKeptHeight = 0;
  int32_t mKind = kOutPdf;
  int32_t mPages = 0;
  int32_t mDpi = kPriDocDpi;
  int mOutlineRoot = 0;  // the title's outline entry (0: the outline's root)
  uint32_t mError = 0;
  bool mFinished = false;
};

// Whether a text is an address a link can open.
bool PRIisLinkText(const std::string& text);

// The file a setup's output writes: its file name, or "output.pdf" or
// "output.ps" in the program's folder when it names none.
std::string PRIdocumentPath(const PRIpageSetup& setup);
