#pragma once
// Object instances of external component objects: an instance bound to an
// object kind of a component library (instExtObj), which sends the
// component the messages that create, copy and destroy its own object and
// routes the instance's attributes and methods to it. Such an instance is
// made from a class name in the separator form (the separator, the
// library's name, the separator, the group path and the object's name).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "library/objectinst.h"
#include "plugins/compfldinfo.h"

class EXTCompItem;
struct EXTCompInfo;
class EXTobjectIndex;
class fldval;
class strxxx;
class tqitemref;
class valpasstype;
struct locptype;

class instExtObj {
 public:
  static constexpr uint32_t kTag = 0x49454F42;  // "IEOB"

  // A binding for owner: one use of the library, the construct message
  // (wParam 1).
  instExtObj(objectinst* owner, EXTCompItem* item, int32_t objectId, int32_t line);
  // A binding copied for a duplicate of an object of a library that gives
  // no SQL session objects (the component copies its state on message
  // 0x390000). The copies of a session object share the binding instead.
  instExtObj(objectinst* owner, instExtObj* source, objectinst* sourceLevel);
  ~instExtObj();
  instExtObj(const instExtObj&) = delete;
  instExtObj& operator=(const instExtObj&) = delete;

  bool valid() const { return mTag == kTag; }
  // Sends construct or destruct (wParam 0 by a method, 1 otherwise) for the
  // owner; the component's answer, 0 for any other level.
  intptr_t constructDestruct(objectinst* level, const locptype& loc, bool destroy, bool byMethod);
  // The component's attributes and methods; true when the name is one.
  bool customattrib(objectinst* level, tqitemref* item, fldval* name, int16_t attnum, int16_t op, int16_t sub,
                    valpasstype& vp, fldval& result);
  // The component, object id, list line and the name index in use.
  bool getExtInfo(EXTCompItem*& item, int32_t& id, int32_t& line, EXTobjectIndex*& index);
  // The component's own description of this object: properties and
  // methods as declaration lists.
  bool resetDetails(fldval* properties, fldval* methods);
  bool isSQLsession();
  // The component object's properties written into a row value of a level
  // (the properties of the object's index), and a row value's properties
  // applied to it.
  void getInstanceInfo(objectinst* level, fldval& value);
  void setInstanceInfo(objectinst* level, fldval& value);
  // A copy of the owner's instance starts sharing the binding (one use
  // more, and the SQL object copy message).
  void share(objectinst* copy);
  // The SQL object copy message (0x4A0000) for a copy: wParam 1 when it
  // stops sharing the binding, else 0.
  void sendSqlObjectCopyMessage(objectinst* level, bool deleting);
  // A level that holds the binding goes: a sharing copy says so; the last
  // use sends the owner's destruct messages and destroys the binding, which
  // the caller must then no longer touch; and when only the owner is left
  // and its deletion was waiting, the owner's instance is let go again.
  static void maybeDelete(instExtObj* binding, objectinst* level);
  // True when level may go now: it is not the owner, or nothing shares the
  // binding; otherwise the owner's deletion waits (pending).
  bool canDeleteInst(objectinst* level);
  int32_t uses() const { return mUses.load(); }
  objectinst* owner() const { return mOwner; }
  EXTCompItem* component() const;
  int32_t objectId() const { return mId; }
  int32_t line() const { return mLine; }
  // The component record of the instance of level, made on the first
  // request (owned by the instance, no entry: its own list gives its
  // properties); null without a library.
  EXTcompFldInfo* fldinfo(objectinst* level);

  // A method of the instance of level by name, for a component: as
  // gObjInstdoMethod.
  int16_t doMethod(objectinst* level, strxxx* name, EXTCompInfo* info, uint8_t mode);
  // Calls the component object's method name for level with the call's
  // parameters 1 to n, the result into the call's parameter 0 (into a value
  // of its own when the call has none, the call's parameters staying as
  // they were). True when the object has the method.
  bool doExtMethod(objectinst* level, strxxx* name, EXTCompInfo* info);

  // The separator-form name of an object line of a library (the library
  // alone for line 0).
  static void getname(std::string& text, EXTCompItem* item, int32_t line);

 private:
  void loadExt(objectinst* level);
  uint32_t mTag = kTag;
  int32_t mId = 0;
  int32_t mLine = 0;
  EXTCompItem* mItem = nullptr;
  EXTobjectIndex* mOwnIndex = nullptr;
  objectinst* mOwner = nullptr;
  std::unique_ptr<EXTcompFldInfo> mRecord;
  uint8_t mConstructedByMethod = 0;
  uint8_t mDestructedByMethod = 0;
  std::atomic<uint8_t> mDeletePending{0};
  std::atomic<int32_t> mUses{1};
};

// An object instance of an external component object.
class extobjectinst : public objectinst {
 public:
  extobjectinst(EXTCompItem* item, int32_t objectId, int32_t line);
  // A duplicate of source.
  explicit extobjectinst(extobjectinst* source);
  ~extobjectinst() override;

  instExtObj* binding() const { return mBinding; }
  objectinst* duplicate() override;
  bool customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc, uchar* params,
                    int32_t paramLen, fldval* result) override;
  bool customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                    valpasstype& block, fldval& result) override;
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  using objectinst::customattrib;
  void getname(strxxx& name) override;
  // The stored form of the object's level: its separator-form name as the
  // class, and its properties as its own data (a list of one line with a
  // column for each property, named as the property), which the instance
  // layer applies to the object it makes from the stored form.
  using objectinst::todisk;
  crbtype* todisk(uchar withClass) override;
  void getInstanceInfo(fldval& value) override;
  void setInstanceInfo(fldval& value) override;
  intptr_t componentmessage(uint32_t message, void* wparam, const locptype& loc) override;
  bool isSQLsession() override { return mBinding && mBinding->isSQLsession(); }
  int32_t extUseCount() const override { return mBinding ? mBinding->uses() : 1; }
  bool candelete() override { return !mBinding || mBinding->canDeleteInst(this); }

 private:
  instExtObj* mBinding = nullptr;
};

// The library and object a separator-form name names: false (nothing set)
// when the name is not in that form, names no loaded library or no object
// of it. With libraryOnly the name may stop after the library's name.
bool findExtLib(const strxxx& name, EXTCompItem*& item, int32_t& objectId, int32_t& line, uint8_t anycase,
                uint8_t libraryOnly);
// A method of an instance by name, for a component (the callback table's
// doMethod). Called from a thread stack that is not the executing one, the
// stack leaves continuous mode and waits for its turn first. Mode 1 runs the
// method at once, its result into the call's parameter 0; mode 2 queues a
// method of the instance's classes on the current stack and any other mode
// pushes it, to run when the stack next executes; a method only the
// component object has runs at once. 0 when done; 1, with an internal error
// (1 without a method stack, 2 when nothing had the method), otherwise.
int16_t gObjInstdoMethod(objectinst* inst, strxxx* name, EXTCompInfo* info, uint8_t mode);
// The binding of an instance (null: none).
instExtObj* EXTbindingOf(objectinst* inst);
