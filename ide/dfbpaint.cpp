// The data file browser's drawing and input: the menu bar (the file, slot
// and view menus' titles, each dropping down its menu), the toolbar (a
// button per tool, greyed while it cannot run, pressed while its view is
// shown), the view of what the level shows (large or small icons with the
// names, or the details view's headings and each line's columns; the
// selected lines filled, the current one framed, a line's state marked on
// its icon) and the status bar with its text. Clicks, double clicks, right
// clicks and keys act on what they land on, and the details view's column
// edges are dragged in its headings; one layout serves the drawing and the
// hit tests. The File menu's print command prints the slots shown.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "ide/dfbrowser.h"
#include "menus/menumsg.h"
#include "ide/idedialog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kMenuBarHeight = 20, kMenuTitleGap = 16, kToolbarHeight = 30, kToolSize = 24, kToolWidth = 42,
                  kToolGap = 4, kStatusHeight = 20, kHeadingHeight = 20;
constexpr int32_t kLastColumn = 60;
// How near a column's edge a press in the headings takes the edge, and the
// narrowest a column is dragged to.
constexpr int32_t kEdgeSlack = 3, kNarrowestColumn = 12;
constexpr int32_t kLargeCell = 92, kLargeHeight = 70, kSmallHeight = 22, kLargeIcon = 32, kSmallIcon = 16,
                  kSmallWidth = 180, kCellMargin = 8;
// The menus of the menu bar, left to right.
constexpr int32_t kBarMenus[] = {tqfDataFileBrowser::kFileMenu, tqfDataFileBrowser::kSlotMenu,
                                 tqfDataFileBrowser::kViewMenu};
// The File menu's kind in the menu messages, and its print line.
constexpr intptr_t kFileMenuKind = 1, kFilePrintLine = 2;
// The tools' captions: the commands' own short names.
constexpr int32_t kResToolCaptions = 19970;
// Colours are 0xBBGGRR: a blue page, a brown one for system slots; the
// marks of the states: the current data file, and a slot needing a
// reorganisation, a reorganisation and a data dictionary update, an update.
constexpr uint32_t kGrey = 0x8A8A8A, kIconFace = 0xB07F5A, kIconSystem = 0x3C6A8C, kIconMark = 0xFFFFFF;
constexpr uint32_t kStateMarks[] = {0x2EA02E, 0x1E8CF0, 0x2020D0, 0x10C8E8};

// The window's parts for a client rectangle and the bars shown.
struct parts {
  qrect menubar, toolbar, view, status;
};

parts layout(const qrect& client, int32_t bars) {
  parts p;
  int32_t top = client.top, bottom = client.bottom;
  if (bars & tqfDataFileBrowser::kMenuBarBit) {
    p.menubar = qrect{top, client.left, top + kMenuBarHeight, client.right};
    top += kMenuBarHeight;
  }
  if (bars & tqfDataFileBrowser::kToolbarBit) {
    p.toolbar = qrect{top, client.left, top + kToolbarHeight, client.right};
    top += kToolbarHeight;
  }
  if (bars & tqfDataFileBrowser::kStatusBarBit) {
    p.status = qrect{bottom - kStatusHeight, client.left, bottom, client.right};
    bottom -= kStatusHeight;
  }
  p.view = qrect{top, client.left, bottom, client.right};
  return p;
}

qrect toolat(const qrect& toolbar, size_t n) {
  const int32_t x = toolbar.left + 6 + static_cast<int32_t>(n) * (kToolWidth + kToolGap);
  return qrect{toolbar.top + 3, x, toolbar.top + 3 + kToolSize, x + kToolWidth};
}

std::string menutitle(const qmenu* m) {
  str255 t;
  if (m) m->gettext(0, t);
  return idedialog::platform(t);
}

// The rows of the details view (under its headings) and the first line
// shown: the current line is kept in view.
qrect rowsof(const qrect& view) { return qrect{view.top + kHeadingHeight, view.left, view.bottom, view.right}; }

int32_t firstshown(const qrect& rows, int32_t current) {
  const int32_t visible = std::max<int32_t>(1, (rows.bottom - rows.top - 4) / dlgdraw::kRowHeight);
  return std::max<int32_t>(0, current - visible);
}

// An icon view's cell of a line (from 1).
qrect iconcell(const qrect& view, bool large, int32_t line) {
  const int32_t cellw = large ? kLargeCell : kSmallWidth, cellh = large ? kLargeHeight : kSmallHeight;
  const int32_t perrow = std::max<int32_t>(1, (view.right - view.left - kCellMargin) / cellw);
  const int32_t x = view.left + kCellMargin + ((line - 1) % perrow) * cellw;
  const int32_t y = view.top + kCellMargin + ((line - 1) / perrow) * cellh;
  return qrect{y, x, y + cellh - 4, x + cellw - 4};
}

// The columns of a details line: the text between the column escapes.
std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b' && i + 3 < line.size() && line[i + 1] == 7) {
      if (!out.back().empty() || out.size() > 1) out.emplace_back();
      i += 3;
      continue;
    }
    out.back() += line[i];
  }
  return out;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    out.push_back(text.substr(start, comma - start));
  out.push_back(text.substr(start));
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// A data file, slot kind or slot as a picture: a page with a folded corner,
// and the mark of its state (1 to 3) at its lower left.
void icon(HDCstruct* dc, const qrect& r, bool system, int32_t state) {
  theme::fill(dc, r, system ? kIconSystem : kIconFace);
  const int32_t fold = (r.right - r.left) / 3;
  theme::fill(dc, qrect{r.top, r.right - fold, r.top + fold, r.right}, dlgdraw::kListBack);
  theme::line(dc, r.right - fold, r.top, r.right, r.top + fold, kIconMark);
  if (state < 1 || state > 3) return;
  const int32_t size = std::max<int32_t>(5, (r.right - r.left) / 2);
  const qrect mark{r.bottom - size, r.left - 2, r.bottom + 1, r.left - 2 + size};
  theme::fill(dc, mark, kStateMarks[state]);
  theme::frame(dc, mark, kIconMark);
}

// The in-place edit of a slot's name: the text typed in a white box, the
// caret after it.
void editbox(HDCstruct* dc, const qrect& r, const std::string& text) {
  theme::fill(dc, r, dlgdraw::kListBack);
  theme::frame(dc, r, theme::kEdge);
  dlgdraw::text(dc, r.left + 3, r.top + 1, text);
  const int32_t caret = std::min<int32_t>(r.left + 3 + dlgdraw::textwidth(text) + 1, r.right - 2);
  theme::line(dc, caret, r.top + 2, caret, r.bottom - 2, dlgdraw::kText);
}

}  // namespace

qrect tqfDataFileBrowser::menutitlerect(int32_t id) {
  const parts p = layout(idedialog::client(hwnd()), mBarFlags);
  if (p.menubar.bottom <= p.menubar.top) return qrect{};
  int32_t x = p.menubar.left + 8;
  for (int32_t m : kBarMenus) {
    const int32_t w = dlgdraw::textwidth(menutitle(menu(m)));
    if (m == id) return qrect{p.menubar.top, x - 4, p.menubar.bottom, x + w + 4};
    x += w + kMenuTitleGap;
  }
  return qrect{};
}

qrect tqfDataFileBrowser::toolrect(int32_t id) {
  const parts p = layout(idedialog::client(hwnd()), mBarFlags);
  if (p.toolbar.bottom <= p.toolbar.top) return qrect{};
  for (size_t n = 0; n < mTools.size(); ++n)
    if (mTools[n].id == id) return toolat(p.toolbar, n);
  return qrect{};
}

qrect tqfDataFileBrowser::linerect(int32_t line) {
  const parts p = layout(idedialog::client(hwnd()), mBarFlags);
  lsttype* list = shown();
  if (!list || line < 1 || line > list->linecnt()) return qrect{};
  if (mView != DBRdetails) return iconcell(p.view, mView != DBRsmallIcons, line);
  const qrect rows = rowsof(p.view);
  return dlgdraw::listrow(rows, line - 1, firstshown(rows, list->curline()));
}

int32_t tqfDataFileBrowser::linehit(const qpoint& at) {
  lsttype* list = shown();
  const int32_t count = list ? list->linecnt() : 0;
  for (int32_t line = 1; line <= count; ++line) {
    const qrect r = linerect(line);
    if (r.bottom > r.top && dlgdraw::inside(r, at.h, at.v)) return line;
  }
  return 0;
}

bool tqfDataFileBrowser::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  const parts p = layout(client, mBarFlags);
  if (p.menubar.bottom > p.menubar.top) {
    theme::fill(dc, p.menubar, theme::kHeader);
    theme::line(dc, p.menubar.left, p.menubar.bottom - 1, p.menubar.right, p.menubar.bottom - 1, theme::kEdge);
    for (int32_t m : kBarMenus) {
      const qmenu* mm = menu(m);
      const qrect r = menutitlerect(m);
      dlgdraw::text(dc, r.left + 4, r.top + 3, menutitle(mm), dlgdraw::kFontSize,
                    mm && mm->isenabled(0) ? dlgdraw::kText : kGrey);
    }
  }
  if (p.toolbar.bottom > p.toolbar.top) {
    if (mToolbarTopBorder) theme::line(dc, p.toolbar.left, p.toolbar.top, p.toolbar.right, p.toolbar.top, theme::kEdge);
    for (size_t n = 0; n < mTools.size(); ++n) {
      const DBRtool& t = mTools[n];
      theme::button b;
      b.kind = theme::kBevel;
      b.state = t.enabled ? theme::kActive : theme::kInactive;
      b.value = t.checked ? 1 : 0;
      const qrect r = toolat(p.toolbar, n);
      theme::drawButton(dc, r, b);
      const std::string caption = idedialog::text(kResToolCaptions + t.id);
      dlgdraw::text(dc, r.left + 4, r.top + 5, caption, 8, t.enabled ? dlgdraw::kText : kGrey);
    }
  }
  if (p.status.bottom > p.status.top) {
    theme::fill(dc, p.status, theme::kHeader);
    theme::line(dc, p.status.left, p.status.top, p.status.right, p.status.top, theme::kEdge);
    dlgdraw::text(dc, p.status.left + 8, p.status.top + 3, idedialog::platform(mStatus));
  }
  const qrect view = p.view;
  lsttype* list = shown();
  const int32_t count = list ? list->linecnt() : 0;
  const int32_t current = list ? list->curline() : 0;
  const bool system = mLevel == 2 && mSystemShown;
  const auto stateof = [&](int32_t line) { return (dfbnumber(list, line, kIconColumn) >> 16) & 7; };
  if (mView == DBRdetails) {
    const std::vector<std::string> headings = split(idedialog::platform(mColumnNames));
    const std::vector<int32_t> left = columnlefts(view, headings.size());
    const qrect heading{view.top, view.left, view.top + kHeadingHeight, view.right};
    theme::drawListViewHeader(dc, heading);
    for (size_t k = 0; k < headings.size(); ++k) dlgdraw::text(dc, left[k] + 6, heading.top + 3, headings[k]);
    const qrect rows = rowsof(view);
    dlgdraw::listbox(dc, rows, std::vector<std::string>(static_cast<size_t>(count)), 0, -1, false);
    for (int32_t line = 1; line <= count; ++line) {
      const qrect r = linerect(line);
      if (r.top < rows.top) continue;
      if (r.top >= rows.bottom) break;
      const bool selected = list->islinesel(line, 0) || (line == current && !mDetails.multiselect);
      if (selected) theme::fill(dc, r, dlgdraw::kSelection);
      if (line == current) theme::frame(dc, r, theme::kRing);
      fldval v;
      getLine(line, v);
      str255 t;
      v.getchar(t, 0);
      const std::vector<std::string> cells = columns(idedialog::platform(t));
      icon(dc, qrect{r.top + 2, left[0] + 6, r.top + 2 + 13, left[0] + 6 + 11}, system, stateof(line));
      for (size_t k = 0; k < cells.size() && k < left.size(); ++k)
        dlgdraw::text(dc, left[k] + (k == 0 ? 24 : 6), r.top + 2, trimmed(cells[k]), dlgdraw::kFontSize,
                      selected ? 0xFFFFFF : dlgdraw::kText);
      if (line == mEditLine)
        editbox(dc, qrect{r.top + 1, left[0] + 20, r.bottom - 1, left.size() > 1 ? left[1] - 2 : r.right - 2},
                mEditText);
    }
    return true;
  }
  // The icon views: a cell per line, the selected ones marked.
  theme::fill(dc, view, dlgdraw::kListBack);
  const bool large = mView != DBRsmallIcons;
  for (int32_t line = 1; line <= count; ++line) {
    fldval v;
    list->getcval(line, kNameColumn, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    const std::string name = idedialog::platform(t);
    const qrect cell = iconcell(view, large, line);
    if (cell.top >= view.bottom) break;
    const bool selected = list->islinesel(line, 0) || (line == current && !mIcons.multiselect);
    const bool systemicon = system || (mLevel == 1 && line == 2);
    const int32_t x = cell.left, y = cell.top, cellw = cell.right - cell.left + 4;
    qrect label;
    if (large) {
      const int32_t ix = x + (cellw - kLargeIcon) / 2;
      icon(dc, qrect{y, ix, y + kLargeIcon, ix + kLargeIcon - 6}, systemicon, stateof(line));
      label = qrect{y + kLargeIcon + 4, x, y + kLargeIcon + 22, x + cellw - 4};
    } else {
      icon(dc, qrect{y + 2, x, y + 2 + kSmallIcon - 2, x + kSmallIcon - 4}, systemicon, stateof(line));
      label = qrect{y, x + kSmallIcon + 2, y + 18, x + cellw - 4};
    }
    if (selected) theme::fill(dc, label, dlgdraw::kSelection);
    if (line == current && mIcons.multiselect) theme::frame(dc, label, theme::kRing);
    const int32_t textx = large ? x + std::max<int32_t>(0, (cellw - dlgdraw::textwidth(name)) / 2) : label.left + 3;
    dlgdraw::text(dc, textx, label.top + 2, name, dlgdraw::kFontSize, selected ? 0xFFFFFF : dlgdraw::kText);
    if (line == mEditLine) editbox(dc, label, mEditText);
  }
  return true;
}

std::vector<int32_t> tqfDataFileBrowser::columnlefts(const qrect& view, size_t columns) const {
  std::vector<int32_t> left;
  for (size_t k = 0; k < columns; ++k)
    left.push_back(k < mBounds.size() ? view.left + mBounds[k] : view.left + static_cast<int32_t>(k) * 90);
  // Columns that would run past the view are drawn narrower, in step.
  const int32_t natural = left.empty() ? 0 : left.back() - view.left + kLastColumn;
  const int32_t width = view.right - view.left;
  if (natural > width)
    for (int32_t& x : left) x = view.left + (x - view.left) * width / natural;
  return left;
}

int32_t tqfDataFileBrowser::columnedgeat(const qpoint& at) {
  if (mView != DBRdetails) return 0;
  const qrect view = layout(idedialog::client(hwnd()), mBarFlags).view;
  if (at.v < view.top || at.v >= view.top + kHeadingHeight) return 0;
  const std::vector<int32_t> left = columnlefts(view, mBounds.empty() ? 0 : mBounds.size() - 1);
  for (size_t k = 1; k < left.size(); ++k)
    if (std::abs(at.h - left[k]) <= kEdgeSlack) return static_cast<int32_t>(k);
  return 0;
}

void tqfDataFileBrowser::movecolumnedge(int32_t edge, int32_t x) {
  if (edge < 1 || static_cast<size_t>(edge) + 1 >= mBounds.size()) return;
  const qrect view = layout(idedialog::client(hwnd()), mBarFlags).view;
  std::vector<short> bounds = mBounds;
  // The place is the pointer's, in the boundaries' own scale when the
  // columns are drawn narrower than they are.
  const int32_t natural = bounds[bounds.size() - 2] + kLastColumn, width = view.right - view.left;
  int32_t at = x - view.left;
  if (natural > width && width > 0) at = at * natural / width;
  const int32_t lowest = bounds[static_cast<size_t>(edge) - 1] + kNarrowestColumn;
  const int32_t shift = std::max(at, lowest) - bounds[static_cast<size_t>(edge)];
  // The edge moves, and the columns after it move with it.
  for (size_t k = static_cast<size_t>(edge); k < bounds.size(); ++k) bounds[k] = static_cast<short>(bounds[k] + shift);
  setcolumnbounds(bounds);
}

void tqfDataFileBrowser::popupmenu(int32_t id, const qpoint& at) {
  const qmenu* shownmenu = menu(id);
  if (shownmenu == nullptr || !shownmenu->isenabled(0)) return;
  menuAboutToShow(id);
  qmenu m(*shownmenu);
  const int32_t picked = m.popup(hwnd(), at);
  if (picked != 0) doLocMenu(picked);
}

void tqfDataFileBrowser::clickline(int32_t line, bool extend) {
  lsttype* list = shown();
  if (!list || line < 1 || line > list->linecnt()) return;
  const bool several = mView == DBRdetails ? mDetails.multiselect : mIcons.multiselect;
  if (several && extend) {
    list->selline(line, list->islinesel(line, 0) ? 0 : 1, 0);
  } else {
    for (int32_t l = 1; l <= list->linecnt(); ++l) list->selline(l, l == line ? 1 : 0, 0);
  }
  list->setcurline(line);
  setMenuAndToolbarStates();
}

bool tqfDataFileBrowser::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // A column edge of the details view's headings dragged.
  if (mMovingEdge != 0 && point != nullptr && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    movecolumnedge(mMovingEdge, point->h);
    if (msg == kWMlButtonUp) {
      mMovingEdge = 0;
      WNDreleaseCapture(kCaptureMouse);
    }
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  if (point != nullptr && msg == kWMlButtonDown && (mMovingEdge = columnedgeat(*point)) != 0) {
    WNDsetCapture(hwnd, kCaptureMouse);
    return true;
  }
  if (point == nullptr || (msg != kWMlButtonDown && msg != kWMlButtonDblClk && msg != kWMrButtonDown))
    return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qpoint at = *point;
  // A press off the line being edited stores the name typed.
  if (mEditLine != 0 && msg == kWMlButtonDown && linehit(at) != mEditLine)
    endedit(str255(mEditText.c_str(), kCsetPlatform));
  if (msg == kWMlButtonDown) {
    for (int32_t m : kBarMenus) {
      const qrect r = menutitlerect(m);
      if (r.bottom > r.top && dlgdraw::inside(r, at.h, at.v)) {
        popupmenu(m, qpoint{r.bottom, r.left});
        WNDinvalidateRect(hwnd, nullptr);
        return true;
      }
    }
    for (const DBRtool& t : std::vector<DBRtool>(mTools)) {
      const qrect r = toolrect(t.id);
      if (r.bottom > r.top && dlgdraw::inside(r, at.h, at.v)) {
        if (t.enabled) clicktool(t.id);
        else bellp();
        WNDinvalidateRect(hwnd, nullptr);
        return true;
      }
    }
  }
  const int32_t line = linehit(at);
  if (msg == kWMrButtonDown) {
    qmenu context;
    if (line > 0 && rightclick(line, context)) {
      const int32_t picked = context.popup(hwnd, at);
      context.close(0, 0);
      if (picked != 0) doLocMenu(picked);
    } else if (line == 0) {
      // Off the lines: the view menu.
      popupmenu(kViewMenu, at);
    }
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  if (line > 0) {
    clickline(line, key && (key->isshift() || key->iscontrol()));
    if (msg == kWMlButtonDblClk) doubleclick();
    // The line may yet be dragged out once the mouse moves.
    else if (msg == kWMlButtonDown && isValid(this)) holdMouseForDrag(hwnd);
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}

bool tqfDataFileBrowser::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqwfld::key(hwnd, msg, k, mayRunMethods);
  if (editkey(*k)) {
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  const vchar v = k->getvchar();
  lsttype* list = shown();
  const int32_t count = list ? list->linecnt() : 0;
  // The arrows move the current line (the only one selected).
  if ((v == vkUp || v == vkDown) && count > 0) {
    const int32_t at = list->curline();
    clickline(std::clamp<int32_t>(at + (v == vkUp ? -1 : 1), 1, count), false);
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  if (v != vkNone && key(static_cast<int32_t>(v))) {
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  return tqwfld::key(hwnd, msg, k, mayRunMethods);
}

bool tqfDataFileBrowser::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqwfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  switch (wParam) {
    case kDragMayStart:
      // Not at the press: a click makes the line current.
      return false;
    case kDragMayStartMoved: {
      // Only from a line that gives an item, while no name is typed in place.
      if (lParam == 0 || mEditLine != 0 || mMovingEdge != 0) return false;
      const qpoint at = *reinterpret_cast<const qpoint*>(lParam);
      tqitemref* item = nullptr;
      WndProc(tqfld::kMsgFieldItem, static_cast<intptr_t>(WNDpackPoint(at.v, at.h)), reinterpret_cast<intptr_t>(&item));
      return std::unique_ptr<tqitemref>(item) != nullptr;
    }
    case kDragSetType: {
      if (!FLDdragDrop::isValid(drag)) return false;
      tqitemref* item = nullptr;
      WndProc(tqfld::kMsgFieldItem, static_cast<intptr_t>(WNDpackPoint(drag->source.v, drag->source.h)),
              reinterpret_cast<intptr_t>(&item));
      if (item == nullptr) return false;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setitemref(item, 1);
      return true;
    }
    case kDragMakeImage: {
      // The image is the dragged line's name.
      const int32_t line = FLDdragDrop::isValid(drag) ? linehit(drag->source) : 0;
      lsttype* list = shown();
      if (line <= 0 || list == nullptr || line > list->linecnt()) break;
      fldval v;
      list->getcval(line, kNameColumn, kCharacter, 0, v);
      str255 name;
      if (!v.isnull()) v.getchar(name, 0);
      if (setDragIcon(hwnd, drag, &name)) return true;
      break;
    }
    default:
      break;
  }
  return tqwfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}

intptr_t tqfDataFileBrowser::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The item of the line under a point of the window, for dragging.
  if (message == static_cast<int32_t>(tqfld::kMsgFieldItem)) {
    auto** item = reinterpret_cast<tqitemref**>(lParam);
    if (item == nullptr) return 0;
    const qpoint at = WNDunpackPoint(static_cast<unsigned long>(wParam));
    const int32_t line = linehit(at);
    *item = line > 0 ? dragitem(line) : nullptr;
    return *item != nullptr ? 1 : 0;
  }
  if (wParam != kFileMenuKind) return tqwfld::WndProc(message, wParam, lParam);
  if (message == kMsgEditState && lParam != 0) {
    auto* state = reinterpret_cast<FLDfileState*>(lParam);
    if (canprint(state->print)) state->flags |= FLDfileState::kPrint;
    return 1;
  }
  if (message == kMsgEditCommand && lParam == kFilePrintLine) return mLevel == 2 && printlist() ? 1 : 0;
  return tqwfld::WndProc(message, wParam, lParam);
}
