// The list wrapper: each operation one slot of the program's list table;
// without a handle the wrapper answers as the table says, calling nothing.

#include "sdk/extqlist.h"

#include <cassert>

#include "sdk/extfval.h"

namespace {

// The program's list table and the SDK are built with the one length, and
// every slot the wrapper names is a constant below it: the last one is
// checked here, the one asked for at each call.
static_assert(kQlistBeginAppendCells < kQLISTslots, "a list slot past the end of the list table");
template <class F>
F ql(int slot) {
  assert(slot >= 0 && slot < kQLISTslots);
  return ECOslot<F>(gQLISTcallbacks, slot);
}

constexpr int16_t kNoSubtype = 255;
const char kNoListText[] = "No list data supplied";

qlist* newhandle(lsttype* list) {
  auto make = ql<extslot::QlistConstruct>(kQlistConstruct);
  return make ? make(list) : nullptr;
}

}  // namespace

using namespace extslot;

qlist* gQLIST_WRAPPER(lsttype* list, qlist* old) {
  if (old)
    if (auto free = ql<QlistDestruct>(kQlistDestruct)) free(old);
  return newhandle(list);
}

EXTqlist::EXTqlist(listtype kind) : mHandle(newhandle(nullptr)) {
  if (mHandle)
    if (auto clear = ql<QlistClear>(kQlistClear)) clear(mHandle, kind);
}

EXTqlist::EXTqlist(lsttype* list) : mHandle(newhandle(list)) {}

EXTqlist::EXTqlist(EXTqlist* other) : mHandle(newhandle(other ? other->getLstPtr() : nullptr)) {}

EXTqlist::EXTqlist(uint8_t* data, int32_t length, int16_t* error) {
  if (auto make = ql<QlistConstruct2>(kQlistConstruct2)) {
    mHandle = make(data, length, error);
  } else if (error) {
    *error = -1;
  }
}

EXTqlist::~EXTqlist() {
  if (mHandle)
    if (auto free = ql<QlistDestruct>(kQlistDestruct)) free(mHandle);
}

EXTqlist& EXTqlist::operator=(qniltype) {
  if (mHandle)
    if (auto nil = ql<QlistAssignNil>(kQlistAssignNil)) nil(mHandle);
  return *this;
}

void EXTqlist::rebind(lsttype* list) { mHandle = gQLIST_WRAPPER(list, mHandle); }

int16_t EXTqlist::clear(listtype kind) {
  auto f = ql<QlistClear>(kQlistClear);
  return mHandle && f ? f(mHandle, kind) : 1;
}
int16_t EXTqlist::empty() {
  auto f = ql<QlistEmpty1>(kQlistEmpty1);
  return mHandle && f ? f(mHandle) : 1;
}
lsttype* EXTqlist::getLstPtr() const {
  auto f = ql<QlistGetLstPtr>(kQlistGetLstPtr);
  return mHandle && f ? f(mHandle) : nullptr;
}
int32_t EXTqlist::getBinLen() const {
  auto f = ql<QlistGetDiskLen>(kQlistGetDiskLen);
  return mHandle && f ? f(mHandle) : 0;
}
uint8_t* EXTqlist::getBinary(uint8_t* buffer) const {
  auto f = ql<QlistToDisk>(kQlistToDisk);
  if (!mHandle || !f) return nullptr;
  f(mHandle, buffer);
  return buffer;
}
void EXTqlist::loadRows(uint8_t* data) {
  if (auto f = ql<QlistLoadLines>(kQlistLoadLines); mHandle && f) f(mHandle, data);
}
bool EXTqlist::defineFromSQLClass(strxxx& className, strxxx& errorText) {
  auto f = ql<QlistDefineFromSQLClass>(kQlistDefineFromSQLClass);
  if (!mHandle || !f) {
    errorText.setbytes(reinterpret_cast<const uint8_t*>(kNoListText), sizeof kNoListText - 1);
    return false;
  }
  return f(mHandle, className, errorText) != 0;
}

int16_t EXTqlist::colCnt() const {
  auto f = ql<QlistColCnt>(kQlistColCnt);
  return mHandle && f ? f(mHandle) : 0;
}
int32_t EXTqlist::rowCnt() const {
  auto f = ql<QlistCount>(kQlistLineCnt);
  return mHandle && f ? f(mHandle) : 0;
}
int32_t EXTqlist::getRowMax() const {
  auto f = ql<QlistCount>(kQlistLineMax);
  return mHandle && f ? f(mHandle) : 0;
}
int32_t EXTqlist::getCurRow() const {
  auto f = ql<QlistCount>(kQlistCurLine);
  return mHandle && f ? f(mHandle) : 0;
}
int16_t EXTqlist::setCurRow(int32_t row) {
  auto f = ql<QlistLineOp>(kQlistSetCurLine);
  return mHandle && f ? f(mHandle, row) : 1;
}
int16_t EXTqlist::setFinalRow(int32_t row) {
  auto f = ql<QlistLineOp>(kQlistSetFinalLine);
  return mHandle && f ? f(mHandle, row) : 1;
}
int16_t EXTqlist::setRowMax(int32_t max) {
  auto f = ql<QlistLineOp>(kQlistSetLineMax);
  return mHandle && f ? f(mHandle, max) : 1;
}
int32_t EXTqlist::insertRow(int32_t row, strxxx* text, int32_t value) {
  auto f = ql<QlistInsLine>(kQlistInsLine);
  return mHandle && f ? f(mHandle, row, text, value) : -1;
}
int16_t EXTqlist::deleteRow(int32_t row) {
  auto f = ql<QlistLineOp>(kQlistDelLine);
  return mHandle && f ? f(mHandle, row) : 1;
}
int32_t EXTqlist::putRow(int32_t row, strxxx* text, int32_t value) {
  auto f = ql<QlistPutLine>(kQlistPutLine);
  return mHandle && f ? f(mHandle, row, text, value) : 1;
}
int16_t EXTqlist::clearRow(int32_t row) {
  auto f = ql<QlistLineOp>(kQlistClrLine);
  return mHandle && f ? f(mHandle, row) : 1;
}
void EXTqlist::getRow(int32_t row, strxxx* text) const {
  if (auto f = ql<QlistGetLine1>(kQlistGetLine1); mHandle && f) f(mHandle, row, text);
}
void EXTqlist::getRow(int32_t row, int32_t& value) const {
  if (auto f = ql<QlistGetLine2>(kQlistGetLine2); mHandle && f) f(mHandle, row, value);
}
int16_t EXTqlist::selectRow(int32_t row, bool select, bool flag) {
  auto f = ql<QlistSelLine>(kQlistSelLine);
  return mHandle && f ? f(mHandle, row, select, flag) : 1;
}
bool EXTqlist::isRowSelected(int32_t row, bool flag) const {
  auto f = ql<QlistIsRowSelected>(kQlistIsRowSelected);
  return mHandle && f && f(mHandle, row, flag);
}
crbtype* EXTqlist::getRowCrb(int32_t row, bool flag) {
  auto f = ql<QlistGetRowCrb>(kQlistGetRowCrb);
  return mHandle && f ? f(mHandle, row, flag) : nullptr;
}

void EXTqlist::getColType(int16_t col, int32_t& type, int16_t& subtype) const {
  if (auto f = ql<QlistGetCtyp>(kQlistGetCtyp); mHandle && f) f(mHandle, col, type, subtype);
}
void EXTqlist::getColType(int16_t col, int32_t& type, int16_t& subtype, int32_t& length) const {
  if (auto f = ql<QlistGetCtyp2>(kQlistGetCtyp2); mHandle && f) f(mHandle, col, type, subtype, length);
}
void EXTqlist::getCol(int16_t col, bool flag, strxxx& name) const {
  if (auto f = ql<QlistGetCol>(kQlistGetCol); mHandle && f) f(mHandle, col, flag, name);
}
bool EXTqlist::getColNullInfo(int16_t col) const {
  auto f = ql<QlistGetNullInfo>(kQlistGetNullInfo);
  return mHandle && f && f(mHandle, col);
}
int32_t EXTqlist::getColFlags(int16_t col) const {
  auto f = ql<QlistGetTableFlags>(kQlistGetTableFlags);
  return mHandle && f ? f(mHandle, col) : 0;
}
bool EXTqlist::addCol(int16_t position, int32_t type, int16_t subtype, int32_t length, strxxx* className,
                      strxxx* name) {
  auto f = ql<QlistAddCol>(kQlistAddCol);
  return mHandle && f && f(mHandle, position, type, subtype, length, className, name) != 0;
}
bool EXTqlist::addCol(int32_t type, int16_t subtype, int32_t length, strxxx* name) {
  return addCol(0, type, subtype, length, nullptr, name);
}
bool EXTqlist::copyDef(EXTqlist& other, bool flag) {
  auto f = ql<QlistCopyDef>(kQlistCopyDef);
  return mHandle && f && f(mHandle, other.mHandle, flag);
}
bool EXTqlist::dup(EXTqlist& other) {
  auto f = ql<QlistDup>(kQlistDup);
  return mHandle && other.mHandle && f && f(mHandle, *other.mHandle);
}
bool EXTqlist::sort(EXTsortStruct* fields) {
  auto f = ql<QlistSort>(kQlistSort);
  return mHandle && f && f(mHandle, fields);
}

void EXTqlist::getColVal(int32_t row, int16_t col, int32_t type, int16_t subtype, EXTfldval& value) const {
  if (auto f = ql<QlistGetCval>(kQlistGetCval); mHandle && f && value.getFldVal())
    f(mHandle, row, col, type, subtype, *value.getFldVal());
}
bool EXTqlist::getColVal(int32_t row, int16_t col, EXTfldval& value) const {
  if (!mHandle) return false;
  getColVal(row, col, kAnyColumnType, kNoSubtype, value);
  return true;
}
void EXTqlist::putColVal(int32_t row, int16_t col, EXTfldval& value) {
  if (auto f = ql<QlistPutCval>(kQlistPutCval); mHandle && f && value.getFldVal())
    f(mHandle, row, col, *value.getFldVal());
}
bool EXTqlist::getColValRef(int32_t row, int16_t col, EXTfldval& value, bool canChange) {
  auto f = ql<QlistGetCvalp>(kQlistGetCvalp);
  if (!mHandle || !f) return false;
  fldval* cell = nullptr;
  f(mHandle, row, col, cell, canChange);
  if (!cell) return false;
  value.setFldVal(cell);
  value.setOwns(0);
  value.setReadOnly(canChange ? 0 : 1);
  return true;
}
bool EXTqlist::beginAppend() {
  auto f = ql<QlistBeginAppend>(kQlistBeginAppend);
  return mHandle && f && f(mHandle) == 0;
}
bool EXTqlist::beginAppend(fldval** cells, int16_t cols) {
  auto f = ql<QlistBeginAppendCells>(kQlistBeginAppendCells);
  return mHandle && f && f(mHandle, cells, cols) == 0;
}
bool EXTqlist::appendCell(int16_t col, EXTfldval& value) {
  auto f = ql<QlistAppendCell>(kQlistAppendCell);
  fldval* cell = mHandle && f ? f(mHandle, col) : nullptr;
  if (!cell) return false;
  value.setFldVal(cell);
  value.setOwns(0);
  value.setReadOnly(0);
  return true;
}
int32_t EXTqlist::endAppend() {
  auto f = ql<QlistEndAppend>(kQlistEndAppend);
  return mHandle && f ? f(mHandle) : -1;
}
int32_t EXTqlist::appendRows(fldval* const* cells, int16_t cols, int32_t rows) {
  auto f = ql<QlistAppendLines>(kQlistAppendLines);
  return mHandle && f ? f(mHandle, cells, cols, rows) : -1;
}
int32_t EXTqlist::appendColumns(const EXTlistColumn* columns, int16_t cols, int32_t rows) {
  auto f = ql<QlistAppendColumns>(kQlistAppendColumns);
  return mHandle && f ? f(mHandle, columns, cols, rows) : -1;
}
void EXTqlist::convertEncoding(uint8_t from, uint8_t to) {
  if (auto f = ql<QlistConvertEncoding>(kQlistConvertEncoding); mHandle && f) f(mHandle, from, to);
}
