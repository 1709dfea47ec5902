#pragma once
// What the development environment's SQL browser is told of SQL channels
// and sessions: named events queued as they happen and delivered between
// commands, by calling the browser task's methods by name with the
// events' texts. The browser task belongs to the layers above; they
// answer through a service installed when the program is loaded.

#include <string>
#include <vector>

class SQLChannel;
class SQLGroup;

class sqlbrowserservice {
 public:
  virtual ~sqlbrowserservice() = default;
  // Whether an SQL browser task runs.
  virtual bool running() = 0;
  // Whether the browser task is the running thread's current task.
  virtual bool iscurrenttask() = 0;
  // Whether the application is in design mode.
  virtual bool designmode() = 0;
  // Calls the browser task's method of a name with text parameters; false
  // when it has none or it failed.
  virtual bool call(const std::string& method, const std::vector<std::string>& parameters) = 0;
};
// Installs the service (null: no browser ever runs).
sqlbrowserservice* setsqlbrowserservice(sqlbrowserservice* service);

namespace sqlbrowser {
// The event names.
inline constexpr const char* kCreated = "$i_created_session_or_cursor";
inline constexpr const char* kDeleted = "$i_deleted_session_or_cursor";
inline constexpr const char* kLoggedOn = "$i_logged_on";
inline constexpr const char* kLoggedOff = "$i_logged_off";
inline constexpr const char* kNvLoggedOn = "$i_nv_logged_on";
inline constexpr const char* kNvLoggedOff = "$i_nv_logged_off";

// The session name of a channel: the oldest channel of its group.
std::string sessionname(const SQLChannel* chan);
// The queuing and the delivery are SQLChannel's (informBrowser ...,
// sendBrowserMessages) and SQLGroup's (informBrowserGroupLoggedOnOrOff).

// The queued events (event name, then its texts), for the shut-down and tests.
std::vector<std::vector<std::string>> queued();
void release();
}  // namespace sqlbrowser
