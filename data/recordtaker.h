#pragma once
// What takes the records a plain forward scan of a file steps over, on
// their bytes, in place of the rows the scan would read them into.

#include <cstdint>

// Handed, one by one in the scan's order, the records the scan would make
// current next, while each lies whole in the record block the file's slot
// has in hand and the read of it would take it from there unchanged (see
// tqindex::stepseq). take answers whether it took the record: one it does
// not take is read into the row as ever and is the scan's next row. The
// bytes (the record as stored, its special fields first) are good only
// during the call; nothing the scan reads is to be changed by it. A taker
// that meets an error keeps it itself and takes nothing more.
struct recordtaker {
  virtual ~recordtaker() = default;
  virtual bool take(const unsigned char* record, int32_t len) = 0;
  int64_t taken = 0;  // the records taken so far (counted by the scan)
};
