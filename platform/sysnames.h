#pragma once
// What the system's values say of the platform the program runs on: its
// letter, of the letters the system gives platforms (W and N Windows, M the
// classic Mac, U Unix, X Mac OS X), and the separator of folder names in the
// file paths the file layer (qfile.h) reads.

inline constexpr char kPlatformLetter[] = "U";
inline constexpr char kPathSeparator[] = "/";
