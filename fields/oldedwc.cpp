// The old-style completion codes of field events, both ways.

#include "fields/oldedwc.h"

#include "core/iface/itemview.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/flddrag.h"
#include "fields/tqfcheck.h"
#include "fields/fldevent.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kEvWndClickOld = kEvWindowToFront;
constexpr int32_t kRadioKind = 1034, kSubwindowKind = 1051;
// A window of this kind gives no completion for a window click.
constexpr int32_t kNoClickWindowKind = 60;
// The standard command that gives no completion.
constexpr int32_t kNoCompletionCommand = 60;
// The completion codes that are field numbers or command numbers.
constexpr int32_t kCodeMakeCurrent = 1000, kCodeClick = 2000, kCodeClickInactive = 3000, kCodeClickOther = 4000,
                  kCodeMenuFirst = 5001, kCodeMenuLast = 5100, kCodeStandardMenu = 11000, kCodeOther = 99;
constexpr int32_t kMostClickCode = 10999;

// The plain events of the table: kind and code.
struct oldcode {
  int32_t event, kind, code;
};
constexpr oldcode kPlain[] = {
    {5, 4, 1},   {6, 5, 1},   {7, 10, 9},  {8, 13, 16},  {9, 13, 17},  {10, 13, 18}, {11, 13, 19},
    {13, 13, 26}, {18, 13, 27}, {14, 13, 30}, {15, 13, 31}, {17, 13, 32}, {19, 13, 20}, {20, 13, 21},
    {21, 13, 15}, {32, 15, 29}, {33, 14, 29}, {34, 16, 29}, {35, 13, 28}, {36, 13, 29}, {37, 8, 1},
    {38, 13, 23}, {39, 13, 22}, {40, 13, 25}, {41, 13, 24}, {99, 17, 35},
};

// The wrapped codes that map to a fixed completion code.
constexpr oldcode kWrapped[] = {
    {23, 3, 10}, {24, 3, 6},  {25, 3, 7},  {26, 3, 4},  {123, 3, 4}, {27, 3, 5}, {124, 3, 5},
    {28, 3, 11}, {29, 3, 12}, {30, 3, 14}, {37, 3, 8},
};

// The completion codes that map to a fixed wrapped code.
constexpr int32_t kCodeToWrapped[][2] = {
    {4, 26},  {5, 27},  {6, 24},  {7, 25},  {10, 23}, {11, 28}, {12, 29}, {15, 21}, {16, 8},
    {17, 9},  {18, 10}, {19, 11}, {20, 19}, {21, 20}, {22, 39}, {23, 38}, {24, 41}, {25, 40},
    {26, 13}, {27, 18}, {28, 35}, {29, 36}, {30, 14}, {31, 15}, {32, 17},
};

tqfld* livefield(tqfld* f) { return tqfld::isValid(f) ? f : nullptr; }

// The field whose number the completion gives: the user-defined field,
// else the ancestor just below the window field.
tqfld* completionfield(tqfld* f) {
  if (f == nullptr) return nullptr;
  if (tqfld* user = f->getUdField()) return user;
  while (f->parent() && f->parent()->parent()) f = f->parent();
  return f;
}

// Radio buttons of one group: a run of siblings that a group start
// begins, so one parent may hold several groups.
bool sameradiogroup(tqfld* a, tqfld* b) {
  auto* const ra = a && a->kind() == kRadioKind ? dynamic_cast<tqfRadio*>(a) : nullptr;
  auto* const rb = b && b->kind() == kRadioKind ? dynamic_cast<tqfRadio*>(b) : nullptr;
  if (ra == nullptr || rb == nullptr) return false;
  tqfRadio *firsta = nullptr, *firstb = nullptr, *last = nullptr;
  ra->getRadioRange(firsta, last);
  rb->getRadioRange(firstb, last);
  return firsta == firstb;
}

// The completion code of an after event (or of an event that counts as
// one) wrapping code; false when there is none.
bool wrappedcompletion(const tqcFld& event, int32_t wrapped, tqfld* field, tqfld* given, int32_t& code) {
  for (const oldcode& c : kWrapped)
    if (c.event == wrapped) {
      code = c.code;
      return true;
    }
  switch (wrapped) {
    case kEvWndClickOld: {
      tqwfld* top = field ? field->getWrfmtField() : nullptr;
      if (top && top->kind() == kNoClickWindowKind) return false;
      code = 9;
      return true;
    }
    case kEvLeftClick:
    case 119:
      if (field == nullptr || field->parent() == nullptr) {
        code = 33;
        return true;
      }
      if (sameradiogroup(field, given)) return false;
      code = field->udnumber() + (field->isActive() && !field->isReadOnly() ? kCodeClick : kCodeClickInactive);
      return true;
    case kEvStandardMenu:
      if (event.value == kNoCompletionCommand) return false;
      code = event.value + kCodeStandardMenu;
      return true;
    case kEvMakeCurrent:
    case 120:
      code = kCodeMakeCurrent + (field ? field->udnumber() : 0);
      return true;
    case kEvStandardCommand:
      code = event.value + 1;
      return true;
    default:
      code = kCodeOther;
      return true;
  }
}

// An old-style method of a drag (13) or a drop (18) finds the field the
// drag came from in hash variable 150, as its notation item; an empty
// item when that field is gone (or the drag came from the system).
constexpr int16_t kHashDragSource = 150;

void storedragsource(const tqcFldCarry* carry) {
  FLDdragDrop* const drag = carry != nullptr ? carry->getDrag() : nullptr;
  if (drag == nullptr || (carry->fccode != kEvDragStart && carry->fccode != kEvDrop)) return;
  const locptype here;
  tqfld* const source = livefield(drag->sourcefield);
  tqitemref* item = source ? edwcsvc().fieldnotation(source, here) : nullptr;
  if (item == nullptr) item = items().makeempty();
  fldval reference;
  reference.setitemref(item, 1);
  fldfnxn hash;
  hash.set(here, kFnHash, kHashDragSource);
  tqitemref::setreference(here, hash, reference);
}

}  // namespace

bool isoldedwc(const tqcFld& event, tqfld* field, int32_t& kind, int32_t& code, int32_t& fieldNumber, qkey& key) {
  key = event.key;
  fieldNumber = livefield(field) ? field->udnumber() : 0;
  tqfld* const own = completionfield(livefieldof(event));
  const auto* carry = dynamic_cast<const tqcFldCarry*>(&event);
  switch (event.fccode) {
    case kEvToTop:
      kind = event.value == 1 ? 11 : 12;
      code = 1;
      return true;
    case kEvBefore:
      kind = event.value == 1 ? 1 : 2;
      code = 1;
      return true;
    case kEvAfter:
    case kEvWrapsFirst:
      kind = kOldKindAfter;
      return wrappedcompletion(event, carry ? carry->wrapped : 0, own, livefield(field), code);
    default:
      break;
  }
  for (const oldcode& c : kPlain)
    if (c.event == event.fccode) {
      kind = c.kind;
      code = c.code;
      if (event.fccode == 37) fieldNumber = 0;
      storedragsource(carry);
      return true;
    }
  // An event that leads to leaving the current field counts as its after
  // event until that is done.
  switch (event.fccode) {
    case 23: case 24: case 25: case 30: case kEvStandardMenu: case kEvStandardCommand:
      if (carry && carry->afterDone) return false;
      kind = kOldKindAfter;
      return wrappedcompletion(event, event.fccode, own, livefield(field), code);
    default:
      return false;
  }
}

void setedwc(tqcFldCarry& event, int32_t code, tqwfld* window) {
  switch (event.fccode) {
    case kEvToTop: case kEvBefore: case kEvAfter: case kEvWrapsFirst: case kEvWrapsSecond:
      break;
    default:
      event.wrapped = event.fccode;
      event.fccode = kEvAfter;
  }
  const auto numbered = [window](int32_t n) {
    return window && n >= 1 && n <= tqwfld::kMostUdNumber ? window->udFindChild(static_cast<int16_t>(n)) : nullptr;
  };
  for (const auto& pair : kCodeToWrapped)
    if (pair[0] == code) {
      event.wrapped = pair[1];
      return;
    }
  if (code == 3) {
    if (event.wrapped != kEvLeftClick) {
      event.wrapped = kEvLeftClick;
      event.point = qpoint{0, 0};
      event.key = qkey{};
    }
    return;
  }
  if (code == 9 || code == 13) {
    if (event.wrapped != kEvWndClickOld) {
      event.wrapped = kEvWndClickOld;
      event.setField(nullptr);
      event.point = qpoint{0, 0};
    }
    return;
  }
  if (code == 8 || code == 14 || code == kCodeOther) return;
  if (code >= kCodeMakeCurrent && code < kCodeClick) {
    tqfld* f = numbered(code - kCodeMakeCurrent);
    if (f && f->kind() == kSubwindowKind) f = f->needsTab(1, 0, 0);
    event.wrapped = kEvMakeCurrent;
    event.setField(f);
    return;
  }
  if (code >= kCodeMenuFirst && code <= kCodeMenuLast) {
    event.wrapped = kEvStandardCommand;
    event.value = code - 1;
    return;
  }
  if (code >= kCodeClick && code <= kMostClickCode) {
    const int32_t base = code < kCodeClickInactive ? kCodeClick
                         : code < kCodeClickOther  ? kCodeClickInactive
                                                   : kCodeClickOther;
    tqfld* const f = numbered(code - base);
    if (event.wrapped == kEvLeftClick && (f == event.field || (f == nullptr && event.field == nullptr))) return;
    event.wrapped = kEvLeftClick;
    event.setField(f);
    event.point = qpoint{0, 0};
    event.key = qkey{};
    return;
  }
  if (code >= kCodeStandardMenu) {
    event.wrapped = kEvStandardMenu;
    event.value = code - kCodeStandardMenu;
    event.key = qkey{};
    return;
  }
  // 0 to 2 and 33 to 999: nothing follows.
  event.wrapped = 0;
}

namespace {

// The waiting command as an event the completion can rewrite: a carrying
// event as it is, any other field event copied into one, any other
// command made into its field event (null only without memory).
tqcFldCarry* carryof(tqcmd* waiting) {
  if (waiting == nullptr) return new tqcFldCarry(0, nullptr, nullptr, 0);
  if (auto* carry = dynamic_cast<tqcFldCarry*>(waiting)) return carry;
  uchar consumed = 0;
  tqcFld* made = makefrom(waiting, consumed);
  if (made == nullptr) {
    delete waiting;
    return nullptr;
  }
  if (consumed) delete waiting;
  if (auto* carry = dynamic_cast<tqcFldCarry*>(made)) return carry;
  auto* copy = new tqcFldCarry(made->fccode, made->field, &made->key, made->value);
  copy->fieldUnique = made->fieldUnique;
  copy->message = made->message;
  copy->point = made->point;
  copy->mayrun = made->mayrun;
  copy->multiKey = made->multiKey;
  delete made;
  return copy;
}

// The window field of an open window that is the window format the
// variables name (a window format is the window field of its window).
tqwfld* windowof(const void* format) {
  if (format == nullptr) return nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (tqwnd::isValid(w) && w->wfld && static_cast<const void*>(w->wfld) == format) return w->wfld;
  return nullptr;
}

}  // namespace

void testoldedwc(edvarstype& vars, bool* changed, tqcmd** out) {
  constexpr int32_t kCodeBeep = 2;
  if (changed) *changed = false;
  if (out) *out = nullptr;
  if (vars.tested) return;
  vars.tested = 1;
  if (vars.evcode == kCodeBeep) {
    bellp();
    return;
  }
  // The record keeps its own command: the event is a copy of it.
  tqcmd* waiting = vars.command() ? vars.command()->dup() : nullptr;
  vars.setcommand(nullptr);
  tqcFldCarry* event = carryof(waiting);
  if (event == nullptr) return;
  if (vars.evcode != vars.startcode || vars.target != vars.startwnd) {
    setedwc(*event, vars.evcode, windowof(vars.target));
    event->mayrun = 0;
    if (changed) *changed = true;
  }
  if (event->fccode == 0) {
    delete event;
    return;
  }
  if (out) *out = event;
  else gstack->push(event);
}

namespace {
const tqcFld* gEventBeingSent = nullptr;
}  // namespace

const tqcFld* FLDeventBeingSent() { return gEventBeingSent; }

FLDsendingEvent::FLDsendingEvent(const tqcFld* event) : mBefore(gEventBeingSent) { gEventBeingSent = event; }

FLDsendingEvent::~FLDsendingEvent() { gEventBeingSent = mBefore; }
