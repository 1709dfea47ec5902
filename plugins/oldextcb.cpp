// The jump table of old-style externals and its callbacks for values,
// fields, parameters, the flag and the call itself: every value crosses in
// the old encodings, every field and parameter is a reference number.

#include <cstring>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "data/dmcparms.h"
#include "engine/calc/calcrec.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"
#include "sdk/extcomp.h"

namespace {

using table = void* const*;

bool special(int16_t ref) { return ref >= 1 && ref <= 255; }

// The value a reference names: the current call's specials and parameters,
// or the field or variable.
void readref(int16_t ref, fldval& value, int16_t code) {
  if (special(ref)) {
    oldext::getparmval(ref, value, code);
    return;
  }
  fldfnxn f;
  oldext::checkfldref(ref, f, true);
  value.setchar(kCsetPlatform, nullptr, 0, 0);
  if (f.fn || f.item) dmcGetfval(f, 127, 255, value);
}

void writeref(int16_t ref, fldval& value) {
  if (special(ref)) {
    oldext::putparmval(ref, value);
    return;
  }
  fldfnxn f;
  oldext::checkfldref(ref, f, true);
  if (f.fn || f.item) dmcPutfval(f, value);
}

int16_t GetFldRef(uint8_t* name, table) {
  ExtParmListRec* rec = oldext::current();
  if (!rec || !name) return 0;
  str255 n;
  n.set(name + 1, name[0], kCsetPlatform);
  fldfnxn ref;
  if (!tqclientsvc::findname(rec->loc, n, ref, 0)) return 0;
  return oldext::xfref_set(ref, rec->loc);
}

intptr_t new_callbacks(void* data, int16_t selector, table t) {
  constexpr int16_t kSelectorFldRef = 100;
  return selector == kSelectorFldRef ? GetFldRef(static_cast<uint8_t*>(data), t) : 0;
}

int32_t GetFldVal(int16_t ref, int16_t code, int32_t max, uint8_t* dest, table) {
  fldval v;
  if (code == 240 && !special(ref)) {
    v.setlong(ref);
  } else {
    readref(ref, v, code);
  }
  return fvaltoextval(v, code, max, dest);
}

// A parameter of the external function being called (the calculation's
// values; 210 their count).
int32_t GetFuncParm(int16_t ref, int16_t code, int32_t max, uint8_t* dest, table) {
  fldval v;
  v.setchar(kCsetPlatform, nullptr, 0, 0);
  if (ExtParmListRec* rec = oldext::current()) {
    if (code == 240) {
      fldfnxn* r = nullptr;
      getfuncparmval(rec->loc, ref, v, code, &r);
      v.setlong(r ? oldext::xfref_set(*r, rec->loc) : 0);
    } else {
      getfuncparmval(rec->loc, ref, v, code, nullptr);
    }
  }
  return fvaltoextval(v, code, max, dest);
}

int32_t OGetFldVal(int16_t ref, int16_t code, int16_t max, uint8_t* dest, table t) {
  return GetFldVal(ref, code, max, dest, t);
}

int32_t GetFldNval(uint8_t* dest, int16_t ref, table t) { return GetFldVal(ref, 0, 10, dest, t); }

void SetFldVal(int16_t ref, int16_t code, uint8_t* src, table) {
  fldval v;
  if (code == 13 || code == 14) return;
  fvalfmextval(v, code, src);
  writeref(ref, v);
}

void SetFldNval(int16_t ref, uint8_t* src, table t) { SetFldVal(ref, 0, src, t); }

// A value by name, relative to a reference (Get/SetNamedVal): a null name
// does nothing; a reference and an empty name is the reference itself.
bool namedref(int16_t ref, const uint8_t* name, fldfnxn& out) {
  ExtParmListRec* rec = oldext::current();
  if (!rec || !name || (ref == 0 && name[0] == 0)) return false;
  str255 n;
  n.set(name + 1, name[0], kCsetPlatform);
  return oldext::getnamedfnxn(rec->loc, ref, n, out);
}

void GetNamedVal(int16_t ref, uint8_t* name, int16_t code, int32_t max, uint8_t* dest, table t) {
  if (!name) return;
  if (ref != 0 && name[0] == 0) {
    GetFldVal(ref, code, max, dest, t);
    return;
  }
  fldval v;
  v.setchar(kCsetPlatform, nullptr, 0, 0);
  fldfnxn f;
  if (namedref(ref, name, f)) dmcGetfval(f, 127, 255, v);
  fvaltoextval(v, code, max, dest);
}

void GetNamedNVal(uint8_t* dest, int16_t ref, uint8_t* name, table t) { GetNamedVal(ref, name, 0, 10, dest, t); }

void SetNamedVal(int16_t ref, uint8_t* name, int16_t code, uint8_t* src, table t) {
  if (!name) return;
  if (ref != 0 && name[0] == 0) {
    SetFldVal(ref, code, src, t);
    return;
  }
  fldfnxn f;
  if (!namedref(ref, name, f)) return;
  fldval v;
  fvalfmextval(v, code, src);
  dmcPutfval(f, v);
}

void SetNamedNVal(int16_t ref, uint8_t* name, uint8_t* src, table t) { SetNamedVal(ref, name, 0, src, t); }

uint8_t TestFlag(table) { return threadGMvars::current().flag ? 1 : 0; }

int16_t GetPackageId(table) {
  ExtParmListRec* rec = oldext::current();
  return rec ? rec->function : 0;
}

int16_t convhex(uint8_t* text, uint8_t* dest, table) {
  // The design data block of a command holds at most 64 bytes.
  constexpr int32_t kDesignBytes = 64;
  ::ConvHex2Bin(text, dest, kDesignBytes);
  return 0;
}

void PurgeFldRef(int16_t ref, table) { oldext::delmap(ref); }

uint8_t IsNull(int16_t ref, table) {
  fldval v;
  readref(ref, v, 1);
  return v.isnull() ? 1 : 0;
}

void SetNull(int16_t ref, table) {
  fldval v;
  readref(ref, v, 1);
  v.setnull(v.gettype() == fftNone ? kCharacter : v.gettype(), v.getsubtype());
  writeref(ref, v);
}

void UnloadHandler(table) {
  if (ExtParmListRec* rec = oldext::current())
    if (rec->item) rec->item->extevcanc = true;
}
void DoNothing(table) {}

void AppendFldVal(int16_t ref, int16_t code, uint8_t* src, table) {
  fldval v;
  readref(ref, v, 1);
  appendtofval(v, code, src);
  writeref(ref, v);
}

// The record of ExtractFldVal: a reference, then the part.
#pragma pack(push, 2)
struct extractrecord {
  int16_t ref;
  int16_t code;
  int32_t start;
  int32_t count;
  void* dest;
};
#pragma pack(pop)

void ExtractFldVal(void* record, table) {
  if (!record) return;
  auto* r = static_cast<extractrecord*>(record);
  fldval v;
  readref(r->ref, v, 1);
  _extcode_extract e;
  e.code = r->code;
  e.start = r->start;
  e.count = r->count;
  e.dest = r->dest;
  extractfval(v, e);
}

void* sTable[kOldSlots];

template <class F>
void put(int slot, F fn) {
  sTable[slot] = reinterpret_cast<void*>(fn);
}

bool initializeexternaljumptable() {
  sTable[0] = reinterpret_cast<void*>(static_cast<intptr_t>(kOldSlots));
  put<oldslot::NewCallbacks>(kOldNewCallbacks, &new_callbacks);
  put<oldslot::GetFldRef>(kOldGetFldRef, &GetFldRef);
  put<oldslot::GetFldRef>(kOldGetFldRef2, &GetFldRef);
  put<int32_t (*)(int16_t, int16_t, int16_t, uint8_t*, table)>(kOldOGetFldVal, &OGetFldVal);
  put<int32_t (*)(uint8_t*, int16_t, table)>(kOldGetFldNval, &GetFldNval);
  put<oldslot::SetFldVal>(kOldSetFldVal, &SetFldVal);
  put<void (*)(int16_t, uint8_t*, table)>(kOldSetFldNval, &SetFldNval);
  put<oldslot::TestFlag>(kOldTestFlag, &TestFlag);
  put<oldslot::UnloadHandler>(kOldUnloadHandler, &UnloadHandler);
  put<oldslot::GetFldVal>(kOldGetFldVal, &GetFldVal);
  put<oldslot::GetPackageId>(kOldGetPackageId, &GetPackageId);
  put<oldslot::ConvHex2Bin>(kOldConvHex2Bin, &convhex);
  put<oldslot::GetFuncParm>(kOldGetFuncParm, &GetFuncParm);
  put<oldslot::PurgeFldRef>(kOldPurgeFldRef, &PurgeFldRef);
  put<oldslot::IsNull>(kOldIsNull, &IsNull);
  put<oldslot::SetNull>(kOldSetNull, &SetNull);
  put<oldslot::DoNothing>(kOldDoNothing, &DoNothing);
  put<oldslot::AppendFldVal>(kOldAppendFldVal, &AppendFldVal);
  put<oldslot::ExtractFldVal>(kOldExtractFldVal, &ExtractFldVal);
  put<oldslot::GetNamedVal>(kOldGetNamedVal, &GetNamedVal);
  put<void (*)(uint8_t*, int16_t, uint8_t*, table)>(kOldGetNamedNVal, &GetNamedNVal);
  put<oldslot::SetNamedVal>(kOldSetNamedVal, &SetNamedVal);
  put<void (*)(int16_t, uint8_t*, uint8_t*, table)>(kOldSetNamedNVal, &SetNamedNVal);
  oldextfilllists(sTable);
  oldextfillinfo(sTable);
  oldextfillcommands(sTable);
  return true;
}

}  // namespace

void* const* oldexttable() {
  static const bool filled = initializeexternaljumptable();
  (void)filled;
  return sTable;
}
