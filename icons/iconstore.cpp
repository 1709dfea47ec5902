// The icon store's table operations: in library mode each forwards to the
// library's icon table, with an icon data file open it reads the file
// (icons/iconfile.cpp), else it answers as a store with no file open. The
// cell rectangles of a page and the hot spots' stored form.

#include "icons/iconstore.h"

#include "core/value/fldval.h"
#include "icons/iconcrb.h"
#include "icons/iconfile.h"
#include "library/appfile.h"

// The edges are top, left, bottom, right: 32-pixel cell 3 is {0, 416, 31, 447}. The index is not
// checked and has to be 0 to 19 to stay inside the page; an unknown size gives a default
// rectangle.
qrect gGetIndexedRect(int32_t i, int32_t size) {
  switch (size) {
    case 1: return qrect{0, 16 * i, 15, 16 * i + 15};
    case 2: return qrect{0, 320 + 32 * i, 31, 351 + 32 * i};
    case 3: return qrect{32, 48 * i, 79, 48 * i + 47};
    default: return qrect{};
  }
}

// The row is cell / 4 and the remainder picks the variant: cell 6 is row 1, variant 2, so {32, 32,
// 63, 63}. The cell must not be negative, as the remainder indexes kLeft; the 128 pixel rows of a
// cursor page hold cells 0 to 15.
qrect gGetCursorIndexedRect(int32_t cell) {
  const int32_t row = cell / 4, k = cell % 4;
  static constexpr int32_t kLeft[4] = {0, 16, 32, 64};
  const int32_t side = k < 2 ? 16 : 32;
  return qrect{32 * row, kLeft[k], 32 * row + side - 1, kLeft[k] + side - 1};
}

qrect gStoredCellRect(int32_t i, int32_t size, int32_t flags) {
  qrect r = gGetIndexedRect(i, size);
  if (size == 2 && !(flags & kPage16)) r.left -= 320, r.right -= 320;
  // The 48-pixel cells move up only when both smaller sizes are missing, since either one takes up
  // the top 32 rows of the page.
  if (size == 3 && !(flags & (kPage16 | kPage32))) r.top -= 32, r.bottom -= 32;
  return r;
}

void gStoredPageSize(int32_t flags, int32_t& width, int32_t& height) {
  // 16-pixel icons alone still take 32 rows: kPage16 gives 320 by 32, kPage16 with kPage32 960 by
  // 32, kPage48 alone 960 by 48, and all three 960 by 80. No size bit gives 0 by 0, which
  // compressBitmap refuses.
  width = flags & kPage48 ? kFullPageWidth : (flags & kPage16 ? 320 : 0) + (flags & kPage32 ? 640 : 0);
  height = (flags & (kPage16 | kPage32) ? 32 : 0) + (flags & kPage48 ? 48 : 0);
}

qrect gGetDestRectCentered(const qrect& source, const qrect& destination) {
  const int32_t sh = source.bottom - source.top + 1, sw = source.right - source.left + 1;
  const int32_t dh = destination.bottom - destination.top + 1, dw = destination.right - destination.left + 1;
  // Each half is truncated by itself: 16 rows in 32 start at offset 16 - 8 = 8, 15 rows at 16 - 7
  // = 9. A source larger than the destination gets a negative offset and sticks out on both sides.
  const int32_t top = destination.top + static_cast<int16_t>(dh / 2 - sh / 2);
  const int32_t left = destination.left + static_cast<int16_t>(dw / 2 - sw / 2);
  return qrect{top, left, top + (source.bottom - source.top), left + (source.right - source.left)};
}

pagedZemraPic::pagedZemraPic(iconCRB* table) : mTable(table) {
  if (mTable) mTable->setstore(this);
}

pagedZemraPic::~pagedZemraPic() {
  freebitmaps();
  // A table that has since been given another store keeps it. When the library went first,
  // detach() has cleared mTable and the table is not touched.
  if (mTable && mTable->store() == this) mTable->setstore(nullptr);
  close();
}

int16_t pagedZemraPic::fetchLookup(int32_t id, int32_t& pageid) {
  if (mTable) return mTable->fetchLookup(id, pageid);
  return mFile ? filefetchLookup(id, pageid) : kIconNone;
}

int16_t pagedZemraPic::fetchPage(int32_t pageid) {
  if (mFile) return filefetchPage(pageid);
  if (!mTable) {
    flags = 0;
    return kIconNone;
  }
  const int16_t found = mTable->fetchPage(pageid);
  if (found == kIconFound) pagename = mTable->pagename();
  return found;
}

int16_t pagedZemraPic::fetchPage(const strxxx& name) {
  if (mFile) return filefetchPage(name);
  if (!mTable) return kIconNone;
  const int16_t found = mTable->fetchPage(name);
  if (found == kIconFound) pagename = mTable->pagename();
  return found;
}

int16_t pagedZemraPic::fetchPage(int32_t pageid, BMPpagerow& row) {
  // This makes the page the current one, and the flags, the name and both getPageFvals calls below
  // read that current page. If it is not found, row is left untouched.
  const int16_t found = fetchPage(pageid);
  if (found != kIconFound) return found;
  row.flags = flags;
  row.name = pagename;
  for (uchar alpha : {uchar{0}, uchar{1}}) {
    fldval v;
    getPageFvals(v, alpha);
    std::vector<uchar>& into = alpha ? row.alpha : row.picture;
    into.clear();
    if (v.getkind() <= fvNull) continue;
    const int32_t n = v.getbinlen();
    if (n <= 0) continue;
    // The buffer is sized for the announced length and then cut to the bytes delivered, so a short
    // read leaves no zero bytes at the end.
    into.resize(static_cast<size_t>(n));
    int32_t got = 0;
    v.getbinary(n, into.data(), got);
    into.resize(static_cast<size_t>(got > 0 ? got : 0));
  }
  return kIconFound;
}

void pagedZemraPic::getPageFvals(fldval& value, uchar alpha) {
  if (mTable) {
    mTable->getPageFvals(value, alpha);
    return;
  }
  if (mFile) {
    filegetPageFvals(value, alpha);
    return;
  }
  value.setempty(kPicture, 0);
}

void pagedZemraPic::fetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]) {
  if (mTable) {
    mTable->fetchIconIdArray(entries, pageid);
    return;
  }
  if (mFile) {
    filefetchIconIdArray(pageid, entries);
    return;
  }
  for (BMPlookup& e : entries) e = BMPlookup();
}

int32_t pagedZemraPic::getNextPageID() {
  if (mTable) return mTable->getNextPageID();
  return mFile ? filegetNextPageID() : 0;
}

int16_t pagedZemraPic::insertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t& pageId, int16_t pos,
                                    const iconpoint* hotSpots, uchar insertNew, int16_t width, int16_t height) {
  // The library table keeps no converted sizes.
  if (mTable) mTable->insertLookup(view, oldId, newId, pageId, pos, hotSpots, insertNew);
  else if (mFile) fileinsertLookup(view, oldId, newId, pageId, pos, hotSpots, insertNew, width, height);
  return 0;
}

void pagedZemraPic::updateLookupSlot(int32_t view, int32_t newId, int32_t& pageId, int16_t pos,
                                     const iconpoint* hotSpots, int16_t height, int16_t width) {
  // Height comes before width in this method and after it in insertLookup, so the last two
  // arguments change places. insertNew 1 makes the call an addition.
  insertLookup(view, 0, newId, pageId, pos, hotSpots, 1, width, height);
}

void pagedZemraPic::updateLookup(int32_t oldId, int32_t view, int32_t newId, const iconpoint* hotSpots) {
  int32_t page = 0;
  insertLookup(view, oldId, newId, page, 0, hotSpots, 0, 0, 0);
}

void pagedZemraPic::updateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots) {
  if (mTable) mTable->updateLookupOptions(iconId, options, hotSpots);
  else if (mFile) fileupdateLookupOptions(iconId, options, hotSpots);
}

void pagedZemraPic::deleteLookups(int32_t pageId) {
  if (mTable) mTable->deleteLookups(pageId);
  else if (mFile) filedeleteLookups(pageId);
}

void pagedZemraPic::deletePage(int32_t pageId) {
  if (mTable) mTable->deletePage(pageId);
  else if (mFile) filedeletePage(pageId);
}

int16_t pagedZemraPic::insertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew,
                                  uchar alpha) {
  if (mTable) mTable->insertPage(name, pageId, picture, insertNew, alpha);
  else if (mFile) fileinsertPage(name, pageId, picture, insertNew, alpha);
  return 0;
}

void pagedZemraPic::updatePageName(const strxxx& name, int32_t& pageId) { insertPage(&name, pageId, nullptr, 0, 0); }

void pagedZemraPic::buildPageList(qlist list, uchar sorted, int32_t kinds, uchar withCursors) {
  if (mTable) {
    mTable->buildPageList(list, sorted, kinds, withCursors);
    return;
  }
  if (mFile) {
    filebuildPageList(list, sorted, kinds, withCursors);
    return;
  }
  // Lines from an earlier call must not remain when there is nothing to list. prepareForIconArray,
  // by contrast, leaves the list as it is in that case.
  list.empty();
}

void pagedZemraPic::prepareForIconArray(qlist list, int32_t kinds, int32_t pageId, short idColumn, short textColumn,
                                        uchar withText) {
  if (mTable) mTable->prepareForIconArray(list, kinds, pageId, idColumn, textColumn, withText);
  else if (mFile) fileprepareForIconArray(list, kinds, pageId, idColumn, textColumn, withText);
}

tqappfile* pagedZemraPic::library() {
  if (mTable) return mTable->library();
  // The open file owns the proxy library; the caller borrows it until close().
  return mFile ? mFile->lib.get() : nullptr;
}
bool pagedZemraPic::isIconFile() { return mFile != nullptr; }
const std::string& pagedZemraPic::path() { return mPath; }

void makeHotSpotsFval(fldval* value, const iconpoint* points) {
  if (!value || !points) return;
  uchar bytes[16];
  for (int k = 0; k < 4; k++) {
    // The unsigned casts keep the two's complement bits: v -1 and h 5 are stored as the bytes FF
    // FF 00 05.
    const uint16_t v = static_cast<uint16_t>(points[k].v), h = static_cast<uint16_t>(points[k].h);
    bytes[4 * k] = static_cast<uchar>(v >> 8);
    bytes[4 * k + 1] = static_cast<uchar>(v);
    bytes[4 * k + 2] = static_cast<uchar>(h >> 8);
    bytes[4 * k + 3] = static_cast<uchar>(h);
  }
  value->setbinary(kBinary, bytes, 16, 0);
}

bool getHotSpotsFromFval(fldval* value, iconpoint (&points)[4]) {
  if (!value || value->getkind() <= fvNull || value->getbinlen() != 16) return false;
  uchar bytes[16];
  int32_t n = 0;
  value->getbinary(16, bytes, n);
  if (n != 16) return false;
  for (int k = 0; k < 4; k++) {
    // The cast brings the sign back: FF FE is 65534 as an int and becomes -2.
    points[k].v = static_cast<int16_t>(bytes[4 * k] << 8 | bytes[4 * k + 1]);
    points[k].h = static_cast<int16_t>(bytes[4 * k + 2] << 8 | bytes[4 * k + 3]);
  }
  return true;
}

bool getHotSpotsInto(fldval* value, BMPlookup& entry) {
  // Reading into a local array first keeps entry unchanged when the value holds no hot spots. The
  // order turns round on the way: a point with v 3 and h 7 becomes the pair {7, 3}.
  iconpoint points[4];
  if (!getHotSpotsFromFval(value, points)) return false;
  entry.hashotspots = true;
  for (int k = 0; k < 4; k++) {
    entry.hotspots[k][0] = points[k].h;
    entry.hotspots[k][1] = points[k].v;
  }
  return true;
}
