#pragma once
// The plug-in's handle on one list of the program. The wrapper owns its
// handle (a small object of the program's, made and freed through the list
// table), never the list: a list goes only when nil is assigned to a
// wrapper or when a value takes it over. A wrapper without a handle
// answers without calling the program.

#include <cstdint>

#include "sdk/xcomp.h"

class EXTfldval;

// Kinds a list is made or cleared to.
using listtype = int32_t;
inline constexpr listtype kListStandard = 1;
inline constexpr listtype kListTexts = 2;
// The argument that destroys a list (assigned to a wrapper).
struct qniltype {};
inline constexpr qniltype qnil{};
// The column type that asks for no conversion.
inline constexpr int32_t kAnyColumnType = 127;

class EXTqlist {
 public:
  EXTqlist() = default;
  // A new empty list of the kind.
  explicit EXTqlist(listtype kind);
  // A handle on list (null: a handle without a list).
  explicit EXTqlist(lsttype* list);
  // A second handle on the list of other.
  explicit EXTqlist(EXTqlist* other);
  // A list from its stored form; error gets the program's code, and on an
  // error the handle holds no list.
  EXTqlist(uint8_t* data, int32_t length, int16_t* error);
  ~EXTqlist();
  EXTqlist(const EXTqlist&) = delete;
  EXTqlist& operator=(const EXTqlist&) = delete;
  // Destroys the list; the handle stays, without a list.
  EXTqlist& operator=(qniltype);

  qlist* handle() const { return mHandle; }
  // Points this wrapper at list, freeing its old handle.
  void rebind(lsttype* list);

  int16_t clear(listtype kind);
  int16_t empty();
  lsttype* getLstPtr() const;
  int32_t getBinLen() const;
  uint8_t* getBinary(uint8_t* buffer) const;
  void loadRows(uint8_t* data);
  bool defineFromSQLClass(strxxx& className, strxxx& errorText);

  int16_t colCnt() const;
  int32_t rowCnt() const;
  int32_t getRowMax() const;
  int32_t getCurRow() const;
  int16_t setCurRow(int32_t row);
  int16_t setFinalRow(int32_t row);
  int16_t setRowMax(int32_t max);
  int32_t insertRow(int32_t row = 0, strxxx* text = nullptr, int32_t value = 0);
  int16_t deleteRow(int32_t row);
  int32_t putRow(int32_t row, strxxx* text, int32_t value);
  int16_t clearRow(int32_t row);
  void getRow(int32_t row, strxxx* text) const;
  void getRow(int32_t row, int32_t& value) const;
  int16_t selectRow(int32_t row, bool select, bool flag = false);
  bool isRowSelected(int32_t row, bool flag = false) const;
  crbtype* getRowCrb(int32_t row, bool flag = false);

  void getColType(int16_t col, int32_t& type, int16_t& subtype) const;
  void getColType(int16_t col, int32_t& type, int16_t& subtype, int32_t& length) const;
  void getCol(int16_t col, bool flag, strxxx& name) const;
  void getCol(int16_t col, strxxx& name) const { getCol(col, false, name); }
  bool getColNullInfo(int16_t col) const;
  int32_t getColFlags(int16_t col) const;
  bool addCol(int16_t position, int32_t type, int16_t subtype, int32_t length, strxxx* className, strxxx* name);
  bool addCol(int32_t type, int16_t subtype, int32_t length, strxxx* name);
  bool copyDef(EXTqlist& other, bool flag);
  bool dup(EXTqlist& other);
  bool sort(EXTsortStruct* fields);

  void getColVal(int32_t row, int16_t col, int32_t type, int16_t subtype, EXTfldval& value) const;
  bool getColVal(int32_t row, int16_t col, EXTfldval& value) const;
  void putColVal(int32_t row, int16_t col, EXTfldval& value);
  // value comes to refer to the cell in place (read-only unless canChange).
  bool getColValRef(int32_t row, int16_t col, EXTfldval& value, bool canChange);
  // Appending a row from its values, for filling many rows: beginAppend
  // readies a new last row (false when the list takes none: a list of
  // texts, a row, the maximum reached); appendCell makes value refer to
  // cell col of it, to be filled in place; endAppend stores the row and
  // answers its number, 0 or less when it failed. The row holds what
  // insertRow and filling its cells would give it.
  bool beginAppend();
  // beginAppend and appendCell of columns 1 to cols at once, in one call
  // to the host: cells[c - 1] is column c's cell, to be filled in place.
  bool beginAppend(fldval** cells, int16_t cols);
  bool appendCell(int16_t col, EXTfldval& value);
  int32_t endAppend();
  // Appends rows from their values at once: row r's value of column c is
  // cells[r * cols + c - 1] (a value's fldval). Answers the rows taken, as
  // many as the list has room for; 0 or less (the error) when it took none.
  // Each row holds what beginAppend and filling its cells would give it.
  int32_t appendRows(fldval* const* cells, int16_t cols, int32_t rows);
  // The same from the columns of a block: row r's cell c is row r of
  // columns[c - 1], an Integer, a Number of floating decimals or a
  // Character. Answers the rows taken, up to the first the list cannot
  // build from raw values (a column stored as another type, a line too
  // long) or has no room for; 0 or less (the error) when it took none. The
  // rest go through appendRows.
  int32_t appendColumns(const EXTlistColumn* columns, int16_t cols, int32_t rows);
  void convertEncoding(uint8_t from, uint8_t to);

 private:
  qlist* mHandle = nullptr;
};

// Frees old (when not null) and answers a new handle on list.
qlist* gQLIST_WRAPPER(lsttype* list, qlist* old);
