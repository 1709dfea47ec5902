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
// A component parameter's name as the interface shows it: cut before its
// first colon, in lower case with its second character in upper case, and
// its first character (the component's own prefix) the letter of its type
// (word: the parameter's type word).
std::string paramname(const std::string& named, int32_t word);
// A component class's entry name cut before its first "{" (the suffix its
// names carry).
std::string entryname(const std::string& name);
// False for an object that no component stands behind.
bool infoof(objectinst* object, compinfo& info);
// The component's name for the object, without its library's part (empty
// when the component names none or no component stands behind it).
std::string objectname(objectinst* object);
// The object's methods in the component's order: no class owns them (each
// counts as inherited, the method number its line); a parameter the
// component passes by reference is named with "&" before it.
std::vector<methiface::entry> objectinterface(objectinst* object);
// The object's properties in the component's order, each with its type as
// its return type and its description (no parameters).
std::vector<methiface::entry> objectproperties(objectinst* object);

}  // namespace methcomp
