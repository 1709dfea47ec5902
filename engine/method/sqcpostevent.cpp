// The queued-event commands: a method queues keys, clicks, scrolls and
// field changes on its stack as field-event commands, which the stack runs
// after the method, as if the user had done them. Block commands queued
// with them keep the stack from running further method lines in between.

#include <cstdint>
#include <cstring>

#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/edvars.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqcflow.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"

namespace {

// The value event 31 carries.
constexpr int32_t kWindowEventValue = 9;
// The value of the event that makes a field current.
constexpr int32_t kSetCurrentValue = 3;

// The key of the application's enter-data variables, whose shift, option
// and control states the queued key takes; none without a record.
qkey edvarskey() {
  const edvarstype* vars = edvarstype::ofapplication();
  return vars != nullptr ? vars->key : qkey{};
}

void queueblock(tqcSstack* stack) { stack->queue(new tqcBlock(kBlockEndRun)); }

// Queues a field event; its key (none: an empty one) is marked queued.
void queueevent(tqcSstack* stack, int32_t code, tqfld* field, qkey key, int32_t value) {
  key.setqueued();
  stack->queue(new tqcFld(code, field, &key, value));
}

void queuekey(tqcSstack* stack, const qkey& key) { queueevent(stack, kFevKey, nullptr, key, 0); }

// Item n (from 1) of the line's parameter list as a number.
int32_t itemnumber(sqctype& line, const locptype& loc, short n) {
  fldval v;
  if (evalsqsel(line, loc, static_cast<short>(kSelItem + n - 1), v) != 0) return 0;
  return v.getlong(nullptr);
}

bool plainname(uint16_t op) {
  return op == kSqcQueueSetField || op == kSqcQueueClick || op == kSqcQueueDoubleClick || op == kSqcQueueScroll;
}

// The field of a click or scroll: item 1 of the line's parameter list names
// it, and making it current is queued first. count receives the item count
// (below 1: nothing is queued). 0 or the field service's error.
int16_t itemfield(sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op, short& count, tqfld*& field) {
  field = nullptr;
  count = sqsitemcount(line);
  if (count < 1) return 0;
  str255 name;
  fldval v;
  if (evalsqsel(line, loc, kSelItem, v) == 0) v.getchar(name, 0);
  return postSetCurField(stack, plainname(op) ? 1 : 0, loc, name, 0, field);
}

// 401, 402, 461, 462: a click on a field, at the point items 2 and 3 give
// when present; the double-click commands 462 add the second click.
int16_t queueclick(sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op) {
  short count = 0;
  tqfld* field = nullptr;
  if (const int16_t e = itemfield(line, loc, stack, op, count, field)) return e;
  if (count < 1) return 0;
  const uchar shift = line.sqfl(1) ? 1 : 0;
  const uchar control = line.sqfl(3) ? 1 : 0;
  if (count >= 2) queueevent(stack, kFevClickPoint, field, makekey(uchar{1}, shift, 0, control), itemnumber(line, loc, 2));
  if (count >= 3) queueevent(stack, kFevClickPoint, field, makekey(uchar{2}, 1, 0, 0), itemnumber(line, loc, 3));
  const qkey click = makekey(uchar{0}, shift, 0, control);
  queueevent(stack, kFevClick, field, click, 0);
  if (op == kSqcQueuePathDoubleClick) queueevent(stack, kFevDoubleClick, field, click, 0);
  return 0;
}

// 405, 457: a scroll of a field by item 2 (1 without it) in the direction
// the line's choice gives, by line or (option 4) by page.
int16_t queuescroll(sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op) {
  short count = 0;
  tqfld* field = nullptr;
  if (const int16_t e = itemfield(line, loc, stack, op, count, field)) return e;
  if (count < 1) return 0;
  const int32_t amount = count >= 2 ? itemnumber(line, loc, 2) : 1;
  // The choices 23 to 26, and the virtual keys each queues by page and by line.
  struct direction {
    int32_t choice;
    uchar bypage;
    uchar byline;
  };
  static constexpr direction kDirections[] = {{23, 23, 19}, {24, 24, 20}, {25, 21, 17}, {26, 22, 18}};
  const int32_t choice = line.sqfd(loc);
  uchar vk = 0;
  for (const direction& d : kDirections)
    if (d.choice == choice) vk = line.sqfl(4) ? d.bypage : d.byline;
  queueevent(stack, kFevScroll, field, makekey(static_cast<vchar>(vk), 0, 0, 0), amount);
  return 0;
}

// 403: the recorded keys of the line's key list (2 bytes each, or the
// longer form that keeps a character as UTF-8 text); a block follows every
// tab key. A record cut off at the end is dropped.
void queuerecordedkeys(sqctype& line, const locptype& loc, tqcSstack* stack) {
  fldval v;
  if (line.evalsqs(0, loc, v) != 0) return;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  int32_t i = 0;
  while (p != nullptr && i + 2 <= n) {
    qRecordKey rec;
    const int32_t size = (p[i + 1] & qRecordKey::kUtf8) ? 2 + qRecordKey::kUtf8Bytes : 2;
    if (i + size > n) break;
    std::memcpy(rec.b, p + i, static_cast<size_t>(size));
    i += size;
    qkey key;
    if (rec.convToQKey(key) != 0) continue;
    queuekey(stack, key);
    if (key.getvchar() == vkTab) queueblock(stack);
  }
}

}  // namespace

void postSetCurField2(tqcSstack* stack, tqfld* field, uchar twice) {
  field = fieldevents().eventfield(field);
  queueevent(stack, kFevSetCurrent, field, qkey{}, kSetCurrentValue);
  if (twice) queueevent(stack, kFevGoCurrent, field, qkey{}, 0);
  queueblock(stack);
}

int16_t postSetCurField(tqcSstack* stack, uchar plainName, const locptype& loc, const strxxx& name, uchar twice,
                        tqfld*& field) {
  field = nullptr;
  if (const int16_t e = fieldevents().findfield(stack, plainName, loc, name, field)) return e;
  if (field != nullptr) postSetCurField2(stack, field, twice);
  return 0;
}

SQC_HANDLER(sqcPostEventGen) {
  tqcSstack* st = stack != nullptr ? stack : loc.getStack();
  if (st == nullptr) return 0;
  const uint16_t op = line.getsqc();
  queueblock(st);
  if (const int16_t b = breaktest()) return b;
  switch (op) {
    case kSqcQueueEscapeKey:
    case kSqcQueueEnterKey: {
      const qkey held = edvarskey();
      queuekey(st, makekey(op == kSqcQueueEscapeKey ? vkEscape : vkEnter, held.isshift(), held.isoption(),
                           held.iscontrol()));
      return 0;
    }
    case kSqcQueueTabKey:
      queuekey(st, makekey(vkTab, line.sqfl(1) ? 1 : 0, 0, 0));
      queueblock(st);
      return 0;
    case kSqcQueueSetField:
    case kSqcQueuePathSetField: {
      str255 name;
      line.evalsqs(loc, name);
      tqfld* field = nullptr;
      return postSetCurField(st, plainname(op) ? 1 : 0, loc, name, 1, field);
    }
    case kSqcQueueClick:
    case kSqcQueueDoubleClick:
    case kSqcQueuePathClick:
    case kSqcQueuePathDoubleClick:
      return queueclick(line, loc, st, op);
    case kSqcQueueKeys:
      queuerecordedkeys(line, loc, st);
      return 0;
    case kSqcQueueScroll:
    case kSqcQueuePathScroll:
      return queuescroll(line, loc, st, op);
    case kSqcQueueCloseEvent:
      queueevent(st, kFevWindowEvent, nullptr, qkey{}, kWindowEventValue);
      return 0;
    default:
      return 0;
  }
}
