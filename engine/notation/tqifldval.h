#pragma once
// The value item (item kind 8): wraps a value in a notation item so that the
// rest of a path can apply to it (an attribute of a method's result, the
// rows of a list value, the methods of an object value, a grid cell shown
// with its column's name). The item either holds its own copy of the value
// or refers to a value that lives elsewhere, through a pointer to that
// value's pointer, read at each use.

#include <cstdint>
#include <memory>

#include "engine/notation/tqitemref.h"
#include "core/value/fldval.h"

class str255;

class tqiFldval : public tqitemref {
public:
  // Holds a copy of the value (a private copy of shared contents).
  tqiFldval(const fldval &value, int32_t *check);
  // The same; with makefrom the value is taken over instead of copied.
  tqiFldval(fldval &value, int32_t *check, uchar makefrom);
  // Refers to the value at *valueref; copyonget makes values taken from the
  // item private copies.
  tqiFldval(fldval **valueref, int32_t *check, uchar copyonget);
  ~tqiFldval() override;

  static tqiFldval *make(const fldval &value);
  static tqiFldval *make(fldval **valueref, uchar copyonget);

  tqitemref *dup1(int32_t *check) const override;
  // Equal when the other is a value item with an equal value (two null
  // values must have the same data type) and the base comparison holds.
  bool isequal(const locptype &loc, tqitemref *other) override;
  // True unless flag is set: the methods of an object value can be called
  // through the item. inst receives the object instance the value holds.
  bool hascustomatt(superinst **inst = nullptr, seqpt *where = nullptr,
                    uchar flag = 0) override;
  bool value1(short a, short b, short c, valpasstype &vp,
              fldval &result) override;
  void name1(const locptype &loc, fldval &name, uchar &separate, uchar &check,
             uchar opt) override;

  // Copies the value into out (taken over with makefrom when the item copies
  // on get); a private copy of shared contents when copying on get.
  void getvalue(fldval &out, uchar makefrom);
  // A referring item that copies on get takes its own copy of the outside
  // value and stops referring; nothing otherwise.
  void makemine();
  // Gives the item a display name and field information of its own.
  void setNameAndType(const strxxx &name, const finfotype &info);

  bool refers() const { return mRefers != 0; }
  bool copyonget() const { return mCopyonget != 0; }
  // The value the item stands for; null when a referring item's outside
  // pointer is null.
  fldval *valueptr() const { return *mValueref; }

private:
  void holdcopy(const fldval &value);

  uchar mRefers = 0;
  uchar mCopyonget = 1;
  fldval **mValueref;
  fldval *mOwnptr;
  fldval mOwn;
  std::unique_ptr<str255> mName;
  std::unique_ptr<finfotype> mInfo;
};
