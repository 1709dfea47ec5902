#pragma once
// The slot work of the method commands that maintain native data files:
// deleting (432) and renaming (433) slots, bringing their dictionaries in
// line or testing them (434), reorganising them (435), dropping (436) and
// building (437) their indexes, and checking data (440). One walk over the
// open data files serves them all; each command adds only its own step.
// The caller checks first that it runs on the main method stack and that
// there is a current data file, and evaluates the first parameter as text.

#include <cstdint>
#include <string>

#include "platform/types.h"

class strxxx;
class tqchan;
struct locptype;

// The commands the walk serves.
inline constexpr uint16_t kDataexamDelete = 432;
inline constexpr uint16_t kDataexamRename = 433;
inline constexpr uint16_t kDataexamDictionary = 434;
inline constexpr uint16_t kDataexamReorganise = 435;
inline constexpr uint16_t kDataexamDropIndexes = 436;
inline constexpr uint16_t kDataexamBuildIndexes = 437;
inline constexpr uint16_t kDataexamCheck = 440;

// Errors of the commands.
inline constexpr int16_t kErrDataexamNoClass = 25209;      // no file class name, or one that is none
inline constexpr int16_t kErrDataexamNotNative = 25210;    // set as the error code: not of the data file
inline constexpr int16_t kErrDataexamConnected = 25211;    // set as the error code: slots not deletable
inline constexpr int16_t kErrDataexamNoNewName = 25212;    // renaming without a new slot name
inline constexpr int16_t kErrDataexamSingleUser = 1278;    // set as the error code: single-user mode refused
inline constexpr int16_t kErrDataexamNameTaken = 14662;    // renaming onto the name of another slot

// Single-user mode on a data file for a scope; ok() false when refused.
class dataexamOneuser {
 public:
  explicit dataexamOneuser(tqchan* chan);
  ~dataexamOneuser();
  dataexamOneuser(const dataexamOneuser&) = delete;
  dataexamOneuser& operator=(const dataexamOneuser&) = delete;
  bool ok() const { return mOk; }

 private:
  tqchan* mChan;
  bool mOk;
};

// One slot command: op one of the commands above, text its first parameter
// as text, option[n] its option n (1 to 4). Answers the command's error (0:
// it succeeds, perhaps with an error code set) and its flag.
int16_t dataexamSlots(const locptype& loc, uint16_t op, const std::string& text, const uchar (&option)[5],
                      uchar& flag);

// 435: names a comma-separated list of file class names, or empty for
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
// (all but the sequence index) or built again. flag: true when no slot was
// left undone.
int16_t dataexamDropindexes(const locptype& loc, const strxxx& name, uchar& flag);
int16_t dataexamBuildindexes(const locptype& loc, const strxxx& name, uchar& flag);
