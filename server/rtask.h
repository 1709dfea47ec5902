#pragma once
// Remote tasks: the task instances that serve web clients, one a
// connection, and the handlers of the web-client protocol that run on
// them. The instance holds its connection's identity (the connection
// number, the token the client echoes and the connection text), its time
// limits and statistics, the client's data, the remote forms the client
// shows and the message for the next reply. The handlers are spread over
// rtaskmsg.cpp (dispatch, replies, the remote error, load statistics),
// rtaskconn.cpp (connect, disconnect, the connection table, time-outs),
// rtaskevent.cpp (events and method calls), rtaskform.cpp (forms sent to
// the client), rtaskhtml.cpp (HTML requests and uploads), rtaskws.cpp
// (web services) and rtaskasync.cpp (asynchronous methods); the control
// download list is rtaskcontrols.cpp.
//
// A peer names a connection by its connection number and a 32-bit token
// drawn from the system's random source when the connection is made (the
// binary protocol's "task ident"), or by its connection text, whose 32
// characters carry the number, the token and 64 further random bits and
// are compared whole. Neither is ever a pointer or an instance's own
// number.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/text/dates.h"
#include "library/instance.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/fnhost.h"
#include "library/instance.h"
#include "platform/types.h"
#include "server/taskinst.h"
#include "webclient/twexproto.h"

class lsttype;
class tqcAsyncMethod;
class rforminst;
class tqiRemoteFormopen;
class valpasstype;
class TSKdisableTimeoutHandler;
class tqappfile;

// The reply row of the debugger's execution mode (the other row kinds are
// eTWEXparam, shared with the client).
inline constexpr int32_t kParmDebugState = 107;

// Error messages of the protocol's handlers.
enum : int16_t {
  kErrRemoteNoClass = 1693,
  kErrRemoteUserLimit = 1694,
  kErrRemoteNoConnection = 1695,
  kErrRemoteRefused = 1696,
  kErrRemoteUserLimitText = 1699,
  kErrNoControls = 1700,
  kErrControlEntry = 1701,
  kErrControlPlatform = 1702,
  kErrControlName = 1703,
  kErrNoControlRequest = 1704,
  kErrControlRecord = 1705,
  kErrRemoteList = 1706,
  kErrFormNotFound = 1707,
  kErrFormNotOpened = 1708,
  kErrFormsFull = 1709,
  kErrFormIdent = 1710,
  kErrNoFormChange = 1711,
  kErrConnectionText = 1712,
  kErrUploads = 1713,
  kErrNotRemoteForm = 1722,
  kErrDebugRefused = 17237,
  kErrRemoteNoMethod = 25156,  // a client called a method the form does not have
};

// How a web-service method runs (a service's method list, column 3): 1
// stateless (a task opened for the call and closed after it), 2 opens a
// connection (the task stays open when the call succeeds), 3 uses the
// connection the request names; 0 for a method that is no web service.
enum WSmethodType : int32_t { kWSnone = 0, kWSstateless = 1, kWSopensConnection = 2, kWSusesConnection = 3 };

class rtaskinst : public taskinst {
 public:
  // A remote task instance of a remote task class; webService: opened by a
  // web-service call.
  rtaskinst(const fmtref& cls, strxxx* name, uchar webService);
  ~rtaskinst() override;

  // --- dispatch and replies (rtaskmsg.cpp) ---
  // Reads and dispatches one message; every request gets one reply (an
  // error reply for a kind that has no handler). Answers 0.
  static int16_t execRemoteMessage(COMMmsgInfo* info);

  // --- asynchronous methods (rtaskasync.cpp) ---
  // Runs one asynchronous call on the method thread its command lies on:
  // the method of the remote task class as a stateless web-service call,
  // then the calling task's completion method (attribute 1174) on the main
  // stack with the call's ident, the error text and the result, unless the
  // command was cancelled or the caller has gone.
  static void execAsyncMethod(const fmtref& taskClass, short methodNumber, lsttype* parameters, int32_t callIdent,
                              appinst* caller, int32_t callerIdent, tqcAsyncMethod* command);
  // Flattens a reply list and sends it as kind (a null or empty list: an
  // empty body), recording the sizes of connect and event replies.
  void sendResult(int32_t kind, COMMmsgInfo* info, lsttype* reply);
  static void sendResult(rtaskinst* task, int32_t kind, COMMmsgInfo* info, lsttype* reply);
  static void sendResponse(COMMmsgInfo* info, int32_t kind, const uchar* data, int32_t length);
  // Sends the remote error as the message's error reply (a SOAP fault for a
  // web-service post, its code the server's or the client's).
  static void sendRemoteError(COMMmsgInfo* info, uchar serverFault);
  static void setRemoteGerror(int16_t code);
  static void logMessageSize(int32_t kind, int32_t size);
  static void execLoadStats(COMMmsgInfo* info);

  // --- the remote error of the running method stack (platform text) ---
  static void setRemoteError(int32_t message);
  static void setRemoteError(const strxxx& text);
  static void setRemoteErrorText(const std::string& platformText);
  static bool haveRemoteError();
  static void clearRemoteError();
  static const std::string& remoteError();
  // Puts text in front of the remote error.
  static void prefixRemoteError(const std::string& text);

  // --- connecting (rtaskconn.cpp) ---
  static void execRemoteConnect(COMMmsgInfo* info, lsttype* request, uchar reconnect);
  static void execRemoteDisconnect(COMMmsgInfo* info, lsttype* request, uchar forReconnect);
  // The window that tests a connection closed: its task closes, after the
  // message it handles now when one runs.
  static void execRemoteDisconnect(rtaskinst* task);
  // Opens and constructs a remote task instance of a remote task class
  // with the parameter row (may be null) as its one parameter; 0 with the
  // task, else 1 (none).
  static int16_t open(COMMmsgInfo* info, const fmtref& taskClass, fldval* paramRow, rtaskinst** out,
                      fldval* constructResult, int32_t clientVersion, uchar notCounted, uchar webService);
  // Finds the classes a library and class name give and opens the task; the
  // task or null with the remote error set.
  static rtaskinst* sConnectToTask(COMMmsgInfo* info, const strxxx& library, const strxxx& className,
                                   fldval* paramRow, fldval* constructResult, fmtref* formClass, int32_t clientVersion,
                                   uchar fromTestWindow);
  // Registers the connection and runs the construct; false when no
  // connection slot could be had.
  bool constructConnection(uchar* params, int32_t paramLen, fldval& result, uchar notCounted);
  // The core data row sent to clients of another version (built once).
  static fldval& getCoreData();
  // The number of counted connections.
  static int32_t connectionCount();

  // --- events and methods (rtaskevent.cpp) ---
  static void execRemoteEvent(COMMmsgInfo* info, lsttype* request);
  static void setOneInstVarData(int32_t kind, rforminst* form, lsttype* request, int32_t line);
  // A client's value for an item reference: "$clientnotation." and a path
  // whose parts may be "[n]", attribute n by its number. out becomes the
  // item reference the rebuilt path gives from loc, or the rebuilt text
  // when it does not resolve. 1 when the value was such a text, else 0.
  static int16_t setClientNotation(const locptype& loc, const fldval* value, fldval* out);
  // Sends an instance event to the task; true when it was let through. The
  // text goes with it as parameter 30 when withText.
  bool sendEvent(int32_t code, strxxx& text, uchar withText);
  // Notation error 101711: forms may not be opened, changed or closed now.
  static constexpr int32_t kErrNotationNoFormChange = 101711;
  // Post event 82 with parameters 31 (the row) and 32 (the result).
  bool sendPostEvent(fldval& row, fldval& result, strxxx& errorText);

  // --- forms sent to the client (rtaskform.cpp) ---
  // Lines 2 to 7 of a reply that opens a form: the dates, fonts, icon
  // pages, styles, class data with the instance variables, and the control
  // list. In runtime mode the pieces come from the form class cache, and a
  // piece whose date the client's cache dates (a row, or null) match goes
  // as its negative kind alone.
  void addFormToResult(rforminst* form, const fmtref& formClass, uchar platform, uchar unicode, lsttype* reply,
                       int32_t clientValue, lsttype* clientDates = nullptr);
  static void execOpenAnotherForm(COMMmsgInfo* info, lsttype* request, uchar subform);
  // Opens a remote form instance of a class for the task; the form or null.
  // A subform's form sits in the field parent names (null: a top-level
  // form; the item is the form's, or freed when none is made); the form
  // writes into reply while it constructs.
  static rforminst* sConnectToForm(rtaskinst* task, lsttype* reply, fldval* paramRow, const fmtref& formClass,
                                   tqiRemoteFormopen* parent = nullptr);

  // --- HTML requests (rtaskhtml.cpp) ---
  static void execRemoteHTML(COMMmsgInfo* info);

  // --- web services (rtaskws.cpp) ---
  static void execWebServiceMethod(COMMmsgInfo* info);
  // Runs one web-service method of a class by its method type; errors go to
  // errorText when given, else become a SOAP fault reply. The task it ran
  // in (null when none).
  static rtaskinst* execWebServiceMethod(bool& ok, bool& faultSent, COMMmsgInfo* info, WSmethodType methodType,
                                         std::string& connection, const strxxx& methodName, int32_t parameterCount,
                                         fldval& result, const fmtref& taskClass, std::string* errorText);
  static void finishWebServiceMethod(bool ok, rtaskinst* task, WSmethodType methodType, const fmtref& taskClass);
  // The development environment's test call of a web-service method of a
  // library's remote task class, its parameters those of the notation call:
  // 5 the class's number, 6 the connection text (a variable receives the
  // new connection's text), 7 the method's name, 8 the method type, 9 a
  // row of the method's parameters, 10 a variable for the error text. The
  // method's result is the call's result; false when the call was not one.
  static bool testServiceExecuteMethod(tqitemref* item, valpasstype& vp, fldval& result, tqappfile* library);
  // The web-service parameter values of the running stack (1 to 32).
  static fldval* webServiceParameters();
  static void clearWebServiceParameters(int32_t count);
  // Adds a column of the name and type to a row and stores the value in
  // it (line 1); false when the row takes no more columns.
  static bool addParameterToRowVariable(lsttype* row, const finfotype& info, const strxxx& name, fldval& value);
  static void copyRowToWebServiceParameters(lsttype* row);

  // --- control downloads (rtaskcontrols.cpp) ---
  static void execDownloadControl(COMMmsgInfo* info, lsttype* request);

  // --- debugging requests ---
  static void execRemoteDebug(COMMmsgInfo* info, lsttype* request);

  // --- connection identity ---
  // The connection text (made once): 32 characters.
  const std::string& getConnectionId();
  // Reads the connection number and token out of a connection text; 0, or
  // 1712 for a text that is no connection text.
  static int16_t parseConnectionId(const std::string& text, int32_t& connection, int32_t& token);
  // The task whose connection text this is, compared whole (null: none),
  // marked busy through the handler as getConnectionTask marks it.
  static rtaskinst* findByConnectionId(const std::string& text, TSKdisableTimeoutHandler& handler);
  int32_t token() const { return mToken; }

  // --- forms ---
  // Puts the form in the first empty slot (the array grows by 16 slots, to
  // at most 256) and gives it its ident; false when the array is full.
  bool addFormToArray(rforminst* form);
  void removeFormFromArray(int32_t ident);
  // The form of an ident; null (and with report, remote error 1707 for an
  // empty slot, 1710 for a slot another form took) when none.
  rforminst* findForm(int32_t ident, bool report);
  // The current form when it is of the class of that name, else the first
  // form of it in slot order; null.
  rforminst* findFormByName(const strxxx& className);
  // The current form when its class is cls, else the first form of it in
  // slot order, else (with level) the first form with a level of cls
  // (level: that level); null.
  rforminst* findForm(const fmtref& cls, superinst** level);
  rforminst* formInSlot(int32_t slot);
  // From the slot after position (-1 to start) the next form; false at
  // the end.
  bool getForm(short& position, rforminst*& form);
  // Whether another form of the task sits in a subform field of form.
  bool formHasSubForms(rforminst* form);
  // The forms the task's method 995 marked for closing, in slot order.
  std::vector<rforminst*> formsMarkedForClosing();
  // Closes the forms, those holding no subforms first, pass after pass
  // while a pass closes one; then no form is current and the form counter
  // starts again at 0.
  void closeForms();
  // Whether methods may open, change or close forms now: not while the
  // task, or the remote form the call runs in, is being made or ended.
  bool canDoOpenCloseChangeForm(valpasstype& call);

  // --- what goes back with a reply (rformvars.cpp) ---
  // Tracking: every form's changes since the last reply (marking off until
  // the message's end); explicit sending: the recorded variables of the
  // forms that share form's result buffer, or when form recorded none, the
  // whole data of those forms (row 6).
  void addInstVarsToResult(rforminst* form, lsttype* reply, rforminst* exclude);
  static void addFormInstVars(rforminst* form, lsttype* reply);
  // The reply rows of form's result buffer and the task's message.
  void addFormRowsToResult(rforminst* form, lsttype* reply);
  // A message row (kind 20) at the end of a reply.
  static void sAddShowMessage(lsttype* reply, const strxxx& text, const strxxx& secondText);
  // "major.minor" (both 0 without a "."); version is cut before the ".".
  static void sStringVerToMajorMinor(strxxx& version, int32_t& major, int32_t& minor);
  // A new parameter row (a list of the free kind made a row), owned by the
  // caller: a connection's or a request's parameters go into it.
  static lsttype* sCreateMethodParams();

  // --- notation (rtasknotation.cpp) ---
  using taskinst::attrib;
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  // The development environment's window that tests the connection (null:
  // none), and tying one to the task.
  appinst* testWindow() const;
  void setTestWindow(appinst* window);

  // --- time-outs (rtaskconn.cpp) ---
  // Appends the task to the queue of tasks whose connection timed out;
  // a task already queued keeps its place.
  void addToTimeoutQueue();
  // Every queued task that still holds a connection lets it go: later
  // messages for it find none.
  static void removeNewTimeoutTasksFromConArr();
  // The tasks whose connection timed out, linked through nextTimeout in
  // the order they were found; kept inside the critical region.
  static rtaskinst* smTimeoutQueueFirst;
  static rtaskinst* smTimeoutQueueLast;

  // --- the instance ---
  bool canclose(uchar ask, appinst* task, uchar force) override;
  bool close(uchar destruct, uchar ask, uchar spare) override;
  void destruct(uchar withFields) override;

  // The remote task instance of that name (class type 32) that the current
  // task may look for at loc; walk of the open ones (as before).
  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  static bool next(appinst*& cursor);

  // --- the web client's control download list ---
  static constexpr short kControlLists = 7;
  struct controlentry {
    fldval data;
    int32_t ident = 0;
    short row = 0;
    str255 name;
  };
  static int16_t createControlDownloadList();
  static void freeControlDownloadList();
  static const handle& controlDownloadBlock(short n);
  static const std::vector<controlentry>& controlEntries();

  // --- connection data ---
  int32_t connection = -1;   // group << 16 | slot, -1 without a slot
  int32_t usernumber = -1;
  int32_t totalLimit = 0, idleLimit = 0;  // ticks; 0 no limit
  uint32_t connectTick = 0, lastTick = 0;
  // Statistics: connect reply size, event messages, event request bytes,
  // reply bytes, largest request, largest reply, last request, last reply.
  std::array<uint32_t, 8> stats{};
  std::string clientaddress;
  rforminst* currentForm = nullptr;
  rforminst* eventForm = nullptr;
  int32_t formCounter = 0;
  std::vector<rforminst*> forms;
  uchar busy = 0;
  uchar inMessage = 0;
  uchar closeDeferred = 0;
  uchar clientFlag = 0;
  uchar debugging = 0;
  int32_t clientVersion = 0;
  int32_t debugState = 0;
  uchar alphaIcons = 0;
  uchar explicitSending = 0;
  uchar endAfterCall = 0;
  uchar webService = 0;
  uchar formsToClose = 0;
  int32_t wsClassIdent = 0;
  datestamptype connectDate{}, lastDate{};
  str255 message, secondMessage;
  // Empties the task's message and its second text.
  void clearMessage() {
    message.clear();
    secondMessage.clear();
  }
  rtaskinst* nextTimeout = nullptr;  // the next task of the time-out queue

 private:
  int32_t mToken = 0;
  std::string mConnectionText;
  appinst* mTestWindow = nullptr;
  int32_t mTestWindowIdent = 0;
};

// While it lives, a remote task is marked busy: the time-out check leaves it
// alone; its end clears the mark when the task is still the same.
class TSKdisableTimeoutHandler {
 public:
  TSKdisableTimeoutHandler() = default;
  ~TSKdisableTimeoutHandler();
  TSKdisableTimeoutHandler(const TSKdisableTimeoutHandler&) = delete;
  TSKdisableTimeoutHandler& operator=(const TSKdisableTimeoutHandler&) = delete;
  void set(rtaskinst* task);
  rtaskinst* task = nullptr;
  int32_t ident = 0;
};

// The connection table: groups of user slots, one group per remote task
// class.
class connArrClass {
 public:
  // 0: the connection number, or -1 when none could be had.
  static int32_t newConnection(const fmtref& taskClass, rtaskinst* task, uchar notCounted);
  // The task a connection number and token name, marked busy through the
  // handler (null: none).
  static rtaskinst* getConnectionTask(int32_t connection, int32_t token, TSKdisableTimeoutHandler& handler);
  static bool checkConnection(int32_t connection, int32_t token, int16_t& group, int16_t& slot);
  static void freeConnection(int32_t connection, int32_t token);
  // Steps through the registered tasks (position -1 to start), freeing on
  // the way a slot whose task has gone; null at the end.
  static rtaskinst* next(int32_t& position);
  static void freeConnArr();
  static int32_t totalConnections();
  // The time-out check of the remote-connection timer: tasks whose idle or
  // total limit has passed lose their slot and are closed on a thread stack
  // (or the main stack).
  static void checkTimeOut();

  // The users of one remote task class (server/rtaskconn.cpp).
  struct group;
  // The groups, one per class (a free one has neither library nor class),
  // and the number of connections that count towards the server's most;
  // every touch (server/rtaskconn.cpp) is inside threadCritical.
  static std::vector<group> conArr;
  static int32_t mTotConns;
};

// Reads one big-endian 32-bit number from a buffer; false (and remote
// error 1713) when fewer than 4 bytes remain or, with checkLength, fewer
// than the number read.
bool getLongFromBuffer(const uchar*& position, int64_t& remaining, int32_t& out, bool checkLength);
