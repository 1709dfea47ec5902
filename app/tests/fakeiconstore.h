#pragma once
// An icon store of a test's own for the picture manager: pages of icons
// whose cells are squares of colours of their own, looked up and loaded
// from memory, with counts of the lookups and loads.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/bmpmanager.h"
#include "app/storedpict.h"
#include "platform/gdicolor.h"
#include "platform/pixdraw.h"

namespace {

// Colour of icon cell i: an opaque square whose corner pixel is the
// transparent white.
uint32_t cellcolour(int i) { return static_cast<uint32_t>(0x100000 * (i + 1) + 0x20 + i); }

// A page picture of w x h with each 16-pixel-wide cell filled by its
// colour, apart from the transparent top-left pixel of the cell.
std::vector<uchar> pagepicture(int32_t w, int32_t h, int32_t cellw) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      GDIsetPixelColour(*pm, x, y, x % cellw == 0 && y % cellw == 0 ? 0xFFFFFF : cellcolour(x / cellw));
  ownedhandle out;
  EXPECT_TRUE(GDIpixmapToColorShared(pm, out.h));
  GDIdeleteHPIXMAP(pm);
  return std::vector<uchar>(out.h.data(), out.h.data() + out.h.used());
}

class fakestore : public pagedZemraPic {
 public:
  struct page {
    BMPpagerow row;
    BMPlookup entries[kIconCells];
  };
  fakestore(tqappfile* lib, bool iconfile, std::string path = "") : mLib(lib), mFile(iconfile), mPath(std::move(path)) {}
  // A page of icons first, first + 1, ... in cells 0 to count - 1.
  void addpage(int32_t pageid, int32_t flags, int32_t first, int count, std::vector<uchar> picture,
               int32_t defsize = 1) {
    page& p = mPages[pageid];
    p.row.flags = flags;
    p.row.picture = std::move(picture);
    for (int i = 0; i < count; i++) {
      p.entries[i].id = first + i;
      p.entries[i].defsize = defsize;
      mLookup[first + i] = pageid;
    }
  }
  int16_t fetchLookup(int32_t id, int32_t& pageid) override {
    lookups++;
    auto it = mLookup.find(id);
    if (it == mLookup.end()) return 0;
    pageid = it->second;
    return kIconFound;
  }
  int16_t fetchPage(int32_t pageid, BMPpagerow& row) override {
    auto it = mPages.find(pageid);
    if (it == mPages.end()) return 0;
    loads++;
    row.flags = it->second.row.flags;
    row.picture = it->second.row.picture;
    row.alpha = it->second.row.alpha;
    return kIconFound;
  }
  void fetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]) override {
    for (int i = 0; i < kIconCells; i++) entries[i] = mPages[pageid].entries[i];
  }
  tqappfile* library() override { return mLib; }
  bool isIconFile() override { return mFile; }
  const std::string& path() override { return mPath; }
  int loads = 0;
  int lookups = 0;
  std::map<int32_t, page> mPages;
  std::map<int32_t, int32_t> mLookup;

 private:
  tqappfile* mLib;
  bool mFile;
  std::string mPath;
};

}  // namespace
