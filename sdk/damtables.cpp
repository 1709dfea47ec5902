// The type table, character maps, remote procedure definitions, list node,
// containers and text helpers of the DAM base, and the program's DAM table
// one slot at a time.

#include "sdk/damtables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "sdk/dambase.h"
#include "sdk/damsta.h"

using namespace extslot;

namespace {

// The defaults of the 18 entries: send type, C type, buffer length, scale.
struct defaults {
  eSendType send;
  eCType ctype;
  int32_t length;
  int16_t scale;
};
// The order is the contract: map2TableType answers an index into this array, so an entry cannot
// move without changing that switch. A date of subtype 6, for example, maps to 4 and starts as
// converted, kCTime, 40 bytes, scale 0.
constexpr defaults kDefaults[DAMTypeTable::kEntries] = {
    {kSendAsIs, kCChar, 255, 0},     {kSendAsIs, kCBit, 10, 0},       {kSendConvert, kCTimestamp, 40, 0},
    {kSendConvert, kCDate, 40, 0},   {kSendConvert, kCTime, 40, 0},   {kSendAsIs, kCULong, 40, 0},
    {kSendAsIs, kCDouble, 40, 255},  {kSendAsIs, kCDouble, 40, 255},  {kSendAsIs, kCDouble, 40, 255},
    {kSendAsIs, kCULong, 40, 0},     {kSendAsIs, kCUTiny, 40, 0},     {kSendAsIs, kCBinary, 255, 0},
    {kSendAsIs, kCBinary, 255, 0},   {kSendAsIs, kCBinary, 255, 0},   {kSendAsIs, kCBinary, 255, 0},
    {kSendAsIs, kCBinary, 255, 0},   {kSendAsIs, kCBinary, 255, 0},   {kSendAsIs, kCChar, 255, 0},
};
constexpr int16_t kShortBit = 0x20;
constexpr int16_t kDecimalsMask = 0x1f;
constexpr int16_t kMaxFixedDecimals = 14;

template <class F>
F dam(int slot) {
  // F and the slot number are not checked against each other, so a caller has to name the matching
  // pair. The wrappers below test the result because a slot may be empty.
  return ECOslot<F>(gDAMcallbacks, slot);
}

}  // namespace

DAMTypeTable::DAMTypeTable() {
  for (int i = 0; i < kEntries; ++i) {
    mEntries[i].send = kDefaults[i].send;
    mEntries[i].ctype = kDefaults[i].ctype;
    mEntries[i].length = kDefaults[i].length;
    mEntries[i].scale = kDefaults[i].scale;
  }
}

int DAMTypeTable::map2TableType(int32_t type, int16_t subtype) {
  switch (type) {
    case kExtTypeCharacter: return 0;
    case kExtTypeBoolean: return 1;
    case kExtTypeDate:
      // Subtypes 0 to 2 go to the kCDate entry and 6 to the kCTime one; all others, negative ones
      // included, fall to the kCTimestamp entry.
      if (subtype >= 0 && subtype <= 2) return 3;
      if (subtype == 6) return 4;
      return 2;
    case 24: return 5;
    case kExtTypeNumber:
      // This bit is tested first, so it outranks the decimals. Subtype 34 (0x22) gives 7, 14 gives
      // 6, and 15 gives 8 because it exceeds kMaxFixedDecimals.
      if (subtype & kShortBit) return 7;
      return (subtype & kDecimalsMask) <= kMaxFixedDecimals ? 6 : 8;
    case kExtTypeInteger: return subtype == 32 ? 10 : 9;
    case kExtTypePicture: return 11;
    case kExtTypeBinary: return 12;
    case kExtTypeList: return 13;
    case kExtTypeRow: return 14;
    case kExtTypeObject: return 15;
    case kExtTypeItemref: return 16;
    default: return 17;
  }
}

// The entry must be 0 to 17. Changing a floating entry to another C type drops its scale to 0, and
// changing back does not restore it: the caller passes it again.
void DAMTypeTable::setCType(int entry, eCType t, int16_t scale) {
  mEntries[entry].ctype = t;
  mEntries[entry].scale = t == kCFloat || t == kCDouble || t == kCExtended ? scale : 0;
}

void DAMCharMapTable::clear() {
  mFirst = 0;
  for (int i = 0; i < 256; ++i) mMap[i] = static_cast<uint8_t>(i);
}

void DAMCharMapTable::convert(uint8_t* bytes, int32_t length) const {
  for (int32_t i = 0; bytes && i < length; ++i)
    if (bytes[i] >= mFirst) bytes[i] = mMap[bytes[i]];
}

int32_t DAMCharMapTable::set(const char* path) {
  // This return and the next come before clear(), so a path that cannot be opened leaves the
  // previous map in force.
  if (!path) return -18;
  FILE* f = std::fopen(path, "rb");
  if (!f) return errno == ENOENT ? -18 : -21;
  clear();
  int32_t result = 0;
  const int header = std::fgetc(f);
  int first = EOF;
  // The file starts with a count of bytes to skip, then the first mapped character, then one byte
  // for each character from there to 255. With 3 and 128, bytes 1 to 3 are skipped, byte 4 holds
  // 128 and 128 map bytes follow. Seeking past the end can succeed, so the read after it is what
  // detects a short file.
  if (header == EOF || std::fseek(f, header, SEEK_CUR) != 0 || (first = std::fgetc(f)) == EOF) {
    result = -22;
  } else {
    uint8_t map[256];
    const size_t want = static_cast<size_t>(256 - first);
    if (std::fread(map, 1, want, f) != want) {
      result = -22;
    } else {
      mFirst = static_cast<uint8_t>(first);
      std::memcpy(mMap + first, map, want);
    }
  }
  std::fclose(f);
  if (result) clear();
  return result;
}

DAMrpcDefn::DAMrpcDefn(const strxxx& name, int16_t count) : mName(name) { paramCount(count); }

DAMrpcDefn::~DAMrpcDefn() { delete[] mParams; }

void DAMrpcDefn::paramCount(int16_t count) {
  // An unchanged count keeps the parameters, their contents and returnIndex. A negative count
  // never matches and ends up as 0 below.
  if (count == mCount && (mParams || count == 0)) return;
  delete[] mParams;
  mParams = nullptr;
  returnIndex = -1;
  mCount = count > 0 ? count : 0;
  if (mCount) mParams = new (std::nothrow) DAMrpcParam[static_cast<size_t>(mCount)];
  // A failed allocation also ends with count 0, so count() never promises parameters that params()
  // lacks; a caller can compare it with what it asked for.
  if (!mParams) mCount = 0;
}

// The node joins alone, since its own next link is cleared. Take it out of any former chain with
// remove() first, or its old neighbours keep pointing at it.
bool genList::add(genList* node) {
  if (!node) return false;
  genList* last = this;
  while (last->mNext) last = last->mNext;
  last->mNext = node;
  node->mPrev = last;
  node->mNext = nullptr;
  return true;
}

void genList::remove() {
  if (mPrev) mPrev->mNext = mNext;
  if (mNext) mNext->mPrev = mPrev;
  // Clearing both links makes a second remove() do nothing. The node itself is not deleted.
  mPrev = mNext = nullptr;
}

tqfDAMObjCont::~tqfDAMObjCont() {
  if (mObject) mObject->releaseRef();
  mObject = nullptr;
}

// The other container must not be null, though it may hold no session. The reference added here is
// the one the destructor gives back.
tqfDAMObjCont::tqfDAMObjCont(tqfDAMObjCont* other) : tqfDAMcont(kSession), mObject(other->mObject) {
  if (mObject) mObject->addRef();
}

tqfDAMStatementCont::tqfDAMStatementCont(tqfDAMStatementCont* other)
    : tqfDAMcont(kStatement), mObject(other->mObject) {
  if (mObject) mObject->addRef();
}

tqfDAMStatementCont::~tqfDAMStatementCont() { setObject(nullptr); }

void tqfDAMStatementCont::setObject(tqfDAMStatementObj* statement) {
  // The old reference is released before the new one is stored, so passing the statement already
  // held requires a further reference from the caller.
  if (mObject) mObject->releaseRef();
  mObject = statement;
}

bool stripTrailing(uint8_t* text, int32_t& length) {
  const int32_t was = length;
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                        text[length - 1] == '\n'))
    --length;
  // The NUL goes into a position just stripped, so it stays inside the original text; unchanged
  // text gets none. "ab" followed by a blank and CR LF goes from length 5 to 2, with the NUL at
  // index 2.
  if (length != was) text[length] = 0;
  return length != was;
}

bool stripCharacter(uint8_t* text, int32_t& length, uint8_t c) {
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] != c) text[out++] = text[i];
  const bool removed = out != length;
  length = out;
  return removed;
}

// ---------------------------------------------------------------- the program's DAM table

int16_t DAMprepareBindVariables(EXTCompInfo* eci, EXTfldval& sql, uint8_t* marker, EXTfldval& processed,
                                DAMbindVariables& list) {
  auto f = dam<DamPrepareBindVariables>(kDamPrepareBindVariables);
  return f ? f(eci, sql.getFldVal(), marker, processed.getFldVal(), list) : -1;
}
void DAMfreeBindVariables(DAMbindVariables& list, uint8_t free) {
  if (auto f = dam<DamFreeBindVariables>(kDamFreeBindVariables)) f(list, free);
}
int16_t DAMgetBindVariableValues(EXTCompInfo* eci, DAMbindVariables& list) {
  auto f = dam<DamGetBindVariableValues>(kDamGetBindVariableValues);
  return f ? f(eci, list) : -1;
}
bool DAMregisterSession(EXTCompInfo* eci, strxxx& host, strxxx& user, strxxx& password, strxxx& name) {
  // This changes the caller's string, even when the slot is empty. DAMunregisterSession does the
  // same, so both hand the program the same form of the name.
  name.upps();
  auto f = dam<DamRegisterSession>(kDamRegisterSession);
  return f && f(eci, &host, &user, &password, &name) != 0;
}
void DAMunregisterSession(strxxx& name) {
  name.upps();
  if (auto f = dam<DamUnregisterSession>(kDamUnregisterSession)) f(&name);
}
DAMsingleBindVariable* DAMallocBindVariables(EXTCompInfo* eci, DAMbindVariables& list, int16_t count) {
  auto f = dam<DamAllocBindVariables>(kDamAllocBindVariables);
  return f ? f(eci, list, count) : nullptr;
}
int16_t DAMputBindVariableValues(DAMbindVariables& list) {
  auto f = dam<DamPutBindVariableValues>(kDamPutBindVariableValues);
  return f ? f(list) : -1;
}
int16_t DAMcallBackSQL(int16_t call, void** channel, void* data, int16_t* code, strxxx* text) {
  auto f = dam<DamCallBackSQL>(kDamCallBackSQL);
  // With an empty slot, code and text are not written, so initialise them before relying on them
  // after a -1.
  return f ? f(call, channel, data, code, text) : -1;
}
