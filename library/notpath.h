#pragma once
// Resolving a name as a whole notation path to its value, for the finders
// of instances and classes by a name taken from a command or from data. A
// file of its own because both finders share it and neither owns the other.

#include <memory>

#include "engine/notation/tqitemref.h"

class fldval;
class strxxx;
struct locptype;

// Resolves text (converted to the program's own set first) from loc as a
// notation path that must consume the whole text, never a calculation or a
// call, and gives the path's value. False when it does not resolve or the
// path has no value. chain keeps the path's items (value may refer to
// them).
bool resolvewholepath(const locptype& loc, const strxxx& text, std::unique_ptr<tqitemref>& chain, fldval& value);
