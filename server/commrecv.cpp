// Request reception: reading what arrives on a connection, telling a
// web-client frame from HTTP, checking the request against its bounds,
// answering WSDL requests and malformed requests directly, and queueing
// the message record for the remote tasks.

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/wsindex.h"
#include "platform/locale.h"
#include "platform/netsock.h"
#include "server/comm.h"
#include "server/commhttp.h"
#include "server/rtask.h"
#include "server/tqlistener.h"
#include "server/websettings.h"
#include "server/webtext.h"

namespace {

// Trace texts of reception.
enum : int32_t {
  kTrDataAfterQueued = 17201,
  kTrPeerClosed = 17202,
  kTrReadFailed = 17203,
  kTrWrongVersion = 17205,
  kTrQueued = 17229,
};
// HTTP errors answered here.
enum : int32_t {
  kResNoSoapAction = 17272,
  kResMethod = 17249,
  kResMemory = 17241,
  kResBadLine = 17242,
  kResNoProtocol = 17244,
  kResShortProtocol = 17245,
  kResEmptyUltra = 17254,
  kResUltraType = 17253,
  kResBadPath = 17246,
  kResNoLibrary = 17247,
  kResNoService = 17248,
  kResNoWsdl = 17251,
  kResNoFramePath = 17250,
  kResTooLarge = 17235,
  kResMalformed = 17236,
};

constexpr size_t kReadChunk = 65536;
// Room past the bounds for the lines around a chunked body.
constexpr size_t kSlack = 4096;

tqappfile* findlibrary(const std::string& utf8name) {
  str255 name;
  webtext::toplatform(utf8name, name);
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib->getinternalname().compare(name, 1) == 0) return lib;
  return nullptr;
}

// The web-service index of a library, built the first time the server
// looks into it (a library's index is made empty and fills on request).
WSindex* serviceindex(tqappfile* lib) {
  static std::vector<std::pair<tqappfile*, WSindex*>> built;
  WSindex* index = lib->getWebServiceIndex();
  if (!index) return nullptr;
  for (auto& [l, x] : built)
    if (l == lib && x == index) return index;
  index->buildServiceLists();
  built.emplace_back(lib, index);
  return index;
}

bool endswithwsdl(const std::string& s) {
  return s.size() >= 5 && caseInsMatch(std::string_view(s).substr(s.size() - 5), ".WSDL");
}

}  // namespace

// ---------------------------------------------------------------- receiving

void COMMconnection::receive() {
  if (request & kReqDrain) {
    drain();
    return;
  }
  if (state & kConnQueued) {
    // One request a connection; bytes after it are left unread.
    trace(0, kTrDataAfterQueued, 0, 0, 0, nullptr);
    return;
  }
  const websettings& s = webSettings();
  // The most a request may take in the buffer before it is known what it is.
  const size_t cap = static_cast<size_t>(s.headerBytes) + static_cast<size_t>(s.bodyBytes) + kSlack >
                             static_cast<size_t>(s.frameBytes)
                         ? static_cast<size_t>(s.headerBytes) + static_cast<size_t>(s.bodyBytes) + kSlack
                         : static_cast<size_t>(s.frameBytes);
  // Read into a chunk of the stack and kept from there: a request of a few
  // hundred bytes then costs its own bytes, not a cleared 64 KB buffer.
  uchar chunk[kReadChunk];
  for (;;) {
    if (rbuf.size() >= cap) break;
    const size_t room = std::min(kReadChunk, cap - rbuf.size());
    const ssize_t got = WSrecv(socket, chunk, room, 0);
    if (got <= 0) {
      if (got == 0) {
        trace(0, kTrPeerClosed, 0, 0, 0, nullptr);
        close(true, true);
        return;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
      trace(0, kTrReadFailed, Netsock_getlasterror(), 0, 0, nullptr);
      close(true, true);
      return;
    }
    rbuf.insert(rbuf.end(), chunk, chunk + got);
    activeAt = webtext::nowms();
    if (static_cast<size_t>(got) < room) break;
  }
  // A frame carries its marker at offset 4; anything else is HTTP. Until the
  // marker's bytes are in, a beginning that still matches it waits.
  const size_t have = rbuf.size() < 4 + kFrameMarkerLength ? rbuf.size() : 4 + kFrameMarkerLength;
  const bool maybeframe =
      have <= 4 || std::memcmp(rbuf.data() + 4, kFrameMarker, have - 4) == 0;
  frameheader h;
  if (!maybeframe) {
    // An error reply started by the HTTP reader is sent whole; what the
    // peer still sends meanwhile is read and dropped.
    if (!httpReceive()) request |= kReqDrain;
    return;
  }
  if (!readFrameHeader(rbuf.data(), rbuf.size(), h)) return;
  if (h.version != 1) {
    trace(0, kTrWrongVersion, 0, 0, 0, nullptr);
    close(true, true);
    return;
  }
  // A frame's lengths must agree with each other and with its bound.
  const bool service = isWebServiceKind(h.kind);
  if (h.total < kFrameDecideBytes + (service ? 1u : 0u)) {
    close(true, true);
    return;
  }
  if (h.total > static_cast<uint32_t>(s.frameBytes)) {
    sendFrameError(kResTooLarge);
    return;
  }
  if (rbuf.size() < h.total) return;
  const uchar* frame = rbuf.data();
  if (service) {
    const size_t t = frame[23];
    if (24 + t > h.total) {
      close(true, true);
      return;
    }
    info.kind = h.kind;
    // A post's fault is the fault of a post (29), also when it names no path.
    if (h.kind == 27) request |= kReqPost;
    if (t == 0) {
      sendWebServiceError(false, 404, kResNoFramePath, std::string());
      return;
    }
    const std::string p(reinterpret_cast<const char*>(frame + 24), t);
    doWebServiceRequest(p, frame + 24 + t, static_cast<int32_t>(h.total - 24 - t), h.client, h.byte22);
    return;
  }
  const size_t n = h.byte22;
  if (kFrameDecideBytes + n > h.total) {
    close(true, true);
    return;
  }
  const int32_t length = static_cast<int32_t>(h.total - kFrameDecideBytes - n);
  queueMessageForProcessing(h.kind, length > 0 ? frame + kFrameDecideBytes + n : nullptr, length, h.client, nullptr,
                            nullptr, 0, 0);
}

void COMMconnection::drain() {
  uchar scratch[kReadChunk / 16];
  for (;;) {
    const ssize_t got = WSrecv(socket, scratch, sizeof scratch, 0);
    if (got > 0) {
      activeAt = webtext::nowms();
      continue;
    }
    if (got == 0) {
      // The peer is done: once the error reply is out the connection ends.
      if (state & kConnShutdown)
        close(false, true);
      else
        request |= kReqPeerDone;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      close(true, true);
    }
    return;
  }
}

void COMMconnection::peerclosed(int error) {
  (void)error;
  // A peer that shut its sending side after a whole request still gets its
  // reply; one that closed before the request was whole, or after its
  // reply, ends the connection.
  if ((state & kConnQueued) && !(state & kConnShutdown)) {
    request |= kReqPeerDone;
    return;
  }
  close(false, true);
}

// ---------------------------------------------------------------- HTTP

bool COMMconnection::httpReceive() {
  state |= kConnHttp;
  const int16_t r = httpReadMessage();
  if (r == kHttpMoreData) return true;
  if (r == kHttpTooLarge) {
    sendHttpError(413, kResTooLarge, std::string());
    return false;
  }
  if (r != kHttpComplete) {
    sendHttpError(400, kResMalformed, std::string());
    return false;
  }
  std::string method, version, p;
  bool hasQuery = false;
  const int16_t split = splitHttpRequest(requestline, method, version, p, query, hasQuery);
  if (split == kHttpNoProtocol) {
    sendHttpError(400, kResNoProtocol, std::string());
    return false;
  }
  if (split == kHttpShortProtocol) {
    sendHttpError(400, kResShortProtocol, std::string());
    return false;
  }
  if (split != 0) {
    sendHttpError(500, kResBadLine, std::string());
    return false;
  }
  if (caseInsMatch(p, "/ultra")) state |= kConnUltraThin;
  if (caseInsMatch(method, "POST"))
    request |= kReqPost;
  else if (!caseInsMatch(method, "GET")) {
    sendHttpError(405, kResMethod, method);
    return false;
  }
  const uint32_t address = peeraddress;
  if (state & kConnUltraThin) {
    doHttpUltraThinRequest(address);
    return true;
  }
  if (!hassoapaction) {
    sendHttpError(404, kResNoSoapAction, std::string());
    return false;
  }
  const std::string action = stripLeadAndTrailingSpaces(soapaction);
  const int32_t type = action.find("ZEMRA=S") != std::string::npos   ? 1
                       : action.find("ZEMRA=U") != std::string::npos ? 2
                                                                     : 0;
  const size_t bodyEnd = chunked ? decodedend : headerlength + static_cast<size_t>(std::max<int64_t>(contentlength, 0));
  const int32_t length = static_cast<int32_t>(bodyEnd - headerlength);
  doWebServiceRequest(p, length > 0 ? rbuf.data() + headerlength : nullptr, length, address, type);
  return true;
}

int16_t COMMconnection::httpReadMessage() {
  const websettings& s = webSettings();
  if (!headerscomplete) {
    httphead h;
    const int16_t r = readHttpHead(rbuf.data(), rbuf.size(), static_cast<size_t>(s.headerBytes), h);
    if (r != kHttpComplete) return r;
    requestline = h.requestline;
    contenttype = h.contenttype;
    soapaction = h.soapaction;
    hascontenttype = h.hascontenttype;
    hassoapaction = h.hassoapaction;
    contentlength = h.contentlength;
    chunked = h.chunked;
    headerlength = h.headerlength;
    decodedend = headerlength;
    headerscomplete = true;
    if (!chunked && contentlength > s.bodyBytes) return kHttpTooLarge;
  }
  if (chunked) return httpProcessChunks(rbuf, decodedend, headerlength, static_cast<size_t>(s.bodyBytes));
  if (contentlength < 0) return rbuf.size() == headerlength ? kHttpComplete : kHttpMoreData;
  return rbuf.size() >= headerlength + static_cast<size_t>(contentlength) ? kHttpComplete : kHttpMoreData;
}

// ---------------------------------------------------------------- web services

void COMMconnection::doWebServiceRequest(const std::string& p, const uchar* body, int32_t length, uint32_t address,
                                         int32_t clientType) {
  request |= kReqWebService;
  path = p;
  // "/" library "/" service, neither empty, nothing after the service.
  const size_t second = p.size() > 1 && p[0] == '/' ? p.find('/', 1) : std::string::npos;
  if (second == std::string::npos || second == 1 || second + 1 >= p.size() ||
      p.find('/', second + 1) != std::string::npos) {
    sendWebServiceError(false, 404, kResBadPath, std::string());
    return;
  }
  const std::string libname = p.substr(1, second - 1);
  std::string svc = p.substr(second + 1);
  threadCritical crit;
  tqappfile* lib = findlibrary(libname);
  if (!lib) {
    crit.clear();
    sendWebServiceError(true, 404, kResNoLibrary, std::string());
    return;
  }
  WSindex* index = serviceindex(lib);
  if (!index) {
    crit.clear();
    sendWebServiceError(true, 404, kResNoService, std::string());
    return;
  }
  const bool post = (request & kReqPost) != 0;
  if (!post) {
    if (!endswithwsdl(svc)) {
      crit.clear();
      sendWebServiceError(false, 404, kResNoWsdl, std::string());
      return;
    }
    svc.resize(svc.size() - 5);
  }
  str255 sname;
  webtext::toplatform(svc, sname);
  WSindex::service* service = index->isService(sname);
  if (!service) {
    crit.clear();
    sendWebServiceError(true, 404, kResNoService, std::string());
    return;
  }
  crit.clear();
  if (post) {
    queueMessageForProcessing(27, body, length, address, lib, service, 0, clientType);
    return;
  }
  fldval wsdl;
  index->getWSDL(sname, &wsdl, 0);
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (!wsdl.isnull()) wsdl.getbinary(bytes, n, lock);
  if (n <= 0) {
    // A description that could not be made is no service to describe.
    sendWebServiceError(true, 404, kResNoService, std::string());
    return;
  }
  sendSoapResponse(bytes, n, false);
}

// ---------------------------------------------------------------- ultra-thin

void COMMconnection::doHttpUltraThinRequest(uint32_t address) {
  const uchar* data = nullptr;
  int32_t length = 0;
  if (request & kReqPost) {
    const std::string type = stripLeadAndTrailingSpaces(contenttype);
    if (!caseInsMatch(type, "APPLICATION/X-WWW-FORM-URLENCODED")) {
      sendHttpError(501, kResUltraType, type);
      return;
    }
    const size_t bodyEnd = chunked ? decodedend : headerlength + static_cast<size_t>(std::max<int64_t>(contentlength, 0));
    length = static_cast<int32_t>(bodyEnd - headerlength);
    data = rbuf.data() + headerlength;
  } else {
    length = static_cast<int32_t>(query.size());
    data = query.data();
  }
  if (length <= 0) {
    sendHttpError(500, kResEmptyUltra, std::string());
    return;
  }
  request |= kReqFromUltra;
  queueMessageForProcessing(7, data, length, address, nullptr, nullptr, 0, 0);
}

// ---------------------------------------------------------------- queueing

void COMMconnection::queueMessageForProcessing(int32_t kind, const uchar* body, int32_t length, uint32_t address,
                                               tqappfile* library, void* service, int32_t methodItem,
                                               int32_t clientType) {
  trace(1, kTrQueued, 0, kind, address, nullptr);
  info.connection = this;
  info.kind = kind;
  info.bodylength = length;
  info.body = length > 0 ? body : nullptr;
  info.identifier = static_cast<int32_t>(address);
  info.library = library;
  info.service = service;
  info.methoditem = methodItem;
  info.clienttype = clientType;
  info.ticks = TickCount();
  info.reply = nullptr;
  state |= kConnQueued;
  if (gListener) {
    gListener->queueMessage(&info, false);
    return;
  }
  // Without a stack to run it on (nothing runs methods yet, or any more)
  // the message stays queued: no command is made that nothing would take.
  if (!gCOMMexecuteNow && !gstack) return;
  auto* cmd = new tqcGnum(kGnumRemoteMessage);
  cmd->setobject(&info);
  if (gCOMMexecuteNow) {
    cmd->exec();
    return;
  }
  gstack->push(cmd);
}
