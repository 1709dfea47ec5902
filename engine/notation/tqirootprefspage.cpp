// The page setup preferences of the preferences item: the whole setup as a
// row and its single items, read and assigned through the print engine's
// page setup service (pagesvc.h, whose slot is here).

#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/notation/pagesvc.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/valpass.h"

bool pagesetupservice::readrow(fldval&) { return false; }
bool pagesetupservice::assignrow(fldval&) { return false; }
bool pagesetupservice::getitem(int32_t, int32_t& value) {
  value = 0;
  return false;
}
bool pagesetupservice::setitem(int32_t, int32_t) { return false; }
bool pagesetupservice::gettext(int32_t, strxxx&) { return false; }
bool pagesetupservice::settext(int32_t, const strxxx&) { return false; }
bool pagesetupservice::tocmorinch(int32_t, double& out) {
  out = 0;
  return false;
}
bool pagesetupservice::fromcmorinch(double, int32_t& length) {
  length = 0;
  return false;
}

namespace {

serviceslot<pagesetupservice>& slot() {
  static serviceslot<pagesetupservice> s;
  return s;
}

constexpr short kRead = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;

// The page setup items by attribute.
struct pageitem {
  short anum;
  int32_t code;
};
constexpr pageitem kItems[] = {{165, 1},   {166, 2},    {167, 4},    {170, 8},   {178, 16},
                               {179, 64},  {1119, 128}, {1120, 160}, {1152, 256}};

// The constant groups items are shown as.
constexpr short kFirstOrientation = 495;
constexpr short kLastOrientation = 499;
constexpr short kFirstPaper = 500;
constexpr short kLastPaper = 599;
constexpr int32_t kPaperOther = 16384;
constexpr short kFirstOutput = 1474;
constexpr short kLastOutput = 1476;
// Decimal places of a length in centimetres or inches.
constexpr short kLengthPlaces = 4;

// The output item (128) as the preferences show it: 1 when outside 1 to 3.
int32_t outputkind(pagesetupservice& page) {
  int32_t v = 0;
  page.getitem(128, v);
  return v >= 1 && v <= 3 ? v : 1;
}

}  // namespace

pagesetupservice* setpagesetupservice(pagesetupservice* service) { return slot().set(service); }
pagesetupservice& pagesetup() { return slot().get(); }

bool tqiRootprefs::processPageSetup(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  return pagesetupattrib(pagesetup(), *this, a, b, vp, result);
}

bool pagesetupattrib(pagesetupservice& page, tqitemref& item, short a, short b, valpasstype& vp, fldval& result) {
  if (a == kPrefPageSetup) {
    switch (b) {
      case kRead:
        if (!page.readrow(result)) result.setempty(kBinary, 255);
        return true;
      case kCanAssign:
        result.setlong(1);
        return true;
      case kAssign: {
        fldval row;
        const bool took = item.getparmval(1, vp, row) && page.assignrow(row);
        result.setlong(took ? 1 : 0);
        return true;
      }
      default:
        return false;
    }
  }
  int32_t code = 0;
  for (const pageitem& i : kItems)
    if (i.anum == a) code = i.code;
  if (code == 0) return false;
  const bool text = code == 160 || code == 256;
  const bool length = code == 4 || code == 8;
  switch (b) {
    case kCanAssign:
      // The output file is named only for an output other than the printer.
      result.setlong(code != 160 || outputkind(page) != 1 ? 1 : 0);
      return true;
    case kRead: {
      if (text) {
        str255 t;
        if (page.gettext(code, t)) result.setchar(t, 0);
        return true;
      }
      int32_t v = 0;
      page.getitem(code, v);
      if (length) {
        double x = 0;
        page.tocmorinch(v, x);
        result.setnum(x, kLengthPlaces);
      } else if (code == 1) {
        result.setconstant(kFirstOrientation, kLastOrientation, v);
      } else if (code == 2) {
        // A paper no constant names shows as the constant of any other paper.
        short n = 0;
        result.setconstant(kFirstPaper, kLastPaper, fldval::ctopreconst(kFirstPaper, kLastPaper, v, n) ? v : kPaperOther);
      } else if (code == 128) {
        result.setconstant(kFirstOutput, kLastOutput, outputkind(page));
      } else {
        result.setlong(v);
      }
      return true;
    }
    case kAssign: {
      fldval p;
      if (!item.getparmval(1, vp, p)) p.setnull(kCharacter, 0);
      bool took = false;
      if (text) {
        str255 t;
        if (!p.isnull()) p.getchar(t, 0);
        took = page.settext(code, t);
      } else if (length) {
        double x = 0;
        short places = 0;
        uchar ok = 1;
        if (!p.isnull()) p.getnum(x, places, &ok);
        int32_t v = 0;
        took = ok && page.fromcmorinch(x, v) && page.setitem(code, v);
      } else {
        uchar ok = 1;
        const int32_t v = p.isnull() ? 0 : p.getlong(&ok);
        took = ok && page.setitem(code, v);
      }
      result.setlong(took ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}
