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
  table = driverText(caseConvert(ch, table));
  owner = driverText(owner);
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
  table = driverText(caseConvert(ch, table));
  owner = driverText(owner);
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
  auto rs = newResult(n, 1);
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
    attach(*rs, i, shape[i].name);
  }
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
  hostText(text);
  const size_t n = std::min(text.size(), static_cast<size_t>(kTableNameWidth));
  std::memcpy(v.data, text.data(), n);  // the host's characters are never more bytes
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

int32_t DoFetchTables(DamChannel& ch) {
  const SQLRETURN r = getText(ch, kTablesName, ch.result->vars[0], kNameBuffer, true);
  return ok(r) ? kDone : kFailed;
}

int32_t DoFetchColumns(DamChannel& ch) {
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
int32_t DoFetchKeys(DamChannel& ch) {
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
    case kPendTables: answer = DoFetchTables(ch); break;
    case kPendColumns: answer = DoFetchColumns(ch); break;
    default: answer = DoFetchKeys(ch); break;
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
  qualifier = driverText(qualifier);
  owner = driverText(owner);
  procedure = driverText(procedure);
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

// ---------------------------------------------------------------- host fields

namespace {

// The host's fields by name, through the old-style externals' jump table
// the host's call-back table hands over (none: no field can be reached).
class hostfields {
 public:
  explicit hostfields(const DamChannel& ch) {
    const mpxcallbacks* cb = ch.env && ch.env->global ? ch.env->global->callbacks : nullptr;
    void* t = cb && cb->calltableaddr ? cb->calltableaddr() : nullptr;
    mTable = static_cast<void* const*>(t);
    if (mTable && reinterpret_cast<intptr_t>(mTable[0]) != kOldSlots) mTable = nullptr;
  }
  explicit operator bool() const { return mTable != nullptr; }
  int16_t ref(const std::string& name) const {
    uint8_t p[256] = {};
    const size_t n = std::min(name.size(), static_cast<size_t>(255));
    p[0] = static_cast<uint8_t>(n);
    std::memcpy(p + 1, name.data(), n);
    return slot<oldslot::GetFldRef>(kOldGetFldRef)(p, mTable);
  }
  bool info(int16_t ref, int16_t& type, int16_t& subtype) const {
    EXTfldInfoRec r;
    r.reference = ref;
    if (slot<oldslot::GetFldInfo2>(kOldGetFldInfo2)(&r, mTable) != 0) return false;
    type = r.type;
    subtype = r.subtype;
    return true;
  }
  bool isnull(int16_t ref) const { return slot<oldslot::IsNull>(kOldIsNull)(ref, mTable) != 0; }
  std::string text(int16_t ref) const {
    int32_t n = 0;
    get(ref, kValueLength, sizeof n, reinterpret_cast<uint8_t*>(&n));
    std::vector<uint8_t> b(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    get(ref, kValueText, n, b.data());
    return std::string(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(std::max(n, 0)));
  }
  double number(int16_t ref) const {
    uint8_t x[16] = {};
    get(ref, kValueNumber, kExtendedBytes, x);
    long double v = 0;
    std::memcpy(&v, x, kExtendedBytes);
    return static_cast<double>(v);
  }
  // Year, month, day, hour, minute, second and hundredths.
  void stamp(int16_t ref, int16_t (&w)[7]) const { get(ref, kValueDateTime, sizeof w, reinterpret_cast<uint8_t*>(w)); }
  void settext(int16_t ref, const std::string& t) const {
    slot<oldslot::SetFldVal>(kOldSetFldVal)(ref, kValueText, reinterpret_cast<uint8_t*>(const_cast<char*>(t.c_str())), mTable);
  }
  void setnumber(int16_t ref, double x) const {
    uint8_t b[16] = {};
    const long double v = x;
    std::memcpy(b, &v, kExtendedBytes);
    slot<oldslot::SetFldVal>(kOldSetFldVal)(ref, kValueNumber, b, mTable);
  }
  void setstamp(int16_t ref, bool dateonly, int16_t (&w)[7]) const {
    slot<oldslot::SetFldVal>(kOldSetFldVal)(ref, dateonly ? kValueDate : kValueDateTime, reinterpret_cast<uint8_t*>(w), mTable);
  }
  void setnull(int16_t ref) const { slot<oldslot::SetNull>(kOldSetNull)(ref, mTable); }

 private:
  // The value kinds of the jump table's value calls.
  static constexpr int16_t kValueNumber = 0, kValueText = 2, kValueLength = 4, kValueDate = 5, kValueDateTime = 7;
  static constexpr int32_t kExtendedBytes = 10;
  template <class F>
  F slot(int n) const {
    return reinterpret_cast<F>(mTable[n]);
  }
  void get(int16_t ref, int16_t kind, int32_t max, uint8_t* dest) const {
    slot<oldslot::GetFldVal>(kOldGetFldVal)(ref, kind, max, dest, mTable);
  }
  void* const* mTable = nullptr;
};

constexpr const char* kNoFields = "Host fields cannot be reached";
constexpr const char* kNoParameter = "A field argument has no parameter of the procedure";
constexpr const char* kCannotBind = "A parameter cannot be bound to its field";
constexpr int32_t kDefaultTextParameter = 255;
constexpr int32_t kFractionPerHundredth = 10000000;
constexpr int16_t kFieldBoolean = 22, kFieldDate = 23, kFieldSequence = 24, kFieldNumber = 25, kFieldInteger = 26;

std::string trim(std::string t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = t.find_last_not_of(' ');
  return t.substr(a, b - a + 1);
}

// A field argument ":name" or ":name:OUT" (any case): the name, and
// whether it is an output.
bool fieldArgument(const std::string& argument, std::string& name, bool& out) {
  if (argument.empty() || argument[0] != ':') return false;
  name = argument.substr(1);
  out = false;
  if (name.size() > 4 && name[name.size() - 4] == ':') {
    std::string suffix = name.substr(name.size() - 3);
    for (char& c : suffix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (suffix == "OUT") {
      out = true;
      name.resize(name.size() - 4);
    }
  }
  return !name.empty();
}

// The parameters of a procedure as the driver lists them: its return
// value (when the call has a result field) and the others in order.
int32_t lookupParameters(DamChannel& ch, const std::string& procedure, bool hasresult) {
  const std::string name = driverText(procedure);
  const SQLRETURN r = SQLProcedureColumns(ch.stmt, nullptr, 0, nullptr, 0, sqlchars(name), SQL_NTS, nullptr, 0);
  if (!ok(r)) return kFailed;
  size_t next = hasresult ? 1 : 0;
  while (ok(SQLFetch(ch.stmt)) && ch.params.size() < static_cast<size_t>(kMaxProcParams)) {
    SQLSMALLINT type = 0, sqltype = 0, scale = 0;
    SQLINTEGER precision = 0, length = 0;
    SQLLEN l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
    SQLGetData(ch.stmt, 5, SQL_C_SHORT, &type, sizeof type, &l1);
    SQLGetData(ch.stmt, 6, SQL_C_SHORT, &sqltype, sizeof sqltype, &l2);
    SQLGetData(ch.stmt, 8, SQL_C_LONG, &precision, sizeof precision, &l3);
    SQLGetData(ch.stmt, 9, SQL_C_LONG, &length, sizeof length, &l4);
    SQLGetData(ch.stmt, 10, SQL_C_SHORT, &scale, sizeof scale, &l5);
    procparam* p = nullptr;
    if (type == SQL_RETURN_VALUE) {
      if (!hasresult) continue;
      p = &ch.params[0];
    } else {
      if (ch.params.size() <= next) ch.params.resize(next + 1);
      p = &ch.params[next++];
    }
    p->paramtype = type;
    p->sqltype = sqltype;
    p->precision = l3 == SQL_NULL_DATA ? 0 : precision;
    p->length = l4 == SQL_NULL_DATA ? 0 : length;
    p->scale = l5 == SQL_NULL_DATA ? 0 : scale;
  }
  return ok(SQLFreeStmt(ch.stmt, SQL_CLOSE)) ? kDone : kFailed;
}

SQLSMALLINT narrowType(SQLSMALLINT t) { return t == SQL_WLONGVARCHAR || t == SQL_WVARCHAR || t == SQL_WCHAR ? SQL_VARCHAR : t; }

// One field parameter bound by its field's type.
bool bindParameter(DamChannel& ch, const hostfields& fields, procparam& p, SQLUSMALLINT number) {
  SQLSMALLINT io = p.paramtype;
  if (io == SQL_RETURN_VALUE) io = SQL_PARAM_OUTPUT;
  if (io != SQL_PARAM_INPUT && io != SQL_PARAM_INPUT_OUTPUT && io != SQL_PARAM_OUTPUT) return false;
  const bool input = io != SQL_PARAM_OUTPUT;
  const bool isnull = input && fields.isnull(p.fieldref);
  SQLLEN capacity = 0;
  switch (p.fieldtype) {
    case kFieldCharacter: {
      p.ctype = SQL_C_CHAR;
      const std::string t = input ? fields.text(p.fieldref) : std::string();
      const size_t room = std::max(t.size(), static_cast<size_t>(p.length > 0 ? p.length : kDefaultTextParameter));
      p.buffer.assign(room + 1, 0);
      std::memcpy(p.buffer.data(), t.data(), t.size());
      p.length = static_cast<SQLLEN>(t.size());
      capacity = static_cast<SQLLEN>(room + 1);
      if (p.precision <= 0) p.precision = static_cast<int32_t>(room);
      break;
    }
    case kFieldBoolean: case kFieldSequence: case kFieldInteger: {
      p.ctype = SQL_C_SLONG;
      const int32_t v = input ? static_cast<int32_t>(fields.number(p.fieldref)) : 0;
      p.buffer.assign(sizeof v, 0);
      std::memcpy(p.buffer.data(), &v, sizeof v);
      p.length = capacity = sizeof v;
      break;
    }
    case kFieldDate: {
      SQLSMALLINT t = p.sqltype;
      if (t == SQL_TYPE_DATE) t = SQL_DATE;
      if (t == SQL_TYPE_TIME) t = SQL_TIME;
      if (t == SQL_TYPE_TIMESTAMP) t = SQL_TIMESTAMP;
      if (t != SQL_DATE && t != SQL_TIME && t != SQL_TIMESTAMP) return false;
      int16_t w[7] = {};
      if (input) fields.stamp(p.fieldref, w);
      SQL_TIMESTAMP_STRUCT ts{w[0], static_cast<SQLUSMALLINT>(w[1]), static_cast<SQLUSMALLINT>(w[2]),
                              static_cast<SQLUSMALLINT>(w[3]), static_cast<SQLUSMALLINT>(w[4]),
                              static_cast<SQLUSMALLINT>(w[5]), static_cast<SQLUINTEGER>(w[6]) * kFractionPerHundredth};
      p.buffer.assign(sizeof ts, 0);
      if (t == SQL_DATE) {
        SQL_DATE_STRUCT d{ts.year, ts.month, ts.day};
        std::memcpy(p.buffer.data(), &d, sizeof d);
        p.ctype = SQL_C_DATE;
        p.length = capacity = sizeof d;
      } else if (t == SQL_TIME) {
        SQL_TIME_STRUCT d{ts.hour, ts.minute, ts.second};
        std::memcpy(p.buffer.data(), &d, sizeof d);
        p.ctype = SQL_C_TIME;
        p.length = capacity = sizeof d;
      } else {
        std::memcpy(p.buffer.data(), &ts, sizeof ts);
        p.ctype = SQL_C_TIMESTAMP;
        p.length = capacity = sizeof ts;
      }
      break;
    }
    case kFieldNumber: {
      // Every number goes as a double: a single float would lose places.
      p.ctype = SQL_C_DOUBLE;
      const double x = input ? fields.number(p.fieldref) : 0;
      p.buffer.assign(sizeof x, 0);
      std::memcpy(p.buffer.data(), &x, sizeof x);
      p.length = capacity = sizeof x;
      break;
    }
    default: return false;
  }
  if (isnull) p.length = SQL_NULL_DATA;
  const SQLRETURN r = SQLBindParameter(ch.stmt, number, io, p.ctype, narrowType(p.sqltype),
                                       static_cast<SQLULEN>(p.precision > 0 ? p.precision : 1), p.scale,
                                       p.buffer.data(), capacity, &p.length);
  return ok(r);
}

// An output parameter's value into its field.
void writeBack(const hostfields& fields, const procparam& p) {
  if (p.length == SQL_NULL_DATA) {
    fields.setnull(p.fieldref);
    return;
  }
  switch (p.ctype) {
    case SQL_C_CHAR:
      fields.settext(p.fieldref, std::string(reinterpret_cast<const char*>(p.buffer.data()),
                                             strnlen(reinterpret_cast<const char*>(p.buffer.data()), p.buffer.size())));
      break;
    case SQL_C_SLONG: {
      int32_t v = 0;
      std::memcpy(&v, p.buffer.data(), sizeof v);
      fields.settext(p.fieldref, std::to_string(v));
      break;
    }
    case SQL_C_DOUBLE: {
      double x = 0;
      std::memcpy(&x, p.buffer.data(), sizeof x);
      fields.setnumber(p.fieldref, x);
      break;
    }
    case SQL_C_DATE: case SQL_C_TIME: case SQL_C_TIMESTAMP: {
      SQL_TIMESTAMP_STRUCT ts{};
      if (p.ctype == SQL_C_DATE) {
        SQL_DATE_STRUCT d{};
        std::memcpy(&d, p.buffer.data(), sizeof d);
        ts.year = d.year, ts.month = d.month, ts.day = d.day;
      } else if (p.ctype == SQL_C_TIME) {
        SQL_TIME_STRUCT t{};
        std::memcpy(&t, p.buffer.data(), sizeof t);
        ts.hour = t.hour, ts.minute = t.minute, ts.second = t.second;
      } else {
        std::memcpy(&ts, p.buffer.data(), sizeof ts);
      }
      int16_t w[7] = {ts.year, static_cast<int16_t>(ts.month), static_cast<int16_t>(ts.day),
                      static_cast<int16_t>(ts.hour), static_cast<int16_t>(ts.minute), static_cast<int16_t>(ts.second),
                      static_cast<int16_t>(ts.fraction / kFractionPerHundredth)};
      fields.setstamp(p.fieldref, p.ctype == SQL_C_DATE, w);
      break;
    }
    default: break;
  }
}

// Executes a call text; a result with columns is pending afterwards.
int32_t SendRPC(DamChannel& ch, const std::string& text) {
  const std::string sent = driverText(text);
  const SQLRETURN r = SQLExecDirect(ch.stmt, sqlchars(sent), SQL_NTS);
  ch.state = kStateDirect;
  if (!ok(r)) return kFailed;
  SQLSMALLINT n = 0;
  SQLNumResultCols(ch.stmt, &n);
  ch.pending = n > 0 ? kPendResult : kPendNone;
  return getColDescs(ch);
}

// RPC: "[result =] procedure [(argument, ...)]", each argument a literal
// or a host field ":name", ":name:OUT" for an output.
int32_t procedureCall(DamChannel& ch, const std::string& argument) {
  const int32_t cleared = DoClearChannel(ch);
  if (trim(argument).empty()) return cleared;
  if (!loggedOn(ch) || !ensureStmt(ch)) return kFailed;
  ch.params.clear();
  srvRelease(ch);
  ch.pending = kPendNone;
  if (!ok(SQLFreeStmt(ch.stmt, SQL_CLOSE))) return kFailed;
  const hostfields fields(ch);
  // The result field, the procedure and its arguments.
  const size_t open = argument.find('(');
  const size_t equals = argument.find('=');
  const bool hasresult = equals != std::string::npos && (open == std::string::npos || equals < open);
  std::string call = hasresult ? argument.substr(equals + 1) : argument;
  if (hasresult) {
    std::string name;
    bool out = false;
    std::string given = trim(argument.substr(0, equals));
    if (given.empty() || given[0] != ':') given = ":" + given;
    if (!fieldArgument(given, name, out)) return kFailed;
    if (!fields) {
      reportError(ch, kFailed, kNoFields);
      return kFailed;
    }
    procparam p;
    p.fieldref = fields.ref(name);
    p.isfield = true;
    if (!p.fieldref || !fields.info(p.fieldref, p.fieldtype, p.fieldsub)) return kFailed;
    p.fieldsub = static_cast<int16_t>(p.fieldsub & 0x1f);
    ch.params.push_back(std::move(p));
  }
  const size_t callopen = call.find('(');
  const std::string procedure = trim(call.substr(0, callopen));
  const std::string prefix = hasresult ? "{?= call " : "{ call ";
  if (callopen == std::string::npos && !hasresult) return SendRPC(ch, prefix + procedure + "}");
  std::vector<std::string> arguments;
  if (callopen != std::string::npos) {
    const size_t close = call.rfind(')');
    std::string list = call.substr(callopen + 1, close == std::string::npos || close < callopen ? std::string::npos
                                                                                              : close - callopen - 1);
    size_t at = 0;
    char quote = 0;
    std::string current;
    for (; at < list.size(); ++at) {
      const char c = list[at];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ',') {
        arguments.push_back(trim(current));
        current.clear();
        continue;
      }
      current += c;
    }
    arguments.push_back(trim(current));
  }
  if (const int32_t r = lookupParameters(ch, procedure, hasresult)) return r;
  // Field arguments become markers, literals stay in the text.
  std::string text = prefix + procedure;
  if (callopen != std::string::npos) text += "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name;
    bool out = false;
    const std::string& a = arguments[i];
    if (i) text += ", ";
    if (!fieldArgument(a, name, out)) {
      text += a;
      continue;
    }
    const size_t entry = i + (hasresult ? 1 : 0);
    if (!fields || entry >= ch.params.size()) {
      reportError(ch, kFailed, fields ? kNoParameter : kNoFields);
      return kFailed;
    }
    procparam& p = ch.params[entry];
    p.fieldref = fields.ref(name);
    if (!p.fieldref || !fields.info(p.fieldref, p.fieldtype, p.fieldsub)) {
      reportError(ch, kFailed, kCannotBind);
      return kFailed;
    }
    p.fieldsub = static_cast<int16_t>(p.fieldsub & 0x1f);
    p.isfield = true;
    if (out) p.paramtype = SQL_PARAM_OUTPUT;
    text += "?";
  }
  if (callopen != std::string::npos) text += ")";
  text += "}";
  SQLUSMALLINT number = 0;
  for (procparam& p : ch.params) {
    if (!p.isfield) continue;
    // A parameter that cannot be bound is not called with a wrong value.
    if (!bindParameter(ch, fields, p, ++number)) {
      reportError(ch, kFailed, kCannotBind);
      ch.params.clear();
      return kFailed;
    }
  }
  const int32_t r = SendRPC(ch, text);
  if (r == kDone)
    for (const procparam& p : ch.params)
      if (p.isfield && (p.paramtype == SQL_PARAM_INPUT_OUTPUT || p.paramtype == SQL_PARAM_OUTPUT ||
                        p.paramtype == SQL_RETURN_VALUE))
        writeBack(fields, p);
  ch.params.clear();
  return r;
}

// A text written into the host field the argument names.
int32_t answerField(DamChannel& ch, const std::string& name, const std::string& text) {
  if (name.empty()) return kDone;
  const hostfields fields(ch);
  if (!fields) {
    reportError(ch, kFailed, kNoFields);
    return kFailed;
  }
  const int16_t ref = fields.ref(name);
  if (!ref) return kFailed;
  fields.settext(ref, text);
  return kDone;
}

}  // namespace

int32_t DoProcedureCommand(DamChannel& ch, const std::string& keyword, const std::string& argument) {
  if (keyword == "RPCPROCS") return procedureList(ch, argument);
  if (keyword == "RPC") return procedureCall(ch, argument);
  if (keyword == "RPCDBMS") return answerField(ch, trim(argument), loggedOn(ch) ? ch.conn->dbmsname : std::string());
  // RPCSUPPORT: whether the driver has procedures, Y or N.
  const std::string name = trim(argument.substr(0, argument.find(' ')));
  if (name.empty()) return kDone;
  if (!loggedOn(ch) || !ensureStmt(ch)) return kFailed;
  SQLFreeStmt(ch.stmt, SQL_CLOSE);
  char yes[128] = {};
  SQLSMALLINT length = 0;
  SQLGetInfo(dbcof(ch), SQL_PROCEDURES, yes, sizeof yes - 1, &length);
  return answerField(ch, name, yes);
}

}  // namespace odbcclassic
