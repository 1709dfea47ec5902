#pragma once
// The view of a window or report class's record that the class record
// factory builds for those kinds: a class record whose link-table work
// (when variables are renumbered or moved, file classes renumbered or
// collected) reaches every reference the class holds, not only its
// methods.

#include <new>
#include <utility>

#include "library/appfmt.h"

class linktabtype;

class wrclassfmt : public appfmt {
 public:
  wrclassfmt(handle& h, tqappfile* app, fmtty type, short* error) : appfmt(h, app, type, error) {}
  wrclassfmt(appfmt& other, uchar flag, short* error) : appfmt(other, flag, error) {}

  // Passes through the table the title calculation (a report: its main
  // file, the list its records come from and its sort fields), and of every object
  // record its data name, object data, tooltip, a list field's row
  // reference (type 11) and a subwindow's class calculation (type 13);
  // each is stored back only when the table may change the class and it
  // changed. Then the class's methods. The methods' result.
  short applylinktab(linktabtype& table, uchar flag) override;

  // The base of a record's default name: the class's, "_" and the name of
  // the record's field type (an external component: its component's name
  // up to " component"), made a name; the class's alone without a record.
  void getdefaultnamebase(short n, strxxx& out) override;

  // Installs the makers through which the class record factory builds this
  // view for window and report classes.
  static void install();
};

// Builds a view of class View from args, or answers null with the
// construction's error (out of memory: kErrClassNoMemory): the makers of
// the class record factory.
template <typename View, typename... Args>
appfmt* buildview(short* error, Args&&... args) {
  short local = 0;
  short* err = error ? error : &local;
  *err = 0;
  auto* f = new (std::nothrow) View(std::forward<Args>(args)..., err);
  if (f == nullptr) {
    *err = kErrClassNoMemory;
    return nullptr;
  }
  if (*err != 0) {
    delete f;
    return nullptr;
  }
  return f;
}

// The link-table work of a window, report or remote form class, for the
// views of each: its records' references, then its methods (their result).
short wrapplylinktab(appfmt& fmt, linktabtype& table);

// Record, a copy of a record of class from, names from's class and
// instance variables: class into (another class) takes over the ones the
// record uses that it lacks, merged into its definitions by name, and the
// record then names into's variables of those names. 0, or the error of
// the temporary class or of the merge (the record is left as it was).
short wrcarryvariables(const fmtref& into, const fmtref& from, crbtype* record);
