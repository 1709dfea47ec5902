// The column grid editors' shared grid (a string grid whose cells the
// editor gives, its three cell controls, the keys and drags on it) and
// window (its place and column edges kept, the context menu, saving).

#include "ide/columnmod.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/evcodes.h"
#include "engine/tqcfld.h"
#include "library/appfile.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "ide/designmenu.h"
#include "ide/fmtprint.h"
#include "ide/methpanes.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100, kLeft = 8, kHeadlineTop = 10;
// The grid's field in the window, how many lines its pop-ups show, and
// the colour of the marks of the current choice cell and a drop's place.
constexpr int32_t kGridField = 1, kPopupLines = 10;
constexpr uint32_t kMarkColour = 0x000000, kCellColour = tqfStringGrid::kCellColour;
constexpr int32_t kSelectAll = 100000000;

// The File menu: its kind in messages 1038 and 1039, its commands, and
// the texts of its save, revert and print lines.
constexpr intptr_t kFileMenuKind = 1;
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

tqfColumnMod::tqfColumnMod(int32_t kind, CFGgroup config, int32_t titleres, const fmtref& cls,
                           std::vector<int32_t> widths, int32_t top, const qrect& place)
    : tqfFmtref(kind, kDocumentStyle, 0, cls), mWidths(std::move(widths)), mConfig(config), mTop(top) {
  str255 title;
  rstr(titleres, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  qrect kept{};
  CFGgetConfigRect(mConfig, kept);
  const bool haskept = kept.right > kept.left && kept.bottom > kept.top;
  setupownwindow(haskept ? kept : place, title);
  loadConfig();
}

void tqfColumnMod::loadConfig() {
  std::vector<short> edges(mWidths.size() + 1, 0);
  if (!CFGgetConfigArray(mConfig, kConfigEdges, edges.data(), static_cast<short>(edges.size()))) return;
  constexpr int32_t kFirstMissing = 200, kLaterMissing = 1;
  bool missing = false;
  for (size_t col = 1; col < edges.size(); ++col) {
    if (edges[col] == 0) {
      mWidths[col - 1] = missing ? kLaterMissing : kFirstMissing;
      missing = true;
    } else {
      mWidths[col - 1] = std::max<int32_t>(edges[col] - edges[col - 1], 1);
    }
  }
}

void tqfColumnMod::saveConfig() {
  if (haswindow()) {
    qrect place;
    WNDgetWindowRect(hwnd(), &place);
    CFGsetConfigRect(mConfig, place);
  }
  std::vector<short> edges{0};
  for (short col = 1; col <= columns(); ++col) edges.push_back(static_cast<short>(edges.back() + width(col)));
  CFGsetConfigArray(mConfig, kConfigEdges, edges.data(), static_cast<short>(edges.size()));
  CFGsave();
}

uint32_t tqfColumnMod::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg == tqfld::kMsgDesign && wParam == kDesignReadOnly) {
    setreadonly(lParam != 0);
    redraw();
    return 1;
  }
  const uint32_t answer = tqfFmtref::WndProc(h, msg, wParam, lParam, extra);
  // A window sized anew: the grid fills it under the line above it.
  if (msg == kWMposChanged && h == hwnd() && mGrid != nullptr && mGrid->haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    WNDmoveWindow(mGrid->frameHwnd(), 0, mTop, client.right - client.left + 1, std::max(client.bottom - mTop + 1, 1), 1);
  }
  if (msg == kWMminMax && lParam != 0) {
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = kLeastWidth;
    info->mintrackv = kLeastHeight;
  }
  return answer;
}

intptr_t tqfColumnMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgLocalCommand && wParam == kCmdSaveConfig) {
    saveConfig();
    return 1;
  }
  if (message == kMsgLocalCommand && wParam == kCmdDeleteColumn) return deleteColumn() ? 1 : 0;
  if (message == kMsgEditState && wParam == kFileMenuKind && lParam != 0) {
    filestate(*reinterpret_cast<FLDfileState*>(lParam));
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kFileMenuKind) return filecommand(static_cast<int32_t>(lParam)) ? 1 : 0;
  return tqfFmtref::WndProc(message, wParam, lParam);
}

void tqfColumnMod::filestate(FLDfileState& state) {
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
    case kFileRevert:
      if (!designmenu::askRevert()) return false;
      revert();
      return true;
    default: return false;
  }
}

void tqfColumnMod::revert() {
  if (tqappfile::isvalid(mRef.app)) mRef.app->release(mRef.cls);
  reloaded();
  setcell(1, 2);
}

void tqfColumnMod::redraw(tqappfile*, int32_t) {
  const short r = row(), c = col();
  reloaded();
  setcell(r, c);
}

int16_t tqfColumnMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

void tqfColumnMod::setupGrid(short col) {
  if (!haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  FLDcreateStruct c = panerecord(this, kGridField, qrect{mTop, 0, client.bottom, client.right}, kWSvScroll | kWShScroll);
  auto* grid = new tqfColumnGrid(&c, this, mWidths);
  grid->setBackgroundFill(0, 0, kCellColour);
  if (!grid->setup(&c)) {
    delete grid;
    return;
  }
  mGrid = grid;
  setcell(1, col);
}

int32_t tqfColumnMod::width(short col) const {
  assert(col >= 1 && col <= columns());
  return mGrid != nullptr ? mGrid->getCellWidth(col - 1) : mWidths[static_cast<size_t>(col - 1)];
}

void tqfColumnMod::closeGrid() {
  if (mGrid != nullptr) mGrid->setClosing();
}

short tqfColumnMod::row() const { return mGrid != nullptr ? static_cast<short>(mGrid->currow() - 1) : 1; }

short tqfColumnMod::col() const { return mGrid != nullptr ? static_cast<short>(mGrid->curcol()) : 2; }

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
    const qrect above{0, 0, mTop - 1, 32000};
    WNDinvalidateRect(hwnd(), &above);
  }
}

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

bool tqfColumnMod::openContextMenu(const qpoint& at) {
  if (mGrid == nullptr || !mGrid->haswindow()) return false;
  const short row = mGrid->rowat(at);
  // The heading and the empty row name no item.
  mContext = row >= 1 && row <= rowcount() ? row : 0;
  mDeleteText.setlen(0);
  mDeleteMessage = 0;
  qmenu menu;
  if (buildContextMenu(menu, mContext) != 1) {
    menu.close(0, 0);
    return false;
  }
  const int32_t picked = menu.popup(mGrid->hwnd(), at);
  menu.close(0, 0);
  return picked != 0 && WndProc(kMsgLocalCommand, picked, 0) != 0;
}

bool tqfColumnMod::deleteColumn() {
  const short column = mContext;
  mContext = 0;
  if (mReadOnly || column < 1 || column > rowcount()) return false;
  if (!noyesText(mDeleteMessage, mDeleteText, 1)) return false;
  const bool done = deleteRow(column);
  redraw();
  return done;
}

void tqfColumnMod::offerDelete(qmenu& menu, const strxxx& name, int32_t ask) {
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
  menu.enable(kCmdDeleteColumn, mReadOnly ? 0 : 1);
  mDeleteMessage = ask;
  rstr(ask, mDeleteText);
  mDeleteText.insertstr(name);
}

// ---------------------------------------------------------------- the cell controls

namespace {

// The drag codes a cell control hands to its grid: a drop onto it is one
// onto its row.
bool gridsdrag(tqfStringGrid* linked, unsigned msg, unsigned long code) {
  return linked != nullptr && msg == kMsgDragDrop &&
         (code == kDragDrop || code == kDragCanDrop || code == kDragShowFrame || code == kDragHideFrame);
}

// A control left (or a line picked) stores its cell; when that is refused
// the null command takes the event's place, so the focus stays.
bool refusedcell(tqfColumnGrid* grid, tqfld* control, const qkey& k, tqcmd*& replacement) {
  if (replacement != nullptr || !control->isActive() || control->isReadOnly() || grid->validateAndStoreCellData(true))
    return false;
  qkey held = k;
  replacement = new (std::nothrow) tqcFld(0, control, &held, 0);
  return true;
}

}  // namespace

tqfColumnGridEdit::tqfColumnGridEdit(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridEdit(create, grid), mColumns(grid) {}

bool tqfColumnGridEdit::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && grid() != nullptr) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) return mColumns->enterCell(), true;
    if ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown) return grid()->doCellKey(h, msg, k), true;
  }
  return tqfStringGridEdit::key(h, msg, k, mayRunMethods);
}

void tqfColumnGridEdit::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  if (code == kEvAfter && grid() != nullptr && refusedcell(mColumns, this, k, replacement)) return;
  tqfld::sendc(code, k, replacement);
}

bool tqfColumnGridEdit::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 uchar mayRunMethods) {
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridEdit::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

tqfColumnGridDroplist::tqfColumnGridDroplist(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridDroplist(create, grid), mColumns(grid) {}

void tqfColumnGridDroplist::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  if ((code == kEvAfter || code == kEvClick) && grid() != nullptr && refusedcell(mColumns, this, k, replacement)) return;
  tqfld::sendc(code, k, replacement);
}

bool tqfColumnGridDroplist::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     uchar mayRunMethods) {
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridDroplist::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

tqfColumnGridComboBox::tqfColumnGridComboBox(FLDcreateStruct* create, tqfColumnGrid* grid)
    : tqfStringGridComboBox(create, grid), mColumns(grid) {}

uint32_t tqfColumnGridComboBox::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                        unsigned long extra) {
  if (msg == static_cast<unsigned>(tqfld::kMsgCmpData)) return static_cast<uint32_t>(tqfld::kDataDifferent);
  return tqfStringGridComboBox::WndProc(h, msg, wParam, lParam, extra);
}

bool tqfColumnGridComboBox::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     uchar mayRunMethods) {
  if (gridsdrag(grid(), msg, wParam)) return mColumns->dragDrop(mColumns->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfStringGridComboBox::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

// ---------------------------------------------------------------- the grid

tqfColumnGrid::tqfColumnGrid(FLDcreateStruct* create, tqfColumnMod* editor, const std::vector<int32_t>& widths)
    : tqfStringGrid(create), mEditor(editor) {
  assert(editor != nullptr && !widths.empty());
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

bool tqfColumnGrid::setup(FLDcreateStruct* create) {
  if (!tqfStringGrid::setup(create)) return false;
  calculateGridRows();
  return true;
}

void tqfColumnGrid::calculateGridRows() {
  if (mClosing) return;
  const int32_t rows = std::min<int32_t>(mEditor->rowcount() + 1, mEditor->mostrows());
  rowCount = rows + fixedRows;
  if (currentRow > rowCount) currentRow = rowCount;
  updateScrollRange();
}

void tqfColumnGrid::updateGrid() {
  calculateGridRows();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  // While a cell is stored the grid is moving its current cell itself.
  if (mStoring) return;
  cellsChanging();
  const bool was = mUpdating;
  mUpdating = true;
  setCurrentCell(std::min(std::max(currentRow, fixedRows + 1), rowCount), std::max(currentCol, fixedCols + 1), 1, 1);
  setCurrentControl();
  setControlData();
  mUpdating = was;
}

void tqfColumnGrid::setRow(short row, short col) {
  calculateGridRows();
  const int32_t r = std::clamp<int32_t>(row + 1, fixedRows + 1, rowCount);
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

void tqfColumnGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  std::string text;
  if (mClosing) return out.setchar(kCsetPlatform, nullptr, 0, 0);
  const short item = static_cast<short>(row - 1);
  if (row == 1) text = col > 1 ? mEditor->heading(static_cast<short>(col)) : std::string();
  else if (col == 1) text = item <= mEditor->rowcount() ? std::to_string(item) : std::string();
  else text = mEditor->celltext(item, static_cast<short>(col));
  out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// --- the cell controls ---

template <class C>
C* tqfColumnGrid::makecontrol(C* made) {
  made->setTextSpec(textspec());
  made->setBackgroundFill(0, backcolour(), backcolour());
  return made;
}

void tqfColumnGrid::setCurrentControl() {
  if (mClosing) return;
  tqfld* was = mControl;
  const auto item = static_cast<short>(currentRow - 1);
  const auto column = static_cast<short>(currentCol);
  const bool cell = currentRow > fixedRows && currentCol > fixedCols;
  int32_t shown = 0;
  if (cell && mEdit != nullptr && mEditor->textcell(item, column)) mControl = mEdit;
  else if (cell && mDroplist != nullptr && !mEditor->choices(item, column, shown).empty()) mControl = mDroplist;
  else mControl = nullptr;
  for (tqfld* c : {static_cast<tqfld*>(mEdit), static_cast<tqfld*>(mDroplist)})
    if (c != nullptr) c->setReadOnly(mEditor->isreadonly());
  if (was == mControl) return;
  if (was != nullptr && was->haswindow()) was->setVisible(0);
  const bool focused = smCurField != nullptr && (smCurField == was || smCurField == this);
  if (focused) tqfld::setCurField(mControl != nullptr ? mControl : this);
  if (haswindow()) paintSingleCell(currentRow, currentCol);
}

void tqfColumnGrid::setControlData() {
  if (mControl != nullptr && mControl == mDroplist) {
    int32_t shown = 0;
    std::string lines;
    for (const std::string& line : mEditor->choices(static_cast<short>(currentRow - 1), static_cast<short>(currentCol), shown))
      lines += (lines.empty() ? "" : "\r") + line;
    mDroplist->setLines(lines);
    mDroplist->setListCurLine(shown);
    mLoadedLine = shown;
    return;
  }
  if (mControl != mEdit || mEdit == nullptr) return;
  fldval v;
  getCellData(currentRow, currentCol, v);
  mEdit->setData(v, 0);
  mEdit->loaded = 1;
  // All the text selected, from its start.
  mEdit->setSelection(0, kSelectAll);
}

bool tqfColumnGrid::validateAndStoreCellData(bool showMessage) {
  if (mClosing || mUpdating || !setupDone || mControl == nullptr || mEditor->isreadonly()) return true;
  if (mControl == mDroplist) return storePicked(showMessage);
  if (mControl != mEdit || !mEdit->loaded) return true;
  fldval v;
  mEdit->getData(v);
  str255 typed;
  v.getchar(typed, 0);
  const auto item = static_cast<short>(currentRow - 1), column = static_cast<short>(currentCol);
  str255 shown(mEditor->celltext(item, column).c_str(), kCsetPlatform);
  if (typed.convcset(kCsetPlatform), typed.view() == shown.view()) return true;
  mStoring = true;
  const int16_t err = mEditor->storeText(item, column, typed);
  mStoring = false;
  if (err >= 100) {
    if (showMessage) mEditor->tell(err);
    return false;
  }
  calculateGridRows();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  return true;
}

bool tqfColumnGrid::storePicked(bool showMessage) {
  const int32_t line = mDroplist->curline();
  if (line < 1 || line == mLoadedLine) return true;
  mStoring = true;
  const int16_t err = mEditor->storeChoice(static_cast<short>(currentRow - 1), static_cast<short>(currentCol), line);
  mStoring = false;
  if (err >= 100) {
    if (showMessage) mEditor->tell(err);
    return false;
  }
  mLoadedLine = line;
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  return true;
}

bool tqfColumnGrid::enterCell() {
  if (!validateAndStoreCellData(true)) return false;
  setRow(static_cast<short>(currentRow), 2);
  return true;
}

intptr_t tqfColumnGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgCellEditor) return tqfStringGrid::WndProc(message, wParam, lParam);
  switch (wParam) {
    case kEdMake: {
      // The grid's own controls, hidden until a cell takes one; the grid
      // makes no edit of its own.
      FLDcreateStruct c;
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
      return validateAndStoreCellData(true) ? 1 : 0;
    case kEdHide:
    case kEdPending:
      if (mControl != nullptr && mControl->haswindow()) mControl->setVisible(0);
      return 1;
    case kEdSetData:
      setControlData();
      return 1;
    case kEdMove:
      if (mControl != nullptr && mControl->haswindow() && lParam != 0) {
        const qrect& r = *reinterpret_cast<const qrect*>(lParam);
        const int32_t down = r.bottom - r.top + 1;
        if (mControl == mEdit) mEdit->setScrollAmount(GDIcharWidth('W', &mEdit->textspec()), down);
        WNDmoveWindow(mControl->hwnd(), r.left, r.top, r.right - r.left + 1, down, 0);
      }
      return 1;
    case kEdShow:
      if (mControl != nullptr && mControl->haswindow() && !mControl->isVisible(0)) mControl->setVisible(1);
      return 1;
    case kEdInvalCurrent:
      if (mControl != nullptr && mControl->haswindow()) mControl->inval(nullptr);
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

// --- keys, the mouse, painting ---

bool tqfColumnGrid::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfStringGrid::key(h, msg, k, mayRunMethods);
  const auto item = static_cast<short>(currentRow - 1), column = static_cast<short>(currentCol);
  const auto go = [&](int32_t col) {
    if (validateAndStoreCellData(true)) setRow(item, static_cast<short>(col));
    return true;
  };
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: return enterCell(), true;
    case vkTab: case vkUp: case vkDown: return doCellKey(h, msg, k), true;
    case vkLeft: return go(column - 1);
    case vkRight: return go(column + 1);
    case vkDelete:
      if (mEditor->isreadonly()) return true;
      mEditor->deleteRow(item);
      updateGrid();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return tqfStringGrid::key(h, msg, k, mayRunMethods);
  if (mControl == mEdit && mEdit != nullptr) {
    // Typing on the grid goes on in the cell's edit.
    tqfld::setCurField(mEdit);
    return mEdit->key(mEdit->hwnd(), msg, k, mayRunMethods);
  }
  if (c == ' ' && !mEditor->isreadonly()) {
    mEditor->turnChoice(item, column);
    paintSingleCell(currentRow, currentCol);
  }
  return true;
}

bool tqfColumnGrid::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMrButtonDown && point != nullptr) {
  if (validateAndStoreCellData(true)) mEditor->openContextMenu(*point);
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
  mPainting = true;
  const bool done = tqfStringGrid::paint(h, ps);
  mPainting = false;
  // A current cell without a control (a choice) is painted as any other,
  // framed, once the cells are.
  if (done && ps != nullptr && ps->dc != nullptr && mControl == nullptr && currentRow > fixedRows &&
      currentCol > fixedCols && currentCellRect.bottom > currentCellRect.top) {
    qrect r = currentCellRect;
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
  qpoint p = drag->current;
  if (haswindow()) WNDmapWindowPoint(kHWNDscreen, hwnd(), &p);
  return p;
}

bool tqfColumnGrid::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqfStringGrid::dragDrop(h, msg, wParam, lParam, mayRunMethods);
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
      mDragSource = numbers && row >= 1 && row <= mEditor->rowcount() ? row : 0;
      return mDragSource != 0;
    }
    case kDragSetType: {
      int32_t icon = 0;
      const std::string text = mDragSource != 0 ? mEditor->getStartDragInfo(mDragSource, icon) : std::string();
      if (!FLDdragDrop::isValid(drag) || text.empty()) return false;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setchar(str255(text.c_str(), kCsetPlatform), 0);
      return true;
    }
    case kDragMakeImage: {
      if (!FLDdragDrop::isValid(drag) || mDragSource == 0) break;
      setRow(mDragSource, 2);
      int32_t icon = 0;
      const str255 text(mEditor->getStartDragInfo(mDragSource, icon).c_str(), kCsetPlatform);
      if (setDragIcon(h, drag, &text)) return true;
      break;
    }
    case kDragCanDrop: {
      mDropPosition = 0;
      if (!FLDdragDrop::isValid(drag) || mEditor->isreadonly() || !mEditor->goodDragSource(sourceof(drag->sourcefield)))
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
      auto* from = dynamic_cast<tqfColumnGrid*>(drag->sourcefield);
      const bool done =
          mEditor->doDrop(sourceof(drag->sourcefield), from != nullptr ? from->mDragSource : 0, mDropPosition);
      mDropPosition = mFeedback = 0;
      if (from != nullptr) from->endDrag();
      updateGrid();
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
