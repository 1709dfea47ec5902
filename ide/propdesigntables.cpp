// The design tables by field kind, made once from a scratch record of each
// field type, and their view, installed for the field layer as the
// program's objects are made.

#include "ide/propdesigntables.h"

#include <array>
#include <cassert>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "engine/notation/valpass.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "ide/propinsp.h"
#include "library/convrecords.h"
#include "library/fmtref.h"
#include "windows/tqfwrfmt.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wrfmt.h"
#include "windows/wrrecords.h"

const desobjmaintable gDESOBJMaintable;

namespace {

// The field types a class record may hold (those past the last give
// plain fields).
constexpr int32_t kLastFieldType = 90;
constexpr size_t kRows = desobjmaintable::kLastKind - desobjmaintable::kFirstKind + 1;
// A scratch field's place (it has no window).
constexpr qrect kScratchRect{0, 0, 19, 99};

// The properties of the running field item that a field answers (its
// methods are never asked: asking would run them).
std::vector<short> answered(tqfld* field) {
  std::vector<short> row;
  const short* table = tqiWndopenobj::attnum0();
  const locptype loc;
  for (short i = 1; table != nullptr && i <= table[0]; ++i) {
    if (ismethod(table[i])) continue;
    valpasstype vp(nullptr, loc, nullptr, 0);
    fldval value;
    if (field->udAttrib(nullptr, table[i], tqfld::kOpGet, 0, vp, value)) row.push_back(table[i]);
  }
  row.push_back(0);
  return row;
}

// The rows by kind (empty: none), each from the first type that gives its
// kind.
std::array<std::vector<short>, kRows> makerows() {
  std::array<std::vector<short>, kRows> rows;
  short error = 0;
  crbtype record(convrec::objectdef(), 0, 1, error);
  if (error != 0) return rows;
  const locptype loc;
  for (int32_t type = 0; type <= kLastFieldType; ++type) {
    wrrec::setdefaultfieldvalues(record, type, 0, kScratchRect, loc, true);
    FMTcreateStruct create;
    create.rect = kScratchRect;
    tqfld* field = nullptr;
    const int16_t failed = wrfmt::makefld(field, create, loc, &record, fmtref{}, wrenclosure{});
    if (field == nullptr) continue;
    const int32_t kind = field->kind();
    // A component field's properties are its component's.
    const bool own = failed == 0 && kind != tqfBaseExtcomp::kKind && kind >= desobjmaintable::kFirstKind &&
                     kind <= desobjmaintable::kLastKind;
    if (own && rows[static_cast<size_t>(kind - desobjmaintable::kFirstKind)].empty())
      rows[static_cast<size_t>(kind - desobjmaintable::kFirstKind)] = answered(field);
    delete field;
  }
  return rows;
}

const short* designtablefor(int32_t kind) { return gDESOBJMaintable(kind); }

const bool gDesignTablesInstalled = (setdesigntableview(&designtablefor), true);

}  // namespace

const short* desobjmaintable::operator()(int32_t kind) const {
  if (kind < kFirstKind || kind > kLastKind) return nullptr;
  static const std::array<std::vector<short>, kRows> rows = makerows();
  const std::vector<short>& row = rows[static_cast<size_t>(kind - kFirstKind)];
  assert(row.empty() || row.back() == 0);
  return row.empty() ? nullptr : row.data();
}
