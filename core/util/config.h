#pragma once
// The configuration store: the settings the program remembers between
// sessions on this machine (window places and pane layouts, recent files,
// preferences, web server settings, cached plug-in information).
//
// One process-wide table of numbered items, each holding a value of any
// type, kept in memory as a two-column list (the key, then the value) and on
// disk in one file of the program's folder as that list's stored form. An
// item is addressed by a group (one per component of the program) and an
// item number; its key is (group << 16) | item. Used from the main thread
// only; there is no lock.
//
// The file is never rewritten in place: a save writes the new contents to a
// new file beside the old one, flushes it and renames it over the old one,
// so that a failure at any point leaves either the old or the new file whole.
// A missing, unreadable or malformed file never stops the start-up: the
// table starts empty (every reader gets its default), and the problem is
// reported with its error code and text.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

class fldval;
class strxxx;
struct qrect;

// The groups of the store. The group is the first argument of every
// accessor; components that choose their group at run time pass any number.
enum CFGgroup : int32_t {
  cfgPrefs = 0,                   // runtime and development preferences, web server, thread stacks
  cfgClassBrowser = 1,            // class browser
  cfgPropertyInspector = 2,       // property inspector
  cfgSelectIcon = 3,              // icon selection dialog
  cfgRecentFiles = 4,             // recent files menus
  cfgMethodEditor = 5,            // method editor, debugger pane and variable panes
  cfgIdeToolbars = 6,             // toolbars of the development environment
  cfgCatalog = 7,                 // catalog
  cfgComponentStore = 8,          // component store
  cfgValueDialogs = 10,           // value dialogs
  cfgValueList = 11,              // value list window
  cfgFileClassEditor = 12,        // file class editor
  cfgSearchClassEditor = 13,      // search class editor
  cfgNotationInspector = 14,      // notation inspector
  cfgToolbarClassEditor = 15,     // toolbar class editor
  cfgMenuClassEditor = 16,        // menu class editor
  cfgDataFileBrowser = 17,        // data file browser
  cfgReportClassEditor = 18,      // report class editor
  cfgInheritanceTree = 22,        // inheritance tree
  cfgDebuggerOptions = 23,        // debugger options and trace log
  cfgExportData = 24,             // data export dialog
  cfgImportData = 25,             // data import dialog
  cfgPictureEditor = 26,          // picture and icon editor
  cfgWelcome = 27,                // welcome window
  cfgExtComponentsCache = 28,     // external components cache (item 0, a whole value)
  cfgMethodManager = 30,          // method manager
  cfgQueryClassEditor = 31,       // query class editor
  cfgPrintDestination = 32,       // print destination of the main method stack
  cfgExtComponentsList = 33,      // external components window (item 0, an array)
  cfgIdeTools = 34,               // development tools list
  cfgFindReplace = 35,            // find and replace
  cfgCheckOutOptions = 36,        // class check-out and remote form test options
  cfgToolbarOptions = 37,         // toolbar options
  cfgStylesWindow = 38,           // styles window
  cfgExtComponentsWindow = 39,    // external components window
  cfgFontChange = 40,             // font change dialog
  cfgSelectObject = 41,           // object selection dialog
  cfgWebBrowser = 506,            // web browser choice
  cfgClassBrowserOption = 508,    // class browser option
};

// Items 0 and 1 of a group hold its window rectangle (CFGgetConfigRect).
inline constexpr int32_t cfgRectItem1 = 0;  // (left << 16) | (right & 0xFFFF)
inline constexpr int32_t cfgRectItem2 = 1;  // (top << 16) | (bottom & 0xFFFF)

// The items of group 0 (cfgPrefs).
inline constexpr int32_t cfgPrefOptionFlags = 1007;    // six option flags in bits 0, 1, 3, 4, 6, 7
inline constexpr int32_t cfgPrefScreenAid = 1008;      // string of up to 15 characters
inline constexpr int32_t cfgPrefTips = 1009;           // bit 0 toolbar tips, bit 1 window tips
inline constexpr int32_t cfgPrefColour1 = 1010;        // development environment colours 1010 to 1014
inline constexpr int32_t cfgPrefColour5 = 1014;
inline constexpr int32_t cfgPrefWebPort = 1017;        // string
inline constexpr int32_t cfgPrefWebMaxRequests = 1018;
inline constexpr int32_t cfgPrefThreadStacks = 1019;   // 0 or less also means 5
inline constexpr int32_t cfgPrefAppOptions = 1020;
inline constexpr int32_t cfgPrefHelpTimer = 1021;
inline constexpr int32_t cfgPrefColour6 = 1022;
inline constexpr int32_t cfgPrefTimeSlice = 1023;
inline constexpr int32_t cfgPrefFocusBorder = 1024;    // load only: fields show the focus border
inline constexpr int32_t cfgPrefEditNotCheckedOut = 1025;
inline constexpr int32_t cfgPrefIdeFontSize = 1028;
inline constexpr int32_t cfgPrefSize1 = 1033;          // size preferences 1033 to 1035
inline constexpr int32_t cfgPrefSize3 = 1035;
inline constexpr int32_t cfgPrefWebServiceBase = 1037; // string
inline constexpr int32_t cfgPrefWebSetting = 1038;     // string
inline constexpr int32_t cfgPrefText1039 = 1039;       // string

// One item of group 0 with the default its readers use. An item whose
// default is "the current value" (1020, 1021, 1028) keeps its owner's value
// when absent: hasDefault is 0.
struct CFGprefItem {
  int32_t item;
  uchar capacity;    // the characters of a string item (default empty); 0 for a long
  uchar hasDefault;  // 0: the reader keeps its current value when absent
  int32_t defaultValue;
};
// The catalogue of group 0, in item order.
inline constexpr CFGprefItem CFGprefItems[] = {
    {1007, 0, 1, 3},
    {1008, 15, 1, 0},
    {1009, 0, 1, 3},
    {1010, 0, 1, static_cast<int32_t>(0x80000026u)},
    {1011, 0, 1, 0x800000},
    {1012, 0, 1, 128},
    {1013, 0, 1, static_cast<int32_t>(0x80000029u)},
    {1014, 0, 1, static_cast<int32_t>(0x80000020u)},
    {1015, 0, 1, 1},
    {1016, 0, 1, 1},
    {1017, 255, 1, 0},
    {1018, 0, 1, 20},
    {1019, 0, 1, 5},
    {1020, 0, 0, 0},
    {1021, 0, 0, 0},
    {1022, 0, 1, static_cast<int32_t>(0x8000002Au)},
    {1023, 0, 1, 20},
    {1024, 0, 1, 1},
    {1025, 0, 1, 0},
    {1026, 0, 1, 0},
    {1027, 0, 1, 1},
    {1028, 0, 0, 0},
    {1032, 0, 1, 0},
    {1033, 0, 1, 0x100000},
    {1034, 0, 1, 0x2000000},
    {1035, 0, 1, 0x100000},
    {1036, 0, 1, 1},
    {1037, 255, 1, 0},
    {1038, 255, 1, 0},
    {1039, 255, 1, 0},
    {1040, 0, 1, 0},
    {1041, 0, 1, 100},
    {1042, 0, 1, 1},
};
inline constexpr int CFGprefItemCount = static_cast<int>(sizeof CFGprefItems / sizeof CFGprefItems[0]);

// --- the store ---
//
// Main thread only: every function below reads or changes the one table,
// and there is no lock. The pointer CFGgetConfigItem gives is valid only
// until the next change, so it must not be handed to another thread.

// Opens the store file (creating it when missing) and loads the table.
// Returns 0 whenever the program can go on; a problem with the file (codes
// 1109, 1110, 1111, 1249 or a file layer code) is reported and the table
// starts empty. A file that exists but could not be read is never replaced;
// one that read but holds no store is replaced only after its bytes are kept
// in a copy beside it ("zemra.cfg.damaged", then ".damaged2" to ".damaged9",
// never over an earlier copy), whose name is reported.
int16_t CFGinitialise();
// Writes the table to the store file: 0, 1201 when the store has no file,
// 1249 when memory is short, or the file layer's code. A failure leaves the
// old file as it was. A table whose stored form is what the file already
// holds is not written again (0).
int16_t CFGsave();
// The problems of the store since CFGinitialise: those it reported (a file
// that could not be read or made, a damaged one) and the saves that failed
// (not the 1201 of a store without a file). A run that met one did not keep
// its settings, and its exit status says so.
int32_t CFGfailures();
// CFGsave, then releases the table (the store has no file afterwards).
void CFGterminate();

// Points at the value of an item (valid until the table changes); false and
// null when the item is absent.
bool CFGgetConfigItem(CFGgroup group, int32_t item, fldval*& value);
// Creates the item when needed and stores a copy of the value.
void CFGsetConfigItem(CFGgroup group, int32_t item, fldval& value);
// The item as a long, or the default when absent.
void CFGgetConfigLong(CFGgroup group, int32_t item, int32_t& out, int32_t dflt);
void CFGsetConfigLong(CFGgroup group, int32_t item, int32_t value);
// The item as text (cut to out's capacity), or a copy of the default when absent.
void CFGgetConfigString(CFGgroup group, int32_t item, strxxx& out, const strxxx& dflt);
// Stores a character value (capacity 255).
void CFGsetConfigString(CFGgroup group, int32_t item, const strxxx& value);
// Reads items 0 and 1 of the group into a rectangle and fits it on the
// screens; a rectangle never stored leaves rect unchanged.
void CFGgetConfigRect(CFGgroup group, qrect& rect);
void CFGsetConfigRect(CFGgroup group, const qrect& rect);
// Parses the item's text ("3,-2,...") into count 16-bit numbers (missing
// ones 0); false, values untouched, when the text is empty or absent.
bool CFGgetConfigArray(CFGgroup group, int32_t item, short* values, short count);
// Stores the numbers as one text, separated by "," (cut at 255 characters).
void CFGsetConfigArray(CFGgroup group, int32_t item, const short* values, short count);

// Keeps the bytes of a damaged file in a copy beside it (beside the file
// its links name), under the first of its names with ".damaged", then
// ".damaged2" to ".damaged9", that no file has: never over an earlier
// copy. copy is the copy's path. 0, or why no copy was made.
int16_t keepdamagedcopy(const std::string& path, const std::vector<uchar>& bytes, std::string& copy);

// Reads the text of the web server's port item (cfgPrefWebPort): "port" or
// "address:port", the port 1 to 65535 in at most five digits, the address
// not empty (without one, the loopback address 127.0.0.1). False for any
// other text, an empty one included. The server starts from it, and the
// preferences refuse to store a text it would not start from.
bool CFGreadPortText(const std::string& text, std::string& address, int& port);

// The full path of the store file in the operating system's form (UTF-8);
// empty while the store has no file.
const std::string& CFGpathName();
