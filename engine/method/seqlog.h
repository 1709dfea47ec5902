#pragma once
// The method line log: a diagnostic trace of the method lines the
// interpreter runs, written to SEQLOG<n>.TXT in the program's folder as
// records of exactly 200 bytes:
//   0 to 7        the running sequence number, decimal, left-aligned, blanks after
//   8 to 199 - e  the text of the method point of the line, cut or padded with blanks
//   200 - e ..    the e end-of-line characters
// The file is chosen on the first record of the program's run (the first n
// from 0 whose name is free; 998 is never used) and kept; a file that
// cannot be made or opened turns the log off for the rest of the run.
// With gSeqlogLines not 0 the file is a ring of gSeqlogLines + 1 records.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "platform/types.h"

// The log's switches, only touched by the stack that holds the execution
// turn (see threadCritical).

// The log is on (set by the stack that holds the execution turn).
extern uchar seqlog;
// The number of the last record before the file wraps (0: no wrap). Atomic:
// the log reads it under its own lock, which the switch does not take.
extern std::atomic<int32_t> gSeqlogLines;
// Methods run for the development environment's own tasks are logged too.
extern uchar gSeqlogIDEtasks;

// Codes of the system function that switch the log.
inline constexpr int32_t kSeqlogOnRing = 3000;   // on, ring of 501 records
inline constexpr int32_t kSeqlogOff = 3001;
inline constexpr int32_t kSeqlogOnGrow = 3002;   // on, no wrap
inline constexpr int32_t kSeqlogIDEOn = 3003;
inline constexpr int32_t kSeqlogIDEOff = 3004;
inline constexpr int32_t kSeqlogRingLines = 500;

// Record layout.
inline constexpr int32_t kSeqlogRecord = 200;
inline constexpr int32_t kSeqlogNumberWidth = 8;
// The file number that is never used.
inline constexpr int32_t kSeqlogNeverUsed = 998;

// Appends one record holding text.
void storeseqtext(const strxxx& text);

// Switches the log for a code of the system function (3000 to 3004); false
// for any other code (nothing changed).
bool seqlogsys(int32_t code);

// Whether the run loop logs a line of a method: the log is on, and either
// IDE tasks are logged or the method does not run for an IDE task.
bool seqlogwanted(bool ideTask);

// The file name of the n-th log ("SEQLOG<n>.TXT").
std::string seqlogname(int32_t n);

// --- test seams ---
// The two messages of the log ("Your log file for this session is: //"
// with the name, and "Can not open log file") go to this function; null
// (the default) writes them to the standard error stream.
using seqlogmessageproc = void (*)(const std::string& text);
void setseqlogmessageproc(seqlogmessageproc proc);
// Forgets the chosen file and all state, as at the start of a run.
void seqlogrestart();
