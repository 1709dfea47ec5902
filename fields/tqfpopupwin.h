#pragma once
// Where the pop-up list of a drop list or combo box opens and how wide it
// is: below its field, or above when there is no room below, kept on the
// screen; as wide as its widest line, a multi-column list's columns as
// wide as their widest cells, and never wider than the most a pop-up
// takes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

struct GDItextSpecStruct;

class tqfPopupWindow {
 public:
  // The room a list takes beside its widest text (border and scroll bar).
  static constexpr int32_t kExtraWidth = 21;
  // The space beside a column's widest cell.
  static constexpr int32_t kCellPadding = 10;
  // The most the columns take together, and how they share it: the first
  // 200, the others the rest equally.
  static constexpr int32_t kMostColumnsWidth = 800, kFirstColumnShare = 200;

  // The pop-up's left, top and width for a field's rectangle (screen
  // coordinates) and the list's width and height, within screen.
  struct place {
    int32_t left = 0, top = 0, width = 0;
  };
  static place getPopupWindowPosition(const qrect& field, int32_t width, int32_t height, const qrect& screen);
  // The same on the screens less the menu bar and margins.
  static place getPopupWindowPosition(const qrect& field, int32_t width, int32_t height);
  // The widest line (trailing blanks not counted) and the extra room; 0
  // for no lines.
  static int32_t calcWidth(const GDItextSpecStruct& spec, const std::vector<std::string>& lines);
  // The columns' widths of a multi-column list (cells by row), each its
  // widest cell and the padding, shared out when together above the most;
  // the whole width with the extra room (0 for no rows).
  static int32_t calcColumnWidths(const GDItextSpecStruct& spec, const std::vector<std::vector<std::string>>& rows,
                                  std::vector<int32_t>& widths);
};
