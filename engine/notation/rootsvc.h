#pragma once
// What the root's groups and its preferences and modes items need of the
// layers above the notation core: opening and closing libraries and data
// files through the application shell, the shell's tasks and its
// preferences record, and the program's web server. A file of its own so
// that the shell installs its answers here (setrootshellservice) while the
// root stays in the notation layer.
//
// Every built-in answer says plainly that nothing is there: nothing opens
// (8261, kErrCmdUnavailable of engine/method/handlers.h), nothing closes,
// no task is the browser or web-service task, preferences kept by the shell
// read as their defaults and cannot be changed, and no server starts.

#include <cstdint>

#include "platform/types.h"

class appinst;
class fldval;
class lsttype;
class qlist;
struct qrect;
class strxxx;
class tqitemref;
class tqiAppfmt;
class valpasstype;
struct fmtref;
class superinst;
class tqappfile;
class tqchan;
struct locptype;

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
  // Lets the user choose a library and opens it (from the development
  // environment, added to the recent libraries), then runs its start-up
  // unless Option or Control was down as it was chosen. 0 when one opened,
  // 1 on Cancel, or an error code (built in: 8261).
  virtual int16_t chooseapp();
  // Closes the library, asking it; true when it closed.
  virtual bool closeapp(tqappfile* lib);
  // Shows the message of a code with its icon.
  virtual void showmessage(int16_t code);

  // --- data files ---
  // Opens (create: creates) the data file at path under the internal name
  // (empty: derived from the file name); 0 and chan, or an error code.
  virtual int16_t opendata(tqchan*& chan, const strxxx& path, uchar create, const strxxx& internal);
  // Closes an open data file, unless it is one the user may not close.
  virtual void closedata(tqchan* chan);
  // Gives an open data file a new internal name, and tells the browser
  // tool and the data file browser. False for a name that cannot be an
  // internal name or is another open file's (built in: always).
  virtual bool renamedata(tqchan* chan, const strxxx& name);
  // Gives an open library a new internal name: true when it now has it (a
  // name it had already included), false for a name that cannot be an
  // internal name or is another open library's (built in: always).
  virtual bool renameapp(tqappfile* lib, const strxxx& name);

  // --- tasks ---
  // The task the web-service server runs in (null: none).
  virtual superinst* webservicetask();
  // True while the current task is the development environment's class
  // browser task.
  virtual bool inbrowsertask();
  // True in the runtime-only configuration.
  virtual bool runtimeonly();
  // True when a method running at loc belongs to one of the development
  // environment's own libraries (the IDE library and its tool libraries,
  // marked when opened as such), the only callers of the IDE operations and
  // of the command numbers they queue. Built in: no caller is.
  virtual bool idecaller(const locptype* loc);

  // --- the standard menus ---
  // The Edit menu's lines as no field allows them (built in: no menus,
  // nothing), and the File menu's from the field the user works in.
  virtual void seteditmenu();
  virtual void setfilemenu();

  // The library a method names when it names none: the top library of
  // the application object; null when none is open.
  virtual tqappfile* topapp();
  // The setting that keeps the welcome window from showing (a configuration
  // item); false when there is no application object.
  virtual bool getstopwelcome(int32_t& stop);
  virtual bool setstopwelcome(int32_t stop);

  // --- the mouse cursor ---
  // Shows the cursor of an id of the picture manager (standard cursors
  // have their number in the top byte) for a library, with the cursor lock
  // off while it is set; false when there is no picture manager.
  virtual bool setcursorid(uint32_t id, tqappfile* lib);
  // The id of the picture manager's reference to a made cursor; 0 when it
  // has none.
  virtual int32_t cursorid(intptr_t cursor);

  // --- the icon chooser ---
  // The user chooses one of lib's icons in the environment's modal prompt
  // (lib null: the program's own icons): its id, 0 when none was chosen.
  // Built in there is no prompt: none.
  virtual uint32_t selecticon(tqappfile* lib);

};

// Installs the service (null: the built-in one); answers the previous one.
rootshellservice* setrootshellservice(rootshellservice* service);
rootshellservice& rootshell();

// The open remote task instances (class type 32) and remote form instances
// (class type 33) that the root's groups 950 and 951 find and walk, and
// their notation items (kinds 89 and 91). The remote task layer installs it
// (setremoteinstservice); built in there are none: nothing is found, the
// walks are empty and no item is made.
class remoteinstservice {
 public:
  virtual ~remoteinstservice() = default;
  // The instance of that name the current task may look for at loc (a
  // private one of another task included: the group checks), else null.
  virtual appinst* findremotetask(const locptype& loc, const strxxx& name);
  virtual appinst* findremoteform(const locptype& loc, const strxxx& name);
  // From null the first instance, else the next after cursor; false (and
  // null) at the end.
  virtual bool nextremotetask(appinst*& cursor);
  virtual bool nextremoteform(appinst*& cursor);
  // The item of the instance under parent (owned by the item; freed when
  // no item is made) at attribute number attnum; null when none is made.
  virtual tqitemref* makeremotetaskitem(appinst* task, tqitemref* parent, short attnum);
  virtual tqitemref* makeremoteformitem(appinst* form, tqitemref* parent, short attnum);
  // Empties the web client's cache of remote forms, so that every piece of
  // a form class is sent again (built in: there is none).
  virtual void clearcachedforms();
};

remoteinstservice* setremoteinstservice(remoteinstservice* service);
remoteinstservice& remoteinsts();

// The root's groups of the SQL layer: 981 the session pools and 1010 the
// registered SQL sessions, each member a notation item of its own (kinds
// 93 and 94). The SQL layer installs it (setsqlrootservice); built in the
// groups have no members.
class sqlrootservice {
 public:
  virtual ~sqlrootservice() = default;
  // The group request (a the group's number, b the operation, c the
  // question) for root; false when not answered.
  virtual bool sessionpools(tqitemref& root, short a, short b, short c, valpasstype& vp, fldval& result);
  virtual bool sessions(tqitemref& root, short a, short b, short c, valpasstype& vp, fldval& result);
};

sqlrootservice* setsqlrootservice(sqlrootservice* service);
sqlrootservice& sqlroot();
