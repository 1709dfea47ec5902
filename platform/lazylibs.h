#pragma once
// Whether a library the program loads on first use (platform/lazylibs.txt)
// has been loaded in this run, by the program or by anything else in the
// process; true of every library where the program is linked to them as
// usual.

bool lazyLibraryLoaded(const char* soname);

// The window and event library's name in that list.
inline constexpr const char* kSDLLibrary = "libSDL2-2.0.so.0";
