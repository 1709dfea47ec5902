#pragma once
// The framework's flat C interface: what a host calls to make, connect,
// feed and delete client instances, and what components and the host reach
// the forms, objects, properties and methods through.

#include <cstdint>
#include <cstdio>
#include <string>

#include "webclient/twexform.h"
#include "webclient/twexinst.h"

class lsttype;
class crbtype;
class rdeftype;
class fldval;
class tTWEXform;
class tTWEXobj;
struct method_pt;
struct twexFileRef;
struct HWNDstruct;
struct HDCstruct;
struct qrect;
struct tag_EXTParamInfo;

extern "C" {
// An icon of the bitmap-callback instance's icon pages drawn into the
// rectangle, placed by the justifications (0 left or top, 1 right or
// bottom, 2 centred); unless keepSize, the rectangle first takes the
// icon's size. 1 when drawn, 0 (nothing changed) when no instance has it.
int32_t gBMPdrawCALLBACK(HDCstruct* dc, int32_t iconId, qrect* rect, int32_t hjst, int32_t vjst, uint8_t keepSize);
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
// Shows or hides the current form's progress object (its first object
// named "_progressbar_"): 1 when there is one, 0 without (or for an
// instance that is no instance).
int32_t TWEX_handleProgressField(tTWEXinst* inst, int32_t show);
// The progress of a component download (tTWEXinst::getDownloadInfo);
// nothing for an instance that is no instance.
void TWEX_GetDownloadInfo(tTWEXinst* inst, char32_t* buffer, int32_t size, int32_t* last, int32_t* total);
void TWEX_Playback(tTWEXinst* inst, int32_t flag);
// The host's callbacks go to TWEX_Connect: these do nothing.
void TWEX_MakeCommProc(TWEXcommProc comm, void* userData);
void TWEX_MakeCommErrorProc(TWEXcommErrorProc commError, void* userData);
// Grows a window by the two amounts (negative shrinks it), where it is and
// at its place in the z-order; nothing for no window.
void TWEX_AdjustContainer(HWNDstruct* window, int32_t width, int32_t height);
// The recorder's state: 2 playing back, 1 recording, 0 neither; whether
// playback is complete, found an error, reconnects before each file; the
// playback's instance number. Each 0 for a null instance.
int32_t TWEX_isTestMode(tTWEXinst* inst);
int32_t TWEX_isPlaybackComplete(tTWEXinst* inst);
int32_t TWEX_isPlaybackError(tTWEXinst* inst);
int32_t TWEX_isReconnect(tTWEXinst* inst);
int32_t TWEX_getPlaybackInstance(tTWEXinst* inst);
// The folder that holds the framework (the program's).
void TWEX_GetPluginFolder(std::string& out);

int32_t TWEX_GetFormNumber(tTWEXform* form);
tTWEXform* TWEX_GetForm(tTWEXform* form, tTWEXobj* object);
tTWEXobj* TWEX_GetParentObject(tTWEXobj* object);
tTWEXobj* TWEX_FindObject(tTWEXform* form, int32_t number, int32_t ident, const char* name);
int32_t TWEX_GetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* out);
int32_t TWEX_SetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* value);
int32_t TWEX_SetCurField(tTWEXform* form, tTWEXobj* object);
int32_t TWEX_GetCurField(tTWEXform** form, tTWEXobj** object);
int32_t TWEX_SendMethod(tTWEXform* form, tTWEXobj* object, const char* method, lsttype* params);
// A method of an object on the client: a page pane's own two (the object
// its first parameter's item refers to; value, when given, the second
// parameter), else the method of the object's component, with the
// parameter records given. 1 when answered, with the result; 0 for a
// null object or when nothing answers.
int32_t TWEX_CallMethod(tTWEXform* form, tTWEXobj* object, int32_t method, fldval* value, tag_EXTParamInfo* params,
                        fldval* result);
// A call of a method a client method lacks, tagged with the waiting call
// stack (the list: line 1 kind, name or number, selector, groups; lines 2
// on the parameters); 1 when it went to the server.
int32_t TWEX_SendMethodList(tTWEXform* form, tTWEXobj* object, int32_t stackId, lsttype* call);
// A client method's error (two rows: the method, then code and text).
int32_t TWEX_MethodError(tTWEXform* form, tTWEXobj* object, lsttype* rows);
// A method of the form (object null) or of an object on the client,
// within class levels, by identifier (0: by name) and operation: 1 with
// what was found in info (the form whose method it is: a subform's class
// for a subform the form has no method for), 0 for a null form or when
// none is found.
int32_t TWEX_FindMethod(tTWEXform* form, tTWEXobj* object, int32_t lowLevel, int32_t highLevel, int32_t id,
                        const std::string* name, int32_t operation, method_info& info);
// The form's instance variable of a name: 1 with its column in its
// level's definition and its level, else 0.
int32_t TWEX_FindIvarName(tTWEXform* form, tTWEXobj* object, const std::string& name, int32_t* column, int32_t* level);
// The name of the variable of a column of a level (empty when none).
void TWEX_GetIvarName(tTWEXform* form, tTWEXobj* object, int32_t column, int32_t level, std::string* out);
// Marks a variable altered, by column of its level or by name (when the
// column is 0); 1 when there is such a variable.
int32_t TWEX_SetIvarAltered(tTWEXform* form, tTWEXobj* object, int32_t column, const std::string* name);
// The form's variables as a record definition, and their values as a row
// of it (the form's, valid until it is asked again); null for no form or
// no variables.
rdeftype* TWEX_GetIvarsRdef(tTWEXform* form, tTWEXobj* object);
crbtype* TWEX_GetIvarsCrb(tTWEXform* form, tTWEXobj* object);
// The column of a variable of an inherited level: the same column here
// (the levels keep their own numbering); the level for no form.
int32_t TWEX_GetCrbXn(tTWEXform* form, tTWEXobj* object, int32_t number, int32_t level);
// The host redraws the form (the client's fields show their data as it
// is, so refreshing the data is the same redraw).
void TWEX_Redraw(tTWEXform* form, tTWEXobj* object, int32_t refreshData, int32_t redraw);
// The current field's data are its variable's value as the user types:
// nothing is left to save.
void TWEX_GetCurFieldData(tTWEXform* form);
// A dialog is up (1) or gone (0): the last connected instance's comm
// error procedure is told; its answer, else the flag.
int32_t TWEX_SetDialogUpdate(int32_t flag);
// Host message 115 with the flag, by the instance of the current bridge.
void TWEX_runningStandardAlert(int32_t flag);
void TWEX_RedirectClient(tTWEXform* form, const char32_t* url, const char32_t* target, const char32_t* options);
void TWEX_ShowMessage(tTWEXform* form, const char32_t* title, const char32_t* text);
// Completes a method point from its form (or form number) and object (or
// object number): 1 and valid when they are open, else 0.
int32_t TWEX_InitMethodPt(method_pt* point, tTWEXinst* inst);
// A report of the client debugger (row code 108 to 114) for the server.
int32_t TWEX_Debug(const method_pt* point, int32_t kind, fldval* value);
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
// A C stream on the file a component's file reference names (null when it
// cannot be opened), and its close (0, or EOF when it fails; a null stream
// is EOF).
FILE* TWEX_openFileUsingFSRef(const twexFileRef* ref, const char* mode);
int32_t TWEX_closeFile(FILE* stream);
}
