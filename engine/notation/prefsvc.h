#pragma once
// What the preferences and modes items ask of the application object's
// preferences: the items of its preferences record, the help bar's font,
// the text of the IDE tools menu, its flags that the record does not keep,
// the data bridge server's address, and the two library settings whose
// change reaches the development environment and the help menus. The
// shell installs its answers
// (app/rootshell.cpp); the built-in ones read the catalogue's defaults and
// change nothing.

#include <cstdint>

#include "platform/types.h"

class fldval;
class strxxx;
class tqappfile;

class shellprefservice {
 public:
  virtual ~shellprefservice() = default;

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
  // The data bridge server's address; setting it writes the file that
  // keeps it (false when that failed or there is no application object).
  virtual bool getzdbserver(strxxx& address);
  virtual bool setzdbserver(const strxxx& address);

  // --- a library's settings that reach further ---
  // Switches the library's case-sensitive file names (the IDE refuses
  // turning them off while two file classes differ in case alone); 0 when
  // switched. Built in: 1, nothing can switch them.
  virtual int16_t togglecasefilenames(tqappfile* library, uchar quiet);
  // A library's help file setting changed: the help menus are rebuilt.
  // Built in: nothing.
  virtual void helpfilechanged();
};

// Installs the service (null: the built-in one); answers the previous one.
shellprefservice* setshellprefservice(shellprefservice* service);
shellprefservice& shellprefs();
