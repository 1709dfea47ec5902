#pragma once
// Text: runs measured and drawn in a context's selected font (Pango lays
// them out, Cairo draws them at the pen's baseline), rotated runs, theme
// text, a line at a point, a text fitted into a box with an ellipsis, and
// the text engine, which draws one line of styled text: plain runs between
// escape sequences (byte 27 and a code 1 to 13) that change the colour,
// style and justification, place inline icons, pictures and bitmaps, jump
// to tab-stop columns, rotate text and move the pen.
//
// Text comes as bytes in the system's character set; a run becomes Unicode
// through its font's character map when it has one, else through the
// converter the value layer installs (Mac OS Roman until then).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fontcache.h"
#include "platform/gdi.h"

class tqappfile;

using qjst = int32_t;
inline constexpr qjst kJstLeft = 0, kJstRight = 1, kJstCentre = 2;

// The converter of text in the system's set to UTF-8.
using GDItextconverter = std::string (*)(const uchar* text, size_t length);
void GDIsetTextConverter(GDItextconverter converter);
// The UTF-8 of a run in a font (its map, else the converter).
std::string GDItextUtf8(const HFONTstruct* font, const uchar* text, size_t length);

// Runs in a font object: width (truncated) and drawing at a baseline.
int32_t xFONTutf8Width(HFONTstruct* font, std::string_view utf8);

// Runs in the context's selected font; drawing starts at the pen (its
// vertical the baseline) and moves it by the width.
int32_t xFONToscharTextWidth(HDCstruct* dc, const uchar* text, int16_t length);
void xFONToscharDrawText(HDCstruct* dc, const uchar* text, int16_t length);
int32_t xFONTtextWidth(HDCstruct* dc, const uchar* text, int16_t length);
int32_t xFONTcharWidth(HDCstruct* dc, uchar c);
int32_t xFONTtextWidth(HDCstruct* dc, const GDItextSpecStruct* spec, const uchar* text, int16_t length);
int32_t xFONTcharWidth(HDCstruct* dc, const GDItextSpecStruct* spec, uchar c);
// A run rotated by the selected font's rotation (which it then clears);
// false when the font has none.
bool GDIdrawRotatedText(HDCstruct* dc, const uchar* text, int16_t length);
// Theme text: mode bit 1 measures (the width the result), bit 2 draws.
int32_t GDIthemeText(HDCstruct* dc, const uchar* text, int16_t length, int32_t mode);
int32_t GDIthemeText(const GDItextSpecStruct* spec, const uchar* text, int16_t length, int32_t mode);
int32_t doTextWidthFast(HDCstruct* dc, const uchar* text, int16_t length);
void doDrawTextFast(HDCstruct* dc, const uchar* text, int16_t length);

// Measuring in a text spec (the scratch context), or in a context's font.
int32_t GDItextWidth(const uchar* text, int16_t length, const GDItextSpecStruct* spec);
inline int32_t GDItextWidthTS(const uchar* text, int16_t length, const GDItextSpecStruct* spec) {
  return GDItextWidth(text, length, spec);
}
int32_t GDIcharWidth(uchar c, const GDItextSpecStruct* spec);
int32_t GDItextWidth(HDCstruct* dc, const uchar* text, int16_t length);
int32_t GDIcharWidth(HDCstruct* dc, uchar c);
// Draws at the pen (in option-click mode the callback gets the run).
void GDIdrawText(HDCstruct* dc, const uchar* text, int16_t length);
// A line whose top is at top, placed left of, right of or centred on x.
void GDIdrawText(HDCstruct* dc, int32_t x, int32_t top, const uchar* text, int16_t length, qjst jst);
// Fits text into a box, cutting it and writing "..." (as much as the
// capacity holds); the box takes the text's width; draws when asked. The
// characters kept are the result; length receives the new length.
int16_t GDItextBox(HDCstruct* dc, qrect* box, uchar* text, int16_t* length, int16_t capacity, qjst jst, bool draw);

// A drawing request, packed on 2-byte boundaries as plug-ins build it.
#pragma pack(push, 2)
struct GDIdrawTextStruct {
  HDCstruct* context = nullptr;
  int32_t x = 0, y = 0;
  const uchar* text = nullptr;
  int16_t length = 0;
  GDItextSpecStruct* spec = nullptr;
  const int16_t* tabs = nullptr;
  int16_t count = 0;  // columns; negative: fit mode
  uchar flags = 0;    // 1 text-form escapes, 2 no ellipsis, 4 no column clipping
  tqappfile* library = nullptr;
  const uchar* coljst = nullptr;
  HDCstruct* fontcontext = nullptr;
  GDIdrawTextStruct() = default;
  GDIdrawTextStruct(HDCstruct* c, int32_t x0, int32_t y0, const uchar* t, int16_t n, GDItextSpecStruct* s,
                    tqappfile* lib)
      : context(c), x(x0), y(y0), text(t), length(n), spec(s), library(lib) {}
  GDIdrawTextStruct(HDCstruct* c, int32_t x0, int32_t y0, const uchar* t, int16_t n, GDItextSpecStruct* s,
                    const int16_t* tb, int16_t cnt, uchar fl, tqappfile* lib, const uchar* cj)
      : context(c), x(x0), y(y0), text(t), length(n), spec(s), tabs(tb), count(cnt), flags(fl), library(lib),
        coljst(cj) {}
};
#pragma pack(pop)
inline constexpr uchar kTextFormEscapes = 1, kTextNoEllipsis = 2, kTextNoColumnClip = 4;

// The state of a spec's lines between GDIstartText and GDIendText.
struct GDIprivDataBlock {
  uchar jstmode = 3;  // 3 left, 4 centre, 5 right
  bool clipchanged = false;
  bool drawing = true;
  qrgn savedclip;
  uint32_t colour = 0;
  qfnt spec;
  HFONTstruct* previous = nullptr;
  HFONTstruct* font = nullptr;
  uchar style = 0;
  qjst jst = 0;
  HDCstruct* context = nullptr;
  GDItextSpecStruct* textspec = nullptr;
  GDIdrawTextStruct* request = nullptr;
  HDCstruct* fontcontext = nullptr;
  GDIprivDataBlock* next = nullptr;

  static GDIprivDataBlock* getDataBlock(bool findonly, HDCstruct* dc, GDItextSpecStruct* spec,
                                        GDIdrawTextStruct* request, HDCstruct* fontdc);
  static void destroy(GDIprivDataBlock* b);
};

void GDIstartText(HDCstruct* dc, GDItextSpecStruct* spec, HDCstruct* fontdc = nullptr);
void GDIendText(HDCstruct* dc, GDItextSpecStruct* spec);
int32_t GDIdrawTextJst(GDIdrawTextStruct* request);
int32_t GDIdrawTextJstAlpha(GDIdrawTextStruct* request, bool skippictures, bool skiptext, uchar* alpha);
int32_t GDItextWidthJst(GDIdrawTextStruct* request);
bool GDIdrawTextEng(GDItextSpecStruct* spec, HDCstruct* dc, int32_t& x, int32_t& y, const uchar* text, int16_t length,
                    tqappfile* library, const int16_t* tabs, int16_t count, uchar flags, const uchar* coljst,
                    HDCstruct* fontdc, bool skippictures, bool skiptext, uchar* alpha);
// Items of a spec's state block: 0 colour, 1 style, 2 previous font, 3 the
// block's font, 4 font record, 5 justification mode.
void GDIprivTextInfo(GDItextSpecStruct* spec, GDIdrawTextStruct* request, int16_t item, const void* value,
                     void* old);
// The length of the escape at the start of text (0 when there is none).
int16_t GDIcalcJstEscLen(const uchar* text, int16_t length, bool textform);
// A highlighted background for text, and its colour.
void GDIhiliteTextStart(HDCstruct* dc, const qrect* r, uint32_t colour);
inline void GDIhiliteTextEnd() {}

// What the text engine's picture escapes draw through: the picture
// manager installs it (icons of a library's tables and the program's).
class GDIpictureDrawer {
 public:
  virtual ~GDIpictureDrawer() = default;
  // A 14 x 14 icon (escape 6) or a colour icon at rect; false when there
  // is none.
  virtual bool drawIcon(HDCstruct* dc, int32_t id, qrect& rect, bool fit, bool draw) = 0;
  // A picture at its own size at rect's top-left (hjst, vjst 0), or
  // centred in rect (2, 2); rect becomes its area unless keep.
  virtual void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                           tqappfile* library, uchar* alpha) = 0;
  // An icon in a state (0 normal, 1 selected, 2 pressed, 3 selected and
  // pressed), greyed for a disabled look, placed in rect by hjst and vjst
  // (0 left or top, 1 right or bottom, 2 centred). A drawer without
  // states draws the plain picture.
  virtual void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                             int32_t vjst, tqappfile* library) {
    (void)mode;
    (void)greyed;
    qrect r = rect;
    drawPicture(dc, id, r, hjst, vjst, true, true, library, nullptr);
  }
};
// Installs the drawer; answers the one installed before.
GDIpictureDrawer* GDIsetPictureDrawer(GDIpictureDrawer* drawer);
// A picture of the installed drawer at rect, or with draw false only its
// area measured, as drawPicture; false when no drawer is installed.
bool GDIdrawManagedPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                           tqappfile* library, uchar* alpha);
// An icon of the installed drawer in a state, greyed or not, as
// drawIconState; false when no drawer is installed.
bool GDIdrawManagedIcon(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                        int32_t vjst, tqappfile* library);
// A colour icon of the program's pictures (false when there is none).
bool GDIdrawIcon(HDCstruct* dc, int32_t id, qrect* rect, bool fit, bool draw);
// Bitmaps that escape 10 may name: a number in place of a pointer inside
// the text, so that text never carries an address. 0 for null.
int32_t GDIregisterTextBitmap(HBITMAP b);
void GDIunregisterTextBitmap(int32_t id);
