#pragma once
// The parameter lists of the web-client protocol as both its ends (the
// server's handlers and the web client) make and
// read them: lists whose cells may hold any value type (columns of no fixed
// type, added as rows need them), one parameter a row with its kind in
// column 1, sent and received in the list's stored form. Reading a cell
// past a row's columns gives an empty value, never an error.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "platform/types.h"

class lsttype;

namespace wire {

// A new reply list with no lines; owned by the caller.
lsttype* newlist(short columns = 7);
// A list from stored bytes (a request body); null with error set when the
// bytes are no stored list. An empty body gives an empty list.
lsttype* fromstored(const uchar* bytes, int32_t length, int16_t& error);
// The stored form (empty for a null list or one with no lines).
std::vector<uchar> stored(lsttype* list);

// Appends (or, with top, inserts at the top) a row of a kind; its number.
int32_t addrow(lsttype* list, int32_t kind, bool top = false);
// Writes a cell (the columns grow as needed).
void set(lsttype* list, int32_t line, short column, fldval& value);
void setlong(lsttype* list, int32_t line, short column, int32_t value);
void settext(lsttype* list, int32_t line, short column, const std::string& platformText);
void setbinary(lsttype* list, int32_t line, short column, const uchar* bytes, int32_t length);
// The list goes into the cell; the cell owns it.
void setlist(lsttype* list, int32_t line, short column, lsttype* sub);

fldval get(lsttype* list, int32_t line, short column);
int32_t getlong(lsttype* list, int32_t line, short column);
// A cell as platform text.
std::string text(lsttype* list, int32_t line, short column);
// The kind of a row (column 1).
inline int32_t kind(lsttype* list, int32_t line) { return getlong(list, line, 1); }
// The binary bytes of a cell (empty when none).
std::vector<uchar> bytes(lsttype* list, int32_t line, short column);

}  // namespace wire
