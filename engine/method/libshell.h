#pragma once
// What the command numbers, the class commands and a library's start-up ask
// of the application shell's list of open libraries and of its data files:
// opening, starting, closing and saving libraries, the top and the first
// libraries, the user of a library, and opening or changing data files. The
// application layer installs it (app/appgnum.cpp, with the application
// object); the built-in one, in place until then, knows no open library and
// refuses to close or open any.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class tqappfile;
class tqchan;

class libshellservice {
 public:
  virtual ~libshellservice() = default;
  // True when at least one library is open.
  virtual bool libraryopen();
  // True when every open library can close now.
  virtual bool canallclose();
  // Closes every library (ask: put the close questions; force: close even
  // the ones that refuse); true when all closed.
  virtual bool closeallapp(uchar ask, uchar force);
  // Closes one library; true when it closed.
  virtual bool closeapp(tqappfile* app, uchar ask);
  // Opens a library or a data file from a path; 0 or an error code. A
  // library opened is started (its start-up task and methods).
  virtual int16_t openapp(const strxxx& path, tqappfile*& app);
  virtual int16_t startup(tqappfile* app);
  virtual int16_t opendata(const strxxx& path);
  // Opens the next of the first libraries (command number 21; built-in:
  // not available).
  virtual int16_t firstlibraries();
  // Lets the user choose a data file in an open dialog (create: a new one)
  // and opens it under the internal name (null: its own), closing the other
  // data files first when closeothers is set; the flag is set when a file
  // was opened. 0 and the channel, 1 when the user cancelled, or an error
  // code (built-in: not available).
  virtual int16_t changedata(tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                             uchar create);
  // The top open library (built-in: none).
  virtual tqappfile* topapp();
  // The library import and export work for: the top library unless it was
  // opened privately for a task or is the component store's, else the
  // default library unless that one is private (built-in: the top one).
  virtual tqappfile* imelibrary();
  // Opens the library's default data file (null: the default library's),
  // or lets the user choose one when it does not open (command number 52):
  // 0 when a data file was opened (built-in: not available).
  virtual int16_t opendefaultdata(tqappfile* app);
  // Saves every open library (command number 61; built-in: not available).
  virtual int16_t saveall();
  // Asks who uses the library (command number 30, the select-user
  // command): 0 once answered (built-in: not available, nobody is asked).
  virtual int16_t selectuser(tqappfile* app);
  // Lets the user name a new library (create) or choose one to open
  // (commands 20 and 23, and as the File menu does, filemenu, with the
  // library then among the recent ones: 1528 and 1529), closing every
  // library first when closefirst is set, and starts the library unless
  // Option or Control was down as it was given: 0, 1 on Cancel (built-in:
  // not available, nobody is asked).
  virtual int16_t askforlibrary(uchar create, uchar closefirst, uchar filemenu);
};

// Installs the service (null: the built-in one); answers the previous one.
libshellservice* setlibshellservice(libshellservice* service);
libshellservice& libshell();
// The library import and export work for (null: none), as the installed
// service says.
tqappfile* gIMEgetLibrary();
