// SELECT: the compiled statements kept, the FROM tables, the names of
// columns, the whole SELECT and the query table it builds. Compiling its
// expressions, select list and conditions is in sqlcompile.cpp; their
// values, the grouping pass, the sort and the fetch of rows in sqleval.cpp.

#include "sql/engine/sqlexec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/calc/fnpriv.h"
#include "data/dbase.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/recordsieve.h"
#include "data/recordtaker.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqlvalues.h"

using namespace sqlnode;

namespace sqlexec {

void appendkey(fldval& v, std::string& key) {
  if (v.isnull()) {
    key += '\0';
    return;
  }
  const ffttype t = v.gettype();
  if (isnumeric(t)) {
    const double x = numof(v);
    key += '\1';
    key.append(reinterpret_cast<const char*>(&x), sizeof x);
    return;
  }
  const std::string s = textof(v);
  key += '\2';
  const uint32_t n = static_cast<uint32_t>(s.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key += s;
}

bool sqltable::valid(int n) const {
  return n >= 1 && n <= fields && !names[n].empty() && names[n].find('?') == std::string::npos &&
         info[n].type != fftNone;
}

// The range of an index's first field that a single table's conditions
// allow: the table is read through the index from the lowest key and stops
// past the highest (the conditions still test every record read).
struct sqlkeyrange {
  static constexpr int kKeyBytes = crbind::kKeyMax + 8;
  tqindex* index = nullptr;
  crbind* ib = nullptr;
  bool haslo = false, hashi = false;
  uchar lo[kKeyBytes] = {};
  uchar hi[kKeyBytes] = {};
  // An integer field's bounds as the keys hold them, and the bounds the
  // conditions set: a record whose integer lies in the record is placed by
  // these without building its key or testing those conditions.
  short field = 0;
  bool integer = false;
  int32_t lo32 = 0, hi32 = 0;
  double lonum = 0, hinum = 0;
  std::vector<int> proven;  // conditions true of every value within the bounds
  std::vector<int> conds;   // the other conditions, tested on every record read
  bool keepable = false;    // the table reading it may be kept idle for the next run
  // Where the integer x stands: -1 below the bounds, 1 above, 0 within.
  int place(int32_t x) const { return haslo && x < lo32 ? -1 : hashi && x > hi32 ? 1 : 0; }
};

namespace {

// Idle FROM tables of each group between statements: a table's record
// buffer and its field descriptions, made once rather than for every
// statement. Forgotten when the group's tables may change (data definition,
// logoff).
constexpr size_t kPooledPerSlot = 4;
std::mutex gPoolLock;
// A pooled table with its database's definition count when it was pooled:
// after a slot was made or deleted the same address may be another slot.
struct pooledtable {
  uint64_t definitions = 0;
  sqltable table;
};
std::unordered_map<const sqlgroup*, std::unordered_multimap<tqslot*, pooledtable>> gPool;

// A pooled table of slot, pooled since the last change of its database's
// definitions; those pooled before one are dropped (outside the lock).
bool takepooled(tqslot* slot, sqltable& out) {
  std::vector<sqltable> stale;
  std::lock_guard<std::mutex> g(gPoolLock);
  auto group = gPool.find(sqlcurrentgroup());
  if (group == gPool.end()) return false;
  auto& pool = group->second;
  const uint64_t now = slot->dbase()->definitions();
  for (auto it = pool.begin(); it != pool.end();) {
    if (it->second.definitions == now) {
      ++it;
      continue;
    }
    stale.push_back(std::move(it->second.table));
    it = pool.erase(it);
  }
  auto it = pool.find(slot);
  if (it == pool.end()) return false;
  out = std::move(it->second.table);
  pool.erase(it);
  return true;
}

void givepooled(sqltable& t) {
  sqlgroup* g = sqlcurrentgroup();
  tqdbase* db = currentdbase();
  if (!g || !db || !t.row || !t.slot || t.slot->dbase() != db) return;
  t.row->recset(0);
  t.row->settrans(nullptr);
  std::lock_guard<std::mutex> lock(gPoolLock);
  auto& pool = gPool[g];
  if (pool.count(t.slot) < kPooledPerSlot) pool.emplace(t.slot, pooledtable{db->definitions(), std::move(t)});
}

}  // namespace

// --- compiled statements kept ---

namespace {

struct keptstatement {
  std::unique_ptr<SQLTransaction> query;
  uint64_t used = 0;  // the use it was given back after (the oldest goes first)
};
struct keptgroup {
  std::unordered_map<std::string, keptstatement> byText;
  uint64_t uses = 0;
};
std::mutex gKeptLock;
// Never destroyed: a statement still kept when the program ends would
// otherwise free its record buffers after the data manager they belong to.
std::unordered_map<const sqlgroup*, keptgroup>& gKept = *new std::unordered_map<const sqlgroup*, keptgroup>;
std::atomic<uint64_t> gKeptGeneration{1};
std::atomic<uint64_t> gReuses{0};

// Forgets the statements a group keeps, with their tables (which go back
// to no pool: they may be of a definition that is changing).
void forgetcompiled(const sqlgroup* g) {
  keptgroup gone;
  {
    std::lock_guard<std::mutex> lock(gKeptLock);
    gKeptGeneration.fetch_add(1, std::memory_order_relaxed);
    auto it = gKept.find(g);
    if (it == gKept.end()) return;
    gone = std::move(it->second);
    gKept.erase(it);
  }
  for (auto& [text, kept] : gone.byText) kept.query->tables().clear();
}

}  // namespace

std::unique_ptr<SQLTransaction> takecompiled(const std::string& text, tqtrans* tr, sqlbinds* b) {
  tqdbase* db = currentdbase();
  if (!db || !tr) return nullptr;
  std::unique_ptr<SQLTransaction> q;
  {
    std::lock_guard<std::mutex> lock(gKeptLock);
    auto group = gKept.find(sqlcurrentgroup());
    if (group == gKept.end()) return nullptr;
    auto it = group->second.byText.find(text);
    if (it == group->second.byText.end()) return nullptr;
    q = std::move(it->second.query);
    group->second.byText.erase(it);
  }
  // A query that cannot run as compiled is compiled afresh, and this one
  // dropped with its tables (a slot it read may be gone).
  if (!q->reusable(db, tr, b)) {
    q->tables().clear();
    return nullptr;
  }
  q->rebind(tr, b);
  gReuses.fetch_add(1, std::memory_order_relaxed);
  return q;
}

uint64_t compiledgeneration() { return gKeptGeneration.load(std::memory_order_relaxed); }

void keepcompiled(const sqlgroup* g, const std::string& text, uint64_t generation, std::unique_ptr<SQLTransaction> q) {
  q->endrun();
  std::unique_ptr<SQLTransaction> dropped;
  if (!g) return;
  std::lock_guard<std::mutex> lock(gKeptLock);
  if (generation != gKeptGeneration.load(std::memory_order_relaxed)) {
    dropped = std::move(q);
    return;
  }
  keptgroup& group = gKept[g];
  auto [it, added] = group.byText.try_emplace(text);
  // Another run of the same text kept its compile first: this one goes.
  if (!added) {
    dropped = std::move(q);
    return;
  }
  it->second.query = std::move(q);
  it->second.used = ++group.uses;
  if (group.byText.size() <= kKeptStatements) return;
  auto oldest = std::min_element(group.byText.begin(), group.byText.end(),
                                 [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
  dropped = std::move(oldest->second.query);
  group.byText.erase(oldest);
}

uint64_t compiledreuses() { return gReuses.load(std::memory_order_relaxed); }

bool SQLTransaction::reusable(tqdbase* db, tqtrans* tr, sqlbinds* b) {
  if (mDateBinds) return false;
  if (!mBindPlaces.empty() && (b != nullptr) != mCompiledWithBinds) return false;
  for (const bindplace& p : mBindPlaces)
    if (bindform(b, p.index) != p.form) return false;
  for (const slotstamp& s : mStamps) {
    str255 name(s.name.c_str(), kCsetNative);
    tqslot* slot = db->getslot(tr, name, 1, 1);
    if (slot != s.slot || slot->dbase()->definitions() != s.definitions || slot->changestamp() != s.stamp ||
        slot->indexversion() != s.indexes)
      return false;
  }
  return true;
}

void SQLTransaction::rebind(tqtrans* tr, sqlbinds* b) {
  dataAccess = b;
  bindIndex = b ? 0 : -1;
  mTrans = tr;
  for (sqltable& t : mTables) t.row->settrans(tr);
  for (const bindplace& p : mBindPlaces) {
    fldval& v = mNodes[static_cast<size_t>(p.node)].value;
    if (!b || p.index < 0 || p.index >= static_cast<int>(b->vars.size())) {
      settext(v, "");
      continue;
    }
    v = b->vars[static_cast<size_t>(p.index)];
    v.makemine1();
  }
}

void SQLTransaction::endrun() {
  DoUnlock();
  // The table of an index range is kept, out of any transaction, for the
  // next run's bounds.
  if (queryTable && mRange && mRange->keepable && !mIdleRange) {
    queryTable->settrans(nullptr);
    mIdleRange = queryTable;
    queryTable = nullptr;
  }
  if (queryTable) dmDisposetable(queryTable);
  queryTable = nullptr;
  if (!mIdleRange) mRange.reset();
  mNodes.resize(mCompiledNodes);
  mSortCells.clear();
  mSortOther.clear();
  mSortKeys.clear();
  mSortOrder.clear();
  mSortPos = 0;
  resultList.clear();
  mLine = 0;
  mGroup = nullptr;
  mCurrent.clear();
  mSeenRows.clear();
  errpos = -1;
  for (sqltable& t : mTables) {
    t.row->recset(0);
    t.row->settrans(nullptr);
  }
  mTrans = nullptr;
  dataAccess = nullptr;
}

void sqlforgettables(const sqlgroup* g) {
  forgetcompiled(g);
  std::unordered_multimap<tqslot*, pooledtable> gone;
  {
    std::lock_guard<std::mutex> lock(gPoolLock);
    auto it = gPool.find(g);
    if (it == gPool.end()) return;
    gone = std::move(it->second);
    gPool.erase(it);
  }
}

SQLTransaction::SQLTransaction(sqlbinds* b, tqtrans* trans) : dataAccess(b), mTrans(trans) {
  if (dataAccess) bindIndex = 0;
  mCompiledWithBinds = dataAccess != nullptr;
  mGeneration = compiledgeneration();
}

SQLTransaction::~SQLTransaction() {
  DoUnlock();
  if (queryTable) dmDisposetable(queryTable);
  if (mIdleRange) dmDisposetable(mIdleRange);
  // A table of a query made before a definition changed may be of the
  // old definition: it goes with the query.
  if (mGeneration != compiledgeneration()) return;
  for (sqltable& t : mTables) givepooled(t);
}

int SQLTransaction::newnode(sqlexpr::kind k) {
  mNodes.emplace_back();
  mNodes.back().k = k;
  return static_cast<int>(mNodes.size()) - 1;
}

// --- FROM ---

int16_t SQLTransaction::BuildFromFormats(sqlptr from) {
  std::vector<sqlptr> items;
  for (sqlptr t = from; t; t = nptr(t, 0)) items.push_back(t);
  std::reverse(items.begin(), items.end());
  tqdbase* db = currentdbase();
  if (!db) return kErrTable;
  for (sqlptr t : items) {
    const std::string written = sqltext(nptr(t, 4));
    const std::string alias = sqltext(nptr(t, 8));
    // An owner.table name names the table.
    std::string slotname = written;
    if (const size_t dot = slotname.rfind('.'); dot != std::string::npos) slotname = slotname.substr(dot + 1);
    str255 name(slotname.c_str(), kCsetNative);
    tqslot* slot = db->getslot(mTrans, name, 1, 1);
    if (!slot || slot->issystem()) {
      errpos = sqlmempos(nptr(t, 4));
      return kErrTable;
    }
    sqltable tb;
    if (takepooled(slot, tb)) {
      tb.row->settrans(mTrans);
    } else {
      tb.slot = slot;
      short err = 0;
      tb.row = std::make_unique<crbtype>(mTrans, slot, err, nullptr);
      if (err) return err;
      tb.row->setrowkind(0);
      rdeftype* def = tb.row->getrdef();
      tb.fields = def ? def->fldcnt() : 0;
      tb.names.assign(static_cast<size_t>(tb.fields) + 1, std::string());
      tb.info.assign(static_cast<size_t>(tb.fields) + 1, finfotype{});
      tb.nullok.assign(static_cast<size_t>(tb.fields) + 1, 1);
      for (short n = 1; n <= tb.fields; ++n) {
        str255 s;
        def->getname(n, s);
        tb.names[n] = std::string(s.view());
        def->getfinfo(n, tb.info[n]);
        fdmtype mode = 0;
        def->getdefmode(n, mode);
        tb.nullok[n] = mode == 0 || mode == 2;
      }
    }
    mStamps.push_back({slotname, slot, slot->changestamp(), slot->indexversion(), slot->dbase()->definitions()});
    tb.name = written;
    tb.aliased = !alias.empty() && alias != written;
    tb.corr = tb.aliased ? alias : slotname;
    // Each correlation name stands for one table: a second one would
    // leave its columns unreachable, and every column name ambiguous.
    for (const sqltable& before : mTables)
      if (sameword(before.corr, tb.corr)) {
        errpos = sqlmempos(nptr(t, tb.aliased ? 8 : 4));
        threadSQLvars::current().errparts = {tb.corr};
        return kErrTwoCorrelations;
      }
    mTables.push_back(std::move(tb));
  }
  return 0;
}

// --- names ---

int16_t SQLTransaction::resolve(const std::string& text, short& file, short& field, int16_t notfound,
                                int16_t notinfrom) {
  std::string qual, col = text;
  if (const size_t dot = text.rfind('.'); dot != std::string::npos) {
    qual = text.substr(0, dot);
    col = text.substr(dot + 1);
    // owner.table.column: the table's part names it.
    if (const size_t d2 = qual.rfind('.'); d2 != std::string::npos) qual = qual.substr(d2 + 1);
  }
  for (size_t k = 0; k < mTables.size(); ++k) {
    sqltable& t = mTables[k];
    if (!qual.empty()) {
      // A table that has an alias is named by its alias only.
      if (!sameword(qual, t.corr)) continue;
    }
    for (int n = 1; n <= t.fields; ++n)
      if (t.valid(n) && sameword(t.names[n], col)) {
        file = static_cast<short>(k);
        field = static_cast<short>(n);
        return 0;
      }
  }
  // Named by a table that is not in FROM, or not a column at all.
  if (!qual.empty() && CheckValidXN(qual)) return notinfrom ? notinfrom : notfound;
  return notfound;
}

int16_t SQLTransaction::CheckValidXN(const std::string& qual) const {
  for (const sqltable& t : mTables)
    if (sameword(qual, t.corr)) return 0;
  return UnMangleTableAlias(qual) ? 0 : 1;
}

bool SQLTransaction::IsRightTable(const std::string& table) const {
  if (mTables.empty()) return false;
  const sqltable& t = mTables[0];
  return t.corr == table || sameword(t.name, table);
}

int16_t SQLTransaction::GetColRetinf(ResultColCall& rec, std::string& name, bool& found) const {
  found = false;
  if (!describable()) return kErrColumn;
  if (rec.type < 1 || rec.type > static_cast<int32_t>(resultNames.size())) return 0;
  const ResultNamesList& d = resultNames[static_cast<size_t>(rec.type - 1)];
  name = d.name;
  rec.type = d.type.type;
  rec.length = d.type.length;
  rec.subtype = d.type.subtype;
  rec.nulls = d.nulls;
  found = true;
  return 0;
}

int16_t SQLTransaction::UnMangleTableAlias(const std::string& name) const {
  for (const sqltable& t : mTables)
    if (t.aliased && sameword(name, t.name)) return 1;
  return 0;
}

int16_t SQLTransaction::columnnode(const std::string& text, int& out, int16_t notfound, int16_t notinfrom,
                                   int32_t pos) {
  short file = -1, field = 0;
  if (int16_t e = resolve(text, file, field, notfound, notinfrom)) {
    errpos = pos;
    return e;
  }
  if (grouped && !inAggregate && !inSearch) {
    // Outside an aggregate a grouped query reads only its GROUP BY columns.
    if (FieldInGroupClause(file, field) < 0) {
      errpos = pos;
      return kErrNotGrouped;
    }
    out = AddGroupCol(file, field);
    return 0;
  }
  if (!grouped && !aggregates.empty() && !inAggregate && !inSearch) {
    errpos = pos;
    return kErrNotGrouped;
  }
  out = newnode(sqlexpr::kColumn);
  mNodes[out].file = file;
  mNodes[out].field = field;
  mNodes[out].type = mTables[file].info[field];
  return 0;
}

// --- the whole SELECT ---

int16_t SQLTransaction::select(sqlptr sel, uchar sortall) {
  if (int16_t e = compileselect(sel)) return e;
  return runselect(sortall);
}

int16_t SQLTransaction::compileselect(sqlptr sel) {
  if (int16_t e = BuildFromFormats(nptr(sel, 6))) return e;
  distinct = nget8(sel, 0) > 1;
  sqlptr group = nptr(sel, 14);
  if (group && nptr(group, 0))
    if (int16_t e = SetGroups(nptr(group, 0))) return e;
  if (int16_t e = BuildFromFields(nptr(sel, 2))) return e;
  if (sqlptr order = nptr(sel, 18))
    if (int16_t e = SetOrderBy(order)) return e;
  if (int16_t e = SetSrch(nptr(sel, 10), group ? nptr(group, 4) : 0)) return e;
  forUpdate = nget8(sel, 22);
  // Ordered rows are read once and sorted here with their values, unless
  // a cursor for update must stand on each row's record as it is fetched.
  mSortRows = !mListed && !orderBy.empty() && !forUpdate;
  mCompiledNodes = mNodes.size();
  return 0;
}

int16_t SQLTransaction::runselect(uchar sortall) {
  if (int16_t e = BuildSelectTable(sortall)) return e;
  if (mListed)
    if (int16_t e = BuildResultList()) return e;
  if (mSortRows)
    if (int16_t e = sortrows()) return e;
  return 0;
}

// Whether a condition bounds a column of the first table by a constant:
// the field, and the lower and upper bounds it sets (null: none).
bool SQLTransaction::rangeof(int cond, short& field, fldval*& lo, fldval*& hi) {
  sqlexpr& e = mNodes[static_cast<size_t>(cond)];
  lo = hi = nullptr;
  auto constant = [&](int n) { return mNodes[n].k == sqlexpr::kConst && !mNodes[n].value.isnull() &&
                                      isnumeric(mNodes[n].value.gettype()); };
  auto column = [&](int n) { return mNodes[n].k == sqlexpr::kColumn && mNodes[n].file == 0 &&
                                    isnumeric(mNodes[n].type.type); };
  if (e.k == sqlexpr::kBetween && !e.negate && column(e.kids[0]) && constant(e.kids[1]) && constant(e.kids[2])) {
    field = mNodes[e.kids[0]].field;
    lo = &mNodes[e.kids[1]].value;
    hi = &mNodes[e.kids[2]].value;
    return true;
  }
  if (e.k != sqlexpr::kCompare || e.op == kOpNe || e.op > kOpLe) return false;
  int c = e.kids[0], k = e.kids[1];
  uint8_t op = e.op;
  if (!column(c)) {
    std::swap(c, k);
    static const uint8_t kMirror[] = {0, kOpGt, kOpLt, kOpEq, kOpNe, kOpLe, kOpGe};
    op = kMirror[op];
  }
  if (!column(c) || !constant(k)) return false;
  field = mNodes[c].field;
  if (op == kOpEq || op == kOpGt || op == kOpGe) lo = &mNodes[k].value;
  if (op == kOpEq || op == kOpLt || op == kOpLe) hi = &mNodes[k].value;
  return true;
}

// Whether cond is true of every number of the field within the bounds the
// table's range chose: an inclusive bound of field by a constant, which the
// chosen bounds (the tightest of all) are at or within.
bool SQLTransaction::provenbyrange(int cond, short field) {
  short f = 0;
  fldval *lo = nullptr, *hi = nullptr;
  if (!rangeof(cond, f, lo, hi) || f != field) return false;
  const sqlexpr& e = mNodes[static_cast<size_t>(cond)];
  return e.k == sqlexpr::kBetween || e.op == kOpEq || e.op == kOpGe || e.op == kOpLe;
}

// The range's index, its bounds lo and hi of field (null: none) as keys made
// in the table's own buffer, and no conditions yet.
void SQLTransaction::setbounds(sqlkeyrange& r, tqindex* index, crbind* ib, short field, fldval* lo, fldval* hi) {
  crbtype* row = mTables[0].row.get();
  r.index = index;
  r.ib = ib;
  r.field = field;
  r.integer = row->fld(field)->type == kInteger;
  r.haslo = r.hashi = false;
  std::memset(r.lo, 0, sizeof r.lo);
  std::memset(r.hi, 0, sizeof r.hi);
  r.lo32 = r.hi32 = 0;
  r.lonum = r.hinum = 0;
  r.proven.clear();
  r.conds.clear();
  for (auto [value, key, has, key32, num] : {std::tuple{lo, r.lo, &r.haslo, &r.lo32, &r.lonum},
                                             std::tuple{hi, r.hi, &r.hashi, &r.hi32, &r.hinum}}) {
    if (!value) continue;
    *has = true;
    *num = numof(*value);
    // An equality's one value makes both bounds.
    if (key == r.hi && hi == lo) {
      std::memcpy(key, r.lo, sizeof r.lo);
      *key32 = r.lo32;
      continue;
    }
    row->recset(0);
    fldval v = *value;
    row->putfval(field, v);
    index->loadbuf(row, key);
    // The integer the key was made of (a bound that did not become one
    // leaves the keys to place the records).
    fldval stored;
    row->getfval(field, 127, 255, stored);
    if (stored.isnull() || stored.gettype() != kInteger) r.integer = false;
    else *key32 = stored.getlong();
  }
  row->recset(0);
}

// A single table whose conditions bound an indexed number column is read
// through that index, from the lowest key the bounds allow to the highest.
int16_t SQLTransaction::buildindexed(uchar sortall, bool& built) {
  built = false;
  // The table the last run read its range through is read again when the
  // range is of the same index, its bounds made afresh.
  tqtable* idle = mIdleRange;
  mIdleRange = nullptr;
  const auto drop = [&] {
    if (idle) dmDisposetable(idle);
    mRange.reset();
    return int16_t{0};
  };
  // A statement that changes the rows reads them all before the first
  // change (the query table's sort), not through an index it may change.
  if (sortall) return drop();
  sqltable& t = mTables[0];
  short best = 0;
  fldval *lo = nullptr, *hi = nullptr;
  tqindex* index = nullptr;
  for (int c : mConjuncts) {
    short field = 0;
    fldval *l = nullptr, *h = nullptr;
    if (!rangeof(c, field, l, h)) continue;
    if (best && field != best) continue;
    if (!best) {
      for (tqindex* i = t.slot->indexes(); i && !index; i = i->next())
        if (i->firstfield() == field && i->key().getitemcount() >= 1 &&
            i->key().getkeylen() <= sqlkeyrange::kKeyBytes)
          index = i;
      if (!index) continue;
      best = field;
    }
    bool unknown = false;
    if (l && (!lo || compare(*l, *lo, unknown) > 0)) lo = l;
    if (h && (!hi || compare(*h, *hi, unknown) < 0)) hi = h;
  }
  crbind* const ib = index ? t.row->getindex(index) : nullptr;
  if (!ib) return drop();
  if (idle && (!mRange || mRange->index != index || mRange->ib != ib)) {
    drop();
    idle = nullptr;
  }
  if (!idle) mRange = std::make_unique<sqlkeyrange>();
  sqlkeyrange* range = mRange.get();
  setbounds(*range, index, ib, best, lo, hi);
  for (int c : mConjuncts)
    (provenbyrange(c, best) ? range->proven : range->conds).push_back(c);
  if (idle) {
    idle->settrans(mTrans);
    queryTable = idle;
    built = true;
    return 0;
  }
  dmstableparms p;
  p.main = t.row.get();
  crbtype* main = t.row.get();
  p.test = [this, range, main]() -> int16_t {
    int32_t x = 0;
    const bool inplace = range->integer && main->itemlong(range->field, x);
    // A value outside the bounds fails the condition that set the bound
    // it passes; one within them is true of every proven condition.
    if (inplace && ((range->haslo && x < range->lonum) || (range->hashi && x > range->hinum))) return 1;
    if (!inplace)
      for (int c : range->proven)
        if (truth(c) != 1) return 1;
    for (int c : range->conds)
      if (truth(c) != 1) return 1;
    return 0;
  };
  p.choose = [range](uchar, tqindex*, short& parentno, tqindex*& chosen, uchar& descending) {
    chosen = range->index;
    parentno = 0;
    descending = 0;
    return true;
  };
  // To the first record of the range's low key or after it, in the
  // transaction of the run.
  auto tolow = [this, range](crbtype* row, tqindex* idx, uchar lock) -> int16_t {
    const int16_t f = idx->slot()->find(4, mTrans, row, range->ib, lock, range->lo, idx->key().getkeylen());
    return f == 21 ? 0 : f;
  };
  // Whether the entry after the row's record in the index lies past the
  // high key: the walk ends there without reading that entry's record.
  auto pastend = [this, range](crbtype* row, tqindex* idx) {
    uchar next[sqlkeyrange::kKeyBytes] = {};
    return idx->key().getkeylen() <= sqlkeyrange::kKeyBytes && idx->peeknext(mTrans, row, next) &&
           idx->key().compare(next, range->hi, 1, 0) > 0;
  };
  p.skip = [range, tolow, pastend](crbtype* row, tqindex* idx, uchar backwards, uchar lock) -> int16_t {
    if (idx != range->index || backwards) return 1;
    int32_t x = 0;
    if (range->integer && row->itemlong(range->field, x)) {
      const int at = range->place(x);
      // A row at the high bound is most often the range's last.
      if (at == 0 && range->hashi && x == range->hi32 && pastend(row, idx)) return 22;
      return at < 0 ? tolow(row, idx, lock) : at > 0 ? 22 : 1;
    }
    uchar cur[sqlkeyrange::kKeyBytes] = {};
    idx->loadbuf(row, cur);
    cdeftype& def = idx->key();
    if (range->haslo && (!row->hasrecord() || def.compare(cur, range->lo, 1, 0) < 0)) return tolow(row, idx, lock);
    if (range->hashi && row->hasrecord() && def.compare(cur, range->hi, 1, 0) > 0) return 22;
    return 1;
  };
  // A walk of a range with a low key starts there, not at the index's
  // first record.
  p.start = [range, tolow](crbtype* row, tqindex* idx, uchar lock) -> int16_t {
    return idx == range->index && range->haslo ? tolow(row, idx, lock) : 1;
  };
  if (!mListed && !mSortRows)
    for (size_t i = 0; i < orderBy.size(); ++i) {
      dmsortfield f;
      f.row = t.row.get();
      f.field = orderBy[i].second;
      f.descending = orderByDesc[i];
      p.sort.push_back(f);
    }
  // A table that sorts its records as it is made is made again for each
  // run; one that walks the index is kept for the next.
  range->keepable = p.sort.empty();
  built = true;
  return dmBuildtable(mTrans, std::move(p), queryTable);
}

namespace {

// The comparison of the numbers x and y (-1, 0, 1), as truth compares two
// numbers read in place.
int compared(double x, double y) { return x < y ? -1 : x > y ? 1 : 0; }

// The integers x for which "x op y" holds (colfirst) or "y op x" does.
// compared(x, y) does not fall as x rises: the integers below a compare
// below y, those from a below b alike, those from b above; so the ones kept
// are found once, by the comparison itself, rather than worked out by op.
keptints keptof(uint8_t op, double y, bool colfirst) {
  // The least integer x with compared(x, y) >= c, or INT32_MAX + 1.
  const auto least = [y](int c) {
    int64_t lo = INT32_MIN, hi = int64_t{INT32_MAX} + 1;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (compared(static_cast<double>(mid), y) >= c) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  const int64_t a = least(0), b = least(1);
  const auto holds = [op, colfirst](int c) { return satisfies(op, colfirst ? c : -c) == 1; };
  const bool below = holds(-1), alike = holds(0), above = holds(1);
  if (below && !alike && above) return keptints{a, b - 1, true};
  keptints k;
  k.lo = below ? INT32_MIN : alike ? a : b;
  k.hi = above ? INT32_MAX : alike ? b - 1 : a - 1;
  return k;
}

}  // namespace

std::function<int16_t()> SQLTransaction::conditiontest(int cond, recordsieve* sieve) {
  const sqlexpr& e = mNodes[static_cast<size_t>(cond)];
  auto general = [this, cond]() -> int16_t { return truth(cond) == 1 ? 0 : 1; };
  if (e.k != sqlexpr::kCompare || e.kids.size() != 2) return general;
  const int a = e.kids[0], b = e.kids[1];
  const bool colfirst = mNodes[static_cast<size_t>(a)].k == sqlexpr::kColumn &&
                        mNodes[static_cast<size_t>(b)].k == sqlexpr::kConst;
  const bool constfirst = mNodes[static_cast<size_t>(a)].k == sqlexpr::kConst &&
                          mNodes[static_cast<size_t>(b)].k == sqlexpr::kColumn;
  if (!colfirst && !constfirst) return general;
  const sqlexpr& col = mNodes[static_cast<size_t>(colfirst ? a : b)];
  crbtype* row = mTables[static_cast<size_t>(col.file)].row.get();
  const short field = col.field;
  // An integer column against a number held in line (the statement's
  // constants stand while its table is walked): the column's item is
  // compared as it lies in the record, by the integers the comparison
  // keeps; any other value (a NULL, a value set since) goes through truth.
  double y = 0;
  short dp = 0;
  if (!mNodes[static_cast<size_t>(colfirst ? b : a)].value.inlinenum(y, dp)) return general;
  const keptints kept = keptof(e.op, y, colfirst);
  if (sieve) *sieve = recordsieve{row, field, kept};
  return [general, row, field, kept]() -> int16_t {
    int32_t n = 0;
    if (!row->hasrecord() || !row->itemnumber(field, n)) return general();
    return kept.keeps(n) ? 0 : 1;
  };
}

// A table the statement names few fields of (a DELETE whose condition
// reads one field, say) has its records walked only as far as the fields
// read: a record the search passes over is not walked to its end. Where
// the fields past the last one named are no more than the fields named,
// the first read walks the whole record: the reads of the other fields
// named then find their items set up, where each would walk on from the
// one before. Every compiled expression is a reader of the fields it names.
void SQLTransaction::narrowwalks() {
  for (size_t k = 0; k < mTables.size(); ++k) {
    crbtype* row = mTables[k].row.get();
    if (!row) continue;
    const short fcnt = row->fcnt();
    std::vector<char> named(static_cast<size_t>(fcnt) + 1, 0);
    short count = 0;
    short last = 0;
    for (const sqlexpr& e : mNodes)
      if (e.k == sqlexpr::kColumn && e.file == static_cast<short>(k) && e.field >= 1 && e.field <= fcnt &&
          !named[static_cast<size_t>(e.field)]) {
        named[static_cast<size_t>(e.field)] = 1, ++count;
        last = std::max(last, e.field);
      }
    row->setwalkahead(count >= fcnt || (count >= 2 && fcnt - last <= count));
  }
}

int16_t SQLTransaction::BuildSelectTable(uchar sortOption) {
  narrowwalks();
  if (mTables.size() == 1 && mOuterFiles.empty() && !mConjuncts.empty()) {
    bool built = false;
    if (int16_t e = buildindexed(sortOption, built)) return e;
    if (built) return 0;
  }
  dmqtableparms p;
  p.autoconnect = noAutoConnect ? 0 : 1;
  // The query table joins its files in turn, an optional one after the
  // tables of its outer join's kept side: each place goes to the first
  // FROM table whose kept sides are placed (FROM order where it already
  // is so). place[k] is FROM table k's place there.
  auto isouter = [&](size_t k) {
    return std::find(mOuterFiles.begin(), mOuterFiles.end(), static_cast<short>(k)) != mOuterFiles.end();
  };
  std::vector<short> place(mTables.size(), -1);
  std::vector<size_t> order;
  auto ready = [&](size_t k) {
    for (const auto& [optional, kept] : mOuterAfter)
      if (optional == static_cast<short>(k) && place[static_cast<size_t>(kept)] < 0) return false;
    return true;
  };
  while (order.size() < mTables.size()) {
    size_t next = mTables.size();
    for (size_t k = 0; k < mTables.size() && next == mTables.size(); ++k)
      if (place[k] < 0 && ready(k)) next = k;
    // Outer joins that keep each other's sides: FROM order.
    if (next == mTables.size())
      for (size_t k = 0; k < mTables.size() && next == mTables.size(); ++k)
        if (place[k] < 0) next = k;
    place[next] = static_cast<short>(order.size());
    order.push_back(next);
  }
  p.files.clear();
  for (size_t k : order) {
    p.files.emplace_back(mTables[k].row.get(), isouter(k) ? 1 : 0);
  }
  for (int c : mConjuncts) {
    const sqlexpr& e = mNodes[c];
    // An equality of columns of two inner tables joins them through an
    // index of the later one (a NULL equals nothing either way).
    if (e.k == sqlexpr::kCompare && e.op == kOpEq && mNodes[e.kids[0]].k == sqlexpr::kColumn &&
        mNodes[e.kids[1]].k == sqlexpr::kColumn) {
      const sqlexpr& a = mNodes[e.kids[0]];
      const sqlexpr& b = mNodes[e.kids[1]];
      const bool inner = std::find(mOuterFiles.begin(), mOuterFiles.end(), a.file) == mOuterFiles.end() &&
                         std::find(mOuterFiles.begin(), mOuterFiles.end(), b.file) == mOuterFiles.end();
      if (inner && a.file != b.file && a.type.type == b.type.type) {
        p.links.push_back(dmqlink{place[static_cast<size_t>(a.file)], a.field, place[static_cast<size_t>(b.file)], b.field});
        // The link compares numbers as the condition would: no need to
        // test it again.
        if (isnumeric(a.type.type)) continue;
      }
    }
    dmqcond cond;
    readsof(c, cond.reads);
    for (short& f : cond.reads) f = place[static_cast<size_t>(f)];
    if (cond.reads.empty()) cond.reads.push_back(0);
    cond.test = conditiontest(c, &cond.sieve);
    p.conds.push_back(std::move(cond));
  }
  // Grouped and ordered queries sort their lines themselves.
  if (!mListed && !mSortRows)
    for (size_t i = 0; i < orderBy.size(); ++i) {
      dmsortfield f;
      f.row = mTables[orderBy[i].first].row.get();
      f.field = orderBy[i].second;
      f.descending = orderByDesc[i];
      p.sort.push_back(f);
    }
  p.alwayssort = sortOption;
  return dmBuildqtable(mTrans, std::move(p), queryTable);
}

}  // namespace sqlexec
