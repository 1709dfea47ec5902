#pragma once
// A method's error as the trace log shows it: the thread stacks' errors
// and the errors web clients report of the methods they ran; and whether
// the trace log takes lines at all.

#include <atomic>
#include <cstdint>

class strxxx;
struct classref;

// A line of the error text, one naming the method (class, method field,
// method number, name) and its line, unless cls is null, and an empty line.
void traceMethodError(const strxxx& errtext, const classref* cls, short owner, short method, int32_t line);

// Whether the trace log takes lines (and the lines meant for the internal
// error log file with them): on from start-up; the application turns it
// off first thing when it quits, so that what closing down sends is
// dropped and the log stays as the user last saw it. Set by the main
// thread, read by every thread that traces (hence the atomic).
extern std::atomic<bool> istracelist;
// Start-up: the trace log's list (its six columns a traceline each) takes
// lines from now on.
void inittracelist();
