#pragma once
// The recent-classes lines of the View menu (106): a separator line and one
// line per recent class, 5900 + the entry's id, after the menu's own lines.
// The library layer keeps the entries; this file keeps the lines in step.

#include <cstdint>
#include <string>

#include "core/util/config.h"
#include "core/util/recentfiles.h"

class qmenu;
class strxxx;
struct recentclass;

// Help strings of the lines: a class designed, a method editor.
inline constexpr int32_t kResRecentDesignHelp = 15495;
inline constexpr int32_t kResRecentMethodHelp = 15496;
// Help strings of the recent files' lines: libraries, other files.
inline constexpr int32_t kResRecentLibraryHelp = 15498;
inline constexpr int32_t kResRecentFileHelp = 15499;

// Replaces the recent-classes lines of the menu by those of the entries now.
void appendrecentclasses(qmenu& menu);
// Adds the line of an entry (add set), with the separator before the first
// entry's line, or only gives its line the text again.
void rm_addline(qmenu& menu, const recentclass& entry, bool add, const strxxx& text, int32_t help);
// Takes the separator away when no entry's line follows it.
void rm_setnums(qmenu& menu);
// The recent classes' lines come with their entries: nothing to build.
inline void buildRecmenu(qmenu&) {}

// The recent files of a configuration group as lines first to last - 1 of
// the menu, after a separator: nothing when the show-recent-files setting is
// off. The first empty path ends the list; a long path is shortened.
// The lines go after line afterid (the File menu's: its print destination
// line), or at the end.
inline constexpr int32_t kRecentLibrariesAfter = 90;
inline constexpr int32_t kRecentAtEnd = 2147483647;
void addRecentFilesToMenu(qmenu& menu, CFGgroup group, int32_t pathKey, int32_t first, int32_t last,
                          int32_t afterid = kRecentAtEnd);
// A path as a recent file's line shows it: at most 30 characters when
// folders after the first can be left out ("/home/../docs/file.lbs").
std::string shortrecentpath(const std::string& path);
// The show-recent-files setting (key 1000 of the recent files' group) and
// changing it.
bool gShowRecentLibs();
void gAddRecentLibs(bool show);
