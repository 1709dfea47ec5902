#pragma once
// The notation item of one field of an open window (item kind 25): the
// recipient a field's event names, and a member of its window's (or its
// container's) group of fields. It keeps the window and the field with
// their unique numbers, so that it stands for nothing once either is gone
// (a field made later at the same address is not it). Besides its
// identity, its group, its type and the field's name it answers the
// attributes the field itself answers.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "platform/types.h"

class appinst;
class tqfld;
class tqfWrfmt;
struct locptype;

class tqiWndopenobj : public tqitemref {
 public:
  // The item of field (inside container, null at the window level) of
  // window under parent (null: the group it belongs to, made by makegroup)
  // at attribute number attnum; the caller owns it.
  static tqiWndopenobj* make(const locptype& loc, tqfWrfmt* window, tqfld* container, tqfld* field,
                             tqitemref* parent, short attnum);
  // The group of fields of window (of container when it is a field of the
  // window): the fields group of the container's own item, else of the
  // open window's item; null for a window that is no open window.
  static tqitemref* makegroup(const locptype& loc, tqfWrfmt* window, tqfld* container);
  // The group of fields (attribute a of owner, the item of window or of
  // its field container) as asked of owner: the group itself, a field
  // found by its name (case ignored), the first field and the one after
  // the field item of parameter 1, each as the field's item under a copy
  // of the group; the rest as every group answers it. Its members are the
  // fields directly inside the container (the window itself when null).
  static bool fieldsgroup(tqitemref& owner, tqfWrfmt* window, tqfld* container, short a, short b, short c,
                          valpasstype& vp, fldval& result);
  // The attribute table of field items (counted and sorted on first use).
  static short* attnum0();

  ~tqiWndopenobj() override;

  // The window and the field while they live with the numbers they had
  // when the item was made, else null.
  tqfWrfmt* getsvar() const;
  tqfld* getfld() const;
  tqfld* getcontainer() const { return mContainer; }
  // Marks the item as the one the current-object notation made for its
  // field: assigning the item itself then makes another field current.
  void setcurrent() { mCurrent = 1; }
  bool iscurrent() const { return mCurrent != 0; }
  // Marks the item of a subwindow field as the one the instance the
  // subwindow shows names itself by: besides the subwindow's own groups
  // of objects it then answers as that instance (its variables by name,
  // its methods, closing and its other attributes) before it answers as
  // the field.
  void setinstattnum() { mInstance = 1; }
  bool namesinstance() const { return mInstance != 0; }
  // The assignment of a current-object item, a window's or a field's:
  // attribute 9 read with an item as parameter 1 makes the field that item
  // names current (the answer is 1, or 0 when it names none); can-run
  // answers 1. False for any other request, and for an item that is not
  // the current one.
  static bool currentassign(bool current, short a, short b, short c, valpasstype& vp, tqitemref& item,
                            fldval& result);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, the same window and the same field.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // Where the field runs (a subwindow's field in the subwindow's instance),
  // while the window and the field live.
  bool locp1(locptype& loc, uchar notask) override;
  // The item itself (0), its type (4 to 6), the field's name (1), and what
  // the field answers of its own attributes.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A path names the field by the name its window keeps for it, even
  // while the field sends its attributes on to other objects (a report
  // design field to its selection).
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  // Names that are no attribute's are the field's methods: with flag 0
  // the window's instance and the field's number in its class (where
  // group), with flag set the instance a subwindow shows (its class
  // methods). An item that names that instance has its methods only, as
  // the instance's own item has (flag 0). Without inst asked for: true, a
  // component's properties and a list's attributes being reached by name
  // too.
  bool hascustomatt(superinst** inst, seqpt* where, uchar flag) override;
  bool componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) override;

 private:
  tqiWndopenobj(tqfWrfmt* window, tqfld* container, tqfld* field, tqitemref* parent, short attnum, int32_t* ident);
  // The live instance a subwindow field's item names (null: the item
  // names none, or the field or its instance is gone).
  appinst* namedinstance();

  tqfWrfmt* mWindow;
  int32_t mWindowUnique;
  tqfld* mContainer;
  tqfld* mField;
  int32_t mFieldUnique;
  uchar mCurrent = 0;
  uchar mInstance = 0;
};
