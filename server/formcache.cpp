// The form class cache: its table of entries, their slots and dates, the
// comparison with a client's dates, and the class row remote forms of one
// class share in runtime mode.

#include "server/formcache.h"

#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "library/appfile.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "platform/errors.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/wirelist.h"

namespace {

// Keeps one entry per form class in use, found by library and class number and counted by
// references. getCache takes a reference and freeCache gives it back; the last one clears the
// entry, which stays in the table for another class. An entry's slots own copies of lists and
// blocks, but only point to a shared class row, which lives as long as forms use it. The dates are
// read from the library at the first comparison and then kept until the entry's data is cleared.
constexpr int32_t kGrowth = 10;
constexpr int32_t kItemModified = 7;

// The system table whose date stands for a slot (null: the class itself,
// or none).
const char* sourcetable(short index) {
  switch (index) {
    case kCacheStylesW:
    case kCacheStylesM:
    case kCacheStylesU:
    case kCacheStylesX:
      return "#STYLES";
    case kCacheFontsW:
      return "#WIWFONTS";
    case kCacheFontsM:
      return "#MAWFONTS";
    case kCacheFontsU:
      return "#UXWFONTS";
    case kCacheFontsX:
      return "#MXWFONTS";
    case kCacheIcons:
    case kCacheIconsAlpha:
      return "#ICONS";
    default:
      return nullptr;
  }
}

// The modification date of the source of a slot; false when it has none.
bool sourcedate(tqappfile* lib, int32_t cls, short index, fldval& out) {
  if (!lib) return false;
  // Both forms of the class data come from the class itself, so they share its date.
  if (index == kCacheClassData || index == kCacheClassCompressed) {
    lib->getinfo(cls, kItemModified, out);
    return true;
  }
  const char* name = sourcetable(index);
  if (!name) return false;
  int32_t n = 0;
  fmtty type = 0;
  // A library without the table gives no date; compModDates then leaves the column empty.
  if (!lib->find(str255(name, kCsetNative), n, type, 1, 0)) return false;
  lib->getinfo(n, kItemModified, out);
  return true;
}

}  // namespace

// ===================================================================== the table

bool cacheArrClass::enabled() { return !isdevelopment(); }

// Entries are held by pointer, so a cacheArrClass* stays valid when the vector grows.
std::vector<std::unique_ptr<cacheArrClass>>& cacheArrClass::cacheArr() {
  static std::vector<std::unique_ptr<cacheArrClass>> entries;
  return entries;
}

int32_t cacheArrClass::cacheArrAlloc() { return static_cast<int32_t>(cacheArr().size()); }

// An index outside the table gives null; a detached class row relies on this with its entry of -1.
cacheArrClass* cacheArrClass::at(int32_t index) {
  auto& t = cacheArr();
  return index >= 0 && static_cast<size_t>(index) < t.size() ? t[static_cast<size_t>(index)].get() : nullptr;
}

// One pass finds the class and, on the way, the first free entry. The scan stops at a match, so
// firstFree is of use only when the result is null.
cacheArrClass* cacheArrClass::findCache(const fmtref& cls, cacheArrClass** firstFree) {
  if (firstFree) *firstFree = nullptr;
  for (auto& e : cacheArr()) {
    if (e->mLib == cls.app && e->mCls == cls.cls && !e->isfree()) return e.get();
    if (firstFree && !*firstFree && e->isfree()) *firstFree = e.get();
  }
  return nullptr;
}

cacheArrClass* cacheArrClass::getCache(const fmtref& cls) {
  threadCritical crit;
  cacheArrClass* free = nullptr;
  cacheArrClass* entry = findCache(cls, &free);
  if (!entry) {
    if (!free) {
      auto& t = cacheArr();
      // With 10 entries all in use, an eleventh class adds indexes 10 to 19 and takes 10. mIndex
      // is the entry's place for good, since entries are not removed or moved.
      const size_t first = t.size();
      for (int32_t i = 0; i < kGrowth; ++i) {
        t.push_back(std::make_unique<cacheArrClass>());
        t.back()->mIndex = static_cast<int32_t>(t.size() - 1);
      }
      free = t[first].get();
    }
    entry = free;
    entry->mLib = cls.app;
    entry->mCls = cls.cls;
  }
  ++entry->mRefs;
  return entry;
}

// Gives back one reference of getCache. A class without an entry is ignored.
void cacheArrClass::freeCache(const fmtref& cls) {
  threadCritical crit;
  cacheArrClass* entry = findCache(cls);
  if (!entry || entry->mRefs <= 0) return;
  if (--entry->mRefs == 0) {
    entry->clearCachedData();
    entry->mLib = nullptr;
    entry->mCls = 0;
  }
}

void cacheArrClass::freeCache(rtaskinst* task) {
  threadCritical crit;
  // Gives back one reference for each remote form of the task, so a class with three such forms is
  // released three times.
  for (appinst* at = nullptr; appinst::next(at, kInstRemoteForm, 0);)
    if (auto* form = dynamic_cast<rforminst*>(at); form && form->task == task) freeCache(form->getfref());
}

// Empties the slots but keeps the references, so forms in use still find their entries, which can
// be filled again.
void cacheArrClass::clearAllCachedData() {
  threadCritical crit;
  for (auto& e : cacheArr())
    if (!e->isfree()) e->clearCachedData();
}

void gClearCachedForms() { cacheArrClass::clearAllCachedData(); }

cacheArrClass::~cacheArrClass() { clearCachedData(); }

// ===================================================================== slots

void cacheArrClass::freeslot(short index) {
  void*& data = mData[index];
  switch (mKind[index]) {
    case kSlotHandle: {
      auto* h = static_cast<handle*>(data);
      h->alloc(0);
      delete h;
      break;
    }
    case kSlotList:
      delete static_cast<lsttype*>(data);
      break;
    case kSlotClassRow:
      // The forms that use it keep it alive.
      static_cast<cacheCrbClass*>(data)->entry = -1;
      break;
    default:
      break;
  }
  data = nullptr;
  mKind[index] = kSlotEmpty;
}

void cacheArrClass::clearCachedData() {
  for (short i = 0; i < kCacheSlots; ++i) freeslot(i);
  delete mDates;
  mDates = nullptr;
  // Reset together with mDates, so that the next comparison reads the dates from the library
  // again.
  mFetched.fill(0);
}

// Stores a copy; the caller keeps its own list. A null list or a failed copy leaves the slot
// empty.
void cacheArrClass::cacheList(eCacheIndex index, lsttype* l) {
  freeslot(index);
  if (!l) return;
  auto* copy = wire::newlist(0);
  if (copy->dup(l) != 0) {
    delete copy;
    return;
  }
  mData[index] = copy;
  mKind[index] = kSlotList;
}

void cacheArrClass::cacheHandle(eCacheIndex index, const handle& b) {
  freeslot(index);
  auto* copy = new handle;
  // A null block still fills the slot with an empty handle, so block() can tell "cached but empty"
  // from "not cached", which is null.
  if (!b.isnull() && !copy->dup(b)) merror();
  mData[index] = copy;
  mKind[index] = kSlotHandle;
}

// Takes the row itself, not a copy, and writes the entry and slot into it so that its destructor
// can find the way back. Null just empties the slot.
void cacheArrClass::cacheCrb(eCacheIndex index, cacheCrbClass* row) {
  freeslot(index);
  mData[index] = row;
  mKind[index] = row ? kSlotClassRow : kSlotEmpty;
  if (row) {
    row->entry = mIndex;
    row->slot = index;
  }
}

// Null when the slot is empty or holds another kind. The cache keeps ownership, so the pointer is
// good only until the slot is freed or replaced.
lsttype* cacheArrClass::list(eCacheIndex index) const {
  return mKind[index] == kSlotList ? static_cast<lsttype*>(mData[index]) : nullptr;
}

const handle* cacheArrClass::block(eCacheIndex index) const {
  return mKind[index] == kSlotHandle ? static_cast<const handle*>(mData[index]) : nullptr;
}

cacheCrbClass* cacheArrClass::classRow(eCacheIndex index) const {
  return mKind[index] == kSlotClassRow ? static_cast<cacheCrbClass*>(mData[index]) : nullptr;
}

// ===================================================================== dates

int32_t cacheArrClass::compModDates(lsttype* clientDates, eCacheIndex index) {
  // Returns 0 when the client's copy is current and 1 when it is not.
  if (!mDates) {
    mDates = wire::newlist(kCacheSlots);
    mDates->setrow(1);
  }
  // Columns count from 1 and slots from 0: slot 0 has its date in column 1.
  const short column = static_cast<short>(index + 1);
  if (!mFetched[index]) {
    fldval date;
    if (sourcedate(mLib, mCls, index, date)) {
      date.makemine1();
      wire::set(mDates, 1, column, date);
    }
    // Set even when no date was found, so a missing table is not searched for on each call.
    mFetched[index] = 1;
  }
  // A client that sent no dates holds nothing.
  if (!clientDates) return 1;
  fldval cached = wire::get(mDates, 1, column);
  fldval theirs = wire::get(clientDates, 1, column);
  const bool none = cached.isnull() || cached.isempty();
  // A source without a date (a table the library does not have) is
  // current for a client that holds no date for it either.
  if (none || theirs.isnull() || theirs.isempty()) return none && (theirs.isnull() || theirs.isempty()) ? 0 : 1;
  // Any difference counts, also a client date later than the library's.
  return cached.compare(theirs) == 0 ? 0 : 1;
}

// ===================================================================== shared class rows

cacheCrbClass::cacheCrbClass(crbtype* row) : mRow(row) {}

cacheCrbClass::~cacheCrbClass() {
  // The slot is emptied only if it still holds this row. cacheCrb then just drops the pointer and
  // does not delete the row, so this does not recurse.
  if (cacheArrClass* e = cacheArrClass::at(entry))
    if (e->classRow(static_cast<eCacheIndex>(slot)) == this) e->cacheCrb(static_cast<eCacheIndex>(slot), nullptr);
  delete mRow;
}

// True means that the object has been deleted and must not be touched again.
bool cacheCrbClass::decUse() {
  if (--mUses > 0) return false;
  delete this;
  return true;
}

namespace formcache {

void takeClassRow(rforminst* form) {
  if (!form->getfref().app) return;
  // Without the cache each form gets a copy of its own and sharedRow stays unset, so
  // releaseClassRow does nothing for it.
  if (!cacheArrClass::enabled()) {
    form->setownfmtcrb(1, 1);
    form->fixInheritedStyles();
    return;
  }
  // Held from the lookup until the row is stored, so two forms cannot both make the shared row.
  // getCache takes the same lock again inside.
  threadCritical crit;
  cacheArrClass* entry = cacheArrClass::getCache(form->getfref());
  if (cacheCrbClass* shared = entry->classRow(kCacheClassRow)) {
    shared->incUse();
    form->sharedRow = shared;
    form->setFmtCrb(shared->row());
    return;
  }
  // The first form of the class makes the row the others share: its own
  // copy, which it then no longer owns.
  form->setownfmtcrb(1, 1);
  form->fixInheritedStyles();
  crbtype* row = form->releasefmtcrb();
  if (!row) return;
  auto* shared = new cacheCrbClass(row);
  entry->cacheCrb(kCacheClassRow, shared);
  form->sharedRow = shared;
  form->setFmtCrb(row);
}

void releaseClassRow(rforminst* form) {
  if (!form->sharedRow) return;
  threadCritical crit;
  // The form lets go of the row first, because decUse may delete it. The reference from
  // takeClassRow goes last; if it was the entry's last one, the entry is cleared too.
  form->setFmtCrb(nullptr);
  form->sharedRow->decUse();
  form->sharedRow = nullptr;
  cacheArrClass::freeCache(form->getfref());
}

}  // namespace formcache
