// The old-style support library's wrappers of the jump table, its composite
// helpers and the error messages of the externals.

#include "sdk/oldlib.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64, "the program's numbers are 80-bit extended");

namespace {

template <class F>
F cb(extcode_table t, int n) {
  return reinterpret_cast<F>(t[n]);
}

// A C text as a counted string of at most 254 characters (a 255th is
// copied but not counted).
struct counted {
  uint8_t bytes[257] = {};
  explicit counted(const char* s) { sthandle(s ? s : "", bytes); }
};

long double fromx80(const uint8_t* ten) {
  long double x = 0;
  std::memcpy(&x, ten, 10);
  return x;
}
void tox80(long double x, uint8_t* ten) { std::memcpy(ten, &x, 10); }

using GetNval = int32_t (*)(uint8_t*, int16_t, extcode_table);
using SetNval = void (*)(int16_t, uint8_t*, extcode_table);
using GetLstNval = void (*)(uint8_t*, int16_t, int32_t, int16_t, extcode_table);
using SetLstNval = void (*)(int16_t, int32_t, int16_t, uint8_t*, extcode_table);
using GetNamedNv = void (*)(uint8_t*, int16_t, uint8_t*, extcode_table);
using SetNamedNv = void (*)(int16_t, uint8_t*, uint8_t*, extcode_table);
using Flag0 = uint8_t (*)(extcode_table);
using Redraw = void (*)(uint8_t, extcode_table);

// Type 0 travels as 80-bit numbers: the caller's long double goes
// through a buffer of ten bytes.
template <class F>
void readnumber(int16_t type, void* data, F read) {
  if (type != kXNumber) return read(static_cast<uint8_t*>(data));
  uint8_t ten[16] = {};
  read(ten);
  *static_cast<long double*>(data) = fromx80(ten);
}
template <class F>
void writenumber(int16_t type, void* data, F write) {
  if (type != kXNumber) return write(static_cast<uint8_t*>(data));
  uint8_t ten[16] = {};
  tox80(*static_cast<long double*>(data), ten);
  write(ten);
}

}  // namespace

int16_t GetFldRef(const char* name, extcode_table t) {
  counted c(name);
  return cb<oldslot::GetFldRef>(t, kOldGetFldRef)(c.bytes, t);
}

long double GetFldNVal(int16_t ref, extcode_table t) {
  uint8_t ten[16] = {};
  cb<GetNval>(t, kOldGetFldNval)(ten, ref, t);
  return fromx80(ten);
}
int16_t GetFldInt(int16_t ref, extcode_table t) { return static_cast<int16_t>(static_cast<int32_t>(GetFldNVal(ref, t))); }
int32_t GetFldLong(int16_t ref, extcode_table t) { return static_cast<int32_t>(GetFldNVal(ref, t)); }
void SetFldNVal(int16_t ref, long double x, extcode_table t) {
  uint8_t ten[16] = {};
  tox80(x, ten);
  cb<SetNval>(t, kOldSetFldNval)(ref, ten, t);
}
void SetFldInt(int16_t ref, int16_t n, extcode_table t) { SetFldNVal(ref, n, t); }
void SetFldUInt(int16_t ref, uint32_t n, extcode_table t) { SetFldNVal(ref, n, t); }
void SetFldLong(int16_t ref, int32_t n, extcode_table t) { SetFldNVal(ref, n, t); }

void GetFldVal(int16_t ref, int16_t type, int32_t max, void* data, extcode_table t) {
  readnumber(type, data, [&](uint8_t* p) { cb<oldslot::GetFldVal>(t, kOldGetFldVal)(ref, type, max, p, t); });
}
void SetFldVal(int16_t ref, int16_t type, void* data, extcode_table t) {
  writenumber(type, data, [&](uint8_t* p) { cb<oldslot::SetFldVal>(t, kOldSetFldVal)(ref, type, p, t); });
}
void AppendFldVal(int16_t ref, int16_t type, void* data, extcode_table t) {
  writenumber(type, data, [&](uint8_t* p) { cb<oldslot::AppendFldVal>(t, kOldAppendFldVal)(ref, type, p, t); });
}
void GetFuncParm(int16_t ref, int16_t type, int32_t max, void* data, extcode_table t) {
  readnumber(type, data, [&](uint8_t* p) { cb<oldslot::GetFuncParm>(t, kOldGetFuncParm)(ref, type, max, p, t); });
}
int16_t GetFuncParmInt2(int16_t ref, extcode_table t) {
  long double x = 0;
  GetFuncParm(ref, kXNumber, 16, &x, t);
  return static_cast<int16_t>(static_cast<int32_t>(x));
}

void GetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, int32_t max, void* data, extcode_table t) {
  readnumber(type, data,
             [&](uint8_t* p) { cb<oldslot::GetLstVal>(t, kOldGetLstVal)(list, line, column, type, max, p, t); });
}
long double GetLstNVal(int16_t list, int32_t line, int16_t column, extcode_table t) {
  uint8_t ten[16] = {};
  cb<GetLstNval>(t, kOldGetLstNval)(ten, list, line, column, t);
  return fromx80(ten);
}
int16_t GetLstInt(int16_t list, int32_t line, int16_t column, extcode_table t) {
  return static_cast<int16_t>(static_cast<int32_t>(GetLstNVal(list, line, column, t)));
}
void SetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, void* data, extcode_table t) {
  writenumber(type, data, [&](uint8_t* p) { cb<oldslot::SetLstVal>(t, kOldSetLstVal)(list, line, column, type, p, t); });
}
void SetLstNVal(int16_t list, int32_t line, int16_t column, long double x, extcode_table t) {
  uint8_t ten[16] = {};
  tox80(x, ten);
  cb<SetLstNval>(t, kOldSetLstNval)(list, line, column, ten, t);
}
void SetLstInt(int16_t list, int32_t line, int16_t column, int16_t n, extcode_table t) {
  SetLstNVal(list, line, column, n, t);
}
uint8_t DoListOp(int16_t op, int16_t list, int32_t line, extcode_table t) {
  return cb<oldslot::DoListOp>(t, kOldDoListOp)(op, list, line, t) ? 1 : 0;
}
uint8_t MoreListOps(int16_t list, EXTlistInfo* info, extcode_table t) {
  return cb<oldslot::MoreListOps>(t, kOldMoreListOps)(list, info, t) ? 1 : 0;
}
void GetListDef(int16_t list, int16_t max, char* names, extcode_table t) {
  cb<oldslot::GetListDefinitionCB>(t, kOldGetListDefinitionCB)(list, max, reinterpret_cast<uint8_t*>(names), t);
}
int16_t GetListDefInfo(int16_t list, EXT_ListDefRequest* request, extcode_table t) {
  return cb<oldslot::GetListDefInfo>(t, kOldGetListDefInfo)(list, request, t);
}
void DefineList(int16_t list, const char* columns, extcode_table t) {
  counted c(columns);
  cb<oldslot::DefineList>(t, kOldDefineList)(list, c.bytes, t);
}
// The program takes the column before the line.
uint8_t IsLstFldNull(int16_t list, int32_t line, int16_t column, extcode_table t) {
  return cb<oldslot::IsLstFldNull>(t, kOldIsLstFldNull)(list, column, line, t) ? 1 : 0;
}
uint8_t IsNull(int16_t ref, extcode_table t) { return cb<oldslot::IsNull>(t, kOldIsNull)(ref, t) ? 1 : 0; }
void SetNull(int16_t ref, extcode_table t) { cb<oldslot::SetNull>(t, kOldSetNull)(ref, t); }
void PurgeFldRef(int16_t ref, extcode_table t) { cb<oldslot::PurgeFldRef>(t, kOldPurgeFldRef)(ref, t); }
uint8_t TestFlag(extcode_table t) { return cb<Flag0>(t, kOldTestFlag)(t) ? 1 : 0; }
uint8_t TestForCancel(extcode_table t) { return cb<Flag0>(t, kOldTestForCancel)(t) ? 1 : 0; }
int16_t GetPackageId(extcode_table t) { return cb<oldslot::GetPackageId>(t, kOldGetPackageId)(t); }
uint8_t* GetDesignPtr(extcode_table t) {
  return reinterpret_cast<uint8_t* (*)(extcode_table)>(t[kOldGetDesignPtr])(t);
}
uint8_t ShowMessage(int16_t kind, bool a, bool b, bool c, const char* text, extcode_table t) {
  counted m(text);
  return cb<oldslot::ShowMessage>(t, kOldShowMessage)(kind, a, b, c, m.bytes, t);
}
void PushSequence(const char* text, extcode_table t) {
  counted c(text);
  cb<oldslot::PushSequence>(t, kOldPushSequence)(c.bytes, t);
}
void CallProcedure(const char* text, int16_t ref, extcode_table t) {
  counted c(text);
  cb<oldslot::CallSequence>(t, kOldCallSequence)(c.bytes, ref, t);
}
uint8_t EvalCalcString(const char* calculation, int16_t ref, extcode_table t) {
  counted c(calculation);
  return cb<oldslot::EvalCalcString>(t, kOldEvalCalcString)(c.bytes, ref, t) ? 1 : 0;
}
long double GetNamedNVal(int16_t ref, const char* name, extcode_table t) {
  counted c(name);
  uint8_t ten[16] = {};
  cb<GetNamedNv>(t, kOldGetNamedNVal)(ten, ref, c.bytes, t);
  return fromx80(ten);
}
void SetNamedNVal(int16_t ref, const char* name, long double x, extcode_table t) {
  counted c(name);
  uint8_t ten[16] = {};
  tox80(x, ten);
  cb<SetNamedNv>(t, kOldSetNamedNVal)(ref, c.bytes, ten, t);
}
void GetNamedVal(int16_t ref, const char* name, int16_t type, int32_t max, void* data, extcode_table t) {
  if (type == kXNumber) {
    *static_cast<long double*>(data) = GetNamedNVal(ref, name, t);
    return;
  }
  counted c(name);
  cb<oldslot::GetNamedVal>(t, kOldGetNamedVal)(ref, c.bytes, type, max, static_cast<uint8_t*>(data), t);
}
void SetNamedVal(int16_t ref, const char* name, int16_t type, void* data, extcode_table t) {
  if (type == kXNumber) {
    SetNamedNVal(ref, name, *static_cast<long double*>(data), t);
    return;
  }
  counted c(name);
  cb<oldslot::SetNamedVal>(t, kOldSetNamedVal)(ref, c.bytes, type, static_cast<uint8_t*>(data), t);
}
void UnloadHandler(extcode_table t) { cb<oldslot::UnloadHandler>(t, kOldUnloadHandler)(t); }

// The entries a program may leave empty do nothing then.
namespace {
bool has(extcode_table t, int n) { return t && t[n]; }
using Command0 = uint8_t (*)(extcode_table);
using Text0 = void (*)(uint8_t*, extcode_table);
using Void0 = void (*)(extcode_table);
}  // namespace

uint8_t DoFileOp(int16_t op, int16_t ref, bool a, bool b, extcode_table t) {
  return has(t, kOldDoFileOp) && cb<oldslot::DoFileOp>(t, kOldDoFileOp)(op, ref, a, b, t) ? 1 : 0;
}
uint8_t DoPrepare(int16_t mode, extcode_table t) {
  return has(t, kOldDoPrepare) && cb<oldslot::DoPrepare>(t, kOldDoPrepare)(mode, t) ? 1 : 0;
}
uint8_t DoUpdate(extcode_table t) { return has(t, kOldDoUpdate) && cb<Command0>(t, kOldDoUpdate)(t) ? 1 : 0; }
uint8_t DoDelete(extcode_table t) { return has(t, kOldDoDelete) && cb<Command0>(t, kOldDoDelete)(t) ? 1 : 0; }
void DoClear(const char* text, extcode_table t) {
  if (!has(t, kOldDoClear)) return;
  if (!text) return cb<Text0>(t, kOldDoClear)(nullptr, t);
  counted c(text);
  cb<Text0>(t, kOldDoClear)(c.bytes, t);
}
void SetMainFile(const char* name, extcode_table t) {
  if (!has(t, kOldSetMainFile)) return;
  counted c(name);
  cb<Text0>(t, kOldSetMainFile)(c.bytes, t);
}
void ShowWorking(bool a, bool b, bool c, bool d, const char* text, extcode_table t) {
  if (!has(t, kOldShowWorking)) return;
  counted m(text);
  cb<oldslot::ShowWorking>(t, kOldShowWorking)(a, b, c, d, m.bytes, t);
}
void IncWorking(int16_t steps, extcode_table t) {
  if (has(t, kOldIncWorking)) cb<oldslot::IncWorking>(t, kOldIncWorking)(steps, t);
}
void CloseWorking(extcode_table t) {
  if (has(t, kOldCloseWorking)) cb<Void0>(t, kOldCloseWorking)(t);
}
void DoRedraw(bool all, extcode_table t) {
  if (has(t, kOldDoRedraw)) cb<Redraw>(t, kOldDoRedraw)(all ? 1 : 0, t);
}
void DoSystemTask(extcode_table t) {
  if (has(t, kOldDoSystemTask)) cb<Void0>(t, kOldDoSystemTask)(t);
}
void WindowAdded(extcode_table t) {
  if (has(t, kOldWindowAdded)) cb<Void0>(t, kOldWindowAdded)(t);
}
int16_t ConvHex2Bin(const char* hex, uint8_t* out, extcode_table t) {
  if (!has(t, kOldConvHex2Bin) || !out) return 0;
  counted c(hex);
  return cb<oldslot::ConvHex2Bin>(t, kOldConvHex2Bin)(c.bytes, out, t);
}
uint8_t GetFormatFromObjectPtr(void* object, char* text, extcode_table t) {
  if (!has(t, kOldGetFormatFromObjectPtr) || !text) return 0;
  uint8_t counted[257] = {};
  const uint8_t ok = cb<oldslot::GetFormatFromObjectPtr>(t, kOldGetFormatFromObjectPtr)(object, counted, t);
  std::memcpy(text, counted + 1, counted[0]);
  text[counted[0]] = 0;
  return ok;
}
int16_t GetExtKey(void* key, void* data, extcode_table t) {
  using Key = int16_t (*)(void*, void*, extcode_table);
  return has(t, kOldGetExtKey) ? cb<Key>(t, kOldGetExtKey)(key, data, t) : 0;
}
int16_t MapData(uint8_t* data, int32_t length, int16_t direction, extcode_table t) {
  return has(t, kOldMapData) ? cb<oldslot::MapData>(t, kOldMapData)(data, length, direction, t) : 0;
}
void GetExtAreaAttributes(extcode_table t) {
  if (has(t, kOldDoNothing)) cb<oldslot::DoNothing>(t, kOldDoNothing)(t);
}
void ExtractFldVal(void* request, extcode_table t) {
  if (has(t, kOldExtractFldVal)) cb<oldslot::ExtractFldVal>(t, kOldExtractFldVal)(request, t);
}
void* GetBundleRef(int32_t which, extcode_table t) {
  using Bundle = void* (*)(int32_t, extcode_table);
  return has(t, kOldGetBundleRef) ? cb<Bundle>(t, kOldGetBundleRef)(which, t) : nullptr;
}

int16_t GetFldInfo(extcode_pbrec* record, extcode_table t) {
  cb<oldslot::GetFldInfo>(t, kOldGetFldInfo)(record, t);
  const int n = record->name[0];
  if (n < 255) record->name[1 + n] = 0;
  return record->success;
}
int16_t WindowObjInfo(extcode_pbrec* record, extcode_table t) {
  cb<oldslot::GetFldInfo>(t, kOldWindowObjInfo)(record, t);
  return record->success;
}
int16_t ExtensionInfo(extcode_pbrec* record, extcode_table t) {
  cb<oldslot::GetExtensionInfo>(t, kOldGetExtensionInfo)(record, t);
  return record->success;
}
int16_t GetFldInfo2(EXTfldInfoRec* record, extcode_table t) {
  if (record->version != -1) record->version = 1;
  return cb<oldslot::GetFldInfo2>(t, kOldGetFldInfo2)(record, t);
}
int32_t DoScript(const char* script, char* result, extcode_table t) {
  uint8_t text[256] = {};
  const int32_t r = cb<oldslot::DoScript>(t, kOldDoScript)(
      reinterpret_cast<uint8_t*>(const_cast<char*>(script)), text, nullptr, 0, t);
  std::memcpy(result, text, 255);
  result[255] = 0;
  return r;
}

int16_t ObjIndInfo(extcode_pbrec* record, int16_t number, extcode_table t) {
  record->name[0] = 0;
  record->reference = number;
  record->operation = 2;
  return WindowObjInfo(record, t);
}
int16_t checkref(int16_t ref, extcode_table t) {
  extcode_pbrec record;
  record.reference = ref;
  GetFldInfo(&record, t);
  return ref;
}
int16_t ExtInfo(const char* name, int16_t operation, int32_t* value, extcode_table t) {
  extcode_pbrec record;
  const size_t n = std::strlen(name);
  record.name[0] = static_cast<uint8_t>(n);
  std::memcpy(record.name + 1, name, n > 255 ? 255 : n);
  record.operation = operation;
  record.value = value ? *value : 0;
  const int16_t r = ExtensionInfo(&record, t);
  if (value) *value = record.value;
  return r;
}

void designMode(int16_t message, extcode_table t, bool flag, int32_t, const char* result, const char* parameters) {
  uint8_t* design = GetDesignPtr(t);
  if (!design) return;
  if (message == kOldDesign4) {
    const int16_t v = flag ? 1 : 0;
    std::memcpy(design + kDesignFlag, &v, 2);
    return;
  }
  if (message != kOldDesign3) return;
  int16_t kind = 0;
  std::memcpy(&kind, design + kDesignKind, 2);
  const char* text = kind == kDesignParameters ? parameters : kind == kDesignResult ? result : nullptr;
  if (!text) return;
  const size_t n = std::strlen(text) > 255 ? 255 : std::strlen(text);
  design[kDesignText] = static_cast<uint8_t>(n);
  std::memcpy(design + kDesignText + 1, text, n);
  design[kDesignUseDefault] = 0;
}

// ---------------------------------------------------------------- error messages

void PrependFuncName(const oldnames& names, const char* text, int index, char* buffer) {
  const char* prefix = names.count > 0 ? names.texts[index < names.count ? index : names.count - 1] : "";
  std::strcpy(buffer, prefix);
  std::strcat(buffer, text);
}

int16_t ZemraAlert(const oldnames& names, const char* text, int index, extcode_table t) {
  if (!text || !*text) return static_cast<int16_t>(index);
  char buffer[600];
  PrependFuncName(names, text, index, buffer);
  return ShowMessage(0, true, true, true, buffer, t);
}

void ZemraError(const oldnames& names, const char* text, int32_t number, int index, extcode_table t) {
  if (!text || !*text) return;
  char buffer[600];
  PrependFuncName(names, text, index, buffer);
  char* p = buffer + std::strlen(buffer);
  *p++ = ':';
  *p++ = ' ';
  p += LongToString(number, p);
  *p++ = '(';
  *p++ = '$';
  HexToString(static_cast<uint32_t>(number) & 0xffff, p, 4);
  p += 4;
  *p++ = ')';
  *p = 0;
  ShowMessage(0, true, true, true, buffer, t);
}

int LongToString(int32_t n, char* buffer) {
  char digits[16];
  longToStr(n, digits);
  const int len = static_cast<int>(std::strlen(digits));
  std::memcpy(buffer, digits, static_cast<size_t>(len));
  return len;
}

void HexToString(uint32_t n, char* buffer, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i, n >>= 4) buffer[i] = kHex[n & 15];
}
