// The column grid editors' shared grid (a string grid whose cells the
// editor gives, its three cell controls, the keys and drags on it) and
// window (its place and column edges kept, the context menu, saving).

#include "ide/columnmod.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <string>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/evcodes.h"
#include "engine/tqcfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/tqfcombo.h"
#include "fields/fldevent.h"
#include "fields/richtext.h"
#include "ide/datatypes.h"
#include "ide/designmenu.h"
#include "ide/farfound.h"
#include "ide/selobjwnd.h"
#include "ide/fmtprint.h"
#include "ide/methpanes.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// kLeft and kHeadlineTop are where paint draws the headline, so an editor's mTop has to leave room
// for that line above the grid.
constexpr int32_t kDocumentStyle = 0x100, kLeft = 8, kHeadlineTop = 10;
// The grid's field in the window, how many lines its pop-ups show, and
// the colour of the marks of the current choice cell and a drop's place.
constexpr int32_t kGridField = 1, kPopupLines = 10;
constexpr uint32_t kMarkColour = 0x000000, kCellColour = tqfStringGrid::kCellColour;
// Used by resetEditField as the end of a selection from 0: a position far past a cell's text
// reaches its end without the length being asked first.
constexpr int32_t kSelectAll = 100000000;

// The File menu: its kind in messages 1038 and 1039, its commands, and
// the texts of its save, revert and print lines.
constexpr intptr_t kFileMenuKind = 1;
// Save is 1, print 2 and revert 3. The numbers arrive as the lParam of an edit command of kind
// kFileMenuKind, so they have to stay in step with the menu's.
enum : int32_t { kFileSave = 1, kFilePrint, kFileRevert };
constexpr int32_t kResSave = 14210, kResRevert = 14211, kResPrint = 14212;
// The window is at least this wide and high.
constexpr int32_t kLeastWidth = 400, kLeastHeight = 200;
// The design message's code of the class's read-only state.
constexpr unsigned long kDesignReadOnly = 41;
// A dragged row carries its text as data; a drag scrolls the grid within
// the heading and a margin at the bottom.
constexpr int32_t kDragModeData = 1, kDragBottomMargin = 15;

}  // namespace

// The widths and the place are kept because the grid comes later, in setupGrid: until then width
// answers from mWidths, and gridrecord falls back on the place when there is no window to measure.
tqfColumnMod::tqfColumnMod(int32_t kind, int32_t titleres, const fmtref& cls, std::vector<int32_t> widths,
                           int32_t top, const qrect& place)
    : tqfFmtref(kind, kDocumentStyle, 0, cls), mWidths(std::move(widths)), mTop(top), mPlace(place) {
  str255 title;
  rstr(titleres, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  setupownwindow(place, title);
}

// Needs mGrid, which names the configuration group. The rectangle starts as zeros and an empty or
// inverted one moves nothing, so the window then keeps the place it was made with.
void tqfColumnMod::loadConfig() {
  if (mGrid == nullptr || !haswindow()) return;
  qrect kept{};
  CFGgetConfigRect(mGrid->configGroup(), kept);
  if (kept.right > kept.left && kept.bottom > kept.top)
    WNDmoveWindow(hwnd(), kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, 1);
}

void tqfColumnMod::saveConfig() {
  if (mGrid == nullptr) return;
  if (haswindow()) {
    qrect place;
    WNDgetWindowRect(hwnd(), &place);
    CFGsetConfigRect(mGrid->configGroup(), place);
  }
  // The columns are kept as running edges, not widths: widths 30, 200 and 100 become 0, 30, 230
  // and 330. The array has one entry more than there are columns, the size tqfColumnGrid::setup
  // reads back, and setup takes differences to regain the widths.
  std::vector<short> edges{0};
  for (short col = 1; col <= columns(); ++col) edges.push_back(static_cast<short>(edges.back() + width(col)));
  CFGsetConfigArray(mGrid->configGroup(), kConfigEdges, edges.data(), static_cast<short>(edges.size()));
  CFGsave();
}

// Gives the item for what lies under the last mouse event: a class column's when the pointer is
// over its row, else the whole class's. Null when the class can't be held. The pointer goes out
// through the kMsgFieldItem message to whoever asked.
tqitemref* tqfColumnMod::notationItem() {
  locptype loc;
  loc.setfref(mRef.app, mRef.cls);
  fmtty type = 0;
  {
    // The holder lives just for this block: the type is copied out and the class let go before an
    // item is made.
    classholder c(mRef);
    if (c.get() == nullptr) return nullptr;
    type = c->getfmtty();
  }
  // Over a row of one of the class's columns, that column's item.
  if (mGrid != nullptr && mGrid->haswindow()) {
    // A copy of the screen point is mapped, since rowat works in the grid's own coordinates. The
    // empty row lies past classColumns(), so it falls through to the class's item, as does a
    // column whose item can't be made.
    qpoint at = tqfld::smLastMouseEventPoint;
    WNDmapWindowPoint(kHWNDscreen, mGrid->hwnd(), &at);
    const short column = mGrid->rowat(at);
    if (column >= 1 && column <= mGrid->classColumns())
      if (tqitemref* item = tqiAppfmtobj::make(loc, mRef, type, column, 0, nullptr, 0)) return item;
  }
  return tqiAppfmt::make(loc, mRef, type, nullptr, 0);
}

uint32_t tqfColumnMod::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg == tqfld::kMsgFieldItem && extra != 0) {
    *reinterpret_cast<tqitemref**>(extra) = notationItem();
    return 1;
  }
  if (msg == tqfld::kMsgDesign && wParam == kDesignReadOnly) {
    // The editor's fields follow the state.
    setreadonly(lParam != 0);
    // The read-only state is set first because useControl and the store checks read it from the
    // editor. The redraw after it then works with the new state.
    reloaded();
    redraw();
    return 1;
  }
  // The base class handles the message first. The grid is then fitted to the client area as it
  // stands afterwards, and the size limits below overwrite whatever the base put in the same
  // record.
  const uint32_t answer = tqfFmtref::WndProc(h, msg, wParam, lParam, extra);
  // A window sized anew: the grid fills it under the line above it.
  if (msg == kWMposChanged && h == hwnd() && mGrid != nullptr && mGrid->haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    // Rectangles include their last pixel, hence the + 1: a client right of 599 and bottom of 399
    // with mTop 40 give a grid 600 wide and 360 high. A window lower than mTop still gives a
    // height of 1.
    WNDmoveWindow(mGrid->frameHwnd(), 0, mTop, client.right - client.left + 1, std::max(client.bottom - mTop + 1, 1), 1);
  }
  if (msg == kWMminMax && lParam != 0) {
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = kLeastWidth;
    info->mintrackv = kLeastHeight;
  }
  return answer;
}

// Takes the commands of the context menu and of the File menu. The answer matters to the sender:
// openContextMenu reports 0 as nothing done, and filecommand's success is passed on as 1.
intptr_t tqfColumnMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgLocalCommand && wParam == kCmdSaveConfig) {
    saveConfig();
    return 1;
  }
  // deleteColumn works on the column that openContextMenu noted, so the command has an effect just
  // after a menu opened over one of the class's columns.
  if (message == kMsgLocalCommand && wParam == kCmdDeleteColumn) return mGrid != nullptr && mGrid->deleteColumn() ? 1 : 0;
  if (message == kMsgEditState && wParam == kFileMenuKind && lParam != 0) {
    filestate(*reinterpret_cast<FLDfileState*>(lParam));
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kFileMenuKind) return filecommand(static_cast<int32_t>(lParam)) ? 1 : 0;
  return tqfFmtref::WndProc(message, wParam, lParam);
}

void tqfColumnMod::filestate(FLDfileState& state) {
  // The shared code fills the state first; the two flag changes have to follow it or it could
  // overwrite them.
  designmenu::classfilestate(state, mRef, kResSave, kResPrint, kResRevert);
  // A column editor can always go back to the class as stored.
  state.flags |= FLDfileState::kRevert;
  state.flags &= static_cast<uchar>(~FLDfileState::kProperties);
}

bool tqfColumnMod::filecommand(int32_t command) {
  if (!tqappfile::isvalid(mRef.app)) return false;
  switch (command) {
    case kFileSave: return dosave(1) == 0;
    case kFilePrint: return fmtprint::print(mRef, this, 0);
    case kFileRevert: {
      // Set before the question is asked, because the question takes the focus from the cell's
      // control. While it is set storeOnLeaving lets the control go without storing, so text about
      // to be discarded is neither checked nor written to the class. It stays set until revert has
      // moved the current cell.
      mReverting = true;
      const bool yes = designmenu::askRevert();
      if (yes) revert();
      mReverting = false;
      return yes;
    }
    default: return false;
  }
}

// The order counts: the class is let go, the editor reloads, and then setcell counts the rows
// afresh from the class and opens the first column's first cell after the number.
void tqfColumnMod::revert() {
  if (tqappfile::isvalid(mRef.app)) mRef.app->release(mRef.cls);
  reloaded();
  setcell(1, 2);
}

void tqfColumnMod::redraw(tqappfile*, int32_t) {
  // The cell is read before the reload and set again after it. setRow clamps it to what the class
  // has now: row 9 of a class cut to 4 columns becomes row 5, the empty row (if mostRows allows
  // one).
  const short r = row(), c = col();
  reloaded();
  setcell(r, c);
}

// 0 means no error, and is also the answer when nothing is to be stored or the library is gone.
// filecommand takes 0 as success.
int16_t tqfColumnMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

FLDcreateStruct tqfColumnMod::gridrecord() {
  // Without a window the client area is worked out from the place asked for, moved to start at 0,
  // 0. The grid's rectangle then runs from mTop down to the bottom at full width.
  qrect client{0, 0, mPlace.bottom - mPlace.top, mPlace.right - mPlace.left};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  return panerecord(this, kGridField, qrect{mTop, 0, client.bottom, client.right}, kWSvScroll | kWShScroll);
}

// Takes over the grid: if there is no window or the grid's own setup fails it is deleted here and
// mGrid stays null, a state the other methods test for. The caller must not use its pointer after
// such a failure. May be called once for an editor, with no grid set yet.
void tqfColumnMod::setupGrid(tqfColumnGrid* grid, short col, const FARfoundItem* hit) {
  assert(grid != nullptr && mGrid == nullptr);
  if (!haswindow()) {
    delete grid;
    return;
  }
  grid->setBackgroundFill(0, 0, kCellColour);
  // Has to come before the grid's setup, which ends by moving to the initial cell noted here.
  if (hit != nullptr) grid->setInitialCell(hit);
  FLDcreateStruct c = gridrecord();
  if (!grid->setup(&c)) {
    delete grid;
    return;
  }
  // Set before loadConfig, which asks the grid for its group, and because WndProc fits the grid to
  // a resized window just when mGrid is there. With a hit the cell is already chosen, so col is
  // used without one.
  mGrid = grid;
  loadConfig();
  if (hit == nullptr) setcell(1, col);
  // The keys go to the current cell's control (or the grid) from the
  // start.
  tqfld::setCurField(mGrid->control() != nullptr ? mGrid->control() : mGrid);
}

// Columns count from 1 here, while the grid's getCellWidth and the vector count from 0. With a
// grid its width counts, as it may differ from the one the editor was given.
int32_t tqfColumnMod::width(short col) const {
  assert(col >= 1 && col <= columns());
  return mGrid != nullptr ? mGrid->getCellWidth(col - 1) : mWidths[static_cast<size_t>(col - 1)];
}

void tqfColumnMod::closeGrid() {
  if (mGrid != nullptr) mGrid->setClosing();
}

// The grid's first row is the heading, so grid row 2 is the editor's row 1. Columns are not
// shifted: column 1 holds the row numbers, which is why 2 stands for the first cell that can be
// edited.
short tqfColumnMod::row() const { return mGrid != nullptr ? static_cast<short>(mGrid->currow() - 1) : 1; }

short tqfColumnMod::col() const { return mGrid != nullptr ? static_cast<short>(mGrid->curcol()) : 2; }

// Moves to the cell of a search hit, or does nothing when the hit names no column of the class.
// The focus goes to the grid if it was in the header's entry; a focus anywhere else is not claimed
// here.
void tqfColumnMod::select(const FARfoundItem* hit) {
  if (mGrid == nullptr) return;
  const short column = mGrid->foundColumn(hit);
  if (column <= 0) return;
  tqfld* entry = headerEntry();
  const bool fromEntry = entry != nullptr && tqfld::smCurField == entry;
  mGrid->setRow(column, static_cast<short>(mGrid->gridColFromFar(hit->position)));
  if (fromEntry) tqfld::setCurField(mGrid->control() != nullptr ? mGrid->control() : mGrid);
}

void tqfColumnMod::setcell(short row, short col) {
  if (mGrid != nullptr) mGrid->setRow(row, col);
}

qrect tqfColumnMod::cellrect(short row, short col) const {
  return mGrid != nullptr ? mGrid->cellRect(row + 1, col) : qrect{0, 0, -1, -1};
}

void tqfColumnMod::redraw() {
  if (mGrid != nullptr) mGrid->updateGrid();
  // The line above the grid may show what changed.
  if (haswindow()) {
    // The strip from the window's top to just above the grid, where paint draws the headline;
    // 32000 is simply wider than a window is expected to be.
    const qrect above{0, 0, mTop - 1, 32000};
    WNDinvalidateRect(hwnd(), &above);
  }
}

// One number serves as the text's resource and as the message's identity. tqfColumnGrid::stored
// hands a store's error straight to this, so those errors must be numbers of message texts.
void tqfColumnMod::tell(int16_t message) {
  str255 t;
  rstr(message, t);
  okText(message, t);
}

bool tqfColumnMod::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps != nullptr && ps->dc != nullptr) dlgdraw::text(ps->dc, kLeft, kHeadlineTop, headline());
  return true;
}

// ---------------------------------------------------------------- the context menu

bool tqfColumnGrid::openContextMenu(const qpoint& at) {
  if (!haswindow()) return false;
  qpoint shown = at;
  short column = 0;
  // kKeyboardPoint is a marker, not a place, and is compared before any use as one. The current
  // cell is scrolled into view first, so that the rectangle the menu hangs under is on the screen.
  if (at.h == kKeyboardPoint.h && at.v == kKeyboardPoint.v) {
    // From the keyboard: the current row's, under its control.
    checkScrollToView();
    const qrect cell = cellRect(currentRow, currentCol);
    shown = qpoint{cell.bottom + 1, cell.left};
    column = item();
  } else {
    column = rowat(at);
  }
  // The heading and the empty row name no column.
  mContext = column >= 1 && column <= classColumns() ? column : 0;
  // The point, the delete question and its message number belong to this one menu. They are reset
  // before buildContextMenu runs, which may fill them again through offerDelete, so no question is
  // left over from the menu before.
  mContextPoint = shown;
  mDeleteText.setlen(0);
  mDeleteMessage = 0;
  qmenu menu;
  if (buildContextMenu(menu, mContext) != 1) {
    menu.close(0, 0);
    return false;
  }
  // The menu is closed before its command runs. The command goes to the editor rather than being
  // done here, and a delete comes back to deleteColumn, which finds the column in mContext. 0
  // means nothing was picked.
  const int32_t picked = menu.popup(hwnd(), shown);
  menu.close(0, 0);
  return picked != 0 && mEditor->WndProc(tqfColumnMod::kMsgLocalCommand, picked, 0) != 0;
}

bool tqfColumnGrid::deleteColumn() {
  // The noted column is taken and cleared at once, so a second delete command without a new menu
  // finds 0 and does nothing. Read-only state and range are tested again here, before the question
  // is put.
  const short column = mContext;
  mContext = 0;
  if (mEditor->isreadonly() || column < 1 || column > classColumns()) return false;
  if (!noyesText(mDeleteMessage, mDeleteText, 1)) return false;
  const bool done = deleteClassColumn(column);
  updateGrid(column, false, false);
  return done;
}

// Puts the column's name into the menu's delete line and prepares the question deleteColumn asks.
// Just the menu line is shortened: a name of 25 characters shows its first 20 and three dots,
// while the question gets it whole. The menu must already hold the line, as its text is read and
// set again.
void tqfColumnGrid::offerDelete(qmenu& menu, const strxxx& name, int32_t ask) {
  constexpr short kMostShown = 20;
  str255 shown(name);
  if (shown.len() > kMostShown) {
    shown.setlen(kMostShown);
    shown.concat(str255("...", kCsetNative));
  }
  str255 text;
  menu.gettext(kCmdDeleteColumn, text);
  text.insertstr(shown);
  menu.settext(kCmdDeleteColumn, text);
  menu.enable(kCmdDeleteColumn, mEditor->isreadonly() ? 0 : 1);
  mDeleteMessage = ask;
  rstr(ask, mDeleteText);
  mDeleteText.insertstr(name);
}

// ---------------------------------------------------------------- the cell controls

namespace {

// The drag codes a cell control hands to its grid: a drop onto it is one
// onto its row.
bool gridsdrag(tqfStringGrid* linked, unsigned msg, unsigned long code) {
  // Other drag codes, such as those that start a drag, stay with the control. A drop's codes must
  // all go to the grid, because the grid notes the drop position on one code and uses it on the
  // next.
  return linked != nullptr && msg == kMsgDragDrop &&
         (code == kDragDrop || code == kDragCanDrop || code == kDragShowFrame || code == kDragHideFrame);
}

// A control left (or a line picked) stores its cell; when that is refused
// the null command takes the event's place, so the focus stays.
bool refusedcell(tqfColumnGrid* grid, tqfld* control, const qkey& k, tqcmd*& replacement) {
  // The order of the tests matters: storeOnLeaving comes last, so nothing is stored for an event
  // already replaced or for a control that is inactive or read-only. True means the cell was
  // refused and the caller must not send the event on.
  if (replacement != nullptr || !control->isActive() || control->isReadOnly() || grid->storeOnLeaving(true))
    return false;
  // The command takes a key that can be changed, so it gets a copy of the constant one.
  qkey held = k;
  replacement = new (std::nothrow) tqcFld(0, control, &held, 0);
  return true;
}

// Shift-F10 asks for the context menu from the keyboard.
constexpr uchar kMenuKey = vkF1 + 9;
bool menukey(const qkey* k) { return k != nullptr && k->getvchar() == kMenuKey && k->isshift(); }

// A context menu asked for on a control is the grid's, for the current
// row: from the keyboard under the control, else at the point.
int32_t controlsmenu(tqfColumnGrid* grid, tqfld* control, const FLDcontextMenuRequest& request) {
  // The keyboard marker has to pass unmapped: moved into the grid's coordinates it would become an
  // ordinary point and openContextMenu would no longer know it.
  qpoint at = request.point;
  if ((at.h != tqfColumnGrid::kKeyboardPoint.h || at.v != tqfColumnGrid::kKeyboardPoint.v) && control->haswindow() &&
      grid->haswindow())
    WNDmapWindowPoint(control->hwnd(), grid->hwnd(), &at);
  return grid->openContextMenu(at) ? kCtxFilled : kCtxNone;
}

}  // namespace

// The same grid is held twice: the base class knows it as a string grid, mColumns as the column
// grid whose enterCell, openContextMenu and drag handling are called from here.
tqfColumnGridEdit::tqfColumnGridEdit(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridEdit(create, grid), mColumns(grid) {}

bool tqfColumnGridEdit::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && grid() != nullptr) {
    const vchar vk = k->getvchar();
    // The key counts as used even when enterCell refuses to store, so Return does not reach the
    // edit. Left and Right are not taken here, unlike in the grid's own key, and go on to the
    // edit.
    if (vk == vkReturn || vk == vkEnter) return mColumns->enterCell(), true;
    if (menukey(k)) return mColumns->openContextMenu(tqfColumnGrid::kKeyboardPoint), true;
    if ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown) return grid()->doCellKey(h, msg, k), true;
  }
  return tqfStringGridEdit::key(h, msg, k, mayRunMethods);
}

int32_t tqfColumnGridEdit::contextMenuRequest(FLDcontextMenuRequest& request) {
  return controlsmenu(mColumns, this, request);
}

void tqfColumnGridEdit::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  if (code == kEvAfter && grid() != nullptr && refusedcell(mColumns, this, k, replacement)) return;
  // Calls tqfld's version by name, so no sendc of the string grid's own control classes runs in
  // between.
  tqfld::sendc(code, k, replacement);
}

bool tqfColumnGridEdit::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 uchar mayRunMethods) {
  // The grid gets its own window handle in place of the control's, as if the drop were on the grid
  // directly.
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridEdit::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

tqfColumnGridDroplist::tqfColumnGridDroplist(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridDroplist(create, grid), mColumns(grid) {}

int32_t tqfColumnGridDroplist::contextMenuRequest(FLDcontextMenuRequest& request) {
  return controlsmenu(mColumns, this, request);
}

bool tqfColumnGridDroplist::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && menukey(k)) return mColumns->openContextMenu(tqfColumnGrid::kKeyboardPoint), true;
  return tqfStringGridDroplist::key(h, msg, k, mayRunMethods);
}

void tqfColumnGridDroplist::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  // A picked line is stored on the click itself, not just when the list is left. Both events go
  // through refusedcell, so a refused value keeps the focus in the list.
  if ((code == kEvAfter || code == kEvClick) && grid() != nullptr && refusedcell(mColumns, this, k, replacement)) return;
  tqfld::sendc(code, k, replacement);
}

bool tqfColumnGridDroplist::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     uchar mayRunMethods) {
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridDroplist::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

void tqfColumnGridDroplist::paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) {
  if (pickerIcon == 0 || ps == nullptr || ps->dc == nullptr || textArea == nullptr)
    return tqfStringGridDroplist::paintContents(hwnd, ps, textArea);
  // The icon, in the program's icons or the library's, then the name.
  qrect rest = datatypes::gPaintIcon(ps->dc, *textArea, pickerIcon, textspec(), mColumns->editor()->getfref().app);
  if (rest.left <= rest.right) tqfStringGridDroplist::paintContents(hwnd, ps, &rest);
}

bool tqfColumnGridDroplist::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (pickerIcon == 0 || msg != kWMlButtonDown || point == nullptr || !haswindow())
    return tqfStringGridDroplist::mouse(h, msg, k, point, mayRunMethods);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // The last buttonWidth pixels are the button: with a client right of 119 and a width of 16,
  // presses from 103 on open the dialog and those before it go to the list. In a read-only editor
  // the press on the button is used up, so the list doesn't open either.
  if (point->h < client.right - buttonWidth) return tqfStringGridDroplist::mouse(h, msg, k, point, mayRunMethods);
  // The button: the object selection dialog under the control.
  if (isReadOnly() || mColumns->editor()->isreadonly()) return true;
  qrect place;
  WNDgetWindowRect(hwnd(), &place);
  const fmtref& cls = mColumns->editor()->getfref();
  // The dialog is given screen coordinates just below the control. The choice does not come back
  // from this call's result: it arrives in WndProc as kMsgClassChosen.
  tqfSelectObj::doSelectObjectDlg(cls.app, this, getLine(curline()), place.left, place.bottom + 1, nullptr, 0, 0);
  return true;
}

intptr_t tqfColumnGridDroplist::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != tqfSelectObj::kMsgClassChosen || wParam != 1 || lParam == 0)
    return tqfStringGridDroplist::WndProc(message, wParam, lParam);
  // The name chosen is the list's one line, stored when the control is
  // left.
  const auto& name = *reinterpret_cast<const str255*>(lParam);
  setLines(platformtext(name));
  setListCurLine(1);
  pickerIcon = datatypes::gMapObjToIcon(&name, kObject);
  mColumns->setNamePicked(true);
  if (haswindow()) inval(nullptr);
  return 1;
}

// Builds a text of an escape for the icon, an escape for a position and the name. Empty when the
// name has no icon, which makes paintCell paint the cell as plain text.
std::string tqfColumnGrid::objectCellText(const std::string& name) {
  const str255 className(name.c_str(), kCsetPlatform);
  const int32_t icon = datatypes::gMapObjToIcon(&className, kObject);
  if (icon == 0 || name.empty()) return {};
  // A notation name shows from past the part that names its library.
  std::string shown = name;
  if (shown.front() == static_cast<char>(sepch)) {
    // With / in place of sepch, "/lib/cls" shows as "cls": the second separator is at 4 and the
    // name starts at 5. A name with just the leading one, "/cls", also shows as "cls".
    const size_t next = shown.find(static_cast<char>(sepch), 1);
    shown = next == std::string::npos ? shown.substr(1) : shown.substr(next + 1);
  }
  constexpr uchar kEscPicture = 8, kEscPosition = 3;
  constexpr uint32_t kNameAt = 20;
  std::string text;
  appendrichescape(text, kEscPicture, static_cast<uint32_t>(icon));
  // The name starts at a fixed position instead of right after the icon, so the names line up from
  // row to row.
  appendrichescape(text, kEscPosition, kNameAt);
  return text + shown;
}

void tqfColumnGrid::paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) {
  constexpr int32_t kObjectCol = 4, kTypeCol = 3, kResObjectType = 3035;
  const std::string text = mObjectIcons && !isCurrent && dc != nullptr && cell != nullptr && col == kObjectCol &&
                                   row > fixedRows && cellText(row, kTypeCol) == resourcetext(kResObjectType)
                               ? objectCellText(cellText(row, col))
                               : std::string();
  // Anything but an object's name in a row of the object type is left to the string grid, and so
  // is the current cell. What follows must therefore paint the whole cell itself: background, grid
  // lines and text.
  if (text.empty()) return tqfStringGrid::paintCell(dc, cell, row, col, isCurrent);
  const qrect r = *cell;
  qrect inside{r.top, r.left, r.bottom - 2, r.right - 2};
  theme::fill(dc, inside, GDIresolveColor(getCellForeColor(row, col)));
  paintCellLines(dc, r, getCellGridLineColor(row, col));
  // A copy, so the cell's colour doesn't stay in the grid's own text style. The clip set below is
  // taken off again at the end, as the same context goes on to paint other cells.
  GDItextSpecStruct spec = textspec();
  spec.colour = getCellTextColor(row, col);
  GDIsetClipRect(dc, &inside);
  // The icon stands a little higher than a line of text would.
  constexpr int32_t kRaise = 2;
  // The text is centred in the row, less the raise: a row of 21 and a text height of 15 start it 1
  // pixel below the top. The length is capped because it is handed over as 16 bits, and the flag
  // set next is what makes the escapes count as escapes.
  GDIdrawTextStruct request(dc, r.left + 1, r.top + (rowHeight - textHeight) / 2 - kRaise,
                            reinterpret_cast<const uchar*>(text.data()),
                            static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)), &spec,
                            mEditor != nullptr ? mEditor->getfref().app : nullptr);
  request.flags = kTextFormEscapes;
  GDIdrawTextJst(&request);
  GDIclearClip(dc);
}

tqfColumnGridComboBox::tqfColumnGridComboBox(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridComboBox(create, grid), mColumns(grid) {}

uint32_t tqfColumnGridComboBox::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                        unsigned long extra) {
  // Comparing data with the combo's answers different whatever it holds, so a comparison can't
  // find the new value equal and skip it.
  if (msg == static_cast<unsigned>(tqfld::kMsgCmpData)) return static_cast<uint32_t>(tqfld::kDataDifferent);
  return tqfStringGridComboBox::WndProc(h, msg, wParam, lParam, extra);
}

int32_t tqfColumnGridComboBox::contextMenuRequest(FLDcontextMenuRequest& request) {
  return controlsmenu(mColumns, this, request);
}

bool tqfColumnGridComboBox::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     uchar mayRunMethods) {
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridComboBox::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

// ---------------------------------------------------------------- the grid

namespace {

// A heading resource's text ends in three digits: its column's width.
constexpr size_t kWidthDigits = 3;
bool widthdigits(const std::string& t) {
  // The length is tested first, since the range from three before the end would be invalid in a
  // shorter text. "Name120" passes, "Name12" does not.
  return t.size() >= kWidthDigits &&
         std::all_of(t.end() - kWidthDigits, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

tqfColumnGrid::tqfColumnGrid(FLDcreateStruct* create, tqfColumnMod* editor, const std::vector<int32_t>& widths,
                             bool objectIcons)
    : tqfStringGrid(create), mEditor(editor), mObjectIcons(objectIcons) {
  assert(editor != nullptr && !widths.empty());
  // Row 1 is the heading and column 1 the numbers, the base of all the + 1 and - 1 between grid
  // rows and class columns. The grid starts with two rows, the heading and the empty row;
  // calculateGridRows sets the true number in setup.
  fixedRows = fixedCols = 1;
  colWidth = kColWidth;
  rowHeight += 1;
  uniformRowHeights = 1;
  rowsResizable = 0;
  dropListLines = kPopupLines;
  colCount = static_cast<int32_t>(widths.size());
  rowCount = 2;
  for (size_t c = 0; c < widths.size(); ++c) setCellWidth(static_cast<int32_t>(c), widths[c], 0);
}

// Widths have three sources and the later one wins: the constructor's, the digits at the end of a
// heading, and the edges kept from the last time. Then the rows are counted and the grid moves to
// its initial cell.
bool tqfColumnGrid::setup(FLDcreateStruct* create) {
  if (!tqfStringGrid::setup(create)) return false;
  // A heading that ends in a width gives its column that width.
  if (const int32_t first = titleResource(); first != 0)
    for (int32_t col = 2; col <= colCount; ++col) {
      const std::string t = resourcetext(first + col - 2);
      if (!widthdigits(t)) continue;
      // Three digits can't overflow stoi. "000" gives no width, so the column keeps the
      // constructor's.
      if (const int32_t w = std::stoi(t.substr(t.size() - kWidthDigits)); w > 0) setCellWidth(col - 1, w, 0);
    }
  // The column edges kept: an edge not kept (0) makes the first such
  // column 200 pixels wide and each one after it 1.
  std::vector<short> edges(static_cast<size_t>(colCount) + 1, 0);
  if (CFGgetConfigArray(configGroup(), tqfColumnMod::kConfigEdges, edges.data(), static_cast<short>(edges.size()))) {
    constexpr int32_t kFirstMissing = 200, kLaterMissing = 1;
    bool missing = false;
    for (size_t col = 1; col < edges.size(); ++col) {
      // Differences of the edges saveConfig wrote. Edges 0, 30, 230, 0, 0 give widths 30 and 200,
      // then 200 for the first missing column and 1 for the next. An edge at or before the one to
      // its left still gives 1, so no width is zero or negative.
      int32_t w = std::max<int32_t>(edges[col] - edges[col - 1], 1);
      if (edges[col] == 0) w = missing ? kLaterMissing : kFirstMissing, missing = true;
      setCellWidth(static_cast<int32_t>(col - 1), w, 0);
    }
  }
  calculateGridRows();
  setRow(mInitialColumn, mInitialCol);
  return true;
}

void tqfColumnGrid::setInitialCell(const FARfoundItem* hit) {
  // Column 0 is not a real one: setRow clamps it to the first row. A hit that names no column thus
  // opens the grid at its first row, in the first cell after the number.
  mInitialColumn = 0;
  mInitialCol = 2;
  const short column = foundColumn(hit);
  if (column <= 0) return;
  mInitialColumn = column;
  mInitialCol = static_cast<short>(gridColFromFar(hit->position));
}

// 0 stands for no column, whatever the reason: no hit, an invalid class, no element, or a class
// that can't be held. Both callers treat 0 or less as not found.
short tqfColumnGrid::foundColumn(const FARfoundItem* hit) {
  if (hit == nullptr || !fmtref::isvalid(hit->classref) || hit->elementident == 0) return 0;
  classholder cls(hit->classref);
  return cls.get() != nullptr ? cls->findfld(hit->elementident) : short{0};
}

bool tqfColumnGrid::fixedCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  if (row == 1) {
    // The heading without the width it ends in.
    if (col > 1 && titleResource() != 0) {
      // The resources start at grid column 2, the same count setup uses for the widths. "Name120"
      // shows as "Name".
      text = resourcetext(titleResource() - 2 + col);
      if (widthdigits(text)) text.resize(text.size() - kWidthDigits);
    }
    return true;
  }
  // False says the cell is not a fixed one. The empty row is fixed text too, but gets no number,
  // since it is not yet a column of the class.
  if (col != 1) return false;
  if (row - 1 <= classColumns()) text = std::to_string(row - 1);
  return true;
}

void tqfColumnGrid::calculateGridRows() {
  if (mClosing) return;
  // One row more than the class has columns, for adding another, up to mostRows(). A class of 4
  // columns has 5 rows and, with the heading, a rowCount of 6; a class that is full has no empty
  // row. A current row past the new end is pulled back to the last.
  const int32_t rows = std::min<int32_t>(classColumns() + 1, mostRows());
  rowCount = rows + fixedRows;
  if (currentRow > rowCount) currentRow = rowCount;
  updateScrollRange();
}

// Call after the class has changed. The rows are counted and the window invalidated even during a
// store, but the current cell is moved just outside one.
void tqfColumnGrid::updateGrid(short column, bool inserted, bool toDropPosition) {
  calculateGridRows();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  // While a cell is stored the grid is moving its current cell itself.
  if (mStoring || mClosing) return;
  cellsChanging();
  // While this is set checking() is false, so moving the cell here doesn't count as the user
  // leaving it. The old value is put back rather than false, because calls can nest.
  const bool was = mUpdating;
  mUpdating = true;
  int32_t r = currentRow, c = currentCol;
  if (toDropPosition) {
    r = mDropPosition + 1;
    c = 2;
  } else if (column > 0 && column + 1 < currentRow) {
    // Keeps the same class column current when one before it comes or goes. With grid row 5
    // (column 4) current, deleting column 2 makes row 4 current, inserting there row 6. A change
    // at or after the current row leaves the row number as it was.
    r += inserted ? 1 : -1;
    c = 2;
  }
  setCurrentCell(std::clamp<int32_t>(r, fixedRows + 1, rowCount), std::max<int32_t>(c, fixedCols + 1), 1, 1);
  setCurrentControl();
  setControlData();
  mUpdating = was;
}

void tqfColumnGrid::setRow(short column, short col) {
  // Must precede the clamps: std::clamp needs its lower bound no greater than the upper. The empty
  // row keeps rowCount at 2 or more as long as mostRows() is at least 1, and the grid needs at
  // least two columns for the same reason.
  calculateGridRows();
  const int32_t r = std::clamp<int32_t>(column + 1, fixedRows + 1, rowCount);
  const int32_t c = std::clamp<int32_t>(col, fixedCols + 1, colCount);
  // The editor's own move: the class may have changed under the control,
  // whose text is then no typing to store.
  const bool was = mUpdating;
  mUpdating = true;
  setCurrentCell(r, c, 1, 1);
  setCurrentControl();
  setControlData();
  mUpdating = was;
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

// --- the cell controls ---

template <class C>
C* tqfColumnGrid::makecontrol(C* made) {
  made->setTextSpec(textspec());
  made->setBackgroundFill(0, backcolour(), backcolour());
  // Handed back in its own type, so that setdroplines can follow in the same expression.
  return made;
}

bool tqfColumnGrid::checking() const {
  // A cell without a control is a choice, where no text can be waiting. A grid being set up,
  // closed or moved by the editor has nothing of the user's to check either.
  return !mClosing && !mUpdating && setupDone && mControl != nullptr && !mEditor->isreadonly();
}

void tqfColumnGrid::useControl(tqfld* chosen) {
  if (mClosing) return;
  tqfld* was = mControl;
  // Null means the cell is a choice, painted by the grid itself. The read-only state is passed to
  // all three controls before the test for no change, so a switch of that state arrives even when
  // the same control stays.
  mControl = chosen;
  for (tqfld* c : {static_cast<tqfld*>(mEdit), static_cast<tqfld*>(mDroplist), static_cast<tqfld*>(mCombo)})
    if (c != nullptr) c->setReadOnly(mEditor->isreadonly());
  if (was == mControl) return;
  if (was != nullptr && was->haswindow()) was->setVisible(0);
  // The focus follows just when it was in the old control or on the grid, so a change of cell
  // doesn't pull it out of another field. The cell is repainted because it looks different with a
  // control and without one.
  const bool focused = smCurField != nullptr && (smCurField == was || smCurField == this);
  if (focused) tqfld::setCurField(mControl != nullptr ? mControl : this);
  if (haswindow()) paintSingleCell(currentRow, currentCol);
}

void tqfColumnGrid::loadEdit(const std::string& text) {
  if (mEdit == nullptr) return;
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  mEdit->setData(v, 0);
  // editedText reads the edit only once this is set. Before that the edit's content is not a
  // cell's text and must not be stored as one.
  mEdit->loaded = 1;
  resetEditField(mEdit);
}

void tqfColumnGrid::loadCellEdit() {
  // Loads what getCellData gives, the same source editedText compares with later, so a text left
  // alone is found unchanged.
  fldval v;
  getCellData(currentRow, currentCol, v);
  str255 t;
  v.getchar(t, 0);
  loadEdit(platformtext(t));
}

void tqfColumnGrid::resetEditField(tqfEdit* edit) {
  if (edit == nullptr) return;
  // All the text selected, from its start.
  edit->setSelection(0, kSelectAll);
}

void tqfColumnGrid::loadChoices(const std::vector<std::string>& lines, int32_t shown) {
  if (mDroplist == nullptr) return;
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\r") + line;
  mDroplist->setLines(joined);
  mDroplist->setListCurLine(shown);
  // Remembered so that pickedLine can tell a new choice from the line the list opened with.
  mLoadedLine = shown;
}

void tqfColumnGrid::loadCombo(const std::vector<std::string>& lines, const std::string& text) {
  if (mCombo == nullptr) return;
  std::string joined;
  int32_t current = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    joined += (joined.empty() ? "" : "\r") + lines[n];
    // The first of equal lines counts; 0 means the text is in no line. The edit part is filled
    // last and separately, so such a text is shown all the same.
    if (current == 0 && lines[n] == text) current = static_cast<int32_t>(n + 1);
  }
  mCombo->setLines(joined);
  mCombo->setListCurLine(current);
  if (tqfEdit* part = mCombo->editpart()) {
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    part->setData(v, 0);
    resetEditField(part);
  }
}

// Tells whether the text in the edit or the combo differs from the cell's stored text, and hands
// it out in typed. A droplist or a choice gives false and leaves typed as it was; pickedLine
// answers for the list.
bool tqfColumnGrid::editedText(str255& typed) {
  tqfEdit* typedin = nullptr;
  if (mControl != nullptr && mControl == mEdit && mEdit->loaded) typedin = mEdit;
  else if (mControl != nullptr && mControl == mCombo) typedin = mCombo->editpart();
  if (typedin == nullptr) return false;
  fldval v;
  typedin->getData(v);
  v.getchar(typed, 0);
  fldval now;
  getCellData(currentRow, currentCol, now);
  str255 shown;
  now.getchar(shown, 0);
  // Both are brought to one character set before comparing, or the same text in two sets would
  // look edited.
  typed.convcset(kCsetPlatform);
  shown.convcset(kCsetPlatform);
  return typed.view() != shown.view();
}

int32_t tqfColumnGrid::pickedLine() const {
  if (mControl != mDroplist || mDroplist == nullptr) return 0;
  const int32_t line = mDroplist->curline();
  return line >= 1 && line != mLoadedLine ? line : 0;
}

bool tqfColumnGrid::stored(int16_t err, bool showMessage) {
  // Errors from 100 up refuse the value and change nothing in the grid. Lower numbers count as
  // stored, and the rows are counted again, because a store into the empty row can add a column.
  if (err >= 100) {
    if (showMessage) mEditor->tell(err);
    return false;
  }
  calculateGridRows();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  return true;
}

// row is where the user is going, not the cell being left, and named is the column a new class
// column must be given first. True allows the move, whether or not something was stored.
bool tqfColumnGrid::storeTyped(int32_t row, bool force, bool showMessage, short named, const textstore& store) {
  str255 typed;
  const bool edited = editedText(typed);
  if (onEmptyRow()) {
    if (column() != named) return true;
    // An empty row without a name may be left for another row but not moved along. From row 6, the
    // empty one, a move to row 5 is allowed and one to the next cell of row 6 is refused, unless
    // forced.
    if (!edited || typed.empty()) return force || row != currentRow;
  } else if (!edited) {
    return true;
  }
  return stored(store(item(), column(), typed), showMessage);
}

void tqfColumnGrid::celldata(fldval& out, const std::string& text) {
  out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

bool tqfColumnGrid::check(int32_t row, int32_t col, bool force, bool showMessage) {
  // The grid's own moves wait until the store is done.
  const bool was = mStoring;
  // updateGrid reads this and leaves the current cell alone, so a store that refreshes the grid
  // doesn't move it in the middle of the check. Restored to its old value, for nested checks.
  mStoring = true;
  const bool done = validateAndStoreCellData(row, col, force, showMessage);
  mStoring = was;
  return done;
}

bool tqfColumnGrid::storeOnLeaving(bool showMessage) {
  if (mEditor != nullptr && mEditor->reverting()) return true;
  // Checks the current cell as its own target, with force, so that an empty row left without a
  // name is let go rather than refused.
  return check(currentRow, currentCol, true, showMessage);
}

bool tqfColumnGrid::enterCell() {
  if (!storeOnLeaving(true)) return false;
  // item() is the current row's column, so this is the row below. After a name typed in the empty
  // row the class has grown and setRow counts the new empty row; on the last row the clamp keeps
  // the cell there.
  setRow(static_cast<short>(item() + 1), 2);
  return true;
}

intptr_t tqfColumnGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The string grid asks for everything about its cell editor through this one message, with the
  // request in wParam. That is how one of three controls, or none, can stand where the base
  // expects a single edit.
  if (message != kMsgCellEditor) return tqfStringGrid::WndProc(message, wParam, lParam);
  switch (wParam) {
    case kEdMake: {
      // The grid's own controls, hidden until a cell takes one; the grid
      // makes no edit of its own.
      FLDcreateStruct c;
      // One record serves all three; insertafter is read anew before each, so that each control
      // follows the one before. A control whose setup fails is deleted and its pointer left null,
      // which the loading methods and useControl test.
      c.parent = this;
      c.insertafter = lastchild();
      c.rect = qrect{0, 0, 1, 1};
      c.style = kWSchild;
      mEdit = new tqfColumnGridEdit(&c, this);
      if (!mEdit->setup(&c)) delete mEdit, mEdit = nullptr;
      else makecontrol(mEdit);
      c.insertafter = lastchild();
      mDroplist = new tqfColumnGridDroplist(&c, this);
      if (!mDroplist->setup(&c)) delete mDroplist, mDroplist = nullptr;
      else makecontrol(mDroplist)->setdroplines(kPopupLines);
      c.insertafter = lastchild();
      mCombo = new tqfColumnGridComboBox(&c, this);
      if (!mCombo->setup(&c)) delete mCombo, mCombo = nullptr;
      else makecontrol(mCombo)->setdroplines(kPopupLines);
      return 0;
    }
    case kGridCellChanged:
      setCurrentControl();
      return 1;
    case kEdValidate:
      // Until setup is done each move is allowed, as setup itself moves to the initial cell. After
      // that the cell being left is stored first, and a 0 here keeps the current cell where it is.
      return !setupDone || check(movedrow(lParam), movedcol(lParam), false, true) ? 1 : 0;
    case kEdHide:
    case kEdPending:
      if (mControl != nullptr && mControl->haswindow()) mControl->setVisible(0);
      return 1;
    case kEdSetData:
      setControlData();
      mControlChanged = true;
      return 1;
    case kEdMove:
      if (mControl != nullptr && mControl->haswindow() && lParam != 0) moveControl(*reinterpret_cast<const qrect*>(lParam));
      return 1;
    case kEdShow:
      if (mControl != nullptr && mControl->haswindow() && !mControl->isVisible(0)) {
        mControl->setVisible(1);
        mControlChanged = true;
      }
      return 1;
    case kEdInvalCurrent:
      // Asked at every paint of the current cell: only a move or a showing
      // since the last time needs the control redrawn.
      if (mControlChanged && mControl != nullptr && mControl->haswindow()) mControl->inval(nullptr);
      // Cleared at each request, or the control's redraw and the cell's paint could go on asking
      // for each other.
      mControlChanged = false;
      return 1;
    case kEdSetFocus:
      if (mControl != nullptr) tqfld::setCurField(mControl);
      return 1;
    case kEdAnnounce:
      return 1;
    default:
      return 0;
  }
}

// The caller has made sure there is a control with a window. An unchanged place returns before the
// control is marked as changed, which keeps ordinary repaints from redrawing it.
void tqfColumnGrid::moveControl(const qrect& r) {
  const int32_t down = r.bottom - r.top + 1;
  if (mControl == mEdit) {
    // The edit scrolls sideways by the width of a W in its own font and down by a whole cell. It
    // is set just when it differs from the present amounts.
    const int32_t across = GDIcharWidth('W', &mEdit->textspec());
    if (mEdit->scrollunit(0) != across || mEdit->scrollunit(1) != down) mEdit->setScrollAmount(across, down);
  }
  qrect was;
  mControl->getHwndRect(&was);
  if (was.left == r.left && was.top == r.top && was.right == r.right && was.bottom == r.bottom) return;
  // Where the control was is the grid's again.
  inval(&was);
  WNDmoveWindow(mControl->hwnd(), r.left, r.top, r.right - r.left + 1, down, 0);
  mControlChanged = true;
}

// --- keys, the mouse, painting ---

bool tqfColumnGrid::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfStringGrid::key(h, msg, k, mayRunMethods);
  const short at = item(), col = column();
  // Leaves the cell through the same check as a click would, and stays if that refuses. setRow
  // clamps the target, so Left in the first cell after the number and Right in the last stay where
  // they are.
  const auto go = [&](int32_t to) {
    if (check(currentRow, to, false, true)) setRow(at, static_cast<short>(to));
    return true;
  };
  if (menukey(k)) return openContextMenu(kKeyboardPoint), true;
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: return enterCell(), true;
    case vkTab: case vkUp: case vkDown: return doCellKey(h, msg, k), true;
    case vkLeft: return go(col - 1);
    case vkRight: return go(col + 1);
    case vkDelete:
      if (mEditor->isreadonly()) return true;
      // Deletes at once, without the question that the context menu's command asks. updateGrid
      // then counts the rows again.
      deleteClassColumn(at);
      updateGrid(at, false, false);
      return true;
    default: break;
  }
  // Falls back on the key's character when it has no printable one. Control characters and keys
  // held with Control are left to the string grid.
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return tqfStringGrid::key(h, msg, k, mayRunMethods);
  if (mControl == mEdit && mEdit != nullptr) {
    // Typing on the grid goes on in the cell's edit.
    tqfld::setCurField(mEdit);
    return mEdit->key(mEdit->hwnd(), msg, k, mayRunMethods);
  }
  // A space switches a choice cell. Other characters are used up without effect, so they don't
  // reach the string grid's own handling.
  if (c == ' ' && !mEditor->isreadonly()) {
    turnCell(at, col);
    updateGrid();
    paintSingleCell(currentRow, currentCol);
  }
  return true;
}

bool tqfColumnGrid::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMrButtonDown && point != nullptr) {
    // The cell is stored before the menu opens, since a command such as delete works on the class.
    // If the store is refused its message has been shown and no menu follows; the click is used up
    // either way.
    if (storeOnLeaving(true)) openContextMenu(*point);
    return true;
  }
  return tqfStringGrid::mouse(h, msg, k, point, mayRunMethods);
}

void tqfColumnGrid::paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) {
  tqfStringGrid::paintFixedCell(dc, cell, row, col);
  // The number of the row a drop would go before shows a line above it.
  if (col == 1 && mFeedback != 0 && row == mFeedback + 1) {
    mFeedbackPainting = true;
    theme::frame(dc, qrect{cell->top, cell->left, cell->bottom - 2, cell->right - 2}, kMarkColour, 2);
    mFeedbackPainting = false;
  }
}

bool tqfColumnGrid::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  // Tells paintCurrentCell that a paint is running: invalidating the cell then would ask for
  // another paint each time.
  mPainting = true;
  const bool done = tqfStringGrid::paint(h, ps);
  mPainting = false;
  // A current cell without a control (a choice) is painted as any other,
  // framed, once the cells are.
  if (done && ps != nullptr && ps->dc != nullptr && mControl == nullptr && currentRow > fixedRows &&
      currentCol > fixedCols && currentCellRect.bottom > currentCellRect.top) {
    qrect r = currentCellRect;
    // Clipped to the area inside the headings, so a cell scrolled partly under them doesn't paint
    // over them. The string grid's paintCell is called by name and told the cell isn't current,
    // which gives the choice its ordinary look under the frame.
    const qrect cells{headingRowsHeight(), headingColsWidth(), clientRect().bottom, clientRect().right};
    GDIsetClipRect(ps->dc, &cells);
    tqfStringGrid::paintCell(ps->dc, &r, currentRow, currentCol, 0);
    theme::frame(ps->dc, qrect{r.top, r.left, r.bottom - 2, r.right - 2}, kMarkColour, 1);
    GDIclearClip(ps->dc);
  }
  return done;
}

void tqfColumnGrid::paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) {
  if (mControl != nullptr) return tqfStringGrid::paintCurrentCell(cell, row, col, clip);
  // Painted by the paint that follows.
  if (!mPainting && cell != nullptr) inval(cell);
}

// ---------------------------------------------------------------- dragging rows

short tqfColumnGrid::rowat(const qpoint& at, bool* numbers) {
  if (numbers != nullptr) *numbers = false;
  int32_t row = 0, col = 0;
  // Band 2 is the column of row numbers and band 0 the ordinary cells. Callers that need a real
  // column compare the result with classColumns() themselves.
  const int32_t band = bandAt(at);
  if (band == 2) {
    if (!findFixedCell(true, &at, &row, &col) || row == 0) return 0;
    if (numbers != nullptr) *numbers = true;
  } else if (band != 0 || !findCell(&at, &col, &row)) {
    return 0;
  }
  return row > fixedRows ? static_cast<short>(row - 1) : 0;
}

qpoint tqfColumnGrid::dragpoint(const FLDdragDrop* drag) const {
  // A copy is mapped from the screen to the grid; the drag's own point stays as it is for other
  // fields that read it.
  qpoint p = drag->current;
  if (haswindow()) WNDmapWindowPoint(kHWNDscreen, hwnd(), &p);
  return p;
}

// A drag may name a grid or its editor as the source. Null means it comes from neither.
tqfColumnGrid* tqfColumnGrid::gridof(tqfld* source) {
  if (auto* g = dynamic_cast<tqfColumnGrid*>(source)) return g;
  auto* editor = dynamic_cast<tqfColumnMod*>(source);
  return editor != nullptr ? editor->grid() : nullptr;
}

bool tqfColumnGrid::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqfStringGrid::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  // lParam is this record for some codes but a point or a rectangle for others, so it must not be
  // used before the case is known and isValid has been asked.
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  // The editor a drag comes from: the grid's, or the source field itself.
  const auto sourceof = [](tqfld* f) -> tqfld* {
    auto* g = dynamic_cast<tqfColumnGrid*>(f);
    return g != nullptr ? g->editor() : f;
  };
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved: {
      // Only from a row's number.
      if (lParam == 0) return false;
      bool numbers = false;
      const short row = rowat(*reinterpret_cast<const qpoint*>(lParam), &numbers);
      // Noted here and read by the codes that follow: the drag's data, its image and the test for
      // a drop onto itself. 0 means no row is being dragged, as when the press was on a cell or on
      // the empty row.
      mDragSource = numbers && row >= 1 && row <= classColumns() ? row : 0;
      return mDragSource != 0;
    }
    case kDragSetType: {
      str255 text;
      if (mDragSource != 0) getStartDragInfo(text);
      if (!FLDdragDrop::isValid(drag) || text.empty()) return false;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setchar(text, 0);
      return true;
    }
    case kDragMakeImage: {
      if (!FLDdragDrop::isValid(drag) || mDragSource == 0) break;
      // The dragged row becomes current before its image is made. If no image can be made the
      // string grid handles the code instead.
      setRow(mDragSource, 2);
      str255 text;
      getStartDragInfo(text);
      if (setDragIcon(h, drag, &text)) return true;
      break;
    }
    case kDragCanDrop: {
      // Cleared first, so a place that is refused leaves no position behind and a drop there does
      // nothing.
      mDropPosition = 0;
      if (!FLDdragDrop::isValid(drag) || mEditor->isreadonly() || !goodDragSource(sourceof(drag->sourcefield)))
        return false;
      const short row = rowat(dragpoint(drag));
      if (row < 1) return false;
      // Onto the dragged row itself nothing would move.
      auto* from = dynamic_cast<tqfColumnGrid*>(drag->sourcefield);
      if (from == this && row == mDragSource) return false;
      mDropPosition = row;
      return true;
    }
    case kDragShowFrame:
    case kDragHideFrame: {
      const short was = mFeedback;
      mFeedback = wParam == kDragShowFrame ? mDropPosition : 0;
      // Both the old number cell and the new one are redrawn, or the line would stay at the place
      // the drag has left. The + 1 steps over the heading.
      for (const short r : {was, mFeedback})
        if (r != 0) invalCell(r + 1, 1);
      return true;
    }
    case kDragInnerRect: {
      if (lParam == 0) return false;
      auto* r = reinterpret_cast<qrect*>(lParam);
      r->top += headingRowsHeight();
      r->bottom -= kDragBottomMargin;
      return true;
    }
    case kDragDrop: {
      if (!FLDdragDrop::isValid(drag) || mDropPosition < 1) return false;
      // The order matters: the mark is cleared before the repaint, and updateGrid still needs
      // mDropPosition to make the dropped row current, so that is reset after it. The source grid
      // may be another editor's and ends its own drag.
      const bool done = doDrop(sourceof(drag->sourcefield));
      mFeedback = 0;
      updateGrid(0, false, done);
      if (auto* from = dynamic_cast<tqfColumnGrid*>(drag->sourcefield)) from->endDrag();
      mDropPosition = 0;
      mEditor->bringtofront();
      return done;
    }
    case kDragTargetInstead:
    case kDragMayScroll:
      return true;
    default:
      break;
  }
  return tqfStringGrid::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}
