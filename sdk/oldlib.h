#pragma once
// The old-style support library compiled into every old-style external: one
// wrapper per call-back of the program's jump table, the string and number
// routines, memory blocks, dates, list references and the program's atoms.

#include <cstdint>

#include "sdk/extcomp.h"

using extcode_table = void* const*;
using extcode_pbrec = EXTpbrec;

// The date and time of value type 7.
struct ExtDateTime {
  int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};
static_assert(sizeof(ExtDateTime) == 14);

// The record of the design messages (3 and 4).
inline constexpr int kDesignKind = 6;
inline constexpr int kDesignUseDefault = 8;
inline constexpr int kDesignText = 10;
inline constexpr int kDesignFlag = 14;
inline constexpr int16_t kDesignParameters = 5;
inline constexpr int16_t kDesignResult = 6;

// Value types of the value call-backs.
enum : int16_t {
  kXNumber = 0, kXCounted = 1, kXCString = 2, kXShortCounted = 3, kXCharLength = 4, kXDate = 5, kXTime = 6,
  kXDateTime = 7, kXCharHandle = 8, kXPicture = 9, kXBinary = 10, kXBinaryLength = 11, kXReference = 240
};
// The longest text the wrappers hand on as a counted string.
inline constexpr int kOldCountedMax = 254;

// ---------------------------------------------------------------- wrappers
int16_t GetFldRef(const char* name, extcode_table t);
long double GetFldNVal(int16_t ref, extcode_table t);
int16_t GetFldInt(int16_t ref, extcode_table t);
int32_t GetFldLong(int16_t ref, extcode_table t);
void SetFldNVal(int16_t ref, long double x, extcode_table t);
void SetFldInt(int16_t ref, int16_t n, extcode_table t);
void SetFldUInt(int16_t ref, uint32_t n, extcode_table t);
void SetFldLong(int16_t ref, int32_t n, extcode_table t);
void GetFldVal(int16_t ref, int16_t type, int32_t max, void* data, extcode_table t);
void SetFldVal(int16_t ref, int16_t type, void* data, extcode_table t);
void AppendFldVal(int16_t ref, int16_t type, void* data, extcode_table t);
void GetFuncParm(int16_t ref, int16_t type, int32_t max, void* data, extcode_table t);
int16_t GetFuncParmInt2(int16_t ref, extcode_table t);
void GetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, int32_t max, void* data, extcode_table t);
long double GetLstNVal(int16_t list, int32_t line, int16_t column, extcode_table t);
int16_t GetLstInt(int16_t list, int32_t line, int16_t column, extcode_table t);
void SetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, void* data, extcode_table t);
void SetLstNVal(int16_t list, int32_t line, int16_t column, long double x, extcode_table t);
void SetLstInt(int16_t list, int32_t line, int16_t column, int16_t n, extcode_table t);
uint8_t DoListOp(int16_t op, int16_t list, int32_t line, extcode_table t);
uint8_t MoreListOps(int16_t list, EXTlistInfo* info, extcode_table t);
void GetListDef(int16_t list, int16_t max, char* names, extcode_table t);
int16_t GetListDefInfo(int16_t list, EXT_ListDefRequest* request, extcode_table t);
void DefineList(int16_t list, const char* columns, extcode_table t);
uint8_t IsLstFldNull(int16_t list, int32_t line, int16_t column, extcode_table t);
uint8_t IsNull(int16_t ref, extcode_table t);
void SetNull(int16_t ref, extcode_table t);
void PurgeFldRef(int16_t ref, extcode_table t);
uint8_t TestFlag(extcode_table t);
uint8_t TestForCancel(extcode_table t);
int16_t GetPackageId(extcode_table t);
uint8_t* GetDesignPtr(extcode_table t);
uint8_t ShowMessage(int16_t kind, bool a, bool b, bool c, const char* text, extcode_table t);
void PushSequence(const char* text, extcode_table t);
void CallProcedure(const char* text, int16_t ref, extcode_table t);
uint8_t EvalCalcString(const char* calculation, int16_t ref, extcode_table t);
void GetNamedVal(int16_t ref, const char* name, int16_t type, int32_t max, void* data, extcode_table t);
void SetNamedVal(int16_t ref, const char* name, int16_t type, void* data, extcode_table t);
long double GetNamedNVal(int16_t ref, const char* name, extcode_table t);
void SetNamedNVal(int16_t ref, const char* name, long double x, extcode_table t);
void UnloadHandler(extcode_table t);
int16_t GetFldInfo(extcode_pbrec* record, extcode_table t);
int16_t WindowObjInfo(extcode_pbrec* record, extcode_table t);
int16_t ExtensionInfo(extcode_pbrec* record, extcode_table t);
int16_t GetFldInfo2(EXTfldInfoRec* record, extcode_table t);
// Script text run as a method: 0 when it ran, else the program's error
// text in result (at most 255 characters).
int32_t DoScript(const char* script, char* result, extcode_table t);
// Data-file commands: a file operation (0 to 5) on a reference, prepare
// for insert or edit (mode 0 to 2), update, delete, clear (null text:
// the main file's records) and the main file; each true when it ran.
uint8_t DoFileOp(int16_t op, int16_t ref, bool a, bool b, extcode_table t);
uint8_t DoPrepare(int16_t mode, extcode_table t);
uint8_t DoUpdate(extcode_table t);
uint8_t DoDelete(extcode_table t);
void DoClear(const char* text, extcode_table t);
void SetMainFile(const char* name, extcode_table t);
// The working message: opened with its text, moved on by steps, closed.
void ShowWorking(bool a, bool b, bool c, bool d, const char* text, extcode_table t);
void IncWorking(int16_t steps, extcode_table t);
void CloseWorking(extcode_table t);
void DoRedraw(bool all, extcode_table t);
void DoSystemTask(extcode_table t);
void WindowAdded(extcode_table t);
// A hexadecimal text as bytes (out: room for half its length).
int16_t ConvHex2Bin(const char* hex, uint8_t* out, extcode_table t);
uint8_t GetFormatFromObjectPtr(void* object, char* text, extcode_table t);
// Keys of an external are not kept by the program: -1 is reported.
int16_t GetExtKey(void* key, void* data, extcode_table t);
int16_t MapData(uint8_t* data, int32_t length, int16_t direction, extcode_table t);
void GetExtAreaAttributes(extcode_table t);
void ExtractFldVal(void* request, extcode_table t);
void* GetBundleRef(int32_t which, extcode_table t);

// Composite helpers.
int16_t ObjIndInfo(extcode_pbrec* record, int16_t number, extcode_table t);
int16_t checkref(int16_t ref, extcode_table t);
int16_t ExtInfo(const char* name, int16_t operation, int32_t* value, extcode_table t);
void designMode(int16_t message, extcode_table t, bool flag, int32_t reserved, const char* result,
                const char* parameters);

// The error texts of an external: its loading text, one text a function,
// its unloading text (later indices take the last).
struct oldnames {
  const char* const* texts;
  int count;
};
void PrependFuncName(const oldnames& names, const char* text, int index, char* buffer);
int16_t ZemraAlert(const oldnames& names, const char* text, int index, extcode_table t);
void ZemraError(const oldnames& names, const char* text, int32_t number, int index, extcode_table t);
int LongToString(int32_t n, char* buffer);
void HexToString(uint32_t n, char* buffer, int digits);

// ---------------------------------------------------------------- strings and numbers
void sthandle(const char* src, unsigned char* dst);
void DRK_c2pstr(const char* src, char* dst);
void DRK_p2cstr(const char* src, char* dst);
void DRK_pstrcpy(unsigned char* dst, const unsigned char* src);
void DRK_Strip(char* s, char c);
int16_t DRK_CompactHeapMemory(int32_t wanted, int32_t* available);
void ZMp2cstr(unsigned char* s);
void ZMc2pstr(char* s);
void pstrcpy(unsigned char* dst, const unsigned char* src);
void pstrcat(unsigned char* dst, const unsigned char* src);
int32_t poschar(const char* s, char c);
void moveleft(void* dst, const void* src, int32_t n);
void moveright(void* dst, const void* src, int32_t n);
// Copies between the program's character forms and ASCII, which are the
// same bytes here: up to the NUL (a NUL written only with addNul, which is
// answered), or n bytes.
bool CHRcopyAsciiStringToQchar(const char* src, char* dst, bool addNul);
bool CHRcopyAsciiStringToQoschar(const char* src, char* dst, bool addNul);
bool CHRcopyQoscharStringToAscii(const char* src, char* dst, bool addNul);
void CHRcopyQcharStringToAscii(const char* src, char* dst);
void CHRcopyAsciiDataToQchar(const char* src, int32_t n, char* dst);
void CHRcopyAsciiDataToQoschar(const char* src, int32_t n, char* dst);
int16_t strToShort(const char* s);
int32_t strToLong(const char* s);
uint32_t strToULong(const char* s);
uint32_t hexStrToULong(const char* s);
int32_t strtoint(const char* s);
char* shortToStr(int16_t n, char* dst);
char* longToStr(int32_t n, char* dst);
char* ulongToStr(uint32_t n, char* dst);
char* ulongToHexStr(uint32_t n, int16_t digits, char* dst);
int16_t checkdp(int16_t ref, extcode_table t);
// String index of the external's string list listId (the lines
// "string <list> <index> = text" of the table beside its module) into buf
// as a counted string of at most size - 1 characters, made a C string
// unless keepCounted; empty when there is no such string. Answers buf.
char* GetResourceZstr(char* buf, int16_t size, int16_t listId, int16_t index, int16_t keepCounted);
// The folder whose table GetResourceZstr reads in place of the module's
// own (empty: the module's again), for tests.
void SetResourceFolder(const char* folder);
// Whether the key of that key code (the keyboard's position numbers, 0 to
// 127: 0 the A key, 53 Escape, 56 shift) is down now, as the X server's
// key map has it; false without an X display.
bool KEYDOWN(int16_t keyCode);
// The first top-level window of the X display, from the front, whose title
// is name (its X window number); null when none is, or without a display.
void* windowbyname(const char* name);

// ---------------------------------------------------------------- memory
// A memory handle: the address of the block's pointer (the form value
// types 8 and 10 exchange); a counted block holds a 32-bit length first.
using XPHandle = uint8_t**;
inline constexpr int32_t kXPClearLimit = 8192;
void* NewXPPointer(int32_t size);
void DisposeXPPointer(void* p);
XPHandle NewXPHandle(int32_t size);
int16_t ResizeXPHandle(XPHandle* h, int32_t size);
uint8_t* LockXPHandle(XPHandle h);
void UnlockXPHandle(XPHandle h);
void DisposeXPHandle(XPHandle h);
void ClearMemBlock(void* p, int32_t n);
// A picture value as a new memory handle the caller owns (its length
// first), null when the value holds none.
XPHandle GetFldPict(int16_t ref, extcode_table t);
void myP2C(char* s);
void pascpy(void* dst, const char* src);
void pascat(char* dst, const char* src);
int pascmp(const char* a, const char* b);

// ---------------------------------------------------------------- dates, lists, atoms
// Seconds since 1 January 1904, local time.
uint32_t GetXPDateTime();
void GetXPDateTimeRec(const uint32_t* seconds, ExtDateTime* out);
void GetXPDateTimeFromRec(const ExtDateTime* in, uint32_t* seconds);
bool IsThisFieldType(int16_t ref, int16_t type, extcode_table t);
inline bool IsFieldType(int16_t ref, int16_t type, extcode_table t) { return IsThisFieldType(ref, type, t); }
inline constexpr int kListRefsMaxColumns = 24;
void GetListRefs(int16_t refs[26], const char* listName, extcode_table t);
void GetListRefs2(int16_t refs[26], int16_t listRef, extcode_table t);
int16_t getListColRef(int16_t listRef, int16_t n, extcode_table t);
void GetLibPath(char* out, extcode_table t);
int16_t SetZmAtom(const char* name, int32_t value, extcode_table t);
int32_t GetZmAtom(const char* name, extcode_table t);
int16_t DeleteZmAtom(const char* name, extcode_table t);
