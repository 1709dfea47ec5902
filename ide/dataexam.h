#pragma once
// The slot work of the method commands that maintain native data files:
// reorganise data (435), drop indexes (436) and build indexes (437), and
// updating the stored dictionary (434 without its test option). Each
// runs over every open data file in turn, on the slots of the file classes
// its first parameter names (already evaluated as text by the caller), and
// answers the command's error (0: the command succeeds) and its flag. The
// caller checks first that it runs on the main method stack and that there
// is a current data file.

#include <cstdint>

#include "platform/types.h"

class strxxx;
struct locptype;

// Errors of the commands.
inline constexpr int16_t kErrDataexamNoClass = 25209;   // no file class name, or one that is none (435)
inline constexpr int16_t kErrDataexamNotNative = 25210; // set as the error code: not of the data file
inline constexpr int16_t kErrDataexamSingleUser = 1278; // set as the error code: single-user mode refused

// 435: names is a comma-separated list of file class names, or empty for
// every slot of the current data file whose file class is found from the
// location's library. Each slot is reorganised (mode 6 with rebuild, else
// 2; pictures converted with convertPictures, in the second form with
// secondForm) against its file class, or with testOnly only tested. flag:
// in test mode whether any slot needs a reorganisation, else true when no
// slot was left without one.
int16_t dataexamReorganise(const locptype& loc, const strxxx& names, uchar testOnly, uchar rebuild,
                           uchar convertPictures, uchar secondForm, uchar& flag);

// 434 without its test option: names as for 435; each slot's stored
// dictionary is brought in line with its file class (mode 3). flag: true
// when no slot was left without it.
int16_t dataexamUpdateDictionary(const locptype& loc, const strxxx& names, uchar& flag);

// 436 and 437: name is one file class name; its slot's indexes are dropped
// (all but the sequence index) or built again; a name that is no file
// class names no slot. flag: true when no slot was left undone.
int16_t dataexamDropindexes(const locptype& loc, const strxxx& name, uchar& flag);
int16_t dataexamBuildindexes(const locptype& loc, const strxxx& name, uchar& flag);
