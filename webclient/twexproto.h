#pragma once
// The web-client protocol as the client speaks it: the numbered messages
// between client, host and server, the parameter rows of their bodies (the
// numbers the server's remote tasks answer), the client's result codes and
// the numbers of the framework's own texts in the resource catalogue.

#include <cstdint>

// Messages. Up to 99 they travel to the server through the host, an odd
// number a request and the next even one its reply; from 101 they are the
// host's own, answered before the comm procedure returns.
enum eTWEXmess : int32_t {
  eTWEXmessConnect = 1,
  eTWEXmessRConnect = 2,
  eTWEXmessDisconnect = 3,
  eTWEXmessRDisconnect = 4,
  eTWEXmessEvent = 5,
  eTWEXmessREvent = 6,
  eTWEXmessReConnect = 9,
  eTWEXmessRReConnect = 10,
  eTWEXmessMethod = 11,
  eTWEXmessRMethod = 12,
  eTWEXmessMethodError = 13,
  eTWEXmessRMethodError = 14,
  eTWEXmessDownloadControl = 17,
  eTWEXmessRDownloadControl = 18,
  eTWEXmessOpenAnotherForm = 19,
  eTWEXmessROpenAnotherForm = 20,
  eTWEXmessOpenSubform = 21,
  eTWEXmessROpenSubform = 22,
  eTWEXmessDebug = 25,
  eTWEXmessRDebug = 26,
  // Handled by the server alone.
  eTWEXmessHTML = 7,
  eTWEXmessRHTML = 8,
  eTWEXmessRequestLoadStats = 15,
  eTWEXmessRRequestLoadStats = 16,
  eTWEXmessWebServicePost = 27,
  eTWEXmessRWebServicePost = 28,
  eTWEXmessRWebServicePostFault = 29,
  // Numbered in the protocol, never sent nor taken by the client.
  eTWEXmessCloseSubform = 23,
  eTWEXmessRCloseSubform = 24,
  eTWEXmessWebServiceGet = 30,
  eTWEXmessRWebServiceGet = 31,
  eTWEXmessNotice = 98,
  eTWEXmessError = 99,
  // Host messages.
  eTWEXhostFormSize = 101,     // body: two 32-bit values, width and height
  eTWEXhostShowWindow = 103,   // body: the form's window
  eTWEXhostFormMade = 104,
  eTWEXhostRedirect = 106,     // body: three host strings
  eTWEXhostText = 107,         // body: a host string
  eTWEXhostVersion = 108,      // body: a buffer of host characters to fill
  eTWEXhostClientUpdate = 109, // body: the update record (tTWEXupdateRecord)
  eTWEXhostGetTimeout = 110,   // body: a 32-bit value the host may change
  eTWEXhostSetTimeout = 111,
  eTWEXhostClickAllowed = 112,
  eTWEXhostLocale = 113,
  eTWEXhostStopWaiting = 114,  // body pointer: the flag itself
  eTWEXhostAlertRunning = 115,
};
inline constexpr int32_t kTWEXlastServerMessage = 99;

// Parameter rows (column 1 of each row of a body). A negative code in a
// reply takes its value from the cached copy of the same reply.
enum eTWEXparam : int32_t {
  eTWEXparamHeader = 1,
  eTWEXparamCacheInfo = 2,
  eTWEXparamConnect = 3,
  eTWEXparamForm = 4,
  eTWEXparamSubform = 5,
  eTWEXparamInstVars = 6,
  eTWEXparamIconPages = 7,
  eTWEXparamFontTable = 8,
  eTWEXparamStyleTable = 9,
  eTWEXparamProperty = 10,
  eTWEXparamRedraw = 11,
  eTWEXparamFieldEnter = 12,       // 2 form, 3 object, 4 mouse record, 5 key state
  eTWEXparamFieldLeave = 13,
  eTWEXparamSetCurField = 14,
  eTWEXparamEvent = 16,            // 2 form, 3 object, 4 event number or name, 5 parameters, 6 key state
  eTWEXparamEventResult = 17,
  eTWEXparamInstVar = 18,
  eTWEXparamInstVarLine = 19,
  eTWEXparamMessage = 20,
  eTWEXparamRedirect = 21,
  eTWEXparamMethod = 22,
  eTWEXparamMethodResult = 23,
  eTWEXparamOpenForm = 24,         // 2 name of a form class to open
  eTWEXparamMethodError = 25,
  eTWEXparamMethodErrorResult = 26,
  eTWEXparamCoreData = 27,
  eTWEXparamCoreDataReply = 28,
  eTWEXparamDownloadInfo = 29,
  eTWEXparamDownloadRequest = 30,
  eTWEXparamDownloadData = 31,
  eTWEXparamInstVarSelection = 32,
  eTWEXparamInstVarLineSelect = 33,
  eTWEXparamCurrentForm = 34,
  eTWEXparamChangeForm = 35,       // 2 name of a form class to switch to
  eTWEXparamCloseForm = 36,
  eTWEXparamPackedForm = 37,
  eTWEXparamAlpha = 38,
  // The server's names of the same rows. Where the two sides give one name
  // two numbers (Event, EventQuery, CoreData), the server takes the
  // client's name of the number it means.
  eTWEXparamIconsCached = -7,
  eTWEXparamFontsCached = -8,
  eTWEXparamStylesCached = -9,
  eTWEXparamClassCached = -4,
  eTWEXparamConnection = eTWEXparamHeader,
  eTWEXparamCacheDates = eTWEXparamCacheInfo,
  eTWEXparamConnectParam = eTWEXparamConnect,
  eTWEXparamClass = eTWEXparamForm,
  eTWEXparamFonts = eTWEXparamFontTable,
  eTWEXparamStyles = eTWEXparamStyleTable,
  eTWEXparamCustomEvent = eTWEXparamEvent,
  eTWEXparamVarValue = eTWEXparamInstVar,
  eTWEXparamVarLine = eTWEXparamInstVarLine,
  eTWEXparamShowMessage = eTWEXparamMessage,
  eTWEXparamURL = eTWEXparamRedirect,
  eTWEXparamMethodCall = eTWEXparamMethod,
  eTWEXparamMethodFail = eTWEXparamMethodError,
  eTWEXparamCoreVersion = eTWEXparamCoreData,
  eTWEXparamControlList = eTWEXparamDownloadInfo,
  eTWEXparamControlRequest = eTWEXparamDownloadRequest,
  eTWEXparamControlData = eTWEXparamDownloadData,
  eTWEXparamVarSelection = eTWEXparamInstVarSelection,
  eTWEXparamVarSingleLine = eTWEXparamInstVarLineSelect,
  eTWEXparamClassCompressed = eTWEXparamPackedForm,
  eTWEXparamAlphaIcons = eTWEXparamAlpha,
};

// Result codes of an instance (0: none); the user sees the framework's
// text kTWEXresErrorBase + code.
enum : int32_t {
  kTWEXrefused = 1,         // the host refused the message
  kTWEXunknownReply = 2,    // a reply the client does not handle (or cannot read)
  kTWEXwrongReply = 3,      // a reply to another message, or a request number
  kTWEXbusy = 4,            // sent while a reply was awaited (not shown)
  kTWEXdownloadSend = 5,
  kTWEXdownloadWrite = 6,
  kTWEXdownloadVersion = 7,
  kTWEXmethodFailed = 8,
  kTWEXdownloadDeclined = 9,
  kTWEXdisconnected = 10,
  kTWEXformNotOpen = 11,
  kTWEXserverError = 99,
};

// The framework's texts keep their own numbers, placed in the catalogue
// from kTWEXresBase on.
inline constexpr int32_t kTWEXresBase = 3100000;
inline constexpr int32_t kTWEXresErrorBase = 2000;
inline constexpr int32_t kTWEXresErrorPage = 2908;
inline constexpr int32_t kTWEXresUnsafeArchive = 2912;
inline constexpr int32_t kTWEXresUpdateReady = 2913;
inline constexpr int32_t kTWEXresVersion = 31020;

// The record of a client update, handed to the host with its message: the
// number of files, the paths of the downloaded files in the order they
// came and the updater's path (host strings), and a closing 0. Host
// pointers fill the pointer places; the host takes the record and its
// strings over (twexFreeUpdateRecord lets go of both).
inline constexpr int kTWEXupdateFiles = 10;
#pragma pack(push, 1)
struct tTWEXupdateRecord {
  uint16_t count;
  char32_t* files[kTWEXupdateFiles];
  char32_t* updater;
  int32_t end;
};
#pragma pack(pop)
void twexFreeUpdateRecord(tTWEXupdateRecord* record);

// The client's version, as major * 65536 + minor: it takes the class data
// packed.
inline constexpr int32_t kTWEXclientVersion = 1 * 65536 + 5;
