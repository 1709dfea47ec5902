#pragma once
// A pseudo-terminal pair for the serial port tests: the far end (master)
// raw and non-blocking, the near end's path for the port to open, and the
// bytes the port sent, gathered until the line stays quiet.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

class ptypair {
 public:
  ptypair() {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // The far end raw too, so that bytes pass unchanged.
    termios t{};
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
  }
  ~ptypair() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  ptypair(const ptypair&) = delete;
  ptypair& operator=(const ptypair&) = delete;
  std::vector<uint8_t> drain() {
    std::vector<uint8_t> out;
    uint8_t buffer[4096];
    for (int idle = 0; idle < 20;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        out.insert(out.end(), buffer, buffer + n);
        idle = 0;
      } else {
        ++idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return out;
  }
  int master = -1, slave = -1;
  std::string path;
};

}  // namespace plugintest
