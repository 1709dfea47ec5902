// The design tables by field kind, made once from a scratch record of each
// field type and joined to the properties the design record keeps for each
// kind, and their view, installed for the field layer as the program's
// objects are made.

#include "ide/propdesigntables.h"

#include <array>
#include <algorithm>
#include <cassert>
#include <initializer_list>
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
    if (field->udAttribStyle(nullptr, table[i], tqfld::kOpGet, 0, vp, value)) row.push_back(table[i]);
  }
  row.push_back(0);
  return row;
}

// The field kinds the design record's own properties are kept for.
enum : int32_t {
  kEntry = 1028, kMaskedEntry = 1029, kMultilineEntry = 1030, kPushButton = 1032, kCheckbox = 1033,
  kRadioButton = 1034, kButtonArea = 1035, kList = 1038, kTreeList = 1039, kPicture = 1040, kDropList = 1041,
  kCombo = 1042, kPopupList = 1043, kPopupMenu = 1044, kComplexGrid = 1046, kTabStrip = 1047, kIconArray = 1056,
  kDataGrid = 1062, kStringGrid = 1063, kCheckList = 1066, kHeadedList = 1082, kColourPalette = 1086
};

// What the design record keeps for an object of some kinds (none: every
// kind) that a running field of the kind does not answer itself: the
// description, the design-only properties (the events, the design lock and
// group, the designer's property), the data name, calculation and format
// the window keeps for the field, a list's and a grid's columns.
struct designextra {
  std::initializer_list<int32_t> kinds;
  std::initializer_list<short> anums;
};
const designextra kDesignExtras[] = {
    {{}, {2, 447, 449, 956, 887, 1117, 722, 723, 1035, 440, 441, 262, 759, 760}},
    {{kEntry, kMaskedEntry, kMultilineEntry, kCheckbox, kRadioButton, kList, kTreeList, kPicture, kDropList, kCombo,
      kPopupList, kPopupMenu, kComplexGrid, kTabStrip, kIconArray, kDataGrid, kStringGrid, kCheckList, kHeadedList,
      kColourPalette},
     {443, 436, 448}},
    {{kEntry, kMaskedEntry, kMultilineEntry, kCombo}, {724, 726, 725, 927, 474, 276, 437}},
    {{kList, kHeadedList, kCheckList}, {444}},
    {{kList, kTreeList, kDropList, kCombo, kPopupList, kComplexGrid, kIconArray, kDataGrid, kStringGrid, kCheckList,
      kHeadedList},
     {435}},
    {{kDataGrid},
     {758, 997, 998, 999, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1017, 1039, 1040, 1046, 902, 904}},
    {{kStringGrid, kHeadedList}, {758}},
    {{kPicture}, {445}},
    {{kPushButton, kCheckbox, kRadioButton, kButtonArea}, {444}},
};
// The font's name goes with the font.
constexpr short kFont = 465, kFontName = 690;

bool inrow(const std::vector<short>& row, short anum) { return std::find(row.begin(), row.end(), anum) != row.end(); }

// A kind's row joined to what the design record keeps for the kind.
void joinextras(int32_t kind, std::vector<short>& row) {
  assert(!row.empty() && row.back() == 0);
  row.pop_back();
  for (const designextra& e : kDesignExtras) {
    if (e.kinds.size() != 0 && std::find(e.kinds.begin(), e.kinds.end(), kind) == e.kinds.end()) continue;
    for (short a : e.anums)
      if (!inrow(row, a)) row.push_back(a);
  }
  if (inrow(row, kFont) && !inrow(row, kFontName)) row.push_back(kFontName);
  row.push_back(0);
}

// The rows by kind (empty: none), each from the first type that gives its
// kind, and the kind each type gives.
struct designrows {
  std::array<std::vector<short>, kRows> rows;
  std::array<int32_t, kLastFieldType + 1> kinds{};
};

designrows makerows() {
  designrows made;
  auto& rows = made.rows;
  short error = 0;
  crbtype record(convrec::objectdef(), 0, 1, error);
  if (error != 0) return made;
  const locptype loc;
  for (int32_t type = 0; type <= kLastFieldType; ++type) {
    wrrec::setDefaultFieldValues(record, type, 0, kScratchRect, loc, true);
    FMTcreateStruct create;
    create.rect = kScratchRect;
    tqfld* field = nullptr;
    const int16_t failed = wrfmt::makefld(field, create, loc, &record, fmtref{}, wrenclosure{});
    if (field == nullptr) continue;
    const int32_t kind = field->kind();
    // A component field's properties are its component's.
    const bool own = failed == 0 && kind != tqfBaseExtcomp::kKind && kind >= desobjmaintable::kFirstKind &&
                     kind <= desobjmaintable::kLastKind;
    if (own) made.kinds[static_cast<size_t>(type)] = kind;
    if (own && rows[static_cast<size_t>(kind - desobjmaintable::kFirstKind)].empty()) {
      rows[static_cast<size_t>(kind - desobjmaintable::kFirstKind)] = answered(field);
      joinextras(kind, rows[static_cast<size_t>(kind - desobjmaintable::kFirstKind)]);
    }
    delete field;
  }
  return made;
}

const designrows& therows() {
  static const designrows rows = makerows();
  return rows;
}

const short* designtablefor(int32_t kind) { return gDESOBJMaintable(kind); }

const bool gDesignTablesInstalled = (setdesigntableview(&designtablefor), true);

}  // namespace

const short* desobjmaintable::operator()(int32_t kind) const {
  if (kind < kFirstKind || kind > kLastKind) return nullptr;
  const std::vector<short>& row = therows().rows[static_cast<size_t>(kind - kFirstKind)];
  assert(row.empty() || row.back() == 0);
  return row.empty() ? nullptr : row.data();
}

int32_t desobjmaintable::kindoftype(int32_t type) {
  return type >= 0 && type <= kLastFieldType ? therows().kinds[static_cast<size_t>(type)] : 0;
}

bool desobjmaintable::has(int32_t kind, short anum) const {
  const short* row = (*this)(kind);
  if (row == nullptr) return true;
  for (; *row != 0; ++row)
    if (*row == anum) return true;
  return false;
}
