#pragma once
// The notation items of a menu instance (item kind 58: what every instance
// item answers, and the menu's own position, title and enabled state) and
// of its lines (kind 59, members of its group of lines: found, walked,
// added and removed, read and changed in the instance's own copy of its
// class, which its menu follows).

#include <cstdint>

#include "library/tqiappinst.h"
#include "windows/heldwindow.h"

class appinst;
class menuinst;
class fldval;
class valpasstype;
class tqfWndopen;
struct locptype;

class tqiMenuinst : public tqiAppinst {
 public:
  tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The item of inst under parent at attribute number attnum; the caller
  // owns it.
  static tqiMenuinst* make(appinst* inst, tqitemref* parent, short attnum);
  // An instance item's numbers and the menu's own.
  static short* attnum0();

  tqitemref* dup1(int32_t* ident) const override;
  // The instance's methods and attributes first; then the menu's position
  // (440, and 25 read), title (400), enabled state (506), whether it is in
  // the bar (450, read) and its group of lines (151); the rest as every
  // instance item answers it.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 protected:
  // The menu's access (575), help text (578) and id (759) in the
  // instance's own copy of its class, and whether rebuilding its menu is
  // deferred (1158); false when a is none of them.
  bool headattrib(menuinst& menu, short a, short b, valpasstype& vp, fldval& result);
  tqiMenuinst(appinst* inst, itemtype kind, tqitemref* parent, short attnum, int32_t* ident);
};

// The item of a menu of an open window's own menu bar (item kind 50), a
// member of the window's group of menus (attribute 111 of its item): what
// a menu instance's item answers while the menu lives, the item itself
// and its group in any case.
class tqiWndMenu : public tqiMenuinst {
 public:
  // The item of menu in window's menu bar under parent (null: a new group
  // of the window's menus); the caller owns it.
  static tqiWndMenu* make(tqfWndopen* window, appinst* menu, tqitemref* parent, short attnum);
  // The window's group of menus: attribute 111 of the window's item.
  static tqitemref* makegroup(tqfWndopen* window);

  // The window while it lives as it was when the item was made, else null.
  tqfWndopen* getwindow() const;

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, the same window and the same menu instance.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 private:
  tqiWndMenu(tqfWndopen* window, appinst* menu, tqitemref* parent, short attnum, int32_t* ident);

  heldwindow mWindow;
};

class tqiMenuinstobj : public tqitemref {
 public:
  // The item of line n of menu under parent (null: a new group of the
  // menu's lines); the caller owns it.
  static tqiMenuinstobj* make(const locptype& loc, menuinst* menu, short n, tqitemref* parent);
  // The group of lines (attribute 151 of owner, the menu's item): the
  // group itself, a line found by name (case ignored) or by number (below
  // 1000 a line number, else an ident), the first line and the one after
  // the line item of parameter 1, each as the line's item under a copy of
  // the group; adding and removing refused; the rest as every group
  // answers it.
  static bool linesgroup(tqitemref& owner, menuinst* menu, short a, short b, short c, valpasstype& vp,
                         fldval& result);
  static short* attnum0();
  // Adds a line (at the end, before or after the line item of parameter
  // 1, with a text, enabled and checked state from the parameters after
  // it) to the instance's own copy, or removes the line item's line; the
  // menu is built again unless rebuilding is deferred.
  static bool changelines(tqitemref& owner, menuinst* menu, short b, valpasstype& vp, fldval& result);

  // The menu while it lives as it was when the item was made, else null.
  menuinst* getmenu() const;
  // The line's number now: for an item found by its line number, that
  // number while the menu has such a line; else the line of the item's
  // ident, wherever lines above it went; 0 once it is gone.
  short getline() const;

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, the same menu and the same line.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The item (0), its type (4 to 6), the line's name (1), ident (25),
  // number (440), text (444), enabled (506) and checked (571) states.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Found by number with nothing after it on the path: written as that
  // number, the line number it keeps or else the line's ident.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  // A whole line (of a menu class or of an open menu, the item of
  // parameter 1) copied onto line n of the instance's own copy, with its
  // methods: 0. False for a parameter that is neither.
  bool copyline(menuinst& menu, short n, valpasstype& vp, fldval& result);
  tqiMenuinstobj(menuinst* menu, short n, tqitemref* parent, int32_t* ident);

  menuinst* mMenu;
  int32_t mUnique;
  int32_t mLineIdent;
  short mKeptLine = 0;  // found by its line number: that number (0: by ident)
};
