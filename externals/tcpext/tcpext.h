#pragma once
// The TCP/IP external's shared state: its sessions and their transactions
// (one BSD socket each), the status codes and the network error numbers
// its calls report.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "externals/common/xblock.h"

namespace tcpext {

enum status : int16_t {
  kOK = 0, kNoField = 1, kNoMemory = 2, kBadParams = 3, kNoNetwork = 4, kNoSession = 5, kNetError = 6,
  kNoState = 7, kBadRef = 8, kTimeout = 9, kNoEcho = 11, kNotKind = 15, kJobsFull = 16
};

// Network error numbers in the numbering the error texts know.
enum : int32_t {
  kErrNoData = -3162, kErrLook = -3158, kErrRefused = -3260, kErrTimedOut = -3259, kErrReset = -3253,
  kErrPipe = -3231, kErrUnreachable = -3250, kErrHostDown = -3264, kErrInUse = -3247, kErrBadAddr = -23004,
  kErrNoName = -23045, kErrDnr = -23047, kErrOther = -3178
};

// Transaction states.
enum : int16_t { kStateUninit = -1, kStateWannaBe = 0, kStateStillSending = 9, kStateResponseFinished = 10,
                 kStateManual = 13 };

using clock = std::chrono::steady_clock;
inline constexpr int kTickMs = 1000 / 60;

struct sendjob {
  std::string data;
  size_t offset = 0;
};

struct transaction {
  int fd = -1;
  int16_t state = kStateUninit;
  int32_t lastresult = 0;
  uint32_t remoteaddress = 0;
  uint16_t remoteport = 0;
  bool disconnected = false, closewhensent = false, deferred = false;
  std::vector<sendjob> jobs;  // at most five, the first running
  std::string received;       // bytes read from the socket, not yet taken
  clock::time_point deadline{};
  // A worker's request as it is read and decoded.
  std::string request;
  bool firstline = false, headerend = false, hasbody = false, isget = false, lastcr = false;
  size_t headerat = 0;  // the request's length when its header ended
  int32_t correction = 0;
};

// A line of the handler table: the fields a dispatched request fills, the
// prefix it starts with and the procedure it is handed to.
struct handler {
  int16_t namefield = 0, addressfield = 0, reffield = 0, datafield = 0;
  std::string prefix, procedure;
};

struct session {
  bool free = true, closing = false;
  int16_t errorfield = 0, textfield = 0;
  int32_t chunksize = 8192, sendslice = 30;  // bytes, ticks
  int32_t readtimeout = 120, responsetimeout = 120, opentimeout = 120;  // seconds
  std::vector<transaction> transactions;
  // A listener: the first transaction listens, the others serve.
  bool listener = false, busy = false, hold = false;
  bool readRequests = true, closeAfterResponse = true, crlfLines = false, keepLineFeeds = false, rawBody = false,
       rawFirstLine = false;
  char separator = '&';
  uint32_t allowedaddress = 0;
  uint16_t allowedport = 0;
  std::vector<handler> handlers;
  // Where the arguments of requests go: a list and its name and value columns.
  int16_t arglist = 0, argname = 0, argvalue = 0;
  // The field layout of ReceiveFieldsToList and SendList: a list and, for
  // each of its columns, a delimiter or a length.
  struct fieldspec {
    int16_t field = 0;
    char delimiter = 0;
    int16_t length = 0;
  };
  int16_t layoutlist = 0;
  std::vector<fieldspec> layout;
  // Workers serving a caller now, and the most seen at once.
  int16_t busyworkers = 0, highestbusy = 0;
  bool decodeargs = false;
  // A listener's overflow procedure (up to 100 characters), run when a
  // caller found no free worker; the stop the engine then makes.
  std::string overflow;
  bool stoprequested = false;
};

inline constexpr int kSessions = 16;
inline constexpr int kMaxJobs = 5;
inline constexpr int32_t kWorkBuffer = 32000;

// One line of the trace log.
struct logentry {
  int16_t position = 0, state = 0;
  bool listening = false;
  int32_t result = 0, code = 0;
  int64_t time = 0;  // seconds since 1970
  std::string bind;  // a binding step's address, port and queue length
};
inline constexpr size_t kMaxLog = 1500;
// Codes of the log: events, and the external's own steps.
enum : int32_t { kLogListen = 1, kLogData = 4, kLogDisconnect = 16, kLogPassCon = 4096, kLogConnected = -62,
                 kLogBound = -64, kLogBinding = -65, kLogConnect = -68, kLogOTListen = -69, kLogBind = -77,
                 kLogSend = -79, kLogAccept = -80, kLogOrderlyDisconnect = -82, kLogDispatch = -88,
                 kLogUnblocking = -98 };

// A procedure due at a time (seconds since 1970).
struct scheduled {
  int64_t due = 0;
  std::string procedure;
};
inline constexpr size_t kMaxScheduled = 24;

struct state {
  session sessions[kSessions];
  bool logging = false;
  std::vector<logentry> log;
  std::vector<scheduled> calls;
};

// The procedures whose time has come, queued and dropped.
void CallScheduledProcs(state& s, extcode_table t);

// An entry for the transaction while logging is on (a full log drops it).
void DoLog(state& s, const session& ses, const transaction& tr, int32_t code);
// The same with the result of the step, and for a binding step the
// address, port and queue length.
void DoLog(state& s, const session& ses, const transaction& tr, int32_t code, int32_t result,
           const std::string& bind = std::string());
// The entries written to the log file and dropped.
void WriteLog(state& s);
std::string ExpandOTLogEntry(const logentry& e);

// A call in progress: its parameters, the transaction it resolved and the
// network error it met.
struct call {
  extcode_table t;
  state& s;
  int16_t count = 0;
  session* ses = nullptr;
  transaction* tr = nullptr;
  bool namedsession = false;
  int32_t neterror = 0;
  int16_t ref(int n) const { return static_cast<int16_t>(kOldRefCount + n); }
  long double number(int n) const;
  std::string text(int n, int max) const;
  void setnumber(int n, long double x) const;
  void settext(int n, const std::string& v) const;
  // p1 resolved to a session and transaction: false when it names none.
  bool resolve();
};

// Reference numbers: a session's is 256 times its place (from 1), a
// transaction's adds its place (from 1).
int32_t sessionref(const state& s, const session* ses);
int32_t transactionref(const state& s, const session* ses, const transaction* tr);

void closetransaction(transaction& tr);
void closesession(session& ses);
// One pass of the event engine over every session.
void DoEvent(state& s, extcode_table t);
// The text of a network error number.
const char* TCPErrorString(int32_t number);
int32_t errnumber(int err);

// The functions, by number.
using fn = int16_t (*)(call& c);
int16_t OpenSession(call& c);
int16_t CloseSession(call& c);
int16_t CloseConnection(call& c);
int16_t Connect(call& c);
int16_t ProcessEvents(call& c);
int16_t SendData(call& c);
int16_t ReceiveLine(call& c);
int16_t ReceiveAvailable(call& c);
int16_t BytesAvailable(call& c);
int16_t ConnectionStatus(call& c);
int16_t SetSendSlice(call& c);
int16_t SetChunkSize(call& c);
int16_t SetSessionTimeout(call& c);
int16_t CramMd5Response(call& c);
int16_t Md5Hex(call& c);
int16_t Base64DecodeBinary(call& c);
int16_t Base64EncodeBinary(call& c);
int16_t PercentDecodeBinary(call& c);
int16_t PercentEncodeBinary(call& c);
int16_t JoinBinaries(call& c);
int16_t NameToAddress(call& c);
int16_t AddressToName(call& c);
int16_t AddressToText(call& c);
int16_t TextToAddress(call& c);
int16_t NetworkVersion(call& c);
int16_t ReadFile(call& c);
int16_t WriteFile(call& c);
int16_t ReplaceInBinary(call& c);
int16_t LocalConfiguration(call& c);
int16_t DeferResponse(call& c);
int16_t About(call& c);
int16_t SetArgumentList(call& c);
int16_t ScheduleProcedure(call& c);
int16_t SendFile(call& c);
int16_t ReceiveToFile(call& c);
int16_t SetFieldLayout(call& c);
int16_t ReceiveFieldsToList(call& c);
int16_t SendList(call& c);
int16_t DnsQuery(call& c);
int16_t MailExchangers(call& c);
int16_t PingHost(call& c);
int32_t ReadUpTo(transaction& tr, char delimiter, std::string& out);
int16_t queue(call& c, std::string data);
int16_t Listen(call& c);
int16_t SetHandlers(call& c);
int16_t SetRequestOptions(call& c);
int16_t RemoteAddress(call& c);
int16_t HoldRequests(call& c);
// The listener sessions' pass of the engine: accepting, reading,
// dispatching and ending connections.
void serve(state& s, session& ses, extcode_table t);
std::string dotted(uint32_t address);
// The first transaction of a session that sends; the engine's send step.
void sendstep(state& s, session& ses, transaction& tr);
// The design texts of messages 3 and 4: "Parms: " and a function's
// parameters ("" for a number no function has), and "Return Code :".
std::string designParameters(int number);
void design(int16_t message, extcode_table t);

}  // namespace tcpext
