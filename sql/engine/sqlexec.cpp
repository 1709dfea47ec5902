// SELECT: the FROM tables, the select list and its expressions, the
// conditions of WHERE and HAVING, the sort, the query table, the grouping
// pass and the fetch of rows.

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

using namespace sqlnode;

namespace sqlexec {

namespace {

bool isnumeric(ffttype t) { return t == kInteger || t == kNumber || t == kSequence || t == kBoolean; }

// Equal but for case (compared in place: every column name of a statement
// is looked up this way).
bool sameword(const std::string& a, const std::string& b) {
  const auto up = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return up(x) == up(y); });
}

std::string textof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

double numof(fldval& v) {
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  return x;
}

// Sets an integer result, or a number when it does not fit in 32 bits.
void setinteger(fldval& v, int64_t x) {
  if (x >= INT32_MIN && x <= INT32_MAX) v.setlong(static_cast<int32_t>(x));
  else v.setnum(static_cast<double>(x), 255);
}

finfotype fieldtypeof(ffttype t, short sub = 0, int32_t len = 0) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

constexpr int32_t kTextLength = 32000;
constexpr short kFloating = 24;
// The lists of scalar functions by result type.
constexpr int32_t kResDateFuncs = 8790, kResNumberFuncs = 8791, kResCharFuncs = 8792;

// The result type of a scalar function by its calculation name: resources
// 8790 (dates), 8791 (numbers) and 8792 (characters) list the names, tried
// in that order, the last that names it winning; a name none lists gives
// characters. A name counts only as a whole word of a list, so that a name
// inside a longer one (TAN in ATAN) does not take that one's type.
finfotype scalarresulttype(const std::string& name) {
  struct kind {
    int32_t resource;
    finfotype type;
  };
  static const kind kinds[] = {{kResDateFuncs, fieldtypeof(kDate, 1)},
                               {kResNumberFuncs, fieldtypeof(kNumber, kFloating)},
                               {kResCharFuncs, fieldtypeof(kCharacter, 0, kTextLength)}};
  finfotype type = fieldtypeof(kCharacter, 0, kTextLength);
  for (const kind& k : kinds) {
    str255 list;
    rstr(k.resource, list, kCsetNative);
    const std::string text(list.view());
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find(' ', at), text.size());
      if (end > at && sameword(text.substr(at, end - at), name)) type = k.type;
      at = end + 1;
    }
  }
  return type;
}

}  // namespace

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
  binds = b;
  bindindex = b ? 0 : -1;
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
  if (mTable && mRange && mRange->keepable && !mIdleRange) {
    mTable->settrans(nullptr);
    mIdleRange = mTable;
    mTable = nullptr;
  }
  if (mTable) dmDisposetable(mTable);
  mTable = nullptr;
  if (!mIdleRange) mRange.reset();
  mNodes.resize(mCompiledNodes);
  mSortCells.clear();
  mSortOther.clear();
  mSortKeys.clear();
  mSortOrder.clear();
  mSortPos = 0;
  mLines.clear();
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
  binds = nullptr;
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

SQLTransaction::SQLTransaction(sqlbinds* b, tqtrans* trans) : binds(b), mTrans(trans) {
  if (binds) bindindex = 0;
  mCompiledWithBinds = binds != nullptr;
  mGeneration = compiledgeneration();
}

SQLTransaction::~SQLTransaction() {
  DoUnlock();
  if (mTable) dmDisposetable(mTable);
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
  // A qualifier that names a FROM table (or an aliased table by its own
  // name) makes it a missing column; any other names a table not in FROM.
  if (!qual.empty()) {
    for (sqltable& t : mTables)
      if (sameword(qual, t.corr)) return notfound;
    if (UnMangleTableAlias(qual)) return notfound;
    return notinfrom ? notinfrom : notfound;
  }
  return notfound;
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
  if (mGrouped && !mInAggregate && !mInSearch) {
    // Outside an aggregate a grouped query reads only its GROUP BY columns.
    if (FieldInGroupClause(file, field) < 0) {
      errpos = pos;
      return kErrNotGrouped;
    }
    out = AddGroupCol(file, field);
    return 0;
  }
  if (!mGrouped && !mAggs.empty() && !mInAggregate && !mInSearch) {
    errpos = pos;
    return kErrNotGrouped;
  }
  out = newnode(sqlexpr::kColumn);
  mNodes[out].file = file;
  mNodes[out].field = field;
  mNodes[out].type = mTables[file].info[field];
  return 0;
}

// --- expressions ---

int32_t SQLTransaction::bindform(const sqlbinds* b, int index) {
  constexpr int32_t kNoValue = -1;
  constexpr int32_t kNullForm = 0x10000;
  if (!b || index < 0 || index >= static_cast<int>(b->vars.size())) return kNoValue;
  const fldval& v = b->vars[static_cast<size_t>(index)];
  return static_cast<int32_t>(v.gettype()) | (v.isnull() ? kNullForm : 0);
}

// A bind marker's node takes the next bind value; the node is noted so
// that a run of the compiled statement with other values puts them there.
int16_t SQLTransaction::bindvalue(int node) {
  fldval& v = mNodes[static_cast<size_t>(node)].value;
  if (!binds || bindindex < 0 || bindindex >= static_cast<int>(binds->vars.size())) {
    settext(v, "");
    mBindPlaces.push_back({node, bindindex, bindform(binds, bindindex)});
    return 0;
  }
  v = binds->vars[static_cast<size_t>(bindindex)];
  v.makemine1();
  mBindPlaces.push_back({node, bindindex, bindform(binds, bindindex)});
  ++bindindex;
  return 0;
}

int16_t SQLTransaction::literalvalue(sqlptr lit, int node) {
  fldval& v = mNodes[static_cast<size_t>(node)].value;
  switch (nget16(lit, 16)) {
    case kLitNumber: {
      const double x = ngetd(lit, 8);
      if (x == std::floor(x) && std::fabs(x) <= 2147483647.0) v.setlong(static_cast<int32_t>(x));
      else v.setnum(x, 255);
      return 0;
    }
    case kLitString: {
      std::string s = sqltext(nptr(lit, 4));
      if (s.size() >= 2) s = s.substr(1, s.size() - 2);
      settext(v, s);
      return 0;
    }
    case kLitNull:
      v.setnull(kCharacter, 0);
      return 0;
    case kLitBind:
      return bindvalue(node);
    default:
      return kErrPrimary;
  }
}

int16_t SQLTransaction::EvalScalarExp(sqlptr scalar, int& out, int16_t columnerror) {
  if (!scalar) return kErrPrimary;
  if (nget8(scalar, 9)) {  // the NULL of a SET item
    out = newnode(sqlexpr::kConst);
    mNodes[out].value.setnull(kCharacter, 0);
    mNodes[out].type = fieldtypeof(kCharacter, 0, kTextLength);
    return 0;
  }
  // A single term is no chain (most expressions are one column or value).
  if (!nptr(scalar, 10)) return EvalTerm(nptr(scalar, 4), out, columnerror);
  // The chain a - b + c, walked from its last term back to the first.
  std::vector<std::pair<sqlptr, uint8_t>> terms;
  for (sqlptr e = scalar; e; e = nptr(e, 10)) terms.emplace_back(nptr(e, 4), nget8(e, 8));
  std::reverse(terms.begin(), terms.end());
  std::vector<int> kids;
  for (auto& [t, op] : terms) {
    int k = -1;
    if (int16_t e = EvalTerm(t, k, columnerror)) return e;
    kids.push_back(k);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(sqlexpr::kChain);
  sqlexpr& c = mNodes[out];
  c.kids = kids;
  for (size_t i = 1; i < terms.size(); ++i) c.ops.push_back(terms[i].second == 1 ? '+' : '-');
  typeofnode(out);
  return 0;
}

int16_t SQLTransaction::EvalTerm(sqlptr term, int& out, int16_t columnerror) {
  if (term && !nptr(term, 6)) return EvalFactor(nptr(term, 0), out, columnerror);
  std::vector<std::pair<sqlptr, uint8_t>> factors;
  for (sqlptr t = term; t; t = nptr(t, 6)) factors.emplace_back(nptr(t, 0), nget8(t, 4));
  std::reverse(factors.begin(), factors.end());
  std::vector<int> kids;
  for (auto& [f, op] : factors) {
    int k = -1;
    if (int16_t e = EvalFactor(f, k, columnerror)) return e;
    kids.push_back(k);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(sqlexpr::kChain);
  mNodes[out].kids = kids;
  for (size_t i = 1; i < factors.size(); ++i) mNodes[out].ops.push_back(factors[i].second == 1 ? '*' : '/');
  typeofnode(out);
  return 0;
}

int16_t SQLTransaction::EvalFactor(sqlptr factor, int& out, int16_t columnerror) {
  int p = -1;
  if (int16_t e = EvalPrimary(nptr(factor, 2), p, columnerror)) return e;
  if (nget8(factor, 0) != 2) {
    out = p;
    return 0;
  }
  out = newnode(sqlexpr::kNeg);
  mNodes[out].kids = {p};
  mNodes[out].type = mNodes[p].type;
  return 0;
}

int16_t SQLTransaction::EvalPrimary(sqlptr prim, int& out, int16_t columnerror) {
  if (!prim) return kErrPrimary;
  const uint8_t kind = nget8(prim, 4);
  switch (kind) {
    case kLitParen:
      if (!nptr(prim, 6)) return kErrPrimary;
      return EvalScalarExp(nptr(prim, 6), out, columnerror);
    case kLitCall:
      return compilecall(nptr(prim, 10), out, columnerror);
    case kLitBind:
      out = newnode(sqlexpr::kConst);
      bindvalue(out);
      mNodes[out].type = fieldtypeof(mNodes[out].value.gettype(), 0,
                                mNodes[out].value.gettype() == kCharacter ? kTextLength : 0);
      return 0;
    case kLitColumn: {
      sqlptr lit = nptr(prim, 0);
      const int16_t notinfrom = columnerror == kErrExprColumn ? kErrExprNotInFrom
                                : columnerror == kErrColumn    ? kErrColumnNotInFrom
                                                               : columnerror;
      return columnnode(sqltext(nptr(lit, 4)), out, columnerror, notinfrom, sqlmempos(nptr(lit, 4)));
    }
    case kLitNumber:
    case kLitString: {
      out = newnode(sqlexpr::kConst);
      sqlptr lit = nptr(prim, 0);
      if (int16_t e = literalvalue(lit, out)) return e;
      mNodes[out].type = kind == kLitString ? fieldtypeof(kCharacter, 0, kTextLength) : fieldtypeof(kNumber, kFloating);
      if (kind == kLitNumber && mNodes[out].value.gettype() == kInteger) mNodes[out].type = fieldtypeof(kInteger);
      return 0;
    }
    default:
      return kErrPrimary;
  }
}

int16_t SQLTransaction::compilecall(sqlptr call, int& out, int16_t columnerror) {
  const uint8_t kind = nget8(call, 4);
  if (kind == kFuncScalar) {
    std::vector<sqlptr> args;
    for (sqlptr a = nptr(call, 6); a; a = nptr(a, 0)) args.push_back(a);
    std::reverse(args.begin(), args.end());
    std::vector<int> kids;
    for (sqlptr a : args) {
      int k = -1;
      if (int16_t e = EvalScalarExp(a, k, columnerror)) return e;
      kids.push_back(k);
    }
    out = newnode(sqlexpr::kFunc);
    mNodes[out].name = sqltext(nptr(call, 0));
    mNodes[out].kids = kids;
    typeofnode(out);
    return 0;
  }
  return SetAggFunc(call, out, columnerror);
}

int16_t SQLTransaction::SetAggFunc(sqlptr call, int& out, int16_t columnerror) {
  const uint8_t kind = nget8(call, 4);
  if (mInAggregate) return kErrAggNested;
  if (mInSearch && !mInHaving) return kErrNotGrouped;
  if (kind == kFuncDistinct) {
    // One DISTINCT aggregate per statement, and none in a grouped one.
    if (!mGroupBy.empty()) return kErrDistinctGrouped;
    if (mDistinctAgg) return kErrTwoDistinct;
    mDistinctAgg = true;
  }
  AggFunc a;
  a.func = nget8(call, 5);
  a.mode = kind == kFuncCountStar ? 3 : kind == kFuncDistinct ? 2 : 1;
  if (kind != kFuncCountStar) {
    mInAggregate = true;
    const int16_t e = EvalScalarExp(nptr(call, 6), a.arg, columnerror);
    mInAggregate = false;
    if (e) return e;
  }
  mAggs.push_back(a);
  out = newnode(sqlexpr::kAgg);
  mNodes[out].index = static_cast<int>(mAggs.size()) - 1;
  mNodes[out].op = a.func;
  // Result types: COUNT an integer, AVG a number, the others the argument's
  // (a sum of integers stays an integer).
  if (a.func == kAggCount) mNodes[out].type = fieldtypeof(kInteger, 0, 8);
  else if (a.func == kAggAvg) mNodes[out].type = fieldtypeof(kNumber, kFloating);
  else mNodes[out].type = mNodes[a.arg].type;
  if (a.func == kAggSum && !isnumeric(mNodes[out].type.type)) mNodes[out].type = fieldtypeof(kNumber, kFloating);
  return 0;
}

// The type of a chain, a negation or a function: the wider of the
// operands (integer only when every operand is), a number for division.
void SQLTransaction::typeofnode(int node) {
  sqlexpr& e = mNodes[node];
  if (e.k == sqlexpr::kChain) {
    bool allint = true;
    for (int k : e.kids) {
      const ffttype t = mNodes[k].type.type;
      if (t != kInteger && t != kSequence && t != kBoolean) allint = false;
    }
    for (uint8_t op : e.ops)
      if (op == '/') allint = false;
    e.type = allint ? fieldtypeof(kInteger) : fieldtypeof(kNumber, kFloating);
    return;
  }
  if (e.k == sqlexpr::kFunc) e.type = scalarresulttype(e.name);
}

// --- the select list ---

int16_t SQLTransaction::AddOneTablesColumns(short file) {
  const sqltable& t = mTables[static_cast<size_t>(file)];
  for (int n = 1; n <= t.fields; ++n) {
    if (!t.valid(n)) continue;
    if (mGrouped || !mAggs.empty()) return kErrNotGrouped;
    int c = newnode(sqlexpr::kColumn);
    mNodes[c].file = file;
    mNodes[c].field = static_cast<short>(n);
    mNodes[c].type = t.info[n];
    mSelect.push_back(c);
    sqlcoldesc d;
    d.name = t.names[n];
    d.type = t.info[n];
    d.nulls = t.nullok[n];
    mDesc.push_back(d);
  }
  return 0;
}

int16_t SQLTransaction::AddRange(sqlptr item) {
  const std::string qual = sqltext(nptr(item, 10));
  bool any = false;
  for (size_t k = 0; k < mTables.size(); ++k) {
    sqltable& t = mTables[k];
    if (!qual.empty()) {
      std::string q = qual;
      if (const size_t d = q.rfind('.'); d != std::string::npos) q = q.substr(d + 1);
      if (!sameword(q, t.corr)) continue;
    }
    any = true;
    if (int16_t e = AddOneTablesColumns(static_cast<short>(k))) return e;
  }
  if (!any) {
    errpos = sqlmempos(nptr(item, 10));
    return UnMangleTableAlias(qual) ? kErrColumn : kErrTable;
  }
  return 0;
}

namespace {

// The primary of a scalar expression that is one primary alone (no
// operator, no sign); null otherwise.
sqlptr loneprimary(sqlptr scalar) {
  if (!scalar || nptr(scalar, 10)) return 0;
  sqlptr term = nptr(scalar, 4);
  if (!term || nptr(term, 6)) return 0;
  sqlptr factor = nptr(term, 0);
  if (!factor || nget8(factor, 0) == 2) return 0;
  return nptr(factor, 2);
}

bool barecolumn(sqlptr scalar) {
  sqlptr p = loneprimary(scalar);
  return p && nget8(p, 4) == kLitColumn;
}

}  // namespace

int16_t SQLTransaction::BuildFromSingleFields(sqlptr scalar, bool aggregate) {
  int node = -1;
  // Without GROUP BY, columns outside aggregates are refused once the
  // query has aggregates.
  const bool wasgrouped = mGrouped;
  if (aggregate && !mGrouped) {
    mGrouped = true;  // no GROUP BY columns: every outside column is refused
  }
  // A column standing alone that cannot be found is 8801 (8803 outside
  // FROM); one inside an expression is the expression's, 8816 (8825).
  const bool bare = barecolumn(scalar);
  const int16_t e = EvalScalarExp(scalar, node, bare ? kErrColumn : kErrExprColumn);
  mGrouped = wasgrouped;
  if (e) return e;
  mSelect.push_back(node);
  // A bind marker has no description to give (call 10 answers 8801).
  std::vector<int> todo{node};
  while (!todo.empty() && !mDescBind) {
    const int n = todo.back();
    todo.pop_back();
    for (const bindplace& b : mBindPlaces) mDescBind = mDescBind || b.node == n;
    for (int k : mNodes[static_cast<size_t>(n)].kids) todo.push_back(k);
  }
  sqlcoldesc d;
  d.name = EvalSelCol(scalar);
  d.type = mNodes[node].type;
  d.nulls = mNodes[node].k == sqlexpr::kColumn ? mTables[mNodes[node].file].nullok[mNodes[node].field] : 0;
  mDesc.push_back(d);
  return 0;
}

int16_t SQLTransaction::BuildFromFields(sqlptr selection) {
  std::vector<sqlptr> items;
  for (sqlptr s = selection; s; s = nptr(s, 0)) items.push_back(s);
  std::reverse(items.begin(), items.end());
  // An aggregate anywhere in the list makes the query an aggregate query,
  // whatever the order of the items.
  bool aggregate = false;
  for (sqlptr it : items) {
    if (nget8(it, 8)) continue;
    int count = 0;
    if (int16_t e = CheckScalarAggregates(nptr(it, 4), count, false)) return e;
    if (count) aggregate = true;
  }
  const bool grouping = mGrouped || aggregate;
  for (sqlptr it : items) {
    if (nget8(it, 8)) {
      if (grouping) return kErrNotGrouped;
      if (int16_t e = AddRange(it)) return e;
      continue;
    }
    if (int16_t e = BuildFromSingleFields(nptr(it, 4), aggregate)) return e;
  }
  if (grouping) mResultList = true;
  return 0;
}

// Counts the aggregate calls of an expression; an aggregate inside an
// aggregate's argument is 8845.
int16_t SQLTransaction::CheckScalarAggregates(sqlptr scalar, int& count, bool inside) {
  std::vector<std::pair<sqlptr, bool>> todo{{scalar, inside}};
  while (!todo.empty()) {
    auto [e, in] = todo.back();
    todo.pop_back();
    for (sqlptr x = e; x; x = nptr(x, 10))
      for (sqlptr t = nptr(x, 4); t; t = nptr(t, 6)) {
        sqlptr p = nptr(nptr(t, 0), 2);
        if (nget8(p, 4) == kLitParen) todo.emplace_back(nptr(p, 6), in);
        if (nget8(p, 4) != kLitCall) continue;
        sqlptr c = nptr(p, 10);
        if (nget8(c, 4) == kFuncScalar) {
          for (sqlptr a = nptr(c, 6); a; a = nptr(a, 0)) todo.emplace_back(a, in);
          continue;
        }
        if (in) return kErrAggNested;
        ++count;
        if (nptr(c, 6)) todo.emplace_back(nptr(c, 6), true);
      }
  }
  return 0;
}

// The name of a select expression: its text as the tree gives it.
std::string SQLTransaction::EvalSelCol(sqlptr scalar) {
  std::string out;
  struct walker {
    SQLTransaction& t;
    std::string& o;
    int depth = 0;
    void EvalScalarColName(sqlptr e) {
      if (nget8(e, 9)) return;
      std::vector<std::pair<sqlptr, uint8_t>> terms;
      for (sqlptr x = e; x; x = nptr(x, 10)) terms.emplace_back(nptr(x, 4), nget8(x, 8));
      for (size_t i = terms.size(); i-- > 0;) {
        EvalTermColName(terms[i].first);
        if (i > 0) o += terms[i - 1].second == 1 ? "+" : "-";
      }
    }
    void EvalTermColName(sqlptr tm) {
      std::vector<std::pair<sqlptr, uint8_t>> fs;
      for (sqlptr x = tm; x; x = nptr(x, 6)) fs.emplace_back(nptr(x, 0), nget8(x, 4));
      for (size_t i = fs.size(); i-- > 0;) {
        EvalFactorColName(fs[i].first);
        if (i > 0) o += fs[i - 1].second == 1 ? "*" : "/";
      }
    }
    void EvalFactorColName(sqlptr f) {
      if (nget8(f, 0) == 1) o += "+";
      if (nget8(f, 0) == 2) o += "-";
      EvalPrimaryColName(nptr(f, 2));
    }
    void EvalPrimaryColName(sqlptr p) {
      if (++depth > 64) return;
      switch (nget8(p, 4)) {
        case kLitNumber: {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%.15g", ngetd(nptr(p, 0), 8));
          o += buf;
          break;
        }
        case kLitString:
        case kLitColumn: o += sqltext(nptr(nptr(p, 0), 4)); break;
        case kLitBind: o += "[][]"; break;
        case kLitParen: o += "("; EvalScalarColName(nptr(p, 6)); o += ")"; break;
        case kLitCall: {
          sqlptr c = nptr(p, 10);
          static const char* const kAggNames[] = {"", "AVG", "MAX", "MIN", "SUM", "COUNT"};
          if (nget8(c, 4) == kFuncScalar) {
            o += sqltext(nptr(c, 0));
            o += "(";
            std::vector<sqlptr> args;
            for (sqlptr a = nptr(c, 6); a; a = nptr(a, 0)) args.push_back(a);
            for (size_t i = args.size(); i-- > 0;) {
              EvalScalarColName(args[i]);
              if (i) o += ",";
            }
            o += ")";
          } else {
            o += kAggNames[nget8(c, 5) <= 5 ? nget8(c, 5) : 0];
            o += "(";
            if (nget8(c, 4) == kFuncCountStar) o += "*";
            else EvalScalarColName(nptr(c, 6));
            o += ")";
          }
          break;
        }
        default: break;
      }
      --depth;
    }
  } w{*this, out};
  w.EvalScalarColName(scalar);
  return out;
}

// --- GROUP BY and ORDER BY ---

int16_t SQLTransaction::SetGroups(sqlptr names) {
  mGrouped = true;
  std::vector<sqlptr> items;
  for (sqlptr n = names; n; n = nptr(n, 0)) items.push_back(n);
  std::reverse(items.begin(), items.end());
  if (items.size() > static_cast<size_t>(kMaxSortColumns)) return kErrTooManySort;
  for (sqlptr n : items) {
    short file = -1, field = 0;
    if (int16_t e = resolve(sqltext(nptr(n, 4)), file, field, kErrSortColumn, kErrSortNotInFrom)) {
      errpos = sqlmempos(nptr(n, 4));
      return e;
    }
    mGroupBy.emplace_back(file, field);
  }
  return 0;
}

int SQLTransaction::FieldInGroupClause(short file, short field) const {
  const auto it = std::find(mGroupBy.begin(), mGroupBy.end(), std::make_pair(file, field));
  return it == mGroupBy.end() ? -1 : static_cast<int>(it - mGroupBy.begin());
}

int SQLTransaction::AddGroupCol(short file, short field) {
  const int out = newnode(sqlexpr::kGroupCol);
  mNodes[out].index = FieldInGroupClause(file, field);
  mNodes[out].file = file;
  mNodes[out].field = field;
  mNodes[out].type = mTables[file].info[field];
  return out;
}

int16_t SQLTransaction::SetOrderBy(sqlptr list) {
  std::vector<sqlptr> items;
  for (sqlptr n = list; n; n = nptr(n, 0)) items.push_back(n);
  std::reverse(items.begin(), items.end());
  if (items.size() > static_cast<size_t>(kMaxSortColumns)) return kErrTooManySort;
  for (sqlptr n : items) {
    short file = -1, field = 0;
    if (int16_t e = resolve(sqltext(nptr(n, 4)), file, field, kErrSortColumn, kErrSortNotInFrom)) {
      errpos = sqlmempos(nptr(n, 4));
      return e;
    }
    if (mResultList) {
      if (FieldInGroupClause(file, field) < 0) {
        errpos = sqlmempos(nptr(n, 4));
        return kErrNotGrouped;
      }
    }
    mOrder.emplace_back(file, field);
    mOrderDesc.push_back(nget8(n, 8) == 2 ? 1 : 0);
  }
  return 0;
}

// --- conditions ---

int16_t SQLTransaction::SetSrch(sqlptr where, sqlptr having) {
  if (where) {
    mInSearch = true;
    const int16_t e = CheckSearchCondition(where, mWhere);
    mInSearch = false;
    if (e) return e;
    splitconds(mWhere);
  }
  if (having) {
    // HAVING tests the groups: their aggregates and GROUP BY columns.
    mInHaving = true;
    const bool wasgrouped = mGrouped;
    mGrouped = true;
    const int16_t e = CheckSearchCondition(having, mHaving);
    mGrouped = wasgrouped;
    mInHaving = false;
    if (e) return e;
    mResultList = true;
  }
  return 0;
}

// A search condition is an OR chain of boolean terms, a term an AND chain
// of boolean factors, a factor a primary with its NOT; the chains are
// lists newest first, compiled in text order.
namespace {
std::vector<sqlptr> chainoftextorder(sqlptr head) {
  std::vector<sqlptr> items;
  for (sqlptr c = head; c; c = nget8(c, 4) ? nptr(c, 6) : 0) items.push_back(nptr(c, 0));
  std::reverse(items.begin(), items.end());
  return items;
}
}  // namespace

int16_t SQLTransaction::compilechain(sqlptr head, sqlexpr::kind k, int16_t (SQLTransaction::*step)(sqlptr, int&),
                                     int& out) {
  std::vector<int> kids;
  for (sqlptr item : chainoftextorder(head)) {
    int n = -1;
    if (int16_t e = (this->*step)(item, n)) return e;
    kids.push_back(n);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(k);
  mNodes[out].kids = kids;
  return 0;
}

int16_t SQLTransaction::CheckSearchCondition(sqlptr cond, int& out) {
  return compilechain(cond, sqlexpr::kOr, &SQLTransaction::CheckBooleanTerm, out);
}

int16_t SQLTransaction::CheckBooleanTerm(sqlptr term, int& out) {
  return compilechain(term, sqlexpr::kAnd, &SQLTransaction::CheckBooleanFactor, out);
}

int16_t SQLTransaction::CheckBooleanFactor(sqlptr factor, int& out) {
  if (int16_t e = CheckBooleanPrimary(nptr(factor, 0), out)) return e;
  if (nget8(factor, 4)) {
    const int n = newnode(sqlexpr::kNot);
    mNodes[n].kids = {out};
    out = n;
  }
  return 0;
}

int16_t SQLTransaction::CheckBooleanPrimary(sqlptr prim, int& out) {
  if (nget8(prim, 0) == 0) return CheckSearchCondition(nptr(prim, 6), out);
  return CheckPredicate(nptr(prim, 2), out);
}

int16_t SQLTransaction::CheckComparisonPredicate(sqlptr cmp, int& out) {
  const uint8_t op = nget8(cmp, 4);
  int l = -1, r = -1;
  if (int16_t e = EvalScalarExp(nptr(cmp, 0), l, kErrCompareColumn)) return e == kErrExprNotInFrom ? kErrCompareColumn : e;
  if (int16_t e = EvalScalarExp(nptr(cmp, 6), r, kErrExprColumn)) return e;
  if (op == kOpOuterLeft || op == kOpOuterRight) {
    // A *= B keeps every row of A's side: B's table is the optional one.
    const int outer = op == kOpOuterLeft ? r : l;
    if (mNodes[outer].k != sqlexpr::kColumn) return kErrOuterJoin;
    const short file = mNodes[outer].file;
    if (std::find(mOuterFiles.begin(), mOuterFiles.end(), file) == mOuterFiles.end()) mOuterFiles.push_back(file);
    // The optional table follows the kept side's tables in the join.
    std::vector<short> kept;
    readsof(op == kOpOuterLeft ? l : r, kept);
    for (short k : kept)
      if (k != file) mOuterAfter.emplace_back(file, k);
    int eq = newnode(sqlexpr::kCompare);
    mNodes[eq].op = kOpEq;
    mNodes[eq].kids = {l, r};
    int none = newnode(sqlexpr::kNoRecord);
    mNodes[none].file = file;
    out = newnode(sqlexpr::kOr);
    mNodes[out].kids = {eq, none};
    return 0;
  }
  if (int16_t e = dateconstants(l, {r})) return e;
  if (int16_t e = dateconstants(r, {l})) return e;
  out = newnode(sqlexpr::kCompare);
  mNodes[out].op = op;
  mNodes[out].kids = {l, r};
  return 0;
}

int16_t SQLTransaction::dateconstants(int column, std::initializer_list<int> constants) {
  const sqlexpr& c = mNodes[static_cast<size_t>(column)];
  if (c.k != sqlexpr::kColumn || c.file < 0) return 0;
  const sqltable& t = mTables[static_cast<size_t>(c.file)];
  const finfotype& f = t.info[static_cast<size_t>(c.field)];
  if (f.type != kDate) return 0;
  for (int n : constants) {
    sqlexpr& k = mNodes[static_cast<size_t>(n)];
    if (k.k != sqlexpr::kConst || k.value.isnull() || k.value.gettype() != kCharacter) continue;
    str255 text;
    k.value.getchar(text, 0);
    str80 format;
    k.value.getdfstr(format, f.subtype);
    datestamptype d{};
    if (!checkdateexact(text, f.subtype, format, d)) {
      threadSQLvars::current().errparts = {std::string(text.view()), t.names[static_cast<size_t>(c.field)]};
      return kErrDateText;
    }
    k.value.setdate(d, f.subtype);
    for (const bindplace& p : mBindPlaces)
      if (p.node == n) mDateBinds = true;
  }
  return 0;
}

int16_t SQLTransaction::CheckPredicate(sqlptr pred, int& out) {
  if (sqlptr c = nptr(pred, 0)) return CheckComparisonPredicate(c, out);
  if (sqlptr b = nptr(pred, 4)) return CheckBetweenPredicate(b, out);
  if (sqlptr in = nptr(pred, 8)) return CheckInPredicate(in, out);
  if (sqlptr lk = nptr(pred, 12)) return CheckLikePredicate(lk, out);
  if (sqlptr np = nptr(pred, 16)) return CheckNullPredicate(np, out);
  if (sqlptr rel = nptr(pred, 20)) return CheckRelationalPredicate(rel, out);
  return kErrPredicate;
}

int16_t SQLTransaction::CheckBetweenPredicate(sqlptr b, int& out) {
  int t = -1, lo = -1, hi = -1;
  if (int16_t e = EvalScalarExp(nptr(b, 0), t, kErrBetweenColumn)) return e == kErrExprNotInFrom ? kErrBetweenColumn : e;
  if (int16_t e = EvalScalarExp(nptr(b, 6), lo)) return e;
  if (int16_t e = EvalScalarExp(nptr(b, 10), hi)) return e;
  if (int16_t e = dateconstants(t, {lo, hi})) return e;
  out = newnode(sqlexpr::kBetween);
  mNodes[out].negate = nget8(b, 4);
  mNodes[out].kids = {t, lo, hi};
  return 0;
}

int16_t SQLTransaction::CheckInPredicate(sqlptr in, int& out) {
  int t = -1;
  if (int16_t e = EvalScalarExp(nptr(in, 0), t, kErrInColumn)) return e == kErrExprNotInFrom ? kErrInColumn : e;
  std::vector<sqlptr> values;
  for (sqlptr v = nptr(in, 6); v; v = nptr(v, 0)) values.push_back(v);
  std::reverse(values.begin(), values.end());
  out = newnode(sqlexpr::kIn);
  mNodes[out].negate = nget8(in, 4);
  mNodes[out].kids = {t};
  for (sqlptr v : values) {
    int c = newnode(sqlexpr::kConst);
    if (int16_t e = literalvalue(v, c)) return e;
    if (int16_t e = dateconstants(t, {c})) return e;
    mNodes[out].kids.push_back(c);
  }
  return 0;
}

int16_t SQLTransaction::CheckLikePredicate(sqlptr lk, int& out) {
  int col = -1;
  if (int16_t e = columnnode(sqltext(nptr(lk, 0)), col, kErrLikeColumn, kErrLikeNotInFrom, sqlmempos(nptr(lk, 0))))
    return e;
  int pat = newnode(sqlexpr::kConst);
  if (int16_t e = literalvalue(nptr(lk, 6), pat)) return e;
  out = newnode(sqlexpr::kLike);
  mNodes[out].negate = nget8(lk, 4);
  mNodes[out].kids = {col, pat};
  return 0;
}

int16_t SQLTransaction::CheckNullPredicate(sqlptr np, int& out) {
  int col = -1;
  if (int16_t e = columnnode(sqltext(nptr(np, 0)), col, kErrNullColumn, kErrNullNotInFrom, sqlmempos(nptr(np, 0))))
    return e;
  out = newnode(sqlexpr::kIsNull);
  mNodes[out].negate = nget8(np, 4);
  mNodes[out].kids = {col};
  return 0;
}

// CHILD OF and PARENT OF a table of the FROM list.
int16_t SQLTransaction::CheckRelationalPredicate(sqlptr rel, int& out) {
  const std::string name = sqltext(nptr(rel, 2));
  for (size_t k = 0; k < mTables.size(); ++k)
    if (sameword(mTables[k].corr, name) || sameword(mTables[k].name, name)) {
      out = newnode(sqlexpr::kChild);
      mNodes[out].file = static_cast<short>(k);
      mNodes[out].op = nget8(rel, 0);
      mNodes[out].negate = nget8(rel, 1);
      return 0;
    }
  errpos = sqlmempos(nptr(rel, 2));
  return kErrTable;
}

void SQLTransaction::splitconds(int cond) {
  if (mNodes[cond].k == sqlexpr::kAnd) {
    for (int k : mNodes[cond].kids) mConjuncts.push_back(k);
  } else {
    mConjuncts.push_back(cond);
  }
}

void SQLTransaction::readsof(int node, std::vector<short>& files) const {
  std::vector<int> todo{node};
  while (!todo.empty()) {
    const int n = todo.back();
    todo.pop_back();
    const sqlexpr& e = mNodes[n];
    if ((e.k == sqlexpr::kColumn || e.k == sqlexpr::kNoRecord || e.k == sqlexpr::kChild) &&
        std::find(files.begin(), files.end(), e.file) == files.end())
      files.push_back(e.file);
    for (int k : e.kids) todo.push_back(k);
  }
}

// --- the whole SELECT ---

int16_t SQLTransaction::select(sqlptr sel, uchar sortall) {
  if (int16_t e = compileselect(sel)) return e;
  return runselect(sortall);
}

int16_t SQLTransaction::compileselect(sqlptr sel) {
  if (int16_t e = BuildFromFormats(nptr(sel, 6))) return e;
  mDistinct = nget8(sel, 0) > 1;
  sqlptr group = nptr(sel, 14);
  if (group && nptr(group, 0))
    if (int16_t e = SetGroups(nptr(group, 0))) return e;
  if (int16_t e = BuildFromFields(nptr(sel, 2))) return e;
  if (sqlptr order = nptr(sel, 18))
    if (int16_t e = SetOrderBy(order)) return e;
  if (int16_t e = SetSrch(nptr(sel, 10), group ? nptr(group, 4) : 0)) return e;
  forupdate = nget8(sel, 22);
  // Ordered rows are read once and sorted here with their values, unless
  // a cursor for update must stand on each row's record as it is fetched.
  mSortRows = !mResultList && !mOrder.empty() && !forupdate;
  mCompiledNodes = mNodes.size();
  return 0;
}

int16_t SQLTransaction::runselect(uchar sortall) {
  if (int16_t e = BuildSelectTable(sortall)) return e;
  if (mResultList)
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
    mTable = idle;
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
  if (!mResultList && !mSortRows)
    for (size_t i = 0; i < mOrder.size(); ++i) {
      dmsortfield f;
      f.row = t.row.get();
      f.field = mOrder[i].second;
      f.descending = mOrderDesc[i];
      p.sort.push_back(f);
    }
  // A table that sorts its records as it is made is made again for each
  // run; one that walks the index is kept for the next.
  range->keepable = p.sort.empty();
  built = true;
  return dmBuildtable(mTrans, std::move(p), mTable);
}

namespace {

// Whether c, the comparison of two values (-1, 0, 1), satisfies op.
int satisfies(uint8_t op, int c) {
  switch (op) {
    case kOpLt: return c < 0;
    case kOpGt: return c > 0;
    case kOpEq: return c == 0;
    case kOpNe: return c != 0;
    case kOpGe: return c >= 0;
    case kOpLe: return c <= 0;
    default: return 2;
  }
}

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

// A table the statement names fewer fields of than its record has (a
// DELETE whose condition reads one field, say) has its records walked only
// as far as the fields read: a record the search passes over is not walked
// to its end. Every compiled expression is a reader of the fields it names.
void SQLTransaction::narrowwalks() {
  for (size_t k = 0; k < mTables.size(); ++k) {
    crbtype* row = mTables[k].row.get();
    if (!row) continue;
    const short fcnt = row->fcnt();
    std::vector<char> named(static_cast<size_t>(fcnt) + 1, 0);
    short count = 0;
    for (const sqlexpr& e : mNodes)
      if (e.k == sqlexpr::kColumn && e.file == static_cast<short>(k) && e.field >= 1 && e.field <= fcnt &&
          !named[static_cast<size_t>(e.field)])
        named[static_cast<size_t>(e.field)] = 1, ++count;
    row->setwalkahead(count >= fcnt);
  }
}

int16_t SQLTransaction::BuildSelectTable(uchar sortall) {
  narrowwalks();
  if (mTables.size() == 1 && mOuterFiles.empty() && !mConjuncts.empty()) {
    bool built = false;
    if (int16_t e = buildindexed(sortall, built)) return e;
    if (built) return 0;
  }
  dmqtableparms p;
  p.autoconnect = 0;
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
  if (!mResultList && !mSortRows)
    for (size_t i = 0; i < mOrder.size(); ++i) {
      dmsortfield f;
      f.row = mTables[mOrder[i].first].row.get();
      f.field = mOrder[i].second;
      f.descending = mOrderDesc[i];
      p.sort.push_back(f);
    }
  p.alwayssort = sortall;
  return dmBuildqtable(mTrans, std::move(p), mTable);
}

// --- values ---

int SQLTransaction::compare(fldval& a, fldval& b, bool& unknown) {
  unknown = a.isnull() || b.isnull();
  if (unknown) return 0;
  if (isnumeric(a.gettype()) && isnumeric(b.gettype())) {
    const double x = numof(a), y = numof(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // National text sorts and compares by the current language's ordering.
  const auto national = [](const fldval& v) { return v.gettype() == kCharacter && v.getsubtype() == kNatchar; };
  const short c = national(a) || national(b) ? gLOCdata().nationalCompare(a, b) : a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int16_t SQLTransaction::GetGrp(const sqlexpr& e, fldval& out) {
  if (!mGroup) return kErrNotGrouped;
  out = mGroup->keys[static_cast<size_t>(e.index)];
  return 0;
}

int16_t SQLTransaction::GetAgg(const sqlexpr& e, fldval& out) {
  if (!mGroup) return kErrNotGrouped;
  const sqlaggstate& s = mGroup->aggs[static_cast<size_t>(e.index)];
  const AggFunc& a = mAggs[static_cast<size_t>(e.index)];
  if (a.func == kAggCount) {
    setinteger(out, s.count);
  } else if (s.count == 0) {
    out.setnull(e.type.type == fftNone ? kCharacter : e.type.type, 0);
  } else if (a.func == kAggAvg) {
    out.setnum(s.sum / static_cast<double>(s.count), 255);
  } else if (a.func == kAggSum) {
    if (s.allint) setinteger(out, s.isum);
    else out.setnum(s.sum, 255);
  } else {
    out = s.extreme;
  }
  return 0;
}

int16_t SQLTransaction::eval(int node, fldval& out) {
  sqlexpr& e = mNodes[static_cast<size_t>(node)];
  switch (e.k) {
    case sqlexpr::kConst:
      out = e.value;
      return 0;
    case sqlexpr::kColumn: {
      crbtype* row = mTables[static_cast<size_t>(e.file)].row.get();
      if (!row->hasrecord()) {
        out.setnull(e.type.type, 0);
        return 0;
      }
      // An integer still in the record is read from its item as it lies,
      // as the field's own decoding would give it.
      int32_t n = 0;
      if (row->itemlong(e.field, n)) {
        out.setlong(n);
        out.setsubtype(row->fld(e.field)->subtype);
        return 0;
      }
      row->getfval(e.field, 127, 255, out);
      return 0;
    }
    case sqlexpr::kGroupCol: return GetGrp(e, out);
    case sqlexpr::kAgg: return GetAgg(e, out);
    case sqlexpr::kNeg: {
      if (int16_t r = eval(e.kids[0], out)) return r;
      if (out.isnull()) return 0;
      if (out.gettype() == kInteger) setinteger(out, -static_cast<int64_t>(out.getlong()));
      else out.setnum(-numof(out), 255);
      return 0;
    }
    case sqlexpr::kChain:
      return evalchain(e, out);
    case sqlexpr::kFunc:
      return evalfunc(e, out);
    default: {
      const int t = truth(node);
      if (t == 2) out.setnull(kBoolean, 0);
      else out.setbool(t == 1, 0);
      return 0;
    }
  }
}

int16_t SQLTransaction::evalchain(const sqlexpr& e, fldval& out) {
  if (int16_t r = eval(e.kids[0], out)) return r;
  bool isint = out.gettype() == kInteger || out.gettype() == kSequence || out.gettype() == kBoolean;
  bool null = out.isnull();
  int64_t iacc = null ? 0 : isint ? static_cast<int64_t>(numof(out)) : 0;
  double acc = null ? 0 : numof(out);
  fldval v;
  for (size_t i = 1; i < e.kids.size(); ++i) {
    if (int16_t r = eval(e.kids[i], v)) return r;
    if (v.isnull()) null = true;
    if (null) continue;
    const bool vint = v.gettype() == kInteger || v.gettype() == kSequence || v.gettype() == kBoolean;
    const double y = numof(v);
    const char op = static_cast<char>(e.ops[i - 1]);
    if (op == '/') {
      if (y == 0) {
        null = true;
        continue;
      }
      acc = acc / y;
      isint = false;
      continue;
    }
    if (isint && vint) {
      const int64_t iy = static_cast<int64_t>(y);
      __int128 r = op == '+' ? static_cast<__int128>(iacc) + iy : op == '-' ? static_cast<__int128>(iacc) - iy
                                                                            : static_cast<__int128>(iacc) * iy;
      if (r > INT64_MAX / 2 || r < INT64_MIN / 2) {
        isint = false;
        acc = static_cast<double>(r);
      } else {
        iacc = static_cast<int64_t>(r);
        acc = static_cast<double>(iacc);
      }
      continue;
    }
    isint = false;
    acc = op == '+' ? acc + y : op == '-' ? acc - y : acc * y;
  }
  if (null) out.setnull(e.type.type, 0);
  else if (isint && e.type.type == kInteger) setinteger(out, iacc);
  else out.setnum(acc, 255);
  return 0;
}

int16_t SQLTransaction::evalfunc(const sqlexpr& e, fldval& out) {
  std::vector<fldval> a(e.kids.size());
  for (size_t i = 0; i < e.kids.size(); ++i)
    if (int16_t r = eval(e.kids[i], a[i])) return r;
  for (fldval& v : a)
    if (v.isnull()) {
      out.setnull(e.type.type, 0);
      return 0;
    }
  const std::string& f = e.name;
  auto num = [&](size_t i) { return i < a.size() ? numof(a[i]) : 0.0; };
  auto text = [&](size_t i) { return i < a.size() ? textof(a[i]) : std::string(); };
  auto setnumber = [&](double x) {
    if (std::isnan(x) || std::isinf(x)) out.setnull(kNumber, 0);
    else out.setnum(x, 255);
  };
  if (f == "upp" || f == "low" || f == "cap") {
    // As the calculations convert case (a letter after an apostrophe or a
    // digit stays lower case in a capitalised word).
    std::string s = text(0);
    convcase(f == "upp" ? 26 : f == "low" ? 72 : 76, kCsetNative, reinterpret_cast<uchar*>(s.data()),
             static_cast<int32_t>(s.size()));
    settext(out, s);
  } else if (f == "len") {
    out.setlong(static_cast<int32_t>(text(0).size()));
  } else if (f == "mid") {
    const std::string s = text(0);
    int64_t start = static_cast<int64_t>(num(1));
    int64_t n = a.size() > 2 ? static_cast<int64_t>(num(2)) : static_cast<int64_t>(s.size());
    if (start < 1) {
      n += start - 1;
      start = 1;
    }
    if (n < 0 || start > static_cast<int64_t>(s.size())) settext(out, "");
    else settext(out, s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
  } else if (f == "pos") {
    const size_t p = text(1).find(text(0));
    out.setlong(p == std::string::npos ? 0 : static_cast<int32_t>(p + 1));
  } else if (f == "con") {
    std::string s;
    for (size_t i = 0; i < a.size(); ++i) s += text(i);
    settext(out, s);
  } else if (f == "chr") {
    settext(out, std::string(1, static_cast<char>(static_cast<int>(num(0)))));
  } else if (f == "asc") {
    const std::string s = text(0);
    out.setlong(s.empty() ? -1 : static_cast<unsigned char>(s[0]));
  } else if (f == "abs") {
    if (a[0].gettype() == kInteger) setinteger(out, std::llabs(static_cast<int64_t>(a[0].getlong())));
    else setnumber(std::fabs(num(0)));
  } else if (f == "rnd") {
    const double p = std::pow(10.0, a.size() > 1 ? num(1) : 0);
    setnumber(std::round(num(0) * p) / p);
  } else if (f == "mod") {
    if (num(1) == 0) out.setnull(kNumber, 0);
    else setnumber(std::fmod(num(0), num(1)));
  } else if (f == "sqr") { setnumber(std::sqrt(num(0)));
  } else if (f == "pwr") { setnumber(std::pow(num(0), num(1)));
  } else if (f == "exp") { setnumber(std::exp(num(0)));
  } else if (f == "ln") { setnumber(std::log(num(0)));
  } else if (f == "log") { setnumber(std::log10(num(0)));
  } else if (f == "sin") { setnumber(std::sin(num(0)));
  } else if (f == "cos") { setnumber(std::cos(num(0)));
  } else if (f == "tan") { setnumber(std::tan(num(0)));
  } else if (f == "asin") { setnumber(std::asin(num(0)));
  } else if (f == "acos") { setnumber(std::acos(num(0)));
  } else if (f == "atan") { setnumber(std::atan(num(0)));
  } else if (f == "atan2") { setnumber(std::atan2(num(0), num(1)));
  } else if (f == "dty" || f == "dtm" || f == "dtd" || f == "dtcy" || f == "dtw") {
    datestamptype d{};
    uchar ok = 1;
    a[0].getdate(d, 1, &ok);
    if (!ok || !d.hasdate) {
      out.setnull(kNumber, 0);
      return 0;
    }
    if (f == "dty") out.setlong(d.year % 100);
    else if (f == "dtcy") out.setlong(d.year);
    else if (f == "dtm") out.setlong(d.month);
    else if (f == "dtd") out.setlong(d.day);
    else {
      // Day of the week, 1 Sunday to 7 Saturday (Zeller's congruence).
      int y = d.year, m = d.month;
      if (m < 3) { m += 12; --y; }
      const int h = (d.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
      out.setlong((h + 6) % 7 + 1);
    }
  } else if (f == "dat") {
    out = a[0];
    if (!out.ctoDate(1)) out.setnull(kDate, 1);
  } else if (f == "dim") {
    // A date so many months on (the day cut to the month's last).
    out = a[0];
    datestamptype d{};
    if (!out.ctoDate(1)) {
      out.setnull(kDate, 1);
      return 0;
    }
    const short sub = out.getsubtype();
    out.getdate(d, sub);
    fnaddmonths(d, static_cast<int32_t>(num(1)));
    out.setdate(d, sub);
  } else {
    return kErrPrimary;
  }
  return 0;
}

bool SQLTransaction::inlinenumber(int node, double& x) {
  const sqlexpr& e = mNodes[static_cast<size_t>(node)];
  const fldval* v = nullptr;
  if (e.k == sqlexpr::kConst) {
    v = &e.value;
  } else if (e.k == sqlexpr::kColumn) {
    crbtype* row = mTables[static_cast<size_t>(e.file)].row.get();
    if (!row->hasrecord()) return false;
    v = row->plainval(e.field);
    // An integer still in the record is read from its item as it lies.
    int32_t n = 0;
    if (!v && row->itemnumber(e.field, n)) {
      x = n;
      return true;
    }
    // A field not unpacked yet: the value eval's plain read copies, taken
    // where it stands (a reference field reads through its chain there).
    const crbfld* f = v ? nullptr : row->fld(e.field);
    if (f && f->type != kFieldreference && f->type != kItemref) {
      fldval* at = nullptr;
      row->getfvalp(e.field, at, 0);
      v = at;
    }
  }
  short dp = 0;
  return v && v->inlinenum(x, dp);
}

int SQLTransaction::truth(int node) {
  sqlexpr& e = mNodes[static_cast<size_t>(node)];
  switch (e.k) {
    case sqlexpr::kAnd: {
      int r = 1;
      for (int k : e.kids) {
        const int t = truth(k);
        if (t == 0) return 0;
        if (t == 2) r = 2;
      }
      return r;
    }
    case sqlexpr::kOr: {
      int r = 0;
      for (int k : e.kids) {
        const int t = truth(k);
        if (t == 1) return 1;
        if (t == 2) r = 2;
      }
      return r;
    }
    case sqlexpr::kNot: {
      const int t = truth(e.kids[0]);
      return t == 2 ? 2 : 1 - t;
    }
    case sqlexpr::kCompare: {
      // Two numbers read where they stand, as compare compares numbers.
      double x = 0, y = 0;
      if (inlinenumber(e.kids[0], x) && inlinenumber(e.kids[1], y))
        return satisfies(e.op, x < y ? -1 : x > y ? 1 : 0);
      fldval a, b;
      if (eval(e.kids[0], a) || eval(e.kids[1], b)) return 2;
      bool unknown = false;
      const int c = compare(a, b, unknown);
      if (unknown) return 2;
      return satisfies(e.op, c);
    }
    case sqlexpr::kBetween: {
      // Three numbers read where they stand, as for a comparison.
      double x = 0, l = 0, h = 0;
      if (inlinenumber(e.kids[0], x) && inlinenumber(e.kids[1], l) && inlinenumber(e.kids[2], h)) {
        const int r = x >= l && x <= h ? 1 : 0;
        return e.negate ? 1 - r : r;
      }
      fldval t, lo, hi;
      if (eval(e.kids[0], t) || eval(e.kids[1], lo) || eval(e.kids[2], hi)) return 2;
      bool u1 = false, u2 = false;
      const int a = compare(t, lo, u1), b = compare(t, hi, u2);
      // (t >= lo AND t <= hi), with unknowns.
      const int ge = u1 ? 2 : a >= 0, le = u2 ? 2 : b <= 0;
      int r = ge == 0 || le == 0 ? 0 : ge == 2 || le == 2 ? 2 : 1;
      if (e.negate && r != 2) r = 1 - r;
      return r;
    }
    case sqlexpr::kIn: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      int r = 0;
      for (size_t i = 1; i < e.kids.size(); ++i) {
        bool unknown = false;
        const int c = compare(t, mNodes[static_cast<size_t>(e.kids[i])].value, unknown);
        if (unknown) r = 2;
        else if (c == 0) {
          r = 1;
          break;
        }
      }
      if (e.negate && r != 2) r = 1 - r;
      return r;
    }
    case sqlexpr::kLike: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      if (t.isnull()) return 2;
      const std::string s = textof(t);
      const std::string p = textof(mNodes[static_cast<size_t>(e.kids[1])].value);
      // "%" any run of characters, "_" one character; every other
      // character matches itself exactly (case counts), as the data
      // manager's searches match.
      size_t si = 0, pi = 0, star = std::string::npos, mark = 0;
      auto eq = [](char x, char y) { return x == y; };
      while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '_' || (p[pi] != '%' && eq(p[pi], s[si])))) {
          ++si;
          ++pi;
        } else if (pi < p.size() && p[pi] == '%') {
          star = pi++;
          mark = si;
        } else if (star != std::string::npos) {
          pi = star + 1;
          si = ++mark;
        } else {
          return e.negate ? 1 : 0;
        }
      }
      while (pi < p.size() && p[pi] == '%') ++pi;
      const bool m = pi == p.size();
      return m != static_cast<bool>(e.negate);
    }
    case sqlexpr::kIsNull: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      return t.isnull() != static_cast<bool>(e.negate);
    }
    case sqlexpr::kNoRecord:
      return mTables[static_cast<size_t>(e.file)].row->hasrecord() ? 0 : 1;
    case sqlexpr::kChild: {
      // CHILD OF t: the first FROM table's record is connected to t's.
      crbtype* child = mTables[0].row.get();
      crbtype* parent = mTables[static_cast<size_t>(e.file)].row.get();
      if (e.op == 0) std::swap(child, parent);
      const short conn = dmconnectionto(mTrans, child, parent);
      int r = conn > 0 && child->hasrecord() && parent->hasrecord() &&
              child->getsfval(static_cast<short>(-(conn + 1))) == parent->getsfval(-1);
      return e.negate ? 1 - r : r;
    }
    default: {
      fldval v;
      if (eval(node, v)) return 2;
      if (v.isnull()) return 2;
      return numof(v) != 0;
    }
  }
}

// --- grouping ---

int16_t SQLTransaction::CalcAggregates(sqlgroupline& line) {
  fldval v;
  for (size_t i = 0; i < mAggs.size(); ++i) {
    const AggFunc& a = mAggs[i];
    sqlaggstate& s = line.aggs[i];
    if (a.mode == 3) {
      ++s.count;
      continue;
    }
    if (int16_t e = eval(a.arg, v)) return e;
    AddNextAggVal(a, s, v);
  }
  return 0;
}

void SQLTransaction::AddNextAggVal(const AggFunc& a, sqlaggstate& s, fldval& v) {
  if (v.isnull()) return;
  if (a.mode == 2) {
    std::string key;
    appendkey(v, key);
    if (!s.seen) s.seen = std::make_unique<std::unordered_map<std::string, char>>();
    if (!s.seen->emplace(std::move(key), 0).second) return;
  }
  ++s.count;
  switch (a.func) {
    case kAggSum:
    case kAggAvg: {
      const double x = numof(v);
      s.sum += x;
      if (v.gettype() == kInteger || v.gettype() == kSequence || v.gettype() == kBoolean)
        s.isum += static_cast<int64_t>(x);
      else s.allint = false;
      break;
    }
    case kAggMax:
    case kAggMin: {
      bool unknown = false;
      const int c = s.started ? compare(v, s.extreme, unknown) : 0;
      if (!s.started || (!unknown && ((a.func == kAggMax && c > 0) || (a.func == kAggMin && c < 0)))) {
        s.extreme = v;
        s.extreme.makemine1();
        s.started = true;
      }
      break;
    }
    default:
      break;
  }
}

void SQLTransaction::MergeResults(sqlgroupline& line) {
  mGroup = &line;
  line.cells.assign(mSelect.size(), fldval());
  for (size_t c = 0; c < mSelect.size(); ++c) {
    if (eval(mSelect[c], line.cells[c])) line.cells[c].setnull(kCharacter, 0);
    line.cells[c].makemine1();
  }
  mGroup = nullptr;
}

namespace {
// The records walks of COUNT(*) queries counted themselves (talliedrecords).
std::atomic<uint64_t> talliedrecordcount{0};
}  // namespace

void SQLTransaction::ZeroResultList() {
  if (!mLines.empty() || !mGroupBy.empty()) return;
  mLines.emplace_back();
  mLines.back().aggs.resize(mAggs.size());
}

std::vector<std::pair<size_t, uchar>> SQLTransaction::GroupOrder() const {
  std::vector<std::pair<size_t, uchar>> order;
  for (size_t i = 0; i < mOrder.size(); ++i)
    order.emplace_back(static_cast<size_t>(FieldInGroupClause(mOrder[i].first, mOrder[i].second)), mOrderDesc[i]);
  for (size_t i = 0; i < mGroupBy.size(); ++i) order.emplace_back(i, 0);
  return order;
}

int16_t SQLTransaction::BuildResultList() {
  // Every GROUP BY column splits the groups (selected or not).
  std::vector<int> keynodes;
  for (auto& [file, field] : mGroupBy) {
    int n = newnode(sqlexpr::kColumn);
    mNodes[n].file = file;
    mNodes[n].field = field;
    mNodes[n].type = mTables[file].info[field];
    keynodes.push_back(n);
  }
  // Groups found by their key: one number column by the number, any other
  // key by the bytes of its values.
  const bool numkey = keynodes.size() == 1 && isnumeric(mNodes[keynodes[0]].type.type);
  std::unordered_map<std::string, size_t> index;
  std::unordered_map<double, size_t> numindex;
  size_t nullline = SIZE_MAX;
  int16_t r = mTable->fetch(0, 0, 0);
  // Where only COUNT(*) is asked and the sieve is the whole condition, the
  // walk counts the records it keeps itself; those it leaves are rows.
  recordtally tally;
  const bool tallied = r == 0 && tallyrecords(&tally);
  std::string key;
  std::vector<fldval> keys(keynodes.size());
  for (; r == 0; r = mTable->fetch(2, 0, 0)) {
    key.clear();
    for (size_t i = 0; i < keynodes.size(); ++i) {
      if (int16_t e = eval(keynodes[i], keys[i])) return e;
      if (!numkey) appendkey(keys[i], key);
    }
    size_t line = 0;
    bool isnew = false;
    if (numkey && keys[0].isnull()) {
      isnew = nullline == SIZE_MAX;
      if (isnew) nullline = mLines.size();
      line = nullline;
    } else if (numkey) {
      const double x = numof(keys[0]) + 0.0;  // -0 and 0 are one group
      auto [it, added] = numindex.emplace(x, mLines.size());
      isnew = added;
      line = it->second;
    } else {
      auto [it, added] = index.emplace(key, mLines.size());
      isnew = added;
      line = it->second;
    }
    if (isnew) {
      mLines.emplace_back();
      mLines.back().keys = keys;
      for (fldval& k : mLines.back().keys) k.makemine1();
      mLines.back().aggs.resize(mAggs.size());
    }
    if (int16_t e = CalcAggregates(mLines[line])) {
      if (tallied) tallyrecords(nullptr);
      return e;
    }
  }
  if (tallied) tallyrecords(nullptr);
  if (r != kSqlNoRow) return r;
  ZeroResultList();
  if (tallied) {
    for (sqlaggstate& s : mLines[0].aggs) s.count += tally.counted;
    talliedrecordcount.fetch_add(static_cast<uint64_t>(tally.counted), std::memory_order_relaxed);
  }
  // HAVING tests each group.
  std::vector<sqlgroupline> kept;
  for (sqlgroupline& line : mLines) {
    if (mHaving >= 0) {
      mGroup = &line;
      const int t = truth(mHaving);
      mGroup = nullptr;
      if (t != 1) continue;
    }
    MergeResults(line);
    kept.push_back(std::move(line));
  }
  mLines = std::move(kept);
  sortlines(GroupOrder());
  uniquelines();
  mLine = 0;
  return 0;
}

// Orders the lines by their keys: the key numbers in turn, each ascending
// or descending. NULL sorts first ascending and last descending, as the
// data manager sorts it.
void SQLTransaction::sortlines(const std::vector<std::pair<size_t, uchar>>& order) {
  std::stable_sort(mLines.begin(), mLines.end(), [&](const sqlgroupline& a, const sqlgroupline& b) {
    for (auto& [k, desc] : order) {
      fldval& x = const_cast<fldval&>(a.keys[k]);
      fldval& y = const_cast<fldval&>(b.keys[k]);
      if (x.isnull() || y.isnull()) {
        if (x.isnull() == y.isnull()) continue;
        return desc ? !x.isnull() : x.isnull();
      }
      bool unknown = false;
      const int c = compare(x, y, unknown);
      if (c != 0) return desc ? c > 0 : c < 0;
    }
    return false;
  });
}

// DISTINCT over finished lines: the first of each set of equal lines.
void SQLTransaction::uniquelines() {
  if (mDistinct) {
    std::unordered_map<std::string, char> seen;
    std::vector<sqlgroupline> unique;
    for (sqlgroupline& line : mLines) {
      std::string k;
      for (fldval& c : line.cells) appendkey(c, k);
      if (seen.emplace(k, 0).second) unique.push_back(std::move(line));
    }
    mLines = std::move(unique);
  }
}

// Reads every row of an ordered query once, with its values and its sort
// keys, and orders the rows: number keys compare as numbers, others as
// values; NULL first ascending, last descending; equal keys keep the order
// the rows were read in.
int16_t SQLTransaction::sortrows() {
  const size_t cols = mSelect.size();
  std::vector<int> keynodes;
  std::vector<uchar> numeric;
  std::vector<uchar> descs = mOrderDesc;
  for (auto& [file, field] : mOrder) {
    int n = newnode(sqlexpr::kColumn);
    mNodes[n].file = file;
    mNodes[n].field = field;
    mNodes[n].type = mTables[file].info[field];
    keynodes.push_back(n);
    numeric.push_back(isnumeric(mNodes[n].type.type));
  }
  // DISTINCT: the selected columns that are no ORDER BY column follow as
  // ascending keys, while there are fewer than the most sort columns.
  if (mDistinct)
    for (int c : mSelect) {
      if (keynodes.size() >= static_cast<size_t>(kMaxSortColumns)) break;
      const sqlexpr& e = mNodes[static_cast<size_t>(c)];
      if (e.k == sqlexpr::kColumn &&
          std::find(mOrder.begin(), mOrder.end(), std::make_pair(e.file, e.field)) != mOrder.end())
        continue;
      keynodes.push_back(c);
      numeric.push_back(isnumeric(e.type.type));
      descs.push_back(0);
    }
  const size_t keys = keynodes.size();
  std::vector<double> nums;
  std::vector<uchar> nulls;
  int16_t r = mTable->fetch(0, 0, 0);
  fldval v;
  for (; r == 0; r = mTable->fetch(2, 0, 0)) {
    for (size_t i = 0; i < keys; ++i) {
      if (int16_t e = eval(keynodes[i], v)) return e;
      nulls.push_back(v.isnull());
      if (numeric[i]) {
        nums.push_back(v.isnull() ? 0 : numof(v));
        mSortKeys.emplace_back();
      } else {
        nums.push_back(0);
        mSortKeys.push_back(v);
        mSortKeys.back().makemine1();
      }
    }
    for (size_t c = 0; c < cols; ++c) {
      if (int16_t e = eval(mSelect[c], v)) return e;
      sortcell cell;
      const ffttype t = v.gettype();
      cell.type = static_cast<uint8_t>(t);
      if (v.isnull()) {
        cell.kind = 0;
      } else if (t == kInteger) {
        cell.kind = 1;
        cell.x = v.getlong();
      } else if (t == kNumber) {
        cell.kind = 2;
        short dp = 0;
        v.getnum(cell.x, dp);
        cell.sub = v.getsubtype();
      } else {
        cell.kind = 3;
        cell.other = static_cast<uint32_t>(mSortOther.size());
        mSortOther.push_back(v);
        mSortOther.back().makemine1();
      }
      mSortCells.push_back(cell);
    }
  }
  if (r != kSqlNoRow) return r;
  const size_t rows = cols ? mSortCells.size() / cols : 0;
  mSortOrder.resize(rows);
  if (keys == 1 && numeric[0]) {
    // One number key: entries of the key and the row, sorted as they are.
    struct entry {
      double key;
      uint32_t row;
      uint32_t null;
    };
    std::vector<entry> entries(rows);
    for (size_t i = 0; i < rows; ++i) entries[i] = {nums[i], static_cast<uint32_t>(i), nulls[i]};
    const bool desc = descs[0];
    std::stable_sort(entries.begin(), entries.end(), [desc](const entry& a, const entry& b) {
      if (a.null || b.null) return a.null != b.null && (desc ? !a.null : a.null != 0);
      return desc ? a.key > b.key : a.key < b.key;
    });
    for (size_t i = 0; i < rows; ++i) mSortOrder[i] = entries[i].row;
  } else {
    for (size_t i = 0; i < rows; ++i) mSortOrder[i] = static_cast<uint32_t>(i);
    std::stable_sort(mSortOrder.begin(), mSortOrder.end(), [&](uint32_t a, uint32_t b) {
      for (size_t k = 0; k < keys; ++k) {
        const size_t x = a * keys + k, y = b * keys + k;
        const bool desc = descs[k];
        if (nulls[x] || nulls[y]) {
          if (nulls[x] == nulls[y]) continue;
          return desc ? !nulls[x] : static_cast<bool>(nulls[x]);
        }
        int c;
        if (numeric[k]) {
          c = nums[x] < nums[y] ? -1 : nums[x] > nums[y] ? 1 : 0;
        } else {
          bool unknown = false;
          c = compare(mSortKeys[x], mSortKeys[y], unknown);
        }
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  // The values in their order, so that the rows are fetched in sequence.
  std::vector<sortcell> ordered(mSortCells.size());
  for (size_t i = 0; i < rows; ++i)
    for (size_t c = 0; c < cols; ++c) ordered[i * cols + c] = mSortCells[static_cast<size_t>(mSortOrder[i]) * cols + c];
  mSortCells = std::move(ordered);
  for (size_t i = 0; i < rows; ++i) mSortOrder[i] = static_cast<uint32_t>(i);
  mSortKeys.clear();
  mSortPos = 0;
  return 0;
}

// --- fetching ---

void SQLTransaction::DoUnlock() {
  if (!forupdate || mTables.empty() || !mTables[0].row) return;
  crbtype* row = mTables[0].row.get();
  if (row->lockedpos().segment) row->recunlock(mTrans, 0);
}

bool SQLTransaction::columnof(int c, crbtype*& row, short& field) const {
  if (mSortRows || mResultList || mDistinct || !mTable || c < 0 || c >= columncount()) return false;
  const sqlexpr& e = mNodes[static_cast<size_t>(mSelect[static_cast<size_t>(c)])];
  if (e.k != sqlexpr::kColumn) return false;
  row = mTables[static_cast<size_t>(e.file)].row.get();
  field = e.field;
  return true;
}

bool SQLTransaction::handrecords(recordtaker* taker) {
  if (taker && (mSortRows || mResultList || forupdate || mDistinct || mReadItself.size() < mSelect.size() ||
                std::find(mReadItself.begin(), mReadItself.end(), 0) != mReadItself.end()))
    return false;
  auto* q = dynamic_cast<tqqtable*>(mTable);
  return q && q->handrecords(taker);
}

uint64_t talliedrecords() { return talliedrecordcount.load(std::memory_order_relaxed); }

bool SQLTransaction::tallyrecords(recordtally* tally) {
  if (tally) {
    if (!mGroupBy.empty() || mAggs.empty() || mDistinct || forupdate) return false;
    for (const AggFunc& a : mAggs)
      if (a.mode != 3) return false;
  }
  auto* q = dynamic_cast<tqqtable*>(mTable);
  return q && q->tallyrecords(tally);
}

int16_t SQLTransaction::FetchFromList(short mode) {
  // The line by mode: first, last, next, previous (any other: the first).
  const size_t count = mLines.size();
  size_t line = 0;
  switch (mode) {
    case kFetchLast: line = count; break;
    case kFetchNext: line = mLine < count ? mLine + 1 : 0; break;
    case kFetchPrevious: line = mLine > 1 ? mLine - 1 : 0; break;
    default: line = count ? 1 : 0; break;
  }
  if (line == 0) return kSqlNoRow;
  mLine = line;
  mCurrent = mLines[line - 1].cells;
  return 0;
}

int16_t SQLTransaction::Fetch(short mode) {
  if (mSortRows) {
    const size_t cols = mSelect.size();
    mCurrent.resize(cols);
    for (size_t at = mode == 0 ? 0 : mSortPos; at < mSortOrder.size();) {
      const sortcell* row = mSortCells.data() + static_cast<size_t>(mSortOrder[at]) * cols;
      for (size_t c = 0; c < cols; ++c) {
        const sortcell& cell = row[c];
        if (cell.kind == 0) mCurrent[c].setnull(cell.type, 0);
        else if (cell.kind == 1) mCurrent[c].setlong(static_cast<int32_t>(cell.x));
        else if (cell.kind == 2) mCurrent[c].setnum(cell.x, cell.sub);
        else mCurrent[c] = mSortOther[cell.other];
      }
      mSortPos = ++at;
      if (!mDistinct) return 0;
      std::string k;
      for (fldval& c : mCurrent) appendkey(c, k);
      if (mSeenRows.emplace(std::move(k), 0).second) return 0;
    }
    return kSqlNoRow;
  }
  if (mResultList) return FetchFromList(mode);
  if (!mTable) return kSqlNoRow;
  for (;;) {
    int16_t r = mTable->fetch(mode == 0 ? 0 : 2, 0, 0);
    if (r) {
      DoUnlock();
      return r;
    }
    mode = 2;
    // FOR UPDATE: the first table's record is locked as its row is
    // fetched (the one locked before is released); a lock that fails is
    // answered with the row's values handed out all the same.
    int16_t locked = 0;
    if (forupdate && !mTables.empty() && !mTables[0].row->reclock(mTrans, 0, 1, 0)) {
      locked = mTrans->geterr() ? mTrans->geterr() : kSqlLocked;
      mTrans->clearerr();
    }
    // (The sizes are taken once: a column the caller reads itself leaves
    // them as they are.)
    const size_t cols = mSelect.size();
    const size_t itself = mReadItself.size();
    mCurrent.resize(cols);
    for (size_t c = 0; c < cols; ++c)
      if (c >= itself || !mReadItself[c])
        if (int16_t e = eval(mSelect[c], mCurrent[c])) return e;
    if (locked) return locked;
    if (!mDistinct) return 0;
    std::string k;
    for (fldval& c : mCurrent) appendkey(c, k);
    if (mSeenRows.emplace(std::move(k), 0).second) return 0;
  }
}

}  // namespace sqlexec
