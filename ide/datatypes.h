#pragma once
// The data type vocabulary the IDE's editors share: a field's type
// information as the lines of the data type and subtype pickers and back,
// the texts that name a type, and the icon beside an object class name.

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "platform/screen.h"

class HDCstruct;
class strxxx;
class tqappfile;
class tqfDroplist;
struct GDItextSpecStruct;

namespace datatypes {

// The picker lines: 1 character, 2 national, 3 number (and integer), 4
// boolean, 5 date, 6 sequence, 7 picture, 8 list, 9 row, 10 object, 11
// binary, 12 item reference, 13 object reference, 14 field reference.
inline constexpr short kTypeLines = 14;
inline constexpr short kLineCharacter = 1, kLineNational = 2, kLineNumber = 3, kLineBoolean = 4, kLineDate = 5,
                       kLineSequence = 6, kLinePicture = 7, kLineList = 8, kLineRow = 9, kLineObject = 10,
                       kLineBinary = 11, kLineItemRef = 12, kLineObjectRef = 13, kLineFieldRef = 14;
// The number subtype lines (1 to 16) and the fixed date lines (1 to 4;
// the library's date formats follow from line 5).
inline constexpr short kNumberLines = 16, kDateLines = 4;

// The type picker line of a type (an unknown type: the binary line).
short typeline(const finfotype& info);
// The subtype picker line of a number, integer or date (0: none).
short subtypeline(const finfotype& info);
// The type and subtype of a number or integer of a number subtype line,
// and the subtype of a date of a date subtype line.
void getdecplacefromsubtype(finfotype& info, short subtypeLine);
void getdatefromsubtype(finfotype& info, short subtypeLine);
// The type information the two lines give, with length for the types
// that carry one.
finfotype setfinfofromtype(short typeLine, short subtypeLine, int32_t length);
// The subtype lines of a type line: the number lines, the fixed date
// lines, or none.
short subtypecount(short typeLine);
// The type picker's lines (platform characters), the field reference line
// last only withFieldReference.
std::vector<std::string> buildDataTypesList(bool withFieldReference);
// The subtype picker's lines for a type line: its subtype lines, or for an
// object the current class name alone (none for the other types). The
// list's current line is left to the caller.
void buildDataSubTypesList(tqfDroplist* list, short typeLine, const std::string& currentName);
// The text that names a field's type: its picker line's, but with
// noTypeText "none" for a field of no type.
void gGENgetDataTypeText(strxxx& text, const finfotype& info, bool noTypeText = false);
// The text that names the type of a picker line, and of a subtype line.
void typetext(short typeLine, strxxx& text);
void subtypetext(short typeLine, short subtypeLine, strxxx& text);
// The icon shown beside an object class name of a type (0: none).
int32_t gMapObjToIcon(const strxxx* className, ffttype type);
// Draws an icon at the left of a text area as the text engine draws a
// picture escape (the program's icons or the library's), centred in its
// height; the area left for the text after it.
qrect gPaintIcon(HDCstruct* dc, const qrect& area, int32_t icon, const GDItextSpecStruct& spec, tqappfile* lib);

}  // namespace datatypes
