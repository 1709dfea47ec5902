#pragma once
// The framework's flat C interface: what a host calls to make, connect,
// feed and delete client instances, and what components and the host reach
// the forms, objects, properties and methods through.

#include <cstdint>
#include <string>

#include "webclient/twexinst.h"

class lsttype;
class fldval;
class tTWEXform;
class tTWEXobj;

extern "C" {
void TWEX_InitInstance();
void TWEX_ExitInstance();
// A new instance for the host's container window and plug-in name.
tTWEXinst* TWEX_Create(void* instanceHandle, void* container, const char32_t* pluginName);
void TWEX_Delete(tTWEXinst* inst);
// The form cache goes below this folder (the host's cache folder).
void TWEX_setCacheFolder(tTWEXinst* inst, const char* path);
int32_t TWEX_Connect(tTWEXinst* inst, TWEXcommProc comm, TWEXcommErrorProc commError, lsttype* connectList,
                     void* userData);
int32_t TWEX_CommsResult(tTWEXinst* inst, int32_t message, const uchar* body, int32_t length, const char32_t* url);
int32_t TWEX_Disconnect(tTWEXinst* inst);
int32_t TWEX_CommsStillWaiting(tTWEXinst* inst);
void TWEX_Playback(tTWEXinst* inst, int32_t flag);

int32_t TWEX_GetFormNumber(tTWEXform* form);
tTWEXform* TWEX_GetForm(tTWEXform* form, tTWEXobj* object);
tTWEXobj* TWEX_GetParentObject(tTWEXobj* object);
tTWEXobj* TWEX_FindObject(tTWEXform* form, int32_t number, int32_t ident, const char* name);
int32_t TWEX_GetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* out);
int32_t TWEX_SetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* value);
int32_t TWEX_SetCurField(tTWEXform* form, tTWEXobj* object);
int32_t TWEX_GetCurField(tTWEXform** form, tTWEXobj** object);
int32_t TWEX_SendMethod(tTWEXform* form, tTWEXobj* object, const char* method, lsttype* params);
// A call of a method a client method lacks, tagged with the waiting call
// stack (the list: line 1 kind, name or number, selector, groups; lines 2
// on the parameters); 1 when it went to the server.
int32_t TWEX_SendMethodList(tTWEXform* form, tTWEXobj* object, int32_t stackId, lsttype* call);
// A client method's error (two rows: the method, then code and text).
int32_t TWEX_MethodError(tTWEXform* form, tTWEXobj* object, lsttype* rows);
void TWEX_RedirectClient(tTWEXform* form, const char32_t* url, const char32_t* target, const char32_t* options);
void TWEX_ShowMessage(tTWEXform* form, const char32_t* title, const char32_t* text);
int32_t TWEX_GetCommsTimeout(tTWEXform* form);
void TWEX_SetCommsTimeout(tTWEXform* form, int32_t seconds);
// The top-level form of an object (null for an invalid one); whether it is
// a subform; the next object after one (null: from the first) whose
// background state is the flag, null at the end.
tTWEXform* TWEX_GetCForm(tTWEXobj* object);
int32_t TWEX_IsSubform(tTWEXobj* object);
tTWEXobj* TWEX_NextObject(tTWEXform* form, int32_t background, tTWEXobj* object);
// The form cache folder of the instance of a form (empty without one).
void TWEX_getCachePath(tTWEXform* form, std::string* out);
// The host's locale (host message 113 with the text and flag 1); empty
// for a null form.
void TWEX_getLocale(tTWEXform* form, std::string* out);
// Kind 1 sets the process-wide fat-client flag to value > 0.
void TWEX_FatClientMsg(int32_t kind, int32_t value);
int32_t TWEX_isFatClient();
// References the host registers by kind (1 to 3); other kinds give null.
void TWEX_setBundleRef(int32_t kind, void* ref);
void* TWEX_getBundleRef(int32_t kind);
}
