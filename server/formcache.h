#pragma once
// The form class cache of runtime mode: what the server prepares for web
// clients from a remote form class (the font and style tables of each
// client platform, the icon pages, the class data plain and compressed,
// the instance-variable list and the form's class row itself) is made once
// per class and shared by all connections, with the modification dates of
// its sources, so that a client whose own cache holds a current copy is
// told so instead of being sent it again. Outside runtime mode nothing is
// cached. Entries are found by their index in the table, so that growing
// the table leaves the links of shared class rows intact; the table never
// shrinks.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "library/fmtref.h"
#include "core/util/handle.h"

class crbtype;
class lsttype;
class rforminst;
class rtaskinst;
class tqappfile;

enum eCacheIndex : short {
  kCacheStylesW = 0,
  kCacheStylesM = 1,
  kCacheFontsW = 2,
  kCacheFontsM = 3,
  kCacheIcons = 4,
  kCacheClassData = 5,
  kCacheVarList = 6,
  kCacheClassRow = 7,
  kCacheFontsU = 8,
  kCacheStylesU = 9,
  kCacheStylesX = 10,
  kCacheFontsX = 11,
  kCacheClassCompressed = 12,
  kCacheIconsAlpha = 13,
  kCacheSlots = 14,
};

class cacheCrbClass;

class cacheArrClass {
 public:
  enum slotkind : int32_t { kSlotEmpty = 0, kSlotHandle = 1, kSlotList = 2, kSlotClassRow = 3 };

  // Whether the cache is on: in runtime mode only.
  static bool enabled();
  // The class's entry, made when missing (the table grows by 10 entries
  // when none is free); one reference more.
  static cacheArrClass* getCache(const fmtref& cls);
  // The class's entry or null; firstFree, when asked, the first free one.
  static cacheArrClass* findCache(const fmtref& cls, cacheArrClass** firstFree = nullptr);
  // One reference less; the entry is freed (and its data cleared) at 0. A
  // count at 0 stays 0.
  static void freeCache(const fmtref& cls);
  // One reference less for each remote form of the task.
  static void freeCache(rtaskinst* task);
  // Every used entry emptied (entries and their references stay).
  static void clearAllCachedData();
  // The table of entries (a free one has neither library nor class) and
  // its size in entries.
  static std::vector<std::unique_ptr<cacheArrClass>>& cacheArr();
  static int32_t cacheArrAlloc();

  // One entry's slots and dates emptied; a shared class row is only let
  // go (the forms using it keep it).
  void clearCachedData();
  // Stores an own copy of a list or a memory block, or the shared class
  // row, in a slot.
  void cacheList(eCacheIndex index, lsttype* list);
  void cacheHandle(eCacheIndex index, const handle& block);
  void cacheCrb(eCacheIndex index, cacheCrbClass* row);
  lsttype* list(eCacheIndex index) const;
  const handle* block(eCacheIndex index) const;
  cacheCrbClass* classRow(eCacheIndex index) const;
  // 0 when the client's date for index (field index + 1 of its dates row)
  // equals the source's, else not 0 (always not 0 without a dates row).
  int32_t compModDates(lsttype* clientDates, eCacheIndex index);
  // The entry's dates row (null until a comparison made it).
  lsttype* dates() const { return mDates; }
  int32_t refcount() const { return mRefs; }
  int32_t index() const { return mIndex; }
  // The entry of an index (null outside the table).
  static cacheArrClass* at(int32_t index);

  cacheArrClass() = default;
  ~cacheArrClass();
  cacheArrClass(const cacheArrClass&) = delete;
  cacheArrClass& operator=(const cacheArrClass&) = delete;

 private:
  void freeslot(short index);
  bool isfree() const { return mLib == nullptr && mCls == 0; }

  tqappfile* mLib = nullptr;
  int32_t mCls = 0;
  int32_t mRefs = 0;
  int32_t mIndex = 0;
  void* mData[kCacheSlots] = {};
  int32_t mKind[kCacheSlots] = {};
  lsttype* mDates = nullptr;  // a row: column index + 1 the date of slot index
  std::array<uchar, kCacheSlots> mFetched{};
};

// The root notation's clearing of cached forms: every used entry of the
// table emptied (cacheArrClass::clearAllCachedData), so that clients fetch
// what they hold again.
void gClearCachedForms();

// A remote form class row shared by the forms of its class in runtime
// mode: each form holds one use; the row goes with the last.
class cacheCrbClass {
 public:
  explicit cacheCrbClass(crbtype* row);
  ~cacheCrbClass();
  cacheCrbClass(const cacheCrbClass&) = delete;
  cacheCrbClass& operator=(const cacheCrbClass&) = delete;
  // One use less; at the last the object is destroyed (answers true).
  bool decUse();
  void incUse() { ++mUses; }
  crbtype* row() const { return mRow; }
  int32_t uses() const { return mUses; }

  int32_t entry = -1;  // the entry holding it; -1 once let go
  short slot = kCacheClassRow;

 private:
  crbtype* mRow;
  int32_t mUses = 1;
};

namespace formcache {
// A new form takes its class's entry and the shared class row (made from
// its own copy by the first form of the class); outside runtime mode a
// copy of its own. Inside the critical region.
void takeClassRow(rforminst* form);
// The form gives both back.
void releaseClassRow(rforminst* form);
}  // namespace formcache
