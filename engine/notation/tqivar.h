#pragma once
// The variable item (item kind 26): the item that stands for one field or
// variable by location, kind and number, and the root of every list path.
// It never holds the variable: it looks it up anew at each use, answers the
// variable's own attributes and hands the rest to what the variable holds
// (a list or row answers through the list notation).

#include <cstdint>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"

class fldfnxn;

class tqiVar : public tqitemref {
 public:
  // The group attributes the variables of a kind are members of.
  static constexpr short kGroupHash = 72;
  static constexpr short kGroupEvent = 87;
  static constexpr short kGroupRowColumns = 158;
  static constexpr short kGroupTask = 106;
  static constexpr short kGroupInstance = 146;
  static constexpr short kGroupClass = 156;
  static constexpr short kGroupLocal = 491;
  static constexpr short kGroupFile = 149;

  // A variable item for a location, kind (fn) and number (xn) under parent
  // with an attribute number (0 for a free item). With no parent the group
  // item of the kind is made first (makegroup). Out of memory is fatal.
  tqiVar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short anum, int32_t* check);
  static tqiVar* make(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short anum);
  // The item that holds the variables of a kind at a location. The
  // instance, class, method and file class items that own most groups are
  // not built yet: those kinds get a hidden root, as when the owner is
  // missing; hash variables and event parameters get their root group.
  static tqitemref* makegroup(const locptype& loc, int32_t fn);
  // The nearest parent made as the kind's group attribute (owned 0), else a
  // new group from makegroup (owned 1) while the location is valid, else
  // null.
  tqitemref* getgroup(uchar& owned);
  // The group attribute of the variables of a kind.
  static short groupanum(int32_t fn);

  // The field reference of the variable: the item's location, kind and
  // number. With follow set, a variable that holds a field reference is
  // replaced by its target. Emptied when the location is no longer valid.
  void getfnxn(fldfnxn& ref, uchar follow) const;

  tqitemref* dup1(int32_t* check) const override;
  // The session and statement objects of a list's table instance (984,
  // 985) have items of the SQL layer's, through which a path goes on into
  // the objects' own attributes and methods.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool issimplefnxn(uchar sameLocation, uchar groupsOnly, uchar strict, locptype& loc, int32_t& fn,
                    int16_t& xn) override;
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The name a path is written with: the variable's own, even when it
  // holds a reference (asked for its name, a reference variable answers
  // with its target's, which would write another path).
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  // A variable item is looked up anew at every use, so it is always
  // resolved; answering otherwise would copy the chain at every read.
  bool isresolved1(uchar flag) const override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  bool isCEvalid1(const locptype& loc, strxxx& errortext) override;

  const locptype& location() const { return mLoc; }
  int32_t fn() const { return mFn; }
  int16_t xn() const { return mXn; }
  // Set when the item stands for a reference variable itself, not for what
  // it refers to.
  uchar rawref() const { return mRaw; }
  void setrawref(uchar on) { mRaw = on; }

 private:
  // True while what the item names can still be reached: the kinds that do
  // not depend on a library always, the others while the library is open.
  bool locvalid() const;
  // True for an item reference variable (not taken raw) that refers to
  // nothing: ref, the reference followed, came out empty.
  bool refersnowhere(const fldfnxn& ref) const;
  // Attributes 16 and 17: the depth of the variable's chain of references
  // and the variable at one level of it (as an item standing for the
  // reference variable itself, or assigned a new reference).
  bool refchain(fldfnxn& ref, short a, short b, valpasstype& vp, fldval& result);
  // Attributes 730 to 734: the variable's binary value in parts, in the
  // current row of its kind.
  bool binaryparts(fldfnxn& ref, short a, short b, valpasstype& vp, fldval& result);
  // Attributes 1078, 1082 and 1083 of an object reference variable: the
  // instance it refers to deleted, a reference to a duplicate, whether it
  // refers to one. False for variables of any other type.
  bool objectrefattrib(fldfnxn& ref, short a, fldval& result);

  locptype mLoc;
  int32_t mFn;
  int16_t mXn;
  uchar mRaw = 0;
};

// The attributes of a table instance's session and statement objects.
constexpr short kAttSessionObject = 983;
constexpr short kAttStatementObject = 1007;

// What a variable item asks of the SQL layer for the session and statement
// objects of its list's table instance: their attribute items (owned by
// the caller), null when it makes none. Built in there are none.
class tableobjectservice {
 public:
  virtual ~tableobjectservice() = default;
  virtual tqitemref* make(tqiVar* parent, short anum);
};
tableobjectservice* settableobjectservice(tableobjectservice* maker);
tableobjectservice& tableobjects();
