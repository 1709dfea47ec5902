// The walk that converts the values a class stores from the single-byte
// character set to Unicode, by value type: texts, calculations, record
// definitions, lists and nested rows; and over a whole class row: its
// stored data, field lists, methods with their command lines and variable
// definitions; and the two system tables with texts of their own, the
// field styles and the icon table's page names. A file of its own because
// the conversion of old libraries drives it class by class.

#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/handlers.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/stylesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/iconsvc.h"

namespace {

// An object cannot be converted: its contents belong to the instance.
constexpr int16_t kErrObjectNotConvertible = 25262;
// A column that should hold a record definition or a list holds another type.
constexpr int16_t kErrNotConvertible = 25261;
// The trace log line of a class that could not be converted: the class
// name, then the error's text.
constexpr int32_t kMsgClassNotConverted = 25260;
// The text of an error code below 100: this message with the number.
constexpr int16_t kErrNoClass = 1;
// The system tables that hold texts of their own.
constexpr int16_t kTableStyles = 21;
constexpr int16_t kTableIcons = 22;
// Column 2 of a row that holds this kind keeps the calculation of its
// column 11 as it stands when the caller asks for that exception.
constexpr short kKindColumn = 2;
constexpr int32_t kKeptCalcKind = 72;
constexpr short kKeptCalcColumn = 11;
// The columns of a method list line, and of a command line's operand row
// that hold data.
constexpr short kMethodName = 1;
constexpr short kMethodLines = 3;
constexpr short kMethodVariables = 4;
constexpr short kMethodDesc = 5;
constexpr short kOperandColumns = 8;
// Superclass information (column 19) converts this many columns of its row.
constexpr short kSuperInfoColumns = 15;
// The style list's columns converted as data (all but the platform lines,
// column 5, and the flag of column 10), its custom property list, and the
// platform lines' value columns and custom values.
constexpr short kStyleFirstData = 1;
constexpr short kStyleLastData = 9;
constexpr short kStylePlatforms = 5;
constexpr short kStyleCustom = 9;
constexpr short kPlatformValues = 13;
constexpr short kPlatformCustom = 14;
// The page list of the icon table's line (and of the older form's class
// row, its column 4): picture column, page id, flags and name.
constexpr short kIconPages = 4;
constexpr short kIconPageColumns = 4;

// Nested-row column counts of a class's stored data (column 3) and of its
// fields' definitions (field column 5), by class type; 0 means all.
short datacount(fmtty type, bool field) {
  switch (type) {
    case kFmtWindow: case kFmtReport: case kFmtRemoteForm: return field ? 63 : 58;
    case kFmtSearch: return field ? 9 : 6;
    case kFmtMenu: return field ? 16 : 7;
    case kFmtRemoteTask: return field ? 0 : 7;
    case kFmtToolbar: return field ? 19 : 10;
    case kFmtSchema: return field ? 7 : 4;
    case kFmtQuery: return field ? 4 : 3;
    default: return 0;
  }
}

bool holdsnothing(fldval* v) { return v == nullptr || v->isnull() || v->isempty(); }

struct walker final : rdeftype::userinfoconverter {
  fmtref ref;
  locptype loc;
  fmtty type = 0;
  int16_t first = 0;

  explicit walker(const fmtref& r) : ref(r) {
    loc.app = r.app;
    loc.cls = r.cls + locptype::kClassBase;
    if (tqappfile::isvalid(r.app)) r.app->getty(r.cls, type);
  }

  void note(int16_t e) {
    if (e != 0 && first == 0) first = e;
  }

  // A field's user information, through the class's data conversion.
  short convert(crbtype* row, short column) override { return ref.convertDataToUnicode(row, column, 0, 0); }

  void value(fldval& v, short count, bool keepcalc) {
    if (v.getkind() == fvObject || v.gettype() == kObject) {
      note(kErrObjectNotConvertible);
      return;
    }
    if (v.getkind() <= fvNull) return;
    if (v.getkind() == fvItemRef || v.gettype() == kItemref) {
      // The chain's names are written in UTF-8 from now on: every item up
      // to the first without a valid parent is marked.
      for (tqitemref* item = v.getitemref(0, 1); item; item = item->validparent()) item->setutf8(1);
      return;
    }
    switch (v.gettype()) {
      case kCharacter:
        v.makemine1();
        v.convertCharacterToUnicode();
        break;
      case kList:
      case kRow:
        if (lsttype* l = v.getlist(0, 1, 0)) list(l, 0, keepcalc);
        break;
      case fftRecordDefinition:
        if (rdeftype* d = v.getrdef(0, 1)) note(d->convertToUnicode(loc, *this));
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
  void list(lsttype* l, short n, bool keepcalc = false) {
    const short cols = l->colcnt();
    const short upto = n > 0 && n < cols ? n : cols;
    for (int32_t line = 1; line <= l->linecnt(); ++line)
      for (short col = 1; col <= upto; ++col) {
        fldval* v = nullptr;
        l->getcvalp(line, col, v, 1);
        if (v) value(*v, 0, keepcalc);
      }
  }

  void rdef(fldval* v) {
    if (holdsnothing(v) || v->gettype() == kInteger) return;
    if (v->gettype() != fftRecordDefinition) {
      note(kErrNotConvertible);
      return;
    }
    value(*v, 0, false);
  }

  // The list a column holds: null for an empty column, and for any other
  // type, which is an error.
  lsttype* listin(fldval* v) {
    if (holdsnothing(v)) return nullptr;
    lsttype* l = v->getlist(0, 1, 0);
    if (l == nullptr) note(kErrNotConvertible);
    return l;
  }

  // A method list: names and descriptions, variables, and the data columns
  // of every command line's operands, each line written back in place.
  void methods(fldval* v) {
    lsttype* l = listin(v);
    for (int32_t line = 1; l && line <= l->linecnt(); ++line) {
      fldval* cell = nullptr;
      for (short col : {kMethodName, kMethodDesc}) {
        l->getcvalp(line, col, cell, 1);
        if (cell && cell->gettype() == kCharacter) value(*cell, 0, false);
      }
      l->getcvalp(line, kMethodVariables, cell, 1);
      rdef(cell);
      l->getcvalp(line, kMethodLines, cell, 1);
      if (cell) commandlines(*cell);
    }
  }

  void commandlines(fldval& block) {
    if (holdsnothing(&block)) return;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    block.getbinary(p, n, lock);
    seqnrec1 rec;
    if (!rec.setlines(p, n)) {
      note(kErrCmdUnavailable);
      return;
    }
    lock = hptrlock();
    rec.buildsqptr();
    const short count = rec.getccnt();
    for (short i = 1; i <= count; ++i) {
      sqctype1 line;
      rec.getsqc(i, line);
      if (line.sqdlen <= 0 || line.sqcrb == nullptr) continue;
      for (short col = 1; col <= kOperandColumns; ++col) {
        fldval* cell = nullptr;
        line.sqcrb->getfvalp(col, cell, 0);
        if (holdsnothing(cell)) continue;
        line.sqcrb->getfvalp(col, cell, 1);
        value(*cell, 0, false);
      }
      line.syncdata();
      uchar changed = 0;
      note(rec.setsqc(i, line, changed));
    }
    block.setbinary(block.gettype(), rec.bytes(), rec.getsize(), 0);
  }

  // A field list: per field its methods, texts and definition row.
  void fields(fldval* v, bool keepall, bool keepdefinition) {
    lsttype* l = listin(v);
    for (int32_t line = 1; l && line <= l->linecnt(); ++line) {
      fldval* cell = nullptr;
      l->getcvalp(line, kFldColMethods, cell, 1);
      methods(cell);
      for (short col : {kFldColName, kFldColUserInfo}) {
        l->getcvalp(line, col, cell, 1);
        if (cell) value(*cell, 0, keepall);
      }
      l->getcvalp(line, kFldColDefinition, cell, 1);
      if (cell) value(*cell, datacount(type, true), keepall || keepdefinition);
    }
  }

  fldval* column(crbtype* row, short col) {
    fldval* v = nullptr;
    if (row) row->getfvalp(col, v, 1);
    return v;
  }
};

void tracefailure(const str255& name, int16_t err) {
  str255 line, text;
  rstr(kMsgClassNotConverted, line);
  line.insertstr(name);
  errortext(err, text);
  line.insertstr(text);
  traceAdd(std::string(line.view()));
}

}  // namespace

int16_t fmtref::convertDataToUnicode(crbtype* row, short column, short count, uchar exception) {
  if (row == nullptr) return 0;
  walker w(*this);
  if (fldval* v = w.column(row, column)) w.value(*v, count, exception != 0);
  return w.first;
}

int16_t fmtref::convertListToUnicode(lsttype* list, short count) {
  if (list == nullptr) return 0;
  walker w(*this);
  w.list(list, count);
  return w.first;
}

int16_t fmtref::convertRdefToUnicode(crbtype* row, short column) {
  walker w(*this);
  w.rdef(w.column(row, column));
  return w.first;
}

int16_t fmtref::convertFieldsToUnicode(crbtype* row, short column) {
  walker w(*this);
  w.fields(w.column(row, column), column == kFmtColBackground, column == kFmtColFields && w.type == kFmtReport);
  return w.first;
}

int16_t fmtref::convertMethodsToUnicode(crbtype* row, short column) {
  walker w(*this);
  w.methods(w.column(row, column));
  return w.first;
}

// The library's field styles: per style line its texts and data, its
// platform lines (the custom values of each cut to the style's custom
// property count), then the platform list; written back only when nothing
// failed. The walk runs on copies, so that a failure leaves the table in
// memory as it was.
int16_t fmtref::convertStylesToUnicode() {
  styletableservice& tables = styletables();
  lsttype* styles = tables.styles(app);
  lsttype* platforms = tables.platforms(app);
  if (styles == nullptr || platforms == nullptr) return kErrCmdUnavailable;
  short err = 0;
  std::unique_ptr<lsttype> stylecopy(new lsttype(styles, err));
  if (err) return err;
  std::unique_ptr<lsttype> platformcopy(new lsttype(platforms, err));
  if (err) return err;
  walker w(*this);
  for (int32_t line = 1; line <= stylecopy->linecnt(); ++line) {
    fldval* cell = nullptr;
    for (short col = kStyleFirstData; col <= kStyleLastData; ++col) {
      if (col == kStylePlatforms) continue;
      stylecopy->getcvalp(line, col, cell, 1);
      if (cell) w.value(*cell, 0, false);
    }
    // Each custom property takes 4 bytes of the custom property list.
    stylecopy->getcvalp(line, kStyleCustom, cell, 0);
    const short custom = cell && cell->gettype() == kBinary ? static_cast<short>(cell->getbinlen() / 4) : 0;
    stylecopy->getcvalp(line, kStylePlatforms, cell, 1);
    lsttype* lines = cell && !holdsnothing(cell) ? cell->getlist(0, 1, 0) : nullptr;
    if (lines == nullptr) continue;
    w.list(lines, kPlatformValues);
    for (int32_t p = 1; custom > 0 && p <= lines->linecnt(); ++p) {
      fldval* values = nullptr;
      lines->getcvalp(p, kPlatformCustom, values, 1);
      if (holdsnothing(values)) continue;
      if (values->gettype() == fftRowBuffer) {
        w.value(*values, custom, false);
      } else if (lsttype* row = values->getlist(0, 1, 0)) {
        w.list(row, custom);
      }
    }
  }
  if (w.first) return w.first;
  w.list(platformcopy.get(), 0);
  if (w.first) return w.first;
  if ((err = styles->swap(stylecopy.get())) != 0 || (err = platforms->swap(platformcopy.get())) != 0) return err;
  return tables.save(app);
}


namespace {

// Walks a copy of a class's row (with what memory holds of its methods)
// and stores the copy only when the walk met no error, so that a failed
// conversion leaves nothing half converted. 0 or the first error.
template <class Walk>
int16_t convertrow(tqappfileStd* lib, const fmtref& ref, Walk walk) {
  handle bytes;
  int16_t err = lib->classbytes(ref.cls, bytes);
  crbtype* made = nullptr;
  if (!err) err = appfmt::fmtcrb(bytes.data(), bytes.used(), made);
  std::unique_ptr<crbtype> copy(made);
  if (!err) {
    walker w(ref);
    walk(w, copy.get());
    err = w.first;
  }
  if (!err) {
    bytes.alloc(0);
    err = appfmt::getfmthan(copy.get(), bytes) ? lib->replaceclass(ref.cls, bytes) : kErrClassNoMemory;
  }
  bytes.alloc(0);
  return err;
}

}  // namespace

// The icon table keeps its page list (picture column, page id, flags and
// name) in the table's line of the class's system table block, where the
// icon layer reads it: converted on a copy and written back only when
// nothing failed. A class row of the older form kept a page list in its own
// column 4, which is converted as well.
int16_t fmtref::convertIconsToUnicode() {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNoClass;
  icontableservice& tables = icontables();
  if (lsttype* pages = tables.pages(app)) {
    short err = 0;
    std::unique_ptr<lsttype> copy(new lsttype(pages, err));
    if (err) return err;
    walker w(*this);
    w.list(copy.get(), kIconPageColumns);
    if (w.first) return w.first;
    if ((err = pages->swap(copy.get())) != 0) return err;
    // A table that cannot be written (a read-only library) keeps in memory
    // what it has stored.
    if ((err = tables.save(app)) != 0) {
      pages->swap(copy.get());
      return err;
    }
  }
  return convertrow(lib, *this, [](walker& w, crbtype* row) {
    if (lsttype* pages = w.listin(w.column(row, kIconPages))) w.list(pages, kIconPageColumns);
  });
}

int16_t fmtref::convertToUnicode() {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNoClass;
  if (!lib->needConvertToUnicode()) return 0;
  classdir dir(lib);
  str255 name;
  dir.getname(cls, name);
  fmtty type = 0;
  dir.getty(cls, type);
  int16_t err = 0;
  if (type == kFmtSystemTable) {
    const int16_t id = tableNameToTableId(name);
    if (id == kTableStyles) {
      err = convertStylesToUnicode();
    } else if (id == kTableIcons) {
      err = convertIconsToUnicode();
    } else {
      return lib->save(cls, nullptr);
    }
    if (err) tracefailure(name, err);
    return err;
  }
  err = convertrow(lib, *this, [type](walker& w, crbtype* copy) {
    w.value(*w.column(copy, kFmtColHeader), datacount(type, false), false);
    w.fields(w.column(copy, kFmtColFields), false, type == kFmtReport);
    w.fields(w.column(copy, kFmtColBackground), true, false);
    w.fields(w.column(copy, kFmtColSuperFields), false, false);
    w.methods(w.column(copy, kFmtColMethods));
    for (short col : {kFmtColIvars, kFmtColFileFields, kFmtColCvars, kFmtColTvars}) w.rdef(w.column(copy, col));
    w.value(*w.column(copy, kFmtColSuperInfo), kSuperInfoColumns, false);
    w.value(*w.column(copy, kFmtColUserInfo), 0, false);
  });
  // The texts of the class's library row go last, once its row is stored.
  if (!err) err = lib->convertHAToUnicode(cls);
  if (err) tracefailure(name, err);
  return err;
}
