#pragma once
// Attributes an item answers by name though its attribute list leaves them
// out, so that listings do not offer them (the modes item's edition
// switches, 668 and 669).

#include "core/iface/itemkinds.h"

// The counted, sorted table of such attributes of an item kind; null for a
// kind that has none.
const short* unlistedattnums(itemtype kind);
