#pragma once
// The fonts of a library as notation names them: entries 1 to 16 of its
// window font table (or, for report objects, of its report font table),
// by number or by name, shared by fields and background objects.

#include <cstdint>
#include <string>

class fldval;
class tqappfile;
class valpasstype;

namespace fldfonts {

constexpr int kLibraryFonts = 16;

// The library of an object's font numbers: its own, else the call's.
tqappfile* libraryof(tqappfile* own, const valpasstype& params);
// The font number of entry 1 to 16 of the window (or report) table; 0 for
// none.
int16_t fontnumber(tqappfile* lib, int32_t entry, bool report = false);
// The name of font entry 1 to 16; empty for none.
std::string fontname(tqappfile* lib, int32_t entry, bool report = false);
// The entry + 1 of the table that is font; 0 when the table has none.
int32_t fontentry(tqappfile* lib, int16_t font, bool report = false);
// A one-column list of the names of the 16 fonts, empty names left out.
void fontlist(tqappfile* lib, fldval& result, bool report = false);

}  // namespace fldfonts
