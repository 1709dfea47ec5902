// The TCP/IP external's trace log: endpoint events and its own steps,
// written to the text file "Wirelop VoskoLog" of the current folder; the
// about function switches it. Only events are logged, never data.

#include <ctime>
#include <fstream>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr const char kLogFile[] = "Wirelop VoskoLog";
constexpr const char kVersion[] = " -- Wirelop version 2.0XUb6 ";
constexpr const char kNetwork[] = "BSD sockets";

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

std::string codetext(int32_t code) {
  struct text {
    int32_t code;
    const char* text;
  };
  static constexpr text kCodes[] = {
      {1, "T_LISTEN"}, {2, "T_CONNECT"}, {4, "T_DATA"}, {16, "T_DISCONNECT"}, {128, "T_ORDREL"},
      {256, "T_GODATA"}, {4096, "T_PASSCON"}, {-62, "client endpoint connected"}, {-79, "OTSnd"},
      {-78, "OTRcv"}, {-88, "dispatch, not blocked"}, {-98, "unblocking"}, {-99, "unblocking - timeout"}};
  for (const text& t : kCodes)
    if (t.code == code) return t.text;
  return std::to_string(code);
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
  if (!s.logging || s.log.size() >= kMaxLog) return;
  logentry e;
  e.position = static_cast<int16_t>(&tr - ses.transactions.data());
  e.state = tr.state;
  e.listening = ses.listener && e.position == 0;
  e.result = tr.lastresult;
  e.code = code;
  e.time = static_cast<int64_t>(std::time(nullptr));
  s.log.push_back(e);
}

std::string ExpandOTLogEntry(const logentry& e) {
  std::string line;
  if (e.listening && e.code == kLogListen) line += "\r";
  line += clocktext(e.time, "%H:%M:%S") + " -- Endpt: " + label(e.position) + statelabel(e.state) + "Event: " +
          codetext(e.code);
  if (e.code == kLogSend && e.result < 0) line += " got error " + std::to_string(e.result);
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

// The logging switch (the about box itself has no window here).
int16_t About(call& c) {
  if (c.count >= 1) {
    if (c.number(1) != 0) {
      c.s.logging = true;
      c.s.log.clear();
    } else if (c.s.logging) {
      WriteLog(c.s);
      c.s.logging = false;
      c.s.log.clear();
    }
  }
  return kOK;
}

}  // namespace tcpext
