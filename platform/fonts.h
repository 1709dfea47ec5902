#pragma once
// Fonts as the layers above name them: the 8-byte font record, the text
// format record, the append-only table that turns font names into font
// numbers, the standard font records, the names of the theme fonts, and the
// families installed on the machine (listed through fontconfig). Drawing
// and measuring text are not here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A font record; all zeros is the empty one.
struct qfnt {
  int16_t size = 0;   // points (0 for a theme font: the theme's own size)
  int16_t font = 0;   // font number (1-based), or a theme font id with kQfntTheme
  int16_t extra = 0;  // extra leading in points
  uint8_t flags = 0;  // bit 0: theme font
  uint8_t pad = 0;
  bool operator==(const qfnt&) const = default;
};
static_assert(sizeof(qfnt) == 8, "a font record is 8 bytes");
inline constexpr uint8_t kQfntTheme = 1;

// How a text is drawn: its font record, style byte, justification (0 left,
// 1 right, 2 centre) and colour.
struct GDItextSpecStruct {
  qfnt font;
  uint8_t style = 0;
  int32_t justification = 0;
  uint32_t colour = 0;
};

// Whether two font names are the same, ignoring the case of ASCII letters.
bool xFONTsameName(std::string_view a, std::string_view b);

// The number of a font name (bytes in the platform set, compared ignoring
// case), appending the name when it is new: every name gets a number.
int16_t xFONTgetFontNumber(std::string_view name);
// The name of a font number; empty outside 1 to the count.
std::string xFONTgetFontName(int16_t number);
// The font number of a platform family id: 3 the sans font, 4 the
// monospaced font of this build; 0 for any other id.
int16_t xFONTfamilyFontNumber(int16_t family);

// Standard font record slot 0-27 (the empty one outside).
qfnt xFONTstandardFont(int slot);
inline constexpr int kStandardFontSlots = 28;

// A family installed on the machine: its name in the platform set and
// whether its regular face is an outline font.
struct xFONTfamily {
  std::string name;
  bool outline = false;
};
// The installed families, each once, in the order the platform lists them.
std::vector<xFONTfamily> xFONTlistFamilies();

// The theme fonts (the appearance's own fonts), entries 0 to 15 of the
// theme font table: the theme font id of entry i (-1 outside the table).
inline constexpr int kThemeFonts = 16;
int32_t xFONTthemeFontId(int i);
// The name of a font record into out (at most capacity bytes, no
// terminator), its length the result: a font number's name, or for a theme
// font "Theme" and its entry's name (ThemeLabel); 0 for null and for a
// theme font id the table does not hold.
int16_t GDIgetFontName(const qfnt* spec, unsigned char* out, int16_t capacity);
