#pragma once
// The texts that describe field types: the type and its details as the
// file class editor, the variable panes and the list commands show them,
// the index column text, and the enumerator of the types a field can have.
// A file of its own because every layer that shows a type uses them, and
// they need only the resource texts and the libraries' display formats.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class tqappfile;
struct finfotype;

// The text of a field type (texts 3010 to 3065), as (withtype, withsubtype,
// withlength) ask: (1,0,0) the type, (0,1,1) its details, (1,1,1) both
// with three spaces between. classname: the class of an object field. The
// number of the text used, 0 when none.
int32_t ffttext(const finfotype& info, tqappfile* library, strxxx& text, uchar withtype, uchar withsubtype,
                uchar withlength, const strxxx* classname);
// The index column text of a field: text 3023 and the index length when it
// is above 0, for a field that is or must be indexed; else empty.
void fdxtext(const finfotype& info, strxxx& text);
// The data type enumerator: a type of 20 restarts it. True with the next
// type and subtype in info; false (type 20) after the last.
bool next(finfotype& info, tqappfile* library, short& indented);
// The number of date display formats of a library (0 for no library).
short dformcnt(tqappfile* library);
