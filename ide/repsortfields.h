#pragma once
// The sort fields of a report class as its sort fields dialog edits them:
// nine lines, each a sort field with its order, subtotal and new-page
// switches and the intervals of its subtotals and new pages; lines taken
// from the superclass; names and interval values checked as they are
// given; everything written back to the class when the dialog closes.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "library/fmtref.h"

class repsortfields {
 public:
  static constexpr short kLines = 9;
  // The option fields of the interval panels: subtotals, then new pages.
  static constexpr short kSubInterval = 23, kSubStart = 24, kSubDates = 25;
  static constexpr short kPageInterval = 33, kPageStart = 34, kPageDates = 35;
  // The faults a given value shows.
  static constexpr int16_t kErrUnknownName = 822, kErrNotANumber = 25225, kErrTooManyCharacters = 2896;
  // The characters a character field's interval compares at most.
  static constexpr int32_t kMostCharacters = 70;

  struct line {
    fldfnxn ref;
    std::string name;
    uchar descending = 0, upper = 0, subtotals = 0, newpage = 0, inherited = 0;
    double subinterval = 0, substart = 0, pageinterval = 0, pagestart = 0;
  };

  explicit repsortfields(const fmtref& cls);
  // Reads the lines from the class, with the inherited marks it keeps.
  void load();
  // Line n, 1 to 9.
  line& at(short n);
  // Names line n's sort field: 0, the canonical name taken; kErrUnknownName
  // for a name the class cannot reach (the line as it was). An empty text
  // empties the line.
  int16_t setname(short n, const strxxx& text);
  // A value given in an option field of line n: a count of characters, an
  // interval or its start (text), or a line of the dates list (dropLine,
  // from 1). 0, or the fault (the line as it was).
  int16_t setoption(short n, short field, const strxxx& text, int32_t dropLine);
  // The dates list line a stored interval code shows, for line n's field.
  int32_t dateline(short n, double code);
  // The superclass's line n, from the nearest superclass that does not
  // inherit it too; false when none has one.
  bool superline(short n, line& out);
  // Takes line n from the superclass, or makes it the class's own.
  void setinherited(short n, bool inherit);
  // Writes the lines back: the intervals of a switch that is off as 0.
  void save();
  // The data type of line n's sort field; false for a line without one.
  bool fieldtype(short n, int16_t& type, int16_t& subtype);

 private:
  fmtref mClass;
  line mLines[kLines + 1];
};
