#pragma once
// The notation item of an open window's status bar (item kind 48, the
// window item's attribute 800): the item itself, its group (the window's
// item), and what the window's status bar field answers of its own
// attributes.

#include <cstdint>

#include "engine/notation/tqitemref.h"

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

  tqfWndopen* mWindow;
  int32_t mWindowUnique;
};
