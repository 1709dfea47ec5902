// The host's own calls of SQL session and statement objects: a method or
// property of the object by name with values already evaluated, and a new
// statement object of a session.

#include <memory>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"

bool objectinst::callnamed(const char* name, fldval** params, short count, const locptype& loc, fldval& result) {
  // The object's own item carries the call: component objects need the
  // item a call is addressed to.
  std::unique_ptr<tqitemref> item(tqiAppinst::make(this));
  if (!item) return false;
  valpasstype vp(item.get(), loc, reinterpret_cast<uchar*>(params), count > 0 ? -count : 0);
  fldval method;
  method.setchar(str255(name, kCsetNative), 0);
  result.setempty(kCharacter, 0);
  return customattrib(item.get(), 0, &method, 0, 0, 0, vp, result);
}

bool objectinst::newStatement(const locptype& loc, fldval& statement) {
  statement.setempty(kObject, 0);
  fldval made;
  if (!callnamed("$newstatement", nullptr, 0, loc, made)) return false;
  if (made.gettype() != kObject || made.getobjectinst() == nullptr) return false;
  statement.makefrom(made);
  return true;
}
