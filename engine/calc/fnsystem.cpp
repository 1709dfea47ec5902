// Colour, system and localisation functions of the function library: rgb
// (101), cancelled (151), natcompare (152), localedata (153), rgbof (163),
// platform (178) and pathsep (179).

#include "core/data/lsttype.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/tqtrans.h"
#include "core/text/locdata.h"
#include "core/util/fldfnxn.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/fnpriv.h"
#include "platform/gdicolor.h"
#include "platform/userbreak.h"

namespace {

// Function 101: red in the low byte, then green, then blue; the top byte is
// clear (a set top bit would name a system colour).
int32_t rgbcolour(int32_t red, int32_t green, int32_t blue) {
  const uint32_t r = static_cast<uint32_t>(red) & 0xFF;
  const uint32_t g = (static_cast<uint32_t>(green) & 0xFF) << 8;
  const uint32_t b = (static_cast<uint32_t>(blue) & 0xFF) << 16;
  return static_cast<int32_t>(r | g | b);
}

// The list a parameter was read from (its reference followed to its end),
// for writing; null when the parameter names no list variable.
lsttype* writablelist(calcrec& c, int16_t slot) {
  fldfnxn* ref = c.slotref(slot);
  tqtrans* trans = c.gettrans();
  if (!ref || ref->isempty1() || !trans) return nullptr;
  fldfnxn target(*ref);
  fldfnxn end;
  if (trans->getchain(target, end, 1)) target = end;
  fldval* value = nullptr;
  if (!trans->getfvalp(target, value, 1, 0, 0) || !value || value->gettype() != kList) return nullptr;
  lsttype* list = value->getlist(0, 0, 0);
  return lsttype::isvalid(list) ? list : nullptr;
}

}  // namespace

int16_t fnsystem(calcrec& c, int16_t number, int16_t first) {
  exfldval& p1 = c.slot(first);
  switch (number) {
    case 101:
      // A fourth parameter is evaluated and not used.
      p1.setlong(rgbcolour(fnint(c, first, 0, 0), fnint(c, first, 1, 0), fnint(c, first, 2, 0)));
      return 0;
    case 151:
      // The user cancels the working message through the break test.
      p1.setlong(testesc(1, 0) ? 1 : 0);
      return 0;
    case 152: {
      fldval none;
      fldval& second = fnpresent(c, first, 1) ? c.slot(static_cast<int16_t>(first + 1)) : none;
      p1.setlong(gLOCdata().nationalCompare(p1, second));
      return 0;
    }
    case 153:
      if (lsttype* list = writablelist(c, first)) gLOCdata().copyDataToList(list);
      return 0;
    case 163: {
      // A negative colour names a system colour by its low six bits; the
      // colour it stands for, as any other, keeps its low 24 bits.
      const int32_t colour = fnint(c, first, 0, 0);
      const uint32_t rgb = colour < 0 ? GDIgetSysColor(static_cast<uint32_t>(colour)) : static_cast<uint32_t>(colour);
      p1.setlong(static_cast<int32_t>(rgb & 0xFFFFFFu));
      return 0;
    }
    case 178:
    case 179:
      // The platform's letter and the path separator are system values 6
      // and 9: one routine answers both forms.
      p1.setempty(kCharacter, 0);
      dmrEvalsys(locptype(), number == 178 ? 6 : 9, p1);
      return 0;
    default:
      return kErrCalcNoFunction;
  }
}
