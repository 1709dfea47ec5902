#pragma once
// The definition item of one variable (tqiVardef, kind 29): one column of
// the record definition a class, task class, method, file class or the
// hash variables keep in the library. It reads and changes the column's
// name, description, type, initial value, parameter number, user
// information and, for file class fields, the index and definition-mode
// flags and the access mask. The definition is never held: every call
// fetches the stored one and every change stores it back at once.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"

class rdeftype;
struct finfotype;

// The SQL type names of field types, from the SQL layer, which installs
// them at start-up; without them the SQL type name reads empty and takes
// nothing.
struct vardefsqltypes {
  std::string (*nameof)(const finfotype& info) = nullptr;
  int16_t (*typeof)(const std::string& text, finfotype& info) = nullptr;
};
vardefsqltypes& vardefsqlnames();

class tqiVardef : public tqitemref {
 public:
  tqiVardef(const locptype& loc, int32_t kind, short number, short mfield, short mnum, tqitemref* parent, short anum,
            int32_t* ident);
  // Column number of the definitions of kind at loc (for kind 127 of
  // method mnum of method set mfield) under parent (null: under the
  // kind's group of definitions).
  static tqiVardef* make(const locptype& loc, int32_t kind, short number, short mfield, short mnum, tqitemref* parent,
                         short anum);
  // The attribute item that holds definitions of a kind; the root item
  // when the class is missing.
  static tqitemref* makegroup(const locptype& loc, int32_t kind, short mfield, short mnum);
  // The definition item an item names, or null.
  static tqiVardef* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  const locptype& location() const { return mLoc; }
  int32_t varkind() const { return mKind; }
  short number() const { return mNumber; }

 private:
  // A stored definition with its ownership, fetched for one call.
  struct held;
  // Fetches the stored definition; false when there is none or the
  // column lies outside it.
  bool fetch(held& out) const;
  // Stores it back and tells the class's editors.
  bool store(rdeftype* def) const;
  bool isfilekind() const;
  // Reads (0) attribute a of the column.
  bool read(short a, valpasstype& vp, fldval& result);
  // Assigns (9) attribute a of the column from parameter 1.
  bool assign(short a, valpasstype& vp, fldval& result);
  // The column's calculation (or, with initial, its initial value) as text.
  void untokenised(rdeftype& def, uchar initial, fldval& result) const;
  // Whether attribute a can be assigned (10).
  bool canassign(short a, valpasstype& vp);

  locptype mLoc;
  int32_t mKind;
  short mNumber;
  short mField;
  short mMethod;
};
