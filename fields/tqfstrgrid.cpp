// The string grid on the grid engine: its own list's cells, the current
// cell moved with events 81 and 53 and stored with event 52, the keys
// that move it, its edit, drop list and combo box cell editors, its
// painting, its class record and its notation attributes.

#include "fields/tqfstrgrid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldwndmsgs.h"
#include "fields/stdfields.h"
#include "fields/tqfdatagrid.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
// The two halves of a cell in one request argument.
intptr_t packcell(int32_t row, int32_t col) { return static_cast<intptr_t>(row) << 32 | static_cast<uint32_t>(col); }
// packcell puts the row in the upper 32 bits and the column in the lower, so row 2, column 3
// travels as 2 * 2^32 + 3 and the shift gives 2 back. packcell casts the column to unsigned first;
// a negative column would otherwise spread its sign bits over the row half.
int32_t packedrow(intptr_t v) { return static_cast<int32_t>(v >> 32); }
// The mask drops the row half before narrowing. A column of -1 is packed as 0xFFFFFFFF and comes
// back as -1.
int32_t packedcol(intptr_t v) { return static_cast<int32_t>(v & 0xFFFFFFFF); }

constexpr unsigned kMsgColoursChanged = fldwndmsgs::kMsgFillChanged,
                   kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged, kMsgDropClosed = 1032,
                   kMsgScrollToWhenFocused = fldwndmsgs::kMsgWindowRect, kMsgLineAtPoint = 1041, kMsgInsetClient = 28677,
                   kMsgPaintBorder = 28678;
// The editor's horizontal scroll range before it is divided by the editor's scroll unit: setup
// turns it into 3000 units when the unit is 10.
constexpr int32_t kEditorScrollRange = 30000;
constexpr uchar kCreateDesign = 0x01;
constexpr int32_t kSelectAll = 100000000;
// The margins of cell text: heading cells and others.
constexpr int32_t kHeadingTextLeft = 2, kCellTextLeft = 1, kHeadingClipRight = 3;

// The record: the grid's own row in column 3, its columns.
constexpr short kColOwnRow = 3, kColFlags2 = 13;
// Subcolumns of the grid's own row, counted from 1. kSubMaxLines is the last of them, which is why
// it equals kSubColumns, the number udSaveField reads and writes back. A new subcolumn past 16
// needs both the constant and the record to grow.
constexpr short kSubFixedCols = 1, kSubFixedRows = 2, kSubColWidth = 3, kSubRowHeight = 4, kSubRowCount = 5,
                kSubColCount = 6, kSubSizes = 7, kSubExtend = 8, kSubVersion = 11, kSubLineColour = 12,
                kSubEndColour = 13, kSubFlags = 14, kSubMaxLines = 16, kSubColumns = 16;
// The version decides how much of a saved column line restoreUserDefinedColsWidths reads: below 2
// only index and size, from 2 the fields up to column 13, and above 2 the selectable flag in
// column 14 as well.
constexpr int32_t kWrittenVersion = 3;
// The questions when a new default size could go to the sizes the user set.
constexpr int32_t kMsgAllWidths = 2897, kMsgAllHeights = 2898;
// The scroll bar bits differ between the record and the window style, so makefld translates them
// one by one and udSaveField writes the record's form back.
constexpr uint32_t kRecHScroll = 0x2000, kRecVScroll = 0x4000, kStyleHScroll = 0x100000, kStyleVScroll = 0x200000;
// The top bit of the flags column. makefld reads it as the sign of the 32-bit value, while
// udSaveField sets or clears it with this mask.
constexpr uint32_t kNoEditorMenuBit = 0x80000000u;
// Saved sizes: the line kinds and the columns of a column line.
constexpr int32_t kSizeRow = 1, kSizeCol = 2;
// Column lines fill all 14 columns; row lines fill only the first three: kind, index and size.
constexpr short kSizeColumns = 14;

// Event 81 for a cell, run after the event that carries it: the grid's
// event 3 goes on, then the grid's methods hear of the cell it enters.
class cellmovecmd : public tqcFldCarry {
 public:
  cellmovecmd(tqfStringGrid* grid, int32_t col, int32_t row)
      : tqcFldCarry(tqfStringGrid::kEvMoveCell, grid, nullptr, 0), mCol(col), mRow(row) {
    passThrough = 1;
  }
  // The command deletes itself before the methods run, so everything needed is copied to locals
  // first and no member may be touched after the delete. It must therefore live on the heap. The
  // grid can have gone between the making and the running of the command; the unique id check then
  // drops the event.
  void exec() override {
    tqfld* const grid = field;
    const int32_t unique = fieldUnique, col = mCol, row = mRow;
    delete this;
    if (tqfld::isValid(grid, unique)) static_cast<tqfStringGrid*>(grid)->announceMove(col, row);
  }
  // Answers null when there is no memory for the copy.
  tqcmd* dup() const override {
    return new (std::nothrow) cellmovecmd(static_cast<tqfStringGrid*>(field), mCol, mRow);
  }

 private:
  // The cell the event is for, fixed when the command is made: a later change of the grid's
  // current cell does not alter it.
  int32_t mCol, mRow;
};

// Attributes.
constexpr short kAttColsResizable = 267, kAttExtendList = 475, kAttCurrentCol = 717, kAttCurrentRow = 718,
                kAttFixedCols = 739, kAttFixedRows = 740, kAttColWidth = 741, kAttRowHeight = 742, kAttRowCount = 757,
                kAttColCount = 758, kAttColCountRO = 814, kAttRowCountRO = 815, kAttLineColour = 902,
                kAttEndColour = 904, kAttEnterable = 965, kAttNoEditorMenu = 1117;
// Generic attributes the grid follows up: the border kind and two state
// flags that change the room the cells have.
constexpr short kAttState903 = 903, kAttState905 = 905;

// Converts only text held in another character set. The result is in the platform set, which is
// what settext expects to be given.
std::string platformtext(fldval& v) {
  str255 t;
  v.getchar(t, 0);
  if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
  return std::string(t.view());
}
// Labels the bytes as platform text without converting them, so the caller must pass text already
// in that set, such as platformtext returns.
void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}
// The type of a text column without a length limit of its own. saveUserDefinedColsWidths starts
// from it too and turns most of its columns into integers.
finfotype texttype() {
  finfotype t;
  t.type = kCharacter;
  t.subtype = 0;
  t.length = finfotype::kMaxVarLength;
  return t;
}
}  // namespace

// ---------------------------------------------------------------- cell editors

gridlink::gridlink(tqfStringGrid* grid) : mGrid(grid), mUnique(grid ? grid->uniqueid() : 0) {}

// The unique id tells the linked grid from another field later made at the same address. Null once
// the grid has gone, so each cell editor fetches the grid anew in a handler and tests it before
// use.
tqfStringGrid* gridlink::get() const { return tqfld::isValid(mGrid, mUnique) ? mGrid : nullptr; }

// The menu setting is copied here once; a later change of kAttNoEditorMenu reaches an existing
// editor through udAttrib.
tqfStringGridEdit::tqfStringGridEdit(FLDcreateStruct* create, tqfStringGrid* grid) : tqfEditMul(create), mGrid(grid) {
  if (grid) setnocontextmenu(grid->noEditorMenu);
}

bool tqfStringGridEdit::setup(FLDcreateStruct* create) {
  if (!tqfEditMul::setup(create)) return false;
  setnowrap(true);
  return true;
}

// Centres a single line in its row with the same formula paintCell uses, so text keeps its height
// when the editor covers the cell. A row height of textHeight + 5 gives 5 / 2 = 2. It is 0 for a
// multi-line editor, and for a row lower than its text.
int32_t tqfStringGridEdit::topMargin() const {
  const tqfStringGrid* g = grid();
  return g && !multiLine ? std::max(0, (g->rowHeight - g->textHeight) / 2) : 0;
}

// Keys that move between cells go to the grid and are used up even when the grid cannot move;
// otherwise Tab at the last cell would reach the edit field. Return in a single-line editor and
// the page keys are swallowed without effect. Control-Tab, and Up and Down in a multi-line editor,
// stay with the edit field.
bool tqfStringGridEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  tqfStringGrid* g = grid();
  if (msg == kWMkeyDown && k != nullptr && hasfocus() && g != nullptr) {
    const vchar vk = k->getvchar();
    if ((vk == vkReturn && !multiLine) || vk == vkPageUp || vk == vkPageDown) return true;
    if ((vk == vkTab && !k->iscontrol()) || ((vk == vkUp || vk == vkDown) && !multiLine)) {
      g->doCellKey(hwnd, msg, k);
      return true;
    }
    // Escape is not used up here: the grid reloads the cell's value, then the edit field handles
    // the key as well.
    if (vk == vkEscape) g->doCellKey(hwnd, msg, k);
  }
  return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
}

// An editor that has never held a cell's value lets the grid choose and load one first. The grid's
// setFocus in turn makes this editor the current field; its sInSetFocus guard ends that circle.
void tqfStringGridEdit::setFocus() {
  if (!loaded) {
    if (tqfStringGrid* g = grid()) g->setFocus();
  }
  tqfEditMul::setFocus();
}

// Leaving the editor stores its cell first. When the store is refused, storeOnLeave has put
// another command in replacement and the edit field never hears of the leaving event. A
// replacement already present means the event has been dealt with, so nothing is stored then.
void tqfStringGridEdit::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  tqfStringGrid* g = grid();
  if (g != nullptr && replacement == nullptr) {
    if (code == kEvAfter && isActive() && !isReadOnly()) {
      if (!g->storeOnLeave(this, k, replacement)) return;
    } else if (code == kEvBefore) {
      g->checkScrollToView();
    }
  }
  tqfEditMul::sendc(code, k, replacement);
}

uint32_t tqfStringGridEdit::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                    unsigned long extra) {
  tqfStringGrid* g = grid();
  switch (msg) {
    // Answered here so that the edit field does not act on it; scrolling to the current cell is
    // the grid's work, through checkScrollToView.
    case kMsgScrollToWhenFocused:
      return 0;
    case kMsgLineAtPoint:
      // lParam points to two 32-bit values, horizontal then vertical, in the editor's coordinates.
      // They are mapped as an empty rectangle into the grid's window and passed on in the same
      // order, so the grid answers as if it had been asked about its own point.
      if (g && g->haswindow() && lParam) {
        auto* xy = reinterpret_cast<int32_t*>(lParam);
        qpoint p{static_cast<int16_t>(xy[1]), static_cast<int16_t>(xy[0])};
        qrect at1{p.v, p.h, p.v, p.h};
        WNDmapWindowRect(hwnd, g->hwnd(), &at1);
        p = qpoint{static_cast<int16_t>(at1.top), static_cast<int16_t>(at1.left)};
        int32_t at[2] = {p.h, p.v};
        return g->WndProc(g->hwnd(), msg, wParam, reinterpret_cast<unsigned long>(at), extra);
      }
      break;
    // wParam 0 moves the top down by the margin, any other value moves it back up. With a margin
    // of 2, a top of 10 becomes 12 and returns to 10.
    case kMsgInsetClient:
      if (lParam && topMargin()) reinterpret_cast<qrect*>(lParam)->top += wParam ? -topMargin() : topMargin();
      break;
    // The margin lies outside the inset client area, so it is filled here in the editor's own
    // background. Rectangles include their last row: a margin of 2 fills rows top and top + 1.
    case kMsgPaintBorder:
      if (lParam && extra && topMargin()) {
        const qrect* r = reinterpret_cast<const qrect*>(lParam);
        theme::fill(reinterpret_cast<HDCstruct*>(extra), qrect{r->top, r->left, r->top + topMargin() - 1, r->right},
                    GDIresolveColor(backcolour()));
      }
      break;
    default:
      break;
  }
  return tqfEditMul::WndProc(hwnd, msg, wParam, lParam, extra);
}

tqfStringGridDroplist::tqfStringGridDroplist(FLDcreateStruct* create, tqfStringGrid* grid)
    : tqfDroplist(create), mGrid(grid) {}

// An open list keeps its keys, apart from Tab; a closed one gives Tab, Up and Down to the grid.
// With the option key held, or with control and Tab, the key stays with the list.
bool tqfStringGridDroplist::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  tqfStringGrid* g = grid();
  if (msg != kWMkeyDown || k == nullptr || g == nullptr) return tqfDroplist::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  if (isdropped()) {
    if (vk != vkTab || !hasfocus() || !isActive() || isReadOnly()) return tqfDroplist::key(hwnd, msg, k, mayRunMethods);
    // Tab takes the choice as return does, then moves on.
    qkey ret = makekey(vkReturn, k->isshift(), k->isoption(), k->iscontrol());
    // The made-up return key carries the same shift, option and control state as the Tab. If the
    // list is still open afterwards, the Tab goes to the list and the current cell stays;
    // otherwise control falls through to the closed list's handling below.
    tqfDroplist::key(hwnd, msg, &ret, mayRunMethods);
    if (isdropped()) return tqfDroplist::key(hwnd, msg, k, mayRunMethods);
  }
  if (hasfocus() && !k->isoption() && ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown)) {
    g->doCellKey(hwnd, msg, k);
    return true;
  }
  return tqfDroplist::key(hwnd, msg, k, mayRunMethods);
}

void tqfStringGridDroplist::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  tqfStringGrid* g = grid();
  if (g != nullptr && replacement == nullptr) {
    // A refused store ends the event here, before dropListFinished, so the grid does not treat the
    // choice as finished.
    if (code == kEvAfter && isActive() && !isReadOnly() && !g->storeOnLeave(this, k, replacement)) return;
    if (code == kEvAfter || code == kEvClick) g->dropListFinished();
  }
  tqfDroplist::sendc(code, k, replacement);
}

uint32_t tqfStringGridDroplist::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                        unsigned long extra) {
  if (msg == kMsgScrollToWhenFocused) return 0;
  if (msg == kMsgDropClosed)
    if (tqfStringGrid* g = grid()) g->dropListFinished();
  return tqfDroplist::WndProc(hwnd, msg, wParam, lParam, extra);
}

tqfStringGridComboBox::tqfStringGridComboBox(FLDcreateStruct* create, tqfStringGrid* grid)
    : tqfComboBox(create), mGrid(grid) {}

// Works like the drop list's key handling with two differences: focus is not tested, since the
// combo box may hold it in a part of its own, and Escape on a closed list also goes to the grid.
bool tqfStringGridComboBox::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  tqfStringGrid* g = grid();
  if (msg != kWMkeyDown || k == nullptr || g == nullptr) return tqfComboBox::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  if (isdropped()) {
    if (vk != vkTab || !isActive() || isReadOnly()) return tqfComboBox::key(hwnd, msg, k, mayRunMethods);
    qkey ret = makekey(vkReturn, k->isshift(), k->isoption(), k->iscontrol());
    tqfComboBox::key(hwnd, msg, &ret, mayRunMethods);
    if (isdropped()) return tqfComboBox::key(hwnd, msg, k, mayRunMethods);
  }
  // Any key with option held goes to the combo box, Tab included.
  if (k->isoption()) return tqfComboBox::key(hwnd, msg, k, mayRunMethods);
  if ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown || vk == vkEscape) {
    g->doCellKey(hwnd, msg, k);
    return true;
  }
  return tqfComboBox::key(hwnd, msg, k, mayRunMethods);
}

void tqfStringGridComboBox::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  // A combo box cell stores nothing on leaving: its grid stores on the
  // next move.
  if (code == kEvClick && replacement == nullptr)
    if (tqfStringGrid* g = grid()) g->dropListFinished();
  tqfComboBox::sendc(code, k, replacement);
}

uint32_t tqfStringGridComboBox::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                        unsigned long extra) {
  if (msg == kMsgScrollToWhenFocused) return 0;
  // The combo box handles the message before the grid hears that the list closed, the reverse of
  // the drop list's order; its answer is kept and returned after that call.
  const uint32_t answer = tqfComboBox::WndProc(hwnd, msg, wParam, lParam, extra);
  if (msg == kMsgDropClosed)
    if (tqfStringGrid* g = grid()) g->dropListFinished();
  return answer;
}

// ---------------------------------------------------------------- the grid

tqfStringGrid::tqfStringGrid(FLDcreateStruct* create) : tqfStringGrid(kKind, create) {}

// The row height is the text height plus 5, so the height must be measured first: a 13 high font
// gives rows of 18. Makefld replaces most of these values when there is a record.
tqfStringGrid::tqfStringGrid(int32_t kind, FLDcreateStruct* create) : tqfGrid(kind, create) {
  fixedCols = fixedRows = 1;
  textHeight = GDIfontHeight(&textspec().font);
  rowHeight = textHeight + 5;
  colWidth = 90;
  rowCount = 16;
  colCount = 3;
  currentRow = currentCol = 1;
  // Moving between the grid and its cell editor is no entry.
  state(6) |= kState6OneBefore;
}

// The grid starts with no rows at all; its list gets one text column for each grid column, so
// setCellData has a column to write to as soon as setrows has added lines.
tqfStringGrid::tqfStringGrid(FLDcreateStruct* create, short columns) : tqfStringGrid(create) {
  rowCount = 0;
  colCount = columns;
  for (short c = 1; c <= columns; c++) {
    finfotype t = texttype();
    list().addcol(c, t, nullptr);
  }
}

// The editor may already have been destroyed as a child of the window, so it is deleted only while
// celleditor still finds it.
tqfStringGrid::~tqfStringGrid() {
  if (tqfStringGridEdit* e = celleditor()) delete e;
  mUserSizes = qnil;
}

// Null before setup has made the editor, in design mode, for a grid that answers kEdMake with 0,
// and once the editor has been destroyed. Callers take null as a sign to send an editorRequest
// instead.
tqfStringGridEdit* tqfStringGrid::celleditor() const {
  return tqfld::isValid(mEditor, mEditorUnique) ? mEditor : nullptr;
}

tqfStringGridEdit* tqfStringGrid::makeEditor(FLDcreateStruct* create) { return new tqfStringGridEdit(create, this); }

bool tqfStringGrid::setup(FLDcreateStruct* create) {
  if (!tqfGrid::setup(create)) return false;
  // Sizes saved in the record are applied before the editor is made, and the scroll range is
  // worked out again because it depends on them.
  if (lsttype* sizes = userSizes(); sizes && sizes->linecnt() > 0) {
    restoreUserDefinedColsWidths();
    updateScrollRange();
  }
  // A grid that answers 0 here supplies its own cell editors and is spoken to only through
  // editorRequest. Design mode has no editor because cells are not typed into there.
  if (editorRequest(kEdMake, 0) != 0 && !inDesign()) {
    FLDcreateStruct c;
    c.parent = this;
    c.insertafter = lastchild();
    // A placeholder size: paintCurrentCell moves the editor onto the current cell when the grid is
    // painted.
    c.rect = qrect{0, 0, 1, 1};
    c.style = kWSchild;
    tqfStringGridEdit* e = makeEditor(&c);
    if (!e->setup(&c)) {
      delete e;
      return false;
    }
    e->setTextSpec(textspec());
    e->setReadOnly(!isActive() || isReadOnly());
    e->setBackgroundFill(0, backcolour(), backcolour());
    if (!isDataGrid() && e->haswindow())
      WNDsetScrollRange(e->hwnd(), 0, 0, kEditorScrollRange / std::max(e->scrollunit(0), 1), e->pageUnits(0), 0);
    // The editor is remembered only after its own setup worked, so celleditor never returns one
    // that is half made.
    mEditor = e;
    mEditorUnique = e->uniqueid();
  }
  // From here on storeCell and cellChanged may send their events; values loaded while the grid is
  // being built do not reach its methods.
  setupDone = 1;
  return true;
}

// --- cells ---

void tqfStringGrid::setrows(int32_t rows) {
  // A negative count is taken as 0. Lines are added or removed only at the end of the list, so the
  // remaining rows keep their data and numbers.
  rows = std::max(rows, 0);
  while (list().linecnt() < rows) list().insline(list().linecnt() + 1, nullptr, 0);
  while (list().linecnt() > rows) list().delline(list().linecnt());
  rowCount = rows;
  // Cutting 5 rows to 3 with row 5 current makes row 3 current; cutting to 0 leaves the current
  // row at 0. No cell event is sent and the editor is not reloaded.
  if (currentRow > rowCount) currentRow = rowCount;
  updateScrollRange();
}

// A row or column of -1 means the current one. The limits are those of the list, not rowCount and
// colCount, and a cell outside them is ignored without notice.
void tqfStringGrid::setCellData(const std::string& text, int32_t row, int32_t col, uchar show) {
  if (row == -1) row = currentRow;
  if (col == -1) col = currentCol;
  if (row < 1 || row > list().linecnt() || col < 1 || col > list().colcnt()) return;
  fldval v;
  settext(v, text);
  list().putcval(row, static_cast<short>(col), v);
  if (!show) return;
  // The editor covers the current cell, so it is reloaded instead of the cell being painted. This
  // replaces whatever has been typed there and not stored.
  if (row == currentRow && col == currentCol && celleditor()) loadEditor();
  else paintSingleCell(row, col);
}

// --- the current cell ---

uchar tqfStringGrid::setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force) {
  // Answers 1 for a cell that does not exist: only 0 means that a method refused the move. Leaving
  // an editor in an empty grid is therefore not held back.
  if (rowCount == 0 || row > rowCount || colCount == 0 || col > colCount || row < 1 || col < 1) return 1;
  checkList1(0);
  const bool same = row == currentRow && col == currentCol;
  if (same && !force) return 1;
  // Both questions come before anything changes. The new cell is announced first, then the old one
  // is stored; a 0 from either leaves the grid and the editor as they were. A forced call for the
  // same cell skips the announcement and only stores, which storeOnLeave relies on.
  if (!same && editorRequest(kEdAnnounce, packcell(row, col)) == 0) return 0;
  if (editorRequest(kEdValidate, packcell(row, col)) == 0) return 0;
  tqfStringGridEdit* e = celleditor();
  // The editor is hidden while it still lies over the old cell; paintCurrentCell shows it again at
  // the new place.
  if (e && e->haswindow()) e->setVisible(0);
  else if (!e) editorRequest(kEdHide, 0);
  const int32_t oldRow = currentRow, oldCol = currentCol;
  // The new cell is made current just long enough for loadEditor to read its value. The old one is
  // then put back, because the grid engine's setCurrentCell below makes the real move and must
  // still find the cell it starts from.
  currentRow = row, currentCol = col;
  if (e) loadEditor();
  currentRow = oldRow, currentCol = oldCol;
  const uchar check = sCheckScrollToView;
  // The check is switched off during the engine's move and done once afterwards, when the current
  // cell is final. The saved value is put back rather than 1, as a caller such as storeOnLeave may
  // have switched it off already.
  sCheckScrollToView = 0;
  tqfGrid::setCurrentCell(row, col, paint, force);
  sCheckScrollToView = check;
  if (!e) editorRequest(kEdSetData, 0);
  if (sCheckScrollToView) checkScrollToView();
  setupDone = 1;
  return 1;
}

// Takes the value through getCellData and converts it to platform text. Typed text that was not
// stored is lost, which is how Escape undoes an edit. Setting loaded is what lets storeCell write
// from this editor: before the first load it holds no cell's value, and storing it would overwrite
// one.
void tqfStringGrid::loadEditor() {
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr) return;
  fldval v;
  getCellData(currentRow, currentCol, v);
  settext(v, platformtext(v));
  e->setData(v, 0);
  e->loaded = 1;
  e->setSelection(0, kSelectAll);
}

// Answers 0 only when the method for the store event refuses; having nothing to store counts as
// success. A read-only or inactive grid, design mode, an editor not yet loaded and a cell change
// under way all count as nothing to store.
uchar tqfStringGrid::storeCell() {
  checkList1(0);
  tqfStringGridEdit* e = celleditor();
  if (!e || !e->loaded || sDoingCellChanged || !isActive() || isReadOnly() || inDesign()) return 1;
  e->getData(cellValue);
  if (isUserGrid() && setupDone && !sendCellEvent(kEvStoreCell, currentCol, currentRow, &cellValue)) return 0;
  // A current row beyond the list's end, as in a grid without lines, is skipped; the answer is
  // still 1.
  if (list().isvalid() && currentRow <= list().linecnt()) list().putcval(currentRow, static_cast<short>(currentCol), cellValue);
  return 1;
}

void tqfStringGrid::cellChanged() {
  tqfStringGridEdit* e = celleditor();
  if (isUserGrid() && isActive() && !isReadOnly() && setupDone) {
    // The data grid has its editor take the new cell's value before the event is sent. cellValue
    // is then read from the editor if the grid has one, or else from the cell itself.
    if (isDataGrid()) editorRequest(kEdSetData, 0);
    if (e) e->getData(cellValue);
    else getCellData(currentRow, currentCol, cellValue);
    sendCellEvent(kEvCellChanged, currentCol, currentRow, &cellValue);
  }
  if (e && e->loaded && !inDesign()) {
    setControlState();
    // The focus follows the cell only when this grid or one of its children already has it.
    // Without the test, a change of cell made by a method would take the focus from another field.
    // With no row to edit, the grid itself gets it.
    if (hasfocus() || (smCurField && (smCurField == this || smCurField->parent() == this)))
      tqfld::setCurField(currentRow <= rowCount ? static_cast<tqfld*>(e) : this);
  }
}

// Called before cells change place or size, so that the editor does not stay visible over the
// wrong cell until the next paint.
void tqfStringGrid::cellsChanging() {
  if (tqfStringGridEdit* e = celleditor(); e && e->haswindow()) e->setVisible(0);
  else if (!e) editorRequest(kEdPending, 0);
  // A child about to lie hidden or out of place must not keep the focus, so the grid takes it.
  if (!inDesign() && smFocusField && smFocusField->parent() == this) tqfld::setCurField(this);
}

// A cell is read-only when the whole grid is, or when its column is in readOnlyColumns, which
// holds columns 1 to 255; later columns follow the grid alone. The edit field is given its text
// font again each time, so a colour set for one column does not stay for the next.
void tqfStringGrid::setControlState() {
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr) return;
  const bool readOnlyCell = !isActive() || isReadOnly() ||
                            (currentCol >= 1 && currentCol <= 255 && readOnlyColumns.test(static_cast<size_t>(currentCol)));
  e->setReadOnly(readOnlyCell);
  GDItextSpecStruct spec = textspec();
  if (readOnlyCell && readOnlyColumns.test(static_cast<size_t>(std::clamp(currentCol, 0, 255)))) spec.colour = 0x80000011;
  e->setTextSpec(spec);
}

// Despite the name this is the colour paintCell fills the cell with, behind the text.
uint32_t tqfStringGrid::getCellForeColor(int32_t, int32_t) { return backcolour(); }
uint32_t tqfStringGrid::getCellGridLineColor(int32_t, int32_t) { return gridLineColor(); }
// The highlight of the current row wins over a column's own colour, and that over the grid's text
// colour. Size entries count columns from 0, hence col - 1.
uint32_t tqfStringGrid::getCellTextColor(int32_t row, int32_t col) {
  const sizeEntry* e = colSizes.findSize(col - 1);
  if (highlightCurrentRow && row == currentRow) return kHighlightRowColour;
  if (colTextColours && e && e->textColour != kColourDefault) return e->textColour;
  return textspec().colour;
}

// True only when the grid ended on the cell the key asked for. Fixed rows and columns are never
// entered: with one fixed row and column and 3 columns, Tab at row 2, column 3 goes to row 3,
// column 2, and shift-Tab there goes back.
bool tqfStringGrid::movebykey(vchar vk, bool shift) {
  if (rowCount <= fixedRows || colCount <= fixedCols) return false;
  const int32_t firstRow = fixedRows + 1, firstCol = fixedCols + 1;
  // A current cell inside the headings counts as the first cell below and beside them, so the
  // first key starts from there.
  int32_t row = std::max(currentRow, firstRow), col = std::max(currentCol, firstCol);
  switch (vk) {
    case vkUp: row--; break;
    case vkDown: row++; break;
    case vkTab:
      if (shift) {
        if (--col < firstCol) {
          // At the very first cell shift-Tab stays put; the comparison below then finds no change
          // and answers false.
          if (row == firstRow) col = firstCol;
          else row--, col = colCount;
        }
      } else if (++col > colCount) {
        // Tab on the last cell needs a further row. It goes nowhere if the grid may not extend its
        // list, is read-only, or its methods refuse the row.
        if (row == rowCount) {
          if (!extendList || isReadOnly()) return false;
          // A user grid asks its methods (event 56); another adds the row.
          if (isUserGrid() ? !doRowExtend(nullptr, 1) : (setrows(rowCount + 1), false)) return false;
        }
        row++;
        col = firstCol;
      }
      break;
    default:
      return false;
  }
  // Up on the first row and Down on the last are brought back to the row they came from, so they
  // end as no move.
  row = std::clamp(row, firstRow, rowCount);
  if (row == currentRow && col == currentCol) return false;
  // Set only for the time of the move, so code run by it can tell a key from a call by a method.
  movingByKey = 1;
  const uchar moved = setCurrentCell(row, col, 1, 0);
  movingByKey = 0;
  // An answer of 1 alone is not enough: setCurrentCell also gives it for requests it ignores, and
  // the methods it runs may have gone to another cell.
  return moved != 0 && currentRow == row && currentCol == col;
}

// Forces the current cell onto itself, which stores it without announcing a move. The scroll check
// is off meanwhile, since leaving the editor should not scroll the grid.
bool tqfStringGrid::storeOnLeave(tqfld* editor, const qkey& k, tqcmd*& replacement) {
  const uchar saved = sCheckScrollToView;
  sCheckScrollToView = 0;
  const uchar stored = setCurrentCell(currentRow, currentCol, 1, 1);
  sCheckScrollToView = saved;
  if (stored) return true;
  // On refusal a field command with code 0 takes the place of the leaving event. The key is copied
  // because it arrives as a constant and the command takes a pointer to a changeable one.
  qkey held = k;
  replacement = new (std::nothrow) tqcFld(0, editor, &held, 0);
  return false;
}

// Escape always counts as handled. For other keys the answer tells whether the current cell moved,
// but the editors ignore it and use up the key in either case.
bool tqfStringGrid::doCellKey(HWNDstruct*, unsigned, qkey* k) {
  if (k == nullptr) return false;
  const vchar vk = k->getvchar();
  if (vk == vkEscape) {
    // The list's value back in the editor, all selected.
    loadEditor();
    return true;
  }
  return movebykey(vk, k->isshift());
}

// For the time when the grid itself has the focus rather than its editor, for example when it has
// no rows. Keys with control held go on to the grid engine.
bool tqfStringGrid::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && hasfocus() && !k->iscontrol()) {
    const vchar vk = k->getvchar();
    if (vk == vkTab || vk == vkUp || vk == vkDown) {
      doCellKey(hwnd, msg, k);
      return true;
    }
  }
  return tqfGrid::key(hwnd, msg, k, mayRunMethods);
}

void tqfStringGrid::setFocus() {
  // Giving the focus to the editor can lead back here through its own setFocus, so a second entry
  // returns at once. Each path through the method must reach the reset at its end, or the grid
  // could not be entered again.
  if (sInSetFocus) return;
  sInSetFocus = true;
  checkList1(0);
  tqfGrid::setFocus();
  tqfStringGridEdit* e = celleditor();
  // Entering an extendable grid that has no line below its headings asks for a first row to type
  // in. The string grid keeps its heading row in the list, so an empty list gets that line first.
  if (isUserGrid() && !isReadOnly() && extendList && list().isvalid() && list().linecnt() < fixedRows + 1) {
    if (list().linecnt() == 0 && fixedRows && !isDataGrid()) list().insline(1, nullptr, 0);
    // The data grid's heading row is not a line of its list and is added to the count here: 0
    // lines and a heading make 1 row.
    rowCount = lineCount() + (isDataGrid() && fixedRows ? 1 : 0);
    if (doRowExtend(nullptr, 1)) setCurrentCell(fixedRows + 1, fixedCols + 1, 1, 1);
  } else if (e && !e->loaded) {
    // The editor has not held a value yet, so the first cell beyond the headings is forced
    // current; without force, nothing would be loaded if it were current already.
    setCurrentCell(fixedRows + 1, fixedCols + 1, 1, 1);
  }
  // The loading and the read-only state come before the focus, so the user never types into an
  // editor that still belongs to no cell.
  if (e && rowCount && colCount) {
    if (!e->loaded) loadEditor();
    setControlState();
    tqfld::setCurField(e);
  } else if (!e) {
    editorRequest(kEdSetFocus, 0);
  }
  sInSetFocus = false;
}

void tqfStringGrid::killFocus() {
  tqfGrid::killFocus();
  if (!celleditor()) editorRequest(kEdKillFocus, 0);
}

// Only a data grid with user columns can keep a column out of event 81, by its entry not being
// enterable. The cast on the last line is reached only with an entry found, and entries are looked
// up only for a data grid, so the grid is of that type there.
bool tqfStringGrid::mayAnnounce(int32_t col) {
  if (!isUserGrid() || !isActive() || isReadOnly() || inDesign()) return false;
  const sizeEntry* c = isDataGrid() ? colSizes.findSize(col - 1) : nullptr;
  return c == nullptr || c->enterable || !static_cast<tqfDataGrid*>(this)->userColumns;
}

bool tqfStringGrid::announceMove(int32_t col, int32_t row) {
  // Set before the event runs, so that what reads the pending cell during it sees the target while
  // the current cell is still the old one.
  pendingCol = col, pendingRow = row;
  return sendCellEvent(kEvMoveCell, col, row, nullptr);
}

void tqfStringGrid::chainMoveEvent(tqcmd*& replacement) {
  // The request answers a command as a number, or 0 when the cell is not to be announced or memory
  // ran out; replacement then stays as it was.
  const intptr_t made = WndProc(kMsgCellEditor, kEdAnnounceLater, packcell(currentRow, currentCol));
  if (made != 0) assign(replacement, reinterpret_cast<tqcmd*>(made));
}

void tqfStringGrid::userEntered() {
  // Event 81 for the current cell runs after the entry's event 3.
  tqcmd* after = nullptr;
  chainMoveEvent(after);
  // Exec deletes the command, so the pointer must not be used after this line.
  if (after != nullptr) after->exec();
}

void tqfStringGrid::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  // Entering the grid: event 81 for the current cell runs after event 3.
  if (code == kEvBefore) chainMoveEvent(replacement);
  tqfGrid::sendc(code, k, replacement);
}

void tqfStringGrid::udSetData(uchar redraw) {
  checkList();
  if (isUserGrid()) {
    // The editor is hidden before the current cell and the sizes change under it.
    if (tqfStringGridEdit* e = celleditor(); e && e->haswindow()) e->setVisible(0);
    else if (!celleditor()) editorRequest(kEdHide, 0);
    fldfnxn name;
    if (udGetFnXn(name)) {
      // The upper limit comes first, then the lower. With no rows and one fixed row, a current row
      // of 4 becomes 0 and then 2: the cell where typing would begin, although rowCount does not
      // reach it yet.
      currentRow = std::min(currentRow, rowCount);
      currentCol = std::min(currentCol, colCount);
      if (currentRow <= 0) currentRow = fixedRows + 1;
      if (currentCol <= 0) currentCol = fixedCols + 1;
    }
    // Widths are restored before the editor is loaded and the scroll range worked out, as both
    // column data and range rest on the size entries.
    restoreUserDefinedColsWidths();
    if (celleditor()) loadEditor();
    else editorRequest(kEdSetData, 0);
  }
  updateScrollRange();
  if (redraw) updateAllWindows(0);
}

void tqfStringGrid::udVisChanged() {
  if (inDesign()) return;
  // Cells are typed into only in enter-data mode 1 (the find mode and
  // mode 2 show them read-only).
  constexpr int32_t kEnterData = 1;
  tqwfld* const container = getWrfmtField();
  // A grid outside any such container is read-only too.
  setReadOnly(udReadOnly() || container == nullptr || container->getedmode() != kEnterData);
  if (haswindow()) setVisible(!udInvisible());
  checkList();
  setControlState();
  // Reloading happens after the read-only state is set, and only for an editor that has held a
  // value before.
  if (!isReadOnly() && haswindow() && celleditor() && celleditor()->loaded) loadEditor();
}

// --- painting ---

void tqfStringGrid::startPaint(HDCstruct*) {}

void tqfStringGrid::endPaint(HDCstruct*) {}

void tqfStringGrid::paintCellLines(HDCstruct* dc, const qrect& r, uint32_t colour) const {
  // A cell's rectangle reaches the next cell's edge: its own last pixels
  // are one before.
  const uint32_t c = GDIresolveColor(colour);
  theme::line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, c);
  theme::line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, c);
}

// Painted from back to front: the filling, the light lines at the top and left, the shadow at the
// bottom and right, then the text. The column's own heading colours are used unless they are
// kColourDefault.
void tqfStringGrid::paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) {
  qrect r = *cell;
  const sizeEntry* e = colSizes.findSize(col - 1);
  const uint32_t back = e && e->headingBackColour != kColourDefault ? e->headingBackColour : kColourGridLine;
  theme::fill(dc, qrect{r.top, r.left, r.bottom - 1, r.right - 1}, GDIresolveColor(back));
  // A raised frame whose shadow is the cell's last row and column.
  theme::line(dc, r.left, r.top, r.right - 2, r.top, GDIresolveColor(0x80000014));
  theme::line(dc, r.left, r.top, r.left, r.bottom - 2, GDIresolveColor(0x80000014));
  paintCellLines(dc, r, 0x80000010);
  const std::string text = cellText(row, col);
  if (text.empty()) return;
  const uint32_t colour = e && e->headingTextColour != kColourDefault ? e->headingTextColour : textspec().colour;
  GDIsetTextColor(dc, GDIresolveColor(colour));
  // The text is clipped short of the frame on the right and bottom, so a long heading does not
  // paint over the shadow lines.
  qrect clip{r.top, r.left, r.bottom - 2, r.right - kHeadingClipRight};
  GDIsetClipRect(dc, &clip);
  GDIdrawText(dc, r.left + kHeadingTextLeft, r.top + (rowHeight - textHeight) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
              kJstLeft);
  GDIclearClip(dc);
}

void tqfStringGrid::paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) {
  // The current cell is left to paintCurrentCell and the editor lying over it; painting here as
  // well would draw beneath or across the editor.
  if (isCurrent) return;
  const qrect r = *cell;
  // The rectangle includes its last pixels, so the filling ends at right - 2 and bottom - 2 and
  // leaves the next pixel for the grid lines. A cell from 0 to 90 is filled up to 88 with its line
  // at 89.
  const qrect inside{r.top, r.left, r.bottom - 2, r.right - 2};
  theme::fill(dc, inside, GDIresolveColor(getCellForeColor(row, col)));
  paintCellLines(dc, r, getCellGridLineColor(row, col));
  const std::string text = cellText(row, col);
  if (text.empty()) return;
  GDIsetTextColor(dc, GDIresolveColor(getCellTextColor(row, col)));
  GDIsetClipRect(dc, &inside);
  // The drawing call takes a 16-bit length, so longer text is cut at 32767 bytes rather than
  // wrapping to a negative length.
  GDIdrawText(dc, r.left + kCellTextLeft, r.top + (rowHeight - textHeight) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
              kJstLeft);
  GDIclearClip(dc);
}

void tqfStringGrid::paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) {
  (void)row, (void)col, (void)clip;
  qrect inside{cell->top, cell->left, cell->bottom - 2, cell->right - 2};
  tqfStringGridEdit* e = celleditor();
  // Without an editor of its own the grid asks for the same steps by request: move to the cell's
  // inside, show, redraw.
  if (e == nullptr) {
    editorRequest(kEdMove, reinterpret_cast<intptr_t>(&inside));
    editorRequest(kEdShow, 0);
    editorRequest(kEdInvalCurrent, 0);
    return;
  }
  if (!e->haswindow()) return;
  // The grid asks at every paint of its current cell: only a move or a
  // showing changes anything (and redraws the editor).
  const int32_t across = GDIcharWidth('W', &e->textspec()), down = inside.bottom - inside.top + 1;
  // One horizontal step is a W wide and one vertical step the height of the cell, counted with
  // both edges: rows 20 to 36 make 17. Comparing first avoids resetting the scrolling at each
  // paint.
  if (e->scrollunit(0) != across || e->scrollunit(1) != down) e->setScrollAmount(across, down);
  qrect was;
  e->getHwndRect(&was);
  const bool moved = was.left != inside.left || was.top != inside.top || was.right != inside.right ||
                     was.bottom != inside.bottom;
  if (moved) {
    // Where the editor was is the grid's again.
    inval(&was);
    WNDmoveWindow(e->hwnd(), inside.left, inside.top, inside.right - inside.left + 1, down, 0);
  }
  // Showing comes after the move, so the editor does not appear for a moment over its former cell.
  const bool hidden = !e->isVisible(0);
  if (hidden) e->setVisible(1);
  if (moved || hidden) e->inval(nullptr);
}

// The corner is drawn as the heading cell of row 1 and column 1, with that cell's text and
// colours.
void tqfStringGrid::paintRestOfFrame(HDCstruct* dc, const qrect& corner) {
  qrect r = corner;
  paintFixedCell(dc, &r, 1, 1);
}

// --- messages ---

intptr_t tqfStringGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // This overload answers the requests about cell editing; the window messages come to the other
  // one. For the questions, 1 lets the grid go on and 0 stops it.
  if (message != kMsgCellEditor) return tqfGrid::WndProc(message, wParam, lParam);
  switch (wParam) {
    case kGridCellChanged:
      cellChanged();
      return 1;
    case kEdValidate:
      return storeCell();
    case kEdMake:
      return 1;
    case kEdAnnounce:
      // A grid that does not announce its moves must answer 1, or setCurrentCell would take the
      // silence for a refusal. kEdAnnounceLater below answers 0 in that case instead, as its
      // answer is a pointer.
      if (!isUserGrid() || !isActive() || isReadOnly() || inDesign()) return 1;
      if (!mayAnnounce(packedcol(lParam))) return 1;
      return announceMove(packedcol(lParam), packedrow(lParam)) ? 1 : 0;
    case kEdAnnounceLater:
      if (!mayAnnounce(packedcol(lParam))) return 0;
      pendingRow = packedrow(lParam), pendingCol = packedcol(lParam);
      // The caller takes over the command, which deletes itself when run.
      return reinterpret_cast<intptr_t>(new (std::nothrow) cellmovecmd(this, pendingCol, pendingRow));
    // Requests such as hiding or loading an editor need no work here, because this grid handles
    // its own editor directly and sends them only when it has none.
    default:
      return 0;
  }
}

uint32_t tqfStringGrid::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  switch (msg) {
    // The editor keeps its own copy of the background colour and is not reached by the grid's
    // redraw, so both are done for it here.
    case kMsgColoursChanged:
      if (tqfStringGridEdit* e = celleditor()) {
        e->setBackgroundFill(0, backcolour(), backcolour());
        e->inval(nullptr);
      }
      break;
    case kMsgTextSpecChanged: {
      // The grid engine goes first so that textspec already gives the new font. Row height is then
      // worked out from it again, taking the place of any height set before: a 16 high font gives
      // 21.
      const uint32_t answer = tqfGrid::WndProc(hwnd, msg, wParam, lParam, extra);
      if (tqfStringGridEdit* e = celleditor()) {
        e->setTextSpec(textspec());
        e->inval(nullptr);
      }
      textHeight = GDIfontHeight(&textspec().font);
      rowHeight = textHeight + 5;
      updateScrollRange();
      inval(nullptr);
      return answer;
    }
    case kWMposChanged:
      if (hwnd == this->hwnd()) {
        // When the current cell has shifted, the editor is hidden and put in place by the next
        // paint. With no current row or column an empty rectangle stands in for the cell. Messages
        // for other windows go to the engine.
        const qrect now = currentRow && currentCol ? shownCellRect(currentRow - 1, currentCol - 1) : qrect{};
        if (now.top != currentCellRect.top || now.left != currentCellRect.left || now.bottom != currentCellRect.bottom ||
            now.right != currentCellRect.right)
          cellsChanging();
        updateScrollRange();
        inval(nullptr);
        return 1;
      }
      break;
    default:
      break;
  }
  return tqfGrid::WndProc(hwnd, msg, wParam, lParam, extra);
}

// ---------------------------------------------------------------- saved sizes

void tqfStringGrid::saveUserDefinedColsWidths() {
  // The list is built anew from the size entries each time, so nothing of its former contents
  // remains. Grids with uniform sizes add no lines and end with an empty list.
  mUserSizes = qnil;
  mUserSizes.clear(listVariable);
  for (short c = 1; c <= kSizeColumns; c++) {
    finfotype t = texttype();
    // Columns 6 and 11 hold the pick list name and the display format and stay text; the rest are
    // numbers.
    if (c != 6 && c != 11) t.type = kInteger, t.length = 0;
    mUserSizes.addcol(c, t, nullptr);
  }
  // Values go into the columns from left to right, so their order in the calls below must match
  // the column numbers restoreUserDefinedColsWidths reads.
  auto line = [this](std::initializer_list<fldval> values) {
    const int32_t n = mUserSizes.insline(mUserSizes.linecnt() + 1, nullptr, 0);
    short c = 1;
    for (fldval v : values) mUserSizes.putcval(n, c++, v);
  };
  auto num = [](int32_t v) {
    fldval f;
    f.setlong(v);
    return f;
  };
  auto txt = [](const std::string& s) {
    fldval f;
    settext(f, s);
    return f;
  };
  if (!uniformRowHeights)
    for (const sizeEntry& e : rowSizes.entries()) line({num(kSizeRow), num(e.index), num(e.size)});
  if (!uniformColWidths)
    for (const sizeEntry& e : colSizes.entries())
      line({num(kSizeCol), num(e.index), num(e.size), num(e.justification), num(e.cellKind), txt(e.pickListName),
            num(e.enterable), num(static_cast<int32_t>(e.backColour)), num(static_cast<int32_t>(e.textColour)),
            num(e.listColumn), txt(e.displayFormat), num(static_cast<int32_t>(e.headingBackColour)),
            num(static_cast<int32_t>(e.headingTextColour)), num(e.selectable)});
}

void tqfStringGrid::restoreUserDefinedColsWidths() {
  lsttype* sizes = userSizes();
  if (sizes == nullptr || rowVertical()) return;
  auto num = [sizes](int32_t line, short col) {
    fldval v;
    sizes->getcval(line, col, kInteger, 0, v);
    return v.getlong();
  };
  auto txt = [sizes](int32_t line, short col) {
    fldval v;
    sizes->getcval(line, col, kCharacter, 0, v);
    return platformtext(v);
  };
  // No saved lines, yet widths that are not uniform: each column gets an entry with the default
  // width, so later lookups find one. Entries count from 0.
  if (!uniformColWidths && sizes->linecnt() == 0)
    for (int32_t c = 0; c < colCount; c++) colSizes.addSizeEn(c, colWidth);
  for (int32_t i = 1; i <= sizes->linecnt(); i++) {
    const int32_t kind = num(i, 1), index = num(i, 2), size = num(i, 3);
    if (kind == kSizeRow && !uniformRowHeights) {
      rowSizes.addSizeEn(index, size);
    } else if (kind == kSizeCol && !uniformColWidths) {
      sizeEntry& e = colSizes.addSizeEn(index, size);
      // Older lines carry only a size, so the other fields keep what the entry has; reading them
      // would bring in empty columns.
      if (formatVersion < 2) continue;
      e.justification = num(i, 4);
      e.cellKind = static_cast<int16_t>(num(i, 5));
      e.pickListName = txt(i, 6);
      e.enterable = num(i, 7) == 1;
      e.backColour = static_cast<uint32_t>(num(i, 8));
      e.textColour = static_cast<uint32_t>(num(i, 9));
      e.listColumn = num(i, 10);
      // Only the first 15 characters of a display format are kept.
      e.displayFormat = txt(i, 11).substr(0, 15);
      e.headingBackColour = static_cast<uint32_t>(num(i, 12));
      e.headingTextColour = static_cast<uint32_t>(num(i, 13));
      if (formatVersion > 2) e.selectable = static_cast<uchar>(num(i, 14));
      // Without the new colour format, two heading colours of 0 mean that none were chosen and
      // become the default. With it, 0 is taken as the colour itself. One colour other than 0
      // keeps both as saved.
      if (!newColourFormat && e.headingBackColour == 0 && e.headingTextColour == 0)
        e.headingBackColour = e.headingTextColour = kColourDefault;
    }
  }
}

// ---------------------------------------------------------------- the class record

tqfStringGrid* tqfStringGrid::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc,
                                      tqfStringGrid* made) {
  // A grid of a derived kind can be made by the caller and passed in to be filled; otherwise a
  // plain one is made. Without a record it keeps the constructor's values.
  tqfStringGrid* f = made ? made : new tqfStringGrid(&create);
  f->mLoc = loc;
  if (row == nullptr) return f;
  const auto get = [row](short col) { return FLDgetrowlong(row, kColOwnRow, col); };
  const bool design = (create.flags & kCreateDesign) != 0;
  f->dropListLines = 5;
  f->noEditorMenu = static_cast<int32_t>(row->getlong(kColFlags2)) < 0;
  f->formatVersion = get(kSubVersion);
  const int32_t lines = get(kSubMaxLines);
  // Values outside 2 to 100, including the 0 of a record that never set it, give way to the
  // general limit gGridMaxLines.
  f->maxCellLines = static_cast<uchar>(lines >= 2 && lines <= 100 ? lines : gGridMaxLines);
  // Version 0 records have no colours or flags; the grid keeps its defaults for them. Bit 1 of the
  // flags says the columns are not resizable, so it is turned round, and bit 2 marks the new
  // colour format.
  if (f->formatVersion > 0) {
    f->gridLineColour = static_cast<uint32_t>(get(kSubLineColour));
    f->gridEndColour = static_cast<uint32_t>(get(kSubEndColour));
    f->colsResizable = (get(kSubFlags) & 1) == 0;
    f->newColourFormat = (get(kSubFlags) & 2) != 0;
  }
  f->textHeight = GDIfontHeight(&f->textspec().font);
  f->fixedCols = get(kSubFixedCols);
  f->fixedRows = get(kSubFixedRows);
  // At run time the first cell past the headings starts as the current one; in design mode the
  // constructor's cell 1, 1 stays.
  if (!design) f->currentRow = 1 + f->fixedRows, f->currentCol = 1 + f->fixedCols;
  const auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  // Create is the caller's own structure, so the styles set here are still there when the field's
  // window is made from it.
  if (flags & kRecHScroll) create.style |= kStyleHScroll;
  if (flags & kRecVScroll) create.style |= kStyleVScroll;
  f->designColCount = get(kSubColCount);
  // The row and column counts of the record only shape the grid in design mode. At run time just
  // the designed column count is kept beside the real one.
  if (design) {
    f->rowCount = get(kSubRowCount);
    f->colCount = f->designColCount;
  }
  if (get(kSubRowHeight) > 0) f->rowHeight = get(kSubRowHeight);
  if (get(kSubColWidth) > 0) f->colWidth = get(kSubColWidth);
  f->extendList = static_cast<uchar>(get(kSubExtend) != 0);
  f->rowsResizable = 0;
  fldval sizes;
  FLDgetrowvalue(row, kColOwnRow, kSubSizes, sizes);
  if (lsttype* l = sizes.gettype() == kList ? sizes.getlist(0, 1, 0) : nullptr) {
    // The list is copied so that changes to the grid's sizes do not reach into the record.
    qlist from(l);
    f->mUserSizes.dup(from);
    lsttype* copy = f->mUserSizes.getlist();
    // Saved sizes mean the sizes are not all the defaults.
    for (int32_t i = 1; i <= copy->linecnt(); i++) {
      fldval k;
      copy->getcval(i, 1, kInteger, 0, k);
      if (k.getlong() == kSizeRow) f->uniformRowHeights = 0;
    }
  }
  return f;
}

void tqfStringGrid::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfGrid::udSaveField(row);
  // The data grid keeps the type already in the record; any other grid writes its own.
  row->setlong(convrec::kObjType, isDataGrid() ? row->getlong(convrec::kObjType) : kFieldType);
  if (fldfnxn ref; udGetFnXn(ref)) row->setfnxn(convrec::kObjDataName, mLoc, ref);
  // The columns the grid does not write stay as they were.
  std::vector<fldval> values(kSubColumns);
  for (short c = 1; c <= kSubColumns; c++) FLDgetrowvalue(row, kColOwnRow, c, values[static_cast<size_t>(c - 1)]);
  auto put = [&values](short col, int32_t v) { values[static_cast<size_t>(col - 1)].setlong(v); };
  put(kSubFixedCols, fixedCols);
  put(kSubFixedRows, fixedRows);
  put(kSubRowHeight, rowHeight);
  put(kSubColWidth, colWidth);
  put(kSubVersion, kWrittenVersion);
  put(kSubLineColour, static_cast<int32_t>(gridLineColour));
  put(kSubEndColour, static_cast<int32_t>(gridEndColour));
  // Writes 2 for resizable columns and 3 for fixed ones; the 2 tells makefld that the colours are
  // in the new format.
  put(kSubFlags, (colsResizable ? 0 : 1) + 2);
  put(kSubRowCount, rowCount);
  put(kSubColCount, colCount);
  put(kSubExtend, extendList);
  // The sizes are collected from the entries at this point, so widths changed since the last save
  // go into the record.
  saveUserDefinedColsWidths();
  if (lsttype* sizes = userSizes(); sizes && sizes->linecnt() > 0) {
    qlist copy;
    copy.dup(mUserSizes);
    values[kSubSizes - 1].setlist(copy.getlist(), 1, 0);
  }
  FLDputrow(row, kColOwnRow, values);
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  flags = hasscrollbar(true) ? flags | kRecVScroll : flags & ~kRecVScroll;
  flags = hasscrollbar(false) ? flags | kRecHScroll : flags & ~kRecHScroll;
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  flags2 = noEditorMenu ? flags2 | kNoEditorMenuBit : flags2 & ~kNoEditorMenuBit;
  row->setlong(kColFlags2, static_cast<int32_t>(flags2));
}

// ---------------------------------------------------------------- notation

void tqfStringGrid::attribSizes(short attribute, int32_t value) {
  // The current sizes are put into the list first, the list is adjusted, and the entries are
  // rebuilt from it at the end. Without this first step, sizes changed since the last save would
  // be lost.
  saveUserDefinedColsWidths();
  switch (attribute) {
    case kAttFixedCols: fixedCols = std::max(0, value); break;
    case kAttFixedRows: {
      const int32_t was = fixedRows;
      fixedRows = std::max(0, value);
      // A data grid's rows count its headings: when the fixed rows go from 0 to 1, current row 3
      // becomes 4 and still means the same list line.
      if (isDataGrid()) currentRow += fixedRows - was;
      break;
    }
    case kAttColWidth:
    case kAttRowHeight: {
      const bool widths = attribute == kAttColWidth;
      const int32_t old = widths ? colWidth : rowHeight;
      if (value > 0) (widths ? colWidth : rowHeight) = value;
      else value = old, (void)old;
      // Saved lines of the old default take the new one. In design mode,
      // when some were sized by the user, the user is asked whether they
      // take it too (the default keeps them).
      lsttype* sizes = userSizes();
      const auto linekind = [&](int32_t i, short col) {
        fldval v;
        sizes->getcval(i, col, kInteger, 0, v);
        return v.getlong();
      };
      bool all = false;
      if (sizes && inDesign()) {
        bool sized = false;
        for (int32_t i = 1; i <= sizes->linecnt() && !sized; i++)
          sized = linekind(i, 1) == (widths ? kSizeCol : kSizeRow) && linekind(i, 3) != old;
        // The question is asked only when at least one line differs from the old default.
        all = sized && noyesWithIcon(widths ? kMsgAllWidths : kMsgAllHeights, 1);
      }
      if (sizes && !(widths ? uniformColWidths : uniformRowHeights)) {
        for (int32_t i = 1; i <= sizes->linecnt(); i++) {
          fldval k, s;
          sizes->getcval(i, 1, kInteger, 0, k);
          sizes->getcval(i, 3, kInteger, 0, s);
          // With an old default of 90 and a new one of 100, a saved 90 becomes 100 and a saved 120
          // stays, unless the user chose to change them all. Lines of the other kind are passed
          // over.
          if (k.getlong() != (widths ? kSizeCol : kSizeRow) || (!all && s.getlong() != old)) continue;
          fldval nv;
          nv.setlong(value);
          sizes->putcval(i, 3, nv);
        }
      }
      break;
    }
    case kAttRowCount: rowCount = std::max(1, value); break;
    case kAttColCount: colCount = std::max(1, value); break;
    default: break;
  }
  restoreUserDefinedColsWidths();
  updateScrollRange();
  updateAllWindows(0);
}

void tqfStringGrid::afterGenericAssign(short attribute) {
  // A new border (494) changes the room of the bands and cells; so do the
  // two flags (903, 905), for the scroll ranges.
  if (attribute == kAttBorderKind) {
    saveUserDefinedColsWidths();
    restoreUserDefinedColsWidths();
    updateComponents();
    updateScrollRange();
    inval(nullptr);
  } else if (attribute == kAttState903 || attribute == kAttState905) {
    updateScrollRange();
  }
}

bool tqfStringGrid::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                             fldval& result) {
  static constexpr short kMine[] = {kAttColsResizable, kAttDataName,   kAttExtendList, kAttWidths,     kAttCurrentCol,
                                    kAttCurrentRow,    kAttFixedCols,  kAttFixedRows,  kAttColWidth,   kAttRowHeight,
                                    kAttRowCount,      kAttColCount,   kAttColCountRO, kAttRowCountRO, kAttLineColour,
                                    kAttEndColour,     kAttEnterable,  kAttNoEditorMenu};
  // Widths in design mode are left to the grid engine, as are requests for a subitem.
  const bool mine = subItem == 0 && std::find(std::begin(kMine), std::end(kMine), attribute) != std::end(kMine) &&
                    !(attribute == kAttWidths && inDesign());
  if (!mine) {
    bool answered = tqfGrid::udAttrib(item, attribute, operation, subItem, params, result);
    if (!answered && (attribute == kAttBorderKind || attribute == kAttState903 || attribute == kAttState905))
      answered = udAttribSupport(item, attribute, operation, subItem, params, result);
    if (answered && operation == kOpAssign && subItem == 0) afterGenericAssign(attribute);
    return answered;
  }
  const bool readOnly = attribute == kAttColCountRO || attribute == kAttRowCountRO ||
                        (rowVertical() && (attribute == kAttExtendList || attribute == kAttFixedCols ||
                                           attribute == kAttFixedRows));
  if (operation == kOpCanAssign) {
    result.setlong(readOnly ? 0 : 1);
    return true;
  }
  // kAttEnterable is left out because it needs a column from the parameters even to be read; it is
  // handled further down for reading and setting alike.
  if (operation == kOpGet && attribute != kAttEnterable) {
    switch (attribute) {
      case kAttColsResizable: result.setlong(colsResizable); break;
      case kAttDataName: {
        fldfnxn ref;
        udGetFnXn(ref);
        FLDdatanametext(ref, 0, result);
        break;
      }
      case kAttExtendList: result.setlong(extendList); break;
      // The widths as a list parted by commas, such as 90,60,120, in the form the assignment below
      // accepts.
      case kAttWidths: {
        std::string text;
        for (int32_t c = 0; c < colCount; c++) text += (c ? "," : "") + std::to_string(getCellWidth(c));
        settext(result, text);
        break;
      }
      case kAttCurrentCol: result.setlong(currentCol); break;
      case kAttCurrentRow: result.setlong(currentRow); break;
      case kAttFixedCols: result.setlong(fixedCols); break;
      case kAttFixedRows: result.setlong(fixedRows); break;
      case kAttColWidth: result.setlong(colWidth); break;
      case kAttRowHeight: result.setlong(rowHeight); break;
      case kAttRowCount:
      case kAttRowCountRO: result.setlong(rowCount); break;
      case kAttColCount:
      case kAttColCountRO: result.setlong(colCount); break;
      case kAttLineColour: result.setlong(static_cast<int32_t>(gridLineColour)); break;
      case kAttEndColour: result.setlong(static_cast<int32_t>(gridEndColour)); break;
      case kAttNoEditorMenu: result.setlong(noEditorMenu); break;
      default: break;
    }
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  if (attribute == kAttEnterable) {
    // Read with (column[, enterable]).
    const int32_t col = v.getlong();
    if (col < 1 || col > 255) {
      result.setlong(0);
      return true;
    }
    fldval second;
    if (!item->getparmval(2, params, second)) {
      result.setlong(readOnlyColumns.test(static_cast<size_t>(col)) ? 0 : 1);
      return true;
    }
    const bool enterable = second.getlong() != 0;
    // The set holds the columns that are not enterable, so finding the two values equal means a
    // change is needed. Opening a closed column compares true with true and removes it from the
    // set; opening an open one compares false with true and does nothing.
    if (readOnlyColumns.test(static_cast<size_t>(col)) == enterable) {
      readOnlyColumns.set(static_cast<size_t>(col), !enterable);
      // The editor already shows this column, so it takes the new state at once; other columns get
      // theirs when entered.
      if (col == currentCol) setControlState();
    }
    result.setlong(1);
    return true;
  }
  if (operation != kOpAssign || readOnly) return tqfGrid::udAttrib(item, attribute, operation, subItem, params, result);
  if (inDesign()) modified(1);
  const int32_t n = v.getlong();
  switch (attribute) {
    case kAttColsResizable: colsResizable = n != 0; break;
    case kAttExtendList: extendList = n != 0; break;
    case kAttNoEditorMenu:
      noEditorMenu = n != 0;
      if (tqfStringGridEdit* e = celleditor()) e->setnocontextmenu(noEditorMenu);
      break;
    case kAttDataName: {
      fldfnxn ref;
      if (!FLDparmdataname(item, params, mLoc, ref)) return false;
      setdataname(ref);
      udSetData(1);
      break;
    }
    case kAttWidths: {
      // The editor is put away before the columns under it move.
      cellsChanging();
      std::string text = platformtext(v);
      for (int32_t c = 0; !text.empty(); c++) {
        const size_t comma = text.find(',');
        const std::string part = text.substr(0, std::min<size_t>(comma, 80));
        // An empty part means the default width: 90,,60 gives the second column colWidth. Text
        // that is not a number reads as 0. The last argument is true only for the grid's last
        // column.
        setCellWidth(c, part.empty() ? colWidth : std::atoi(part.c_str()), c == colCount - 1);
        // Without a further comma the text becomes empty and the loop ends, so columns not named
        // keep their width.
        text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
      }
      saveUserDefinedColsWidths();
      updateAllWindows(0);
      break;
    }
    case kAttCurrentCol:
      // Going through setCurrentCell means the old cell is stored and the methods may refuse, just
      // as with a move by key. Numbers above the count are ignored here and those below 1 there.
      if (n <= colCount) setCurrentCell(currentRow, n, 1, 0);
      break;
    case kAttCurrentRow:
      if (n <= rowCount) setCurrentCell(n, currentCol, 1, 0);
      break;
    case kAttFixedCols:
    case kAttFixedRows:
    case kAttColWidth:
    case kAttRowHeight:
    case kAttRowCount:
    case kAttColCount: attribSizes(attribute, n); break;
    case kAttLineColour:
      gridLineColour = static_cast<uint32_t>(n);
      inval(nullptr);
      break;
    case kAttEndColour:
      gridEndColour = static_cast<uint32_t>(n);
      inval(nullptr);
      break;
    default: break;
  }
  result.setlong(1);
  return true;
}
