#pragma once
// The class record of a remote task class, as far as the web-service index
// needs it: the web-service name in column 7 of its header row. Installs,
// when the program is loaded, the index's view of remote task and schema
// classes over these records and those of schema classes.

#include <cstdint>

#include "library/fmtref.h"
#include "library/heldfmt.h"

class crbtype;

class rtaskfmt : public heldfmt {
 public:
  // The loaded class row of a remote task class of a library kept in a file
  // (its load count raised while the object lives); error 1 when there is
  // no such class or it is not a remote task class.
  rtaskfmt(const fmtref& cls, short* error);
  // The integer in a header column (2 to 4, 6).
  int32_t getHeadAttribLong(short column);
  void getWebService(strxxx& name);
  // The name in lower case; when it differs from the stored one it is
  // stored and the library's web-service index moves the class under it.
  void setWebService(const strxxx& name);

 private:
  crbtype* head();
};
