#pragma once
// The plug-in's handle on one value of the program: every operation is one
// call through the program's value table. The wrapper adds ownership
// (destroying it frees a value it owns), a read-only guard (setters do
// nothing on a cell handed out for reading) and the binding to a value
// found by name.

#include <cstdint>

#include "sdk/sdkmem.h"
#include "sdk/xcomp.h"

class EXTqlist;

class EXTfldval {
 public:
  // With a value: wraps it without owning it. Without: a new empty value
  // of the program's (data type 20, subtype 255) that the wrapper owns.
  explicit EXTfldval(fldval* value = nullptr);
  // A wrapper bound to nothing yet, for a value a list or another call
  // hands over (getColValRef): no value of its own is made.
  struct unbound_t {};
  static constexpr unbound_t kUnbound{};
  explicit EXTfldval(unbound_t) {}
  // Binds to the field or variable of that name (getZemraField).
  EXTfldval(strxxx& name, uint8_t forWrite, const locptype* location = nullptr);
  ~EXTfldval();
  EXTfldval(const EXTfldval&) = delete;
  // The program copies the other value into this one.
  EXTfldval& operator=(EXTfldval& other);

  // Binds to the program's field or variable of that name, in location or
  // else in the location of the last component window: true when found;
  // false with a fresh empty value of the wrapper's own.
  bool getZemraField(strxxx& name, uint8_t forWrite, const locptype* location);
  // Frees an owned value and refers to value without owning it.
  fldval* setFldVal(fldval* value);
  fldval* getFldVal() const { return mValue; }
  bool owns() const { return mOwns != 0; }
  void setOwns(uint8_t owns) { mOwns = owns; }
  bool readOnly() const { return mReadOnly != 0; }
  void setReadOnly(uint8_t on) { mReadOnly = on; }

  bool isEmpty() const;
  bool isNull() const;
  bool isList() const;
  bool isLongChar() const;

  // Texts are in the program's character set 2.
  void getChar(strxxx& text, uint8_t zeroEmpty = 0) const;
  void getChar(int32_t maxLength, uint8_t* buffer, int32_t& length, uint8_t zeroEmpty = 0) const;
  strxxx* getChar(uint8_t zeroEmpty) const;
  void setChar(const strxxx& text, int16_t subtype = 0);
  void setChar(uint8_t* text, int32_t length);
  void concat(uint8_t* text, int32_t length);
  void concat(EXTfldval& other);
  void concat(const strxxx& text);
  int32_t getCharLen() const;

  void getNum(double& number, int16_t& decimals, uint8_t* ok = nullptr) const;
  void setNum(double number, int16_t decimals);
  int32_t getLong() const;
  void setLong(int32_t value);
  void getDate(datestamptype& date, int16_t subtype, uint8_t* ok = nullptr) const;
  void setDate(const datestamptype& date, int16_t subtype);
  int16_t getBool(uint8_t* ok = nullptr) const;
  void setBool(int16_t value);

  // A new list wrapper on the value's list (a copy the caller owns with
  // copy 1), or null; the second form points an existing wrapper at it.
  EXTqlist* getList(uint8_t copy) const;
  void getList(EXTqlist* list, uint8_t copy) const;
  // takeOver 1: the value takes the list itself; 0: it keeps a copy.
  void setList(EXTqlist* list, uint8_t takeOver);

  void getBinary(int32_t maxLength, uint8_t* buffer, int32_t& length) const;
  int32_t getBinLen() const;
  // The value's bytes where they lie, without a copy, and their length,
  // when the value holds them in storage of its own (they stay valid until
  // the value is changed or freed); null (length 0) for an empty value, a
  // value that reads them from a row or borrows them (copy them with
  // getBinary), or a program that leaves the slot empty.
  const uint8_t* getBinaryPtr(int32_t& length) const;
  void setBinary(int32_t type, uint8_t* data, int32_t length, int16_t subtype = 255);
  uint8_t conv(int32_t type, int16_t subtype);

  int16_t compare(EXTfldval& other) const;
  int16_t compare(EXTfldval& other, uint8_t flag) const;
  int16_t compare(const strxxx& text, uint8_t flag) const;
  int32_t pos(EXTfldval& other) const;
  int32_t pos(uint8_t* text, int32_t length) const;
  int32_t pos(uint8_t ch) const;
  int32_t pos(const strxxx& text) const;
  void insertStr(int32_t position, const strxxx& text);
  uint8_t replaceStr(strxxx& find, const strxxx& replacement, uint8_t all);
  void replaceStr(EXTfldval& find, EXTfldval& replacement, uint8_t all);

  void getType(int32_t& type, int16_t* subtype = nullptr) const;

  // The program's memory handles.
  qHandleInfo** getHandle(uint8_t flag) const;
  void setHandle(int32_t type, qHandleInfo** handle, uint8_t takeOver, int16_t subtype);
  // The plug-in's own handles: the value's binary data into a new handle
  // (null when empty), and a handle's data stored as the value.
  MEMhandle getHandle() const;
  void setHandle(int32_t type, MEMhandle handle, int16_t subtype);

  crbtype* getCrbRef(uint8_t flag) const;
  void setCrbRef(crbtype* row, uint8_t takeOver);
  objectinst* getObjInst(uint8_t flag) const;
  void setObjInst(objectinst* object, uint8_t takeOver);
  objectinst* getObjRef() const;
  void setObjRef(objectinst* object);

  // Calculations: the program tokenises the text in location (0 or its
  // error, with the error's character range); gives it back as text; and
  // evaluates it into result (reference 1: the program's own value, else a
  // new value result owns). False, result untouched, without a result.
  int16_t setCalculation(const locptype* location, int16_t kind, uint8_t* text, int32_t length,
                         int32_t* errorStart = nullptr, int32_t* errorEnd = nullptr);
  void getCalculation(const locptype* location, int16_t& kind, EXTfldval& text) const;
  bool evalCalculation(EXTfldval& result, const locptype* location, EXTqlist* currentList, uint8_t reference) const;

  void setEmpty(int32_t type, int16_t subtype);
  void setNull(int32_t type, int16_t subtype);
  int16_t getConstant(int16_t group, int16_t number, uint8_t* ok = nullptr) const;
  int32_t getLong(int16_t group, int16_t number, uint8_t* ok) const;
  void setConstant(int16_t constant);
  void setConstant(int16_t group, int16_t number, int32_t value);
  uint8_t setConstant(strxxx& text);

 private:
  void freeOwned();
  fldval* mValue = nullptr;
  uint8_t mOwns = 0;
  uint8_t mReadOnly = 0;
};
