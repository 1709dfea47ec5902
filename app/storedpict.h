#pragma once
// Stored pictures as the picture manager and the picture callers read and
// write them: their bounds, their decoding into 32-bit pixmaps (kinds 0, 5
// and 10), PNG pictures made from pixmaps, and old-style platform pictures
// (kind 1), whose bytes are kept as they are and which this program cannot
// draw.
//
// Picture: a 16-byte header (byte 1 the kind), then the body. Kind 0: the
// pixel address (4 bytes), row bytes, bounds, rows of 1 bit a pixel. Kinds
// 5 and 10: the 40-byte shared picture record at 16, then a colour table
// and pixels (5) or PNG data (10) at 56. Every number big-endian.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/pixmap.h"
#include "platform/screen.h"

inline constexpr uint8_t kPictKindMono = 0;
inline constexpr uint8_t kPictKindPict = 1;

// The kind of a picture, or -1 for data shorter than its header.
int32_t GDIpictKind(const uchar* data, int32_t length);
// The bounds (inclusive right and bottom); all zero when there is no
// picture, the body is too short or the kind is not one of 0, 1, 5, 10.
void GDIpictGetBounds(const uchar* data, int32_t length, qrect& bounds);

// How decoding a picture went.
enum class pictdecode {
  done,
  nopicture,   // too short, a kind not listed, or a body that does not fit
  cannotdraw,  // an old platform picture: kept, never drawn
  failed,      // the body did not decode (bad PNG or pixel data)
};
// A picture of kind 0, 5 or 10 as a new 32-bit pixmap of its bounds' size
// (kind 10 in RGBA when its PNG has alpha and alpha is kept). A kind 10
// picture whose record holds no bounds takes the PNG's size, and the record
// (in data) is given those bounds.
pictdecode GDIdecodePicture(uchar* data, int32_t length, HPIXMAP& out, bool stripalpha = false);
// The same for kinds 5 and 10 only, null otherwise.
HPIXMAP GDIHPIXMAPfromSharedPicture(uchar* data, int32_t length);

// A picture of a pixmap, made in out, replacing what it held. With topng a
// kind 10 picture: the header, the record (size 40, bytes 204 and 16,
// bounds 0, 0, height, width) and the PNG (a pixmap that is not RGBA is
// encoded without alpha). Without, a kind 5 picture of 8 bits a pixel over
// the program's fixed palette, each pixel its nearest palette colour (the
// 256 entries as its colour table, rows of the width rounded up to even,
// not compressed). False when it cannot be made or encoded.
bool GDIpixmapToColorShared(HPIXMAP pm, handle& out, bool topng = true);
// True for a kind 10 picture whose PNG has an alpha channel.
bool GDIisAlphaImage(const uchar* data, int32_t length);
// Wraps the bytes of an old platform picture as a kind 1 picture (16 bytes
// longer). False when the handle cannot be made.
bool GDIconvToZemraPict(const uchar* data, int32_t length, handle& out);
