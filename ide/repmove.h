#pragma once
// Where a report object moved or sized on the report class editor's paper
// lands in its record: its left and width in thousandths of an inch, its
// height in points (or text lines), and its top as a line of the report
// with an offset within it.

#include <cstdint>
#include <functional>

#include "platform/screen.h"

class crbtype;
class REPfmtObjInfo;

namespace repmove {

// The editor's lines: the line a top on the paper (points from the
// paper's top) falls on, with the top's offset within it.
using lineat = std::function<void(int32_t top, int32_t& line, int32_t& offset)>;

// A length in points as thousandths of an inch, rounded as the class
// rounds it.
int32_t thousandths(int32_t points);

// Puts r in order in place: top above bottom, left before right, compared
// as signed values. Returns r.
qrect* normRect(qrect* r);

// Whether the object of a record keeps its offset within its line: every
// object but text (entry fields, text objects) without the floating option.
bool floating(crbtype& record);

// Stores the rectangle an object now takes on the paper (points, right and
// bottom inclusive; normalised) into its record. A line object drawn right
// to left (flippedH) or bottom to top (flippedV) keeps its direction as a
// negative width or height, and its start point as its left and top.
// info reads the record for the least height
// of text. True when the object changed its line and takes no offset, so
// that the editor's lines are laid out anew.
bool store(crbtype& record, REPfmtObjInfo& info, qrect r, bool flippedH, bool flippedV, const lineat& lines);

}  // namespace repmove
