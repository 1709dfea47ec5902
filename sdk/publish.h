#pragma once
// How a plug-in library describes itself and works with its calls: the
// static tables it publishes (properties, methods and events with their
// parameters, objects) turned into the program's lists, the parameter
// chain of the current call, the chains that map windows and object ids to
// the plug-in's own objects, events and method calls sent back into the
// program, and the design-mode queries a visual component sends its field.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/extfval.h"
#include "sdk/extqlist.h"
#include "sdk/xcomp.h"

// One published property.
struct ECOproperty {
  int32_t id;
  int32_t nameRes;
  int32_t type;
  int32_t flags;
  int32_t extended;       // extended flags
  int32_t firstConstant;  // the constant range of the property's values
  int32_t lastConstant;
};
// One parameter of a method or event.
struct ECOparam {
  int32_t nameRes;
  int32_t type;
  int32_t flags;  // 0x4000 optional, 0x200000 by reference
  int32_t further;
};
inline constexpr int32_t kParamOptional = 0x4000;
inline constexpr int32_t kParamByReference = 0x200000;
// One published method or event.
struct ECOmethodEvent {
  int32_t id;
  int32_t nameRes;
  int32_t returnType;
  int32_t paramCount;
  ECOparam* params;  // paramCount consecutive rows, null when none
  int32_t flags;
  int32_t flags2;
};
// One published non-visual object class.
struct ECOobject {
  int32_t id;
  int32_t nameRes;
  int32_t flags;
  int32_t groupRes;  // 0: no group
};

// A method or event, and an object class, with their names in hand (for a
// library whose names are not string resources).
struct ECOnamedParam {
  std::string name;
  int32_t type;
  int32_t flags;
  int32_t further;
};
struct ECOnamedMethod {
  int32_t id;
  std::string name;
  int32_t returnType;
  int32_t flags;
  int32_t flags2;
  std::vector<ECOnamedParam> params;
};
struct ECOnamedObject {
  int32_t id;
  std::string name;
  int32_t flags;
  std::string group;
};

// ---------------------------------------------------------------- publishing

int32_t ECOreturnCompInfo(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t nameRes, int16_t count);
int32_t ECOreturnCompID(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t compId, int16_t flags);
int32_t ECOreturnIcon(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t pictureRes);
int32_t ECOreturnVersion(HINSTANCEstruct* lib);
// The library's constant prefix, the text of string resource prefixRes.
int32_t ECOreturnConstPrefix(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t prefixRes);
bool ECOsetCustomTabName(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t nameRes);
int32_t ECOreturnProperties(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOproperty* table, int16_t count);
int32_t ECOreturnMethodEvents(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOmethodEvent* table, int16_t count);
int32_t ECOreturnConstants(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t firstRes, int32_t lastRes);
int32_t ECOreturnObjects(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOobject* table, int16_t count);
int32_t ECOreturnNamedMethods(EXTCompInfo* eci, const std::vector<ECOnamedMethod>& methods);
int32_t ECOreturnNamedObjects(EXTCompInfo* eci, const std::vector<ECOnamedObject>& objects);
// The text of an event-handling method for the events.
int32_t ECOreturnEventMethod(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOmethodEvent* events, int16_t count,
                             uint8_t withParams);
// One text row per string resource from firstRes up to the first empty one.
int32_t ECOreturnEventMethod(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t firstRes);
// Whether name is one of the standard event names (string resources 27901
// to 27999 of lib).
bool ECOisZemraEvent(HINSTANCEstruct* lib, strxxx& name);
// Forgets the standard event names (they are built again on next use).
void ECOresetZemraEvents();

// ---------------------------------------------------------------- parameters

tag_EXTParamInfo* ECOaddParam(EXTCompInfo* eci, EXTfldval* value, int32_t firstWord = 0, int16_t type = 0,
                              int32_t flags = 0, uint8_t number = 0, intptr_t extraWord = 0);
int16_t ECOgetParamCount(EXTCompInfo* eci);
tag_EXTParamInfo* ECOfindParamNum(EXTCompInfo* eci, int32_t number);
void ECOsetParameterChanged(EXTCompInfo* eci, int16_t number);
void ECOsetParameterKeepTableInstance(EXTCompInfo* eci, int16_t number);
int32_t ECOgetUParamValue(HWNDstruct* window);
// The variable behind a parameter: type, subtype, length and name.
struct EXTparamInfo {
  int16_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
  str255 name;
};
bool ECOgetParamInfo(tag_EXTParamInfo* param, EXTparamInfo& info);

// ---------------------------------------------------------------- object chains

// Bit 15 of ident selects the background objects' chain.
inline constexpr uint32_t kIdentBackground = 0x8000;

void ECOinsertObject(EXTCompInfo* eci, HWNDstruct* window, void* object, uint32_t ident = 0);
void ECOinsertObject(intptr_t inst, HWNDstruct* window, void* object, uint32_t ident = 0);
void* ECOfindObject(EXTCompInfo* eci, HWNDstruct* window, uint32_t ident = 0);
void* ECOfindObject(intptr_t inst, HWNDstruct* window, uint32_t ident = 0);
void* ECOremoveObject(EXTCompInfo* eci, HWNDstruct* window, uint32_t ident = 0);
void* ECOremoveObject(intptr_t inst, HWNDstruct* window, uint32_t ident = 0);
void ECOinsertNVObject(intptr_t inst, uintptr_t id, void* object);
void* ECOfindNVObject(intptr_t inst, uintptr_t id);
void* ECOremoveNVObject(intptr_t inst, uintptr_t id);
// The library instance a call record carries (0 without one).
intptr_t ECOlibInstance(EXTCompInfo* eci);

// ---------------------------------------------------------------- calls into the program

uint8_t ECOsendEvent(HWNDstruct* window, int32_t eventId, EXTfldval* params = nullptr, int16_t count = 0,
                     uint8_t mode = 0);
// 1 when the window's field would send the event (its events list asks
// for it), else 0 (also where the program does not tell).
uint8_t ECOcanSendEvent(HWNDstruct* window, int32_t eventId);
// The field information of the variable name of the object's form: 1 and
// info filled when found, else 0 and info cleared.
uint8_t ECOgetCrbFieldInfo(strxxx& name, const locptype* object, crbFieldInfo& info);
// A child object of the owner window's object (or the parent window's,
// without an owner) showing a web component in the parent window: its
// window, or null. ECOdestructObject ends one made so.
HWNDstruct* ECOconstructObject(HWNDstruct* parent, HWNDstruct* owner, qrect rect, const ECOobjProp& props);
void ECOdestructObject(HWNDstruct* window);
int16_t ECOdoMethod(objectinst* object, strxxx* methodName, EXTfldval* params, int16_t count, uint8_t flag,
                    EXTfldval* result);
int16_t ECOdoMethodECI(objectinst* object, strxxx* methodName, EXTCompInfo* eci, uint8_t flag);
int16_t ECOgetFontIndex(HWNDstruct* window, EXTfldval& value);

// A new object instance of the program: kind 0 of the calling component's
// object (source a call record), 1 a copy of an instance, 2 of a class
// named in library.
objectinst* EXTobjinst(tqappfile* library, void* source, int16_t kind);
objectinst* EXTobjinst(EXTCompInfo* eci);
objectinst* EXTobjinst(objectinst* object);
objectinst* EXTobjinst(tqappfile* library, strxxx* className);

// ---------------------------------------------------------------- design-mode queries

bool ECOisDesign(HWNDstruct* window);
bool ECOisWndTop(HWNDstruct* window);
void ECOupdatePropInsp(HWNDstruct* window, int32_t propId);
intptr_t ECOlistSetLineHeight(HWNDstruct* window, int32_t height);
bool ECOhasFocus(HWNDstruct* window);
// The field asks the host to make it the current field; true when it is.
bool ECOsetCurField(HWNDstruct* window);
bool ECOisSetup(HWNDstruct* window);
bool ECOisZEMRAinTrueRuntime(HWNDstruct* window);
void ECOhideTooltip(HWNDstruct* window);
bool ECOisSelected(HWNDstruct* window);
bool ECOisMultiSelected(HWNDstruct* window);
bool ECOisShowNumber(HWNDstruct* window);
void ECOdrawNumber(HWNDstruct* window, HDCstruct* dc);
void ECOdrawNumberEx(HWNDstruct* window, HDCstruct* dc, uint8_t flag);
void ECOdrawDesignName(HWNDstruct* window, HDCstruct* dc);
void ECOdrawMultiKnobs(HWNDstruct* window, HDCstruct* dc);
void ECOmarkModified(HWNDstruct* window, uint8_t modified);
bool ECOgetToolTipRect(HWNDstruct* window, qrect* rect);
// Keeps drawing into the context off a tooltip showing over the window;
// nothing when none shows.
void ECOexcludeToolTipRect(HWNDstruct* window, HDCstruct* dc);
