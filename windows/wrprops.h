#pragma once
// The properties of a window class as a whole, kept in the header row of
// its class record: the bounds, the window kind and style flags, the title
// calculation, the background colours and pattern, the grid, and the start
// field. Each getter reads what a library stored, which may be damaged or
// written by another program: values out of their range read as the
// defaults, never as a rectangle or number that could not be.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "platform/types.h"

class appfmt;
class attval;
class crbtype;
class HDCstruct;
struct locptype;
class fldval;
class tqappfile;
struct qfnt;
class strxxx;

namespace wrprops {

// Header columns.
inline constexpr short kColTitle = 3;
inline constexpr short kColGrid = 4;
inline constexpr short kColStyle = 5;
inline constexpr short kColLeft = 8, kColRight = 9, kColTop = 10, kColBottom = 11;
inline constexpr short kColColour = 12;
inline constexpr short kColPattern = 13;
inline constexpr short kColColour2 = 18;
inline constexpr short kColOptions = 19;
inline constexpr short kColStartField = 20;

// Bounds read and assigned through notation lie in 0 to 16000.
inline constexpr int32_t kMostBound = 16000;
// A class without bounds (or with bounds that cannot be) opens with this
// content at this place.
inline constexpr qrect kDefaultBounds{30, 55, 190, 500};
// The colour that stands for the system's default.
inline constexpr uint32_t kDefaultColour = 0x80000031u;
// Window kinds are 0 to 15; kind 4 is stored as kind 0 with a bit.
inline constexpr int32_t kMostKind = 15;
// The notation's constants of the window kinds (130 + kind) and of the
// toolbar's (449 + position) and status bar's (1440 + position) places.
inline constexpr short kFirstKindConstant = 130, kLastKindConstant = 139;
inline constexpr short kFirstToolbarPosConstant = 449, kLastToolbarPosConstant = 453;
inline constexpr short kFirstStatusPosConstant = 1440, kLastStatusPosConstant = 1442;
// The edge styles' constants a property list offers for the bars' edges,
// in its order.
inline constexpr short kOfferedEdgeConstants[] = {1401, 1404, 1402, 1407};

// The bounds as stored (columns 8 to 11): empty (all 0) when a side lies
// outside 0 to 16000 or the rectangle is upside down.
qrect getwbnd(appfmt& fmt);
// Stores the bounds; false (nothing stored) when a side lies outside 0 to
// 16000 or right is left of left, bottom above top.
bool setwbnd(appfmt& fmt, const qrect& r);
// The content rectangle an open window takes: the bounds, or the default
// for empty bounds.
qrect openbounds(appfmt& fmt);
// The room a window's scroll bar takes.
inline constexpr int32_t kScrollBarRoom = 14;
// The outer rectangle a window of the class opens with (fmt null: a class
// that cannot be read, with the default bounds and no scroll bars): the
// bounds scaled as the library scales its windows, grown by the class's
// scroll bars, below the top of the working area; frames take no room of
// their own here. windowbounds is the reverse: the bounds of a class
// whose window opens with that outer rectangle and those scroll bars.
qrect windowrect(appfmt* fmt, const tqappfile* lib);
qrect windowbounds(const qrect& outer, bool hscroll, bool vscroll, const tqappfile* lib);

// The style word: the kind in the low 4 bits and the style flags 0x100 to
// 0x8000, as column 5 stores them (kind 4 via its bit); the six booleans
// follow in flags (bit 0 the first). Report classes have no window style:
// the getter leaves style and flags as they are, the setter stores nothing
// and gives false.
void getwsty(appfmt& fmt, int32_t& style, uint32_t& flags);
// The six booleans: the horizontal and vertical scroll bars, then the
// window's four class flags A, B, D and C.
inline constexpr uint32_t kFlagHScroll = 0x01, kFlagVScroll = 0x02, kFlagA = 0x04, kFlagB = 0x08, kFlagD = 0x10,
                          kFlagC = 0x20;
bool setwsty(appfmt& fmt, int32_t style, uint32_t flags);

// The title calculation (column 3) as text (empty: none).
void getwtitletext(appfmt& fmt, fldval& text);
// Tokenises text as the title calculation at loc and stores it; the
// tokeniser's error (nothing stored) when it is no calculation, 1 when the
// class has no header.
int16_t toksetwtitle(appfmt& fmt, const locptype& loc, const strxxx& text);
// Gives a window class made just now the defaults of a new window: its
// name as its title, the style flags 0x100, 0x200 and 0x2000, the default
// background colours and no pattern, and marks it made (header column 1),
// so that this happens once; a class of this version gets its first
// method, named as a new method is. False when the class was made already.
bool initnewwindow(appfmt& fmt);
// Gives a report class made just now the defaults of a new report: one
// copy, one column 3500 thousandths wide, and the option of new reports
// (header column 19 bit 16); marked made (header column 1 is 2). False
// when the class was made already.
bool initnewreport(appfmt& fmt);

// The background colours and pattern.
uint32_t getwbcol(appfmt& fmt, bool second);
// A background colour as the class stores it (column 12, or 18 for the
// second), whether or not the second is marked present; the class's
// notation reads the colours so.
uint32_t getwbcolID(appfmt& fmt, bool second);
void setwbcol(appfmt& fmt, uint32_t colour, bool second);
uint32_t getwbpat(appfmt& fmt);
void setwbpat(appfmt& fmt, uint32_t pattern);
// The colours and pattern a window of the class fills with: when both
// colours are the default, the library's default window colour for both
// (its own default being the face colour) and no pattern; otherwise a
// first colour of -1 is system colour 46 and a second of -1 system colour
// 47.
struct windowfill {
  uint32_t first, second;
  uint16_t pattern;
};
windowfill getWindowBackgroundColours(appfmt& fmt);

// The grid: three flags and the horizontal and vertical spacing. A class
// that stores no spacing reads as flags off at 16 by 16 (windows) or 200
// by 12 (reports).
inline constexpr int32_t kWindowGridH = 16, kWindowGridV = 16;
inline constexpr int32_t kReportGridH = 200, kReportGridV = 12;
struct grid {
  bool flags[3];
  int32_t h, v;
};
grid getgrid(appfmt& fmt);
void setgrid(appfmt& fmt, const grid& g);

// Whether the window has a status bar, and where (0, 1 or 2); a null
// position is neither read nor changed.
bool getstatusbarflag(appfmt& fmt, int32_t* position);
void setstatusbarflag(appfmt& fmt, bool shown, const int32_t* position);

// The status bar's panes (column 27: the flags, width and separator of
// each) and its help-message pane (column 26: 0 when the class defines no
// status bar, a negative value for no help pane). A class that defines
// none reads as one new pane with help pane 1.
inline constexpr uint32_t kNewPaneFlags = 0x40000001u;
inline constexpr int32_t kNewPaneWidth = 60;
inline constexpr int32_t kMostPanes = 20;
struct statuspane {
  uint32_t flags;
  int32_t width;
  int32_t separator = 0;
};
// The size of a status bar font that the class does not store.
inline constexpr int32_t kStandardStatusFontSize = 10;
struct statusbar {
  int32_t helpPane;
  std::vector<statuspane> panes;
  // Whether the class defines a status bar (column 26 is not 0).
  bool defined = false;
  // The font (column 25, a stored font attribute): its entry (0 to 15) in
  // the library's window font table and its size; a class that stores
  // none (ownfont clear) has the table's default entry at the standard
  // size.
  int32_t fontslot = 0;
  int32_t fontsize = kStandardStatusFontSize;
  bool ownfont = false;
};
statusbar getstatusbar(appfmt& fmt);
// The bar's font as a font attribute value (its entry and size).
attval statusbarfont(const statusbar& bar);
// Sets the help pane (0 or less: none) and the number of panes (1 to 20),
// lengthening or shortening the list at its end with new panes; a font
// given is stored too, as its entry in the library's window font table
// and its size.
void setstatusbar(appfmt& fmt, int32_t panes, int32_t helpPane, const qfnt* font = nullptr);
// Stores bar as the class's status bar: its help pane (0 or less: none),
// its panes (at most 20; none leaves an empty list) and, when ownfont is
// set, its font. False when the class has no header or the list cannot be
// made.
bool setstatuspanes(appfmt& fmt, const statusbar& bar);
// The field style of the status bar (column 39: its number in the
// library's style table, 0 for none).
int32_t getstatusStyleID(appfmt& fmt);
void setstatusStyleID(appfmt& fmt, int32_t id);
// The height of the status bar: the line height of the font column 25
// holds (the standard font when it holds none) plus 9, also when the
// class defines no bar (column 26 is 0), at most 255 (a height kept in 8
// bits; a larger one is held there rather than wrapped round to a sliver
// of a bar). The second form is that of a
// bar of the library (a bar no class describes: statusbar{}).
inline constexpr int32_t kStatusBarMargin = 9;
inline constexpr int32_t kMostStatusBarHeight = 0xFF;
int32_t getstatusbarht(appfmt& fmt);
int32_t statusbarht(const statusbar& bar, const tqappfile* lib);

// The start field (0: field 1).
int32_t GetStartField(appfmt& fmt);
void SetStartField(appfmt& fmt, int32_t number);

// More header columns: the minimise icon, the drag-and-drop value, the
// edge styles of the menu bar, toolbar and status bar, and the floating
// edges.
inline constexpr short kColMinimiseIcon = 28, kColDragDrop = 29;
// A report class's setting to run the print methods of its sections and
// objects while it exports: set when the low byte of its column is not 0.
inline constexpr short kColCallPrintOnExport = 49;
bool getCallPrintOnExport(appfmt& fmt);
// The minimise icon's id is the low 28 bits of its column, read and
// written so; 0 when the class names none.
inline constexpr int32_t kMinimiseIconMask = 0x0FFFFFFF;
int32_t getMinimiseIconId(appfmt& fmt);
void setMinimiseIconId(appfmt& fmt, int32_t id);
inline constexpr short kColMenuBarEdge = 35, kColToolbarEdge = 36, kColStatusBarEdge = 37, kColFloat = 38;
// The border kind of the window's frame, and the background value of its
// client window (0: its own colours).
inline constexpr short kColBorderKind = 32, kColBackValue = 44;
// The window's skin: the picture's id (0: none) and how it is placed.
inline constexpr short kColSkinPicture = 50, kColSkinMode = 51;
int32_t getSkinIconId(appfmt& fmt);
void setSkinIconId(appfmt& fmt, int32_t id);
int16_t getSkinAlign(appfmt& fmt);
void setSkinAlign(appfmt& fmt, int16_t mode);

// The toolbar word: the position (1 to 4 a side, 0 none; 5 to 7 read as 0
// unless raw) in the low 3 bits, and the options 0x80, 0x40, 0x20 and
// 0x100 (use the toolbar's defaults). settoolbar stores the inverse, the
// three options counting as clear with 0x100.
inline constexpr int32_t kToolbarPositionMask = 0x07;
inline constexpr int32_t kToolbarOptionsMask = 0x1E0;
inline constexpr int32_t kToolbarDefaults = 0x100;
int32_t gettoolbar(appfmt& fmt, bool raw);
void settoolbar(appfmt& fmt, int32_t word);
// The toolbar class names (comma-separated).
void gettoolbarName(appfmt& fmt, strxxx& names);
void settoolbarName(appfmt& fmt, const strxxx& names);
// Whether the window uses sheets (option bit 12).
bool getUseSheetsFlag(appfmt& fmt);
void setUseSheetsFlag(appfmt& fmt, bool on);
// The background picture of a class (header column 56, a row): its mode
// (a constant of group 1088), its horizontal and vertical resolutions in
// dots per inch (72 to 9600; 72 for a new picture), two lengths in stored
// measurement units and the picture's data. A mode with bit 6 keeps the
// resolutions and lengths as they are, one with bit 7 the lengths.
inline constexpr short kColBackPicture = 56;
inline constexpr int32_t kLeastDpi = 72, kMostDpi = 9600;
inline constexpr int32_t kModeFixedAll = 0x40, kModeFixedLengths = 0x80;
struct tWHBackPicture {
  int32_t mode = 0;
  int32_t hres = kLeastDpi, vres = kLeastDpi;
  int32_t length1 = 0, length2 = 0;
  std::vector<uchar> data;
};
tWHBackPicture getbackpicture(appfmt& fmt);
void setbackpicture(appfmt& fmt, const tWHBackPicture& picture);
// The picture's notation: its mode (986), resolutions (1067, 1068), data
// (1072) and lengths (1073, 1074); false for any other attribute or
// operation. An assignment is kept by fmt, the class marked changed.
bool backpictureattrib(appfmt& fmt, short attribute, short op, fldval* value, fldval& result);

// The icon pages a class uses. The list form (header column 40): lines
// of a source kind (0 the library's icons, 1 and 2 the two system icon
// files, 3 a user icon file) and a page name ("file.page" for kind 3).
// The text form: the groups of the library, the first and the second
// system file and the user files, separated by ";", the names in a group
// by ",".
inline constexpr short kColIconPages = 40;
inline constexpr int32_t kIconGroups = 4;
// The text form of the list form; false when the class keeps no list.
bool geticonpagestext(appfmt& fmt, std::string& text);
// Stores a list of the list form as the class's icon pages (copied; false
// when it is no such list).
bool seticonpageslist(appfmt& fmt, fldval& list);
// The text with page added to its group (0 to 2) when the text does not
// hold that name yet.
std::string addpage(const std::string& text, const std::string& page, int32_t group);

// The style row as stored: the kind (kind 4 is stored as 0 with bit
// 0x800) and the stored bits. Whether a window of that kind and those bits
// may have the style an attribute (406 to 431) turns on.
void getwstybits(appfmt& fmt, int32_t& kind, uint32_t& bits);
bool gCanWndHaveStyle(uint32_t bits, int32_t kind, short attribute);

// Three flags of the header: whether the window may have any size (column
// 17), uses the palette (16, read through wrfmt::GetUsePaletteFlag) and
// shows rulers in design (22). Report classes read the first two as false
// and keep them unchanged.
inline constexpr short kColUsePalette = 16, kColAnySize = 17, kColRulers = 22;
bool getanysize(appfmt& fmt);
void setanysize(appfmt& fmt, bool on);
bool getrulersflag(appfmt& fmt);
void setrulersflag(appfmt& fmt, bool on);

// Whether the class's windows show a menu bar of their own (bit 1 of the
// option column).
bool getmenubarflag(appfmt& fmt);
void setmenubarflag(appfmt& fmt, bool on);
// The menus a window installs as text: the names of the menu list joined
// by "," ("*" and a number read as the name of the menu class of that
// number, else by the "*" name of the built-in menu of that number).
// Storing a text splits it at ","; each name that is not empty becomes a
// line, "*" and the name of a menu class, else the "*" name of a built-in
// menu, as "*" and its number.
std::string getwmenustext(appfmt& fmt);
bool setwmenus(appfmt& fmt, const std::string& text);
// The class a name of a window's menu or toolbar list gives in lib, as
// the bars find the classes they open: "*" and a number names a class by
// its number, anything else by its name. False when no class has it.
bool listedclass(tqappfile* lib, const strxxx& name, int32_t& number, short& type);
// The window's own drag-and-drop setting: the value part of header column
// 29 (an attribute value of kind 14); storing it keeps the two modes.
inline constexpr uint32_t kDropValueMask = 0xFFFFFF;
uint32_t getwdropvalue(appfmt& fmt);
void setwdropvalue(appfmt& fmt, uint32_t value);

// A designer property kept in a column of a row (the header, or an
// object record), held only by classes of the designer kind: read (op 0)
// gives the value, an empty one as an empty list; assign (op 9) stores
// given and sets changed, so that the caller marks the class altered;
// can-assign (op 10) gives 1. Other classes read nothing and give 0 to
// assign and can-assign. False for other operations.
bool designerproperty(bool designer, crbtype* row, short column, short op, const fldval* given, fldval& result,
                      bool& changed);

// Asks the property inspector to redraw the lines of attributes whose
// values a change made through notation has also changed; the IDE fills
// the slot, and without it nothing is asked.
using inspectorrefresh = void (*)(short attribute);
inspectorrefresh setinspectorrefresh(inspectorrefresh refresh);
void refreshinspector(std::initializer_list<short> attributes);

// A long of the header as stored (0 when absent), and storing one.
int32_t getheadlong(appfmt& fmt, short column);
void setheadlong(appfmt& fmt, short column, int32_t value);

// Draws the picture held as record n's object data into r, as the system's
// stored picture of an old vector picture; with framed, a one-pixel frame
// in a pen of its own around it. False (nothing drawn) when the record is
// not there or holds no data.
bool domacpict(HDCstruct* dc, const qrect& r, bool framed, appfmt& fmt, short n);

// A list of two columns, a name and its number, a line for each entry
// whose name is not empty, as the inspector's choices are given.
void namednumbers(fldval& list, const std::vector<std::pair<std::string, int32_t>>& entries);

// The name of entry 1 to 16 of a library's window (or report) font
// table; empty for none. The entries that have a font, named, as the
// inspector's choices.
inline constexpr int32_t kLibraryFonts = 16;
std::string libraryfont(tqappfile* lib, bool report, int32_t entry);
void libraryfonts(fldval& list, tqappfile* lib, bool report);

}  // namespace wrprops
