#pragma once
// The icons of components: a shared cache of 16 by 16 pixel cells in
// bitmaps of 512 by 32 pixels (two rows of 32 cells), newest block first, so
// that thousands of component icons cost few bitmaps. A library hands an
// icon over (message 0xb0000); its top-left 16 by 16 pixels are copied into
// a free cell and the library's bitmap is freed at once.

#include <cstdint>

struct HPIXMAPstruct;
class EXTCompItem;

class tqfBitmapCache {
 public:
  static constexpr int32_t kCell = 16;
  static constexpr int32_t kCellsPerRow = 32;
  static constexpr int32_t kRows = 2;

  tqfBitmapCache();
  ~tqfBitmapCache();
  tqfBitmapCache(const tqfBitmapCache&) = delete;
  tqfBitmapCache& operator=(const tqfBitmapCache&) = delete;

  // Puts the icon into the first block with a free cell (or a new block at
  // the head of the chain); the block's bitmap, and the position (cell in
  // the low 16 bits, row in the high 16 bits).
  static HPIXMAPstruct* newBMP(HPIXMAPstruct* icon, int32_t& position);
  // Frees a cell; a block left empty, or any block when forced, goes.
  static void freeBMP(HPIXMAPstruct* block, int32_t position, bool force);
  // The number of blocks in the chain (for tests).
  static int32_t blocks();
  static tqfBitmapCache* head();

  HPIXMAPstruct* bitmap() const { return mBitmap; }
  uint32_t mask(int row) const { return mMask[row]; }
  tqfBitmapCache* next() const { return mNext; }

 private:
  uint32_t mMask[kRows] = {0, 0};
  HPIXMAPstruct* mBitmap;
  tqfBitmapCache* mNext = nullptr;
};

// The bitmaps the program made for plug-ins (through the drawing table):
// only those are taken back as icons, so that an address a library makes
// up is never used.
void EXTpixmapMade(HPIXMAPstruct* pixmap);
// Takes one back (true when the program made it; it is no longer a
// plug-in's then).
bool EXTpixmapTake(HPIXMAPstruct* pixmap);
// Whether the program made the pixmap for a plug-in (it stays the
// plug-in's).
bool EXTpixmapKnown(HPIXMAPstruct* pixmap);

// Asks a library for the icon of a component (message 0xb0000 with wParam
// usable) and caches it in the component's line.
void fetchIcon(EXTCompItem* item, int32_t line, int32_t compid, uintptr_t usable);
// Frees the icons of a library's components (not forced).
void releaseIcons(EXTCompItem* item);
// Frees every block (the manager goes).
void freeAllIcons();
