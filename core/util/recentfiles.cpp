// The recent-file lists kept as nine text items of a configuration group.

#include "core/util/recentfiles.h"

#include "core/text/strxxx.h"

namespace {

str255 entry(CFGgroup group, int32_t item) {
  str255 text;
  CFGgetConfigString(group, item, text, str255());
  return text;
}

// The entries of keys at places 1 to last - 1 move one place down,
// leaving place 1 to be written.
void movedown(CFGgroup group, int32_t keys, int32_t last) {
  for (int32_t i = last; i > 1; --i) CFGsetConfigString(group, keys + i - 1, entry(group, keys + i - 2));
}

// The entries of keys after place index move one place up; the last place
// is cleared.
void moveup(CFGgroup group, int32_t keys, int32_t index) {
  for (int32_t i = index; i < kRecentEntries; ++i) CFGsetConfigString(group, keys + i - 1, entry(group, keys + i));
  CFGsetConfigString(group, keys + kRecentEntries - 1, str255());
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

bool reportErrorAndRemoveFromList(int32_t index, CFGgroup group, int32_t first, int32_t nameKeys) {
  if (index < 1 || index > kRecentEntries || entry(group, first + index - 1).empty()) return false;
  moveup(group, first, index);
  if (nameKeys != 0) moveup(group, nameKeys, index);
  CFGsave();
  return true;
}

bool addToRecentFilesMenu(const strxxx& name, const strxxx& path, CFGgroup group, int32_t first, int32_t nameKeys) {
  if (path.empty()) return false;
  // The entries that stay, the new one first.
  const int32_t at = findrecentfile(path, group, first);
  const int32_t last = at ? at : kRecentEntries;
  movedown(group, first, last);
  CFGsetConfigString(group, first, path);
  if (nameKeys != 0) {
    movedown(group, nameKeys, last);
    CFGsetConfigString(group, nameKeys, name);
  }
  CFGsave();
  return true;
}

bool addToRecentFilesMenu(const strxxx& path, CFGgroup group, int32_t first) {
  return addToRecentFilesMenu(str255(), path, group, first, 0);
}
