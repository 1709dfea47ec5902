// The serial port component as the web client drives it, over
// pseudo-terminals: ports named, opened, written and read through the
// object's properties, with the events their timers' polls send; errors as
// event 8; several ports of one object each with its own settings; an
// event the client cannot take sent again; the stop keys.

#include <unistd.h>

#include <cairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "plugins/tests/ptypair.h"
#include "sdk/extcomp.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"

namespace {

enum : int16_t {
  kPropName = 1, kPropBaud = 2, kPropTimeout = 7, kPropReadInterval = 8, kPropWriteInterval = 9,
  kPropReadBlock = 10, kPropWriteBlock = 11, kPropReadInBlocks = 12, kPropAction = 14, kPropData = 15,
  kPropDataInEvents = 17, kPropKeepKeyboard = 18,
};
enum : int32_t { kActOpen = 2, kActRead = 3, kActWrite = 4, kActClose = 5, kActStopRead = 6, kActPauseRead = 8 };
enum : int32_t {
  kEvBlockRead = 2, kEvReadEnded = 3, kEvWriteEnded = 5, kEvOpened = 6, kEvClosed = 7, kEvError = 8,
};
constexpr uint32_t kMsgTimer = 275;
constexpr uint32_t kFirstReadTimer = 103, kFirstWriteTimer = 104, kRetryTimerA = 101, kRetryTimerB = 102;
constexpr uint8_t kVkEscape = 32;
constexpr uint16_t kVirtual = 0x2000;

// One event the component sent: its number and its parameters' values.
struct sentevent {
  int32_t id = 0;
  std::vector<fldval> params;
};
std::vector<sentevent> gEvents;
bool gRefuse = false;

fldval copyOf(fldval* v) {
  fldval out = *v;
  out.makemine1();
  return out;
}
uint8_t recordEvent(HWNDstruct*, EXTCompInfo* eci, int32_t id, uint8_t) {
  if (gRefuse) return 0;
  sentevent e;
  e.id = id;
  for (tag_EXTParamInfo* p = eci ? eci->parms : nullptr; p; p = p->next)
    if (p->value && p->number > 0) e.params.push_back(copyOf(p->value));
  gEvents.push_back(std::move(e));
  return 1;
}

std::string bytesOf(fldval v) {
  uchar buffer[4096];
  int32_t n = 0;
  v.getbinary(sizeof buffer, buffer, n);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// The far end of a port's line: what the port wrote, and bytes for it to
// read.
class pty : public plugintest::ptypair {
 public:
  std::string readAll() {
    const std::vector<uint8_t> bytes = drain();
    return std::string(bytes.begin(), bytes.end());
  }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

class TwexSerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    tTWEXextLibManager::setFolder(ZEMRA_WEB_COMPONENTS);
    obj.form = &form;
    obj.width = 40;
    obj.height = 20;
    ext = std::make_unique<tTWEXextObj>(&obj, "serialport", "SerialPort");
    ASSERT_TRUE(ext->loaded());
    // The events reach the test in place of a client instance's methods.
    EXTCompInfo info(nullptr, nullptr, nullptr, ext->controlId());
    tTWEXextObj::fillCallBlock(info, nullptr, ext.get(), ext->controlId());
    slot = const_cast<void**>(info.eco) + kEcoCompEvent;
    saved = *slot;
    *slot = reinterpret_cast<void*>(&recordEvent);
    gEvents.clear();
    gRefuse = false;
    ext->construct();
  }
  void TearDown() override {
    ext.reset();
    *slot = saved;
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  void set(int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(ext->setProperty(id, v)) << id;
  }
  void setText(int16_t id, const std::string& text) {
    fldval v;
    v.setchar(str255(text.c_str(), kCsetNative), 0);
    EXPECT_TRUE(ext->setProperty(id, v)) << id;
  }
  void setBytes(const std::string& bytes) {
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    EXPECT_TRUE(ext->setProperty(kPropData, v));
  }
  fldval get(int16_t id) {
    fldval v;
    ext->getProperty(id, v);
    return v;
  }
  // A timer's message, as the window layer sends it.
  void tick(uint32_t timer, int times = 1) {
    for (int k = 0; k < times; ++k) ext->call(kMsgTimer, timer, 0, nullptr, false);
  }
  std::vector<int32_t> ids() const {
    std::vector<int32_t> out;
    for (const sentevent& e : gEvents) out.push_back(e.id);
    return out;
  }
  sentevent& last() const { return gEvents.back(); }

  tTWEXform form{nullptr, 1};
  tTWEXobj obj;
  std::unique_ptr<tTWEXextObj> ext;
  void** slot = nullptr;
  void* saved = nullptr;
};

// The library describes one control, the port, with its 17 properties and
// its 8 events by their names and parameters.
TEST_F(TwexSerialPort, TheLibraryDescribesThePortControl) {
  const tTWEXextLib* lib = ext->library();
  ASSERT_EQ(lib->controls().size(), 1u);
  const auto& port = lib->controls()[0];
  EXPECT_EQ(port.id, 2000);
  EXPECT_EQ(port.name, "SerialPort");
  EXPECT_EQ(lib->findPropertyOrMethod(2000, "$portname", false), kPropName);
  EXPECT_EQ(lib->findPropertyOrMethod(2000, "$keepkeyboard", false), kPropKeepKeyboard);
  std::string name, param;
  EXPECT_TRUE(lib->getEventName(2000, kEvReadEnded, name));
  EXPECT_EQ(name, "evReadended");
  EXPECT_TRUE(lib->getParameterName(2000, kEvError, 2, param));
  EXPECT_EQ(param, "errorcode");
  EXPECT_FALSE(lib->getEventName(2000, 9, name)) << "eight events";
}

// At run time the object's window is an empty rectangle filled in the
// text colour it sets, system colour 45: every pixel that colour.
TEST_F(TwexSerialPort, TheWindowPaintsAnEmptyFilledRectangle) {
  constexpr uint32_t kSystemColour = 45, kGreen = 0x33AA33;  // the same in either byte order
  const uint32_t was = GDIgetSysColor(kSystemColour);
  GDIsetSysColor(kSystemColour, kGreen);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
  cairo_t* cr = cairo_create(s);
  ext->paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  GDIsetSysColor(kSystemColour, was);
  int others = 0;
  for (int y = 0; y < obj.height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < obj.width; ++x) others += (row[x] & 0xFFFFFF) != kGreen;
  }
  EXPECT_EQ(others, 0);
  cairo_surface_destroy(s);
}

// A port opened by its path, written and read: the write's end with the
// bytes written, the data read reported when reading is stopped, then
// the close; every event names the port.
TEST_F(TwexSerialPort, APortOpensWritesReadsAndCloses) {
  pty line;
  ASSERT_FALSE(line.path.empty());
  setText(kPropName, line.path);
  set(kPropAction, kActOpen);
  ASSERT_EQ(ids(), std::vector<int32_t>{kEvOpened});
  EXPECT_EQ(bytesOf(last().params[0]), line.path);

  setBytes("hello, port");
  set(kPropWriteBlock, 4);
  set(kPropAction, kActWrite);
  tick(kFirstWriteTimer, 5);
  ASSERT_EQ(ids().back(), kEvWriteEnded);
  EXPECT_EQ(last().params.size(), 2u);
  EXPECT_EQ(last().params[1].getlong(), 11);
  EXPECT_EQ(line.readAll(), "hello, port");

  set(kPropAction, kActRead);
  line.write("abc");
  tick(kFirstReadTimer, 2);
  line.write("de");
  tick(kFirstReadTimer, 2);
  EXPECT_EQ(ids().back(), kEvWriteEnded) << "reading reports nothing until it ends";
  set(kPropAction, kActStopRead);
  tick(kFirstReadTimer);
  ASSERT_EQ(ids().back(), kEvReadEnded);
  ASSERT_EQ(last().params.size(), 3u);
  EXPECT_EQ(bytesOf(last().params[1]), "abcde");
  EXPECT_EQ(last().params[2].getlong(), 5);

  set(kPropAction, kActClose);
  EXPECT_EQ(ids().back(), kEvClosed);
  EXPECT_EQ(get(kPropAction).getlong(), kActClose) << "the last action reads back";
}

// Errors come as event 8 with the port's name and the code: reading or
// writing a port not open (-1), closing one never opened (-2), a device
// that cannot open (-1), writing with no data (-7). A side started again
// after its error works.
TEST_F(TwexSerialPort, ErrorsAreEventEightWithTheirCode) {
  struct errorcase {
    const char* what;
    int32_t action;
    int32_t code;
  };
  setText(kPropName, "/nonexistent/ttyNone");
  const errorcase unopened[] = {{"read", kActRead, -1}, {"write", kActWrite, -1}, {"close", kActClose, -2},
                                {"open", kActOpen, -1}};
  for (const errorcase& c : unopened) {
    gEvents.clear();
    set(kPropAction, c.action);
    ASSERT_EQ(ids(), std::vector<int32_t>{kEvError}) << c.what;
    EXPECT_EQ(bytesOf(last().params[0]), "/nonexistent/ttyNone") << c.what;
    EXPECT_EQ(last().params[1].getlong(), c.code) << c.what;
  }
  pty line;
  setText(kPropName, line.path);
  set(kPropAction, kActOpen);
  gEvents.clear();
  set(kPropAction, kActWrite);
  ASSERT_EQ(ids(), std::vector<int32_t>{kEvError}) << "no data to write";
  EXPECT_EQ(last().params[1].getlong(), -7);
  setBytes("ok");
  set(kPropAction, kActWrite);
  tick(kFirstWriteTimer + 2, 3);
  EXPECT_EQ(ids().back(), kEvWriteEnded) << "started again after its error";
}

// Intervals of 0 or less are 200 milliseconds, block sizes 512 bytes;
// naming a port of the list makes it current with its own settings, a new
// name a new port with the object's.
TEST_F(TwexSerialPort, EachPortKeepsItsOwnSettings) {
  set(kPropReadInterval, 0);
  set(kPropWriteInterval, -5);
  set(kPropReadBlock, 0);
  set(kPropWriteBlock, -1);
  EXPECT_EQ(get(kPropReadInterval).getlong(), 200);
  EXPECT_EQ(get(kPropWriteInterval).getlong(), 200);
  EXPECT_EQ(get(kPropReadBlock).getlong(), 512);
  EXPECT_EQ(get(kPropWriteBlock).getlong(), 512);
  setText(kPropName, "first");
  set(kPropBaud, 19200);
  set(kPropTimeout, 3);
  setText(kPropName, "second");
  EXPECT_EQ(bytesOf(get(kPropName)), "second");
  EXPECT_EQ(get(kPropBaud).getlong(), 19200) << "a new port takes the object's settings";
  set(kPropBaud, 4800);
  set(kPropTimeout, 0);
  setText(kPropName, "first");
  EXPECT_EQ(get(kPropBaud).getlong(), 19200);
  EXPECT_EQ(get(kPropTimeout).getlong(), 3);
  setText(kPropName, "second");
  EXPECT_EQ(get(kPropBaud).getlong(), 4800);
}

// Read in blocks with data in events off: each block's event carries the
// integer 0, the end all bytes read. A pause and a new start go on into
// the same data.
TEST_F(TwexSerialPort, BlocksAndAPauseKeepTheDataRead) {
  pty line;
  setText(kPropName, line.path);
  set(kPropReadBlock, 2);
  set(kPropReadInBlocks, 1);
  set(kPropDataInEvents, 0);
  set(kPropAction, kActOpen);
  set(kPropAction, kActRead);
  line.write("wxyz");
  tick(kFirstReadTimer, 3);
  ASSERT_EQ(ids(), (std::vector<int32_t>{kEvOpened, kEvBlockRead, kEvBlockRead}));
  EXPECT_EQ(last().params[1].gettype(), kInteger);
  EXPECT_EQ(last().params[1].getlong(), 0);
  set(kPropAction, kActPauseRead);
  tick(kFirstReadTimer);
  line.write("12");
  set(kPropAction, kActRead);
  tick(kFirstReadTimer, 2);
  set(kPropAction, kActStopRead);
  tick(kFirstReadTimer);
  ASSERT_EQ(ids().back(), kEvReadEnded);
  EXPECT_EQ(bytesOf(last().params[1]), "wxyz12");
  EXPECT_EQ(last().params[2].getlong(), 6);
}

// An event the client cannot take now waits: actions assigned meanwhile
// are kept as the last action but not run, and the retry timer (101, then
// 102) sends it again.
TEST_F(TwexSerialPort, ARefusedEventIsSentAgainOnTheRetryTimer) {
  pty line;
  setText(kPropName, line.path);
  gRefuse = true;
  set(kPropAction, kActOpen);
  EXPECT_TRUE(gEvents.empty());
  set(kPropAction, kActClose);
  EXPECT_EQ(get(kPropAction).getlong(), kActClose);
  gRefuse = false;
  tick(kFirstReadTimer);
  EXPECT_TRUE(gEvents.empty()) << "polls wait for the event";
  tick(kRetryTimerA);
  ASSERT_EQ(ids(), std::vector<int32_t>{kEvOpened}) << "the close did not run";
  gRefuse = true;
  set(kPropAction, kActClose);
  gRefuse = false;
  tick(kRetryTimerA);
  EXPECT_EQ(ids().size(), 1u) << "the retry timer is 102 now";
  tick(kRetryTimerB);
  EXPECT_EQ(ids().back(), kEvClosed);
}

// With keep keyboard on and the keyboard the object's, Escape stops
// reading (the next poll sends the end) and lets the keyboard go; other
// keys, or Escape without the keyboard, are not the object's.
TEST_F(TwexSerialPort, EscapeStopsEveryPortWhileTheObjectKeepsTheKeyboard) {
  pty line;
  setText(kPropName, line.path);
  set(kPropKeepKeyboard, 1);
  set(kPropAction, kActOpen);
  set(kPropAction, kActRead);
  line.write("q");
  tick(kFirstReadTimer);
  // A key the object takes answers 0.
  EXPECT_TRUE(ext->key(kVkEscape, kVirtual)) << "without the keyboard the key is not the object's";
  WNDsetCapture(ext->window(), kCaptureKey);
  EXPECT_TRUE(ext->key(kVkEscape + 1, kVirtual));
  EXPECT_FALSE(ext->key(kVkEscape, kVirtual)) << "the stop key is taken";
  EXPECT_FALSE(WNDhasCapture(ext->window(), kCaptureKey)) << "and the keyboard let go";
  tick(kFirstReadTimer);
  ASSERT_EQ(ids().back(), kEvReadEnded);
  EXPECT_EQ(bytesOf(last().params[1]), "q");
}

}  // namespace
