// The form cache: its index, its entries, eviction past the limit, and the
// list files both are kept in (a list's stored form; a new file is written
// beside the old and renamed into place).

#include "webclient/twexcache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/dates.h"
#include "core/value/fldval.h"
#include "webclient/twexinst.h"

namespace fs = std::filesystem;

namespace {

constexpr short kColId = 1, kColDate = 2, kColSize = 3;
constexpr char kIndexName[] = "index.fci";

// Null stands for a missing, empty or undecodable file alike, so callers treat a damaged list as
// an absent one. The caller owns the list returned.
lsttype* loadList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::vector<uchar> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  int16_t err = 0;
  lsttype* l = wire::fromstored(bytes.data(), static_cast<int32_t>(bytes.size()), err);
  return err ? nullptr : l;
}

bool saveList(const std::string& path, lsttype* list) {
  const std::vector<uchar> bytes = wire::stored(list);
  const std::string temp = path + ".new";
  {
    // The inner block closes the stream before the rename, so the old file is replaced only after
    // the new one has been written out and closed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

// A line with a null date gives the all-zero stamp, which compares older than any real one and so
// makes that line the first choice for eviction.
datestamptype dateOf(lsttype* index, int32_t line) {
  datestamptype d{};
  fldval v = wire::get(index, line, kColDate);
  if (!v.isnull()) v.getdate(d, 0);
  return d;
}

// Most significant part first, as the stamp's bytes compare.
bool older(const datestamptype& a, const datestamptype& b) {
  const int32_t x[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.hundredths};
  const int32_t y[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.hundredths};
  for (int i = 0; i < 7; ++i)
    if (x[i] != y[i]) return x[i] < y[i];
  return false;
}

}  // namespace

std::string tTWEXcacheFile::folder(const tTWEXinst& inst) { return inst.cacheFolder() + "/formcache"; }

tTWEXcacheFile::tTWEXcacheFile(tTWEXinst& inst, const std::string& id) : mFolder(folder(inst)), mId(id) {
  // Locked ahead of the early returns below, because the destructor unlocks whichever way
  // construction ended.
  twexRegion().lock();
  std::error_code ec;
  // Without a folder the index stays null and mLine 0, so lookups find nothing and cacheList
  // returns at once.
  if (inst.cacheFolder().empty()) return;
  fs::create_directories(mFolder, ec);
  if (ec) return;
  mIndex.reset(loadList(mFolder + "/" + kIndexName));
  if (!mIndex) mIndex.reset(wire::newlist(3));
  if (!mId.empty()) find();
}

tTWEXcacheFile::~tTWEXcacheFile() { twexRegion().unlock(); }

std::string tTWEXcacheFile::makeCacheID(lsttype* connectList) {
  std::string id;
  for (int32_t line : {5, 4, 2}) {
    if (!id.empty() || line != 5) id += ".";
    if (connectList && line <= connectList->linecnt()) id += wire::text(connectList, line, 2);
  }
  return id;
}

// Entry files are named after index lines, so a line must keep its number: freed lines are
// blanked, not removed.
std::string tTWEXcacheFile::entryPath(int32_t line) const { return mFolder + "/" + std::to_string(line) + ".fca"; }

bool tTWEXcacheFile::writeIndex() { return mIndex && saveList(mFolder + "/" + kIndexName, mIndex.get()); }

// One backward pass finds the object's own line, sums the sizes and picks the oldest other entry.
// At most one entry is evicted per call, so a cache far over the limit shrinks over several calls.
void tTWEXcacheFile::find() {
  datestamptype oldest{};
  todate(oldest);
  int32_t candidate = 0;
  int64_t total = 0;
  for (int32_t line = mIndex->linecnt(); line >= 1; --line) {
    const std::string id = wire::text(mIndex.get(), line, kColId);
    if (id.empty()) continue;
    total += wire::getlong(mIndex.get(), line, kColSize);
    if (mLine == 0 && id == mId) {
      mLine = line;
      // Skips the date check, so the entry being looked up counts towards the total but cannot be
      // evicted.
      continue;
    }
    const datestamptype d = dateOf(mIndex.get(), line);
    if (older(d, oldest)) {
      oldest = d;
      candidate = line;
    }
  }
  // Entries of 600000 and 500000 bytes total 1100000, over the 1024000 limit, so the candidate
  // goes; a total of exactly 1024000 stays.
  if (candidate == 0 || total <= kLimit) return;
  std::error_code ec;
  if (!fs::remove(entryPath(candidate), ec) || ec) return;
  fldval none;
  // An empty id marks the line as free: this scan skips it and cacheList reuses it.
  wire::settext(mIndex.get(), candidate, kColId, std::string());
  wire::set(mIndex.get(), candidate, kColSize, none);
  writeIndex();
}

lsttype* tTWEXcacheFile::getList() {
  if (!mLoaded && mLine != 0) {
    mEntry.reset(loadList(entryPath(mLine)));
    // Set even when the read fails, so a bad file is not read again on each call.
    mLoaded = true;
  }
  return mEntry.get();
}

void tTWEXcacheFile::addCacheInformation(const std::string& id, lsttype* message) {
  if (id != mId) {
    mId = id;
    mLine = 0;
    mLoaded = false;
    if (mIndex) find();
  }
  lsttype* entry = getList();
  for (int32_t line = entry ? entry->linecnt() : 0; line >= 1; --line) {
    if (wire::kind(entry, line) != eTWEXparamCacheInfo) continue;
    const int32_t r = wire::addrow(message, eTWEXparamCacheInfo);
    fldval v = wire::get(entry, line, 4);
    v.makemine1();
    wire::set(message, r, 4, v);
    return;
  }
}

bool tTWEXcacheFile::copyColumn(lsttype* list, int32_t line, int32_t code, short column) {
  lsttype* entry = getList();
  // Searches from the end, so the last row of the code wins; the target list is untouched when
  // there is none.
  for (int32_t at = entry ? entry->linecnt() : 0; at >= 1; --at) {
    if (wire::kind(entry, at) != code) continue;
    fldval v = wire::get(entry, at, column);
    v.makemine1();
    wire::set(list, line, column, v);
    wire::setlong(list, line, 1, code);
    return true;
  }
  return false;
}

void tTWEXcacheFile::cacheList(lsttype* list) {
  if (!mIndex || mId.empty() || !list) return;
  if (mLine == 0) {
    for (int32_t line = mIndex->linecnt(); line >= 1 && mLine == 0; --line)
      if (wire::text(mIndex.get(), line, kColId).empty()) mLine = line;
    if (mLine == 0) mLine = wire::addrow(mIndex.get(), 0);
  }
  if (mLine == 0) return;
  wire::settext(mIndex.get(), mLine, kColId, mId);
  datestamptype now{};
  todate(now);
  fldval d;
  d.setdate(now, 0);
  wire::set(mIndex.get(), mLine, kColDate, d);
  // The size is that of the list's stored form, the same bytes saveList writes, so the total in
  // find follows the file sizes.
  wire::setlong(mIndex.get(), mLine, kColSize, static_cast<int32_t>(wire::stored(list).size()));
  if (!writeIndex()) return;
  saveList(entryPath(mLine), list);
  // Drops the copy read earlier, so the next getList reads the newly written file.
  mEntry.reset();
  mLoaded = false;
}

void tTWEXcacheFile::deleteCache() {
  // A non-zero line implies a loaded index, which is why the index is used below without a null
  // check.
  if (mLine == 0) return;
  std::error_code ec;
  if (!fs::remove(entryPath(mLine), ec) || ec) return;
  fldval none;
  wire::settext(mIndex.get(), mLine, kColId, std::string());
  wire::set(mIndex.get(), mLine, kColSize, none);
  writeIndex();
  // The id is kept, so a later cacheList can store the entry afresh on a free line.
  mLine = 0;
  mEntry.reset();
}
