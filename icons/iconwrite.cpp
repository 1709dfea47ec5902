// The icon store's writes to an icon data file: making the file with its
// two slots, adding, changing and deleting icons and pages, the page and
// icon lists of the file, and the copy of one file's rows into another.
// Each runs inside the file's own transaction, with the test for a user's
// interruption off while it runs.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "data/tqchan.h"
#include "icons/iconfile.h"
#include "icons/iconlistrules.h"
#include "icons/iconpixels.h"
#include "icons/iconstore.h"

namespace {

using namespace iconfilecols;

// The text of the page copy's progress (followed by the page id).
constexpr int32_t kResCopyingPage = 14373;
constexpr int32_t kHotSpotsLength = 100, kNameLength = 255;
// The options column has no type of its own: it holds an integer.
constexpr short kOptionsColumn = 7;
// The types the columns are read as (column 0 unused).
constexpr ffttype kLookupTypes[] = {kInteger, kInteger, kInteger, kInteger, kInteger,
                                    kInteger, kInteger, kInteger, kBinary};
constexpr ffttype kPageTypes[] = {kInteger, kInteger, kInteger, kCharacter, kPicture, kPicture};

void column(rdeftype& d, short n, const char* name, ffttype type, int16_t subtype = 0, int32_t length = 0,
            bool indexed = false) {
  finfotype f;
  f.type = type;
  f.subtype = subtype;
  f.length = length;
  f.indexed = indexed ? 1 : 0;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

int32_t readlong(fldfnxn& ref) {
  fldval v;
  if (dmcGetfval(ref, kInteger, 0, v) != 0) return 0;
  return v.getlong();
}

void putlong(fldfnxn& ref, int32_t n) {
  fldval v;
  v.setlong(n);
  dmcPutfval(ref, v);
}

// A find's answer: 21 found, anything else not.
bool found(int16_t answer) { return answer == kIconFound; }

// The row whose indexed column holds the number, found into the row
// buffer.
bool findrow(fldfnxn& key, int32_t n) {
  fldval v;
  v.setlong(n);
  return found(dmcSinglefind(key, 0, &v, 0));
}

// Deletes the row in the buffer in a write of its own: true when it went.
bool deleterow(fldfnxn& ref) {
  if (dmcPreptrans(ref, 0) != 0) return false;
  const bool gone = dmcDeleterec(ref, 0) == 0;
  dmcFinishtrans(gone ? 1 : 0, 0);
  return gone;
}

void puthotspots(fldfnxn& ref, const iconpoint* hotSpots) {
  if (!hotSpots) return;
  fldval hot;
  makeHotSpotsFval(&hot, hotSpots);
  dmcPutfval(ref, hot);
}

// The rows of a slot in the order of a column's index, each loaded into
// the row buffer in turn; a visit answering false stops the scan.
template <typename Visit>
void scan(fldfnxn& key, Visit visit) {
  fldval first;
  first.setlong(INT32_MIN);
  for (int16_t r = dmcSinglefind(key, 0, &first, 0); r == kIconFound || r == 0;
       r = dmcSinglenext(key, 0, 0, 0, nullptr))
    if (!visit()) return;
}

}  // namespace

rdeftype* gIconLookupDefinition() {
  short err = 0;
  auto* d = new rdeftype(err);
  column(*d, kIconId, "lookup_iconid", kInteger, 0, 0, true);
  d->setind(2, kIconId, 0, 0, 0, 0, 0);
  column(*d, kIconPage, "lookup_iconpage", kInteger, 0, 0, true);
  d->setind(3, kIconPage, 0, 0, 0, 0, 0);
  column(*d, kIconPos, "lookup_iconpos", kInteger);
  column(*d, kIconDefSize, "lookup_icondefsize", kInteger);
  column(*d, kOrigWidth, "lookup_origwidth", kInteger, 32);
  column(*d, kOrigHeight, "lookup_origheight", kInteger, 32);
  // The options: a column without a name or a type of its own, there
  // because the list of columns reaches column 8.
  finfotype options;
  options.type = 0;
  d->setfinfo(kOptionsColumn, options);
  column(*d, kHotSpots, "lookup_hotspots", kBinary, 0, kHotSpotsLength);
  d->buildnameind();
  return d;
}

rdeftype* gIconPagesDefinition() {
  short err = 0;
  auto* d = new rdeftype(err);
  column(*d, kPageId, "page_id", kInteger, 0, 0, true);
  d->setind(2, kPageId, 0, 0, 0, 0, 0);
  column(*d, kPageFlags, "page_flags", kInteger);
  column(*d, kPageName, "page_name", kCharacter, 0, kNameLength);
  column(*d, kPagePicture, "page_normal", kPicture);
  column(*d, kPageAlphaPicture, "page_alpha", kPicture);
  d->buildnameind();
  return d;
}

int16_t pagedZemraPic::create(const strxxx& path) {
  if (mTable) return kIconNone;
  close();
  {
    ttrans trans;
    if (trans.err()) return trans.err();
    settrans scope(trans);
    if (const short err = dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr)) return err;
    tqchan* chan = nullptr;
    if (const short err = dmcOpen(chan, path, vrefSearch, 0, 0, 0, nullptr)) return err;
    tqdbase* db = chan->dbase();
    bool made = db != nullptr;
    const struct {
      const char* name;
      rdeftype* (*definition)();
    } slots[] = {{"LOOKUP", gIconLookupDefinition}, {"PAGES", gIconPagesDefinition}};
    for (const auto& slot : slots) {
      if (!made) break;
      str255 name(slot.name, kCsetNative);
      std::unique_ptr<rdeftype> def(slot.definition());
      made = db->newslot(trans.trans(), name, def.get(), 0, 0) != nullptr;
    }
    dmcClose(chan);
    if (!made) return kIconNone;
  }
  return open(path, 0, 0, 0);
}

// --- icons ---

int16_t pagedZemraPic::fileinsertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t pageId, int16_t pos,
                                        const iconpoint* hotSpots, uchar insertNew, int16_t width, int16_t height) {
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  fldfnxn& id = f.lookup[kIconId];
  if (!insertNew && newId == 0) {
    if (findrow(id, oldId)) deleterow(id);
    return 0;
  }
  if (oldId == 0) insertNew = 1;
  if (insertNew) {
    dmcClearcrb(id);
  } else if (!findrow(id, oldId)) {
    return 0;
  }
  if (dmcPreptrans(id, 0) != 0) return 0;
  if (insertNew) {
    putlong(f.lookup[kIconPage], pageId);
    putlong(f.lookup[kIconPos], pos);
    putlong(f.lookup[kOptions], 0);
  }
  putlong(f.lookup[kIconDefSize], view);
  putlong(id, newId);
  if (width >= 0) putlong(f.lookup[kOrigWidth], width);
  if (height >= 0) putlong(f.lookup[kOrigHeight], height);
  puthotspots(f.lookup[kHotSpots], hotSpots);
  dmcFinishtrans(dmcUpdaterec(insertNew, id, 0, 0, 0) == 0 ? 1 : 0, 0);
  return 0;
}

void pagedZemraPic::fileupdateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots) {
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  fldfnxn& id = f.lookup[kIconId];
  if (!findrow(id, iconId) || dmcPreptrans(id, 0) != 0) return;
  putlong(f.lookup[kOptions], options);
  puthotspots(f.lookup[kHotSpots], hotSpots);
  dmcFinishtrans(dmcUpdaterec(0, id, 0, 0, 0) == 0 ? 1 : 0, 0);
}

void pagedZemraPic::filedeleteLookups(int32_t pageId) {
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  fldfnxn& page = f.lookup[kIconPage];
  // Each delete moves the index: the page's first icon is found afresh.
  while (findrow(page, pageId) && readlong(page) == pageId)
    if (!deleterow(page)) return;
}

void pagedZemraPic::filedeletePage(int32_t pageId) {
  {
    iconfile& f = *mFile;
    settrans scope(f.trans);
    iconnoescape hold;
    fldfnxn& id = f.pages[kPageId];
    if (!findrow(id, pageId) || !deleterow(id)) return;
  }
  filedeleteLookups(pageId);
}

// --- pages ---

int16_t pagedZemraPic::fileinsertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew,
                                      uchar alpha) {
  if (insertNew) pageId = getNextPageID();
  iconfile& f = *mFile;
  settrans scope(f.trans);
  fldfnxn& id = f.pages[kPageId];
  if (insertNew) dmcClearcrb(id);
  else if (!findrow(id, pageId)) return 0;
  if (dmcPreptrans(id, 0) != 0) return 0;
  if (name) {
    fldval v;
    v.setchar(*name, 0);
    dmcPutfval(f.pages[kPageName], v);
  }
  if (insertNew) putlong(id, pageId);
  putlong(f.pages[kPageFlags], flags);
  if (picture) {
    fldval copy(*picture);
    dmcPutfval(f.pages[alpha ? kPageAlphaPicture : kPagePicture], copy);
  }
  dmcFinishtrans(dmcUpdaterec(insertNew, id, 0, 0, 0) == 0 ? 1 : 0, 0);
  return 0;
}

// --- lists ---

void pagedZemraPic::filebuildPageList(qlist& list, uchar sorted, int32_t kinds, uchar withCursors) {
  list.empty();
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  fldfnxn& id = f.pages[kPageId];
  scan(id, [&] {
    const int32_t pageflags = readlong(f.pages[kPageFlags]);
    if (!iconlistrules::pagepasses(pageflags, kinds, withCursors)) return true;
    fldval v;
    str255 name;
    if (dmcGetfval(f.pages[kPageName], kCharacter, 0, v) == 0) v.getchar(name, 0);
    iconlistrules::addpage(list, name, readlong(id), sorted);
    return true;
  });
}

void pagedZemraPic::fileprepareForIconArray(qlist& list, int32_t kinds, int32_t pageId, short idColumn,
                                            short textColumn, uchar withText) {
  if (pageId == 0) return;
  if (pageId != -1) {
    if (fetchPage(pageId) != kIconFound) return;
    if (kinds != 0 && (flags & kinds) == 0) return;
  }
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  // One page's icons in the order of the page index, or every icon in the
  // order of the icon id.
  fldfnxn& key = pageId == -1 ? f.lookup[kIconId] : f.lookup[kIconPage];
  scan(key, [&] {
    if (pageId != -1) {
      const int32_t page = readlong(key);
      if (page < pageId) return true;
      if (page > pageId) return false;
    }
    return iconlistrules::addicon(list, readlong(f.lookup[kIconId]), idColumn, textColumn, withText);
  });
}

// --- copying a file ---

bool pagedZemraPic::copyLookups(iconprogress* progress, pagedZemraPic* target) {
  return copyslot(progress, target, false);
}

bool pagedZemraPic::copyPages(iconprogress* progress, pagedZemraPic* target) {
  return copyslot(progress, target, true);
}

bool pagedZemraPic::copyslot(iconprogress* progress, pagedZemraPic* target, bool pages) {
  if (!mFile || !target || !target->mFile) return false;
  iconfile& f = *mFile;
  iconfile& t = *target->mFile;
  fldfnxn* from = pages ? f.pages : f.lookup;
  fldfnxn* to = pages ? t.pages : t.lookup;
  const short columns = pages ? kPageAlphaPicture : kHotSpots;
  // The rows are read once: the count for the bar, then the copy.
  std::vector<std::vector<fldval>> rows;
  {
    settrans scope(f.trans);
    scan(from[1], [&] {
      std::vector<fldval>& row = rows.emplace_back(static_cast<size_t>(columns + 1));
      for (short c = 1; c <= columns; c++)
        dmcGetfval(from[c], (pages ? kPageTypes : kLookupTypes)[c], 0, row[static_cast<size_t>(c)]);
      return true;
    });
  }
  if (progress) progress->start(static_cast<int32_t>(rows.size()));
  str255 pagetext;
  if (pages) rstr(kResCopyingPage, pagetext, kCsetPlatform);
  bool copied = true;
  for (std::vector<fldval>& row : rows) {
    const int32_t key = row[1].getlong();
    if (pages && row[kPagePicture].getkind() > fvNull) gCompressStoredPicture(row[kPagePicture]);
    {
      settrans scope(t.trans);
      dmcClearcrb(to[1]);
      copied = dmcPreptrans(to[1], 0) == 0;
      if (!copied) break;
      for (short c = 1; c <= columns; c++) dmcPutfval(to[c], row[static_cast<size_t>(c)]);
      copied = dmcUpdaterec(1, to[1], 0, 0, 0) == 0;
      dmcFinishtrans(copied ? 1 : 0, 0);
    }
    if (!copied) break;
    if (progress)
      progress->step((pages ? std::string(pagetext.view()) : std::string("Copying Lookup - ")) + std::to_string(key));
  }
  if (progress) progress->end();
  return copied;
}
