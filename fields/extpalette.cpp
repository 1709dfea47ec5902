// The component palettes of windows and the palette in use.

#include "fields/extpalette.h"

#include "fields/tqfld.h"
#include "fields/tqwfld.h"

#include <cstring>

namespace {
const void* gCurrentExtPal = nullptr;
bool gReservedColors = false;

// The layout of a colour table: header, then entries of four words.
constexpr int32_t kTableHeader = 8, kSizeAt = 6, kEntryBytes = 8;
constexpr int32_t kFewestWithReserved = 16;

struct rgb {
  int32_t red, green, blue;  // -1: unchanged
};
// Entries 1 to 5 while the system colours are reserved.
constexpr rgb kReserved[] = {{0xC0C0, 0xC0C0, 0xC0C0},
                             {0x8080, 0x8080, -1},
                             {0x4040, 0x4040, 0x4040},
                             {0xFFFF, 0xFFFF, 0},
                             {0xEEEE, 0xEEEE, 0xEEEE}};

void putword(uint8_t* at, int32_t value) {
  const auto w = static_cast<uint16_t>(value);
  std::memcpy(at, &w, sizeof w);
}

void setentry(uint8_t* table, int32_t bytes, int32_t entry, const rgb& c) {
  uint8_t* at = table + kTableHeader + entry * kEntryBytes;
  if (at + kEntryBytes > table + bytes) return;
  const int32_t parts[3] = {c.red, c.green, c.blue};
  for (int k = 0; k < 3; ++k)
    if (parts[k] >= 0) putword(at + 2 + 2 * k, parts[k]);
}

// The first component field of a tree, depth first, holding a palette.
const void* firstpalette(tqfld* field) {
  for (tqfld* c = field ? field->firstchild() : nullptr; c; c = c->nextsibling()) {
    if (const void* own = c->extpalette()) return own;
    if (const void* below = firstpalette(c)) return below;
  }
  return nullptr;
}
}  // namespace

const void* currentExtPalette() { return gCurrentExtPal; }

void curFldExtPalette(tqfld* field) {
  if (!tqfld::isValid(field)) return;
  const void* const own = field->extpalette();
  tqwfld* const window = field->getWrfmtField();
  if (own && window) window->setwindowpalette(own);
}

void checkExtPalette(tqwfld* window, uchar activating) {
  if (!tqfld::isValid(window) || window->getwnd() == nullptr) {
    gCurrentExtPal = nullptr;
    return;
  }
  if (!activating) return;
  // On a direct colour screen showing the palette loads nothing.
  gCurrentExtPal = window->windowpalette();
}

int32_t setExtPalette(tqfld* field, const void*& held, const void* palette, bool take) {
  tqwfld* window = tqfld::isValid(field) ? field->getWrfmtField() : nullptr;
  // A window going away (its fields go after it) keeps nothing.
  if (!tqfld::isValid(window)) window = nullptr;
  if (held) {
    const void* const was = held;
    held = nullptr;
    if (window && window->windowpalette() == was) {
      window->setwindowpalette(nullptr);
      if (const void* next = firstpalette(window)) {
        window->setwindowpalette(next);
        gCurrentExtPal = next;
      } else if (gCurrentExtPal == was) {
        gCurrentExtPal = nullptr;
      }
      usePalette(window);
    } else if (gCurrentExtPal == was) {
      gCurrentExtPal = nullptr;
    }
  }
  if (!palette) return 0;
  if (take) held = palette;
  if (held && window && !window->windowpalette()) window->setwindowpalette(held);
  return 0;
}

void usePalette(tqwfld*) {
  // Screens here are direct colour: no colour table is loaded.
}

void SetDefaultColors(uint8_t* table, int32_t bytes) {
  if (!table || bytes < kTableHeader) return;
  uint16_t size = 0;
  std::memcpy(&size, table + kSizeAt, sizeof size);
  setentry(table, bytes, 0, {0xFFFF, 0xFFFF, 0xFFFF});
  if (gReservedColors && size + 1 > kFewestWithReserved)
    for (int32_t k = 0; k < 5; ++k) setentry(table, bytes, k + 1, kReserved[k]);
  setentry(table, bytes, size, {0, 0, 0});
}

void reservedSystemColors(bool on) { gReservedColors = on; }
bool reservedSystemColors() { return gReservedColors; }
