// The serial port component of the web client: one object of a remote
// form manages any number of serial ports. Its port name selects the
// current port (made on first use), its other properties set the current
// port's line and its action opens, closes, reads, writes, stops and
// pauses it; each port polls its device on its own read and write timers,
// and every event names the port it comes from.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "components/serialport/xport.h"
#include "sdk/wndkey.h"
#include "sdk/zemrasdk.h"

namespace {

using namespace serialport;

// The constant range 23000 to 23039 spans every first and last constant given in kPortProperties,
// so a new constant range there must stay inside it or be widened here as well.
enum : int16_t { kResLibrary = 1000, kResControl = 2000, kResStoreGroup = 3000, kResCustomTab = 8000 };
constexpr int32_t kResFirstConstant = 23000, kResLastConstant = 23039;
constexpr int32_t kPortControl = 2000;
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr intptr_t kLoadAnswer = 13;
constexpr uint32_t kMsgPaint = 15, kMsgKeyDown = 256, kMsgKeyUp = 257, kMsgTimer = 275;

// Timers: the two that send a refused event again, then two for each port
// (read, write) from 103 on.
constexpr uint32_t kRetryTimerA = 101, kRetryTimerB = 102, kFirstPortTimer = 103;
constexpr uint32_t kRetryMilliseconds = 50;
// Serves both as the starting period of a port timer and as the replacement for an assigned
// interval of 0 or less.
constexpr int32_t kDefaultInterval = 200;
// While the status is kStatusRetrying, executeAction drops what it is given and timer answers only
// the current retry timer.
constexpr int32_t kStatusReady = 201, kStatusRetrying = 202;
constexpr uint8_t kVkEnd = 26, kVkCancel = 32;
constexpr uint32_t kPaintTextColour = 0x8000002d;
constexpr int32_t kStockBrush = 0;
constexpr uint8_t kRunNow = 1;

// The ids run on from 1, so kPropAction is 14 and kPropData 15; 16 is left out and the last two
// are set by hand.
enum : int32_t {
  kPropName = 1, kPropBaud, kPropParity, kPropDataBits, kPropStopBits, kPropHandshake, kPropTimeout,
  kPropReadInterval, kPropWriteInterval, kPropReadBlock, kPropWriteBlock, kPropReadInBlocks, kPropWriteInBlocks,
  kPropAction, kPropData, kPropDataInEvents = 17, kPropKeepKeyboard = 18,
};
// portIOEventHandler, startSide and executeAction pass a port's state straight to sendPortEvent as
// the event id, and its switch compares that with these names. The values here therefore have to
// agree with the matching kState constants; renumbering one set alone would send the wrong event.
enum : int32_t {
  kEvPortList = 1, kEvBlockRead, kEvReadEnded, kEvBlockWritten, kEvWriteEnded, kEvOpened, kEvClosed, kEvError,
};
// executeAction tests a code against kActPortList and kActPauseWrite as the two ends of the range,
// so a new action has to lie between them or move the upper bound.
enum : int32_t {
  kActPortList = 1, kActOpen, kActRead, kActWrite, kActClose, kActStopRead, kActStopWrite, kActPauseRead,
  kActPauseWrite,
};

constexpr int32_t kConstantFlag = 0x00040000, kRuntimeOnly = 0x40000800, kPortNameFlags = 0x00000800;
const ECOproperty kPortProperties[] = {
    {kPropName, 4000, kExtTypeCharacter, kPortNameFlags, 0, 0, 0},
    {kPropBaud, 4001, kExtTypeInteger, kConstantFlag, 0, 23019, 23032},
    {kPropParity, 4002, kExtTypeInteger, kConstantFlag, 0, 23000, 23002},
    {kPropDataBits, 4003, kExtTypeInteger, kConstantFlag, 0, 23003, 23004},
    {kPropStopBits, 4004, kExtTypeInteger, kConstantFlag, 0, 23005, 23006},
    {kPropHandshake, 4005, kExtTypeInteger, kConstantFlag, 0, 23007, 23009},
    {kPropTimeout, 4006, kExtTypeInteger, 0, 0, 0, 0},
    {kPropReadInterval, 4007, kExtTypeInteger, 0, 0, 0, 0},
    {kPropWriteInterval, 4008, kExtTypeInteger, 0, 0, 0, 0},
    {kPropReadBlock, 4009, kExtTypeInteger, 0, 0, 0, 0},
    {kPropWriteBlock, 4010, kExtTypeInteger, 0, 0, 0, 0},
    {kPropReadInBlocks, 4011, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropWriteInBlocks, 4012, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropAction, 4013, kExtTypeInteger, kRuntimeOnly, 0, 0, 0},
    {kPropData, 4014, kExtTypeNone, kRuntimeOnly, 0, 0, 0},
    {kPropDataInEvents, 4016, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropKeepKeyboard, 4017, kExtTypeBoolean, 0, 0, 0, 0},
};
// The ids reach 18 but 16 is not used, which leaves 17 rows.
static_assert(sizeof kPortProperties / sizeof kPortProperties[0] == 17);

ECOparam kListParams[] = {{6000, kExtTypeList, 0, 0}};
ECOparam kDataParams[] = {{6001, kExtTypeCharacter, 0, 0}, {6003, kExtTypeBinary, 0, 0}, {6004, kExtTypeInteger, 0, 0}};
ECOparam kWriteParams[] = {{6001, kExtTypeCharacter, 0, 0}, {6005, kExtTypeInteger, 0, 0}};
ECOparam kNameParams[] = {{6001, kExtTypeCharacter, 0, 0}};
ECOparam kErrorParams[] = {{6001, kExtTypeCharacter, 0, 0}, {6002, kExtTypeInteger, 0, 0}};
// The parameter count of each row must match the mParamCount that sendPortEvent sets for the
// event: 3 for the two read events, 2 for the write events and the error, 1 for the rest.
const ECOmethodEvent kPortEvents[] = {
    {kEvPortList, 5000, 0, 1, kListParams, 0, 0},     {kEvBlockRead, 5001, 0, 3, kDataParams, 0, 0},
    {kEvReadEnded, 5002, 0, 3, kDataParams, 0, 0},    {kEvBlockWritten, 5003, 0, 2, kWriteParams, 0, 0},
    {kEvWriteEnded, 5004, 0, 2, kWriteParams, 0, 0},  {kEvOpened, 5005, 0, 1, kNameParams, 0, 0},
    {kEvClosed, 5006, 0, 1, kNameParams, 0, 0},       {kEvError, 5007, 0, 2, kErrorParams, 0, 0},
};
static_assert(sizeof kPortEvents / sizeof kPortEvents[0] == 8);

// Keeps the low 8 bits of an SDK answer: 1 stays 1, while 256 (0x100) becomes 0.
intptr_t lowByte(intptr_t v) { return v & 0xff; }

// The settings a port takes when it is made or named: the object's copy.
struct portsettings {
  int32_t baud = 9600, parity = 0, dataBits = 0, stopBits = 0, handshake = 0, timeout = 0;
  int32_t readInterval = kDefaultInterval, writeInterval = kDefaultInterval;
  int32_t readBlock = kDefaultBlock, writeBlock = kDefaultBlock;
  bool readInBlocks = false, writeInBlocks = false, dataInEvents = true;
};

// A port of the object's list with its two timers and their periods.
struct portnode {
  // The node owns its port. XPortList holds nodes by pointer too, so the plain XPort and portnode
  // pointers handed out stay valid when the vector grows.
  std::unique_ptr<XPort> port;
  uint32_t readTimer = 0, writeTimer = 0;
  int32_t readInterval = kDefaultInterval, writeInterval = kDefaultInterval;
};

// The list of the object's ports; ports leave it only with the object.
class XPortList {
 public:
  // Timer ids come from the number of ports already held: the first port gets 103 and 104, the
  // second 105 and 106. They stay unique because no port is taken out singly; removing one would
  // let a later port receive ids already in use.
  portnode* addObject(std::unique_ptr<XPort> port) {
    auto node = std::make_unique<portnode>();
    node->readTimer = kFirstPortTimer + 2 * static_cast<uint32_t>(mNodes.size());
    node->writeTimer = node->readTimer + 1;
    node->port = std::move(port);
    mNodes.push_back(std::move(node));
    return mNodes.back().get();
  }
  // Finds a node by the address of its port, not by name, and gives null for a null or foreign
  // pointer.
  portnode* nodeOf(const XPort* port) const {
    for (const auto& n : mNodes)
      if (n->port.get() == port) return n.get();
    return nullptr;
  }
  // The names are compared exactly, and the first match in the order of making wins. An empty name
  // finds a port that has not been named yet, which is what findFreePort relies on.
  XPort* findPort(const std::string& name) const {
    for (const auto& n : mNodes)
      if (n->port->name == name) return n->port.get();
    return nullptr;
  }
  XPort* findFreePort() const { return findPort(std::string()); }
  // The port whose read or write timer has that id, and which side.
  XPort* findPort(uint32_t timer, bool& writeSide) const {
    // The argument writeSide is written only on a match. The retry timers 101 and 102 belong to no
    // port, so for them the result is null.
    for (const auto& n : mNodes) {
      if (n->readTimer != timer && n->writeTimer != timer) continue;
      writeSide = n->writeTimer == timer;
      return n->port.get();
    }
    return nullptr;
  }
  // Every reading port stops reading and every writing port writing at its
  // next step.
  void stopAll() {
    for (const auto& n : mNodes) {
      if (n->port->readState == kStateReading) n->port->stopRead = true;
      if (n->port->writeState == kStateWriting) n->port->stopWrite = true;
    }
  }
  // Timers are ended before their ports are closed and freed. Afterwards any plain pointer to a
  // port dangles, mCurrent included, so this belongs in the destructor of the owner.
  void deleteAll(HWNDstruct* window) {
    for (const auto& n : mNodes) {
      WNDkillTimer(window, n->readTimer);
      WNDkillTimer(window, n->writeTimer);
      if (n->port->isOpen()) n->port->closePort();
    }
    mNodes.clear();
  }

 private:
  std::vector<std::unique_ptr<portnode>> mNodes;
};

// The object behind one component window. Assigned properties arrive through attributeSupport and
// setProperty, and an action goes on to executeAction; timer ticks go through timer to
// portIOEventHandler, which steps the port and reports through sendPortEvent. Both routes share
// mCurrent, the stored event and mStatus. Outside design there is at least one port and mCurrent
// points into the list; at design time the list stays empty and mCurrent is null.
class tqfPortObj : public XPortList {
 public:
  explicit tqfPortObj(HWNDstruct* window) : mWindow(window), mDesign(ECOisDesign(window)) {
    if (mDesign) return;
    auto port = std::make_unique<XPort>();
    mCurrent = port.get();
    // The port has to be in the list before initPort runs, since initPort looks up its node to set
    // the two intervals.
    addObject(std::move(port));
    initPort();
  }
  // The base class knows no window, so the timers are ended from here, where mWindow is still at
  // hand.
  ~tqfPortObj() { deleteAll(mWindow); }
  tqfPortObj(const tqfPortObj&) = delete;
  tqfPortObj& operator=(const tqfPortObj&) = delete;

  intptr_t attributeSupport(uint32_t message, EXTCompInfo* eci);
  void executeAction(int32_t code);
  void timer(uint32_t id);
  bool key(uint32_t message, const EXTwndKey* k);
  void paint();

 private:
  void initPort();
  void selectPort(const std::string& name);
  void getProperty(int32_t id, EXTfldval& v) const;
  void setProperty(int32_t id, EXTfldval& v);
  void startSide(bool writeSide);
  void portIOEventHandler(XPort* port, bool writeSide);
  void takeKeyboard();
  void setPortTimer(XPort* port, bool writeSide);
  void killPortTimer(XPort* port, bool writeSide);
  void sendPortEvent(XPort* port, int32_t event);
  void sendPortEvent();

  HWNDstruct* mWindow;
  bool mDesign;
  XPort* mCurrent = nullptr;
  std::string mPortName;
  portsettings mSettings;
  bool mKeepKeyboard = false;
  // Reading the action property gives -1 until a first action is assigned.
  int32_t mLastAction = -1;
  uint32_t mRetryTimer = kRetryTimerA;
  // The event last sent, kept so that timer can send it again after a refusal: the id and port are
  // used to build the parameters anew.
  int32_t mEvent = 0;
  // Three places, for the widest events, block read and read ended.
  EXTfldval mParams[3];
  int16_t mParamCount = 0;
  XPort* mEventPort = nullptr;
  int32_t mStatus = kStatusReady;
  // Has to be set before kEvError is sent, because sendPortEvent takes the reported code from
  // here.
  int32_t mErrorCode = 0;
  // The window the keyboard was taken from, to which key gives it back; null when nothing was
  // taken.
  HWNDstruct* mKeyboardHolder = nullptr;
};

// Overwrites the name and the whole line setup of the current port with the object's copy. It is
// meant for a port just made or just claimed, not for one returned to by name.
void tqfPortObj::initPort() {
  if (mDesign || !mCurrent) return;
  XPort& p = *mCurrent;
  p.name = mPortName;
  p.baud = mSettings.baud;
  p.parity = mSettings.parity;
  p.dataBits = mSettings.dataBits;
  p.stopBits = mSettings.stopBits;
  p.handshake = mSettings.handshake;
  p.timeout = mSettings.timeout;
  p.readBlockSetting = mSettings.readBlock;
  p.writeBlockSetting = mSettings.writeBlock;
  p.readInBlocks = mSettings.readInBlocks;
  p.writeInBlocks = mSettings.writeInBlocks;
  p.dataInEvents = mSettings.dataInEvents;
  // The intervals belong to the node, not the port. A timer already running keeps its old period,
  // as setPortTimer reads them only when a side is started.
  if (portnode* n = nodeOf(mCurrent)) {
    n->readInterval = mSettings.readInterval;
    n->writeInterval = mSettings.writeInterval;
  }
}

// A port named anew: one of that name becomes current with its own
// settings; else an unnamed one, or a new one, takes the name and the
// object's settings.
void tqfPortObj::selectPort(const std::string& name) {
  // Needs a current port, which setProperty has checked. Example: naming the first, unnamed port A
  // keeps that port; naming B then finds neither a B nor an unnamed port, so a second port is made
  // with timers 105 and 106; naming A again returns to the first.
  mPortName = name;
  if (mCurrent->name.empty()) {
    mCurrent->name = name;
    return;
  }
  if (XPort* named = findPort(name)) {
    // The object's copy of the settings is left alone here: it still holds what was last assigned,
    // and a port made later starts from that.
    mCurrent = named;
    return;
  }
  if (XPort* free = findFreePort()) {
    mCurrent = free;
  } else {
    auto port = std::make_unique<XPort>();
    mCurrent = port.get();
    addObject(std::move(port));
  }
  initPort();
}

// Reads the current port when running and the object's copy at design time. A property with
// nothing to give, such as the data, leaves the value as the caller made it.
void tqfPortObj::getProperty(int32_t id, EXTfldval& v) const {
  const bool run = !mDesign && mCurrent;
  const portnode* node = run ? nodeOf(mCurrent) : nullptr;
  // Both arguments are worked out before the lambda runs, so each call must itself test run before
  // touching mCurrent, which is null at design time.
  const auto number = [&](int32_t design, int32_t runtime) { v.setLong(run ? runtime : design); };
  switch (id) {
    case kPropName:
      if (run) v.setChar(str255(mCurrent->name.c_str()));
      return;
    case kPropBaud: return number(mSettings.baud, run ? mCurrent->baud : 0);
    case kPropParity: return number(mSettings.parity, run ? mCurrent->parity : 0);
    case kPropDataBits: return number(mSettings.dataBits, run ? mCurrent->dataBits : 0);
    case kPropStopBits: return number(mSettings.stopBits, run ? mCurrent->stopBits : 0);
    case kPropHandshake: return number(mSettings.handshake, run ? mCurrent->handshake : 0);
    case kPropTimeout: return number(mSettings.timeout, run ? mCurrent->timeout : 0);
    case kPropReadBlock: return number(mSettings.readBlock, run ? mCurrent->readBlockSetting : 0);
    case kPropWriteBlock: return number(mSettings.writeBlock, run ? mCurrent->writeBlockSetting : 0);
    case kPropReadInBlocks: return number(mSettings.readInBlocks, run && mCurrent->readInBlocks);
    case kPropWriteInBlocks: return number(mSettings.writeInBlocks, run && mCurrent->writeInBlocks);
    case kPropDataInEvents: return number(mSettings.dataInEvents, run && mCurrent->dataInEvents);
    case kPropReadInterval:
    case kPropWriteInterval:
      if (!run) {
        v.setLong(id == kPropReadInterval ? mSettings.readInterval : mSettings.writeInterval);
      } else if (node) {
        v.setLong(id == kPropReadInterval ? node->readInterval : node->writeInterval);
      }
      return;
    case kPropAction:
      if (run) v.setLong(mLastAction);
      return;
    case kPropKeepKeyboard: v.setLong(mKeepKeyboard ? 1 : 0); return;
    default: return;
  }
}

// Line settings go to the object's copy and, when running, to the current port too; other ports in
// the list keep theirs. Name, action and data are ignored at design time.
void tqfPortObj::setProperty(int32_t id, EXTfldval& v) {
  const bool run = !mDesign && mCurrent;
  const int32_t n = v.getLong();
  // Only the low byte counts: 1 and 2 mean on, 0 and 256 mean off.
  const bool flag = (n & 0xff) != 0;
  const auto setting = [&](int32_t& object, int32_t& port, int32_t value) {
    object = value;
    if (run) port = value;
  };
  const auto onoff = [&](bool& object, bool& port) {
    object = flag;
    if (run) port = flag;
  };
  portnode* node = run ? nodeOf(mCurrent) : nullptr;
  // At design time there is no port or node to refer to, so the references bind to these two
  // locals instead. Nothing is written through them, because the lambdas assign to the port side
  // only when run is true.
  int32_t unused = 0;
  XPort none;
  XPort& p = run ? *mCurrent : none;
  switch (id) {
    case kPropName: {
      if (!run) return;
      str255 t;
      v.getChar(t);
      // The text is taken by its length, so it need not end in a zero byte.
      selectPort(std::string(reinterpret_cast<const char*>(t.chars()), t.len()));
      return;
    }
    case kPropBaud: return setting(mSettings.baud, p.baud, n);
    case kPropParity: return setting(mSettings.parity, p.parity, n);
    case kPropDataBits: return setting(mSettings.dataBits, p.dataBits, n);
    case kPropStopBits: return setting(mSettings.stopBits, p.stopBits, n);
    case kPropHandshake: return setting(mSettings.handshake, p.handshake, n);
    case kPropTimeout: return setting(mSettings.timeout, p.timeout, n);
    case kPropReadInBlocks: return onoff(mSettings.readInBlocks, p.readInBlocks);
    case kPropWriteInBlocks: return onoff(mSettings.writeInBlocks, p.writeInBlocks);
    case kPropDataInEvents: return onoff(mSettings.dataInEvents, p.dataInEvents);
    case kPropReadInterval:
      // An interval of 0 or -5 is stored as 200. A new period takes effect the next time the side
      // is started.
      return setting(mSettings.readInterval, node ? node->readInterval : unused, n > 0 ? n : kDefaultInterval);
    case kPropWriteInterval:
      return setting(mSettings.writeInterval, node ? node->writeInterval : unused, n > 0 ? n : kDefaultInterval);
    case kPropReadBlock: return setting(mSettings.readBlock, p.readBlockSetting, n > 0 ? n : kDefaultBlock);
    case kPropWriteBlock: return setting(mSettings.writeBlock, p.writeBlockSetting, n > 0 ? n : kDefaultBlock);
    case kPropAction:
      if (!run) return;
      // Recorded before the action is tried, so a code that executeAction ignores, say 99, is
      // still what the property reads back.
      mLastAction = n;
      executeAction(n);
      return;
    case kPropData: {
      if (!run) return;
      int32_t length = 0;
      const uint8_t* bytes = v.getBinaryPtr(length);
      if (bytes) {
        mCurrent->setData(bytes, length);
      } else {
        // A text is written as its bytes.
        str255 t;
        v.getChar(t);
        mCurrent->setData(t.chars(), t.len());
      }
      return;
    }
    case kPropKeepKeyboard: mKeepKeyboard = flag; return;
    default: return;
  }
}

// The can-assign question is answered before the id is looked at, so it is yes for every property.
// A set answers 0 only when the value is missing; an id that setProperty ignores still answers 1.
intptr_t tqfPortObj::attributeSupport(uint32_t message, EXTCompInfo* eci) {
  if (message == kCompCanAssign) return 1;
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (message == kCompGetProperty) {
    EXTfldval v;
    getProperty(id, v);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  EXTfldval v(p->value);
  setProperty(id, v);
  return 1;
}

void tqfPortObj::setPortTimer(XPort* port, bool writeSide) {
  if (portnode* n = nodeOf(port))
    WNDsetTimer(mWindow, writeSide ? n->writeTimer : n->readTimer,
                static_cast<uint32_t>(writeSide ? n->writeInterval : n->readInterval), nullptr);
}
void tqfPortObj::killPortTimer(XPort* port, bool writeSide) {
  if (portnode* n = nodeOf(port)) WNDkillTimer(mWindow, writeSide ? n->writeTimer : n->readTimer);
}

// Starting a side: nothing on a port that is not open (error -1), nor while
// the side runs or holds an error not yet reported; a pending pause keeps
// the data so far.
void tqfPortObj::startSide(bool writeSide) {
  // Works on the current port, which executeAction has checked is not null.
  XPort& p = *mCurrent;
  if (!p.isOpen()) {
    mErrorCode = kErrOpenFailed;
    sendPortEvent(mCurrent, kEvError);
    return;
  }
  // References, so that one body serves both sides and changes made by the port's own methods are
  // seen through them.
  int32_t& state = writeSide ? p.writeState : p.readState;
  bool& pause = writeSide ? p.pauseWrite : p.pauseRead;
  if (state == (writeSide ? kStateWriting : kStateReading) || state == kStateError) return;
  state = kStateStarted;
  if (!pause) {
    if (writeSide) {
      p.resetWriteBuffer();
    } else if (!p.resetReadBuffer()) {
      // The port's read state after the failed reset is sent as the event id; it is put back to
      // idle afterwards so that a later read can start.
      mErrorCode = p.lastError();
      sendPortEvent(mCurrent, p.readState);
      p.readState = kStateIdle;
      return;
    }
  }
  // Cleared only after it has decided whether the buffer is kept, so one pause preserves the data
  // for one restart.
  pause = false;
  // The first step is taken at once instead of after a full interval; the timer is then set only
  // if that step left no error.
  portIOEventHandler(mCurrent, writeSide);
  if (p.lastError() == 0) setPortTimer(mCurrent, writeSide);
}

void tqfPortObj::executeAction(int32_t code) {
  // An action that comes while an event waits to be sent again is dropped, not queued.
  if (mStatus == kStatusRetrying || code < kActPortList || code > kActPauseWrite || !mCurrent) return;
  XPort& p = *mCurrent;
  switch (code) {
    case kActPortList: sendPortEvent(mCurrent, kEvPortList); return;
    case kActOpen:
      p.readState = p.writeState = kStateStarted;
      p.openPort();
      mErrorCode = p.lastError();
      // The event id is whatever read state openPort leaves behind, and the error code is stored
      // first in case that event is the error.
      sendPortEvent(mCurrent, p.readState);
      if (mErrorCode < 0) p.readState = kStateIdle;
      return;
    case kActRead: startSide(false); return;
    case kActWrite: startSide(true); return;
    case kActClose:
      // Both polls end before the port closes, so no tick steps it while it is being shut.
      killPortTimer(mCurrent, false);
      killPortTimer(mCurrent, true);
      p.closePort();
      mErrorCode = p.lastError();
      sendPortEvent(mCurrent, p.readState);
      return;
    case kActStopRead:
      if (p.readState == kStateReading) p.stopRead = true;
      return;
    case kActStopWrite:
      if (p.writeState == kStateWriting) p.stopWrite = true;
      return;
    case kActPauseRead:
      // Set only while reading. On an idle side the flag would linger and make the next start skip
      // the buffer reset and keep old data.
      if (p.readState == kStateReading) p.pauseRead = true;
      return;
    case kActPauseWrite:
      if (p.writeState == kStateWriting) p.pauseWrite = true;
      return;
    default: return;
  }
}

// With keep keyboard on, the component's window takes the keyboard from
// whichever window holds it, so that the stop keys reach it.
void tqfPortObj::takeKeyboard() {
  if (!mKeepKeyboard) return;
  HWNDstruct* holder = WNDgetCapture(kWNDcaptureKeyboard);
  // When no window holds the keyboard, nothing is taken. When this window already has it,
  // returning here keeps mKeyboardHolder from being overwritten with the component's own window on
  // the next poll.
  if (!holder || holder == mWindow) return;
  mKeyboardHolder = holder;
  WNDreleaseCapture(kWNDcaptureKeyboard);
  WNDsetCapture(mWindow, kWNDcaptureKeyboard);
}

// One poll of a side: a step of reading or writing, then the event its
// state asks for.
void tqfPortObj::portIOEventHandler(XPort* port, bool writeSide) {
  takeKeyboard();
  if (!port) return;
  int32_t& state = writeSide ? port->writeState : port->readState;
  // An idle side is not stepped and matches no case below, so a tick that arrives after the side
  // has ended does no reading or writing and sends nothing.
  if (state != kStateIdle && state != kStateClosed) writeSide ? port->writeData() : port->readData();
  const int32_t block = writeSide ? kStateBlockWritten : kStateBlockRead;
  const int32_t ended = writeSide ? kStateWriteEnded : kStateReadEnded;
  if (state == block) {
    // The running state is restored before the event goes out, so a stop or pause asked for while
    // the event is handled finds the side running and is not dropped.
    state = writeSide ? kStateWriting : kStateReading;
    sendPortEvent(port, block);
  } else if (state == ended) {
    // Timer and state are settled before the event is sent: if the side is started again while the
    // event is handled, its new timer is not killed and its new state is not reset.
    killPortTimer(port, writeSide);
    state = kStateIdle;
    sendPortEvent(port, ended);
  } else if (state == kStateClosed) {
    killPortTimer(port, writeSide);
    state = kStateIdle;
  } else if (state == kStateError) {
    killPortTimer(port, writeSide);
    mErrorCode = port->lastError();
    state = kStateIdle;
    sendPortEvent(port, kEvError);
  }
}

// Builds the parameters from the port as it stands now and stores port and event for a possible
// resend. The port may be null only for kEvPortList, which does not read it.
void tqfPortObj::sendPortEvent(XPort* port, int32_t event) {
  mEventPort = port;
  mEvent = event;
  for (EXTfldval& v : mParams) v.setEmpty(kExtTypeNone, 0);
  const auto bytes = [](EXTfldval& v, std::vector<uint8_t>& data) {
    v.setBinary(kExtTypeBinary, data.data(), static_cast<int32_t>(data.size()));
  };
  if (event == kEvPortList) {
    EXTqlist names(kListStandard);
    str255 column("ports");
    names.addCol(kExtTypeCharacter, 0, 255, &column);
    for (const std::string& n : XPort::getPortNames()) {
      EXTfldval cell;
      cell.setChar(str255(n.c_str()));
      names.putColVal(names.insertRow(0, nullptr, 0), 1, cell);
    }
    names.setCurRow(1);
    mParams[0].setList(&names, 0);
    mParamCount = 1;
    sendPortEvent();
    return;
  }
  mParams[0].setChar(str255(port->name.c_str()));
  std::vector<uint8_t> data;
  switch (event) {
    case kEvBlockRead:
    case kEvReadEnded:
      mParamCount = 3;
      // With data in events on, getData supplies the bytes, otherwise getAllData does. When the
      // call yields nothing the second parameter is the number 0 in place of a binary.
      if (port->dataInEvents ? port->getData(event, data) : port->getAllData(event, data))
        bytes(mParams[1], data);
      else
        mParams[1].setLong(0);
      mParams[2].setLong(port->bytesRead());
      break;
    case kEvBlockWritten:
    case kEvWriteEnded:
      mParamCount = 2;
      mParams[1].setLong(port->bytesWritten());
      break;
    case kEvError:
      mParamCount = 2;
      mParams[1].setLong(mErrorCode);
      break;
    default: mParamCount = 1; break;
  }
  if (event == kEvError) {
    // startSide refuses a side that is in the error state, so reporting the error is what frees it
    // to start again. Both sides are cleared, whichever one failed.
    if (port->readState == kStateError) port->readState = kStateIdle;
    if (port->writeState == kStateError) port->writeState = kStateIdle;
  }
  sendPortEvent();
}

// The event now; refused for the moment, it is sent again every 50
// milliseconds, and meanwhile actions and polls wait.
void tqfPortObj::sendPortEvent() {
  // A zero answer counts as a refusal and starts the retry timer.
  if (ECOsendEvent(mWindow, mEvent, mParams, mParamCount, kRunNow)) return;
  mStatus = kStatusRetrying;
  WNDsetTimer(mWindow, mRetryTimer, kRetryMilliseconds, nullptr);
}

void tqfPortObj::timer(uint32_t id) {
  if (mStatus == kStatusRetrying) {
    // Port timers go on ticking during a retry, but their polls are skipped; the next tick after
    // the event is accepted carries on.
    if (id != mRetryTimer) return;
    WNDkillTimer(mWindow, mRetryTimer);
    // The two ids take turns, so a late tick of the timer just killed is not taken for the next
    // retry. With 101 killed, a second refusal sets 102, and a stray 101 is ignored.
    mRetryTimer = mRetryTimer == kRetryTimerA ? kRetryTimerB : kRetryTimerA;
    // Must come before the resend: another refusal sets the status to retrying again, and clearing
    // it afterwards would lose that event.
    mStatus = kStatusReady;
    // The parameters are built afresh, so the byte counts are those at the time of the retry, not
    // of the first attempt.
    sendPortEvent(mEventPort, mEvent);
    return;
  }
  bool writeSide = false;
  XPort* port = findPort(id, writeSide);
  portIOEventHandler(port, writeSide);
}

// End or Escape (a virtual key) while the window holds the keyboard stops
// every port, and gives the keyboard back.
bool tqfPortObj::key(uint32_t message, const EXTwndKey* k) {
  // Answers true only when the key was used to stop the ports; key-up messages and keys that
  // arrive without the keyboard capture are left to others.
  if (message != kMsgKeyDown || !mKeepKeyboard || !k || !WNDhasCapture(mWindow, kWNDcaptureKeyboard)) return false;
  if (!(k->flags & EXTwndKey::kVirtual) || (k->character != kVkEnd && k->character != kVkCancel)) return false;
  stopAll();
  WNDreleaseCapture(kWNDcaptureKeyboard);
  if (mKeyboardHolder) WNDsetCapture(mKeyboardHolder, kWNDcaptureKeyboard);
  mKeyboardHolder = nullptr;
  return true;
}

void tqfPortObj::paint() {
  WNDpaintStruct ps;
  WNDbeginPaint(mWindow, &ps);
  if (ps.dc) {
    GDIsetTextColor(ps.dc, kPaintTextColour);
    // Fills the rectangle of the paint record, not the whole client area. Begin and end stay
    // paired even when no device context is given.
    qrect area{ps.top, ps.left, ps.bottom, ps.right};
    GDIfillRect(ps.dc, &area, GDIgetStockBrush(kStockBrush));
  }
  WNDendPaint(mWindow, &ps);
}

tqfPortObj* objectOf(EXTCompInfo* eci, HWNDstruct* window) {
  return static_cast<tqfPortObj*>(ECOfindObject(eci, window, 0));
}

}  // namespace

// Takes the messages of the library and of each component window. A case that breaks, like an
// unknown message, ends in WNDdefWindowProc; a window message for which no object exists goes that
// way too.
ZEMRA_EXPORT intptr_t PortWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  tqfPortObj* object = window ? objectOf(eci, window) : nullptr;
  switch (message) {
    case kMsgPaint:
      if (!object || ECOisDesign(window)) break;
      object->paint();
      return 1;
    case kMsgKeyDown:
    case kMsgKeyUp:
      if (!object) break;
      // The answer is inverted: 0 tells that the key was used, 1 that it was not.
      return object->key(message, reinterpret_cast<const EXTwndKey*>(lParam)) ? 0 : 1;
    case kMsgTimer:
      if (!object) break;
      object->timer(static_cast<uint32_t>(wParam));
      return 1;
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo:
      return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResControl, kCompFlags) : 0;
    case kCompVersion: return 0;
    case kCompProperties:
      return lowByte(ECOreturnProperties(gInstLib, eci, kPortProperties,
                                         sizeof kPortProperties / sizeof kPortProperties[0]));
    case kCompEvents:
      return lowByte(ECOreturnMethodEvents(gInstLib, eci, kPortEvents, sizeof kPortEvents / sizeof kPortEvents[0]));
    case kCompConstants: return lowByte(ECOreturnConstants(gInstLib, eci, kResFirstConstant, kResLastConstant));
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: return object ? object->attributeSupport(message, eci) : 0;
    case kCompLoadFlags: return kLoadAnswer;
    case kCompIcon: return lowByte(ECOreturnIcon(gInstLib, eci, 1));
    case kCompConstruct: {
      // A repeated construct keeps the object already there, with its ports and timers, rather
      // than putting a second one in its place.
      if (object) return 1;
      auto* made = new (std::nothrow) tqfPortObj(window);
      if (!made) return 0;
      // From here the object is held under its window until kCompDestruct removes and deletes it.
      ECOinsertObject(eci, window, made, 0);
      return 1;
    }
    case kCompDestruct:
      // If nothing is removed and the pointer is null, the delete does nothing. Otherwise the
      // destructor ends the port timers and closes the open ports.
      delete static_cast<tqfPortObj*>(ECOremoveObject(eci, window, 0));
      return 1;
    case kCompCustomTab: ECOsetCustomTabName(gInstLib, eci, kResCustomTab); return 1;
    case kCompStoreGroup: ECOsetCustomTabName(gInstLib, eci, kResStoreGroup); return 1;
    case kCompCanRun: return 1;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
