#pragma once
// The documentation's own notation items: tqiDocgen (kind 96), a named
// stand-in for a group or object that has no live item while the pages
// are written, carrying the member table its page documents (and, for an
// external component object, that object); and tqiDocgenExternalObject
// (kind 97), a stand-in for one external object.

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "engine/notation/tqitemref.h"
#include "plugins/compfldinfo.h"

class instExtObj;

// A field event code of a code table the stand-in carries.
using fccode = int32_t;

class tqiDocgen : public tqitemref {
 public:
  tqiDocgen(const strxxx& name, short* members, fccode* codes, tqitemref* parent, short attribute,
            int32_t* references);
  // One under parent (null: under a new root item).
  static tqiDocgen* make(const strxxx& name, short* members, fccode* codes, tqitemref* parent, short attribute);
  static tqitemref* makegroup();

  tqitemref* dup1(int32_t* references) const override;
  // Same kind, the same name exactly, the same tables and the same object.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  const str255& itemname() const { return mName; }
  short* members() const { return mMembers; }
  fccode* codes() const { return mCodes; }
  instExtObj* object() const { return mObject; }
  void setobject(instExtObj* object);
  // The component field information of the item's external object, made
  // the first time and kept with the item; null without an object.
  EXTcompFldInfo* getFldInfo();
  ~tqiDocgen() override;

 private:
  str255 mName;
  short* mMembers;
  fccode* mCodes;
  instExtObj* mObject = nullptr;
  std::unique_ptr<EXTcompFldInfo> mFldInfo;
};

class tqiDocgenExternalObject : public tqitemref {
 public:
  tqiDocgenExternalObject(instExtObj* object, tqitemref* parent, short attribute, int32_t* references);
  static tqiDocgenExternalObject* make(instExtObj* object, tqitemref* parent, short attribute);
  static tqitemref* makegroup();

  tqitemref* dup1(int32_t* references) const override;
  // Same kind and the same object.
  bool isequal(const locptype& loc, tqitemref* other) override;

  instExtObj* object() const { return mObject; }
  // The component field information of its object, made the first time.
  EXTcompFldInfo* getFldInfo();
  ~tqiDocgenExternalObject() override;

 private:
  instExtObj* mObject;
  std::unique_ptr<EXTcompFldInfo> mFldInfo;
};

// Attaches component field information to an item while it lives (the
// page of a report instance's chart names its properties through the live
// chart's component): undone when the attachment goes.
class DGattachedFldInfo {
 public:
  DGattachedFldInfo(tqitemref* item, const EXTcompFldInfo& info);
  ~DGattachedFldInfo();
  DGattachedFldInfo(const DGattachedFldInfo&) = delete;
  DGattachedFldInfo& operator=(const DGattachedFldInfo&) = delete;

 private:
  tqitemref* mItem;
};
