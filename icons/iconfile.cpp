// The icon store over an icon data file: opening it (its proxy library and
// the binding of LOOKUP and PAGES), closing it, and the reads the picture
// manager and the page lists make, each inside the file's own transaction.

#include "icons/iconfile.h"

#include <algorithm>

#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "icons/iconstore.h"
#include "library/appfile.h"

namespace {

iconfilenotifier sNotifier = nullptr;

const str255& slotname(int32_t fileno) {
  static const str255 lookup("LOOKUP", kCsetNative), pages("PAGES", kCsetNative);
  return fileno == iconfilecols::kLookupFile ? lookup : pages;
}

// A find's answer as the fetches give it: 21 found, 1 nothing found (the
// find stood on a later key, or on none), else the data manager's error.
int16_t answer(int16_t found) { return found == kIconFound || found >= 100 ? found : kIconNone; }

int32_t readlong(fldfnxn& ref) {
  fldval v;
  if (dmcGetfval(ref, kInteger, 0, v) != 0) return 0;
  return v.getlong();
}

}  // namespace

void gSetIconFileNotifier(iconfilenotifier notifier) { sNotifier = notifier; }

bool gBindDataSlot(tqchan* chan, const locptype& loc, int32_t fileno, const strxxx& name, int32_t mode) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  tqtrans* trans = threadDMvars::current().currtrans;
  const str255 slot(name);
  int32_t number = 0;
  if (!db || !db->findslot(trans, slot, number)) return false;
  rdeftype* def = nullptr;
  db->getslotffmt(trans, number, def);
  if (!def) return false;
  if (dmcSetfileno(loc, fileno, slot, mode, chan, 1) != 0) {
    delete def;
    return false;
  }
  dmcSetfilechan(loc, fileno, chan, 1);
  tqclf* clf = dmcFindclf(loc, fileno);
  if (!clf) {
    delete def;
    return false;
  }
  clf->setffmt(def);
  return true;
}

pagedZemraPic* gOpenIconFile(const std::string& path) {
  // A longer path would be cut short and name another file.
  if (path.empty() || path.size() > 255) return nullptr;
  auto* store = new pagedZemraPic(nullptr);
  // Shared with every other program that reads the file, never written.
  if (store->open(str255(path.c_str(), kCsetPlatform), 1, 1, 0) != 0) {
    delete store;
    return nullptr;
  }
  return store;
}

int16_t pagedZemraPic::open(const strxxx& path, uchar multiuser, uchar readonly, uchar library) {
  using namespace iconfilecols;
  if (mTable) return kIconNone;
  close();
  auto file = std::make_unique<iconfile>();
  if (file->trans.err()) return file->trans.err();
  {
    settrans scope(file->trans);
    if (const short err = dmcOpen(file->chan, path, vrefSearch, multiuser, readonly, library, nullptr)) {
      file->chan = nullptr;
      return err;
    }
  }
  mPath.assign(path.view());
  file->lib = std::make_unique<tqappfile>();
  file->loc.app = file->lib.get();
  mFile = std::move(file);
  if (sNotifier) sNotifier(mFile->lib.get(), true);
  iconfile& f = *mFile;
  bool ok = true;
  {
    settrans scope(f.trans);
    const int32_t mode = readonly ? kDmdReadOnly : kDmdReadWrite;
    for (int32_t fileno : {kLookupFile, kPagesFile}) {
      f.bound[fileno] = gBindDataSlot(f.chan, f.loc, fileno, slotname(fileno), mode);
      ok = ok && f.bound[fileno];
    }
  }
  if (!ok) {
    close();
    return 1;
  }
  for (int16_t c = 1; c <= 8; c++) {
    f.lookup[c].set(f.loc, kLookupFile, c);
    f.lookup[c].chan = f.chan;
  }
  for (int16_t c = 1; c <= 5; c++) {
    f.pages[c].set(f.loc, kPagesFile, c);
    f.pages[c].chan = f.chan;
  }
  return 0;
}

void pagedZemraPic::close() {
  if (!mFile) return;
  std::unique_ptr<iconfile> file = std::move(mFile);
  if (sNotifier) sNotifier(file->lib.get(), false);
  {
    settrans scope(file->trans);
    for (int32_t fileno : {iconfilecols::kLookupFile, iconfilecols::kPagesFile})
      if (file->bound[fileno]) dmcDelclfno(file->loc, fileno);
    if (file->chan) dmcClose(file->chan);
  }
  file->chan = nullptr;
  // The references and the transaction go before the library they name.
  for (fldfnxn& r : file->lookup) r.set1(qnil);
  for (fldfnxn& r : file->pages) r.set1(qnil);
  file->lib.reset();
  mPath.clear();
}

int16_t pagedZemraPic::filefetchLookup(int32_t id, int32_t& pageid) {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  fldval key;
  key.setlong(id);
  const int16_t found = answer(dmcSinglefind(f.lookup[kIconId], 0, &key, 0));
  if (found == kIconFound) pageid = readlong(f.lookup[kIconPage]);
  return found;
}

void pagedZemraPic::readpagerow() {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  flags = readlong(f.pages[kPageFlags]);
  fldval name;
  pagename.clear();
  if (dmcGetfval(f.pages[kPageName], kCharacter, 0, name) == 0) name.getchar(pagename, 0);
}

int16_t pagedZemraPic::filefetchPage(int32_t pageid) {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  flags = 0;
  fldval key;
  key.setlong(pageid);
  const int16_t found = answer(dmcSinglefind(f.pages[kPageId], 0, &key, 0));
  if (found == kIconFound) readpagerow();
  return found;
}

int16_t pagedZemraPic::filefetchPage(const strxxx& name) {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  // Page ids are 1 or more: the scan starts at the first.
  fldval first;
  first.setlong(0);
  for (int16_t r = dmcSinglefind(f.pages[kPageId], 0, &first, 0); r == kIconFound || r == 0;
       r = dmcSinglenext(f.pages[kPageId], 0, 0, 0, nullptr)) {
    fldval v;
    str255 text;
    if (dmcGetfval(f.pages[kPageName], kCharacter, 0, v) == 0) v.getchar(text, 0);
    if (text.compare(name, 1) == 0) {  // names compare ignoring case
      readpagerow();
      return kIconFound;
    }
  }
  return kIconNone;
}

void pagedZemraPic::filegetPageFvals(fldval& value, uchar alpha) {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  if (dmcGetfval(f.pages[alpha ? kPageAlphaPicture : kPagePicture], kPicture, 0, value) != 0) value.setempty(kPicture, 0);
}

void pagedZemraPic::filefetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]) {
  using namespace iconfilecols;
  for (BMPlookup& e : entries) e = BMPlookup();
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  const int most = flags & kPageSingle ? 1 : kIconCells;
  int filled = 0;
  fldval key;
  key.setlong(pageid);
  fldfnxn& page = f.lookup[kIconPage];
  // The page's icons in the order of its index, from the first at or after
  // the page id while the page is that one.
  for (int16_t r = dmcSinglefind(page, 0, &key, 0); (r == kIconFound || r == 0) && filled < most;
       r = dmcSinglenext(page, 0, 0, 0, nullptr)) {
    if (readlong(page) != pageid) break;
    const int32_t id = readlong(f.lookup[kIconId]);
    if (id == 0) continue;  // a placeholder row
    int32_t at = readlong(f.lookup[kIconPos]) - 1;
    if (at < 0) at = 0;
    if (at >= kIconCells) continue;  // would lie outside the page
    BMPlookup& e = entries[at];
    e.id = id;
    e.defsize = readlong(f.lookup[kIconDefSize]);
    e.width = static_cast<int16_t>(readlong(f.lookup[kOrigWidth]));
    e.height = static_cast<int16_t>(readlong(f.lookup[kOrigHeight]));
    e.options = readlong(f.lookup[kOptions]);
    fldval hot;
    if (dmcGetfval(f.lookup[kHotSpots], kBinary, 0, hot) == 0) getHotSpotsInto(&hot, e);
    filled++;
  }
}

int32_t pagedZemraPic::filegetNextPageID() {
  using namespace iconfilecols;
  iconfile& f = *mFile;
  settrans scope(f.trans);
  iconnoescape hold;
  int32_t highest = 0;
  fldval first;
  first.setlong(0);
  fldfnxn& id = f.pages[kPageId];
  for (int16_t r = dmcSinglefind(id, 0, &first, 0); r == kIconFound || r == 0;
       r = dmcSinglenext(id, 0, 0, 0, nullptr))
    highest = std::max(highest, readlong(id));
  return highest + 1;
}
