#pragma once
// The notation items of a window's status bar (item kind 48, attribute 800
// of an open window's item or of a window class's item): the item itself,
// its group, its group of panes, its help pane, and what the bar answers of
// its own attributes; and the item of one of its panes (kind 49). At run
// time they work on the open window's status bar field, at design time on
// the status bar the class stores.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"
#include "windows/heldwindow.h"

class tqfStatusbar;
class tqfWndopen;

// Whose status bar an item stands for: an open window's (run time), or a
// window class's when it was made without a window (design time).
struct barowner {
  barowner() = default;
  barowner(tqfWndopen* window, const fmtref& cls);
  // The window while it lives as it was when the item was made, else null.
  tqfWndopen* window() const { return held.live(); }
  bool same(const barowner& other) const;

  heldwindow held;
  fmtref cls;
  bool design = false;
};

class tqiStatusBar : public tqitemref {
 public:
  // The status bar item of window (or, with none, of class cls) under
  // parent (null: the window's item, or the class's) at attribute number
  // attnum (0: 800); the caller owns it.
  static tqiStatusBar* make(tqfWndopen* window, tqitemref* parent, short attnum);
  static tqiStatusBar* make(const barowner& owner, tqitemref* parent, short attnum);
  // The item's group: the window's item, or at design time the class's.
  static tqitemref* makegroup(const barowner& owner);
  static short* attnum0();

  tqfWndopen* getwindow() const;
  const barowner& owner() const { return mOwner; }

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, window and class.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 private:
  tqiStatusBar(const barowner& owner, tqitemref* parent, short attnum, int32_t* ident);
  // The group of panes (801): the group, a pane by number, the first, the
  // next, adding one and removing one.
  bool panesgroup(short b, short c, valpasstype& vp, fldval& result);
  // The help pane (803).
  bool helppane(short b, valpasstype& vp, fldval& result);
  // The font number (465: its entry in the library's window font table,
  // from 1) and size (466) of the bar.
  bool fontattrib(short a, short b, valpasstype& vp, fldval& result);
  // At design time the name of the class's bar's field style (887).
  bool styleattrib(short b, valpasstype& vp, fldval& result);
  // The style name parameter 1 gives.
  str80 styleparm(valpasstype& vp);

  barowner mOwner;
};

class tqiStatusBarPanes : public tqitemref {
 public:
  // Pane pane (from 1) of the owner's status bar under parent (null: the
  // bar's group of panes) at attribute number attnum; the caller owns it.
  static tqiStatusBarPanes* make(const barowner& owner, int16_t pane, tqitemref* parent, short attnum);
  // The group of panes of the owner's status bar; null when it cannot be
  // made.
  static tqitemref* makegroup(const barowner& owner);
  // The attributes of a pane at run time, and at design time (only how
  // the panes are laid out).
  static short* attnum0();
  static short* designattnum0();

  int16_t pane() const { return mPane; }
  const barowner& owner() const { return mOwner; }

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, window, class and pane.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A member is written by its number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  tqiStatusBarPanes(const barowner& owner, int16_t pane, tqitemref* parent, short attnum, int32_t* ident);
  // What the pane shows: its text, icon, colours and progress bar.
  bool contentattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result);

  barowner mOwner;
  int16_t mPane;
};
