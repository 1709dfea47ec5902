// Catalogue lists of the old-style ODBC module: tables, views, a table's
// columns and its indexes through the ODBC catalogue calls, each described
// to the host in a fixed shape and fetched a row at a time, converted into
// the host's terms (type codes, nullability); and the procedure commands
// that arrive as session commands.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "dams/odbcclassic/classic.h"

namespace odbcclassic {

namespace {

constexpr size_t kColumnsOwnerMax = 20, kKeysOwnerMax = 89;
constexpr int32_t kNameBuffer = 128, kLongNameBuffer = 129;
constexpr int32_t kTableNameWidth = 128, kNameWidth = 129, kCodeWidth = 4, kSeqWidth = 2;
constexpr int16_t kFieldCharacter = 21;
constexpr size_t kProcItemMax = 254;
// Columns of the ODBC catalogue results the module reads.
enum : SQLUSMALLINT {
  kTablesName = 3,
  kColumnsName = 4, kColumnsType = 5, kColumnsPrecision = 7, kColumnsScale = 9, kColumnsNullable = 11,
  kColumnsRemarks = 12,
  kStatsNonUnique = 4, kStatsIndexName = 6, kStatsType = 7, kStatsSeq = 8, kStatsColumn = 9,
};

// The table name as the driver stores identifiers.
std::string caseConvert(const DamChannel& ch, std::string name) {
  const int32_t c = ch.conn->idcase;
  if (c == SQL_IC_LOWER)
    for (char& x : name) x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
  else if (c == SQL_IC_UPPER || c == SQL_IC_MIXED)
    for (char& x : name) x = static_cast<char>(std::toupper(static_cast<unsigned char>(x)));
  return name;
}

// "owner.table" or "table"; the owner is cut to what its buffer holds.
void splitName(const char* given, size_t ownermax, std::string& owner, std::string& table, bool& hasowner) {
  const std::string text = given ? given : "";
  const size_t dot = text.find('.');
  hasowner = dot != std::string::npos;
  owner = hasowner ? text.substr(0, std::min(dot, ownermax)) : std::string();
  table = hasowner ? text.substr(dot + 1) : text;
}

// Any result let go, a statement handle ready and unbound.
bool freshStatement(DamChannel& ch) {
  srvRelease(ch);
  ch.pending = kPendNone;
  if (!ensureStmt(ch)) return false;
  srvRelease(ch);
  SQLFreeStmt(ch.stmt, SQL_UNBIND);
  return true;
}

int32_t catalogueResult(DamChannel& ch, SQLRETURN r, int16_t pending, int32_t columns) {
  ch.state = kStateExecuted;
  if (!ok(r) || getColDescs(ch) != kDone) {
    ch.pending = kPendNone;
    return kFailed;
  }
  ch.columns = columns;
  SQLLEN rows = 0;
  ch.rowcount = ok(SQLRowCount(ch.stmt, &rows)) && rows > 0 ? static_cast<int32_t>(rows) : 0;
  ch.pending = pending;
  return kDone;
}

}  // namespace

int32_t DoTables(DamChannel& ch, bool views) {
  if (!loggedOn(ch) || !freshStatement(ch)) return kFailed;
  const std::string kinds = views ? "'VIEW'" : "'TABLE'";
  const SQLRETURN r = SQLTables(ch.stmt, nullptr, 0, nullptr, 0, nullptr, 0, sqlchars(kinds), SQL_NTS);
  return catalogueResult(ch, r, kPendTables, 1);
}

int32_t DoColumns(DamChannel& ch, const char* given) {
  if (!loggedOn(ch)) return kFailed;
  std::string owner, table;
  bool hasowner = false;
  splitName(given, kColumnsOwnerMax, owner, table, hasowner);
  if (!freshStatement(ch)) return kFailed;
  table = caseConvert(ch, table);
  const SQLRETURN r = SQLColumns(ch.stmt, nullptr, 0, hasowner ? sqlchars(owner) : nullptr, hasowner ? SQL_NTS : 0,
                                 sqlchars(table), SQL_NTS, nullptr, 0);
  return catalogueResult(ch, r, kPendColumns, 7);
}

int32_t DoKeys(DamChannel& ch, const mpxkeys& rec) {
  if (!loggedOn(ch)) return kFailed;
  srvRelease(ch);
  std::string owner, table;
  bool hasowner = false;
  splitName(rec.table, kKeysOwnerMax, owner, table, hasowner);
  if (!ensureStmt(ch)) return kFailed;
  const int16_t kind = rec.kind ? *rec.kind : -1;
  ch.pending = kind == 0 ? kPendUnique : kind == 1 ? kPendNonUnique : kind == 2 ? kPendAllKeys : kPendNone;
  if (ch.pending == kPendNone) return kFailed;
  table = caseConvert(ch, table);
  SQLCancel(ch.stmt);
  SQLFreeStmt(ch.stmt, SQL_UNBIND);
  // Some drivers read indexes only outside a transaction; the driver's own
  // autocommit (session mode 2) is left as it is.
  const DamConnection& c = *ch.conn;
  const bool switching = c.mode != kModeDriver;
  if (switching) SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  const SQLRETURN r = SQLStatistics(ch.stmt, nullptr, 0, hasowner ? sqlchars(owner) : nullptr, hasowner ? SQL_NTS : 0,
                                    sqlchars(table), SQL_NTS, kind == 0 ? SQL_INDEX_UNIQUE : SQL_INDEX_ALL, SQL_QUICK);
  if (switching) SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
  const int16_t pending = ch.pending;
  return catalogueResult(ch, r, pending, 3);
}

// ---------------------------------------------------------------- shapes

namespace {

struct shapecolumn {
  const char* name;
  int16_t kind;
  int32_t width;
};
constexpr shapecolumn kTablesShape[] = {{"NAME", kBindChar, kTableNameWidth}};
constexpr shapecolumn kColumnsShape[] = {{"COLNAME", kBindChar, kNameWidth}, {"COLTYPE", kBindTypeCode, kCodeWidth},
                                         {"COLLEN", kBindLong, kCodeWidth},  {"SCALE", kBindLong, kCodeWidth},
                                         {"NULLABLE", kBindTypeCode, kCodeWidth}, {"KEY", kBindChar, 1},
                                         {"REMARKS", kBindChar, kNameWidth}};
constexpr shapecolumn kKeysShape[] = {
    {"COLNAME", kBindChar, kNameWidth}, {"INDEXNAME", kBindChar, kNameWidth}, {"SEQ", kBindShort, kSeqWidth}};

}  // namespace

int32_t DescribeCatalogue(DamChannel& ch, mpxdescribe& rec) {
  if (ch.columns == 0) return kFailed;
  freeResult(ch);
  const shapecolumn* shape = kTablesShape;
  size_t n = 1;
  if (ch.pending == kPendColumns) shape = kColumnsShape, n = 7;
  else if (ch.pending != kPendTables) shape = kKeysShape, n = 3;
  auto rs = std::make_unique<resultset>();
  rs->vars.assign(n, S_SQLVar{});
  rs->data.resize(n);
  rs->lengths.assign(n, std::vector<int32_t>(1, 0));
  rs->nulls.assign(n, std::vector<uint16_t>(1, kIndValue));
  rs->chunks.assign(n, std::vector<int32_t>(1, 0));
  rs->odbclengths.assign(n, std::vector<SQLLEN>(1, 0));
  rs->names.resize(n);
  rs->odbctype.assign(n, 0);
  rs->islong.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    S_SQLVar& v = rs->vars[i];
    v.ctype = shape[i].kind;
    v.elemsize = shape[i].width;
    if (ch.pending == kPendTables) {
      v.type = kFieldCharacter;
      v.decimals = kTableNameWidth;
    }
    // Room for the text's end after the widest name.
    rs->data[i].assign(static_cast<size_t>(shape[i].width) + 1, 0);
    rs->names[i] = shape[i].name;
    v.data = rs->data[i].data();
    v.lengths = rs->lengths[i].data();
    v.indicators = rs->nulls[i].data();
    v.large = rs->chunks[i].data();
    v.name = rs->names[i].data();
    v.namelen = static_cast<int16_t>(rs->names[i].size());
  }
  rs->da.count = static_cast<int16_t>(n);
  rs->da.rowsperbuffer = 1;
  rs->da.vars = rs->vars.data();
  ch.result = std::move(rs);
  rec.result = &ch.result->da;
  rec.allocate = 0;
  return kDone;
}

// ---------------------------------------------------------------- rows

namespace {

void setNull(S_SQLVar& v) {
  v.indicators[0] = kIndNull;
  v.lengths[0] = 0;
}

void setNumber(S_SQLVar& v, int32_t n) {
  std::memcpy(v.data, &n, sizeof n);
  v.indicators[0] = kIndValue;
  v.lengths[0] = sizeof n;
}

// A text column of the driver's row into a column of the shape.
SQLRETURN getText(DamChannel& ch, SQLUSMALLINT column, S_SQLVar& v, int32_t buffer, bool strip) {
  SQLLEN got = 0;
  const SQLRETURN r = SQLGetData(ch.stmt, column, SQL_C_CHAR, v.data, buffer, &got);
  if (!ok(r)) return kFailed;
  if (got == SQL_NULL_DATA || got == -2) {
    setNull(v);
    return r;
  }
  std::string text(reinterpret_cast<const char*>(v.data));
  if (strip) stripTrailing(text);
  const size_t n = std::min(text.size(), static_cast<size_t>(kTableNameWidth));
  v.indicators[0] = kIndValue;
  v.lengths[0] = static_cast<int32_t>(n);
  v.data[n] = 0;
  return r;
}

SQLRETURN getNumber(DamChannel& ch, SQLUSMALLINT column, SQLSMALLINT ctype, int32_t& out, bool& isnull) {
  SQLLEN got = 0;
  int32_t value = 0;
  int16_t small = 0;
  const SQLRETURN r = ctype == SQL_C_SHORT ? SQLGetData(ch.stmt, column, SQL_C_SHORT, &small, sizeof small, &got)
                                           : SQLGetData(ch.stmt, column, SQL_C_LONG, &value, sizeof value, &got);
  isnull = got == SQL_NULL_DATA || got == -2;
  out = ctype == SQL_C_SHORT ? small : value;
  return r;
}

int32_t fetchTables(DamChannel& ch) {
  const SQLRETURN r = getText(ch, kTablesName, ch.result->vars[0], kNameBuffer, true);
  return ok(r) ? kDone : kFailed;
}

int32_t fetchColumns(DamChannel& ch) {
  std::vector<S_SQLVar>& v = ch.result->vars;
  if (const SQLRETURN r = getText(ch, kColumnsName, v[0], kNameBuffer, true); !ok(r)) return kFailed;
  int32_t type = 0;
  bool isnull = false;
  if (const SQLRETURN r = getNumber(ch, kColumnsType, SQL_C_SHORT, type, isnull); !ok(r)) return kFailed;
  coldesc d;
  getTypes(ch, static_cast<SQLSMALLINT>(type), 0, d);
  setNumber(v[1], d.code);
  int32_t n = 0;
  if (d.code == kCodeChar) {
    if (const SQLRETURN r = getNumber(ch, kColumnsPrecision, SQL_C_LONG, n, isnull); !ok(r)) return kFailed;
    setNumber(v[2], n);
  } else {
    setNull(v[2]);
  }
  if (d.code == kCodeDecimal) {
    if (const SQLRETURN r = getNumber(ch, kColumnsScale, SQL_C_LONG, n, isnull); !ok(r)) return kFailed;
    setNumber(v[3], n);
  } else if (d.code >= kCodeTinyInt && d.code <= kCodeInteger) {
    setNumber(v[3], 0);
  } else {
    setNull(v[3]);
  }
  if (const SQLRETURN r = getNumber(ch, kColumnsNullable, SQL_C_LONG, n, isnull); !ok(r)) return kFailed;
  if (isnull) setNull(v[4]);
  else setNumber(v[4], n ? kCodeNullable : kCodeNotNullable);
  setNull(v[5]);
  const SQLRETURN r = getText(ch, kColumnsRemarks, v[6], kLongNameBuffer, false);
  return ok(r) ? kDone : kFailed;
}

// Skips rows until the driver's column reads as wanted (or differs from
// unwanted); the end of the rows is the end of the list.
int32_t fetchKeys(DamChannel& ch) {
  std::vector<S_SQLVar>& v = ch.result->vars;
  int32_t n = 0;
  bool isnull = false;
  if (ch.pending == kPendNonUnique) {
    for (;;) {
      if (!ok(getNumber(ch, kStatsNonUnique, SQL_C_SHORT, n, isnull))) return kFailed;
      if (!isnull && n == 1) break;
      const SQLRETURN r = SQLFetch(ch.stmt);
      if (r == SQL_NO_DATA_FOUND) return kNoMoreRows;
      if (r != SQL_SUCCESS) return kFailed;
    }
  }
  for (;;) {
    if (!ok(getText(ch, kStatsIndexName, v[1], kLongNameBuffer, false))) return kFailed;
    if (getNumber(ch, kStatsType, SQL_C_SHORT, n, isnull) != SQL_SUCCESS) return kFailed;
    if (isnull || n != SQL_TABLE_STAT) break;
    const SQLRETURN r = SQLFetch(ch.stmt);
    if (r == SQL_NO_DATA_FOUND) return kNoMoreRows;
    if (r != SQL_SUCCESS) return kFailed;
  }
  if (!ok(getNumber(ch, kStatsSeq, SQL_C_SHORT, n, isnull))) return kFailed;
  if (isnull) {
    setNull(v[2]);
  } else {
    const int16_t seq = static_cast<int16_t>(n);
    std::memcpy(v[2].data, &seq, sizeof seq);
    v[2].indicators[0] = kIndValue;
    v[2].lengths[0] = sizeof seq;
  }
  const SQLRETURN r = getText(ch, kStatsColumn, v[0], kLongNameBuffer, false);
  return ok(r) ? kDone : kFailed;
}

}  // namespace

int32_t FetchCatalogue(DamChannel& ch) {
  if (!ch.result || ch.columns == 0) return kFailed;
  const SQLRETURN r = SQLFetch(ch.stmt);
  if (r == SQL_NO_DATA_FOUND) {
    ch.pending = kPendNone;
    return kNoMoreRows;
  }
  if (!ok(r)) return kFailed;
  ch.result->da.rows = 1;
  int32_t answer = kDone;
  switch (ch.pending) {
    case kPendTables: answer = fetchTables(ch); break;
    case kPendColumns: answer = fetchColumns(ch); break;
    default: answer = fetchKeys(ch); break;
  }
  if (answer == kNoMoreRows) ch.pending = kPendNone;
  return answer;
}

// ---------------------------------------------------------------- procedures

namespace {

// RPCPROCS: the procedures, or one procedure's parameters, as a result.
int32_t procedureList(DamChannel& ch, const std::string& argument) {
  if (!loggedOn(ch) || !ensureStmt(ch)) return kFailed;
  std::string qualifier, owner, procedure;
  bool hasqualifier = false, hasowner = false;
  if (argument.find(':') == std::string::npos) {
    procedure = argument;
    stripTrailing(procedure);
  } else {
    size_t i = 0;
    while (i < argument.size()) {
      while (i < argument.size() && (argument[i] == ',' || argument[i] == ' ')) ++i;
      const size_t start = i;
      while (i < argument.size() && argument[i] != ',' && argument[i] != ' ') ++i;
      const std::string item = argument.substr(start, i - start);
      if (item.size() < 2 || item[1] != ':') continue;
      const std::string value = item.substr(2, kProcItemMax);
      switch (std::toupper(static_cast<unsigned char>(item[0]))) {
        case 'D': qualifier = value, hasqualifier = true; break;
        case 'O': owner = value, hasowner = true; break;
        case 'P': procedure = value; break;
        default: break;
      }
    }
  }
  srvRelease(ch);
  ch.pending = kPendNone;
  SQLFreeStmt(ch.stmt, SQL_CLOSE);
  SQLCHAR* q = hasqualifier ? sqlchars(qualifier) : nullptr;
  SQLCHAR* o = hasowner ? sqlchars(owner) : nullptr;
  const SQLSMALLINT ql = hasqualifier ? SQL_NTS : 0, ol = hasowner ? SQL_NTS : 0;
  const SQLRETURN r = procedure.empty()
                          ? SQLProcedures(ch.stmt, q, ql, o, ol, nullptr, 0)
                          : SQLProcedureColumns(ch.stmt, q, ql, o, ol, sqlchars(procedure), SQL_NTS, nullptr, 0);
  ch.state = kStateExecuted;
  // A refusal is the driver's error, kept for the channel's information.
  if (!ok(r)) return kFailed;
  if (getColDescs(ch) != kDone) return kFailed;
  ch.pending = ch.columns > 0 ? kPendResult : kPendNone;
  return kDone;
}

}  // namespace

int32_t DoProcedureCommand(DamChannel& ch, const std::string& keyword, const std::string& argument) {
  if (keyword == "RPCPROCS") return procedureList(ch, argument);
  // Calls with host fields as arguments, and the answers written into host
  // fields, need the fields of the method that sent the command.
  reportError(ch, kFailed, "<" + keyword + "> needs host fields, which SQL externals are not given");
  return kFailed;
}

}  // namespace odbcclassic
