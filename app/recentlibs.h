#pragma once
// The File menu's recent libraries: running a line (open the library, or
// take it off the list) and telling the menus when the list changed.

#include <cstdint>

#include "core/util/config.h"
#include "platform/types.h"

class qappn;

// Runs recent-library line lineid (5960 + the entry's place): opens the
// library from its path and runs its start-up task unless nostartup; a
// library that does not open is reported and, unless it is open already,
// leaves the list. remove asks whether to take the entry off instead. An
// empty entry does nothing. 0, or the open's error.
int16_t doLibRecentmenu(qappn& app, int32_t lineid, uchar remove, uchar nostartup);
// Reports error (0: the user asked to remove the entry, which is asked
// first) for entry index (1 to 9) of the recent libraries, and takes the
// entry off unless the library is open already (1577, 1578).
void reportRecentLibraryError(int32_t index, int16_t error);
// The menus showing a group's recent files build their lines again.
void rebuildRecentFilesMenu(CFGgroup group);
