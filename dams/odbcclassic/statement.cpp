// Statements of the old-style ODBC module: preparing a text of one or more
// statements (split at top-level semicolons, definitions executed
// directly), binding the host's bind variables by their bind kinds and
// executing (long values sent in pieces at execution), describing a result
// to the host with buffers of the module's own, fetching a rowset at a time
// or, when a column is long, column by column with long values pushed to
// the host in pieces; with the type map, the driver's type list, type
// names, bind texts and the alignment of the host's type table.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "dams/common/odbcconn.h"
#include "dams/odbcclassic/classic.h"
#include "sdk/sdkstr.h"

// Turns host calls into ODBC calls on the statement handle kept in a channel, in the order
// DoPrepareChannel, DoExec, DoDescribe, then DoFetch until it answers kNoMoreRows. The steps
// communicate through the channel: preparing leaves the statement in buffer and the remainder in
// rest, executing sets columns and pending, and describing builds the result whose memory the
// driver fills and the host reads. The sign of batch carries the choice made by describing:
// positive fetches through bound columns, negative reads column by column. Bind entries and result
// buffers must stay where they are while the driver holds their addresses. Type naming and the
// type table work from the type list that LoadSrvTypes stores in the connection.
static_assert(odbcconn::kNoTotal == SQL_NO_TOTAL);

namespace odbcclassic {

namespace {

// The limit leaves a text column of 32768 still bound: its element is 32769 bytes with the
// terminator, and one row of it fits kRowsetBytes.
constexpr int32_t kLongColumn = 32769;     // a column this size or larger is read in chunks
constexpr int32_t kPieceBuffer = 32768;    // a piece; a text piece holds one byte less than it
constexpr int32_t kTextPiece = kPieceBuffer - 1;
constexpr int32_t kUtf8PerChar = 4;  // the most bytes one character takes as UTF-8
constexpr int32_t kLongChunkWord = 32768;  // a long column's first chunk word
constexpr int32_t kRowsetBytes = 65536;    // one column's buffer at most
constexpr int32_t kDateRecord = static_cast<int32_t>(sizeof(datestamptype));
constexpr int32_t kTimestampRecord = static_cast<int32_t>(sizeof(SQL_TIMESTAMP_STRUCT));
constexpr int32_t kTypeSizeChars = 255;    // character types of some drivers
constexpr int32_t kFieldNamesMax = 128;
// ODBC counts a timestamp's fraction in billionths of a second, so 340000000 is 34 hundredths.
constexpr int32_t kFractionPerHundredth = 10000000;
constexpr int16_t kFieldPicture = 27, kFieldBinary = 28, kFieldList = 29, kFieldRow = 36, kFieldCharacter = 21,
                  kFieldBoolean = 22, kFieldDate = 23, kFieldSequence = 24, kFieldNumber = 25, kFieldInteger = 26,
                  kFieldObject = 37, kFieldOther = 20;
constexpr int16_t kSubDate = 1, kSubDateTime = 4, kSubTime = 6, kSubFloat = 24, kSubShort = 32;
constexpr const char* kDefinitions[] = {"create", "drop", "alter", "grant", "revoke"};
constexpr const char* kNoStatement = "Attempted to execute with no statement prepared";
constexpr const char* kNoMultiple = "Cannot directly execute multiple statements";

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

bool hasType(const DamConnection& c, SQLSMALLINT t) {
  for (const srvtype& s : c.types)
    if (s.sqltype == t) return true;
  return false;
}
const srvtype* firstType(const DamConnection& c, SQLSMALLINT t) {
  for (const srvtype& s : c.types)
    if (s.sqltype == t) return &s;
  return nullptr;
}
bool unsignedTiny(const DamConnection& c) {
  for (const srvtype& s : c.types)
    if (s.sqltype == SQL_TINYINT && s.isunsigned) return true;
  return false;
}

// Without a remembered address bindMarkers binds each variable anew. This has to follow whatever
// makes the driver lose its parameters, such as SQL_RESET_PARAMS, a dropped handle or a new
// prepare.
void forgetBound(DamChannel& ch) {
  for (bindentry& b : ch.binds) b.bound = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- handles

bool ensureStmt(DamChannel& ch) {
  // The handle is made on first need and again after failExecution or freeStmt has dropped it, so
  // callers ask here before each use and not just once.
  if (ch.stmt) return true;
  if (!dbcof(ch)) return false;
  if (!ok(SQLAllocStmt(dbcof(ch), &ch.stmt))) {
    ch.stmt = SQL_NULL_HSTMT;
    return false;
  }
  return true;
}

// Closes the cursor and lets go of bound columns and parameters, but keeps the handle and what is
// prepared on it. A column count of 0 means no result, whereas the -1 set by Prepare means not yet
// described.
void srvRelease(DamChannel& ch) {
  if (ch.stmt) {
    SQLFreeStmt(ch.stmt, SQL_CLOSE);
    SQLFreeStmt(ch.stmt, SQL_UNBIND);
    SQLFreeStmt(ch.stmt, SQL_RESET_PARAMS);
  }
  ch.columns = 0;
}

// Nothing happens when the channel has no state or is already in the wanted one, so clearing twice
// does no harm. Otherwise the channel forgets its result and its bindings and takes the given
// state.
void ClearCursor(DamChannel& ch, int16_t state) {
  if (ch.state == kStateNone || ch.state == state) return;
  srvRelease(ch);
  ch.pending = kPendNone;
  ch.rowcount = 0;
  forgetBound(ch);
  // DoDescribe makes the batch size negative for a result read column by column. The next result
  // starts again from the plain size the host asked for.
  ch.batch = std::abs(ch.batch);
  ch.state = state;
}

// The descriptor handed out by DoDescribe lies inside this object, so the host's pointer to it
// ends here too.
void freeResult(DamChannel& ch) { ch.result.reset(); }

// The handle is dropped before the memory is freed, because the driver may still hold addresses
// inside the result buffers and the bind entries.
void freeStmt(DamChannel& ch) {
  if (ch.stmt) SQLFreeStmt(ch.stmt, SQL_DROP);
  ch.stmt = SQL_NULL_HSTMT;
  freeResult(ch);
  ch.whole.clear();
  ch.binds.clear();
  ch.buffer.clear();
  ch.rest.clear();
  ch.cols.clear();
}

// Commits first and releases the cursor afterwards. With newtext set, the next DoPrepareChannel
// resets the split count and starts again at the first bind variable.
int32_t DoClearChannel(DamChannel& ch) {
  if (!loggedOn(ch)) return kFailed;
  DoAutoCommit(ch);
  ClearCursor(ch, kStatePrepared);
  ch.newtext = true;
  return kDone;
}

// ---------------------------------------------------------------- types

bool getTypes(const DamChannel& ch, SQLSMALLINT sqltype, int16_t digits, coldesc& d) {
  // Fills the four answers of one type together: the code for DoResultNames, the field type and
  // subtype for the host, and the bind kind that decides the C type and buffer.
  auto set = [&d](int32_t code, int16_t field, int16_t sub, int16_t kind) {
    d.code = code;
    d.fieldtype = field;
    d.subtype = sub;
    d.bindkind = kind;
  };
  switch (sqltype) {
    case -150: case SQL_GUID: case SQL_LONGVARBINARY: case SQL_VARBINARY: case SQL_BINARY:
      set(kCodeBinary, kFieldBinary, 0, kBindBinary);
      return true;
    // A 64-bit integer travels as text along with the character types, as there is no bind kind
    // here for eight-byte integers.
    case SQL_WLONGVARCHAR: case SQL_WVARCHAR: case SQL_WCHAR: case SQL_BIGINT: case SQL_LONGVARCHAR: case SQL_CHAR:
    case SQL_VARCHAR:
      set(kCodeChar, kFieldCharacter, digits, kBindChar);
      return true;
    case SQL_BIT: set(kCodeBit, kFieldBoolean, 0, kBindBit); return true;
    // An unsigned tiny value can reach 255, which a signed byte cannot hold, so it is bound as a
    // short when the driver lists an unsigned tiny type.
    case SQL_TINYINT:
      set(kCodeTinyInt, kFieldInteger, kSubShort, unsignedTiny(*ch.conn) ? kBindShort : kBindTiny);
      return true;
    // The scale becomes the subtype, which describeColumn then reports as the decimals. The value
    // itself travels as a double, so about 15 significant digits survive.
    case SQL_NUMERIC: case SQL_DECIMAL: set(kCodeDecimal, kFieldNumber, digits, kBindDouble); return true;
    case SQL_INTEGER: set(kCodeInteger, kFieldInteger, 0, kBindLong); return true;
    case SQL_SMALLINT: set(kCodeSmallInt, kFieldInteger, 0, kBindShort); return true;
    case SQL_FLOAT: case SQL_DOUBLE: set(kCodeFloat, kFieldNumber, kSubFloat, kBindDouble); return true;
    case SQL_REAL: set(kCodeFloat, kFieldNumber, kSubFloat, kBindFloat); return true;
    // The ODBC 3 codes too, should a driver give them.
    case SQL_DATE: case SQL_TYPE_DATE: set(kCodeDate, kFieldDate, kSubDate, kBindDate); return true;
    case SQL_TIME: case SQL_TYPE_TIME: set(kCodeTime, kFieldDate, kSubTime, kBindTime); return true;
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: set(kCodeDateTime, kFieldDate, kSubDateTime, kBindDateTime); return true;
    // The false answer makes getColDescs fail for the whole result, not just for this column.
    default: set(kCodeUnknown, kFieldOther, 0, kBindUnknown); return false;
  }
}

namespace {

bool isCharType(SQLSMALLINT t) {
  switch (t) {
    case SQL_WLONGVARCHAR: case SQL_WVARCHAR: case SQL_WCHAR: case SQL_BIGINT: case SQL_LONGVARCHAR: case SQL_CHAR:
    case SQL_VARCHAR: return true;
    default: return false;
  }
}
bool isBinaryType(SQLSMALLINT t) {
  return t == -150 || t == SQL_GUID || t == SQL_LONGVARBINARY || t == SQL_VARBINARY || t == SQL_BINARY;
}
bool isDateType(SQLSMALLINT t) {
  return t == SQL_DATE || t == SQL_TIME || t == SQL_TIMESTAMP || t == SQL_TYPE_DATE || t == SQL_TYPE_TIME ||
         t == SQL_TYPE_TIMESTAMP;
}

// Stops one short of the largest int32_t, leaving room for the terminator byte that describeColumn
// adds to a text column.
int32_t clampSize(SQLULEN n) { return n > static_cast<SQLULEN>(INT32_MAX - 1) ? INT32_MAX - 1 : static_cast<int32_t>(n); }

}  // namespace

// The channel's column count stays 0 until every column has been described, so a failure halfway
// never leaves a count that the cols vector does not back.
int32_t getColDescs(DamChannel& ch) {
  ch.columns = 0;
  SQLSMALLINT n = 0;
  if (!ok(SQLNumResultCols(ch.stmt, &n))) return kFailed;
  ch.cols.clear();
  // A statement without a result, such as an update, ends here successfully with no columns.
  if (n <= 0) return kDone;
  ch.cols.resize(static_cast<size_t>(n));
  for (SQLSMALLINT i = 0; i < n; ++i) {
    SQLCHAR name[kFieldNamesMax + 1] = {};
    SQLSMALLINT namelength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    // The driver is told of one byte less than the array holds, so the last byte stays zero and
    // the name is terminated even when it is cut.
    if (!ok(SQLDescribeCol(ch.stmt, static_cast<SQLUSMALLINT>(i + 1), name, kFieldNamesMax, &namelength, &type, &size,
                       &digits, &nullable)))
      return kFailed;
    coldesc& d = ch.cols[static_cast<size_t>(i)];
    d.name = reinterpret_cast<const char*>(name);
    d.number = static_cast<int16_t>(i + 1);
    d.size = clampSize(size);
    d.digits = digits;
    d.nullable = nullable;
    if (!getTypes(ch, type, digits, d)) return kFailed;
    // Both are read in the same way, so later code has one type fewer to tell apart.
    d.sqltype = type == SQL_VARCHAR ? SQL_CHAR : type;
    // The reported size counts digits only. The extra place is for the minus sign: 19 becomes 20,
    // and describeColumn adds the terminator to make 21 bytes.
    if (type == SQL_BIGINT) ++d.size;
  }
  ch.columns = n;
  return kDone;
}

namespace {
// Describes on demand after a prepare, when the count is -1. This lets DoResultNames answer before
// the statement has been executed. A failed description gives -1.
int32_t srvGetNumColumns(DamChannel& ch) {
  if (ch.columns < 0 && getColDescs(ch) != kDone) return -1;
  return ch.columns;
}
}  // namespace

// Asks the driver for its types on the channel's own statement handle, so it must not run while
// that handle has a result the host still reads. An empty answer leaves typesloaded false, and
// DoTypeName or DoTypeConv will ask again.
void LoadSrvTypes(DamChannel& ch) {
  DamConnection& c = *ch.conn;
  c.types.clear();
  c.typesloaded = false;
  if (!ensureStmt(ch)) return;
  // Ends whatever the handle is still busy with, so that it can take the type query.
  SQLCancel(ch.stmt);
  if (ok(SQLGetTypeInfo(ch.stmt, SQL_ALL_TYPES))) {
    const bool sizes = c.driverkind == kKindCharSizes || c.driverkind == kKindSqlServer7 ||
                       c.driverkind == kKindSqlServer8;
    // The leading number of the version decides: a text such as 03.70 gives 3. Such a driver keeps
    // its own reported character sizes in spite of its driver kind.
    const bool sqlsrv32 = startsNoCase(c.drivername, "SQLSRV32") && std::atoi(c.driverver.c_str()) >= 3;
    while (ok(SQLFetch(ch.stmt))) {
      srvtype t;
      char name[81] = {};
      char params[256] = {};
      SQLINTEGER precision = 0;
      SQLSMALLINT isunsigned = 0;
      SQLLEN nl = 0, tl = 0, pl = 0, cl = 0, ul = 0;
      // The columns are read in ascending order, because many drivers cannot go back to an earlier
      // column with SQLGetData.
      SQLGetData(ch.stmt, 1, SQL_C_CHAR, name, sizeof name, &nl);
      SQLGetData(ch.stmt, 2, SQL_C_SHORT, &t.sqltype, sizeof t.sqltype, &tl);
      SQLGetData(ch.stmt, 3, SQL_C_LONG, &precision, sizeof precision, &pl);
      SQLGetData(ch.stmt, 6, SQL_C_CHAR, params, sizeof params, &cl);
      SQLGetData(ch.stmt, 10, SQL_C_SHORT, &isunsigned, sizeof isunsigned, &ul);
      t.name = name;
      stripTrailing(t.name);
      // A null precision leaves the variable at its initial value, so the indicator decides and
      // the size becomes 0.
      t.maxsize = pl == SQL_NULL_DATA ? 0 : odbcconn::typeSize(precision);
      t.isunsigned = ul != SQL_NULL_DATA && isunsigned != 0;
      if ((t.sqltype == SQL_CHAR || t.sqltype == SQL_VARCHAR) && sizes && !sqlsrv32) t.maxsize = kTypeSizeChars;
      // The sign records whether the type takes parameters in its name. An integer type of
      // precision 10 without any is stored as -10: it still holds 10 digits, but typenamer writes
      // it without brackets. Everyone comparing sizes must take the absolute value.
      if (cl == SQL_NULL_DATA) t.maxsize = -std::abs(t.maxsize);
      if (c.driverkind == kKindUnsignedTiny && t.sqltype == SQL_TINYINT) t.isunsigned = true;
      c.types.push_back(std::move(t));
    }
  }
  // Closes the type list's cursor; the same handle goes on to serve the host's statements.
  SQLFreeStmt(ch.stmt, SQL_CLOSE);
  c.typesloaded = !c.types.empty();
}

// ---------------------------------------------------------------- prepare

namespace {

bool isDefinition(const std::string& text) {
  // Only the start of the text after white space is looked at, without regard to case, so "  DROP
  // table t" counts as a definition.
  const size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return false;
  for (const char* word : kDefinitions)
    if (startsNoCase(text.substr(at), word)) return true;
  return false;
}

// One statement of the buffer: a definition is marked for direct
// execution, anything else prepared (unless the channel executes
// directly).
int32_t Prepare(DamChannel& ch) {
  if (!ensureStmt(ch)) return kFailed;
  // preparePass has already counted the split, so neither part of "a; b" is alone: the first has
  // more set, and the last has a split count of 1.
  const bool alone = ch.splits == 0 && !ch.more;
  if (isDefinition(ch.buffer)) {
    if (alone) {
      // Nothing is sent to the driver yet. The flag sends ExecExec to executeDirect, which runs
      // the text from the buffer.
      ch.direct = true;
      return kDone;
    }
    // A definition runs directly, alone: it cannot be part of a batch.
    ch.newtext = true;
    reportError(ch, kFailed, kNoMultiple);
    return kFailed;
  }
  ch.direct = false;
  // In this mode the driver first sees the text in SQLExecDirect, so an error in it shows up at
  // execution and not here.
  if (ch.useexecdirect) {
    if (!alone) {
      reportError(ch, kFailed, kNoMultiple);
      return kFailed;
    }
  } else if (!ok(SQLPrepare(ch.stmt, sqlchars(ch.buffer), SQL_NTS))) {
    return kFailed;
  }
  // Tells bindMarkers that the parameters of the previous statement no longer count, so each
  // marker is bound again.
  ch.freshprepare = true;
  forgetBound(ch);
  // Not yet known: the columns are described after the first execution, or earlier if
  // srvGetNumColumns is asked.
  ch.columns = -1;
  ch.state = kStatePrepared;
  return kDone;
}

// Takes the next statement of text into the buffer (up to a top-level
// semicolon, quoted text copied whole) and prepares it.
int32_t preparePass(DamChannel& ch, const std::string& text) {
  // Counts the markers of this one statement only. For "update t set a = ?; select 1" the first
  // pass leaves one marker, the update in buffer, " select 1" in rest and a split count of 1.
  ch.markers = 0;
  std::string statement;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes neither a semicolon nor a question mark has a meaning, which is why this
    // branch comes before the tests for both.
    if (quote) {
      statement += c;
      if (c == quote) {
        // A doubled quote stands for the character itself, so 'it''s; fine' remains one quoted
        // text and does not end at the second quote.
        if (i + 1 < text.size() && text[i + 1] == quote) statement += text[++i];
        else quote = 0;
      }
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == '?') ++ch.markers;
    if (c != ';') {
      statement += c;
      continue;
    }
    // An empty statement, as between two semicolons, is passed over without counting a split.
    if (blank(statement)) continue;
    // DoExec passes ch.rest itself as the text, so the remainder is copied out before ch.rest is
    // assigned below, and the text must not be read after that.
    std::string rest = text.substr(i + 1);
    // A semicolon that ends the text splits nothing off.
    if (rest.find_first_not_of(" \t\r\n;") == std::string::npos) break;
    // A count above zero sends DoExec into its loop over the whole batch.
    ++ch.splits;
    ch.more = true;
    ch.buffer = statement;
    ch.rest = std::move(rest);
    return Prepare(ch);
  }
  // A text of nothing but white space and semicolons ends up here and fails.
  if (blank(statement)) return kFailed;
  ch.more = false;
  ch.buffer = statement;
  ch.rest.clear();
  return Prepare(ch);
}

}  // namespace

int32_t DoPrepareChannel(DamChannel& ch, const mpxprepare& rec) {
  if (!loggedOn(ch)) return kFailed;
  ch.markers = 0;
  // Releases the column buffers of the previous result, so that the driver no longer writes into
  // memory that the next DoDescribe frees.
  if (ch.stmt) {
    const SQLRETURN r = SQLFreeStmt(ch.stmt, SQL_UNBIND);
    if (!ok(r)) return kFailed;
  }
  // The length bounds the search for the terminator, so the host's text need not have one. A null
  // text or a length of zero or less gives an empty text, which preparePass refuses.
  const size_t length = rec.text ? strnlen(rec.text, rec.length > 0 ? static_cast<size_t>(rec.length) : 0) : 0;
  // The text is the driver's from here on: split, prepared and run as UTF-8
  // (no byte of a character beyond ASCII is a quote, marker or semicolon).
  const std::string text = driverText(std::string(rec.text ? rec.text : "", length));
  if (ch.newtext) {
    // Must come before newtext is cleared, because DoClearChannel sets it.
    if (ch.state == kStateExecuted || ch.state == kStateDirect) DoClearChannel(ch);
    ch.whole = text;
    ch.splits = 0;
    // Marker numbering starts over at the host's first variable; bindMarkers moves this on from
    // statement to statement.
    ch.firstbind = 0;
    ch.newtext = false;
  }
  const int32_t r = preparePass(ch, text);
  // A text that cannot be prepared is done with: the next one starts afresh.
  if (r != kDone) ch.newtext = true;
  return r;
}

// ---------------------------------------------------------------- binding

void toDatestamp(const SQL_TIMESTAMP_STRUCT& ts, bool hasdate, bool hastime, datestamptype& d) {
  // The flags choose which halves of the timestamp are taken over, and the rest stays zero. A date
  // column therefore drops the driver's time, and a time column drops its date.
  d = datestamptype{};
  if (hasdate) {
    d.year = static_cast<int16_t>(ts.year);
    d.month = static_cast<int8_t>(ts.month);
    d.day = static_cast<int8_t>(ts.day);
  }
  if (hastime) {
    d.hour = static_cast<int8_t>(ts.hour);
    d.minute = static_cast<int8_t>(ts.minute);
    d.second = static_cast<int8_t>(ts.second);
    // Hundredths are filled only for a full timestamp; 340000000 billionths become 34. A time
    // alone keeps them at zero.
    if (hasdate) d.hundredths = static_cast<int8_t>(ts.fraction / kFractionPerHundredth);
  }
  d.hasdate = hasdate ? 1 : 0;
  d.hastime = d.hasseconds = d.hashundredths = hastime ? 1 : 0;
}

namespace {

// How one bind variable goes to ODBC.
struct bindplan {
  SQLSMALLINT ctype = 0, sqltype = 0;
  SQLULEN precision = 0;
  SQLSMALLINT scale = 0;
  // Either the address of the value or, for a value sent during execution, the number of its
  // variable plus one, which sendPieces gets back as a token.
  SQLPOINTER data = nullptr;
};

// Hundredths count only when asked for, as convertDate does for a time.
bool emptyDate(const datestamptype& d, bool hundredths) {
  return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == 0 && d.minute == 0 && d.second == 0 &&
         (!hundredths || d.hundredths == 0);
}

// A date or time variable into the entry's own buffer.
void convertDate(const DamConnection& c, const S_SQLVar& var, int16_t kind, bindentry& e) {
  // Copied instead of cast, as nothing here guarantees that the host's record is aligned.
  datestamptype d{};
  std::memcpy(&d, var.data, sizeof d);
  // With this setting an all-zero value is sent as a null; without it, the zero date parts below
  // are filled from the connection's defaults.
  if (c.emptydateisnull && emptyDate(d, kind == kBindTime)) {
    e.length = SQL_NULL_DATA;
    return;
  }
  if (kind == kBindTime) {
    SQL_TIME_STRUCT t{static_cast<SQLUSMALLINT>(d.hour), static_cast<SQLUSMALLINT>(d.minute),
                      static_cast<SQLUSMALLINT>(d.second)};
    // The converted value lives in the bind entry because the driver reads it only at execution,
    // when a local variable would be gone.
    std::memcpy(e.value, &t, sizeof t);
    e.length = sizeof t;
    return;
  }
  SQL_TIMESTAMP_STRUCT ts{};
  // A missing year, month or day comes from the connection's defaults, as a timestamp with zeros
  // there is no valid date. With defaults of 1900, 1 and 1, a bare 14:30 goes out as 1900-01-01
  // 14:30.
  ts.year = static_cast<SQLSMALLINT>(d.year ? d.year : c.defyear);
  ts.month = static_cast<SQLUSMALLINT>(d.month ? d.month : c.defmonth);
  ts.day = static_cast<SQLUSMALLINT>(d.day ? d.day : c.defday);
  ts.hour = static_cast<SQLUSMALLINT>(d.hour);
  ts.minute = static_cast<SQLUSMALLINT>(d.minute);
  ts.second = static_cast<SQLUSMALLINT>(d.second);
  ts.fraction = static_cast<SQLUINTEGER>(d.hundredths) * kFractionPerHundredth;
  std::memcpy(e.value, &ts, sizeof ts);
  e.length = sizeof ts;
}

// The plan of a variable by its bind kind, with the entry's length word
// set; -1 when the kind cannot be bound.
int32_t planBind(DamChannel& ch, const S_SQLVar& var, int16_t index, bindentry& e, bindplan& p) {
  const DamConnection& c = *ch.conn;
  const bool smallints = c.driverkind == kKindSmallInts;
  const int16_t kind = var.ctype;
  // A first chunk word of 1 or more marks a value that the host hands over in pieces.
  const bool chunked = var.large && var.large[0] >= 1;
  const int32_t element = var.elemsize;
  p.data = var.data;
  e.length = var.lengths ? var.lengths[0] : 0;
  auto whole = [&]() -> int32_t {
    // At least 1, because a driver may refuse a parameter declared with size 0.
    p.precision = static_cast<SQLULEN>(element > 0 ? element : 1);
    if (!chunked) return kDone;
    // The total must be known beforehand, as it is encoded in the length word; without a positive
    // one the variable is refused with an error of the module's own.
    const int32_t total = var.lengths ? var.lengths[0] : 0;
    if (total <= 0) {
      ch.errortext = "IM001:Bind variable too large.";
      ch.nativecode = -1;
      ch.haserror = true;
      return kFailed;
    }
    // One is added so that the first variable's token is not a null pointer; sendPieces takes it
    // off again.
    p.data = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(index) + 1);
    // The macro encodes the total as a negative number, 5000 as -5100, which tells the driver to
    // ask for the value during execution. bindText recognises such a text by the negative length.
    e.length = SQL_LEN_DATA_AT_EXEC(total);
    p.precision = static_cast<SQLULEN>(total);
    return kDone;
  };
  switch (kind) {
    case kBindChar: {
      p.ctype = SQL_C_CHAR;
      const srvtype* v = firstType(c, SQL_VARCHAR);
      // The first listed VARCHAR decides. If it holds 255, an element of 200 goes as VARCHAR and
      // one of 4000 as LONGVARCHAR; a driver that lists no VARCHAR gets CHAR.
      p.sqltype = !v ? SQL_CHAR : std::abs(v->maxsize) >= element ? SQL_VARCHAR : SQL_LONGVARCHAR;
      return whole();
    }
    case kBindShort:
      p.ctype = SQL_C_SHORT;
      // Drivers of this kind get the next wider integer type here, and SMALLINT for bits and tiny
      // integers below.
      p.sqltype = smallints ? SQL_INTEGER : SQL_SMALLINT;
      p.precision = 5;
      return kDone;
    case kBindLong:
      p.ctype = SQL_C_LONG;
      // Takes the first of these types that the driver lists. The type list must be loaded by
      // then, since with an empty one the type stays 0 and the bind fails.
      p.sqltype = hasType(c, SQL_INTEGER) ? SQL_INTEGER : hasType(c, SQL_NUMERIC) ? SQL_NUMERIC
                  : hasType(c, SQL_DECIMAL)                               ? SQL_DECIMAL
                                                                          : 0;
      p.precision = 10;
      return p.sqltype ? kDone : kFailed;
    case kBindFloat: case kBindDouble:
      p.ctype = kind == kBindFloat ? SQL_C_FLOAT : SQL_C_DOUBLE;
      p.sqltype = SQL_DOUBLE;
      p.precision = 15;
      return kDone;
    case kBindBit:
      p.ctype = SQL_C_BIT;
      p.sqltype = smallints ? SQL_SMALLINT : SQL_BIT;
      p.precision = smallints ? 5 : 1;
      return kDone;
    case kBindTiny:
      p.ctype = c.dbmsname == "MySQL" ? SQL_C_UTINYINT : SQL_C_TINYINT;
      p.sqltype = smallints ? SQL_SMALLINT : SQL_TINYINT;
      p.precision = smallints ? 5 : 3;
      return kDone;
    case kBindBinary:
      if (element > ch.maxbinary) return kFailed;
      p.ctype = SQL_C_BINARY;
      p.sqltype = SQL_LONGVARBINARY;
      return whole();
    case kBindDateTime: case kBindDate: case kBindTime:
      p.ctype = kind == kBindTime ? SQL_C_TIME : SQL_C_TIMESTAMP;
      p.sqltype = kind == kBindTime ? SQL_TIME : kind == kBindDate ? SQL_DATE : SQL_TIMESTAMP;
      // The lengths of the written forms: 8 for hh:mm:ss, 10 for yyyy-mm-dd, and 23 for a
      // timestamp with the three decimals given as scale.
      p.precision = kind == kBindTime ? 8 : kind == kBindDate ? 10 : 23;
      p.scale = kind == kBindDateTime ? 3 : 0;
      p.data = e.value;
      // Runs after the length was set from the host's, because it replaces that with the converted
      // size or with the null mark.
      convertDate(c, var, kind, e);
      return kDone;
    case kBindExtended: {
      long double x = 0;
      // The host's extended number is ten bytes long, copied into a zeroed long double. This
      // relies on long double having the 80-bit x87 layout.
      std::memcpy(&x, var.data, 10);
      const double d = static_cast<double>(x);
      std::memcpy(e.value, &d, sizeof d);
      e.length = sizeof d;
      p.data = e.value;
      p.ctype = SQL_C_DOUBLE;
      p.sqltype = c.extendedtype;
      p.precision = c.extendedtype == SQL_DOUBLE ? 15 : 7;
      return kDone;
    }
    default: return kFailed;
  }
}

// --- texts ---
// A text crosses the driver as UTF-8, the host's as its own characters (one
// byte each). A bound text goes out converted whole (one sent in pieces is
// read from the host first, for the driver wants its length); pieces coming
// in may end inside a character, whose first bytes wait for the next piece.

// The bytes of a UTF-8 sequence its first byte starts: 1 for a byte that
// starts none (it is converted as the missing character).
int32_t sequenceLength(uint8_t lead) {
  // 0xC3 announces two bytes and 0xE2 three. A continuation byte, 0x80 to 0xBF, and a byte of 0xF8
  // or more start no sequence and count as one.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The bytes of the n at p that end whole characters: all but a last
// character whose bytes have not all come.
int32_t wholeCharacters(const uint8_t* p, int32_t n) {
  // Walks back to the last byte that can start a character. For 61 E2 82 that is E2, which wants
  // three bytes with only two present, so the answer is 1 and two bytes wait. For 61 C3 A9 the
  // character is complete and the answer is 3. Four continuation bytes in a row are passed on as
  // they are, so malformed input cannot hold bytes back forever.
  for (int32_t back = 1; back <= std::min(n, kUtf8PerChar); ++back) {
    const uint8_t b = p[n - back];
    if ((b & 0xC0) == 0x80) continue;  // a byte within a sequence
    return sequenceLength(b) > back ? n - back : n;
  }
  return n;
}

// The host's text of n bytes at p as the driver takes it, into out.
void toDriver(const uint8_t* p, int32_t n, std::vector<uint8_t>& out) {
  // Reserves the worst case and then shrinks to what the conversion produced: 10 characters
  // reserve 40 bytes. A negative count is taken as zero.
  out.resize(static_cast<size_t>(std::max(n, 0)) * kUtf8PerChar);
  out.resize(static_cast<size_t>(CHRromanToUtf8(p, n, out.data(), static_cast<int32_t>(out.size()))));
}

// ASCII has the same bytes on both sides, so callers skip the conversion when this holds. A count
// of zero or less counts as plain.
bool plainAscii(const uint8_t* p, int32_t n) {
  // Eight bytes at a time: none has its top bit set.
  constexpr uint8_t kTopBit = 0x80;
  constexpr uint64_t kTopBits = 0x8080808080808080ULL;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    // The copy allows any alignment of the text, and the loop condition keeps it within the n
    // bytes.
    std::memcpy(&word, p + i, sizeof word);
    if (word & kTopBits) return false;
  }
  for (; i < n; ++i)
    if (p[i] & kTopBit) return false;
  return true;
}

// A text variable's value for the driver: a whole one is converted where
// it is not all ASCII (p then points at the converted bytes); one sent in
// pieces is read from the host whole and converted, its length then known.
int32_t bindText(const S_SQLDA& binds, const S_SQLVar& var, int16_t index, bindentry& e, bindplan& p) {
  if (e.length == SQL_NULL_DATA) return kDone;
  if (e.length >= 0) {
    const auto* at = static_cast<const uint8_t*>(p.data);
    const int32_t n = static_cast<int32_t>(e.length);
    // A plain text stays in the host's memory, which must therefore remain valid until the
    // statement has run.
    if (!at || plainAscii(at, n)) return kDone;
    // The converted copy belongs to the bind entry, so it outlives this call and is still there
    // when the driver reads it.
    toDriver(at, n, e.text);
    p.data = e.text.data();
    e.length = static_cast<SQLLEN>(e.text.size());
    return kDone;
  }
  // Only a negative length gets here, the mark set in planBind for a value that travels in pieces.
  const int32_t chunk = var.large ? var.large[0] : 0;
  if (chunk < 1 || !binds.readchunk) return kFailed;
  std::vector<uint8_t> host;
  try {
    int32_t length = 0;
    // A chunk that comes back short ends the value. With chunks of 32768, a text of 70000 bytes
    // takes reads of 32768, 32768 and 4464; one of exactly 65536 takes a third read that brings
    // nothing.
    do {
      const size_t used = host.size();
      host.resize(used + static_cast<size_t>(chunk));
      length = chunk;
      if (binds.readchunk(index, 1, host.data() + used, &length, const_cast<S_SQLVar*>(&var)) != 0) return kFailed;
      host.resize(used + static_cast<size_t>(std::clamp(length, 0, chunk)));
    } while (length >= chunk);
    toDriver(host.data(), static_cast<int32_t>(host.size()), e.text);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  // The driver must be told the converted length, which differs from the host's as soon as a
  // character takes more than one byte.
  e.length = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(e.text.size()));
  return kDone;
}

int32_t bindMarkers(DamChannel& ch, S_SQLDA* binds) {
  if (ch.markers <= 0) return kDone;
  if (!binds || !binds->vars) return kFailed;
  // Makes room for the host's whole list before any address is taken. The driver keeps pointers to
  // the entries' length and value, so the vector must not move again before execution. It is never
  // made smaller.
  if (ch.freshprepare || ch.binds.size() < static_cast<size_t>(binds->count))
    ch.binds.resize(std::max(ch.binds.size(), static_cast<size_t>(binds->count)));
  for (int32_t n = 1; n <= ch.markers; ++n) {
    // After a first statement with two markers firstbind is 2, so marker 1 of the next statement
    // takes the host's third variable. Running past the host's list is a failure, not a null.
    const int32_t index = ch.firstbind + n - 1;
    if (index < 0 || index >= binds->count) return kFailed;
    const S_SQLVar& var = binds->vars[index];
    bindentry& e = ch.binds[static_cast<size_t>(index)];
    bindplan p;
    if (planBind(ch, var, static_cast<int16_t>(index), e, p) != kDone) return kFailed;
    // Tested after planBind, since even a null parameter needs its C and SQL types. The data
    // pointer is set to the entry's own buffer, so it is a real address.
    if (var.indicators && var.indicators[0] == kIndNull) {
      p.data = e.value;
      e.length = SQL_NULL_DATA;
    } else if (var.ctype == kBindChar) {
      if (const int32_t r = bindText(*binds, var, static_cast<int16_t>(index), e, p); r != kDone) return r;
    }
    // A variable at an unchanged address keeps its binding: the driver reads the value and the
    // length through the pointers at each execution, and both have been refreshed above.
    if (!ch.newtext && !ch.freshprepare && e.bound == p.data) continue;
    const SQLRETURN r = SQLBindParameter(ch.stmt, static_cast<SQLUSMALLINT>(n), SQL_PARAM_INPUT, p.ctype, p.sqltype,
                                         p.precision, p.scale, p.data, var.elemsize, &e.length);
    if (!ok(r)) return kFailed;
    e.bound = p.data;
  }
  // Happens only when all markers were bound. DoExec takes it back for a single statement and
  // failExecution for a failed one of a batch.
  ch.firstbind += ch.markers;
  return kDone;
}

// Values that travel in pieces: each variable the driver asks for is read
// from the host a chunk at a time (a text was read when bound).
SQLRETURN sendPieces(DamChannel& ch, S_SQLDA* binds) {
  // Each SQLParamData names the next variable wanted, and the call after the last one runs the
  // statement, so the final return code is that of the execution itself.
  SQLPOINTER token = nullptr;
  SQLRETURN r = SQLParamData(ch.stmt, &token);
  while (r == SQL_NEED_DATA) {
    const intptr_t index = reinterpret_cast<intptr_t>(token) - 1;
    if (!binds || index < 0 || index >= binds->count || !binds->readchunk) return SQL_ERROR;
    S_SQLVar& var = binds->vars[index];
    if (var.ctype == kBindChar && static_cast<size_t>(index) < ch.binds.size()) {
      // Read and converted when bound. An empty text still goes as one
      // piece of no bytes: a driver is owed a put before the next call.
      const std::vector<uint8_t>& text = ch.binds[static_cast<size_t>(index)].text;
      size_t at = 0;
      do {
        const size_t n = std::min<size_t>(kPieceBuffer, text.size() - at);
        const SQLRETURN put = SQLPutData(ch.stmt, const_cast<uint8_t*>(text.data() + at), static_cast<SQLLEN>(n));
        if (!ok(put)) return put;
        at += n;
      } while (at < text.size());
      r = SQLParamData(ch.stmt, &token);
      continue;
    }
    const int32_t chunk = var.large ? var.large[0] : 0;
    if (chunk < 1) return SQL_ERROR;
    std::vector<uint8_t> buffer;
    try {
      buffer.resize(static_cast<size_t>(chunk));
    } catch (const std::bad_alloc&) {
      // Not an ODBC code: ExecExec picks it out before it treats the result as a failed execution.
      return kNoMemory;
    }
    int32_t length = 0;
    bool sent = false; // an empty value still goes as one piece of no bytes
    do {
      length = chunk;
      if (binds->readchunk(static_cast<int16_t>(index), 1, buffer.data(), &length, &var) != 0) return SQL_ERROR;
      // The closing read of no bytes, which ends a value of exact chunk multiples, is not passed
      // on once something has been sent.
      if (length > 0 || !sent) {
        const SQLRETURN put = SQLPutData(ch.stmt, buffer.data(), std::max<SQLLEN>(length, 0));
        if (!ok(put)) return put;
        sent = true;
      }
    } while (length >= chunk);
    r = SQLParamData(ch.stmt, &token);
  }
  return r;
}

// A definition, executed at once: committed before and after where the
// DBMS has transactions, with the driver's autocommit on meanwhile.
int32_t executeDirect(DamChannel& ch) {
  const DamConnection& c = *ch.conn;
  const bool switching = c.txncapable && c.mode != kModeDriver;
  if (switching) SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  // Earlier work is committed first, so that the rollback after a failure can undo nothing but the
  // definition.
  if (c.txncapable) SQLTransact(envof(ch), dbcof(ch), SQL_COMMIT);
  const SQLRETURN r = SQLExecDirect(ch.stmt, sqlchars(ch.buffer), SQL_NTS);
  if (ok(r)) {
    if (c.txncapable) SQLTransact(envof(ch), dbcof(ch), SQL_COMMIT);
    // This state makes ExecExec refuse a second run, because nothing is prepared on the handle.
    ch.state = kStateDirect;
    ch.columns = 0;
    ch.pending = kPendNone;
  } else if (c.txncapable) {
    SQLTransact(envof(ch), dbcof(ch), SQL_ROLLBACK);
  }
  if (switching) SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
  ch.direct = false;
  return ok(r) ? kDone : kFailed;
}

int32_t failExecution(DamChannel& ch) {
  ch.state = kStateFailed;
  // The driver's messages hang on the statement handle, so they must be collected before it is
  // dropped.
  if (srvGetError(&ch) == 0) ch.haserror = true;
  // The next use starts with a new handle. The failed state tells ExecExec to prepare the buffer
  // again on it.
  SQLFreeStmt(ch.stmt, SQL_DROP);
  ch.stmt = SQL_NULL_HSTMT;
  forgetBound(ch);
  // Only for a batch; with a single statement DoExec does this subtraction, and doing both would
  // count the markers twice.
  if (ch.splits > 0) ch.firstbind -= ch.markers;
  return kFailed;
}

int32_t ExecExec(DamChannel& ch, S_SQLDA* binds) {
  DamConnection& c = *ch.conn;
  if (!ensureStmt(ch)) return kFailed;
  if (c.querytimeout > 0) SQLSetStmtOption(ch.stmt, SQL_QUERY_TIMEOUT, static_cast<SQLULEN>(c.querytimeout));
  if (ch.direct) return executeDirect(ch);
  if (ch.state == kStateDirect) {
    reportError(ch, kFailed, kNoStatement);
    return kFailed;
  }
  // The previous handle went with the failure, but the buffer still holds the statement, so it is
  // prepared afresh and run without a new call from the host.
  if (ch.state == kStateFailed) {
    ch.newtext = false;
    forgetBound(ch);
    if (const int32_t r = Prepare(ch)) return r;
    if (c.querytimeout > 0) SQLSetStmtOption(ch.stmt, SQL_QUERY_TIMEOUT, static_cast<SQLULEN>(c.querytimeout));
  }
  // A prepared statement cannot run again while the cursor of its last result is open.
  if (ch.columns > 0) SQLFreeStmt(ch.stmt, SQL_CLOSE);
  if (const int32_t r = bindMarkers(ch, binds)) return r;
  // Cleared only after bindMarkers has used it, so that later runs can keep bindings whose
  // addresses are unchanged.
  ch.freshprepare = false;
  SQLRETURN r = ch.useexecdirect ? SQLExecDirect(ch.stmt, sqlchars(ch.buffer), SQL_NTS) : SQLExecute(ch.stmt);
  // Some values are to be sent now. A connection that does not allow this turns the request into a
  // failure.
  if (r == SQL_NEED_DATA) r = c.dataatexec ? sendPieces(ch, binds) : SQL_ERROR;
  // No data is a success here: an update or delete that matched no row ends this way.
  if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO || r == SQL_NO_DATA_FOUND) {
    if (r != SQL_SUCCESS && srvGetError(&ch) == 0) ch.haserror = true;
    ch.state = ch.useexecdirect ? kStateDirect : kStateExecuted;
    // Described once per prepare; further executions keep the count and the descriptions.
    if (ch.columns < 0) {
      if (const int32_t d = getColDescs(ch)) {
        ch.columns = 0;
        ch.pending = kPendNone;
        return d;
      }
    }
    ch.pending = ch.columns > 0 ? kPendResult : kPendNone;
    SQLLEN rows = 0;
    // Drivers report -1 when they do not know the number of rows; the host then gets 0.
    ch.rowcount = ok(SQLRowCount(ch.stmt, &rows)) && rows > 0 ? static_cast<int32_t>(rows) : 0;
    // A statement without a result may have changed data, which autoCommitAfter and DoAutoCommit
    // have to know.
    if (ch.columns == 0) c.pendingwork = true;
    return kDone;
  }
  if (r == kNoMemory) return kNoMemory;
  return failExecution(ch);
}

void rollbackAfter(DamChannel& ch) {
  if (ch.conn->txncapable && ch.conn->mode == kModeModule) DoRollback(ch);
}

// With result columns present the commit is put off, as it could close the cursor the host is
// about to read. DoClearChannel commits later.
void autoCommitAfter(DamChannel& ch) {
  if (ch.conn->mode == kModeModule && ch.conn->pendingwork && ch.columns <= 0) DoAutoCommit(ch);
}

}  // namespace

std::string driverText(const std::string& host) {
  const auto* p = reinterpret_cast<const uint8_t*>(host.data());
  const auto n = static_cast<int32_t>(host.size());
  if (plainAscii(p, n)) return host;
  std::vector<uint8_t> out;
  toDriver(p, n, out);
  return {out.begin(), out.end()};
}

// Works in place, since a host character is one byte and its UTF-8 form at least one, so the text
// can only become shorter.
void hostText(std::string& text) {
  auto* p = reinterpret_cast<uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  if (!plainAscii(p, n)) text.resize(static_cast<size_t>(CHRutf8ToRoman(p, n, p, n)));
}

int32_t DoExec(DamChannel& ch, S_SQLDA* binds) {
  if (!loggedOn(ch)) return kFailed;
  if (ch.splits == 0) {
    const int32_t r = ExecExec(ch, binds);
    ch.newtext = true;
    const bool done = r == kDone || r == kInfo;
    // Returns to the variables this statement began with, so that running it again binds the same
    // ones. When the binding itself failed nothing was added, and nothing is taken off.
    if (done || ch.state == kStateFailed) ch.firstbind -= ch.markers;
    if (done) {
      autoCommitAfter(ch);
      return kDone;
    }
    rollbackAfter(ch);
    return r;
  }
  int32_t r = ExecExec(ch, binds);
  while (r == kDone && ch.more) {
    // Only the last statement's result reaches the host. A result from an earlier one is closed,
    // so the same handle can take the next statement.
    if (ch.columns > 0 && ch.stmt) SQLFreeStmt(ch.stmt, SQL_CLOSE);
    // The next statement of the text; one that cannot be prepared ends the
    // batch with its failure.
    r = preparePass(ch, ch.rest);
    if (r == kDone) r = ExecExec(ch, binds);
  }
  // The loop has left just the last statement in the buffer; afterwards it holds the complete text
  // again.
  ch.buffer = ch.whole;
  ch.newtext = true;
  if (r != kDone && r != kInfo) {
    rollbackAfter(ch);
    return r;
  }
  autoCommitAfter(ch);
  return kDone;
}

// ---------------------------------------------------------------- describe

namespace {

// The C type and element length of a column by its bind kind; false for a
// kind that cannot be described.
bool describeColumn(const coldesc& d, S_SQLVar& v, SQLSMALLINT& ctype, bool& islong) {
  islong = false;
  v.type = d.fieldtype;
  v.ctype = d.bindkind;
  v.decimals = d.bindkind == kBindFloat || d.bindkind == kBindDouble ? d.subtype : d.digits;
  // The host's field has 16 bits, so a column of 100000 reports 32767 here.
  v.precision = static_cast<int16_t>(d.size > INT16_MAX ? INT16_MAX : d.size);
  switch (d.bindkind) {
    case kBindChar:
      ctype = SQL_C_CHAR;
      // The extra byte is for the terminator the driver writes after a text.
      v.elemsize = d.size + 1;
      if (d.size >= kLongColumn) {
        islong = true;
        // A long value is handed over in pieces, so its column needs only a token buffer of one
        // byte.
        v.elemsize = 1;
      }
      return true;
    case kBindShort: ctype = SQL_C_SHORT; v.elemsize = 2; return true;
    case kBindLong: ctype = SQL_C_LONG; v.elemsize = 4; return true;
    case kBindFloat: ctype = SQL_C_FLOAT; v.elemsize = 4; return true;
    case kBindDouble: ctype = SQL_C_DOUBLE; v.elemsize = 8; return true;
    case kBindBit: ctype = SQL_C_BIT; v.elemsize = 1; return true;
    case kBindTiny: ctype = SQL_C_TINYINT; v.elemsize = 1; return true;
    case kBindBinary:
      ctype = SQL_C_BINARY;
      v.elemsize = d.size;
      if (d.size >= kLongColumn) {
        islong = true;
        v.elemsize = 1;
      }
      return true;
    // The driver writes its own structure into the element and convertRowset then puts the host's
    // record over it, so the size chosen here must hold both. The same goes for dates and times
    // below.
    case kBindDateTime: ctype = SQL_C_TIMESTAMP; v.elemsize = kTimestampRecord; return true;
    case kBindExtended: return false;
    case kBindDate: ctype = SQL_C_DATE; v.elemsize = kDateRecord; return true;
    case kBindTime: ctype = SQL_C_TIME; v.elemsize = kDateRecord; return true;
    default: ctype = SQL_C_CHAR; v.elemsize = d.size > 0 ? d.size : 1; return true;
  }
}

// A column as it is bound: as described, but a character column that goes
// to a picture, binary or object field comes as binary for drivers of the
// small-integer kind (which give such values to character columns).
coldesc wantedAs(const DamConnection& c, const coldesc& d, const mpxdescribe& rec, size_t column) {
  // A column beyond the host's list, or any column without a list, stays as described; a negative
  // count is read as zero.
  if (c.driverkind != kKindSmallInts || d.bindkind != kBindChar || !rec.wanted ||
      column >= static_cast<size_t>(std::max<int16_t>(rec.wantedcount, 0)))
    return d;
  const int16_t wanted = rec.wanted[column];
  if (wanted != kFieldPicture && wanted != kFieldBinary && wanted != kFieldObject) return d;
  coldesc binary = d;
  binary.fieldtype = wanted;
  binary.bindkind = kBindBinary;
  return binary;
}

}  // namespace

// Builds arrays indexed by column and then by row. The descriptor points into vars, which must not
// be resized from here on. The data vectors are still empty; the caller sizes them and then calls
// attach.
std::unique_ptr<resultset> newResult(size_t n, int32_t rows) {
  auto rs = std::make_unique<resultset>();
  const size_t r = static_cast<size_t>(rows);
  rs->vars.assign(n, S_SQLVar{});
  rs->data.resize(n);
  rs->lengths.assign(n, std::vector<int32_t>(r, 0));
  rs->nulls.assign(n, std::vector<uint16_t>(r, kIndValue));
  rs->chunks.assign(n, std::vector<int32_t>(r, 0));
  rs->odbclengths.assign(n, std::vector<SQLLEN>(r, 0));
  rs->names.resize(n);
  rs->odbctype.assign(n, 0);
  rs->islong.assign(n, false);
  rs->da.count = static_cast<int16_t>(n);
  rs->da.rowsperbuffer = rows;
  rs->da.vars = rs->vars.data();
  return rs;
}

// Takes raw addresses into the column's vectors and name, so it has to come after their last
// resize. Moving the owning pointer afterwards is harmless, because the resultset itself stays in
// place.
void attach(resultset& rs, size_t i, const std::string& name) {
  S_SQLVar& v = rs.vars[i];
  rs.names[i] = name;
  v.data = rs.data[i].data();
  v.lengths = rs.lengths[i].data();
  v.indicators = rs.nulls[i].data();
  v.large = rs.chunks[i].data();
  v.name = rs.names[i].data();
  v.namelen = static_cast<int16_t>(rs.names[i].size());
}

int32_t DoDescribe(DamChannel& ch, mpxdescribe& rec) {
  // Cleared first, so a host that gets kDone with a null result knows there is nothing to read.
  rec.result = nullptr;
  if (ch.pending >= kPendTables) return DescribeCatalogue(ch, rec);
  // Nothing pending: the host has no result to read.
  if (ch.pending != kPendResult) return kDone;
  if (ch.columns < 1) return kFailed;
  freeResult(ch);
  const size_t n = static_cast<size_t>(ch.columns);
  auto rs = newResult(n, 1);
  int32_t rows = std::max(1, std::abs(ch.batch));
  bool anylong = false;
  for (size_t i = 0; i < n; ++i) {
    const coldesc d = wantedAs(*ch.conn, ch.cols[i], rec, i);
    S_SQLVar& v = rs->vars[i];
    SQLSMALLINT ctype = 0;
    bool islong = false;
    if (!describeColumn(d, v, ctype, islong)) return kFailed;
    anylong = anylong || islong;
    // One long column brings the whole result down to a single row at a time, wherever it stands
    // in the row.
    if (anylong) rows = 1;
    // The widest column sets the rowset. With a batch of 100 and 2001 bytes per value, 65536 /
    // 2001 gives 32 rows. Columns handled earlier keep their larger buffers, which does no harm.
    if (static_cast<int64_t>(rows) * v.elemsize > kRowsetBytes) rows = std::max(1, kRowsetBytes / std::max(1, v.elemsize));
    const size_t r = static_cast<size_t>(rows);
    rs->data[i].assign(r * static_cast<size_t>(v.elemsize), 0);
    rs->lengths[i].assign(r, 0);
    rs->nulls[i].assign(r, kIndValue);
    rs->chunks[i].assign(r, 0);
    rs->odbclengths[i].assign(r, v.elemsize);
    attach(*rs, i, d.name);
    if (islong) rs->chunks[i][0] = kLongChunkWord;
    rs->islong[i] = islong;
    rs->odbctype[i] = ctype;
  }
  rs->da.rowsperbuffer = rows;
  if (anylong) {
    // Read column by column: each column's SQL type says how.
    for (size_t i = 0; i < n; ++i) rs->odbctype[i] = ch.cols[i].sqltype;
    // The negative sign tells DoFetch to read column by column, while the magnitude keeps the
    // host's batch size.
    ch.batch = -std::abs(ch.batch);
  } else {
    if (ch.conn->blockfetch && !ok(SQLSetStmtOption(ch.stmt, SQL_ROWSET_SIZE, static_cast<SQLULEN>(rows))))
      return kFailed;
    for (size_t i = 0; i < n; ++i) {
      const SQLRETURN r = SQLBindCol(ch.stmt, static_cast<SQLUSMALLINT>(i + 1), rs->odbctype[i], rs->vars[i].data,
                                     rs->vars[i].elemsize, rs->odbclengths[i].data());
      if (!ok(r)) {
        // Kept even on failure: columns bound so far point into these buffers, and freeing them
        // would leave the driver with dead addresses.
        ch.result = std::move(rs);
        rec.result = &ch.result->da;
        rec.allocate = 0;
        return kFailed;
      }
    }
  }
  ch.result = std::move(rs);
  rec.result = &ch.result->da;
  rec.allocate = 0;
  return kDone;
}

// A connection without block fetching gets a batch of 1 and a failure as answer. Otherwise the
// size is held between 1 and kMaxBatch.
int32_t DoBatchSize(DamChannel& ch, const int32_t* size) {
  if (!size) return kFailed;
  if (!ch.conn->blockfetch) {
    ch.batch = 1;
    return kFailed;
  }
  ch.batch = std::max(1, std::min(*size, kMaxBatch));
  return kDone;
}

// ---------------------------------------------------------------- fetch

namespace {

// The rows of a rowset as the host reads them: null flags, lengths, and
// dates in the host's record.
int32_t convertRowset(DamChannel& ch, int32_t rows) {
  resultset& rs = *ch.result;
  int32_t answer = kDone;
  for (size_t i = 0; i < rs.vars.size(); ++i) {
    S_SQLVar& v = rs.vars[i];
    for (int32_t row = 0; row < rows; ++row) {
      const SQLLEN got = rs.odbclengths[i][static_cast<size_t>(row)];
      uint8_t* at = v.data + static_cast<size_t>(row) * static_cast<size_t>(v.elemsize);
      // Both marks are read as null, and the bytes in the buffer are left unread.
      if (got == SQL_NULL_DATA || got == -2) {
        v.indicators[row] = kIndNull;
        v.lengths[row] = 0;
        continue;
      }
      v.indicators[row] = kIndValue;
      int32_t length = got > INT32_MAX ? INT32_MAX : static_cast<int32_t>(got);
      switch (v.ctype) {
        // For a cut value the driver gives the full length, not the part delivered. An element of
        // 256 bytes with a reported length of 1000 therefore counts as 255 bytes, without the
        // terminator.
        case kBindChar:
          if (ch.conn->driverkind == kKindCharLengths) length = static_cast<int32_t>(strnlen(reinterpret_cast<char*>(at), static_cast<size_t>(v.elemsize)));
          else if (got == SQL_NO_TOTAL || length > v.elemsize - 1) length = v.elemsize - 1;
          // The driver's UTF-8 made the host's characters in place (never more bytes).
          if (!plainAscii(at, length)) length = CHRutf8ToRoman(at, length, at, length);
          break;
        case kBindBinary:
          // Only the answer is set, so the remaining values of the rowset are still converted.
          if (got == SQL_NO_TOTAL) answer = kFailed;
          else if (length > v.elemsize) length = v.elemsize;
          break;
        case kBindDateTime: case kBindDate: case kBindTime: {
          // Each structure is copied out to a local first, because the host's record is then
          // written over the same bytes.
          SQL_TIMESTAMP_STRUCT ts{};
          if (v.ctype == kBindDateTime) {
            std::memcpy(&ts, at, sizeof ts);
          } else if (v.ctype == kBindDate) {
            SQL_DATE_STRUCT d{};
            std::memcpy(&d, at, sizeof d);
            ts.year = d.year, ts.month = d.month, ts.day = d.day;
          } else {
            SQL_TIME_STRUCT t{};
            std::memcpy(&t, at, sizeof t);
            ts.hour = t.hour, ts.minute = t.minute, ts.second = t.second;
          }
          datestamptype d{};
          toDatestamp(ts, v.ctype != kBindTime, v.ctype != kBindDate, d);
          std::memcpy(at, &d, sizeof d);
          length = kDateRecord;
          break;
        }
        default:
          if (got == SQL_NO_TOTAL) length = v.elemsize;
          break;
      }
      v.lengths[row] = length;
    }
  }
  return answer;
}

// A long value pushed to the host in pieces (the null flag says so); a
// text's pieces made the host's characters.
int32_t pushLong(DamChannel& ch, size_t i, bool text, const mpxfetch& rec) {
  // Repeated SQLGetData calls on one column deliver the value piece by piece until the driver
  // answers that no data is left. The state pointer is passed to each call of the host's function,
  // so it can keep its place from piece to piece.
  resultset& rs = *ch.result;
  S_SQLVar& v = rs.vars[i];
  std::vector<uint8_t> piece(static_cast<size_t>(kPieceBuffer));
  std::vector<uint8_t> pending;  // a text's bytes not yet pushed, a character's first ones
  void* state = nullptr;
  // Set again for each row, since a null in the row before has zeroed it.
  v.large[0] = kLongChunkWord;
  // The pending bytes that end whole characters (all of them at the end),
  // converted and pushed.
  const auto pushText = [&](bool all) {
    const int32_t n = static_cast<int32_t>(pending.size());
    const int32_t whole = all ? n : wholeCharacters(pending.data(), n);
    // Nothing complete yet, such as a lone C3 at the end of a piece; it stays until the next piece
    // brings the A9 that belongs to it.
    if (whole == 0) return true;
    // Converted in place, which is possible because the result never grows.
    const int32_t made = CHRutf8ToRoman(pending.data(), whole, pending.data(), whole);
    if (rec.blow && rec.blow(static_cast<int16_t>(i), &rs.da, pending.data(), made, &state) != 0) return false;
    pending.erase(pending.begin(), pending.begin() + whole);
    return true;
  };
  for (;;) {
    SQLLEN got = 0;
    const SQLRETURN r = SQLGetData(ch.stmt, static_cast<SQLUSMALLINT>(i + 1), text ? SQL_C_CHAR : SQL_C_BINARY,
                                   piece.data(), kPieceBuffer, &got);
    if (r == SQL_NO_DATA_FOUND) {
      // At the end even an incomplete character is converted, so no byte of the value is left
      // behind.
      if (text && !pushText(true)) return kFailed;
      // A piece of no bytes tells the host that the value is complete.
      if (rec.blow && rec.blow(static_cast<int16_t>(i), &rs.da, piece.data(), 0, &state) != 0) return kFailed;
      return kDone;
    }
    if (!ok(r)) return kFailed;
    if (got == SQL_NULL_DATA) {
      // A null reads as the column's own value, not as pieces.
      v.indicators[0] = kIndNull;
      v.lengths[0] = 0;
      v.large[0] = 0;
      return kDone;
    }
    const int32_t most = text ? kTextPiece : kPieceBuffer;
    // The driver reports what is still to come, not what it delivered. A text of 100000 bytes
    // reports 100000, 67233, 34466 and 1699, which gives three pieces of 32767 and one of 1699.
    const int32_t n = got == SQL_NO_TOTAL || got > most ? most : static_cast<int32_t>(got);
    v.indicators[0] = kIndChunked;
    // Without a function to take the pieces, a long value cannot be delivered at all.
    if (!rec.blow) return kFailed;
    if (text && n > 0) {
      pending.insert(pending.end(), piece.begin(), piece.begin() + n);
      if (!pushText(false)) return kFailed;
      continue;
    }
    if (rec.blow(static_cast<int16_t>(i), &rs.da, piece.data(), n, &state) != 0) return kFailed;
    if (n == 0) return kDone;  // an empty value ends at once
  }
}

int32_t readColumn(DamChannel& ch, size_t i, const mpxfetch& rec) {
  resultset& rs = *ch.result;
  S_SQLVar& v = rs.vars[i];
  const SQLSMALLINT type = rs.odbctype[i];
  const SQLUSMALLINT column = static_cast<SQLUSMALLINT>(i + 1);
  v.indicators[0] = kIndValue;
  if (rs.islong[i]) return pushLong(ch, i, isCharType(type), rec);
  SQLLEN got = 0;
  SQLRETURN r = SQL_SUCCESS;
  // Each date type is asked for as a timestamp and the driver converts it; the type then decides
  // which half goes into the host's record.
  if (isDateType(type)) {
    SQL_TIMESTAMP_STRUCT ts{};
    r = SQLGetData(ch.stmt, column, SQL_C_TIMESTAMP, &ts, sizeof ts, &got);
    if (ok(r) && got != SQL_NULL_DATA && got != -2) {
      const bool isdate = type == SQL_DATE || type == SQL_TYPE_DATE, istime = type == SQL_TIME || type == SQL_TYPE_TIME;
      datestamptype d{};
      toDatestamp(ts, !istime, !isdate, d);
      std::memcpy(v.data, &d, sizeof d);
      got = kDateRecord;
    }
  } else {
    // Types not named below, 64-bit integers among them, come as text. For a tiny integer the
    // driver's ODBC version chooses the C type: "03.51" gives 3 and so the signed one, while a
    // driver below 2 gets the older code.
    SQLSMALLINT ctype = SQL_C_CHAR;
    if (isBinaryType(type)) ctype = SQL_C_BINARY;
    else if (type == SQL_BIT) ctype = SQL_C_BIT;
    else if (type == SQL_TINYINT)
      ctype = v.ctype == kBindTiny ? (std::atoi(ch.conn->driverodbcver.substr(0, 2).c_str()) < 2 ? SQL_C_TINYINT : SQL_C_STINYINT)
                                   : SQL_C_SHORT;
    else if (type == SQL_NUMERIC || type == SQL_DECIMAL || type == SQL_FLOAT || type == SQL_DOUBLE) ctype = SQL_C_DOUBLE;
    else if (type == SQL_INTEGER) ctype = SQL_C_LONG;
    else if (type == SQL_SMALLINT) ctype = SQL_C_SHORT;
    else if (type == SQL_REAL) ctype = SQL_C_FLOAT;
    r = SQLGetData(ch.stmt, column, ctype, v.data, v.elemsize, &got);
    // Cuts the length to what fits beside the terminator. The null mark is negative and passes
    // through to the test below.
    if (ctype == SQL_C_CHAR && (got == SQL_NO_TOTAL || got > v.elemsize - 1)) got = v.elemsize - 1;
  }
  if (!ok(r)) return kFailed;
  if (got == SQL_NULL_DATA || (isDateType(type) && got == -2)) {
    v.indicators[0] = kIndNull;
    v.lengths[0] = 0;
  } else {
    v.lengths[0] = got > v.elemsize ? v.elemsize : static_cast<int32_t>(got);
  }
  return kDone;
}

}  // namespace

int32_t DoFetch(DamChannel& ch, const mpxfetch& rec) {
  if (!loggedOn(ch)) return kFailed;
  if (ch.pending >= kPendTables) return FetchCatalogue(ch);
  if (ch.pending != kPendResult || !ch.result) return kNoMoreRows;
  resultset& rs = *ch.result;
  // Clearing the pending mark makes further fetches answer kNoMoreRows without calling the driver
  // again.
  auto end = [&ch]() {
    ch.pending = kPendNone;
    return kNoMoreRows;
  };
  if (ch.batch < 0) {
    const SQLRETURN r = SQLFetch(ch.stmt);
    if (r == SQL_NO_DATA_FOUND) return end();
    if (!ok(r)) return kFailed;
    rs.da.rows = 1;
    // The columns are read strictly from left to right, the order that SQLGetData demands of many
    // drivers.
    for (size_t i = 0; i < rs.vars.size(); ++i)
      if (const int32_t e = readColumn(ch, i, rec)) return e;
    return kDone;
  }
  int32_t rows = 1;
  if (ch.conn->blockfetch && ch.batch > 1) {
    // One entry for each row of the rowset size set in DoDescribe, since SQLExtendedFetch writes
    // that many.
    std::vector<SQLUSMALLINT> status(static_cast<size_t>(rs.da.rowsperbuffer), 0);
    if (rec.direction == 5) {
      // The rowset held: delivered again as it stands.
      rs.da.rows = rs.heldrows;
      return kDone;
    }
    SQLULEN got = 0;
    const SQLRETURN r = SQLExtendedFetch(ch.stmt, SQL_FETCH_NEXT, 0, &got, status.data());
    if (r == SQL_NO_DATA_FOUND) return end();
    if (!ok(r)) return kFailed;
    // The last rowset may be partly filled: 250 rows fetched by 100 arrive as 100, 100 and 50.
    rows = static_cast<int32_t>(got);
  } else {
    const SQLRETURN r = SQLFetch(ch.stmt);
    if (r == SQL_NO_DATA_FOUND) return end();
    if (!ok(r)) return kFailed;
  }
  // The count is also held back, so that the same rowset can be delivered a second time.
  rs.da.rows = rs.heldrows = rows;
  return convertRowset(ch, rows);
}

// ---------------------------------------------------------------- result names

int32_t DoResultNames(DamChannel& ch, mpxoneresult result) {
  if (!loggedOn(ch) || !result) return kFailed;
  // May describe the statement at this point, so names are available after a prepare and before
  // any execution.
  const int32_t n = srvGetNumColumns(ch);
  if (n <= 0 || ch.cols.size() < static_cast<size_t>(n)) return kFailed;
  for (int32_t i = 0; i < n; ++i) {
    const coldesc& d = ch.cols[static_cast<size_t>(i)];
    S_ResultInfo info;
    info.name = d.name.c_str();
    info.type = d.code;
    info.length = d.code == kCodeChar ? static_cast<uint32_t>(d.size) : 0;
    info.decimals = d.code == kCodeDecimal ? d.digits : d.code == kCodeFloat ? kSubFloat : 0;
    info.nulls = -1;
    // A nonzero answer from the host stops the listing and is returned as it is.
    if (const int a = result(i + 1, &info)) return a;
  }
  return kDone;
}

// ---------------------------------------------------------------- type names

namespace {

constexpr const char* kNoTypeName = "(#####)";
constexpr int32_t kMostDefaultPrecision = 15;
constexpr int32_t kShortVarchar = 255;
constexpr int32_t kLongChar = 254;
constexpr int32_t kBinaryTry = 32000;

// Finds a type name for a host field by trying SQL types in order of preference. The attempts are
// chained with ||, so the first success leaves its text in name and ends the search; the order
// within each chain is what matters.
struct typenamer {
  const DamConnection& c;
  std::string name;
  // The first type of that SQL type that fits (precision negative: the
  // name alone).
  bool attempt(SQLSMALLINT type, int32_t precision, int32_t scale = -1) {
    for (const srvtype& t : c.types) {
      if (t.sqltype != type) continue;
      // A VARCHAR with a maximum below 255 is passed over, even for a length it could hold.
      if (type == SQL_VARCHAR && std::abs(t.maxsize) < kShortVarchar) continue;
      if (c.dbmsname == "MySQL" && type == SQL_TINYINT && !t.isunsigned) continue;
      // Reads back the sign that LoadSrvTypes gave the size: a negative one means a name without
      // brackets.
      const bool params = t.maxsize >= 0;
      // A size must fit the type's maximum, and a type without parameters cannot honour a scale of
      // 1 or more.
      if (precision >= 0 && !(precision <= std::abs(t.maxsize) && (params || scale < 1))) continue;
      name = t.name;
      if (precision >= 0 && params) {
        // A precision of 0 asks for a default of at most 15: a NUMERIC with a maximum of 38 and
        // scale 0 becomes "NUMERIC(15,0)". Without a scale only the size is written, as in
        // "VARCHAR(40)".
        const int32_t p = precision == 0 ? std::min(std::abs(t.maxsize), kMostDefaultPrecision) : precision;
        name += "(" + std::to_string(p);
        name += scale >= 0 ? "," + std::to_string(scale) + ")" : std::string(")");
      }
      return true;
    }
    return false;
  }
  bool integers(int32_t p) {
    // The precision counts decimal digits: 5 covers a short integer up to 32767, and 10 a long one
    // up to 2147483647. SQL_INTEGER is taken by name alone.
    return attempt(SQL_INTEGER, -1) || attempt(SQL_NUMERIC, p, 0) || attempt(SQL_DECIMAL, p, 0) ||
           attempt(SQL_FLOAT, p) || attempt(SQL_DOUBLE, p);
  }
  bool others(int32_t length) {
    return attempt(SQL_CHAR, length) || attempt(SQL_VARCHAR, length) ||
           (length > kLongChar && attempt(SQL_LONGVARCHAR, length));
  }
  bool forField(int16_t type, int16_t subtype, int32_t length) {
    switch (type) {
      case kFieldCharacter:
        if (attempt(SQL_VARCHAR, length) || attempt(SQL_CHAR, length)) return true;
        return length >= kShortVarchar && attempt(SQL_LONGVARCHAR, length);
      case kFieldBoolean:
        return attempt(SQL_BIT, -1) || attempt(SQL_TINYINT, -1) || attempt(SQL_SMALLINT, -1) ||
               attempt(SQL_NUMERIC, 1, 0) || attempt(SQL_DECIMAL, 1, 0) || attempt(SQL_CHAR, 1) ||
               attempt(SQL_VARCHAR, 1) || attempt(SQL_FLOAT, -1);
      case kFieldDate:
        // The remainder folds the subtypes into groups: 0 to 2 are dates, 3 to 5 timestamps and 6
        // times, so 12 counts as 4. The last group falls back to a character type.
        switch (subtype % 8) {
          case 0: case 1: case 2: return attempt(SQL_DATE, -1) || attempt(SQL_TIMESTAMP, -1);
          case 3: case 4: case 5: return attempt(SQL_TIMESTAMP, -1);
          case 6: return attempt(SQL_TIME, -1) || attempt(SQL_TIMESTAMP, -1);
          default: return others(length);
        }
      case kFieldSequence: case kFieldInteger:
        // The short bit of the subtype allows the small types first and five digits after them;
        // all other integers need ten.
        if (subtype & kSubShort) return attempt(SQL_TINYINT, -1) || attempt(SQL_SMALLINT, -1) || integers(5);
        return integers(10);
      case kFieldNumber: {
        const int32_t p = (subtype & kSubShort) ? 9 : 15;
        return attempt(SQL_FLOAT, p) || attempt(SQL_DOUBLE, p);
      }
      default:
        if ((type >= kFieldPicture && type <= 35) || type == kFieldRow) {
          // This driver kind gets the connection's blob size where the host gives no length, since
          // 0 would fit the first type found.
          const int32_t l = c.driverkind == kKindMySql && length == 0 ? c.blobsize : length;
          return attempt(SQL_LONGVARBINARY, l) || attempt(SQL_VARBINARY, kBinaryTry) || attempt(SQL_BINARY, kBinaryTry);
        }
        return others(length);
    }
  }
};

}  // namespace

int32_t DoTypeName(DamChannel* ch, mpxtypetext& rec) {
  if (!ch || !rec.type || !rec.buffer) return kFailed;
  if (!ensureStmt(*ch)) return kFailed;
  if (!ch->conn->typesloaded) LoadSrvTypes(*ch);
  typenamer t{*ch->conn, {}};
  // When nothing fits, the host receives the text "(#####)" and the call still succeeds.
  const std::string name = t.forField(rec.type->type, rec.type->subtype, rec.type->length) ? t.name : kNoTypeName;
  // The host's buffer must have room for kMpxTypeTextMax characters and the terminator; a longer
  // name is cut.
  std::snprintf(rec.buffer, kMpxTypeTextMax + 1, "%s", name.c_str());
  return kDone;
}

int32_t DoBindText(mpxtextrequest& rec) {
  // A column that allows nulls needs no words in a definition, so its text is a single blank. An
  // unknown code leaves a null pointer and fails below.
  const char* text = rec.code == kMpxTextNull ? " " : rec.code == kMpxTextNotNull ? "NOT NULL"
                     : rec.code == kMpxTextBindMarker ? "?" : nullptr;
  if (!text || !rec.buffer) return kFailed;
  std::snprintf(rec.buffer, kMpxTextRequestMax, "%s", text);
  return kDone;
}

// ---------------------------------------------------------------- the host's type table

int32_t DoTypeConv(DamChannel& ch, mpxalign& rec) {
  if (!rec.row) return kFailed;
  // Without a logon the list is not loaded, and the answers below follow whatever the connection
  // already holds.
  if (loggedOn(ch) && ensureStmt(ch) && !ch.conn->typesloaded) LoadSrvTypes(ch);
  const DamConnection& c = *ch.conn;
  sqltyperow& row = *rec.row;
  // Gives the row another bind kind and marks it for conversion. A row that is not touched keeps
  // the host's own choice.
  auto change = [&row](int16_t kind) {
    row.ctype = static_cast<uint8_t>(kind);
    row.needsconv = 1;
  };
  auto has = [&c](SQLSMALLINT t) { return hasType(c, t); };
  const bool numbers = has(SQL_INTEGER) || has(SQL_NUMERIC) || has(SQL_DECIMAL);
  switch (row.type) {
    case kFieldCharacter: case kFieldPicture: case kFieldBinary: case kFieldList: case kFieldRow:
      row.threshold = row.chunk = kPieceBuffer;
      row.needsconv = 1;
      break;
    case kFieldBoolean:
      // A driver with a bit type needs no change, nor does the small-integer kind, for which
      // planBind sends a bit as SMALLINT. Otherwise the chain goes from the smallest substitute to
      // the largest.
      if (has(SQL_BIT) || c.driverkind == kKindSmallInts) break;
      if (has(SQL_TINYINT)) change(kBindTiny);
      else if (has(SQL_SMALLINT)) change(kBindShort);
      else if (numbers) change(kBindLong);
      else if (has(SQL_VARCHAR)) change(kBindChar);
      else if (has(SQL_DOUBLE)) change(kBindFloat);
      break;
    case kFieldDate:
      // With no types known, a missing date type proves nothing, so the row stays as it is.
      if (c.types.empty()) break;
      switch (row.subtype % 8) {
        case 0: case 1: case 2:
          // A date without a type of its own goes as a timestamp if the driver has that, and
          // otherwise as text.
          if (!has(SQL_DATE)) change(has(SQL_TIMESTAMP) ? kBindDateTime : kBindChar);
          break;
        case 3: case 4: case 5:
          if (!has(SQL_TIMESTAMP)) change(kBindChar);
          break;
        case 6:
          if (!has(SQL_TIME)) change(has(SQL_TIMESTAMP) ? kBindDateTime : kBindChar);
          break;
        default: change(kBindChar); break;
      }
      break;
    case kFieldNumber:
      if (row.ctype == kBindExtended) change(kBindDouble);
      break;
    case kFieldInteger:
      if (row.ctype != kBindTiny) break;
      if (const srvtype* tiny = firstType(c, SQL_TINYINT)) {
        // Only an unsigned tiny type calls for the wider short; a signed one matches the host's
        // kind and nothing changes.
        if (tiny->isunsigned) change(kBindShort);
      } else if (has(SQL_SMALLINT)) {
        change(kBindShort);
      } else if (numbers) {
        change(kBindLong);
      } else {
        // No integer type is listed at all: the kind stays tiny, but the value is still marked for
        // conversion.
        row.needsconv = 1;
      }
      break;
    default: break;
  }
  return kDone;
}

}  // namespace odbcclassic
