// The recent-classes lines of the View menu, made again from the library
// layer's entries whenever they change.

#include "menus/recentmenu.h"

#include <cstdint>
#include <string>

#include "core/util/config.h"

#include "library/recentclasses.h"
#include "menus/qmenu.h"

namespace {

// The show-recent-files setting's item in the recent files' group.
constexpr int32_t kKeyShowRecent = 1000;

// Lines are added as entries come, so the oldest entry's line is the first:
// the entries' order reversed.
void resync() {
  qmenu menu;
  if (menu.open(kMenuView)) appendrecentclasses(menu);
}

// The line number of the line with that id, 0 when the menu has none.
int16_t lineof(const qmenu& menu, int32_t id) {
  for (int16_t line = 1; line <= menu.countlines(0); ++line)
    if (menu.getid(line) == id) return line;
  return 0;
}

const bool sInstalled = (setrecmenuchanged(&resync), true);

}  // namespace

void appendrecentclasses(qmenu& menu) {
  for (int32_t id = kRecentClassLineBase + 1; id <= kRecentClassLineBase + kRecentClassesMost; ++id)
    menu.delline(id);
  const auto& entries = recentclasses();
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    str255 text;
    if (!recentclasstext(static_cast<int16_t>(kRecentClassLineBase + e->id), text)) continue;
    rm_addline(menu, *e, true, text, e->method ? kResRecentMethodHelp : kResRecentDesignHelp);
  }
  rm_setnums(menu);
}

void rm_addline(qmenu& menu, const recentclass& entry, bool add, const strxxx& text, int32_t help) {
  const int16_t lineid = static_cast<int16_t>(kRecentClassLineBase + entry.id);
  if (!add) {
    menu.settext(lineid, text);
    return;
  }
  if (lineof(menu, kRecentClassLineBase) == 0) menu.addline(kRecentClassLineBase, str255(), qkey{}, 0, 0, 0, 0);
  menu.addline(lineid, text, qkey{}, 1, 0, 0, 0);
  menu.sethelpresource(lineid, help);
}

void rm_setnums(qmenu& menu) {
  const int16_t separator = lineof(menu, kRecentClassLineBase);
  if (separator == 0) return;
  const int32_t next = separator < menu.countlines(0) ? menu.getid(static_cast<int16_t>(separator + 1)) : 0;
  if (next <= kRecentClassLineBase || next > kRecentClassLineBase + kRecentClassesMost)
    menu.delline(kRecentClassLineBase);
}

std::string shortrecentpath(const std::string& path) {
  constexpr size_t kMostShown = 30;
  constexpr char kSep = '/';
  const size_t firstsep = path.find(kSep);
  if (path.size() <= kMostShown || firstsep == std::string::npos) return path;
  // Folders after the first go one by one; the file's name always stays.
  std::string head = path.substr(0, firstsep + 1);
  std::string rest = path.substr(firstsep + 1);
  bool cut = false;
  while (head.size() + rest.size() > kMostShown) {
    const size_t sep = rest.find(kSep);
    if (sep == std::string::npos) break;
    rest.erase(0, sep + 1);
    cut = true;
  }
  return cut ? head + ".." + kSep + rest : path;
}

bool gShowRecentLibs() {
  int32_t show = 0;
  CFGgetConfigLong(cfgRecentFiles, kKeyShowRecent, show, 0);
  return show != 0;
}

void gAddRecentLibs(bool show) {
  if (show == gShowRecentLibs()) return;
  CFGsetConfigLong(cfgRecentFiles, kKeyShowRecent, show ? 1 : 0);
  CFGsave();
}

void addRecentFilesToMenu(qmenu& menu, CFGgroup group, int32_t pathKey, int32_t first, int32_t last,
                          int32_t afterid) {
  static_assert(kRecentAtEnd == kMenuAfterLast);
  if (!gShowRecentLibs()) return;
  const int32_t help = first == kRecentLibraryLineFirst ? kResRecentLibraryHelp : kResRecentFileHelp;
  int32_t count = 0;
  while (count < last - first) {
    str255 path;
    CFGgetConfigString(group, pathKey + count, path, str255());
    if (path.empty()) break;
    ++count;
  }
  if (count == 0) return;
  // At the end each line follows the one before; after a given line they
  // go in last first, so that they read in order.
  const bool atend = afterid == kMenuAfterLast;
  if (atend) menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
  for (int32_t n = 0; n < count; ++n) {
    const int32_t i = atend ? n : count - 1 - n;
    str255 path;
    CFGgetConfigString(group, pathKey + i, path, str255());
    const str255 shown(shortrecentpath(std::string(path.view())).c_str(), kCsetNative);
    menu.insline(first + i, afterid, shown, qkey{}, 1, 0, 0, 0);
    menu.sethelpresource(first + i, help);
  }
  if (!atend) menu.insline(0, afterid, str255(), qkey{}, 0, 0, 0, 0);
}
