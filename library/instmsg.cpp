// Messages to instances: a message (a class method reached by attribute
// number or name) is offered to the levels of an instance from the level
// it was sent to down the superclass chain; the first level whose class has
// a method for it runs that method in the level's location.

#include "core/iface/appfile.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/instlib.h"

bool superinst::customattrib(short attnum) {
  return customattrib(nullptr, 0, nullptr, attnum, nullptr, nullptr, 0, nullptr);
}

bool superinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc,
                             uchar* params, int32_t paramLen, fldval* result) {
  appinst* top = mTop;
  const bool istop = top != nullptr && static_cast<superinst*>(top) == this;
  // A top level that may not take messages now (a deferred error, a failed
  // lazy construction) takes the message without running anything.
  if (istop && !top->candoattrib()) return true;
  fldval scratch;
  fldval& out = result ? *result : scratch;
  valpasstype block(item, loc ? *loc : mLoc, params,
                    params == nullptr && paramLen == 0 ? valpasstype::kEmptyList : paramLen);
  superinst* level = this;
  short group = field;
  // Sent to the top: where the field's methods live decides the first
  // level; sent to a superclass level, the levels above it are skipped.
  if (istop) top->getsfldno(field, level, group, 0);
  while (level != nullptr) {
    const fmtref& cls = level->mRef;
    if (cls.app != nullptr && tqappfile::isvalid(cls.app)) {
      int16_t err = 0;
      if (instfmt(cls).customattrib(item, level, field, group, name, attnum, 0, 0, block, out, err)) return true;
    }
    if (top == nullptr || !top->nextinherited(field, level, group)) break;
  }
  return false;
}
