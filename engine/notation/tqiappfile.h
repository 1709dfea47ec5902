#pragma once
// The member items of the root's library and data file groups: the library
// item tqiAppfile (item kind 9), one open library, and the data file item
// tqiDatafile (kind 30), one open data file by its channel. A file of its
// own because these items outlive what they stand for: each keeps only a
// pointer and checks it against the open libraries or data files before
// every use, so an item of a closed library or file answers as the item
// base does.
//
// A data file's attributes beyond its name and closable flag, and the
// items of its slots and segments, are in engine/notation/tqidatafile.cpp.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqappfile;
class tqchan;
using fmtty = short;

// Sizes of libraries, data files and segments are kept in blocks of 512
// bytes and shown in bytes: blocks as bytes (the largest count beyond), and
// parameter 1 of a request, a size in bytes, as whole blocks, the nearest
// number (halves upwards) of (bytes + 255) / 512.
int32_t blockbytes(int32_t blocks);
int32_t parmblocks(tqitemref& item, valpasstype& vp);

// The group of a library's field styles (attribute 123) is answered by the
// layer that keeps the styles, which installs its handler at start-up;
// without one the group is the item base's. The handler is given the
// library item, its library (null once closed) and the request.
using libstylesgroup = bool (*)(tqitemref& item, tqappfile* lib, short a, short b, short c, valpasstype& vp,
                                fldval& result);
// Installs the handler; gives the previous one.
libstylesgroup setlibstylesgroup(libstylesgroup handler);

class tqiAppfile : public tqitemref {
 public:
  // The library's groups of classes, one per class type and one of every
  // class (each one's name is the resource text 26000 + number).
  static constexpr short kFileClasses = 108;
  static constexpr short kWindowClasses = 109;
  static constexpr short kReportClasses = 110;
  static constexpr short kMenuClasses = 111;
  static constexpr short kSearchClasses = 112;
  static constexpr short kAllClassesGroup = 113;
  static constexpr short kTaskClasses = 115;
  static constexpr short kCodeClasses = 116;
  static constexpr short kToolbarClasses = 118;
  static constexpr short kSchemaClasses = 119;
  static constexpr short kTableClasses = 120;
  static constexpr short kObjectClasses = 125;
  static constexpr short kQueryClasses = 126;
  static constexpr short kRemoteTaskClasses = 954;
  static constexpr short kRemoteFormClasses = 955;
  // The group of the library's field styles.
  static constexpr short kFieldStyles = 123;

  tqiAppfile(tqappfile* lib, tqitemref* parent, short anum, int32_t* ident);
  // The item of lib under parent (null: under a new library group item).
  static tqiAppfile* make(const locptype& loc, tqappfile* lib, tqitemref* parent, short anum);
  // A new root's item of the library group (attribute 68).
  static tqitemref* makegroup();
  // The library item an item reference names (kind 9), or null.
  static tqiAppfile* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind and same library.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The library's location: the library and no class.
  bool locp1(locptype& loc, uchar notask) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The library's preferences (74) are their own item.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // The name in a full name: the library's own, also for the item a path
  // through $clib reaches (its attribute's name would make a full name
  // that names nothing).
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;

  // The library while it is open, else null.
  tqappfile* library() const;

  // The class type of a class group attribute (21 for all classes), 0 for
  // any other attribute.
  static fmtty grouptype(short anum);
  // The name of the library whose icons lib uses (header item 47), for
  // operation op of item: get, assign (the library then looks its icon
  // library up again), can-assign and the list of the open libraries
  // before lib. False for any other operation.
  static bool iconlibrary(tqappfile* lib, short op, tqitemref& item, valpasstype& vp, fldval& result);

 private:
  // The library's own attributes beyond its groups (its name and rename,
  // privacy, path, user, multi-user mode, size, stored values, the
  // conversion to Unicode; engine/notation/tqiappfileatt.cpp). False when
  // the request is not one of them.
  bool libattrib(short a, short b, short c, valpasstype& vp, fldval& result);
  // Makes lib private to the current task (on) or to none, where allowed.
  bool setprivacy(tqappfile* lib, bool on);
  // Attribute a, the library's stored value item: read, can-assign, assign.
  bool stored(tqappfile* lib, short a, short item, short b, valpasstype& vp, fldval& result);

  tqappfile* mLib;
};

class tqiDatafile : public tqitemref {
 public:
  tqiDatafile(tqchan* chan, tqitemref* parent, short anum, int32_t* ident);
  // The item of a data file under parent (null: under a new data file
  // group item).
  static tqiDatafile* make(const locptype& loc, tqchan* chan, tqitemref* parent, short anum);
  static tqitemref* makegroup();
  // The data file item an item reference names (kind 30), or null.
  static tqiDatafile* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The current library (64) is its own item.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;

  // The channel while the data file is open, else null.
  tqchan* channel() const;

  // The library item an attribute of a data file item stands for.
  static constexpr short kAttCurrentLibrary = 64;

 private:
  // The file's attributes beyond its name and closable flag: its path,
  // multi-user mode, sizes, sort order and its groups of slots and
  // segments (engine/notation/tqidatafile.cpp). False when the request is
  // not one of them.
  bool fileattrib(short a, short b, short c, valpasstype& vp, fldval& result);
  // The groups of slots (183) and segments (184) of the open channel
  // chan (null once the file closed).
  bool slots(tqchan* chan, short a, short b, short c, valpasstype& vp, fldval& result);
  bool segments(tqchan* chan, short a, short b, short c, valpasstype& vp, fldval& result);
  // Adds a segment from the parameters from first on (folder, size in
  // bytes, error variable): the new segment's number, or 0.
  short addsegment(tqchan* chan, short first, valpasstype& vp);

  tqchan* mChan;
};

// The class groups of a library item: finding, walking, adding and
// removing the library's classes, whose items are class items, which the
// library layer makes. It installs the answers when the program is loaded
// (library/libclassgroups.cpp); the built-in one answers no group.
class classgroupservice {
 public:
  virtual ~classgroupservice() = default;
  // The class group of type type (21: all classes) at attribute attnum of
  // the library item: true when answered.
  virtual bool answer(tqiAppfile& item, fmtty type, short attnum, short op, short sub, valpasstype& vp,
                      fldval& result);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
classgroupservice& classgroups();
classgroupservice* setclassgroupservice(classgroupservice* service);
