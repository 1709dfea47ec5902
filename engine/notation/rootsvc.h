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

  // --- instances ---
  // The notation item of an open task under parent (which it then owns),
  // at attribute number attnum (0 for a member of a group); null (parent
  // freed) while task items cannot be made.
  virtual tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum);
  // The class an item reference names when it is a class item (kind 11),
  // with its class type; false otherwise.
  virtual bool classofitem(tqitemref* item, fmtref& cls, short& type);
  // A class item for a class of the given stored type at loc, owned by the
  // caller; null while class items cannot be made.
  virtual tqitemref* makeclassitem(const locptype& loc, const fmtref& cls, short type);
  // The icon of the add-in tool that edits a class (an object class's
  // editor); 0 when the class names none or that tool has no icon.
  virtual int32_t editoricon(const fmtref& cls, short type);
  // Whether the checked-out marks of classes may be changed now, cls the
  // first to change (asking the user when the library keeps check-out
  // records). Built in: false.
  virtual bool canchangecheckedout(const fmtref& cls);
  // The same for a class item its class hands over to open an instance.
  virtual bool classofclassitem(tqiAppfmt* item, fmtref& cls, short& type);

  // --- the standard menus ---
  // The Edit menu's lines as no field allows them (built in: no menus,
  // nothing), and the File menu's from the field the user works in.
  virtual void seteditmenu();
  virtual void setfilemenu();

  // --- the development tools ---
  // Installs a tool of a kind for the current task (qbase::installTool);
  // built in: nothing can be installed, 0.
  virtual uchar installtool(short kind, const strxxx& name, int32_t number, const strxxx& help, uchar flag);
  // The task of the installed tool of a kind; null when there is none.
  virtual appinst* tooltask(short kind);
  // Calls the method of that name of the browser tool (kind 9) or of the
  // tool of kind 8 with the values up to the first null; the method's
  // return value goes to answer. Without such a tool (built in: always)
  // nothing runs and answer is left as it was.
  virtual void callbrowser(const strxxx& method, fldval& answer, fldval* v1, fldval* v2, fldval* v3, fldval* v4,
                           short kind);

  // --- the recent classes ---
  // Records a class in the recent classes, as designed (method clear) or
  // with its methods edited.
  virtual void recordrecent(const fmtref& cls, uchar method);
  // Appends a line to a list for each recent class that was designed,
  // numbered from first (the class browser's notation).
  virtual void recentclasslines(lsttype* list, int32_t first);
  // Runs a command of the data file browser on the slots of the selected
  // lines of a slot list of the IDE library (option: the picture conversion
  // of a reorganisation); false when there is no browser or it runs no such
  // command.
  virtual bool datafilecommand(int32_t command, tqchan* chan, lsttype* list, uchar option);
  // Gives the slot of a line of such a list a new name; true when the name
  // is accepted, false when refused (or there is no browser).
  virtual bool datafilerename(int32_t line, const strxxx& name, tqchan* chan, lsttype* list);
  // Turns over the unique lock of the slots of such a list's selected lines;
  // true when a slot was changed.
  virtual bool datafileunique(tqchan* chan, lsttype* list);
  // Deletes the slots of such a list's selected lines, asked first; true
  // when they were deleted.
  virtual bool datafiledelete(tqchan* chan, lsttype* list);
  // Adds to a list a line per slot of the data file (the system slots when
  // system, else the ordinary ones) in the IDE library's slot list form;
  // false when there is no browser to build it.
  virtual bool datafileslots(tqchan* chan, lsttype* list, uchar system);
  // Prints the selected lines of such a list; false when nothing printed.
  virtual bool datafileprint(lsttype* list);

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

  // --- the application object's preferences ---
  // An item of the preferences record (the catalogue of configuration
  // group 0, core/util/config.h) as the application object holds it now;
  // the record writes it to the store when it is saved. Built in: the
  // catalogue's default, and false.
  virtual bool getpref(int32_t item, int32_t& value);
  virtual bool getpreftext(int32_t item, strxxx& value);
  // Changes an item of the record; false when there is no record.
  virtual bool setpref(int32_t item, int32_t value);
  virtual bool setpreftext(int32_t item, const strxxx& value);
  // The help bar's font as its text (name, ";", size); false without the
  // help data.
  virtual bool gethelpfont(strxxx& text);
  // Takes a help font from its text, an empty text restoring the default;
  // false without the help data.
  virtual bool sethelpfont(const strxxx& text);
  // The text of the IDE tools menu into result; false without the shell.
  virtual bool idetoolstext(fldval& result);
  // A flag of the application object that the record does not keep, by
  // the attribute that names it; false when there is none.
  virtual bool getappflag(short anum, uchar& on);
  virtual bool setappflag(short anum, uchar on);
  // A value of the running stack's report destination by the attribute
  // that names it: the character width (99) and line height (292) in
  // thousandths of a millimetre, the page length (294) and width (296) and
  // their switches (293, 295); false when there is no destination record.
  // Also its switches (97, 98, 297 to 299), port speed (311) and the
  // fields of its port settings (312 to 315).
  virtual bool getdestvalue(short anum, int32_t& size);
  virtual bool setdestvalue(short anum, int32_t size);
  // Its texts (90 to 93), port name (310) and port profile (935).
  virtual bool getdesttext(short anum, strxxx& text);
  virtual bool setdesttext(short anum, const strxxx& text);
  // Makes a port its port: the name, and the number the port list gives
  // it (kept as it was for a name no port has). False when there is no
  // destination record.
  virtual bool setdestport(const strxxx& name);
  // Fills a list of line texts with the serial ports a report can go to;
  // false (the list untouched) when there is no print layer.
  virtual bool portlist(qlist& list);
  // Appends the names of the saved port profiles to a list of line texts;
  // false when there is no print layer.
  virtual bool profilelist(qlist& list);
  // The place of its screen report window and its position keywords.
  virtual bool getdestwindow(qrect& rect, uchar& stacked, uchar& centred);
  virtual bool setdestwindow(const qrect& rect, uchar stacked, uchar centred);
  // The value that holds its variable item (make: made when missing);
  // null when there is none; cleared.
  virtual fldval* destvariable(bool make);
  virtual void cleardestvariable();

  // The data bridge server's address; setting it writes the file that
  // keeps it (false when that failed or there is no application object).
  virtual bool getzdbserver(strxxx& address);
  virtual bool setzdbserver(const strxxx& address);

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
};

remoteinstservice* setremoteinstservice(remoteinstservice* service);
remoteinstservice& remoteinsts();
