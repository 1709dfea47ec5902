#pragma once
// The view of a remote form class's record: the layout of a window class's
// record, marked as a remote form class (its type column holds 33) when it
// is opened as one. The remote forms' object notation is in wrfmtobjs.cpp.

#include "library/appfmt.h"

class linktabtype;

class rformfmt : public appfmt {
 public:
  // From a class record held in a handle (an empty handle gets a new
  // record), from another view's record, and from a class row (never
  // owned). A construction that fails reports its error and marks nothing.
  rformfmt(handle& h, tqappfile* app, short* error);
  rformfmt(appfmt& other, uchar flag, short* error);
  rformfmt(crbtype* row, uchar unused1, tqappfile* app, uchar unused2, short* error);

  // Marks the class record as a remote form class.
  void setType();
  // The table reaches the references of the class's records as a window
  // class's, then its methods.
  short applylinktab(linktabtype& table, uchar flag) override;

  // Installs the makers through which the class record factory builds this
  // view for remote form classes.
  static void install();
};
