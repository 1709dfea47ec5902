#pragma once
// The plug-in's front door: the records a plug-in keeps of its library and
// exchanges with the program (rectangles, points, fonts, dates), the SDK's
// globals with the eleven callback tables of the current call, the
// set-up every entry procedure runs first, the default message handler,
// the release of the parameter records the plug-in made, and the standard
// fonts and number characters of the first call. Plug-in code includes
// sdk/zemrasdk.h, which includes this.

#include <cstdint>

#include "sdk/extcomp.h"
#include "sdk/sdkmem.h"
#include "sdk/sdkstr.h"

// An export of a bundle, looked up by name by the program.
#define ZEMRA_EXPORT extern "C" __attribute__((visibility("default")))

// ---------------------------------------------------------------- records shared with the program

// A rectangle; right and bottom are inclusive.
struct qrect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};
// A point, vertical first, as the program's window layer lays it out.
struct qpoint {
  int32_t v = 0;
  int32_t h = 0;
};
// A font as a field names it: point size, font number, style, theme bit.
struct qfnt {
  int16_t size = 0;
  int16_t font = 0;
  int16_t style = 0;
  uint8_t flags = 0;  // bit 0: a theme font
  uint8_t pad = 0;
  qfnt() = default;
  // Filled in place by the program (GDI slot 193).
  qfnt(int16_t size, int16_t font, int16_t style, uint8_t theme);
  bool operator==(const qfnt& o) const {
    return size == o.size && font == o.font && style == o.style && flags == o.flags;
  }
};
static_assert(sizeof(qfnt) == 8, "a font record is 8 bytes on both sides");
// A text description (message 1029): font, style, justification and
// text colour.
struct GDItextSpecStruct {
  qfnt font;
  uint8_t style = 0;
  int32_t justification = 0;
  uint32_t colour = 0;
};
static_assert(sizeof(GDItextSpecStruct) == 20, "a text description is 20 bytes on both sides");
// A date and time: year, month, day, hour, minute, second, hundredths, and
// four flags (date, time, seconds, hundredths present).
struct datestamptype {
  int16_t year = 0;
  int8_t month = 0;
  int8_t day = 0;
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int8_t hundredths = 0;
  uint8_t hasdate = 0;
  uint8_t hastime = 0;
  uint8_t hasseconds = 0;
  uint8_t hashundredths = 0;
};
static_assert(sizeof(datestamptype) == 12, "a date stamp is twelve bytes on both sides");

// ---------------------------------------------------------------- the library record

inline constexpr int kExecPathMax = 1024;

// One plug-in library: the plug-in's own (hInstLibRef) or one opened from
// a file (RESopenLibrary).
struct HINSTANCEstruct {
  char executable[kExecPathMax] = {};  // the bundle's shared module (a platform path)
  int32_t resourceCount = 0;   // 0 closed, n opened n times, negative: no resource file kept
  int32_t resourceRef = 0;     // the open resource file, 0 when closed
  int32_t reserved = 0;
  EXTbundleRef* bundle = nullptr;  // the bundle the program passed; null for other library files
  uint8_t isDAM = 0;           // started through __ExtDAMInitialize
  char folder[kExecPathMax] = {};  // the bundle's (or library file's) folder
};

// ---------------------------------------------------------------- globals

extern HINSTANCEstruct hInstLibRef;
extern HINSTANCEstruct* gInstLib;  // the record in use; null before start-up and after __ExtTerminate
extern HWNDstruct* gCompHwnd;      // the last window a call came with
extern EXTcallbacks gHWNDcallbacks, gGDIcallbacks, gFVALcallbacks, gQLISTcallbacks, gBMPcallbacks,
    gECOcallbacks, gCRBcallbacks, gPRIcallbacks, gQFILEcallbacks, gDAMcallbacks, gJPIcallbacks;
extern uint8_t gREZInited;
extern uint8_t gGDIInited;

// The slot of a table as a function of type F, null when the table or the
// slot is empty.
template <class F>
inline F ECOslot(EXTcallbacks table, int slot) {
  return table ? reinterpret_cast<F>(table[slot]) : nullptr;
}

// ---------------------------------------------------------------- the entry

// Makes the SDK ready for the current call: the window (kept when not
// null), the library record (when given), the critical region, the eleven
// tables, and on the first call the standard fonts and number characters.
void ECOsetupCallbacks(HWNDstruct* window, EXTCompInfo* eci, HINSTANCEstruct* inst = nullptr);
// The default handling of a message the entry procedure does not handle.
intptr_t WNDdefWindowProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                          EXTCompInfo* eci);
// Frees the records of the chain that the plug-in made (flag 0x40).
void ECOmemoryDeletion(EXTCompInfo* eci);

// Thread-safe resource hooks: none are needed, none are made.
bool needsThreadSafeResources(HINSTANCEstruct* lib);
bool hasThreadSafeResources(HINSTANCEstruct* lib);
void loadThreadSafeResourceTable(HINSTANCEstruct* lib);
void loadDAMThreadSafeResources(HINSTANCEstruct* lib);
void freeThreadSafeResourceTable(HINSTANCEstruct* lib);

// ---------------------------------------------------------------- the first call

// The standard fonts, empty until the first call builds them.
extern qfnt fntNone, fntChicago, fntSystem, fntGen, fntList, fntSlist, fntFix, fntAdhoc, fntButt, fntEdit,
    fntLabel, fntPromptRS, fntFindRep, fntFmtList, fntSmallFnt, fnt6Gen, fnt6Mon, fntMenubar, fntStatusBar,
    fntPush, fntPalette, fntAutoPush, fntAutoWin, fntAutoRep, fntAutoRepHead;
void initGDI();
// One localisation item of the program (3 decimal point, 4 thousands
// separator, 6 a further separator): true with its text; false, text
// untouched, when it is empty.
bool ECOreadLocalisationItem(EXTCompInfo* eci, int16_t item, strxxx& text);
