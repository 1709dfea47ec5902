#pragma once
// What the preferences and modes items ask of the web services: the
// web-service indexes of libraries and the program's web server. The shell
// installs its answers (app/rootshell.cpp); the built-in ones have no index
// and no server, and start none.

#include <cstdint>

#include "platform/types.h"

class fldval;
class strxxx;
class tqappfile;
class tqitemref;
class valpasstype;
struct fmtref;

class webshellservice {
 public:
  virtual ~webshellservice() = default;

  // --- the web-service indexes of libraries ---
  // Runs the IDE's operation op on the web-service index of a library for
  // the service named name; parms are the operation's further values
  // (given: how many the caller gave). False when the library has no index
  // or op is none of the index's operations.
  virtual bool webserviceop(int32_t op, tqappfile* lib, const strxxx& name, fldval* parms, short given,
                            fldval& result);
  // A remote task class saved (saved) or deleted, told to its library's
  // index; false without one.
  virtual bool remotetasksaved(const fmtref& cls, bool saved);
  // The IDE's test call of a web-service method of a library's remote task
  // class (the call's parameters, see rtaskinst::testServiceExecuteMethod);
  // false when none runs.
  virtual bool testservicemethod(tqitemref& item, valpasstype& vp, tqappfile* lib, fldval& result);

  // --- the web server ---
  // An HTTP listener exists; it is running (accepting connections).
  virtual bool haslistener();
  virtual bool listenerrunning();
  // The server was started once.
  virtual bool serverstarted();
  // Starts the server on the port the configuration store gives; false
  // when it could not start.
  virtual bool startserver();
  // The web services' descriptions must be made again (their port,
  // address, connection or strictness changed); with newurl the services'
  // addresses are made again first.
  virtual void needwsdl(uchar newurl);
};

// Installs the service (null: the built-in one); answers the previous one.
webshellservice* setwebshellservice(webshellservice* service);
webshellservice& webshell();
