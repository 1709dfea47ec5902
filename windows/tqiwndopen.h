#pragma once
// The notation item of an open window instance (item kind 24): a member of
// the root's group of open windows, and the item a window instance names
// itself by. A file of its own because it is the window layer's: what
// every instance item answers, the window's group of fields and the
// window's own attributes.

#include <cstdint>

#include "library/tqiappinst.h"

class tqfWndopen;
struct fmtref;
class wndinst;

class tqiWndopen : public tqiAppinst {
 public:
  tqiWndopen(wndinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The attribute table of window items.
  static short* attnum0();
  // The item of inst under parent (null: a new root's group of open
  // windows) at attribute number attnum; the caller owns it.
  static tqiWndopen* make(wndinst* inst, tqitemref* parent, short attnum);
  // The same for the instance of a window (null: no instance).
  static tqiWndopen* make(tqfWndopen* window, tqitemref* parent, short attnum);
  // The root's group of open windows at an empty location; the caller owns
  // it.
  static tqitemref* makegroup();
  // Attribute anum of owner, made at loc; null when it cannot be made,
  // owner then freed. The caller owns what it answers.
  static tqitemref* attitem(tqitemref* owner, const locptype& loc, short anum);
  // Attribute anum of a new item of window; null when it cannot be made.
  static tqitemref* attitem(tqfWndopen* window, const locptype& loc, short anum);

  tqitemref* dup1(int32_t* ident) const override;
  // The window's status bar (800) is an item of its own.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // The window's group of fields (151), of background objects (152), of
  // the menus of its menu bar (111) and of the tool groups of its toolbar
  // (118); then what the instance answers,
  // then the window's own attributes; the rest as every instance item.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The item's open window: the window of its instance while the instance
  // lives, else null.
  tqfWndopen* getsvar();
  // The same for any item reference: null unless it is a window item.
  static tqfWndopen* windowof(tqitemref* item);
  // Marks the item as the one the current-object notation made for the
  // window itself (its assignment makes another field current).
  void setcurrent() { mCurrent = 1; }

 private:
  // The group of the bar's instances (111 the menus, 118 the toolbars):
  // the group itself, a member by class name, by number (from 1), the
  // first, the last, the next and the previous, each under a copy of the
  // group; the rest as every group answers it.
  // Adding (44 to 46) opens an instance of a class into the bar (a menu
  // already there moves), removing (49) closes one.
  bool barsgroup(tqfWndopen* window, short a, short b, short c, valpasstype& vp, fldval& result);
  // The class of type parameter n names for window: a class item of the
  // type, else a class name as the window's class reads it; false when it
  // names none.
  bool barclass(tqfWndopen* window, short n, short type, valpasstype& vp, fmtref& cls);

  uchar mCurrent = 0;
};
