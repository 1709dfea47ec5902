#pragma once
// The value lists and pickers of the property inspector's current line:
// the colour picker (the standard colours, the system choice "no colour"
// and the colour numbers with red in bits 0 to 7), the pattern (0 to 15)
// and line style (1 to 16) pickers, the formats of a format line, and the
// text a colour shows. The choices of a list are offered by the
// inspector's current line; the one chosen is the value assigned.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/text/strxxx.h"
#include "platform/screen.h"
#include "platform/types.h"

class tqappfile;
struct propDisplayEntry;
struct HDCstruct;
struct HWNDstruct;

// The value kinds of the property rows that have a picker.
inline constexpr int16_t kPropKindColour = 6, kPropKindPattern = 7, kPropKindLineStyle = 8, kPropKindSet = 9,
                         kPropKindIcon = 10;
// A cursor: a standard cursor in the high byte, an icon id below it.
inline constexpr int16_t kPropKindCursor = 15;
// A text or calculation: the value typed is taken as a calculation.
inline constexpr int16_t kPropKindCalculation = 14;
// The text of a true boolean value.
inline constexpr int32_t kResTrueText = 3023;
// The colour numbers that are no RGB colour: the system's and "no colour".
inline constexpr int32_t kColourNone = static_cast<int32_t>(0x80000031);

// The choices of a line: (text, value) pairs; empty for a line typed in.
std::vector<std::pair<std::string, int32_t>> choicesfor(const propDisplayEntry& line);
// The lines whose value names a class, picked from the object selection
// dialog: the object class of a subtype (5, 600, 631, whose values are
// constants too) and a class's superclass (161, and 883 its name).
bool picksclass(short attribute);
// Whether the dialog of such a line also offers the statement objects of
// the external components' session objects: for every line but a class's
// superclass.
bool picksstatements(short attribute);
// The text a line's value shows: the name of its choice when it has one
// of that number, else the value as it is.
// The constants first to last as choices: each named constant's name and
// its value.
std::vector<std::pair<std::string, int32_t>> constantchoices(int16_t first, int16_t last);
std::string choicetext(const propDisplayEntry& line);
std::string choicetext(const propDisplayEntry& line, const std::vector<std::pair<std::string, int32_t>>& choices);
// The format attributes: a masked entry field's display format (its kind
// by the format mode attribute) and its input mask.
inline constexpr short kAnumFormat = 724, kAnumInputMask = 725, kAnumFormatMode = 726;
// The format modes (the constants' numbers).
inline constexpr int32_t kFormatModeCharacter = 21, kFormatModeBoolean = 22, kFormatModeDate = 23,
                         kFormatModeNumber = 25;
// The formats a format line offers from the library's tables, as (text,
// entry) pairs, the empty entries left out: the input masks for the mask,
// else the table of the format mode (number, boolean, date or character
// formats); none for another mode or attribute.
std::vector<std::pair<std::string, int32_t>> formatchoices(tqappfile* library, short attribute, int32_t mode);
// The title of a property's editor window: the property's name, without
// its description.
std::string propertytitle(short attribute);
// The RGB (0xRRGGBB) a colour number shows as.
uint32_t colourrgb(int32_t colour);
// The text of a colour number: the standard colour's name, another system
// colour's constant name, else its red, green and blue.
std::string sGetColorText(int32_t colour);
// The constant name of a system colour (0x8000001E to 0x8000002D from the
// colours' constants, any other from the system colours'): false, text
// empty, when no constant has the colour.
bool getColorConstName(str255& text, uint32_t colour);
// The text of a cursor value: the name of its kind's constant (the
// standard cursor of the high byte, or the icon or no cursor), a blank and
// the icon id of the low 24 bits.
std::string cursortext(int32_t cursor);
// The running language and the one of the next start: their values are
// the names of the languages of the localisation data.
inline constexpr short kAnumLanguage = 674, kAnumNextLanguage = 675;
bool languageline(short attribute);
// The language after (or before) current among languages, wrapping at the
// ends; empty when current is none of them.
std::string steplanguage(const std::vector<std::string>& languages, const std::string& current, bool forward);
// Whether a kind of value shows as a cell: colours, patterns, line styles
// and icons.
bool paintedkind(int16_t kind);
// The cell painters, each a value's swatch in r, framed: a colour's fill
// (no colour: crossed on white), a pattern in black on white (no pattern:
// crossed), a line style's line through the middle (the hairline and no
// line as their texts), an icon's picture fitted in (0: none).
void sPaintColorCell(HDCstruct* dc, const qrect& r, int32_t colour);
void sPaintPatternCell(HDCstruct* dc, const qrect& r, int32_t pattern);
void sPaintLineStyleCell(HDCstruct* dc, const qrect& r, int32_t style);
void sPaintIconID(HDCstruct* dc, const qrect& r, int32_t id);
// The cell of a value of a painted kind; false, and nothing painted, for
// any other kind.
bool gPaintProperty(int16_t kind, HDCstruct* dc, const qrect& r, int32_t value);
// The file dialog that puts the picture of a picture file the user chooses
// on the clipboard: the application layer's, installed at start-up (0
// when a picture went there). Answers the one installed before.
using picturepaster = int16_t (*)(uchar picturesonly);
picturepaster setpicturepaster(picturepaster paster);
picturepaster picturefilepaster();
