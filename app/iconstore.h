#pragma once
// What the picture manager asks of an icon store: an icon data file or the
// #ICONS table of a library, reached by picture id, holding pages of up to
// 20 icons. The stores themselves are built with the icon files; this is
// the interface the manager and its tests work through.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"

class tqappfile;

// The answer of fetchLookup and fetchPage when the id or the page is there.
inline constexpr int16_t kIconFound = 21;
inline constexpr int kIconCells = 20;

// One icon of a page, in cell order.
struct BMPlookup {
  int32_t id = 0;         // 0: no icon in the cell
  int32_t defsize = 1;    // the icon's own size, 1-3
  int16_t width = 0;      // stored size, 0 when not stored
  int16_t height = 0;
  int32_t options = 0;    // bit 0: drawn without its mask
  int16_t hotspots[4][2] = {};  // cursor pages: (h, v) of each variant
  bool hashotspots = false;
};

// The row of a page: its flags, name and pictures (stored picture bytes).
struct BMPpagerow {
  int32_t flags = 0;
  str255 name;
  std::vector<uchar> picture;
  std::vector<uchar> alpha;
};

class pagedZemraPic {
 public:
  virtual ~pagedZemraPic() = default;
  // kIconFound with the page that holds the icon id.
  virtual int16_t fetchLookup(int32_t id, int32_t& pageid) = 0;
  // kIconFound with the page's row.
  virtual int16_t fetchPage(int32_t pageid, BMPpagerow& row) = 0;
  // The 20 icons of a page in cell order.
  virtual void fetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]) = 0;
  // The library whose #ICONS table this is, or the icon file's own proxy
  // library (then isIconFile()).
  virtual tqappfile* library() = 0;
  virtual bool isIconFile() = 0;
  // The path the store was opened from (icon files).
  virtual const std::string& path() = 0;
  // The icon set name of a user icon file.
  str255 setname;
};

// Opens an icon data file for the picture manager; null when it cannot.
using iconfileopener = pagedZemraPic* (*)(const std::string& path);
// Makes the store over a library's #ICONS table; null when it has none.
using iconlibmaker = pagedZemraPic* (*)(tqappfile* lib);
// The open library whose icons a library uses (its icon library), or null.
using iconappfinder = tqappfile* (*)(tqappfile* lib);
