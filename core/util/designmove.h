#pragma once
// The record of a design move or resize: which field's window moves, in
// which parent window, by how much on each side, and how.

#include <cstdint>

struct HWNDstruct;

struct DSGNmoveSizeInfoStruct {
  void* top = nullptr;            // the window's top field
  HWNDstruct* parent = nullptr;   // the parent window the sides are in
  void* parentfield = nullptr;    // that window's field
  int32_t dtop = 0, dleft = 0, dbottom = 0, dright = 0;
  // A resize: the selection knob dragged (0 top left, 1 top middle, 2 top
  // right, 3 bottom left, 4 bottom middle, 5 bottom right, 6 middle left,
  // 7 middle right), which tells the sides it moves.
  int16_t knob = 0;
  // 0x01 the size changes too, 0x08 a resize keeps the rectangle square
  // (a line runs vertical or horizontal), 0x20 an undo step's move, 0x80
  // the feedback is drawn for the selected fields of subwindows too (a
  // running window's, whose subwindows show fields of its own).
  static constexpr uint32_t kApplySize = 0x01, kKeepSquare = 0x08, kUndo = 0x20, kIntoSubwindows = 0x80;
  uint32_t flags = 0;
  // The union of the outlines a drag's feedback drew (screen coordinates;
  // all zero: none yet).
  int32_t outlinetop = 0, outlineleft = 0, outlinebottom = 0, outlineright = 0;

  // The sides of the upright rectangle knob moves.
  struct sides {
    bool top, left, bottom, right;
  };
  static constexpr sides sidesOf(int16_t knob) {
    return sides{knob <= 2, knob == 0 || knob == 3 || knob == 6, knob >= 3 && knob <= 5,
                 knob == 2 || knob == 5 || knob == 7};
  }
};
