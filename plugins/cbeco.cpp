// The component-environment entries of the callback tables: events raised
// back into the program, trace lines and errors, memory handles, the
// attributes and fonts of the call's field, object instances and their
// methods, parameter descriptions, the clipboard, message boxes, paths in
// both styles and the reload of a library's data.

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsettings.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/fonttab.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/ostext.h"
#include "plugins/cbfill.h"
#include "plugins/compcontext.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"

using namespace extslot;

namespace {

constexpr int32_t kExternalsSlots = 350;
constexpr int16_t kNewFromCall = 0;
constexpr int16_t kNewCopy = 1;
constexpr int16_t kNewFromClass = 2;
constexpr int16_t kClipKindText = 0;
constexpr int16_t kClipKindPicture = 1;
constexpr uchar kSetClipOk = 0;
constexpr uchar kSetClipFailed = 1;
constexpr uint32_t kBoxMessage = 0;
constexpr uint32_t kBoxYesNo = 1;
constexpr uint32_t kBoxNoYes = 2;
constexpr uint32_t kBoxMessageIcon = 3;
constexpr uint32_t kBoxYesNoIcon = 4;
constexpr uint32_t kBoxNoYesIcon = 5;
constexpr uint32_t kBoxYesNoCancelIcon = 6;
constexpr uint32_t kBoxNoYesCancelIcon = 7;

// The old-style externals' jump table: its count, and slots the
// old-style externals host fills when it is built.
int32_t gCodePointers[kExternalsSlots] = {kExternalsSlots};

uint8_t doECO_extCompEvent(HWNDstruct* window, EXTCompInfo* info, int32_t id, uint8_t mode) {
  return gEXTCompManager ? gEXTCompManager->compEvent(window, info, id, mode) : 0;
}

void doECO_addTraceStr(strxxx* line) {
  if (!line) return;
  str255 s(*line);
  s.convcset(kCsetNative);
  EXTCompManager::addTraceStr(std::string(s.view()).c_str(), nullptr);
}

void doECO_getFont(HWNDstruct* window, qfnt* font, int16_t index, int16_t size) {
  if (!font) return;
  qfnt f = *font;
  if (compcontext().getfont(window, f, index, size)) *font = f;
}

// The print engine's destination record of the calling thread (the
// location is not read); null until the thread's first destination.
void* doECO_getDeviceParms(const locptype*) { return threadGMvars::current().printdest.get(); }

// The installed fonts into a plug-in's list (flag: the printer's).
void doECO_listFonts(lsttype* list, uint8_t flag) {
  if (!list) return;
  qlist fonts(list);
  listfonts(fonts, flag != 0, false, false, false);
}

// The client's date format a kind exchanges: kinds 0 to 2 the first, 6 the
// second, 7 the fourth, every other (as an unsigned 16-bit number) the third.
short dtformatofkind(int16_t kind) {
  switch (static_cast<uint16_t>(kind)) {
    case 0:
    case 1:
    case 2: return 0;
    case 6: return 1;
    case 7: return 3;
    default: return 2;
  }
}

// Puts format in the place of the client's format of the kind and gives
// the one there before back in format: twice restores the first state.
void doECO_setDTformat(strxxx& format, int16_t kind) {
  const short n = dtformatofkind(kind);
  str80 before;
  ownclient().getdatefmt(n, before);
  ownclient().setdatefmt(n, format);
  format = before;
}

// Where the four attribute entries end: the attribute of the field the
// window stands for, read (op 0) or assigned (9).
uint8_t ECO_udAttrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                     fldval& value) {
  return compcontext().udattrib(window, loc, attnum, op, index, value);
}
uint8_t doECO_udAttrib2(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                  fldval& value) {
  return ECO_udAttrib(window, loc, attnum, op, index, value);
}
uint8_t doECO_udAttrib(HWNDstruct* window, int16_t attnum, int16_t op, int16_t index, fldval& value) {
  return ECO_udAttrib(window, nullptr, attnum, op, index, value);
}
uint8_t doECO_getAttribute(HWNDstruct* window, int16_t attnum, fldval& value) {
  return ECO_udAttrib(window, nullptr, attnum, 0, 0, value);
}
uint8_t doECO_getAttribute2(HWNDstruct* window, EXTCompInfo* info, int16_t attnum, fldval& value) {
  return ECO_udAttrib(window, info ? info->called : nullptr, attnum, 0, 0, value);
}

void doECO_setError(int32_t code, strxxx* text) {
  if (text) {
    str255 t(*text);
    t.convcset(kCsetNative);
    setrterror(code, t);
  } else {
    setrterror(code);
  }
}

qHandleInfo** doECO_handleAlloc(int32_t size, uint8_t clear) {
  handle h;
  if (size < 0 || !(clear ? h.calloc(size) : h.alloc(size))) return nullptr;
  h.setused(size);
  return reinterpret_cast<qHandleInfo**>(h.phan());
}

uint8_t doECO_handleReAlloc(qHandleInfo**& ref, int32_t size) {
  if (size < 0) return 0;
  handle h(reinterpret_cast<platformhandle>(ref));
  if (!h.alloc(size)) return 0;
  h.setused(size);
  ref = reinterpret_cast<qHandleInfo**>(h.phan());
  return 1;
}

void doECO_handleFree(qHandleInfo** ref) {
  handle h(reinterpret_cast<platformhandle>(ref));
  h.alloc(0);
}

tqappfile* doECO_getApp(const locptype* loc) { return loc ? loc->app : nullptr; }

objectinst* doECO_newObjInst(tqappfile* lib, void* source, int16_t kind) {
  switch (kind) {
    case kNewFromCall: {
      auto* info = static_cast<EXTCompInfo*>(source);
      if (!info || !info->item || !gEXTCompManager || !gEXTCompManager->isItem(info->item)) return nullptr;
      EXTCompItem* item = info->item;
      int32_t first = 0, last = 0, line = 0;
      if (item->getObjectLns(0, first, last)) line = item->getListLnFromId(info->compid, first, last);
      return new (std::nothrow) extobjectinst(item, info->compid, line);
    }
    case kNewCopy: {
      auto* inst = static_cast<objectinst*>(source);
      short err = 0;
      return inst ? objectinst::makeduplicate(inst, err) : nullptr;
    }
    case kNewFromClass: {
      auto* name = static_cast<strxxx*>(source);
      if (!name) return nullptr;
      str255 n(*name);
      n.convcset(kCsetNative);
      short err = 0;
      return objectinst::make(n, lib, err);
    }
    default:
      return nullptr;
  }
}

uint8_t doECO_resetObjDetails(objectinst* inst, fldval* properties, fldval* methods) {
  instExtObj* binding = EXTbindingOf(inst);
  return binding && properties && methods && binding->resetDetails(properties, methods) ? 1 : 0;
}

// A method of the instance by name, for a component (see gObjInstdoMethod).
int16_t doECO_doMethod(objectinst* inst, strxxx* name, EXTCompInfo* info, uint8_t mode) {
  return gObjInstdoMethod(inst, name, info, mode);
}

uint8_t doECO_clipboardHasFormat(int16_t kind) {
  if (kind == kClipKindText) return testifcanpaste(kCharacter) ? 1 : 0;
  if (kind == kClipKindPicture) return testifcanpaste(kPicture) ? 1 : 0;
  return 0;
}

uint8_t clipset(qHandleInfo** h, fmtty fmt) {
  if (!h) return kSetClipFailed;
  handle copy;
  if (!copy.dup(handle(reinterpret_cast<platformhandle>(h)))) return kSetClipFailed;
  const int16_t err = setClipboard(fmt, nullptr, copy, 1, 0);
  copy.alloc(0);
  return err == 0 ? kSetClipOk : kSetClipFailed;
}
uint8_t doECO_clipboardSetText(qHandleInfo** h) { return clipset(h, kClipFmtText); }
uint8_t doECO_clipboardSetPicture(qHandleInfo** h) { return clipset(h, kClipFmtPicture); }

uint8_t clipget(qHandleInfo**& out, int16_t kind, fmtty fmt) {
  out = nullptr;
  if (!doECO_clipboardHasFormat(kind)) return 0;
  handle h;
  if (getClipboard(fmt, nullptr, h, 0, nullptr, 1) != 0 || h.isnull()) return 0;
  out = reinterpret_cast<qHandleInfo**>(h.phan());
  return 1;
}
uint8_t doECO_clipboardGetText(qHandleInfo**& out) { return clipget(out, kClipKindText, kClipFmtText); }
uint8_t doECO_clipboardGetPicture(qHandleInfo**& out) { return clipget(out, kClipKindPicture, kClipFmtPicture); }

uint8_t doECO_getParamInfo(tag_EXTParamInfo* param, EXTparamTypeInfo& info) {
  if (!param || !(param->flags & kParmHasItem) || !param->item || !param->parms) return 0;
  fldfnxn ref;
  if (!param->item->getparmfnxn(param->number, *param->parms, ref) || ref.isempty1()) return 0;
  str255 name;
  dmcGetname(ref, 0, name);
  fldfnxn target;
  if (dmcGetchain(ref, target, 1)) ref.set1(target);
  finfotype f;
  if (!tqclientsvc::getfinfo(ref, f, nullptr, 0)) return 0;
  info.type = static_cast<int16_t>(f.type);
  info.subtype = f.subtype;
  info.length = f.length;
  name.convcset(kCsetPlatform);
  info.name[0] = 255;
  info.name[1] = kCsetPlatform;
  info.name[2] = name.len();
  std::memcpy(info.name + 3, name.chars(), name.len());
  return 1;
}

void* doECO_getBundleRef(int32_t) {
  // Neither the communications bundle nor the graphics framework bundle
  // exists on this platform.
  return nullptr;
}

uint8_t doECO_isZEMRAinTrueRuntime() { return isdevelopment() ? 0 : 1; }

objectinst* doECO_getNVObject(objectinst* inst) { return inst; }

uint8_t doECO_messageBox(uint32_t kind, uint8_t bell, strxxx& text) {
  str255 t(text);
  t.convcset(kCsetNative);
  const str255 none;
  switch (kind) {
    case kBoxMessage:
    case kBoxMessageIcon:
      usrMessageWindow(0, none, t, 0, kind == kBoxMessageIcon ? 1 : 0, bell);
      return 1;
    case kBoxYesNo:
    case kBoxYesNoIcon:
    case kBoxYesNoCancelIcon:
      return usrMessageWindow(1, none, t, 0, kind != kBoxYesNo ? 1 : 0, bell) ? 1 : 0;
    case kBoxNoYes:
    case kBoxNoYesIcon:
    case kBoxNoYesCancelIcon:
      return usrMessageWindow(2, none, t, 0, kind != kBoxNoYes ? 1 : 0, bell) ? 1 : 0;
    default:
      return 0;
  }
}

// The Latin-1 conversion and buffer slots kept for old plug-ins: they do
// nothing here.
void doECO_convFromLatin1ApiBytes() {}
void doECO_convToLatin1ApiBytes() {}
void doECO_deleteBuffer1() {}
void doECO_deleteBuffer2() {}

// The program's colon paths and the platform's POSIX paths: a colon path
// names its folders from the root, each colon a slash.
void doECO_convertHFSToPosix(strxxx& hfs, strxxx& posix) { EXTplatformtext(EXTposixpath(hfs), posix); }

void doECO_convertPosixToHFS(uint8_t* bytes, uint32_t length, strxxx& hfs) {
  std::string path(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
  std::string roman;
  if (!ostext::utf8ToMacRoman(path, roman, 0xC0)) roman = path;
  while (!roman.empty() && roman[0] == '/') roman.erase(0, 1);
  for (char& c : roman)
    if (c == '/') c = ':';
  str255 out(roman.c_str(), kCsetPlatform);
  hfs = out;
}

uint8_t doECO_reloadLibData(strxxx& name) {
  if (!gEXTCompManager) return 0;
  str255 n(name);
  n.convcset(kCsetPlatform);
  EXTCompItem* item = gEXTCompManager->find(std::string(n.view()), 1, 0, 0);
  if (!item) return 0;
  item->buildLoadInfo(1);
  EXTCompManager::initDMConsts(item);
  EXTCompManager::initDMEventParams(item);
  return 1;
}

uint8_t doECO_convKnownBeanhall(tqappfile* lib, int32_t& setting) {
  if (!lib || !tqappfile::isvalid(lib)) return 0;
  setting = lib->convertknownjavaobjects() ? 1 : 0;
  return 1;
}

}  // namespace

void initECOcallbacks(slotarray t) {
  t[kEcoExternalsTable] = gCodePointers;
  fill<EcoCompEvent>(t, kEcoCompEvent, &doECO_extCompEvent);
  fill<EcoAddTraceLine>(t, kEcoAddTraceLine, &doECO_addTraceStr);
  fill<EcoGetFont>(t, kEcoGetFont, &doECO_getFont);
  using GetAttribute = uint8_t (*)(HWNDstruct*, int16_t, fldval&);
  fill<GetAttribute>(t, kEcoGetAttribute, &doECO_getAttribute);
  fill<EcoSetError>(t, kEcoSetError, &doECO_setError);
  using UdAttribWindow = uint8_t (*)(HWNDstruct*, int16_t, int16_t, int16_t, fldval&);
  fill<UdAttribWindow>(t, kEcoUdAttribWindow, &doECO_udAttrib);
  fill<EcoHandleAlloc>(t, kEcoHandleAlloc, &doECO_handleAlloc);
  fill<EcoHandleReAlloc>(t, kEcoHandleReAlloc, &doECO_handleReAlloc);
  fill<EcoHandleFree>(t, kEcoHandleFree, &doECO_handleFree);
  fill<EcoGetApp>(t, kEcoGetApp, &doECO_getApp);
  fill<EcoGetDeviceParms>(t, kEcoGetDeviceParms, &doECO_getDeviceParms);
  fill<EcoUdAttrib>(t, kEcoUdAttrib, &doECO_udAttrib2);
  using GetAttribute2 = uint8_t (*)(HWNDstruct*, EXTCompInfo*, int16_t, fldval&);
  fill<GetAttribute2>(t, kEcoGetAttribute2, &doECO_getAttribute2);
  fill<EcoNewObjInst>(t, kEcoNewObjInst, &doECO_newObjInst);
  fill<EcoResetObjDetails>(t, kEcoResetObjDetails, &doECO_resetObjDetails);
  fill<EcoDoMethod>(t, kEcoDoMethod, &doECO_doMethod);
  fill<EcoListFonts>(t, kEcoListFonts, &doECO_listFonts);
  fill<EcoSetDTformat>(t, kEcoSetDTformat, &doECO_setDTformat);
  fill<EcoClipboardHasFormat>(t, kEcoClipboardHasFormat, &doECO_clipboardHasFormat);
  fill<EcoClipboardSet>(t, kEcoClipboardSetText, &doECO_clipboardSetText);
  fill<EcoClipboardGet>(t, kEcoClipboardGetText, &doECO_clipboardGetText);
  fill<EcoClipboardSet>(t, kEcoClipboardSetPicture, &doECO_clipboardSetPicture);
  fill<EcoClipboardGet>(t, kEcoClipboardGetPicture, &doECO_clipboardGetPicture);
  fill<EcoGetParamInfo>(t, kEcoGetParamInfo, &doECO_getParamInfo);
  fill<EcoGetBundleRef>(t, kEcoGetBundleRef, &doECO_getBundleRef);
  fill<EcoIsTrueRuntime>(t, kEcoIsTrueRuntime, &doECO_isZEMRAinTrueRuntime);
  fill<EcoGetNVObject>(t, kEcoGetNVObject, &doECO_getNVObject);
  fill<EcoMessageBox>(t, kEcoMessageBox, &doECO_messageBox);
  fill<EcoNothing>(t, kEcoConvFromLatin1, &doECO_convFromLatin1ApiBytes);
  fill<EcoNothing>(t, kEcoConvToLatin1, &doECO_convToLatin1ApiBytes);
  fill<EcoNothing>(t, kEcoDeleteBuffer1, &doECO_deleteBuffer1);
  fill<EcoNothing>(t, kEcoDeleteBuffer2, &doECO_deleteBuffer2);
  fill<EcoHFSToPosix>(t, kEcoHFSToPosix, &doECO_convertHFSToPosix);
  fill<EcoPosixToHFS>(t, kEcoPosixToHFS, &doECO_convertPosixToHFS);
  fill<EcoReloadLibData>(t, kEcoReloadLibData, &doECO_reloadLibData);
  fill<EcoConvKnownBeanhall>(t, kEcoConvKnownBeanhall, &doECO_convKnownBeanhall);
}
