#pragma once
// The preferences item tqiRootprefs (item kind 2), the root's attribute 74:
// every preference of the running program is one of its attributes, read
// by asking for it, changed by assigning it and tested by the can-assign
// question. The item owns no data: each attribute reads and writes the
// place its preference lives (the application object's preferences record,
// a global of the subsystem that uses it, an item of the configuration
// store), with the limits that preference needs. Any number of these items
// may exist and all are equal.
//
// Preferences never raise errors: an out-of-range value is corrected or
// refused with the answer 0, and a request a preference does not answer
// goes to the item base.

#include <cstdint>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"

class strxxx;

// The IDE's point size when none has been chosen: what assigning 0 to the
// point size stores, and what start-up gives the preference when the store
// holds none.
inline constexpr int16_t kDefaultIDEPointSize = 12;

// The preferences' attribute numbers (each one's name and description are
// the resource text 26000 + number).
enum : short {
  kPrefMaxCachedClasses = 33,
  kPrefDestText1 = 90,
  kPrefDestFile = 91,
  kPrefDestText3 = 92,
  kPrefDestText4 = 93,
  kPrefDestVariable = 94,
  kPrefReportWindow = 95,
  kPrefDestSwitch1 = 97,
  kPrefDestSwitch2 = 98,
  kPrefCharsPerInch = 99,
  kPrefPageSetup = 134,
  kPrefOrientation = 165,
  kPrefPaper = 166,
  kPrefPaperWidth = 167,
  kPrefPaperHeight = 170,
  kPrefGetCfgLong = 171,
  kPrefSetCfgLong = 172,
  kPrefGetCfgText = 173,
  kPrefSetCfgText = 174,
  kPrefScale = 178,
  kPrefCopies = 179,
  kPrefToolbarTips = 235,
  kPrefWindowTips = 249,
  kPrefLinesPerInch = 292,
  kPrefUsePageLength = 293,
  kPrefPageLength = 294,
  kPrefUsePageWidth = 295,
  kPrefPageWidth = 296,
  kPrefFormFeed = 297,
  kPrefPageSwitch1 = 298,
  kPrefPageSwitch2 = 299,
  kPrefPortName = 310,
  kPrefPortSpeed = 311,
  kPrefPortParity = 312,
  kPrefPortHandshake = 313,
  kPrefPortStopBits = 314,
  kPrefPortDataBits = 315,
  kPrefReportField = 316,
  kPrefIdeColour1 = 331,  // the development environment's six colours
  kPrefIdeColour2 = 332,
  kPrefIdeColour3 = 333,
  kPrefIdeColour4 = 334,
  kPrefIdeColour5 = 335,
  kPrefIdeColour6 = 336,
  kPrefLockTiming = 339,
  kPrefUnused1 = 640,
  kPrefSecondOption = 641,
  kPrefCentimetres = 642,
  kPrefTranslateOutput = 643,
  kPrefHelpBar = 644,
  kPrefHelpOn = 645,
  kPrefHelpFont = 647,
  kPrefUnused2 = 648,
  kPrefUnused3 = 649,
  kPrefAppFlag1 = 650,
  kPrefAppFlag2 = 651,
  kPrefAppFlag3 = 652,
  kPrefUnused4 = 658,
  kPrefLanguage = 674,
  kPrefNextLanguage = 675,
  kPrefExportNullsEmpty = 677,
  kPrefUnused5 = 678,
  kPrefScreenAid = 711,
  kPrefStartOption = 719,
  kPrefUnused6 = 805,
  kPrefHelpBarPosition = 817,
  kPrefStickyMenuBar = 819,
  kPrefFullScreen = 925,
  kPrefSingleInstance = 934,
  kPrefPortProfile = 935,
  kPrefServerPort = 940,
  kPrefMaxRequests = 941,
  kPrefIdeTools = 961,
  kPrefWebBrowser = 963,
  kPrefSeparators = 975,
  kPrefThreadStacks = 976,
  kPrefHelpDelay = 992,
  kPrefTimeslice = 1018,
  kPrefLoadOption1 = 1044,
  kPrefUnused7 = 1048,
  kPrefAppFlag4 = 1049,
  kPrefAppFlag5 = 1050,
  kPrefEditNotCheckedOut = 1093,
  kPrefLoadOption2 = 1106,
  kPrefOutput = 1119,
  kPrefOutputFile = 1120,
  kPrefSaveOption = 1135,
  kPrefIdePointSize = 1142,
  kPrefImportEncoding = 1148,
  kPrefExportEncoding = 1149,
  kPrefExportBom = 1150,
  kPrefPrinter = 1152,
  kPrefJvmOptions = 1153,
  kPrefJvmMinHeap = 1154,
  kPrefJvmMaxHeap = 1155,
  kPrefJvmStack = 1156,
  kPrefStartOption2 = 1159,
  kPrefJvmOptionText = 1164,
  kPrefWsAddress = 1165,
  kPrefWsConnection = 1166,
  kPrefWsLogLevel = 1170,
  kPrefOpenWsLog = 1172,
  kPrefWsLogRecords = 1173,
  kPrefStrictWsdl = 1176,
  kPrefZdbServer = 1178,
};

class tqiRootprefs : public tqitemref {
 public:
  static constexpr short kPrefsAnum = kAttPrefs;

  // The attribute table: the common numbers followed by the preferences.
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiRootprefs(tqitemref* parent, short anum, int32_t* check);
  ~tqiRootprefs() override;

  // A new root's attribute item 74 (a preferences item under a root).
  static tqitemref* makegroup();
  // A preferences item under parent (null: under a new root).
  static tqiRootprefs* make(const locptype& loc, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  // Any two preferences items are equal.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The members that answer single preferences; each answers whether it
  // took the request.
  bool processMaxCachedClasses(short b, short c, valpasstype& vp, fldval& result);
  bool processLockTiming(short b, short c, valpasstype& vp, fldval& result);
  bool processTranslateOutput(short b, short c, valpasstype& vp, fldval& result);
  bool processHelpFont(short b, short c, valpasstype& vp, fldval& result);
  bool processLanguage(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processServerPort(short b, short c, valpasstype& vp, fldval& result);
  bool processServerMaxRequests(short b, short c, valpasstype& vp, fldval& result);
  bool processTimeslice(short b, short c, valpasstype& vp, fldval& result);
  bool processWebserviceProperty(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processWebserviceLogging(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processOpenWebServiceLog(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processWebServiceMaxLogRecords(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processWebServiceStrictWSDL(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processSeparators(short b, short c, valpasstype& vp, fldval& result);
  // The configuration store methods 171 to 174.
  bool processConfigMethod(short a, short b, short c, valpasstype& vp, fldval& result);
  // The character width (99) and line height (292) of the report
  // destination, as numbers per inch.
  bool processPerInch(short a, short b, short c, valpasstype& vp, fldval& result);
  // The report destination's texts (90 to 93), variable (94), switches
  // (97, 98, 297 to 299), port speed and settings (311 to 315), port
  // profile (935) and screen report field (316),
  // engine/notation/tqirootprefsdest.cpp.
  bool processDestination(short a, short b, short c, valpasstype& vp, fldval& result);
  // True when force is set or no port profile is set: the port's settings
  // can be changed only while no profile supplies them.
  static bool canAssignPortPrefs(uchar force);
  // The page setup as a row (134) and its items (165 to 179, 1119, 1120,
  // 1152), engine/notation/tqirootprefspage.cpp.
  bool processPageSetup(short a, short b, short c, valpasstype& vp, fldval& result);
  // The group of toolbar docking areas (653), engine/notation/tqitoolbar.cpp.
  bool processToolbarGroup(short a, short b, short c, valpasstype& vp, fldval& result);

  // True when text is an acceptable web-service connection text: empty, or
  // at most one comma and then at most one colon, neither in front.
  static bool validateWebserviceconnection(const strxxx& text);
  // The import encodings 1501 to 1504 and 1508 to 1547; the export
  // encodings 1501 to 1547.
  static bool validImportEncoding(short n);
  static bool validExportEncoding(short n);
};
