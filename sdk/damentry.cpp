// The DAM message switch and the base rows of every DAM's published
// property and method tables.

#include "sdk/damentry.h"

namespace {

constexpr int32_t kReadOnly = 0x400;
constexpr int32_t kTypeAny = 20, kTypeObjRef = 38;
// DAMentryProc answers kCompLoadFlags itself, so this value comes back for that message only when
// DAMdefWindowProc is called directly.
constexpr intptr_t kStartupAnswer = 1549;

// The method rows below keep bare pointers to these arrays, so the arrays need static storage. The
// count in a meth() row must equal the length of its array: row 6000 passes 4, and this array has
// four rows.
ECOparam DAMObjParamLogon[] = {{8000, kExtTypeCharacter, 0, 0}, {8001, kExtTypeCharacter, 0, 0},
                           {8002, kExtTypeCharacter, 0, 0}, {8014, kExtTypeCharacter, kParamOptional, 0}};
ECOparam DAMObjParamNewStatement[] = {{8003, kExtTypeCharacter, kParamOptional, 0}};
ECOparam DAMObjParamColText[] = {{8004, kTypeAny, 0, 0}};
ECOparam DAMObjParamSelectNames[] = {{8005, kTypeAny, 0, 0}, {8006, kExtTypeCharacter, kParamOptional, 0}};
ECOparam DAMObjParamInsertNames[] = {{8007, kExtTypeRow, 0, 0}};
ECOparam DAMObjParamUpdateNames[] = {{8008, kExtTypeRow, 0, 0}};
ECOparam DAMObjParamWhereNames[] = {{8009, kExtTypeRow, 0, 0}, {8010, kExtTypeCharacter, kParamOptional, 0},
                                {8011, kExtTypeCharacter, kParamOptional, 0},
                                {8012, kExtTypeCharacter, kParamOptional, 0}};
ECOparam DAMObjParamCreateNames[] = {{8013, kTypeAny, 0, 0}, {8015, kExtTypeBoolean, kParamOptional, 0},
                                 {8016, kExtTypeBoolean, kParamOptional, 0}};
ECOparam DAMObjParamRpcDefine[] = {{11008, kExtTypeCharacter, 0, 0}, {11011, kExtTypeList, 0, 0}};

ECOparam StatPrepareParams[] = {{11000, kExtTypeCharacter, kParamOptional, 0}};
// The list goes by reference because callFetch fills it and then reports parameter 1 as changed.
ECOparam StatFetchParams[] = {{11001, kExtTypeList, kParamOptional | kParamByReference, 0},
                              {11002, kExtTypeInteger, kParamOptional, 0},
                              {11003, kExtTypeBoolean, kParamOptional, 0}};
ECOparam StatTableParams[] = {{11004, kExtTypeInteger, kParamOptional, 0},
                              {11005, kExtTypeCharacter, kParamOptional, 0}};
ECOparam StatColumnParams[] = {{11006, kExtTypeCharacter, 0, 0}};
ECOparam StatIndexParams[] = {{11006, kExtTypeCharacter, 0, 0}, {11007, kExtTypeInteger, kParamOptional, 0}};
ECOparam StatResultParams[] = {{11001, kExtTypeList, kParamByReference, 0}};
ECOparam StatRpcParams[] = {{11008, kExtTypeCharacter, 0, 0},
                         {11012, kTypeAny, kParamOptional | kParamByReference, 0}};
ECOparam StatRpcProceduresParams[] = {{11013, kExtTypeCharacter, kParamOptional, 0}};
ECOparam StatRpcParametersParams[] = {{11008, kExtTypeCharacter, 0, 0}};
// One row is published, but callFetchInto takes its count from the call itself, so a call that
// reports three variables has three filled.
ECOparam StatFetchIntoParams[] = {{11012, kTypeAny, kParamByReference, 0}};
ECOparam StatFetchToFileParams[] = {{11014, kExtTypeCharacter, 0, 0}, {11002, kExtTypeInteger, kParamOptional, 0},
                                 {11015, kExtTypeBoolean, kParamOptional, 0},
                                 {11016, kExtTypeBoolean, kParamOptional, 0},
                                 {11017, kExtTypeInteger, kParamOptional, 0}};

// The id fills the first two fields of the row. readOnly sets just the published flag; whether an
// assignment is taken is decided in propertySupport, so the two have to agree.
constexpr ECOproperty prop(int32_t id, int32_t type, bool readOnly) { return {id, id, type, readOnly ? kReadOnly : 0, 0, 0, 0}; }
constexpr ECOmethodEvent meth(int32_t id, int32_t type, int32_t n, ECOparam* p) { return {id, id, type, n, p, 0, 0}; }

// Answers null for a key that has no container, so callers test the result first. The stored
// pointer is cast without a check of its kind; what() has to be asked before casting on to a
// session or statement container.
tqfDAMcont* container(EXTCompInfo* eci, intptr_t key) {
  return static_cast<tqfDAMcont*>(ECOfindNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(key)));
}

}  // namespace

// The size is repeated in the header and the count is passed again through DAMtables, so a new row
// means changing them together. Rows need not be in id order: 7023 stands between 7010 and 7011.
const ECOproperty kDAMSessionProps[27] = {
    prop(7000, 21, true), prop(7001, 21, true), prop(7002, 21, true), prop(7003, 26, true), prop(7004, 26, false),
    prop(7005, 22, true), prop(7006, 26, true), prop(7007, 26, true), prop(7008, 26, false), prop(7009, 26, false),
    prop(7010, 26, true), prop(7023, 21, true), prop(7011, 26, true), prop(7012, 21, true), prop(7013, 22, true),
    prop(7015, 21, false), prop(7016, 26, false), prop(7017, 26, false), prop(7018, 23, false),
    prop(7019, 22, false), prop(7020, 21, true), prop(7021, 21, true), prop(7022, 21, true),
    prop(7024, 21, false), prop(7025, 21, false), prop(7026, 22, false), prop(7027, 22, false)};

const ECOmethodEvent kDAMSessionFuncs[16] = {
    meth(6000, 22, 4, DAMObjParamLogon),        meth(6001, 22, 0, nullptr),
    meth(6002, 37, 1, DAMObjParamNewStatement), meth(6003, 21, 1, DAMObjParamColText),
    meth(6004, 21, 2, DAMObjParamSelectNames),  meth(6005, 21, 1, DAMObjParamInsertNames),
    meth(6006, 21, 1, DAMObjParamUpdateNames),  meth(6007, 21, 4, DAMObjParamWhereNames),
    meth(6008, 21, 3, DAMObjParamCreateNames),  meth(6009, 22, 0, nullptr),
    meth(6010, 22, 0, nullptr),                 meth(6011, 22, 0, nullptr),
    meth(6012, 22, 2, DAMObjParamRpcDefine),    meth(6013, 22, 0, nullptr),
    meth(6014, 22, 0, nullptr),                 meth(6015, kTypeObjRef, 1, DAMObjParamNewStatement)};

// The statement properties that propertySupport stores itself, 10020, 10021, 10025 and 10026, are
// published as writable. 10023 and 10024 are writable too, but setting them is left to
// dSetProperty.
const ECOproperty kDAMStatementProps[20] = {
    prop(10000, 21, true), prop(10001, 21, true), prop(10002, 22, true), prop(10003, 26, true),
    prop(10004, 26, true), prop(10005, 26, true), prop(10006, 26, true), prop(10007, 26, true),
    prop(10008, 26, true), prop(10022, 21, true), prop(10009, 26, true), prop(10010, 21, true),
    prop(10011, 22, true), prop(10020, 22, false), prop(10012, kTypeAny, true), prop(10021, 22, false),
    prop(10023, 26, false), prop(10024, 26, false), prop(10025, 21, false), prop(10026, 21, false)};

// Rows 9000 and 9111 share one parameter array, so a change to StatPrepareParams changes both
// methods.
const ECOmethodEvent kDAMStatementFuncs[15] = {
    meth(9000, 22, 1, StatPrepareParams),       meth(9001, 22, 0, nullptr),
    meth(9002, 26, 3, StatFetchParams),         meth(9003, 22, 0, nullptr),
    meth(9100, 22, 2, StatTableParams),         meth(9101, 22, 1, StatColumnParams),
    meth(9102, 22, 2, StatIndexParams),         meth(9103, 22, 1, StatResultParams),
    meth(9110, 22, 0, nullptr),                 meth(9111, 22, 1, StatPrepareParams),
    meth(9120, 22, 2, StatRpcParams),           meth(9104, 22, 1, StatRpcProceduresParams),
    meth(9105, 22, 1, StatRpcParametersParams), meth(9004, 26, 1, StatFetchIntoParams),
    meth(9005, 26, 5, StatFetchToFileParams)};

// Handles the messages whose answer does not depend on a DAM's own ids, and hands the rest to
// WNDdefWindowProc. DAMentryProc ends here for messages it has no case for, and for property or
// method tables asked with an id that is neither the session's nor the statement's.
intptr_t DAMdefWindowProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, 1000, 0);
    case kCompLoadFlags: return kStartupAnswer;
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompColumnTypeText: {
      // wParam points to two pointers: the first is the column's type information, the second the
      // string that takes the answer. lParam is the session's key.
      auto* words = reinterpret_cast<void**>(wParam);
      auto* cont = words ? container(eci, lParam) : nullptr;
      // An unknown key, a statement's key or a zero wParam is answered 0 with the string left
      // untouched.
      if (!cont || cont->what() != tqfDAMcont::kSession) return 0;
      auto* text = static_cast<str255*>(words[1]);
      text->setLength(0);
      return static_cast<tqfDAMObjCont*>(cont)->object()->coltext(nullptr, *text,
                                                                  static_cast<EXTparamTypeInfo*>(words[0]));
    }
    case kCompSQLObjectCopy: {
      // The copy's key gets a container of its own that shares the owner's
      // object, so either key may go first; it goes when the copy stops
      // sharing.
      auto* pair = reinterpret_cast<EXTsqlObjectCopy*>(lParam);
      if (!pair) return 1;
      const auto copy = reinterpret_cast<uintptr_t>(pair->copy);
      // What the copy's key held goes in both cases, so a repeated copy message replaces the
      // container instead of leaving the old one behind.
      delete static_cast<tqfDAMcont*>(ECOremoveNVObject(ECOlibInstance(eci), copy));
      if (wParam) return 1;
      // An unknown owner leaves the copy's key without a container, and later property or method
      // calls with that key are answered 0 in DAMentryProc.
      tqfDAMcont* from = container(eci, reinterpret_cast<intptr_t>(pair->owner));
      if (!from) return 1;
      // what() picks the class, because the copy has to be of the owner's kind. A kind other than
      // kSession is taken to be a statement.
      tqfDAMcont* shared = from->what() == tqfDAMcont::kSession
                               ? static_cast<tqfDAMcont*>(new tqfDAMObjCont(static_cast<tqfDAMObjCont*>(from)))
                               : new tqfDAMStatementCont(static_cast<tqfDAMStatementCont*>(from));
      ECOinsertNVObject(ECOlibInstance(eci), copy, shared);
      return 1;
    }
    case kCompNullText:
    case kCompNotNullText:
      // With a zero wParam there is no string to fill, and the answer is 1 all the same.
      if (wParam) DAMres(message == kCompNullText ? 4000 : 4001, *reinterpret_cast<strxxx*>(wParam));
      return 1;
    default: return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}

intptr_t DAMentryProc(const DAMtables& t, HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  // Without eci the id is 0, which leads to the fallback as long as neither table id is 0.
  const int32_t id = eci ? eci->compid : 0;
  switch (message) {
    case kCompLoadFlags: return eci ? kExtLibObjectLists | kExtLibSQLSession : 0;
    case kCompProperties:
      if (id == t.sessionId) return ECOreturnProperties(gInstLib, eci, t.sessionProps, t.sessionPropCount);
      if (id == t.statementId) return ECOreturnProperties(gInstLib, eci, t.statementProps, t.statementPropCount);
      return DAMdefWindowProc(window, message, wParam, lParam, eci);
    case kCompMethods:
      if (id == t.sessionId) return ECOreturnMethodEvents(gInstLib, eci, t.sessionFuncs, t.sessionFuncCount);
      if (id == t.statementId) return ECOreturnMethodEvents(gInstLib, eci, t.statementFuncs, t.statementFuncCount);
      return DAMdefWindowProc(window, message, wParam, lParam, eci);
    // The count is fixed at 2, so t.objects has to hold two rows.
    case kCompObjects: return ECOreturnObjects(gInstLib, eci, t.objects, 2);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty:
    case kCompCallMethod: {
      tqfDAMcont* cont = container(eci, lParam);
      if (!cont) return 0;
      // The container's own kind decides, so a key never reaches an object
      // of the other class.
      if (id == t.sessionId && cont->what() == tqfDAMcont::kSession) {
        tqfDAMbaseObj* s = static_cast<tqfDAMObjCont*>(cont)->object();
        return message == kCompCallMethod ? s->methodCall(eci) : s->propertySupport(message, wParam, lParam, eci);
      }
      if (id == t.statementId && cont->what() == tqfDAMcont::kStatement) {
        tqfDAMStatementObj* s = static_cast<tqfDAMStatementCont*>(cont)->object();
        // kCompConstruct makes a statement container without a statement, so object() can be null
        // here. A session container is given its object by makeSession when it is constructed.
        if (!s) return 0;
        return message == kCompCallMethod ? s->methodCall(eci) : s->propertySupport(message, wParam, lParam, eci);
      }
      return 0;
    }
    case kCompConstruct: {
      // A second construct for a key already in use keeps the existing object and still answers 1.
      if (container(eci, lParam)) return 1;
      tqfDAMcont* cont = nullptr;
      if (id == t.sessionId) cont = new tqfDAMObjCont(t.makeSession(eci));
      else if (id == t.statementId) cont = new tqfDAMStatementCont;
      else return 0;
      ECOinsertNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(lParam), cont);
      return 1;
    }
    case kCompDestruct:
      // With another wParam the container stays tied to its key, although the answer is also 1.
      if (wParam == 1)
        delete static_cast<tqfDAMcont*>(ECOremoveNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(lParam)));
      return 1;
    default: return DAMdefWindowProc(window, message, wParam, lParam, eci);
  }
}
