#pragma once
// The development environment's own tool groups on the program's main
// toolbar: which of the four are shown is kept in the configuration store
// (group 6, items 1000 to 1003, shown when absent) and applied at start-up.

#include <cstdint>

// The four groups, 15 apart, in the order they are added.
inline constexpr int32_t kIdeToolgroupFirst = 19100;
inline constexpr int32_t kIdeToolgroupStep = 15;
inline constexpr int16_t kIdeToolgroupCount = 4;
inline constexpr int32_t kIdeToolgroupItemFirst = 1000;

// Adds every chosen group that stands on no toolbar yet to toolbar 0 of
// the toolbar manager (nothing without the manager).
void setupToolBar();
