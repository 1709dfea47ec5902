#pragma once
// The recent-file lists of the configuration store: nine text items of one
// group, the newest first, each the path of a file opened lately. A file of
// its own because the library list and the data file list keep the same
// form, and the menus that show them are not part of the store.

#include <cstdint>

#include "core/util/config.h"

class strxxx;

// The entries of a list: items first to first + 8.
inline constexpr int32_t kRecentEntries = 9;
// The items of the paths in each group, and the menu lines of the recent
// libraries (one per entry, the first entry's line first).
inline constexpr int32_t kRecentPathKeys = 1050;
inline constexpr int32_t kRecentLibraryLineFirst = 5960;
// The items of the entries' file names, kept in step with the paths: the
// recent libraries' and the recent data files'.
inline constexpr int32_t kRecentLibraryNameKeys = 1010, kRecentDataFileNameKeys = 1070;

// Puts path at the top of the list, taking out an entry equal to it
// (ignoring case) and the oldest entry when the list is full; saves the
// store. False for an empty path.
bool addToRecentFilesMenu(const strxxx& path, CFGgroup group, int32_t first);
// The same with the entry's file name, at nameKeys, moving in step.
bool addToRecentFilesMenu(const strxxx& name, const strxxx& path, CFGgroup group, int32_t first, int32_t nameKeys);
// Takes out entry index (1 to 9), closing the gap (in the names at nameKeys
// too, unless 0); saves the store. False when there is no such entry.
bool reportErrorAndRemoveFromList(int32_t index, CFGgroup group, int32_t first, int32_t nameKeys = 0);
// The index (1 to 9) of the first entry equal to path ignoring case; 0 for
// none or an empty path.
int32_t findrecentfile(const strxxx& path, CFGgroup group, int32_t first);
