#pragma once
// What the views of window, report and remote form classes share for the
// class record factory and the link-table work: the builder of a view,
// the link-table work that reaches every reference the class holds (not
// only its methods), and variables carried with a copied record.

#include <new>
#include <utility>

#include "library/appfmt.h"

class crbtype;
class linktabtype;
class tqappfile;

namespace wrlinkstyle {

// A record's field style (its number, column 47) and the copy of the
// style it carries (column 40). embedStyle gives the record a copy of the
// style of its number in lib's table: false when it has none or lib has no
// such style. takeBackStyle makes the carried copy lib's style again: the
// style of its name, added with the copy's settings when lib has none,
// gives the record its number, and the copy goes (only the copy goes when
// no style can be added); false when the record carries no copy.
bool embedStyle(tqappfile* lib, crbtype* record);
bool takeBackStyle(tqappfile* lib, crbtype* record);

}  // namespace wrlinkstyle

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
