#pragma once
// References to classes of a library: a library and the number of a class
// in it, and what notation paths ask of them (which group attributes a path
// may leave out). Values, lists and the engine hold class references, so
// they are declared here; the library layer defines them (library/appfile.cpp,
// library/fmtref.cpp).

#include <cstdint>

#include "platform/types.h"

class crbtype;
class handle;
class strxxx;
class tqappfile;

// A class reference: a library and the number of a class in it.
struct fmtref {
  tqappfile* app = nullptr;
  int32_t cls = 0;

  // True when the library is open and holds the class.
  static bool isvalid(const fmtref& ref);
  // The table id (1-26) of a system table name, 0 for any other name.
  static int16_t tableNameToTableId(const strxxx& name);
  // Whether classes of a type have instances.
  static bool hasinstances(short type);
  // When set, version control never makes a class read-only.
  static uchar smAllowEditIfNotCheckedOut;
  // Whether version control keeps the class from being changed: in a
  // library with a version-control setting, every class not checked out
  // (flag 0x20). Temporary classes, invalid references and every class of
  // a run without design are not.
  bool isReadOnlyClass() const;
  // The library's internal name, the notation separator, the class name.
  void getfullname(strxxx& out) const;
  // Sets the reference from a full name ("library<sep>class") or, when the
  // name has no separator between its first and last characters, from a
  // class name of lib (null: none). Unless anytask is set, a library opened
  // privately for a task is found only when lib is private to the same
  // task. type (when given) receives the class type. False (the reference
  // empty) when not found.
  bool findfromfullname(const strxxx& name, tqappfile* lib, short* type, uchar anytask);
  // Whether the class is closed to design in this run: always when design
  // is not available; else when it is protected (flag 1) or nobody is
  // logged on to its library.
  bool isprivate() const;
  // In Quorvel mode, whether a window, report, menu, toolbar or remote form
  // class descends from the base class of its type (the topmost class of
  // its superclass chain has the base class's name).
  bool isQUorvelClass() const;
  // Makes a temporary class of the reference's library from stored class
  // bytes, with a superclass and a class whose task variables it uses (each
  // may be null); the reference names it. 0 or the first error.
  int16_t createtemp(const handle& data, const fmtref* superclass, const fmtref* second);
  // Loads the inherited parts of a class that has a superclass into its
  // class row (library/inherit.cpp).
  void loadInherited() const;
  // Files the class into the library's system classes folder, when the
  // library has a folder of that name.
  void moveToSystemClassesFolder() const;
  // Converts a class data value held in a row's column to Unicode; 0 or an
  // error code.
  int16_t convertDataToUnicode(crbtype* row, short column, short a, uchar b);

  // --- what notation asks of a class (library/fmtrefops.cpp) ---
  // Runs a class command with a text: 70 renames the class (blanks trimmed;
  // a name that is a number gives 8953, a name in use 1563), 72 sets its
  // description. 0 on success, else an error code (1 for a command or class
  // this build cannot handle).
  int16_t dofcmd(short cmd, strxxx* text);
  // The whole class (its class row with its methods and variables) as
  // stored bytes: 0, 1109 without memory, or another error (empty handle).
  int16_t getbinary(handle& out) const;
  // Replaces the class from such bytes (their class type must be the
  // class's): 0 or an error, the class unchanged on an error.
  int16_t setbinary(const handle& data);
  // Redraws the open editors of the class (none exist in this build).
  void redrawmods(uchar flag);
  // Locks the class (flag bit 0); 0 or the flag writer's error.
  int16_t setprot();
  // Makes a class of this one's type named name in lib whose superclass is
  // this class; out is the new class. 0 or an error (1563 for a name in
  // use, 8953 for a numeric name).
  int16_t makesubclass(const strxxx& name, tqappfile* lib, fmtref& out, uchar flag);
  // Converts the class's text to Unicode: 0 (classes are kept in this
  // build's character set from the start), 1 without a class.
  int16_t convertToUnicode();
};

// Set while a class is found from notation text: the class groups may then
// be left out of the path too.
extern uchar omitfmtgroup;

// Whether a group attribute may be left out of a notation path.
bool getanumcanomit(short attnum);
