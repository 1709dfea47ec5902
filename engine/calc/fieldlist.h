#pragma once
// Field lists: parameter lists whose items (item kind 12) name fields and
// variables, whole file classes, ranges of fields, fields to leave out and
// the field names held in a list variable, each optionally qualified; and
// their evaluation into the ordered references a command works on.
//
// Item layout (engine/calc/tokens.h): [0x24 qualifier-code [16-bit number]]
// item-code data.

#include <cstdint>
#include <vector>

#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "platform/types.h"

class strxxx;
class tqtrans;
struct locptype;

// An evaluated field list: the references in order, each with its
// qualifier value in `line` (1 "/N", 2 "/NN", 3 "/Q", a number, 0 for none).
using fldlist = std::vector<fldfnxnln>;

// The greatest field number a whole file class or an open range reaches.
inline constexpr int16_t kMaxListField = 400;

// Tokenises one field list item from start (text up to end) into out; end
// receives the position after the item. The flags come from the list kind:
// quoted names (kind 10), "/Q" (kinds 10 and 60), "/N" and "/NN" (kind 61);
// with none of the letters allowed a "/" takes a number. 0 or an error code
// with its range.
int16_t tokfldlistitem(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                       int32_t& errstart, int32_t& errend, hptr& out, uchar allowQuoted, uchar allowQ, uchar allowN);
// Writes the text (or with exam the examination map) of the item held in
// data[0, length).
void untokfldlistitem(uchar exam, const locptype& loc, const uchar* data, int32_t length, hptr& out);

// Evaluates a stored field list (bytes, length) into out (emptied first).
// includeUnnamed: ranges and whole files also add fields without names;
// keepDuplicates: a field named again is added again instead of moving to
// the end; followChains: a plain field is replaced by the end of its
// reference chain; useLastCount: the item count is the thread's last
// parameter count. Items that cannot be resolved are skipped.
void evalfldlist(tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length, fldlist& out,
                 uchar includeUnnamed, uchar keepDuplicates, uchar followChains, uchar useLastCount);
// Appends an entry with its qualifier value; unless keepDuplicates, an equal
// entry is first removed, so the field moves to the end.
void addfldlistitem(const fldfnxn& ref, fldlist& list, int32_t qualifier, uchar keepDuplicates);

// The position (from 1) of a quoted word among the words of resource 3340,
// compared in upper case without blanks, control characters and quotes; 0
// when it is none of them.
short quotedwordindex(const uchar* text, int32_t length, uchar cset);
