// The movie component's entry procedure and published tables: one window
// component, the movie field, with its 26 properties, 20 methods and the
// text event; the work is the movie object's (movieobj.cpp).

#include <cstdint>

#include "components/moviecomp/movieobj.h"
#include "sdk/zemrasdk.h"

namespace {

using movie::tqfMovieObject;

// This must stay equal to kResComponent: one number is published for the component, the other is
// compared with compid to decide whether a message concerns the movie field.
constexpr int32_t kComponent = 2000;
enum : int16_t { kResLibrary = 1000, kResComponent = 2000, kResTab = 22000 };
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr intptr_t kLoadAnswer = 13;
// The span covers the constant ranges that the property table names, from 23000 for property 18 up
// to 23023 for property 23. A property given constants beyond 23026 needs the upper end raised
// too.
constexpr int32_t kFirstConstant = 23000, kLastConstant = 23026;
constexpr uint32_t kMsgContextMenu = 1031, kMsgTextSample = 1280;
constexpr int32_t kPathFlags = 0x400000 + 0x200, kUrlFlags = 0x400000, kDataFlags = 0x1000;
constexpr int32_t kConstFlag = 0x40000, kBitsFlag = 0x7000000 + 0x40000;

// The first number of a row is the id that attributeSupport switches on, so it must match the
// kProp enum in movieobj.cpp. The row order is free of the ids: 24, the URL, stands second. The
// second number runs with the id, 24999 + id, so property 18 has 25017.
const ECOproperty kQTproperties[] = {
    {1, 25000, kExtTypeCharacter, kPathFlags, 0, 0, 0},
    {24, 25023, kExtTypeCharacter, kUrlFlags, 0, 0, 0},
    {2, 25001, kExtTypeInteger, 0, 0, 0, 0},
    {3, 25002, kExtTypeBoolean, 0, 0, 0, 0},
    {4, 25003, kExtTypeBoolean, 0, 0, 0, 0},
    {5, 25004, kExtTypeBoolean, 0, 0, 0, 0},
    {6, 25005, kExtTypeBoolean, 0, 0, 0, 0},
    {7, 25006, kExtTypeBoolean, 0, 0, 0, 0},
    {8, 25007, kExtTypeDate, 0, 0, 0, 0},
    {9, 25008, kExtTypeBoolean, 0, 0, 0, 0},
    {10, 25009, kExtTypeInteger, 0, 0, 0, 0},
    {11, 25010, kExtTypeBoolean, 0, 0, 0, 0},
    {12, 25011, kExtTypeNumber, 0, 0, 0, 0},
    {13, 25012, kExtTypeBoolean, 0, 0, 0, 0},
    {14, 25013, kExtTypeBoolean, 0, 0, 0, 0},
    {15, 25014, kExtTypeBoolean, 0, 0, 0, 0},
    {16, 25015, kExtTypeDate, 0, 0, 0, 0},
    {17, 25016, kExtTypeBinary, kDataFlags, 0, 0, 0},
    {18, 25017, kExtTypeNumber, kConstFlag, 0, 23000, 23004},
    {19, 25018, kExtTypeBoolean, 0, 0, 0, 0},
    {20, 25019, kExtTypeNumber, kBitsFlag, 0, 23005, 23008},
    {21, 25020, kExtTypeBoolean, 0, 0, 0, 0},
    {22, 25021, kExtTypeNumber, kBitsFlag, 0, 23009, 23014},
    {23, 25022, kExtTypeNumber, kConstFlag, 0, 23015, 23023},
    {25, 25024, kExtTypeBoolean, 0, 0, 0, 0},
    {26, 25025, kExtTypeBoolean, 0, 0, 0, 0},
};

// One flat list shared by the methods: each takes a run of neighbouring rows. Inserting a row in
// the middle shifts the runs after it, and the rows(n) numbers in kMovieMethods must then move as
// well.
ECOparam kQTmethodParams[] = {
    {24500, kExtTypeCharacter, kParamOptional, 0}, {24501, kExtTypeInteger, kParamOptional, 0},
    {24502, kExtTypeDate, 0, 0},                   {24503, kExtTypeInteger, 0, 0},
    {24504, kExtTypeBinary, 0, 0},                 {24502, kExtTypeDate, kParamByReference, 0},
    {24503, kExtTypeInteger, kParamByReference, 0}, {24505, kExtTypeCharacter, 0, 0},
    {24506, kExtTypeInteger, kParamOptional, 0},   {24507, kExtTypeDate, kParamOptional, 0},
    {24505, kExtTypeCharacter, 0, 0},              {24508, kExtTypeInteger, kParamOptional, 0},
    {24509, kExtTypeInteger, kParamOptional, 0},   {24510, kExtTypeInteger, kParamOptional, 0},
    {24511, kExtTypeInteger, kParamOptional, 0},   {24512, kExtTypeDate, kParamOptional, 0},
};
// Rows are counted from 1, so rows(6) is the array's element 5, the date passed by reference that
// begins the two parameters of method 213.
ECOparam* rows(int n) { return &kQTmethodParams[n - 1]; }

// The ids 200 to 219 are the cases of methodSupport. The fourth number says how many rows are read
// from the pointer after it: 218 takes three from rows(8), the text, the optional options and the
// optional start time, and 219 takes six from rows(11), which ends exactly at the last of the 16
// rows.
const ECOmethodEvent kMovieMethods[] = {
    {200, 24000, 0, 1, rows(1), 0, 0},  {201, 24001, 0, 1, rows(1), 0, 0},
    {202, 24002, 0, 0, nullptr, 0, 0},  {203, 24003, 0, 0, nullptr, 0, 0},
    {204, 24004, 0, 0, nullptr, 0, 0},  {205, 24005, 0, 1, rows(2), 0, 0},
    {206, 24006, 0, 1, rows(2), 0, 0},  {207, 24007, 0, 0, nullptr, 0, 0},
    {208, 24008, 0, 0, nullptr, 0, 0},  {209, 24009, 0, 0, nullptr, 0, 0},
    {210, 24010, 0, 0, nullptr, 0, 0},  {211, 24011, 0, 0, nullptr, 0, 0},
    {212, 24012, kExtTypePicture, 0, nullptr, 0, 0},
    {213, 24013, 0, 2, rows(6), 0, 0},  {214, 24014, 0, 2, rows(3), 0, 0},
    {215, 24015, kExtTypeBinary, 0, nullptr, 0, 0},
    {216, 24016, kExtTypeBinary, 0, nullptr, 0, 0},
    {217, 24017, 0, 1, rows(5), 0, 0},
    {218, 24018, kExtTypeDate, 3, rows(8), 0, 0},
    {219, 24019, kExtTypeBoolean, 6, rows(11), 0, 0},
};

ECOparam kEventParams[] = {{25900, kExtTypeCharacter, 0, 0}};
// Event 1 is the number setTextTrack sends as kTextEvent, with the sample's text as its one
// parameter.
const ECOmethodEvent kQTevents[] = {{1, 26000, 0, 1, kEventParams, 0, 0}};

tqfMovieObject* find(EXTCompInfo* eci, HWNDstruct* window) {
  return static_cast<tqfMovieObject*>(ECOfindObject(eci, window));
}

}  // namespace

// Answers the publishing messages from the tables above and hands work on an existing field to its
// movie object, found anew for each message by window. A case that ends in break goes on to the
// default window procedure; a case that returns settles the message here.
ZEMRA_EXPORT intptr_t QTimeWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  // Holds when the message names the movie component. It guards the property, method and icon
  // answers and the making of an object.
  const bool ours = eci && eci->compid == kComponent;
  tqfMovieObject* object = find(eci, window);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResComponent, kCompFlags) : 0;
    case kCompProperties:
      if (ours) return ECOreturnProperties(gInstLib, eci, kQTproperties, 26);
      break;
    case kCompEvents: return ECOreturnMethodEvents(gInstLib, eci, kQTevents, 1);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kFirstConstant, kLastConstant);
    case kCompMethods:
      if (ours) return ECOreturnMethodEvents(gInstLib, eci, kMovieMethods, 20);
      break;
    case kCompSetProperty:
    case kCompCanAssign:
    // Reading, setting and asking whether a property can be set share one method, which tells them
    // apart by the message. Without an object the answer is 0.
    case kCompGetProperty: return object ? object->attributeSupport(message, eci) : 0;
    case kCompLoadFlags: return kLoadAnswer;
    case kCompUnload: return 1;
    case kCompIcon: return ours ? ECOreturnIcon(gInstLib, eci, 1) : 0;
    case kCompCallMethod: return object ? object->methodSupport(eci) : 0;
    case kCompConstruct:
      // A second construct message for the same window finds the object already there and makes
      // none, so the first is neither replaced nor leaked.
      if (ours && !object) ECOinsertObject(eci, window, new tqfMovieObject(window));
      return 1;
    case kCompDestruct:
      // The object is taken off the host's list before it is deleted, so a later lookup cannot
      // meet a dead pointer. Deleting null does nothing, which covers a window that never had an
      // object.
      delete static_cast<tqfMovieObject*>(ECOremoveObject(eci, window));
      return 1;
    case kCompSetPrimary:
    case kCompGetPrimary:
    case kCompComparePrimary:
    case kCompPrimaryLength: return object ? object->primaryDataMsg(message, lParam, eci) : 0;
    case kCompCustomTab: ECOsetCustomTabName(gInstLib, eci, kResTab); return 1;
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompCanRun: return 0;
    case kMsgContextMenu: return 1;
    // The object posts this to its own window from pullText: wParam is the length in bytes and
    // lParam points to the text. The pointer is borrowed from the object and must not be kept.
    case kMsgTextSample:
      return object && lParam ? object->setTextTrack(static_cast<int32_t>(wParam), reinterpret_cast<const char*>(lParam))
                              : 0;
    default:
      // Ordinary window messages, painting and the timer among them, go to the object. Component
      // messages not listed above have numbers from kCompMsgFirst on and fall through to the
      // default procedure.
      if (object && message < kCompMsgFirst) return object->wndProc(message, wParam, lParam, eci);
      break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
