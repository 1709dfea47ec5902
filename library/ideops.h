#pragma once
// The numbers of the development environment's numbered operations: the
// modes item's tool calls of kind 9 ($idecall(kIdeOperations, n, ...),
// library/ideops.cpp). A number not named here is no operation
// and answers false.

#include <cstdint>

enum : int32_t {
  // The property inspector and the component store's wizards.
  kIdeOpInspect = 1,          // items shown in the inspector
  kIdeOpWizardList = 2,
  kIdeOpWizardClasses = 3,
  kIdeOpWizardClass = 4,      // a class made by a wizard
  // Libraries.
  kIdeOpSaveLibrary = 5,
  kIdeOpShowClass = 6,        // its methods, or (p4 1) its inheritance tree
  kIdeOpPrintClasses = 7,
  kIdeOpProtectClasses = 8,
  kIdeOpAlwaysPrivate = 9,
  kIdeOpHasInstances = 10,
  kIdeOpCanPrint = 11,
  kIdeOpConvertClasses = 13,  // then answers as kIdeOpLibraryAlone
  kIdeOpLibraryAlone = 14,    // whether the library can be had by one user
  kIdeOpCheckLibrary = 15,
  kIdeOpTool5 = 16,           // development tool 5: asked for, or run
  kIdeOpClassLines = 17,
  kIdeOpUsersWindow = 18,      // the library's users and passwords window
  kIdeOpRenameClass = 19,
  kIdeOpComponentStore = 20,
  kIdeOpPlacement = 21,       // an IDE window's placement, stored or read
  kIdeOpAddRecentLibrary = 22,
  kIdeOpDropRecentLibrary = 23,
  // Data files.
  kIdeOpQuickCheckData = 30,
  kIdeOpSegmentWindow = 31,
  kIdeOpCheckDataBlocks = 32,
  kIdeOpBrowserCommand = 33,  // a command of the data file browser
  kIdeOpSlotList = 34,
  kIdeOpToggleUnique = 35,
  kIdeOpDeleteSlots = 36,
  kIdeOpRenameSlot = 37,
  kIdeOpRecentDataFiles = 38,
  kIdeOpDropRecentDataFile = 39,
  kIdeOpAddRecentDataFile = 40,
  kIdeOpIncludeCompStore = 41,
  kIdeOpIncludesCompStore = 42,
  kIdeOpComponentLibraries = 43,  // the library's component library window
  // Classes.
  kIdeOpOpenClass = 44,
  kIdeOpDeleteClass = 45,
  kIdeOpInspectorOpen = 46,
  kIdeOpShowInspector = 47,
  kIdeOpLibraryOptions = 48,
  kIdeOpSetupClass = 49,
  kIdeOpText = 50,            // an IDE text by number
  kIdeOpReadOnlyClass = 51,
  kIdeOpCompStoreType = 52,
  kIdeOpClassLine = 53,
  kIdeOpSettingText = 54,
  kIdeOpBrowserRegister = 55,
  kIdeOpClassIcon = 56,
  kIdeOpIsQuorvel = 57,
  kIdeOpBrowserWidth = 58,
  kIdeOpEditMenu = 59,
  kIdeOpUniqueName = 61,
  kIdeOpIconTools = 62,       // the icon tools' methods, p3 the method's name
  kIdeOpNoSetCursor = 63,
  kIdeOpNoScrollToView = 64,
  kIdeOpFileMenu = 65,
  kIdeOpOpenFiles = 66,
  kIdeOpModifierKeys = 67,
  kIdeOpRecentClasses = 68,
  kIdeOpClassLineIcons = 69,
  // Window instances.
  kIdeOpWindowToFront = 71,
  kIdeOpInstanceLibrary = 72,
  kIdeOpPrintSlots = 73,
  // Documentation, fonts and program switches.
  kIdeOpDocumentation = 100,
  kIdeOpGridLines = 101,
  kIdeOpCharacterMaps = 102,
  kIdeOpNothing = 103,        // does nothing, the result unchanged
  kIdeOpOpenLibraryFromMenu = 105,
  kIdeOpOpenRecentLibrary = 106,
  kIdeOpInstanceDestructed = 107,
  kIdeOpComponentProperties = 108,
  kIdeOpIsAttributeName = 109,
  // The web-service index of a library (app/rootshell.cpp).
  kIdeOpServiceErrorLog = 111,
  kIdeOpClearServiceErrors = 112,
  kIdeOpGotoServiceError = 114,
  kIdeOpNeedNewWsdl = 115,
  kIdeOpRenameServiceLibrary = 116,
  kIdeOpServiceWsdl = 117,
  kIdeOpServiceSchemas = 118,
  kIdeOpServiceList = 119,
  kIdeOpBuildServiceLists = 120,
  kIdeOpServiceMethods = 121,
  kIdeOpSetServiceWsdl = 123,
  kIdeOpGotoServiceMethod = 124,
  kIdeOpQueueCommand = 130,
  kIdeOpAnswer32 = 131,       // answers 32, nothing else
  kIdeOpRemoteTaskSaved = 132,
  kIdeOpRemoteTaskDeleted = 133,
  kIdeOpMergeTests = 134,
  kIdeOpTestServiceMethod = 135,
  kIdeOpWebClientClass = 136,
  kIdeOpSoapAction = 137,
  kIdeOpSuppressApp = 138,
  kIdeOpResolveRowVars = 139,
  kIdeOpClassOpen = 140,
  kIdeOpCloseClass = 141,
  kIdeOpToggleCheckedOut = 142,
};

class fldval;
class tqappfile;
class tqitemref;
class valpasstype;

// Converts every class of a library (operation 13's walk, a link table of
// mode 4 under a working message), classes of other libraries written by
// name while extFiles is set.
void ideConvertClasses(tqappfile* lib, bool extFiles);
// Checks a library (operation 15's walk): its free blocks, then, when they
// are sound, its classes until a user break; the outcome shown (a small
// code, a failed check, as a damaged library). The free block check's result.
int16_t ideCheckLibrary(tqappfile* lib);

// The icon tools' methods that operation 62 runs (item the modes item, vp
// its call's parameters), which the icon layer installs when the program
// loads. None installed: the call does nothing and answers nothing.
using icontoolmethods = void (*)(tqitemref* item, valpasstype& vp, fldval& result);
void gSetIconToolMethods(icontoolmethods methods);
