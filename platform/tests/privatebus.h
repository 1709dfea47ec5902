#pragma once
// A session bus of a test's own: a dbus-daemon started on a socket in a
// temporary folder, named to the test process by DBUS_SESSION_BUS_ADDRESS
// while it runs, and stopped by its process id. Its policy lets every user
// connect, so that the program's own check of its callers is what refuses
// another user. No test reaches the user's bus.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tests/tempdir.h"

class privatebus {
 public:
  // Starts the daemon; address() is empty when it could not be started.
  privatebus() {
    mDir = maketempdir("zemra-bus-");
    if (mDir.empty()) return;
    ::chmod(mDir.c_str(), 0755);
    const std::string config = mDir + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << mDir
                          << "/socket</listen><auth>EXTERNAL</auth>"
                             "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::string cmd = "dbus-daemon --config-file=" + config + " --fork --nosyslog --print-address=1 --print-pid=1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return;
    char line[1024];
    std::string address, pid;
    if (std::fgets(line, sizeof line, p)) address = line;
    if (std::fgets(line, sizeof line, p)) pid = line;
    ::pclose(p);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    mPid = std::atoi(pid.c_str());
    if (mPid <= 0 || address.empty()) return;
    mAddress = address;
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    mBefore = before ? before : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", mAddress.c_str(), 1);
  }
  ~privatebus() {
    if (mPid > 0) ::kill(mPid, SIGTERM);
    if (!mAddress.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", mBefore.c_str(), 1);
    std::error_code ec;
    if (!mDir.empty()) std::filesystem::remove_all(mDir, ec);
  }
  privatebus(const privatebus&) = delete;
  privatebus& operator=(const privatebus&) = delete;

  const std::string& address() const { return mAddress; }
  const std::string& folder() const { return mDir; }

 private:
  std::string mDir;
  std::string mAddress;
  std::string mBefore;
  pid_t mPid = 0;
};

// Runs a command (through the shell, with its text as the test made it)
// and answers what it wrote to its standard output and error.
inline std::string runcommand(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int s = ::pclose(p);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}
