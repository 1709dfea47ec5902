#pragma once
// The view of a remote form class's record: a window class's view of the
// record, marked as a remote form class (its type column holds 33) when it
// is opened as one. The remote forms' object notation is in wrfmtobjs.cpp.

#include "windows/wrfmt.h"

class rformfmt : public wrfmt {
 public:
  // From a class record held in a handle (an empty handle gets a new
  // record), from another view's record, and from a class row (never
  // owned). A construction that fails reports its error and marks nothing.
  rformfmt(handle& h, tqappfile* app, short* error);
  rformfmt(appfmt& other, uchar flag, short* error);
  rformfmt(crbtype* row, uchar unused1, tqappfile* app, uchar unused2, short* error);

  // Marks the class record as a remote form class.
  void setType();

  // Installs the makers through which the class record factory builds this
  // view for remote form classes.
  static void install();
};
