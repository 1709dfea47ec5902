#pragma once
// The panes of the icon editor's window (ide/iconedit.h): the drawing pane
// with its tools, selection and one-step undo (ide/iconeditview.cpp); the
// page pane with the page bitmap and its cells; the samples of the current
// icon; the colour picker and the palette it takes colours from; the page
// list, the toolbar, the status bar and the icon id text
// (ide/iconeditpanes.cpp).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqfld.h"
#include "platform/pixmap.h"
#include "platform/screen.h"

class tqfZemraPicEditor;
class tqfPicPage;
class tqfColorPicker;

// The kinds of image a view shows (the page modes too).
inline constexpr int32_t kViewSmall = 1, kViewMedium = 2, kViewLarge = 3, kViewFree = 4, kViewCursor = 5;

// The page rectangle of an image: a cursor cell, else the cell of a size.
qrect gGetUpdateDrawingRect(int32_t index, int32_t type);

// The zoomed pixel-editing pane (field 10).
class tqfPicView : public tqfld {
 public:
  // The tools.
  enum tool : int32_t {
    kSelect = 0, kPencil, kFreehand, kPickColour, kFill, kLine, kRect, kFillRect, kEllipse, kFillEllipse,
    kRoundRect, kFillRoundRect, kEraser, kZoomIn, kZoomOut, kHotSpot,
  };
  tqfPicView(FLDcreateStruct* create, tqfZemraPicEditor* editor, tqfPicPage* page, tqfColorPicker* picker);
  ~tqfPicView() override;

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The mouse cursor of the tool under the pointer (message 32).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The cursor number of the tool (over a floating selection with the
  // select tool, the moving hand).
  intptr_t toolcursor(const qpoint& at) const;
  // The pane's keys, also when the editor's window has them: Backspace and
  // Delete clear a selection; on a free-size picture Control with the up
  // or down arrow zooms, the arrows scroll (with Shift a pane's worth).
  bool takekey(const qkey& key);

  void setMode(int32_t type, bool force);
  int32_t mode() const { return mType; }
  // Loads the image of a page position (a cursor page's cell index).
  void setPageIndex(int32_t index);
  void setPicMode(int32_t tool);
  int32_t picmode() const { return mTool; }
  // Applies the tool for one mouse message at a point of the pane.
  void doMouseMode(unsigned msg, const qpoint& point);
  void selectAll();
  void copy();
  void cut();
  // Pastes a picture (null: the clipboard's), centred or stretched.
  void paste(bool centre, const std::vector<uchar>* picture);
  void clear();
  // Fills the image white, or with -1 in the picker's colour.
  void clearImage(int32_t colour);
  void restoreRealUndo();
  bool canundo() const { return mUndoAvailable; }
  bool hasselection() const { return mHasSelection; }
  const qrect& selection() const { return mSelection; }
  // Writes the status text of a kind (0 page and icon, 1 during a stroke,
  // 2 the pointer hovering).
  void setStatus(int32_t kind, const qpoint* point);
  // A screen point of the pane as an image pixel.
  qpoint screenToBuffer(const qpoint& point) const;
  int32_t zoom() const { return mZoom; }
  // A free-size picture scrolled by image pixels (within its size): true
  // when it moved; the pixel at the pane's top left.
  bool scrollby(int32_t dh, int32_t dv);
  qpoint scrolled() const { return qpoint{static_cast<int16_t>(mScrollV), static_cast<int16_t>(mScrollH)}; }
  bool grid() const { return mGrid; }
  void setgrid(bool on) { mGrid = on; }
  bool modified() const { return mModified; }
  void setmodified(bool on) { mModified = on; }
  HBITMAP working() const { return mWorking; }
  // The current cursor cell's image and its mask (the caller deletes them).
  HBITMAP getCursorBitmap() const;
  // The zoom and the eraser's size, shared by the views (main thread).
  static int16_t sZoomSize, sEraseSize;

 private:
  void createBitmaps();
  void resetStretchSize();
  // The screen rectangle of the image.
  qrect screenrect() const;
  // The image pixels shown across and down.
  int32_t shownw() const;
  int32_t shownh() const;
  qrect imagerect() const;
  void saveRealUndo();
  void copyUndoToBuffer();  // base into working
  void copyToUndo();        // working into base
  void copyToSelected();
  void copyFromSelected(int32_t left, int32_t top, bool intoBase);
  void clearUnderSelection();
  void updateImageFromSelection();
  void dropselection();
  void setBackToPage();
  void setCellColor(const qpoint& at);
  void resetColorPalette(const qpoint& at);
  void doFloodFill(const qpoint& at);
  void doOpDraw(const qpoint& from, const qpoint& to);
  uint32_t colour() const;
  uint32_t transparent() const;

  tqfZemraPicEditor* mEditor;
  tqfPicPage* mPage;
  tqfColorPicker* mPicker;
  int32_t mType = kViewSmall;
  int32_t mZoom = 15;
  int32_t mVisibleW = 16, mVisibleH = 16;
  int32_t mImageW = 48, mImageH = 48;
  HBITMAP mBase = nullptr, mSelected = nullptr, mUndo = nullptr, mSwap = nullptr, mWorking = nullptr;
  int32_t mTool = kSelect;
  qpoint mAnchor{}, mLast{};
  qrect mSelection{}, mSource{}, mMoved{};
  bool mHasSelection = false, mModified = false, mUndoAvailable = false;
  bool mLargeCursor = false, mGrid = false;
  // A stroke holds the pane from press to release.
  bool mStroke = false, mDragging = false, mFirstMove = false;
  int32_t mTopOff = 0, mLeftOff = 0;
  uint32_t mLastColour = 0;
  int32_t mIndex = 0;
  int32_t mScrollH = 0, mScrollV = 0;
};

// The page pane (field 15): the cells of the current page, 5 x 4 (4 x 4
// on cursor pages) of 57 pixels, over the page bitmap.
class tqfPicPage : public tqfld {
 public:
  static constexpr int32_t kCell = 57;
  tqfPicPage(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  ~tqfPicPage() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

  // A new page bitmap, white.
  void createNewPage(int32_t width, int32_t height);
  void supportCursors(bool on);
  HBITMAP bitmap() const { return mBitmap; }
  int32_t columns() const { return mColumns; }
  // The current cell (from 1) and its position (0-based).
  int32_t column() const { return mColumn; }
  int32_t row() const { return mRow; }
  int32_t getCurrentIndex() const { return (mRow - 1) * mColumns + mColumn - 1; }
  void choose(int32_t column, int32_t row);
  void copyImagePosition(int32_t from, int32_t to, bool move);
  void copyImageSized(int32_t fromSize, int32_t toSize);
  // The cell at a point of the pane (0 when none), as column and row.
  bool cellat(const qpoint& p, int32_t& column, int32_t& row) const;

  int32_t viewtype = 3;
  bool showids = false, multistate = false, holds16 = false, holds32 = false, holds48 = false, freesize = false;
  bool standardonly = true, green = false, cursors = false, truecolour = false, copydrag = false;
  bool editable = true;

 private:
  void paintcell(HDCstruct* dc, int32_t column, int32_t row);
  tqfZemraPicEditor* mEditor;
  HBITMAP mBitmap = nullptr;
  int32_t mColumns = 5, mRows = 4;
  int32_t mColumn = 1, mRow = 1;
  // A press on a cell: dragged onto another when released there.
  bool mPressed = false;
  int32_t mPressColumn = 0, mPressRow = 0;
};

// A sample of the current icon at one size (fields 11 to 13), a heading
// that makes the size the icon's default.
class tqfPicSample : public tqfld {
 public:
  static constexpr int32_t kHeading = 16;
  tqfPicSample(FLDcreateStruct* create, tqfZemraPicEditor* editor, int32_t size);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void setIndex(int32_t position, bool redraw);
  int32_t size() const { return mSize; }
  // A sample dropped onto another: the current icon of this size scaled
  // into the other's (refused onto itself or a size the page lacks).
  bool dropOn(tqfPicSample* target);
  bool available() const;
  bool current = false;

 private:
  bool mPressed = false;
  tqfZemraPicEditor* mEditor;
  int32_t mSize;
  int32_t mPosition = 0;
};

// The thumbnail (field 19) of a free-size page: the drawing pane's image
// at its own size from its top left.
class tqfPicThumbNail : public tqfld {
 public:
  tqfPicThumbNail(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  tqfZemraPicEditor* mEditor;
};

// The cursor test area (field 201) of cursor pages: inside it the mouse
// cursor is the current cursor cell with its hot spot, and a press draws
// in the picker's colour, so that the hot spot's place can be tried.
class tqfCursorTestArea : public tqfld {
 public:
  tqfCursorTestArea(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  ~tqfCursorTestArea() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The test cursor while the pointer is inside (null: none).
  const void* testcursor() const { return mCursor; }
  HBITMAP drawing() const { return mDrawing; }

 private:
  void leave();
  tqfZemraPicEditor* mEditor;
  struct GDIcursor* mCursor = nullptr;
  HBITMAP mDrawing = nullptr;
  bool mInside = false;
};

// The colour picker (field 90) and the palette of 32 x 8 cells of 10
// pixels it takes its colours from; the last column's special cells stand
// for system colours (on pages that use them) and the transparent colour
// (on pages with the green one).
class tqfColorPicker : public tqfld {
 public:
  static constexpr int32_t kCell = 10, kColumns = 32, kRows = 8, kSwatch = 28;
  tqfColorPicker(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The colour stored and its nearest palette index.
  void setColor(uint32_t colour);
  // The palette colour of the index (a special cell's colour on pages that
  // have it).
  uint32_t getColor() const;
  int32_t index() const { return mIndex; }
  void setindex(int32_t index);
  // The colour of a palette index as the page shows it, and its name.
  uint32_t cellcolour(int32_t index) const;
  std::string cellname(int32_t index) const;

 private:
  tqfZemraPicEditor* mEditor;
  int32_t mIndex = 0;
};

// The page list (field 20): one line a page, its value the page id.
class tqfPicPageList : public tqfld {
 public:
  static constexpr int32_t kLine = 18;
  tqfPicPageList(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void setlines(std::vector<std::pair<std::string, int32_t>> lines);
  const std::vector<std::pair<std::string, int32_t>>& lines() const { return mLines; }
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t line);
  // The line of a page id, 0 when none.
  int32_t lineof(int32_t pageid) const;

 private:
  tqfZemraPicEditor* mEditor;
  std::vector<std::pair<std::string, int32_t>> mLines;
  int32_t mCurrent = 0;
};

// The toolbar (field 103): the file commands, the sixteen tools and the
// pixel grid, each a button of its command.
class tqfPicTools : public tqfld {
 public:
  static constexpr int32_t kButton = 26, kHeight = 30;
  tqfPicTools(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The tooltip request: the tip of the button under the point.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The command of a button at a point (0: none), and a button's place.
  int32_t commandat(const qpoint& p) const;
  qrect buttonrect(int32_t command) const;
  // The tip of a button: what its menu line says, or the tool's name.
  static std::string tip(int32_t command);

 private:
  tqfZemraPicEditor* mEditor;
};

// The menu bar (field 100): the File, Page, Image and View menus, each
// popped up by a press on its title.
class tqfPicMenubar : public tqfld {
 public:
  static constexpr int32_t kHeight = 20;
  tqfPicMenubar(FLDcreateStruct* create, tqfZemraPicEditor* editor);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The title's place of a menu's bar id.
  qrect titlerect(int32_t bar) const;

 private:
  tqfZemraPicEditor* mEditor;
};

// A line of text: the status bar (field 102) and the icon id (field 8).
class tqfPicText : public tqfld {
 public:
  tqfPicText(FLDcreateStruct* create, bool bar);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  void settext(const std::string& text);
  const std::string& text() const { return mText; }

 private:
  bool mBar;
  std::string mText;
};
class tqfPicStatus : public tqfPicText {
 public:
  using tqfPicText::tqfPicText;
};
