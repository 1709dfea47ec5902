#pragma once
// The tasks that offer preferences: a task whose class has a preferences
// method ($prefs) is told to the application shell when it is made and
// again when it goes, so that the shell's preferences command can reach
// it. The shell installs the service at start-up; the built-in one keeps
// no list.

#include "platform/types.h"

class appinst;

class taskprefsservice {
 public:
  virtual ~taskprefsservice() = default;
  // A task that offers preferences was made; a task goes (whether it
  // offered them or not).
  virtual void added(appinst* task);
  virtual void removed(appinst* task);
};

// Installs the service (null: the built-in one); answers the previous one.
taskprefsservice* settaskprefsservice(taskprefsservice* service);

// The preferences method's attribute number.
inline constexpr short kMsgPrefs = 74;

// Called when a task instance is made and when it goes.
void taskmade(appinst* task);
void taskgone(appinst* task);
