// The value wrapper: each operation one slot of the program's value table,
// with the wrapper's ownership, read-only guard and binding by name.

#include "sdk/extfval.h"

#include <new>

#include "sdk/extqlist.h"

namespace {

constexpr int16_t kNoSubtype = 255;

template <class F>
F fv(int slot) {
  return ECOslot<F>(gFVALcallbacks, slot);
}

}  // namespace

using namespace extslot;

EXTfldval::EXTfldval(fldval* value) {
  if (value) {
    mValue = value;
    return;
  }
  if (auto make = fv<FvalConstruct>(kFvalConstruct)) {
    mValue = make();
    mOwns = mValue != nullptr;
  }
}

EXTfldval::EXTfldval(strxxx& name, uint8_t forWrite, const locptype* location) {
  getZemraField(name, forWrite, location);
}

EXTfldval::~EXTfldval() { freeOwned(); }

void EXTfldval::freeOwned() {
  if (mOwns && mValue)
    if (auto free = fv<FvalDestruct>(kFvalDestruct)) free(mValue);
  mValue = nullptr;
  mOwns = 0;
}

EXTfldval& EXTfldval::operator=(EXTfldval& other) {
  if (&other != this)
    if (auto assign = fv<FvalAssign>(kFvalAssign)) assign(mValue, other.mValue);
  return *this;
}

bool EXTfldval::getZemraField(strxxx& name, uint8_t forWrite, const locptype* location) {
  fldval* found = nullptr;
  if (location) {
    if (auto byloc = fv<FvalGetField2>(kFvalGetField2)) found = byloc(location, name, forWrite);
  } else if (auto bywindow = fv<FvalGetField>(kFvalGetField)) {
    found = bywindow(gCompHwnd, name, forWrite);
  }
  freeOwned();
  if (found) {
    mValue = found;
    return true;
  }
  if (auto make = fv<FvalConstruct>(kFvalConstruct)) {
    mValue = make();
    mOwns = mValue != nullptr;
  }
  return false;
}

fldval* EXTfldval::setFldVal(fldval* value) {
  freeOwned();
  mValue = value;
  return value;
}

// --- tests ---
bool EXTfldval::isEmpty() const {
  auto f = fv<FvalTest>(kFvalIsEmpty);
  return f && f(mValue);
}
bool EXTfldval::isNull() const {
  auto f = fv<FvalTest>(kFvalIsNull);
  return f && f(mValue);
}
bool EXTfldval::isList() const {
  auto f = fv<FvalTest>(kFvalIsList);
  return f && f(mValue);
}
bool EXTfldval::isLongChar() const {
  auto f = fv<FvalTest>(kFvalIsLongChar);
  return f && f(mValue);
}

// --- text ---
void EXTfldval::getChar(strxxx& text, uint8_t zeroEmpty) const {
  if (auto f = fv<FvalGetChar1>(kFvalGetChar1)) f(mValue, text, zeroEmpty);
}
void EXTfldval::getChar(int32_t maxLength, uint8_t* buffer, int32_t& length, uint8_t zeroEmpty) const {
  length = 0;
  if (auto f = fv<FvalGetChar2>(kFvalGetChar2)) f(mValue, maxLength, buffer, length, zeroEmpty);
}
strxxx* EXTfldval::getChar(uint8_t zeroEmpty) const {
  auto f = fv<FvalGetChar3>(kFvalGetChar3);
  return f ? f(mValue, zeroEmpty) : nullptr;
}
void EXTfldval::setChar(const strxxx& text, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetChar1>(kFvalSetChar1)) f(mValue, text, subtype);
}
void EXTfldval::setChar(uint8_t* text, int32_t length) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetChar2>(kFvalSetChar2)) f(mValue, text, length);
}
void EXTfldval::concat(uint8_t* text, int32_t length) {
  if (mReadOnly) return;
  if (auto f = fv<FvalConcat1>(kFvalConcat1)) f(mValue, text, length);
}
void EXTfldval::concat(EXTfldval& other) {
  if (mReadOnly) return;
  if (auto f = fv<FvalConcat2>(kFvalConcat2)) f(mValue, *other.mValue);
}
void EXTfldval::concat(const strxxx& text) {
  if (mReadOnly) return;
  if (auto f = fv<FvalConcat3>(kFvalConcat3)) f(mValue, text);
}
int32_t EXTfldval::getCharLen() const {
  auto f = fv<FvalGetCharLen>(kFvalGetCharLen);
  return f ? f(mValue) : 0;
}

// --- numbers, dates, booleans ---
void EXTfldval::getNum(double& number, int16_t& decimals, uint8_t* ok) const {
  if (auto f = fv<FvalGetNum>(kFvalGetNum)) f(mValue, &number, &decimals, ok);
}
void EXTfldval::setNum(double number, int16_t decimals) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetNum>(kFvalSetNum)) f(mValue, &number, decimals);
}
int32_t EXTfldval::getLong() const {
  auto f = fv<FvalGetLong>(kFvalGetLong);
  return f ? f(mValue) : 0;
}
void EXTfldval::setLong(int32_t value) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetLong>(kFvalSetLong)) f(mValue, value);
}
void EXTfldval::getDate(datestamptype& date, int16_t subtype, uint8_t* ok) const {
  if (auto f = fv<FvalGetDate>(kFvalGetDate)) f(mValue, date, subtype, ok);
}
void EXTfldval::setDate(const datestamptype& date, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetDate>(kFvalSetDate)) f(mValue, date, subtype);
}
int16_t EXTfldval::getBool(uint8_t* ok) const {
  auto f = fv<FvalGetBool>(kFvalGetBool);
  return f ? f(mValue, ok) : 0;
}
void EXTfldval::setBool(int16_t value) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetBool>(kFvalSetBool)) f(mValue, value, kNoSubtype);
}

// --- lists ---
EXTqlist* EXTfldval::getList(uint8_t copy) const {
  auto f = fv<FvalGetList>(kFvalGetList);
  lsttype* list = f ? f(mValue, copy, 0, 0) : nullptr;
  if (!list) return nullptr;
  return new (std::nothrow) EXTqlist(list);
}
void EXTfldval::getList(EXTqlist* list, uint8_t copy) const {
  if (!list) return;
  auto f = fv<FvalGetList>(kFvalGetList);
  list->rebind(f ? f(mValue, copy, 0, 0) : nullptr);
}
void EXTfldval::setList(EXTqlist* list, uint8_t takeOver) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetList>(kFvalSetList)) f(mValue, list ? list->getLstPtr() : nullptr, takeOver, 0);
}

// --- binary ---
void EXTfldval::getBinary(int32_t maxLength, uint8_t* buffer, int32_t& length) const {
  length = 0;
  if (auto f = fv<FvalGetBinary>(kFvalGetBinary)) f(mValue, maxLength, buffer, length);
}
int32_t EXTfldval::getBinLen() const {
  auto f = fv<FvalGetBinLen>(kFvalGetBinLen);
  return f ? f(mValue) : 0;
}
const uint8_t* EXTfldval::getBinaryPtr(int32_t& length) const {
  length = 0;
  auto f = fv<FvalGetBinaryPtr>(kFvalGetBinaryPtr);
  return f ? f(mValue, length) : nullptr;
}
void EXTfldval::setBinary(int32_t type, uint8_t* data, int32_t length, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetBinary>(kFvalSetBinary)) f(mValue, type, data, length, subtype);
}
uint8_t EXTfldval::conv(int32_t type, int16_t subtype) {
  if (mReadOnly) return 0;
  auto f = fv<FvalConv>(kFvalConv);
  return f ? f(mValue, type, subtype) : 0;
}

// --- comparing and finding ---
int16_t EXTfldval::compare(EXTfldval& other) const {
  auto f = fv<FvalCompare1>(kFvalCompare1);
  return f ? f(mValue, *other.mValue) : 0;
}
int16_t EXTfldval::compare(EXTfldval& other, uint8_t flag) const {
  auto f = fv<FvalCompare2>(kFvalCompare2);
  return f ? f(mValue, *other.mValue, flag) : 0;
}
int16_t EXTfldval::compare(const strxxx& text, uint8_t flag) const {
  auto f = fv<FvalCompare3>(kFvalCompare3);
  return f ? f(mValue, text, flag) : 0;
}
int32_t EXTfldval::pos(EXTfldval& other) const {
  auto f = fv<FvalPos1>(kFvalPos1);
  return f ? f(mValue, *other.mValue) : 0;
}
int32_t EXTfldval::pos(uint8_t* text, int32_t length) const {
  auto f = fv<FvalPos2>(kFvalPos2);
  return f ? f(mValue, text, length) : 0;
}
int32_t EXTfldval::pos(uint8_t ch) const {
  auto f = fv<FvalPos3>(kFvalPos3);
  return f ? f(mValue, ch) : 0;
}
int32_t EXTfldval::pos(const strxxx& text) const {
  auto f = fv<FvalPos4>(kFvalPos4);
  return f ? f(mValue, text) : 0;
}
void EXTfldval::insertStr(int32_t position, const strxxx& text) {
  if (mReadOnly) return;
  if (auto f = fv<FvalInsertStr>(kFvalInsertStr)) f(mValue, position, text);
}
uint8_t EXTfldval::replaceStr(strxxx& find, const strxxx& replacement, uint8_t all) {
  if (mReadOnly) return 0;
  auto f = fv<FvalReplaceStr1>(kFvalReplaceStr1);
  return f ? f(mValue, find, replacement, all) : 0;
}
void EXTfldval::replaceStr(EXTfldval& find, EXTfldval& replacement, uint8_t all) {
  if (mReadOnly) return;
  if (auto f = fv<FvalReplaceStr2>(kFvalReplaceStr2)) f(mValue, find.mValue, replacement.mValue, all);
}

void EXTfldval::getType(int32_t& type, int16_t* subtype) const {
  if (auto f = fv<FvalGetType>(kFvalGetType)) f(mValue, type, subtype);
}

// --- handles ---
qHandleInfo** EXTfldval::getHandle(uint8_t flag) const {
  auto f = fv<FvalGetHandle>(kFvalGetHandle);
  return f ? f(mValue, flag) : nullptr;
}
void EXTfldval::setHandle(int32_t type, qHandleInfo** handle, uint8_t takeOver, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetHandle>(kFvalSetHandle)) f(mValue, type, handle, takeOver, subtype);
}

MEMhandle EXTfldval::getHandle() const {
  const int32_t length = getBinLen();
  if (length <= 0) return nullptr;
  MEMhandle h = MEMglobalAlloc(length, false);
  if (!h) return nullptr;
  MEMglobalLock(h);
  int32_t got = 0;
  getBinary(length, MEMglobalData(h), got);
  MEMglobalUnlock(h);
  return h;
}

void EXTfldval::setHandle(int32_t type, MEMhandle handle, int16_t subtype) {
  if (mReadOnly || !handle) return;
  const int32_t length = MEMglobalSize(handle) - 2;
  if (length <= 0) return;
  MEMglobalLock(handle);
  setBinary(type, MEMglobalData(handle), length, subtype);
  MEMglobalUnlock(handle);
}

// --- rows and objects ---
crbtype* EXTfldval::getCrbRef(uint8_t flag) const {
  auto f = fv<FvalGetCrbRef>(kFvalGetCrbRef);
  return f ? f(mValue, flag) : nullptr;
}
void EXTfldval::setCrbRef(crbtype* row, uint8_t takeOver) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetCrbRef>(kFvalSetCrbRef)) f(mValue, row, takeOver);
}
objectinst* EXTfldval::getObjInst(uint8_t flag) const {
  auto f = fv<FvalGetObjInst>(kFvalGetObjInst);
  return f ? f(mValue, flag) : nullptr;
}
void EXTfldval::setObjInst(objectinst* object, uint8_t takeOver) {
  if (auto f = fv<FvalSetObjInst>(kFvalSetObjInst)) f(mValue, object, takeOver);
}
objectinst* EXTfldval::getObjRef() const {
  auto f = fv<FvalGetObjRef>(kFvalGetObjRef);
  return f ? f(mValue) : nullptr;
}
void EXTfldval::setObjRef(objectinst* object) {
  if (auto f = fv<FvalSetObjRef>(kFvalSetObjRef)) f(mValue, object);
}

// --- calculations ---
int16_t EXTfldval::setCalculation(const locptype* location, int16_t kind, uint8_t* text, int32_t length,
                                  int32_t* errorStart, int32_t* errorEnd) {
  auto f = fv<FvalSetCalculation>(kFvalSetCalculation);
  return f ? static_cast<int16_t>(f(mValue, location, kind, text, length, errorStart, errorEnd)) : -1;
}
void EXTfldval::getCalculation(const locptype* location, int16_t& kind, EXTfldval& text) const {
  if (auto f = fv<FvalGetCalculation>(kFvalGetCalculation)) f(mValue, kind, location, text.mValue);
}
bool EXTfldval::evalCalculation(EXTfldval& result, const locptype* location, EXTqlist* currentList,
                                uint8_t reference) const {
  auto f = fv<FvalEvalCalculation>(kFvalEvalCalculation);
  fldval* answer = f ? f(mValue, location, reference ? 0 : 1, currentList ? currentList->handle() : nullptr)
                     : nullptr;
  if (!answer) return false;
  result.freeOwned();
  result.mValue = answer;
  result.mOwns = reference ? 0 : 1;
  return true;
}

// --- empties, nulls, constants ---
void EXTfldval::setEmpty(int32_t type, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetEmpty>(kFvalSetEmpty)) f(mValue, type, subtype);
}
void EXTfldval::setNull(int32_t type, int16_t subtype) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetEmpty>(kFvalSetNull)) f(mValue, type, subtype);
}
int16_t EXTfldval::getConstant(int16_t group, int16_t number, uint8_t* ok) const {
  auto f = fv<FvalGetConstant>(kFvalGetConstant);
  return f ? f(mValue, group, number, ok) : 0;
}
int32_t EXTfldval::getLong(int16_t group, int16_t number, uint8_t* ok) const {
  auto f = fv<FvalGetLong2>(kFvalGetLong2);
  return f ? f(mValue, group, number, ok) : 0;
}
void EXTfldval::setConstant(int16_t constant) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetConstant1>(kFvalSetConstant1)) f(mValue, constant);
}
void EXTfldval::setConstant(int16_t group, int16_t number, int32_t value) {
  if (mReadOnly) return;
  if (auto f = fv<FvalSetConstant2>(kFvalSetConstant2)) f(mValue, group, number, value);
}
uint8_t EXTfldval::setConstant(strxxx& text) {
  if (mReadOnly) return 0;
  auto f = fv<FvalSetConstant3>(kFvalSetConstant3);
  return f ? f(mValue, text) : 0;
}
