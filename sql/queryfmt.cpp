// The query class record (its header's extra query text, its columns and
// the rules their setters keep) and the schema list built from it.

#include "sql/queryfmt.h"

#include <new>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "platform/errors.h"
#include "sql/schemafmt.h"

namespace {

// Header cell of a query class after the two every column class keeps.
constexpr short kHeadExtraText = 3;
constexpr short kHeadColumns = 3;
// Cells of a query column's definition row.
constexpr short kDefSchema = 1;
constexpr short kDefColumn = 2;
constexpr short kDefAlias = 3;
constexpr short kDefDesc = 4;
constexpr short kDefColumns = 4;

// Built once, never freed. The extra query text and the description are
// values of any type, which a binary cell keeps as it is given.
rdeftype* headdef() {
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kBinary});
  return def;
}
rdeftype* columndef() {
  static rdeftype* def = heldfmt::makerowdef({kCharacter, kCharacter, kCharacter, kBinary});
  return def;
}

bool sametext(const strxxx& a, const strxxx& b) { return a.view() == b.view(); }

void trimmed(const strxxx& in, strxxx& out) {
  const std::string_view t = in.view();
  const size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    out.setlen(0);
    return;
  }
  const std::string kept(t.substr(first, t.find_last_not_of(' ') - first + 1));
  out.assign(str255(kept.c_str(), in.cset()));
}

// A copy of a value cell (empty character when nothing is kept).
void readcell(crbtype* row, short cell, fldval& out) {
  out.setempty(kCharacter, 0);
  fldval* held = nullptr;
  if (row) row->getfvalp(cell, held, 0);
  if (held == nullptr || held->isnull()) return;
  out = *held;
  out.makemine1();
}

void writecell(crbtype* row, short cell, const fldval& in) {
  if (!row) return;
  fldval copy = in;
  copy.makemine1();
  row->putfval(cell, copy);
}

// The schema list keeps its libraries as numbers, as its third column is a
// 32-bit integer: the number of a library is its place here plus one, and a
// number reads back only while that library is open.
std::vector<tqappfile*>& libraries() {
  static auto* seen = new std::vector<tqappfile*>;
  return *seen;
}

int32_t libraryid(tqappfile* lib) {
  std::vector<tqappfile*>& seen = libraries();
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i] == lib) return static_cast<int32_t>(i + 1);
  seen.push_back(lib);
  return static_cast<int32_t>(seen.size());
}

tqappfile* libraryof(int32_t id) {
  const std::vector<tqappfile*>& seen = libraries();
  if (id < 1 || static_cast<size_t>(id) > seen.size()) return nullptr;
  tqappfile* lib = seen[static_cast<size_t>(id - 1)];
  return tqappfile::isvalid(lib) ? lib : nullptr;
}

// The columns of a schema list: name, server table name, library, class.
constexpr short kListName = 1;
constexpr short kListTable = 2;
constexpr short kListLibrary = 3;
constexpr short kListClass = 4;
constexpr int32_t kListTextLength = 100000000;
constexpr short kListTextSubtype = 255;

lsttype* emptylist() {
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  const ffttype types[] = {kCharacter, kCharacter, kInteger, kInteger};
  for (short n = 1; n <= 4; ++n) {
    finfotype f;
    f.type = types[n - 1];
    if (f.type == kCharacter) {
      f.subtype = kListTextSubtype;
      f.length = kListTextLength;
    }
    d->setfinfo(n, f);
    const std::string name = "C" + std::to_string(n);
    d->setname(n, str255(name.c_str(), kCsetNative));
  }
  auto* l = new (std::nothrow) lsttype(listVariable, d, 1, 0, err);
  if (!l || err) merror();
  return l;
}

void celltext(lsttype* l, int32_t line, short col, strxxx& out) {
  fldval v;
  l->getcval(line, col, kCharacter, 0, v);
  out.setlen(0);
  if (!v.isnull()) v.getchar(out, 0);
}

void putcell(lsttype* l, int32_t line, short col, fldval v) { l->putcval(line, col, v); }

}  // namespace

// ---- the query class ----

queryfmt::queryfmt(const fmtref& cls, short* error) : columnfmt(cls, kFmtQuery, error) {
  initialiseFormat(head(), error);
}

crbtype* queryfmt::head() { return headwith(headdef(), kHeadColumns); }

crbtype* queryfmt::definition(short n) { return definitionwith(n, columndef(), kDefColumns); }

void queryfmt::getExtraQueryText(fldval& out) { readcell(head(), kHeadExtraText, out); }

void queryfmt::setExtraQueryText(const fldval& text) {
  setalt(kFmtColHeader);
  writecell(head(), kHeadExtraText, text);
}

QRYschemaList* queryfmt::createSchemaList() {
  auto* list = new (std::nothrow) QRYschemaList();
  if (!list) merror();
  const short count = getColumnCount();
  for (int32_t n = 1; n <= count; ++n) {
    str255 name;
    celltext(definition(n), kDefSchema, name);
    list->addSchema(mApp, name);
  }
  mCurrent = 0;
  return list;
}

bool queryfmt::drawnelsewhere(const strxxx& schema, const strxxx& column, short skip) {
  const short count = getColumnCount();
  for (int32_t n = 1; n <= count; ++n) {
    if (n == skip) continue;
    crbtype* d = definition(n);
    str255 s, c;
    celltext(d, kDefSchema, s);
    if (!sametext(s, schema)) continue;
    celltext(d, kDefColumn, c);
    if (sametext(c, column)) return true;
  }
  return false;
}

short queryfmt::findEntry(const strxxx& schema, const strxxx& column) {
  const short count = getColumnCount();
  for (int32_t n = 1; n <= count; ++n) {
    crbtype* d = definition(n);
    str255 s, c;
    celltext(d, kDefSchema, s);
    celltext(d, kDefColumn, c);
    if (sametext(s, schema) && sametext(c, column)) return n;
  }
  return 0;
}

void queryfmt::getSchemaName(strxxx& name) { celltext(definition(mCurrent), kDefSchema, name); }

void queryfmt::getColumnName(strxxx& name) { celltext(definition(mCurrent), kDefColumn, name); }

void queryfmt::getAlias(strxxx& alias) {
  str255 stored;
  celltext(definition(mCurrent), kDefAlias, stored);
  trimmed(stored, alias);
}

void queryfmt::getDesc(fldval& desc) { readcell(definition(mCurrent), kDefDesc, desc); }

void queryfmt::setAlias(const strxxx& alias) {
  setalt(kFmtColFields);
  setcelltext(definition(mCurrent), kDefAlias, alias);
}

void queryfmt::setDesc(const fldval& desc) {
  setalt(kFmtColFields);
  writecell(definition(mCurrent), kDefDesc, desc);
}

short queryfmt::setSchemaName(const strxxx& name, uchar check) {
  if (check) {
    if (name.len() == 0) return kErrQuerySchemaNoName;
    str255 column;
    getColumnName(column);
    if (drawnelsewhere(name, column, mCurrent)) return kErrQueryColumnUsed;
  }
  setalt(kFmtColFields);
  setcelltext(definition(mCurrent), kDefSchema, name);
  return 0;
}

short queryfmt::setColumnName(const strxxx& name, uchar check) {
  if (check) {
    str255 schema;
    getSchemaName(schema);
    if (drawnelsewhere(schema, name, mCurrent)) return kErrQueryColumnUsed;
  }
  setalt(kFmtColFields);
  setcelltext(definition(mCurrent), kDefColumn, name);
  return 0;
}

short queryfmt::insertColumn(const strxxx& schema, const strxxx& column, const strxxx& alias) {
  if (schema.len() == 0) return kErrQuerySchemaNoName;
  if (findEntry(schema, column) != 0) return kErrQueryColumnUsed;
  if (const short err = newcolumn(head())) return err;
  // A query column is named by its ident.
  const std::string digits = std::to_string(getIdent());
  setlinename(mCurrent, str255(digits.c_str(), kCsetNative));
  setSchemaName(schema, 0);
  setColumnName(column, 0);
  setAlias(alias);
  return 0;
}

short queryfmt::copyColumn(queryfmt& source) {
  const short from = source.getColumnNumber();
  if (mCurrent < 1 || mCurrent > getColumnCount() || from < 1 || from > source.getColumnCount()) return 0;
  str255 schema, column, alias;
  source.getSchemaName(schema);
  source.getColumnName(column);
  if (findEntry(schema, column) != 0) return kErrQueryColumnUsed;
  source.getAlias(alias);
  fldval desc, info;
  source.getDesc(desc);
  source.getUserInfo(info);
  setSchemaName(schema, 0);
  setColumnName(column, 0);
  setAlias(alias);
  setDesc(desc);
  setUserInfo(info);
  return 0;
}

// ---- the schema list ----

QRYschemaList::QRYschemaList() : mList(emptylist()) {}

QRYschemaList::QRYschemaList(const QRYschemaList* from) {
  short err = 0;
  mList = from && from->mList ? new (std::nothrow) lsttype(from->mList, err) : emptylist();
  if (!mList || err) merror();
}

QRYschemaList::QRYschemaList(const fmtref& schema) : mList(emptylist()) {
  if (!fmtref::isvalid(schema)) return;
  str255 name;
  schema.app->getname(schema.cls, name);
  addSchema(schema.app, name);
}

QRYschemaList::QRYschemaList(const fldval& saved, tqappfile* library, const strxxx& name) {
  fldval value = saved;
  if (value.getkind() == fvList) {
    mList = value.getlist(1, 0, 0);
    if (!mList) merror();
    return;
  }
  mList = emptylist();
  addSchema(library, name);
  if (mList->linecnt() < 1) return;
  str255 table;
  if (!value.isnull()) value.getchar(table, 0);
  fldval v;
  v.setchar(table, 0);
  putcell(mList, 1, kListTable, v);
}

QRYschemaList::~QRYschemaList() { delete mList; }

void QRYschemaList::addSchema(tqappfile* library, const strxxx& name) {
  fmtref found;
  if (getSchema(name, found) != 0) return;
  short type = 0;
  if (!found.findfromfullname(name, library, &type, 0) || type != kFmtSchema) return;
  short err = 0;
  schemafmt schema(found, &err);
  if (err != 0) return;
  str255 table;
  schema.getServerTableName(table);
  int32_t n = mList->linecnt() + 1;
  if (mList->insline(n) != 0) merror();
  fldval v;
  v.setchar(name, 0);
  putcell(mList, n, kListName, v);
  v.setchar(table, 0);
  putcell(mList, n, kListTable, v);
  v.setlong(libraryid(found.app));
  putcell(mList, n, kListLibrary, v);
  v.setlong(found.cls);
  putcell(mList, n, kListClass, v);
}

short QRYschemaList::getSchema(const strxxx& name, fmtref& out) {
  out = fmtref{};
  const int32_t count = mList->linecnt();
  for (int32_t n = 1; n <= count; ++n) {
    str255 have;
    celltext(mList, n, kListName, have);
    if (!sametext(have, name)) continue;
    fldval v;
    mList->getcval(n, kListLibrary, kInteger, 0, v);
    out.app = libraryof(v.getlong());
    mList->getcval(n, kListClass, kInteger, 0, v);
    out.cls = out.app ? v.getlong() : 0;
    return static_cast<short>(n);
  }
  return 0;
}

bool QRYschemaList::getServerTableName(short n, strxxx& name) {
  name.setlen(0);
  const int32_t line = n == 0 ? 1 : n;
  if (line < 1 || line > mList->linecnt()) return false;
  celltext(mList, line, kListTable, name);
  return true;
}

bool QRYschemaList::getSchemaName(short n, strxxx& name) {
  name.setlen(0);
  const int32_t line = n == 0 ? 1 : n;
  if (line < 1 || line > mList->linecnt()) return false;
  celltext(mList, line, kListName, name);
  return true;
}

void QRYschemaList::getServerTableNames(fldval& out) {
  std::string all;
  const int32_t count = mList->linecnt();
  for (int32_t n = 1; n <= count; ++n) {
    str255 table;
    celltext(mList, n, kListTable, table);
    if (n > 1) all += ',';
    all.append(table.view());
  }
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(all.data()), static_cast<int32_t>(all.size()), 0);
}

bool QRYschemaList::setServerTableNames(fldval& names) {
  std::string rest;
  if (!names.isnull()) {
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    names.getchar(kCsetNative, p, len, lock, 0);
    if (p && len > 0) rest.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
  }
  const int32_t count = mList->linecnt();
  for (int32_t n = 1; n <= count; ++n) {
    const size_t comma = rest.find(',');
    std::string one = rest.substr(0, comma);
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    if (one.size() > 255) one.resize(255);
    fldval v;
    v.setchar(str255(one.c_str(), kCsetNative), 0);
    putcell(mList, n, kListTable, v);
  }
  names.setchar(kCsetNative, reinterpret_cast<const uchar*>(rest.data()), static_cast<int32_t>(rest.size()), 0);
  return true;
}

void QRYschemaList::flattenToFval(fldval& out) const {
  short err = 0;
  auto* copy = new (std::nothrow) lsttype(mList, err);
  if (!copy || err) merror();
  out.setlist(copy, 1, 0);
}
