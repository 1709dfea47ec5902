// The picture operations of an open icon file: icons taken out of a page
// as pictures and put back into a cell, copies between a page's normal and
// alpha pictures, an icon scaled into its cell of another size, icons and
// pages dragged between positions, pages and files, free-size pages
// resized and pages turned true colour. Each works on the page drawn back
// into the full layout and stores it through the icon store, which
// compacts and encodes it.

#include <algorithm>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "icons/iconfiles.h"
#include "icons/iconpixels.h"
#include "platform/gdicolor.h"
#include "platform/storedpict.h"

namespace {

// Shown once when two pages dragged between differ in true colour.
constexpr int32_t kMsgTrueColourDiffers = 24064;
// The colour a resized page starts from (white unless the user changed it).
constexpr int kResizeBackground = 45;
// Indexed by size number, so 1 gives the 16 flag, 2 the 32 and 3 the 48; entry 0 only fills the
// place.
constexpr int32_t kSizeFlags[] = {0, kPage16, kPage32, kPage48};

// The range is tested before the table is read, so a view such as 4 or 5 answers false instead of
// reading past the end.
bool holds(int32_t flags, int32_t size) { return size >= 1 && size <= 3 && (flags & kSizeFlags[size]); }

// The rectangle of a cell of a view in the full layout (cursor cells on a
// cursor page).
qrect cellof(int32_t index, int32_t view) {
  // The index counts from 0, while transfer, dragtosize and dragDrop take positions from 1 and
  // subtract one before asking for a rectangle.
  return view == 5 ? gGetCursorIndexedRect(index) : gGetIndexedRect(index, view);
}

// The transparent colour of a page's flags.
uint32_t transparentof(int32_t flags) { return flags & kPageGreenKey ? kIconGreen : kIconWhite; }

// Edges are inclusive and listed top, left, bottom, right: a 16 by 16 bitmap gives 0, 0, 15, 15,
// so a width taken from a rectangle adds 1.
qrect whole(HPIXMAP pm) { return qrect{0, 0, pm->height - 1, pm->width - 1}; }

// A picture value of a bitmap in the PNG encoding.
bool pngvalue(HBITMAP bitmap, fldval& value) {
  std::vector<uchar> bytes;
  if (!GDIpixmapToColorShared(bitmap, bytes, true, GDIgetMacColorTable(8))) return false;
  value.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return true;
}

// The list a result value holds, made with picture columns when it holds
// none; it has at least n columns and a first line.
lsttype* resultlist(fldval& result, short n) {
  lsttype* list = result.gettype() == kList ? result.getlist(0, 1, 0) : nullptr;
  if (!list) {
    short err = 0;
    list = new lsttype(listVariable, nullptr, 1, 0, err);
    // The new list is handed to the result and then asked for again, so callers fill the list the
    // result holds.
    result.setlist(list, 1, 0);
    list = result.getlist(0, 1, 0);
    if (!list) return nullptr;
  }
  // Existing columns keep their type: a list with 1 column and an n of 3 gains columns 2 and 3.
  for (short col = static_cast<short>(list->colcnt() + 1); col <= n; col++) {
    finfotype type;
    type.type = kPicture;
    if (list->addcol(col, type, nullptr) == 0) return nullptr;
  }
  int32_t line = 1;
  if (list->linecnt() == 0 && list->insline(line) != 0) return nullptr;
  return list;
}

void message(int32_t n) {
  str255 text;
  rstr(n, text);
  okText(n, text);
}

}  // namespace

// With bySizes, cell is an index from 0 and columns 1 to 3 take that icon in its sizes; without
// it, cell is the view and each cell of that view gets its own column. A free-size page has no
// cells, so its stored picture is the whole answer. If the page cannot be loaded or drawn, result
// stays as it was.
void iconFiles::getImage(fldval& result, int32_t pageId, int32_t cell, uchar bySizes, uchar alpha) {
  if (!page(pageId)) return;
  const int32_t flags = mStore->flags;
  if (alpha && !(flags & kPageAlpha)) return;
  fldval stored;
  mStore->getPageFvals(stored, alpha);
  if (flags & kPageSingle) {
    result = stored;
    return;
  }
  HBITMAP full = gExpandStoredPage(stored, flags);
  if (!full) return;
  auto take = [&](const qrect& r, short column, lsttype* list) {
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    HBITMAP one = alpha ? GDIcreateBitmapEx(w, h, 32) : GDIcreateBitmap(w, h, 32);
    if (!one) return;
    one->format = full->format;
    gCopyHPIXMAPPixels(full, one, r, whole(one));
    fldval v;
    // A picture that cannot be encoded leaves its column unchanged; the bitmap is deleted either
    // way.
    if (pngvalue(one, v)) list->putcval(1, column, v);
    GDIdeleteBitmap(one);
  };
  if (bySizes) {
    // A size the page lacks leaves its column alone: a page holding 16 and 48 fills columns 1 and
    // 3.
    if (lsttype* list = resultlist(result, 3))
      for (int32_t size = 1; size <= 3; size++)
        if (holds(flags, size)) take(gGetIndexedRect(cell, size), static_cast<short>(size), list);
  } else if (cell >= 1 && cell <= 5) {
    const int32_t cells = cell == 5 ? 16 : kIconCells;
    if (lsttype* list = resultlist(result, static_cast<short>(cells)))
      for (int32_t i = 0; i < cells; i++) take(cellof(i, cell), static_cast<short>(i + 1), list);
  }
  GDIdeleteBitmap(full);
}

// Replacing one cell rewrites the page: the stored picture is drawn in full, the cell replaced and
// the result stored, but only if both page and picture could be drawn. On a free-size page the
// picture replaces the page, and cell and view are not looked at. Here cell counts from 0.
void iconFiles::setImage(int32_t pageId, int16_t cell, int32_t view, const fldval& picture, uchar alpha) {
  if (!page(pageId)) return;
  const int32_t flags = mStore->flags;
  if (alpha && !(flags & kPageAlpha)) return;
  int32_t p = pageId;
  if (flags & kPageSingle) {
    mStore->insertPage(nullptr, p, &picture, 0, alpha);
    return;
  }
  if (view == 5 ? !(flags & kPageCursors) : !holds(flags, view)) return;
  fldval stored;
  mStore->getPageFvals(stored, alpha);
  HBITMAP full = gExpandStoredPage(stored, flags);
  HBITMAP given = gDecodePagePicture(picture);
  if (full && given) {
    // For a 16 by 16 cell, a 20 by 20 alpha picture gives its top left 16 by 16 pixels, and a 10
    // by 10 one covers only the cell's top left corner. A normal picture of either size fills the
    // cell.
    const qrect r = cellof(cell, view);
    // An alpha cell takes the pixels unscaled; a normal one the picture
    // scaled to the cell.
    if (alpha) gStretchPixels(given, qrect{0, 0, std::min(given->height, r.bottom - r.top + 1) - 1,
                                       std::min(given->width, r.right - r.left + 1) - 1},
                          full, qrect{r.top, r.left, r.top + std::min(given->height, r.bottom - r.top + 1) - 1,
                                      r.left + std::min(given->width, r.right - r.left + 1) - 1});
    else gStretchPixels(given, whole(given), full, r);
    mStore->updatePage(full, p, 0, alpha);
  }
  GDIdeleteBitmap(full);
  GDIdeleteBitmap(given);
}

// Modes 1 and 2 go from normal to alpha, 3 and 4 from alpha to normal. Modes 1 and 3 copy one
// position in the sizes the page holds; 2 and 4 copy the whole page and ignore position.
void iconFiles::transfer(int32_t pageId, int32_t position, int32_t mode) {
  if (mode < 1 || mode > 4 || !page(pageId)) return;
  const int32_t flags = mStore->flags;
  if (!(flags & kPageAlpha)) return;
  const bool toalpha = mode <= 2;
  fldval from, to;
  mStore->getPageFvals(from, toalpha ? 0 : 1);
  mStore->getPageFvals(to, toalpha ? 1 : 0);
  HBITMAP source = gExpandStoredPage(from, flags);
  HBITMAP target = gExpandStoredPage(to, flags);
  if (!source) {
    GDIdeleteBitmap(target);
    return;
  }
  if (!target) {
    // A missing target starts filled with the transparent colour, so cells that a one-position
    // transfer does not reach have a defined content.
    target = toalpha ? GDIcreateBitmapEx(source->width, source->height, 32)
                     : GDIcreateBitmap(source->width, source->height, 32);
    sClearBitmap(target, transparentof(flags), 0, 0, static_cast<int16_t>(source->width - 1),
                 static_cast<int16_t>(source->height - 1));
  }
  if (toalpha) target->format = kPixRGBA;
  const uint32_t key = transparentof(flags);
  std::vector<qrect> areas;
  if (mode == 1 || mode == 3) {
    for (int32_t size = 1; size <= 3; size++)
      if (holds(flags, size)) areas.push_back(gGetIndexedRect(position - 1, size));
  } else {
    areas.push_back(whole(source));
  }
  for (const qrect& r : areas) {
    for (int32_t y = r.top; y <= r.bottom && y < source->height; y++)
      for (int32_t x = r.left; x <= r.right && x < source->width; x++) {
        // The loops stop at the source's edges; this stops at the target's, since the two bitmaps
        // may differ in size.
        if (y >= target->height || x >= target->width) continue;
        uint32_t colour = GDIpixelColour(*source, x, y);
        uint8_t a = GDIpixelAlpha(*source, x, y);
        if (!toalpha) {
          // Transparent pixels become the page's transparent colour.
          if (a == 0) colour = key;
          // Only alpha 0 counts as transparent here: a pixel with alpha 128 keeps its colour and
          // becomes opaque.
          a = 255;
        } else if (flags & kPageGreenKey) {
          // Both greens turn into white with alpha 0, and other pixels become opaque whatever
          // alpha was read. Without the green key, colour and alpha pass through unchanged.
          if (colour == kIconGreen || colour == 0x00CE00) colour = kIconWhite, a = 0;
          else a = 255;
        }
        GDIsetPixelColour(*target, x, y, colour, a);
      }
  }
  int32_t p = pageId;
  mStore->updatePage(target, p, 0, toalpha ? 1 : 0);
  GDIdeleteBitmap(source);
  GDIdeleteBitmap(target);
}

void iconFiles::dragtosize(int32_t pageId, int32_t position, int32_t fromView, int32_t toView, int32_t alpha) {
  if (!page(pageId)) return;
  const int32_t flags = mStore->flags;
  if ((alpha && !(flags & kPageAlpha)) || !holds(flags, fromView) || !holds(flags, toView)) return;
  fldval stored;
  mStore->getPageFvals(stored, alpha ? 1 : 0);
  HBITMAP full = gExpandStoredPage(stored, flags);
  if (!full) return;
  const qrect from = gGetIndexedRect(position - 1, fromView), to = gGetIndexedRect(position - 1, toView);
  // The alpha cell is emptied before the scaled icon is drawn, so no earlier alpha values show
  // through.
  if (alpha) gFillPixMap(full, to, 0);
  gStretchPixels(full, from, full, to);
  int32_t p = pageId;
  mStore->updatePage(full, p, 0, alpha ? 1 : 0);
  GDIdeleteBitmap(full);
}

// Operation 1 moves, others copy. A which of 0 handles the normal picture, -1 the alpha picture
// without a message, and 15 runs both in that order. lookupsDone belongs to the caller and links
// the two passes, and toPage carries a new page's id from the first to the second.
void iconFiles::dragDrop(iconFiles* from, iconFiles* to, int32_t fromPage, int32_t& toPage, int32_t fromPos,
                         int32_t toPos, int32_t operation, int16_t which, uchar& lookupsDone, uchar newPage) {
  if (!to) to = from;
  if (!from || !from->mStore || !to->mStore) return;
  if (which == 15) {
    // Both pictures with one change of the icons; one message at most.
    dragDrop(from, to, fromPage, toPage, fromPos, toPos, operation, 0, lookupsDone, newPage);
    // The first pass may have left the target page loaded in a shared store, so the source page is
    // loaded again before its flags are read.
    if (!from->page(fromPage) || !(from->mStore->flags & kPageAlpha)) return;
    dragDrop(from, to, fromPage, toPage, fromPos, toPos, operation, -1, lookupsDone, newPage);
    return;
  }
  const bool quiet = which == -1;
  const uchar alpha = which == 0 ? 0 : 1;
  pagedZemraPic& source = *from->mStore;
  pagedZemraPic& target = *to->mStore;
  const bool move = operation == 1, samefile = &source == &target;
  if (!from->page(fromPage)) return;
  // Flags, picture and ids are read now because, when both sides share a store, loading the target
  // page replaces what the store holds.
  const int32_t sflags = source.flags;
  fldval spicture;
  source.getPageFvals(spicture, alpha);
  BMPlookup sicons[kIconCells];
  source.fetchIconIdArray(fromPage, sicons);
  if (!newPage) {
    if (!to->page(toPage)) return;
    if (alpha && (!(sflags & kPageAlpha) || !(target.flags & kPageAlpha))) return;
    // Only the true colour bit is compared. A refusal comes before the icon rows are touched, so a
    // refused drag changes nothing.
    if ((sflags & kPageTrueColour) != (target.flags & kPageTrueColour)) {
      if (!quiet) message(kMsgTrueColourDiffers);
      return;
    }
  }
  // The icon rows, once for both pictures.
  if (!lookupsDone) {
    // Set before the work, so the alpha pass neither shifts the ids a second time nor creates a
    // second page.
    lookupsDone = 1;
    if (newPage) {
      // The picture is decoded only for its size, which matters for a free-size page; other kinds
      // take the full layout size.
      HBITMAP blank = gDecodePagePicture(spicture);
      const int32_t w = sflags & kPageSingle && blank ? blank->width : kFullPageWidth;
      const int32_t h = sflags & kPageSingle && blank ? blank->height : kFullPageHeight;
      GDIdeleteBitmap(blank);
      target.newPage(static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<uint32_t>(sflags));
      target.flags = sflags;
      uchar fresh = 1;
      toPage = 0;
      target.savePage(toPage, source.pagename, 15, fresh);
      // Four points for each of the first four icons: the icon at index 2 starts at points[8].
      // Later icons are given none.
      iconpoint points[16] = {};
      from->fetchIconHotSpots(points, fromPage, 0);
      for (int32_t i = 0; i < kIconCells; i++) {
        const BMPlookup& e = sicons[i];
        if (!e.id) continue;
        int32_t p = toPage;
        target.updateLookupSlot(e.defsize, e.id, p, static_cast<int16_t>(i + 1), nullptr, -1, -1);
        target.updateLookupOptions(e.id, e.options, i < 4 && e.hashotspots ? points + 4 * i : nullptr);
        if (sflags & kPageSingle) break;
      }
    } else if (fromPos >= 1 && fromPos <= kIconCells && toPos >= 1 && toPos <= kIconCells) {
      const BMPlookup moved = sicons[fromPos - 1];
      BMPlookup tentries[kIconCells];
      target.fetchIconIdArray(toPage, tentries);
      const int32_t held = tentries[toPos - 1].id;
      // The moved id is updated in the source before it is inserted at the target. An icon dropped
      // on its own position finds its own id there, so the second update is skipped.
      if (move && moved.id) source.updateLookup(moved.id, moved.defsize, 0, nullptr);
      if (held && !(move && held == moved.id)) target.updateLookup(held, 1, 0, nullptr);
      // A copy replaces the picture and keeps the position's own id.
      const int32_t id = move ? moved.id : held;
      int32_t p = toPage;
      // Size and options come from the dragged icon in both cases. Copying id 1000 onto a position
      // holding 2000 inserts 2000; moving it inserts 1000.
      target.insertLookup(moved.defsize, 0, id, p, static_cast<int16_t>(toPos), nullptr, 1, -1, -1);
      if (id) target.updateLookupOptions(id, moved.options, nullptr);
    }
  }
  // The pictures.
  HBITMAP spix = gExpandStoredPage(spicture, sflags);
  if (!spix) return;
  int32_t tp = toPage;
  if (newPage) {
    // A new page receives the whole source picture, whatever the positions say, and the source
    // page is kept even for a move.
    target.fetchPage(toPage);
    target.updatePage(spix, tp, 0, alpha);
    GDIdeleteBitmap(spix);
    return;
  }
  to->page(toPage);
  fldval tpicture;
  target.getPageFvals(tpicture, alpha);
  const int32_t tflags = target.flags;
  // Within one page both names share one bitmap, so clearing and drawing are stored together. The
  // comparisons further down keep it from being stored or deleted twice.
  HBITMAP tpix = samefile && fromPage == toPage ? spix : gExpandStoredPage(tpicture, tflags);
  if (tpix) {
    for (int32_t size = 1; size <= 3; size++) {
      // Only sizes both pages hold are dragged: moving a 16 and 32 icon to a page with only 32
      // leaves the 16 cell in place.
      if (!holds(sflags, size) || !holds(tflags, size)) continue;
      const qrect s = gGetIndexedRect(fromPos - 1, size), d = gGetIndexedRect(toPos - 1, size);
      // The cell is taken before the source is cleared: a move onto the
      // same page keeps its picture.
      HBITMAP cell = GDIcreateBitmap(s.right - s.left + 1, s.bottom - s.top + 1, 32);
      if (!cell) continue;
      cell->format = spix->format;
      gCopyHPIXMAPPixels(spix, cell, s, whole(cell));
      if (move) sClearBitmap(spix, kIconWhite, static_cast<int16_t>(s.left), static_cast<int16_t>(s.top),
                             static_cast<int16_t>(s.right), static_cast<int16_t>(s.bottom));
      gCopyHPIXMAPPixels(cell, tpix, whole(cell), d);
      GDIdeleteBitmap(cell);
    }
    target.updatePage(tpix, tp, 0, alpha);
    if (move && tpix != spix) {
      int32_t sp = fromPage;
      // With a shared store the target page is the loaded one by now, so the source page must be
      // loaded before its cleared picture is stored.
      from->page(fromPage);
      source.updatePage(spix, sp, 0, alpha);
    }
  }
  if (tpix != spix) GDIdeleteBitmap(tpix);
  GDIdeleteBitmap(spix);
}

void iconFiles::resizePage(int32_t pageId, int32_t width, int32_t height, uchar scale, int16_t which) {
  if (!page(pageId) || !(mStore->flags & kPageSingle) || width < 1 || height < 1) return;
  if (which == 15) {
    resizePage(pageId, width, height, scale, 0);
    // The page is loaded again so that the flags tested are those after the normal picture was
    // stored.
    if (page(pageId) && (mStore->flags & kPageAlpha)) resizePage(pageId, width, height, scale, 1);
    return;
  }
  const uchar alpha = which == 1 ? 1 : 0;
  if (alpha && !(mStore->flags & kPageAlpha)) return;
  fldval stored;
  mStore->getPageFvals(stored, alpha);
  HBITMAP old = gDecodePagePicture(stored);
  if (!old) return;
  HBITMAP made = alpha ? GDIcreateBitmapEx(width, height, 32) : GDIcreateBitmap(width, height, 32);
  if (made) {
    // The whole new bitmap is filled first, so parts an unscaled copy does not reach have a
    // defined colour.
    sClearBitmap(made, GDIsysColorValue(kResizeBackground), 0, 0, static_cast<int16_t>(width - 1),
                 static_cast<int16_t>(height - 1));
    if (scale) gStretchPixels(old, whole(old), made, whole(made));
    else gCopyHPIXMAPPixels(old, made, whole(old), whole(made));
    int32_t p = pageId;
    mStore->updatePage(made, p, 0, alpha);
    GDIdeleteBitmap(made);
  }
  GDIdeleteBitmap(old);
}

// Mode 1 gives true colour without alpha, mode 2 true colour with alpha, and mode 3 adds alpha and
// keeps the other flags.
void iconFiles::convTo24(int32_t pageId, int32_t mode) {
  if (mode < 1 || mode > 3 || !page(pageId)) return;
  const int32_t old = mStore->flags;
  // The free-size and cursor bits stay too: without them the page would
  // change its kind.
  constexpr int32_t kKept = kPage16 | kPage32 | kPage48 | kPageGreenKey | kPageSingle | kPageCursors;
  // For a page with the 16 and alpha flags, mode 1 gives 16 and true colour, mode 2 adds alpha to
  // those, and mode 3 changes nothing.
  int32_t flags = mode == 3 ? old | kPageAlpha : (old & kKept) | kPageTrueColour | (mode == 2 ? kPageAlpha : 0);
  fldval stored;
  mStore->getPageFvals(stored, 0);
  // The page is drawn with its old flags, which describe the picture as stored; the new ones apply
  // from the next store.
  HBITMAP normal = gExpandStoredPage(stored, old);
  if (!normal) return;
  HBITMAP alpha = nullptr;
  if (flags & kPageAlpha) {
    alpha = GDIcreateBitmapEx(normal->width, normal->height, 32);
    if (alpha) gStretchPixels(normal, whole(normal), alpha, whole(alpha));
    if (alpha && mode >= 2 && (flags & kPageGreenKey)) alpha = replaceTransWithAlpha(alpha);
  }
  // updatePage is not passed the flags, so they must be in the store before the pictures are
  // written.
  mStore->flags = flags;
  int32_t p = pageId;
  if (mode <= 2) mStore->updatePage(normal, p, 0, 0);
  else mStore->insertPage(nullptr, p, nullptr, 0, 0);
  if (mode >= 2 && alpha) {
    mStore->updatePage(alpha, p, 0, 1);
    // Rebuilds the whole alpha picture from the normal one. It needs the alpha flag and so comes
    // after the stores; position 0 is not looked at in mode 2.
    transfer(pageId, 0, 2);
  }
  GDIdeleteBitmap(alpha);
  GDIdeleteBitmap(normal);
}
