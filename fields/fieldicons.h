#pragma once
// The development environment's icons of field types: the picture id of
// each window field type and background object kind, as the field lists,
// the component store and the style editor show them.

#include <cstdint>

// The icon of a field type (0 to 80), 0 when the type has none.
int32_t ICNfieldIconId(int32_t type);
// The same icon asked for at 16 by 16 pixels, 0 when the type has none.
uint32_t ICNfieldIconId16(int32_t type);
