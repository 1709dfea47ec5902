#pragma once
// What the engine asks of a library's settings and header (library/appfile.h):
// whether its calculation errors are reported, how it shows and names
// fields, how it exports, whether it is closed to debugging, its header
// items and its names. The engine holds libraries by pointer and tests them
// with the registry of open libraries (core/iface/openlibs.h) before it
// asks. The library layer installs the answers when the program is loaded
// (library/libsetsvc.cpp); the built-in ones know no library's settings.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldval;
class tqappfile;

class libsettingsservice {
 public:
  virtual ~libsettingsservice() = default;
  // The calculation-error flag: errors are reported (a division by zero is
  // an error) rather than only recorded (built in: false).
  virtual bool calcerrors(const tqappfile* lib);
  // Field names are shown with their file class prefix; new variable names
  // are put in upper case; exported text is quoted (built in: false).
  virtual bool showfilenames(const tqappfile* lib);
  virtual bool stdfieldnames(const tqappfile* lib);
  virtual bool quotedexport(const tqappfile* lib);
  // The library is always private; it is marked not to be debugged
  // (built in: false).
  virtual bool alwaysprivate(const tqappfile* lib);
  virtual bool nodebug(const tqappfile* lib);
  // Header item `item` into value: 0, or an error with the empty character
  // value (built in: 1, no library). Storing one (with save, written to the
  // library's file too): 0 or an error (built in: 1).
  virtual short misc(tqappfile* lib, short item, fldval& value);
  virtual short setmisc(tqappfile* lib, short item, fldval& value, uchar save);
  // The library's name as its list shows it (full: with its file's path),
  // its internal name (built in: empty).
  virtual void appname(tqappfile* lib, str255& name, uchar full);
  virtual str255 internalname(const tqappfile* lib);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
libsettingsservice& libsettings();
libsettingsservice* setlibsettingsservice(libsettingsservice* service);
