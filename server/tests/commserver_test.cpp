// The port text of the web server's preferences: the port, and the address
// the listener binds to (the loopback address unless the text names one).

#include <gtest/gtest.h>

#include <string>

#include "core/util/config.h"

namespace {

TEST(CommServer, PortTextGivesTheAddressAndPort) {
  struct row {
    const char* text;
    bool ok;
    const char* address;
    int port;
  };
  const row rows[] = {
      {"8080", true, "127.0.0.1", 8080},   {"65535", true, "127.0.0.1", 65535},
      {"0.0.0.0:80", true, "0.0.0.0", 80}, {"10.1.2.3:1", true, "10.1.2.3", 1},
      {"", false, "", 0},                  {"0", false, "", 0},
      {"65536", false, "", 0},             {"123456", false, "", 0},
      {":80", false, "", 0},               {"web", false, "", 0},
      {"8080 ", false, "", 0},             {"1.2.3.4:", false, "", 0},
      {"-1", false, "", 0},                {"+80", false, "", 0},
  };
  for (const row& r : rows) {
    std::string address;
    int port = -1;
    EXPECT_EQ(CFGreadPortText(r.text, address, port), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(address, r.address) << r.text;
      EXPECT_EQ(port, r.port) << r.text;
    }
  }
}

}  // namespace
