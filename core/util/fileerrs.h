#pragma once
// The message of a file error: the file layer answers codes only, and the
// texts live in the resource catalogue above it.

#include <cstdint>

#include "core/text/strxxx.h"

// The code that says a message is in errstring.
inline constexpr int16_t kErrMessageInText = 101;

// Turns a file error into its message: the text chosen by the code (and,
// for the read and write errors and a locked file, by whether the file
// was being opened or created) with the name in place of its "$" goes
// into errstring (for the remote client's 1258 and 1259, its own message
// with the detail of its last failure), the code into the last file error (fileerrcode), and
// code becomes 101. A code with no message, or a read or write error with
// neither flag, stays as it is and sets no text.
void fileerrstring(int16_t& code, const strxxx& name, uchar opening, uchar creating);
// The code of the last file error fileerrstring turned into a message.
int16_t fileerrcode();
