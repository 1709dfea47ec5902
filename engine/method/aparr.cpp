// The class array: adding with eviction of the oldest purgeable entry, the
// two indexes, saving, closing editor windows, purging and listing.

#include "engine/method/aparr.h"

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"

// ---------------------------------------------------------------- the library service

int16_t classlibrary::save(tqappfile*, int32_t) { return kErrNoClassStore; }
// Nothing is detached here: an entry keeps its window pointers after aparrtype::clrwh unless an
// installed library clears them.
void classlibrary::clrwh(tqappfile*, int32_t, uchar, classwindow*, threadCritical&) {}
void classlibrary::getname(tqappfile* app, int32_t cls, strxxx& name) {
  // Without a library store the array's own name is all there is.
  name.clear();
  // getfmtname leaves name untouched when the class is not in the array, so the clear before it is
  // what makes the answer empty in that case.
  aparr().getfmtname(app, cls, name);
}
int32_t classlibrary::storedlength(tqappfile*, int32_t) { return 0; }
bool classlibrary::isiconrow(tqappfile*, const crbtype*) { return false; }
int16_t classlibrary::loadclass(tqappfile*, int32_t) { return kErrNoClassStore; }
// The answer is -1 rather than false or 0, and the class number is left as the caller passed it.
int classlibrary::findclass(const tqappfile*, const strxxx&, int32_t&) { return -1; }
int classlibrary::nextclass(const tqappfile*, int32_t&) { return -1; }
rdeftype* classlibrary::fileclassfields(tqappfile*, int32_t) { return nullptr; }
// An empty reference tells locptype::gettvarsfref that the class has no design task class.
void classlibrary::designtask(tqappfile*, int32_t, classref& task) { task = classref(); }
int16_t classlibrary::packclass(const classref&, handle&) { return kErrNoClassStore; }
int16_t classlibrary::unpackclass(tqappfile*, const handle&, classref& out) {
  out = classref();
  return kErrNoClassStore;
}
short classlibrary::fieldcount(tqappfile*, int32_t, uchar) { return 0; }
void classlibrary::fieldname(tqappfile*, int32_t, short, strxxx& name) { name.clear(); }
int32_t classlibrary::methodowner(tqappfile*, int32_t, short n) { return n; }
// Goes through fieldname, so with the built-in answers a menu line's text comes out empty as well.
void classlibrary::menulinetext(tqappfile* app, int32_t cls, short n, strxxx& text) { fieldname(app, cls, n, text); }

namespace {
serviceslot<classlibrary>& libraryslot() {
  static serviceslot<classlibrary> s;
  return s;
}
classlibrary& library() { return libraryslot().get(); }
}  // namespace

classlibrary* setclasslibrary(classlibrary* lib) { return libraryslot().set(lib); }
classlibrary& classlib() { return library(); }

// ---------------------------------------------------------------- entries

bool aparritem::checkcanpurge() {
  // An entry may go only when nothing depends on it: no load count, no unsaved change, no open
  // window, and not a row the library reports as an icon row. A missing row counts as unaltered.
  // The result is also kept in purgeable, but it is only as fresh as this call, so callers ask
  // again before removing anything.
  purgeable = loadcount == 0 && (row == nullptr || row->isaltered() == 0) && designwindow == nullptr &&
              methodwindow == nullptr && !library().isiconrow(app, row.get());
  return purgeable != 0;
}

// ---------------------------------------------------------------- the array

aparrtype::~aparrtype() {
  // The map owns the items; the name index only points at them and needs no pass of its own.
  for (auto& [k, item] : mItems) delete item;
}

aparrtype& aparr() {
  // Never freed: holders may release rows from static destructors at exit.
  static aparrtype* a = new aparrtype;
  return *a;
}

// The argument is ignored and the result is 0 however many entries were purged.
int32_t purgeformats(long) {
  aparr().purgeformats();
  return 0;
}

// Packs the leading bytes of a name, padded with zeros, into two big-endian words. "ABC" gives
// 0x41424300 and 0. Names that differ only after the first kClassNameKey bytes share a key, so a
// hit in the index is a candidate and the full name must still be compared.
aparrtype::namekey aparrtype::makenamekey(const std::string& name) {
  uchar b[kClassNameKey] = {};
  for (size_t i = 0; i < name.size() && i < static_cast<size_t>(kClassNameKey); ++i) b[i] = static_cast<uchar>(name[i]);
  auto half = [](const uchar* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  };
  return {half(b), half(b + 4)};
}

// Unnamed entries stay out of the index, and delname relies on the same rule.
void aparrtype::addname(aparritem* item) {
  if (!item->name.empty()) mNames.emplace(makenamekey(item->name), item);
}

void aparrtype::delname(aparritem* item) {
  if (item->name.empty()) return;
  // Several entries can share a key, such as classes of the same name in two libraries, so the
  // entry is picked out by its pointer. This must run while item->name still holds the name it was
  // indexed under, since the key is worked out from it again.
  auto [from, to] = mNames.equal_range(makenamekey(item->name));
  for (auto it = from; it != to; ++it) {
    if (it->second == item) {
      mNames.erase(it);
      return;
    }
  }
}

// The one way out for a single entry: the name index first, while the item and its name exist,
// then the map, then the item itself. The iterator is invalid afterwards, so a loop must fetch its
// successor beforehand.
void aparrtype::drop(std::map<key, aparritem*>::iterator at) {
  aparritem* item = at->second;
  delname(item);
  mItems.erase(at);
  // The row goes with its last holder, not necessarily now (rule 3).
  delete item;
}

int32_t aparrtype::count() {
  threadCritical crit;
  return static_cast<int32_t>(mItems.size());
}

int16_t aparrtype::addfmthan(tqappfile* app, int32_t cls, const strxxx* name, std::shared_ptr<crbtype> row,
                             aparritem** out) {
  threadCritical crit;
  ++mAdded;
  // Replacing comes before the limit test, so it frees its own place: with a limit of 100 and 100
  // entries, re-adding one leaves 99 and evicts nothing. Counters, windows and cached references
  // of the old entry are not carried over.
  if (auto old = mItems.find({app, cls}); old != mItems.end()) drop(old);
  if (static_cast<int32_t>(mItems.size()) >= limit) {
    // The oldest purgeable entry, whatever its library.
    auto victim = mItems.end();
    for (auto it = mItems.begin(); it != mItems.end(); ++it) {
      // The lowest stamp is the earliest added; findfmthan does not renew stamps, so this is order
      // of adding, not of last use.
      if (it->second->checkcanpurge() && (victim == mItems.end() || it->second->stamp < victim->second->stamp))
        victim = it;
    }
    // With no purgeable entry the new one is added all the same, so the limit is a target the
    // array may exceed.
    if (victim != mItems.end()) {
      ++mEvicted;
      drop(victim);
    }
  }
  auto* item = new aparritem;
  item->app = app;
  item->cls = cls;
  item->row = std::move(row);
  item->stamp = ++mStamp;
  if (name != nullptr && !name->empty()) {
    str255 n;
    n.assign(*name);
    // Names are held in the native character set, and findname converts what it looks for in the
    // same way; otherwise equal names could differ byte by byte.
    n.convcset(kCsetNative);
    item->name.assign(reinterpret_cast<const char*>(n.chars()), n.len());
  }
  mItems.emplace(key{app, cls}, item);
  // The name must be set before this, as the index key is taken from it.
  addname(item);
  if (out) *out = item;
  return 0;
}

// The row is handed out as a shared pointer and outlives the entry, whereas the returned item is
// deleted as soon as the entry is dropped or replaced. Code that leaves the critical region should
// hold the row, not the item. An absent class sets the row to null too.
aparritem* aparrtype::findfmthan(tqappfile* app, int32_t cls, std::shared_ptr<crbtype>* row) {
  threadCritical crit;
  auto it = mItems.find({app, cls});
  aparritem* item = it == mItems.end() ? nullptr : it->second;
  if (row) *row = item ? item->row : nullptr;
  return item;
}

bool aparrtype::addload(tqappfile* app, int32_t cls, int16_t delta) {
  threadCritical crit;
  auto it = mItems.find({app, cls});
  if (it == mItems.end()) return false;
  // The sum is formed in 32 bits and stops at zero: a count of 1 with a delta of -3 becomes 0, so
  // surplus releases cannot drive it negative.
  const int32_t n = it->second->loadcount + delta;
  it->second->loadcount = static_cast<int16_t>(n < 0 ? 0 : n);
  return true;
}

bool aparrtype::getfmtname(tqappfile* app, int32_t cls, strxxx& name) {
  threadCritical crit;
  auto it = mItems.find({app, cls});
  if (it == mItems.end()) return false;
  const std::string& n = it->second->name;
  name.set(reinterpret_cast<const uchar*>(n.data()), static_cast<short>(n.size()), kCsetNative);
  return true;
}

bool aparrtype::setfmtname(tqappfile* app, int32_t cls, const strxxx& name) {
  threadCritical crit;
  auto it = mItems.find({app, cls});
  if (it == mItems.end()) return false;
  aparritem* item = it->second;
  // The old name is taken out of the index before it is overwritten, and the new one entered
  // after; in any other order delname would search under the wrong key and leave a stale pointer
  // behind. An empty new name just leaves the entry unindexed.
  delname(item);
  str255 n;
  n.assign(name);
  n.convcset(kCsetNative);
  item->name.assign(reinterpret_cast<const char*>(n.chars()), n.len());
  addname(item);
  return true;
}

bool aparrtype::findname(tqappfile* app, const strxxx& name, int32_t& cls, short& type, uchar internalok,
                         uchar internalprotok) {
  str255 n;
  n.assign(name);
  n.convcset(kCsetNative);
  const std::string wanted(reinterpret_cast<const char*>(n.chars()), n.len());
  // Unnamed entries are not indexed, so an empty name can match nothing.
  if (wanted.empty()) return false;
  threadCritical crit;
  auto [from, to] = mNames.equal_range(makenamekey(wanted));
  for (auto it = from; it != to; ++it) {
    aparritem* item = it->second;
    // The key covers only the start of the name and spans all libraries, so both are checked in
    // full here.
    if (item->app != app || item->name != wanted) continue;
    if (!internalprotok) {
      const int32_t flags = item->row ? item->row->getlong(kClassRowFlags) : 0;
      // An internal class shown only to the class browser of the development
      // environment, which this program does not have: refused.
      const bool ok = (flags & 2) != 0 || (internalok && (flags & 1) == 0);
      // Bit 2 admits the class whatever internalok says; without it, internalok must be set and
      // bit 1 clear. Flags 3 pass, flags 1 are refused, and flags 0 pass only with internalok. A
      // refusal ends the search and leaves cls and type untouched.
      if (!ok) return false;
    }
    type = item->row ? static_cast<short>(item->row->getlong(kClassRowType)) : 0;
    cls = item->cls;
    return true;
  }
  return false;
}

// Clears what other entries have cached about a class or a whole library, so that no entry goes on
// naming something removed. It scans every entry and takes no critical region itself; its callers
// already hold one.
void aparrtype::forgetrefs(const tqappfile* app, int32_t cls, bool wholelibrary) {
  auto names = [&](const classref& r) { return r.app == app && (wholelibrary || r.cls == cls); };
  for (auto& [k, item] : mItems) {
    if (item->taskvarsknown && names(item->taskvars)) {
      item->taskvarsknown = 0;
      item->taskvars = classref();
    }
    if (item->superknown && names(item->superclass)) {
      item->superknown = 0;
      item->superclass = classref();
    }
  }
}

void aparrtype::clearreferences(tqappfile* app, int32_t cls) {
  threadCritical crit;
  forgetrefs(app, cls, false);
}

void aparrtype::delfmthan(tqappfile* app, int32_t cls, uchar clearrefs) {
  threadCritical crit;
  if (auto it = mItems.find({app, cls}); it != mItems.end()) drop(it);
  // Done even when the class had no entry of its own, since others may still refer to it.
  if (clearrefs) forgetrefs(app, cls, false);
}

void aparrtype::delfmthan(tqappfile* app) {
  threadCritical crit;
  // Keys sort by library and then class number, so starting at the lowest possible number visits
  // exactly this library's entries as one run.
  for (auto it = mItems.lower_bound({app, INT32_MIN}); it != mItems.end() && it->first.first == app;) {
    auto next = std::next(it);
    drop(it);
    it = next;
  }
  // With the last argument true the class number 0 is not looked at.
  forgetrefs(app, 0, true);
}

int16_t aparrtype::saveall(tqappfile* app) {
  threadCritical crit;
  int16_t first = 0;
  // The keys first: a window's flush may reach the array again.
  std::vector<int32_t> classes;
  for (auto it = mItems.lower_bound({app, INT32_MIN}); it != mItems.end() && it->first.first == app; ++it)
    classes.push_back(it->first.second);
  for (int32_t cls : classes) {
    auto it = mItems.find({app, cls});
    // An earlier flush or save may have removed this entry since the keys were gathered.
    if (it == mItems.end()) continue;
    aparritem* item = it->second;
    if (item->row == nullptr || item->row->isaltered() == 0) continue;
    if (item->methodwindow) item->methodwindow->flushclass(app, cls);
    if (item->designwindow) item->designwindow->flushclass(app, cls);
    const int16_t err = library().save(app, cls);
    // One failure does not stop the rest: with results 0, 5 and 7 every class is tried and 5 is
    // returned.
    if (err != 0 && first == 0) first = err;
  }
  return first;
}

bool aparrtype::isalt(tqappfile* app) {
  threadCritical crit;
  for (auto it = mItems.lower_bound({app, INT32_MIN}); it != mItems.end() && it->first.first == app; ++it)
    if (it->second->row && it->second->row->isaltered()) return true;
  return false;
}

void aparrtype::clrwh(classwindow* window, const tqappfile* only) {
  threadCritical crit;
  // Keys are gathered rather than iterators, because the calls below may change the map. A null
  // library means every library; class number 0 is passed over.
  std::vector<key> shown;
  for (auto it = mItems.rbegin(); it != mItems.rend(); ++it)
    if (it->first.second != 0 && (only == nullptr || it->first.first == only) &&
        (it->second->methodwindow == window || it->second->designwindow == window))
      shown.push_back(it->first);
  for (const key& k : shown) {
    // The library may leave the region while it saves: look the entry up again.
    for (uchar method : {uchar{1}, uchar{0}}) {
      auto it = mItems.find(k);
      // Once the entry is gone there is no design window left to look at either.
      if (it == mItems.end()) break;
      classwindow* w = method ? it->second->methodwindow : it->second->designwindow;
      if (w == window) library().clrwh(const_cast<tqappfile*>(k.first), k.second, method, window, crit);
    }
  }
}

void aparrtype::purgeformats() {
  threadCritical crit;
  // Walks from the end backwards. erase returns the entry after the removed one, which has been
  // visited already, and the next step back lands on the one before it. The removal is spelled out
  // here instead of calling drop because that iterator is needed.
  for (auto it = mItems.end(); it != mItems.begin();) {
    --it;
    aparritem* item = it->second;
    // The flag is taken afresh: one set at an earlier eviction scan may be
    // stale (the class loaded or altered since).
    if (it->first.second != 0 && item->checkcanpurge()) {
      delname(item);
      it = mItems.erase(it);
      delete item;
    }
  }
}

int16_t aparrtype::listformats(qlist& list) {
  if (const short err = list.clear(listVariable); err != 0) return err;
  const int32_t widths[] = {30, 6, 0};
  for (short col = 1; col <= 3; ++col) {
    finfotype type;
    type.type = col == 3 ? kInteger : kCharacter;
    type.length = widths[col - 1];
    if (list.addcol(col, type, nullptr) != col) return 1109;
  }
  // getname can come back into getfmtname, which enters the region again, so the region has to
  // nest.
  threadCritical crit;
  for (auto& [k, item] : mItems) {
    if (k.second == 0) continue;
    str255 name;
    library().getname(item->app, item->cls, name);
    std::string status;
    // A star marks an entry that cannot be purged, and the letters partly say why. A loaded,
    // altered class with its design window open reads "*LAM"; the longest, "*LAMS", fits the
    // column of six.
    if (!item->checkcanpurge()) status += '*';
    if (item->loadcount != 0) status += 'L';
    if (item->row && item->row->isaltered()) status += 'A';
    if (item->designwindow) status += 'M';
    if (item->methodwindow) status += 'S';
    const int32_t line = list.insline(0, nullptr, 0);
    // Lines already added stay in the list when one cannot be inserted.
    if (line <= 0) return 1109;
    fldval cell;
    cell.setchar(name, 0);
    list.putcval(line, 1, cell);
    cell.setchar(str255(status.c_str(), kCsetNative), 0);
    list.putcval(line, 2, cell);
    cell.setlong(library().storedlength(item->app, item->cls));
    list.putcval(line, 3, cell);
  }
  return 0;
}
