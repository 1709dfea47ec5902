#pragma once
// The binary interface between the program and its plug-in bundles: the
// call record every component message carries and its parameter records,
// the message numbers, the slot order of the eleven callback tables with
// the type of every slot either side uses, the records both sides exchange
// (memory handles, sort requests, parameter descriptions) and the bundle
// reference the program passes to a bundle's start-up export.
//
// Both sides include this header and nothing else of each other: it names
// the program's classes only as opaque pointers and declares no function of
// either side, so a bundle reaches the program through the tables alone.
// The program's member functions of the call record are declared only when
// the header is read by the program (ZEMRA_COMPONENT_SIDE undefined).

#include <cstddef>
#include <cstdint>

#include "sdk/msgcodes.h"

// The program's objects as a plug-in sees them: addresses it hands back.
// Strings (strxxx) have one layout on both sides: capacity, character set,
// length, characters.
class fldval;
class lsttype;
class qlist;
class crbtype;
class objectinst;
class tqappfile;
class tqitemref;
class valpasstype;
class qfile;
class strxxx;
class BMPref;
class CURref;
class EXTCompItem;
struct HWNDstruct;
class HDCstruct;
struct HBRUSHstruct;
struct HPENstruct;
struct HPIXMAPstruct;
struct HFONTstruct;
struct EXTregion;
struct locptype;
struct datestamptype;
struct qrect;
struct qpoint;
struct qfnt;
struct filevref_struct;
struct GDItextSpecStruct;
struct GDIdrawTextStruct;

// The field information of a variable a component names: its data type,
// subtype and length, its index flag and index length; the last two are
// always cleared.
struct crbFieldInfo {
  int32_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
  uint8_t flags = 0;
  int16_t indexLength = 0;
  int16_t cleared16 = 0;
  int32_t cleared32 = 0;
};

// An object a component makes inside its own (ECOconstructObject): its
// font, style and colours, the web component it shows (library and
// control names, UTF-8), whether it is active, visible and enabled, and
// its border.
struct ECOobjProp {
  int16_t fontNumber = 0;
  int16_t fontSize = 0;
  uint8_t fontStyle = 0;
  int32_t column18 = 0;
  int32_t fieldStyle = 0;
  uint32_t textColour = 0;
  uint32_t backColour = 0;
  uint16_t pattern = 0;
  int32_t column32 = 0;
  const char* library = nullptr;
  const char* control = nullptr;
  uint8_t active = 1;
  uint8_t visible = 1;
  uint8_t enabled = 1;
  int32_t borderStyle = 0;
};

// ---------------------------------------------------------------- messages

// Component messages are multiples of 0x10000; window messages lie below.
inline constexpr uint32_t kCompMsgFirst = 0x10000;

inline constexpr uint32_t kCompLibraryInfo = 0x10000;     // answer: components; first record: the name
inline constexpr uint32_t kCompComponentInfo = 0x20000;   // wParam: index from 1; answer: kind byte
inline constexpr uint32_t kCompConstPrefix = 0x30000;     // first record: the constant prefix
inline constexpr uint32_t kCompProperties = 0x40000;      // first record: the property list
inline constexpr uint32_t kCompEvents = 0x50000;          // first record: the event list
inline constexpr uint32_t kCompConstants = 0x60000;       // first record: the constant list
inline constexpr uint32_t kCompMethods = 0x70000;         // first record: the method list
inline constexpr uint32_t kCompSetProperty = 0x80000;     // parameter 1: the value
inline constexpr uint32_t kCompLoadFlags = 0x90000;       // answer: flags for the item (1 when not handled)
inline constexpr uint32_t kCompUnload = 0xa0000;          // the bundle is being released
inline constexpr uint32_t kCompIcon = 0xb0000;            // first record: the icon bitmap
inline constexpr uint32_t kCompCallMethod = 0xc0000;      // record 0: the result
inline constexpr uint32_t kCompFreeRecords = 0xd0000;     // free the records the library made
inline constexpr uint32_t kCompConstruct = 0xe0000;       // wParam 1 made, 0 by the construct method
inline constexpr uint32_t kCompDestruct = 0xf0000;        // wParam 1 gone, 0 by the destruct method
inline constexpr uint32_t kCompCanAssign = 0x120000;      // answer 1 or 0
inline constexpr uint32_t kCompValueList = 0x160000;      // first record: the list of possible values
inline constexpr uint32_t kCompGetProperty = 0x130000;    // record 0: the value
inline constexpr uint32_t kCompDiagnostics = 0x140000;    // wParam: the component diagnostics switch
inline constexpr uint32_t kCompHandlerChanges = 0x150000; // first record: libraries to add or remove
inline constexpr uint32_t kCompFieldEvent = 0x180000;     // wParam: the event code
inline constexpr uint32_t kCompHandlerIcon = 0x190000;    // answer: the icon bitmap
// A field's data kept by its component: set (parameter 1 the value), get
// (record 0), compare (answer 1 equal, 2 not), length (lParam: the 32-bit
// number to fill).
inline constexpr uint32_t kCompSetPrimary = 0x1b0000;
inline constexpr uint32_t kCompGetPrimary = 0x1c0000;
inline constexpr uint32_t kCompComparePrimary = 0x1d0000;
inline constexpr uint32_t kCompPrimaryLength = 0x1e0000;
inline constexpr uint32_t kCompPrimaryChanged = 0x1f0000;  // the field's data changed
inline constexpr uint32_t kCompFocusBorder = 0x4b0000;  // answer bit 0: the field shows its focus border
// A picture component's own picture size: lParam a rectangle it fills
// (answer not 0 when it did).
inline constexpr uint32_t kCompPictureSize = 0x100000;
inline constexpr uint32_t kMsgCompFocus = 0x7009;       // wParam 1: the field got the focus, 0: lost it
inline constexpr uint32_t kCompHelp = 0x200000;           // first record: the element id
inline constexpr uint32_t kCompCustomTab = 0x210000;      // record 0: the tab name
inline constexpr uint32_t kCompPaintObject = 0x230000;   // a background object: lParam its paint record
inline constexpr uint32_t kCompDrawListLine = 0x220000;  // a list field's line: lParam its EXTListLineInfo
inline constexpr uint32_t kCompDrawClosedList = 0x280000;  // a closed drop list's line: lParam its EXTListLineInfo
inline constexpr uint32_t kCompDrawEntryIcon = 0x2f0000;  // an icon array entry's icon: lParam its EXTIconArrayInfo
inline constexpr uint32_t kCompDrawEntryText = 0x300000;  // an icon array entry's text: lParam its EXTIconArrayInfo
inline constexpr uint32_t kCompLoadObject = 0x260000;    // wParam 0x8000 before, 0x8001 after loading it
inline constexpr uint32_t kCompObjectOpaque = 0x2a0000;  // answer: not 0 when it hides what is behind it
// Design-time messages about a class object's property, sent with no
// window: parameter 1 holds the stored value (can-assign, get) or the
// value to store (set). Can-assign: an answer of 0 lets the property be
// assigned, any other refuses it (a component answers 0 for properties it
// leaves to the host). Get: an answer of 0 leaves the stored value as the
// property's; 1 says the component answered, its result parameter the
// value (none: the number 0).
inline constexpr uint32_t kCompDesignCanAssign = 0x2b0000;
inline constexpr uint32_t kCompDesignSet = 0x2c0000;  // answer not 0: refused, nothing stored
inline constexpr uint32_t kCompDesignGet = 0x2d0000;
inline constexpr uint32_t kCompVersion = 0x2e0000;        // answer: major * 65536 + minor (0: 1.0)
inline constexpr uint32_t kCompCanRun = 0x310000;         // low byte of the answer not 0: refuses to run
inline constexpr uint32_t kCompObjects = 0x350000;        // first record: the object list
// May the object take the focus, may it be clicked (wParam 1: its object
// is enabled); the default answer is wParam.
inline constexpr uint32_t kCompCanFocus = 0x450000, kCompCanClick = 0x460000;
inline constexpr uint32_t kCompFunctions = 0x360000;      // first record: the function list
inline constexpr uint32_t kCompAttRequest30 = 0x370000;   // record 0: the value
inline constexpr uint32_t kCompObjectChanged = 0x380000;  // answer not 0: rebuild the object's index
inline constexpr uint32_t kCompObjectCopy = 0x390000;     // lParam: the source and the new level
inline constexpr uint32_t kCompPictFormat = 0x3a0000;     // first record: the picture format converted
inline constexpr uint32_t kCompPictToBitmap = 0x3b0000;   // parameter 1: the picture; answer: a bitmap
inline constexpr uint32_t kCompBitmapToPict = 0x3c0000;   // lParam: the bitmap; first record: the picture
inline constexpr uint32_t kCompIsPictFormat = 0x3d0000;   // parameter 1: the picture; answer: yes
inline constexpr uint32_t kCompPictToShared = 0x3e0000;   // parameter 1: the picture; record 0: converted
inline constexpr uint32_t kCompPictFormatName = 0x3f0000; // record 0: the format's name
inline constexpr uint32_t kCompStoreGroup = 0x410000;     // first record: the component store group
inline constexpr uint32_t kCompGroupIcon = 0x420000;      // first record: the group icon
inline constexpr uint32_t kCompSQLObjectCopy = 0x4a0000;  // lParam: the copy and the owner level
// Asked of a session object's module for a table instance's create names
// (lParam: the module's object): the type text of a column (wParam: a pair,
// the column's EXTparamTypeInfo and a string of 255 for the text), and the
// null and not-null words (wParam: a string for the word).
inline constexpr uint32_t kCompColumnTypeText = 0x470000;
inline constexpr uint32_t kCompNullText = 0x480000;
inline constexpr uint32_t kCompNotNullText = 0x490000;

// How an event a component sends its field runs (ECOsendEvent): queued
// below the running methods, at once, or pushed on top of them.
inline constexpr uint8_t kExtEventQueue = 0;
inline constexpr uint8_t kExtEventNow = 1;
inline constexpr uint8_t kExtEventPush = 2;

// The flags a library answers to 0x90000.
inline constexpr uint16_t kExtLibStartup = 0x0004;      // described and made usable at every start
inline constexpr uint16_t kExtLibKeepLoaded = 0x0008;   // stays loaded until the program quits
inline constexpr uint16_t kExtLibHidden = 0x0010;       // not offered in the component tree or store
inline constexpr uint16_t kExtLibCountsEmpty = 0x0100;  // counts even without components
inline constexpr uint16_t kExtLibObjectLists = 0x0200;  // has object kinds and library functions
inline constexpr uint16_t kExtLibSQLSession = 0x0400;   // its objects are SQL session objects
inline constexpr uint16_t kExtLibSecondKind = 0x1000;   // shown in the second group of the tree and store
inline constexpr uint16_t kExtLibBundleOfLibs = 0x4000; // one bundle holding several libraries

// The wParam of every call about a background object a component draws
// (the window argument is then the object's instance number), and of the
// end of its loading.
inline constexpr uintptr_t kCompBackgroundObject = 0x8000;
inline constexpr uintptr_t kCompBackgroundLoaded = 0x8001;

// The kind byte a library answers for a component (0x20000): the field
// the component builds on in the low six bits.
inline constexpr uint8_t kExtKindField = 1;
inline constexpr uint8_t kExtKindMask = 0x3f;
// Set in the kind byte of a report's component: its fonts are the
// library's report fonts.
inline constexpr uint8_t kExtKindReport = 0x40;
// Set in the kind byte of a component with a window of its own (a window
// component): the store offers it on remote forms.
inline constexpr uint8_t kExtKindWindow = 0x80;

// The message asking a field for its text description (lParam the
// description it is copied to).
inline constexpr uint32_t kMsgGetTextSpec = 1063;
// The standard attributes of a field a component reads by number (the
// notation's own numbers for them).
namespace extatt {
inline constexpr int16_t kAttBackColour = 416;
inline constexpr int16_t kAttFontNumber = 465;
inline constexpr int16_t kAttFontSize = 466;
inline constexpr int16_t kAttTextStyle = 467;
inline constexpr int16_t kAttTextColour = 721;
}  // namespace extatt

// The window message through which a component field and its component
// talk, with the codes of wParam: the component field's own meaning of
// the message a field class gives a meaning of its own.
inline constexpr uint32_t kMsgCompControl = msgcodes::kMsgClassOwn;
// The field's component record: its address is written to the void* that
// lParam points to (the answer, 32 bits wide, is 1 when it was).
inline constexpr uint32_t kCtlFieldInfo = 30000;
inline constexpr uint32_t kCtlFieldKind = 30001;     // the component's kind byte
inline constexpr uint32_t kCtlIsDesign = 30002;
inline constexpr uint32_t kCtlEraseBackground = 30004;  // a picture field: lParam the context to erase into
inline constexpr uint32_t kCtlActiveEnterable = 30005;  // active and not read-only
inline constexpr uint32_t kCtlUpdatePropInsp = 30009;
inline constexpr uint32_t kCtlLineHeight = 30010;
inline constexpr uint32_t kCtlHasFocus = 30011;
inline constexpr uint32_t kCtlIsSetup = 30012;
inline constexpr uint32_t kCtlSetPalette = 30013;  // lParam: a colour table handle the field takes
inline constexpr uint32_t kCtlPictureScrollRange = 30015;  // a picture field's scroll ranges made again
inline constexpr uint32_t kCtlPictureNoRedraw = 30021;     // lParam not 0: a new picture redraws nothing
inline constexpr uint32_t kCtlIDEPresent = 30022;
inline constexpr uint32_t kCtlHideTooltip = 30023;
inline constexpr uint32_t kCtlIsTop = 30024;
inline constexpr uint32_t kCtlIsSelected = 30026;
inline constexpr uint32_t kCtlIsMultiSelected = 30027;
inline constexpr uint32_t kCtlShowNumber = 30028;
inline constexpr uint32_t kCtlDrawNumber = 30029;
inline constexpr uint32_t kCtlDrawDesignName = 30030;
inline constexpr uint32_t kCtlDrawKnobs = 30031;
inline constexpr uint32_t kCtlDrawNumberEx = 30038;
inline constexpr uint32_t kCtlMarkModified = 30040;
inline constexpr uint32_t kCtlMenuTracking = 30041;
inline constexpr uint32_t kCtlUParamValue = 30042;
inline constexpr uint32_t kCtlSetCurField = 30043;  // the field asks to be the current field
inline constexpr uint32_t kMsgTooltipRect = 1056;
// The tool tip query to a web component's window: wParam what is asked
// (kTipOwn: the object's own tip; kTipOfChild: a container's tip for the
// child given; kTipWhileCaptured: may tips show while the mouse is
// captured), lParam the tip information it may fill; an answer above 0
// says the component decided.
inline constexpr uint32_t kMsgCompToolTip = 1035;
inline constexpr uintptr_t kTipOwn = 1, kTipOfChild = 3, kTipWhileCaptured = 4;
// Where a tip goes from its point: below and right (0 and 1), below and
// left (2), above and right (3).
inline constexpr int16_t kTipBelowRight = 0, kTipBelowLeft = 2, kTipAboveRight = 3;
// The tip information of the query; the point and the area in which the
// tip stays open (a rectangle, right and bottom inclusive) are in the
// asked window's coordinates.
struct TIPinfo {
  uint8_t text[256] = {};     // length byte and characters; empty: textResource's
  int32_t textResource = 0;   // a string resource of the framework's, 0 for none
  int32_t pointV = 0, pointH = 0;  // where the tip is anchored
  int32_t top = 0, left = 0, bottom = 0, right = 0;  // the tip stays open while the mouse is in it
  void* field = nullptr;      // the framework's object under the mouse
  int16_t placement = kTipBelowRight;
  uint8_t show = 0;           // set: a tip is to be shown
};
// The menu state query (wParam 1 the File menu's, 2 the Edit menu's, the
// fields' kMsgEditState): the default window procedure refuses it, so a
// component's menus offer only what the component answers itself.
using msgcodes::kMsgMenuState;

// Host requests a plug-in sends with no window (HWND slot 77).
inline constexpr uint32_t kReqWorking = 1074;
inline constexpr uint32_t kReqMainStack = 1075;
inline constexpr uint32_t kReqWebServices = 1076;
// wParam: the number methods know a window by; answer: the window while it
// lives, else 0.
inline constexpr uint32_t kReqWindowOfNumber = 1077;

// ---------------------------------------------------------------- data types

// The data types of values, as declarations and values give them on both
// sides.
inline constexpr int32_t kExtTypeNone = 20;
inline constexpr int32_t kExtTypeCharacter = 21;
inline constexpr int32_t kExtTypeBoolean = 22;
inline constexpr int32_t kExtTypeDate = 23;
inline constexpr int32_t kExtTypeNumber = 25;
inline constexpr int32_t kExtTypeInteger = 26;
inline constexpr int32_t kExtTypePicture = 27;
inline constexpr int32_t kExtTypeBinary = 28;
inline constexpr int32_t kExtTypeList = 29;
inline constexpr int32_t kExtTypeItemref = 33;
inline constexpr int32_t kExtTypeRow = 36;
inline constexpr int32_t kExtTypeObject = 37;

// The flag of a property's data type flags whose value is an entry of the
// class's library's font table (its report table for a report's objects).
inline constexpr int32_t kExtFontProperty = 0x100000;

// One column of a block of rows as typed arrays, for EXTqlist::appendColumns:
// row r's value is at row r of each array, and a nulls byte that is not 0
// makes it a null (of no type).
struct EXTlistColumn {
  enum : uint8_t {
    kInt = 1,     // 32-bit integers, 4 bytes each, low byte first
    kNumber = 2,  // numbers, the 8 bytes of each double, low byte first
    kText = 3,    // texts: lengths[r] bytes at values + starts[r]
  };
  uint8_t kind = 0;
  const uint8_t* nulls = nullptr;  // a byte a row; no nulls when nullptr
  const uint8_t* values = nullptr;
  const uint32_t* starts = nullptr;  // texts only
  const uint32_t* lengths = nullptr;
};

// What the copy message of an object (0x390000) points at: the instance
// copied and the new copy, whose own state the library sets up.
struct EXTobjectCopy {
  objectinst* source;
  objectinst* copy;
};

// What the copy message of a SQL session object (0x4A0000) points at: the
// copy that starts (wParam 0) or stops (wParam 1) sharing the object, and
// the level that owns it, whose key the messages for every copy carry.
struct EXTsqlObjectCopy {
  objectinst* copy;
  objectinst* owner;
};

// ---------------------------------------------------------------- parameter records

inline constexpr uint8_t kParmKeepChain = 0x02;    // the chain is not released with the call record
inline constexpr uint8_t kParmChanged = 0x04;      // written back to the caller's variable
inline constexpr uint8_t kParmKeepTable = 0x20;    // a list written back keeps the target's table instance
inline constexpr uint8_t kParmLibraryMade = 0x40;  // made by the library, which frees it (0xd0000)
inline constexpr uint8_t kParmHasItem = 0x80;      // item and parms hold the notation item and its call

// Parameter numbers: 0 the result, 1 to n the parameters, 255 none.
inline constexpr uint8_t kParmResult = 0;
inline constexpr uint8_t kParmNone = 255;

// One value travelling with a message, in both directions. It lives only in
// memory and both sides are built from this header, so it keeps the
// compiler's own alignment: its pointers are read where they are aligned.
struct tag_EXTParamInfo {
  int32_t id = 0;                // property or method id on a notation call's first record; else the library's
  int32_t type = 0;              // data type of the value (the library's records: type | flags)
  fldval* value = nullptr;       // owned by the record while it is in the chain
  intptr_t second = 0;           // the library's own second word
  uint8_t number = kParmNone;    // parameter number
  uint8_t flags = 0;             // kParm... flags
  tag_EXTParamInfo* next = nullptr;
  tqitemref* item = nullptr;     // with kParmHasItem: the item that supplied the parameter
  valpasstype* parms = nullptr;  // with kParmHasItem: that call's parameters
};

// What WNDbeginPaint fills for a paint message (packed, as both sides read
// it): the device context to paint into (null while the program has none
// for the window), whether the window erases its background itself, the
// area to paint in client coordinates, and the port to restore. A plug-in
// calls it WNDpaintStruct; the program has a record of that name of its own
// (its window layer's, not packed), and fills this one from it member by
// member.
// The position record of window messages 70 and 71, as the window layer
// lays it out: the new place and size, and flags (1: no size change, 2: no
// move, 0x20: the frame changed).
struct EXTwindowPos {
  HWNDstruct* hwnd;
  HWNDstruct* insertAfter;
  int32_t x, y, cx, cy;
  uint32_t flags;
};
inline constexpr uint32_t kPosNoSize = 1, kPosNoMove = 2, kPosFrameChanged = 0x20;
#pragma pack(push, 1)
struct EXTpaintStruct {
  HDCstruct* dc = nullptr;
  uint8_t erase = 0;
  uint8_t pad = 0;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  void* savedPort = nullptr;
};
#pragma pack(pop)
#ifdef ZEMRA_COMPONENT_SIDE
using WNDpaintStruct = EXTpaintStruct;
#endif

// The line a list field asks its component to draw (message 0x220000,
// parameter 1 the line's text): the field's drawing context, the line's
// rectangle, its number and whether it is selected, the field's list (the
// address of a cell holding the address of a cell holding the list), and
// whether it is the current line of the focused field. Packed as the
// 32-bit layout is, with this program's pointers 8 bytes wide.
#pragma pack(push, 1)
struct EXTListLineInfo {
  HDCstruct* dc = nullptr;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t line = 0;
  uint8_t selected = 0;
  uint8_t reserved = 0;
  void* list = nullptr;
  uint8_t current = 0;
  uint8_t reserved2 = 0;
};
#pragma pack(pop)

// The entry an icon array field asks its component to draw (message
// 0x2f0000 its icon, 0x300000 its text): the field's drawing context, the
// entry's number and rectangle, the rectangle of the part to draw (its
// text or its icon), whether it is the current entry of the focused field
// (never in a drag's image), selected, drawn into a drag's image, whether
// the field shows small icons, and the field's list (the address of a cell
// holding the address of a cell holding the list). Packed as the 32-bit
// layout is, with this program's pointers 8 bytes wide.
#pragma pack(push, 1)
struct EXTIconArrayInfo {
  HDCstruct* dc = nullptr;
  int32_t line = 0;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t partTop = 0;
  int32_t partLeft = 0;
  int32_t partBottom = 0;
  int32_t partRight = 0;
  uint8_t current = 0;
  uint8_t selected = 0;
  uint8_t dragImage = 0;
  uint8_t smallIcons = 0;
  void* list = nullptr;
};
#pragma pack(pop)

// ---------------------------------------------------------------- the callback tables

using EXTcallbacks = void* const*;

inline constexpr int kHWNDslots = 99;
inline constexpr int kGDIslots = 196;
inline constexpr int kFVALslots = 65;
inline constexpr int kQLISTslots = 49;
inline constexpr int kBMPslots = 18;
inline constexpr int kECOslots = 45;
inline constexpr int kCRBslots = 15;
inline constexpr int kPRIslots = 84;
inline constexpr int kQFILEslots = 22;
inline constexpr int kDAMslots = 11;
inline constexpr int kJPIslots = 33;

// The call record of one message: nineteen words in this order.
struct EXTCompInfo {
  intptr_t libhandle = 0;             // the item's library handle; the library may set it at 0x10000
  int32_t compid = 0;                 // component addressed (0 the library, -1 library-level description)
  intptr_t instance = 0;              // the library's instance value, kept by the item between calls
  void* program = nullptr;            // the program's instance record
  tag_EXTParamInfo* parms = nullptr;  // first parameter record
  EXTCompItem* item = nullptr;        // the item called
  EXTcallbacks eco = nullptr;         // the eleven callback tables
  EXTcallbacks gdi = nullptr;
  EXTcallbacks hwnd = nullptr;
  EXTcallbacks fval = nullptr;
  EXTcallbacks qlist = nullptr;
  EXTcallbacks bmp = nullptr;
  EXTcallbacks crb = nullptr;
  EXTcallbacks pri = nullptr;
  EXTcallbacks qfile = nullptr;
  const locptype* calling = nullptr;  // the calling location, or an empty one
  const locptype* called = nullptr;   // the object's or field's own location, or an empty one
  EXTcallbacks dam = nullptr;
  EXTcallbacks jpi = nullptr;

#ifndef ZEMRA_COMPONENT_SIDE
  // The record for a call of item (component id compid) from calling at
  // called (either may be null: an empty location).
  EXTCompInfo(EXTCompItem* item, const locptype* calling, const locptype* called, int32_t compid);
  // Frees the host's records and their values; when records of the
  // library remain, the library is sent 0xd0000 to free them.
  ~EXTCompInfo();
  EXTCompInfo(const EXTCompInfo&) = delete;
  EXTCompInfo& operator=(const EXTCompInfo&) = delete;

  // Appends a record for value (ownership passes to it) as parameter number.
  tag_EXTParamInfo* pushFldVal(const locptype& loc, uint8_t number, fldval* value, tqitemref* item = nullptr,
                               valpasstype* parms = nullptr);
  // Copies the value of the first record numbered number into out: 1 when
  // there is one and it has a value, else 0.
  int popFldVal(const locptype& loc, uint8_t number, fldval& out);
  tag_EXTParamInfo* findParam(uint8_t number);
  // The first record of the chain (whatever its number), or null.
  tag_EXTParamInfo* firstParam() { return parms; }
#else
  EXTCompInfo() = default;
#endif
};

// A memory handle of the program: the address of the pointer to its block,
// whose second 32-bit word is the recorded data length; the data follow at
// byte 8.
struct qHandleInfo {
  int32_t size;    // the block's data capacity
  int32_t length;  // the recorded data length
  uint8_t data[1];
};
inline constexpr int kHandleHeader = 8;

// A sort request: a count, then per sort field its column (1 to 400) and
// two flag bytes.
struct EXTsortField {
  int16_t column;
  uint8_t descending;
  uint8_t upper;  // without regard to case
};
struct EXTsortStruct {
  int16_t count;
  EXTsortField fields[1];
};

// The description of the variable behind a parameter (ECO slot 26): type,
// subtype, length and the variable's name as a string of capacity 255.
struct EXTparamTypeInfo {
  int16_t type;
  int16_t subtype;
  int32_t length;
  uint8_t name[3 + 256];  // a string of capacity 255: capacity, set, length, characters
};

// An address (a bitmap, an object) that travels in a number value: user
// addresses of this machine lie below 2^47, which a double holds exactly.
inline double EXTaddressToNumber(const void* p) { return static_cast<double>(reinterpret_cast<uintptr_t>(p)); }
inline void* EXTnumberToAddress(double n) {
  return n > 0 && n < 281474976710656.0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(n)) : nullptr;
}

// ---------------------------------------------------------------- slot order
// Slot n of a table is its n-th pointer. The order is the interface; a slot
// the program leaves empty is null, and a plug-in that finds it so answers
// as for an operation that is not there.

enum : int {  // HWND
  kHwndDefWindowProc = 0,
  kHwndCreateWindow = 1,
  kHwndDestroyWindow = 2,
  kHwndShowWindow = 4,
  kHwndMoveWindow = 5,
  kHwndIsWindowVisible = 6,
  kHwndGetWindowRect = 20,
  kHwndGetClientRect = 21,
  kHwndGetParent = 25,
  kHwndGetWindowLong = 41,
  kHwndSetWindowLong = 42,
  kHwndBeginPaint = 47,
  kHwndEndPaint = 48,
  kHwndInvalidateRect = 60,
  kHwndGetProcInst = 75,
  kHwndSendMessage = 77,
  kHwndDelay = 80,
  kHwndBringWindowToTop = 3,
  kHwndFloatChildren = 7,
  kHwndSetWindowPos = 8,
  kHwndGetFloat = 10,
  kHwndSetFloat = 11,
  kHwndGetWindowFromPt = 17,
  kHwndMapWindowPoint = 18,
  kHwndMapWindowRect = 19,
  kHwndSetParent = 26,
  kHwndRemoveWindowComponents = 28,
  kHwndNextWindowComponent = 30,
  kHwndSetWindowCursor1 = 31,
  kHwndGetWindowCursor1 = 32,
  kHwndCheckCursor1 = 33,
  kHwndSetCursor1 = 34,
  kHwndGetCursor1 = 35,
  kHwndGetCursorPos = 36,
  kHwndSetCursorPos = 37,
  kHwndClipCursor = 38,
  kHwndMouseLeftButtonDown = 39,
  kHwndMouseRightButtonDown = 40,
  kHwndSetScrollRange = 43,
  kHwndSetScrollPos = 44,
  kHwndGetScrollRange = 45,
  kHwndGetScrollPos = 46,
  kHwndStartDraw = 49,
  kHwndEndDraw = 50,
  kHwndUpdateWindow = 54,
  kHwndUpdateWindowCO = 55,
  kHwndRedrawWindow = 56,
  kHwndRedrawWindowCO = 57,
  kHwndRedrawChildren = 58,
  kHwndInvalidateRgn = 61,
  kHwndScrollWindow = 62,
  kHwndSetRedraw = 63,
  kHwndSetCapture = 64,
  kHwndGetCapture = 65,
  kHwndReleaseCapture = 66,
  kHwndHasCapture = 67,
  kHwndCreateCaret = 68,
  kHwndDestroyCaret1 = 69,
  kHwndDestroyCaret2 = 70,
  kHwndShowCaret = 71,
  kHwndHideCaret = 72,
  kHwndGetCaretPos = 73,
  kHwndSetCaretPos = 74,
  kHwndGetWindow = 79,
  kHwndSetTimerOld = 81,
  kHwndKillTimerOld = 82,
  kHwndGetGrowBoxRect = 85,
  kHwndDragAcceptFiles = 86,
  kHwndDrawThemeBackground = 93,
  kHwndMouseTrackLeftButton = 94,
  kHwndDrawThemeControl = 95,
  kHwndGetThemeControlSize = 96,
  kHwndGetThemeState = 97,
  kHwndSetWindowPosEx = 9,
  kHwndGetBorderSpec = 12,
  kHwndSetBorderSpec = 13,
  kHwndInsetBorderRect = 22,
  kHwndInflateBorderRect = 23,
  kHwndGetMinMaxInfo = 24,
  kHwndAddWindowComponent1 = 27,
  kHwndPaintBorder = 51,
  kHwndSetWindowCursor = 53,
  kHwndAddWindowComponent2 = 84,
  kHwndGetWindowCursor = 87,
  kHwndSetCursor = 88,
  kHwndGetCursor = 89,
  kHwndKillTimer = 91,
  kHwndSetTopLevelParent = 14,
  kHwndGetOS = 52,
  kHwndGetUpdateRgn = 59,
  kHwndSetProcInst = 76,
  kHwndEnumChildWindows = 78,
  kHwndSetTimer = 90,
  kHwndSetCanSetCursorProc = 92,
  kHwndCallProcInst = 98,
};

enum : int {  // GDI
  kGdiGetTempDC = 1,
  kGdiGetStockBrush = 14,
  kGdiFrameRect = 45,
  kGdiFillRect = 47,
  kGdiSetTextColor = 79,
  kGdiDrawText = 121,
  kGdiDeleteHPIXMAP = 126,
  kGdiHPIXMAPfromSharedPicture = 138,
  kGdiPictGetBounds = 155,
  kGdiCreateHPIXMAP = 157,
  kGdiPixmapToColorShared = 168,
  kGdiCreateRoundRectRgn = 61,
  kGdiGetRealColor = 76,
  kGdiGetFontName = 91,
  kGdiCreatePolyRgn = 100,
  kGdiQfnt = 193,
  kGdiSetDrawingMode = 16,
  kGdiCheckPort = 18,
  kGdiExcludeClipRect = 21,
  kGdiUnionClipRect = 22,
  kGdiIntersectClipRect = 23,
  kGdiLineTo = 32,
  kGdiFrameRoundRect = 46,
  kGdiFillRoundRect = 48,
  kGdiInvertRect = 49,
  kGdiHiliteRect = 50,
  kGdiDrawFocusRect = 51,
  kGdiFrameEllipse = 52,
  kGdiFillEllipse = 53,
  kGdiFramePoly = 74,
  kGdiFillPoly = 75,
  kGdiSetBkColor = 77,
  kGdiGetBkColor = 78,
  kGdiGetTextColor = 80,
  kGdiGetPixel = 158,
  kGdiSetPixel = 159,
  kGdiFloodFill = 161,
  kGdiFlushDC = 177,
  // Fonts and text.
  kGdiCreateFont = 4,
  kGdiDeleteFont = 8,
  kGdiSelectFont = 11,
  kGdiFontDecSize = 101,
  kGdiFontIncSize = 102,
  kGdiFontIsTrueType = 107,
  kGdiFontHeight = 109,
  kGdiDcFontIsTrueType = 110,
  kGdiDcFontHeight = 112,
  kGdiDcFontPart = 113,
  kGdiFontPart = 114,
  kGdiCharWidth = 115,
  kGdiTextWidth = 116,
  kGdiPortCharWidth = 119,
  kGdiPortTextWidth = 120,
  kGdiDrawTextAtPen = 122,
  kGdiCreateFont2 = 172,
  kGdiCreateDcFont2 = 173,
  // Regions a plug-in made.
  kGdiRectInRegion = 69,
  kGdiFrameRgn = 70,
  kGdiFillRgn = 71,
  kGdiHiliteRgn = 73,
  kGdiSetPortClipRegion = 176,
  // Bitmaps.
  kGdiCreateBitmap = 125,
  kGdiDeleteBitmap = 126,
  kGdiSelectBitmap = 127,
  kGdiDrawBitmap = 129,
  kGdiCopyBits = 130,
  kGdiDrawHPIXMAP = 137,
  kGdiDeletePixmapObject = 186,
  // Text in a text style record, justified text and text boxes.
  kGdiSpecCharWidth = 117,
  kGdiSpecTextWidth = 118,
  kGdiDrawTextJst = 123,
  kGdiTextBox = 124,
  kGdiThemeText = 178,
  kGdiSpecThemeText = 179,
  kGdiTextWidthJst = 181,
  kGdiHiliteTextStart = 174,
  kGdiHiliteTextEnd = 175,
  kGdiHiliteTextStartEx = 185,
  // Chiselled, masked and highlighted bitmaps, icons and pictures.
  kGdiDrawBitmapChisel = 128,
  kGdiHiliteBitmapOld = 131,
  kGdiMaskFromBitmapOld = 132,
  kGdiDrawIcon = 133,
  kGdiDrawPicture = 134,
  kGdiDrawHPIXMAPchisel = 135,
  kGdiDrawHPIXMAPmask = 136,
  kGdiMaskFromBitmap = 162,
  kGdiHiliteBitmap = 163,
  kGdiMakeMask = 166,
  kGdiBitmapToPIXMAP = 167,
  // Alpha images.
  kGdiBitmapToMonoPIXMAP = 182,
  kGdiAlphaBitmapToPIXMAP = 183,
  kGdiDrawAlphaBitmap = 184,
  kGdiCreateBitmapEx = 187,
  kGdiHasAlphaSupport = 188,
  kGdiIsAlphaImage = 189,
  kGdiAlphaPixmapToBitmap = 190,
  kGdiMakeGrayScale = 191,
  kGdiMakeHilited = 192,
  kGdiBitmapToPIXMAPDepth = 195,
  // Screen contexts, pens and brushes.
  kGdiCreateScreenDC = 2,
  kGdiDeleteScreenDC = 3,
  kGdiCreatePen = 5,
  kGdiCreatePen2 = 6,
  kGdiCreateBrush = 7,
  kGdiDeletePen = 9,
  kGdiDeleteBrush = 10,
  kGdiSelectPen = 12,
  kGdiSelectBrush = 13,
  kGdiGetStockPen = 15,
  kGdiSetOptionClick = 17,
  // Buttons, font names, screens, colours, cursors and flushing.
  kGdiInflateButtonRect = 83,
  kGdiInsetButtonRect = 84,
  kGdiDrawSystemPushButton = 85,
  kGdiDrawSystem3dPushButton = 86,
  kGdiDraw3dPushButton = 87,
  kGdiDrawHeadingButton = 88,
  kGdiDrawComboButton = 89,
  kGdiSetFontName = 90,
  kGdiRestrictScreenRect = 140,
  kGdiGetScreenRestriction = 141,
  kGdiGetScreenRect = 142,
  kGdiPtInScreen = 144,
  kGdiConvToRGB = 147,
  kGdiConvFromRGB = 148,
  kGdiConvToZemraPict = 153,
  kGdiConvToSharedPict = 154,
  kGdiConvToSysPict = 152,
  kGdiBitmapToColorShared = 156,
  kGdiAlignPicture = 169,
  kGdiDeleteCursor = 164,
  kGdiCreateCursor = 165,
  kGdiOffscreenPaintBegin = 170,
  kGdiOffscreenPaintEnd = 171,
  kGdiSetFlush = 180,
  kGdiCgContextFlush = 194,
};

enum : int {  // FVAL
  kFvalConstruct = 0,
  kFvalDestruct = 1,
  kFvalIsEmpty = 2,
  kFvalIsNull = 3,
  kFvalIsList = 4,
  kFvalGetChar1 = 5,
  kFvalGetChar2 = 6,
  kFvalSetChar1 = 7,
  kFvalSetChar2 = 8,
  kFvalIsLongChar = 9,
  kFvalGetNum = 10,
  kFvalSetNum = 11,
  kFvalGetLong = 12,
  kFvalSetLong = 13,
  kFvalGetDate = 14,
  kFvalSetDate = 15,
  kFvalGetBool = 16,
  kFvalSetBool = 17,
  kFvalGetList = 18,
  kFvalSetList = 19,
  kFvalGetBinary = 20,
  kFvalGetBinLen = 21,
  kFvalSetBinary = 22,
  kFvalConv = 23,
  kFvalConcat1 = 24,
  kFvalConcat2 = 25,
  kFvalConcat3 = 26,
  kFvalCompare1 = 28,
  kFvalCompare2 = 29,
  kFvalCompare3 = 30,
  kFvalPos1 = 31,
  kFvalPos2 = 32,
  kFvalPos3 = 33,
  kFvalPos4 = 34,
  kFvalInsertStr = 35,
  kFvalReplaceStr1 = 36,
  kFvalReplaceStr2 = 37,
  kFvalGetType = 38,
  kFvalGetField = 39,
  kFvalGetHandle = 40,
  kFvalSetHandle = 41,
  kFvalGetCrbRef = 42,
  kFvalSetCrbRef = 43,
  kFvalGetField2 = 44,
  kFvalGetChar3 = 45,
  kFvalGetObjInst = 46,
  kFvalSetObjInst = 47,
  kFvalSetCalculation = 48,
  kFvalGetCalculation = 49,
  kFvalEvalCalculation = 50,
  kFvalAssign = 51,
  kFvalSetEmpty = 54,
  kFvalSetNull = 55,
  kFvalGetConstant = 56,
  kFvalGetLong2 = 57,
  kFvalSetConstant1 = 58,
  kFvalSetConstant2 = 59,
  kFvalGetCharLen = 60,
  kFvalGetObjRef = 61,
  kFvalSetObjRef = 62,
  kFvalSetConstant3 = 63,
  kFvalGetBinaryPtr = 64,
};

enum : int {  // QLIST
  kQlistConstruct = 0,
  kQlistDestruct = 1,
  kQlistGetLstPtr = 2,
  kQlistClear = 3,
  kQlistEmpty1 = 4,
  kQlistEmpty2 = 5,
  kQlistGetDiskLen = 6,
  kQlistToDisk = 7,
  kQlistGetCval = 8,
  kQlistGetCvalp = 9,
  kQlistPutCval = 10,
  kQlistGetCtyp = 11,
  kQlistGetCol = 12,
  kQlistInsLine = 13,
  kQlistDelLine = 14,
  kQlistPutLine = 15,
  kQlistClrLine = 16,
  kQlistSetFinalLine = 17,
  kQlistSetCurLine = 18,
  kQlistSetLineMax = 19,
  kQlistSelLine = 21,
  kQlistGetLine1 = 22,
  kQlistGetLine2 = 23,
  kQlistColCnt = 24,
  kQlistLineCnt = 25,
  kQlistLineMax = 26,
  kQlistCurLine = 27,
  kQlistLoadLines = 28,
  kQlistSort = 29,
  kQlistDup = 30,
  kQlistAddColOld = 31,
  kQlistCopyDef = 32,
  kQlistIsRowSelected = 33,
  kQlistAssignNil = 34,
  kQlistAddCol = 35,
  kQlistGetRowCrb = 36,
  kQlistGetCtyp2 = 37,
  kQlistConstruct2 = 38,
  kQlistGetNullInfo = 39,
  kQlistGetTableFlags = 40,
  kQlistDefineFromSQLClass = 41,
  kQlistConvertEncoding = 42,
  kQlistBeginAppend = 43,
  kQlistAppendCell = 44,
  kQlistEndAppend = 45,
  kQlistAppendLines = 46,
  kQlistAppendColumns = 47,
  kQlistBeginAppendCells = 48,
};

enum : int {  // BMP
  kBmpDestruct = 1,
  kBmpGetPicId = 2,
  kBmpGetRect = 3,
  kBmpHasSize = 4,
  kBmpHasMode = 5,
  kBmpGetBMPOld = 6,
  kBmpCopyMask = 7,
  kBmpCopyImage = 8,
  kBmpDrawMask = 9,
  kBmpDraw = 10,
  kBmpTransColor = 11,
  kBmpGetBMP = 12,
  kBmpCopyImage2 = 13,
  kBmpCursConstruct = 14,
  kBmpCursDestruct = 15,
  kBmpCursGetCursor = 16,
  kBmpCursGetCursorId = 17,
};

enum : int {  // ECO
  kEcoExternalsTable = 0,  // data: the old-style externals' jump table
  kEcoCompEvent = 1,
  kEcoAddTraceLine = 2,
  kEcoGetFont = 3,
  kEcoGetAttribute = 4,
  kEcoSetError = 5,
  kEcoUdAttribWindow = 6,
  kEcoHandleAlloc = 7,
  kEcoHandleReAlloc = 8,
  kEcoHandleFree = 9,
  kEcoGetApp = 10,
  kEcoGetDeviceParms = 11,
  kEcoUdAttrib = 12,
  kEcoGetAttribute2 = 13,
  kEcoGetFont2 = 14,
  kEcoNewObjInst = 15,
  kEcoResetObjDetails = 16,
  kEcoDoMethod = 17,
  kEcoListFonts = 18,
  kEcoGetStyle = 19,
  kEcoSetDTformat = 20,
  kEcoClipboardHasFormat = 21,
  kEcoClipboardSetText = 22,
  kEcoClipboardGetText = 23,
  kEcoClipboardSetPicture = 24,
  kEcoClipboardGetPicture = 25,
  kEcoGetParamInfo = 26,
  kEcoInvalBackObj = 28,
  kEcoGetBundleRef = 29,
  kEcoIsTrueRuntime = 30,
  kEcoGetNVObject = 31,
  kEcoMessageBox = 32,
  kEcoConvFromLatin1 = 33,
  kEcoConvToLatin1 = 34,
  kEcoDeleteBuffer1 = 35,
  kEcoDeleteBuffer2 = 36,
  kEcoHFSToPosix = 37,
  kEcoPosixToHFS = 38,
  kEcoReloadLibData = 39,
  kEcoConvKnownBeanhall = 40,
  kEcoCanSendEvent = 41,
  kEcoGetCrbFieldInfo = 42,
  kEcoConstructObject = 43,
  kEcoDestructObject = 44,
};

enum : int {  // CRB
  kCrbCreate = 0,
  kCrbDestroy = 1,
  kCrbDuplicate = 2,
  kCrbFlatten = 3,
  kCrbUnflatten = 4,
  kCrbGetFlatSize = 5,
  kCrbGetIndexCount = 6,
  kCrbGetData = 7,
  kCrbSetData = 8,
  kCrbGetLong = 9,
  kCrbSetLong = 10,
  kCrbGetReal = 11,
  kCrbSetReal = 12,
  kCrbGetDataRef = 13,
  kCrbGetCrbRef = 14,
};

enum : int {  // PRI: jobs, parameter blocks and page setups are the print engine's own records
  kPriConvFromCMorINCH = 2,
  kPriConvToCMorINCH = 5,
  kPriNormPos = 10,
  kPriConvPos = 11,
  kPriOpen = 12,
  kPriClose = 13,
  kPriStartJob = 14,
  kPriEndJob = 15,
  kPriKillJob = 16,
  kPriRedirectJob = 17,
  kPriStartPage = 22,
  kPriEndPage = 23,
  kPriEjectPage = 24,
  kPriGetPageInfo = 25,
  kPriSetPageInfo = 26,
  kPriAddObject = 27,
  kPriCreateSection = 28,
  kPriDeleteSection = 29,
  kPriGetSectionInfo = 30,
  kPriSetSectionInfo = 31,
  kPriGrowSection = 32,
  kPriGetError = 33,
  kPriGetSysError = 34,
  kPriShowError = 35,
  kPriGetErrorText = 36,
  kPriSetError = 37,
  kPriInitDestinationParms = 39,
  kPriValidateDest = 40,
  kPriOpenDevice = 41,
  kPriCloseDevice = 42,
  kPriSendTextToDevice = 43,
  kPriSendDataToDevice = 44,
  kPriFlushDevice = 45,
  kPriIsDeviceOpen = 46,
  kPriGetDeviceName = 47,
  kPriGetDeviceInfo = 48,
  kPriSetDeviceInfo = 49,
  kPriGetDeviceEOLchars = 50,
  kPriGetPageSetup = 51,
  kPriSetPageSetup = 52,
  kPriCopyPageSetup = 53,
  kPriDestroyPageSetup = 54,
  kPriChangeJobPageSetup = 55,
  kPriPageSetupFromCRB = 56,
  kPriPageSetupToCRB = 57,
  kPriSetPageSetupItem1 = 58,
  kPriGetPageSetupItem1 = 59,
  kPriSetPageSetupItem2 = 60,
  kPriGetPageSetupItem2 = 61,
  kPriRegisterOutput = 62,
  kPriUnregisterOutput = 63,
  kPriDefOutputProc = 64,
  kPriGetParmStruct = 83,
  kPriLoadJob1 = 18,
  kPriLoadJob2 = 19,
  kPriSelectProc = 20,
  kPriGetProc = 21,
  kPriOpenDestinationDialog = 38,
  kPriExtended = 66,
  kPriOpenPageSetupDialog = 67,
  kPriOpenChangePrinterDialog = 70,
  kPriOpenJobSetupDialog = 68,
  kPriBuildPrinterList = 69,
  kPriOpenGetFileDialog = 71,
  kPriGetPaperDimensions1 = 73,
  kPriTextWidth = 79,
  kPriTextHeight = 80,
  kPriBrowseOutput = 72,
  kPriGetPaperDimensions2 = 74,
  kPriGetDriverSignature = 75,
  kPriGetFlatDriverInfoSize = 76,
  kPriFlattenDriverInfoOld = 77,
  kPriUnflattenDriverInfoOld = 78,
  kPriFlattenDriverInfo = 81,
  kPriUnflattenDriverInfo = 82,
};

enum : int {  // QFILE
  kFileCreateInst = 0,
  kFileDestroyInst = 1,
  kFileCreate = 2,
  kFileCreateTemp = 3,
  kFileOpen = 4,
  kFileClose = 5,
  kFileDelete = 6,
  kFileSetTypeCreator = 7,
  kFileFullName = 8,
  kFileExists = 9,
  kFileRead1 = 10,
  kFileRead2 = 11,
  kFileWrite = 12,
  kFileGetPosition = 13,
  kFileSetPosition = 14,
  kFileGetLength = 15,
  kFileSetLength = 16,
  kFileSetEmpty = 17,
  kFileGetName = 18,
  kFileNavigate = 19,
  kFileOpenResources = 20,
  kFileGetZemraFolder = 21,
};

enum : int {  // DAM
  kDamPrepareBindVariables = 0,
  kDamFreeBindVariables = 1,
  kDamGetBindVariableValues = 2,
  kDamGetDataTypeText = 3,
  kDamConvCset = 4,
  kDamGetDateString = 5,
  kDamRegisterSession = 6,
  kDamUnregisterSession = 7,
  kDamAllocBindVariables = 8,
  kDamPutBindVariableValues = 9,
  kDamCallBackSQL = 10,
};

// ---------------------------------------------------------------- database access modules

// One bind variable of a statement, handed between the program and a DAM.
// Kinds: 0 a variable read in place, 4 a variable read as a converted copy
// and written back, 2 and others a parameter of the current call by number
// (2 with number 0 is skipped).
#pragma pack(push, 2)
struct DAMsingleBindVariable {
  int32_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
  int32_t position = 0;       // 0-based offset of the variable's marker in the processed text
  void* reference = nullptr;  // kinds 0 and 4: the program's field reference; else a parameter number
  fldval* value = nullptr;    // the current value, or null
  uint8_t owned = 0;          // 1: the record owns the value
  uint8_t kind = 0;
  uint8_t reserved[8] = {};   // the DAM's own
};
struct DAMbindVariables {
  int16_t count = 0;
  DAMsingleBindVariable* records = nullptr;
  uint8_t owned = 0;  // 1: the program allocated the records and frees them
  uint8_t pad[3] = {};
};
#pragma pack(pop)
inline constexpr uint8_t kDamBindIn = 0, kDamBindProcIn = 1, kDamBindProcOut = 2, kDamBindProcInOut = 3,
                         kDamBindOut = 4;
// The parameter number a procedure record carries in its reference word.
inline intptr_t DAMbindParamNumber(const DAMsingleBindVariable& r) { return reinterpret_cast<intptr_t>(r.reference); }

// The SQL calls of the built-in engine that a DAM makes through DAM slot 10
// (the engine's own calls 0 to 17 and these): the host's critical region
// entered and left over a cell, the name of the caller's channel, a parse of
// SQL text into a tree in the program, the text or catalogue node a
// number of the engine stands for, and an execution whose values come from
// a channel's bind descriptor (the old-style modules).
enum : int16_t {
  kDamSqlDispMem = 0, kDamSqlGetTables = 1, kDamSqlGetColumns = 2, kDamSqlStatement = 3, kDamSqlFetchFirst = 4,
  kDamSqlFetchNext = 5, kDamSqlEndStatement = 6, kDamSqlGetErr = 7, kDamSqlSetErr = 8, kDamSqlColCount = 9,
  kDamSqlColInfo = 10, kDamSqlGetKeys = 11, kDamSqlLogon = 13, kDamSqlLogoff = 14, kDamSqlDispParseMem = 17,
  kDamSqlEnterRegion = 18, kDamSqlLeaveRegion = 19, kDamSqlChannelName = 20, kDamSqlParse = 21,
  kDamSqlText = 22, kDamSqlCatNode = 23, kDamSqlStatementDA = 24,
};

// A bind or fetch descriptor: count entries, each naming the words of its
// slot (a length, a value pointer, an indicator and a spare word). Bind
// entries point at the values to bind (column 0); the engine points fetch
// entries (columns 1 to n) at the values of the current row, valid until
// the next fetch.
struct DAMsqlSlot {
  int32_t length = 4;
  fldval* value = nullptr;
  int16_t indicator = 0;
  int32_t spare = 0;
};
struct DAMsqlVar {
  int16_t column = 0;
  int16_t kind = 11;  // the value is given as a value pointer
  int32_t length = 4;
  DAMsqlSlot* slot = nullptr;
};
struct DAMsqlDA {
  int16_t count = 0;
  int32_t one = 1;
  DAMsqlVar* vars = nullptr;
};

#pragma pack(push, 2)
// Call 3: execute a tree (tree and handle are the engine's numbers).
struct DAMstatementInfo {
  uint32_t tree = 0;
  int32_t rows = 0;         // out: rows processed
  uint32_t handle = 0;      // in: the cursor of a positioned update; out: the open result
  DAMsqlDA* binds = nullptr;
  int32_t procResult = 0;   // out
};
// Calls 4 and 5.
struct DAMfetchRecord {
  uint32_t handle = 0;
  uint8_t endOfData = 0;    // out: 1 when no row was left
  uint8_t pad = 0;
  DAMsqlDA* fetch = nullptr;
};
// Call 21: parse text[0, length) into a tree of the program's; the memory
// list is freed with call 17. errorPos: the offset parsing stopped at.
struct DAMparseRecord {
  const uint8_t* text = nullptr;
  int32_t length = 0;
  uint32_t tree = 0;        // out
  void* memory = nullptr;   // out
  int32_t errorPos = -1;    // out
  uint8_t kind = 0;         // out: the statement's kind (first byte of its tree)
  uint8_t forUpdate = 0;    // out: a SELECT ... FOR UPDATE
  char cursor[128] = {};    // out: the cursor a positioned update names
};
// Call 24: call 3 with the values of an SQL channel's bind descriptor
// (sdk/sqlext.h), taken in the order of the text's markers (count bind
// numbers; 0 the descriptor's next variable). The program reads and
// checks the descriptor; the values never become SQL text.
struct S_SQLDA;
struct DAMstatementHostDA {
  DAMstatementInfo info;
  S_SQLDA* binds = nullptr;
  const int16_t* order = nullptr;
  int16_t count = 0;
};
// Calls 22 and 23: what an engine number stands for (null: nothing).
struct DAMsqlLookup {
  uint32_t number = 0;
  const void* data = nullptr;
};
// The engine's own records, the same bytes on both sides: call 7, 9, 10, 1,
// 2 and 11 (catalogue nodes: table 260, column 532, key 262 bytes).
struct DAMsqlErr {
  uint32_t text = 0;
  int16_t code = 0;
};
struct DAMsqlColCount {
  uint32_t handle = 0;
  int16_t count = 0;
};
struct DAMresultCol {
  uint32_t name = 0;
  int32_t type = 0;
  int32_t length = 0;
  int32_t subtype = 0;
  int16_t nulls = 0;
  uint32_t handle = 0;
  uint32_t tree = 0;
};
struct DAMsqlTables {
  uint32_t first = 0;
};
struct DAMsqlColumns {
  char table[256] = {};
  uint32_t first = 0;
};
struct DAMsqlKeys {
  char table[128] = {};
  uint8_t which = 2;
  uint8_t pad = 0;
  uint32_t first = 0;
};
#pragma pack(pop)
static_assert(sizeof(DAMsingleBindVariable) == 24 + 2 * sizeof(void*) && sizeof(DAMresultCol) == 26 &&
              sizeof(DAMsqlColumns) == 260 && sizeof(DAMsqlKeys) == 134);
inline constexpr uint8_t kDamSqlKindSelect = 7, kDamSqlKindPosUpdate = 11;

// ---------------------------------------------------------------- old-style externals

// An old-style external's entry ("main", or "sqlmain" for an old-style DAM):
// the message, the address of the 32-bit value the program keeps for it,
// and the program's jump table (slot 0 holds the slot count).
using EXToldentry = int32_t (*)(int16_t message, int32_t* kept, void* const* table);
// The program enters every external with a fourth argument: the event
// record shown to an event handler (message 1), null otherwise; a handler
// answers non-zero when it took the event. An entry of three arguments
// never reads it.
using EXToldevententry = int32_t (*)(int16_t message, int32_t* kept, void* const* table, const void* event);
inline constexpr const char* kExportOldMain = "main";
inline constexpr const char* kExportOldSqlMain = "sqlmain";
enum : int16_t { kOldLoad = 0, kOldCall = 1, kOldUnload = 2, kOldDesign3 = 3, kOldDesign4 = 4, kOldDesign5 = 5 };
inline constexpr int kOldSlots = 350;
// The slots of the jump table.
enum : int {
  kOldNewCallbacks = 2, kOldGetFldRef = 3, kOldGetFldRef2 = 4, kOldOGetFldVal = 5, kOldGetFldNval = 6,
  kOldSetFldVal = 7, kOldSetFldNval = 8, kOldOGetLstVal = 9, kOldOGetLstNval = 10, kOldOSetLstVal = 11,
  kOldOSetLstNval = 12, kOldTestFlag = 13, kOldDoFileOp = 14, kOldDoPrepare = 15, kOldDoUpdate = 16,
  kOldDoDelete = 17, kOldDoClear = 18, kOldSetMainFile = 19, kOldDefineList = 20, kOldODoListOp = 21,
  kOldPushSequence = 22, kOldShowMessage = 23, kOldShowWorking = 24, kOldIncWorking = 25, kOldCloseWorking = 26,
  kOldDoRedraw = 27, kOldUnloadHandler = 28, kOldTestForCancel = 29, kOldDoSystemTask = 30, kOldWindowAdded = 31,
  kOldGetFldVal = 32, kOldGetLstVal = 33, kOldGetLstNval = 34, kOldSetLstVal = 35, kOldSetLstNval = 36,
  kOldDoListOp = 37, kOldCallSequence = 38, kOldGetFldInfo = 39, kOldWindowObjInfo = 40,
  kOldGetExtensionInfo = 41, kOldGetPackageId = 42, kOldGetDesignPtr = 43, kOldConvHex2Bin = 44,
  kOldGetFuncParm = 45, kOldGetListDefinitionCB = 46, kOldEvalCalcString = 47, kOldMoreListOps = 48,
  kOldGetFormatFromObjectPtr = 49, kOldPurgeFldRef = 50, kOldGetNamedVal = 51, kOldGetNamedNVal = 52,
  kOldSetNamedVal = 53, kOldSetNamedNVal = 54, kOldIsNull = 55, kOldSetNull = 56, kOldGetFldInfo2 = 57, kOldGetExtKey = 58,
  kOldMapData = 59, kOldDoNothing = 60, kOldZemraHelp = 61, kOldIsLstFldNull = 62, kOldGetListDefInfo = 63,
  kOldDoScript = 64, kOldAppendFldVal = 65, kOldExtractFldVal = 66, kOldGetBundleRef = 67,
};
// The special reference numbers of the current call.
enum : int16_t { kOldRefCommandField = 200, kOldRefEntry = 201, kOldRefResult = 202, kOldRefCount = 210,
                 kOldRefFirstParam = 211, kOldRefLastParam = 255 };
namespace oldslot {
using NewCallbacks = intptr_t (*)(void*, int16_t, void* const*);
using GetFldRef = int16_t (*)(uint8_t*, void* const*);
using GetFldVal = int32_t (*)(int16_t, int16_t, int32_t, uint8_t*, void* const*);
using SetFldVal = void (*)(int16_t, int16_t, uint8_t*, void* const*);
using TestFlag = uint8_t (*)(void* const*);
using GetPackageId = int16_t (*)(void* const*);
using ConvHex2Bin = int16_t (*)(uint8_t*, uint8_t*, void* const*);
using GetFuncParm = int32_t (*)(int16_t, int16_t, int32_t, uint8_t*, void* const*);
using PurgeFldRef = void (*)(int16_t, void* const*);
using IsNull = uint8_t (*)(int16_t, void* const*);
using SetNull = void (*)(int16_t, void* const*);
using UnloadHandler = void (*)(void* const*);
using DoNothing = void (*)(void* const*);
using AppendFldVal = void (*)(int16_t, int16_t, uint8_t*, void* const*);
using ExtractFldVal = void (*)(void*, void* const*);
using GetLstVal = void (*)(int16_t, int32_t, int16_t, int16_t, int32_t, uint8_t*, void* const*);
using SetLstVal = void (*)(int16_t, int32_t, int16_t, int16_t, uint8_t*, void* const*);
using OGetLstVal = void (*)(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t*, void* const*);
using OSetLstVal = void (*)(int16_t, int16_t, int16_t, int16_t, uint8_t*, void* const*);
using DoListOp = uint8_t (*)(int16_t, int16_t, int32_t, void* const*);
using ODoListOp = uint8_t (*)(int16_t, int16_t, int16_t, void* const*);
using GetListDefinitionCB = void (*)(int16_t, int16_t, uint8_t*, void* const*);
using GetListDefInfo = int16_t (*)(int16_t, void*, void* const*);
using MoreListOps = int16_t (*)(int16_t, void*, void* const*);
using IsLstFldNull = uint8_t (*)(int16_t, int16_t, int32_t, void* const*);
using GetNamedVal = void (*)(int16_t, uint8_t*, int16_t, int32_t, uint8_t*, void* const*);
using DefineList = void (*)(int16_t, uint8_t*, void* const*);
using ShowMessage = uint8_t (*)(int16_t, uint8_t, uint8_t, uint8_t, uint8_t*, void* const*);
using DoPrepare = uint8_t (*)(int16_t, void* const*);
using DoFileOp = uint8_t (*)(int16_t, int16_t, uint8_t, uint8_t, void* const*);
using ShowWorking = void (*)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*, void* const*);
using PushSequence = void (*)(uint8_t*, void* const*);
using SetNamedVal = void (*)(int16_t, uint8_t*, int16_t, uint8_t*, void* const*);
}  // namespace oldslot

// List statistics an external asks for (MoreListOps): in, the column's
// reference (0 none); out, the counts and, with a column, its figures.
#pragma pack(push, 2)
struct EXTlistInfo {
  int16_t column = 0;
  int32_t reserved = 0;
  int32_t lineCount = 0;
  int32_t currentLine = 0;
  int16_t columnNumber = 0;
  double smallest = 0, largest = 0, average = 0, total = 0;
};
#pragma pack(pop)
static_assert(sizeof(EXTlistInfo) == 48);
// The request of GetListDefInfo: the names of a list's columns as one text
// joined by "," (at most mostNames names, 0: all when references are not
// wanted; a name only while the text's total fits the capacity, the text
// buffer holding capacity characters and a NUL), and the reference
// numbers of the columns' names in the calling method (refs: one entry a
// column and a 0 that ends them). Out: the total length of the names and
// commas counted, plus 4, and the column count.
#pragma pack(push, 2)
struct EXT_ListDefRequest {
  uint8_t reserved = 0;
  uint8_t wantText = 0;
  uint8_t fullNames = 0;
  uint8_t wantRefs = 0;
  int16_t capacity = 0;
  int16_t mostNames = 0;
  int16_t lengthPlus4 = 0;  // out
  int16_t columns = 0;      // out
  uint8_t* text = nullptr;
  int16_t* refs = nullptr;
};
#pragma pack(pop)
// The information record of GetFldInfo, WindowObjInfo and GetExtensionInfo.
#pragma pack(push, 2)
struct EXTpbrec {
  uint8_t name[256] = {};  // length byte and characters
  int16_t reference = 0;
  int16_t type = -1;
  int16_t length = -1;
  int16_t operation = 0;
  int16_t placement[4] = {};
  int32_t value = 0;
  int16_t font = 0;
  int16_t fontSize = 0;
  uint8_t reserved1[8] = {};
  uint8_t cleared[8] = {};
  uint8_t reserved2[8] = {};
  int32_t window = 0;
  int16_t success = 0;
};
// The object record the program hands an external: callbacks read only
// its class's format name (length byte and characters).
struct xobjRec {
  uint8_t formatName[256] = {};
};
// The record of GetFldInfo2 (version -1 asks the version).
struct EXTfldInfoRec {
  int16_t version = 1;
  int16_t reference = 0;
  uint8_t name[256] = {};
  int16_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
};
#pragma pack(pop)
namespace oldslot {
using EvalCalcString = uint8_t (*)(uint8_t*, int16_t, void* const*);
using GetExtensionInfo = int32_t (*)(void*, void* const*);
using GetFldInfo2 = int16_t (*)(void*, void* const*);
using GetFldInfo = void (*)(void*, void* const*);
using IncWorking = void (*)(int16_t, void* const*);
using CallSequence = void (*)(uint8_t*, int16_t, void* const*);
using DoScript = int32_t (*)(uint8_t*, uint8_t*, void*, int32_t, void* const*);
using GetFormatFromObjectPtr = uint8_t (*)(void*, uint8_t*, void* const*);
using MapData = int16_t (*)(uint8_t*, int32_t, int16_t, void* const*);
}  // namespace oldslot
// List operations of DoListOp.
enum : int16_t { kOldListClear = 0, kOldListAdd = 1, kOldListInsert = 2, kOldListDelete = 3, kOldListClearLine = 4,
                 kOldListReplace = 5, kOldListFinal = 6, kOldListIsList = 7 };

enum : int {  // JPI
  kJpiGetCurrentJavaSession = 0,
  kJpiIsJCoreLoaded = 1,
  kJpiStartJVM = 2,
  kJpiCreateJavaSession = 4,
  kJpiCreateJavaObject = 5,
  kJpiCreateJavaClass = 6,
  kJpiConstructJavaObject1 = 7,
  kJpiConstructJavaObject2 = 8,
  kJpiCallJavaMethod1 = 9,
  kJpiCallJavaMethod2 = 10,
  kJpiCallJavaMethod3 = 11,
  kJpiCallJavaMethod4 = 12,
  kJpiGetObjectValue = 13,
  kJpiDisposeJavaObject = 14,
  kJpiDisposeJavaClass = 15,
  kJpiDisposeJavaSession = 16,
  kJpiGetLastError = 17,
  kJpiGetLastErrorText = 18,
  kJpiGetLastJVMErrorText = 19,
  kJpiIsJVMrunning = 20,
  kJpiSetPackagePath = 21,
  kJpiSetClassPath = 22,
  kJpiSetJVMPath = 23,
  kJpiGetJavaEnvironment = 25,
  kJpiCreateObjectsFromArray = 26,
  kJpiIsPrimitive = 27,
  kJpiIsArray = 28,
  kJpiGetClassName = 29,
  kJpiCallStaticJavaMethod = 30,
  kJpiSetJVMOptions = 31,
  kJpiCallKeep = 32,
};

// ---------------------------------------------------------------- slot types
// The type of every slot either side uses. The program fills a slot through
// the type, so that a function of another signature does not compile; a
// plug-in calls the slot through the same type.

// Output devices of plug-ins. A device procedure is called with the job
// (null outside one), the program's device object, the plug-in's instance
// data for that object, the message and its three values; it answers a
// print error code (0 for success). Codes of the plug-in's own carry
// kPriDevOwnCode1 or kPriDevOwnCode2 and keep the code in the low 16 bits.
using PriDeviceProc = uint32_t (*)(void* job, void* device, uintptr_t instance, uint32_t message, uintptr_t p1,
                                   uintptr_t p2, uintptr_t p3);

inline constexpr uint32_t kPriDevOwnCode1 = 0x10000000;
inline constexpr uint32_t kPriDevOwnCode2 = 0x20000000;
// The kinds of inner device a plug-in's device may have: none that draws,
// a drawing one, a text one whose pages reach the plug-in as text, or a
// built-in device (kPriKindBuiltin + its number).
enum : int32_t {
  kPriKindPlain = 100,
  kPriKindDrawing = 101,
  kPriKindTextPages = 102,
  kPriKindBuiltin = 102,
  kPriKindLast = 111,
};
// The messages a device procedure gets (and two it sends to the program).
enum : uint32_t {
  kPriDevConstruct = 0x8001,     // p1: address of the instance data
  kPriDevDestruct = 0x8002,      // p1: address of the instance data
  kPriDevOpen = 0x8003,          // p1: destination
  kPriDevClose = 0x8004,
  kPriDevOpenDevice = 0x8005,    // p1: destination
  kPriDevCloseDevice = 0x8006,
  kPriDevSendText = 0x8007,      // text, length, end of line * 65536 + form feed
  kPriDevSendData = 0x8008,      // data, length
  kPriDevFlush = 0x8009,
  kPriDevIsOpen = 0x800A,        // p1: address of a byte preset to 0
  kPriDevGetParm = 0x800B,       // number, value, a second value (or null)
  kPriDevSetParm = 0x800C,       // number, value
  kPriDevValidate = 0x800D,      // p1: destination
  kPriDevLoadParms = 0x800E,     // p1: the list of stored parameters
  kPriDevSaveParms = 0x800F,     // p1: the same list
  kPriDevAddPage = 0x8010,       // p1: page
  kPriDevDrawPage = 0x8011,      // p1: page
  kPriDevDrawObject = 0x8012,    // object, clip rectangle
  kPriDevAdjustPos = 0x8013,     // page record, position, clip rectangle
  kPriDevTextPage = 0x8014,      // the device's page record, the page as a text value
  kPriDevParmPane = 0x8015,      // p1: value to receive "resource:bundle"
  kPriDevOptionsPane = 0x8016,   // the same for the option pane
  kPriDevPanes = 0x8017,         // addresses of the two pane numbers
  kPriDevBrowse = 0x8018,        // destination, prompt, default name
  kPriDevFieldEvent4 = 0x8019,   // field number, its data
  kPriDevFieldEvent5 = 0x801A,
  kPriDevFieldEvent6 = 0x801B,
  kPriDevSetDialogField = 0x801C,  // sent to the program: field number, value
  kPriDevErrorText = 0x801D,     // the code (low 16 bits), text to fill
  kPriDevGetEOL = 0x801E,        // p1: text to fill
  kPriDevJobSetup = 0x801F,      // job, its page setup, address of the confirmed byte
  kPriDevSetContext = 0x8021,    // sent to the program: a drawing context
};

namespace extslot {

// HWND
using DefWindowProc = intptr_t (*)(HWNDstruct*, uint32_t, uintptr_t, intptr_t, EXTCompInfo*);
using DestroyWindow = void (*)(HWNDstruct*);
using ShowWindow = uint8_t (*)(HWNDstruct*, uint32_t);
using MoveWindow = void (*)(HWNDstruct*, int32_t, int32_t, int32_t, int32_t, uint8_t);
using IsWindowVisible = uint8_t (*)(HWNDstruct*);
using GetWindowRect = void (*)(HWNDstruct*, qrect*);
using GetParent = HWNDstruct* (*)(HWNDstruct*);
using GetWindowLong = intptr_t (*)(HWNDstruct*, int32_t);
using SetWindowLong = intptr_t (*)(HWNDstruct*, int32_t, intptr_t);
using InvalidateRect = void (*)(HWNDstruct*, qrect*);
using BeginPaint = void* (*)(HWNDstruct*, EXTpaintStruct*);
using EndPaint = void (*)(HWNDstruct*, EXTpaintStruct*);
using SendMessage = intptr_t (*)(HWNDstruct*, uint32_t, uintptr_t, intptr_t);
using Delay = void (*)(int32_t);
// Procedures a plug-in hands the window table: taken only from the code of
// its loaded bundle, and never called after the bundle is let go of.
using TimerProc = void (*)(HWNDstruct*, unsigned, unsigned, unsigned long);     // window, message, id, time
using EachChildProc = uint8_t (*)(HWNDstruct*, unsigned long);                 // 0 stops the walk
using CanSetCursorProc = uint8_t (*)();
using SetTopLevelParent = void (*)(HWNDstruct*, void*);                        // a live platform window or none
using GetOS = int32_t (*)(HWNDstruct*, int32_t, intptr_t);                     // question, the record to fill
using GetUpdateRgn = void (*)(HWNDstruct*, EXTregion*);
using EnumChildWindows = uint8_t (*)(HWNDstruct*, EachChildProc, uintptr_t);
using SetTimer = uint32_t (*)(HWNDstruct*, uint32_t, uint32_t, TimerProc);      // the timer's id, 0 for none
using KillTimer = uint8_t (*)(HWNDstruct*, uint32_t);
using SetCanSetCursorProc = CanSetCursorProc (*)(CanSetCursorProc);            // the procedure before
// A message to a window procedure object of the program's that a plug-in
// holds (one it displaced): procedure, window, message, wParam, lParam,
// extra; the procedure's answer.
using CallProcInst = uint32_t (*)(void*, HWNDstruct*, uint32_t, uintptr_t, uintptr_t, uintptr_t);

// GDI
using GetTempDC = HDCstruct* (*)();
using DcRect = void (*)(HDCstruct*, qrect*);
using DcRoundRect = void (*)(HDCstruct*, qrect*, int32_t, int32_t);
using DcFillRoundRect = void (*)(HDCstruct*, qrect*, int32_t, int32_t, HBRUSHstruct*);
using DcFillShape = void (*)(HDCstruct*, qrect*, HBRUSHstruct*);
using DcPoint = void (*)(HDCstruct*, int32_t, int32_t);
using DcPoly = void (*)(HDCstruct*, qpoint*, int16_t);
using DcColour = void (*)(HDCstruct*, uint32_t);
using DcGetColour = uint32_t (*)(HDCstruct*);
using DcGetPixel = uint32_t (*)(HDCstruct*, int32_t, int32_t);
using DcSetPixel = void (*)(HDCstruct*, int32_t, int32_t, uint32_t);
using DcMode = int32_t (*)(HDCstruct*, int32_t);
using DcOnly = void (*)(HDCstruct*);
using GetStockBrush = HBRUSHstruct* (*)(int32_t);
using FrameRect = void (*)(HDCstruct*, qrect*);
using FillRect = void (*)(HDCstruct*, qrect*, HBRUSHstruct*);
using SetTextColor = void (*)(HDCstruct*, uint32_t);
using DrawText = void (*)(HDCstruct*, int32_t, int32_t, uint8_t*, int16_t, int32_t);
using DeleteHPIXMAP = void (*)(HPIXMAPstruct*);
using HPIXMAPfromSharedPicture = HPIXMAPstruct* (*)(uint8_t*, int32_t);
using PictGetBounds = void (*)(fldval*, qrect*);
using CreateHPIXMAP = HPIXMAPstruct* (*)(int32_t, int32_t, int32_t);
using PixmapToColorShared = uint8_t (*)(HPIXMAPstruct*, fldval*, uint8_t);
using GetRealColor = uint32_t (*)(uint32_t);
using GetFontName = void (*)(qfnt*, uint8_t*, int16_t);
using Qfnt = void (*)(qfnt*, int16_t, int16_t, int16_t, uint8_t);
using CreateFont = HFONTstruct* (*)(qfnt*, uint8_t);
using CreateFontMode = HFONTstruct* (*)(qfnt*, uint8_t, int32_t);
using CreateDcFont = HFONTstruct* (*)(qfnt*, uint8_t, HDCstruct*, int32_t);
using DeleteFont = void (*)(HFONTstruct*);
using SelectFont = HFONTstruct* (*)(HDCstruct*, HFONTstruct*);
using FontStep = uint8_t (*)(qfnt*);
using FontTrueType = uint8_t (*)(qfnt*, uint8_t);
using DcTrueType = uint8_t (*)(HDCstruct*, uint8_t);
using FontHeight = int32_t (*)(qfnt*);
using DcFontHeight = int32_t (*)(HDCstruct*, int16_t);
using DcFontPart = int32_t (*)(HDCstruct*, int32_t);
using FontPart = int32_t (*)(qfnt*, uint8_t, int32_t);
using DcCharWidth = int32_t (*)(HDCstruct*, uint8_t);
using DcTextWidth = int32_t (*)(HDCstruct*, uint8_t*, int16_t);
using PortCharWidth = int32_t (*)(uint8_t);
using PortTextWidth = int32_t (*)(uint8_t*, int16_t);
using DcTextAtPen = void (*)(HDCstruct*, uint8_t*, int16_t);
using RectInRegion = uint8_t (*)(EXTregion*, qrect*);
using DcRegionBrush = void (*)(HDCstruct*, EXTregion*, HBRUSHstruct*);
using DcRegion = void (*)(HDCstruct*, EXTregion*);
using CreateBitmap = HPIXMAPstruct* (*)(int32_t, int32_t, uint8_t, HDCstruct*);
using DeleteBitmap = void (*)(HPIXMAPstruct*);
using SelectBitmap = HPIXMAPstruct* (*)(HDCstruct*, HPIXMAPstruct*);
using DrawBitmap = int32_t (*)(HDCstruct*, HPIXMAPstruct*, HPIXMAPstruct*, qrect*, qrect*, uint8_t);
using CopyBits = void (*)(HDCstruct*, HDCstruct*, qrect*, qrect*, uint8_t);
using DrawPixmap = int32_t (*)(HDCstruct*, HPIXMAPstruct*, qrect*, qrect*, uint8_t);
using SpecCharWidth = int32_t (*)(uint8_t, GDItextSpecStruct*);
using SpecTextWidth = int32_t (*)(uint8_t*, int16_t, GDItextSpecStruct*);
using TextRequest = int32_t (*)(GDIdrawTextStruct*);
using TextBox = int16_t (*)(HDCstruct*, qrect*, uint8_t*, int16_t*, int16_t, int32_t, uint8_t);
using ThemeText = int32_t (*)(HDCstruct*, uint8_t*, int16_t, int32_t);
using SpecThemeText = int32_t (*)(GDItextSpecStruct*, uint8_t*, int16_t, int32_t);
using HiliteTextStart = void (*)(HDCstruct*, qrect*, uint32_t);
using HiliteTextStartEx = void (*)(HDCstruct*, qrect*, uint32_t, uint32_t);  // the last colour is not used
using DrawBitmapChisel = void (*)(HDCstruct*, HPIXMAPstruct*, qrect*, qrect*, uint8_t);
using HiliteBitmapOld = void (*)(HDCstruct*, HPIXMAPstruct*, qrect*, qrect*, uint32_t);
using HiliteBitmap = void (*)(HDCstruct*, HPIXMAPstruct*, qrect*, qrect*, uint32_t, uint8_t);
using MaskFromBitmapOld = HPIXMAPstruct* (*)(HDCstruct*, int32_t, int32_t);
using MaskFromBitmap = HPIXMAPstruct* (*)(HDCstruct*, int32_t, int32_t, uint32_t);
using MakeMask = void (*)(HDCstruct*, qrect*, HPIXMAPstruct*, qrect*, uint32_t);
using DrawIcon = uint8_t (*)(HDCstruct*, int16_t, qrect*, uint8_t, uint8_t);
using DrawPicture = void (*)(HDCstruct*, void*, int32_t, int32_t, qrect*, uint8_t, uint8_t);
using DrawPixmapKeyed = void (*)(HDCstruct*, HPIXMAPstruct*, qrect*, uint32_t);
using PixmapConvert = HPIXMAPstruct* (*)(HPIXMAPstruct*);
using PixmapConvertDepth = HPIXMAPstruct* (*)(HPIXMAPstruct*, uint32_t);
using DrawAlphaBitmap = int32_t (*)(HDCstruct*, HPIXMAPstruct*, qrect*, qrect*, uint8_t);
using CreateBitmapEx = HPIXMAPstruct* (*)(int32_t, int32_t, uint8_t, HDCstruct*);
using HasAlphaSupport = uint8_t (*)();
using IsAlphaImage = uint8_t (*)(void*, int32_t);
using MakeHilited = HPIXMAPstruct* (*)(HPIXMAPstruct*, uint8_t, uint32_t);

// FVAL
using FvalConstruct = fldval* (*)();
using FvalDestruct = void (*)(fldval*);
using FvalTest = uint8_t (*)(fldval*);
using FvalGetChar1 = uint8_t (*)(fldval*, strxxx&, uint8_t);
using FvalGetChar2 = void (*)(fldval*, int32_t, uint8_t*, int32_t&, uint8_t);
using FvalSetChar1 = void (*)(fldval*, const strxxx&, int16_t);
using FvalSetChar2 = void (*)(fldval*, uint8_t*, int32_t);
using FvalGetNum = void (*)(fldval*, double*, int16_t*, uint8_t*);
using FvalSetNum = void (*)(fldval*, double*, int16_t);
using FvalGetLong = int32_t (*)(fldval*);
using FvalSetLong = void (*)(fldval*, int32_t);
using FvalGetDate = void (*)(fldval*, datestamptype&, int16_t, uint8_t*);
using FvalSetDate = void (*)(fldval*, const datestamptype&, int16_t);
using FvalGetBool = int16_t (*)(fldval*, uint8_t*);
using FvalSetBool = void (*)(fldval*, int16_t, int16_t);
using FvalGetList = lsttype* (*)(fldval*, uint8_t, uint8_t, uint8_t);
using FvalSetList = void (*)(fldval*, lsttype*, uint8_t, uint8_t);
using FvalGetBinary = void (*)(fldval*, int32_t, uint8_t*, int32_t&);
using FvalGetBinLen = int32_t (*)(fldval*);
using FvalGetBinaryPtr = const uint8_t* (*)(fldval*, int32_t&);
using FvalSetBinary = void (*)(fldval*, int32_t, uint8_t*, int32_t, int16_t);
using FvalConv = uint8_t (*)(fldval*, int32_t, int16_t);
using FvalConcat1 = void (*)(fldval*, uint8_t*, int32_t);
using FvalConcat2 = void (*)(fldval*, fldval&);
using FvalConcat3 = void (*)(fldval*, const strxxx&);
using FvalCompare1 = int16_t (*)(fldval*, fldval&);
using FvalCompare2 = int16_t (*)(fldval*, fldval&, uint8_t);
using FvalCompare3 = int16_t (*)(fldval*, const strxxx&, uint8_t);
using FvalPos1 = int32_t (*)(fldval*, fldval&);
using FvalPos2 = int32_t (*)(fldval*, uint8_t*, int32_t);
using FvalPos3 = int32_t (*)(fldval*, uint8_t);
using FvalPos4 = int32_t (*)(fldval*, const strxxx&);
using FvalInsertStr = void (*)(fldval*, int32_t, const strxxx&);
using FvalReplaceStr1 = uint8_t (*)(fldval*, strxxx&, const strxxx&, uint8_t);
using FvalReplaceStr2 = void (*)(fldval*, fldval*, fldval*, uint8_t);
using FvalGetType = void (*)(fldval*, int32_t&, int16_t*);
using FvalGetField = fldval* (*)(HWNDstruct*, strxxx&, uint8_t);
using FvalGetHandle = qHandleInfo** (*)(fldval*, uint8_t);
using FvalSetHandle = void (*)(fldval*, int32_t, qHandleInfo**, uint8_t, int16_t);
using FvalGetCrbRef = crbtype* (*)(fldval*, uint8_t);
using FvalSetCrbRef = void (*)(fldval*, crbtype*, uint8_t);
using FvalGetField2 = fldval* (*)(const locptype*, strxxx&, uint8_t);
using FvalGetChar3 = strxxx* (*)(fldval*, uint8_t);
using FvalGetObjInst = objectinst* (*)(fldval*, uint8_t);
using FvalSetObjInst = void (*)(fldval*, objectinst*, uint8_t);
using FvalSetCalculation = int32_t (*)(fldval*, const locptype*, int16_t, uint8_t*, int32_t, int32_t*, int32_t*);
using FvalGetCalculation = void (*)(fldval*, int16_t&, const locptype*, fldval*);
using FvalEvalCalculation = fldval* (*)(fldval*, const locptype*, uint8_t, qlist*);
using FvalAssign = void (*)(fldval*, fldval*);
using FvalSetEmpty = void (*)(fldval*, int32_t, int16_t);
using FvalGetConstant = int16_t (*)(fldval*, int16_t, int16_t, uint8_t*);
using FvalGetLong2 = int32_t (*)(fldval*, int16_t, int16_t, uint8_t*);
using FvalSetConstant1 = void (*)(fldval*, int16_t);
using FvalSetConstant2 = void (*)(fldval*, int16_t, int16_t, int32_t);
using FvalGetCharLen = int32_t (*)(fldval*);
using FvalGetObjRef = objectinst* (*)(fldval*);
using FvalSetObjRef = void (*)(fldval*, objectinst*);
using FvalSetConstant3 = uint8_t (*)(fldval*, strxxx&);

// QLIST
using QlistConstruct = qlist* (*)(lsttype*);
using QlistDestruct = void (*)(qlist*);
using QlistGetLstPtr = lsttype* (*)(qlist*);
using QlistClear = int16_t (*)(qlist*, int32_t);
using QlistEmpty1 = int16_t (*)(qlist*);
using QlistEmpty2 = int16_t (*)(qlist*, int32_t);
using QlistGetDiskLen = int32_t (*)(qlist*);
using QlistToDisk = void (*)(qlist*, uint8_t*);
using QlistGetCval = void (*)(qlist*, int32_t, int16_t, int32_t, int16_t, fldval&);
using QlistGetCvalp = uint8_t (*)(qlist*, int32_t, int16_t, fldval*&, uint8_t);
using QlistPutCval = void (*)(qlist*, int32_t, int16_t, fldval&);
using QlistGetCtyp = void (*)(qlist*, int16_t, int32_t&, int16_t&);
using QlistGetCol = uint8_t (*)(qlist*, int16_t, uint8_t, strxxx&);
using QlistInsLine = int32_t (*)(qlist*, int32_t, strxxx*, int32_t);
using QlistLineOp = int16_t (*)(qlist*, int32_t);
using QlistPutLine = int32_t (*)(qlist*, int32_t, strxxx*, int32_t);
using QlistSelLine = int16_t (*)(qlist*, int32_t, uint8_t, uint8_t);
using QlistGetLine1 = void (*)(qlist*, int32_t, strxxx*);
using QlistGetLine2 = void (*)(qlist*, int32_t, int32_t&);
using QlistColCnt = int16_t (*)(qlist*);
using QlistCount = int32_t (*)(qlist*);
using QlistLoadLines = int16_t (*)(qlist*, uint8_t*);
using QlistSort = uint8_t (*)(qlist*, EXTsortStruct*);
using QlistDup = uint8_t (*)(qlist*, qlist&);
using QlistCopyDef = uint8_t (*)(qlist*, qlist*, uint8_t);
using QlistIsRowSelected = uint8_t (*)(qlist*, int32_t, uint8_t);
using QlistAssignNil = void (*)(qlist*);
using QlistAddCol = int16_t (*)(qlist*, int16_t, int32_t, int16_t, int32_t, strxxx*, strxxx*);
using QlistGetRowCrb = crbtype* (*)(qlist*, int32_t, uint8_t);
using QlistGetCtyp2 = void (*)(qlist*, int16_t, int32_t&, int16_t&, int32_t&);
using QlistConstruct2 = qlist* (*)(uint8_t*, int32_t, int16_t*);
using QlistGetNullInfo = uint8_t (*)(qlist*, int16_t);
using QlistGetTableFlags = int32_t (*)(qlist*, int16_t);
using QlistDefineFromSQLClass = uint8_t (*)(qlist*, strxxx&, strxxx&);
using QlistConvertEncoding = uint8_t (*)(qlist*, uint8_t, uint8_t);
using QlistBeginAppend = int16_t (*)(qlist*);
using QlistAppendCell = fldval* (*)(qlist*, int16_t);
using QlistEndAppend = int32_t (*)(qlist*);
using QlistAppendLines = int32_t (*)(qlist*, fldval* const*, int16_t, int32_t);
using QlistAppendColumns = int32_t (*)(qlist*, const struct EXTlistColumn*, int16_t, int32_t);
using QlistBeginAppendCells = int16_t (*)(qlist*, fldval**, int16_t);

// BMP
using BmpDestruct = void (*)(BMPref*);
using BmpGetPicId = int32_t (*)(BMPref*);
using BmpGetRect = void (*)(BMPref*, qrect*, int32_t);
using BmpHasSize = uint8_t (*)(BMPref*, int32_t);
using BmpHasMode = uint8_t (*)(BMPref*, int32_t);
using BmpCopy = void* (*)(BMPref*, int32_t);
using BmpDrawMask = void (*)(BMPref*, HDCstruct*, qrect*, int32_t, int32_t, int32_t, int32_t, uint8_t);
using BmpDraw = void (*)(BMPref*, HDCstruct*, qrect*, int32_t, int32_t, uint8_t, int32_t, int32_t, uint32_t,
                         uint8_t);
using BmpTransColor = uint32_t (*)(BMPref*);
using BmpGetBMP = BMPref* (*)(int32_t, int32_t, HWNDstruct*);
using BmpGetBMPOld = BMPref* (*)(int32_t);
using BmpCopyImage2 = void* (*)(BMPref*, int32_t, uint32_t);
using BmpCursConstruct = CURref* (*)(int32_t, int32_t, HWNDstruct*);
using BmpCursDestruct = void (*)(CURref*);
using BmpCursGetCursor = void* (*)(CURref*);
using BmpCursGetCursorId = int32_t (*)(CURref*);

// ECO
using EcoCompEvent = uint8_t (*)(HWNDstruct*, EXTCompInfo*, int32_t, uint8_t);
using EcoAddTraceLine = void (*)(strxxx*);
using EcoGetFont = void (*)(HWNDstruct*, qfnt*, int16_t, int16_t);
using EcoSetError = void (*)(int32_t, strxxx*);
using EcoHandleAlloc = qHandleInfo** (*)(int32_t, uint8_t);
using EcoHandleReAlloc = uint8_t (*)(qHandleInfo**&, int32_t);
using EcoHandleFree = void (*)(qHandleInfo**);
using EcoGetApp = tqappfile* (*)(const locptype*);
using EcoGetDeviceParms = void* (*)(const locptype*);
using EcoUdAttrib = uint8_t (*)(HWNDstruct*, const locptype*, int16_t, int16_t, int16_t, fldval&);
using EcoGetFont2 = void (*)(tqappfile*, uint8_t, qfnt*, int16_t, int16_t);
using EcoGetStyle = uint8_t (*)(tqappfile*, uint8_t*, int16_t, GDItextSpecStruct*);
using EcoNewObjInst = objectinst* (*)(tqappfile*, void*, int16_t);
using EcoResetObjDetails = uint8_t (*)(objectinst*, fldval*, fldval*);
using EcoDoMethod = int16_t (*)(objectinst*, strxxx*, EXTCompInfo*, uint8_t);
using EcoListFonts = void (*)(lsttype*, uint8_t);
using EcoClipboardHasFormat = uint8_t (*)(int16_t);
using EcoClipboardSet = uint8_t (*)(qHandleInfo**);
using EcoClipboardGet = uint8_t (*)(qHandleInfo**&);
using EcoGetParamInfo = uint8_t (*)(tag_EXTParamInfo*, EXTparamTypeInfo&);
using EcoInvalBackObj = void (*)();
using EcoSetDTformat = void (*)(strxxx&, int16_t);
using EcoGetBundleRef = void* (*)(int32_t);
using EcoIsTrueRuntime = uint8_t (*)();
using EcoGetNVObject = objectinst* (*)(objectinst*);
using EcoMessageBox = uint8_t (*)(uint32_t, uint8_t, strxxx&);
using EcoNothing = void (*)();
using EcoHFSToPosix = void (*)(strxxx&, strxxx&);
using EcoPosixToHFS = void (*)(uint8_t*, uint32_t, strxxx&);
using EcoReloadLibData = uint8_t (*)(strxxx&);
using EcoConvKnownBeanhall = uint8_t (*)(tqappfile*, int32_t&);
using EcoCanSendEvent = uint8_t (*)(HWNDstruct*, int32_t);
using EcoGetCrbFieldInfo = uint8_t (*)(strxxx&, const locptype*, crbFieldInfo&);
using EcoConstructObject = HWNDstruct* (*)(HWNDstruct*, HWNDstruct*, const qrect*, const ECOobjProp*);
using EcoDestructObject = void (*)(HWNDstruct*);

// CRB
using CrbCreate = crbtype* (*)();
using CrbDestroy = void (*)(crbtype*);
using CrbDuplicate = crbtype* (*)(crbtype*);
using CrbFlatten = int32_t (*)(crbtype*, uint8_t*, int32_t);
using CrbUnflatten = uint8_t (*)(crbtype*, uint8_t*, int32_t);
using CrbGetFlatSize = int32_t (*)(crbtype*);
using CrbGetIndexCount = int16_t (*)(crbtype*);
using CrbGetData = void (*)(crbtype*, int16_t, int32_t, int16_t, fldval*);
using CrbSetData = void (*)(crbtype*, int16_t, fldval*);
using CrbGetLong = int32_t (*)(crbtype*, int16_t);
using CrbSetLong = void (*)(crbtype*, int16_t, int32_t);
using CrbGetReal = double (*)(crbtype*, int16_t);
using CrbSetReal = void (*)(crbtype*, int16_t, double);
using CrbGetDataRef = fldval* (*)(crbtype*, int16_t, uint8_t);
using CrbGetCrbRef = crbtype* (*)(crbtype*, crbtype*, int16_t, uint8_t);

// PRI
using PriGetParmStruct = void* (*)(void*);
using PriConvFromCMorINCH = void (*)(const double&, int32_t&);
using PriConvToCMorINCH = void (*)(int32_t, double&);
using PriPos = uint32_t (*)(void*, void*);
using PriConvPos = uint32_t (*)(void*, void*, int32_t);
using PriOpenClose = void (*)();
using PriJob = uint32_t (*)(void*);           // a job, or a parameter block for startJob
using PriJobRecord = uint32_t (*)(void*, void*);  // a job and a record of its
using PriJobNumber = uint32_t (*)(void*, int32_t);
using PriGrowSection = uint32_t (*)(void*, int32_t, int32_t, int32_t);
using PriCode = uint32_t (*)(uint32_t);
using PriShowError = void (*)(uint32_t);
using PriGetErrorText = void (*)(uint32_t, strxxx*);
using PriSetError = void (*)(void*, uint32_t);
using PriInitDestination = void (*)(void*);
using PriDevice = uint32_t (*)(int32_t);
using PriSendText = uint32_t (*)(int32_t, uint8_t*, int32_t, uint8_t, uint8_t);
using PriSendData = uint32_t (*)(int32_t, uint8_t*, int32_t);
using PriIsDeviceOpen = uint8_t (*)(int32_t);
using PriDeviceName = int16_t (*)(int32_t, strxxx*);
using PriDeviceInfo = int16_t (*)(int32_t, void*);
using PriGetPageSetup = int16_t (*)(void*, void*&);
using PriSetPageSetup = int16_t (*)(void*);
using PriDestroyPageSetup = void (*)(void*);
// A job, a page setup and the page being started (its record).
using PriChangeJobPageSetup = uint32_t (*)(void*, void*, void*);
using PriExtended = uint32_t (*)();
using PriSetPageSetupItem = uint8_t (*)(void*, int32_t, int32_t);
using PriGetPageSetupItem = int32_t (*)(void*, int32_t);
using PriLoadJobFile = uint32_t (*)(void*, const strxxx*);
using PriLoadJobHandle = uint32_t (*)(void*, qHandleInfo**);
using PriSelectProc = void* (*)(void*, void*);
using PriGetProc = void* (*)(void*);
using PriDestinationDialog = uint32_t (*)(void*, uint8_t, uint8_t*);
using PriPageSetupDialog = uint32_t (*)(void*, uint8_t*);
using PriBrowseOutput = uint8_t (*)(void*, strxxx*, strxxx*);
using PriJobSetupDialog = uint32_t (*)(void*, uint8_t*);
// The line of the current printer among those appended.
using PriBuildPrinterList = int32_t (*)(fldval*, uint8_t);
// A file name (of capacity 255) in, the chosen file's path out.
using PriGetFileDialog = uint8_t (*)(strxxx*);
// Paper and printable rectangles: left, top, right, bottom in print units.
struct EXTprirect {
  int32_t left, top, right, bottom;
};
using PriPaperDimensions = int16_t (*)(void*, EXTprirect*, EXTprirect*);
// A page of a job: its horizontal and vertical numbers.
struct EXTpripage {
  int16_t h, v;
};
using PriJobPaperDimensions = void (*)(void*, const EXTpripage*, EXTprirect*, EXTprirect*);
using PriChangePrinterDialog = uint32_t (*)();
using PriTextWidth = int32_t (*)(void*, uint8_t*, int32_t, GDItextSpecStruct*);
using PriTextHeight = int32_t (*)(void*, qfnt*);
using PriDriverLong = int16_t (*)(void*, int32_t*);
using PriDriverBytes = uint32_t (*)(void*, uint8_t*, int32_t);
using PriDriverValue = uint32_t (*)(void*, fldval*);
// A page setup made from a row, or put into one: 0 or a print error.
using PriPageSetupFromRow = int16_t (*)(crbtype*, void*&);
using PriPageSetupToRow = int16_t (*)(crbtype*, void*);
using PriSetRowSetupItem = uint8_t (*)(crbtype*, int32_t, int32_t);
using PriGetRowSetupItem = int32_t (*)(crbtype*, int32_t);

// The record of a device to register (the program's device information
// record, whose layout the SDK repeats), the kind of its inner device and
// its procedure; the number given lands in the record's first word.
using PriRegisterOutput = uint32_t (*)(void*, int32_t, PriDeviceProc);
using PriUnregisterOutput = uint32_t (*)(int32_t);
using PriDefOutputProc = uint32_t (*)(void*, void*, uint32_t, uintptr_t, uintptr_t, uintptr_t);


// QFILE
using FileCreateInst = qfile* (*)();
using FileDestroyInst = void (*)(qfile*);
using FileCreate = int16_t (*)(qfile*, strxxx&, uint8_t);
using FileCreateTemp = int16_t (*)(qfile*);
using FileOpen = int16_t (*)(qfile*, strxxx&, uint8_t, uint8_t);
using FileClose = int16_t (*)(qfile*);
using FileDelete = int16_t (*)(strxxx&);
using FileSetTypeCreator = int16_t (*)(qfile*, int32_t, int32_t);
using FileFullName = void (*)(strxxx&, filevref_struct);
using FileExists = uint8_t (*)(strxxx&, uint8_t);
using FileRead1 = int16_t (*)(qfile*, void*, int32_t, int32_t);
using FileRead2 = int16_t (*)(qfile*, void*, int32_t, int32_t, int32_t&);
using FileWrite = int16_t (*)(qfile*, void*, int32_t, int32_t);
using FileGetPosition = int32_t (*)(qfile*);
using FileSetPosition = int16_t (*)(qfile*, int32_t);
using FileGetLength = int32_t (*)(qfile*);
using FileSetLength = int16_t (*)(qfile*, int32_t);
using FileSetEmpty = int16_t (*)(qfile*);
using FileGetName = int16_t (*)(qfile*, strxxx&, uint8_t);
using FileNavigate = int16_t (*)(int32_t, void*);
using FileGetZemraFolder = int16_t (*)(qfile*, strxxx&);

// DAM
using DamPrepareBindVariables = int16_t (*)(EXTCompInfo*, fldval*, uint8_t*, fldval*, DAMbindVariables&);
using DamFreeBindVariables = void (*)(DAMbindVariables&, uint8_t);
using DamGetBindVariableValues = int16_t (*)(EXTCompInfo*, DAMbindVariables&);
using DamGetDataTypeText = void (*)(int32_t, int16_t, int32_t, strxxx*);
using DamConvCset = uint8_t (*)(uint8_t, uint8_t, uint8_t*, int32_t);
using DamGetDateString = void (*)(datestamptype*, strxxx*, strxxx*);
using DamRegisterSession = uint8_t (*)(EXTCompInfo*, strxxx*, strxxx*, strxxx*, strxxx*);
using DamUnregisterSession = void (*)(strxxx*);
using DamAllocBindVariables = DAMsingleBindVariable* (*)(EXTCompInfo*, DAMbindVariables&, int16_t);
using DamPutBindVariableValues = int16_t (*)(DAMbindVariables&);
using DamCallBackSQL = int16_t (*)(int16_t, void**, void*, int16_t*, strxxx*);

// JPI
using JpiSession = intptr_t (*)();
using JpiStartJVM = intptr_t (*)();

}  // namespace extslot

// ---------------------------------------------------------------- bundles

// What the program passes to a bundle's start-up export in place of a
// platform bundle: the bundle's folder and identifier, and the few platform
// services a plug-in calls directly rather than through the tables: the
// program's own localised texts (the platform's "main bundle": the length of
// the text of key copied into buffer, or -1 when there is none), posting a
// window message to the main event queue (true when posted), and whether a
// modifier key (9 shift, 10 option, 11 command) is down. Valid while the
// bundle stays loaded.
struct EXTbundleRef {
  uint32_t size;           // sizeof(EXTbundleRef)
  const char* folder;      // the bundle's folder (a platform path, UTF-8)
  const char* identifier;  // the bundle's identifier (its folder's name)
  int32_t (*mainstring)(const char* key, uint8_t* buffer, int32_t capacity);
  uint8_t (*postmessage)(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  uint8_t (*keydown)(int32_t key);
};

// A region a plug-in makes and the program fills (GDI slots 61 and 100):
// its bounds, and how it was made.
struct EXTregion {
  int32_t top, left, bottom, right;  // inclusive bounds
  int32_t kind;                      // 0 empty, 1 round rectangle, 2 polygon
  int32_t cornerWidth, cornerHeight;
  int32_t pointCount;
  qpoint* points;                    // the polygon's points, the region's own (freed with it)
};
inline constexpr int32_t kRegionEmpty = 0, kRegionRound = 1, kRegionPolygon = 2;

// A bundle's exports.
using EXTinitproc = int32_t (*)(EXTbundleRef* bundle);  // "__ExtInitialize", "__ExtDAMInitialize"
using EXTentryproc = intptr_t (*)(HWNDstruct* window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                  EXTCompInfo* info);
using EXTterminateproc = void (*)();
inline constexpr const char* kExportInitialize = "__ExtInitialize";
inline constexpr const char* kExportDAMInitialize = "__ExtDAMInitialize";
inline constexpr const char* kExportTerminate = "__ExtTerminate";
// The key of the localised text that names a bundle's entry procedure.
inline constexpr const char* kEntryNameKey = "COMP_RES_31000";
