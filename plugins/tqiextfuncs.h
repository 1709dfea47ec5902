#pragma once
// The notation items of the root's group of function libraries (attribute
// 319): a library that has object kinds (item kind 86), with the group of
// its object classes (attribute 125), and one of those object classes
// (item kind 87), from which a session pool of its objects is made
// (attribute 982), new objects by value or reference (920, 1077) and the
// references to its live objects (1081) are made. The items refer to their
// library without owning it; a library the manager has let go since reads
// as none. A name after a library item that is none of its attributes is
// one of the library's functions: calling it runs the function.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class EXTCompItem;

class tqiExtFuncs : public tqitemref {
 public:
  static constexpr short kGroupAnum = 319;
  static constexpr short kObjectsAnum = 125;
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiExtFuncs(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check);
  // The item of lib under parent (null: under a new root's attribute 319
  // item).
  static tqiExtFuncs* make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum);
  static tqitemref* makegroup(const locptype& loc);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Any name may follow: one that is no attribute is a function.
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;

  EXTCompItem* library() const;

 private:
  // One request on a function of the library (name null: the attribute's
  // own name); false when the library has no function of that name.
  bool customattrib(const fldval* name, short a, short b, short c, valpasstype& vp, fldval& result);
  // The object classes group: the lines of the library's objects range.
  bool objects(short a, short b, short c, valpasstype& vp, fldval& result);
  EXTCompItem* mLib;
};

class tqiExtFuncObj : public tqitemref {
 public:
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiExtFuncObj(EXTCompItem* lib, int32_t id, int32_t line, tqitemref* parent, short anum, int32_t* check);
  // The item of an object class under parent (null: under the library's
  // attribute 125 item).
  static tqiExtFuncObj* make(const locptype& loc, EXTCompItem* lib, int32_t id, int32_t line, tqitemref* parent,
                             short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  EXTCompItem* library() const;
  int32_t line() const { return mLine; }

 private:
  // A new object of the class, named "*" and the class's name, constructed
  // with the call's parameters; false when construction destroyed it.
  bool newobject(EXTCompItem* lib, bool asReference, valpasstype& vp, fldval& result);
  // References to the live objects of the class; parameter 1, when not
  // zero, keeps those of the current task alone.
  bool instancerefs(valpasstype& vp, fldval& result);
  EXTCompItem* mLib;
  int32_t mId;
  int32_t mLine;
};
