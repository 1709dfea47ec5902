#pragma once
// Old picture lookup files: native data files with a slot of groups and a
// slot of pictures (one row per icon with up to four pictures, one per
// size), read row by row, in group order, for the conversion into icon
// data files. The rows are handed out as they are; the pictures keep their
// stored bytes, old platform pictures included.
//
// Picture slot (resource 3297): 1 picture id, 2 group id, 3 name, 4-7 the
// pictures. Group slot (resource 3296): 1 group id, 2 group name.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"

class tqchan;

struct picFvals {
  int16_t id = 0;
  int16_t count = 0;  // pictures that are not empty
  fldval pictures[4];
  picFvals();
};

class lookuppicture {
 public:
  // Opens the file by path (the search places, then the preferences
  // folder); a file that cannot be opened is reported in the development
  // environment. open() tells whether it is usable.
  explicit lookuppicture(const strxxx& path);
  ~lookuppicture();
  lookuppicture(const lookuppicture&) = delete;
  lookuppicture& operator=(const lookuppicture&) = delete;

  bool open() const { return mOpen; }
  // Builds the table of all pictures ordered by group id.
  void preparePicList();
  // The first (first set) or next row of the table; false when there is
  // none.
  bool getNextImage(bool first, picFvals& values);
  // Disposes of the table and the search and closes the file.
  void closePicLookup();

  // File numbers the two slots are bound to at the lookup's location.
  static constexpr int32_t kPictureFile = 1;
  static constexpr int32_t kGroupFile = 2;

 private:
  bool bindslot(int32_t fileno, int32_t resource);

  tqchan* mChan = nullptr;
  ttrans mTrans;
  locptype mLoc;
  fldfnxn mPicId, mGroupOfPic, mPicName, mPics[4], mGroupId, mGroupName;
  handle mSearch;
  int32_t mTable = 0;
  bool mOpen = false;
};
