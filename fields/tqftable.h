#pragma once
// The complex grid field. The grid itself comes with the field subsystems;
// until then it is the list's view of a grid alone (core/iface/lstgrid.h):
// it attaches exception lists to its data list and is told when they go or
// when a deletion passes its current row.

#include "core/iface/lstgrid.h"

class tqfTable : public lstgrid {};
