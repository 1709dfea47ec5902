#pragma once
// Internal error reports: a subsystem that finds its own data inconsistent
// (a damaged stored form, an impossible kind) reports it here and goes on.
// A report names the source (a short module name), a number within that
// source and a value or a text. It becomes one line of the trace log: the
// message (resource 1503 with the number and the source in its two "$")
// and the detail (the text, else the value in decimal). The lines are kept
// in memory, the oldest going first when the log is full, and appended to
// the file INTERROR.TXT of the program's folder when that file existed the
// first time a report looked for it (as "message: detail" and a carriage
// return, in UTF-8); the program never creates the file. Nothing is shown
// to the user.
//
// Any thread may report. Reports are serialised; a report made while one is
// being filed (by the work of filing it, on the same thread) is dropped.

#include <cstdint>
#include <string>
#include <vector>

class strxxx;

struct interrorreport {
  std::string source;   // module that reported
  int32_t number = 0;   // place within the module
  int32_t value = 0;    // what was found
  std::string text;     // optional text (platform set)
  std::string message;  // the trace line's message (platform set)
  std::string detail;   // the trace line's detail (platform set)
};

// Files one report and returns. source is taken as at most 80 characters,
// text as at most 255.
void gReportInternalError(const char* source, int32_t number, int32_t value, const strxxx* text = nullptr);

// The reports kept (oldest first, at most kInterrorKeep), and clearing them.
inline constexpr std::size_t kInterrorKeep = 64;
std::vector<interrorreport> interrorlog();
void clearinterrorlog();

// The name of the internal error log file in the program's folder.
inline constexpr const char* kInterrorFileName = "INTERROR.TXT";
// Appends "first: second" (or whichever is given) to the log file, on the
// same terms as a report's line; nothing else of a report is done.
void gAppendInternalErrorFile(const std::string& first, const std::string& second);
// Forgets whether the file was found, so that the next report looks again
// (tests, and a program folder that changed).
void resetinterrorfile();

// The debugger's trace log takes each report's line through this
// (installed by engine/interrortrace.cpp when the program is loaded; null:
// the line is kept here only). A report made from inside it is dropped.
// Answers the one installed before.
using interrortrace = void (*)(const interrorreport& report);
interrortrace setinterrortrace(interrortrace trace);
