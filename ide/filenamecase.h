#pragma once
// The switch of a library's preference that makes the names of its file
// classes case-sensitive. Turning it on always works; turning it off only
// when no two file classes have names that differ in letter case alone:
// otherwise the clashing names go to the find and replace log under a
// heading, the developer is told (and shown the log in the find and replace
// window), and the flag stays on.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "platform/types.h"

class tqappfile;

// The clash check's names: one entry per distinct name, compared in upper
// case. A clash is logged on the spot: the heading once, the first holder
// of the name once, then each later name that clashes with it.
class filelist {
 public:
  filelist();
  void add(const str255& name);

  bool outofmemory = false;
  bool clashes = false;
  bool headinglogged = false;
  str255 heading;

 private:
  struct filelistentry {
    str255 name;
    str255 upper;
    bool logged = false;
  };
  std::vector<filelistentry> mEntries;
};

// Switches the library's flag; 0, or in quiet mode the error that stopped
// it: 1 for clashing names, 1109 out of memory. Outside quiet mode a refusal
// is shown as a message and the result is 0.
int16_t toggleCaseSensitiveFileNames(tqappfile* library, uchar quiet);
