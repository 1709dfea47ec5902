#pragma once
// What draws the windows of the export and import commands: each open
// window's state (the export or import window, the import format window,
// the class list window) is shown by a form of numbered fields that the
// development environment makes through the service it installs when the
// program is loaded. Without it (built in) the windows are their state
// alone and nothing is drawn.

#include "platform/screen.h"

class classlistwindow;
class expwindow;
class impformatwindow;

// A drawn window over one window's state. The state's owner (the commands
// of expdialogs.h) tells it when the state changed and when the state goes;
// the form never deletes the state, and asks the owner to close it when
// the user closes the window.
class expform {
 public:
  virtual ~expform() = default;
  // The window's outer rectangle (global coordinates), and moving it.
  virtual qrect bounds() const = 0;
  virtual void setbounds(const qrect& r) = 0;
  virtual void tofront() = 0;
  // The state changed (a library chosen, the list filled): the title, the
  // main file and the field list are shown again (standard message 11).
  virtual void reload() = 0;
  // The state goes: the form forgets it, hides and closes its window.
  virtual void detach() = 0;
};

class expformservice {
 public:
  virtual ~expformservice() = default;
  // A form for the export or import window, the format window, or the
  // class list window of the parent's form (null: none drawn).
  virtual expform* open(expwindow* window);
  virtual expform* open(impformatwindow* window);
  virtual expform* open(classlistwindow* window, expform* parent);
};
// Installs the service (null: the built-in one); answers the previous one.
expformservice* setexpformservice(expformservice* service);
