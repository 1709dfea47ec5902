#pragma once
// The class record of a class whose content is a list of columns (schema
// and query classes): a current-column cursor over the field list, the
// columns' permanent idents from 32001 up, and each column's definition row,
// whose cells the kinds of class read in their own way.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "library/fmtref.h"
#include "library/heldfmt.h"

class crbtype;
class fldval;
class rdeftype;

class columnfmt : public heldfmt {
 public:
  // --- the cursor; most operations act on the current column (0: none) ---
  short getColumnCount();
  short getColumnNumber() const { return mCurrent; }
  // Column n (1 to 32000) becomes current; a class with fewer columns is
  // first given empty ones up to n (no ident, no name, until filled). Any
  // other n leaves no column current.
  void setColumnNumber(short n);
  // The next column becomes current (the first when none is): false, and
  // no column current, past the last.
  bool nextColumn();
  void getName(strxxx& name);
  // The column of a name becomes current (none when no column has it).
  bool findName(const strxxx& name);
  // A value from 1 to the column count is a column number, which becomes
  // current; any other is looked up as a column's ident (the found column,
  // or none, becomes current).
  bool findIdent(int32_t v);
  // The current column's ident (0 without one).
  int32_t getIdent();
  // Deletes the current column (the other columns keep their idents); no
  // column is current afterwards.
  void deleteColumn();
  // The current column and column n (1 to the count, not the current one)
  // exchange places, and n becomes current; otherwise nothing happens.
  void setOrder(short n);
  // The information of any type kept with the current column.
  void getUserInfo(fldval& info);
  void setUserInfo(const fldval& info);

  // Idents are handed out from here up, so that no ident is ever a column
  // number.
  static constexpr int32_t kFirstIdent = 32001;

 protected:
  // error 1 when there is no such class or it is not of the given type.
  columnfmt(const fmtref& cls, fmtty type, short* error) : heldfmt(cls, type, error) {}
  // The first opening of a class as a column class marks it initialised
  // with the first ident to hand out in header row head, and saves it (a
  // class its library cannot take is left as it stands): 0, 1273 without
  // a header, or the save's error. The result goes to error, when there is
  // one, and when the class opened.
  void initialiseFormat(crbtype* head, short* error);
  // The definition row of column n read through the kind's definition of
  // columns cells; null without such a column.
  crbtype* definitionwith(short n, rdeftype* def, short columns);
  // A new empty line before the current column (at the end without one),
  // made current, with the next ident of the header row head (whose cells
  // 1 and 2 are the initialised marker and the next ident): 0, 8187 when
  // the class holds 32000 columns already, or the error of the list or of
  // a header that cannot be read.
  short newcolumn(crbtype* head);
  // A copy of a cell of line n of the field list (empty without the line),
  // and storing one. Columns are lines of the field list up to 32000: they
  // are reached by line, as a class's field numbers from 8192 up name the
  // fields of its superclass and its background instead.
  void linecell(short n, short cell, fldval& out);
  void setlinecell(short n, short cell, const fldval& in);
  // The name of line n as every field name is kept, without outer blanks.
  void setlinename(short n, const strxxx& name);

  short mCurrent = 0;
};
