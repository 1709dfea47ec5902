#pragma once
// The open dimensions of a window written after its name in a command's
// text ("name/left/top/width/height/keyword"): the numbers given and the
// open position a keyword names. Declared here, the lowest layer that reads
// them; the window layer opens windows by them.

#include <cstdint>

#include "platform/screen.h"

class tqfWndopen;

struct wnd_dims_struct {
  // A number not given.
  static constexpr int32_t kNotGiven = -32767;
  // Open positions: 0 default, 1 centred, 2 stacked, 3 minimised, 4
  // maximised (5 to 11 are the window layer's).
  int32_t position = 0;
  int32_t x = kNotGiven, y = kNotGiven, third = kNotGiven, fourth = kNotGiven;
  int16_t count = 0;
  // The window a sheet or drawer attaches to (null: the top window
  // instance); clear leaves it.
  tqfWndopen* parent = nullptr;

  void clear();
  // Puts n ahead of the numbers held; false (nothing changed) with four
  // held.
  bool addPosAddBeginning(int32_t n);
  // Four numbers from a rectangle (inclusive right and bottom).
  void setRect(const qrect& r);
  // The rectangle of four numbers; false with fewer.
  bool getRect(qrect& r) const;
};
