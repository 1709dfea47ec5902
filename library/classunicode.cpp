// The walk that converts the values a class stores from the single-byte
// character set to Unicode, by value type: texts, calculations, record
// definitions, lists and nested rows. A file of its own because the
// conversion of old libraries drives it class by class.

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/fmtref.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"

namespace {

// An object cannot be converted: its contents belong to the instance.
constexpr int16_t kErrObjectNotConvertible = 25262;
// Column 2 of a row that holds this kind keeps the calculation of its
// column 11 as it stands when the caller asks for that exception.
constexpr short kKindColumn = 2;
constexpr int32_t kKeptCalcKind = 72;
constexpr short kKeptCalcColumn = 11;

struct walker {
  fmtref ref;
  locptype loc;
  int16_t first = 0;

  void note(int16_t e) {
    if (e != 0 && first == 0) first = e;
  }

  void value(fldval& v, short count, bool keepcalc) {
    if (v.getkind() == fvObject || v.gettype() == kObject) {
      note(kErrObjectNotConvertible);
      return;
    }
    if (v.getkind() <= fvNull) return;
    switch (v.gettype()) {
      case kCharacter:
        v.makemine1();
        v.convertCharacterToUnicode();
        break;
      case kList:
      case kRow:
        if (lsttype* l = v.getlist(0, 1, 0)) list(l, 0);
        break;
      case fftRecordDefinition:
        if (rdeftype* d = v.getrdef(0, 1)) note(d->convertToUnicode(loc, ref));
        break;
      case fftRowBuffer:
        if (crbtype* c = v.getcrbptr(0)) row(c, count, keepcalc);
        break;
      case fftCalculation:
        v.makemine1();
        note(v.convertCalculationToUnicode(loc, nullptr));
        break;
      default: break;
    }
  }

  // Columns 1 to count of a row (all with count 0).
  void row(crbtype* c, short count, bool keepcalc) {
    rdeftype* def = c->getrdef();
    const short cols = def ? def->fldcnt() : 0;
    const short n = count > 0 && count < cols ? count : cols;
    const bool keep = keepcalc && n >= kKeptCalcColumn && c->getlong(kKindColumn) == kKeptCalcKind;
    for (short i = 1; i <= n; ++i) {
      fldval* v = nullptr;
      c->getfvalp(i, v, 1);
      if (v == nullptr || (keep && i == kKeptCalcColumn && v->gettype() == fftCalculation)) continue;
      value(*v, 0, false);
    }
  }

  // Columns 1 to n of every line (all with n 0).
  void list(lsttype* l, short n) {
    const short cols = l->colcnt();
    const short upto = n > 0 && n < cols ? n : cols;
    for (int32_t line = 1; line <= l->linecnt(); ++line)
      for (short col = 1; col <= upto; ++col) {
        fldval* v = nullptr;
        l->getcvalp(line, col, v, 1);
        if (v) value(*v, 0, false);
      }
  }
};

}  // namespace

int16_t fmtref::convertDataToUnicode(crbtype* row, short column, short count, uchar exception) {
  if (row == nullptr) return 0;
  walker w{*this, locptype{}, 0};
  w.loc.app = app;
  w.loc.cls = cls + locptype::kClassBase;
  fldval* v = nullptr;
  row->getfvalp(column, v, 1);
  if (v) w.value(*v, count, exception != 0);
  return w.first;
}
