#pragma once
// The program's services as a plug-in calls them: each function carries the
// name of the program's own and calls one slot of one callback table of the
// current call. A slot the program leaves empty answers as the operation
// not being there (0, false, null, or -16 for the Java bridge's codes).
// Families: windows (WND), drawing (GDI), the component environment (ECO)
// with the program's memory handles (HAN), rows (CRB), files (FILE and
// EXTfile), print jobs (PRI), database access services (DAM), the Java
// bridge (JPI), and the references to the program's pictures and cursors
// (EXTBMPref, EXTCURref).

#include <cstdint>

#include "sdk/wndkey.h"
#include "sdk/xcomp.h"

class EXTfldval;
class EXTqlist;
struct WNDborderStruct;
#ifdef ZEMRA_COMPONENT_SIDE
// A border as the window layer keeps it, laid out as the program lays it
// out (30 bytes, packed): its style, the pen of a plain frame (width,
// pattern, colour and a spare byte), the three widths of bevels (a
// shadow's offsets in the first two) and a shadow's colour.
#pragma pack(push, 1)
struct WNDborderStruct {
  int16_t style = 0;
  int32_t penWidth = 1;
  int16_t penPattern = 0;
  uint32_t penColour = 0;
  uint8_t penSpare = 0;
  uint8_t pad = 0;
  int32_t widthA = 0;
  int32_t widthB = 0;
  int32_t widthC = 0;
  uint32_t colour = 0;
};
#pragma pack(pop)
static_assert(sizeof(WNDborderStruct) == 30, "a border is 30 bytes on both sides");
// The raised two-pixel frame (white and light grey above and left, grey
// below and right) of heading cells.
inline constexpr int16_t kWNDborderRaisedHeading = 3;
#endif

// ---------------------------------------------------------------- windows

intptr_t WNDsendMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void WNDdestroyWindow(HWNDstruct* window);
bool WNDshowWindow(HWNDstruct* window, uint32_t how);
void WNDmoveWindow(HWNDstruct* window, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t repaint);
bool WNDisWindowVisible(HWNDstruct* window);
void WNDgetWindowRect(HWNDstruct* window, qrect* rect);
void WNDgetClientRect(HWNDstruct* window, qrect* rect);
HWNDstruct* WNDgetParent(HWNDstruct* window);
intptr_t WNDgetWindowLong(HWNDstruct* window, int32_t index);
intptr_t WNDsetWindowLong(HWNDstruct* window, int32_t index, intptr_t value);
void WNDinvalidateRect(HWNDstruct* window, qrect* rect);
// The window's procedure object; paint gets the device context (null when
// the program has none to paint into) and the area to paint.
void* WNDbeginPaint(HWNDstruct* window, WNDpaintStruct* paint);
void WNDendPaint(HWNDstruct* window, WNDpaintStruct* paint);
// Waits milliseconds (in whole sixtieths of a second).
void WNDdelay(int32_t milliseconds);
// The position of the window's scroll bar (1 vertical, 0 horizontal).
int32_t WNDgetScrollPos(HWNDstruct* window, int16_t bar);
// The bar's range (minimum, maximum, page) set and read and its position
// set (redraw: the bar drawn again at once).
inline constexpr int16_t kWNDhorzBar = 0, kWNDvertBar = 1;
void WNDsetScrollRange(HWNDstruct* window, int16_t bar, int32_t minimum, int32_t maximum, int32_t page, uint8_t redraw);
void WNDgetScrollRange(HWNDstruct* window, int16_t bar, int32_t* minimum, int32_t* maximum, int32_t* page);
void WNDsetScrollPos(HWNDstruct* window, int16_t bar, int32_t pos, uint8_t redraw);
// The window's contents moved by dx, dy pixels; what comes into view is
// painted again.
void WNDscrollWindow(HWNDstruct* window, int32_t dx, int32_t dy);
// A drawing context on the window outside a paint message, and its end.
HDCstruct* WNDstartDraw(HWNDstruct* window);
void WNDendDraw(HWNDstruct* window, HDCstruct* dc);
// The pseudo-window of screen coordinates, for WNDmapWindowRect.
inline HWNDstruct* const kWNDscreen = reinterpret_cast<HWNDstruct*>(1);
// A rectangle in one window's coordinates moved into another's.
void WNDmapWindowRect(HWNDstruct* from, HWNDstruct* to, qrect* rect);
// The window of the number methods know it by; null when none lives.
HWNDstruct* WNDwindowOfNumber(uint32_t number);
// A window's procedure object, and another put in its place (the answer is
// the one the window had; a refused procedure is not put in place, so ask
// WNDgetProcInst which one the window has).
void* WNDgetProcInst(HWNDstruct* window);
void* WNDsetProcInst(HWNDstruct* window, void* proc);
// A component window of kind (the program's component id: a band, a body)
// along a side of parent, size pixels deep (0: the kind's own depth), with
// parent's procedure (null and no window for any other) and border (null:
// none); null when parent refuses the kind.
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, uint32_t kind, uint32_t style, uint32_t exStyle, void* proc,
                                  int32_t size, WNDborderStruct* border);
// A window over rect (in parent's client coordinates; the answer puts in
// what the layer made of it), by the same rules; kind 16 is a plain child,
// not docked: the way a plug-in makes a window of its own inside one of
// its windows (shown or not by style, moved by WNDmoveWindow).
inline constexpr uint32_t kWNDplainChild = 16;
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, uint32_t kind, uint32_t style, uint32_t exStyle, void* proc,
                                  qrect* rect, WNDborderStruct* border);
// A message given to a procedure object of the program's (one a window had
// before WNDsetProcInst put a plug-in's in its place); its answer, 0 when
// the program does not know the object.
uint32_t WNDcallProcInst(void* proc, HWNDstruct* window, unsigned message, unsigned long wParam,
                         unsigned long lParam, unsigned long extra);
// A window's parent changed (the answer is the parent it had); its first
// child (code 1) or next sibling (code 4); redrawing switched off and on;
// its invalid parts painted at once.
HWNDstruct* WNDsetParent(HWNDstruct* window, HWNDstruct* parent);
inline constexpr uint32_t kWNDfirstChild = 1, kWNDnextSibling = 4;
HWNDstruct* WNDgetWindow(HWNDstruct* window, uint32_t code);
void WNDsetRedraw(HWNDstruct* window, uint8_t on);
void WNDupdateWindow(HWNDstruct* window);
// The theme background of a kind (254: the one the window inherits) drawn
// over a rectangle.
inline constexpr uint32_t kWNDthemeInherited = 254;
void WNDdrawThemeBackground(HWNDstruct* window, HDCstruct* dc, qrect* rect, uint32_t kind);
// A repeating timer of the window layer that calls proc until killed; a
// timer without a window gets an id of the layer's own. 0: none was set.
uint32_t WNDsetTimer(HWNDstruct* window, uint32_t id, uint32_t milliseconds, extslot::TimerProc proc);
bool WNDkillTimer(HWNDstruct* window, uint32_t id);
// The mouse (1) or keyboard (2) capture: given to a window, released, held.
inline constexpr uint32_t kWNDcaptureMouse = 1, kWNDcaptureKeyboard = 2;
void WNDsetCapture(HWNDstruct* window, uint32_t which);
void WNDreleaseCapture(uint32_t which);
bool WNDhasCapture(HWNDstruct* window, uint32_t which);
HWNDstruct* WNDgetCapture(uint32_t which);
// The window (or the rectangle of it, null: all) redrawn; flag 2 at once.
inline constexpr uint32_t kWNDredrawNow = 2;
void WNDredrawWindow(HWNDstruct* window, qrect* rect, uint32_t flags);
// One of the program's standard cursors by its code (1: the arrow); the
// answer is the code it had.
inline constexpr int16_t kWNDcursorArrow = 1;
int16_t WNDsetCursor(int16_t code);
// The cursor shown over a window: what a cursor reference's getCursor
// answers (a standard cursor by its code, or one the program made).
void WNDsetWindowCursor(HWNDstruct* window, void* cursor);
// The mouse kept inside a rectangle of the screen; null frees it.
void WNDclipCursor(qrect* rect);
// A border drawn in a drawing context of the window along the edges of a
// rectangle (inclusive, in the context's coordinates), as the window
// layer draws its windows' borders.
void WNDpaintBorder(HWNDstruct* window, HDCstruct* dc, qrect* rect, WNDborderStruct* border);

// The base of a window procedure a plug-in puts in front of a window's
// own: one virtual function, as the window layer's procedures have, so
// that the layer calls it as it calls its own; a plug-in calls the
// procedure it displaced through WNDcallProcInst.
class EXTwndProc {
 public:
  virtual uint32_t WndProc(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) = 0;

 protected:
  ~EXTwndProc() = default;
};


// ---------------------------------------------------------------- drawing

HDCstruct* GDIgetTempDC();
// Off-screen bitmaps: a new one (null when none can be made), one put in a
// context (the answer is the one it had), freeing one; and pixels copied
// from a rectangle of one context to a rectangle of another (stretched
// when the sizes differ and stretch is set).
HPIXMAPstruct* GDIcreateBitmap(int32_t width, int32_t height, uint8_t depth);
HPIXMAPstruct* GDIselectBitmap(HDCstruct* dc, HPIXMAPstruct* bitmap);
void GDIdeleteBitmap(HPIXMAPstruct* bitmap);
void GDIcopyBits(HDCstruct* from, HDCstruct* to, qrect* source, qrect* dest, uint8_t stretch);
// Fonts: a new one of a font record and style (a theme font with mode),
// one put in a context (the answer is the one it had), freeing one; the
// context's font height, its ascent (part 0), and a text's width in it.
HFONTstruct* GDIcreateFont(qfnt* font, uint8_t style, int32_t mode);
HFONTstruct* GDIselectFont(HDCstruct* dc, HFONTstruct* font);
void GDIdeleteFont(HFONTstruct* font);
int32_t GDIfontHeight(HDCstruct* dc);
inline constexpr int32_t kGDIfontAscent = 0;
int32_t GDIfontPart(HDCstruct* dc, int32_t part);
int32_t GDItextWidth(HDCstruct* dc, uint8_t* text, int16_t length);
// The clip: narrowed to a rectangle, and cleared (the whole context).
void GDIintersectClipRect(HDCstruct* dc, qrect* rect);
void GDIclearClip(HDCstruct* dc);
// One pixel of a context set to a colour (0x00BBGGRR).
void GDIsetPixel(HDCstruct* dc, int32_t x, int32_t y, uint32_t colour);
// Rounded rectangles with corners of a width and height: framed in the
// context's pen, filled with a brush.
void GDIframeRoundRect(HDCstruct* dc, qrect* rect, int32_t width, int32_t height);
void GDIfillRoundRect(HDCstruct* dc, qrect* rect, int32_t width, int32_t height, HBRUSHstruct* brush);
// Stock brushes: 0 fills with the text colour, 4 with the background
// colour; null for any other index.
HBRUSHstruct* GDIgetStockBrush(int32_t index);
// A frame in the context's pen; a fill with a brush.
void GDIframeRect(HDCstruct* dc, qrect* rect);
void GDIfillRect(HDCstruct* dc, qrect* rect, HBRUSHstruct* brush);
void GDIsetTextColor(HDCstruct* dc, uint32_t colour);
uint32_t GDIgetTextColor(HDCstruct* dc);
void GDIsetBkColor(HDCstruct* dc, uint32_t colour);
uint32_t GDIgetBkColor(HDCstruct* dc);
// A brush of a pattern (its set bits in the text colour, the others in the
// background colour), and its freeing.
HBRUSHstruct* GDIcreateBrush(uint16_t pattern);
void GDIdeleteBrush(HBRUSHstruct* brush);
// The rectangle taken out of the context's clip.
void GDIexcludeClipRect(HDCstruct* dc, qrect* rect);
// Pens: a new one (width, colour, pattern), one put in a context (the
// answer is the pen it had), freeing one, and the stock pens (0: one pixel
// black).
HPENstruct* GDIcreatePen(int32_t width, uint32_t colour, uint16_t pattern);
HPENstruct* GDIselectPen(HDCstruct* dc, HPENstruct* pen);
void GDIdeletePen(HPENstruct* pen);
HPENstruct* GDIgetStockPen(int32_t index);
// The context's current point, and a line in its pen from there to a
// point, which becomes the current point.
void GDImoveTo(HDCstruct* dc, int32_t h, int32_t v);
void GDIlineTo(HDCstruct* dc, int32_t h, int32_t v);
// The pen's transfer mode (10: inverting); the answer is the mode it had.
int32_t GDIsetDrawingMode(HDCstruct* dc, int32_t mode);
// Text at a point with a justification (0 left, 1 right, 2 centre).
void GDIdrawText(HDCstruct* dc, int32_t left, int32_t top, uint8_t* text, int16_t length, int32_t jst);
// The program's pixmaps: a new one (null when none can be made), freeing
// one, the pixmap of a stored shared picture, the bounds of the picture a
// value holds, and a pixmap as a stored picture in a value (a PNG one with
// topng, else one of 256 colours).
HPIXMAPstruct* GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth);
void GDIdeleteHPIXMAP(HPIXMAPstruct* pixmap);
HPIXMAPstruct* GDIHPIXMAPfromSharedPicture(uint8_t* data, int32_t length);
void GDIpictGetBounds(EXTfldval& picture, qrect* bounds);
bool GDIpixmapToColorShared(HPIXMAPstruct* pixmap, EXTfldval& picture, uint8_t topng);
uint32_t GDIgetRealColor(uint32_t colour);
void GDIgetFontName(qfnt* font, uint8_t* name, int16_t capacity);

// ---------------------------------------------------------------- component environment

void ECOaddTraceLine(strxxx* line);
void ECOgetFont(HWNDstruct* window, qfnt* font, int16_t index, int16_t size);
void ECOgetFont(tqappfile* library, uint8_t report, qfnt* font, int16_t index, int16_t size);
void ECOsetError(int32_t code, strxxx* text);
qHandleInfo** HANglobalAlloc(int32_t size, uint8_t clear);
bool HANglobalReAlloc(qHandleInfo**& handle, int32_t size);
void HANglobalFree(qHandleInfo** handle);
int32_t HANglobalLength(qHandleInfo** handle);
uint8_t* HANglobalData(qHandleInfo** handle);
tqappfile* ECOgetApp(const locptype* location);
// Exchanges a format text with the runtime's global date and time format of
// a kind (0 to 2 the date formats, 6 the time format, 7 the date and time
// format with century, others the date and time format): the text comes
// back holding the previous format. 1, or 0 (nothing exchanged) where the
// program does not exchange formats.
uint8_t ECOsetDTformat(strxxx& format, int16_t kind);
void* ECOgetDeviceParms(const locptype* location);
// An attribute of the component's field: mode 0 reads, 9 sets; the
// attribute number goes to the program negated.
uint8_t doUdAttrib(HWNDstruct* window, const locptype* location, int16_t attribute, int16_t mode, int16_t extra,
                   EXTfldval& value);
uint8_t ECOsetProperty(HWNDstruct* window, int16_t attribute, EXTfldval& value);
uint8_t ECOgetProperty(HWNDstruct* window, int16_t attribute, EXTfldval& value);
uint8_t ECOsetProperty(HWNDstruct* window, const locptype* location, int16_t attribute, EXTfldval& value);
uint8_t ECOgetProperty(HWNDstruct* window, const locptype* location, int16_t attribute, EXTfldval& value);
bool ECOresetObjDetails(objectinst* object, EXTfldval& properties, EXTfldval& methods);
void ECOlistFonts(EXTqlist* list, uint8_t flag);
bool ECOclipboardHasFormat(int16_t kind);
uint8_t ECOclipboardSetText(qHandleInfo** handle);
uint8_t ECOclipboardGetText(qHandleInfo**& handle);
uint8_t ECOclipboardSetPicture(qHandleInfo** handle);
uint8_t ECOclipboardGetPicture(qHandleInfo**& handle);
void ECOinvalBackObj();
void* ECOgetBundleRef(int32_t kind);
bool ECOisZEMRAinTrueRuntime();
objectinst* ECOgetNVObject(objectinst* object);
uint8_t ECOmessageBox(uint32_t kind, uint8_t bell, strxxx& text);
void ECOconvertHFSToPosix(strxxx& hfs, strxxx& posix);
void ECOconvertPosixToHFS(uint8_t* bytes, uint32_t length, strxxx& hfs);
bool ECOreloadLibData(strxxx& name);
bool ECOconvKnownBeanhall(tqappfile* library, int32_t& setting);
// Conversions the program leaves to the platform: they do nothing.
void ECOconvFromLatin1ApiBytes();
void ECOconvToLatin1ApiBytes();
void ECOdeleteBuffer();

// ---------------------------------------------------------------- rows

crbtype* CRBcreate();
void CRBdestroy(crbtype* row);
crbtype* CRBduplicate(crbtype* row);
int32_t CRBflatten(crbtype* row, uint8_t* buffer, int32_t size);
bool CRBunflatten(crbtype* row, uint8_t* bytes, int32_t length);
int32_t CRBgetFlatSize(crbtype* row);
int16_t CRBgetIndexCount(crbtype* row);
void CRBgetData(crbtype* row, int16_t field, int32_t type, int16_t subtype, EXTfldval& value);
void CRBsetData(crbtype* row, int16_t field, EXTfldval& value);
int32_t CRBgetLong(crbtype* row, int16_t field);
void CRBsetLong(crbtype* row, int16_t field, int32_t value);
double CRBgetReal(crbtype* row, int16_t field);
void CRBsetReal(crbtype* row, int16_t field, double value);
fldval* CRBgetDataRef(crbtype* row, int16_t field, uint8_t forChange);
crbtype* CRBgetCrbRef(crbtype* row, crbtype* into, int16_t field, uint8_t flag);

// ---------------------------------------------------------------- files

qfile* FILEcreateInst();
void FILEdestroyInst(qfile* file);
int16_t FILEcreate(qfile* file, strxxx& path, uint8_t flag);
int16_t FILEcreateTemp(qfile* file);
int16_t FILEopen(qfile* file, strxxx& path, uint8_t readOnly, uint8_t flag);
int16_t FILEclose(qfile* file);
int16_t FILEdelete(strxxx& path);
int16_t FILEsetMacTypeCreator(qfile* file, int32_t type, int32_t creator);
bool FILEexists(strxxx& path, uint8_t flag);
int16_t FILEread(qfile* file, void* buffer, int32_t position, int32_t length);
int16_t FILEread(qfile* file, void* buffer, int32_t position, int32_t length, int32_t& count);
int16_t FILEwrite(qfile* file, void* buffer, int32_t position, int32_t length);
int32_t FILEgetPosition(qfile* file);
int16_t FILEsetPosition(qfile* file, int32_t position);
int32_t FILEgetLength(qfile* file);
int16_t FILEsetLength(qfile* file, int32_t length);
int16_t FILEsetEmpty(qfile* file);
int16_t FILEgetName(qfile* file, strxxx& name, uint8_t flag);
int16_t XNavigate(int32_t operation, void* info);
int16_t FILEgetZemraFolder(qfile* file, strxxx& path);

// A file of the program's that the plug-in opens and owns.
class EXTfile {
 public:
  enum FILEconversionType { kConvNone = 0 };
  EXTfile() : mFile(FILEcreateInst()) {}
  ~EXTfile() { FILEdestroyInst(mFile); }
  EXTfile(const EXTfile&) = delete;
  EXTfile& operator=(const EXTfile&) = delete;
  qfile* file() const { return mFile; }
  int16_t open(strxxx& path, uint8_t readOnly) { return FILEopen(mFile, path, readOnly, 0); }
  int16_t create(strxxx& path) { return FILEcreate(mFile, path, 0); }
  int16_t close() { return FILEclose(mFile); }
  int32_t getLength() { return FILEgetLength(mFile); }
  // The whole file into a program handle (made when null): 0, 1 on a short
  // read (the recorded length left as it was), 1109 without memory.
  int16_t readIntoHandle(qHandleInfo**& handle);
  int16_t readCharacterData(qHandleInfo**& handle, FILEconversionType type);

 private:
  qfile* mFile;
};
inline constexpr int16_t kErrNoMemory = 1109;

// ---------------------------------------------------------------- print jobs

void* PRIgetParmStruct(void* job);

// The information record of an output device, laid out as the program's:
// the number, the icon bitmap of a device being registered, two values of
// the plug-in's own, the flag bits, the name shown to users, the icon
// number and the second flags byte.
struct PRIdeviceInfo {
  // mFlags bits.
  static constexpr uint8_t kOpen = 0x01;
  static constexpr uint8_t kCharDevice = 0x02;
  static constexpr uint8_t kCanOpen = 0x04;
  static constexpr uint8_t kMustBeOpen = 0x08;
  static constexpr uint8_t kAcceptsText = 0x10;
  static constexpr uint8_t kAcceptsData = 0x20;
  static constexpr uint8_t kPaged = 0x40;
  static constexpr uint8_t kKeepsPages = 0x80;
  // mFlags2 bits.
  static constexpr uint8_t kAvailable = 0x01;

  int32_t mDevice = 0;
  void* mIcon = nullptr;
  int32_t mValue1 = 0;
  int32_t mValue2 = 0;
  uint8_t mFlags = 0;
  str31 mName;
  int32_t mIconId = 0;
  uint8_t mFlags2 = 0;
};

// Registers a device of the given inner kind (kPriKind*) whose messages go
// to proc; info.mDevice asks for a number from 1 to 9 (a replacement of the
// built-in device) or is 0 for the first free one from 11 to 32, and
// receives the number given (0 on failure). 0 or a print error.
uint32_t PRIregisterOutput(PRIdeviceInfo& info, int32_t kind, PriDeviceProc proc);
uint32_t PRIunregisterOutput(int32_t device);
// The program's own handling of a device message (for the device's inner
// device), for a message the plug-in hands back.
uint32_t PRIdefOutputProc(void* job, void* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3);

// ---------------------------------------------------------------- database access services

void DAMgetDataTypeText(int32_t type, int16_t subtype, int32_t length, strxxx* text);
bool DAMconvcset(uint8_t from, uint8_t to, uint8_t* bytes, int32_t length);
void DAMgetDateString(datestamptype* date, strxxx* format, strxxx* text);

// ---------------------------------------------------------------- the Java bridge

inline constexpr int32_t kJPINoBridge = -16;
intptr_t JPIgetCurrentJavaSession();
bool JPIisJCoreLoaded();
intptr_t JPIstartJVM();
void JPIstopJVM();
intptr_t JPIcreateJavaSession();
intptr_t JPIcreateJavaObject(intptr_t session, strxxx& className, strxxx& classPath);
intptr_t JPIcreateJavaClass(intptr_t session, strxxx& className, strxxx& classPath);
intptr_t JPIcreateJavaClass(intptr_t session, strxxx& className);
int32_t JPIconstructJavaObject(intptr_t session, intptr_t cls, intptr_t* object);
int32_t JPIconstructJavaObject(intptr_t session, intptr_t cls, EXTqlist* args, intptr_t* object);
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, bool flag);
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTfldval* result, int32_t* exception,
                          bool flag);
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTqlist* args, bool flag);
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTqlist* args, EXTfldval* result,
                          int32_t* exception, bool flag);
int32_t JPIcallStaticJavaMethod(intptr_t session, intptr_t cls, strxxx& method, EXTqlist* args, EXTfldval* result,
                                int32_t* exception, bool flag);
// A call whose result stays in Java (a method of an object, or with
// isStatic of the class target): the result's handle into result, 0 for
// null. The argument lists' type names include "Object", whose value is a
// handle.
int32_t JPIcallJavaMethodKeep(intptr_t session, intptr_t target, strxxx& method, EXTqlist* args, intptr_t* result,
                              int32_t* exception, bool isStatic);
int32_t JPIgetObjectValue(intptr_t session, intptr_t object, EXTfldval* value, bool flag);
void JPIdisposeJavaObject(intptr_t session, intptr_t* object);
void JPIdisposeJavaClass(intptr_t session, intptr_t* cls);
void JPIdisposeJavaSession(intptr_t* session);
int32_t JPIgetLastError(intptr_t session);
void JPIgetLastErrorText(intptr_t session, EXTfldval* text);
void JPIgetLastJVMErrorText(intptr_t session, EXTfldval* text);
bool JPIisJVMrunning();
bool JPIsetPackagePath(strxxx& path);
bool JPIsetClassPath(strxxx& path);
bool JPIsetJVMPath(strxxx& path);
bool JPIsetJVMOptions(strxxx& options);
void JPIgetJavaEnvironment(void** vm, void** env);
int32_t JPIcreateObjectsFromArray(intptr_t session, intptr_t array, EXTqlist* list);
bool JPIisPrimitive(intptr_t session, intptr_t object);
bool JPIisArray(intptr_t session, intptr_t object);
int32_t JPIgetClassName(intptr_t session, intptr_t object, EXTfldval* name);

// ---------------------------------------------------------------- pictures and cursors

// Size bits of a picture id.
using ePicSize = int32_t;
inline constexpr ePicSize kPicSizeNone = 0;
inline constexpr ePicSize kPicSize16 = 1;
inline constexpr ePicSize kPicSize32 = 2;
inline constexpr ePicSize kPicSize48 = 3;

class EXTBMPref {
 public:
  // The picture of that id (and second number) as the program finds it for
  // the current component window; the library is not passed.
  EXTBMPref(int32_t iconId, int32_t second = 0, tqappfile* library = nullptr);
  ~EXTBMPref();
  EXTBMPref(const EXTBMPref&) = delete;
  EXTBMPref& operator=(const EXTBMPref&) = delete;
  BMPref* ref() const { return mRef; }
  int32_t getIconId() const;
  void getRect(qrect* rect, ePicSize size) const;
  bool hasSize(ePicSize size) const;
  bool hasMode(int32_t mode) const;
  void* copyMask(ePicSize size) const;
  void* copyImage(ePicSize size) const;
  void* copyImage(uint32_t colour, ePicSize size) const;
  void drawMask(HDCstruct* dc, qrect* rect, ePicSize size, int32_t mode, bool flag, int32_t hjst, int32_t vjst) const;
  void draw(HDCstruct* dc, qrect* rect, ePicSize size, int32_t mode, bool flag, uint32_t colour, bool last,
            int32_t hjst, int32_t vjst) const;
  uint32_t transparentColor() const;
  // The size bits of an id, and an id with a size's bits.
  static ePicSize getBmpSize(int32_t id);
  static int32_t addBmpSize(int32_t id, ePicSize size);

 private:
  BMPref* mRef = nullptr;
};

class EXTCURref {
 public:
  EXTCURref(int32_t cursorId, int32_t second = 0, tqappfile* library = nullptr);
  ~EXTCURref();
  EXTCURref(const EXTCURref&) = delete;
  EXTCURref& operator=(const EXTCURref&) = delete;
  void* getCursor() const;
  int32_t getCursorId() const;

 private:
  CURref* mRef = nullptr;
};
