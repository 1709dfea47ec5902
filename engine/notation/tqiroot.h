#pragma once
// The root item of the notation tree (item kind 1). The item class itself
// is not built yet; until it is, no root item can be made.

#include "engine/notation/tqitemref.h"

class tqiRoot : public tqitemref {
 public:
  // A new root item; null while root items cannot be made.
  static tqiRoot* make();
};
