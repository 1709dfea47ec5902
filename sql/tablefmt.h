#pragma once
// The class record of a table class: the methods of the rows of a schema or
// query class, whose name (its SQL class) the header row keeps, with the
// initialised marker and flags that no bit is defined for yet.

#include "library/fmtref.h"
#include "library/heldfmt.h"

class crbtype;
class fldval;
class linktabtype;
class strxxx;
class tqitemref;
class valpasstype;

class tablefmt : public heldfmt {
 public:
  // The loaded class row of a table class of a library kept in a file;
  // error 1 when there is no such class or it is not a table class, else
  // the result of initialiseFormat.
  tablefmt(const fmtref& cls, short* error);

  // The first opening marks the class initialised and saves it (a class
  // its library cannot take is left as it stands): 0, 1273 without a class
  // row, or the save's error.
  short initialiseFormat();
  void getSqlClassName(strxxx& name);
  void setSqlClassName(const strxxx& name);
  // Variables in the class's methods are renumbered as a whole class's
  // are, whatever the caller asks.
  short applylinktab(linktabtype& table, uchar flag) override;
  // Attribute 371, the SQL class name: get, assign, can assign, and the
  // names of the library's schema and query classes to choose from.
  bool headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                  fldval& result) override;

 private:
  crbtype* head();
};
