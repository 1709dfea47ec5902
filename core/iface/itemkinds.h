#pragma once
// The kinds of notation items and the type of a notation token. The numbers
// are fixed: stored chains and the code that tests kinds depend on them, in
// the value layer (which holds items) as in the notation layer (whose item
// base, engine/notation/tqitemref.h, takes them from here).

#include <cstdint>

// The kind of an item (0 for a plain attribute item).
using itemtype = int32_t;
// The token type of a token of a notation path.
using ntytype = int16_t;

struct itemkinds {
  enum : itemtype {
    kPlainItem = 0,
    kRootItem = 1,
    kRootprefsItem = 2,
    kRootmodesItem = 3,
    kUnresName = 4,
    kUnresIdent = 5,
    kUnresText = 6,
    kUnresPlist = 7,
    kFirstUnresolved = 4, // kinds 4 to 7 stand for unresolved items
    kLastUnresolved = 7,
    kValueItem = 8,
    kAppfileItem = 9,
    kAppprefsItem = 10,
    kAppfmtItem = 11,
    kAppfmtobjItem = 16,
    kAppfmtobjReportItem = 17,
    kAppfmtprocItem = 19,
    kRepfmtsortItem = 20,
    kFiledataheadItem = 21,
    kFilefmtindexItem = 22,
    kFilefmtpartItem = 23,
    kWndopenItem = 24,
    kWndopenobjItem = 25,
    kVarItem = 26,
    kListcolItem = 27,
    kListelemItem = 28,
    kVardefItem = 29,
    kDatafileItem = 30,
    kDataslotItem = 31,
    kDatasegmentItem = 32,
    kFonttableItem = 33,
    kColortableItem = 34,
    kDatetableItem = 35,
    kTabdividerItem = 36,
    kColormapItem = 37,
    kTabelemItem = 38,
    kToolbarItem = 39,
    kOldToolbarItem =
        42, // plain items met in paths of the old toolbar notation
    kFirstFormatstable = 44,
    kLastFormatstable = 47,
    kStatusBarItem = 48,
    kStatusBarPanesItem = 49,
    kWndMenuItem = 50,
    kWndFmtMenusItem = 51,
    kAppinstItem = 52,
    kCustomattItem = 53,
    kRepinstItem = 54,
    kTaskopenItem = 55,
    kListrowItem = 57,
    kMenuinstItem = 58,
    kMenuinstobjItem = 59,
    kRepinstobjItem = 62,
    kRepinstsortItem = 63,
    kHistoryrowItem = 64,
    kHistoryelemItem = 65,
    kHistoryfilterItem = 66,
    kEXTCompLibItem = 67,
    kEXTCompControlItem = 68,
    kEXTCompCtrlElementItem = 69,
    kToolgroupinstItem = 73,
    kToolgroupinstobjItem = 74,
    kTreeNodeItem = 78,
    kAppfmtstylesItem = 79,
    kAppfmtstylesattrsItem = 80,
    kMethodlineItem = 81,
    kHwndItem = 84,
    kDeviceItem = 85,
    kExtFuncsItem = 86,
    kExtFuncObjItem = 87,
    kInspectorItem =
        88, // plain items made without parent by the inheritance tree
    kRemoteTaskopenItem = 89,
    kRemoteFormopenItem = 91,
    kSessionpoolItem = 93,
    kSessionItem = 94,
    kStatementItem = 95,
    kDocgenItem = 96,
    kDocgenExternalObjectItem = 97,
  };
};
