// The JDBC module's session: Java calls with their argument lists and row
// blocks, logon and logoff through the session's Java object, the driver's
// type map and the matching of program data types to it, transactions,
// the session's own properties and method, and the module's entry.

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "dams/jdbc/jdbcdam.h"

namespace {

// These two ids tie the module together: kSessionObject and kStatementObject head kTables and
// JDBCObjects, and dGetStatementId answers the second.
constexpr int32_t kSessionObject = 15, kStatementObject = 16;
// This is both the row count asked of each jdbcFetch and the end test in loadJDBCTypes, where a
// block with any other number of rows ends the loading.
constexpr int32_t kTypeBlockRows = 17;
// The most that sized puts in place of a requested length of 0.
constexpr int32_t kMaxMatchedLength = 15;
constexpr int32_t kMaxDriverName = 255;

// Property and method ids of the session's own.
enum : int32_t {
  kPropDbmsName = 2500, kPropDbmsVersion = 2501, kPropDriverName = 2502, kPropDriverVersion = 2503,
  kPropLoginTimeout = 2510, kPropQueryTimeout = 2511, kPropExtra = 2515, kMethodSetDriver = 2300,
};
// String resources.
enum : int32_t { kResBindMarker = 2130, kResApiVersion = 2171 };

constexpr const char* kJavaClass = "jdbcdam.JdbcDamObj";
constexpr const char* kArchive = "/xcomp/jdbcdam.jar";

// The columns of the driver's type information rows.
enum : int16_t { kTypeName = 1, kTypeCode = 2, kTypePrecision = 3, kTypeCreateParams = 6, kTypeUnsigned = 10 };

const ECOobject JDBCObjects[] = {{kSessionObject, 2000, 0, 0}, {kStatementObject, 2001, 0, 0}};

// The search is case-sensitive, so a type named "clob" in small letters does not match "CLOB". It
// works on the counted length and needs no terminating zero.
bool contains(const strxxx& text, const char* part) {
  const std::string_view t(reinterpret_cast<const char*>(text.chars()), text.len());
  return t.find(part) != std::string_view::npos;
}

}  // namespace

// True for the character and binary codes listed; large object codes such as kJdbcClob and
// kJdbcBlob, and kJdbcOther, answer false.
bool jdbcNeedsLength(int32_t t) {
  return t == kJdbcLongVarBinary || t == kJdbcVarBinary || t == kJdbcBinary || t == kJdbcLongVarChar ||
         t == kJdbcChar || t == kJdbcVarChar;
}

// ---------------------------------------------------------------- Java calls

jdbcargs::jdbcargs() : mList(new EXTqlist(kListStandard)) {
  // Each argument is one row: the value in column 1 and the name of its Java-side type in column
  // 2. The columns have no fixed type, since the values differ from row to row.
  mList->addCol(kExtTypeNone, 255, 0, nullptr);
  mList->addCol(kExtTypeNone, 255, 0, nullptr);
  mHolder.setList(mList, 1);
}

// With mAt above 0 the arguments go in from that row on, and mAt moves past each one so that
// several calls keep their order: with mAt 2, an argument placed in row 2 makes the next ask for
// row 3. With mAt 0 or less the insert is asked at 0 and mAt stays as it is.
void jdbcargs::add(EXTfldval& v, const char* typeName) {
  const int32_t row = mList->insertRow(mAt > 0 ? mAt : 0);
  if (row <= 0) return;
  if (mAt > 0) mAt = row + 1;
  mList->putColVal(row, 1, v);
  EXTfldval t;
  t.setChar(str255(typeName));
  mList->putColVal(row, 2, t);
}

jdbcargs& jdbcargs::text(const strxxx& s) {
  EXTfldval v;
  v.setChar(s);
  add(v, "CSTRING");
  return *this;
}

jdbcargs& jdbcargs::text(const uint8_t* s, int32_t length) {
  EXTfldval v;
  // The cast only satisfies setChar's parameter type. The length is passed along, so the text
  // needs no terminating zero.
  v.setChar(const_cast<uint8_t*>(s), length);
  add(v, "CSTRING");
  return *this;
}

jdbcargs& jdbcargs::integer(int32_t n) {
  EXTfldval v;
  v.setLong(n);
  add(v, "INTEGER");
  return *this;
}

jdbcargs& jdbcargs::boolean(bool b) {
  EXTfldval v;
  // The library's booleans are 1 for false and 2 for true, which is why replies are compared with
  // 2 throughout.
  v.setBool(b ? 2 : 1);
  add(v, "BOOLEAN");
  return *this;
}

// For values whose type name the caller picks; the other adders each fix the name themselves.
jdbcargs& jdbcargs::value(EXTfldval& v, const char* typeName) {
  add(v, typeName);
  return *this;
}


// ---------------------------------------------------------------- row blocks

namespace {

// The kinds of a block's columns and values, and the kinds of its dates.
enum : uint8_t {
  // Each letter is the byte that stands in the block itself, so both sides of the Java call must
  // agree on it. kBlockNull is accepted only for a value inside a mixed column, and kBlockObjects
  // only for a whole column, which then has no further bytes in the block.
  kBlockBoolean = 'B', kBlockInt = 'I', kBlockLong = 'J', kBlockDouble = 'D', kBlockDate = 'T', kBlockText = 'S',
  kBlockBytes = 'Y', kBlockMixed = 'V', kBlockNull = 'N', kBlockObjects = 'W',
};
// Any other date kind is treated as a date and time.
enum : uint8_t { kBlockDateOnly = 1, kBlockTimeOnly = 2 };
constexpr size_t kBlockHeader = 8;     // the row count and the column count
constexpr size_t kDateBytes = 11;      // year (2), five parts (1 each), nanoseconds (4)
// Turns nanoseconds into hundredths of a second: 250000000 / 10000000 gives 25.
constexpr int32_t kNanosPerHundredth = 10000000;
// Date subtypes of the values made: a date, a time, a date and time.
constexpr int16_t kSubDate = 1, kSubTime = 6, kSubDateTime = 4;

// The bytes of a value of a fixed size (0 for a value of varying size or
// an unknown kind).
size_t fixedSize(uint8_t kind) {
  // The 0 doubles as a signal: readColumn and cell take it to mean that a column is not an array
  // of equal-width values and must be read another way.
  switch (kind) {
    case kBlockBoolean: return 1;
    case kBlockInt: return 4;
    case kBlockLong:
    case kBlockDouble: return 8;
    case kBlockDate: return kDateBytes;
    default: return 0;
  }
}

uint64_t littleEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Goes from the highest byte down, so the result does not depend on the machine's byte order:
  // the bytes 0x01 0x02 give 0x0201, or 513.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The value of kind at p (length bytes for text and binary) into out.
void setValue(uint8_t kind, uint8_t dateKind, const uint8_t* p, uint32_t length, EXTfldval& out) {
  switch (kind) {
    case kBlockBoolean: out.setBool(p[0] ? 2 : 1); break;
    case kBlockInt: out.setLong(jdbcInt32(p)); break;
    case kBlockLong: {
      const auto x = static_cast<int64_t>(littleEndian(p, 8));
      // A 64-bit value becomes an integer when it fits 32 bits and a number without decimals
      // otherwise, so one column can give both: 7 is an integer, 5000000000 a number. As a double
      // it is exact only up to 2^53.
      if (x >= INT32_MIN && x <= INT32_MAX) out.setLong(static_cast<int32_t>(x));
      else out.setNum(static_cast<double>(x), 0);
      break;
    }
    case kBlockDouble: {
      const uint64_t bits = littleEndian(p, 8);
      double x;
      // The bits are copied, not converted: the eight bytes already are the double's
      // representation.
      std::memcpy(&x, &bits, sizeof x);
      out.setNum(x, kFloatingDecimals);
      break;
    }
    case kBlockDate: {
      datestamptype d;
      d.year = static_cast<int16_t>(littleEndian(p, 2));
      d.month = static_cast<int8_t>(p[2]);
      d.day = static_cast<int8_t>(p[3]);
      d.hour = static_cast<int8_t>(p[4]);
      d.minute = static_cast<int8_t>(p[5]);
      d.second = static_cast<int8_t>(p[6]);
      // The nanoseconds start at offset 7, after the two-byte year and five single bytes. Anything
      // below a hundredth is cut off, not rounded.
      d.hundredths = static_cast<int8_t>(jdbcInt32(p + 7) / kNanosPerHundredth);
      // A time alone has no date part and a date alone no time part. Hundredths are kept only for
      // a full date and time, so a time alone stops at seconds.
      d.hasdate = dateKind != kBlockTimeOnly;
      d.hastime = d.hasseconds = dateKind != kBlockDateOnly;
      d.hashundredths = dateKind != kBlockDateOnly && dateKind != kBlockTimeOnly;
      out.setDate(d, dateKind == kBlockDateOnly ? kSubDate : dateKind == kBlockTimeOnly ? kSubTime : kSubDateTime);
      break;
    }
    case kBlockText: out.setChar(const_cast<uint8_t*>(p), static_cast<int32_t>(length)); break;
    case kBlockBytes: out.setBinary(kExtTypeBinary, const_cast<uint8_t*>(p), static_cast<int32_t>(length), 0); break;
    // Covers kBlockNull in mixed columns, as well as any kind not listed above.
    default: out.setNull(kExtTypeNone, 0); break;
  }
}

}  // namespace

// Reads four bytes as a signed number; it serves for the block's counts and lengths, integer cells
// and nanoseconds alike.
int32_t jdbcInt32(const uint8_t* p) { return static_cast<int32_t>(static_cast<uint32_t>(littleEndian(p, 4))); }

bool jdbcblock::take(EXTfldval& reply) {
  // Whatever the block held before goes first, so pointers into it, such as those rawColumn gave
  // out, end here.
  release();
  // The block takes the reply's value over rather than copying it.
  mValue.setFldVal(reply.getFldVal());
  // Ownership moves along with the value: the reply is left with neither, so only the block
  // answers for it from here on.
  mValue.setOwns(reply.owns());
  reply.setOwns(0);
  reply.setFldVal(nullptr);
  // A reply of the block alone is the block; otherwise the block is the
  // first value of the reply's list.
  EXTqlist* outer = mValue.isList() ? mValue.getList(0) : nullptr;
  int32_t replyType = kExtTypeNone;
  mValue.getType(replyType);
  if (!outer && replyType != kExtTypeBinary) return false;
  if (outer && outer->rowCnt() < 1) {
    delete outer;
    return false;
  }
  // The bytes are read where the block's own value holds them. (A cell
  // lent in place would not do: the list's next read moves its buffer.)
  EXTfldval& block = outer ? mBlockValue : mValue;
  // mBlockValue is a member rather than a local because mBytes may point into it for as long as
  // the block is in use.
  if (outer) outer->getColVal(1, 1, block);
  int32_t type = kExtTypeNone;
  block.getType(type);
  const int32_t size = type == kExtTypeBinary ? block.getBinLen() : 0;
  // Both counts are read from the header, so a shorter value can't be a block. A value that is not
  // binary gets size 0 and fails here too.
  bool ok = size >= static_cast<int32_t>(kBlockHeader);
  if (ok) {
    int32_t lent = 0;
    const uint8_t* p = block.getBinaryPtr(lent);
    if (p && lent == size) {
      // Normally the bytes are used where they lie. Only when the pointer is missing or covers a
      // different length are they copied to mCopy, and that copy must then be complete.
      mBytes = {p, static_cast<size_t>(size)};
    } else {
      mCopy.resize(static_cast<size_t>(size));
      int32_t got = 0;
      block.getBinary(size, mCopy.data(), got);
      ok = got == size;
      mBytes = mCopy;
    }
  }
  const int32_t rows = ok ? jdbcInt32(mBytes.data()) : 0, cols = ok ? jdbcInt32(mBytes.data() + 4) : 0;
  // Columns are addressed with int16_t numbers, hence the upper limit on cols.
  ok = ok && rows >= 0 && cols >= 0 && cols <= INT16_MAX;
  if (ok) {
    mRows = rows;
    mColumns.resize(static_cast<size_t>(cols));
  }
  // The columns follow the header one after another with no directory, so each call of readColumn
  // must leave at on the first byte of the next column. A block with one integer column and 2 rows
  // takes 8 + 1 + 2 + 8 = 19 bytes.
  size_t at = kBlockHeader;
  // Row 1 of the reply's list is the block; the lists of object columns follow from row 2 in the
  // order of those columns.
  int32_t nextList = 2;
  for (size_t k = 0; ok && k < mColumns.size(); ++k) {
    column& c = mColumns[k];
    ok = readColumn(at, c);
    if (ok && c.kind == kBlockObjects) {
      // The column's values are the reply's next list.
      auto held = std::make_unique<EXTfldval>();
      if (outer && nextList <= outer->rowCnt()) outer->getColVal(nextList++, 1, *held);
      c.objects = held->isList() ? held->getList(0) : nullptr;
      // The value that holds the list is kept beside it until release, whether or not a list was
      // found in it.
      mObjectValues.push_back(std::move(held));
      // cell reads this list by the block's row number, so it must have at least as many rows as
      // the block.
      ok = c.objects && c.objects->rowCnt() >= mRows;
    }
  }
  // The outer list can go only now, since the loop above still read object columns from it.
  delete outer;
  // A block is taken whole or not at all: after a failure it has no rows and no columns.
  if (!ok) release();
  return ok;
}

// Where column c's parts lie, from at on; false when the bytes end early.
bool jdbcblock::readColumn(size_t& at, column& c) {
  const size_t end = mBytes.size(), rows = static_cast<size_t>(mRows);
  // Compares with the bytes left instead of adding n to at, so a huge n can't wrap round. It
  // relies on at never passing end.
  auto need = [&](size_t n) { return n <= end - at; };
  if (!need(1)) return false;
  c.kind = mBytes[at++];
  // No null bytes and no values follow for this kind; take fetches them from the reply's list.
  if (c.kind == kBlockObjects) return true;
  if (c.kind == kBlockDate) {
    if (!need(1)) return false;
    c.dateKind = mBytes[at++];
  }
  // All other kinds carry one null byte per row ahead of the values. In a mixed column the kind
  // byte of each value says so itself.
  if (c.kind != kBlockMixed) {
    if (!need(rows)) return false;
    c.nulls = at;
    at += rows;
  }
  if (const size_t width = fixedSize(c.kind)) {
    // Dividing the room left, rather than multiplying rows by width, keeps a large row count from
    // overflowing the test.
    if (rows > (end - at) / width) return false;
    c.values = at;
    at += rows * width;
    return true;
  }
  if (c.kind == kBlockText || c.kind == kBlockBytes) {
    if (rows > (end - at) / 4) return false;
    // The lengths of all rows come first, then the bytes of all values without gaps. For "ab", ""
    // and "cde" the lengths are 2, 0 and 3, the starts 0, 2 and 2, and the total 5.
    c.lengths.resize(rows);
    c.starts.resize(rows);
    size_t total = 0;
    for (size_t r = 0; r < rows; ++r) {
      c.starts[r] = static_cast<uint32_t>(total);
      c.lengths[r] = static_cast<uint32_t>(jdbcInt32(&mBytes[at + r * 4]));
      total += c.lengths[r];
    }
    at += rows * 4;
    if (!need(total)) return false;
    c.values = at;
    at += total;
    return true;
  }
  // A kind not known here fails the whole block, because its size can't be told and the next
  // column could not be found.
  if (c.kind != kBlockMixed) return false;
  // Each value with its kind first.
  c.values = at;
  c.starts.resize(rows);
  c.lengths.assign(rows, 0);
  for (size_t r = 0; r < rows; ++r) {
    if (!need(1)) return false;
    // Values in a mixed column differ in size, so the start of each is noted once here and cell
    // can go straight to any row.
    c.starts[r] = static_cast<uint32_t>(at - c.values);
    const uint8_t kind = mBytes[at++];
    // The size after the kind byte. A date also has its date kind, making 1 + 11; a text of 2
    // bytes has a four-byte length, making 4 + 2; a null has nothing.
    size_t n = kind == kBlockNull ? 0 : kind == kBlockDate ? 1 + kDateBytes : fixedSize(kind);
    if (kind == kBlockText || kind == kBlockBytes) {
      if (!need(4)) return false;
      c.lengths[r] = static_cast<uint32_t>(jdbcInt32(&mBytes[at]));
      n = 4 + c.lengths[r];
    } else if (n == 0 && kind != kBlockNull) {
      return false;
    }
    if (!need(n)) return false;
    at += n;
  }
  return true;
}

void jdbcblock::release() {
  // The lists taken out with getList belong to the block and are deleted here, before the values
  // they came from are cleared.
  for (column& c : mColumns) delete c.objects;
  mColumns.clear();
  mObjectValues.clear();
  // mBytes is only a view, so it is emptied together with the values it may point into.
  mBytes = {};
  mRows = 0;
  mValue.setNull(kExtTypeNone, 0);
  mBlockValue.setNull(kExtTypeNone, 0);
}

bool jdbcblock::cell(int16_t col, int32_t row, EXTfldval& out) const {
  // Columns and rows count from 1 here and from 0 in the arrays below. A position outside the
  // block returns false and leaves out untouched.
  if (col < 1 || col > columns() || row < 1 || row > mRows) return false;
  const column& c = mColumns[static_cast<size_t>(col - 1)];
  const auto r = static_cast<size_t>(row - 1);
  const uint8_t* values = mBytes.data() + c.values;
  // The object list has its own rows, so the row number goes to it unreduced.
  if (c.kind == kBlockObjects) return c.objects->getColVal(row, 1, out);
  if (c.kind == kBlockMixed) {
    const uint8_t* p = values + c.starts[r];
    const uint8_t kind = p[0];
    // Skips what readColumn stepped over: a date has its kind and date kind in front (2 bytes),
    // text and binary their kind and length (5 bytes), the rest only the kind (1 byte).
    if (kind == kBlockDate) setValue(kind, p[1], p + 2, 0, out);
    else if (kind == kBlockText || kind == kBlockBytes) setValue(kind, 0, p + 5, c.lengths[r], out);
    else setValue(kind, 0, p + 1, 0, out);
  } else if (mBytes[c.nulls + r]) {
    // A null in a fixed-width column still fills its place among the values, which is why the
    // branch below can multiply the row by the width.
    out.setNull(kExtTypeNone, 0);
  } else if (const size_t width = fixedSize(c.kind)) {
    setValue(c.kind, c.dateKind, values + r * width, 0, out);
  } else {
    setValue(c.kind, 0, values + c.starts[r], c.lengths[r], out);
  }
  return true;
}

// Lends a column in place, from row first on, instead of making a value per cell. The pointers
// reach into the block and hold only until its next take or release. Only integer, double and text
// columns qualify; for others it returns false and the caller has cell to turn to.
bool jdbcblock::rawColumn(int16_t col, int32_t first, EXTlistColumn& out, int32_t& type, int16_t& subtype) const {
  if (col < 1 || col > columns() || first < 1 || first > mRows) return false;
  const column& c = mColumns[static_cast<size_t>(col - 1)];
  const auto r = static_cast<size_t>(first - 1);
  const uint8_t* values = mBytes.data() + c.values;
  out = EXTlistColumn{};
  // Moved on to the first row wanted, so the reader counts from 0 at that row.
  out.nulls = mBytes.data() + c.nulls + r;
  switch (c.kind) {
    case kBlockInt:
      out.kind = EXTlistColumn::kInt;
      out.values = values + r * fixedSize(c.kind);
      break;
    case kBlockDouble:
      out.kind = EXTlistColumn::kNumber;
      out.values = values + r * fixedSize(c.kind);
      break;
    case kBlockText:
      out.kind = EXTlistColumn::kText;
      // The text base is not moved, unlike starts and lengths, because the starts are offsets from
      // the beginning of the column's values.
      out.values = values;
      out.starts = c.starts.data() + r;
      out.lengths = c.lengths.data() + r;
      break;
    default:
      return false;
  }
  // The type the column's values take as cells.
  const uint8_t zeros[8] = {};
  EXTfldval probe;
  // Makes one throwaway value through the same routine as cell, so the type and subtype reported
  // can't drift from what cell gives.
  setValue(c.kind, 0, zeros, 0, probe);
  probe.getType(type, &subtype);
  return true;
}

// ---------------------------------------------------------------- type map

bool JDBCTypeMap::addType(JDBCTypeInfo* t) {
  // One place is used per type code; further records with the same code are handed to the first
  // one's chain. On true the map owns the record and clearTypes deletes it; on false it stays with
  // the caller.
  if (!t) return false;
  for (int32_t i = 0; i < mCount; ++i)
    if (mTypes[i]->getType() == t->getType()) return mTypes[i]->add(t);
  // The limit is on different codes, not on records.
  if (mCount >= kMaxCodes) return false;
  mTypes[mCount++] = t;
  return true;
}

// Returns the head of the code's chain, the first record added for it, or null when the driver
// reported no such code.
JDBCTypeInfo* JDBCTypeMap::getType(int code) const {
  for (int32_t i = 0; i < mCount; ++i)
    if (mTypes[i]->getType() == code) return mTypes[i];
  return nullptr;
}

void JDBCTypeMap::clearTypes() {
  for (int32_t i = 0; i < mCount; ++i) {
    JDBCTypeInfo* t = mTypes[i];
    while (t) {
      // The link must be read before the record that holds it is deleted.
      JDBCTypeInfo* next = t->next();
      delete t;
      t = next;
    }
    mTypes[i] = nullptr;
  }
  mCount = 0;
}

// ---------------------------------------------------------------- session

tqfJDBCDAMObj::tqfJDBCDAMObj(EXTCompInfo* eci) : tqfDAMbaseObj(eci) {}

tqfJDBCDAMObj::~tqfJDBCDAMObj() {
  // Logs off while the Java object is still at hand; the type records are freed after that.
  logoff();
  mTypeMap.clearTypes();
}

int32_t tqfJDBCDAMObj::dGetStatementId() { return kStatementObject; }

bool tqfJDBCDAMObj::dSetBindMarker() {
  str255 marker;
  DAMres(kResBindMarker, marker);
  mBindMarker = marker;
  return true;
}

int32_t jdbcCall(intptr_t session, intptr_t object, const char* method, jdbcargs* args, EXTfldval* reply) {
  // Picks among four forms of the library call, by whether there are arguments and whether a reply
  // is wanted. The callers here treat a negative status as failure.
  str255 name(method);
  if (args) return reply ? JPIcallJavaMethod(session, object, name, args->list(), reply, nullptr, false)
                         : JPIcallJavaMethod(session, object, name, args->list(), false);
  return reply ? JPIcallJavaMethod(session, object, name, reply, nullptr, false)
               : JPIcallJavaMethod(session, object, name, false);
}

int32_t tqfJDBCDAMObj::call(const char* method, jdbcargs* args, EXTfldval* reply) {
  return jdbcCall(mJavaSession, mJavaObject, method, args, reply);
}

// Succeeds only if the status reaches minStatus and the reply is a true boolean. A call that went
// through but answered false therefore counts as a failure.
bool jdbcCallTrue(intptr_t session, intptr_t object, const char* method, jdbcargs* args, int32_t minStatus) {
  EXTfldval reply;
  return jdbcCall(session, object, method, args, &reply) >= minStatus && reply.getBool() == 2;
}

bool tqfJDBCDAMObj::callTrue(const char* method, jdbcargs* args, int32_t minStatus) {
  return jdbcCallTrue(mJavaSession, mJavaObject, method, args, minStatus);
}

bool tqfJDBCDAMObj::driverIs(const char* part) const { return contains(mDriverClass, part); }

// The program's folder as a platform path, and the archive in it.
bool tqfJDBCDAMObj::archivePath(str255& path) {
  EXTfile folder;
  str255 raw;
  // A folder not starting with a slash is taken as a path with colons: "Disk:Programs:" becomes
  // "/Disk/Programs/", loses its last slash and ends as "/Disk/Programs/xcomp/jdbcdam.jar".
  FILEgetZemraFolder(folder.file(), raw);
  std::string p(reinterpret_cast<const char*>(raw.chars()), raw.len());
  if (p.empty() || p[0] != '/') {
    for (char& c : p)
      if (c == ':') c = '/';
    p = "/" + p;
  }
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  p += kArchive;
  // A str255 holds no more than 255 characters. A longer path returns false and leaves path as it
  // was.
  if (p.size() > 255) return false;
  path = str255(p.c_str());
  return true;
}

void tqfJDBCDAMObj::readVersion(const char* method, str255& into) {
  EXTfldval reply;
  // Without a positive status the old text stays.
  if (call(method, nullptr, &reply) > 0) {
    str255 t;
    reply.getChar(t);
    into = t;
  }
}

uint8_t tqfJDBCDAMObj::dLogon(str255& host, str255& user, str255& password) {
  // 1. The archive beside the program.
  str255 archive;
  archivePath(archive);
  // 2. The calling thread's Java session, and the session's object.
  if (!mJavaSession) mJavaSession = JPIgetCurrentJavaSession();
  if (!mJavaObject) {
    str255 cls(kJavaClass);
    mJavaObject = JPIcreateJavaObject(mJavaSession, cls, archive);
  }
  // 3. The connection.
  jdbcargs args;
  // The Java method gets these by position, so the order matters. The driver class must have been
  // set beforehand, through the property or the session's method.
  args.text(mDriverClass).text(host).text(user).text(password).integer(mLoginTimeout);
  if (!callTrue("jdbcConnect", &args, 1)) return 0;
  // 4. What the server and driver are.
  readVersion("jdbcGetDBMSName", mDbmsName);
  readVersion("jdbcGetDBMSVersion", mDbmsVersion);
  readVersion("jdbcGetDriverVersion", mDriverVersion);
  EXTfldval reply;
  // Becomes 0 or 1 once the driver has answered; dLogoff sets it back to -1.
  if (call("jdbcSupportsTransactions", nullptr, &reply) >= 0) mAllowsTransactions = reply.getBool() == 2 ? 1 : 0;
  auto mode = [this](const char* method) {
    EXTfldval r;
    if (call(method, nullptr, &r) <= 0) return 2;
    const int32_t m = r.getLong();
    // Only 0 and 1 are taken over as answered. A failed call, a status of 0 or any other number
    // gives 2.
    return m == 0 || m == 1 ? m : 2;
  };
  mCommitMode = mode("jdbcGetCommitBehaviourMode");
  mRollbackMode = mode("jdbcGetRollbackBehaviourMode");
  call("jdbcGetIdentifierCase", nullptr, &reply);
  // 5. The server's types.
  if (loadJDBCTypes()) return 1;
  // A session without its type map counts as not logged on, so the connection just made is closed
  // again.
  EXTfldval ignored;
  call("jdbcDisconnect", nullptr, &ignored);
  return 0;
}

bool tqfJDBCDAMObj::dLogoff() {
  bool result = true;
  bool committed = true;
  // Outside kTranServer the work still open is committed before the connection closes.
  if (getTranMode() != kTranServer) {
    committed = dCommit();
    result = committed;
  }
  // After a failed commit neither the disconnect nor the disposal takes place: the connection and
  // its Java object stay and the result is false.
  if (committed) {
    result = callTrue("jdbcDisconnect", nullptr);
    // The object goes even if jdbcDisconnect reported failure, and the next logon makes a new one.
    // mJavaSession is kept.
    JPIdisposeJavaObject(mJavaSession, &mJavaObject);
  }
  mDbmsName = str255();
  mDbmsVersion = str255();
  mDriverVersion = str255();
  mAllowsTransactions = -1;
  return result;
}

bool tqfJDBCDAMObj::loadJDBCTypes() {
  // 1.
  mTypeMap.clearTypes();
  // The remembered matches point at records of the map just cleared, so they must be forgotten
  // with it.
  for (JDBCTypeInfo*& m : mMatched) m = nullptr;
  // 2.
  EXTfldval handle;
  // The reply is a handle to a result on the Java side; the fetches and the release below name it
  // by this number.
  if (call("jdbcGetDataTypeMapping", nullptr, &handle) < 0) return false;
  const int32_t id = handle.getLong();
  // 3.
  bool ok = true;
  jdbcblock block;
  for (;;) {
    jdbcargs args;
    args.integer(id).integer(kTypeBlockRows);
    EXTfldval reply;
    // Even an empty last block must arrive as a proper block with a positive status, or the
    // loading fails.
    if (call("jdbcFetch", &args, &reply) <= 0 || !block.take(reply)) {
      ok = false;
      break;
    }
    const int32_t n = block.rows();
    for (int32_t r = 1; r <= n && ok; ++r) {
      JDBCTypeInfo* t = newType(block, r);
      if (!t || !mTypeMap.addType(t)) {
        // A code beyond the map's room is left out; a record not made fails.
        if (!t) ok = false;
        delete t;
      }
    }
    // A short block is the last one. With 40 types the blocks have 17, 17 and 6 rows; with 34 a
    // third, empty block ends the loop.
    if (!ok || n != kTypeBlockRows) break;
  }
  // 4.
  jdbcargs release;
  release.integer(id);
  // The Java result is released after a failed fetch too, and a failed release makes the whole
  // loading fail.
  if (!callTrue("jdbcReleaseStmt", &release, 1)) ok = false;
  // 5.
  block.release();
  return ok;
}

// Turns one row of the driver's type information into a record that the caller owns. Names and
// driver class correct what the driver reports before the record enters the map, because the code
// set here decides which chain it joins.
JDBCTypeInfo* tqfJDBCDAMObj::newType(const jdbcblock& block, int32_t row) {
  auto* t = new (std::nothrow) JDBCTypeInfo();
  if (!t) return nullptr;
  EXTfldval v;
  str255 name;
  block.cell(kTypeName, row, v);
  v.getChar(name);
  t->setName(name);
  block.cell(kTypeCode, row, v);
  int16_t code = static_cast<int16_t>(v.getLong());
  // Some drivers report large objects under the general code; the name then tells which they are,
  // so that matching can find them under kJdbcClob or kJdbcBlob.
  if (code == kJdbcOther && contains(name, "CLOB")) code = kJdbcClob;
  if (code == kJdbcOther && contains(name, "BLOB")) code = kJdbcBlob;
  const bool mysql = driverIs("mysql");
  // MySQL's ENUM and SET take a list of values, not a length, so they are kept out of the
  // character chains that matching searches.
  if ((contains(name, "ENUM") || contains(name, "SET")) && mysql) code = kJdbcOther;
  t->setType(code); 
  block.cell(kTypePrecision, row, v);
  t->setPrecision(v.getLong());
  block.cell(kTypeCreateParams, row, v);
  str255 params;
  v.getChar(params);
  uint8_t create = params.empty() ? 0 : 1;
  // For MySQL's integer types the parameter is only a display width. Without the flag dColtext
  // writes the bare name, "INT" and not "INT(10)".
  if (create && mysql &&
      (code == kJdbcTinyint || code == kJdbcSmallint || code == kJdbcInteger || code == kJdbcBigint))
    create = 0;
  // For these drivers VARCHAR gets its length in parentheses whatever they report about
  // parameters.
  if (code == kJdbcVarChar && (driverIs("OracleDriver") || driverIs("SybaseDriver") || driverIs("SybDriver")))
    create = 1;
  t->setCreateParams(create);
  block.cell(kTypeUnsigned, row, v);
  // A driver that leaves this column null or empty gives a third state, which matchJDBCType does
  // not count as unsigned.
  t->setUnsigned(v.isNull() || v.isEmpty() ? kJdbcSignUnknown : v.getBool() == 2 ? kJdbcUnsigned : kJdbcSigned);
  return t;
}

eJDBCDecisionType tqfJDBCDAMObj::getIdealType(int32_t type, int16_t subtype, int32_t length, int32_t& outLength,
                                              int16_t& outScale) const {
  outLength = 0;
  outScale = 0;
  switch (type) {
    case kExtTypeCharacter: outLength = length; return kDecideCharacter;
    case kExtTypeBoolean: outLength = 1; return kDecideBoolean;
    case kExtTypeDate:
      // The lengths are those of the written forms: yyyy-mm-dd has 10 characters, hh:mm:ss has 8,
      // and both with a space and three decimals have 10 + 1 + 8 + 1 + 3 = 23.
      if (subtype >= 0 && subtype <= 2) return outLength = 10, kDecideDate;
      if (subtype == 6) return outLength = 8, kDecideTime;
      outLength = 23;
      outScale = 3;
      return kDecideDateTime;
    case kHostTypeSequence:
    case kExtTypeInteger:
      // Bit 0x20 marks the short form, which needs 3 digits at most; other integers get 10, enough
      // for 2147483647.
      if (subtype & 0x20) return outLength = 3, kDecideShortInt;
      return outLength = 10, kDecideInteger;
    case kExtTypeNumber:
      // The low five bits are the decimals and bit 0x20 again the short form. Subtype 2 gives
      // length 15 and scale 2 as kDecideNumber, 34 (0x22) gives length 9 and scale 2, and 24 is
      // above 14 and gives kDecideFloat.
      outScale = static_cast<int16_t>(subtype & 0x1f);
      if (subtype & 0x20) return outLength = 9, kDecideNumber;
      outLength = 15;
      return static_cast<uint16_t>(subtype) > 14 ? kDecideFloat : kDecideNumber;
    default:
      outLength = length;
      return type >= kExtTypePicture && type <= kExtTypeObject ? kDecideBinary : kDecideOther;
  }
}

// The first record of code's chain that fits length and scale (only the
// head with headOnly); a fitting record's precision fills a length of 0.
// Drivers may leave the precision unknown (0) of types without a limit of
// their own: PostgreSQL's reports 0 for its approximate numbers and for
// text and bytea. Such a type holds any number, text or binary the
// program has; one whose limit is known and fits comes first.
JDBCTypeInfo* tqfJDBCDAMObj::sized(int16_t code, int32_t& length, int16_t scale, bool headOnly) {
  const bool mayBeUnbounded = code == kJdbcFloat || code == kJdbcReal || code == kJdbcDouble || code == kJdbcChar ||
                              code == kJdbcVarChar || code == kJdbcLongVarChar || code == kJdbcClob ||
                              code == kJdbcBinary || code == kJdbcVarBinary || code == kJdbcLongVarBinary ||
                              code == kJdbcBlob || code == kJdbcOther;
  JDBCTypeInfo* unbounded = nullptr;
  for (JDBCTypeInfo* t = mTypeMap.getType(code); t; t = headOnly ? nullptr : t->next()) {
    // A type that takes no parameters can't carry a scale, so it is considered only once a
    // candidate step has set scale to -1.
    if (!(t->getCreateParams() == 1 || scale < 0)) continue;
    if (t->getPrecision() < length) {
      if (mayBeUnbounded && t->getPrecision() == 0 && !unbounded) unbounded = t;
      continue;
    }
    // With length 0 a precision of 38 gives 15 and one of 10 gives 10. length is the caller's
    // variable, so the value also counts for what follows, such as the text dColtext writes.
    if (t->getPrecision() >= 0 && length == 0) length = std::min(t->getPrecision(), kMaxMatchedLength);
    return t;
  }
  return unbounded;
}

JDBCTypeInfo* tqfJDBCDAMObj::matchJDBCType(int32_t decision, int32_t& length, int16_t& scale) {
  // The decision is used as an index into kCandidates and mMatched, so their entries must stand in
  // the order of the decision values.
  if (decision < 0 || decision >= kDecisions) return nullptr;
  // One step of a candidate list: a code alone, a sized code, or a change
  // of the requested length or scale.
  struct step {
    // head takes the first record of a code without looking at length or scale; fit searches the
    // code's chain; fitHead tests only its first record; unsignedHead takes the first record only
    // if it is unsigned. The two set steps find nothing and change what later steps ask for.
    enum kind : uint8_t { head, fit, fitHead, unsignedHead, setScale, setLength } what;
    int16_t code;
  };
  using S = step;
  static const std::vector<step> kCandidates[kDecisions] = {
      {{S::head, kJdbcBit}, {S::head, kJdbcTinyint}, {S::head, kJdbcSmallint}, {S::fit, kJdbcNumeric},
       {S::fit, kJdbcDecimal}, {S::setScale, 0}, {S::setLength, 0}, {S::fit, kJdbcChar}, {S::fit, kJdbcVarChar},
       {S::fit, kJdbcFloat}},
      {{S::setScale, 0}, {S::fit, kJdbcChar}, {S::fit, kJdbcVarChar}, {S::fit, kJdbcLongVarChar}},
      {{S::setScale, 0}, {S::fit, kJdbcVarChar}, {S::fit, kJdbcChar}, {S::fit, kJdbcLongVarChar},
       {S::fit, kJdbcClob}, {S::fitHead, kJdbcOther}},
      {{S::unsignedHead, kJdbcTinyint}, {S::head, kJdbcSmallint}, {S::head, kJdbcInteger}, {S::fit, kJdbcNumeric},
       {S::fit, kJdbcDecimal}, {S::setScale, 0}, {S::fit, kJdbcFloat}, {S::fit, kJdbcDouble}},
      {{S::head, kJdbcInteger}, {S::fit, kJdbcNumeric}, {S::fit, kJdbcDecimal}, {S::setScale, 0},
       {S::fit, kJdbcFloat}, {S::fit, kJdbcDouble}},
      {{S::setScale, 1}, {S::fit, kJdbcFloat}, {S::fit, kJdbcDouble}},
      {{S::setScale, 1}, {S::fit, kJdbcFloat}, {S::fit, kJdbcDouble}},
      {{S::setScale, 0}, {S::fit, kJdbcVarBinary}, {S::fit, kJdbcBinary}, {S::fit, kJdbcLongVarBinary},
       {S::fit, kJdbcBlob}, {S::fitHead, kJdbcOther}},
      {{S::head, kJdbcDate}, {S::head, kJdbcTimestamp}},
      {{S::head, kJdbcTime}, {S::head, kJdbcTimestamp}},
      {{S::head, kJdbcTimestamp}},
  };
  // The decisions left out depend on the length asked for: a type that fits 20 characters may not
  // fit 2000, so they are matched anew each time.
  const bool remember = decision != kDecideOther && decision != kDecideCharacter && decision != kDecideBinary;
  JDBCTypeInfo* found = nullptr;
  for (const step& s : kCandidates[decision]) {
    switch (s.what) {
      case S::setScale:
        // Code 1 marks the number decisions, whose scale stays for mysql.
        if (s.code == 0 || !driverIs("mysql")) scale = -1;
        continue;
      // The step's code is not used here; the length asked for becomes 1.
      case S::setLength: length = 1; continue;
      case S::head: found = mTypeMap.getType(s.code); break;
      case S::unsignedHead: {
        JDBCTypeInfo* t = mTypeMap.getType(s.code);
        // A signed one-byte integer ends at 127 and can't hold every three-digit value, so without
        // a clear unsigned mark the walk goes on to the next candidate.
        found = t && t->getUnsigned() == kJdbcUnsigned ? t : nullptr;
        break;
      }
      case S::fit: found = sized(s.code, length, scale); break;
      case S::fitHead: found = sized(s.code, length, scale, true); break;
    }
    if (found) break;
  }
  // 1. A remembered match answers at once, the length and scale changed as
  // the candidates changed them (the walk above did the same).
  if (remember) {
    if (mMatched[decision]) return mMatched[decision];
    mMatched[decision] = found;
  }
  return found;
}

// Appends the column type to what text already holds, so a caller can build up a column
// definition. When no type matches, it returns false and text is unchanged.
bool tqfJDBCDAMObj::dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) {
  int32_t len = 0;
  int16_t scale = 0;
  const eJDBCDecisionType d = getIdealType(type, subtype, length, len, scale);
  JDBCTypeInfo* t = matchJDBCType(d, len, scale);
  if (!t) return false;
  str255 name;
  t->getName(name);
  std::string out(reinterpret_cast<const char*>(text.chars()), text.len());
  out.append(reinterpret_cast<const char*>(name.chars()), name.len());
  // len and scale are as the matching left them. A VARCHAR of 40 gives "VARCHAR(40)", since its
  // scale is -1, while a NUMERIC chosen for length 10 and scale 0 gives "NUMERIC(10,0)".
  if (t->getCreateParams() == 1) {
    out += "(" + std::to_string(len);
    if (scale != -1) out += "," + std::to_string(scale);
    out += ")";
  }
  text = str255(out.c_str());
  return true;
}

bool tqfJDBCDAMObj::dSetTranMode(eTranMode mode) {
  // A mode other than these three is accepted without a call to Java.
  if (mode != kTranAutomatic && mode != kTranManual && mode != kTranServer) return true;
  jdbcargs args;
  // Only kTranServer sends true; automatic and manual mode both send false, and commits then come
  // through dCommit.
  args.boolean(mode == kTranServer);
  return callTrue("jdbcSetCommitMode", &args);
}

bool tqfJDBCDAMObj::dCommit() {
  // When mFolded says that a commit has already been made or tried, its outcome is the answer and
  // no second call is made. The exchange resets it, so it answers for one commit only.
  const foldedcommit folded = std::exchange(mFolded, foldedcommit::none);
  if (folded != foldedcommit::none) return folded == foldedcommit::committed;
  return callTrue("jdbcCommit", nullptr);
}
bool tqfJDBCDAMObj::dRollback() {
  // An outcome noted earlier must not answer for a commit that comes after this rollback.
  mFolded = foldedcommit::none;
  return callTrue("jdbcRollback", nullptr);
}

void tqfJDBCDAMObj::dClearNativeError() {
  // Before the first logon, or after a logoff, there may be no Java object to ask.
  if (mJavaSession > 0 && mJavaObject > 0) call("jdbcClearErrors", nullptr, nullptr);
}

// Works on the session and object passed in, not on members. Returns 1 only when both calls
// succeed; if just the text fails, code has already been set.
int32_t tqfJDBCDAMObj::nativeError(intptr_t session, intptr_t object, int32_t& code, EXTfldval& text) {
  EXTfldval reply;
  if (jdbcCall(session, object, "jdbcGetErrorCode", nullptr, &reply) < 0) return 0;
  code = reply.getLong();
  EXTfldval t;
  if (jdbcCall(session, object, "jdbcGetErrorText", nullptr, &t) < 0) return 0;
  text = t;
  return 1;
}

int32_t tqfJDBCDAMObj::dGetNativeError(int32_t& code, EXTfldval& text) {
  return nativeError(mJavaSession, mJavaObject, code, text);
}

tqfDAMStatementObj* tqfJDBCDAMObj::dNewStatement() {
  // Returns null when memory runs out. The statement gets the session's own Java pair, so it works
  // on the same connection.
  return new (std::nothrow) tqfJDBCStatementObj(mJavaSession, mJavaObject);
}

bool tqfJDBCDAMObj::dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returnsValue) {
  returnsValue = 0;
  // False means that the method is not this one.
  if (DAMcalledId(eci) != kMethodSetDriver) return false;
  // Without a parameter the driver class stays as it was, and the method still answers 1. The name
  // takes effect at the next logon, when it is passed to jdbcConnect.
  if (tag_EXTParamInfo* p = DAMparam(eci, 1)) {
    str255 name;
    EXTfldval(p->value).getChar(name);
    if (name.len() > kMaxDriverName) name.setLength(kMaxDriverName);
    mDriverClass = name;
  }
  result.setLong(1);
  returnsValue = 1;
  return true;
}

bool tqfJDBCDAMObj::dPropertyCanAssign(uint32_t id, uintptr_t, EXTCompInfo*) {
  // The server's name and version and the driver's version are read at logon and can't be
  // assigned.
  return id == kPropDriverName || id == kPropLoginTimeout || id == kPropQueryTimeout || id == kPropExtra;
}

bool tqfJDBCDAMObj::dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return false;
  EXTfldval v(p->value);
  switch (id) {
    case kPropDriverName: {
      str255 name;
      v.getChar(name);
      mDriverClass = name;
      return true;
    }
    case kPropLoginTimeout:
    case kPropQueryTimeout: {
      const int32_t n = v.getLong();
      // A negative timeout is refused and the old one stays; 0 is accepted.
      if (n < 0) return false;
      (id == kPropLoginTimeout ? mLoginTimeout : mQueryTimeout) = n;
      return true;
    }
    case kPropExtra: mExtra = v; return true;
    default: return false;
  }
}

bool tqfJDBCDAMObj::dGetProperty(uint32_t id, uintptr_t, EXTCompInfo*, EXTfldval& value) {
  switch (id) {
    case kPropDbmsName: value.setChar(mDbmsName); return true;
    case kPropDbmsVersion: value.setChar(mDbmsVersion); return true;
    case kPropDriverName: value.setChar(mDriverClass); return true;
    case kPropDriverVersion: value.setChar(mDriverVersion); return true;
    case kPropLoginTimeout: value.setLong(mLoginTimeout); return true;
    case kPropQueryTimeout: value.setLong(mQueryTimeout); return true;
    case kPropExtra: value = mExtra; return true;
    default: return false;
  }
}

bool tqfJDBCDAMObj::dGetVersion(str255& text) {
  // Joins the two with a space even when both are empty, as they are before a logon and after a
  // logoff.
  std::string v(reinterpret_cast<const char*>(mDbmsName.chars()), mDbmsName.len());
  v += " ";
  v.append(reinterpret_cast<const char*>(mDbmsVersion.chars()), mDbmsVersion.len());
  text = str255(v.c_str());
  return true;
}

bool tqfJDBCDAMObj::dGetApiVersion(str255& text) {
  DAMres(kResApiVersion, text);
  return true;
}

// ---------------------------------------------------------------- the entry

namespace {

ECOparam JDBCObjParamSetDriver[] = {{2400, kExtTypeCharacter, 0, 0}};

struct sessionfuncs {
  // The 16 common methods come first and the session's own takes the last place. The size must
  // agree with the 17 in kTables.
  ECOmethodEvent rows[17];
  sessionfuncs() {
    for (int i = 0; i < 16; ++i) rows[i] = kDAMSessionFuncs[i];
    rows[16] = {kMethodSetDriver, 2300, kExtTypeBoolean, 1, JDBCObjParamSetDriver, 0, 0};
  }
};
const sessionfuncs JDBCObjFuncs;

struct sessionprops {
  ECOproperty rows[33];
  sessionprops() {
    // The 27 common properties fill rows 0 to 26 and the session's own six follow, which makes the
    // 33 given in kTables. A new property needs the array, its row and that count changed
    // together.
    for (int i = 0; i < 27; ++i) rows[i] = kDAMSessionProps[i];
    rows[27] = {kPropDbmsName, 2500, kExtTypeCharacter, 1024, 0, 0, 0};
    rows[28] = {kPropDbmsVersion, 2501, kExtTypeCharacter, 1024, 0, 0, 0};
    rows[29] = {kPropDriverName, 2502, kExtTypeCharacter, 1024, 0, 0, 0};
    rows[30] = {kPropDriverVersion, 2503, kExtTypeCharacter, 1024, 0, 0, 0};
    rows[31] = {kPropLoginTimeout, 2510, kExtTypeInteger, 0, 0, 0, 0};
    rows[32] = {kPropQueryTimeout, 2511, kExtTypeInteger, 0, 0, 0, 0};
  }
};
const sessionprops JDBCObjProps;

tqfDAMbaseObj* makesession(EXTCompInfo* eci) { return new (std::nothrow) tqfJDBCDAMObj(eci); }

// The statement has the common methods and properties alone.
const ECOmethodEvent* const JDBCStatFuncs = kDAMStatementFuncs;
// The row counts for these shared tables come from tqfJDBCStatementObj, not from this file.
const ECOproperty* const JDBCStatProps = kDAMStatementProps;

// Holds pointers to the tables above, not copies, so those must last as long as the module.
const DAMtables kTables = {kSessionObject,
                           kStatementObject,
                           JDBCObjects,
                           JDBCObjProps.rows,
                           33,
                           JDBCObjFuncs.rows,
                           17,
                           JDBCStatProps,
                           tqfJDBCStatementObj::propCount(),
                           JDBCStatFuncs,
                           tqfJDBCStatementObj::methodCount(),
                           &makesession};

}  // namespace

ZEMRA_EXPORT intptr_t JDBCObjProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  // Only this message is answered here, as it needs the module's own library instance. All others
  // go to the common entry, which finds the objects, tables and session maker through kTables.
  if (message == kCompLibraryInfo) {
    ECOsetupCallbacks(window, eci);
    return ECOreturnCompInfo(gInstLib, eci, 1000, 0);
  }
  return DAMentryProc(kTables, window, message, wParam, lParam, eci);
}
