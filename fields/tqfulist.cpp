// The user list field: its list fetched from its variable, fixed lines,
// its field record read and written, and its list attributes.

#include "fields/tqfulist.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "library/convrecords.h"
#include "platform/textdraw.h"

namespace {
// The record's second flags column.
constexpr short kObjFlags2 = 13;
// The window style bits of the scroll bars.
constexpr uint32_t kStyleHScroll = 0x100000, kStyleVScroll = 0x200000;
constexpr short kAttFirstSelected = kAttSelStart, kAttLastSelected = kAttSelEnd, kAttExtraSpacing = 1085;

void putbit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }
}  // namespace

tqfUList::tqfUList(FLDcreateStruct* create) : tqfUList(tqfListField::kKind, create) {}

tqfUList::tqfUList(int32_t kind, FLDcreateStruct* create) : tqfListField(kind, create) {
  // The list is fetched from the data name before every access (without
  // one, the lines it is given stay).
  setstale(true);
}

tqfUList* tqfUList::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  // The common columns (the data name among them) are the window format's,
  // once the field has its window.
  auto* f = new tqfUList(&create);
  f->fromrecord(row, create, loc);
  return f;
}

void tqfUList::fromrecord(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  const auto flags = row ? static_cast<uint32_t>(row->getlong(convrec::kObjFlags)) : 0u;
  const auto flags2 = row ? static_cast<uint32_t>(row->getlong(kObjFlags2)) : 0u;
  mLoc = loc;
  // The list's text is left-aligned.
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstLeft;
  setTextSpec(spec);
  if (flags & kRecVScroll) create.style |= kStyleVScroll;
  if (flags & kRecHScroll) create.style |= kStyleHScroll;
  setoption(kMultipleSelect, (flags & kRecMultiple) != 0);
  setoption(kDropBetweenLines, (flags & kRecDropBetween) != 0);
  setoption(kStyledText, (flags2 & kRecStyled) != 0);
  setoption(kDropOnLines, (flags2 & kRecDropOn) != 0);
}

void tqfUList::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfListField::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  // Only the list's own bits change; the others pass through.
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  putbit(flags, kRecMultiple, multiple());
  putbit(flags, kRecDropBetween, (options() & kDropBetweenLines) != 0);
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  auto flags2 = static_cast<uint32_t>(row->getlong(kObjFlags2));
  putbit(flags2, kRecStyled, (options() & kStyledText) != 0);
  putbit(flags2, kRecDropOn, (options() & kDropOnLines) != 0);
  row->setlong(kObjFlags2, static_cast<int32_t>(flags2));
  if (fldfnxn ref; udGetFnXn(ref)) row->setfnxn(convrec::kObjDataName, mLoc, ref);
}

void tqfUList::checkList1() {
  fldfnxn ref;
  if (!udGetFnXn(ref)) return;
  // A bound list is the variable's, never owned.
  if (mode() & kOwnsList) setLocalList(qlist(), 0);
  list() = ref;
}

void tqfUList::setListLines(const std::string& text) {
  if (!list().isvalid() || !(mode() & kOwnsList)) setLocalList(qlist(), 1), list().clear(listText);
  setMode(0, 1, 0);
  list().empty();
  size_t from = 0;
  for (size_t plus; (plus = text.find('+', from)) != std::string::npos && plus > from; from = plus + 1)
    insertLine(0, text.substr(from, plus - from), 0);
  if (from < text.size() && text.find('+', from) == std::string::npos) insertLine(0, text.substr(from), 0);
  setMode(0, 0, 0);
  setcline(lineCnt() > 0 ? 1 : 0, 1, 1, 0);
  setUpScrollRange(1);
  inval(nullptr);
}

void tqfUList::selectrange(int32_t first, int32_t last, bool fromfirst) {
  // The lines before the first (after the last) go; the first is selected,
  // or with fromfirst every line from it to the last.
  for (int32_t i = 1; i <= lineCnt(); i++) {
    if (i < first || i > last) selectLine(i, 0);
    else if (i == first || i == last || fromfirst) selectLine(i, 1);
  }
}

bool tqfUList::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                        fldval& result) {
  const bool mine = subItem == 0 && (attribute == kAttStyledText || attribute == kAttMultiSelect ||
                                     (attribute >= kAttFirstSelected && attribute <= kAttLastVisible) ||
                                     attribute == kAttExtraSpacing);
  if (!mine) return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
  // The selection's ends, and the lines in view.
  int32_t firstsel = 0, lastsel = 0;
  for (int32_t i = 1; i <= lineCnt(); i++)
    if (isLineSelected(i)) {
      if (firstsel == 0) firstsel = i;
      lastsel = i;
    }
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  if (operation == kOpGet) {
    switch (attribute) {
      case kAttStyledText: result.setlong((options() & kStyledText) ? 1 : 0); break;
      case kAttMultiSelect: result.setlong(multiple() ? 1 : 0); break;
      case kAttFirstSelected: result.setlong(firstsel); break;
      case kAttLastSelected: result.setlong(lastsel); break;
      case kAttFirstVisible: result.setlong(first); break;
      case kAttLastVisible: result.setlong(std::min(last, lineCnt())); break;
      default: result.setlong(extraspacing()); break;
    }
    return true;
  }
  const bool readonly = attribute == kAttFirstVisible || attribute == kAttLastVisible;
  if (operation == kOpCanAssign) {
    result.setlong(readonly ? 0 : 1);
    return true;
  }
  if (operation != kOpAssign || readonly) return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  modified(1);
  const int32_t n = v.getlong();
  switch (attribute) {
    case kAttStyledText: setoption(kStyledText, n != 0), inval(nullptr); break;
    case kAttMultiSelect: setoption(kMultipleSelect, n != 0), inval(nullptr); break;
    case kAttFirstSelected: selectrange(n, std::max(lastsel, n), false); break;
    case kAttLastSelected: selectrange(firstsel > 0 ? std::min(firstsel, n) : n, n, true); break;
    default: setextraspacing(n); break;
  }
  result.setlong(1);
  return true;
}
