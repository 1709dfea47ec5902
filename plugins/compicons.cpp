// The component icon cache and the accessors of component names, ids,
// store groups and icons that the component lists use.

#include "plugins/compicons.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "plugins/compmanager.h"

namespace {

constexpr uint32_t kFullMask = 0xffffffffu;
constexpr int32_t kIconData = 8;  // bitmap (4) and position (4) in the line's data
tqfBitmapCache* gEXTbitmapCache = nullptr;

// Gives -1 when all 32 cells of a row are taken. newBMP passes only a row it knows has a clear
// bit, so it shifts by the result unchecked.
int lowestclear(uint32_t mask) {
  for (int i = 0; i < 32; ++i)
    if (!(mask & (1u << i))) return i;
  return -1;
}

// A bitmap address in a line's data: stored as a 32-bit id of a registry
// would be in a stored form; the line lives only in memory, so the
// address is kept whole beside the position.
struct icondata {
  // setControlIcon stores these bytes as they stand and getControlIcon copies them back, so a
  // change of layout concerns both. A null bitmap marks a line without an icon; position cannot,
  // because 0 is also the first cell of row 0.
  HPIXMAPstruct* bitmap;
  int32_t position;
};

std::mutex sMadeMutex;
std::set<HPIXMAPstruct*>& made() {
  // Allocated once and never deleted, so the set stays usable while other static objects are
  // destroyed at exit.
  static auto* s = new std::set<HPIXMAPstruct*>;
  return *s;
}

}  // namespace

void EXTpixmapMade(HPIXMAPstruct* pixmap) {
  if (!pixmap) return;
  std::lock_guard lock(sMadeMutex);
  made().insert(pixmap);
}

bool EXTpixmapKnown(HPIXMAPstruct* pixmap) {
  std::lock_guard lock(sMadeMutex);
  return pixmap && made().count(pixmap) == 1;
}

bool EXTpixmapTake(HPIXMAPstruct* pixmap) {
  std::lock_guard lock(sMadeMutex);
  // Test and removal happen under one lock, so of two callers with the same pixmap only one gets
  // true.
  return pixmap && made().erase(pixmap) == 1;
}

tqfBitmapCache::tqfBitmapCache() : mBitmap(GDIcreateHPIXMAP(kCell * kCellsPerRow, kCell * kRows, 32)) {}

tqfBitmapCache::~tqfBitmapCache() { GDIdeleteHPIXMAP(mBitmap); }

tqfBitmapCache* tqfBitmapCache::head() { return gEXTbitmapCache; }

int32_t tqfBitmapCache::blocks() {
  int32_t n = 0;
  for (tqfBitmapCache* b = gEXTbitmapCache; b; b = b->mNext) ++n;
  return n;
}

HPIXMAPstruct* tqfBitmapCache::newBMP(HPIXMAPstruct* icon, int32_t& position) {
  position = 0;
  tqfBitmapCache* block = gEXTbitmapCache;
  while (block && block->mMask[0] == kFullMask && block->mMask[1] == kFullMask) block = block->mNext;
  if (!block) {
    block = new tqfBitmapCache;
    // The block joins the chain only once it has its bitmap, so a failed creation leaves the chain
    // unchanged.
    if (!block->mBitmap) {
      delete block;
      return nullptr;
    }
    block->mNext = gEXTbitmapCache;
    gEXTbitmapCache = block;
  }
  // Row 0 fills first. The block has at least one clear bit, so if row 0 is full, row 1 is not.
  const int row = block->mMask[0] == kFullMask ? 1 : 0;
  const int cell = lowestclear(block->mMask[row]);
  if (icon) {
    qrect source{0, 0, kCell - 1, kCell - 1};
    // The order is top, left, bottom, right, with the last pixel included: row 1, cell 3 gives 16,
    // 48, 31, 63.
    qrect dest{row * kCell, cell * kCell, row * kCell + kCell - 1, cell * kCell + kCell - 1};
    if (icon->format == kPixRGBA)
      GDIdrawAlphaBitmap(block->mBitmap, icon, source, dest, false);
    else
      GDIdrawBitmap(block->mBitmap, icon, nullptr, source, dest, false);
  }
  // The cell counts as taken even when icon is null and nothing was drawn. Row 1, cell 3 gives
  // position 3 + 65536 = 65539, which freeBMP splits again.
  block->mMask[row] |= 1u << cell;
  position = cell | (row << 16);
  return block->mBitmap;
}

void tqfBitmapCache::freeBMP(HPIXMAPstruct* bitmap, int32_t position, bool force) {
  // link is the pointer that leads to the block, so the head and later blocks are unlinked alike.
  // A bitmap that belongs to no block changes nothing.
  for (tqfBitmapCache** link = &gEXTbitmapCache; *link; link = &(*link)->mNext) {
    tqfBitmapCache* block = *link;
    if (block->mBitmap != bitmap) continue;
    const int row = (position >> 16) & 1;
    const int cell = position & 0x1f;
    block->mMask[row] &= ~(1u << cell);
    if (force || (block->mMask[0] == 0 && block->mMask[1] == 0)) {
      *link = block->mNext;
      delete block;
    }
    return;
  }
}

void freeAllIcons() {
  while (tqfBitmapCache* b = gEXTbitmapCache) {
    // The head moves on first, because the block's next pointer goes with the block.
    gEXTbitmapCache = b->next();
    delete b;
  }
}

void fetchIcon(EXTCompItem* item, int32_t line, int32_t compid, uintptr_t usable) {
  EXTCompInfo info(item, nullptr, nullptr, compid);
  if (item->call(nullptr, kCompIcon, usable, 0, &info) == 0) return;
  tag_EXTParamInfo* p = info.firstParam();
  if (!p || !p->value) return;
  double address = 0;
  short dp = 0;
  p->value->getnum(address, dp);
  // The address arrives as a number. Taking it out of the set ends the plug-in's claim, which is
  // needed because setControlIcon deletes the bitmap after copying it.
  auto* icon = static_cast<HPIXMAPstruct*>(EXTnumberToAddress(address));
  // An address the program did not hand out is no icon.
  if (icon && EXTpixmapTake(icon)) item->setControlIcon(line, icon);
}

void releaseIcons(EXTCompItem* item) {
  int32_t line = 0;
  for (EXTCompElement* e = item->firstElement(); e; e = e->next()) {
    int32_t position = 0;
    if (HPIXMAPstruct* block = item->getControlIcon(++line, position)) tqfBitmapCache::freeBMP(block, position, false);
  }
}

// ---------------------------------------------------------------- item accessors

void EXTCompItem::setControlIcon(int32_t line, HPIXMAPstruct* icon) {
  // The icon belongs to this method from here on: it is deleted whether or not the line exists, so
  // the caller must not use it again.
  if (!mList || line < 1 || line > qlist(mList).linecnt()) {
    GDIdeleteHPIXMAP(icon);
    return;
  }
  icondata d{nullptr, 0};
  if (icon) {
    d.bitmap = tqfBitmapCache::newBMP(icon, d.position);
    GDIdeleteHPIXMAP(icon);
  }
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(&d), sizeof d, 0);
  qlist(mList).putcval(line, kElemColData, v);
}

HPIXMAPstruct* EXTCompItem::getControlIcon(int32_t line, int32_t& position) {
  if (mIconsPending) {
    // Cleared before the fetch, so that a call arriving here from within getIconsLst does not
    // start it a second time.
    mIconsPending = false;
    getIconsLst(0, 0);
  }
  position = 0;
  std::string data;
  if (!getData(line, data) || data.size() < sizeof(icondata)) return nullptr;
  icondata d;
  std::memcpy(&d, data.data(), sizeof d);
  position = d.position;
  return d.bitmap;
}

bool EXTCompItem::getCompName(int32_t index, uchar on, std::string& name) {
  name.clear();
  if (!on || index < 1 || !mList || index > qlist(mList).linecnt()) return false;
  EXTCompElement* e = findElementList(index - 1, 1, 1);
  if (!e) return false;
  name = e->name();
  return true;
}

bool EXTCompItem::getCompId(const std::string& name, int32_t& id) {
  for (EXTCompElement* e = mElements; e; e = e->next())
    if (e->name() == name) {
      id = e->id();
      return true;
    }
  id = 0;
  return false;
}

bool EXTCompItem::getCompStoreGrp(std::string& name) const {
  // The own group name wins, then the parent's, then the parent's library name; an item with
  // neither group nor parent has none.
  if (!mGroupName.empty()) {
    name = mGroupName;
    return true;
  }
  if (mParent && !mParent->mGroupName.empty()) {
    name = mParent->mGroupName;
    return true;
  }
  if (mParent) {
    name = mParent->mLibName;
    return true;
  }
  name.clear();
  return false;
}

void* EXTCompItem::getHandlerIcon() const {
  if (mGroupIcon) return mGroupIcon;
  if (mHandlerIcon) return mHandlerIcon;
  if (mParent && mParent->mGroupIcon) return mParent->mGroupIcon;
  return mParent ? mParent->mHandlerIcon : nullptr;
}
