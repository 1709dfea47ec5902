// Fields drawn for the rows of lists and grids, and the notices a window
// passes on when a list's data column changes.

#include "fields/rowpaint.h"

#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "fields/tqfcheck.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"

namespace {
// The value's own type and subtype.
constexpr ffttype kOwnType = 127;
constexpr short kOwnSubtype = 255;
constexpr int32_t kListKinds[] = {1038, 1041, 1042, 1043, kFLDcomplexGridKind, 1056, 1082};
}  // namespace

bool FLDislistkind(const tqfld* field) {
  for (const int32_t k : kListKinds)
    if (field->kind() == k) return true;
  return false;
}

tqfld* FLDlistfield(tqfld* field) {
  if (!tqfld::isValid(field) || (field->state(4) & kFLDstate4ListLine) == 0) return nullptr;
  for (tqfld* f = field->prevsibling(); f != nullptr; f = f->prevsibling()) {
    if (FLDislistkind(f)) return f;
    // A field without the flag ends the run, so a list field further back does not count; the
    // parents are tried next.
    if ((f->state(4) & kFLDstate4ListLine) == 0) break;
  }
  for (tqfld* up = field->parent(); up != nullptr; up = up->parent())
    if (up->kind() == kFLDcomplexGridKind) return up;
  return nullptr;
}

FLDlistline::FLDlistline(tqfld* field, bool bound) : mField(field) {
  tqfld* const owner = bound ? FLDlistfield(field) : nullptr;
  fldfnxn ref;
  if (owner == nullptr || !owner->udGetFnXn(ref)) return;
  mList = std::make_unique<qlist>();
  *mList = ref;
  // Without a list behind the name no shadow is made, and bound() stays false although mList is
  // set.
  if (mList->getlist() == nullptr) return;
  mLine = mList->curline();
  // The shadow is built on *mList and declared after it in the class, so it is destroyed first,
  // while the list still exists.
  mShadow = std::make_unique<shadowlist>(*mList, mLine, 0);
}

// Defined here because the header only declares qlist and shadowlist, and deleting them needs
// their full types.
FLDlistline::~FLDlistline() = default;

void FLDlistline::stored(const fldfnxn& changed) const {
  if (!bound()) return;
  // The number is taken before the list field hears of the change, since the field may be gone
  // afterwards and must not be asked then.
  const int32_t self = mField->uniqueid();
  // mLine is the line current at construction, even if the list has moved on since.
  colchanged(mField, changed, mLine);
  if (tqfld::isValid(mField, self)) setlocflds(mField);
}

void FLDpaintnow(tqfld* field, HWNDstruct* hwnd) {
  WNDpaintStruct ps{};
  if (WNDbeginPaint(hwnd, &ps) != nullptr && ps.dc != nullptr) field->paint(hwnd, &ps);
  WNDendPaint(hwnd, &ps);
}

bool tqfld::paintData(HWNDstruct* hwnd, qlist*, uchar) {
  // The value comes from the field's data name, not from the list.
  if (!WNDisValid(hwnd)) return false;
  // The row's value is painted unfocused; the field's own value and focus
  // come back after.
  const uchar focus = state(2) & kState2HasFocus;
  // Only the focus bit is cleared; the other bits of the byte stay as they are.
  state(2) &= static_cast<uchar>(~kState2HasFocus);
  fldval own = mShown;
  own.makemine1();
  const int32_t self = mUnique;
  udSetData(0);
  FLDpaintnow(this, hwnd);
  // Painting may end with the field deleted, so no member is touched until its number is
  // confirmed.
  if (!isValid(this, self)) return true;
  mShown = own;
  state(2) |= focus;
  dataChanged(0);
  return true;
}

bool tqfld::rowvalue(qlist* list, fldval& out) {
  out.setempty(kCharacter, 0);
  fldfnxn ref;
  if (!udGetFnXn(ref)) return false;
  // A column of the list that goes by the field's data name wins, read at the current line.
  // Without a usable list or such a column the data name itself is read.
  if (list != nullptr && list->isvalid()) {
    if (const short col = list->findcol(ref); col > 0) {
      list->getcval(list->curline(), col, kOwnType, kOwnSubtype, out);
      return true;
    }
  }
  return dmcGetfval(ref, kOwnType, kOwnSubtype, out) == 0;
}

void tqfld::colChanged(const fldfnxn&, int32_t) {}

void colchanged(tqfld* field, const fldfnxn& changed, int32_t line) {
  tqfld* const list = FLDlistfield(field);
  if (list != nullptr && FLDislistkind(list)) list->colChanged(changed, line);
}

void setlocflds(tqfld* field) {
  if (!tqfld::isValid(field)) return;
  tqfld* f = field->nextsibling();
  // For the first of three radio buttons the next two are passed over. A button that starts a
  // group ends the skip, as it belongs to the next group.
  if (field->kind() == tqfRadio::kKind)
    while (f != nullptr && f->kind() == tqfRadio::kKind && !static_cast<tqfRadio*>(f)->startsgroup())
      f = f->nextsibling();
  for (; f != nullptr && (f->state(4) & kFLDstate4ListLine) != 0; f = f->nextsibling()) f->udSetData(1);
}
