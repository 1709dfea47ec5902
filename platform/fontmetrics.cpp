// Font metrics and text widths through Pango's FreeType font map at 72 dots
// per inch, one context for the process behind a lock; metrics are kept per
// face, size and style once measured.

#include "platform/fontmetrics.h"

#include <pango/pangoft2.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/ostext.h"

namespace {

constexpr int kPortResolution = 72;
constexpr int16_t kDefaultSize = 12;
constexpr std::string_view kDefaultFace = "DejaVu Sans";

// The platform's appearance fonts: this build's face, size and weight for
// each theme font id.
struct themefont {
  int16_t id;
  std::string_view face;
  int16_t size;
  bool bold;
};
constexpr themefont kThemes[] = {
    {6, kDefaultFace, 10, false},   {105, kDefaultFace, 13, false}, {5, kDefaultFace, 12, false},
    {0, kDefaultFace, 13, false},   {4, kDefaultFace, 13, true},    {1, kDefaultFace, 11, false},
    {2, kDefaultFace, 11, true},    {100, kDefaultFace, 14, false}, {101, kDefaultFace, 14, false},
    {102, kDefaultFace, 14, false}, {103, kDefaultFace, 14, false}, {104, kDefaultFace, 13, true},
    {106, kDefaultFace, 11, true},  {107, kDefaultFace, 13, true},  {3, kDefaultFace, 12, false},
    {200, "Courier", 12, false},
};

const themefont* themeof(int16_t id) {
  for (const themefont& t : kThemes)
    if (t.id == id) return &t;
  return nullptr;
}

// What Pango is asked for a font record and style.
struct face {
  std::string family;
  int16_t size;
  bool bold, italic, theme;
  bool operator<(const face& o) const {
    return std::tie(family, size, bold, italic, theme) < std::tie(o.family, o.size, o.bold, o.italic, o.theme);
  }
};

face faceof(const qfnt& spec, uchar style) {
  if (style == 255) style = 0;
  face f{std::string(kDefaultFace), spec.size, (style & kStyleBold) != 0, (style & kStyleItalic) != 0, false};
  const themefont* t = (spec.flags & kQfntTheme) ? themeof(spec.font) : nullptr;
  if (t) {
    f.family = t->face;
    f.bold = f.bold || t->bold;
    f.theme = true;
    if (f.size == 0) f.size = t->size;
  } else {
    // A theme id the table lacks is taken as a font number.
    const std::string name = xFONTgetFontName(spec.font);
    if (!name.empty()) f.family = ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(name.data()), name.size());
  }
  if (f.size <= 0) f.size = kDefaultSize;
  return f;
}

struct engine {
  std::mutex lock;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  std::map<face, FontInfo> known;
};

// Never freed: measuring may be asked during static destruction at exit.
engine& pango() {
  static engine* e = [] {
    auto* made = new engine;
    made->map = pango_ft2_font_map_new();
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(made->map), kPortResolution, kPortResolution);
    made->context = pango_font_map_create_context(made->map);
    return made;
  }();
  return *e;
}

PangoFontDescription* describe(const face& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, f.family.c_str());
  pango_font_description_set_size(d, f.size * PANGO_SCALE);
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// The width of text in a face; the engine's lock is held.
int32_t widthlocked(engine& e, const face& f, std::string_view text) {
  if (text.empty()) return 0;
  PangoLayout* layout = pango_layout_new(e.context);
  PangoFontDescription* d = describe(f);
  pango_layout_set_font_description(layout, d);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  pango_font_description_free(d);
  g_object_unref(layout);
  return w;
}

int16_t clip16(int v) { return static_cast<int16_t>(v < 0 ? 0 : v > 32767 ? 32767 : v); }

}  // namespace

FontInfo xFONTgetFontInfo(const qfnt& spec, uchar style) {
  const face f = faceof(spec, style);
  engine& e = pango();
  std::lock_guard<std::mutex> hold(e.lock);
  if (auto it = e.known.find(f); it != e.known.end()) return it->second;
  FontInfo info;
  PangoFontDescription* d = describe(f);
  if (PangoFontMetrics* m = pango_context_get_metrics(e.context, d, nullptr)) {
    const int ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    const int descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    const int height = PANGO_PIXELS(pango_font_metrics_get_height(m));
    info.ascent = clip16(ascent);
    info.descent = clip16(descent);
    info.leading = clip16(height - ascent - descent);
    pango_font_metrics_unref(m);
  }
  pango_font_description_free(d);
  // The appearance fonts always keep a point between lines.
  if (f.theme && info.leading == 0) info.leading = 1;
  if (const int32_t w = widthlocked(e, f, "W"); w > 0) info.widMax = clip16(w);
  e.known.emplace(f, info);
  return info;
}

int32_t GDIfontPart(const qfnt* spec, uchar style, eGDIfontPart part) {
  const FontInfo i = xFONTgetFontInfo(spec ? *spec : qfnt{}, style);
  switch (part) {
    case kFontPartAscent: return i.ascent;
    case kFontPartDescent: return i.descent;
    case kFontPartLeading: return i.leading;
    case kFontPartAscentDescent: return i.ascent + i.descent;
    case kFontPartHeight: {
      const int32_t extra = spec ? spec->extra : 0;
      return i.ascent + i.descent + i.leading + (extra * kPortResolution + 36) / 72;
    }
    case kFontPartWidest: return i.widMax;
  }
  return 0;
}

int32_t GDIfontHeight(const qfnt* spec) {
  const int32_t extra = spec ? spec->extra : 0;
  return GDIfontPart(spec, 0, kFontPartHeight) + (extra * kPortResolution + 36) / 72;
}

int32_t GDItextWidth(std::string_view text, const qfnt& spec, uchar style) {
  const face f = faceof(spec, style);
  engine& e = pango();
  std::lock_guard<std::mutex> hold(e.lock);
  return widthlocked(e, f, text);
}
