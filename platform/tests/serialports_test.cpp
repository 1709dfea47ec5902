// The port layer's listing of serial ports: display names numbered from
// the number given, device paths, the end of the listing, and the machine's
// own listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/qfile.h"
#include "platform/serialports.h"

namespace {

std::vector<xSerialPort> twoports() { return {{"ttyACM0", "/dev/ttyACM0"}, {"ttyUSB1", "/dev/ttyUSB1"}}; }

TEST(SerialPorts, ListingNumbersThePortsAndEnds) {
  setserialportlister(twoports);
  ASSERT_EQ(qfile::findFirstPort(), 0);
  int32_t number = 3;
  std::string name, path;
  ASSERT_EQ(qfile::findNextPort(name, number, &path), 0);
  EXPECT_EQ(name, "3 (ttyACM0)");
  EXPECT_EQ(path, "/dev/ttyACM0");
  ASSERT_EQ(qfile::findNextPort(name, number, nullptr), 0);
  EXPECT_EQ(name, "4 (ttyUSB1)");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(qfile::findNextPort(name, number, &path), 1201);
  EXPECT_EQ(name, "");
  // The end ended the listing: nothing more without a new start.
  EXPECT_EQ(qfile::findNextPort(name, number, &path), 1201);
  // A listing ended early starts again from the first port.
  ASSERT_EQ(qfile::findFirstPort(), 0);
  qfile::endFindPort();
  EXPECT_EQ(qfile::findNextPort(name, number, &path), 1201);
  int32_t kind = 7;
  EXPECT_EQ(qfile::isStandardPort(kind), 1201);
  EXPECT_EQ(kind, 0);
  setserialportlister(nullptr);
}

// The serial layer's own walk: a name and a device path a port, cut to
// the buffers, -50 without a path buffer, -903 past the last.
TEST(SerialPorts, TheSerialLayerWalksThePortsIntoBuffers) {
  setserialportlister(twoports);
  ASSERT_EQ(XFindFirstPort(), 0);
  char name[8], path[255];
  EXPECT_EQ(XFindNextPort(name, nullptr, sizeof name, 0), -50);
  ASSERT_EQ(XFindNextPort(name, path, 5, sizeof path), 0);
  EXPECT_STREQ(name, "ttyA") << "cut to its buffer";
  EXPECT_STREQ(path, "/dev/ttyACM0");
  ASSERT_EQ(XFindNextPort(name, path, sizeof name, sizeof path), 0);
  EXPECT_STREQ(name, "ttyUSB1");
  EXPECT_EQ(XFindNextPort(name, path, sizeof name, sizeof path), -903);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(path, "");
  XEndFindPort();
  EXPECT_EQ(XFindNextPort(name, path, sizeof name, sizeof path), -903);
  setserialportlister(nullptr);
}

// The machine's ports: devices with hardware behind them, in name order,
// under /dev.
TEST(SerialPorts, TheMachinesPortsAreTerminalsWithADevice) {
  const std::vector<xSerialPort> ports = XListSerialPorts();
  for (size_t i = 0; i < ports.size(); i++) {
    EXPECT_EQ(ports[i].path, "/dev/" + ports[i].name);
    EXPECT_TRUE(std::filesystem::exists("/sys/class/tty/" + ports[i].name + "/device")) << ports[i].name;
    if (i > 0) {
      EXPECT_LT(ports[i - 1].name, ports[i].name);
    }
  }
  // Consoles and pseudo-terminals are never listed.
  for (const xSerialPort& p : ports) {
    EXPECT_NE(p.name, "tty");
    EXPECT_NE(p.name, "console");
    EXPECT_NE(p.name.rfind("pty", 0), 0u);
  }
}

}  // namespace
