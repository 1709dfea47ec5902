// The Window menu: its fixed lines from the menu strings, one line for each
// listed window (front to back, at most nine), and the more-windows line;
// choosing a window's line brings that window to the front.

#include "app/wndmenu.h"

#include <string>
#include <vector>

#include "app/morewnd.h"

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/iface/appsvc.h"
#include "ide/compstore.h"
#include "ide/tqffmtref.h"
#include "ide/wndmod.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace {

constexpr int32_t kFirstWindowLine = 8500;
constexpr int32_t kMoreWindowsLine = 8509;
constexpr int kMostWindowLines = 9;
constexpr int32_t kResFixedLines = 154;     // the menu's own lines, up to the first empty string
constexpr int32_t kResMoreWindows = 162;    // the more-windows line
constexpr int32_t kResWindowLineHelp = 15497;
constexpr int32_t kMoreWindowsDialog = 6004;

// The next listed window after w (from null the first): visible, not the
// more-windows dialog, and titled. Sheets and drawers come with the rest of
// the window manager: no window is one yet.
bool nextlisted(tqwnd*& w, str255& title) {
  while (tqwnd::nextWindow(w)) {
    if (!w->isvisible() || w->gnum == kMoreWindowsDialog) continue;
    getwndtitle(w, title);
    if (!title.empty()) return true;
  }
  return false;
}

// Whether the menu holds the lines the listed windows give now (a change
// of windows that are not listed leaves it as it is, and the menu bar
// needs no redrawing for it).
bool windowlinescurrent(const qmenu& menu) {
  const mhantype* r = qmenu::record(menu.index());
  if (r == nullptr || r->findline(kMoreWindowsLine) == 0) return false;
  tqwnd* const top = tqwnd::topWindow();
  int32_t id = kFirstWindowLine;
  str255 title;
  for (tqwnd* w = nullptr; id < kMoreWindowsLine && nextlisted(w, title); ++id) {
    const int16_t line = r->findline(id);
    if (line == 0 || r->lines[line].text.compare(title) != 0 || r->lines[line].text.len() != title.len() ||
        (r->lines[line].checked != 0) != (w == top))
      return false;
  }
  return id == kMoreWindowsLine || r->findline(id) == 0;
}

}  // namespace

void getwndtitle(tqwnd* window, strxxx& title) {
  title.clear();
  // A class editor's title is its own (the class with its library); an
  // editor that draws its own window titles only the window, as the window
  // class editors do.
  tqfFmtref* const editor = tqfFmtref::ofwindow(window);
  if (editor != nullptr) title.assign(editor->gettitle());
  if (title.len() == 0 && (editor != nullptr || tqfWndMod::ofwindow(window) != nullptr))
    title.set(window->gettitle().c_str(), kCsetPlatform);
  if (title.len() > 0) return;
  if (tqfWndopen* open = tqfWndopen::ofwindow(window); open && open->getinst()) open->getinst()->getname(title);
}

bool rebuildwndmenu(qmenu& menu, uchar countonly) {
  if (!countonly) menu.addrstr(kResFixedLines, 0);
  // The top window is the one marked.
  tqwnd* const top = tqwnd::topWindow();
  int lines = 0;
  str255 title;
  for (tqwnd* w = nullptr; lines < kMostWindowLines && nextlisted(w, title);) {
    if (countonly) return false;
    const int32_t id = kFirstWindowLine + lines;
    menu.addline(id, title, qkey{}, 1, w == top ? 1 : 0, 0, 0);
    menu.sethelpresource(id, kResWindowLineHelp);
    ++lines;
  }
  if (!countonly) {
    str255 text;
    rstr(kResMoreWindows, text);
    int32_t id = 0, submenu = 0, icon = 0;
    qkey key;
    uchar style = 0;
    qmenu::convrstr(1, text, id, key, style, submenu, &icon);
    menu.addline(id, text, key, 1, 0, 0, icon);
    menu.sethelpresource(id, kResMoreWindows);
  }
  return lines == 0;
}

std::vector<std::string> listedwindowtitles() {
  std::vector<std::string> titles;
  str255 title;
  for (tqwnd* w = nullptr; nextlisted(w, title);) titles.emplace_back(title.view());
  return titles;
}

void rebuildWindowMenus() {
  qmenu menu;
  if (menu.open(kMenuWindow) && !windowlinescurrent(menu)) menu.rebuild();
  menu.close(0, 1);
  // The development environment's component store serves the design
  // window in front.
  if (isdevelopment()) followComponentStore();
}

int16_t doWndmenu(int32_t number, uchar, uchar fromdialog) {
  if (number == kMoreWindowsLine && !fromdialog) return doMoreWindows();
  str255 title;
  int32_t at = kFirstWindowLine;
  for (tqwnd* w = nullptr; nextlisted(w, title); ++at) {
    if (at != number) continue;
    // Without fields no window field asks to be clicked forward: the window
    // itself comes to the front.
    w->tofront(1, 1);
    return 0;
  }
  bellp();
  return 1;
}
