// The column grid editors' shared grid (its cells, their drawing, and the
// clicks and keys that walk and edit them) and window (its place and
// column edges kept, saving).

#include "ide/columnmod.h"

#include <algorithm>
#include <utility>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "library/appfile.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "ide/designmenu.h"
#include "ide/fmtprint.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100, kLeft = 8, kRowHeight = 20, kHeadlineTop = 10;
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

tqfColumnGrid::tqfColumnGrid(int32_t kind, const fmtref& cls, std::vector<int32_t> widths, int32_t top)
    : tqfFmtref(kind, kDocumentStyle, 0, cls), mWidths(std::move(widths)), mTop(top) {}

tqfColumnMod::tqfColumnMod(int32_t kind, CFGgroup config, int32_t titleres, const fmtref& cls,
                           std::vector<int32_t> widths, int32_t top, const qrect& place)
    : tqfColumnGrid(kind, cls, std::move(widths), top), mConfig(config) {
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
  for (const int32_t w : mWidths) edges.push_back(static_cast<short>(edges.back() + w));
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
  const uint32_t answer = tqfColumnGrid::WndProc(h, msg, wParam, lParam, extra);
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
  return tqfColumnGrid::WndProc(message, wParam, lParam);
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

void tqfColumnGrid::setcell(short row, short col) {
  mRow = std::clamp<short>(row, 1, static_cast<short>(std::min<short>(rowcount() + 1, mostrows())));
  mCol = std::clamp<short>(col, 2, columns());
  mTyping.active = false;
  redraw();
}

qrect tqfColumnGrid::cellrect(short row, short col) const {
  int32_t left = kLeft;
  for (short c = 1; c < col; ++c) left += mWidths[static_cast<size_t>(c - 1)];
  const int32_t top = mTop + row * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + mWidths[static_cast<size_t>(col - 1)] - 1};
}

void tqfColumnGrid::redraw() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

void tqfColumnGrid::tell(int16_t message) {
  str255 t;
  rstr(message, t);
  okText(message, t);
}

bool tqfColumnGrid::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  dlgdraw::text(ps->dc, kLeft, kHeadlineTop, headline());
  for (short col = 2; col <= columns(); ++col) {
    const qrect h = cellrect(0, col);
    dlgdraw::text(ps->dc, h.left + 3, h.top + 3, heading(col));
  }
  const short rows = std::min<short>(rowcount() + 1, mostrows());
  for (short row = 1; row <= rows; ++row)
    for (short col = kColNumber; col <= columns(); ++col) {
      const qrect r = cellrect(row, col);
      // The number of the row a drop would go before shows marked.
      const bool current = (row == mRow && col == mCol) || (col == kColNumber && row == mFeedback);
      const std::string shown = current && mTyping.active ? platformtext(mTyping.text) : celltext(row, col);
      dlgdraw::listbox(ps->dc, r, {std::string()}, 0, current ? 0 : -1, false);
      dlgdraw::text(ps->dc, r.left + 3, r.top + 2, shown);
    }
  return true;
}

int16_t tqfColumnGrid::enter() {
  if (!mTyping.active) return 0;
  const int16_t err = storeText(mRow, mCol, mTyping.text);
  if (err >= 100) {
    tell(err);
    return err;
  }
  mTyping.active = false;
  redraw();
  return 0;
}

bool tqfColumnGrid::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg == kWMrButtonDown && point != nullptr) {
    if (enter() == 0) openContextMenu(*point);
    return true;
  }
  if (msg != kWMlButtonDown || point == nullptr) return true;
  const short rows = std::min<short>(rowcount() + 1, mostrows());
  for (short row = 1; row <= rows; ++row)
    for (short col = 2; col <= columns(); ++col)
      if (dlgdraw::inside(cellrect(row, col), point->h, point->v)) {
        if (enter() == 0) setcell(row, col);
        return true;
      }
  return true;
}

bool tqfColumnGrid::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  const auto go = [&](short row, short col) {
    if (enter() == 0) setcell(row, col);
  };
  const short next = static_cast<short>(mCol == columns() ? 2 : mCol + 1);
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: go(static_cast<short>(mRow + 1), 2); return true;
    case vkTab: go(mRow, next); return true;
    case vkUp: go(static_cast<short>(mRow - 1), mCol); return true;
    case vkDown: go(static_cast<short>(mRow + 1), mCol); return true;
    case vkLeft: go(mRow, static_cast<short>(mCol - 1)); return true;
    case vkRight: go(mRow, static_cast<short>(mCol + 1)); return true;
    case vkDelete:
      deleteRow(mRow);
      setcell(mRow, mCol);
      return true;
    case vkBackspace:
      mTyping.back();
      redraw();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return false;
  if (!textcell(mRow, mCol)) {
    if (c == ' ') turnChoice(mRow, mCol);
    redraw();
    return true;
  }
  mTyping.typechar(c);
  redraw();
  return true;
}

// ---------------------------------------------------------------- dragging rows

short tqfColumnGrid::rowat(const qpoint& at, bool* numbers) {
  if (numbers != nullptr) *numbers = false;
  int32_t right = kLeft;
  for (const int32_t w : mWidths) right += w;
  if (at.h < kLeft || at.h >= right || at.v < mTop + kRowHeight) return 0;
  const auto row = static_cast<short>((at.v - mTop) / kRowHeight);
  if (row > std::min<short>(static_cast<short>(rowcount() + 1), mostrows())) return 0;
  if (numbers != nullptr) *numbers = at.h < kLeft + mWidths.front();
  return row;
}

qpoint tqfColumnGrid::dragpoint(const FLDdragDrop* drag) const {
  qpoint p = drag->current;
  if (haswindow()) WNDmapWindowPoint(kHWNDscreen, hwnd(), &p);
  return p;
}

bool tqfColumnGrid::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqfFmtref::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved: {
      // Only from a row's number.
      if (lParam == 0) return false;
      bool numbers = false;
      const short row = rowat(*reinterpret_cast<const qpoint*>(lParam), &numbers);
      mDragSource = numbers && row >= 1 && row <= rowcount() ? row : 0;
      return mDragSource != 0;
    }
    case kDragSetType: {
      int32_t icon = 0;
      const std::string text = mDragSource != 0 ? getStartDragInfo(mDragSource, icon) : std::string();
      if (!FLDdragDrop::isValid(drag) || text.empty()) return false;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setchar(str255(text.c_str(), kCsetPlatform), 0);
      return true;
    }
    case kDragMakeImage: {
      if (!FLDdragDrop::isValid(drag) || mDragSource == 0) break;
      setcell(mDragSource, 2);
      int32_t icon = 0;
      const str255 text(getStartDragInfo(mDragSource, icon).c_str(), kCsetPlatform);
      if (setDragIcon(h, drag, &text)) return true;
      break;
    }
    case kDragCanDrop: {
      mDropPosition = 0;
      if (!FLDdragDrop::isValid(drag) || mReadOnly || !goodDragSource(drag->sourcefield)) return false;
      const short row = rowat(dragpoint(drag));
      if (row < 1) return false;
      // Onto the dragged row itself nothing would move.
      auto* from = dynamic_cast<tqfColumnGrid*>(drag->sourcefield);
      if (from == this && row == mDragSource) return false;
      mDropPosition = row;
      return true;
    }
    case kDragShowFrame:
    case kDragHideFrame:
      mFeedback = wParam == kDragShowFrame ? mDropPosition : 0;
      redraw();
      return true;
    case kDragInnerRect: {
      if (lParam == 0) return false;
      auto* r = reinterpret_cast<qrect*>(lParam);
      r->top += mTop + kRowHeight;
      r->bottom -= kDragBottomMargin;
      return true;
    }
    case kDragDrop: {
      if (!FLDdragDrop::isValid(drag) || mDropPosition < 1) return false;
      auto* from = dynamic_cast<tqfColumnGrid*>(drag->sourcefield);
      const bool done = doDrop(drag->sourcefield, from != nullptr ? from->mDragSource : 0, mDropPosition);
      mDropPosition = mFeedback = 0;
      if (from != nullptr) from->mDragSource = 0;
      redraw();
      bringtofront();
      return done;
    }
    case kDragTargetInstead:
    case kDragMayScroll:
      return true;
    default:
      break;
  }
  return tqfFmtref::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

// ---------------------------------------------------------------- the context menu

bool tqfColumnGrid::openContextMenu(const qpoint& at) {
  if (!haswindow()) return false;
  const short row = rowat(at);
  // The heading and the empty row name no item.
  mContext = row >= 1 && row <= rowcount() ? row : 0;
  mDeleteText.setlen(0);
  mDeleteMessage = 0;
  qmenu menu;
  if (buildContextMenu(menu, mContext) != 1) {
    menu.close(0, 0);
    return false;
  }
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  return picked != 0 && WndProc(kMsgLocalCommand, picked, 0) != 0;
}

bool tqfColumnGrid::deleteColumn() {
  const short column = mContext;
  mContext = 0;
  if (mReadOnly || column < 1 || column > rowcount()) return false;
  if (!noyesText(mDeleteMessage, mDeleteText, 1)) return false;
  const bool done = deleteRow(column);
  setcell(mRow, mCol);
  return done;
}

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
  menu.enable(kCmdDeleteColumn, mReadOnly ? 0 : 1);
  mDeleteMessage = ask;
  rstr(ask, mDeleteText);
  mDeleteText.insertstr(name);
}
