// Raising fatal errors: the exception that unwinds to the outermost loop.

#include "platform/errors.h"

void gerror(int32_t code, std::string_view extra) { throw zmfatal(code, std::string(extra)); }

void merror() { gerror(kErrNoMemory); }

void noHwndError() { gerror(kErrNoWindow); }
