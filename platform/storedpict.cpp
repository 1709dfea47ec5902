// Stored pictures: bounds, decoding into pixmaps (kind 0 rows, kind 5
// colour tables and bottom-up rows, kind 10 PNG), drawing them into
// contexts placed or scaled, the framed box of a classic vector picture,
// and the pictures made of pixmaps.

#include "platform/storedpict.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/fontcache.h"
#include "platform/pixdraw.h"
#include "platform/pngglue.h"
#include "platform/textdraw.h"

// Turns picture bytes into 32-bit pixmaps and pixmaps back into picture bytes. GDIpictKind reads
// the kind from byte 1 of the 16-byte header, and GDIdecodePicture hands the bytes to the decoder
// for that kind; drawing, measuring and the conversions build on that result and free the pixmap
// afterwards. Stored bounds have an exclusive right and bottom, while the qrects used here are
// inclusive, so sizes change by one between them. Decoding a kind 10 picture may write into its
// bytes, so callers holding const data decode a copy. The two flags below are shared state:
// gStripAlpha acts in GDIdrawPicture, g256ColorPNG in GDIbitmapToColorShared.
bool gStripAlpha = false;
bool g256ColorPNG = false;

namespace {

// The cast to 16 bits keeps the sign, which bounds need: bytes FF FE give -2, where ube16 gives
// 65534.
int16_t be16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }
uint16_t ube16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// Keeps the low 16 bits of v, high byte first: 300 is stored as 01 2C. Callers hold v to what a
// 16-bit word can carry.
void putbe16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// 4 bytes of address, 2 of row bytes and 8 of bounds. With the 16-byte header before them, row
// bytes lie at offset 20, bounds at 22 and the pixels at 30.
constexpr int kMonoRecord = 14;  // row bytes and bounds after the address
constexpr int kMonoPixels = 30;
constexpr int kPictFrame = 10;   // a classic picture's size and frame
constexpr int32_t kTableHead = 8;
constexpr int64_t kMaxRunGain = 64;      // 128 bytes of a run for its 2
// Deflate's best case is a 258-byte match coded in 2 bits, which is 1032 bytes out for one byte
// in.
constexpr int64_t kMaxDeflateGain = 1032;
// Room added to the deflate limit so that small images pass. With 100 bytes of PNG the limit is
// 100 * 1032 + 65536 = 168736 bytes: a 200 x 200 image (160000 bytes at 4 a pixel) passes and a
// 210 x 210 one (176400) is refused.
constexpr int64_t kPngSlack = 1 << 16;

// Bounds as stored (exclusive right and bottom): top, left, bottom, right.
struct sides {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};
sides readsides(const uint8_t* p) { return {be16(p), be16(p + 2), be16(p + 4), be16(p + 6)}; }

// The sink of PNG output into a byte vector.
class vectorsink : public pngsink {
 public:
  explicit vectorsink(std::vector<uint8_t>& v) : mOut(v) {}
  bool append(const uint8_t* bytes, size_t count) override {
    // Lengths of pictures are int32_t throughout, so output that would outgrow that range is
    // refused and not appended. Bytes go after whatever the vector already holds, which lets a
    // caller put the picture header there first. The vector must outlive the sink, which keeps a
    // reference.
    if (mOut.size() + count > static_cast<size_t>(INT32_MAX)) return false;
    mOut.insert(mOut.end(), bytes, bytes + count);
    return true;
  }

 private:
  std::vector<uint8_t>& mOut;
};

// Reads one-bit rows stored top row first, a set bit being black. The bounds and the size of the
// rows are checked before the pixmap is made, and out is set when the result is done.
pictdecode decodemono(const uint8_t* data, int32_t length, HPIXMAP& out) {
  if (length - kPictHeader < kMonoRecord) return pictdecode::nopicture;
  const int32_t rb = ube16(data + 20);
  const sides s = readsides(data + 22);
  if (s.width() <= 0 || s.height() <= 0) return pictdecode::nopicture;
  // The products are taken in 64 bits because 65535 row bytes times a height of up to 65535 would
  // overflow 32. The first test makes sure a row holds the full width, the second that the last
  // row ends inside the data.
  if (int64_t{rb} * 8 < s.width() || kMonoPixels + int64_t{rb} * s.height() > length) return pictdecode::nopicture;
  out = GDIcreateHPIXMAP(s.width(), s.height(), 32);
  if (!out) return pictdecode::failed;
  for (int32_t y = 0; y < s.height(); y++) {
    const uint8_t* row = data + kMonoPixels + static_cast<size_t>(y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < s.width(); x++) {
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and shifts it right
      // by 5.
      const bool black = (row[x >> 3] >> (7 - (x & 7))) & 1;
      GDIsetPixelColour(*out, x, y, black ? 0x000000 : 0xFFFFFF);
    }
  }
  return pictdecode::done;
}

// With owncolours the picture's own table gives the colours, otherwise the system table for its
// depth. GDIcolourHeader::read has already made sure that the pixel data ends inside length, so
// the work left here is to check that its rows match the bounds and the depth.
pictdecode decodecolour(const uint8_t* data, int32_t length, HPIXMAP& out, bool owncolours) {
  GDIcolourHeader pict;
  if (!pict.read(data, length)) return pictdecode::nopicture;
  const SharedColorPicture& pm = pict.pm;
  const int32_t w = pm.right - pm.left, h = pm.bottom - pm.top;
  const int32_t depth = pm.pixelSize;
  // The top two bits of the word are not part of the row length. ConvertHBITMAPToColShared refuses
  // rows above 0x3FFF for the same reason, since they would read back shorter than they were
  // written.
  const int32_t rb = pm.rowBytes & 0x3FFF;
  if (w <= 0 || h <= 0) return pictdecode::nopicture;
  // Kept apart from failed because DrawColShared reports such a picture as accepted. A depth that
  // is neither in this range nor 1, 2, 4 or 8, such as 3, is a failure.
  if (depth >= 16 && depth <= 32) return pictdecode::cannotdraw;  // deep ones are not drawn
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return pictdecode::failed;
  if (int64_t{rb} * 8 < int64_t{w} * depth) return pictdecode::failed;
  // The colour table: entries of value, red, green, blue (16-bit each)
  // after an 8-byte head; the high bytes are the colour.
  // Indexes past the table read as black.
  uint32_t table[256] = {};
  if (!owncolours) {
    const qColorTable& system = GDIgetMacColorTable(depth);
    for (size_t e = 0; e < system.entries.size(); e++) {
      const qColorEntry& c = system.entries[e];
      table[e] = c.red | (uint32_t{c.green} << 8) | (uint32_t{c.blue} << 16);
    }
  } else {
    constexpr int32_t kTable = kPictBody + kTableHead;
    int32_t entries = pm.ctSize >= kTableHead ? (pm.ctSize - kTableHead) / 8 : 0;
    if (kTable + int64_t{entries} * 8 > length) return pictdecode::nopicture;
    // The limit to 256 comes after the length test, so a longer table must still lie wholly inside
    // the data although its surplus entries are ignored. A ctSize of 2056 gives (2056 - 8) / 8 =
    // 256 entries.
    entries = std::min(entries, 256);
    for (int32_t e = 0; e < entries; e++) {
      const uint8_t* p = data + kTable + e * 8;
      table[e] = p[2] | (uint32_t{p[4]} << 8) | (uint32_t{p[6]} << 16);
    }
  }
  const int64_t expected = int64_t{rb} * h;
  if (expected > INT32_MAX) return pictdecode::failed;
  // A run repeats one byte at most 128 times: a stream that claims more
  // than that is refused before anything is allocated for it.
  if (pm.compressed == 1 && expected > int64_t{pict.length} * kMaxRunGain) return pictdecode::failed;
  std::vector<uint8_t> unpacked;
  const uint8_t* pixels = data + pict.pixels;
  if (pm.compressed == 1) {
    if (!GDIexpandRuns(pixels, pict.length, static_cast<int32_t>(expected), unpacked)) return pictdecode::failed;
    pixels = unpacked.data();
  } else if (pict.length < expected) {
    return pictdecode::failed;
  }
  out = GDIcreateHPIXMAP(w, h, 32);
  if (!out) return pictdecode::failed;
  for (int32_t y = 0; y < h; y++) {
    // The first stored row is the bottom row of the image.
    const uint8_t* row = pixels + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < w; x++) {
      const int32_t bit = x * depth;
      // Pixels are packed from the high bits down. At depth 2, x = 5 starts at bit 10: byte 1 is
      // shifted right by 8 - 2 - 2 = 4 and masked with 3. The result is at most 255, so it stays
      // inside the table at the depths allowed above.
      const int32_t index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      GDIsetPixelColour(*out, x, y, table[index]);
    }
  }
  return pictdecode::done;
}

// The pixmap takes the size of the record's bounds, not of the PNG, and the image may be smaller
// than that. The PNG is asked for its size first, with no pixmap given, and decoded once the
// checks have passed.
pictdecode decodepng(uint8_t* data, int32_t length, HPIXMAP& out, bool stripalpha) {
  if (length < kPictBody) return pictdecode::nopicture;
  uint8_t* record = data + kPictHeader;
  sides s = readsides(record + 6);
  const uint8_t* png = data + kPictBody;
  const size_t n = static_cast<size_t>(length - kPictBody);
  // Bounds of four zeros mean that the record has no size yet. It is taken from the PNG and
  // written into the caller's bytes, bottom at record offset 10 and right at 12, as signed words,
  // hence the 0x7FFF limit.
  if (s.top == 0 && s.left == 0 && s.bottom == 0 && s.right == 0) {
    int32_t w = 0, h = 0, d = 0;
    if (!gPngToHPIXMAP(png, n, nullptr, &w, &h, &d, stripalpha) || w > 0x7FFF || h > 0x7FFF) return pictdecode::failed;
    putbe16(record + 10, h);
    putbe16(record + 12, w);
    s = {0, 0, h, w};
  }
  if (s.width() <= 0 || s.height() <= 0) return pictdecode::nopicture;
  // The image must fit the record's bounds, and deflate gains at most
  // about a thousand to one: an image larger than its data could hold is
  // refused before its pixels are allocated.
  int32_t pw = 0, ph = 0, pd = 0;
  if (!gPngToHPIXMAP(png, n, nullptr, &pw, &ph, &pd, stripalpha) || pw > s.width() || ph > s.height() ||
      int64_t{s.width()} * s.height() * 4 > static_cast<int64_t>(n) * kMaxDeflateGain + kPngSlack)
    return pictdecode::failed;
  out = GDIcreateHPIXMAP(s.width(), s.height(), 32);
  if (!out) return pictdecode::failed;
  if (!gPngToHPIXMAP(png, n, out, nullptr, nullptr, nullptr, stripalpha)) {
    // The pixmap is freed here and out cleared, which keeps the rule callers rely on: a result
    // other than done leaves them nothing to free.
    GDIdeleteHPIXMAP(out);
    out = nullptr;
    return pictdecode::failed;
  }
  return pictdecode::done;
}

// The record of a shared picture of a pixmap's size: size 40, the bytes
// 204 and 16 and bounds 0, 0, height, width; the rest 0.
SharedColorPicture sharedrecord(const HPIXMAPstruct& pm) {
  SharedColorPicture rec{};
  rec.size = sizeof(SharedColorPicture);
  rec.marker1 = 204;
  rec.marker2 = 16;
  rec.bottom = static_cast<int16_t>(pm.height);
  rec.right = static_cast<int16_t>(pm.width);
  return rec;
}

// Where a picture of a size goes in rect: scaled to it, or at its own size
// placed by jst (1 right or bottom, 2 centred, else left or top); a
// picture larger than the rectangle keeps its size from the left or top.
qrect placement(const qrect& rect, int32_t w, int32_t h, int32_t jst, bool natural) {
  if (!natural) return rect;
  qrect r = rect;
  const auto place = [jst](int32_t& lo, int32_t& hi, int32_t size) {
    const int32_t room = hi - lo + 1;
    if (size < room) {
      if (jst == 1) lo += room - size;
      if (jst == 2) lo += (room - size) / 2;
    }
    hi = lo + size - 1;
  };
  place(r.left, r.right, w);
  place(r.top, r.bottom, h);
  return r;
}

// A decoded picture drawn into rect, clipped to it: scaled, or at its own
// size placed by jst.
void BlastBitsAcrossWorlds(HDCstruct* dc, HPIXMAP pm, const qrect& rect, int32_t jst, bool natural) {
  const qrect at = placement(rect, pm->width, pm->height, jst, natural);
  // A copy of the context's clip is put back after drawing. The working clip is the old one cut
  // down to rect, so drawing neither leaves rect nor escapes a clip the caller had set.
  const qrgn saved(dc->clip);
  qrgn clip(dc->clip);
  clip.intersect(rect);
  GDIsetClipRgn(dc, &clip);
  GDIdrawHPIXMAP(dc, pm, nullptr, &at, true);
  GDIsetClipRgn(dc, &saved);
}

// A framed box with a line of text, for what cannot be drawn here.
void framedbox(HDCstruct* dc, const qrect& r, const char* label) {
  HBRUSHstruct* white = GDIgetStockBrush(0);
  GDIsetTextColor(dc, 0xFFFFFF);
  GDIfillRect(dc, &r, white);
  HPENstruct* was = GDIselectObject(dc, GDIgetStockPen(0));
  GDIframeRect(dc, &r);
  const qrgn saved(dc->clip);
  GDIsetClipRect(dc, &r);
  GDIsetTextColor(dc, 0x000000);
  const qfnt small{9, xFONTinitialSpec().font, 0, 0, 0};
  HFONTstruct* f = GDIcreateDcFont(&small, 0, dc);
  HFONTstruct* oldfont = GDIselectObject(dc, f);
  GDIdrawText(dc, r.left + 3, r.top + 2, reinterpret_cast<const uchar*>(label), static_cast<int16_t>(std::strlen(label)),
              kJstLeft);
  // The old font goes back into the context before the temporary one is deleted, so that the
  // context is not left holding a deleted font.
  GDIselectObject(dc, oldfont);
  xFONTdeleteObject(f);
  GDIsetClipRgn(dc, &saved);
  GDIselectObject(dc, was);
}

}  // namespace

// The answer -1, for null data or fewer than 16 bytes, cannot be mistaken for a kind because kinds
// are single bytes. Callers use it as their null and length check before they touch the header.
int32_t GDIpictKind(const uint8_t* data, int32_t length) { return data && length >= kPictHeader ? data[1] : -1; }

void GDIpictGetBounds(const uint8_t* data, int32_t length, qrect& bounds) {
  bounds = qrect{};
  const int32_t body = length - kPictHeader;
  sides s;
  switch (GDIpictKind(data, length)) {
    case kPictKindMono:
      if (body < kMonoRecord) return;
      s = readsides(data + 22);
      break;
    case kPictKindPict:  // the picture frame after the 16-bit size
      if (body < kPictFrame) return;
      s = readsides(data + kPictHeader + 2);
      break;
    case kPictKindColour:
    case kPictKindPng:
      GetSharedBounds(data, length, bounds);
      return;
    default:
      return;
  }
  // Stored edges become inclusive ones: a stored bottom of 100 and right of 50 become 99 and 49.
  bounds = qrect{s.top, s.left, s.bottom - 1, s.right - 1};
}

// Tests the length but not the kind, so the caller must know that a shared record follows the
// header.
void GetSharedBounds(const uint8_t* data, int32_t length, qrect& bounds) {
  bounds = qrect{};
  if (!data || length - kPictHeader < static_cast<int32_t>(sizeof(SharedColorPicture))) return;
  const sides s = readsides(data + kPictHeader + 6);
  bounds = qrect{s.top, s.left, s.bottom - 1, s.right - 1};
}

// When the result is done, out is a new pixmap that the caller must free with GDIdeleteHPIXMAP;
// otherwise it is null. The data must be writable because a kind 10 record without bounds is
// filled in.
pictdecode GDIdecodePicture(uint8_t* data, int32_t length, HPIXMAP& out, bool stripalpha, bool owncolours) {
  out = nullptr;
  switch (GDIpictKind(data, length)) {
    case kPictKindMono:
      return decodemono(data, length, out);
    case kPictKindPict:
      return pictdecode::cannotdraw;
    case kPictKindColour:
      return decodecolour(data, length, out, owncolours);
    case kPictKindPng:
      return decodepng(data, length, out, stripalpha);
    default:
      return pictdecode::nopicture;
  }
}

// Decodes in the caller's own bytes, not in a copy, so a kind 10 record without bounds has them
// afterwards. Other kinds than 5 and 10 give null.
HPIXMAP GDIHPIXMAPfromSharedPicture(uint8_t* data, int32_t length) {
  const int32_t kind = GDIpictKind(data, length);
  if (kind != kPictKindColour && kind != kPictKindPng) return nullptr;
  HPIXMAP out = nullptr;
  return GDIdecodePicture(data, length, out) == pictdecode::done ? out : nullptr;
}

// Accepts a bare PNG as well as a stored picture. The bare form is tried first by asking for its
// size alone; if that fails, the bytes are taken as a stored picture. The caller owns the pixmap
// returned.
HPIXMAP GDIpixmapOfPicture(const uint8_t* data, int32_t length, bool stripalpha) {
  if (data == nullptr || length <= 0) return nullptr;
  constexpr int32_t kDepth = 32;
  int32_t w = 0, h = 0, depth = 0;
  if (gPngToHPIXMAP(data, static_cast<size_t>(length), nullptr, &w, &h, &depth, stripalpha)) {
    HPIXMAP pm = GDIcreateHPIXMAP(w, h, kDepth);
    if (pm && !gPngToHPIXMAP(data, static_cast<size_t>(length), pm, &w, &h, &depth, stripalpha)) {
      GDIdeleteHPIXMAP(pm);
      pm = nullptr;
    }
    return pm;
  }
  // Decoding may write a PNG's bounds into its record.
  std::vector<uint8_t> copy(data, data + length);
  HPIXMAP pm = nullptr;
  return GDIdecodePicture(copy.data(), length, pm, stripalpha) == pictdecode::done ? pm : nullptr;
}

qrect GDIpictureSize(const uint8_t* data, int32_t length) {
  constexpr qrect kNone{0, 0, -1, -1};
  if (data == nullptr || length <= 0) return kNone;
  int32_t w = 0, h = 0, depth = 0;
  if (gPngToHPIXMAP(data, static_cast<size_t>(length), nullptr, &w, &h, &depth, false)) return qrect{0, 0, h - 1, w - 1};
  qrect bounds{};
  GDIpictGetBounds(data, length, bounds);
  const bool none = bounds.top == 0 && bounds.left == 0 && bounds.bottom == 0 && bounds.right == 0;
  // The size is moved to the origin and stays inclusive: bounds 10, 20, 59, 119 (top, left,
  // bottom, right) give 0, 0, 49, 99.
  if (!none) return qrect{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left};
  // No bounds read (a kind 10 record may hold none): the decoded image's
  // size.
  HPIXMAP pm = GDIpixmapOfPicture(data, length, false);
  if (pm == nullptr) return kNone;
  const qrect size{0, 0, pm->height - 1, pm->width - 1};
  GDIdeleteHPIXMAP(pm);
  return size;
}

bool GDIisAlphaImage(const uint8_t* data, int32_t length) {
  if (GDIpictKind(data, length) != kPictKindPng || length < kPictBody) return false;
  int32_t w = 0, h = 0, depth = 0;
  return gPngToHPIXMAP(data + kPictBody, static_cast<size_t>(length - kPictBody), nullptr, &w, &h, &depth, false) &&
         depth == 32;
}

void GDIdrawPicture(HDCstruct* dc, const uint8_t* data, int32_t length, int32_t jst, const qrect* rect, bool natural,
                    bool owncolours) {
  if (!dc || !rect || GDIpictKind(data, length) < 0) return;
  HDCstruct* was = gCurHDC;
  // DrawColShared and drawmacpict take no context and draw into gCurHDC, so the port is switched
  // before they are called. The earlier context is put back at the end, if it is still valid by
  // then.
  GDIcheckPort(dc);
  const int32_t kind = data[1];
  if (kind == kPictKindPict) {
    drawmacpict(*rect, data + kPictHeader, length - kPictHeader, jst, natural);
  } else if (kind == kPictKindColour) {
    DrawColShared(*rect, data, length, jst, natural, owncolours);
  } else if (kind == kPictKindMono || kind == kPictKindPng) {
    // Decoding may store a PNG's bounds into its record: a copy is decoded.
    std::vector<uint8_t> copy(data, data + length);
    HPIXMAP pm = nullptr;
    if (GDIdecodePicture(copy.data(), length, pm, gStripAlpha) == pictdecode::done) {
      BlastBitsAcrossWorlds(dc, pm, *rect, jst, natural);
      GDIdeleteHPIXMAP(pm);
    }
  }
  if (was && GDIisValidDC(was)) GDIcheckPort(was);
}

// Returns 1 when the picture was drawn or is too deep to draw, and 0 when it could not be decoded.
// A negative length makes an empty copy, which has no kind and so gives 0.
int32_t DrawColShared(const qrect& dest, const uint8_t* data, int32_t length, int32_t jst, bool natural,
                      bool owncolours) {
  HDCstruct* dc = gCurHDC ? gCurHDC : GDIport();
  std::vector<uint8_t> copy(data, data + std::max(length, 0));
  HPIXMAP pm = nullptr;
  const pictdecode r = GDIdecodePicture(copy.data(), length, pm, false, owncolours);
  if (r == pictdecode::cannotdraw) return 1;  // 16 bits a pixel or more: accepted, not drawn
  if (r != pictdecode::done) return 0;
  BlastBitsAcrossWorlds(dc, pm, dest, jst, natural);
  GDIdeleteHPIXMAP(pm);
  return 1;
}

// Here pict is the classic picture itself, without the 16-byte header, so its frame starts at
// offset 2. No picture content is drawn, just a labelled box: at the frame's size when natural is
// set and the frame is not empty, otherwise over all of dest.
void drawmacpict(const qrect& dest, const uint8_t* pict, int32_t length, int32_t jst, bool natural) {
  HDCstruct* dc = gCurHDC ? gCurHDC : GDIport();
  qrect at = dest;
  if (natural && pict && length >= kPictFrame) {
    const sides s = readsides(pict + 2);
    if (s.width() > 0 && s.height() > 0) at = placement(dest, s.width(), s.height(), jst, true);
  }
  char label[64];
  const sides s = pict && length >= kPictFrame ? readsides(pict + 2) : sides{};
  std::snprintf(label, sizeof label, "PICT picture %d x %d", s.width(), s.height());
  const qrgn saved(dc->clip);
  qrgn clip(dc->clip);
  clip.intersect(dest);
  GDIsetClipRgn(dc, &clip);
  framedbox(dc, at, label);
  GDIsetClipRgn(dc, &saved);
}

// The return value says whether the frame is usable, and colour is a separate answer. A picture of
// 10 to 13 bytes can therefore be valid, but is not reported as colour.
bool ispictcolor(const uint8_t* pict, int32_t length, bool& colour) {
  colour = false;
  if (!pict || length < kPictFrame) return false;
  const sides s = readsides(pict + 2);
  if (s.width() <= 0 || s.height() <= 0) return false;
  // The version 2 opcode after the frame marks a colour picture.
  colour = length >= 14 && pict[10] == 0x00 && pict[11] == 0x11 && pict[12] == 0x02 && pict[13] == 0xFF;
  return true;
}

// Writes a kind 5 picture at 8 bits a pixel: header, record, colour table, then pixel data. When
// nearest is given it replaces the search in table, so its answers must be indexes into that same
// table.
bool ConvertHBITMAPToColShared(HPIXMAP pm, std::vector<uint8_t>& out, const qColorTable& table,
                               GDInearestProc nearest) {
  if (!GDIisRealBitmap(pm) || pm->width > 0x7FFF || pm->height > 0x7FFF || table.entries.empty()) return false;
  const int32_t entries = static_cast<int32_t>(std::min<size_t>(table.entries.size(), 256));
  const int32_t ctsize = kTableHead + 8 * entries;
  // Rows are padded to an even number of bytes: a width of 5 takes 6. With the limit below, the
  // widest pixmap that can be stored is 16382 pixels.
  const int32_t rb = (pm->width + 1) & ~1;
  if (rb > 0x3FFF) return false;
  // Rows bottom first, each pixel the table's nearest colour (neighbours
  // mostly share a colour: the last match is kept).
  std::vector<uint8_t> rows(static_cast<size_t>(rb) * static_cast<size_t>(pm->height), 0);
  uint32_t last = 0xFFFFFFFFu;
  uint8_t index = 0;
  for (int32_t y = 0; y < pm->height; y++) {
    uint8_t* row = rows.data() + static_cast<size_t>(pm->height - 1 - y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < pm->width; x++) {
      const uint32_t c = GDIpixelColour(*pm, x, y);
      if (c != last) {
        index = static_cast<uint8_t>(nearest ? nearest(c) : GDInearestIndex(table, c));
        last = c;
      }
      row[x] = index;
    }
  }
  std::vector<uint8_t> packed;
  const bool compressed = GDIcompressRuns(rows.data(), static_cast<int32_t>(rows.size()), packed);
  // Compression fails when it would not save space; the plain rows are then stored and the
  // record's compressed field stays 0, which decodecolour reads to choose its path.
  const std::vector<uint8_t>& body = compressed ? packed : rows;
  const int64_t total = int64_t{kPictBody} + ctsize + static_cast<int64_t>(body.size());
  if (total > INT32_MAX) return false;
  out.assign(static_cast<size_t>(total), 0);
  out[1] = kPictKindColour;
  SharedColorPicture rec = sharedrecord(*pm);
  rec.rowBytes = static_cast<uint16_t>(rb);
  rec.pixelSize = 8;
  rec.cmpCount = 1;
  rec.cmpSize = 8;
  rec.ctSize = static_cast<uint16_t>(ctsize);
  rec.pixLength = static_cast<uint32_t>(body.size());
  rec.compressed = compressed ? 1 : 0;
  SwapPixmap(rec);
  std::memcpy(out.data() + kPictHeader, &rec, sizeof rec);
  uint8_t* t = out.data() + kPictBody;
  // The table head holds the index of the last entry, 255 for 256 entries. decodecolour counts
  // entries from ctSize instead, so the two must agree.
  putbe16(t + 6, entries - 1);
  for (int32_t e = 0; e < entries; e++) {
    const qColorEntry& c = table.entries[static_cast<size_t>(e)];
    uint8_t* entry = t + kTableHead + 8 * e;
    // Each component as a word of its byte repeated: the same in either
    // byte order.
    const uint8_t parts[3] = {c.red, c.green, c.blue};
    for (int k = 0; k < 3; k++) entry[2 + 2 * k] = entry[3 + 2 * k] = parts[k];
  }
  std::memcpy(out.data() + kPictBody + ctsize, body.data(), body.size());
  return true;
}

bool GDIpixmapToColorShared(HPIXMAP pm, std::vector<uint8_t>& out, bool topng, const qColorTable& table,
                            GDInearestProc nearest) {
  if (!GDIisRealBitmap(pm) || pm->width > 0x7FFF || pm->height > 0x7FFF) return false;
  if (!topng) {
    if (pm->depth == 1) return false;
    return ConvertHBITMAPToColShared(pm, out, table, nearest);
  }
  // Pixmaps of 8 and 32 bits are encoded as they are; other depths go through a 32-bit copy, which
  // is freed below. The caller's pixmap must not be freed, hence the comparison of deep with pm.
  HPIXMAP deep = pm;
  if (pm->depth != 32 && pm->depth != 8) deep = GDIbitmapToPIXMAP(pm, 32);
  if (!deep) return false;
  out.assign(kPictBody, 0);
  out[1] = kPictKindPng;
  SharedColorPicture rec = sharedrecord(*pm);
  SwapPixmap(rec);
  std::memcpy(out.data() + kPictHeader, &rec, sizeof rec);
  // The PNG is appended behind the 56 bytes already in out. If encoding fails, out may hold a
  // partial picture, which is why callers here build into a vector of their own and hand it over
  // on success.
  vectorsink sink(out);
  const bool ok = gHPIXMAPToPng(deep, deep->width, deep->height, sink, false);
  if (deep != pm) GDIdeleteHPIXMAP(deep);
  return ok;
}

bool GDIbitmapToColorShared(HBITMAP b, std::vector<uint8_t>& out, bool topng, const qColorTable& table) {
  // The reduction to 256 colours concerns PNG output alone, since the colour form is matched to a
  // table anyway. The reduced pixmap belongs to this function and is freed whether or not encoding
  // succeeds.
  if (!topng || !g256ColorPNG) return GDIpixmapToColorShared(b, out, topng, table);
  HPIXMAP reduced = gTrueColorTo256(b);
  if (!reduced) return false;
  const bool ok = GDIpixmapToColorShared(reduced, out, true, table);
  GDIdeleteHPIXMAP(reduced);
  return ok;
}

// Puts an empty 16-byte header marked as a classic picture before the data; GDIconvToSysPict takes
// it off again. The vector is resized before the copy, so data must not point into out.
bool GDIconvToZemraPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out) {
  if (length < 0 || (length > 0 && !data)) return false;
  out.assign(static_cast<size_t>(length) + kPictHeader, 0);
  out[1] = kPictKindPict;
  if (length > 0) std::memcpy(out.data() + kPictHeader, data, static_cast<size_t>(length));
  return true;
}

bool GDIconvToSharedPict(std::vector<uint8_t>& picture, bool, bool topng) {
  const int32_t length = static_cast<int32_t>(picture.size());
  const int32_t kind = GDIpictKind(picture.data(), length);
  // A classic picture has no reader here, in either mode; a colour
  // picture becomes a PNG picture and a PNG picture a colour one.
  if (kind == kPictKindPict) return false;
  // The source must be of the opposite form: with topng a kind 5 picture, without it a kind 10
  // one. Alpha is stripped on the way to the colour form, and picture is replaced on success only.
  if (kind != (topng ? kPictKindColour : kPictKindPng)) return false;
  HPIXMAP pm = nullptr;
  std::vector<uint8_t> copy(picture);
  if (GDIdecodePicture(copy.data(), length, pm, !topng) != pictdecode::done) return false;
  std::vector<uint8_t> made;
  const bool ok = GDIbitmapToColorShared(pm, made, topng, GDIgetMacColorTable(8));
  GDIdeleteHPIXMAP(pm);
  if (ok) picture.swap(made);
  return ok;
}

bool GDIconvToSysPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out) {
  const int32_t kind = GDIpictKind(data, length);
  if (kind == kPictKindPict) {
    out.assign(data + kPictHeader, data + length);
    return true;
  }
  if (kind != kPictKindMono && kind != kPictKindColour && kind != kPictKindPng) return false;
  std::vector<uint8_t> copy(data, data + length);
  HPIXMAP pm = nullptr;
  if (GDIdecodePicture(copy.data(), length, pm) != pictdecode::done) return false;
  std::vector<uint8_t> png;
  const bool ok = GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8));
  GDIdeleteHPIXMAP(pm);
  // The first 56 bytes, header and record, are dropped, which leaves a bare PNG.
  if (ok) out.assign(png.begin() + kPictBody, png.end());
  return ok;
}

bool GDIconvFromSysPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out) {
  int32_t w = 0, h = 0, depth = 0;
  // This test admits bare PNG data alone. Without it GDIpixmapOfPicture would accept a stored
  // picture too.
  if (!data || length <= 0 || !gPngToHPIXMAP(data, static_cast<size_t>(length), nullptr, &w, &h, &depth, false))
    return false;
  HPIXMAP pm = GDIpixmapOfPicture(data, length, false);
  if (!pm) return false;
  std::vector<uint8_t> made;
  const bool ok = GDIpixmapToColorShared(pm, made, true, GDIgetMacColorTable(8));
  GDIdeleteHPIXMAP(pm);
  if (ok) out.swap(made);
  return ok;
}

bool GDIemptySysPict(int32_t width, int32_t height, std::vector<uint8_t>& out) {
  HBITMAP pm = GDIcreateBitmapEx(width, height, 32);
  if (!pm) return false;
  std::vector<uint8_t> made;
  const bool ok = GDIpixmapToColorShared(pm, made, true, GDIgetMacColorTable(8));
  GDIdeleteBitmap(pm);
  // As in GDIconvToSysPict, out receives the PNG without header and record, and keeps its old
  // content when encoding fails.
  if (ok) out.assign(made.begin() + kPictBody, made.end());
  return ok;
}

bool ColSharedToOSBitMap(const uint8_t* data, int32_t length, std::vector<uint8_t>& out) {
  return GDIpictKind(data, length) == kPictKindColour && GDIconvToSysPict(data, length, out);
}

bool ConverToColShared(std::vector<uint8_t>& picture, const qColorTable& table) {
  const int32_t length = static_cast<int32_t>(picture.size());
  const int32_t kind = GDIpictKind(picture.data(), length);
  if (kind != kPictKindMono && kind != kPictKindPng) return false;  // a classic picture has no reader here
  // Decoding works on a copy so that picture is unchanged if any step fails, even where a PNG's
  // bounds are filled in.
  std::vector<uint8_t> copy(picture);
  HPIXMAP pm = nullptr;
  if (GDIdecodePicture(copy.data(), length, pm) != pictdecode::done) return false;
  std::vector<uint8_t> made;
  const bool ok = ConvertHBITMAPToColShared(pm, made, table);
  GDIdeleteHPIXMAP(pm);
  if (ok) picture.swap(made);
  return ok;
}
