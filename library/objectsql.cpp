// The host's own calls of SQL session and statement objects: one operation
// with numbered codes (a method by its name or a property by its number,
// with up to four values already evaluated), a method or property by name,
// and a new statement object of a session.

#include <atomic>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"

namespace {

constexpr short kMaxSqlParms = 4;

// What each code of doSQL passes: a method's name, or a property's number.
struct sqlop {
  const char* name;
  short attnum;
};
sqlop sqloperation(short code) {
  switch (code) {
    case kDoSqlLogon: return {"$logon", 0};
    case kDoSqlLogoff: return {"$logoff", 0};
    case kDoSqlAttr627: return {nullptr, 627};
    case kDoSqlAttr323: return {nullptr, 323};
    case kDoSqlPrepare: return {"$prepare", 0};
    case kDoSqlExecute: return {"$execute", 0};
    case kDoSqlFetch: return {nullptr, 374};
    case kDoSqlRowsFetched: return {nullptr, 395};
    case kDoSqlRowsAffected: return {nullptr, 394};
    case kDoSqlErrorCode: return {nullptr, 362};
    case kDoSqlErrorText: return {nullptr, 363};
    case kDoSqlNewStatement: return {"$newstatement", 0};
    case kDoSqlColumns: return {"$columns", 0};
    case kDoSqlColumnCount: return {"$columncount", 0};
    case kDoSqlNativeErrorCode: return {nullptr, 1128};
    case kDoSqlNativeErrorText: return {nullptr, 1129};
    case kDoSqlState: return {"$state", 0};
    default: return {nullptr, 0};
  }
}

// The program's statement counter: names are unique among all sessions.
std::atomic<int32_t> sStatements{0};

}  // namespace

bool objectinst::callnamed(const char* name, fldval** params, short count, const locptype& loc, fldval& result) {
  fldval method;
  method.setchar(str255(name, kCsetNative), 0);
  return callattrib(&method, 0, params, count, loc, result);
}

bool objectinst::callattrib(fldval* name, short attnum, fldval** params, short count, const locptype& loc,
                            fldval& result) {
  // The object's own item carries the call: component objects need the
  // item a call is addressed to.
  std::unique_ptr<tqitemref> item(tqiAppinst::make(this));
  if (!item) return false;
  valpasstype vp(item.get(), loc, reinterpret_cast<uchar*>(params), count > 0 ? -count : 0);
  result.setempty(kCharacter, 0);
  return customattrib(item.get(), 0, name, attnum, 0, 0, vp, result);
}

bool objectinst::doSQL(const locptype& loc, short code, fldval* p1, fldval* p2, fldval* p3, fldval* p4,
                       fldval& result) {
  const sqlop op = sqloperation(code);
  if (op.name == nullptr && op.attnum == 0) return false;
  fldval* params[kMaxSqlParms] = {p1, p2, p3, p4};
  // The count is the position of the last value given; a missing one
  // before it passes as missing.
  short count = kMaxSqlParms;
  while (count > 0 && params[count - 1] == nullptr) --count;
  if (op.name == nullptr) return callattrib(nullptr, op.attnum, params, count, loc, result);
  fldval method;
  method.setchar(str255(op.name, kCsetNative), 0);
  return callattrib(&method, 0, params, count, loc, result);
}

int32_t objectinst::doSQL(const locptype& loc, short code, fldval* p1, fldval* p2, fldval* p3, fldval* p4) {
  fldval result;
  return doSQL(loc, code, p1, p2, p3, p4, result) ? result.getlong() : 0;
}

std::string objectinst::nextStatementName() { return "oStatement_" + std::to_string(++sStatements); }

bool objectinst::newStatement(const locptype& loc, fldval& statement) {
  statement.setempty(kObject, 0);
  fldval name, made;
  name.setchar(str255(nextStatementName().c_str(), kCsetNative), 0);
  if (!doSQL(loc, kDoSqlNewStatement, &name, nullptr, nullptr, nullptr, made)) return false;
  if (made.gettype() != kObject || made.getobjectinst() == nullptr) return false;
  statement.makefrom(made);
  return true;
}
