#pragma once
// The entries of the repair log: what a check of a data file found, and
// what a repair dealt with.
//
// The log is one list for the whole program (data/repairlog.cpp), which the
// development environment's repair log window shows (ide/repairlog.h). The
// engine writes to it from its checks, reads it back to repair what it lists
// and marks what a repair dealt with. Each line holds the text the log shows
// (column 1) and a byte copy of its entry (column 2). The list lives until
// the program ends; entries leave it when it is cleared, when their lines
// are deleted and when their data file closes.

#include <cstdint>

#include "core/util/encodings.h"
#include "platform/types.h"

class lsttype;
class str255;
class strxxx;
class tqdbase;
class tqtrans;

// The kinds of finding (logitype).
enum : int32_t {
  kLogEnd = 0,            // the end of a check
  kLogFreeLists = 1,      // the free lists are wrong
  kLogFreeCount = 2,      // the header's free block count was corrected
  kLogChains = 3,         // a slot's record-block chains are wrong, or it is marked damaged
  kLogSlotCounts = 4,     // a slot's counts were corrected
  kLogBlockOffsets = 5,   // a record block's entry offsets are out of order or range
  kLogShortEntry = 6,     // a record entry shorter than its header
  kLogFragChain = 7,      // a record's fragment chain is broken
  kLogRecordBlock = 8,    // a record block to repair like 5 to 7
  kLogIndexDropped = 9,   // an index is dropped
  kLogIndexDamaged = 10,  // an index is marked damaged
  kLogKeyNoRecord = 11,   // an index key leads to no record start
  kLogRecordNoKey = 12,   // a record is missing from an index, or its key leads elsewhere
  kLogBadBlock = 13,      // a block that fits no kind, or no owner
  kLogBadChainBlock = 14, // a slot's chain leads to a block it may not hold
  kLogHeading = 15,       // the data file the following entries concern
  kLogCancelled = 16,     // the user broke the check off
  kLogAfterOffsets = 17,  // follows every kind 5 entry
  kLogAfterEntry = 18,    // follows every kind 6, 7 or 8 entry
  kLogSequence = 19,      // a slot's last-used sequence number is too low
  kLogRenumbered = 20,    // a record got a new sequence number
};

// The states of an entry.
enum : int32_t {
  kLogInfo = 0,
  kLogNeedsRepair = 1,
  kLogRepaired = 2,
  kLogRebuilt = 3,  // an index dropped and built again
  kLogFreed = 4,    // a bad block given back as free
};

struct addlogtype {
  tqdbase* dbase = nullptr;
  int32_t type = 0;
  int32_t state = 0;
  int32_t slot = 0;
  int32_t index = 0;
  int32_t first = 0;   // a record sequence number or a count, by type
  int32_t second = 0;
  filptr pos;          // segment 0: none

  addlogtype() = default;
  // A new entry: every other field 0, the state 1 for the kinds that need
  // repair, else 0.
  addlogtype(tqdbase* db, int32_t kind) : dbase(db), type(kind), state(needsrepairkind(kind) ? kLogNeedsRepair : kLogInfo) {}
  static bool needsrepairkind(int32_t kind) {
    return kind == 1 || kind == 3 || (kind >= 5 && kind <= 14) || kind == 19;
  }
  bool needsrepair() const { return state == kLogNeedsRepair; }

  // --- on the log ---
  // Appends the entry (after a heading of its data file when the last
  // entry with a data file is of another one; with the trailer lines that
  // follow kinds 5 to 8).
  void addlog();
  // Writes the entry into line `line` of the log (both columns).
  void setlistline(int32_t line);
  // Marks the entries of the log that the repair this entry describes dealt
  // with.
  void repairlog();
  // Steps from position (0-based) to the next entry of entry's data file;
  // copies it into entry and leaves position after it. At the end position
  // becomes 0 and the answer is false.
  static bool next(int32_t& position, addlogtype& entry);
  // Removes every entry of a data file (which is closing) from the log.
  static void deletedbase(tqdbase* db);
};

namespace replog {
// The log, made empty on first use; whether it was made; emptying it.
lsttype* list();
bool haslog();
void clear();
// The entry of line n (1-based); false when the line holds none.
bool entryof(int32_t line, addlogtype& entry);
// The text of an entry's line: the state's text, the escape that places
// what follows at column 12, then the kind's message with its values (for
// kinds 15 and 16 the message alone).
void linetext(const addlogtype& entry, str255& text);
// A file pointer as the log shows it: segment, block and offset joined by
// colons.
void filptrtext(const filptr& pos, strxxx& text);
// Who is told whenever a line of the log is written (that line) or lines of
// a closing data file went (all): the log's window (null: nobody).
void setwatcher(void (*watcher)(int32_t line, uchar all));
}  // namespace replog
