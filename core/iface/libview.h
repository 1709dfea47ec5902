#pragma once
// What values and the data layer ask of a library (library/appfile.h),
// which they hold by pointer and test with the registry of open libraries
// (core/iface/openlibs.h): the window two-digit years fall into, whether it
// names files and slots with regard to case, and whether it holds a class.
// The library layer installs the service when the program is loaded
// (library/libviewsvc.cpp); the built-in one knows no library's settings.

#include <cstdint>

class tqappfile;

class libraryservice {
 public:
  virtual ~libraryservice() = default;
  // The first year of the window two-digit years fall into for a library
  // (kDefaultCenturyStart, core/text/dates.h, for none).
  virtual int32_t centurystart(const tqappfile* lib);
  // Whether an open library compares file class and data file slot names
  // with regard to case (false for one not open); whether names of fields
  // and variables are found without regard to case (true unless an open
  // library searches them with regard to it).
  virtual bool casesensitivefiles(const tqappfile* lib);
  virtual bool ignorefieldcase(const tqappfile* lib);
  // Whether an open library holds class number cls.
  virtual bool holdsclass(tqappfile* lib, int32_t cls);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
libraryservice& libraries();
libraryservice* setlibraryservice(libraryservice* service);
