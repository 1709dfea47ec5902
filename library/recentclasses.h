#pragma once
// The recent classes: the classes designed or whose methods were edited
// last, newest first, at most nine, kept while the program runs. The menu
// that shows them (its lines 5900 + an entry's id, after a separator line)
// belongs to the menu layer, which reads them from here; the class browser's
// notation lists them (gBuildRecentClassesList) and a chosen line opens its
// class again (doRecmenu).

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "library/fmtref.h"

class lsttype;

enum recmenumd : int16_t {
  kRecReset = 0,          // every entry goes
  kRecDesign = 1,         // the class was designed (or opened)
  kRecMethods = 2,        // its methods were edited
  kRecDelete = 3,         // the class was deleted: its entries go
  kRecRename = 4,         // the class was renamed: its lines are made again
  kRecLibraryClosed = 5,  // the library closed: its entries go
};

struct recentclass {
  int16_t id = 0;      // 1 to 9: the line's id is 5900 + id
  int16_t type = 0;    // class type
  fmtref cls;
  uchar method = 0;    // the line opens the method editor
};

inline constexpr int16_t kRecentClassesMost = 9;
inline constexpr int16_t kRecentClassLineBase = 5900;

// What follows a change of the entries: the menu layer makes the lines of
// the recent-classes menu again. The menu layer installs it when the
// program is loaded; without it nothing follows. Answers the previous one.
using recmenuchangedproc = void (*)();
recmenuchangedproc setrecmenuchanged(recmenuchangedproc proc);

// Keeps the recent classes as the mode says. Nothing in the runtime-only
// configuration, for a library that is not open, for a library opened
// privately for a task, and no temporary or protected class is listed.
void setRecmenu(recmenumd mode, const fmtref& cls);
// The entries, entry 1 (the newest) first.
const std::vector<recentclass>& recentclasses();
// The text of an entry's line: the class type's name (or "method" for the
// method editor), a blank, the library's internal name, the separator and
// the class name. False for no entry of that line id.
bool recentclasstext(int16_t lineid, str255& text);
// Runs the line of id lineid: opens its class (open set) or its editor
// (the method editor for a method entry); 1 for no such line, else the
// class command's result.
int16_t doRecmenu(int16_t lineid, uchar open);
// Appends a line to the list for each design entry, in order: 0, first
// (counting on), the class name with the library's internal name in
// parentheses, the class's full notation name and the internal name.
void gBuildRecentClassesList(lsttype* list, int32_t first);
