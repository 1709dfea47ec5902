#pragma once
// What the modes item's IDE operations and the command numbers ask of the
// development environment's tool windows: the property inspector, the
// inheritance tree and the notation inspector, the class editors, the
// debugger's trace window, the data file browser. A file of its own so that
// the IDE layer installs its answers here (setidetoolservice) while the
// callers stay in the engine. The class browser and the component store
// are engine/notation/idebrowsersvc.h.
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
  // Redraws the inspector's line of the attribute, when it shows one; with
  // force even when its value reads the same.
  virtual void inspectorupdate(short attribute, uchar force = 0);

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
  // Prints the trace log: 0 or an error code.
  virtual int16_t traceprint();

  // --- a library's users and passwords ---
  // Opens the users window of library (or brings it forward): false when
  // it is refused (only the master may edit the passwords, told so unless
  // quiet) or no such window is there.
  virtual bool userswindow(tqappfile* library, uchar quiet);
  // Opens the component library window of library (or brings it
  // forward): 0, or the error when its table of component libraries
  // cannot be written; kErrCmdUnavailable when no such window is there.
  virtual int16_t componentlibraries(tqappfile* library);

  // --- the documentation generator ---
  // Writes the reference pages (infoPath the information data file, book
  // for book mode); false when no generator is there.
  virtual bool documentation(const strxxx& infoPath, uchar book);
};

// Installs the service (null: the built-in one); answers the previous one.
idetoolservice* setidetoolservice(idetoolservice* service);
idetoolservice& idetools();
