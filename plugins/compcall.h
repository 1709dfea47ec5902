#pragma once
// The binary interface between the host and a component bundle: the call
// record EXTCompInfo that every component message carries, its chain of
// parameter records, the value callback table, and the exports and message
// numbers of a bundle. Both sides include this header; it declares no host
// function, so a bundle built against it links nothing of the host and
// reaches it only through the tables in the call record.

#include <cstdint>

class fldval;
class tqitemref;
class valpasstype;
class EXTCompItem;
struct locptype;

// Messages (multiples of 0x10000) the host sends while it loads, describes
// and unloads a library.
inline constexpr uint32_t kCompLibraryInfo = 0x10000;   // answer: components; first record: the name
inline constexpr uint32_t kCompConstPrefix = 0x30000;   // first record: the constant prefix
inline constexpr uint32_t kCompLoadFlags = 0x90000;     // answer: flags for the item (1 when not handled)
inline constexpr uint32_t kCompUnload = 0xa0000;        // the bundle is being released
inline constexpr uint32_t kCompDiagnostics = 0x140000;  // wParam: the component diagnostics switch
inline constexpr uint32_t kCompVersion = 0x2e0000;      // answer: major * 65536 + minor (0: 1.0)
inline constexpr uint32_t kCompCanRun = 0x310000;       // low byte of the answer not 0: refuses to run
inline constexpr uint32_t kCompPictFormat = 0x3a0000;   // first record: the picture format converted
inline constexpr uint32_t kCompFreeRecords = 0xd0000;   // free the records the library made

// Parameter record flags.
inline constexpr uint8_t kParmKeepChain = 0x02;     // the chain is not released with the call record
inline constexpr uint8_t kParmChanged = 0x04;       // written back to the caller's variable
inline constexpr uint8_t kParmKeepTable = 0x20;     // a list written back keeps the target's table instance
inline constexpr uint8_t kParmLibraryMade = 0x40;   // made by the library, which frees it (0xd0000)
inline constexpr uint8_t kParmHasItem = 0x80;       // item and parms hold the notation item and its call

// Parameter numbers: 0 the result, 1 to n the parameters, 255 none.
inline constexpr uint8_t kParmResult = 0;
inline constexpr uint8_t kParmNone = 255;

// One value travelling with a message, in both directions. It lives only in
// memory and both sides are built from this header, so it keeps the
// compiler's own alignment: its pointers are read where they are aligned.
struct tag_EXTParamInfo {
  int32_t id = 0;                  // property or method id on a notation call's first record; else the library's
  int32_t type = 0;                // data type of the value when the host added it
  fldval* value = nullptr;         // owned by the record while it is in the chain
  intptr_t second = 0;             // the library's own second word
  uint8_t number = kParmNone;      // parameter number
  uint8_t flags = 0;               // kParm... flags
  tag_EXTParamInfo* next = nullptr;
  tqitemref* item = nullptr;       // with kParmHasItem: the item that supplied the parameter
  valpasstype* parms = nullptr;    // with kParmHasItem: that call's parameters
};

// The value callbacks: 64 slots, in this order (a slot the host does not
// fill yet is null).
enum : int {
  kFvalConstruct = 0,  // fldval* ()
  kFvalDestruct = 1,   // void (fldval*)
  kFvalIsEmpty = 2,    // uint8_t (fldval*)
  kFvalGetChar2 = 6,   // void (fldval*, long size, uint8_t* buffer, long& length, uint8_t flag)
  kFvalSetChar2 = 8,   // void (fldval*, uint8_t* chars, long length)
  kFvalGetLong = 12,   // int32_t (fldval*)
  kFvalSetLong = 13,   // void (fldval*, int32_t)
  kFvalSlots = 64
};
using FVALcallbacks = void* [kFvalSlots];

// The call record of one message: nineteen words in this order.
struct EXTCompInfo {
  intptr_t libhandle = 0;          // the item's library handle; the library may set it at 0x10000
  int32_t compid = 0;              // component addressed (0 the library, -1 library-level description)
  intptr_t instance = 0;           // the library's instance value, kept by the item between calls
  void* program = nullptr;         // the program's instance record
  tag_EXTParamInfo* parms = nullptr;  // first parameter record
  EXTCompItem* item = nullptr;     // the item called
  void* const* eco = nullptr;      // the eleven callback tables (null: not offered yet)
  void* const* gdi = nullptr;
  void* const* hwnd = nullptr;
  void* const* fval = nullptr;
  void* const* qlist = nullptr;
  void* const* bmp = nullptr;
  void* const* crb = nullptr;
  void* const* pri = nullptr;
  void* const* qfile = nullptr;
  const locptype* calling = nullptr;  // the calling location, or an empty one
  const locptype* called = nullptr;   // the object's or field's own location, or an empty one
  void* const* dam = nullptr;
  void* const* jpi = nullptr;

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
#endif
};

// A bundle's exports.
using EXTinitproc = long (*)(void* bundle);  // "__ExtInitialize", "__ExtDAMInitialize"
using EXTentryproc = long (*)(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                              EXTCompInfo* info);
inline constexpr const char* kExportInitialize = "__ExtInitialize";
inline constexpr const char* kExportDAMInitialize = "__ExtDAMInitialize";
