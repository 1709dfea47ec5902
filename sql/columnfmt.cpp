// The column cursor of schema and query classes: counting, finding by name,
// number or ident, deleting, and inserting a column with a fresh ident.

#include "sql/columnfmt.h"

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// Header cells every column class keeps.
constexpr short kHeadInit = 1;
constexpr short kHeadNextIdent = 2;
constexpr short kMaxColumns = 32000;

}  // namespace

short columnfmt::getColumnCount() { return row() ? getfldcnt(0) : 0; }

void columnfmt::getName(strxxx& name) {
  name.setlen(0);
  if (mCurrent >= 1 && mCurrent <= getColumnCount()) getfldname(mCurrent, name);
}

bool columnfmt::findName(const strxxx& name) {
  mCurrent = row() ? findfld(name, 0, 0) : static_cast<short>(0);
  return mCurrent != 0;
}

bool columnfmt::findIdent(int32_t v) {
  const short count = getColumnCount();
  if (v > 0 && v <= count) {
    mCurrent = static_cast<short>(v);
    return true;
  }
  mCurrent = count > 0 ? findfld(v) : static_cast<short>(0);
  return mCurrent != 0;
}

int32_t columnfmt::getIdent() {
  return mCurrent >= 1 && mCurrent <= getColumnCount() ? getfldident(mCurrent) : 0;
}

void columnfmt::deleteColumn() {
  if (mCurrent < 1 || mCurrent > getColumnCount()) return;
  setalt(kFmtColFields);
  fieldlist(kFmtColFields, 1)->delline(mCurrent);
  mCurrent = 0;
}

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
  if (list->linecnt() >= kMaxColumns && list->setfinalline(kMaxColumns - 1, 0)) merror();
  const int32_t count = list->linecnt();
  const int32_t at = mCurrent >= 1 && mCurrent <= count ? mCurrent : count + 1;
  if (const short err = list->lstexp(count + 1, at)) return err;
  mCurrent = static_cast<short>(at);
  const int32_t next = head->getlong(kHeadNextIdent);
  const int32_t ident = next < kFirstIdent ? kFirstIdent : next;
  setfldident(mCurrent, ident);
  head->setlong(kHeadNextIdent, ident + 1);
  head->setlong(kHeadInit, 1);
  setalt(kFmtColHeader);
  return 0;
}
