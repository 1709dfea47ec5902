#pragma once
// The class record of a schema class: the server table name and the
// create-instance flag in its header row, and its columns, one line of the
// field list each, whose definition row holds the data type, subtype,
// description, flags, class name and maximum length.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "library/fmtref.h"
#include "sql/columnfmt.h"

class crbtype;
class fldval;
class rdeftype;
class tqitemref;
class valpasstype;

// Errors of the column names (texts in resources/core/sqlclasses.txt).
inline constexpr int16_t kErrColumnNoName = 1294;
inline constexpr int16_t kErrColumnNameUsed = 1295;

class schemafmt : public columnfmt {
 public:
  // The loaded class row of a schema class of a library kept in a file (its
  // load count raised while the object lives); error 1 when there is no such
  // class or it is not a schema class.
  schemafmt(const fmtref& cls, short* error);
  // --- the class ---
  void getServerTableName(strxxx& name);
  void setServerTableName(const strxxx& name);
  // Stored inverted: a header never written means yes.
  bool getCreateInstanceWhenSubtype();
  void setCreateInstanceWhenSubtype(uchar on);
  // The class's own attributes through notation: 364 the server table
  // name, 1160 the create-instance flag; operations 0 (get), 9 (assign,
  // result 1) and 10 (can assign, 1). False for anything else.
  bool headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params, fldval& result);

  // --- columns, the current one (the cursor is the column class's) ---
  // 0, 1294 for an empty name, 1295 when another column has it (that
  // column becomes current).
  short setName(const strxxx& name);
  void getDataType(ffttype& type, short& subtype);
  void setDataType(ffttype type, short subtype);
  // 0 for other data types than character; 100000000 for a stored 0.
  int32_t getMaxLength();
  void setMaxLength(int32_t length);
  void getDesc(strxxx& desc);
  void setDesc(const strxxx& desc);
  void getClass(strxxx& name);
  void setClass(const strxxx& name);
  bool isPrimaryKey();
  void setPrimaryKey(uchar on);
  bool noNulls();
  void setNoNulls(uchar on);
  bool canBePrimaryKey();
  // A new column before the current one (at the end without one), made
  // current, with the next ident of the header: 0, 1294 or 1295, or 8187
  // when the class is full.
  short insertColumn(const strxxx& name, ffttype type, short subtype, const strxxx& desc, uchar primaryKey,
                     uchar noNulls, int32_t maxLength);

  // Copies the source's current column onto the current column (both
  // within their lists): name (1295 stops there), type and subtype, class
  // name, length, description, primary key, no nulls and user info; the
  // ident stays. 0 or 1295.
  short copyColumn(schemafmt& source);

  // The columns as a record definition: names, types, subtypes, lengths,
  // descriptions and class names; null for a class without columns.
  rdeftype* columnsdef();

 private:
  crbtype* head();
  crbtype* definition(short n);
};
