#pragma once
// The class notation item tqiAppfmt (item kind 11): one class of an open
// library as notation reaches it. It holds the class type and a class
// reference (library and class number) and nothing else; every request reads
// or changes the class through its library at that moment, so an item whose
// class or library has gone answers nothing of its own and falls back to the
// item base.
//
// A request (a, b, c) is answered in this order:
//   1. value2: the class's identity and the properties its library record
//      keeps (tqiappfmtv2.cpp);
//   2. value1's own: content groups, variable groups, class row properties
//      and the class methods (tqiappfmtlinks.cpp, groups in
//      tqiappfmtgroups.cpp);
//   3. the default chain: the class record's header attributes, then the
//      inherited state, then the item base (tqiappfmt.cpp).
// What the item needs from subsystems not built yet goes through the hooks
// of library/tqiappfmthooks.h.

#include <cstdint>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"
#include "platform/types.h"

class fldval;
class str255;
class strxxx;
class superinst;
class tqappfileStd;
class valpasstype;

using fmtty = short;

// The store's answer to a change of a library that may only be read.
inline constexpr int16_t kErrLibReadOnly = 1593;

// The class item's own attributes (each one's name and description are the
// resource text 26000 + number).
enum : short {
  kClassFolderPath = 102,
  kClassTvars = 107,
  kClassWndStore = 121,
  kClassIconId = 122,
  kClassInStore = 124,
  kClassType = 140,
  kClassModified = 141,
  kClassCreated = 142,
  kClassInfo = 143,
  kClassLocked = 144,
  kClassShared = 145,
  kClassIvars = 147,
  kClassObjects = 151,
  kClassBackObjects = 152,
  kClassMethodGroup = kAttMethods,
  kClassData = 154,
  kClassCvars = 157,
  kClassInsts = 159,
  kClassDesignTask = 160,
  kClassSuperclass = 161,
  kClassIsa = 162,
  kClassMakeSubclass = 163,
  kClassCheckedOut = 164,
  kClassStoredLength = kAttStoredLength,
  kClassInheritedOrder = 434,
  kClassSorts = 532,
  kClassIndexes = 581,
  kClassConnections = 582,
  kClassOpen = 820,
  kClassSuperName = 883,
  kClassNewObject = 920,
  kClassFindOrOpen = 922,
  kClassStoreKind = 957,
  kClassNewPool = 982,
  kClassFindAndReplace = 990,
  kClassOpenModal = 1037,
  kClassFolder = 1052,
  kClassNewObjectRef = 1077,
  kClassInstanceRefs = 1081,
  kClassUserInfo = 1091,
  kClassOpenModalOther = 1167,
};

// A change that notation asked of a class and the store refused because
// the library may only be read (err 1593) stops the running method with
// that error, as the class commands do; other codes are left to the
// caller's answer. True when err was that refusal.
bool refusedreadonly(int16_t err);
// An error of the store met while notation or a method asked for classes
// (a listing that met an entry it could not read) stops the running method
// with that error, as a refused class command does.
void pendstoreerror(int16_t err);

class tqiAppfmt;
// The status bar item (attribute 800) of a window class item, which the
// window layer installs when the program is loaded; without one the
// attribute is a plain attribute item. The maker makes the item with
// classitem as its parent.
using statusbaritemmaker = tqitemref* (*)(const locptype& loc, tqiAppfmt& classitem);
// Installs maker (null: none); gives the previous one.
statusbaritemmaker setstatusbaritemmaker(statusbaritemmaker maker);

class tqiAppfmt : public tqitemref {
 public:
  // A class item: kind 11 under parent (which it then owns) at attribute
  // number anum; the attribute table follows the class type.
  tqiAppfmt(const fmtref& ref, fmtty type, tqitemref* parent, short anum, int32_t* ident);
  ~tqiAppfmt() override;

  // A class item for a location; a null parent is first replaced by the
  // class group item of the type (when one can be made).
  static tqiAppfmt* make(const locptype& loc, const fmtref& ref, fmtty type, tqitemref* parent, short anum);
  // The class item make gave, with its group, for a class of a library that
  // was open then: the library item is made of the library whether or not it
  // is still open, so that the chain is the one made then.
  static tqiAppfmt* makeopened(const fmtref& ref, fmtty type);
  // The class group item of a type in a library: the library item's child
  // of the group attribute; null while the library item cannot be made.
  static tqitemref* makegroup(const locptype& loc, tqappfile* lib, fmtty type);
  // The first item from this one up standing at the type's group attribute
  // (owned 0), else a new group item when the reference is valid (owned 1),
  // else null.
  tqitemref* getgroup(const locptype& loc, uchar& owned);
  // The attribute number of the library's group of a class type.
  static short getformatanum(fmtty type);
  // The attribute table of a class type (counted and sorted on first use).
  static short* attnumsof(fmtty type);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, library and class number; type and attribute number aside.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The class's location.
  bool locp1(locptype& loc, uchar notask) override;
  // The location of class ref (in instance inst when given) for the items
  // that stand for a class or one of its members; false once the class is
  // gone.
  static bool classlocp(locptype& loc, const fmtref& ref, superinst* inst);
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  // The attributes of the class's identity and library record; false when
  // not answered.
  virtual bool value2(short a, short b, short c, valpasstype& vp, fldval& result);

  // --- content groups (tqiappfmtgroups.cpp) ---
  // Each answers the group operations (b: 0 the group, 40 find by name, 41
  // by number, 42 first, 44 to 46 add, 47 next, 49 remove; c: 0 perform, 11
  // available, other questions) for group attribute a; false when the
  // request goes on to the default chain.
  bool objs(short a, short b, short c, valpasstype& vp, fldval& result);
  // The objects group (back: the background objects group) of class ref
  // of a type, or of the class's object container (0: the class itself),
  // asked of asker: the class item, or the container's object item.
  static bool objs(tqitemref* asker, const fmtref& ref, fmtty type, short container, uchar back, short a,
                        short b, short c, valpasstype& vp, fldval& result);
  bool insts(short a, short b, short c, valpasstype& vp, fldval& result);
  bool wmenus(short a, short b, short c, valpasstype& vp, fldval& result);
  bool sorts(short a, short b, short c, valpasstype& vp, fldval& result);
  bool indexes(short a, short b, short c, valpasstype& vp, fldval& result);
  bool conns(short a, short b, short c, valpasstype& vp, fldval& result);
  // The variables of kind fn (121 class, 125 task, 126 instance, a file
  // number: the fields) of the class, as members made at location at.
  bool vars(int32_t fn, const locptype& at, short a, short b, short c, valpasstype& vp, fldval& result);
  // The methods of method group g of a class (for instance items too, then
  // with the instance and its field number).
  static bool procs(tqitemref* item, fmtref& ref, short g, short a, short b, short c, valpasstype& vp,
                    fldval& result, superinst* inst, short fieldno);

  const fmtref& fref() const { return mRef; }
  fmtty fmttype() const { return mType; }
  // The class item an item reference names (kind 11), or null.
  static tqiAppfmt* classof(tqitemref* item);

 private:
  // Step 2 of value1: the links to the content and the class methods.
  bool links(short a, short b, short c, valpasstype& vp, fldval& result);
  // Step 3: the class record's header attributes, the inherited state and
  // the base.
  bool defaultchain(short a, short b, short c, valpasstype& vp, fldval& result);
  // Helpers of value2 (tqiappfmtv2.cpp), and its table of the class
  // record's rows.
  friend struct appfmtrows;
  bool designtask(short b, valpasstype& vp, fldval& result);
  bool superclass(short b, valpasstype& vp, fldval& result);
  bool isa(valpasstype& vp, fldval& result);
  bool subclass(valpasstype& vp, fldval& result);
  bool parentfolder(valpasstype& vp, fldval& result);
  void folderpath(fldval& result);
  bool copyclass(valpasstype& vp, fldval& result);

  fmtty mType;
  fmtref mRef;
};
