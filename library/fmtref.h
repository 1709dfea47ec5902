#pragma once
// References to classes of a library: a library and the number of a class
// in it, and what notation paths ask of them (which group attributes a path
// may leave out). The layers below hold the plain reference
// (core/iface/classref.h); this one adds what a class answers
// (library/appfile.cpp, library/fmtref.cpp).

#include <cstdint>

#include "core/iface/classref.h"
#include "platform/types.h"

class crbtype;
class handle;
class lsttype;
class strxxx;
class tqchan;
struct locptype;
class tqappfile;

// A class reference: a library and the number of a class in it.
struct fmtref : classref {
  constexpr fmtref() = default;
  constexpr fmtref(tqappfile* lib, int32_t number) : classref{lib, number} {}
  // The plain reference the layers below hold (core/iface/classref.h).
  constexpr fmtref(const classref& ref) : classref(ref) {}

  // True when the library is open and holds the class.
  static bool isvalid(const fmtref& ref);
  // The table id (1-26) of a system table name, 0 for any other name.
  static int16_t tableNameToTableId(const strxxx& name);
  // Whether classes of a type have instances.
  static bool hasinstances(short type);
  // When set, version control never makes a class read-only. Set through the
  // class view and read only by the stack that holds the execution turn.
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
  // Sets the reference from a name read as a notation path from loc (the
  // class groups may be left out of it): a class item gives its class and
  // type; a member item of a class that names a member as a whole gives its
  // class, type 20 and the member's number (number, else -1). False, the
  // reference (lib, 0), when the whole text is no such path. chan (may be
  // null) receives the item's data channel.
  bool notationfind(const locptype& loc, const strxxx& text, tqappfile* lib, short* type, short* number,
                    tqchan** chan);
  // Whether the class is closed to design in this run: always when design
  // is not available; else when it is protected (flag 1) or nobody is
  // logged on to its library.
  bool isprivate() const;
  // Whether the class can be printed: not protected (flag 1), of a type
  // from file to query, a remote task or form, or the system table
  // "#STYLES".
  bool canprint() const;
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
  // --- conversion of a class to Unicode (library/classunicode.cpp) ---
  // Each answers 0 or the first error of its walk, and walks on after an
  // error. A class data value held in a row's column: nested rows cut to
  // count columns (0: all), calculations kept by the exception flag.
  int16_t convertDataToUnicode(crbtype* row, short column, short count, uchar exception);
  // Columns 1 to count (0: all) of every line of a list.
  int16_t convertListToUnicode(lsttype* list, short count);
  // A record definition held in a row's column (empty or integer: nothing;
  // any other type: 25261).
  int16_t convertRdefToUnicode(crbtype* row, short column);
  // A field list (a list, empty, else 25261) or a method list held in a
  // row's column.
  int16_t convertFieldsToUnicode(crbtype* row, short column);
  int16_t convertMethodsToUnicode(crbtype* row, short column);
  // The style and icon tables of the class's library.
  int16_t convertStylesToUnicode();
  int16_t convertIconsToUnicode();

  // --- class commands (library/classcmds.cpp) ---
  // Runs class command cmd on the class (codes 101 to 134: a new class of
  // type cmd - 100 in the library, the reference then names it) with a
  // text (may be null), a field number (command 10), the skip-name-check
  // flag and folder number (new classes). 0 on success, 101 when the
  // message is in errstring (fcmderr), else a message number. Commands
  // that need a window, menu or editor this build lacks answer 8261.
  int16_t dofcmd(short cmd, strxxx* text, short fieldno = 0, uchar skipcheck = 0, int32_t folder = 0);
  // Puts message text number message into errstring with the class's name
  // inserted; 101.
  int16_t fcmderr(int16_t message) const;

  // --- copies, subclasses and binary form (library/classcopy.cpp) ---
  // The binary form: the class row with its methods and variables, and
  // its superclass information in column 19. 0, 1109 without memory, or
  // another error (empty handle).
  int16_t getbinary(handle& out) const;
  // Replaces the class by a binary form: 1 for an empty one or one of
  // another class type, 1286 (shown) for a format version above 6, 8098
  // (shown) below 6; a system table block of the other byte order is
  // turned (1107 when it cannot be). 0 or an error, the class unchanged on
  // an error.
  int16_t setbinary(const handle& data);
  // Duplicates the class in its library under a new name; out names the
  // copy. 0 or an error; on an error no part of the copy is left.
  int16_t copy(const strxxx& name, fmtref& out) const;
  // Column 19 of a class row: the class's information items 9, 13, 14 and
  // its flags (save); load stores them back (of the flags only bits 0x8
  // and 0x10) and with clear empties the column. Nothing for an empty
  // reference.
  void saveSuperclass(crbtype* row) const;
  void loadSuperclass(crbtype* row, uchar clear) const;
  // Makes a class of this one's type named name in lib (null: this
  // class's library) whose superclass is this class, named in full when
  // the libraries differ or fullname is set; out is the new class. 1 for
  // a type that cannot be subclassed (file, search, code, schema, query,
  // system table, folder), else the new class command's answer.
  int16_t makesubclass(const strxxx& name, tqappfile* lib, fmtref& out, uchar fullname);

  // --- what notation asks of a class (library/fmtrefops.cpp) ---
  // Has the class's method editor and, with flag set, its design window
  // redraw themselves; nothing while inherited parts are being loaded or
  // while smDisableRedrawmods is set.
  void redrawmods(uchar flag);
  // Set through the class view and read only by the stack that holds the
  // execution turn.
  static uchar smDisableRedrawmods;
  // Locks the class (flag bit 0); 0 or the flag writer's error.
  int16_t setprot();
  // Converts the class to Unicode and stores it, while its library is
  // being converted (0 and nothing touched otherwise: its texts are in this
  // build's set already); 1 without a class. With an error the trace log
  // gets a line naming the class and the error, and nothing is stored: the
  // class stays as it was, in its record and in memory.
  int16_t convertToUnicode();
};

