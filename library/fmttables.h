#pragma once
// A library's four tables of reusable formats: number formats (#NFORMS,
// kind 1), boolean formats (#BFORMS, kind 2), text formats (#TFORMS, kind
// 3) and input masks (#MASKS, kind 4), 30 entries of at most 80 characters
// each. The library keeps the working copy; the stored copy is the first
// area of the table's system table block (kind byte 3, header 24):
//   byte 30, then 30 times a length byte (0 to 80) and the characters
//   (native character set).
// Also the coded form in which a field keeps a format that may name an
// entry, and the validity of a format or mask text.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class tqappfile;
struct fmtref;

inline constexpr short kFormTableEntries = 30;
inline constexpr short kFormEntryMax = 80;
// The longest stored table: the count and 30 entries with their lengths.
inline constexpr int32_t kFormTableBytes = 1 + kFormTableEntries * (1 + kFormEntryMax);  // 2431

// The table name of a kind ("#NFORMS", "#BFORMS", "#TFORMS", "#MASKS");
// null for any other kind.
const char* formtablename(short kind);

// Entry index (1 to 30) of the table of kind into text; text is left as it
// is for a library that is not open, a kind outside 1 to 4 or an index
// outside 1 to 30.
void gettablestr(const tqappfile* lib, short kind, short index, str255& text);
// Stores at most the first 80 characters of text as entry index of the
// working copy (the caller saves); the same cases as gettablestr do nothing.
void settablestr(tqappfile* lib, short kind, short index, const strxxx& text);
// Empties the working copy of kind and fills it with the kind's default
// formats; other kinds are ignored.
void deftable(tqappfile* lib, short kind);

// Fills the working copy of kind from the library; ref, when given, names
// the table's class when it was found and read. A stored table that ends
// early leaves the later entries as they were. Without a readable table
// the working copy becomes the defaults; when the library has no class of
// the table's name and writedefaults is set, they are written at once. A
// damaged stored table is never overwritten here: it stays as it is for
// the user to repair or replace.
void loadformtable(tqappfile* lib, short kind, fmtref* ref, bool writedefaults = true);
// Writes the whole working copy of kind into its class, made when missing.
// 0, 1212 (the name is a class of another type; nothing written), 1109 (no
// memory) or the library's error.
int16_t saveformtable(tqappfile* lib, short kind);

// Turns a format text into the coded form in place: "0" and the number of
// the first equal entry (of the date formats when isDate is set, else of
// the table of kind), else "1" and the text itself (cut at 255), and an
// empty text stays empty. 1, or 0 (text unchanged) when isDate is clear and
// kind is not 1 to 4.
short convstrtoindex(tqappfile* lib, str255& text, short kind, uchar isDate);

// Non-zero when text is a valid format of kind 1 (number), 2 (boolean) or
// 3 (text); otherwise 0 with the message in errorText. Other kinds are
// always valid.
short isvalidformatstring(const strxxx& text, short kind, strxxx& errorText);
// Non-zero when text is a valid input mask (an empty text is); otherwise 0
// with the message in errorText.
short isvalidmaskstring(const strxxx& text, strxxx& errorText);
