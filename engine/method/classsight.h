// Which classes of a library the code of another library may see: the two
// admission flags of a class search or listing, worked out in one place so
// that notation and method calls name the same classes.

#pragma once

#include "platform/types.h"

class tqappfile;

// The library header item that lets the code of a library see the classes
// of other libraries that are not marked always visible.
constexpr short kMiscSeesInternal = 44;

// The flags for tqappfile::find and next when code of caller (null: no
// library) looks at the classes of lib: its own library shows everything;
// another shows its always-visible classes, and its other non-internal ones
// when caller's header item allows.
struct classsight {
  uchar internalok = 0;
  uchar internalprotok = 0;
};
classsight classsightof(tqappfile* caller, const tqappfile* lib);
