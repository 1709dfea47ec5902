// The icon files opened by methods: the set of records and their ids, the
// stores they own or borrow, and the operations on pages, icons and their
// settings (page information, icon ids, hot spots, new pages).

#include "icons/iconfiles.h"

#include <algorithm>
#include <initializer_list>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "icons/iconconvert.h"
#include "icons/iconcrb.h"
#include "icons/iconpixels.h"

namespace {

// Keeps a linked set of records, newest first, each joining a number to an icon store that it owns
// or borrows. A caller opens a record, holds its id and looks the record up again with
// findIconFile. Operations that work on one page mostly begin by fetching it, which leaves its
// flags and name in the store, and the later steps read or change them there, so the fetch has to
// come first. Settings and listings travel through list values whose missing columns are added on
// the way out. A record leaves the set only through closeIconFile, which spares a borrowed store.
iconFiles* sOpenFiles = nullptr;
// Increased before each use: the first record is 2.
int32_t sOpenFileID = 1;

// The page information list's columns and the flag each one shows (0: a
// size column).
constexpr int32_t kInfoFlags[] = {kPageStates, kPage16,   kPage32,        kPage48,    kPageSysColours,
                                  kPageGreenKey, kPageSingle, kPageCursors, kPageTrueColour, kPageAlpha};
// These follow the ten flag columns of kInfoFlags, so a flag added to that array moves them all.
constexpr short kInfoWidth = 11, kInfoHeight = 12, kInfoGrayed = 13, kInfoColumns = 13;
// Bits that the information's columns set (columns 1 to 6 and 8).
constexpr int32_t kInfoSettable =
    kPageStates | kPage16 | kPage32 | kPage48 | kPageSysColours | kPageGreenKey | kPageCursors;

// The list has at least the columns given (added with those types).
bool columns(lsttype* list, std::initializer_list<ffttype> types) {
  // Columns already in the list keep their type. With two columns present and five types given,
  // only 3, 4 and 5 are added.
  if (!list) return false;
  short col = 0;
  for (ffttype t : types) {
    ++col;
    if (col <= list->colcnt()) continue;
    finfotype type;
    type.type = t;
    if (t == kCharacter) type.length = 255;
    if (list->addcol(col, type, nullptr) == 0) return false;
  }
  return true;
}

void putint(lsttype* list, int32_t line, short col, int32_t n) {
  fldval v;
  v.setlong(n);
  list->putcval(line, col, v);
}

int32_t getint(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// Adds a line at the end and gives its number. Lines count from 1, so 0 can stand for failure.
int32_t addline(lsttype* list) {
  int32_t n = 0;
  return list->insline(n) == 0 ? n : 0;
}

}  // namespace

iconFiles::iconFiles() = default;

iconFiles::~iconFiles() {
  // A borrowed store belongs to the library's icon table, which goes on using it.
  if (!mBorrowed) delete mStore;
}

iconFiles* iconFiles::add() {
  auto* r = new iconFiles;
  // The counter is never set back, so the id of a closed record finds nothing instead of a newer
  // record.
  r->mId = ++sOpenFileID;
  r->mNext = sOpenFiles;
  sOpenFiles = r;
  return r;
}

iconFiles* iconFiles::openIconFile(const strxxx& path) {
  iconFiles* r = add();
  r->openPath(path);
  return r;
}

iconFiles* iconFiles::openIconFile(tqappfile* library) {
  iconFiles* r = add();
  r->openApp(library);
  return r;
}

// The maker is closed before the path is opened again, so two stores never hold the file at once.
// It uses up an id: from a counter of 1 the maker is 2 and the record returned is 3.
iconFiles* iconFiles::newIconFile(const strxxx& path) {
  iconFiles* maker = add();
  maker->mStore = new pagedZemraPic;
  const int16_t err = maker->mStore->create(path);
  closeIconFile(maker);
  return err ? nullptr : openIconFile(path);
}

void iconFiles::convertOldType() {
  iconFiles* maker = add();
  iconconvert::convertWithDialogs(nullptr);
  closeIconFile(maker);
}

iconFiles* iconFiles::findIconFile(int32_t id) {
  for (iconFiles* r = sOpenFiles; r; r = r->mNext)
    if (r->mId == id) return r;
  return nullptr;
}

void iconFiles::closeIconFile(iconFiles* record) {
  // Walking the links instead of the records lets the head and a later record come out the same
  // way. A record that is not in the set, or null, matches nothing and is left alone.
  for (iconFiles** at = &sOpenFiles; *at; at = &(*at)->mNext) {
    if (*at != record) continue;
    *at = record->mNext;
    if (record->mStore && !record->mBorrowed) record->mStore->close();
    delete record;
    return;
  }
}

void iconFiles::closeAll() {
  while (sOpenFiles) closeIconFile(sOpenFiles);
}

int16_t iconFiles::openPath(const strxxx& path) {
  // An own store is closed and used again. A borrowed one is only let go, and a new store takes
  // its place.
  if (mStore && !mBorrowed) mStore->close();
  else mStore = new pagedZemraPic;
  mBorrowed = false;
  return mStore->open(path, 0, 0, 0);
}

int16_t iconFiles::openApp(tqappfile* library) {
  iconCRB* table = gGetIconTable(library);
  // Tested before the own store is deleted, so an answer of 1 leaves the record as it was.
  if (!table || !table->store()) return 1;
  if (!mBorrowed) delete mStore;
  mStore = table->store();
  mBorrowed = true;
  return 0;
}

bool iconFiles::page(int32_t pageId) { return mStore && mStore->fetchPage(pageId) == kIconFound; }

int32_t iconFiles::findIcon(int32_t iconId) {
  int32_t pageId = 0;
  if (!mStore || mStore->fetchLookup(iconId, pageId) != kIconFound) return 0;
  return pageId;
}

void iconFiles::setIconFlags(int32_t pageId, int32_t iconId, int32_t options, const iconpoint* hotSpots) {
  if (page(pageId)) mStore->updateLookupOptions(iconId, options, hotSpots);
}

void iconFiles::setIconDefault(int32_t pageId, int32_t iconId, int32_t view) {
  if (page(pageId)) mStore->updateLookup(iconId, view, iconId, nullptr);
}

void iconFiles::setIconID(int32_t pageId, int32_t pos, int32_t oldId, int32_t newId, int32_t view) {
  if (!page(pageId)) return;
  if (oldId) {
    mStore->updateLookup(oldId, view, newId, nullptr);
  } else {
    // A copy goes to the store, keeping the id given unchanged.
    int32_t p = pageId;
    mStore->updateLookupSlot(1, newId, p, static_cast<int16_t>(pos), nullptr, -1, -1);
  }
}

int16_t iconFiles::renamePage(int32_t pageId, str255& name) {
  if (!page(pageId)) return 0;
  int32_t p = pageId;
  mStore->updatePageName(name, p);
  mStore->fetchPage(pageId);
  name = mStore->pagename;
  return 1;
}

int16_t iconFiles::deletePage(int32_t pageId) {
  if (!mStore) return 0;
  mStore->deletePage(pageId);
  // The deletion gives no code, so a second fetch decides. A page that was never there also gives
  // 1.
  return mStore->fetchPage(pageId) == kIconFound ? 0 : 1;
}

void iconFiles::getPageList(lsttype* list) {
  if (!mStore || !columns(list, {kInteger, kCharacter, kInteger})) return;
  qlist pages;
  pages.clear(listText);
  mStore->buildPageList(pages, 0, 0, 1);
  for (int32_t l = 1; l <= pages.linecnt(); l++) {
    int32_t pageId = 0;
    pages.getline(l, pageId);
    // The fetch supplies the flags and name used below. A page that cannot be fetched gets no
    // line, and the store is left on the last page tried.
    if (mStore->fetchPage(pageId) != kIconFound) continue;
    const int32_t line = addline(list);
    if (!line) break;
    putint(list, line, 1, mStore->flags & kPageAlpha ? 1 : 0);
    fldval v;
    v.setchar(mStore->pagename, 0);
    list->putcval(line, 2, v);
    putint(list, line, 3, pageId);
  }
  pages = qnil;
}

void iconFiles::fetchPageInfo(lsttype* list, int32_t pageId) {
  if (!list || !page(pageId)) return;
  if (!columns(list, {kInteger, kInteger, kInteger, kInteger, kInteger, kInteger, kInteger, kInteger, kInteger,
                      kInteger, kInteger, kInteger, kInteger}))
    return;
  if (list->linecnt() == 0 && !addline(list)) return;
  const int32_t flags = mStore->flags;
  short col = 0;
  for (int32_t bit : kInfoFlags) putint(list, 1, ++col, flags & bit ? 1 : 0);
  int32_t width = 0, height = 0;
  // Only a free-size page reports a size. Other pages, and a picture that cannot be decoded, give
  // 0 and 0.
  if (flags & kPageSingle) {
    fldval v;
    mStore->getPageFvals(v, 0);
    if (HBITMAP pm = gDecodePagePicture(v)) {
      width = pm->width;
      height = pm->height;
      GDIdeleteBitmap(pm);
    }
  }
  putint(list, 1, kInfoWidth, width);
  putint(list, 1, kInfoHeight, height);
  putint(list, 1, kInfoGrayed, flags & kPageGrayDisabled ? 1 : 0);
}

int16_t iconFiles::setPageInfo(lsttype* list, int32_t pageId) {
  if (!mStore) return 0;
  if (const int16_t found = mStore->fetchPage(pageId); found != kIconFound) return found;
  // A list without a line or with fewer than thirteen columns changes nothing and also gives 0.
  if (!list || list->linecnt() < 1 || list->colcnt() < kInfoColumns) return 0;
  const int32_t old = mStore->flags;
  // Bits outside the settable ones survive: an old kPage16 with kPageTrueColour, and only column 3
  // set, becomes kPage32 with kPageTrueColour.
  int32_t flags = old & ~kInfoSettable & ~kPageGrayDisabled;
  // Columns 1 to 6 and 8 set their bits; 13 the grey disabled look.
  for (short col : {1, 2, 3, 4, 5, 6, 8})
    if (getint(list, 1, col)) flags |= kInfoFlags[col - 1];
  if (getint(list, 1, kInfoGrayed)) flags |= kPageGrayDisabled;
  // Both pictures are read before the first update. They are laid out by the old flags, so they
  // are expanded with old and stored again under the new flags.
  fldval normal, alpha;
  mStore->getPageFvals(normal, 0);
  mStore->getPageFvals(alpha, 1);
  int32_t p = pageId;
  if (getint(list, 1, 10) && (old & kPageAlpha) && alpha.getkind() > fvNull) {
    if (HBITMAP full = gExpandStoredPage(alpha, old)) {
      mStore->flags = flags;
      mStore->updatePage(full, p, 0, 1);
      GDIdeleteBitmap(full);
    }
  }
  HBITMAP full = nullptr;
  if (flags & kPageCursors) {
    full = GDIcreateBitmap(kCursorPageWidth, kCursorPageHeight, 32);
    sClearBitmap(full, kIconWhite, 0, 0, kCursorPageWidth - 1, kCursorPageHeight - 1);
    if (HBITMAP stored = gDecodePagePicture(normal)) {
      // Rectangles include their last row and column, hence the -1: a stored height of 40, if the
      // cursor page is no lower, gives rows 0 to 39. The same part on both sides copies without
      // scaling, and the rest stays white.
      const qrect part{0, 0, std::min(stored->height, kCursorPageHeight) - 1, std::min(stored->width, kCursorPageWidth) - 1};
      gStretchPixels(stored, part, full, part);
      GDIdeleteBitmap(stored);
    }
  } else {
    full = gExpandStoredPage(normal, old);
  }
  mStore->flags = flags;
  if (full) mStore->updatePage(full, p, 0, 0);
  else mStore->insertPage(nullptr, p, nullptr, 0, 0);
  GDIdeleteBitmap(full);
  return 0;
}

int32_t iconFiles::fetchIconHotSpots(iconpoint* points, int32_t pageId, int32_t iconId) {
  if (!mStore || !points) return -1;
  // The caller's array needs room for 16 points, four for each icon. An icon without hot spots
  // leaves its four as they were, and the third icon's begin at index 8. The two coordinates
  // change places on the way into an iconpoint.
  BMPlookup e[kIconCells];
  mStore->fetchIconIdArray(pageId, e);
  int32_t at = -1;
  for (int k = 0; k < 4; k++) {
    if (e[k].hashotspots)
      for (int n = 0; n < 4; n++)
        points[4 * k + n] = iconpoint{e[k].hotspots[n][1], e[k].hotspots[n][0]};
    if (e[k].id == iconId) at = 4 * k;
  }
  return at;
}

void iconFiles::fetchIconIdArray(lsttype* list, int32_t pageId) {
  if (!mStore || !columns(list, {kInteger, kInteger, kInteger, kInteger, kInteger})) return;
  if (mStore->fetchPage(pageId) != kIconFound) return;
  BMPlookup e[kIconCells];
  mStore->fetchIconIdArray(pageId, e);
  const int32_t first = list->linecnt() + 1;
  for (const BMPlookup& each : e) {
    const int32_t line = addline(list);
    if (!line) return;
    putint(list, line, 1, each.id);
    putint(list, line, 2, each.defsize);
    putint(list, line, 3, each.options);
    if (each.hashotspots) {
      putint(list, line, 4, each.hotspots[0][0]);
      putint(list, line, 5, each.hotspots[0][1]);
    }
  }
  // A cursor page's lines 1 to 16 list the four hot spots of each cursor.
  for (int k = 0; k < 4; k++) {
    if (!e[k].hashotspots) continue;
    for (int n = 0; n < 4; n++) {
      putint(list, first + 4 * k + n, 4, e[k].hotspots[n][0]);
      putint(list, first + 4 * k + n, 5, e[k].hotspots[n][1]);
    }
  }
}

int32_t iconFiles::newPage(int32_t, const strxxx& name, int32_t width, int32_t height, uint32_t flags) {
  if (!mStore || width < 1 || height < 1) return 0;
  if (flags & kPageAlpha) flags |= kPageGrayDisabled;
  mStore->newPage(static_cast<int16_t>(width), static_cast<int16_t>(height), flags);
  mStore->flags = static_cast<int32_t>(flags);
  int32_t pageId = 0;
  // Goes in as 1 for a page not stored yet. If it is still set after savePage, nothing was saved
  // and the answer is 0.
  uchar fresh = 1;
  mStore->savePage(pageId, name, 15, fresh);
  return fresh ? 0 : pageId;
}

int32_t iconFiles::newClipPage(int32_t, const strxxx& name, const fldval& picture, uint32_t flags) {
  if (!mStore) return 0;
  // Decoded first, so a value that holds no usable picture makes no page.
  HBITMAP pm = gDecodePagePicture(picture);
  if (!pm) return 0;
  mStore->newPage(static_cast<int16_t>(pm->width), static_cast<int16_t>(pm->height), flags);
  mStore->flags = static_cast<int32_t>(flags);
  const qrect whole{0, 0, pm->height - 1, pm->width - 1};
  // The page was made in the picture's size, so the pixels go over unscaled, into the alpha bitmap
  // too when the page has one.
  for (HBITMAP into : {mStore->normalbitmap(), mStore->alphabitmap()})
    if (into) gStretchPixels(pm, whole, into, whole);
  GDIdeleteBitmap(pm);
  int32_t pageId = 0;
  uchar fresh = 1;
  mStore->savePage(pageId, name, 15, fresh);
  return fresh ? 0 : pageId;
}
