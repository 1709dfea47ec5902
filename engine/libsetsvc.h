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

class appinst;
class fldval;
struct locptype;
class tqappfile;
class tqitemref;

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
  // Making the library always private: 0 or an error (built in: 1).
  virtual short setalwaysprivate(tqappfile* lib);
  // The task the library is private to (null: none), and making it so.
  virtual appinst* privateowner(const tqappfile* lib);
  virtual void setprivateowner(tqappfile* lib, appinst* task);
  // Marking the library not to be debugged; whether it may not be closed,
  // and marking it so (built in: false, nothing done).
  virtual void setnodebug(tqappfile* lib, bool on);
  virtual bool cannotclose(const tqappfile* lib);
  virtual void setcannotclose(tqappfile* lib, bool on);
  // The number of the user logged on to the library (built in: -1).
  virtual int16_t curuser(const tqappfile* lib);
  // Turning the library's file to or from shared use (built in: 0).
  virtual uchar setmultiuser(tqappfile* lib, uchar on);
  // The file's block counts; setting its number of blocks; turning the
  // library to Unicode: 0 or an error (built in: 1, counts 0).
  virtual short blockcounts(tqappfile* lib, int32_t& total, int32_t& free, int32_t& used);
  virtual short setblockcount(tqappfile* lib, int32_t n);
  virtual short setunicode(tqappfile* lib);
  // The notation item of the library's preferences ($prefs) under parent,
  // a new item of the library when parent is null; owned by the caller
  // (built in: null, none).
  virtual tqitemref* prefsitem(const locptype& loc, tqappfile* lib, tqitemref* parent);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
libsettingsservice& libsettings();
libsettingsservice* setlibsettingsservice(libsettingsservice* service);
