#pragma once
// Printing classes, as the class methods (the print method of a class item)
// and the modes item's operation on a class list ask it. The development
// environment's class printers (ide/classprint.cpp, ide/fmtprint.h) install
// the service when the program is loaded; the built-in one prints nothing
// and says so (false).

#include <cstdint>

struct fmtref;

class classprintservice {
 public:
  virtual ~classprintservice() = default;
  // Prints a class with its methods; prints several in one job. True when
  // every class printed (printing reports its own errors).
  virtual bool print(const fmtref& cls);
  virtual bool printseveral(const fmtref* classes, int32_t count);
};

// Installs the service; null restores the built-in one. Answers the previous.
classprintservice* setclassprintservice(classprintservice* service);

bool printclass(const fmtref& cls);
bool printclasses(const fmtref* classes, int32_t count);
