#pragma once
// The notation items of the root's group of function libraries (attribute
// 319): a library that has object kinds (item kind 86), with the group of
// its object classes (attribute 125), and one of those object classes
// (item kind 87), from which a session pool of its objects is made
// (attribute 982). The items refer to their library without owning it; a
// library the manager has let go since reads as none. The library's
// functions, and new objects and their references, are not answered here:
// those requests go to the item base.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class EXTCompItem;

class tqiExtFuncs : public tqitemref {
 public:
  static constexpr short kGroupAnum = 319;
  static constexpr short kObjectsAnum = 125;
  static short attnum0[];

  tqiExtFuncs(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check);
  // The item of lib under parent (null: under a new root's attribute 319
  // item).
  static tqiExtFuncs* make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum);
  static tqitemref* makegroup(const locptype& loc);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  EXTCompItem* library() const;

 private:
  // The object classes group: the lines of the library's objects range.
  bool objects(short a, short b, short c, valpasstype& vp, fldval& result);
  EXTCompItem* mLib;
};

class tqiExtFuncObj : public tqitemref {
 public:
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
  EXTCompItem* mLib;
  int32_t mId;
  int32_t mLine;
};
