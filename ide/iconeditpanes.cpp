// The icon editor's smaller panes: the page pane over the page bitmap
// (cells chosen, dragged onto each other, copied inside the bitmap), the
// samples of the current icon, the colour picker with its palette, the
// page list, the toolbar, the status bar and the icon id line.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/util/resources.h"
#include "fields/fldtipmsg.h"
#include "icons/iconpixels.h"
#include "icons/iconstore.h"
#include "ide/iconedit.h"
#include "ide/iconeditpanes.h"
#include "fields/fldhelps.h"
#include "ide/idedialog.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/wndtheme.h"

namespace {

// Colours are written with red in the low byte, the order in which tqfColorPicker::cellcolour
// packs them: kCurrent is red 0x30, green 0x78 and blue 0xC0.
constexpr uint32_t kBack = dlgdraw::kBackground, kCellEdge = 0xA8A8A8, kCurrent = 0xC07830, kSeparator = 0x606060,
                   kLabelBack = 0xFFFFFF, kLabelEdge = 0x404040, kDisabledText = 0x909090, kPressedTool = 0xC8D8F0;
// The special cells of the palette: system colours (on pages that use
// them) and the transparent colour (on pages with the green one).
struct specialcell {
  // The index counts palette cells from 0, row by row; name is the text resource that cellname
  // shows instead of the colour's parts.
  int32_t index;
  uint32_t colour;
  int32_t name;
};
// The cells lie 32 apart, from 31 to 159. Their colours are system colour values, not plain red,
// green and blue, so users of cellcolour pass them through GDIresolveColor before painting.
constexpr specialcell kSystemCells[] = {{31, GDIsysColorValue(0x33), 14362}, {63, GDIsysColorValue(0x34), 14363},
                                        {95, GDIsysColorValue(0x36), 14364}, {127, GDIsysColorValue(0x05), 14365},
                                        {159, GDIsysColorValue(0x08), 14366}};
// The transparent cell comes next in the same series, 159 + 32 = 191, but stands apart because it
// depends on the page's green flag and not on standardonly.
constexpr int32_t kTransparentCell = 191, kResTransparent = 14375, kResColourName = 21230;
// Indexed directly by the sizes 1 to 3; the empty entry at 0 keeps the numbers in step.
constexpr const char* kSizeNames[] = {"", "16x16", "32x32", "48x48"};

// The buttons of the toolbar: command, and the label of those drawn as
// text (the sizes); the others show a picture of what they do (toolpicture).
struct toolbutton {
  // Command 0 is no button but a gap, which buttonrect makes 10 pixels wide and which the other
  // loops skip.
  int32_t command;
  const char* label;
};
// The order here is the order on screen, and buttonrect derives the positions from it, so an
// inserted entry moves the ones after it. A label is drawn where kPictures has no entry for the
// command.
constexpr toolbutton kButtons[] = {
    {1035, ""}, {1036, ""}, {1038, ""}, {1037, ""}, {0, ""},
    {2000, ""}, {2001, ""}, {2002, ""}, {2003, ""}, {2004, ""}, {2005, ""},
    {2006, ""}, {2007, ""}, {2008, ""}, {2009, ""}, {2010, ""}, {2011, ""},
    {2012, ""}, {2013, ""}, {2014, ""}, {2015, ""}, {0, ""},
    {2020, ""}, {1021, "16"}, {1022, "32"}, {1023, "48"},
};

// --- the tools' pictures, drawn in a box of kGlyph pixels in one colour ---

constexpr int32_t kGlyph = 16;
// The tips: a tool's name (14843 + its number), the grid's and the other
// buttons' menu lines (14800 + (command - 1000)).
constexpr int32_t kResFirstToolTip = 14843, kResGridTip = 14894, kResMenuLines = 14800;
// How far, in pixels, a tip is moved right of and below the point asked about.
constexpr int32_t kTipOffset = 12;

// A stroke of a picture: a line from (a, b) to (c, d), or a shape in the
// box from (a, b) to (c, d), framed or filled.
enum class stroke : uint8_t { line, frame, fill, oval, filledoval, roundframe, filledround };
// Coordinates run from 0 to kGlyph - 1 and both corners belong to the shape. A fill with equal a
// and c is an upright line: {fill, 9, 1, 9, 4} is one pixel wide and four high.
struct mark {
  stroke kind;
  int8_t a, b, c, d;
};
constexpr int32_t kRoundCorner = 6;

// The command that selects a tool; tqfPicTools::tip subtracts kCmdFirstTool again to get back to
// the tool's number.
constexpr int32_t toolcommand(int32_t tool) { return int32_t{tqfZemraPicEditor::kCmdFirstTool} + tool; }

using S = stroke;
// The pictures by command; each is drawn stroke by stroke.
const std::pair<int32_t, std::vector<mark>> kPictures[] = {
    {tqfZemraPicEditor::kCmdNewFile, {{S::frame, 3, 1, 12, 14}, {S::line, 9, 1, 12, 4}, {S::fill, 9, 1, 9, 4}, {S::fill, 9, 4, 12, 4}}},
    {tqfZemraPicEditor::kCmdOpenFile, {{S::frame, 1, 4, 14, 13}, {S::fill, 1, 2, 6, 4}}},
    {tqfZemraPicEditor::kCmdSave, {{S::frame, 2, 2, 13, 13}, {S::fill, 5, 2, 10, 6}, {S::frame, 4, 9, 11, 13}}},
    {tqfZemraPicEditor::kCmdCloseFile, {{S::line, 3, 3, 12, 12}, {S::line, 12, 3, 3, 12}}},
    {toolcommand(tqfPicView::kSelect),
     {{S::fill, 2, 2, 3, 2}, {S::fill, 5, 2, 6, 2}, {S::fill, 8, 2, 9, 2}, {S::fill, 11, 2, 12, 2},
      {S::fill, 2, 13, 3, 13}, {S::fill, 5, 13, 6, 13}, {S::fill, 8, 13, 9, 13}, {S::fill, 11, 13, 12, 13},
      {S::fill, 2, 2, 2, 3}, {S::fill, 2, 5, 2, 6}, {S::fill, 2, 8, 2, 9}, {S::fill, 2, 11, 2, 12},
      {S::fill, 13, 2, 13, 3}, {S::fill, 13, 5, 13, 6}, {S::fill, 13, 8, 13, 9}, {S::fill, 13, 11, 13, 12}}},
    {toolcommand(tqfPicView::kPencil), {{S::line, 3, 12, 11, 4}, {S::line, 4, 13, 12, 5}, {S::line, 11, 3, 13, 5}, {S::fill, 2, 13, 3, 13}}},
    {toolcommand(tqfPicView::kFreehand), {{S::line, 1, 10, 4, 5}, {S::line, 4, 5, 7, 9}, {S::line, 7, 9, 10, 4}, {S::line, 10, 4, 14, 9}}},
    {toolcommand(tqfPicView::kPickColour), {{S::line, 3, 12, 9, 6}, {S::line, 4, 13, 10, 7}, {S::filledoval, 9, 2, 13, 6}}},
    {toolcommand(tqfPicView::kFill),
     {{S::line, 2, 8, 7, 3}, {S::line, 7, 3, 12, 8}, {S::line, 2, 8, 7, 13}, {S::line, 7, 13, 12, 8}, {S::fill, 12, 9, 13, 13}}},
    {toolcommand(tqfPicView::kLine), {{S::line, 2, 13, 13, 2}}},
    {toolcommand(tqfPicView::kRect), {{S::frame, 2, 3, 13, 12}}},
    {toolcommand(tqfPicView::kFillRect), {{S::fill, 2, 3, 13, 12}}},
    {toolcommand(tqfPicView::kEllipse), {{S::oval, 1, 3, 14, 12}}},
    {toolcommand(tqfPicView::kFillEllipse), {{S::filledoval, 1, 3, 14, 12}}},
    {toolcommand(tqfPicView::kRoundRect), {{S::roundframe, 1, 3, 14, 12}}},
    {toolcommand(tqfPicView::kFillRoundRect), {{S::filledround, 1, 3, 14, 12}}},
    {toolcommand(tqfPicView::kEraser), {{S::frame, 2, 7, 13, 12}, {S::fill, 2, 7, 6, 12}}},
    {toolcommand(tqfPicView::kZoomIn),
     {{S::oval, 1, 1, 10, 10}, {S::line, 9, 9, 14, 14}, {S::line, 10, 9, 14, 13}, {S::fill, 3, 5, 8, 5}, {S::fill, 5, 3, 5, 8}}},
    {toolcommand(tqfPicView::kZoomOut), {{S::oval, 1, 1, 10, 10}, {S::line, 9, 9, 14, 14}, {S::line, 10, 9, 14, 13}, {S::fill, 3, 5, 8, 5}}},
    {toolcommand(tqfPicView::kHotSpot), {{S::oval, 3, 3, 12, 12}, {S::fill, 7, 1, 8, 14}, {S::fill, 1, 7, 14, 8}}},
    {tqfZemraPicEditor::kCmdGrid,
     {{S::fill, 1, 1, 1, 13}, {S::fill, 5, 1, 5, 13}, {S::fill, 9, 1, 9, 13}, {S::fill, 13, 1, 13, 13},
      {S::fill, 1, 1, 13, 1}, {S::fill, 1, 5, 13, 5}, {S::fill, 1, 9, 13, 9}, {S::fill, 1, 13, 13, 13}}},
};

// Draws one stroke with the picture's top left corner at (x, y). Just frame and fill are given the
// colour; the other kinds do not pass it on, so the caller has to set the foreground colour first,
// as toolpicture does.
void drawmark(HDCstruct* dc, int32_t x, int32_t y, const mark& m, uint32_t colour) {
  const qrect box{y + m.b, x + m.a, y + m.d, x + m.c};
  // A line uses its end points directly because it may run upwards: the pencil's first stroke goes
  // from (3, 12) to (11, 4), and as a box its top would lie below its bottom.
  if (m.kind == stroke::line) {
    GDImoveTo(dc, x + m.a, y + m.b);
    GDIlineTo(dc, x + m.c, y + m.d);
    return;
  }
  if (m.kind == stroke::frame) return theme::frame(dc, box, colour);
  if (m.kind == stroke::fill) return theme::fill(dc, box, colour);
  if (m.kind == stroke::oval) return GDIframeEllipse(dc, &box);
  if (m.kind == stroke::roundframe) return GDIframeRoundRect(dc, &box, kRoundCorner, kRoundCorner);
  // The two filled kinds are what is left here. The brush belongs to this call and is deleted at
  // its end.
  HBRUSHstruct* brush = GDIcreateBrush(0);
  if (m.kind == stroke::filledoval)
    GDIfillEllipse(dc, &box, brush);
  else
    GDIfillRoundRect(dc, &box, kRoundCorner, kRoundCorner, brush);
  GDIdeleteObject(brush);
}

// Draws the picture of a tool centred in its button; false when it has none.
bool toolpicture(HDCstruct* dc, int32_t command, const qrect& button, uint32_t colour) {
  for (const auto& [number, marks] : kPictures)
    if (number == command) {
      GDIsetForeColor(dc, colour);
      // The 1 is added because the button's edges are inclusive. A button 24 pixels wide, for
      // example, would leave (24 - 16) / 2 = 4 pixels on the left of the picture.
      const int32_t x = button.left + (button.right - button.left + 1 - kGlyph) / 2,
                    y = button.top + (button.bottom - button.top + 1 - kGlyph) / 2;
      for (const mark& m : marks) drawmark(dc, x, y, m, colour);
      return true;
    }
  // False tells tqfPicTools::paint to draw the button's label instead.
  return false;
}

// Columns and rows count from 1. The right and bottom edges equal the left and top of the next
// cell, so code that must stay inside the cell has to pull them in.
qrect cellrect(int32_t column, int32_t row) {
  const int32_t left = (column - 1) * tqfPicPage::kCell, top = (row - 1) * tqfPicPage::kCell;
  return qrect{top, left, top + tqfPicPage::kCell, left + tqfPicPage::kCell};
}

// Draws a rectangle of a bitmap at its own size, centred in a box.
void drawcentred(HDCstruct* dc, HBITMAP b, const qrect& from, const qrect& box) {
  qrect to = gGetDestRectCentered(from, box);
  GDIdrawBitmap(dc, b, nullptr, &from, &to, false);
}

}  // namespace

// --- the page pane ---

tqfPicPage::tqfPicPage(FLDcreateStruct* create, tqfZemraPicEditor* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop;
}

// The pane owns the page bitmap; the image panes borrow it through bitmap().
tqfPicPage::~tqfPicPage() { GDIdeleteBitmap(mBitmap); }

// Replaces the page bitmap by a white one. A pointer taken from bitmap() earlier is invalid after
// this call. The clearing takes inclusive corners, hence width - 1 and height - 1.
void tqfPicPage::createNewPage(int32_t width, int32_t height) {
  GDIdeleteBitmap(mBitmap);
  mBitmap = GDIcreateBitmap(width, height, 32);
  sClearBitmap(mBitmap, kIconWhite, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
}

// Switches the grid between cursor pages (4 columns) and icon pages (5 columns), both with 4 rows.
void tqfPicPage::supportCursors(bool on) {
  cursors = on;
  mColumns = on ? 4 : 5;
  mRows = 4;
  // Column 5 does not exist on a cursor page, so a current cell there moves to column 4. The row
  // needs no such care.
  mColumn = std::min(mColumn, mColumns);
}

// Makes a cell current, with values outside the grid moved to its nearest edge, and repaints this
// pane. It does not load the cell for editing; mouse calls updateEditArea for that.
void tqfPicPage::choose(int32_t column, int32_t row) {
  mColumn = std::clamp(column, 1, mColumns);
  mRow = std::clamp(row, 1, mRows);
  inval(nullptr);
}

// Column and row are written even when the result is false, so callers must test the result first.
// The sign tests are needed because division rounds towards zero: a point just left of the pane
// would otherwise count as column 1.
bool tqfPicPage::cellat(const qpoint& p, int32_t& column, int32_t& row) const {
  column = p.h / kCell + 1;
  row = p.v / kCell + 1;
  return p.h >= 0 && p.v >= 0 && column <= mColumns && row <= mRows;
}

void tqfPicPage::paintcell(HDCstruct* dc, int32_t column, int32_t row) {
  const qrect r = cellrect(column, row);
  const qrect inner{r.top + 2, r.left + 2, r.bottom - 2, r.right - 2};
  theme::fill(dc, r, kBack);
  theme::frame(dc, inner, kCellEdge);
  // Counts cells from 0, row by row: on a page with 5 columns, column 2 of row 3 is 2 * 5 + 1 =
  // 11.
  const int32_t index = (row - 1) * mColumns + column - 1;
  // Whether the page holds the size being viewed. A view type that is none of the three counts as
  // held.
  const bool held = viewtype == kViewSmall ? holds16 : viewtype == kViewMedium ? holds32
                    : viewtype == kViewLarge ? holds48 : true;
  const qrect inside{inner.top + 1, inner.left + 1, inner.bottom - 1, inner.right - 1};
  theme::fill(dc, inside, held && mEditor->isopen() && mEditor->currentpage() ? kIconWhite : kBack);
  // After the empty cell is drawn, nothing more follows for a closed file, a size the page lacks
  // or a free-size page, whose bitmap is not shown by cells.
  if (!mEditor->isopen() || !mEditor->currentpage() || !held || freesize || !mBitmap) return;
  const qrect from = cursors ? gGetCursorIndexedRect(index) : gGetIndexedRect(index, viewtype);
  drawcentred(dc, mBitmap, from, inside);
  if (showids) {
    // On a cursor page one entry serves a whole row, so its four cells show the same id; on an
    // icon page each cell has its own entry.
    const int32_t id = mEditor->entry(cursors ? row - 1 : index).id;
    const std::string text = std::to_string(id);
    // Reckons 6 pixels for a digit and 4 for the margins: id 1234 gives 4 * 6 + 4 = 28.
    const int32_t w = static_cast<int32_t>(text.size()) * 6 + 4;
    const qrect label{inside.bottom - 13, inside.left + 1, inside.bottom - 1, inside.left + w};
    theme::fill(dc, label, kLabelBack);
    theme::frame(dc, label, kLabelEdge);
    dlgdraw::text(dc, label.left + 2, label.top, text, 8);
  }
}

// The order matters: paintcell fills the whole cell with background, so the separators and the
// frame of the current cell have to be drawn after the cells.
bool tqfPicPage::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), kBack);
  for (int32_t row = 1; row <= mRows; row++)
    for (int32_t column = 1; column <= mColumns; column++) paintcell(ps->dc, column, row);
  // Separators go between the rows, so there is none below the last. Each is two pixels thick,
  // astride the border at y.
  if (multistate && !cursors)
    for (int32_t row = 1; row < mRows; row++) {
      const int32_t y = row * kCell;
      theme::fill(ps->dc, qrect{y - 1, 0, y, mColumns * kCell}, kSeparator);
    }
  if (mEditor->isopen() && mEditor->currentpage() && !freesize) {
    const qrect r = cellrect(mColumn, mRow);
    // Three nested frames of one pixel make a thick border. The extra 1 at the right and bottom
    // keeps it off the neighbouring cell, which begins at that edge.
    for (int32_t i = 0; i < 3; i++)
      theme::frame(ps->dc, qrect{r.top + i, r.left + i, r.bottom - 1 - i, r.right - 1 - i}, kCurrent);
  }
  return true;
}

// A press only remembers the cell; the release decides. On the same cell it chooses, on another
// cell of an editable page it drops the pressed one there, and outside the grid it does nothing.
bool tqfPicPage::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (!mEditor->isopen() && (msg == kWMlButtonDown || msg == kWMlButtonUp)) return true;
  // Read again with each mouse event that brings a key, so Control counts as it is at the release
  // and may be pressed during the drag.
  if (editable && key) copydrag = key->iscontrol();
  int32_t column = 0, row = 0;
  const bool on = cellat(*point, column, row);
  if (msg == kWMlButtonDblClk) {
    // A double click edits the icon id of the cell.
    if (on && editable) {
      choose(column, row);
      // Entries belong to rows on a cursor page and to cells on an icon page.
      mEditor->editIconID(cursors ? row - 1 : getCurrentIndex());
    }
    return true;
  }
  if (msg == kWMlButtonDown && on) {
    mPressed = true;
    mPressColumn = column;
    mPressRow = row;
    // With the mouse captured the release arrives here even when it happens outside the pane, so
    // mPressed cannot stay set.
    WNDsetCapture(hwnd, kCaptureMouse);
    return true;
  }
  if (msg == kWMlButtonUp && mPressed) {
    mPressed = false;
    WNDreleaseCapture(kCaptureMouse);
    if (!on) return true;
    if ((column != mPressColumn || row != mPressRow) && editable && !freesize) {
      // A cell dropped on another: moved, or with Control duplicated.
      const int32_t from = (mPressRow - 1) * mColumns + mPressColumn - 1, to = (row - 1) * mColumns + column - 1;
      mEditor->duplicateEntries(from, to, copydrag);
      choose(column, row);
    } else {
      choose(column, row);
    }
    // Needed after a drop as well as after a plain choice, since both change the current cell.
    mEditor->updateEditArea();
    return true;
  }
  return msg == kWMmouseMove ? true : tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// Copies the images of one position to another inside the page bitmap, and empties the source when
// moving. The rectangles are collected first, so that cursor rows and icon sizes share one copying
// loop.
void tqfPicPage::copyImagePosition(int32_t from, int32_t to, bool move) {
  if (!mBitmap) return;
  std::vector<std::pair<qrect, qrect>> cells;
  if (cursors) {
    // Cursors move as whole rows of four, whichever cell was dragged: from 6 and to 9 copy cells 4
    // to 7 onto 8 to 11.
    for (int32_t k = 0; k < 4; k++) cells.emplace_back(gGetCursorIndexedRect(4 * (from / 4) + k), gGetCursorIndexedRect(4 * (to / 4) + k));
  } else {
    // An icon is moved in the sizes its page holds; the others are left alone.
    for (int32_t size = 1; size <= 3; size++)
      if (size == 1 ? holds16 : size == 2 ? holds32 : holds48)
        cells.emplace_back(gGetIndexedRect(from, size), gGetIndexedRect(to, size));
  }
  for (const auto& [s, d] : cells) {
    HBITMAP cell = GDIcreateBitmap(s.right - s.left + 1, s.bottom - s.top + 1, 32);
    gCopyHPIXMAPPixels(mBitmap, cell, s, qrect{0, 0, s.bottom - s.top, s.right - s.left});
    // The source is cleared after it has been saved in the temporary bitmap and before the target
    // is written. If both are the same cell, the image therefore survives.
    if (move) sClearBitmap(mBitmap, GDIsysColorValue(0x2D), static_cast<int16_t>(s.left), static_cast<int16_t>(s.top),
                           static_cast<int16_t>(s.right), static_cast<int16_t>(s.bottom));
    gStretchPixels(cell, qrect{0, 0, cell->height - 1, cell->width - 1}, mBitmap, d);
    GDIdeleteBitmap(cell);
  }
  mEditor->setmodified(true);
  inval(nullptr);
}

// Scales the current icon's image of one size into its place for another size, overwriting what
// was there. It does not test that the page holds both sizes; tqfPicSample::dropOn does so before
// calling.
void tqfPicPage::copyImageSized(int32_t fromSize, int32_t toSize) {
  if (!mBitmap) return;
  const int32_t index = getCurrentIndex();
  const qrect s = gGetIndexedRect(index, fromSize), d = gGetIndexedRect(index, toSize);
  // The image goes through a temporary bitmap because source and target lie in the same page
  // bitmap.
  HBITMAP cell = GDIcreateBitmap(s.right - s.left + 1, s.bottom - s.top + 1, 32);
  gCopyHPIXMAPPixels(mBitmap, cell, s, qrect{0, 0, s.bottom - s.top, s.right - s.left});
  gStretchPixels(cell, qrect{0, 0, cell->height - 1, cell->width - 1}, mBitmap, d);
  GDIdeleteBitmap(cell);
  mEditor->setmodified(true);
  inval(nullptr);
}

// --- samples ---

tqfPicSample::tqfPicSample(FLDcreateStruct* create, tqfZemraPicEditor* editor, int32_t size)
    : tqfld(create), mEditor(editor), mSize(size) {
  state(1) |= kState1NotTabStop;
}

// Whether this size can be shown, clicked or dropped on. Free-size and cursor pages have no
// samples. The value of mSize is 1, 2 or 3 for 16, 32 and 48 pixels.
bool tqfPicSample::available() const {
  const tqfPicPage* p = mEditor->pagepane();
  return mEditor->isopen() && mEditor->currentpage() && p && !p->freesize && !p->cursors &&
         (mSize == 1 ? p->holds16 : mSize == 2 ? p->holds32 : p->holds48);
}

// The position is the icon's cell number on the page, from 0. Passing false for redraw leaves the
// repainting to the caller.
void tqfPicSample::setIndex(int32_t position, bool redraw) {
  mPosition = position;
  if (redraw) inval(nullptr);
}

bool tqfPicSample::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kBack);
  const qrect heading{r.top, r.left, r.top + kHeading - 1, r.right};
  theme::fill(ps->dc, heading, 0xDCDCDC);
  theme::frame(ps->dc, heading, kCellEdge);
  // The default size is marked by a different text style in its heading, and an unavailable one by
  // grey text.
  const bool isdefault = available() && mEditor->getIconDefault() == mSize;
  dlgdraw::text(ps->dc, r.left + 10, r.top + 1, kSizeNames[mSize], dlgdraw::kFontSize,
                available() ? dlgdraw::kText : kDisabledText, isdefault ? 1 : 0);
  const qrect below{heading.bottom + 2, r.left, r.bottom, r.right};
  // For an unavailable size the pane ends with its heading, and the rest keeps the background.
  if (!available()) return true;
  const uint32_t edge = current ? kCurrent : kCellEdge;
  theme::frame(ps->dc, below, edge);
  // The two frames sit at 0 and 2 pixels from the edge, so the white area starts at 3. The image
  // is drawn last, on top of it.
  theme::frame(ps->dc, qrect{below.top + 2, below.left + 2, below.bottom - 2, below.right - 2}, edge);
  theme::fill(ps->dc, qrect{below.top + 3, below.left + 3, below.bottom - 3, below.right - 3}, kIconWhite);
  if (tqfPicPage* p = mEditor->pagepane())
    drawcentred(ps->dc, p->bitmap(), gGetIndexedRect(mPosition, mSize), below);
  return true;
}

// Copies this sample's image, scaled, over the target's. A null target, the sample itself or an
// unavailable size on either side is refused with false. The edit area is loaded again because the
// target may be the image being edited.
bool tqfPicSample::dropOn(tqfPicSample* target) {
  if (!target || target == this || !available() || !target->available()) return false;
  mEditor->pagepane()->copyImageSized(mSize, target->mSize);
  mEditor->updateEditArea();
  return true;
}

bool tqfPicSample::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDown) {
    if (!available()) return true;
    // The heading and the image act differently: a click on the heading makes the size the
    // default, while one below it selects the size for editing and may begin a drag.
    if (point->v <= kHeading) {
      mEditor->setIconDefault(mSize);
    } else {
      mEditor->setCurrentSample(mSize, false);
      mPressed = true;
      WNDsetCapture(hwnd, kCaptureMouse);
    }
    // The default and current marks move from one sample to another, so repainting this pane alone
    // would leave the old mark standing.
    mEditor->refreshAll(false);
    return true;
  }
  if (msg == kWMlButtonUp && mPressed) {
    mPressed = false;
    WNDreleaseCapture(kCaptureMouse);
    // Let go over another sample: a drop.
    qpoint at = *point;
    WNDmapWindowPoint(hwnd, mEditor->hwnd(), &at);
    for (int32_t size = 1; size <= 3; size++) {
      tqfPicSample* other = mEditor->sample(size);
      // A sample without a window has no client area to test, so it is passed over.
      if (!other || other == this || !other->haswindow()) continue;
      qpoint in = at;
      WNDmapWindowPoint(mEditor->hwnd(), other->hwnd(), &in);
      if (dlgdraw::inside(idedialog::client(other->hwnd()), in.h, in.v)) dropOn(other);
    }
    return true;
  }
  return msg == kWMmouseMove ? true : tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// --- the thumbnail ---

tqfPicThumbNail::tqfPicThumbNail(FLDcreateStruct* create, tqfZemraPicEditor* editor)
    : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfPicThumbNail::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kBack);
  HBITMAP image = mEditor->view() ? mEditor->view()->working() : nullptr;
  if (!mEditor->isopen() || !image) return true;
  // Shows the top left part that fits, unscaled. The edges are inclusive: in a pane 50 pixels
  // wide, an image 128 wide is cut to columns 0 to 49.
  const qrect from{0, 0, std::min(image->height, r.bottom - r.top + 1) - 1,
                   std::min(image->width, r.right - r.left + 1) - 1};
  qrect to = from;
  GDIdrawBitmap(ps->dc, image, nullptr, &from, &to, false);
  return true;
}

// --- the cursor test area ---

tqfCursorTestArea::tqfCursorTestArea(FLDcreateStruct* create, tqfZemraPicEditor* editor)
    : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// A pane destroyed while the mouse is inside still holds the capture and shows its own cursor, so
// both are given back first.
tqfCursorTestArea::~tqfCursorTestArea() {
  leave();
  GDIdeleteBitmap(mDrawing);
}

// Undoes what mouse set up on entry. It may be called repeatedly, since both parts are guarded by
// their own state.
void tqfCursorTestArea::leave() {
  if (mInside) WNDreleaseCapture(kCaptureMouse);
  mInside = false;
  if (mCursor) {
    // The arrow is set before the cursor is deleted, because a cursor must not be destroyed while
    // it is in use.
    doSetCursor(kCursorArrow);
    GDIdeleteCursor(mCursor);
    mCursor = nullptr;
  }
}

bool tqfCursorTestArea::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kIconWhite);
  theme::frame(ps->dc, r, kCellEdge);
  if (mDrawing) {
    const qrect from{0, 0, mDrawing->height - 1, mDrawing->width - 1};
    qrect to = from;
    GDIdrawBitmap(ps->dc, mDrawing, nullptr, &from, &to, false);
  }
  return true;
}

// Follows the mouse by its moves alone: the first one inside builds the cursor, later ones draw
// while the button is down, and the first one outside tidies up.
bool tqfCursorTestArea::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || msg != kWMmouseMove) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect r = idedialog::client(hwnd);
  // Moves outside the pane arrive here thanks to the capture taken on entry; without it the test
  // cursor would not be taken down.
  if (!dlgdraw::inside(r, point->h, point->v)) {
    leave();
    return true;
  }
  if (!mInside) {
    // The current cursor cell as the mouse cursor, its hot spot from the
    // entry of its row.
    mInside = true;
    WNDsetCapture(hwnd, kCaptureMouse);
    tqfPicPage* page = mEditor->pagepane();
    // The bitmap from getCursorBitmap is this function's to delete, as is the mask made from it.
    // Both are freed once the cursor has been created.
    if (HBITMAP image = mEditor->view() ? mEditor->view()->getCursorBitmap() : nullptr) {
      // The background colour tells the mask which pixels are transparent: green on pages that use
      // it, otherwise white.
      HBITMAP mask = GDImakeMask(image, page && page->green ? kIconGreen : kIconWhite);
      const BMPlookup& e = mEditor->entry(page ? page->row() - 1 : 0);
      const int32_t k = page ? page->column() - 1 : 0;
      // Hot spots are stored with the horizontal value first, while a qpoint takes the vertical
      // one first, hence index 1 before index 0. An entry without hot spots uses the top left
      // corner.
      const qpoint hot{static_cast<int16_t>(e.hashotspots ? e.hotspots[k][1] : 0),
                       static_cast<int16_t>(e.hashotspots ? e.hotspots[k][0] : 0)};
      mCursor = GDIcreateCursor(&hot, image, mask);
      if (mCursor) doSetCursor(reinterpret_cast<intptr_t>(mCursor));
      GDIdeleteBitmap(mask);
      GDIdeleteBitmap(image);
    }
  }
  if (WNDmouseLeftButtonDown()) {
    // The drawing is made at the first stroke and kept when the mouse leaves. It has the size the
    // pane has at that moment.
    if (!mDrawing) {
      mDrawing = GDIcreateBitmap(r.right - r.left + 1, r.bottom - r.top + 1, 32);
      sClearBitmap(mDrawing, kIconWhite, 0, 0, static_cast<int16_t>(mDrawing->width - 1),
                   static_cast<int16_t>(mDrawing->height - 1));
    }
    // The pane may have grown since the drawing was made, so the point is tested against the
    // bitmap and not just against the pane.
    if (point->h < mDrawing->width && point->v < mDrawing->height)
      GDIsetPixelColour(*mDrawing, point->h, point->v, GDIresolveColor(mEditor->picker()->getColor()));
    inval(nullptr);
  }
  return true;
}

// --- the colour picker and its palette ---

tqfColorPicker::tqfColorPicker(FLDcreateStruct* create, tqfZemraPicEditor* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop;
}

// The special cells take precedence over the palette, and a number outside the table gives 0,
// black. Without a page the plain palette applies. The result can be a system colour value, so
// resolve it before painting.
uint32_t tqfColorPicker::cellcolour(int32_t index) const {
  const tqfPicPage* p = mEditor->pagepane();
  if (p && !p->standardonly)
    for (const specialcell& c : kSystemCells)
      if (c.index == index) return c.colour;
  // On a page with the green transparent colour the cell paints it.
  if (p && p->green && index == kTransparentCell) return kIconGreen;
  const qColorTable& table = GDIgetMacColorTable(8);
  if (index < 0 || index >= static_cast<int32_t>(table.entries.size())) return 0;
  const qColorEntry& e = table.entries[static_cast<size_t>(index)];
  // Packs red into the low byte: red 255, green 128 and blue 0 become 0x0080FF.
  return static_cast<uint32_t>(e.red) | static_cast<uint32_t>(e.green) << 8 | static_cast<uint32_t>(e.blue) << 16;
}

// Tests the special cells in the same order as cellcolour, so that name and colour agree; a change
// to one function needs the same change in the other.
std::string tqfColorPicker::cellname(int32_t index) const {
  const tqfPicPage* p = mEditor->pagepane();
  if (p && !p->standardonly)
    for (const specialcell& c : kSystemCells)
      if (c.index == index) return idedialog::text(c.name);
  if (p && p->green && index == kTransparentCell) return idedialog::text(kResTransparent);
  const uint32_t c = cellcolour(index);
  str255 text;
  rstr(kResColourName, text, kCsetPlatform);
  // Inserts red, green and blue into the resource text in that order, taking them apart as
  // cellcolour packed them.
  for (uint32_t part : {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF})
    text.insertstr(str255(std::to_string(part).c_str(), kCsetPlatform));
  return idedialog::platform(text);
}

uint32_t tqfColorPicker::getColor() const { return cellcolour(mIndex); }

// Chooses the nearest palette cell, so getColor may afterwards return a slightly different colour.
// A system colour is resolved first because the search compares actual colours.
void tqfColorPicker::setColor(uint32_t colour) {
  setindex(GDInearestIndex(GDIgetMacColorTable(8), GDIresolveColor(colour)));
}

// Numbers outside the palette are moved to its first or last cell, so mIndex stays valid for
// painting and for getColor.
void tqfColorPicker::setindex(int32_t index) {
  mIndex = std::clamp(index, 0, kColumns * kRows - 1);
  inval(nullptr);
}

bool tqfColorPicker::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kBack);
  const qrect swatch{r.top + 2, r.left + 2, r.top + kSwatch - 4, r.left + 60};
  theme::fill(ps->dc, swatch, GDIresolveColor(getColor()));
  theme::frame(ps->dc, swatch, kLabelEdge);
  dlgdraw::text(ps->dc, swatch.right + 8, r.top + 5, cellname(mIndex));
  for (int32_t k = 0; k < kColumns * kRows; k++) {
    // Cells are laid out row by row below the swatch: the remainder gives the column and the
    // quotient the row. The 2 and kSwatch used here are subtracted again in mouse.
    const int32_t left = r.left + 2 + (k % kColumns) * kCell, top = r.top + kSwatch + (k / kColumns) * kCell;
    const qrect cell{top, left, top + kCell - 1, left + kCell - 1};
    theme::fill(ps->dc, cell, GDIresolveColor(cellcolour(k)));
    if (k == mIndex) {
      theme::frame(ps->dc, cell, 0xFFFFFF);
      theme::frame(ps->dc, qrect{cell.top - 1, cell.left - 1, cell.bottom + 1, cell.right + 1}, 0x000000);
    }
  }
  return true;
}

bool tqfColorPicker::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || (msg != kWMlButtonDown && msg != kWMmouseMove))
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // A move with the left button held goes on choosing, so the colour follows a drag across the
  // palette.
  if (msg == kWMmouseMove && !(key && WNDmouseLeftButtonDown())) return true;
  const int32_t column = (point->h - 2) / kCell, row = (point->v - kSwatch) / kCell;
  // The explicit test against kSwatch is needed because a small negative difference divides to row
  // 0, and a click on the swatch would then choose a colour from the first row.
  if (point->v >= kSwatch && column >= 0 && column < kColumns && row >= 0 && row < kRows)
    setindex(row * kColumns + column);
  return true;
}

// --- the page list ---

tqfPicPageList::tqfPicPageList(FLDcreateStruct* create, tqfZemraPicEditor* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop;
}

// The current line is kept by its position, not by its page, and is dropped if the new list is
// shorter. A caller that wants the same page marked looks it up with lineof and calls setcurrent.
void tqfPicPageList::setlines(std::vector<std::pair<std::string, int32_t>> lines) {
  mLines = std::move(lines);
  if (mCurrent > static_cast<int32_t>(mLines.size())) mCurrent = 0;
  inval(nullptr);
}

// Lines count from 1 and 0 means none; a number outside the list counts as none.
void tqfPicPageList::setcurrent(int32_t line) {
  mCurrent = line >= 1 && line <= static_cast<int32_t>(mLines.size()) ? line : 0;
  inval(nullptr);
}

// Returns 0 for a page that is not listed, which setcurrent accepts as no line.
int32_t tqfPicPageList::lineof(int32_t pageid) const {
  for (size_t i = 0; i < mLines.size(); i++)
    if (mLines[i].second == pageid) return static_cast<int32_t>(i + 1);
  return 0;
}

bool tqfPicPageList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  std::vector<std::string> rows;
  for (const auto& line : mLines) rows.push_back(line.first);
  // The list box counts from 0, so having no current line becomes -1.
  dlgdraw::listbox(ps->dc, idedialog::client(hwnd), rows, 0, mCurrent - 1, false);
  return true;
}

bool tqfPicPageList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point != nullptr && msg == kWMlButtonDblClk && mCurrent >= 1) {
    mEditor->doLocMenu(tqfZemraPicEditor::kCmdRenamePage);
    return true;
  }
  if (point == nullptr || msg != kWMlButtonDown) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // The hit is a row from 0, or negative when the point is on no line; mCurrent is one more.
  const int32_t row = dlgdraw::listhit(idedialog::client(hwnd), static_cast<int32_t>(mLines.size()), 0, point->h,
                                       point->v);
  if (row < 0) return true;
  const int32_t page = mLines[static_cast<size_t>(row)].second;
  // A click on the page already shown neither saves nor loads it again.
  if (page != mEditor->currentpage()) {
    // The changes have to be saved before setPage replaces the page being edited. A read-only file
    // has nothing to save.
    if (mEditor->modified() && !mEditor->readonly()) mEditor->savePage();
    mEditor->setPage(page);
  }
  setcurrent(row + 1);
  return true;
}

// --- the toolbar ---

tqfPicTools::tqfPicTools(FLDcreateStruct* create, tqfZemraPicEditor* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// Adds up the widths of the entries before the command. The first drawing tool comes after four
// buttons and a gap, so its left edge is 4 + 4 * (kButton + 2) + 10.
qrect tqfPicTools::buttonrect(int32_t command) const {
  int32_t left = 4;
  for (const toolbutton& b : kButtons) {
    if (b.command == 0) {
      left += 10;
      continue;
    }
    if (b.command == command) return qrect{2, left, 2 + kButton - 1, left + kButton - 1};
    left += kButton + 2;
  }
  // An unknown command gets a rectangle whose right edge lies left of its left one, so no point is
  // inside it.
  return qrect{0, 0, -1, -1};
}

// Returns 0 for the gaps and for the space between buttons, which callers take as no button.
int32_t tqfPicTools::commandat(const qpoint& p) const {
  for (const toolbutton& b : kButtons)
    if (b.command && dlgdraw::inside(buttonrect(b.command), p.h, p.v)) return b.command;
  return 0;
}

bool tqfPicTools::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kBack);
  theme::fill(ps->dc, qrect{r.bottom, r.left, r.bottom, r.right}, kCellEdge);
  for (const toolbutton& b : kButtons) {
    if (!b.command) continue;
    const qrect at = buttonrect(b.command);
    // States are asked for at each painting, so the toolbar keeps none of its own and has to be
    // repainted when one changes.
    const tqfZemraPicEditor::linestate s = mEditor->state(b.command);
    theme::fill(ps->dc, at, s.checked ? kPressedTool : 0xF8F8F8);
    theme::frame(ps->dc, at, s.checked ? kCurrent : kCellEdge);
    const uint32_t ink = s.enabled ? dlgdraw::kText : kDisabledText;
    if (toolpicture(ps->dc, b.command, at, ink)) continue;
    // Reckons 6 pixels for a character to centre the label: "16" counts as 12 pixels wide.
    const int32_t width = static_cast<int32_t>(std::string(b.label).size()) * 6;
    dlgdraw::text(ps->dc, at.left + (kButton - width) / 2, at.top + 5, b.label, 8, ink);
  }
  return true;
}

// Tools have a text range of their own, in which tool 5 takes 14843 + 5 = 14848. The remaining
// buttons share the texts of their menu lines.
std::string tqfPicTools::tip(int32_t command) {
  if (command >= tqfZemraPicEditor::kCmdFirstTool && command <= tqfZemraPicEditor::kCmdLastTool)
    return idedialog::text(kResFirstToolTip + command - tqfZemraPicEditor::kCmdFirstTool);
  if (command == tqfZemraPicEditor::kCmdGrid) return idedialog::text(kResGridTip);
  return idedialog::text(kResMenuLines + command - 1000);
}

// Answers a request for a tip by filling in the record behind lParam. It returns 1 with filled set
// when the point is on a button and 0 when it is not; other messages go to tqfld.
uint32_t tqfPicTools::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0) return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* request = reinterpret_cast<FLDtoolTip*>(lParam);
  const int32_t command = commandat(qpoint{request->v, request->h});
  if (command == 0) return 0;
  request->text.set(tip(command).c_str(), kCsetPlatform);
  request->rect = buttonrect(command);
  // The offset is added after the button has been looked up, as commandat needs the original
  // point.
  request->h += kTipOffset;
  request->v += kTipOffset;
  request->filled = 1;
  return 1;
}

bool tqfPicTools::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || msg != kWMlButtonDown) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (const int32_t command = commandat(*point)) mEditor->doLocMenu(command);
  // A command may change which buttons are checked or enabled, so the whole bar is painted again.
  inval(nullptr);
  return true;
}

// --- lines of text ---

tqfPicText::tqfPicText(FLDcreateStruct* create, bool bar) : tqfld(create), mBar(bar) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// An unchanged text causes no repaint, so callers may set it as often as they like.
void tqfPicText::settext(const std::string& text) {
  if (text == mText) return;
  mText = text;
  inval(nullptr);
}

bool tqfPicText::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kBack);
  // Used as a bar, the field gets a line one pixel high along its top edge to set it off from what
  // lies above.
  if (mBar) theme::fill(ps->dc, qrect{r.top, r.left, r.top, r.right}, kCellEdge);
  dlgdraw::text(ps->dc, r.left + 6, r.top + 2, mText);
  return true;
}
