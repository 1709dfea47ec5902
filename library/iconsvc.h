#pragma once
// What the library layer asks of a library's icon table (#ICONS), which the
// icon layer keeps: making it when the library opens (reading the class
// when there is one, writing nothing), reading it again when the class is
// replaced, its page list and writing it for the Unicode conversion,
// renewing it when the class is deleted, and dropping it with the library.
// The icon layer installs the answers when the program loads.

#include <cstdint>

class lsttype;
class tqappfile;

// The table id of #ICONS among a library's system tables.
inline constexpr int16_t kIconsTableId = 22;

class icontableservice {
 public:
  virtual ~icontableservice() = default;
  // Makes the library's icon table. Built in: nothing (no table is kept).
  virtual void setup(tqappfile* lib);
  // The library's #ICONS class changed by other means: read it again.
  virtual void reload(tqappfile* lib);
  // The library's page list (page names in column 4); null when its table
  // was not read. Built in: null.
  virtual lsttype* pages(tqappfile* lib);
  // Writes the library's table into #ICONS. 0 or an error; built in: 8261
  // (no table is kept).
  virtual int16_t save(tqappfile* lib);
  // The library goes: its table goes with it.
  virtual void drop(tqappfile* lib);
  // The library's #ICONS class was deleted: the table and the icons the
  // picture manager hashed from it go, and an empty table takes its place
  // (so a class made later is read). Built in: nothing.
  virtual void deleted(tqappfile* lib);
};

icontableservice& icontables();
// Installs the icon layer's answers (null: the built-in ones); gives back
// the ones installed before.
icontableservice* seticontableservice(icontableservice* service);
