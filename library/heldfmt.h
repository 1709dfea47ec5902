#pragma once
// A class record over the loaded row of a class of a library kept in a
// file: the row's load count is raised while the object lives, and saving
// writes the class back through the library store.

#include <initializer_list>
#include <memory>
#include <utility>

#include "core/util/fldfnxn.h"
#include "library/appfmt.h"
#include "library/fmtref.h"

class crbtype;
class rdeftype;

class heldfmt : public appfmt {
 public:
  ~heldfmt() override;
  // Writes the class back (with doSave); 0 without a class.
  short save(uchar doSave) override;

  // A definition of columns of the given types named C1, C2 and so on: the
  // definition a class kind gives the rows it stores without one (made for
  // each caller to keep; a failure to make it is fatal).
  static rdeftype* makerowdef(std::initializer_list<ffttype> types);

 protected:
  // error 1 (and no row) when there is no such class or it is not of the
  // given type.
  heldfmt(const fmtref& cls, fmtty type, short* error);
  // A record held apart from any library's rows: stored bytes in a memory
  // block (an empty block gets a new row of the type), or the row another
  // record object shows. Saving it writes nothing: it is no library's.
  heldfmt(handle& record, tqappfile* library, fmtty type, short* error) : appfmt(record, library, type, error) {}
  heldfmt(appfmt& other, short* error) : appfmt(other, 0, error) {}
  // The header row read through the class kind's definition of at least
  // columns columns; null without a row or when it cannot be made.
  crbtype* headwith(rdeftype* def, short columns);
  // A character cell of a row (empty without a row or a value), and
  // writing one (nothing without a row).
  static void celltext(crbtype* row, short cell, strxxx& out);
  static void setcelltext(crbtype* row, short cell, const strxxx& in);
  // The first opening of a class as its kind: while cell 1 of its header
  // row head (the initialised marker) is 0, it becomes 1, the given cells
  // take their first values and the class is saved. A class its library
  // cannot take (a read-only library, or version control keeping the
  // class) is left as it stands, its cells read as their defaults. 0, 1273
  // without a header, or the save's error.
  short initialisehead(crbtype* head, std::initializer_list<std::pair<short, int32_t>> cells);

 private:
  std::shared_ptr<crbtype> mHeld;
};
