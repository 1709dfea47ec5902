#pragma once
// The bytes of a value's text in a character set, as a std::string, for the
// writers of files and wire forms. A file of its own so that those writers
// need not convert the value they read from (a list's own cell, perhaps).

#include <string>

#include "platform/types.h"

class fldval;

// The value's text converted to cs (its character form when it is not
// text); the value itself is left as it was.
std::string textbytes(const fldval& value, uchar cs);
