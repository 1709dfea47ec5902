// An output device's item from method text, over a device table of the
// test's own put in the print engine's place: its information read and
// its settable parts written back, and the methods that open, close, send
// to and flush it answered by what the device allows.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "engine/notation/devicesvc.h"

namespace {

using roottest::vars;

// Device 5, a text device that can be opened; the calls made of it.
class fakedevices : public printdeviceservice {
 public:
  // The device's live state: opening, closing and assigning change it, and later questions in the
  // same test are answered from it.
  PRIdeviceInfoStruct info;
  std::string calls;
  fakedevices() {
    info.mDevice = 5;
    // kOpen is left out, so the device starts closed: $isopen answers no and $close.$cando 0 until
    // $open() runs.
    info.mFlags = PRIdeviceInfoStruct::kCanOpen | PRIdeviceInfoStruct::kAcceptsText | PRIdeviceInfoStruct::kCharDevice;
    info.mName = str255("Console", kCsetNative);
  }
  int16_t getdeviceinfo(int32_t n, PRIdeviceInfoStruct& out) override {
    if (n != 5) return kErrNoDevice;
    out = info;
    return 0;
  }
  int16_t getdevicename(int32_t n, strxxx& name) override {
    if (n != 5) return kErrNoDevice;
    // The name here is fixed, so a title assigned through setdeviceinfo does not change it.
    name = str255("Console", kCsetNative);
    return 0;
  }
  int16_t setdeviceinfo(int32_t n, const PRIdeviceInfoStruct& in) override {
    if (n != 5) return kErrNoDevice;
    // Only these three parts are taken over; mFlags is left alone, so an assignment cannot open
    // the device or change what it accepts.
    info.mFlags2 = in.mFlags2;
    info.mValue1 = in.mValue1;
    info.mName = in.mName;
    return 0;
  }
  int16_t opendevice(int32_t) override {
    info.mFlags |= PRIdeviceInfoStruct::kOpen;
    calls += "open/";
    return 0;
  }
  int16_t closedevice(int32_t) override {
    info.mFlags &= static_cast<uchar>(~PRIdeviceInfoStruct::kOpen);
    calls += "close/";
    return 0;
  }
  int16_t sendtext(int32_t, const uchar* text, int32_t length, bool flag1, bool flag2) override {
    // Exactly length bytes are logged, then + or - for each flag: 'hello' sent with kTrue alone
    // gives "text:hello+-/".
    calls += "text:" + std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) +
             (flag1 ? "+" : "-") + (flag2 ? "+" : "-") + "/";
    return 0;
  }
  int16_t flushdevice(int32_t) override {
    calls += "flush/";
    return 0;
  }
};

class DeviceItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setprintdeviceservice(&devices);
  }
  void TearDown() override {
    // The earlier service goes back first, since devices is a member of this fixture and the
    // engine must not keep a pointer to it.
    setprintdeviceservice(before);
    rootfx::TearDown();
  }
  fakedevices devices;
  printdeviceservice* before = nullptr;
};

struct askcase {
  std::string calc;
  std::string expect;
};

TEST_F(DeviceItems, ADeviceAnswersAndChangesItsInformation) {
  const std::string d = "$root.$devices.$findident(5)";
  // The order of the cases matters, as each one sees the state left by those before it:
  // $close.$cando is 0 before $open() and 1 after. The long title reads back as its first 31
  // characters, ending in "mor".
  const std::vector<askcase> cases = {
      {d + ".$name", "Console"},
      {d + ".$chardevice", "yes"},
      {d + ".$isopen", "no"},
      {d + ".$isopen.$canassign", "0"},
      {d + ".$paged", "no"},
      {d + ".$title", "Console"},
      {d + ".$title.$assign('A very long device title of more than 31')", "1"},
      {d + ".$title", "A very long device title of mor"},
      {d + ".$paneicon.$assign(42)", "1"},
      {d + ".$paneicon", "42"},
      {d + ".$visible.$assign(kTrue)", "1"},
      {d + ".$visible", "yes"},
      {d + ".$open.$cando", "1"},
      {d + ".$close.$cando", "0"},
      {d + ".$sendtext.$cando", "1"},
      {d + ".$senddata.$cando", "0"},
      {d + ".$open()", "1"},
      {d + ".$isopen", "yes"},
      {d + ".$close.$cando", "1"},
      {d + ".$sendtext('hello',kTrue)", "1"},
      {d + ".$flush()", "1"},
      {d + ".$close()", "1"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  // Only the four method calls leave a trace, in order; the $cando questions must not reach the
  // device, or extra entries would show here.
  EXPECT_EQ(devices.calls, "open/text:hello+-/flush/close/");
}

}  // namespace
