#pragma once
// What the library layer asks of a library's icon table (#ICONS), which the
// icon layer keeps: making it when the library opens (reading the class
// when there is one, writing nothing), reading it again when the class is
// replaced, and dropping it with the library. The icon layer installs the
// answers when the program loads.

class tqappfile;

class icontableservice {
 public:
  virtual ~icontableservice() = default;
  // Makes the library's icon table. Built in: nothing (no table is kept).
  virtual void setup(tqappfile* lib);
  // The library's #ICONS class changed by other means: read it again.
  virtual void reload(tqappfile* lib);
  // The library goes: its table goes with it.
  virtual void drop(tqappfile* lib);
};

icontableservice& icontables();
// Installs the icon layer's answers (null: the built-in ones); gives back
// the ones installed before.
icontableservice* seticontableservice(icontableservice* service);
