// The recent-file lists kept as nine text items of a configuration group.

#include "core/util/recentfiles.h"

#include "core/text/strxxx.h"

namespace {

str255 entry(CFGgroup group, int32_t item) {
  str255 text;
  CFGgetConfigString(group, item, text, str255());
  return text;
}

}  // namespace

int32_t findrecentfile(const strxxx& path, CFGgroup group, int32_t first) {
  if (path.empty()) return 0;
  for (int32_t i = 0; i < kRecentEntries; ++i) {
    const str255 text = entry(group, first + i);
    if (!text.empty() && text.compare(path, 1) == 0) return i + 1;
  }
  return 0;
}

bool reportErrorAndRemoveFromList(int32_t index, CFGgroup group, int32_t first) {
  if (index < 1 || index > kRecentEntries || entry(group, first + index - 1).empty()) return false;
  for (int32_t i = index; i < kRecentEntries; ++i) CFGsetConfigString(group, first + i - 1, entry(group, first + i));
  CFGsetConfigString(group, first + kRecentEntries - 1, str255());
  CFGsave();
  return true;
}

bool addToRecentFilesMenu(const strxxx& path, CFGgroup group, int32_t first) {
  if (path.empty()) return false;
  // The entries that stay, the new one first.
  int32_t at = findrecentfile(path, group, first);
  const int32_t last = at ? at : kRecentEntries;
  for (int32_t i = last; i > 1; --i) CFGsetConfigString(group, first + i - 1, entry(group, first + i - 2));
  CFGsetConfigString(group, first, path);
  CFGsave();
  return true;
}
