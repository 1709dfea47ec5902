#pragma once
// What notation asks of the plug-in host, which lies above the engine: the
// root's group of component libraries (attribute 850) walks and finds the
// libraries of the external components manager and makes their notation
// items (kind 67). The plug-in host installs the service when the program
// is loaded; the built-in one knows no library.

#include "core/iface/tqitemref.h"

class EXTCompItem;
class strxxx;

class complibservice {
 public:
  virtual ~complibservice() = default;
  // The library after lib in the manager's list (null: the first) that is
  // not hidden; null at the end.
  virtual EXTCompItem* nextshown(EXTCompItem* lib);
  // The library whose name is name exactly, hidden or not; null when none.
  virtual EXTCompItem* find(const strxxx& name);
  // A new component library item for lib under parent (the item takes the
  // parent); null, and the parent freed, when items cannot be made.
  virtual tqitemref* makeitem(EXTCompItem* lib, tqitemref* parent);
  // The library of a component library item; null when it has none.
  virtual EXTCompItem* libraryof(tqitemref* item);
};

// Installs the service (null: the built-in one again); answers the one
// installed before.
complibservice* setcomplibservice(complibservice* service);
complibservice& complibs();
