// The font name table, the standard font records and the families
// fontconfig reports.

#include "platform/fonts.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/fontcache.h"

namespace {

// The faces that stand in for the platform families 3 (sans) and 4
// (monospaced).
constexpr std::string_view kSansName = "DejaVu Sans";
constexpr std::string_view kMonoName = "DejaVu Sans Mono";

// Guards the table behind names(). The mutex is not recursive, so code holding it must not call
// xFONTgetFontNumber or xFONTgetFontName.
std::mutex gNamesLock;
std::vector<std::string>& names() {
  static std::vector<std::string> table;
  return table;
}

qfnt theme(int16_t id) { return qfnt{0, id, 0, kQfntTheme, 0}; }
// Looking up the family may append its face name to the name table, so the number in the record
// depends on which names were registered earlier.
qfnt family(int16_t size, int16_t fam) { return qfnt{size, xFONTfamilyFontNumber(fam), 0, 0, 0}; }

}  // namespace

// Folds only the bytes a to z, whatever the locale: "Arial" equals "ARIAL", while bytes above 127
// must match exactly.
bool xFONTsameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Search and append happen under one hold of the lock, so two threads asking for a new name cannot
// give it two numbers. Entries are never removed or moved to another index, so a number stays
// good; the first spelling seen is the one kept. A full table gives 0, which xFONTgetFontName
// answers with an empty name.
int16_t xFONTgetFontNumber(std::string_view name) {
  std::lock_guard<std::mutex> hold(gNamesLock);
  std::vector<std::string>& t = names();
  for (size_t i = 0; i < t.size(); i++)
    if (xFONTsameName(t[i], name)) return static_cast<int16_t>(i + 1);
  if (t.size() >= 32767) return 0;  // the numbers are 16-bit
  t.emplace_back(name);
  return static_cast<int16_t>(t.size());
}

// Returns a copy, because an append on another thread may move the table's strings once the lock
// is let go.
std::string xFONTgetFontName(int16_t number) {
  std::lock_guard<std::mutex> hold(gNamesLock);
  const std::vector<std::string>& t = names();
  if (number < 1 || static_cast<size_t>(number) > t.size()) return {};
  return t[static_cast<size_t>(number - 1)];
}

int16_t xFONTfamilyFontNumber(int16_t fam) {
  if (fam == 3) return xFONTgetFontNumber(kSansName);
  if (fam == 4) return xFONTgetFontNumber(kMonoName);
  return 0;
}

// Slot 0 has no case either and gives the empty record, like a slot outside the range.
qfnt xFONTstandardFont(int slot) {
  // Theme ids: 1 small system, 2 small emphasized system, 5 application,
  // 6 label, 100 menu title, 105 push button.
  switch (slot) {
    // The drop list's and combo box's slot (3) is the entry fields' font:
    // fields side by side show their text alike.
    case 1: case 3: case 8: case 11: case 12: case 13: case 18: case 19: case 22: return theme(5);
    case 2: case 6: case 9: case 20: case 23: case 26: return theme(1);
    case 25: return family(10, 3);
    case 4: case 14: case 24: return family(9, 3);
    case 5: return family(9, 4);
    case 7: case 21: return theme(105);
    case 10: return theme(6);
    case 15: return family(6, 3);
    case 16: return family(6, 4);
    case 17: return theme(100);
    case 27: return theme(2);
    default: return qfnt{};
  }
}

std::vector<xFONTfamily> xFONTlistFamilies() {
  std::vector<xFONTfamily> out;
  for (const XFONTlistEntry* e : xFONTfamilies()) out.push_back({e->name, e->truetype});
  return out;
}

int32_t xFONTthemeFontId(int i) {
  const tThemesStruct* t = i >= 0 && i < kThemeFonts ? xFONTthemeEntryAt(i) : nullptr;
  return t ? t->id : -1;
}

int16_t GDIgetFontName(const qfnt* spec, unsigned char* out, int16_t capacity) {
  if (spec == nullptr || out == nullptr || capacity <= 0) return 0;
  std::string name;
  if (spec->flags & kQfntTheme) {
    const tThemesStruct* t = xFONTthemeEntry(spec->font);
    if (!t) return 0;
    name = std::string("Theme") + t->name;
  } else {
    name = xFONTgetFontName(spec->font);
  }
  // A long name is cut, not refused: "ThemeLabel" with a capacity of 4 writes "Them" and returns
  // 4.
  const size_t n = std::min(name.size(), static_cast<size_t>(capacity));
  std::memcpy(out, name.data(), n);
  return static_cast<int16_t>(n);
}
