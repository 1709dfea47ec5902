// The recent-classes lines of the View menu, made again from the library
// layer's entries whenever they change.

#include "menus/recentmenu.h"

#include <cstdint>

#include "library/recentclasses.h"
#include "menus/qmenu.h"

namespace {

// Lines are added as entries come, so the oldest entry's line is the first:
// the entries' order reversed.
void resync() {
  qmenu menu;
  if (menu.open(kMenuView)) appendrecentclasses(menu);
}

const bool sInstalled = (setrecmenuchanged(&resync), true);

}  // namespace

void appendrecentclasses(qmenu& menu) {
  for (int32_t id = kRecentClassLineBase; id <= kRecentClassLineBase + kRecentClassesMost; ++id) menu.delline(id);
  const auto& entries = recentclasses();
  if (entries.empty()) return;
  menu.addline(kRecentClassLineBase, str255(), qkey{}, 0, 0, 0, 0);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    const int16_t lineid = static_cast<int16_t>(kRecentClassLineBase + e->id);
    str255 text;
    if (!recentclasstext(lineid, text)) continue;
    menu.addline(lineid, text, qkey{}, 1, 0, 0, 0);
    menu.sethelpresource(lineid, e->method ? kResRecentMethodHelp : kResRecentDesignHelp);
  }
}
