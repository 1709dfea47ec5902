#pragma once
// Choosing where reports go from the menus: the port or the text file of
// the calling method stack's report destination. A file of its own because
// the command numbers 91 and 93 are its only callers.

#include <cstdint>

// Makes kind (7 the port, 8 the text file) the report destination and lets
// the print layer choose its port or file; once chosen the destination is
// closed and opened again, and the thread's flag says whether it opened. 0
// when one was chosen; 1 when not, the destination kind being put back and
// the flag cleared.
int16_t doSelPortPrintFile(int32_t kind);
// The port (command number 93) and the text file (91).
int16_t doSelport();
int16_t doSelpfile();
