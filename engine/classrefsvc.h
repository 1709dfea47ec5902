#pragma once
// What the engine asks of classes through their references
// (library/fmtref.h) and of the superclass records their libraries keep
// (library/appfile.h): names, kinds, protection, the class commands,
// printing, redrawing what shows a class, the stored form, and the two
// process-wide class switches. The library layer installs the answers
// when the program is loaded (library/classrefsvc.cpp); the built-in ones
// know no class: tests answer false, names read empty and commands and
// writes fail.

#include <cstdint>

#include "core/iface/classref.h"
#include "platform/types.h"

struct fmtref;
class handle;
struct locptype;
class rdeftype;
class strxxx;
class tqappfile;
class tqitemref;

class classrefservice {
 public:
  virtual ~classrefservice() = default;
  // The library's internal name, the notation separator and the class
  // name; a class from such a name (lib for a name without a library,
  // type into type when given, anytask: in any task), false when none.
  virtual void fullname(const classref& cls, strxxx& name);
  virtual bool findfullname(classref& cls, const strxxx& name, tqappfile* lib, short* type, uchar anytask);
  // Whether instances of a class type exist; whether a class is read-only,
  // can be printed, descends from its type's base class.
  virtual bool hasinstances(short type);
  virtual bool isreadonly(const classref& cls);
  virtual bool canprint(const classref& cls);
  virtual bool isquorvel(const classref& cls);
  // A class command (0 or an error), locking the class (0 or an error),
  // printing classes (false when they were not printed).
  virtual int16_t command(classref& cls, short cmd, strxxx* text);
  virtual int16_t protect(classref& cls);
  virtual bool print(const fmtref* classes, int32_t count);
  // Tells what shows a class to redraw itself; whether that is switched
  // off for the process, and switching it.
  virtual void redraw(classref& cls);
  virtual bool redrawsoff();
  virtual void setredrawsoff(bool off);
  // The class's stored form as one binary (0 or an error); the binary form
  // of a file class holding a definition (a temporary class of lib while
  // it is read; false when none was made).
  virtual int16_t binary(const classref& cls, handle& out);
  virtual bool definitionbinary(tqappfile* lib, rdeftype* def, handle& out);
  // Whether classes not checked out may be edited; switching it.
  virtual bool editnotcheckedout();
  virtual void seteditnotcheckedout(bool on);
  // The superclass number of a class of the library (0: none); setting it.
  virtual int32_t superclass(const tqappfile* lib, int32_t cls);
  virtual void setsuperclass(tqappfile* lib, int32_t cls, int32_t super);
  // The class of file number n of the library (tqappfile::setfromfn; built
  // in: out as it is).
  virtual void fileclass(tqappfile* lib, int32_t n, classref& out);
  // The library's icon library setting changed.
  virtual void iconlibrarychanged(tqappfile* lib);
  // The notation item, owned by the caller, of method n of group g of a
  // class, and of index n of a file class; null while none can be made.
  virtual tqitemref* makemethoditem(const locptype& loc, const classref& cls, short g, short n);
  virtual tqitemref* makeindexitem(const locptype& loc, const classref& cls, short n);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
classrefservice& classrefs();
classrefservice* setclassrefservice(classrefservice* service);
