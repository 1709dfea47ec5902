// Font tables of a library, the installed fonts and stored lengths as text.

#include "library/fonttab.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/colortables.h"
#include "library/dformtab.h"
#include "library/fmtref.h"
#include "library/fmttables.h"
#include "library/systable.h"
#include "platform/fonts.h"

namespace {

constexpr uchar kListKind = 4;
constexpr uchar kOldKind = 3;
// The 24-byte header and 16 entries of 30 bytes: 24 + 480 = 504.
constexpr int kOldFixed = 504;
// The 28 name bytes, then one byte for the size and one for the family.
constexpr int kOldEntry = 30;
constexpr int kOldName = 28;
constexpr int16_t kReportSize = 10;
constexpr int16_t kWindowSize = 12;

// Ties a table number to its side (report or window) and to the resource of its first default
// name. A resbase of 0 means there are no default names.
struct tableinfo {
  int16_t id;
  bool report;
  int32_t resbase;
};
// The resource bases lie ten apart while makedefaults reads up to 16 names, so a gap in the
// numbers has to end each list before the next base.
constexpr tableinfo kTables[] = {
    {1, false, 18720}, {2, false, 18740}, {3, false, 0},     {4, true, 18730},  {5, true, 18750},
    {6, true, 0},      {23, false, 18700}, {24, true, 18710}, {25, false, 18760}, {26, true, 18770},
};

const char* tablename(bool report) { return report ? "#MXRFONTS" : "#MXWFONTS"; }

uint16_t read16(const uchar* p) {
  uint16_t v;
  // Copying the bytes avoids a misaligned read, as the pointer may be at any address. The value is
  // taken in the machine's byte order.
  std::memcpy(&v, p, 2);
  return v;
}

// A name in the platform set, as the font layer takes it.
std::string platformname(const strxxx& name) {
  str255 t(name);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

int16_t defaultfontnumber() { return xFONTstandardFont(5).font; }

std::atomic<bool> gMeasureCm{false};

}  // namespace

// ---------------------------------------------------------------------------
// GENfontTable

GENfontTable::GENfontTable(tqappfile* lib, const strxxx& name) : mLib(lib) {
  mName.set(name);
  const int16_t id = fmtref::tableNameToTableId(name);
  for (const tableinfo& t : kTables) {
    // A name that matches no row keeps the member defaults: a window table with no default names,
    // which comes out as 16 blank lines if nothing is stored.
    if (t.id != id) continue;
    mReport = t.report;
    mResBase = t.resbase;
    mPlatform = id == 25 || id == 26;
  }
  std::vector<uchar> block;
  // The size test comes first because the kind and the header length are read straight from the
  // block.
  if (getsystable(lib, name, block) == 0 && block.size() >= fmtptr::kHeader) {
    // The byte order flag shares the kind byte and is masked off here. An old table is then
    // accepted in either order, a list only in the machine's own.
    const uchar kind = block[0] & static_cast<uchar>(~fmtptr::kOtherOrder);
    const uint16_t fixed = read16(block.data() + fmtptr::kHeaderLen);
    if (kind == kOldKind && (fixed == kOldFixed || __builtin_bswap16(fixed) == kOldFixed)) {
      readkind3(block.data(), static_cast<int32_t>(block.size()));
    } else if (kind == kListKind && (block[0] & fmtptr::kOtherOrder) == 0 && fixed > fmtptr::kHeader &&
               fixed <= block.size()) {
      short err = 0;
      auto* list = new lsttype(nullptr, block.data() + fmtptr::kHeader, fixed - fmtptr::kHeader, err, 0, nullptr);
      // Later code writes columns 1 to 3 without checking, so a list with fewer columns is not
      // taken.
      if (err == 0 && list->colcnt() >= 3) {
        mList = list;
      } else {
        delete list;  // a list that does not read is discarded
      }
    }
  }
  // The validity of mList, not the result of a reader, decides whether defaults are made. Each
  // path above that gives up on the stored block before making a list ends here.
  if (!mList.isvalid()) makedefaults();
}

GENfontTable::~GENfontTable() { mList = qnil; }

bool GENfontTable::newlist() {
  if (mList.clear(listVariable) != 0) return false;
  const ffttype types[] = {kCharacter, kInteger, kInteger};
  for (short c = 1; c <= 3; c++) {
    finfotype type;
    type.type = types[c - 1];
    type.length = c == 1 ? 255 : 0;
    if (mList.addcol(c, type, nullptr) != c) {
      // A list with only some of its columns is dropped, so that isvalid() is enough for later
      // code to see the failure.
      mList = qnil;
      return false;
    }
  }
  return true;
}

bool GENfontTable::readkind3(const uchar* p, int32_t n) {
  if (!newlist()) return false;
  // The first 480 bytes of the entries are used; missing bytes are zeros.
  uchar entries[kFontTableLines * kOldEntry] = {};
  if (n > fmtptr::kHeader)
    std::memcpy(entries, p + fmtptr::kHeader, std::min<size_t>(sizeof entries, static_cast<size_t>(n - fmtptr::kHeader)));
  for (int i = 0; i < kFontTableLines; i++) {
    const uchar* e = entries + i * kOldEntry;
    const int32_t line = mList.insline(0, nullptr, 0);
    if (line <= 0) return false;
    // A name that fills all 28 bytes has no ending zero. The search then finds nothing and the
    // full 28 are taken.
    const uchar* end = static_cast<const uchar*>(std::memchr(e, 0, kOldName));
    fldval v;
    v.setchar(kCsetNative, e, end ? static_cast<int32_t>(end - e) : kOldName, 0);
    mList.putcval(line, 1, v);
    v.setlong(e[kOldName]);
    mList.putcval(line, 2, v);
    v.setlong(e[kOldName + 1]);
    mList.putcval(line, 3, v);
  }
  return true;
}

void GENfontTable::makedefaults() {
  // Set before anything can fail. This is the only place that sets the flag, so changed() tells of
  // defaults made and not of later edits through setEntry or list().
  mChanged = true;
  if (!newlist()) return;
  // All 16 lines are made before any name is set, so entries without a default still exist as
  // blank lines.
  for (int i = 0; i < kFontTableLines; i++)
    if (mList.insline(0, nullptr, 0) <= 0) return;
  if (mResBase == 0) return;
  for (int i = 0; i < kFontTableLines; i++) {
    str255 name;
    if (!rstr(mResBase + i, name, kCsetNative) || name.len() == 0) break;
    fldval v;
    v.setchar(name, 0);
    mList.putcval(i + 1, 1, v);
    details(i + 1, name);
  }
}

void GENfontTable::details(int32_t line, const strxxx& name) {
  (void)name;  // the family is found from the line's name when it is due
  // The library's own default size is preferred; 10 or 12 stands in only when the library is not
  // open.
  const tqappfile::fonttable* t = tqappfile::isvalid(mLib) ? &mLib->getfonttab(mReport) : nullptr;
  fldval v;
  v.setlong(t ? t->defsize : (mReport ? kReportSize : kWindowSize));
  mList.putcval(line, 2, v);
  // For a platform table this is a provisional value, which resolvefamilies replaces if the font
  // is installed. Other tables keep it.
  v.setlong(kFontFamilyDefault);
  mList.putcval(line, 3, v);
  // A platform table's family comes from the installed fonts, asked for
  // only when the column is read or stored: the names alone are what a
  // library's open reads.
  if (mPlatform && std::find(mFamilyDue.begin(), mFamilyDue.end(), line) == mFamilyDue.end())
    mFamilyDue.push_back(line);
}

// Both list() and block() call this first, so the waiting families are settled before the list is
// handed out or stored.
void GENfontTable::resolvefamilies() {
  if (mFamilyDue.empty()) return;
  GENfontList& fonts = mReport ? GENfontList::printer() : GENfontList::screen();
  for (const int32_t line : mFamilyDue) {
    // The list may have become shorter since the line was queued.
    if (line > mList.linecnt()) continue;
    str255 name;
    // The name is read now and not when the line was queued, so a line renamed several times is
    // looked up once, under its last name.
    getEntry(line - 1, name);
    int32_t fam = 0, scalable = 0, extra = 0;
    if (!fonts.getFontInfo(name, fam, scalable, extra)) continue;  // 49 stays
    fldval v;
    v.setlong(fam);
    mList.putcval(line, 3, v);
  }
  // Names that were not found are dropped too. They are looked up again only after details()
  // queues their line anew.
  mFamilyDue.clear();
}

void GENfontTable::getEntry(int entry, str255& name) {
  name.set("", kCsetNative);
  // Entries count from 0 and list lines from 1, hence the + 1 here and below.
  if (!mList.isvalid() || entry < 0 || entry + 1 > mList.linecnt()) return;
  fldval v;
  mList.getcval(entry + 1, 1, kCharacter, 0, v);
  v.getchar(name, 0);
}

void GENfontTable::setEntry(int entry, const strxxx& name) {
  if (!mList.isvalid() || entry < 0 || entry >= kFontTableLines) return;
  while (mList.linecnt() < entry + 1)
    if (mList.insline(0, nullptr, 0) <= 0) return;
  fldval v;
  v.setchar(name, 0);
  mList.putcval(entry + 1, 1, v);
  // The old size and family belonged to the previous name, so they are replaced along with it.
  details(entry + 1, name);
}

void GENfontTable::setFontDetails() {
  if (!mList.isvalid()) return;
  for (int32_t line = 1; line <= mList.linecnt(); line++) {
    str255 name;
    getEntry(line - 1, name);
    details(line, name);
  }
}

std::vector<uchar> GENfontTable::block() {
  std::vector<uchar> out;
  // Must come before the length is taken, because it writes to the list.
  resolvefamilies();
  if (!mList.isvalid()) return out;
  const int32_t n = mList.getdisklen();
  // With the 24-byte header counted in, the list can take at most 65511 bytes. A longer one gives
  // an empty block, which save() reports as an error.
  if (n < 0 || n + fmtptr::kHeader > 0xFFFF) return out;  // the header length is 16-bit
  // The two extra zero bytes are the contents of the two one-byte areas whose lengths are set
  // below. A list of 1000 bytes gives a header length of 1024 and a block of 1026.
  out.assign(static_cast<size_t>(fmtptr::kHeader + n) + 2, 0);
  out[fmtptr::kKind] = kListKind;
  const uint16_t fixed = static_cast<uint16_t>(fmtptr::kHeader + n);
  const uint32_t one = 1;
  std::memcpy(out.data() + fmtptr::kHeaderLen, &fixed, 2);
  std::memcpy(out.data() + fmtptr::kDataLen, &one, 4);
  std::memcpy(out.data() + fmtptr::kMethodsLen, &one, 4);
  // The buffer was sized from getdisklen, so the list must not change between that call and this
  // one.
  mList.todisk(out.data() + fmtptr::kHeader);
  return out;
}

int16_t GENfontTable::save() {
  const std::vector<uchar> b = block();
  if (b.empty()) return kErrSysTableNoMemory;
  const int16_t err = putsystable(mLib, mName, b.data(), static_cast<int32_t>(b.size()));
  // After a failed write the flag keeps its value, so defaults still count as unsaved.
  if (err == 0) mChanged = false;
  return err;
}

// ---------------------------------------------------------------------------
// GENfontList

GENfontList& GENfontList::screen() {
  // Made at the first call and shared by the whole program, so the fonts are gathered once and not
  // for each library.
  static GENfontList list(false);
  return list;
}

GENfontList& GENfontList::printer() {
  static GENfontList list(true);
  return list;
}

void GENfontList::buildFontList() {
  // The quick way out once the list is built. The acquire pairs with the release at the end, so a
  // thread that sees true also sees the finished buckets.
  if (mBuilt.load(std::memory_order_acquire)) return;  // neither list ever needs rebuilding here
  // One mutex serves both lists, so the screen and printer lists are never being built at the same
  // time.
  static std::mutex building;
  std::lock_guard<std::mutex> hold(building);
  // Another thread may have finished the build while this one waited for the lock; without this
  // second look every font would be added twice.
  if (mBuilt.load(std::memory_order_relaxed)) return;
  // Both lists are filled from the same families; mPrinter plays no part here.
  for (const xFONTfamily& f : xFONTlistFamilies()) {
    str255 name(kCsetPlatform);
    name.set(f.name.data(), static_cast<short>(std::min<size_t>(f.name.size(), 255)), kCsetPlatform);
    name.convcset(kCsetNative);
    std::vector<font>* bucket = getListForFont(name, true);
    font entry;
    entry.name.set(name);
    // Each installed font gets family 0, so a platform table line whose font is found changes from
    // 49 to 0.
    entry.family = 0;
    entry.scalable = f.outline ? 1 : 0;
    bucket->push_back(entry);
  }
  // Set last, since readers that see it use the buckets without the lock.
  mBuilt.store(true, std::memory_order_release);
}

std::vector<GENfontList::font>* GENfontList::getListForFont(const strxxx& name, bool create) {
  str255 up(name);
  up.convcase(1);
  // "Arial" and "arial" both give A, 65, and so bucket 1. Q is 81 and lands there too, which is
  // why a lookup must still compare whole names. An empty name goes to bucket 0.
  const int b = up.len() > 0 ? up.view()[0] & 15 : 0;
  if (mBuckets[b].empty() && !create) return nullptr;
  return &mBuckets[b];
}

bool GENfontList::getFontInfo(const strxxx& name, int32_t& family, int32_t& scalable, int32_t& extra) {
  buildFontList();
  const std::vector<font>* bucket = getListForFont(name, false);
  if (!bucket) return false;
  for (const font& f : *bucket) {
    // Case is ignored here as it is in choosing the bucket; the two must agree or a name could be
    // sought in the wrong one. When nothing matches, the three results are left as they were.
    if (f.name.compare(name, 1) != 0) continue;
    family = f.family;
    scalable = f.scalable;
    extra = f.extra;
    return true;
  }
  return false;
}

void GENfontList::insertSingleColFont(qlist& list, const strxxx& name) {
  // Binary search for the first line that compares greater than the name.
  int32_t lo = 1, hi = list.linecnt() + 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    fldval v;
    list.getcval(mid, 1, kCharacter, 0, v);
    str255 at;
    v.getchar(at, 0);
    if (at.compare(name, 1) > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  const int32_t line = list.insline(lo, nullptr, 0);
  if (line <= 0) return;
  fldval v;
  v.setchar(name, 0);
  list.putcval(line, 1, v);
}

void GENfontList::clear() {
  // No lock is taken, so no other thread may be using the buckets, and pointers to their entries
  // end here.
  for (std::vector<font>& b : mBuckets) b.clear();
  // The next buildFontList after this asks the platform again.
  mBuilt.store(false);
}

int16_t listfonts(qlist& list, bool printer, bool decorate, bool themefonts, bool namesonly) {
  GENfontList& fonts = printer ? GENfontList::printer() : GENfontList::screen();
  fonts.buildFontList();
  // Pointers are enough because the buckets do not change once built.
  std::vector<const GENfontList::font*> all;
  for (int b = 0; b < 16; b++)
    for (const GENfontList::font& f : fonts.bucket(b)) all.push_back(&f);
  // The theme fonts by their names (ThemeLabel and so on), up to the first
  // that cannot be named; never outline fonts.
  std::vector<GENfontList::font> themes;
  for (int i = 0; themefonts && i < kThemeFonts; i++) {
    qfnt spec;
    spec.font = static_cast<int16_t>(xFONTthemeFontId(i));
    spec.flags = kQfntTheme;
    unsigned char text[255];
    const int16_t n = GDIgetFontName(&spec, text, sizeof text);
    if (n <= 0) break;
    GENfontList::font f;
    f.name.set(text, n, kCsetPlatform);
    f.name.convcset(kCsetNative);
    themes.push_back(f);
  }
  // The pointers are taken only after the last theme font is added, as a growing vector moves its
  // elements and would leave earlier pointers dangling.
  for (const GENfontList::font& f : themes) all.push_back(&f);
  // Here the caller's list keeps its lines and columns, and decorate has no effect.
  if (namesonly) {
    for (const GENfontList::font* f : all) GENfontList::insertSingleColFont(list, f->name);
    return 0;
  }
  if (const short err = list.clear(listVariable); err != 0) return err;
  finfotype type;
  type.type = kCharacter;
  type.length = 255;
  if (list.addcol(1, type, nullptr) != 1) return kErrSysTableNoMemory;
  type.type = kBoolean;
  type.length = 0;
  if (list.addcol(2, type, nullptr) != 2) return kErrSysTableNoMemory;
  // The stable sort keeps equal names in the order they were gathered, so an installed font stays
  // ahead of a theme font of the same name.
  std::stable_sort(all.begin(), all.end(),
                   [](const GENfontList::font* a, const GENfontList::font* b) { return a->name.compare(b->name) < 0; });
  for (const GENfontList::font* f : all) {
    str255 name(kCsetNative);
    if (decorate) {
      // Text-drawing codes in the machine's byte order: an inline icon
      // (27, 6, 16-bit 164, 32-bit 0) for outline fonts, then a move to
      // horizontal position 20 (27, 3, 32-bit 20).
      uchar codes[14];
      // The 14 bytes are just enough: 8 for the icon and 6 for the move. A font that is not
      // scalable uses only the 6, so all names start at the same position.
      int n = 0;
      if (f->scalable) {
        const uint16_t icon = 164;
        const uint32_t zero = 0;
        codes[n++] = 27;
        codes[n++] = 6;
        std::memcpy(codes + n, &icon, 2);
        n += 2;
        std::memcpy(codes + n, &zero, 4);
        n += 4;
      }
      const uint32_t pos = 20;
      codes[n++] = 27;
      codes[n++] = 3;
      std::memcpy(codes + n, &pos, 4);
      n += 4;
      name.set(codes, static_cast<short>(n), kCsetNative);
    }
    name.concat(f->name.chars(), f->name.len(), f->name.cset());
    const int32_t line = list.insline(0, nullptr, 0);
    if (line <= 0) return kErrSysTableNoMemory;
    fldval v;
    v.setchar(name, 0);
    list.putcval(line, 1, v);
    // The boolean is written as 2 for scalable and 1 for not scalable, not as 1 and 0.
    v.setbool(f->scalable ? 2 : 1, 0);
    list.putcval(line, 2, v);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The library's font numbers

void loadfonttab(tqappfile* lib, bool report, bool writedefaults) {
  if (!tqappfile::isvalid(lib)) return;
  const int16_t deffont = defaultfontnumber();
  GENfontTable table(lib, str255(tablename(report), kCsetNative));
  tqappfile::fonttable& t = lib->getfonttab(report);
  for (int i = 0; i < tqappfile::kFontEntries; i++) {
    str255 name;
    // Library entries past the table's 16 lines have no name and so get the default font.
    if (i < kFontTableLines) table.getEntry(i, name);
    const int16_t number = name.len() > 0 ? xFONTgetFontNumber(platformname(name)) : 0;
    t.numbers[i] = number != 0 ? number : deffont;
    // Marks the entries whose name gave a real font number. One whose font is not installed runs
    // with the default but is marked 0, so savefonttab leaves its line alone and the stored name
    // is not replaced by the fallback's.
    t.stored[i] = number != 0 ? 1 : 0;
  }
  // Entry 0 stands when no entry uses the default font; otherwise the first that does is taken.
  t.defentry = 0;
  for (int i = 0; i < tqappfile::kFontEntries; i++) {
    if (t.numbers[i] != deffont) continue;
    t.defentry = static_cast<int16_t>(i);
    break;
  }
  t.defsize = report ? kReportSize : kWindowSize;
  // Only a table made from defaults is written; one that was read is left as stored.
  if (writedefaults && table.changed()) table.save();
}

int16_t savefonttab(tqappfile* lib, bool report) {
  if (!tqappfile::isvalid(lib)) return 1;
  // The table is read again from the library, so the lines skipped below go back with what they
  // held.
  GENfontTable table(lib, str255(tablename(report), kCsetNative));
  const tqappfile::fonttable& t = lib->getfonttab(report);
  qlist& list = table.list();
  if (!list.isvalid()) return kErrSysTableNoMemory;
  for (int i = 0; i < tqappfile::kFontEntries; i++) {
    if (!t.stored[i]) continue;
    // The table may have fewer lines than the entry needs; blank lines fill the gap.
    while (list.linecnt() < i + 1)
      if (list.insline(0, nullptr, 0) <= 0) return kErrSysTableNoMemory;
    const std::string os = xFONTgetFontName(t.numbers[i]);
    str255 name(kCsetPlatform);
    name.set(os.data(), static_cast<short>(std::min<size_t>(os.size(), 255)), kCsetPlatform);
    name.convcset(kCsetNative);
    fldval v;
    v.setchar(name, 0);
    list.putcval(i + 1, 1, v);
    // The size of the table's own kind: 10 for reports, 12 for windows (as
    // the defaults have it), and the default family.
    v.setlong(report ? kReportSize : kWindowSize);
    list.putcval(i + 1, 2, v);
    v.setlong(kFontFamilyDefault);
    list.putcval(i + 1, 3, v);
  }
  return table.save();
}

void setupfnts(tqappfile* lib, bool writedefaults) {
  loadfonttab(lib, false, writedefaults);
  loadfonttab(lib, true, writedefaults);
  loadcoltab(lib, writedefaults);
  loaddformtab(lib, nullptr, writedefaults);
  loadcolormap(lib);
  // No caller here needs the tables' classes, so null is passed for ref.
  for (short kind = 1; kind <= 4; kind++) loadformtable(lib, kind, nullptr, writedefaults);
}

// ---------------------------------------------------------------------------
// Stored lengths

void setmeasureincm(bool cm) { gMeasureCm = cm; }
bool measureincm() { return gMeasureCm; }

void ctomstr(int32_t length, bool withunit, str255& out) {
  static str255 inches, cms;
  // The initialiser of a local static runs once, even with several threads, so the unit names are
  // read at the first call and then kept.
  static const bool read = [] {
    rstr(5010, inches, kCsetNative);
    rstr(5011, cms, kCsetNative);
    return true;
  }();
  (void)read;
  // Read once, so that the number and its unit agree even if the setting changes during the call.
  const bool cm = gMeasureCm;
  // A length of 1500 is 1.50 inches, or 1500 × 254 / 100000 = 3.81 centimetres.
  const double value = cm ? static_cast<double>(length) * 254.0 / 100000.0 : static_cast<double>(length) / 1000.0;
  char text[48];
  // The value is rounded before printing, so roundx and not snprintf settles the second decimal.
  std::snprintf(text, sizeof text, "%.2f", roundx(value, 2));
  out.set(text, kCsetNative);
  if (!withunit) return;
  out.concat(' ', kCsetNative);
  const str255& unit = cm ? cms : inches;
  out.concat(unit.chars(), unit.len(), unit.cset());
}
