// The export and import windows' state: the field list's lines and their
// editing, filling from a file class, and running the exchange.

#include "engine/impexp/expwindow.h"

#include <new>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expdialogs.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/impexp/expdevice.h"
#include "engine/calc/names.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"

namespace {

// Keeps the field list that exports and imports share, changes it through menu items and line
// edits, and runs the exchange over it. A window adds its library, the location where names are
// looked up, the current line and, for an import, the importer it owns. Fields arrive singly
// through edit or together through fillfromfile, and run checks the list before it starts the
// exchange. Since explist() gives out one object, a change made through one window is seen by the
// other.
constexpr int32_t kResFormatNames = 10000;
constexpr int32_t kResExportTitle = 17010, kResExportTitleNone = 17014;
constexpr int32_t kResImportTitle = 18010, kResImportTitleNone = 18011;
constexpr int16_t kMsgNoSuchFile = 6201;
constexpr int32_t kExportItems = 3700, kImportItems = 3800, kItemsAsOffset = 2000;
enum : int32_t { kFillFromFile = 1, kFillFromReport = 2, kInsertLine = 4, kDeleteLine = 5, kClearAll = 6, kLibrary = 7, kSaveRect = 8 };
constexpr short kMaxFields = exportlist::kMaxFields;
// The first field numbers tried for a file's first index.
constexpr short kMostFields = 400;

exportlist* sList = nullptr;

std::string filledtitle(int32_t number, tqappfile* lib) {
  str255 t;
  rstr(number, t);
  std::string s(t.view());
  if (lib != nullptr) {
    str255 name;
    libsettings().appname(lib, name, 0);
    const size_t at = s.find('$');
    if (at != std::string::npos) s.replace(at, 1, std::string(name.view()));
  }
  return s;
}

// Numbers from 100 to 255 are not files: 99 and 256 pass, 100 does not.
bool isfilenumber(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= kFnFileLast); }

// The file number of a file class's name at a location: a class of the
// library, else a file the location's names know.
bool filenumber(const locptype& loc, const strxxx& name, int32_t& fn) {
  fn = 0;
  if (dmrFindfilename(loc.app, name, fn) && isfilenumber(fn)) return true;
  fldfnxn ref;
  str255 n(name);
  if (sqctype::getfn(loc, n, ref, 0) && isfilenumber(ref.fn)) {
    fn = ref.fn;
    return true;
  }
  return false;
}

}  // namespace

exportlist& explist() {
  if (sList == nullptr) sList = new exportlist;
  return *sList;
}

expwindow::expwindow(tqappfile* lib) : mLib(lib) { mLoc.app = lib; }

expwindow::expwindow(tqappfile* lib, tqexport* importer) : mLib(lib), mImporter(importer) { mLoc.app = lib; }

// Closing the import window deletes its importer, which closes the file.
expwindow::~expwindow() { delete mImporter; }

std::string expwindow::title() const {
  if (isimport()) return filledtitle(mLib ? kResImportTitle : kResImportTitleNone, mLib);
  return filledtitle(mLib ? kResExportTitle : kResExportTitleNone, mLib);
}

std::vector<std::string> expwindow::formatnames() {
  std::vector<std::string> names;
  // Texts 10001, 10002 and so on are read until an empty one, which is the loop's sole end. A
  // position in the result plus 1 is therefore the format's number, and a gap in the texts would
  // cut the list short.
  for (efmttype f = 1;; ++f) {
    str255 n;
    rstr(kResFormatNames + f, n);
    if (n.empty()) return names;
    names.emplace_back(n.view());
  }
}

std::string expwindow::linetext(short line) const {
  exportlist& l = explist();
  if (line < 1 || line > kMaxFields) return std::string();
  std::string text = std::to_string(line);
  if (!isimport() && l.orderfield == line) text += " *";
  str255 name;
  if (l.fields[line].fn != 0) {
    if (isimport() || l.format == kFmtTransfer)
      dmcGetname(l.fields[line], isimport() ? 0 : 1, name);
    else
      dmcGetname(l.fields[line], 0, name);
  }
  const std::string n(name.view());
  if (!isimport() && n.find("#???") != std::string::npos) return std::string();
  return n.empty() ? text : text + " " + n;
}

// An entry without a file is an empty line and passes; otherwise a field number above 0 is needed,
// which bars a file standing alone.
bool expwindow::listable(const fldfnxn& ref) {
  return ref.fn == 0 || (isfilenumber(ref.fn) && ref.xn > 0);
}

std::vector<int32_t> expwindow::menuitems() const {
  const int32_t base = isimport() ? kImportItems : kExportItems;
  std::vector<int32_t> items;
  for (int32_t i : {kFillFromFile, kFillFromReport, kInsertLine, kDeleteLine, kClearAll, kLibrary, kSaveRect})
    items.push_back(base + i);
  return items;
}

bool expwindow::itemenabled(int32_t item) const {
  const int32_t base = isimport() ? kImportItems : kExportItems;
  // Items up to 2000 are taken as offsets: 7 becomes 3707 for an export and 3807 for an import,
  // and is 7 again once base is taken off.
  if (item <= kItemsAsOffset) item += base;
  return item - base != kLibrary || libraryitem();
}

void expwindow::store(const fldfnxn& entry, bool order) {
  exportlist& l = explist();
  if (mCurrent < 1 || mCurrent > kMaxFields) return;
  l.fields[mCurrent] = entry;
  // The list has a single order field, so marking this line takes the mark from another, while an
  // unmarked store clears it only if this line had it.
  if (!isimport()) {
    if (order)
      l.orderfield = mCurrent;
    else if (l.orderfield == mCurrent)
      l.orderfield = 0;
  }
  if (mCurrent > l.count && entry.fn != 0) l.count = mCurrent;
}

void expwindow::edit(short line, const fldfnxn& entry, bool order) {
  // The store comes first because entry belongs to the line being left. With a line out of range
  // the entry is still stored and the current line stays.
  store(entry, order);
  if (line >= 1 && line <= kMaxFields) mCurrent = line;
}

int16_t expwindow::menu(int32_t item) {
  const int32_t base = isimport() ? kImportItems : kExportItems;
  if (item <= kItemsAsOffset) item += base;
  exportlist& l = explist();
  switch (item - base) {
    case kInsertLine:
      for (short i = kMaxFields; i > mCurrent; --i) l.fields[i] = l.fields[i - 1];
      l.fields[mCurrent] = fldfnxn();
      if (l.orderfield >= mCurrent) l.orderfield = l.orderfield < kMaxFields ? static_cast<short>(l.orderfield + 1) : 0;
      if (l.count < kMaxFields && l.count >= mCurrent) ++l.count;
      return 0;
    case kDeleteLine:
      for (short i = mCurrent; i < kMaxFields; ++i) l.fields[i] = l.fields[i + 1];
      l.fields[kMaxFields] = fldfnxn();
      if (l.orderfield == mCurrent)
        l.orderfield = 0;
      else if (l.orderfield > mCurrent)
        --l.orderfield;
      if (l.count >= mCurrent && l.count > 0) --l.count;
      return 0;
    case kClearAll:
      l.zeroflds();
      return 0;
    case kFillFromFile:
      return doLexpdata(this, mLib, classlistwindow::kFileClasses);
    case kFillFromReport:
      return doLexpdata(this, mLib, classlistwindow::kReportClasses);
    case kLibrary:
      return doLexpdata(this, mLib, isimport() ? classlistwindow::kImportLibraries : classlistwindow::kExportLibraries);
    case kSaveRect:
      return saveexpwindowrect(this);
    default: return kErrBadCommand;
  }
}

bool expwindow::fillfromfile(const strxxx& name) {
  int32_t fn = 0;
  // Both lookups come before the list is touched, so an unknown class leaves it as it was.
  if (!filenumber(mLoc, name, fn)) return false;
  rdeftype* def = nullptr;
  if (!dmcGetffmt(mLoc, fn, def) || def == nullptr) return false;
  exportlist& l = explist();
  l.zeroflds();
  l.mainfile.set(mLoc, fn, 0);
  short n = 0;
  auto firstindex = [&](int32_t file, rdeftype* d) -> short {
    const short most = d->fldcnt() < kMostFields ? d->fldcnt() : kMostFields;
    for (short f = 1; f <= most; ++f) {
      fldfnxn r;
      r.set(mLoc, file, f);
      if (dmcIsindexed(r)) return f;
    }
    return 0;
  };
  const short key = firstindex(fn, def);
  // The key goes first and is skipped later: four named fields of which field 3 is the first
  // indexed are listed as 3, 1, 2, 4.
  if (key != 0) l.fields[++n].set(mLoc, fn, key);
  for (short f = 1; f <= def->fldcnt() && n < kMaxFields; ++f) {
    if (f == key) continue;
    str255 fname;
    def->getname(f, fname);
    if (!fname.empty()) l.fields[++n].set(mLoc, fn, f);
  }
  short pos = 0;
  str255 other;
  while (n < kMaxFields && def->nextconnection(pos, other)) {
    int32_t ofn = 0;
    rdeftype* odef = nullptr;
    // A connected file contributes just its first indexed field; one that cannot be found, or has
    // no index among the fields tried, adds no line.
    if (!filenumber(mLoc, other, ofn) || !dmcGetffmt(mLoc, ofn, odef) || odef == nullptr) continue;
    if (const short okey = firstindex(ofn, odef)) l.fields[++n].set(mLoc, ofn, okey);
  }
  l.count = n;
  orderbyfirstindex(l);
  return true;
}

void orderbyfirstindex(exportlist& l) {
  l.orderfield = 0;
  if (l.mainfile.fn == 0) return;
  for (short i = 1; i <= l.count; ++i)
    if (l.fields[i].fn == l.mainfile.fn && dmcIsindexed(l.fields[i])) {
      l.orderfield = i;
      return;
    }
}

bool expwindow::libraryitem() { return liblist().open().size() > 1; }

bool expwindow::resetapp(const strxxx& name) {
  tqappfile* lib = liblist().find(name);
  if (lib == nullptr) return false;
  mLib = lib;
  // The location is made afresh so that nothing of the old library's stays in later lookups.
  mLoc = locptype();
  mLoc.app = lib;
  // Another library's fields are not this one's.
  exportlist& l = explist();
  l.zeroflds();
  l.mainfile = fldfnxn();
  return true;
}

int16_t expwindow::setmainfile(const strxxx& name) {
  exportlist& l = explist();
  if (name.empty()) {
    l.mainfile = fldfnxn();
    return 0;
  }
  int32_t fn = 0;
  if (!filenumber(mLoc, name, fn)) return kMsgNoSuchFile;
  l.mainfile.set(mLoc, fn, 0);
  return 0;
}

std::string expwindow::mainfilename() const {
  const fldfnxn& main = explist().mainfile;
  if (main.fn == 0) return std::string();
  str255 name;
  tqclientnames::getfilename(main.loc.app ? main.loc : mLoc, main.fn, name);
  return std::string(name.view());
}

int16_t expwindow::run(bool* ran) {
  exportlist& l = explist();
  if (ran != nullptr) *ran = false;
  if (isimport()) {
    const impexpmode mode = l.update ? kModeUpdate : kModeInsert;
    if (const int16_t err = l.check(mode)) return err;
    // Set after the check, so a caller can tell a refused list from an exchange that was started.
    if (ran != nullptr) *ran = true;
    mImporter->set(mode, &l, nullptr);
    short status = 0;
    const int16_t r = mImporter->importall(status, false);
    // Results up to 99 are answered as 0, whereas errors from check and makeqexport pass
    // unchanged.
    return r > 99 ? r : 0;
  }
  if (const int16_t err = l.check(kModeExport)) return err;
  if (ran != nullptr) *ran = true;
  tqexport* exp = nullptr;
  if (const int16_t err = tqexport::makeqexport(exp, l.format, mLib)) return err;
  exp->set(kModeExport, &l, nullptr);
  // The file is chosen, written and closed by the export's file choice,
  // which deletes the exporter.
  const int16_t r = doGexpdata(exp);
  return r > 99 ? r : 0;
}

int16_t doMimpdata(tqexport* importer, tqappfile* lib, expwindow*& window) {
  window = nullptr;
  // The importer belongs to this call from here on: the window takes it, or it is deleted when no
  // window can be made, and the caller then finds window null.
  explist().set(importer);
  window = new (std::nothrow) expwindow(lib, importer);
  if (window == nullptr) {
    delete importer;
    return kErrExpNoMemory;
  }
  return 0;
}
