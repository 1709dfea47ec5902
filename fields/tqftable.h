#pragma once
// The list's view of the complex grid field that shows it
// (core/iface/lstgrid.h): a grid attaches exception lists to its data list
// and is told when they go or when a deletion passes its current row. The
// complex grid field (fields/tqfcomplexgrid.h) derives from it.

#include "core/iface/lstgrid.h"

class tqfTable : public lstgrid {};
