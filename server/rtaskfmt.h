#pragma once
// The class records of task classes (type 6) and remote task classes (type
// 32) over their loaded class rows: the header row's marker of a prepared
// class and, for remote task classes, the time limits, the most users, the
// editor, the inverted switch of automatic variable sending and the
// web-service name, with the class attributes that read and assign them.
// Installs, when the program is loaded, the class item's answer for those
// attributes and the web-service index's view of remote task and schema
// classes.

#include <cstdint>

#include "library/fmtref.h"
#include "library/heldfmt.h"

class crbtype;
class fldval;
class tqitemref;
class valpasstype;

// The header columns of task and remote task classes.
enum : short {
  kTaskHeadPrepared = 1,
  kTaskHeadTotalLimit = 2,
  kTaskHeadIdleLimit = 3,
  kTaskHeadMostUsers = 4,
  kTaskHeadEditor = 5,
  kTaskHeadAutoSend = 6,
  kTaskHeadWebService = 7,
};

// A web-service name that may not be given: shown when the property
// inspector assigns one.
inline constexpr int16_t kMsgBadWebServiceName = 1716;

class taskfmt : public heldfmt {
 public:
  // The loaded class row of a task class of a library kept in a file (its
  // load count raised while the object lives); error 1 when there is no
  // such class or it is not a task class. A class opened for the first
  // time is marked prepared and saved once.
  taskfmt(const fmtref& cls, short* error);
  // The class record held in a memory block (an empty block gets a new
  // task class row), or the row of another class record object. With an
  // error pointer the base's error, else initfmt's answer, is left in it.
  taskfmt(handle& record, tqappfile* library, short* error);
  taskfmt(appfmt& other, uchar unused, short* error);
  // Marks the class prepared (header column 1) and saves it, when it is
  // not marked yet. Always 0.
  short initfmt();

 protected:
  taskfmt(const fmtref& cls, fmtty type, short* error);
  taskfmt(handle& record, tqappfile* library, fmtty type, short* error);
  crbtype* head();
  // initfmt after a construction: its answer goes where the error pointer
  // points when the base left none, or is reported without one.
  void prepared(short* error);
};

class rtaskfmt : public taskfmt {
 public:
  rtaskfmt(const fmtref& cls, short* error);
  rtaskfmt(handle& record, tqappfile* library, short* error);
  rtaskfmt(appfmt& other, uchar unused, short* error);
  // The integer in a header column (2 to 4, 6), and writing one (the class
  // marked changed); setHeadAttribLong answers 1.
  int32_t getHeadAttribLong(short column);
  int16_t setHeadAttribLong(short column, int32_t value);
  void getEditor(strxxx& name);
  void setEditor(const strxxx& name);
  void getWebService(strxxx& name);
  // The name in lower case; when it differs from the stored one it is
  // stored and the library's web-service index moves the class under it.
  void setWebService(const strxxx& name);
  // Whether name may be a web-service name: letters, digits and "_" only,
  // not digits only, and not beginning with the reserved prefix (string
  // 849) in any case. An empty name may (it clears the service).
  static bool validWebServiceName(const strxxx& name);

  // The class attributes of a remote task class (945, 946, 947 the limits,
  // 1012 the editor, 1145 explicit sending, 1161 the web-service name):
  // get (0), assign (9, the value in parameter 1) and ask (10). True when
  // handled; an assignment answers 1 when it was taken, else 0.
  bool headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params, fldval& result);
};
