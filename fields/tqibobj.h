#pragma once
// The notation item of one background object of an open window (of the
// item kind of the window's fields): a member of the window's group of
// background objects. It keeps the window field and the object with their
// unique numbers, so that it stands for nothing once either is gone (an
// object made later at the same address is not it); besides its identity
// and type it answers what the object answers of its own attributes.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqbobj;
class tqfld;
class tqwfld;

class tqiBobj : public tqitemref {
 public:
  // The group of background objects of window (attribute a of owner, the
  // open window's item) as asked of owner: the group itself, an object
  // found by its ident or, failing that, its place (from 1), the first
  // object and the one after the object item of parameter 1, each as the
  // object's item under a copy of the group; the rest as every group
  // answers it.
  // The group of a container field is the objects inside it.
  static bool bobjsgroup(tqitemref& owner, tqfld* window, short a, short b, short c, valpasstype& vp,
                         fldval& result);
  // The attribute table of background-object items.
  static short* attnum0();

  ~tqiBobj() override;

  // The window field and the object while both live with the numbers they
  // had when the item was made, else null.
  tqwfld* getwindow() const;
  // The window's field or container field that holds the object.
  tqfld* getholder() const;
  tqbobj* getobj() const;

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  // Written as the object's ident (its place from 1 when it has none), so
  // that a stored path finds it again.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  // The item itself (0), its type (4 to 6), and what the object answers.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A component object's properties and methods are its component's.
  bool hascustomatt(superinst** inst, seqpt* where, uchar) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;

 private:
  tqiBobj(tqfld* window, tqbobj* object, tqitemref* parent, short attnum, int32_t* ident);

  tqfld* mWindow;
  int32_t mWindowUnique;
  tqbobj* mObject;
  int32_t mObjectUnique;
};
