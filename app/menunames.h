#pragma once
// The names under which methods and window classes name menus: a menu class
// by its class name, a built-in menu that the end-user desktop shows (101,
// 103, 105, 107, 113, 117) by "*" and its title. Getting the name of a
// menu, stepping through the names, and finding a menu by name.

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

struct locptype;

// The name of a menu class (with a library) or of a built-in menu (without
// one); empty for a built-in menu that cannot be named.
void getmenuname(const fmtref& menu, str255& name);
// Steps ref through the menu classes of library (internalok and
// internalprotok as for the library's class walk), or without a library
// through the nameable built-in menus in number order, giving each name;
// false at the end, with ref cleared.
bool nextmenuname(tqappfile* library, fmtref& ref, str255* name, uchar internalok, uchar internalprotok);
// Finds a menu by name: a name that begins with "*" among the built-in
// menus (ignoring case), another among the menu classes of library or
// through notation from location. Never an empty name.
bool findmenuname(const locptype& location, const strxxx& name, tqappfile* library, fmtref& ref);
