#pragma once
// Stored pictures: a 16-byte header whose byte 1 is the kind, then the
// body, every number big-endian. Kind 0 a monochrome bitmap (row bytes and
// bounds after a 4-byte address, rows of 1 bit a pixel); kind 1 a classic
// vector picture of the old platform (size, frame, opcodes), which has no
// counterpart here: its bytes are kept and passed through, and it draws as
// a framed box that says what it is; kind 5 the colour shared picture (the
// 40-byte record, a colour table, rows bottom row first, optionally
// run-length compressed); kind 10 a PNG picture (the record, then the PNG).
// Their bounds, decoding, drawing into contexts with justification or
// scaling, and the pictures made of pixmaps. Every reader checks lengths
// before it reads and never reads past the data it was given.

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/sharedpict.h"

inline constexpr uint8_t kPictKindMono = 0;
inline constexpr uint8_t kPictKindPict = 1;

// The kind of a picture, or -1 for data shorter than its header.
int32_t GDIpictKind(const uint8_t* data, int32_t length);
// The bounds (inclusive right and bottom); all zero when there is no
// picture, the body is too short or the kind is not one of 0, 1, 5, 10.
void GDIpictGetBounds(const uint8_t* data, int32_t length, qrect& bounds);
// The bounds of the shared picture record of a kind 5 or 10 picture.
void GetSharedBounds(const uint8_t* data, int32_t length, qrect& bounds);

// How decoding a picture went.
enum class pictdecode {
  done,
  nopicture,   // too short, a kind not listed, or a body that does not fit
  cannotdraw,  // a classic vector picture, or colour pictures of 16 bits or more
  failed,      // the body did not decode (bad PNG or pixel data)
};
// A picture of kind 0, 5 or 10 as a new 32-bit pixmap of its bounds' size
// (kind 10 in RGBA when its PNG has alpha and alpha is kept; kind 5 with
// its own colours, or the system table of its depth unless owncolours). A
// kind 10 picture whose record holds no bounds takes the PNG's size, and
// the record (in data) is given those bounds.
pictdecode GDIdecodePicture(uint8_t* data, int32_t length, HPIXMAP& out, bool stripalpha = false,
                            bool owncolours = true);
// The same for kinds 5 and 10 only, null otherwise.
HPIXMAP GDIHPIXMAPfromSharedPicture(uint8_t* data, int32_t length);
// A picture value as a new 32-bit pixmap: the bytes of a PNG as they are,
// else a stored picture of kind 0, 5 or 10, decoded from a copy so the
// data is left alone. Null when neither decodes.
HPIXMAP GDIpixmapOfPicture(const uint8_t* data, int32_t length, bool stripalpha);
// The size of that picture as bounds from (0, 0); (0, 0, -1, -1) when it
// is neither.
qrect GDIpictureSize(const uint8_t* data, int32_t length);
// True for a kind 10 picture whose PNG has an alpha channel.
bool GDIisAlphaImage(const uint8_t* data, int32_t length);
// Alpha removed when PNG pictures are drawn (off at start).
extern bool gStripAlpha;
// PNG pictures made of bitmaps reduced to 256 colours (callers set it
// around conversions that want that).
extern bool g256ColorPNG;

// Draws a picture into a context at rect: scaled to it, or with natural at
// its own size placed by jst (0 left and top, 1 right and bottom, 2
// centred; a picture larger than rect shows its top-left part).
void GDIdrawPicture(HDCstruct* dc, const uint8_t* data, int32_t length, int32_t jst, const qrect* rect, bool natural,
                    bool owncolours);
// A kind 5 picture drawn into the current context.
int32_t DrawColShared(const qrect& dest, const uint8_t* data, int32_t length, int32_t jst, bool natural,
                      bool owncolours);
// A classic vector picture: the framed box that stands for it.
void drawmacpict(const qrect& dest, const uint8_t* pict, int32_t length, int32_t jst, bool natural);
// Whether a classic picture's frame can be read (readable) and whether it
// is of the colour version.
bool ispictcolor(const uint8_t* pict, int32_t length, bool& colour);

// Pictures made of pixmaps, into out (replacing what it held). With topng a
// kind 10 picture (a pixmap that is not RGBA is encoded without alpha);
// without, a kind 5 picture of 8 bits a pixel over the given colour table
// (each pixel its nearest entry), rows bottom first, compressed when that
// makes it shorter. False when it cannot be made or encoded.
// nearest, when given, picks each colour's entry (else the nearest by
// distance).
using GDInearestProc = int32_t (*)(uint32_t colour);
bool GDIpixmapToColorShared(HPIXMAP pm, std::vector<uint8_t>& out, bool topng, const qColorTable& table,
                            GDInearestProc nearest = nullptr);
// As above; with topng and the 256-colour switch on, the image is first
// reduced to 256 colours.
bool GDIbitmapToColorShared(HBITMAP b, std::vector<uint8_t>& out, bool topng, const qColorTable& table);
bool ConvertHBITMAPToColShared(HPIXMAP pm, std::vector<uint8_t>& out, const qColorTable& table,
                               GDInearestProc nearest = nullptr);
// Wraps the bytes of a classic vector picture as a kind 1 picture.
bool GDIconvToZemraPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out);
// Converts a picture in place into the shared formats: with topng a kind 5
// picture into a PNG picture (kind 10), without a PNG picture into a kind
// 5 picture of 8 bits a pixel over the standard colour table (its alpha
// dropped). A classic picture has no reader here and is refused in both
// modes, as is every other kind; a refused picture keeps its bytes.
bool GDIconvToSharedPict(std::vector<uint8_t>& picture, bool force, bool topng);
// The platform's own picture of a stored one: for a classic picture its
// body as it is, for the others a PNG of the image.
bool GDIconvToSysPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out);
// The stored picture of a platform picture (a PNG): a kind 10 picture of
// its image, alpha kept. False for data that does not decode.
bool GDIconvFromSysPict(const uint8_t* data, int32_t length, std::vector<uint8_t>& out);
// The platform picture that stands for no picture: a transparent PNG of
// width x height.
bool GDIemptySysPict(int32_t width, int32_t height, std::vector<uint8_t>& out);
// A platform picture of a kind 5 picture (its PNG), and a kind 5 picture
// of a stored one (from a classic picture: refused).
bool ColSharedToOSBitMap(const uint8_t* data, int32_t length, std::vector<uint8_t>& out);
bool ConverToColShared(std::vector<uint8_t>& picture, const qColorTable& table);
