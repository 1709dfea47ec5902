// Record definitions of the window, report and menu class records that the
// conversion of old libraries works on, and reading a row held in a value
// through one of them.

#include "library/convrecords.h"

#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "platform/errors.h"

namespace convrec {


rdeftype* columnsdef(short count, const char* prefix, ffttype (*typeof)(short)) {
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  for (short n = count; n >= 1; --n) {
    finfotype f;
    f.type = typeof(n);
    f.length = f.type == kCharacter ? 255 : 0;
    d->setfinfo(n, f);
    d->setname(n, str255((prefix + std::to_string(n)).c_str(), kCsetNative));
  }
  d->buildnameind();
  return d;
}

rdeftype* objectdef() {
  static rdeftype* def = columnsdef(kObjColumns, "O", [](short n) -> ffttype {
    switch (n) {
      case 9: case 51: return kBinary;
      case kObjData: case 28: case kObjText37: case kObjTooltip: return fftCalculation;
      case kObjStyleRow: return fftRowBuffer;
      case kObjText36: case 45: case 46: case 52: return kCharacter;
      // The type-specific columns hold a style code for some field types,
      // a row of properties (or a format's name) for others: they keep
      // whatever value their field class stores; so does the row of an
      // external component's design-time values.
      case kObjStyle: case kObjTypeSpecific: case kObjComponentData: return kBinary;
      default: return kInteger;
    }
  });
  return def;
}

rdeftype* headdef() {
  static rdeftype* def = columnsdef(kHeadColumns, "H", [](short n) -> ffttype {
    switch (n) {
      case 3: return fftCalculation;
      case 4: case 5: case kHeadReportParms: case 56: return fftRowBuffer;
      case 7: case 14: case 24: case 27: case 40: return kList;
      case 33: case kHeadCollapse: return kBinary;
      // 41, 42 and 48: a remote form's key objects, by name.
      case 34: case kHeadToolbarName: case 41: case 42: case 48: return kCharacter;
      default: return kInteger;
    }
  });
  return def;
}

rdeftype* reportparmsdef() {
  static rdeftype* def = columnsdef(kParmColumns, "P", [](short n) -> ffttype {
    return n == kParmMainFile || n == kParmMainList ? kBinary : kInteger;
  });
  return def;
}

rdeftype* sortlinesdef() {
  static rdeftype* def = columnsdef(kSortColumns, "L", [](short n) -> ffttype {
    return n == kSortField ? kBinary : n == kSortFlags ? kInteger : kNumber;
  });
  return def;
}

rdeftype* searchheaddef() {
  static rdeftype* def = columnsdef(kSearchHeadColumns, "S", [](short n) -> ffttype {
    return n == kSearchHeadList ? kList : kInteger;
  });
  return def;
}

rdeftype* toolbardef() {
  static rdeftype* def = columnsdef(kBarColumns, "B", [](short n) -> ffttype {
    return n == kBarTitle ? fftCalculation : kInteger;
  });
  return def;
}

rdeftype* tooldef() {
  static rdeftype* def = columnsdef(kToolColumns, "T", [](short n) -> ffttype {
    if (n == kToolLines || n == kToolField) return kCharacter;
    return n == kToolText || n == kToolTooltip ? fftCalculation : kInteger;
  });
  return def;
}

rdeftype* menulinedef() {
  static rdeftype* def = columnsdef(kLineColumns, "M", [](short n) -> ffttype {
    switch (n) {
      case kLineText: case kLineCascade: case kLineHelp: return fftCalculation;
      case kLineShortcut: return kCharacter;
      // It keeps whatever value the designer gives it.
      case kLineDesigner: return kBinary;
      default: return kInteger;
    }
  });
  return def;
}

crbtype* rowin(fldval* v, rdeftype* def, short columns) {
  if (!v) return nullptr;
  short err = 0;
  crbtype* row = appfmt::headrowof(v, def, columns, err);
  return err ? nullptr : row;
}

crbtype* definitionrow(lsttype* list, int32_t line, rdeftype* def, short columns) {
  if (!list || line < 1 || line > list->linecnt()) return nullptr;
  fldval* v = nullptr;
  list->getcvalp(line, kFldColDefinition, v, 1);
  return rowin(v, def, columns);
}

}  // namespace convrec
