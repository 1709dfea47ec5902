// Measuring and drawing text runs through Pango into a context's Cairo
// context, the lines and boxes of text, and the text engine with its
// escapes and state blocks.

#include "platform/textdraw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/gdicolor.h"
#include "platform/ostext.h"
#include "platform/pixdraw.h"

// Colour escapes change the context's text colour. Nothing clears it yet;
// read by text drawing on the main thread.
static bool gTextColorSetting = true;

namespace {

std::string macRoman(const uchar* text, size_t n) { return ostext::macRomanToUtf8(text, n); }
// Never null: the setter puts macRoman back when it is given null, so the converter is called
// without a check.
GDItextconverter gConverter = macRoman;
// Null until a drawer is set, and each use tests for that. Nothing here deletes it, so it must
// stay alive while it is set.
GDIpictureDrawer* gPictures = nullptr;

constexpr uchar kEsc = 27, kTab = 9;
constexpr int16_t kEllipsisLen = 3;
const uchar kEllipsis[kEllipsisLen] = {'.', '.', '.'};

// Three bytes are enough because the code points come from a 16-bit font map. 0xE9 becomes C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void setLayoutText(HFONTstruct* f, std::string_view utf8) {
  pango_layout_set_text(f->layout, utf8.data(), static_cast<int>(utf8.size()));
}

// Measures whatever text the layout holds now. Pango units are divided down to whole pixels,
// dropping the fraction, and the result is kept within 0 to 32767 so that it fits a positive
// int16_t.
int32_t layoutWidth(HFONTstruct* f) {
  PangoRectangle logical;
  pango_layout_get_extents(f->layout, nullptr, &logical);
  return std::clamp(logical.width / PANGO_SCALE, 0, 32767);
}

void textSource(cairo_t* cr, uint32_t c) {
  // Red is in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Lays the run out in the font and shows it with its baseline at (h, v)
// in local coordinates, turned by angle degrees counter-clockwise.
void showRun(HDCstruct* dc, HFONTstruct* f, std::string_view utf8, double h, double v, double angle) {
  // The guard lives to the end of the function, over setting the text, changing the font options
  // and showing the layout, which all work on the font's one layout.
  const xFONTheld hold;
  dc->doCheckCGContext();
  cairo_t* cr = dc->cr;
  setLayoutText(f, utf8);
  if (!gAntiAlias) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
    // The options belong to the layout's Pango context and would outlast this run, so they are set
    // back at the end. Pango has to be told of each change through pango_layout_context_changed,
    // or it may go on using the layout it has cached.
    pango_cairo_context_set_font_options(pango_layout_get_context(f->layout), o);
    cairo_font_options_destroy(o);
    pango_layout_context_changed(f->layout);
  }
  const double baseline = pango_layout_get_baseline(f->layout) / double(PANGO_SCALE);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  textSource(cr, dc->textcolour);
  cairo_translate(cr, h, v);
  // With y pointing down, Cairo turns clockwise for a positive angle; the minus sign makes it
  // counter-clockwise.
  if (angle != 0) cairo_rotate(cr, -angle * M_PI / 180.0);
  // Pango shows a layout from its top left corner. Moving up by the baseline puts the baseline on
  // the translated origin, so a rotation also turns about the start of the baseline.
  cairo_move_to(cr, 0, -baseline);
  pango_cairo_show_layout(cr, f->layout);
  cairo_restore(cr);
  if (!gAntiAlias) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(f->layout), o);
    cairo_font_options_destroy(o);
    pango_layout_context_changed(f->layout);
  }
}

// Hands the run and its position to the registered click procedure in place of drawing it; with
// none registered nothing happens.
void capture(HDCstruct* dc, int32_t h, int32_t v, const uchar* text, int16_t length) {
  GDIoptionClickProc proc = nullptr;
  GDIgetOptionClick(&proc, nullptr);
  if (proc) proc(dc, h, v, text, length);
}

// Bitmaps escape 10 names, by number.
std::mutex gBitmapsLock;
// The table is built on first use. Callers hold gBitmapsLock while they touch it.
std::map<int32_t, HBITMAP>& textBitmaps() {
  static std::map<int32_t, HBITMAP> table;
  return table;
}
// Numbering starts at 1 because 0 is what a failed registration returns.
int32_t gNextBitmap = 1;

}  // namespace

void GDIsetTextConverter(GDItextconverter converter) { gConverter = converter ? converter : macRoman; }

// A font outside theme mode that has its own map turns each byte into the code point found there,
// so the map needs an entry for every byte value that can occur. Other text goes through the
// converter.
std::string GDItextUtf8(const HFONTstruct* font, const uchar* text, size_t length) {
  if (!text || length == 0) return {};
  if (font && font->thememode == 0) {
    if (const uint16_t* map = xFONTgetFontMap(font->font)) {
      std::string out;
      for (size_t i = 0; i < length; i++) appendUtf8(out, map[text[i]]);
      return out;
    }
  }
  return gConverter(text, length);
}

int32_t xFONTutf8Width(HFONTstruct* font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  const xFONTheld hold;
  setLayoutText(font, utf8);
  return layoutWidth(font);
}

int32_t xFONToscharTextWidth(HDCstruct* dc, const uchar* text, int16_t length) {
  if (length <= 0) return 0;
  HFONTstruct* f = xFONTofDC(dc);
  return xFONTutf8Width(f, GDItextUtf8(f, text, static_cast<size_t>(length)));
}

void xFONToscharDrawText(HDCstruct* dc, const uchar* text, int16_t length) {
  if (length <= 0) return;
  HFONTstruct* f = xFONTofDC(dc);
  const std::string utf8 = GDItextUtf8(f, text, static_cast<size_t>(length));
  showRun(dc, f, utf8, dc->penpos.h, dc->penpos.v, 0);
  const xFONTheld hold;
  // Measures the run that showRun left in the layout, so the text is not set a second time. Text
  // drawn next continues from the moved pen.
  dc->penpos.h += layoutWidth(f);
}

int32_t xFONTtextWidth(HDCstruct* dc, const uchar* text, int16_t length) { return xFONToscharTextWidth(dc, text, length); }
int32_t xFONTcharWidth(HDCstruct* dc, uchar c) { return xFONToscharTextWidth(dc, &c, 1); }

// Measures with a temporary font. The former font is selected again before the temporary one is
// deleted, so the context never keeps a deleted font.
int32_t xFONTtextWidth(HDCstruct* dc, const GDItextSpecStruct* spec, const uchar* text, int16_t length) {
  dc->pending |= kPendFont;
  HFONTstruct* f = GDIcreateFont(&spec->font, spec->style);
  HFONTstruct* was = GDIselectObject(dc, f);
  const int32_t w = xFONToscharTextWidth(dc, text, length);
  GDIselectObject(dc, was);
  xFONTdeleteObject(f);
  return w;
}

int32_t xFONTcharWidth(HDCstruct* dc, const GDItextSpecStruct* spec, uchar c) { return xFONTtextWidth(dc, spec, &c, 1); }

// Returns false when no rotation is waiting, and callers then draw the run straight. The rotation
// is cleared before drawing, so the next run is level unless it is set again. The pen does not
// move.
bool GDIdrawRotatedText(HDCstruct* dc, const uchar* text, int16_t length) {
  if (length < 1 || !dc->font || dc->font->rotation == 0) return false;
  HFONTstruct* f = dc->font;
  const int32_t angle = f->rotation;
  f->rotation = 0;  // one run only
  showRun(dc, f, GDItextUtf8(f, text, static_cast<size_t>(length)), dc->penpos.h, dc->penpos.v, angle);
  return true;
}

// The low four bits of mode choose the work: 1 measures and returns the width, 2 draws and returns
// 0, and other values do nothing.
int32_t GDIthemeText(HDCstruct* dc, const uchar* text, int16_t length, int32_t mode) {
  if (length < 1) return 0;
  if ((mode & 0x0F) == 1) return xFONToscharTextWidth(dc, text, length);
  if ((mode & 0x0F) != 2) return 0;
  if (GDIisOptionClick()) {
    capture(dc, dc->penpos.h, dc->penpos.v, text, length);
    return 0;
  }
  if (!GDIdrawRotatedText(dc, text, length)) xFONToscharDrawText(dc, text, length);
  return 0;
}

int32_t GDIthemeText(const GDItextSpecStruct* spec, const uchar* text, int16_t length, int32_t mode) {
  if (length < 1) return 0;
  const int32_t what = mode & 0x0F;
  if (what == 1) return xFONTtextWidth(GDIfontwidthport(), spec, text, length);
  if (what != 2) return 0;
  HDCstruct* dc = gCurHDC ? gCurHDC : GDIport();
  if (GDIisOptionClick()) {
    capture(GDIport(), dc->penpos.h, dc->penpos.v, text, length);
    return 0;
  }
  HFONTstruct* f = GDIcreateFont(&spec->font, spec->style);
  HFONTstruct* was = GDIselectObject(dc, f);
  // The spec's colour applies to this run only. The mask drops the top byte after the colour is
  // resolved, leaving the three colour bytes.
  const uint32_t colour = dc->textcolour;
  dc->textcolour = GDIresolveColor(spec->colour) & 0xFFFFFF;
  xFONToscharDrawText(dc, text, length);
  dc->textcolour = colour;
  GDIselectObject(dc, was);
  xFONTdeleteObject(f);
  return 0;
}

// Checks neither the port nor the current font, so callers do both beforehand. This saves
// repeating them when one line is measured many times.
int32_t doTextWidthFast(HDCstruct* dc, const uchar* text, int16_t length) {
  if (dc->thememode) return GDIthemeText(dc, text, length, dc->thememode | 1);
  return xFONToscharTextWidth(dc, text, length);
}

void doDrawTextFast(HDCstruct* dc, const uchar* text, int16_t length) {
  if (dc->thememode) {
    GDIthemeText(dc, text, length, dc->thememode | 2);
    return;
  }
  if (!GDIdrawRotatedText(dc, text, length)) xFONToscharDrawText(dc, text, length);
}

int32_t GDItextWidth(const uchar* text, int16_t length, const GDItextSpecStruct* spec) {
  if (!spec) return 0;
  if (spec->font.flags & kQfntTheme) return GDIthemeText(spec, text, length, 1);
  return xFONTtextWidth(GDIport(), spec, text, length);
}

int32_t GDIcharWidth(uchar c, const GDItextSpecStruct* spec) { return GDItextWidth(&c, 1, spec); }

int32_t GDItextWidth(HDCstruct* dc, const uchar* text, int16_t length) {
  GDIcheckPort(dc);
  xFONTselectCurFont(dc);
  if (dc->thememode) return GDIthemeText(dc, text, length, dc->thememode | 1);
  return xFONToscharTextWidth(dc, text, length);
}

int32_t GDIcharWidth(HDCstruct* dc, uchar c) { return GDItextWidth(dc, &c, 1); }

void GDIdrawText(HDCstruct* dc, const uchar* text, int16_t length) {
  GDIcheckPort(dc);
  xFONTselectCurFont(dc);
  if (GDIisOptionClick()) {
    capture(dc, dc->penpos.h, dc->penpos.v, text, length);
    return;
  }
  doDrawTextFast(dc, text, length);
}

// x is the left edge, the right edge or the centre, depending on jst. For x 100 and a width of 31,
// right gives 69 and centre gives 100 - 15 = 85. The width is measured only when it is needed.
void GDIdrawText(HDCstruct* dc, int32_t x, int32_t top, const uchar* text, int16_t length, qjst jst) {
  GDIcheckPort(dc);
  xFONTselectCurFont(dc);
  if (jst == kJstRight || jst == kJstCentre) {
    const int32_t w = doTextWidthFast(dc, text, length);
    x -= jst == kJstRight ? w : w >> 1;
  }
  if (GDIisOptionClick()) {
    capture(dc, x, top, text, length);
    return;
  }
  // Callers give the top of the line, but text is drawn from its baseline, so the ascent is added.
  GDImoveTo(dc, x, top + GDIfontPart(dc, kFontPartAscent));
  doDrawTextFast(dc, text, length);
}

// Shortens the text in place until it fits with an ellipsis, then narrows the box to the text.
// *length becomes the new length with dots, while the return value is how many of the original
// characters were kept.
int16_t GDItextBox(HDCstruct* dc, qrect* box, uchar* text, int16_t* length, int16_t capacity, qjst jst, bool draw) {
  // The box's right edge is inclusive: 10 to 19 is 10 wide.
  const int32_t W = box->right - box->left + 1;
  int16_t n = *length;
  int32_t w = GDItextWidth(dc, text, n);
  int16_t kept = n;
  if (w > W) {
    const int32_t e = GDItextWidth(dc, kEllipsis, kEllipsisLen);
    // Tries ever shorter beginnings and stops at the first that fits together with the dots. At
    // least one character is kept, even if that is still too wide.
    int16_t k = static_cast<int16_t>(n - 1);
    for (; k >= 2; k--) {
      const int32_t width = GDItextWidth(dc, text, k);
      w = e + width;
      if (w <= W) break;
    }
    if (k < 2) k = 1;
    kept = k;
    // The dots must not run past the caller's buffer. With 7 characters kept and a capacity of 8,
    // only one dot is written and the length becomes 8.
    const int16_t room = static_cast<int16_t>(std::clamp<int32_t>(capacity - k, 0, kEllipsisLen));
    for (int16_t i = 0; i < room; i++) text[k + i] = kEllipsis[i];
    n = static_cast<int16_t>(k + room);
  }
  if (jst == kJstRight) {
    box->left = box->right - w;
  } else if (jst == kJstCentre) {
    box->left += (W - w) / 2;
    box->right = box->left + w;
  } else {
    box->right = box->left + w;
  }
  if (draw) {
    // The old clip is copied before it is narrowed and put back after drawing. The clip reaches
    // one unit further left than the box.
    const qrgn saved(dc->clip);
    qrect clip = *box;
    clip.left -= 1;
    GDIsetClipRect(dc, &clip);
    GDIdrawText(dc, box->left, box->top, text, n, kJstLeft);
    GDIsetClipRgn(dc, &saved);
  }
  *length = n;
  return kept;
}

// ---- State blocks -------------------------------------------------------

namespace {
// Guards the links of the list. The fields of a block that was found are used after the lock is
// released.
std::recursive_mutex gBlocksLock;
GDIprivDataBlock* gDataBlocks = nullptr;

// The numbers match escapes 3, 4 and 5, which store their own code as the mode: left, centred and
// right.
uchar modeOfJst(qjst j) { return j == kJstRight ? 5 : j == kJstCentre ? 4 : 3; }
}  // namespace

// A block is matched by its spec or by its request; the context is not compared. Without a
// request, a null spec finds a block that was also made without a spec. If nothing matches,
// findonly returns null, and otherwise a new block goes to the head of the list, where it is found
// before older ones.
GDIprivDataBlock* GDIprivDataBlock::getDataBlock(bool findonly, HDCstruct* dc, GDItextSpecStruct* spec,
                                                 GDIdrawTextStruct* request, HDCstruct* fontdc) {
  std::lock_guard<std::recursive_mutex> hold(gBlocksLock);
  for (GDIprivDataBlock* b = gDataBlocks; b; b = b->next) {
    if ((spec && b->textspec == spec) || (request && b->request == request) || (!request && b->textspec == spec))
      return b;
  }
  if (findonly) return nullptr;
  auto* b = new GDIprivDataBlock;
  b->next = gDataBlocks;
  gDataBlocks = b;
  b->context = dc;
  b->textspec = spec;
  b->request = request;
  b->fontcontext = fontdc;
  if (spec) {
    b->spec = spec->font;
    b->style = spec->style;
    b->jst = spec->justification;
    b->colour = spec->colour;
  }
  b->font = GDIcreateDcFont(&b->spec, b->style, fontdc);
  // The font and clip in force at this moment are kept in the block, because destroy puts them
  // back.
  b->previous = GDIselectObject(dc, b->font);
  b->savedclip = dc->clip;
  b->jstmode = modeOfJst(b->jst);
  return b;
}

// Null is accepted, so ending text that was never started does nothing. The block leaves the list
// before it is taken apart. The clip is restored only if the engine changed it, and the former
// font is selected before the block's own font is deleted.
void GDIprivDataBlock::destroy(GDIprivDataBlock* b) {
  if (!b) return;
  {
    std::lock_guard<std::recursive_mutex> hold(gBlocksLock);
    for (GDIprivDataBlock** p = &gDataBlocks; *p; p = &(*p)->next) {
      if (*p == b) {
        *p = b->next;
        break;
      }
    }
  }
  if (b->clipchanged) GDIsetClipRgn(b->context, &b->savedclip);
  GDIselectObject(b->context, b->previous);
  xFONTdeleteObject(b->font);
  delete b;
}

// The block opened here stays until GDIendText with the same spec. Engine calls in between find it
// and carry its style, justification and clip on from one call to the next.
void GDIstartText(HDCstruct* dc, GDItextSpecStruct* spec, HDCstruct* fontdc) {
  GDIcheckPort(dc);
  GDIprivDataBlock::getDataBlock(false, dc, spec, nullptr, fontdc);
  if (spec) GDIsetTextColor(dc, spec->colour);
  xFONTselectCurFont(dc);
}

void GDIendText(HDCstruct*, GDItextSpecStruct* spec) {
  GDIprivDataBlock::destroy(GDIprivDataBlock::getDataBlock(true, nullptr, spec, nullptr, nullptr));
}

// The old value is written out before the new one is stored, so one call can do both; a null
// pointer skips its half. The item decides the type behind the pointers, and the caller must match
// it: a style is one uchar, a colour a uint32_t.
void GDIprivTextInfo(GDItextSpecStruct* spec, GDIdrawTextStruct* request, int16_t item, const void* value,
                     void* old) {
  GDIprivDataBlock* b = GDIprivDataBlock::getDataBlock(true, nullptr, spec, request, nullptr);
  if (!b) return;
  switch (item) {
    case 0:
      if (old) *static_cast<uint32_t*>(old) = b->colour;
      if (value) b->colour = *static_cast<const uint32_t*>(value);
      break;
    case 1:
      if (old) *static_cast<uchar*>(old) = b->style;
      if (value) b->style = *static_cast<const uchar*>(value);
      break;
    case 2:
      if (old) *static_cast<HFONTstruct**>(old) = b->previous;
      if (value) b->previous = *static_cast<HFONTstruct* const*>(value);
      break;
    case 3:
      if (old) *static_cast<HFONTstruct**>(old) = b->font;
      // From here on the block owns this font, and destroy will delete it. The font it replaces is
      // not deleted, and the new one is not selected into the context.
      if (value) b->font = *static_cast<HFONTstruct* const*>(value);
      break;
    case 4:
      if (old) *static_cast<qfnt*>(old) = b->spec;
      if (value) b->spec = *static_cast<const qfnt*>(value);
      break;
    case 5:
      if (old) *static_cast<uchar*>(old) = b->jstmode;
      if (value) b->jstmode = *static_cast<const uchar*>(value);
      break;
    default:
      break;
  }
}

// ---- The engine ---------------------------------------------------------

namespace {

// The operand widths of each code in raw form (code byte and escape not
// counted); 0 where the code takes none or is unknown.
constexpr int kRawOperands[14][2] = {
    {0, 0}, {4, 0}, {1, 0}, {4, 0}, {4, 0}, {4, 0}, {2, 4}, {2, 0}, {4, 0}, {4, 0}, {4, 0}, {2, 0}, {2, 2}, {4, 0},
};

struct scale {
  int32_t h = 72, v = 72;
  // Values are given at 72 to the inch. At a resolution of 300, S(36) is 150, and S(5) is 1500 /
  // 72 = 20, with the fraction dropped.
  int32_t S(int32_t x) const { return h == 72 ? x : x * h / 72; }
  int32_t T(int32_t y) const { return v == 72 ? y : y * v / 72; }
};

// Reads one operand; false when it is missing or malformed.
bool operand(const uchar* text, int16_t length, int16_t& pos, int width, bool textform, int64_t& value) {
  // In text form an operand is hexadecimal digits up to a '#', and width plays no part: "1A#"
  // gives 26 and leaves pos after the '#'. This value is not sign-extended here.
  if (textform) {
    int16_t end = pos;
    while (end < length && text[end] != '#') end++;
    if (end >= length) return false;
    const std::string digits(reinterpret_cast<const char*>(text + pos), static_cast<size_t>(end - pos));
    value = static_cast<int64_t>(std::strtoul(digits.c_str(), nullptr, 16));
    pos = static_cast<int16_t>(end + 1);
    return true;
  }
  if (pos + width > length) return false;
  // Raw operands have the low byte first. The two bytes FE FF make 0xFFFE, whose top bit is set,
  // so the result is -2. The sign test shifts by 8 * width - 1, so width must be at least 1, as it
  // is for each operand the engine reads.
  uint64_t v = 0;
  for (int i = 0; i < width; i++) v |= uint64_t{text[pos + i]} << (8 * i);
  // Sign-extended: positions, angles and moves may be negative.
  if (width < 8 && (v >> (8 * width - 1)) & 1) v |= ~uint64_t{0} << (8 * width);
  value = static_cast<int64_t>(v);
  pos = static_cast<int16_t>(pos + width);
  return true;
}

}  // namespace

// Splits the text into plain runs, tabs and escapes, and moves x along as each is handled. A run
// is measured, shortened if it must fit its column, justified, then drawn or captured. The result
// is false for a lone escape, an unknown code, a bad operand or a raw column jump without tabs,
// and whatever came before stays drawn. A line that runs out of columns while fitting ends with
// true. In both cases xio and yio receive the position reached.
bool GDIdrawTextEng(GDItextSpecStruct* spec, HDCstruct* dc, int32_t& xio, int32_t& yio, const uchar* text,
                    int16_t length, tqappfile* library, const int16_t* tabs, int16_t count, uchar flags,
                    const uchar* coljst, HDCstruct* fontdc, bool skippictures, bool skiptext, uchar* alpha) {
  GDIprivDataBlock* block = GDIprivDataBlock::getDataBlock(true, dc, spec, nullptr, fontdc);
  // A block made here is also destroyed here. One that GDIstartText opened is left alone, so its
  // state lasts into the next call.
  const bool madehere = block == nullptr;
  if (madehere) block = GDIprivDataBlock::getDataBlock(false, dc, spec, nullptr, fontdc);
  // Columns and absolute positions count from x0, not from the moving x. ytop keeps the line's
  // first top, as escape 12 can move y.
  const int32_t x0 = xio, ytop = yio;
  int32_t x = xio, y = yio;
  int32_t tile = -1, angle = 0, c = 0;
  scale sc{dc->hres, dc->vres};
  GDIcheckPort(dc);
  xFONTselectCurFont(dc);
  const int32_t A = GDIfontPart(dc, kFontPartAscent);
  const int16_t n = static_cast<int16_t>(std::abs(count));
  // A negative count asks for text to be fitted: runs too wide for their column get an ellipsis,
  // and the line ends after the last column. The tabs array needs one entry more than there are
  // columns, because tabs[c + 1] is the right edge of column c.
  const bool fit = count < 0;
  const bool textform = flags & kTextFormEscapes;
  bool ok = true;
  int16_t pos = 0;

  // Every return goes through here, or the caller would miss the new position and a block made
  // here would stay in the list.
  const auto finish = [&](bool result) {
    xio = x;
    yio = y;
    if (madehere) GDIprivDataBlock::destroy(block);
    return result;
  };
  // The clip of a column, or an empty one when its right is not past its
  // left.
  const auto clipTo = [&](int32_t left, int32_t right, int32_t top, bool emptyrule) {
    qrect r{top, left, top + sc.T(100), right};
    if (emptyrule && r.right <= r.left) r = qrect{0, -2, 1, -1};
    // Tells destroy to restore the clip, and keeps later runs from setting the starting column's
    // clip again.
    block->clipchanged = true;
    GDIsetClipRect(dc, &r);
  };
  // Measures from the current x, leaving a gap of 5 units before the next column. 32000 stands for
  // no right limit past the last column.
  const auto columnRight = [&](int32_t col) { return col >= n ? 32000 : x + sc.S(tabs[col + 1] - tabs[col] - 5); };
  // Tab positioning; false ends the line.
  const auto tabTo = [&]() {
    if (c < 0) return true;
    if (c >= n && fit) return false;
    if (flags & kTextNoColumnClip) return true;
    // Past the last column a tab just moves on by 8 units. Otherwise it goes to a fixed place: at
    // 72 to the inch with x0 10 and tabs 0, 72, 144, column 1 starts at 82 and is clipped at 10 +
    // 139 = 149.
    x = c >= n ? x + sc.S(8) : x0 + sc.S(tabs ? tabs[c] : 0);
    const int32_t right = c >= n ? 32000 : x0 + sc.S(tabs[c + 1] - 5);
    clipTo(x, right, y, true);
    return true;
  };

  while (pos < length) {
    int16_t end = pos;
    while (end < length && text[end] != kEsc && text[end] != kTab) end++;
    const int16_t k = static_cast<int16_t>(end - pos);
    if (k > 0) {
      const uchar* run = text + pos;
      // Text ahead of the first tab has had no column clip yet, so the one for the starting column
      // is set here.
      if (!block->clipchanged && tabs) {
        if (c >= n && fit) return finish(true);
        if (!(flags & kTextNoColumnClip)) clipTo(x, c >= n ? 32000 : columnRight(c), ytop, true);
      }
      // Escapes since the last run may have changed the font, and the fast text calls below do not
      // select it themselves.
      xFONTselectCurFont(dc);
      int32_t w = doTextWidthFast(dc, run, k);
      int16_t m = k;
      bool cut = false;
      if (fit && tabs && c < n && !(flags & kTextNoEllipsis)) {
        // The room is counted from where x stands now, so earlier runs in the same column use up
        // part of it.
        const auto a = static_cast<int16_t>(sc.S(tabs[c + 1] - 5) - (x - x0));
        if (w > a) {
          cut = true;
          const int32_t e = doTextWidthFast(dc, kEllipsis, kEllipsisLen);
          if (a < e) {
            m = 1;
          } else {
            // Halves the range to find the longest beginning that fits with the dots. With 10
            // characters of 10 units, dots of 30 and room for 75, mid goes 5, 2, 4, 5, 5 and stops
            // at the repeat. The last width measured, 80, is too wide, so m becomes 4, whose width
            // is 70.
            int32_t lo = 0, hi = k, previous = -1, mid = 0, last = 0;
            for (;;) {
              mid = (lo + hi) / 2;
              if (mid == previous) break;
              last = doTextWidthFast(dc, run, static_cast<int16_t>(mid)) + e;
              if (last > a)
                hi = mid;
              else
                lo = mid + 1;
              previous = mid;
            }
            m = static_cast<int16_t>(last > a ? mid - 1 : mid);
            if (m <= 0) m = 1;
          }
          w = doTextWidthFast(dc, run, m) + e;
        }
      }
      int32_t j = 0;
      if (coljst && c < n) {
        // A column value of 15 takes the justification from the block. 1 ends the run at the
        // column's right edge less the gap, and 2 centres it: for tabs 0 and 100 and a width of
        // 40, x is 30 - 3 = 27. With 14 the run still takes up its width but is not drawn.
        j = coljst[c] == 15 ? block->jst : coljst[c];
        if (j == 1) x = x0 + sc.S(tabs[c + 1] - 5) - w;
        if (j == 2) x = x0 + sc.S(tabs[c]) + (sc.S(tabs[c + 1]) - sc.S(tabs[c]) - w) / 2 - sc.S(3);
      } else {
        // Without column justification, x is an anchor: at 200, a run of 50 starts at 175 when
        // centred and at 150 when right-justified.
        if (block->jstmode == 4) x -= w / 2;
        if (block->jstmode == 5) x -= w;
      }
      if (GDIisOptionClick()) {
        // The procedure gets the full run, not the shortened one, and x still moves on as if it
        // had been drawn.
        capture(dc, x, y, run, k);
      } else {
        int32_t dy = 0;
        // Turned text needs room by its height instead of its length. At -270, x moves by the font
        // height before drawing and no further afterwards. At -90 the start is lowered by the
        // run's width, because the text climbs from there.
        if (angle == -270) {
          w = GDIfontPart(dc, kFontPartHeight);
          x += w;
          w = 0;
        } else if (angle == -90) {
          dy = w;
          w = GDIfontPart(dc, kFontPartHeight);
        }
        GDImoveTo(dc, x, y + A + dy);
        if (!skiptext && block->drawing && j != 14) {
          doDrawTextFast(dc, run, m);
          if (cut) doDrawTextFast(dc, kEllipsis, kEllipsisLen);
        }
      }
      x += w;
      // Goes past the whole run, including characters the ellipsis replaced, so the next separator
      // is still found.
      pos = end;
      if (pos >= length) return finish(true);
    }
    // The separator.
    if (text[pos] == kTab) {
      pos++;
      c++;
      if (!tabTo()) return finish(true);
      continue;
    }
    if (pos + 1 >= length) return finish(false);
    const uchar code = text[pos + 1];
    pos = static_cast<int16_t>(pos + 2);
    // This also keeps the code within the 14 rows of the operand table.
    if (code < 1 || code > 13) return finish(false);
    int64_t v1 = 0, v2 = 0;
    if (!operand(text, length, pos, kRawOperands[code][0], textform, v1)) return finish(false);
    // Only escape 12 has two operands in both forms. Escape 6 has its position as a second operand
    // in raw form only; in text form the icon goes at the current x.
    const bool second = (code == 6 && !textform) || code == 12;
    if (second && !operand(text, length, pos, kRawOperands[code][1], textform, v2)) return finish(false);
    switch (code) {
      case 1:
        // The setting decides only whether the context's colour changes; the block records the
        // colour either way.
        if (gTextColorSetting) GDIsetTextColor(dc, static_cast<uint32_t>(v1));
        block->colour = static_cast<uint32_t>(v1);
        break;
      case 2: {
        // The block's font must be out of the context before it is deleted. Selecting the new font
        // hands back the former one again, so previous stays right for destroy.
        GDIselectObject(dc, block->previous);
        xFONTdeleteObject(block->font);
        block->style = static_cast<uchar>(v1);
        block->font = GDIcreateDcFont(&block->spec, block->style, block->fontcontext);
        block->previous = GDIselectObject(dc, block->font);
        break;
      }
      case 3:
      case 4:
      case 5:
        block->jstmode = code;
        // The position counts from the line's start, not from x, and the new mode decides how the
        // runs that follow lie around it.
        x = x0 + sc.S(static_cast<int32_t>(v1));
        break;
      case 6: {
        if (!textform) x = x0 + sc.S(static_cast<int32_t>(v2));
        qrect r{y - 1, x, y + 13, x + 14};
        // The icon moves x on by 14 and clears alpha even when pictures are skipped, so measuring
        // and drawing agree.
        if (!skippictures) GDIdrawIcon(dc, static_cast<int32_t>(v1), &r, false, block->drawing);
        if (alpha) *alpha = 0;
        x += 14;
        break;
      }
      case 7:
        if (!textform && !tabs) return finish(false);
        c = static_cast<int32_t>(v1);
        if (!tabTo()) return finish(true);
        break;
      case 8:
      case 9:
      case 10: {
        // A picture can be the first thing in a column, so it sets the starting clip as a run
        // does. For escape 8 with a count, the clip starts one unit higher, as its rectangle does.
        if (!block->clipchanged && tabs) {
          if (c >= n && fit) return finish(true);
          if (!(flags & kTextNoColumnClip))
            clipTo(x, c >= n ? 32000 : columnRight(c), code == 8 && count != 0 ? ytop - 1 : ytop, false);
        }
        qrect r;
        if (code == 8) {
          // The rectangle starts without any extent, and x is later taken from its right edge.
          // With no drawer set, x moves on by just S(1).
          r = qrect{count != 0 ? y - 1 : y, x, count != 0 ? y - 1 : y, x};
          if (gPictures)
            gPictures->drawPicture(dc, static_cast<int32_t>(v1), r, 0, 0, false, block->drawing, library, alpha);
        } else {
          // Rounds the font height up to an even number, 13 to 14, and centres a 32-unit cell on
          // it: at 72 to the inch the top is y + (14 - 32) / 2 = y - 9.
          const int32_t h = (GDIfontPart(dc, kFontPartHeight) + 1) & ~1;
          r.left = x;
          r.right = x + sc.S(31);
          r.top = y + (h - sc.T(32)) / 2;
          r.bottom = r.top + sc.T(31);
          if (code == 9) {
            if (gPictures)
              gPictures->drawPicture(dc, static_cast<int32_t>(v1), r, 2, 2, !(flags & kTextNoColumnClip),
                                     block->drawing, library, alpha);
          } else if (block->drawing) {
            HBITMAP b = nullptr;
            {
              // The lock covers only the lookup and is released before the bitmap is drawn.
              std::lock_guard<std::mutex> hold(gBitmapsLock);
              auto it = textBitmaps().find(static_cast<int32_t>(v1));
              if (it != textBitmaps().end()) b = it->second;
            }
            qrect src{0, 0, sc.T(15), sc.S(15)};
            if (tile != -1) {
              // The high half of tile is the row and the low half the column, in cells of 16:
              // 0x00010002 takes top 16, left 32, bottom 31, right 47, edges included.
              const int32_t row = tile >> 16, col = tile & 0xFFFF;
              src = qrect{row * 16, col * 16, row * 16 + 15, col * 16 + 15};
            }
            qrect dst = r;
            // Centres the 16-unit bitmap in the 32-unit cell, 8 units in from each side at 72 to
            // the inch.
            dst.left += (dst.right - dst.left + 1 - sc.S(16)) / 2;
            dst.top += (dst.bottom - dst.top + 1 - sc.T(16)) / 2;
            dst.right = dst.left + sc.S(15);
            dst.bottom = dst.top + sc.T(15);
            if (b && !skippictures) GDIdrawBitmap(dc, b, nullptr, &src, &dst, true);
          }
          // A tile choice serves one bitmap only; the next escape 10 starts again from the top
          // left cell.
          if (code == 10) tile = -1;
        }
        x = r.right + sc.S(1);
        break;
      }
      case 11:
        GDIclearClip(dc);
        // The cast to 16 bits brings back the sign in text form, where FFA6 arrives as 65446 and
        // becomes -90. The font receives the angle without its sign, while angle keeps it for
        // placing the run.
        angle = static_cast<int16_t>(v1);
        xFONTofDC(dc)->rotation = std::abs(angle);
        break;
      case 12: {
        GDIclearClip(dc);
        int32_t dx = static_cast<int16_t>(v1), dy = static_cast<int16_t>(v2);
        // Moves are scaled only for printing, where 10 at a resolution of 300 becomes 41.
        // Elsewhere they are used as they come.
        if (dc->kind == kHDCprint) {
          dx = dx * dc->hres / 72;
          dy = dy * dc->vres / 72;
        }
        x += dx;
        y += dy;
        break;
      }
      case 13:
        tile = static_cast<int32_t>(v1);
        break;
      default:
        return finish(false);
    }
  }
  return finish(ok);
}

// The request's x and y are passed by reference, so they hold the end position afterwards. The
// return is 1 even if the engine stopped at a malformed escape.
int32_t GDIdrawTextJstAlpha(GDIdrawTextStruct* req, bool skippictures, bool skiptext, uchar* alpha) {
  GDIstartText(req->context, req->spec, req->fontcontext);
  GDIdrawTextEng(req->spec, req->context, req->x, req->y, req->text, req->length, req->library, req->tabs,
                 req->count, req->flags, req->coljst, req->fontcontext, skippictures, skiptext, alpha);
  GDIendText(req->context, req->spec);
  return 1;
}

int32_t GDIdrawTextJst(GDIdrawTextStruct* req) { return GDIdrawTextJstAlpha(req, false, false, nullptr); }

// Gets the width by running the engine from 0 with drawing turned off and returning the x it
// reaches, so escapes, tabs and justification count just as they do when drawing.
int32_t GDItextWidthJst(GDIdrawTextStruct* req) {
  int32_t x = 0, y = 0;
  if (!req->context) {
    HDCstruct* dc = req->fontcontext ? req->fontcontext : GDIgport();
    GDIstartText(dc, req->spec, req->fontcontext);
    if (GDIprivDataBlock* b = GDIprivDataBlock::getDataBlock(true, dc, req->spec, nullptr, nullptr))
      b->drawing = false;
    GDIdrawTextEng(req->spec, dc, x, y, req->text, req->length, req->library, req->tabs, req->count, req->flags,
                   req->coljst, req->fontcontext, false, false, nullptr);
    GDIendText(dc, req->spec);
    return x;
  }
  HDCstruct* dc = req->context;
  // The context may be in the middle of drawing with this block. Its state is saved first, so that
  // measuring does not disturb the text still to come.
  GDIprivDataBlock* b = GDIprivDataBlock::getDataBlock(true, dc, req->spec, req, req->fontcontext);
  const bool found = b != nullptr;
  if (!found) b = GDIprivDataBlock::getDataBlock(false, dc, req->spec, req, req->fontcontext);
  const bool drawing = b->drawing;
  const uint32_t textcolour = dc->textcolour, back = dc->back;
  const uchar style = b->style, mode = b->jstmode;
  const qfnt spec = b->spec;
  const uint32_t colour = b->colour;
  b->drawing = false;
  // Measuring starts from the spec's own justification, as an earlier escape may have left another
  // mode in the block.
  b->jstmode = modeOfJst(req->spec ? req->spec->justification : 0);
  GDIdrawTextEng(req->spec, dc, x, y, req->text, req->length, req->library, req->tabs, req->count, req->flags,
                 req->coljst, req->fontcontext, false, false, nullptr);
  if (found) {
    // A style escape may have replaced the font during measuring, so the font is built again,
    // after the saved spec and style are back in place.
    GDIselectObject(dc, b->previous);
    xFONTdeleteObject(b->font);
    b->jstmode = mode;
    b->colour = colour;
    b->style = style;
    b->spec = spec;
    b->font = GDIcreateDcFont(&b->spec, b->style, b->fontcontext);
    b->previous = GDIselectObject(dc, b->font);
    b->drawing = drawing;
  } else {
    GDIprivDataBlock::destroy(b);
  }
  // A colour escape changes the context itself, so its colours are put back for a found block and
  // a new one alike.
  dc->textcolour = textcolour;
  dc->back = back;
  return x;
}

// Gives the length of the escape at the start of text, with the escape byte and code included, or
// 0 when there is none or a '#' is missing. In raw form, escape 12 takes 2 + 2 + 2 = 6 bytes and
// an unknown code takes 2. The raw length is not compared with length, so it can be larger.
int16_t GDIcalcJstEscLen(const uchar* text, int16_t length, bool textform) {
  if (!text || length < 2 || text[0] != kEsc) return 0;
  const uchar code = text[1];
  if (textform) {
    for (int16_t i = 2; i < length; i++) {
      if (text[i] != '#') continue;
      if (code != 12) return static_cast<int16_t>(i + 1);
      for (int16_t k = static_cast<int16_t>(i + 1); k < length; k++)
        if (text[k] == '#') return static_cast<int16_t>(k + 1);
      return 0;
    }
    return 0;
  }
  if (code < 1 || code > 13) return 2;
  return static_cast<int16_t>(2 + kRawOperands[code][0] + kRawOperands[code][1]);
}

// The background is white only while the rectangle is filled and highlighted, then goes back. The
// text colour stays changed for the text drawn next.
void GDIhiliteTextStart(HDCstruct* dc, const qrect* r, uint32_t colour) {
  const uint32_t back = GDIgetBkColor(dc);
  GDIsetBkColor(dc, 0xFFFFFF);
  GDIfillRect(dc, r, GDIgetStockBrush(4));
  GDIhiliteRect(dc, r);
  GDIsetBkColor(dc, back);
  GDIsetTextColor(dc, colour);
}

// Returns the former drawer, so a caller can put it back later.
GDIpictureDrawer* GDIsetPictureDrawer(GDIpictureDrawer* drawer) {
  GDIpictureDrawer* const was = gPictures;
  gPictures = drawer;
  return was;
}

bool GDIdrawManagedPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                           tqappfile* library, uchar* alpha) {
  if (!gPictures) return false;
  gPictures->drawPicture(dc, id, rect, hjst, vjst, keep, draw, library, alpha);
  return true;
}

bool GDIdrawManagedIcon(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                        int32_t vjst, tqappfile* library) {
  if (!gPictures) return false;
  gPictures->drawIconState(dc, id, rect, mode, greyed, hjst, vjst, library);
  return true;
}

bool GDIdrawIcon(HDCstruct* dc, int32_t id, qrect* rect, bool fit, bool draw) {
  if (GDIisOptionClick()) return true;
  if (!gPictures || !rect) return false;
  // Works on a copy, so the caller's rectangle changes only when the icon was drawn successfully.
  qrect r = *rect;
  if (!gPictures->drawIcon(dc, id, r, fit, draw)) return false;
  *rect = r;
  return true;
}

// Returns 0 for a handle that is not a real bitmap. Numbers only rise, so an unregistered one is
// not given to another bitmap.
int32_t GDIregisterTextBitmap(HBITMAP b) {
  if (!GDIisRealBitmap(b)) return 0;
  std::lock_guard<std::mutex> hold(gBitmapsLock);
  const int32_t id = gNextBitmap++;
  textBitmaps()[id] = b;
  return id;
}

// Removes only the table entry; the bitmap itself is not deleted. An unknown number is ignored,
// and an escape 10 naming a removed one draws nothing but still takes its space.
void GDIunregisterTextBitmap(int32_t id) {
  std::lock_guard<std::mutex> hold(gBitmapsLock);
  textBitmaps().erase(id);
}
