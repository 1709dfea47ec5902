// The web grid bundle's entry: the library's description (one control,
// the data grid), its property, event and parameter tables and constants,
// and the messages that make, route to and destroy the grid object of a
// component window.

#include "components/webgrid/webgrid.h"

using namespace webgrid;

namespace {

enum : int16_t {
  kResLibrary = 1001,
  kResControl = 1062,
  kResCustomTab = 3000,
  // These two bounds are used twice: for the constants returned on kCompConstants and in the last
  // two fields of property row 4016. Changing either one changes both places. The range is
  // inclusive, 20000 to 20005, so six ids.
  kResFirstConstant = 20000,
  kResLastConstant = 20005,
};

// The grid's 39 properties behind the standard rows.
const ECOproperty gFldGridProps[] = {
    {-1062, 4005, 0, 0, 0, 0, 0},
    {-1063, 4005, 0, 0, 0, 0, 0},
    {-657, 4005, 0, 0, 0, 0, 0},
    {-902, 4005, 0, 0, 0, 0, 0},
    {-904, 4005, 0, 0, 0, 0, 0},
    {-757, 4005, 0, 0, 0, 0, 0},
    {-758, 4005, 0, 0, 0, 0, 0},
    {-475, 4005, 0, 0, 0, 0, 0},
    {-717, 4005, 0, 0, 0, 0, 0},
    {-718, 4005, 0, 0, 0, 0, 0},
    {-739, 4005, 0, 0, 0, 0, 0},
    {-740, 4005, 0, 0, 0, 0, 0},
    {-741, 4005, 0, 0, 0, 0, 0},
    {-742, 4005, 0, 0, 0, 0, 0},
    {-267, 4005, 0, 0, 0, 0, 0},
    {2002, 5002, kExtTypeList, 0x1000, 0, 0, 0},
    {-409, 5004, kExtTypeBoolean, 0, 0, 0, 0},
    {-410, 5016, kExtTypeBoolean, 0, 0, 0, 0},
    {-997, 4005, 0, 0, 0, 0, 0},
    {-998, 4005, 0, 0, 0, 0, 0},
    {-999, 4005, 0, 0, 0, 0, 0},
    {-1000, 4005, 0, 0, 0, 0, 0},
    {-1001, 4005, 0, 0, 0, 0, 0},
    {-1002, 4005, 0, 0, 0, 0, 0},
    {-1003, 4005, 0, 0, 0, 0, 0},
    {-1004, 4005, 0, 0, 0, 0, 0},
    {-1005, 4005, 0, 0, 0, 0, 0},
    {-1006, 4005, 0, 0, 0, 0, 0},
    {-365, 4005, 0, 0, 0, 0, 0},
    {-366, 4005, 0, 0x400000, 0, 0, 0},
    {3, 0, kExtTypeList, 0x2000, 0, 0, 0},
    {4, 4009, kExtTypeBoolean, 0x10000000, 0, 0, 0},
    {5, 4010, kExtTypeBoolean, 0, 0, 0, 0},
    {-1039, 4011, 0, 0, 0, 0, 0},
    {-1040, 4012, 0, 0, 0, 0, 0},
    {6, 5017, 0, 0x400000, 0, 0, 0},
    {7, 5018, kExtTypeBoolean, 0, 0, 0, 0},
    {-1046, 4013, 0, 0, 0, 0, 0},
    {4016, 4014, kExtTypeInteger, 0x10040000, 0, kResFirstConstant, kResLastConstant},
};
// Adding or removing a row stops the build until this number is changed too. The count handed to
// getPropTable is computed from the array and needs no edit.
static_assert(sizeof gFldGridProps / sizeof gFldGridProps[0] == 39);

// Three events share this array, and each takes as many entries from the front as its row in
// gGridEvent says. Heading click, with 2, gets 10000 and 10001; cell changed, with 3, adds 10002;
// cell changing takes all 6. Inserting or reordering entries therefore alters more than one event.
ECOparam cellParams[] = {
    {10000, kExtTypeInteger, 0, 0}, {10001, kExtTypeInteger, 0, 0}, {10002, kExtTypeCharacter, 0, 0},
    {10003, kExtTypeCharacter, 0, 0}, {10004, kExtTypeInteger, 0, 0}, {10005, kExtTypeInteger, 0, 0},
};
ECOparam CLICKeventParams[] = {{10002, kExtTypeNone, 0, 0}, {10006, kExtTypeInteger, 0, 0}};

// The fourth field of a row is its parameter count and must not exceed the length of the array
// named after it.
const ECOmethodEvent gGridEvent[] = {
    {kEventCellChanged, 9000, 0, 3, cellParams, 0, 0},
    {kEventClick, 0, 0, 2, CLICKeventParams, 0, 0},
    {kEventHeadingClick, 9001, 0, 2, cellParams, 0, 0},
    {kEventCellChanging, 9002, 0, 6, cellParams, 0, 0},
    {kEventDoubleClick, 0, 0, 2, CLICKeventParams, 0, 0},
};

bool isGrid(int32_t id) { return id == kDataGridId || id == kStringGridId; }
// Only the low eight bits decide the result: 0x101 gives 1, but 0x100 gives 0.
intptr_t lowByte(intptr_t r) { return r & 0xFF ? 1 : 0; }

// The cast is not checked at run time; it relies on construct having registered a tqfDataGrid for
// this window. The result is null when there is none, so callers test it.
tqfDataGrid* objectOf(EXTCompInfo* eci, HWNDstruct* hwnd) { return static_cast<tqfDataGrid*>(ECOfindObject(eci, hwnd, 0)); }

// The result is 1 on every path, including a different control id, a window that already has its
// grid, and a failed allocation. It does not prove that a grid exists.
intptr_t construct(HWNDstruct* hwnd, EXTCompInfo* eci) {
  if (eci->compid != kDataGridId || objectOf(eci, hwnd)) return 1;
  auto* grid = new (std::nothrow) tqfDataGrid(hwnd);
  if (!grid) return 1;
  grid->mApp = ECOgetApp(eci->called);
  // From here objectOf finds the grid, so a message that reaches the window during the three calls
  // below is already routed to it, before its setup is complete.
  ECOinsertObject(eci, hwnd, grid, 0);
  grid->setup();
  grid->insertOtherObjects(eci);
  grid->setDefaults();
  return 1;
}

intptr_t destruct(HWNDstruct* hwnd, EXTCompInfo* eci) {
  // Removal comes first, so a message arriving during the teardown no longer finds the object.
  // With nothing registered the pointer is null and the block is skipped.
  if (auto* grid = static_cast<tqfDataGrid*>(ECOremoveObject(eci, hwnd, 0))) {
    grid->removeOtherObjects(eci);
    delete grid;
  }
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t FLDDGRIDWndProc(HWNDstruct* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      EXTCompInfo* eci) {
  // This must precede the other ECO calls, which work through the callbacks it sets up.
  ECOsetupCallbacks(hwnd, eci);
  switch (message) {
    case kCompLibraryInfo: ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1); return 1;
    case kCompComponentInfo: return ECOreturnCompID(gInstLib, eci, kResControl, kExtKindField | kExtKindWindow);
    case kCompProperties:
      // A break leaves the switch for WNDdefWindowProc and does not pass through the default
      // label, so the grid's own WndProc is not tried.
      if (!isGrid(eci->compid)) break;
      // The standard rows, then the grid's own.
      return lowByte(tqfBaseFld::getPropTable(eci, gFldGridProps, sizeof gFldGridProps / sizeof gFldGridProps[0]));
    case kCompEvents:
      if (eci->compid != kDataGridId) break;
      // The 5 is the number of rows in gGridEvent and has to be changed by hand along with the
      // table.
      return lowByte(ECOreturnMethodEvents(gInstLib, eci, gGridEvent, 5));
    case kCompConstants: return lowByte(ECOreturnConstants(gInstLib, eci, kResFirstConstant, kResLastConstant));
    case kCompMethods:
      if (!isGrid(eci->compid)) break;
      return 1;
    case kCompLoadFlags: return 13;
    case kCompUnload: return 1;
    case kCompCanRun: return 1;
    case kCompIcon: return eci->compid == kDataGridId ? lowByte(ECOreturnIcon(gInstLib, eci, 1)) : 0;
    case kCompStoreGroup: return lowByte(ECOsetCustomTabName(gInstLib, eci, kResCustomTab));
    case kCompVersion: return 0;
    case kCompConstruct: return construct(hwnd, eci);
    case kCompDestruct: return destruct(hwnd, eci);
    case kMsgInitialValues:
      if (tqfDataGrid* grid = objectOf(eci, hwnd)) grid->setInitialValues(eci);
      return 0;
    case kCompDesignCanAssign:
    case kCompDesignSet:
    case kCompDesignGet:
      // This is a static call that needs no grid object. Another control id falls through to the
      // default case, which looks for an object.
      if (eci->compid == kDataGridId) return tqfDataGrid::fmtUdAttrib(message, wParam, lParam, eci);
      [[fallthrough]];
    default:
      // When a grid takes the message, its result is final and WNDdefWindowProc is not called from
      // here.
      if (tqfDataGrid* grid = objectOf(eci, hwnd); grid && isGrid(eci->compid))
        return grid->WndProc(hwnd, message, wParam, lParam, eci);
      break;
  }
  return WNDdefWindowProc(hwnd, message, wParam, lParam, eci);
}
