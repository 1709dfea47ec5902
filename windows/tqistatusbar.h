#pragma once
// The notation items of an open window's status bar (item kind 48, the
// window item's attribute 800): the item itself, its group (the window's
// item), its group of panes, its help pane, and what the window's status
// bar field answers of its own attributes; and the item of one of its
// panes (kind 49).

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "windows/heldwindow.h"

class tqfStatusbar;
class tqfWndopen;

class tqiStatusBar : public tqitemref {
 public:
  // The status bar item of window under parent (null: the window's item)
  // at attribute number attnum (0: 800); the caller owns it.
  static tqiStatusBar* make(tqfWndopen* window, tqitemref* parent, short attnum);
  static short* attnum0();

  // The window while it lives as it was when the item was made, else null.
  tqfWndopen* getwindow() const;

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind and the same window.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 private:
  tqiStatusBar(tqfWndopen* window, tqitemref* parent, short attnum, int32_t* ident);
  // The group of panes (801): the group, a pane by number, the first, the
  // next, adding one and removing one.
  bool panesgroup(short b, short c, valpasstype& vp, fldval& result);
  // The help pane (803).
  bool helppane(short b, valpasstype& vp, fldval& result);

  heldwindow mWindow;
};

class tqiStatusBarPanes : public tqitemref {
 public:
  // Pane pane (from 1) of window's status bar under parent (null: the
  // bar's group of panes) at attribute number attnum; the caller owns it.
  static tqiStatusBarPanes* make(tqfWndopen* window, int16_t pane, tqitemref* parent, short attnum);
  // The group of panes of window's status bar; null when it cannot be
  // made.
  static tqitemref* makegroup(tqfWndopen* window);
  static short* attnum0();

  int16_t pane() const { return mPane; }
  tqfWndopen* getwindow() const;

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, window and pane.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A member is written by its number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  tqiStatusBarPanes(tqfWndopen* window, int16_t pane, tqitemref* parent, short attnum, int32_t* ident);
  // The pane's flags word, width and separator, read (0 for a pane the
  // bar does not have) and assigned.
  bool layoutattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result);
  // What the pane shows: its text, icon, colours and progress bar.
  bool contentattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result);

  heldwindow mWindow;
  int16_t mPane;
};
