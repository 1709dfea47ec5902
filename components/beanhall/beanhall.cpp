// The Java objects library's entry procedure: the library component 2000
// with its two static functions (adding classes, resetting the class
// cache), every Java class of the cache as an object class of the program,
// and the messages of the objects, routed to their Java objects.

#include <memory>

#include "components/beanhall/beanhall.h"
#include "components/beanhall/jcalls.h"

namespace beanhall {

namespace {

enum : int16_t { kResLibrary = 1000, kResComponent = 2000, kResPrefix = 19999 };
constexpr int32_t kComponent = 2000;
// The fixed replies of beanhallProc to kCompLoadFlags and kCompVersion.
constexpr intptr_t kLoadAnswer = 3597, kVersion = 0x10005;
constexpr int32_t kFirstConstant = 20000, kLastConstant = 20016;
// The ids staticMethod compares with the id of the call; kAddClasses having the same number as
// kComponent doesn't matter, as the two are compared with different fields.
constexpr int32_t kAddClasses = 2000, kResetCache = 2001;

// The row count is written out as 2 in beanhallProc's kCompProperties case, so a new row needs
// that number raised too; kStaticFuncs is passed with its count in the same way.
const ECOproperty kObjectProperties[] = {{1, 4000, kTypeBoolean, 0, 0, 0, 0}, {2, 4001, kTypeInteger, 0, 0, 0, 0}};
ECOparam kAddClassParams[] = {{8000, kTypeInteger, 0, 0}, {8001, kTypeCharacter, 0, 0}, {8002, kTypeCharacter, 0, 0}};
const ECOmethodEvent kStaticFuncs[] = {{kAddClasses, 7000, kTypeInteger, 2, kAddClassParams, 0, 0},
                                       {kResetCache, 7001, kTypeBoolean, 0, nullptr, 0, 0}};

// Made by the first call of registry() and destroyed by unloadRegistry(), so a reference from
// registry() must not be kept past the last unload.
std::unique_ptr<autoManager> sRegistry;
int sLoads = 0;

// Converts only a path that has a colon and no slash: "Disk:lib:a.jar" is converted, while
// "/opt/a:b.jar", "a.jar" and an empty path come back unchanged.
std::string posix(const std::string& path) {
  if (path.find('/') != std::string::npos || path.find(':') == std::string::npos) return path;
  str255 hfs(path.c_str()), out;
  ECOconvertHFSToPosix(hfs, out);
  return std::string(reinterpret_cast<const char*>(out.chars()), out.len());
}

// The number travels to the caller as the function's result parameter; the 1 returned here only
// tells beanhallProc's caller that the call was handled, even when the number is an error code.
intptr_t answer(EXTCompInfo* eci, int32_t value) {
  EXTfldval v;
  v.setLong(value);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

// The static functions: 2000 adds the classes of a path (kind, path and
// an optional folder), 2001 deletes the cache file.
intptr_t staticMethod(EXTCompInfo* eci) {
  // A call without parameter information gets id 0, which matches neither function and so ends in
  // the return of 0.
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (id == kResetCache) {
    registry().cache.resetClassCache();
    EXTfldval v;
    v.setBool(2);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  if (id != kAddClasses) return 0;
  tag_EXTParamInfo* kind = ECOfindParamNum(eci, 1);
  tag_EXTParamInfo* path = ECOfindParamNum(eci, 2);
  tag_EXTParamInfo* folder = ECOgetParamCount(eci) == 3 ? ECOfindParamNum(eci, 3) : nullptr;
  // Gives 0 for a parameter that is missing or has no value, so the type checks can take a null
  // pointer.
  auto typeOf = [](tag_EXTParamInfo* p) {
    int32_t t = 0;
    if (p && p->value) EXTfldval(p->value).getType(t);
    return t;
  };
  const int32_t kt = typeOf(kind);
  // Must stay ahead of the reads of kind->value and path->value, which test no pointer: a missing
  // parameter has type 0 and is refused here as a wrong type, which relies on 0 being none of the
  // accepted types.
  if ((kt != kTypeInteger && kt != kTypeConstant) || typeOf(path) != kTypeCharacter ||
      (ECOgetParamCount(eci) == 3 && typeOf(folder) != kTypeCharacter))
    return answer(eci, kErrWrongType);
  EXTfldval k(kind->value), p(path->value);
  std::string f;
  // With two parameters f stays empty, and addClass gets an empty folder.
  if (folder) {
    EXTfldval fv(folder->value);
    f = posix(textOf(fv));
  }
  return answer(eci, registry().cache.addClass(k.getLong(), posix(textOf(p)), f));
}

intptr_t objects(EXTCompInfo* eci) {
  cacheManager& cache = registry().cache;
  // Comes before classes() is read, so that the rows are taken from the cache as createCache
  // leaves it.
  cache.createCache();
  std::vector<ECOnamedObject> rows;
  for (const classrow& r : cache.classes()) rows.push_back({r.id, r.name, r.flags, r.group});
  return ECOreturnNamedObjects(eci, rows);
}

}  // namespace

autoManager& registry() {
  if (!sRegistry) sRegistry = std::make_unique<autoManager>();
  return *sRegistry;
}
// Asks without creating the registry, which a call of registry() would do.
bool registryLoaded() { return sRegistry != nullptr; }
void loadRegistry() {
  if (sLoads++ == 0) registry();
}
// The last unload writes the class cache when it is missing or changed.
void unloadRegistry() {
  // The order of the tests matters: a surplus unload stops at the zero count before the decrement,
  // so the count never goes negative. After two loads, the first unload takes it from 2 to 1 and
  // returns, the second reaches 0 and goes on to save.
  if (sLoads == 0 || --sLoads > 0 || !sRegistry) return;
  // The cache belongs to the registry, so it is saved before the reset; the session ends only
  // after the registry's destructor has run.
  sRegistry->cache.saveCache();
  sRegistry.reset();
  endOwnSession();
}

}  // namespace beanhall

using namespace beanhall;

// Dispatches on the message: most cases return their answer directly, while the two copy messages
// and unknown ones go on to WNDdefWindowProc at the end.
ZEMRA_EXPORT intptr_t beanhallProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResComponent, 0) : 0;
    case kCompConstPrefix: return ECOreturnConstPrefix(gInstLib, eci, kResPrefix);
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kObjectProperties, 2) & 0xFF;
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kFirstConstant, kLastConstant) & 0xFF;
    // The mask applies to publishMethods' result alone, since & binds tighter than the
    // conditional; ids below kFirstClass publish no methods.
    case kCompMethods: return eci->compid < kFirstClass ? 0 : publishMethods(eci, eci->compid) & 0xFF;
    case kCompCallMethod:
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: {
      jcontainer* c = containerOf(eci, reinterpret_cast<objectinst*>(lParam));
      // Without a Java object behind the instance, a method call is taken as one of the static
      // functions, and the property messages answer 0.
      if (!c || !c->proxy) return message == kCompCallMethod ? staticMethod(eci) & 0xFF : 0;
      return message == kCompCallMethod ? invokeMethod(eci, *c->proxy) : propertyAttrib(message, eci, *c->proxy);
    }
    case kCompLoadFlags:
      loadRegistry();
      return kLoadAnswer;
    case kCompUnload:
      unloadRegistry();
      return 1;
    case kCompIcon: return eci->compid == kComponent ? ECOreturnIcon(gInstLib, eci, 1) & 0xFF : 0;
    case kCompConstruct: return objConstruct(eci, reinterpret_cast<objectinst*>(lParam));
    case kCompDestruct: return objDestruct(eci, reinterpret_cast<objectinst*>(lParam), wParam);
    case 0x170000: return 1;
    case kCompVersion: return kVersion;
    case kCompObjects: return objects(eci);
    case kCompFunctions: return ECOreturnMethodEvents(gInstLib, eci, kStaticFuncs, 2) & 0xFF;
    case kCompObjectChanged: return registry().cache.rebuild(eci->compid) & 0xFF;
    // Breaks instead of returning, so the default procedure sees the message after the copy is
    // done.
    case kCompObjectCopy:
      objCopy(eci, reinterpret_cast<const EXTobjectCopy*>(lParam));
      break;
    case kCompSQLObjectCopy:
      objShare(eci, reinterpret_cast<const EXTsqlObjectCopy*>(lParam), wParam == 1);
      break;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
