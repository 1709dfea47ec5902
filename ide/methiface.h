#pragma once
// The interface of a class as the method manager shows and prints it: for
// every method of a method group (own and inherited, in method order) its
// name, a text that calls it, its parameters (name, type, subtype or
// class, description, in parameter order; variables named "%" and a digit
// left out), its return type and its description; and the printing of it
// through the column printer to the current print destination.

#include <cstdint>
#include <string>
#include <vector>

#include "library/fmtref.h"

namespace methiface {

struct parameter {
  std::string name, type, subtype, desc;
  // The parameter line: name, type, subtype and description separated by
  // tab characters.
  std::string line() const;
};

struct entry {
  std::string name;
  bool inherited = false;
  fmtref owner;
  short group = 0, method = -1;
  std::string returns;  // the return type's text (no return type: text 20782)
  std::string desc;
  std::vector<parameter> params;
  // The call text: the name, then the parameters' names in parentheses,
  // separated by the parameter separator.
  std::string calltext() const;
};

// The methods of group g of cls.
std::vector<entry> classinterface(const fmtref& cls, short group);
// The interface's name: the class's full name.
std::string interfacename(const fmtref& cls);
// Prints the interface of group g of cls: 0 or the print engine's error.
uint32_t printinterface(const fmtref& cls, short group);
// Prints entries as the interface of that name (a class's, or an external
// component object's): 0 or the print engine's error.
// Properties print under their own title and columns: each its name, its
// type and its description.
uint32_t printentries(const std::string& name, const std::vector<entry>& entries, bool properties = false);

}  // namespace methiface
