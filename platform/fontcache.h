#pragma once
// Font objects and the font cache: a font record and style made into a
// Pango font description with its metrics, kept in a cache of 48 objects
// (released ones stay on a free list and are taken back by key), the table
// of installed families with their regular, bold, italic and bold-italic
// faces (read from fontconfig on first need), the choice of face for a
// style, size steps, the theme fonts (the appearance's own fonts, named
// "Theme" and an entry name), and the character maps of fonts. Measuring
// and drawing text with these objects is platform/textdraw.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "platform/types.h"

struct _PangoFontDescription;
struct _PangoLayout;
struct _PangoContext;
class HDCstruct;

// Metrics of a font in points.
struct FontInfo {
  int16_t ascent = 10;
  int16_t descent = 3;
  int16_t widMax = 13;
  int16_t leading = 1;
};

// Parts of a font's metrics.
enum eGDIfontPart : int {
  kFontPartAscent = 0,
  kFontPartDescent = 1,
  kFontPartLeading = 2,
  kFontPartAscentDescent = 3,
  kFontPartHeight = 4,  // ascent + descent + leading
  kFontPartWidest = 5,
};

// Style bits of a style byte (255 is plain).
inline constexpr uchar kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleOutline = 8;
inline constexpr uchar kStyleShadow = 16, kStyleCondensed = 32, kStyleExtended = 64, kStylePlain = 255;

inline constexpr uint32_t kHFNTtag = 0x48464E54;  // HFNT
// The theme text mode of a theme font object (and its draw-state bits).
inline constexpr int32_t kThemeTextMode = 16;
inline constexpr int32_t kFontCacheSize = 48;

struct HFONTstruct {
  uint32_t tag = kHFNTtag;
  int16_t font = 0;   // font number, or theme font id
  int16_t size = 0;   // points, from the record (0 for a theme's own size)
  uchar style = 0;    // style bits still to apply (those the face lacks)
  int32_t thememode = 0;
  int32_t rotation = 0;  // degrees for the next run drawn (one run)
  _PangoFontDescription* desc = nullptr;
  _PangoLayout* layout = nullptr;  // the object's own layout for its runs
  FontInfo info;
  int16_t points = 0;  // the size drawn at (the context's resolution applied)
  bool underline = false;
  bool ownsstyle = true;
  bool transient = false;
  ~HFONTstruct();
};

// The layer's start-up and shut-down.
void xFONTinitialize();
void xFONTterminate();

// A font object for a record and style (255 plain), for a context whose
// vertical resolution scales the size (null: 72 dots per inch), through
// the cache. Never null: what cannot be made falls back to the initial
// font. The theme mode is taken from mode & 0xF0 for a theme record when
// given (-1: the default 16).
HFONTstruct* xFONTcreateFont(const qfnt* spec, uchar style, HDCstruct* dc, int32_t thememode = -1);
void xFONTdeleteObject(HFONTstruct* font);
// A context goes: the fonts made for it (at its resolution) are released
// or, while still selected somewhere, never handed out again, so that a
// later context at the same address gets fonts of its own.
void xFONTforgetDC(HDCstruct* dc);
HFONTstruct* xFONTcreateInitialHFONT(HDCstruct* dc);
// The font selected into a context: a new context's initial font is made
// when first asked for, so that a program that measures and draws no text
// never starts the font machinery.
HFONTstruct* xFONTofDC(HDCstruct* dc);
void xFONTdeleteInitialHFONT(HFONTstruct* font);
HFONTstruct* GDIcreateFont(const qfnt* spec, uchar style);
HFONTstruct* GDIcreateFont(const qfnt* spec, uchar style, int32_t thememode);
HFONTstruct* GDIcreateDcFont(const qfnt* spec, uchar style, HDCstruct* dc);
HFONTstruct* GDIcreateDcFont(const qfnt* spec, uchar style, HDCstruct* dc, int32_t thememode);
// The specification every new context's font is made from.
qfnt xFONTinitialSpec();

// What the cache holds, for its callers' checks: entries, entries in use,
// entries free, objects made since start-up (outside the cache included).
struct GDIfontCacheInfo {
  int32_t count, inuse, free, made;
};
GDIfontCacheInfo GDIgetFontCacheInfo();
// The use count of a cached object (0 when it is free or not cached).
int32_t GDIfontUseCount(const HFONTstruct* font);

// Pending font state applied: nothing reaches the port, the font and
// colour are taken at each draw.
void xFONTselectCurFont(HDCstruct* dc);
inline bool xFONTrealFont(const qfnt*) { return true; }

// Metrics.
FontInfo xFONTgetFontInfo(HDCstruct* dc);
FontInfo xFONTgetFontInfo(HDCstruct* dc, const qfnt* spec, uchar style);
int32_t GDIfontPart(HDCstruct* dc, eGDIfontPart part);
int32_t GDIfontHeight(HDCstruct* dc, int16_t extra);
// Size steps: 1 to 60 points a point at a time; false at the ends.
bool GDIfontIncSize(qfnt* spec);
bool GDIfontDecSize(qfnt* spec);
// Outline (TrueType) fonts; a theme record always is one.
bool GDIfontIsTrueType(const qfnt* spec, uchar style);
bool GDIfontIsTrueType(HDCstruct* dc, uchar style);

// The family table: 16 buckets by the lower-cased first character.
struct XFONTface {
  std::string family;  // fontconfig's family (UTF-8)
  std::string style;   // fontconfig's style
};
struct XFONTlistEntry {
  std::string name;           // family name in the platform set
  int32_t faces[4] = {};      // regular, bold, italic, bold-italic (face ids, 0 none)
  bool truetype = false;
};
// Files a font under the family table by its family and style names: a
// style naming more than bold, italic or regular files it as a family of
// its own (family "." style) with that face regular. Gives the face id.
int32_t xAddFont(std::string_view family, std::string_view stylename, bool truetype, const XFONTface& face);
const XFONTlistEntry* xFONTfindFamily(std::string_view name);
// The face of a font number for a style byte; the bits the face carries
// are cleared from style. 0 when the family has no entry.
int32_t xFONTgetFontId(int16_t font, uchar& style);
const XFONTface* xFONTface(int32_t id);
// The families in bucket order, for the available-font list.
std::vector<const XFONTlistEntry*> xFONTfamilies();
// Empties and reloads the family table from fontconfig (also done on
// first need).
void xFONTloadFamilies();

// Theme fonts.
struct tThemesStruct {
  const char* name;
  int32_t id;
  int16_t size;
  bool bold;
};
// The entry of a theme font id or name (case matters); null for none.
tThemesStruct* xFONTthemeEntry(int32_t id);
tThemesStruct* xFONTthemeEntry(std::string_view name);
tThemesStruct* xFONTthemeEntryAt(int i);  // table order, 0 to 15
// A font name into a record: "Theme" and an entry's name gives that theme
// (flag set, id the result); any other name its font number.
int16_t GDIsetFontName(qfnt* spec, const uchar* name, int16_t length);
// A theme record of size 0 gets its theme's size.
void gCheckThemeFontSize(qfnt* spec);

// Character maps of fonts: 256 Unicode values for the bytes of a font's
// text. A map file's list (one line a byte, the value in column 2) is read
// by the parser the value layer installs.
using GDIfontMapParser = bool (*)(const uint8_t* data, size_t length, std::vector<int32_t>& values);
void xFONTsetMapParser(GDIfontMapParser parser);
// Reads every ".zmp" file of a folder into the map of the font it names,
// through the parser installed when the folder is named, when a map is
// first asked for or set.
void xInitializeFontMaps(const std::string& folder);
const uint16_t* xFONTgetFontMap(int16_t font);
void xFONTsetFontMap(int16_t font, const uint16_t* map);

// The Pango context of the layer (72 dots per inch); text is laid out in
// it and drawn through Cairo.
_PangoContext* xFONTcontext();
// The lock of the font layer: held while a font object's layout is used,
// as measuring may happen on any thread.
class xFONTheld {
 public:
  xFONTheld();
  ~xFONTheld();
  xFONTheld(const xFONTheld&) = delete;
  xFONTheld& operator=(const xFONTheld&) = delete;
};
// Antialiasing of text (on at start; read by drawing, main thread).
extern bool gAntiAlias;
