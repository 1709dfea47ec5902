// The DAM statement base: prepare, execute and direct execution, results
// described and fetched into lists, rows and variables, clearing and
// closing, the statement's error state, methods and properties; and the
// bind variables and result columns values travel through.

#include "sdk/damsta.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "sdk/publish.h"
#include "sdk/sdkstr.h"

namespace {

// First and last numbers of the constant ranges that propertySupport hands to DAMresultConstant
// for booleans, statement states and error codes.
constexpr int16_t kConstBool = 1, kConstBoolLast = 2, kConstStateFirst = 1151, kConstStateLast = 1156,
                  kConstErrFirst = 1210, kConstErrLast = 1360;
// Column counts indexed by mListMode; mode 0, an ordinary result, has no fixed count. Entries 1 to
// 5 have to equal the row counts of the list definitions further down: 5 for tables, 14 for
// columns, 7 for indexes, 4 for procedures and 13 for parameters.
constexpr int32_t kCatalogueColumns[6] = {0, 5, 14, 7, 4, 13};
// Stands in for a list's row limit when the list gives none; see rowsAvailable.
constexpr int32_t kListMax = 10000000;
// Marks a column type the fetch list did not give.
constexpr int32_t kNoListType = -1;

}  // namespace

// ---------------------------------------------------------------- parameters

DAMParam::~DAMParam() {
  clearChunkHandle();
  clearBuffers();
  clearZemraRef();
}

// Puts the parameter back to unbound and frees what it holds. direction, ctype and name are not
// touched, so code that uses the parameter again has to set them itself.
void DAMParam::reset() {
  sendType = kSendAsIs;
  bindType = kBindNone;
  flags = 0;
  bufferType = kExtTypeCharacter;
  bufferSubtype = 255;
  fieldLength = bufferLength = offset = 0;
  bufferScale = serverScale = 0;
  serverType = serverPrecision = 0;
  clearChunkHandle();
  clearBuffers();
  clearZemraRef();
}

// The wrapper is made on the first call and pointed at the new value on later ones, so a parameter
// can be moved from cell to cell during a fetch without a new allocation for each.
void DAMParam::setZemraRef(fldval* value) {
  if (!mValue) mValue = new EXTfldval(value);
  else mValue->setFldVal(value);
}

void DAMParam::clearZemraRef() {
  delete mValue;
  mValue = nullptr;
}

// Makes one block for all rows and one length per row. Row r starts at (r - 1) * bufferLength:
// with 100 rows of 31 bytes the block has 3100 bytes and row 3 starts at 62. A zero bufferLength
// allocates nothing and still succeeds, which is how columns without a buffer pass.
bool DAMParam::setBuffers(int32_t rows) {
  clearBuffers();
  if (rows <= 0 || bufferLength <= 0) return true;
  mBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(rows) * static_cast<size_t>(bufferLength)];
  mLengths = new (std::nothrow) int32_t[static_cast<size_t>(rows)];
  // If one of the two allocations fails the other is freed as well, so the parameter has both
  // buffers or neither.
  if (!mBuffer || !mLengths) return clearBuffers(), false;
  return true;
}

void DAMParam::clearBuffers() {
  delete[] mBuffer;
  delete[] mLengths;
  mBuffer = nullptr;
  mLengths = nullptr;
}

// Puts the program's value into row 1 of the buffer in the form ctype asks for. Character and
// binary values leave through setChunkData, which sets the length itself; fixed-size values fall
// through to the end, where the length is set.
bool DAMParam::setBufferValue(uint8_t toCharacter) {
  // Direction 2 is an output parameter: there is nothing to send, so it succeeds with the buffer
  // untouched.
  if (direction == 2) return true;
  mChunkPosition = 0;
  if (!mBuffer || !mLengths || !mValue) return false;
  int32_t n = 0;
  switch (ctype) {
    case kCChar: case kCBinary: {
      tqfDAMbaseObj* session = mStatement ? mStatement->getSession() : nullptr;
      if (bufferType == kExtTypeDate) {
        str255 format, text;
        DAMTypeTable* table = session ? session->getTypeTable() : nullptr;
        // The type table's format decides the text of a date. Without a session, a table or a
        // format the date goes as the program's own text, in the branch below.
        if (table) table->getFormat(DAMTypeTable::map2TableType(bufferType, bufferSubtype), format);
        if (!format.empty()) {
          datestamptype d;
          mValue->getDate(d, bufferSubtype);
          // A format that is not empty came from the session's table, so the session is known to
          // exist here without another test.
          session->makeValidDate(d);
          DAMgetDateString(&d, &format, &text);
        } else {
          mValue->getChar(text);
        }
        return setChunkData(text.chars(), text.len());
      }
      if (bufferType == kExtTypeNumber && ctype == kCChar) {
        int16_t dp = 0;
        double d = 0;
        mValue->getNum(d, dp);
        str255 text;
        mValue->getChar(text);
        // dp comes from getNum; with 0 there is no decimal separator to convert. The text is
        // stored even if the conversion fails, and the failure is reported afterwards.
        const bool ok = dp == 0 || setSeparators(text);
        return setChunkData(text.chars(), text.len()) && ok;
      }
      // Text, and other values a DAM takes as characters, by their text;
      // pictures, binary data, lists and rows (and C type 9) by their
      // binary form; whole, so that nothing is cut short.
      const bool raw = bufferType == kExtTypePicture || bufferType == kExtTypeBinary ||
                       bufferType == kExtTypeList || bufferType == kExtTypeRow;
      // The four raw types go by their binary form even when characters are asked for: a list with
      // ctype kCChar is sent as binary. A value of another type with ctype kCChar goes as text,
      // and with kCBinary it goes as binary unless it is character data or toCharacter is set.
      return valueBytes(bufferType == kExtTypeCharacter || (toCharacter && !raw) || (ctype == kCChar && !raw));
    }
    case kCShort: case kCUShort: {
      // Signed and unsigned shorts share one bit pattern: 40000 is stored as the 16 bits of
      // -25536, and setFldVal reads it back as 40000 when ctype is kCUShort.
      const int16_t v = static_cast<int16_t>(mValue->getLong());
      std::memcpy(mBuffer, &v, n = 2);
      break;
    }
    case kCLong: case kCULong: {
      const int32_t v = mValue->getLong();
      std::memcpy(mBuffer, &v, n = 4);
      break;
    }
    case kCTiny: case kCUTiny: case kCBit: mBuffer[0] = static_cast<uint8_t>(mValue->getLong()); n = 1; break;
    case kCFloat: case kCDouble: {
      double d = 0;
      int16_t dp = 0;
      mValue->getNum(d, dp);
      if (ctype == kCFloat) {
        const float f = static_cast<float>(d);
        std::memcpy(mBuffer, &f, n = 4);
      } else {
        std::memcpy(mBuffer, &d, n = 8);
      }
      break;
    }
    case kCDate: case kCTime: case kCTimestamp: {
      datestamptype d;
      mValue->getDate(d, bufferSubtype);
      if (mStatement && mStatement->getSession()) mStatement->getSession()->makeValidDate(d);
      std::memcpy(mBuffer, &d, n = sizeof d);
      break;
    }
    default: mValue->getChar(bufferLength, mBuffer, n); break;
  }
  if (n > bufferLength) return false;
  mLengths[0] = n;
  return true;
}

bool DAMParam::valueBytes(bool asCharacter) {
  // The length is asked first so that the whole value fits the temporary block. got is the length
  // delivered, and it is this one that goes on to setChunkData, which takes its own copy before
  // the block is freed.
  const int32_t n = asCharacter ? mValue->getCharLen() : mValue->getBinLen();
  if (n < 0) return false;
  auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(n) + 1];
  if (!bytes) return false;
  int32_t got = 0;
  if (asCharacter) mValue->getChar(n, bytes, got);
  else mValue->getBinary(n, bytes, got);
  const bool ok = setChunkData(bytes, got);
  delete[] bytes;
  return ok;
}

// Fills the buffer and keeps a value longer than the buffer in the chunk as well. With a buffer of
// 4000 bytes and 10000 bytes of data, the buffer gets the first 4000, the chunk gets the full
// 10000, and mChunkPosition is 4000, so readNextChunk goes on with 4000 and then 2000 bytes.
bool DAMParam::setChunkData(const uint8_t* data, int32_t length) {
  if (!mBuffer || !mLengths || length < 0) return false;
  mChunkPosition = 0;
  // Cleared before the length is looked at, so a short value that follows a long one in the same
  // parameter is not sent in pieces.
  setChunk(false);
  mLengths[0] = length;
  if (length <= bufferLength) {
    if (length) std::memcpy(mBuffer, data, static_cast<size_t>(length));
    return true;
  }
  // Longer than the buffer: kept whole for the chunks that follow.
  clearChunkHandle();
  if (!growChunk(length)) return false;
  std::memcpy(mChunk + kChunkHeader, data, static_cast<size_t>(length));
  std::memcpy(mChunk + 4, &length, 4);
  std::memcpy(mBuffer, data, static_cast<size_t>(bufferLength));
  mLengths[0] = bufferLength;
  mChunkPosition = bufferLength;
  setChunk(true);
  return true;
}

// The chunk starts with two 32-bit numbers, the capacity at byte 0 and the length in use at byte
// 4, and its data begins at kChunkHeader. They are moved with memcpy because the block is plain
// bytes.
int32_t DAMParam::chunkLength() const {
  int32_t used = 0;
  if (mChunk) std::memcpy(&used, mChunk + 4, 4);
  return used;
}

void DAMParam::setChunkLength(int32_t n) {
  // Can shorten the chunk but not lengthen it; bytes past the length in use have not been written.
  if (mChunk && n >= 0 && n < chunkLength()) std::memcpy(mChunk + 4, &n, 4);
}

// Makes room for more bytes after those in use and leaves the length in use unchanged; the caller
// writes the data and then the new length. With capacity 1000 and 900 in use, 50 more fit as they
// are, while 500 more lead to a new block of 1000 + 500 + kChunkGrowth bytes plus the header.
bool DAMParam::growChunk(int32_t more) {
  int32_t capacity = 0, used = 0;
  if (mChunk) {
    std::memcpy(&capacity, mChunk, 4);
    std::memcpy(&used, mChunk + 4, 4);
  }
  if (more <= capacity - used) return true;
  // Worked out in 64 bits, so that the sum cannot overflow before it is compared with the 32-bit
  // limit.
  const int64_t want = static_cast<int64_t>(capacity) + more + kChunkGrowth;
  if (want > INT32_MAX - kChunkHeader) return false;
  auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(want) + kChunkHeader];
  if (!block) return false;
  // The copy takes the old header along, so the new capacity has to be written after it, not
  // before.
  if (mChunk) std::memcpy(block, mChunk, static_cast<size_t>(used) + kChunkHeader);
  const auto cap = static_cast<int32_t>(want);
  std::memcpy(block, &cap, 4);
  std::memcpy(block + 4, &used, 4);
  // A block the parameter does not own is left alone; from here on the parameter works with its
  // own copy.
  if (mOwnsChunk) delete[] mChunk;
  mChunk = block;
  mOwnsChunk = 1;
  return true;
}

// Puts the next piece of the chunk into the buffer. Answers 0 when more pieces follow, 2 when this
// was the last one, 1 when there is nothing to read (no chunk, no value or a null), and -1 on
// failure.
int32_t DAMParam::readNextChunk(int32_t& length) {
  length = 0;
  const int32_t total = chunkLength();
  if (!mValue || !mChunk || (mLengths && mLengths[0] == -1)) return mChunkPosition = 0, 1;
  if (!mBuffer || !mLengths) return -1;
  int32_t n = total - mChunkPosition;
  if (n > bufferLength) n = bufferLength;
  if (n < 0) n = 0;
  if (n) std::memcpy(mBuffer, mChunk + kChunkHeader + mChunkPosition, static_cast<size_t>(n));
  tqfDAMbaseObj* session = mStatement ? mStatement->getSession() : nullptr;
  // The map is applied to the piece in the buffer and not to the chunk, which keeps the text as
  // the program gave it.
  if (n && bufferType == kExtTypeCharacter && session && !session->charMapOut(mBuffer, n)) return -1;
  mLengths[0] = length = n;
  mChunkPosition += n;
  if (mChunkPosition < total) return 0;
  // Back to the start, so another round of reading gives the value again from its first byte.
  mChunkPosition = 0;
  return 2;
}

// Appends the contents of the buffer's first row to the chunk, which is how a long column is put
// together piece by piece. A length of zero or less, or one beyond the buffer, is refused.
bool DAMParam::writeNextChunk() {
  const int32_t n = mLengths ? mLengths[0] : 0;
  if (n <= 0 || n > bufferLength || !mBuffer) return false;
  // A chunk that is not owned is let go rather than extended, and a new one is started with this
  // piece.
  if (!mChunk || !mOwnsChunk) {
    clearChunkHandle();
    if (!growChunk(n)) return false;
  } else if (!growChunk(n)) {
    return false;
  }
  // growChunk leaves the length in use as it was, so this is still the offset at which the new
  // piece belongs.
  const int32_t used = chunkLength();
  std::memcpy(mChunk + kChunkHeader + used, mBuffer, static_cast<size_t>(n));
  const int32_t now = used + n;
  std::memcpy(mChunk + 4, &now, 4);
  return true;
}

bool DAMParam::setFldChunkHandle() {
  if (!mValue) return false;
  uint8_t* data = chunkData();
  const int32_t n = chunkLength();
  // With no chunk there is no data pointer, so the value is set from this byte with a length of 0
  // and the setters do not get a null pointer.
  static uint8_t none = 0;
  if (bufferType == kExtTypeCharacter) mValue->setChar(data ? data : &none, n);
  else mValue->setBinary(bufferType, data ? data : &none, n, bufferSubtype);
  clearChunkHandle();
  return true;
}

void DAMParam::clearChunkHandle() {
  if (mOwnsChunk) delete[] mChunk;
  mChunk = nullptr;
  mOwnsChunk = 0;
  mChunkPosition = 0;
}

bool DAMParam::setSeparators(strxxx& text) {
  // Without a session there is no separator to convert to, and the text counts as good as it
  // stands.
  tqfDAMbaseObj* session = mStatement ? mStatement->getSession() : nullptr;
  return session ? session->convertDecimalSep(text) : true;
}

// Sets value from one buffered row, with rows counted from 1. It is the opposite of
// setBufferValue, and the C types have to be read here in the same form as they are stored there
// or by the driver.
bool DAMParam::setFldVal(EXTfldval& value, int32_t row) {
  const int32_t len = mLengths ? mLengths[row - 1] : -1;
  // A length of -1 marks a null, and so does a missing length buffer. The null is set before ctype
  // is looked at, so it comes out as a character null for every C type.
  if (len == -1) return value.setNull(kExtTypeCharacter, 0), true;
  uint8_t* at = mBuffer + static_cast<size_t>(row - 1) * static_cast<size_t>(bufferLength);
  switch (ctype) {
    case kCChar: {
      int32_t n = len;
      if (mStatement && mStatement->getStripSpaces()) stripTrailing(at, n);
      value.setChar(at, n);
      return true;
    }
    case kCShort: case kCUShort: {
      int16_t v;
      std::memcpy(&v, at, 2);
      // The cast decides the range: the 16 bits of -1 are -1 for kCShort and 65535 for kCUShort.
      value.setLong(ctype == kCShort ? v : static_cast<uint16_t>(v));
      return true;
    }
    case kCLong: case kCULong: {
      int32_t v;
      std::memcpy(&v, at, 4);
      value.setLong(v);
      return true;
    }
    case kCTiny: value.setLong(static_cast<int8_t>(at[0])); return true;
    case kCUTiny: value.setLong(at[0]); return true;
    case kCFloat: {
      float f;
      std::memcpy(&f, at, 4);
      value.setNum(f, bufferSubtype);
      return true;
    }
    case kCDouble: case kCExtended: {
      double d;
      std::memcpy(&d, at, 8);
      value.setNum(d, bufferSubtype);
      return true;
    }
    case kCBinary: value.setBinary(kExtTypeBinary, at, len); return true;
    // Booleans count from 1 here: a bit of 0 becomes 1, a bit of 1 becomes 2, and another byte
    // becomes 0.
    case kCBit: value.setBool(at[0] == 0 ? 1 : at[0] == 1 ? 2 : 0); return true;
    case kCDate: case kCTime: case kCTimestamp: {
      datestamptype d;
      std::memcpy(&d, at, sizeof d);
      value.setDate(d, bufferSubtype);
      return true;
    }
  }
  return false;
}

bool DAMParam::setZemraVal(int32_t row, int32_t type, int16_t subtype) {
  if (!mValue) return false;
  if (!setFldVal(*mValue, row)) return false;
  // The value is first set in the buffer's own type and converted only if the wanted type or
  // subtype differs. A failed conversion fails the call, although the value has already been
  // changed.
  if (type != bufferType || subtype != bufferSubtype) return mValue->conv(type, subtype) != 0;
  return true;
}

bool DAMData::setParams(int16_t count, tqfDAMStatementObj* statement) {
  // The driver is told before the parameters are deleted, while what it has bound still exists.
  // dropParams alone does not tell it, so callers that drop parameters directly have to see to
  // that themselves, as clearAll does.
  if (mCount && statement) statement->dClearParams(this);
  dropParams();
  if (count <= 0) return true;
  mParams = new (std::nothrow) DAMParam*[static_cast<size_t>(count)];
  if (!mParams) return false;
  for (int16_t i = 0; i < count; ++i) mParams[i] = new DAMParam(statement);
  // Set once the array is filled, because dropParams deletes as many entries as mCount says.
  mCount = count;
  return true;
}

void DAMData::dropParams() {
  for (int16_t i = 0; i < mCount; ++i) delete mParams[i];
  delete[] mParams;
  mParams = nullptr;
  mCount = 0;
}

bool DAMData::setBuffers(int32_t n) {
  // rows is set after the loop, so it changes only when the buffers of all parameters could be
  // made. On failure the earlier parameters already have their new buffers.
  for (int16_t i = 0; i < mCount; ++i)
    if (!mParams[i]->setBuffers(n)) return false;
  rows = n;
  return true;
}

bool DAMData::doBind(eBindType t) const {
  for (int16_t i = 0; i < mCount; ++i)
    if (mParams[i]->bindType == t) return true;
  return false;
}
bool DAMData::doInline() const {
  for (int16_t i = 0; i < mCount; ++i)
    if (mParams[i]->sendType == kSendInline) return true;
  return false;
}
bool DAMData::doSend() const {
  for (int16_t i = 0; i < mCount; ++i)
    if (mParams[i]->chunked()) return true;
  return false;
}

// ---------------------------------------------------------------- life

tqfDAMStatementObj::tqfDAMStatementObj() {
  // Character codes 9 and 13 are tab and carriage return, the separators fetch to file uses until
  // properties 10025 and 10026 change them.
  columnSeparator = str15(static_cast<uint8_t>(9));
  rowSeparator = str15(static_cast<uint8_t>(13));
  clear();
}

tqfDAMStatementObj::~tqfDAMStatementObj() {
  // clear() makes no driver calls, unlike clearAll(). In a base destructor the derived part is
  // already gone and a virtual call no longer reaches it, so the driver's statement has to be
  // given up earlier, through drop(). The bind variables are freed separately because clear()
  // leaves them.
  clear();
  removeSession();
  DAMfreeBindVariables(mBinds, mBinds.owned);
}

void tqfDAMStatementObj::releaseRef() {
  // The last release deletes the object, so a caller must not touch the statement after giving up
  // its reference.
  if (--mRefs <= 0) delete this;
}

void tqfDAMStatementObj::removeSession() {
  // The session's list starts at this statement, so the start moves to the next one before
  // remove() unlinks it; afterwards getNext() would no longer lead there.
  if (mSession && mSession->getStatements() == this)
    mSession->setStatements(static_cast<tqfDAMStatementObj*>(getNext()));
  remove();
  mSession = nullptr;
}

void tqfDAMStatementObj::setState(eStatementState s) {
  mState = s;
  // Fetching leaves mExecDirect alone, so that the end of a fetch can go back to kStaDirect or
  // kStaExecuted. A change to another state clears it. Methods that assign mState directly look
  // after mExecDirect themselves.
  if (s == kStaDirect) mExecDirect = true;
  else if (s != kStaFetching) mExecDirect = false;
}

tqfDAMStatementObj* DAMfirstStatement(tqfDAMStatementObj* s) {
  while (s && s->getPrevious()) s = static_cast<tqfDAMStatementObj*>(s->getPrevious());
  return s;
}

// ---------------------------------------------------------------- bind variables

int32_t tqfDAMStatementObj::setStatementText(EXTCompInfo* eci, EXTfldval& sql, EXTfldval& processed) {
  // With eci the bind variables in the text are replaced by the session's marker and recorded in
  // mBinds. Without it the records of an earlier statement are freed and the text goes through
  // unchanged. Answers the length of the processed text, or -1 if the bind variables could not be
  // prepared.
  if (eci) {
    str80 marker;
    mSession->getStatementBindMarker(marker);
    if (DAMprepareBindVariables(eci, sql, marker.cString(), processed, mBinds) != 0) return -1;
  } else {
    DAMfreeBindVariables(mBinds, mBinds.owned);
    processed = sql;
  }
  return processed.getCharLen();
}

// Makes one input parameter for each bind variable and settles its types, direction and buffer
// before any value is read. bind names the phase, prepare or execution, in which bindInputBuffers
// is to bind them.
bool tqfDAMStatementObj::setupInputVars(eBindType bind) {
  if (!mSession) return setError(-90), false;
  DAMTypeTable* table = mSession->getTypeTable();
  if (!table) return setError(-101), false;
  if (!inputs.setParams(mBinds.count, this)) return setError(-107), false;
  for (int16_t i = 0; i < mBinds.count; ++i) {
    const DAMsingleBindVariable& r = mBinds.records[i];
    // Bind records count from 0 and parameters from 1.
    DAMParam* p = inputs.getParam(static_cast<int16_t>(i + 1));
    p->bufferType = r.type;
    p->bufferSubtype = r.subtype;
    const int entry = DAMTypeTable::map2TableType(r.type, r.subtype);
    p->ctype = table->getCType(entry);
    p->bufferScale = table->getScale(entry);
    p->sendType = table->getSendType(entry);
    p->offset = r.position;
    // Values that are put into the text or not bound at all get kBindNone, so bindInputBuffers
    // passes them over in both phases.
    p->bindType = p->sendType == kSendNotBound || p->sendType == kSendInline ? kBindNone : bind;
    // The directions are 1 for input, 2 for output and 3 for both. setBufferValue and
    // setBufferValues rely on 2 meaning that nothing is sent.
    p->direction = r.kind == kDamBindProcOut ? 2 : r.kind == kDamBindProcInOut ? 3 : 1;
    int32_t length = r.length;
    if (tqfDAMbaseObj::needsBlobLength(r.type) || r.type == kExtTypeCharacter) {
      // For a blob the session's blob size takes the place of the variable's own length;
      // fieldLength below still keeps the latter.
      if (r.type != kExtTypeCharacter) length = mSession->getBlobSize();
      // A value longer than the threshold is not bound and gets a buffer of chunk size instead.
      // With a threshold of 32000, a text of 50000 goes this way, while a text of 100 is bound
      // with a buffer of 101 bytes.
      if (length > mSession->getLobThreshold()) {
        p->bindType = kBindNone;
        p->bufferLength = mSession->getLobChunkSize();
      } else {
        p->bufferLength = length + (r.type == kExtTypeCharacter ? 1 : 0);
      }
      p->fieldLength = r.length;
    } else {
      p->bufferLength = p->fieldLength = table->getTypeBufferLength(entry);
    }
    // Input values are sent one row at a time, so the buffers have a single row.
    if (!p->setBuffers(1)) return setError(-107), false;
  }
  return true;
}

// Reads the current values into the buffers made by setupInputVars. It has to run for each
// execution, after DAMgetBindVariableValues, and starts with the length, so that nothing of an
// earlier execution remains in it.
bool tqfDAMStatementObj::setBufferValues(uint8_t toCharacter) {
  for (int16_t i = 0; i < mBinds.count; ++i) {
    const DAMsingleBindVariable& r = mBinds.records[i];
    DAMParam* p = inputs.getParam(static_cast<int16_t>(i + 1));
    if (!p) return setError(-101), false;
    p->setZemraRef(r.value);
    EXTfldval* v = p->getZemraRef();
    // r.value is tested first because the value cannot be asked without one. Output parameters
    // count as null on the way in, and an empty date does when the session says so.
    const bool isNull = !r.value || v->isNull() || p->direction == 2 ||
                        (p->bufferType == kExtTypeDate && v->isEmpty() && mSession->emptyDateIsNull());
    if (p->getParamLenBuffer()) p->getParamLenBuffer()[0] = isNull ? -1 : 0;
    // A null goes as a null, never in pieces, whatever the value before it was.
    if (isNull) p->setChunk(false);
    // A null has its length of -1 and needs no more, and a parameter without a buffer has nowhere
    // to put a value.
    if (isNull || p->bindType == kBindNoBuffer) continue;
    if (!p->setBufferValue(toCharacter)) return setError(-101), false;
    // This maps what is in the buffer, the first piece of a long text. The pieces that follow are
    // mapped one by one in readNextChunk.
    if (p->ctype == kCChar && p->getParamLenBuffer()[0] > 0 &&
        !mSession->charMapOut(p->getParamBuffer(), p->getParamLenBuffer()[0]))
      return setError(-101), false;
    if (p->sendType == kSendConvert && !dSetInputBufferValue(p)) return setError(-101), false;
  }
  // Called after the loop, when all buffers hold their values, and also when the statement has no
  // bind variables.
  if (!dProcessExecuteParams(&inputs)) return setError(-101), false;
  return true;
}

bool tqfDAMStatementObj::bindInputBuffers(eBindType bind) {
  // Binds just the parameters marked for this phase. Those with kBindNone, such as long values,
  // are left out and travel through sendInputValues or the text.
  for (int16_t i = 1; i <= inputs.count(); ++i) {
    DAMParam* p = inputs.getParam(i);
    if (p->bindType == bind && !dBindParameter(p, i)) return setError(-103), false;
  }
  return true;
}

bool tqfDAMStatementObj::sendInputValues() {
  for (int16_t i = 1; i <= inputs.count(); ++i) {
    DAMParam* p = inputs.getParam(i);
    // Values in pieces go after the statement has been executed, so the callers run this behind
    // dExecute or dExecDirect. Inline values are left out because they are already in the text.
    if (p->chunked() && (p->sendType == kSendConvert || p->sendType == kSendAsIs) && !dSendParameter(p, i))
      return setError(-104), false;
  }
  return true;
}

bool tqfDAMStatementObj::bindOutputBuffers() {
  // Output buffers have room for batchRows rows, so a column of 31 bytes with 100 rows takes 3100
  // bytes. Columns that describe() marked as long are not bound; their data is read by
  // readChunkedColumn.
  if (!outputs.setBuffers(batchRows)) return setError(-107), false;
  for (int16_t i = 1; i <= outputs.count(); ++i) {
    DAMParam* p = outputs.getParam(i);
    if (p->bindType == kBindResult && !dBindColumn(i, p)) return setError(-105), false;
  }
  return true;
}

// ---------------------------------------------------------------- execution

bool tqfDAMStatementObj::prepare(EXTfldval& sql, EXTCompInfo* eci) {
  if (!mSession) return setError(-90), false;
  if (mSession->getState() != kSessionLoggedOn) return setError(-32), false;
  // An earlier statement is cleared completely first, so a prepare that fails leaves nothing of it
  // to execute.
  if (mState != kStaCleared) clearAll();
  EXTfldval processed;
  const int32_t length = setStatementText(eci, sql, processed);
  bool ok = length >= 0;
  // An empty text succeeds without reaching the driver, and the statement stays cleared.
  if (ok && length == 0) return true;
  uint8_t* text = nullptr;
  if (ok) {
    // The processed text as bytes for the server, with a NUL after it.
    int32_t n = 0;
    text = new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1];
    if (text) {
      processed.getChar(length, text, n);
      text[n] = 0;
      ok = mSession->charMapOut(text, n);
    } else {
      ok = false;
    }
    // The order matters: the parameters exist before the driver looks at them in
    // dProcessPrepareParams, that happens before dPrepare, and binding comes last because it needs
    // the prepared statement.
    if (ok) ok = setupInputVars(kBindPrepare);
    if (ok && inputs.count()) ok = dProcessPrepareParams(&inputs);
    if (ok) ok = dPrepare(text, n);
    if (ok && inputs.count()) ok = bindInputBuffers(kBindPrepare);
  }
  if (ok) {
    mExecDirect = false;
    mState = kStaPrepared;
    // What is kept is the text with the markers in place, as it went to dPrepare, not the sql that
    // was passed in.
    if (text) mSQLText.setChar(text, length);
  } else {
    // The error is set before the clearing because setError asks the driver for its native error,
    // which belongs to the statement that just failed.
    setError(-80);
    clearAll();
  }
  delete[] text;
  return ok;
}

// Runs a prepared statement, and may do so again from the executed or fetching state. A statement
// run directly is refused with -130, as there is nothing prepared to go back to.
bool tqfDAMStatementObj::execute(EXTCompInfo* eci) {
  if (!mSession || mExecDirect || (mState != kStaPrepared && mState != kStaExecuted && mState != kStaFetching))
    return setError(-130), false;
  // Results still open from the last execution are closed in the driver first. The statement text,
  // the input parameters and their bindings stay for the new run.
  if (resultsPending()) {
    dCloseStatement();
    clearResults();
    mSession->endRead();
  }
  bool ok = true;
  if (inputs.count() && eci) {
    if (inputs.doInline()) mState = kStaPrepared;
    // Values the program cannot supply fail the execution: nothing left in
    // the buffers by an earlier execution is sent.
    if (DAMgetBindVariableValues(eci, mBinds) != 0) return setError(-101), false;
    // The steps stop at the first failure. Parameters marked kBindPrepare were bound during
    // prepare(), so only those marked for execution are bound here.
    ok = setBufferValues(0) && (!inputs.doInline() || dProcessInlines(&inputs)) && bindInputBuffers(kBindExecute);
  }
  if (ok) ok = dExecute();
  if (ok && inputs.count()) ok = sendInputValues();
  if (ok) {
    mState = kStaExecuted;
    ok = readyForFetch(0);
  }
  if (!ok) {
    // Rolling back is left to the program unless the session commits by itself.
    if (mSession->autoCommits()) mSession->rollback();
    setError(-81);
    // The driver ran the statement but its results could not be made ready; it counts as prepared
    // again and can be executed once more.
    if (mState == kStaExecuted) mState = kStaPrepared;
  }
  return ok;
}

bool tqfDAMStatementObj::execdirect(EXTfldval& sql, EXTCompInfo* eci) {
  if (!mSession) return setError(-90), false;
  if (!mSession->allowsDirectExec()) return setError(-87), false;
  if (mSession->getState() != kSessionLoggedOn) return setError(-32), false;
  if (mState != kStaCleared) clearAll();
  EXTfldval processed;
  const int32_t length = setStatementText(eci, sql, processed);
  if (length < 0) return setError(-87), clearAll(), false;
  // An empty text counts as executed: the state becomes kStaDirect without a call to the driver.
  if (length == 0) {
    mSQLText = processed;
    setState(kStaDirect);
    return true;
  }
  auto* text = new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1];
  int32_t n = 0;
  bool ok = text != nullptr;
  if (ok) {
    processed.getChar(length, text, n);
    text[n] = 0;
    // There is no separate prepare here, so the parameters are marked for binding at execution.
    ok = mSession->charMapOut(text, n) && setupInputVars(kBindExecute);
  }
  if (ok && inputs.count() && eci) {
    ok = dProcessPrepareParams(&inputs) && DAMgetBindVariableValues(eci, mBinds) == 0 && setBufferValues(0) &&
         (!inputs.doInline() || dProcessInlines(&inputs)) && bindInputBuffers(kBindExecute);
  }
  if (ok) ok = dExecDirect(text, n);
  if (ok) {
    setState(kStaDirect);
    // Long values have to be delivered before the results are looked at, because the driver does
    // not have the full input until then.
    ok = sendInputValues() && readyForFetch(0);
    mSQLText.setChar(text, n);
  }
  delete[] text;
  if (!ok) {
    if (mSession->autoCommits()) mSession->rollback();
    // As in prepare(), the error is collected before clearAll takes the failed statement away.
    setError(-87);
    clearAll();
    setState(kStaCleared);
  }
  return ok;
}

bool tqfDAMStatementObj::prepareExec(EXTfldval& sql, EXTCompInfo* eci) {
  if (!prepare(sql, eci) || !execute(eci)) return false;
  // Marks the statement as direct, so that a later execute() is refused here just as it is after
  // execdirect().
  setState(kStaDirect);
  return true;
}

bool tqfDAMStatementObj::readyForFetch(int32_t mode) {
  if (!mSession) return setError(-90), false;
  // dSetResults has to fill in resultColumns, which decides everything below.
  if (!dSetResults()) return false;
  mListMode = mode;
  if (resultColumns > 0) {
    // Bit 1 marks results as pending and stays set until the last one is fetched or cleared. With
    // results open nothing is committed here; a statement without result columns is committed at
    // once if the session commits by itself.
    mResultFlags |= 1;
    return true;
  }
  if (mSession->autoCommits()) return mSession->commit();
  return true;
}

bool tqfDAMStatementObj::describe() {
  if (!mSession) return setError(-90), false;
  // An ordinary result takes its column count from the driver, a catalogue list from the fixed
  // table: mode 2 describes 14 columns.
  const int16_t n = mListMode == 0 ? resultColumns : static_cast<int16_t>(kCatalogueColumns[mListMode]);
  if (!outputs.setParams(n, this)) return setError(-82), false;
  // Leaves kStaFetching, so the next fetch binds buffers for these new columns.
  mState = mExecDirect ? kStaDirect : kStaExecuted;
  for (int16_t c = 1; c <= n; ++c) {
    DAMParam* p = outputs.getParam(c);
    p->bindType = kBindResult;
    if (!dDescribeParam(c, p)) return setError(-82), false;
    // The driver may have changed bindType in dDescribeParam. Without a buffer the length is 0,
    // and setBuffers then allocates nothing for the column.
    if (p->bindType == kBindNoBuffer) {
      p->bufferLength = 0;
    } else if (p->fieldLength > mSession->getLobThreshold()) {
      p->flags |= 1;
      p->bindType = kBindNone;
      p->bufferLength = mSession->getLobChunkSize();
    } else {
      // A text column gets one byte more than its length, so 30 characters give 31 bytes. A column
      // that would end up with no bytes gets 4.
      p->bufferLength = p->fieldLength + (p->bufferType == kExtTypeCharacter ? 1 : 0);
      if (p->bufferLength == 0) p->bufferLength = 4;
    }
  }
  return dProcessOutputColumns(&outputs);
}

bool tqfDAMStatementObj::rpc(EXTCompInfo* eci) {
  mReturnValue.setNull(kExtTypeCharacter, 0);
  str255 name;
  if (tag_EXTParamInfo* p = DAMparam(eci, 1)) EXTfldval(p->value).getChar(name);
  // The procedure must have been defined in the session before; a missing name and an unknown one
  // both give -35.
  DAMrpcDefn* d = mSession && !name.empty() ? mSession->findRpc(name) : nullptr;
  if (!d) return setError(-35), false;
  if (mSession->getState() != kSessionLoggedOn) return setError(-32), false;
  if (mState != kStaCleared) clearAll();
  if (!dRpc(d, eci)) return setError(-81), false;
  setState(kStaDirect);
  if (!readyForFetch(0)) return false;
  // dRpc has done the binding and the call by now. Output columns are described just when the
  // procedure left a result to fetch.
  return resultsPending() ? describe() : true;
}

bool tqfDAMStatementObj::rpcDefnToBindVars(DAMrpcDefn* d, EXTCompInfo* eci) {
  const int16_t n = d->count();
  if (n <= 0) {
    DAMfreeBindVariables(mBinds, mBinds.owned);
    return true;
  }
  if (!DAMallocBindVariables(eci, mBinds, n)) return false;
  // Parameter 1 of the call is the procedure's name, so its arguments start at 2.
  intptr_t next = 2;
  for (int16_t i = 0; i < n; ++i) {
    const DAMrpcParam& prm = d->params()[i];
    const int32_t pass = prm.passKind();
    // The driver may want the parameters in another order, so the record's place comes from it. An
    // index outside the records is refused before anything is written there.
    const int16_t at = dRpcBindIndex(d, i);
    if (at < 0 || at >= n) return false;
    DAMsingleBindVariable& r = mBinds.records[at];
    r.type = prm.type;
    r.subtype = static_cast<int16_t>(prm.subtype);
    r.length = prm.length;
    r.kind = pass == 1 ? kDamBindProcIn : pass == 3 ? kDamBindProcInOut : kDamBindProcOut;
    // A return value, pass kind 4, has no parameter in the call: it gets reference 0 and uses up
    // no number. A definition with a return value, an input and an output gets 0, 2 and 3.
    r.reference = reinterpret_cast<void*>(pass == 4 ? 0 : next++);
  }
  return true;
}

// Carries out a procedure call from text, either directly or as prepare and execute. The driver's
// dRpcBindIndex gives the order of the records, and it has to fit the order of the markers in
// text.
bool tqfDAMStatementObj::rpcCall(DAMrpcDefn* d, EXTCompInfo* eci, const std::string& text, bool direct) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  // The length leaves out the NUL added above.
  const int32_t n = static_cast<int32_t>(text.size());
  const eBindType bind = direct ? kBindExecute : kBindPrepare;
  if (!rpcDefnToBindVars(d, eci)) return setError(-107), false;
  if (!setupInputVars(bind)) return false;
  if (inputs.count() && !dProcessPrepareParams(&inputs)) return setError(-88), false;
  if (inputs.count() && DAMgetBindVariableValues(eci, mBinds) != 0) return setError(-89), false;
  bool ok = direct || (dPrepare(bytes.data(), n) && bindInputBuffers(kBindPrepare));
  // In the prepared form the parameters were marked kBindPrepare and bound in the step before, so
  // this binds just those that have been marked for execution since.
  if (ok && inputs.count()) ok = setBufferValues(0) && bindInputBuffers(kBindExecute);
  if (ok) ok = direct ? dExecDirect(bytes.data(), n) : dExecute();
  if (ok && inputs.count()) ok = sendInputValues();
  if (!ok) {
    if (mSession->autoCommits()) mSession->rollback();
    return setError(-81), false;
  }
  mSQLText.setChar(bytes.data(), n);
  return true;
}

bool tqfDAMStatementObj::storeRpcOutputParameters(DAMrpcDefn* d, EXTCompInfo* eci) {
  for (int16_t i = 0; i < d->count(); ++i) {
    const int32_t pass = d->params()[i].passKind();
    // Pass kind 1 is input alone and brings nothing back. 2 is output, 3 is both ways and 4 the
    // return value.
    if (pass != 2 && pass != 3 && pass != 4) continue;
    // The place has to be asked from the driver again, because the records are in its order and
    // not in that of the definition.
    const int16_t at = dRpcBindIndex(d, i);
    DAMParam* p = inputs.getParam(static_cast<int16_t>(at + 1));
    if (!p || at >= mBinds.count) return false;
    const DAMsingleBindVariable& r = mBinds.records[at];
    // An output text comes back through the session's character map, as a
    // fetched one does.
    if (const int32_t n = p->getParamLenBuffer() ? p->getParamLenBuffer()[0] : 0;
        p->ctype == kCChar && n > 0 && !mSession->charMapIn(p->getParamBuffer(), n))
      return false;
    if (pass == 4) {
      // The return value belongs to no variable of the program, so it is kept in mReturnValue for
      // property 10012.
      EXTfldval v;
      if (!p->setFldVal(v, 1)) return false;
      setReturnValue(v);
      continue;
    }
    // Writes through the reference that setBufferValues gave the parameter, straight into the
    // program's variable, and converts to that variable's type. The host is then told that the
    // parameter has changed.
    if (!p->setZemraVal(1, r.type, r.subtype)) return false;
    ECOsetParameterChanged(eci, static_cast<int16_t>(DAMbindParamNumber(r)));
  }
  return true;
}

// ---------------------------------------------------------------- catalogue

bool tqfDAMStatementObj::prepareForMetaDataMethod() {
  // Clears away the last statement, so a catalogue call ends its pending results. The callers
  // check their arguments first, and a bad argument therefore leaves those results as they were.
  if (!mSession) return setError(-90), false;
  if (mSession->getState() != kSessionLoggedOn) return setError(-32), false;
  if (mState != kStaCleared && !clearAll()) return setError(-80), false;
  return true;
}

// Common end of the catalogue methods. The driver's call is made in the argument ok, and failure
// is the error code to set if it did not work. mode selects the list definition and the getters
// with which the rows are filled later.
bool tqfDAMStatementObj::catalogue(int32_t mode, int32_t failure, bool ok) {
  if (!ok) return setError(failure), false;
  setState(kStaDirect);
  return readyForFetch(mode) && describe();
}

bool tqfDAMStatementObj::tables(EXTCompInfo* eci) {
  int32_t type = 0;
  str255 owner;
  if (tag_EXTParamInfo* p = DAMparam(eci, 1)) {
    type = EXTfldval(p->value).getLong();
    // The kinds run from 0 to 3, and 0 is used when the parameter is left out.
    if (type < 0 || type > 3) return setError(-15), false;
  }
  if (tag_EXTParamInfo* p = DAMparam(eci, 2)) EXTfldval(p->value).getChar(owner);
  if (!prepareForMetaDataMethod()) return false;
  return catalogue(1, -120, dTables(type, owner));
}

bool tqfDAMStatementObj::columns(EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return setError(-11), false;
  str255 table;
  EXTfldval(p->value).getChar(table);
  if (table.empty()) return setError(-10), false;
  if (!prepareForMetaDataMethod()) return false;
  return catalogue(2, -121, dColumns(table));
}

bool tqfDAMStatementObj::indexes(EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return setError(-11), false;
  str255 table;
  EXTfldval(p->value).getChar(table);
  if (table.empty()) return setError(-10), false;
  int32_t type = 0;
  if (tag_EXTParamInfo* q = DAMparam(eci, 2)) {
    type = EXTfldval(q->value).getLong();
    // The index kinds run from 0 to 2, and 0 is used when the parameter is left out.
    if (type < 0 || type > 2) return setError(-16), false;
  }
  if (!prepareForMetaDataMethod()) return false;
  return catalogue(3, -122, dIndexes(table, type));
}

bool tqfDAMStatementObj::rpcProcedures(EXTCompInfo* eci) {
  str255 owner;
  if (tag_EXTParamInfo* p = DAMparam(eci, 1)) EXTfldval(p->value).getChar(owner);
  if (!prepareForMetaDataMethod()) return false;
  return catalogue(4, -124, dRpcProcedures(owner));
}

bool tqfDAMStatementObj::rpcParameters(EXTCompInfo* eci) {
  str255 procedure;
  if (tag_EXTParamInfo* p = DAMparam(eci, 1)) EXTfldval(p->value).getChar(procedure);
  if (!prepareForMetaDataMethod()) return false;
  return catalogue(5, -125, dRpcParameters(procedure));
}

bool tqfDAMStatementObj::dTablesGetDamInfo(EXTfldval& cell) {
  // The driver's own information is an empty row unless a DAM supplies one; the four methods below
  // give the same answer for their lists.
  cell.setEmpty(kExtTypeRow, 0);
  return true;
}
bool tqfDAMStatementObj::dRpcProceduresGetDamInfo(EXTfldval& cell) { return dTablesGetDamInfo(cell); }
bool tqfDAMStatementObj::dRpcParametersGetDamInfo(EXTfldval& cell) { return dTablesGetDamInfo(cell); }
bool tqfDAMStatementObj::dColumnsGetDamInfo(EXTfldval& cell) { return dTablesGetDamInfo(cell); }
bool tqfDAMStatementObj::dIndexesGetDamInfo(EXTfldval& cell) { return dTablesGetDamInfo(cell); }

// ---------------------------------------------------------------- clearing

void tqfDAMStatementObj::clearResults() {
  mRowsFetched = 0;
  // Row 1 with bufferedRows at 0 means that nothing is buffered, so the next fetch goes to the
  // driver.
  currentBufferedRow = 1;
  rowsProcessed = 0;
  resultColumns = 0;
  resultRows = 0;
  bufferedRows = 0;
  // Bit 1 is the mark for pending results that readyForFetch sets.
  mResultFlags &= static_cast<uint8_t>(~1);
}

// Ends the results but keeps the text and the input parameters, so the statement can be executed
// again. A cleared statement answers false without setting an error.
bool tqfDAMStatementObj::close() {
  if (mState == kStaCleared) return false;
  const bool r = dCloseStatement();
  if (!r) setError(-85);
  // clearResults sets both counts to 0; they are put back so that properties 10007 and 10004 can
  // still be read after closing.
  const int32_t fetched = mRowsFetched, processed = rowsProcessed;
  clearResults();
  mRowsFetched = fetched;
  rowsProcessed = processed;
  outputs.dropParams();
  mFetchFlags &= static_cast<uint8_t>(~2);
  mListMode = 0;
  mExecDirect = false;
  mState = kStaPrepared;
  return r;
}

bool tqfDAMStatementObj::clearTran() {
  // Resets the statement before the driver is called, so the state is cleared even when
  // dClearStatement fails. Unlike clear(), it keeps the fetch list and the return value.
  mSQLText.setChar(str255());
  clearResults();
  inputs.dropParams();
  outputs.dropParams();
  mFetchFlags &= static_cast<uint8_t>(~2);
  mListMode = 0;
  mExecDirect = false;
  mState = kStaCleared;
  if (!dClearStatement()) return setError(-84), false;
  return true;
}

bool tqfDAMStatementObj::clear() {
  // Resets the statement's own data without calling the driver, so it also serves the constructor
  // and the destructor. The error state and the bind records are not touched.
  clearResults();
  mSQLText.setChar(str255());
  mReturnValue.setNull(kExtTypeCharacter, 0);
  inputs.dropParams();
  outputs.dropParams();
  mListMode = 0;
  mState = kStaCleared;
  mExecDirect = false;
  // Deletes the list wrapper held from the last fetch.
  setFetchList(nullptr, 0, 1);
  mFetchFlags = 0;
  return true;
}

bool tqfDAMStatementObj::clearAll() {
  // Read before the clearing, because clear() takes the mark away that resultsPending() looks at.
  const bool reading = resultsPending();
  const bool r = dClearStatement();
  // The driver lets go of both sets of parameters before clear() deletes them. All of this happens
  // even if dClearStatement failed; its failure is reported afterwards as -84.
  dClearParams(&inputs);
  dClearParams(&outputs);
  clear();
  if (!r) setError(-84);
  if (reading && mSession) mSession->endRead();
  return r;
}

bool tqfDAMStatementObj::drop() {
  // The outcome of clearAll does not stop the drop; the answer depends on dDropStatement alone.
  clearAll();
  if (!dDropStatement()) return setError(-86), false;
  return true;
}

// ---------------------------------------------------------------- errors

void tqfDAMStatementObj::setError(int32_t code) {
  mError.setErrorCode(code);
  // The driver is asked for its native error only while none is held, so a caller that adds its
  // own code does not replace the native error found further down. If there is neither a native
  // error nor a code, -2 is set.
  if (mError.nativeCode == 0 && !setNativeError() && mError.code == 0) mError.code = -2;
}

bool tqfDAMStatementObj::setNativeError() {
  int32_t code = 0;
  EXTfldval text;
  const int32_t r = dGetNativeError(code, text);
  if (!r) return false;
  mError.nativeCode = code;
  mError.nativeText = text;
  // An answer of 2 means that the driver has further errors waiting, and kStaNextNativeError then
  // fetches the next one through this method.
  mError.pending = r == 2;
  return true;
}

void tqfDAMStatementObj::getErrorText(strxxx& text) { DAMerrorText(mError.code, text); }

void tqfDAMStatementObj::clearError() {
  mError.clearError();
  dClearNativeError();
}

// Takes a dotted name apart and leaves the last part in name: "a.b.c" gives first "a", second "b"
// and name "c"; "b.c" gives an empty first, second "b" and name "c"; "c" leaves both parts empty.
// With more than two dots the rest stays together: "a.b.c.d" gives the name "c.d".
void tqfDAMStatementObj::splitTableName(str255& first, str255& second, str255& name) {
  const int16_t d1 = name.pos('.');
  if (!d1) {
    first.setLength(0);
    second.setLength(0);
    return;
  }
  str255 rest;
  rest.copy(name, static_cast<int16_t>(d1 + 1), 255);
  const int16_t d2 = rest.pos('.');
  if (!d2) {
    first.setLength(0);
    second.copy(name, 1, static_cast<int16_t>(d1 - 1));
    name = rest;
    return;
  }
  first.copy(name, 1, static_cast<int16_t>(d1 - 1));
  second.copy(rest, 1, static_cast<int16_t>(d2 - 1));
  str255 tail;
  tail.copy(rest, static_cast<int16_t>(d2 + 1), 255);
  name = tail;
}

// ---------------------------------------------------------------- methods and properties

intptr_t tqfDAMStatementObj::methodCall(EXTCompInfo* eci) {
  mEci = eci;
  if (mSession) mSession->setCompInfo(eci);
  const int32_t id = DAMcalledId(eci);
  // Asking for the next native error has to keep the current one, since its pending mark says
  // whether there is another.
  if (id != kStaNextNativeError) clearError();
  bool ok = false;
  switch (id) {
    case kStaPrepare: {
      EXTfldval sql;
      sql.setChar(str255());
      if (tag_EXTParamInfo* p = DAMparam(eci, 1)) sql.setFldVal(p->value);
      ok = prepare(sql, eci);
      break;
    }
    case kStaExecute:
      ok = execute(eci);
      // The columns are described right after the execution, so that the properties and a fetch
      // find them ready.
      if (ok && resultsPending()) ok = describe();
      break;
    // The fetch methods answer their own status number and not a boolean, so they return here and
    // skip the common answer at the end.
    case kStaFetch: DAMresultLong(eci, fetched(callFetch(eci))); return 1;
    case kStaFetchInto: DAMresultLong(eci, fetched(callFetchInto(eci))); return 1;
    case kStaFetchToFile: DAMresultLong(eci, fetched(callFetchToFile(eci))); return 1;
    case kStaClear: ok = clearAll(); break;
    case kStaTables: ok = tables(eci); break;
    case kStaColumns: ok = columns(eci); break;
    case kStaIndexes: ok = indexes(eci); break;
    case kStaResults: ok = results(eci); break;
    case kStaNextNativeError:
      // With nothing pending, the old error is cleared and -3 says that there is no further one.
      if (mError.pending) ok = setNativeError();
      else clearError(), setError(-3);
      break;
    case kStaExecDirect: {
      if (!mSession) {
        setError(-90);
        break;
      }
      EXTfldval sql;
      sql.setChar(str255());
      if (tag_EXTParamInfo* p = DAMparam(eci, 1)) sql.setFldVal(p->value);
      // A session that does not allow direct execution gets the same result through prepare and
      // execute.
      ok = mSession->allowsDirectExec() ? execdirect(sql, eci) : prepareExec(sql, eci);
      if (ok && resultsPending()) ok = describe();
      break;
    }
    case kStaRpc: ok = rpc(eci); break;
    case kStaRpcProcedures: ok = rpcProcedures(eci); break;
    case kStaRpcParameters: ok = rpcParameters(eci); break;
    default: {
      uint8_t returns = 0;
      EXTfldval result;
      // Methods added by a DAM. When it sets returns, result is the answer even if ok is false;
      // otherwise the method answers the boolean, and a failure sets -20.
      ok = dMethodCall(eci, result, returns);
      if (!ok && !returns) setError(-20);
      if (returns) {
        DAMresult(eci, result);
        return 1;
      }
      break;
    }
  }
  DAMresultLong(eci, ok);
  return 1;
}

intptr_t tqfDAMStatementObj::propertySupport(uint32_t message, uintptr_t wParam, intptr_t, EXTCompInfo* eci) {
  mEci = eci;
  if (mSession) mSession->setCompInfo(eci);
  const int32_t id = DAMcalledId(eci);
  if (message == kCompCanAssign) {
    // These four are kept in this object. The range 10000 to 10012 can only be read, and the
    // remaining ids, 10023 and 10024 among them, are for the driver to decide.
    if (id == 10020 || id == 10021 || id == 10025 || id == 10026) return 1;
    if (id >= 10000 && id <= 10012) return 0;
    return dPropertyCanAssign(static_cast<uint32_t>(id), wParam, eci);
  }
  if (message == kCompGetProperty) {
    str255 t;
    switch (id) {
      case 10000: DAMresultText(eci, mName); return 1;
      case 10001: DAMresult(eci, mSQLText); return 1;
      case 10002: DAMresultConstant(eci, kConstBool, kConstBoolLast, resultsPending()); return 1;
      case 10003: DAMresultConstant(eci, kConstStateFirst, kConstStateLast, mState); return 1;
      case 10004: DAMresultLong(eci, rowsProcessed); return 1;
      case 10005: DAMresultLong(eci, mListMode == 0 ? resultColumns : kCatalogueColumns[mListMode]); return 1;
      // The state's number is passed on for the constants 1151 to 1156, so changing the order of
      // eStatementState changes what the program sees.
      case 10006: DAMresultLong(eci, resultRows); return 1;
      case 10007: DAMresultLong(eci, mRowsFetched); return 1;
      case 10008: DAMresultConstant(eci, kConstErrFirst, kConstErrLast, mError.code); return 1;
      case 10022: DAMerrorText(mError.code, t); DAMresultText(eci, t); return 1;
      case 10009: DAMresultLong(eci, mError.nativeCode); return 1;
      case 10010: DAMresult(eci, mError.nativeText); return 1;
      case 10011: DAMresultConstant(eci, kConstBool, kConstBoolLast, mError.pending); return 1;
      case 10020: DAMresultConstant(eci, kConstBool, kConstBoolLast, mOption); return 1;
      case 10012: DAMresult(eci, mReturnValue); return 1;
      case 10021: DAMresultConstant(eci, kConstBool, kConstBoolLast, mStripSpaces); return 1;
      case 10023: DAMresultLong(eci, mBufferSize); return 1;
      case 10024: DAMresultLong(eci, batchRows); return 1;
      case 10025: DAMresultText(eci, columnSeparator); return 1;
      case 10026: DAMresultText(eci, rowSeparator); return 1;
      default: {
        EXTfldval v;
        // An id without a case here is offered to the DAM; if it does not know it either, the
        // answer is 0.
        if (!dGetProperty(static_cast<uint32_t>(id), wParam, eci, v)) return 0;
        DAMresult(eci, v);
        return 1;
      }
    }
  }
  if (message == kCompSetProperty) {
    clearError();
    tag_EXTParamInfo* p = DAMparam(eci, 1);
    // Without a value there is nothing to set, and the message counts as handled.
    if (!p) return 1;
    EXTfldval v(p->value);
    str255 t;
    switch (id) {
      case 10020: mOption = v.getLong() != 0; return 1;
      case 10021: mStripSpaces = v.getLong() != 0; return 1;
      case 10025: v.getChar(t); columnSeparator = t; return 1;
      case 10026: v.getChar(t); rowSeparator = t; return 1;
      default:
        // Setting a read-only property is answered 0 without an error, while a refusal by the
        // driver sets -19.
        if (id >= 10000 && id <= 10012) return 0;
        if (!dSetProperty(static_cast<uint32_t>(id), wParam, eci)) return setError(-19), 0;
        return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- fetching

void tqfDAMStatementObj::setFetchList(EXTqlist* list, uint8_t isRow, uint8_t freeOld) {
  // The statement owns the wrapper in mFetchList, and with freeOld the old one is deleted before
  // the new one takes its place. Bit 1 of mFetchFlags says that the target is a single row and not
  // a list.
  if (freeOld) delete mFetchList;
  mFetchList = list;
  mFetchFlags = static_cast<uint8_t>(isRow ? mFetchFlags | 1 : mFetchFlags & ~1);
}

int32_t tqfDAMStatementObj::rowsAvailable() const {
  const int32_t max = mFetchList->getRowMax();
  // A list limited to 500 rows and holding 120 has room for 380. Without a limit kListMax counts:
  // 10000000 less 120 gives 9999880.
  return (max > 0 ? max : kListMax) - mFetchList->rowCnt();
}

namespace {

// One column of a catalogue list: data type, subtype, length and the string
// resource of its name.
struct listdefn {
  int32_t type;
  int16_t subtype;
  int16_t length;
  int32_t nameRes;
};
constexpr int32_t kTypeConstant = 35;
// The place in the array is the column number in the list, and addCatalogueRow fills by the same
// number. A column moved here has to be moved in the getter tables as well.
constexpr listdefn kTablesDefn[] = {{21, 0, 255, 12000}, {21, 0, 255, 12001}, {26, 0, 0, 12002},
                                    {21, 0, 255, 12003}, {29, 1, 0, 12022}};
constexpr listdefn kColumnsDefn[] = {
    {21, 0, 255, 12004}, {21, 0, 255, 12000}, {21, 0, 255, 12005}, {21, 0, 255, 12006}, {kTypeConstant, 0, 0, 12016},
    {kTypeConstant, 0, 0, 12017}, {21, 0, 255, 12007}, {26, 0, 0, 12008}, {26, 0, 0, 12009}, {26, 0, 0, 12010},
    {26, 0, 0, 12011}, {26, 0, 0, 12012}, {21, 0, 255, 12003}, {29, 1, 0, 12022}};
constexpr listdefn kIndexesDefn[] = {{21, 0, 255, 12004}, {21, 0, 255, 12000}, {21, 0, 255, 12005},
                                     {21, 0, 255, 12013}, {26, 0, 0, 12014},   {26, 0, 0, 12015},
                                     {29, 1, 0, 12022}};
constexpr listdefn kRpcProceduresDefn[] = {{21, 0, 255, 12004}, {21, 0, 255, 12000}, {21, 0, 255, 12018},
                                           {29, 1, 0, 12022}};
constexpr listdefn kRpcParametersDefn[] = {
    {26, 0, 0, 12016},   {26, 0, 0, 12017},   {26, 0, 0, 12008},   {26, 0, 0, 12020},   {26, 0, 0, 12021},
    {26, 0, 0, 12021},   {21, 0, 255, 12004}, {21, 0, 255, 12000}, {21, 0, 255, 12019}, {21, 0, 255, 12006},
    {21, 0, 255, 12007}, {26, 0, 0, 12009},   {29, 1, 0, 12022}};
constexpr listdefn kResultsDefn[] = {{21, 0, 255, 12005}, {21, 0, 255, 12006}, {21, 0, 255, 12007},
                                     {26, 0, 0, 12008},   {26, 0, 0, 12009},   {26, 0, 0, 12010}};
// The list definition of a catalogue list mode (null for mode 0).
const listdefn* catalogueDefn(int32_t mode) {
  static const listdefn* const kDefns[] = {nullptr, kTablesDefn, kColumnsDefn, kIndexesDefn, kRpcProceduresDefn,
                                           kRpcParametersDefn};
  return mode >= 1 && mode <= 5 ? kDefns[mode] : nullptr;
}
// Guards two of the counts in kCatalogueColumns; the other three have to be kept in step by hand.
static_assert(sizeof kRpcProceduresDefn / sizeof(listdefn) == 4 && sizeof kRpcParametersDefn / sizeof(listdefn) == 13);

// Constant ranges of the program's data types and subtypes.
constexpr int16_t kConstTypeFirst = 30, kConstTypeLast = 49, kConstCharFirst = 50, kConstCharLast = 54,
                  kConstIntFirst = 55, kConstIntLast = 59, kConstNumFirst = 60, kConstNumLast = 79,
                  kConstDateFirst = 80, kConstDateLast = 84;
constexpr int32_t kDateSubtypeAsConstant = 1000;
// Adds a column of a list definition.
bool addDefnColumn(EXTqlist* list, const listdefn& d) {
  str255 name;
  DAMres(d.nameRes, name);
  return list->addCol(d.type, d.subtype, d.length, &name);
}

}  // namespace

bool tqfDAMStatementObj::defineList() {
  // A catalogue list gets its fixed columns, an ordinary result those that describe() found.
  // fetch() calls this just for a list that has no columns yet, so columns the program has defined
  // are kept.
  if (const listdefn* defn = catalogueDefn(mListMode)) {
    for (int32_t c = 0; c < kCatalogueColumns[mListMode]; ++c)
      if (!addDefnColumn(mFetchList, defn[c])) return false;
    return true;
  }
  if (mListMode != 0) return false;
  for (int16_t c = 1; c <= outputs.count(); ++c) {
    DAMParam* p = outputs.getParam(c);
    str255 name(p->name);
    if (!mFetchList->addCol(p->bufferType, p->bufferSubtype, p->fieldLength, &name)) return false;
  }
  return true;
}

int32_t tqfDAMStatementObj::fetched(int32_t result) {
  // The read ends when the last result has been fetched. If another result follows,
  // resultsPending() is still true and the read goes on.
  if (result == kFetchFinished && !resultsPending() && mSession) mSession->endRead();
  return result;
}

int32_t tqfDAMStatementObj::callFetch(EXTCompInfo* eci) {
  if (!resultsPending()) return setError(-132), kFetchError;
  tag_EXTParamInfo* p1 = DAMparam(eci, 1);
  // Without the first parameter the rows go into the list of an earlier fetch; if there is none,
  // the call fails with -131.
  if (p1) {
    EXTfldval v(p1->value);
    int32_t type = 0;
    int16_t sub = 0;
    v.getType(type, &sub);
    if (type != kExtTypeList && type != kExtTypeRow) return setError(-12), kFetchError;
    // A list value with a subtype other than 0 is treated as a row too. The wrapper now belongs to
    // the statement.
    setFetchList(v.getList(0), type == kExtTypeRow || sub != 0, 1);
  }
  int32_t rows = 1;
  if (tag_EXTParamInfo* p = DAMparam(eci, 2)) rows = EXTfldval(p->value).getLong();
  // The default is one row, and a count of zero or less is taken as one.
  if (rows <= 0) rows = 1;
  int16_t append = 0;
  if (tag_EXTParamInfo* p = DAMparam(eci, 3)) append = EXTfldval(p->value).getLong() != 0;
  if (!mFetchList) return setError(-131), kFetchError;
  const int32_t r = fetch(rows, append);
  // The parameter is reported as changed only if it was passed in this call. The end of the
  // results counts too, because rows may have been added before it.
  if (r != kFetchError && p1) {
    ECOsetParameterChanged(eci, 1);
    ECOsetParameterKeepTableInstance(eci, 1);
  }
  return r;
}

// Fetches into variables by way of a list with one row. Its columns take their types from the
// variables, so the conversion happens on the way into the list, and the cells are then copied to
// the variables.
int32_t tqfDAMStatementObj::callFetchInto(EXTCompInfo* eci) {
  if (!resultsPending()) return setError(-132), kFetchError;
  const int16_t n = ECOgetParamCount(eci);
  if (n <= 0 || !DAMparam(eci, 1)) return setError(-11), kFetchError;
  auto* list = new EXTqlist(kListStandard);
  for (int16_t i = 1; i <= n; ++i) {
    tag_EXTParamInfo* p = DAMparam(eci, i);
    EXTparamInfo info;
    if (!p || !ECOgetParamInfo(p, info)) {
      // The list has not been handed to setFetchList yet, so it has to be deleted here.
      delete list;
      return setError(-9), kFetchError;
    }
    list->addCol(info.type, info.subtype, info.length, &info.name);
  }
  if (list->insertRow(0) <= 0) {
    delete list;
    return setError(-9), kFetchError;
  }
  list->setCurRow(1);
  // Marked as a row, so fetch() neither empties the list nor adds a line but fills the line made
  // above.
  setFetchList(list, 1, 1);
  const int32_t r = fetch(1, 0);
  if (r != kFetchError && mFetchList->rowCnt() >= 1) {
    for (int16_t i = 1; i <= n; ++i) {
      EXTfldval cell;
      mFetchList->getColVal(1, i, cell);
      EXTfldval target(DAMparam(eci, i)->value);
      target = cell;
      ECOsetParameterChanged(eci, i);
    }
  }
  // The row list made here goes with its wrapper (a wrapper never frees
  // its list).
  *mFetchList = qnil;
  setFetchList(nullptr, 0, 1);
  return r;
}

// Collects the rows in a list of its own and then writes them out. The defaults are one row,
// appending, with column names, in the native encoding.
int32_t tqfDAMStatementObj::callFetchToFile(EXTCompInfo* eci) {
  if (!resultsPending()) return setError(-132), kFetchError;
  tag_EXTParamInfo* p1 = DAMparam(eci, 1);
  if (!p1) return setError(-133), kFetchError;
  EXTfldval f(p1->value);
  int32_t type = 0;
  f.getType(type);
  if (type != kExtTypeCharacter) return setError(-12), kFetchError;
  str255 path;
  f.getChar(path);
  int32_t rows = 1;
  if (tag_EXTParamInfo* p = DAMparam(eci, 2)) rows = EXTfldval(p->value).getLong();
  if (rows <= 0) rows = 1;
  uint8_t append = 1, names = 1;
  if (tag_EXTParamInfo* p = DAMparam(eci, 3)) append = EXTfldval(p->value).getLong() != 0;
  if (tag_EXTParamInfo* p = DAMparam(eci, 4)) names = EXTfldval(p->value).getLong() != 0;
  int16_t encoding = kChrEncNative;
  if (tag_EXTParamInfo* p = DAMparam(eci, 5)) {
    const int32_t e = EXTfldval(p->value).getLong();
    // A number outside the known encodings is ignored, and the native one stays.
    if (e >= kChrEncUtf8 && e <= kChrEncNative) encoding = static_cast<int16_t>(e);
  }
  // Takes the place of a list from an earlier fetch, so the next fetch needs its list passed
  // again.
  setFetchList(new EXTqlist(kListStandard), 0, 1);
  int32_t r = fetch(rows, 0);
  // A file that cannot be written fails the fetch: rows are not reported
  // as delivered when they are not.
  if (r != kFetchError && !writeListToFile(reinterpret_cast<const char*>(path.cString()), rows, append, names, encoding))
    r = kFetchError;
  *mFetchList = qnil;
  setFetchList(nullptr, 0, 1);
  return r;
}

namespace {

// Texts of one fetch to file, in the file's encoding; the first text at the
// start of an empty file carries the encoding's byte-order mark.
class encodedfile {
 public:
  encodedfile(FILE* f, int16_t encoding, bool atStart) : mFile(f), mEncoding(encoding), mMark(atStart) {}
  void put(const uint8_t* text, int32_t length) {
    // An empty text still goes on while the byte-order mark is due, so an empty first column name
    // or cell does not lose it.
    if (length <= 0 && !mMark) return;
    const int32_t capacity = CHRencodedCapacity(length);
    // Short texts are converted in the member buffer of 1024 bytes, and just longer ones need an
    // allocation.
    if (capacity > static_cast<int32_t>(sizeof mSmall)) {
      auto* out = new (std::nothrow) uint8_t[static_cast<size_t>(capacity)];
      if (!out) return void(mFailed = true);
      write(out, CHRconvToUnicodeEncoding(mEncoding, text, length, mMark, out, capacity));
      delete[] out;
    } else {
      write(mSmall, CHRconvToUnicodeEncoding(mEncoding, text, length, mMark, mSmall, capacity));
    }
    // The mark goes with the first text and must not come again in the middle of the file.
    mMark = false;
  }
  void put(const strxxx& s) { put(s.chars(), s.len()); }
  bool failed() const { return mFailed; }

 private:
  void write(const uint8_t* bytes, int32_t n) {
    // A failure stays noted while later texts are still written; writeListToFile asks for it at
    // the end.
    if (n > 0 && std::fwrite(bytes, 1, static_cast<size_t>(n), mFile) != static_cast<size_t>(n)) mFailed = true;
  }
  FILE* mFile;
  int16_t mEncoding;
  bool mMark;
  bool mFailed = false;
  uint8_t mSmall[1024];
};

}  // namespace

bool tqfDAMStatementObj::writeListToFile(const char* path, int32_t rows, uint8_t append, uint8_t columnNames,
                                         int16_t encoding) {
  if (!mFetchList) return false;
  FILE* f = std::fopen(path, append ? "ab" : "wb");
  if (!f) return setError(-21), false;
  // The position after opening for appending need not be the end, so it is moved there before
  // ftell is used to see whether the file is empty.
  std::fseek(f, 0, SEEK_END);
  const bool empty = std::ftell(f) == 0;
  encodedfile out(f, encoding, empty);
  // Rows are separated but the last one is not closed off, so appended rows need a separator in
  // front. With the default separators, two rows of two columns read a, tab, b, return, c, tab, d.
  if (append && !empty) out.put(rowSeparator);
  // Names are written only when the file is started afresh; appending leaves them out even if the
  // file is empty.
  if (!append && columnNames) {
    for (int16_t c = 1; c <= mFetchList->colCnt(); ++c) {
      str255 n;
      mFetchList->getCol(c, n);
      if (c > 1) out.put(columnSeparator);
      out.put(n);
    }
    out.put(rowSeparator);
  }
  // The result may have ended early, so the lesser of the rows asked for and the rows held is
  // written.
  const int32_t last = rows < mFetchList->rowCnt() ? rows : mFetchList->rowCnt();
  for (int32_t r = 1; r <= last; ++r) {
    if (r > 1) out.put(rowSeparator);
    for (int16_t c = 1; c <= mFetchList->colCnt(); ++c) {
      EXTfldval v;
      mFetchList->getColVal(r, c, kExtTypeCharacter, 0, v);
      int32_t n = v.getCharLen();
      auto* bytes = new uint8_t[static_cast<size_t>(n) + 1];
      v.getChar(n, bytes, n);
      if (c > 1) out.put(columnSeparator);
      out.put(bytes, n);
      delete[] bytes;
    }
  }
  // fclose comes first, so the file is closed whatever happened before, and a failure to write out
  // buffered data also counts.
  const bool ok = std::fclose(f) == 0 && !out.failed();
  if (!ok) setError(-21);
  return ok;
}

int32_t tqfDAMStatementObj::fetch(int32_t maxRows, int16_t append) {
  // A list starts empty unless rows are to be added. A row keeps its line, because addRow fills
  // that line again.
  if (!append && !fetchIsRow()) mFetchList->empty();
  if (mFetchList->colCnt() == 0) {
    defineList();
    if (mFetchList->getCurRow() == 1) mFetchFlags |= 1;
  }
  // The room left in the list limits the count. Asking for 100 rows with room for 40 fetches 40.
  const int32_t want = fetchIsRow() ? 1 : (maxRows < rowsAvailable() ? maxRows : rowsAvailable());
  // Buffers are bound once for a result and serve the fetches that follow. Row 0 means that
  // nothing is buffered, which makes fetchRows go to the driver first.
  if (mState != kStaFetching) {
    currentBufferedRow = 0;
    if (!bindOutputBuffers()) return kFetchError;
    mState = kStaFetching;
  }
  mRowsFetched = 0;
  // The list's column types are read once per call and not for each cell; a column the list does
  // not have keeps kNoListType and is stored in its own type.
  mListTypes.assign(static_cast<size_t>(outputs.count()), {kNoListType, 0});
  for (int16_t c = 1; c <= outputs.count(); ++c)
    mFetchList->getColType(c, mListTypes[c - 1].first, mListTypes[c - 1].second);
  // The narrower side counts: with 5 result columns and 3 list columns 3 are filled, and list
  // columns beyond the result are not touched.
  mFillColumns = std::min(outputs.count(), mFetchList->colCnt());
  // A list without room gives kFetchOk and leaves the rows for a later fetch.
  const int32_t r = want > 0 ? fetchRows(want) : kFetchOk;
  if (r == kFetchFinished) {
    // Another result follows: its columns are described at once, and describe() takes the state
    // out of kStaFetching, so that new buffers are bound for it.
    if (dMoreResults()) {
      mResultFlags |= 1;
      dSetResults();
      describe();
    } else {
      mResultFlags &= static_cast<uint8_t>(~1);
    }
  }
  // With no results left the state goes back to the one before the fetch, which mExecDirect
  // remembers.
  if (!resultsPending()) mState = mExecDirect ? kStaDirect : kStaExecuted;
  if (r == kFetchError) setError(-83);
  return r;
}

// Alternates between adding the rows in the buffer to the list and asking the driver for more,
// until enough rows are there, the result ends or an error comes up.
int32_t tqfDAMStatementObj::fetchRows(int32_t maxRows) {
  while (mRowsFetched < maxRows) {
    if (currentBufferedRow >= 1 && currentBufferedRow <= bufferedRows) {
      for (; currentBufferedRow <= bufferedRows; ++currentBufferedRow) {
        // A row the DAM does not want in the list is passed over and not counted.
        if (!dCanAddRow()) continue;
        if (addRow() <= 0) return setError(-83), kFetchError;
        ++mRowsFetched;
      }
      continue;
    }
    const int32_t want = maxRows - mRowsFetched;
    int32_t placed = 0;
    const int32_t r = dFetchRows(want, placed);
    // The count is a module's word, so it is held to what was asked.
    placed = std::clamp(placed, 0, want);
    // Rows placed before an error or the end of the result are the list's.
    mRowsFetched += placed;
    // The driver has just filled the buffer again, so reading starts at its first row.
    currentBufferedRow = 1;
    if (r == kFetchOk) continue;
    if (r == kFetchPlaced) {
      // The driver has already placed the row itself, so the first buffered row must not be added
      // a second time.
      currentBufferedRow = 2;
      continue;
    }
    return r;
  }
  return kFetchOk;
}

// For a DAM that fetches a batch at a time: the count asked for is ignored, and placed says
// whether dFetch put a row into the list itself.
int32_t tqfDAMStatementObj::dFetchRows(int32_t, int32_t& placed) {
  const int32_t r = dFetch();
  placed = r == kFetchPlaced ? 1 : 0;
  return r;
}

// Adds the current buffered row to the list and answers its line, or 0 on failure.
int32_t tqfDAMStatementObj::addRow() {
  const bool fillsRow = fetchIsRow() && mFetchList->rowCnt() >= 1;
  // A result row goes straight into a new last line of the list.
  mAppendCells.resize(static_cast<size_t>(std::max<int16_t>(mFillColumns, 0)));
  if (!fillsRow && mListMode == 0 && mFetchList->beginAppend(mAppendCells.data(), mFillColumns)) {
    const bool ok = fillRow(0, mAppendCells.data());
    // The append is ended even if a cell could not be filled, because it has been begun in the
    // list.
    const int32_t row = mFetchList->endAppend();
    if (!ok) return 0;
    return row > 0 ? row : (setError(-100), 0);
  }
  int32_t row = 1;
  if (!fillsRow) {
    // The ordinary way, for catalogue lists and when beginAppend did not give the cells.
    row = mFetchList->insertRow(0);
    if (row <= 0) return setError(-100), 0;
  }
  if (mListMode != 0) return addCatalogueRow(row) ? row : 0;
  return fillRow(row, nullptr) ? row : 0;
}

bool tqfDAMStatementObj::fillRow(int32_t row, fldval* const* appended) {
  for (int16_t c = 1; c <= mFillColumns; ++c) {
    EXTfldval cell(EXTfldval::kUnbound);
    bool have = true;
    if (appended) {
      cell.setFldVal(appended[c - 1]);
      // The cell belongs to the list. Without ownership the wrapper does not free it when it goes
      // out of scope.
      cell.setOwns(0);
      cell.setReadOnly(0);
    } else {
      have = mFetchList->getColValRef(row, c, cell, true);
    }
    if (!have || !setZemraColumnData(outputs.getParam(c), cell, c)) return setError(-102), false;
  }
  return true;
}

bool tqfDAMStatementObj::setZemraColumnData(DAMParam* param, EXTfldval& target, int16_t column) {
  if (!mSession) return setError(-90), false;
  // From here on the parameter writes into the target cell, so the value needs no further copy.
  param->setZemraRef(target.getFldVal());
  if (param->chunked()) {
    // A negative answer is a failure, 1 means that the value is already in the cell, and 0 means
    // that it came in one piece and is still in the buffer.
    const int32_t r = readChunkedColumn(param, column);
    if (r < 0) return false;
    if (r > 0) return true;
    // The whole value was in the buffer: an ordinary column.
  }
  int32_t* lengths = param->getParamLenBuffer();
  // Texts are mapped in the buffer before they become a value. Nulls, with length -1, and empty
  // texts have nothing to map.
  if (param->ctype == kCChar && lengths && lengths[currentBufferedRow - 1] > 0) {
    uint8_t* at = param->getParamBuffer() +
                  static_cast<size_t>(currentBufferedRow - 1) * static_cast<size_t>(param->bufferLength);
    if (!mSession->charMapIn(at, lengths[currentBufferedRow - 1])) return setError(-102), false;
  }
  if (param->sendType == kSendConvert && param->getParamLenBuffer() &&
      param->getParamLenBuffer()[currentBufferedRow - 1] != -1)
    dConvertParam(param, currentBufferedRow);
  int32_t type = param->bufferType;
  int16_t sub = param->bufferSubtype;
  // The list's column type, where the list has one for the column.
  if (mFetchList && column >= 1 && column <= static_cast<int16_t>(mListTypes.size()) &&
      mListTypes[column - 1].first != kNoListType) {
    type = mListTypes[column - 1].first;
    sub = mListTypes[column - 1].second;
  }
  return param->setZemraVal(currentBufferedRow, type, sub);
}

// Reads a long column to its end and stores it in the cell. Pieces of 4000, 4000 and 2000 bytes
// make one chunk of 10000. Answers 1 when the value is stored, 0 when it came in a single piece,
// and -1 on failure.
int32_t tqfDAMStatementObj::readChunkedColumn(DAMParam* param, int16_t column) {
  // The chunk is shared by the rows of the column, so what the last row left has to go first.
  param->clearChunkHandle();
  for (bool first = true;; first = false) {
    const int32_t r = dGetNextChunk(param, column);
    if (r == kChunkFailed) return param->clearChunkHandle(), setError(-106), -1;
    if (r == kChunkLast && first) return 0;
    if (!param->writeNextChunk()) return param->clearChunkHandle(), setError(-106), -1;
    if (r == kChunkLast) break;
  }
  if (param->bufferType == kExtTypeCharacter) {
    int32_t n = param->chunkLength();
    uint8_t* bytes = param->chunkData();
    // Mapped after the pieces are joined, so a character whose bytes fall into two pieces is whole
    // by then.
    if (n > 0 && !mSession->charMapIn(bytes, n)) return param->clearChunkHandle(), setError(-102), -1;
    if (mStripSpaces) {
      stripTrailing(bytes, n);
      // The shorter length has to be written back, because setFldChunkHandle takes the length from
      // the chunk.
      param->setChunkLength(n);
    }
  }
  if (!param->setFldChunkHandle()) return setError(-102), -1;
  return 1;
}

bool tqfDAMStatementObj::addCatalogueRow(int32_t row) {
  using getter = bool (tqfDAMStatementObj::*)(EXTfldval&);
  using S = tqfDAMStatementObj;
  // Each list's getters by column (1-based order of the list; null: a cell
  // filled otherwise or left empty).
  static const getter kTables[] = {&S::dTablesGetOwner, &S::dTablesGetTableName, &S::dTablesGetTableType,
                                   &S::dTablesGetDescription, &S::dTablesGetDamInfo};
  static const getter kColumns[] = {
      &S::dColumnsGetDatabaseOrCatalog, &S::dColumnsGetOwner,       &S::dColumnsGetColumnName,
      &S::dColumnsGetZemraDataTypeText, nullptr,                    nullptr,
      &S::dColumnsGetSqlDataType,       &S::dColumnsGetLength,      &S::dColumnsGetScale,
      &S::dColumnsGetNull,              &S::dColumnsGetIndex,       &S::dColumnsGetPrimaryKey,
      &S::dColumnsGetDescription,       &S::dColumnsGetDamInfo};
  static const getter kIndexes[] = {&S::dIndexesGetDatabaseOrCatalog, &S::dIndexesGetOwner,
                                    &S::dIndexesGetColumnName,        &S::dIndexesGetIndexName,
                                    &S::dIndexesGetUnique,            &S::dIndexesGetColumnPosition,
                                    &S::dIndexesGetDamInfo};
  static const getter kProcedures[] = {&S::dRpcProceduresGetDatabaseOrCatalog, &S::dRpcProceduresGetOwner,
                                       &S::dRpcProceduresGetProcedureName, &S::dRpcProceduresGetDamInfo};
  // The parameters list is filled in the DAM's order, by column number.
  struct cellgetter {
    int16_t column;
    getter get;
  };
  static const cellgetter kParameters[] = {
      {10, &S::dRpcParametersGetZemraDataTypeText}, {7, &S::dRpcParametersGetDatabaseOrCatalog},
      {8, &S::dRpcParametersGetOwner},              {9, &S::dRpcParametersGetParameterName},
      {11, &S::dRpcParametersGetSqlDataType},       {12, &S::dRpcParametersGetScale},
      {3, &S::dRpcParametersGetLength},             {4, &S::dRpcParametersGetPassType}};
  // Columns missing from the program's list are passed over. The getter writes straight into the
  // list's cell, and its answer is not looked at.
  auto fill = [&](int16_t c, getter get) {
    EXTfldval cell(EXTfldval::kUnbound);
    if (c <= mFetchList->colCnt() && mFetchList->getColValRef(row, c, cell, true)) (this->*get)(cell);
  };
  if (mListMode == 5) {
    // The getters are called in the order of the table, not of the columns: column 10 comes first,
    // then 7.
    for (const cellgetter& g : kParameters) fill(g.column, g.get);
    addZemraTypeAndSubType(row, 1, 2);
    fill(13, &S::dRpcParametersGetDamInfo);
    return true;
  }
  const getter* table = mListMode == 1   ? kTables
                        : mListMode == 2 ? kColumns
                        : mListMode == 3 ? kIndexes
                        : mListMode == 4 ? kProcedures
                                         : nullptr;
  if (!table) return false;
  for (int16_t c = 1; c <= kCatalogueColumns[mListMode]; ++c) {
    // Columns 5 and 6 have no getter in the columns list. Column 5 fills both the type and the
    // subtype, and column 6 then needs nothing more.
    if (table[c - 1]) fill(c, table[c - 1]);
    else if (mListMode == 2 && c == 5) addZemraTypeAndSubType(row, 5, 6);
  }
  return true;
}

void tqfDAMStatementObj::addZemraTypeAndSubType(int32_t row, int16_t typeColumn, int16_t subtypeColumn) {
  const bool columns = mListMode == 2;
  EXTfldval typeCell(EXTfldval::kUnbound), subCell(EXTfldval::kUnbound);
  int32_t type = 0;
  if (typeColumn <= mFetchList->colCnt() && mFetchList->getColValRef(row, typeColumn, typeCell, true)) {
    if (columns) dColumnsGetZemraDataType(typeCell);
    else dRpcParametersGetZemraDataType(typeCell);
    // The plain number is read before the cell is turned into a constant, because the switch below
    // needs it to choose the range for the subtype.
    type = typeCell.getLong();
    typeCell.setConstant(kConstTypeFirst, kConstTypeLast, type);
  }
  // Without a subtype column the type alone is filled in.
  if (subtypeColumn > mFetchList->colCnt() || !mFetchList->getColValRef(row, subtypeColumn, subCell, true)) return;
  if (columns) dColumnsGetZemraDataSubType(subCell);
  else dRpcParametersGetZemraDataSubType(subCell);
  int32_t sub = subCell.getLong();
  switch (type) {
    case kExtTypeCharacter: subCell.setConstant(kConstCharFirst, kConstCharLast, sub); break;
    case kExtTypeDate:
      // Date subtypes 3 to 5 are known as constants by 1003 to 1005, while other subtypes go as
      // they are.
      if (sub >= 3 && sub <= 5) sub += kDateSubtypeAsConstant;
      subCell.setConstant(kConstDateFirst, kConstDateLast, sub);
      break;
    case kExtTypeNumber: subCell.setConstant(kConstNumFirst, kConstNumLast, sub); break;
    case kExtTypeInteger: subCell.setConstant(kConstIntFirst, kConstIntLast, sub); break;
    // Other types have no subtype constants, and the cell keeps the number the driver gave.
    default: break;
  }
}

bool tqfDAMStatementObj::addResultsRow(EXTqlist* list, const strxxx& name, const strxxx& typeText,
                                       const strxxx& sqlType, int32_t length, int32_t scale, bool nullable) {
  const int32_t row = list->insertRow(0);
  if (row <= 0) return setError(-123), false;
  EXTfldval cell;
  // Takes the cell by reference, so each put() stores what the statement before it has set.
  auto put = [&](int16_t col) { list->putColVal(row, col, cell); };
  cell.setChar(name); put(1);
  cell.setChar(typeText); put(2);
  cell.setChar(sqlType); put(3);
  cell.setLong(length); put(4);
  cell.setLong(scale); put(5);
  // The same booleans from 1 as elsewhere: 2 says that the column may be null, 1 that it may not.
  cell.setLong(nullable ? 2 : 1); put(6);
  return true;
}

// Describes the fixed columns of a catalogue list from their definition. The mode must have one;
// results() checks that before the call.
bool tqfDAMStatementObj::metaDataResults(EXTqlist* list) {
  const listdefn* defn = catalogueDefn(mListMode);
  for (int32_t c = 0; c < kCatalogueColumns[mListMode]; ++c) {
    str255 name, typeText, sqlType;
    DAMres(defn[c].nameRes, name);
    DAMgetDataTypeText(defn[c].type, defn[c].subtype, defn[c].length, &typeText);
    dMetaDataGetSqlDataTypeText(defn[c].type, sqlType);
    if (!addResultsRow(list, name, typeText, sqlType, defn[c].length, 0, false)) return false;
  }
  return true;
}

bool tqfDAMStatementObj::results(EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return setError(-11), false;
  EXTfldval v(p->value);
  int32_t type = 0;
  v.getType(type);
  if (type != kExtTypeList && type != kExtTypeRow) return setError(-12), false;
  EXTqlist* list = v.getList(0);
  if (!list) return setError(-10), false;
  // The program's list loses its columns and rows and gets the six columns of kResultsDefn.
  list->clear(kListStandard);
  bool ok = true;
  for (const listdefn& d : kResultsDefn) ok = ok && addDefnColumn(list, d);
  if (ok && catalogueDefn(mListMode)) {
    ok = metaDataResults(list);
  } else {
    for (int16_t c = 1; ok && c <= outputs.count(); ++c) {
      DAMParam* prm = outputs.getParam(c);
      str255 name(prm->name), typeText, sqlType;
      int32_t ptype = prm->bufferType, length = prm->fieldLength;
      int16_t sub = prm->bufferSubtype;
      // The DAM may change the name, type, subtype and length shown here. They are copies, so the
      // parameters used for fetching keep their values.
      dResults(&name, &ptype, &sub, &length);
      DAMgetDataTypeText(ptype, sub, length, &typeText);
      dGetColumnInfoForResults(prm, sqlType, length);
      // The low five bits of a number's subtype are its decimal places, so 2 and 34 both give a
      // scale of 2. The value 24 is reported as 0, and so is the scale of types other than
      // numbers.
      const int16_t dp = static_cast<int16_t>(sub & 0x1f);
      ok = addResultsRow(list, name, typeText, sqlType, length, ptype == kExtTypeNumber && dp != 24 ? dp : 0,
                         prm->nullable());
    }
  }
  delete list;
  if (ok) ECOsetParameterChanged(eci, 1);
  return ok;
}
