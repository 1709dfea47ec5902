// SELECT, INSERT, UPDATE and DELETE: each statement's changes are one
// transaction of the data file, committed when the statement succeeds and
// rolled back when it fails, so a failed statement leaves the file as it
// was before it.

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/tqtrans.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/recordtaker.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "sql/engine/sqlhandlers.h"

using namespace sqlnode;

namespace sqlexec {

namespace {

sqlbinds* bindsof(const statementInfo& info) { return sqlbindsof(info.zemraDA); }

// A FROM list of one table, made for the data-changing statements in a
// list of their own (the current list is the running parse's).
sqlptr onetable(sqlownlist& nodes, sqlptr name) {
  sqlptr t = sqlallocin(nodes, kTableRef);
  if (!t) return 0;
  nput32(t, 4, name);
  nput32(t, 8, sqlstrdupin(nodes, "", 0));
  return t;
}

// The records of the first table that a query's rows stand on, in the
// order read: a statement that changes records finds them all before it
// changes the first. 0 or the data manager's error.
int16_t collect(SQLTransaction& q, std::vector<filptr>& out) {
  crbtype* row = q.tables()[0].row.get();
  int16_t r = q.table()->fetch(0, 0, 0);
  for (; r == 0; r = q.table()->fetch(2, 0, 0)) out.push_back(row->currpos());
  return r == kSqlNoRow ? 0 : r;
}

// A text given to a date column is read as a date exactly, or refused
// (8854, the text and the column named): a reading that took one part
// for another would store another date.
int16_t datetext(const sqltable& t, short field, fldval& v) {
  const finfotype& f = t.info[static_cast<size_t>(field)];
  if (f.type != kDate || v.isnull() || v.gettype() != kCharacter) return 0;
  str255 text;
  v.getchar(text, 0);
  str80 format;
  v.getdfstr(format, f.subtype);
  datestamptype d{};
  if (checkdateexact(text, f.subtype, format, d)) {
    v.setdate(d, f.subtype);
    return 0;
  }
  threadSQLvars::current().errparts = {std::string(text.view()), t.names[static_cast<size_t>(field)]};
  return kErrDateText;
}

// Locks a record found before for the change, then reads it as it is now
// (a record another session locks stops the statement): 0 or the error.
// The read finds the lock held and takes no second one.
int16_t readlocked(sqltable& t, tqtrans* tr, const filptr& at) {
  t.row->setcurrpos(at);
  if (!t.row->reclock(tr, 0, 1, 0)) {
    const int16_t e = tr->geterr() ? tr->geterr() : kSqlLocked;
    tr->clearerr();
    return e;
  }
  return t.slot->readrec(tr, t.row.get(), at, 0);
}

// Writes the table's row as a new record or over the record it read,
// after the checks the data manager makes of every write: a key that
// another record holds in a unique index (1279) or a value missing where
// one is required refuses the write before anything is stored.
int16_t writerow(sqltable& t, tqtrans* tr, bool inserting) {
  if (inserting) return t.slot->insertchecked(tr, t.row.get(), 0);
  if (int16_t e = t.slot->checkforupdate(tr, t.row.get(), 0, 0)) return e;
  return t.slot->update(tr, t.row.get(), 0);
}

// A name qualified by the statement's table when it has no "." of its own.
std::string qualified(const std::string& table, const std::string& column) {
  return column.find('.') == std::string::npos ? table + "." + column : column;
}

}  // namespace

// --- SELECT ---

int16_t DoSQLSelect(statementInfo& info, uchar sortall) {
  info.handle = 0;
  auto st = std::make_unique<openstatement>();
  st->trans = newtrans();
  if (!st->trans) return kSqlNoMemory;
  st->tree = info.tree;
  st->generation = compiledgeneration();
  st->group = sqlcurrentgroup();
  sqlptr sel = nptr(info.tree, 30);
  // A statement parsed from text is compiled once: its query is kept by
  // the text when the statement ends and run again with the next binds.
  // A query that changes rows (sortall) or locks them (FOR UPDATE) is
  // compiled each time.
  const sqlptr source = sortall || nget8(sel, 22) ? 0 : sqlmemsource(info.tree);
  if (source) {
    st->keeptext = sqltext(source);
    st->query = takecompiled(st->keeptext, st->trans.get(), bindsof(info));
  }
  SQLTransaction* q = st->query.get();
  int16_t e = 0;
  if (q) {
    e = q->runselect(sortall);
  } else {
    st->query = std::make_unique<SQLTransaction>(bindsof(info), st->trans.get());
    q = st->query.get();
    e = q->compileselect(sel);
    if (!e) e = q->runselect(sortall);
  }
  if (e) {
    threadSQLvars::current().errpos = q->errpos;
    st->keeptext.clear();
    return e;
  }
  info.handle = registerstatement(std::move(st));
  return 0;
}

// --- DELETE ---

namespace {

// Locks the record the table's row has just read for its delete (when locks
// is set): 0, or the lock's error. The row is read again only when the lock
// finds that another process may have changed the record since it was read.
int16_t lockread(sqltable& t, tqtrans* tr, bool locks) {
  const filptr at = t.row->currpos();
  if (locks && !t.row->reclock(tr, 0, 1, 0)) {
    const int16_t e = tr->geterr() ? tr->geterr() : kSqlLocked;
    tr->clearerr();
    return e;
  }
  return t.row->datavalid() ? 0 : t.slot->readrec(tr, t.row.get(), at, 0);
}

// Whether a DELETE's rows need their record locks. A file no other process
// shares has locks only in the rows of this one: when no other row of the
// slot holds one as the statement starts, none is taken while it runs (the
// walk runs nothing else), so no lock could refuse a delete and none is
// taken and given back for each record.
bool deletelocks(const sqltable& t) {
  const tqdbase* db = t.slot->dbase();
  if (!db || db->ismultiuser()) return true;
  for (crbtype* row = t.slot->crbs(); row; row = row->slotnext())
    if (row != t.row.get() && row->lockowner()) return true;
  return false;
}

// The records DELETE walks have deleted themselves so far (sweepwalk), in
// statements that succeeded.
std::atomic<uint64_t> sweptrecordcount{0};

// Has the walk of a DELETE's query delete the records it keeps itself,
// where its one condition is a sieve's and no record lock is taken (see
// tqqtable::sweeprecords); null takes it away. False for any other query.
bool sweepwalk(SQLTransaction& q, recordsweep* sweep) {
  auto* qt = dynamic_cast<tqqtable*>(q.table());
  return qt && qt->sweeprecords(sweep);
}

}  // namespace

uint64_t sweptrecords() { return sweptrecordcount.load(std::memory_order_relaxed); }

namespace {

// The walk of a searched DELETE over its query's one table: each record
// the search finds is deleted where it stands, and the walk goes on from
// its key (a condition reads the one table only, so no record deleted
// changes what it finds of the others); count gets the records deleted
// one by one, sweep those the walk deleted itself. 0 or the error.
int16_t DeleteRecords(SQLTransaction& q, tqtrans* tr, recordsweep& sweep, int32_t& count) {
  sqltable& table = q.tables()[0];
  int16_t r = q.table()->fetch(0, 0, 0);
  const bool locks = r == 0 && deletelocks(table);
  // The blocks the deletes leave with more room move to their chains
  // together (see holdchains).
  const bool held = r == 0 && table.slot->holdchains(tr, true);
  // Where the condition is the walk's sieve alone, the walk deletes the
  // records it keeps itself, each as deleet would; those it leaves are
  // its rows, deleted here.
  const bool swept = r == 0 && !locks && sweepwalk(q, &sweep);
  int16_t err = 0;
  for (; r == 0; r = q.table()->fetch(2, 0, 0)) {
    err = lockread(table, tr, locks);
    if (!err) err = table.slot->deleet(tr, table.row.get(), 0);
    if (locks) table.row->recunlock(tr, 0);
    if (err) break;
    ++count;
  }
  if (swept) sweepwalk(q, nullptr);
  if (held) table.slot->holdchains(tr, false);
  return err ? err : r == kSqlNoRow ? 0 : r;
}

}  // namespace

int16_t DoSQLDelete(statementInfo& info) {
  info.rows = 0;
  sqlptr del = nptr(info.tree, 14);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  if (int16_t e = tr->start(1)) return e;
  int16_t err = 0;
  int32_t count = 0;
  recordsweep sweep;
  {
    SQLTransaction q(bindsof(info), tr.get());
    sqlownlist nodes;
    err = q.BuildFromFormats(onetable(nodes, nptr(del, 0)));
    if (!err) err = q.SetSrch(nptr(del, 4), 0);
    if (!err) err = q.BuildSelectTable(0);
    if (err) threadSQLvars::current().errpos = q.errpos;
    // A statement whose table could not be built has none to walk.
    if (!err) err = DeleteRecords(q, tr.get(), sweep, count);
  }
  err = endtrans(tr.get(), err);
  if (!err) sweptrecordcount.fetch_add(static_cast<uint64_t>(sweep.deleted), std::memory_order_relaxed);
  info.rows = err ? 0 : count + static_cast<int32_t>(sweep.deleted);
  return err;
}

// --- UPDATE ---

namespace {

// Stores the values into the fields of the first table's current record
// and writes it: a NULL into a field that takes none is refused, a text
// into a date field must read as a date. 0 or the error.
int16_t UpdateOneRecord(sqltable& t, tqtrans* tr, std::vector<std::pair<short, fldval>>& values) {
  int16_t err = 0;
  for (auto& [field, v] : values) {
    if (v.isnull() && !t.nullok[field]) err = kErrNotNull;
    else err = datetext(t, field, v);
    if (err) return err;
    t.row->putfval(field, v);
  }
  return writerow(t, tr, false);
}

// The records of a searched UPDATE, all found before the first changes:
// each read locked, every assignment's value computed from the record as
// it was, then stored (assign: the field and the compiled value of each);
// count gets the records updated. 0 or the error.
int16_t UpdateRecords(SQLTransaction& q, tqtrans* tr, const std::vector<std::pair<short, int>>& assign,
                      int32_t& count) {
  std::vector<filptr> records;
  int16_t err = collect(q, records);
  sqltable& t = q.tables()[0];
  std::vector<std::pair<short, fldval>> values(assign.size());
  for (const filptr& at : records) {
    if (err) break;
    if ((err = readlocked(t, tr, at))) break;
    for (size_t i = 0; i < assign.size() && !err; ++i) {
      values[i].first = assign[i].first;
      err = q.eval(assign[i].second, values[i].second);
      values[i].second.makemine1();
    }
    if (!err) err = UpdateOneRecord(t, tr, values);
    t.row->recunlock(tr, 0);
    if (!err) ++count;
  }
  return err;
}

}  // namespace

int16_t DoSQLUpdate(statementInfo& info) {
  info.rows = 0;
  sqlptr upd = nptr(info.tree, 34);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  if (int16_t e = tr->start(1)) return e;
  int16_t err = 0;
  int32_t count = 0;
  {
    SQLTransaction q(bindsof(info), tr.get());
    sqlownlist nodes;
    err = q.BuildFromFormats(onetable(nodes, nptr(upd, 0)));
    if (err) err = kErrTable;
    const std::string table = sqltext(nptr(upd, 0));
    // The SET list in text order; its values are compiled before WHERE
    // takes its bind variables, the SET markers coming first in the text.
    std::vector<sqlptr> set;
    for (sqlptr a = nptr(upd, 4); a; a = nptr(a, 0)) set.push_back(a);
    std::reverse(set.begin(), set.end());
    std::vector<std::pair<short, int>> assign;  // field, value node
    if (!err && q.dataAccess) q.bindIndex = 0;
    for (sqlptr a : set) {
      if (err) break;
      short file = -1, field = 0;
      err = q.resolve(qualified(table, sqltext(nptr(a, 4))), file, field, kErrSetColumn, kErrSetNotInTable);
      if (err) {
        q.errpos = sqlmempos(nptr(a, 4));
        break;
      }
      int node = -1;
      err = q.EvalScalarExp(nptr(a, 8), node);
      assign.emplace_back(field, node);
    }
    if (!err) err = q.SetSrch(nptr(upd, 8), 0);
    if (!err) err = q.BuildSelectTable(0);
    if (err) threadSQLvars::current().errpos = q.errpos;
    // A statement whose table could not be built has none to change.
    if (!err) err = UpdateRecords(q, tr.get(), assign, count);
  }
  err = endtrans(tr.get(), err);
  info.rows = err ? 0 : count;
  return err;
}

// UPDATE ... WHERE CURRENT OF: the current row of an open SELECT.
int16_t DoSQLUpdatePosn(statementInfo& info) {
  info.rows = 0;
  sqlptr upd = nptr(info.tree, 38);
  openstatement* cur = statementof(info.handle);
  sqlgroup* g = sqlcurrentgroup();
  std::string cursor = sqltext(nptr(upd, 8)), channel = g ? g->channelname : std::string();
  for (char& c : cursor) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : channel) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (cursor != channel) return kErrCursorName;
  if (!cur || !cur->query) return kErrPrepare;
  SQLTransaction& q = *cur->query;
  std::vector<sqltable>& tables = q.tables();
  if (!q.IsRightTable(sqltext(nptr(upd, 0)))) return kErrPosnTable;
  sqltable& t = tables[0];
  if (!t.row->hasrecord()) return kErrPrepare;
  std::vector<sqlptr> set;
  for (sqlptr a = nptr(upd, 4); a; a = nptr(a, 0)) set.push_back(a);
  std::reverse(set.begin(), set.end());
  // The SET values read this call's bind variables; the cursor's query
  // gets its own back however the update ends (the caller's bind area is
  // gone after the call).
  struct bindsback {
    SQLTransaction& q;
    sqlbinds* binds;
    int index;
    ~bindsback() {
      q.dataAccess = binds;
      q.bindIndex = index;
    }
  } restore{q, q.dataAccess, q.bindIndex};
  q.dataAccess = bindsof(info);
  q.bindIndex = q.dataAccess ? 0 : -1;
  std::vector<std::pair<short, fldval>> values;
  for (sqlptr a : set) {
    short file = -1, field = 0;
    if (q.resolve(qualified(t.corr, sqltext(nptr(a, 4))), file, field, kErrPosnColumn, kErrPosnColumn) || file != 0)
      return kErrPosnColumn;
    int node = -1;
    if (int16_t e = q.EvalScalarExp(nptr(a, 8), node)) return e;
    fldval v;
    if (int16_t e = q.eval(node, v)) return e;
    v.makemine1();
    values.emplace_back(field, std::move(v));
  }
  // Every right-hand side has read the row as it was; then store.
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  if (int16_t e = tr->start(1)) return e;
  const int16_t err = endtrans(tr.get(), UpdateOneRecord(t, tr.get(), values));
  info.rows = err ? 0 : 1;
  return err;
}

// --- INSERT ---

namespace {

// The target fields of an INSERT: the named columns, or every valid field.
int16_t insertcolumns(SQLTransaction& q, sqlptr ins, std::vector<short>& fields) {
  sqltable& t = q.tables()[0];
  const std::string table = sqltext(nptr(ins, 0));
  if (!nptr(ins, 4)) {
    for (short n = 1; n <= t.fields; ++n)
      if (t.valid(n)) fields.push_back(n);
    return 0;
  }
  std::vector<sqlptr> cols;
  for (sqlptr c = nptr(ins, 4); c; c = nptr(c, 0)) cols.push_back(c);
  std::reverse(cols.begin(), cols.end());
  for (sqlptr c : cols) {
    short file = -1, field = 0;
    if (int16_t e = q.resolve(qualified(t.corr, sqltext(nptr(c, 4))), file, field, kErrInsertColumn,
                              kErrInsertNotInTable)) {
      q.errpos = sqlmempos(nptr(c, 4));
      return e;
    }
    fields.push_back(field);
  }
  (void)table;
  return 0;
}

// How the rows of one INSERT become records, worked out once for the
// statement: the target fields, and every other valid field, which each
// record gets as NULL (sequence fields number themselves).
struct insertplan {
  std::vector<short> fields;
  std::vector<short> rest;
  bool restnull = true;  // every field of rest allows NULL
  // Works out rest from fields: call once fields are known.
  void prepare(const sqltable& t) {
    std::vector<uchar> named(static_cast<size_t>(t.fields) + 1, 0);
    for (short f : fields) named[static_cast<size_t>(f)] = 1;
    for (short n = 1; n <= t.fields; ++n) {
      if (!t.valid(n) || named[static_cast<size_t>(n)] || t.info[n].type == kSequence) continue;
      rest.push_back(n);
      if (!allownullins(t, n)) restnull = false;
    }
  }
};

// The result columns of INSERT ... SELECT that go from the query's row
// into the new record without a value of their own: a plain integer column
// into an integer field whose places are not floating is read from its item
// in the record, and a plain text column into a character field has its
// item's bytes stored into the new record. A row whose item holds anything
// else (a NULL, a byte item, an empty or long text, a value not yet stored,
// a text longer than the field) has the column evaluated as fetch
// evaluates it. Where every value of a row goes in so, the new record's
// items are built in one pass, as storing the values field by field would
// write them.
// The columns read straight from their items by every statement so far.
std::atomic<uint64_t> directreads{0};
// The records INSERT ... SELECT has built in one pass so far.
std::atomic<uint64_t> directbuilt{0};
// The records INSERT ... SELECT has taken from their source records' items.
std::atomic<uint64_t> directcopied{0};
// Of those, the records handed over by the source's scan (copytaker).
std::atomic<uint64_t> directhanded{0};

struct directcolumns {
  SQLTransaction* query = nullptr;
  std::vector<crbtype*> rows;  // for each column, the row it is read from, or null
  std::vector<short> fields;
  std::vector<uchar> texts;    // the column is a text stored from its item's bytes
  mutable uint64_t taken = 0;  // the columns read from their items
  // For a statement whose every row can be built as the items of its new
  // record in one pass: for each field of the target (from 1), the column
  // it takes, or kRestNull or kNoItem. Empty when rows go field by field.
  static constexpr int kRestNull = -1;
  static constexpr int kNoItem = -2;
  std::vector<int> sources;
  mutable crbitemroom items;  // the items of the row being built
  // For each field of the row being built up to its last item, where its
  // item, or the run that passes over it, begins in items.
  mutable std::vector<int32_t> starts;
  mutable bool startsknown = false;  // starts holds every field's
  mutable uint64_t built = 0;        // the records built in one pass
  mutable uint64_t lastread = 0;     // the columns the last build read from their items
  // For a statement whose target fields, every one in order, each take the
  // same field of one source row, alike in both (crbtype::sameitems): that
  // row, whose record's items become the new record's as they lie where
  // they are the items storing the values would write.
  crbtype* copyfrom = nullptr;
  crbtype::copyfields copyfields;
  bool copynulls = false;         // every target field allows NULL
  mutable uint64_t copies = 0;    // the records taken so
  // The target's slot settled the statement's batch for records put
  // straight from their items (tqslot::beginitems), laid in record.
  bool putitems = false;
  mutable ownedhandle record;

  void prepare(SQLTransaction& q, const sqltable& t, const std::vector<short>& targets) {
    query = &q;
    rows.assign(targets.size(), nullptr);
    fields.assign(targets.size(), 0);
    texts.assign(targets.size(), 0);
    std::vector<uchar> itself(targets.size(), 0);
    bool any = false;
    for (size_t c = 0; c < targets.size(); ++c) {
      const finfotype& to = t.info[targets[c]];
      const ffttype from = q.descriptions()[c].type.type;
      const bool integer = to.type == kInteger && (to.subtype & 0x1F) != kFloatdp && from == kInteger;
      const bool text = to.type == kCharacter && from == kCharacter;
      if (!(integer || text)) continue;
      if (!q.columnof(static_cast<int>(c), rows[c], fields[c])) continue;
      texts[c] = text;
      itself[c] = 1;
      any = true;
    }
    if (any) q.readitself(std::move(itself));
  }
  // Works out sources for the plan, after prepare: only where some column
  // is read from its item, no column goes into a sequence field and every
  // field the statement leaves out allows NULL.
  void prepareitems(const sqltable& t, const insertplan& plan) {
    sources.clear();
    if (!plan.restnull || std::none_of(rows.begin(), rows.end(), [](crbtype* r) { return r != nullptr; })) return;
    std::vector<int> from(static_cast<size_t>(t.fields) + 1, kNoItem);
    for (size_t c = 0; c < plan.fields.size(); ++c) {
      const short f = plan.fields[c];
      if (t.info[f].type == kSequence) return;
      from[static_cast<size_t>(f)] = static_cast<int>(c);
    }
    for (short f : plan.rest) from[static_cast<size_t>(f)] = kRestNull;
    sources = std::move(from);
    items.reserve(static_cast<size_t>(mostbytes(t)));
    starts.assign(sources.size(), 0);
  }
  // Works out copyfrom for the plan, after prepare: only where every result
  // column is read from its item.
  void preparecopy(const sqltable& t, const insertplan& plan) {
    copyfrom = nullptr;
    const size_t n = plan.fields.size();
    if (n == 0 || !plan.rest.empty() || n != static_cast<size_t>(t.fields) || rows.size() != n) return;
    for (size_t c = 0; c < n; ++c) {
      const short f = static_cast<short>(c + 1);
      if (!rows[c] || rows[c] != rows[0] || plan.fields[c] != f || fields[c] != f) return;
    }
    if (!t.row->sameitems(*rows[0], static_cast<short>(n), copyfields)) return;
    // A NULL copied as it lies must be one an insert may store, and not a
    // sequence field's (the field-by-field path leaves that to be numbered).
    copynulls = true;
    for (size_t f = 1; f <= n; ++f)
      copynulls = copynulls && allownullins(t, static_cast<short>(f)) && t.info[f].type != kSequence;
    copyfrom = rows[0];
  }
  // The new record of t takes the items of the source row's record as
  // they lie, once they are found to be those storing its values would
  // write, and no NULL among them goes where the field forbids it: true
  // once it is written (err its answer), put from the items where the
  // slot takes them so, else from the row holding them as takeitems leaves
  // it. False, the row as it was, for anything else: the values go in as
  // insertrow stores them.
  bool copy(sqltable& t, tqtrans* tr, int16_t& err) const {
    if (!copyfrom || !copyfrom->hasrecord()) return false;
    const uchar* data = nullptr;
    int32_t n = 0;
    bool nulls = false;
    if (!copyfrom->itemsaslaid(copyfields, data, n, nulls) || (nulls && !copynulls)) return false;
    if (put(t, tr, data, n, err)) return true;
    if (!t.row->takeitems(data, n)) return false;
    err = writerow(t, tr, true);
    ++copies;
    return true;
  }
  // The same for a source record of len bytes the scan hands over before
  // any row reads it (copytaker): true once it is written (err its
  // answer), put from the items where the slot takes them so; false,
  // nothing done, for anything else (the scan then reads it into the row).
  bool copyin(sqltable& t, tqtrans* tr, const uchar* rec, int32_t len, int16_t& err) const {
    const uchar* data = nullptr;
    int32_t n = 0;
    bool nulls = false;
    if (!copyfrom || !copyfrom->itemsaslaidin(copyfields, rec, len, data, n, nulls) || (nulls && !copynulls))
      return false;
    return put(t, tr, data, n, err);
  }
  // The record of items put straight by the slot, where it takes them.
  bool put(sqltable& t, tqtrans* tr, const uchar* data, int32_t n, int16_t& err) const {
    bool taken = false;
    if (putitems) err = t.slot->insertitems(tr, data, n, 0, record.h, taken);
    if (taken) ++copies;
    return taken;
  }
  // The most bytes build writes for a row of the statement: a run for
  // each field without an item at worst, an item of a lead byte and eight
  // of data for a value of fixed size, and for a text its head and as many
  // bytes as the field holds. A text field of no set length counts none:
  // a longer text grows the room.
  int32_t mostbytes(const sqltable& t) const {
    constexpr int32_t kRunBytes = 2;
    constexpr int32_t kFixedItemBytes = 9;
    int32_t most = 0;
    for (short f = 1; f < static_cast<short>(sources.size()); ++f) {
      const int c = sources[static_cast<size_t>(f)];
      const int32_t length = t.info[f].type == kCharacter ? t.info[f].length : 0;
      if (c == kNoItem)
        most += kRunBytes;
      else if (c != kRestNull && length > 0)
        most += crbtype::vlenhead(length) + length;
      else
        most += kFixedItemBytes;
    }
    return most;
  }
  // Builds in items the items of the new record for the current row of
  // the query, with the values read (the columns read from their items
  // filled), as storing each value into its field would write them; false
  // where a value would be stored another way (a value of another type or
  // form, a text that does not go in as it lies, a NULL into a field that
  // forbids it): the row then goes field by field. last is the last field
  // given an item.
  bool build(const sqltable& t, std::vector<fldval>& values, short& last) const {
    items.clear();
    startsknown = true;
    last = 0;
    int32_t passed = 0;  // fields since the last item that hold none
    uint64_t read = 0;
    for (short f = 1; f < static_cast<short>(sources.size()); ++f) {
      const int c = sources[static_cast<size_t>(f)];
      if (c == kNoItem) {
        ++passed;
        continue;
      }
      const crbfld* fld = t.row->fld(f);
      if (!fld) return false;
      // A single run passes over the fields before f; more than one run
      // leaves their items to be found by a walk of the record.
      for (short g = static_cast<short>(f - passed); g < f; ++g) starts[static_cast<size_t>(g)] = items.size();
      if (passed > crbtype::kMaxRun) startsknown = false;
      crbtype::appendrun(passed, items);
      passed = 0;
      last = f;
      starts[static_cast<size_t>(f)] = items.size();
      const size_t k = static_cast<size_t>(c);
      if (c == kRestNull) {
        crbtype::appendnullitem(*fld, t.info[f].type, items);
        continue;
      }
      if (rows[k] && texts[k]) {
        const uchar* data = nullptr;
        int32_t n = 0;
        if (rows[k]->hasrecord() && rows[k]->itemtext(fields[k], data, n)) {
          if (!t.row->appendfieldtext(f, data, n, items)) return false;
          ++read;
          continue;
        }
        // Evaluated, as store evaluates it.
        if (query->evalcolumn(c, values[k])) return false;
      }
      fldval& v = values[k];
      if (v.isnull()) {
        if (!allownullins(t, f)) return false;
        crbtype::appendnullitem(*fld, t.info[f].type, items);
      } else if (fld->type == kInteger && v.getkind() == fvInline && v.gettype() == kInteger) {
        if (!crbtype::appendlongitem(*fld, v.getlong(), items)) return false;
      } else if (v.gettype() == kCharacter && v.getcset() == kCsetNative && v.getkind() > fvInline) {
        uchar* data = nullptr;
        int32_t n = 0;
        hptrlock lock;
        v.getbinary(data, n, lock);
        // A text value of no bytes is stored as a text item of none, not
        // as the empty item a text of none from a record makes.
        if (n == 0 || !t.row->appendfieldtext(f, data, n, items)) return false;
      } else if (v.getkind() == fvEmpty && v.gettype() == fld->type) {
        // An empty value of the field's own type (a zero, an empty text)
        // goes in as it is.
        crbtype::appenditem(*fld, v, items);
      } else {
        return false;
      }
    }
    lastread = read;
    return last > 0;
  }
  // The record build made went in.
  void kept() const {
    taken += lastread;
    ++built;
  }
  // Fills the direct integer columns of values for the query's current row.
  int16_t read(std::vector<fldval>& values) const {
    for (size_t c = 0; c < rows.size(); ++c) {
      crbtype* row = rows[c];
      if (!row || texts[c]) continue;
      int32_t x = 0;
      if (row->hasrecord() && row->itemlong(fields[c], x)) {
        values[c].setlong(x);
        ++taken;
      } else if (int16_t e = query->evalcolumn(static_cast<int>(c), values[c])) return e;
    }
    return 0;
  }
  // Stores direct text column c into field f of the new record in target;
  // stored is cleared, and the column evaluated into v, where the bytes
  // cannot go in as they lie.
  int16_t store(size_t c, crbtype* target, short f, fldval& v, bool& stored) const {
    stored = false;
    if (c >= rows.size() || !rows[c] || !texts[c]) return 0;
    const uchar* data = nullptr;
    int32_t n = 0;
    crbtype* row = rows[c];
    if (row->hasrecord() && row->itemtext(fields[c], data, n) && target->puttext(f, data, n)) {
      stored = true;
      ++taken;
      return 0;
    }
    return query->evalcolumn(static_cast<int>(c), v);
  }
};

// Copies the records of a plain scan of the source as the scan hands
// them over, each as directcolumns::copyin takes it; the first error is
// kept, and nothing more taken. (The scan counts the records taken, errors
// and all: the statement's count is 0 on any error.)
struct copytaker final : recordtaker {
  copytaker(const directcolumns& d, sqltable& target, tqtrans* trans) : direct(d), t(target), tr(trans) {}
  bool take(const unsigned char* record, int32_t len) override {
    if (err) return false;
    int16_t e = 0;
    if (!direct.copyin(t, tr, record, len, e)) return false;
    err = e;
    return true;
  }
  const directcolumns& direct;
  sqltable& t;
  tqtrans* tr;
  int16_t err = 0;
};

// Stores one new record from values for the plan's fields (the values may
// be consumed); every other valid field is NULL. With direct, the query's
// row is first copied as its record's items where it can be, and the
// columns read from their items are read into values where not. 0, 8852
// or the data manager's error.
int16_t insertrow(sqltable& t, tqtrans* tr, const insertplan& plan, std::vector<fldval>& values,
                  const directcolumns* direct = nullptr) {
  if (direct) {
    int16_t err = 0;
    if (direct->copy(t, tr, err)) return err;
    if (int16_t e = direct->read(values)) return e;
  }
  short last = 0;
  if (direct && !direct->sources.empty() && direct->build(t, values, last)) {
    // The row takes the items as its record, each field read from them
    // when asked for; a row that cannot (its layout fixed, a lock held)
    // is emptied and given every field's value. The insert makes the keys
    // from the record it writes (it reads no key the row had before): the
    // reset leaves both.
    if (t.row->takeitems(direct->items.data(), static_cast<int32_t>(direct->items.size()))) {
      direct->kept();
      return writerow(t, tr, true);
    }
    t.row->recset(0, crbtype::kKeysLater, 0);
    if (t.row->putitems(direct->items.data(), direct->items.size(), last, direct->startsknown ? direct->starts.data() : nullptr)) {
      direct->kept();
      return writerow(t, tr, true);
    }
  }
  // The values go field by field.
  t.row->recset(0);
  for (size_t i = 0; i < plan.fields.size(); ++i) {
    const short f = plan.fields[i];
    if (int16_t e = datetext(t, f, values[i])) return e;
    if (direct) {
      bool stored = false;
      if (int16_t e = direct->store(i, t.row.get(), f, values[i], stored)) return e;
      if (stored) continue;
    }
    if (values[i].isnull()) {
      if (!allownullins(t, f)) return kErrNotNull;
      values[i].setnull(t.info[f].type, t.info[f].subtype);
    }
    t.row->putfval(f, values[i]);
  }
  if (!plan.rest.empty() && !plan.restnull) return kErrNotNull;
  for (short n : plan.rest) {
    fldval v;
    v.setnull(t.info[n].type, t.info[n].subtype);
    t.row->putfval(n, v);
  }
  return writerow(t, tr, true);
}

// INSERT ... SELECT into the table of q: every row of the query first, then
// the records, so that rows the statement adds are not read again; count
// gets the records added.
int16_t DoSQLNestedInsert(SQLTransaction& q, sqlptr ins, insertplan& plan, tqtrans* tr, int32_t& count) {
  std::vector<short>& fields = plan.fields;
  statementInfo sub;
  sqlownlist nodes;
  sqlptr root = sqlallocin(nodes, kStmt);
  nput8(root, 0, kSelect);
  nput32(root, 30, nptr(ins, 14));
  sub.tree = root;
  int16_t err = DoSQLSelect(sub, 0);
  openstatement* st = err ? nullptr : statementof(sub.handle);
  if (st && st->query->resultColumnCount() != static_cast<int>(fields.size())) err = kErrValueCount;
  // Rows of a query that reads the table itself are all read before the
  // first is added, so that the statement does not read its own rows;
  // rows of other tables go in as they are read.
  bool reads = false;
  if (st)
    for (sqltable& from : st->query->tables()) reads = reads || from.slot == q.tables()[0].slot;
  directcolumns direct;
  if (st && !err && !reads) {
    direct.prepare(*st->query, q.tables()[0], fields);
    direct.prepareitems(q.tables()[0], plan);
    direct.preparecopy(q.tables()[0], plan);
  }
  // The records go in as one batch of the table's slot: their entries
  // in the indexes that need no search first go in together. A
  // statement that fails (or an error that unwinds) drops the batch.
  slotbatch batch(st && !err ? q.tables()[0].slot : nullptr);
  if (direct.copyfrom) direct.putitems = q.tables()[0].slot->beginitems(q.tables()[0].row.get());
  // Where every row is a source record copied as it lies, the records
  // after the first go straight from the scan.
  copytaker taker(direct, q.tables()[0], tr);
  bool handing = false;
  std::vector<std::vector<fldval>> rows;
  for (int16_t r = err ? kSqlNoRow : st->query->Fetch(0); !err && r != kSqlNoRow; r = st->query->Fetch(2)) {
    if (taker.err) {
      err = taker.err;
      break;
    }
    if (r) { err = r; break; }
    if (!handing && direct.putitems) handing = st->query->handrecords(&taker);
    std::vector<fldval>& row = st->query->takecurrent();
    if (reads) {
      rows.push_back(row);
      for (fldval& v : rows.back()) v.makemine1();
      continue;
    }
    err = insertrow(q.tables()[0], tr, plan, row, &direct);
    if (!err) ++count;
  }
  count += static_cast<int32_t>(taker.taken);
  if (!err) err = taker.err;
  if (handing) st->query->handrecords(nullptr);
  directhanded.fetch_add(static_cast<uint64_t>(taker.taken), std::memory_order_relaxed);
  if (sub.handle) endstatement(sub.handle);
  directreads.fetch_add(direct.taken, std::memory_order_relaxed);
  directbuilt.fetch_add(direct.built, std::memory_order_relaxed);
  directcopied.fetch_add(direct.copies, std::memory_order_relaxed);
  for (auto& r : rows) {
    if (err) break;
    err = insertrow(q.tables()[0], tr, plan, r);
    if (!err) ++count;
  }
  if (!err) err = batch.end(tr);
  return err;
}

}  // namespace

uint64_t directcolumnreads() { return directreads.load(std::memory_order_relaxed); }
uint64_t directrecords() { return directbuilt.load(std::memory_order_relaxed); }
uint64_t copiedrecords() { return directcopied.load(std::memory_order_relaxed); }
uint64_t handedrecords() { return directhanded.load(std::memory_order_relaxed); }


int16_t DoSQLInsert(statementInfo& info) {
  info.rows = 0;
  sqlptr ins = nptr(info.tree, 26);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  if (tr->start(1)) return kErrPrepare;
  int16_t err = 0;
  int32_t count = 0;
  {
    SQLTransaction q(bindsof(info), tr.get());
    sqlownlist nodes;
    if (q.BuildFromFormats(onetable(nodes, nptr(ins, 0)))) {
      q.errpos = sqlmempos(nptr(ins, 0));
      err = kErrTable;
    }
    insertplan plan;
    std::vector<short>& fields = plan.fields;
    if (!err) err = insertcolumns(q, ins, fields);
    if (!err) plan.prepare(q.tables()[0]);
    if (!err && nget8(ins, 12)) {
      err = DoSQLNestedInsert(q, ins, plan, tr.get(), count);
    } else if (!err) {
      std::vector<sqlptr> lits;
      for (sqlptr v = nptr(ins, 8); v; v = nptr(v, 0)) lits.push_back(v);
      std::reverse(lits.begin(), lits.end());
      if (lits.size() != fields.size()) err = kErrValueCount;
      std::vector<fldval> values(lits.size());
      // Bind markers take the bind variables from the first on.
      if (q.dataAccess) q.bindIndex = 0;
      for (size_t i = 0; i < lits.size() && !err; ++i) {
        const uint16_t kind = nget16(lits[i], 16);
        if (kind == kLitBind) {
          if (q.dataAccess && q.bindIndex >= 0 && q.bindIndex < static_cast<int>(q.dataAccess->vars.size()))
          {
            values[i] = q.dataAccess->vars[static_cast<size_t>(q.bindIndex++)];
            values[i].makemine1();
          }
          else values[i].setchar(kCsetNative, nullptr, 0, 0);
        } else if (kind == kLitNumber) {
          const double x = ngetd(lits[i], 8);
          if (x == static_cast<double>(static_cast<int32_t>(x))) values[i].setlong(static_cast<int32_t>(x));
          else values[i].setnum(x, 255);
        } else if (kind == kLitString) {
          std::string s = sqltext(nptr(lits[i], 4));
          if (s.size() >= 2) s = s.substr(1, s.size() - 2);
          values[i].setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
        } else {
          values[i].setnull(kCharacter, 0);
        }
      }
      if (!err) err = insertrow(q.tables()[0], tr.get(), plan, values);
      if (!err) count = 1;
    }
    if (err) threadSQLvars::current().errpos = q.errpos;
  }
  err = endtrans(tr.get(), err);
  info.rows = err ? 0 : count;
  return err;
}

// --- dispatch ---

int16_t DoSQLStatement(statementInfo& info) {
  const uint8_t kind = nget8(info.tree, 0);
  // A statement that may change a table's definition: the kept record
  // buffers of the tables go first.
  if (kind != kSelect && kind != kInsert && kind != kUpdate && kind != kDelete && kind != kUpdatePosn)
    sqlforgettables(sqlcurrentgroup());
  switch (kind) {
    case kCreateTable: return DoSQLCreateTable(info);
    case kCreateIndex: return DoSQLCreateIndex(info);
    case kDelete: return DoSQLDelete(info);
    case kDropIndex: return DoSQLDropIndex(info);
    case kDropTable: return DoSQLDropTable(info);
    case kInsert: return DoSQLInsert(info);
    case kSelect: return DoSQLSelect(info, 0);
    case kUpdate: return DoSQLUpdate(info);
    case kAlterTable: return DoSQLAlterTable(info);
    case kExecute: return DoSQLExecuteProcedure(info);
    case kUpdatePosn: return DoSQLUpdatePosn(info);
    default: return 0;
  }
}

}  // namespace sqlexec
