#pragma once
// What the modes item's IDE operations and the command numbers ask of the
// development environment's tool windows: the property inspector, the
// class browser, the component store window, the inheritance tree and the
// notation inspector, the debugger's trace window, the data file browser. A
// file of its own so that the IDE layer installs its
// answers here (setidetoolservice) while the callers stay in the engine.
//
// The built-in answers say that no tool is there: no window is open, none
// opens (kErrCmdUnavailable), no name is made and no instance is known.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldval;
struct locptype;
class tqappfile;
class tqchan;
class tqcmd;
class tqitemref;
struct fmtref;

class idetoolservice {
 public:
  virtual ~idetoolservice() = default;

  // --- the property inspector (window 63) ---
  // True while the inspector is open.
  virtual bool inspectoropen();
  // Opens the inspector or brings it to the front: 0 or an error code.
  virtual int16_t showinspector();
  // Starts a batch of objects (clear: the objects shown go first); opens
  // the inspector when it is closed.
  virtual void inspectstart(uchar clear);
  // Shows item (the caller's; the inspector keeps its own copy) of library
  // at loc for owner (a token: null for none), clearing the objects shown
  // first when clear is set; opens the inspector when it is closed.
  virtual void inspect(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear);
  // Ends the batch started by inspectstart.
  virtual void inspectend();
  // Empties the inspector when owner is the owner of what it shows; with
  // lastowner, whoever that is.
  virtual void inspectclear(void* owner, uchar lastowner);
  // Redraws every line of the inspector.
  virtual void inspectorupdateall();

  // --- the class browser (window 1500) ---
  // Opens a library browser or brings one forward: 0 or an error code.
  virtual int16_t librarybrowser();
  // Whether the browser lists the component store's library, and the
  // switch.
  virtual bool includescompstore();
  virtual void includecompstore(uchar include);
  // Makes name a class name that no class of library uses (underscore: the
  // separator before the number is an underscore, else a blank); false
  // when none was found (after the message saying so).
  virtual bool uniquename(strxxx& name, tqappfile* library, uchar underscore);
  // The message number of the text saying that an instance of the class is
  // open (window, menu, task or toolbar class), or 0.
  virtual int32_t instanceopen(const fmtref& cls);
  // Closes the open instances of the class (window, menu, task or toolbar
  // class; nothing for other types).
  virtual void closeclass(const fmtref& cls);

  // --- the component store (window 1600) ---
  // Opens the store's window or refreshes it; follow: it shows the
  // categories of the front window. 0 or an error code.
  virtual int16_t componentstore(uchar follow);
  // The store's wizard categories as a list (each line flags, command,
  // text); false, the result unchanged, without the store.
  virtual bool wizardlist(fldval& result, int32_t flags);
  // The model classes of the category a command names (selector 1 user
  // classes, 2 wizards, 3 templates); the result is left unchanged for a
  // command that names none.
  virtual void wizardclasses(fldval& result, int32_t command, int32_t selector);
  // Makes a class named name in target from the entry at line of the
  // category group names (a wizard category's command): the code of the
  // making in code. False (nothing made) without the store.
  virtual bool wizardclass(tqappfile* target, int32_t group, int32_t line, const strxxx& name, int16_t& code);
  // Opens the component store type dialog for the class.
  virtual void compstoretype(const fmtref& cls);
  // The run of the set-up method of a class made from the component store
  // (its parameter the store's library); null when there is none to run.
  virtual tqcmd* setupclass(const fmtref& cls);

  // --- the inheritance tree (1520) and the notation inspector (1503) ---
  // Opens the tree (or brings it forward), selecting cls when given.
  virtual int16_t inheritancetree(const fmtref* cls);
  // Opens the notation inspector (or brings it forward) on item when given.
  virtual int16_t notationinspector(tqitemref* item);

  // --- the data file browser (1400) ---
  // Opens the browser in the IDE's mode (runtime: the runtime's) or brings
  // it forward: 0 or an error code.
  virtual int16_t databrowser(uchar runtime);
  // Shows the segment window of a data file (window 1420) and returns when
  // it has closed: 0 or an error code.
  virtual int16_t segmentwindow(tqchan* chan);

  // --- the class editors ---
  // Opens the editor of the class of the front-most window instance (49):
  // 0, 1 when there is none, or an error code.
  virtual int16_t topwndmod();
  // The class's read-only state (fmtref::isReadOnlyClass) may have
  // changed: its open editors take it up (and show it in their titles).
  virtual void classreadonlychanged(const fmtref& cls);

  // --- the debugger's trace window (1920) ---
  // Opens the trace window or brings it forward: 0 or an error code.
  virtual int16_t tracewindow();
  // The open trace window takes a fresh copy of the log, its last line
  // selected; nothing when it is closed.
  virtual void tracewindowrenew();
  // Whether the trace window is open.
  virtual bool tracewindowopen();
  // The open trace window takes a fresh copy of the log with line (1 on)
  // selected: the log has a new line.
  virtual void tracewindowshow(int32_t line);
};

// Installs the service (null: the built-in one); answers the previous one.
idetoolservice* setidetoolservice(idetoolservice* service);
idetoolservice& idetools();
