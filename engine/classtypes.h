#pragma once
// The types of the classes of a library (a class row's type column), named
// once for the engine and every layer above it.

using fmtty = short;

// Class types.
enum : fmtty {
  kFmtNone = 0,
  kFmtFile = 1,
  kFmtWindow = 2,
  kFmtReport = 3,
  kFmtSearch = 4,
  kFmtMenu = 5,
  kFmtTask = 6,
  kFmtCode = 7,
  kFmtToolbar = 8,
  kFmtSchema = 9,
  kFmtTable = 10,
  kFmtObject = 11,
  kFmtQuery = 12,
  kFmtSystemTable = 13,
  kFmtLibraryHeader = 14,
  kFmtRemoteTask = 32,
  kFmtRemoteForm = 33,
  kFmtFolder = 34,
};
