// A library's icon table over its #ICONS class row: reading, making and
// saving the class, the icon and page lists and the picture rows, the
// operations the icon store forwards, and the table each open library
// keeps (made when it opens, dropped with it).

#include "icons/iconcrb.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lstcells.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/handlers.h"
#include "icons/iconlistrules.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/iconsvc.h"
#include "library/systable.h"

namespace {

// Keeps a library's icon table in memory as four lists (icons, pages, normal pictures and alpha
// pictures) and stores them together as one line in a system class. Loading checks the stored
// header and splits the line into the lists; operations first pass through canStart, which loads
// the table or, for changes that allow it, creates it. Inserting and updating rows ends by writing
// the whole table back, while deleting and placing pictures change only the lists and leave the
// saving to the caller. A registry guarded by a lock holds one table per library, and a service
// object installed at start-up lets the library code reach it.
constexpr const char* kIconsName = "#ICONS";

str255 iconsname() { return str255(kIconsName, kCsetNative); }

bool holdsnothing(fldval* v) { return !v || v->getkind() <= fvNull; }

int32_t cellint(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// A column type; a text or picture column needs its greatest length, or
// the class row's stored form keeps nothing of it.
finfotype coltype(ffttype type, int32_t length = 0) {
  finfotype t;
  t.type = type;
  t.length = length;
  return t;
}
constexpr int32_t kNameLength = 255, kHotSpotsLength = 100;

// A list of columns of the given types, empty; a picture row (row) has its
// one line.
lsttype* newlist(std::initializer_list<finfotype> types, bool row) {
  short err = 0;
  auto* def = new rdeftype(err);
  short col = 0;
  for (finfotype type : types) {
    ++col;
    // Columns count from 1 and are named by number: c1, c2 and so on.
    def->setfinfo(col, type);
    const std::string name = "c" + std::to_string(col);
    def->setname(col, str255(name.c_str(), kCsetNative));
  }
  auto* made = new lsttype(listVariable, def, 1, 0, err);
  if (err) {
    delete made;
    return nullptr;
  }
  if (row) {
    int32_t n = 1;
    made->insline(n);
    made->setrow(1);
  }
  return made;
}

// A copy of the list a column of the table's line holds (the caller owns
// it), or a new one with its columns when the column holds none.
lsttype* columnlist(lsttype* table, short col, std::initializer_list<finfotype> types, bool isrow) {
  fldval* v = nullptr;
  if (table && col <= table->colcnt()) table->getcvalp(1, col, v, 0);
  lsttype* copy = v && !holdsnothing(v) && v->gettype() == kList ? v->getlist(1, 1, isrow ? 1 : 0) : nullptr;
  return copy ? copy : newlist(types, isrow);
}

// Puts a copy of a list into a column of the table's line.
bool putlist(lsttype* table, short col, lsttype* list, bool isrow) {
  short err = 0;
  // The value gets its own copy, so the table being written can be deleted without touching the
  // member list it came from.
  auto* copy = new lsttype(list, err);
  if (err) {
    delete copy;
    return false;
  }
  if (isrow) copy->setrow(1);
  fldval v;
  v.setlist(copy, 1, isrow ? 1 : 0);
  table->putcval(1, col, v);
  return true;
}

// Without turned the lowest byte comes first, with it the highest: bytes 12 34 (hex) read as 3412
// or as 1234. The caller must make sure that at + width lies within b.
uint32_t headerword(const std::vector<uchar>& b, int at, int width, bool turned) {
  uint32_t v = 0;
  for (int i = 0; i < width; i++) {
    const int byte = turned ? width - 1 - i : i;
    v |= static_cast<uint32_t>(b[static_cast<size_t>(at + i)]) << (8 * byte);
  }
  return v;
}

bool nopicture(fldval* v) { return holdsnothing(v) || v->getbinlen() <= 0; }

// The picture value in column n of a picture row, null when it has none.
fldval* picturecell(lsttype* row, int32_t n) {
  // Null for a column outside the row, which nopicture counts as empty; page column 0 therefore
  // needs no test of its own.
  if (!row || n < 1 || n > row->colcnt()) return nullptr;
  fldval* v = nullptr;
  row->getcvalp(1, static_cast<short>(n), v, 0);
  return v;
}

// Grows a picture row to n picture columns, keeping its pictures.
bool widen(lsttype* row, int32_t n) {
  // Adds one column at a time at the end, so existing column numbers keep their meaning. If one
  // addition fails, those already made stay.
  while (row->colcnt() < n) {
    finfotype type = coltype(kPicture, finfotype::kMaxVarLength);
    fldfnxn none;
    short col = static_cast<short>(row->colcnt() + 1);
    if (row->addcol(col, none, type, nullptr, nullptr, 1) != 0) return false;
  }
  return true;
}

// The tables of the open libraries.
struct registry {
  std::mutex lock;
  std::map<const tqappfile*, std::unique_ptr<iconCRB>> tables;
};
registry& tables() {
  static registry* r = new registry;  // never freed: libraries may go in static destructors
  return *r;
}

// A static inside the function is made at the first call, so a notifier can be added from a static
// initialiser whatever the order of the units.
std::vector<icontablenotifier>& notifiers() {
  static std::vector<icontablenotifier> added;
  return added;
}

void tell(tqappfile* lib, bool renewed) {
  for (icontablenotifier n : notifiers()) n(lib, renewed);
}

class icontables : public icontableservice {
 public:
  void setup(tqappfile* lib) override { setupicons(lib); }
  void drop(tqappfile* lib) override {
    // Declared before the lock guard and so destroyed after it: the table's destructor runs with
    // the registry unlocked. The mutex is not recursive, so a lookup made from there would
    // otherwise hang.
    std::unique_ptr<iconCRB> gone;
    std::lock_guard<std::mutex> hold(tables().lock);
    auto it = tables().tables.find(lib);
    if (it == tables().tables.end()) return;
    gone = std::move(it->second);
    tables().tables.erase(it);
  }
  void reload(tqappfile* lib) override {
    if (iconCRB* t = gGetIconTable(lib)) t->reload();
  }
  void deleted(tqappfile* lib) override {
    // Notifiers hear false while the old table can still be reached, and true only after
    // setupicons has run.
    tell(lib, false);
    drop(lib);
    setupicons(lib);
    tell(lib, true);
  }
  lsttype* pages(tqappfile* lib) override {
    iconCRB* t = gGetIconTable(lib);
    return t ? t->pages() : nullptr;
  }
  int16_t save(tqappfile* lib) override {
    iconCRB* t = gGetIconTable(lib);
    return t ? t->savetable() : kErrCmdUnavailable;
  }
};

// Its initialiser installs the service during static initialisation; the service object is itself
// static, so the pointer stays good after the lambda ends.
const bool gInstalled = [] {
  static icontables service;
  seticontableservice(&service);
  return true;
}();

}  // namespace

// The result of load is ignored on purpose of design: a library without an icon table still gets
// an object, with mLoaded at 0, and canStart can create the table later.
iconCRB::iconCRB(tqappfile* lib) : mLib(lib) { load(); }

iconCRB::~iconCRB() {
  // The attached store is detached before the lists it works on are freed.
  if (mStore) mStore->detach();
  release();
}

short iconCRB::load() {
  std::vector<uchar> b;
  int32_t number = 0;
  if (findsystable(mLib, iconsname(), number) != 0) return 1;
  // The size is tested before headerword reads at fixed places in the header.
  if (getsystable(mLib, iconsname(), b) != 0 || b.size() < fmtptr::kHeader) return 1;
  const bool turned = (b[fmtptr::kKind] & fmtptr::kOtherOrder) != 0;
  const uint32_t start = headerword(b, fmtptr::kHeaderLen, 2, turned);
  const uint32_t length = headerword(b, fmtptr::kRecordsLen, 4, turned);
  // Since start is known to be within b, the subtraction cannot wrap: with 100 bytes and start 40,
  // a length of 61 is refused because only 60 remain.
  if (length == 0 || start > b.size() || length > b.size() - start) return 1;
  short err = 0;
  std::unique_ptr<lsttype> table(
      new lsttype(nullptr, b.data() + start, static_cast<int32_t>(length), err, 0, nullptr));
  if (err || table->linecnt() < 1 || table->colcnt() < kColAlpha) return 1;
  mClass = number;
  // Set before the check because validateIconsFormat only ever clears it.
  mLoaded = 1;
  validateIconsFormat(table.get());
  // Loaded and ready are separate: if the lists cannot be made, load still returns 0 with mReady
  // at 0, and prepareLists can try again.
  if (mLoaded) mReady = prepare(table.get()) ? 1 : 0;
  return mLoaded ? 0 : 1;
}

void iconCRB::validateIconsFormat(lsttype* table) {
  fldval* v = nullptr;
  table->getcvalp(1, kColType, v, 0);
  if (!v || v->gettype() == kList || v->getlong() != kFmtSystemTable) {
    // The older layout (a list in column 1) is not read; the table is made
    // again in its place when an icon is first stored.
    mLoaded = 0;
  }
}

short iconCRB::setIconConvertFlag(int32_t cls) {
  tqappfileStd* lib = tqappfileStd::openstore(mLib);
  if (!lib) return 1;
  const int32_t flags = lib->getflag(cls);
  // A class that already has the flag is not written again; otherwise the flag is added to those
  // it has.
  if (flags & kIconFlag) return 0;
  return lib->setflag(cls, flags | kIconFlag);
}

short iconCRB::createIconFormat() {
  tqappfileStd* lib = tqappfileStd::openstore(mLib);
  if (!lib) return 1;
  // Tested before release, so a read-only library keeps the lists it has in memory.
  if (lib->isreadonly()) return kErrSysTableReadOnly;
  // A new, empty table.
  release();
  // prepare takes the last page id only from a given table, so a new table needs it set to 0 here.
  mLastPage = 0;
  if (!prepare(nullptr)) return kErrSysTableNoMemory;
  // write refuses to run while mReady is 0.
  mReady = 1;
  const short err = write();
  // The lists are dropped whether or not the write succeeded; create then loads the table back
  // from the library, so memory matches what was stored.
  release();
  return err;
}

short iconCRB::create() {
  tqappfileStd* lib = tqappfileStd::openstore(mLib);
  if (!lib) return 1;
  if (lib->isreadonly()) return kErrSysTableReadOnly;
  int32_t number = 0;
  const short found = findsystable(mLib, iconsname(), number);
  // A class of this name that is not a system table is left untouched.
  if (found == kErrNotSystemTable) return 1;
  // A class whose row is of the older layout (a list in its column 1) is
  // read by nothing: it gets an empty row, and the table of the current
  // layout is written in its place. Any other row that cannot be read
  // stays as it is, and so does the failure.
  if (found == 0) {
    const short renewed = renewoldsystable(mLib, number);
    // Both 0 and 1 let the creation go on; any other result goes back to the caller before
    // createIconFormat runs.
    if (renewed != 0 && renewed != 1) return renewed;
  }
  // A table that could not be read (the older layout) is replaced.
  if (const short err = createIconFormat()) return err;
  return load();
}

bool iconCRB::prepare(lsttype* table) {
  // The old lists are freed first, so prepare can be called again on a table that already has
  // some.
  for (lsttype** list : {&mIcons, &mPages, &mNormal, &mAlpha}) {
    delete *list;
    *list = nullptr;
  }
  const finfotype number = coltype(kInteger);
  mIcons = columnlist(table, kColIcons, {number, number, number, number, number, coltype(kBinary, kHotSpotsLength)},
                      false);
  mPages = columnlist(table, kColPages, {number, number, number, coltype(kCharacter, kNameLength)}, false);
  // Picture rows without stored content begin with no columns at all; widen adds them as pages
  // need them.
  mNormal = columnlist(table, kColNormal, {}, true);
  mAlpha = columnlist(table, kColAlpha, {}, true);
  if (table) {
    fldval v;
    table->getcval(1, kColLastPage, kInteger, 0, v);
    mLastPage = v.getlong();
  }
  // If one list is missing the others are kept but mReady stays 0; the next prepare or release
  // frees them.
  return mIcons && mPages && mNormal && mAlpha;
}

void iconCRB::prepareLists() {
  if (mLoaded && !mReady) load();
}

// Leaves mClass, mLastPage and the current page alone; callers that need those cleared do it
// themselves.
void iconCRB::release() {
  for (lsttype** list : {&mIcons, &mPages, &mNormal, &mAlpha}) {
    delete *list;
    *list = nullptr;
  }
  mReady = 0;
  mLoaded = 0;
}

// Changes not yet written are lost, since the lists are read again from the library. The current
// page is forgotten too, because its picture column may have changed.
void iconCRB::reload() {
  release();
  load();
  mPictureColumn = mPageId = 0;
  mPageName.clear();
}

// The gate before the lists are used. A table not yet loaded is loaded, and only if that fails and
// make is set is it created. The answer is mReady, so a loaded table whose lists could not be made
// still gives 0.
uchar iconCRB::canStart(bool make) {
  if (mReady) return 1;
  if (!mLoaded && load() != 0 && (!make || create() != 0)) return 0;
  return mReady;
}

short iconCRB::write() {
  tqappfileStd* lib = tqappfileStd::openstore(mLib);
  if (!lib || !mReady) return 1;
  if (lib->isreadonly()) return kErrSysTableReadOnly;
  // The table's line: type, layout, icons, pages, normal pictures, last
  // page id, alpha pictures.
  const finfotype number = coltype(kInteger), list = coltype(kList);
  std::unique_ptr<lsttype> table(newlist({number, number, list, list, list, number, list}, false));
  if (!table) return kErrSysTableNoMemory;
  int32_t line = 0;
  if (table->insline(line) != 0) return kErrSysTableNoMemory;
  fldval v;
  v.setlong(kFmtSystemTable);
  table->putcval(1, kColType, v);
  v.setlong(kLayout);
  table->putcval(1, kColLayout, v);
  v.setlong(mLastPage);
  table->putcval(1, kColLastPage, v);
  if (!putlist(table.get(), kColIcons, mIcons, false) || !putlist(table.get(), kColPages, mPages, false) ||
      !putlist(table.get(), kColNormal, mNormal, true) || !putlist(table.get(), kColAlpha, mAlpha, true))
    return kErrSysTableNoMemory;
  const int32_t length = table->getdisklen(0);
  if (length <= 0) return kErrSysTableNoMemory;
  // The system table header, the table's stored form, then the one byte
  // each of the method area and the record data area.
  std::vector<uchar> b(static_cast<size_t>(fmtptr::kHeader + length + 2), 0);
  b[fmtptr::kKind] = static_cast<uchar>(kLayout);
  const uint16_t headerlen = fmtptr::kHeader;
  const uint32_t records = static_cast<uint32_t>(length), one = 1;
  // load reads this header length back as the offset where the table's stored form starts. The
  // numbers are copied in the machine's own byte order.
  std::memcpy(b.data() + fmtptr::kHeaderLen, &headerlen, 2);
  std::memcpy(b.data() + fmtptr::kRecordsLen, &records, 4);
  std::memcpy(b.data() + fmtptr::kDataLen, &one, 4);
  std::memcpy(b.data() + fmtptr::kMethodsLen, &one, 4);
  table->todisk(b.data() + fmtptr::kHeader, 0);
  short err = putsystable(mLib, iconsname(), b.data(), static_cast<int32_t>(b.size()));
  if (err) return err;
  int32_t cls = 0;
  // The number is asked after the put, when the class exists even if this was its first save.
  if ((err = findsystable(mLib, iconsname(), cls)) != 0) return err;
  mClass = cls;
  return setIconConvertFlag(cls);
}

int16_t iconCRB::savetable() { return write(); }

// Gives the table's own list, not a copy; it is freed by release, so a pointer must not be kept
// across a reload.
lsttype* iconCRB::pages() { return canStart(false) ? mPages : nullptr; }

int32_t iconCRB::storeflags() const { return mStore ? mStore->flags : 0; }

// --- finding ---

int32_t iconCRB::findLookupLine(int32_t iconId) {
  if (!canStart(false)) return 0;
  // Lines count from 1, so 0 can mean not found. If an id occurs twice, the first line wins.
  for (int32_t line = 1; line <= mIcons->linecnt(); line++)
    if (cellint(mIcons, line, kIconId) == iconId) return line;
  return 0;
}

// A page can have a line and still no picture, in which case the line is returned with
// pictureColumn 0.
int32_t iconCRB::findPageXN(int32_t pageId, int32_t& pictureColumn) {
  pictureColumn = 0;
  if (!canStart(false)) return 0;
  for (int32_t line = 1; line <= mPages->linecnt(); line++) {
    if (cellint(mPages, line, kPageId) == pageId) {
      pictureColumn = cellint(mPages, line, kPageColumn);
      return line;
    }
  }
  return 0;
}

int32_t iconCRB::findNextPageXN() {
  if (!canStart(false)) return kMaxPages + 1;
  // Only the normal pictures decide. With columns 1 and 3 filled and 2 emptied by deletePage, the
  // result is 2, so columns are used again.
  for (int32_t n = 1; n <= kMaxPages; n++)
    if (nopicture(picturecell(mNormal, n))) return n;
  return kMaxPages + 1;
}

int32_t iconCRB::getNextPageID() {
  if (!canStart(false)) return 0;
  // Ids only go up: after page 7 is deleted the next is still 8. The counter reaches the library
  // with the next write.
  return ++mLastPage;
}

// --- fetching ---

int16_t iconCRB::fetchLookup(int32_t iconId, int32_t& pageId) {
  const int32_t line = findLookupLine(iconId);
  if (!line) return kIconNone;
  // pageId is changed only when the icon was found.
  pageId = cellint(mIcons, line, kIconPage);
  return kIconFound;
}

void iconCRB::fetchIconIdArray(BMPlookup (&entries)[kIconCells], int32_t pageId) {
  for (BMPlookup& e : entries) e = BMPlookup();
  if (!canStart(false)) return;
  // The flags are those of the page last fetched into the attached store, so fetch the page before
  // asking for its icons, or the limit is another page's.
  const int most = storeflags() & kPageSingle ? 1 : kIconCells;
  int filled = 0;
  for (int32_t line = 1; line <= mIcons->linecnt() && filled < most; line++) {
    if (cellint(mIcons, line, kIconPage) != pageId) continue;
    const int32_t id = cellint(mIcons, line, kIconId);
    if (id == 0) continue;
    // Stored positions start at 1 and the array at 0: position 6 goes to entry 5, and a position
    // of 0 goes to entry 0. Positions past the array are skipped.
    int32_t at = cellint(mIcons, line, kIconPos) - 1;
    if (at < 0) at = 0;
    if (at >= kIconCells) continue;
    BMPlookup& e = entries[at];
    e.id = id;
    e.defsize = cellint(mIcons, line, kIconView);
    e.options = cellint(mIcons, line, kIconOptions);
    fldval* hot = nullptr;
    mIcons->getcvalp(line, kIconHotSpots, hot, 0);
    if (hot) getHotSpotsInto(hot, e);
    filled++;
  }
}

// Makes a page current: getPageFvals later reads from the picture column remembered here. A page
// without a picture column counts as not found and leaves the current page unchanged.
int16_t iconCRB::fetchPage(int32_t pageId) {
  int32_t column = 0;
  const int32_t line = findPageXN(pageId, column);
  if (!line || column == 0) return kIconNone;
  mPictureColumn = column;
  mPageId = pageId;
  if (mStore) mStore->flags = cellint(mPages, line, kPageFlags);
  fldval v;
  mPages->getcval(line, kPageName, kCharacter, 0, v);
  mPageName.clear();
  v.getchar(mPageName, 0);
  return kIconFound;
}

int16_t iconCRB::fetchPage(const strxxx& name) {
  if (!canStart(false)) return kIconNone;
  str255 each;
  // The first line with the name wins. Unlike the search by id, a page without a picture column is
  // found as well, and getPageFvals then gives an empty picture.
  for (int32_t line = 1; line <= mPages->linecnt(); line++) {
    fldval v;
    mPages->getcval(line, kPageName, kCharacter, 0, v);
    each.clear();
    v.getchar(each, 0);
    if (each.compare(name, 1) != 0) continue;
    mPageName = each;
    mPictureColumn = cellint(mPages, line, kPageColumn);
    if (mStore) mStore->flags = cellint(mPages, line, kPageFlags);
    mPageId = cellint(mPages, line, kPageId);
    return kIconFound;
  }
  return kIconNone;
}

void iconCRB::getPageFvals(fldval& value, uchar alpha) {
  // Set first, so every early return leaves an empty picture in value.
  value.setempty(kPicture, 0);
  if (!canStart(false)) return;
  fldval* v = picturecell(alpha ? mAlpha : mNormal, mPictureColumn);
  if (nopicture(v)) return;
  handle copy = v->gethan(1);
  value.setbinary(kPicture, copy, 1, 0);
}

// --- changing ---

int16_t iconCRB::insertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t pageId, int16_t pos,
                              const iconpoint* hotSpots, uchar insertNew) {
  if (!canStart(true)) return 0;
  int32_t line = 0;
  // Three cases: an oldId of 0 or insertNew 1 adds a row; an oldId with a newId changes that
  // icon's row; an oldId with newId 0 deletes it.
  if (oldId == 0 || insertNew == 1) {
    insertNew = 1;
    if (mIcons->insline(mIcons->linecnt() + 1, nullptr, 0, line) != 0) return 0;
  } else {
    line = findLookupLine(oldId);
    if (!line) return 0;
  }
  if (newId != 0) {
    putlong(mIcons, line, kIconId, newId);
    putlong(mIcons, line, kIconView, view);
    // A changed row keeps its page and position; only a new one takes them from the arguments.
    if (insertNew) {
      putlong(mIcons, line, kIconPage, pageId);
      putlong(mIcons, line, kIconPos, pos);
    }
    if (hotSpots) {
      fldval hot;
      makeHotSpotsFval(&hot, hotSpots);
      mIcons->putcval(line, kIconHotSpots, hot);
    }
  } else {
    mIcons->delline(line);
  }
  return savetable();
}

int16_t iconCRB::updateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots) {
  const int32_t line = findLookupLine(iconId);
  if (!line) return 0;
  putlong(mIcons, line, kIconOptions, options);
  // Null hot spots leave the stored ones as they are.
  if (hotSpots) {
    fldval hot;
    makeHotSpotsFval(&hot, hotSpots);
    mIcons->putcval(line, kIconHotSpots, hot);
  }
  return savetable();
}

void iconCRB::deleteLookups(int32_t pageId) {
  if (!canStart(false)) return;
  for (int32_t line = mIcons->linecnt(); line >= 1; line--)
    if (cellint(mIcons, line, kIconPage) == pageId) mIcons->delline(line);
}

void iconCRB::deletePage(int32_t pageId) {
  int32_t column = 0;
  const int32_t line = findPageXN(pageId, column);
  if (!line || column == 0) return;
  mPages->delline(line);
  deleteLookups(pageId);
  // The pictures are emptied but their columns stay, since other pages refer to theirs by number.
  // Nothing is written here; the caller has to save.
  for (lsttype* row : {mNormal, mAlpha}) {
    if (column > row->colcnt()) continue;
    fldval none;
    none.setempty(kPicture, 0);
    row->putcval(1, static_cast<short>(column), none);
  }
}

int32_t iconCRB::updatePageCRB(const fldval* picture, int32_t pictureColumn, uchar alpha) {
  if (!canStart(true) || !picture) return 0;
  // Column 0 asks for the first free one. The column used is returned, or 0 when the picture was
  // not placed.
  if (pictureColumn == 0) pictureColumn = findNextPageXN();
  if (pictureColumn < 1 || pictureColumn > kMaxPages) return 0;
  lsttype* row = alpha ? mAlpha : mNormal;
  // Both rows are widened whichever one gets the picture, so a page's column number is valid in
  // the normal and the alpha row alike.
  if (!widen(mNormal, pictureColumn) || !widen(mAlpha, pictureColumn)) return 0;
  fldval copy;
  copy = *picture;
  row->putcval(1, static_cast<short>(pictureColumn), copy);
  return pictureColumn;
}

// Adds a page when insertNew is 1, giving its new id back in pageId, or else changes the page that
// pageId names. Either way the whole table is then saved.
int16_t iconCRB::insertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew,
                            uchar alpha) {
  if (!canStart(true)) return 0;
  int32_t line = 0, column = 0;
  if (insertNew == 1) {
    // A picture needs a free picture column: a table of 400 pages takes no
    // new page, and nothing is changed.
    if (picture && findNextPageXN() > kMaxPages) return 0;
    pageId = getNextPageID();
    if (mPages->insline(mPages->linecnt() + 1, nullptr, 0, line) != 0) return 0;
  } else {
    line = findPageXN(pageId, column);
    if (!line) return 0;
  }
  if (picture) {
    // A changed page passes its present column, so its picture is replaced in place; a new page
    // passes 0 and gets a free column.
    column = updatePageCRB(picture, column, alpha);
    if (column) putlong(mPages, line, kPageColumn, column);
  }
  if (insertNew) putlong(mPages, line, kPageId, pageId);
  // The flags come from the attached store, not from an argument, so they must be set there before
  // the call.
  putlong(mPages, line, kPageFlags, storeflags());
  if (name) {
    fldval v;
    v.setchar(*name, 0);
    mPages->putcval(line, kPageName, v);
  }
  return savetable();
}

// --- lists ---

void iconCRB::buildPageList(qlist& list, uchar sorted, int32_t kinds, uchar withCursors) {
  // The list is emptied even when there is no table, so the caller never sees old entries.
  list.empty();
  if (!canStart(false)) return;
  for (int32_t line = 1; line <= mPages->linecnt(); line++) {
    if (!iconlistrules::pagepasses(cellint(mPages, line, kPageFlags), kinds, withCursors)) continue;
    str255 name;
    fldval v;
    mPages->getcval(line, kPageName, kCharacter, 0, v);
    v.getchar(name, 0);
    iconlistrules::addpage(list, name, cellint(mPages, line, kPageId), sorted);
  }
}

void iconCRB::prepareForIconArray(qlist& list, int32_t kinds, int32_t pageId, short idColumn, short textColumn,
                                  uchar withText) {
  // Page 0 gives nothing, -1 gives the icons of all pages and other values those of one page.
  // Icons are added without emptying the list first.
  if (pageId == 0 || !canStart(false)) return;
  if (pageId != -1) {
    // Fetching brings in the page's flags for the test below, and also makes it the current page.
    if (fetchPage(pageId) != kIconFound) return;
    // One shared bit is enough to pass, and kinds 0 means no test.
    if (kinds != 0 && (storeflags() & kinds) == 0) return;
  }
  for (int32_t line = 1; line <= mIcons->linecnt(); line++) {
    if (pageId != -1 && cellint(mIcons, line, kIconPage) != pageId) continue;
    if (!iconlistrules::addicon(list, cellint(mIcons, line, kIconId), idColumn, textColumn, withText)) return;
  }
}

// --- the tables of the open libraries ---

void setupicons(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return;
  // Built before the lock is taken, because the constructor reads the library.
  auto made = std::make_unique<iconCRB>(lib);
  // Declared before the guard, so a replaced table is destroyed only after the registry is
  // unlocked.
  std::unique_ptr<iconCRB> old;
  std::lock_guard<std::mutex> hold(tables().lock);
  std::unique_ptr<iconCRB>& slot = tables().tables[lib];
  old = std::move(slot);
  slot = std::move(made);
}

void gAddIconTableNotifier(icontablenotifier notifier) { notifiers().push_back(notifier); }

int32_t gIconsClassNumber(tqappfile* lib) {
  int32_t number = 0;
  return findsystable(lib, iconsname(), number) == 0 ? number : 0;
}

// The registry keeps ownership; the pointer is good until the library's table is dropped or set up
// again.
iconCRB* gGetIconTable(tqappfile* lib) {
  std::lock_guard<std::mutex> hold(tables().lock);
  auto it = tables().tables.find(lib);
  return it == tables().tables.end() ? nullptr : it->second.get();
}

pagedZemraPic* gNewLibraryIconStore(tqappfile* lib) {
  iconCRB* table = gGetIconTable(lib);
  // The caller owns the new store. A library whose table is not loaded gives null, and none is
  // created for it here.
  return table && table->loaded() ? new pagedZemraPic(table) : nullptr;
}
