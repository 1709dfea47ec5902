#pragma once
// The class record of a query class: columns drawn from schema classes, each
// a schema name and a column name with an alias and a description, and the
// extra query text of its header; and the list of the distinct schema
// classes a query class (or a table bound to a schema) uses, with the
// server table name under which each is addressed.

#include <cstdint>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "sql/columnfmt.h"

class crbtype;
class fldval;
class lsttype;
class tqappfile;

// Errors of the columns of query classes (texts in resources/core/sqlclasses.txt).
inline constexpr int16_t kErrQuerySchemaNoName = 1296;
inline constexpr int16_t kErrQueryColumnUsed = 1297;

class QRYschemaList;

class queryfmt : public columnfmt {
 public:
  // The loaded class row of a query class of a library kept in a file;
  // error 1 when there is no such class or it is not a query class.
  queryfmt(const fmtref& cls, short* error);

  // --- the class ---
  void getExtraQueryText(fldval& out);
  void setExtraQueryText(const fldval& text);
  // A new list, the caller's, of the schema classes of the columns in
  // column order, each once; no column is current afterwards.
  QRYschemaList* createSchemaList();
  // The first column drawing this column of this schema (0: none); the
  // current column stays.
  short findEntry(const strxxx& schema, const strxxx& column);

  // --- the current column ---
  void getSchemaName(strxxx& name);
  void getColumnName(strxxx& name);
  // Without its outer blanks.
  void getAlias(strxxx& alias);
  void getDesc(fldval& desc);
  void setAlias(const strxxx& alias);
  void setDesc(const fldval& desc);
  // With check: 1296 for an empty name, 1297 when another column draws the
  // current column's column from this schema; then 0 and stored.
  short setSchemaName(const strxxx& name, uchar check);
  // With check: 1297 when another column draws this column from the current
  // column's schema; an empty name is taken.
  short setColumnName(const strxxx& name, uchar check);
  // A new column before the current one (at the end without one), made
  // current and named by its ident's digits: 0, 1296 for an empty schema
  // name, 1297 when a column already draws this column of this schema,
  // 8187 when the class holds 32000 columns.
  short insertColumn(const strxxx& schema, const strxxx& column, const strxxx& alias);
  // Copies the source's current column onto this one's (not its ident or
  // name): 0, or 1297 when a column here already draws the same column of
  // the same schema.
  short copyColumn(queryfmt& source);

 private:
  crbtype* head();
  crbtype* definition(short n);
  // Whether a column other than skip draws column of schema.
  bool drawnelsewhere(const strxxx& schema, const strxxx& column, short skip);
};

class QRYschemaList {
 public:
  QRYschemaList();
  explicit QRYschemaList(const QRYschemaList* from);
  // One line for the schema class the reference names.
  explicit QRYschemaList(const fmtref& schema);
  // From a saved value: a list is taken as it is; any other value is the
  // server table name of the schema class name names in library, the only
  // line (no line when name names no schema class).
  QRYschemaList(const fldval& saved, tqappfile* library, const strxxx& name);
  ~QRYschemaList();
  QRYschemaList(const QRYschemaList&) = delete;
  QRYschemaList& operator=(const QRYschemaList&) = delete;

  // Appends a line for the schema class a name (full or of library) names,
  // with its server table name, unless a line has the name already or the
  // name names no schema class.
  void addSchema(tqappfile* library, const strxxx& name);
  // The first line of this name (0: none) and its class reference.
  short getSchema(const strxxx& name, fmtref& out);
  // Line n's (0: line 1) texts; false and empty beyond the lines.
  bool getServerTableName(short n, strxxx& name);
  bool getSchemaName(short n, strxxx& name);
  // The server table names in line order joined by ",".
  void getServerTableNames(fldval& out);
  // Gives each line in turn the text of names up to its first ",", which
  // is taken off names; the lines after names runs out get an empty name.
  bool setServerTableNames(fldval& names);
  // The value gets its own copy of the list.
  void flattenToFval(fldval& out) const;

  lsttype* list() const { return mList; }

 private:
  lsttype* mList = nullptr;
};
