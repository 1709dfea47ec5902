#pragma once
// The development environment's class lines: one line of fifteen columns
// per class (icons, name, type, superclass, description, record fields,
// a class item, numbers and marks), the class-type filter that decides
// which classes are listed, and the choice of a class's two icons. A file
// of its own because the IDE operations that list classes share it.

#include <cstdint>

#include "core/iface/classref.h"
#include "platform/types.h"

class lsttype;
using fmtty = short;
class strxxx;
struct locptype;

// The icon escape: the escape character, 8, the id as eight upper-case hex
// digits and "#".
void iconescape(int32_t id, strxxx& out);
// The main icon of a class; type 14 becomes 13 for the caller.
int32_t sGetClassIcnEx(const classref& cls, fmtty& type);
// The second (state) icon: protected 2196, checked out 1609, else 0.
int32_t sAddSecondIcon(const classref& cls);
// Columns 1, 9 and 14 of a line.
void sSetIconsForClassLine(const classref& cls, fmtty type, lsttype* list, int32_t line);
// Adds the line of a class at the end of the list: 1 when the filter (on
// with filtering) left it out, 0 when a line was added (or none could be).
uchar sAddClassLine(lsttype* list, const classref& cls, const strxxx& name, fmtty type, const locptype& loc,
                    int32_t filter, uchar filtering);

// The class browser's internal-class setting: while it and the Quorvel mode
// are on, new classes are made internal ones (the development tools set it
// through a named request, on the stack that holds the execution turn,
// which alone reads it).
extern uchar gCBRinternalQuorvelClass;
