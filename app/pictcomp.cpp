// Run-length compression of picture pixel data, system colours in colour
// tables and the placing of a picture in a frame.

#include "app/pictcomp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fields/bobjmake.h"
#include "platform/gdicolor.h"
#include "platform/sharedpict.h"

namespace {

// Puts the n bytes of body in place of the picture's pixel data, resizing
// the picture's own block (holders of the handle keep seeing it), and writes
// the header (already changed by the caller) with the new pixel length.
bool replacepixels(handle& picture, colourpicture& pict, const uchar* body, int32_t n) {
  // pict.pixels is the offset of the pixel data, so everything before it, the header and colour
  // table, stays in place. The sum is made in 64 bits to catch a size beyond int32_t. body must
  // not point into the picture, whose block may be resized here; both callers pass a separate
  // vector.
  const int64_t total = static_cast<int64_t>(pict.pixels) + n;
  if (total > INT32_MAX || !picture.alloc(total)) return false;
  std::memcpy(picture.data() + pict.pixels, body, static_cast<size_t>(n));
  picture.setused(static_cast<int32_t>(total));
  pict.pm.pixLength = static_cast<uint32_t>(n);
  pict.write(picture);
  return true;
}

// A stream of bytes into a handle, its used length set.
bool intohandle(const std::vector<uint8_t>& bytes, int64_t room, handle& out) {
  // room is a minimum for the allocation alone; the used length is always the number of bytes
  // copied.
  if (!out.alloc(std::max<int64_t>(room, static_cast<int64_t>(bytes.size())))) return false;
  if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  out.setused(static_cast<int32_t>(bytes.size()));
  return true;
}

}  // namespace

bool colourpicture::read(const handle& picture) {
  return !picture.isnull() && GDIcolourHeader::read(picture.data(), picture.used());
}

void colourpicture::write(handle& picture) const { GDIcolourHeader::write(picture.data()); }

bool compressImage(const uchar* in, int32_t n, handle& out) {
  std::vector<uint8_t> stream;
  // out is not touched unless the compression succeeds.
  return GDIcompressRuns(in, n, stream) && intohandle(stream, 0, out);
}

bool uncompressImage(const uchar* in, int32_t inlength, int32_t expected, handle& out) {
  std::vector<uint8_t> bytes;
  // Allocates 100 bytes beyond the expected size; they are not counted in the used length.
  return GDIexpandRuns(in, inlength, expected, bytes) && intohandle(bytes, int64_t{expected} + 100, out);
}

bool compressImage(handle& picture) {
  colourpicture pict;
  if (!pict.read(picture) || pict.pm.compressed != 0) return false;
  std::vector<uint8_t> stream;
  if (!GDIcompressRuns(picture.data() + pict.pixels, pict.length, stream)) return false;
  // Changes the local copy of the header. The picture sees it when replacepixels writes it, after
  // the block has been resized, so a failed allocation leaves the old flag standing.
  pict.pm.compressed = 1;
  return replacepixels(picture, pict, stream.data(), static_cast<int32_t>(stream.size()));
}

bool uncompressImage(handle& picture) {
  colourpicture pict;
  if (!pict.read(picture) || pict.pm.compressed == 0 || pict.pm.bottom < 0) return false;
  // The decoded size comes from the header, not the stream: 32 bytes a row and a bottom of 16 make
  // 512 bytes.
  const int64_t expected = static_cast<int64_t>(pict.pm.rowBytes) * pict.pm.bottom;
  std::vector<uint8_t> pixels;
  if (!GDIexpandRuns(picture.data() + pict.pixels, pict.length, static_cast<int32_t>(expected), pixels)) return false;
  pict.pm.compressed = 0;
  return replacepixels(picture, pict, pixels.data(), static_cast<int32_t>(expected));
}

bool replaceWithSysColors(handle& picture) {
  return !picture.isnull() && GDIreplaceMarkerColours(picture.data(), picture.used());
}

bool GDIalignPicture(qrect& frame, const qrect& picture, int32_t alignment, bool scale, bool keepprop, bool keephor,
                     bool keepvert) {
  // Edges are inclusive, so these are one less than the pixel counts: a picture from 0 to 99 gives
  // 99. The scaling branch adds the 1 back for its ratios.
  const int32_t picwidth = picture.right - picture.left;
  const int32_t picheight = picture.bottom - picture.top;
  if (scale) {
    if (!keepprop) return false;
    const int32_t pw = picwidth + 1;
    const int32_t ph = picheight + 1;
    if (pw == 0 || ph == 0) return false;
    const double hratio = static_cast<double>(frame.right - frame.left + 1) / pw;
    const double vratio = static_cast<double>(frame.bottom - frame.top + 1) / ph;
    // The smaller ratio decides, and the other axis shrinks while left and top stay. A 200 by 100
    // frame at 0, 0 and a 100 by 100 picture give ratios 2 and 1, so right becomes 1 * 100 + 0 - 1
    // = 99. Equal ratios leave the frame alone.
    if (hratio < vratio) {
      frame.bottom = static_cast<int32_t>(hratio * ph + frame.top - 1.0);
    } else if (vratio < hratio) {
      frame.right = static_cast<int32_t>(vratio * pw + frame.left - 1.0);
    }
    return true;
  }
  if (!keephor) {
    // For a frame from 0 to 199 and a picture width of 99, centring gives left 50 and right
    // alignment gives 100. A picture wider than the frame makes the difference negative, so
    // centring moves left outwards. Other values keep the left edge.
    if ((alignment & 0x0F) == 1) {
      frame.left += ((frame.right - frame.left) - picwidth) / 2;
    } else if ((alignment & 0x0F) == 2) {
      frame.left = frame.right - picwidth;
    }
  }
  if (!keepvert) {
    // The same for the vertical position, from the next four bits: an alignment of 0x21 is centred
    // across and at the bottom.
    if ((alignment >> 4 & 0x0F) == 1) {
      frame.top += ((frame.bottom - frame.top) - picheight) / 2;
    } else if ((alignment >> 4 & 0x0F) == 2) {
      frame.top = frame.bottom - picheight;
    }
  }
  // Done last, from the final left and top. keephor and keepvert therefore preserve the position,
  // not the size.
  frame.right = frame.left + picwidth;
  frame.bottom = frame.top + picheight;
  return true;
}

namespace {

// Picture objects store their colour pictures compressed.
const bool kPictureCodecInstalled = [] {
  BOBJpictureCodec codec;
  // The casts choose the overloads that work on a whole picture in place; each name also has one
  // that takes bytes and a length.
  codec.compress = static_cast<bool (*)(handle&)>(compressImage);
  codec.uncompress = static_cast<bool (*)(handle&)>(uncompressImage);
  BOBJsetPictureCodec(codec);
  return true;
}();

}  // namespace
