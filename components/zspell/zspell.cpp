// The spell checker library's entry procedure: its published tables (four
// non-visual objects, the static methods, properties, methods and
// constants), the object store keyed by object instance, and the messages
// of load, unload, construct, destruct, copy and calls.

#include "components/zspell/spell.h"

namespace {

// Types of the published rows.
constexpr int32_t kChar = kExtTypeCharacter;
constexpr int32_t kBool = kExtTypeBoolean;
constexpr int32_t kInt = kExtTypeInteger;
constexpr int32_t kBin = kExtTypeBinary;
constexpr int32_t kList = kExtTypeList;
constexpr int32_t kByRef = kParamByReference;
constexpr int32_t kOpt = kParamOptional;
// Only the suggestion depth row of the options table carries this flag; its last two fields then
// hold the first and last constant it may take, 5001 and 5003.
constexpr int32_t kConstantValue = 0x40000;

// What the load message answers: the flags the host keeps for the library.
constexpr intptr_t kLoadFlags = 525;
constexpr intptr_t kInterfaceVersion = 0x30000;
constexpr int32_t kResLibrary = 1000;
constexpr int32_t kResPrefix = 5000;
constexpr int32_t kFirstConstant = 5001;
// Both ends are included, so 5001 to 5041 publishes 41 constants. The depth constants 5001 to 5003
// are part of this range and have to stay inside it.
constexpr int32_t kLastConstant = 5041;

// The ids here are the values that later arrive in eci->compid. A new kind needs a row here, a
// case in make, properties and methods, and an id that knownObject accepts.
const ECOobject kObjectsTable[] = {
    {kObjOptions, 1001, 0, 0},
    {kObjSession, 1002, 0, 0},
    {kObjHandler, 1003, 0, 0},
    {kObjGlossary, 1004, 0, 0},
};

// ---------------------------------------------------------------- static methods

ECOparam kFolderParam[] = {{4000, kChar, 0, 0}};
ECOparam kPathParam[] = {{4001, kChar, 0, 0}};
ECOparam kOptionsParam[] = {{4002, kBin, kByRef, 0}};
ECOparam kNameParam[] = {{4003, kChar, 0, 0}};
ECOparam kLexParam[] = {{4004, kInt, 0, 0}};
ECOparam kNumberParam[] = {{4005, kInt, 0, 0}};
// Shared by static methods 2013 and 2014 and by session method 2407, so a change to this row
// alters all three signatures.
ECOparam kListParam[] = {{4006, kList, kByRef, 0}};
// Resource 4005 serves two parameters: the first number goes in by value, the second is passed by
// reference so that the method can write to it.
ECOparam kReadWriteParams[] = {{4005, kInt, 0, 0}, {4005, kInt, kByRef, 0}, {4006, kList, kByRef, 0}};
ECOparam kAddParams[] = {{4005, kInt, 0, 0}, {4013, kChar, 0, 0}, {4018, kChar, 0, 0}, {4019, kInt, 0, 0}};

// The fourth value of a row must equal the length of the parameter array beside it, as nothing
// checks the pair: 2020 says 3 for the three rows of kReadWriteParams, 2026 says 4 for kAddParams.
// A method without parameters gives 0 and nullptr.
const ECOmethodEvent kSMethodsTable[] = {
    {2000, 2000, kInt, 1, kFolderParam, 0, 0},   {2001, 2001, kInt, 1, kFolderParam, 0, 0},
    {2002, 2002, kInt, 1, kPathParam, 0, 0},     {2003, 2003, kInt, 1, kPathParam, 0, 0},
    {2004, 2004, kInt, 1, kOptionsParam, 0, 0},  {2005, 2005, kInt, 1, kOptionsParam, 0, 0},
    {2006, 2006, kBool, 0, nullptr, 0, 0},       {2007, 2007, kInt, 1, kNameParam, 0, 0},
    {2008, 2008, kInt, 1, kLexParam, 0, 0},      {2009, 2009, kInt, 1, kNameParam, 0, 0},
    {2010, 2010, kInt, 1, kLexParam, 0, 0},      {2011, 2011, kInt, 0, nullptr, 0, 0},
    {2012, 2012, kInt, 1, kNumberParam, 0, 0},   {2013, 2013, kInt, 1, kListParam, 0, 0},
    {2014, 2014, kInt, 1, kListParam, 0, 0},     {2015, 2015, kInt, 0, nullptr, 0, 0},
    {2016, 2016, kInt, 1, kLexParam, 0, 0},      {2017, 2017, kInt, 1, kNameParam, 0, 0},
    {2018, 2018, kInt, 1, kNameParam, 0, 0},     {2019, 2019, kInt, 1, kNameParam, 0, 0},
    {2020, 2020, kInt, 3, kReadWriteParams, 0, 0}, {2021, 2021, kInt, 3, kReadWriteParams, 0, 0},
    {2022, 2022, kInt, 1, kLexParam, 0, 0},      {2023, 2023, kInt, 0, nullptr, 0, 0},
    {2024, 2024, kInt, 0, nullptr, 0, 0},        {2025, 2025, kInt, 0, nullptr, 0, 0},
    {2026, 2026, kInt, 4, kAddParams, 0, 0},
};
// Ids 2000 to 2026 make 27 rows. A row dropped or added without changing this number stops the
// build.
static_assert(sizeof kSMethodsTable / sizeof kSMethodsTable[0] == 27);

// ---------------------------------------------------------------- options object

// The options are properties 2-22 named by resources 2200-2220: boolean,
// but for the suggestion depth, one of the depth constants.
struct optionsproperties {
  ECOproperty rows[kOptLast - kOptFirst + 1];
  // Being constexpr, the rows are filled at compile time and no code has to run at load before
  // they can be published.
  constexpr optionsproperties() : rows{} {
    for (int32_t id = kOptFirst; id <= kOptLast; ++id) {
      const bool depth = id == kOptDepth;
      // The row index and the name resource both follow from the id. With ids starting at 2, id 2
      // fills row 0 with resource 2200, and id 22 fills row 20 with resource 2220. Ids must
      // therefore stay contiguous, in the same order as their resources.
      rows[id - kOptFirst] = {id, 2200 + id - kOptFirst, depth ? kInt : kBool, depth ? kConstantValue : 0, 0,
                              depth ? 5001 : 0, depth ? 5003 : 0};
    }
  }
};
constexpr optionsproperties kOptionsPropTable;
const ECOmethodEvent kOptionsMethodTable[] = {{2100, 2100, kInt, 0, nullptr, 0, 0}, {2101, 2101, kInt, 0, nullptr, 0, 0}};

// ---------------------------------------------------------------- session object

const ECOproperty kSessionPropTable[] = {
    {2500, 2500, kChar, 0, 0, 0, 0}, {2501, 2501, kInt, 0, 0, 0, 0},  {2502, 2502, kInt, 0, 0, 0, 0},
    {2503, 2503, kChar, 0, 0, 0, 0}, {2504, 2504, kChar, 0, 0, 0, 0}, {2505, 2505, kBool, 0, 0, 0, 0},
};
ECOparam kWordParam[] = {{4013, kChar, 0, 0}};
ECOparam kTextParam[] = {{4015, kChar, 0, 0}};
// Takes the same name resource as kTextParam, but by reference and optional, so the two cannot
// share one row.
ECOparam kEndParam[] = {{4015, kChar, kByRef | kOpt, 0}};
ECOparam kReplaceParams[] = {{4014, kChar, 0, 0}, {4016, kBool, kOpt, 0}};
ECOparam kAllParam[] = {{4016, kBool, kOpt, 0}};
ECOparam kFieldParam[] = {{4024, kInt, 0, 0}};
const ECOmethodEvent kSessionMethodTable[] = {
    {2400, 2400, kInt, 1, kWordParam, 0, 0},     {2401, 2401, kInt, 1, kTextParam, 0, 0},
    {2402, 2402, kInt, 0, nullptr, 0, 0},        {2403, 2403, kInt, 1, kEndParam, 0, 0},
    {2404, 2404, kInt, 2, kReplaceParams, 0, 0}, {2405, 2405, kInt, 0, nullptr, 0, 0},
    {2406, 2406, kInt, 1, kAllParam, 0, 0},      {2407, 2407, kInt, 1, kListParam, 0, 0},
    {2408, 2408, kInt, 1, kFieldParam, 0, 0},
};

// ---------------------------------------------------------------- handler and glossary objects

ECOparam kErrorParams[] = {{4007, kInt, 0, 0}, {4008, kInt, 0, 0}, {4009, kChar, 0, 0}};
ECOparam kSelectParams[] = {{4010, kInt, 0, 0}, {4011, kInt, 0, 0}};
ECOparam kReplaceTextParams[] = {{4010, kInt, 0, 0}, {4011, kInt, 0, 0}, {4012, kChar, 0, 0}};
// The last two parameters are by reference in both 2303 and 2304, which share this array.
ECOparam kMemLexParams[] = {{4003, kChar, 0, 0}, {4017, kBin, kByRef, 0}, {4005, kInt, kByRef, 0}};
const ECOmethodEvent kHandlerMethodTable[] = {
    {2300, 2300, kInt, 3, kErrorParams, 0, 0},  {2301, 2301, kInt, 2, kSelectParams, 0, 0},
    {2302, 2302, kInt, 3, kReplaceTextParams, 0, 0}, {2303, 2303, kInt, 3, kMemLexParams, 0, 0},
    {2304, 2304, kInt, 3, kMemLexParams, 0, 0},
};

const ECOproperty kGlossaryPropTable[] = {
    {2650, 2650, kList, 0, 0, 0, 0}, {2651, 2651, kInt, 0, 0, 0, 0},  {2652, 2652, kChar, 0, 0, 0, 0},
    {2653, 2653, kChar, 0, 0, 0, 0}, {2654, 2654, kInt, 0, 0, 0, 0},  {2655, 2655, kBool, 0, 0, 0, 0},
};
const ECOmethodEvent kGlossaryMethodTable[] = {
    {2600, 2600, kInt, 0, nullptr, 0, 0}, {2601, 2601, kInt, 0, nullptr, 0, 0}, {2602, 2602, kInt, 0, nullptr, 0, 0},
    {2603, 2603, kInt, 0, nullptr, 0, 0}, {2604, 2604, kInt, 0, nullptr, 0, 0}, {2605, 2605, kInt, 0, nullptr, 0, 0},
    {2606, 2606, kInt, 0, nullptr, 0, 0}, {2607, 2607, kInt, 0, nullptr, 0, 0}, {2608, 2608, kInt, 0, nullptr, 0, 0},
};

// Binds to true arrays only. A table that has decayed to a pointer fails to compile instead of
// giving a wrong count.
template <typename T, size_t N>
constexpr int16_t countof(const T (&)[N]) {
  return static_cast<int16_t>(N);
}

// ---------------------------------------------------------------- the object store

tObjSpllBase* find(EXTCompInfo* eci, intptr_t instance) {
  // The key is the library instance together with the object instance. The cast is unchecked, so
  // nothing but tObjSpllBase pointers may be stored under such a key. Callers take null to mean
  // that the instance has no object.
  return static_cast<tObjSpllBase*>(ECOfindNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(instance)));
}

// Both callers look the instance up first and come here only when it has no object, so an existing
// entry is not overwritten and its object lost. From here on the entry holds the object until
// destruct takes it out.
void store(EXTCompInfo* eci, intptr_t instance, tObjSpllBase* object) {
  ECOinsertNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(instance), object);
}

// The caller owns the result. An unknown kind gives null, which construct must test before
// storing.
tObjSpllBase* make(int32_t kind, objectinst* instance) {
  switch (kind) {
    case kObjOptions: return new tObjSpllOptions(instance);
    case kObjSession: return new tObjSpllSession(instance);
    case kObjHandler: return new tObjSpllHandler(instance);
    case kObjGlossary: return new tObjSpllGlossary(instance);
    default: return nullptr;
  }
}

// A repeated message for the same instance keeps the first object and its state. The answer is 1
// even when the kind is unknown and nothing was stored.
intptr_t construct(EXTCompInfo* eci, intptr_t lParam) {
  if (!find(eci, lParam))
    if (tObjSpllBase* object = make(eci->compid, reinterpret_cast<objectinst*>(lParam))) store(eci, lParam, object);
  return 1;
}

// The entry is removed in the same step that deletes the object, so a later find cannot return a
// dead pointer. Any wParam other than 1 leaves both in place.
intptr_t destruct(EXTCompInfo* eci, uintptr_t wParam, intptr_t lParam) {
  // The instance has gone (wParam 1); its destruct method alone changes
  // nothing here.
  if (wParam == 1) delete static_cast<tObjSpllBase*>(ECOremoveNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(lParam)));
  return 0;
}

// A source without an object leaves the destination untouched.
void copyobject(EXTCompInfo* eci, intptr_t lParam) {
  const auto* pair = reinterpret_cast<const EXTobjectCopy*>(lParam);
  if (!pair) return;
  tObjSpllBase* source = find(eci, reinterpret_cast<intptr_t>(pair->source));
  if (!source) return;
  const auto destination = reinterpret_cast<intptr_t>(pair->copy);
  // A destination that already has an object is filled in place, so its store entry stays valid.
  // Otherwise dup makes a new object bound to the destination instance, which is then stored under
  // that instance.
  if (tObjSpllBase* into = find(eci, destination)) {
    into->copy(source);
  } else if (tObjSpllBase* copy = source->dup(pair->copy)) {
    store(eci, destination, copy);
  }
}

intptr_t properties(EXTCompInfo* eci) {
  switch (eci->compid) {
    case kObjOptions: return ECOreturnProperties(gInstLib, eci, kOptionsPropTable.rows, countof(kOptionsPropTable.rows));
    case kObjSession: return ECOreturnProperties(gInstLib, eci, kSessionPropTable, countof(kSessionPropTable));
    case kObjGlossary: return ECOreturnProperties(gInstLib, eci, kGlossaryPropTable, countof(kGlossaryPropTable));
    // The handler ends here: knownObject accepts it, but it has no property table, so the host
    // gets 0.
    default: return 0;
  }
}

intptr_t methods(EXTCompInfo* eci) {
  switch (eci->compid) {
    case kObjOptions: return ECOreturnMethodEvents(gInstLib, eci, kOptionsMethodTable, countof(kOptionsMethodTable));
    case kObjSession: return ECOreturnMethodEvents(gInstLib, eci, kSessionMethodTable, countof(kSessionMethodTable));
    case kObjHandler: return ECOreturnMethodEvents(gInstLib, eci, kHandlerMethodTable, countof(kHandlerMethodTable));
    case kObjGlossary: return ECOreturnMethodEvents(gInstLib, eci, kGlossaryMethodTable, countof(kGlossaryMethodTable));
    default: return 0;
  }
}

// A range test, so it holds only while the ids of the session and handler kinds lie between those
// of options and glossary.
bool knownObject(int32_t id) { return id >= kObjOptions && id <= kObjGlossary; }

}  // namespace

ZEMRA_EXPORT intptr_t ZSPELLWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    EXTCompInfo* eci) {
  // Runs for every message, ahead of the switch and the library calls in it.
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 0);
    case kCompConstPrefix: return ECOreturnConstPrefix(gInstLib, eci, kResPrefix);
    case kCompProperties:
      // An unknown id is left to the default procedure at the end, whereas a known kind without a
      // table is answered with 0.
      if (!knownObject(eci->compid)) break;
      return properties(eci);
    case kCompMethods:
      if (!knownObject(eci->compid)) break;
      return methods(eci);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kFirstConstant, kLastConstant);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty:
    // The four messages share one path; the message is passed on so that the object can tell them
    // apart. An instance without an object answers 0.
    case kCompAttRequest30: {
      tObjSpllBase* object = find(eci, lParam);
      return object ? object->property(message, eci, 1) : 0;
    }
    case kCompLoadFlags:
      // A repeated load message keeps the existing library object.
      if (!gObjSpll) gObjSpll = new tObjSpll();
      return kLoadFlags;
    case kCompUnload:
      delete gObjSpll;
      // Clearing the pointer matters as much as the delete: construct and method calls test it,
      // and a later load creates a new object only when it is null.
      gObjSpll = nullptr;
      break;
    case kCompCallMethod: {
      if (!gObjSpll) return 0;
      // The stored object decides the route: an instance found in the store gets its own method
      // call, anything else is treated as a static method. The answer is 0 on both routes.
      if (tObjSpllBase* object = find(eci, lParam)) object->methodCall(eci);
      else gObjSpll->staticMethodCall(eci);
      return 0;
    }
    // Before load or after unload no object is made, yet the answer is still 1.
    case kCompConstruct: return gObjSpll ? construct(eci, lParam) : 1;
    case kCompDestruct: return destruct(eci, wParam, lParam);
    case kCompVersion: return kInterfaceVersion;
    case kCompObjects: return ECOreturnObjects(gInstLib, eci, kObjectsTable, countof(kObjectsTable));
    case kCompFunctions: return ECOreturnMethodEvents(gInstLib, eci, kSMethodsTable, countof(kSMethodsTable));
    case kCompObjectCopy:
      copyobject(eci, lParam);
      break;
    default: break;
  }
  // Reached by unhandled messages, by unknown object ids, and also by unload and copy once their
  // own work is done.
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
