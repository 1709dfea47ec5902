#pragma once
// The toolbar manager gTLBmanager: the program's own toolbars, 0 to 3 docked
// at the edges of the screen and 4 the floating one, and which tool groups
// stand on each. Tool groups are named by their class number (the
// program's built-in groups, 19100 up); toolbar instances stand on them
// too, kept apart from the built-in groups. There is no screen to draw on:
// a toolbar is the list of its groups, in the order they were added, with
// the display options and flag byte of its docking bar (a toolbar field
// without a window) and its shown state.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "fields/tqftoolbar.h"
#include "platform/types.h"

class toolgroupinst;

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
  // Moves a placed instance to a toolbar, before the instance standing at
  // index there (counted with the moved one still in; past the end: last).
  // The toolbar and place it left are remembered as its previous ones when
  // the toolbar changes. False for a toolbar out of range or an instance
  // on none.
  bool moveInstance(toolgroupinst* inst, int16_t toolbar, size_t index);
  // Where an instance stood before it last changed toolbar: its toolbar
  // (-1 for none) and its place there.
  struct place {
    int16_t toolbar = -1;
    size_t index = 0;
  };
  place previous(const toolgroupinst* inst) const;

  // The docking bar of a toolbar, null out of range.
  tqfToolbar* toolbar(int16_t toolbar);
  // Whether a toolbar is shown; every toolbar is shown until hidden.
  bool visibleToolbar(int16_t toolbar) const;
  void showToolbar(int16_t toolbar);
  void hideToolbar(int16_t toolbar);

  // Whether a tool group on a toolbar is shown (each is until hidden);
  // false for a group on none.
  bool toolgroupShown(int32_t group) const;
  // A component that takes the screen hides every group of the five
  // toolbars; given back, the groups it hid show again (tool groups carry
  // no desktop modes of their own, so every one the mode keeps comes
  // back). True when any group changed; then the change is counted.
  bool hideToolgroups();
  bool restoreToolgroups();
  // How often the groups shown changed, for what lays the toolbars out.
  uint32_t toolgroupChanges() const { return mGroupChanges; }

 private:
  std::vector<int32_t> mHiddenGroups;
  uint32_t mGroupChanges = 0;
  std::array<tqfToolbar, kToolbars> mDock{tqfToolbar(nullptr, 0), tqfToolbar(nullptr, 1), tqfToolbar(nullptr, 2),
                                         tqfToolbar(nullptr, 3), tqfToolbar(nullptr, 4)};
  std::array<bool, kToolbars> mShown{true, true, true, true, true};
  std::array<std::vector<int32_t>, kToolbars> mBars;
  std::array<std::vector<toolgroupinst*>, kToolbars> mInstances;
  std::vector<std::pair<const toolgroupinst*, place>> mPrevious;
};

// Made by the start-up sequence; the only one, owned until quit (null
// before it).
extern toolbarManager* gTLBmanager;
