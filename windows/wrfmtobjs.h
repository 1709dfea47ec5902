#pragma once
// Deleting the records of a window or report class: one record, every
// record, or every selected one.

class appfmt;

namespace wrdelete {

// Deletes record n of the class: a background object (above 16384) goes
// with nothing else changed; a field record's line goes, and every record
// linked to a record after it names that record by its new number, while
// one linked to it is unlinked. False, and nothing changed, when there is
// no record n (0 among them).
bool deleet(appfmt& fmt, short n);
// Deletes every record, walking back from the last, pass after pass until
// a pass deletes nothing; the number deleted. The selected form visits
// only a report class's selected lines (a window class's walk does not
// consult the selection, so there it deletes every record too).
int deleetall(appfmt& fmt);
int deleetsel(appfmt& fmt);

}  // namespace wrdelete
