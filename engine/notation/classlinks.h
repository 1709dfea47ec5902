#pragma once
// What converting the classes of a library asks of the class kinds whose
// class objects live above the engine (search classes so far): the class
// object of a class applies a link table to its own records and to its
// methods, and the class is saved. The layer of a kind installs its answer
// when the program is loaded, keeping the one installed before for the
// other kinds; the built-in answer has no class object for any kind.

#include <cstdint>

class linktabtype;
struct fmtref;

class classlinkservice {
 public:
  virtual ~classlinkservice() = default;
  // Applies table to the class (of class type type) through its class
  // object and saves it, err the first error: true when the type has a
  // class object here (built-in: none, false).
  virtual bool applylinks(const fmtref& cls, short type, linktabtype& table, int16_t& err);
};

// Installs the service (null: the built-in one); answers the previous one.
classlinkservice* setclasslinkservice(classlinkservice* service);
classlinkservice& classlinks();
