// The information callbacks of old-style externals: calculations evaluated
// into a reference, field type information, the atoms externals share, the
// break test, and the slots this program offers nothing behind (help,
// bundle references).

#include <cstring>

#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "core/data/finfotype.h"
#include "data/dmcparms.h"
#include "engine/calc/tokens.h"
#include "platform/userbreak.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"
#include "sdk/extcomp.h"

namespace {

using table = void* const*;

// Atom operations of GetExtensionInfo.
enum : int16_t { kAtomGet = 1, kAtomSet = 2, kAtomNew = 3, kAtomDelete = 4 };
// Answers of GetFldInfo2.
constexpr int16_t kInfoVersion = 1, kInfoBadVersion = 1, kInfoNotFound = 3, kInfoNoName = 4;

str255 pascal(const uint8_t* p) {
  str255 s;
  if (p) s.set(p + 1, p[0], kCsetPlatform);
  return s;
}

void putpascal(uint8_t* p, const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  p[0] = static_cast<uint8_t>(t.len());
  if (t.len()) std::memcpy(p + 1, t.chars(), static_cast<size_t>(t.len()));
}

// A calculation text evaluated in the call's location and stored through a
// reference (a parameter when it names no field or variable): true when
// the text tokenised.
uint8_t evalcalcstring(uint8_t* text, int16_t ref, table) {
  ExtParmListRec* rec = oldext::current();
  if (!rec || !text) return 0;
  handle tokens;
  int32_t es = 0, el = 0;
  fldval value;
  value.setchar(kCsetPlatform, nullptr, 0, 0);
  const bool ok = dmcTokcalc(rec->loc, kTokCalc, kCsetPlatform, text + 1, text[0], tokens, es, el) == 0;
  if (ok) {
    exfldval result;
    if (calcsvc::evalcalc(transof(&rec->loc), rec->loc, kTokCalc, tokens.data(), tokens.used(), 127, 255, result) == 0)
      value = result;
  }
  fldfnxn f;
  oldext::checkfldref(ref, f, true);
  if (f.fn || f.item) dmcPutfval(f, value);
  else oldext::putparmval(ref, value);
  return ok ? 1 : 0;
}

// The named atom of the record: get, set, new or delete.
int32_t getextensioninfo(void* record, table) {
  auto* r = static_cast<EXTpbrec*>(record);
  if (!r) return 0;
  r->success = 0;
  const str255 name = pascal(r->name);
  int32_t value = r->value;
  switch (r->operation) {
    case kAtomGet:
      if (oldext::getatom(name, value) == 0) r->value = value, r->success = 1;
      break;
    case kAtomSet:
      if (oldext::setatom(name, value) == 0) r->success = 1;
      break;
    case kAtomNew:
      oldext::newatom(name, value);
      r->success = 1;
      break;
    case kAtomDelete:
      if (oldext::delatom(name) == 0) r->value = 0, r->success = 1;
      break;
    default: break;
  }
  return r->success;
}

// Field type information by reference or name (the program's own type
// numbers): 0, or the answers above; -1 outside a call.
int16_t getfldinfo2(void* record, table) {
  auto* r = static_cast<EXTfldInfoRec*>(record);
  if (!r) return -1;
  if (r->version == -1) return r->version = kInfoVersion, 0;
  if (r->version <= 0) return kInfoBadVersion;
  ExtParmListRec* rec = oldext::current();
  fldfnxn f;
  if (r->reference) {
    oldext::checkfldref(r->reference, f, true);
    str255 name;
    dmcGetname(f, 1, name);
    putpascal(r->name, name);
  } else {
    if (r->name[0] == 0) return kInfoNoName;
    if (!rec) return -1;
    if (!tqclientsvc::findname(rec->loc, pascal(r->name), f, 0)) return kInfoNotFound;
    r->reference = oldext::xfref_set(f, rec->loc);
  }
  finfotype info;
  tqclientsvc::getfinfo(f, info, nullptr, 0);
  r->type = static_cast<int16_t>(info.type);
  r->subtype = info.subtype;
  r->length = info.length;
  return 0;
}

// The periodic break test, with the running thread's permission.
uint8_t testforcancel(table) {
  constexpr int32_t kTestTicks = 30;
  return timedesc(threadGMvars::current().breakallowed, kTestTicks, 0) ? 1 : 0;
}
// Pending events handled now; a break asked for stays marked.
uint8_t dosystemtask(table) {
  testesc(0, 0);
  return cancdone ? 1 : 0;
}

int16_t zemrahelp(uint8_t*, int16_t, void*, table) { return -1; }
void windowadded(table) {}
// The program holds no bundle references an external could use.
void* getbundleref(int32_t, table) { return nullptr; }

}  // namespace

void oldextfillinfo(void** t) {
  auto put = [t](int slot, auto fn) { t[slot] = reinterpret_cast<void*>(fn); };
  put(kOldEvalCalcString, static_cast<oldslot::EvalCalcString>(&evalcalcstring));
  put(kOldGetExtensionInfo, static_cast<oldslot::GetExtensionInfo>(&getextensioninfo));
  put(kOldGetFldInfo2, static_cast<oldslot::GetFldInfo2>(&getfldinfo2));
  put(kOldTestForCancel, static_cast<oldslot::TestFlag>(&testforcancel));
  put(kOldDoSystemTask, static_cast<oldslot::TestFlag>(&dosystemtask));
  put(kOldZemraHelp, &zemrahelp);
  put(kOldWindowAdded, &windowadded);
  put(kOldGetBundleRef, &getbundleref);
}
