// The table class record: its header cells, its link tables, attribute 371
// (the SQL class it serves) and the class item's questions about it.

#include "sql/tablefmt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/tqiappfmthooks.h"
#include "sql/heldhead.h"

namespace {

// Header cells of a table class.
constexpr short kHeadSqlClass = 2;
// Equals the number of types listed in headdef(); head() passes both to headwith, so a new header
// cell means changing the two together.
constexpr short kHeadColumns = 3;

constexpr short kAttSqlClass = 371;
constexpr short kOpChoices = kOpList;

// Built once, never freed.
rdeftype* headdef() {
  // The types are in cell order, counted from 1, so kHeadSqlClass (2) is the character cell.
  static rdeftype* def = heldfmt::makerowdef({kInteger, kCharacter, kInteger});
  return def;
}

// The names of the library's schema and query classes, sorted by name
// (case ignored, as names of classes are).
void sqlclasschoices(tqappfile* lib, fldval& result) {
  attnums::doPropList(result, lib, kFmtSchema, kFmtQuery);
  lsttype* list = result.getlist(0, 1, 0);
  // Without a list, the result stays as doPropList left it.
  if (list == nullptr) return;
  std::vector<std::string> names;
  const int32_t count = list->linecnt();
  for (int32_t n = 1; n <= count; ++n) {
    fldval v;
    list->getcval(n, 1, kCharacter, 0, v);
    str255 name;
    // A null cell still adds an empty name, so names keeps one entry per row and the write-back
    // below can index it by row.
    if (!v.isnull()) v.getchar(name, 0);
    names.emplace_back(name.view());
  }
  // Works on a copy, so the list keeps each name's own case; the unsigned char parameter keeps
  // bytes above 127 from reaching tolower as negative values.
  const auto lower = [](std::string t) {
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
  };
  // Names that differ only in case compare equal and keep the order the list had them in.
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  // Rows count from 1 and the vector from 0: row 1 takes names[0].
  for (int32_t n = 1; n <= count; ++n) {
    fldval v;
    v.setchar(str255(names[static_cast<size_t>(n - 1)].c_str(), kCsetNative), 0);
    list->putcval(n, 1, v);
  }
}

// The constant exists for its initialiser, which registers the table class handler during static
// initialisation.
const bool gInstalled = [] {
  setheadattribanswer(kFmtTable, &answerheldhead<tablefmt>);
  return true;
}();

}  // namespace

tablefmt::tablefmt(const fmtref& cls, short* error) : heldfmt(cls, kFmtTable, error) {
  // With no row, the error set by the base constructor stands; with a row but no error pointer,
  // the header is still initialised and its result dropped.
  if (row() && error) *error = initialiseFormat();
  else if (row()) initialiseFormat();
}

crbtype* tablefmt::head() { return headwith(headdef(), kHeadColumns); }

short tablefmt::initialiseFormat() {
  return initialisehead(head(), {});
}

void tablefmt::getSqlClassName(strxxx& name) { celltext(head(), kHeadSqlClass, name); }

void tablefmt::setSqlClassName(const strxxx& name) {
  setalt(kFmtColHeader);
  setcelltext(head(), kHeadSqlClass, name);
}

short tablefmt::applylinktab(linktabtype& table, uchar) {
  // With no class number or no valid library there is nothing to apply, which counts as success.
  if (mRef.cls <= 0 || !tqappfile::isvalid(mRef.app)) return 0;
  return instfmt(mRef).applylinktab(table, 1);
}

bool tablefmt::headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                          fldval& result) {
  if (attnum != kAttSqlClass || flag != 0) return false;
  str255 name;
  switch (op) {
    case kOpGet:
      getSqlClassName(name);
      result.setchar(name, 0);
      return true;
    case kOpAssign: {
      fldval v;
      if (!parm1(item, params, v)) return false;
      // A null value leaves name empty, so assigning null clears the stored class name.
      if (!v.isnull()) v.getchar(name, 0);
      // Not checked against the library: tables find it when they are made.
      setSqlClassName(name);
      fmtref(mRef).redrawmods(1);
      result.setlong(1);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpChoices:
      sqlclasschoices(mApp, result);
      return true;
    default:
      return false;
  }
}
