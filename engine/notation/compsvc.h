#pragma once
// What notation asks of the plug-in host and of the component store, which
// lie above the engine: the root's group of component libraries (attribute
// 850) walks and finds the libraries of the external components manager
// and makes their notation items (kind 67), and the group of function
// libraries (319) those that have object kinds (items of kind 86); the modes item and the class
// items ask for the component store's library and have the store renew a
// class. The plug-in host installs both services when the program is
// loaded; the built-in ones know no library and no store.

#include "engine/notation/tqitemref.h"

class EXTCompItem;
class strxxx;
class tqappfile;
struct fmtref;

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

  // The root's group of function libraries (attribute 319): the libraries
  // that have object kinds and library functions, in the manager's order.
  // The one after lib (null: the first); null at the end.
  virtual EXTCompItem* nextfunclib(EXTCompItem* lib);
  // The one whose name is name, case ignored; null when none.
  virtual EXTCompItem* findfunclib(const strxxx& name);
  // A new function library item (kind 86) for lib under parent (the item
  // takes the parent); null, and the parent freed, when none can be made.
  virtual tqitemref* makefuncitem(EXTCompItem* lib, tqitemref* parent);
  // The library of a function library item; null when it has none.
  virtual EXTCompItem* funclibraryof(tqitemref* item);
  // A new item (kind 69) of the event element whose component event is
  // being handled, under parent at attribute number anum (the item takes
  // the parent); null, the parent untouched, while none is.
  virtual tqitemref* eventelement(tqitemref* parent, short anum);
};

// Installs the service (null: the built-in one again); answers the one
// installed before.
complibservice* setcomplibservice(complibservice* service);
complibservice& complibs();

class compstoreservice {
 public:
  virtual ~compstoreservice() = default;
  // The library the component store opened; null when there is no store
  // or it holds no library.
  virtual tqappfile* storelibrary();
  // Whether the component store exists.
  virtual bool exists();
  // Has the store renew the entries of a class of a user library (always:
  // even when the class carries neither store flag); nothing without a
  // store.
  virtual void resetLibraryClass(const fmtref& cls, uchar always);
  // Has the store renew its entries for a user library (after a class it
  // listed was deleted); nothing without a store.
  virtual void resetLibrary(tqappfile* lib);
};

compstoreservice* setcompstoreservice(compstoreservice* service);
compstoreservice& compstore();
