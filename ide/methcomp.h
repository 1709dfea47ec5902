#pragma once
// The interface of an external component object as the method manager and
// the variable list show it: the component behind the object, the
// object's name without its library's part, and the object's methods (the
// component's method lines, each with its parameters, return type and
// description).

#include <cstdint>
#include <string>
#include <vector>

#include "ide/methiface.h"

class EXTCompItem;
class EXTobjectIndex;
class objectinst;

namespace methcomp {

// The component data of a component object.
struct compinfo {
  EXTCompItem* item = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
};
// False for an object that no component stands behind.
bool infoof(objectinst* object, compinfo& info);
// The component's name for the object, without its library's part (empty
// when the component names none or no component stands behind it).
std::string objectname(objectinst* object);
// The object's methods in the component's order: no class owns them (each
// counts as inherited, the method number its line); a parameter the
// component passes by reference is named with "&" before it.
std::vector<methiface::entry> objectinterface(objectinst* object);

}  // namespace methcomp
