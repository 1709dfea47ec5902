#pragma once
// Internal error reports: a subsystem that finds its own data inconsistent
// (a damaged stored form, an impossible kind) reports it here and goes on.
// A report names the source (a short module name), a number within that
// source and a value. The reports are kept in memory, the most recent ones
// first to go when the log is full; nothing is shown to the user.

#include <cstdint>
#include <string>
#include <vector>

class strxxx;

struct interrorreport {
  std::string source;  // module that reported
  int32_t number = 0;  // place within the module
  int32_t value = 0;   // what was found
  std::string text;    // optional text (platform set)
};

// Records one report and returns.
void gReportInternalError(const char* source, int32_t number, int32_t value, const strxxx* text = nullptr);

// The reports kept (oldest first, at most kInterrorKeep), and clearing them.
inline constexpr std::size_t kInterrorKeep = 64;
std::vector<interrorreport> interrorlog();
void clearinterrorlog();
