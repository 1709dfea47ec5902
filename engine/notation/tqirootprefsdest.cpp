// The report destination preferences of the preferences item: the
// destination's texts, its variable, its switches and its serial port,
// read and written in the running stack's destination record through the
// application shell (rootsvc.h). A file of its own because a report
// instance forwards its own destination's requests here.

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/sqctype.h"
#include "engine/method/wnddims.h"
#include "engine/notation/destsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kRead = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kChoices = 29;

// The position keywords of the screen report window: stacked, centred.
constexpr int32_t kResStacked = 8210;
constexpr int32_t kResCentred = 8211;

// An empty rectangle: nothing at the origin.
bool isemptyrect(const qrect& r) { return r.left == 0 && r.top == 0 && r.right <= 0 && r.bottom <= 0; }

// The entry of the profile choices that means no profile.
constexpr int32_t kResNoProfile = 19504;

// The fields of the port settings and the constants that name their
// values.
struct portoption {
  short anum, first, last;
};
constexpr portoption kPortOptions[] = {{kPrefPortParity, 637, 639},
                                       {kPrefPortHandshake, 640, 642},
                                       {kPrefPortStopBits, 643, 644},
                                       {kPrefPortDataBits, 645, 646}};

const portoption* portoptionof(short a) {
  for (const portoption& o : kPortOptions)
    if (o.anum == a) return &o;
  return nullptr;
}

// The choices of an attribute as a list of one text column, a line for
// each line text of texts (which is destroyed).
void choicelist(qlist& texts, fldval& result) {
  DMRcolumnDefn column[] = {{kCharacter, 0, 255, 0}, {fftNone, 0, 0, 0}};
  lsttype* list = lsttype::create(column);
  for (int32_t line = 1; list && line <= texts.linecnt(); ++line) {
    str255 text;
    texts.getline(line, &text);
    int32_t at = 0;
    if (list->insline(at) != 0) break;
    fldval v;
    v.setchar(text, 0);
    list->putcval(at, 1, v);
  }
  texts = qnil;
  if (list)
    result.setlist(list, 1, 0);
  else
    result.setnull(kList, 0);
}

// The whole line of the listed port of a number (the number before its
// "("); empty when no listed port has it.
str255 listedport(int32_t number) {
  str255 name;
  qlist list;
  if (list.clear(listText) != 0) return name;
  destinations().portlist(list);
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    str255 text;
    list.getline(line, &text);
    const short open = text.pos('(', text.cset());
    str255 digits;
    digits.set(text.chars(), open > 0 ? static_cast<short>(open - 1) : text.len(), text.cset());
    int32_t n = 0;
    if (!vali(digits, n) || n != number) continue;
    name = text;
    break;
  }
  list = qnil;
  return name;
}

}  // namespace

bool tqiRootprefs::canAssignPortPrefs(uchar force) {
  str255 profile;
  destinations().getdesttext(kPrefPortProfile, profile);
  return force || profile.empty();
}

bool tqiRootprefs::processDestination(short a, short b, short, valpasstype& vp, fldval& result) {
  fldval p;
  const bool given = getparmval(1, vp, p);
  auto text1 = [&] {
    str255 t;
    if (given && !p.isnull()) p.getchar(t, 0);
    return t;
  };
  auto number1 = [&] { return given && !p.isnull() ? p.getlong() : 0; };
  switch (a) {
    case kPrefDestText1:
    case kPrefDestFile:
    case kPrefDestText3:
    case kPrefDestText4:
    case kPrefPortName:
    case kPrefPortProfile: {
      // The four texts, the port name and the port profile that supplies
      // the port's settings while it is set.
      if (b == kRead) {
        str255 t;
        destinations().getdesttext(a, t);
        result.setchar(t, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(a == kPrefPortProfile ? canAssignPortPrefs(1) : 1);
        return true;
      }
      if (b == kChoices && (a == kPrefPortName || a == kPrefPortProfile)) {
        // The ports; or the entry that means no profile, then the saved
        // profiles.
        qlist names;
        if (names.clear(listText) == 0) {
          if (a == kPrefPortName) {
            destinations().portlist(names);
          } else {
            str255 none;
            rstr(kResNoProfile, none);
            names.insline(0, &none, 0);
            destinations().profilelist(names);
          }
        }
        choicelist(names, result);
        return true;
      }
      if (b != kAssign) return false;
      if (a == kPrefPortName) {
        // A number chooses the listed port of that number.
        const str255 name = given && p.gettype() == kInteger ? listedport(p.getlong()) : text1();
        result.setlong(destinations().setdestport(name) ? 1 : 0);
        return true;
      }
      str255 t = text1();
      if (a == kPrefPortProfile) {
        str15 none;
        rstr(kResNoProfile, none);
        if (!none.empty() && t.pos(none) != 0) t.clear();
      }
      result.setlong(destinations().setdesttext(a, t) ? 1 : 0);
      return true;
    }
    case kPrefDestVariable: {
      // The variable the destination writes to, kept as a variable item.
      if (b == kRead) {
        str255 name;
        fldval* held = destinations().destvariable(false);
        tqitemref* item = held ? held->getliveitem() : nullptr;
        if (item && item->kind() == kVarItem && vp.location) {
          fldfnxn ref;
          ref.set(*vp.location, item, 0, 0);
          dmcGetname(ref, 1, name);
          result.setchar(name, 0);
        } else {
          result.setnull(kCharacter, 0);
        }
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b != kAssign) return false;
      fldfnxn ref;
      bool named = getparmfnxn(1, vp, ref);
      if (!named && vp.location) named = getparmval(1, vp, *vp.location, ref) == 0;
      locptype at;
      int32_t fn = 0;
      int16_t xn = 0;
      tqchan* chan = nullptr;
      if (named && !ref.isempty1() && ref.getsimplefnxn(at, fn, xn, chan)) {
        if (fldval* held = destinations().destvariable(true)) held->setitemref(tqiVar::make(at, fn, xn, nullptr, 0), 1);
      } else {
        destinations().cleardestvariable();
      }
      result.setlong(1);
      return true;
    }
    case kPrefReportWindow: {
      // The screen report window: its name (the running stack's own), its
      // place and the position keyword, written as a window is opened by
      // name.
      str255& name = threadGMvars::current().repwindow;
      if (b == kRead) {
        qrect r;
        uchar stacked = 0, centred = 0;
        destinations().getdestwindow(r, stacked, centred);
        str255 t(name);
        const str15 slash("/", kCsetNative);
        if (!isemptyrect(r)) {
          wnd_dims_struct dims;
          dims.setRect(r);
          for (int32_t n : {dims.x, dims.y, dims.third, dims.fourth}) {
            str15 digits;
            stri(n, digits);
            t.concat(slash, digits);
          }
        }
        if (stacked || centred) {
          str255 word;
          rstr(stacked ? kResStacked : kResCentred, word);
          t.concat(slash, word);
        }
        result.setchar(t, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b != kAssign) return false;
      str255 t = text1();
      wnd_dims_struct dims;
      sqctype::getwnddims(t, dims);
      name = t;
      qrect r;
      if (!dims.getRect(r)) r = qrect{};
      destinations().setdestwindow(r, dims.position == 2, dims.position == 1);
      result.setlong(1);
      return true;
    }
    case kPrefDestSwitch1:
    case kPrefDestSwitch2:
    case kPrefFormFeed:
    case kPrefPageSwitch1:
    case kPrefPageSwitch2: {
      int32_t on = 0;
      if (b == kRead) {
        destinations().getdestvalue(a, on);
        result.setlong(on != 0 ? 1 : 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b != kAssign) return false;
      result.setlong(destinations().setdestvalue(a, number1() != 0 ? 1 : 0) ? 1 : 0);
      return true;
    }
    case kPrefPortSpeed: {
      int32_t speed = 0;
      if (b == kRead) {
        destinations().getdestvalue(a, speed);
        result.setlong(speed);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(canAssignPortPrefs(0) ? 1 : 0);
        return true;
      }
      if (b != kAssign) return false;
      result.setlong(destinations().setdestvalue(a, number1()) ? 1 : 0);
      return true;
    }
    case kPrefPortParity:
    case kPrefPortHandshake:
    case kPrefPortStopBits:
    case kPrefPortDataBits: {
      const portoption& o = *portoptionof(a);
      if (b == kRead) {
        int32_t v = 0;
        destinations().getdestvalue(a, v);
        result.setconstant(o.first, o.last, v);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(canAssignPortPrefs(0) ? 1 : 0);
        return true;
      }
      if (b != kAssign) return false;
      uchar matched = 0;
      const int32_t v = given ? p.getlong(o.first, o.last, &matched) : 0;
      result.setlong(matched && destinations().setdestvalue(a, v) ? 1 : 0);
      return true;
    }
    case kPrefReportField:
      // The screen report field: no window field exists in this build, so
      // none is held and an assignment clears it.
      if (b == kRead) {
        result.setnull(kCharacter, 0);
        return true;
      }
      if (b == kCanAssign || b == kAssign) {
        result.setlong(1);
        return true;
      }
      return false;
    default:
      return false;
  }
}
