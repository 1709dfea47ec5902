#pragma once
// The class record of a code class: a class that holds only methods. Apart
// from the generic class record because opening one stamps its header row
// the first time, and its link tables always go straight to the methods.

#include <memory>

#include "library/appfmt.h"
#include "library/fmtref.h"

class crbtype;
class handle;
class linktabtype;
class tqappfile;

class codefmt : public appfmt {
 public:
  // Each builds the class record as appfmt does and then, unless that
  // reported an error, runs initfmt; initfmt's error goes to error, or is
  // raised as a fatal error without one.
  codefmt(appfmt& source, uchar flag, short* error);
  codefmt(handle& record, tqappfile* library, short* error);
  // The class row of a class of a library kept in a file, loaded (its load
  // count raised while the object lives). error 1 when there is no such
  // class or the library is not kept in a file.
  codefmt(const fmtref& cls, short* error);
  ~codefmt() override;

  // When the header row's column 1 is 0 it becomes 1 and the class is
  // saved. 0.
  short initfmt();
  // Writes the class back (with doSave) when it is a class of a library
  // kept in a file; 0 otherwise.
  short save(uchar doSave) override;
  // Applies a link table to every method of the class (and its variables'
  // initial values), straight to them.
  short applylinktab(linktabtype& table, uchar flag) override;

 private:
  void start(short* error, short built);
  std::shared_ptr<crbtype> mHeld;  // the loaded class row, for a class of a library
};
