// The TCP/IP external's trace log: endpoint events and its own steps,
// written to the text file "Wirelop VoskoLog" of the current folder; the
// about function switches it. Only events are logged, never data.

#include <ctime>
#include <fstream>
#include <iterator>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr const char kLogFile[] = "Wirelop VoskoLog";
constexpr const char kVersion[] = " -- Wirelop version 2.0XUb6 ";
constexpr const char kNetwork[] = "BSD sockets";
constexpr const char kProduct[] = "Wirelop by the zemra developers";

std::string label(int16_t position) {
  static const char* const kLabels[] = {"main   \t", "first  \t", "second \t", "third  \t",  "fourth \t", "fifth  \t",
                                        "sixth  \t", "seventh\t", "eighth \t", "ninth  \t", "tenth  \t"};
  if (position >= 0 && position <= 10) return kLabels[position];
  std::string n = std::to_string(position);
  n.resize(7, ' ');
  return n + "\t";
}

std::string statelabel(int16_t state) {
  static const char* const kStates[] = {
      "kOTStateUninit\t\t\t\t",       "kOTStateWannaBe\t\t\t\t",  "kOTStateAvailable\t\t\t",
      "kOTStateBinding\t\t\t\t",      "kOTStateWaitingForCall\t\t", "kOTStateAccepting\t\t\t",
      "kOTStateConnected\t\t\t",      "kOTStateDataArrived\t\t\t", "kOTStateStillReading\t\t",
      "kOTStateWaitingForResponse\t", "kOTStateStillSending\t\t", "kOTStateResponseFinished\t",
      "kOTStateDisconnecting\t\t",    "kOTStateRecovery\t\t\t",   "kOTStateManual\t\t\t\t"};
  if (state >= -1 && state <= 13) return kStates[state + 1];
  return std::to_string(state);
}

struct numbered {
  int32_t code;
  const char* text;
};

const char* lookup(const numbered* table, size_t n, int32_t code) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].text;
  return nullptr;
}

// Open Transport's completion events (the high bit set, as it numbers them).
enum : int32_t {
  kBindComplete = 0x20000001, kUnbindComplete = 0x20000002, kAcceptComplete = 0x20000003,
  kDisconnectComplete = 0x20000005, kOpenComplete = 0x20000007
};

std::string codetext(int32_t code) {
  static constexpr numbered kCodes[] = {
      {1, "T_LISTEN"}, {2, "T_CONNECT"}, {4, "T_DATA"}, {16, "T_DISCONNECT"}, {128, "T_ORDREL"},
      {256, "T_GODATA"}, {4096, "T_PASSCON"}, {kBindComplete, "T_BINDCOMPLETE"},
      {kUnbindComplete, "T_UNBINDCOMPLETE\r"}, {kAcceptComplete, "T_ACCEPTCOMPLETE"},
      {kDisconnectComplete, "T_DISCONNECTCOMPLETE"}, {kOpenComplete, "T_OPENCOMPLETE"},
      {-54, "OTUnbind in CloseOneTransaction"}, {-55, "OTUnbind in OTMEventHandler"},
      {-56, "OTUnbind in OTEventHandler"}, {-57, "OTUnbind2 in DisposeEndpoint"}, {-58, "OTUnbind1 in DisposeEndpoint"},
      {-59, "receiving orderly disconnect in OTMEventHandler"},
      {-60, "receiving orderly disconnect in LookForDisconnect"},
      {-61, "receiving orderly disconnect in OTEventHandler"}, {-62, "client endpoint connected"},
      {-63, "status is "}, {-64, "bound "}, {-65, "binding "}, {-66, "disposing endpoint"}, {-67, "OTCloseProvider"},
      {-68, "OTConnect"}, {-69, "OTListen"}, {-70, "OTLook saw "}, {-71, "OTCountDataBytes"},
      {-72, "OTSndOrderlyDisconnect"}, {-73, "OTRcvOrderlyDisconnect"}, {-74, "OTSndDisconnect"},
      {-75, "OTRcvDisconnect"}, {-76, "OTUnbind"}, {-77, "OTBind"}, {-78, "OTRcv"}, {-79, "OTSnd"},
      {-80, "OTAccept"}, {-81, "sending disconnect"}, {-82, "sending orderly disconnect"},
      {-83, "receiving orderly disconnect in kOTStateResponseFinished"}, {-84, "waiting for unblock"},
      {-85, "waiting for data"}, {-86, "gotCommand, dispatch blocked"}, {-87, "unblocked, deferred dispatch"},
      {-88, "dispatch, not blocked"}, {-89, "connect dispatch, not blocked"}, {-90, "flow blocked, sendJob gone"},
      {-91, "waiting on flow countdown"}, {-92, "waiting on flow control"}, {-93, "send got kOTFlowErr"},
      {-94, "send got EAGAIN error"}, {-95, "send got EWouldBlock error"}, {-96, "send got other error"},
      {-97, "next sendJob element"}, {-98, "unblocking"}, {-99, "unblocking - timeout"}};
  const char* t = lookup(kCodes, std::size(kCodes), code);
  return t ? t : std::to_string(code);
}

// What follows the step's text: for the endpoint calls their result (an
// event's name or an error), for a status the endpoint's state, for a
// binding its address.
std::string resulttext(const logentry& e) {
  static constexpr numbered kEvents[] = {
      {1, "T_LISTEN"},      {2, "T_CONNECT"},   {4, "T_DATA"},       {8, "T_EXDATA"},    {16, "T_DISCONNECT"},
      {32, "T_ERROR"},      {64, "T_UDERR"},    {128, "T_ORDREL"},   {256, "T_GODATA"},  {512, "T_GOEXDATA"},
      {1024, "T_REQUEST"},  {2048, "T_REPLY"},  {4096, "T_PASSCON"}, {8192, "T_RESET"}};
  static constexpr numbered kErrors[] = {{-3168, " got kOTStateChangeErr"}, {-3162, " got kOTNoDataErr"},
                                         {-3159, " got kOTBadDataErr"},     {-3158, " got kOTLookErr"},
                                         {-3156, " got kOTBadSequenceErr"}, {-3155, " got kOTOutStateErr"},
                                         {-3154, " got kOTNoAddressErr"}};
  static constexpr numbered kEndpointStates[] = {{0, "T_UNINIT"}, {1, "T_UNBND"},    {2, "T_IDLE"},   {3, "T_OUTCON"},
                                                 {4, "T_INCON"},  {5, "T_DATAXFER"}, {6, "T_OUTREL"}, {7, "T_INREL"}};
  if ((e.code >= -80 && e.code <= -67) || (e.code >= -58 && e.code <= -54)) {
    if (const char* t = lookup(kEvents, std::size(kEvents), e.result)) return t;
    if (const char* t = lookup(kErrors, std::size(kErrors), e.result)) return t;
    return " got error " + std::to_string(e.result);
  }
  if (e.code == -63) {
    const char* t = lookup(kEndpointStates, std::size(kEndpointStates), e.result);
    return t ? t : std::to_string(e.result);
  }
  if (e.code == kLogBinding || e.code == kLogBound) return e.bind;
  return {};
}

std::string clocktext(int64_t time, const char* format) {
  const std::time_t at = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&at, &local);
  char out[64] = {};
  std::strftime(out, sizeof out, format, &local);
  return out;
}

}  // namespace

void DoLog(state& s, const session& ses, const transaction& tr, int32_t code) {
  DoLog(s, ses, tr, code, tr.lastresult);
}

void DoLog(state& s, const session& ses, const transaction& tr, int32_t code, int32_t result,
           const std::string& bind) {
  if (!s.logging || s.log.size() >= kMaxLog) return;
  logentry e;
  e.position = static_cast<int16_t>(&tr - ses.transactions.data());
  e.state = tr.state;
  e.listening = ses.listener && e.position == 0;
  e.result = result;
  e.code = code;
  e.time = static_cast<int64_t>(std::time(nullptr));
  e.bind = bind;
  s.log.push_back(std::move(e));
}

std::string ExpandOTLogEntry(const logentry& e) {
  std::string line;
  if (e.listening && e.code == kLogListen) line += "\r";
  line += clocktext(e.time, "%H:%M:%S") + " -- Endpt: " + label(e.position) + statelabel(e.state) + "Event: " +
          codetext(e.code) + resulttext(e);
  return line + "\r";
}

void WriteLog(state& s) {
  if (s.log.empty()) return;
  const std::vector<logentry> entries = std::move(s.log);
  s.log.clear();
  std::ofstream out(kLogFile, std::ios::app | std::ios::binary);
  if (!out) return;
  out << std::string(40, '-') << '\r' << clocktext(entries.front().time, "%d/%m/%Y") << kVersion << kNetwork
      << "\r\r";
  for (const logentry& e : entries)
    if (!(out << ExpandOTLogEntry(e))) break;
}

// The logging switch, then the about box: the product, its version and
// network software, and what the call did to logging.
int16_t About(call& c) {
  std::string switched;
  if (c.count >= 1) {
    if (c.number(1) != 0) {
      c.s.logging = true;
      c.s.log.clear();
      switched = std::string("\rLogging to \u201c") + kLogFile + "\u201d...";
    } else if (c.s.logging) {
      WriteLog(c.s);
      c.s.logging = false;
      c.s.log.clear();
      switched = "\rLogging is off.";
    }
  }
  const std::string text = std::string(kProduct) + "\rversion 2.0XUb6, using " + kNetwork + switched;
  ShowMessage(0, false, false, false, text.c_str(), c.t);
  return kOK;
}

}  // namespace tcpext
