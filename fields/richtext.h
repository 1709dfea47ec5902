#pragma once
// Styled text as the rich-text fields keep it, and its painter: plain bytes with text
// escapes of 11 bytes (ESC, a kind byte, the value as 8 upper-case hex
// digits, "#") for a text colour (kind 1), a text style (kind 2) or an
// inline icon (kind 8); and the conversion of the older styled text, which
// carried its styles as byte codes, to that form.

#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "platform/types.h"

class tqappfile;
class HDCstruct;
struct GDItextSpecStruct;

inline constexpr uchar kRichEscape = 27;
inline constexpr uchar kRichColour = 1;
inline constexpr uchar kRichStyle = 2;
inline constexpr uchar kRichIcon = 8;
inline constexpr int kRichEscapeLength = 11;
inline constexpr uint32_t kRichDefaultColour = 0x80000008u;  // the default text colour

// Appends the text escape of a kind and value.
void appendrichescape(std::string& text, uchar kind, uint32_t value);

// The older styled text in the current form, in place. Its codes: 14 n,
// the text style n - 1; 15 n, the colour of old colour number n - 1 of the
// library; 16 h l, the library's colour number (h x 256 + l) - 17; every
// other byte stands for itself. A colour the library does not have becomes
// the default text colour. A code whose operand bytes are missing at the
// end ends the text there. A text that converts to nothing is left as it
// was (false).
bool convToNewRichText(std::string& text, const tqappfile* lib);

// Paints rich text into r (the context's coordinates) in spec's font,
// style and colour, which its colour and style escapes change from there
// on (icon escapes take no room here): broken into lines at carriage
// returns and line feeds, and after a space where a line would pass r's
// right edge (a word wider than r stands alone on its line); each line
// placed by spec's justification (1 right, 2 centred, any other left) and
// clipped to r. The number of lines laid out.
int32_t paintRichText(HDCstruct* dc, const std::string& text, const qrect& r, const GDItextSpecStruct& spec);
