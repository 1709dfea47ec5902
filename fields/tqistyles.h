#pragma once
// The notation items of a library's field styles: one style (item kind
// 79: its name, description, id, the flags of the properties it sets, its
// group of platforms, a copy from another style or into another library)
// and one style's values for one platform (item kind 80: the platform's
// name and number, the property values and their allowed values, a copy
// from another platform). The style editor shows them in the property
// inspector. Each request looks the style up by its id, so an item
// outlives the style's line moving.

#include <cstdint>
#include <memory>

#include "engine/notation/tqitemref.h"
#include "plugins/compfldinfo.h"

class STYfieldstyles;
class tqappfile;

class tqiAppfmtstyles : public tqitemref {
 public:
  // The item of the style of an id of lib under parent (the caller owns
  // it).
  static tqiAppfmtstyles* make(tqappfile* lib, int32_t style, tqitemref* parent, short attnum);
  static short* attnum0();

  tqappfile* library() const { return mLib; }
  int32_t style() const { return mStyle; }
  // The record of the component the style is tied to, kept with the item;
  // null when it is tied to none or its library or component is missing.
  EXTcompFldInfo* fldinfo();

  tqitemref* dup1(int32_t* ident) const override;
  // The same kind, library and style.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The item (0), its type (4 to 6), the name (1) and description (2),
  // read and assigned, the id (25), and the property flags (690, 466,
  // 467, 468, 721, 464, 416, 417, 1019, 720, 494 and 890 to 893, 885,
  // 1023 to 1028; 1030 the field type, cleared by assigning 0).
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A member of the library's group is written by its style id.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 protected:
  tqiAppfmtstyles(itemtype kind, tqappfile* lib, int32_t style, tqitemref* parent, short attnum, short* table,
                  int32_t* ident);
  // The table and the style's line now: false while either is gone.
  bool find(STYfieldstyles*& table, int32_t& line) const;
  // The group item among the item's parents (attribute anum), else one
  // made by make; what is asked beyond it, it answers.
  bool group(short anum, tqitemref* (*make)(const tqiAppfmtstyles&), short b, short c, valpasstype& vp,
             fldval& result);
  tqappfile* mLib;
  int32_t mStyle;

 private:
  // The group of the style's platforms (886).
  bool platforms(STYfieldstyles* styles, short b, short c, valpasstype& vp, fldval& result);
  // Copies the style into the library an item names (1168).
  bool copyinto(STYfieldstyles* styles, int32_t line, valpasstype& vp, fldval& result);
  // Adds the property of a field a reference names as a custom property (44).
  bool addprop(STYfieldstyles* styles, int32_t line, valpasstype& vp, fldval& result);
  std::unique_ptr<EXTcompFldInfo> mRecord;
};

class tqiAppfmtstylesattrs : public tqiAppfmtstyles {
 public:
  static tqiAppfmtstylesattrs* make(tqappfile* lib, int32_t style, int16_t platform, tqitemref* parent,
                                    short attnum);
  static short* attnum0();

  int16_t platform() const { return mPlatform; }

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The item (0), its type (4 to 6), the platform's name (1; an added
  // platform's assigned), the platform number less 1 (25), and the values
  // of the properties (690 and 894 the font's name, 466, 467, 468, 721,
  // 464, 416, 417, 1019, 720, 494), read and assigned.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  // A style bound to a component answers the component's properties it
  // carries by name: read (0), assigned (9), whether it may be (10).
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;

 private:
  tqiAppfmtstylesattrs(tqappfile* lib, int32_t style, int16_t platform, tqitemref* parent, short attnum,
                       int32_t* ident);
  // A custom property the style carries, by its number: read (0),
  // assigned (9), whether it may be (10), its values (29), the font its
  // value numbers (690); false when it does not answer.
  bool customprop(STYfieldstyles* styles, int32_t line, short a, short b, valpasstype& vp, fldval& result);
  int16_t mPlatform;
};
