// The column cursor of schema and query classes: counting, finding by name,
// number or ident, deleting, and inserting a column with a fresh ident.

#include "sql/columnfmt.h"

#include <string>
#include <string_view>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// Header cells every column class keeps.
constexpr short kHeadInit = 1;
// This count only rises: newcolumn takes an ident from it and writes back that ident plus one, so
// a deleted column's ident is not handed out again.
constexpr short kHeadNextIdent = 2;
// Stays below kFirstIdent (32001), so a column number can't be mistaken for an ident, and a line
// number fits the short that holds the cursor.
constexpr short kMaxColumns = 32000;

}  // namespace

void columnfmt::initialiseFormat(crbtype* head, short* error) {
  if (!row()) return;
  const short err = initialisehead(head, {{kHeadNextIdent, kFirstIdent}});
  if (error) *error = err;
}

short columnfmt::getColumnCount() { return row() ? getfldcnt(0) : 0; }

void columnfmt::setColumnNumber(short n) {
  // Cleared first, so every early return below leaves no column current.
  mCurrent = 0;
  if (n < 1 || n > kMaxColumns || !row()) return;
  if (n > getColumnCount()) {
    lsttype* list = fieldlist(kFmtColFields, 1);
    if (list == nullptr) return;
    if (list->lstexp(n, list->linecnt() + 1) != 0) merror();
    setalt(kFmtColFields);
  }
  mCurrent = n;
}

bool columnfmt::nextColumn() {
  const short count = getColumnCount();
  // Past the last column the cursor falls to 0, so the next call starts again at column 1. A loop
  // over all columns must begin with no column current.
  mCurrent = mCurrent < count ? static_cast<short>(mCurrent + 1) : static_cast<short>(0);
  return mCurrent != 0;
}

void columnfmt::getName(strxxx& name) {
  name.setlen(0);
  fldval v;
  linecell(mCurrent, kFldColName, v);
  if (!v.isnull()) v.getchar(name, 0);
}

bool columnfmt::findName(const strxxx& name) {
  mCurrent = row() ? findfld(name, 0, 0) : static_cast<short>(0);
  return mCurrent != 0;
}

bool columnfmt::findIdent(int32_t v) {
  const short count = getColumnCount();
  // With 5 columns, 3 selects column 3 directly, while 32001 is searched for as an ident.
  if (v > 0 && v <= count) {
    mCurrent = static_cast<short>(v);
    return true;
  }
  mCurrent = count > 0 ? findfld(v) : static_cast<short>(0);
  return mCurrent != 0;
}

int32_t columnfmt::getIdent() {
  fldval v;
  linecell(mCurrent, kFldColIdent, v);
  return v.isnull() ? 0 : v.getlong();
}

void columnfmt::linecell(short n, short cell, fldval& out) {
  // Set before the checks, so a missing line or a null cell gives an empty character value and not
  // what the caller had in out.
  out.setempty(kCharacter, 0);
  if (!row() || n < 1 || n > getColumnCount()) return;
  lsttype* list = fieldlist(kFmtColFields, 0);
  fldval* held = nullptr;
  if (list) list->getcvalp(n, cell, held, 0);
  if (held == nullptr || held->isnull()) return;
  out = *held;
  out.makemine1();
}

void columnfmt::setlinecell(short n, short cell, const fldval& in) {
  if (!row() || n < 1 || n > getColumnCount()) return;
  fldval copy = in;
  copy.makemine1();
  fieldlist(kFmtColFields, 1)->putcval(n, cell, copy);
  setalt(kFmtColFields);
}

void columnfmt::setlinename(short n, const strxxx& name) {
  const std::string_view t = name.view();
  // Only blanks are cut, and only outside: "  a b " has its first letter at 2 and its last at 4,
  // so 3 characters, "a b", are kept. A name of blanks alone becomes empty.
  const size_t first = t.find_first_not_of(' ');
  const std::string kept =
      first == std::string_view::npos ? std::string() : std::string(t.substr(first, t.find_last_not_of(' ') - first + 1));
  fldval v;
  v.setchar(str255(kept.c_str(), name.cset()), 0);
  setlinecell(n, kFldColName, v);
}

void columnfmt::deleteColumn() {
  if (mCurrent < 1 || mCurrent > getColumnCount()) return;
  setalt(kFmtColFields);
  fieldlist(kFmtColFields, 1)->delline(mCurrent);
  mCurrent = 0;
}

void columnfmt::setOrder(short n) {
  const short count = getColumnCount();
  if (mCurrent < 1 || mCurrent > count || n < 1 || n > count || n == mCurrent) return;
  // This is an exchange, not a shift: in A B C D with A current, order 3 gives C B A D, and the
  // cursor then follows A to 3.
  fieldlist(kFmtColFields, 1)->swaplines(mCurrent, n);
  setalt(kFmtColFields);
  mCurrent = n;
}

void columnfmt::getUserInfo(fldval& info) { linecell(mCurrent, kFldColUserInfo, info); }

void columnfmt::setUserInfo(const fldval& info) { setlinecell(mCurrent, kFldColUserInfo, info); }

crbtype* columnfmt::definitionwith(short n, rdeftype* def, short columns) {
  if (!row() || n < 1 || n > getColumnCount()) return nullptr;
  lsttype* list = fieldlist(kFmtColFields, 0);
  fldval* v = nullptr;
  if (list) list->getcvalp(n, kFldColDefinition, v, 1);
  short err = 0;
  crbtype* d = v ? headrowof(v, def, columns, err) : nullptr;
  return err ? nullptr : d;
}

short columnfmt::newcolumn(crbtype* head) {
  if (!head) return kErrClassRowNotLoaded;
  setalt(kFmtColFields);
  lsttype* list = fieldlist(kFmtColFields, 1);
  // A full class takes no column: making room by cutting the last one off
  // would lose it without a word.
  if (list->linecnt() >= kMaxColumns) return kErrListFull;
  const int32_t count = list->linecnt();
  const int32_t at = mCurrent >= 1 && mCurrent <= count ? mCurrent : count + 1;
  // A failure returns before the cursor or the header changes, so no ident is used up.
  if (const short err = list->lstexp(count + 1, at)) return err;
  mCurrent = static_cast<short>(at);
  const int32_t next = head->getlong(kHeadNextIdent);
  // A header that holds no usable count, such as 0, starts at 32001.
  const int32_t ident = next < kFirstIdent ? kFirstIdent : next;
  fldval v;
  v.setlong(ident);
  setlinecell(mCurrent, kFldColIdent, v);
  head->setlong(kHeadNextIdent, ident + 1);
  head->setlong(kHeadInit, 1);
  setalt(kFmtColHeader);
  return 0;
}
