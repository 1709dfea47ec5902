#pragma once
// The development environment's own tool groups on the program's main
// toolbar: which of the four are shown is kept in the configuration store
// (group 6, items 1000 to 1003, shown when absent) and applied at start-up
// and by the IDE toolbars dialog (window 4015), where the user ticks the
// groups to show. Headless, the dialog is its state: the line ticked for
// each group and the choice stored when it opened.

#include <array>
#include <cstdint>

#include "fields/tqwfld.h"
#include "platform/types.h"

// The four groups, 15 apart, in the order they are added.
inline constexpr int32_t kIdeToolgroupFirst = 19100;
inline constexpr int32_t kIdeToolgroupStep = 15;
inline constexpr int16_t kIdeToolgroupCount = 4;
inline constexpr int32_t kIdeToolgroupItemFirst = 1000;

// Adds every chosen group that stands on no toolbar yet to toolbar 0 of
// the toolbar manager (nothing without the manager).
void setupToolBar();

class tqfToolbarIDE : public tqwfld {
 public:
  static constexpr int32_t kKind = 4015;
  // The dialog with a line per group, ticked as stored; at the front.
  tqfToolbarIDE();
  ~tqfToolbarIDE() override;
  // The open dialog, or null.
  static tqfToolbarIDE* find();

  // Ticks or clears line 1 to 4.
  void select(int16_t line, uchar on);
  bool selected(int16_t line) const { return mLines[static_cast<size_t>(line - 1)] != 0; }
  // OK: the lines' choice is stored and applied; the dialog closes (and is
  // deleted).
  void ok();
  // Cancel: the choice stored when the dialog opened is applied again; the
  // dialog closes (and is deleted).
  void cancel();

 private:
  std::array<uchar, kIdeToolgroupCount> mLines{};
  std::array<uchar, kIdeToolgroupCount> mStored{};
};

// Brings the IDE toolbars dialog to the front, or opens it. 0.
int16_t doToolbarsIDE();
