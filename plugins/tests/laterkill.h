#pragma once
// Ending a server connection from a second connection while the test's own
// thread waits in a statement: the server's own client, run from a thread
// of the test after a short delay, ends every other connection whose
// running statement holds a marker text.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace laterkill {

// The delay before the connection is first sought (the statement is
// running by then), the wait between tries and their number (some seconds
// in all), and how long the statement itself would run.
inline constexpr std::chrono::milliseconds kDelay{1000};
inline constexpr std::chrono::milliseconds kRetry{250};
inline constexpr int kAttempts = 40;
inline constexpr int kSleepSeconds = 60;

inline std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The shell command that ends the PostgreSQL connections running marker;
// it succeeds when it ended one.
inline std::string pgcommand(const std::string& marker) {
  return "test \"$(PGPASSWORD='" + env("ZEMRA_PG_PASSWORD") + "' psql -q -X -At -h " + env("ZEMRA_PG_HOST") +
         " -p " + env("ZEMRA_PG_PORT") + " -U " + env("ZEMRA_PG_USER") + " -d " + env("ZEMRA_PG_DATABASE") +
         " -c \"SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
         "query LIKE '%" + marker + "%'\" 2>/dev/null)\" -gt 0";
}

// The shell command that ends the MariaDB connections running marker; it
// succeeds when it ended one.
inline std::string mariadbcommand(const std::string& marker) {
  const std::string client = "mariadb --no-defaults -N -B --socket='" + env("ZEMRA_MARIADB_SOCKET") + "' -u '" +
                             env("ZEMRA_MARIADB_USER") + "' -p'" + env("ZEMRA_MARIADB_PASSWORD") + "'";
  return "ids=$(" + client +
         " -e \"SELECT id FROM information_schema.processlist WHERE id <> CONNECTION_ID() AND info LIKE '%" + marker +
         "%'\" 2>/dev/null); test -n \"$ids\" && for id in $ids; do " + client + " -e \"KILL $id\"; done";
}

// Runs command on a thread of its own, after delay and again every
// retry until it succeeds (the statement may not have started yet), at most
// attempts times; the object waits for the thread to end.
class after {
 public:
  explicit after(std::string command, std::chrono::milliseconds delay = kDelay)
      : thread_([command = std::move(command), delay] {
          std::this_thread::sleep_for(delay);
          for (int i = 0; i < kAttempts && std::system(command.c_str()) != 0; ++i)
            std::this_thread::sleep_for(kRetry);
        }) {}
  ~after() { thread_.join(); }
  after(const after&) = delete;
  after& operator=(const after&) = delete;

 private:
  std::thread thread_;
};

// What run gives while command ends its connection; the run must end
// before the statement would have (it was ended, not waited for).
template <class Run>
auto whileending(std::string command, Run run) {
  const auto start = std::chrono::steady_clock::now();
  decltype(run()) out;
  {
    after ender(std::move(command));
    out = run();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kSleepSeconds))
      << "the statement ran to its end";
  return out;
}

}  // namespace laterkill
