#pragma once
// The window layer: every visible part of the user interface (a window's
// content, each field, a toolbar, a status bar, a scroll pane, a grid's
// headings) is a window of this layer, an HWNDstruct in a tree whose root
// stands for one top-level window (an OSwindow, platform/oswindow.h). Each
// window has a window procedure object that receives every message for it;
// messages keep their numbers and parameter layouts (the Win32 ones where
// there is one), because plug-ins see them.
//
// This header is the layer's whole interface: the records, the tree and
// its attributes, messages (sent, posted, keys, mouse, capture), painting
// and updates, borders, position and visibility, components, scroll bars,
// the caret, cursors and timers, and dropped files. The implementation is
// split by subject over hwnd*.cpp and wnd*.cpp. Coordinates of a window's
// rectangles are those of its top-level window's back buffer (the port);
// the interfaces take and give qrect (right and bottom inclusive). All of
// it runs on the main thread, but posting a message (to no window: socket
// notifications; to a window: a plug-in's thread) and asking whether a
// window is live, which any thread may do.

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/screen.h"

class OSwindow;
struct HWNDstruct;
struct GDIcursor;

inline constexpr uint32_t kHWNDtag = 0x48574E44;  // HWND

// --- style bits (window long -16) ---
inline constexpr uint32_t kWSchild = 0x40000000;
inline constexpr uint32_t kWSvisible = 0x10000000;
inline constexpr uint32_t kWSdisabled = 0x08000000;
inline constexpr uint32_t kWSclipSiblings = 0x04000000;
inline constexpr uint32_t kWSclipChildren = 0x02000000;
inline constexpr uint32_t kWSvScroll = 0x00200000;
inline constexpr uint32_t kWShScroll = 0x00100000;
inline constexpr uint32_t kWSscrollBars = kWSvScroll | kWShScroll;
// What fields and components are made with: a visible child clipping its
// siblings and children.
inline constexpr uint32_t kWSfield = 0x56000000;

// --- extended style bits (window long -20) ---
inline constexpr uint32_t kWSEfloatMask = 0x0000000F;
inline constexpr uint32_t kWSEcomponentMask = 0x0000FFF0;
inline constexpr uint32_t kWSEgrowBox = 0x00010000;
inline constexpr uint32_t kWSEtransparent = 0x00020000;
inline constexpr uint32_t kWSEredrawWhole = 0x00040000;
inline constexpr uint32_t kWSEowner = 0x00080000;
inline constexpr uint32_t kWSEkeyPreview = 0x00100000;
inline constexpr uint32_t kWSEnoFloat = 0x00200000;
inline constexpr uint32_t kWSElayoutSuspended = 0x00400000;
inline constexpr uint32_t kWSEsizeBox = 0x00800000;
inline constexpr uint32_t kWSEcomponentsOnly = 0x04000000;
inline constexpr uint32_t kWSEplayMessages = 0x10000000;
inline constexpr uint32_t kWSEscrollLeft = 0x20000000;
// The bits window long -20 may change.
inline constexpr uint32_t kWSEwritable = 0x347F0000;

// --- state bits (internal) ---
inline constexpr uint32_t kWSTvTracked = 0x80000000;
inline constexpr uint32_t kWSTshown = 0x40000000;
inline constexpr uint32_t kWSTredrawOff = 0x20000000;
inline constexpr uint32_t kWSTpositionPending = 0x10000000;
inline constexpr uint32_t kWSTenumMark = 0x04000000;
inline constexpr uint32_t kWSTcreated = 0x02000000;
inline constexpr uint32_t kWSThTracked = 0x01000000;
inline constexpr uint32_t kWSTclientMargins = 0x00800000;
inline constexpr uint32_t kWSTacceptsFiles = 0x00200000;
inline constexpr uint32_t kWSTbarsHidden = 0x00020000;
inline constexpr uint32_t kWSTwindowMargins = 0x00010000;

// --- component ids (window long -21) ---
inline constexpr uint32_t kCompOrdinary = 16;
inline constexpr uint32_t kCompMenuBar = 32;
inline constexpr uint32_t kCompTopToolbar = 64;
inline constexpr uint32_t kCompStatusBar = 128;
inline constexpr uint32_t kCompBottomToolbar = 256;
inline constexpr uint32_t kCompLeftToolbar = 512;
inline constexpr uint32_t kCompRightToolbar = 1024;
inline constexpr uint32_t kCompTopStatusBar = 2048;
inline constexpr uint32_t kCompColumnHeading = 4096;
inline constexpr uint32_t kCompRowHeading = 8192;
inline constexpr uint32_t kCompHeadingCorner = 0x4000;
inline constexpr uint32_t kCompBody = 0x8000;

// --- messages ---
inline constexpr unsigned kWMnull = 0;
inline constexpr unsigned kWMcreate = 1;
inline constexpr unsigned kWMdestroy = 2;
inline constexpr unsigned kWMpaint = 15;
inline constexpr unsigned kWMeraseBkgnd = 20;
inline constexpr unsigned kWMshowWindow = 24;
inline constexpr unsigned kWMsetCursor = 32;
inline constexpr unsigned kWMposChanging = 70;
inline constexpr unsigned kWMposChanged = 71;
inline constexpr unsigned kWMminMax = 72;
inline constexpr unsigned kWMtrackStart = 73;
inline constexpr unsigned kWMtrackEnd = 80;
inline constexpr unsigned kWMncActivate = 134;
inline constexpr unsigned kWMncLButtonDown = 161;
inline constexpr unsigned kWMkeyDown = 256;
inline constexpr unsigned kWMkeyUp = 257;
inline constexpr unsigned kWMtimer = 275;
inline constexpr unsigned kWMhScroll = 276;
inline constexpr unsigned kWMvScroll = 277;
inline constexpr unsigned kWMmouseMove = 512;
inline constexpr unsigned kWMlButtonDown = 513;
inline constexpr unsigned kWMlButtonUp = 514;
inline constexpr unsigned kWMlButtonDblClk = 515;
inline constexpr unsigned kWMrButtonDown = 516;
inline constexpr unsigned kWMrButtonUp = 517;
inline constexpr unsigned kWMrButtonDblClk = 518;
inline constexpr unsigned kWMmouseWheel = 522;
inline constexpr unsigned kWMdropFiles = 563;
inline constexpr unsigned kWMmultiKey = 1070;
inline constexpr unsigned kWMeraseInfo = 0x7001;
inline constexpr unsigned kWMchildFilter = 0x7002;
inline constexpr unsigned kWMkeyPreviewDown = 0x7003;
inline constexpr unsigned kWMkeyPreviewOther = 0x7004;
inline constexpr unsigned kWMborderSize = 0x7005;
inline constexpr unsigned kWMborderPaint = 0x7006;
inline constexpr unsigned kWMborderDragStep = 0x7008;
inline constexpr unsigned kWMshadowNotice = 0x700B;
inline constexpr unsigned kWMborderChanging = 0x700C;
inline constexpr unsigned kWMborderChanged = 0x700D;
inline constexpr unsigned kWMmultiKeyPreview = 0x700F;
// Socket notifications of the web server, posted to no window.
inline constexpr unsigned kWMsocketFirst = 1024;
inline constexpr unsigned kWMsocketLast = 25609;

// Hit codes.
inline constexpr uint16_t kHTnowhere = 0, kHTclient = 1, kHThScroll = 6, kHTvScroll = 7, kHTborder = 18;
// Capture selectors.
inline constexpr unsigned long kCaptureMouse = 2, kCaptureKey = 4;

// Scroll codes of messages 276 and 277.
inline constexpr unsigned long kSBlineUp = 0, kSBlineDown = 1, kSBpageUp = 2, kSBpageDown = 3;
inline constexpr unsigned long kSBthumbPosition = 4, kSBthumbTrack = 5, kSBendScroll = 8;
inline constexpr int32_t kScrollBarWidth = 15;

// Region kinds.
inline constexpr uint32_t kRgnClient = 0x01, kRgnWindow = 0x02, kRgnLessClient = 0x04, kRgnClipSiblings = 0x08;
inline constexpr uint32_t kRgnClipChildren = 0x10, kRgnToClient = 0x20, kRgnPortVisible = 0x40, kRgnNoRing = 0x80;
inline constexpr uint32_t kRgnFrameRing = 6, kRgnClientSib = 9, kRgnWindowSib = 10, kRgnFrame = 14;
inline constexpr uint32_t kRgnGivenSibKids = 24, kRgnClientSibKids = 25, kRgnWindowSibKids = 26;
inline constexpr uint32_t kRgnWindowPort = 74, kRgnWindowNoRing = 138;

// Redraw flags.
inline constexpr unsigned long kRDWframe = 0x01, kRDWarea = 0x02, kRDWerase = 0x04, kRDWchildren = 0x08;
inline constexpr unsigned long kRDWinvalidate = 0x10, kRDWpending = 0x20;

// Position flags.
inline constexpr unsigned long kSWPnoSize = 0x01, kSWPnoMove = 0x02, kSWPnoZOrder = 0x04, kSWPnoRedraw = 0x08;
inline constexpr unsigned long kSWPframeChanged = 0x20, kSWPshow = 0x40, kSWPhide = 0x80;
// Insert-after values.
inline HWNDstruct* const kHWNDtop = nullptr;
inline HWNDstruct* const kHWNDbottom = reinterpret_cast<HWNDstruct*>(1);

// The pseudo handles: the desktop, the screen in global coordinates, and
// (mapping only) the port of the other side's top-level window.
inline HWNDstruct* const kHWNDdesktop = nullptr;
inline HWNDstruct* const kHWNDscreen = reinterpret_cast<HWNDstruct*>(1);
inline HWNDstruct* const kHWNDport = reinterpret_cast<HWNDstruct*>(2);
inline bool WNDisPseudo(const HWNDstruct* h) { return reinterpret_cast<uintptr_t>(h) < 3; }

// --- records handed to window procedures and plug-ins ---
#pragma pack(push, 1)
// A pen as a border keeps it: width (low 16 bits used), pattern index,
// colour, and a spare byte (11 bytes).
struct WNDborderPen {
  int32_t width = 1;
  int16_t pattern = 0;
  uint32_t colour = 0;
  uint8_t spare = 0;
};
// A window's border (30 bytes).
struct WNDborderStruct {
  WNDborderStruct() = default;
  explicit WNDborderStruct(int16_t s) : style(s) {}
  WNDborderStruct(int16_t s, const WNDborderPen& p) : style(s), pen(p) {}
  // a and b the two widths after the pen, c the final value (the colour).
  WNDborderStruct(int16_t s, const WNDborderPen& p, int32_t a, int32_t b, uint32_t c)
      : style(s), pen(p), widthA(a), widthB(b), colour(c) {}
  int16_t style = 0;
  WNDborderPen pen;
  uint8_t pad = 0;
  int32_t widthA = 0;  // bevels: outer width; shadow: horizontal offset
  int32_t widthB = 0;  // bevels: middle width; shadow: vertical offset
  int32_t widthC = 0;  // bevels: inner width
  uint32_t colour = 0;  // shadow colour
};
#pragma pack(pop)
static_assert(sizeof(WNDborderPen) == 11);
static_assert(sizeof(WNDborderStruct) == 30);
// What begin-paint gives a window procedure. Not packed: its rectangle is
// read and written through its members, which must then be aligned (the
// plug-ins' record of it is filled member by member).
struct WNDpaintStruct {
  HDCstruct* dc = nullptr;
  uint8_t erase = 0;
  uint8_t pad = 0;
  qrect paint;  // the area to paint, client coordinates
  HDCstruct* savedport = nullptr;
};

// The position record of messages 70 and 71; x and y in the parent's client
// coordinates.
struct WNDwindowPosStruct {
  HWNDstruct* hwnd = nullptr;
  HWNDstruct* insertAfter = nullptr;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t flags = 0;
};

// Sizes of message 72 and WNDgetMinMaxInfo: pairs vertical first.
struct WNDminMaxInfo {
  WNDminMaxInfo() = default;
  // Maximised size and position from the first rectangle, the tracking
  // sizes from the second's top-left (minimum) and bottom-right (maximum).
  WNDminMaxInfo(const qrect* maximised, const qrect* track);
  int32_t reservedv = 0, reservedh = 0;
  int32_t maxsizev = 0, maxsizeh = 0;
  int32_t maxposv = 0, maxposh = 0;
  int32_t mintrackv = 0, mintrackh = 0;
  int32_t maxtrackv = 0, maxtrackh = 0;
};
static_assert(sizeof(WNDminMaxInfo) == 40);

// The answer to message 0x7001: the background a window shows.
struct WNDeraseInfoStruct {
  uint32_t back = 0xFFFFFF;
  uint32_t fore = 0;
  int16_t pattern = 1;
  uint32_t theme = 0;
};

// The files of a drag (message 563).
struct WNDdragFiles {
  qpoint mouse;              // desktop coordinates
  int32_t count = 0;         // the items that carry files
  uchar* names = nullptr;    // each path in the platform set, zero-ended
  uchar* types = nullptr;    // 5 bytes a file: four characters and a zero
};

// The base of every window procedure. The layer never owns or frees one.
class WNDprocClass {
 public:
  virtual uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) = 0;

 protected:
  ~WNDprocClass() = default;
};

// One per top-level window: shared by every window of its tree.
struct HWNDwinStruct {
  OSwindow* window = nullptr;  // null while the tree is not attached
  qrgn* restrict = nullptr;    // every region of the layer is clipped to it
  HWNDstruct* root = nullptr;
};

// A window.
struct HWNDstruct {
  uint32_t tag = kHWNDtag;         // while alive; 0 just before it is freed
  HWNDstruct* parent = nullptr;    // null for a root
  HWNDstruct* next = nullptr;      // next sibling (lower in z-order)
  HWNDstruct* prev = nullptr;      // previous sibling (higher)
  HWNDstruct* child = nullptr;     // first child, the topmost
  HWNDstruct* growbox = nullptr;   // the grow-box companion: never made here
  HWNDwinStruct* win = nullptr;
  GDIplatformRect wrect{0, 0, 0, 0};  // window rectangle, port coordinates, right and bottom exclusive
  GDIplatformRect crect{0, 0, 0, 0};  // client rectangle, the same
  int32_t margins[4] = {0, 0, 0, 0};  // paint margins: top, left, bottom, right
  uint32_t style = 0;
  uint32_t state = 0;
  WNDprocClass* proc = nullptr;    // null: messages are not delivered
  uint32_t exstyle = 0;            // bits 4-15: the components a parent has
  uint32_t uservalue = 0;          // background theme id
  uint32_t componentid = kCompOrdinary;
  GDIcursor* cursor = nullptr;     // its own cursor, null for none
  // Scroll data: horizontal and vertical position, minimum, maximum
  // position and page (indexes below).
  int32_t scroll[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  WNDborderStruct border;
  void* childpaint = nullptr;      // while painted into a foreign context
  HPIXMAP skin = nullptr;          // background picture
  HPIXMAP skinmask = nullptr;
  uint8_t skinmode = 0;
  uint32_t serial = 0;             // names the window in posted messages
  // The siblings above it (earlier in the list) that may overlap it, shown
  // and opaque, as they were in geometry generation abovegen: the region
  // builder looks at these rather than at every sibling.
  uint32_t abovegen = 0;
  std::vector<HWNDstruct*> above;
};
inline constexpr int kScrollHPos = 0, kScrollVPos = 1, kScrollHMin = 2, kScrollVMin = 3;
inline constexpr int kScrollHMax = 4, kScrollVMax = 5, kScrollHPage = 6, kScrollVPage = 7;

// The serial a posted message carries for a window that is not there.
inline constexpr uint32_t kNoSerial = 0xFFFFFFFFu;

// True for a live window: never read through the pointer, but a registry
// of live windows asked.
bool WNDisValid(const HWNDstruct* h);
// The live window a posted message names, or null.
HWNDstruct* WNDfromSerial(uint32_t serial);
// The serial of a live window, kNoSerial for one that is not live; any
// thread may ask.
uint32_t WNDserialOf(const HWNDstruct* h);

// --- creation and the tree ---
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, unsigned long componentId, unsigned long style,
                                  unsigned long exStyle, WNDprocClass* proc, long size, WNDborderStruct* border);
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, unsigned long componentId, unsigned long style,
                                  unsigned long exStyle, WNDprocClass* proc, qrect* rect, WNDborderStruct* border);
// A window under parent (rect in its client coordinates), or a root on
// window when parent is null or not valid (window null: the parent's).
HWNDstruct* doCreateWindow(HWNDstruct* parent, OSwindow* window, unsigned long style, unsigned long exStyle,
                           WNDprocClass* proc, qrect* rect, WNDborderStruct* border);
long WNDdestroyWindow(HWNDstruct* h);
HWNDstruct* WNDsetParent(HWNDstruct* child, HWNDstruct* newParent);
void WNDsetTopLevelParent(HWNDstruct* root, OSwindow* window);
HWNDstruct* WNDgetParent(HWNDstruct* h);
HWNDstruct* WNDgetWindow(HWNDstruct* h, unsigned code);
WNDprocClass* WNDgetProcInst(HWNDstruct* h);
WNDprocClass* WNDsetProcInst(HWNDstruct* h, WNDprocClass* proc);
// The window longs of a window's style and of its extended style.
inline constexpr long kLongStyle = -16;
inline constexpr long kLongExStyle = -20;
unsigned long WNDgetWindowLong(HWNDstruct* h, long index);
unsigned long WNDsetWindowLong(HWNDstruct* h, long index, unsigned long value);
// The window longs of a window's skin: its picture id, and its mode (how the
// picture is tiled, stretched or placed).
constexpr long kLongSkinId = -26;
constexpr long kLongSkinMode = -27;
// The window long that holds a window's component position code (one of
// the component ids above).
constexpr long kLongComponent = -21;
unsigned char WNDenumChildWindows(HWNDstruct* parent, unsigned char (*callback)(HWNDstruct*, unsigned long),
                                  unsigned long data);
void WNDgetClientRect(HWNDstruct* h, qrect* r);
void WNDgetWindowRect(HWNDstruct* h, qrect* r);
void WNDmapWindowPoint(HWNDstruct* from, HWNDstruct* to, qpoint* p);
void WNDmapWindowRect(HWNDstruct* from, HWNDstruct* to, qrect* r);
void WNDgetWindowOrg(HDCstruct* dc, long* x, long* y);
long WNDgetOS(HWNDstruct* h, long code, void* param);
void WNDdelay(long milliseconds);
// Shows or hides a top-level window with its tree: the root (when its style
// is visible) and its visible descendants are shown, all of it painted.
void WNDshowTopLevel(OSwindow* w, bool on);
// The layer's start and end (the machine object calls them).
void WND_init();
void WND_term();

// --- messages ---
unsigned long WNDsendMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam);
// 1 when queued. The window is not checked here; one gone by delivery gets
// nothing. Any thread may post.
long WNDpostMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam);
long WNDdoPostMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam);
unsigned long DefWindowProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam);
// The socket layer's routine for null-window messages 1024 to 25609
// (installed by the web server; null: they are dropped).
using WNDsocketProc = unsigned long (*)(unsigned msg, unsigned long wParam, unsigned long lParam);
WNDsocketProc WNDsetSocketProc(WNDsocketProc proc);
// key: the event code's key record, passed on unread.
long WNDdoKeyMessage(void* key, unsigned msg);
long WNDdoMultiKeyMessage(void* keys, unsigned msg);
// A mouse event at a point in global coordinates for the root under it
// (or the capture); msg 0 (idle check), 512 or 513 to 518.
void WNDdoMouseMessage(HWNDstruct* window, qpoint point, unsigned msg);
void WNDdoMouseMessage2(HWNDstruct* window, qpoint point, unsigned msg);
bool WNDgetWindowFromPt(HWNDstruct** window, unsigned short* hit, qpoint* point);
bool xWNDgetWindowFromPt(HWNDstruct** window, unsigned short* hit, qpoint* point, unsigned char flag);
void WNDsetCapture(HWNDstruct* h, unsigned long which);
HWNDstruct* WNDgetCapture(unsigned long which);
void WNDreleaseCapture(unsigned long which);
bool WNDhasCapture(HWNDstruct* h, unsigned long which);
bool WNDmouseLeftButtonDown();
bool WNDmouseRightButtonDown();
bool WNDmouseTrackLeftButton();
void WNDdoEnableWind(HWNDstruct* window, unsigned char active, unsigned char top);
// While above 0 (a modal tracking loop runs) only socket notifications are
// delivered and timers wait.
int32_t WNDblockedLevel();
void WNDblockEvents(bool on);
// Packs a point as lParam of messages 161 and 512 to 518: vertical in the
// low 16 bits, horizontal in the high 16.
inline unsigned long WNDpackPoint(int32_t v, int32_t h) {
  return (static_cast<unsigned long>(static_cast<uint16_t>(h)) << 16) | static_cast<uint16_t>(v);
}
inline qpoint WNDunpackPoint(unsigned long l) {
  return qpoint{static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF)};
}

// --- painting ---
void WNDinvalidateRect(HWNDstruct* h, const qrect* r);
void WNDinvalidateRgn(HWNDstruct* h, const qrgn* rgn);
void WNDinvalidateFrame(HWNDstruct* h);
void WNDredrawWindow(HWNDstruct* h, const qrect* r, const qrgn* rgn, unsigned long flags);
void WNDredrawWindowCO(HWNDstruct* parent, const qrect* r, const qrgn* rgn, unsigned long flags,
                       unsigned long componentBits);
void WNDupdateWindow(HWNDstruct* h);
void WNDupdateWindowCO(HWNDstruct* parent, unsigned long componentBits);
void WNDdoSystemUpdates(HWNDstruct* h, unsigned char unused);
void WNDredrawChildren(HWNDstruct* parent, const qrgn* rgn);
void WNDgetUpdateRgn(HWNDstruct* h, qrgn* rgn);
void WNDsetRedraw(HWNDstruct* h, unsigned char on);
WNDprocClass* WNDbeginPaint(HWNDstruct* h, WNDpaintStruct* ps);
void WNDendPaint(HWNDstruct* h, WNDpaintStruct* ps);
HDCstruct* WNDstartDraw(HWNDstruct* h);
// As WNDstartDraw, but clipped only to within's client rectangle (as its
// ancestors show it): over the child windows there, as a design's
// outlines are drawn.
HDCstruct* WNDstartDrawOver(HWNDstruct* h, HWNDstruct* within);
void WNDendDraw(HWNDstruct* h, HDCstruct* dc);
void* WNDchildPaintBegin(void* record, HWNDstruct* parent, HDCstruct* dc, HWNDstruct* child, qrect* target,
                         qrect* clip);
void WNDchildPaintEnd(void* record);
bool gHwndInPaint();
// The grids painting now (their layer counts them, main thread only).
extern int32_t gComplexGridPainting;
void SetPortOrigin(HDCstruct* dc, long h, long v);
// The screen's context (the desktop), made at start.
HDCstruct* WNDscreenDC();

// --- borders ---
bool WNDsetBorderSpec(HWNDstruct* h, WNDborderStruct* spec, unsigned char redraw);
long WNDgetBorderSpec(HWNDstruct* h, WNDborderStruct* spec);
void WNDpaintBorder(HWNDstruct* window, HDCstruct* dc, qrect* rect, WNDborderStruct* spec);
void doInsetBorderRect(HWNDstruct* window, qrect* rect, WNDborderStruct* spec, unsigned char outset);
void WNDshowFocusBorder(HWNDstruct* h, unsigned char on);
HWNDstruct* WNDgetFocusBorder();
void GDIdrawFocusRectOSX(HWNDstruct* window, qrect* rect);
// Whether the system focus ring is drawn (on by default).
void WNDenableFocusRings(bool on);

// --- position, size, z-order and visibility ---
long WNDsetWindowPos(HWNDstruct* h, HWNDstruct* insertAfter, long x, long y, long cx, long cy, unsigned long flags);
long WNDsetWindowPosEx(WNDwindowPosStruct* pos);
long WNDmoveWindow(HWNDstruct* h, long x, long y, long cx, long cy, unsigned char repaint);
unsigned long WNDshowWindow(HWNDstruct* h, unsigned long command);
long WNDbringWindowToTop(HWNDstruct* h);
bool WNDisWindowVisible(HWNDstruct* h);
unsigned long WNDgetFloat(HWNDstruct* h);
void WNDsetFloat(HWNDstruct* h, unsigned long mode);
void WNDfloatChildren(HWNDstruct* h, long dx, long dy);

// --- components and layout ---
HWNDstruct* WNDnextWindowComponent(HWNDstruct* parent, HWNDstruct* after, unsigned long bits);
void WNDremoveWindowComponents(HWNDstruct* parent, unsigned long bits);
long WNDchangeComponentId(HWNDstruct* child, unsigned long id);
void WNDgetMinMaxInfo(HWNDstruct* h, WNDminMaxInfo* info);
// The minimum width and height of h as WNDgetMinMaxInfo works them out,
// counting the children given (shown or not) in place of its shown ones.
void WNDgetMinimumSizeWith(HWNDstruct* h, const std::vector<HWNDstruct*>& children, int32_t& width,
                           int32_t& height);
void WNDdoToolbarSwitchMode(HWNDstruct* root);
bool WNDgetGrowBoxRect(HWNDstruct* h, qrect* r);
// The default size of a component kind; 0 for a value that is not one.
int32_t WNDcomponentDefaultSize(unsigned long id);

// --- scroll bars (bar 1 vertical, any other value horizontal) ---
void WNDsetScrollRange(HWNDstruct* h, short bar, long min, long max, long page, unsigned char redraw);
void WNDsetScrollPos(HWNDstruct* h, short bar, long pos, unsigned char redraw);
void WNDgetScrollRange(HWNDstruct* h, short bar, long* min, long* max, long* page);
void WNDgetScrollPos(HWNDstruct* h, short bar, long* pos);
void WNDscrollWindow(HWNDstruct* h, long dx, long dy);

// --- caret ---
void WNDcreateCaret(HWNDstruct* h, long width, long height);
void WNDshowCaret();
void WNDhideCaret();
void WNDdestroyCaret();
void WNDdestroyCaret(HWNDstruct* h);
void WNDsetCaretPos(qpoint* p);
void WNDgetCaretPos(qpoint* p);
// The blink step (mouse messages and the idle pass run it).
void WNDcaretBlink(bool force);
// Whether the caret is drawn now, and its window (for tests and fields).
bool WNDcaretShown();
HWNDstruct* WNDcaretWindow();
// Ticks between two blinks.
inline constexpr uint32_t kCaretBlinkTicks = 30;

// --- cursors ---
void WNDsetWindowCursor(HWNDstruct* h, GDIcursor* cursor);
GDIcursor* WNDgetWindowCursor(HWNDstruct* h);
// The cursor for a window and hit code.
void doCheckCursor(HWNDstruct* h, unsigned short hit);
void WNDgetCursorPos(qpoint* p);
void WNDsetCursorPos(qpoint* p);
void WNDclipCursor(const qrect* r);
// The help system's what's-this mode (its cursor is resource 2018).
void WNDsetWhatsThis(bool on);
// The mouse's place in global coordinates as the event code last saw it.
void WNDsetMouseState(qpoint global, bool left, bool right);

// --- timers ---
using WNDtimerProc = void (*)(HWNDstruct* h, unsigned msg, unsigned id, unsigned long seconds);
unsigned WNDsetTimer(HWNDstruct* h, unsigned id, unsigned long milliseconds, WNDtimerProc callback);
long WNDkillTimer(HWNDstruct* h, unsigned id);
// The first id of timers without a window.
inline constexpr unsigned kFirstTimerId = 102;

// --- dropped files ---
void WNDdragAcceptFiles(HWNDstruct* h, unsigned char accept);
// Whether a file type is one of the program's own (four characters).
bool checkForZemraType(uint32_t type);
