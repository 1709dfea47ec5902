// The description cache: what each library said about itself, kept in the
// configuration store (group 28, item 0) as a list keyed by the bundle's
// path, its files' newest date stamp (its twelve bytes, exactly) and its
// module's size, so that an unchanged library is described without
// loading its bundle. A line that does not read as a line of this cache
// (wrong types, a component row it cannot use) counts as stale: it is
// dropped and its library described again.

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/dates.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "plugins/compmanager.h"

namespace {

// Columns of a cache line.
constexpr short kCachePath = 1;
constexpr short kCacheDate = 2;
constexpr short kCacheFlags = 3;
constexpr short kCacheName = 4;
constexpr short kCacheComponents = 5;
constexpr short kCachePrefix = 6;
constexpr short kCacheEntry = 7;
constexpr short kCacheVersion = 8;
constexpr short kCachePicture = 9;
// The bundle's module size, beside its date: a bundle replaced by one of
// the same date is described again.
constexpr short kCacheSize = 10;
constexpr short kCacheColumns = 10;
// The component store group, after the columns every cache has: a cache
// without it reads as one whose libraries name no group.
constexpr short kCacheGroup = 11;
// Columns of a component row.
constexpr short kCompRowId = 1;
constexpr short kCompRowName = 2;
constexpr short kCompRowKind = 3;
constexpr int32_t kClaimed = 0x1;
constexpr int32_t kNotCached = 0x1 | 0x2;
constexpr int32_t kMaxComponentRows = 4096;
constexpr size_t kMaxName = 80;
constexpr size_t kMaxPrefix = 15;
constexpr int32_t kComponentLineType = 4;

// The newest modification of the bundle's module and strings, as a date
// stamp, and the module's size.
bool getFileDateTime(const std::string& folder, datestamptype& stamp, int32_t& size) {
  stamp.clear();
  size = 0;
  const std::string stem = std::filesystem::path(folder).stem().string();
  const std::string dir = folder + '/';
  // The module first: its size is the one kept.
  const std::string files[] = {dir + stem + ".so", dir + "Localizable.strings", dir + "Info.strings"};
  struct stat st {};
  timespec newest{0, 0};
  bool any = false;
  for (const std::string& f : files) {
    if (::stat(f.c_str(), &st) != 0) continue;
    if (!any || st.st_mtim.tv_sec > newest.tv_sec ||
        (st.st_mtim.tv_sec == newest.tv_sec && st.st_mtim.tv_nsec > newest.tv_nsec))
      newest = st.st_mtim;
    if (&f == &files[0]) size = static_cast<int32_t>(st.st_size);
    any = true;
  }
  if (!any) return false;
  tm t{};
  const time_t secs = newest.tv_sec;
  gmtime_r(&secs, &t);
  stamp.year = static_cast<int16_t>(t.tm_year + 1900);
  stamp.month = static_cast<int8_t>(t.tm_mon + 1);
  stamp.day = static_cast<int8_t>(t.tm_mday);
  stamp.hour = static_cast<int8_t>(t.tm_hour);
  stamp.minute = static_cast<int8_t>(t.tm_min);
  stamp.second = static_cast<int8_t>(t.tm_sec);
  stamp.hundredths = static_cast<int8_t>(newest.tv_nsec / 10000000);
  stamp.hasdate = stamp.hastime = stamp.hasseconds = stamp.hashundredths = 1;
  return true;
}

// Whether a stored stamp is the twelve bytes of stamp.
bool samestamp(fldval& stored, const datestamptype& stamp) {
  uchar bytes[sizeof(datestamptype) + 1] = {};
  int32_t n = 0;
  stored.getbinary(static_cast<int32_t>(sizeof bytes), bytes, n);
  return n == static_cast<int32_t>(sizeof stamp) && std::memcmp(bytes, &stamp, sizeof stamp) == 0;
}

// A cell of an exact type, or false.
bool cell(qlist& list, int32_t line, short col, ffttype type, fldval& out) {
  if (col > list.colcnt()) return false;
  list.getcval(line, col, 127, 255, out);
  return out.gettype() == type;
}

// A cell of an exact type read where the list keeps it, or null: no copy is
// made (a list cell's whole list would be copied). The pointer holds until
// the list reads or writes another line.
fldval* cellp(qlist& list, int32_t line, short col, ffttype type) {
  if (col > list.colcnt()) return nullptr;
  fldval* v = nullptr;
  list.getcvalp(line, col, v, 0);
  return v && v->gettype() == type ? v : nullptr;
}

std::string text(fldval& v, size_t max) {
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  std::string t(s.view());
  if (t.size() > max) t.resize(max);
  return t;
}

void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

void putcell(qlist& list, int32_t line, short col, fldval& v) { list.putcval(line, col, v); }

lsttype* newcache() {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist q(list);
  const ffttype types[kCacheGroup] = {kCharacter, kBinary,  kInteger, kCharacter, kList,     kCharacter,
                                      kCharacter, kInteger, kCharacter, kInteger, kCharacter};
  for (ffttype t : types) {
    finfotype info;
    info.type = t;
    if (t == kCharacter) info.length = finfotype::kMaxVarLength;
    q.addcol(0, info, nullptr);
  }
  return list;
}

// Whether a stored list has the cache's shape.
bool cacheshape(lsttype* list) {
  qlist q(list);
  if (q.colcnt() < kCacheColumns) return false;
  const ffttype types[kCacheColumns] = {kCharacter, kBinary,    kInteger,   kCharacter, kList,
                                        kCharacter, kCharacter, kInteger,   kCharacter, kInteger};
  for (short c = 1; c <= kCacheColumns; ++c) {
    finfotype info;
    q.getctyp(c, info);
    if (info.type != types[c - 1]) return false;
  }
  return true;
}

}  // namespace

void EXTCompManager::readCache() {
  mCacheChanged = 0;
  delete mCache;
  mCache = nullptr;
  fldval* stored = nullptr;
  if (CFGgetConfigItem(cfgExtComponentsCache, 0, stored) && stored && stored->gettype() == kList) {
    lsttype* list = stored->getlist(1, 1, 0);
    if (list && cacheshape(list)) {
      mCache = list;
      if (qlist(list).colcnt() < kCacheGroup) {
        finfotype info;
        info.type = kCharacter;
        info.length = finfotype::kMaxVarLength;
        qlist(list).addcol(0, info, nullptr);
      }
      return;
    }
    delete list;
    // A stored value that is no cache of this shape is replaced.
    mCacheChanged = 1;
  }
  mCache = newcache();
}

int32_t EXTCompManager::findInCache(EXTCompItem* item) {
  if (!mCache || !item) return 0;
  std::string path;
  item->getPathFile(path, 0, 0);
  qlist q(mCache);
  // Every line is looked at once, from the one after the last found, round
  // to the one before it.
  const int32_t count = q.linecnt();
  const int32_t from = mCacheNext >= 1 && mCacheNext <= count ? mCacheNext : 1;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t line = (from - 1 + k) % count + 1;
    fldval* v = cellp(q, line, kCachePath, kCharacter);
    if (!v) continue;
    str255 s;
    v->getchar(s, 0);
    s.convcset(kCsetPlatform);
    if (s.view() != path) continue;
    fldval* flagsp = cellp(q, line, kCacheFlags, kInteger);
    if (!flagsp || (flagsp->getlong(nullptr) & kClaimed)) continue;
    const int32_t flags = flagsp->getlong(nullptr);
    // The file's date stamp (all twelve bytes) and size must be what the
    // line holds.
    datestamptype now{};
    int32_t size = 0;
    fldval* date = nullptr;
    fldval* sz = nullptr;
    const bool same = getFileDateTime(path, now, size) && (date = cellp(q, line, kCacheDate, kBinary)) &&
                      (sz = cellp(q, line, kCacheSize, kInteger)) && sz->getlong(nullptr) == size &&
                      samestamp(*date, now);
    if (same) {
      fldval claimed;
      claimed.setlong(flags | kClaimed);
      putcell(q, line, kCacheFlags, claimed);
      mCacheNext = line + 1;
      return line;
    }
    q.delline(line);
    mCacheChanged = 1;
    return 0;
  }
  return 0;
}

bool EXTCompItem::loadFromCache(int32_t line) {
  lsttype* cache = gEXTCompManager ? gEXTCompManager->cacheList() : nullptr;
  if (!cache) return false;
  qlist q(cache);
  // A line that does not read as this cache's is stale.
  auto stale = [&] {
    q.delline(line);
    gEXTCompManager->mCacheChanged = 1;
    while (EXTCompElement* e = mElements) {
      mElements = e->next();
      delete e;
    }
    newElementTable();
    return false;
  };
  // The cells are read where the cache keeps them: the component rows are
  // a list of their own, so reading them leaves the line's cells in place.
  fldval* flags = cellp(q, line, kCacheFlags, kInteger);
  fldval* name = flags ? cellp(q, line, kCacheName, kCharacter) : nullptr;
  fldval* comps = name ? cellp(q, line, kCacheComponents, kList) : nullptr;
  fldval* prefix = comps ? cellp(q, line, kCachePrefix, kCharacter) : nullptr;
  fldval* entry = prefix ? cellp(q, line, kCacheEntry, kCharacter) : nullptr;
  if (!entry) return stale();
  lsttype* rows = comps->getkind() == fvList ? comps->getlist(0, 1, 0) : nullptr;
  qlist r(rows);
  if (!rows || r.linecnt() > kMaxComponentRows || r.colcnt() < kCompRowKind) return stale();
  // 1.
  mFlags = static_cast<uint16_t>(flags->getlong(nullptr) & ~kNotCached);
  mLibName = text(*name, kMaxName);
  if (mLibName.empty()) return stale();
  // 2.
  for (int32_t row = 1; row <= r.linecnt(); ++row) {
    fldval* id = cellp(r, row, kCompRowId, kInteger);
    fldval* cname = id ? cellp(r, row, kCompRowName, kCharacter) : nullptr;
    fldval* kind = cname ? cellp(r, row, kCompRowKind, kInteger) : nullptr;
    if (!kind) return stale();
    EXTCompElement* e = findElementList(id->getlong(nullptr), 0, 0);
    e->setkind(static_cast<uint8_t>(kind->getlong(nullptr)));
    e->setname(text(*cname, kMaxName));
    const int32_t at = qlist(mList).insline(0, nullptr, 0);
    if (at <= 0) return stale();
    fldval cid, ctype, cdata;
    cid.setlong(id->getlong(nullptr));
    ctype.setlong(kComponentLineType);
    const uint8_t none[4] = {0, 0, 0, 0};
    cdata.setbinary(kBinary, none, sizeof none, 0);
    qlist(mList).putcval(at, kElemColId, cid);
    qlist(mList).putcval(at, kElemColType, ctype);
    qlist(mList).putcval(at, kElemColData, cdata);
  }
  // 3.
  mPrefix = text(*prefix, kMaxPrefix);
  mEntryName = text(*entry, kMaxName);
  fldval* version = cellp(q, line, kCacheVersion, kInteger);
  mVersion = version ? static_cast<uint32_t>(version->getlong(nullptr)) : 0x10000;
  if (fldval* pict = cellp(q, line, kCachePicture, kCharacter)) {
    mPictFormat = text(*pict, kMaxPrefix);
    if (!mPictFormat.empty()) mFlags |= kCompStartup;
  }
  if (fldval* group = cellp(q, line, kCacheGroup, kCharacter)) mGroupName = text(*group, kCompMaxGroupName);
  // 4.
  buildInfoList(line);
  return true;
}

void EXTCompManager::addCache(EXTCompItem* item) {
  if (!mCache || !item || item->parent() || (item->flags() & kCompBundleOfLibs)) return;
  std::string path;
  item->getPathFile(path, 0, 0);
  datestamptype stamp{};
  int32_t size = 0;
  if (!getFileDateTime(path, stamp, size)) return;
  mCacheChanged = 1;
  qlist q(mCache);
  const int32_t line = q.insline(0, nullptr, 0);
  if (line <= 0) return;
  fldval v;
  settext(v, path);
  putcell(q, line, kCachePath, v);
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(&stamp), sizeof stamp, 0);
  putcell(q, line, kCacheDate, v);
  v.setlong((item->flags() & ~kNotCached) | kClaimed);
  putcell(q, line, kCacheFlags, v);
  settext(v, item->libname());
  putcell(q, line, kCacheName, v);
  {
    short err = 0;
    auto* rows = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    qlist r(rows);
    for (ffttype t : {kInteger, kCharacter, kInteger}) {
      finfotype info;
      info.type = t;
      if (t == kCharacter) info.length = finfotype::kMaxVarLength;
      r.addcol(0, info, nullptr);
    }
    for (EXTCompElement* e = item->firstElement(); e; e = e->next()) {
      const int32_t row = r.insline(0, nullptr, 0);
      if (row <= 0) break;
      fldval c;
      c.setlong(e->id());
      r.putcval(row, kCompRowId, c);
      settext(c, e->name());
      r.putcval(row, kCompRowName, c);
      c.setlong(e->kind());
      r.putcval(row, kCompRowKind, c);
    }
    fldval list;
    list.setlist(rows, 1, 0);
    putcell(q, line, kCacheComponents, list);
  }
  settext(v, item->prefix());
  putcell(q, line, kCachePrefix, v);
  std::string entry;
  item->getAddrName(entry);
  settext(v, entry);
  putcell(q, line, kCacheEntry, v);
  v.setlong(static_cast<int32_t>(item->getVersion(nullptr, nullptr)));
  putcell(q, line, kCacheVersion, v);
  if (!item->pictformat().empty()) {
    settext(v, item->pictformat());
    putcell(q, line, kCachePicture, v);
  }
  v.setlong(size);
  putcell(q, line, kCacheSize, v);
  if (!item->groupname().empty()) {
    settext(v, item->groupname());
    putcell(q, line, kCacheGroup, v);
  }
}

void EXTCompManager::writeCache() {
  if (!mCache) return;
  qlist q(mCache);
  for (int32_t line = q.linecnt(); line >= 1; --line) {
    fldval flags;
    if (!cell(q, line, kCacheFlags, kInteger, flags) || !(flags.getlong(nullptr) & kClaimed)) {
      q.delline(line);
      mCacheChanged = 1;
      continue;
    }
    fldval cleared;
    cleared.setlong(flags.getlong(nullptr) & ~kNotCached);
    q.putcval(line, kCacheFlags, cleared);
  }
  if (mCacheChanged) {
    fldval stored;
    stored.setlist(mCache, 0, 0);
    CFGsetConfigItem(cfgExtComponentsCache, 0, stored);
  }
  delete mCache;
  mCache = nullptr;
  mCacheChanged = 0;
}

// ---------------------------------------------------------------- the preferences list

namespace {

// The libraries made usable at every start: item 1 of the cache's group, a
// list of names with a whole number (1: in the list).
constexpr int32_t kPrefsItem = 1;
constexpr short kPrefsName = 1;
constexpr short kPrefsOn = 2;

lsttype* sInitIni() {
  fldval* stored = nullptr;
  if (CFGgetConfigItem(cfgExtComponentsCache, kPrefsItem, stored) && stored && stored->gettype() == kList) {
    lsttype* list = stored->getlist(1, 1, 0);
    qlist q(list);
    finfotype name, on;
    if (list && q.colcnt() >= kPrefsOn) {
      q.getctyp(kPrefsName, name);
      q.getctyp(kPrefsOn, on);
    }
    // A stored value of another shape is replaced.
    if (list && name.type == kCharacter && on.type == kInteger) return list;
    delete list;
  }
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist q(list);
  for (ffttype t : {kCharacter, kInteger}) {
    finfotype info;
    info.type = t;
    if (t == kCharacter) info.length = finfotype::kMaxVarLength;
    q.addcol(0, info, nullptr);
  }
  return list;
}

int32_t sFindIniEntry(qlist& q, const std::string& name) {
  for (int32_t line = 1; line <= q.linecnt(); ++line) {
    fldval v;
    if (cell(q, line, kPrefsName, kCharacter, v) && text(v, kMaxName) == name) return line;
  }
  return 0;
}

// Stores the list as the preferences list and saves the settings.
void sINIsave(lsttype* list) {
  fldval stored;
  stored.setlist(list, 0, 0);
  CFGsetConfigItem(cfgExtComponentsCache, kPrefsItem, stored);
  CFGsave();
}

}  // namespace

bool EXTCompItem::inZemraPrefs() const {
  // Without a stored list no library is marked (the common case, asked for
  // every library at every start): no empty list is made to look in.
  fldval* stored = nullptr;
  if (!CFGgetConfigItem(cfgExtComponentsCache, kPrefsItem, stored) || !stored || stored->gettype() != kList)
    return false;
  std::unique_ptr<lsttype> list(sInitIni());
  qlist q(list.get());
  const int32_t line = sFindIniEntry(q, mLibName);
  fldval on;
  return line > 0 && cell(q, line, kPrefsOn, kInteger, on) && on.getlong(nullptr) == 1;
}

void EXTCompItem::storeZemraPrefs(bool on) const {
  std::unique_ptr<lsttype> list(sInitIni());
  qlist q(list.get());
  int32_t line = sFindIniEntry(q, mLibName);
  if (!on && line == 0) return;
  if (!on) {
    q.delline(line);
  } else {
    if (line == 0) {
      line = q.insline(0, nullptr, 0);
      if (line <= 0) return;
      fldval name;
      settext(name, mLibName);
      putcell(q, line, kPrefsName, name);
    }
    fldval one;
    one.setlong(1);
    putcell(q, line, kPrefsOn, one);
  }
  sINIsave(list.get());
}

// ---------------------------------------------------------------- the kept descriptions

namespace {

// What a usable library describes of its constants, objects, functions and
// components' properties, events and methods: item 2 of the cache's group,
// a line per library keyed by its path, date stamp and module size as the
// cache's lines are. The whole element table is kept, with its ranges; a
// start that finds the files unchanged takes it in place of asking the
// library again, keeping only its own component lines.
constexpr int32_t kDescItem = 2;
constexpr short kDescPath = 1;
constexpr short kDescDate = 2;
constexpr short kDescSize = 3;
constexpr short kDescLines = 4;
constexpr short kDescRanges = 5;
constexpr short kDescColumns = 5;
constexpr short kElemColumns = kElemColFlags;
constexpr int32_t kMaxDescLines = 1 << 20;

lsttype* newdescriptions() {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist q(list);
  for (ffttype t : {kCharacter, kBinary, kInteger, kList, kBinary}) {
    finfotype info;
    info.type = t;
    if (t == kCharacter || t == kBinary) info.length = finfotype::kMaxVarLength;
    q.addcol(0, info, nullptr);
  }
  return list;
}

// The stored descriptions, or an empty list of their shape.
lsttype* readdescriptions() {
  fldval* stored = nullptr;
  if (CFGgetConfigItem(cfgExtComponentsCache, kDescItem, stored) && stored && stored->gettype() == kList) {
    lsttype* list = stored->getlist(1, 1, 0);
    if (list && qlist(list).colcnt() >= kDescColumns) return list;
    delete list;
  }
  return newdescriptions();
}

// The line of a library's path, or 0.
int32_t descline(qlist& q, const std::string& path) {
  for (int32_t line = 1; line <= q.linecnt(); ++line) {
    fldval v;
    if (cell(q, line, kDescPath, kCharacter, v) && text(v, std::string::npos) == path) return line;
  }
  return 0;
}

// Copies lines 1..count of one element table over those of another.
void copylines(lsttype* from, int32_t count, lsttype* to) {
  qlist f(from), t(to);
  for (int32_t line = 1; line <= count; ++line)
    for (short col = 1; col <= kElemColumns; ++col) {
      fldval v;
      f.getcval(line, col, 127, 255, v);
      t.putcval(line, col, v);
    }
}

}  // namespace

// The ranges are kept as numbers: the constants', objects' and functions'
// first and last lines, then per component its id and its three ranges.
std::vector<int32_t> EXTCompItem::descriptionRanges() const {
  std::vector<int32_t> r = {mConstFirst, mConstLast, mObjFirst, mObjLast, mFuncFirst, mFuncLast};
  for (EXTCompElement* e = mElements; e; e = e->next()) {
    r.push_back(e->id());
    for (int16_t kind : {kElemProperties, kElemEvents, kElemMethods}) {
      r.push_back(e->first(kind));
      r.push_back(e->last(kind));
    }
  }
  return r;
}

void EXTCompItem::storeDescription() const {
  if (mParent || !mList) return;
  std::string path;
  getPathFile(path, 0, 0);
  datestamptype stamp{};
  int32_t size = 0;
  if (!getFileDateTime(path, stamp, size)) return;
  std::unique_ptr<lsttype> list(readdescriptions());
  qlist q(list.get());
  if (const int32_t old = descline(q, path)) q.delline(old);
  const int32_t line = q.insline(0, nullptr, 0);
  if (line <= 0) return;
  fldval v;
  settext(v, path);
  q.putcval(line, kDescPath, v);
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(&stamp), sizeof stamp, 0);
  q.putcval(line, kDescDate, v);
  v.setlong(size);
  q.putcval(line, kDescSize, v);
  v.setlist(mList, 0, 0);
  q.putcval(line, kDescLines, v);
  const std::vector<int32_t> ranges = descriptionRanges();
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(ranges.data()),
              static_cast<int32_t>(ranges.size() * sizeof(int32_t)), 0);
  q.putcval(line, kDescRanges, v);
  fldval stored;
  stored.setlist(list.get(), 0, 0);
  CFGsetConfigItem(cfgExtComponentsCache, kDescItem, stored);
}

bool EXTCompItem::loadDescription() {
  if (mParent || !mList) return false;
  std::string path;
  getPathFile(path, 0, 0);
  datestamptype stamp{};
  int32_t size = 0;
  if (!getFileDateTime(path, stamp, size)) return false;
  std::unique_ptr<lsttype> list(readdescriptions());
  qlist q(list.get());
  const int32_t line = descline(q, path);
  fldval date, sz, lines, ranges;
  if (line == 0 || !cell(q, line, kDescDate, kBinary, date) || !samestamp(date, stamp) ||
      !cell(q, line, kDescSize, kInteger, sz) || sz.getlong(nullptr) != size ||
      !cell(q, line, kDescLines, kList, lines) || !cell(q, line, kDescRanges, kBinary, ranges))
    return false;
  std::unique_ptr<lsttype> kept(lines.getlist(1, 1, 0));
  if (!kept || qlist(kept.get()).colcnt() < kElemColumns || qlist(kept.get()).linecnt() > kMaxDescLines)
    return false;
  // The ranges must be those of these components, and inside the lines.
  std::vector<int32_t> now = descriptionRanges();
  std::vector<int32_t> stored(now.size() + 1);
  int32_t bytes = 0;
  ranges.getbinary(static_cast<int32_t>(stored.size() * sizeof(int32_t)), reinterpret_cast<uchar*>(stored.data()),
                   bytes);
  if (bytes != static_cast<int32_t>(now.size() * sizeof(int32_t))) return false;
  stored.pop_back();
  const int32_t components = static_cast<int32_t>((now.size() - 6) / 7);
  const int32_t end = qlist(kept.get()).linecnt();
  if (end < components) return false;
  for (size_t i = 0; i < stored.size(); ++i) {
    const bool isid = i >= 6 && (i - 6) % 7 == 0;
    if (isid ? stored[i] != now[i] : (stored[i] != 0 && (stored[i] <= components || stored[i] > end))) return false;
  }
  // The kept table replaces this one, whose component lines (and their
  // icons) it takes.
  copylines(mList, components, kept.get());
  delete mList;
  mList = kept.release();
  mConstFirst = stored[0];
  mConstLast = stored[1];
  mObjFirst = stored[2];
  mObjLast = stored[3];
  mFuncFirst = stored[4];
  mFuncLast = stored[5];
  forgetIndexes();
  size_t at = 6;
  for (EXTCompElement* e = mElements; e; e = e->next(), at += 7) {
    for (int16_t kind : {kElemProperties, kElemEvents, kElemMethods})
      e->setrange(kind, stored[at + 1 + 2 * (kind - kElemProperties)], stored[at + 2 + 2 * (kind - kElemProperties)]);
  }
  mFlags |= kCompUsable;
  return true;
}
