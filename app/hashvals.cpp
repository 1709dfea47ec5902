// The computed hash variables the runtime answers: the enter-data event
// (kinds, start codes, key), the thread's flag #F and data-changed byte, its
// current list (line, maximum, count, selection), the library's user and
// the front user window. Reading is one table of tests; a file of its own
// because the numbers are the interface methods see.
//
// There are no windows, reports or window formats in this build: the front
// user window's class (119) is empty, the report counts (61, 62) are 0, and
// the event field's number in its window (107, 134) is the field number
// itself.

#include "app/hashvals.h"

#include "app/qrtime.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "print/tqprintrep.h"
#include "windows/tqfwrfmt.h"

namespace {

// What a test compares: the event kind, the start code or the key.
enum class src : uchar { kind, start, vkey };

// A hash variable that reads 1 when its source equals one of up to two
// values (0 in the second slot: one value only).
struct eventtest {
  short number;
  src from;
  int32_t a;
  int32_t b;
};

constexpr eventtest kTests[] = {
    {69, src::kind, 1, 2},     {70, src::kind, 1, 0},     {71, src::kind, 2, 0},     {72, src::kind, 3, 0},
    {73, src::kind, 4, 6},     {74, src::kind, 5, 7},     {75, src::start, 4, 0},    {76, src::start, 5, 0},
    {77, src::start, 6, 0},    {78, src::start, 7, 0},    {79, src::start, 10, 0},   {80, src::kind, 10, 0},
    {82, src::kind, 11, 12},   {83, src::kind, 11, 0},    {84, src::kind, 12, 0},    {85, src::kind, 8, 0},
    {86, src::vkey, 29, 0},    {87, src::vkey, 28, 0},    {127, src::start, 15, 0},  {130, src::start, 16, 0},
    {131, src::start, 17, 0},  {132, src::start, 18, 0},  {133, src::start, 19, 0},  {148, src::start, 26, 0},
    {149, src::start, 27, 0},  {158, src::kind, 14, 0},   {159, src::kind, 15, 0},   {160, src::kind, 16, 0},
    {161, src::kind, 17, 0},
};

// Numbers that always read 0.
bool alwayszero(short n) { return (n >= 94 && n <= 99) || n == 111 || n == 157; }

int32_t sourceof(src from, const edvarstype& ed) {
  switch (from) {
    case src::kind:
      return ed.evkind;
    case src::start:
      return ed.startcode;
    case src::vkey:
      return static_cast<int32_t>(ed.key.getvchar());
  }
  return 0;
}

// Start codes 20 to 25 (135 to 140), 28 to 32 (151 to 155), and the events
// 16002 to 16008 that also arrive numbered 10999 lower (141 to 147).
bool startrange(short n, int32_t start, int32_t& result) {
  if (n >= 135 && n <= 140) {
    result = start == n - 115;
    return true;
  }
  if (n >= 151 && n <= 155) {
    result = start == n - 123;
    return true;
  }
  if (n >= 141 && n <= 147) {
    const int32_t code = 16002 + (n - 141);
    result = start == code || start == code - 10999;
    return true;
  }
  return false;
}

// The thread's current list, bound; false when it has none.
bool curlist(qlist& q) {
  fldfnxn ref = threadDMvars::current().curlist;
  if (ref.isempty1()) return false;
  q = ref;
  return q.isvalid();
}

bool listvalue(short n, fldval& value) {
  qlist q;
  lsttype* l = curlist(q) ? q.getlist() : nullptr;
  switch (n) {
    case 102:
      value.setlong(l ? l->curline() : 0);
      return true;
    case 103:
      value.setlong(l && !l->isrow() ? l->linemax() : 0);
      return true;
    case 104:
      value.setlong(l ? l->linecnt() : 0);
      return true;
    case 120:
      value.setlong(l && l->curline() >= 1 && l->islinesel(l->curline(), 0) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool putlist(short n, fldval& value) {
  qlist q;
  lsttype* l = curlist(q) ? q.getlist() : nullptr;
  if (!l) return true;
  const int32_t x = value.getlong();
  switch (n) {
    case 102:
      q.setcurline(x);
      break;
    case 103:
      // Not above the line count: the count; above it: the value, capped at
      // the largest maximum a list can have.
      q.setlinemax(x <= l->linecnt() ? l->linecnt() : (x > kLineMaxDefault ? kLineMaxDefault : x));
      break;
    case 120:
      if (l->curline() >= 1) q.selline(l->curline(), x != 0 ? 1 : 0, 0);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

bool rtgethashval(const locptype& loc, short n, fldval& value) {
  const edvarstype& ed = *grtime().getEdvars();
  threadGMvars& gm = threadGMvars::current();
  for (const eventtest& t : kTests) {
    if (t.number != n) continue;
    const int32_t s = sourceof(t.from, ed);
    value.setlong(s == t.a || (t.b != 0 && s == t.b) ? 1 : 0);
    return true;
  }
  if (alwayszero(n)) {
    value.setlong(0);
    return true;
  }
  int32_t flag = 0;
  if (startrange(n, ed.startcode, flag)) {
    value.setlong(flag);
    return true;
  }
  if (listvalue(n, value)) return true;
  switch (n) {
    case 61:
      value.setlong(gRepGetPageCount(loc));
      return true;
    case 62:
      value.setlong(gRepGetRecCount(loc));
      return true;
    case 81:
      value.setlong(qrtime::getStackEdMode() != nullptr ? 1 : 0);
      return true;
    case 88:
      value.setlong(ed.key.isshift() ? 1 : 0);
      return true;
    case 89:
    case 90:
      value.setlong(ed.key.iscontrol() ? 1 : 0);
      return true;
    case 91:
    case 92:
      value.setlong(ed.key.isoption() ? 1 : 0);
      return true;
    case 93:
      value.setlong(gm.datachanged);
      return true;
    case 101:
      value.setlong(gm.flag ? 1 : 0);
      return true;
    case 105:
      value.setlong(ed.evkind);
      return true;
    case 106:
      value.setlong(ed.evcode);
      return true;
    case 107:
      value.setlong(tqfWrfmt::getedwcfldno(loc, ed.fieldno, ed.wrfmt));
      return true;
    case 108:
      value.setchar(ed.text, 0);
      return true;
    case 112:
      value.setlong(loc.app ? loc.app->getcuruser() : 0);
      return true;
    case 117: {
      str255 name;
      fldfnxn ref = threadDMvars::current().curlist;
      if (!ref.isempty1()) dmcGetname(ref, 0, name);
      value.setchar(name, 0);
      return true;
    }
    case 119:
      // The class of the front user window: there are no windows.
      value.setchar(str15(), 0);
      return true;
    case 128: {
      str15 one(kCsetPlatform);
      if (const uchar c = ed.key.getpchar()) one.set(c, kCsetPlatform);
      value.setchar(one, 0);
      return true;
    }
    case 129:
      value.setlong(static_cast<int32_t>(ed.key.getvchar()));
      return true;
    case 134:
      value.setlong(tqfWrfmt::getedwcfldno(loc, ed.secondfieldno, ed.secondwrfmt));
      return true;
    case 156:
      value.setlong(ed.flag ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool rtputhashval(const locptype& loc, short n, fldval& value) {
  edvarstype& ed = *grtime().getEdvars();
  switch (n) {
    case 62:
      gRepSetRecCount(loc, value.getlong());
      return true;
    case 101:
      threadGMvars::current().flag = value.getlong() != 0 ? 1 : 0;
      return true;
    case 102:
    case 103:
    case 120:
      return putlist(n, value);
    case 105:
      ed.evkind = value.getlong();
      return true;
    case 106:
      ed.evcode = value.getlong();
      return true;
    case 107:
      ed.fieldno = value.getlong();
      return true;
    case 108:
      value.getchar(ed.text, 0);
      return true;
    default:
      return false;
  }
}
