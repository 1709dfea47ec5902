#pragma once
// The scripting object model: cells (fields and variables of the default
// library), text ranges, words and characters of a cell's value, tables
// (file classes) and rows (their records). Object specifiers are resolved
// into tokens by the accessors, and the event sent to a token (get data,
// set data, exists, data size, create element, delete) is carried out by
// the object of the token's type.
//
// Tokens, in the processor's byte order:
//   "ccel" 12 bytes: group (32-bit), item (16-bit), 2 unused, property
//   "FTXt" 16 bytes: group, item (16-bit), offset (16-bit from 0), count
//                    (16-bit), 2 unused, property ("null" or "pBgH")
//   "ctbl"  8 bytes: file class number (32-bit), property
//   "crow" 12 bytes: file class number, row number (32-bit), property

#include <cstdint>
#include <string>

#include "platform/aedesc.h"
#include "platform/busdoor.h"

namespace aevents {

// Resolves an object specifier into a token; 0 or the platform's error.
int16_t resolve(const aedesc& specifier, aedesc& token);
// The dispatcher of every "core" event the table does not name (and of get
// and set data that name no field or variable): the direct parameter (or
// the insertion location's object) resolved, the event given to the
// token's object.
int16_t GenericHandler(const aeevent& event, aereply& reply);

// Specifiers of the client side (database events; a cell by name is
// cellspecifier, app/aevents.h): a table by name, a row by number of a
// table specifier.
aedesc tablebyname(const std::string& name);
aedesc rowbyindex(const aedesc& table, int32_t row);

// The last row served (row set data and delete take only that row).
struct lastrow {
  int32_t table = 0;
  int32_t row = 0;
};
lastrow& lastserved();

}  // namespace aevents
