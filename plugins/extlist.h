#pragma once
// The command lists the method editor offers: every command (sqncommALL) and
// the commands that may run in client-executed methods (sqncommCE), built
// once from the command list texts, with the external commands after the
// built-in ones; and the names and identifiers of external commands by
// their reference in those lists. A file of its own: it is the externals
// part of the plug-in host.
//
// Entries of a command list (numbered from 1): 1 to 499 and 1800 to 1999 a
// built-in command; 2000 and above an external command reference; -1 opens
// the group of the entries under the entry before it, -2 closes it; 0 ends
// the list (its last element); any other value is a group heading.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/commlist.h"

class qlist;
class strxxx;

inline constexpr int16_t kCommOpen = -1;
inline constexpr int16_t kCommClose = -2;
inline constexpr int16_t kCommEnd = 0;
inline constexpr int16_t kCommFirstExternal = 2000;
// The texts of the list: read from here in order up to the first missing one.
inline constexpr int32_t kCommListText = 3150;

const tqcommlist& sqncommALL();
const tqcommlist& sqncommCE();

// Builds the two lists from the words of the list texts (what start-up does
// with the program's texts; tests give their own): numbers are entries, "("
// opens the group of the entry before it and ")" closes it, a number marked
// "*" is client-executable. Unbalanced groups are closed at the end; a "("
// with no entry before it, a ")" with no group open and words that are not
// entries are passed over.
void buildcommandlists(const char* words, tqcommlist& all, tqcommlist& ce);

namespace ExtList {
// The start-up work of the old-style externals: the library files of the
// start-up folder (resource 332) and of the externals folder (330) inside
// the program's folder (a file counts when its upper-cased name holds
// ".LBR" or ".LBS"), in name order, each handed to queue (a platform path)
// to be opened as a start-up library; then the two command lists are made.
// A folder that is not there, and an entry that cannot be resolved, are
// passed over.
void Build(const std::function<void(const std::string& path)>& queue);

// The old-style externals' commands in the full list (numbered there from
// 2001): the entry name and identifier of a reference, the reference of an
// identifier (false, empty, 0 when there is none), and how many there are.
bool GetCommandNameFromRef(int16_t ref, strxxx& name);
int32_t GetCommandIDFromRef(int16_t ref);
int16_t GetCommandRefFromID(int32_t id);
int32_t CountItems();

// The icon data files of a folder (the icons folder, resource 336, at
// start-up): each file whose upper-cased name holds ".DF1", but the
// program's own two (ZEMRAPIC.DF1 and USERPIC.DF1), as its icon set's name
// (the upper-cased name cut before ".DF1") and its path, in name order. A
// folder that is not there gives none.
void parseIconFiles(const std::string& folder, std::vector<std::pair<std::string, std::string>>& list);

// The lines of the command that lists the old-style externals, appended to
// list until it is full: one for each external (its bundle's file name and
// its name) and one for each command and function it offers (the file name,
// the entry's name, its identifier and its kind, "7CMD" or "7FNC"); only
// columns the list has are set. 0 or the code of the insertion that failed.
int16_t BuildZemraList(qlist& list);
}  // namespace ExtList
