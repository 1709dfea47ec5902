// Responses and sending: the reply frame, the HTTP replies of the
// ultra-thin client and of web services, HTTP error pages and SOAP faults
// (every text escaped as its format requires), the load counters, and the
// non-blocking send that ends with a graceful close.

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "platform/locale.h"
#include "platform/netsock.h"
#include "platform/ostext.h"
#include "server/comm.h"
#include "server/commhttp.h"
#include "server/tqlistener.h"
#include "server/webtext.h"
#include "server/wslog.h"

namespace {

// Turns a result into the bytes a connection sends and pushes them out. COMMsendResponse takes a
// finished reply, buildResponse picks the form from the connection's flags (binary frame,
// ultra-thin HTTP or web service HTTP) and fills sbuf, and send() drains sbuf from the offset in
// sent. The error paths fill the same buffer and end in the same send(). Before that call sbuf
// must be filled, kConnSending set and sent reset, since send() returns at once without the flag
// or with an empty buffer. It may also finish and close within the call, so flags are set first.
enum : int32_t {
  kTrSent = 17206,
  kTrSendFailed = 17207,
  kTrNoBuffers = 17230,
  kResErrorTitle = 17243,
  kResFaultStatus = 17252,
  kResBadHeader = 17256,
  kResNoLength = 17255,
  kResServer1 = 1,
  kResServer2 = 2,
  kResQuorvel1 = 22551,
  kResQuorvel2 = 22552,
};
constexpr int32_t kKindLoadStats = 16;
constexpr int32_t kKindError = 99;
constexpr int32_t kKindWsReply = 28;
constexpr int32_t kKindWsFault = 29;
constexpr int32_t kKindWsdl = 31;
// The length of "content-type:", the prefix it is compared with.
constexpr size_t kRawContentMin = 13;
// Three digits, a space and at least one more character: "404 x" qualifies, "404 " alone does not.
constexpr size_t kStatusLikeMin = 5;

// The load counters of the single-threaded server.
int32_t sReplies = 0;
// Sum of the ticks from record->ticks to the reply, over the replies counted in sReplies.
int32_t sTicks = 0;

// Fixed English names, because HTTP dates must not follow the locale. Both tables are indexed
// directly by tm_wday and tm_mon, which count from 0.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string httpdate() {
  const std::time_t t = std::time(nullptr);
  std::tm g{};
  gmtime_r(&t, &g);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[g.tm_wday], g.tm_mday, kMonths[g.tm_mon],
                g.tm_year + 1900, g.tm_hour, g.tm_min, g.tm_sec);
  return buf;
}

// Built at the first call and kept, so the choice of product and the resource texts are read once.
const std::string& servername() {
  static const std::string name = isquorvel() ? webtext::res(kResQuorvel1) + " " + webtext::res(kResQuorvel2)
                                              : webtext::res(kResServer1) + " " + webtext::res(kResServer2);
  return name;
}

// The common headers, in their order, each when asked.
enum : int { kHdrDate = 1, kHdrExpires = 2, kHdrConnection = 4, kHdrServer = 8, kHdrCache = 16, kAllCommon = 31 };
void addCommonHeaders(std::string& h, int which) {
  // Date and Expires get the same moment, so the reply counts as stale as soon as it arrives.
  const std::string date = httpdate();
  if (which & kHdrDate) h += "Date: " + date + "\r\n";
  if (which & kHdrExpires) h += "Expires: " + date + "\r\n";
  if (which & kHdrConnection) h += "Connection: close\r\n";
  if (which & kHdrServer) h += "Server: " + servername() + "\r\n";
  if (which & kHdrCache) h += "Cache-control: no-cache\r\n";
}

// The status line of an HTTP/1.1 reply.
void addStatusCodeLine(std::string& h, int32_t status, const std::string& reason) {
  h += "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}
void addContentTypeHeader(std::string& h, const char* type) { h += std::string("Content-Type: ") + type + "\r\n"; }
// The length header, which ends the header lines.
void addContentLengthHeader(std::string& h, size_t length) {
  h += "Content-length: " + std::to_string(length) + "\r\n\r\n";
}

// A text that goes into a status line or a header value: no line breaks
// or other control characters can end the line early.
std::string headersafe(std::string_view text) {
  std::string out;
  // Characters are dropped, not replaced: "a\r\nb" becomes "ab". The cast keeps bytes from 0x80
  // up, which a signed char would make negative and so lose, breaking UTF-8 text.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
  return out;
}

}  // namespace

// ===================================================================== frames and faults

std::vector<uchar> COMMbuildFrame(int32_t kind, const uchar* data, int32_t length) {
  // A negative length counts as no data, which gives a frame of the header alone.
  const uint32_t n = static_cast<uint32_t>(length > 0 ? length : 0);
  std::vector<uchar> f(kReplyHeaderBytes + n);
  // The length field counts the header as well as the data, high byte first: a total of 300 is
  // stored as 0, 0, 1, 44.
  const uint32_t total = static_cast<uint32_t>(f.size());
  f[0] = static_cast<uchar>(total >> 24);
  f[1] = static_cast<uchar>(total >> 16);
  f[2] = static_cast<uchar>(total >> 8);
  f[3] = static_cast<uchar>(total);
  std::memcpy(f.data() + 4, kFrameMarker, kFrameMarkerLength);
  f[14] = 0;
  f[15] = 1;
  // Only the low 16 bits of the kind travel, high byte first: kind 99 is stored as 0, 99.
  f[16] = static_cast<uchar>(kind >> 8);
  f[17] = static_cast<uchar>(kind);
  if (n) std::memcpy(f.data() + kReplyHeaderBytes, data, n);
  return f;
}

std::string COMMconnection::buildSoapFault(bool serverSide, const std::string& utf8Text) {
  std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  d += "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n";
  d += "\t<soap:Body>\r\n\t\t<soap:Fault>\r\n";
  d += std::string("\t\t\t<faultcode>") + (serverSide ? "soap:Server" : "soap:Client") + "</faultcode>\r\n";
  // The suffix is added before escaping, so the whole string passes through webtext::xml once.
  d += "\t\t\t<faultstring>" + webtext::xml(utf8Text + " (reported from Zemra server)") + "</faultstring>\r\n";
  d += "\t\t</soap:Fault>\r\n\t</soap:Body>\r\n</soap:Envelope>\r\n";
  return d;
}

// ===================================================================== handing replies in

int16_t COMMsendResponse(COMMmsgInfo* record, int32_t kind, const uchar* data, int32_t length) {
  threadCritical crit;
  int16_t result = 0;
  // A record with a connection is answered over its socket; otherwise the frame is stored in
  // record->reply. With neither, nothing is sent.
  if (COMMconnection* c = record->connection) {
    c->state |= kConnSending;
    // The peer went away while the reply was being made. The connection is given up here and c is
    // not used again; the reply is not counted either.
    if (c->state & kConnClosed) {
      c->freeConnection();
      return kCommConnectionClosed;
    }
    result = c->sendResponse(kind, data, length);
  } else if (record->reply) {
    const std::vector<uchar> frame = COMMbuildFrame(kind, data, length);
    record->reply->setbinary(kBinary, frame.data(), static_cast<int32_t>(frame.size()), 0);
  }
  // With a listener running, only replies stored in record->reply count. The answer that carries
  // the load figures is left out so that asking does not change them.
  if ((!gListener || record->reply) && kind != kKindLoadStats) {
    ++sReplies;
    const int64_t d = static_cast<int64_t>(TickCount()) - static_cast<int64_t>(record->ticks);
    sTicks += static_cast<int32_t>(d < 0 ? -d : d);
  }
  return result;
}

void COMMtakeLoadStats(int32_t& replies, int32_t& ticks) {
  // Reading and resetting under one lock keeps both figures for the same interval. An interval
  // without replies gives 0 and 0.
  threadCritical crit;
  replies = sReplies;
  ticks = sTicks;
  sReplies = sTicks = 0;
}

int16_t COMMconnection::sendResponse(int32_t kind, const uchar* data, int32_t length) {
  if (!gListener && (request & kReqWebService)) doLogWebServiceMessage(&info, kind, data, length);
  // This path marks a fault by its kind alone; buildResponse also treats kKindError as a fault for
  // web services.
  if (!buildResponse(kind, data, length, kind == kKindWsFault)) {
    // A reply this connection cannot carry still ends its request.
    close(true, true);
    return 0;
  }
  sent = 0;
  replykind = kind;
  send();
  return 0;
}

// Fills sbuf but sends nothing. The order of the tests matters: a connection without HTTP gets a
// frame whatever its other flags, and ultra-thin is tested before web service. False means an HTTP
// connection with neither flag, and sbuf is then left as it was.
bool COMMconnection::buildResponse(int32_t kind, const uchar* data, int32_t length, bool fault) {
  if (!(state & kConnHttp)) {
    sbuf = COMMbuildFrame(kind, data, length);
    return true;
  }
  if (state & kConnUltraThin) {
    if (kind == kKindError) {
      // An error of an ultra-thin request is an HTTP error, not a page
      // that says 200.
      buildHttpError(503, -1, ostext::macRomanToUtf8(data, static_cast<size_t>(length > 0 ? length : 0)));
      return true;
    }
    buildUltraThinClientResponse(data, length);
    return true;
  }
  if (request & kReqWebService) {
    buildWebServiceHttpResponse(data, length, fault || kind == kKindError);
    return true;
  }
  return false;
}

// Replaces whatever sbuf held and copies the body, so the caller's buffer may go away afterwards.
// It does not touch sent; callers reset that themselves.
void COMMconnection::setSendData(const std::string& header, const uchar* body, size_t bodyLength) {
  sbuf.assign(header.begin(), header.end());
  if (bodyLength) sbuf.insert(sbuf.end(), body, body + bodyLength);
}

void COMMconnection::buildWebServiceHttpResponse(const uchar* data, int32_t length, bool fault) {
  std::string h;
  if (fault) addStatusCodeLine(h, 500, headersafe(webtext::res(kResFaultStatus)));
  else addStatusCodeLine(h, 200, "OK");
  // The Content-length line must come last because it also writes the blank line that ends the
  // headers.
  addCommonHeaders(h, kAllCommon);
  addContentTypeHeader(h, "text/xml;charset=utf-8");
  addContentLengthHeader(h, static_cast<size_t>(length > 0 ? length : 0));
  setSendData(h, data, static_cast<size_t>(length > 0 ? length : 0));
}

// Chooses among three forms by looking at the first bytes of the result: its own headers, a
// status-like text, or a URL to redirect to. Text that matches neither of the first two is taken
// as a URL.
void COMMconnection::buildUltraThinClientResponse(const uchar* data, int32_t length) {
  const size_t n = static_cast<size_t>(length > 0 ? length : 0);
  const std::string_view text(reinterpret_cast<const char*>(data), n);
  // 1: the result brings its own header lines.
  if (n >= kRawContentMin && caseInsMatch(text.substr(0, kRawContentMin), "content-type:")) {
    size_t pos = 0;
    int present = 0;
    bool haslength = false, ended = false;
    std::string name, value;
    for (bool first = false;;) {
      bool end = false;
      if (nextHttpHeader(data, n, pos, first, name, value, end) != kHttpComplete) break;
      if (end) {
        ended = true;
        break;
      }
      // Collects which common headers the result already has, so that they are not sent twice. If
      // it brings Date and Server, present is 1 + 8 = 9 and 31 & ~9 = 22 leaves Expires,
      // Connection and Cache-control to add.
      if (caseInsMatch(name, "DATE")) present |= kHdrDate;
      if (caseInsMatch(name, "EXPIRES")) present |= kHdrExpires;
      if (caseInsMatch(name, "CONNECTION")) present |= kHdrConnection;
      if (caseInsMatch(name, "SERVER")) present |= kHdrServer;
      if (caseInsMatch(name, "CACHE-CONTROL")) present |= kHdrCache;
      if (caseInsMatch(name, "CONTENT-LENGTH")) haslength = true;
    }
    // The loop also stops on a malformed or incomplete header. Without the blank line the client
    // could not tell headers from body, so an error page replaces the result.
    if (!ended) {
      buildHttpError(500, kResBadHeader, std::string());
      return;
    }
    if (!haslength) {
      buildHttpError(500, kResNoLength, std::string());
      return;
    }
    std::string h;
    addStatusCodeLine(h, 200, "OK");
    addCommonHeaders(h, kAllCommon & ~present);
    // No blank line is added here: the result's own headers follow directly, and its own blank
    // line ends them all.
    setSendData(h, data, n);
    return;
  }
  // 2: status-like content, sent as the body of a reply that succeeded.
  if (n >= kStatusLikeMin && std::isdigit(static_cast<unsigned char>(text[0])) &&
      std::isdigit(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[2])) &&
      text[3] == ' ') {
    std::string h;
    addStatusCodeLine(h, 200, "OK");
    addCommonHeaders(h, kAllCommon);
    // No length is given, so the client reads the body until the connection closes, as the
    // Connection header announces. "404 Not found" thus arrives as the body of a 200 reply.
    h += "\r\n";
    setSendData(h, data, n);
    return;
  }
  // 3: a URL to go to.
  const std::string url = headersafe(text);
  const std::string body = "<head><title>Document moved</title></head>\r\n<body><h1>Object Moved</h1>"
                           "This document may be found <a HREF=\"" +
                           webtext::html(url) + "\">here</a></body>";
  std::string h = "HTTP/1.0 302 Object Moved\r\nLocation: " + url + "\r\n";
  addContentTypeHeader(h, "text/html");
  addContentLengthHeader(h, body.size());
  setSendData(h, reinterpret_cast<const uchar*>(body.data()), body.size());
}

// ===================================================================== errors

void COMMconnection::sendHttpError(int32_t status, int32_t textNumber, const std::string& insert) {
  // A closed connection gets no page; it is marked as sending and released, as in
  // COMMsendResponse, and must not be used after that.
  if (state & kConnClosed) {
    state |= kConnSending;
    freeConnection();
    return;
  }
  buildHttpError(status, textNumber, insert);
  sendbuilt();
}

namespace {
// The status line's reason: the server's own words only, never text of
// the request (a content type, a method) or of a method's error, which
// the page's body shows. A catalogue text is taken without its place for
// the detail; without one, the error page's title.
std::string ownreason(int32_t textNumber) {
  if (textNumber < 0) return webtext::res(kResErrorTitle);
  std::string words = webtext::res(textNumber);
  if (const size_t at = words.find('$'); at != std::string::npos) {
    // Removing the place can leave two spaces or one at the end. "Type $ not known" becomes "Type
    // not known", then "Type not known"; "Bad type $" ends as "Bad type".
    words.erase(at, 1);
    if (at < words.size() && words[at] == ' ' && at > 0 && words[at - 1] == ' ') words.erase(at, 1);
    while (!words.empty() && words.back() == ' ') words.pop_back();
  }
  return words;
}
}  // namespace

void COMMconnection::buildHttpError(int32_t status, int32_t textNumber, const std::string& insert) {
  // A negative textNumber means that insert is itself the message, as for the error text of an
  // ultra-thin request.
  const std::string reason = textNumber >= 0 ? webtext::res(textNumber, insert) : insert;
  std::string h;
  addStatusCodeLine(h, status, headersafe(ownreason(textNumber)));
  // Taken while h holds nothing but the status line; the last two characters cut off are its line
  // break.
  const std::string line = h.substr(0, h.size() - 2);
  trace(0, 0, 0, 0, 0, &line);
  addCommonHeaders(h, kAllCommon);
  addContentTypeHeader(h, "text/html");
  // HTTP requires a 405 reply to name the methods that are allowed.
  if (status == 405) h += "Allow: GET,POST\r\n";
  const std::string body = "<HTML><HEAD><TITLE>" + webtext::html(webtext::res(kResErrorTitle)) +
                           "</TITLE></HEAD><BODY><P>" + webtext::html(reason) + "</P></BODY></HTML>";
  addContentLengthHeader(h, body.size());
  setSendData(h, reinterpret_cast<const uchar*>(body.data()), body.size());
}

void COMMconnection::sendbuilt() {
  state |= kConnQueued | kConnSending;
  sent = 0;
  replykind = 0;
  send();
}

void COMMconnection::sendSoapResponse(const uchar* data, int32_t length, bool fault) {
  if (state & kConnClosed) {
    state |= kConnSending;
    freeConnection();
    return;
  }
  // Any request that is not a POST is answered with the WSDL kind, even when fault is set; over
  // HTTP the fault still shows as status 500.
  const int32_t kind = !(request & kReqPost) ? kKindWsdl : fault ? kKindWsFault : kKindWsReply;
  buildResponse(kind, data, length, fault);
  // Level 1 logs faults only, level 2 and up successful calls too. Requests without a path or a
  // body are not logged.
  if (webServiceLogLevel() > 0 && !path.empty() && info.bodylength > 0 && ((fault && webServiceLogLevel() > 0) ||
                                                                           webServiceLogLevel() > 1) &&
      (request & kReqPost))
    logWebServiceMessage(&info, fault, path, info.body, info.bodylength, data, length);
  state |= kConnQueued | kConnSending;
  sent = 0;
  // replykind only serves the trace in send(); HTTP replies are traced as 0.
  replykind = (state & kConnHttp) ? 0 : kind;
  send();
}

void COMMconnection::sendWebServiceError(bool serverSide, int32_t status, int32_t textNumber,
                                         const std::string& insert) {
  // A POST caller expects SOAP, so it gets a fault, and over HTTP its status is 500 whatever
  // status was passed. Only other HTTP requests get an error page with the given status.
  if ((request & kReqPost) || !(state & kConnHttp)) {
    const std::string text = webtext::res(textNumber, insert);
    trace(0, 0, 0, 0, 0, &text);
    const std::string fault = COMMconnection::buildSoapFault(serverSide, text);
    sendSoapResponse(reinterpret_cast<const uchar*>(fault.data()), static_cast<int32_t>(fault.size()), true);
    return;
  }
  sendHttpError(status, textNumber, insert);
}

void COMMconnection::sendFrameError(int32_t textNumber) {
  const std::string text = webtext::platform(webtext::res(textNumber));
  // The text is cut at 255 bytes: one of 300 bytes loses its last 45.
  sbuf = COMMbuildFrame(kKindError, reinterpret_cast<const uchar*>(text.data()),
                        static_cast<int32_t>(std::min<size_t>(text.size(), 255)));
  request |= kReqDrain;
  state |= kConnQueued | kConnSending;
  sent = 0;
  replykind = kKindError;
  send();
}

// ===================================================================== sending

void COMMconnection::send() {
  if (!(state & kConnSending) || sbuf.empty() || socket < 0) return;
  // The socket may take only part of the data. If 4096 of 10000 bytes are accepted, sent becomes
  // 4096 and the next round, or a later call, goes on from there.
  while (sent < sbuf.size()) {
    const ssize_t n = WSsend(socket, sbuf.data() + sent, sbuf.size() - sent, 0);
    if (n < 0) {
      const int err = Netsock_getlasterror();
      // The system is short of buffers, so the connection posts a message to itself to try again;
      // sbuf and sent stay as they are.
      if (err == kWSAENoBufs) {
        trace(1, kTrNoBuffers, err, 0, 0, nullptr);
        NETpostMessage(nullptr, kCommMsgSendAgain, generation, reinterpret_cast<intptr_t>(this));
        return;
      }
      // Not a failure: the rest stays in sbuf until send() is called again.
      if (err == kWSAEWouldBlock || errno == EINTR) return;
      trace(0, kTrSendFailed, err, 0, 0, nullptr);
      close(true, true);
      return;
    }
    sent += static_cast<size_t>(n);
    // Updated only when the socket accepted data, so a stalled peer does not look active.
    activeAt = webtext::nowms();
  }
  if (!(state & kConnSentTraced)) trace(1, kTrSent, 0, replykind, 0, nullptr);
  // Swapping with an empty vector gives the memory back, which clear() would not. The empty buffer
  // also makes a further send() return at once.
  std::vector<uchar>().swap(sbuf);
  close(false, false);
  if (request & kReqPeerDone) close(false, true);
}
