#pragma once
// What the root's group of open reports needs of the print engine: opening
// a report instance of a report class (which starts its report run),
// finishing the run of an open one, the notation item of a report
// instance, and the attributes of the report positions it keeps in lists. A file of its own because the print engine sits above the
// notation core and installs its answers here (setreportservice).
//
// The built-in answers say there are no report runs: nothing opens
// (8261), nothing finishes, no item is made.

#include <cstdint>

#include "platform/types.h"

class appinst;
class fldval;
class lsttype;
class strxxx;
class valpasstype;
class tqitemref;
struct classref;
struct fmtref;
struct locptype;

class reportservice {
 public:
  virtual ~reportservice() = default;
  // Starts a report run of cls whose instance is named name (null: the
  // engine names it), constructed at loc with the tokenised construction
  // parameters (null: none). 0 and the instance, or an error code (the
  // instance null when none was given).
  virtual int16_t open(const classref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
                       appinst*& inst);
  // Finishes the run of a report instance, asking the instance first: its
  // job is ended and the run and the instance go. False when it stayed.
  virtual bool finish(appinst* inst);
  // The notation item of a report instance under parent (which it then
  // owns), at attribute number attnum; null (parent freed) while none can
  // be made.
  virtual tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum);
  // Attribute a (operation b, question c) of the report position line row
  // of list holds (a list of role kPositionRole); false when not handled.
  virtual bool positionattrib(lsttype* list, int32_t row, tqitemref* item, short a, short b, short c,
                              valpasstype& vp, fldval& result);
  // The role of a list that holds report positions.
  static constexpr short kPositionRole = 1;
};

reportservice* setreportservice(reportservice* service);
reportservice& reportruns();
