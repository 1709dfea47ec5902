#pragma once
// The small icon of a program on the session bus, as the desktop shows it:
// the icon named by the desktop entry whose command is the program's
// executable (GIO reads the entries), found as a PNG in the icon theme's
// folders (hicolor, the smallest size from 16 up) or the pixmaps folder,
// or given by the entry as a path.

#include <string>

// The PNG bytes of the program's icon; empty when no entry names the
// executable or its icon has no PNG.
std::string busprogramicon(const std::string& executable);
