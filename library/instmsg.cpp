// Messages to instances: a message (a class method reached by attribute
// number or name) is offered to the levels of an instance from the level
// it was sent to down the superclass chain; the first level whose class has
// a method for it runs that method in the level's location.

#include <memory>

#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "library/tqiappinst.h"

bool superinst::customattrib(short attnum) {
  return customattrib(nullptr, 0, nullptr, attnum, nullptr, nullptr, 0, nullptr);
}

namespace {

// Offers a message to the levels from the one it was sent to (on the top
// level: where the field's methods live) down the superclass chain; the
// first level whose class has the method answers.
bool walklevels(superinst* from, tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                valpasstype& block, fldval& out) {
  appinst* top = from->gettop();
  superinst* level = from;
  short group = field;
  if (top != nullptr && static_cast<superinst*>(top) == from) top->getsfldno(field, level, group, 0);
  while (level != nullptr) {
    const fmtref& cls = level->getfref();
    if (cls.app != nullptr && tqappfile::isvalid(cls.app)) {
      int16_t err = 0;
      if (instfmt(cls).customattrib(item, level, field, group, name, attnum, op, sub, block, out, err)) return true;
    }
    if (top == nullptr || !top->nextinherited(field, level, group)) break;
  }
  return false;
}

}  // namespace

bool superinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc,
                             uchar* params, int32_t paramLen, fldval* result) {
  appinst* top = mTop;
  const bool istop = top != nullptr && static_cast<superinst*>(top) == this;
  // A top level that may not take messages now (a deferred error, a failed
  // lazy construction) takes the message without running anything.
  if (istop && !top->candoattrib()) return true;
  fldval scratch;
  fldval& out = result ? *result : scratch;
  // Without an item the methods still see one standing for the instance;
  // the one made here goes at the end.
  std::unique_ptr<tqitemref> made;
  if (item == nullptr) {
    made.reset(tqiAppinst::make(this, nullptr, 0));
    item = made.get();
  }
  valpasstype block(item, loc ? *loc : mLoc, params,
                    params == nullptr && paramLen == 0 ? valpasstype::kEmptyList : paramLen);
  return walklevels(this, item, field, name, attnum, 0, 0, block, out);
}

bool superinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                             valpasstype& block, fldval& result) {
  if (mTop != nullptr && static_cast<superinst*>(mTop) == this && !mTop->candoattrib()) return true;
  return walklevels(this, item, field, name, attnum, op, sub, block, result);
}
