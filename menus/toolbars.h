#pragma once
// The toolbar manager gTLBmanager: the program's own toolbars, 0 to 3 docked
// at the edges of the screen and 4 the floating one, and which tool groups
// stand on each. Tool groups are named by their class number (the
// program's built-in groups, 19100 up); toolbar instances stand on them
// too, kept apart from the built-in groups. There is no screen to draw on:
// a toolbar is the list of its groups, in the order they were added, with
// the display options, flag byte and shown state its docking bar keeps.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"

class toolgroupinst;

// The docking bar of one toolbar: three display options and a flag byte.
// Nothing is drawn, so redrawing and repainting only leave a mark.
class tqfToolbar {
 public:
  // Toolbar options in the configuration (group 37, item 1100): four bits
  // for toolbars 0 to 3, four for toolbar 4; bits 1 to 3 of a family's
  // four are its three options.
  static constexpr int32_t kOptionsItem = 1100;
  static constexpr int32_t kOptionsDefault = 3857;

  // Bar at position 0 (top), 1 (bottom), 2 (left), 3 (right) or 4
  // (floating), with its default options.
  explicit tqfToolbar(int16_t position = 0);

  int16_t position() const { return mPosition; }
  // The third option is always off on the left and right bars.
  void setOptions(uchar first, uchar second, uchar third, uchar redraw);
  void getDefaultOptions(uchar& first, uchar& second, uchar& third) const;
  uchar option(int which) const { return which >= 0 && which < 3 ? mOptions[which] : 0; }

  // Bit 1 (value 2) is the one the notation sets.
  uchar flags() const { return mFlags; }
  void setflags(uchar flags) { mFlags = flags; }

  // Marks the bar for repainting; the mark stays until taken.
  void inval() { mRepaint = true; }
  bool takerepaint() {
    const bool was = mRepaint;
    mRepaint = false;
    return was;
  }

 private:
  int16_t mPosition;
  uchar mOptions[3] = {0, 0, 0};
  uchar mFlags = 0;
  bool mRepaint = false;
};

class toolbarManager {
 public:
  static constexpr int16_t kToolbars = 5;

  // Adds a tool group at the end of a toolbar; false for a toolbar out of
  // range or a group already on a toolbar.
  bool addToolGroup(int16_t toolbar, int32_t group);
  // Takes a group off its toolbar; false when it stands on none.
  bool removeToolGroup(int32_t group);
  // The toolbar a group stands on, -1 for none.
  int16_t findToolgroup(int32_t group) const;
  // The groups of a toolbar, left to right (empty out of range).
  std::vector<int32_t> groups(int16_t toolbar) const;

  // Toolbar instances stand on the toolbars too, each on one: adding one
  // already placed, or to a toolbar out of range, is refused.
  bool addInstance(int16_t toolbar, toolgroupinst* inst);
  bool removeInstance(toolgroupinst* inst);
  int16_t findInstance(const toolgroupinst* inst) const;
  std::vector<toolgroupinst*> instances(int16_t toolbar) const;

  // The docking bar of a toolbar, null out of range.
  tqfToolbar* toolbar(int16_t toolbar);
  // Whether a toolbar is shown; every toolbar is shown until hidden.
  bool visibleToolbar(int16_t toolbar) const;
  void showToolbar(int16_t toolbar);
  void hideToolbar(int16_t toolbar);

 private:
  std::array<tqfToolbar, kToolbars> mDock{tqfToolbar(0), tqfToolbar(1), tqfToolbar(2), tqfToolbar(3), tqfToolbar(4)};
  std::array<bool, kToolbars> mShown{true, true, true, true, true};
  std::array<std::vector<int32_t>, kToolbars> mBars;
  std::array<std::vector<toolgroupinst*>, kToolbars> mInstances;
};

// Made by the start-up sequence; the only one, owned until quit (null
// before it).
extern toolbarManager* gTLBmanager;
