#pragma once
// What rows ask of the file-class instance they belong to (data/tqclf.h):
// joining and leaving the list of rows it keeps, and the file number its
// variables are numbered by. Rows hold the instance by pointer only; the
// data layer installs the service when the program is loaded
// (data/clfviewsvc.cpp). The built-in one keeps no list: no instance is made
// without the data layer.

#include <cstdint>

class crbtype;
class tqclf;

class clfservice {
 public:
  virtual ~clfservice() = default;
  // Puts a row at the head of the instance's list; takes it out (without
  // deleting it).
  virtual void addrow(tqclf* clf, crbtype* row);
  virtual void unlinkrow(tqclf* clf, crbtype* row);
  // The file number of the instance's variables: the number requested for
  // a group of variables, else the instance's own.
  virtual int32_t fileof(const tqclf* clf);
};

// The installed service (the built-in one until the data layer installs its
// own); installing null restores the built-in one, and answers the previous.
clfservice& clfs();
clfservice* setclfservice(clfservice* service);
