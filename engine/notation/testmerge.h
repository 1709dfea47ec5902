#pragma once
// Carrying test values a developer entered earlier into a newly built list
// of the same shape: keyed lines of an old list matched in order with a new
// one, and the nested values copied column by column, down through nested
// lists, rows and objects. A file of its own because the IDE operations
// call it and it knows nothing of where the lists come from.

#include <cstdint>

class fldval;

// Merges the keyed old list into the new one in place (column 1 the key,
// column 2 the line's values; columns matched by position). A key search
// resumes after the last match, so keys match in order.
void mergetestlists(fldval& oldlist, fldval& newlist);

// Copies the source's lines and values into the target, matching columns by
// name, type and class, adding one target line per source line (a row
// writes its one line). 0, or the error of a failed line insertion, or 1
// when a new line's number is not the source line's (the target already
// had lines); the merge stops there and the target stays a valid list.
int16_t sMergeTestList(fldval* source, fldval* target);
