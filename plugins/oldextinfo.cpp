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
#include "core/text/csetclass.h"
#include "core/text/locdata.h"
#include "data/dmcparms.h"
#include "engine/calc/tokens.h"
#include "platform/userbreak.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"
#include "sdk/extcomp.h"
#include "sql/channels/sqlchan.h"

namespace {

using table = void* const*;

// Atom operations of GetExtensionInfo.
enum : int16_t { kAtomGet = 1, kAtomSet = 2, kAtomNew = 3, kAtomDelete = 4 };
// Answers of GetFldInfo2.
constexpr int16_t kInfoVersion = 1, kInfoBadVersion = 1, kInfoNotFound = 3, kInfoNoName = 4;
// GetFldInfo's name of the localisation items.
constexpr const char* kLocName = "___loc";
// MapData's directions and answers.
constexpr int16_t kMapIn = 1, kMapOut = 2;
constexpr int16_t kMapNoChannel = -2, kMapNoData = 5, kMapBadDirection = -3;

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
uint8_t EvalCalcString(uint8_t* text, int16_t ref, table) {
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
  tokens = qnil;
  fldfnxn f;
  oldext::checkfldref(ref, f, true);
  if (f.fn || f.item) dmcPutfval(f, value);
  else oldext::putparmval(ref, value);
  return ok ? 1 : 0;
}

// The named atom of the record: get, set, new or delete.
int32_t GetExtensionInfo(void* record, table) {
  auto* r = static_cast<EXTpbrec*>(record);
  if (!r) return 0;
  r->success = 0;
  const str255 name = pascal(r->name);
  int32_t value = r->value;
  switch (r->operation) {
    case kAtomGet:
      if (oldext::getExtAtom(name, value) == 0) r->value = value, r->success = 1;
      break;
    case kAtomSet:
      if (oldext::setExtAtom(name, value) == 0) r->success = 1;
      break;
    case kAtomNew:
      oldext::newExtAtom(name, value);
      r->success = 1;
      break;
    case kAtomDelete:
      if (oldext::delExtAtom(name) == 0) r->value = 0, r->success = 1;
      break;
    default: break;
  }
  return r->success;
}

// Field type information by reference or name (the program's own type
// numbers): 0, or the answers above; -1 outside a call.
int16_t GetFldInfo2(void* record, table) {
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

// Field type information by name (or "___loc" and an item number: that
// localisation text as the name) or by reference: the old type code,
// the length and a fresh reference number; success when found.
void GetFldInfo(void* record, table) {
  auto* r = static_cast<EXTpbrec*>(record);
  if (!r) return;
  r->type = r->length = -1;
  for (int16_t& p : r->placement) p = 0;
  r->success = 0;
  ExtParmListRec* rec = oldext::current();
  fldfnxn f;
  if (r->name[0]) {
    const str255 name = pascal(r->name);
    if (name.compare(kLocName, kCsetNative, 1) == 0) {
      // Only items that have a text (an unknown one leaves the name empty).
      str255 item;
      if (r->operation >= kLocYes && r->operation <= kLocOff)
        gLOCdata().readDataItem(r->operation, item, kCsetPlatform, 0);
      putpascal(r->name, item);
      return;
    }
    if (!rec || !tqclientsvc::findname(rec->loc, name, f, 0)) return;
  } else {
    if (!r->reference || !rec) return;
    oldext::checkfldref(r->reference, f, true);
    if (!f.fn && !f.item) return;
    str255 name;
    dmcGetname(f, 1, name);
    putpascal(r->name, name);
  }
  finfotype info;
  tqclientsvc::getfinfo(f, info, nullptr, 0);
  ffttype type = info.type;
  short subtype = info.subtype;
  fftToOldfft(type, subtype);
  r->type = static_cast<int16_t>(type);
  r->length = static_cast<int16_t>(info.length);
  r->reference = oldext::xfref_set(f, rec->loc);
  r->success = 1;
}

// Window field information: the record is cleared as the operation
// begins; the name is a window class name, with a library name and a dot
// before it when it names the library too.
constexpr int16_t kWindowFieldOp = 2, kWindowCountOp = 4;

void WindowObjInfo(void* record, table) {
  auto* r = static_cast<EXTpbrec*>(record);
  if (!r) return;
  r->type = r->length = -1;
  for (int16_t& p : r->placement) p = 0;
  std::memset(r->cleared, 0, sizeof r->cleared);
  r->success = 0;
  ExtParmListRec* rec = oldext::current();
  if (!rec || (r->operation != kWindowFieldOp && r->operation != kWindowCountOp)) return;
  str255 given = pascal(r->name);
  given.convcset(kCsetNative);
  std::string name(given.view()), library;
  if (const size_t dot = name.find('.'); dot != std::string::npos) {
    str255 part(name.substr(0, dot).c_str(), kCsetNative);
    upps(part);
    library = std::string(part.view());
    name.erase(0, dot + 1);
  }
  if (r->operation == kWindowCountOp) {
    int16_t count = 0;
    if (!extwindows().fieldcount(library, name, count)) return;
    r->length = count;
    r->success = 1;
    return;
  }
  ExtWindowField f;
  if (!extwindows().field(library, name, r->reference, f)) return;
  str255 data;
  r->reference = 0;
  if (f.data.fn || f.data.item) {
    dmcGetname(f.data, 1, data);
    r->reference = oldext::xfref_set(f.data, rec->loc);
  }
  putpascal(r->name, data);
  std::memcpy(r->placement, f.placement, sizeof r->placement);
  r->type = f.kind;
  r->value = 0;
  r->window = f.window;
  r->font = f.font;
  r->fontSize = f.size;
  r->success = 1;
}

// An object's class format name (empty for no object): 1 when empty.
uint8_t GetFormatFromObjectPtr(void* object, uint8_t* dest, table) {
  if (!dest) return 1;
  const auto* o = static_cast<const xobjRec*>(object);
  dest[0] = 0;
  if (o) std::memcpy(dest, o->formatName, static_cast<size_t>(o->formatName[0]) + 1);
  return dest[0] == 0 ? 1 : 0;
}

// SQL data mapped for the current channel: in (1) through its input map,
// then from the native set to the platform's; out (2) the other way. In
// place; the length stays (bytes a conversion would add are not kept).
int16_t MapData(uint8_t* data, int32_t length, int16_t direction, table) {
  SQLChannel* chan = gChan ? gChan : curChan;
  if (!chan) return kMapNoChannel;
  if (!data) return kMapNoData;
  if (direction != kMapIn && direction != kMapOut) return kMapBadDirection;
  if (length <= 0) return 0;
  auto convert = [&](uchar from, uchar to) {
    uchar* out = nullptr;
    int32_t n = 0;
    tempbuf buf;
    if (!csetclass::convcset(from, data, length, to, out, n, buf, 1)) return;
    if (out && out != data) std::memcpy(data, out, static_cast<size_t>(n < length ? n : length));
  };
  if (direction == kMapIn) {
    chan->ConvIn(data, length);
    convert(kCsetNative, kCsetPlatform);
  } else {
    convert(kCsetPlatform, kCsetNative);
    chan->ConvOut(data, length);
  }
  return 0;
}

// The periodic break test, with the running thread's permission.
uint8_t TestForCancel(table) {
  constexpr int32_t kTestTicks = 30;
  return timedesc(threadGMvars::current().breakallowed, kTestTicks, 0) ? 1 : 0;
}
// Pending events handled now; a break asked for stays marked.
uint8_t DoSystemTask(table) {
  testesc(0, 0);
  return cancdone ? 1 : 0;
}

int16_t ZemraHelp(uint8_t*, int16_t, void*, table) { return -1; }
void WindowAdded(table) {}
// The program holds no bundle references an external could use.
void* GetBundleRef(int32_t, table) { return nullptr; }
// The design data block of the design-information call in progress.
void* GetDesignPtr(table) { return extdesigndata(); }

}  // namespace

void oldextfillinfo(void** t) {
  auto put = [t](int slot, auto fn) { t[slot] = reinterpret_cast<void*>(fn); };
  put(kOldEvalCalcString, static_cast<oldslot::EvalCalcString>(&EvalCalcString));
  put(kOldGetExtensionInfo, static_cast<oldslot::GetExtensionInfo>(&GetExtensionInfo));
  put(kOldGetFldInfo2, static_cast<oldslot::GetFldInfo2>(&GetFldInfo2));
  put(kOldGetFldInfo, static_cast<oldslot::GetFldInfo>(&GetFldInfo));
  put(kOldGetFormatFromObjectPtr, static_cast<oldslot::GetFormatFromObjectPtr>(&GetFormatFromObjectPtr));
  put(kOldMapData, static_cast<oldslot::MapData>(&MapData));
  put(kOldWindowObjInfo, static_cast<oldslot::GetFldInfo>(&WindowObjInfo));
  put(kOldTestForCancel, static_cast<oldslot::TestFlag>(&TestForCancel));
  put(kOldDoSystemTask, static_cast<oldslot::TestFlag>(&DoSystemTask));
  put(kOldZemraHelp, &ZemraHelp);
  put(kOldWindowAdded, &WindowAdded);
  put(kOldGetBundleRef, &GetBundleRef);
  put(kOldGetDesignPtr, &GetDesignPtr);
}

// The built-in window answers: no window instance.
bool extwindowservice::fieldcount(const std::string&, const std::string&, int16_t&) { return false; }
bool extwindowservice::field(const std::string&, const std::string&, int16_t, ExtWindowField&) { return false; }

namespace {
extwindowservice sNoWindows;
extwindowservice* sWindows = &sNoWindows;
}  // namespace

extwindowservice* setextwindowservice(extwindowservice* service) {
  extwindowservice* before = sWindows == &sNoWindows ? nullptr : sWindows;
  sWindows = service ? service : &sNoWindows;
  return before;
}
extwindowservice& extwindows() { return *sWindows; }
