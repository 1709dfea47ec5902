#pragma once
// The notation item of an external component library (item kind 67), the
// member of the root's group of component libraries (attribute 850). A
// file of its own: it is the plug-in host's view of a library for methods.
// It refers to its library without owning it; a library the manager has
// let go since reads as none. Its controls (234), the library call (247)
// and the constant texts (1047) need the libraries' element tables, which
// are not kept yet: those requests go to the item base.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class EXTCompItem;

class tqiEXTCompLib : public tqitemref {
 public:
  static short attnum0[];

  tqiEXTCompLib(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check);
  // The item of lib under parent (null: under a new root's attribute 850
  // item).
  static tqiEXTCompLib* make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum);
  // A new root's attribute 850 item.
  static tqitemref* makegroup(const locptype& loc);

  tqitemref* dup1(int32_t* check) const override;
  // Same kind and same library, whatever the parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The library, null when it has none or the manager has let it go.
  EXTCompItem* library() const;

 private:
  EXTCompItem* mLib;
};
