#pragma once
// What the notation items of a library's system tables (#COLORS, #COLORMAP,
// #DFORMS, the format tables and #MASKS, #MXWFONTS and #MXRFONTS) and the
// debugger's stored options (#DEBUG) ask of the library that keeps them:
// reading and setting an entry, checking a new one, writing the table
// back, and a table's whole block. The library layer installs the
// answers when the program is loaded (library/systablesvc.cpp); the
// built-in ones keep no table: entries read empty, checks refuse and
// writes fail.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class colormap;
class str255;
class strxxx;
class tqappfile;

// A library's window or report font table (#MXWFONTS, #MXRFONTS) as font
// numbers of entries 0-31, with a flag for the entries the stored table
// gave, the first entry holding the default font and the default size
// (library/fonttab.h). The library keeps one of each.
struct libfonttable {
  static constexpr int kEntries = 32;
  int16_t numbers[kEntries] = {};
  uchar stored[kEntries] = {};
  int16_t defentry = 0;
  int16_t defsize = 0;
};

// The longest text a date format entry of #DFORMS keeps (the table's block
// layout, library/dformtab.h).
inline constexpr int kDformTextMax = 33;

class systableservice {
 public:
  virtual ~systableservice() = default;
  // The colour of colour number c through the library's map (-1 for none;
  // built in: -1); setting colour c (1-255) of the colour table.
  virtual uint32_t colour(const tqappfile* lib, int32_t c);
  virtual void setcolour(tqappfile* lib, int32_t c, uint32_t colour);
  // The library's colour map, to read and change in place (built in: none).
  virtual colormap* colourmap(tqappfile* lib);
  // Writing the colour table, the colour map: 0 or an error.
  virtual int16_t savecolours(tqappfile* lib);
  virtual int16_t savecolourmap(tqappfile* lib);
  // Date format index as text (empty outside), storing one, writing the
  // table: 0 or an error.
  virtual void dateformat(tqappfile* lib, int32_t index, str255& text);
  virtual void setdateformat(tqappfile* lib, int32_t index, const strxxx& text);
  virtual int16_t savedateformats(tqappfile* lib);
  // Entry index of the format table of kind (1 number, 2 boolean, 3 text,
  // 4 masks; left as it is outside), storing one, writing the table: 0 or
  // an error.
  virtual void format(const tqappfile* lib, short kind, short index, str255& text);
  virtual void setformat(tqappfile* lib, short kind, short index, const strxxx& text);
  virtual int16_t saveformats(tqappfile* lib, short kind);
  // Whether text is a valid format of kind, a valid input mask; when not,
  // the message in error.
  virtual bool validformat(const strxxx& text, short kind, strxxx& error);
  virtual bool validmask(const strxxx& text, strxxx& error);
  // Whether a font of that name is installed (the printer's for report
  // fonts, else the screen's); writing the library's window or report font
  // table: 0 or an error.
  virtual bool fontinstalled(bool report, const strxxx& name);
  virtual int16_t savefonts(tqappfile* lib, bool report);
  // The library's window or report font table, to read and change in place
  // (built in: none).
  virtual libfonttable* fonttable(tqappfile* lib, bool report);
  // The block of the system table class of a name, stored (the class made
  // when missing) or read: 0, 1 when there is none (reading) or it cannot
  // be loaded, 1212 when the name is a class of another type; built in:
  // 8261 writing, 1 reading.
  virtual int16_t putblock(tqappfile* lib, const strxxx& name, const uchar* block, int32_t n);
  virtual int16_t getblock(tqappfile* lib, const strxxx& name, std::vector<uchar>& block);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
systableservice& systables();
systableservice* setsystableservice(systableservice* service);
