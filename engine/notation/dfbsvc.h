#pragma once
// What the modes item asks of the data file browser of the development
// environment: its commands on the slots of the selected lines of a slot
// list of the IDE library, renaming, locking, deleting, listing and printing
// them. The shell installs the answers, which the browser gives
// (app/rootshell.cpp over ide/dfb*.h); the built-in ones have no browser and
// do nothing (false).

#include <cstdint>

#include "platform/types.h"

class lsttype;
class strxxx;
class tqchan;

class dfbrowserservice {
 public:
  virtual ~dfbrowserservice() = default;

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
};

// Installs the service (null: the built-in one); answers the previous one.
dfbrowserservice* setdfbrowserservice(dfbrowserservice* service);
dfbrowserservice& dfbrowser();
