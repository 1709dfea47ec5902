#pragma once
// What the modes item's IDE operations and the command numbers ask of the
// development environment's class browser and component store: opening
// them, the browser's class-wide services (unique names, open instances of
// a class) and the store's wizard lists and classes. The IDE layer installs
// the answers (ide/idetoolsvc.cpp); the built-in ones say that no tool is
// there: no window opens (kErrCmdUnavailable), no name is made, no
// instance is known.

#include <cstdint>

#include "platform/types.h"

class fldval;
class strxxx;
class tqappfile;
class tqcmd;
struct fmtref;

class idebrowserservice {
 public:
  virtual ~idebrowserservice() = default;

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
};

// Installs the service (null: the built-in one); answers the previous one.
idebrowserservice* setidebrowserservice(idebrowserservice* service);
idebrowserservice& idebrowsers();
