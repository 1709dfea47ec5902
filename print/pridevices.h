#pragma once
// The built-in output devices that draw: the printer (1) and the screen's
// two views (2 and 3). Both draw through a drawing context, as the drawing
// device does.

#include <string>
#include <utility>
#include <vector>

#include "platform/hwnd.h"
#include "print/prihdc.h"
#include "print/pritextdev.h"

// Device 1: paged, offered to users, opened on its own and sent text. Its
// pages go into one document at a time, shared by every printer device
// object: a PDF or PostScript file when the page setup's output says so,
// else a PDF handed to the page setup's printer when the document ends.
// Each page of the document takes its own page's paper size.
class PRIoutputPrinter : public PRIoutputHDC {
 public:
  PRIoutputPrinter();
  ~PRIoutputPrinter() override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  // Begins the document with the destination's page setup (the current one
  // when it has none): 16 when a document is open already.
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  // Ends the open page and the document, and prints it when it goes to a
  // printer: 16 when none is open.
  uint32_t closeDevice() override;
  bool isDeviceOpen() override;
  uint32_t addPage(const qpripage* page) override;
  // A line of text outside a job, from the top left of a page of the
  // current paper; a new page when the line would reach its bottom.
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  using PRIoutput::sendDevice;
  // An object marked for off-screen drawing (not a line) is drawn at the
  // screen's resolution first, a text into a bitmap on white and anything
  // else into a recorded picture, then copied scaled into its place on the
  // page within the clip.
  uint32_t drawObject(PRIobjectStruct* object, qprirect* clip) override;
  // A line marked for off-screen drawing whose pen has a pattern is drawn
  // as a row of squares of one point, set where the pattern's first row
  // has its bits.
  uint32_t drawLine(PRIobjectStruct* object) override;
  // A text that is a web or mail address (http:, https:, mailto:) also
  // becomes a link over its place in a PDF document.
  uint32_t drawText(PRIobjectStruct* object) override;

 private:
  uint32_t openPage(const qprirect& paper, const qprirect& printable);
  uint32_t closePage();

  int32_t mTextX = 0, mTextY = 0;  // the next text's place, in printer pixels
  bool mOpenedDocument = false;    // this object began the open document
};

// Devices 2 (the page view: one page at a time, scaled to fit its window
// or at actual size) and 3 (the continuous view: every page one below the
// other at 72 dots an inch): they show the job's pages in a preview window
// (priscreen.h) and keep them after the job has ended.
class PRItqfScreen;
class PRIoutputScreen : public PRIoutputHDC {
 public:
  explicit PRIoutputScreen(bool paged);
  ~PRIoutputScreen() override;
  // Makes the preview window: 16 when open, 22 when no window is made.
  // As every device's, but the page range stays: its number is the page
  // to show first.
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  // Closes the preview window (unless the window is what closes).
  uint32_t close() override;
  void end() override;
  uint32_t addPage(const qpripage* page) override;
  uint32_t drawObject(PRIobjectStruct* object, qprirect* clip) override;
  uint32_t adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) override;

  // For the preview window. Paints the update area of the window (false
  // while no page is known): the continuous view its pages, the page view
  // in each page window its horizontal page. The page windows are filled
  // white, the page view's own window grey around them.
  bool paint(HWNDstruct* wnd, WNDpaintStruct* ps);
  bool eraseBackGround(HWNDstruct* wnd, HDCstruct* dc);
  // Lays out and shows a page (below 1: the current one). The page view
  // shows each horizontal page of it (at most eight) in a page window of
  // its own, a child of the preview's window made when first needed and
  // kept: the sheets side by side, 5 pixels apart, from 4 pixels in, each
  // scaled to fit the window or at its size while zoomed, hidden while
  // more horizontal pages of it are still to come.
  bool showPage(int32_t page);
  static constexpr int32_t kPageWindows = 8;
  // The page view's page window of horizontal page h (null: none made),
  // and which one a window is (0: none).
  HWNDstruct* pageWindow(int32_t h) const;
  int32_t pageWindowOf(const HWNDstruct* wnd) const;
  // Page turning by the vertical bar of the page view (not zoomed); false
  // where the window scrolls by pixels.
  bool scroll(HWNDstruct* wnd, unsigned msg, unsigned long code, unsigned long position);
  void toggleZoom();
  // The page view's scroll tip while its box is dragged ("Page n"), and
  // closing it; there is one for the whole program.
  void updateScrollTip(int32_t page);
  static void closeScrollTip();
  static bool smScrollTipOpen;
  // The page the user sees (the one under the middle of the continuous
  // view), horizontal page 1.
  void visPage(qpripage* page);
  // The page whose band of the continuous view holds pixel row y.
  int32_t locateVertPage(int32_t y) const;
  // The part of a page the view shows, print units from the printable
  // area's top left.
  void calcPrintBounds(const qpripage* page, qprirect* rect);
  // The selection, in print units of the window that holds it: the
  // continuous view's (its top left the first page's top left,
  // unscrolled), or the page view's page window's (its sheet's top left,
  // scaled), within that sheet; an empty one removes it; null:
  // everything (the continuous view's pages, or the sheet of the page
  // window that holds the selection, else the first).
  void setSelRect(const qprirect* rect);
  // Where a point of the view's window lies in the selection's units;
  // start picks the page window under it to hold the selection. False in
  // the page view when no page window holds it (off the sheets).
  bool selectionPoint(const qpoint& point, bool start, qprirect& at);
  HWNDstruct* selWindow() const { return mSelWnd; }
  bool hasSelection() const { return (mScreenFlags & kSelShown) != 0; }
  const qprirect& selRect() const { return mSelRect; }
  // The texts wholly inside the selection (a tab between those of a line,
  // an end of line between lines) put on the clipboard; false without a
  // selection.
  bool copySelRect();
  // The texts the selection holds (without the last end of line).
  std::string selectionText();
  // The same, and the selection drawn as a stored picture (PNG) into
  // picture when it is not null.
  std::string copySelection(std::vector<uint8_t>* picture);

  // Where the continuous view's print units (the first page's top left at
  // 0, 0, unscrolled) lie in the window, and back; from the page view's
  // selection units to its window.
  void viewOrigin(double& x0, double& y0) const;
  qpripos viewOfWindow(const qpoint& point) const;
  qpoint windowOfView(int32_t h, int32_t v) const;
  PRItqfScreen* window() const { return mScreenFld; }
  int32_t pageCount() const { return mPageCount; }
  int32_t currentPage() const { return mCurPage; }
  double scale() const { return mScale; }
  bool zoomed() const { return (mScreenFlags & kZoomed) != 0; }
  int32_t scrollAmount(bool vertical) const { return vertical ? mScrollAmountV : mScrollAmountH; }
  // The bottom of page n in the continuous view (0 for n 0).
  int32_t pageBottom(int32_t n) const;
  // The window field goes first (the user closed the window).
  void forgetWindow() { mScreenFld = nullptr; }
  // The status bar's text: the page seen and the pages known.
  void updateStatusBar();

  static constexpr uchar kZoomed = 0x01, kSelShown = 0x02, kCopying = 0x04, kEnded = 0x08;

 private:
  uint32_t paintPage(HDCstruct* dc, const qpripage& page, int32_t left, int32_t top, int32_t dpi);
  // The page view's horizontal page drawn into its page window: the page
  // recorded at 72 dots an inch, replayed scaled onto the window's sheet
  // at the printable area's place.
  void drawPreviewPage(const qpripage& page, HWNDstruct* wnd, WNDpaintStruct* ps);
  // The selection's frame in the window painted when it holds it.
  void drawSelection(HWNDstruct* wnd, HDCstruct* dc);
  // What a copy of the selection draws (print units the page's output is
  // placed in) and, in the page view, the page it draws.
  qprirect copyArea(qpripage& page);
  void gatherText(PRIobjectStruct* object);
  // The modal wait of a screen the caller waits on.
  void waitForWindow();
  // The preview's own window to the front, and the Edit menu brought up
  // to date for it.
  void comeForward();
  // The continuous view's selection within what the platform can draw.
  static void limitToDrawing(qprirect& r);
  // From where the view's bar scrolls to how far: print units, the low end
  // and one step past the high end.
  std::pair<int32_t, int32_t> scrollReach(bool vertical) const;
  // The width of the output (print units): the widest page by its
  // horizontal pages.
  int32_t outputWidth();
  void setRanges();
  // The views' drawing offsets of page v (continuous view, unscrolled).
  void pageOffsets(int32_t v, int32_t scrollh, int32_t scrollv);

  PRItqfScreen* mScreenFld = nullptr;
  qprirect mDrawBounds{0, 0, 0, 0};
  qprirect mPaintArea{0, 0, 0, 0};
  qprirect mSelRect{0, 0, -1, -1};
  std::vector<int32_t> mPagePos;  // bottoms of the pages in the continuous view
  int32_t mPageCount = 0;
  int32_t mStartPage = 1;
  int32_t mDrawOffsetH = 0, mDrawOffsetV = 0;
  int32_t mScrollRangeV = 0, mScrollRangeH = 0;
  int32_t mCurPage = 0;
  double mScale = 1.0;
  int32_t mLastTextTop = 0;
  std::string mSelText;
  int32_t mScrollAmountH = 16, mScrollAmountV = 16;
  uchar mScreenFlags = 0;
  int32_t mHcount = 1;  // horizontal pages of the page shown
  HWNDstruct* mPageWnd[kPageWindows] = {};
  HWNDstruct* mSelWnd = nullptr;  // the window that holds the selection
};
