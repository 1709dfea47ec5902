// Fuzz target: an icon file of arbitrary bytes. Opening it through the
// icon store and reading everything the picture manager and the icon
// editor read (the page list, each page's row and both pictures drawn back
// into the full layout, its twenty icons with their hot spots, every icon
// of the file, the lookups by id and by name) must refuse what is damaged
// with a code, never crash, hang or read past the end of the file or of a
// stored value. The seeds are icon files the store itself wrote (makeseeds).
// Run with TMPDIR on a memory file system (/dev/shm): every run writes the
// file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "fuzz/forgedfile.h"
#include "fuzz/runflags.h"
#include "icons/iconpixels.h"
#include "icons/iconstore.h"

namespace fuzziconfile {

// Larger inputs are data files of more blocks than the seeds: their reads
// take long and reach nothing new.
constexpr size_t kMostBytes = 1u << 20;
constexpr int32_t kMostPages = 64;

fuzzfile::imagefile gDisk;

void readpage(pagedZemraPic& store, int32_t pageid) {
  if (store.fetchPage(pageid) != kIconFound) return;
  const int32_t flags = store.flags;
  for (uchar alpha : {uchar{0}, uchar{1}}) {
    fldval picture;
    store.getPageFvals(picture, alpha);
    GDIdeleteBitmap(gExpandStoredPage(picture, flags));
  }
  BMPlookup entries[kIconCells];
  store.fetchIconIdArray(pageid, entries);
  for (const BMPlookup& e : entries) {
    int32_t found = 0;
    if (e.id) store.fetchLookup(e.id, found);
  }
  store.fetchPage(store.pagename);
}

}  // namespace fuzziconfile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  if (size > fuzziconfile::kMostBytes) return 0;
  static const std::string path = fuzzfile::scratchpath("iconfile");
  if (!fuzziconfile::gDisk.write(path, data, size)) return 0;
  {
    pagedZemraPic store;
    if (store.open(str255(path.c_str(), kCsetPlatform), 1, 1, 0) != 0) return 0;
    qlist pages;
    pages.clear(listText);
    store.buildPageList(pages, 1, 0, 1);
    for (int32_t line = 1; line <= pages.linecnt() && line <= fuzziconfile::kMostPages; line++) {
      int32_t pageid = 0;
      pages.getline(line, pageid);
      fuzziconfile::readpage(store, pageid);
    }
    pages = qnil;
    qlist icons;
    icons.clear(listVariable);
    finfotype number, text;
    number.type = kInteger;
    text.type = kCharacter;
    icons.addcol(1, number, nullptr);
    icons.addcol(2, text, nullptr);
    store.prepareForIconArray(icons, 0, -1, 1, 2, 1);
    icons = qnil;
    store.getNextPageID();
  }
  fuzzfile::checkleftnothing();
  return 0;
}
