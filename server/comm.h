#pragma once
// The HTTP server's listeners and connections. A listener owns a listening
// socket and a fixed table of connection objects; every socket event
// reaches it on the main thread as a posted message (the sockets layer,
// platform/netsock.h). A connection carries one request and one reply: it
// reads a web-client frame or an HTTP request (commrecv.cpp), hands the
// message to the remote tasks, sends the one answer (commsend.cpp), and is
// freed for the next client. Listener and connection state is changed
// inside the program-wide critical region (threadCritical) or on the main
// thread where no other thread touches it.
//
// Everything a peer sends is bounded: the header block, the body and a
// frame each by a setting (server/websettings.h), a request by the time it
// may take to arrive and a silent connection by the time it may stay
// open; past a bound the request is answered with an error or dropped and
// its slot freed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/calc/fnhost.h"
#include "platform/types.h"

class COMMlistener;
class fldval;
class strxxx;
class tqappfile;
class tqchan;

// The message numbers posted to the null window that serve all listeners.
inline constexpr int32_t kCommMsgListenerIdle = 1024;    // a stopping listener has no active connection left
inline constexpr int32_t kCommMsgSocketClosed = 1025;    // a connection's socket has been closed
inline constexpr int32_t kCommMsgSendAgain = 1026;       // sending ran out of buffer space
inline constexpr int32_t kCommFirstBase = 1034;          // the first listener's base message number
inline constexpr int32_t kCommRange = 8191;              // numbers a listener takes after its base
inline constexpr int32_t kCommLastMessage = 25609;       // the highest message number of the server
inline constexpr int16_t kCommMaxListeners = 3;
inline constexpr int16_t kCommMaxConnections = 8191;

// Result codes of the owner-level functions.
enum : int16_t {
  kCommOwnerHasListener = 2,
  kCommTooManyListeners = 3,
  kCommNoFreeBase = 4,
  kCommNoSockets = 5,
  kCommAlreadyStarted = 6,
  kCommNotStarted = 7,
  kCommNoSocket = 8,
  kCommBindFailed = 9,
  kCommBadCount = 10,
  kCommListenFailed = 11,
  kCommRegisterFailed = 12,
  kCommConnectionClosed = 13,
};

// A connection's state flags.
enum : uchar {
  kConnQueued = 1,        // a message was queued for processing
  kConnSending = 2,       // a reply is being sent
  kConnClosed = 4,        // the socket has been closed
  kConnShutdown = 8,      // the sending side has been shut down
  kConnFree = 16,         // in the free list
  kConnSentTraced = 32,   // the reply-sent trace has been written
  kConnHttp = 64,         // HTTP connection
  kConnUltraThin = 128,   // ultra-thin client request
};
// A connection's request flags.
enum : uchar {
  kReqWebService = 1,     // web-service request
  kReqPost = 2,           // POST request
  kReqPeerDone = 4,       // the peer has shut its sending side (its reply is still sent)
  kReqFromUltra = 8,      // an HTML request that came as an ultra-thin HTTP request
  kReqDrain = 16,         // an error reply ends the request: what still arrives is dropped
};

class COMMconnection {
 public:
  COMMconnection() = default;
  // Closes the socket abortively.
  ~COMMconnection();
  COMMconnection(const COMMconnection&) = delete;
  // The SOAP fault document, every text escaped for XML.
  static std::string buildSoapFault(bool serverSide, const std::string& utf8Text);
  COMMconnection& operator=(const COMMconnection&) = delete;

  // --- life cycle (commlistener.cpp) ---
  void start(int socket);
  // Graceful: shuts the sending side once. now or abort: closes the socket
  // (abort: with a zero linger) and posts 1025.
  void close(bool abort, bool now);
  void freeConnection();

  // --- reception (commrecv.cpp) ---
  void receive();
  // A close event (the peer closed or the socket failed).
  void peerclosed(int error);
  // Reads and drops what arrives after an error reply.
  void drain();
  // The time-out check: closes a connection whose request took too long or
  // that stayed silent too long (now in milliseconds of the monotonic
  // clock). True when it closed it.
  bool checktime(int64_t now);

  // --- sending (commsend.cpp) ---
  int16_t sendResponse(int32_t kind, const uchar* data, int32_t length);
  bool buildResponse(int32_t kind, const uchar* data, int32_t length, bool fault);
  void send();
  void sendHttpError(int32_t status, int32_t textNumber, const std::string& insert);
  // The error page of a status into the send buffer (textNumber -1: insert
  // is the text itself).
  void buildHttpError(int32_t status, int32_t textNumber, const std::string& insert);
  void sendSoapResponse(const uchar* data, int32_t length, bool fault);
  void sendWebServiceError(bool serverSide, int32_t status, int32_t textNumber, const std::string& insert);
  // A frame answer that closes the connection after it (a frame over a
  // bound).
  void sendFrameError(int32_t textNumber);

  COMMconnection* next = nullptr;
  COMMconnection* prev = nullptr;
  COMMlistener* listener = nullptr;
  int socket = -1;
  int32_t message = 0;
  int32_t index = 0;
  // Raised by every start: a posted message for an earlier use of the slot
  // carries an older one and is passed over.
  uint32_t generation = 0;

  std::vector<uchar> rbuf;   // bytes received (rbuf.size() is the count)
  std::vector<uchar> sbuf;   // the reply being sent
  size_t sent = 0;
  int32_t replykind = 0;
  uchar state = kConnFree;
  uchar request = 0;
  COMMmsgInfo info;

  // The last HTTP request's header values (see commrecv.cpp).
  std::string requestline, contenttype, soapaction;
  bool hascontenttype = false, hassoapaction = false;
  size_t headerlength = 0;
  int64_t contentlength = -1;   // -1: none given
  bool chunked = false;
  size_t decodedend = 0;        // end of the decoded chunked body
  bool headerscomplete = false;
  std::string path;             // the request path of a web-service request
  std::vector<uchar> query;     // the query of an ultra-thin GET

  int64_t startedAt = 0;        // when the connection was accepted (ms)
  int64_t activeAt = 0;         // when it last received or sent (ms)
  uint32_t peeraddress = 0;     // the peer's IPv4 address, lowest byte first

  void trace(int32_t level, int32_t textNumber, int32_t error, int32_t kind, uint32_t address, const std::string* text);

 private:
  bool httpReceive();
  int16_t httpReadMessage();
  void doWebServiceRequest(const std::string& path, const uchar* body, int32_t length, uint32_t address,
                           int32_t clientType);
  void doHttpUltraThinRequest(uint32_t address);
  void queueMessageForProcessing(int32_t kind, const uchar* body, int32_t length, uint32_t address,
                                 tqappfile* library, void* service, int32_t methodItem, int32_t clientType);
  void buildWebServiceHttpResponse(const uchar* data, int32_t length, bool fault);
  void buildUltraThinClientResponse(const uchar* data, int32_t length);
  void setSendData(const std::string& header, const uchar* body, size_t bodyLength);
  void sendbuilt();
};

class COMMlistener {
 public:
  COMMlistener(void* owner, const std::string& name, int32_t traceLevel, int32_t base);
  ~COMMlistener();
  COMMlistener(const COMMlistener&) = delete;
  COMMlistener& operator=(const COMMlistener&) = delete;

  int16_t start(const std::string& portText, int32_t count);
  int16_t stop(bool listeningOnly);
  void restartListen();
  void processMessage(int32_t message, int socket, int32_t event);
  void trace(int32_t level, int32_t textNumber, int32_t error);
  void deleteConnections();
  // Closes connections whose time is up (now in ms).
  void checktimes(int64_t now);

  COMMlistener* next = nullptr;
  void* owner;
  std::string name;
  std::string address = "127.0.0.1";  // the address it binds to
  uint16_t port = 0;
  int32_t tracelevel;
  int listensocket = -1;
  COMMconnection* freelist = nullptr;
  COMMconnection* activelist = nullptr;
  std::unique_ptr<COMMconnection[]> connections;
  int16_t count = 0;
  int16_t active = 0;
  int32_t base;
  int16_t state = 0;   // 0 not listening, 1 listening, 2 stopping
  int32_t bindError = 0;

  // The chain of listeners and their count: linked and unlinked only inside
  // the critical region threadCritical, which also guards the walks of the
  // lookups and of the socket messages.
  static COMMlistener* smFirstListener;
  static int16_t smListenerCount;

  // Whether the sockets layer was started, and the machine's own address
  // (0 not asked yet, -1 asked and not found). Both belong to the main
  // thread: start-up, the server settings and quit create and end listeners.
  static bool smWinSockInitialised;
  static int64_t smLocalIpAddress;

 private:
  int16_t bindWithRetry();
  void accept();
};

// --- owner-level functions (commlistener.cpp) ---
bool COMMinitialise();
int16_t COMMcreateListener(void* owner, const std::string& name, int32_t traceLevel);
int16_t COMMstartListening(void* owner, const std::string& portText, int32_t count);
int16_t COMMstopListening(void* owner);
int16_t COMMdestroyListener(void* owner);
int16_t COMMterminate();
COMMlistener* COMMfindListener(void* owner);
std::string COMMgetListenerPortID(void* owner);
// The local IPv4 address (127.0.0.1 when none) as a host-order number,
// and the port; both 0 without a listener.
void COMMgetListenerInfo(void* owner, uint32_t& address, int32_t& port);
bool COMMgetListenerState(void* owner);
int16_t COMMsocketsMessage(int32_t message, intptr_t wparam, intptr_t lparam);
// Hands a reply in (any thread): 0, or 13 when the connection was closed
// meanwhile (the reply is dropped). A record without a connection gets the
// framed reply in its result value.
int16_t COMMsendResponse(COMMmsgInfo* record, int32_t kind, const uchar* data, int32_t length);
// The reply frame of the web-client protocol: the data behind an 18-byte
// header.
std::vector<uchar> COMMbuildFrame(int32_t kind, const uchar* data, int32_t length);
// Delivers posted socket messages and checks the time-outs; true when it
// did something. The event loop of the program runs it.
bool COMMpump();
// Polls the sockets and serves what arrived at once (a plug-in's working
// request asks for it).
void COMMpollNow();
// The load counters of the single-threaded server: replies counted and
// their ticks from queueing to reply; read and reset by the statistics
// request.
void COMMtakeLoadStats(int32_t& replies, int32_t& ticks);

// The peer's IPv4 address as dotted text, lowest byte first as the record
// holds it.
std::string clientIpAddressToString(uint32_t address);
// The name the trace prints for a message kind.
std::string COMMkindName(int32_t kind);
