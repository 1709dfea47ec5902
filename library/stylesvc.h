#pragma once
// What the library layer asks of a library's field style table (#STYLES),
// which the field layer keeps: reading it when the library opens and when
// the class is replaced, writing it, its two lists for the Unicode
// conversion, and writing what changed and dropping it when the library
// closes. The field layer installs
// the answers when the program loads.

#include <cstdint>

class lsttype;
class tqappfile;

class styletableservice {
 public:
  virtual ~styletableservice() = default;
  // Reads the library's table from #STYLES (or the older form, or makes a
  // new one, written at once when writedefaults is set). True when it was
  // read, or made and written without error. Built in: false.
  virtual bool load(tqappfile* lib, bool writedefaults);
  // Writes the library's table into #STYLES. 0 or an error; built in:
  // 8261 (no table is kept).
  virtual int16_t save(tqappfile* lib);
  // Writes the library's table when it changed since it was read or last
  // written. 0 or an error; built in: 0.
  virtual int16_t saveifchanged(tqappfile* lib);
  // The library's style list and platform list; null when it has no table.
  virtual lsttype* styles(tqappfile* lib);
  virtual lsttype* platforms(tqappfile* lib);
  // The library closes or goes: its table goes with it.
  virtual void drop(tqappfile* lib);
};

styletableservice& styletables();
// Installs the field layer's answers (null: the built-in ones); gives back
// the ones installed before.
styletableservice* setstyletableservice(styletableservice* service);
