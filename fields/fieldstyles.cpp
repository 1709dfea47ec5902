// A library's field style table: its lists and counters, the stored form
// in #STYLES (the 24-byte system table header, then the counters and both
// lists with big-endian lengths), the older form in the library's
// miscellaneous values, and the table each open library keeps.

#include "fields/fieldstyles.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/stylesvc.h"
#include "fields/fldscale.h"
#include "fields/tqfmodstyles.h"
#include "library/appfile.h"
#include "library/systable.h"
#include "platform/gdihelpers.h"
#include "plugins/compmanager.h"

namespace {

constexpr const char* kStylesName = "#STYLES";
constexpr uchar kStylesKind = 4;
// The miscellaneous values of a library older than #STYLES.
constexpr short kOldStyles = 24, kOldNextStyle = 25, kOldPlatforms = 26, kOldNextPlatform = 27;

// The table's own numbers are kept with the high byte first, whatever the machine: the bytes 00 00
// 01 02 read as 258. putbig below is the exact reverse, so the two must change together.
uint32_t getbig(const uchar* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void putbig(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 24);
  p[1] = static_cast<uchar>(v >> 16);
  p[2] = static_cast<uchar>(v >> 8);
  p[3] = static_cast<uchar>(v);
}
// A header number of the block, turned when the block is in the other order.
uint32_t headernum(const std::vector<uchar>& b, int at, int width, bool turned) {
  // Not turned, the first byte is the lowest, so 34 12 gives 0x1234. Turned, the first byte is the
  // highest, and 12 34 gives the same number. The caller makes sure that at + width lies inside
  // the block.
  uint32_t v = 0;
  for (int i = 0; i < width; i++) {
    const int byte = turned ? width - 1 - i : i;
    v |= static_cast<uint32_t>(b[static_cast<size_t>(at + i)]) << (8 * byte);
  }
  return v;
}

bool addcolumns(qlist& list, std::initializer_list<finfotype> types) {
  // Columns go in behind those the list already has, so one call can start a list and a later one
  // can widen it. The first column that does not land at its expected place stops the work with
  // false, and those added before it stay.
  short col = list.colcnt();
  for (finfotype t : types) {
    ++col;
    if (list.addcol(col, t, nullptr) != col) return false;
  }
  return true;
}

finfotype coltype(ffttype type, int16_t subtype = 0, int32_t length = 0) {
  finfotype t;
  t.type = type;
  t.subtype = subtype;
  t.length = length;
  return t;
}

// A list from a stored form; null when the bytes do not read as one.
lsttype* fromstored(const uchar* bytes, int32_t n) {
  short err = 0;
  auto* list = new lsttype(nullptr, bytes, n, err, 0, nullptr);
  if (err == 0) return list;
  delete list;
  return nullptr;
}

// A list that was never made counts as length 0, which storedform writes as a zero length with no
// bytes after it.
int32_t storedlen(qlist& list) { return list.isvalid() ? list.getdisklen() : 0; }

// The tables of the open libraries.
struct registry {
  // Guards the map alone. Work on a table after it has been looked up runs without this lock.
  std::mutex lock;
  // The map owns the tables through pointers, so adding or dropping another library does not move
  // a table. A plain pointer got from here stays good until its own library is dropped.
  std::map<const tqappfile*, std::unique_ptr<STYfieldstyles>> tables;
};
registry& tables() {
  static registry* r = new registry;  // never freed: libraries may go in static destructors
  return *r;
}

// The table a library has; asking makes none.
STYfieldstyles* kept(const tqappfile* lib) {
  // The mutex is not recursive, so nothing that runs while it is held may come back to this lookup
  // or to gSTYgetStyleTable.
  std::lock_guard<std::mutex> hold(tables().lock);
  auto it = tables().tables.find(lib);
  return it == tables().tables.end() ? nullptr : it->second.get();
}

// The way in for code that knows the service interface instead of the table class. Load and save
// go through the functions that make a missing table. The other calls use kept, so asking about a
// library without a table gives null, 0 or false and leaves the registry as it was.
class fieldstyletables : public styletableservice {
 public:
  bool load(tqappfile* lib, bool writedefaults) override { return gSTYloadStyleTable(lib, writedefaults) != 0; }
  int16_t save(tqappfile* lib) override { return gSTYsaveStyleTable(lib); }
  int16_t saveifchanged(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->saveifchanged() : 0;
  }
  lsttype* styles(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->styles() : nullptr;
  }
  lsttype* platforms(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->platforms() : nullptr;
  }
  int16_t platform(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->platform() : 0;
  }
  bool setplatform(tqappfile* lib, int16_t platform) override {
    STYfieldstyles* t = kept(lib);
    // Setting a platform empties the whole style cache and applies the styles again to every bound
    // field and object, so a call that names the current platform is stopped here.
    if (t != nullptr && t->platform() != platform) t->setplatform(platform);
    return t != nullptr;
  }
  int32_t findplatform(tqappfile* lib, int32_t id, const strxxx* name, strxxx* found) override {
    STYfieldstyles* t = kept(lib);
    const int16_t line = t == nullptr ? 0 : name != nullptr ? t->findplatfrmlstln(*name) : t->findplatfrmlstln(id);
    if (line == 0) return 0;
    if (found != nullptr) t->name(line, 1, 0, *found);
    return t->platformid(line);
  }
  void platformname(tqappfile* lib, int32_t id, strxxx& name) override {
    name.clear();
    // Ids from kFirstAddedPlatform up are lines of the library's own platform list. Lower ids are
    // built in, and their names come from the resources and need no table. An added id that is not
    // found leaves the name empty.
    if (id >= STYfieldstyles::kFirstAddedPlatform) {
      findplatform(lib, id, nullptr, &name);
      return;
    }
    const std::string builtin = STYbuiltinPlatformName(static_cast<int16_t>(id));
    name = str255(builtin.c_str(), kCsetNative);
  }
  void drop(tqappfile* lib) override {
    // Declared before the lock guard, so it is destroyed after it: the table's destructor, which
    // goes through the live fields and objects, runs once the registry is unlocked.
    std::unique_ptr<STYfieldstyles> gone;
    std::lock_guard<std::mutex> hold(tables().lock);
    auto it = tables().tables.find(lib);
    if (it == tables().tables.end()) return;
    gone = std::move(it->second);
    tables().tables.erase(it);
  }
};

// The service is put in place while static objects are initialised, before any library can ask for
// it through this module. The service is a local static, so the pointer handed over stays good
// after the lambda returns.
const bool gInstalled = [] {
  static fieldstyletables service;
  setstyletableservice(&service);
  return true;
}();

}  // namespace

STYfieldstyles::~STYfieldstyles() {
  // The lists and cached values go first, then the fields and background objects still bound to
  // this library lose their binding. They keep the values they show at that moment, as
  // forgetfields gives nothing back.
  droplists();
  forgetfields();
}

void STYfieldstyles::droplists() {
  mStyles = qnil;
  mPlatforms = qnil;
  // The cache holds values of the styles that go.
  clearTheCache(0);
}

void STYfieldstyles::newlists(bool styles, bool platforms) {
  // Makes just the lists asked for, so readold can keep one that it read and start the other anew.
  // These are the first five columns of a style line: number, name, description, mask and the list
  // of platform lines. checkColumns then adds the rest.
  if (styles && mStyles.clear(listVariable) == 0)
    addcolumns(mStyles, {coltype(kInteger), coltype(kCharacter), coltype(kCharacter), coltype(kInteger),
                         coltype(kList)});
  if (platforms && mPlatforms.clear(listVariable) == 0)
    addcolumns(mPlatforms, {coltype(kInteger), coltype(kCharacter)});
  checkColumns();
}

void STYfieldstyles::putback(int32_t nextstyle, int32_t nextplatform, lsttype* styles, lsttype* platforms) {
  // The current lists and the cache go before the given ones come in, so no cached entry can
  // describe a style of the old table. Nothing is saved, and no field is told of the change.
  droplists();
  mStyles = styles;
  mPlatforms = platforms;
  mNextStyle = nextstyle;
  mNextPlatform = nextplatform;
}

void STYfieldstyles::initlstcols() {
  // Starts an empty table. Style numbers begin at 1 because 0 means no style throughout, and added
  // platforms begin behind the built-in ids.
  droplists();
  mNextStyle = 1;
  newlists(true, true);
  mNextPlatform = kFirstAddedPlatform;
}

void STYfieldstyles::checkColumns() {
  // Widens a table that has just the first columns. A table already widened has another column
  // count and passes untouched, so this can be called before any write to the later columns. They
  // become 6 for the field type, 7 and 8 for library and control, 9 for the custom property list
  // and 10 for the mark that this list holds ids.
  if (!mStyles.isvalid() || mStyles.colcnt() != kFirstColumns) return;
  addcolumns(mStyles, {coltype(kInteger), coltype(kCharacter, 0, finfotype::kMaxVarLength),
                       coltype(kCharacter, 0, finfotype::kMaxVarLength), coltype(kBinary, 255, 0x7FFFFFF0),
                       coltype(kInteger)});
}

bool STYfieldstyles::readstored() {
  std::vector<uchar> b;
  if (getsystable(mLib, str255(kStylesName, kCsetNative), b) != 0 || b.size() < fmtptr::kHeader) return false;
  const bool turned = (b[fmtptr::kKind] & fmtptr::kOtherOrder) != 0;
  const uint32_t start = headernum(b, fmtptr::kHeaderLen, 2, turned);
  const uint32_t payload = headernum(b, fmtptr::kRecordsLen, 4, turned);
  // The start is compared with the block's size before it is subtracted. The numbers are unsigned,
  // and a start beyond the end would otherwise wrap round to a huge remainder and let any payload
  // through.
  if (payload < kPayloadHead || start > b.size() || payload > b.size() - start) return false;
  const uchar* p = b.data() + start;
  // From p the payload holds the next style number at 0, the next platform number at 4, the length
  // l1 of the styles at 8 and the styles at 12. The length l2 of the platforms follows at 12 + l1
  // and the platforms at 16 + l1. With l1 = 100, l2 is read at 112 and the platforms at 116. l1
  // must be checked before l2 is read, since it decides where l2 stands.
  const uint32_t l1 = getbig(p + 8);
  if (l1 > payload - kPayloadHead) return false;
  const uint32_t l2 = getbig(p + 12 + l1);
  if (l2 > payload - kPayloadHead - l1) return false;
  // Both lists are built before the present ones are dropped, so a block that fails halfway leaves
  // the table as it was and load can try the older form.
  lsttype* styles = fromstored(p + 12, static_cast<int32_t>(l1));
  if (!styles) return false;
  lsttype* platforms = fromstored(p + 16 + l1, static_cast<int32_t>(l2));
  if (!platforms) {
    delete styles;
    return false;
  }
  droplists();
  mStyles = styles;
  mPlatforms = platforms;
  const int32_t next = static_cast<int32_t>(getbig(p));
  const int32_t nextplatform = static_cast<int32_t>(getbig(p + 4));
  // A counter stored as 0 was never set. It becomes the first valid number, as 0 would mean no
  // style or no platform.
  mNextStyle = next == 0 ? 1 : next;
  mNextPlatform = nextplatform == 0 ? kFirstAddedPlatform : nextplatform;
  return true;
}

bool STYfieldstyles::readold() {
  droplists();
  // A value that holds no list gives a new empty one.
  auto listof = [&](short item, qlist& into) {
    // The lambda reports whether the value held a list, so that newlists can make the missing ones
    // without emptying those that were read.
    fldval v;
    mLib->getmisc(item, v);
    lsttype* copy = v.gettype() == kList ? v.getlist(1, 1, 0) : nullptr;
    if (copy) into = copy;
    return copy != nullptr;
  };
  const bool platforms = listof(kOldPlatforms, mPlatforms);
  const bool styles = listof(kOldStyles, mStyles);
  newlists(!styles, !platforms);
  fldval v;
  mLib->getmisc(kOldNextStyle, v);
  mNextStyle = v.getlong();
  // Cleared between the two reads, so that the style counter cannot be taken for the platform
  // counter if the second read puts nothing in.
  v = qnil;
  mLib->getmisc(kOldNextPlatform, v);
  mNextPlatform = v.getlong();
  // The platform counter decides whether the library ever had a table: 0 means it had none, even
  // if lists were read. The false returned then keeps load from emptying miscellaneous values that
  // were never a table.
  if (mNextPlatform != 0) return true;
  initlstcols();  // the library never had a table
  return false;
}

bool STYfieldstyles::load(bool writedefaults) {
  if (!tqappfile::isvalid(mLib)) return false;
  // What is read counts as written: only a later change is written again
  // when the library closes (a table never stored stays so until then).
  if (readstored()) {
    // mStored is the picture of the table that saveifchanged compares with. If the form cannot be
    // built the picture is left empty, and an empty picture means nothing is written at close.
    if (!storedform(mStored)) mStored.clear();
    return true;
  }
  const bool old = readold();
  if (!storedform(mStored)) mStored.clear();
  // Without writedefaults the answer is false although the lists are ready for use. False here
  // means that the table is not in #STYLES, and the same goes for a failed save, after which the
  // older values stay in place.
  if (!writedefaults) return false;
  if (save() != 0) return false;
  if (old) {
    // The older form is emptied once the table is in #STYLES.
    fldval zero;
    zero.setlong(0);
    mLib->setmisc(kOldPlatforms, zero, 1);
    mLib->setmisc(kOldStyles, zero, 1);
  }
  return true;
}

bool STYfieldstyles::storedform(std::vector<uchar>& b) {
  // The lengths are taken first because the block is sized from them. With a 24-byte header, 16
  // bytes of numbers, 100 bytes of styles and 20 of platforms, the payload is 136 bytes and the
  // block 24 + 136 + 2 = 162.
  const int32_t l1 = storedlen(mStyles);
  const int32_t l2 = storedlen(mPlatforms);
  if (l1 < 0 || l2 < 0) return false;
  // Summed in 64 bits, as two large 32-bit lengths could overflow before the allocation is tried.
  const int64_t payload = int64_t{kPayloadHead} + l1 + l2;
  // Header, payload, then the one byte each of the method area and the
  // record data area.
  try {
    b.assign(static_cast<size_t>(fmtptr::kHeader + payload + 2), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  b[fmtptr::kKind] = kStylesKind;
  const uint16_t headerlen = fmtptr::kHeader;
  const uint32_t records = static_cast<uint32_t>(payload), one = 1;
  // The header's numbers go in as the machine holds them, unlike the payload's, which putbig
  // writes with the high byte first.
  std::memcpy(b.data() + fmtptr::kHeaderLen, &headerlen, 2);
  std::memcpy(b.data() + fmtptr::kRecordsLen, &records, 4);
  std::memcpy(b.data() + fmtptr::kDataLen, &one, 4);
  std::memcpy(b.data() + fmtptr::kMethodsLen, &one, 4);
  uchar* p = b.data() + fmtptr::kHeader;
  putbig(p, static_cast<uint32_t>(mNextStyle));
  putbig(p + 4, static_cast<uint32_t>(mNextPlatform));
  putbig(p + 8, static_cast<uint32_t>(l1));
  // An empty list writes no bytes, yet its length still goes in, so the second length stays at 12
  // + l1 where readstored looks for it.
  if (l1 > 0) mStyles.todisk(p + 12);
  putbig(p + 12 + l1, static_cast<uint32_t>(l2));
  if (l2 > 0) mPlatforms.todisk(p + 16 + l1);
  return true;
}

int16_t STYfieldstyles::save() {
  if (!tqappfile::isvalid(mLib)) return 1;
  std::vector<uchar> b;
  if (!storedform(b)) return kErrSysTableNoMemory;
  const int16_t err = putsystable(mLib, str255(kStylesName, kCsetNative), b.data(), static_cast<int32_t>(b.size()));
  // The picture changes just after a successful write. When the write fails, the old picture still
  // differs from the table, and saveifchanged tries again at the next call.
  if (err == 0) mStored = std::move(b);
  return err;
}

int16_t STYfieldstyles::saveifchanged() {
  // A table never read nor written holds nothing of the library's.
  if (!tqappfile::isvalid(mLib) || mStored.empty()) return 0;
  std::vector<uchar> b;
  // The whole form is built and compared byte by byte, so changes made without a save of their
  // own, such as those to custom properties, are found here without any flag to keep.
  if (!storedform(b)) return kErrSysTableNoMemory;
  return b == mStored ? 0 : save();
}

int32_t STYfieldstyles::findstyleln(int32_t number) {
  // Lines count from 1 and 0 means not found. A style's number stays with it while its line moves
  // when an earlier style is deleted, so what must last is kept by number and the line is looked
  // up when needed.
  if (!mStyles.isvalid()) return 0;
  for (int32_t line = 1; line <= mStyles.linecnt(); line++) {
    fldval v;
    mStyles.getcval(line, kColNumber, kInteger, 0, v);
    if (v.getlong() == number) return line;
  }
  return 0;
}

uchar STYfieldstyles::addstyle(const strxxx& name, int32_t& line, uchar save) {
  if (!mStyles.isvalid() && mStyles.clear(listVariable) != 0) return 0;
  // The counter is moved past any number already in the list, and once more after use. A deleted
  // style's number is therefore not handed out again by later calls, and a field still naming it
  // cannot meet a different style.
  if (mNextStyle == 0) mNextStyle = 1;
  while (findstyleln(mNextStyle) != 0) mNextStyle++;
  // The new line goes to the end, so the lines of the other styles, and with them their cache
  // entries, stay where they are.
  line = mStyles.insline(mStyles.linecnt() + 1, nullptr, 0);
  if (line <= 0) {
    line = 0;
    return 0;
  }
  fldval v;
  v.setchar(name, 0);
  mStyles.putcval(line, kColName, v);
  v.setlong(mNextStyle);
  mStyles.putcval(line, kColNumber, v);
  mNextStyle++;
  if (save) this->save();
  return 1;
}

// Looks up without making a table, for callers to whom a library without one simply has no styles.
STYfieldstyles* gSTYfindStyleTable(const tqappfile* lib) { return lib ? kept(lib) : nullptr; }

STYfieldstyles* gSTYgetStyleTable(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return nullptr;
  // Lookup and creation happen under one lock, so two callers cannot make two tables for one
  // library. The registry keeps ownership: callers must not delete the pointer or use it after the
  // library is dropped.
  std::lock_guard<std::mutex> hold(tables().lock);
  std::unique_ptr<STYfieldstyles>& t = tables().tables[lib];
  if (!t) t = std::make_unique<STYfieldstyles>(lib);
  return t.get();
}

uchar gSTYloadStyleTable(tqappfile* lib, bool writedefaults) {
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  return t && t->load(writedefaults) ? 1 : 0;
}

int16_t gSTYsaveStyleTable(tqappfile* lib) {
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  return t ? t->save() : 1;
}

// --- finding styles ---

namespace {

int32_t cellint(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

void celltext(lsttype* list, int32_t line, short col, strxxx& text) {
  fldval v;
  list->getcval(line, col, kCharacter, 0, v);
  text.clear();
  v.getchar(text, 0);
}

// The type alone is not enough, since a cell of list type may be null. Callers use this before
// they take a list out of a cell.
bool holdslist(fldval* v) { return v && v->gettype() == kList && v->getkind() > fvNull; }

// The font record of a font name: its number in the font table.
void setfontname(qfnt& font, const strxxx& name) {
  // An empty name gives font 0 without asking the font table.
  font.font = name.empty() ? 0 : xFONTgetFontNumber(std::string(name.view()));
  font.flags = 0;
}

constexpr int32_t kResNoStyle = 19504;

}  // namespace

int32_t STYfieldstyles::findstyleln(const strxxx& name) {
  if (!mStyles.isvalid()) return 0;
  str255 each;
  for (int32_t line = 1; line <= mStyles.linecnt(); line++) {
    celltext(mStyles.getlist(), line, kColName, each);
    // Of styles with equal names the first line wins, and a lookup by name cannot reach the later
    // ones.
    if (each.compare(name) == 0) return line;
  }
  return 0;
}

int32_t STYfieldstyles::getStyleID(const strxxx& name) {
  const int32_t line = findstyleln(name);
  return line ? getstylehead(line, kColNumber) : 0;
}

uchar STYfieldstyles::getStyleName(int32_t number, strxxx& name) {
  name.clear();
  const int32_t line = number ? findstyleln(number) : 0;
  return line ? getstylehead(line, kColName, name) : 0;
}

int32_t STYfieldstyles::getstylehead(int32_t line, short column) {
  // 0 is returned both for a line out of range and for a stored 0, so a caller that must tell them
  // apart checks the line itself.
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return 0;
  return cellint(mStyles.getlist(), line, column);
}

uchar STYfieldstyles::getstylehead(int32_t line, short column, strxxx& text) {
  text.clear();
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return 0;
  celltext(mStyles.getlist(), line, column, text);
  return 1;
}

uchar STYfieldstyles::name(int32_t line, uchar get, uchar ofStyle, strxxx& text) {
  // One method reads or renames, in either list. With get set, text is filled, and cleared when
  // there is no such line. Without it, text is the new name, and an empty one is refused.
  qlist& list = ofStyle ? mStyles : mPlatforms;
  if (!list.isvalid() || line < 1 || line > list.linecnt()) {
    if (get) text.clear();
    return 0;
  }
  if (get) {
    celltext(list.getlist(), line, kColName, text);
    return 1;
  }
  str80 newname;
  newname.assign(text);
  if (ofStyle) stripblank(newname, 1, 1);
  if (newname.empty()) return 0;
  fldval v;
  v.setchar(newname, 0);
  list.putcval(line, kColName, v);
  if (!ofStyle) {
    // The styles' lines of the platform carry its name too.
    const int16_t id = static_cast<int16_t>(cellint(mPlatforms.getlist(), line, 1));
    for (int32_t s = 1; mStyles.isvalid() && s <= mStyles.linecnt(); s++) {
      // Looked up for reading first, so that a style without values for this platform is not
      // opened for editing and no platform list is made for it.
      if (!findplatformln(platformlines(s, false), id)) continue;
      lsttype* lines = platformlines(s, true);
      if (const int16_t at = findplatformln(lines, id)) lines->putcval(at, kPlatName, v);
    }
  }
  save();
  styleChanged(0, 1, 0, 1);
  return 1;
}

// --- changing styles ---

uchar STYfieldstyles::delstyle(int32_t number) {
  // The line must be found before the list changes. The cache then drops the same line, so that
  // its entries stay in step with the list, and the fields are told last by number, as the line no
  // longer exists.
  const int32_t line = number ? findstyleln(number) : 0;
  if (!line) return 0;
  mStyles.delline(line);
  deleteFromCache(line);
  save();
  styleChanged(number, 1, 1, 1);
  return 1;
}

uchar STYfieldstyles::delstyle(const strxxx& name) {
  const int32_t number = getStyleID(name);
  return number ? delstyle(number) : 0;
}

lsttype* STYfieldstyles::platformlines(int32_t line, bool editing) {
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return nullptr;
  fldval* v = nullptr;
  // The pointer leads into the table's own cell. With editing set, the cell is fetched for
  // writing, and a list missing there is made below. Without it, a missing list gives null, which
  // findplatformln takes as no line.
  mStyles.getcvalp(line, kColPlatforms, v, editing ? 1 : 0);
  if (!v) return nullptr;
  if (holdslist(v)) return v->getlist(0, 1, 0);
  if (!editing) return nullptr;
  qlist made;
  if (made.clear(listVariable) != 0) return nullptr;
  // The fourteen columns of a platform line: the id in 1, the font name in 2, the platform's name
  // in 6, the row of custom values in 14, and the numeric properties in the others. copyStyle and
  // gGetStyleTable go by these places.
  if (!addcolumns(made, {coltype(kInteger), coltype(kCharacter), coltype(kInteger), coltype(kInteger),
                         coltype(kInteger), coltype(kCharacter), coltype(kInteger), coltype(kInteger),
                         coltype(kInteger), coltype(kInteger), coltype(kInteger), coltype(kInteger),
                         coltype(kInteger), coltype(kList)}))
    return nullptr;
  v->setlist(made.getlist(), 1, 0);  // the line's value owns it now
  return v->getlist(0, 1, 0);
}

int16_t STYfieldstyles::findplatformln(lsttype* lines, int16_t id) {
  if (!lines) return 0;
  // Id 0 stands for the current platform here. getplatformln differs: it refuses 0, because it may
  // add a line and needs a real id to put there.
  if (id == 0) id = mPlatform;
  for (int32_t line = 1; line <= lines->linecnt(); line++)
    if (cellint(lines, line, kPlatId) == id) return static_cast<int16_t>(line);
  return 0;
}

int16_t STYfieldstyles::getplatformln(int32_t line, int16_t id, lsttype*& lines, uchar editing) {
  (void)editing;  // the line is fetched for editing either way
  lines = nullptr;
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt() || id <= 0) return 0;
  lines = platformlines(line, true);
  if (!lines) return 0;
  // A line already there is used; otherwise one is added at the end with its id. Calling this can
  // therefore change the table even if the caller writes nothing after it.
  if (const int16_t at = findplatformln(lines, id)) return at;
  int32_t at = 0;
  if (lines->insline(lines->linecnt() + 1, nullptr, 0, at) != 0) return 0;
  fldval v;
  v.setlong(id);
  lines->putcval(at, kPlatId, v);
  // An added platform's id has meaning in this library alone, so its name goes into the line too.
  // copyStyleInfo later uses the name to find the matching id in another library.
  if (id >= kFirstAddedPlatform) {
    if (const int16_t p = findplatfrmlstln(id)) {
      str80 name;
      celltext(mPlatforms.getlist(), p, kColName, name);
      v.setchar(name, 0);
      lines->putcval(at, kPlatName, v);
    }
  }
  return static_cast<int16_t>(at);
}

bool STYfieldstyles::setcolumn(int32_t line, int16_t platform, short column, fldval& value, uchar& ok) {
  lsttype* lines = nullptr;
  const int16_t at = getplatformln(line, platform, lines, 1);
  // Two answers are given: ok says that the platform's line is there, and the return value says
  // whether the stored value differs from the new one. Column 1 is refused, as it holds the id
  // that the line is found by.
  ok = at != 0;
  if (!ok || column < 2 || column > kPlatColumns) return false;
  bool changed;
  // Compared as text or as a number by the type of the new value, and before the write, as the old
  // value is gone afterwards.
  if (value.gettype() == kCharacter) {
    str255 old, now;
    celltext(lines, at, column, old);
    value.getchar(now, 0);
    changed = old.compare(now) != 0;
  } else {
    changed = cellint(lines, at, column) != value.getlong();
  }
  lines->putcval(at, column, value);
  return changed;
}

uchar STYfieldstyles::setstyleattr(int32_t line, int16_t platform, short column, int32_t value) {
  fldval v;
  v.setlong(value);
  uchar ok = 0;
  // A value equal to the stored one skips both the write to the library and the refresh of the
  // fields, while ok still reports success.
  if (setcolumn(line, platform, column, v, ok)) {
    save();
    styleChanged(getstylehead(line, kColNumber), 1, 0, 1);
  }
  return ok;
}

uchar STYfieldstyles::setstyleattr(int32_t line, int16_t platform, short column, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  uchar ok = 0;
  if (setcolumn(line, platform, column, v, ok)) {
    save();
    styleChanged(getstylehead(line, kColNumber), 1, 0, 1);
  }
  return ok;
}

uchar STYfieldstyles::getstyleattr(int32_t line, int16_t platform, short column, fldval& value) {
  // Set to null first, so that every way out leaves a defined value. A return of 1 means that the
  // line and column exist, and the value may still be null.
  value.setnull(kCharacter, 0);
  lsttype* lines = platformlines(line, false);
  const int16_t at = findplatformln(lines, platform);
  if (at == 0 || column < kPlatId || column > kPlatColumns) return 0;
  fldval* cell = nullptr;
  lines->getcvalp(at, column, cell, 0);
  if (cell) {
    value = *cell;
    value.makemine1();
  }
  return 1;
}

uchar STYfieldstyles::setstylemask(int32_t line, uint32_t bits, bool on) {
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return 0;
  const auto mask = static_cast<uint32_t>(getstylehead(line, kColMask));
  // Turns bits on or off and leaves the others. From mask 5, bits 2 on gives 7, and bits 4 off
  // gives 1. A mask that does not change counts as success and causes no save.
  const uint32_t now = on ? mask | bits : mask & ~bits;
  if (now == mask) return 1;
  fldval v;
  v.setlong(static_cast<int32_t>(now));
  mStyles.putcval(line, kColMask, v);
  save();
  styleChanged(getstylehead(line, kColNumber), 1, 0, 1);
  return 1;
}

// --- platforms ---

std::string STYbuiltinPlatformName(int16_t id) {
  // The constants that name the built-in platforms (value: the id - 1).
  constexpr int32_t kResPlatformConstants = 31650, kPlatformConstantCount = 5;
  for (int32_t n = 0; n < kPlatformConstantCount; n++) {
    // A constant's text: [group~]name:value:...
    str255 text;
    // The group and its tilde are cut off, then the name runs to the first colon and the value
    // follows it. A text such as g~abc:2:x gives the name abc and the value 2, which is the
    // platform with id 3.
    rstr(kResPlatformConstants + n, text);
    std::string t(text.view());
    const size_t tilde = t.find('~');
    if (tilde != std::string::npos) t = t.substr(tilde + 1);
    const size_t colon = t.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = t.substr(0, colon);
    const std::string rest = t.substr(colon + 1);
    // The first character must be a digit, because atoi gives 0 for other text and 0 would match
    // id 1. When no constant fits, the id itself is returned as text.
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9' && std::atoi(rest.c_str()) == id - 1) return name;
  }
  return std::to_string(id);
}

int16_t gGetPlatformId(uchar letter) {
  switch (letter) {
    // Two letters lead to platform 1. A letter not listed gives 0, which gGetStyleTable takes as
    // no platform and then leaves its result alone.
    case 'W': case 'N': return 1;
    case 'M': return 2;
    case 'U': return 3;
    case 'X': return 4;
    default: return 0;
  }
}

int16_t STYfieldstyles::findplatfrmlstln(int32_t id) {
  for (int32_t line = 1; mPlatforms.isvalid() && line <= mPlatforms.linecnt(); line++)
    if (cellint(mPlatforms.getlist(), line, 1) == id) return static_cast<int16_t>(line);
  return 0;
}

int32_t STYfieldstyles::platformid(int32_t line) {
  return mPlatforms.isvalid() && line >= 1 && line <= mPlatforms.linecnt() ? cellint(mPlatforms.getlist(), line, 1) : 0;
}

int16_t STYfieldstyles::findplatfrmlstln(const strxxx& name) {
  str255 each;
  for (int32_t line = 1; mPlatforms.isvalid() && line <= mPlatforms.linecnt(); line++) {
    celltext(mPlatforms.getlist(), line, kColName, each);
    if (each.compare(name) == 0) return static_cast<int16_t>(line);
  }
  return 0;
}

uchar STYfieldstyles::addplatform(const strxxx& name, int32_t& line) {
  line = 0;
  if (!mPlatforms.isvalid()) newlists(false, true);
  // Like the style counter, this one is moved past ids in use and raised again after the insert,
  // so the id of a deleted platform does not pass to a new one while style lines may still carry
  // it.
  if (mNextPlatform == 0) mNextPlatform = kFirstAddedPlatform;
  while (findplatfrmlstln(mNextPlatform) != 0) mNextPlatform++;
  // In an empty list the counter may have been read below the added range. It is raised there, so
  // that the first added platform does not take a built-in id.
  if (mPlatforms.linecnt() == 0 && mNextPlatform < kFirstAddedPlatform) mNextPlatform = kFirstAddedPlatform;
  const int32_t at = mPlatforms.insline(mPlatforms.linecnt() + 1, nullptr, 0);
  if (at <= 0) return 0;
  fldval v;
  v.setchar(name, 0);
  mPlatforms.putcval(at, kColName, v);
  v.setlong(mNextPlatform);
  mPlatforms.putcval(at, 1, v);
  mNextPlatform++;
  line = at;
  save();
  return 1;
}

uchar STYfieldstyles::delplatform(int32_t id) {
  const int16_t line = findplatfrmlstln(id);
  if (!line) return 0;
  // Just the platform's line in this list goes. The lines that styles hold for the id are left in
  // place.
  mPlatforms.delline(line);
  save();
  return 1;
}

uchar STYfieldstyles::delplatform(const strxxx& name) {
  const int16_t line = findplatfrmlstln(name);
  return line ? delplatform(cellint(mPlatforms.getlist(), line, 1)) : 0;
}

void STYfieldstyles::setplatform(int16_t platform) {
  // The new platform must be set before styleChanged runs, as that empties the cache and the
  // fields then read their styles again for whatever platform stands here.
  mPlatform = platform;
  styleChanged(0, 1, 0, 1);
}

// --- the style cache ---

STYstyleProps* STYfieldstyles::getPropsPtrFromCache(int32_t& index, int32_t number) {
  // Entry n belongs to the style on line n, and entry 0 is the blank one for no style. The index
  // comes in as a hint and goes out as the place found. The pointer leads into a vector that a
  // later lookup may enlarge, so it must not be kept across one that can grow the cache.
  if (index < 0) index = 0;
  // Grows in steps of 16: index 15 needs 16 entries, and index 16 gives (16 / 16 + 1) * 16 = 32.
  if (static_cast<size_t>(index) >= mCache.size()) mCache.resize(static_cast<size_t>((index / 16 + 1) * 16));
  mCache[static_cast<size_t>(index)].index = index;
  // Number 0 asks for the entry at the index as it stands, filled or not. getplatinfo calls it
  // this way, which is why filling an entry does not lead back into the search below.
  if (number == 0) return &mCache[static_cast<size_t>(index)];
  // The quick path for a bound field, whose hint is still right. A hint made stale by a deleted
  // style fails the comparison, and the search finds the entry where it has moved to.
  if (index != 0 && mCache[static_cast<size_t>(index)].number == number) return &mCache[static_cast<size_t>(index)];
  for (size_t i = 1; i < mCache.size(); i++) {
    if (mCache[i].number == number) {
      index = static_cast<int32_t>(i);
      return &mCache[i];
    }
  }
  // Not cached yet: the entry of the style's line is filled, and the hint
  // names it (0 when the style has nothing for this platform), so that the
  // next lookup finds it at once.
  STYstyleProps* entry = nullptr;
  getplatinfo(findstyleln(number), entry);
  // A style without values for the platform comes back with number 0, so the comparison fails and
  // the hint returns to the blank entry.
  index = entry != nullptr && entry->number == number ? entry->index : 0;
  return entry;
}

void STYfieldstyles::getplatinfo(int32_t line, STYstyleProps*& entry) {
  int32_t index = 0;
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) {
    // A line out of range gives entry 0, so callers get a pointer in any case and test the entry's
    // number or platform to see if it holds values.
    entry = getPropsPtrFromCache(index, 0);
    return;
  }
  lsttype* lines = platformlines(line, false);
  int16_t at = findplatformln(lines, mPlatform);
  // On kMacPlatform a style without a line of its own takes the values of platform 2.
  if (!at && mPlatform == kMacPlatform) at = findplatformln(lines, 2);
  index = line;
  entry = getPropsPtrFromCache(index, 0);
  if (!at) {
    // Both are zeroed, so that values left from another platform are not taken for this one: some
    // callers test the platform, others the number.
    entry->platform = 0;
    entry->number = 0;
    return;
  }
  // An entry already filled for the current platform is used as it is. Code that changes stored
  // values must therefore clear the entry, as styleChanged does, or bring it up to date itself, as
  // setCustomProp does.
  if (entry->platform == mPlatform) return;
  const uint32_t mask = static_cast<uint32_t>(getstylehead(line, kColMask));
  entry->platform = static_cast<int16_t>(cellint(lines, at, kPlatId));
  // Bit n of the mask belongs to column kPropColumns[n]: has(4) asks for bit 16, the text colour.
  // A property whose bit is off is not written here, so an entry's value means something just
  // where its mask has the bit.
  auto has = [&](int bit) { return (mask & (1u << bit)) != 0; };
  auto value = [&](int bit) { return cellint(lines, at, kPropColumns[bit]); };
  if (has(0)) {
    str255 font;
    celltext(lines, at, kPlatFont, font);
    setfontname(entry->font, font);
  }
  if (has(1)) entry->font.size = static_cast<int16_t>(value(1));
  if (has(2)) entry->fontstyle = static_cast<uchar>(value(2));
  if (has(3)) entry->justification = value(3);
  if (has(4)) entry->textcolour = static_cast<uint32_t>(value(4));
  if (has(5)) entry->forecolour = static_cast<uint32_t>(value(5));
  if (has(6)) entry->backcolour = static_cast<uint32_t>(value(6));
  if (has(7)) entry->pattern = static_cast<uint16_t>(value(7));
  if (has(8)) entry->backvalue = value(8);
  if (has(9)) entry->bordercolour = static_cast<uint32_t>(value(9));
  if (has(10)) entry->borderstyle = value(10);
  // The custom property list, and the platform's values of it.
  entry->custom = getcustomlistlines(line);
  entry->customvalues.reset();
  if (!entry->custom.empty()) {
    fldval* values = nullptr;
    lines->getcvalp(at, kPlatCustom, values, 0);
    // The entry owns its own copy of the row, so its values do not follow later edits of the
    // table's row.
    if (holdslist(values)) entry->customvalues.reset(values->getlist(1, 1, 0));
  }
  entry->mask = mask;
  entry->number = getstylehead(line, kColNumber);
}

void STYfieldstyles::clearTheCache(int32_t line) {
  if (line == 0) {
    // The entries are blanked in place and the vector keeps its size. Pointers to them stay valid
    // but now show an empty entry.
    for (STYstyleProps& e : mCache) e = STYstyleProps();
    return;
  }
  if (line > 0 && static_cast<size_t>(line) < mCache.size()) mCache[static_cast<size_t>(line)] = STYstyleProps();
}

void STYfieldstyles::deleteFromCache(int32_t line) {
  if (line <= 0 || static_cast<size_t>(line) >= mCache.size()) return;
  mCache.erase(mCache.begin() + line);
  mCache.emplace_back();
  // Each entry again stands at its style's line.
  for (size_t i = static_cast<size_t>(line); i < mCache.size(); i++)
    if (mCache[i].index) mCache[i].index = static_cast<int32_t>(i);
}

void STYfieldstyles::styleChanged(int32_t style, uchar isNumber, uchar deleted, uchar clearCache) {
  // The style is given by number or, with isNumber 0, by line. Fields hold numbers, so a line is
  // turned into its number here. 0 stands for all styles.
  const int32_t number = style == 0 || isNumber ? style : getstylehead(style, kColNumber);
  // Cleared before the fields are told, or they would apply the old values again. After a deletion
  // it is skipped, as the caller has already taken the entry out. With clearCache 0 the caller has
  // put the new values into the entry itself.
  if (!deleted && clearCache) clearTheCache(number == 0 ? 0 : findstyleln(number));
  reloadStyle(number, deleted);
  // The library's style editor shows every style anew when all changed;
  // the inspector shows what may be a style's values anew.
  if (number == 0)
    if (tqfModStyles* editor = tqfModStyles::find(mLib)) editor->stylesChanged();
  idetools().inspectorupdateall();
}

STYstyleProps* STYfieldstyles::getStyleProps(const strxxx* name, int32_t number) {
  // A name, when given, decides over the number. Null means that there is no such style; a style
  // without values for the platform gives an entry whose number is 0.
  const int32_t line = name ? findstyleln(*name) : number ? findstyleln(number) : 0;
  if (!line) return nullptr;
  STYstyleProps* entry = nullptr;
  getplatinfo(line, entry);
  return entry;
}

uchar STYfieldstyles::getStyle(int32_t number, int32_t line, GDItextSpecStruct* spec, uchar withJustification) {
  // A line, when given, saves the search by number.
  if (line == 0) line = number ? findstyleln(number) : 0;
  if (line == 0 || !spec) return 0;
  STYstyleProps* entry = nullptr;
  getplatinfo(line, entry);
  if (!entry || entry->platform == 0) return 0;
  // Just what the style gives is written, so the caller fills spec with its own settings first and
  // they stay wherever a mask bit is off. Justification needs both its bit and the caller's
  // consent.
  if (entry->mask & kPropFont) {
    spec->font.font = entry->font.font;
    spec->font.flags = entry->font.flags;
  }
  // The size is the library's, scaled for its resolution setting.
  if (entry->mask & kPropSize)
    spec->font.size = static_cast<int16_t>(
        tqappfile::isvalid(mLib) ? GDIscale(entry->font.size, FLDresolutionWord(mLib)) : entry->font.size);
  if (entry->mask & kPropStyle) spec->style = entry->fontstyle;
  if ((entry->mask & kPropJust) && withJustification) spec->justification = entry->justification;
  if (entry->mask & kPropTextColour) spec->colour = entry->textcolour;
  return 1;
}

// --- field types and lists ---

uchar STYfieldstyles::getStyleFldType(int32_t line, int32_t& type, strxxx* library, strxxx* control) {
  // The type is stored one higher, so that the 0 of an empty cell can mean none: field type 0 is
  // kept as 1 and type 3 as 4. A table without the column has no typed styles.
  const int32_t stored = mStyles.colcnt() >= kColFieldType ? getstylehead(line, kColFieldType) : 0;
  type = stored == 0 ? kNoFieldType : stored - 1;
  if (library) getstylehead(line, kColLibrary, *library);
  if (control) getstylehead(line, kColControl, *control);
  if (mStyles.colcnt() < kColControl) {
    if (library) library->clear();
    if (control) control->clear();
  }
  return type != kNoFieldType ? 1 : 0;
}

uchar STYfieldstyles::isStyleOfFldType(int32_t line, int32_t type, const strxxx& library, const strxxx& control) {
  int32_t own = 0;
  str255 lib, ctl;
  getStyleFldType(line, own, &lib, &ctl);
  if (own != type) return 0;
  // Library and control names count for component fields alone. For other types, an equal type is
  // enough.
  if (type == kComponentField && (lib.compare(library) != 0 || ctl.compare(control) != 0)) return 0;
  return 1;
}

void STYfieldstyles::buildStyleList(qlist& list, int16_t type, const strxxx& library, const strxxx& control) {
  str255 text;
  // The first line is the text for no style, so a style's place in this list is not its line in
  // the table.
  rstr(kResNoStyle, text);
  list.insline(list.linecnt() + 1, &text, 0);
  for (int32_t line = 1; mStyles.isvalid() && line <= mStyles.linecnt(); line++) {
    STYstyleProps* entry = nullptr;
    getplatinfo(line, entry);
    if (entry->platform == 0) continue;
    // A style with custom properties suits one field type and is offered to that type alone. A
    // style with just built-in properties is offered to all.
    if ((entry->mask & kPropCustom) && !isStyleOfFldType(line, type, library, control)) continue;
    getstylehead(line, kColName, text);
    list.insline(list.linecnt() + 1, &text, 0);
  }
}

void STYfieldstyles::stylelist(STYfieldstyles* table, int16_t type, fldval& result, const strxxx& library,
                               const strxxx& control) {
  if (table == nullptr) {
    result.setempty(kList, 0);
    return;
  }
  qlist names;
  if (!attnums::newnamelist(names, result)) return;
  table->buildStyleList(names, type, library, control);
  result.setlist(names.getlist(), 1, 0);
}

// --- copies between tables ---

void STYfieldstyles::copyStyleInfo(lsttype* row, int32_t line, uchar save) {
  if (!row || !mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return;
  // The target needs the later columns before they are written. The source row may still lack
  // them, and those are then passed over and keep the target's values.
  checkColumns();
  const short have = row->colcnt();
  // Number and name are not in this list: the target style keeps its identity and takes over the
  // contents. The platform lines follow separately, as their ids need translating.
  for (short col : {kColDesc, kColMask, kColFieldType, kColLibrary, kColControl, kColCustom, kColIds}) {
    if (col > have) continue;
    fldval* v = nullptr;
    row->getcvalp(1, col, v, 0);
    if (!v) continue;
    fldval copy;
    copy = *v;
    mStyles.putcval(line, col, copy);
  }
  fldval* from = nullptr;
  if (have >= kColPlatforms) row->getcvalp(1, kColPlatforms, from, 0);
  lsttype* copied = holdslist(from) ? from->getlist(1, 1, 0) : nullptr;
  if (copied) {
    // Added platforms are matched by name: this table's id for the name,
    // the platform added here when this table has none of it.
    for (int32_t p = 1; p <= copied->linecnt(); p++) {
      // Built-in ids mean the same in every library and stay as they are. Just the ids of added
      // platforms differ between libraries.
      if (cellint(copied, p, kPlatId) < kFirstAddedPlatform) continue;
      str80 pname;
      celltext(copied, p, kPlatName, pname);
      if (pname.empty()) continue;
      int16_t at = findplatfrmlstln(pname);
      if (!at) {
        int32_t added = 0;
        if (!addplatform(pname, added)) continue;
        at = static_cast<int16_t>(added);
      }
      fldval id;
      // The copied line takes this table's id. The change is made in the copy, so the source
      // library's lines keep theirs.
      id.setlong(cellint(mPlatforms.getlist(), at, 1));
      copied->putcval(p, kPlatId, id);
    }
    fldval lv;
    lv.setlist(copied, 1, 0);
    mStyles.putcval(line, kColPlatforms, lv);
  }
  if (save) this->save();
}

lsttype* STYfieldstyles::styleline(int32_t line) {
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return nullptr;
  checkColumns();
  short err = 0;
  // Copies the whole list and then strips it to one line, which keeps the column types. The caller
  // owns the result.
  std::unique_ptr<lsttype> row(new (std::nothrow) lsttype(mStyles.getlist(), err));
  if (!row || err) return nullptr;
  for (int32_t l = row->linecnt(); l > line; l--) row->delline(l);
  for (int32_t l = line - 1; l >= 1; l--) row->delline(l);
  return row.release();
}

uchar STYfieldstyles::copyStyle(STYfieldstyles* from, int32_t fromNumber, STYfieldstyles* to, int32_t toNumber,
                                int16_t fromPlatform, int16_t toPlatform) {
  if (from == to && fromNumber == toNumber && fromPlatform == toPlatform) return 1;
  const int32_t fromLine = from ? from->findstyleln(fromNumber) : 0;
  const int32_t toLine = to ? to->findstyleln(toNumber) : 0;
  if (!fromLine || !toLine) return 0;
  // With both platforms given, just the values of one platform line are copied into another. If
  // either is 0, the whole style is copied, with all its platforms.
  if (fromPlatform && toPlatform) {
    lsttype* source = from->platformlines(fromLine, false);
    const int16_t sourceAt = from->findplatformln(source, fromPlatform);
    std::unique_ptr<lsttype> values;
    if (sourceAt) {
      // Copied out first: source and destination may be one list.
      short err = 0;
      values.reset(new lsttype(source, err));
      if (err) return 0;
    }
    lsttype* dest = to->platformlines(toLine, true);
    const int16_t destAt = to->findplatformln(dest, toPlatform);
    // A target style without a line for the platform takes no values, and the answer is still 1.
    if (!destAt) return 1;
    // Starts at column 2, so that the target line keeps its id. When the source has no line for
    // its platform, each column is emptied with its own type, and the target ends up without
    // values too.
    for (short col = 2; col <= kPlatColumns && col <= dest->colcnt(); col++) {
      fldval* v = nullptr;
      if (values) values->getcvalp(sourceAt, col, v, 0);
      fldval copy;
      if (v) {
        copy = *v;
      } else {
        finfotype t;
        dest->getctyp(col, t);
        copy.setempty(static_cast<ffttype>(t.type), 0);
      }
      dest->putcval(destAt, col, copy);
    }
    return 1;
  }
  // The source line copied out first: both styles may be in one table.
  std::unique_ptr<lsttype> row(from->styleline(fromLine));
  if (!row) return 0;
  to->copyStyleInfo(row.get(), toLine, 1);
  to->styleChanged(toNumber, 1, 0, 1);
  return 1;
}

int32_t STYfieldstyles::mapStyle(int32_t number, tqappfile* target, tqappfile* source) {
  // Style numbers belong to one library. Within one library the number needs no mapping, and 0
  // stays no style.
  if (number == 0 || target == source) return number;
  STYfieldstyles* there = gSTYgetStyleTable(target);
  STYfieldstyles* here = gSTYgetStyleTable(source);
  if (!there || !here) return 0;
  str80 inTarget, inSource;
  there->getStyleName(number, inTarget);
  here->getStyleName(number, inSource);
  // The names decide. If number 5 is called Title in both libraries, 5 is kept. If 5 is Body in
  // the target, the target's number for Title is returned, or 0 when it has none.
  if (inTarget.compare(inSource) == 0) return number;
  return there->getStyleID(inSource);
}

void gGetStyleTable(tqappfile* lib, uchar letter, fldval* result) {
  const int16_t platform = gGetPlatformId(letter);
  STYfieldstyles* t = platform ? gSTYgetStyleTable(lib) : nullptr;
  if (!t || !result || !t->styles()) return;
  short err = 0;
  // Works on a copy of the table, as each line's list of platform lines is replaced below by one
  // row of values.
  auto* copy = new lsttype(t->styles(), err);
  if (err) {
    delete copy;
    return;
  }
  // The row's columns: those of a platform line but its name.
  constexpr short kRowColumns[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
  for (int32_t line = 1; line <= copy->linecnt(); line++) {
    fldval* lv = nullptr;
    copy->getcvalp(line, STYfieldstyles::kColPlatforms, lv, 0);
    lsttype* lines = holdslist(lv) ? lv->getlist(0, 1, 0) : nullptr;
    int32_t at = 0;
    for (int32_t p = 1; lines && p <= lines->linecnt() && !at; p++)
      if (cellint(lines, p, STYfieldstyles::kPlatId) == platform) at = p;
    qlist row;
    if (row.clear(listVariable) != 0) continue;
    for (short col : kRowColumns) {
      finfotype type = coltype(kInteger);
      if (lines) lines->getctyp(col, type);
      addcolumns(row, {type});
    }
    row.insline(1, nullptr, 0);
    // The row closes the gap left by the name in column 6: column 5 stays 5, and column 7 becomes
    // 6. A style without a line for the platform keeps an empty row of the same width.
    for (short i = 0; at && i < static_cast<short>(std::size(kRowColumns)); i++) {
      fldval* v = nullptr;
      lines->getcvalp(at, kRowColumns[i], v, 0);
      if (!v) continue;
      fldval cell;
      cell = *v;
      row.putcval(1, static_cast<short>(i + 1), cell);
    }
    fldval rv;
    rv.setlist(row.getlist(), 1, 1);
    copy->putcval(line, STYfieldstyles::kColPlatforms, rv);
  }
  result->setlist(copy, 1, 0);
}

// --- custom properties ---

namespace {

// The attributes of a style's own properties (and of its list of them):
// none of them can be a custom property.
constexpr int16_t kStyleAttrs[] = {1, 894, 466, 467, 468, 721, 464, 416, 417, 1019, 720, 494, 1138};
// The attribute tables the property inspector shows: a style's attributes
// (its properties in bit order, then the list of their names) and those
// of a library's style group, each ending with 0.
constexpr int16_t kStyleAttrTable[] = {1, 894, 466, 467, 468, 721, 464, 416, 417, 1019, 720, 494, 1138, 0};
constexpr int16_t kStyleGroupTable[] = {1,   2,    25,   890,  891,  892,  893,  885, 1023,
                                        1024, 1025, 1026, 1027, 1028, 1030, 1168, 0};
constexpr int32_t kMostFontRefLine = 511, kMostFontRefProp = 63;

}  // namespace

std::vector<std::pair<int16_t, int16_t>> STYfieldstyles::getcustomlist(int32_t line) {
  std::vector<std::pair<int16_t, int16_t>> list;
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt() || mStyles.colcnt() < kColCustom) return list;
  fldval* v = nullptr;
  mStyles.getcvalp(line, kColCustom, v, 0);
  // Four bytes per property, the attribute and then its kind, each with the high byte first: 01 D2
  // 00 00 is attribute 466 of kind 0. A negative attribute, such as FF FE for -2, names a property
  // of the style's component.
  if (!v || v->gettype() != kBinary || v->isnull() || v->getbinlen() < 4) return list;
  std::vector<uchar> bytes(static_cast<size_t>(v->getbinlen()));
  int32_t n = 0;
  v->getbinary(static_cast<int32_t>(bytes.size()), bytes.data(), n);
  list.reserve(static_cast<size_t>(n / 4));
  // Stops before an incomplete group at the end, so a length that is no multiple of four does not
  // read beyond the bytes.
  for (int32_t i = 0; i + 4 <= n; i += 4) {
    const uchar* p = bytes.data() + i;
    list.emplace_back(static_cast<int16_t>(p[0] << 8 | p[1]), static_cast<int16_t>(p[2] << 8 | p[3]));
  }
  return list;
}

namespace {

// A copy of value k of a custom value row.
void copycell(lsttype* row, short k, fldval& out) {
  fldval* v = nullptr;
  row->getcvalp(1, k, v, 0);
  if (v) out = *v;
}

// Column 9 of a style line from a list in host order.
void putcustomlist(qlist& styles, int32_t line, const std::vector<std::pair<int16_t, int16_t>>& list) {
  std::vector<uchar> bytes;
  bytes.reserve(list.size() * 4);
  for (const auto& [attribute, kind] : list) {
    const auto a = static_cast<uint16_t>(attribute), k = static_cast<uint16_t>(kind);
    bytes.insert(bytes.end(), {static_cast<uchar>(a >> 8), static_cast<uchar>(a), static_cast<uchar>(k >> 8),
                               static_cast<uchar>(k)});
  }
  fldval v;
  if (bytes.empty()) v.setbinary(kBinary, qnil, 0);
  else v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  styles.putcval(line, STYfieldstyles::kColCustom, v);
}

}  // namespace

std::vector<std::pair<int16_t, int16_t>> STYfieldstyles::getcustomlistlines(int32_t line) {
  std::vector<std::pair<int16_t, int16_t>> list = getcustomlist(line);
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  if (list.empty() || !getExtFldInfo(line, item, element)) return list;
  if (getstylehead(line, kColIds) == 1) {
    const int32_t first = element->first(kElemProperties), last = element->last(kElemProperties);
    for (auto& entry : list) {
      if (entry.first >= 0) continue;
      const int32_t at = item->getListLnFromId(-entry.first, first, last);
      // An id not found in the component, or a line too large for 16 bits, leaves the entry with
      // its id.
      if (at > 0 && at <= INT16_MAX) entry.first = static_cast<int16_t>(-at);
    }
    return list;
  }
  // An older table keeps the properties' lines: it is written back with
  // their ids, and the list given keeps the lines.
  std::vector<std::pair<int16_t, int16_t>> stored = list;
  for (auto& entry : stored)
    if (entry.first < 0)
      if (const int16_t id = componentPropertyId(line, entry.first)) entry.first = id;
  putcustomlist(mStyles, line, stored);
  fldval ids;
  ids.setlong(1);
  // The mark must go in together with the ids. Without it, the next read would take the ids for
  // lines and convert them a second time.
  mStyles.putcval(line, kColIds, ids);
  save();
  return list;
}

lsttype* STYfieldstyles::customrow(lsttype* lines, int16_t at, short n, ffttype type) {
  // The custom values of one platform form a single row, with the value of property k in column k,
  // in the order of the list in column 9. This gives that row with at least n columns and one
  // line, ready to write, or null on failure. The row still belongs to the table.
  if (!lines || at < 1) return nullptr;
  fldval* v = nullptr;
  lines->getcvalp(at, kPlatCustom, v, 1);
  if (!v) return nullptr;
  if (!holdslist(v)) {
    qlist made;
    if (made.clear(listVariable) != 0) return nullptr;
    v->setlist(made.getlist(), 1, 0);  // the line's value owns it now
  }
  lsttype* row = v->getlist(0, 1, 0);
  if (!row) return nullptr;
  if (row->colcnt() < n) {
    // A new column may empty the row: its values go back in.
    std::vector<fldval> kept(static_cast<size_t>(row->linecnt() >= 1 ? row->colcnt() : 0));
    for (short col = 1; col <= static_cast<short>(kept.size()); col++) copycell(row, col, kept[col - 1]);
    while (row->colcnt() < n) {
      finfotype t = coltype(type, 0, type == kCharacter ? finfotype::kMaxVarLength : 0);
      if (row->addcol(static_cast<short>(row->colcnt() + 1), t, nullptr) == 0) return nullptr;
    }
    if (row->linecnt() < 1 && !kept.empty()) {
      int32_t added = 0;
      if (row->insline(1, nullptr, 0, added) != 0) return nullptr;
      for (short col = 1; col <= static_cast<short>(kept.size()); col++) row->putcval(1, col, kept[col - 1]);
    }
  }
  if (row->linecnt() < 1) {
    int32_t added = 0;
    if (row->insline(1, nullptr, 0, added) != 0) return nullptr;
  }
  return row;
}

int16_t STYfieldstyles::findCustomProp(int32_t line, int16_t attribute, STYstyleProps*& entry) {
  // The place returned counts from 1 and is also the column of the value. The attribute is
  // compared with the entry's list, so a component property is asked for by its negated line, not
  // by its id.
  getplatinfo(line, entry);
  if (!entry || entry->number == 0) return 0;
  for (size_t k = entry->custom.size(); k > 0; k--)
    if (entry->custom[k - 1].first == attribute) return static_cast<int16_t>(k);
  return 0;
}

uchar STYfieldstyles::getCustomProp(int32_t line, int16_t platform, int16_t attribute, fldval* value) {
  STYstyleProps* entry = nullptr;
  const int16_t k = findCustomProp(line, attribute, entry);
  if (!k || !value) return 0;
  value->setnull(kCharacter, 0);
  // The current platform's value comes from the cache, others from the table. A return of 1 means
  // that the style has the property; the value stays null when the platform has none for it.
  if (platform == 0 || platform == mPlatform) {
    if (entry->customvalues && entry->customvalues->colcnt() >= k && entry->customvalues->linecnt() >= 1)
      copycell(entry->customvalues.get(), k, *value);
    return 1;
  }
  lsttype* lines = platformlines(line, false);
  const int16_t at = findplatformln(lines, platform);
  fldval* row = nullptr;
  if (at) lines->getcvalp(at, kPlatCustom, row, 0);
  if (holdslist(row)) {
    lsttype* l = row->getlist(0, 1, 0);
    if (l && l->colcnt() >= k && l->linecnt() >= 1) copycell(l, k, *value);
  }
  return 1;
}

uchar STYfieldstyles::setCustomProp(int32_t line, int16_t platform, int16_t attribute, fldval* value) {
  STYstyleProps* entry = nullptr;
  const int16_t k = findCustomProp(line, attribute, entry);
  if (!k || !value) return 0;
  lsttype* lines = nullptr;
  const int16_t at = getplatformln(line, platform == 0 ? mPlatform : platform, lines, 1);
  lsttype* row = customrow(lines, at, k, value->gettype());
  if (!row) return 0;
  fldval copy;
  copy = *value;
  row->putcval(1, k, copy);
  // The cache holds the current platform alone, so a value for another one changes nothing that
  // the fields show.
  if (platform != 0 && platform != mPlatform) return 1;
  // The cache keeps the current platform's values: the entry takes the new
  // row in place, and the objects on the style apply it again.
  if (entry->platform == mPlatform) {
    short err = 0;
    std::unique_ptr<lsttype> values(new (std::nothrow) lsttype(row, err));
    if (values && err == 0) entry->customvalues = std::move(values);
    else clearTheCache(line);
  }
  // The style is given by line, and the cache is not cleared, as its entry is already up to date.
  // The table is not saved here; saveifchanged will find the difference.
  styleChanged(line, 0, 0, 0);
  return 1;
}

uchar STYfieldstyles::addCustomProp(int32_t line, int16_t attribute, int16_t kind, fldval* value, uchar report) {
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt() || attribute == 0 || !value) return 0;
  if (attribute < 0) {
    // A property of the style's component, by its line in the component's
    // list: kept by the property's id.
    attribute = componentPropertyId(line, attribute);
    // A component property without an id cannot be kept, as its line alone may change meaning when
    // the component's list changes.
    if (attribute == 0) return 0;
  }
  checkColumns();
  fldval stored;
  stored = *value;
  if (kind == kFontKind) {
    // A font is kept by its name, so that each platform names its own.
    const int32_t position = value->getlong();
    str255 name;
    // The position counts from 1 and the font table from 0. A position out of range stores an
    // empty name.
    if (tqappfile::isvalid(mLib) && position >= 1 && position <= tqappfile::kFontEntries)
      name = str255(xFONTgetFontName(mLib->getfonttab(report != 0).numbers[position - 1]).c_str(), kCsetNative);
    stored.setchar(name, 0);
  }
  std::vector<std::pair<int16_t, int16_t>> list = getcustomlist(line);
  size_t k = 0;
  for (size_t i = 0; i < list.size() && !k; i++)
    if (list[i].first == attribute) k = i + 1;
  lsttype* lines = nullptr;
  if (k) {
    // Already one: only the current platform's value changes.
    const int16_t at = getplatformln(line, mPlatform, lines, 1);
    lsttype* row = customrow(lines, at, static_cast<short>(k), stored.gettype());
    if (!row) return 0;
    row->putcval(1, static_cast<short>(k), stored);
  } else {
    // A new property goes to the end of the list, so the columns of the values already kept do not
    // move.
    list.emplace_back(attribute, kind);
    k = list.size();
    putcustomlist(mStyles, line, list);
    // Every known platform gets a line and the value.
    for (int16_t id = 1; id <= kMacPlatform; id++) getplatformln(line, id, lines, 1);
    for (int32_t p = 1; mPlatforms.isvalid() && p <= mPlatforms.linecnt(); p++)
      getplatformln(line, static_cast<int16_t>(cellint(mPlatforms.getlist(), p, 1)), lines, 1);
    // Fetched again after the loops above, which may have made the list or added lines to it. The
    // first value is then the same on every platform, and each can be changed afterwards.
    lines = platformlines(line, true);
    for (int32_t p = 1; lines && p <= lines->linecnt(); p++) {
      lsttype* row = customrow(lines, static_cast<int16_t>(p), static_cast<short>(k), stored.gettype());
      if (!row) return 0;
      fldval copy;
      copy = stored;
      row->putcval(1, static_cast<short>(k), copy);
    }
  }
  fldval ids;
  ids.setlong(1);
  mStyles.putcval(line, kColIds, ids);
  styleChanged(line, 0, 0, 1);
  return 1;
}

uchar STYfieldstyles::delCustomProp(int32_t line, int16_t attribute) {
  return delCustomProps(line, {attribute}) != 0 ? 1 : 0;
}

int32_t STYfieldstyles::delCustomProps(int32_t line, const std::vector<int16_t>& attributes) {
  int32_t removed = 0;
  for (int16_t attribute : attributes)
    if (dropCustomProp(line, attribute)) removed++;
  // The fields are told once, after all the properties are gone, instead of once for each.
  if (removed != 0) styleChanged(line, 0, 0, 1);
  return removed;
}

bool STYfieldstyles::dropCustomProp(int32_t line, int16_t attribute) {
  if (attribute < 0) attribute = componentPropertyId(line, attribute);
  if (attribute == 0) return false;
  std::vector<std::pair<int16_t, int16_t>> list = getcustomlist(line);
  size_t k = 0;
  for (size_t i = list.size(); i > 0 && !k; i--)
    if (list[i - 1].first == attribute) k = i;
  if (!k) return false;
  // List and rows must lose the same place, as a value is found by its position alone. With the
  // second of three taken out, the third value moves to column 2, just as its property moves to
  // place 2.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(k - 1));
  putcustomlist(mStyles, line, list);
  // The later properties keep their values: value k goes from every row.
  lsttype* lines = platformlines(line, true);
  for (int32_t p = 1; lines && p <= lines->linecnt(); p++) {
    fldval* v = nullptr;
    lines->getcvalp(p, kPlatCustom, v, 1);
    lsttype* row = holdslist(v) ? v->getlist(0, 1, 0) : nullptr;
    // A row with fewer columns never had a value for this property, and its other values already
    // stand in the right places.
    if (!row || row->colcnt() < static_cast<short>(k)) continue;
    // Taking out a column empties the row: the other values go back in.
    std::vector<fldval> kept;
    for (short col = 1; row->linecnt() >= 1 && col <= row->colcnt(); col++) {
      if (col == static_cast<short>(k)) continue;
      kept.emplace_back();
      copycell(row, col, kept.back());
    }
    row->delcol(static_cast<short>(k));
    int32_t added = 0;
    // With no values to put back, the row may stay empty; customrow gives it a line when one is
    // next written.
    if (kept.empty() || row->insline(1, nullptr, 0, added) != 0) continue;
    for (short col = 1; col <= static_cast<short>(kept.size()); col++) row->putcval(1, col, kept[col - 1]);
  }
  return true;
}

uchar STYfieldstyles::canAddCustomProp(int32_t line, int16_t attribute, int32_t fieldtype) {
  // Component properties, which are negative, are not judged here and get 0. The attributes that
  // are a style's built-in properties are refused below, as they already have columns of their
  // own.
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt() || attribute <= 0 || attribute == kAttFontNumber) return 0;
  int32_t own = kNoFieldType;
  // A style without a type yet accepts an attribute of any field type; one that has a type keeps
  // to it.
  if (getStyleFldType(line, own, nullptr, nullptr) && own != fieldtype) return 0;
  for (int16_t a : kStyleAttrs)
    if (a == attribute) return 0;
  return 1;
}

uchar STYfieldstyles::setStyleFldType(int32_t line, int32_t type, const strxxx& library, const strxxx& control) {
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt()) return 0;
  checkColumns();
  int32_t own = kNoFieldType;
  // A type once set is not changed here. The answer then says whether it is the one asked for; to
  // change it, removeStyleFldType must run first.
  if (getStyleFldType(line, own, nullptr, nullptr)) return isStyleOfFldType(line, type, library, control);
  fldval v;
  // The custom bit is set together with the type. buildStyleList and the fields go by this bit to
  // tell whether the style is limited to one type.
  v.setlong(static_cast<int32_t>(static_cast<uint32_t>(getstylehead(line, kColMask)) | kPropCustom));
  mStyles.putcval(line, kColMask, v);
  v.setlong(type == kNoFieldType ? 0 : type + 1);
  mStyles.putcval(line, kColFieldType, v);
  v.setchar(library, 0);
  mStyles.putcval(line, kColLibrary, v);
  v.setchar(control, 0);
  mStyles.putcval(line, kColControl, v);
  styleChanged(line, 0, 0, 1);
  return 1;
}

uchar STYfieldstyles::removeStyleFldType(int32_t line) {
  int32_t own = kNoFieldType;
  if (!mStyles.isvalid() || line < 1 || line > mStyles.linecnt() || !getStyleFldType(line, own, nullptr, nullptr))
    return 0;
  fldval v;
  v.setlong(static_cast<int32_t>(static_cast<uint32_t>(getstylehead(line, kColMask)) & ~kPropCustom));
  mStyles.putcval(line, kColMask, v);
  // Clears the field type, library, control and custom property list together, as the listed
  // properties mean nothing without their type.
  for (short col = kColFieldType; col <= kColCustom; col++) {
    fldval none;
    none.setnull(kCharacter, 0);
    mStyles.putcval(line, col, none);
  }
  styleChanged(line, 0, 0, 1);
  return 1;
}

Properties* STYfieldstyles::getFontPropInfo(const Properties* entry) {
  // Fills one record kept in the table, so the pointer returned shows the values of the latest
  // call, and a caller that needs two must copy the first. A null entry gives the font's own
  // settings with the rest at 0.
  mFontProp.tab = entry ? entry->tab : 0;
  mFontProp.opcode = Properties::kOpCharacter;
  mFontProp.flags = static_cast<uchar>(((entry ? entry->flags : 0) | Properties::kFlagItemLists) &
                                       ~Properties::kFlagPickedByPosition);
  mFontProp.display = static_cast<uint16_t>((entry ? entry->display : 0) & Properties::kClassLevel);
  return &mFontProp;
}

const int16_t* STYfieldstyles::getPropTable(int32_t line, uchar ofGroup) {
  if (ofGroup) return kStyleGroupTable;
  int32_t type = kNoFieldType;
  if (!getStyleFldType(line, type, nullptr, nullptr)) return kStyleAttrTable;
  // The style's attributes, then its custom properties' on this platform.
  STYstyleProps* entry = nullptr;
  getplatinfo(line, entry);
  // The closing 0 is left off here and put back after the custom attributes, since readers of the
  // table stop at it. The result lives in mPropTable and is good until the next call that builds
  // one.
  mPropTable.assign(std::begin(kStyleAttrTable), std::end(kStyleAttrTable) - 1);
  if (entry && entry->number)
    for (const auto& [attribute, kind] : entry->custom) mPropTable.push_back(attribute);
  mPropTable.push_back(0);
  return mPropTable.data();
}

uchar STYfieldstyles::getFontName(int16_t font, strxxx& name) {
  name.clear();
  if (font >= 0) return 0;
  // Undoes the reference that applyprops assigns for a font property, -(line + kFontRefLines * k):
  // the remainder is the style's line and the quotient the place of the property. Fonts of 0 and
  // above are no references and give 0.
  const int32_t n = -static_cast<int32_t>(font);
  const int32_t line = n % kFontRefLines, k = n / kFontRefLines;
  if (line < 1 || line > kMostFontRefLine || k < 1 || k > kMostFontRefProp) return 0;
  STYstyleProps* entry = nullptr;
  getplatinfo(line, entry);
  if (!entry || entry->number == 0 || static_cast<size_t>(k) > entry->custom.size()) return 0;
  // A property that has no font for this platform still returns 1, with an empty name.
  if (entry->customvalues && entry->customvalues->colcnt() >= k && entry->customvalues->linecnt() >= 1) {
    fldval v;
    entry->customvalues->getcval(1, static_cast<short>(k), kCharacter, 0, v);
    v.getchar(name, 0);
  }
  return 1;
}
