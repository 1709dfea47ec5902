#pragma once
// The notation item of an open remote form (item kind 91): for the form
// itself (field number 0), for one of its fields (1 to 8192 the class's
// field list, 8193 to 16383 its second field list) or for a background
// object (16384 + n). What methods do to a remote form's fields is not
// done on the server: assignments and redraws become property and redraw
// rows of the reply, which the web client carries out.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;
class rforminst;

class tqiRemoteFormopen : public tqiAppinst {
 public:
  static constexpr short kFieldsGroup = 151;
  static constexpr short kBackgroundGroup = 152;
  static constexpr short kFirstSecondField = 8193;
  static constexpr short kFirstBackground = 16384;

  tqiRemoteFormopen(appinst* form, tqitemref* parent, short attnum, int32_t* ident, short field = 0);
  // The item of form (field: 0 the form, else a field or background
  // object) under parent (null: its group) at attribute number attnum; the
  // caller owns it.
  static tqiRemoteFormopen* make(appinst* form, tqitemref* parent, short attnum, short field = 0);
  // The group an item of form's field (0: of the form) belongs to.
  static tqitemref* makegroup(appinst* form, short field);

  short field() const { return mField; }
  // The form while it is alive, else null.
  rforminst* form();

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The form's class and the item's field, so that custom attributes are
  // the field's methods.
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar second = 0) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A name that is no method of the form or field: an assignment is a
  // property row with the name, asking whether it can be assigned 1, and
  // getting it notation error 101697.
  bool componentatt1(const fldval& name, short op, short method, valpasstype& vp, fldval& result) override;

  // The attributes of a field item (rforminst::attrib hands them over).
  bool objattrib(short a, short b, short c, valpasstype& vp, fldval& result);
  // The fields (151) and background objects (152) groups.
  bool objs(short group, short b, short c, valpasstype& vp, fldval& result);
  // A property row (kind 10), or for 327 a redraw row (kind 11), for the
  // item's field.
  bool addResultAnum(short attnum, valpasstype& vp);

 private:
  short mField = 0;
};
