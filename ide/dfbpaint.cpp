// The data file browser's drawing: the toolbar (a button per tool, greyed
// while it cannot run, pressed while its view is shown), the view of what
// the level shows (large or small icons with the names, or the details
// view's headings and each line's columns, the current line marked) and
// the status bar with its text.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "ide/dfbrowser.h"
#include "ide/idedialog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kToolbarHeight = 30, kToolSize = 24, kStatusHeight = 20, kHeadingHeight = 20;
constexpr int32_t kLastColumn = 60;
constexpr int32_t kLargeCell = 92, kLargeIcon = 32, kSmallIcon = 16, kSmallWidth = 180;
// The tools' captions: the commands' own short names.
constexpr int32_t kResToolCaptions = 19970;
// Colours are 0xBBGGRR: a blue page, a brown one for system slots.
constexpr uint32_t kGrey = 0x8A8A8A, kIconFace = 0xB07F5A, kIconSystem = 0x3C6A8C, kIconMark = 0xFFFFFF;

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

// A data file, slot kind or slot as a picture: a page with a folded corner.
void icon(HDCstruct* dc, const qrect& r, bool system) {
  theme::fill(dc, r, system ? kIconSystem : kIconFace);
  const int32_t fold = (r.right - r.left) / 3;
  theme::fill(dc, qrect{r.top, r.right - fold, r.top + fold, r.right}, dlgdraw::kListBack);
  theme::line(dc, r.right - fold, r.top, r.right, r.top + fold, kIconMark);
}

}  // namespace

bool tqfDataFileBrowser::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  int32_t top = client.top, bottom = client.bottom;
  if (mBarFlags & kToolbarBit) {
    int32_t x = client.left + 6;
    for (const DBRtool& t : mTools) {
      theme::button b;
      b.kind = theme::kBevel;
      b.state = t.enabled ? theme::kActive : theme::kInactive;
      b.value = t.checked ? 1 : 0;
      const qrect r{top + 3, x, top + 3 + kToolSize, x + kToolSize + 18};
      theme::drawButton(dc, r, b);
      const std::string caption = idedialog::text(kResToolCaptions + t.id);
      dlgdraw::text(dc, r.left + 4, r.top + 5, caption, 8, t.enabled ? dlgdraw::kText : kGrey);
      x = r.right + 4;
    }
    top += kToolbarHeight;
  }
  if (mBarFlags & kStatusBarBit) {
    bottom -= kStatusHeight;
    const qrect bar{bottom, client.left, client.bottom, client.right};
    theme::fill(dc, bar, theme::kHeader);
    theme::line(dc, bar.left, bar.top, bar.right, bar.top, theme::kEdge);
    dlgdraw::text(dc, bar.left + 8, bar.top + 3, idedialog::platform(mStatus));
  }
  const qrect view{top, client.left, bottom, client.right};
  lsttype* list = shown();
  const int32_t count = list ? list->linecnt() : 0;
  const int32_t current = list ? list->curline() : 0;
  const bool system = mLevel == 2 && mSystemShown;
  if (mView == DBRdetails) {
    const std::vector<std::string> headings = split(idedialog::platform(mColumnNames));
    std::vector<int32_t> left;
    for (size_t k = 0; k < headings.size(); ++k)
      left.push_back(k < mBounds.size() ? view.left + mBounds[k] : view.left + static_cast<int32_t>(k) * 90);
    // Columns that would run past the view are drawn narrower, in step.
    const int32_t natural = left.empty() ? 0 : left.back() - view.left + kLastColumn;
    const int32_t width = view.right - view.left;
    if (natural > width)
      for (int32_t& x : left) x = view.left + (x - view.left) * width / natural;
    const qrect heading{view.top, view.left, view.top + kHeadingHeight, view.right};
    theme::drawListViewHeader(dc, heading);
    for (size_t k = 0; k < headings.size(); ++k) dlgdraw::text(dc, left[k] + 6, heading.top + 3, headings[k]);
    const qrect rows{heading.bottom, view.left, view.bottom, view.right};
    dlgdraw::listbox(dc, rows, std::vector<std::string>(static_cast<size_t>(count)), 0, current - 1, false);
    for (int32_t line = 1; line <= count; ++line) {
      const qrect r = dlgdraw::listrow(rows, line - 1, 0);
      if (r.top >= rows.bottom) break;
      fldval v;
      getLine(line, v);
      str255 t;
      v.getchar(t, 0);
      const std::vector<std::string> cells = columns(idedialog::platform(t));
      icon(dc, qrect{r.top + 2, left[0] + 6, r.top + 2 + 13, left[0] + 6 + 11}, system);
      for (size_t k = 0; k < cells.size() && k < left.size(); ++k)
        dlgdraw::text(dc, left[k] + (k == 0 ? 24 : 6), r.top + 2, trimmed(cells[k]));
    }
    return true;
  }
  // The icon views: a cell per line, the current one marked.
  theme::fill(dc, view, dlgdraw::kListBack);
  const bool large = mView != DBRsmallIcons;
  const int32_t cellw = large ? kLargeCell : kSmallWidth, cellh = large ? 70 : 22;
  const int32_t perrow = std::max<int32_t>(1, (view.right - view.left - 8) / cellw);
  for (int32_t line = 1; line <= count; ++line) {
    fldval v;
    list->getcval(line, 2, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    const std::string name = idedialog::platform(t);
    const int32_t x = view.left + 8 + ((line - 1) % perrow) * cellw, y = view.top + 8 + ((line - 1) / perrow) * cellh;
    if (y >= view.bottom) break;
    if (large) {
      const int32_t ix = x + (cellw - kLargeIcon) / 2;
      icon(dc, qrect{y, ix, y + kLargeIcon, ix + kLargeIcon - 6}, system || (mLevel == 1 && line == 2));
      const qrect label{y + kLargeIcon + 4, x, y + kLargeIcon + 22, x + cellw - 4};
      if (line == current) theme::fill(dc, label, dlgdraw::kSelection);
      dlgdraw::text(dc, x + std::max<int32_t>(0, (cellw - static_cast<int32_t>(name.size()) * 7) / 2), label.top + 2,
                    name, dlgdraw::kFontSize, line == current ? 0xFFFFFF : dlgdraw::kText);
    } else {
      icon(dc, qrect{y + 2, x, y + 2 + kSmallIcon - 2, x + kSmallIcon - 4}, system || (mLevel == 1 && line == 2));
      const qrect label{y, x + kSmallIcon + 2, y + 18, x + cellw - 4};
      if (line == current) theme::fill(dc, label, dlgdraw::kSelection);
      dlgdraw::text(dc, label.left + 3, y + 2, name, dlgdraw::kFontSize, line == current ? 0xFFFFFF : dlgdraw::kText);
    }
  }
  return true;
}
