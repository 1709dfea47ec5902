#pragma once
// The client of one data file kept by a remote data server: its TCP
// connection, the logon, the segment operations of the file layer as
// requests and replies, the remote names, the failure detail of messages
// 1258 and 1259, and the keep-alive pings of idle connections.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/zmdscomm.h"

// A remote segment as a file object of the file layer keeps it.
struct qZMDSFileSegment {
  uint32_t segment = 1;   // 1 to 15, sent as the request's segment number
  int32_t position = 0;   // where a position of -1 reads or writes
};

class qZMDSFile {
 public:
  // 101: the message is ready (the code to report and its detail went to
  // the installed message builder).
  static constexpr int16_t kErrMessage = 101;
  static constexpr int16_t kErrConnect = 1258;
  static constexpr int16_t kErrServer = 1259;
  // The bytes of a server's error text that are kept.
  static constexpr int32_t kTextLimit = 512;
  // The largest reply body taken from a server other than the bytes of a
  // read (a database list, an error text): a longer one is a broken reply.
  static constexpr int32_t kMaxReply = 1 << 20;

  // Steps of message 1258.
  enum step : int32_t {
    kStepSocket = 1,
    kStepConnect = 2,
    kStepTimeout = 3,
    kStepSend = 4,
    kStepReceive = 5,
    kStepHeader = 16,
    kStepBody = 32,
  };

  // display: the name messages show instead of the canonical one (null:
  // the canonical name).
  explicit qZMDSFile(const std::string* display = nullptr);
  ~qZMDSFile();
  qZMDSFile(const qZMDSFile&) = delete;
  qZMDSFile& operator=(const qZMDSFile&) = delete;

  // --- names ---
  // True when the name begins "zdb://" in any case.
  static bool isZDS(std::string_view name);
  static void stripZDSPrefix(std::string& name);
  // "zdb://" host ":" port [":" rest]: the host's IPv4 address and the
  // port, both in network order, and what follows the port's colon. The
  // host is a dotted address or a name resolved to its first address.
  static bool splitZDS(std::string_view name, uint32_t& address, uint16_t& port, std::string& rest);
  // "zdb://" dotted address ":" port ":" file name, with ":" and the
  // segment number for segments above 1.
  void getname(uint32_t segment, std::string& out) const;
  bool issame(uint32_t segment, std::string_view name) const;
  // The canonical form of a remote name (the host as its dotted address);
  // false when the name cannot be split.
  static bool canonicalZDS(std::string_view name, std::string& out);

  // --- the connection ---
  // Connects (address and port in network order) and, with a name, logs on
  // to that file on the server. 0 or 101.
  int16_t open(uint32_t address, uint16_t port, const std::string* name, bool readOnly, bool exclusive);
  // Logs off when logged on (whatever the reply) and closes the connection.
  void close();
  void incUsage();
  // Gives a use back; the object is destroyed with its last use.
  void decUsage();
  int32_t usage() const { return mUsage; }
  bool connected() const { return mSocket >= 0; }
  bool loggedon() const { return mLoggedOn; }
  // Ticks of a sixtieth of a second between pings of an idle connection
  // (0: never).
  uint32_t pinginterval() const { return mPingInterval; }
  // The protocol version of the server's last reply.
  uint32_t serverversion() const { return mComm.version(); }

  // --- segment operations (the segment gives the request's number; a
  // position of -1 is the segment's position) ---
  int16_t openSegment(qZMDSFileSegment& seg);
  int16_t createSegment(qZMDSFileSegment& seg);
  int16_t deleteSegment(qZMDSFileSegment& seg);
  // The segment's length; 0 on any error.
  int32_t getlength(qZMDSFileSegment& seg);
  int16_t setlength(qZMDSFileSegment& seg, int32_t length);
  int16_t setempty(qZMDSFileSegment& seg) { return setlength(seg, 0); }
  // 1207 beyond the length (a position at the length is allowed).
  int16_t setposn(qZMDSFileSegment& seg, int32_t position);
  // got: the bytes that came (at most count; they land in buffer).
  int16_t read(qZMDSFileSegment& seg, void* buffer, int32_t position, int32_t count, int32_t& got);
  // 1207 when fewer than count bytes came.
  int16_t read(qZMDSFileSegment& seg, void* buffer, int32_t position, int32_t count);
  // 1208 when the server wrote another count than asked.
  int16_t write(qZMDSFileSegment& seg, const void* buffer, int32_t position, int32_t count);
  // True when the server granted the lock on count bytes at position.
  bool setsem(qZMDSFileSegment& seg, int32_t position, int32_t count);
  void clrsem(qZMDSFileSegment& seg, int32_t position, int32_t count);

  // The databases of the server, as name and description: 0 or 101.
  int16_t getdblist(std::vector<std::pair<std::string, std::string>>& list);

  // --- keep-alive ---
  // Pings every connection that has been idle for its ping interval. A
  // failure is left to the next request on that connection to report.
  static void doPing();
  // Starts the thread that pings every two seconds while a client exists
  // (once; later calls do nothing). False when it cannot be started.
  static bool startPing();

  // --- settings ---
  // How long each part of a reply is waited for, in milliseconds (60
  // seconds unless set).
  static void setreplytimeout(int32_t ms);
  static int32_t replytimeout();

  // --- messages ---
  // A failure waiting for its message: code 1258 with the step, or 1259
  // with the server's code and text (at most 512 bytes).
  struct failure {
    int16_t code = 0;
    std::string name;  // the display name, else the canonical name
    int32_t detail = 0;
    int32_t syserr = 0;
    bool hastext = false;
    std::string text;
  };
  // The message builder the layer of texts installs (null: none). Answers
  // the builder installed before.
  using messageproc = void (*)(const failure& what);
  static messageproc setmessageproc(messageproc proc);
  // The message of code 1258 or 1259 for a file name, with the detail of
  // this thread's last failure of the client: the installed builder makes
  // it and code becomes 101. False (code unchanged) for other codes or
  // without a builder.
  static bool seterrstring(int16_t& code, std::string_view name);

 private:
  int16_t exchange();
  int16_t sendRequest();
  int16_t waitForResult(int32_t readlimit);
  int32_t doSend(const uchar* bytes, int32_t n);
  int32_t doRecv(uchar* buffer, int32_t n, int& syserr);
  int16_t socketErr(int32_t step, int syserr);
  int16_t serverErr(uint32_t code, const uchar* text, int32_t n);
  void report(failure& what);
  void drop();
  // A request that names only the segment, exchanged.
  int16_t segmentrequest(void (tZMDSComm::*build)(uint32_t), qZMDSFileSegment& seg);

  tZMDSComm mComm;
  qZMDSFile* mNext = nullptr;
  qZMDSFile* mPrev = nullptr;
  int mSocket = -1;
  uint32_t mAddress = 0;  // network order
  uint16_t mPort = 0;     // network order
  std::string mServerName;
  int32_t mUsage = 1;
  uint32_t mPingInterval = 0;
  uint32_t mLastSend = 0;
  bool mLoggedOn = false;
  bool mHasDisplay = false;
  std::string mDisplay;
  // Held for each whole request and its reply, so that requests and pings
  // never interleave on the connection.
  std::recursive_mutex mExchange;
};
