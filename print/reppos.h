#pragma once
// A report position: a print position tied to the report run whose job
// gives it meaning. Methods see it as a one-line row of nine columns (the
// run's instance, the mode, section, both page numbers, top, left, height
// and width) and reach its parts by attribute; measures read and assigned
// in centimetres or inches as the application measures.

#include <cstdint>

#include "engine/notation/attnums.h"
#include "print/prirecords.h"

class fldval;
class lsttype;
class tqitemref;
class tqprintRep;
class valpasstype;

// Print units (25,400 to the inch) as centimetres or inches, and back
// (false for a value no measure can hold).
double PRIunitsToCMorINCH(int32_t units);
bool PRIunitsFromCMorINCH(double x, int32_t& units);
// The farthest any report measure reaches, in print units: 30 inches (a
// margin, column width or spacing, a row of columns, an object's place
// down its section).
constexpr int32_t kPRImostMeasure = 762000;

class reportpos {
 public:
  // The attributes of a position (with attcodes.h's kAttTop, kAttLeft,
  // kAttHeight and kAttWidth).
  // The row attribute that sets a position from its parameters.
  static constexpr short kAttSetPosition = 610;
  static constexpr short kAttRow = attnums::kOwnValue, kAttInstance = 28, kAttMode = 197, kAttFirstPage = 198, kAttSecondPage = 199,
                         kAttSection = 200, kAttOldPage = 611, kAttOldLeft = 612, kAttOldTop = 613, kAttOffset = 614;

  reportpos() = default;
  reportpos(tqprintRep* r, const qpripos& p) : run(r), pos(p) {}

  // Ties the position to another run.
  void setrep(tqprintRep* r) { run = r; }
  // The position moved across by h and down by v.
  bool offset(int32_t h, int32_t v);
  // The position in the older form (content or printable area of a page)
  // on the run's job; false when that cannot be had.
  bool convToOld(qpripos& out) const;
  // The row form as a new row value, and written into a list, which
  // becomes a row of the nine columns holding it.
  void get(fldval& out) const;
  void make(lsttype* list) const;
  // Takes a position from the parameters of a call (1 a report instance
  // of a run, then mode, section, both page numbers, top, left, height and
  // width): false, and nothing changed, unless the instance has a run, the
  // mode is 0 to 6, the pages are not below 0 and, for a mode but 0, not
  // 0 either.
  bool set(tqitemref* item, valpasstype& vp);
  // Reads the row form from the current line of the list a value holds
  // (line 1 of a row); false when it holds none or the row is not one.
  bool set(fldval& value);
  // Reads the row form from a line of a list (false when the line is none
  // or holds no position), and writes it back there (columns 2 to 9).
  bool set(lsttype* list, int32_t line);
  void put(lsttype* list, int32_t line) const;
  // Whether two positions are the same in every part.
  static bool same(const qpripos& a, const qpripos& b);
  // Attribute a (operation b, question c) of the position: true when
  // answered. convert, when given, is set when the position now holds the
  // older form and must be converted back by the caller.
  bool attrib(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result, bool* convert);

  tqprintRep* run = nullptr;
  qpripos pos;
};
