#pragma once
// What the class commands ask of the menu layer: installing a menu class's
// instance in the bar, taking installed menu instances out of it, and
// opening a toolbar class's instance on its toolbar; and what the class
// item's find-or-open asks: the open instance of a menu or toolbar class.
// A file of its own because the menus sit above the libraries and install
// their answers here (setmenucmdservice). The built-in answers say the
// menu bar is not there (kErrCmdUnavailable, no instance).

#include <cstdint>

#include "library/appfile.h"  // fmtref, fmtty

class appinst;

class menucmdservice {
 public:
  virtual ~menucmdservice() = default;
  // Opens an instance of cls in the last place of the bar's user menus,
  // or brings the one open back there with its lines built again. 0 or an
  // error.
  virtual int16_t installmenu(const fmtref& cls);
  // Takes the last installed user menu (or every one, from the first) out
  // of the bar; one that may not close stays. 0 or an error.
  virtual int16_t removemenus(bool all);
  // Opens an instance of cls on its toolbar unless one is open. 0 or an
  // error.
  virtual int16_t installtoolbar(const fmtref& cls);
  // The first instance of a menu class among the user menus of the bar, or
  // of a toolbar class on one of the program's toolbars, that the current
  // task may see; null when none is open.
  virtual appinst* findopen(const fmtref& cls, fmtty type);
};

menucmdservice* setmenucmdservice(menucmdservice* service);
menucmdservice& menucmds();
