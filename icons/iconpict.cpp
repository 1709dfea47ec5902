// The icon store's page pictures: the working bitmaps of a page being
// built, the compaction of a full-layout page to the sizes it holds, the
// choice of encoding (256 colours or PNG) and the storing of the result,
// with the pixel helpers the store shares with the image operations and
// the editor: exact transparent green, fills, pixel copies, alpha from the
// transparent colour, and a stored page drawn back into the full layout.

#include <cstring>
#include <set>

#include "core/value/fldval.h"
#include "icons/iconpixels.h"
#include "icons/iconstore.h"
#include "platform/gdicolor.h"
#include "platform/storedpict.h"

namespace {

// The shades of the transparent green that drawing leaves a step off.
constexpr uint8_t kGreenExact = 204, kGreenOff32 = 206;
// A picture of 256 colours or fewer is stored in the 256-colour encoding.
constexpr size_t kMostIndexedColours = 256;
// The strips of the full layout: (size, its rectangle).
struct strip {
  // size is the size code that gGetIndexedRect takes, flag the page flag bit that says a page
  // holds that size.
  int32_t size, flag;
  qrect full;
};
// The rectangles are top, left, bottom, right, edges included. Twenty 16-pixel cells span 320
// columns, twenty 32-pixel cells the next 640 and twenty 48-pixel cells all 960, so the cells of a
// size touch and a whole strip can be copied at once.
constexpr strip kStrips[] = {{1, kPage16, qrect{0, 0, 15, 319}},
                             {2, kPage32, qrect{0, 320, 31, 959}},
                             {3, kPage48, qrect{32, 0, 79, 959}}};

// Free-size and cursor pages have no strips: they are stored at their own size and skip both the
// compaction on the way in and the expansion on the way out.
bool cellpage(int32_t flags) { return !(flags & (kPageSingle | kPageCursors)); }

// The table of a picture's own colours, false when it has more than 256.
bool owncolours(HPIXMAP pm, qColorTable& table) {
  std::set<uint32_t> seen;
  for (int32_t y = 0; y < pm->height; y++)
    for (int32_t x = 0; x < pm->width; x++) {
      seen.insert(GDIpixelColour(*pm, x, y));
      if (seen.size() > kMostIndexedColours) return false;
    }
  table.seed = GDInewSeed();
  table.entries.clear();
  for (uint32_t c : seen) {
    qColorEntry e;
    // The colour number holds red in its lowest byte, then green, then blue: kIconGreen, 0x00CC00,
    // becomes red 0, green 204, blue 0.
    e.red = static_cast<uint8_t>(c & 0xFF);
    e.green = static_cast<uint8_t>((c >> 8) & 0xFF);
    e.blue = static_cast<uint8_t>((c >> 16) & 0xFF);
    table.entries.push_back(e);
  }
  return true;
}

void putpicture(fldval& value, const std::vector<uchar>& bytes) {
  value.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

}  // namespace

// --- pixel helpers ---

bool sVerifyTransColorHPIXMAP(HPIXMAP pixmap) {
  if (!GDIisRealBitmap(pixmap) || pixmap->depth != 32) return false;
  const GDIchannels c = GDIchannelsOf(pixmap->format);
  bool changed = false;
  for (int32_t y = 0; y < pixmap->height; y++) {
    uint8_t* row = pixmap->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pixmap->rowbytes);
    for (int32_t x = 0; x < pixmap->width; x++) {
      uint8_t* px = row + 4 * x;
      // Only the shade (0, 206, 0) is moved; 205, or a green with some red or blue, stays.
      // replaceTransWithAlpha compares with kIconGreen exactly, so a shade two steps off would
      // count as opaque there.
      if (px[c.r] == 0 && px[c.b] == 0 && px[c.g] == kGreenOff32) {
        px[c.g] = kGreenExact;
        changed = true;
      }
    }
  }
  return changed;
}

HPIXMAP sVerifyTransColor(HBITMAP bitmap) {
  if (!GDIisRealBitmap(bitmap)) return nullptr;
  HPIXMAP copy = GDIbitmapToPIXMAP(bitmap, 32);
  if (!copy) return nullptr;
  sVerifyTransColorHPIXMAP(copy);
  return copy;
}

void sClearBitmap(HBITMAP bitmap, uint32_t colour, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!GDIisRealBitmap(bitmap)) return;
  constexpr int kDefaultSysColour = 63;
  const uint32_t rgb = GDIresolveColor(colour == 0xFFFFFFFFu ? GDIsysColorValue(kDefaultSysColour) : colour);
  for (int32_t y = std::max<int32_t>(0, top); y <= bottom && y < bitmap->height; y++)
    for (int32_t x = std::max<int32_t>(0, left); x <= right && x < bitmap->width; x++)
      GDIsetPixelColour(*bitmap, x, y, rgb);
}

// The bytes are copied as they lie, with no reordering of red, green and blue, so both pixmaps
// need the same channel order; the two callers here set the target's format to the source's first.
// gStretchPixels is the one to use when the orders differ.
HPIXMAP gCopyHPIXMAPPixels(HPIXMAP from, HPIXMAP to, const qrect& fromRect, const qrect& toRect) {
  if (!GDIisRealBitmap(from) || !GDIisRealBitmap(to)) return from;
  const int32_t bf = from->depth == 8 ? 1 : from->depth == 24 ? 3 : 4;
  const int32_t bt = to->depth == 8 ? 1 : to->depth == 24 ? 3 : 4;
  if (!(bf == bt || (bf == 4 && bt == 3) || (bf == 3 && bt == 4))) return from;
  // The + 1 is there because the edges are inclusive. A source 16 wide and a target 32 wide copy
  // 16 columns to the target's left side and leave the rest.
  const int32_t columns = std::min(fromRect.right - fromRect.left, toRect.right - toRect.left) + 1;
  const int32_t rows = std::min(fromRect.bottom - fromRect.top, toRect.bottom - toRect.top) + 1;
  for (int32_t r = 0; r < rows; r++) {
    const int32_t sy = fromRect.top + r, dy = toRect.top + r;
    // Rows and columns outside either pixmap are left out.
    if (sy < 0 || dy < 0 || sy >= from->height || dy >= to->height) continue;
    for (int32_t k = 0; k < columns; k++) {
      const int32_t sx = fromRect.left + k, dx = toRect.left + k;
      if (sx < 0 || dx < 0 || sx >= from->width || dx >= to->width) continue;
      const uint8_t* s = from->pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(from->rowbytes) +
                         static_cast<size_t>(sx * bf);
      uint8_t* d = to->pixels.data() + static_cast<size_t>(dy) * static_cast<size_t>(to->rowbytes) +
                   static_cast<size_t>(dx * bt);
      std::memcpy(d, s, static_cast<size_t>(std::min(bf, bt)));
      if (bf == 3 && bt == 4) d[3] = 255;
    }
  }
  return from;
}

void gStretchPixels(HPIXMAP from, const qrect& src, HPIXMAP to, const qrect& dst) {
  const int32_t sw = src.right - src.left + 1, sh = src.bottom - src.top + 1;
  const int32_t dw = dst.right - dst.left + 1, dh = dst.bottom - dst.top + 1;
  if (!GDIisRealBitmap(from) || !GDIisRealBitmap(to) || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  for (int32_t y = 0; y < dh; y++) {
    // Each target row takes the source row at the truncated share of its position: 16 rows into 32
    // give row 5 the source row 5 * 16 / 32 = 2, and 32 into 16 give it row 10. Columns work
    // alike. Nothing is averaged, so no new colours arise.
    const int32_t ty = dst.top + y, fy = src.top + y * sh / dh;
    if (ty < 0 || ty >= to->height || fy < 0 || fy >= from->height) continue;
    for (int32_t x = 0; x < dw; x++) {
      const int32_t tx = dst.left + x, fx = src.left + x * sw / dw;
      if (tx < 0 || tx >= to->width || fx < 0 || fx >= from->width) continue;
      GDIsetPixelColour(*to, tx, ty, GDIpixelColour(*from, fx, fy), GDIpixelAlpha(*from, fx, fy));
    }
  }
}

void gFillPixMap(HPIXMAP pixmap, const qrect& rect, uchar value) {
  if (!GDIisRealBitmap(pixmap)) return;
  const int32_t bytes = pixmap->depth == 8 ? 1 : pixmap->depth == 24 ? 3 : 4;
  for (int32_t y = std::max(0, rect.top); y <= rect.bottom && y < pixmap->height; y++) {
    const int32_t left = std::max(0, rect.left), right = std::min(rect.right, pixmap->width - 1);
    // Without this test a rectangle beside the pixmap would give memset a negative length, which
    // turns into a huge size_t.
    if (right < left) continue;
    uint8_t* row = pixmap->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pixmap->rowbytes);
    std::memset(row + left * bytes, value, static_cast<size_t>((right - left + 1) * bytes));
  }
}

HBITMAP replaceTransWithAlpha(HBITMAP bitmap) {
  if (!GDIisRealBitmap(bitmap)) return nullptr;
  HBITMAP made = GDIcreateBitmapEx(bitmap->width, bitmap->height, 32);
  if (made) {
    for (int32_t y = 0; y < bitmap->height; y++)
      for (int32_t x = 0; x < bitmap->width; x++) {
        const uint32_t c = GDIpixelColour(*bitmap, x, y);
        if (c == kIconGreen) GDIsetPixelColour(*made, x, y, 0, 0);
        else GDIsetPixelColour(*made, x, y, c, 255);
      }
  }
  // The source goes even when the new bitmap could not be made, so after a call with a real bitmap
  // the caller must not use it again.
  GDIdeleteBitmap(bitmap);
  return made;
}

HBITMAP gDecodePagePicture(const fldval& picture) {
  fldval copy(picture);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (copy.getkind() <= fvNull) return nullptr;
  copy.getbinary(p, n, lock);
  if (!p || n <= 0) return nullptr;
  HPIXMAP pm = nullptr;
  GDIdecodePicture(p, n, pm, false);
  return pm;
}

HBITMAP gExpandStoredPage(const fldval& picture, int32_t flags) {
  HBITMAP stored = gDecodePagePicture(picture);
  if (!cellpage(flags)) return stored;
  HBITMAP full = GDIcreateBitmap(kFullPageWidth, kFullPageHeight, 32);
  if (!full) {
    GDIdeleteBitmap(stored);
    return nullptr;
  }
  // gCopyHPIXMAPPixels moves raw bytes, so the new bitmap has to take the stored one's channel
  // order before anything is drawn in it, the white included.
  if (stored && stored->format != full->format) full->format = stored->format;
  sClearBitmap(full, kIconWhite, 0, 0, kFullPageWidth - 1, kFullPageHeight - 1);
  if (stored) {
    for (const strip& s : kStrips) {
      if (!(flags & s.flag)) continue;
      // Cell 0 gives the strip's top left in the stored page, the full strip its extent. With
      // kPage32 alone cell 0 lies at column 0, so stored columns 0 to 639 go to columns 320 to
      // 959.
      const qrect at = gStoredCellRect(0, s.size, flags);
      const qrect from{at.top, at.left, at.top + (s.full.bottom - s.full.top), at.left + (s.full.right - s.full.left)};
      gCopyHPIXMAPPixels(stored, full, from, s.full);
    }
    GDIdeleteBitmap(stored);
  }
  return full;
}

bool gCompressStoredPicture(fldval& picture) {
  fldval copy(picture);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getbinary(p, n, lock);
  if (!p || GDIpictKind(p, n) != 5) return false;
  HBITMAP pm = gDecodePagePicture(picture);
  qColorTable table;
  std::vector<uchar> out;
  // The steps run in order and stop at the first failure. Only a strictly shorter result replaces
  // the value; a result of equal length, more than 256 colours or a failed decode leaves it as it
  // was.
  const bool made = pm && owncolours(pm, table) && GDIpixmapToColorShared(pm, out, false, table) &&
                    static_cast<int32_t>(out.size()) < n;
  GDIdeleteBitmap(pm);
  if (made) putpicture(picture, out);
  return made;
}

// --- the working pictures ---

void pagedZemraPic::freebitmaps() {
  GDIdeleteBitmap(mNormal);
  GDIdeleteBitmap(mAlpha);
  // The destructor and newPage both come through here, so a pointer left set would be deleted
  // twice.
  mNormal = mAlpha = nullptr;
}

void pagedZemraPic::setnormalbitmap(HBITMAP b) {
  if (b != mNormal) GDIdeleteBitmap(mNormal);
  mNormal = b;
}

void pagedZemraPic::setalphabitmap(HBITMAP b) {
  if (b != mAlpha) GDIdeleteBitmap(mAlpha);
  mAlpha = b;
}

int16_t pagedZemraPic::newPage(int16_t width, int16_t height, uint32_t pageFlags) {
  freebitmaps();
  mNormal = GDIcreateBitmap(width, height, 32);
  sClearBitmap(mNormal, kIconWhite, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
  // Without the flag mAlpha stays null, which is how savePage knows that there is no alpha picture
  // to store.
  if (pageFlags & kPageAlpha) {
    mAlpha = GDIcreateBitmapEx(width, height, 32);
    sClearBitmap(mAlpha, 0xFFFFFFFFu, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
  }
  return 1;
}

HBITMAP pagedZemraPic::compressBitmap(HBITMAP picture, uchar alpha) {
  int32_t width = 0, height = 0;
  gStoredPageSize(flags, width, height);
  if (!GDIisRealBitmap(picture) || width <= 0 || height <= 0) return nullptr;
  const bool withalpha = alpha && (flags & kPageAlpha);
  HBITMAP made = withalpha ? GDIcreateBitmapEx(width, height, 32) : GDIcreateBitmap(width, height, 32);
  if (!made) return nullptr;
  made->format = picture->format;
  // The strips need not cover the whole page: with 16- and 32-pixel icons it is 960 by 32, and
  // rows 16 to 31 below the small cells belong to no strip. The fill gives such gaps a set colour;
  // pages with alpha keep what the bitmap was created with.
  if (!(flags & kPageAlpha)) sClearBitmap(made, 0xFFFFFFFFu, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
  for (const strip& s : kStrips) {
    if (!(flags & s.flag)) continue;
    // The same rule places the strips here as in gExpandStoredPage, which reverses this copy;
    // changing one alone would shift the icons of stored pages.
    const qrect at = gStoredCellRect(0, s.size, flags);
    gCopyHPIXMAPPixels(picture, made, s.full,
                       qrect{at.top, at.left, at.top + (s.full.bottom - s.full.top), at.left + (s.full.right - s.full.left)});
  }
  return made;
}

bool pagedZemraPic::encodePicture(HBITMAP bitmap, uchar alpha, std::vector<uchar>& out) const {
  if (!GDIisRealBitmap(bitmap)) return false;
  const qColorTable& standard = GDIgetMacColorTable(8);
  if (alpha && (flags & kPageAlpha)) return GDIpixmapToColorShared(bitmap, out, true, standard);
  qColorTable table;
  // Few colours are not enough: kPageTrueColour sends even a three-colour picture to PNG. When the
  // 256-colour encoder fails, the PNG path below is tried as well.
  if (!(flags & kPageTrueColour) && owncolours(bitmap, table) && GDIpixmapToColorShared(bitmap, out, false, table))
    return true;
  HPIXMAP exact = sVerifyTransColor(bitmap);
  if (!exact) return false;
  const bool made = GDIpixmapToColorShared(exact, out, true, standard);
  GDIdeleteHPIXMAP(exact);
  return made;
}

void pagedZemraPic::savePage(int32_t& pageId, const strxxx& name, int16_t which, uchar& insertNew) {
  if (which == 15) {
    // The normal picture goes first. Storing it as a new page sets pageId and clears insertNew, so
    // the alpha picture is added to that page instead of opening a second one.
    if (mNormal) savePage(pageId, name, 0, insertNew);
    if (mAlpha) savePage(pageId, name, 1, insertNew);
    return;
  }
  // This is a reference so that the member itself is cleared at the end. A which other than 0 also
  // lands on mAlpha here, and the next line turns away the values that are neither 0 nor 1.
  HBITMAP& bitmap = which == 0 ? mNormal : mAlpha;
  if ((which != 0 && which != 1) || !bitmap) return;
  HBITMAP compacted = cellpage(flags) ? compressBitmap(bitmap, which == 1) : nullptr;
  std::vector<uchar> bytes;
  if (encodePicture(compacted ? compacted : bitmap, which == 1, bytes)) {
    fldval picture;
    putpicture(picture, bytes);
    insertPage(&name, pageId, &picture, insertNew, which == 1 ? 1 : 0);
    insertNew = 0;
  }
  GDIdeleteBitmap(compacted);
  GDIdeleteBitmap(bitmap);
  bitmap = nullptr;
}

void pagedZemraPic::updatePage(HBITMAP picture, int32_t& pageId, uchar warnLowColour, uchar alpha) {
  // Every screen here shows true colour: the low-colour question never
  // comes up.
  (void)warnLowColour;
  if (!GDIisRealBitmap(picture)) return;
  HBITMAP compacted = cellpage(flags) ? compressBitmap(picture, alpha) : nullptr;
  std::vector<uchar> bytes;
  if (encodePicture(compacted ? compacted : picture, alpha, bytes)) {
    fldval value;
    putpicture(value, bytes);
    // With no name and insertNew 0 the page has to exist already; it keeps its name and gets just
    // this one picture.
    insertPage(nullptr, pageId, &value, 0, alpha);
  }
  GDIdeleteBitmap(compacted);
}

void pagedZemraPic::addPage(HBITMAP picture, int32_t& pageId, const strxxx& name) {
  std::vector<uchar> bytes;
  // The picture is encoded at the size it has, without compaction even under cell flags. If that
  // fails, no page is made and pageId keeps its value.
  if (!encodePicture(picture, 0, bytes)) return;
  fldval value;
  putpicture(value, bytes);
  insertPage(&name, pageId, &value, 1, 0);
}
