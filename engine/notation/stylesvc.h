#pragma once
// What the library layer asks of a library's field style table (#STYLES),
// which the field layer keeps: reading it when the library opens and when
// the class is replaced, writing it, its two lists for the Unicode
// conversion, its platforms, and writing what changed and dropping it when
// the library closes. The field layer installs
// the answers when the program loads.

#include <cstdint>

class lsttype;
class strxxx;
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
  // The platform the library's table gives values for; 0 without a table.
  virtual int16_t platform(tqappfile* lib);
  // Makes platform the table's; when it changed, what uses the styles is
  // shown anew. False without a table.
  virtual bool setplatform(tqappfile* lib, int16_t platform);
  // The platform of the platform list with that id (name null) or that
  // name: its id, its name into found when given; 0 when there is none.
  virtual int32_t findplatform(tqappfile* lib, int32_t id, const strxxx* name, strxxx* found);
  // The name of a platform: an added one's from the platform list (empty
  // when the list has none such), a built-in one's constant, else the id
  // as text.
  virtual void platformname(tqappfile* lib, int32_t id, strxxx& name);
};

styletableservice& styletables();
// Installs the field layer's answers (null: the built-in ones); gives back
// the ones installed before.
styletableservice* setstyletableservice(styletableservice* service);
