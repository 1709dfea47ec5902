// The difference functions of the calculation language: bindiff (160) and
// formatdiff (85) make a binary difference, binundiff (161) applies one, and
// formatundiff (86) applies either a binary difference or the older format
// difference of a class record row. The byte work is core/util/bindiff;
// this file takes the values apart and reports the outcome.
//
// None of them fails the calculation: each sets the runtime error code and
// the flag (setDifError) and leaves an empty result when it fails.

#include <new>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/bindiff.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/fnpriv.h"

namespace {

// 0 clears the runtime error and sets the flag; any other code becomes the
// runtime error (its text is the resource string of that number) and
// clears the flag.
void setDifError(int16_t code) {
  setrterror(code);
  threadGMvars::current().flag = code == 0 ? 1 : 0;
}

// The bytes of a value as its binary form gives them, held while in use.
struct valbytes {
  explicit valbytes(fldval& v) {
    v.getbinary(p, n, lock);
    if (!p || n < 0) n = 0;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
};

// A result that takes over a block, or is left empty.
void setresult(fldval& result, int16_t code, handle& out) {
  if (code == 0)
    result.setbinary(kBinary, out, 1, 0);
  else
    result.setempty(kBinary, 0);
}

int16_t binaryDif(fldval* nw, fldval* old, fldval* result, int32_t block) {
  if (!nw || !old || !result) return kErrDifNoValue;
  handle out;
  int16_t code;
  {
    valbytes a(*nw), b(*old);
    code = bdifmake(a.p, a.n, b.p, b.n, block, out);
  }
  setresult(*result, code, out);
  return code;
}

int16_t binaryUndif(fldval* result, fldval* old, fldval* dif) {
  if (!result || !old || !dif) return kErrDifNoValue;
  handle out;
  int16_t code;
  {
    valbytes d(*dif), b(*old);
    code = bdifapply(d.p, d.n, b.p, b.n, out);
  }
  setresult(*result, code, out);
  return code;
}

bool isbinarydif(fldval& v) {
  valbytes d(v);
  return isbdif(d.p, d.n);
}

// ---------------------------------------------------------------- format difference
//
// A list of lines, one per field of a class record row (field number,
// value or key, changed flag, bytes), applied to the old row to make a new
// row. Only the new row is built: the old row and the difference are read,
// never changed, and a difference that stops with an error gives no row at
// all (never a partly rebuilt one).

// The integer of a cell (0 for one that is no number).
int32_t cellint(lsttype* list, int32_t line, short col) {
  exfldval v;
  list->getcval(line, col, fftAnyChar, 255, v);
  return fnintof(v);
}

// The fields of a class record row by what they hold.
enum class fieldkind { none, number, list, definition, bytes };

fieldkind kindof(int32_t e) {
  switch (e) {
    case 1: case 2: case 11: case 21:
      return fieldkind::number;
    case 4: case 5: case 8: case 14: case 20:
      return fieldkind::list;
    case 6: case 7: case 15: case 17:
      return fieldkind::definition;
    case 3: case 9: case 10: case 12: case 13: case 16: case 18: case 19:
      return fieldkind::bytes;
    default:
      return fieldkind::none;
  }
}

// The list an old row's field holds (null for none). A row without
// definition has every field, each coming into being when first read.
lsttype* oldlist(crbtype* row, short e) {
  fldval* v = nullptr;
  row->getfvalp(e, v, 0);
  return v && v->gettype() == kList ? v->getlist(0, 1, 0) : nullptr;
}

class formatundoer {
 public:
  formatundoer(lsttype* lines, crbtype* oldrow, crbtype* fresh) : mLines(lines), mOld(oldrow), mNew(fresh) {}

  // Applies every line; the first code that is not 0 stops.
  int16_t run() {
    const int32_t count = mLines->linecnt();
    if (count < 1 || cellint(mLines, 1, 1) != 1) return kErrDifNotDif;
    if (mOld->getlong(1) != cellint(mLines, 1, 2)) return kErrDifWrongRow;
    if (mOld->getlong(2) < 6) return kErrDifOldVersion;
    for (int32_t k = 1; k <= count; ++k)
      if (const int16_t code = line(k)) return code;
    return 0;
  }
  bool found() const { return mFound; }

 private:

  int16_t line(int32_t k) {
    const int32_t e = cellint(mLines, k, 1);
    const bool changed = cellint(mLines, k, 3) != 0;
    const short f = static_cast<short>(e);
    switch (kindof(e)) {
      case fieldkind::none:
        return kErrDifNoField;
      case fieldkind::number: {
        const int32_t x = cellint(mLines, k, 2);
        if (e == 2 && x <= 5) return kErrDifOldVersion;
        mNew->setlong(f, x);
        if (changed) mFound = true;
        return 0;
      }
      case fieldkind::list:
        return listline(k, f, changed);
      case fieldkind::definition:
        return definition(k, f, changed);
      case fieldkind::bytes: {
        exfldval v;
        if (changed) {
          mFound = true;
          mLines->getcval(k, 4, fftAnyChar, 255, v);
        } else {
          mOld->getfval(f, fftAnyChar, 255, v);
        }
        // The bytes, with the data type the old row gives the field.
        const crbfld* fd = mOld->fld(f);
        valbytes b(v);
        fldval stored;
        stored.setbinary(fd ? fd->type : kBinary, b.p, b.n, 0);
        mNew->putfval(f, stored, 1, 0);
        return 0;
      }
    }
    return kErrDifNoField;
  }

  // Appends one line to the new row's list in field f: the difference's
  // bytes, or a copy of the old list's line of the same number (for fields
  // 4 and 8 the line whose column 1 is the key).
  int16_t listline(int32_t k, short f, bool changed) {
    fldval* held = nullptr;
    mNew->getfvalp(f, held, 1);
    if (!held) return kErrDifLine;
    lsttype* from = oldlist(mOld, f);
    if (held->gettype() != kList || !held->getlist(0, 1, 0)) {
      held->setempty(kList, 0);
      lsttype* made = held->getlist(0, 0, 0);
      if (!made) return kErrDifLine;
      if (from) made->copydef(from, 0, 1);
    }
    lsttype* to = held->getlist(0, 1, 0);
    int32_t n = 0;
    if (!to || to->insline(n) != 0 || n < 1) return kErrDifLine;
    int32_t source = from && n <= from->linecnt() ? n : 0;
    if ((f == 4 || f == 8) && from) {
      const int32_t key = cellint(mLines, k, 2);
      if (source == 0 || cellint(from, source, 1) != key) {
        mFound = true;
        source = 0;
        for (int32_t m = 1; m <= from->linecnt() && source == 0; ++m)
          if (cellint(from, m, 1) == key) source = m;
      }
    }
    if (changed) {
      mFound = true;
      exfldval v;
      mLines->getcval(k, 4, fftAnyChar, 255, v);
      valbytes b(v);
      // The shortest record is its special-area length and the end marker.
      if (b.n < 2) return kErrDifLine;
      to->setcrbline(n, 1);
      crbtype* line = to->lstcrb();
      if (!line || !line->setrec(b.p, b.n, 0)) return kErrDifLine;
      line->recset(1);
      line->setaltered(1);
      to->setalt(altLines);
      return 0;
    }
    if (source == 0) return kErrDifLine;
    to->copyline(n, from, source);
    return 0;
  }

  // A record definition field: the difference's stored definition, or a
  // copy of the old row's.
  int16_t definition(int32_t k, short f, bool changed) {
    fldval* held = nullptr;
    mNew->getfvalp(f, held, 1);
    if (!held) return kErrDifNoMemory;
    rdeftype* def = nullptr;
    short err = 0;
    if (changed) {
      mFound = true;
      exfldval v;
      mLines->getcval(k, 4, fftAnyChar, 255, v);
      valbytes b(v);
      if (b.n == 0) return 0;
      def = new (std::nothrow) rdeftype(b.p, b.n, err);
    } else {
      fldval* old = nullptr;
      mOld->getfvalp(f, old, 0);
      rdeftype* from = old && old->gettype() == fftRecordDefinition ? old->getrdef(0, 1) : nullptr;
      if (!from) return 0;
      def = new (std::nothrow) rdeftype(from, err);
      if (err) err = kErrDifNoMemory;
    }
    if (!def) return kErrDifNoMemory;
    if (err) {
      delete def;
      return err;
    }
    held->setrdef(def, 1);
    return 0;
  }

  lsttype* mLines;
  crbtype* mOld;
  crbtype* mNew;
  bool mFound = false;
};

// Applies a format difference to an old class record row; result receives
// the new row, or a copy of the old one with kErrDifNone when the
// difference changes nothing.
int16_t formatundif(fldval& dif, fldval& old, fldval& result) {
  crbtype* oldrow = old.getkind() == fvRowBuffer ? old.getcrbptr(0) : nullptr;
  if (!oldrow) return kErrDifNotRow;
  lsttype* lines = dif.gettype() == kList ? dif.getlist(0, 1, 0) : nullptr;
  if (!lines) return kErrDifNotDif;
  short err = 0;
  auto* fresh = new (std::nothrow) crbtype(err);
  if (!fresh) return kErrDifNoMemory;
  if (err) {
    delete fresh;
    return err;
  }
  // An empty record: no special fields, the end marker.
  static constexpr uchar kEmptyRecord[2] = {0, crbtype::kEndMarker};
  if (!fresh->setrec(kEmptyRecord, 2, 0)) {
    delete fresh;
    return kErrDifNoMemory;
  }
  fresh->recset(1);
  formatundoer undo(lines, oldrow, fresh);
  const int16_t code = undo.run();
  if (code != 0) {
    delete fresh;
    return code;
  }
  if (!undo.found()) {
    delete fresh;
    auto* copy = new (std::nothrow) crbtype(oldrow, err);
    if (!copy) return kErrDifNoMemory;
    if (err) {
      delete copy;
      return kErrDifNoMemory;
    }
    result.setcrbptr(copy, 1);
    return kErrDifNone;
  }
  result.setcrbptr(fresh, 1);
  return 0;
}

}  // namespace

int16_t fnbindiff(calcrec& c, int16_t number, int16_t first) {
  fldval& p1 = c.slot(first);
  fldval* p2 = fnpresent(c, first, 1) ? &c.slot(static_cast<int16_t>(first + 1)) : nullptr;
  int16_t code = 0;
  switch (number) {
    case 160:
      code = binaryDif(&p1, p2, &p1, fnint(c, first, 2, 0));
      break;
    case 85:
      code = binaryDif(&p1, p2, &p1, kDifBlockSize);
      break;
    case 161:
      code = binaryUndif(&p1, p2, &p1);
      break;
    case 86:
      // A list's bytes (its stored form) never begin with the tag: only
      // other values are looked at.
      if (!p2 || (p1.gettype() != kList && isbinarydif(p1))) {
        code = binaryUndif(&p1, p2, &p1);
      } else {
        exfldval result;
        code = formatundif(p1, *p2, result);
        if (code == 0 || code == kErrDifNone)
          p1.makefrom(result);
        else
          p1.setempty(kBinary, 0);
      }
      break;
    default:
      return kErrCalcNoFunction;
  }
  if (!p2) p1.setempty(kBinary, 0);
  setDifError(code);
  return 0;
}
