#pragma once
// What the root's groups and its preferences and modes items need of the
// layers above the notation core: opening and closing libraries and data
// files through the application shell, the shell's tasks and its
// preferences record, and the program's web server. A file of its own so
// that the shell installs its answers here (setrootshellservice) while the
// root stays in the notation layer.
//
// Every built-in answer says plainly that nothing is there: nothing opens
// (8261, "not available in this build"), nothing closes, no task is the
// browser or web-service task, preferences kept by the shell read as their
// defaults and cannot be changed, and no server starts.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class superinst;
class tqappfile;
class tqchan;
struct locptype;

// "this command is not available in this build"
inline constexpr int16_t kErrShellNotBuilt = 8261;

class rootshellservice {
 public:
  virtual ~rootshellservice() = default;

  // --- libraries ---
  // Opens (create: creates) the library file at path under the internal
  // name (empty: the library chooses) as the user (already upper case);
  // needuser: a user whose name does not log on refuses the open;
  // frombrowser: the refusal of libraries open in the browser task is off.
  // 0 and lib, or an error code and null.
  virtual int16_t openapp(tqappfile*& lib, const strxxx& path, uchar create, const strxxx& internal,
                          const strxxx& user, uchar needuser, uchar frombrowser);
  // Runs the start-up of a library just opened, at loc; run: its start-up
  // task opens too.
  virtual void startup(tqappfile* lib, const locptype& loc, uchar run);
  // Closes the library, asking it; true when it closed.
  virtual bool closeapp(tqappfile* lib);
  // Shows the message of an error code with its icon.
  virtual void messwithicon(int16_t code);

  // --- data files ---
  // Opens (create: creates) the data file at path under the internal name
  // (empty: derived from the file name); 0 and chan, or an error code.
  virtual int16_t opendata(tqchan*& chan, const strxxx& path, uchar create, const strxxx& internal);
  // Closes an open data file.
  virtual void closedata(tqchan* chan);

  // --- tasks ---
  // The task the web-service server runs in (null: none).
  virtual superinst* webservicetask();
  // True while the current task is the development environment's class
  // browser task.
  virtual bool inbrowsertask();
  // True in the runtime-only configuration.
  virtual bool runtimeonly();
};

// Installs the service (null: the built-in one); answers the previous one.
rootshellservice* setrootshellservice(rootshellservice* service);
rootshellservice& rootshell();
