#pragma once
// The browser plug-in interface between the plug-in host component and the
// web client's plug-in: the tables of browser-side and plug-in functions in
// the interface's slot order, the instance and window records, and the
// 16-byte event record. The drawable is the program's own: a port record
// whose context is the component window's during an update event.

#include <cstdint>

extern "C" {

using NPError = int16_t;
using NPBool = uint8_t;

// The instance: the plug-in's data and the browser's.
struct NPP_t {
  void* pdata;
  void* ndata;
};
using NPP = NPP_t*;

// The drawable: the component window, the context to paint into (set only
// while an update event is handled), and two port offsets.
struct NP_Port {
  void* window;
  void* dc;
  int32_t portx;
  int32_t porty;
};
struct NPRect {
  uint16_t top, left, bottom, right;
};
inline constexpr int32_t kNPWindowTypeDrawable = 2;
struct NPWindow {
  void* window;  // an NP_Port
  int32_t x, y;
  uint32_t width, height;
  NPRect clipRect;
  int32_t type;
};

// The event record: 16 bytes, two-byte alignment.
#pragma pack(push, 2)
struct NPEventRecord {
  uint16_t what;
  uint32_t message;
  uint32_t when;
  int16_t whereV;
  int16_t whereH;
  uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(NPEventRecord) == 16, "the event record is 16 bytes");
enum : uint16_t { kNPNull = 0, kNPMouseDown = 1, kNPMouseUp = 2, kNPUpdate = 6, kNPFocusGot = 31,
                  kNPFocusLost = 32, kNPKeyDown = 55, kNPKeyUp = 56, kNPSizeChange = 57 };

using NPN_Generic = intptr_t (*)();
// The browser's table: two 16-bit words, then 21 functions.
struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;
  NPN_Generic geturl, posturl, requestread, newstream, write, destroystream;
  void (*status)(NPP, const char*);
  const char* (*uagent)(NPP);
  void* (*memalloc)(uint32_t);
  void (*memfree)(void*);
  uint32_t (*memflush)(uint32_t);
  void (*reloadplugins)(NPBool);
  void* (*getJavaEnv)();
  void* (*getJavaPeer)(NPP);
  NPN_Generic geturlnotify, posturlnotify;
  NPError (*getvalue)(NPP, int32_t, void*);
  NPError (*setvalue)(NPP, int32_t, void*);
  void (*invalidaterect)(NPP, NPRect*);
  void (*invalidateregion)(NPP, void*);
  void (*forceredraw)(NPP);
};

// The plug-in's table, filled by NP_GetEntryPoints.
struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*newp)(const char* mimeType, NPP instance, uint16_t mode, int16_t argc, char** argn, char** argv,
                  void* saved);
  NPError (*destroy)(NPP instance, void** saved);
  NPError (*setwindow)(NPP instance, NPWindow* window);
  NPN_Generic newstream, destroystream, asfile, writeready, write, print;
  int16_t (*event)(NPP instance, void* event);
  NPN_Generic urlnotify;
  void* javaClass;
  NPError (*getvalue)(NPP, int32_t, void*);
  NPError (*setvalue)(NPP, int32_t, void*);
};

using NP_InitializeProc = NPError (*)(NPNetscapeFuncs*);
using NP_GetEntryPointsProc = NPError (*)(NPPluginFuncs*);
using NP_ShutdownProc = NPError (*)();

// The record of window message 9217: names, values, count.
struct NPArguments {
  char** names;
  char** values;
  int32_t count;
};
}
