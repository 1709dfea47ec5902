// The preferences of the built-in web server and of its web services: the
// port (assigning it starts the server), the request and thread limits, the
// time slice, the service address and connection texts and the web-service
// log settings. A file of its own because these settings are read by the
// server and the thread stacks when they start, so each change has its own
// rule about what takes effect at once.

#include <string>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/valpass.h"
#include "engine/notation/websvc.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"

namespace {

constexpr short kRead = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;

constexpr int16_t kMsgRestart = 25239;
constexpr int32_t kMostRequests = 8191;
constexpr int32_t kDefaultTimeSlice = 20;
// The web-service log levels are the constants 1560 to 1565.
constexpr short kFirstLogLevel = 1560;
constexpr short kLastLogLevel = 1565;
constexpr int32_t kItemLogLevel = 1040;
constexpr int32_t kItemLogRecords = 1041;
// The web-service server task's notification that opens its log.
constexpr WSSnotif kOpenLog = 11;

bool canassign(short b, fldval& result) {
  if (b != kCanAssign) return false;
  result.setlong(1);
  return true;
}

str255 storedtext(int32_t item) {
  str255 text;
  CFGgetConfigString(cfgPrefs, item, text, str255());
  return text;
}

// Whether the port text may be stored: empty (the server is not started),
// a text the server reads as a port (1 to 65535, with or without an
// address), or one whose port is no number at all (a service name). A
// number outside the port range ("-1", "0", "70000") may not.
bool storableport(const strxxx& text) {
  const std::string whole(text.view());
  std::string address;
  int port = 0;
  if (whole.empty() || CFGreadPortText(whole, address, port)) return true;
  const size_t colon = whole.rfind(':');
  std::string part = colon == std::string::npos ? whole : whole.substr(colon + 1);
  const size_t first = part.find_first_not_of(' ');
  const size_t last = part.find_last_not_of(' ');
  part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
  if (!part.empty() && (part[0] == '-' || part[0] == '+')) part.erase(0, 1);
  return part.empty() || part.find_first_not_of("0123456789") != std::string::npos;
}

}  // namespace

bool tqiRootprefs::processServerPort(short b, short, valpasstype& vp, fldval& result) {
  if (canassign(b, result)) return true;
  if (b == kRead) {
    result.setchar(storedtext(cfgPrefWebPort), 0);
    return true;
  }
  if (b != kAssign) return false;
  fldval p;
  str255 port;
  if (getparmval(1, vp, p) && !p.isnull()) p.getchar(port, 0);
  // A port number the server cannot listen on is refused and nothing is
  // written or started.
  if (!storableport(port)) {
    result.setlong(0);
    return true;
  }
  if (storedtext(cfgPrefWebPort).compare(port) != 0) {
    CFGsetConfigString(cfgPrefs, cfgPrefWebPort, port);
    CFGsave();
    rootshellservice& shell = rootshell();
    webshell().needwsdl(0);
    // A server already listening keeps its port until the program starts
    // again; one not yet started starts now.
    const bool existed = webshell().haslistener();
    const bool started = !existed && webshell().startserver();
    if (!started && vp.frominspector) shell.showmessage(kMsgRestart);
  }
  result.setlong(1);
  return true;
}

bool tqiRootprefs::processServerMaxRequests(short b, short, valpasstype& vp, fldval& result) {
  int32_t stored = 0;
  CFGgetConfigLong(cfgPrefs, cfgPrefWebMaxRequests, stored, kMostRequests);
  if (canassign(b, result)) return true;
  if (b == kRead) {
    result.setlong(stored);
    return true;
  }
  if (b != kAssign) return false;
  fldval p;
  getparmval(1, vp, p);
  const int32_t v = p.getlong();
  const bool valid = v >= 1 && v <= kMostRequests;
  if (valid && v != stored) {
    CFGsetConfigLong(cfgPrefs, cfgPrefWebMaxRequests, v);
    CFGsave();
    if (webshell().serverstarted() && vp.frominspector) rootshell().showmessage(kMsgRestart);
  }
  result.setlong(valid ? 1 : 0);
  return true;
}

bool tqiRootprefs::processTimeslice(short b, short, valpasstype& vp, fldval& result) {
  if (canassign(b, result)) return true;
  if (b == kRead) {
    int32_t stored = 0;
    CFGgetConfigLong(cfgPrefs, cfgPrefTimeSlice, stored, kDefaultTimeSlice);
    result.setlong(stored);
    return true;
  }
  if (b != kAssign) return false;
  fldval p;
  getparmval(1, vp, p);
  int32_t v = static_cast<int16_t>(p.getlong());
  if (v <= 0) v = kDefaultTimeSlice;
  tqcTstack::mTimeSlice = v;
  CFGsetConfigLong(cfgPrefs, cfgPrefTimeSlice, v);
  CFGsave();
  result.setlong(1);
  return true;
}

bool tqiRootprefs::validateWebserviceconnection(const strxxx& text) {
  if (text.empty()) return true;
  std::string rest(text.view());
  for (char mark : {',', ':'}) {
    const size_t at = rest.find(mark);
    if (at == std::string::npos) continue;
    if (at == 0) return false;
    rest.erase(0, at + 1);
    if (rest.find(mark) != std::string::npos) return false;
  }
  return true;
}

bool tqiRootprefs::processWebserviceProperty(short a, short b, short, valpasstype& vp, fldval& result) {
  const int32_t item = a == kPrefWsAddress ? cfgPrefWebServiceBase : cfgPrefWebSetting;
  if (canassign(b, result)) return true;
  if (b == kRead) {
    result.setchar(storedtext(item), 0);
    return true;
  }
  if (b != kAssign) return false;
  result.setlong(0);
  fldval p;
  str255 text;
  if (getparmval(1, vp, p) && !p.isnull()) p.getchar(text, 0);
  if (storedtext(item).compare(text) != 0) {
    if (a == kPrefWsConnection && !validateWebserviceconnection(text)) return true;
    CFGsetConfigString(cfgPrefs, item, text);
    CFGsave();
    webshell().needwsdl(a == kPrefWsAddress ? 1 : 0);
  }
  result.setlong(1);
  return true;
}

bool tqiRootprefs::processWebserviceLogging(short, short b, short, valpasstype& vp, fldval& result) {
  if (canassign(b, result)) return true;
  if (b == kRead) {
    int32_t level = 0;
    shellprefs().getpref(kItemLogLevel, level);
    result.setconstant(kFirstLogLevel, kLastLogLevel, level);
    return true;
  }
  if (b != kAssign) return false;
  fldval p;
  getparmval(1, vp, p);
  uchar matched = 0;
  const int32_t level = p.getlong(kFirstLogLevel, kLastLogLevel, &matched);
  // A value that is no log level changes nothing and says so.
  result.setlong(matched && shellprefs().setpref(kItemLogLevel, level) ? 1 : 0);
  return true;
}

bool tqiRootprefs::processOpenWebServiceLog(short, short b, short c, valpasstype& vp, fldval& result) {
  if (b != 0 || c != 0 || vp.parmlen == 0) return false;
  // The web-service server task opens its log.
  tqcWSSnotif::doNotifyWSS(kOpenLog, nullptr, nullptr, 0, nullptr);
  result.setlong(1);
  return true;
}

bool tqiRootprefs::processWebServiceMaxLogRecords(short, short b, short, valpasstype& vp, fldval& result) {
  if (canassign(b, result)) return true;
  if (b == kRead) {
    int32_t stored = 0;
    shellprefs().getpref(kItemLogRecords, stored);
    result.setlong(stored);
    return true;
  }
  if (b != kAssign) return false;
  result.setlong(0);
  fldval p;
  getparmval(1, vp, p);
  const int32_t v = p.getlong();
  if (v <= 0) return true;
  int32_t stored = 0;
  shellprefs().getpref(kItemLogRecords, stored);
  result.setlong(v == stored || shellprefs().setpref(kItemLogRecords, v) ? 1 : 0);
  return true;
}

bool tqiRootprefs::processWebServiceStrictWSDL(short, short, short, valpasstype&, fldval&) {
  // Answered with the record's flags (item 1042) by value1.
  return false;
}
