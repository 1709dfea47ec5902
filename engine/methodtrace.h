#pragma once
// A method's error as the trace log shows it: the thread stacks' errors
// and the errors web clients report of the methods they ran.

#include <cstdint>

class strxxx;
struct classref;

// A line of the error text, one naming the method (class, method field,
// method number, name) and its line, unless cls is null, and an empty line.
void traceMethodError(const strxxx& errtext, const classref* cls, short owner, short method, int32_t line);
