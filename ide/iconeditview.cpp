// The icon editor's drawing pane: one image of the current page (an icon
// cell at one size, a cursor cell or a free-size page's picture) shown
// zoomed, painted on with sixteen tools, with a floating rectangular
// selection that is dragged, copied, cut, pasted and deleted, a one-step
// undo that swaps, and every finished change written back into the page
// bitmap. All drawing happens in the pane's own images: the working image
// (what the pane shows), the base image (the image before the stroke in
// progress), the selection, undo and swap images.

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/util/resources.h"
#include "icons/iconpixels.h"
#include "icons/iconstore.h"
#include "ide/iconedit.h"
#include "ide/iconeditpanes.h"
#include "ide/idedialog.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/pixdraw.h"
#include "platform/storedpict.h"
#include "platform/wndtheme.h"

// Handles each change as a trip between images: a press in mouse settles or lifts the selection
// and saves the undo image, doMouseMode turns the point into an image pixel and draws into the
// working image, and the release makes the result the new base and copies it to the page.
// Rubber-band shapes and drags depend on the base staying untouched until then, because every
// redraw starts from it. A floating selection is shown in the working image and stored on the
// page, but stays out of the base until it is settled. setMode has to choose the kind of image
// before setPageIndex loads one, since loading reads the kind.
int16_t tqfPicView::sZoomSize = 10;
int16_t tqfPicView::sEraseSize = 2;

namespace {

// The status texts: the page and icon, a point, a point with a size.
constexpr int32_t kResStatusPage = 14360, kResStatusPoint = 14565, kResStatusArea = 14566;
// The pane's side: a free-size picture shows as much of itself as it fills.
constexpr int32_t kPaneSide = 244;
// Zoomed sizes fit the pane's 244 pixels: 16 * 15 and 48 * 5 both give 240, while 32 * 7 gives
// 224, which the inset of 8 moves away from the pane's edge.
constexpr int32_t kSmallZoom = 15, kMediumZoom = 7, kLargeZoom = 5, kMediumInset = 8;
constexpr int16_t kMostZoom = 10, kLeastZoom = 1;
constexpr uint32_t kPaneBack = dlgdraw::kBackground, kGridLine = 0xC8C8C8, kFocusLine = 0x202020,
                   kHotSpotMark = 0x0000FF;
constexpr int32_t kRoundCorner = 5;

// Sides below 1 are raised to 1, so that an empty size still gives a bitmap. The image starts out
// white, and the caller owns it.
HBITMAP newimage(int32_t w, int32_t h) {
  HBITMAP b = GDIcreateBitmap(std::max(1, w), std::max(1, h), 32);
  sClearBitmap(b, kIconWhite, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
  return b;
}

// Rectangles here are top, left, bottom, right with the last row and column included, hence the -
// 1 on each side. A null image on either side makes the copy do nothing.
void copyimage(HBITMAP from, HBITMAP to) {
  if (from && to) gCopyHPIXMAPPixels(from, to, qrect{0, 0, from->height - 1, from->width - 1},
                                     qrect{0, 0, to->height - 1, to->width - 1});
}

// The numbers go into the resource text one after another, so their order in the list has to match
// the order of the places in the text.
std::string filled(int32_t resource, std::initializer_list<int32_t> numbers) {
  str255 text;
  rstr(resource, text, kCsetPlatform);
  for (int32_t n : numbers) {
    const std::string s = std::to_string(n);
    text.insertstr(str255(s.c_str(), kCsetPlatform));
  }
  return idedialog::platform(text);
}

}  // namespace

qrect gGetUpdateDrawingRect(int32_t index, int32_t type) {
  return type == kViewCursor ? gGetCursorIndexedRect(index) : gGetIndexedRect(index, type);
}

tqfPicView::tqfPicView(FLDcreateStruct* create, tqfZemraPicEditor* editor, tqfPicPage* page, tqfColorPicker* picker)
    : tqfld(create), mEditor(editor), mPage(page), mPicker(picker) {
  state(1) |= kState1NotTabStop;
  createBitmaps();
}

tqfPicView::~tqfPicView() {
  for (HBITMAP b : {mBase, mSelected, mUndo, mSwap, mWorking}) GDIdeleteBitmap(b);
}

// Replaces all five images with white ones of the current mImageW and mImageH, so both must be set
// first. Whatever the old images held is lost, the undo image included.
void tqfPicView::createBitmaps() {
  for (HBITMAP* b : {&mBase, &mSelected, &mUndo, &mSwap, &mWorking}) {
    GDIdeleteBitmap(*b);
    *b = newimage(mImageW, mImageH);
  }
}

// Sets the zoom and the visible size but loads no pixels; setPageIndex does that. Zoom changes
// pass force because the type stays kViewFree and the early return would otherwise skip them.
void tqfPicView::setMode(int32_t type, bool force) {
  if (type == mType && !force) return;
  mType = type;
  switch (type) {
    case kViewSmall: mZoom = kSmallZoom, mVisibleW = mVisibleH = 16; break;
    case kViewMedium: mZoom = kMediumZoom, mVisibleW = mVisibleH = 32; break;
    case kViewLarge: mZoom = kLargeZoom, mVisibleW = mVisibleH = 48; break;
    case kViewCursor:
      mZoom = mLargeCursor ? kMediumZoom : kSmallZoom;
      mVisibleW = mVisibleH = mLargeCursor ? 32 : 16;
      break;
    default:
      mZoom = sZoomSize;
      mVisibleW = mImageW;
      mVisibleH = mImageH;
      break;
  }
  resetStretchSize();
  inval(nullptr);
}

void tqfPicView::resetStretchSize() {
  if (mType == kViewFree) mZoom = sZoomSize;
}

// A free-size picture shows what fits, less near its end: 100 pixels wide at zoom 10, the pane
// fits 24, but scrolled to 90 only 10 would remain. The floor of 1 keeps the rectangles built from
// this from becoming empty.
int32_t tqfPicView::shownw() const {
  return mType == kViewFree ? std::max(1, std::min(mImageW - mScrollH, kPaneSide / mZoom)) : mVisibleW;
}
int32_t tqfPicView::shownh() const {
  return mType == kViewFree ? std::max(1, std::min(mImageH - mScrollV, kPaneSide / mZoom)) : mVisibleH;
}

bool tqfPicView::scrollby(int32_t dh, int32_t dv) {
  if (mType != kViewFree) return false;
  // The last scroll position still fills the pane: a width of 100 at zoom 10 shows 24 pixels, so
  // the scroll runs from 0 to 76. A picture smaller than the pane stays at 0.
  const int32_t h = std::clamp(mScrollH + dh, 0, std::max(0, mImageW - kPaneSide / mZoom));
  const int32_t v = std::clamp(mScrollV + dv, 0, std::max(0, mImageH - kPaneSide / mZoom));
  if (h == mScrollH && v == mScrollV) return false;
  mScrollH = h;
  mScrollV = v;
  inval(nullptr);
  return true;
}

// Right and bottom are one past the last screen pixel here, unlike the image rectangles; paint
// takes 1 off before it draws the bitmap.
qrect tqfPicView::screenrect() const {
  const int32_t inset = mType == kViewMedium || (mType == kViewCursor && mLargeCursor) ? kMediumInset : 0;
  return qrect{inset, inset, inset + shownh() * mZoom, inset + shownw() * mZoom};
}

// The part of the image that may be drawn on, with inclusive edges. For a 16-pixel icon it is 0 to
// 15, although the working image is 48 pixels wide.
qrect tqfPicView::imagerect() const { return qrect{0, 0, mVisibleH - 1, mVisibleW - 1}; }

// Points outside the image are clamped to its nearest shown pixel, so a captured stroke can leave
// the pane and still yield a valid pixel. In the medium view h = 37 becomes (37 - 8) / 7 = 4. The
// scroll is added after the clamp, since the clamp works on what is shown.
qpoint tqfPicView::screenToBuffer(const qpoint& point) const {
  const int32_t inset = mType == kViewMedium || (mType == kViewCursor && mLargeCursor) ? kMediumInset : 0;
  const int32_t v = std::clamp<int32_t>((point.v - inset) / mZoom, 0, shownh() - 1) + mScrollV;
  const int32_t h = std::clamp<int32_t>((point.h - inset) / mZoom, 0, shownw() - 1) + mScrollH;
  return qpoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

uint32_t tqfPicView::colour() const { return GDIresolveColor(mPicker ? mPicker->getColor() : 0); }
uint32_t tqfPicView::transparent() const { return mPage && mPage->green ? kIconGreen : kIconWhite; }

// The image size and mLargeCursor are set before createBitmaps and setMode, which read them. Any
// floating selection is dropped without being settled; its last placement is already on the page.
void tqfPicView::setPageIndex(int32_t index) {
  mIndex = index;
  mScrollH = mScrollV = 0;
  qrect r = mType == kViewFree ? mEditor->pagebounds() : gGetUpdateDrawingRect(index, mType);
  if (mType == kViewFree) {
    mImageW = r.right - r.left + 1;
    mImageH = r.bottom - r.top + 1;
  } else if (mType == kViewCursor) {
    mImageW = r.right - r.left + 1;
    mImageH = r.bottom - r.top + 1;
    // Cursor cells come four to a row, and the last two of each row are the large ones: index 6
    // gives 6 % 4 = 2, a 32-pixel cell, and index 5 gives 1, a 16-pixel one.
    mLargeCursor = index % 4 >= 2;
  } else {
    mImageW = mImageH = 48;
  }
  createBitmaps();
  setMode(mType, true);
  if (mPage && mPage->bitmap()) {
    // The copy is limited to the smaller of the image and the page cell, so a 16-pixel icon fills
    // just the top left corner of its 48-pixel image.
    const qrect to{0, 0, std::min(mImageH, r.bottom - r.top + 1) - 1, std::min(mImageW, r.right - r.left + 1) - 1};
    gCopyHPIXMAPPixels(mPage->bitmap(), mWorking, r, to);
    copyToUndo();
  }
  dropselection();
  // The undo image was replaced by a white one above, so offering undo now would swap the loaded
  // picture for white.
  mUndoAvailable = false;
  setStatus(0, nullptr);
  inval(nullptr);
}

// --- painting ---

bool tqfPicView::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect client = idedialog::client(hwnd);
  theme::fill(ps->dc, client, kPaneBack);
  // Each view needs the page to hold its kind of image. If it does not, the pane shows its plain
  // background.
  const bool held = mPage && (mType == kViewSmall ? mPage->holds16 : mType == kViewMedium ? mPage->holds32
                              : mType == kViewLarge ? mPage->holds48 : mType == kViewFree ? mPage->freesize
                              : mPage->cursors);
  if (!mEditor->isopen() || !mEditor->currentpage() || !held) return true;
  const qrect to = screenrect();
  if (to.left > 0) theme::frame(ps->dc, qrect{to.top - 2, to.left - 2, to.bottom + 1, to.right + 1}, kGridLine);
  // The source is counted in image pixels from the scroll position, the destination in screen
  // pixels; the ratio between them is the zoom.
  const qrect from{mScrollV, mScrollH, mScrollV + shownh() - 1, mScrollH + shownw() - 1};
  qrect dst{to.top, to.left, to.bottom - 1, to.right - 1};
  GDIdrawBitmap(ps->dc, mWorking, nullptr, &from, &dst, true);
  if (mGrid && mType != kViewFree) {
    for (int32_t i = 0; i <= mVisibleW; i++)
      theme::line(ps->dc, to.left + i * mZoom, to.top, to.left + i * mZoom, to.bottom, kGridLine);
    for (int32_t i = 0; i <= mVisibleH; i++)
      theme::line(ps->dc, to.left, to.top + i * mZoom, to.right, to.top + i * mZoom, kGridLine);
  }
  // While the band is being pulled mHasSelection is still false, so the frame needs this second
  // condition to appear before the button is released.
  const bool banding = mStroke && mTool == kSelect && !mDragging;
  if (mHasSelection || banding) {
    // The selection is kept in image pixels, so the scroll is taken off before zooming. Pixels 2
    // to 4 at zoom 15 give a frame from 30 to 74, the last screen pixel of pixel 4.
    const qrect s{mSelection.top - mScrollV, mSelection.left - mScrollH, mSelection.bottom - mScrollV,
                  mSelection.right - mScrollH};
    theme::frame(ps->dc,
                 qrect{to.top + s.top * mZoom, to.left + s.left * mZoom, to.top + (s.bottom + 1) * mZoom - 1,
                       to.left + (s.right + 1) * mZoom - 1},
                 kFocusLine);
  }
  if (mType == kViewCursor && mPage) {
    const BMPlookup& e = mEditor->entry(mPage->row() - 1);
    const int32_t k = mPage->column() - 1;
    // A hot spot is stored as h first, then v. An entry without hot spots shows the mark at pixel
    // 0, 0.
    const int32_t v = e.hashotspots ? e.hotspots[k][1] : 0, h = e.hashotspots ? e.hotspots[k][0] : 0;
    const int32_t x = to.left + h * mZoom, y = to.top + v * mZoom;
    theme::frame(ps->dc, qrect{y + 1, x + 1, y + 6, x + 6}, kHotSpotMark);
    theme::line(ps->dc, x + 1, y + 1, x + 6, y + 6, kHotSpotMark);
    theme::line(ps->dc, x + 6, y + 1, x + 1, y + 6, kHotSpotMark);
  }
  return true;
}

// --- the mouse ---

bool tqfPicView::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // The second press of a double click is swallowed, so it starts no stroke.
  if (msg == kWMlButtonDblClk) return true;
  if (msg == kWMlButtonDown) {
    if (!mEditor->isopen() || mEditor->readonly() || !mEditor->currentpage()) return true;
    const qpoint at = screenToBuffer(*point);
    const bool inside = mHasSelection && dlgdraw::inside(mSelection, at.h, at.v);
    // A press outside the selection settles it into the image first. That also clears
    // mHasSelection, so the lifting step below is skipped.
    if (mHasSelection && !inside) updateImageFromSelection();
    mStroke = true;
    WNDsetCapture(hwnd, kCaptureMouse);
    // The colour is read once at the press and serves the whole stroke; the eraser replaces it
    // with white.
    mLastColour = colour();
    // Prepares the base for a drag. With Control the selection is stamped into the base, so a copy
    // stays behind. Without it the first drag whitens the place the selection came from; later
    // drags skip this, as the base no longer holds those pixels.
    if (mHasSelection) {
      if (key && key->iscontrol()) copyFromSelected(mSelection.left, mSelection.top, true);
      else if (mFirstMove) sClearBitmap(mBase, kIconWhite, static_cast<int16_t>(mSelection.left),
                                        static_cast<int16_t>(mSelection.top), static_cast<int16_t>(mSelection.right),
                                        static_cast<int16_t>(mSelection.bottom));
      mFirstMove = false;
      // Takes the floating pixels out of the working image before doMouseMode copies that image
      // into the base. Without this step the selection would be baked into the base and leave a
      // trail when dragged.
      copyUndoToBuffer();
    }
    // The undo image has to be saved before doMouseMode draws the first pixel. Selecting and
    // picking a colour keep the earlier undo.
    if (mTool != kSelect && mTool != kPickColour) {
      if (mTool != kZoomIn && mTool != kZoomOut) mModified = true;
      saveRealUndo();
    }
    doMouseMode(msg, *point);
    setStatus(1, nullptr);
    return true;
  }
  if (msg == kWMmouseMove) {
    if (!mStroke) {
      const qpoint at = screenToBuffer(*point);
      if (mTool == kEraser && mEditor->isopen() && !mEditor->readonly()) {
        // The eraser's square hovers over the image without changing it.
        copyUndoToBuffer();
        // The hover square goes into the working image alone, so from here on the working image
        // and the base differ until the base is copied back. saveRealUndo and setPicMode allow for
        // that.
        mLastColour = kIconWhite;
        doOpDraw(at, at);
        inval(nullptr);
      }
      setStatus(2, &at);
      return true;
    }
    // A stroke past the pane's edge on a free-size picture scrolls toward
    // the pointer.
    const qrect client = idedialog::client(hwnd);
    // Scrolls by one image pixel for each move message outside the pane, and before the drawing,
    // so that the point is converted with the new scroll position.
    if (!dlgdraw::inside(client, point->h, point->v))
      scrollby(point->h < client.left ? -1 : point->h > client.right ? 1 : 0,
               point->v < client.top ? -1 : point->v > client.bottom ? 1 : 0);
    doMouseMode(msg, *point);
    setStatus(1, nullptr);
    return true;
  }
  if (msg == kWMlButtonUp) {
    if (!mStroke) return true;
    // With a drawing tool the finished stroke becomes the new base, from which the next one
    // starts.
    if (mTool != kSelect) {
      copyToUndo();
    } else if (mDragging) {
      // The page receives the image with the selection at its new place, while the base stays
      // without it, so the selection can be dragged again. mMoved is valid even if the pointer did
      // not move, because the press already ran doOpDraw.
      setBackToPage();
      mSelection = mMoved;
      // An all-zero rectangle, which dropselection leaves behind, counts as no selection.
      // Otherwise the band becomes a floating selection whose pixels are still in the base, which
      // is what mFirstMove records.
      mFirstMove = false;
    } else if (mSelection.right > 0 || mSelection.bottom > 0 || mSelection.left > 0 || mSelection.top > 0) {
      mFirstMove = true;
      mHasSelection = true;
      mSource = mSelection;
      copyToSelected();
    }
    mDragging = false;
    mStroke = false;
    WNDreleaseCapture(kCaptureMouse);
    // Drawing tools write to the page here; a drag has done so above, and a new band has changed
    // no pixels.
    if (mTool != kSelect) setBackToPage();
    mEditor->updateAllImages();
    setStatus(0, nullptr);
    inval(nullptr);
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// Called for the press and for each move of a stroke. Fill, zoom and hot spot act on the press
// alone; the pencil, dropper and eraser act on every message.
void tqfPicView::doMouseMode(unsigned msg, const qpoint& point) {
  const qpoint at = screenToBuffer(point);
  const bool press = msg == kWMlButtonDown;
  switch (mTool) {
    case kPencil: setCellColor(at); break;
    case kPickColour: resetColorPalette(at); break;
    case kFill:
      if (press) doFloodFill(at);
      break;
    case kEraser:
      mLast = at;
      mLastColour = kIconWhite;
      doOpDraw(at, at);
      break;
    case kZoomIn: case kZoomOut:
      if (mType == kViewFree && press) {
        sZoomSize = static_cast<int16_t>(std::clamp<int32_t>(sZoomSize + (mTool == kZoomIn ? 1 : -1), kLeastZoom, kMostZoom));
        // The type is unchanged, so force is needed for the new sZoomSize to take effect.
        setMode(kViewFree, true);
      }
      break;
    case kHotSpot:
      if (press) mEditor->setHotSpotDefault(at);
      break;
    default:
      // The rubber-band tools: the shape from the anchor, drawn afresh over
      // the base image for every pixel the pointer reaches.
      if (press) {
        if (mTool == kSelect && mHasSelection && dlgdraw::inside(mSelection, at.h, at.v)) {
          // Remembers which pixel of the selection was grabbed, so that it stays under the
          // pointer. With the selection's left at 4 and a grab at 6 the offset is 2, and moving to
          // 10 puts the left at 8.
          mLeftOff = at.h - mSelection.left;
          mTopOff = at.v - mSelection.top;
          mDragging = true;
        } else if (mTool == kSelect) {
          dropselection();
        }
        // Fixes the image the shape is redrawn over. It has to come before the first doOpDraw, or
        // the first pixel of the shape would stay in the base.
        copyToUndo();
        mAnchor = mLast = at;
        doOpDraw(mAnchor, at);
      } else if (at.h != mLast.h || at.v != mLast.v) {
        // Freehand keeps what it has drawn and moves the anchor along, so its short lines join
        // into one curve. The other tools start again from the base, which removes the previous
        // shape.
        if (mTool != kFreehand) copyUndoToBuffer();
        doOpDraw(mAnchor, at);
        if (mTool == kFreehand) mAnchor = at;
        mLast = at;
      }
      break;
  }
  // The pencil asks for its own repaint in setCellColor, and the dropper changes no pixel.
  if (mTool != kPencil && mTool != kPickColour) inval(nullptr);
}

// --- drawing into the working image ---

namespace {

// Drops pixels outside the clip rectangle, whose edges are included, or past the bitmap's right or
// bottom edge, so the shape routines may run over the border.
void setpixel(HBITMAP b, int32_t x, int32_t y, uint32_t colour, const qrect& clip) {
  if (x < clip.left || y < clip.top || x > clip.right || y > clip.bottom || x >= b->width || y >= b->height) return;
  GDIsetPixelColour(*b, x, y, colour);
}

// Steps along the line with an integer error term and draws both end points. From 0, 0 to 4, 2 it
// sets (0,0), (1,1), (2,1), (3,2) and (4,2). Both tests use the e2 taken before either changes
// err; recomputing it in between would alter the path.
void drawline(HBITMAP b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, const qrect& clip) {
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  for (int32_t err = dx + dy;;) {
    setpixel(b, x0, y0, colour, clip);
    if (x0 == x1 && y0 == y1) return;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// Whether a pixel lies in a shape of the rectangle: 0 a rectangle, 1 an
// ellipse, 2 a rectangle with rounded corners.
bool inshape(int32_t form, const qrect& r, int32_t x, int32_t y) {
  if (x < r.left || x > r.right || y < r.top || y > r.bottom) return false;
  if (form == 0) return true;
  if (form == 1) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // The extra half pixel measures the radius to the outer edge of the pixels and keeps it above
    // zero for a shape one pixel wide. For 0 to 4 the radius is 2.5: corner (0,0) gives 1.28 and
    // is out, (0,1) gives 0.8 and is in.
    const double rx = (r.right - r.left) / 2.0 + 0.5, ry = (r.bottom - r.top) / 2.0 + 0.5;
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  }
  // The corner radius shrinks for small rectangles. Each pixel is measured from the nearest corner
  // centre, and between the corners that distance is 0. In a square of 0 to 20 with radius 5,
  // (0,0) gives 50 against 25 and is out, while (1,2) gives 16 + 9 = 25 and is in.
  const int32_t c = std::min({kRoundCorner, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
  const int32_t cx = x < r.left + c ? r.left + c : x > r.right - c ? r.right - c : x;
  const int32_t cy = y < r.top + c ? r.top + c : y > r.bottom - c ? r.bottom - c : y;
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= c * c;
}

void drawshape(HBITMAP b, int32_t form, bool fill, const qrect& r, uint32_t colour, const qrect& clip) {
  for (int32_t y = r.top; y <= r.bottom; y++)
    for (int32_t x = r.left; x <= r.right; x++) {
      if (!inshape(form, r, x, y)) continue;
      // A pixel is on the outline when one of its four direct neighbours lies outside the shape.
      // inshape is false beyond the rectangle, so its border pixels count as edges.
      const bool edge = !inshape(form, r, x - 1, y) || !inshape(form, r, x + 1, y) || !inshape(form, r, x, y - 1) ||
                        !inshape(form, r, x, y + 1);
      if (fill || edge) setpixel(b, x, y, colour, clip);
    }
}

}  // namespace

// Draws one step into the working image and leaves the base alone. The caller restores the base
// first where the previous step must vanish.
void tqfPicView::doOpDraw(const qpoint& from, const qpoint& to) {
  const qrect clip = imagerect();
  switch (mTool) {
    case kSelect:
      if (mDragging) {
        const int32_t left = to.h - mLeftOff, top = to.v - mTopOff;
        copyFromSelected(left, top, false);
        // The new place is kept apart from mSelection, which the offsets and the size still refer
        // to until the release. It may lie partly outside the image.
        mMoved = qrect{top, left, top + (mSelection.bottom - mSelection.top), left + (mSelection.right - mSelection.left)};
        mModified = true;
      } else {
        // The band: a selection only once the button is let go.
        mSelection = qrect{std::min(from.v, to.v), std::min(from.h, to.h), std::max(from.v, to.v), std::max(from.h, to.h)};
      }
      return;
    case kFreehand: case kLine: drawline(mWorking, from.h, from.v, to.h, to.v, mLastColour, clip); return;
    case kRect: case kFillRect: case kEllipse: case kFillEllipse: case kRoundRect: case kFillRoundRect: {
      const qrect r{std::min(from.v, to.v), std::min(from.h, to.h), std::max(from.v, to.v), std::max(from.h, to.h)};
      // Relies on the order of the tool enum: the rectangles come first, then the ellipses, then
      // the rounded rectangles.
      const int32_t form = mTool <= kFillRect ? 0 : mTool <= kFillEllipse ? 1 : 2;
      drawshape(mWorking, form, mTool == kFillRect || mTool == kFillEllipse || mTool == kFillRoundRect, r, mLastColour,
                clip);
      return;
    }
    case kEraser:
      // The pointer marks the top left of the square, and both ends are included, so a size of 2
      // erases 3 x 3 pixels.
      for (int32_t y = to.v; y <= to.v + sEraseSize; y++)
        for (int32_t x = to.h; x <= to.h + sEraseSize; x++) setpixel(mWorking, x, y, kIconWhite, clip);
      return;
    default: return;
  }
}

void tqfPicView::setCellColor(const qpoint& at) {
  setpixel(mWorking, at.h, at.v, mLastColour, imagerect());
  inval(nullptr);
}

void tqfPicView::resetColorPalette(const qpoint& at) {
  // Reads the shown image, so the colour of a floating selection can be picked up as well.
  if (mPicker) mPicker->setColor(GDIpixelColour(*mWorking, at.h, at.v));
}

void tqfPicView::doFloodFill(const qpoint& at) {
  // Within the image's own size: the 48-pixel working image goes on past
  // a smaller icon's border.
  const qrect clip = imagerect();
  const uint32_t seed = GDIpixelColour(*mWorking, at.h, at.v);
  // Without this return, pixels already filled would still match the seed and be queued again
  // without end.
  if (seed == mLastColour) return;
  std::deque<qpoint> todo{at};
  while (!todo.empty()) {
    const qpoint p = todo.front();
    todo.pop_front();
    if (p.h < clip.left || p.v < clip.top || p.h > clip.right || p.v > clip.bottom) continue;
    // A pixel can be queued by several neighbours; once it is filled it no longer matches the seed
    // and is passed over here. Spreading goes to the four direct neighbours, so a diagonal line
    // holds the fill back.
    if (GDIpixelColour(*mWorking, p.h, p.v) != seed) continue;
    GDIsetPixelColour(*mWorking, p.h, p.v, mLastColour);
    todo.push_back(qpoint{p.v, static_cast<int16_t>(p.h + 1)});
    todo.push_back(qpoint{p.v, static_cast<int16_t>(p.h - 1)});
    todo.push_back(qpoint{static_cast<int16_t>(p.v + 1), p.h});
    todo.push_back(qpoint{static_cast<int16_t>(p.v - 1), p.h});
  }
}

// --- the images ---

void tqfPicView::copyUndoToBuffer() { copyimage(mBase, mWorking); }
void tqfPicView::copyToUndo() { copyimage(mWorking, mBase); }

// Takes the pixels from the base, not from the working image, which may show the eraser's hovering
// square. Edges are included: a selection from 2 to 4 makes an image 3 pixels wide.
void tqfPicView::copyToSelected() {
  const qrect& s = mSelection;
  GDIdeleteBitmap(mSelected);
  mSelected = newimage(s.right - s.left + 1, s.bottom - s.top + 1);
  gCopyHPIXMAPPixels(mBase, mSelected, s, qrect{0, 0, s.bottom - s.top, s.right - s.left});
}

// The target size comes from mSelection, which normally matches mSelected, so the pixels land
// unscaled. intoBase leaves a lasting copy; otherwise just the working image changes.
void tqfPicView::copyFromSelected(int32_t left, int32_t top, bool intoBase) {
  if (!mSelected) return;
  const qrect to{top, left, top + (mSelection.bottom - mSelection.top), left + (mSelection.right - mSelection.left)};
  gStretchPixels(mSelected, qrect{0, 0, mSelected->height - 1, mSelected->width - 1}, intoBase ? mBase : mWorking, to);
}

// mFirstMove tells that the selected pixels are still in the base and must be whitened. After a
// drag or a paste they exist only as the floating image, and restoring the base is enough to
// remove them.
void tqfPicView::clearUnderSelection() {
  if (mFirstMove)
    sClearBitmap(mBase, kIconWhite, static_cast<int16_t>(mSelection.left), static_cast<int16_t>(mSelection.top),
                 static_cast<int16_t>(mSelection.right), static_cast<int16_t>(mSelection.bottom));
  copyUndoToBuffer();
}

// Settles the floating selection: the base is restored, the selection stamped on top, and the
// result goes to the page and becomes the new base. The selection is dropped last because the
// stamping needs its rectangle.
void tqfPicView::updateImageFromSelection() {
  copyUndoToBuffer();
  copyFromSelected(mSelection.left, mSelection.top, false);
  setBackToPage();
  copyToUndo();
  dropselection();
}

void tqfPicView::dropselection() {
  mHasSelection = false;
  mFirstMove = false;
  mSelection = mSource = mMoved = qrect{};
}

void tqfPicView::saveRealUndo() {
  // With the eraser the working image may already carry the hover square, so the base is the true
  // picture before the stroke.
  copyimage(mTool == kEraser ? mBase : mWorking, mUndo);
  mUndoAvailable = true;
}

// Exchanges the working and undo images through mSwap, so a second call brings the undone change
// back. The base follows, or the next stroke would start from the old picture.
void tqfPicView::restoreRealUndo() {
  if (!mUndoAvailable) return;
  copyimage(mWorking, mSwap);
  copyimage(mUndo, mWorking);
  copyimage(mSwap, mUndo);
  copyToUndo();
  mModified = true;
  setBackToPage();
  mEditor->updateAllImages();
  inval(nullptr);
}

void tqfPicView::setBackToPage() {
  if (!mPage || !mPage->bitmap()) return;
  // The page rectangle sets how much is copied: for a 16-pixel icon the rest of the 48-pixel image
  // stays out of the page.
  const qrect r = mType == kViewFree ? mEditor->pagebounds() : gGetUpdateDrawingRect(mIndex, mType);
  gCopyHPIXMAPPixels(mWorking, mPage->bitmap(), qrect{0, 0, r.bottom - r.top, r.right - r.left}, r);
}

HBITMAP tqfPicView::getCursorBitmap() const {
  if (!mPage || !mPage->bitmap()) return nullptr;
  // Rows and columns count from 1 and cells from 0: row 2, column 3 is index 1 * 4 + 2 = 6. The
  // pixels come from the page, so they include what setBackToPage has written.
  const qrect r = gGetCursorIndexedRect((mPage->row() - 1) * 4 + mPage->column() - 1);
  HBITMAP b = newimage(r.right - r.left + 1, r.bottom - r.top + 1);
  gCopyHPIXMAPPixels(mPage->bitmap(), b, r, qrect{0, 0, r.bottom - r.top, r.right - r.left});
  return b;
}

// --- the Edit commands ---

void tqfPicView::selectAll() {
  mTool = kSelect;
  mSelection = imagerect();
  mFirstMove = true;
  mHasSelection = true;
  mSource = mSelection;
  copyToSelected();
  inval(nullptr);
}

void tqfPicView::clear() {
  if (!mHasSelection) return;
  // Saved while the selection is still drawn in the working image, so undo brings its pixels back.
  // The selection rectangle must last until clearUnderSelection has used it.
  saveRealUndo();
  clearUnderSelection();
  dropselection();
  setBackToPage();
  copyToUndo();
  mModified = true;
  mEditor->updateAllImages();
  inval(nullptr);
}

void tqfPicView::copy() {
  if (!mHasSelection || !mSelected) return;
  std::vector<uint8_t> bytes;
  HPIXMAP exact = sVerifyTransColor(mSelected);
  // The clipboard is emptied only after the picture has been encoded, so a failed encoding leaves
  // its old contents in place.
  if (exact && GDIpixmapToColorShared(exact, bytes, true, GDIgetMacColorTable(8)) && clipboardclear()) {
    clipboardput(kClipPicture, std::string(bytes.begin(), bytes.end()));
    clipboardfinish();
  }
  GDIdeleteHPIXMAP(exact);
}

void tqfPicView::cut() {
  // Copying has to come first, since clear drops the selection that copy needs.
  copy();
  clear();
}

void tqfPicView::paste(bool centre, const std::vector<uchar>* picture) {
  std::string held;
  std::vector<uchar> bytes;
  if (picture) bytes = *picture;
  else if (clipboardget(kClipPicture, held)) bytes.assign(held.begin(), held.end());
  if (bytes.empty()) return;
  HBITMAP pm = nullptr;
  // A picture that cannot be decoded leaves the image and the selection as they were.
  if (GDIdecodePicture(bytes.data(), static_cast<int32_t>(bytes.size()), pm) != pictdecode::done || !pm) return;
  const qrect own{0, 0, pm->height - 1, pm->width - 1};
  // An existing selection is the target. Without one, a free-size picture takes the pasted image
  // at its own size unless it is to be centred; in the other views the whole image is the target,
  // so 32 x 32 pixels shrink into a 16 x 16 icon.
  if (!mHasSelection) mSelection = mType == kViewFree && !centre ? own : imagerect();
  qrect to = mSelection;
  if (centre) to = gGetDestRectCentered(own, mSelection);
  GDIdeleteBitmap(mSelected);
  mSelected = newimage(to.right - to.left + 1, to.bottom - to.top + 1);
  gStretchPixels(pm, own, mSelected, qrect{0, 0, to.bottom - to.top, to.right - to.left});
  GDIdeleteBitmap(pm);
  mSelection = to;
  mHasSelection = true;
  // The pasted pixels are not in the base, so the first drag must not whiten the picture beneath
  // them.
  mFirstMove = false;
  copyUndoToBuffer();
  copyFromSelected(mSelection.left, mSelection.top, false);
  setBackToPage();
  mModified = true;
  // The select tool lets the pasted picture be dragged at once; the toolbar is then told of the
  // change.
  mTool = kSelect;
  mEditor->updateAllImages();
  mEditor->setToolbarState();
  inval(nullptr);
}

void tqfPicView::clearImage(int32_t colour) {
  saveRealUndo();
  const uint32_t fill = colour == -1 ? this->colour() : kIconWhite;
  // The base is filled along with the working image, so that the next restore from it does not
  // bring the old picture back.
  for (HBITMAP b : {mWorking, mBase})
    sClearBitmap(b, fill, 0, 0, static_cast<int16_t>(b->width - 1), static_cast<int16_t>(b->height - 1));
  dropselection();
  mModified = true;
  setBackToPage();
  mEditor->updateAllImages();
  inval(nullptr);
}

void tqfPicView::setPicMode(int32_t tool) {
  // Wipes the eraser's hover square while mTool still names the eraser. Otherwise copyToUndo below
  // would make the square part of the picture.
  if (mTool == kEraser) copyUndoToBuffer();
  mTool = tool;
  // A floating selection is settled on every tool change, so the drawing tools work on an image
  // that already contains it.
  if (mHasSelection) updateImageFromSelection();
  copyToUndo();
  inval(nullptr);
}

// --- the mouse cursor ---

intptr_t tqfPicView::toolcursor(const qpoint& at) const {
  // The window layer's cursors: the cross, the pencil, the dropper, the
  // bucket, the hand over a floating selection.
  constexpr intptr_t kCross = 22, kPencilCursor = 25, kPickCursor = 23, kFillCursor = 24, kMoveCursor = 14;
  switch (mTool) {
    case kSelect: return mHasSelection && dlgdraw::inside(mSelection, at.h, at.v) ? kMoveCursor : kCross;
    case kPencil: case kFreehand: return kPencilCursor;
    case kPickColour: return kPickCursor;
    case kFill: return kFillCursor;
    default: return kCross;
  }
}

uint32_t tqfPicView::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  // The low word of lParam says which part of the window the pointer is over; just the client area
  // gets the tool's cursor. Returning 1 reports the cursor as set.
  if (msg == kWMsetCursor && (lParam & 0xFFFF) == kHTclient && mEditor->isopen()) {
    qpoint p;
    WNDgetCursorPos(&p);
    // The pointer's position is in desktop coordinates, while screenToBuffer expects a point of
    // the pane.
    WNDmapWindowPoint(kHWNDdesktop, hwnd, &p);
    doSetCursor(toolcursor(screenToBuffer(p)));
    return 1;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

// --- keys and the status line ---

bool tqfPicView::takekey(const qkey& k) {
  if (!(k.flags & qkey::kVirtual)) return false;
  if ((k.character == vkBackspace || k.character == vkDelete) && mHasSelection) {
    clear();
    return true;
  }
  if (mType != kViewFree) return false;
  if (k.iscontrol() && (k.character == vkUp || k.character == vkDown)) {
    sZoomSize = static_cast<int16_t>(std::clamp<int32_t>(sZoomSize + (k.character == vkUp ? 1 : -1), kLeastZoom, kMostZoom));
    setMode(kViewFree, true);
    return true;
  }
  // With Shift the step is what the pane holds, 24 pixels at zoom 10.
  const int32_t step = k.isshift() ? kPaneSide / mZoom : 1;
  const int32_t dh = k.character == vkLeft ? -step : k.character == vkRight ? step : 0;
  const int32_t dv = k.character == vkUp ? -step : k.character == vkDown ? step : 0;
  // False when the picture is already at its edge, so the caller can pass the key on. Control with
  // the left or right arrow scrolls nothing.
  return (dh || dv) && !k.iscontrol() && scrollby(dh, dv);
}

bool tqfPicView::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && takekey(*k)) return true;
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

void tqfPicView::setStatus(int32_t kind, const qpoint* point) {
  std::string text;
  if (kind == 0) {
    const int32_t index = mEditor->currentindex();
    text = filled(kResStatusPage, {mEditor->currentpage(), mEditor->entry(index).id});
  } else if (kind == 1) {
    // Tests a range of the tool enum, from the line to the filled rounded rectangle, so a tool
    // inserted there would take the text with a size too.
    const bool area = mTool == kSelect || mTool == kFreehand || (mTool >= kLine && mTool <= kFillRoundRect);
    // Positions are shown counting from 1, and a size includes both edges: a selection from 2 to 4
    // is 3 wide.
    text = area ? filled(kResStatusArea, {mLast.h + 1, mLast.v + 1, mSelection.right - mSelection.left + 1,
                                          mSelection.bottom - mSelection.top + 1})
                : filled(kResStatusPoint, {mLast.h + 1, mLast.v + 1});
  } else if (point) {
    // While the current entry has no id, hovering leaves the status text as it is.
    if (!mEditor->entry(mEditor->currentindex()).id) return;
    text = filled(kResStatusPoint, {point->h + 1, point->v + 1});
  }
  mEditor->setstatus(text);
}
