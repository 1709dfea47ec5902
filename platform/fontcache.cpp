// The font cache, the family table, face choice, theme fonts, metrics and
// character maps. Pango (through its Cairo font map at 72 dots per inch)
// describes, loads and measures fonts; a cached object keeps its
// description, its metrics and its own layout, so that measuring again with
// a font in the cache makes no fontconfig call. Cache, family table and
// theme table are guarded by one lock (the critical region of the layer).

#include "platform/fontcache.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/ostext.h"

// Turns font specifications into shared, counted font objects. xFONTcreateFont looks for an equal
// request among the entries in use, then among the released ones, and only on a miss calls
// makeFont, which picks a theme entry or a family face, has describe word it for Pango and finish
// add the layout and the metrics. xFONTdeleteObject ends one use, and the object stays in the
// cache until its place is needed. The family table and the character maps are filled on first
// demand, and both are reached by font number or name.
bool gAntiAlias = true;

namespace {

constexpr std::string_view kDefaultFace = "DejaVu Sans";
constexpr int16_t kDefaultSize = 12;
constexpr int16_t kLargestSize = 60;
// Must stay 16 while bucketOf masks with 15.
constexpr int kBuckets = 16;

// Recursive, because functions that take it call one another: xFONTcreateFont holds it while
// makeFont calls xFONTgetFontId, which takes it again.
std::recursive_mutex& fontLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The appearance's fonts on this platform: the program's sans face at
// the sizes of each role, the emphasized ones bold; the fixed-width entry
// is Courier 12 (fontconfig gives its metric twin).
tThemesStruct gThemes[kThemeFonts] = {
    {"Label", 6, 10, false},         {"PushButton", 105, 13, false},        {"Application", 5, 12, false},
    {"System", 0, 13, false},        {"EmphasizedSystem", 4, 13, true},     {"SmallSystem", 1, 11, false},
    {"SmallEmphasizedSystem", 2, 11, true}, {"MenuTitle", 100, 14, false},  {"MenuItem", 101, 14, false},
    {"MenuItemMark", 102, 14, false}, {"MenuItemCmdKey", 103, 14, false},   {"WindowTitle", 104, 13, true},
    {"UtilityWindowTitle", 106, 11, true}, {"AlertHeader", 107, 13, true}, {"Views", 3, 12, false},
    {"FixedWidth", 200, 12, false},
};
// The one theme entry makeFont gives Courier; the others get the default face.
constexpr int32_t kFixedWidthId = 200;

struct state {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  bool familiesLoaded = false;
  // Lists, so that an entry's address stays good while others are added; only a reload of the
  // families drops them.
  std::array<std::list<XFONTlistEntry>, kBuckets> buckets;
  // Ids stay good as this grows, but a pointer from xFONTface does not outlive the next added
  // face, which may move the items.
  std::vector<XFONTface> faces;  // face id n is faces[n - 1]
  std::map<int16_t, std::array<uint16_t, 256>> maps;
  // Counts every object finished, cached or not, and never goes down, so a test of the cache can
  // tell a hit from a miss.
  int32_t made = 0;
};

// The folders of character maps named so far with the parser of their
// files, read into the state when a map is first asked for: naming the
// family of a file reads the system's fonts, which a program that draws no
// text never needs.
struct mapfolders {
  // The parser for folders named from now on; each pending folder keeps the one that was set when
  // it was named.
  GDIfontMapParser parser = nullptr;
  std::vector<std::pair<std::string, GDIfontMapParser>> pending;
};
mapfolders& mapsources() {
  static mapfolders m;
  return m;
}

// Never freed: measuring may be asked during static destruction at exit.
state& fonts() {
  static state* s = [] {
    auto* made = new state;
    made->map = pango_cairo_font_map_new();
    // At 72 dots per inch a point is a pixel, so the sizes that scaled works out for a context
    // come out as its pixels.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(made->map), 72);
    made->context = pango_font_map_create_context(made->map);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, outlines and advances are not fitted to whole pixels, so widths grow evenly
    // with the size.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(made->context, o);
    cairo_font_options_destroy(o);
    return made;
  }();
  return *s;
}

// Changes ASCII letters only, whatever the locale; bytes of accented letters stay as they are.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
// Names that differ only in case must share a bucket, as findLocked looks in just one: D and d
// both become 100, which gives bucket 4.
int bucketOf(std::string_view name) { return name.empty() ? 0 : lower(static_cast<unsigned char>(name[0])) & 15; }

// Removes the first occurrence of a word, ignoring case; true when found.
bool takeWord(std::string& s, std::string_view word) {
  // Adding on the left avoids a wrapped subtraction when the word is longer than the text. A match
  // inside a longer word counts too: taking "bold" from "Semibold" leaves "Semi".
  for (size_t i = 0; i + word.size() <= s.size(); i++) {
    if (xFONTsameName(std::string_view(s).substr(i, word.size()), word)) {
      s.erase(i, word.size());
      return true;
    }
  }
  return false;
}

std::string toPlatform(std::string_view utf8) {
  std::string out;
  if (!ostext::utf8ToMacRoman(utf8, out, '?')) return std::string(utf8);
  return out;
}


void loadFamiliesLocked(state& s) {
  // Set even if fontconfig then lists nothing, so an empty system is not read again at each
  // request.
  s.familiesLoaded = true;
  for (auto& b : s.buckets) b.clear();
  s.faces.clear();
  FcPattern* pattern = FcPatternCreate();
  // Only the properties named here are filled in the patterns that come back; the null ends the
  // list.
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = pattern && wanted ? FcFontList(nullptr, pattern, wanted) : nullptr;
  for (int i = 0; set && i < set->nfont; i++) {
    FcChar8 *fam = nullptr, *style = nullptr, *format = nullptr;
    // A font without a family could not be asked for by name. The strings belong to the set, so
    // they are copied before it is destroyed.
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
    FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
    FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format);
    const std::string f = reinterpret_cast<const char*>(fam);
    const std::string st = style ? reinterpret_cast<const char*>(style) : "";
    const bool truetype = format && std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
    // The table is searched by names in the platform set, while the face keeps the UTF-8 ones that
    // Pango needs.
    xAddFont(toPlatform(f), toPlatform(st), truetype, XFONTface{f, st});
  }
  if (set) FcFontSetDestroy(set);
  if (wanted) FcObjectSetDestroy(wanted);
  if (pattern) FcPatternDestroy(pattern);
}

// For lookups by family. xFONTface and xAddFont use fonts() instead, as they work on the table as
// it stands.
state& withFamilies() {
  state& s = fonts();
  if (!s.familiesLoaded) loadFamiliesLocked(s);
  return s;
}

// The caller holds the lock. Null when no family has that name.
XFONTlistEntry* findLocked(state& s, std::string_view name) {
  for (XFONTlistEntry& e : s.buckets[static_cast<size_t>(bucketOf(name))])
    if (xFONTsameName(e.name, name)) return &e;
  return nullptr;
}

// A description of a face with the style bits it lacks applied.
PangoFontDescription* describe(const XFONTface* face, std::string_view fallback, uchar style, int16_t points) {
  // The caller owns the result; finish hands it to the font object, whose destructor frees it.
  PangoFontDescription* d = pango_font_description_new();
  const std::string fam = face ? face->family : std::string(fallback);
  pango_font_description_set_family(d, fam.c_str());
  bool bold = (style & kStyleBold) != 0, italic = (style & kStyleItalic) != 0;
  // The face's own style words count as well as the bits asked for. xFONTgetFontId has cleared the
  // bits the face supplies, so without this a "Bold" face would be asked for at normal weight.
  if (face) {
    std::string st = face->style;
    bold = bold || takeWord(st, "bold");
    italic = italic || takeWord(st, "italic") || takeWord(st, "oblique");
  }
  pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  if (style & kStyleCondensed) pango_font_description_set_stretch(d, PANGO_STRETCH_CONDENSED);
  // Comes second, so extended wins when both bits are set.
  if (style & kStyleExtended) pango_font_description_set_stretch(d, PANGO_STRETCH_EXPANDED);
  // Pango counts in 1024ths of a point: 12 points are 12288. A size of zero or less becomes one
  // point.
  pango_font_description_set_size(d, std::max<int>(points, 1) * PANGO_SCALE);
  return d;
}

// Metrics: ascent, descent and leading from the loaded font (integer
// parts), the widest character measured as "W".
FontInfo measure(state& s, PangoFontDescription* d, PangoLayout* layout, bool leadingRule) {
  FontInfo info;
  if (PangoFontMetrics* m = pango_context_get_metrics(s.context, d, nullptr)) {
    const int ascent = pango_font_metrics_get_ascent(m), descent = pango_font_metrics_get_descent(m);
    const int height = pango_font_metrics_get_height(m);
    info.ascent = static_cast<int16_t>(ascent / PANGO_SCALE);
    info.descent = static_cast<int16_t>(descent / PANGO_SCALE);
    // Worked out from the full values, not the cut ones. Pango gives a height of 0 when it knows
    // none, and the difference, then negative, counts as no leading.
    info.leading = static_cast<int16_t>(std::max(0, height - ascent - descent) / PANGO_SCALE);
    pango_font_metrics_unref(m);
  }
  // Theme fonts get at least one unit of leading; family fonts keep what was measured.
  if (leadingRule && info.leading == 0) info.leading = 1;
  pango_layout_set_text(layout, "W", 1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  if (logical.width > 0) info.widMax = static_cast<int16_t>(logical.width / PANGO_SCALE);
  return info;
}

// Points to the context's pixels, rounded to the nearest by adding half of 72: 12 points at 100
// dots per inch are (1200 + 36) / 72 = 17. Without a context the size is kept.
int16_t scaled(int32_t size, const HDCstruct* dc) {
  if (!dc) return static_cast<int16_t>(size);
  return static_cast<int16_t>((size * dc->vres + 36) / 72);
}

// Completes an object whose style is already set, as the underline depends on it, and takes over
// the description. The layout copies the description, so the object still owns its own.
HFONTstruct* finish(state& s, HFONTstruct* f, PangoFontDescription* d, bool leadingRule) {
  f->desc = d;
  f->layout = pango_layout_new(s.context);
  pango_layout_set_font_description(f->layout, d);
  if (f->style & kStyleUnderline) {
    f->underline = true;
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(f->layout, attrs);
    // The layout holds its own reference to the list, so this one is given back.
    pango_attr_list_unref(attrs);
  }
  f->info = measure(s, d, f->layout, leadingRule);
  s.made++;
  return f;
}

// Makes an object (not through the cache); never null.
HFONTstruct* makeFont(const qfnt& spec, uchar style, HDCstruct* dc, int32_t thememode, bool fallingBack = false) {
  // Tries the theme entry or the family, then falls back once to the initial font. An unknown
  // theme id takes the same way out as a missing family.
  state& s = withFamilies();
  if (style == kStylePlain) style = 0;
  auto* f = new HFONTstruct;
  f->font = spec.font;
  f->size = spec.size;
  f->style = style;
  if (spec.flags & kQfntTheme) {
    if (tThemesStruct* t = xFONTthemeEntry(spec.font)) {
      // A negative mode stands for the text mode; of any other only bits 4 to 7 are kept.
      f->thememode = thememode < 0 ? kThemeTextMode : (thememode & 0xF0);
      // False only when the theme font is taken as it is: no context, no style and no size of its
      // own.
      f->ownsstyle = !(dc == nullptr && style == 0 && spec.size == 0);
      f->points = scaled(spec.size ? spec.size : t->size, dc);
      // The theme's bold goes into the description only; the object's style keeps just what was
      // asked for.
      const uchar bits = static_cast<uchar>(style | (t->bold ? kStyleBold : 0));
      const std::string face = t->id == kFixedWidthId ? std::string("Courier") : std::string(kDefaultFace);
      return finish(s, f, describe(nullptr, face, bits, f->points), true);
    }
  } else if (!fallingBack) {
    // xFONTgetFontId clears the bits its face supplies. Asked for bold italic in a family with
    // only an italic face, it leaves bold here, and describe adds it.
    uchar left = style;
    if (const int32_t id = xFONTgetFontId(spec.font, left)) {
      f->style = left;
      f->points = scaled(spec.size > 0 ? spec.size : kDefaultSize, dc);
      return finish(s, f, describe(xFONTface(id), {}, left, f->points), false);
    }
  }
  // The fall-back: the initial specification, plain. When even its family
  // is missing the program's face is asked for by name.
  delete f;
  const qfnt initial = xFONTinitialSpec();
  // The flag skips the family branch in the second call, so the recursion is one level deep.
  if (!fallingBack) return makeFont(initial, 0, dc, -1, true);
  f = new HFONTstruct;
  f->font = initial.font;
  f->size = initial.size;
  f->points = scaled(initial.size, dc);
  uchar plain = 0;
  const int32_t id = xFONTgetFontId(initial.font, plain);
  return finish(s, f, describe(id ? xFONTface(id) : nullptr, kDefaultFace, 0, f->points), false);
}

// The cache: entries in use (most recent first) and free ones (most
// recently released first).
struct cached {
  // The first four members are the key that sameKey compares.
  qfnt spec;
  uchar style;
  HDCstruct* dc;
  int32_t mode;
  HFONTstruct* font;
  int16_t uses;
  bool orphan = false;  // its context is gone: it matches no request
};
struct cache {
  std::list<cached> inuse, freed;
  // The entries of both lists together; objects made while the cache was full of fonts in use are
  // not counted.
  int32_t count = 0;
};
cache& theCache() {
  static cache* c = new cache;
  return *c;
}

// Of the flags only the theme one matters. The context is compared by address, and a later context
// may get the address of a deleted one, so orphans must not match.
bool sameKey(const cached& c, const qfnt& spec, uchar style, HDCstruct* dc, int32_t mode) {
  return c.spec.size == spec.size && c.spec.font == spec.font && c.spec.extra == spec.extra &&
         (c.spec.flags & kQfntTheme) == (spec.flags & kQfntTheme) && c.style == style && c.dc == dc && c.mode == mode &&
         !c.orphan;
}

}  // namespace

// Either pointer may be null, as makeFont also deletes objects it has not finished.
HFONTstruct::~HFONTstruct() {
  tag = 0;
  if (layout) g_object_unref(layout);
  if (desc) pango_font_description_free(desc);
}

qfnt xFONTinitialSpec() {
  static const qfnt initial{kDefaultSize, xFONTgetFontNumber(kDefaultFace), 0, 0, 0};
  return initial;
}

void xFONTinitialize() {
  // The font map, its families and the initial font are made when first
  // asked for (reading the system's fonts takes longer than the rest of
  // the start-up).
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  theCache();
}

// Deletes fonts still in use too, so no handle from the cache may be used or released afterwards.
// The family table and the maps stay.
void xFONTterminate() {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  cache& c = theCache();
  for (auto* l : {&c.inuse, &c.freed}) {
    for (cached& e : *l) delete e.font;
    l->clear();
  }
  c.count = 0;
}

// Each call adds a use that one xFONTdeleteObject must end. The same request gives the same
// object, so callers share it and must not change it.
HFONTstruct* xFONTcreateFont(const qfnt* specp, uchar style, HDCstruct* dc, int32_t mode) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  qfnt spec = specp ? *specp : qfnt{};
  if (style == kStylePlain) style = 0;
  // The mode means nothing without a theme; one value for all lets such requests share an entry.
  if (!(spec.flags & kQfntTheme)) mode = -1;
  if (!(spec.flags & kQfntTheme) && spec.font == 0 && spec.size == 0 && spec.extra == 0) {
    // The empty record is the initial font, itself cached.
    const qfnt initial = xFONTinitialSpec();
    // The initial font has a size that is not zero, so this test fails the second time. The style
    // asked for is dropped.
    return xFONTcreateFont(&initial, 0, dc);
  }
  cache& c = theCache();
  for (auto it = c.inuse.begin(); it != c.inuse.end(); ++it) {
    if (sameKey(*it, spec, style, dc, mode)) {
      it->uses++;
      return it->font;
    }
  }
  for (auto it = c.freed.begin(); it != c.freed.end(); ++it) {
    if (sameKey(*it, spec, style, dc, mode)) {
      it->uses = 1;
      // Moves the node itself, so the entry is neither copied nor made again.
      c.inuse.splice(c.inuse.begin(), c.freed, it);
      return c.inuse.front().font;
    }
  }
  if (c.count < kFontCacheSize) {
    c.inuse.push_front(cached{spec, style, dc, mode, makeFont(spec, style, dc, mode), 1});
    c.count++;
    return c.inuse.front().font;
  }
  if (!c.freed.empty()) {
    // The entry released longest ago makes room.
    auto last = std::prev(c.freed.end());
    delete last->font;
    *last = cached{spec, style, dc, mode, makeFont(spec, style, dc, mode), 1};
    c.inuse.splice(c.inuse.begin(), c.freed, last);
    return c.inuse.front().font;
  }
  // Every entry is in use: the object lives outside the cache, is shared with no other request,
  // and is deleted at its first release.
  return makeFont(spec, style, dc, mode);
}

// To be called when a context goes away. Its released fonts are deleted at once; those in use
// still have holders, so they are only kept from matching and leave like other entries after their
// release.
void xFONTforgetDC(HDCstruct* dc) {
  if (!dc) return;
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  cache& c = theCache();
  for (auto it = c.freed.begin(); it != c.freed.end();) {
    if (it->dc == dc) {
      delete it->font;
      it = c.freed.erase(it);
      c.count--;
    } else {
      ++it;
    }
  }
  for (cached& e : c.inuse)
    if (e.dc == dc) e.orphan = true;
}

void xFONTdeleteObject(HFONTstruct* font) {
  if (!font) return;
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  cache& c = theCache();
  for (auto it = c.inuse.begin(); it != c.inuse.end(); ++it) {
    if (it->font == font) {
      if (--it->uses <= 0) {
        it->uses = 0;
        // Put at the front, so the end of the list is the one released longest ago, which
        // xFONTcreateFont replaces first.
        c.freed.splice(c.freed.begin(), c.inuse, it);
      }
      return;
    }
  }
  for (const cached& e : c.freed)
    if (e.font == font) return;  // already released
  delete font;                    // made outside the cache
}

// Made without a context, so one cached object at its unscaled size serves all contexts.
HFONTstruct* xFONTcreateInitialHFONT(HDCstruct*) {
  const qfnt initial = xFONTinitialSpec();
  return xFONTcreateFont(&initial, 0, nullptr);
}

void xFONTdeleteInitialHFONT(HFONTstruct* font) { xFONTdeleteObject(font); }

HFONTstruct* GDIcreateFont(const qfnt* spec, uchar style) { return xFONTcreateFont(spec, style, nullptr); }
HFONTstruct* GDIcreateFont(const qfnt* spec, uchar style, int32_t mode) {
  return xFONTcreateFont(spec, style, nullptr, mode);
}
HFONTstruct* GDIcreateDcFont(const qfnt* spec, uchar style, HDCstruct* dc) { return xFONTcreateFont(spec, style, dc); }
HFONTstruct* GDIcreateDcFont(const qfnt* spec, uchar style, HDCstruct* dc, int32_t mode) {
  return xFONTcreateFont(spec, style, dc, mode);
}

GDIfontCacheInfo GDIgetFontCacheInfo() {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  cache& c = theCache();
  return {c.count, static_cast<int32_t>(c.inuse.size()), static_cast<int32_t>(c.freed.size()), fonts().made};
}

// Answers 0 for a released font and also for one outside the cache.
int32_t GDIfontUseCount(const HFONTstruct* font) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  for (const cached& e : theCache().inuse)
    if (e.font == font) return e.uses;
  return 0;
}

void xFONTselectCurFont(HDCstruct* dc) {
  // Either bit pending settles both, and the pen colour is then marked to be set again.
  if (dc->pending & (kPendFont | kPendTextColour)) {
    dc->pending = static_cast<uint16_t>((dc->pending & ~(kPendFont | kPendTextColour)) | kPendPenColour);
  }
}

// A context without a font gets the initial one here, on first need.
HFONTstruct* xFONTofDC(HDCstruct* dc) {
  if (!dc->font) dc->font = xFONTcreateInitialHFONT(dc);
  return dc->font;
}

FontInfo xFONTgetFontInfo(HDCstruct* dc) { return dc ? xFONTofDC(dc)->info : FontInfo{}; }

FontInfo xFONTgetFontInfo(HDCstruct* dc, const qfnt* spec, uchar style) {
  // Made without a context, so the metrics are for the unscaled size. They are copied before the
  // release, which may delete the object.
  HFONTstruct* f = xFONTcreateFont(spec, style, nullptr);
  const FontInfo info = f->info;
  if (dc) dc->pending |= kPendFont;
  xFONTdeleteObject(f);
  return info;
}

namespace {
int32_t part(const FontInfo& i, eGDIfontPart p) {
  switch (p) {
    case kFontPartAscent: return i.ascent;
    case kFontPartDescent: return i.descent;
    case kFontPartLeading: return i.leading;
    case kFontPartAscentDescent: return i.ascent + i.descent;
    // The distance from line to line: ascent 11, descent 3 and leading 1 give 15.
    case kFontPartHeight: return i.ascent + i.descent + i.leading;
    case kFontPartWidest: return i.widMax;
  }
  return 0;
}
}  // namespace

int32_t GDIfontPart(HDCstruct* dc, eGDIfontPart p) {
  GDIcheckPort(dc);
  xFONTselectCurFont(dc);
  return part(xFONTgetFontInfo(dc), p);
}

int32_t GDIfontHeight(HDCstruct* dc, int16_t extra) {
  // The extra points are scaled and rounded as in scaled: 3 points at 144 dots per inch add 6.
  return GDIfontPart(dc, kFontPartHeight) + (extra * dc->vres + 36) / 72;
}

namespace {
// Size 0 in a theme record stands for the theme's own size. It is written out here, so that a step
// up from an unsized Label goes from 10 to 11 and not from 0 to 1.
void themeSizeFor(qfnt* spec) {
  if ((spec->flags & kQfntTheme) && spec->size == 0)
    if (const tThemesStruct* t = xFONTthemeEntry(spec->font)) spec->size = t->size;
}
}  // namespace

bool GDIfontIncSize(qfnt* spec) {
  themeSizeFor(spec);
  // Refuses to go past 60. The theme size filled in above stays in the record even then.
  if (spec->size + 1 > kLargestSize) return false;
  spec->size++;
  return true;
}

bool GDIfontDecSize(qfnt* spec) {
  themeSizeFor(spec);
  if (spec->size - 1 <= 0) return false;
  spec->size--;
  return true;
}

bool GDIfontIsTrueType(const qfnt* spec, uchar) {
  if (!spec) return false;
  if (spec->flags & kQfntTheme) return true;
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  const XFONTlistEntry* e = xFONTfindFamily(xFONTgetFontName(spec->font));
  // The answer is that of the first face met for the family, as xAddFont sets it only when it
  // makes the entry.
  return e && e->truetype;
}

bool GDIfontIsTrueType(HDCstruct* dc, uchar style) {
  if (!dc) return false;
  const HFONTstruct* font = xFONTofDC(dc);
  if (dc->thememode || !font->ownsstyle) return true;
  qfnt spec{font->size, font->font, 0, 0, 0};
  return GDIfontIsTrueType(&spec, style);
}

// Sorts a face into its family by the words of its style name and answers its id, or 0 without a
// family name. "Bold Oblique" uses up both words and goes to slot 3; "Condensed Bold" leaves
// "Condensed", so it becomes the plain face of a family of its own, named with ".Condensed Bold"
// at the end.
int32_t xAddFont(std::string_view fam, std::string_view stylename, bool truetype, const XFONTface& face) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  state& s = fonts();
  if (fam.empty()) return 0;
  std::string name(fam), rest(stylename);
  // The words of the faces of a family. Fontconfig names the plain face
  // Regular, Book, Roman or Normal, and slanted faces Italic or Oblique.
  const bool bold = takeWord(rest, "bold");
  const bool italic = takeWord(rest, "italic") || takeWord(rest, "oblique");
  for (std::string_view plain : {"regular", "book", "roman", "normal"})
    if (takeWord(rest, plain)) break;
  int slot = bold && italic ? 3 : italic ? 2 : bold ? 1 : 0;
  // Spaces left behind by the words taken out do not count as a remainder.
  if (std::any_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x21; })) {
    name += ".";
    name += stylename;
    slot = 0;
  }
  // Looked up only now, as the name may just have been lengthened.
  XFONTlistEntry* e = findLocked(s, name);
  if (!e) {
    auto& b = s.buckets[static_cast<size_t>(bucketOf(name))];
    b.push_front(XFONTlistEntry{});
    e = &b.front();
    e->name = name;
    e->truetype = truetype;
  }
  if (e->faces[slot] != 0) return e->faces[slot];  // the first font met for a face wins
  s.faces.push_back(face);
  // The size after adding is the id counted from 1, which leaves 0 to mean no face.
  e->faces[slot] = static_cast<int32_t>(s.faces.size());
  return e->faces[slot];
}

const XFONTlistEntry* xFONTfindFamily(std::string_view name) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  return findLocked(withFamilies(), name);
}

// Picks the nearest face the family has and clears from style the bits that face supplies; those
// left are for describe to add. Answers 0 when the font has no name or its family is not in the
// table.
int32_t xFONTgetFontId(int16_t font, uchar& style) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  const std::string name = xFONTgetFontName(font);
  if (name.empty()) return 0;
  const XFONTlistEntry* e = findLocked(withFamilies(), name);
  if (!e) return 0;
  const int32_t R = e->faces[0], B = e->faces[1], I = e->faces[2], BI = e->faces[3];
  const bool bold = style & kStyleBold, italic = style & kStyleItalic;
  const auto take = [&](int32_t id, uchar clear) {
    style = static_cast<uchar>(style & ~clear);
    return id;
  };
  // With only a bold face, its id comes back with bold cleared and italic left over.
  if (bold && italic) {
    if (BI) return take(BI, kStyleBold | kStyleItalic);
    if (I) return take(I, kStyleItalic);
    if (B) return take(B, kStyleBold);
    return R;
  }
  if (bold) {
    if (B) return take(B, kStyleBold);
    // The plain face goes before the bold italic one: describe can add weight to it, but cannot
    // take away a slant that was not asked for.
    if (R) return R;
    if (BI) return take(BI, kStyleBold);
    return I;
  }
  if (italic) {
    if (I) return take(I, kStyleItalic);
    if (BI) return take(BI, kStyleItalic);
    if (R) return R;
    return B;
  }
  // Nothing asked for: a styled face is better than none.
  if (R) return R;
  if (B) return B;
  if (I) return I;
  return BI;
}

const XFONTface* xFONTface(int32_t id) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  state& s = fonts();
  return id >= 1 && static_cast<size_t>(id) <= s.faces.size() ? &s.faces[static_cast<size_t>(id - 1)] : nullptr;
}

// In bucket order, not sorted by name. The pointers hold until the families are loaded again.
std::vector<const XFONTlistEntry*> xFONTfamilies() {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  std::vector<const XFONTlistEntry*> out;
  for (const auto& b : withFamilies().buckets)
    for (const XFONTlistEntry& e : b) out.push_back(&e);
  return out;
}

// Reads the system's fonts anew. Earlier entry pointers and face ids end here; font objects
// already made keep their own descriptions.
void xFONTloadFamilies() {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  loadFamiliesLocked(fonts());
}

// Gives the entry itself, so a change through it shows in fonts made later but not in those
// already cached.
tThemesStruct* xFONTthemeEntry(int32_t id) {
  for (tThemesStruct& t : gThemes)
    if (t.id == id) return &t;
  return nullptr;
}

tThemesStruct* xFONTthemeEntryAt(int i) { return i >= 0 && i < kThemeFonts ? &gThemes[i] : nullptr; }

tThemesStruct* xFONTthemeEntry(std::string_view name) {
  for (tThemesStruct& t : gThemes)
    if (name == t.name) return &t;
  return nullptr;
}

int16_t GDIsetFontName(qfnt* spec, const uchar* name, int16_t length) {
  // A null name or a negative length counts as an empty name.
  std::string_view n(reinterpret_cast<const char*>(name), name ? static_cast<size_t>(std::max<int16_t>(length, 0)) : 0);
  if (n.size() >= 5 && n.substr(0, 5) == "Theme") {
    // "ThemeLabel" sets the theme flag and font 6. The match heeds case, and a name with no theme
    // entry goes on as a family name.
    if (const tThemesStruct* t = xFONTthemeEntry(n.substr(5))) {
      spec->flags |= kQfntTheme;
      spec->font = static_cast<int16_t>(t->id);
      return spec->font;
    }
  }
  // A name of 256 bytes or more is treated as empty, not cut.
  if (n.size() >= 256) n = {};
  spec->font = xFONTgetFontNumber(n);
  spec->flags &= static_cast<uint8_t>(~kQfntTheme);
  return spec->font;
}

void gCheckThemeFontSize(qfnt* spec) { themeSizeFor(spec); }

void xFONTsetMapParser(GDIfontMapParser parser) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  mapsources().parser = parser;
}

void xInitializeFontMaps(const std::string& folder) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  mapfolders& m = mapsources();
  // Only noted here; withmaps reads the folder when a map is first asked for or set.
  m.pending.emplace_back(folder, m.parser);
}

namespace {
// Reads the maps of one folder into the state, each file through parser.
void readmaps(state& s, const std::string& folder, GDIfontMapParser parser) {
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened adds no maps and raises no error.
  if (!dir) return;
  while (dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    // The length test also passes over a file named just ".zmp", which would name no font.
    if (name.size() <= 4 || !xFONTsameName(std::string_view(name).substr(name.size() - 4), ".zmp")) continue;
    const int16_t number = xFONTgetFontNumber(toPlatform(name.substr(0, name.size() - 4)));
    auto& map = s.maps[number];
    // Each code first maps to itself, so an unreadable file, or one that gives only 100 values,
    // leaves the remaining codes unchanged.
    for (int i = 0; i < 256; i++) map[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    std::ifstream in(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> values;
    if (bytes.empty() || !parser || !parser(bytes.data(), bytes.size(), values)) continue;
    for (size_t i = 0; i < values.size() && i < 256; i++) map[i] = static_cast<uint16_t>(values[i]);
  }
  closedir(dir);
}

// The state with the maps of every folder named so far read into it (the
// font lock held).
state& withmaps() {
  state& s = fonts();
  mapfolders& m = mapsources();
  while (!m.pending.empty()) {
    // Copied, as the entry is erased before its folder is read. Folders go in the order named, so
    // a later one replaces the map of the same font.
    const auto [folder, parser] = m.pending.front();
    m.pending.erase(m.pending.begin());
    readmaps(s, folder, parser);
  }
  return s;
}
}  // namespace

// Null means the font has no map. The pointer leads into the table and holds until that font's map
// is removed.
const uint16_t* xFONTgetFontMap(int16_t font) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  state& s = withmaps();
  auto it = s.maps.find(font);
  return it == s.maps.end() ? nullptr : it->second.data();
}

void xFONTsetFontMap(int16_t font, const uint16_t* map) {
  std::lock_guard<std::recursive_mutex> hold(fontLock());
  // Pending folders are read first; otherwise a later read could overwrite the map set here.
  state& s = withmaps();
  if (!map) {
    s.maps.erase(font);
    return;
  }
  // Takes exactly 256 values, so map must hold that many.
  std::copy(map, map + 256, s.maps[font].begin());
}

// The one context that all the layouts are made from. No lock is taken here; a caller can hold it
// through xFONTheld.
PangoContext* xFONTcontext() { return fonts().context; }

// Keeps the layer's lock for the object's lifetime, for work that spans several calls. The same
// thread may still call the functions here, as the lock is recursive.
xFONTheld::xFONTheld() { fontLock().lock(); }
xFONTheld::~xFONTheld() { fontLock().unlock(); }
