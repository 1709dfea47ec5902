// The icon page manager: pages from the server's page lists (each row a
// page: id, flags, picture, lookup list, kind, file name), reloaded in place
// when they come again, handed to the forms made after them, counted by
// forms and references, and found by icon id; the size bits of ids and the
// cell layout of a page's picture.

#include "webclient/twexicons.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <cairo.h>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/gdicolor.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/sharedpict.h"
#include "platform/storedpict.h"

namespace {

// Columns of a page row and of a lookup row.
constexpr short kPageId = 1, kPageFlags = 2, kPagePicture = 3, kPageLookup = 4, kPageKind = 5, kPageName = 6;
constexpr short kEntryId = 1, kEntrySize = 2, kEntryDimensions = 3, kEntryFlags = 4, kEntryHotSpots = 5;
// Pages of this kind are told apart by file name as well as by id, and only their rows have the
// name column read.
constexpr int16_t kKindUserFile = 8;
// The kinds find() goes through, in this order. A page of a kind that isn't listed is never found
// by icon id.
constexpr int16_t kSearchOrder[] = {1, 2, 4, 8};
// The low 28 bits are the icon id proper; getBmpSize() and addBmpSize() use the bits above them
// for the size.
constexpr int32_t kIdBits = 0x0FFFFFFF;
constexpr size_t kHotSpotBytes = 16;
// The shared picture format: a 16-byte header whose third byte is the
// kind; a PNG picture's data follow it.
constexpr size_t kPictureHeader = 16;
constexpr uint8_t kKindPng = 10;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 may be as plain char.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A PNG picture's bounds from its header chunk; the empty rectangle for
// any other picture.
twexrect pictureBounds(const std::vector<uint8_t>& picture) {
  // The 24 bytes tested for are the 8-byte signature, the header chunk's length and type (4 bytes
  // each), then width and height as big-endian words at offsets 16 and 20. The size test comes
  // first, so the reads below stay inside the picture.
  twexrect r;
  const size_t png = kPictureHeader;
  if (picture.size() < png + 24 || picture[2] != kKindPng ||
      std::memcmp(picture.data() + png, kPngSignature, sizeof kPngSignature) != 0)
    return r;
  const uint32_t w = be32(picture.data() + png + 16), h = be32(picture.data() + png + 20);
  if (w == 0 || h == 0 || w > 32767 || h > 32767) return r;
  // Right and bottom are inclusive: a picture 32 pixels wide gives right = 31.
  r.right = static_cast<int32_t>(w) - 1;
  r.bottom = static_cast<int32_t>(h) - 1;
  return r;
}

}  // namespace

// The highest size bit set wins, and 0 means the id names no size: 0x20000005 gives 2, plain 5
// gives 0.
int32_t tTWEXiconPages::getBmpSize(int32_t iconId) {
  const uint32_t id = static_cast<uint32_t>(iconId);
  return (id & 0x40000000u) ? 3 : (id & 0x20000000u) ? 2 : (id & 0x10000000u) ? 1 : 0;
}

// Adds bit 31 and the bit of the size, so 5 with size 2 becomes 0xA0000005, which getBmpSize()
// reads back as 2. The id must not carry size bits yet, since this is an addition and would carry
// into other bits. The sum is unsigned because it passes the signed range. A size outside 1 to 3
// leaves the id alone.
int32_t tTWEXiconPages::addBmpSize(int32_t iconId, int32_t size) {
  static const uint32_t kAdd[] = {0, 0x90000000u, 0xA0000000u, 0xC0000000u};
  if (size < 1 || size > 3) return iconId;
  return static_cast<int32_t>(static_cast<uint32_t>(iconId) + kAdd[size]);
}

// A page is the same page when id and kind agree and, for user files, the name too, whatever its
// case. Kind 0 never matches, so each such row in addPages() makes a page of its own.
tTWEXiconPages::page* tTWEXiconPages::findPage(int32_t id, int16_t kind, const std::string& name) {
  if (kind == 0) return nullptr;
  for (auto& p : mPages)
    if (p->id == id && p->kind == kind && (kind != kKindUserFile || lower(p->name) == lower(name))) return p.get();
  return nullptr;
}

// Fills a new page or refills an existing one in place, so pointers held by forms and references
// stay valid across a reload.
void tTWEXiconPages::load(page& p, lsttype* lookup, const std::vector<uint8_t>& picture) {
  // All entries are reset first; otherwise a lookup list shorter than the previous one, or none at
  // all, would leave old icons findable. Rows beyond kPositions are ignored.
  for (entry& e : p.entries) e = entry{};
  for (int32_t line = 1; lookup && line <= lookup->linecnt() && line <= kPositions; ++line) {
    entry& e = p.entries[static_cast<size_t>(line - 1)];
    e.id = wire::getlong(lookup, line, kEntryId);
    e.defaultSize = wire::getlong(lookup, line, kEntrySize);
    // Width is in the high half and height in the low half: 0x00200010 is 32 wide and 16 high.
    const uint32_t dims = static_cast<uint32_t>(wire::getlong(lookup, line, kEntryDimensions));
    e.width = static_cast<int16_t>(dims >> 16);
    e.height = static_cast<int16_t>(dims & 0xFFFF);
    e.flags = wire::getlong(lookup, line, kEntryFlags);
    const std::vector<uchar> spots = wire::bytes(lookup, line, kEntryHotSpots);
    // Either all four hot spots are stored or none: a value of any other length leaves the vector
    // empty, and makeCursor() relies on this.
    if (spots.size() == kHotSpotBytes)
      for (size_t i = 0; i < 4; ++i) e.hotSpots.push_back(static_cast<int32_t>(be32(spots.data() + 4 * i)));
  }
  // The page keeps its own copy, because the marker replacement below writes into the bytes.
  p.picture = picture;
  // The picture's marker colours become the system's colours.
  if (p.flags & kFlagMarkers) GDIreplaceMarkerColours(p.picture.data(), static_cast<int32_t>(p.picture.size()));
  // A reloaded page is decoded again when next drawn.
  p.image.clear();
  p.decoded = false;
  p.bounds = pictureBounds(picture);
}

void tTWEXiconPages::addPages(lsttype* list) {
  // Rows are taken from last to first because new pages go in at the front: rows A, B added to a
  // list holding C give A, B, C. Should two rows name the same page, the earlier row is loaded
  // last and its contents stay. A null list does nothing.
  for (int32_t line = list ? list->linecnt() : 0; line >= 1; --line) {
    const int32_t id = wire::getlong(list, line, kPageId);
    const auto kind = static_cast<int16_t>(wire::getlong(list, line, kPageKind));
    const std::string name = kind == kKindUserFile ? wire::text(list, line, kPageName) : std::string();
    fldval lookupValue = wire::get(list, line, kPageLookup);
    lsttype* lookup = !lookupValue.isnull() && (lookupValue.gettype() == kList || lookupValue.gettype() == kRow)
                          ? lookupValue.getlist(0, 1, 0)
                          : nullptr;
    const std::vector<uchar> picture = wire::bytes(list, line, kPagePicture);
    page* p = findPage(id, kind, name);
    if (!p) {
      auto made = std::make_unique<page>();
      made->id = id;
      made->kind = kind;
      made->name = name;
      p = made.get();
      mPages.insert(mPages.begin(), std::move(made));
    }
    p->flags = static_cast<uint32_t>(wire::getlong(list, line, kPageFlags));
    load(*p, lookup, std::vector<uint8_t>(picture.begin(), picture.end()));
    // Set for reloaded pages too, so the next form also takes and counts a page that earlier forms
    // already hold.
    p->isNew = true;
  }
}

// Each new page goes to just one call: clearing isNew keeps later forms from taking it until it is
// loaded again. The caller must hand the returned pages to deleteForm() to give the counts back.
std::vector<tTWEXiconPages::page*> tTWEXiconPages::newForm() {
  std::vector<page*> taken;
  for (auto& p : mPages)
    if (p->isNew) {
      p->isNew = false;
      ++p->forms;
      taken.push_back(p.get());
    }
  return taken;
}

void tTWEXiconPages::remove(page* p) {
  mPages.erase(std::remove_if(mPages.begin(), mPages.end(), [&](const auto& q) { return q.get() == p; }), mPages.end());
}

// Gives back what newForm() counted. A page goes only when no form and no reference is left, so an
// icon still in use keeps its page after the form has closed.
void tTWEXiconPages::deleteForm(const std::vector<page*>& pages) {
  for (page* p : pages) {
    // The pointer is looked up among the live pages before it is dereferenced, as the page may
    // already have been removed.
    if (std::none_of(mPages.begin(), mPages.end(), [&](const auto& q) { return q.get() == p; })) continue;
    if (p->forms > 0) --p->forms;
    if (p->forms == 0 && p->references == 0) remove(p);
  }
}

// A hit counts one reference on the page, which the caller must return through release(). A miss
// gives an empty reference and counts nothing.
tTWEXiconPages::reference tTWEXiconPages::find(int32_t iconId) {
  reference r;
  // Size bits are dropped, so 0xA0000005 looks for icon 5. An id of 0 is turned away here.
  const int32_t want = iconId & kIdBits;
  if (want == 0) return r;
  // Kind comes before place in the list: all pages of kind 1 are searched before any of kind 2.
  // Within a kind the page nearest the front wins, which is where addPages() puts new ones.
  for (int16_t kind : kSearchOrder)
    for (auto& p : mPages) {
      if (p->kind != kind) continue;
      for (int32_t position = 0; position < kPositions; ++position) {
        const entry& e = p->entries[static_cast<size_t>(position)];
        if (e.id != want) continue;
        r = {p.get(), e.id, position, e.defaultSize, e.flags, e.width, e.height};
        ++p->references;
        return r;
      }
    }
  return r;
}

// The reference is emptied before anything else, so releasing it again has no effect. The page
// itself may be destroyed here.
void tTWEXiconPages::release(reference& r) {
  page* p = r.at;
  r = reference{};
  if (!p || std::none_of(mPages.begin(), mPages.end(), [&](const auto& q) { return q.get() == p; })) return;
  if (p->references > 0) --p->references;
  if (p->references == 0 && p->forms == 0) remove(p);
}

// Small cells are 16 pixels wide in the top band, large ones 32 wide in the same band from x = 320
// (after 20 small cells), and extra large ones 48 wide from y = 32. Edges are inclusive. A page
// flagged as whole is one single cell, whatever the position.
twexrect tTWEXiconPages::cell(const page& p, int32_t position, int32_t size) {
  twexrect r;
  if (p.flags & kFlagWhole) return p.bounds;
  switch (size) {
    case kSizeSmall:
      r = {16 * position, 0, 16 * position + 15, 15};
      break;
    case kSizeLarge:
      // Position 2 gives x 384 to 415 when the page also holds small cells, and 64 to 95 when it
      // doesn't, as the large cells then start at the left edge.
      r = {320 + 32 * position, 0, 320 + 32 * position + 31, 31};
      if (!(p.flags & kFlagSmall)) {
        r.left -= 320;
        r.right -= 320;
      }
      break;
    case kSizeExtraLarge:
      // Position 2 gives x 96 to 143 and y 32 to 79. The band moves up to y 0 to 47 only if the
      // page has neither small nor large cells above it.
      r = {48 * position, 32, 48 * position + 47, 79};
      if (!(p.flags & (kFlagSmall | kFlagLarge))) {
        r.top -= 32;
        r.bottom -= 32;
      }
      break;
    default: break;
  }
  return r;
}

twexrect tTWEXiconPages::rect(const reference& r, int32_t size) {
  if (!r.at) return twexrect{};
  if (r.at->flags & kFlagWhole) return r.at->bounds;
  // Measured at position 0, not at the reference's own position.
  return cell(*r.at, 0, size == kSizeDefault ? r.defaultSize : size);
}

// The size asked for is used only if the page's flags say it holds it; otherwise the icon's
// default size is taken. The table is indexed by size, so its order must follow the size
// constants.
int32_t tTWEXiconPages::drawnSize(const reference& r, int32_t size) {
  if (!r.at) return kSizeDefault;
  static const uint32_t kHolds[] = {0, kFlagSmall, kFlagLarge, kFlagExtraLarge};
  if (size >= kSizeSmall && size <= kSizeExtraLarge && (r.at->flags & kHolds[size])) return size;
  return r.defaultSize;
}

// Sets an icon of the given size in d: 1 aligns to the right or bottom, 2 centres, and anything
// else keeps the left or top edge. Centring 32 in a width of 100 from left = 10 gives 10 + 50 - 16
// = 44, with right = 75.
twexrect tTWEXiconPages::place(const twexrect& d, int32_t width, int32_t height, int32_t horizontal, int32_t vertical) {
  twexrect r = d;
  switch (horizontal) {
    case 1:
      r.left = d.right - width;
      r.right = d.right - 1;
      break;
    case 2:
      r.left = static_cast<int16_t>(d.left + d.width() / 2 - width / 2);
      r.right = r.left + width - 1;
      break;
    default: r.right = d.left + width - 1; break;
  }
  switch (vertical) {
    case 1:
      r.top = d.bottom - height;
      r.bottom = d.bottom - 1;
      break;
    case 2:
      r.top = static_cast<int16_t>(d.top + d.height() / 2 - height / 2);
      r.bottom = r.top + height - 1;
      break;
    default: r.bottom = d.top + height - 1; break;
  }
  return r;
}

uint32_t tTWEXiconPages::transparentColour(const reference& r) {
  // Both colours read the same with red and blue exchanged. cellPixels() depends on that, since it
  // compares them directly with words that hold red in the high byte.
  return r.at && (r.at->flags & kFlagGreenTransparent) ? 0x00CC00u : 0xFFFFFFu;
}

namespace {

// An icon drawn without its mask: bit 0 of its flags.
constexpr int32_t kIconNoMask = 0x1;
constexpr uint32_t kOpaque = 0xFF000000u, kColourBits = 0x00FFFFFFu;
// The system colour of the disabled look's shape (its shadow is white).
constexpr uint32_t kChiselShade = 16;
constexpr uint8_t kHalfAlpha = 128;

// The colour (0x00BBGGRR) of a premultiplied ARGB word.
uint32_t colourOf(uint32_t word) {
  const uint32_t a = word >> 24;
  if (a == 0) return 0;
  // Undoes the premultiplication: a part of 64 at alpha 128 becomes 64 * 255 / 128 = 127. The cap
  // holds back parts larger than their alpha, and alpha 0 has returned above, before the division.
  const auto part = [&](int shift) { return std::min<uint32_t>(255, ((word >> shift) & 0xFF) * 255 / a); };
  return part(16) | part(8) << 8 | part(0) << 16;
}

// A premultiplied ARGB word highlighted in a colour (the drawing layer's
// highlighting), its alpha kept.
uint32_t hilited(uint32_t word, uint32_t colour) {
  const uint32_t a = word >> 24;
  const uint32_t c = GDIhilitedColour(colourOf(word), colour);
  const auto part = [&](int shift) { return ((c >> shift) & 0xFF) * a / 255; };
  // The colour has red in its low byte and the word has it at bit 16, so the outer parts change
  // places on the way back.
  return a << 24 | part(0) << 16 | part(8) << 8 | part(16);
}

// A pixel of a cell that belongs to the icon: at least half opaque.
bool inMask(const tTWEXiconPages::cellImage& c, int32_t col, int32_t row) {
  return (c.pixels[static_cast<size_t>(row) * static_cast<size_t>(c.width) + static_cast<size_t>(col)] >> 24) >=
         kHalfAlpha;
}

void setRgb(cairo_t* cr, uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

// The disabled look of a cell: its dark shape (the drawing layer's
// silhouette rule: not the transparent colour, not light) in the shade
// colour over a white copy one pixel down and right.
void drawChiselled(cairo_t* cr, const std::vector<uint32_t>& pixels, int width, int height, uint32_t transparent,
                   double x, double y) {
  // Cairo asks for aligned rows, so an A8 row can be longer than the width; shape is therefore
  // indexed by stride, not by width.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  std::vector<unsigned char> shape(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const uint32_t word = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
      if ((word >> 24) >= kHalfAlpha && GDIchiselBlack(colourOf(word), transparent))
        shape[static_cast<size_t>(row) * static_cast<size_t>(stride) + static_cast<size_t>(col)] = 0xFF;
    }
  // The surface uses the memory of shape without copying it, so it has to be destroyed before
  // shape goes out of scope.
  cairo_surface_t* mask = cairo_image_surface_create_for_data(shape.data(), CAIRO_FORMAT_A8, width, height, stride);
  cairo_save(cr);
  setRgb(cr, 0xFFFFFF);
  // The white copy is painted first so that the shade covers it where the two overlap, leaving
  // white only along the lower right edges.
  cairo_mask_surface(cr, mask, x + 1, y + 1);
  setRgb(cr, GDIgetSysColor(kChiselShade) & kColourBits);
  cairo_mask_surface(cr, mask, x, y);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

// The page's picture as premultiplied ARGB words, once.
bool decode(tTWEXiconPages::page& p) {
  if (p.decoded) return !p.image.empty();
  // Set before the attempt, so a picture that can't be decoded isn't tried again at each draw;
  // load() clears it when new data arrive.
  p.decoded = true;
  return twexPictureWords(p.picture.data(), static_cast<int32_t>(p.picture.size()), p.image, p.imageWidth,
                          p.imageHeight);
}

}  // namespace

bool twexPictureWords(const uint8_t* data, int32_t length, std::vector<uint32_t>& words, int32_t& width,
                      int32_t& height) {
  words.clear();
  width = height = 0;
  HPIXMAP pm = data && length > 0 ? GDIpixmapOfPicture(data, length, false) : nullptr;
  if (!pm) return false;
  // Only 32-bit pixmaps are converted. Any other depth leaves words empty, and the function then
  // returns false with width and height 0.
  if (pm->depth == 32 && pm->width > 0 && pm->height > 0) {
    width = pm->width;
    height = pm->height;
    words.resize(static_cast<size_t>(pm->width) * static_cast<size_t>(pm->height));
    for (int32_t y = 0; y < pm->height; ++y)
      for (int32_t x = 0; x < pm->width; ++x) {
        const uint8_t* at = pm->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm->rowbytes) + 4 * x;
        uint32_t word = 0;
        // These two formats carry plain colour, which is premultiplied here: 200 at alpha 128
        // becomes 200 * 128 / 255 = 100. Pixels of other formats are taken over as they are.
        if (pm->format == kPixRGBA || pm->format == kPixBGRA) {
          const bool rgba = pm->format == kPixRGBA;
          const uint32_t a = at[3];
          const uint32_t r = rgba ? at[0] : at[2], g = at[1], b = rgba ? at[2] : at[0];
          word = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        } else {
          std::memcpy(&word, at, sizeof word);
        }
        words[static_cast<size_t>(y) * static_cast<size_t>(pm->width) + static_cast<size_t>(x)] = word;
      }
  }
  GDIdeleteBitmap(pm);
  if (words.empty()) width = height = 0;
  return !words.empty();
}

// The common step behind draw(), drawMask(), copyImage() and copyMask(): decodes the page if
// needed and cuts one cell out of it. The position is passed apart from the reference because the
// drawing methods shift it for a mode. On failure out is left untouched.
bool tTWEXiconPages::cellPixels(const reference& r, int32_t size, int32_t position, cellImage& out) {
  if (!r.at || !decode(*r.at)) return false;
  const page& p = *r.at;
  const twexrect c = cell(p, position, drawnSize(r, size));
  // A shifted position or a lookup row beyond the picture can put the cell outside the image; this
  // test keeps the indexing below within p.image. Right and bottom are inclusive, hence >=.
  if (c.width() <= 0 || c.height() <= 0 || c.left < 0 || c.top < 0 || c.right >= p.imageWidth ||
      c.bottom >= p.imageHeight)
    return false;
  const uint32_t transparent = transparentColour(r);
  const bool masked = !(r.flags & kIconNoMask);
  out.width = c.width();
  out.height = c.height();
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  for (int32_t row = 0; row < c.height(); ++row)
    for (int32_t col = 0; col < c.width(); ++col) {
      uint32_t word = p.image[static_cast<size_t>(c.top + row) * static_cast<size_t>(p.imageWidth) +
                              static_cast<size_t>(c.left + col)];
      // Only fully opaque pixels of exactly the transparent colour are cleared; partly transparent
      // ones keep their own alpha.
      if (masked && (word & kOpaque) == kOpaque && (word & kColourBits) == transparent) word = 0;
      out.pixels[static_cast<size_t>(row) * static_cast<size_t>(out.width) + static_cast<size_t>(col)] = word;
    }
  return true;
}

bool tTWEXiconPages::draw(cairo_t* cr, const reference& r, int32_t size, double x, double y, bool disabled,
                          int32_t mode, uint32_t tint) {
  if (!cr || !r.at) return false;
  // On pages with modes, an icon's variants lie in the positions following its own. Enabled, modes
  // 1 to 3 move on by that many. Disabled, mode 0 moves by 2 and mode 1 by 4, so an icon at
  // position 5 in mode 1 is taken from position 9.
  int32_t position = r.position;
  if (r.at->flags & kFlagModes) {
    constexpr int32_t kLastMode = 3;
    if (!disabled) {
      if (mode >= 1 && mode <= kLastMode) position += mode;
    } else if (mode == 0 || mode == 1) {
      // The disabled variants carry their own look.
      position += mode == 0 ? 2 : 4;
      disabled = false;
    } else if (mode <= kLastMode) {
      // Modes 2 and 3 have no disabled variant of their own, so disabled stays set and the
      // chiselled look is drawn from the mode's cell.
      position += mode;
    }
  }
  cellImage c;
  if (!cellPixels(r, size, position, c)) return false;
  // The chiselled look returns before the tint is applied, so a disabled icon isn't highlighted.
  if (disabled) {
    drawChiselled(cr, c.pixels, c.width, c.height, transparentColour(r), x, y);
    return true;
  }
  if (tint != kNoTint)
    for (uint32_t& word : c.pixels)
      if (word) word = hilited(word, tint);
  // (Rows of 32-bit pixels are already aligned as Cairo wants them.)
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(c.pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, c.width, c.height,
                                                           c.width * static_cast<int>(sizeof(uint32_t)));
  cairo_save(cr);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  // Restoring also drops the surface as the context's source, so nothing refers to c.pixels when
  // it is freed on return.
  cairo_restore(cr);
  cairo_surface_destroy(s);
  return true;
}

// Modes shift the position as for an enabled icon in draw(). The whole cell is painted, including
// the white around the icon.
bool tTWEXiconPages::drawMask(cairo_t* cr, const reference& r, int32_t size, double x, double y, int32_t mode) {
  int32_t position = r.position;
  if (r.at && (r.at->flags & kFlagModes) && mode >= 1 && mode <= 3) position += mode;
  cellImage c;
  if (!cr || !cellPixels(r, size, position, c)) return false;
  // The mask as a one-bit bitmap draws: black where the icon is, white
  // around it.
  cairo_save(cr);
  for (int32_t row = 0; row < c.height; ++row)
    for (int32_t col = 0; col < c.width; ++col) {
      const bool set = inMask(c, col, row);
      cairo_set_source_rgb(cr, set ? 0 : 1, set ? 0 : 1, set ? 0 : 1);
      cairo_rectangle(cr, x + col, y + row, 1, 1);
      cairo_fill(cr);
    }
  cairo_restore(cr);
  return true;
}

// The result has no soft edges: pixels at least half opaque take the icon's full colour, the
// others the given one, without blending. The position is the reference's own, with no mode. The
// bitmap passes to the caller.
HPIXMAP tTWEXiconPages::copyImage(const reference& r, int32_t size, uint32_t colour) {
  cellImage c;
  if (!cellPixels(r, size, r.position, c)) return nullptr;
  HPIXMAP out = GDIcreateBitmap(c.width, c.height, 32);
  if (!out) return nullptr;
  // The colour, with the icon over it.
  for (int32_t row = 0; row < c.height; ++row)
    for (int32_t col = 0; col < c.width; ++col) {
      const uint32_t word = c.pixels[static_cast<size_t>(row) * static_cast<size_t>(c.width) + static_cast<size_t>(col)];
      GDIsetPixelColour(*out, col, row, inMask(c, col, row) ? colourOf(word) : colour & kColourBits);
    }
  return out;
}

// Uses the same half-opaque rule as copyImage(), so for the same reference and size the mask
// matches that image pixel for pixel.
HPIXMAP tTWEXiconPages::copyMask(const reference& r, int32_t size) {
  cellImage c;
  if (!cellPixels(r, size, r.position, c)) return nullptr;
  HPIXMAP out = GDIcreateBitmap(c.width, c.height, 1);
  if (!out) return nullptr;
  for (int32_t row = 0; row < c.height; ++row)
    for (int32_t col = 0; col < c.width; ++col) GDIsetMaskBit(*out, col, row, inMask(c, col, row));
  return out;
}

GDIcursor* tTWEXiconPages::makeCursor(int32_t cursorId) {
  constexpr uint32_t kBuiltInBits = 0x00FFFFFF;
  constexpr int32_t kCursorPositions = 4, kCursorBand = 32, kCursorSize = 16;
  // A colour screen takes each cursor's colour variant (1 of 0 to 3).
  constexpr int32_t kColourVariant = 1;
  // Tested before find(), so this early return has no reference to give back.
  if ((static_cast<uint32_t>(cursorId) & kBuiltInBits) == 0) return nullptr;
  reference r = find(cursorId);
  page* p = r.at;
  GDIcursor* made = nullptr;
  if (p && (p->flags & kFlagCursors) && decode(*p)) {
    // Only the first four entries are cursors here; an id found further on in the page falls back
    // to position 0.
    int32_t position = 0;
    for (int32_t i = 0; i < kCursorPositions; ++i)
      if (p->entries[static_cast<size_t>(i)].id == (cursorId & kIdBits)) position = i;
    // Each cursor has a band 32 pixels high, with its variants side by side at 16 pixels each:
    // position 2 is read from x 16 to 31 and y 64 to 79.
    const int32_t left = kColourVariant * kCursorSize, top = kCursorBand * position;
    if (left + kCursorSize <= p->imageWidth && top + kCursorSize <= p->imageHeight) {
      HBITMAP image = GDIcreateBitmap(kCursorSize, kCursorSize, 32);
      for (int32_t y = 0; y < kCursorSize; ++y)
        for (int32_t x = 0; x < kCursorSize; ++x) {
          const uint32_t word = p->image[static_cast<size_t>(top + y) * static_cast<size_t>(p->imageWidth) +
                                         static_cast<size_t>(left + x)];
          GDIsetPixelColour(*image, x, y, word & kColourBits);
        }
      HBITMAP mask = GDImakeMask(image, transparentColour(r));
      // A hot spot holds the vertical place in its high half.
      const std::vector<int32_t>& spots = p->entries[static_cast<size_t>(position)].hotSpots;
      qpoint hot{0, 0};
      // load() stores four hot spots or none, one for each colour variant. With none, a null hot
      // spot is passed on. 0x00030005 gives the point {3, 5}; the halves are signed 16-bit
      // numbers.
      if (spots.size() == static_cast<size_t>(kCursorPositions)) {
        const auto spot = static_cast<uint32_t>(spots[static_cast<size_t>(kColourVariant)]);
        hot = qpoint{static_cast<int16_t>(spot >> 16), static_cast<int16_t>(spot & 0xFFFF)};
      }
      made = GDIcreateCursor(spots.empty() ? nullptr : &hot, image, mask);
      GDIdeleteBitmap(mask);
      GDIdeleteBitmap(image);
    }
  }
  // Reached with or without a cursor made, so the reference from find() is always returned. It
  // must stay last, because the page and its image may be destroyed by it.
  release(r);
  return made;
}
