#pragma once
// The operations an attribute request asks of an item (read it, assign it,
// ask whether it can be assigned or run, list its values, give it as text),
// numbered once here for every layer from the notation up.

#include "engine/notation/attnums.h"

inline constexpr short kOpGet = 0;
inline constexpr short kOpAssign = attnums::kAssign;
inline constexpr short kOpCanAssign = attnums::kCanAssign;
inline constexpr short kOpCanDo = attnums::kCanDo;
// The attribute's possible values, a list of names.
inline constexpr short kOpList = 29;
// The attribute's value as text (a font's name).
inline constexpr short kOpText = 690;
