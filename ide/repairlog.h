#pragma once
// The repair log: one list for the whole program of what the checks of data
// files found and what their repairs dealt with. Each line holds the text
// the log shows (column 1) and a byte copy of its entry (column 2,
// addlogtype of data/repairlog.h, whose members that work on the log are
// written here). The list lives until the program ends; entries leave it
// when it is cleared, when their lines are deleted and when their data file
// closes.

#include <cstdint>

#include "core/text/strxxx.h"
#include "data/repairlog.h"

class lsttype;

class tqfRepairlog {
 public:
  // The log, made empty on first use.
  static lsttype* rlog();
  // Whether the log was made.
  static bool haslog() { return sLog != nullptr; }
  // Empties the log.
  static void clearlog();
  // The entry of line n (1-based); false when the line holds none.
  static bool entryof(int32_t line, addlogtype& entry);
  // The text of an entry's line: the state's text, the escape that places
  // what follows at column 12, then the kind's message with its values (for
  // kinds 15 and 16 the message alone).
  static void linetext(const addlogtype& entry, str255& text);
  // A file pointer as the log shows it: segment, block and offset joined by
  // colons.
  static void getfilptrtext(const filptr& pos, strxxx& text);

 private:
  static lsttype* sLog;
};
