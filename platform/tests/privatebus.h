#pragma once
// A session bus of a test's own: a dbus-daemon started on a socket in a
// temporary folder as a child of the test, named to the test process by
// DBUS_SESSION_BUS_ADDRESS while it runs, and stopped by its process id.
// Its policy lets every user connect, so that the program's own check of
// its callers is what refuses another user. No test reaches the user's
// bus.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    // The daemon is the test's own child: it tells its address on a pipe
    // (as descriptor 3) and is waited for when it is stopped.
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const std::string configarg = "--config-file=" + config;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configarg.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--nosyslog"),
                    const_cast<char*>("--print-address=3"), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string address;
    if (spawned == 0) {
      char c = 0;
      while (::read(fds[0], &c, 1) == 1 && c != '\n') address += c;
    }
    ::close(fds[0]);
    if (spawned != 0) return;
    mPid = pid;
    if (address.empty()) return;
    mAddress = address;
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    mBefore = before ? before : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", mAddress.c_str(), 1);
  }
  ~privatebus() {
    if (mPid > 0) {
      ::kill(mPid, SIGTERM);
      ::waitpid(mPid, nullptr, 0);
    }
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
