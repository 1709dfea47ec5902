#pragma once
// Applying a link table to a notation path. When classes are copied between
// libraries, fields renumbered, variables moved between scopes or a library
// converted, every stored calculation is rewritten through a link table; a
// notation path found in one is read into an item chain, the numbers its
// items stand for are translated into the data manager's field-reference
// pair (fn, xn), the table maps or records the pair, and the result is
// written back into the items. The entry points are members of the item
// base (applylinktab, toolbar_applylinktab, getitemfnxn, setitemfnxn).

#include <cstdint>

namespace notlinktab {

// The hash variable a reference to a field of a class that no longer
// exists becomes.
inline constexpr int32_t kGoneFn = 100;
inline constexpr int16_t kGoneXn = 240;

// Variable kinds as the pair gives them.
inline constexpr int32_t kHashVars = 100;
inline constexpr int32_t kConstants = 123;
inline constexpr int32_t kVars119 = 119;
inline constexpr int32_t kClassVars = 121;
inline constexpr int32_t kTaskVars = 125;
inline constexpr int32_t kInstVars = 126;
inline constexpr int32_t kLocalVars = 127;

// True for a class's file number (1 to 99, or 256 to 0x3FFFEFFF).
inline bool isclassfn(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= 0x3FFFEFFF); }

// The resource text of toolbar class names made from window class names.
inline constexpr int32_t kToolbarClassName = 19247;

}  // namespace notlinktab
