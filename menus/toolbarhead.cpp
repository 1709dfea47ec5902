// The head attributes of a toolbar class record, and the class item's
// questions of a toolbar class's head, saved at once.

#include "menus/toolbarhead.h"

#include <string>

#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/heldfmt.h"
#include "library/tqiappfmthooks.h"
#include "menus/calctext.h"
#include "menus/menufmt.h"

namespace {

constexpr short kAttDraggable = 231;
constexpr short kAttResizable = 236;
constexpr short kAttOwner = 271;

// The head column of attribute a, 0 for none.
short headcolumn(short a) {
  switch (a) {
    case kAttDraggable: return convrec::kBarDraggable;
    case kAttResizable: return convrec::kBarResizable;
    case kAttOwner: return convrec::kBarOwner;
    case kAttTitle: return convrec::kBarTitle;
    case kAttAccess: return convrec::kBarAccess;
    default: return 0;
  }
}

}  // namespace

bool toolbarhead(appfmt& fmt, const fmtref& cls, tqitemref& item, short a, short b, valpasstype& vp, fldval& result) {
  const short column = headcolumn(a);
  if (column == 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  crbtype* head =
      convrec::rowin(fmt.getfvalp(kFmtColHeader, b == kOpAssign), convrec::toolbardef(), convrec::kBarColumns);
  if (head == nullptr) return false;
  if (b == kOpGet) {
    if (a == kAttTitle)
      getcalctext(head, column, cls, result);
    else if (a == kAttAccess)
      accessdigits(static_cast<int32_t>(head->getlong(column)), result);
    else if (a == kAttOwner)
      result.setlong(head->getlong(column));
    else
      result.setlong(head->getlong(column) != 0 ? 1 : 0);
    return true;
  }
  fldval v;
  bool done = item.getparmval(1, vp, v);
  if (done && a == kAttTitle) {
    done = putcalctext(head, column, cls, v);
  } else if (done && a == kAttAccess) {
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    head->setlong(column, accessmask(text));
  } else if (done) {
    const int32_t n = v.isnull() ? 0 : static_cast<int32_t>(v.getlong());
    head->setlong(column, a == kAttOwner ? n : (n != 0 ? 1 : 0));
  }
  if (done) fmt.setalt(kFmtColHeader);
  result.setlong(done ? 1 : 0);
  return true;
}

namespace {

// A toolbar class of a library, held while it is asked.
class toolbarclass : public heldfmt {
 public:
  toolbarclass(const fmtref& cls, short* error) : heldfmt(cls, kFmtToolbar, error) {}
};

// The class item's question: an assignment is saved at once, and one the
// library cannot keep answers 0.
bool answerhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  short err = 0;
  toolbarclass fmt(cls, &err);
  if (err != 0 || vp.item == nullptr) return false;
  if (!toolbarhead(fmt, cls, *vp.item, a, b, vp, result)) return false;
  if (b == kOpAssign && result.getlong() != 0 && fmt.save(1) != 0) result.setlong(0);
  return true;
}

const bool gInstalled = (setheadattribanswer(kFmtToolbar, &answerhead), true);

}  // namespace
