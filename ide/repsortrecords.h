#pragma once
// The order the report class editor keeps a report class's records in:
// its sections in kind order, each followed by the records of its body
// (the lines from its own to the next section's), lines made contiguous;
// inside a body, between two sections, the background objects first in
// the order they had, then the fields and text by line, offset in the line
// and left edge. A second section of a kind is deleted.

#include <cstdint>

class appfmt;
struct fmtref;

namespace repsortrecords {

// The section kind whose sections may be many (position sections), and
// the last kind ordered.
inline constexpr int32_t kPositionKind = 26, kLastKind = 25;

// Orders the own records of a report class; true when anything changed
// (a record moved, took another line or was deleted), when the class's
// editors are told.
bool gRepModSortFmtFields(appfmt& fmt, const fmtref& cls);

}  // namespace repsortrecords
