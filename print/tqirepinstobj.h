#pragma once
// The notation item of one object of a running report (item kind 62): a
// member of the report instance's group of objects (a field, a text or a
// graphic, a section marker), answering its name, type, data name,
// geometry and the value the run prints for it. The item keeps the
// instance by its unique number and the object by its identifier.

#include <cstdint>
#include <memory>

#include "engine/notation/attcodes.h"
#include "plugins/compfldinfo.h"
#include "print/tqirepinstmember.h"

class repinst;

class tqiRepinstobj : public tqiRepinstmember {
 public:
  // The group of objects (attribute 151 of a report instance).
  static constexpr short kAttObjs = ::kAttObjs;

  // The object of identifier ident of inst under parent at attnum; a null
  // parent is the objects group of a new item of the instance.
  static tqiRepinstobj* make(repinst* inst, int32_t ident, tqitemref* parent, short attnum);
  // The object item an item is when its instance is inst and alive; else
  // null.
  static tqiRepinstobj* of(tqitemref* item, const repinst* inst);
  static short* attnum0();

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // An external component object answers its component's properties by
  // name, from the values the run's own copy of it keeps.
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar flag = 0) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;
  // A name its component does not have: that error, not the common one.
  short componentfault(const fldval& name) override;

  int32_t ident() const { return mIdent; }
  // The component record of a component object, bound afresh from the
  // run's copy of it at each request; null for any other object, or once
  // the run has ended.
  EXTcompFldInfo* getFldInfo();

 private:
  tqiRepinstobj(repinst* inst, int32_t unique, int32_t ident, tqitemref* parent, short attnum, int32_t* check);
  int32_t mIdent;
  std::unique_ptr<EXTcompFldInfo> mRecord;
};
