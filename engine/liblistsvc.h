#pragma once
// What the engine asks of the open libraries (library/applist.h,
// library/instlib.h) and of their class directories (library/classdir.h):
// walking the application's list, the libraries open under a name, and the
// classes of a library by name or kind. The library layer installs the
// answers when the program is loaded (library/liblistsvc.cpp); the
// built-in ones know no open library.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "platform/types.h"

struct classref;
class fldval;
class tqappfile;
using fmtty = short;

class liblistservice {
 public:
  virtual ~liblistservice() = default;
  // The first library of the application's list (null: none); steps
  // cursor to the next one (from the first when null), false and null at
  // the end.
  virtual tqappfile* first();
  virtual bool next(tqappfile*& cursor);
  // Every open library; the name a library is open under (empty: none);
  // the open library of a name, case ignored (null: none).
  virtual std::vector<tqappfile*> open();
  virtual std::string name(tqappfile* lib);
  virtual tqappfile* find(const strxxx& name);
  // Whether an open library is kept in a file (not only in memory); whether
  // that file is shared by several users.
  virtual bool infile(tqappfile* lib);
  virtual bool multiuser(tqappfile* lib);
  // Whether an open library is kept in the file of that path (built in:
  // false).
  virtual bool samefile(tqappfile* lib, const str255& path);
  // The class of a library with that name, internal ones included: its
  // number and type, false when there is none.
  virtual bool findclass(tqappfile* lib, const strxxx& name, int32_t& cls, fmtty& type);
  // Steps cls to the library's next class of type (from the first when 0),
  // internal ones included, its name into name when given; false at the
  // end.
  virtual bool nextclass(tqappfile* lib, int32_t& cls, fmtty type, strxxx* name);
  // The class of lib with that name as the library itself finds it, its
  // internal classes (and protected internal ones) only when allowed:
  // false when there is none.
  virtual bool findclassas(tqappfile* lib, const strxxx& name, int32_t& cls, fmtty& type, uchar internalok,
                           uchar internalprotok);
  // A class's entry in its library's directory (library/appfile.h): its
  // name, description, type, flags and info item; its superclass (and
  // the superclass's name when given), false when it has none. Built in:
  // empty, 0 and false; the info value left as it is.
  virtual void classname(tqappfile* lib, int32_t cls, strxxx& name);
  virtual void classdesc(tqappfile* lib, int32_t cls, strxxx& desc);
  virtual fmtty classtype(tqappfile* lib, int32_t cls);
  virtual int32_t classflags(tqappfile* lib, int32_t cls);
  virtual void classinfo(tqappfile* lib, int32_t cls, short item, fldval& value);
  virtual bool superclass(tqappfile* lib, int32_t cls, classref& super, strxxx* name);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
liblistservice& liblist();
liblistservice* setliblistservice(liblistservice* service);
