// The client layer's table functions: table numbers, the choice between a
// sorted table and a query table over the main file's joined files, and the
// binding of references, searches and sort fields to record buffers.

#include "data/dmctables.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "data/dmclient.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/search.h"
#include "data/tqclf.h"

namespace {

// A table kept by number, with the search a sorted table tests with (a
// query table owns its search itself). The map is shared by every stack;
// each entry is used by the stack that built it.
struct tabentry {
  tqtable* table = nullptr;
  handle search;
};

std::mutex gLock;
std::unordered_map<int32_t, tabentry*>& entries() {
  static auto* m = new std::unordered_map<int32_t, tabentry*>;
  return *m;
}
int32_t gNext = 0;

tabentry* entryof(int32_t id) {
  if (id == 0) return nullptr;
  std::lock_guard<std::mutex> g(gLock);
  auto it = entries().find(id);
  return it == entries().end() ? nullptr : it->second;
}

int32_t keep(tabentry* e) {
  std::lock_guard<std::mutex> g(gLock);
  do {
    if (++gNext <= 0) gNext = 1;
  } while (entries().count(gNext));
  entries()[gNext] = e;
  return gNext;
}

void drop(tabentry* e) {
  if (!e) return;
  dmDisposetable(e->table);
  if (e->search) dmcDisposesearch(e->search);
  delete e;
}

tqtrans* currtrans() { return threadDMvars::current().currtrans; }

bool samefile(const fldfnxn& a, const fldfnxn& b) { return a.fn == b.fn && a.loc.app == b.loc.app; }

// Takes the caller's search over (the caller's handle becomes empty).
handle takesearch(handle& search) {
  handle out = search;
  search = handle();  // a borrow forgotten, not the block freed
  return out;
}

// Sort fields bound to the record buffers of the transaction.
int16_t sortof(tqtrans* tr, stfldtype* sort, std::vector<dmsortfield>& out) {
  out.clear();
  if (!sort || sort->count <= 0) return 0;
  return dmsortfieldsof(tr, *sort, out);
}

// Makes a query table and gives it a number.
int16_t buildq(tqtrans* tr, dmqtableparms parms, int32_t& table) {
  auto* e = new (std::nothrow) tabentry;
  if (!e) {
    if (parms.search) dmcDisposesearch(parms.search);
    return kErrClientNoMemory;
  }
  if (const int16_t err = dmBuildqtable(tr, std::move(parms), e->table)) {
    drop(e);
    return err;
  }
  table = keep(e);
  return 0;
}

// The query table of a join: the main file first, then the joined files,
// each on the main field's channel.
int16_t buildjoin(fldfnxn& mainfield, fldfnxn& field, const clfjointype& join, handle& search, stfldtype* sort,
                  int32_t& table, uchar lock, uchar breakAllowed) {
  tqtrans* tr = currtrans();
  std::vector<fldfnxn> refs;
  fldfnxn main;
  main.set(mainfield.loc, mainfield.fn, 0);
  main.chan = mainfield.chan;
  refs.push_back(main);
  for (short i = 0; i < join.count && i < clfjointype::kMaxJoins; ++i) {
    fldfnxn r;
    r.set(join.refs[i].loc, join.refs[i].fn, 0);
    r.chan = mainfield.chan;
    bool have = false;
    for (const fldfnxn& k : refs) have = have || samefile(k, r);
    if (!have) refs.push_back(r);
  }
  dmqtableparms p;
  p.search = takesearch(search);
  for (fldfnxn& r : refs) {
    crbtype* row = dmcGetcrb(r);
    if (!row) {
      if (p.search) dmcDisposesearch(p.search);
      return kErrNoCurrentRecord;
    }
    p.files.emplace_back(row, 0, r);
  }
  p.autoconnect = join.flag ? 1 : 0;
  int16_t err = sortof(tr, sort, p.sort);
  if (!err && p.sort.empty() && !field.isempty1() && field.xn > 0) {
    // No sort fields: the rows come in the order of the field.
    fldfnxn f(field);
    f.chan = mainfield.chan;
    if (crbtype* row = dmcGetcrb(f)) p.sort.push_back(dmsortfield{row, field.xn, nullptr, 0, 0});
  }
  if (err) {
    if (p.search) dmcDisposesearch(p.search);
    return err;
  }
  // With an order the rows are held sorted, so that every fetch mode
  // (last, previous) is served.
  p.alwayssort = p.sort.empty() ? 0 : 1;
  p.maxrows = 999999;
  p.lock = lock;
  p.breakAllowed = breakAllowed;
  return buildq(tr, std::move(p), table);
}

}  // namespace

tqtable* dmcTableof(int32_t table) {
  tabentry* e = entryof(table);
  return e ? e->table : nullptr;
}

int16_t dmcBuildtable(uchar usejoins, fldfnxn& mainfield, fldfnxn& field, uchar exact, handle& search,
                      stfldtype* sort, int32_t& table, uchar lock, uchar breakAllowed) {
  table = 0;
  if (usejoins && mainfield.fn != 0) {
    threadGMvars& gm = threadGMvars::current();
    if (gm.hasmainfile()) {
      fldfnxn mainref = gm.mainfile;
      clfinfotype* st = dmcGetclfinfo(mainref);
      if (st && st->join && st->join->count > 0)
        return buildjoin(mainfield, field, *st->join, search, sort, table, lock, breakAllowed);
    }
  }
  tqtrans* tr = currtrans();
  auto* e = new (std::nothrow) tabentry;
  if (!e) return kErrClientNoMemory;
  e->search = takesearch(search);
  crbtype* mainrow = dmcGetcrb(mainfield);
  if (!mainrow) {
    drop(e);
    return kErrNoCurrentRecord;
  }
  dmstableparms parms;
  parms.main = mainrow;
  const bool hasfield = !field.isempty1();
  if (hasfield && !samefile(field, mainfield)) parms.indexrow = dmcGetcrb(field);
  parms.indexfield = hasfield ? field.xn : 0;
  parms.equalkeys = exact;
  fldfnxn parent;
  while (dmcNextparent(mainfield, parent))
    if (crbtype* row = dmcGetcrb(parent)) parms.parents.push_back(row);
  if (const int16_t err = sortof(tr, sort, parms.sort)) {
    drop(e);
    return err;
  }
  if (e->search) {
    handle* s = &e->search;
    parms.test = [s]() { return dmcTestwithsearch(*s); };
    // The search may also choose the index to read and skip the ranges of
    // it that cannot match, so that a search on an indexed field reads only
    // the records it may deliver.
    parms.skip = [tr, s](crbtype* row, tqindex* index, uchar backwards, uchar lk) -> int16_t {
      int16_t err = 0;
      srchptr sp(*s, err);
      return err ? 1 : sp.sskip(tr, row, index, backwards, lk);
    };
    parms.choose = [tr, s](uchar freechoice, tqindex* own, short& parentno, tqindex*& index, uchar& descending) {
      int16_t err = 0;
      srchptr sp(*s, err);
      tqclf* clf = nullptr;
      return !err && sp.sgetbestindex(tr, freechoice, own, clf, parentno, index, descending);
    };
  }
  parms.lock = lock;
  parms.breakAllowed = breakAllowed;
  if (const int16_t err = dmBuildtable(tr, std::move(parms), e->table)) {
    drop(e);
    return err;
  }
  table = keep(e);
  return 0;
}

int16_t dmcBuildqtable(fldfnxn* distinct, fldfnxn* files, handle& search, stfldtype* sort, uchar calccols,
                       uchar noautoconnect, uchar distinctflag, int32_t maxrows, int32_t& table, uchar lock,
                       uchar breakAllowed, uchar alwayssort, const locptype* loc) {
  table = 0;
  tqtrans* tr = currtrans();
  dmqtableparms p;
  p.search = takesearch(search);
  auto fail = [&](int16_t err) {
    if (p.search) dmcDisposesearch(p.search);
    return err;
  };
  for (short i = 0; files && files[i].fn != 0; ++i) {
    if (i >= tqqtable::kMaxItems) return fail(kErrTabItems);
    fldfnxn r;
    r.set(files[i].loc, files[i].fn, 0);
    r.chan = files[i].chan;
    crbtype* row = dmcGetcrb(r);
    if (!row) return fail(kErrNoCurrentRecord);
    p.files.emplace_back(row, 0, r);
  }
  if (distinctflag)
    for (short i = 0; distinct && distinct[i].fn != 0; ++i) {
      fldfnxn r(distinct[i]);
      crbtype* row = dmcGetcrb(r);
      if (!row) return fail(kErrNoCurrentRecord);
      p.distinct.push_back(dmqcolumn{row, r.getxn1()});
    }
  p.autoconnect = noautoconnect ? 0 : 1;
  // The table's location: the caller's, else the first file's.
  p.calccolumns = calccols;
  if (loc) p.loc = *loc;
  else if (!p.files.empty()) p.loc = p.files.front().ref.loc;
  if (const int16_t err = sortof(tr, sort, p.sort)) return fail(err);
  p.alwayssort = alwayssort;
  p.maxrows = maxrows;
  p.lock = lock;
  p.breakAllowed = breakAllowed;
  return buildq(tr, std::move(p), table);
}

int16_t dmcFetch(int32_t& table, fpmode mode, uchar lock, uchar breakAllowed) {
  tabentry* e = entryof(table);
  if (!e) return kTabNoRecord;
  return dmFetch(e->table, mode, lock, breakAllowed);
}

int16_t dmcDisposetable(int32_t& table) {
  tabentry* e = nullptr;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto it = entries().find(table);
    if (it != entries().end()) {
      e = it->second;
      entries().erase(it);
    }
  }
  table = 0;
  drop(e);
  return 0;
}
